// The bookings arithmetic: service days and date steps, the day's window, the
// hour ticks and the place of a booking on the timeline, filters and marks.

#include "bookings/bookings_util.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

// The parse result is dereferenced unchecked, so pass only date strings that parse_js_date
// accepts; the tests use full UTC forms ending in Z.
Instant at(const char* iso) {
  return *parse_js_date(LooseValue(std::string(iso)));
}

// By default the booking runs ninety minutes from 16:00 UTC and its hold begins half an hour
// before the start. Only the status and the three instants are set here; tests that depend on
// tables or party size set those themselves.
api::BookingView booking(const std::string& status, const char* starts = "2026-10-08T16:00:00Z",
                         const char* ends = "2026-10-08T17:30:00Z", const char* held = "2026-10-08T15:30:00Z") {
  api::BookingView b;
  b.status = status;
  b.starts_at = at(starts);
  b.ends_at = at(ends);
  b.held_from = at(held);
  return b;
}

TEST(BookingDays, ServiceDayTurnsAtLocalMidnight) {
  // 22:30 UTC is 00:30 in Cairo, already the 15th, while 21:59 UTC is 23:59, still the 14th.
  const auto rules = app::testing::native_rules();
  // Cairo is two hours ahead of UTC in January.
  EXPECT_EQ(service_today(*rules, at("2026-01-14T22:30:00Z"), "Africa/Cairo"), "2026-01-15");
  EXPECT_EQ(service_today(*rules, at("2026-01-14T21:59:00Z"), "Africa/Cairo"), "2026-01-14");
  // An unknown zone name still yields a date instead of failing. UTC and Cairo agree on the 14th
  // at this instant, so the case ties the result to neither.
  EXPECT_EQ(service_today(*rules, at("2026-01-14T21:59:00Z"), "Nowhere/Else"), "2026-01-14");
}

TEST(BookingDays, DateStepsRollOverAsTheCalendarDoes) {
  struct Case {
    const char* date;
    int days;
    const char* want;
  };
  // A step of zero days still normalises: month 13 of 2024 comes back as January 2025.
  for (const Case& c : {Case{"2024-02-28", 1, "2024-02-29"}, Case{"2024-03-01", -1, "2024-02-29"},
                        Case{"2024-12-31", 1, "2025-01-01"}, Case{"2024-13-01", 0, "2025-01-01"}})
    EXPECT_EQ(add_booking_days(c.date, c.days), c.want) << c.date;
  // Weekdays count from Sunday as 0 to Saturday as 6, the same numbering the opening hours use
  // below.
  EXPECT_EQ(booking_weekday("2024-06-02"), 0);
  EXPECT_EQ(booking_weekday("2024-06-08"), 6);
  // The year is padded to four digits, and month and day to two.
  EXPECT_EQ(booking_ymd(826, 3, 5), "0826-03-05");
}

TEST(BookingDays, OnlyTheFormMakesABookingDate) {
  // Only the digits and dashes are checked, not the calendar, so month 13 and day 45 pass.
  EXPECT_TRUE(is_booking_ymd(std::string("2024-13-45")));
  for (const std::optional<std::string>& bad :
       {std::optional<std::string>("2024-1-05"), std::optional<std::string>(" 2024-01-05"), std::optional<std::string>()})
    EXPECT_FALSE(is_booking_ymd(bad));
}

TEST(BookingDays, MinutesOfReadsWhatItCan) {
  struct Case {
    const char* text;
    int want;
  };
  // Each side of the colon is read on its own and an unreadable or missing part counts as zero:
  // "09:ab" gives 9 * 60 = 540 and "x:30" gives 30. Empty text therefore gives the same 0 as
  // midnight.
  for (const Case& c : {Case{"09:30", 570}, Case{"9", 540}, Case{" 10 : 15 ", 615}, Case{"09:ab", 540}, Case{"", 0},
                        Case{"x:30", 30}})
    EXPECT_EQ(minutes_of(c.text), c.want) << c.text;
}

