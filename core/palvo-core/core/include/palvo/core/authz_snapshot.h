#pragma once
// Applying a signed permission snapshot: which verdict a stored snapshot gets
// on this device, and one user's grants out of a verified body.
//
// Only keys pinned in the program's settings are trusted: a key list in the
// store counts for the keys it shares with the pinned set, so whoever can
// write the database cannot sign snapshots of their own.

#include "palvo/core/palvo_core.h"
#include "palvo/domain/snapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::authz_snapshot {

struct Binding {
  std::string device_id;
  std::string branch_id;
  int64_t now_unix_seconds = 0;               // the skew-corrected clock
  std::optional<std::string> session_org_id;  // none: no organisation to compare
};

SnapshotVerdict verify(const authz::snapshot::SignedSnapshot& snapshot, std::string_view keys_json,
                       const std::vector<std::string>& pinned_keys, const Binding& binding);

// Grants of an active listed user; none for an unknown or inactive user.
std::optional<session::AuthzGrants> grants_for(const authz::snapshot::SnapshotBody& body, std::string_view user_id);

}  // namespace palvo::authz_snapshot
