// Ids 33 to 79: the business rules, the two version queries and the workbook
// jobs. The rules hand their arguments unchanged, in wire order, to the rule
// libraries; only the record conversions live here.

#include "palvo/bridge/generated_ops.h"
#include "palvo/domain/catalog/rules.h"
#include "palvo/core/palvo_core.h"
#include "palvo/bridge/rule_surface.h"
#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"

namespace palvo::bridge::ops {


std::string core_version() { return palvo::core_version(); }
uint32_t ffi_surface_version() { return 6; }

int64_t rules_charged_subtotal(int64_t unit_price_piastres, int64_t quantity) {
  return palvo::rules::charged_subtotal(unit_price_piastres, quantity);
}
std::optional<double> rules_margin(int64_t price_piastres, int64_t cost_piastres) {
  return palvo::rules::margin(price_piastres, cost_piastres);
}
int64_t rules_milli(double quantity) { return palvo::rules::milli(quantity); }
double rules_scale_qty(double quantity, double factor) { return palvo::rules::scale_qty(quantity, factor); }
int64_t rules_average_ticket(int64_t total_piastres, int64_t order_count) {
  return palvo::rules::average_ticket(total_piastres, order_count);
}
std::optional<std::string> rules_food_cost_band(int64_t cost_piastres, int64_t price_piastres) {
  return palvo::rules::food_cost_band(cost_piastres, price_piastres);
}
int64_t rules_line_cost(double quantity, double unit_cost) { return palvo::rules::line_cost(quantity, unit_cost); }
RecipeCost rules_recipe_cost(std::vector<CostLine> lines) {
  std::vector<palvo::rules::CostLine> in;
  in.reserve(lines.size());
  for (const auto& l : lines) in.push_back({l.quantity, l.unit_cost});
  auto cost = palvo::rules::recipe_cost(in);
  return RecipeCost{cost.total, !cost.complete};
}
int64_t rules_extras_per_unit(std::vector<LineAddon> addons, std::vector<int64_t> extras) {
  std::vector<palvo::rules::LineAddon> in;
  in.reserve(addons.size());
  for (const auto& a : addons) in.push_back({a.price_piastres, a.quantity});
  return palvo::rules::extras_per_unit(in, extras);
}

std::optional<std::string> rules_business_date(std::string zone, int64_t at_ms) {
  return palvo::rules::business_date(zone, at_ms);
}
std::optional<DayBounds> rules_day_bounds(std::string zone, std::string date) {
  auto b = palvo::rules::day_bounds(zone, date);
  if (!b) return std::nullopt;
  return DayBounds{b->start, b->end};
}
std::optional<int64_t> rules_local_instant(std::string zone, std::string date, uint32_t hour, uint32_t minute) {
  return palvo::rules::local_instant(zone, date, hour, minute);
}
std::optional<LocalParts> rules_local_parts(std::string zone, int64_t at_ms) {
  auto p = palvo::rules::local_parts(zone, at_ms);
  if (!p) return std::nullopt;
  return LocalParts{p->date, p->hour, p->minute};
}
std::optional<std::string> rules_week_start(std::string date) { return palvo::rules::week_start(date); }

std::string rules_combo_quote(std::string combo_json, std::string picks_json, int64_t quantity) {
  return palvo::rules::combo_quote(combo_json, picks_json, quantity);
}
std::vector<std::string> rules_combo_slots_for(std::string combo_json, std::string item_id,
                                               std::optional<std::string> size) {
  return palvo::rules::combo_slots_for(combo_json, item_id, size);
}
std::string rules_price_options(std::string catalog_json, std::string selection_json) {
  return palvo::rules::price_options(catalog_json, selection_json);
}
std::optional<int64_t> rules_unit_price(std::string item_json, std::optional<std::string> size) {
  return palvo::rules::unit_price(item_json, size);
}

std::optional<int64_t> rules_absence_deduction_piastres(int64_t base, double working_days, double days,
                                                        double multiplier) {
  return palvo::rules::absence_deduction_piastres(base, working_days, days, multiplier);
}
ReceiveCheck rules_check_receive_line(double dispatched, double received, std::optional<std::string> note) {
  std::optional<std::string_view> n;
  if (note) n = *note;
  auto c = palvo::rules::check_receive_line(dispatched, received, n);
  return ReceiveCheck{c.status, c.difference, c.error};
}
std::optional<int64_t> rules_delivery_cost(double received, std::optional<int64_t> total,
                                           std::optional<int64_t> unit_cost, int64_t line_cost, double ordered) {
  return palvo::rules::delivery_cost(received, total, unit_cost, line_cost, ordered);
}
std::optional<int64_t> rules_estimate_line_total(std::optional<double> unit_cost, double quantity,
                                                 std::string line_unit, std::string cost_unit) {
  return palvo::rules::estimate_line_total(unit_cost, quantity, line_unit, cost_unit);
}
std::optional<FirstPay> rules_first_pay(int64_t base, std::string hire_date, int64_t period_start_day) {
  auto f = palvo::rules::first_pay(base, hire_date, period_start_day);
  if (!f) return std::nullopt;
  return FirstPay{f->start, f->end, f->days_worked, f->days_in_period, f->prorated};
}
bool rules_is_variance_flagged(double expected, double counted, double threshold_percent) {
  return palvo::rules::is_variance_flagged(expected, counted, threshold_percent);
}
std::optional<int64_t> rules_late_deduction_piastres(std::string kind, double value, int64_t base,
                                                     double working_days, int64_t shift_minutes) {
  return palvo::rules::late_deduction_piastres(kind, value, base, working_days, shift_minutes);
}
LineCosts rules_line_costs(double quantity, std::optional<int64_t> line_total, std::optional<int64_t> unit_cost) {
  auto c = palvo::rules::line_costs(quantity, line_total, unit_cost);
  return LineCosts{c.line_cost, c.unit_cost, c.unit_cost_exact, c.error};
}
LoyaltyCard rules_loyalty_card(uint32_t points, uint32_t reward_cost) {
  auto c = palvo::rules::loyalty_card(points, reward_cost);
  return LoyaltyCard{c.rewards_ready, c.progress_to_next, c.points_to_next_reward, c.can_redeem};
}
std::optional<PayPeriod> rules_pay_period(std::string date, int64_t start_day) {
  auto p = palvo::rules::pay_period(date, start_day);
  if (!p) return std::nullopt;
  return PayPeriod{p->start, p->end};
}
std::optional<int64_t> rules_percent_of_salary(int64_t base, double percent) {
  return palvo::rules::percent_of_salary(base, percent);
}
std::optional<std::string> rules_phone_canonical(std::string phone) { return palvo::rules::phone_canonical(phone); }
std::optional<int64_t> rules_prorated_base(std::vector<SalaryFrom> history, int64_t base, std::string a,
                                           std::string b, std::string c, std::string d) {
  std::vector<palvo::rules::SalaryFrom> in;
  in.reserve(history.size());
  for (const auto& h : history) in.push_back({h.date, h.base_piastres});
  return palvo::rules::prorated_base(in, base, a, b, c, d);
}
int64_t rules_quantity_milli(double quantity) { return palvo::rules::quantity_milli(quantity); }
std::optional<double> rules_recipe_base_qty(double quantity, std::string line_unit, std::string ingredient_unit,
                                            std::optional<double> density, std::optional<double> yield_percent) {
  return palvo::rules::recipe_base_qty(quantity, line_unit, ingredient_unit, density, yield_percent);
}
std::optional<ReconcileRefusal> rules_reconcile_refusal(std::vector<ReconcileTotal> totals, uint32_t count_a,
                                                        uint32_t count_b, std::optional<std::string> note,
                                                        std::vector<ReconcileInput> inputs) {
  std::vector<palvo::rules::ReconcileTotal> t;
  t.reserve(totals.size());
  for (const auto& x : totals) t.push_back({x.method, x.label, x.is_cash, x.expected_piastres, x.counted_piastres});
  std::vector<palvo::rules::ReconcileInput> in;
  in.reserve(inputs.size());
  for (const auto& x : inputs) in.push_back({x.method, x.status, x.declared, x.note});
  auto r = palvo::rules::reconcile_refusal(t, count_a, count_b, note, in);
  if (!r) return std::nullopt;
  // The refusal names the line's payment method.
  return ReconcileRefusal{r->code, r->method};
}
Replenish rules_replenish_suggest(double on_hand, double par_min, std::optional<double> par_max, double open_inbound,
                                  double in_transit, double source_on_hand, double source_reserve) {
  auto r = palvo::rules::replenish_suggest(on_hand, par_min, par_max, open_inbound, in_transit, source_on_hand,
                                           source_reserve);
  return Replenish{r.need, r.available, r.suggested};
}
std::optional<SalaryRates> rules_salary_rates(std::string basis, int64_t amount, double working_days,
                                              int64_t shift_minutes) {
  auto r = palvo::rules::salary_rates(basis, amount, working_days, shift_minutes);
  if (!r) return std::nullopt;
  return SalaryRates{r->monthly, r->daily, r->hourly};
}
std::optional<uint32_t> rules_select_late_tier(std::vector<LadderRung> rungs, int64_t minutes_late) {
  std::vector<palvo::rules::LadderRung> in;
  in.reserve(rungs.size());
  for (const auto& r : rungs) in.push_back({r.start_minutes, r.end_minutes});
  return palvo::rules::select_late_tier(in, minutes_late);
}
std::optional<TransferStep> rules_transfer_step(std::string status, std::string action) {
  auto t = palvo::rules::transfer_step(status, action);
  if (!t) return std::nullopt;
  return TransferStep{t->side, t->capability, t->next_status};
}
std::optional<double> rules_unit_convert(double quantity, std::string from_unit, std::string to_unit) {
  return palvo::rules::unit_convert(quantity, from_unit, to_unit);
}
std::optional<double> rules_unit_cost_from_total(int64_t total, double quantity) {
  return palvo::rules::unit_cost_from_total(total, quantity);
}
std::optional<UnitSpec> rules_unit_spec(std::string unit) {
  auto u = palvo::rules::unit_spec(unit);
  if (!u) return std::nullopt;
  return UnitSpec{u->dimension, u->factor};
}
std::vector<std::string> rules_units_of(std::string unit) { return palvo::rules::units_of(unit); }
double rules_usable_qty(double quantity, std::optional<double> yield_percent) {
  return palvo::rules::usable_qty(quantity, yield_percent);
}

palvo::Result<std::string> xlsx_read(std::vector<uint8_t> workbook) { return palvo::workbook::xlsx_read(workbook); }
palvo::Result<std::vector<uint8_t>> xlsx_write(std::string spec_json, std::optional<std::vector<uint8_t>> logo) {
  return palvo::workbook::xlsx_write(spec_json, logo);
}

}  // namespace palvo::bridge::ops
