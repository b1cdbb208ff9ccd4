// The payroll months of the demo: the payslip computation, the current month,
// the payslips of months already run, approving (generate), reopening and
// closing a month, marking payslips paid and the payroll CSV.

#include "palvo/app/mock/seed_ids.h"
#include "palvo/numbers.h"
#include "palvo/capabilities.h"
#include "payroll_guards.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace palvo::app::mock {

using namespace payroll;

namespace {

// 128-bit integers are the compilers' own extension, which -Wpedantic names
// unless it is marked as one.
__extension__ typedef __int128 Wide;

bool is_true(const Json* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

// The sort is stable, so people with the same name keep the order of their rows from one call to
// the next.
void sort_by_name(std::vector<Json>& list, const char* key) {
  std::stable_sort(list.begin(), list.end(),
                   [&](const Json& a, const Json& b) { return compare_json(member(a, key), member(b, key)) < 0; });
}

// Decides whether an adjustment belongs to a period; only approved ones do. A one-off line needs
// its date inside the period. A monthly line counts from the period that holds its effective date
// until the one that holds ends_on: effective 2024-03-10 and ended 2024-05-31, it is in for March,
// April and May but out for February and June.
bool line_in(const Row& a, const std::string& start, const std::string& end) {
  if (text_of(a, "status") != std::optional<std::string>("approved")) return false;
  const auto date = text_of(a, "effective_date");
  if (!is_true(member(a, "recurring"))) return in_window(date, start, end);
  if (!date || *date > end) return false;
  const auto ends = text_of(a, "ends_on");
  return !ends || !(*ends < start);
}

// Builds one breakdown entry of a payslip. Missing fields become null, but override_reason, waived
// and waive_reason appear only when they apply. A waived line keeps its amount here; the caller
// leaves it out of the total.
Json pay_line(const Row& a, int64_t amount) {
  Json l = Json::object();
  auto copy = [&](const char* k) {
    const Json* v = member(a, k);
    l.add(k, v ? *v : Json());
  };
  copy("id");
  copy("reason");
  l.add("piastres", amount);
  for (const char* k : {"source", "effective_date", "recurring", "reason_code", "reason_vars"}) copy(k);
  if (!is_none(member(a, "override_reason"))) copy("override_reason");
  if (!is_none(member(a, "waived_at"))) {
    l.add("waived", true);
    copy("waive_reason");
  }
  return l;
}

// An organization without settings gets an empty object. Reading that gives 0 or no value, and
// this is what the fallbacks in compute_payslips and payroll_window rely on.
Json settings_of(MockDb& db, const std::string& org) {
  if (!db.has_table("attendance_settings")) return Json::object();
  for (const Row& r : db.table("attendance_settings").view())
    if (text_of(r, "org_id") == org) return r;
  return Json::object();
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes full "YYYY-MM-DD" texts and shows the year of the end only: 2024-04-26 and 2024-05-25 give
// "26 Apr – 25 May 2024". The clamp keeps the month index inside kMonths.
std::string period_name(const std::string& start, const std::string& end) {
  auto mon = [](const std::string& d) { return std::string(kMonths[std::clamp(std::stoi(d.substr(5, 2)), 1, 12) - 1]); };
  return start.substr(8, 2) + " " + mon(start) + " – " + end.substr(8, 2) + " " + mon(end) + " " + end.substr(0, 4);
}

// The month must be 1 to 12, as it indexes the table directly. A century is a leap year only when
// 400 divides it: 2000 has a 29 February, 1900 has not.
int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

std::string ymd(int y, int m, int d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

}  // namespace

// Finds the period that holds a day. The start day is clamped to 1–28 so that it exists in every
// month; a missing setting is read as 0, becomes 1 and gives the calendar month. With start day
// 26, 2024-01-10 falls in 2023-12-26 to 2024-01-25, and 2024-01-26 opens the next window.
std::pair<std::string, std::string> payroll_window(const std::string& day, int64_t start_day) {
  const int sd = static_cast<int>(std::clamp<int64_t>(start_day, 1, 28));
  int y = std::stoi(day.substr(0, 4));
  int m = std::stoi(day.substr(5, 2));
  const int d = std::stoi(day.substr(8, 2));
  if (sd == 1) return {ymd(y, m, 1), ymd(y, m, days_in_month(y, m))};
  // Before the start day the period began in the previous month; from January that is December of
  // the year before.
  if (d < sd) {
    if (--m == 0) m = 12, --y;
  }
  const std::string start = ymd(y, m, sd);
  int ey = y, em = m + 1;
  if (em == 13) em = 1, ++ey;
  return {start, ymd(ey, em, sd - 1)};
}

// Works out the payslips of one period without storing them. The previews and generate both use
// it, so what is approved follows the same rules as what was shown. The results still carry
// "_applied", which preview_of strips and generate needs.
std::vector<Json> compute_payslips(MockDb& db, const std::string& org, const std::string& start, const std::string& end) {
  const Json settings = settings_of(db, org);
  const int64_t w = whole_of(settings, "working_days_per_month");
  const auto m_setting = real_of(member(settings, "overtime_day_multiplier"));
  const double multiplier = m_setting ? *m_setting : 1.35;
  // Without a setting 26 days are used, which gives 26 × 480 = 12,480 as the divisor for overtime.
  // The breakdown further down reports w as read, so it shows 0 in that case.
  const int64_t month_minutes = (w != 0 ? w : 26) * 480;
  // Both ends count, hence the + 1: the 1st to the 30th is 30 days.
  const int64_t window_days = day_number(end) - day_number(start) + 1;

  // Has to run before the employees table is read below.
  load_people_tables(db);
  std::vector<Json> staff;
  for (const Row& e : db.table("employees").view()) {
    if (text_of(e, "org_id") != org || !is_true(member(e, "on_payroll"))) continue;
    if (text_of(e, "employment_status") != std::optional<std::string>("active")) continue;
    // Someone hired after the period ends is left out. A missing hire date compares as an empty
    // text, which is never later, so that person stays in and is paid for the full window.
    if (text_of(e, "hire_date").value_or("") > end) continue;
    staff.push_back(e);
  }
  sort_by_name(staff, "name");

  std::vector<Json> out;
  for (const Json& e : staff) {
    const std::string id = text_of(e, "id").value_or("");
    const int64_t salary = whole_of(e, "base_salary_piastres");
    const auto hire = text_of(e, "hire_date");
    // Whoever joined during the period is paid from the hire date on. Hired on the 21st of a
    // 30-day month, a person has 10 paid days, and a salary of 600,000 gives a base of 200,000.
    const std::string from = hire && *hire > start ? *hire : start;
    const int64_t paid_days = day_number(end) - day_number(from) + 1;
    int64_t base = 0;
    // The share of the salary for the days paid, rounded half up; worked in
    // 128 bits, as 2 × salary × days does not fit 64 for the largest salary.
    if (salary > 0 && paid_days > 0 && window_days > 0) {
      // Doubling both sides and adding the window once gives the rounding without fractions. For
      // 1,000,000 over 10 of 31 days: (20,000,000 + 31) / 62 = 322,581, where the exact share is
      // 322,580.6.
      const Wide twice = static_cast<Wide>(2) * salary * paid_days + window_days;
      const Wide share = twice / (static_cast<Wide>(2) * window_days);
      base = share > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(share);
    }

    // These are reals because a half day adds 0.5.
    double worked = 0, absent = 0, leave = 0;
    int64_t late = 0, overtime = 0;
    for (const Row& a : db.table("attendance_records").view()) {
      if (text_of(a, "employee_id") != id) continue;
      const auto date = text_of(a, "business_date");
      if (!date || !in_window(date, start, end)) continue;
      const std::string status = text_of(a, "status").value_or("");
      // The attendance counts are only reported: the base follows from the hire date alone, and
      // neither absences nor late minutes reduce it. What cuts pay here has to come from the
      // adjustments or the advances.
      if (status == "present" || status == "late") worked += 1;
      else if (status == "half_day") worked += 0.5;
      else if (status == "absent") absent += 1;
      else if (status == "on_leave") leave += 1;
      late += whole_of(a, "late_minutes");
      // Overtime that is not approved appears neither in the pay nor in the reported minutes.
      if (text_of(a, "overtime_status") == std::optional<std::string>("approved")) overtime += whole_of(a, "overtime_minutes");
    }
    // Overtime is paid at the minute rate of the full salary times the multiplier. With a salary
    // of 1,248,000, 60 minutes, 1.35 and 12,480 month minutes that is 100 × 60 × 1.35 = 8,100.
    const double o_exact = static_cast<double>(salary) * static_cast<double>(overtime) * multiplier / static_cast<double>(month_minutes);
    const int64_t overtime_pay = palvo::numbers::whole_number<int64_t>(o_exact);

    Json bonuses = Json::array(), deductions = Json::array();
    int64_t bonus_total = 0, deduction_total = 0;
    for (const Row& a : db.table("adjustments").view()) {
      if (text_of(a, "employee_id") != id || !line_in(a, start, end)) continue;
      int64_t amount = 0;
      const Json* amt = member(a, "amount_piastres");
      // A numeric amount wins over a percentage, so an overridden figure is used as stored. The
      // percentage is taken from the full salary, not from the share for the days paid: 5 percent
      // of 600,000 is 30,000 even for someone who joined late.
      if (amt != nullptr && amt->is_number()) {
        amount = whole(amt);
      } else if (auto pct = real_of(member(a, "percent_of_base")); pct && std::isfinite(*pct)) {
        amount = palvo::numbers::whole_number<int64_t>(static_cast<double>(std::max<int64_t>(salary, 0)) * std::max(*pct, 0.0) / 100.0);
      }
      const bool waived = !is_none(member(a, "waived_at"));
      if (text_of(a, "kind") == std::optional<std::string>("bonus")) {
        bonuses.push(pay_line(a, amount));
        if (!waived) bonus_total += amount;
      } else {
        deductions.push(pay_line(a, amount));
        if (!waived) deduction_total += amount;
      }
    }

    // Holds pointers into the table, so salary_advances must not gain or lose rows until the loop
    // that fills applied has finished.
    std::vector<const Row*> advances;
    for (const Row& a : db.table("salary_advances").view()) {
      if (text_of(a, "employee_id") != id || text_of(a, "status") != std::optional<std::string>("approved")) continue;
      if (whole_of(a, "remaining_piastres") <= 0) continue;
      advances.push_back(&a);
    }
    // Oldest first: when the pay does not cover every installment, the earlier advances are served
    // before the later ones.
    std::stable_sort(advances.begin(), advances.end(), [](const Row* a, const Row* b) {
      return compare_json(member(*a, "created_at"), member(*b, "created_at")) < 0;
    });
    int64_t planned = 0;
    for (const Row* a : advances)
      planned += std::min(whole_of(*a, "monthly_installment_piastres"), whole_of(*a, "remaining_piastres"));

    // A sum that does not fit 64 bits becomes the largest value instead of wrapping around to a
    // negative gross.
    const auto earned = palvo::numbers::checked_add(base, overtime_pay);
    const int64_t gross = (earned ? palvo::numbers::checked_add(*earned, bonus_total) : std::nullopt)
                              .value_or(std::numeric_limits<int64_t>::max());
    // Deductions come first, advance installments take from what is left, and the net is the rest,
    // so neither can push it below zero. A gross of 500,000 with deductions of 650,000 gives taken
    // 500,000, installments 0, net 0 and carry 150,000. With deductions of 100,000 and 450,000
    // planned, the installments are cut to 400,000.
    const int64_t taken = std::min(gross, deduction_total);
    const int64_t after = gross - taken;
    const int64_t installments = std::min(planned, after);
    const int64_t net = after - installments;
    const int64_t carry = deduction_total - taken;

    // Splits the installments actually taken over the advances. With 400,000 available for planned
    // parts of 300,000 and 150,000, the first gets 300,000 and the second 100,000. generate
    // subtracts exactly these parts, and a reopening adds them back.
    Json applied = Json::array();
    int64_t left = installments;
    for (const Row* a : advances) {
      if (left < 1) break;
      const int64_t take =
          std::min({whole_of(*a, "monthly_installment_piastres"), whole_of(*a, "remaining_piastres"), left});
      if (take > 0) {
        Json x = Json::object();
        x.add("id", text_of(*a, "id").value_or(""));
        x.add("applied_piastres", take);
        applied.push(std::move(x));
        left -= take;
      }
    }

    Json p = Json::object();
    p.add("employee_id", id);
    p.add("name", text_of(e, "name").value_or(""));
    p.add("base_salary_piastres", salary);
    p.add("worked_days", worked);
    p.add("absent_days", absent);
    p.add("leave_days", leave);
    p.add("late_minutes", late);
    p.add("overtime_minutes", overtime);
    p.add("base_piastres", base);
    p.add("overtime_piastres", overtime_pay);
    p.add("bonuses_piastres", bonus_total);
    // This is the part that was really taken. The lines in the breakdown can add up to more, and
    // the difference is in carry_out_piastres.
    p.add("deductions_piastres", taken);
    p.add("advance_installment_piastres", installments);
    p.add("net_piastres", net);
    p.add("carry_out_piastres", carry);
    // Tests for an absent salary, not for zero: a salary of 0 counts as set and does not block
    // generate.
    p.add("salary_missing", is_none(member(e, "base_salary_piastres")));
    Json breakdown = Json::object();
    breakdown.add("bonuses", std::move(bonuses));
    breakdown.add("deductions", std::move(deductions));
    // Copied here because the same list is moved into "_applied" below; moving it first would
    // leave the breakdown without its advances.
    breakdown.add("advances", applied);
    breakdown.add("paid_days", paid_days);
    breakdown.add("window_days", window_days);
    breakdown.add("salary_piastres", salary);
    breakdown.add("working_days_per_month", w);
    breakdown.add("capped_piastres", carry);
    p.add("breakdown", std::move(breakdown));
    p.add("_applied", std::move(applied));
    out.push_back(std::move(p));
  }
  return out;
}

// Finds or creates: when no period of the organization holds today, a draft is inserted and
// returned. Even a plain read of the current month can therefore add a row. The reference is to
// the stored row, not a copy.
Row& payroll_current_period(MockDb& db, const std::string& org) {
  const std::string today = db.clock.today();
  for (Row& p : db.table("payroll_periods").rows()) {
    if (text_of(p, "org_id") == org &&
        in_window(today, text_of(p, "start_date").value_or(""), text_of(p, "end_date").value_or("")))
      return p;
  }
  const auto [start, end] = payroll_window(today, whole_of(settings_of(db, org), "period_start_day"));
  Json row = Json::object();
  row.add("id", mock_uuid("payroll-period:" + org + ":" + start));
  row.add("org_id", org);
  row.add("name", period_name(start, end));
  row.add("start_date", start);
  row.add("end_date", end);
  row.add("status", "draft");
  row.add("employee_count", 0);
  row.add("total_net_piastres", 0);
  return db.table("payroll_periods").insert(row);
}

namespace {

// Fills the months already run with simple payslips: full salary, no overtime, no adjustments. The
// "_payroll_seed" table serves as a marker, so a second call leaves the payslips alone.
void seed_payslips(MockDb& db) {
  if (db.has_table("_payroll_seed")) return;
  db.table("_payroll_seed");
  load_people_tables(db);
  auto& slips = db.table("payslips");
  const std::vector<Row> periods(db.table("payroll_periods").view().begin(), db.table("payroll_periods").view().end());
  for (const Row& m : periods) {
    // Draft months get no stored payslips, since those are computed whenever they are shown.
    if (text_of(m, "status") == std::optional<std::string>("draft")) continue;
    const std::string pid = text_of(m, "id").value_or("");
    const std::string end = text_of(m, "end_date").value_or("");
    for (const Row& e : db.table("employees").view()) {
      // Unlike compute_payslips this does not look at employment_status, so people who are no
      // longer active still have payslips in the earlier months.
      if (text_of(e, "org_id") != text_of(m, "org_id") || !is_true(member(e, "on_payroll"))) continue;
      if (text_of(e, "hire_date").value_or("") > end) continue;
      const std::string eid = text_of(e, "id").value_or("");
      const int64_t salary = whole_of(e, "base_salary_piastres");
      Json s = Json::object();
      s.add("id", mock_uuid("payslip:" + pid + ":" + eid));
      s.add("org_id", text_of(m, "org_id").value_or(""));
      s.add("payroll_period_id", pid);
      s.add("employee_id", eid);
      s.add("base_salary_piastres", salary);
      s.add("worked_days", 26.0);
      s.add("absent_days", 0.0);
      s.add("leave_days", 0.0);
      for (const char* k : {"late_minutes", "overtime_minutes", "overtime_piastres", "bonuses_piastres",
                            "deductions_piastres", "advance_installment_piastres"})
        s.add(k, 0);
      s.add("net_piastres", salary);
      s.add("carry_out_piastres", 0);
      Json b = Json::object();
      b.add("bonuses", Json::array());
      b.add("deductions", Json::array());
      b.add("advances", Json::array());
      // The day of the end date stands for both counts, so a month ending on 2024-04-30 shows 30
      // of 30 days paid.
      const int64_t day = std::stoi(end.substr(8, 2));
      b.add("paid_days", day);
      b.add("window_days", day);
      b.add("salary_piastres", salary);
      b.add("capped_piastres", 0);
      s.add("breakdown", std::move(b));
      // An empty list, so reopening a seeded month gives nothing back to any advance.
      s.add("_applied", Json::array());
      const Json* gen = member(m, "generated_at");
      s.add("generated_at", gen ? *gen : Json());
      s.add("paid_method", text_of(e, "pay_method").value_or("cash"));
      const Json* paid = member(m, "paid_at");
      s.add("paid_at", paid ? *paid : Json());
      s.add("paid_by", SeedIds::owner());
      slips.insert(s, false);
    }
  }
}

// Adds the employee's name and pay details and the period's name and dates at reading time; the
// payslip does not store them. A changed pay account thus shows on old payslips too. When the
// employee or the period is not found, those fields are null.
Json slip_out(MockDb& db, const Row& slip) {
  Json out = wire(slip);
  const Row* e = team_employee_row(db, text_of(slip, "employee_id"));
  auto from = [&](const Row* r, const char* k) {
    const Json* v = r ? member(*r, k) : nullptr;
    return v ? *v : Json();
  };
  set_member(out, "employee_name", from(e, "name"));
  set_member(out, "pay_method", from(e, "pay_method"));
  set_member(out, "pay_account", from(e, "pay_account"));
  const Row* m = db.table("payroll_periods").find(text_of(slip, "payroll_period_id").value_or(""));
  set_member(out, "period_name", from(m, "name"));
  set_member(out, "period_start", from(m, "start_date"));
  set_member(out, "period_end", from(m, "end_date"));
  return out;
}

std::vector<Json> slips_of(MockDb& db, const std::string& period_id) {
  std::vector<Json> out;
  for (const Row& s : db.table("payslips").view())
    if (text_of(s, "payroll_period_id") == period_id) out.push_back(slip_out(db, s));
  sort_by_name(out, "employee_name");
  return out;
}

Json payroll_array_of(const std::vector<Json>& list) {
  Json a = Json::array();
  for (const Json& j : list) a.push(j);
  return a;
}

// Sums a list of previews or of stored payslips; the flag says which, because the two carry
// different fields.
Json totals_of(const std::vector<Json>& list, bool preview) {
  auto sum = [&](const char* k) {
    int64_t t = 0;
    for (const Json& j : list) t += whole_of(j, k);
    return t;
  };
  Json t = Json::object();
  // Stored payslips have no base_piastres, so the base is worked back from the net. Net 488,100 +
  // advances 100,000 + deductions 50,000 - overtime 8,100 - bonuses 30,000 = 600,000. This works
  // because deductions_piastres holds the part taken, not the full sum of the lines.
  t.add("base_piastres", preview ? sum("base_piastres")
                                 : sum("advance_installment_piastres") + sum("net_piastres") + sum("deductions_piastres") -
                                       sum("overtime_piastres") - sum("bonuses_piastres"));
  t.add("overtime_piastres", sum("overtime_piastres"));
  t.add("bonuses_piastres", sum("bonuses_piastres"));
  t.add("deductions_piastres", sum("deductions_piastres"));
  t.add("advances_piastres", sum("advance_installment_piastres"));
  t.add("net_piastres", sum("net_piastres"));
  t.add("carry_out_piastres", sum("carry_out_piastres"));
  t.add("people", static_cast<int64_t>(list.size()));
  // salary_missing exists only on computed payslips; generate refuses to store any while a salary
  // is missing.
  if (preview) {
    int64_t missing = 0;
    for (const Json& j : list) missing += is_true(member(j, "salary_missing")) ? 1 : 0;
    t.add("missing_salary_count", missing);
  }
  return t;
}

std::vector<Json> preview_of(MockDb& db, const std::string& org, const Row& m) {
  std::vector<Json> out;
  for (const Json& p : compute_payslips(db, org, text_of(m, "start_date").value_or(""), text_of(m, "end_date").value_or("")))
    out.push_back(wire(p));
  return out;
}

// A period of another organization answers 404, as an unknown id does. The coded form adds
// PERIOD_NOT_FOUND, which only mark_paid asks for. Callers edit the returned row in place.
Row& period_of(const MockRequest& r, const std::string& id, bool coded = false) {
  Row* p = r.db->table("payroll_periods").find(id);
  if (p == nullptr || text_of(*p, "org_id") != r.org_id()) {
    if (coded) r.fail(MockResponse::error(404, "Payroll period not found", coded_extras("PERIOD_NOT_FOUND")));
    r.not_found("Payroll period not found");
  }
  return *p;
}

MockResponse conflict_with(const std::string& message, const char* code, std::optional<Json> vars = std::nullopt) {
  return MockResponse::error(409, message, coded_extras(code, std::move(vars)));
}

// Answers for the whole organization, hence the everywhere test. A draft month is computed on each
// call and follows every change of salary, attendance or adjustments; any other status shows the
// stored payslips.
MockResponse current(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_read);
  MockDb& db = *r.db;
  const std::string org = org_of(r);
  const Row m = payroll_current_period(db, org);
  const bool draft = text_of(m, "status") == std::optional<std::string>("draft");
  const std::vector<Json> preview = draft ? preview_of(db, org, m) : std::vector<Json>{};
  const std::vector<Json> slips = draft ? std::vector<Json>{} : slips_of(db, text_of(m, "id").value_or(""));
  const std::string start = text_of(m, "start_date").value_or("");
  std::vector<Json> earlier;
  for (const Row& p : db.table("payroll_periods").view())
    if (text_of(p, "org_id") == org && text_of(p, "start_date").value_or("") < start) earlier.push_back(p);
  // Newest first, which the history below cuts at 24 entries.
  std::stable_sort(earlier.begin(), earlier.end(), [](const Json& a, const Json& b) {
    return text_of(a, "start_date").value_or("") > text_of(b, "start_date").value_or("");
  });
  Json history = Json::array();
  for (size_t i = 0; i < earlier.size() && i < 24; ++i) history.push(earlier[i]);
  int64_t paid = 0;
  for (const Json& s : slips) paid += is_none(member(s, "paid_at")) ? 0 : 1;
  int64_t missing = 0;
  for (const Json& p : preview) missing += is_true(member(p, "salary_missing")) ? 1 : 0;
  Json unsettled = Json::array();
  // Walks the same list backwards, so the oldest unsettled month comes first. It covers all
  // earlier months, not only the 24 in the history, and keeps those still in draft or approved but
  // not fully paid.
  for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
    const std::string status = text_of(*it, "status").value_or("");
    if (status != "draft" && status != "generated") continue;
    const std::vector<Json> list =
        status == "draft" ? preview_of(db, org, *it) : slips_of(db, text_of(*it, "id").value_or(""));
    int64_t net = 0, paid_here = 0;
    for (const Json& s : list) {
      net += whole_of(s, "net_piastres");
      paid_here += is_none(member(s, "paid_at")) ? 0 : 1;
    }
    Json u = Json::object();
    u.add("period_id", text_of(*it, "id").value_or(""));
    u.add("starts_on", text_of(*it, "start_date").value_or(""));
    u.add("ends_on", text_of(*it, "end_date").value_or(""));
    u.add("status", status);
    u.add("net_total_piastres", net);
    u.add("paid_count", status == "draft" ? 0 : paid_here);
    u.add("people", static_cast<int64_t>(list.size()));
    unsettled.push(std::move(u));
  }
  Json out = Json::object();
  out.add("period", m);
  out.add("preview", payroll_array_of(preview));
  out.add("payslips", payroll_array_of(slips));
  out.add("history", std::move(history));
  out.add("totals", slips.empty() ? totals_of(preview, true) : totals_of(slips, false));
  out.add("paid_count", paid);
  out.add("missing_salary_count", missing);
  out.add("unsettled", std::move(unsettled));
  return MockResponse::ok(out);
}

// Freezes a draft month. Both refusals, a wrong status and missing salaries, come before the first
// write, so a refused call changes neither payslips nor advances.
MockResponse generate(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_run);
  MockDb& db = *r.db;
  Row& m = period_of(r, r.param("id"));
  const std::string status = text_of(m, "status").value_or("");
  if (status != "draft") {
    Json vars = Json::object();
    vars.add("status", status);
    r.fail(conflict_with("A " + status + " period is frozen — reopen it (before anyone is paid) to approve it again",
                         "PERIOD_FROZEN", vars));
  }
  const std::string org = org_of(r);
  const std::string pid = text_of(m, "id").value_or("");
  const auto computed =
      compute_payslips(db, org, text_of(m, "start_date").value_or(""), text_of(m, "end_date").value_or(""));
  Json names = Json::array(), ids = Json::array();
  std::string joined;
  // Collects everyone without a salary before refusing, so one answer names them all.
  for (const Json& p : computed) {
    if (!is_true(member(p, "salary_missing"))) continue;
    names.push(text_of(p, "name").value_or(""));
    ids.push(text_of(p, "employee_id").value_or(""));
    joined += (joined.empty() ? "" : ", ") + text_of(p, "name").value_or("");
  }
  if (!names.items().empty()) {
    Json vars = Json::object();
    vars.add("names", names);
    vars.add("employee_ids", ids);
    r.fail(conflict_with("Set a salary first (or mark them not on payroll): " + joined + ".", "SALARY_MISSING", vars));
  }
  auto& slips = db.table("payslips");
  // Payslips already stored for this period are replaced, not doubled.
  slips.remove_where([&](const Row& s) { return text_of(s, "payroll_period_id") == pid; });
  const std::string now = db.now_iso();
  const std::string user = persona_user_id(r.persona);
  int64_t total = 0;
  for (const Json& p : computed) {
    for (const Json& a : member(p, "_applied")->items()) {
      if (Row* adv = db.table("salary_advances").find(text_of(a, "id").value_or(""))) {
        // Each advance goes down by the part its payslip took. At zero it becomes "settled";
        // otherwise it stays approved, and compute_payslips picks it up again for the next period.
        const int64_t rest = whole_of(*adv, "remaining_piastres") - whole_of(a, "applied_piastres");
        set_member(*adv, "remaining_piastres", rest);
        if (rest < 1) set_member(*adv, "status", "settled");
      }
    }
    Json s = Json::object();
    s.add("id", db.new_id("payslips"));
    s.add("org_id", org);
    s.add("payroll_period_id", pid);
    // Each key here must be one that compute_payslips always adds, since the result of member is
    // dereferenced without a test. base_piastres is not among them, which is why totals_of has to
    // derive it.
    for (const char* k : {"employee_id", "base_salary_piastres", "worked_days", "absent_days", "leave_days",
                          "late_minutes", "overtime_minutes", "overtime_piastres", "bonuses_piastres",
                          "deductions_piastres", "advance_installment_piastres", "net_piastres", "carry_out_piastres",
                          "breakdown", "_applied"})
      s.add(k, *member(p, k));
    s.add("generated_at", now);
    // A payslip with nothing to pay is marked paid right away with the method "none". Left open,
    // it would keep mark_paid from ever finding the month complete.
    const bool nothing = whole_of(p, "net_piastres") == 0;
    s.add("paid_method", nothing ? Json("none") : Json());
    s.add("paid_at", nothing ? Json(now) : Json());
    s.add("paid_by", nothing ? Json(user) : Json());
    total += whole_of(p, "net_piastres");
    slips.insert(s, false);
  }
  Json patch = Json::object();
  patch.add("status", "generated");
  patch.add("employee_count", static_cast<int64_t>(computed.size()));
  patch.add("total_net_piastres", total);
  patch.add("generated_at", now);
  patch.add("generated_by", user);
  patch.add("updated_at", now);
  for (const auto& [k, v] : patch.members()) set_member(m, k, v);
  db.table("payroll_periods").reindex();
  return MockResponse::ok(payroll_array_of(slips_of(db, pid)));
}

// Only two moves succeed: generated to draft, which undoes generate, and paid to closed. Every
// other pair ends in one of the refusals at the bottom.
MockResponse set_status(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_run);
  MockDb& db = *r.db;
  Row& m = period_of(r, r.param("id"));
  const Json body = r.json();
  const Json* to_v = member(body, "status");
  const std::optional<std::string> to = to_v && to_v->is_string() ? std::optional(to_v->text()) : std::nullopt;
  const std::string from = text_of(m, "status").value_or("");
  const std::string pid = text_of(m, "id").value_or("");
  const std::string now = db.now_iso();
  if (from == "generated" && to == "draft") {
    if (!trimmed(member(body, "reason"))) r.bad_request("Reopening needs a reason");
    // All payslips are checked before any advance is touched, so a refusal leaves everything as it
    // was. Those with the method "none" do not count as paid, as no money went out.
    for (const Row& s : db.table("payslips").view()) {
      if (text_of(s, "payroll_period_id") != pid) continue;
      if (!is_none(member(s, "paid_at")) && text_of(s, "paid_method") != std::optional<std::string>("none"))
        r.fail(conflict_with("Someone has already been paid — this payroll can't be reopened.", "PAYROLL_PAID_NO_REOPEN"));
    }
    for (const Row& s : db.table("payslips").view()) {
      if (text_of(s, "payroll_period_id") != pid) continue;
      const Json* applied = member(s, "_applied");
      if (applied == nullptr || !applied->is_array()) continue;
      // Returns what generate took. An advance settled with 0 left after a part of 50,000 goes
      // back to 50,000 and to "approved"; without that status compute_payslips would skip it at
      // the next approval.
      for (const Json& a : applied->items()) {
        if (Row* adv = db.table("salary_advances").find(text_of(a, "id").value_or(""))) {
          set_member(*adv, "remaining_piastres", whole_of(*adv, "remaining_piastres") + whole_of(a, "applied_piastres"));
          set_member(*adv, "status", "approved");
        }
      }
    }
    // Must follow the loop above, which reads "_applied" from these rows.
    db.table("payslips").remove_where([&](const Row& s) { return text_of(s, "payroll_period_id") == pid; });
    set_member(m, "status", "draft");
    set_member(m, "employee_count", 0);
    set_member(m, "total_net_piastres", 0);
    set_member(m, "generated_at", Json());
    set_member(m, "generated_by", Json());
    set_member(m, "updated_at", now);
    return MockResponse::ok(m);
  }
  if (from == "paid" && to == "closed") {
    set_member(m, "status", "closed");
    set_member(m, "closed_at", now);
    return MockResponse::ok(m);
  }
  // These two targets are reached through other routes, so each refusal names the way instead of
  // the general message below.
  if (to == "generated")
    r.fail(conflict_with("Approve a month with POST …/generate; it freezes the payslips.", "APPROVE_WITH_GENERATE"));
  if (to == "paid")
    r.fail(conflict_with("A month is Paid when every payslip is marked paid — never by hand (PAY-7).", "PAID_BY_PAYSLIPS"));
  Json vars = Json::object();
  vars.add("from", from);
  vars.add("to", to ? Json(*to) : Json());
  r.fail(conflict_with("A " + from + " period cannot move to " + (to ? *to : "null"), "PERIOD_STATUS_MOVE", vars));
}

