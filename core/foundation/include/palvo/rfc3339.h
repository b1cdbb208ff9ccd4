#pragma once
// The shape of an RFC 3339 timestamp, read into its fields.
//
// Only the text is checked here: "YYYY-MM-DD", then 'T', 't' or ' ', then
// "HH:MM:SS", an optional fraction of one or more digits (digits past the
// ninth are read and dropped), then 'Z', 'z' or "+hh:mm"/"-hh:mm" with
// hh <= 23 and mm <= 59, and nothing after it. Whether the date exists and
// which clock fields are in range (leap seconds above all) differs between
// callers, so each checks the fields itself. Pure and thread-safe.

#include <cstdint>
#include <optional>
#include <string_view>

namespace palvo::rfc3339 {

struct Fields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int32_t nanos = 0;           // 0..999'999'999
  int32_t offset_seconds = 0;  // east of UTC
};

std::optional<Fields> scan(std::string_view s);

}  // namespace palvo::rfc3339
