/*
 * Exercises the money functions with tables of inputs and expected results, mostly through the
 * palvo::rules functions and directly for line_total, split and refund_split. The rows pair
 * ordinary figures with rounding halves, zero or negative inputs and the int64 limits, where
 * saturating, wrapping and falling back to 0 have to be told apart.
 */
#include "palvo/domain/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::rules {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(MoneyTest, Margin) {
  struct Case {
    int64_t price, cost;
    std::optional<double> want;
  } cases[] = {
      {0, 100, std::nullopt}, {-5, 0, std::nullopt}, {1000, 750, 0.25}, {1000, 1250, -0.25},
      // The difference saturates instead of overflowing.
      {1, kMin, static_cast<double>(kMax)},
  };
  // A cost above the price gives a negative margin: (1000 - 1250) / 1000 = -0.25.
  for (const auto& c : cases) EXPECT_EQ(margin(c.price, c.cost), c.want) << c.price << " " << c.cost;
}

TEST(MoneyTest, ChargedSubtotalWraps) {
  EXPECT_EQ(charged_subtotal(250, 3), 750);
  // 2^62 × 4 is 2^64, which wraps to 0.
  EXPECT_EQ(charged_subtotal(int64_t{1} << 62, 4), 0);
  EXPECT_EQ(charged_subtotal(-7, 3), -21);
}

TEST(MoneyTest, FoodCostBand) {
  struct Case {
    int64_t cost, price;
    const char* want;
  } cases[] = {
      {300, 1000, "fair"}, {400, 1000, "fair"}, {299, 1000, "good"}, {401, 1000, "poor"},
      {100, 0, "none"},    {-1, -1, "none"},    {kMax, kMax, "poor"}, {kMin, 1, "good"},
  };
  // The text none stands for an empty result, given when the price is not positive. The kMax row
  // needs the 128-bit comparison, since kMax × 100 does not fit in int64.
  for (const auto& c : cases) EXPECT_EQ(food_cost_band(c.cost, c.price).value_or("none"), c.want) << c.cost;
}

TEST(MoneyTest, AverageTicketRoundsHalvesUp) {
  struct Case {
    int64_t total, count, want;
  } cases[] = {
      {5, 2, 3}, {-5, 2, -2}, {100, 0, 0}, {100, -3, 0}, {10, 3, 3}, {kMax, 1, kMax}, {kMin, 1, kMin},
  };
  // Halves go up, not away from zero, so -2.5 becomes -2; a count below 1 gives 0.
  for (const auto& c : cases) EXPECT_EQ(average_ticket(c.total, c.count), c.want) << c.total << "/" << c.count;
}

TEST(MoneyTest, LineCost) {
  struct Case {
    double q, unit;
    int64_t want;
  } cases[] = {
      {0.1, 0.2, 0}, {1.5, 1, 2}, {2.5, -1, -3}, {std::nan(""), 5, 0}, {3, 12.5, 38}, {1e30, 1e30, 0},
  };
  // Here halves go away from zero: 1.5 becomes 2, -2.5 becomes -3 and 37.5 becomes 38. The NaN and
  // 1e30 rows expect 0.
  for (const auto& c : cases) EXPECT_EQ(line_cost(c.q, c.unit), c.want) << c.q << "*" << c.unit;
}

TEST(MoneyTest, RecipeCost) {
  struct Case {
    std::vector<CostLine> lines;
    int64_t total;
    bool complete;
  } cases[] = {
      {{}, 0, true},
      {{{2, 12.5}, {1, std::nullopt}}, 25, false},
      {{{0.333, 10}, {0.333, 10}, {0.334, 10}}, 10, true},
      // A line whose product fails adds nothing but the recipe stays complete.
      {{{std::nan(""), 5}, {1, 7}}, 7, true},
      // Additions leaving the decimal range give a total of 0.
      {{{7e28, 1}, {7e28, 1}}, 0, true},
  };
  // The three-line row shows that rounding comes last: 3.33 + 3.33 + 3.34 is 10, while rounding
  // line by line would give 9.
  for (const auto& c : cases) {
    const auto r = rules::recipe_cost(c.lines);
    EXPECT_EQ(r.total, c.total);
    EXPECT_EQ(r.complete, c.complete);
  }
}

TEST(MoneyTest, ExtrasAndLineTotal) {
  const std::vector<LineAddon> addons{{500, 2}, {250, 1}};
  const std::vector<int64_t> extras{100, -50};
  // 500 × 2 + 250 + 100 - 50 = 1300, and the line total below is (1300 + 2000) × 3 = 9900.
  EXPECT_EQ(rules::extras_per_unit(addons, extras), 1300);
  EXPECT_EQ(rules::extras_per_unit({}, {}), 0);
  EXPECT_EQ(money::line::line_total({addons, extras, 3, 2000}), 9900);
  // Far beyond any real amount the sums saturate instead of wrapping.
  const std::vector<LineAddon> huge{{kMax, 2}};
  EXPECT_EQ(rules::extras_per_unit(huge, {}), kMax);
  // The unit figure saturates to kMax first and is then multiplied by -1, so the result is -kMax
  // and not kMin.
  EXPECT_EQ(money::line::line_total({huge, {}, -1, 0}), -kMax);
}

TEST(MoneyTest, SplitAddsUpToTheAmount) {
  struct Case {
    int64_t amount;
    std::vector<int64_t> weights, want;
  } cases[] = {
      {100, {1, 1, 1}, {33, 34, 33}},
      {10, {0, 0}, {5, 5}},
      {-5, {1, 2}, {0, 0}},
      {100, {}, {}},
      {1000, {-3, 1, 3}, {0, 250, 750}},
      {7, {1, 1}, {4, 3}},
      {kMax, {kMax, kMax, kMax}, {3074457345618258602, 3074457345618258603, 3074457345618258602}},
  };
  // The kMax row reaches the weight scaling, because three such weights add up to more than 2^64.
  for (const auto& c : cases) EXPECT_EQ(money::alloc::split(c.amount, c.weights), c.want) << c.amount;
}

TEST(MoneyTest, RefundSplitNeverClaimsMoreTaxThanTheOrderHad) {
  struct Case {
    int64_t total, tax, service, before, refund, want_tax, want_service;
  } cases[] = {
      {1000, 140, 0, 0, 500, 70, 0},
      {1000, 140, 0, 500, 500, 70, 0},
      {1000, 140, 0, 1000, 500, 0, 0},
      {1000, 140, 100, 0, 333, 47, 33},
      {0, 140, 0, 0, 500, 0, 0},
      {1000, -140, 50, -10, 1000, 0, 50},
      {kMax, kMax, kMax, 0, kMax, kMax, kMax},
  };
  // The first two rows refund an order in halves and get 70 + 70 = 140, the whole tax; the third
  // finds the order already refunded and gets 0. Negative tax and negative earlier refunds count
  // as 0.
  for (const auto& c : cases) {
    const auto [t, s] = money::tax::refund_split(c.total, c.tax, c.service, c.before, c.refund);
    EXPECT_EQ(t, c.want_tax) << c.total << " " << c.before << " " << c.refund;
    EXPECT_EQ(s, c.want_service);
  }
}

}  // namespace
}  // namespace palvo::rules
