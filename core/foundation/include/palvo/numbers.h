#pragma once
// Reading decimal text and turning reals into whole numbers, the same way in
// every process.
//
// The C library's number readers (strtod, stod, atof, sscanf "%f", a stream's
// >>) follow LC_NUMERIC, which the Qt application object sets from the
// environment: under a comma-decimal locale "1.5" reads as 1 or as nothing.
// Everything here ignores the locale.
//
// A cast of a real to a 64-bit integer is undefined when the real does not
// fit (x86 gives INT64_MIN, so 9e18 piastres "became" a negative amount):
// the conversions here refuse such a value instead. Pure, thread-safe.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>

namespace palvo::numbers {

// The largest amount of money one field or stored value takes: EGP
// 100,000,000.00. With the largest quantity below, one amount times one
// quantity (a line's cost) stays below 10^18, inside a 64-bit integer, and the
// sums over such values are checked (checked_add, checked_mul).
inline constexpr int64_t kMaxFieldPiastres = 10'000'000'000;
// The largest quantity one field or stored value takes: 100,000,000 units,
// grams or millilitres.
inline constexpr int64_t kMaxFieldQuantity = 100'000'000;

// a + b and a × b, or none when the result does not fit 64 bits.
inline std::optional<int64_t> checked_add(int64_t a, int64_t b) noexcept {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
inline std::optional<int64_t> checked_mul(int64_t a, int64_t b) noexcept {
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// Plain decimal text: an optional sign ('+' or '-'), digits with at most one
// '.', at least one digit, then an optional exponent ('e' or 'E', an optional
// sign, digits). ".5" and "5." are numbers; "", ".", "1e", "0x1", "inf",
// "nan", "1,5" and white space anywhere are not. Linear in the length.
bool is_decimal_text(std::string_view text) noexcept;

// A plainer shape: an optional '-', digits, and optionally a '.' with digits
// after it ("-12", "0.5"; not "+1", ".5", "5.", "1e3").
bool is_plain_decimal(std::string_view text) noexcept;

// The value of decimal text (is_decimal_text), whatever the locale; none for
// anything else and for a value beyond a double's range ("1e999"). A value
// too small for a double reads as 0.
std::optional<double> read_real(std::string_view text) noexcept;

// For decimal text (is_decimal_text) whose value a double cannot hold (what
// std::from_chars reports as out of range): true when it is too large, false
// when it is too close to 0.
bool too_large_for_double(std::string_view text) noexcept;

// `value` with exactly `places` digits after a '.' (0..30), as printf's "%.*f"
// writes it in the C locale, whatever the process's locale: printf follows
// LC_NUMERIC and writes "0,50" under a comma-decimal one. "nan", "inf" and
// "-inf" for those.
std::string fixed_text(double value, int places);

// `value` rounded to `digits` significant digits (1..17), which cuts the noise
// of a product of reals; NaN and the infinities as they are.
double round_significant(double value, int digits) noexcept;

// `value` × 10^places as a whole number, rounded half away from zero on the
// value's shortest decimal text (so 19.99 pounds is 1999 piastres although
// 19.99 × 100 is a hair below it); none for NaN, the infinities and a result
// beyond ±`limit` (at most INT64_MAX). `places` is 0..18.
std::optional<int64_t> to_whole(double value, int places = 0, int64_t limit = INT64_MAX) noexcept;

// A real amount of the currency unit in whole piastres (to_whole(value, 2)).
std::optional<int64_t> to_piastres(double pounds) noexcept;

// A real that is meant to be whole already (a count or an amount of piastres
// sent as a JSON number) rounded half away from zero: to_whole(value, 0).
std::optional<int64_t> to_units(double value) noexcept;

// How a real becomes a whole number: to the nearest with halves away from zero
// (std::round), halves up (floor(x + 0.5)), down, up, or towards zero.
enum class Round { Nearest, HalfUp, Down, Up, TowardZero };

// `value` made a whole number of type T the way `how` says, saturated into
// T's range: what does not fit is T's least or largest, never the undefined
// result of a cast (x86 makes 1e30 INT64_MIN). NaN gives `if_nan`. For
// figures that can only be far from T's limits (pixels, indices, a seed's
// random picks); an amount or a quantity that may not fit is refused with
// to_whole instead.
template <typename T = int64_t, typename R>
  requires std::is_floating_point_v<R>
T whole_number(R real, Round how = Round::Nearest, T if_nan = 0) noexcept {
  static_assert(std::is_integral_v<T>);
  double value = static_cast<double>(real);
  if (std::isnan(value)) return if_nan;
  switch (how) {
    case Round::Nearest: value = std::round(value); break;
    case Round::HalfUp: value = std::floor(value + 0.5); break;
    case Round::Down: value = std::floor(value); break;
    case Round::Up: value = std::ceil(value); break;
    case Round::TowardZero: value = std::trunc(value); break;
  }
  // The largest T as a double can round up past T (2^63 for int64_t): compare below it.
  constexpr double kLeast = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double kBeyond = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
  if (value < kLeast) return std::numeric_limits<T>::min();
  if (value >= kBeyond) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace palvo::numbers
