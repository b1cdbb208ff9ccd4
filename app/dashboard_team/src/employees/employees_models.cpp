/*
 * Backs the team pages: whether a page may open, the banner that points to the attendance rules,
 * the employee list with its filters and row actions, the form that adds an employee, and the
 * departments. Apart from the gate, the models subscribe to shared reads in reload(), and the
 * callbacks refresh the model's members and signal QML. Changes go out through write() or
 * run_steps(), together with the paths they touch and a notice. Rights are asked for when they are
 * needed rather than stored, and container() may be null, so code that reaches through it has to
 * check first.
 */
#include "employees_models.h"
#include "shared/team_strings.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "palvo/utf8.h"

#include <algorithm>

namespace palvo::app::team {

namespace {


// The phone's canonical digits (country code first), by the native rule; none for a text with a letter in it.
std::optional<std::string> canonical_phone_of(const std::string& text) { return sell::canonical_phone(text); }

// Length limits count characters, not bytes: an Arabic name of 100 letters takes 200 bytes in
// UTF-8 and still fits a limit of 120.
size_t code_points(const std::string& s) {
  return utf8::length(s);
}

}  // namespace

// ---- Gate -----------------------------------------------------------------------------------------

TeamGateModel::TeamGateModel(QObject* parent) : ScreenModel(parent) {
  // It reads nothing: attached as it is made, the page behind it is made
  // open rather than made waiting and then shown.
  attach_as_made();
  // gate() stores nothing and is worked out on each read, so QML has to be told when something it
  // depends on moves: the rights, the scope or the attachment.
  connect(this, &ScreenModel::permissionsChanged, this, &TeamGateModel::gateChanged);
  connect(this, &ScreenModel::scopeChanged, this, &TeamGateModel::gateChanged);
  connect(this, &ViewModel::attachedChanged, this, &TeamGateModel::gateChanged);
}

void TeamGateModel::setCapabilities(const QStringList& keys) {
  if (keys == capabilities_) return;
  capabilities_ = keys;
  emit gateChanged();
}

// The order of the tests matters: no container is "waiting", no organisation is "noOrg", and only
// then are rights looked at. One right from the list is enough, so with two keys set a user who
// holds just the second gets "open". An empty list asks for nothing and opens too.
QString TeamGateModel::gate() const {
  if (container() == nullptr) return QStringLiteral("waiting");
  if (org().empty()) return QStringLiteral("noOrg");
  const Authz authz = container()->read(authzProvider);
  // Never a "no access" flash before the capabilities are known, nor for a
  // read of them that failed.
  if (authz.platform() || !authz.loaded()) return QStringLiteral("open");
  for (const auto& key : capabilities_)
    if (authz.can(key.toStdString())) return QStringLiteral("open");
  return capabilities_.isEmpty() ? QStringLiteral("open") : QStringLiteral("refused");
}

// ---- Rules first ----------------------------------------------------------------------------------

RulesFirstModel::RulesFirstModel(QObject* parent) : ScreenModel(parent) {}

// The callbacks ignore the value they are handed and update() reads both providers afresh, so it
// does not matter which of the two answers first.
void RulesFirstModel::reload() {
  follow(staffAttendanceSettingsProvider, std::string(),
         [this](const AsyncValue<api::AttendanceSettings>&) { update(); });
  follow(setupProgressProvider, std::string(), [this](const SetupProgress&) { update(); });
  update();
}

void RulesFirstModel::update() {
  bool shown = false;
  bool to_setup = false;
  if (container() != nullptr) {
    const auto settings = container()->read(staffAttendanceSettingsProvider);
    // The banner needs settings that have arrived and carry no save time; while they are missing
    // it stays hidden rather than claiming the rules were never saved.
    shown = settings.has_value() && !settings.value->rules_saved_at.has_value();
    const SetupProgress progress = container()->read(setupProgressProvider);
    // A ready progress with a count of 2 sends the user to the setup page; from 3 on, or before
    // the progress is ready, the target is the rules page.
    to_setup = progress.ready && progress.count < 3;
  }
  // Several sources call this, so the signal goes out only when one of the two answers differs
  // from the last.
  if (shown == shown_ && to_setup == to_setup_) return;
  shown_ = shown;
  to_setup_ = to_setup;
  emit bannerChanged();
}

QString RulesFirstModel::target() const { return to_setup_ ? QStringLiteral("/staff/setup") : QStringLiteral("/staff/rules"); }

void RulesFirstModel::go() {
  if (container()) container()->notifier(routerLocationProvider).go(target().toStdString());
}

// Uses the same target() as go(), so the page warmed is the one a press would open at that moment.
void RulesFirstModel::warm() {
  if (container()) warm_route(*container(), target().toStdString());
}

// ---- Employees page -------------------------------------------------------------------------------

EmployeesPageModel::EmployeesPageModel(QObject* parent)
    : ListScreenModel("team.employees",
                      {{.name = "status", .default_value = "", .allowed = {"", "active", "suspended", "terminated"}},
                       {.name = "department", .default_value = ""}},
                      {"id", "name", "jobTitle", "kind", "branches", "phone", "appAccess", "role", "device",
                       "department", "status", "statusTone", "salary", "salaryNotSet", "canRevoke", "canEnd"},
                      "id", parent) {
  use_failure_words_of(team_failure_words);
  // Each row carries its own canRevoke and canEnd, so a change of rights needs the rows built
  // again, not just a signal.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { rebuild(); });
}

// Answers a reference, so the empty list is static and outlives the call. Code that must tell "not
// read yet" from "nobody found" has to look at employees_ itself.
const std::vector<api::Employee>& EmployeesPageModel::employees() const {
  static const std::vector<api::Employee> none;
  return employees_ ? *employees_ : none;
}

void EmployeesPageModel::reload() {
  // Rows from the former filter or organisation must not stand under the new one, so they go
  // before the new read is asked for.
  employees_.reset();
  list_error_.clear();
  if (org().empty()) return;
  const auto status = filter_value("status");
  const auto department = filter_value("department");
  auto on_list = [this](const AsyncValue<std::vector<api::Employee>>& v) {
    if (v.has_value()) employees_ = *v.value;
    // Stamped only for an answer that has settled, not for a value shown while a read still runs;
    // resumed() judges the age of the list by it.
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    // Slot 0 is the employee list and slot 1 the departments; each callback reports its own slot.
    set_fetching(0, v.loading);
    show_refresh_failure(this, container(), list_watch_, v.error, v.has_value(), v.retrying);
    // A failed read shows the error with its retry in place of the rows, a
    // reload's too (its toast says so as well): rows kept on screen would read
    // as current. While the read runs again the error stays, its retry busy,
    // until an answer comes.
    if (failure_shown(v.has_value(), v.has_error(), v.retrying, v.error))
      list_error_ = q(team_error_text(v.error, container()));
    else if (!v.loading) list_error_.clear();
    build_after_reads(&EmployeesPageModel::rebuild);
  };
  // The organisation's active people are one shared read with the other team screens.
  if (status == std::optional<std::string>("active") && !department) {
    // warmFilter() and resumed() choose between these two providers by the same test. Change all
    // three together, or they will warm or refresh a list that is not the one on show.
    watch(staffActiveEmployeesProvider, std::string(), on_list);
  } else {
    watch(employeesListProvider, EmployeesKey{.org_id = org(), .department_id = department, .status = status}, on_list);
  }
  follow(staffDepartmentsProvider, OrgKey{org()}, [this](const AsyncValue<std::vector<api::Department>>& v) {
    set_fetching(1, v.loading);
    show_refresh_failure(this, container(), departments_watch_, v.error, v.has_value(), v.retrying);
    // Without an answer the earlier options stay and the remembered department is not judged,
    // since a failed read does not show that it is gone.
    if (!v.has_value()) return;
    departments_ = *v.value;
    // A remembered department that no longer exists is let go.
    if (auto d = filter_value("department")) {
      const bool known = std::any_of(departments_->begin(), departments_->end(),
                                     [&](const api::Department& x) { return x.id == *d; });
      if (!known) drop_filter("department");
    }
    emit_once_read(&EmployeesPageModel::listChanged);
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // There are two layers here: whether the read has a value, and whether that value holds a
    // list. If either is empty the branches known so far stay. The rows are rebuilt because their
    // branch names come from this list.
    if (v.has_value() && *v.value) branches_ = **v.value;
    build_after_reads(&EmployeesPageModel::rebuild);
  });
}

// Someone who may edit payroll sees the column even when nobody has a salary yet; for others it
// appears as soon as one employee on the list came with an amount.
bool EmployeesPageModel::showSalary() const {
  if (can_everywhere(container(), "hr.payroll.edit")) return true;
  return std::any_of(employees().begin(), employees().end(),
                     [](const api::Employee& e) { return e.base_salary_piastres.has_value(); });
}

QVariantMap EmployeesPageModel::row_of(const api::Employee& e) const {
  const std::string sep = text("common.listSeparator");
  std::string branches;
  for (const auto& id : e.branch_ids) {
    auto b = std::find_if(branches_.begin(), branches_.end(), [&](const BranchRecord& r) { return r.id == id; });
    // An id with no known branch is left out rather than shown raw. Before the branches arrive the
    // cell therefore reads "—", and the rebuild after that read fills it in.
    if (b == branches_.end()) continue;
    branches += (branches.empty() ? "" : sep) + b->name;
  }
  std::string device = "—";
  if (e.device_model) {
    // The model over when it was paired; a pairing date the service did not send reads "—".
    std::string since = "—";
    if (e.device_since) {
      try {
        if (container() != nullptr) since = container()->read(formatProvider).fmt_date(LooseValue(*e.device_since));
      } catch (const std::exception&) {
      }
    }
    device = *e.device_model + "\n" + text("staff.deviceSince", Json::object().add("date", since));
  }
  std::string salary = "—";
  // There are three outcomes: a salary that is set and came with its amount is shown as money, one
  // that is set without an amount stays "—", and one that is not set says so in words. An amount
  // that did not come is thus not reported as missing pay.
  if (e.salary_set && e.base_salary_piastres && container() != nullptr)
    salary = container()->read(formatProvider).fmt_money(static_cast<double>(*e.base_salary_piastres));
  const bool not_set = !e.salary_set;
  if (not_set) salary = text("kelmo.notSet");
  const std::string status = e.employment_status;
  // The keys are the names listed in the constructor, so a new column has to be added in both
  // places. canRevoke needs a device on record as well as the right, and canEnd is off for someone
  // already terminated.
  return {{"id", q(e.id)},
          {"name", q(e.name)},
          {"jobTitle", q(e.job_title.value_or(text("staff.noJobTitle")))},
          {"kind", q(code_text("staff.kind_", e.kind))},
          {"branches", q(branches.empty() ? "—" : branches)},
          // The phone as stored with exactly one leading "+", left to right whatever the language.
          {"phone", e.phone && !e.phone->empty() ? QStringLiteral("\u2066") + q(phone_cell(*e.phone)) + QStringLiteral("\u2069")
                                                 : QStringLiteral("—")},
          {"appAccess", q(text(e.app_access ? "staff.appAccessYes" : "staff.appAccessNo"))},
          {"role", q(e.role ? code_text("roles.", *e.role) : "—")},
          {"device", q(device)},
          {"department", q(e.department_name && !e.department_name->empty() ? *e.department_name : "—")},
          {"status", q(code_text("staff.status_", status))},
          {"statusTone", q(status == "active" ? "success" : status == "suspended" ? "warning" : "neutral")},
          {"salary", q(salary)},
          {"salaryNotSet", not_set},
          {"canRevoke", canEdit() && e.device_model.has_value()},
          {"canEnd", canDelete() && status != "terminated"}};
}

void EmployeesPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  rows.reserve(employees().size());
  for (const auto& e : employees()) rows.push_back(row_of(e));
  // Counted before the rows are moved into show_page(), since a moved-from vector no longer tells
  // its size reliably.
  const auto n = static_cast<int64_t>(rows.size());
  show_page(std::move(rows), n, 1);
  emit listChanged();
}

