// The time rules of the native core, reached through the bridge.
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/rules.h"

namespace palvo::app {
namespace {

class BridgeZoneRules final : public ZoneRules {
 public:
  std::optional<ZoneLocalParts> local_parts(const std::string& zone, int64_t at_ms) const override {
    auto p = rules::local_parts(zone, at_ms);
    if (!p) return std::nullopt;
    return ZoneLocalParts{p->date, static_cast<int>(p->hour), static_cast<int>(p->minute)};
  }
  std::optional<int64_t> local_instant(const std::string& zone, const std::string& date, int hour,
                                       int minute) const override {
    if (hour < 0 || minute < 0) return std::nullopt;
    return rules::local_instant(zone, date, static_cast<uint32_t>(hour), static_cast<uint32_t>(minute));
  }
  std::optional<std::string> business_date(const std::string& zone, int64_t at_ms) const override {
    return rules::business_date(zone, at_ms);
  }
  std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string& zone,
                                                        const std::string& date) const override {
    auto b = rules::day_bounds(zone, date);
    if (!b) return std::nullopt;
    return std::make_pair(b->start_ms, b->end_ms);
  }
  std::optional<std::string> week_start(const std::string& date) const override { return rules::week_start(date); }
  std::optional<std::pair<std::string, std::string>> pay_period(const std::string& date,
                                                                int64_t start_day) const override {
    auto p = rules::pay_period(date, start_day);
    if (!p) return std::nullopt;
    return std::make_pair(p->start, p->end);
  }
};

}  // namespace

std::shared_ptr<ZoneRules> bridge_zone_rules() {
  return std::make_shared<BridgeZoneRules>();
}

}  // namespace palvo::app
