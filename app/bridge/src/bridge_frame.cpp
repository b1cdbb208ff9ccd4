/*
 * Turns results that corelink posts from its own threads into handler calls on the Qt main thread,
 * and keeps native handle counts balanced. A call opens a numbered mailbox and dispatches with
 * that number. The post function queues the reply under one mutex and wakes a Hub, which later
 * drains the queue in posting order and runs the handlers with the mutex released. Streams use two
 * mailboxes, a lasting one for items and a one-shot one for the call's own reply.
 * DashboardBridge::init must succeed first, since it resolves the exports that the rest calls
 * through.
 */
#include "bridge_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace palvo::app {

namespace {

// Mailboxes live in one table shared with the post function, which corelink
// calls from its own threads; delivery happens on the Qt main thread.
struct Mailbox {
  // A one-shot box is erased when its message is delivered; others stay until close_mailbox.
  bool once = false;
  // Set when a message is accepted, not when it is delivered, so a second post to a one-shot box
  // is refused even while the first still waits in the queue.
  bool received = false;
  // Shared so that a delivery can hold its own copy while the box is erased or closed under it.
  std::shared_ptr<MailboxHandler> handler;
};

// Owns its bytes by convention only: there is no destructor, and deliver() must pass them to
// release_posted exactly once.
struct Posted {
  int64_t port;
  uint8_t* bytes;
  int32_t length;
};

// The main thread's end of the post function: it drains every message posted
// since it last ran, so a burst of results costs one wake of the event loop.
class Hub final : public QObject {
 public:
  // The static registers one event type per process; corelink's threads and the main thread must
  // agree on the same number.
  static QEvent::Type deliver_type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  bool event(QEvent* e) override;
};

struct BridgeState {
  std::mutex mutex;
  std::unordered_map<int64_t, Mailbox> boxes;  // guarded by mutex
  int64_t next_port = 1;                       // guarded by mutex
  std::vector<Posted> posted;                  // guarded by mutex: waiting for the main thread
  bool drain_scheduled = false;                // guarded by mutex
  QPointer<Hub> hub;                           // lives in the main thread; guarded by mutex
  std::unique_ptr<DashboardBridgeApiImpl> impl;
  void (*release_posted)(uint8_t*, int32_t) = nullptr;
};

BridgeState& state() {
  static BridgeState* s = new BridgeState();  // outlives every static handle
  return *s;
}

// Stored as init's last step, so a thread that reads true also finds impl and the exports in
// place.
std::atomic<bool> g_initialized{false};

// Runs the handler outside the lock because handlers may open or close mailboxes, which takes the
// same non-recursive mutex. If the box was closed between post and delivery, no handler runs but
// the bytes are still freed.
void deliver(const Posted& p) {
  auto& s = state();
  std::shared_ptr<MailboxHandler> handler;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.boxes.find(p.port);
    if (it != s.boxes.end()) {
      handler = it->second.handler;
      if (it->second.once) s.boxes.erase(it);
    }
  }
  if (handler) {
    try {
      handler->deliver(p.bytes, p.length);
    } catch (...) {
      // A handler never lets a decoding fault escape into the event loop.
    }
  }
  // The handler only borrows the bytes; whatever it wants to keep must be copied before it
  // returns.
  s.release_posted(p.bytes, p.length);
}

bool Hub::event(QEvent* e) {
  if (e->type() != deliver_type()) return QObject::event(e);
  auto& s = state();
  std::vector<Posted> batch;
  {
    std::lock_guard lock(s.mutex);
    // Taking the queue and clearing the flag under one lock leaves no gap. A post before this
    // point is in the batch, and one after it sees the flag down and schedules a new event. Were
    // the flag cleared after the deliveries, a message posted meanwhile could wait with no event
    // coming.
    batch.swap(s.posted);
    s.drain_scheduled = false;
  }
  for (const auto& p : batch) deliver(p);
  return true;
}