// Pays one employee's payslip and, with the last one, the whole month. A month already paid passes
// the status test, so a repeated call is answered with PAYSLIP_ALREADY_PAID and not with a message
// about approval.
MockResponse mark_paid(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_run);
  MockDb& db = *r.db;
  const auto method = text_of(r.json(), "method");
  if (!method || (*method != "cash" && *method != "bank" && *method != "wallet"))
    r.fail(MockResponse::error(400, "method is cash, bank or wallet", coded_extras("PAY_METHOD_INVALID")));
  Row& m = period_of(r, r.param("id"), true);
  const std::string status = text_of(m, "status").value_or("");
  if (status != "generated" && status != "paid")
    r.fail(conflict_with("Approve the payroll before paying it.", "PAYROLL_NOT_APPROVED"));
  const std::string pid = text_of(m, "id").value_or("");
  const std::string employee = r.param("employee_id");
  // Matches unpaid payslips only, so a second payment cannot overwrite the first method and time.
  Row* slip = db.table("payslips").first_where([&](const Row& s) {
    return text_of(s, "payroll_period_id") == pid && text_of(s, "employee_id") == employee &&
           is_none(member(s, "paid_at"));
  });
  if (slip == nullptr)
    r.fail(conflict_with("That payslip is already paid or doesn't exist.", "PAYSLIP_ALREADY_PAID"));
  const std::string now = db.now_iso();
  set_member(*slip, "paid_method", *method);
  set_member(*slip, "paid_at", now);
  set_member(*slip, "paid_by", persona_user_id(r.persona));
  const Json out = slip_out(db, *slip);
  // Runs after the payslip above has been marked, so the last payment finds none open. From then
  // on closed_at reports the month as paid, and the message of assert_open changes with it.
  bool all = true;
  for (const Row& s : db.table("payslips").view())
    if (text_of(s, "payroll_period_id") == pid && is_none(member(s, "paid_at"))) all = false;
  if (all) {
    set_member(m, "status", "paid");
    set_member(m, "paid_at", now);
  }
  return MockResponse::ok(out);
}

