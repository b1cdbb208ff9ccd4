#pragma once
// Monthly payroll figures from a base salary in piastres: the rates implied by
// a salary on one basis, pay periods, prorated and first pay, percentages of a
// salary, lateness and absence deductions, and the staff time anchor text.
//
// Figures are formed with exact decimals and pass through the payroll
// rounding: half away from zero to whole piastres, and 0 for a negative
// result or one beyond int64, so no payroll figure is negative. A decimal step
// that leaves the decimal range (only absurd inputs reach it) makes the
// figure nullopt. Pure functions, any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <date/date.h>

#include "palvo/domain/decimal.h"

namespace palvo::payroll {

using decimal::Decimal;
using Date = date::year_month_day;

// The payroll rounding of a decimal figure; nullopt in, nullopt out.
std::optional<int64_t> round_pay(const std::optional<Decimal>& x);

struct PayRates {
  Decimal working_days;       // per month
  int64_t base = 0;           // never negative
  int64_t shift_minutes = 0;

  static PayRates from_base(int64_t base, Decimal working_days, int64_t shift_minutes);
  // (base × m) ÷ (days × shift minutes), or 0 unless both are above 0.
  std::optional<Decimal> minutes_piastres(const Decimal& minutes) const;
};

enum class SalaryBasis : uint8_t { Monthly, Daily, Hourly };
std::optional<SalaryBasis> parse_basis(std::string_view text);  // exact match

enum class RungKind : uint8_t { Minutes, Piastres, DayFraction };
std::optional<RungKind> parse_rung_kind(std::string_view text);  // exact match

namespace pay {
struct Period {
  Date start;
  Date end;  // inclusive
};
// The period holding `day` whose start day is `start_day` clamped into 1..28.
std::optional<Period> period_window(Date day, int64_t start_day);
std::optional<int64_t> percent_of_salary(int64_t base, const Decimal& percent);
}  // namespace pay

namespace salary {
struct Rates {
  int64_t monthly = 0;
  int64_t daily = 0;
  int64_t hourly = 0;
};
std::optional<Rates> rates(SalaryBasis basis, int64_t amount, const Decimal& working_days, int64_t shift_minutes);

struct SalaryFrom {
  Date date;  // first day the salary applies
  int64_t base = 0;
};
// Salary over the days of [from, to] inside the period [period_start,
// period_end], averaged over the period's days. 0 when to < from or the
// period is reversed.
std::optional<int64_t> prorated_base(std::span<const SalaryFrom> history, int64_t base, Date period_start,
                                     Date period_end, Date from, Date to);

struct FirstPay {
  Date start;  // the hire date
  Date end;    // last day of the hire date's period
  int64_t days_worked = 0;
  int64_t days_in_period = 0;
  int64_t prorated = 0;
};
std::optional<FirstPay> first_pay(int64_t base, Date hire, int64_t period_start_day);
}  // namespace salary

namespace ladder {
struct LateRung {
  std::optional<int32_t> end;  // inclusive; none: open-ended
  int32_t start = 0;           // inclusive; below 0 counts as 0
  Decimal value;
  RungKind kind = RungKind::Minutes;
};
// Index of the first rung holding `minutes_late`; none for minutes <= 0.
std::optional<size_t> select_late_tier(std::span<const LateRung> rungs, int64_t minutes_late);
std::optional<int64_t> late_deduction_piastres(const LateRung& rung, const PayRates& rates);
std::optional<int64_t> absence_deduction_piastres(const PayRates& rates, const Decimal& days,
                                                  const Decimal& multiplier);
}  // namespace ladder

namespace stamp {
struct AnchorParts {
  int64_t server_ms = 0;
  std::array<uint8_t, 32> anchor_bytes{};
};
// "v1.<signed ms>.<64 hex digits>", white space around it allowed.
std::optional<AnchorParts> parse_anchor(std::string_view text);
}  // namespace stamp

}  // namespace palvo::payroll

namespace palvo::rules {

struct SalaryRates {
  int64_t monthly = 0;
  int64_t daily = 0;
  int64_t hourly = 0;
};

struct PayPeriod {
  std::string start;
  std::string end;
};

struct FirstPay {
  std::string start;
  std::string end;
  int64_t days_worked = 0;
  int64_t days_in_period = 0;
  int64_t prorated = 0;
};

struct SalaryFrom {
  std::string date;
  int64_t base = 0;
};

struct LadderRung {
  uint32_t start = 0;
  std::optional<int32_t> end;
};

std::optional<SalaryRates> salary_rates(std::string_view basis, int64_t amount_piastres, double working_days,
                                        int64_t shift_minutes);
std::optional<PayPeriod> pay_period(std::string_view date, int64_t start_day);
std::optional<FirstPay> first_pay(int64_t base_piastres, std::string_view hire_date, int64_t period_start_day);
std::optional<int64_t> prorated_base(std::span<const SalaryFrom> history, int64_t base_piastres,
                                     std::string_view period_start, std::string_view period_end,
                                     std::string_view from, std::string_view to);
std::optional<int64_t> percent_of_salary(int64_t base_piastres, double percent);
std::optional<uint32_t> select_late_tier(std::span<const LadderRung> rungs, int64_t minutes_late);
std::optional<int64_t> late_deduction_piastres(std::string_view kind, double value, int64_t base_piastres,
                                               double working_days, int64_t shift_minutes);
std::optional<int64_t> absence_deduction_piastres(int64_t base_piastres, double working_days, double days,
                                                  double multiplier);

}  // namespace palvo::rules
