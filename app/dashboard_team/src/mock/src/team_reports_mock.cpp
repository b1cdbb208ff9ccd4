// The demo service's team reports over a range of days: the advances handed
// out, the payroll history month by month, and labour cost set against sales
// per day and branch. Read only.

#include "payroll_guards.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::mock {

namespace team_reports_detail {

// Builds three reports as JSON from the mock tables. A request passes through report_query, which
// checks the days, then through a permission check, and only then reaches a builder that filters
// rows by organisation and range and adds them up. The builders do no permission checks of their
// own, so a new caller must settle rights and branch scope first. Days are compared as plain text
// throughout, which matches calendar order only because report_query admits nothing but the
// fixed-width form. Money stays in whole piastres.
struct ReportQuery {
  std::optional<std::string> branch;
  std::string from, to;
};

// None means every branch.
using ReportScope = std::optional<std::vector<std::string>>;

// Relies on bad_request not returning, as both days are dereferenced straight after the check.
// When both are absent, the message names `from`.
ReportQuery report_query(const MockRequest& r) {
  const auto from = payroll::given_q(r, "from");
  const auto to = payroll::given_q(r, "to");
  if (!from || !to)
    r.bad_request(std::string("Query deserialize error: missing field `") + (!from ? "from" : "to") + "`");
  // Only calendar days: a longer text would be compared as text against stored days.
  const bool parses = palvo::text::matches_shape(*to, "9999-99-99") && palvo::text::matches_shape(*from, "9999-99-99") && parse_iso(*to + "T00:00:00Z") &&
                      parse_iso(*from + "T00:00:00Z");
  // The shape alone would accept 2024-99-99, so each day also goes through parse_iso as a midnight
  // time before day_number sees it.
  if (!parses) r.bad_request("Query deserialize error: input contains invalid characters");
  const int64_t days = payroll::day_number(*to) - payroll::day_number(*from);
  // The filters count both ends, so a difference of 0 is a one-day report and 400 spans 401
  // calendar days.
  if (days < 0 || days > 400) r.bad_request("The range must be 0–400 days");
  return {payroll::given_q(r, "branch_id"), *from, *to};
}

// The capability is checked for the branch as asked, before any scope is built. A named branch
// becomes a list of one without looking at the persona's own branches, so the require_cap call
// must stay ahead of that return.
ReportScope report_scope(const MockRequest& r, const std::optional<std::string>& branch) {
  r.require_cap(cap::hr_payroll_read, branch);
  if (branch) return std::vector<std::string>{*branch};
  return persona_branch_ids(r.persona);
}

// No scope lets everything through, even a row without a branch. An empty list is the opposite and
// matches nothing.
bool report_in_scope(const ReportScope& scope, const std::optional<std::string>& branch) {
  if (!scope) return true;
  return branch && std::find(scope->begin(), scope->end(), *branch) != scope->end();
}

// Both ends are included, and a missing value is never in range.
bool report_between(const std::optional<std::string>& v, const std::string& from, const std::string& to) {
  return v && from <= *v && *v <= to;
}

// The day an advance counts for: the decision if there is one, else the creation. A decision time
// that doesn't parse gives no day at all; it does not fall back to the creation time. Using the
// Cairo day matters near midnight: 23:30 UTC on 10 January is already 11 January there.
std::optional<std::string> given_on(const Row& advance) {
  auto at = text_of(advance, "decided_at");
  if (!at) at = text_of(advance, "created_at");
  if (!at) return std::nullopt;
  const auto t = parse_iso(*at);
  if (!t) return std::nullopt;
  return MockClock::cairo_date(*t);
}

// A key the row lacks is still written, with an empty value, so every row of a list has the same
// keys in the same order.
Json cut(const Row& row, std::initializer_list<const char*> keys) {
  Json out = Json::object();
  for (const char* k : keys) {
    const Json* v = member(row, k);
    out.add(k, v ? *v : Json());
  }
  return out;
}

}  // namespace team_reports_detail

