#pragma once
// The access screens' shared reads and rules: the organisation's roles and
// ask-manager policy, the shown names of roles and role kinds, the role name
// rule, which role a page shows, and the limits a grant may carry.

#include "palvo/api/authz_api.h"
#include "palvo/api/branches_api.h"
#include "palvo/api/users_api.h"
#include "palvo/app/admin/capability_catalog.h"
#include "palvo/app/state/container.h"

#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::admin {

// GET /authz/roles for an organisation; read again when "/authz/roles" is invalidated.
extern FutureProvider<std::vector<api::RoleView>> accessRolesProvider;  // keyed by organisation id
// GET /authz/policy for an organisation; read again when "/authz/policy" is invalidated.
extern FutureProvider<std::vector<api::PolicyEntry>> rolesPolicyProvider;  // keyed by organisation id
void prefetch_roles(Container& container, const std::string& org_id);
// GET /users for an organisation; read again when "/users" is invalidated.
extern FutureProvider<std::vector<api::UserPublic>> usersListProvider;  // keyed by organisation id
// GET /users/{id}/branches; read again when "/users" is invalidated.
extern FutureProvider<std::vector<api::UserBranch>> userBranchesProvider;  // keyed by user id
// GET /branches for an organisation; read again when "/branches" is invalidated.
extern FutureProvider<std::vector<api::Branch>> adminBranchesProvider;  // keyed by organisation id
void prefetch_users(Container& container, const std::string& org_id);

// Till staff sign in with a PIN at the point of sale.
bool is_till_role(const std::string& role);
// Only managers and till staff are tied to branches.
bool assignable_role(const std::string& role);
// The roles someone of a role may give ("super_admin": the platform).
std::vector<std::string> role_options_for(const std::string& role);

std::string role_name(const api::RoleView& role, const std::string& language);
// A name in the interface's language: the Arabic one in Arabic, the English one
// when there is no Arabic name (absent or empty) and in every other language.
std::string name_in(const std::string& en, const std::optional<std::string>& ar, const std::string& language);
std::string kind_label(const std::string& kind, const std::string& language);
// The longest a role's name may be, in characters.
inline constexpr size_t kRoleNameMax = 80;
// The text key of what is wrong with a role name, or "".
std::string role_name_problem(const std::string& text);
// The dialog's field ("nameEn" or "nameAr") that a refused save names, with
// the text key of what is wrong with it; none for a refusal of anything else.
std::optional<std::pair<std::string, std::string>> refused_role_name(const std::exception_ptr& error);
// The role with the id; else the first branch manager role; else the first role.
const api::RoleView* selected_role(const std::vector<api::RoleView>& roles, const std::string& id);

// ---- Limits ----
bool has_limits(const std::optional<api::LimitsView>& limits);
std::optional<int64_t> limit_value(const std::optional<api::LimitsView>& limits, const std::string& kind);
// The stored value of a typed text: trimmed, read as a decimal number, times the
// kind's scale, rounded half away from zero; none for an empty or unreadable text.
// A typed limit by the kit's rule; none when empty or when the field refuses it.
std::optional<int64_t> limit_from_draft(const std::string& kind, const std::string& text);
// Why a typed limit is none, in the language ("" when it is one, or empty).
QString limit_words(const std::string& kind, const std::string& text, const QString& language);
// By kind, the words of every typed limit the field refuses.
QVariantMap limits_words(const CapabilityMeta& meta, const QVariantMap& typed, const QString& language);
// A stored value as typed (1500 piastres: "15"; 1250: "12.5").
std::string limit_text(const std::string& kind, int64_t stored);
int limit_scale(const std::string& kind);
// The text key of what happens above the limit.
std::string over_limit_hint(const CapabilityMeta& meta);
// What the limits editor shows for a grant: each numeric kind's text (in
// display units), "kinds" ({kind, label}), "offersOwn", "own" and "hint".
QVariantMap limits_draft(const CapabilityMeta& meta, const std::optional<api::LimitsView>& limits,
                         const std::function<QString(const std::string&)>& text);
// The limits typed in the editor, only of the kinds the capability takes.
api::LimitsView limits_from_typed(const CapabilityMeta& meta, const QVariantMap& typed);

}  // namespace palvo::app::admin
