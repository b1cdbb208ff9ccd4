#pragma once
// The one transport every screen uses, outermost first: counted reads, the
// session guard, the offline transport, the core transport.

#include "palvo/api/api_model.h"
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

// Builds the chain over the core transport for the container of `ref`.
std::shared_ptr<ApiTransport> dash_transport(Ref& ref, std::shared_ptr<ApiTransport> core);

}  // namespace palvo::app
