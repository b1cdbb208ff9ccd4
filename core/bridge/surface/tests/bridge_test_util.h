#pragma once
// Drives the exported dispatchers the way App does: arguments written into a
// buffer from the allocation export, results read back and released.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "palvo/bridge/codec.h"
#include "palvo/bridge/exports.h"

namespace palvo::bridge::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

inline Bytes call_sync(int32_t id, const Bytes& args) {
  uint8_t* buf = zunb_quorv_vec_u8_new(static_cast<int32_t>(args.size()));
  if (!args.empty()) std::memcpy(buf, args.data(), args.size());
  PalvoWireSyncReturn r =
      zunb_pde_ffi_dispatcher_sync(id, buf, static_cast<int32_t>(args.size()), static_cast<int32_t>(args.size()));
  Bytes out(r.ptr, r.ptr + r.len);
  zunb_free_wire_sync_quorv2tarnu_sse(r);
  return out;
}

inline Bytes encoded(const std::function<void(BridgeWriter&)>& f) {
  BridgeWriter w;
  f(w);
  return Bytes(w.data(), w.data() + w.size());
}

// Mailboxes: every posted message lands here, by port.
class PostBox {
 public:
  static PostBox& instance() {
    static PostBox box;
    return box;
  }
  static bool post(int64_t port, uint8_t* bytes, int32_t length) {
    auto& box = instance();
    std::lock_guard lock(box.mutex_);
    if (port == box.refused_port_) return false;
    box.messages_.push_back({port, Bytes(bytes, bytes + length)});
    zunb_tarnu_release_u8_array(bytes, length);
    box.cv_.notify_all();
    return true;
  }
  void install() { store_tarnu_post_cobject(&PostBox::post); }
  void refuse(int64_t port) {
    std::lock_guard lock(mutex_);
    refused_port_ = port;
  }
  // Waits (bounded) until `count` messages arrived on `port`; returns them.
  std::vector<Bytes> wait(int64_t port, size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [&] { return matching(port).size() >= count; });
    return matching(port);
  }
  std::vector<Bytes> taken(int64_t port) {
    std::lock_guard lock(mutex_);
    return matching(port);
  }

 private:
  std::vector<Bytes> matching(int64_t port) const {
    std::vector<Bytes> out;
    for (const auto& [p, m] : messages_) {
      if (p == port) out.push_back(m);
    }
    return out;
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<int64_t, Bytes>> messages_;
  int64_t refused_port_ = -1;
};

inline void call_async(int32_t id, int64_t port, const Bytes& args) {
  uint8_t* buf = zunb_quorv_vec_u8_new(static_cast<int32_t>(args.size()));
  if (!args.empty()) std::memcpy(buf, args.data(), args.size());
  zunb_pde_ffi_dispatcher_primary(id, port, buf, static_cast<int32_t>(args.size()),
                                  static_cast<int32_t>(args.size()));
}

inline std::string panic_text(const Bytes& reply) {
  if (reply.size() < 5 || reply[0] != 3) return "<not a panic>";
  int32_t n = 0;
  std::memcpy(&n, reply.data() + 1, 4);
  return std::string(reinterpret_cast<const char*>(reply.data() + 5), static_cast<size_t>(n));
}

}  // namespace palvo::bridge::testing
