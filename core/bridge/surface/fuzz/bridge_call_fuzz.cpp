// libFuzzer target: arbitrary argument buffers for every function id, through
// both dispatchers. Every call must answer (sync) or post exactly one reply
// (async) without crashing, leaking or hanging.
//
// Input as in bridge_seeds.h: byte 0 picks the id (0..79, beyond the table
// too), byte 1 picks the dispatcher when the id's own mode is not wanted, the
// rest is the buffer.
// Two live handles (a bridge object over an in-memory store and an in-memory
// answer cache, both id 1) are kept so that method ids reach their operations;
// the bridge's base URL is a closed loopback port, so network ids fail fast.
// A new bridge object (id 16) is made only over an in-memory store and a
// loopback address, so that the target writes no file and calls no other
// machine; the objects calls hand over are given back, so the handle pools do
// not grow with every input.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "bridge_seeds.h"
#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/exports.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace {

std::mutex g_mutex;
std::condition_variable g_cv;
std::set<int64_t> g_answered;

// The port of the call that makes a new bridge object, when one waits.
std::atomic<int64_t> g_new_bridge_port{0};

// The handle an answer hands over (action 0, then the 8-byte id), given back.
template <typename T>
void give_back(const uint8_t* bytes, int32_t length) {
  if (length < 9 || bytes[0] != 0) return;
  uint64_t handle = 0;
  std::memcpy(&handle, bytes + 1, sizeof handle);
  palvo::bridge::HandlePool<T>::instance().decrement(handle);
}

bool post(int64_t port, uint8_t* bytes, int32_t length) {
  if (port == g_new_bridge_port.load()) give_back<palvo::bridge::PalvoBridge>(bytes, length);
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

// A configuration that keeps a new bridge object on this machine and in memory.
bool local_config(const uint8_t* args, size_t size) {
  try {
    auto r = palvo::bridge::BridgeReader::borrowing(args, size);
    const auto config = r.get<palvo::PalvoConfig>();
    return config.db_path.empty() && config.base_url.rfind("http://127.0.0.1:", 0) == 0;
  } catch (const std::exception&) {
    return true;  // the dispatcher refuses it before anything is made
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (auto dir = palvo::fuzz::seed_folder()) {
    palvo::bridge::fuzz::write_seeds(*dir);
    std::exit(0);
  }
  setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    if (id == 17 || id == 27) give_back<OfflineCache>(r.ptr, r.len);
    zunb_free_wire_sync_quorv2tarnu_sse(r);
  } else {
    static int64_t next_port = 1;
    int64_t port = next_port++;
    if (id == 16) {
      if (!local_config(args, static_cast<size_t>(len))) {
        zunb_quorv_vec_u8_free(buf, len);
        return 0;
      }
      g_new_bridge_port.store(port);
    }
    zunb_pde_ffi_dispatcher_primary(id, port, buf, len, len);
    wait_for(port);
  }
  return 0;
}
