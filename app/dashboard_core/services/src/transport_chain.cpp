#include "palvo/app/services/transport_chain.h"

#include "palvo/app/services/offline.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"
#include "palvo/app/services/write_keys.h"

#include <cstdint>
#include <memory>

namespace palvo::app {

namespace {
// While the service is not being reached (saved answers on show, or reads
// that failed with nothing saved), it is asked whether it answers, sooner
// at first, then less often; once it answers, the offline state is online
// again and everything is read again.
class BackOnlineProbe : public std::enable_shared_from_this<BackOnlineProbe> {
 public:
  BackOnlineProbe(Container& c, std::weak_ptr<OfflineTransport> transport) : c_(&c), transport_(std::move(transport)) {}
  ~BackOnlineProbe() { timer_.cancel(); }

  void follow(const OfflineState& state) {
    const bool was_away = away_;
    away_ = state.away();
    const int64_t now = c_->clock().now_ms();
    if (!away_) {
      timer_.cancel();
      if (was_away) online_since_ = now;
      return;
    }
    // Away again soon after the service answered (a read that fails however
    // often everything is read again): the looks go on growing apart, so
    // that everything is not read again every second.
    if (!was_away && now - online_since_ >= kSettledMs) attempt_ = 0;
    if (!timer_.pending() && !asking_) schedule();
  }

 private:
  void schedule() {
    std::weak_ptr<BackOnlineProbe> weak = weak_from_this();
    timer_ = c_->clock().schedule(back_online_probe_delay_ms(attempt_++), [weak] {
      if (auto self = weak.lock()) self->ask();
    });
  }
  void ask() {
    auto transport = transport_.lock();
    if (!transport || !away_) return;
    asking_ = true;
    std::weak_ptr<BackOnlineProbe> weak = weak_from_this();
    transport->probe().on_complete([weak](const Future<Done>&) {
      auto self = weak.lock();
      if (!self) return;
      self->asking_ = false;
      if (self->away_ && !self->timer_.pending()) self->schedule();
    });
  }

  static constexpr int64_t kSettledMs = 60'000;
  Container* c_;
  std::weak_ptr<OfflineTransport> transport_;
  TimerHandle timer_;
  int attempt_ = 0;
  int64_t online_since_ = INT64_MIN / 2;
  bool away_ = false;
  bool asking_ = false;
};
}  // namespace

bool SessionBoundTransport::bound(const ApiRequest& request) {
  if (request.path.find("/public/") != std::string::npos) return false;
  return request.path.rfind("/auth/login", 0) != 0;
}

Future<ApiResponse> SessionBoundTransport::send(const ApiRequest& request) {
  if (!bound(request)) return inner_->send(request);
  const uint64_t asked_in = epoch_->now();
  Promise<ApiResponse> out;
  inner_->send(request).on_complete([out, epoch = epoch_, asked_in](const Future<ApiResponse>& done) {
    if (epoch->now() != asked_in) return out.fail(std::make_exception_ptr(SessionEndedError()));
    if (done.has_error()) return out.fail(done.error());
    out.complete(done.get());
  });
  return out.future();
}

Stream<std::string> SessionBoundTransport::stream(const ApiRequest& request) {
  if (!bound(request)) return inner_->stream(request);
  StreamController<std::string> out;
  auto inner = inner_->stream(request);
  auto sub = std::make_shared<Subscription>();
  out.set_on_listen([out, inner, sub, epoch = epoch_] {
    const uint64_t asked_in = epoch->now();
    auto ended = [out, sub, epoch, asked_in] {
      if (epoch->now() == asked_in) return false;
      sub->cancel();
      out.close();
      return true;
    };
    *sub = inner.listen([out, ended](const std::string& s) { if (!ended()) out.add(s); },
                        [out, ended](std::exception_ptr e) { if (!ended()) out.add_error(e); },
                        [out] { out.close(); });
  });
  out.set_on_cancel([sub] { sub->cancel(); });
  return out.stream();
}

bool SessionGuardTransport::ends_session(const ApiRequest& request, const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  if (e == nullptr || e->status() != 401) return false;
  if (request.path.find("/public/") != std::string::npos) return false;
  return request.path.rfind("/auth/login", 0) != 0;
}

std::exception_ptr SessionGuardTransport::check(const ApiRequest& request, const std::exception_ptr& error) {
  if (!ends_session(request, error)) return error;
  if (signed_in_()) unauthorized_();
  // The service's own words ("sign in first") are English and its own: the
  // person reads the program's, in their language.
  const std::string words = ended_words_ ? ended_words_() : std::string();
  if (words.empty()) return error;
  const auto* e = as_api_exception(error);
  return std::make_exception_ptr(ApiException(e->status(), e->code(), words, e->details()));
}

Future<ApiResponse> SessionGuardTransport::send(const ApiRequest& request) {
  auto keep = request;
  return inner_->send(request).recover([this, keep](std::exception_ptr error) -> ApiResponse {
    std::rethrow_exception(check(keep, error));
  });
}

Stream<std::string> SessionGuardTransport::stream(const ApiRequest& request) {
  StreamController<std::string> out;
  auto inner = inner_->stream(request);
  auto sub = std::make_shared<Subscription>();
  out.set_on_listen([this, out, inner, sub, request] {
    *sub = inner.listen([out](const std::string& s) { out.add(s); },
                        [this, out, request](std::exception_ptr e) { out.add_error(check(request, e)); },
                        [out] { out.close(); });
  });
  out.set_on_cancel([sub] { sub->cancel(); });
  return out.stream();
}

std::shared_ptr<ApiTransport> dash_transport(Ref& ref, std::shared_ptr<ApiTransport> core) {
  auto cache = ref.watch(offlineCacheProvider);
  auto query_cache = ref.read(queryCacheProvider);
  Container* c = &ref.container();
  std::shared_ptr<ApiTransport> inner = std::make_shared<SessionBoundTransport>(core, ref.read(sessionEpochProvider));
  if (cache) {
    auto host = std::make_shared<RefOfflineHost>(*c);
    ref.on_dispose([host] { host->detach(); });
    auto offline = std::make_shared<OfflineTransport>(inner, cache, host);
    inner = offline;
    std::weak_ptr<OfflineTransport> weak = offline;
    ref.keep(ref.read(realtimeBusProvider)->invalidations().listen([weak](const std::vector<std::string>&) {
      if (auto o = weak.lock()) o->forget_recent();
    }));
    query_cache->set_forget_recent_hook([weak] {
      if (auto o = weak.lock()) o->forget_recent();
    });
    auto probe = std::make_shared<BackOnlineProbe>(*c, weak);
    ref.listen(offlineProvider, std::string(), [probe](const OfflineState& state) { probe->follow(state); });
    // Back online after saved answers were shown, or reads failed for the
    // network: refresh the organisation data, the permissions and every query.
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
      [c] { return c->read(currentSessionProvider).has_value(); },
      [c] { return c->read(wordsProvider)->text("errors.sessionEnded", "Your session ended — sign in again."); });
  // Outermost: a write's key is taken while the screen's write routine makes
  // the request, before anything else sees it.
  return std::make_shared<KeyedWrites>(query_cache->track(guard));
}

}  // namespace palvo::app