// The result tells who owns the bytes: false means refused and left untouched, true means this
// side frees them. Three posts before the loop runs queue three messages but send one event,
// because the second and third find drain_scheduled set.
bool post_to_mailbox(int64_t port, uint8_t* bytes, int32_t length) {
  auto& s = state();
  QPointer<Hub> hub;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.boxes.find(port);
    if (it == s.boxes.end()) return false;
    if (it->second.once) {
      if (it->second.received) return false;
      it->second.received = true;
    }
    // The QPointer turns null once the Hub is deleted along with the application object, so late
    // results end up in the branch that frees them.
    if (!s.hub) {
      hub = nullptr;
    } else {
      s.posted.push_back(Posted{port, bytes, length});
      if (s.drain_scheduled) return true;  // the drain already on its way takes this one too
      s.drain_scheduled = true;
      hub = s.hub;
    }
  }
  if (!hub) {
    // Accepted but undeliverable: ours to free.
    s.release_posted(bytes, length);
    return true;
  }
  // postEvent may be called from another thread and takes ownership of the event, which therefore
  // has to be on the heap.
  QCoreApplication::postEvent(hub.data(), new QEvent(Hub::deliver_type()));
  return true;
}

// dlsym sees only dynamic symbols, so a host that links corelink statically must keep its exports
// visible.
void* process_symbol(const char* name) { return dlsym(RTLD_DEFAULT, name); }

// Nothing checks that F matches the export's real signature; a wrong type compiles and fails only
// when called. from_process affects just the error text.
template <typename F>
F resolve(const SymbolSource& symbols, const char* name, bool from_process) {
  void* p = symbols(name);
  if (p == nullptr) {
    throw BridgeArgumentError(std::string("Failed to lookup symbol '") + name +
                              "'. The native library may not be loaded correctly; the symbols were taken from " +
                              (from_process ? "the running process (RTLD_DEFAULT)." : "the given symbol source."));
  }
  return reinterpret_cast<F>(p);
}

}  // namespace

// ------------------------------------------------------------------ init

void DashboardBridge::init(SymbolSource symbols) {
  auto& s = state();
  if (g_initialized.load()) throw BridgeStateError("the bridge is already initialised");
  // Must be read before the default is filled in, after which symbols is no longer empty.
  bool from_process = !symbols;
  if (!symbols) symbols = &process_symbol;

  NativeExports x;
  // The hash is compared before the other exports are looked up, so a mismatched corelink is
  // reported as out of sync rather than as a missing symbol.
  x.content_hash = resolve<int32_t (*)()>(symbols, "zunb_get_quorv_content_hash", from_process);
  int32_t native = x.content_hash();
  if (native != port::kBridgeContentHash) {
    throw BridgeStateError("Content hash on the application side (" + std::to_string(port::kBridgeContentHash) +
                           ") is different from the native side (" + std::to_string(native) +
                           "): the two sides' generated bridge code is out of sync; rebuild both from the same "
                           "surface description.");
  }
  x.store_post = resolve<decltype(x.store_post)>(symbols, "store_tarnu_post_cobject", from_process);
  x.init_api = resolve<decltype(x.init_api)>(symbols, "zunb_init_zunb_tarnu_api_dl", from_process);
  x.create_shutdown = resolve<decltype(x.create_shutdown)>(symbols, "zunb_create_shutdown_callback", from_process);
  x.vec_new = resolve<decltype(x.vec_new)>(symbols, "zunb_quorv_vec_u8_new", from_process);
  x.vec_resize = resolve<decltype(x.vec_resize)>(symbols, "zunb_quorv_vec_u8_resize", from_process);
  x.vec_free = resolve<decltype(x.vec_free)>(symbols, "zunb_quorv_vec_u8_free", from_process);
  x.dispatch_sync = resolve<decltype(x.dispatch_sync)>(symbols, "zunb_pde_ffi_dispatcher_sync", from_process);
  x.dispatch_primary =
      resolve<decltype(x.dispatch_primary)>(symbols, "zunb_pde_ffi_dispatcher_primary", from_process);
  x.free_sync = resolve<decltype(x.free_sync)>(symbols, "zunb_free_wire_sync_quorv2tarnu_sse", from_process);
  x.release_posted = resolve<decltype(x.release_posted)>(symbols, "zunb_tarnu_release_u8_array", from_process);
  x.bridge_increment = resolve<decltype(x.bridge_increment)>(
      symbols,
      "zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerPalvoBridge",
      from_process);
  x.bridge_decrement = resolve<decltype(x.bridge_decrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerPalvoBridge",
      from_process);
  x.cache_increment = resolve<decltype(x.cache_increment)>(
      symbols,
      "zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerOfflineCache",
      from_process);
  x.cache_decrement = resolve<decltype(x.cache_decrement)>(
      symbols,
      "zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_"
      "generatedQuorvAutoOpaqueInnerOfflineCache",
      from_process);

  // The last check that can refuse the start. Up to here the shared state is unchanged, so a
  // failed init can be tried again.
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) throw BridgeStateError("the bridge needs a running QCoreApplication");
  auto* hub = new Hub();
  // Qt delivers an object's events in the thread it lives in; the move keeps the drain on the main
  // thread even if init runs on another one.
  hub->moveToThread(app->thread());
  QObject::connect(app, &QObject::destroyed, hub, [hub] { delete hub; });

  {
    std::lock_guard lock(s.mutex);
    s.hub = hub;
    s.release_posted = x.release_posted;
  }
  s.impl = std::make_unique<DashboardBridgeApiImpl>(x);
  // From here on corelink can post, so the hub, release_posted and impl have to be set before this
  // call.
  x.store_post(&post_to_mailbox);
  x.init_api(nullptr);
  static std::once_flag watcher;
  std::call_once(watcher, [&] {
    // corelink learns that the UI runtime is going away when the application
    // object is destroyed: its shutdown callback then discards late results.
    qAddPostRoutine(x.create_shutdown());
  });
  g_initialized.store(true);
}

