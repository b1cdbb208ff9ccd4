// The bridge runtime: exports, the two dispatchers, the post function, the
// task pool and the worker pool.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/exports.h"
#include "palvo/bridge/palvo_bridge.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/http/obs.h"
#include "palvo/json.h"

namespace palvo::bridge {

uint64_t next_lock_order_key() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

// ------------------------------------------------------------------ messages

Message finish(BridgeWriter& w) {
  Message m;
  m.data = w.release(m.length);
  return m;
}

Message reply_unit() {
  BridgeWriter w;
  w.put_byte(static_cast<uint8_t>(Action::Success));
  return finish(w);
}

Message stream_closed_message() {
  BridgeWriter w;
  w.put_byte(static_cast<uint8_t>(Action::StreamClosed));
  return finish(w);
}

Message panic_message(const char* text) noexcept {
  if (text == nullptr || *text == '\0') text = "a native operation failed without a message";
  size_t n = std::strlen(text);
  if (n > (1u << 20)) n = 1u << 20;
  // Keep the text valid UTF-8 even if a message carried stray bytes.
  std::string_view view(text, n);
  const char* fallback = "a native operation failed (its message was not valid UTF-8)";
  if (!palvo::json::is_valid_utf8(view)) {
    text = fallback;
    n = std::strlen(fallback);
  }
  auto* p = static_cast<uint8_t*>(std::malloc(5 + n));
  if (p == nullptr) return Message{};
  p[0] = static_cast<uint8_t>(Action::Panic);
  int32_t len = static_cast<int32_t>(n);
  std::memcpy(p + 1, &len, 4);
  std::memcpy(p + 5, text, n);
  return Message{p, static_cast<int32_t>(5 + n)};
}

namespace {

// A fault the dispatchers catch is answered with a panic, and reported as the
// fatal event it would have raised had nothing caught it.
Message caught_panic(const char* text) noexcept {
  palvo::http::obs::capture_panic(text == nullptr ? std::string_view() : std::string_view(text));
  return panic_message(text);
}

}  // namespace

void encode(BridgeWriter& w, const palvo::CoreError& e) {
  w.write(static_cast<int32_t>(e.kind()));
  switch (e.kind()) {
    case palvo::CoreError::Kind::Forbidden:
      w.write(e.resource());
      w.write(e.action());
      break;
    case palvo::CoreError::Kind::Validation:
      w.write(e.field());
      w.write(e.detail());
      break;
    case palvo::CoreError::Kind::Server:
      w.write(e.status());
      w.write(e.code());
      w.write(e.detail());
      break;
    default:
      w.write(e.detail());
      break;
  }
}

// ------------------------------------------------------------------ posting

namespace {

bool discard_post(int64_t, uint8_t* bytes, int32_t) {
  std::free(bytes);
  return true;
}

std::atomic<PalvoPostFn> g_post{nullptr};
std::atomic<int> g_live_ui{0};

void on_ui_shutdown() {
  if (g_live_ui.fetch_sub(1) == 1) g_post.store(&discard_post);
}

}  // namespace

bool post_message(int64_t port, Message m, bool warn_on_failure) {
  if (m.data == nullptr) return false;
  PalvoPostFn post = g_post.load();
  bool ok = post != nullptr && post(port, m.data, m.length);
  if (!ok) {
    std::free(m.data);
    if (warn_on_failure) {
      std::fprintf(stderr, "corelink: the result for reply port %lld was not delivered\n",
                   static_cast<long long>(port));
    }
  }
  return ok;
}

StreamSink::~StreamSink() { post_message(port_, stream_closed_message(), false); }

bool StreamSink::add(const ApiStreamItem& item) {
  Message m;
  try {
    m = reply_value(item);
  } catch (...) {
    return false;
  }
  return post_message(port_, m, false);
}

std::shared_ptr<StreamSink> sink_from_text(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) throw CodecError("stream sink is not a port number: \"" + text + "\"");
  // Accumulate as a negative number so that INT64_MIN parses too.
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') throw CodecError("stream sink is not a port number: \"" + text + "\"");
    int digit = c - '0';
    if (value < (INT64_MIN + digit) / 10) throw CodecError("stream sink port out of range");
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == INT64_MIN) throw CodecError("stream sink port out of range");
    value = -value;
  }
  return std::make_shared<StreamSink>(value);
}

