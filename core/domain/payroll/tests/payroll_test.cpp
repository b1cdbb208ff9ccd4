/*
 * Drives the pay calculations through tables of cases, checking rates, periods, prorating,
 * percentages, lateness, absence and the text form of a time anchor. Two kinds of bad input are
 * kept apart: an unknown word, an unreadable date or a non-finite number gives no value, while
 * negative amounts and zero working days mostly give the figure 0. Results are whole piastres,
 * rounded at the end of a calculation. The tests share only the NaN constant, so they can run in
 * any order.
 */
#include "palvo/domain/payroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::rules {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The wanted triple is monthly, daily, hourly. For 600000 a month over 26 days of 480 minutes, a
// day is 23076.9, so 23077, and an hour is 2884.6, so 2885. The basis is matched with its case,
// which is why "Monthly" gives nothing. The given figure is kept even when the others cannot be
// worked out, as with 0 days.
TEST(PayrollTest, SalaryRates) {
  struct Case {
    const char* basis;
    int64_t amount;
    double days;
    int64_t shift;
    std::optional<std::array<int64_t, 3>> want;
  } cases[] = {
      {"monthly", 600000, 26, 480, std::array<int64_t, 3>{600000, 23077, 2885}},
      {"daily", 25000, 26, 480, std::array<int64_t, 3>{650000, 25000, 3125}},
      {"hourly", 3000, 26, 480, std::array<int64_t, 3>{624000, 24000, 3000}},
      {"Monthly", 600000, 26, 480, std::nullopt},
      {"monthly", -5, 26, 480, std::array<int64_t, 3>{0, 0, 0}},
      {"monthly", 600000, 0, 480, std::array<int64_t, 3>{600000, 0, 0}},
      {"daily", 25000, 26, 0, std::array<int64_t, 3>{650000, 25000, 0}},
      // Hourly has no guard: a negative shift gives 0 through the rounding.
      {"hourly", 3000, 26, -480, std::array<int64_t, 3>{0, 0, 3000}},
      {"monthly", 600000, kNaN, 480, std::nullopt},
      // A figure beyond int64 rounds to 0 rather than wrapping.
      {"daily", INT64_MAX, 26, 480, std::array<int64_t, 3>{0, INT64_MAX, 1152921504606846976}},
  };
  for (const auto& c : cases) {
    const auto r = salary_rates(c.basis, c.amount, c.days, c.shift);
    // Stops the test on a mismatch, so the dereference of c.want below is reached only when both
    // sides hold a value.
    ASSERT_EQ(r.has_value(), c.want.has_value()) << c.basis << " " << c.amount;
    if (r) {
      EXPECT_EQ((std::array<int64_t, 3>{r->monthly, r->daily, r->hourly}), *c.want) << c.basis << " " << c.amount;
    }
  }
}

// Both ends of a period are inclusive, and the end is the day before the next period starts. A
// start day above 28 is taken as 28 and one below 1 as 1, so 31 gives 2024-02-28 to 2024-03-27. A
// date before the start day belongs to the period opened in the previous month, even across a
// year: 2024-01-05 with day 10 starts on 2023-12-10.
TEST(PayrollTest, PayPeriod) {
  struct Case {
    const char* date;
    int64_t start_day;
    const char* start;
    const char* end;
  } cases[] = {
      {"2024-03-10", 25, "2024-02-25", "2024-03-24"}, {"2024-03-25", 25, "2024-03-25", "2024-04-24"},
      {"2024-02-29", 31, "2024-02-28", "2024-03-27"}, {"2024-02-10", 0, "2024-02-01", "2024-02-29"},
      {"2024-01-05", -7, "2024-01-01", "2024-01-31"}, {"2024-01-05", 10, "2023-12-10", "2024-01-09"},
      {"2024-13-05", 10, "none", "none"},
  };
  for (const auto& c : cases) {
    const auto p = pay_period(c.date, c.start_day);
    // The word "none" stands for an empty result, so the invalid month 13 can sit in the same
    // table as the valid dates.
    EXPECT_EQ(p ? p->start : "none", c.start) << c.date;
    EXPECT_EQ(p ? p->end : "none", c.end) << c.date;
  }
}