detail::PostFn detail::post_function() { return &post_to_mailbox; }

bool DashboardBridge::is_initialized() { return g_initialized.load(); }

// The reference stays valid for the rest of the process, as impl is not reset once it is built.
DashboardBridgeApiImpl& DashboardBridge::instance() {
  if (!g_initialized.load()) throw BridgeStateError("the bridge is not initialised");
  return *state().impl;
}

DashboardBridgeApiImpl& detail::bridge_impl() { return DashboardBridge::instance(); }

// ------------------------------------------------------------------ impl

namespace {
// The Allocator's plain function pointers carry no context, so the three wrappers below reach the
// exports through this pointer.
const NativeExports* g_exports = nullptr;
uint8_t* native_new(int32_t n) { return g_exports->vec_new(n); }
uint8_t* native_resize(uint8_t* p, int32_t a, int32_t b) { return g_exports->vec_resize(p, a, b); }
void native_free(uint8_t* p, int32_t n) { g_exports->vec_free(p, n); }
}  // namespace

DashboardBridgeApiImpl::DashboardBridgeApiImpl(NativeExports exports)
    : x_(exports), allocator_{&native_new, &native_resize, &native_free} {
  // Points at the member, not at the parameter, which is gone when the constructor returns. The
  // object must therefore stay at its address.
  g_exports = &x_;
}

// Encoding faults leave here as BridgeErrors. The first catch has to come first, because a
// BridgeError is also a std::exception and would otherwise be wrapped a second time.
wire::Writer::Taken DashboardBridgeApiImpl::take(wire::Writer& w) {
  try {
    return w.take();
  } catch (const BridgeError&) {
    throw;
  } catch (const std::exception& e) {
    throw detail::wrap_encoding_failure(e);
  }
}

int64_t DashboardBridgeApiImpl::open_mailbox(bool once, std::unique_ptr<MailboxHandler> handler) {
  std::shared_ptr<MailboxHandler> shared(std::move(handler));
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Port numbers start at 1 and are not reused, so a late post to closed port 5 is refused rather
  // than landing in a newer box.
  int64_t port = s.next_port++;
  s.boxes.emplace(port, Mailbox{once, false, std::move(shared)});
  return port;
}

