#pragma once
// App's side of the call bridge to corelink.
//
// Start-up: PalvoCore::start(config) initialises the bindings once per process
// (DashboardBridge::init over the running process's own symbols: corelink is
// linked by the host program, never opened by path), refuses a corelink whose
// content hash differs, and builds the bridge object. Every later call goes
// through the handle wrappers below.
//
// Threads: everything here is called on the Qt main thread. Synchronous calls
// block it while the native function runs; asynchronous calls return a
// QFuture that completes on the main thread's event loop (results are posted
// by corelink's threads and delivered there). Handle wrappers may be
// destroyed on any thread.
//
// Errors: a native typed error is thrown (sync) or set on the future (async):
// PalvoError for most calls, ApiFailureError for apiRequest. A native fault is
// BridgePanic. Calls made before initialisation throw BridgeStateError. All of
// them derive from BridgeError.
//
// The records (ApiCall, ApiReply, SessionSnapshot, CacheScope, ...) are
// generated from tools/bridge/bridge_surface.def into
// palvo/app/bridge/generated_records.h: one struct per record, fields in wire
// order, named in camel case (user_id -> userId); texts are QString, bytes
// QByteArray, lists QList, options std::optional.

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "palvo/app/bridge/errors.h"
#include "palvo/app/bridge/generated_records.h"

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
  static bool isInitialized();
  // The call implementation; throws BridgeStateError before init.
  static DashboardBridgeApiImpl& instance();
};

// A stream of ApiStreamItem delivered on the main thread. Items that arrive
// before listen() are buffered and handed over, in order, when it is called.
// The stream ends with onDone (close message) or onError (a fault text) and
// its mailbox closes. cancel() (or destroying the stream) closes the mailbox;
// the native stream itself is stopped with apiStreamCancel under its id.
class ApiEventStream : public std::enable_shared_from_this<ApiEventStream> {
 public:
  using ItemFn = std::function<void(const ApiStreamItem&)>;
  using ErrorFn = std::function<void(const QString&)>;
  using DoneFn = std::function<void()>;

  ~ApiEventStream();
  void listen(ItemFn onItem, ErrorFn onError = {}, DoneFn onDone = {});
  void cancel();
  bool isClosed() const { return closed_; }
  qint64 port() const { return port_; }

  // Internal: built by the bindings and fed by the stream's mailbox.
  explicit ApiEventStream(qint64 port) : port_(port) {}
  void deliver(const uint8_t* data, int32_t length);

 private:
  using Event = std::variant<ApiStreamItem, QString, std::monostate>;  // item, error, done
  void push(Event e);
  qint64 port_;
  bool closed_ = false;
  bool listening_ = false;
  ItemFn onItem_;
  ErrorFn onError_;
  DoneFn onDone_;
  std::deque<Event> pending_;
};

class OfflineCacheImpl;

// The bridge object (one counted reference to the native PalvoBridge).
// Copying adds a reference; destruction gives it back.
class PalvoBridgeImpl {
 public:
  PalvoBridgeImpl() = default;  // empty: no native object
  PalvoBridgeImpl(quint64 handle, qint32 sizeHint);  // takes over one reference
  PalvoBridgeImpl(const PalvoBridgeImpl& other);
  PalvoBridgeImpl(PalvoBridgeImpl&& other) noexcept;
  PalvoBridgeImpl& operator=(PalvoBridgeImpl other) noexcept;
  ~PalvoBridgeImpl();
  quint64 handle() const { return handle_; }
  bool isNull() const { return handle_ == 0; }

  QFuture<ApiReply> apiRequest(const ApiCall& call) const;                                      // id 2
  std::shared_ptr<ApiEventStream> apiStream(const ApiCall& call, const QString& streamId) const;  // id 3
  void apiStreamCancel(const QString& streamId) const;                                           // id 4
  std::optional<SessionSnapshot> currentSession() const;                                          // id 5
  QFuture<SessionSnapshot> dashboardSignIn(const QString& login, const QString& password,
                                           const std::optional<QString>& orgId) const;          // id 6
  bool isAuthenticated() const;                                                                   // id 11
  QFuture<void> logout(bool wipeQueue) const;                                                     // id 15
  OfflineCacheImpl offlineCache(qint64 recentWindowMs) const;                                     // id 17
  std::optional<SessionSnapshot> restoreSessionCached() const;                                    // id 21
  void setActiveScope(const std::optional<QString>& orgId, const std::optional<QString>& branchId) const;  // 22
  void setLocale(const QString& locale) const;                                                    // id 23
  QString tr(const QString& key) const;                                                           // id 24

 private:
  quint64 handle_ = 0;
  qint32 sizeHint_ = 0;
};

// The offline answer cache (one counted reference to the native OfflineCache).
class OfflineCacheImpl {
 public:
  OfflineCacheImpl() = default;
  OfflineCacheImpl(quint64 handle, qint32 sizeHint);
  OfflineCacheImpl(const OfflineCacheImpl& other);
  OfflineCacheImpl(OfflineCacheImpl&& other) noexcept;
  OfflineCacheImpl& operator=(OfflineCacheImpl other) noexcept;
  ~OfflineCacheImpl();
  quint64 handle() const { return handle_; }
  bool isNull() const { return handle_ == 0; }

  void claim(const QString& userId) const;  // id 25
  void forgetRecent() const;                // id 26
  std::optional<QByteArray> recent(const CacheScope& scope, const CacheRequest& request, qint64 nowMs,
                                   const std::optional<QString>& branchZone) const;  // id 28
  void save(const CacheScope& scope, const CacheRequest& request, const QList<ApiPair>& headers,
            const QByteArray& body, qint64 savedAtMs) const;  // id 29
  std::optional<CachedAnswer> saved(const CacheScope& scope, const CacheRequest& request,
                                    const std::optional<QString>& branchZone) const;  // id 30
  void wipe() const;                                                                   // id 31

 private:
  quint64 handle_ = 0;
  qint32 sizeHint_ = 0;
};

// Static calls of the two native objects.
struct PalvoBridge {
  static QFuture<PalvoBridgeImpl> newInstance(const PalvoConfig& config);  // id 16
};
struct OfflineCache {
  static std::optional<ZoneOf> zoneOf(const QString& path);  // id 32
};

// The started native side: the bridge object.
struct PalvoCore {
  PalvoBridgeImpl bridge;
  // Initialises the bindings on the first successful call, then builds a new
  // bridge object (with its own native core object) every time.
  static QFuture<PalvoCore> start(const PalvoConfig& config);
};

// What the core transport reaches the bridge object through.
struct BridgeCoreApi {
  PalvoBridgeImpl bridge;
  QFuture<ApiReply> apiRequest(const ApiCall& call) const { return bridge.apiRequest(call); }
  std::shared_ptr<ApiEventStream> apiStream(const ApiCall& call, const QString& streamId) const {
    return bridge.apiStream(call, streamId);
  }
  void apiStreamCancel(const QString& streamId) const { bridge.apiStreamCancel(streamId); }
};

// Workbooks: read any workbook into JSON sheets (id 78), write a styled xlsx
// from a JSON specification (id 79).
QFuture<QString> xlsxRead(const QByteArray& workbook);
QFuture<QByteArray> xlsxWrite(const QString& specJson, const std::optional<QByteArray>& logo);

}  // namespace palvo::app