QVariantList EmployeesPageModel::statusOptions() const {
  QVariantList out;
  for (const char* s : {"active", "suspended", "terminated"}) {
    // Builds keys such as "staff.statusActive", which are separate from the "staff.status_" keys
    // the rows use. The three words must also stay among the values the constructor allows for the
    // status filter.
    std::string key = std::string("staff.status") + static_cast<char>(std::toupper(s[0])) + (s + 1);
    out << QVariantMap{{"value", s}, {"label", qtext(key)}};
  }
  return out;
}

QVariantList EmployeesPageModel::departmentOptions() const {
  QVariantList out;
  if (departments_)
    for (const auto& d : *departments_) out << QVariantMap{{"value", q(d.id)}, {"label", q(d.name)}};
  return out;
}

// Looks only through the list as now filtered, so an id outside it gives an empty name.
QString EmployeesPageModel::nameOf(const QString& id) const {
  for (const auto& e : employees())
    if (q(e.id) == id) return q(e.name);
  return {};
}

void EmployeesPageModel::endEmployment(const QString& id) {
  if (!canDelete()) return;
  // The words are fetched now and captured by value along with the id, so the request itself
  // reaches into no member of the model.
  auto words = team_words(container());
  write<Done>([id, words](api::DashboardApi& a) { return worded(a.staff().delete_employee(id.toStdString()), words); },
              {kEmployeesPath}, {}, WriteNotice{"staff.employmentEnded"});
}

