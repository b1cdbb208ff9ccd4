/*
 * Implements the conversions as functions that share no state. Date reading moves one index
 * through the text, digits and separators in turn, then lets the calendar type judge the day.
 * Trimming decodes UTF-8 code points from the front, then from the back. Both error builders end
 * in one function, so the JSON shape is fixed in a single place.
 */
#include "palvo/domain/rules_common.h"
#include "palvo/numbers.h"

#include <cmath>
#include <cstdio>

namespace palvo::rules {

std::optional<decimal::Decimal> dec(double v) { return decimal::Decimal::from_double_text(v); }

std::string parse_err(std::string_view detail) {
  std::string out = "{\"Err\":{\"detail\":";
  // write_string adds the quotes around the detail, so the literals before and after it carry
  // none.
  json::write_string(out, detail);
  out += ",\"error\":\"bad_input\"}}";
  return out;
}

std::string parse_err(const json::ParseError& e) { return parse_err(e.to_string()); }

namespace {
// The calendar type holds years -32767..32767; later years would wrap.
constexpr int kMaxYear = 32767;

// Moves i past the digits it reads and sets out only on success. The callers' cap of six digits
// keeps v at 999999 or less, so the int cannot overflow.
bool read_uint(std::string_view s, size_t& i, size_t min_digits, size_t max_digits, int& out) {
  size_t n = 0;
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (++n > max_digits) return false;
    v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (n < min_digits) return false;
  out = v;
  return true;
}
}  // namespace

bool date_in_range(date::sys_days d) {
  const date::year_month_day ymd{d};
  return static_cast<int>(ymd.year()) >= -kMaxYear && static_cast<int>(ymd.year()) <= kMaxYear;
}

std::optional<date::year_month_day> read_date(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int y = 0, m = 0, d = 0;
  if (!read_uint(text, i, 1, 6, y)) return std::nullopt;
  if (i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_uint(text, i, 1, 2, m)) return std::nullopt;
  if (i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_uint(text, i, 1, 2, d)) return std::nullopt;
  if (i != text.size()) return std::nullopt;
  if (negative) y = -y;
  // Must run before date::year is built: six digits admit 99999, which the 16-bit year would turn
  // into -31073.
  if (y > kMaxYear || y < -kMaxYear) return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)},
                                 date::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::string write_date(date::year_month_day d) {
  const int y = static_cast<int>(d.year());
  char buf[32];
  const unsigned m = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
  // The sign is printed apart from the padded digits: year -44 gives "-0044", where %04d would
  // count the sign and give "-044".
  if (y < 0) {
    std::snprintf(buf, sizeof buf, "-%04d-%02u-%02u", -y, m, day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, day);
  }
  return buf;
}

namespace {
bool is_unicode_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at s[i]; returns its length in bytes, 0 when invalid.
size_t decode_at(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    len = 2;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes 0x80 | 0x20 = 0xA0,
    // the no-break space.
    cp = (cp << 6) | (c & 0x3F);
  }
  return len;
}
}  // namespace

std::string_view trim_unicode(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    uint32_t cp = 0;
    const size_t n = decode_at(text, begin, cp);
    if (n == 0 || !is_unicode_space(cp)) break;
    begin += n;
  }
  size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    uint32_t cp = 0;
    const size_t n = decode_at(text, start, cp);
    // The decoded length must cover the whole step back. For "a" followed by a stray 0x80 the step
    // spans two bytes but decodes one, so both stay.
    if (n != end - start || !is_unicode_space(cp)) break;
    end = start;
  }
  // The result views the caller's bytes and must not outlive them.
  return text.substr(begin, end - begin);
}

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

int64_t saturate_i64(double v) {
  // NaN fails both comparisons below, so it has to be answered first.
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // 2^63 is a double but one more than INT64_MAX, hence >= here; -2^63 equals INT64_MIN and still
  // converts, hence the strict < below.
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return palvo::numbers::whole_number<int64_t>(r, palvo::numbers::Round::TowardZero);
}

}  // namespace palvo::rules
