#pragma once
// A branch's point-of-sale devices, the device dialog that renames or retires
// one, and the one-time codes that pair a new one, each shown in full.

#include "shared/access_data.h"

#include "palvo/api/devices_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantMap>

#include <set>

namespace palvo::app::admin {

extern FutureProvider<std::vector<api::Device>> branchDevicesProvider;          // keyed by branch id
extern FutureProvider<std::vector<api::ActivationCode>> activationCodesProvider;  // keyed by branch id
// The clients seen in a window; keyed by clients_key(branch, days, legacy only).
extern FutureProvider<std::vector<api::ClientSeen>> clientVersionsProvider;
// "branch|days|1" (legacy only) or "branch|days|0"; an empty branch is every branch.
std::string clients_key(const std::string& branch, int days, bool legacy_only);

// What a write on the devices changed: a new or revoked code changes only the
// codes; a saved device changes the devices and the tills (which show its code
// and label).
extern const Invalidates kCodesChanged;
extern const Invalidates kDeviceSaved;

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

// An eight-character code in two groups of four ("2847 5619"); any other as it is.
std::string group_activation_code(const std::string& code);
// The platform and the version, each only when known, joined with " · ".
std::string device_app_text(const api::Device& device);
// One to six upper-case Latin letters or digits, once trimmed and upper-cased.
bool device_code_valid(const std::string& code);
// When a code's row is about: used, else revoked, else when it expires.
api::DateTime activation_code_when(const api::ActivationCode& code);

// A read's state as a table shows it: awaiting its first answer, failed with
// nothing to show (with the failure's words), or refreshing.
struct TableRead {
  bool awaiting = true;
  bool refreshing = false;
  QString error;
  template <typename T>
  static TableRead of(const AsyncValue<T>& v, const QString& words) {
    TableRead r;
    r.awaiting = !v.has_value() && (!v.has_error() || v.retrying) && v.is_loading();
    r.refreshing = v.is_loading();
    if (v.has_error() && !v.has_value() && !v.retrying) r.error = words;
    return r;
  }
};

class DevicesPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* devices READ devices CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* codes READ codes CONSTANT)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool devicesAwaiting READ devicesAwaiting NOTIFY readsChanged)
  Q_PROPERTY(bool devicesRefreshing READ devicesRefreshing NOTIFY readsChanged)
  Q_PROPERTY(QString devicesError READ devicesError NOTIFY readsChanged)
  Q_PROPERTY(bool codesAwaiting READ codesAwaiting NOTIFY readsChanged)
  Q_PROPERTY(bool codesRefreshing READ codesRefreshing NOTIFY readsChanged)
  Q_PROPERTY(QString codesError READ codesError NOTIFY readsChanged)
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
  // The clients table's read: a failure with nothing to show has its words; a refresh keeps the rows.
  Q_PROPERTY(QString clientsError READ clientsError NOTIFY clientsChanged)
  Q_PROPERTY(bool clientsRefreshing READ clientsRefreshing NOTIFY clientsChanged)
  // Every branch's clients are shown (no branch in scope): the rows name their branch.
  Q_PROPERTY(bool clientsAllBranches READ clientsAllBranches NOTIFY clientsChanged)

 public:
  explicit DevicesPageModel(QObject* parent = nullptr);
  RecordListModel* devices() { return &devices_; }
  RecordListModel* codes() { return &codes_; }
  RecordListModel* clients() { return &clients_; }
  bool devicesAwaiting() const { return devices_read_.awaiting; }
  bool devicesRefreshing() const { return devices_read_.refreshing; }
  QString devicesError() const { return devices_read_.error; }
  bool codesAwaiting() const { return codes_read_.awaiting; }
  bool codesRefreshing() const { return codes_read_.refreshing; }
  QString codesError() const { return codes_read_.error; }
  QString location() const { return location_; }
  void setLocation(const QString& location);
  QString view() const { return search_.clients ? "clients" : "devices"; }
  int days() const { return search_.days; }
  bool legacyOnly() const { return search_.legacy_only; }
  int clientsSeen() const { return static_cast<int>(client_list_.size()); }
  int clientsOnLegacy() const;
  int clientVersions() const;
  bool clientsLoading() const { return clients_loading_; }
  QString clientsError() const { return clients_read_.error; }
  bool clientsRefreshing() const { return clients_read_.refreshing; }
  bool clientsAllBranches() const { return branch().empty(); }
  // Codes pair devices with the branch: only those who may change the branch see and issue them.
  bool canEdit() const { return can("branches.edit"); }

  // The device of a row as the dialog starts from it ({id, branchId, code, label, retired}); empty when unknown.
  Q_INVOKABLE QVariantMap device(const QString& id) const;
  Q_INVOKABLE void retryDevices();
  Q_INVOKABLE void retryCodes();
  Q_INVOKABLE void revokeCode(const QString& id);
  // Warms what a view reads (intent toward its option): "devices" or "clients".
  Q_INVOKABLE void warmView(const QString& view);
  // Warms the clients of another window or filter (intent toward its control).
  Q_INVOKABLE void warmClients(int days, bool legacyOnly);
  Q_INVOKABLE void retryClients();

 signals:
  void searchChanged();
  void clientsChanged();
  void readsChanged();

 protected:
  void reload() override;

 private:
  void read_branch();
  void read_clients();
  void show_codes();
  QString stamp(api::DateTime at) const;
  QString kind_label(const api::DeviceKind& kind) const;
  QString location_;
  DevicesSearch search_;
  std::vector<api::ClientSeen> client_list_;
  bool clients_loading_ = true;
  RecordListModel devices_, codes_, clients_;
  std::vector<api::Device> device_list_;
  std::vector<api::ActivationCode> code_list_;
  TableRead devices_read_, codes_read_, clients_read_;
};

// Changes a device's short code, its label and whether it is retired. Until
// the user changes a field, the dialog follows the device as the list reads
// it again (a live update); afterwards the user's values stay.
class DeviceDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY formChanged)
  Q_PROPERTY(bool retired READ retired WRITE setRetired NOTIFY formChanged)

 public:
  explicit DeviceDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }
  // From the page's record of the device ({id, branchId, code, label, retired}).
  Q_INVOKABLE void start(const QVariantMap& device);
  Q_INVOKABLE void toggleRetired() { setRetired(!retired_); }
  Q_INVOKABLE void save();

  QString code() const { return QString::fromStdString(code_); }
  // Upper-cased as typed; at most six characters are kept.
  void setCode(const QString& text);
  QString label() const { return QString::fromStdString(label_); }
  void setLabel(const QString& text);
  bool retired() const { return retired_; }
  void setRetired(bool on);
  // The body the dialog sends.
  api::UpdateDeviceRequest request() const;

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  std::string id_, device_branch_, code_, label_;
  bool retired_ = false;
};

// Issues a one-time code for a device kind with an optional label and shows
// it once, in full.
class IssueCodeModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  // The issued code in two groups ("" until one is issued).
  Q_PROPERTY(QString issued READ issued NOTIFY formChanged)

 public:
  explicit IssueCodeModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&org_error_words); }
  // A new dialog: no label, a till, nothing issued.
  Q_INVOKABLE void start();
  Q_INVOKABLE void issue();
  QString label() const { return QString::fromStdString(label_); }
  void setLabel(const QString& text);
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& kind);
  QString issued() const { return QString::fromStdString(issued_); }
  // The body the dialog sends.
  api::CreateActivationCodeRequest request() const;

 signals:
  void formChanged();

 private:
  std::string label_, kind_ = "pos", issued_;
};

}  // namespace palvo::app::admin