void EmployeesPageModel::revokePhone(const QString& id) {
  // Revoking asks for the edit right where ending employment asks for the delete right, the same
  // split row_of() makes for the two buttons.
  if (!canEdit()) return;
  auto words = team_words(container());
  write<Done>([id, words](api::DashboardApi& a) { return worded(a.staff().revoke_device(id.toStdString()), words); },
              {kEmployeesPath}, {}, WriteNotice{"kelmo.phoneRevoked"});
}

// Writes the record out as JSON from the list already in memory, without a request. The answer is
// empty before the list is read and for an id that is not on it.
QString EmployeesPageModel::employeeRecord(const QString& id) const {
  if (!employees_) return {};
  for (const auto& e : *employees_) {
    if (e.id == id.toStdString()) return QString::fromStdString(json::write(e.to_json()));
  }
  return {};
}

// The error stays in place, its retry busy, until the reads answer again.
void EmployeesPageModel::retry() { refetch(); }

void EmployeesPageModel::warmDepartments() {
  if (container() && !org().empty()) prefetch(*container(), staffDepartmentsProvider, OrgKey{org()});
}

void EmployeesPageModel::warmAdd() {
  if (container() == nullptr) return;
  dash_warm(*container(), staffLinkableUsersProvider);
  // The attendance settings feed the salary calculator, so they are read ahead only for someone
  // who may set pay.
  if (can_everywhere(container(), "hr.payroll.edit")) dash_warm(*container(), staffAttendanceSettingsProvider);
}

