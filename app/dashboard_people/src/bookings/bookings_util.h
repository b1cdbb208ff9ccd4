#pragma once
// The arithmetic every bookings screen shares: the service day of a branch and
// booking dates ("yyyy-mm-dd" in the branch's zone; the day turns at local
// midnight), the opening window of a day, the status filters, the held and
// late marks, the hour ticks and the place of a booking on the timeline, and
// the figures of a day. Pure functions.

#include "palvo/api/bookings_api.h"
#include "palvo/api/reservations_api.h"
#include "palvo/app/format/zone.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::people {

// The calendar date of `now` in the zone (an unknown zone reads as Cairo).
std::string service_today(const ZoneRules& rules, Instant now, const std::string& zone);
std::string booking_ymd(int year, int month, int day);
// The form only: four digits, two, two; the ranges are not checked.
bool is_booking_ymd(const std::optional<std::string>& text);
// Rolls over months and years as the calendar does (2024-13-01 + 0 is 2025-01-01).
std::string add_booking_days(const std::string& date, int days);
// 0 Sunday .. 6 Saturday.
int booking_weekday(const std::string& date);
// "HH:MM" as minutes after midnight; unreadable hours count 0, unreadable minutes are left out.
int minutes_of(const std::string& hhmm);

// The span of a day the timeline draws, minutes after local midnight.
struct DayWindow {
  int start = 720;
  int end = 1440;
  friend bool operator==(const DayWindow&, const DayWindow&) = default;
};
DayWindow day_window(const api::BookingSettings* settings, const std::string& date);

// The seven filters of the day list, in their order.
const std::vector<std::string>& booking_filters();
bool is_booking_filter(const std::string& text);
std::vector<api::BookingView> filter_bookings(const std::vector<api::BookingView>& bookings, const std::string& filter);
// The text key of a filter ("bookings.status.<filter>" for the single statuses).
std::string booking_filter_key(const std::string& filter);
bool is_active_booking(const std::string& status);
bool is_held_booking(const api::BookingView& b, Instant now);
bool is_late_booking(const api::BookingView& b, Instant now);

struct HourTick {
  std::string label;
  double left = 0;  // percent of the window
};
std::vector<HourTick> hour_ticks(DayWindow window, const std::function<std::string(int)>& format_hour);

// Left and width in percent of the window; never under 1.5 wide, never past the end.
struct TimelineSpan {
  double left = 0;
  double width = 0;
};
TimelineSpan timeline_span(const ZoneRules& rules, Instant starts_at, Instant ends_at, const std::string& date,
                           DayWindow window, const std::string& zone);

// "Needs a table", the labels joined with " + ", or a dash.
std::string booking_tables_text(const api::BookingView& b, const std::string& needs_table_text);

struct DayTotals {
  int64_t bookings = 0;
  int64_t covers = 0;  // seated and completed parties
  int64_t seated = 0;
  int64_t no_shows = 0;
  static DayTotals of(const std::vector<api::BookingView>& bookings);
};

// The booking dialog's times: "HH:MM" of an instant in the zone, and the
// instant of "H:MM" on a day (25:00 is one o'clock of the next day).
std::string local_hhmm(const ZoneRules& rules, Instant t, const std::string& zone);
Instant local_instant(const ZoneRules& rules, const std::string& day, const std::string& hhmm, const std::string& zone);
// One or two digits, a colon, two digits: an hour up to 29 (the small hours
// of a service day that runs past midnight) and a minute up to 59.
bool is_custom_time(const std::string& text);

// The active tables sorted by their labels in lower case.
std::vector<api::FloorTable> active_tables_by_label(const std::vector<api::FloorTable>& tables);

}  // namespace palvo::app::people
