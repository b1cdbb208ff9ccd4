// Every action of the team screens, run over the team demo for a user who
// lacks the action's capability, acts or says why: its request goes out and
// the service's refusal is shown, a refused form says why at its fields, or
// its control is disabled by the right the screen checks.
#include "approvals/approvals_models.h"
#include "attendance/attendance_models.h"
#include "employees/employee_dialog_model.h"
#include "employees/employee_fields.h"
#include "employees/employees_models.h"
#include "import/import_people.h"
#include "payroll/payroll_page_model.h"
#include "payrules/rules_page_model.h"
#include "requests/new_request_model.h"
#include "schedule/coverage_card_model.h"
#include "schedule/day_editor_model.h"
#include "schedule/preferences_model.h"
#include "schedule/schedule_page_model.h"
#include "setup/setup_wizard_model.h"
#include "shared/time_range.h"
#include "shifts/shifts_models.h"
#include "team_board/team_board_models.h"
#include "team_reports/team_reports_models.h"
#include "team_world.h"

#include "palvo/app/mock/personas.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/testing/app/action_guard.h"
#include "palvo/testing/app/kept_files.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"
#include "schedule/fairness_card_model.h"

#include <gtest/gtest.h>

namespace palvo::app::team {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using team::testing::TeamWorld;

// Builds a new demo world on each call, so a request approved or a person added in one world
// leaves no trace in the next. `without` is the capability the user is to lack. The test hands
// this function itself to check_actions, and the prepare steps of the table rely on what it puts
// together here.
GuardWorld team_world(const std::string& without) {
  // Shared, because the world has to outlive this function: the settle function returned below
  // holds it too, and the ApproveWithPayModel row reaches its database again through the guard
  // world's `keep`.
  auto w = std::make_shared<TeamWorld>();
  keep_files(*w->container);
  w->container->override_value(zoneRulesProvider, app::testing::native_rules());
  // Starts from the owner's full list, so `without` is the one difference between this user and
  // one who may do everything. A refusal can then be put down to that capability and not to some
  // other right the persona never had.
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without);
  // The counts are tied to this world's own server and notices. They have to come from the same
  // `w` that is handed over, or they would watch a world in which nothing happens.
  auto counts = guard_count(*w->container, w->server, w->notices);
  // The branch is chosen before the settle, so the world handed over has already settled with
  // Zamalek in scope. Set after it, the change could still be in progress when the first action
  // runs.
  w->container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  w->settle();
  // The lambda captures `w` by value, which keeps the world alive as long as the settle function
  // exists. A reference would dangle as soon as this function returns.
  return guard_world(w, w->container, counts, [w] { w->settle(); });
}

// A row for an action whose control is held back by the screen: `enabled` is the name of the
// model's property that says whether it may be used, such as "canPublish" for "publish". All three
// arguments are plain strings, so the compiler does not notice when a method or property is
// renamed in a model.
GuardAction kept(const char* method, const char* capability, const char* enabled) {
  return GuardAction{.method = method, .capability = capability, .enabled = enabled};
}
// A form refused for what it holds: its messages show.
GuardAction refused(const char* method, const char* capability, const char* messages) {
  // Fills `shows` and leaves `enabled` unset, as no property of the model holds this action back.
  // `shows` names the property to look at after the call. It is not kept for refusals alone: the
  // exportRecords row names "exporting" there.
  return GuardAction{.method = method, .capability = capability, .shows = messages};
}

