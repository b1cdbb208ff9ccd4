/*
 * Turns payroll data from the service, and amounts typed or passed in by dialogs, into the values
 * and text keys the payroll page shows. payroll_shown is the centre: it picks the current or an
 * older period, makes one kind of row from frozen or computed payslips, and adds totals, phase and
 * missing salaries. payslip_lines then breaks one such row into signed lines, and pay_lists sorts
 * rows by how people are paid. The money readers return either piastres or the key of an error
 * text. Dates travel as ISO text and go through day numbers for arithmetic. The functions keep no
 * changing state between calls, so each result depends on its arguments and the fixed tables and
 * texts.
 */
#include "payroll_logic.h"
#include "palvo/numbers.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/services/words.h"
#include "palvo/app/team/team_text.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace palvo::app::team::payroll {

namespace {

// A missing or non-numeric value counts as 0. Integers are read exactly first; the double path
// stops at 9e18, just under the int64 limit of about 9.22e18, so the conversion cannot overflow.
int64_t number(const Json* v) {
  if (v == nullptr || !v->is_number()) return 0;
  if (auto i = v->as_i64()) return *i;
  const double d = v->as_double().value_or(0);
  return std::isfinite(d) && std::fabs(d) < 9e18 ? palvo::numbers::whole_number<int64_t>(d) : 0;
}
// Missing and non-string values give nullopt, but an empty string comes back as an empty string,
// so callers that care test for both.
std::optional<std::string> text_at(const Json& o, const char* key) {
  const Json* v = o.is_object() ? o.find(key) : nullptr;
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}
const Json* at(const Json& o, const char* key) { return o.is_object() ? o.find(key) : nullptr; }
// An entry that is not an object becomes an empty object instead of being dropped, so the list
// keeps its length and the readers above find nothing in it.
std::vector<Json> list_at(const Json& o, const char* key) {
  std::vector<Json> out;
  const Json* v = at(o, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& e : v->items()) out.push_back(e.is_object() ? e : Json::object());
  return out;
}
// An empty name counts as missing, so the second name gets its chance before the dash.
std::string or_dash(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a && !a->empty()) return *a;
  if (b && !b->empty()) return *b;
  return "—";
}

// Plain parts with no range check: month 13 is allowed and days_of rolls it over.
struct Ymd {
  int y = 1970, m = 1, d = 1;
};
// Splits at the dashes: "2024-03-15" gives 2024, 3, 15 and "2024-03" gets day 1. An empty text
// still pushes one part, so it gives year 0 and not the default 1970. atoi stops at the first
// non-digit, so a time after the day is ignored.
Ymd ymd_of(const std::string& text) {
  Ymd out;
  std::vector<int> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t dash = text.find('-', start);
    const std::string part = text.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    parts.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  if (!parts.empty()) out.y = parts[0];
  if (parts.size() > 1) out.m = parts[1];
  out.d = parts.size() > 2 ? parts[2] : 1;
  return out;
}
// Days since 1970-01-01 in the Gregorian calendar. Years are counted from March, which puts the
// leap day last. For 2024-03-01 the era is 5, yoe 24 and doe 8766, so the result is 730485 + 8766
// - 719468 = 19783.
int64_t days_of(Ymd v) {
  int64_t y = v.y;
  // Months out of range roll into the neighbouring years, as a calendar date does.
  int64_t m = v.m - 1;
  // C++ division truncates toward zero, so negative months need the -11 to round down: month 0
  // becomes December of the year before, and month 13 January of the next.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  // January and February belong to the March-based year that began the year before.
  y -= m <= 2;
  // An era is 400 years, or 146097 days, after which the calendar repeats; the -399 makes years
  // before 0 round down as well.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + v.d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
// The inverse of days_of: 19782 gives era 5, doe 8765, yoe 23 and doy 365, which is 2024-02-29.
std::string iso_of_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  char buf[48];
  // The year goes up by one for January and February, undoing the shift to March-based years.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m),
                static_cast<int>(d));
  return buf;
}

}  // namespace

// No status, "draft" and any unknown status all count as open; "closed" shares the paid phase.
PayPhase phase_of(const std::optional<std::string>& status) {
  if (status == std::optional<std::string>("generated")) return PayPhase::approved;
  if (status == std::optional<std::string>("paid") || status == std::optional<std::string>("closed")) return PayPhase::paid;
  return PayPhase::open;
}

const char* phase_name(PayPhase p) {
  switch (p) {
    case PayPhase::approved:
      return "approved";
    case PayPhase::paid:
      return "paid";
    default:
      return "open";
  }
}

