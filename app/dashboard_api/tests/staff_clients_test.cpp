// The staff and staff pool clients against a scripted transport: what every
// operation sends and how its answer reads (through the shared case runner),
// the points where single operations differ, and how the request records that
// the team screens build write themselves.

#include "client_cases.h"
#include "palvo/api/api_samples.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/staff_api.h"
#include "palvo/api/staff_pool_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

using testing::await;
using testing::check_decode_failures;
using testing::check_operations;
using testing::check_written;
using testing::DecodeCase;
using testing::detail;
using testing::failure_of;
using testing::parse;
using testing::Result;
using testing::sent_of;
using testing::text_of;
using testing::with;

// The generated full sample of a staff or staff pool record, as JSON.
Json full_json(const std::string& record) {
  // The two sample sets are joined once, on the first call, by a lambda that runs in the static's
  // initialiser; later calls reuse the vector. Staff cases go in first and the pool cases are
  // appended behind them, and the search below relies on that order if a name ever occurs in both.
  static const std::vector<samples::Case> cases = [] {
    auto all = samples::staff_cases();
    for (auto& c : samples::staff_pool_cases()) all.push_back(std::move(c));
    return all;
  }();
  // The search is linear and the first match wins, so a staff record would hide a pool record of
  // the same name. The name must match exactly, including case.
  for (const auto& c : cases)
    if (c.record == record) return c.full();
  // A misspelt or unknown record name stops the test with the name in the message, instead of
  // letting an empty Json travel on and fail later as a confusing decode error. Where the lookup
  // happens in a row's answer or expected body, it throws while the table is being built, before
  // the first operation of that test runs.
  throw std::runtime_error("no sample of " + record);
}
// Gives the sample as text, the form in which answers are scripted and expected bodies are
// compared.
std::string full_of(const std::string& record) { return text_of(full_json(record)); }
// Wraps the sample as an array of exactly one element, the smallest answer that makes a list
// operation decode a record.
std::string list_of(const std::string& record) { return "[" + full_of(record) + "]"; }
// Same text as full_of, under a name that marks the request side of a row. The matching call sends
// SAMPLE of the same record, so the sample has to survive from_json and the client's own writing
// without losing or adding a key for the two to agree.
std::string body_of(const std::string& record) { return full_of(record); }
// One token serves as both the C++ type and, stringised, the sample's name, so the two can't drift
// apart. Pass the bare type name as used inside palvo::api: a qualified name would be stringised
// with its qualifier and would miss the sample lookup, which throws.
#define SAMPLE(R) R::from_json(full_json(#R))

// A fixed instant for records that carry times. The hour is counted in UTC from midnight, so
// jan5_at(16) is written as 2026-01-05T16:00:00.000Z whatever the time zone of the machine running
// the tests.
DateTime jan5_at(int hour) {
  using namespace std::chrono;
  // sys_days turns the calendar date into a time point at 00:00 UTC, and the hours are then added
  // to it. A value of 24 or more would therefore roll into the next day rather than be rejected.
  return DateTime(sys_days(year(2026) / January / 5) + hours(hour));
}

// GoogleTest constructs a new fixture for each TEST_F, so scripted answers and recorded requests
// never pass from one test to the next. Within one test they do accumulate, which is why the
// helpers below look at the newest request only.
struct StaffClients : ::testing::Test {
  // Held by shared_ptr so that the test and the client work on the same object: the test scripts
  // answers here and reads back what the client recorded. It must stay declared above api, because
  // members are initialised in declaration order and api is built from this pointer.
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  // The same entry point reaches both clients, api.staff() and api.staff_pool(), and both send
  // through the one scripted transport.
  DashboardApi api{transport};

  // Text of the newest request body, or an empty string when nothing has been sent yet. The
  // emptiness check has to come first, since sent_json reads the last entry without looking
  // whether there is one.
  std::string sent() const { return transport->sent.empty() ? "" : text_of(sent_json()); }
  // Precondition: at least one request was sent and the newest one carried a body. A GET or a
  // DELETE without a body gives nothing to dereference here. The Json is returned as a copy, so it
  // stays valid when further requests are recorded.
  Json sent_json() const { return *transport->sent.back().body; }
  // Evaluated afresh at each use, so the same expression refers to a different request after the
  // next call. Check a request before sending another one, or its details are out of reach of this
  // helper.
  testing::SentRequest last() const { return sent_of(transport->sent.back()); }
};

// Each row reads: operation name, scripted answer, call, then the expected method, path, query and
// body, the kind of result, and the operation name a decode error should carry. Operations with
// Result::none have an empty answer and an empty last entry, as there is no record to misread.
// Arguments differ by position, so swapping the two list_employees filters would give
// department_id=e1&employment_status=d1 and fail the row. Where a call takes both a request record
// and an identifier, the record comes first.
TEST_F(StaffClients, EmployeeAndDepartmentOperations) {
  // The calls are generic lambdas over the client, so a row holds no reference to the fixture and
  // runs against whatever api the runner passes in. SAMPLE inside a lambda is looked up only when
  // that call is made, unlike the answer and body texts beside it.
  check_operations(
      *transport, api,
      {
          {"list_employees", list_of("Employee"), [](auto& a) { await(a.staff().list_employees(std::string("d1"), std::string("e1"))); },
           {"GET", "/staff/employees", "department_id=d1&employment_status=e1", ""}, Result::list, "list_employees"},
          {"create_employee", full_of("Employee"), [](auto& a) { await(a.staff().create_employee(SAMPLE(CreateEmployeeRequest))); },
           {"POST", "/staff/employees", "", body_of("CreateEmployeeRequest")}, Result::record, "create_employee"},
          {"put_employee", full_of("Employee"), [](auto& a) { await(a.staff().put_employee(SAMPLE(PutEmployeeRequest), "e1")); },
           {"PUT", "/staff/employees/e1", "", body_of("PutEmployeeRequest")}, Result::record, "put_employee"},
          {"delete_employee", "", [](auto& a) { await(a.staff().delete_employee("e1")); },
           {"DELETE", "/staff/employees/e1", "", ""}, Result::none, ""},
          {"revoke_device", "", [](auto& a) { await(a.staff().revoke_device("e1")); },
           {"DELETE", "/staff/employees/e1/device", "", ""}, Result::none, ""},
          {"linkable_users", list_of("LinkableUser"), [](auto& a) { await(a.staff().linkable_users()); },
           {"GET", "/staff/employees/linkable", "", ""}, Result::list, "linkable_users"},
          {"put_employee_preferences", "", [](auto& a) { await(a.staff().put_employee_preferences(SAMPLE(Preferences), "i1")); },
           {"PUT", "/staff/employees/i1/preferences", "", body_of("Preferences")}, Result::none, ""},
          {"preference_log", list_of("PreferenceChange"), [](auto& a) { await(a.staff().preference_log("i1")); },
           {"GET", "/staff/employees/i1/preferences/log", "", ""}, Result::list, "preference_log"},
          {"list_departments", list_of("Department"), [](auto& a) { await(a.staff().list_departments()); },
           {"GET", "/staff/departments", "", ""}, Result::list, "list_departments"},
          {"create_department", full_of("Department"), [](auto& a) { await(a.staff().create_department(SAMPLE(UpsertDepartmentRequest))); },
           {"POST", "/staff/departments", "", body_of("UpsertDepartmentRequest")}, Result::record, "create_department"},
          {"delete_department", "", [](auto& a) { await(a.staff().delete_department("i1")); },
           {"DELETE", "/staff/departments/i1", "", ""}, Result::none, ""},
      });
}