// One entry for each model. The two strings list methods that have no action row: first those that
// answer a question, then those that change the form, move about or reload. The actions follow.
// WorkShiftsPageModel, for one, has "nameOf", then "retry refetch resumed", then the action
// "remove". Names are parted by spaces, and neighbouring literals are joined as they stand, so a
// list carried over to a new line needs the space at the end of its first part: without it
// "resumed" and "retryLines" would become one name.
std::vector<GuardClass> team_table() {
  // Rows written out in full need more than a name. `args_from` reads the id from the model's own
  // rows when it is called, so no seeded id is fixed here. `before` lists calls to make first:
  // people are pasted before "run", and all are picked before "approvePicked". `prepare` does the
  // same in code when a call needs a value worked out. A capability may hold two names with a
  // space between them, as for "recordAdvance".
  return {
      // The team area's gates: nothing of their own to call.
      guard_class<TeamGateModel>("", ""),
      guard_class<FairnessCardModel>("", ""),
      guard_class<AddEmployeeModel>("problemOf", "toggleBranch", {refused("save", "hr.staff.create", "shownProblems")}),
      guard_class<ApprovalsPageModel>(
          "requestOf workedDays bulkSummary", "pick pickAll checkMission warmMission retry refetch resumed",
          // A decision goes to the service, which knows who may decide what.
          {{.method = "approve", .capability = "hr.leave.edit",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "items", "key")}; }},
           {.method = "reject", .capability = "hr.leave.edit",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "items", "key"), "Short staffed"}; }},
           {.method = "approvePicked", .capability = "hr.leave.edit", .before = {guard_call("pickAll", {true})}}}),
      guard_class<ApproveWithPayModel>(
          "", "openFor follow setPaid setNote",
          // Opened for one of the requests: the decision goes to the service.
          {{.method = "approve", .capability = "hr.leave.edit",
            .prepare = [](QObject& vm, GuardWorld& g) {
              // The cast is unchecked: it holds only because team_world is what builds these
              // worlds and passes its TeamWorld as the one to keep.
              auto& w = *static_cast<TeamWorld*>(g.keep.get());
              const auto* r = w.db->table("staff_requests").first_where([](const mock::Row& row) {
                // text_of gives an optional, so a row with no status compares unequal to "pending"
                // and is passed over without a check of its own.
                return mock::text_of(row, "status") == std::optional<std::string>("pending");
              });
              // With no pending request there is nothing to open, and `r` is null, so it must not
              // reach the write below.
              if (!r) return;
              // openFor takes a map, not an id: the whole row travels as JSON text under the one
              // key "json".
              const QVariantMap request{{"json", QString::fromStdString(json::write(*r))}};
              // Called by name through the meta-object, since `vm` is a plain QObject here. The
              // type in Q_ARG has to agree with the method's parameter, or the call is not made.
              // The request is opened first and the note typed after it, in the order a person
              // would do it.
              QMetaObject::invokeMethod(&vm, "openFor", Q_ARG(QVariantMap, request));
              QMetaObject::invokeMethod(&vm, "setNote", Q_ARG(QString, "Approved with pay"));
            }}}),
      guard_class<AttendanceAddDialogModel>("", "openFor set", {refused("save", "hr.attendance.create", "problems")}),
      guard_class<AttendanceCorrectDialogModel>("", "openFor set", {kept("save", "hr.attendance.edit", "canSave")}),
      guard_class<AttendancePageModel>("recordOf", "setRange setPerson setStatus warm warmAdd retry refetch resumed",
                                       {{.method = "exportRecords", .capability = "", .shows = "exporting"}}),
      guard_class<CoverageCardModel>("", "setCell retry", {kept("save", "hr.schedule.edit", "dirty")}),
      guard_class<DayEditorModel>(
          "dayOffTexts", "openFor openTimes setTimes openMove",
          {kept("add", "hr.schedule.edit", "canAdd"), kept("saveTimes", "hr.schedule.edit", "canSaveTimes"),
           kept("move", "hr.schedule.edit", "canMove"), kept("remove", "hr.schedule.edit", "canAdd"),
           kept("dayOff", "hr.schedule.edit", "canAdd"), kept("backToPattern", "hr.schedule.edit", "canAdd"),
           kept("resetTimes", "hr.schedule.edit", "canSaveTimes")}),
      guard_class<DepartmentsModel>("", "retry", {kept("add", "hr.staff.create", "canManage"), kept("remove", "hr.staff.delete", "canDelete")}),
      guard_class<EmployeeDialogModel>("problemOf signOutQuestion", "set setAppAccess setOnPayroll toggleBranch",
                                       {refused("save", "hr.staff.edit", "shownProblems"),
                                        kept("revokePhone", "hr.staff.edit", "canRevoke")}),
      guard_class<EmployeesPageModel>("nameOf employeeRecord", "retry refetch resumed warmDepartments warmAdd warmEmployee warmFilter",
                                      {kept("endEmployment", "hr.staff.delete", "canDelete"),
                                       kept("revokePhone", "hr.staff.edit", "canEdit")}),
      guard_class<FlagDialogModel>("", "openFor setAmount setReason",
                                   {kept("send", "hr.shift_cover.confirm", "mayConfirm"),
                                    kept("deduct", "hr.deductions.create", "mayDeduct")}),
      guard_class<ImportPeopleModel>(
          "", "paste chooseFile clear",
          {{.method = "run", .capability = "hr.staff.create",
            .before = {guard_call("paste", {QString("name\tphone\nSalma Fathy\t01001234567")})}}}),
      guard_class<NewRequestDialogModel>(
          "", "start set",
          {{.method = "save", .capability = "hr.requests.create",
            .prepare = [](QObject& vm, GuardWorld&) {
              QMetaObject::invokeMethod(&vm, "start");
              // The employee comes from the options the form itself offers after `start`, so the
              // choice is one the form knows. `set` is given two strings, the field and its value,
              // hence the toString on what guard_row returns.
              QMetaObject::invokeMethod(&vm, "set", Q_ARG(QString, "employee"),
                                        Q_ARG(QString, guard_row(vm, "employeeOptions", "value").toString()));
            }}}),
      guard_class<PayrollPageModel>(
          "approveBody slip slipLines businessToday",
          "openMonth retry warmTab warmMonth warmEmployees openHistory closeHistory retryHistory go refetch resumed "
          "retryLines retryAdvances retryExpenses addMonths savePayslip",
          {kept("approve", "hr.payroll.run", "canRun"), kept("reopen", "hr.payroll.run", "canRun"),
           kept("markPaid", "hr.payroll.run", "canRun"), kept("overrideDeduction", "hr.deductions.create", "canCorrect"),
           kept("waiveDeduction", "hr.deductions.create", "canCorrect"),
           kept("unwaiveDeduction", "hr.deductions.create", "canCorrect"),
           kept("deleteLine", "hr.deductions.create", "canCorrect"),
           kept("recordAdvance", "hr.adjustments.create hr.deductions.create", "canRecord"),
           kept("reviewAdvance", "hr.advances.decide", "canDecide"),
           kept("logExpense", "hr.expense_advances.log", "canLog"),
           kept("correctExpense", "hr.expense_advances.log", "canLog"), kept("addPayLine", "hr.adjustments.create", "canAddBonus"),
           kept("approveLine", "hr.payroll.run", "canRun"), kept("rejectLine", "hr.payroll.run", "canRun"),
           kept("stopLine", "hr.adjustments.create hr.deductions.create", "canRecord"),
           {.method = "exportCsv", .capability = ""},
           {.method = "exportLists", .capability = ""}}),
      guard_class<PreferencesModel>("", "openFor setPref toggleDay setNote", {kept("save", "hr.staff.edit", "mayEdit")}),
      // Opened for one row of the team board; Save waits for the row and a reason.
      guard_class<PunchDialogModel>("", "openFor setReason quick", {kept("save", "hr.attendance.create", "canSave")}),
      guard_class<RequestsPageModel>(
          "cancelProblem cancelSubtitle requestOf", "checkMission warmMission warmList warmNewRequest showPending retry refetch resumed",
          {{.method = "approve", .capability = "hr.leave.edit",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "rows", "id")}; }},
           {.method = "reject", .capability = "hr.leave.edit",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "rows", "id"), "Short staffed"}; }},
           {.method = "cancel", .capability = "hr.requests.cancel",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "rows", "id"), "Filed by mistake"}; }}}),
      guard_class<RosterGridModel>("options", "retry", {kept("setCell", "hr.schedule.edit", "canEdit")}),
      guard_class<RulesFirstModel>("", "go warm"),
      guard_class<RulesPageModel>(
          "", "setScope addTier removeTier setTier setBasis setKelmo chooseCover toggleInherit setPreview discard followBusiness "
          "retry refetch resumed warmScope",
          {kept("save", "hr.rules.edit", "canEdit"), kept("confirmSave", "hr.rules.edit", "canEdit")}),
      guard_class<SalaryCalculatorModel>("", "typeMonthly typeRate"),
      guard_class<SchedulePageModel>(
          "publishTitle cancelOpenTexts patternTexts",
          "showWeekOf stepWeek backToThisWeek chooseBranch retrySuggestions retry refetch resumed go warm warmWeek "
          "warmBranch warmCoverage warmPreferences",
          {kept("publish", "hr.schedule.publish", "canPublish"),
           kept("decideHoliday", "hr.rules.edit", "canDecideHolidays"),
           kept("postOpen", "hr.schedule.edit", "canEdit"), kept("cancelOpen", "hr.schedule.edit", "canEdit"),
           kept("decideSuggestion", "hr.schedule.edit", "canEdit")}),
      guard_class<SetupWizardModel>(
          "", "select next back toggleBranch paste setRadius openMaps retry go warm warmPeople refresh resumed",
          {kept("savePin", "branches.edit", "canSavePin"), kept("locate", "branches.edit", "canEditBranches"),
           {.method = "saveRules", .capability = "hr.rules.edit"}}),
      guard_class<StaffReportsModel>("", "setRange setTab warmTab warmRange retry refetch resumed saveCsv"),
      guard_class<TeamBoardModel>("flagOf rowOf", "refetch retryFlags retryPresence poll resumed warm"),
      guard_class<TimeRangeModel>("describeEnd", ""),
      guard_class<WorkShiftDialogModel>(
          "spanOf", "setText setNumber setFlag setDays toggleDay setDayTime choosePreset reset",
          // The dialog checks no right of its own: a refused form says why at its fields.
          {refused("save", "hr.schedule.edit", "problems")}),
      guard_class<WorkShiftsPageModel>(
          "nameOf", "retry refetch resumed",
          {{.method = "remove", .capability = "hr.schedule.delete",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "shifts", "id")}; }}}),
  };
}

// A single test runs the whole table, so a new model or action is covered by adding a row there
// and not by writing another test.
TEST(TeamActions, EveryActionActsOrSaysWhy) {
  // The area's types are registered before check_actions runs.
  palvo::qml::register_palvo_dashboard_team();
  // team_world is passed uncalled, so that check_actions can ask for a world that lacks whichever
  // capability it names.
  check_actions(team_table(), team_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::team
