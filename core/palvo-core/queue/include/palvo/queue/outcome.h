#pragma once
// What became of sending one queued command, how long a retried command
// waits, and the sentences kept as a refused command's last error.
//
// Pure functions; thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "palvo/core_error.h"

namespace palvo::queue {

// How a 404 or 409 answer to one command is read.
enum class ReplayReading : uint8_t {
  Plain = 0,        // like any other refusal
  Dependent = 1,    // 404: something it needs is not there yet; 409: already applied
  OrderTarget = 2,  // 404: the order is not on the service; 409: already applied
};

struct Acked {
  std::optional<std::string> server_id;
  friend bool operator==(const Acked&, const Acked&) = default;
};
struct Rejected {
  std::string reason;
  friend bool operator==(const Rejected&, const Rejected&) = default;
};
struct Refused {
  std::string reason;
  friend bool operator==(const Refused&, const Refused&) = default;
};
struct SessionExpired {
  friend bool operator==(const SessionExpired&, const SessionExpired&) = default;
};
struct Offline {
  friend bool operator==(const Offline&, const Offline&) = default;
};
// A counted retry with back-off. `limited` rows die once their retries are
// used up; failures of the network or of the service itself (5xx, proxies,
// redirects, captive portals and their pages, timeouts) are never limited:
// the command is not at fault.
struct Retry {
  std::string reason;
  bool limited = true;
  friend bool operator==(const Retry&, const Retry&) = default;
};
// Wait two seconds. `whole_queue` is the service pacing this terminal: the
// drain stops. Otherwise only this row waits (an attendance punch waiting for
// its own person) and the rest of the queue goes on.
struct Paced {
  std::string reason;
  bool whole_queue = true;
  friend bool operator==(const Paced&, const Paced&) = default;
};
struct Waits {
  std::string reason;
  friend bool operator==(const Waits&, const Waits&) = default;
};

using SendOutcome = std::variant<Acked, Rejected, Refused, SessionExpired, Offline, Retry, Paced, Waits>;

// The outcome of a failed send.
SendOutcome classify_send(CoreError error, ReplayReading reading);

// 2 s doubled per attempt plus a jitter below 1 s taken from `seed` (the
// row's seq), capped at 300 s.
int64_t compute_backoff_ms(int64_t attempts, int64_t seed);

// Counted retries allowed before a limited row dies.
inline constexpr int64_t kMaxLimitedAttempts = 7;

namespace words {
// The service's message as a sentence for the user, when it is one worth
// showing: not for Arabic, not for 404, not empty, not a bare status phrase.
std::optional<std::string> server_sentence(std::string_view locale, uint16_t status, std::string_view message);
// The sentence stored as the last error of a command the service refused.
std::string refusal(std::string_view locale, std::string_view op_type, uint16_t status, std::string_view body);
// One leading "Conflict: ", "Bad request: ", "Not found: " or "Forbidden: " removed.
std::string plain_sentence(std::string_view text);
}  // namespace words

}  // namespace palvo::queue
