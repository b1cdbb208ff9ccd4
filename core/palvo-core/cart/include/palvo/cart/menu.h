#pragma once
// The catalogue parts the change feed keeps in the key-value table: the
// cached payment methods, and the comparison and merge of a cached item with
// the version a feed brings.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

namespace palvo::menu {

struct CachedPaymentMethod {
  std::string id;  // a UUID
  std::string name;
  bool is_cash = false;
  bool is_active = true;
  std::string icon;
  std::string color;
  std::optional<json::Value> label_translations;
  friend bool operator==(const CachedPaymentMethod&, const CachedPaymentMethod&) = default;
};

// The elements of a JSON array text that read as payment methods; an error
// when the text is not a JSON array.
Result<std::vector<CachedPaymentMethod>> parse_kv_lenient(std::string_view text);
// "catalog:payment_methods"; none stored is the empty list.
Result<std::vector<CachedPaymentMethod>> cached_payment_methods(store::Store& st);

// The label of a payment method text in a locale: the cached method of that
// name (ASCII letters folded) by its translations, else the translation of
// "payment.<method>", else the method text made readable ("bank_transfer" ->
// "Bank transfer"). `tr` answers its key unchanged when it has no translation.
std::string method_label(const std::vector<CachedPaymentMethod>& methods, std::string_view method,
                         std::string_view locale, const std::function<std::string(std::string_view)>& tr);

namespace same_groups {
// A copy of an item's "modifier_groups" without the recipes of their options.
json::Value without_recipes(const json::Value& groups);
}  // namespace same_groups

// The cached item after a feed brings `incoming`: every member the feed
// carries replaces the cached one (prices, names, availability, ...), so no
// part of the item goes stale; the modifier groups are replaced only when
// they differ other than in their options' recipes, which the cache keeps.
json::Value merge_item(const json::Value& cached, const json::Value& incoming);

}  // namespace palvo::menu