// list_attendance takes seven filters of the same type, so each gets its own value and an exchange
// of two shows up in the query. decide_overtime and decide_cover send the same Decide record for
// the same id and read the same answer; only the last path segment tells them apart. Branch rules
// also differ by operation: reading the settings names the branch in the query, deleting a
// branch's rules names it in the path.
TEST_F(StaffClients, AttendanceOperations) {
  // The expected query is one whole string, so the keys are pinned together with their order:
  // from, to, branch_id, employee_id and then the status filters. Reordering them in the client
  // breaks these rows even if a server would not care.
  check_operations(
      *transport, api,
      {
          {"list_attendance", list_of("AttendanceRecord"), [](auto& a) { await(a.staff().list_attendance(std::string("2026-01-03"), std::string("2026-01-09"), std::string("b1"), std::string("e1"), std::string("s1"), std::string("c1"), std::string("o1"))); },
           {"GET", "/staff/attendance", "from=2026-01-03&to=2026-01-09&branch_id=b1&employee_id=e1&status=s1&cover_status=c1&overtime_status=o1", ""}, Result::list, "list_attendance"},
          {"attendance_summary", list_of("AttendanceSummary"), [](auto& a) { await(a.staff().attendance_summary("2026-01-03", "2026-01-09", std::string("b1"), std::string("e1"), std::string("s1"))); },
           {"GET", "/staff/attendance/summary", "from=2026-01-03&to=2026-01-09&branch_id=b1&employee_id=e1&status=s1", ""}, Result::list, "attendance_summary"},
          {"create_manual_record", full_of("AttendanceRecord"), [](auto& a) { await(a.staff().create_manual_record(SAMPLE(ManualRecordRequest))); },
           {"POST", "/staff/attendance", "", body_of("ManualRecordRequest")}, Result::record, "create_manual_record"},
          {"correct_record", full_of("AttendanceRecord"), [](auto& a) { await(a.staff().correct_record(SAMPLE(CorrectRecordRequest), "i1")); },
           {"PATCH", "/staff/attendance/i1", "", body_of("CorrectRecordRequest")}, Result::record, "correct_record"},
          {"punch_for", full_of("AttendanceRecord"), [](auto& a) { await(a.staff().punch_for(SAMPLE(PunchFor))); },
           {"POST", "/staff/attendance/punch", "", body_of("PunchFor")}, Result::record, "punch_for"},
          {"decide_overtime", full_of("AttendanceRecord"), [](auto& a) { await(a.staff().decide_overtime(SAMPLE(Decide), "i1")); },
           {"PATCH", "/staff/attendance/i1/overtime", "", body_of("Decide")}, Result::record, "decide_overtime"},
          {"decide_cover", full_of("AttendanceRecord"), [](auto& a) { await(a.staff().decide_cover(SAMPLE(Decide), "i1")); },
           {"PATCH", "/staff/attendance/i1/cover", "", body_of("Decide")}, Result::record, "decide_cover"},
          {"get_attendance_settings", full_of("AttendanceSettings"), [](auto& a) { await(a.staff().get_attendance_settings(std::string("b1"))); },
           {"GET", "/staff/attendance/settings", "branch_id=b1", ""}, Result::record, "get_attendance_settings"},
          {"put_attendance_settings", full_of("AttendanceSettings"), [](auto& a) { await(a.staff().put_attendance_settings(SAMPLE(PutAttendanceSettingsRequest))); },
           {"PUT", "/staff/attendance/settings", "", body_of("PutAttendanceSettingsRequest")}, Result::record, "put_attendance_settings"},
          {"list_branch_rules", list_of("BranchRules"), [](auto& a) { await(a.staff().list_branch_rules()); },
           {"GET", "/staff/attendance/settings/branches", "", ""}, Result::list, "list_branch_rules"},
          {"delete_branch_rules", "", [](auto& a) { await(a.staff().delete_branch_rules("b1")); },
           {"DELETE", "/staff/attendance/settings/branches/b1", "", ""}, Result::none, ""},
          {"list_attendance_flags", list_of("AttendanceFlag"), [](auto& a) { await(a.staff().list_attendance_flags(std::string("b1"))); },
           {"GET", "/staff/flags", "branch_id=b1", ""}, Result::list, "list_attendance_flags"},
          {"resolve_flag", full_of("AttendanceFlag"), [](auto& a) { await(a.staff().resolve_flag(SAMPLE(ResolveFlag), "i1")); },
           {"PATCH", "/staff/flags/i1", "", body_of("ResolveFlag")}, Result::record, "resolve_flag"},
          {"team_presence", full_of("TeamPresence"), [](auto& a) { await(a.staff().team_presence(std::string("b1"))); },
           {"GET", "/staff/team/presence", "branch_id=b1", ""}, Result::record, "team_presence"},
      });
}

