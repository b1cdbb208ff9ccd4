#pragma once
// The roles and permissions page: the organisation's roles, the chosen role's
// header, one switch (and limits, where the capability takes them) per
// capability of the catalogue, and the ask-manager policy.
//
// A grant is written at once; its row stays locked until the roles have been
// read again, so the switch always ends on the service's answer.

#include "shared/access_data.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace palvo::app::admin {

class RolesPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* roles READ roles CONSTANT)
  Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY selectionChanged)
  // The failed first read of the roles being read again: its error block stays, busy.
  Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)
  Q_PROPERTY(bool canSee READ canSee NOTIFY permissionsChanged)
  Q_PROPERTY(bool canManage READ canManage NOTIFY permissionsChanged)
  Q_PROPERTY(bool canReview READ canReview NOTIFY permissionsChanged)
  Q_PROPERTY(bool hasRole READ hasRole NOTIFY roleChanged)
  Q_PROPERTY(QString roleName READ roleName NOTIFY roleChanged)
  Q_PROPERTY(QString roleSummary READ roleSummary NOTIFY roleChanged)
  Q_PROPERTY(bool roleBuiltIn READ roleBuiltIn NOTIFY roleChanged)
  Q_PROPERTY(bool roleEditable READ roleEditable NOTIFY roleChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY roleChanged)
  Q_PROPERTY(QVariantMap roleRecord READ roleRecord NOTIFY roleChanged)
  Q_PROPERTY(QVariantList groups READ groups NOTIFY capabilitiesChanged)
  Q_PROPERTY(QVariantList advancedGroups READ advancedGroups NOTIFY capabilitiesChanged)
  Q_PROPERTY(int advancedCount READ advancedCount NOTIFY capabilitiesChanged)
  Q_PROPERTY(bool advancedOpen READ advancedOpen WRITE setAdvancedOpen NOTIFY capabilitiesChanged)
  Q_PROPERTY(QVariantList policy READ policy NOTIFY policyChanged)
  // The policy's read as the card shows it, and the capability whose change is under way.
  Q_PROPERTY(bool policyAwaiting READ policyAwaiting NOTIFY policyChanged)
  Q_PROPERTY(bool policyRefreshing READ policyRefreshing NOTIFY policyChanged)
  Q_PROPERTY(QString policyError READ policyError NOTIFY policyChanged)
  Q_PROPERTY(QString policyBusy READ policyBusy NOTIFY policyChanged)

 public:
  explicit RolesPageModel(QObject* parent = nullptr);
  bool canReview() const { return can("approvals.review"); }

  RecordListModel* roles() { return &roles_; }
  QString selectedId() const { return QString::fromStdString(selected_); }
  void setSelectedId(const QString& id);
  bool canSee() const;
  bool canManage() const;
  bool hasRole() const { return current() != nullptr; }
  QString roleName() const;
  QString roleSummary() const;
  bool roleBuiltIn() const { return current() && current()->is_system; }
  bool roleEditable() const { return current() && current()->editable; }
  bool canDelete() const { return current() && !current()->is_system && current()->members == 0 && canManage(); }
  QVariantMap roleRecord() const;
  QVariantList groups() const { return groups_; }
  QVariantList advancedGroups() const { return advanced_groups_; }
  int advancedCount() const { return advanced_count_; }
  bool advancedOpen() const { return advanced_open_; }
  void setAdvancedOpen(bool open);
  QVariantList policy() const { return policy_; }
  bool policyAwaiting() const { return policy_awaiting_; }
  bool policyRefreshing() const { return policy_refreshing_; }
  QString policyError() const { return policy_error_; }
  QString policyBusy() const { return QString::fromStdString(policy_busy_); }

  const api::RoleView* current() const;
  const std::vector<api::RoleView>& role_list() const { return list_; }

  // Turns a capability on or off for the shown role (no limits).
  Q_INVOKABLE void setGrant(const QString& key, bool granted);
  // Saves a granted capability with limits typed in display units: {kind: text, own: bool}.
  Q_INVOKABLE void saveLimits(const QString& key, const QVariantMap& typed);
  // By kind, why a typed limit is none, in words: a save waits until it is empty.
  Q_INVOKABLE QVariantMap limitsWords(const QString& key, const QVariantMap& typed) const;
  // The limits of the shown role's grant as typed texts: {kind: text, own: bool}.
  Q_INVOKABLE QVariantMap limitsDraft(const QString& key) const;
  Q_INVOKABLE void deleteRole();
  // Writes one capability's choice at once; the same capability waits for its last change to come back.
  Q_INVOKABLE void setAskManager(const QString& key, bool ask);
  Q_INVOKABLE void retryPolicy();
  Q_INVOKABLE void retry();
  bool retrying() const { return retrying_; }
  Q_INVOKABLE void warm();

 signals:
  void selectionChanged();
  void retryingChanged();
  // A delete went through: the page lets go of the deleted role's address.
  void roleDeleted();
  void roleChanged();
  void capabilitiesChanged();
  void policyChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  void rebuild_capabilities(const api::RoleView* shown);
  void rebuild_policy();
  // Tells the policy card, when anything it shows changed.
  void tell_policy();
  void write_grant(const std::string& key, bool granted, std::optional<api::LimitsView> limits);

  RecordListModel roles_;
  std::vector<api::RoleView> list_;
  std::vector<api::PolicyEntry> policy_entries_;
  std::string selected_;
  // The capabilities whose grant writes are under way (a count each), and
  // those whose write came back and wait for the roles to be read again.
  std::map<std::string, int> in_flight_;
  std::map<std::string, int> written_;
  bool roles_refreshing_ = false;
  bool retrying_ = false;
  // The capability whose policy change is under way, and whether its write came back.
  std::string policy_busy_;
  bool policy_written_ = false;
  int policy_answers_ = 0;
  bool policy_awaiting_ = true, policy_refreshing_ = false;
  QString policy_error_;
  QVariantList groups_, advanced_groups_, policy_;
  // What the header, the capability rows and the policy card were last told:
  // the role and language of the rows and a mark per row.
  QVariantList header_, policy_told_;
  std::string caps_shown_;
  std::vector<uint8_t> caps_marks_;
  int advanced_count_ = 0;
  bool advanced_open_ = false;
};

}  // namespace palvo::app::admin