// Filters and sorts salary and expense advances separately, then cuts the rows and sums them in
// one pass, so the totals always agree with the rows listed. Salary advances are placed by their
// employee's branches, expense advances by their own branch.
Json team_advances_report(MockDb& db, const std::string& org, const std::string& from, const std::string& to,
                          const std::optional<std::vector<std::string>>& scope) {
  using namespace team_reports_detail;
  std::map<std::string, std::vector<std::string>> branches_of;
  for (const Row& e : db.table("employees").view()) {
    auto& list = branches_of[text_of(e, "id").value_or("")];
    if (const Json* ids = member(e, "branch_ids"); ids && ids->is_array())
      for (const Json& b : ids->items())
        if (b.is_string()) list.push_back(b.text());
  }
  // Holds pointers to the table's rows, so the table must not change before they are cut into JSON
  // below.
  std::vector<const Row*> salary;
  for (const Row& a : db.table("salary_advances").view()) {
    if (text_of(a, "org_id") != org) continue;
    const auto status = text_of(a, "status");
    if (status != "approved" && status != "settled") continue;
    if (!report_between(given_on(a), from, to)) continue;
    // One branch in common is enough: an employee of A and B shows in a report on B. An advance
    // whose employee is unknown is dropped under a scope but kept without one.
    if (scope) {
      const auto it = branches_of.find(text_of(a, "employee_id").value_or(""));
      if (it == branches_of.end() ||
          std::none_of(it->second.begin(), it->second.end(), [&](const std::string& b) { return report_in_scope(scope, b); }))
        continue;
    }
    salary.push_back(&a);
  }
  // Newest created first, although the range filter goes by decision day, so the given_on values
  // in the list may not run in order.
  std::stable_sort(salary.begin(), salary.end(), [](const Row* a, const Row* b) {
    return compare_json(member(*a, "created_at"), member(*b, "created_at")) > 0;
  });
  std::vector<const Row*> expense;
  for (const Row& e : db.table("expense_advances").view()) {
    const auto branch = text_of(e, "branch_id");
    // The organisation is found through the branch, so an expense advance without one is left out
    // even when the scope is every branch.
    if (!branch || team_org_of_branch(db, branch) != org) continue;
    if (!report_between(text_of(e, "given_on"), from, to) || !report_in_scope(scope, branch)) continue;
    expense.push_back(&e);
  }
  std::stable_sort(expense.begin(), expense.end(), [](const Row* a, const Row* b) {
    const int c = compare_json(member(*a, "given_on"), member(*b, "given_on"));
    if (c != 0) return c > 0;
    return compare_json(member(*a, "created_at"), member(*b, "created_at")) > 0;
  });
  int64_t given = 0, outstanding = 0, spent = 0;
  Json salary_rows = Json::array();
  for (const Row* a : salary) {
    Json row = cut(*a, {"id", "employee_id", "employee_name", "amount_piastres", "remaining_piastres", "installments", "status"});
    const auto on = given_on(*a);
    row.add("given_on", on ? Json(*on) : Json());
    given += payroll::whole_of(*a, "amount_piastres");
    // Settled advances count as given but not as outstanding. An approved 50000 with 20000
    // remaining plus a settled 30000 gives 80000 given and 20000 outstanding.
    if (text_of(*a, "status") == "approved") outstanding += payroll::whole_of(*a, "remaining_piastres");
    salary_rows.push(std::move(row));
  }
  Json expense_rows = Json::array();
  for (const Row* e : expense) {
    expense_rows.push(cut(*e, {"id", "employee_id", "employee_name", "amount_piastres", "purpose", "via", "given_on"}));
    spent += payroll::whole_of(*e, "amount_piastres");
  }
  Json out = Json::object();
  out.add("salary", std::move(salary_rows));
  out.add("expense", std::move(expense_rows));
  out.add("salary_given_piastres", given);
  out.add("salary_outstanding_piastres", outstanding);
  out.add("expense_given_piastres", spent);
  return out;
}

