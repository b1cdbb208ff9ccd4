#pragma once
// The seeds both bridge fuzz targets start from: for every function id, its
// arguments as the application encodes them, where a call takes plain
// texts, numbers and the two live handles (the bridge object and the answer
// cache, each handle id 1); and a few well-formed calls of each kind.
//
// An input is: byte 0 the function id + 1, byte 1 the dispatcher choice (bit
// 7 flips the id's own mode), then the argument buffer.

#include <string>

#include "palvo/bridge/codec.h"
#include "palvo_fuzz/seeds.h"

namespace palvo::bridge::fuzz {

inline std::string call(int id, const BridgeWriter& args) {
  std::string out;
  out += static_cast<char>(id + 1);
  out += '\0';
  out.append(reinterpret_cast<const char*>(args.data()), args.size());
  return out;
}

inline void write_seeds(const std::filesystem::path& dir) {
  const uint64_t handle = 1;
  auto seed = [&](int id, auto fill) {
    BridgeWriter w;
    fill(w);
    palvo::fuzz::write_seed(dir, call(id, w));
  };
  // Every id with nothing, with a handle, and with a handle and a text.
  for (int id = 0; id < 80; ++id) {
    seed(id, [](BridgeWriter&) {});
    seed(id, [&](BridgeWriter& w) { w.write(handle); });
    seed(id, [&](BridgeWriter& w) {
      w.write(handle);
      w.write(std::string("en"));
    });
  }
  seed(24, [&](BridgeWriter& w) {  // tr
    w.write(handle);
    w.write(std::string("nav.home"));
  });
  seed(22, [&](BridgeWriter& w) {  // set_active_scope
    w.write(handle);
    w.write(std::optional<std::string>("o1"));
    w.write(std::optional<std::string>());
  });
  seed(10, [&](BridgeWriter& w) {  // has_permission
    w.write(handle);
    w.write(std::string("orders"));
    w.write(std::string("read"));
  });
  seed(59, [](BridgeWriter& w) { w.write(std::string("01001234567")); });  // phone_canonical
  seed(27, [](BridgeWriter& w) { w.write(int64_t{30000}); });              // OfflineCache::in_memory
  seed(25, [&](BridgeWriter& w) {                                          // claim
    w.write(handle);
    w.write(std::string("u1"));
  });
  seed(56, [](BridgeWriter& w) { w.write(1.25); });                                  // milli
  seed(78, [](BridgeWriter& w) { w.write(std::vector<uint8_t>{'P', 'K', 3, 4}); });  // xlsx_read
}

}  // namespace palvo::bridge::fuzz
