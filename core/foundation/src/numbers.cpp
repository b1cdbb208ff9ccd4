/*
 * Reads decimal text into doubles, writes doubles back as text and turns them into scaled whole
 * numbers. Reading checks the grammar first, lets from_chars convert, and consults the exponent
 * only when the result is out of range. Rounding works on decimal digits produced by to_chars
 * instead of multiplying the double, so binary error does not tip a half the wrong way. Nothing
 * here throws on bad numeric input: it comes back as nullopt, false, an empty string or the value
 * unchanged.
 */
#include "palvo/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace palvo::numbers {

namespace {

// Wide enough that the 19 digits to_whole may gather, plus a round-up, cannot overflow before the
// limit is checked.
__extension__ typedef unsigned __int128 u128;

bool digit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

// Accepts an optional sign, digits with at most one point, and an optional exponent. "5.", ".5"
// and "+1e3" pass; ".", "1e", "inf" and surrounding spaces do not.
bool is_decimal_text(std::string_view t) noexcept {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < t.size() && digit(t[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == t.size();
}

// Expects text that is_decimal_text accepts. For "0.001e5" the zeros and the 1 after the point
// bring position to -3, and the exponent lifts it to 2, so the number is at least 1.
bool too_large_for_double(std::string_view t) noexcept {
  // The decimal exponent of the first significant digit decides: a double
  // holds up to about 1.8e308 and down to about 4.9e-324.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int64_t position = 0;  // the first significant digit's power of ten, before the exponent
  bool seen = false, point = false;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    if (t[i] == '.') {
      point = true;
      continue;
    }
    if (!seen && t[i] == '0') {
      if (point) --position;
      continue;
    }
    if (!seen) {
      seen = true;
      if (point) --position;
    } else if (!point) {
      ++position;
    }
  }
  if (!seen) return false;  // zero
  int64_t exponent = 0;
  bool negative_exponent = false;
  if (i < t.size()) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative_exponent = t[i++] == '-';
    // Clamped at each digit, so an exponent of any length cannot overflow.
    for (; i < t.size() && digit(t[i]); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
  }
  // Out of range and at least 1 is too large; below 1 it is too small.
  return position + (negative_exponent ? -exponent : exponent) >= 0;
}

// Stricter than is_decimal_text: only a leading minus is allowed, there is no exponent, and a
// point needs digits on both sides, so "+5", ".5" and "5." are refused.
bool is_plain_decimal(std::string_view t) noexcept {
  size_t i = t.empty() || t.front() != '-' ? 0 : 1;
  const size_t start = i;
  while (i < t.size() && digit(t[i])) ++i;
  if (i == start) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  const size_t fraction = ++i;
  while (i < t.size() && digit(t[i])) ++i;
  return i > fraction && i == t.size();
}

std::optional<double> read_real(std::string_view t) noexcept {
  if (!is_decimal_text(t)) return std::nullopt;
  bool negative = false;
  // The grammar check has refused empty text, so front() is valid. The sign is taken off because
  // from_chars does not accept a leading plus; it is put back on return.
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // from_chars reports both ends of the range alike; only the large end is refused.
  if (ec == std::errc::result_out_of_range) {
    if (too_large_for_double(t)) return std::nullopt;
    // A number too small for a double becomes zero and keeps its sign.
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::string fixed_text(double value, int places) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The longest result is a sign, 309 whole digits, a point and 30 places, 341 characters in all.
  char buf[400];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::min(std::max(places, 0), 30));
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Rounds by printing with the wanted number of digits and reading that back. Seventeen digits
// already identify any double, so larger requests return the value as it is.
double round_significant(double value, int digits) noexcept {
  if (!std::isfinite(value) || digits < 1 || digits > 17) return value;
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  if (ec != std::errc()) return value;
  double out = value;
  std::from_chars(buf, end, out, std::chars_format::general);
  return out;
}

// Returns value × 10^places rounded to a whole number, or nullopt when its size exceeds limit.
// With 1.005 and two places the digits are 1005 and whole is 3, so 100 is gathered and the dropped
// 5 makes it 101, though the stored double lies slightly below 1.005.
std::optional<int64_t> to_whole(double value, int places, int64_t limit) noexcept {
  if (!std::isfinite(value) || places < 0 || places > 18 || limit < 0) return std::nullopt;
  if (value == 0) return 0;
  // The shortest text that reads back as `value`: "d.ddde±x".
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  const bool negative = text.front() == '-';
  const size_t e = text.find('e');
  char digits[32];
  int n = 0;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (digit(text[i]) && n < 32) digits[n++] = text[i];
  }
  int exponent = 0;
  // from_chars reads a minus but not a plus, so only the plus is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  // value = 0.d1d2…dn × 10^(exponent + 1); the whole part has `whole` digits.
  const int whole = exponent + 1 + places;
  if (whole > 19) return std::nullopt;  // at least 10^19, beyond any int64
  u128 magnitude = 0;
  // Places past the last digit are filled with zeros: 5 with two places becomes 500. When whole is
  // zero or negative the loop does not run and magnitude stays 0.
  for (int i = 0; i < whole; ++i) magnitude = magnitude * 10 + static_cast<unsigned>(i < n ? digits[i] - '0' : 0);
  // Half away from zero: the first dropped digit decides.
  if (whole >= 0 && whole < n && digits[whole] >= '5') ++magnitude;
  // Must come before the narrowing cast. As limit is an int64, the magnitude then fits and can be
  // negated.
  if (magnitude > static_cast<u128>(limit)) return std::nullopt;
  const auto m = static_cast<int64_t>(magnitude);
  return negative ? -m : m;
}

std::optional<int64_t> to_piastres(double pounds) noexcept { return to_whole(pounds, 2); }

std::optional<int64_t> to_units(double value) noexcept { return to_whole(value, 0); }

}  // namespace palvo::numbers
