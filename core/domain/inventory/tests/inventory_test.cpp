/*
 * Exercises the palvo::rules functions, and through them the inventory calculations and the
 * argument reordering of the wrappers. Most tests walk a local table of inputs and literal
 * expected results, printing inputs on a mismatch. The rows favour edges: ties in rounding,
 * quantities that round to 0, NaN and infinity, values beyond int64, and refusals, which appear as
 * an empty optional or an error text.
 */
#include "palvo/domain/inventory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <tuple>

namespace palvo::rules {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 95 of 100 is off by exactly 5 %, which already flags, while 96 does not. Negative stock is
// measured against its absolute value, so −94 for −100 is 6 % off. 0.0004 rounds to 0, and NaN and
// 1e300 both read as an expected 0, which matches the counted 0.
TEST(InventoryTest, VarianceFlag) {
  struct Case {
    double expected, counted, threshold;
    bool want;
  } cases[] = {
      {100, 95, 5, true}, {100, 96, 5, false}, {0, 0.001, 5, true}, {0, 0, 5, false}, {100, 100, 0, true},
      {100, 100, -1, true}, {-100, -94, 5, true}, {0, 0.0004, 5, false}, {kNaN, 0, 5, false}, {1e300, 0, 5, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_variance_flagged(c.expected, c.counted, c.threshold), c.want)
        << c.expected << " " << c.counted << " " << c.threshold;
  }
}

TEST(InventoryTest, TwoMilliForms) {
  EXPECT_EQ(quantity_milli(0.5005), 501);
  // Received 500 minus dispatched 1000 gives −500 milli-units, so −0.5; the decimal form would
  // give −0.499.
  EXPECT_EQ(check_receive_line(1, 0.5005, std::nullopt).difference, -0.5);  // float milli: 500
  EXPECT_EQ(quantity_milli(kNaN), 0);
  EXPECT_EQ(quantity_milli(kInf), 0);
  EXPECT_EQ(quantity_milli(1e20), 0);  // × 1000 does not fit int64
  EXPECT_EQ(quantity_milli(-2.0004), -2000);
}

// The first rows derive the unit cost from the line: 1000 ÷ 3 is kept as 333.33333333 and also
// rounded to 333. The third goes the other way, 1999 × 2.5 = 4997.5, so 4998. NaN is a zero
// quantity: refused with a line cost, 0 in total with a unit cost.
TEST(InventoryTest, LineCosts) {
  struct Case {
    double quantity;
    std::optional<int64_t> line, unit;
    int64_t want_line, want_unit;
    double want_exact;
    const char* error;
  } cases[] = {
      {3, 1000, std::nullopt, 1000, 333, 333.33333333, nullptr},
      {4.096, 1, std::nullopt, 1, 0, 0.24414062, nullptr},
      {2.5, std::nullopt, 1999, 4998, 1999, 1999, nullptr},
      {3, 1000, 7, 1000, 333, 333.33333333, nullptr},  // a given unit cost is ignored
      {0.0004, 100, std::nullopt, 0, 0, 0, "quantity_ordered must be greater than 0"},
      {3, std::nullopt, std::nullopt, 0, 0, 0, "each line needs its cost: line_cost (the invoice total for the line)"},
      {3, -1, std::nullopt, 0, 0, 0, "line_cost cannot be negative"},
      {3, std::nullopt, -1, 0, 0, 0, "unit_cost cannot be negative"},
      {kNaN, 100, std::nullopt, 0, 0, 0, "quantity_ordered must be greater than 0"},
      {kNaN, std::nullopt, 100, 0, 100, 100, nullptr},
  };
  for (const auto& c : cases) {
    const auto r = line_costs(c.quantity, c.line, c.unit);
    EXPECT_EQ(r.line_cost, c.want_line) << c.quantity;
    EXPECT_EQ(r.unit_cost, c.want_unit) << c.quantity;
    EXPECT_DOUBLE_EQ(r.unit_cost_exact, c.want_exact) << c.quantity;
    // An empty error text and no error look the same in this comparison, so the loop below tests
    // for the presence of the error instead.
    EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.quantity;
  }
  // A cost that does not fit in whole piastres is an error (its text empty), never a line of 0.
  for (const auto& [quantity, line, unit] : {std::tuple{9.3e6, std::optional<int64_t>(), std::optional<int64_t>(1'000'000'000'000)},
                                             std::tuple{1e-3, std::optional<int64_t>(INT64_MAX), std::optional<int64_t>()}}) {
    // Each input overflows on a different side: 9.3e6 × 10^12 = 9.3e18 is above the int64 limit of
    // about 9.22e18 as a line cost, and INT64_MAX ÷ 0.001 is above it as a unit cost.
    const auto r = line_costs(quantity, line, unit);
    ASSERT_TRUE(r.error.has_value()) << quantity << " gave " << r.line_cost;
    EXPECT_EQ(*r.error, "");
  }
  // The counterpart that still fits: 9.2e18 lies just under the limit and must come back exactly.
  EXPECT_EQ(line_costs(9.2e6, std::nullopt, 1'000'000'000'000).line_cost, 9'200'000'000'000'000'000);
  EXPECT_EQ(unit_cost_from_total(1000, 3), 333.33333333);
  EXPECT_EQ(unit_cost_from_total(-1, 3), std::nullopt);
  // 0.0004 rounds to a quantity of 0, so there is nothing to divide by.
  EXPECT_EQ(unit_cost_from_total(1000, 0.0004), std::nullopt);
}

// Without a total or unit cost the line is shared out: 1000 × 2 ÷ 3 = 666.67, so 667, and −667 for
// a negative line because halves and above round away from zero. A given total stays 500 even for
// 99 received and 0 ordered.
TEST(InventoryTest, DeliveryCost) {
  struct Case {
    double received;
    std::optional<int64_t> total, unit;
    int64_t line;
    double ordered;
    std::optional<int64_t> want;
  } cases[] = {
      {2, std::nullopt, std::nullopt, 1000, 3, 667},
      {2, std::nullopt, std::nullopt, 1000, 0, 0},
      {2, 500, std::nullopt, 1000, 3, 500},
      {99, 500, 7, 1, 0, 500},
      {2.5, std::nullopt, 300, 1000, 3, 750},
      {2, -1, std::nullopt, 1000, 3, std::nullopt},
      {2, std::nullopt, -1, 1000, 3, std::nullopt},
      {2, std::nullopt, std::nullopt, -1000, 3, -667},  // the line cost is not checked for sign
      {kNaN, std::nullopt, std::nullopt, 1000, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(delivery_cost(c.received, c.total, c.unit, c.line, c.ordered), c.want) << c.received << " " << c.ordered;
  }
}

// 12.5 per litre for 500 ml is 6.25, so 6. "box" is refused even against itself because it has no
// unit spec, and 1e28 × 1e10 leaves the decimal range.
TEST(InventoryTest, EstimateLineTotal) {
  struct Case {
    std::optional<double> unit_cost;
    double quantity;
    const char* line_unit;
    const char* cost_unit;
    std::optional<int64_t> want;
  } cases[] = {
      {12500, 500, "g", "kg", 6250},  {12.5, 500, "ml", "l", 6},        {12.5, 500, "g", "ml", std::nullopt},
      {12.5, 0, "g", "g", std::nullopt}, {std::nullopt, 5, "g", "g", std::nullopt}, {3, kInf, "g", "g", std::nullopt},
      {3, 2, "box", "box", std::nullopt}, {1e28, 1e10, "kg", "g", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(estimate_line_total(c.unit_cost, c.quantity, c.line_unit, c.cost_unit), c.want) << c.quantity;
  }
}

// 10.0004 is 10000 milli-units after rounding, so it counts as exact and needs no note.
TEST(InventoryTest, ReceiveCheck) {
  struct Case {
    double dispatched, received;
    std::optional<std::string_view> note;
    const char* status;
    double difference;
    const char* error;
  } cases[] = {
      {10, 9.5, std::nullopt, "short", -0.5, nullptr},
      {10, 10.5, "  ", nullptr, 0, "over_needs_note"},
      {10, 10.5, std::nullopt, nullptr, 0, "over_needs_note"},
      {10, 10.5, "spill", "over", 0.5, nullptr},
      {10, -1, "x", nullptr, 0, "negative"},
      {10, 10.0004, std::nullopt, "exact", 0, nullptr},
      {-5, 0, "late", "over", 5, nullptr},  // the dispatched quantity is not checked for sign
  };
  for (const auto& c : cases) {
    const auto r = check_receive_line(c.dispatched, c.received, c.note);
    EXPECT_EQ(r.status.value_or(""), c.status ? c.status : "") << c.received;
    EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.received;
    // With an error the difference is a fixed 0, so it is compared for accepted lines only.
    if (!r.error) {
      EXPECT_DOUBLE_EQ(r.difference, c.difference);
    }
  }
}

// Stock of 6 is above the minimum of 5, so nothing is needed although the maximum is 10. Without a
// maximum the minimum is the target: 5 − 2 − 1 − 0.5 = 1.5. A reserve above the source's stock
// leaves 0 available. The last row saturates at INT64_MAX milli-units.
TEST(InventoryTest, Replenish) {
  struct Case {
    double on_hand, par_min;
    std::optional<double> par_max;
    double in_transit, requested, source, reserve;
    double need, available, suggested;
  } cases[] = {
      {2, 5, 10, 1, 0.5, 20, 3, 6.5, 17, 6.5},
      {6, 5, 10, 1, 0.5, 20, 3, 0, 17, 0},
      {2, 5, std::nullopt, 1, 0.5, 20, 3, 1.5, 17, 1.5},
      {2, 0, 10, 1, 0.5, 20, 3, 0, 17, 0},
      {2, 5, 10, 1, 0.5, 3, 20, 6.5, 0, 0},
      {-1e300, 5, 1e300, 0, 0, 1e300, -1e300, 9223372036854775.807, 9223372036854775.807, 9223372036854775.807},
  };
  for (const auto& c : cases) {
    const auto r = replenish_suggest(c.on_hand, c.par_min, c.par_max, c.in_transit, c.requested, c.source, c.reserve);
    EXPECT_DOUBLE_EQ(r.need, c.need) << c.on_hand;
    EXPECT_DOUBLE_EQ(r.available, c.available) << c.on_hand;
    EXPECT_DOUBLE_EQ(r.suggested, c.suggested) << c.on_hand;
  }
}

// The rows without a side cover a final status, wrong case, a trailing space and an action that
// its status does not offer.
TEST(InventoryTest, TransferStep) {
  struct Case {
    const char* status;
    const char* action;
    const char* side;  // nullptr: no step
    const char* cap;
    const char* next;
  } cases[] = {
      {"dispatched", "receive", "destination", "inventory.transfers.edit", "received"},
      {"dispatched", "cancel", "source", "inventory.transfers.delete", "cancelled"},
      {"requested", "accept", "source", "inventory.transfers.create", "draft"},
      {"requested", "edit", "destination", "inventory.transfers.create", "requested"},
      {"received", "cancel", nullptr, nullptr, nullptr},
      {"Draft", "edit", nullptr, nullptr, nullptr},
      {"draft", "accept", nullptr, nullptr, nullptr},
      {"draft ", "edit", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto s = transfer_step(c.status, c.action);
    // ASSERT ends the test on a mismatch, so the fields below are not compared with null pointers
    // when a step appears where none is expected.
    ASSERT_EQ(s.has_value(), c.side != nullptr) << c.status << " " << c.action;
    if (s) {
      EXPECT_EQ(s->side, c.side);
      EXPECT_EQ(s->capability, c.cap);
      EXPECT_EQ(s->next_status, c.next);
    }
  }
}

}  // namespace
}  // namespace palvo::rules