void EmployeesPageModel::warmFilter(const QString& name, const QString& value) {
  if (container() == nullptr || org().empty() || (name != "status" && name != "department")) return;
  // The list that option would show, with the other filter as it stands.
  const auto chosen = value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString());
  // With department "d1" on show, the option "active" for status warms the list for both together;
  // the shared read of active people serves only when no department is chosen. An empty value
  // means that filter is lifted.
  const auto status = name == "status" ? chosen : filter_value("status");
  const auto department = name == "department" ? chosen : filter_value("department");
  if (status == std::optional<std::string>("active") && !department) {
    dash_warm(*container(), staffActiveEmployeesProvider);
  } else {
    prefetch(*container(), employeesListProvider, EmployeesKey{.org_id = org(), .department_id = department, .status = status});
  }
}

void EmployeesPageModel::warmEmployee() {
  if (container() && can_everywhere(container(), "hr.payroll.edit")) dash_warm(*container(), staffAttendanceSettingsProvider);
}

void EmployeesPageModel::resumed() {
  // Coming back to the page drops only the list on show and the departments, and only when the
  // last settled answer is due for renewal.
  if (org().empty() || !due_on_return(container(), loaded_at_ms_)) return;
  const auto status = filter_value("status");
  const auto department = filter_value("department");
  if (status == std::optional<std::string>("active") && !department)
    container()->invalidate(staffActiveEmployeesProvider, std::string());
  else
    container()->invalidate(employeesListProvider,
                            EmployeesKey{.org_id = org(), .department_id = department, .status = status}.key_text());
  // The key text must come from the same key reload() subscribed with, or the read on show would
  // not be the one dropped.
  container()->invalidate(staffDepartmentsProvider, OrgKey{org()}.key_text());
}

