#pragma once
// The signed-in session of the core: signing in and out, restoring the sealed
// session of an earlier run, the bearer token the HTTP client sends (and what
// happens when the service refuses it), the tax policy and the online flag.
//
// Locks: the session and the staff credential each have a lock of their own,
// neither is held across a store or network call, and no operation holds both.
// Whole sign-ins and sign-outs are ordered against each other by a third lock,
// taken before either of the others, so a token and a session never belong to
// two users. Thread-safe.

#include "palvo/core/core_context.h"
#include "palvo/core/secret_store.h"
#include "palvo/core/session_state.h"
#include "palvo/core_error.h"
#include "palvo/diagnostics.h"
#include "palvo/sync.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::store {
class Store;
}
namespace palvo::http {
class ApiClient;
}

namespace palvo {

class SessionKeeper {
 public:
  // `context` has its scope forgotten whenever the user changes; `secrets`
  // seals what is stored. Every reference must outlive the keeper.
  SessionKeeper(std::shared_ptr<store::Store> store, std::shared_ptr<http::ApiClient> api, const SecretStore& secrets,
                CoreContext& context, Diagnostics& diagnostics);
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  // Signs in (email and password trimmed and required, the organisation a
  // UUID when given), loads the permission list and the capability grants,
  // then installs the session and its token together.
  Result<session::SessionSnapshot> sign_in(std::string_view email, std::string_view password,
                                           std::optional<std::string_view> org_id) EXCLUDES(sign_in_mutex_);
  // The caller's capability grants as the service answers them; none on any failure.
  std::optional<session::AuthzGrants> fetch_authz(std::optional<std::string_view> branch_id);
  std::optional<session::SessionSnapshot> restore_cached();
  // Installs the stored session form (offline until the service answers); a
  // damaged form installs nothing and stays as it is.
  std::optional<session::SessionSnapshot> restore(std::string_view stored);
  // Ends the session; with `wipe_queue` also discards every queued command
  // (only that step's failure is returned, after every other step ran).
  Status logout(bool wipe_queue) EXCLUDES(sign_in_mutex_);
  void persist_and_set(session::SessionState state);
  // Drops what was sealed under a key that is gone (the stored session and
  // the staff credential): the person signs in again; nothing else changes.
  void forget_sealed();

  // What a sign-out does to what the keeper does not own: the carts, parked
  // while the leaving session is still installed and reset once it has gone,
  // and the live event stream, stopped with its receiver dropped.
  struct SignOutHooks {
    std::function<void()> park_carts;
    std::function<void()> reset_carts;
    std::function<void()> end_live_stream;
  };
  // Set once, before the keeper is shared.
  void set_sign_out_hooks(SignOutHooks hooks) { sign_out_hooks_ = std::move(hooks); }

  bool is_authenticated() const;
  std::optional<session::SessionSnapshot> current() const;
  // The session's organisation and branch; none when nobody is signed in.
  std::optional<ActiveScopeView> session_scope() const;
  Result<OrgAndBranch> org_branch() const;
  Result<std::string> branch_id() const;
  bool has_permission(std::string_view resource, std::string_view action) const;
  // The session's capability grants; none without a session or grants.
  std::optional<session::AuthzGrants> current_grants() const EXCLUDES(session_mutex_);
  std::string work_kind() const;

  void set_online(bool online);
  // A reached service sets the session online at once; only a second failure
  // in a row sets it offline.
  void note_connectivity(bool reached);
  bool refused() const { return session_refused_.load(); }
  // Sending queued commands stops until a sign-in or an accepted token.
  void mark_refused() { session_refused_.store(true); }
  void clear_refused() { session_refused_.store(false); }
  bool token_borrowed() const { return token_borrowed_.load(); }
  // Loads the permission list and grants when someone with a token is
  // signed in and they were not loaded yet; true when they were loaded now.
  bool refresh_permissions_if_needed() EXCLUDES(session_mutex_);
  // Adopts the HTTP client's current (refreshed staff) token into the stored session.
  void keep_staff_token();
  void invalidate_borrowed_token();
  // A refusal of a bridged call: when a token was sent, the kind is
  // unauthenticated and the path is not public, drops a borrowed token (or
  // marks the session refused) and notes it in the diagnostics.
  void note_api_refusal(bool unauthenticated, bool had_bearer, std::string_view path);
  // Adopts a permission list and grants for `user_id` when the session still
  // belongs to that user (the list and the grants each only when given),
  // marks them loaded and stores the session. False when the session is
  // another user's or nobody's: nothing changes then.
  bool adopt_permissions(std::string_view user_id, std::optional<std::vector<session::PermissionEntry>> items,
                         std::optional<session::AuthzGrants> grants) EXCLUDES(session_mutex_);
  void adopt_tax_policy(double tax_rate, bool tax_inclusive, double service_charge_rate, bool service_charge_taxable,
                        bool require_table_for_orders);

 private:
  // The session blob and the staff credential go through the secret store.
  void write_session_blob(const session::SessionState& state);
  std::optional<std::string> read_sealed_blob(std::string_view key);
  void write_till_user(const std::string& user_id);
  void install(session::SessionState state) EXCLUDES(session_mutex_);

  std::shared_ptr<store::Store> store_;
  std::shared_ptr<http::ApiClient> api_;
  SignOutHooks sign_out_hooks_;
  const SecretStore& secrets_;
  CoreContext& context_;
  Diagnostics& diagnostics_;
  Mutex sign_in_mutex_ ACQUIRED_BEFORE(session_mutex_, staff_device_mutex_);
  mutable SharedMutex session_mutex_;
  std::optional<session::SessionState> session_ GUARDED_BY(session_mutex_);
  Mutex staff_device_mutex_;
  std::optional<std::string> staff_device_ GUARDED_BY(staff_device_mutex_);
  std::atomic<uint32_t> connect_failures_{0};
  std::atomic<bool> session_refused_{false};
  std::atomic<bool> token_borrowed_{false};
};

}  // namespace palvo
