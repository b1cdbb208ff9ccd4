#include "palvo/app/format/zone.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

#include "palvo/testing/time_zone.h"

#include <stdexcept>

namespace palvo::app {
namespace {

using testing::at;
using testing::native_rules;

TEST(IsoString, WritesUtcWithMillisecondsAndPaddedYear) {
  EXPECT_EQ(iso_string(from_unix_ms(1772703000007)), "2026-03-05T09:30:00.007Z");
  EXPECT_EQ(iso_string(at("0987-06-01T00:00:00Z")), "0987-06-01T00:00:00.000Z");
  // Microseconds are dropped, not rounded.
  EXPECT_EQ(iso_string(Instant(std::chrono::microseconds(1999))), "1970-01-01T00:00:00.001Z");
  EXPECT_EQ(iso_string(from_unix_ms(-1)), "1969-12-31T23:59:59.999Z");
}

TEST(ParseJsDate, ReadsTheLooseForms) {
  const std::pair<LooseValue, std::optional<std::string>> cases[] = {
      {std::string("2026-03-05"), "2026-03-05T00:00:00.000Z"},
      {std::string(" 2026-03-05T09:30:00Z "), "2026-03-05T09:30:00.000Z"},
      {int64_t{0}, "1970-01-01T00:00:00.000Z"},
      {1.5e3, "1970-01-01T00:00:01.500Z"},
      {std::string("2026-03-05T11:30:00+02:00"), "2026-03-05T09:30:00.000Z"},
      {std::string("2026-03-05 09:30:00.1234-0130"), "2026-03-05T11:00:00.123Z"},
      {std::string("2026-3-5"), std::nullopt},
      {std::string("yesterday"), std::nullopt},
      {std::string(""), std::nullopt},
      {true, std::nullopt},
      {std::monostate{}, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    auto t = parse_js_date(value);
    ASSERT_EQ(t.has_value(), expected.has_value()) << value.index();
    if (t) {
      EXPECT_EQ(iso_string(*t), *expected);
    }
  }
}

TEST(ParseJsDate, TextWithoutZoneIsAReadingOfTheComputersClock) {
  const struct {
    const char* zone;
    const char* text;
    const char* utc;
  } cases[] = {
      {"Asia/Tokyo", "2026-03-05T09:30:00", "2026-03-05T00:30:00.000Z"},
      {"Asia/Tokyo", "20260305T0930", "2026-03-05T00:30:00.000Z"},
      {"Asia/Tokyo", "2026-03-05 09:30:00.25", "2026-03-05T00:30:00.250Z"},
      {"Asia/Tokyo", "20260305", "2026-03-04T15:00:00.000Z"},
      // A bare calendar date is that day's midnight in UTC, whatever the zone.
      {"Asia/Tokyo", "2026-03-05", "2026-03-05T00:00:00.000Z"},
      {"Asia/Tokyo", "2026-03-05T09:30:00Z", "2026-03-05T09:30:00.000Z"},
      // Summer time where the computer is: the zone's own offset that day.
      {"America/New_York", "2026-01-15T12:00:00", "2026-01-15T17:00:00.000Z"},
      {"America/New_York", "2026-07-15T12:00:00", "2026-07-15T16:00:00.000Z"},
      {"UTC", "2026-03-05T09:30:00", "2026-03-05T09:30:00.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    palvo::testing::ScopedTimeZone zone(c.zone);
    auto t = parse_js_date(std::string(c.text));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(iso_string(*t), c.utc);
  }
}

TEST(ParseJsDate, MillisecondsOutsideTheDateRangeThrow) {
  EXPECT_THROW(parse_js_date(int64_t{8'640'000'000'000'001}), std::range_error);
  EXPECT_THROW(parse_js_date(9e15), std::range_error);
  EXPECT_NO_THROW(parse_js_date(int64_t{8'640'000'000'000'000}));
  // Text never throws, however far out or long.
  EXPECT_FALSE(parse_js_date("2026-03-05T09:30:00." + std::string(1'000'000, '1') + "Z").has_value());
  EXPECT_FALSE(parse_js_date(std::string("+999999-01-01T00:00:00Z")).has_value());
}

TEST(InZone, ReadsWallClockFromTheRulesAndFallsBackToCairo) {
  auto rules = native_rules();
  const Instant t = at("2026-03-05T09:30:15.250Z");
  const WallClock utc = in_zone(*rules, t, "UTC");
  EXPECT_EQ(utc, (WallClock{2026, 3, 5, 9, 30, 15, 250}));
  EXPECT_EQ(in_zone(*rules, t, "Mars/Olympus"), in_zone(*rules, t, "Africa/Cairo"));
  EXPECT_EQ(in_zone(*rules, at("2026-01-15T22:30:00Z"), "Africa/Cairo").day, 16);
}

TEST(WallClock, NormalisesTheDateAndAsksTheRules) {
  auto rules = native_rules();
  EXPECT_EQ(iso_string(wall_clock(*rules, "UTC", 2026, 12, 1)), "2027-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_string(wall_clock(*rules, "UTC", 2026, 12, 1, 23, 59)), "2027-01-01T23:59:00.000Z");
  EXPECT_EQ(iso_string(wall_clock(*rules, "UTC", 2026, 2, 0)), "2026-02-28T00:00:00.000Z");
  EXPECT_EQ(iso_string(wall_clock(*rules, "Nowhere/Zone", 2026, 0, 15, 10)),
            iso_string(wall_clock(*rules, "Africa/Cairo", 2026, 0, 15, 10)));
}

TEST(IsKnownTimezone, AsksTheRules) {
  auto rules = native_rules();
  EXPECT_FALSE(is_known_timezone(*rules, "Mars/Olympus"));
  EXPECT_TRUE(is_known_timezone(*rules, "UTC"));
  EXPECT_TRUE(is_known_timezone(*rules, "Africa/Cairo"));
}

}  // namespace
}  // namespace palvo::app
