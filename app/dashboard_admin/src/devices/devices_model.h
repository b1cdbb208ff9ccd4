#pragma once
// A branch's point-of-sale devices and the one-time codes that pair a new
// one. Codes are masked in the list; a code is shown in full only once, when
// it is issued.

#include "shared/access_data.h"

#include "palvo/api/devices_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::admin {

extern FutureProvider<std::vector<api::Device>> branchDevicesProvider;          // keyed by branch id
extern FutureProvider<std::vector<api::ActivationCode>> activationCodesProvider;  // keyed by branch id
// The clients seen in the last 14 days; key "legacy" (only those still using old routes) or "all".
extern FutureProvider<std::vector<api::ClientSeen>> clientVersionsProvider;

// "28475619" shown as "•••• ••19".
std::string masked_code(const std::string& code);

class DevicesPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString shownBranch READ shownBranch WRITE setShownBranch NOTIFY listChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY listChanged)
  Q_PROPERTY(palvo::app::RecordListModel* devices READ devices CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* codes READ codes CONSTANT)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(QString issuedCode READ issuedCode NOTIFY issuedChanged)
  Q_PROPERTY(palvo::app::RecordListModel* clients READ clients CONSTANT)
  Q_PROPERTY(bool legacyOnly READ legacyOnly WRITE setLegacyOnly NOTIFY listChanged)

 public:
  explicit DevicesPageModel(QObject* parent = nullptr);
  QString shownBranch() const { return QString::fromStdString(shown_); }
  void setShownBranch(const QString& id);
  QVariantList branchOptions() const;
  RecordListModel* devices() { return &devices_; }
  RecordListModel* codes() { return &codes_; }
  RecordListModel* clients() { return &clients_; }
  bool legacyOnly() const { return legacy_only_; }
  void setLegacyOnly(bool on);
  // Codes pair devices with the branch: only those who may change the branch see and issue them.
  bool canEdit() const { return can("branches.edit"); }
  QString issuedCode() const { return QString::fromStdString(issued_); }

  Q_INVOKABLE void issueCode(const QString& kind, const QString& label);
  Q_INVOKABLE void forgetIssued();
  Q_INVOKABLE void revokeCode(const QString& id);
  Q_INVOKABLE void setRetired(const QString& deviceId, bool retired);

 signals:
  void listChanged();
  void issuedChanged();

 protected:
  void reload() override;

 private:
  void read_branch();
  RecordListModel devices_, codes_, clients_;
  bool legacy_only_ = true;
  std::vector<api::Branch> branches_;
  std::vector<api::Device> device_list_;
  std::string shown_;
  std::string issued_;
};

}  // namespace palvo::app::admin
