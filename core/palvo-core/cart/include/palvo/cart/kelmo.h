#pragma once
// The attendance clock anchor: ties the attendance service's clock to the
// device's clocks at one moment, stored under "kelmo:anchor" after each
// accepted attendance request.

#include <cstdint>
#include <optional>
#include <string>

#include "palvo/store/store.h"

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

}  // namespace palvo::kelmo
