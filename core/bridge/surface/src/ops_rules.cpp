// Ids 33 to 79: the business rules, the two version queries and the workbook
// jobs. Most hand their arguments unchanged to the rule libraries; a rule
// whose library is not part of the build yet answers a panic naming it
// (action 3), never an invented value.

#include <cmath>
#include <limits>

#include "palvo/bridge/generated_ops.h"
#include "palvo/domain/catalogue/rules.h"
#include "palvo/domain/money.h"
#include "palvo/domain/business_time.h"

namespace palvo::bridge::ops {

namespace {

[[noreturn]] void missing(const char* rule) {
  throw BridgePanic(std::string("the rule `") + rule + "` is not part of this build");
}

// Round half away from zero, then convert with saturation (NaN gives 0).
int64_t saturating_round(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

}  // namespace

std::string core_version() { return "0.1.0"; }
uint32_t ffi_surface_version() { return 6; }

int64_t rules_charged_subtotal(int64_t unit_price_piastres, int64_t quantity) {
  return palvo::rules::charged_subtotal(unit_price_piastres, quantity);
}
std::optional<double> rules_margin(int64_t price_piastres, int64_t cost_piastres) {
  return palvo::rules::margin(price_piastres, cost_piastres);
}
int64_t rules_milli(double quantity) { return saturating_round(quantity * 1000.0); }
double rules_scale_qty(double quantity, double factor) {
  double scaled = std::round(quantity * factor * 1000.0);
  return scaled / 1000.0;
}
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

// Rules whose libraries have not landed yet.
std::optional<int64_t> rules_absence_deduction_piastres(int64_t, double, double, double) {
  missing("absence_deduction_piastres");
}
ReceiveCheck rules_check_receive_line(double, double, std::optional<std::string>) { missing("check_receive_line"); }
std::optional<int64_t> rules_delivery_cost(double, std::optional<int64_t>, std::optional<int64_t>, int64_t, double) {
  missing("delivery_cost");
}
std::optional<int64_t> rules_estimate_line_total(std::optional<double>, double, std::string, std::string) {
  missing("estimate_line_total");
}
std::optional<FirstPay> rules_first_pay(int64_t, std::string, int64_t) { missing("first_pay"); }
bool rules_is_variance_flagged(double, double, double) { missing("is_variance_flagged"); }
std::optional<int64_t> rules_late_deduction_piastres(std::string, double, int64_t, double, int64_t) {
  missing("late_deduction_piastres");
}
LineCosts rules_line_costs(double, std::optional<int64_t>, std::optional<int64_t>) { missing("line_costs"); }
LoyaltyCard rules_loyalty_card(uint32_t, uint32_t) { missing("loyalty_card"); }
std::optional<PayPeriod> rules_pay_period(std::string, int64_t) { missing("pay_period"); }
std::optional<int64_t> rules_percent_of_salary(int64_t, double) { missing("percent_of_salary"); }
std::optional<std::string> rules_phone_canonical(std::string) { missing("phone_canonical"); }
std::optional<int64_t> rules_prorated_base(std::vector<SalaryFrom>, int64_t, std::string, std::string, std::string,
                                           std::string) {
  missing("prorated_base");
}
int64_t rules_quantity_milli(double) { missing("quantity_milli"); }
std::optional<double> rules_recipe_base_qty(double, std::string, std::string, std::optional<double>,
                                            std::optional<double>) {
  missing("recipe_base_qty");
}
std::optional<ReconcileRefusal> rules_reconcile_refusal(std::vector<ReconcileTotal>, uint32_t, uint32_t,
                                                        std::optional<std::string>, std::vector<ReconcileInput>) {
  missing("reconcile_refusal");
}
Replenish rules_replenish_suggest(double, double, std::optional<double>, double, double, double, double) {
  missing("replenish_suggest");
}
std::optional<SalaryRates> rules_salary_rates(std::string, int64_t, double, int64_t) { missing("salary_rates"); }
std::optional<uint32_t> rules_select_late_tier(std::vector<LadderRung>, int64_t) { missing("select_late_tier"); }
std::optional<TransferStep> rules_transfer_step(std::string, std::string) { missing("transfer_step"); }
std::optional<double> rules_unit_convert(double, std::string, std::string) { missing("unit_convert"); }
std::optional<double> rules_unit_cost_from_total(int64_t, double) { missing("unit_cost_from_total"); }
std::optional<UnitSpec> rules_unit_spec(std::string) { missing("unit_spec"); }
std::vector<std::string> rules_units_of(std::string) { missing("units_of"); }
double rules_usable_qty(double, std::optional<double>) { missing("usable_qty"); }

palvo::Result<std::string> xlsx_read(std::vector<uint8_t>) {
  return palvo::CoreError::internal("the workbook reader is not part of this build");
}
palvo::Result<std::vector<uint8_t>> xlsx_write(std::string, std::optional<std::vector<uint8_t>>) {
  return palvo::CoreError::internal("the workbook writer is not part of this build");
}

}  // namespace palvo::bridge::ops
