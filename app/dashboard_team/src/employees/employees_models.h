#pragma once
// The employees screens: the staff list with its status and department
// filters, the gate in front of a team page, the add-employee dialog and the
// departments dialog. Every write goes through the scaffold's write routine,
// which declares the staff paths it changed stale so every open list reads again.

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/services/scope.h"
#include "../shared/team_reads.h"

#include <QStringList>
#include <QVariantList>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::team {

// Whether a team page may show: the page shows while the user's capabilities
// load or could not be read (the service still refuses what they may not
// read), and once they are known only when one of its keys is held. Without
// an organisation in scope there is no team to show: the page asks for one.
class TeamGateModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // Any of these opens the page.
  Q_PROPERTY(QStringList capabilities READ capabilities WRITE setCapabilities NOTIFY gateChanged)
  // "waiting" (not attached yet), "open", "refused" or "noOrg".
  Q_PROPERTY(QString gate READ gate NOTIFY gateChanged)

 public:
  explicit TeamGateModel(QObject* parent = nullptr);
  QStringList capabilities() const { return capabilities_; }
  void setCapabilities(const QStringList& keys);
  QString gate() const;

 signals:
  void gateChanged();

 private:
  QStringList capabilities_;
};

// Asks for the attendance rules while they were never saved: to the setup
// wizard while fewer than three of its four steps are done, else to the rules page.
class RulesFirstModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY bannerChanged)
  // "/staff/setup" or "/staff/rules".
  Q_PROPERTY(QString target READ target NOTIFY bannerChanged)

 public:
  explicit RulesFirstModel(QObject* parent = nullptr);
  bool shown() const { return shown_; }
  QString target() const;
  Q_INVOKABLE void go();
  Q_INVOKABLE void warm();

 signals:
  void bannerChanged();

 protected:
  void reload() override;

 private:
  void update();
  bool shown_ = false;
  bool to_setup_ = false;
};

class EmployeesPageModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)
  Q_PROPERTY(bool showSalary READ showSalary NOTIFY listChanged)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY listChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
  Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY languageChanged)
  Q_PROPERTY(QVariantList departmentOptions READ departmentOptions NOTIFY listChanged)
  // A read of the page is loading (a first load or a reload keeping the list shown).
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)

 public:
  explicit EmployeesPageModel(QObject* parent = nullptr);
  bool canCreate() const { return can("hr.staff.create"); }
  bool canEdit() const { return can("hr.staff.edit"); }
  bool canDelete() const { return can("hr.staff.delete"); }
  bool showSalary() const;
  bool firstLoad() const { return !employees_.has_value() && list_error_.isEmpty(); }
  QString listError() const { return list_error_; }
  QVariantList statusOptions() const;
  QVariantList departmentOptions() const;
  bool fetching() const { return fetching_[0] || fetching_[1]; }

  // Ends an employment (the page asked the user first).
  Q_INVOKABLE void endEmployment(const QString& id);
  // Signs a paired phone out of the staff app.
  Q_INVOKABLE void revokePhone(const QString& id);
  Q_INVOKABLE void retry();
  // The employee's record as the list holds it (JSON text, "" when not listed):
  // the employee dialog opens from it.
  Q_INVOKABLE QString employeeRecord(const QString& id) const;
  // Reads every staff read again (the refresh button); nothing while one is loading.
  Q_INVOKABLE void refetch();
  // The program came back to the front: the list and the departments are read
  // again when the last load is at least 30 seconds old.
  Q_INVOKABLE void resumed();
  // Hover and focus warm-ups: the departments before their dialog opens, what
  // the add dialog shows (the users to link, and the pay rules for a payroll
  // editor) and the pay rules an employee's salary calculator uses.
  Q_INVOKABLE void warmDepartments();
  Q_INVOKABLE void warmAdd();
  Q_INVOKABLE void warmEmployee();
  // An option of the status or department filter is highlighted: its list is read ahead.
  Q_INVOKABLE void warmFilter(const QString& name, const QString& value);
  Q_INVOKABLE QString nameOf(const QString& id) const;

  // The rows as the table shows them (for the tests and the benchmark).
  const std::vector<api::Employee>& employees() const;

 signals:
  void listChanged();
  void fetchingChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  void set_fetching(int read, bool loading);
  // A failed background read of a list still shown gets one error toast.
  bool fetching_[2] = {false, false};
  RefreshFailureWatch list_watch_, departments_watch_;
  QVariantMap row_of(const api::Employee& e) const;

  std::optional<std::vector<api::Employee>> employees_;
  std::optional<std::vector<api::Department>> departments_;
  std::vector<BranchRecord> branches_;
  QString list_error_;
  std::optional<int64_t> loaded_at_ms_;  // the last completed load of the list
};

