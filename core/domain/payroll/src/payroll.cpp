/*
 * Computes salary rates, pay periods, prorated pay and deductions, and parses the anchor text. The
 * palvo::payroll functions work on Decimal and calendar dates: each money figure is built from
 * checked decimal steps, where a failed step travels on as nullopt, and ends in round_pay unless
 * it is a fixed 0 or the given amount itself. first_pay builds on period_window and prorated_base.
 * The palvo::rules functions at the end take text and doubles, convert them, return nullopt when a
 * conversion fails, and then call their payroll counterparts.
 */
#include "palvo/domain/payroll.h"

#include <algorithm>
#include <charconv>

#include "palvo/domain/rules_common.h"

namespace palvo::payroll {

using decimal::Rounding;
using OptDec = std::optional<Decimal>;

namespace {
// An empty operand gives an empty result, so a chain of steps needs a single check at its end,
// which round_pay performs.
OptDec mul(const OptDec& a, const OptDec& b) { return a && b ? a->checked_mul(*b) : std::nullopt; }
OptDec div(const OptDec& a, const OptDec& b) { return a && b ? a->checked_div(*b) : std::nullopt; }
OptDec d(int64_t v) { return Decimal(v); }
Decimal max0(const Decimal& v) { return v.is_negative() ? Decimal{} : v; }
int64_t max0(int64_t v) { return v < 0 ? 0 : v; }

bool valid_date(date::sys_days s) { return rules::date_in_range(s) && date::year_month_day{s}.ok(); }
}  // namespace

std::optional<int64_t> round_pay(const OptDec& x) {
  if (!x) return std::nullopt;
  const auto v = x->to_i64_rounded(Rounding::HalfAwayFromZero);
  // Two different failures meet here: an empty input stays nullopt, while a negative or too large
  // figure becomes 0.
  if (!v || *v < 0) return 0;
  return *v;
}

// Raises a negative base to 0, which aggregate initialization of PayRates would not do.
PayRates PayRates::from_base(int64_t base, Decimal working_days, int64_t shift_minutes) {
  return PayRates{working_days, max0(base), shift_minutes};
}

OptDec PayRates::minutes_piastres(const Decimal& minutes) const {
  if (!working_days.is_positive() || shift_minutes <= 0) return Decimal{};
  // Multiplies before dividing to keep precision. A base of 600000 with 26 days of 480 minutes
  // gives 30 minutes × 600000 / 12480, about 1442.3 piastres.
  return div(mul(d(base), minutes), mul(working_days, d(shift_minutes)));
}

std::optional<SalaryBasis> parse_basis(std::string_view text) {
  if (text == "monthly") return SalaryBasis::Monthly;
  if (text == "daily") return SalaryBasis::Daily;
  if (text == "hourly") return SalaryBasis::Hourly;
  return std::nullopt;
}

std::optional<RungKind> parse_rung_kind(std::string_view text) {
  if (text == "minutes") return RungKind::Minutes;
  if (text == "piastres") return RungKind::Piastres;
  if (text == "day_fraction") return RungKind::DayFraction;
  return std::nullopt;
}

namespace pay {

// Finds the latest start day on or before the given day and ends the period one day before the
// next start. With start day 15, 2024-03-10 falls in the period 2024-02-15 to 2024-03-14.
std::optional<Period> period_window(Date day, int64_t start_day) {
  if (!day.ok()) return std::nullopt;
  // A limit of 28 keeps the start day valid in every month, so stepping by a month cannot land on
  // a date such as 30 February.
  const unsigned sd = static_cast<unsigned>(std::clamp<int64_t>(start_day, 1, 28));
  Date start = day.year() / day.month() / date::day{sd};
  if (day < start) start = start - date::months{1};
  const Date next = start + date::months{1};
  if (!start.ok() || !next.ok()) return std::nullopt;
  const auto end = date::sys_days{next} - date::days{1};
  if (!valid_date(date::sys_days{start}) || !valid_date(end)) return std::nullopt;
  return Period{start, Date{end}};
}

std::optional<int64_t> percent_of_salary(int64_t base, const Decimal& percent) {
  return round_pay(div(mul(d(max0(base)), max0(percent)), d(100)));
}

}  // namespace pay

namespace salary {

// Derives the two other figures straight from the amount, not from each other, so one rounding
// does not feed into the next.
std::optional<Rates> rates(SalaryBasis basis, int64_t amount, const Decimal& days, int64_t shift) {
  const int64_t a = max0(amount);
  const bool days_ok = days.is_positive();
  std::optional<int64_t> monthly, daily, hourly;
  switch (basis) {
    case SalaryBasis::Monthly:
      monthly = a;
      // Without positive working days there is nothing to divide by, and the rate is 0 rather than
      // nullopt.
      daily = days_ok ? round_pay(div(d(a), days)) : 0;
      hourly = days_ok && shift > 0 ? round_pay(div(mul(d(a), d(60)), mul(days, d(shift)))) : 0;
      break;
    case SalaryBasis::Daily:
      monthly = round_pay(mul(d(a), days));
      daily = a;
      hourly = shift > 0 ? round_pay(div(mul(d(a), d(60)), d(shift))) : 0;
      break;
    case SalaryBasis::Hourly:
      // The amount is per hour and the shift is in minutes, hence the division by 60.
      monthly = round_pay(div(mul(mul(d(a), d(shift)), days), d(60)));
      daily = round_pay(div(mul(d(a), d(shift)), d(60)));
      hourly = a;
      break;
  }
  if (!monthly || !daily || !hourly) return std::nullopt;
  return Rates{*monthly, *daily, *hourly};
}

// Adds up the salary in force on each covered day and divides by the length of the whole period.
// In a 30-day period, 3000 for 15 days and 6000 for 15 days give 135000 / 30 = 4500.
std::optional<int64_t> prorated_base(std::span<const SalaryFrom> history, int64_t base, Date a, Date b, Date c,
                                     Date dd) {
  const date::sys_days A{a}, B{b}, C{c}, D{dd};
  if (D < C || B < A) return 0;
  // Both ends count, and n spans the period rather than the requested range, so covering fewer
  // days lowers the pay.
  const int64_t n = (B - A).count() + 1;
  const date::sys_days first = std::max(A, C), last = std::min(B, D);
  Decimal sum;
  // The salary is constant between history dates, so the day-by-day sum is
  // taken segment by segment: the same total, whatever the span.
  std::vector<date::sys_days> cuts;
  for (const auto& h : history) {
    const date::sys_days s{h.date};
    // A change on the first day needs no cut, since salary_on(first) already sees it.
    if (s > first && s <= last) cuts.push_back(s);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  const auto salary_on = [&](date::sys_days day) {
    std::optional<date::sys_days> best;
    int64_t v = base;
    for (const auto& h : history) {
      const date::sys_days s{h.date};
      // The latest date not after the day wins, and among equal dates the later entry in history
      // does, so history need not be sorted. Before the earliest entry base applies.
      if (s <= day && (!best || s >= *best)) {
        best = s;
        v = h.base;
      }
    }
    return v;
  };
  date::sys_days seg = first;
  for (size_t i = 0; seg <= last; ++i) {
    // A segment runs to the day before the next cut, so the following one starts exactly on the
    // cut; the final segment ends at last.
    const date::sys_days seg_end = i < cuts.size() ? cuts[i] - date::days{1} : last;
    const int64_t len = (seg_end - seg).count() + 1;
    if (len > 0) {
      const auto part = Decimal(salary_on(seg)).checked_mul(Decimal(len));
      const auto s = part ? sum.checked_add(*part) : std::nullopt;
      if (!s) return std::nullopt;
      sum = *s;
    }
    seg = seg_end + date::days{1};
  }
  // The period and the requested range do not overlap, so the loop added nothing.
  if (first > last) return 0;
  return round_pay(sum.checked_div(Decimal(n)));
}

std::optional<FirstPay> first_pay(int64_t base, Date hire, int64_t period_start_day) {
  const auto p = pay::period_window(hire, period_start_day);
  if (!p) return std::nullopt;
  // The hire day itself counts as worked. For a hire on 2024-03-10 with start day 15 this is 5 of
  // 29 days, so a base of 29000 gives 5000.
  const int64_t worked = (date::sys_days{p->end} - date::sys_days{hire}).count() + 1;
  const int64_t in_period = (date::sys_days{p->end} - date::sys_days{p->start}).count() + 1;
  // The empty history makes base apply to all days from the hire date on.
  const auto prorated = prorated_base({}, base, p->start, p->end, hire, p->end);
  if (!prorated) return std::nullopt;
  return FirstPay{hire, p->end, worked, in_period, *prorated};
}

}  // namespace salary

namespace ladder {

std::optional<size_t> select_late_tier(std::span<const LateRung> rungs, int64_t minutes_late) {
  if (minutes_late <= 0) return std::nullopt;
  for (size_t i = 0; i < rungs.size(); ++i) {
    const int64_t start = std::max<int32_t>(rungs[i].start, 0);
    // The first match wins, so the order of the rungs matters where they overlap, and minutes
    // falling in a gap match nothing.
    if (start <= minutes_late && (!rungs[i].end || *rungs[i].end >= minutes_late)) return i;
  }
  return std::nullopt;
}

// The kind decides how the value is read: as minutes of pay, as a plain amount that ignores the
// rates, or as a share of one day's pay. With base 600000 and 26 days, a day fraction of 0.5 gives
// 300000 / 26, rounded to 11538.
std::optional<int64_t> late_deduction_piastres(const LateRung& rung, const PayRates& rates) {
  switch (rung.kind) {
    case RungKind::Minutes: return round_pay(rates.minutes_piastres(rung.value));
    case RungKind::Piastres: return round_pay(rung.value);
    case RungKind::DayFraction:
      if (!rates.working_days.is_positive()) return 0;
      return round_pay(div(mul(d(rates.base), rung.value), rates.working_days));
  }
  return std::nullopt;
}

std::optional<int64_t> absence_deduction_piastres(const PayRates& rates, const Decimal& days,
                                                  const Decimal& multiplier) {
  // Formed before the working days are tested, so a product outside the decimal range gives
  // nullopt even where the deduction would be 0.
  const auto c = max0(days).checked_mul(max0(multiplier));
  if (!rates.working_days.is_positive()) return c ? std::optional<int64_t>(0) : std::nullopt;
  return round_pay(div(mul(d(rates.base), c), rates.working_days));
}

}  // namespace ladder

namespace stamp {

std::optional<AnchorParts> parse_anchor(std::string_view text) {
  const std::string_view t = rules::trim_unicode(text);
  const size_t dot1 = t.find('.');
  if (dot1 == std::string_view::npos) return std::nullopt;
  const size_t dot2 = t.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  if (t.substr(0, dot1) != "v1") return std::nullopt;
  std::string_view ms = t.substr(dot1 + 1, dot2 - dot1 - 1);
  // Takes everything after the second dot, so a further dot fails the hex checks below.
  const std::string_view hex = t.substr(dot2 + 1);
  bool negative = false;
  // At most one sign is removed; a second one fails the digit check. A plus is not put back,
  // because from_chars does not accept it.
  if (!ms.empty() && (ms[0] == '+' || ms[0] == '-')) {
    negative = ms[0] == '-';
    ms.remove_prefix(1);
  }
  if (ms.empty() || !std::all_of(ms.begin(), ms.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Parse with the sign so that the int64 minimum reads.
  std::string signed_text = negative ? "-" : "";
  signed_text += ms;
  AnchorParts out;
  const auto r = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), out.server_ms);
  // Digits beyond the int64 range are reported through ec and rejected.
  if (r.ec != std::errc{} || r.ptr != signed_text.data() + signed_text.size()) return std::nullopt;
  // The exact length keeps the index 2 * i + 1 below within the text.
  if (hex.size() != 64) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < 32; ++i) {
    const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit is the high half of the byte: a7 gives 10 * 16 + 7 = 167.
    out.anchor_bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

}  // namespace stamp
}  // namespace palvo::payroll

namespace palvo::rules {

namespace pr = payroll;

// Returns nullopt for an unknown basis, for working days that dec cannot convert and for a decimal
// step that fails.
std::optional<SalaryRates> salary_rates(std::string_view basis, int64_t amount_piastres, double working_days,
                                        int64_t shift_minutes) {
  const auto b = pr::parse_basis(basis);
  if (!b) return std::nullopt;
  const auto days = dec(working_days);
  if (!days) return std::nullopt;
  const auto r = pr::salary::rates(*b, amount_piastres, *days, shift_minutes);
  if (!r) return std::nullopt;
  return SalaryRates{r->monthly, r->daily, r->hourly};
}

std::optional<PayPeriod> pay_period(std::string_view date_text, int64_t start_day) {
  const auto d = read_date(date_text);
  if (!d) return std::nullopt;
  const auto p = pr::pay::period_window(*d, start_day);
  if (!p) return std::nullopt;
  return PayPeriod{write_date(p->start), write_date(p->end)};
}

std::optional<FirstPay> first_pay(int64_t base_piastres, std::string_view hire_date, int64_t period_start_day) {
  const auto d = read_date(hire_date);
  if (!d) return std::nullopt;
  const auto f = pr::salary::first_pay(base_piastres, *d, period_start_day);
  if (!f) return std::nullopt;
  return FirstPay{write_date(f->start), write_date(f->end), f->days_worked, f->days_in_period, f->prorated};
}

std::optional<int64_t> prorated_base(std::span<const SalaryFrom> history, int64_t base_piastres,
                                     std::string_view period_start, std::string_view period_end,
                                     std::string_view from, std::string_view to) {
  std::vector<pr::salary::SalaryFrom> h;
  h.reserve(history.size());
  for (const auto& e : history) {
    const auto d = read_date(e.date);
    // One unreadable history date fails the whole call, even if that entry would not affect the
    // period.
    if (!d) return std::nullopt;
    h.push_back({*d, e.base});
  }
  const auto a = read_date(period_start), b = read_date(period_end), c = read_date(from), d = read_date(to);
  if (!a || !b || !c || !d) return std::nullopt;
  return pr::salary::prorated_base(h, base_piastres, *a, *b, *c, *d);
}

std::optional<int64_t> percent_of_salary(int64_t base_piastres, double percent) {
  const auto p = dec(percent);
  if (!p) return std::nullopt;
  return pr::pay::percent_of_salary(base_piastres, *p);
}

std::optional<uint32_t> select_late_tier(std::span<const LadderRung> rungs, int64_t minutes_late) {
  std::vector<pr::ladder::LateRung> lr;
  lr.reserve(rungs.size());
  // A start of 2^31 or more reads as negative (and then counts as 0).
  for (const auto& r : rungs) lr.push_back({r.end, static_cast<int32_t>(r.start), {}, pr::RungKind::Minutes});
  const auto i = pr::ladder::select_late_tier(lr, minutes_late);
  if (!i) return std::nullopt;
  return static_cast<uint32_t>(*i);
}

std::optional<int64_t> late_deduction_piastres(std::string_view kind, double value, int64_t base_piastres,
                                               double working_days, int64_t shift_minutes) {
  const auto k = pr::parse_rung_kind(kind);
  if (!k) return std::nullopt;
  const auto v = dec(value);
  if (!v) return std::nullopt;
  // The working days must convert even for a kind that does not use them.
  const auto days = dec(working_days);
  if (!days) return std::nullopt;
  // The bounds are placeholders, since the deduction reads just the value and the kind.
  const pr::ladder::LateRung rung{std::nullopt, 0, *v, *k};
  return pr::ladder::late_deduction_piastres(rung, pr::PayRates::from_base(base_piastres, *days, shift_minutes));
}

std::optional<int64_t> absence_deduction_piastres(int64_t base_piastres, double working_days, double days,
                                                  double multiplier) {
  const auto wd = dec(working_days);
  if (!wd) return std::nullopt;
  const auto dd = dec(days);
  if (!dd) return std::nullopt;
  const auto m = dec(multiplier);
  if (!m) return std::nullopt;
  // The shift length is passed as 0 because absence is charged by the day and does not read it.
  return pr::ladder::absence_deduction_piastres(pr::PayRates::from_base(base_piastres, *wd, 0), *dd, *m);
}

}  // namespace palvo::rules