TEST(PayrollTest, FirstPayAndProratedBase) {
  // The period around 2024-03-10 runs from 2024-02-25 to 2024-03-24: 5 days of leap-year February
  // and 24 of March make 29. Counting both the 10th and the 24th leaves 15 days worked.
  const auto f = first_pay(600000, "2024-03-10", 25);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->start, "2024-03-10");
  EXPECT_EQ(f->end, "2024-03-24");
  EXPECT_EQ(f->days_worked, 15);
  EXPECT_EQ(f->days_in_period, 29);
  EXPECT_EQ(f->prorated, 310345);  // 600000 × 15 ÷ 29 = 310344.8
  EXPECT_FALSE(first_pay(600000, "2024-03-xx", 25).has_value());

  // Here a and b bound the pay period, while c and d bound the range being paid within it. A
  // reversed pair of either kind gives 0, not an empty result; only an unreadable date in the
  // history gives that.
  struct Case {
    std::vector<SalaryFrom> history;
    int64_t base;
    const char *a, *b, *c, *d;
    std::optional<int64_t> want;
  } cases[] = {
      // 14 days at 600000 and 17 at 620000 = 18,940,000 over 31 days.
      {{{"2024-03-15", 620000}}, 600000, "2024-03-01", "2024-03-31", "2024-03-01", "2024-03-31", 610968},
      {{}, 600000, "2024-03-01", "2024-03-31", "2024-03-20", "2024-03-10", 0},
      {{}, 600000, "2024-03-31", "2024-03-01", "2024-03-01", "2024-03-31", 0},
      {{{"2024-3-x", 1}}, 600000, "2024-03-01", "2024-03-31", "2024-03-01", "2024-03-31", std::nullopt},
      // A range outside the period adds nothing.
      {{}, 600000, "2024-03-01", "2024-03-31", "2024-04-01", "2024-04-30", 0},
      // Same date twice: the later entry wins; an earlier-dated entry applies before it.
      {{{"2024-03-01", 100}, {"2024-02-01", 310}, {"2024-03-01", 310}}, 0, "2024-03-01", "2024-03-31", "2024-03-01",
       "2024-03-31", 310},
      // A negative salary is used as it is and the figure rounds to 0.
      {{{"2024-01-01", -5000}}, 600000, "2024-03-01", "2024-03-31", "2024-03-01", "2024-03-31", 0},
      // Decades of days are summed by segments, not day by day.
      {{{"2000-01-01", 1000}}, 0, "1900-01-01", "2099-12-31", "1900-01-01", "2099-12-31", 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prorated_base(c.history, c.base, c.a, c.b, c.c, c.d), c.want) << c.c << ".." << c.d;
  }
}