// Not the opposite of the paid phase: an unknown status is open for phase_of but is not unsettled
// here.
bool is_unsettled_status(const std::string& status) { return status == "draft" || status == "generated"; }

namespace {

// The figures a computed and a frozen payslip both carry, taken the same way.
template <typename Slip>
SlipRow slip_figures(const Slip& p) {
  // Name, base pay, the missing-salary flag and the payment method are left at their defaults,
  // because the two kinds of payslip differ there; the callers below fill them in.
  SlipRow r;
  r.employee_id = p.employee_id;
  r.overtime_piastres = p.overtime_piastres;
  r.overtime_minutes = p.overtime_minutes;
  r.bonuses_piastres = p.bonuses_piastres;
  r.deductions_piastres = p.deductions_piastres;
  r.advance_piastres = p.advance_installment_piastres;
  r.net_piastres = p.net_piastres;
  r.carry_out_piastres = p.carry_out_piastres;
  r.breakdown = p.breakdown;
  return r;
}

}  // namespace

// Sets base_piastres, which payslip_lines then shows as it is. No payment method is set, since
// this row comes from a calculation and not from a frozen payslip.
SlipRow SlipRow::computed(const api::ComputedPayslip& p, const std::optional<std::string>& people_name) {
  SlipRow r = slip_figures(p);
  r.name = or_dash(p.name, people_name);
  r.base_piastres = p.base_piastres;
  r.salary_missing = p.salary_missing.value_or(false);
  return r;
}

// Leaves base_piastres unset, so payslip_lines works the salary back from the net. An empty
// payment method is treated as none.
SlipRow SlipRow::frozen(const api::Payslip& p, const std::optional<std::string>& people_name) {
  SlipRow r = slip_figures(p);
  r.name = or_dash(p.employee_name, people_name);
  if (p.paid_method && !p.paid_method->empty()) r.paid_method = p.paid_method;
  return r;
}

// The sort is stable, so people keep their incoming order within the unpaid group and within the
// paid group.
std::vector<SlipRow> unpaid_first(std::vector<SlipRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const SlipRow& a, const SlipRow& b) { return !a.paid() && b.paid(); });
  return rows;
}

// The service's own list is used when it has entries. Otherwise the list is built from the
// history, where the paid count is not known and stays nullopt.
std::vector<Unsettled> unsettled_of(const std::optional<api::CurrentPayroll>& current) {
  std::vector<Unsettled> out;
  if (!current) return out;
  if (!current->unsettled.empty()) {
    for (const auto& u : current->unsettled)
      out.push_back({u.period_id, u.starts_on, u.ends_on, u.status, u.net_total_piastres, u.people, u.paid_count});
    return out;
  }
  std::vector<api::PayrollPeriod> open;
  for (const auto& p : current->history)
    if (is_unsettled_status(p.status)) open.push_back(p);
  // ISO dates sort correctly as text, which puts the oldest unsettled month first.
  std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.start_date < b.start_date; });
  for (const auto& p : open)
    out.push_back({p.id, p.start_date, p.end_date, p.status, p.total_net_piastres, p.employee_count, std::nullopt});
  return out;
}

// The history is searched before the unsettled list because it holds the full period. nullopt
// means no month was chosen or its id is unknown, and payroll_shown then falls back to the current
// period.
std::optional<api::PayrollPeriod> older_period(const std::optional<api::CurrentPayroll>& current,
                                               const std::optional<std::string>& month,
                                               const std::vector<Unsettled>& unsettled, const std::string& month_label) {
  if (!current || !month) return std::nullopt;
  for (const auto& p : current->history)
    if (p.id == *month) return p;
  for (const auto& u : unsettled) {
    if (u.period_id != *month) continue;
    // An entry found just in the unsettled list is built up into a period; its organisation and
    // timestamps are borrowed from the current period, so the timestamps are not this month's own.
    api::PayrollPeriod p;
    p.id = u.period_id;
    p.start_date = u.starts_on;
    p.end_date = u.ends_on;
    p.status = u.status;
    p.total_net_piastres = u.net_total_piastres;
    p.employee_count = u.people;
    p.name = month_label;
    p.org_id = current->period.org_id;
    p.created_at = current->period.created_at;
    p.updated_at = current->period.updated_at;
    return p;
  }
  return std::nullopt;
}