TEST(BookingDays, TheWindowComesFromTheWeekdaysHours) {
  api::BookingSettings s;
  // Each call replaces the hours in the shared settings, so the order of the checks matters: the
  // empty-settings case must run before the first call, and the Monday case relies on the Sunday
  // entry left by the last one.
  auto hours = [&](const char* open, const char* close) {
    s.hours = {api::HoursEntry{close, 0, open}};  // Sunday
    return day_window(&s, "2024-06-02");
  };
  // Without settings, or without an entry for the weekday, the window falls back to noon until
  // midnight, in minutes of the day.
  EXPECT_EQ(day_window(nullptr, "2024-06-02"), (DayWindow{720, 1440}));
  EXPECT_EQ(day_window(&s, "2024-06-02"), (DayWindow{720, 1440}));
  // A closing time at or before the opening one widens the window to the whole day, as 02:00 does
  // after 18:00.
  EXPECT_EQ(hours("18:00", "02:00"), (DayWindow{0, 1440}));
  EXPECT_EQ(hours("12:00", "12:00"), (DayWindow{0, 1440}));
  EXPECT_EQ(hours("09:00", "23:00"), (DayWindow{540, 1380}));
  // Monday has no entry.
  EXPECT_EQ(day_window(&s, "2024-06-03"), (DayWindow{720, 1440}));
}

TEST(BookingTimeline, HourTicksAcrossTheWindow) {
  auto hour = [](int h) { return std::to_string(h); };
  const auto a = hour_ticks({540, 1380}, hour);
  // Both ends get a tick: 9 to 23 inclusive makes 15.
  ASSERT_EQ(a.size(), 15u);
  EXPECT_DOUBLE_EQ(a.front().left, 0);
  EXPECT_DOUBLE_EQ(a.back().left, 100);
  // The window opens at 9:30, so the first tick is the next full hour, 30 minutes into a span of
  // 810.
  const auto b = hour_ticks({570, 1380}, hour);
  EXPECT_EQ(b.front().label, "10");
  EXPECT_DOUBLE_EQ(b.front().left, 30.0 / 810 * 100);
  const auto c = hour_ticks({720, 1440}, hour);
  ASSERT_EQ(c.size(), 13u);
  // The closing midnight reaches the label function as hour 0, not 24.
  EXPECT_EQ(c.back().label, "0");
  EXPECT_EQ(hour_ticks({0, 1440}, hour).size(), 25u);
}

TEST(BookingTimeline, SpansAreCutToTheWindowAndNeverTooThin) {
  const auto rules = app::testing::native_rules();
  const std::string day = "2026-01-14";  // Cairo midnight is 22:00 UTC the day before
  struct Case {
    const char* what;
    const char* starts;
    const char* ends;
    DayWindow window;
    // Both are percentages of the window's length. For the first case 10:00 UTC is minute 720 in
    // Cairo, so left is (720 - 600) / 600 = 20 and width is 15 / 600 = 2.5. Five minutes would be
    // about 0.83 and is raised to the minimum of 1.5.
    double left, width;
  };
  const Case cases[] = {
      {"a quarter of an hour in ten hours", "2026-01-14T10:00:00Z", "2026-01-14T10:15:00Z", {600, 1200}, 20, 2.5},
      {"five minutes still shows", "2026-01-14T10:00:00Z", "2026-01-14T10:05:00Z", {600, 1200}, 20, 1.5},
      {"began before the window", "2026-01-14T07:00:00Z", "2026-01-14T09:00:00Z", {600, 1200}, 0, 10},
      {"ends after the window", "2026-01-14T17:00:00Z", "2026-01-14T19:00:00Z", {600, 1200}, 90, 10},
  };
  for (const Case& c : cases) {
    const TimelineSpan s = timeline_span(*rules, at(c.starts), at(c.ends), day, c.window, "Africa/Cairo");
    EXPECT_NEAR(s.left, c.left, 1e-9) << c.what;
    EXPECT_NEAR(s.width, c.width, 1e-9) << c.what;
  }
  // After the window has closed: nothing to draw.
  EXPECT_LE(timeline_span(*rules, at("2026-01-14T21:00:00Z"), at("2026-01-14T21:30:00Z"), day, {600, 1200},
                          "Africa/Cairo")
                .width,
            0);
}