// Takes no branch scope: each period's sums cover all its payslips, so the caller must hold the
// right for the whole organisation.
Json team_payroll_history(MockDb& db, const std::string& org, const std::string& from, const std::string& to) {
  std::vector<const Row*> periods;
  for (const Row& p : db.table("payroll_periods").view()) {
    if (text_of(p, "org_id") != org) continue;
    // Keeps periods that overlap the range, not just those inside it. A period from 26 January to
    // 25 February is listed for 1 to 10 February, with its full totals. A period without an end
    // date reads as "" and is skipped.
    if (text_of(p, "end_date").value_or("") < from || text_of(p, "start_date").value_or("") > to) continue;
    periods.push_back(&p);
  }
  std::stable_sort(periods.begin(), periods.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "start_date").value_or("") > text_of(*b, "start_date").value_or("");
  });
  // Without a payslips table the periods are still listed, with all sums at zero.
  const bool slips = db.has_table("payslips");
  Json out = Json::array();
  for (const Row* p : periods) {
    const std::string id = text_of(*p, "id").value_or("");
    int64_t people = 0, base = 0, ot_min = 0, ot = 0, bonuses = 0, deductions = 0, advances = 0, net = 0;
    if (slips)
      for (const Row& s : db.table("payslips").view()) {
        if (text_of(s, "payroll_period_id") != id) continue;
        // Counts payslips, not distinct employees.
        ++people;
        base += payroll::whole_of(s, "base_salary_piastres");
        ot_min += payroll::whole_of(s, "overtime_minutes");
        ot += payroll::whole_of(s, "overtime_piastres");
        bonuses += payroll::whole_of(s, "bonuses_piastres");
        deductions += payroll::whole_of(s, "deductions_piastres");
        advances += payroll::whole_of(s, "advance_installment_piastres");
        net += payroll::whole_of(s, "net_piastres");
      }
    Json row = Json::object();
    row.add("period_id", id);
    for (const char* k : {"name", "start_date", "end_date", "status"}) {
      const Json* v = member(*p, k);
      row.add(k, v ? *v : Json());
    }
    row.add("people", people);
    row.add("base_piastres", base);
    row.add("overtime_minutes", ot_min);
    row.add("overtime_piastres", ot);
    row.add("bonuses_piastres", bonuses);
    row.add("deductions_piastres", deductions);
    row.add("advances_piastres", advances);
    row.add("net_piastres", net);
    out.push(std::move(row));
  }
  return out;
}