// A quoted cell; a text a spreadsheet would take for a formula is kept as
// text by a leading apostrophe.
std::string text_cell(const Json* v) {
  // Anything that is not a text becomes an empty quoted cell.
  std::string t = v && v->is_string() ? v->text() : "";
  if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@' || t[0] == '\t' || t[0] == '\r'))
    t.insert(t.begin(), '\'');
  std::string out = "\"";
  for (char c : t) {
    // A quote inside the text is doubled, as CSV requires: Al "Z" becomes "Al ""Z""".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Works on integers so that no cent is lost to rounding: 123456 gives 1234.56 and 5 gives 0.05.
std::string money_cell(int64_t piastres) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(piastres / 100),
                static_cast<long long>(piastres % 100));
  return buf;
}

// Writes one of two kinds of file: without a method a full table of all payslips, with one a short
// payment list. A blank method counts as none. Drafts are refused because they have no frozen
// payslips to export.
MockResponse export_csv(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_read);
  std::optional<std::string> method;
  if (auto q = r.q("method")) {
    Json t(*q);
    method = trimmed(&t);
  }
  if (method && *method != "bank" && *method != "wallet" && *method != "cash")
    r.bad_request("method is bank, wallet or cash");
  Row& m = period_of(r, r.param("id"));
  if (text_of(m, "status") == std::optional<std::string>("draft"))
    r.fail(conflict_with("Approve the period before exporting it", "PERIOD_NOT_GENERATED"));
  std::string out;
  const auto slips = slips_of(*r.db, text_of(m, "id").value_or(""));
  auto money = [](const Json& s, const char* k) { return money_cell(whole_of(s, k)); };
  // Day counts are reals, so a missing one is printed in the same form as a zero.
  auto day = [](const Json& s, const char* k) {
    const Json* v = member(s, k);
    return v ? text_form(*v) : std::string("0.0");
  };
  if (!method) {
    out = "employee,employee_id,pay_method,account,base,overtime,bonuses,deductions,advance,net,carry_out,worked_days,"
          "absent_days,paid_method\n";
    for (const Json& s : slips) {
      out += text_cell(member(s, "employee_name")) + "," + text_cell(member(s, "employee_id")) + "," +
             text_cell(member(s, "pay_method")) + "," + text_cell(member(s, "pay_account")) + "," +
             money(s, "base_salary_piastres") + "," + money(s, "overtime_piastres") + "," + money(s, "bonuses_piastres") +
             "," + money(s, "deductions_piastres") + "," + money(s, "advance_installment_piastres") + "," +
             money(s, "net_piastres") + "," + money(s, "carry_out_piastres") + "," + day(s, "worked_days") + "," +
             day(s, "absent_days") + "," + text_cell(member(s, "paid_method")) + "\n";
    }
    return MockResponse::text(out);
  }
  // Cash has no account column, and the rows below leave that cell out under the same condition;
  // heading and rows have to change together.
  out = *method == "bank" ? "employee,account,amount\n" : *method == "wallet" ? "employee,wallet_number,amount\n"
                                                                             : "employee,amount\n";
  for (const Json& s : slips) {
    // Selects by the employee's present pay method, not by the method the payslip was paid with.
    // Payslips without a positive net are left out, while those already paid stay in the list.
    if (text_of(s, "pay_method") != method || whole_of(s, "net_piastres") <= 0) continue;
    out += text_cell(member(s, "employee_name")) + ",";
    if (*method != "cash") out += text_cell(member(s, "pay_account")) + ",";
    out += money(s, "net_piastres") + "\n";
  }
  return MockResponse::text(out);
}

