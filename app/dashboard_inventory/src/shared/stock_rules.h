#pragma once
// The stock screens' number rules: counts and costs read from decimal text,
// numbers written back into inputs, the filters and statuses of stock rows.

#include "palvo/api/inventory_api.h"
#include "palvo/api/purchasing_api.h"
#include "palvo/api/stocktakes_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/zone.h"
#include "palvo/numbers.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::inventory {

// The largest quantity or cost a screen accepts: what one stored quantity may
// hold, so every sum and product over them stays in range.
inline constexpr double kMaxQuantity = static_cast<double>(palvo::numbers::kMaxFieldQuantity);

// A typed number by the kit's reader (kit::dash_parse_number: "12", "7.50",
// ".5", "1,250", Latin or Arabic-Indic digits, "." or the Arabic decimal
// separator, blanks around it); below zero only when `signed_ok`. Anything
// else ("4a2", "1e3", "+5", "7,5"), or a value beyond `at_most`, is none (a
// field that says "out of range" apart from "not a number" reads with no
// limit and compares itself).
std::optional<double> parse_decimal(std::string_view text, bool signed_ok = false, double at_most = kMaxQuantity);
// A count as the count field reads it: the number its text starts with
// (kit::parse_count: "12kg" is 12, "+4" 4, "1e3" 1000), a sign allowed (a
// count below zero is told apart by read_count), at most what a stored
// quantity holds; "1a2" and "3.5.1" are none, as only their start reads.
std::optional<double> parse_count(std::string_view text);
// A count or quantity as typed: empty text is "no count"; text that does not
// read is invalid (none + invalid); a number below zero is `negative` (the
// service keeps no stock below zero for a count or a delivery).
struct CountText {
  std::optional<double> value;
  bool blank = true;
  bool invalid = false;
  bool negative = false;
  // Neither unreadable nor below zero: a count that can be sent.
  bool usable() const { return !invalid && !negative; }
};
CountText read_count(std::string_view text);
// A quantity of a dialog (a delivery, waste) as typed: a plain decimal with an
// optional minus, read as the count is otherwise.
CountText read_quantity(std::string_view text);
// A cost typed in pounds as piastres kept to hundredths
// (kit::cost_input_to_piastres: 12.5 -> 1250, 3.14159 -> 314.16, "−2" ->
// -200), halves away from zero; none beyond what a field of money takes.
std::optional<double> pounds_to_piastres(std::string_view text);
// The shortest text that reads back as the number (12 not 12.0, 0.25).
std::string number_text(double v);
std::string cost_text(const std::optional<double>& piastres);

// Whole thousandths first; a zero book quantity flags any non-zero count.
bool variance_flagged(double book, double counted, double threshold_pct);

enum class IngredientFilter { all, low, uncounted };
enum class StockStatus { never_counted, low, ok };
std::map<std::string, api::BranchStockRow> stock_by_ingredient(const std::vector<api::BranchStockRow>& rows);
StockStatus stock_status(const api::BranchStockRow* row);
std::vector<api::OrgIngredient> filter_ingredients(const std::vector<api::OrgIngredient>& rows,
                                                   const std::map<std::string, api::BranchStockRow>& stock,
                                                   IngredientFilter filter, bool has_branch);

bool is_open_stocktake(const std::string& status);

// ---- figures shared by the stock screens ---------------------------------------------------------------

// Stock below zero: a finite number under zero (minus zero, infinities and NaN are not).
bool is_below_zero(double v);
// A quantity as the stock screens write it: the number in the language's digits
// (a minus as U+2212), a blank and the unit's label; the number alone when the
// unit has no label.
std::string qty_with_unit(const DashFormat& f, double quantity, const std::string& unit);
// A difference of quantities: its sign shown except at zero ("+2 kg", "−0.5 l", "0 kg").
std::string signed_qty_with_unit(const DashFormat& f, double quantity, const std::string& unit);
// A unit cost in piastres shown in pounds with two to six decimals (140.30,
// 0.000125: the places a piastre's fraction needs, never a tail of zeros),
// in the language's digits and grouping, a minus as U+2212; no currency label.
std::string format_unit_cost(const DashFormat& f, double piastres);
// A coded value's label: the translation of `prefix` + code, or the code itself
// when the tables have no such key (a status the service added later).
template <typename TextFn>
std::string coded_label(const TextFn& text, const std::string& prefix, const std::string& code) {
  const std::string key = prefix + code;
  std::string t = text(key);
  return t == key ? code : t;
}

// ---- waste and today -----------------------------------------------------------------------------------

// Where a waste record came from: "pos", "order", "refund" or "dashboard". The
// record's own `waste_source` wins when it is one of those; else a refund or
// order source type; else this dashboard.
std::string waste_source(const std::optional<std::string>& source_type, const std::optional<std::string>& waste_source);
// When the service received a waste record that reached it more than five
// minutes away from when it happened (either way): the received time, or the
// created time when none is given. None without an occurred time or when on time.
std::optional<api::DateTime> waste_received_late(api::DateTime created, const std::optional<api::DateTime>& occurred,
                                                 const std::optional<api::DateTime>& received);
// Stock rows due for a count: never counted, or counted more than 14 days before now.
int counts_due(const std::vector<std::optional<api::DateTime>>& last_counted, api::DateTime now);
// A branch that has never finalized a stocktake (also one with no stocktakes).
bool needs_first_count(const std::vector<api::Stocktake>& stocktakes);
// Orders still to arrive (ordered or partly received), in list order.
std::vector<api::PurchaseOrder> arriving_orders(const std::vector<api::PurchaseOrder>& orders);
// Movements created at or after `from`, in list order.
std::vector<api::StockMovement> waste_since(const std::vector<api::StockMovement>& movements, api::DateTime from);
// A low row with nothing (or less) on hand; not-a-number is not critical.
bool low_critical(double on_hand);
// What a one-click reorder asks for: the suggestion rounded up, at least 1.
int64_t reorder_quantity(double suggested);
// Today in a zone: Unix ms of the local midnight that starts the day holding
// `now_ms` and of the last millisecond before the next one. A zone the rules do
// not know counts as Africa/Cairo; none only when the rules know neither.
std::optional<std::pair<int64_t, int64_t>> today_bounds(const ZoneRules& rules, const std::string& zone, int64_t now_ms);
// "#" and the start of an order id, for an order shown without its reference:
// half an id shorter than 18 characters, else its first 8.
std::string short_order_id(const std::string& id);

// One waste reason's total: `has_value` once a row of the reason carried a value.
struct ReasonTotal {
  std::string reason;
  int64_t value = 0;
  bool has_value = false;
};
// Reasons in the order first met, then highest value first (ties keep that order).
std::vector<ReasonTotal> waste_by_reason(const std::vector<api::WasteReportRow>& rows);
int64_t waste_total(const std::vector<api::WasteReportRow>& rows);

}  // namespace palvo::app::inventory
