/*
 * Supplies repeatable ids, random draws and time handling, so that the same inputs give the same
 * mock data. Ids come from hashing a key's UTF-16 units twice and laying the digits out as a UUID,
 * while MockRandom advances one 64-bit state per draw. Times are UTC instants that civil splits
 * into fields; MockClock shifts them by Cairo's offset, with summer time worked out by rule for
 * each year.
 */
#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"

#include <cmath>
#include <cstdio>

namespace palvo::app::mock {

namespace {
using namespace std::chrono;

// The 64-bit FNV offset basis and prime. Changing either changes all generated ids.
constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325ULL;
constexpr uint64_t kPrime = 0x100000001B3ULL;

// UTF-8 to UTF-16 code units; a malformed byte counts as U+FFFD.
std::u16string utf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      // Takes five payload bits from the lead byte and six from the next: C3 A9 gives (3 << 6) |
      // 0x29 = 0xE9.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower
      // ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Reads exactly n digits, with no sign or spaces. It checks the length itself and leaves out
// untouched on failure.
bool read_int(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    const int d = digit(s[i]);
    if (d < 0) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}
}  // namespace

// FNV-1a over whole 16-bit units instead of bytes, wrapping modulo 2^64. The seed alters the start
// value, so one text can give two different hashes.
uint64_t fnv(std::u16string_view text, uint64_t seed) {
  uint64_t h = seed ^ kOffsetBasis;
  for (char16_t u : text) {
    h ^= static_cast<uint64_t>(u);
    h *= kPrime;
  }
  return h;
}

uint64_t fnv(std::string_view utf8, uint64_t seed) { return fnv(std::u16string_view(utf16(utf8)), seed); }

// Prints two zero-padded halves, so the result is 16 digits long for any value, which mock_uuid's
// fixed positions rely on.
std::string hex64(uint64_t x) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(x >> 32), static_cast<unsigned>(x & 0xFFFFFFFFu));
  return buf;
}

// Lays two hashes out as a version 4 UUID. The digit of a at position 12 is skipped, with the
// fixed 4 in its place, and the first digit of b only selects the variant.
std::string mock_uuid(std::string_view key) {
  const std::u16string k = utf16(key);
  const std::string a = hex64(fnv(std::u16string_view(k), 0));
  const std::string b = hex64(fnv(std::u16string_view(k), 0x9E3779B97F4A7C15ULL));
  const int first = b[0] <= '9' ? b[0] - '0' : b[0] - 'a' + 10;
  // The low two bits pick the variant: 'e' is 14, and 14 & 3 = 2 gives 'a'.
  const char variant = "89ab"[first & 3];
  std::string id;
  id.reserve(36);
  id.append(a, 0, 8).append("-").append(a, 8, 4).append("-4").append(a, 13, 3).append("-");
  id.push_back(variant);
  id.append(b, 1, 3).append("-").append(b, 4, 12);
  return id;
}

// An xorshift64* step. A state of 0 would stay 0 and draw nothing but zeros. The shift by 11
// leaves 53 bits, as many as a double holds exactly.
uint64_t MockRandom::next() {
  uint64_t x = state_;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state_ = x;
  return (x * 0x2545F4914F6CDD1DULL) >> 11;
}

// Dividing by 2^53 gives a value from 0 up to but not including 1.
double MockRandom::next_double() { return static_cast<double>(next()) / 9007199254740992.0; }

// For a positive n the result lies in 0 to n - 1: with n = 6, a draw of 0.99 gives 5.94 and so 5.
int64_t MockRandom::next_int(int64_t n) { return palvo::numbers::whole_number<int64_t>(next_double() * static_cast<double>(n), palvo::numbers::Round::Down); }

// Walks the weights until the drawn amount is used up: for {1, 3} and a draw of 0.5, r goes 2, 1,
// -2 and index 1 is returned.
size_t MockRandom::weighted_index(std::span<const double> weights) {
  double total = 0;
  for (double w : weights) total += w;
  double r = next_double() * total;
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r < 0) return i;
  }
  // Reached when rounding or all-zero weights leave r at 0 or above. An empty list gives 0, which
  // is no valid index, so the caller has to rule that out.
  return weights.empty() ? 0 : weights.size() - 1;
}

CivilTime civil(Instant t) {
  // floor, unlike a truncating cast, puts times before 1970 in the right day and keeps in_day from
  // going negative.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const auto in_day = t - day;
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const auto secs = duration_cast<seconds>(in_day);
  c.hour = static_cast<int>(secs.count() / 3600);
  c.minute = static_cast<int>(secs.count() / 60 % 60);
  c.second = static_cast<int>(secs.count() % 60);
  c.micros = (in_day - secs).count();
  c.weekday = static_cast<int>(weekday{day}.iso_encoding());
  return c;
}

// Hours, minutes and seconds are added as durations, so hour 24 is midnight of the next day.
Instant utc(int year, int month, int day, int hour, int minute, int second) {
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  return Instant(d) + hours(hour) + minutes(minute) + seconds(second);
}

// Rounds down to the earlier millisecond, so a round trip through from_epoch_ms drops the
// microseconds.
int64_t epoch_ms(Instant t) { return floor<milliseconds>(t.time_since_epoch()).count(); }
Instant from_epoch_ms(int64_t ms) { return Instant(milliseconds(ms)); }