void DashboardBridgeApiImpl::close_mailbox(int64_t port) {
  // Declared before the lock and so destroyed after it is released: a handler's destructor may run
  // code that needs the mutex. Closing an unknown port does nothing, which lets a stream's end and
  // its listener's cancel both close it.
  std::shared_ptr<MailboxHandler> dropped;  // released after the lock
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.boxes.find(port);
  if (it != s.boxes.end()) {
    dropped = std::move(it->second.handler);
    s.boxes.erase(it);
  }
}

size_t DashboardBridgeApiImpl::open_mailboxes() const {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.boxes.size();
}

namespace {

// Feeds a stream's events from its mailbox: items, then the end (close
// message) or one error (a fault text) after which the mailbox closes.
class StreamFeed final : public MailboxHandler {
 public:
  explicit StreamFeed(StreamController<port::ApiStreamItem> out) : out_(std::move(out)) {}
  int64_t port = 0;
  // Byte 0 is the action and the rest is the payload, so a 9-byte message leaves 8 bytes for the
  // reader. An item that fails to decode, or leaves bytes over, ends the stream with an error
  // instead of being skipped.
  void deliver(const uint8_t* data, int32_t length) override {
    if (ended_ || length < 1) return;
    wire::Reader r(data + 1, static_cast<std::size_t>(length - 1));
    try {
      switch (data[0]) {
        case 0: {
          port::ApiStreamItem item;
          wire::decode(r, item);
          r.end();
          out_.add(std::move(item));
          return;
        }
        case 2:
          end();
          out_.close();
          return;
        // Both kinds of failure are read as plain text here; the typed error decoders are not used
        // for streams.
        case 1:
        case 3: {
          std::string text = r.get_text();
          end();
          out_.add_error(std::make_exception_ptr(std::runtime_error(text)));
          return;
        }
        default:
          end();
          out_.add_error(std::make_exception_ptr(
              std::runtime_error("Unsupported message (action=" + std::to_string(data[0]) + ")")));
          return;
      }
    } catch (const std::exception& e) {
      end();
      out_.add_error(std::make_exception_ptr(std::runtime_error(e.what())));
    }
  }

 private:
  // close_mailbox drops the table's reference to this very object. The shared_ptr copy held by
  // whoever called deliver() keeps it alive until that call returns.
  void end() {
    ended_ = true;
    if (DashboardBridge::is_initialized()) DashboardBridge::instance().close_mailbox(port);
  }
  StreamController<port::ApiStreamItem> out_;
  bool ended_ = false;
};

// A stream call's own reply: unit, or a panic that ends the stream with its text.
class StreamCallReply final : public MailboxHandler {
 public:
  explicit StreamCallReply(int64_t stream_port) : stream_port_(stream_port) {}
  void deliver(const uint8_t* data, int32_t length) override {
    // Other replies are ignored, since the stream's normal end arrives through its own mailbox.
    // Items queued before a panic have already gone out, because the drain keeps posting order.
    if (length < 1 || data[0] != 3) return;
    // Handed to the stream's own mailbox as if it came there.
    std::shared_ptr<MailboxHandler> feed;
    auto& s = state();
    {
      std::lock_guard lock(s.mutex);
      auto it = s.boxes.find(stream_port_);
      if (it != s.boxes.end()) feed = it->second.handler;
    }
    // Called with the lock released, as the feed's ending takes it again in close_mailbox. If the
    // listener has already cancelled, there is no feed and the panic is dropped.
    if (feed) feed->deliver(data, length);
  }

 private:
  int64_t stream_port_;
};

}  // namespace

