/*
 * Converts between instants and a branch's local calendar, with care for clock changes and for the
 * ends of the calendar range. The business_time functions work on typed dates and a zone the
 * caller has already found; local-to-UTC conversion there goes through resolve, which reports a
 * gap so that each caller can choose its own fallback. The rules functions wrap them for text
 * dates and Unix milliseconds: they find the zone, parse the input, delegate and convert the
 * result, and a failure at any of these steps becomes nullopt.
 */
#include "palvo/domain/business_time.h"

#include <exception>

#include "palvo/domain/rules_common.h"

namespace palvo::business_time {
namespace {

using std::chrono::seconds;
using std::chrono::minutes;

// year_month_day handles years -32767..32767; keep a day of slack at each end
// so that the next day and local offsets stay representable.
const date::sys_days kFirstDay = date::sys_days{date::year{-32767} / 1 / 2};
const date::sys_days kLastDay = date::sys_days{date::year{32767} / 12 / 30};

// Both ends are inclusive.
bool day_ok(date::sys_days d) { return d >= kFirstDay && d <= kLastDay; }

// The instant of a local time, or nullopt when it falls in a gap. A repeated
// local time gives the earlier instant (the offset in force before the change).
std::optional<date::sys_seconds> resolve(const date::time_zone& zone, date::local_seconds local) {
  const date::local_info info = zone.get_info(local);
  switch (info.result) {
    case date::local_info::unique:
    case date::local_info::ambiguous:
      // For a repeated time, first holds the offset before the change. If clocks go back from +3
      // to +2, a repeated 23:30 becomes 20:30 UTC, not 21:30.
      return date::sys_seconds{local.time_since_epoch() - info.first.offset};
    default:
      return std::nullopt;
  }
}

}  // namespace

const date::time_zone* find_zone(std::string_view name) {
  if (name.empty()) return nullptr;
  try {
    // locate_zone throws for an unknown name, which becomes nullptr here. The zone belongs to the
    // library's database and must not be freed.
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool instant_in_range(Instant at) {
  // This tests the UTC date. The local date can differ by a day, so local_parts checks again once
  // the offset is added.
  const auto days = date::floor<date::days>(at);
  return day_ok(days);
}

std::optional<date::year_month_day> business_date_of(const date::time_zone& zone, Instant at) {
  const auto local = local_parts(zone, at);
  if (!local) return std::nullopt;
  return local->date;
}

std::optional<LocalTime> local_parts(const date::time_zone& zone, Instant at) {
  if (!instant_in_range(at)) return std::nullopt;
  const auto secs = date::floor<seconds>(at);
  const auto offset = zone.get_info(secs).offset;
  // From here on the value is a wall-clock reading, although its type is still sys_time. With
  // offset +2, 22:30 UTC becomes 00:30 on the next day, giving 1800 seconds of day, hour 0 and
  // minute 30.
  const auto local = secs + offset;
  const auto day = date::floor<date::days>(local);
  if (!day_ok(day)) return std::nullopt;
  // floor rounds down before 1970 too, so this stays within 0 to 86399.
  const auto sod = (local - day).count();
  return LocalTime{date::year_month_day{day}, static_cast<uint32_t>(sod / 3600),
                   static_cast<uint32_t>((sod / 60) % 60)};
}

std::optional<date::sys_seconds> local_midnight(const date::time_zone& zone, date::year_month_day day) {
  if (!day.ok() || !day_ok(date::sys_days{day})) return std::nullopt;
  const date::local_seconds start{date::local_days{day}};
  // If clocks jump from 00:00 to 01:00, the first two tries fall in the gap and 01:00 is returned,
  // the first moment of that day.
  for (const auto m : {minutes{0}, minutes{30}, minutes{60}, minutes{90}}) {
    if (auto t = resolve(zone, start + m)) return t;
  }
  // Reached when all four times are missing, for instance when a zone skips the whole day.
  return date::sys_seconds{start.time_since_epoch()};
}

std::optional<std::pair<date::sys_seconds, date::sys_seconds>> day_bounds(const date::time_zone& zone,
                                                                           date::year_month_day day) {
  if (!day.ok()) return std::nullopt;
  const auto next = date::year_month_day{date::sys_days{day} + date::days{1}};
  const auto start = local_midnight(zone, day);
  // The end is found by the same search as the next day's start, so neighbouring days meet
  // exactly. For kLastDay the next day is out of range and the answer is nullopt.
  const auto end = local_midnight(zone, next);
  if (!start || !end) return std::nullopt;
  return std::make_pair(*start, *end);
}

std::optional<date::sys_seconds> local_instant(const date::time_zone& zone, date::year_month_day day,
                                               uint32_t hour, uint32_t minute) {
  if (!day.ok() || !day_ok(date::sys_days{day})) return std::nullopt;
  const date::local_seconds midnight{date::local_days{day}};
  // Widening to 64 bits keeps a large hour count from wrapping. Hour 25 gives 01:00 on the next
  // day.
  date::local_seconds wall = midnight + seconds{static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60};
  // If the extra hours leave the supported span, hour and minute are dropped and the day's
  // midnight is used.
  if (!day_ok(date::sys_days{date::floor<date::days>(wall).time_since_epoch()})) wall = midnight;
  if (auto t = resolve(zone, wall)) return t;
  for (int k = 1; k <= 180; ++k) {
    if (auto t = resolve(zone, wall + minutes{k})) {
      // t is the first minute tried that exists, so a second earlier the old offset still applies.
      // If 02:00 jumps to 03:00 (+1 to +2), 02:30 finds 03:00 at k = 30 and is read with +1 as
      // 01:30 UTC, which local clocks show as 03:30.
      const auto before = zone.get_info(*t - seconds{1}).offset;
      return date::sys_seconds{wall.time_since_epoch() - before};
    }
  }
  // No valid time within three hours: the wall time is taken as UTC.
  return date::sys_seconds{wall.time_since_epoch()};
}

std::optional<date::year_month_day> week_start(date::year_month_day day) {
  if (!day.ok()) return std::nullopt;
  const date::sys_days d{day};
  // Days back to Saturday: Saturday 0, Sunday 1, Monday 2, ... Friday 6.
  const unsigned wd = date::weekday{d}.c_encoding();  // Sunday 0 .. Saturday 6
  // Wednesday is 3, so it goes back (3 + 1) % 7 = 4 days.
  const auto back = date::days{(wd + 1) % 7};
  const auto start = d - back;
  // The first days of the span can have their Saturday before kFirstDay.
  if (!day_ok(start)) return std::nullopt;
  return date::year_month_day{start};
}

}  // namespace palvo::business_time

namespace palvo::rules {
namespace bt = business_time;

namespace {
// The supported span stays near 10^12 seconds either side of 1970, so the product fits in 64 bits.
int64_t to_ms(date::sys_seconds s) { return static_cast<int64_t>(s.time_since_epoch().count()) * 1000; }
bt::Instant instant_of(int64_t ms) { return bt::Instant{std::chrono::milliseconds{ms}}; }
}  // namespace

std::optional<std::string> business_date(std::string_view zone, int64_t at_ms) {
  const auto at = instant_of(at_ms);
  if (!bt::instant_in_range(at)) return std::nullopt;
  const auto* z = bt::find_zone(zone);
  if (z == nullptr) return std::nullopt;
  const auto d = bt::business_date_of(*z, at);
  if (!d) return std::nullopt;
  return write_date(*d);
}

std::optional<LocalParts> local_parts(std::string_view zone, int64_t at_ms) {
  const auto at = instant_of(at_ms);
  if (!bt::instant_in_range(at)) return std::nullopt;
  const auto* z = bt::find_zone(zone);
  if (z == nullptr) return std::nullopt;
  const auto p = bt::local_parts(*z, at);
  if (!p) return std::nullopt;
  return LocalParts{write_date(p->date), p->hour, p->minute};
}

std::optional<DayBounds> day_bounds(std::string_view zone, std::string_view date_text) {
  const auto* z = bt::find_zone(zone);
  if (z == nullptr) return std::nullopt;
  const auto d = read_date(date_text);
  if (!d) return std::nullopt;
  const auto b = bt::day_bounds(*z, *d);
  if (!b) return std::nullopt;
  return DayBounds{to_ms(b->first), to_ms(b->second)};
}

std::optional<int64_t> local_instant(std::string_view zone, std::string_view date_text, uint32_t hour,
                                     uint32_t minute) {
  const auto* z = bt::find_zone(zone);
  if (z == nullptr) return std::nullopt;
  const auto d = read_date(date_text);
  if (!d) return std::nullopt;
  // hour and minute are passed on unchecked, so values past the end of the day roll forward and
  // are not refused.
  const auto t = bt::local_instant(*z, *d, hour, minute);
  if (!t) return std::nullopt;
  return to_ms(*t);
}

// Needs no zone, because the week depends on the calendar date alone.
std::optional<std::string> week_start(std::string_view date_text) {
  const auto d = read_date(date_text);
  if (!d) return std::nullopt;
  const auto w = bt::week_start(*d);
  if (!w) return std::nullopt;
  return write_date(*w);
}

}  // namespace palvo::rules
