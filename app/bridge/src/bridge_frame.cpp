#include "bridge_frame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>

namespace palvo::app {

namespace {

// Mailboxes live in one table shared with the post function, which corelink
// calls from its own threads; delivery happens on the Qt main thread.
struct Mailbox {
  bool once = false;
  bool received = false;
  std::shared_ptr<DashboardBridgeApiImpl::Handler> handler;
};

struct BridgeState {
  std::mutex mutex;
  std::map<qint64, Mailbox> boxes;  // guarded by mutex
  qint64 nextPort = 1;              // guarded by mutex
  QPointer<QObject> hub;            // lives in the main thread
  std::unique_ptr<DashboardBridgeApiImpl> impl;
  void (*releasePosted)(uint8_t*, int32_t) = nullptr;
};

BridgeState& state() {
  static BridgeState* s = new BridgeState();  // outlives every static wrapper
  return *s;
}

std::atomic<bool> g_initialized{false};

void deliver(qint64 port, uint8_t* bytes, int32_t length) {
  auto& s = state();
  std::shared_ptr<DashboardBridgeApiImpl::Handler> handler;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.boxes.find(port);
    if (it != s.boxes.end()) {
      handler = it->second.handler;
      if (it->second.once) s.boxes.erase(it);
    }
  }
  if (handler) {
    try {
      (*handler)(bytes, length);
    } catch (...) {
      // A handler never lets a decoding fault escape into the event loop.
    }
  }
  s.releasePosted(bytes, length);
}

bool postToMailbox(int64_t port, uint8_t* bytes, int32_t length) {
  auto& s = state();
  QPointer<QObject> hub;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.boxes.find(port);
    if (it == s.boxes.end()) return false;
    if (it->second.once) {
      if (it->second.received) return false;
      it->second.received = true;
    }
    hub = s.hub;
  }
  if (!hub || !QMetaObject::invokeMethod(
                  hub.data(), [port, bytes, length] { deliver(port, bytes, length); }, Qt::QueuedConnection)) {
    // Accepted but undeliverable: ours to free.
    s.releasePosted(bytes, length);
  }
  return true;
}

void* processSymbol(const char* name) { return dlsym(RTLD_DEFAULT, name); }

template <typename F>
F resolve(const SymbolSource& symbols, const char* name, bool fromProcess) {
  void* p = symbols(name);
  if (p == nullptr) {
    QString text = QStringLiteral("Failed to lookup symbol '%1'. The native library may not be loaded correctly; "
                                  "the symbols were taken from %2.")
                       .arg(QString::fromLatin1(name),
                            fromProcess ? QStringLiteral("the running process (RTLD_DEFAULT)")
                                        : QStringLiteral("the given symbol source"));
    throw BridgeArgumentError(text);
  }
  return reinterpret_cast<F>(p);
}

}  // namespace

// ------------------------------------------------------------------ init

