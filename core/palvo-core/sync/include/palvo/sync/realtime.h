#pragma once
// The live event stream of a branch (GET /realtime/stream): one supervisor
// thread keeps it connected, hands each event to the listener the embedding
// program registers, keeps the last event id to resume from, passes delivery
// and booking events to the relay, and reconnects with back-off until it is
// stopped or the service refuses it for good (401, 403).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "palvo/http/api_client.h"
#include "palvo/http/sse.h"

namespace palvo::sync::realtime {

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void on_event(const std::string& name, const std::string& data) = 0;
  virtual void on_connection(bool connected) = 0;
};

class CloudRelay {
 public:
  virtual ~CloudRelay() = default;
  virtual void relay(const std::string& id, const http::SseFrame& event) = 0;
};

// (level, category, message) for the error reports.
using Reporter = std::function<void(std::string_view, std::string_view, std::string)>;

// The topics a work kind follows ("teller", "waiter", "kitchen").
std::vector<std::string> topics_for_role(std::string_view work_kind);
// The resume rule: a "resync" event may name the id to resume from.
void advance_cursor(std::optional<std::string>& cursor, const http::SseFrame& event);
// 1 s doubled per attempt, at most 30 s, plus a jitter below 1 s from `seed`.
int64_t reconnect_delay_ms(int64_t attempts, uint64_t seed);
// The jitter seed: h := h x 31 + b over the bytes of the branch id (wrapping),
// carried on over the device's id, so that the terminals of one branch,
// which lose the stream together, do not come back in lockstep.
uint64_t jitter_seed(std::string_view branch_id, std::string_view device_id);

struct SupervisorOptions {
  // Tests shorten the waits; the product keeps reconnect_delay_ms.
  std::function<int64_t(int64_t attempts, uint64_t seed)> delay_ms = reconnect_delay_ms;
  // This terminal's id, which spreads the jitter of a branch's terminals.
  std::string device_id;
};

class Supervisor {
 public:
  // Starts the thread at once; its jitter seed is jitter_seed(branch_id,
  // options.device_id).
  Supervisor(http::RealtimeClient client, std::string branch_id, std::vector<std::string> topics,
             std::shared_ptr<EventListener> listener, std::shared_ptr<CloudRelay> relay, Reporter report,
             SupervisorOptions options = {});
  ~Supervisor();  // stops and joins
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  void stop() { thread_.request_stop(); }
  // Set when the supervisor ended on its own (401 or 403).
  bool stopped() const { return stopped_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread_;
};

}  // namespace palvo::sync::realtime
