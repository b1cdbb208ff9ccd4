#pragma once
// One person's access: the roles they hold and where, each capability's
// outcome at the chosen branch (or everywhere) with the override that changes
// it, and the service's explanation of one capability.

#include "shared/access_data.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>

namespace palvo::app::admin {

// GET /authz/users/{id} at a branch ("" for everywhere); key: user id + "|" + branch id.
extern FutureProvider<api::UserAccess> userAccessProvider;

class PersonAccessModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY subjectChanged)
  Q_PROPERTY(QString userOrg READ userOrg WRITE setUserOrg NOTIFY subjectChanged)
  Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY subjectChanged)
  Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY subjectChanged)
  Q_PROPERTY(QString name READ name NOTIFY accessChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY accessChanged)
  Q_PROPERTY(QString lockedText READ lockedText NOTIFY accessChanged)
  Q_PROPERTY(QVariantList assignments READ assignments NOTIFY accessChanged)
  Q_PROPERTY(QVariantList scopeOptions READ scopeOptions NOTIFY accessChanged)
  // The capability list waits for the signed-in user's own permissions: until
  // they are known, nothing says which of them this user may hand out.
  Q_PROPERTY(bool permissionsKnown READ permissionsKnown NOTIFY accessChanged)
  Q_PROPERTY(QVariantList groups READ groups NOTIFY accessChanged)
  // The advanced capabilities, under a toggle that starts closed.
  Q_PROPERTY(QVariantList advancedGroups READ advancedGroups NOTIFY accessChanged)
  Q_PROPERTY(int advancedCount READ advancedCount NOTIFY accessChanged)
  Q_PROPERTY(bool advancedOpen READ advancedOpen WRITE setAdvancedOpen NOTIFY accessChanged)
  Q_PROPERTY(bool editingRoles READ editingRoles NOTIFY rolesChanged)
  Q_PROPERTY(QVariantList roleChoices READ roleChoices NOTIFY rolesChanged)
  Q_PROPERTY(QVariantMap explanation READ explanation NOTIFY explanationChanged)
  // The access read of the chosen scope as the sheet shows it.
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY readChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY readChanged)
  Q_PROPERTY(QString readError READ readError NOTIFY readChanged)

 public:
  explicit PersonAccessModel(QObject* parent = nullptr);

  QString userId() const { return QString::fromStdString(user_); }
  void setUserId(const QString& id);
  QString userOrg() const { return QString::fromStdString(user_org_); }
  void setUserOrg(const QString& id);
  QString scope() const { return QString::fromStdString(scope_); }
  // "" or "all" for every branch, else a branch id.
  void setScope(const QString& branch);
  QString reason() const { return QString::fromStdString(reason_); }
  void setReason(const QString& text);
  QString name() const;
  bool canEdit() const { return access_ && access_->can_edit; }
  QString lockedText() const;
  QVariantList assignments() const;
  QVariantList scopeOptions() const;
  QVariantList groups() const { return groups_; }
  QVariantList advancedGroups() const { return advanced_groups_; }
  int advancedCount() const { return advanced_count_; }
  bool advancedOpen() const { return advanced_open_; }
  void setAdvancedOpen(bool open) {
    advanced_open_ = open;
    emit accessChanged();
  }
  bool editingRoles() const { return editing_; }
  QVariantList roleChoices() const;
  QVariantMap explanation() const { return explanation_; }
  const std::optional<api::UserAccess>& access() const { return access_; }

  // "inherit", "allow" or "deny" at the chosen scope.
  Q_INVOKABLE void setEffect(const QString& key, const QString& effect);
  // Limits typed in display units: an explicit allow with those limits.
  Q_INVOKABLE void saveLimits(const QString& key, const QVariantMap& typed);
  // By kind, why a typed limit is none, in words: a save waits until it is empty.
  Q_INVOKABLE QVariantMap limitsWords(const QString& key, const QVariantMap& typed) const;
  // The limits of the person's capability at the chosen scope as typed texts.
  Q_INVOKABLE QVariantMap limitsDraft(const QString& key) const;
  Q_INVOKABLE void explain(const QString& key);
  bool awaiting() const { return awaiting_; }
  bool permissionsKnown() const { return own_known_; }
  bool refreshing() const { return refreshing_; }
  QString readError() const { return read_error_; }
  Q_INVOKABLE void retry();
  // Reads a scope's access ahead of its choice ("all" or a branch id).
  Q_INVOKABLE void warmScope(const QString& value);
  Q_INVOKABLE void editRoles();
  Q_INVOKABLE void cancelRoles();
  Q_INVOKABLE void toggleRole(const QString& roleId);
  // "all" flips every branch; a branch id flips that branch.
  Q_INVOKABLE void toggleRoleBranch(const QString& roleId, const QString& branch);
  Q_INVOKABLE void saveRoles();

 signals:
  void readChanged();
  void subjectChanged();
  void accessChanged();
  void rolesChanged();
  void explanationChanged();

 protected:
  void reload() override;
  void attached_once(Container& container) override;

 private:
  struct Choice {
    bool all = false;
    std::vector<std::string> branches;
  };
  void rebuild();
  void write_override(const std::string& key, const std::string& effect, std::optional<api::LimitsView> limits);
  std::string key() const { return user_ + "|" + scope_; }
  bool awaiting_ = true, refreshing_ = false;
  bool own_known_ = false;
  QString read_error_;
  std::string branch_name(const std::string& id) const;

  std::string user_, user_org_, scope_, reason_;
  std::optional<api::UserAccess> access_;
  std::vector<api::Branch> branches_;
  std::vector<api::RoleView> roles_;
  std::string in_flight_;
  bool editing_ = false;
  std::vector<std::pair<std::string, Choice>> working_;
  QVariantList groups_, advanced_groups_;
  int advanced_count_ = 0;
  bool advanced_open_ = false;
  QVariantMap explanation_;
};

}  // namespace palvo::app::admin
