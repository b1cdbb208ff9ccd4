#pragma once
// The payment-method screens' shared reads and rules: the list, one branch's
// allow lists, the organisation's users and a branch's devices; the labels,
// glyphs and identifiers of methods; which owners an allow list binds.

#include "palvo/api/devices_api.h"
#include "palvo/api/payment_methods_api.h"
#include "palvo/api/users_api.h"
#include "palvo/app/state/container.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::settings {

// The organisation's payment methods (keyed by organisation id).
extern FutureProvider<std::vector<api::OrgPaymentMethod>> paymentMethodsProvider;
// Who may take which method in one branch (keyed by branch id).
extern FutureProvider<api::PaymentMethodAvailability> pmAvailabilityProvider;
// The organisation's users (keyed by organisation id).
extern FutureProvider<std::vector<api::UserPublic>> pmUsersProvider;
// The branch's devices (keyed by branch id).
extern FutureProvider<std::vector<api::Device>> pmDevicesProvider;

// Every payment-method write makes the list and each allow list stale.
std::vector<std::string> payment_methods_changed();

struct PmIcon {
  const char* id;
  const char* glyph;
  const char* label_key;
};
// The icons a method may carry, in the order the form offers them.
const std::vector<PmIcon>& pm_icons();
// The glyph drawn for an icon id; the banknote for one the table does not know.
std::string pm_glyph(const std::string& icon);
// The colours the form offers, in order.
const std::vector<std::string>& pm_swatches();

// The methods every till knows, whatever the organisation added.
bool is_system_method(const std::string& name);
// The method's labels that are texts, by language code.
std::vector<std::pair<std::string, std::string>> pm_translations(const api::OrgPaymentMethod& method);
// The label to show: the locale's, else the English, else the Arabic; else the identifier.
std::string label_of(const api::OrgPaymentMethod& method, const std::string& locale);
// What the identifier field keeps of a typed text: lower case, and one "_"
// for every character outside a-z, 0-9 and "_".
std::string pm_identifier(const std::string& text);
bool pm_identifier_valid(const std::string& text);

enum class PmOwner { branches, users, devices };
// The stored allow list of one owner; unrestricted when nothing is stored.
api::AllowList allow_list_for(const std::optional<api::PaymentMethodAvailability>& availability, PmOwner owner,
                              const std::string& id);
// The active tellers and branch managers of the branch, or of no branch at all.
std::vector<api::UserPublic> availability_tellers(const std::vector<api::UserPublic>& users,
                                                  const std::string& branch_id);

}  // namespace palvo::app::settings
