/*
 * Writes doubles and scaled integers as display text by way of a decimal form. Dec keeps
 * significant digits and a power of ten, so rounding, shifting and rendering work on decimal text
 * and not on binary fractions. The icu_ functions answer NaN and the infinities through
 * special_number_text first, then build a Dec, round it and put a sign in front of the rendered
 * magnitude. Dec carries no sign, so the sign has to come from the original double. plain_decimal
 * undoes the grouping that render adds, while scaled_decimal starts from an integer and uses no
 * double at all.
 */
#include "palvo/app/format/number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace palvo::app {
namespace {

constexpr const char* kLrm = "\u200E";

// The digits stand behind "0.", so zeros at the end carry no value and can go without touching the
// exponent. Digits that are all zero come back empty, and the callers then set the exponent to 0.
std::string strip_trailing_zeros(std::string digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// The sign of a rendering: negative means below zero or a negative zero.
std::string sign_text(std::string_view locale, double x, const Dec& rounded, SignDisplay display) {
  // -0.0 is not below zero in a comparison, so its sign bit has to be asked for.
  const bool negative = x < 0 || (x == 0 && std::signbit(x));
  // The left-to-right mark keeps the sign to the left of the digits inside right-to-left text.
  const std::string prefix = is_arabic_locale(locale) ? kLrm : "";
  switch (display) {
    case SignDisplay::Auto:
      return negative ? prefix + "-" : "";
    case SignDisplay::Always:
      return prefix + (negative ? "-" : "+");
    case SignDisplay::ExceptZero:
      // Judged on the rounded value: 0.0004 at three places gets no sign here, while -0.0004 under
      // Auto still reads "-0".
      if (rounded.is_zero()) return "";
      return prefix + (negative ? "-" : "+");
    case SignDisplay::Never:
      return "";
  }
  return "";
}

// Shortest digits and the JS-style exponent (value = 0.digits x 10^exponent).
Dec shortest(double x) {
  return Dec::of(x);
}

// power is the power of ten of the leading digit, so 1234 has power 3 and is shifted by -3.
// Nothing is scaled beyond -12: 10^15 comes out as "1,000T".
int compact_shift(int power) {
  if (power < 3) return 0;
  if (power <= 5) return -3;
  if (power <= 8) return -6;
  if (power <= 11) return -9;
  return -12;
}

}  // namespace

// Looks at the first two letters only, in either case, so a region after them makes no difference.
bool is_arabic_locale(std::string_view locale) {
  return locale.size() >= 2 && (locale[0] == 'a' || locale[0] == 'A') && (locale[1] == 'r' || locale[1] == 'R');
}

// Takes the magnitude only. 1234.5 is written as 1.2345e+03, which gives digits "12345" and
// exponent 3 + 1 = 4, that is 0.12345 x 10^4.
Dec Dec::of(double x) {
  Dec d;
  x = std::fabs(x);
  // NaN and the infinities come out like zero, so callers have to deal with them before this.
  if (x == 0 || !std::isfinite(x)) return d;
  std::array<char, 64> buf{};
  // Without a precision, to_chars gives the fewest digits that read back as the same double: 0.1
  // stays one digit. Such a text is far shorter than the buffer, so ec needs no check.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
  (void)ec;
  std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
  const size_t e = text.find('e');
  const int n = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string_view mantissa = text.substr(0, e);
  const size_t point = mantissa.find('.');
  const int before_point =
      point == std::string_view::npos ? static_cast<int>(mantissa.size()) : static_cast<int>(point);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  size_t leading = 0;
  while (leading < digits.size() && digits[leading] == '0') ++leading;
  digits.erase(0, leading);
  d.digits = strip_trailing_zeros(std::move(digits));
  d.exponent = d.digits.empty() ? 0 : n + before_point - static_cast<int>(leading);
  return d;
}

// Rounds halves away from zero, on the decimal digits. 1.005 at two places has digits "1005" and
// exponent 1, so three digits are kept, the next is 5, and the result is 1.01.
Dec Dec::round(int fraction_digits) const {
  if (is_zero()) return *this;
  const long keep = static_cast<long>(exponent) + fraction_digits;
  if (keep >= static_cast<long>(digits.size())) return *this;
  // The first digit lies more than one place past the last one kept, so even a 9 cannot round up:
  // 0.009 at one place is zero. With keep equal to 0 the first digit still decides, and 0.06
  // becomes 0.1.
  if (keep < 0) return Dec{};
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  int new_exponent = exponent;
  if (digits[static_cast<size_t>(keep)] >= '5') {
    long i = static_cast<long>(kept.size()) - 1;
    // Carries through a run of nines. 9.96 at one place keeps "99", which turns to "00"; the 1 put
    // in front makes the number one digit longer, so the exponent grows too and the result is 10.
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
      kept[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++new_exponent;
    } else {
      ++kept[static_cast<size_t>(i)];
    }
  }
  Dec out;
  out.digits = strip_trailing_zeros(std::move(kept));
  out.exponent = out.digits.empty() ? 0 : new_exponent;
  return out;
}

// Multiplies by 10^k exactly, since only the exponent moves. Zero is returned as it is, keeping
// its exponent.
Dec Dec::shift(int k) const {
  if (is_zero()) return *this;
  Dec out = *this;
  out.exponent += k;
  return out;
}

// min_fraction only pads with zeros and never cuts, so a caller that wants fewer places must round
// first.
std::string Dec::render(int min_fraction) const {
  std::string integer;
  std::string fraction;
  const int count = static_cast<int>(digits.size());
  if (is_zero()) {
    integer = "0";
  } else if (exponent <= 0) {
    integer = "0";
    // The zeros between the point and the first digit: 0.05 has digits "5" and exponent -1, giving
    // the fraction "05".
    fraction = std::string(static_cast<size_t>(-exponent), '0') + digits;
  } else if (exponent < count) {
    integer = digits.substr(0, static_cast<size_t>(exponent));
    fraction = digits.substr(static_cast<size_t>(exponent));
  } else {
    // Puts back the integer zeros that Dec strips: 1200 is "12" with exponent 4, so two zeros are
    // added.
    integer = digits + std::string(static_cast<size_t>(exponent - count), '0');
  }
  if (static_cast<int>(fraction.size()) < min_fraction)
    fraction.append(static_cast<size_t>(min_fraction) - fraction.size(), '0');
  if (integer.size() >= 4) {
    std::string grouped;
    // head is the length of the short first group: 12345 has head 2 and gets its comma before the
    // third digit. Below head the unsigned i - head wraps round, and the i >= head test discards
    // that result.
    const size_t head = integer.size() % 3;
    for (size_t i = 0; i < integer.size(); ++i) {
      if (i != 0 && (i - head) % 3 == 0 && i >= head) grouped.push_back(',');
      grouped.push_back(integer[i]);
    }
    integer = std::move(grouped);
  }
  return fraction.empty() ? integer : integer + "." + fraction;
}

// An empty result means x is finite and the caller goes on to format it. Callers return the text
// as it is, so sign display options do not apply to it.
std::optional<std::string> special_number_text(std::string_view locale, double x) {
  const bool ar = is_arabic_locale(locale);
  if (std::isnan(x)) return ar ? std::string("ليس رقمًا") : std::string("NaN");
  if (std::isinf(x)) {
    if (x > 0) return std::string("∞");
    return ar ? std::string(kLrm) + "-∞" : std::string("-∞");
  }
  return std::nullopt;
}

// With no options, up to three places are shown and none are forced. A minimum above the maximum
// raises the maximum, so min_dp 5 alone shows exactly five places.
std::string icu_decimal(std::string_view locale, double x, const NumberOptions& options) {
  if (auto special = special_number_text(locale, x)) return *special;
  int min = 0;
  int max = 3;
  if (options.min_dp && options.max_dp) {
    min = *options.min_dp;
    max = std::max(*options.min_dp, *options.max_dp);
  } else if (options.min_dp) {
    min = *options.min_dp;
    max = std::max(*options.min_dp, 3);
  } else if (options.max_dp) {
    max = *options.max_dp;
    min = std::min(0, *options.max_dp);
  }
  min = std::max(min, 0);
  const Dec rounded = Dec::of(x).round(max);
  return sign_text(locale, x, rounded, options.sign) + rounded.render(min);
}

std::string icu_percent(std::string_view locale, double ratio) {
  if (auto special = special_number_text(locale, ratio)) return *special;
  // Shifting the decimal form avoids the error of multiplying the double by 100: 0.1234 becomes
  // 12.34, then 12.3.
  const Dec rounded = Dec::of(ratio).shift(2).round(1);
  const std::string body = sign_text(locale, ratio, rounded, SignDisplay::Auto) + rounded.render(0);
  // The marks on both sides hold the percent sign in left-to-right order next to the digits.
  if (is_arabic_locale(locale)) return body + kLrm + "%" + kLrm;
  return body + "%";
}

std::string icu_compact(double x) {
  constexpr std::string_view locale = "en-US";
  if (auto special = special_number_text(locale, x)) return *special;
  const Dec d = shortest(x);
  // The digits stand behind "0.", so the leading digit's power is one less than the exponent.
  const int power = d.is_zero() ? 0 : d.exponent - 1;
  int shift = compact_shift(power);
  Dec rounded = d.shift(shift).round(1);
  // Rounding can carry into the next unit. 999,960 is first scaled to 999.96 and rounds to 1000,
  // whose true power is 6 and not 5; scaling again from the unrounded d gives "1M" in place of
  // "1,000K".
  if (!rounded.is_zero() && rounded.exponent - 1 - shift != power) {
    const int again = compact_shift(rounded.exponent - 1 - shift);
    if (again != shift) {
      shift = again;
      rounded = d.shift(shift).round(1);
    }
  }
  std::string suffix;
  switch (shift) {
    case -3:
      suffix = "K";
      break;
    case -6:
      suffix = "M";
      break;
    case -9:
      suffix = "B";
      break;
    case -12:
      suffix = "T";
      break;
    default:
      break;
  }
  return sign_text(locale, x, rounded, SignDisplay::Auto) + rounded.render(0) + suffix;
}

// Writes all digits with no exponent and no grouping. Non-finite input gives an empty text, and
// negative zero gives "0".
std::string plain_decimal(double x) {
  if (!std::isfinite(x)) return "";
  const Dec d = Dec::of(x);
  if (d.is_zero()) return "0";
  std::string digits = d.render(0);
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  return x < 0 ? "-" + digits : digits;
}

// Writes value / 10^places without trailing zeros: 1250 with two places is "12.5". A negative
// places counts as 0.
std::string scaled_decimal(int64_t value, int places) {
  const bool negative = value < 0;
  // The magnitude as unsigned: the lowest int64 has no positive counterpart.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  places = std::max(places, 0);
  if (places > 0) {
    // Leaves at least one digit before the point: 5 with two places is padded to "005" and becomes
    // "0.05".
    if (digits.size() <= static_cast<size_t>(places))
      digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
    // The point goes in before zeros are stripped, so the stripping stops there and integer zeros
    // survive: "100.00" ends as "100".
    digits.insert(digits.size() - static_cast<size_t>(places), ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  return negative && magnitude != 0 ? "-" + digits : digits;
}

// NaN and the infinities are spelled out first because plain_decimal returns an empty text for
// them.
std::string js_number_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return plain_decimal(x);
}

}  // namespace palvo::app
