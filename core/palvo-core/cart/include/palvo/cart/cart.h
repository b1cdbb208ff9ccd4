#pragma once
// The cart of each cart context (the main cart, or one per floor table) kept
// in the store's key-value table: every read goes to the table and every
// change is written back at once, so a cart survives a restart.
//
// Stored values that cannot be read count as empty (no lines, default meta,
// no owner, no discount); only failures of the store reach the caller.
// Multi-key operations are not atomic: callers that change a context in
// several steps hold the core's cart lock.
//
// Money sums saturate at the int64 limits instead of wrapping around.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/cart/records.h"
#include "palvo/store/store.h"

namespace palvo::cart {

using Table = std::optional<std::string_view>;

// The base key alone for the main cart (no table or an empty one), else the
// base key, "@table:" and the table id.
std::string key_for(Table table, std::string_view base);

Result<std::vector<std::string>> context_tables(store::Store& st);
Status track(store::Store& st, Table table);
// The main cart (none) first, then every tracked table in list order.
Result<std::vector<std::optional<std::string>>> contexts(store::Store& st);
Result<std::vector<std::string>> table_contexts_with_lines(store::Store& st);

Result<std::vector<StoredLine>> load(store::Store& st, Table table);
Status save(store::Store& st, Table table, const std::vector<StoredLine>& lines);
Result<CartMeta> meta(store::Store& st, Table table);
Status set_meta(store::Store& st, Table table, const CartMeta& m);
Result<std::optional<std::string>> note(store::Store& st, Table table);
Status set_note(store::Store& st, Table table, std::optional<std::string_view> text);
Result<std::optional<CartOwner>> owner(store::Store& st, Table table);
Status set_owner(store::Store& st, Table table, const std::optional<CartOwner>& o);
std::optional<std::string> draft_in_hand(store::Store& st, Table table);
Status clear(store::Store& st, Table table);
Status clear_discount(store::Store& st, Table table);

struct ItemAddonView {
  std::string addon_item_id;
  std::string name;
  int64_t qty = 0;
  int64_t price_modifier_minor = 0;
  friend bool operator==(const ItemAddonView&, const ItemAddonView&) = default;
};

struct CartStaffView {
  std::string id;
  std::string note;
  int64_t covered_minor = 0;
  int64_t charged_minor = 0;
  friend bool operator==(const CartStaffView&, const CartStaffView&) = default;
};

struct CartPartView {
  std::string slot_id, slot_name, item_id, name;
  std::optional<std::string> size_label;
  int64_t qty = 0;
  int64_t unit_price_minor = 0;
  int64_t share_minor = 0;
  int64_t surcharge_minor = 0;
  std::vector<ItemAddonView> addons;
  std::vector<StoredOptional> optionals;
  std::optional<std::string> notes;
};

struct CartLineView {
  std::string signature;
  std::string item_id;
  std::string name;
  std::string kind;  // "item" or "combo"
  int64_t unit_price_minor = 0;
  int64_t qty = 0;
  std::optional<std::string> size_label;
  std::vector<ItemAddonView> addons;
  std::vector<StoredOptional> optionals;
  std::optional<std::string> notes;
  std::vector<CartPartView> parts;
  int64_t total_minor = 0;
  std::optional<CartStaffView> staff;
  std::optional<std::string> deal_name;
  int64_t deal_cut_minor = 0;
  std::optional<std::string> kitchen_note;
};

enum class StaffMarkDrop { NotEligible, Table };

int64_t addon_optional_extras(const std::vector<StoredAddon>& addons, const std::vector<StoredOptional>& optionals);
int64_t line_total(const StoredLine& line);
std::string base_signature(const StoredLine& line);
std::string signature(const StoredLine& line);
std::vector<CartLineView> view(const std::vector<StoredLine>& lines);
Result<std::vector<CartLineView>> lines(store::Store& st, Table table);
Result<std::map<std::string, std::string>> kitchen_notes_map(store::Store& st, Table table);
Result<std::vector<std::pair<std::string, StaffMarkDrop>>> strip_staff_marks(store::Store& st, Table table);
// (total quantity, total amount) of the payload's "lines"; (0, 0) when unreadable.
std::pair<int64_t, int64_t> payload_counts(const json::Value& payload);
Result<std::optional<std::string>> discount_id(store::Store& st, Table table);
Result<std::optional<ManualDiscount>> manual_discount(store::Store& st, Table table);
Result<std::optional<ApprovalView>> discount_approval(store::Store& st, Table table);
// The drafts that carts with lines still hold, in context order.
std::vector<std::string> drafts_in_hand(store::Store& st, const std::vector<std::optional<std::string>>& ctxs);

namespace deals {
// The context's deal applications; anything unreadable is the empty list.
std::vector<StoredApp> load_apps(store::Store& st, Table table);
json::Value apps_json(store::Store& st, Table table);
}  // namespace deals

}  // namespace palvo::cart