// Several rows break the usual pattern. reset_day is a DELETE that names its day in the query and
// still answers with a DayView. cancel_open_shift is a POST without a body. list_swaps gets no
// argument here yet sends status=pending. decide_claim and decide_swap both send DecideRoster, but
// only the claim answers with a record. decide_holiday uses the date itself as the path
// identifier.
TEST_F(StaffClients, RosterOperations) {
  // roster takes the branch first and then the range, while the report operations take the range
  // first and the branch last. All three are plain texts, so the compiler can't notice a mix-up;
  // the expected query branch_id=b1&from=2026-01-03&to=2026-01-09 does.
  check_operations(
      *transport, api,
      {
          {"roster", full_of("RosterView"), [](auto& a) { await(a.staff().roster("b1", "2026-01-03", "2026-01-09")); },
           {"GET", "/staff/roster", "branch_id=b1&from=2026-01-03&to=2026-01-09", ""}, Result::record, "roster"},
          {"publish", "", [](auto& a) { await(a.staff().publish(SAMPLE(PublishWeek))); },
           {"POST", "/staff/roster/publish", "", body_of("PublishWeek")}, Result::none, ""},
          {"list_assignments", list_of("ScheduleAssignment"), [](auto& a) { await(a.staff().list_assignments()); },
           {"GET", "/staff/schedules", "", ""}, Result::list, "list_assignments"},
          {"create_assignment", full_of("ScheduleAssignment"), [](auto& a) { await(a.staff().create_assignment(SAMPLE(CreateAssignmentRequest))); },
           {"POST", "/staff/schedules", "", body_of("CreateAssignmentRequest")}, Result::record, "create_assignment"},
          {"delete_assignment", "", [](auto& a) { await(a.staff().delete_assignment("i1")); },
           {"DELETE", "/staff/schedules/i1", "", ""}, Result::none, ""},
          {"put_day", full_of("DayView"), [](auto& a) { await(a.staff().put_day(SAMPLE(PutDayRequest))); },
           {"PUT", "/staff/schedules/days", "", body_of("PutDayRequest")}, Result::record, "put_day"},
          {"reset_day", full_of("DayView"), [](auto& a) { await(a.staff().reset_day("e1", "2026-01-05", std::string("b1"))); },
           {"DELETE", "/staff/schedules/days", "employee_id=e1&on_date=2026-01-05&branch_id=b1", ""}, Result::record, "reset_day"},
          {"move_shift", full_of("MoveView"), [](auto& a) { await(a.staff().move_shift(SAMPLE(MoveShiftRequest))); },
           {"POST", "/staff/schedules/days/move", "", body_of("MoveShiftRequest")}, Result::record, "move_shift"},
          {"put_times", full_of("DayView"), [](auto& a) { await(a.staff().put_times(SAMPLE(PutTimesRequest))); },
           {"PUT", "/staff/schedules/days/times", "", body_of("PutTimesRequest")}, Result::record, "put_times"},
          {"list_work_shifts", list_of("WorkShift"), [](auto& a) { await(a.staff().list_work_shifts()); },
           {"GET", "/staff/work-shifts", "", ""}, Result::list, "list_work_shifts"},
          {"create_work_shift", full_of("WorkShift"), [](auto& a) { await(a.staff().create_work_shift(SAMPLE(UpsertWorkShiftRequest))); },
           {"POST", "/staff/work-shifts", "", body_of("UpsertWorkShiftRequest")}, Result::record, "create_work_shift"},
          {"update_work_shift", full_of("WorkShift"), [](auto& a) { await(a.staff().update_work_shift(SAMPLE(UpsertWorkShiftRequest), "i1")); },
           {"PATCH", "/staff/work-shifts/i1", "", body_of("UpsertWorkShiftRequest")}, Result::record, "update_work_shift"},
          {"delete_work_shift", "", [](auto& a) { await(a.staff().delete_work_shift("i1")); },
           {"DELETE", "/staff/work-shifts/i1", "", ""}, Result::none, ""},
          {"get_coverage", full_of("CoverageView"), [](auto& a) { await(a.staff().get_coverage("b1")); },
           {"GET", "/staff/roster/coverage", "branch_id=b1", ""}, Result::record, "get_coverage"},
          {"put_coverage", "", [](auto& a) { await(a.staff().put_coverage(SAMPLE(PutCoverage))); },
           {"PUT", "/staff/roster/coverage", "", body_of("PutCoverage")}, Result::none, ""},
          {"suggestions", list_of("Suggestion"), [](auto& a) { await(a.staff().suggestions("b1", "2026-01-03")); },
           {"GET", "/staff/roster/suggestions", "branch_id=b1&week_start=2026-01-03", ""}, Result::list, "suggestions"},
          {"decide_suggestion", "", [](auto& a) { await(a.staff().decide_suggestion(SAMPLE(DecideSuggestion))); },
           {"POST", "/staff/roster/suggestions/decide", "", body_of("DecideSuggestion")}, Result::none, ""},
          {"list_open_shifts", list_of("OpenShift"), [](auto& a) { await(a.staff().list_open_shifts("2026-01-03", "2026-01-09")); },
           {"GET", "/staff/open-shifts", "from=2026-01-03&to=2026-01-09", ""}, Result::list, "list_open_shifts"},
          {"post_open_shift", full_of("OpenShift"), [](auto& a) { await(a.staff().post_open_shift(SAMPLE(PostOpenShift))); },
           {"POST", "/staff/open-shifts", "", body_of("PostOpenShift")}, Result::record, "post_open_shift"},
          {"cancel_open_shift", "", [](auto& a) { await(a.staff().cancel_open_shift("i1")); },
           {"POST", "/staff/open-shifts/i1/cancel", "", ""}, Result::none, ""},
          {"decide_claim", full_of("ClaimDecision"), [](auto& a) { await(a.staff().decide_claim(SAMPLE(DecideRoster), "i1")); },
           {"PATCH", "/staff/open-shifts/i1/decision", "", body_of("DecideRoster")}, Result::record, "decide_claim"},
          {"list_swaps", list_of("Swap"), [](auto& a) { await(a.staff().list_swaps()); },
           {"GET", "/staff/swaps", "status=pending", ""}, Result::list, "list_swaps"},
          {"decide_swap", "", [](auto& a) { await(a.staff().decide_swap(SAMPLE(DecideRoster), "i1")); },
           {"PATCH", "/staff/swaps/i1/decision", "", body_of("DecideRoster")}, Result::none, ""},
          {"decide_holiday", full_of("HolidayView"), [](auto& a) { await(a.staff().decide_holiday(SAMPLE(HolidayDecision), "2026-01-07")); },
           {"PUT", "/staff/holidays/2026-01-07", "", body_of("HolidayDecision")}, Result::record, "decide_holiday"},
          {"fairness", full_of("FairnessView"), [](auto& a) { await(a.staff().fairness("2026-01")); },
           {"GET", "/staff/roster/fairness", "month=2026-01", ""}, Result::record, "fairness"},
          {"fairness_audits", list_of("FairnessAudit"), [](auto& a) { await(a.staff().fairness_audits()); },
           {"GET", "/staff/roster/fairness/audits", "", ""}, Result::list, "fairness_audits"},
      });
}

