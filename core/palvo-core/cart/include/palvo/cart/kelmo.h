#pragma once
// The attendance clock anchor: ties the attendance service's clock to the
// device's clocks at one moment, stored under "kelmo:anchor" after each
// accepted attendance request.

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
