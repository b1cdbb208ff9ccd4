/*
 * Supplies the access screens with the provider reads they share and with the rules for role names
 * and grant limits. A limit is stored as an integer, in hundredths or in whole minutes, and edited
 * as text: limits_draft() writes the text, limits_words() finds the kinds whose text is refused,
 * and limits_from_typed() reads it back. The words must be checked before reading back, because a
 * refused text and an empty one both come out as no limit.
 */
#include "access_data.h"
#include "palvo/numbers.h"

#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/utf8.h"

#include <cmath>
#include <cstdlib>

#include <QVariantList>

#include <algorithm>

namespace palvo::app::admin {

// list_roles() takes no organisation, so the key only tells one organisation's read from
// another's, as in the policy read below.
FutureProvider<std::vector<api::RoleView>> accessRolesProvider(
    "accessRolesProvider", [](Ref& ref) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::authz_prefixes::authz_roles);
      return ref.read(apiProvider)->authz().list_roles();
    });

FutureProvider<std::vector<api::PolicyEntry>> rolesPolicyProvider(
    "rolesPolicyProvider", [](Ref& ref) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::authz_prefixes::authz_policy);
      return ref.read(apiProvider)->authz().get_policy();
    });

void prefetch_roles(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  // The roles only for those the service lets read them, as the roles page
  // reads them: one let into the page by another right (to see the people)
  // would have the warm-up read what is refused to them.
  if (container.read(authzProvider).can_any({"staff.permissions.read", "staff.roles.manage"}))
    prefetch(container, accessRolesProvider, org_id);
  // Not tied to the rights tested above, which guard the roles read alone.
  prefetch(container, rolesPolicyProvider, org_id);
}

FutureProvider<std::vector<api::UserPublic>> usersListProvider("usersListProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::users_prefixes::users);
  return ref.read(apiProvider)->users().list_users(ref.key());
});

FutureProvider<std::vector<api::UserBranch>> userBranchesProvider("userBranchesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::users_prefixes::users);
  return ref.read(apiProvider)->users().list_user_branches(ref.key());
});

FutureProvider<std::vector<api::Branch>> adminBranchesProvider("adminBranchesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::branches_prefixes::branches);
  return ref.read(apiProvider)->branches().list_branches(ref.key());
});

void prefetch_users(Container& container, const std::string& org_id) {
  if (!org_id.empty()) prefetch(container, usersListProvider, org_id);
}

bool is_till_role(const std::string& role) { return role == "teller" || role == "waiter" || role == "kitchen"; }
bool assignable_role(const std::string& role) { return role == "branch_manager" || is_till_role(role); }

// Branch managers may give till roles only, not their own, and "super_admin" stands only in its
// own list.
std::vector<std::string> role_options_for(const std::string& role) {
  if (role == "super_admin") return {"super_admin", "org_admin", "branch_manager", "teller", "waiter", "kitchen"};
  if (role == "branch_manager") return {"teller", "waiter", "kitchen"};
  return {"org_admin", "branch_manager", "teller", "waiter", "kitchen"};
}

std::string name_in(const std::string& en, const std::optional<std::string>& ar, const std::string& language) {
  return is_arabic(language) && ar && !ar->empty() ? *ar : en;
}

std::string role_name(const api::RoleView& role, const std::string& language) {
  return name_in(role.name_en, role.name_ar, language);
}

// The shown word may differ from the code: "org_admin" reads Owner and "teller" reads Cashier. A
// kind not in the table is returned unchanged.
std::string kind_label(const std::string& kind, const std::string& language) {
  static const struct {
    const char* kind;
    const char* en;
    const char* ar;
  } labels[] = {{"branch_manager", "Branch manager", "مدير الفرع"},
                {"kitchen", "Kitchen", "المطبخ"},
                {"org_admin", "Owner", "المالك"},
                {"teller", "Cashier", "كاشير"},
                {"waiter", "Waiter", "نادل"}};
  for (const auto& l : labels) {
    if (kind == l.kind) return bilingual(l.en, l.ar, language);
  }
  return kind;
}

