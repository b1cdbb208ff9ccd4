#pragma once
// The signed-in session: the snapshot the application sees, the legacy
// permission list, the session's bearer token and the capability grants, with
// the questions a session answers and its stored JSON form.

#include "palvo/core_error.h"
#include "palvo/domain/snapshot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::session {

struct SessionSnapshot {
  std::string user_id;
  std::string display_name;
  std::string role;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  std::string currency_code;
  double tax_rate = 0;
  bool tax_inclusive = false;
  double service_charge_rate = 0;
  bool service_charge_taxable = false;
  bool require_table_for_orders = false;
  bool online = false;
  bool permissions_loaded = false;
  friend bool operator==(const SessionSnapshot&, const SessionSnapshot&) = default;
};

struct PermissionEntry {
  std::string resource;
  std::string action;
  bool granted = false;
  friend bool operator==(const PermissionEntry&, const PermissionEntry&) = default;
};

// Limits of one capability: each bound optional, `own` a flag.
using Limits = authz::Limits;

struct AuthzGrants {
  std::vector<std::string> capabilities;
  std::vector<std::string> ask_manager;
  std::map<std::string, Limits> limits;  // ordered by key, byte order
  bool owner = false;
  friend bool operator==(const AuthzGrants&, const AuthzGrants&) = default;
};

// What the session tests need to know of a capability key.
struct CapabilityFacts {
  std::optional<std::string> legacy_resource;  // absent for the newer keys
  std::optional<std::string> legacy_action;
  uint8_t default_roles = 0;  // bit (1 << role kind)
};
// Facts of a key the capability catalogue knows; none for an unknown key.
std::optional<CapabilityFacts> capability_facts(std::string_view key);
// "org_admin" 0, "branch_manager" 1, "teller" 2, "waiter" 3, "kitchen" 4.
std::optional<int> role_kind(std::string_view role);

struct SessionState {
  SessionSnapshot snapshot;
  std::vector<PermissionEntry> permissions;
  std::optional<std::string> token;
  std::optional<AuthzGrants> authz;

  // Legacy (resource, action) test; the fixed defaults answer until the list was loaded.
  bool has_permission(std::string_view resource, std::string_view action) const;
  // Capability test: grants alone when present, else the legacy pair, else the role.
  bool can(std::string_view key) const;
  // "teller", "waiter" or "kitchen".
  std::string work_kind() const;

  // The stored form: compact JSON, members in fixed order.
  std::string to_blob() const;
  // Reads the stored form; fails as a whole (message of the fault).
  static Result<SessionState> from_blob(std::string_view bytes);

  friend bool operator==(const SessionState&, const SessionState&) = default;
};

}  // namespace palvo::session
