#pragma once
// Exact decimal numbers for money and quantity rules.
//
// A value is sign × coefficient / 10^scale with a 96-bit unsigned coefficient
// and a scale of 0..28 places. Arithmetic is exact while the result fits; a
// result that needs more than 28 places or 96 bits is rounded half to even to
// fit, and a result whose integer part cannot fit is refused (std::nullopt).
// Intermediates are formed in wider integers, so no step can overflow.
//
// Values are plain, immutable-by-convention data: copy freely, use from any
// thread. Nothing here allocates except to_string().

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::decimal {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

enum class Rounding : uint8_t {
  HalfAwayFromZero,  // 2.5 -> 3, -2.5 -> -3
  HalfEven,          // 2.5 -> 2, 3.5 -> 4
  HalfUp,            // halves toward +infinity: 2.5 -> 3, -2.5 -> -2
  TowardZero,        // truncation
  Floor,             // toward -infinity
  Ceiling,           // toward +infinity
};

class Decimal {
 public:
  static constexpr uint32_t kMaxScale = 28;
  // 2^96 - 1, the largest coefficient.
  static constexpr u128 kMaxCoefficient = (static_cast<u128>(1) << 96) - 1;

  constexpr Decimal() = default;  // zero
  explicit Decimal(int64_t v);

  // Exact construction; nullopt when coefficient > kMaxCoefficient or scale > 28.
  static std::optional<Decimal> from_parts(bool negative, u128 coefficient, uint32_t scale);

  // Decimal text: optional sign, digits with an optional '.', optional exponent
  // (e/E with optional sign). More than 28 places keep 28 and raise the last kept
  // digit when the first dropped digit is 5 or more (later digits are ignored).
  // nullopt for anything else or when the coefficient needs more than 96 bits.
  static std::optional<Decimal> parse(std::string_view text);

  // Text conversion of a double: its shortest round-trip decimal text read by
  // parse(), so 0.1 is exactly one tenth. nullopt for NaN, ±infinity and
  // magnitudes whose text needs more than 96 bits.
  static std::optional<Decimal> from_double_text(double v);

  // Binary conversion of a double: its exact binary value to 28 places (half up
  // on the 29th digit), then digits are dropped (half up, one at a time) while
  // places remain and the coefficient is 2^52 or more, then trailing zeros go.
  // Gives the double to 15 or 16 significant digits. nullopt for non-finite
  // values and magnitudes of 2^96 or more.
  static std::optional<Decimal> from_double_binary(double v);

  bool is_zero() const { return coefficient_ == 0; }
  bool is_negative() const { return negative_ && coefficient_ != 0; }
  bool is_positive() const { return !negative_ && coefficient_ != 0; }
  uint32_t scale() const { return scale_; }
  u128 coefficient() const { return coefficient_; }

  Decimal negated() const;
  Decimal abs() const;
  // Same value with trailing zeros after the point removed.
  Decimal normalized() const;

  // Arithmetic; nullopt when the integer part of the result cannot fit (or
  // division by zero). Inexact results are rounded half to even.
  std::optional<Decimal> checked_add(const Decimal& o) const;
  std::optional<Decimal> checked_sub(const Decimal& o) const;
  std::optional<Decimal> checked_mul(const Decimal& o) const;
  std::optional<Decimal> checked_div(const Decimal& o) const;

  // Rounded to at most `places` decimal places (no change when already fewer).
  // Rounding up can never leave the range at places <= 28 except at the very
  // top, where the value stays unrounded.
  Decimal round_dp(uint32_t places, Rounding mode) const;

  // The integer part (truncated toward zero) when it fits int64; round first
  // to choose another rounding.
  std::optional<int64_t> to_i64() const;
  // Rounded to a whole number with `mode`, then to_i64().
  std::optional<int64_t> to_i64_rounded(Rounding mode) const;
  // Nearest double (through the exact text, correctly rounded).
  double to_double() const;
  // Plain positional text with exactly scale() places: "-12.50", "0", "0.001".
  std::string to_string() const;

  friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int c = compare(a, b);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
  // -1, 0 or 1; compares values (1.50 == 1.5, -0 == 0).
  static int compare(const Decimal& a, const Decimal& b);

 private:
  u128 coefficient_ = 0;
  uint32_t scale_ = 0;
  bool negative_ = false;
};

}  // namespace palvo::decimal