// The steps depend on each other: unsettled months give the label, the label goes into the older
// period, and whether s.older is set decides where rows, totals and the missing count come from.
PayrollShown payroll_shown(const std::optional<api::CurrentPayroll>& current, const std::optional<std::string>& month,
                           const std::optional<OlderSlips>& older_slips,
                           const std::map<std::string, api::Employee>& people,
                           const std::function<std::string(const std::string&, const std::string&)>& label_of) {
  PayrollShown s;
  s.current = current;
  s.unsettled = unsettled_of(current);
  std::string label;
  // The label matters when older_period has to build the period itself. Without label_of it is the
  // two dates joined by an arrow.
  if (month)
    for (const auto& u : s.unsettled)
      if (u.period_id == *month) label = label_of ? label_of(u.starts_on, u.ends_on) : u.starts_on + " → " + u.ends_on;
  s.older = older_period(current, month, s.unsettled, label);
  if (s.older) s.period = s.older;
  else if (current) s.period = current->period;
  // With nothing loaded the phase is open, the same as for a draft.
  s.phase = s.period ? phase_of(s.period->status) : PayPhase::open;
  auto name_of = [&](const std::string& id) -> std::optional<std::string> {
    auto it = people.find(id);
    return it == people.end() ? std::nullopt : std::optional<std::string>(it->second.name);
  };
  std::vector<SlipRow> rows;
  // The current period shows its frozen payslips as soon as there are any, and the preview until
  // then. An older month takes whichever kind its slips arrived as, and has no rows until they do.
  if (!s.older) {
    if (current && !current->payslips.empty()) {
      for (const auto& p : current->payslips) rows.push_back(SlipRow::frozen(p, name_of(p.employee_id)));
    } else if (current) {
      for (const auto& p : current->preview) rows.push_back(SlipRow::computed(p, name_of(p.employee_id)));
    }
  } else if (older_slips) {
    if (const auto* frozen = std::get_if<std::vector<api::Payslip>>(&*older_slips)) {
      for (const auto& p : *frozen) rows.push_back(SlipRow::frozen(p, name_of(p.employee_id)));
    } else {
      for (const auto& p : std::get<std::vector<api::ComputedPayslip>>(*older_slips))
        rows.push_back(SlipRow::computed(p, name_of(p.employee_id)));
    }
  }
  s.rows = unpaid_first(std::move(rows));
  // The current period's totals come from the service. For an older month they are summed from the
  // rows, so they stay at zero until its slips are in.
  if (!s.older) {
    if (current) {
      s.totals = {current->totals.advances_piastres, current->totals.deductions_piastres, current->totals.net_piastres,
                  current->paid_count, current->totals.people};
    }
  } else {
    for (const auto& r : s.rows) {
      s.totals.advances += r.advance_piastres;
      s.totals.deductions += r.deductions_piastres;
      s.totals.net += r.net_piastres;
      s.totals.paid += r.paid() ? 1 : 0;
    }
    s.totals.people = static_cast<int64_t>(s.rows.size());
  }
  for (const auto& r : s.rows)
    if (r.salary_missing) s.missing.push_back(r);
  // For the current period the count is the service's figure, while s.missing is gathered from the
  // rows, so the two need not agree: frozen rows do not set salary_missing.
  s.missing_count = s.older ? static_cast<int64_t>(s.missing.size()) : (current ? current->missing_salary_count : 0);
  for (const auto& r : s.rows) s.paid_by_hand_count += r.paid_by_hand() ? 1 : 0;
  return s;
}

// Takes the first day of the next month and steps back one day, which handles leap years and
// December alike: "2024-02-10" goes to 2024-03-01 and back to "2024-02-29".
std::string month_end(const std::string& date) {
  Ymd v = ymd_of(date);
  return iso_of_days(days_of({v.y, v.m + 1, 1}) - 1);
}

// The end must equal the computed last day as text: 2024-02-01 to 2024-02-29 is whole, to
// 2024-02-28 is not.
bool is_whole_month(const std::string& start, const std::string& end) {
  return start.size() >= 3 && start.compare(start.size() - 3, 3, "-01") == 0 && end == month_end(start);
}

// Gives "YYYY-MM": today's month when there is no period, a draft's own end month, and for any
// other status the month after, so an end of 2024-12-31 gives "2025-01".
std::string first_open_month(const std::optional<api::PayrollPeriod>& period, const std::string& today) {
  if (!period) return today.substr(0, 7);
  if (period->status == "draft") return period->end_date.substr(0, 7);
  const Ymd end = ymd_of(period->end_date);
  const int y = end.m == 12 ? end.y + 1 : end.y;
  const int m = end.m == 12 ? 1 : end.m + 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", y, m);
  return buf;
}

