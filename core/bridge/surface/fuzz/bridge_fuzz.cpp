// Fuzz target for the bridge's argument decoding: arbitrary argument buffers
// for every function id, read as the dispatchers read them. The business
// rules (pure functions) go through the synchronous dispatcher to their
// operation; every other id's arguments are read and nothing runs, since
// what those operations cost per input (a core object made, a database
// opened or queried, a task on another thread, a network call) is what made
// fuzzing slow, and bridge_call sends them to their operations. Every buffer
// gives a reply or one refusal: no crash, no read past the buffer, no leak.
//
// Input as in bridge_seeds.h (byte 1 is bridge_call's, ignored here). Two
// live handles (a bridge object over an in-memory store and an in-memory
// answer cache, both id 1) let method ids read their handle.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bridge_seeds.h"
#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/exports.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace palvo::bridge::generated {
void decode_arguments(int32_t id, BridgeReader& r);
}

namespace {

using namespace palvo::bridge;

// A stream's sink posts its closing when the decoded arguments go.
bool post(int64_t, uint8_t* bytes, int32_t length) {
  zunb_tarnu_release_u8_array(bytes, length);
  return true;
}

uint64_t g_bridge = 0;
uint64_t g_cache = 0;

void setup() {
  store_tarnu_post_cobject(&post);
  palvo::PalvoConfig config{"http://127.0.0.1:9", "fuzz", "", "en", std::nullopt};
  auto core = palvo::PalvoCore::create(config);
  if (core) g_bridge = HandlePool<PalvoBridge>::instance().wrap(std::make_shared<PalvoBridge>(core.value()));
  auto cache = OfflineCache::in_memory(30000);
  if (cache) g_cache = HandlePool<OfflineCache>::instance().wrap(cache.value());
}

// The business rules: plain values in, plain values out.
constexpr int32_t kFirstRule = 33;
constexpr int32_t kLastRule = 77;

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
  const int32_t id = static_cast<int32_t>(data[0] % 82) - 1;  // -1 .. 80
  const uint8_t* args = data + 2;
  const auto len = static_cast<int32_t>(size - 2);

  // Keep the two live handles alive whatever the call consumes.
  if (g_bridge) HandlePool<PalvoBridge>::instance().increment(g_bridge);
  if (g_cache) HandlePool<OfflineCache>::instance().increment(g_cache);

  uint8_t* buf = zunb_quorv_vec_u8_new(len);
  if (len > 0) std::memcpy(buf, args, static_cast<size_t>(len));
  if (id >= kFirstRule && id <= kLastRule && generated::kModes[id] == Mode::Sync) {
    const PalvoWireSyncReturn r = zunb_pde_ffi_dispatcher_sync(id, buf, len, len);
    if (r.len < 1 || r.ptr == nullptr) __builtin_trap();
    zunb_free_wire_sync_quorv2tarnu_sse(r);
    return 0;
  }
  try {
    BridgeReader r(buf, len, len);
    generated::decode_arguments(id, r);
  } catch (const std::exception&) {
    // A buffer that does not read is refused, as the dispatcher refuses it.
  }
  return 0;
}
