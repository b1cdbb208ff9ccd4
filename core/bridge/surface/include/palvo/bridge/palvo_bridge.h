#pragma once
// PalvoBridge: the one native object App holds for the whole run (as an
// opaque handle). It owns a shared reference to the core object and the
// registry of running event streams.
//
// Thread-safety: every operation runs with shared access to the object (the
// handle's cell lock); the stream registry has its own mutex, held only for
// one insert, look-up or removal, never across a network wait.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace palvo {
class PalvoCore;
}

namespace palvo::bridge {

// One-shot cancel signal of a running stream: the sending end sits in the
// registry, the running stream keeps the receiving end. The signal completes
// when a value is sent or when the sending end is dropped.
struct CancelState {
  std::stop_source source;
  std::atomic<bool> receiver_alive{true};
};

class CancelReceiver {
 public:
  explicit CancelReceiver(std::shared_ptr<CancelState> s) : state_(std::move(s)) {}
  ~CancelReceiver() { state_->receiver_alive = false; }
  CancelReceiver(const CancelReceiver&) = delete;
  CancelReceiver& operator=(const CancelReceiver&) = delete;
  bool cancelled() const { return state_->source.stop_requested(); }
  std::stop_token token() const { return state_->source.get_token(); }

 private:
  std::shared_ptr<CancelState> state_;
};

class CancelSender {
 public:
  explicit CancelSender(std::shared_ptr<CancelState> s) : state_(std::move(s)) {}
  ~CancelSender() { state_->source.request_stop(); }
  CancelSender(const CancelSender&) = delete;
  CancelSender& operator=(const CancelSender&) = delete;
  void send() { state_->source.request_stop(); }
  bool receiver_alive() const { return state_->receiver_alive.load(); }

 private:
  std::shared_ptr<CancelState> state_;
};

class PalvoBridge {
 public:
  explicit PalvoBridge(std::shared_ptr<palvo::PalvoCore> core) : core_(std::move(core)) {}

  palvo::PalvoCore& core() const { return *core_; }
  const std::shared_ptr<palvo::PalvoCore>& core_ptr() const { return core_; }

  // Registers a stream under `id`; a stream already registered under it loses
  // its sending end and so stops as if cancelled.
  std::unique_ptr<CancelReceiver> register_stream(const std::string& id);
  // Removes the entry of `id` when its receiving end is gone (a newer stream
  // that took the id over keeps its entry).
  void unregister_finished(const std::string& id);
  // Removes `id` and fires its signal; unknown ids do nothing.
  void cancel_stream(const std::string& id);
  size_t registered_streams() const;

 private:
  std::shared_ptr<palvo::PalvoCore> core_;
  mutable std::mutex streams_mutex_;
  std::map<std::string, std::unique_ptr<CancelSender>> streams_;  // guarded by streams_mutex_
};

}  // namespace palvo::bridge