// Operations with two path values get different ones, such as k1 and i2 for an adjustment or i1
// and e2 for mark_paid, so exchanged segments fail. Advances are listed under
// /staff/payroll/advances but recorded and reviewed under /staff/advances. clear_expense_advance
// carries its reason in the query of a DELETE without a body. generate_period is a POST without a
// body that answers with a list, and waiving and unwaiving share one request record.
TEST_F(StaffClients, RequestPayAndPayrollOperations) {
  // The period operations show how the result kind is chosen: generate_period, list_payslips and
  // preview_period expect a JSON array, the first two of Payslip and the last of ComputedPayslip,
  // while current answers with a single CurrentPayroll object that has its payslips inside.
  check_operations(
      *transport, api,
      {
          {"list_requests", list_of("StaffRequest"), [](auto& a) { await(a.staff().list_requests(std::string("k1"), std::string("s1"))); },
           {"GET", "/staff/requests", "kind=k1&status=s1", ""}, Result::list, "list_requests"},
          {"create_request_admin", full_of("StaffRequest"), [](auto& a) { await(a.staff().create_request_admin(SAMPLE(CreateStaffRequest))); },
           {"POST", "/staff/requests", "", body_of("CreateStaffRequest")}, Result::record, "create_request_admin"},
          {"decide_request", full_of("StaffRequest"), [](auto& a) { await(a.staff().decide_request(SAMPLE(RequestDecision), "i1")); },
           {"PATCH", "/staff/requests/i1/decision", "", body_of("RequestDecision")}, Result::record, "decide_request"},
          {"list_adjustments", list_of("Adjustment"), [](auto& a) { await(a.staff().list_adjustments(std::string("s1"))); },
           {"GET", "/staff/adjustments", "status=s1", ""}, Result::list, "list_adjustments"},
          {"create_adjustment", full_of("Adjustment"), [](auto& a) { await(a.staff().create_adjustment(SAMPLE(NewAdjustment))); },
           {"POST", "/staff/adjustments", "", body_of("NewAdjustment")}, Result::record, "create_adjustment"},
          {"decide_adjustment", full_of("Adjustment"), [](auto& a) { await(a.staff().decide_adjustment(SAMPLE(DecidePay), "k1", "i2")); },
           {"PATCH", "/staff/adjustments/k1/i2/decision", "", body_of("DecidePay")}, Result::record, "decide_adjustment"},
          {"stop_adjustment", full_of("Adjustment"), [](auto& a) { await(a.staff().stop_adjustment(SAMPLE(StopAdjustment), "k1", "i2")); },
           {"POST", "/staff/adjustments/k1/i2/stop", "", body_of("StopAdjustment")}, Result::record, "stop_adjustment"},
          {"list_advances", list_of("SalaryAdvance"), [](auto& a) { await(a.staff().list_advances()); },
           {"GET", "/staff/payroll/advances", "", ""}, Result::list, "list_advances"},
          {"record_advance", full_of("SalaryAdvance"), [](auto& a) { await(a.staff().record_advance(SAMPLE(RecordAdvance))); },
           {"POST", "/staff/advances/record", "", body_of("RecordAdvance")}, Result::record, "record_advance"},
          {"review_advance", full_of("SalaryAdvance"), [](auto& a) { await(a.staff().review_advance(SAMPLE(ReviewAdvance), "i1")); },
           {"PATCH", "/staff/advances/i1/review", "", body_of("ReviewAdvance")}, Result::record, "review_advance"},
          {"list_expense_advances", list_of("ExpenseAdvance"), [](auto& a) { await(a.staff().list_expense_advances(std::string("b1"))); },
           {"GET", "/staff/expense-advances", "branch_id=b1", ""}, Result::list, "list_expense_advances"},
          {"log_expense_advance", full_of("ExpenseAdvance"), [](auto& a) { await(a.staff().log_expense_advance(SAMPLE(NewExpenseAdvance))); },
           {"POST", "/staff/expense-advances", "", body_of("NewExpenseAdvance")}, Result::record, "log_expense_advance"},
          {"reassign_expense_advance", full_of("ExpenseAdvance"), [](auto& a) { await(a.staff().reassign_expense_advance(SAMPLE(ReassignExpenseAdvance), "i1")); },
           {"PATCH", "/staff/expense-advances/i1", "", body_of("ReassignExpenseAdvance")}, Result::record, "reassign_expense_advance"},
          {"clear_expense_advance", "", [](auto& a) { await(a.staff().clear_expense_advance("i1", "r1")); },
           {"DELETE", "/staff/expense-advances/i1", "reason=r1", ""}, Result::none, ""},
          {"current", full_of("CurrentPayroll"), [](auto& a) { await(a.staff().current()); },
           {"GET", "/staff/payroll/current", "", ""}, Result::record, "current"},
          {"set_period_status", full_of("PayrollPeriod"), [](auto& a) { await(a.staff().set_period_status(SAMPLE(PeriodStatusRequest), "i1")); },
           {"PATCH", "/staff/payroll/periods/i1/status", "", body_of("PeriodStatusRequest")}, Result::record, "set_period_status"},
          {"generate_period", list_of("Payslip"), [](auto& a) { await(a.staff().generate_period("i1")); },
           {"POST", "/staff/payroll/periods/i1/generate", "", ""}, Result::list, "generate_period"},
          {"list_payslips", list_of("Payslip"), [](auto& a) { await(a.staff().list_payslips("i1")); },
           {"GET", "/staff/payroll/periods/i1/payslips", "", ""}, Result::list, "list_payslips"},
          {"preview_period", list_of("ComputedPayslip"), [](auto& a) { await(a.staff().preview_period("i1")); },
           {"GET", "/staff/payroll/periods/i1/preview", "", ""}, Result::list, "preview_period"},
          {"mark_paid", full_of("Payslip"), [](auto& a) { await(a.staff().mark_paid(SAMPLE(MarkPaid), "i1", "e2")); },
           {"PATCH", "/staff/payroll/periods/i1/payslips/e2/paid", "", body_of("MarkPaid")}, Result::record, "mark_paid"},
          {"override_deduction", full_of("PayrollAdjustment"), [](auto& a) { await(a.staff().override_deduction(SAMPLE(OverrideDeductionRequest), "i1")); },
           {"PATCH", "/staff/payroll/deductions/i1/override", "", body_of("OverrideDeductionRequest")}, Result::record, "override_deduction"},
          {"waive_deduction", full_of("PayrollAdjustment"), [](auto& a) { await(a.staff().waive_deduction(SAMPLE(WaiveDeductionRequest), "i1")); },
           {"PATCH", "/staff/payroll/deductions/i1/waive", "", body_of("WaiveDeductionRequest")}, Result::record, "waive_deduction"},
          {"unwaive_deduction", full_of("PayrollAdjustment"), [](auto& a) { await(a.staff().unwaive_deduction(SAMPLE(WaiveDeductionRequest), "i1")); },
           {"PATCH", "/staff/payroll/deductions/i1/unwaive", "", body_of("WaiveDeductionRequest")}, Result::record, "unwaive_deduction"},
          {"delete_deduction", "", [](auto& a) { await(a.staff().delete_deduction("i1")); },
           {"DELETE", "/staff/payroll/deductions/i1", "", ""}, Result::none, ""},
          {"delete_bonus", "", [](auto& a) { await(a.staff().delete_bonus("i1")); },
           {"DELETE", "/staff/payroll/bonuses/i1", "", ""}, Result::none, ""},
          {"discipline_report", full_of("DisciplineReport"), [](auto& a) { await(a.staff().discipline_report("2026-01-03", "2026-01-09", std::string("b1"))); },
           {"GET", "/staff/discipline-report", "from=2026-01-03&to=2026-01-09&branch_id=b1", ""}, Result::record, "discipline_report"},
          {"advances", full_of("AdvancesReport"), [](auto& a) { await(a.staff().advances("2026-01-03", "2026-01-09", std::string("b1"))); },
           {"GET", "/staff/reports/advances", "from=2026-01-03&to=2026-01-09&branch_id=b1", ""}, Result::record, "advances"},
          {"payroll_history", list_of("PayrollHistoryRow"), [](auto& a) { await(a.staff().payroll_history("2026-01-03", "2026-01-09", std::string("b1"))); },
           {"GET", "/staff/reports/payroll-history", "from=2026-01-03&to=2026-01-09&branch_id=b1", ""}, Result::list, "payroll_history"},
          {"labour_vs_sales", list_of("LabourDay"), [](auto& a) { await(a.staff().labour_vs_sales("2026-01-03", "2026-01-09", std::string("b1"))); },
           {"GET", "/staff/reports/labour-vs-sales", "from=2026-01-03&to=2026-01-09&branch_id=b1", ""}, Result::list, "labour_vs_sales"},
      });
}

// Settings are read, written and deleted on one path, so the method and the query carry the
// difference: GET and DELETE name the branch in the query, and PUT sends none. StaffPoolSettings
// is both the body and the answer of the PUT. Drinks and their summary take the same three
// arguments, but one answers with a list and the other with a single record.
TEST_F(StaffClients, StaffPoolOperations) {
  check_operations(
      *transport, api,
      {
          {"get_staff_pool_settings", full_of("StaffPoolSettings"), [](auto& a) { await(a.staff_pool().get_staff_pool_settings(std::string("b1"))); },
           {"GET", "/staff-pool/settings", "branch_id=b1", ""}, Result::record, "get_staff_pool_settings"},
          {"put_staff_pool_settings", full_of("StaffPoolSettings"), [](auto& a) { await(a.staff_pool().put_staff_pool_settings(SAMPLE(StaffPoolSettings))); },
           {"PUT", "/staff-pool/settings", "", body_of("StaffPoolSettings")}, Result::record, "put_staff_pool_settings"},
          {"delete_staff_pool_settings", "", [](auto& a) { await(a.staff_pool().delete_staff_pool_settings("b1")); },
           {"DELETE", "/staff-pool/settings", "branch_id=b1", ""}, Result::none, ""},
          {"get_staff_pool_today", full_of("StaffPoolToday"), [](auto& a) { await(a.staff_pool().get_staff_pool_today("b1", "2026-01-05")); },
           {"GET", "/staff-pool/today", "branch_id=b1&business_date=2026-01-05", ""}, Result::record, "get_staff_pool_today"},
          {"list_staff_drinks", list_of("StaffDrink"), [](auto& a) { await(a.staff_pool().list_staff_drinks("b1", "2026-01-03", "2026-01-09")); },
           {"GET", "/staff-pool/drinks", "branch_id=b1&from=2026-01-03&to=2026-01-09", ""}, Result::list, "list_staff_drinks"},
          {"summarize_staff_drinks", full_of("StaffDrinksSummary"), [](auto& a) { await(a.staff_pool().summarize_staff_drinks("b1", "2026-01-03", "2026-01-09")); },
           {"GET", "/staff-pool/drinks/summary", "branch_id=b1&from=2026-01-03&to=2026-01-09", ""}, Result::record, "summarize_staff_drinks"},
      });
}
// ---- Where single operations differ --------------------------------------------------------------

