#include "palvo/core/authz_snapshot.h"

#include "palvo/json.h"
#include "palvo/store/store.h"
#include "palvo/text.h"

#include <algorithm>

namespace palvo::authz_snapshot {
namespace {

std::string normalised_key(std::string_view hex) {
  return text::ascii_lower(text::trim_ascii(hex));
}

// The stored key list cut down to the entries whose key is pinned; none when
// the list is not a JSON array.
std::optional<std::string> pinned_only(std::string_view keys_json, const std::vector<std::string>& pinned) {
  auto parsed = json::parse(keys_json);
  if (!parsed || !parsed.value().is_array()) return std::nullopt;
  std::vector<std::string> wanted;
  for (const auto& k : pinned) wanted.push_back(normalised_key(k));
  json::Value kept = json::Value::array();
  for (const auto& entry : parsed.value().items()) {
    const json::Value* key = entry.find("public_key");
    if (!key || !key->is_string()) continue;
    if (std::find(wanted.begin(), wanted.end(), normalised_key(key->text())) != wanted.end()) kept.push(entry);
  }
  return json::write(kept);
}

}  // namespace

SnapshotVerdict verify(const authz::snapshot::SignedSnapshot& snapshot, std::string_view keys_json,
                       const std::vector<std::string>& pinned_keys, const Binding& binding) {
  auto trusted = pinned_only(keys_json, pinned_keys);
  if (!trusted) return SnapshotVerdict::NoKey;
  uint8_t signature = authz::snapshot::verify_signature(snapshot, *trusted);
  if (signature != authz::snapshot::kValid) return static_cast<SnapshotVerdict>(signature);
  uint8_t bound = authz::snapshot::check_binding(snapshot.body, binding.device_id, binding.branch_id,
                                                 binding.now_unix_seconds);
  if (bound != authz::snapshot::kValid) return static_cast<SnapshotVerdict>(bound);
  if (binding.session_org_id && *binding.session_org_id != snapshot.body.org_id) return SnapshotVerdict::WrongOrg;
  if (snapshot.body.issued_at > binding.now_unix_seconds) return SnapshotVerdict::NotYetValid;
  return SnapshotVerdict::Valid;
}

std::optional<session::AuthzGrants> grants_for(const authz::snapshot::SnapshotBody& body, std::string_view user_id) {
  const auto* user = body.user(user_id);
  if (!user || !user->active) return std::nullopt;
  session::AuthzGrants grants;
  grants.capabilities = user->eff.caps.keys();
  grants.ask_manager = user->eff.ask_manager.keys();
  for (const auto& [id, limits] : user->eff.limits) {
    if (auto cap = authz::Cap::from_id(id)) grants.limits[std::string(cap->key())] = limits;
  }
  grants.owner = user->eff.owner;
  return grants;
}

}  // namespace palvo::authz_snapshot

namespace palvo {
namespace {

// Reads the stored snapshot and its key list once and judges them together.
SnapshotVerdict judge_stored(PalvoCore& core, std::string_view branch_id,
                             std::optional<authz::snapshot::SignedSnapshot>* verified) {
  auto snapshot_text = core.store().kv_get("authz:snapshot");
  if (!snapshot_text.ok() || !snapshot_text.value()) return SnapshotVerdict::NoKey;
  auto keys = core.store().kv_get("authz:keys");
  if (!keys.ok() || !keys.value()) return SnapshotVerdict::NoKey;
  auto read = authz::snapshot::read_signed_snapshot(*snapshot_text.value());
  if (read.index() != 0) return SnapshotVerdict::BadSignature;
  authz_snapshot::Binding binding;
  binding.device_id = core.lan_device_id();
  binding.branch_id = std::string(branch_id);
  binding.now_unix_seconds = core.context().corrected_now_ms() / 1000;
  if (auto s = core.session().current()) binding.session_org_id = s->org_id;
  auto verdict = authz_snapshot::verify(std::get<0>(read), *keys.value(), core.options().pinned_snapshot_keys, binding);
  if (verdict == SnapshotVerdict::Valid && verified) *verified = std::move(std::get<0>(read));
  return verdict;
}

}  // namespace

SnapshotVerdict PermissionSnapshots::verify_stored_snapshot(std::string_view branch_id) {
  return judge_stored(core_, branch_id, nullptr);
}

std::optional<authz::snapshot::SnapshotBody> PermissionSnapshots::verified_snapshot(std::string_view branch_id) {
  std::optional<authz::snapshot::SignedSnapshot> snapshot;
  if (judge_stored(core_, branch_id, &snapshot) != SnapshotVerdict::Valid) return std::nullopt;
  return std::move(snapshot->body);
}

std::optional<session::AuthzGrants> PermissionSnapshots::verified_grants(std::string_view branch_id, std::string_view user_id) {
  std::optional<authz::snapshot::SignedSnapshot> snapshot;
  if (judge_stored(core_, branch_id, &snapshot) != SnapshotVerdict::Valid) return std::nullopt;
  return authz_snapshot::grants_for(snapshot->body, user_id);
}

}  // namespace palvo
