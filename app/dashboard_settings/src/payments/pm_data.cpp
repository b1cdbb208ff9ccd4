/*
 * Supplies the payment method settings with their data and with the rules for reading it. The
 * providers fetch lists through the API client, and each ties its result to the realtime epoch of
 * the matching route or prefix. The functions after them keep no changing state: they turn fetched
 * records into labels, glyphs and allow lists, or check and clean typed text. Missing data gives a
 * fallback or an empty result instead of an error, so they can be called before a fetch has
 * finished.
 */
#include "payments/pm_data.h"

#include "palvo/app/display/swatches.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QString>

#include <algorithm>

namespace palvo::app::settings {

FutureProvider<std::vector<api::OrgPaymentMethod>> paymentMethodsProvider("paymentMethodsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::payment_methods_prefixes::payment_methods));
  return ref.read(apiProvider)->payment_methods().list_payment_methods();
});

// The provider's key is the branch id, so each branch has its own result. It watches the
// availability prefix, not the one for the methods themselves.
FutureProvider<api::PaymentMethodAvailability> pmAvailabilityProvider("pmAvailabilityProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::payment_methods_prefixes::payment_methods_availability));
  return ref.read(apiProvider)->payment_methods().get_availability(branch);
});

// Keyed by organisation id, unlike the availability and device providers, which take a branch id.
// availability_tellers() narrows such a list down to one branch.
FutureProvider<std::vector<api::UserPublic>> pmUsersProvider("pmUsersProvider", [](Ref& ref) {
  const std::string org = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::users_paths::list_users));
  return ref.read(apiProvider)->users().list_users(org);
});

FutureProvider<std::vector<api::Device>> pmDevicesProvider("pmDevicesProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::devices_paths::list_devices));
  return ref.read(apiProvider)->devices().list_devices(branch);
});

// The same prefix that paymentMethodsProvider watches; the two have to change together.
std::vector<std::string> payment_methods_changed() { return {api::payment_methods_prefixes::payment_methods}; }

// Each entry holds the icon id, the glyph drawn for it and the key of its label. Id and glyph
// often differ, as with "delivery" and "truck", so go through pm_glyph() instead of using the id
// as a glyph. The list is built once, and the reference stays valid for later calls.
const std::vector<PmIcon>& pm_icons() {
  static const std::vector<PmIcon> icons = {
      {"money", "banknote", "settings.pm.iconLabel.money"},
      {"credit_card", "credit-card", "settings.pm.iconLabel.credit_card"},
      {"wallet", "wallet", "settings.pm.iconLabel.wallet"},
      {"pie_chart", "pie-chart", "settings.pm.iconLabel.pie_chart"},
      {"delivery", "truck", "settings.pm.iconLabel.delivery"},
      {"qr_code", "qr-code", "settings.pm.iconLabel.qr_code"},
      {"bank", "landmark", "settings.pm.iconLabel.bank"},
      {"gift_card", "gift", "settings.pm.iconLabel.gift_card"},
      {"smartphone", "smartphone", "settings.pm.iconLabel.smartphone"},
      {"receipt", "receipt", "settings.pm.iconLabel.receipt"},
      {"store", "store", "settings.pm.iconLabel.store"},
      {"star", "star", "settings.pm.iconLabel.star"},
      {"link", "link", "settings.pm.iconLabel.link"}};
  return icons;
}

// The id has to match exactly. An unknown or empty one gets "banknote", the same glyph as "money".
std::string pm_glyph(const std::string& icon) {
  for (const auto& i : pm_icons()) {
    if (icon == i.id) return i.glyph;
  }
  return "banknote";
}

// Copies the hex values on the first call and keeps them in the order of method_swatches(); later
// calls return the same list.
const std::vector<std::string>& pm_swatches() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (const auto& s : method_swatches()) out.push_back(s.hex);
    return out;
  }();
  return list;
}

// Compares case and all: "cash" is a system method, "Cash" is not. Text that went through
// pm_identifier() is already in lower case, so a typed "Cash" does match after that.
bool is_system_method(const std::string& name) {
  for (const char* s : {"cash", "card", "digital_wallet", "mixed", "talabat_online", "talabat_cash"}) {
    if (name == s) return true;
  }
  return false;
}

// Gives an empty list when the translations are not an object, and skips members that are not
// text, so callers need no type checks of their own.
std::vector<std::pair<std::string, std::string>> pm_translations(const api::OrgPaymentMethod& method) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!method.label_translations.is_object()) return out;
  for (const auto& [key, value] : method.label_translations.members()) {
    if (value.is_string()) out.emplace_back(key, value.text());
  }
  return out;
}

// Tries the asked locale, then English, then Arabic, and falls back to the method's name. The
// languages form the outer loop, so their order decides and not the order of the stored labels. An
// empty label counts as missing: with locale "fr", an empty "fr" and a filled "ar", the Arabic
// text is returned.
std::string label_of(const api::OrgPaymentMethod& method, const std::string& locale) {
  const auto labels = pm_translations(method);
  for (const std::string& lang : {locale, std::string("en"), std::string("ar")}) {
    for (const auto& [key, text] : labels) {
      if (key == lang && !text.empty()) return text;
    }
  }
  return method.name;
}

// Lowers the case first, then replaces whatever is not a-z, 0-9 or "_": "Card 2" becomes "card_2".
// Nothing is trimmed, so a leading space becomes a leading "_". Going through UCS-4 makes an emoji
// one "_" where UTF-16 would give two.
std::string pm_identifier(const std::string& text) {
  QString out;
  // One "_" per character, not per byte: "كاش" becomes "___".
  for (const char32_t c : QString::fromStdString(text).toLower().toUcs4()) {
    const bool kept = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
    out += kept ? QChar(static_cast<char16_t>(c)) : QChar(u'_');
  }
  return out.toStdString();
}

// Any non-empty result of pm_identifier() passes, even "___". Looking at single bytes is enough,
// because the bytes of a non-ASCII character in UTF-8 fall outside all the accepted ranges.
bool pm_identifier_valid(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Picks the list of one owner. For branches the id is ignored, as the availability already belongs
// to a single branch. For users and devices the mere presence of an entry means restricted, even
// when its list of methods is empty; without an entry, or before the availability has arrived, a
// default AllowList comes back.
api::AllowList allow_list_for(const std::optional<api::PaymentMethodAvailability>& availability, PmOwner owner,
                              const std::string& id) {
  if (!availability) return {};
  if (owner == PmOwner::branches) return availability->branch;
  if (owner == PmOwner::users) {
    for (const auto& u : availability->users) {
      if (u.user_id == id) return {.payment_method_ids = u.payment_method_ids, .restricted = true};
    }
  } else {
    for (const auto& d : availability->devices) {
      if (d.device_id == id) return {.payment_method_ids = d.payment_method_ids, .restricted = true};
    }
  }
  return {};
}

// Keeps active tellers and branch managers who can work at this branch, in their original order. A
// user with no branch, or an empty one, is not tied to any place and is kept; one assigned to
// another branch is left out.
std::vector<api::UserPublic> availability_tellers(const std::vector<api::UserPublic>& users,
                                                  const std::string& branch_id) {
  std::vector<api::UserPublic> out;
  for (const auto& u : users) {
    const std::string role = u.role.wire();
    if (!u.is_active || (role != "teller" && role != "branch_manager")) continue;
    if (u.branch_id && !u.branch_id->empty() && *u.branch_id != branch_id) continue;
    out.push_back(u);
  }
  return out;
}

}  // namespace palvo::app::settings
