/*
 * Converts between instants, wall clocks in a named zone and date texts. Dates go through a count
 * of days since 1970-01-01: normalised_days folds months and days outside their range into it, and
 * civil_from_days turns it back. What a zone's clock shows comes from ZoneRules, asked for the
 * given zone and then for kFallbackZone, with an exception if neither is known. parse_js_date
 * takes instants, numbers and texts, and sends most texts without a zone to computer_local_us.
 */
#include "palvo/app/format/zone.h"
#include "palvo/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace palvo::app {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// The furthest a JavaScript Date reaches, 100,000,000 days either side of 1970. In microseconds it
// still fits an int64.
constexpr int64_t kMaxJsMs = 8'640'000'000'000'000;
constexpr size_t kMaxDateText = 256;

// Days since 1970-01-01 of a proleptic Gregorian date (any int64 range we meet).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // The year is taken to start in March, so the leap day falls at its end and does not shift the
  // months.
  y -= m <= 2 ? 1 : 0;
  // Whole 400-year cycles of 146097 days. Subtracting 399 makes the division round down for
  // negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from March: for April the month index is 1 and (153 + 2) / 5 =
  // 31, the length of March.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The parts of a date text: "[+-]YYYY[YY][-]MM[-]DD", then optionally " " or
// "T", "HH", "[:]MM", "[:]SS", "[.,]fraction" (each of the last three only
// after the one before it) and a zone: "Z" or "[+-]HH[[:]MM]", a blank
// allowed before it. Read in one pass for each year length, longest first.
struct IsoParts {
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string fraction;
  bool zone = false;  // "Z" or an offset was written
  bool offset = false, negative_offset = false;
  int64_t offset_hours = 0, offset_minutes = 0;
};

// Checks the shape only, not the ranges: month 13 or hour 25 passes, and the later day and time
// arithmetic carries it over.
std::optional<IsoParts> iso_parts_with(std::string_view t, size_t year_digits) {
  IsoParts p;
  size_t i = 0;
  const auto digit = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
  const auto is = [&](size_t k, char c) { return k < t.size() && t[k] == c; };
  // `n` digits at i, taken; none (and nothing taken) otherwise.
  const auto digits = [&](size_t n) -> std::optional<int64_t> {
    for (size_t k = 0; k < n; ++k) {
      if (!digit(i + k)) return std::nullopt;
    }
    int64_t v = 0;
    for (size_t k = 0; k < n; ++k) v = v * 10 + (t[i + k] - '0');
    i += n;
    return v;
  };
  bool negative_year = false;
  if (is(i, '+') || is(i, '-')) negative_year = t[i++] == '-';
  const auto year = digits(year_digits);
  if (!year) return std::nullopt;
  p.year = negative_year ? -*year : *year;
  if (is(i, '-')) ++i;
  const auto month = digits(2);
  if (!month) return std::nullopt;
  if (is(i, '-')) ++i;
  const auto day = digits(2);
  if (!day) return std::nullopt;
  p.month = *month;
  p.day = *day;
  if (i == t.size()) return p;
  if (!is(i, ' ') && !is(i, 'T')) return std::nullopt;
  ++i;
  const auto hour = digits(2);
  if (!hour) return std::nullopt;
  p.hour = *hour;
  // If two digits do not follow, the colon is given back. "T10:5" then stops at the colon, and the
  // test for the end of the text refuses it.
  const size_t before_minute = i;
  if (is(i, ':')) ++i;
  if (const auto minute = digits(2)) {
    p.minute = *minute;
    const size_t before_second = i;
    if (is(i, ':')) ++i;
    if (const auto second = digits(2)) {
      p.second = *second;
      if ((is(i, '.') || is(i, ',')) && digit(i + 1)) {
        const size_t start = ++i;
        while (digit(i)) ++i;
        p.fraction = std::string(t.substr(start, i - start));
      }
    } else {
      i = before_second;
    }
  } else {
    i = before_minute;
  }
  const size_t before_zone = i;
  if (is(i, ' ')) ++i;
  if (is(i, 'z') || is(i, 'Z')) {
    ++i;
    p.zone = true;
  } else if (is(i, '+') || is(i, '-')) {
    p.negative_offset = t[i++] == '-';
    const auto hours = digits(2);
    if (!hours) return std::nullopt;
    p.zone = true;
    p.offset = true;
    p.offset_hours = *hours;
    const size_t before_minutes = i;
    if (is(i, ':')) ++i;
    if (const auto minutes = digits(2)) p.offset_minutes = *minutes;
    else i = before_minutes;
  } else {
    i = before_zone;
  }
  // Anything left over makes the whole text unreadable.
  if (i != t.size()) return std::nullopt;
  return p;
}

