// The bridge object's operations (ids 1 to 24) and the answer cache's (25 to
// 32): thin calls into the core object, its HTTP client and answer cache.

#include "palvo/bridge/generated_ops.h"
#include "palvo/core/dashboard_summary.h"
#include "palvo/core/palvo_core.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/store/store.h"

#include <chrono>
#include <climits>
#include "palvo/i18n/i18n.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace palvo::bridge {

// Both ends share one CancelState: the registry keeps the sender and the caller gets the receiver.
// Registering "a" twice leaves one entry, the second stream's, while the first sender moves into
// previous.
std::unique_ptr<CancelReceiver> PalvoBridge::register_stream(const std::string& id) {
  auto state = std::make_shared<CancelState>();
  auto receiver = std::make_unique<CancelReceiver>(state);
  // Declared outside the locked block because its destructor requests a stop, which runs any stop
  // callbacks on this thread; under the mutex, a callback that came back to the registry would
  // deadlock.
  std::unique_ptr<CancelSender> previous;
  {
    std::lock_guard lock(streams_mutex_);
    auto& slot = streams_[id];
    previous = std::move(slot);
    slot = std::make_unique<CancelSender>(state);
  }
  // Dropping the previous sending end stops the older stream under this id.
  return receiver;
}

// The caller must drop its receiver first, or the entry stays. If stream B took over the id of
// stream A, A's late call finds B's sender with a live receiver and leaves it alone.
void PalvoBridge::unregister_finished(const std::string& id) {
  // Declared before the lock, so it is destroyed after the mutex is released.
  std::unique_ptr<CancelSender> removed;
  std::lock_guard lock(streams_mutex_);
  auto it = streams_.find(id);
  if (it != streams_.end() && !it->second->receiver_alive()) {
    removed = std::move(it->second);
    streams_.erase(it);
  }
}

void PalvoBridge::cancel_stream(const std::string& id) {
  std::unique_ptr<CancelSender> removed;
  {
    std::lock_guard lock(streams_mutex_);
    auto it = streams_.find(id);
    if (it == streams_.end()) return;
    removed = std::move(it->second);
    streams_.erase(it);
  }
  // Sent after the mutex is released, since stop callbacks run inside this call. The entry is
  // already gone, so the stream's own unregister_finished later finds nothing to remove, or a
  // newer stream's entry.
  removed->send();
}

// Counts registry entries, not running work: a cancelled stream that is still winding down is no
// longer included.
size_t PalvoBridge::registered_streams() const {
  std::lock_guard lock(streams_mutex_);
  return streams_.size();
}

