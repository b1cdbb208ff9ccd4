/*
 * Builds the team area's module: its routes with their QML pages, the warm-ups that load data
 * ahead, its texts and the capabilities it names. The base lists are assigned first and each later
 * block appends its pages and capabilities, so an append moved above the assignment would be lost.
 * Each call builds a new module, with no state kept between calls.
 */
#include "palvo/app/team/team_area.h"

#include "team_reads.h"

#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/setup.h"

namespace palvo::app::team {

AreaModule area_module() {
  AreaModule m;
  m.id = "team";
  m.pages = {{"/staff/employees", "qrc:/qt/qml/Palvo/Team/EmployeesPage.qml"},
             {"/staff/setup", "qrc:/qt/qml/Palvo/Team/TeamSetupPage.qml"},
             {"/staff/shifts", "qrc:/qt/qml/Palvo/Team/WorkShiftsPage.qml"},
             {"/staff/payroll", "qrc:/qt/qml/Palvo/Team/PayrollPage.qml"}};
  // Warm-ups are keyed by the same paths as the pages, so a renamed route has to change in both
  // lists. The employees' one needs the organisation and passes an empty id when the scope has
  // none.
  m.warm_ups = {{"/staff/employees", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_employees(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/staff/shifts", [](const DashPrefetcher& warm, const PrefetchScope&) {
                   // The scope parameter is unnamed because this provider is fetched without an
                   // organisation id.
                   prefetch(warm.container(), staffWorkShiftsProvider);
                 }}};
  m.texts = area_text_files("dashboard_team");
  // An assignment, not an append: it replaces whatever the list held, so it must stay ahead of the
  // inserts below.
  m.capabilities = {"hr.staff.read", "hr.staff.create", "hr.staff.edit", "hr.staff.delete", "hr.payroll.edit",
                    "hr.schedule.read", "hr.schedule.create", "hr.schedule.edit", "hr.schedule.delete",
                    "hr.payroll.read", "hr.payroll.run", "hr.advances.decide", "hr.expense_advances.log",
                    "hr.deductions.create"};
  // The weekly roster.
  m.pages.push_back({"/staff/schedule", "qrc:/qt/qml/Palvo/Team/SchedulePage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.schedule.publish"});
  // The attendance and pay rules page.
  m.pages.push_back({"/staff/rules", "qrc:/qt/qml/Palvo/Team/RulesPage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.rules.edit", "hr.rules.view", "hr.roster.settings"});
  // The attendance log.
  m.pages.push_back({"/staff/attendance", "qrc:/qt/qml/Palvo/Team/AttendancePage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.attendance.read", "hr.attendance.create", "hr.attendance.edit"});
  // The approvals queue.
  m.pages.push_back({"/staff/approvals", "qrc:/qt/qml/Palvo/Team/ApprovalsPage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.leave.edit", "hr.advances.decide", "hr.shift_cover.confirm", "hr.overtime.approve"});
  // The requests inbox.
  m.pages.push_back({"/staff/requests", "qrc:/qt/qml/Palvo/Team/RequestsPage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.leave.read", "hr.leave.create"});
  // The team board and the team reports.
  m.pages.push_back({"/staff/team", "qrc:/qt/qml/Palvo/Team/TeamBoardPage.qml"});
  m.pages.push_back({"/staff/reports", "qrc:/qt/qml/Palvo/Team/StaffReportsPage.qml"});
  m.capabilities.insert(m.capabilities.end(), {"hr.attendance.punch_others", "hr.adjustments.create", "hr.requests.self_approve"});
  return m;
}

}  // namespace palvo::app::team