// A wrong year length usually fails on the parts after it: "20240115" with six year digits leaves
// only "15" for month and day, so it is read with four.
std::optional<IsoParts> iso_parts(std::string_view t) {
  for (const size_t year_digits : {6, 5, 4}) {
    if (auto p = iso_parts_with(t, year_digits)) return p;
  }
  return std::nullopt;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

// The inverse of days_from_civil, again with years that start in March.
Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day count so that dividing by 365 gives the year within the
  // cycle.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// C++ division rounds toward zero; rounding down puts times before 1970 in the right day. -1 over
// 1000 gives -1 here, not 0.
int64_t floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days of a year, month (1-based, may run past 12 or below 1) and day (may be 0 or past the month).
int64_t normalised_days(int64_t year, int64_t month1, int64_t day) {
  // Month 14 becomes February of the next year and month 0 December of the year before. The day is
  // added as a plain offset from the 1st, so day 0 is the last day of the previous month.
  const int64_t m0 = month1 - 1;
  const int64_t y = year + floor_div(m0, 12);
  const int64_t m = m0 - floor_div(m0, 12) * 12 + 1;
  return days_from_civil(y, m, 1) + day - 1;
}

// Years outside 0 to 9999 get a sign and six digits, as in JavaScript's ISO texts: -1 is
// "-000001".
std::string year_text(int64_t year) {
  char buf[32];
  if (year >= 0 && year <= 9999) {
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(year));
  } else {
    std::snprintf(buf, sizeof buf, "%c%06lld", year < 0 ? '-' : '+', static_cast<long long>(std::llabs(year)));
  }
  return buf;
}

std::string two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string date_text(int64_t days) {
  const Civil c = civil_from_days(days);
  return year_text(c.year) + "-" + two(c.month) + "-" + two(c.day);
}

// An unknown zone does not fail: it is read as kFallbackZone. Use is_known_timezone to tell the
// two apart.
ZoneLocalParts parts_or_fallback(const ZoneRules& rules, const std::string& zone, int64_t ms) {
  if (auto p = rules.local_parts(zone, ms)) return *p;
  if (auto p = rules.local_parts(kFallbackZone, ms)) return *p;
  throw std::runtime_error("missing value: the time rules do not know Africa/Cairo");
}

}  // namespace

int64_t unix_ms(Instant t) {
  return floor_div(t.time_since_epoch().count(), 1000);
}

Instant from_unix_ms(int64_t ms) {
  return Instant(std::chrono::microseconds(ms * 1000));
}

std::string iso_string(Instant t) {
  const int64_t ms = unix_ms(t);
  const int64_t days = floor_div(ms, kMsPerDay);
  // Never negative, because days was rounded down; the fields below rely on that.
  const int64_t in_day = ms - days * kMsPerDay;
  char buf[32];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d.%03dZ", static_cast<int>(in_day / 3'600'000),
                static_cast<int>(in_day / 60'000 % 60), static_cast<int>(in_day / 1000 % 60),
                static_cast<int>(in_day % 1000));
  return date_text(days) + buf;
}

