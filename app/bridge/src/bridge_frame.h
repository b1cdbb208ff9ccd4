#pragma once
// The call implementation behind the generated methods: the resolved exports,
// the numbered mailboxes whose messages are delivered on the Qt main thread,
// and the synchronous / asynchronous / stream call paths.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/generated_codec.h"
#include "palvo/app/bridge/wire.h"
#include "palvo/bridge/exports.h"

namespace palvo::app {

enum class ErrorDecoder { None, Palvo, Api };

struct NativeExports {
  int32_t (*content_hash)() = nullptr;
  void (*store_post)(bool (*)(int64_t, uint8_t*, int32_t)) = nullptr;
  intptr_t (*init_api)(void*) = nullptr;
  void (*(*create_shutdown)())() = nullptr;
  uint8_t* (*vec_new)(int32_t) = nullptr;
  uint8_t* (*vec_resize)(uint8_t*, int32_t, int32_t) = nullptr;
  void (*vec_free)(uint8_t*, int32_t) = nullptr;
  // The exports' own C type: a function called through a pointer whose
  // return type is another struct, however alike, is called through the
  // wrong type.
  using SyncReturn = PalvoWireSyncReturn;
  SyncReturn (*dispatch_sync)(int32_t, uint8_t*, int32_t, int32_t) = nullptr;
  void (*dispatch_primary)(int32_t, int64_t, uint8_t*, int32_t, int32_t) = nullptr;
  void (*free_sync)(SyncReturn) = nullptr;
  void (*release_posted)(uint8_t*, int32_t) = nullptr;
  void (*bridge_increment)(const void*) = nullptr;
  void (*bridge_decrement)(const void*) = nullptr;
  void (*cache_increment)(const void*) = nullptr;
  void (*cache_decrement)(const void*) = nullptr;
};

// What a mailbox does with each message it gets, on the main thread. The
// bytes are only borrowed for the call.
class MailboxHandler {
 public:
  virtual ~MailboxHandler() = default;
  virtual void deliver(const uint8_t* data, int32_t length) = 0;
};

// A stream's mailbox and the events it feeds.
struct OpenStream {
  int64_t port = 0;
  Stream<port::ApiStreamItem> events;
};

class DashboardBridgeApiImpl {
 public:
  explicit DashboardBridgeApiImpl(NativeExports exports);
  const NativeExports& exports() const { return x_; }

  wire::Writer new_writer() const { return wire::Writer(allocator_); }

  // `decode(Reader&, T&)` reads the value of a successful result.
  template <typename T, typename F>
  T call_sync(int32_t id, wire::Writer& w, ErrorDecoder errors, F decode);
  template <typename T, typename F>
  Future<T> call_async(int32_t id, wire::Writer& w, ErrorDecoder errors, F decode);

  OpenStream open_stream();
  void dispatch_stream(int32_t id, wire::Writer& w, const OpenStream& stream);

  // Mailboxes (ports). The post function may be called from any thread.
  int64_t open_mailbox(bool once, std::unique_ptr<MailboxHandler> handler);
  void close_mailbox(int64_t port);
  size_t open_mailboxes() const;

 private:
  wire::Writer::Taken take(wire::Writer& w);
  NativeExports x_;
  wire::Allocator allocator_;
};

namespace detail {
DashboardBridgeApiImpl& bridge_impl();
// Reads a result message by its action byte: the value (0), the typed error
// (1, thrown), a panic (3, thrown); anything else is a decode error.
template <typename T, typename F>
T decode_message(const uint8_t* data, int32_t length, ErrorDecoder errors, F& decode);
[[noreturn]] void throw_non_success(wire::Reader& r, uint8_t action, const uint8_t* data, int32_t length,
                                    ErrorDecoder errors);
BridgePanic wrap_encoding_failure(const std::exception& e);
// The post function handed to corelink (exposed for tests of the mailboxes).
using PostFn = bool (*)(int64_t, uint8_t*, int32_t);
PostFn post_function();
}  // namespace detail

namespace wire {
// Owned handles in results; borrowed handles in arguments (one reference
// handed to corelink for the call).
void decode(Reader& r, PalvoBridgeImpl& v);
void decode(Reader& r, OfflineCacheImpl& v);
}  // namespace wire
void encode_borrowed(wire::Writer& w, const PalvoBridgeImpl& h);
void encode_borrowed(wire::Writer& w, const OfflineCacheImpl& h);

template <typename T, typename F>
T detail::decode_message(const uint8_t* data, int32_t length, ErrorDecoder errors, F& decode) {
  if (length < 1) throw BridgeDecodeError("empty result message");
  wire::Reader r(data + 1, static_cast<std::size_t>(length - 1));
  if (data[0] != 0) throw_non_success(r, data[0], data, length, errors);
  T value{};
  decode(r, value);
  r.end();
  return value;
}

template <typename T, typename F>
T DashboardBridgeApiImpl::call_sync(int32_t id, wire::Writer& w, ErrorDecoder errors, F decode) {
  wire::Writer::Taken buf = take(w);
  NativeExports::SyncReturn result = x_.dispatch_sync(id, buf.data, buf.allocated, buf.used);
  struct Release {
    const NativeExports& x;
    NativeExports::SyncReturn r;
    ~Release() { x.free_sync(r); }
  } release{x_, result};
  if (result.len < 0) throw BridgeArgumentError("negative result length");
  return detail::decode_message<T>(result.ptr, result.len, errors, decode);
}

template <typename T, typename F>
Future<T> DashboardBridgeApiImpl::call_async(int32_t id, wire::Writer& w, ErrorDecoder errors, F decode) {
  // One allocation holds the promise and the decoder: the mailbox owns it.
  class Reply final : public MailboxHandler {
   public:
    Reply(ErrorDecoder e, F d) : errors_(e), decode_(std::move(d)) {}
    void deliver(const uint8_t* data, int32_t length) override {
      try {
        promise.complete(detail::decode_message<T>(data, length, errors_, decode_));
      } catch (...) {
        promise.fail(std::current_exception());
      }
    }
    Promise<T> promise;

   private:
    ErrorDecoder errors_;
    F decode_;
  };
  auto reply = std::make_unique<Reply>(errors, std::move(decode));
  Future<T> future = reply->promise.future();
  wire::Writer::Taken buf = take(w);
  int64_t port = open_mailbox(true, std::move(reply));
  x_.dispatch_primary(id, port, buf.data, buf.allocated, buf.used);
  return future;
}

}  // namespace palvo::app
