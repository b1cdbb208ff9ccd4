#include "devices/devices_model.h"

#include "shared/admin_helpers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <set>

namespace palvo::app::admin {

namespace {
QString qd(const std::string& s) { return QString::fromStdString(s); }
const char* kDevicesPath = "/devices";
// The platform and the version, each only when known, joined with " · ".
std::string app_text(const api::Device& d) {
  std::string out;
  for (const auto& part : {d.platform.value_or(""), d.app_version.value_or("")}) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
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
  const QStringList parts = QString::fromStdString(ref.key()).split('|');
  const std::string branch = parts.value(0).toStdString();
  const int days = parts.value(1).toInt();
  const bool legacy_only = parts.value(2) == "1";
  std::optional<std::string> branch_id;
  if (!branch.empty()) branch_id = branch;
  return ref.read(apiProvider)->devices().list_client_versions(days, legacy_only, branch_id);
});

std::string clients_key(const std::string& branch, int days, bool legacy_only) {
  return branch + "|" + std::to_string(days) + "|" + (legacy_only ? "1" : "0");
}

DevicesSearch DevicesSearch::parse(const std::string& location) {
  DevicesSearch s;
  s.clients = query_param(location, "view") == std::optional<std::string>("clients");
  const std::string days = query_param(location, "days").value_or("");
  bool ok = false;
  const int n = QString::fromStdString(days).toInt(&ok);
  if (ok && (n == 7 || n == 14 || n == 30 || n == 90)) s.days = n;
  s.legacy_only = query_param(location, "all") != std::optional<std::string>("true");
  return s;
}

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
      clients_({"key", "client", "branch", "device", "version", "lastSeen", "legacy", "legacyAt", "legacyKind",
                "moreKinds", "legacyPath"},
               "key") {
  use_failure_words(&org_error_words);
}

QString DevicesPageModel::stamp(api::DateTime at) const {
  return container() ? qd(business_stamp(*container(), at)) : QString();
}

void DevicesPageModel::setLocation(const QString& location) {
  if (location_ == location) return;
  location_ = location;
  const DevicesSearch next = DevicesSearch::parse(location.toStdString());
  const bool changed = !(next == search_);
  search_ = next;
  emit searchChanged();
  if (changed) refresh_reads();
}

int DevicesPageModel::clientsOnLegacy() const {
  return static_cast<int>(std::count_if(client_list_.begin(), client_list_.end(),
                                        [](const api::ClientSeen& c) { return c.last_legacy_at.has_value(); }));
}

int DevicesPageModel::clientVersions() const {
  std::set<std::string> versions;
  for (const auto& c : client_list_) {
    if (c.app_version && !c.app_version->empty()) versions.insert(*c.app_version);
  }
  return static_cast<int>(versions.size());
}

void DevicesPageModel::warmClients(int days, bool legacyOnly) {
  if (!container() || !canEdit()) return;
  prefetch(*container(), clientVersionsProvider, clients_key(branch(), days, legacyOnly));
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
  if (search_.clients) {
    read_clients();
    return;
  }
  if (!shown_.empty()) read_branch();
}

// The clients of the scope's branch (every branch without one) in the chosen window.
void DevicesPageModel::read_clients() {
  if (!canEdit()) return;
  clients_loading_ = true;
  emit clientsChanged();
  follow(clientVersionsProvider, clients_key(branch(), search_.days, search_.legacy_only),
         [this](const AsyncValue<std::vector<api::ClientSeen>>& v) {
           clients_loading_ = !v.has_value() && !v.has_error();
           if (v.has_value()) client_list_ = *v.value;
           else if (v.has_error()) client_list_.clear();
           std::vector<QVariantMap> rows;
           for (const auto& c : client_list_) {
             const std::string key = c.device_id.value_or("") + "|" + c.client.value_or("") + "|" +
                                     std::to_string(c.first_seen_at.time_since_epoch().count());
             const auto kinds = static_cast<int>(c.legacy_kinds.size());
             rows.push_back({{"key", qd(key)},
                             {"client", qd(c.client.value_or(""))},
                             {"branch", qd(c.branch_name.value_or(""))},
                             {"device", qd(c.device_code.value_or(""))},
                             {"version", qd(c.app_version.value_or(""))},
                             {"lastSeen", stamp(c.last_seen_at)},
                             {"legacy", c.last_legacy_at.has_value()},
                             {"legacyAt", c.last_legacy_at ? stamp(*c.last_legacy_at) : QString()},
                             {"legacyKind", qd(c.last_legacy_kind.value_or(""))},
                             {"moreKinds", c.last_legacy_kind && kinds > 1 ? kinds - 1 : 0},
                             {"legacyPath", qd(c.last_legacy_path.value_or(""))}});
           }
           clients_.setRows(std::move(rows));
           emit clientsChanged();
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
                      {"version", qd(app_text(d))},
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
