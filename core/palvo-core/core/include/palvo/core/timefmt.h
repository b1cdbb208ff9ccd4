#pragma once
// Time texts of the core: RFC 3339 reading and writing, the branch's time zone
// and strftime-style formatting in a zone with the Arabic month and AM/PM marks.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace palvo::store {
class Store;
}

namespace palvo::timefmt {

// An instant as the text gave it: UTC nanoseconds plus the offset it was written with.
struct OffsetDateTime {
  int64_t unix_seconds = 0;   // UTC
  uint32_t nanos = 0;         // 0..999'999'999
  int32_t offset_seconds = 0; // east of UTC
  friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)" ('t', ' ' and 'z' accepted too).
std::optional<OffsetDateTime> parse_rfc3339(std::string_view text);
// "2024-05-01T00:00:00+02:00"; "Z" is written as "+00:00"; a fraction only when
// not zero, in groups of three digits (".250", ".000250").
std::string to_rfc3339(const OffsetDateTime& t);
// The display form used in report queries: "2024-05-01 00:00:00 +02:00".
std::string to_display(const OffsetDateTime& t);
// Epoch milliseconds as RFC 3339 in UTC with "+00:00"; milliseconds shown only
// when not zero. Empty when the time is outside the calendar years 0..9999.
std::string ms_to_rfc3339_utc(int64_t epoch_ms);

inline constexpr std::string_view kFallbackZone = "Africa/Cairo";

// The zone stored under kv "branch_tz" when it names a known zone; otherwise
// Africa/Cairo. `first_fallback` is set true for the first fallback of the
// process only, so the caller reports it once.
const date::time_zone* branch_tz(store::Store& store, bool* first_fallback = nullptr);
// The named zone, or nullptr when the time-zone database does not know it.
const date::time_zone* find_zone(std::string_view name);

// strftime in `zone`; for an Arabic locale "%p" becomes "ص"/"م" and "%b" the
// Arabic month name before the usual directives apply.
std::string strftime_in(std::chrono::system_clock::time_point t, const date::time_zone* zone,
                        std::string_view pattern, std::string_view locale);

// The language part of a locale code: the text before its first '_' or '-'.
std::string_view language_of(std::string_view locale);
bool is_arabic_locale(std::string_view locale);
bool is_rtl_locale(std::string_view locale);

}  // namespace palvo::timefmt