// Strict on purpose of the callers that index into the text: exactly seven characters, digits
// around the dash, and a month from 01 to 12.
bool is_month_text(const std::string& text) {
  if (text.size() != 7 || text[4] != '-') return false;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
    if (text[i] < '0' || text[i] > '9') return false;
  const int m = (text[5] - '0') * 10 + (text[6] - '0');
  return m >= 1 && m <= 12;
}

// Accepts "YYYY-MM" or a ten-character date and returns "YYYY-MM"; other shapes give an empty
// string. Months are counted from year 0, so "2024-11" plus 3 is index 24301, which is year 2025
// with remainder 1, or "2025-02".
std::string add_months(const std::string& month, int n) {
  if (!is_month_text(month.substr(0, 7)) || (month.size() != 7 && (month.size() != 10 || month[7] != '-'))) return {};
  const int y = std::stoi(month.substr(0, 4)), m = std::stoi(month.substr(5, 2));
  const int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + n;
  // Keeps the year between 0 and 9999, so the result fits the four-digit form is_month_text
  // accepts.
  if (index < 0 || index >= 10000 * 12) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", static_cast<int>(index / 12), static_cast<int>(index % 12) + 1);
  return buf;
}

// Today counts as still to come: an end date of today gives 1, tomorrow gives 2, and a past date
// gives 0.
int64_t days_still_to_come(const std::string& end, const std::string& today) {
  return std::max<int64_t>(0, days_of(ymd_of(end)) - days_of(ymd_of(today)) + 1);
}

// The phase's number is used as the index of the current step, so the enum values must run in step
// order from 0. The last step has nothing after it, so in the paid phase it is marked done and not
// current.
std::vector<std::string> step_states(PayPhase phase) {
  const int p = static_cast<int>(phase);
  std::vector<std::string> out;
  for (int i = 0; i < 3; ++i) {
    if (i < p || (phase == PayPhase::paid && i == 2)) out.emplace_back("done");
    else if (i == p) out.emplace_back("current");
    else out.emplace_back("waiting");
  }
  return out;
}

// One missing salary is enough to block approval. Once approved, nobody paid is tested first, so a
// month with no people also gets the "pay first" key; 3 of 5 paid gives "pay rest" and 5 of 5
// "done".
std::string next_step_key(PayPhase phase, int64_t missing, int64_t paid, int64_t people) {
  switch (phase) {
    case PayPhase::open:
      return missing < 1 ? "kelmoOps.payNextApprove" : "kelmoOps.payNextBlocked";
    case PayPhase::approved:
      if (paid == 0) return "kelmoOps.payNextPayFirst";
      return paid < people ? "kelmoOps.payNextPayRest" : "kelmoOps.payNextDone";
    default:
      return "kelmoOps.payNextClosed";
  }
}

// Codes outside this list give nullopt, so callers fall back to the plain reason text and no key
// without a translation is built from an unknown code.
std::optional<std::string> reason_key(const std::string& code) {
  static const char* const kCodes[] = {"late",          "absent_no_punch",        "unpaid_leave", "absent_half_unpaid_leave",
                                       "unpaid_excused_minutes", "unpaid_excuse", "left_mid_shift"};
  for (const char* c : kCodes)
    if (code == c) return "kelmo.reason_" + code;
  return std::nullopt;
}

