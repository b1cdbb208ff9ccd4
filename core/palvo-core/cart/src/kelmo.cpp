#include "palvo/cart/kelmo.h"

#include <chrono>

#include "palvo/domain/payroll.h"
#include "palvo/json.h"

namespace palvo::kelmo {

std::string Anchor::to_json_text() const {
  json::Value o = json::Value::object();
  o.add("server_ms", server_ms);
  o.add("boot_ms", boot_ms);
  o.add("wall_ms", wall_ms);
  o.add("sig", sig ? json::Value(*sig) : json::Value());
  return json::write(o);
}

int64_t boot_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Anchor build_anchor(const std::optional<StampSeen>& seen, int64_t corrected_now_ms, int64_t boot_now_ms,
                    int64_t wall_now_ms) {
  if (seen) {
    if (auto parts = payroll::stamp::parse_anchor(seen->stamp)) {
      return Anchor{parts->server_ms, seen->boot_ms, seen->wall_ms, seen->stamp};
    }
  }
  return Anchor{corrected_now_ms, boot_now_ms, wall_now_ms, std::nullopt};
}

void store_anchor(store::Store& st, const Anchor& a) { (void)st.kv_put("kelmo:anchor", a.to_json_text()); }

}  // namespace palvo::kelmo
