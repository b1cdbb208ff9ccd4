#pragma once
// The replay envelope: the body that carries one queued command to
// POST /sync/replay, built at send time. Temporary ids minted offline are
// translated to the service's ids where they are known by then, the
// command's own times are moved by the change of clock skew since it was
// queued, and the device identity is filled in.
//
// Envelope objects carry their members in ascending byte order of the keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "palvo/json.h"
#include "palvo/queue/host.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"

namespace palvo::queue {

struct Envelope {
  json::Value body;
  ReplayReading reading = ReplayReading::Plain;
};

// The envelope, or the failure text ("queued op has no teller attribution",
// "unknown op_type …", "payload: …").
std::variant<Envelope, std::string> replay_envelope(QueueHost& host, const store::OutboxItem& row);

// The clock shift of a row: the skew now (ms, saturating) minus the offset it
// was queued with; 0 when it was queued without one.
int64_t clock_shift_ms(int64_t skew_seconds, const std::optional<int64_t>& clock_offset_ms);

// Moves an RFC 3339 member by `shift_ms`, keeping the UTC offset it was
// written with. Absent, null, a non-text or an unreadable time is left alone,
// as is a time the shift would carry outside years 1..9999.
void rebase_dopt(json::Value& object, std::string_view member, int64_t shift_ms);

// The whole text as one JSON object, or none.
std::optional<json::Value> replay_backend_object(std::string_view text);

// The instant an RFC 3339 text names: UTC seconds since the epoch and nanoseconds.
struct Instant {
  int64_t seconds = 0;
  int32_t nanos = 0;
  friend auto operator<=>(const Instant&, const Instant&) = default;
};
std::optional<Instant> instant_of(std::string_view rfc3339);

}  // namespace palvo::queue
