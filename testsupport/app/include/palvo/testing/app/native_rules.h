/*
 * Adapts the palvo::rules functions to the ZoneRules interface, so a test can hand them to code
 * that takes a ZoneRules. The overrides forward their arguments and repack the answer into the
 * interface's types, with an empty answer passed on as nullopt. No state is held, so one instance
 * can serve many callers.
 */
#pragma once
// The native core's time rules called in-process: the code the bridge runs.

#include "palvo/app/format/zone.h"
#include "palvo/domain/business_time.h"
#include "palvo/domain/payroll.h"

#include <memory>

namespace palvo::app::testing {

class NativeRules final : public ZoneRules {
 public:
  std::optional<ZoneLocalParts> local_parts(const std::string& zone, int64_t at_ms) const override {
    auto p = palvo::rules::local_parts(zone, at_ms);
    // Checked before the fields are read, since dereferencing an empty optional is undefined.
    if (!p) return std::nullopt;
    return ZoneLocalParts{p->date, static_cast<int>(p->hour), static_cast<int>(p->minute)};
  }
  std::optional<int64_t> local_instant(const std::string& zone, const std::string& date, int hour,
                                       int minute) const override {
    // Hour and minute must not be negative: the cast to unsigned turns -1 into 4294967295.
    return palvo::rules::local_instant(zone, date, static_cast<uint32_t>(hour), static_cast<uint32_t>(minute));
  }
  std::optional<std::string> business_date(const std::string& zone, int64_t at_ms) const override {
    return palvo::rules::business_date(zone, at_ms);
  }
  std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string& zone,
                                                        const std::string& date) const override {
    auto b = palvo::rules::day_bounds(zone, date);
    if (!b) return std::nullopt;
    // The pair carries no field names, so the order matters: start first, then end.
    return std::make_pair(b->start, b->end);
  }
  std::optional<std::string> week_start(const std::string& date) const override {
    return palvo::rules::week_start(date);
  }
  std::optional<std::pair<std::string, std::string>> pay_period(const std::string& date,
                                                                int64_t start_day) const override {
    auto p = palvo::rules::pay_period(date, start_day);
    if (!p) return std::nullopt;
    return std::make_pair(p->start, p->end);
  }
};

inline std::shared_ptr<const ZoneRules> native_rules() {
  return std::make_shared<NativeRules>();
}

inline Instant at(const std::string& iso) {
  auto t = parse_js_date(iso);
  // Throwing with the text names the mistyped literal, and keeps the dereference below off an
  // empty optional.
  if (!t) throw std::invalid_argument("bad test instant " + iso);
  return *t;
}

}  // namespace palvo::app::testing
