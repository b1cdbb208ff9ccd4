/*
 * Converts between moments and text: RFC 3339 strings to and from OffsetDateTime, and clock time
 * points to patterned text in a named zone. An OffsetDateTime keeps the UTC instant and the offset
 * apart, so parsing subtracts the offset and local_text adds it back, which preserves the
 * wall-clock reading that was written. strftime_in works from a time zone instead and puts Arabic
 * words into the pattern before the date library formats it. branch_tz finds the zone in the
 * store, and both of them turn to the same fallback zone when they have none.
 */
#include "palvo/core/timefmt.h"

#include <date/date.h>
#include <date/tz.h>

#include <array>
#include <atomic>
#include <cstdio>

#include "palvo/domain/business_time.h"
#include "palvo/rfc3339.h"

namespace palvo::timefmt {
namespace {

// Picks the shortest of three, six or nine digits that loses nothing: 500,000,000 gives ".500",
// 1,500,000 gives ".001500" and 1 gives ".000000001". Zero gives no fraction, not even the point.
std::string fraction_of(uint32_t nanos) {
  if (nanos == 0) return {};
  char buf[16];
  if (nanos % 1'000'000 == 0) {
    std::snprintf(buf, sizeof buf, ".%03u", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    std::snprintf(buf, sizeof buf, ".%06u", nanos / 1'000);
  } else {
    std::snprintf(buf, sizeof buf, ".%09u", nanos);
  }
  return buf;
}

// The sign is taken off before dividing, otherwise the hours and the minutes would each carry a
// minus. An offset of -12600 seconds gives 3 and 210 % 60 = 30, so "-03:30"; zero gives "+00:00",
// not "Z".
std::string offset_text(int32_t offset) {
  char buf[16];
  int32_t a = offset < 0 ? -offset : offset;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
  return buf;
}

// Local calendar fields of t in its own offset.
std::string local_text(const OffsetDateTime& t, char separator) {
  using namespace std::chrono;
  // Shifting by the offset first lets plain UTC calendar arithmetic yield the local date and time.
  sys_seconds local{seconds(t.unix_seconds + t.offset_seconds)};
  // Rounding down, not towards zero, keeps moments before 1970 on the right day: second -1 falls
  // on 31 December 1969 at 23:59:59.
  auto day = floor<days>(local);
  date::year_month_day ymd{day};
  date::hh_mm_ss<seconds> hms{local - day};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u%c%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), separator,
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

// In calendar order from January at index 0; strftime_in subtracts one from the month number to
// index it.
constexpr std::array<std::string_view, 12> kArabicMonths = {
    "يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو",
    "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop for ever.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
    s.replace(pos, from.size(), to);
  }
}

}  // namespace

// None for text the scanner rejects and for dates or times that do not exist, such as 30 February
// or hour 24. Second 60 passes the range check and is read as 59.
std::optional<OffsetDateTime> parse_rfc3339(std::string_view s) {
  const auto f = rfc3339::scan(s);
  if (!f) return std::nullopt;
  const date::year_month_day ymd{date::year{f->year}, date::month{static_cast<unsigned>(f->month)},
                                 date::day{static_cast<unsigned>(f->day)}};
  if (!ymd.ok() || f->hour > 23 || f->minute > 59 || f->second > 60) return std::nullopt;
  const int sec = f->second == 60 ? 59 : f->second;  // leap second: keep the instant readable
  // The fields are counted as if they were UTC, and the offset comes off in the next line:
  // 1970-01-01T02:00:00+02:00 counts 7200, minus 7200, which is instant 0.
  int64_t local = date::sys_days{ymd}.time_since_epoch().count() * 86400LL + f->hour * 3600 + f->minute * 60 + sec;
  return OffsetDateTime{local - f->offset_seconds, static_cast<uint32_t>(f->nanos), f->offset_seconds};
}

std::string to_rfc3339(const OffsetDateTime& t) {
  return local_text(t, 'T') + fraction_of(t.nanos) + offset_text(t.offset_seconds);
}

std::string to_display(const OffsetDateTime& t) {
  return local_text(t, ' ') + fraction_of(t.nanos) + " " + offset_text(t.offset_seconds);
}

// Outside the years 0000 to 9999 the result is an empty string, because the year is written with
// four digits; callers must expect it.
std::string ms_to_rfc3339_utc(int64_t epoch_ms) {
  constexpr int64_t kMin = -62167219200000LL;   // 0000-01-01T00:00:00Z
  constexpr int64_t kMax = 253402300799999LL;   // 9999-12-31T23:59:59.999Z
  if (epoch_ms < kMin || epoch_ms > kMax) return {};
  int64_t secs = epoch_ms / 1000, ms = epoch_ms % 1000;
  // Division rounds towards zero, so a time before 1970 leaves a negative remainder. For -1 ms the
  // pair 0 and -1 becomes second -1 and 999 ms, that is 23:59:59.999 on the day before.
  if (ms < 0) {
    ms += 1000;
    secs -= 1;
  }
  return to_rfc3339(OffsetDateTime{secs, static_cast<uint32_t>(ms) * 1'000'000u, 0});
}

const date::time_zone* find_zone(std::string_view name) { return business_time::find_zone(name); }

// A null zone means the fallback zone, and a pattern that cannot be formatted gives an empty
// string, not an exception.
std::string strftime_in(std::chrono::system_clock::time_point t, const date::time_zone* zone,
                        std::string_view pattern, std::string_view locale) {
  if (zone == nullptr) zone = find_zone(kFallbackZone);
  // Whole seconds, since the date library would otherwise print the clock's fraction along with
  // %S.
  auto tp = std::chrono::floor<std::chrono::seconds>(t);
  date::zoned_time<std::chrono::seconds> zt{zone, tp};
  std::string fmt(pattern);
  if (is_arabic_locale(locale)) {
    auto local = zt.get_local_time();
    auto day = std::chrono::floor<date::days>(local);
    // Seconds since local midnight; 43200 is noon. 11:59:59 is 43199 and takes the morning mark,
    // 12:00:00 the afternoon one.
    auto since_midnight = (local - day).count();
    replace_all(fmt, "%p", since_midnight < 43200 ? "ص" : "م");
    date::year_month_day ymd{day};
    replace_all(fmt, "%b", kArabicMonths[static_cast<unsigned>(ymd.month()) - 1]);
  }
  try {
    return date::format(fmt, zt);
  } catch (const std::exception&) {
    return {};
  }
}

// "ar_EG" and "ar-EG" both give "ar"; a locale without a separator is returned whole. The result
// points into the argument and must not outlive its text. Case is kept, so "AR" does not count as
// Arabic below.
std::string_view language_of(std::string_view locale) {
  size_t cut = locale.find_first_of("_-");
  return cut == std::string_view::npos ? locale : locale.substr(0, cut);
}

bool is_arabic_locale(std::string_view locale) { return language_of(locale) == "ar"; }

bool is_rtl_locale(std::string_view locale) {
  auto lang = language_of(locale);
  return lang == "ar" || lang == "fa" || lang == "he" || lang == "ur";
}

}  // namespace palvo::timefmt

#include "palvo/store/store.h"

namespace palvo::timefmt {

// A failed read, a missing value and a zone name that is not known all end in the fallback zone.
// first_fallback is written only on that path, so the caller sets it beforehand.
const date::time_zone* branch_tz(store::Store& store, bool* first_fallback) {
  auto stored = store.kv_get("branch_tz");
  if (stored.ok() && stored.value()) {
    if (const auto* zone = find_zone(*stored.value())) return zone;
  }
  // One flag for the whole process, whichever store is passed. The atomic exchange gives exactly
  // one caller true, even when several threads arrive together.
  static std::atomic<bool> flagged{false};
  bool first = !flagged.exchange(true);
  if (first_fallback != nullptr) *first_fallback = first;
  return find_zone(kFallbackZone);
}

}  // namespace palvo::timefmt