// Creates one employee: an app user, a person without the app, or a linked dashboard user.
class AddEmployeeModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(bool appAccess READ appAccess WRITE setAppAccess NOTIFY formChanged)
  Q_PROPERTY(QStringList branchIds READ branchIds NOTIFY formChanged)
  Q_PROPERTY(QString jobTitle READ jobTitle WRITE setJobTitle NOTIFY formChanged)
  Q_PROPERTY(QString hireDate READ hireDate WRITE setHireDate NOTIFY formChanged)
  Q_PROPERTY(QString salary READ salary WRITE setSalary NOTIFY formChanged)
  Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY formChanged)
  Q_PROPERTY(bool canSetPay READ canSetPay NOTIFY permissionsChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
  Q_PROPERTY(QString needs READ needs NOTIFY formChanged)
  // Field -> message of the problems shown (those of the controls changed), as problemOf.
  Q_PROPERTY(QVariantMap shownProblems READ shownProblems NOTIFY formChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList userOptions READ userOptions NOTIFY optionsChanged)
  // Make-employee mode: the dashboard user to link, fixed ("" for the usual
  // dialog). Setting it fixes the kind to linked and picks that user.
  Q_PROPERTY(QString forUser READ forUser WRITE setForUser NOTIFY formChanged)
  // The line under the user picker: why the list failed to load, or that
  // nobody is left to link; nothing in make-employee mode.
  Q_PROPERTY(QString userNote READ userNote NOTIFY optionsChanged)
  // The business's date today: the hire date's "today", and the first pay's
  // start while no hire date is chosen.
  Q_PROPERTY(QString today READ today NOTIFY formChanged)

 public:
  explicit AddEmployeeModel(QObject* parent = nullptr);
  QString today() const;
  QString forUser() const { return QString::fromStdString(for_user_); }
  void setForUser(const QString& v);
  QString userNote() const;
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& v);
  QString userId() const { return QString::fromStdString(user_id_); }
  void setUserId(const QString& v);
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString phone() const { return QString::fromStdString(phone_); }
  void setPhone(const QString& v);
  bool appAccess() const { return app_access_; }
  void setAppAccess(bool v);
  QStringList branchIds() const;
  Q_INVOKABLE void toggleBranch(const QString& id);
  QString jobTitle() const { return QString::fromStdString(job_title_); }
  void setJobTitle(const QString& v);
  QString hireDate() const { return QString::fromStdString(hire_date_); }
  void setHireDate(const QString& v);
  QString salary() const { return QString::fromStdString(salary_); }
  void setSalary(const QString& v);
  QString gender() const { return QString::fromStdString(gender_); }
  void setGender(const QString& v);
  bool canSetPay() const;
  bool ready() const { return problems().empty() && !saving(); }
  QString needs() const;
  QVariantList branchOptions() const;
  QVariantList userOptions() const;
  // A problem's message, shown once its control was changed.
  Q_INVOKABLE QString problemOf(const QString& field) const;
  QVariantMap shownProblems() const;
  Q_INVOKABLE void save();

  // Field key -> translated message, for every entry that stops a save.
  std::map<std::string, std::string> problems() const;
  api::CreateEmployeeRequest request() const;

 signals:
  void formChanged();
  void optionsChanged();
  void saved();

 protected:
  void reload() override;
  void discard_entries() override;

 private:
  void touch(const char* field);
  void tick_only_branch();
  void fill_phone();
  bool needs_phone() const { return kind_ == "app" || (kind_ == "linked" && app_access_); }

  std::string kind_ = "app";
  std::string user_id_, name_, phone_, job_title_, hire_date_, salary_, gender_;
  bool app_access_ = false;
  std::vector<std::string> branch_ids_;
  std::set<std::string> touched_;
  std::vector<BranchRecord> branches_;
  std::optional<std::vector<api::LinkableUser>> users_;
  std::string for_user_;
  QString users_error_;
};

// The organisation's departments: add one by name, delete one (the service
// refuses a department people still work in, and says how many).
class DepartmentsModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QVariantList departments READ departments NOTIFY departmentsChanged)
  // "loading" (no list yet), "failed" (no list and a load error) or "ready".
  Q_PROPERTY(QString listState READ listState NOTIFY departmentsChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY departmentsChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY departmentsChanged)
  Q_PROPERTY(bool canManage READ canManage NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)

 public:
  explicit DepartmentsModel(QObject* parent = nullptr);
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QVariantList departments() const;
  QString listState() const;
  QString loadError() const { return load_error_; }
  bool retrying() const { return retrying_; }
  bool canManage() const;
  bool canDelete() const;
  Q_INVOKABLE void add();
  // Deletes a department; the dialog asked first.
  Q_INVOKABLE void remove(const QString& id);
  // Loads the list again after a failed load.
  Q_INVOKABLE void retry();

 signals:
  void formChanged();
  void departmentsChanged();

 protected:
  void reload() override;
  void discard_entries() override;

 private:
  std::string name_;
  std::optional<std::vector<api::Department>> list_;
  QString load_error_;
  bool retrying_ = false;
};

}  // namespace palvo::app::team
