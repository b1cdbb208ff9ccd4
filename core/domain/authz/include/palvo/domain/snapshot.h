#pragma once
// Permission grants and the signed permission snapshot.
//
// The service issues and signs snapshots of every user's effective grants;
// this library never signs. It reads a stored snapshot, re-writes its body in
// the one canonical byte form that the signature covers, verifies an Ed25519
// signature over those bytes, ties a verified snapshot to this device, branch
// and time, and finds one user's entry.
//
// Records are plain values; every function is pure and thread-safe. Readers
// give the record or the reader's error (message with line and column) and
// never a partial record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/domain/capabilities.h"
#include "palvo/json.h"

namespace palvo::authz {

template <typename T>
using ReadResult = std::variant<T, json::ParseError>;

struct Limits {
  std::optional<int64_t> max_amount;
  std::optional<int64_t> max_percent;
  std::optional<int64_t> max_value;
  std::optional<int64_t> max_age_minutes;
  bool own = false;
  friend bool operator==(const Limits&, const Limits&) = default;
};

using LimitsById = std::map<uint16_t, Limits>;      // inside a snapshot
using LimitsByKey = std::map<std::string, Limits>;  // the session's stored grants

struct OrgPolicy {
  CapSet ask_manager;
};

struct EffectiveSet {
  CapSet caps;
  LimitsById limits;
  uint8_t kinds = 0;  // role kinds as bits; carried and signed, never decided on here
  bool owner = false;
  CapSet ask_manager;
};

ReadResult<Limits> read_limits(std::string_view text);
ReadResult<OrgPolicy> read_org_policy(std::string_view text);
ReadResult<EffectiveSet> read_effective_set(std::string_view text);
ReadResult<LimitsById> read_limits_by_id(std::string_view text);
ReadResult<LimitsByKey> read_limits_by_key(std::string_view bytes);

// Canonical compact writers (members in fixed order, optional limits only when set).
void write_limits(std::string& out, const Limits& l);
void write_org_policy(std::string& out, const OrgPolicy& p);
void write_effective_set(std::string& out, const EffectiveSet& e);
void write_limits_by_key(std::string& out, const LimitsByKey& m);

namespace snapshot {

struct SnapshotUser {
  std::string user_id;
  std::string name;
  std::string legacy_role;
  bool is_owner = false;
  bool active = false;
  EffectiveSet eff;
};

struct SnapshotBody {
  uint32_t v = 0;
  uint32_t spec_version = 0;
  std::string org_id;
  std::string branch_id;
  std::string device_id;
  int64_t org_epoch = 0;
  int64_t issued_at = 0;   // Unix seconds
  int64_t expires_at = 0;  // Unix seconds
  OrgPolicy policy;
  std::vector<SnapshotUser> users;

  // The signing prefix followed by the body's canonical compact JSON, built
  // from the parsed values (never from the stored text).
  std::vector<uint8_t> signing_bytes() const;
  // The first user whose id equals `user_id` byte for byte; valid while the body lives.
  const SnapshotUser* user(std::string_view user_id) const;
};

struct SignedSnapshot {
  std::string kid;
  SnapshotBody body;
  std::string sig;  // 128 hexadecimal digits
};

// 24 ASCII bytes ending in a line feed, shared with the signing service.
inline constexpr std::string_view kSigningPrefix = "palvo-authz-snapshot-v1\n";

ReadResult<SignedSnapshot> read_signed_snapshot(std::string_view text);
ReadResult<SnapshotBody> read_body(std::string_view text);
ReadResult<std::vector<SnapshotUser>> read_users(std::string_view text);
ReadResult<SnapshotUser> read_user(std::string_view text);
void write_user(std::string& out, const SnapshotUser& u);
void write_body(std::string& out, const SnapshotBody& b);

// Verdicts of the binding test, and of the signature check before it.
inline constexpr uint8_t kBadSignature = 0;  // malformed signature text, or it does not verify
inline constexpr uint8_t kBadKey = 1;        // key list unreadable, no entry for kid, or malformed key
inline constexpr uint8_t kOtherDevice = 2;
inline constexpr uint8_t kOtherBranch = 3;
inline constexpr uint8_t kExpired = 4;
inline constexpr uint8_t kValid = 255;

uint8_t check_binding(const SnapshotBody& body, std::string_view device_id, std::string_view branch_id,
                      int64_t now_unix_seconds);

// Ed25519 over `message` with a 32-byte public key and a 64-byte signature,
// both as hexadecimal text (white space around them ignored).
bool verify_ed25519(std::string_view public_key_hex, std::string_view signature_hex,
                    const std::vector<uint8_t>& message);
// The signature check of a stored snapshot against the stored key list (a
// JSON array of {"kid", "public_key"} entries): kBadKey, kBadSignature or kValid.
uint8_t verify_signature(const SignedSnapshot& snapshot, std::string_view keys_json);

}  // namespace snapshot
}  // namespace palvo::authz