TEST_F(StaffClients, QueriesCarryOnlyWhatIsGivenAndAlwaysTheRequiredEntries) {
  // One row per request whose query needs a closer look than the operation tables give. The result
  // of the call is ignored, so a row needs no answer of its own.
  struct Row {
    // Shown with a failure, so it should say which case the row stands for.
    const char* name;
    // Takes the client as a parameter for the same reason as in the operation tables, and returns
    // nothing because the decoded result is of no interest here.
    std::function<void(DashboardApi&)> call;
    // Compared apart from the query, so it holds no question mark.
    const char* path;
    // The full query text; an empty string means that no entry may be sent at all.
    const char* query;
  };
  // The rows rest on one distinction: an optional filter that is not given leaves its key out,
  // while one given as an empty text is sent with nothing after the equals sign. So
  // list_employees() has no query, but list_employees(nullopt, "") sends employment_status=.
  // Required entries follow the second form whatever their value: roster("", "", "") sends
  // branch_id=&from=&to=. Treating empty as absent in the client would fail those rows.
  const std::vector<Row> rows{
      {"no filter", [](auto& a) { await(a.staff().list_employees()); }, "/staff/employees", ""},
      {"an empty filter is still sent", [](auto& a) { await(a.staff().list_employees(std::nullopt, std::string())); },
       "/staff/employees", "employment_status="},
      {"pending covers only",
       [](auto& a) {
         // Five empty optionals skip from, to, branch, employee and status, so the one text lands
         // in the sixth place, cover_status. The seventh, the overtime filter, is left to its
         // default and must not appear in the query.
         await(a.staff().list_attendance(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::string("pending")));
       },
       "/staff/attendance", "cover_status=pending"},
      {"reset a day without a branch", [](auto& a) { await(a.staff().reset_day("e1", "2026-01-05")); },
       "/staff/schedules/days", "employee_id=e1&on_date=2026-01-05"},
      {"roster with empty texts", [](auto& a) { await(a.staff().roster("", "", "")); }, "/staff/roster",
       "branch_id=&from=&to="},
      {"fairness of an empty month", [](auto& a) { await(a.staff().fairness("")); }, "/staff/roster/fairness",
       "month="},
      {"every pay line", [](auto& a) { await(a.staff().list_adjustments()); }, "/staff/adjustments", ""},
      {"an empty reason is still sent", [](auto& a) { await(a.staff().clear_expense_advance("x1", "")); },
       "/staff/expense-advances/x1", "reason="},
      {"a report for every branch", [](auto& a) { await(a.staff().payroll_history("2026-01-01", "2026-01-31")); },
       "/staff/reports/payroll-history", "from=2026-01-01&to=2026-01-31"},
      {"the business's pool settings", [](auto& a) { await(a.staff_pool().get_staff_pool_settings()); },
       "/staff-pool/settings", ""},
      {"a pool reset with an empty branch", [](auto& a) { await(a.staff_pool().delete_staff_pool_settings("")); },
       "/staff-pool/settings", "branch_id="},
  };
  // The rows share one transport, so requests pile up across iterations. A call that sent nothing
  // would leave the previous row's request as the newest, and the comparison would then run
  // against that one.
  for (const auto& r : rows) {
    // Adds the row's name to any failure reported until the end of this iteration; without it the
    // two expectations below would look alike for all rows.
    SCOPED_TRACE(r.name);
    // One answer is scripted for one call, and before it, since the client consumes it as soon as
    // the request goes out. An empty array reads as an empty list, which suits the list
    // operations.
    transport->answer(200, "[]");
    // Record results fail to read "[]"; only the request matters here.
    try {
      // Only ApiException is swallowed. Anything else that is thrown here still ends the test as a
      // failure, so a broken call can't pass as an unreadable answer. The request has been
      // recorded by the time the answer is read, so it can be checked after a throw as well.
      r.call(api);
    } catch (const ApiException&) {
    }
    // Reads the request made by this iteration's call, whether or not its answer could be decoded.
    EXPECT_EQ(last().path, r.path);
    // Compares the whole text, so a superfluous key fails as surely as a missing one, and the
    // order of keys counts.
    EXPECT_EQ(last().query, r.query);
  }
}

// An identifier is percent-encoded before it is put into the path. Left as it is, the slash in
// "a/b c" would split it into two segments and the request would address /staff/employees/a/b c,
// another resource.
TEST_F(StaffClients, IdentifiersStayInsideTheirOwnPathSegment) {
  // The answer has to fit the operation here, because await decodes it and, unlike in the query
  // test, nothing catches the exception a mismatch would raise.
  transport->answer(200, full_of("Employee"));
  await(api.staff().put_employee(SAMPLE(PutEmployeeRequest), "a/b c"));
  // The slash becomes %2F and the space %20, not a plus sign, which stands for a space only in
  // form-encoded text such as queries.
  EXPECT_EQ(last().path, "/staff/employees/a%2Fb%20c");
  transport->answer(200, full_of("Adjustment"));
  // The first value needs no encoding and the second does, which shows that each is handled as a
  // segment of its own.
  await(api.staff().decide_adjustment(SAMPLE(DecidePay), "bonus", "x/y"));
  // The slashes that belong to the route stay as they are, and /decision is still a separate
  // segment after the encoded identifier. Encoding the finished path instead of its parts would
  // turn these into %2F too.
  EXPECT_EQ(last().path, "/staff/adjustments/bonus/x%2Fy/decision");
  transport->answer(200, full_of("Payslip"));
  // The braces build the request record in place from the parameter's type, with just the one
  // field that matters here; the body is not looked at.
  await(api.staff().mark_paid({.method = "cash"}, "p 1", "e/1"));
  // Both identifiers sit in the middle of the path: "p 1" becomes p%201 and "e/1" becomes e%2F1,
  // with the fixed segments between and after them untouched.
  EXPECT_EQ(last().path, "/staff/payroll/periods/p%201/payslips/e%2F1/paid");
  transport->answer(200, full_of("HolidayView"));
  await(api.staff().decide_holiday({.decision = "dismissed"}, "2026-01-07"));
  // Digits and hyphens are unreserved characters, so an ISO date passes through the encoding
  // unchanged.
  EXPECT_EQ(last().path, "/staff/holidays/2026-01-07");
}

// The export is handed back as text and never goes through the JSON reader, which would reject a
// CSV. The three answers cover ordinary text, bytes that are not valid UTF-8, and an empty file.
TEST_F(StaffClients, ThePayrollFileIsTheAnswerTextAsItCame) {
  transport->answer(200, "name,net\nMona,100\n");
  // Commas and line ends come back unaltered, including the final newline.
  EXPECT_EQ(await(api.staff().export_period_csv("p1")), "name,net\nMona,100\n");
  // These three checks still refer to the first download; the later calls in this test record
  // requests of their own.
  EXPECT_EQ(last().method, "GET");
  EXPECT_EQ(last().path, "/staff/payroll/periods/p1/export.csv");
  EXPECT_EQ(last().query, "");
  // The byte 0xFF can't occur in valid UTF-8, so this answer tests what becomes of undecodable
  // input. The backslash after it ends the hex escape; a hex digit directly behind it would be
  // read as part of the same escape.
  transport->answer(200, std::string("a,\xff\n"));
  // The bad byte is replaced by U+FFFD, which is EF BF BD in UTF-8, and the text around it is
  // kept. The result is therefore valid UTF-8, though no longer byte for byte what the server
  // sent.
  EXPECT_EQ(await(api.staff().export_period_csv("p1")), "a,\xEF\xBF\xBD\n");
  transport->answer(200, "");
  // No content is a valid, empty file here. The record operations treat an empty body differently:
  // they read it as Null and fail.
  EXPECT_EQ(await(api.staff().export_period_csv("p1")), "");
}

