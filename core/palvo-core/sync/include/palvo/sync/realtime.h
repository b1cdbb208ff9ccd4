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

struct SupervisorOptions {
  // Tests shorten the waits; the product keeps reconnect_delay_ms.
  std::function<int64_t(int64_t attempts, uint64_t seed)> delay_ms = reconnect_delay_ms;
};

class Supervisor {
 public:
  // Starts the thread at once. The jitter seed is random for each
  // supervisor, never taken from the branch: the terminals of one branch
  // must not reconnect in lockstep.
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