// ------------------------------------------------------------------ pools

namespace {

// A queue of jobs served by a set of threads. The task pool grows when every
// thread is busy (a running stream keeps its thread for its whole life, so a
// fixed pool could be starved by long streams); the worker pool is fixed at
// one thread per logical processor.
//
// Handing a job over is what a bridged call pays on top of the work itself,
// so the pool keeps it cheap: a thread that has just finished a job watches
// the queue for a short while before it sleeps (a caller that sends its next
// call as soon as the last answer arrives finds it awake), and a sleeping
// thread is woken by its own condition variable, the one that went to sleep
// last first (its caches are still warm), instead of whichever waiter the
// kernel picks.
class ThreadPool {
 public:
  ThreadPool(unsigned initial, unsigned max_threads) : max_(max_threads) {
    std::lock_guard lock(mutex_);
    for (unsigned i = 0; i < initial; ++i) {
      try {
        spawn_locked();
      } catch (...) {
        break;  // fewer threads; enqueue starts more when it can
      }
    }
  }
  // Threads live for the process; they are detached so that process exit
  // does not wait for a stream that is still reading.
  ~ThreadPool() = default;

  // Throws (leaving the queue unchanged) only when the job can never run:
  // no thread exists and none can be started.
  void enqueue(int64_t port, CallJob job) {
    Sleeper* wake = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Threads that are watching the queue take one job each; beyond them a
      // sleeping thread is woken, or a new one started.
      const bool covered = queue_.size() < spinning_;
      if (!covered && sleeping_.empty() && threads_ < max_) {
        try {
          spawn_locked();
        } catch (...) {
          if (threads_ == 0) throw;  // a busy thread will serve the job later
        }
      }
      queue_.push_back(Item{port, std::move(job)});
      queued_.store(queue_.size(), std::memory_order_release);
      if (!covered && !sleeping_.empty()) {
        wake = sleeping_.back();
        sleeping_.pop_back();
        wake->woken = true;
      }
    }
    if (wake != nullptr) wake->cv.notify_one();
  }

 private:
  struct Item {
    int64_t port;
    CallJob job;
  };
  struct Sleeper {
    std::condition_variable cv;
    bool woken = false;  // guarded by the pool's mutex
  };

  // How long a thread that ran out of work watches the queue before sleeping.
  static constexpr auto kWatch = std::chrono::microseconds(60);

  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  void spawn_locked() {
    std::thread([this] { run(); }).detach();
    ++threads_;
  }

  void run() {
    Sleeper self;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        ++spinning_;
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) relax();
        lock.lock();
        --spinning_;
        while (queue_.empty()) {
          self.woken = false;
          sleeping_.push_back(&self);
          self.cv.wait(lock, [&self] { return self.woken; });
        }
      }
      std::optional<Item> item;
      item.emplace(std::move(queue_.front()));
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_release);
      lock.unlock();
      int64_t port = item->port;
      Message m;
      try {
        m = item->job();
      } catch (const std::exception& e) {
        m = caught_panic(e.what());
      } catch (...) {
        m = caught_panic(nullptr);
      }
      // The job's captures (handles, sinks) go before the result is posted.
      item.reset();
      post_message(port, m, true);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::deque<Item> queue_;             // guarded by mutex_
  std::atomic<size_t> queued_{0};      // queue_.size(), for watching threads
  std::vector<Sleeper*> sleeping_;     // guarded by mutex_; the last to sleep at the back
  size_t spinning_ = 0;                // guarded by mutex_
  unsigned threads_ = 0;               // guarded by mutex_
  unsigned max_;
};

struct CallHandler {
  CallHandler()
      : workers(processors(), processors()),
        tasks(processors() < 4 ? 4 : processors(), 256) {}
  static unsigned processors() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
  }
  ThreadPool workers;
  ThreadPool tasks;
};

CallHandler& handler() {
  // Created on the first dispatch, lives for the process (never destroyed, so
  // detached pool threads never see it go).
  static CallHandler* h = new CallHandler();
  return *h;
}

}  // namespace

void submit_task(int64_t port, CallJob job) { handler().tasks.enqueue(port, std::move(job)); }
void submit_job(int64_t port, CallJob job) { handler().workers.enqueue(port, std::move(job)); }

}  // namespace palvo::bridge