void EmployeesPageModel::refetch() {
  // A press while a read is running does nothing, so repeated presses do not pile up reads.
  if (!container() || fetching()) return;
  container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

void EmployeesPageModel::set_fetching(int read, bool loading) {
  // Compares the combined state before and after, so QML hears of a change in fetching() itself
  // and not of every single read.
  const bool before = fetching();
  fetching_[read] = loading;
  if (before != fetching()) emit fetchingChanged();
}

// ---- Add employee ---------------------------------------------------------------------------------

AddEmployeeModel::AddEmployeeModel(QObject* parent) : FormModel(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, &AddEmployeeModel::formChanged);
}

void AddEmployeeModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Cleared before the new answer is looked at: a read without a value must not leave branches
    // on offer from an earlier scope.
    branches_.clear();
    if (v.has_value() && *v.value)
      branches_ = **v.value;
    tick_only_branch();
    emit_once_read(&AddEmployeeModel::optionsChanged);
    emit_once_read(&AddEmployeeModel::formChanged);
  });
  follow(staffLinkableUsersProvider, std::string(), [this](const AsyncValue<std::vector<api::LinkableUser>>& v) {
    if (v.has_value()) users_ = *v.value;
    // The error shows only when the answer brought no list; with a list at hand the user can still
    // choose.
    users_error_ = v.has_error() && !v.has_value() ? q(team_error_text(v.error, container())) : QString();
    // The person may have been chosen before this list came, so their phone is looked up again
    // now.
    fill_phone();
    emit_once_read(&AddEmployeeModel::optionsChanged);
  });
}

// One branch in scope: it is the one they work at, so it cannot be left
// unticked.
void AddEmployeeModel::tick_only_branch() {
  if (branches_.size() != 1 || !branch_ids_.empty()) return;
  branch_ids_ = {branches_.front().id};
  // Written to touched_ directly, because touch() would also mark the form edited when the user
  // has done nothing yet.
  touched_.insert("branches");
}

QString AddEmployeeModel::today() const { return container() ? q(business_today(container())) : QString(); }

// From here on the field's problem may show. The signal is sent here too, so setters that call
// this need none of their own.
void AddEmployeeModel::touch(const char* field) {
  touched_.insert(field);
  mark_edited();
  emit formChanged();
}

void AddEmployeeModel::fill_phone() {
  // Only an empty phone is filled, so a number already typed is not overwritten. Before the users
  // are read there is nothing to look in, and reload() calls this again when they arrive.
  if (!users_ || !phone_.empty()) return;
  for (const auto& u : *users_) {
    if (u.user_id == user_id_ && u.phone) {
      phone_ = *u.phone;
      emit formChanged();
      return;
    }
  }
}

// A closed dialog forgets its person: the next "Add employee" is empty (the
// only branch ticked again), so a second press cannot send the same person.
void AddEmployeeModel::discard_entries() {
  // for_user_ is not an entry and survives the clearing; kind and user go back to what it
  // dictates.
  kind_ = for_user_.empty() ? "app" : "linked";
  user_id_ = for_user_;
  name_.clear();
  phone_.clear();
  job_title_.clear();
  hire_date_.clear();
  salary_.clear();
  gender_.clear();
  app_access_ = false;
  branch_ids_.clear();
  touched_.clear();
  // Must follow the clearing: the tick is made only while no branch is chosen, and its mark in
  // touched_ would be wiped if touched_ were cleared later. fill_phone() likewise needs the phone
  // already empty.
  tick_only_branch();
  fill_phone();
  emit formChanged();
}

void AddEmployeeModel::setForUser(const QString& v) {
  for_user_ = v.toStdString();
  if (for_user_.empty()) return emit formChanged();
  // While for_user_ is set the form stays on "linked" with this user: setKind() and setUserId()
  // turn changes away.
  kind_ = "linked";
  user_id_ = for_user_;
  fill_phone();
  emit formChanged();
  emit optionsChanged();
}