void DashboardBridge::init(SymbolSource symbols) {
  auto& s = state();
  if (g_initialized.load()) throw BridgeStateError(QStringLiteral("the bridge is already initialised"));
  bool fromProcess = !symbols;
  if (!symbols) symbols = &processSymbol;

  NativeExports x;
  x.contentHash = resolve<int32_t (*)()>(symbols, "zunb_get_quorv_content_hash", fromProcess);
  int32_t native = x.contentHash();
  if (native != kBridgeContentHash) {
    throw BridgeStateError(QStringLiteral("Content hash on the application side (%1) is different from the native "
                                          "side (%2): the two sides' generated bridge code is out of sync; rebuild "
                                          "both from the same surface description.")
                               .arg(kBridgeContentHash)
                               .arg(native));
  }
  x.storePost = resolve<decltype(x.storePost)>(symbols, "store_tarnu_post_cobject", fromProcess);
  x.initApi = resolve<decltype(x.initApi)>(symbols, "zunb_init_zunb_tarnu_api_dl", fromProcess);
  x.createShutdown = resolve<decltype(x.createShutdown)>(symbols, "zunb_create_shutdown_callback", fromProcess);
  x.vecNew = resolve<decltype(x.vecNew)>(symbols, "zunb_quorv_vec_u8_new", fromProcess);
  x.vecResize = resolve<decltype(x.vecResize)>(symbols, "zunb_quorv_vec_u8_resize", fromProcess);
  x.vecFree = resolve<decltype(x.vecFree)>(symbols, "zunb_quorv_vec_u8_free", fromProcess);
  x.dispatchSync = resolve<decltype(x.dispatchSync)>(symbols, "zunb_pde_ffi_dispatcher_sync", fromProcess);
  x.dispatchPrimary = resolve<decltype(x.dispatchPrimary)>(symbols, "zunb_pde_ffi_dispatcher_primary", fromProcess);
  x.freeSync = resolve<decltype(x.freeSync)>(symbols, "zunb_free_wire_sync_quorv2tarnu_sse", fromProcess);
  x.releasePosted = resolve<decltype(x.releasePosted)>(symbols, "zunb_tarnu_release_u8_array", fromProcess);
  x.bridgeIncrement = resolve<decltype(x.bridgeIncrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerPalvoBridge",
      fromProcess);
  x.bridgeDecrement = resolve<decltype(x.bridgeDecrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerPalvoBridge",
      fromProcess);
  x.cacheIncrement = resolve<decltype(x.cacheIncrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerOfflineCache",
      fromProcess);
  x.cacheDecrement = resolve<decltype(x.cacheDecrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerOfflineCache",
      fromProcess);

  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) throw BridgeStateError(QStringLiteral("the bridge needs a running QCoreApplication"));
  auto* hub = new QObject();
  hub->moveToThread(app->thread());
  QObject::connect(app, &QObject::destroyed, hub, [hub] { delete hub; });

  {
    std::lock_guard lock(s.mutex);
    s.hub = hub;
    s.releasePosted = x.releasePosted;
  }
  s.impl = std::make_unique<DashboardBridgeApiImpl>(x);
  x.storePost(&postToMailbox);
  x.initApi(nullptr);
  static std::once_flag watcher;
  std::call_once(watcher, [&] {
    // corelink learns that the UI runtime is going away when the application
    // object is destroyed: its shutdown callback then discards late results.
    qAddPostRoutine(x.createShutdown());
  });
  g_initialized.store(true);
}

detail::PostFn detail::postFunction() { return &postToMailbox; }

bool DashboardBridge::isInitialized() { return g_initialized.load(); }

DashboardBridgeApiImpl& DashboardBridge::instance() {
  if (!g_initialized.load()) throw BridgeStateError(QStringLiteral("the bridge is not initialised"));
  return *state().impl;
}

DashboardBridgeApiImpl& detail::bridgeImpl() { return DashboardBridge::instance(); }

// ------------------------------------------------------------------ impl

namespace {
const NativeExports* g_exports = nullptr;
uint8_t* nativeNew(int32_t n) { return g_exports->vecNew(n); }
uint8_t* nativeResize(uint8_t* p, int32_t a, int32_t b) { return g_exports->vecResize(p, a, b); }
void nativeFree(uint8_t* p, int32_t n) { g_exports->vecFree(p, n); }
}  // namespace

DashboardBridgeApiImpl::DashboardBridgeApiImpl(NativeExports exports)
    : x_(exports), allocator_{&nativeNew, &nativeResize, &nativeFree} {
  g_exports = &x_;
}

qint64 DashboardBridgeApiImpl::openMailbox(bool once, Handler handler) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  qint64 port = s.nextPort++;
  s.boxes.emplace(port, Mailbox{once, false, std::make_shared<Handler>(std::move(handler))});
  return port;
}

void DashboardBridgeApiImpl::closeMailbox(qint64 port) {
  std::shared_ptr<Handler> dropped;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.boxes.find(port);
  if (it != s.boxes.end()) {
    dropped = std::move(it->second.handler);
    s.boxes.erase(it);
  }
}

size_t DashboardBridgeApiImpl::openMailboxes() const {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.boxes.size();
}

std::shared_ptr<ApiEventStream> DashboardBridgeApiImpl::openStream() {
  // The mailbox holds the stream weakly: dropping the stream closes it.
  auto holder = std::make_shared<std::weak_ptr<ApiEventStream>>();
  qint64 port = openMailbox(false, [holder](const uint8_t* data, int32_t length) {
    if (auto stream = holder->lock()) stream->deliver(data, length);
  });
  auto stream = std::make_shared<ApiEventStream>(port);
  *holder = stream;
  return stream;
}

