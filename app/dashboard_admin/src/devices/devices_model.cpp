/*
 * Reads a branch's devices, its activation codes and the clients seen in a window of days, turns
 * them into table rows, and sends the writes that change a device or issue and revoke codes. The
 * page's address is parsed into a search, and reload() follows it to either the clients read or
 * the branch's reads. Each read goes through a provider keyed by a string, so warming, following
 * and retrying must build the same key to meet the same entry. The device dialog starts from a
 * page row and follows the same device list until it is edited. Writes name the paths they
 * changed.
 */
#include "devices/devices_model.h"

#include "shared/admin_helpers.h"

#include "palvo/app/format/text_cut.h"
#include "palvo/utf8.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <set>

namespace palvo::app::admin {

namespace {
QString devices_qd(const std::string& s) { return QString::fromStdString(s); }
// Used both as the realtime epoch key a provider watches and in the lists of what a write changed;
// sharing the constants keeps the two sides in step.
const char* kDevicesPath = "/devices";
const char* kCodesPath = "/devices/activation-codes";
// Used by the validity check and by the dialog's request, so the code that is checked is the code
// that is sent.
std::string devices_trim_upper(const std::string& text) {
  return QString::fromStdString(text).trimmed().toUpper().toStdString();
}
}  // namespace

// Both lists have external linkage only because the header declares them extern; a namespace-level
// const is otherwise private to its source file.
const Invalidates kCodesChanged = {kCodesPath};
const Invalidates kDeviceSaved = {kDevicesPath, "/tills"};

std::string device_app_text(const api::Device& d) {
  std::string out;
  // An absent part and an empty one both arrive as "" and are skipped, so the separator stands
  // only between two known parts: a platform without a version gives the platform alone.
  for (const auto& part : {d.platform.value_or(""), d.app_version.value_or("")}) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

bool device_code_valid(const std::string& code) {
  const std::string c = devices_trim_upper(code);
  // The size counts bytes, which equals characters for any code that passes, since the next line
  // admits ASCII only. " ab12 " is judged as "AB12" and passes; "AB-1" and a blank text fail.
  if (c.empty() || c.size() > 6) return false;
  return std::all_of(c.begin(), c.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'); });
}

std::string group_activation_code(const std::string& code) {
  // A code already grouped has nine characters, so grouping it again changes nothing.
  if (code.size() != 8) return code;
  return code.substr(0, 4) + " " + code.substr(4);
}

api::DateTime activation_code_when(const api::ActivationCode& code) {
  if (code.used_at) return *code.used_at;
  if (code.revoked_at) return *code.revoked_at;
  return code.expires_at;
}

FutureProvider<std::vector<api::Device>> branchDevicesProvider("branchDevicesProvider", [](Ref& ref) {
  web_cache(ref);
  // Watched for the dependency alone, its value being unused: a new epoch for the path makes the
  // list be read again.
  ref.watch(realtimeEpochProvider, std::string(kDevicesPath));
  return ref.read(apiProvider)->devices().list_devices(ref.key());
});

FutureProvider<std::vector<api::ActivationCode>> activationCodesProvider("activationCodesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kCodesPath));
  return ref.read(apiProvider)->devices().list_codes(ref.key());
});

FutureProvider<std::vector<api::ClientSeen>> clientVersionsProvider("clientVersionsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kDevicesPath));
  // Undoes clients_key(), so the order of the parts must match it: "b1|30|1" reads branch b1 over
  // 30 days, legacy only. The branch id may not contain "|", which would shift the later parts.
  const QStringList parts = QString::fromStdString(ref.key()).split('|');
  const std::string branch = parts.value(0).toStdString();
  const int days = parts.value(1).toInt();
  const bool legacy_only = parts.value(2) == "1";
  std::optional<std::string> branch_id;
  // An empty branch stays unset in the request instead of being sent as an empty id; that is how
  // every branch is asked for.
  if (!branch.empty()) branch_id = branch;
  return ref.read(apiProvider)->devices().list_client_versions(days, legacy_only, branch_id);
});

std::string clients_key(const std::string& branch, int days, bool legacy_only) {
  // "" with 30 days and no legacy filter gives "|30|0"; the leading separator must stay for the
  // parts to keep their places.
  return branch + "|" + std::to_string(days) + "|" + (legacy_only ? "1" : "0");
}

DevicesSearch DevicesSearch::parse(const std::string& location) {
  DevicesSearch s;
  s.clients = query_param(location, "view") == std::optional<std::string>("clients");
  const std::string days = query_param(location, "days").value_or("");
  bool ok = false;
  const int n = QString::fromStdString(days).toInt(&ok);
  // Any other window, such as "15" or "abc", leaves the default of 14, so the address cannot ask
  // for an arbitrary span.
  if (ok && (n == 7 || n == 14 || n == 30 || n == 90)) s.days = n;
  // Only the exact text "true" lifts the filter; an absent parameter or any other value keeps it
  // on.
  s.legacy_only = query_param(location, "all") != std::optional<std::string>("true");
  return s;
}

// The field names listed here are the keys of the row maps built in read_clients(), read_branch()
// and show_codes(), and must change together with them. Devices and codes are identified by their
// id; a client has none, so its rows carry a composed "key".
DevicesPageModel::DevicesPageModel(QObject* parent)
    : ScreenModel(parent),
      devices_({"id", "code", "label", "kind", "app", "state", "last_seen_at", "conflict", "retired", "spoken"}, "id"),
      codes_({"id", "code", "shown", "label", "kind", "state", "stateKey", "when", "free", "spoken"}, "id"),
      clients_({"key", "cellKey", "client", "branch", "device", "version", "lastSeen", "legacy", "legacyAt", "legacyKind",
                "moreKinds", "legacyPath"},
               "key") {
  use_failure_words(&org_error_words);
}

QString DevicesPageModel::stamp(api::DateTime at) const {
  // Formatting needs the container, so before the model has one a time is shown as an empty text.
  return container() ? devices_qd(business_stamp(*container(), at)) : QString();
}

// The kind's own words, or its text as sent for a kind this program does not know.
QString DevicesPageModel::kind_label(const api::DeviceKind& kind) const {
  const std::string key = "devices.kinds." + kind.wire();
  const std::string words = text(key);
  return devices_qd(words == key ? kind.wire() : words);
}

void DevicesPageModel::setLocation(const QString& location) {
  if (location_ == location) return;
  location_ = location;
  const DevicesSearch next = DevicesSearch::parse(location.toStdString());
  // Listeners hear of every new address, but the reads run again only when the parsed state
  // differs. Going from "view=clients" to "view=clients&days=14" reads nothing, as 14 is the
  // default.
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
    // Clients without a known version count for nothing: two on "2.1" and one without a version
    // make one version.
    if (c.app_version && !c.app_version->empty()) versions.insert(*c.app_version);
  }
  return static_cast<int>(versions.size());
}

