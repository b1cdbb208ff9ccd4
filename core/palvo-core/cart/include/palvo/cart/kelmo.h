#pragma once
// The attendance clock anchor: ties the attendance service's clock to the
// device's clocks at one moment, stored under "kelmo:anchor" after each
// accepted attendance request; the reading of a queued attendance request;
// the sentence of a refused one.

#include <cstdint>
#include <optional>
#include <string>

#include <string_view>
#include <vector>

#include "palvo/json.h"
#include "palvo/store/store.h"

namespace date {
class time_zone;
}

namespace palvo::kelmo {

struct Anchor {
  int64_t server_ms = 0;
  int64_t boot_ms = 0;
  int64_t wall_ms = 0;
  std::optional<std::string> sig;  // the service's stamp, untrimmed; none for the device's own estimate
  friend bool operator==(const Anchor&, const Anchor&) = default;
  std::string to_json_text() const;
};

// The last stamp the service sent, with the device's clocks when it arrived.
struct StampSeen {
  std::string stamp;
  int64_t boot_ms = 0;
  int64_t wall_ms = 0;
};

// The device's monotonic clock in milliseconds.
int64_t boot_ms();

// Member `name` of a JSON object as a whole number: numbers and decimal texts
// rounded half away from zero, saturating; anything else 0.
int64_t i(const json::Value& object, std::string_view name);
// Member `name` when it is text, else the empty text.
std::string s(const json::Value& object, std::string_view name);
// The sentence key chosen for a punch refusal: a check-out refused for its
// location reads differently from a check-in.
std::string punch_key(std::string_view path, std::string_view code);

// A queued attendance request as it goes out.
struct QueuedRequest {
  std::string path;
  json::Value body;  // null when the payload has none
};
// Reads a queued request's payload. One that waited more than 30 s carries
// the offline stamp recorded with it in its body. Validation on "payload"
// when the payload is not JSON, or when the stamp is due and the body is
// neither an object nor missing.
Result<QueuedRequest> read_queued(std::string_view payload, int64_t now_ms);

// The sentence of a refusal with a code: the service's own words for its
// roster codes, punch and money sentences with their figures (`detail` is then
// the refusal body), else the detail cleaned. `zone` may be null (UTC).
std::string refusal_sentence(std::string_view locale, std::string_view path, std::string_view code,
                             std::string_view detail, const date::time_zone* zone);

// From the stamp when it parses, else from the device's readings now.
Anchor build_anchor(const std::optional<StampSeen>& seen, int64_t corrected_now_ms, int64_t boot_now_ms,
                    int64_t wall_now_ms);
// Stores the anchor; a failed write is passed over.
void store_anchor(store::Store& st, const Anchor& a);

// The JSON rows of a cached attendance table, in row order; rows that do not
// read are skipped. The table name must be a plain identifier.
Result<std::vector<json::Value>> read_table(store::Connection& c, std::string_view table);
// The attendance time zone of the person `me`: the zone of the first of their
// branches that names one, else the first cached branch's, else Africa/Cairo.
const date::time_zone* tz_for(store::Store& st, std::string_view me);

}  // namespace palvo::kelmo