void DashboardBridgeApiImpl::dispatchStream(int32_t id, wire::Writer& w,
                                            const std::shared_ptr<ApiEventStream>& stream) {
  wire::Writer::Taken buf{};
  try {
    buf = w.take();
  } catch (const BridgeError&) {
    stream->cancel();
    throw;
  } catch (const std::exception& e) {
    stream->cancel();
    throw detail::wrapEncodingFailure(e);
  }
  // The call's own reply (unit, or a panic) is not awaited; a panic of the
  // call itself is raised on the stream.
  std::weak_ptr<ApiEventStream> weak = stream;
  qint64 port = openMailbox(true, [weak](const uint8_t* data, int32_t length) {
    if (length >= 1 && data[0] == 3) {
      if (auto s = weak.lock()) s->deliver(data, length);
    }
  });
  x_.dispatchPrimary(id, port, buf.data, buf.allocated, buf.used);
}

// ------------------------------------------------------------------ messages

[[noreturn]] void detail::throwNonSuccess(wire::Reader& r, uint8_t action, const uint8_t* data, int32_t length,
                                          ErrorDecoder errors) {
  switch (action) {
    case 1: {
      if (errors == ErrorDecoder::Palvo) {
        PalvoError e = wire::decodePalvoError(r);
        r.end();
        throw e;
      }
      if (errors == ErrorDecoder::Api) {
        ApiFailure f = r.get<ApiFailure>();
        r.end();
        throw ApiFailureError(std::move(f));
      }
      QByteArray raw(reinterpret_cast<const char*>(data), length);
      throw BridgeDecodeError(QStringLiteral("an error message came for a call without an error decoder: ") +
                              QString::fromLatin1(raw.toHex(' ')));
    }
    case 3: {
      QString text = r.get<QString>();
      throw BridgePanic(text);
    }
    default:
      throw BridgeDecodeError(QStringLiteral("Unsupported message (action=%1)").arg(action));
  }
}

BridgePanic detail::wrapEncodingFailure(const std::exception& e) {
  return BridgePanic(QStringLiteral("PanicException(encoding a bridge call failed): ") + QString::fromUtf8(e.what()));
}

// ------------------------------------------------------------------ streams

ApiEventStream::~ApiEventStream() {
  if (!closed_ && DashboardBridge::isInitialized()) DashboardBridge::instance().closeMailbox(port_);
}

void ApiEventStream::deliver(const uint8_t* data, int32_t length) {
  if (closed_) return;
  if (length < 1) return;
  wire::Reader r(data + 1, length - 1);
  try {
    switch (data[0]) {
      case 0: {
        ApiStreamItem item = r.get<ApiStreamItem>();
        r.end();
        push(std::move(item));
        return;
      }
      case 2:
        push(std::monostate{});
        return;
      case 1:
      case 3:
        push(r.get<QString>());
        return;
      default:
        push(QStringLiteral("Unsupported message (action=%1)").arg(data[0]));
        return;
    }
  } catch (const std::exception& e) {
    push(QString::fromUtf8(e.what()));
  }
}

void ApiEventStream::push(Event e) {
  bool ending = !std::holds_alternative<ApiStreamItem>(e);
  if (ending) {
    closed_ = true;
    if (DashboardBridge::isInitialized()) DashboardBridge::instance().closeMailbox(port_);
  }
  if (!listening_) {
    pending_.push_back(std::move(e));
    return;
  }
  auto self = shared_from_this();  // a callback may drop the last outside reference
  if (auto* item = std::get_if<ApiStreamItem>(&e)) {
    if (onItem_) onItem_(*item);
  } else if (auto* text = std::get_if<QString>(&e)) {
    if (onError_) onError_(*text);
  } else if (onDone_) {
    onDone_();
  }
}

void ApiEventStream::listen(ItemFn onItem, ErrorFn onError, DoneFn onDone) {
  onItem_ = std::move(onItem);
  onError_ = std::move(onError);
  onDone_ = std::move(onDone);
  listening_ = true;
  auto self = shared_from_this();
  while (!pending_.empty()) {
    Event e = std::move(pending_.front());
    pending_.pop_front();
    if (auto* item = std::get_if<ApiStreamItem>(&e)) {
      if (onItem_) onItem_(*item);
    } else if (auto* text = std::get_if<QString>(&e)) {
      if (onError_) onError_(*text);
    } else if (onDone_) {
      onDone_();
    }
  }
}

void ApiEventStream::cancel() {
  if (closed_) return;
  closed_ = true;
  pending_.clear();
  onItem_ = nullptr;
  onError_ = nullptr;
  onDone_ = nullptr;
  if (DashboardBridge::isInitialized()) DashboardBridge::instance().closeMailbox(port_);
}

// ------------------------------------------------------------------ handles

