#pragma once
// What the generated dispatch code builds on: reply messages, the execution
// modes, the stream sink, and the two pools that run asynchronous calls.
//
// Every asynchronous call posts exactly one message to its reply port: its
// result, its error, or a panic (any exception, std::bad_alloc included). A
// stream posts its items to the sink's mailbox and, when the last reference to
// the sink goes, exactly one stream-closed message.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "palvo/bridge/codec.h"
#include "palvo/bridge/generated_records.h"
#include "palvo/bridge/handles.h"
#include "palvo/core_error.h"

namespace palvo::bridge {

class PalvoBridge;
class OfflineCache;

// A finished result message: malloc'd bytes, first byte the action.
struct Message {
  uint8_t* data = nullptr;
  int32_t length = 0;
};

enum class Mode : uint8_t { None, Sync, Task, Job };

// Outcome of the API request: the value or the ApiFailure record.
template <typename T>
using ApiResult = std::variant<T, ApiFailure>;

// PalvoError on the wire: the CoreError kind's index is the tag.
void encode(BridgeWriter& w, const palvo::CoreError& e);

Message finish(BridgeWriter& w);
Message reply_unit();
// Never throws: falls back to a fixed text, and to an empty message when not
// even that can be allocated.
Message panic_message(const char* text) noexcept;
Message stream_closed_message();

template <typename T>
Message reply_value(const T& v) {
  BridgeWriter w;
  w.put_byte(static_cast<uint8_t>(Action::Success));
  w.write(v);
  return finish(w);
}

template <typename T>
Message reply_palvo(const palvo::Result<T>& r) {
  BridgeWriter w;
  if (r.ok()) {
    w.put_byte(static_cast<uint8_t>(Action::Success));
    if constexpr (!std::is_same_v<T, palvo::Unit>) w.write(r.value());
  } else {
    w.put_byte(static_cast<uint8_t>(Action::Error));
    encode(w, r.error());
  }
  return finish(w);
}

template <typename T>
Message reply_api(const ApiResult<T>& r) {
  BridgeWriter w;
  if (r.index() == 0) {
    w.put_byte(static_cast<uint8_t>(Action::Success));
    if constexpr (!std::is_same_v<T, palvo::Unit>) w.write(std::get<0>(r));
  } else {
    w.put_byte(static_cast<uint8_t>(Action::Error));
    w.write(std::get<1>(r));
  }
  return finish(w);
}

template <typename T>
Message reply_owned(palvo::Result<std::shared_ptr<T>> r) {
  BridgeWriter w;
  if (r.ok()) {
    w.put_byte(static_cast<uint8_t>(Action::Success));
    write_owned_handle<T>(w, std::move(r).value());
  } else {
    w.put_byte(static_cast<uint8_t>(Action::Error));
    encode(w, r.error());
  }
  return finish(w);
}

// The application's stream mailbox. Every holder counts as one reference;
// when the last goes, the stream-closed message is posted.
class StreamSink {
 public:
  explicit StreamSink(int64_t port) : port_(port) {}
  ~StreamSink();
  StreamSink(const StreamSink&) = delete;
  StreamSink& operator=(const StreamSink&) = delete;

  // Posts action 0 and the item; false when the mailbox no longer accepts
  // messages (the stream should stop).
  bool add(const ApiStreamItem& item);
  int64_t port() const { return port_; }

 private:
  int64_t port_;
};

// "+12", "-3", "42": the mailbox number; anything else is a panic.
std::shared_ptr<StreamSink> sink_from_text(const std::string& text);

// A move-only callable producing the call's result message.
class CallJob {
 public:
  template <typename F>
  explicit CallJob(F f) : impl_(std::make_unique<Model<F>>(std::move(f))) {}
  Message operator()() { return impl_->run(); }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual Message run() = 0;
  };
  template <typename F>
  struct Model final : Concept {
    explicit Model(F fn) : f(std::move(fn)) {}
    Message run() override { return f(); }
    F f;
  };
  std::unique_ptr<Concept> impl_;
};

// Queue a call on the task pool (network operations) or the worker pool
// (blocking jobs). The job's result, or a panic message for anything it
// throws, is posted to the port after the job (with its handles) is destroyed.
void submit_task(int64_t port, CallJob job);
void submit_job(int64_t port, CallJob job);
template <typename F>
void submit_task(int64_t port, F f) {
  submit_task(port, CallJob(std::move(f)));
}
template <typename F>
void submit_job(int64_t port, F f) {
  submit_job(port, CallJob(std::move(f)));
}

// Posts a message through the post function App stored; frees it when refused.
bool post_message(int64_t port, Message m, bool warn_on_failure);

namespace generated {
extern const Mode kModes[80];
Message dispatch_sync(int32_t id, BridgeReader& r);
void dispatch_async(int32_t id, int64_t port, BridgeReader& r);
}  // namespace generated

}  // namespace palvo::bridge
