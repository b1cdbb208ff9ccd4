/*
 * Turns quantities, costs and stock levels into rounded figures and status decisions, using exact
 * decimals for money and 128-bit milli-units for comparisons. The inventory functions do the
 * arithmetic and report a refusal as a PurchaseError, an empty optional or an error text. The
 * rules functions below them reorder arguments, call them and flatten the results to plain
 * integers, doubles and strings; only transfer_step does its own work there, as a table lookup.
 * Nothing is stored between calls, so they need no order.
 */
#include "palvo/domain/inventory.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cmath>

#include "palvo/domain/capabilities.h"
#include "palvo/domain/money.h"
#include "palvo/domain/rules_common.h"
#include "palvo/domain/units.h"

namespace palvo::inventory {

using decimal::i128;
using decimal::Rounding;

const char* purchase_error_text(PurchaseError e) {
  switch (e) {
    case PurchaseError::NegativeLineCost: return "line_cost cannot be negative";
    case PurchaseError::QuantityNotPositive: return "quantity_ordered must be greater than 0";
    case PurchaseError::NegativeUnitCost: return "unit_cost cannot be negative";
    case PurchaseError::NoCost: return "each line needs its cost: line_cost (the invoice total for the line)";
    case PurchaseError::OutOfRange: return "";
  }
  return "";
}

namespace {
// Brings an i128 difference back into int64 before it is turned into units; subtracting two
// saturated milli values can leave the int64 range.
int64_t clamp_i64(i128 v) {
  if (v > INT64_MAX) return INT64_MAX;
  if (v < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(v);
}
// Here the product is rounded as a double, so 0.5005 gives 500 where purchase::milli gives 501.
// Callers widen the result to i128 before subtracting.
int64_t float_milli(double v) { return rules::saturate_i64(v * 1000.0); }
}  // namespace

namespace purchase {

// A number that does not convert becomes a zero quantity, not an error. unit_from_line then
// refuses it, while a product with a unit cost comes out as 0.
Decimal quantity_dec(double quantity) {
  const auto d = Decimal::from_double_binary(quantity);
  if (!d) return Decimal{};
  return d->round_dp(3, Rounding::HalfAwayFromZero);
}

// Rounding comes before the multiplication, so the product is already whole: 2.0004 becomes 2.000,
// then 2000.
int64_t milli(double quantity) {
  const auto d = Decimal::from_double_binary(quantity);
  if (!d) return 0;
  const auto m = d->round_dp(3, Rounding::HalfAwayFromZero).checked_mul(Decimal(1000));
  if (!m) return 0;
  return m->to_i64().value_or(0);
}

namespace {
// line cost ÷ q at eight places half to even.
std::variant<Decimal, PurchaseError> unit_from_line(int64_t line_cost, const Decimal& q) {
  if (line_cost < 0) return PurchaseError::NegativeLineCost;
  // q has already been rounded to three places, so an order of 0.0004 arrives as 0 and is refused.
  // This check also keeps the division below from dividing by zero.
  if (!q.is_positive()) return PurchaseError::QuantityNotPositive;
  const auto u = Decimal(line_cost).checked_div(q);
  if (!u) return PurchaseError::OutOfRange;
  // Half to even shows on ties: 1 ÷ 4.096 = 0.244140625 becomes 0.24414062, not 0.24414063.
  return u->round_dp(8, Rounding::HalfEven);
}
}  // namespace

// The line cost wins when both costs are given, and the unit cost is then not even checked for its
// sign. Otherwise the line cost is derived from the unit cost.
std::variant<LineCosts, PurchaseError> line_costs(std::optional<int64_t> line_cost, std::optional<int64_t> unit_cost,
                                                  double quantity) {
  const Decimal q = quantity_dec(quantity);
  if (line_cost) {
    auto u = unit_from_line(*line_cost, q);
    if (auto* e = std::get_if<PurchaseError>(&u)) return *e;
    return LineCosts{Decimal(*line_cost), std::get<Decimal>(u)};
  }
  if (unit_cost) {
    if (*unit_cost < 0) return PurchaseError::NegativeUnitCost;
    // A line whose cost does not fit in whole piastres is refused, never stored as 0.
    const auto p = Decimal(*unit_cost).checked_mul(q);
    // Only the derived line cost is rounded: 1999 × 2.5 = 4997.5 becomes 4998. The unit cost is
    // returned as given.
    const auto piastres = p ? p->to_i64_rounded(Rounding::HalfAwayFromZero) : std::nullopt;
    if (!piastres) return PurchaseError::OutOfRange;
    return LineCosts{Decimal(*piastres), Decimal(*unit_cost)};
  }
  return PurchaseError::NoCost;
}

// Shares unit_from_line with line_costs, so both give the same unit cost for the same line; the
// reason for a refusal is dropped.
std::optional<double> unit_cost_from_total(int64_t total, double quantity) {
  auto u = unit_from_line(total, quantity_dec(quantity));
  if (const auto* d = std::get_if<Decimal>(&u)) return d->to_double();
  return std::nullopt;
}

// Takes the first cost it finds: the delivery's total, then unit cost × received, then the
// received share of the order line's cost. The result is not rounded here; the rules wrapper does
// that.
std::variant<Decimal, PurchaseError> delivery_cost(std::optional<int64_t> total, std::optional<int64_t> unit_cost,
                                                   int64_t line_cost, double received, const Decimal& ordered) {
  const Decimal r = quantity_dec(received);
  if (total) {
    if (*total < 0) return PurchaseError::NegativeLineCost;
    // The total covers the whole delivery, so it is not scaled by the received quantity.
    return Decimal(*total);
  }
  if (unit_cost) {
    if (*unit_cost < 0) return PurchaseError::NegativeUnitCost;
    const auto c = Decimal(*unit_cost).checked_mul(r);
    if (!c) return PurchaseError::OutOfRange;
    return *c;
  }
  // Without a positive ordered quantity there is no share to take, so the cost is 0 and the
  // division below is never reached.
  if (!ordered.is_positive()) return Decimal{};
  // Multiplying first leaves the inexact division to the end: 1000 × 2 ÷ 3 = 666.67, where 1000 ÷
  // 3 would already have been cut before doubling.
  const auto p = Decimal(line_cost).checked_mul(r);
  const auto c = p ? p->checked_div(ordered) : std::nullopt;
  if (!c) return PurchaseError::OutOfRange;
  return *c;
}

std::optional<int64_t> estimate_line_total(std::optional<double> unit_cost, std::string_view quantity_unit,
                                           std::string_view cost_unit, double quantity) {
  if (!std::isfinite(quantity) || !(quantity > 0)) return std::nullopt;
  const auto qu = units::unit_spec(quantity_unit);
  const auto cu = units::unit_spec(cost_unit);
  // Units must be known and measure the same dimension; grams cannot be priced per millilitre.
  if (!qu || !cu || qu->dimension != cu->dimension || !unit_cost) return std::nullopt;
  const auto c = Decimal::from_double_binary(*unit_cost);
  const auto q = Decimal::from_double_binary(quantity);
  const auto qf = Decimal::from_double_binary(qu->factor);
  const auto cf = Decimal::from_double_binary(cu->factor);
  if (!c || !q || !qf || !cf) return std::nullopt;
  // For 500 g at 12500 per kg this is 12500 × 500 ÷ 1000 = 6250. Each step runs only if the one
  // before stayed in the decimal range.
  auto t = c->checked_mul(*q);
  if (t) t = t->checked_mul(*qf);
  if (t) t = t->checked_div(*cf);
  if (!t) return std::nullopt;
  return money::cost::round_piastres(*t);
}

}  // namespace purchase

namespace count {

bool is_variance_flagged(double expected, double counted, double threshold_percent) {
  const i128 e = purchase::milli(expected), c = purchase::milli(counted), t = purchase::milli(threshold_percent);
  // With nothing expected there is no base for a percentage, so a count of even one thousandth is
  // flagged.
  if (e == 0) return c != 0;
  const i128 diff = c > e ? c - e : e - c;
  const i128 abs_e = e < 0 ? -e : e;
  // Cross-multiplied form of diff ÷ expected × 100 >= threshold, with the threshold in
  // milli-percent, so nothing is lost to division. For 100 against 95 at 5 %: 5000 × 100000 =
  // 100000 × 5000, and equality flags. The products need i128.
  return diff * 100000 >= abs_e * t;
}

}  // namespace count

namespace transfer {

ReceiveCheck check_receive_line(std::optional<std::string_view> note, double dispatched, double received) {
  const i128 d = float_milli(dispatched), r = float_milli(received);
  // The sign is tested after rounding, and before the comparison, so a negative receipt is never
  // reported as "short".
  if (r < 0) return ReceiveCheck{std::nullopt, 0, "negative"};
  const i128 diff = r - d;
  const double difference = static_cast<double>(diff) / 1000.0;
  if (diff == 0) return ReceiveCheck{"exact", difference, std::nullopt};
  if (diff < 0) return ReceiveCheck{"short", difference, std::nullopt};
  // Receiving more than was dispatched needs a note with some text; one made of whitespace counts
  // as none.
  if (note && !rules::trim_unicode(*note).empty()) return ReceiveCheck{"over", difference, std::nullopt};
  return ReceiveCheck{std::nullopt, 0, "over_needs_note"};
}

}  // namespace transfer

namespace replenish {

Suggestion suggest(const Input& in) {
  const i128 on_hand = float_milli(in.on_hand), par_min = float_milli(in.par_min);
  i128 need = 0;
  // A need arises only at or below the minimum; a minimum of 0 or less switches the suggestion
  // off.
  if (par_min > 0 && on_hand <= par_min) {
    // The stock is filled up to the maximum, but a maximum set below the minimum cannot pull the
    // target under it.
    const i128 target = in.par_max ? std::max<i128>(par_min, float_milli(*in.par_max)) : par_min;
    // Stock already on its way or asked for is deducted: 10 − 2 − 1 − 0.5 = 6.5. A surplus gives
    // 0, not a negative need.
    need = std::max<i128>(target - on_hand - float_milli(in.in_transit) - float_milli(in.requested), 0);
  }
  const i128 available =
      std::max<i128>(static_cast<i128>(float_milli(in.source_on_hand)) - float_milli(in.source_reserved), 0);
  const i128 suggested = std::min(need, available);
  const auto units = [](i128 m) { return static_cast<double>(clamp_i64(m)) / 1000.0; };
  return Suggestion{units(need), units(available), units(suggested)};
}

}  // namespace replenish
}  // namespace palvo::inventory

namespace palvo::rules {

namespace inv = inventory;

bool is_variance_flagged(double expected, double counted, double threshold_percent) {
  return inv::count::is_variance_flagged(expected, counted, threshold_percent);
}

int64_t quantity_milli(double quantity) { return inv::purchase::milli(quantity); }

LineCosts line_costs(double quantity, std::optional<int64_t> line_total_piastres,
                     std::optional<int64_t> unit_cost_piastres) {
  const auto r = inv::purchase::line_costs(line_total_piastres, unit_cost_piastres, quantity);
  if (const auto* e = std::get_if<inv::PurchaseError>(&r)) {
    // OutOfRange has an empty text, so callers must test whether error is set, not whether its
    // text is empty.
    return LineCosts{0, 0, 0, std::string(inv::purchase_error_text(*e))};
  }
  const auto& c = std::get<inv::purchase::LineCosts>(r);
  const auto line = c.line_cost.to_i64_rounded(decimal::Rounding::HalfAwayFromZero);
  const auto unit = c.unit_cost.to_i64_rounded(decimal::Rounding::HalfAwayFromZero);
  // A unit cost can exceed int64 although the line cost fits, when the quantity is below 1.
  if (!line || !unit) return LineCosts{0, 0, 0, std::string(inv::purchase_error_text(inv::PurchaseError::OutOfRange))};
  return LineCosts{*line, *unit, c.unit_cost.to_double(), std::nullopt};
}

std::optional<double> unit_cost_from_total(int64_t total_piastres, double quantity) {
  return inv::purchase::unit_cost_from_total(total_piastres, quantity);
}

std::optional<int64_t> delivery_cost(double received, std::optional<int64_t> total_piastres,
                                     std::optional<int64_t> unit_cost_piastres, int64_t line_cost_piastres,
                                     double ordered) {
  const auto r = inv::purchase::delivery_cost(total_piastres, unit_cost_piastres, line_cost_piastres, received,
                                              inv::purchase::quantity_dec(ordered));
  // The single rounding of the delivery cost to whole piastres happens here.
  if (const auto* d = std::get_if<decimal::Decimal>(&r)) return money::cost::round_piastres(*d);
  return std::nullopt;
}

std::optional<int64_t> estimate_line_total(std::optional<double> unit_cost, double quantity,
                                           std::string_view line_unit, std::string_view cost_unit) {
  return inv::purchase::estimate_line_total(unit_cost, line_unit, cost_unit, quantity);
}

ReceiveCheck check_receive_line(double dispatched, double received, std::optional<std::string_view> note) {
  return inv::transfer::check_receive_line(note, dispatched, received);
}

Replenish replenish_suggest(double on_hand, double par_min, std::optional<double> par_max, double in_transit,
                            double requested, double source_on_hand, double source_reserve) {
  // The braces fill Input by position, so this order must follow its fields; swapped doubles would
  // still compile.
  const auto s = inv::replenish::suggest({on_hand, par_min, par_max, in_transit, requested, source_on_hand,
                                          source_reserve});
  return Replenish{s.need, s.available, s.suggested};
}

std::optional<TransferStep> transfer_step(std::string_view status, std::string_view action) {
  namespace ids = authz::cap_ids;
  struct Row {
    const char* status;
    const char* action;
    const char* side;
    uint16_t cap;
    const char* next;
  };
  // Each status and action pair occurs once. "received" and "cancelled" have no rows, so nothing
  // leads out of them. Cancelling belongs to the destination while the transfer is requested and
  // to the source from "draft" on.
  static constexpr Row kTable[] = {
      {"requested", "edit", "destination", ids::inventory_transfers_create, "requested"},
      {"requested", "accept", "source", ids::inventory_transfers_create, "draft"},
      {"requested", "decline", "source", ids::inventory_transfers_create, "cancelled"},
      {"requested", "cancel", "destination", ids::inventory_transfers_create, "cancelled"},
      {"draft", "edit", "source", ids::inventory_transfers_create, "draft"},
      {"draft", "dispatch", "source", ids::inventory_transfers_create, "dispatched"},
      {"draft", "cancel", "source", ids::inventory_transfers_create, "cancelled"},
      {"dispatched", "receive", "destination", ids::inventory_transfers_edit, "received"},
      {"dispatched", "cancel", "source", ids::inventory_transfers_delete, "cancelled"},
  };
  for (const auto& r : kTable) {
    // The match is exact: case and spaces count.
    if (status == r.status && action == r.action) {
      return TransferStep{r.side, std::string(authz::Cap::known(r.cap).key()), r.next};
    }
  }
  return std::nullopt;
}

}  // namespace palvo::rules
