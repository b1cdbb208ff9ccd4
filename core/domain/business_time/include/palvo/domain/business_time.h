#pragma once
// Business days and weeks in a branch's time zone. A sale at 00:30 local time
// belongs to that local day, whatever the UTC date. Zones come from the
// system's IANA database, looked up by exact name.
//
// Pure functions; the zone database is read-only and shared by all threads.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <date/date.h>
#include <date/tz.h>

namespace palvo::business_time {

using Instant = date::sys_time<std::chrono::milliseconds>;

// The zone named exactly `name` ("Africa/Cairo"), or nullptr for a name the
// database does not know (wrong case included).
const date::time_zone* find_zone(std::string_view name);

// Instants whose local date stays within the calendar span this library handles.
bool instant_in_range(Instant at);

struct LocalTime {
  date::year_month_day date;
  uint32_t hour = 0;
  uint32_t minute = 0;
};

// All of these need a non-null zone. The optional ones answer nullopt where
// the answer would leave the supported calendar span.
std::optional<date::year_month_day> business_date_of(const date::time_zone& zone, Instant at);
std::optional<LocalTime> local_parts(const date::time_zone& zone, Instant at);
// The instant at which the local day starts: 00:00, else the first of 00:30,
// 01:00, 01:30 that exists, else 00:00 taken as UTC.
std::optional<date::sys_seconds> local_midnight(const date::time_zone& zone, date::year_month_day day);
// [start, end) of the local day: 23 or 25 hours long on clock-change days.
std::optional<std::pair<date::sys_seconds, date::sys_seconds>> day_bounds(const date::time_zone& zone,
                                                                           date::year_month_day day);
// The instant of a wall-clock time; hours and minutes may run past the day.
// A time inside a spring-forward gap is read with the offset in force before it.
std::optional<date::sys_seconds> local_instant(const date::time_zone& zone, date::year_month_day day,
                                               uint32_t hour, uint32_t minute);
// The Saturday on or before the date.
std::optional<date::year_month_day> week_start(date::year_month_day day);

}  // namespace palvo::business_time

namespace palvo::rules {

struct DayBounds {
  int64_t start = 0;  // Unix ms
  int64_t end = 0;    // Unix ms, exclusive
};

struct LocalParts {
  std::string date;  // YYYY-MM-DD
  uint32_t hour = 0;
  uint32_t minute = 0;
};

// The bridge's rules: unknown zones, bad dates and instants outside the
// supported span answer nullopt.
std::optional<std::string> business_date(std::string_view zone, int64_t at_ms);
std::optional<LocalParts> local_parts(std::string_view zone, int64_t at_ms);
std::optional<DayBounds> day_bounds(std::string_view zone, std::string_view date);
std::optional<int64_t> local_instant(std::string_view zone, std::string_view date, uint32_t hour,
                                     uint32_t minute);
std::optional<std::string> week_start(std::string_view date);

}  // namespace palvo::rules
