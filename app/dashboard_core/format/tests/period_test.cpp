/*
 * Checks how the scope presets turn into texts and into ranges of whole local days, written as UTC
 * instants. A range includes both ends, from the first millisecond of its first day to the last
 * millisecond of its last. Native zone rules and a fixed instant stand in for the system clock, so
 * results do not depend on when the tests run.
 */
#include "palvo/app/format/period.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::at;
using testing::native_rules;

TEST(ScopePreset, WireTextsRoundTrip) {
  for (auto p : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days, ScopePreset::Last30Days,
                 ScopePreset::MonthToDate, ScopePreset::Custom}) {
    EXPECT_EQ(preset_from_wire(preset_wire(p)), p);
  }
  EXPECT_EQ(preset_wire(ScopePreset::Custom), "custom");
  EXPECT_EQ(preset_label_key(ScopePreset::Last7Days), "scope.preset.last7Days");
  EXPECT_EQ(preset_text(ScopePreset::Today), "ScopePreset.today");
  // An unknown text and a missing one both give no preset rather than a default, leaving that
  // choice to the caller.
  EXPECT_EQ(preset_from_wire(std::string("fortnight")), std::nullopt);
  EXPECT_EQ(preset_from_wire(std::nullopt), std::nullopt);
}

struct PresetCase {
  ScopePreset preset;
  const char* zone;
  const char* now;
  const char* from;
  const char* to;
};

TEST(RangeForPreset, WholeLocalDays) {
  // The current day counts towards the length: seven days ending on 1 March start six days
  // earlier, on 23 February, and thirty ending on 15 January start on 17 December.
  const PresetCase cases[] = {
      {ScopePreset::Last7Days, "UTC", "2026-03-01T12:00:00Z", "2026-02-23T00:00:00.000Z", "2026-03-01T23:59:59.999Z"},
      {ScopePreset::Yesterday, "UTC", "2026-03-01T12:00:00Z", "2026-02-28T00:00:00.000Z", "2026-02-28T23:59:59.999Z"},
      {ScopePreset::Last30Days, "UTC", "2026-01-15T08:00:00Z", "2025-12-17T00:00:00.000Z", "2026-01-15T23:59:59.999Z"},
      {ScopePreset::MonthToDate, "UTC", "2026-01-15T08:00:00Z", "2026-01-01T00:00:00.000Z", "2026-01-15T23:59:59.999Z"},
      {ScopePreset::Today, "UTC", "2026-03-05T09:00:00Z", "2026-03-05T00:00:00.000Z", "2026-03-05T23:59:59.999Z"},
      // 22:30 UTC in winter is already the next day in Cairo (UTC+2).
      {ScopePreset::Today, "Africa/Cairo", "2026-01-15T22:30:00Z", "2026-01-15T22:00:00.000Z",
       "2026-01-16T21:59:59.999Z"},
  };
  auto rules = native_rules();
  for (const auto& c : cases) {
    const PeriodRange r = range_for_preset(*rules, c.preset, c.zone, at(c.now));
    EXPECT_EQ(r.from, c.from) << preset_wire(c.preset) << " " << c.now;
    EXPECT_EQ(r.to, c.to) << preset_wire(c.preset) << " " << c.now;
  }
  // Custom has no days of its own to work out from the clock, so it is refused; custom_days_range
  // takes them explicitly.
  EXPECT_THROW(range_for_preset(*rules, ScopePreset::Custom, "UTC", at("2026-01-01")), std::invalid_argument);
}

TEST(CustomDaysRange, OneDayCoversTheWholeLocalDay) {
  auto rules = native_rules();
  // CalendarDate counts months from one, so 3 is March, unlike the zero-based BusinessDate. Cairo
  // is at UTC+2 on that day, which puts its midnight at 22:00Z on the 4th.
  const PeriodRange r = custom_days_range(*rules, "Africa/Cairo", {2026, 3, 5}, {2026, 3, 5});
  EXPECT_EQ(r.from, "2026-03-04T22:00:00.000Z");
  EXPECT_EQ(r.to, "2026-03-05T21:59:59.999Z");
  EXPECT_EQ(r.to_string(), "PeriodRange(2026-03-04T22:00:00.000Z, 2026-03-05T21:59:59.999Z)");
  EXPECT_EQ(iso_string(r.to_instant()), r.to);
  EXPECT_EQ(calendar_date_in(*rules, r.from_instant(), "Africa/Cairo"), (CalendarDate{2026, 3, 5}));
}

}  // namespace
}  // namespace palvo::app
