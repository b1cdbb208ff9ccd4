#include "palvo/app/services/transport_chain.h"

#include "palvo/app/services/offline.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/write_keys.h"

namespace palvo::app {

bool SessionGuardTransport::ends_session(const ApiRequest& request, const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  if (e == nullptr || e->status() != 401) return false;
  if (request.path.find("/public/") != std::string::npos) return false;
  return request.path.rfind("/auth/login", 0) != 0;
}

void SessionGuardTransport::check(const ApiRequest& request, const std::exception_ptr& error) {
  if (ends_session(request, error) && signed_in_()) unauthorized_();
}

Future<ApiResponse> SessionGuardTransport::send(const ApiRequest& request) {
  auto keep = request;
  return inner_->send(request).recover([this, keep](std::exception_ptr error) -> ApiResponse {
    check(keep, error);
    std::rethrow_exception(error);
  });
}

Stream<std::string> SessionGuardTransport::stream(const ApiRequest& request) {
  StreamController<std::string> out;
  auto inner = inner_->stream(request);
  auto sub = std::make_shared<Subscription>();
  out.set_on_listen([this, out, inner, sub, request] {
    *sub = inner.listen([out](const std::string& s) { out.add(s); },
                        [this, out, request](std::exception_ptr e) {
                          check(request, e);
                          out.add_error(e);
                        },
                        [out] { out.close(); });
  });
  out.set_on_cancel([sub] { sub->cancel(); });
  return out.stream();
}

std::shared_ptr<ApiTransport> dash_transport(Ref& ref, std::shared_ptr<ApiTransport> core) {
  auto cache = ref.watch(offlineCacheProvider);
  auto query_cache = ref.read(queryCacheProvider);
  Container* c = &ref.container();
  std::shared_ptr<ApiTransport> inner = core;
  if (cache) {
    auto host = std::make_shared<RefOfflineHost>(*c);
    ref.on_dispose([host] { host->detach(); });
    auto offline = std::make_shared<OfflineTransport>(core, cache, host);
    inner = offline;
    std::weak_ptr<OfflineTransport> weak = offline;
    ref.keep(ref.read(realtimeBusProvider)->invalidations().listen([weak](const std::vector<std::string>&) {
      if (auto o = weak.lock()) o->forget_recent();
    }));
    query_cache->set_forget_recent_hook([weak] {
      if (auto o = weak.lock()) o->forget_recent();
    });
    // Back online after saved answers were shown: refresh the organisation
    // data, the permissions and every query.
    ref.listen(offlineReconnectsProvider, std::string(), [c](const int&) {
      c->invalidate(branchesProvider);
      c->invalidate(currentOrgProvider);
      const auto hooks = c->read(backOnlineHooksProvider);
      for (const auto& hook : hooks->hooks) hook(*c);
      c->read(realtimeBusProvider)->invalidate({"/"});
    });
  }
  auto guard = std::make_shared<SessionGuardTransport>(
      inner, [c] { c->notifier(sessionProvider).handle_unauthorized(); },
      [c] { return c->read(currentSessionProvider).has_value(); });
  // Outermost: a write's key is taken while the screen's write routine makes
  // the request, before anything else sees it.
  return std::make_shared<KeyedWrites>(query_cache->track(guard));
}

}  // namespace palvo::app