WallClock in_zone(const ZoneRules& rules, Instant t, const std::string& zone) {
  const int64_t ms = unix_ms(t);
  const ZoneLocalParts p = parts_or_fallback(rules, zone, ms);
  WallClock w;
  int y = 0, m = 0, d = 0;
  if (std::sscanf(p.date.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
    throw std::runtime_error("malformed local date from the time rules");
  w.year = y;
  w.month = m;
  w.day = d;
  w.hour = p.hour;
  w.minute = p.minute;
  // The rules give no seconds, so these come from the instant itself, which is right while the
  // zone's offset is a whole number of minutes.
  const int64_t in_minute = ms - floor_div(ms, 60'000) * 60'000;
  w.second = static_cast<int>(in_minute / 1000);
  w.millisecond = static_cast<int>(in_minute % 1000);
  return w;
}

// month0 counts from 0, and month and day may lie outside their range: year 2024, month 0, day 0
// is "2023-12-31".
std::string normalised_date(int year, int month0, int day) {
  return date_text(normalised_days(year, static_cast<int64_t>(month0) + 1, day));
}

// Only the date is normalised; hour and minute go to the rules as given.
Instant wall_clock(const ZoneRules& rules, const std::string& zone, int year, int month0, int day, int hour,
                   int minute) {
  const std::string date = normalised_date(year, month0, day);
  auto ms = rules.local_instant(zone, date, hour, minute);
  if (!ms) ms = rules.local_instant(kFallbackZone, date, hour, minute);
  if (!ms) throw std::runtime_error("missing value: the time rules do not know Africa/Cairo");
  return from_unix_ms(*ms);
}

// A number beyond the JavaScript range throws range_error, while a non-finite number, an
// unreadable text or a text out of range gives no value.
std::optional<Instant> parse_js_date(const LooseValue& value) {
  if (const auto* t = std::get_if<Instant>(&value)) return *t;
  auto from_number = [](double x) -> std::optional<Instant> {
    if (!std::isfinite(x)) return std::nullopt;
    const double whole = std::trunc(x);
    if (std::fabs(whole) > static_cast<double>(kMaxJsMs)) throw std::range_error("Invalid time value");
    return from_unix_ms(palvo::numbers::whole_number<int64_t>(whole, palvo::numbers::Round::TowardZero));
  };
  if (const auto* i = std::get_if<int64_t>(&value)) {
    if (*i > kMaxJsMs || *i < -kMaxJsMs) throw std::range_error("Invalid time value");
    return from_unix_ms(*i);
  }
  if (const auto* x = std::get_if<double>(&value)) return from_number(*x);
  const auto* s = std::get_if<std::string>(&value);
  if (!s) return std::nullopt;
  const size_t first = s->find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return std::nullopt;
  const size_t last = s->find_last_not_of(" \t\n\r\f\v");
  const std::string text = s->substr(first, last - first + 1);
  // No readable date is this long.
  if (text.size() > kMaxDateText) return std::nullopt;
  const auto p = iso_parts(text);
  if (!p) return std::nullopt;
  const int64_t days = normalised_days(p->year, p->month, p->day);
  int64_t fraction_us = 0;
  if (!p->fraction.empty()) {
    // Brings the fraction to exactly six digits, so it reads as microseconds: "5" becomes 500000,
    // and digits after the sixth are dropped.
    std::string f = p->fraction.substr(0, 6);
    f.append(6 - f.size(), '0');
    fraction_us = std::stoll(f);
  }
  int64_t micros_in_day = ((p->hour * 60 + p->minute) * 60 + p->second) * 1'000'000 + fraction_us;
  // The offset is taken away to reach UTC: 10:00+02:00 is 08:00 UTC.
  if (p->offset) micros_in_day -= (p->negative_offset ? -1 : 1) * (p->offset_hours * 60 + p->offset_minutes) * 60'000'000;
  // Tested before the multiplication below so that it cannot overflow. The spare day lets an
  // offset bring a time back inside the limit, which is tested exactly afterwards.
  if (days > 100'000'001 || days < -100'000'001) return std::nullopt;
  int64_t micros = days * kMsPerDay * 1000 + micros_in_day;
  // A bare date is a day of the calendar, midnight UTC; any other reading
  // without a zone designator is one of the computer's own clock.
  const bool bare_date = text.size() == 10 && text[4] == '-' && text[7] == '-';
  // Compact dates such as "20240115" are not bare dates here, so they follow the computer's clock.
  // The UTC result is replaced, not adjusted.
  if (!p->zone && !bare_date) {
    auto local = computer_local_us(p->year, p->month, p->day, p->hour, p->minute, p->second, fraction_us);
    if (!local) return std::nullopt;
    micros = *local;
  }
  if (micros / 1000 > kMaxJsMs || micros / 1000 < -kMaxJsMs) return std::nullopt;
  return Instant(std::chrono::microseconds(micros));
}

std::optional<int64_t> computer_local_us(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                         int64_t second, int64_t micros) {
  constexpr int64_t kIntMax = std::numeric_limits<int>::max();
  // Keeps the casts to int below within range; mktime itself carries fields past their usual
  // limits.
  if (std::llabs(year) > 1'000'000 || std::llabs(month) > 1000 || std::llabs(day) > 100'000 ||
      std::llabs(hour) > 100'000 || std::llabs(minute) > 100'000 || std::llabs(second) > kIntMax) {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(day);
  tm.tm_hour = static_cast<int>(hour);
  tm.tm_min = static_cast<int>(minute);
  tm.tm_sec = static_cast<int>(second);
  tm.tm_isdst = -1;  // the zone's rules decide
  tm.tm_wday = -1;   // set by mktime only when it places the reading
  const std::time_t t = std::mktime(&tm);
  // mktime's -1 cannot signal failure, as it is also the true answer for one second before 1970
  // UTC.
  if (tm.tm_wday < 0) return std::nullopt;
  return static_cast<int64_t>(t) * 1'000'000 + micros;
}

// Reads the wall clock as if it were UTC, so the result is the real instant only in a zone without
// an offset.
Instant wall_clock_as_utc(const WallClock& w) {
  const int64_t days = normalised_days(w.year, w.month, w.day);
  const int64_t ms =
      days * kMsPerDay + ((static_cast<int64_t>(w.hour) * 60 + w.minute) * 60 + w.second) * 1000 + w.millisecond;
  return from_unix_ms(ms);
}

// Asks about the zone alone, with no fallback, at an arbitrary instant.
bool is_known_timezone(const ZoneRules& rules, const std::string& zone) {
  return rules.local_parts(zone, 0).has_value();
}

}  // namespace palvo::app
