// libFuzzer target: arbitrary argument buffers for every function id, through
// both dispatchers. Every call must answer (sync) or post exactly one reply
// (async) without crashing, leaking or hanging.
//
// Input: byte 0 picks the id (0..79, beyond the table too), byte 1 picks the
// dispatcher when the id's own mode is not wanted, the rest is the buffer.
// Two live handles (a bridge object over an in-memory store and an in-memory
// answer cache, both id 1) are kept so that method ids reach their operations;
// the bridge's base URL is a closed loopback port, so network ids fail fast.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/exports.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace {

std::mutex g_mutex;
std::condition_variable g_cv;
std::set<int64_t> g_answered;

bool post(int64_t port, uint8_t* bytes, int32_t length) {
  zunb_tarnu_release_u8_array(bytes, length);
  std::lock_guard lock(g_mutex);
  g_answered.insert(port);
  g_cv.notify_all();
  return true;
}

void wait_for(int64_t port) {
  std::unique_lock lock(g_mutex);
  if (!g_cv.wait_for(lock, std::chrono::seconds(30), [&] { return g_answered.count(port) != 0; })) {
    __builtin_trap();  // an asynchronous call that never answered
  }
  g_answered.erase(port);
}

uint64_t g_bridge = 0;
uint64_t g_cache = 0;

void setup() {
  store_tarnu_post_cobject(&post);
  using namespace palvo::bridge;
  palvo::PalvoConfig config{"http://127.0.0.1:9", "fuzz", "", "en", std::nullopt};
  auto core = palvo::PalvoCore::create(config);
  if (core) g_bridge = HandlePool<PalvoBridge>::instance().wrap(std::make_shared<PalvoBridge>(core.value()));
  auto cache = OfflineCache::in_memory(30000);
  if (cache) g_cache = HandlePool<OfflineCache>::instance().wrap(cache.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setup(), true);
  (void)ready;
  if (size < 2) return 0;
  int32_t id = static_cast<int32_t>(data[0] % 82) - 1;  // -1 .. 80
  bool flip = (data[1] & 0x80) != 0;
  const uint8_t* args = data + 2;
  auto len = static_cast<int32_t>(size - 2);

  // Keep the two live handles alive whatever the call consumes.
  using namespace palvo::bridge;
  if (g_bridge) HandlePool<PalvoBridge>::instance().increment(g_bridge);
  if (g_cache) HandlePool<OfflineCache>::instance().increment(g_cache);

  uint8_t* buf = zunb_quorv_vec_u8_new(len);
  if (len > 0) std::memcpy(buf, args, static_cast<size_t>(len));
  bool sync = id >= 0 && id < 80 && generated::kModes[id] == Mode::Sync;
  if (flip) sync = !sync;
  if (sync) {
    PalvoWireSyncReturn r = zunb_pde_ffi_dispatcher_sync(id, buf, len, len);
    if (r.len < 1 || r.ptr == nullptr) __builtin_trap();
    zunb_free_wire_sync_quorv2tarnu_sse(r);
  } else {
    static int64_t next_port = 1;
    int64_t port = next_port++;
    zunb_pde_ffi_dispatcher_primary(id, port, buf, len, len);
    wait_for(port);
  }
  return 0;
}
