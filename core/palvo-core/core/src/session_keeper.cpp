#include "palvo/core/session_keeper.h"

#include "palvo/ledger/till.h"

#include "palvo/core/timefmt.h"
#include "palvo/http/api_client.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

#include <span>

namespace palvo {
namespace {

using json::Value;
using session::SessionSnapshot;
using session::SessionState;
using session::AuthzGrants;
using session::PermissionEntry;

constexpr std::string_view kSessionBlob = "session:blob";
constexpr std::string_view kStaffDevice = "staff:device";
constexpr std::string_view kStaffExpiry = "staff:token_expires_at";
constexpr std::string_view kTillUser = "till:active_user";

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

SessionKeeper::SessionKeeper(std::shared_ptr<store::Store> store, std::shared_ptr<http::ApiClient> api,
                             const SecretStore& secrets, CoreContext& context, Diagnostics& diagnostics)
    : store_(std::move(store)),
      api_(std::move(api)),
      secrets_(secrets),
      context_(context),
      diagnostics_(diagnostics) {}

// ---- Stored session -------------------------------------------------------------

void SessionKeeper::write_session_blob(const SessionState& state) {
  std::string sealed = secrets_.seal(state.to_blob());
  (void)store_->blob_put(kSessionBlob, bytes_of(sealed));
}

std::optional<std::string> SessionKeeper::read_sealed_blob(std::string_view key) {
  auto stored = store_->blob_get(key);
  if (!stored.ok() || !stored.value()) return std::nullopt;
  std::string bytes(stored.value()->begin(), stored.value()->end());
  if (SecretStore::looks_sealed(bytes)) return secrets_.open_sealed(bytes);
  // Written in the clear by an older build: still readable, sealed when next written.
  return bytes;
}

void SessionKeeper::forget_sealed() {
  (void)store_->blob_delete(kSessionBlob);
  (void)store_->blob_delete(kStaffDevice);
}

void SessionKeeper::write_till_user(const std::string& user_id) {
  // A till recorded under the earlier single-till key moves into the ledger
  // first; the active user is written only once that move succeeded.
  if (!till::migrate_legacy_current(*store_)) return;
  if (user_id.empty()) {
    (void)store_->kv_delete(kTillUser);
  } else {
    (void)store_->kv_put(kTillUser, user_id);
  }
}

void SessionKeeper::install(SessionState state) {
  WriterLock lock(session_mutex_);
  session_ = std::move(state);
}

void SessionKeeper::persist_and_set(SessionState state) {
  write_session_blob(state);
  write_till_user(state.snapshot.user_id);
  install(std::move(state));
}

std::optional<SessionSnapshot> SessionKeeper::restore_cached() {
  auto bytes = read_sealed_blob(kSessionBlob);
  if (!bytes) return std::nullopt;
  return restore(*bytes);
}

std::optional<SessionSnapshot> SessionKeeper::restore(std::string_view stored) {
  auto state = SessionState::from_blob(stored);
  if (!state.ok()) return std::nullopt;  // the stored bytes stay as they are
  write_session_blob(state.value());
  state->snapshot.online = false;
  api_->set_bearer(state->token);
  if (auto credential = read_sealed_blob(kStaffDevice); credential && json::is_valid_utf8(*credential)) {
    (void)api_->set_staff_device(*credential);
    MutexLock lock(staff_device_mutex_);
    staff_device_ = *credential;
  }
  if (api_->is_staff()) {
    auto expiry = store_->kv_get(kStaffExpiry);
    api_->set_staff_expiry(expiry.ok() ? expiry.value() : std::nullopt);
  }
  SessionSnapshot answer = state->snapshot;
  write_till_user(answer.user_id);
  install(std::move(state.value()));
  return answer;
}

Status SessionKeeper::logout(bool wipe_queue) {
  MutexLock order(sign_in_mutex_);
  // The leaving user's carts are put away while the session is still installed.
  if (sign_out_hooks_.park_carts) sign_out_hooks_.park_carts();
  api_->set_bearer(std::nullopt);
  token_borrowed_.store(false);
  {
    WriterLock lock(session_mutex_);
    session_.reset();
  }
  (void)store_->blob_delete(kSessionBlob);
  (void)store_->blob_delete(kStaffDevice);
  (void)store_->kv_put(kStaffExpiry, "");
  (void)api_->set_staff_device(std::nullopt);
  {
    MutexLock lock(staff_device_mutex_);
    staff_device_.reset();
  }
  api_->set_staff_expiry(std::nullopt);
  if (sign_out_hooks_.end_live_stream) sign_out_hooks_.end_live_stream();
  // The next user must not inherit this user's organisation and branch.
  context_.clear_active_scope();
  if (sign_out_hooks_.reset_carts) sign_out_hooks_.reset_carts();
  if (till::migrate_legacy_current(*store_)) (void)store_->kv_delete(kTillUser);
  if (wipe_queue) return store_->wipe_outbox();
  return ok_status();
}

// ---- Questions the session answers ------------------------------------------------

bool SessionKeeper::is_authenticated() const {
  ReaderLock lock(session_mutex_);
  return session_.has_value();
}

std::optional<SessionSnapshot> SessionKeeper::current() const {
  ReaderLock lock(session_mutex_);
  if (!session_) return std::nullopt;
  return session_->snapshot;
}

std::optional<ActiveScopeView> SessionKeeper::session_scope() const {
  ReaderLock lock(session_mutex_);
  if (!session_) return std::nullopt;
  return ActiveScopeView{session_->snapshot.org_id, session_->snapshot.branch_id};
}

Result<OrgAndBranch> SessionKeeper::org_branch() const {
  ReaderLock lock(session_mutex_);
  if (!session_) return CoreError::unauthenticated("not signed in");
  if (!session_->snapshot.org_id) return CoreError::validation("org_id", "session has no org");
  return OrgAndBranch{*session_->snapshot.org_id, session_->snapshot.branch_id};
}

Result<std::string> SessionKeeper::branch_id() const {
  ReaderLock lock(session_mutex_);
  if (!session_) return CoreError::unauthenticated("not signed in");
  if (!session_->snapshot.branch_id) return CoreError::validation("branch_id", "session has no branch");
  return *session_->snapshot.branch_id;
}

bool SessionKeeper::has_permission(std::string_view resource, std::string_view action) const {
  ReaderLock lock(session_mutex_);
  return session_ && session_->has_permission(resource, action);
}

std::string SessionKeeper::work_kind() const {
  ReaderLock lock(session_mutex_);
  return session_ ? session_->work_kind() : std::string();
}

// ---- Online state, tokens and policy ----------------------------------------------

void SessionKeeper::set_online(bool online) {
  {
    WriterLock lock(session_mutex_);
    if (session_) session_->snapshot.online = online;
  }
  if (online) connect_failures_.store(0);
}

void SessionKeeper::note_connectivity(bool reached) {
  if (reached) return set_online(true);
  if (connect_failures_.fetch_add(1) == 0) return;
  WriterLock lock(session_mutex_);
  if (session_) session_->snapshot.online = false;
}

void SessionKeeper::keep_staff_token() {
  auto bearer = api_->bearer();
  if (!bearer) return;
  std::string blob;
  {
    WriterLock lock(session_mutex_);
    if (!session_ || session_->token == bearer) return;
    session_->token = bearer;
    blob = session_->to_blob();
  }
  (void)store_->blob_put(kSessionBlob, bytes_of(secrets_.seal(blob)));
  if (auto expiry = api_->staff_expiry()) (void)store_->kv_put(kStaffExpiry, timefmt::ms_to_rfc3339_utc(*expiry));
}

void SessionKeeper::invalidate_borrowed_token() {
  token_borrowed_.store(false);
  api_->set_bearer(std::nullopt);
  session_refused_.store(true);
  std::optional<SessionState> copy;
  {
    WriterLock lock(session_mutex_);
    if (!session_) return;
    session_->token.reset();
    copy = *session_;
  }
  write_session_blob(*copy);
}

void SessionKeeper::note_api_refusal(bool unauthenticated, bool had_bearer, std::string_view path) {
  if (!had_bearer || !unauthenticated || path.find("/public/") != std::string_view::npos) return;
  if (token_borrowed_.load()) {
    invalidate_borrowed_token();
  } else {
    session_refused_.store(true);
  }
  diagnostics_.push("warn", "dashboard call refused the session: " + std::string(path));
}

std::optional<AuthzGrants> SessionKeeper::current_grants() const {
  ReaderLock lock(session_mutex_);
  if (!session_) return std::nullopt;
  return session_->authz;
}

bool SessionKeeper::adopt_permissions(std::string_view user_id, std::optional<std::vector<PermissionEntry>> items,
                                      std::optional<AuthzGrants> grants) {
  std::optional<SessionState> copy;
  {
    WriterLock lock(session_mutex_);
    // The user may have changed since the caller looked: one teller's
    // permissions never land in another's session.
    if (!session_ || session_->snapshot.user_id != user_id) return false;
    if (items) session_->permissions = std::move(*items);
    if (grants) session_->authz = std::move(*grants);
    session_->snapshot.permissions_loaded = true;
    copy = *session_;
  }
  write_session_blob(*copy);
  return true;
}

void SessionKeeper::adopt_tax_policy(double tax_rate, bool tax_inclusive, double service_charge_rate,
                                     bool service_charge_taxable, bool require_table_for_orders) {
  std::optional<SessionState> copy;
  {
    WriterLock lock(session_mutex_);
    if (!session_) return;
    auto& s = session_->snapshot;
    // NaN never equals anything, so a NaN rate always counts as a change.
    if (s.tax_rate == tax_rate && s.tax_inclusive == tax_inclusive && s.service_charge_rate == service_charge_rate &&
        s.service_charge_taxable == service_charge_taxable && s.require_table_for_orders == require_table_for_orders) {
      return;
    }
    s.tax_rate = tax_rate;
    s.tax_inclusive = tax_inclusive;
    s.service_charge_rate = service_charge_rate;
    s.service_charge_taxable = service_charge_taxable;
    s.require_table_for_orders = require_table_for_orders;
    copy = *session_;
  }
  write_session_blob(*copy);
  const auto& s = copy->snapshot;
  Value org = Value::object();
  org.add("currency_code", s.currency_code)
      .add("org_id", s.org_id ? Value(*s.org_id) : Value())
      .add("require_table_for_orders", s.require_table_for_orders)
      .add("service_charge_rate", s.service_charge_rate)
      .add("service_charge_taxable", s.service_charge_taxable)
      .add("tax_inclusive", s.tax_inclusive)
      .add("tax_rate", s.tax_rate);
  (void)store_->kv_put("org_config", json::write(org));
}

}  // namespace palvo
