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
// The clients seen in a window; keyed by clients_key(branch, days, legacy only).
extern FutureProvider<std::vector<api::ClientSeen>> clientVersionsProvider;
// "branch|days|1" (legacy only) or "branch|days|0"; an empty branch is every branch.
std::string clients_key(const std::string& branch, int days, bool legacy_only);

// The page's state in its address: "view" ("clients" or the devices view),
// "days" (7, 14, 30 or 90; else 14) and "all" ("true": every client, else
// only those still making old calls).
struct DevicesSearch {
  bool clients = false;
  int days = 14;
  bool legacy_only = true;
  static DevicesSearch parse(const std::string& location);
  friend bool operator==(const DevicesSearch&, const DevicesSearch&) = default;
};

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
  // The address the page is shown at: the view, the window and the legacy-only filter come from it.
  Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY searchChanged)
  Q_PROPERTY(QString view READ view NOTIFY searchChanged)
  Q_PROPERTY(int days READ days NOTIFY searchChanged)
  Q_PROPERTY(bool legacyOnly READ legacyOnly NOTIFY searchChanged)
  // The clients' figures: how many were seen, how many still make old calls, how many versions.
  Q_PROPERTY(int clientsSeen READ clientsSeen NOTIFY clientsChanged)
  Q_PROPERTY(int clientsOnLegacy READ clientsOnLegacy NOTIFY clientsChanged)
  Q_PROPERTY(int clientVersions READ clientVersions NOTIFY clientsChanged)
  Q_PROPERTY(bool clientsLoading READ clientsLoading NOTIFY clientsChanged)
  // Every branch's clients are shown (no branch in scope): the rows name their branch.
  Q_PROPERTY(bool clientsAllBranches READ clientsAllBranches NOTIFY clientsChanged)

 public:
  explicit DevicesPageModel(QObject* parent = nullptr);
  QString shownBranch() const { return QString::fromStdString(shown_); }
  void setShownBranch(const QString& id);
  QVariantList branchOptions() const;
  RecordListModel* devices() { return &devices_; }
  RecordListModel* codes() { return &codes_; }
  RecordListModel* clients() { return &clients_; }
  QString location() const { return location_; }
  void setLocation(const QString& location);
  QString view() const { return search_.clients ? "clients" : "devices"; }
  int days() const { return search_.days; }
  bool legacyOnly() const { return search_.legacy_only; }
  int clientsSeen() const { return static_cast<int>(client_list_.size()); }
  int clientsOnLegacy() const;
  int clientVersions() const;
  bool clientsLoading() const { return clients_loading_; }
  bool clientsAllBranches() const { return branch().empty(); }
  // Codes pair devices with the branch: only those who may change the branch see and issue them.
  bool canEdit() const { return can("branches.edit"); }
  QString issuedCode() const { return QString::fromStdString(issued_); }

  Q_INVOKABLE void issueCode(const QString& kind, const QString& label);
  Q_INVOKABLE void forgetIssued();
  Q_INVOKABLE void revokeCode(const QString& id);
  Q_INVOKABLE void setRetired(const QString& deviceId, bool retired);
  // Warms the clients of another window or filter (intent toward its control).
  Q_INVOKABLE void warmClients(int days, bool legacyOnly);

 signals:
  void listChanged();
  void issuedChanged();
  void searchChanged();
  void clientsChanged();

 protected:
  void reload() override;

 private:
  void read_branch();
  void read_clients();
  QString stamp(api::DateTime at) const;
  QString location_;
  DevicesSearch search_;
  std::vector<api::ClientSeen> client_list_;
  bool clients_loading_ = true;
  RecordListModel devices_, codes_, clients_;
  std::vector<api::Branch> branches_;
  std::vector<api::Device> device_list_;
  std::string shown_;
  std::string issued_;
};

}  // namespace palvo::app::admin