void DevicesPageModel::warmClients(int days, bool legacyOnly) {
  if (!container()) return;
  prefetch(*container(), clientVersionsProvider, clients_key(branch(), days, legacyOnly));
}

void DevicesPageModel::warmView(const QString& view) {
  if (!container()) return;
  if (view == "clients") {
    warmClients(search_.days, search_.legacy_only);
    return;
  }
  // Unlike the clients, devices and codes need a branch. The codes are warmed under the same
  // permission that read_branch() asks for before reading them.
  if (branch().empty()) return;
  prefetch(*container(), branchDevicesProvider, branch());
  if (canEdit()) prefetch(*container(), activationCodesProvider, branch());
}

void DevicesPageModel::retryDevices() {
  if (container() && !branch().empty()) container()->invalidate(branchDevicesProvider, branch());
}

void DevicesPageModel::retryClients() {
  // No check for an empty branch here, unlike the other two retries: for clients it is a valid
  // key, meaning every branch.
  if (container()) container()->invalidate(clientVersionsProvider, clients_key(branch(), search_.days, search_.legacy_only));
}

void DevicesPageModel::retryCodes() {
  if (container() && !branch().empty()) container()->invalidate(activationCodesProvider, branch());
}

// Looks in the list the rows were built from. The map's keys are the ones
// DeviceDialogModel::start() reads, so a renamed key must change in both.
QVariantMap DevicesPageModel::device(const QString& id) const {
  for (const auto& d : device_list_) {
    if (devices_qd(d.id) != id) continue;
    return {{"id", devices_qd(d.id)},
            {"branchId", devices_qd(d.branch_id.value_or(""))},
            {"code", devices_qd(d.code)},
            {"label", devices_qd(d.label.value_or(""))},
            {"retired", d.retired_at.has_value()}};
  }
  return {};
}