OpenStream DashboardBridgeApiImpl::open_stream() {
  StreamController<port::ApiStreamItem> out;
  auto feed = std::make_unique<StreamFeed>(out);
  StreamFeed* raw = feed.get();
  int64_t port = open_mailbox(false, std::move(feed));
  // The number is known only once the box exists. The raw pointer is still good, since the box now
  // owns the feed, and the port has not yet left this function, so nothing can arrive before it is
  // set.
  raw->port = port;
  // The listener's cancel closes the mailbox: corelink's next post is refused.
  out.set_on_cancel([port] {
    if (DashboardBridge::is_initialized()) DashboardBridge::instance().close_mailbox(port);
  });
  return OpenStream{port, out.stream()};
}

void DashboardBridgeApiImpl::dispatch_stream(int32_t id, wire::Writer& w, const OpenStream& stream) {
  wire::Writer::Taken buf{};
  try {
    // Taken before the reply mailbox is opened, so an encoding failure leaves only the stream's
    // mailbox to close.
    buf = take(w);
  } catch (...) {
    close_mailbox(stream.port);
    throw;
  }
  int64_t port = open_mailbox(true, std::make_unique<StreamCallReply>(stream.port));
  // The dispatcher wants the allocated size before the used size, the reverse of their order in
  // Taken. Both are int32, so a swap would compile.
  x_.dispatch_primary(id, port, buf.data, buf.allocated, buf.used);
}

// ------------------------------------------------------------------ messages

[[noreturn]] void detail::throw_non_success(wire::Reader& r, uint8_t action, const uint8_t* data, int32_t length,
                                            ErrorDecoder errors) {
  // Success has to be handled by the caller, since action 0 falls into the default branch and is
  // reported as unsupported.
  switch (action) {
    case 1: {
      if (errors == ErrorDecoder::Palvo) {
        port::PalvoError e = wire::decode_palvo_error(r);
        // Checked before the throw, so an error record with bytes left over surfaces as a decode
        // fault rather than as a typed error.
        r.end();
        throw e;
      }
      if (errors == ErrorDecoder::Api) {
        port::ApiFailure f;
        wire::decode(r, f);
        r.end();
        throw f;
      }
      static const char* digits = "0123456789abcdef";
      std::string hex;
      for (int32_t i = 0; i < length; ++i) {
        if (i > 0) hex += ' ';
        // The high half of the byte comes first: 0x2a gives digits[2] and digits[10], written
        // "2a".
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
      }
      throw BridgeDecodeError("an error message came for a call without an error decoder: " + hex);
    }
    case 3:
      throw BridgePanic(r.get_text());
    default:
      throw BridgeDecodeError("Unsupported message (action=" + std::to_string(action) + ")");
  }
}

BridgePanic detail::wrap_encoding_failure(const std::exception& e) {
  return BridgePanic(std::string("PanicException(encoding a bridge call failed): ") + e.what());
}

// ------------------------------------------------------------------ handles

namespace {
void add_ref(uint64_t h, void (*inc)(const void*)) {
  if (h != 0) inc(reinterpret_cast<const void*>(static_cast<uintptr_t>(h)));
}
// Called from destructors, so it tests the flag instead of using instance(), which would throw.
// The bool must match the handle's type, as it alone selects which decrement export runs.
void drop_ref(uint64_t h, bool bridge) {
  if (h == 0 || !g_initialized.load()) return;
  const auto& x = state().impl->exports();
  (bridge ? x.bridge_decrement : x.cache_decrement)(reinterpret_cast<const void*>(static_cast<uintptr_t>(h)));
}
}  // namespace