// Prices each attendance record from the monthly base salary, nets each order, and groups both by
// day and branch. A pair appears if either side has a record, so a day with labour but no sales
// still gets a row.
Json team_labour_vs_sales(MockDb& db, const std::string& org, const std::string& from, const std::string& to,
                          const std::optional<std::vector<std::string>>& scope) {
  using namespace team_reports_detail;
  const Row* settings = db.table("attendance_settings").first_where([&](const Row& s) { return text_of(s, "org_id") == org; });
  int64_t days = settings ? payroll::whole_of(*settings, "working_days_per_month") : 0;
  // Covers missing settings as well as a stored zero, which would otherwise make the per-minute
  // division below divide by zero.
  if (days == 0) days = 26;
  // Eight hours a day: 26 days give 12480 minutes, so a salary of 1248000 piastres costs 100 a
  // minute.
  const double month_minutes = static_cast<double>(days) * 480.0;
  double multiplier = 1.35;
  if (settings)
    if (const auto m = payroll::real_of(member(*settings, "overtime_day_multiplier"))) multiplier = *m;
  std::map<std::string, int64_t> base;
  for (const Row& e : db.table("employees").view())
    base[text_of(e, "id").value_or("")] = payroll::whole_of(e, "base_salary_piastres");
  using Key = std::pair<std::string, std::string>;
  std::map<Key, int64_t> labour, sales;
  // Collects the keys of both maps, so the output loop visits each day and branch once.
  std::map<Key, bool> seen;
  for (const Row& rec : db.table("attendance_records").view()) {
    if (text_of(rec, "org_id") != org || is_none(member(rec, "check_in_at"))) continue;
    const auto day = text_of(rec, "business_date");
    const auto branch = text_of(rec, "branch_id");
    if (!report_between(day, from, to) || !branch || !report_in_scope(scope, branch)) continue;
    const bool cover = !is_none(member(rec, "covered_employee_id"));
    // A shift worked in someone's place costs nothing here until the cover is confirmed.
    if (cover && text_of(rec, "cover_status") != "confirmed") continue;
    const auto it = base.find(text_of(rec, "employee_id").value_or(""));
    const double pay = it == base.end() ? 0.0 : static_cast<double>(it->second);
    const double regular = pay * static_cast<double>(payroll::whole_of(rec, "worked_minutes")) / month_minutes;
    double overtime = 0;
    // Adds only the premium over the plain rate, and never for cover shifts. At 100 piastres a
    // minute, 60 approved minutes at 1.35 add 2100, not 8100.
    if (!cover && text_of(rec, "overtime_status") == "approved")
      overtime = pay * static_cast<double>(payroll::whole_of(rec, "overtime_minutes")) * (multiplier - 1.0) / month_minutes;
    const Key k{*day, *branch};
    // Converted to whole piastres record by record, so a day's total is a sum of whole amounts.
    labour[k] += palvo::numbers::whole_number<int64_t>(regular + overtime);
    seen[k] = true;
  }
  for (const Row& o : db.table("orders").view()) {
    const auto branch = text_of(o, "branch_id");
    if (!branch || !report_in_scope(scope, branch)) continue;
    const Row* b = db.table("branches").find(*branch);
    if (b == nullptr || text_of(*b, "org_id") != org) continue;
    const auto status = text_of(o, "status");
    if (status == "voided" || status == "refunded") continue;
    const auto created = text_of(o, "created_at");
    const auto at = created ? parse_iso(*created) : std::nullopt;
    if (!at) continue;
    // Orders carry a time rather than a business day, so they are placed on their Cairo day to
    // line up with the attendance side.
    const std::string day = MockClock::cairo_date(*at);
    if (!report_between(day, from, to)) continue;
    const Key k{day, *branch};
    // Partial refunds come off here: 50000 with 12000 refunded counts as 38000. Orders marked
    // refunded were already skipped above.
    sales[k] += payroll::whole_of(o, "total_amount") - payroll::whole_of(o, "refunded_amount");
    seen[k] = true;
  }
  Json out = Json::array();
  // The map's key order sorts rows by date, then branch. Indexing labour or sales with a key it
  // lacks yields zero.
  for (const auto& [k, _] : seen) {
    const int64_t l = labour[k], s = sales[k];
    Json row = Json::object();
    row.add("date", k.first);
    row.add("branch_id", k.second);
    row.add("labour_piastres", l);
    row.add("sales_piastres", s);
    // Hundredths of a percent, cut to a whole number: labour of 30000 against sales of 120000
    // gives 2500, or 25%. Without positive sales there is no share, which also avoids dividing by
    // zero.
    row.add("labour_share_bp", s > 0 ? Json(l * 10000 / s) : Json());
    out.push(std::move(row));
  }
  return out;
}

// The handlers reach the database through the request, so the database argument is unused.
void register_team_reports_mocks(MockServer& server, MockDb& /*db*/) {
  using namespace team_reports_detail;
  server.on("GET", "/staff/reports/labour-vs-sales", [](MockRequest& r) {
    const ReportQuery q = report_query(r);
    const ReportScope scope = report_scope(r, q.branch);
    return MockResponse::ok(team_labour_vs_sales(*r.db, r.org_id().value_or(""), q.from, q.to, scope));
  });
  server.on("GET", "/staff/reports/payroll-history", [](MockRequest& r) {
    const ReportQuery q = report_query(r);
    // The history has no split by branch, so the capability is asked for through
    // require_everywhere instead of a branch scope.
    payroll::require_everywhere(r, cap::hr_payroll_read);
    return MockResponse::ok(team_payroll_history(*r.db, r.org_id().value_or(""), q.from, q.to));
  });
  server.on("GET", "/staff/reports/advances", [](MockRequest& r) {
    const ReportQuery q = report_query(r);
    const ReportScope scope = report_scope(r, q.branch);
    return MockResponse::ok(team_advances_report(*r.db, r.org_id().value_or(""), q.from, q.to, scope));
  });
}

}  // namespace palvo::app::mock
