#pragma once
// PalvoCore: the one native core object. Built once from the start-up
// configuration; shared by reference count between the bridge object and the
// core's tasks; owns the store, the HTTP client and the diagnostics queue, and
// the parts that keep the mutable state:
//   SessionKeeper  the session, its token, sign-in and sign-out;
//   CoreContext    the active scope, the locale and the corrected clock;
//   reports::fetch_summary (stateless) the dashboard's key figures.
// Its own methods forward to those parts, so callers see one object.
//
// Locks: every part keeps its own (see their headers); no operation of the
// core holds two at once or one across a store or network call, except that a
// sign-in or sign-out is ordered against the others as a whole. Thread-safe.

#include "palvo/api/models/till_report_response.h"
#include "palvo/core/core_context.h"
#include "palvo/core/reports.h"
#include "palvo/core/secret_store.h"
#include "palvo/core/session_keeper.h"
#include "palvo/cart/held.h"
#include "palvo/core/session_state.h"
#include "palvo/core_error.h"
#include "palvo/diagnostics.h"
#include "palvo/json.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"
#include "palvo/sync.h"
#include "palvo/sync/lan.h"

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
  // The parts, for code that needs only one of them.
  SessionKeeper& session() const { return *session_; }
  CoreContext& context() { return context_; }
  const CoreContext& context() const { return context_; }

  // --- Construction-time facts and small accessors
  std::string lan_device_id();
  void set_online(bool online) { session_->set_online(online); }
  void note_connectivity(bool reached) { session_->note_connectivity(reached); }
  std::string work_kind() const { return session_->work_kind(); }
  // True the first time it is asked for a branch.
  bool first_attempt(std::string_view branch_id) EXCLUDES(fill_mutex_);
  int64_t clock_skew() const { return context_.clock_skew(); }
  const std::shared_ptr<std::atomic<int64_t>>& clock_skew_cell() const { return context_.clock_skew_cell(); }
  bool session_refused() const { return session_->refused(); }

  void push_diag(std::string level, std::string message) const { diagnostics_.push(std::move(level), std::move(message)); }
  std::vector<DiagEntry> diagnostics() const { return diagnostics_.snapshot(); }

  // --- Session
  // Sign-ins (and sign-outs) run one at a time; the bearer token and the
  // installed session change together at the end of a successful sign-in.
  Result<session::SessionSnapshot> dashboard_sign_in(std::string_view email, std::string_view password,
                                                     std::optional<std::string_view> org_id) {
    return session_->sign_in(email, password, org_id);
  }
  std::optional<session::SessionSnapshot> restore_session_cached() { return session_->restore_cached(); }
  std::optional<session::SessionSnapshot> restore_session(std::string_view stored) { return session_->restore(stored); }
  // Ends the session; with `wipe_queue` also discards every queued command
  // (only that step's failure is returned, after every other step ran).
  Status logout(bool wipe_queue) { return session_->logout(wipe_queue); }
  bool is_authenticated() const { return session_->is_authenticated(); }
  std::optional<session::SessionSnapshot> current_session() const { return session_->current(); }
  bool has_permission(std::string_view resource, std::string_view action) const {
    return session_->has_permission(resource, action);
  }
  void keep_staff_token() { session_->keep_staff_token(); }
  void invalidate_borrowed_token() { session_->invalidate_borrowed_token(); }
  // A refusal of a bridged call: when a token was sent, the kind is
  // unauthenticated and the path is not public, drops a borrowed token (or
  // marks the session refused) and notes it in the diagnostics.
  void note_api_refusal(bool unauthenticated, bool had_bearer, std::string_view path) {
    session_->note_api_refusal(unauthenticated, had_bearer, path);
  }
  void adopt_tax_policy(double tax_rate, bool tax_inclusive, double service_charge_rate, bool service_charge_taxable,
                        bool require_table_for_orders) {
    session_->adopt_tax_policy(tax_rate, tax_inclusive, service_charge_rate, service_charge_taxable,
                               require_table_for_orders);
  }
  void persist_and_set(session::SessionState state) { session_->persist_and_set(std::move(state)); }

  // --- Carts around a change of user
  // Puts the carts away before the user changes (under the cart lock).
  void park_queue_for_switch();
  // Gives the held order whose draft the cart context holds back to the other tills.
  void release_draft_in(std::optional<std::string_view> table);

  // --- Grants and permission snapshots
  std::optional<session::AuthzGrants> fetch_authz(std::optional<std::string_view> branch_id) {
    return session_->fetch_authz(branch_id);
  }
  // The grants of `user_id` from the stored snapshot when it verifies for this
  // device, `branch_id`, the session's organisation and the corrected clock.
  std::optional<session::AuthzGrants> verified_grants(std::string_view branch_id, std::string_view user_id);
  SnapshotVerdict verify_stored_snapshot(std::string_view branch_id);
  // The stored snapshot's body when it verifies as above; none otherwise.
  std::optional<authz::snapshot::SnapshotBody> verified_snapshot(std::string_view branch_id);

  // --- Scope, locale and time
  std::optional<ActiveScopeView> active_scope() const { return context_.active_scope(); }
  void set_active_scope(std::optional<std::string> org_id, std::optional<std::string> branch_id) {
    context_.set_active_scope(std::move(org_id), std::move(branch_id));
  }
  Result<OrgAndBranch> effective_scope() const { return context_.effective_scope(session_->session_scope()); }
  Result<OrgAndBranch> org_branch() const { return session_->org_branch(); }
  Result<std::string> session_branch_id() const { return session_->branch_id(); }
  void set_locale(std::string locale) { context_.set_locale(std::move(locale)); }
  std::string locale() const { return context_.locale(); }
  std::string current_locale() const { return locale(); }
  std::string tr(std::string_view key) const { return context_.tr(key); }
  bool is_rtl() const { return context_.is_rtl(); }
  std::chrono::system_clock::time_point corrected_now() const { return context_.corrected_now(); }
  int64_t corrected_now_ms() const { return context_.corrected_now_ms(); }
  // True when both instants are given and fall on different days of the branch's zone.
  bool crosses_branch_day(std::optional<std::chrono::system_clock::time_point> a,
                          std::optional<std::chrono::system_clock::time_point> b) const {
    return context_.crosses_branch_day(a, b);
  }

  // --- Outbound command queue and change feed
  // Sends the due queued commands (one drain at a time).
  Status drain_outbox();
  // One gated change-feed pull of the session's branch.
  Result<uint32_t> pull(bool full);
  void nudge_sync();
  // The health check, then a refused session brought back, the queue
  // drained, the feed pulled and missing permissions loaded; whether the
  // core is online.
  bool refresh_connectivity();
  // The start-up repair of carts and the held-table mirror; run once by create().
  void heal_queue();
  // The stamp of a new outbox row: who queued it and the clock offset in
  // force (the skew in milliseconds, saturating).
  struct OutboxStamp {
    std::optional<std::string> user_id;
    int64_t clock_offset_ms = 0;
  };
  OutboxStamp outbox_meta() const;
  // Drains the queue in a detached task, then tells the branch's other
  // terminals about each of the commands that is still unsent.
  void send_in_background(std::vector<std::string> ids);
  // The telling step of that task, run in place: for each still-queued
  // command of a published kind, records the event in the local-network log
  // and publishes it through the running relay. Silent on every failure.
  void publish_queued(const std::vector<std::string>& ids);
  // The running local-network relay, if any.
  const std::shared_ptr<lan::RelaySlot>& relay_slot() const { return relay_slot_; }
  // Whether a complete snapshot of the branch's feed has landed.
  bool pull_feed_complete(std::string_view branch_id);
  // Rebuilds the offline mirrors (catalogue lists, floor, transfer queue,
  // delivery time), the session's permissions and its tax policy from the
  // branch's feed rows. Each step stands alone; never fails.
  void project_pull_mirrors(const std::string& branch_id);
  // The signed-in teller's feed row as the session's permission list and
  // grants, with a verified snapshot at least as new overriding the grants.
  // Only rows the cloud sent count: a row a local-network peer passed on is
  // unsigned and never decides permissions.
  void adopt_feed_permissions(const std::string& branch_id);
  // What the floor commands need of the core object.
  held::Services floor_services();

  // --- Till history and the parity of till reports (after each pull)
  // Brings the branch's till records from the service into the ledger.
  Status backfill_till_history(const std::string& branch_id);
  // The throttled comparison of the tills' local reports with the service's
  // (at most once in ten minutes, only online); never fails.
  void money_parity_check();
  // The service's report of a till, read as its record.
  Result<api::models::TillReportResponse> fetch_till_report(std::string_view till_id);
  // Each line as a warning in the diagnostics, and one background report.
  void report_divergence(std::string_view label, std::vector<std::string> lines);
  // The label of a payment method in the current language.
  std::string payment_method_label(std::string_view method);
  // Whether the signed-in session is online; false with nobody signed in.
  bool online() const;

  // --- Attendance requests
  // The signed-in user's id; Unauthenticated("sign in again") without one.
  Result<std::string> kelmo_me() const;
  // The attendance time zone of the signed-in person. Takes the store's lock:
  // never call it while holding that lock.
  const date::time_zone* kelmo_tz();
  // Sends a queued attendance request (POST, with the offline stamp when it
  // waited): the answer's JSON (null when empty or not JSON), or the failure
  // with the refusal worded for the person.
  Result<json::Value> kelmo_send(const store::OutboxItem& item);
  // A staff request as the signed-in person; on success notes the network,
  // stores the attendance clock anchor and gives the answer's JSON; a refusal
  // with a code comes back as Server with its sentence as the detail.
  Result<json::Value> kelmo_srv(std::string_view method, std::string_view path,
                                const std::optional<json::Value>& body);
  // The raw answer of a staff request, or its failure read into one sentence.
  // The staff token is kept whatever the outcome.
  Result<std::string> staff_send(std::string_view method, std::string_view path,
                                 const std::optional<json::Value>& body);
  // What the queue does with a refused queued attendance request.
  queue::SendOutcome kelmo_refusal(const store::OutboxItem& item, CoreError error) const;

  // --- Dashboard
  Result<DashboardSummaryView> dashboard_summary(std::optional<std::string_view> from,
                                                 std::optional<std::string_view> to);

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
  // Made right after the session part; uses the core it belongs to.
  std::unique_ptr<CoreSync> sync_;
  Mutex fill_mutex_;
  std::set<std::string, std::less<>> fill_attempted_ GUARDED_BY(fill_mutex_);
  std::mutex cart_mutex_;  // serialises multi-step changes of the carts
  std::shared_ptr<lan::RelaySlot> relay_slot_ = std::make_shared<lan::RelaySlot>();
};

}  // namespace palvo
