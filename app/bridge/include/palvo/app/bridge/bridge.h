#pragma once
// App's side of the call bridge to corelink.
//
// Start-up: start_core(config) initialises the bindings once per process
// (DashboardBridge::init over the running process's own symbols: corelink is
// linked by the host program, never opened by path), refuses a corelink whose
// content hash differs, and builds the bridge object. Every later call goes
// through the handle classes below, which implement the services' ports
// (port::CoreApi, port::CoreSession, port::OfflineCache) with the generated
// calls themselves: the records the ports take are the records on the wire.
//
// Threads: everything here is called on the Qt main thread. Synchronous calls
// block it while the native function runs; asynchronous calls answer a Future
// that completes on the main thread's event loop (results are posted by
// corelink's threads and delivered there). Handles may be destroyed on any
// thread.
//
// Errors: a native typed error is thrown (sync) or fails the future (async):
// port::PalvoError for most calls, the port::ApiFailure record for the API
// request. A native fault is BridgePanic. Calls made before initialisation
// throw BridgeStateError. The bridge's own faults derive from BridgeError.
//
// The records (ApiCall, ApiReply, SessionSnapshot, CacheScope, ...) are
// generated from tools/bridge/bridge_surface.def into
// palvo/app/bridge/generated_records.h (namespace palvo::app::port): one struct
// per record, fields in wire order and named as in the description; texts and
// bytes are std::string, lists std::vector, options std::optional.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palvo/app/bridge/errors.h"
#include "palvo/app/bridge/generated_calls.h"
#include "palvo/app/bridge/generated_records.h"
#include "palvo/app/services/core_port.h"
#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

namespace palvo::app {

class DashboardBridgeApiImpl;

// Resolves a native export by name; null when absent.
using SymbolSource = std::function<void*(const char* name)>;

// The process-wide entry point of the bindings.
class DashboardBridge {
 public:
  // Initialises over `symbols` (by default dlsym(RTLD_DEFAULT, ...)): compares
  // the content hashes, stores the post function that delivers native results
  // on the Qt main thread, registers the shutdown callback. Needs a
  // QCoreApplication. Throws BridgeStateError when already initialised or when
  // the hashes differ (the state stays uninitialised), BridgeArgumentError
  // when an export cannot be resolved.
  static void init(SymbolSource symbols = {});
  static bool is_initialized();
  // The call implementation; throws BridgeStateError before init.
  static DashboardBridgeApiImpl& instance();
};

class OfflineCacheImpl;

// The bridge object (one counted reference to the native PalvoBridge).
// Copying adds a reference; destruction gives it back.
class PalvoBridgeImpl final : public port::CoreApi, public port::CoreSession {
 public:
  PalvoBridgeImpl() = default;                         // empty: no native object
  PalvoBridgeImpl(uint64_t handle, int32_t size_hint);  // takes over one reference
  PalvoBridgeImpl(const PalvoBridgeImpl& other);
  PalvoBridgeImpl(PalvoBridgeImpl&& other) noexcept;
  PalvoBridgeImpl& operator=(PalvoBridgeImpl other) noexcept;
  ~PalvoBridgeImpl() override;
  uint64_t handle() const { return handle_; }
  bool is_null() const { return handle_ == 0; }

  // port::CoreApi
  Future<port::ApiReply> api_request(const port::ApiCall& call) override;                              // id 2
  Stream<port::ApiStreamItem> api_stream(const port::ApiCall& call, const std::string& stream_id) override;  // 3
  void api_stream_cancel(const std::string& stream_id) override;                                         // id 4
  // port::CoreSession
  std::optional<port::SessionSnapshot> current_session() override;  // id 5
  Future<port::SessionSnapshot> dashboard_sign_in(const std::string& login, const std::string& password,
                                                  const std::optional<std::string>& org_id) override;  // id 6
  Future<Done> logout(bool wipe_queue) override;                                                     // id 15
  std::optional<port::SessionSnapshot> restore_session_cached() override;                            // id 21
  void set_active_scope(const std::optional<std::string>& org_id,
                        const std::optional<std::string>& branch_id) override;  // id 22
  void set_locale(const std::string& locale) override;                          // id 23
  std::string tr(const std::string& key) override;                              // id 24

  bool is_authenticated();                                   // id 11
  OfflineCacheImpl offline_cache(int64_t recent_window_ms);  // id 17

 private:
  uint64_t handle_ = 0;
  int32_t size_hint_ = 0;
};

// The offline answer cache (one counted reference to the native OfflineCache).
class OfflineCacheImpl final : public port::OfflineCache {
 public:
  OfflineCacheImpl() = default;
  OfflineCacheImpl(uint64_t handle, int32_t size_hint);
  OfflineCacheImpl(const OfflineCacheImpl& other);
  OfflineCacheImpl(OfflineCacheImpl&& other) noexcept;
  OfflineCacheImpl& operator=(OfflineCacheImpl other) noexcept;
  ~OfflineCacheImpl() override;
  uint64_t handle() const { return handle_; }
  bool is_null() const { return handle_ == 0; }

  void claim(const std::string& user_id) override;  // id 25
  void forget_recent() override;                    // id 26
  std::optional<std::string> recent(const port::CacheScope& scope, const port::CacheRequest& request,
                                    int64_t now_ms, const std::optional<std::string>& branch_zone) override;  // 28
  void save(const port::CacheScope& scope, const port::CacheRequest& request,
            const std::vector<port::ApiPair>& headers, const std::string& body,
            int64_t saved_at_ms) override;  // id 29
  std::optional<port::CachedAnswer> saved(const port::CacheScope& scope, const port::CacheRequest& request,
                                          const std::optional<std::string>& branch_zone) override;  // id 30
  void wipe() override;                                                                             // id 31
  std::optional<port::ZoneOf> zone_of(const std::string& path) override { return offline_cache_zone_of(path); }

 private:
  uint64_t handle_ = 0;
  int32_t size_hint_ = 0;
};

// Initialises the bindings on the first successful call, then builds a new
// bridge object (with its own native core object) every time.
Future<PalvoBridgeImpl> start_core(const port::PalvoConfig& config);

}  // namespace palvo::app