// A successful status with a body that doesn't fit is still a failure, raised as an ApiException.
// The message says where decoding stopped: at the operation when the outermost value is wrong, or
// at a record and its key when the fault lies deeper.
TEST_F(StaffClients, UnreadableAnswersNameTheOperation) {
  // 201 rather than 200, so that the status check below can tell a status taken from the answer
  // from a fixed one.
  transport->answer(201, "");
  // failure_of runs the call and hands back the exception, so that both its status and its message
  // can be examined.
  const ApiException empty = failure_of([&] { await(api.staff().create_employee(SAMPLE(CreateEmployeeRequest))); });
  // The exception keeps the answer's own status although it is a success code. Code that handles
  // these errors can't assume that status() lies in the 4xx or 5xx range.
  EXPECT_EQ(empty.status(), 201);
  // An empty body counts as JSON null, hence "got Null", and is not reported as a syntax error.
  EXPECT_EQ(empty.message(), "Unexpected server data at create_employee: expected an object, got Null.");
  transport->answer(200, "");
  // The same with 200 and a GET, so neither the status nor the method changes how an empty body is
  // read.
  EXPECT_EQ(failure_of([&] { await(api.staff().get_attendance_settings()); }).message(),
            "Unexpected server data at get_attendance_settings: expected an object, got Null.");
  // The outer array is right and its element is wrong, which moves the fault from the operation to
  // an item of its list.
  transport->answer(200, R"(["sales"])");
  const std::string item = failure_of([&] { await(api.staff().list_departments()); }).message();
  // rfind with position 0 matches only at the very start, so this is a prefix test. The square
  // brackets mark an element of the list rather than the list itself. The wording after "got" is
  // left open, and the full message is printed when the check fails.
  EXPECT_EQ(item.rfind("Unexpected server data at list_departments[]: expected an object, got", 0), 0u) << item;

  // Kept as text because two of the rows below start from it, one of them changing two keys.
  const std::string employee = full_of("Employee");
  // A row holds the broken answer, the call, the place the error must name and the type it
  // expected there. with() changes one key of a sample, and nullptr removes it. When several keys
  // are wrong the first one read is reported: a missing employment_status wins over a name of 7. A
  // fault inside a nested record is named by that record, so a bad row gives
  // PresenceRow.late_minutes, whereas a row that is no object gives TeamPresence.rows[]. The
  // c_str() pointers are used up within the expression that owns the strings.
  check_decode_failures(
      *transport, api,
      {{"a salary with a fraction", "[" + with(employee, "base_salary_piastres", "250000.5") + "]",
        [](auto& a) { await(a.staff().list_employees()); }, "Employee.base_salary_piastres", "an integer"},
       {"no employment status, later keys wrong too",
        "[" + with(with(employee, "employment_status", nullptr), "name", "7") + "]",
        [](auto& a) { await(a.staff().list_employees()); }, "Employee.employment_status", "a string"},
       {"late minutes with a fraction", "[" + with(full_of("AttendanceRecord"), "late_minutes", "12.5") + "]",
        [](auto& a) { await(a.staff().list_attendance()); }, "AttendanceRecord.late_minutes", "an integer"},
       {"a break with a fraction", "[" + with(full_of("WorkShift"), "break_minutes", "30.5") + "]",
        [](auto& a) { await(a.staff().list_work_shifts()); }, "WorkShift.break_minutes", "an integer"},
       {"a pay period day with a fraction", with(full_of("AttendanceSettings"), "period_start_day", "26.5"),
        [](auto& a) { await(a.staff().get_attendance_settings()); }, "AttendanceSettings.period_start_day",
        "an integer"},
       {"a presence row that is not an object", with(full_of("TeamPresence"), "rows", "[3]"),
        [](auto& a) { await(a.staff().team_presence()); }, "TeamPresence.rows[]", "an object"},
       {"late minutes as text",
        with(full_of("TeamPresence"), "rows", ("[" + with(full_of("PresenceRow"), "late_minutes", "\"3\"") + "]").c_str()),
        [](auto& a) { await(a.staff().team_presence()); }, "PresenceRow.late_minutes", "an integer"},
       {"a summary missing a count", "[" + with(full_of("AttendanceSummary"), "late_days", nullptr) + "]",
        [](auto& a) { await(a.staff().attendance_summary("2026-01-01", "2026-01-31")); },
        "AttendanceSummary.late_days", "an integer"},
       {"a roster shift without its leave mark",
        with(full_of("RosterView"), "shifts", ("[" + with(full_of("RosterShift"), "on_leave", nullptr) + "]").c_str()),
        [](auto& a) { await(a.staff().roster("b1", "2026-01-03", "2026-01-09")); }, "RosterShift.on_leave",
        "true or false"},
       {"a confidence as text", "[" + with(full_of("Suggestion"), "confidence", "\"72\"") + "]",
        [](auto& a) { await(a.staff().suggestions("b1", "2026-01-03")); }, "Suggestion.confidence", "an integer"},
       {"a gender gap with a fraction",
        with(full_of("FairnessView"), "branches",
             ("[" + with(full_of("BranchFairness"), "gap_points", "21.5") + "]").c_str()),
        [](auto& a) { await(a.staff().fairness("2026-01-01")); }, "BranchFairness.gap_points", "an integer"},
       {"an audit without its report", "[" + with(full_of("FairnessAudit"), "report", nullptr) + "]",
        [](auto& a) { await(a.staff().fairness_audits()); }, "FairnessAudit.report", "an object"},
       {"a move without the taker's day", with(full_of("MoveView"), "to", nullptr),
        [](auto& a) { await(a.staff().move_shift(SAMPLE(MoveShiftRequest))); }, "MoveView.to", "an object"},
       {"a worked day that is no text", "[" + with(full_of("StaffRequest"), "worked_dates", "[1]") + "]",
        [](auto& a) { await(a.staff().list_requests()); }, "StaffRequest.worked_dates[]", "a string"},
       {"a payslip that is no object", with(full_of("CurrentPayroll"), "payslips", "[1]"),
        [](auto& a) { await(a.staff().current()); }, "CurrentPayroll.payslips[]", "an object"},
       {"a pool item that is no text", with(full_of("StaffPoolSettings"), "eligible_item_ids", "[1]"),
        [](auto& a) { await(a.staff_pool().get_staff_pool_settings()); }, "StaffPoolSettings.eligible_item_ids[]",
        "a string"}});
}

// ---- Reading and writing the records ---------------------------------------------------------------

// A record's full sample with one key changed (nullptr: left out), read and written back.
template <typename R>
std::function<Json()> reread_of(const char* record, const char* key, const char* value) {
  // Captures by copy, since the lambda outlives this call. What it copies are pointers, so the
  // arguments must be string literals or other text that lives at least as long as the row.
  // Nothing is read until the lambda runs, so a decode error surfaces in the loop, under the name
  // of its row. The value is JSON text: "null" sets an explicit null, while nullptr removes the
  // key.
  return [=] { return R::from_json(parse(with(full_of(record), key, value))).to_json(); };
}
// As with SAMPLE, the type doubles as the sample's name, which keeps a row from reading one
// record's sample with another record's type.
#define REREAD(R, key, value) reread_of<R>(#R, key, value)

