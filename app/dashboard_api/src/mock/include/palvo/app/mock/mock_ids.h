#pragma once
// Stable demo ids, the demo's seeded random generator and its Cairo clock.
// Everything here is a pure function of its inputs, so the demo data is the
// same on every start and on every machine (no local time zone is read).

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

// Instants in UTC, microsecond precision (the API records' date-time).
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// 64-bit FNV-1a over the text's UTF-16 code units, offset basis XOR seed.
uint64_t fnv(std::u16string_view text, uint64_t seed);
// The same over a UTF-8 text (decoded to UTF-16 code units first).
uint64_t fnv(std::string_view utf8, uint64_t seed = 0);
// 16 lower-case hexadecimal digits.
std::string hex64(uint64_t x);
// A UUID-shaped id (8-4-4-4-12, version digit 4, variant 8/9/a/b) stable for a key.
std::string mock_uuid(std::string_view key);

// The seed that the demo generators use for a scope text ("orders:maadi:2026-10-01").
inline constexpr uint64_t kScopeSeed = 0x2545F4914F6CDD1DULL;

// xorshift64* with 53-bit outputs.
class MockRandom {
 public:
  explicit MockRandom(uint64_t seed) : state_(seed | 1ULL) {}
  // A generator seeded from a scope text (the demo's seeding habit).
  static MockRandom for_scope(std::string_view scope) { return MockRandom(fnv(scope, kScopeSeed)); }

  uint64_t next();
  double next_double();
  int64_t next_int(int64_t n);
  int64_t range(int64_t a, int64_t b) { return a + next_int(b - a + 1); }
  template <typename T>
  const T& pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(next_int(static_cast<int64_t>(list.size())))];
  }
  // The index of the drawn item; exactly one next_double per call.
  size_t weighted_index(std::span<const double> weights);
  template <typename T>
  const T& weighted(const std::vector<T>& items, std::span<const double> weights) {
    return items[weighted_index(weights)];
  }
  uint64_t state() const { return state_; }

 private:
  uint64_t state_;
};

// A UTC date-time split into fields (for wall-clock readings and formatting).
struct CivilTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t micros = 0;
  int weekday = 4;  // Monday 1 .. Sunday 7
};
CivilTime civil(Instant t);
Instant utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
int64_t epoch_ms(Instant t);
Instant from_epoch_ms(int64_t ms);

// ISO 8601 as the demo writes it: "2026-10-08T07:00:00.000Z" (micro digits only when set).
std::string iso(Instant t);
// Reads "YYYY-MM-DD" (midnight UTC) or a date-time with 'T' or ' ', optional
// seconds and fraction and an optional zone ("Z" or "+hh:mm"). A date-time
// without a zone reads as UTC: the result never depends on the machine.
std::optional<Instant> parse_iso(std::string_view text);

// The demo's clock: a fixed "now" and Cairo's wall clock with its summer time
// (UTC+3 from the last Friday of April to the last Thursday of October).
class MockClock {
 public:
  static Instant default_now();  // 2026-10-08 07:00 UTC, 10:00 in Cairo
  MockClock() : now(default_now()) {}
  explicit MockClock(Instant at) : now(at) {}

  Instant now;

  static std::chrono::hours offset_at(Instant t);
  static Instant wall(Instant t);  // fields read as Cairo wall time
  static std::string cairo_date(Instant t);
  static Instant start_of_cairo_day(Instant t);
  static Instant from_cairo(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // [start, end) of the summer window of a UTC year, in epoch milliseconds.
  static std::pair<int64_t, int64_t> summer_of(int year);
  std::string today() const { return cairo_date(now); }
};

// "05" for 5.
std::string two(int v);

}  // namespace palvo::app::mock
