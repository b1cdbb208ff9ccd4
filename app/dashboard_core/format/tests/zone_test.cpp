#include "palvo/app/format/zone.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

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
      {std::string("20260305T0930"), "2026-03-05T09:30:00.000Z"},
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

TEST(ParseJsDate, TextWithoutZoneIsUtcNotTheMachinesZone) {
  // The service writes UTC; a missing designator must not shift by the local offset.
  EXPECT_EQ(iso_string(*parse_js_date(std::string("2026-03-05T09:30:00"))), "2026-03-05T09:30:00.000Z");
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
