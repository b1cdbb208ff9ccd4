#include "devices/devices_model.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QDateTime>
#include <QTimeZone>

namespace palvo::app::admin {

namespace {
QString qd(const std::string& s) { return QString::fromStdString(s); }
const char* kDevicesPath = "/devices";
QString stamp(api::DateTime t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString("yyyy-MM-dd HH:mm");
}
}  // namespace

FutureProvider<std::vector<api::Device>> branchDevicesProvider("branchDevicesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kDevicesPath));
  return ref.read(apiProvider)->devices().list_devices(ref.key());
});

FutureProvider<std::vector<api::ActivationCode>> activationCodesProvider("activationCodesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kDevicesPath));
  return ref.read(apiProvider)->devices().list_codes(ref.key());
});

FutureProvider<std::vector<api::ClientSeen>> clientVersionsProvider("clientVersionsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kDevicesPath));
  return ref.read(apiProvider)->devices().list_client_versions(14, ref.key() == "legacy");
});

std::string masked_code(const std::string& code) {
  if (code.size() <= 2) return std::string(code.size(), '*');
  std::string out;
  for (size_t i = 0; i + 2 < code.size(); ++i) {
    if (i == 4) out += " ";
    out += "•";
  }
  if (code.size() > 6) out += " ";
  return out + code.substr(code.size() - 2);
}

DevicesPageModel::DevicesPageModel(QObject* parent)
    : ScreenModel(parent),
      devices_({"id", "code", "label", "kind", "version", "lastSeen", "conflict", "retired"}, "id"),
      codes_({"id", "masked", "label", "kind", "state", "expires"}, "id"),
      clients_({"key", "client", "branch", "device", "lastSeen", "legacy"}, "key") {}

void DevicesPageModel::setLegacyOnly(bool on) {
  if (legacy_only_ == on) return;
  legacy_only_ = on;
  emit listChanged();
  refresh_reads();
}

void DevicesPageModel::setShownBranch(const QString& id) {
  if (shown_ == id.toStdString()) return;
  shown_ = id.toStdString();
  emit listChanged();
  refresh_reads();
}

QVariantList DevicesPageModel::branchOptions() const {
  QVariantList out;
  for (const auto& b : branches_) out.push_back(QVariantMap{{"value", qd(b.id)}, {"label", qd(b.name)}});
  return out;
}

void DevicesPageModel::reload() {
  if (org().empty()) return;
  watch(adminBranchesProvider, org(), [this](const AsyncValue<std::vector<api::Branch>>& v) {
    if (!v.has_value() || v.has_error()) return;
    branches_ = *v.value;
    if (shown_.empty() && !branches_.empty()) {
      shown_ = branches_.front().id;
      read_branch();
    }
    emit listChanged();
  });
  if (!shown_.empty()) read_branch();
  if (!canEdit()) return;
  follow(clientVersionsProvider, std::string(legacy_only_ ? "legacy" : "all"),
         [this](const AsyncValue<std::vector<api::ClientSeen>>& v) {
           if (!v.has_value() || v.has_error()) return;
           std::vector<QVariantMap> rows;
           int n = 0;
           for (const auto& c : *v.value) {
             rows.push_back({{"key", QString::number(n++)},
                             {"client", qd(c.client.value_or("—"))},
                             {"branch", qd(c.branch_name.value_or("—"))},
                             {"device", qd(c.device_code.value_or("—"))},
                             {"lastSeen", stamp(c.last_seen_at)},
                             {"legacy", c.last_legacy_at.has_value()}});
           }
           clients_.setRows(std::move(rows));
         });
}

void DevicesPageModel::read_branch() {
  watch(branchDevicesProvider, shown_, [this](const AsyncValue<std::vector<api::Device>>& v) {
    if (!v.has_value() || v.has_error()) return;
    device_list_ = *v.value;
    std::vector<QVariantMap> rows;
    for (const auto& d : device_list_) {
      rows.push_back({{"id", qd(d.id)},
                      {"code", qd(d.code)},
                      {"label", qd(d.label.value_or(""))},
                      {"kind", qd(d.kind.wire())},
                      {"version", qd(d.app_version.value_or(""))},
                      {"lastSeen", stamp(d.last_seen_at)},
                      {"conflict", d.code_conflict},
                      {"retired", d.retired_at.has_value()}});
    }
    devices_.setRows(std::move(rows));
  });
  if (!canEdit()) return;
  follow(activationCodesProvider, shown_, [this](const AsyncValue<std::vector<api::ActivationCode>>& v) {
    if (!v.has_value() || v.has_error()) return;
    std::vector<QVariantMap> rows;
    for (const auto& c : *v.value) {
      rows.push_back({{"id", qd(c.id)},
                      {"masked", qd(masked_code(c.code))},
                      {"label", qd(c.label.value_or(""))},
                      {"kind", qd(c.kind.wire())},
                      {"state", qd(c.state.wire())},
                      {"expires", stamp(c.expires_at)}});
    }
    codes_.setRows(std::move(rows));
  });
}

void DevicesPageModel::issueCode(const QString& kind, const QString& label) {
  if (!canEdit() || shown_.empty()) return;
  api::CreateActivationCodeRequest body;
  body.branch_id = shown_;
  body.kind = api::DeviceKind::from_json(kind.isEmpty() ? std::string("pos") : kind.toStdString());
  if (!label.trimmed().isEmpty()) body.label = label.trimmed().toStdString();
  write<api::ActivationCode>(
      [body](api::DashboardApi& a) { return a.devices().create_code(body); }, {kDevicesPath},
      [this](const api::ActivationCode& c) {
        issued_ = c.code;
        emit issuedChanged();
      },
      WriteNotice::none());
}

void DevicesPageModel::forgetIssued() {
  issued_.clear();
  emit issuedChanged();
}

void DevicesPageModel::revokeCode(const QString& id) {
  if (!canEdit()) return;
  const std::string code = id.toStdString();
  write<api::ActivationCode>([code](api::DashboardApi& a) { return a.devices().revoke_code(code); }, {kDevicesPath},
                             {}, WriteNotice{"devices.codeRevoked"});
}

void DevicesPageModel::setRetired(const QString& deviceId, bool retired) {
  if (!canEdit()) return;
  for (const auto& d : device_list_) {
    if (qd(d.id) != deviceId) continue;
    api::UpdateDeviceRequest body;
    body.branch_id = d.branch_id;
    body.code = d.code;
    body.label = d.label;
    body.retired = retired;
    const std::string id = d.id;
    write<api::Device>([body, id](api::DashboardApi& a) { return a.devices().update_device(body, id); },
                       {kDevicesPath}, {}, WriteNotice{"devices.saved"});
  }
}

}  // namespace palvo::app::admin