QString AddEmployeeModel::userNote() const {
  // A failed read comes first. The "nobody to link" note needs a list that arrived empty; while it
  // is still loading there is no note.
  if (!users_error_.isEmpty()) return users_error_;
  if (!for_user_.empty()) return {};
  return users_ && users_->empty() ? qtext("kelmo.noLinkable") : QString();
}

void AddEmployeeModel::setKind(const QString& v) {
  if (!for_user_.empty()) return;  // make-employee mode: always a linked user
  const std::string k = v.toStdString();
  // Unknown words are dropped here because problems() and request() treat everything other than
  // "linked" as a person entered by hand.
  if (k != "app" && k != "manual" && k != "linked") return;
  kind_ = k;
  emit formChanged();
}
void AddEmployeeModel::setUserId(const QString& v) {
  if (!for_user_.empty()) return;  // the user was chosen before the dialog opened
  user_id_ = v.toStdString();
  touch("user");
  fill_phone();
}
void AddEmployeeModel::setName(const QString& v) {
  name_ = v.toStdString();
  touch("name");
}
void AddEmployeeModel::setPhone(const QString& v) {
  phone_ = v.toStdString();
  touch("phone");
}
void AddEmployeeModel::setAppAccess(bool v) {
  app_access_ = v;
  touch("appAccess");
}
QStringList AddEmployeeModel::branchIds() const {
  QStringList out;
  for (const auto& id : branch_ids_) out << q(id);
  return out;
}
void AddEmployeeModel::toggleBranch(const QString& id) {
  const std::string s = id.toStdString();
  auto it = std::find(branch_ids_.begin(), branch_ids_.end(), s);
  if (it == branch_ids_.end()) branch_ids_.push_back(s);
  else branch_ids_.erase(it);
  // With a single branch on offer, unticking it empties the list and this puts it straight back,
  // so the press has no lasting effect.
  tick_only_branch();
  touch("branches");
}
void AddEmployeeModel::setJobTitle(const QString& v) {
  job_title_ = v.toStdString();
  touch("jobTitle");
}
void AddEmployeeModel::setHireDate(const QString& v) {
  hire_date_ = v.toStdString();
  touch("hireDate");
}
void AddEmployeeModel::setSalary(const QString& v) {
  salary_ = v.toStdString();
  touch("salary");
}
void AddEmployeeModel::setGender(const QString& v) {
  const std::string g = v.toStdString();
  // An empty text takes the choice back; values other than "m" and "f" are ignored and leave the
  // field as it was.
  if (!g.empty() && g != "m" && g != "f") return;
  gender_ = g;
  touch("gender");
}

bool AddEmployeeModel::canSetPay() const { return can_everywhere(container(), "hr.payroll.edit"); }

// Holds at most one message per field, and save() refuses while there is one. It ignores touched_,
// so callers that show messages must filter by it themselves.
std::map<std::string, std::string> AddEmployeeModel::problems() const {
  std::map<std::string, std::string> out;
  if (kind_ == "linked" && user_id_.empty()) out["user"] = text("kelmo.pickUserError");
  if (kind_ != "linked" && trim(name_).empty()) out["name"] = text("kelmo.nameRequired");
  else if (code_points(name_) > 120) out["name"] = text("common.atMostChars", Json::object().add("n", 120));
  const std::string phone = trim(phone_);
  // Too long is tested before malformed, and malformed before missing: a text of 33 characters
  // gets the length message even if it is no phone either. The length counts the raw text with its
  // spaces, while the other tests use the trimmed one.
  if (code_points(phone_) > 32) {
    out["phone"] = text("common.atMostChars", Json::object().add("n", 32));
  } else if (!phone.empty() && !canonical_phone_of(phone)) {
    out["phone"] = text("kelmo.importBadPhone", Json::object().add("value", phone_));
  } else if (needs_phone() && phone.empty()) {
    out["phone"] = text("kelmo.phoneForApp");
  }
  if (branch_ids_.empty()) out["branches"] = text("kelmo.pickBranchError");
  if (code_points(job_title_) > 120) out["jobTitle"] = text("common.atMostChars", Json::object().add("n", 120));
  // A blank salary is allowed and simply not sent; only text that cannot be read as an amount is a
  // problem.
  if (!trim(salary_).empty() && !pay_piastres(salary_)) out["salary"] = text("kelmo.badSalary");
  return out;
}