// Half a piastre rounds up: 50 % of 1 is 0.5 and gives 1. A negative percentage or a negative base
// ends at 0, but NaN and infinity give no value.
TEST(PayrollTest, PercentOfSalary) {
  struct Case {
    int64_t base;
    double percent;
    std::optional<int64_t> want;
  } cases[] = {
      {600000, 12.5, 75000}, {1, 50, 1}, {600000, -5, 0}, {-600000, 10, 0}, {600000, kNaN, std::nullopt},
      {600000, std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_of_salary(c.base, c.percent), c.want) << c.percent;
}

TEST(PayrollTest, LatenessLadder) {
  // Both bounds of a rung are inclusive and the last has no upper bound, so 15 minutes selects
  // index 0, 20 index 1 and 45 index 2. Zero minutes selects nothing even though the first rung
  // starts at 0.
  const std::vector<LadderRung> rungs{{0, 15}, {16, 30}, {31, std::nullopt}};
  struct Case {
    int64_t minutes;
    std::optional<uint32_t> want;
  } cases[] = {{0, std::nullopt}, {-3, std::nullopt}, {15, 0}, {20, 1}, {45, 2}};
  for (const auto& c : cases) EXPECT_EQ(select_late_tier(rungs, c.minutes), c.want) << c.minutes;
  // A start of 2^31 or more reads as negative, so it counts from 0.
  const std::vector<LadderRung> wrapped{{0x80000000u, 5}};
  EXPECT_EQ(select_late_tier(wrapped, 3), 0u);
  EXPECT_EQ(select_late_tier({}, 3), std::nullopt);

  // The day rate must stay unrounded until the end: half of 23076.92 is 11538.46, giving 11538,
  // whereas half of the rounded 23077 would give 11539.
  struct Deduction {
    const char* kind;
    double value;
    std::optional<int64_t> want;
  } deductions[] = {
      {"minutes", 15, 721}, {"day_fraction", 0.5, 11538}, {"piastres", 2500, 2500}, {"piastres", 2500.5, 2501},
      {"Minutes", 15, std::nullopt}, {"hours", 1, std::nullopt}, {"minutes", kNaN, std::nullopt},
  };
  for (const auto& c : deductions) {
    EXPECT_EQ(late_deduction_piastres(c.kind, c.value, 600000, 26, 480), c.want) << c.kind << " " << c.value;
  }
  // Zero working days leaves no day rate to divide out, and the deduction is 0 rather than an
  // empty result.
  EXPECT_EQ(late_deduction_piastres("minutes", 15, 600000, 0, 480), 0);
  EXPECT_EQ(late_deduction_piastres("day_fraction", 0.5, 600000, 0, 480), 0);
}

// One day at 1.5 times is 600000 ÷ 26 × 1.5 = 34615.38, so 34615; starting from the rounded day
// rate 23077 would give 34616.
TEST(PayrollTest, AbsenceDeduction) {
  struct Case {
    double working_days, days, multiplier;
    std::optional<int64_t> want;
  } cases[] = {
      {26, 1, 1.5, 34615}, {0, 1, 1.5, 0}, {26, 1, kNaN, std::nullopt}, {26, -2, 1.5, 0}, {26, 1, -1, 0},
      {1e-28, 1e28, 1e28, std::nullopt},  // leaves the decimal range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(absence_deduction_piastres(600000, c.working_days, c.days, c.multiplier), c.want)
        << c.working_days << " " << c.days << " " << c.multiplier;
  }
}

// The accepted form is "v1", a signed decimal int64 and exactly 64 hex digits of either case,
// joined by dots, with outer spaces ignored. A sign without digits or a number one past INT64_MAX
// is refused.
TEST(PayrollTest, TimeAnchorText) {
  const std::string hex(64, 'a');
  struct Case {
    std::string text;
    std::optional<int64_t> ms;
  } cases[] = {
      {"  v1.1700000000000." + hex + " ", 1700000000000},
      {"v1.-5." + std::string(64, 'F'), -5},
      {"v1.+7." + hex, 7},
      {"v1.-9223372036854775808." + hex, INT64_MIN},
      {"v1.9223372036854775808." + hex, std::nullopt},
      {"v2.1700000000000." + hex, std::nullopt},
      {"v1.+." + hex, std::nullopt},
      {"v1.17a0." + hex, std::nullopt},
      {"v1.1." + hex.substr(1), std::nullopt},
      {"v1.1." + hex + "0", std::nullopt},
      {"v1.1." + hex.substr(1) + ".", std::nullopt},
      {"v1.1." + hex.substr(1) + "g", std::nullopt},
      {"v1.1", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto a = payroll::stamp::parse_anchor(c.text);
    ASSERT_EQ(a.has_value(), c.ms.has_value()) << c.text;
    if (a) {
      EXPECT_EQ(a->server_ms, *c.ms);
    }
  }
  // The hex is decoded two digits to a byte from the left, so "00ff" must give 0x00 and then 0xff.
  const auto a = payroll::stamp::parse_anchor("v1.1.00ff" + std::string(60, '0'));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->anchor_bytes[0], 0x00);
  EXPECT_EQ(a->anchor_bytes[1], 0xff);
}

}  // namespace
}  // namespace palvo::rules