std::string two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Writes three decimals, or six when there are microseconds to keep: 1000 gives ".001Z" and 1500
// gives ".001500Z".
std::string iso(Instant t) {
  const CivilTime c = civil(t);
  char buf[48];
  const int ms = static_cast<int>(c.micros / 1000);
  const int us = static_cast<int>(c.micros % 1000);
  if (us == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, ms);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03dZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second, ms, us);
  }
  return buf;
}

// Accepts a date, optionally with time, fraction and offset, and gives nullopt unless the whole
// text fits. "2026-10-08T10:00+03:00" becomes 07:00 UTC; without an offset the time is taken as
// UTC.
std::optional<Instant> parse_iso(std::string_view s) {
  int y = 0, mo = 0, d = 0;
  if (!read_int(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !read_int(s, 5, 2, mo) || s[7] != '-' ||
      !read_int(s, 8, 2, d)) {
    return std::nullopt;
  }
  const year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                           std::chrono::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  if (s.size() == 10) return Instant(sys_days(ymd));
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  int h = 0, mi = 0, sec = 0;
  if (!read_int(s, 11, 2, h) || s.size() < 16 || s[13] != ':' || !read_int(s, 14, 2, mi)) return std::nullopt;
  size_t at = 16;
  int64_t micros = 0;
  if (at < s.size() && s[at] == ':') {
    if (!read_int(s, at + 1, 2, sec)) return std::nullopt;
    at += 3;
    if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
      ++at;
      // The first decimal is worth 100000 microseconds, so ".5" gives 500000. After six digits the
      // scale is 0 and further ones are read but add nothing.
      int64_t scale = 100000;
      const size_t start = at;
      while (at < s.size() && digit(s[at]) >= 0) {
        micros += digit(s[at]) * scale;
        scale /= 10;
        ++at;
      }
      if (at == start) return std::nullopt;
    }
  }
  if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
  int64_t offset_min = 0;
  if (at < s.size()) {
    const char z = s[at];
    if (z == 'Z' || z == 'z') {
      ++at;
    } else if (z == '+' || z == '-') {
      int oh = 0, om = 0;
      if (!read_int(s, at + 1, 2, oh)) return std::nullopt;
      at += 3;
      if (at < s.size() && s[at] == ':') ++at;
      if (at < s.size()) {
        if (!read_int(s, at, 2, om)) return std::nullopt;
        at += 2;
      }
      if (oh > 23 || om > 59) return std::nullopt;
      offset_min = (oh * 60 + om) * (z == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  if (at != s.size()) return std::nullopt;
  // The offset is subtracted, since local time at +03:00 is ahead of UTC.
  return Instant(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(sec) + microseconds(micros) -
         minutes(offset_min);
}

// ---- MockClock -----------------------------------------------------------------------------------

Instant MockClock::default_now() { return utc(2026, 10, 8, 7); }

namespace {
// Weekday numbered Monday 1 .. Sunday 7; steps back from the month's last day.
sys_days last_weekday(int year, int month, int wd) {
  const sys_days last = year_month_day_last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  sys_days d = last;
  while (static_cast<int>(weekday{d}.iso_encoding()) != wd) d -= days(1);
  return d;
}
}  // namespace

// Summer runs from the start of April's last Friday to the end of October's last Thursday, turned
// into UTC with the offset in force before each change. For 2026 that is 23 April 22:00 to 29
// October 21:00 UTC.
std::pair<int64_t, int64_t> MockClock::summer_of(int year) {
  const Instant start = Instant(last_weekday(year, 4, 5)) - hours(2);
  const Instant end = Instant(last_weekday(year, 10, 4)) + days(1) - hours(3);
  return {epoch_ms(start), epoch_ms(end)};
}

// Taking the year from UTC is enough, as both changes lie far from New Year. The start belongs to
// summer and the end does not.
std::chrono::hours MockClock::offset_at(Instant t) {
  const auto [start, end] = summer_of(civil(t).year);
  const int64_t ms = epoch_ms(t);
  return hours(start <= ms && ms < end ? 3 : 2);
}

// The result is shifted so that civil shows Cairo's clock. It is no longer the true instant and
// must not be passed to offset_at again.
Instant MockClock::wall(Instant t) { return t + offset_at(t); }

std::string MockClock::cairo_date(Instant t) {
  const CivilTime w = civil(wall(t));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", w.year, w.month, w.day);
  return buf;
}

Instant MockClock::start_of_cairo_day(Instant t) {
  const CivilTime w = civil(wall(t));
  return from_cairo(w.year, w.month, w.day);
}

Instant MockClock::from_cairo(int year, int month, int day, int hour, int minute, int second) {
  const Instant local = utc(year, month, day, hour, minute, second);
  // The offset is looked up at the instant that winter time would give. For 1 July 00:00 that is
  // 22:00 UTC the day before, which is in summer, so 3 hours come off and the result is 21:00 UTC.
  // In the hour repeated in October this picks the later, winter pass.
  return local - offset_at(local - hours(2));
}

}  // namespace palvo::app::mock
