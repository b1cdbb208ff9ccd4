#pragma once
// Who is signed in: the application's session over the native core's.

#include "palvo/api/api_model.h"
#include "palvo/app/services/core_port.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/state/container.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace palvo::app {

struct SessionUser {
  std::string id;
  std::string name;
  std::string role;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  bool active = true;

  Json to_json() const;
  // Lenient: a value that is not an object reads as an empty object.
  static SessionUser from_json(const Json* value);
  friend bool operator==(const SessionUser&, const SessionUser&) = default;
};

struct SessionInfo {
  SessionUser user;
  std::string currency_code = "EGP";
  bool is_platform() const { return user.role == "super_admin"; }
  static SessionInfo from_json(const Json* value);
  friend bool operator==(const SessionInfo&, const SessionInfo&) = default;
};

enum class SignOutReason { requested, unauthorized };

// Which session the program is in: a number that moves on whenever a session
// ends or another begins, so that an answer asked for in one session is known
// for what it is when it comes in another (a late answer of the last person
// must never reach the next). Thread-safe.
class SessionEpoch {
 public:
  uint64_t now() const { return value_.load(); }
  void next() { value_.fetch_add(1); }

 private:
  std::atomic<uint64_t> value_{0};
};

// What a caller gets in place of an answer asked for in a session that has
// ended: nobody is shown it, it is saved nowhere and it is never asked again.
class SessionEndedError : public std::runtime_error {
 public:
  SessionEndedError() : std::runtime_error("asked for in a session that has ended") {}
};

class SessionGateway {
 public:
  virtual ~SessionGateway() = default;
  virtual Future<SessionInfo> sign_in(const std::string& email, const std::string& password) = 0;
  virtual Future<std::optional<SessionInfo>> restore() = 0;
  virtual Future<Done> sign_out() = 0;
  virtual Future<Done> apply_scope(const std::optional<std::string>& branch_id,
                                   const std::optional<std::string>& org_id) = 0;
};

SessionInfo session_info_of(const port::SessionSnapshot& snapshot);
// The user's text of a PalvoError, in the native core's language.
std::string human_message(const port::PalvoError& error, port::CoreSession& core);
// An ApiException for any failure of the bridge's session calls.
ApiException api_exception_of_core(port::CoreSession& core, std::exception_ptr error);

// The session gateway over the bridge object. After sign-in and restore it
// asks the service for the full user record ("me"), giving up after 5 s.
class CoreSessionGateway final : public SessionGateway {
 public:
  CoreSessionGateway(std::shared_ptr<port::CoreSession> core, std::shared_ptr<ApiTransport> core_transport,
                     Clock& clock)
      : core_(std::move(core)), transport_(std::move(core_transport)), clock_(&clock) {}
  Future<SessionInfo> sign_in(const std::string& email, const std::string& password) override;
  Future<std::optional<SessionInfo>> restore() override;
  Future<Done> sign_out() override;
  Future<Done> apply_scope(const std::optional<std::string>& branch_id,
                           const std::optional<std::string>& org_id) override;

  static constexpr int64_t kMeTimeoutMs = 5000;

 private:
  Future<SessionInfo> enrich(SessionInfo info);
  std::shared_ptr<port::CoreSession> core_;
  std::shared_ptr<ApiTransport> transport_;
  Clock* clock_;
};

// The application's session state: loading, a session or none, or a failure.
class SessionNotifier final : public AsyncNotifier<std::optional<SessionInfo>> {
 public:
  Future<std::optional<SessionInfo>> build_async(Ref& ref) override;
  Future<SessionInfo> sign_in(const std::string& email, const std::string& password);
  // Ends the session. A requested sign-out stops at the first failing step and
  // reports it. An unauthorised one (the service refused the session) always
  // ends the session locally, runs every step, and then reports the first failure.
  Future<Done> sign_out(SignOutReason reason = SignOutReason::requested);
  // Signs out once per session after a 401 (until the next sign-in).
  void handle_unauthorized();
  std::optional<SignOutReason> last_sign_out_reason() const { return last_reason_; }

 private:
  Future<Done> sign_out_steps(SignOutReason reason);
  std::shared_ptr<SessionEpoch> epoch();
  bool handled_ = false;
  std::optional<SignOutReason> last_reason_;
};

}  // namespace palvo::app