void DevicesPageModel::reload() {
  if (search_.clients) {
    read_clients();
    return;
  }
  // The devices of the branch in scope; without one the page asks for a branch and reads nothing.
  if (!branch().empty()) read_branch();
}

// The clients of the scope's branch (every branch without one) in the chosen window.
void DevicesPageModel::read_clients() {
  // Raised before the read, so a change of window or filter shows as loading while the list still
  // holds the previous clients.
  clients_loading_ = true;
  emit_once_read(&DevicesPageModel::clientsChanged);
  follow(clientVersionsProvider, clients_key(branch(), search_.days, search_.legacy_only),
         [this](const AsyncValue<std::vector<api::ClientSeen>>& v) {
           clients_loading_ = !v.has_value() && !v.has_error();
           clients_read_ = TableRead::of(v, v.has_error() ? error_text(v.error) : QString());
           // A value wins even when an error comes with it, so a failed refresh keeps its clients.
           // An error alone empties the list, and a read still loading leaves it as it was.
           if (v.has_value()) client_list_ = *v.value;
           else if (v.has_error()) client_list_.clear();
           std::vector<QVariantMap> rows;
           for (const auto& c : client_list_) {
             // One client is one device's program first seen at one moment.
             const std::string key =
                 c.device_id.value_or("") + "|" + c.client.value_or("") + "|" + enc_date_time(c.first_seen_at);
             // The row names the last kind and counts the others: three kinds give a "moreKinds"
             // of 2. Without a last kind the count is 0, as there is nothing for "more" to follow.
             const auto kinds = static_cast<int>(c.legacy_kinds.size());
             // "key" includes the first-seen moment and tells rows apart; "cellKey" leaves it out,
             // so two rows of one device share it.
             rows.push_back({{"key", devices_qd(key)},
                             {"cellKey", devices_qd("client-row-" + (c.device_id ? *c.device_id : c.client.value_or("")))},
                             {"client", devices_qd(c.client.value_or(""))},
                             {"branch", devices_qd(c.branch_name && !c.branch_name->empty() ? *c.branch_name : "—")},
                             {"device", devices_qd(c.device_code.value_or(""))},
                             {"version", devices_qd(c.app_version.value_or(""))},
                             {"lastSeen", stamp(c.last_seen_at)},
                             {"legacy", c.last_legacy_at.has_value()},
                             {"legacyAt", c.last_legacy_at ? stamp(*c.last_legacy_at) : QString()},
                             {"legacyKind", devices_qd(c.last_legacy_kind.value_or(""))},
                             {"moreKinds", c.last_legacy_kind && kinds > 1 ? kinds - 1 : 0},
                             {"legacyPath", devices_qd(c.last_legacy_path.value_or(""))}});
           }
           clients_.setRows(std::move(rows));
           emit_once_read(&DevicesPageModel::clientsChanged);
         });
}