namespace ops {

namespace {

// Built anew for each request and stream, so a locale or scope set later reaches the next call.
// The core must be owned by a shared_ptr, as shared_from_this throws otherwise.
http::api_raw::CallContext call_context(PalvoCore& core) {
  http::api_raw::CallContext ctx;
  ctx.locale = core.context().locale();
  if (auto scope = core.context().active_scope()) ctx.scope = http::api_raw::Scope{scope->org_id, scope->branch_id};
  ctx.translate = [](std::string_view locale, std::string_view key) { return i18n::tr(locale, key); };
  // The callbacks hold the core weakly: they do not keep it alive, and once it is gone they do
  // nothing.
  std::weak_ptr<PalvoCore> weak = core.shared_from_this();
  ctx.note_refusal = [weak](const ApiFailure& failure, bool had_bearer, std::string_view path) {
    if (auto c = weak.lock()) {
      // Every failure is passed on, but the first argument is true only for the unauthenticated
      // kind.
      c->session().note_api_refusal(failure.kind == http::ApiFailureKind::unauthenticated, had_bearer, path);
    }
  };
  ctx.warn = [weak](std::string_view category, std::string message) {
    if (auto c = weak.lock()) c->report_warning(category, std::move(message));
  };
  return ctx;
}


}  // namespace

palvo::Result<std::shared_ptr<PalvoBridge>> PalvoBridge_new(PalvoConfig config) {
  auto core = PalvoCore::create(std::move(config), CoreOptions::from_environment());
  if (!core) return core.error();
  return std::make_shared<PalvoBridge>(std::move(core).value());
}

std::optional<ActiveScopeView> PalvoBridge_active_scope(PalvoBridge& self) { return self.core().context().active_scope(); }

// A refused request comes back as an ApiFailure value, not as an exception; the outcome is moved
// into the ApiResult, not copied.
ApiResult<ApiReply> PalvoBridge_api_request(PalvoBridge& self, ApiCall call) {
  auto out = http::api_raw::request(self.core().api(), std::move(call), call_context(self.core()));
  if (auto* reply = std::get_if<ApiReply>(&out)) return std::move(*reply);
  return std::get<ApiFailure>(std::move(out));
}

// Runs the stream on the calling thread and returns when it is over. Registering comes first, so
// the token is live before the request starts; a cancel that arrives before registration finds no
// entry and has no effect.
void PalvoBridge_api_stream(PalvoBridge& self, ApiCall call, std::string stream_id,
                            std::shared_ptr<StreamSink> sink) {
  auto receiver = self.register_stream(stream_id);
  try {
    http::api_raw::stream(self.core().api(), std::move(call), call_context(self.core()), receiver->token(),
                          [&sink](ApiStreamItem item) { return sink->add(item); });
  } catch (...) {
    // The order matters: unregister_finished removes the entry only when the receiver is gone, so
    // swapping these two lines would leave a dead entry in the registry.
    receiver.reset();
    self.unregister_finished(stream_id);
    throw;
  }
  receiver.reset();
  self.unregister_finished(stream_id);
  // The sink goes with this frame; its last reference posts the close.
}

// Returns without waiting for the stream to end.
void PalvoBridge_api_stream_cancel(PalvoBridge& self, std::string stream_id) { self.cancel_stream(stream_id); }

std::optional<SessionSnapshot> PalvoBridge_current_session(PalvoBridge& self) {
  return self.core().session().current();
}

palvo::Result<SessionSnapshot> PalvoBridge_dashboard_sign_in(PalvoBridge& self, std::string login,
                                                             std::string password, std::optional<std::string> org_id) {
  // The view points into the org_id parameter, which lives until this function returns. An absent
  // id stays nullopt, while a present but empty one is passed as an empty view.
  std::optional<std::string_view> org;
  if (org_id) org = *org_id;
  return self.core().session().sign_in(login, password, org);
}

palvo::Result<DashboardSummaryView> PalvoBridge_dashboard_summary(PalvoBridge& self, std::optional<std::string> from,
                                                                  std::optional<std::string> to) {
  std::optional<std::string_view> f, t;
  if (from) f = *from;
  if (to) t = *to;
  auto summary = reports::summary_for(self.core(), f, t);
  if (!summary) return summary.error();
  const auto& s = summary.value();
  DashboardSummaryView v;
  v.branch_name = s.branch_name;
  v.currency_code = s.currency_code;
  // The range comes from the summary, not from the arguments, so it is filled even when the caller
  // gave none.
  v.from = s.from;
  v.to = s.to;
  v.total_orders = s.total_orders;
  v.voided_orders = s.voided_orders;
  v.subtotal = s.subtotal;
  v.total_discount = s.total_discount;
  v.total_tax = s.total_tax;
  v.total_revenue = s.total_revenue;
  // The braces fill the records by position, so their order here must follow the view records; the
  // order of the lists is kept.
  for (const auto& i : s.top_items) v.top_items.push_back({i.name, i.quantity_sold, i.revenue});
  for (const auto& i : s.categories) v.categories.push_back({i.name, i.quantity_sold, i.revenue});
  for (const auto& p : s.payments) v.payment_mix.push_back({p.method, p.amount});
  for (const auto& b : s.branches) v.branch_ranking.push_back({b.branch_name, b.total_revenue});
  return v;
}

bool PalvoBridge_has_permission(PalvoBridge& self, std::string resource, std::string action) {
  return self.core().session().has_permission(resource, action);
}
bool PalvoBridge_is_authenticated(PalvoBridge& self) { return self.core().session().is_authenticated(); }
bool PalvoBridge_is_rtl(PalvoBridge& self) { return self.core().context().is_rtl(); }
std::string PalvoBridge_locale(PalvoBridge& self) { return self.core().context().locale(); }
palvo::Result<palvo::Unit> PalvoBridge_logout(PalvoBridge& self, bool wipe_queue) {
  return self.core().session().logout(wipe_queue);
}
// Each call makes a separate OfflineCache object over the core's one store.
palvo::Result<std::shared_ptr<OfflineCache>> PalvoBridge_offline_cache(PalvoBridge& self, int64_t recent_window_ms) {
  return OfflineCache::open(self.core().store_ptr(), recent_window_ms);
}
bool PalvoBridge_refresh_connectivity(PalvoBridge& self) { return self.core().sync().refresh_connectivity(); }
std::optional<SessionSnapshot> PalvoBridge_restore_session_cached(PalvoBridge& self) {
  return self.core().session().restore_cached();
}
void PalvoBridge_set_active_scope(PalvoBridge& self, std::optional<std::string> org_id,
                                  std::optional<std::string> branch_id) {
  self.core().context().set_active_scope(std::move(org_id), std::move(branch_id));
}
void PalvoBridge_set_locale(PalvoBridge& self, std::string locale) { self.core().context().set_locale(std::move(locale)); }
std::string PalvoBridge_tr(PalvoBridge& self, std::string key) { return self.core().context().tr(key); }

palvo::Result<palvo::Unit> OfflineCache_claim(OfflineCache& self, std::string user_id) {
  return self.cache().claim(user_id);
}
void OfflineCache_forget_recent(OfflineCache& self) { self.cache().forget_recent(); }
palvo::Result<std::shared_ptr<OfflineCache>> OfflineCache_in_memory(int64_t recent_window_ms) {
  return OfflineCache::in_memory(recent_window_ms);
}
std::optional<std::vector<uint8_t>> OfflineCache_recent(OfflineCache& self, CacheScope scope, CacheRequest request,
                                                        int64_t now_ms, std::optional<std::string> branch_zone) {
  auto body = self.cache().recent(scope, request, now_ms, branch_zone);
  // nullopt means no answer was found; a found answer with an empty body gives an empty vector
  // instead.
  if (!body) return std::nullopt;
  return std::vector<uint8_t>(body->begin(), body->end());
}
palvo::Result<palvo::Unit> OfflineCache_save(OfflineCache& self, CacheScope scope, CacheRequest request,
                                             std::vector<ApiPair> headers, std::vector<uint8_t> body,
                                             int64_t saved_at_ms) {
  // A view of the body, not a copy. The explicit size keeps zero bytes inside the body from ending
  // it early.
  std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  return self.cache().save(scope, request, headers, text, saved_at_ms);
}
// Three outcomes: an error, success without an answer, and success with one.
palvo::Result<std::optional<CachedAnswer>> OfflineCache_saved(OfflineCache& self, CacheScope scope,
                                                              CacheRequest request,
                                                              std::optional<std::string> branch_zone) {
  return self.cache().saved(scope, request, branch_zone);
}
palvo::Result<palvo::Unit> OfflineCache_wipe(OfflineCache& self) { return self.cache().wipe(); }
// Takes no cache object: the result is worked out from the path alone.
std::optional<ZoneOf> OfflineCache_zone_of(std::string path) { return http::ApiCache::zone_branch(path); }

}  // namespace ops
}  // namespace palvo::bridge