// Lines come out in a fixed order: salary, overtime, bonuses, deductions, the capped amount,
// advances. Deductions and advances are negated here. A breakdown that is not an object is read as
// empty, which still leaves the lines taken from the row itself.
std::vector<PayLine> payslip_lines(const SlipRow& row, const std::function<std::string(int64_t)>& money) {
  std::vector<PayLine> out;
  const Json b = row.breakdown.is_object() ? row.breakdown : Json::object();
  const int64_t paid = number(at(b, "paid_days"));
  const int64_t window = number(at(b, "window_days"));
  // Part of a month needs at least one paid day: 20 of 30 gets the day counts in its text, while 0
  // of 30 gets the plain salary label.
  const bool partial = paid >= 1 && paid < window;
  PayLine salary;
  salary.key = "salary";
  salary.label_key = partial ? "kelmo.lineSalaryPartial" : "kelmo.lineSalary";
  salary.vars = Json::object();
  salary.vars.add("paid", paid);
  salary.vars.add("window", window);
  salary.text = partial ? "Salary (" + std::to_string(paid) + " of " + std::to_string(window) + " days)" : "Salary";
  // Without a base the salary is worked back from the net: net 90000, overtime 5000, bonuses
  // 10000, deductions 3000 and advance 2000 give 90000 - 5000 - 10000 + 3000 + 2000 = 80000.
  salary.piastres = row.base_piastres ? *row.base_piastres
                                      : row.net_piastres - row.overtime_piastres - row.bonuses_piastres +
                                            row.deductions_piastres + row.advance_piastres;
  out.push_back(std::move(salary));
  if (row.overtime_piastres > 0) {
    PayLine ot;
    ot.key = "ot";
    ot.label_key = "kelmo.lineOvertime";
    ot.vars.add("minutes", row.overtime_minutes);
    ot.text = "Overtime (" + std::to_string(row.overtime_minutes) + " min)";
    ot.piastres = row.overtime_piastres;
    out.push_back(std::move(ot));
  }
  for (const Json& e : list_at(b, "bonuses")) {
    const std::string kind = text_at(e, "kind").value_or("");
    const auto id = text_at(e, "id");
    PayLine l;
    // A bonus without an id is keyed by its kind and, as the removal fields are set just for an
    // id, cannot be removed from the page.
    l.key = "b|" + (id ? *id : kind);
    if (kind == "cover") {
      l.label_key = "kelmo.lineCover";
      l.text = "Cover shifts";
    } else if (kind == "holiday") {
      l.label_key = "kelmo.lineHoliday";
      l.text = "Public holiday worked";
    } else {
      l.text = text_at(e, "reason").value_or("");
    }
    l.piastres = number(at(e, "piastres"));
    if (id) {
      l.remove_kind = "bonus";
      l.remove_id = id;
    }
    out.push_back(std::move(l));
  }
  for (const Json& e : list_at(b, "deductions")) {
    const bool carried = text_at(e, "kind") == std::optional<std::string>("carry");
    const bool manual = text_at(e, "source") == std::optional<std::string>("manual");
    const auto id = text_at(e, "id");
    const Json* w = at(e, "waived");
    // Only a real JSON true counts as waived; a number or a string does not.
    const bool waived = w != nullptr && w->is_bool() && w->as_bool();
    PayLine l;
    l.key = carried ? "carry" : "d|" + id.value_or("");
    if (carried) {
      l.label_key = "kelmo.lineCarry";
    } else if (auto k = reason_key(text_at(e, "reason_code").value_or(""))) {
      l.label_key = k;
      const Json* vars = at(e, "reason_vars");
      l.vars = vars != nullptr && vars->is_object() ? *vars : Json::object();
    }
    l.text = carried ? "Carried from the last payslip" : text_at(e, "reason").value_or("");
    // A waived deduction keeps its amount here. The waived flag is what tells the reader of the
    // line that it was let off.
    l.piastres = -number(at(e, "piastres"));
    // Anything neither carried over nor entered by hand is taken to come from a rule. This split
    // decides the actions: manual lines can be removed, rule lines waived or unwaived, and carried
    // lines neither.
    l.from_rule = !carried && !manual;
    if (manual) {
      l.remove_id = id;
      if (id) l.remove_kind = "deduction";
    }
    // At most one of waive_id and unwaive_id is filled; a rule line without an id offers neither
    // action.
    if (!carried && !manual && !waived) l.waive_id = id;
    if (!carried && !manual && waived) l.unwaive_id = id;
    l.waived = waived;
    const auto wr = text_at(e, "waive_reason");
    // The two reasons exclude each other: a waived line shows why it was waived, any other line
    // why it was overridden.
    if (waived && wr && !wr->empty()) l.waive_reason = wr;
    const auto orr = text_at(e, "override_reason");
    if (!waived && orr && !orr->empty()) l.override_reason = orr;
    out.push_back(std::move(l));
  }
  const Json* capped_v = at(b, "capped_piastres");
  // A number in the breakdown wins even when it is 0, which hides the line; the row's carry-out
  // stands in when the field is missing or not a number.
  const int64_t capped = capped_v != nullptr && capped_v->is_number() ? number(capped_v) : row.carry_out_piastres;
  if (capped > 0) {
    PayLine l;
    l.key = "capped";
    l.label_key = "kelmo.lineCapped";
    // The money formatter may be empty, and then the bare piastre count is shown.
    const std::string amount = money ? money(capped) : std::to_string(capped);
    l.vars.add("amount", amount);
    l.text = "Capped at what was earned (" + amount + " carries)";
    l.piastres = capped;
    out.push_back(std::move(l));
  }
  for (const Json& e : list_at(b, "advances")) {
    const int64_t applied = number(at(e, "applied_piastres"));
    // An advance from which nothing was taken this month gets no line.
    if (applied == 0) continue;
    PayLine l;
    l.key = "adv|" + text_at(e, "id").value_or("");
    l.label_key = "kelmo.lineAdvance";
    l.text = "Advance installment";
    l.piastres = -applied;
    out.push_back(std::move(l));
  }
  return out;
}