void DevicesPageModel::read_branch() {
  // A fresh TableRead is awaiting and has no error, so the words of an earlier failure go before
  // the new reads answer.
  devices_read_ = TableRead{};
  codes_read_ = TableRead{};
  emit_once_read(&DevicesPageModel::readsChanged);
  watch(branchDevicesProvider, branch(), [this](const AsyncValue<std::vector<api::Device>>& v) {
    devices_read_ = TableRead::of(v, v.has_error() ? error_text(v.error) : QString());
    emit_once_read(&DevicesPageModel::readsChanged);
    if (!v.has_value()) {
      // The error is set only when a read failed with no value and is not being retried. While it
      // merely loads, the rows on show stay.
      if (!devices_read_.error.isEmpty()) devices_.setRows({});
      return;
    }
    // Replaced together with the rows, so that device() finds the record behind each row shown.
    device_list_ = *v.value;
    std::vector<QVariantMap> rows;
    for (const auto& d : device_list_) {
      const QString label = devices_qd(d.label.value_or(""));
      rows.push_back({{"id", devices_qd(d.id)},
                      {"code", devices_qd(d.code)},
                      {"label", label},
                      {"kind", kind_label(d.kind)},
                      {"app", devices_qd(device_app_text(d))},
                      {"state", qtext(d.retired_at ? "devices.retired" : "devices.active")},
                      {"last_seen_at", stamp(d.last_seen_at)},
                      {"conflict", d.code_conflict},
                      {"retired", d.retired_at.has_value()},
                      {"spoken", label.isEmpty() ? devices_qd(d.code) : devices_qd(d.code) + " " + label}});
    }
    devices_.setRows(std::move(rows));
  });
  // The codes are read only for those who may change the branch.
  if (!canEdit()) {
    // Clears what an earlier read may have left, so codes do not stay on show once the permission
    // is gone.
    code_list_.clear();
    codes_.setRows({});
    return;
  }
  follow(activationCodesProvider, branch(), [this](const AsyncValue<std::vector<api::ActivationCode>>& v) {
    codes_read_ = TableRead::of(v, v.has_error() ? error_text(v.error) : QString());
    emit_once_read(&DevicesPageModel::readsChanged);
    if (!v.has_value()) {
      if (!codes_read_.error.isEmpty()) {
        code_list_.clear();
        codes_.setRows({});
      }
      return;
    }
    code_list_ = *v.value;
    show_codes();
  });
}

void DevicesPageModel::show_codes() {
  std::vector<QVariantMap> rows;
  for (const auto& c : code_list_) {
    const std::string state_key = "devices.activation.states." + c.state.wire();
    // text() gives back the key itself when it has no words for it; a state without words is then
    // shown by its wire value.
    const std::string state_words = text(state_key);
    // The code is shown as it is read off the screen onto a new device, in
    // full, as the branch setup shows a device's code: it is that branch's
    // administrator's to hand on.
    const QString label = devices_qd(c.label.value_or(""));
    const QString when = stamp(activation_code_when(c));
    // "state" holds the words to show, while "stateKey" holds the wire value, which is the same in
    // every language and so is the one to compare.
    rows.push_back({{"id", devices_qd(c.id)},
                    {"code", devices_qd(group_activation_code(c.code))},
                    {"label", label},
                    {"kind", kind_label(c.kind)},
                    {"state", devices_qd(state_words == state_key ? c.state.wire() : state_words)},
                    {"stateKey", devices_qd(c.state.wire())},
                    {"when", when},
                    {"free", c.state.wire() == "free"},
                    // What a row's button names: the code's device, or the code itself.
                    {"spoken", label.trimmed().isEmpty() ? devices_qd(group_activation_code(c.code)) : label.trimmed()}});
  }
  codes_.setRows(std::move(rows));
}

void DevicesPageModel::revokeCode(const QString& id) {
  if (!canEdit()) return;
  // This is the id of the code's record, the "id" of its row, and not the characters a person
  // types into a device.
  const std::string code = id.toStdString();
  write<api::ActivationCode>([code](api::DashboardApi& a) { return a.devices().revoke_code(code); }, kCodesChanged,
                             {}, WriteNotice::none());
}

// ---- The device dialog ----

void DeviceDialogModel::start(const QVariantMap& device) {
  id_ = device.value("id").toString().toStdString();
  device_branch_ = device.value("branchId").toString().toStdString();
  code_ = device.value("code").toString().toStdString();
  label_ = device.value("label").toString().toStdString();
  retired_ = device.value("retired").toBool();
  clear_errors();
  // Must come before the reads are refreshed: the follower in reload() ignores the list while the
  // form counts as edited, so a mark left from the previous device would cut this one off from
  // live updates.
  clear_edited();
  emit formChanged();
  refresh_reads();
}

void DeviceDialogModel::reload() {
  // Keyed by the device's own branch, not the one in scope. Without a branch or an id there is
  // nothing to follow, and the fields keep what start() gave them.
  if (device_branch_.empty() || id_.empty()) return;
  // The live record, until the user changes something.
  follow(branchDevicesProvider, device_branch_, [this](const AsyncValue<std::vector<api::Device>>& v) {
    // Once edited, the form no longer takes values from the list. A device that is missing from
    // the list leaves the fields unchanged too.
    if (!v.has_value() || edited()) return;
    for (const auto& d : *v.value) {
      if (d.id != id_) continue;
      code_ = d.code;
      label_ = d.label.value_or("");
      retired_ = d.retired_at.has_value();
      emit_once_read(&DeviceDialogModel::formChanged);
      return;
    }
  });
}

