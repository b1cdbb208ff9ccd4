#pragma once
// The users page: the organisation's accounts with a search, the counts by
// role, and deleting an account. Creating and editing go through the user
// dialog, branches through the branch access dialog.

#include "shared/access_data.h"
#include "shared/admin_helpers.h"
#include "shared/admin_list_page.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantMap>

#include <set>

#include <functional>

namespace palvo::app {
struct ExcelConfig;
}

namespace palvo::app::admin {

// The accounts as a workbook: name, e-mail, phone, role and status, "—" for
// what is missing. `text` gives a key's words, `role_text` a role's.
ExcelConfig users_workbook(const std::function<std::string(const std::string&)>& text,
                           const std::function<std::string(const std::string&)>& role_text,
                           const std::vector<api::UserPublic>& users, const std::optional<std::string>& logo);

// The signed-in person's role as the role options read it ("super_admin" for the platform).
std::string signed_in_role(const ScreenModel& screen, Container* container);

class UsersPageModel : public AdminListPage {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(int total READ total NOTIFY listChanged)
  Q_PROPERTY(int orgAdmins READ orgAdmins NOTIFY listChanged)
  Q_PROPERTY(int branchManagers READ branchManagers NOTIFY listChanged)
  Q_PROPERTY(int tellers READ tellers NOTIFY listChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  // The table's search reads the phones when the first account has one (as the branches list does).
  Q_PROPERTY(bool phoneSearchable READ phoneSearchable NOTIFY listChanged)
  Q_PROPERTY(bool canReview READ canReview NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)
  Q_PROPERTY(bool canSeeAccess READ canSeeAccess NOTIFY permissionsChanged)
  // The branch access dialog only changes who works where: offered to those who may.
  Q_PROPERTY(bool canAssignBranches READ canAssignBranches NOTIFY permissionsChanged)
  // Accounts may be turned into employees (the staff area's dialog is there and the person may add staff).
  Q_PROPERTY(bool canMakeEmployee READ canMakeEmployee NOTIFY listChanged)
  // The most row actions any account of the list shows (at least one): the actions column is that wide.
  Q_PROPERTY(int actionSlots READ actionSlots NOTIFY actionSlotsChanged)

 public:
  explicit UsersPageModel(QObject* parent = nullptr);
  bool canReview() const { return can("approvals.review"); }

  RecordListModel* rows() { return &rows_; }
  QString search() const { return QString::fromStdString(search_); }
  void setSearch(const QString& text);
  int total() const { return static_cast<int>(users_.size()); }
  int orgAdmins() const { return count("org_admin"); }
  int branchManagers() const { return count("branch_manager"); }
  int tellers() const { return count("teller"); }
  bool canCreate() const { return can("staff.users.create"); }
  bool canEdit() const { return can("staff.users.edit"); }
  bool phoneSearchable() const { return !users_.empty() && users_.front().phone && !users_.front().phone->empty(); }
  bool canDelete() const { return can("staff.users.delete"); }
  bool canSeeAccess() const { return can("staff.permissions.read"); }
  bool canAssignBranches() const { return can("staff.permissions.edit"); }

  Q_INVOKABLE QVariantMap user(const QString& id) const;
  // What a dialog parameter of the location opens ("edit": "new" or a user id,
  // "branches" or "access": a user id): {"subject": the user} when it may open
  // now; empty while the user is not in the list, or when the signed-in person
  // may not use that dialog (an address cannot open what the page would not offer).
  Q_INVOKABLE QVariantMap dialogFor(const QString& key, const QString& value) const;
  Q_INVOKABLE void deleteUser(const QString& id);
  Q_INVOKABLE void retry();
  // The whole list (not only what a search shows) as a workbook.
  Q_INVOKABLE void exportAll();
  // Opens the staff area's add-employee dialog for the account; warms what it reads.
  Q_INVOKABLE void makeEmployee(const QString& id);
  Q_INVOKABLE void warmMakeEmployee();
  // Hovering New: warms what the new account's dialog offers.
  Q_INVOKABLE void warmNew();
  // Hovering an account's permissions or branches action: warms what that sheet or dialog reads.
  Q_INVOKABLE void warmAccess(const QString& id);
  Q_INVOKABLE void warmBranches(const QString& id);
  int actionSlots() const;
  bool canMakeEmployee() const;
  const std::vector<api::UserPublic>& users() const { return users_; }

 signals:
  // Opens the add-employee dialog (its QML address) in place, for that user.
  void makeEmployeeAsked(const QString& dialog, const QString& userId);
  void listChanged();
  void actionSlotsChanged();

 protected:
  void reload() override;

 private:
  int count(const std::string& role) const;
  void rebuild();

  RecordListModel rows_;
  std::vector<api::UserPublic> users_;
  std::string search_;
  // The accounts that may still be linked to a new employee (empty while loading or after a failure).
  std::set<std::string> linkable_;
};

// Which branches an account may work at: one switch per branch, each written at once.
class BranchAccessModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY subjectChanged)
  Q_PROPERTY(QString userOrg READ userOrg WRITE setUserOrg NOTIFY subjectChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY branchesChanged)

 public:
  explicit BranchAccessModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&org_error_words); }
  QString userId() const { return QString::fromStdString(user_); }
  void setUserId(const QString& id);
  QString userOrg() const { return QString::fromStdString(user_org_); }
  void setUserOrg(const QString& id);
  QVariantList branches() const;
  Q_INVOKABLE void toggle(const QString& branchId);
  // Reads the branches and the account's assignments again.
  Q_INVOKABLE void retry();

 signals:
  void subjectChanged();
  void branchesChanged();

 protected:
  void reload() override;

 private:
  std::string user_, user_org_;
  std::vector<api::Branch> all_;
  std::set<std::string> assigned_;
  std::set<std::string> busy_;
  // Branches whose write ended, waiting for the account's list to be read again.
  std::set<std::string> written_;
  bool assignments_loading_ = false;
  bool assignments_read_ = false;
};

}  // namespace palvo::app::admin