namespace {
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  // A text of blanks only has no first character to cut from, so it ends here, before the length
  // is worked out from it.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace

std::string role_name_problem(const std::string& text) {
  // Blanks at the ends count neither as a name nor towards the limit. 80 characters pass and 81 do
  // not; 80 Arabic letters pass although they take 160 bytes.
  const std::string t = trimmed(text);
  if (t.empty()) return "access.roleNameMin";
  // Characters, as the service counts them: an Arabic letter is one.
  if (utf8::length(t) > kRoleNameMax) return "access.roleNameMax";
  return {};
}

std::optional<std::pair<std::string, std::string>> refused_role_name(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  if (e == nullptr || e->status() != 400 || !e->details() || !e->details()->is_object()) return std::nullopt;
  const Json* vars = e->details()->find("vars");
  const Json* field = vars && vars->is_object() ? vars->find("field") : nullptr;
  if (field == nullptr || !field->is_string()) return std::nullopt;
  const std::string name = field->text() == "name_en" ? "nameEn" : field->text() == "name_ar" ? "nameAr" : "";
  if (name.empty()) return std::nullopt;
  const bool too_long = e->code() && *e->code() == "TEXT_TOO_LONG";
  return std::make_pair(name, std::string(too_long ? "access.roleNameMax" : "access.roleNameMin"));
}

// The pointer leads into the caller's vector and holds only as long as that vector is unchanged;
// it is null only for an empty list.
const api::RoleView* selected_role(const std::vector<api::RoleView>& roles, const std::string& id) {
  for (const auto& r : roles) {
    if (!id.empty() && r.id == id) return &r;
  }
  for (const auto& r : roles) {
    if (r.kind == "branch_manager") return &r;
  }
  return roles.empty() ? nullptr : &roles.front();
}

bool has_limits(const std::optional<api::LimitsView>& limits) {
  if (!limits) return false;
  if (limits->own.value_or(false)) return true;
  // Presence counts, not size: a max_amount of 0 is a limit, while own set to false is none.
  return limits->max_amount || limits->max_percent || limits->max_value || limits->max_age_minutes;
}

std::optional<int64_t> limit_value(const std::optional<api::LimitsView>& limits, const std::string& kind) {
  if (!limits) return std::nullopt;
  if (kind == "max_amount") return limits->max_amount;
  if (kind == "max_percent") return limits->max_percent;
  if (kind == "max_value") return limits->max_value;
  if (kind == "max_age_minutes") return limits->max_age_minutes;
  return std::nullopt;
}

// Stored units per typed unit: 12.5 percent is kept as 1250, 30 minutes as 30.
int limit_scale(const std::string& kind) { return kind == "max_age_minutes" ? 1 : 100; }

namespace {
// A limit's bounds as typed: money and percent with two decimals, minutes
// whole. None has a ceiling below the largest a field takes: a share may pass
// 100 % (of a month's salary owed, say).
kit::NumberBounds limit_bounds(const std::string& kind) {
  // The places here must agree with those in limit_from_draft() and limit_text(), or a text would
  // be checked at one precision and stored at another.
  return {0, std::nullopt, limit_scale(kind) == 100 ? 2 : 0, true};
}
}  // namespace

std::optional<int64_t> limit_from_draft(const std::string& kind, const std::string& text) {
  const QString typed = QString::fromStdString(text);
  // Only whether there are words matters, so the choice of language has no effect. An empty text
  // gets none either and is turned away by the read below.
  if (!limit_words(kind, text, QStringLiteral("en")).isEmpty()) return std::nullopt;
  const auto d = kit::readDecimal(typed);
  if (!d) return std::nullopt;
  // "12.5" as an amount gives 1250; the same text as minutes has no places to keep and rounds to
  // 13.
  return d->scaled(limit_scale(kind) == 100 ? 2 : 0);
}

QString limit_words(const std::string& kind, const std::string& text, const QString& language) {
  // A limit is a number read as the kit's number box reads it: past its
  // places it rounds, halves away from zero (2.5 minutes is 3), and only what
  // is no number, or out of range, holds the save back with words.
  const QString typed = QString::fromStdString(text);
  const kit::NumberBounds bounds = limit_bounds(kind);
  return kit::numberWords(kit::readNumber(typed, bounds), typed, bounds, {}, language);
}

std::string limit_text(const std::string& kind, int64_t stored) {
  // Exact from the stored integer: 1234567.89 stays that, never "1.23457e+06".
  return scaled_decimal(stored, limit_scale(kind) == 100 ? 2 : 0);
}

QVariantMap limits_draft(const CapabilityMeta& meta, const std::optional<api::LimitsView>& limits,
                         const std::function<QString(const std::string&)>& text) {
  // Each kind's text sits under the kind's own name, the key by which limits_words() and
  // limits_from_typed() look it up.
  QVariantMap out;
  QVariantList kinds;
  for (const auto& kind : meta.limit_kinds) {
    if (kind == "own") continue;
    const auto v = limit_value(limits, kind);
    const QString k = QString::fromStdString(kind);
    // An unset limit becomes empty text and a limit of 0 becomes "0", so the two stay apart when
    // read back.
    out.insert(k, v ? QString::fromStdString(limit_text(kind, *v)) : QString());
    const char* label = kind == "max_amount"    ? "access.maxAmount"
                        : kind == "max_percent" ? "access.maxPercent"
                        : kind == "max_value"   ? "access.maxValue"
                                                : "access.maxAgeMinutes";
    // The list keeps the order of limit_kinds, which the map itself cannot, since QVariantMap
    // sorts by key.
    kinds.push_back(QVariantMap{{"kind", k}, {"label", text(label)}});
  }
  out.insert("kinds", kinds);
  out.insert("offersOwn", std::find(meta.limit_kinds.begin(), meta.limit_kinds.end(), "own") != meta.limit_kinds.end());
  out.insert("own", limits && limits->own.value_or(false));
  out.insert("hint", text(over_limit_hint(meta)));
  return out;
}

QVariantMap limits_words(const CapabilityMeta& meta, const QVariantMap& typed, const QString& language) {
  QVariantMap out;
  for (const auto& kind : meta.limit_kinds) {
    if (kind == "own") continue;
    const QString k = QString::fromStdString(kind);
    const QString words = limit_words(kind, typed.value(k).toString().toStdString(), language);
    // A kind absent from typed reads as empty text and is not refused, so an empty result means no
    // limit holds the save back.
    if (!words.isEmpty()) out.insert(k, words);
  }
  return out;
}

api::LimitsView limits_from_typed(const CapabilityMeta& meta, const QVariantMap& typed) {
  api::LimitsView limits;
  const auto offered = [&](const char* kind) {
    return std::find(meta.limit_kinds.begin(), meta.limit_kinds.end(), kind) != meta.limit_kinds.end();
  };
  const auto value = [&](const char* kind) -> std::optional<int64_t> {
    // A kind the capability does not take stays unset even if typed holds text for it.
    if (!offered(kind)) return std::nullopt;
    return limit_from_draft(kind, typed.value(kind).toString().toStdString());
  };
  limits.max_amount = value("max_amount");
  limits.max_percent = value("max_percent");
  limits.max_value = value("max_value");
  limits.max_age_minutes = value("max_age_minutes");
  // Set to an explicit true or false only when offered; has_limits() treats false and unset alike.
  if (offered("own")) limits.own = typed.value("own").toBool();
  return limits;
}

std::string over_limit_hint(const CapabilityMeta& meta) {
  // Tested first, so a capability with both terminal and approval set gets the terminal hint.
  if (meta.terminal) return "access.overLimitHint";
  if (meta.approval) return "access.overLimitWaits";
  return "access.overLimitRefused";
}

}  // namespace palvo::app::admin