// Adds no reference: the caller passes on one it already holds, as decode() does with the handle
// it reads from a message.
PalvoBridgeImpl::PalvoBridgeImpl(uint64_t handle, int32_t size_hint) : handle_(handle), size_hint_(size_hint) {}
PalvoBridgeImpl::PalvoBridgeImpl(const PalvoBridgeImpl& o)
    : port::CoreApi(), port::CoreSession(), handle_(o.handle_), size_hint_(o.size_hint_) {
  // Copying an empty handle skips instance() and so works before the bridge is initialised.
  if (handle_ != 0) add_ref(handle_, DashboardBridge::instance().exports().bridge_increment);
}
PalvoBridgeImpl::PalvoBridgeImpl(PalvoBridgeImpl&& o) noexcept : handle_(o.handle_), size_hint_(o.size_hint_) {
  // The reference moves with the handle; zeroing the source stops its destructor from giving it
  // back too.
  o.handle_ = 0;
}
// The parameter is already a copy or a moved value, so swapping is enough: the old handle leaves
// with it and is released at the end of the call. Self-assignment raises the count by one and
// drops it again.
PalvoBridgeImpl& PalvoBridgeImpl::operator=(PalvoBridgeImpl o) noexcept {
  std::swap(handle_, o.handle_);
  std::swap(size_hint_, o.size_hint_);
  return *this;
}
PalvoBridgeImpl::~PalvoBridgeImpl() { drop_ref(handle_, true); }

// Follows the same ownership rules as PalvoBridgeImpl, but through the cache's own pair of count
// exports.
OfflineCacheImpl::OfflineCacheImpl(uint64_t handle, int32_t size_hint) : handle_(handle), size_hint_(size_hint) {}
OfflineCacheImpl::OfflineCacheImpl(const OfflineCacheImpl& o)
    : port::OfflineCache(), handle_(o.handle_), size_hint_(o.size_hint_) {
  if (handle_ != 0) add_ref(handle_, DashboardBridge::instance().exports().cache_increment);
}
OfflineCacheImpl::OfflineCacheImpl(OfflineCacheImpl&& o) noexcept : handle_(o.handle_), size_hint_(o.size_hint_) {
  o.handle_ = 0;
}
OfflineCacheImpl& OfflineCacheImpl::operator=(OfflineCacheImpl o) noexcept {
  std::swap(handle_, o.handle_);
  std::swap(size_hint_, o.size_hint_);
  return *this;
}
OfflineCacheImpl::~OfflineCacheImpl() { drop_ref(handle_, false); }

void wire::decode(Reader& r, PalvoBridgeImpl& v) {
  // Twelve bytes, the handle and then the hint. They are read in separate statements because C++
  // does not fix the order in which constructor arguments are evaluated.
  const auto id = r.get<uint64_t>();
  const auto hint = r.get<int32_t>();
  v = PalvoBridgeImpl(id, hint);
}
void wire::decode(Reader& r, OfflineCacheImpl& v) {
  const auto id = r.get<uint64_t>();
  const auto hint = r.get<int32_t>();
  v = OfflineCacheImpl(id, hint);
}

// Lends the handle to one call by adding a reference for the message, so a count of 1 becomes 2
// and the caller's handle stays valid. If the buffer is never handed over, the writer gives the
// extra reference back.
void encode_borrowed(wire::Writer& w, const PalvoBridgeImpl& h) {
  if (h.is_null()) throw BridgeStateError("the bridge object handle is empty");
  const auto& x = DashboardBridge::instance().exports();
  x.bridge_increment(reinterpret_cast<const void*>(static_cast<uintptr_t>(h.handle())));
  w.hold_reference(x.bridge_decrement, h.handle());
  w.write(h.handle());
}
void encode_borrowed(wire::Writer& w, const OfflineCacheImpl& h) {
  if (h.is_null()) throw BridgeStateError("the offline cache handle is empty");
  const auto& x = DashboardBridge::instance().exports();
  x.cache_increment(reinterpret_cast<const void*>(static_cast<uintptr_t>(h.handle())));
  w.hold_reference(x.cache_decrement, h.handle());
  w.write(h.handle());
}

// ------------------------------------------------------------------ start

Future<PalvoBridgeImpl> start_core(const port::PalvoConfig& config) {
  // A failed init comes back as a failed future rather than a throw, and leaves the bridge
  // uninitialised, so the next call tries again. After a success init is skipped, since a second
  // run would throw.
  if (!DashboardBridge::is_initialized()) {
    try {
      DashboardBridge::init();
    } catch (...) {
      return Future<PalvoBridgeImpl>::failed(std::current_exception());
    }
  }
  return palvo_bridge_new_instance(config);
}

}  // namespace palvo::app
