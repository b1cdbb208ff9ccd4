#pragma once
// Business time: instants travel in UTC; the wall-clock reading of a branch's
// zone comes from the native time rules, never from a zone database of App's
// own. Every function that meets a zone the rules do not know retries with
// "Africa/Cairo". Pure functions on the UI thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace palvo::app {

// An instant in UTC (microsecond precision; the same type as the API's DateTime).
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline constexpr const char* kFallbackZone = "Africa/Cairo";

// The local date "YYYY-MM-DD", hour and minute of an instant in a zone.
struct ZoneLocalParts {
  std::string date;
  int hour = 0;
  int minute = 0;
};

// The native time rules. Each answers none for a zone it does not know.
class ZoneRules {
 public:
  virtual ~ZoneRules() = default;
  virtual std::optional<ZoneLocalParts> local_parts(const std::string& zone, int64_t at_ms) const = 0;
  virtual std::optional<int64_t> local_instant(const std::string& zone, const std::string& date, int hour,
                                               int minute) const = 0;
  virtual std::optional<std::string> business_date(const std::string& zone, int64_t at_ms) const = 0;
  // [start, end) in Unix ms of the local day `date`.
  virtual std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string& zone,
                                                                const std::string& date) const = 0;
  // The business's calendar: the first day (Saturday) of the week that holds
  // `date` ("YYYY-MM-DD"), and the first and last day of the pay period that
  // holds it when periods start on `start_day` (clamped into 1..28). None for
  // a date the rules do not read.
  virtual std::optional<std::string> week_start(const std::string& date) const = 0;
  virtual std::optional<std::pair<std::string, std::string>> pay_period(const std::string& date,
                                                                        int64_t start_day) const = 0;
};

// A wall-clock reading: the fields of the local time in a zone (month 1..12).
struct WallClock {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const WallClock&, const WallClock&) = default;
};

// A value as dates reach the screens: none, a boolean, an integer or real
// number of Unix milliseconds, text, or an instant.
using LooseValue = std::variant<std::monostate, bool, int64_t, double, std::string, Instant>;

int64_t unix_ms(Instant t);  // rounded down
Instant from_unix_ms(int64_t ms);

// "2026-03-05T09:30:00.007Z" (year padded to four digits; microseconds dropped).
std::string iso_string(Instant t);
WallClock in_zone(const ZoneRules& rules, Instant t, const std::string& zone);
// The instant of a wall-clock time; month is zero-based and the date is
// normalised (month 12 is January of the next year, day 0 the last day of the
// month before).
Instant wall_clock(const ZoneRules& rules, const std::string& zone, int year, int month0, int day, int hour = 0,
                   int minute = 0);
// Reads an instant leniently; none for unreadable text. A bare date
// ("2026-03-05") is midnight UTC; other text without a zone designator is a
// reading of the computer's own clock. A number of milliseconds outside
// +-8.64e15 throws std::range_error.
std::optional<Instant> parse_js_date(const LooseValue& value);
// The Unix microseconds of a wall-clock reading in the computer's own time
// zone; fields past their range roll over (month 13 is January of the next
// year, day 0 the last day of the month before). None when the platform
// cannot place the reading.
std::optional<int64_t> computer_local_us(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                         int64_t second, int64_t micros);
// The wall-clock fields read back as a UTC instant (for spreadsheet serials).
Instant wall_clock_as_utc(const WallClock& w);
bool is_known_timezone(const ZoneRules& rules, const std::string& zone);

// The calendar date of year, zero-based month and day, normalised through a
// UTC date, written "YYYY-MM-DD".
std::string normalised_date(int year, int month0, int day);

}  // namespace palvo::app
