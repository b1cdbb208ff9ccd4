#pragma once
// The call implementation behind the generated methods: the resolved exports,
// the numbered mailboxes whose messages are delivered on the Qt main thread,
// and the synchronous / asynchronous / stream call paths.

#include <QFuture>
#include <QPromise>

#include <memory>

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/generated_codec.h"
#include "palvo/app/bridge/wire.h"

namespace palvo::app {

enum class ErrorDecoder { None, Palvo, Api };

struct NativeExports {
  int32_t (*contentHash)() = nullptr;
  void (*storePost)(bool (*)(int64_t, uint8_t*, int32_t)) = nullptr;
  intptr_t (*initApi)(void*) = nullptr;
  void (*(*createShutdown)())() = nullptr;
  uint8_t* (*vecNew)(int32_t) = nullptr;
  uint8_t* (*vecResize)(uint8_t*, int32_t, int32_t) = nullptr;
  void (*vecFree)(uint8_t*, int32_t) = nullptr;
  struct SyncReturn {
    uint8_t* ptr;
    int32_t len;
  };
  SyncReturn (*dispatchSync)(int32_t, uint8_t*, int32_t, int32_t) = nullptr;
  void (*dispatchPrimary)(int32_t, int64_t, uint8_t*, int32_t, int32_t) = nullptr;
  void (*freeSync)(SyncReturn) = nullptr;
  void (*releasePosted)(uint8_t*, int32_t) = nullptr;
  void (*bridgeIncrement)(const void*) = nullptr;
  void (*bridgeDecrement)(const void*) = nullptr;
  void (*cacheIncrement)(const void*) = nullptr;
  void (*cacheDecrement)(const void*) = nullptr;
};

class DashboardBridgeApiImpl {
 public:
  explicit DashboardBridgeApiImpl(NativeExports exports);
  const NativeExports& exports() const { return x_; }

  wire::Writer newWriter() const { return wire::Writer(allocator_); }

  template <typename T>
  T callSync(int32_t id, wire::Writer& w, ErrorDecoder errors);
  template <typename T>
  QFuture<T> callAsync(int32_t id, wire::Writer& w, ErrorDecoder errors);

  std::shared_ptr<ApiEventStream> openStream();
  void dispatchStream(int32_t id, wire::Writer& w, const std::shared_ptr<ApiEventStream>& stream);

  // Mailboxes (ports). The post function may be called from any thread.
  using Handler = std::function<void(const uint8_t*, int32_t)>;
  qint64 openMailbox(bool once, Handler handler);
  void closeMailbox(qint64 port);
  size_t openMailboxes() const;

 private:
  NativeExports x_;
  wire::Allocator allocator_;
};

namespace detail {
DashboardBridgeApiImpl& bridgeImpl();
// Reads a result message by its action byte: the value (0), the typed error
// (1, thrown), a panic (3, thrown); anything else is a decode error.
template <typename T>
T decodeMessage(const uint8_t* data, int32_t length, ErrorDecoder errors);
[[noreturn]] void throwNonSuccess(wire::Reader& r, uint8_t action, const uint8_t* data, int32_t length,
                                  ErrorDecoder errors);
BridgePanic wrapEncodingFailure(const std::exception& e);
// The post function handed to corelink (exposed for tests of the mailboxes).
using PostFn = bool (*)(int64_t, uint8_t*, int32_t);
PostFn postFunction();
}  // namespace detail

namespace wire {
// Owned handles in results; borrowed handles in arguments (one reference
// handed to corelink for the call).
void decode(Reader& r, PalvoBridgeImpl& v);
void decode(Reader& r, OfflineCacheImpl& v);
}  // namespace wire
void encodeBorrowed(wire::Writer& w, const PalvoBridgeImpl& h);
void encodeBorrowed(wire::Writer& w, const OfflineCacheImpl& h);

template <typename T>
T detail::decodeMessage(const uint8_t* data, int32_t length, ErrorDecoder errors) {
  if (length < 1) throw BridgeDecodeError(QStringLiteral("empty result message"));
  wire::Reader r(data + 1, length - 1);
  if (data[0] != 0) throwNonSuccess(r, data[0], data, length, errors);
  if constexpr (std::is_void_v<T>) {
    r.end();
  } else {
    T value = r.get<T>();
    r.end();
    return value;
  }
}

template <typename T>
T DashboardBridgeApiImpl::callSync(int32_t id, wire::Writer& w, ErrorDecoder errors) {
  wire::Writer::Taken buf{};
  try {
    buf = w.take();
  } catch (const BridgeError&) {
    throw;
  } catch (const std::exception& e) {
    throw detail::wrapEncodingFailure(e);
  }
  NativeExports::SyncReturn result = x_.dispatchSync(id, buf.data, buf.allocated, buf.used);
  struct Release {
    const NativeExports& x;
    NativeExports::SyncReturn r;
    ~Release() { x.freeSync(r); }
  } release{x_, result};
  if (result.len < 0) throw BridgeArgumentError(QStringLiteral("negative result length"));
  return detail::decodeMessage<T>(result.ptr, result.len, errors);
}

template <typename T>
QFuture<T> DashboardBridgeApiImpl::callAsync(int32_t id, wire::Writer& w, ErrorDecoder errors) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  wire::Writer::Taken buf{};
  try {
    buf = w.take();
  } catch (const BridgeError&) {
    throw;
  } catch (const std::exception& e) {
    throw detail::wrapEncodingFailure(e);
  }
  qint64 port = openMailbox(true, [promise, errors](const uint8_t* data, int32_t length) {
    try {
      if constexpr (std::is_void_v<T>) {
        detail::decodeMessage<void>(data, length, errors);
      } else {
        promise->addResult(detail::decodeMessage<T>(data, length, errors));
      }
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  x_.dispatchPrimary(id, port, buf.data, buf.allocated, buf.used);
  return future;
}

}  // namespace palvo::app