// Computes afresh whatever the period's status, so for an approved month the result can differ
// from the frozen payslips.
MockResponse preview(MockRequest& r) {
  require_everywhere(r, cap::hr_payroll_read);
  const std::string org = org_of(r);
  const Row& m = period_of(r, r.param("id"));
  return MockResponse::ok(payroll_array_of(preview_of(*r.db, org, m)));
}

// Needs only the read capability, not everywhere(), and filters row by row instead: a persona
// pinned to a branch gets the payslips of the people it may see. An unknown period or one of
// another organization gives an empty list, not a 404.
MockResponse payslips(MockRequest& r) {
  r.require_cap(cap::hr_payroll_read);
  Json out = Json::array();
  for (const Json& s : slips_of(*r.db, r.param("id")))
    if (text_of(s, "org_id") == r.org_id() && team_sees_employee(r, *r.db, text_of(s, "employee_id"))) out.push(s);
  return MockResponse::ok(out);
}

}  // namespace

void register_payroll_mocks(MockServer& server, MockDb& db) {
  // Seeded before the routes are registered, so the first request already finds the earlier months
  // with their payslips.
  seed_payslips(db);
  server.on("GET", "/staff/payroll/current", current);
  server.on("GET", "/staff/payroll/periods/{id}/preview", preview);
  server.on("GET", "/staff/payroll/periods/{id}/payslips", payslips);
  server.on("POST", "/staff/payroll/periods/{id}/generate", generate);
  server.on("PATCH", "/staff/payroll/periods/{id}/status", set_status);
  server.on("PATCH", "/staff/payroll/periods/{id}/payslips/{employee_id}/paid", mark_paid);
  server.on("GET", "/staff/payroll/periods/{id}/export.csv", export_csv);
  register_pay_line_mocks(server, db);
  register_advance_mocks(server, db);
}

}  // namespace palvo::app::mock