// Each row changes one key, reads the record and writes it back, so it pins both how an edge is
// understood and how it is represented afterwards. This matters where a screen reads a record and
// sends it back: a key that changes from absent to empty, or the reverse, would change the
// request.
TEST_F(StaffClients, RecordsReadTheirEdgesAndWriteThemBack) {
  // A row carries the reading as a closure because the rows span many record types, which a plain
  // table of values could not hold.
  struct Row {
    const char* name;
    std::function<Json()> reread;
    // Only this key is looked up in the written record; the other keys are not compared here.
    const char* key;
    const char* want;  // the key's JSON text written back, nullptr when it is left out
  };
  // Both texts are declared before the table because several of its closures refer to them, and
  // some hold settings by reference. They have to stay alive until the loop below has run.
  const std::string employee = full_of("Employee");
  const std::string settings = full_of("AttendanceSettings");
  // The inner lambda copies the sample text and the two pointers. Capturing by reference there
  // would leave it with k and v, which are gone as soon as employee_with returns.
  auto employee_with = [&](const char* k, const char* v) {
    return [=] { return Employee::from_json(parse(with(employee, k, v))).to_json(); };
  };
  // A missing key has three outcomes. Plain lists such as branch_ids come back as [], optional
  // values are left out again, and free-form JSON such as late_deduction_tiers or breakdown is
  // written as null. The same key can differ by record: overridden is left out by
  // AttendanceSettings but becomes [] in BranchRules, and eligible_item_ids does likewise between
  // StaffPoolSettings and StaffPoolToday. For worked_dates absent and empty stay distinct, as do 0
  // and null for labour_share_bp. Integer fields take 250000.0 and write 250000; 250000.5 is
  // refused.
  const std::vector<Row> rows{
      {"no branches", employee_with("branch_ids", nullptr), "branch_ids", "[]"},
      {"no days off", employee_with("cant_work_days", nullptr), "cant_work_days", "[]"},
      {"a whole salary as a real", employee_with("base_salary_piastres", "250000.0"), "base_salary_piastres", "250000"},
      {"a hidden salary", employee_with("base_salary_piastres", "null"), "base_salary_piastres", nullptr},
      {"no manager",
       [] { return Department::from_json(parse(with(full_of("Department"), "manager_name", "null"))).to_json(); },
       "manager_name", nullptr},
      {"no ladder",
       [&] { return AttendanceSettings::from_json(parse(with(settings, "late_deduction_tiers", nullptr))).to_json(); },
       "late_deduction_tiers", "null"},
      {"a ladder that is a text",
       [&] { return AttendanceSettings::from_json(parse(with(settings, "late_deduction_tiers", "\"x\""))).to_json(); },
       "late_deduction_tiers", "\"x\""},
      {"working days as an integer",
       [&] { return AttendanceSettings::from_json(parse(with(settings, "working_days_per_month", "26"))).to_json(); },
       "working_days_per_month", "26.0"},
      {"settings without overrides",
       [&] { return AttendanceSettings::from_json(parse(with(settings, "overridden", nullptr))).to_json(); },
       "overridden", nullptr},
      {"branch rules without overrides",
       [] { return BranchRules::from_json(parse(with(full_of("BranchRules"), "overridden", nullptr))).to_json(); },
       "overridden", "[]"},
      {"a check-out not made yet",
       [] { return AttendanceRecord::from_json(parse(with(full_of("AttendanceRecord"), "check_out_at", "null"))).to_json(); },
       "check_out_at", nullptr},
      {"a distance in whole metres",
       [] {
         // The distance is a real number, so the integer 12 is accepted and written as 12.0. This
         // is the reverse of the salary row, where a real with no fraction turns into an integer.
         return AttendanceRecord::from_json(parse(with(full_of("AttendanceRecord"), "check_in_distance_meters", "12")))
             .to_json();
       },
       "check_in_distance_meters", "12.0"},
      {"a presence without rows",
       [] { return TeamPresence::from_json(parse(with(full_of("TeamPresence"), "rows", nullptr))).to_json(); }, "rows",
       "[]"},
      {"a shift without own times",
       [] { return WorkShift::from_json(parse(with(full_of("WorkShift"), "day_times", "null"))).to_json(); },
       "day_times", nullptr},
      {"a brief without own times",
       [] { return WorkShiftBrief::from_json(parse(with(full_of("WorkShiftBrief"), "day_times", nullptr))).to_json(); },
       "day_times", "[]"},
      {"a suggestion without reason values",
       [] { return Suggestion::from_json(parse(with(full_of("Suggestion"), "reason_args", nullptr))).to_json(); },
       "reason_args", "null"},
      {"a suggestion whose reason values are a list",
       [] { return Suggestion::from_json(parse(with(full_of("Suggestion"), "reason_args", "[1]"))).to_json(); },
       "reason_args", "[1]"},
      {"a roster without days set by date", REREAD(RosterView, "date_sets", nullptr), "date_sets", nullptr},
      {"a roster without holidays", REREAD(RosterView, "holidays", nullptr), "holidays", "[]"},
      {"a warning in whole minutes as a real", REREAD(LabourWarning, "minutes", "90.0"), "minutes", "90"},
      {"a pattern line for every day", REREAD(ScheduleAssignment, "day_of_week", "null"), "day_of_week", nullptr},
      {"an open shift nobody claimed", REREAD(OpenShift, "claimed_at", "null"), "claimed_at", nullptr},
      {"a need for the whole branch", REREAD(CoverageNeed, "department_id", "null"), "department_id", nullptr},
      {"a gender not set", REREAD(FairnessRow, "gender", "null"), "gender", nullptr},
      {"a holiday not decided", REREAD(HolidayView, "decision", "null"), "decision", nullptr},
      {"a labour share of nothing", REREAD(LabourDay, "labour_share_bp", "0"), "labour_share_bp", "0"},
      {"a day without sales", REREAD(LabourDay, "labour_share_bp", "null"), "labour_share_bp", nullptr},
      {"worked days not sent", REREAD(StaffRequest, "worked_dates", nullptr), "worked_dates", nullptr},
      {"no worked days", REREAD(StaffRequest, "worked_dates", "[]"), "worked_dates", "[]"},
      {"a percentage bonus", REREAD(Adjustment, "amount_piastres", "null"), "amount_piastres", nullptr},
      {"a payroll without unsettled months", REREAD(CurrentPayroll, "unsettled", nullptr), "unsettled", "[]"},
      {"a payslip without its lines", REREAD(Payslip, "breakdown", nullptr), "breakdown", "null"},
      {"pool settings without items", REREAD(StaffPoolSettings, "eligible_item_ids", nullptr), "eligible_item_ids",
       nullptr},
      {"a day's pool without items", REREAD(StaffPoolToday, "eligible_item_ids", nullptr), "eligible_item_ids", "[]"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Kept in a named variable because find returns a pointer into it; searching the temporary
    // directly would leave that pointer dangling.
    const Json written = r.reread();
    // Null means that the key is absent. A key present with the value null gives a valid pointer,
    // which is how the rows tell nullptr from "null" in their last column.
    const Json* v = written.find(r.key);
    // The key must not be written at all; an explicit null fails this check. The whole record is
    // printed on failure, since the wrong value alone wouldn't show what else was written.
    if (r.want == nullptr) EXPECT_EQ(v, nullptr) << text_of(written);
    else {
      // ASSERT rather than EXPECT, because the next line dereferences the pointer. A failure
      // returns from the test, so the remaining rows are not run.
      ASSERT_NE(v, nullptr);
      // Compared as text so that the number's form counts: 26 and 26.0 may be equal as numbers,
      // but only the second is what a real field writes.
      EXPECT_EQ(text_of(*v), r.want);
    }
  }
  // The salary key is left out here, whereas the row above sends it as null.
  const Employee hidden = Employee::from_json(parse(with(employee, "base_salary_piastres", nullptr)));
  // Reads as an implication: a record whose salary_set is false must not hold a salary.
  EXPECT_TRUE(hidden.salary_set || !hidden.base_salary_piastres);
}

// The kind is an open set of texts. One the client doesn't know is kept and written back as it
// came, so a tier of a newer kind survives being read and saved by an older client instead of
// failing the whole settings record.
TEST_F(StaffClients, LateDeductionKindsKeepUnknownTextsAndCompareByText) {
  // "hours" is not among the known kinds, and to_minutes is missing, which makes the tier
  // open-ended.
  const LateTier tier = LateTier::from_json(parse(R"({"from_minutes":1,"kind":"hours","value":2})"));
  EXPECT_EQ(tier.kind.wire(), "hours");
  // Code that branches on the kind needs this check, as reading an unknown text raises no error.
  EXPECT_FALSE(tier.kind.is_known());
  // The unknown kind is written unchanged, the absent to_minutes stays absent, and the value turns
  // from 2 into 2.0 because it is a real number that also has to hold fractions such as 0.5.
  EXPECT_EQ(text_of(tier.to_json()), R"({"from_minutes":1,"kind":"hours","value":2.0})");
  // A known text compares equal to its named constant, so callers can test for a kind without
  // handling texts.
  EXPECT_EQ(LateDeductionKind::from_json("minutes"), LateDeductionKind::minutes);
  // Two unknown kinds read separately are equal when their texts are; being unknown does not make
  // them unequal.
  EXPECT_EQ(LateDeductionKind::from_json("hours"), LateDeductionKind::from_json("hours"));
  // Counts the known kinds only, and the unknown text read above has not been added to them.
  // Adding a kind means raising this number.
  EXPECT_EQ(LateDeductionKind::values().size(), 3u);
}

// These records are filled field by field with designated initialisers, as opposed to the samples
// used elsewhere, so the tests show what happens to fields that are not set.
TEST_F(StaffClients, RequestRecordsWriteWhatTheirBuildersName) {
  // An unset optional is left out unless explicit_nulls names its key, in which case it is written
  // as null. The linked employee thus has "phone":null but no name key. A value wins over its
  // entry: check_out_at is listed and still written as 16:00. An empty text is a value, so phone
  // "" stays "". In the employee put, the salary is neither set nor listed and so is absent, while
  // department_id is null. Unset lists need no entry: day_times is written as []. Keys come out in
  // alphabetical order, whatever the order in explicit_nulls.
  check_written({
      {"a linked employee from the add dialog",
       CreateEmployeeRequest{.app_access = false,
                             .branch_ids = {"b1"},
                             .user_id = "u1",
                             .explicit_nulls = {"phone", "job_title", "hire_date", "gender"}}
           .to_json(),
       R"({"app_access":false,"branch_ids":["b1"],"gender":null,"hire_date":null,"job_title":null,"phone":null,"user_id":"u1"})"},
      {"an imported person",
       CreateEmployeeRequest{.app_access = true, .branch_ids = {"b1"}, .name = "Mona", .phone = "201001234567"}.to_json(),
       R"({"app_access":true,"branch_ids":["b1"],"name":"Mona","phone":"201001234567"})"},
      {"an employee put without department or salary",
       PutEmployeeRequest{.app_access = true,
                          .branch_ids = {"b1"},
                          .employment_status = "active",
                          .name = "Mona",
                          .pay_method = "cash",
                          .phone = "",
                          .explicit_nulls = {"department_id", "employee_code", "job_title", "hire_date",
                                             "termination_date", "national_id", "emergency_contact_name",
                                             "emergency_contact_phone", "notes", "gender", "pay_account"}}
           .to_json(),
       R"({"app_access":true,"branch_ids":["b1"],"department_id":null,"emergency_contact_name":null,)"
       R"("emergency_contact_phone":null,"employee_code":null,"employment_status":"active","gender":null,)"
       R"("hire_date":null,"job_title":null,"name":"Mona","national_id":null,"notes":null,"pay_account":null,)"
       R"("pay_method":"cash","phone":"","termination_date":null})"},
      {"a department", UpsertDepartmentRequest{.name = "Kitchen"}.to_json(), R"({"name":"Kitchen"})"},
      {"preferences cleared",
       Preferences{.cant_work_days = {5, 6}, .explicit_nulls = {"pref_time", "note"}}.to_json(),
       R"({"cant_work_days":[5,6],"note":null,"pref_time":null})"},
      {"only the check-out corrected",
       CorrectRecordRequest{.check_out_at = jan5_at(16),
                            .reason = "forgot",
                            .explicit_nulls = {"check_in_at", "check_out_at", "status"}}
           .to_json(),
       R"({"check_in_at":null,"check_out_at":"2026-01-05T16:00:00.000Z","reason":"forgot","status":null})"},
      {"a record with a derived status",
       ManualRecordRequest{.branch_id = "b1",
                           .business_date = "2026-01-05",
                           .check_in_at = jan5_at(8),
                           .employee_id = "e1",
                           .reason = "till down",
                           .explicit_nulls = {"work_shift_id", "check_in_at", "check_out_at", "status"}}
           .to_json(),
       R"({"branch_id":"b1","business_date":"2026-01-05","check_in_at":"2026-01-05T08:00:00.000Z",)"
       R"("check_out_at":null,"employee_id":"e1","reason":"till down","status":null,"work_shift_id":null})"},
      {"a punch", PunchFor{.employee_id = "e1", .reason = "phone dead"}.to_json(),
       R"({"employee_id":"e1","reason":"phone dead"})"},
      {"a flag ignored", ResolveFlag{.action = "ignore", .explicit_nulls = {"amount_piastres", "reason"}}.to_json(),
       R"({"action":"ignore","amount_piastres":null,"reason":null})"},
      {"an open-ended tier from the setup step",
       LateTier{.from_minutes = 31, .kind = LateDeductionKind::day_fraction, .value_ = 0.5, .explicit_nulls = {"to_minutes"}}
           .to_json(),
       R"({"from_minutes":31,"kind":"day_fraction","to_minutes":null,"value":0.5})"},
      {"a whole-business shift",
       UpsertWorkShiftRequest{.break_minutes = 30,
                              .checkin_window_minutes = 120,
                              .end_time = "16:00:00",
                              .grace_minutes = 15,
                              .is_active = true,
                              .name = "Morning",
                              .overtime_threshold_minutes = 15,
                              .paid_break = false,
                              .start_time = "08:00:00",
                              .valid_days = {0, 1},
                              .explicit_nulls = {"branch_id", "half_day_threshold_minutes", "ot_day_multiplier",
                                                 "ot_night_multiplier"}}
           .to_json(),
       R"({"branch_id":null,"break_minutes":30,"checkin_window_minutes":120,"day_times":[],"end_time":"16:00:00",)"
       R"("grace_minutes":15,"half_day_threshold_minutes":null,"is_active":true,"name":"Morning",)"
       R"("ot_day_multiplier":null,"ot_night_multiplier":null,"overtime_threshold_minutes":15,"paid_break":false,)"
       R"("start_time":"08:00:00","valid_days":[0,1]})"},
  });
  // The printed form is the record name with its keys and values in braces, meant for logs and
  // test output rather than for parsing.
  EXPECT_EQ(Decide{.approve = true}.to_string(), "Decide({approve: true})");
  // The extra parentheses keep the commas between the braces from being taken as separators of the
  // macro's arguments. Texts are printed without quotes, so 15:00:00 stands bare.
  EXPECT_EQ((DayTime{.day_of_week = 1, .end_time = "15:00:00", .start_time = "07:00:00"}.to_string()),
            "DayTime({day_of_week: 1, end_time: 15:00:00, start_time: 07:00:00})");
  // A prefix test again: it pins the record name and created_at as the first key, and leaves open
  // how the time and the remaining values are printed.
  EXPECT_EQ(Department::from_json(full_json("Department")).to_string().rfind("Department({created_at: ", 0), 0u);
}

}  // namespace
}  // namespace palvo::api
