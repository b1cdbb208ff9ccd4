// The bridge object's operations (ids 1 to 24) and the answer cache's (25 to
// 32). Until the core object is part of the build, constructing a bridge
// object answers an honest internal error, so no other bridge method can be
// reached.

#include "palvo/bridge/generated_ops.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace palvo::bridge {

std::unique_ptr<CancelReceiver> PalvoBridge::register_stream(const std::string& id) {
  auto state = std::make_shared<CancelState>();
  auto receiver = std::make_unique<CancelReceiver>(state);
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

void PalvoBridge::unregister_finished(const std::string& id) {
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
  removed->send();
}

size_t PalvoBridge::registered_streams() const {
  std::lock_guard lock(streams_mutex_);
  return streams_.size();
}

namespace ops {

namespace {
[[noreturn]] void no_core() {
  // Unreachable while no bridge object can be built; kept as a panic so that a
  // forged handle can never make an operation invent a value.
  throw BridgePanic("the core object is not part of this build");
}
}  // namespace

palvo::Result<std::shared_ptr<PalvoBridge>> PalvoBridge_new(PalvoConfig) {
  return palvo::CoreError::internal("the core object is not part of this build");
}

std::optional<ActiveScopeView> PalvoBridge_active_scope(PalvoBridge&) { no_core(); }
ApiResult<ApiReply> PalvoBridge_api_request(PalvoBridge&, ApiCall) { no_core(); }
void PalvoBridge_api_stream(PalvoBridge&, ApiCall, std::string, std::shared_ptr<StreamSink>) { no_core(); }
void PalvoBridge_api_stream_cancel(PalvoBridge& self, std::string stream_id) { self.cancel_stream(stream_id); }
std::optional<SessionSnapshot> PalvoBridge_current_session(PalvoBridge&) { no_core(); }
palvo::Result<SessionSnapshot> PalvoBridge_dashboard_sign_in(PalvoBridge&, std::string, std::string,
                                                             std::optional<std::string>) {
  no_core();
}
palvo::Result<DashboardSummaryView> PalvoBridge_dashboard_summary(PalvoBridge&, std::optional<std::string>,
                                                                  std::optional<std::string>) {
  no_core();
}
palvo::Result<std::vector<DashboardTimePointView>> PalvoBridge_dashboard_timeseries(PalvoBridge&,
                                                                                    std::optional<std::string>,
                                                                                    std::optional<std::string>,
                                                                                    std::optional<std::string>) {
  no_core();
}
bool PalvoBridge_has_permission(PalvoBridge&, std::string, std::string) { no_core(); }
bool PalvoBridge_is_authenticated(PalvoBridge&) { no_core(); }
bool PalvoBridge_is_rtl(PalvoBridge&) { no_core(); }
palvo::Result<std::vector<BranchView>> PalvoBridge_list_branches(PalvoBridge&) { no_core(); }
std::string PalvoBridge_locale(PalvoBridge&) { no_core(); }
palvo::Result<palvo::Unit> PalvoBridge_logout(PalvoBridge&, bool) { no_core(); }
palvo::Result<std::shared_ptr<OfflineCache>> PalvoBridge_offline_cache(PalvoBridge&, int64_t) { no_core(); }
bool PalvoBridge_refresh_connectivity(PalvoBridge&) { no_core(); }
std::optional<SessionSnapshot> PalvoBridge_restore_session_cached(PalvoBridge&) { no_core(); }
void PalvoBridge_set_active_scope(PalvoBridge&, std::optional<std::string>, std::optional<std::string>) { no_core(); }
void PalvoBridge_set_locale(PalvoBridge&, std::string) { no_core(); }
std::string PalvoBridge_tr(PalvoBridge&, std::string) { no_core(); }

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
  if (!body) return std::nullopt;
  return std::vector<uint8_t>(body->begin(), body->end());
}
palvo::Result<palvo::Unit> OfflineCache_save(OfflineCache& self, CacheScope scope, CacheRequest request,
                                             std::vector<ApiPair> headers, std::vector<uint8_t> body,
                                             int64_t saved_at_ms) {
  std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  return self.cache().save(scope, request, headers, text, saved_at_ms);
}
palvo::Result<std::optional<CachedAnswer>> OfflineCache_saved(OfflineCache& self, CacheScope scope,
                                                              CacheRequest request,
                                                              std::optional<std::string> branch_zone) {
  return self.cache().saved(scope, request, branch_zone);
}
palvo::Result<palvo::Unit> OfflineCache_wipe(OfflineCache& self) { return self.cache().wipe(); }
std::optional<ZoneOf> OfflineCache_zone_of(std::string path) { return http::ApiCache::zone_branch(path); }

}  // namespace ops
}  // namespace palvo::bridge
