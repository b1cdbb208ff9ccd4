#pragma once
// The offers area's reads and its number rules: the categories the combo
// filters offer, one page of combos, the organisation's discounts, and the
// conversions between a discount's stored rate and the texts the screens show
// and send. Typed amounts and rates are read exactly from their decimal text
// (no binary rounding on the way), and range checked before anything is sent.

#include "palvo/api/discounts_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/state/container.h"
#include "palvo/app/services/words.h"
#include "palvo/numbers.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace palvo::app::offers {

// ---- Reads -------------------------------------------------------------------------------------

// One page of combos: the filters and the page (from 1).
struct CombosQuery {
  std::string org_id;
  std::optional<std::string> category_id;
  std::optional<bool> is_active;
  int64_t page = 1;
  std::optional<std::string> q;
  std::string key_text() const;
  friend bool operator==(const CombosQuery&, const CombosQuery&) = default;
};
inline constexpr int64_t kCombosPageSize = 25;

extern FutureProvider<std::vector<api::Category>> offersCategoriesProvider;
extern FutureFamily<CombosQuery, api::PaginatedCombos> combosListProvider;
extern FutureProvider<std::vector<api::Discount>> discountsProvider;
// The organisation's menu items with their sizes (GET /menu-items with "full").
extern FutureProvider<std::vector<api::MenuItemFull>> offersMenuItemsProvider;
// The full items' answer: empty for an empty body, the objects of a JSON list
// (other elements skipped); anything else is a "decode" failure.
std::vector<api::MenuItemFull> read_full_items(const ApiResponse& response);

// ---- Menu options ------------------------------------------------------------------------------

// One size an item is sold in, with its price in piastres.
struct SizeOption {
  std::string label;
  int64_t price = 0;
};

// One menu item the combo and deal editors offer.
struct ItemOption {
  std::string id, name;
  std::optional<std::string> category_id;
  bool active = true;
  // Active sizes, cheapest first; never empty ("one_size" at the base price when none is active).
  std::vector<SizeOption> sizes;
  const SizeOption* cheapest() const { return sizes.empty() ? nullptr : &sizes.front(); }
  const SizeOption* size(const std::string& label) const;
};

// The menu as the editors offer it: items (no combos, no deleted ones) in
// name order, categories in the service's order, and lookups by id.
struct MenuOptions {
  std::vector<ItemOption> items;
  std::vector<std::pair<std::string, std::string>> categories;

  static MenuOptions build(const std::vector<api::MenuItemFull>& items, const std::vector<api::Category>& categories,
                           const std::string& language);
  const ItemOption* item(const std::string& id) const;
  std::optional<std::string> category_name(const std::string& id) const;
  std::vector<const ItemOption*> items_of_category(const std::string& category_id) const;
  // The distinct size labels of a category's items, first seen first.
  std::vector<std::string> category_size_labels(const std::string& category_id) const;

 private:
  std::map<std::string, size_t> item_at_;
  std::map<std::string, std::string> category_names_;
};

// Names compared as a reader expects: case, Latin accents, Arabic short
// vowels and the hamza forms of alef folded away first; ties by code units.
std::string fold_name(std::string_view text);
int compare_names(const std::string& a, const std::string& b);

// What deleting a combo changes.
const std::vector<std::string>& combo_delete_prefixes();

// The page of the combos list that would open now: its remembered search,
// filters and page (the first page, unfiltered, when nothing is remembered).
CombosQuery remembered_combos_query(Container& container, const std::string& org_id);
// Warms that page and the categories of its filter.
void warm_combos_list(Container& container, const std::string& org_id);
void warm_discounts(Container& container, const std::string& org_id);

// Money without its currency label (a difference shown as "+2.50").
inline MoneyOptions no_currency() {
  MoneyOptions o;
  o.currency = false;
  return o;
}

// ---- Names -------------------------------------------------------------------------------------

// The "ar" entry of a translations map when it is a text ("" otherwise).
std::string arabic_of(const Json& translations);
// The name to show: the "ar" entry in Arabic when it is a text (even empty), else the name.
std::string translated_name(const std::string& name, const Json& translations, const std::string& language);

