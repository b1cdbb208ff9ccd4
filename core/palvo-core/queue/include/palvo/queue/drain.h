#pragma once
// The outbound command queue's sender: drains the due rows of table
// `outbox`, in queue order, to POST /sync/replay, and moves each row on by
// what became of it.
//
// One drain runs at a time (the drain lock is held across the network
// waits; the store's connection lock never is). Thread-safe.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/queue/host.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"
#include "palvo/sync.h"

namespace palvo::queue {

// What the sender learnt besides the outcome.
struct SendReport {
  std::optional<json::Value> answer;                             // the service's answer object
  std::optional<int64_t> ack_seq;                                // x-palvo-sync-seq of the answer
  std::optional<std::pair<uint16_t, std::string>> error_answer;  // status and body of a refusal
};

class Drainer {
 public:
  explicit Drainer(QueueHost& host);

  // Sends every due row once (see the class comment). Blocks while another
  // drain runs. Errors of the store end the drain; network trouble does not.
  Status drain();

  // Sends one row (already "inflight") and reads the answer.
  SendOutcome send_one(const store::OutboxItem& row, SendReport& report);

  uint64_t sent_count() const { return sent_.load(); }

 private:
  Status acknowledge(const store::OutboxItem& row, const Acked& acked, const SendReport& report, bool& any);

  QueueHost& host_;
  Mutex drain_mutex_;  // one drain at a time; held across network waits
  std::atomic<uint64_t> sent_{0};
};

// The header that carries a command's idempotency key on the wire.
inline constexpr std::string_view kIdempotencyHeader = "Idempotency-Key";

}  // namespace palvo::queue
