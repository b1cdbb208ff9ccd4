#pragma once
// The team area of the demo service: the team seed (departments, the standing
// week of every staff member), the scope reads every team handler shares, the
// employees and departments routes and the branch update of the team setup.

#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/phone.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {

// One staff member's standing place in the week.
struct TeamRosterSlot {
  Json employee;
  std::string shift;  // "morning" or "evening"
  int day_off = 0;    // 0 = Sunday .. 6 = Saturday
  std::string branch_id() const;
  std::string org_key() const;  // "cafe" or "bakehouse"
  std::string work_shift_id() const;
};

namespace TeamSeedIds {
std::string department(std::string_view org_key, std::string_view department_key);
std::string work_shift(std::string_view org_key, std::string_view shift_key);
std::string open_shift(std::string_view key);
std::string swap(std::string_view key);
std::string expense_advance(std::string_view key);
std::string adjustment(std::string_view key);
std::string advance(std::string_view key);
std::string leave_type(std::string_view org_key, std::string_view type_key);
std::string request(std::string_view key);
std::string flag(std::string_view key);
std::string attendance(std::string_view employee_id, std::string_view day_key);
}  // namespace TeamSeedIds

// The seeded Morning and Evening shifts' minutes after the start before a
// check-in counts as late, and after the end before a check-out counts as
// overtime: the seeded punches are counted by them as a correction is.
inline constexpr int64_t kSeedShiftGraceMinutes = 15;
inline constexpr int64_t kSeedShiftOvertimeThresholdMinutes = 15;

// The seeded history, built once for the process from the roster.
struct TeamHistory {
  std::vector<Json> assignments, attendance, flags, leave_types, requests, advances, adjustments, expense_advances,
      swaps, open_shifts, payroll_periods;
};
const TeamHistory& team_history();
// Writes the history's tables (called once per database by load_team_seed).
void load_team_history(MockDb& db);
// The whole calendar days the team's dated rows move by for this database:
// from the seed's own today to the start's, also on a start earlier in the
// day than the seed's (whose demo shift is a day less).
std::chrono::days team_days_on(const MockDb& db);

// Dates are "YYYY-MM-DD" texts on the demo's calendar.
std::string team_add_days(const std::string& date, int n);
int team_weekday(const std::string& date);  // 0 = Sunday .. 6 = Saturday
const TeamRosterSlot& team_slot_of(const std::string& employee_id);
// The first day from `date` that is not the employee's weekly day off.
std::string team_working_day_from(std::string_view employee_key, const std::string& date);
// Pay taken for lateness: none under 15 minutes, 30 minutes' pay up to 30,
// a quarter day up to 60, half a day beyond (26 working days, 480-minute shifts).
int64_t team_late_penalty(int64_t late_minutes, int64_t salary_piastres);
// Half the employee's base salary: the most an advance may leave outstanding.
int64_t team_advance_cap(std::string_view employee_key);

// The seed's roster, departments and the department of every staff member; fixed for the process.
const std::vector<TeamRosterSlot>& team_roster();
const std::vector<Json>& team_departments();
std::string team_department_key(std::string_view job_title);

// Once per database (marker table "_team_seed"): the departments, and each
// staff member's department on their employee row.
void load_team_seed(MockDb& db);
// Once per database (marker table "_employees_seed"): four paired phones and two linkable users.
void load_employees_seed(MockDb& db);
// The shared seed's employees and users as tables, when nobody made them yet.
void load_people_tables(MockDb& db);

// Scope reads every team handler shares.
std::optional<std::string> team_org_of_branch(MockDb& db, const std::optional<std::string>& branch_id);
Row* team_employee_row(MockDb& db, const std::optional<std::string>& employee_id);
std::optional<std::string> team_org_of_employee(MockDb& db, const std::optional<std::string>& employee_id);
bool team_sees_employee(const MockRequest& request, MockDb& db, const std::optional<std::string>& employee_id);


// Payroll: one computed payslip per employee on payroll for the month
// [start, end] (dates "YYYY-MM-DD"), in name order; writes nothing.
std::vector<Json> compute_payslips(MockDb& db, const std::string& org, const std::string& start, const std::string& end);
// The pay period holding `day` whose start day is `start_day` (taken into 1..28).
std::pair<std::string, std::string> payroll_window(const std::string& day, int64_t start_day);
// The organisation's month holding today, made as a draft when none does.
Row& payroll_current_period(MockDb& db, const std::string& org);
void register_payroll_mocks(MockServer& server, MockDb& db);
void register_pay_line_mocks(MockServer& server, MockDb& db);
void register_advance_mocks(MockServer& server, MockDb& db);
// The business's attendance and pay rules and the branches' overrides.
void register_rules_mocks(MockServer& server, MockDb& db);

void register_team_read_mocks(MockServer& server, MockDb& db);
void register_team_setup_mocks(MockServer& server, MockDb& db);
void register_employees_mocks(MockServer& server, MockDb& db);
// Once per database (marker table "_shift_seed"): each organisation's Morning and Evening shifts.
void load_shift_seed(MockDb& db);
// The work shifts and the standing weekly assignments.
void register_shifts_mocks(MockServer& server, MockDb& db);
// Once per database (marker table "_schedule_seed"): published weeks, changed days, holidays.
void load_schedule_seed(MockDb& db);
// The weekly roster read, publishing, public holidays and open shifts.
void register_roster_mocks(MockServer& server, MockDb& db);
// The attendance log: its list and totals, the manual record and the correction.
void register_attendance_mocks(MockServer& server, MockDb& db);
// Staff requests as the caller sees them and their decisions; swaps, claims, covers and overtime decisions.
void register_approvals_mocks(MockServer& server, MockDb& db);
// Today's shift of a person from the standing weekly assignments: the work
// shift and its start and end instants (none without an assignment that day).
// An approved swap written on the schedule: the two shifts change hands for
// their dates; and an approved claim of an open shift: the shift joins its
// claimer's day. Both refuse (409) what the schedule refuses, before writing.
void team_roster_swap(const MockRequest& r, const Row& swap);
void team_roster_fill(const MockRequest& r, const Row& open_shift);

struct TeamShiftToday {
  std::optional<Json> shift;
  std::optional<Instant> start, end;
};
TeamShiftToday team_shift_on(MockDb& db, const std::string& employee_id, const std::string& date);
// Who is in, late, done, absent or on leave today in the branches in scope (none: every branch).
Json team_presence_of(MockDb& db, Instant now, const std::string& org, const std::optional<std::vector<std::string>>& scope);
// The team board: presence, the attendance flags and their resolution, punching for a colleague.
void register_team_board_mocks(MockServer& server, MockDb& db);
// Filing a staff request for oneself or another employee.
void register_request_filing_mocks(MockServer& server, MockDb& db);
// The team reports over [from, to] (days "YYYY-MM-DD"); a scope of none is every branch.
Json team_advances_report(MockDb& db, const std::string& org, const std::string& from, const std::string& to,
                          const std::optional<std::vector<std::string>>& scope);
Json team_payroll_history(MockDb& db, const std::string& org, const std::string& from, const std::string& to);
Json team_labour_vs_sales(MockDb& db, const std::string& org, const std::string& from, const std::string& to,
                          const std::optional<std::vector<std::string>>& scope);
// The team reports: labour against sales, payroll history, advances.
void register_team_reports_mocks(MockServer& server, MockDb& db);
// The area's registrar: the seed, then every handler group in order.
void register_team_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
