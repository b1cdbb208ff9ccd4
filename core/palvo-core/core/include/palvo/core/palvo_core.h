#pragma once
// PalvoCore: the one native core object. Built once from the start-up
// configuration; shared by reference count between the bridge object and the
// core's tasks; owns the store, the HTTP client and the diagnostics queue, and
// hands out the parts that do the work, each with one job:
//   SessionKeeper        the session, its token, sign-in and sign-out;
//   CoreContext          the active scope, the locale and the corrected clock;
//   CoreSync             the command queue and the change feed;
//   CartService          the carts around a change of user;
//   TillParity           till history and report parity;
//   AttendanceLink       attendance and staff requests;
//   PermissionSnapshots  signed permission snapshots.
// Callers reach the part they need; the core itself keeps no job's logic.
//
// Locks: every part keeps its own (see their headers); no operation of the
// core holds two at once or one across a store or network call, except that a
// sign-in or sign-out is ordered against the others as a whole. Thread-safe.

#include "palvo/core/core_context.h"
#include "palvo/core/secret_store.h"
#include "palvo/core/session_keeper.h"
#include "palvo/core/session_state.h"
#include "palvo/core_error.h"
#include "palvo/diagnostics.h"
#include "palvo/json.h"
#include "palvo/sync.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvo::store {
class Store;
}
namespace date {
class time_zone;
}
namespace palvo::http {
class ApiClient;
}

namespace palvo {

class CoreSync;
class CartService;
class TillParity;
class AttendanceLink;
class PermissionSnapshots;

struct PalvoConfig {
  std::string base_url;
  std::string environment;
  std::string db_path;  // empty: an in-memory store, no files beside it
  std::string locale;
  std::optional<std::string> client_version;  // absent or blank: "0.7.0"
  friend bool operator==(const PalvoConfig&, const PalvoConfig&) = default;
};

// Settings of this installation that do not cross the bridge.
struct CoreOptions {
  // Ed25519 public keys (64 hex digits each) that may sign permission
  // snapshots. A key list in the store counts only for keys pinned here; with
  // none pinned, no snapshot verifies.
  std::vector<std::string> pinned_snapshot_keys;
  // Keep the secret-sealing key in the desktop's secret service when one
  // answers (otherwise in an owner-only file beside the database).
  bool use_secret_service = true;
  // Delay before the integrity check of the database file.
  std::chrono::milliseconds integrity_delay{std::chrono::seconds(20)};

  // The options a production start uses: PALVO_SNAPSHOT_KEYS (comma-separated
  // hex keys) pins snapshot keys.
  static CoreOptions from_environment();
};

// Verdicts of a permission snapshot check.
enum class SnapshotVerdict : uint8_t {
  BadSignature = 0,
  NoKey = 1,
  WrongDevice = 2,
  WrongBranch = 3,
  Expired = 4,
  WrongOrg = 5,     // body's organisation differs from the session's
  NotYetValid = 6,  // issued after the corrected current time
  Valid = 255,
};

// The core's version text.
std::string core_version();

class PalvoCore : public std::enable_shared_from_this<PalvoCore> {
 public:
  // Opens and migrates the store, starts error reporting, applies a
  // reconfigure-wipe marker, settles the device identifier, builds the HTTP
  // client, restores the active scope and starts the integrity check. Fails
  // only when the store or the HTTP client cannot be made. Blocking.
  static Result<std::shared_ptr<PalvoCore>> create(PalvoConfig config, CoreOptions options = {});
  ~PalvoCore();
  PalvoCore(const PalvoCore&) = delete;
  PalvoCore& operator=(const PalvoCore&) = delete;

  const PalvoConfig& config() const { return config_; }
  const CoreOptions& options() const { return options_; }
  store::Store& store() const { return *store_; }
  const std::shared_ptr<store::Store>& store_ptr() const { return store_; }
  http::ApiClient& api() const { return *api_; }
  const SecretStore& secrets() const { return secrets_; }

  // --- The session and the scope
  // The session, its token, sign-in and sign-out, grants and permissions.
  SessionKeeper& session() const { return *session_; }
  // The active scope, the locale and the corrected clock.
  CoreContext& context() { return context_; }
  const CoreContext& context() const { return context_; }
  // The active scope over the session's own.
  Result<OrgAndBranch> effective_scope() const { return context_.effective_scope(session_->session_scope()); }

  // --- The services, one job each; none outlives the core
  // The outbound command queue, the change-feed pull and what follows it.
  CoreSync& sync() const { return *sync_; }
  // The carts around a change of user, and what the floor commands need.
  CartService& carts() const { return *carts_; }
  // Till history and the parity of till reports.
  TillParity& tills() const { return *tills_; }
  // Attendance and staff requests as the signed-in person.
  AttendanceLink& attendance() const { return *attendance_; }
  // Signed permission snapshots stored for this device.
  PermissionSnapshots& snapshots() const { return *snapshots_; }

  // --- Facts of this installation
  // The device's identifier on the local network, made once and kept.
  std::string lan_device_id();
  // True the first time it is asked for a branch.
  bool first_attempt(std::string_view branch_id) EXCLUDES(fill_mutex_);

  void push_diag(std::string level, std::string message) const { diagnostics_.push(std::move(level), std::move(message)); }
  // A background warning under its category: in the diagnostics, and in the
  // error reports when reporting is on.
  void report_warning(std::string_view category, std::string message) const;
  std::vector<DiagEntry> diagnostics() const { return diagnostics_.snapshot(); }

 private:
  PalvoCore(PalvoConfig config, CoreOptions options, std::shared_ptr<store::Store> store, SecretStore secrets);

  PalvoConfig config_;
  CoreOptions options_;
  std::shared_ptr<store::Store> store_;
  SecretStore secrets_;
  mutable Diagnostics diagnostics_;
  CoreContext context_;
  std::shared_ptr<http::ApiClient> api_;
  // Made once the HTTP client exists, before create() hands the core out.
  std::unique_ptr<SessionKeeper> session_;
  // Made right after the session part; each uses the core it belongs to.
  std::unique_ptr<CartService> carts_;
  std::unique_ptr<TillParity> tills_;
  std::unique_ptr<AttendanceLink> attendance_;
  std::unique_ptr<PermissionSnapshots> snapshots_;
  std::unique_ptr<CoreSync> sync_;
  Mutex fill_mutex_;
  std::set<std::string, std::less<>> fill_attempted_ GUARDED_BY(fill_mutex_);
};

}  // namespace palvo

// The services the core hands out, so that every caller of the core can use them.
#include "palvo/core/core_services.h"
#include "palvo/core/core_sync.h"