QString AddEmployeeModel::problemOf(const QString& field) const {
  const std::string f = field.toStdString();
  // A field the user has not come to yet stays quiet; touch() or a refused save() lets it speak.
  if (!touched_.count(f)) return {};
  const auto p = problems();
  auto it = p.find(f);
  return it == p.end() ? QString() : q(it->second);
}

QVariantMap AddEmployeeModel::shownProblems() const {
  QVariantMap out;
  for (const auto& [field, message] : problems()) {
    if (touched_.count(field)) out.insert(q(field), q(message));
  }
  return out;
}

QString AddEmployeeModel::needs() const {
  if (saving()) return {};
  // Every problem that keeps the form from being sent is named here, so a
  // disabled Add always says what it waits for.
  const auto p = problems();
  // Untouched fields count here, unlike in problemOf(): a new "linked" form with no user and no
  // branch already names the person and the branch. The order is the one written below, not the
  // alphabetical one of the map.
  std::vector<std::string> what;
  const std::string phone = trim(phone_);
  if (p.count("user")) what.push_back(text("kelmo.needPerson"));
  // Both name faults share one key in the map, so the text itself tells which it is: blank means
  // missing, anything else means too long.
  if (p.count("name")) what.push_back(text(trim(name_).empty() ? "kelmo.needName" : "kelmo.needShorterName"));
  if (p.count("phone")) what.push_back(text(phone.empty() ? "kelmo.needPhone" : "kelmo.needGoodPhone"));
  if (p.count("branches")) what.push_back(text("kelmo.needBranch"));
  if (p.count("jobTitle")) what.push_back(text("kelmo.needShorterJobTitle"));
  if (p.count("salary")) what.push_back(text("kelmo.needGoodSalary"));
  if (what.empty()) return {};
  std::string joined;
  for (const auto& w : what) joined += (joined.empty() ? "" : text("common.listSeparator")) + w;
  return qtext("kelmo.addNeeds", Json::object().add("what", joined));
}

QVariantList AddEmployeeModel::branchOptions() const {
  QVariantList out;
  for (const auto& b : branches_) out << QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}};
  return out;
}

QVariantList AddEmployeeModel::userOptions() const {
  QVariantList out;
  if (!users_) return out;
  for (const auto& u : *users_) {
    const std::string role = code_text("roles.", u.role);
    out << QVariantMap{{"value", q(u.user_id)}, {"label", q(u.name + " · " + role)}};
  }
  return out;
}

// Meant to run once problems() is empty: a bad phone or salary would turn into an empty value here
// instead of an error.
api::CreateEmployeeRequest AddEmployeeModel::request() const {
  api::CreateEmployeeRequest r;
  // Takes needs_phone() rather than the app_access_ switch itself, so the request and the phone
  // check in problems() agree.
  r.app_access = needs_phone();
  // The right is asked again here, so a salary left in the form is not sent by someone who may not
  // set pay.
  if (canSetPay() && !trim(salary_).empty()) r.base_salary_piastres = pay_piastres(salary_);
  r.branch_ids = branch_ids_;
  if (!gender_.empty()) r.gender = gender_;
  if (!hire_date_.empty()) r.hire_date = hire_date_;
  if (!trim(job_title_).empty()) r.job_title = trim(job_title_);
  // A linked person is sent by user id and without a name; the others go with a name and without a
  // user id.
  if (kind_ != "linked") r.name = trim(name_);
  if (!trim(phone_).empty()) r.phone = canonical_phone_of(trim(phone_));
  if (kind_ == "linked") r.user_id = user_id_;
  r.explicit_nulls = {"phone", "job_title", "hire_date", "gender"};
  return r;
}

