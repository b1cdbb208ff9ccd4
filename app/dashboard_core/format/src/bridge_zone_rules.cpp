// The time rules of the native core, reached through the bridge.
#include "palvo/app/bridge/rules.h"
#include "palvo/app/format/zone.h"

namespace palvo::app {
namespace {

// Answers time questions by converting the arguments to Qt types, asking the native core through
// the bridge and converting the reply back to standard types. An empty reply passes on as none, so
// callers such as day_boundary_iso can retry with kFallbackZone. The class holds no state, and
// bridge_zone_rules hands it out behind a shared pointer.
class BridgeZoneRules final : public ZoneRules {
 public:
  std::optional<ZoneLocalParts> local_parts(const std::string& zone, int64_t at_ms) const override {
    auto p = rules::localParts(QString::fromStdString(zone), at_ms);
    if (!p) return std::nullopt;
    return ZoneLocalParts{p->date.toStdString(), static_cast<int>(p->hour), static_cast<int>(p->minute)};
  }
  std::optional<int64_t> local_instant(const std::string& zone, const std::string& date, int hour,
                                       int minute) const override {
    // The bridge takes unsigned numbers, so a negative hour or minute has to stop here: cast to
    // quint32, -1 would become 4294967295.
    if (hour < 0 || minute < 0) return std::nullopt;
    auto ms = rules::localInstant(QString::fromStdString(zone), QString::fromStdString(date),
                                  static_cast<quint32>(hour), static_cast<quint32>(minute));
    if (!ms) return std::nullopt;
    return static_cast<int64_t>(*ms);
  }
  std::optional<std::string> business_date(const std::string& zone, int64_t at_ms) const override {
    auto d = rules::businessDate(QString::fromStdString(zone), at_ms);
    if (!d) return std::nullopt;
    return d->toStdString();
  }
  std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string& zone,
                                                        const std::string& date) const override {
    auto b = rules::dayBounds(QString::fromStdString(zone), QString::fromStdString(date));
    if (!b) return std::nullopt;
    return std::make_pair(static_cast<int64_t>(b->startMs), static_cast<int64_t>(b->endMs));
  }
};

}  // namespace

std::shared_ptr<ZoneRules> bridge_zone_rules() {
  return std::make_shared<BridgeZoneRules>();
}

}  // namespace palvo::app
