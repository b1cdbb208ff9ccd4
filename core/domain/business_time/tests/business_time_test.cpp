#include "palvo/domain/business_time.h"

#include <gtest/gtest.h>

namespace palvo::rules {
namespace {

constexpr int64_t kHour = 3'600'000;

// Unix ms of a UTC date-time.
int64_t utc_ms(int y, unsigned mo, unsigned d, int h = 0, int mi = 0) {
  using namespace std::chrono;
  const auto day = date::sys_days{date::year{y} / date::month{mo} / date::day{d}};
  return duration_cast<milliseconds>((day + hours{h} + minutes{mi}).time_since_epoch()).count();
}

TEST(BusinessTimeTest, BusinessDate) {
  struct Case {
    const char* zone;
    int64_t at;
    const char* want;
  } cases[] = {
      {"Africa/Cairo", 0, "1970-01-01"},
      {"Africa/Cairo", -1, "1970-01-01"},
      {"UTC", -1, "1969-12-31"},
      // 22:30 UTC on 25 Apr 2024 is 01:30 on 26 Apr in Cairo (summer time began).
      {"Africa/Cairo", utc_ms(2024, 4, 25, 22, 30), "2024-04-26"},
      {"africa/cairo", 0, "none"},
      {"Mars/Olympus", 0, "none"},
      {"", 0, "none"},
      {"Africa/Cairo", INT64_MAX, "none"},
      {"Africa/Cairo", INT64_MIN, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(business_date(c.zone, c.at).value_or("none"), c.want) << c.zone << " " << c.at;
}

TEST(BusinessTimeTest, LocalParts) {
  struct Case {
    const char* zone;
    int64_t at;
    const char* date;
    uint32_t hour, minute;
  } cases[] = {
      {"Asia/Riyadh", utc_ms(2024, 3, 9, 22, 15), "2024-03-10", 1, 15},
      {"Africa/Cairo", utc_ms(2024, 10, 31, 20, 30), "2024-10-31", 23, 30},  // first 23:30 (+3)
      {"Africa/Cairo", utc_ms(2024, 10, 31, 21, 30), "2024-10-31", 23, 30},  // repeated 23:30 (+2)
      {"UTC", -1, "1969-12-31", 23, 59},
  };
  for (const auto& c : cases) {
    const auto p = local_parts(c.zone, c.at);
    ASSERT_TRUE(p.has_value()) << c.zone << " " << c.at;
    EXPECT_EQ(p->date, c.date);
    EXPECT_EQ(p->hour, c.hour);
    EXPECT_EQ(p->minute, c.minute);
  }
  EXPECT_FALSE(local_parts("Nowhere/City", 0).has_value());
}

TEST(BusinessTimeTest, DayBoundsAcrossCairoClockChanges) {
  struct Case {
    const char* date;
    int64_t start, end;
  } cases[] = {
      // Clocks jump from 00:00 to 01:00: the day starts at 01:00 (+3) and lasts 23 hours.
      {"2024-04-25", utc_ms(2024, 4, 24, 22), utc_ms(2024, 4, 25, 22)},
      {"2024-04-26", utc_ms(2024, 4, 25, 22), utc_ms(2024, 4, 26, 21)},
      // 23:00-24:00 repeats at the end of 31 Oct: that day lasts 25 hours.
      {"2024-10-31", utc_ms(2024, 10, 30, 21), utc_ms(2024, 10, 31, 22)},
      {"2024-11-01", utc_ms(2024, 10, 31, 22), utc_ms(2024, 11, 1, 22)},
  };
  for (const auto& c : cases) {
    const auto b = day_bounds("Africa/Cairo", c.date);
    ASSERT_TRUE(b.has_value()) << c.date;
    EXPECT_EQ(b->start, c.start) << c.date;
    EXPECT_EQ(b->end, c.end) << c.date;
  }
  EXPECT_EQ(day_bounds("Africa/Cairo", "2024-04-26")->end - day_bounds("Africa/Cairo", "2024-04-26")->start, 23 * kHour);
  EXPECT_FALSE(day_bounds("Africa/Cairo", "2024-02-30").has_value());
  EXPECT_FALSE(day_bounds("Africa/cairo", "2024-02-03").has_value());
}

TEST(BusinessTimeTest, LocalInstant) {
  struct Case {
    const char* zone;
    const char* date;
    uint32_t hour, minute;
    std::optional<int64_t> want;
  } cases[] = {
      {"Africa/Cairo", "2024-03-09", 10, 0, utc_ms(2024, 3, 9, 8)},
      // Hour 24 is the next day's midnight; minute 90 is an hour and a half.
      {"Africa/Cairo", "2024-03-09", 24, 0, utc_ms(2024, 3, 9, 22)},
      {"Africa/Cairo", "2024-03-09", 0, 90, utc_ms(2024, 3, 8, 23, 30)},
      // Inside the gap: read with the offset before the change (+2), i.e. 01:30 new time.
      {"Africa/Cairo", "2024-04-26", 0, 30, utc_ms(2024, 4, 25, 22, 30)},
      // Repeated hour: the earlier instant.
      {"Africa/Cairo", "2024-10-31", 23, 30, utc_ms(2024, 10, 31, 20, 30)},
      {"Unknown/Zone", "2024-03-09", 0, 0, std::nullopt},
      {"Africa/Cairo", "2024-3-32", 0, 0, std::nullopt},
      // Far beyond the calendar: the date at 00:00 is used.
      {"UTC", "2024-03-09", 4'000'000'000u, 0, utc_ms(2024, 3, 9)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_instant(c.zone, c.date, c.hour, c.minute), c.want) << c.date << " " << c.hour << ":" << c.minute;
  }
}

TEST(BusinessTimeTest, WeekStartsOnSaturday) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"2024-03-09", "2024-03-09"}, {"2024-03-10", "2024-03-09"}, {"2024-03-15", "2024-03-09"},
      {"2024-01-01", "2023-12-30"}, {"2024-1-1", "2023-12-30"},   {"2024-01-01T00", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(week_start(c.in).value_or("none"), c.want) << c.in;
}

}  // namespace
}  // namespace palvo::rules