// ---- Numbers -----------------------------------------------------------------------------------

// A number typed into one of the offers' fields, read by the kit's one rule
// (palvo/app/kit/kit_inputs.h): blank is 0; what is no number there ("4a2",
// "1e3", "+5", "1,234") is NaN.
double typed_number(std::string_view text);
// A typed number ("12.50", ".5", "7,5", by the kit's rule) scaled by
// 10^places, rounded half up on the digit after; none for what the rule
// refuses or past the int64 range.
std::optional<int64_t> scaled_decimal(std::string_view text, int places);

// A ratio from the service's decimal text; none otherwise.
std::optional<double> rate_of(const std::optional<std::string>& text);
// "—" when it does not read, else the format's percentage.
std::string fmt_rate(const DashFormat& format, const std::optional<std::string>& text);

// ---- Discounts ---------------------------------------------------------------------------------

// The exact rate: value_rate, else value / 100 for a percentage, else value.
double discount_rate(const api::Discount& d);
double fraction_to_percent(double rate);
double percent_to_fraction(double percent);
std::string format_rate(double rate);
// The dialog's value text: percent for a percentage, pounds for a fixed amount; "0" for none.
std::string discount_value_text(const api::Discount* d);
// The list's value text.
std::string discount_value_label(const api::Discount& d, const DashFormat& format);
// The workbook's figure: the percent for a percentage, pounds for a fixed amount.
double discount_export_value(const api::Discount& d);
// What is sent: a fraction for a percentage, piastres for a fixed amount.
double discount_wire_value(const std::string& kind, std::string_view text);
bool discount_matches(const api::Discount& d, std::string_view query);
// The name's and the value's error keys ("" for none).
std::pair<std::string, std::string> validate_discount(const std::string& kind, const std::string& name,
                                                      std::string_view value);
// The largest fixed amount a discount may take, in pounds: what every money
// field takes (palvo::numbers::kMaxFieldPiastres), so that sums over it stay
// in range.
inline constexpr int64_t kMaxFixedPounds = palvo::numbers::kMaxFieldPiastres / 100;

// What a gated offers page shows: "loading" while the permissions load,
// "error" when loading them failed, "open" for a user holding one of
// `capabilities`, else "refused".
std::string offers_gate(bool loaded, bool failed, bool allowed);

// The largest picture a combo takes.
inline constexpr int64_t kMaxPictureBytes = 5'242'880;

// ---- Sale windows in words ----------------------------------------------------------------------

// The days of a window's bit set (bit 0 Sunday): "Every day" for all seven,
// else the short day names joined by the list separator; no day gives "".
std::string weekdays_label(const std::function<std::string(const std::string&, const Json&)>& text, int64_t days);
// One window on one line: its days, its hours, its dates ("…" for an open
// end) and its branch ("All branches" without one), joined by " · ".
std::string window_summary(const std::function<std::string(const std::string&, const Json&)>& text,
                           const api::SaleWindow& window,
                           const std::function<std::optional<std::string>(const std::string&)>& branch_name);

// ---- Refusals ----------------------------------------------------------------------------------

// A discount refusal in words: a code the tables know ("errors.codes." + code,
// with the service's "vars"), the texts for too many requests and for a
// missing right, else the service's message without its kind prefix
// ("Forbidden: ", "Conflict: " ...), else the shared message.
std::string discount_error_text(const std::exception_ptr& error, const Words& words);
// A deal refusal: DEAL_INVALID names the refused field by its label; any
// other failure reads as the shared message.
std::string deal_error_text(const std::exception_ptr& error, const Words& words);
// A combo save refusal: COMBO_SLOT_INVALID names the refused slot (by the
// "slot" the save added to the refusal's vars: the slot's name as it was sent,
// else "Slot n"); any other failure reads as the shared message.
std::string combo_save_error_text(const std::exception_ptr& error, const Words& words);
// The refusal of a combo save with the refused slot's name added to its vars
// under "slot", read from the slot names as sent; other failures unchanged.
std::exception_ptr name_refused_slot(std::exception_ptr error, const std::vector<std::string>& slot_names);

}  // namespace palvo::app::offers