// Takes a figure already in piastres. An invalid or null value leaves number false and so asks for
// an amount. The upper limit is tested before the conversion to a whole number, and zero passes
// only with allow_zero.
TypedMoney piastres_figure(const QVariant& reported, bool allow_zero) {
  bool number = false;
  const double v = reported.isValid() && !reported.isNull() ? reported.toDouble(&number) : 0;
  if (!number || !std::isfinite(v) || v < 0) return {std::nullopt, "kelmo.amountRequired"};
  if (v > static_cast<double>(kMaxPayrollPiastres)) return {std::nullopt, "kelmo.amountTooLarge"};
  const auto whole = palvo::numbers::to_units(v);
  if (!whole) return {std::nullopt, "kelmo.amountTooLarge"};
  const int64_t piastres = *whole;
  if (piastres == 0 && !allow_zero) return {std::nullopt, "kelmo.amountRequired"};
  return {piastres, ""};
}

// The type decides the unit: the text "12.5" is read as pounds and becomes 1250 piastres, while
// the number 1250 is already piastres.
TypedMoney dialog_money(const QVariant& amount, bool allow_zero) {
  if (amount.typeId() == QMetaType::QString) return read_money(amount.toString().toStdString(), allow_zero);
  return piastres_figure(amount, allow_zero);
}

// The limit is tested in pounds before converting and again in piastres after, since the
// conversion could land just above it. An amount that comes to less than one piastre counts as not
// given.
TypedMoney pounds_figure(const QVariant& pounds) {
  bool number = false;
  const double v = pounds.isValid() && !pounds.isNull() ? pounds.toDouble(&number) : 0;
  if (!number || !std::isfinite(v) || v < 0) return {std::nullopt, "kelmo.amountRequired"};
  if (v > static_cast<double>(kMaxPayrollPiastres) / 100) return {std::nullopt, "kelmo.amountTooLarge"};
  const auto piastres = palvo::numbers::to_piastres(v);
  if (!piastres) return {std::nullopt, "kelmo.amountTooLarge"};
  if (*piastres > kMaxPayrollPiastres) return {std::nullopt, "kelmo.amountTooLarge"};
  if (*piastres < 1) return {std::nullopt, "kelmo.amountRequired"};
  return {*piastres, ""};
}

// Zero is refused and 100 is accepted.
std::optional<double> percent_figure(const QVariant& share) {
  bool number = false;
  const double v = share.isValid() && !share.isNull() ? share.toDouble(&number) : 0;
  if (!number || !std::isfinite(v) || !(v > 0) || v > 100) return std::nullopt;
  return v;
}

// The order of the checks picks the message: empty, unreadable or negative, too many decimals, too
// large, then zero where zero is not allowed.
TypedMoney read_money(const std::string& typed, bool allow_zero) {
  const QString text = QString::fromStdString(typed).trimmed();
  if (text.isEmpty()) return {std::nullopt, "kelmo.amountRequired"};
  // The digits by the program's one rule of typed numbers: a comma groups
  // thousands in threes or, alone and not where it could group them, is the
  // decimal mark ("7,5" is seven and a half, never seventy-five).
  const auto read = palvo::kit::readTypedDecimal(text);
  if (!read.value || read.value->negative) return {std::nullopt, "kelmo.amountUnreadable"};
  const palvo::kit::DecimalText& d = *read.value;
  // A third decimal is refused, not rounded, so "7.505" never turns into another amount unnoticed.
  if (d.fraction.size() > 2) return {std::nullopt, "kelmo.amountTwoDecimals"};
  // Leading zeros do not count toward the twelve digits, so "0000000000000005" is still 5. A whole
  // part of zeros alone has no first digit and passes.
  const auto first = d.whole.find_first_not_of('0');
  if (first != std::string::npos && d.whole.size() - first > 12) return {std::nullopt, "kelmo.amountTooLarge"};
  // Scaling works on the digits with two decimals and no floating point in this code: "7,5"
  // becomes 750 piastres.
  const auto piastres = d.scaled(2);
  if (!piastres || *piastres > kMaxPayrollPiastres) return {std::nullopt, "kelmo.amountTooLarge"};
  if (*piastres == 0 && !allow_zero) return {std::nullopt, "kelmo.amountPositive"};
  return {*piastres, ""};
}

