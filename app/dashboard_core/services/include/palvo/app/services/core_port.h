#pragma once
// What the application's services need of the started native core, as small
// interfaces of their own. The bridge's handle classes implement them with
// the generated calls (palvo/app/bridge/bridge.h); tests implement them with
// scripted fakes. The records are the ones the bridge carries, generated from
// the surface description (ApiCall, ApiReply, ApiFailure, SessionSnapshot,
// CacheScope, ...), and the core's failures are the one PalvoError.

#include "palvo/app/bridge/core_error.h"
#include "palvo/app/bridge/generated_records.h"
#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::port {

// The bridge object's API path (request, stream, cancel).
class CoreApi {
 public:
  virtual ~CoreApi() = default;
  // Fails with the ApiFailure record for a refusal or an unreached service;
  // other failures are bridge faults.
  virtual Future<ApiReply> api_request(const ApiCall& call) = 0;
  // Items of a native stream; a failure of the stream itself arrives as an error event.
  virtual Stream<ApiStreamItem> api_stream(const ApiCall& call, const std::string& stream_id) = 0;
  virtual void api_stream_cancel(const std::string& stream_id) = 0;
};

// The bridge object's session, scope, locale and translation calls.
class CoreSession {
 public:
  virtual ~CoreSession() = default;
  virtual Future<SessionSnapshot> dashboard_sign_in(const std::string& email, const std::string& password,
                                                    const std::optional<std::string>& org_id) = 0;  // PalvoError
  virtual std::optional<SessionSnapshot> restore_session_cached() = 0;
  virtual std::optional<SessionSnapshot> current_session() = 0;
  virtual Future<Done> logout(bool wipe_queue) = 0;  // PalvoError
  virtual void set_active_scope(const std::optional<std::string>& org_id,
                                const std::optional<std::string>& branch_id) = 0;
  virtual void set_locale(const std::string& locale) = 0;
  virtual std::string tr(const std::string& key) = 0;
};

// The offline answer cache. Calls are synchronous; failing ones throw PalvoError.
class OfflineCache {
 public:
  virtual ~OfflineCache() = default;
  virtual void claim(const std::string& user_id) = 0;
  virtual void forget_recent() = 0;
  virtual std::optional<std::string> recent(const CacheScope& scope, const CacheRequest& request, int64_t now_ms,
                                            const std::optional<std::string>& zone) = 0;
  virtual void save(const CacheScope& scope, const CacheRequest& request, const std::vector<ApiPair>& headers,
                    const std::string& body, int64_t saved_at_ms) = 0;
  virtual std::optional<CachedAnswer> saved(const CacheScope& scope, const CacheRequest& request,
                                            const std::optional<std::string>& zone) = 0;
  virtual void wipe() = 0;
  virtual std::optional<ZoneOf> zone_of(const std::string& path) = 0;
};

}  // namespace palvo::app::port
