/*
 * Fills a form from one employee's record, tracks what the person changes and sends the whole
 * record back. A copy of the employee comes in from the page's row or from the followed list;
 * seed() makes it both the basis and the form's values, and newer copies refill the form only
 * while it is untouched. The setters change that state and emit formChanged; problems() and
 * request() are worked out from it on demand. A save passes the problems, then the sign-out
 * question, then a fresh read held against the basis, before the replace. The id has to be set
 * before the record, as a record with another id is dropped.
 */
#include "employee_dialog_model.h"
#include "shared/team_strings.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "palvo/utf8.h"

#include <algorithm>

namespace palvo::app::team {

namespace {

// Stands for "no department" and "no gender" in the form's values; request() turns it back into an
// absent field.
constexpr const char* kNone = "__none__";

// The branches chosen, as one text that does not hang on the order they were ticked in.
std::string joined_ids(std::vector<std::string> ids) {
  // Sorts its own copy, so the caller's order stays. {"b2","b1"} gives "b1,b2", so a branch
  // unticked and ticked again, which moves to the end of the list, is no change.
  std::sort(ids.begin(), ids.end());
  std::string out;
  for (const auto& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

std::vector<std::string> split_ids(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  // Undoes joined_ids(), and relies on ids without commas. Empty text gives no ids rather than one
  // empty id. For "b1,b2" the first comma is at 2, so "b1" is taken and the next part starts at 3;
  // no further comma is found, min() cuts at the end, 5, and "b2" is taken.
  while (from < text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

// size() would count bytes: a name in two-byte letters would then reach a limit of 120 after 60 of
// them.
size_t points(const std::string& s) {
  return utf8::length(s);
}

std::optional<std::string> some(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

EmployeeDialogModel::EmployeeDialogModel(QObject* parent) : FormModel(parent) {
  use_failure_words_of(team_failure_words);
  // canEditSalary and canRevoke rest on permissions but notify through formChanged, so a change of
  // permissions has to be passed on to that signal.
  connect(this, &ScreenModel::permissionsChanged, this, &EmployeeDialogModel::formChanged);
}

QString EmployeeDialogModel::today() const {
  return container() ? QString::fromStdString(business_today(container())) : QString();
}

void EmployeeDialogModel::setEmployeeId(const QString& id) {
  if (id.toStdString() == id_) return;
  // Nothing of the employee shown before stays while this one is read.
  discard();
  // discard_entries() clears id_, so the new id is stored after the discarding, and before
  // subject_changed() so that the new subject is already in place.
  id_ = id.toStdString();
  subject_changed();
  emit formChanged();
}

QString EmployeeDialogModel::record() const {
  // Written from the copy last received, not from the form: what the person typed does not appear
  // here.
  return employee_ ? QString::fromStdString(json::write(employee_->to_json())) : QString();
}

void EmployeeDialogModel::setRecord(const QString& json_text) {
  const auto parsed = json::parse(json_text.toStdString());
  if (!parsed) return;
  std::optional<api::Employee> e;
  try {
    e = api::Employee::from_json(parsed.value());
  } catch (const std::exception&) {
    return;
  }
  // The row of the employee being opened, before any copy of the list came.
  if (e->id != id_ || employee_) return;
  // No copy is held yet at this point, so a row that comes late does not replace what the list
  // brought.
  employee_ = std::move(*e);
  if (!touched_) seed(*employee_);
  emit formChanged();
}

void EmployeeDialogModel::setListStatus(const QString& status) {
  if (status.toStdString() == list_status_) return;
  list_status_ = status.toStdString();
  refresh_reads();
  emit formChanged();
}

void EmployeeDialogModel::setListDepartment(const QString& department) {
  if (department.toStdString() == list_department_) return;
  list_department_ = department.toStdString();
  refresh_reads();
  emit formChanged();
}

void EmployeeDialogModel::reload() {
  if (org().empty() || id_.empty()) return;
  // The list the page shows: a newer copy of the employee refills the form only while nothing was typed.
  auto on_list = [this](const AsyncValue<std::vector<api::Employee>>& v) {
    // A read without a value leaves the employee as it is, and so does a list that does not hold
    // the id, for instance because a filter leaves the employee out.
    if (!v.has_value()) return;
    for (const auto& e : *v.value) {
      if (e.id != id_) continue;
      // The copy is replaced even when the form was edited: title, subtitle and device text follow
      // the newest record, while the typed values and their basis stay as they were.
      employee_ = e;
      if (!touched_) seed(e);
      emit_once_read(&EmployeeDialogModel::formChanged);
      return;
    }
  };
  const auto status = list_status_.empty() ? std::nullopt : std::optional<std::string>(list_status_);
  const auto department = list_department_.empty() ? std::nullopt : std::optional<std::string>(list_department_);
  // The same read as the page's, so opening the dialog reads nothing more.
  if (status == std::optional<std::string>("active") && !department) {
    watch(staffActiveEmployeesProvider, std::string(), on_list);
  } else {
    // An empty filter goes as no value, not as empty text. "active" together with a department
    // lands here too, since the other read takes no department.
    watch(employeesListProvider, EmployeesKey{.org_id = org(), .department_id = department, .status = status}, on_list);
  }
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Emptied first, so a read without a value, or with an empty optional inside it, offers no
    // branches. The departments below differ: they keep the last list received.
    branches_.clear();
    if (v.has_value() && *v.value)
      branches_ = **v.value;
    emit_once_read(&EmployeeDialogModel::optionsChanged);
  });
  follow(staffDepartmentsProvider, OrgKey{org()}, [this](const AsyncValue<std::vector<api::Department>>& v) {
    if (v.has_value()) departments_ = *v.value;
    emit_once_read(&EmployeeDialogModel::optionsChanged);
  });
}

// Closed without saving, or saved: the edits and their marks go, and the
// employee is forgotten, so opening the same one again fills the form from
// its record.
void EmployeeDialogModel::discard_entries() {
  // With the old id left in place, setEmployeeId() would return early for the same employee and
  // the form would stay empty. The list filters and the options do not belong to one employee and
  // are kept.
  id_.clear();
  employee_.reset();
  v_.clear();
  app_access_ = false;
  on_payroll_ = false;
  branch_ids_.clear();
  basis_.clear();
  changed_elsewhere_.clear();
  touched_ = false;
  show_errors_ = false;
  emit formChanged();
}

FormFields EmployeeDialogModel::form_of(const api::Employee& e) {
  auto is_one_of = [](const std::string& s, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* x) { return s == x; });
  };
  // Each value becomes text under a field key, so two copies can be compared key by key. An absent
  // optional and an empty one both read as "", and so do not count as a difference. A status,
  // gender or pay method outside the listed ones falls to the default beside it.
  return {{"name", e.name},
          {"phone", e.phone.value_or("")},
          {"department", e.department_id.value_or(kNone)},
          {"employeeCode", e.employee_code.value_or("")},
          {"jobTitle", e.job_title.value_or("")},
          {"hireDate", e.hire_date.value_or("")},
          {"status", is_one_of(e.employment_status, {"active", "suspended", "terminated"}) ? e.employment_status : "active"},
          {"terminationDate", e.termination_date.value_or("")},
          {"salary", e.base_salary_piastres ? egp_text(*e.base_salary_piastres) : ""},
          {"nationalId", e.national_id.value_or("")},
          {"emergencyName", e.emergency_contact_name.value_or("")},
          {"emergencyPhone", e.emergency_contact_phone.value_or("")},
          {"notes", e.notes.value_or("")},
          {"gender", e.gender && is_one_of(*e.gender, {"m", "f"}) ? *e.gender : kNone},
          {"payMethod", is_one_of(e.pay_method, {"cash", "bank", "wallet"}) ? e.pay_method : "cash"},
          {"payAccount", e.pay_account.value_or("")},
          {"appAccess", e.app_access ? "1" : "0"},
          {"onPayroll", e.on_payroll ? "1" : "0"},
          {"branches", joined_ids(e.branch_ids)}};
}

FormFields EmployeeDialogModel::shown() const {
  // The two boxes and the branches live outside v_ and are added in the same spelling form_of()
  // uses; any other spelling would look like an edit when held against the basis.
  FormFields out(v_.begin(), v_.end());
  out["appAccess"] = app_access_ ? "1" : "0";
  out["onPayroll"] = on_payroll_ ? "1" : "0";
  out["branches"] = joined_ids(branch_ids_);
  return out;
}

// Keys that are not in `fields` keep their value, so changed_meanwhile() can pass just the fields
// to take over.
void EmployeeDialogModel::put(const FormFields& fields) {
  for (const auto& [key, value] : fields) {
    if (key == "appAccess") app_access_ = value == "1";
    else if (key == "onPayroll") on_payroll_ = value == "1";
    else if (key == "branches") branch_ids_ = split_ids(value);
    else v_[key] = value;
  }
}

void EmployeeDialogModel::seed(const api::Employee& e) {
  // The form is filled from the basis itself, so right after seeding shown() holds the basis's
  // values and no field counts as changed.
  basis_.fill(form_of(e));
  v_.clear();
  put(basis_.fields());
}

void EmployeeDialogModel::changed_meanwhile(const api::Employee& now) {
  const FormFields is = form_of(now);
  // Pairs each key form_of() makes with the text key of its label. The account's label follows the
  // saved pay method, not the one chosen in the form.
  const std::vector<NamedField> labels = {
      {"name", "staff.name"},
      {"phone", "kelmo.whatsapp"},
      {"appAccess", "kelmo.appAccessLabel"},
      {"branches", "kelmo.branches"},
      {"jobTitle", "staff.jobTitle"},
      {"employeeCode", "staff.employeeCode"},
      {"department", "staff.department"},
      {"hireDate", "staff.hireDate"},
      {"status", "staff.employmentStatus"},
      {"terminationDate", "staff.terminationDate"},
      {"onPayroll", "kelmo.onPayroll"},
      {"salary", "staff.baseSalary"},
      {"gender", "kelmo.gender"},
      {"payMethod", "kelmo.payMethod"},
      {"payAccount", is.at("payMethod") == "bank" ? "kelmo.iban" : "kelmo.walletNumber"},
      {"nationalId", "staff.nationalId"},
      {"emergencyName", "staff.emergencyName"},
      {"emergencyPhone", "staff.emergencyPhone"},
      {"notes", "staff.notes"}};
  // shown() has to be read before put() below, while it still holds what the person had in the
  // form.
  const SavedMeanwhile took = basis_.held_back(*this, labels, "staff.changedElsewhere", is, shown());
  put(took.take);
  // From here signOutQuestion() compares with the phone and app access as they are saved now, not
  // as they were when the form was opened.
  employee_ = now;
  changed_elsewhere_ = took.words;
  emit formChanged();
  // The list behind the dialog shows the saved copy too.
  invalidate({kEmployeesPath});
}

QString EmployeeDialogModel::subtitle() const {
  if (!employee_) return {};
  return qtext(employee_->user_id ? "staff.employeeDialogLinked" : "staff.employeeDialogUnlinked");
}

QString EmployeeDialogModel::deviceText() const {
  if (!employee_ || !employee_->device_model) return qtext("kelmo.noDevice");
  // The dash stays when there is no date, no container or the formatting throws; the model is
  // shown in each case.
  std::string since = "\u2014";
  if (employee_->device_since && container() != nullptr) {
    try {
      since = container()->read(formatProvider).fmt_date(LooseValue(*employee_->device_since));
    } catch (const std::exception&) {
    }
  }
  return qtext("kelmo.deviceSince", Json::object().add("model", *employee_->device_model).add("since", since));
}

QString EmployeeDialogModel::salaryState() const {
  // salary_set says that a salary exists, apart from its amount. Set without an amount means the
  // amount is withheld: "hidden", which also turns canEditSalary off.
  if (!employee_ || !employee_->salary_set) return QStringLiteral("notSet");
  return employee_->base_salary_piastres ? QStringLiteral("set") : QStringLiteral("hidden");
}

QVariantMap EmployeeDialogModel::values() const {
  QVariantMap out;
  for (const auto& [k, v] : v_) out[QString::fromStdString(k)] = QString::fromStdString(v);
  out["appAccess"] = app_access_;
  out["onPayroll"] = on_payroll_;
  return out;
}

QStringList EmployeeDialogModel::branchIds() const {
  QStringList out;
  for (const auto& id : branch_ids_) out << QString::fromStdString(id);
  return out;
}

QVariantList EmployeeDialogModel::branchOptions() const {
  QVariantList out;
  for (const auto& b : branches_) out << QVariantMap{{"value", QString::fromStdString(b.id)}, {"label", QString::fromStdString(b.name)}};
  return out;
}

QVariantList EmployeeDialogModel::departmentOptions() const {
  QVariantList out;
  out << QVariantMap{{"value", kNone}, {"label", qtext("staff.noDepartment")}};
  for (const auto& d : departments_)
    out << QVariantMap{{"value", QString::fromStdString(d.id)}, {"label", QString::fromStdString(d.name)}};
  return out;
}

bool EmployeeDialogModel::canEditPay() const {
  return container() && container()->read(authzProvider).can_everywhere("hr.payroll.edit");
}

void EmployeeDialogModel::set(const QString& field, const QString& value) {
  // For text fields only: "appAccess" or "onPayroll" stored here would be overwritten by the box's
  // own member in values() and shown(). Typing the old value back still leaves the form touched.
  v_[field.toStdString()] = value.toStdString();
  touched_ = true;
  mark_edited();
  emit formChanged();
}

void EmployeeDialogModel::setAppAccess(bool on) {
  app_access_ = on;
  touched_ = true;
  mark_edited();
  emit formChanged();
}

void EmployeeDialogModel::setOnPayroll(bool on) {
  on_payroll_ = on;
  touched_ = true;
  mark_edited();
  emit formChanged();
}

void EmployeeDialogModel::revokePhone() {
  if (!attached() || !canRevoke()) return;
  // The id and the words are captured by value, so the call does not depend on id_, which is
  // cleared when the dialog is discarded. The edits in the form are left alone.
  auto words = team_words(container());
  write<Done>([id = id_, words](api::DashboardApi& a) { return worded(a.staff().revoke_device(id), words); },
              {kEmployeesPath}, {}, WriteNotice{"kelmo.phoneRevoked"});
}

void EmployeeDialogModel::toggleBranch(const QString& id) {
  const std::string s = id.toStdString();
  auto it = std::find(branch_ids_.begin(), branch_ids_.end(), s);
  if (it == branch_ids_.end()) branch_ids_.push_back(s);
  else branch_ids_.erase(it);
  touched_ = true;
  mark_edited();
  emit formChanged();
}

std::map<std::string, std::string> EmployeeDialogModel::problems() const {
  std::map<std::string, std::string> out;
  // A missing key reads as "", so a form that was not filled yet gives messages instead of an
  // exception.
  auto at = [this](const char* k) {
    auto it = v_.find(k);
    return it == v_.end() ? std::string() : it->second;
  };
  auto at_most = [&](const char* key, size_t n) {
    if (points(at(key)) > n) out[key] = text("common.atMostChars", Json::object().add("n", static_cast<int64_t>(n)));
  };
  if (trim(at("name")).empty()) out["name"] = text("kelmo.nameRequired");
  else at_most("name", 120);
  // The length is taken from the text as typed, the rest from the trimmed one: 33 spaces are too
  // long, 5 spaces are no number. No number is fine until app access is ticked. One message at
  // most comes out, the first that applies.
  const std::string phone = trim(at("phone"));
  if (points(at("phone")) > 32) out["phone"] = text("common.atMostChars", Json::object().add("n", 32));
  else if (!phone.empty() && !sell::canonical_phone(phone)) out["phone"] = text("kelmo.badPhone");
  else if (app_access_ && phone.empty()) out["phone"] = text("kelmo.phoneForApp");
  if (branch_ids_.empty()) out["branches"] = text("kelmo.pickBranchError");
  at_most("employeeCode", 64);
  at_most("jobTitle", 120);
  // The dates are not held to each other here: what the service makes of a
  // last day before the hire date is its to say.
  if (at("status") == "terminated" && at("terminationDate").empty())
    out["terminationDate"] = text("staff.terminationDateRequired");
  // A blank salary is no problem, as request() then leaves the amount out.
  if (!trim(at("salary")).empty() && !pay_piastres(at("salary"))) out["salary"] = text("kelmo.badSalary");
  at_most("nationalId", 64);
  at_most("emergencyName", 120);
  at_most("emergencyPhone", 40);
  at_most("notes", 2000);
  // Checked just when request() would send it, so account text left over from another pay method
  // cannot block a cash save.
  if (at("payMethod") != "cash") at_most("payAccount", 64);
  return out;
}

QString EmployeeDialogModel::problemOf(const QString& field) const {
  if (!show_errors_) return {};
  const auto p = problems();
  auto it = p.find(field.toStdString());
  return it == p.end() ? QString() : QString::fromStdString(it->second);
}

QVariantMap EmployeeDialogModel::shownProblems() const {
  QVariantMap out;
  if (!show_errors_) return out;
  for (const auto& [field, message] : problems()) out.insert(QString::fromStdString(field), QString::fromStdString(message));
  return out;
}

api::PutEmployeeRequest EmployeeDialogModel::request() const {
  auto at = [this](const char* k) {
    auto it = v_.find(k);
    return it == v_.end() ? std::string() : it->second;
  };
  api::PutEmployeeRequest r;
  r.app_access = app_access_;
  const bool pay = canEditPay();
  // Left out when the user may not edit the amount or the field is blank. The amount is not among
  // explicit_nulls below, so leaving it out does not ask for it to be cleared. on_payroll is
  // likewise set only with the pay permission.
  if (canEditSalary() && !trim(at("salary")).empty()) r.base_salary_piastres = pay_piastres(at("salary"));
  r.branch_ids = branch_ids_;
  if (at("department") != kNone) r.department_id = some(at("department"));
  r.emergency_contact_name = some(at("emergencyName"));
  r.emergency_contact_phone = some(at("emergencyPhone"));
  r.employee_code = some(at("employeeCode"));
  r.employment_status = at("status");
  if (at("gender") != kNone) r.gender = some(at("gender"));
  r.hire_date = some(at("hireDate"));
  r.job_title = some(at("jobTitle"));
  r.name = trim(at("name"));
  r.national_id = some(at("nationalId"));
  r.notes = some(at("notes"));
  if (pay) r.on_payroll = on_payroll_;
  if (at("payMethod") != "cash") r.pay_account = some(at("payAccount"));
  r.pay_method = at("payMethod");
  const std::string phone = trim(at("phone"));
  // save() gets here only without problems, so an unreadable number was already refused and ""
  // means the field was left blank.
  r.phone = phone.empty() ? "" : sell::canonical_phone(phone).value_or("");
  // Only a terminated employee carries a termination date.
  if (at("status") == "terminated") r.termination_date = some(at("terminationDate"));
  // Names the optional fields that a person can empty, so an emptied one is sent as null rather
  // than merely missing. The phone is not listed because it goes as "" instead.
  r.explicit_nulls = {"department_id", "employee_code",          "job_title",
                      "hire_date",     "termination_date",       "national_id",
                      "emergency_contact_name", "emergency_contact_phone", "notes",
                      "gender",        "pay_account"};
  return r;
}

QString EmployeeDialogModel::signOutQuestion() const {
  if (!employee_ || !employee_->device_model) return {};
  auto at = [this](const char* k) {
    auto it = v_.find(k);
    return it == v_.end() ? std::string() : it->second;
  };
  const std::string phone = trim(at("phone"));
  // Both numbers are compared in canonical form, so another spelling of the same number asks
  // nothing. Clearing a stored number gives "" against that number and counts as a new one.
  const std::string now = phone.empty() ? "" : sell::canonical_phone(phone).value_or("");
  const std::string before = employee_->phone ? sell::canonical_phone(*employee_->phone).value_or("") : "";
  const Json args = Json::object().add("model", *employee_->device_model);
  // Tested first: when the number changed and app access was turned off as well, the question is
  // about the number.
  if (now != before) return qtext("kelmo.signOutOnNewNumber", args);
  if (employee_->app_access && !app_access_) return qtext("kelmo.signOutOnAccessOff", args);
  return {};
}

void EmployeeDialogModel::save(bool confirmed) {
  // Set before the checks below, so that a save stopped by a problem still brings the messages up.
  show_errors_ = true;
  changed_elsewhere_.clear();
  emit formChanged();
  if (saving() || !attached() || !employee_ || !problems().empty()) return;
  // A save that signs a paired phone out is sent only once the user agreed.
  if (!confirmed) {
    if (const QString question = signOutQuestion(); !question.isEmpty()) {
      // Nothing of this attempt is kept: save(true) runs all the checks again and builds the
      // request from the form as it stands then.
      emit signOutAsked(question);
      return;
    }
  }
  // The body, the basis and the changes are fixed now and captured by value, so typing while the
  // steps run does not alter what is compared or sent.
  const auto body = request();
  const std::string id = id_;
  auto words = team_words(container());
  // The employee is read again first (there is no read of one employee: the
  // whole list): saved elsewhere since the form was filled, or typed over
  // where a newer copy changed a field under the person, the replace is held
  // back. Otherwise the stored copy is still the form's basis, so the whole
  // record sent is that copy with this person's changes in it.
  run_steps({{"put",
              [body, id, words, basis = basis_.judged(shown()), changes = basis_.changes(shown()), api = api_ptr()] {
                // The replace is handed over as a function so that it runs only after the
                // comparison. Example: the form was filled with job title "Clerk" and the person
                // edits the notes; if the fresh list says "Cashier", the put is not sent and the
                // failure carries the stored record.
                return unless_saved_elsewhere_in(
                           worded(api->staff().list_employees(), words), id, &EmployeeDialogModel::form_of, basis, changes,
                           [api, body, id, words] { return worded(api->staff().put_employee(body, id), words); })
                    .then([](const api::Employee&) { return Done{}; });
              },
              {kEmployeesPath}}},
            [this] {
              // The steps are reset and the form counts as untouched before saved() is emitted, so
              // whoever handles that signal finds the model ready for newer copies or another
              // save.
              restart_steps();
              touched_ = false;
              emit saved();
            },
            WriteNotice{"staff.employeeSaved"},
            [this](std::exception_ptr e) {
              // Only a held-back save yields a record here; after other failures the form and its
              // basis stay as they were.
              if (const auto now = saved_elsewhere(e)) changed_meanwhile(api::Employee::from_json(*now));
            });
}

}  // namespace palvo::app::team