TEST(BookingMarks, FiltersLateAndHeld) {
  const std::vector<api::BookingView> day = {booking("confirmed"), booking("seated"), booking("completed"),
                                             booking("no_show"), booking("cancelled"), booking("waitlist")};
  // Active covers confirmed and seated; completed, no-show, cancelled and waitlist bookings drop
  // out.
  EXPECT_EQ(filter_bookings(day, "active").size(), 2u);
  EXPECT_EQ(filter_bookings(day, "no_show").size(), 1u);
  EXPECT_EQ(filter_bookings(day, "all").size(), 6u);
  EXPECT_EQ(booking_filter_key("active"), "bookings.filterActive");
  EXPECT_EQ(booking_filter_key("no_show"), "bookings.status.no_show");
  EXPECT_EQ(booking_filter_key("all"), "common.all");

  // One minute past the default start: a confirmed party is late, a seated one has already
  // arrived.
  const Instant now = at("2026-10-08T16:01:00Z");
  EXPECT_TRUE(is_late_booking(booking("confirmed"), now));
  EXPECT_FALSE(is_late_booking(booking("seated"), now));
  // The hold counts from its very first minute, since held_from equals now here, and the start is
  // still an hour away.
  EXPECT_TRUE(is_held_booking(booking("confirmed", "2026-10-08T17:00:00Z", "2026-10-08T18:00:00Z",
                                      "2026-10-08T16:01:00Z"),
                              now));
  EXPECT_FALSE(is_held_booking(booking("seated"), now));
}

TEST(BookingMarks, TablesTextAndTotals) {
  api::BookingView b = booking("seated");
  b.table_labels = {"T1", "T2"};
  EXPECT_EQ(booking_tables_text(b, "needs"), "T1 + T2");
  b.needs_table = true;
  // The missing-table flag wins even while labels are present.
  EXPECT_EQ(booking_tables_text(b, "needs"), "needs");
  b.needs_table = false;
  b.table_labels.clear();
  EXPECT_EQ(booking_tables_text(b, "needs"), "\xE2\x80\x94");

  std::vector<api::BookingView> day = {booking("confirmed"), booking("seated"), booking("completed"), booking("no_show")};
  day[0].party_size = 6;
  day[1].party_size = 3;
  day[2].party_size = 2;
  const DayTotals t = DayTotals::of(day);
  EXPECT_EQ(t.bookings, 4);
  // Covers add up seated and completed parties, 3 + 2, while the seated count leaves the completed
  // one out.
  EXPECT_EQ(t.covers, 5);  // a confirmed party of six adds nothing
  EXPECT_EQ(t.seated, 1);
  EXPECT_EQ(t.no_shows, 1);
}

TEST(BookingTimes, CustomTimesAndLocalInstants) {
  // Past midnight the service day runs on to 29:59; a minute is a clock's.
  for (const char* ok : {"7:05", "19:30", "0:00", "23:59", "24:00", "25:00", "29:59"})
    EXPECT_TRUE(is_custom_time(ok)) << ok;
  // Minutes need two digits and stop at 59, the separator must be a colon, and hour 30 is already
  // too late.
  for (const char* bad : {"7:5", "7.05", "1930", "", "25:99", "12:60", "30:00", "99:00"})
    EXPECT_FALSE(is_custom_time(bad)) << bad;
  const auto rules = app::testing::native_rules();
  // Cairo's 19:30 less two hours is 17:30 UTC; local_hhmm below takes the same instant back to
  // 19:30.
  EXPECT_EQ(iso_string(local_instant(*rules, "2026-01-14", "19:30", "Africa/Cairo")), "2026-01-14T17:30:00.000Z");
  // The conversion itself rolls over: 25:00 is one o'clock of the next day.
  EXPECT_EQ(iso_string(local_instant(*rules, "2026-01-14", "25:00", "Africa/Cairo")), "2026-01-14T23:00:00.000Z");
  EXPECT_EQ(local_hhmm(*rules, at("2026-01-14T17:30:00Z"), "Africa/Cairo"), "19:30");
}

}  // namespace
}  // namespace palvo::app::people