void AddEmployeeModel::save() {
  if (saving() || !attached()) return;
  if (const auto p = problems(); !p.empty()) {
    // Refused: every problem shows at its control.
    for (const auto& [field, message] : p) touched_.insert(field);
    emit formChanged();
    return;
  }
  // Built once and captured by value, so typing while the request is on its way does not change
  // what is sent.
  const auto body = request();
  auto words = team_words(container());
  const bool app = body.app_access;
  run_steps({{"create",
              [this, body, words] {
                // The new employee's record is not used here; the step only reports that it is
                // done.
                return worded(api().staff().create_employee(body), words).then([](const api::Employee&) { return Done{}; });
              },
              {kStaffPath}}},
            [this] { emit saved(); }, WriteNotice{app ? "kelmo.employeeAdded" : "kelmo.employeeAddedNoApp"});
}

// ---- Departments ----------------------------------------------------------------------------------

DepartmentsModel::DepartmentsModel(QObject* parent) : FormModel(parent) { use_failure_words_of(team_failure_words); }

bool DepartmentsModel::canManage() const {
  return container() && container()->read(authzProvider).can_everywhere("hr.staff.create");
}

bool DepartmentsModel::canDelete() const {
  return container() && container()->read(authzProvider).can_everywhere("hr.staff.delete");
}

void DepartmentsModel::reload() {
  if (org().empty()) return;
  watch(staffDepartmentsProvider, OrgKey{org()}, [this](const AsyncValue<std::vector<api::Department>>& v) {
    // An answer without a value leaves the earlier list in place.
    if (v.has_value()) list_ = *v.value;
    retrying_ = v.retrying;
    load_error_ = v.has_error() && !v.has_value() ? q(team_error_text(v.error, container())) : QString();
    emit_once_read(&DepartmentsModel::departmentsChanged);
  });
}

void DepartmentsModel::retry() {
  if (container() == nullptr || org().empty()) return;
  // Drops only this organisation's department read, under the key reload() watches.
  container()->invalidate(staffDepartmentsProvider, OrgKey{org()}.key_text());
}

QString DepartmentsModel::listState() const {
  // A list once read wins over an error: if the first read fails the state is "failed", but if a
  // later one fails the rows stay and the state remains "ready".
  if (list_) return QStringLiteral("ready");
  return load_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("failed");
}

void DepartmentsModel::setName(const QString& v) {
  name_ = v.toStdString();
  mark_edited();
  emit formChanged();
}

void DepartmentsModel::discard_entries() {
  name_.clear();
  emit formChanged();
}

QVariantList DepartmentsModel::departments() const {
  QVariantList out;
  if (!list_) return out;
  for (const auto& d : *list_) {
    out << QVariantMap{{"id", q(d.id)},
                       {"name", q(d.name)},
                       {"count", qtext("staff.employeeCount", Json::object().add("count", d.employee_count))},
                       {"managedBy", d.manager_name && !d.manager_name->empty()
                                         ? qtext("staff.managedBy", Json::object().add("name", *d.manager_name))
                                         : QString()}};
  }
  return out;
}

void DepartmentsModel::add() {
  // A second press while the first is still being sent is ignored, so one name does not create two
  // departments.
  if (saving() || !attached()) return;
  const std::string name = trim(name_);
  // Whether a name is taken or too long is the service's to say: its refusal is
  // toasted and the typed name stays.
  if (name.empty()) return;
  auto words = team_words(container());
  run_steps({{"create",
              [this, name, words] {
                return worded(api().staff().create_department({.name = name}), words).then([](const api::Department&) {
                  return Done{};
                });
              },
              {kDepartmentsPath}}},
            [this] {
              // The form stays in use for another department, so the steps, the name and the
              // edited mark all go back to the start. This runs only on success, which is why a
              // refused name is still in its field.
              restart_steps();
              name_.clear();
              clear_edited();
              emit formChanged();
            },
            WriteNotice{"staff.departmentAdded"});
}

void DepartmentsModel::remove(const QString& id) {
  if (!attached() || !canDelete()) return;
  auto words = team_words(container());
  // The employees path is named as well because each employee row shows its department's name.
  write<Done>(
      [id, words](api::DashboardApi& a) { return worded(a.staff().delete_department(id.toStdString()), words); },
      {kDepartmentsPath, kEmployeesPath}, {}, WriteNotice{"staff.departmentRemoved"});
}

}  // namespace palvo::app::team
