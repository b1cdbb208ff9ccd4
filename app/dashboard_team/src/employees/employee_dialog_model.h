#pragma once
// Edits every detail of one employee and sends the whole of it in one
// replace; messages show once "save" was pressed. Before it replaces, the
// employee is read again: saved elsewhere since the form was filled, the save
// is held back, the fields left alone show the saved values and the dialog
// says so; the next save sends the person's changes over that copy. A newer
// copy shown before anything was typed says so at each field it changed.

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/saved_elsewhere.h"
#include "palvo/app/services/scope.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

class EmployeeDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // The employee to edit (its id); the dialog reads it from the staff list.
  Q_PROPERTY(QString employeeId READ employeeId WRITE setEmployeeId NOTIFY formChanged)
  // The employee as the page's row holds it (its record as JSON text): the
  // form opens from it at once, without a read of its own (offline too).
  Q_PROPERTY(QString record READ record WRITE setRecord NOTIFY formChanged)
  // The list the page shows ("" for no filter): the dialog follows that read
  // for newer copies of the employee.
  Q_PROPERTY(QString listStatus READ listStatus WRITE setListStatus NOTIFY formChanged)
  Q_PROPERTY(QString listDepartment READ listDepartment WRITE setListDepartment NOTIFY formChanged)
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  // Every form value by its field key ("name", "phone", "status", ...).
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QStringList branchIds READ branchIds NOTIFY formChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList departmentOptions READ departmentOptions NOTIFY optionsChanged)
  Q_PROPERTY(bool canEditPay READ canEditPay NOTIFY permissionsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(QVariantMap shownProblems READ shownProblems NOTIFY formChanged)
  // "staff.employeeDialogLinked" or "...Unlinked", translated, by the newest copy of the employee.
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY formChanged)
  // The paired phone under the staff-app box: its model and since when, or that there is none.
  Q_PROPERTY(QString deviceText READ deviceText NOTIFY formChanged)
  // "set", "hidden" (the service keeps the amount from this user) or "notSet".
  Q_PROPERTY(QString salaryState READ salaryState NOTIFY formChanged)
  // The salary is offered: payroll editing everywhere and an amount this user may see.
  Q_PROPERTY(bool canEditSalary READ canEditSalary NOTIFY formChanged)
  // A paired phone the user may sign out of the staff app.
  Q_PROPERTY(bool canRevoke READ canRevoke NOTIFY formChanged)
  // The business's date today: the reference day of the date fields.
  Q_PROPERTY(QString today READ today NOTIFY formChanged)
  // Words for a save held back because the employee was saved elsewhere
  // after the form was filled; "" otherwise.
  Q_PROPERTY(QString changedElsewhere READ changedElsewhere NOTIFY formChanged)
  // The keys of the fields that changed under the person while the dialog stood open.
  Q_PROPERTY(QStringList changedHere READ changedHere NOTIFY formChanged)

 public:
  explicit EmployeeDialogModel(QObject* parent = nullptr);
  QString today() const;
  QString employeeId() const { return QString::fromStdString(id_); }
  void setEmployeeId(const QString& id);
  QString record() const;
  void setRecord(const QString& json_text);
  QString listStatus() const { return QString::fromStdString(list_status_); }
  void setListStatus(const QString& status);
  QString listDepartment() const { return QString::fromStdString(list_department_); }
  void setListDepartment(const QString& department);
  QString title() const { return employee_ ? QString::fromStdString(employee_->name) : QString(); }
  QVariantMap values() const;
  QStringList branchIds() const;
  QVariantList branchOptions() const;
  QVariantList departmentOptions() const;
  bool canEditPay() const;
  bool loaded() const { return employee_.has_value(); }
  QString subtitle() const;
  QString deviceText() const;
  QString salaryState() const;
  bool canEditSalary() const { return canEditPay() && salaryState() != QStringLiteral("hidden"); }
  QString changedElsewhere() const { return changed_elsewhere_; }
  QStringList changedHere() const { return basis_.changed_here(); }
  bool canRevoke() const { return can("hr.staff.edit") && employee_ && employee_->device_model.has_value(); }

  Q_INVOKABLE void set(const QString& field, const QString& value);
  Q_INVOKABLE void setAppAccess(bool on);
  Q_INVOKABLE void setOnPayroll(bool on);
  // Signs the paired phone out of the staff app (the dialog asked first); the dialog stays open.
  Q_INVOKABLE void revokePhone();
  Q_INVOKABLE void toggleBranch(const QString& id);
  // The message of a field, once "save" was pressed.
  Q_INVOKABLE QString problemOf(const QString& field) const;
  // Field -> message of every problem, once a save was tried (as problemOf).
  QVariantMap shownProblems() const;
  // The question to ask before saving, when the save signs a paired phone out
  // (a new number, or the staff app turned off); "" when there is none.
  Q_INVOKABLE QString signOutQuestion() const;
  // Saves; `confirmed` is the answer to signOutQuestion() when there was one.
  // A form with problems shows them and sends nothing, and is never asked
  // about; a valid one whose save would sign the phone out asks first
  // (signOutAsked) and waits for save(true).
  Q_INVOKABLE void save(bool confirmed = false);

  std::map<std::string, std::string> problems() const;
  api::PutEmployeeRequest request() const;

 signals:
  void formChanged();
  void optionsChanged();
  void saved();
  // The save waits for the user's yes to signing the paired phone out.
  void signOutAsked(const QString& question);

 protected:
  void reload() override;
  void discard_entries() override;

 private:
  void seed(const api::Employee& e);
  // The form's values by field key, as seeding from `e` makes them, and as they stand.
  static FormFields form_of(const api::Employee& e);
  FormFields shown() const;
  // Puts values of form_of()'s keys into the form.
  void put(const FormFields& fields);
  // Saved elsewhere meanwhile: the fields left alone take `now` and the dialog says what changed.
  void changed_meanwhile(const api::Employee& now);

  std::string id_;
  std::string list_status_, list_department_;
  std::optional<api::Employee> employee_;
  std::map<std::string, std::string> v_;
  bool app_access_ = false;
  bool on_payroll_ = false;
  std::vector<std::string> branch_ids_;
  // The form's values as the employee it was last seeded from gave them.
  RecordBasis basis_;
  QString changed_elsewhere_;
  bool touched_ = false;
  bool show_errors_ = false;
  std::vector<BranchRecord> branches_;
  std::vector<api::Department> departments_;
};

}  // namespace palvo::app::team