// People with nothing to receive are left out. Rows already paid stay in and carry their
// paid_method, so whoever uses the lists can tell them apart.
PayLists pay_lists(const std::vector<SlipRow>& rows, const std::map<std::string, api::Employee>& people) {
  PayLists out;
  for (const auto& r : rows) {
    if (r.net_piastres <= 0) continue;
    auto it = people.find(r.employee_id);
    PayListRow row{r.name, "", "", r.net_piastres, r.paid_method};
    // Someone no longer among the active people (ended since) is paid in cash.
    if (it == people.end()) {
      row.method = "cash";
      out.cash.push_back(row);
      continue;
    }
    row.method = it->second.pay_method;
    row.account = it->second.pay_account.value_or("");
    // A pay method other than these three goes to its own list, so the person is not lost from the
    // payout.
    if (row.method == "bank") out.bank.push_back(row);
    else if (row.method == "wallet") out.wallet.push_back(row);
    else if (row.method == "cash") out.cash.push_back(row);
    else out.other.push_back(row);
  }
  return out;
}

// Drops control characters and those Windows or Unix file names cannot hold, then strips dots and
// spaces from both ends: "a/b: c." becomes "ab c". Bytes from 0x80 up pass through, which keeps
// UTF-8 letters whole.
std::string safe_file_name(const std::string& name, const std::string& fallback) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      continue;
    out += static_cast<char>(c);
  }
  while (!out.empty() && (out[0] == '.' || out[0] == ' ')) out.erase(0, 1);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  // At most 80 bytes, never cutting a character (or the marks on it) in two.
  out = std::string(utf8::cut_bytes(out, 80));
  // The fallback is returned as it stands, so the caller must pass one that already works as a
  // file name.
  return out.empty() ? fallback : out;
}

// Plain digits without grouping, and decimals just when there are piastres left over: 1200 gives
// "12" and -1250 gives "-12.50".
std::string pounds_text(int64_t piastres) {
  const bool negative = piastres < 0;
  // The sign is removed in unsigned arithmetic because negating the lowest int64 value would
  // overflow.
  const uint64_t v = negative ? 0 - static_cast<uint64_t>(piastres) : static_cast<uint64_t>(piastres);
  std::string out = (negative ? "-" : "") + std::to_string(v / 100);
  if (v % 100 != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%02u", static_cast<unsigned>(v % 100));
    out += buf;
  }
  return out;
}

// Accepts whole numbers from 1 to 24. A fraction such as 3.5 is refused, not rounded.
std::optional<int64_t> whole_installments(const QVariant& value) {
  bool ok = false;
  const double v = value.toDouble(&ok);
  if (!value.isValid() || value.isNull() || !ok || !std::isfinite(v) || v != std::floor(v) || v < 1 || v > 24)
    return std::nullopt;
  return static_cast<int64_t>(v);
}

// The counterpart of percent_figure for typed text, with the same range: above 0 and up to 100.
std::optional<double> read_percent(const std::string& typed) {
  // As the dialog's number box reads it: the kit's reader.
  const auto v = ::palvo::kit::dash_parse_number(QString::fromStdString(typed));
  if (!v || !(*v > 0) || *v > 100) return std::nullopt;
  return v;
}

// Tries a more specific text for a few service codes and otherwise ends in attendance_error_text.
// A null error throws nothing and goes straight there.
std::string pay_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format,
                           ReasonFor reason_for, bool month_form) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    Json vars = Json::object();
    if (e.details() && e.details()->is_object())
      if (const Json* v = e.details()->find("vars"); v != nullptr && v->is_object()) vars = *v;
    auto flag = [&](const char* k) {
      const Json* v = vars.find(k);
      return v != nullptr && v->is_bool() && v->as_bool();
    };
    // Indexed by the number of ReasonFor, so the order must match the enum, and a new value there
    // needs a name here. The empty first entry stands for none, which is excluded below.
    static const char* const reason_names[] = {"", "payLine", "correctAdvance", "decline", "stopLine", "punchFor"};
    const std::string code = e.code().value_or("");
    std::string specific;
    if (code == "REASON_REQUIRED" && reason_for != ReasonFor::none) {
      specific = std::string("REASON_REQUIRED_") + reason_names[static_cast<int>(reason_for)];
    } else if (code == "PERIOD_CLOSED" && month_form) {
      // This form applies when the caller edits by month; the "paid" flag chooses between the two
      // texts.
      specific = flag("paid") ? "PERIOD_CLOSED_paid_month" : "PERIOD_CLOSED_month";
    } else if (code == "ADVANCE_OVER_CAP") {
      // The owner's text is used when the service sent no further amount but did set over_cap.
      const Json* more = vars.find("more_egp");
      if ((more == nullptr || more->is_null()) && flag("over_cap")) specific = "ADVANCE_OVER_CAP_owner";
    }
    // A specific key without a translation is skipped, so the general text appears and not a raw
    // key.
    if (!specific.empty() && words.exists("errors.codes." + specific))
      return words.text("errors.codes." + specific, specific);
  } catch (...) {
  }
  // Also reached for errors that are not an ApiException, since the catch-all above swallows them.
  return attendance_error_text(error, words, format);
}