// ------------------------------------------------------------------ exports

using namespace palvo::bridge;

extern "C" {

PALVO_BRIDGE_EXPORT PalvoWireSyncReturn zunb_pde_ffi_dispatcher_sync(int32_t func_id, uint8_t* ptr,
                                                                     int32_t rust_vec_len, int32_t data_len) {
  Message m;
  try {
    handler();
    BridgeReader r(ptr, rust_vec_len, data_len);
    if (func_id < 0 || func_id >= 80 || generated::kModes[func_id] != Mode::Sync) {
      throw BridgePanic("function id " + std::to_string(func_id) + " is not a synchronous id");
    }
    m = generated::dispatch_sync(func_id, r);
  } catch (const std::exception& e) {
    m = caught_panic(e.what());
  } catch (...) {
    m = caught_panic(nullptr);
  }
  return PalvoWireSyncReturn{m.data, m.length};
}

PALVO_BRIDGE_EXPORT void zunb_pde_ffi_dispatcher_primary(int32_t func_id, int64_t port, uint8_t* ptr,
                                                         int32_t rust_vec_len, int32_t data_len) {
  try {
    handler();
    BridgeReader r(ptr, rust_vec_len, data_len);
    if (func_id < 0 || func_id >= 80 || generated::kModes[func_id] == Mode::Sync ||
        generated::kModes[func_id] == Mode::None) {
      throw BridgePanic("function id " + std::to_string(func_id) + " is not an asynchronous id");
    }
    generated::dispatch_async(func_id, port, r);
  } catch (const std::exception& e) {
    post_message(port, caught_panic(e.what()), true);
  } catch (...) {
    post_message(port, caught_panic(nullptr), true);
  }
}

PALVO_BRIDGE_EXPORT int32_t zunb_get_quorv_content_hash(void) { return kContentHash; }

PALVO_BRIDGE_EXPORT uint8_t* zunb_quorv_vec_u8_new(int32_t len) {
  if (len < 0) return nullptr;
  return static_cast<uint8_t*>(std::calloc(len == 0 ? 1 : static_cast<size_t>(len), 1));
}

PALVO_BRIDGE_EXPORT uint8_t* zunb_quorv_vec_u8_resize(uint8_t* ptr, int32_t old_len, int32_t new_len) {
  if (new_len < 0 || old_len < 0) return nullptr;
  auto* p = static_cast<uint8_t*>(std::realloc(ptr, new_len == 0 ? 1 : static_cast<size_t>(new_len)));
  if (p != nullptr && new_len > old_len) std::memset(p + old_len, 0, static_cast<size_t>(new_len - old_len));
  return p;
}

PALVO_BRIDGE_EXPORT void zunb_quorv_vec_u8_free(uint8_t* ptr, int32_t) { std::free(ptr); }

PALVO_BRIDGE_EXPORT void zunb_free_wire_sync_quorv2tarnu_sse(PalvoWireSyncReturn result) { std::free(result.ptr); }

PALVO_BRIDGE_EXPORT void zunb_tarnu_release_u8_array(uint8_t* ptr, int32_t) { std::free(ptr); }

PALVO_BRIDGE_EXPORT void store_tarnu_post_cobject(PalvoPostFn post) { g_post.store(post); }

PALVO_BRIDGE_EXPORT intptr_t zunb_init_zunb_tarnu_api_dl(void*) {
  // Our UI runtime needs no embedding table: the post function is all.
  return 0;
}

PALVO_BRIDGE_EXPORT void (*zunb_create_shutdown_callback(void))(void) {
  g_live_ui.fetch_add(1);
  return &on_ui_shutdown;
}

PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerPalvoBridge(
    const void* ptr) {
  HandlePool<PalvoBridge>::instance().increment(reinterpret_cast<uintptr_t>(ptr));
}

PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerPalvoBridge(
    const void* ptr) {
  HandlePool<PalvoBridge>::instance().decrement(reinterpret_cast<uintptr_t>(ptr));
}

PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
    const void* ptr) {
  HandlePool<OfflineCache>::instance().increment(reinterpret_cast<uintptr_t>(ptr));
}

PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
    const void* ptr) {
  HandlePool<OfflineCache>::instance().decrement(reinterpret_cast<uintptr_t>(ptr));
}

}  // extern "C"