namespace {
template <typename W>
void addRef(quint64 h, void (*inc)(const void*)) {
  if (h != 0) inc(reinterpret_cast<const void*>(static_cast<uintptr_t>(h)));
}
void dropRef(quint64 h, bool bridge) {
  if (h == 0 || !g_initialized.load()) return;
  const auto& x = state().impl->exports();
  (bridge ? x.bridgeDecrement : x.cacheDecrement)(reinterpret_cast<const void*>(static_cast<uintptr_t>(h)));
}
}  // namespace

PalvoBridgeImpl::PalvoBridgeImpl(quint64 handle, qint32 sizeHint) : handle_(handle), sizeHint_(sizeHint) {}
PalvoBridgeImpl::PalvoBridgeImpl(const PalvoBridgeImpl& o) : handle_(o.handle_), sizeHint_(o.sizeHint_) {
  if (handle_ != 0) addRef<PalvoBridgeImpl>(handle_, DashboardBridge::instance().exports().bridgeIncrement);
}
PalvoBridgeImpl::PalvoBridgeImpl(PalvoBridgeImpl&& o) noexcept : handle_(o.handle_), sizeHint_(o.sizeHint_) {
  o.handle_ = 0;
}
PalvoBridgeImpl& PalvoBridgeImpl::operator=(PalvoBridgeImpl o) noexcept {
  std::swap(handle_, o.handle_);
  std::swap(sizeHint_, o.sizeHint_);
  return *this;
}
PalvoBridgeImpl::~PalvoBridgeImpl() { dropRef(handle_, true); }

OfflineCacheImpl::OfflineCacheImpl(quint64 handle, qint32 sizeHint) : handle_(handle), sizeHint_(sizeHint) {}
OfflineCacheImpl::OfflineCacheImpl(const OfflineCacheImpl& o) : handle_(o.handle_), sizeHint_(o.sizeHint_) {
  if (handle_ != 0) addRef<OfflineCacheImpl>(handle_, DashboardBridge::instance().exports().cacheIncrement);
}
OfflineCacheImpl::OfflineCacheImpl(OfflineCacheImpl&& o) noexcept : handle_(o.handle_), sizeHint_(o.sizeHint_) {
  o.handle_ = 0;
}
OfflineCacheImpl& OfflineCacheImpl::operator=(OfflineCacheImpl o) noexcept {
  std::swap(handle_, o.handle_);
  std::swap(sizeHint_, o.sizeHint_);
  return *this;
}
OfflineCacheImpl::~OfflineCacheImpl() { dropRef(handle_, false); }

void wire::decode(Reader& r, PalvoBridgeImpl& v) {
  quint64 id = r.get<quint64>();
  qint32 hint = r.get<qint32>();
  v = PalvoBridgeImpl(id, hint);
}
void wire::decode(Reader& r, OfflineCacheImpl& v) {
  quint64 id = r.get<quint64>();
  qint32 hint = r.get<qint32>();
  v = OfflineCacheImpl(id, hint);
}

void encodeBorrowed(wire::Writer& w, const PalvoBridgeImpl& h) {
  if (h.isNull()) throw BridgeStateError(QStringLiteral("the bridge object handle is empty"));
  const auto& x = DashboardBridge::instance().exports();
  x.bridgeIncrement(reinterpret_cast<const void*>(static_cast<uintptr_t>(h.handle())));
  w.holdReference(x.bridgeDecrement, h.handle());
  w.write(h.handle());
}
void encodeBorrowed(wire::Writer& w, const OfflineCacheImpl& h) {
  if (h.isNull()) throw BridgeStateError(QStringLiteral("the offline cache handle is empty"));
  const auto& x = DashboardBridge::instance().exports();
  x.cacheIncrement(reinterpret_cast<const void*>(static_cast<uintptr_t>(h.handle())));
  w.holdReference(x.cacheDecrement, h.handle());
  w.write(h.handle());
}

// ------------------------------------------------------------------ start

QFuture<PalvoCore> PalvoCore::start(const PalvoConfig& config) {
  if (!DashboardBridge::isInitialized()) {
    try {
      DashboardBridge::init();
    } catch (...) {
      QPromise<PalvoCore> failed;
      failed.start();
      failed.setException(std::current_exception());
      failed.finish();
      return failed.future();
    }
  }
  return PalvoBridge::newInstance(config).then([](PalvoBridgeImpl bridge) { return PalvoCore{std::move(bridge)}; });
}

}  // namespace palvo::app