// Whole values lose their decimals, 10.0 giving "10", and others get the shortest text that reads
// back the same, 12.5 giving "12.5". Values that are not finite give "0".
std::string percent_text(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(palvo::numbers::whole_number<int64_t>(value, palvo::numbers::Round::TowardZero));
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {
TextPart keyed(std::string key, Json vars = Json::object()) {
  TextPart p;
  p.key = std::move(key);
  p.vars = std::move(vars);
  return p;
}
}  // namespace

// Badges are added in a fixed order: bonus or deduction, the rule it came from, then how it
// recurs. A source outside kSources adds no badge.
PayLineRow pay_line_row(const api::Adjustment& a, const std::string& today, bool may_run, bool may_record) {
  PayLineRow row;
  row.key = "payline-" + a.kind + "-" + a.id;
  row.id = a.id;
  row.kind = a.kind;
  row.title = a.employee_name;
  row.status = a.status;
  const bool bonus = a.kind == "bonus";
  row.badges.push_back(keyed(bonus ? "kelmo.bonus" : "kelmo.deduction"));
  static const char* const kSources[] = {"late_penalty", "absence", "left_mid_shift", "excused_unpaid", "carry"};
  for (const char* s : kSources) {
    if (a.source != s) continue;
    // The late rule's badge is named "late"; the others by their source.
    row.badges.push_back(keyed(a.source == "late_penalty" ? std::string("kelmo.ruleSource_late") : "kelmo.ruleSource_" + a.source));
  }
  if (a.recurring) {
    // Dates compare as ISO text. A line that ends today is not stopped yet and still shows its end
    // date; it counts as stopped from the next day.
    const bool stopped = a.ends_on && *a.ends_on < today;
    if (stopped) row.badges.push_back(keyed("kelmo.stopped"));
    else if (!a.ends_on) row.badges.push_back(keyed("kelmo.monthly"));
    else row.badges.push_back(keyed("kelmo.monthlyUntil", Json::object().add("date", *a.ends_on)));
  }
  // A known code adds a translatable key, and the plain reason is set below either way, so there
  // is text for codes without a key.
  if (auto k = reason_key(a.reason_code.value_or(""))) {
    row.reason.key = *k;
    if (a.reason_vars && a.reason_vars->is_object()) row.reason.vars = *a.reason_vars;
  }
  row.reason.plain = a.reason;
  row.effective_date = a.effective_date;
  if (a.status == "rejected" && a.decision_note && !a.decision_note->empty()) row.rejected_note = a.decision_note;
  // A percentage line carries its share and leaves signed_piastres alone. A fixed line gets its
  // sign here: 5000 is 5000 for a bonus and -5000 for a deduction, with a missing amount counted
  // as 0.
  if (a.percent_of_base) {
    row.percent = percent_text(*a.percent_of_base);
  } else {
    const int64_t amount = a.amount_piastres.value_or(0);
    row.signed_piastres = bonus ? amount : -amount;
  }
  // The two actions need different rights: approving takes may_run, stopping takes may_record.
  // Stopping also needs an approved monthly line without an end date, so a line with its end
  // already set cannot be stopped again.
  row.can_approve = may_run && a.status == "pending";
  row.can_stop = may_record && a.recurring && !a.ends_on && a.status == "approved";
  return row;
}

// An unknown status gets the neutral tone.
const char* pay_line_tone(const std::string& status) {
  if (status == "pending") return "warning";
  if (status == "approved") return "success";
  if (status == "rejected") return "danger";
  return "neutral";
}

}  // namespace palvo::app::team::payroll