void DeviceDialogModel::setCode(const QString& text) {
  // Cut after upper-casing, because upper-casing can lengthen a text ("ß" becomes "SS") and the
  // limit of six must hold for the result.
  code_ = cut_chars(text.toUpper(), 6).toStdString();
  mark_edited();
  // Once the check has shown a problem, the field checks itself again as it is edited.
  if (!errorKey("code").isEmpty()) set_error("code", device_code_valid(code_) ? "" : "devices.codeInvalid");
  emit formChanged();
}

void DeviceDialogModel::setLabel(const QString& text) {
  label_ = text.toStdString();
  mark_edited();
  emit formChanged();
}

void DeviceDialogModel::setRetired(bool on) {
  retired_ = on;
  mark_edited();
  emit formChanged();
}

api::UpdateDeviceRequest DeviceDialogModel::request() const {
  api::UpdateDeviceRequest body;
  body.code = devices_trim_upper(code_);
  const std::string label = QString::fromStdString(label_).trimmed().toStdString();
  // An emptied label is named as an explicit null, so the request says that there is none instead
  // of just leaving the field out. A label of spaces only counts as empty.
  if (label.empty()) body.explicit_nulls = {"label"};
  else body.label = label;
  body.retired = retired_;
  return body;
}

void DeviceDialogModel::save() {
  // Sent for whoever reaches the dialog: the service changes a device only
  // for those who may change the branch, and its refusal is said.
  if (busy() || !attached()) return;
  // Sets or clears the error on each attempt, so a code corrected since the last one no longer
  // blocks the save.
  set_error("code", device_code_valid(code_) ? "" : "devices.codeInvalid");
  if (has_errors()) return;
  // The body and the id are copied into the write, so typing on, or starting the dialog on another
  // device, does not alter a request already under way.
  const api::UpdateDeviceRequest body = request();
  const std::string id = id_;
  write<api::Device>([body, id](api::DashboardApi& a) { return a.devices().update_device(body, id); }, kDeviceSaved,
                     [this](const api::Device&) { emit saved(); }, WriteNotice{"common.saved"});
}

// ---- Issuing a code ----

void IssueCodeModel::start() {
  label_.clear();
  kind_ = "pos";
  // Drops the code issued last time, so that a reopened dialog does not show it as if it were new.
  issued_.clear();
  emit formChanged();
}

void IssueCodeModel::setLabel(const QString& text) {
  // The limit applies to the text as typed, spaces included; request() trims it afterwards, so the
  // label sent may be shorter but never longer.
  label_ = cut_chars(text, 120).toStdString();
  emit formChanged();
}

void IssueCodeModel::setKind(const QString& kind) {
  kind_ = kind.toStdString();
  emit formChanged();
}

api::CreateActivationCodeRequest IssueCodeModel::request() const {
  api::CreateActivationCodeRequest body;
  body.branch_id = branch();
  // An empty kind falls back to "pos", the same kind start() chooses.
  body.kind = api::DeviceKind::from_json(kind_.empty() ? std::string("pos") : kind_);
  const std::string label = QString::fromStdString(label_).trimmed().toStdString();
  if (label.empty()) body.explicit_nulls = {"label"};
  else body.label = label;
  return body;
}

void IssueCodeModel::issue() {
  // The busy check keeps a second press from issuing another code while the first request is still
  // running. A code belongs to a branch, so without one nothing is sent.
  if (busy() || !attached() || branch().empty()) return;
  const api::CreateActivationCodeRequest body = request();
  write<api::ActivationCode>(
      [body](api::DashboardApi& a) { return a.devices().create_code(body); }, kCodesChanged,
      [this](const api::ActivationCode& c) {
        // The code comes from the service's reply, so it can be shown only here, after success; a
        // refused request leaves the field as it was.
        issued_ = group_activation_code(c.code);
        emit formChanged();
      },
      WriteNotice::none());
}

}  // namespace palvo::app::admin
