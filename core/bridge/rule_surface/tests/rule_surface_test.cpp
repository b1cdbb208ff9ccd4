// The rules as the bridge calls them: qualified names, arguments in wire
// order, and an answer (never an exception) for unusable input.
#include "palvo/bridge/rule_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace r = palvo::rules;
// Passes out-of-range numbers, unknown names, impossible dates and NaN to the rules and checks the
// value each gives back. The EXPECT checks carry on after a mismatch, so one run reports them all,
// whereas an escaping exception fails the test and ends it there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RuleSurfaceTest, UnusableInputGivesTheAbsentAnswer) {
  EXPECT_EQ(r::absence_deduction_piastres(600000, 26, 1, kNaN), std::nullopt);
  EXPECT_EQ(r::average_ticket(100, 0), 0);
  EXPECT_EQ(r::business_date("Nowhere", 0), std::nullopt);
  // This rule reports through the error text in its record, so the record itself still comes back.
  EXPECT_EQ(r::check_receive_line(1, -1, std::nullopt).error, "negative");
  // Well formed but not a real day: February 2024 ends on the 29th.
  EXPECT_EQ(r::day_bounds("Africa/Cairo", "2024-02-30"), std::nullopt);
  EXPECT_EQ(r::delivery_cost(2, -1, std::nullopt, 0, 3), std::nullopt);
  EXPECT_EQ(r::estimate_line_total(std::nullopt, 1, "g", "g"), std::nullopt);
  EXPECT_EQ(r::first_pay(1, "x", 1), std::nullopt);
  EXPECT_EQ(r::food_cost_band(1, 0), std::nullopt);
  EXPECT_EQ(r::late_deduction_piastres("weeks", 1, 1, 1, 1), std::nullopt);
  // NaN equals nothing, so comparing with 0 also proves that it did not leak into the result.
  EXPECT_EQ(r::line_cost(kNaN, 1), 0);
  EXPECT_EQ(r::line_costs(1, std::nullopt, std::nullopt).line_cost, 0);
  EXPECT_EQ(r::local_instant("Nowhere", "2024-01-01", 0, 0), std::nullopt);
  EXPECT_EQ(r::local_parts("Nowhere", 0), std::nullopt);
  EXPECT_EQ(r::loyalty_card(0, 0).rewards_ready, 0);
  EXPECT_EQ(r::margin(0, 1), std::nullopt);
  EXPECT_EQ(r::milli(kNaN), 0);
  EXPECT_EQ(r::pay_period("", 1), std::nullopt);
  EXPECT_EQ(r::percent_of_salary(1, kNaN), std::nullopt);
  EXPECT_EQ(r::phone_canonical(""), std::nullopt);
  EXPECT_EQ(r::prorated_base({}, 1, "x", "", "", ""), std::nullopt);
  EXPECT_EQ(r::quantity_milli(kNaN), 0);
  EXPECT_EQ(r::recipe_base_qty(1, "g", "ml", std::nullopt, std::nullopt), std::nullopt);
  // With no lines there is nothing whose cost could be missing, so the result counts as complete.
  EXPECT_TRUE(r::recipe_cost({}).complete);
  EXPECT_EQ(r::reconcile_refusal({}, 0, 0, std::nullopt, {}), std::nullopt);
  EXPECT_EQ(r::replenish_suggest(kNaN, kNaN, std::nullopt, kNaN, kNaN, kNaN, kNaN).need, 0);
  EXPECT_EQ(r::salary_rates("weekly", 1, 1, 1), std::nullopt);
  // Here NaN passes through, and isnan is needed because EXPECT_EQ fails even between two NaNs.
  EXPECT_TRUE(std::isnan(r::scale_qty(kNaN, 1)));
  EXPECT_EQ(r::select_late_tier({}, 0), std::nullopt);
  EXPECT_EQ(r::transfer_step("", ""), std::nullopt);
  EXPECT_EQ(r::unit_convert(1, "", ""), std::nullopt);
  EXPECT_EQ(r::unit_cost_from_total(-1, 1), std::nullopt);
  EXPECT_EQ(r::unit_spec(""), std::nullopt);
  EXPECT_EQ(r::units_of(""), std::vector<std::string>{""});
  // An unusable second argument leaves the quantity as it was, 2.
  EXPECT_EQ(r::usable_qty(2, kNaN), 2);
  EXPECT_EQ(r::week_start("2024-02-30"), std::nullopt);
}

}  // namespace
