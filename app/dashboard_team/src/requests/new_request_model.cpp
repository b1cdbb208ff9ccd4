/*
 * Keeps the answers of one request form and derives everything the dialog shows from them on each
 * read. Edits arrive by field name, change the form and emit formChanged, which makes the bound
 * properties read again. Saving checks the form through the problem map, then the pay question,
 * and sends one write whose success ends in filed. The employee list comes from a followed
 * provider and stays outside the form, so starting over clears the answers but keeps the list.
 */
#include "new_request_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <QDateTime>
#include <cstdio>

namespace palvo::app::team {

NewRequestDialogModel::NewRequestDialogModel(QObject* parent) : TeamScreen(parent) {
  use_failure_words_of(team_failure_words);
  // Labels and problem texts are looked up when read, and needsPay asks for a permission, so a
  // change of language or permissions has to announce the form as changed too.
  connect(this, &ScreenModel::languageChanged, this, &NewRequestDialogModel::formChanged);
  connect(this, &ScreenModel::permissionsChanged, this, &NewRequestDialogModel::formChanged);
}

void NewRequestDialogModel::reload() {
  if (container() == nullptr) return;
  follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
    // A state without a value, such as a first load or a failure, leaves the last list in place,
    // so the options don't vanish.
    if (v.has_value()) employees_ = *v.value;
    emit_once_read(&NewRequestDialogModel::formChanged);
  });
}

void NewRequestDialogModel::start() {
  form_ = NewRequestForm{};
  form_.from_date = form_.to_date = today_iso();
  tried_ = pay_missing_ = saving_ = to_touched_ = false;
  emit formChanged();
}

QVariantMap NewRequestDialogModel::values() const {
  return QVariantMap{{"kind", QString::fromStdString(form_.kind)},
                     {"employee", QString::fromStdString(form_.employee.value_or(""))},
                     {"from_date", QString::fromStdString(form_.from_date)},
                     {"to_date", QString::fromStdString(form_.to_date)},
                     {"from_time", QString::fromStdString(form_.from_time)},
                     {"to_time", QString::fromStdString(form_.to_time)},
                     {"half_day", form_.half_day},
                     {"half", QString::fromStdString(form_.half)},
                     {"pay", QString::fromStdString(form_.pay)},
                     {"title", QString::fromStdString(form_.title)},
                     {"reason", QString::fromStdString(form_.reason)}};
}

std::map<std::string, std::string> NewRequestDialogModel::problem_map() const {
  return new_request_problems(form_, [this](const std::string& k) { return text(k); });
}

QVariantMap NewRequestDialogModel::problems() const {
  // Problems stay hidden until the first save attempt, so a fresh form shows no errors. save()
  // asks problem_map() directly and is not held back by this.
  if (!tried_) return {};
  return field_problems(problem_map());
}

QVariantList NewRequestDialogModel::kindOptions() const {
  static const std::pair<const char*, const char*> kinds[] = {{"leave", "staff.kindLeave"},
                                                              {"late_arrival", "staff.kindLateArrival"},
                                                              {"early_departure", "staff.kindEarlyDeparture"},
                                                              {"excuse", "staff.kindExcuse"},
                                                              {"mission", "staff.kindMission"}};
  QVariantList out;
  for (const auto& [value, label] : kinds) out.append(QVariantMap{{"value", value}, {"label", qtext(label)}});
  return out;
}

QVariantList NewRequestDialogModel::employeeOptions() const {
  QVariantList out;
  if (employees_)
    for (const auto& e : *employees_) out.append(QVariantMap{{"value", QString::fromStdString(e.id)}, {"label", QString::fromStdString(e.name)}});
  return out;
}

// True only for a leave filed for the signed-in user's own employee record by someone who may
// approve their own requests. An unread list, no chosen employee, an employee missing from the
// list or one without a user id all give false.
bool NewRequestDialogModel::needsPay() const {
  if (form_.kind != "leave" || container() == nullptr || !employees_ || !form_.employee) return false;
  std::optional<SessionInfo> session;
  // A session that can't be read counts as no session, so the pay question is left out instead of
  // the exception reaching the property read.
  try {
    session = container()->read(currentSessionProvider);
  } catch (const std::exception&) {
  }
  if (!session) return false;
  for (const auto& e : *employees_)
    if (e.id == *form_.employee) return e.user_id && *e.user_id == session->user.id && can("hr.requests.self_approve");
  return false;
}

void NewRequestDialogModel::set(const QString& field, const QString& value) {
  const std::string v = value.toStdString();
  if (field == "kind") form_.kind = v;
  else if (field == "employee") form_.employee = v.empty() ? std::nullopt : std::optional<std::string>(v);
  else if (field == "from_date") {
    form_.from_date = v;
    // Uses the new start with the old end: an end the user never picked moves along with the
    // start.
    form_.to_date = follow_from(v, form_.to_date, to_touched_);
  } else if (field == "to_date") {
    to_touched_ = true;
    form_.to_date = v;
  } else if (field == "from_time") form_.from_time = v;
  else if (field == "to_time") form_.to_time = v;
  else if (field == "half_day") form_.half_day = value == "true";
  else if (field == "half") form_.half = v;
  else if (field == "pay") {
    form_.pay = v;
    pay_missing_ = false;
  } else if (field == "title") form_.title = v;
  else if (field == "reason") form_.reason = v;
  // Emitted for every call, even when the field name matched nothing or the value stayed the same.
  emit formChanged();
}

void NewRequestDialogModel::save() {
  // Set before the early returns, so that even a refused attempt makes the problems visible.
  tried_ = true;
  emit formChanged();
  // saving_ stops a second press from filing the request twice. A missing employee has no entry in
  // the problem map and has to be caught here.
  if (saving_ || container() == nullptr || !form_.employee) return;
  if (!problem_map().empty()) return;
  if (needsPay() && form_.pay.empty()) {
    pay_missing_ = true;
    emit formChanged();
    return;
  }
  // Both callbacks below must clear this again; left set, it would block canSave and every later
  // save until start().
  saving_ = true;
  emit formChanged();
  write<api::StaffRequest>(
      api().staff().create_request_admin(new_request_body(form_)), {kStaffPath},
      [this](const api::StaffRequest& answer) {
        saving_ = false;
        notify_success(answer.status == "approved" ? "staff.requestFiledApproved" : "staff.requestFiled");
        emit formChanged();
        emit filed();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        saving_ = false;
        emit formChanged();
      });
}

}  // namespace palvo::app::team
