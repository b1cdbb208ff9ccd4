#pragma once
// The one transport every screen uses, outermost first: counted reads, the
// session guard, the offline transport, the session's own answers, the core
// transport.

#include "palvo/api/api_model.h"
#include "palvo/app/services/session.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <memory>

namespace palvo::app {

// Ends the session when a request is refused with 401 outside the public and
// login paths, while a session is held; the caller still gets the 401, with
// the program's words for an ended session (`ended_words`, in the user's
// language) in place of the service's own.
class SessionGuardTransport final : public ApiTransport {
 public:
  SessionGuardTransport(std::shared_ptr<ApiTransport> inner, std::function<void()> unauthorized,
                        std::function<bool()> signed_in, std::function<std::string()> ended_words = {})
      : inner_(std::move(inner)),
        unauthorized_(std::move(unauthorized)),
        signed_in_(std::move(signed_in)),
        ended_words_(std::move(ended_words)) {}
  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override;
  static bool ends_session(const ApiRequest& request, const std::exception_ptr& error);

 private:
  // Ends the session when the failure does; answers the failure the caller gets.
  std::exception_ptr check(const ApiRequest& request, const std::exception_ptr& error);
  std::shared_ptr<ApiTransport> inner_;
  std::function<void()> unauthorized_;
  std::function<bool()> signed_in_;
  std::function<std::string()> ended_words_;
};

// Answers a request only in the session that asked it: one that comes (or
// fails) once that session has ended, or another has begun, fails with
// SessionEndedError instead, so that nothing of the last person's reaches
// the next one's screens or saved answers, and a late refusal of theirs
// does not end the next session. A stream of an ended session ends. The
// public pages' reads and the sign-in itself belong to no session.
class SessionBoundTransport final : public ApiTransport {
 public:
  SessionBoundTransport(std::shared_ptr<ApiTransport> inner, std::shared_ptr<SessionEpoch> epoch)
      : inner_(std::move(inner)), epoch_(std::move(epoch)) {}
  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override;
  static bool bound(const ApiRequest& request);

 private:
  std::shared_ptr<ApiTransport> inner_;
  std::shared_ptr<SessionEpoch> epoch_;
};

// Builds the chain over the core transport for the container of `ref`.
std::shared_ptr<ApiTransport> dash_transport(Ref& ref, std::shared_ptr<ApiTransport> core);

}  // namespace palvo::app
