/*
 * Does exact base-ten arithmetic by lifting 96-bit coefficients into the 384-bit Wide integer,
 * working there without loss, and rounding once on the way back. Operands of different scale are
 * first multiplied by powers of ten to share one scale. Sums and products then go through fit(),
 * while division runs its own search for a scale that holds the quotient. Text and shortest-form
 * doubles enter through parse(), binary doubles through a separate bit-level path, and both end in
 * from_parts(), which checks the range and strips the sign from zero. No state is shared between
 * calls.
 */
#include "palvo/domain/decimal.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace palvo::decimal {
namespace {

// Unsigned integer of 384 bits, little-endian 32-bit limbs. Wide enough for a
// 96-bit coefficient times 10^56 plus headroom, and for a product of two
// 96-bit coefficients.
struct Wide {
  // The largest intermediate is a 96-bit coefficient times 10^56, about 283 bits, so 12 limbs
  // leave roughly 100 bits spare. Carries out of the top limb are dropped silently, so a new
  // caller must check its own bound against 384 bits.
  static constexpr int kLimbs = 12;
  std::array<uint32_t, kLimbs> l{};

  static Wide of(u128 v) {
    Wide w;
    for (int i = 0; i < 4; ++i) {
      w.l[static_cast<size_t>(i)] = static_cast<uint32_t>(v);
      v >>= 32;
    }
    return w;
  }
  bool is_zero() const {
    return std::all_of(l.begin(), l.end(), [](uint32_t x) { return x == 0; });
  }
  // Position of the highest set bit plus one, and 0 for zero. For 2^32, limb 1 holds 1, giving 32
  // + (32 - 31) = 33.
  int bit_length() const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      // The zero test must come first because __builtin_clz is undefined for 0.
      if (const uint32_t x = l[static_cast<size_t>(i)]; x != 0) return i * 32 + (32 - __builtin_clz(x));
    }
    return 0;
  }
  bool fits96() const { return bit_length() <= 96; }
  // Reads the low four limbs only, so callers first establish that the value fits, usually with
  // fits96().
  u128 low128() const {
    u128 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 32) | l[static_cast<size_t>(i)];
    return v;
  }
  // Multiplies in place by a small factor; the caller keeps the result in range.
  void mul_small(uint32_t f) {
    uint64_t carry = 0;
    for (auto& x : l) {
      // The largest product plus the largest carry is still below 2^64, so the carry is never lost
      // inside the loop.
      const uint64_t p = static_cast<uint64_t>(x) * f + carry;
      x = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
  }
  void add_small(uint32_t a) {
    uint64_t carry = a;
    for (auto& x : l) {
      if (carry == 0) break;
      const uint64_t s = static_cast<uint64_t>(x) + carry;
      x = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
  }
  // Divides in place by a small divisor; returns the remainder.
  uint32_t div_small(uint32_t d) {
    uint64_t rem = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const uint64_t cur = (rem << 32) | l[static_cast<size_t>(i)];
      // The running remainder is below d, so each partial quotient fits one limb. Limbs go from
      // the top down because each remainder feeds the next lower limb.
      l[static_cast<size_t>(i)] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<uint32_t>(rem);
  }
  void mul_pow10(uint32_t n) {
    // 10^9 is the largest power of ten that fits a 32-bit factor. For n = 28 the loop multiplies
    // three times by 10^9 and the table supplies the last factor of 10.
    while (n >= 9) {
      mul_small(1000000000u);
      n -= 9;
    }
    static constexpr uint32_t kP[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (n > 0) mul_small(kP[n]);
  }
  static int cmp(const Wide& a, const Wide& b) {
    for (int i = kLimbs - 1; i >= 0; --i) {
      const auto x = a.l[static_cast<size_t>(i)], y = b.l[static_cast<size_t>(i)];
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  static Wide add(const Wide& a, const Wide& b) {
    Wide r;
    uint64_t carry = 0;
    for (size_t i = 0; i < kLimbs; ++i) {
      const uint64_t s = static_cast<uint64_t>(a.l[i]) + b.l[i] + carry;
      r.l[i] = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
    return r;
  }
  // a - b with a >= b.
  static Wide sub(const Wide& a, const Wide& b) {
    Wide r;
    int64_t borrow = 0;
    // Schoolbook subtraction: a negative limb difference borrows 2^32 from the next limb. A borrow
    // left after the top limb is discarded, hence the precondition on a and b.
    for (size_t i = 0; i < kLimbs; ++i) {
      int64_t d = static_cast<int64_t>(a.l[i]) - b.l[i] - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += (int64_t{1} << 32);
      r.l[i] = static_cast<uint32_t>(d);
    }
    return r;
  }
  static Wide mul(const Wide& a, const Wide& b) {
    Wide r;
    for (size_t i = 0; i < kLimbs; ++i) {
      uint64_t carry = 0;
      if (a.l[i] == 0) continue;
      for (size_t j = 0; i + j < kLimbs; ++j) {
        // Product, stored limb and carry together reach at most 2^64 - 1, so the sum fits exactly.
        // Limbs beyond the twelfth are not computed.
        const uint64_t cur = static_cast<uint64_t>(a.l[i]) * b.l[j] + r.l[i + j] + carry;
        r.l[i + j] = static_cast<uint32_t>(cur);
        carry = cur >> 32;
      }
    }
    return r;
  }
  void shl1() {
    uint32_t carry = 0;
    for (auto& x : l) {
      const uint32_t next = x >> 31;
      x = (x << 1) | carry;
      carry = next;
    }
  }
  void set_bit(int b) { l[static_cast<size_t>(b / 32)] |= (1u << (b % 32)); }
  bool bit(int b) const { return (l[static_cast<size_t>(b / 32)] >> (b % 32)) & 1u; }
  void shr(int n) {
    if (n <= 0) return;
    Wide r;
    const int limbs = n / 32, bits = n % 32;
    for (int i = 0; i < kLimbs; ++i) {
      const int src = i + limbs;
      if (src >= kLimbs) break;
      // Each result limb joins the high part of one source limb with the low bits of the next. For
      // n = 33, limb 0 becomes limb 1 shifted right by one, with the lowest bit of limb 2 on top.
      uint64_t v = l[static_cast<size_t>(src)] >> bits;
      if (bits != 0 && src + 1 < kLimbs) v |= static_cast<uint64_t>(l[static_cast<size_t>(src + 1)]) << (32 - bits);
      r.l[static_cast<size_t>(i)] = static_cast<uint32_t>(v);
    }
    *this = r;
  }
  // Divides in place by a 64-bit divisor, 64 bits at a time; returns the remainder.
  uint64_t div_u64(uint64_t d) {
    u128 rem = 0;
    for (int i = kLimbs / 2 - 1; i >= 0; --i) {
      const auto lo = static_cast<size_t>(2 * i);
      // Two limbs form one 64-bit digit, so six native 128-bit divisions cover the whole number.
      const u128 cur = (rem << 64) | (static_cast<u128>(l[lo + 1]) << 32) | l[lo];
      const u128 qd = cur / d;  // < 2^64 because rem < d
      rem = cur % d;
      l[lo] = static_cast<uint32_t>(qd);
      l[lo + 1] = static_cast<uint32_t>(qd >> 32);
    }
    return static_cast<uint64_t>(rem);
  }
  // q = a / b, r = a % b (b non-zero): by 64-bit chunks when b fits 64 bits,
  // otherwise bit by bit.
  static void divmod(const Wide& a, const Wide& b, Wide& q, Wide& r) {
    if (b.bit_length() <= 64) {
      q = a;
      r = Wide::of(q.div_u64(static_cast<uint64_t>(b.low128())));
      return;
    }
    q = Wide{};
    r = Wide{};
    // Long division in base two: the remainder shifts left, takes the next bit of a, and gives up
    // b whenever it can. It stays below 2b, so one subtraction per step is enough.
    for (int i = a.bit_length() - 1; i >= 0; --i) {
      r.shl1();
      if (a.bit(i)) r.l[0] |= 1u;
      if (cmp(r, b) >= 0) {
        r = sub(r, b);
        q.set_bit(i);
      }
    }
  }
};

Wide pow10_wide(uint32_t n) {
  Wide w = Wide::of(1);
  w.mul_pow10(n);
  return w;
}

// Callers pass at most 28, well under the limit of 10^38 that 128 bits can hold.
u128 pow10_128(uint32_t n) {
  u128 v = 1;
  for (uint32_t i = 0; i < n; ++i) v *= 10;
  return v;
}

// Decides whether a truncated quotient moves away from zero, given how the
// dropped remainder compares with half the divisor (-1 below, 0 exactly, 1 above).
bool round_away(Rounding mode, bool negative, bool remainder_nonzero, int half_cmp, bool quotient_odd) {
  // An exact quotient stays as it is in each mode, including Floor and Ceiling.
  if (!remainder_nonzero) return false;
  switch (mode) {
    case Rounding::HalfAwayFromZero:
      return half_cmp >= 0;
    case Rounding::HalfEven:
      return half_cmp > 0 || (half_cmp == 0 && quotient_odd);
    case Rounding::HalfUp:
      return half_cmp > 0 || (half_cmp == 0 && !negative);
    case Rounding::TowardZero:
      return false;
    case Rounding::Floor:
      // Quotients here are magnitudes, so moving away from zero lowers a negative value: -2.1 has
      // quotient 2 and becomes -3.
      return negative;
    case Rounding::Ceiling:
      return !negative;
  }
  return false;
}

// Fits an exact magnitude `v` at `scale` (which may exceed 28) into a Decimal,
// dropping as few digits as possible and rounding half to even. nullopt when
// even scale 0 cannot hold it.
std::optional<Decimal> fit(bool negative, Wide v, uint32_t scale) {
  // Starts with the fewest digits that bring the scale to 28. A product at scale 56 starts by
  // dropping 28.
  uint32_t drop = scale > Decimal::kMaxScale ? scale - Decimal::kMaxScale : 0;
  for (;;) {
    if (drop > scale) return std::nullopt;
    // Each attempt divides the untouched v again. Rounding an already rounded quotient could turn
    // a value just under a half into a tie and change the result.
    Wide q = v, rem;
    if (drop > 0) {
      Wide::divmod(v, pow10_wide(drop), q, rem);
      // Doubling the remainder compares it with half the divisor without a fraction. For the
      // largest coefficient times 0.5, one digit is dropped, the remainder 5 doubles to 10, a tie,
      // and the odd quotient ending in 167 goes up to 168.
      Wide twice = Wide::add(rem, rem);
      const int half = Wide::cmp(twice, pow10_wide(drop));
      if (round_away(Rounding::HalfEven, negative, !rem.is_zero(), half, (q.l[0] & 1u) != 0)) q.add_small(1);
    }
    // Tested after rounding, because the added 1 can itself push the quotient to 2^96 and force
    // another digit out.
    if (q.fits96()) return Decimal::from_parts(negative, q.low128(), scale - drop);
    ++drop;
  }
}

int parse_digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

}  // namespace

Decimal::Decimal(int64_t v) {
  negative_ = v < 0;
  // Widened to 128 bits before the sign changes, since INT64_MIN has no positive counterpart in
  // int64.
  coefficient_ = negative_ ? static_cast<u128>(-(static_cast<i128>(v))) : static_cast<u128>(v);
}

std::optional<Decimal> Decimal::from_parts(bool negative, u128 coefficient, uint32_t scale) {
  if (coefficient > kMaxCoefficient || scale > kMaxScale) return std::nullopt;
  Decimal d;
  d.coefficient_ = coefficient;
  d.scale_ = scale;
  // Zero is stored without a sign, so "-0" prints as "0".
  d.negative_ = negative && coefficient != 0;
  return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;  // significant digits, integer part then fraction
  size_t int_digits = 0, frac_digits = 0;
  while (i < text.size() && parse_digit(text[i]) >= 0) {
    digits.push_back(text[i++]);
    ++int_digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && parse_digit(text[i]) >= 0) {
      digits.push_back(text[i++]);
      ++frac_digits;
    }
  }
  // At least one digit is required on either side of the point: ".5" and "5." pass, "." does not.
  if (digits.empty()) return std::nullopt;
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) eneg = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    while (i < text.size() && parse_digit(text[i]) >= 0) {
      // Stops accumulating once the exponent reaches 100000, so a long run of exponent digits
      // cannot overflow. The remaining digits are still consumed and checked.
      if (exponent < 100000) exponent = exponent * 10 + parse_digit(text[i]);
      ++i;
    }
    if (eneg) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // Value = digits × 10^(exponent - frac_digits).
  int64_t places = static_cast<int64_t>(frac_digits) - exponent;
  if (places < 0) {
    // Move the exponent into the digits; a long run of zeros is too big anyway.
    if (-places > 40) {
      const bool all_zero = digits.find_first_not_of('0') == std::string::npos;
      if (!all_zero) return std::nullopt;
      places = 0;
    } else {
      digits.append(static_cast<size_t>(-places), '0');
      places = 0;
    }
  }
  bool round_up = false;
  if (places > static_cast<int64_t>(kMaxScale)) {
    const int64_t drop = places - kMaxScale;
    // Digits left of the cut; missing leading digits are zeros.
    const int64_t keep = static_cast<int64_t>(digits.size()) - drop;
    if (keep < 0) {
      digits.clear();  // the first dropped digit is a leading zero
    } else {
      // For 1.5e-28 the digits are "15" at 29 places. One is dropped, keep is 1, and the dropped 5
      // turns the kept 1 into 2. With keep at 0 nothing remains, yet the first digit can still
      // round up to 1.
      round_up = parse_digit(digits[static_cast<size_t>(keep)]) >= 5;
      digits.resize(static_cast<size_t>(keep));
    }
    places = kMaxScale;
  }
  Wide w;
  for (char c : digits) {
    // Past 100 bits the value can only grow, so stopping here gives the right refusal and keeps
    // long input from running over the limbs.
    if (w.bit_length() > 100) return std::nullopt;
    w.mul_small(10);
    w.add_small(static_cast<uint32_t>(parse_digit(c)));
  }
  if (round_up) w.add_small(1);
  // Checked after the round-up, which may carry the coefficient to 2^96.
  if (!w.fits96()) return std::nullopt;
  return from_parts(negative, w.low128(), static_cast<uint32_t>(places));
}

std::optional<Decimal> Decimal::from_double_text(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  char buf[64];
  // Without a precision argument, to_chars writes the shortest text that reads back as the same
  // double. The scientific form keeps it short at any magnitude.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (res.ec != std::errc{}) return std::nullopt;
  return parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

std::optional<Decimal> Decimal::from_double_binary(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const bool negative = std::signbit(v);
  const double a = std::fabs(v);
  if (a == 0) return Decimal{};
  int exp2 = 0;
  const double frac = std::frexp(a, &exp2);  // a = frac × 2^exp2, frac in [0.5, 1)
  // A double has at most 53 significant bits, so scaling the fraction by 2^53 gives a whole number
  // and the conversion loses nothing.
  const auto mant = palvo::numbers::whole_number<uint64_t>(std::ldexp(frac, 53), palvo::numbers::Round::TowardZero);
  const int e = exp2 - 53;  // a = mant × 2^e exactly
  if (e >= 0) {
    Wide w = Wide::of(mant);
    for (int i = 0; i < e; ++i) {
      // Doubling one bit at a time lets the range check stop at 2^96, long before a large exponent
      // could overflow the limbs. Whole numbers on this path keep all their digits.
      w.shl1();
      if (!w.fits96()) return std::nullopt;
    }
    return from_parts(negative, w.low128(), 0);
  }
  // a = mant / 2^k; to 28 places with half up on the first dropped digit.
  const int k = -e;
  Wide w = Wide::of(mant);
  w.mul_pow10(kMaxScale);
  // Such a value is far below half of 10^-28 and rounds to zero. Leaving here also keeps the bit
  // set below within the 384 available.
  if (k > 300) return Decimal{};
  // floor((w + 2^(k-1)) / 2^k)
  Wide half;
  half.set_bit(k - 1);
  w = Wide::add(w, half);
  w.shr(k);
  uint32_t scale = kMaxScale;
  // Drops digits in wide arithmetic until the value fits 127 bits, because low128() would cut off
  // anything higher.
  while (scale > 0 && w.bit_length() > 127) {
    const uint32_t digit = w.div_small(10);
    if (digit >= 5) w.add_small(1);
    --scale;
  }
  if (w.bit_length() > 127) return std::nullopt;
  // The rest of the digit dropping fits native 128-bit arithmetic.
  u128 c = w.low128();
  constexpr u128 kTwo52 = static_cast<u128>(1) << 52;
  // For 0.1 the coefficient starts as 1000000000000000055511151231 at scale 28. Twelve digits go
  // before it falls below 2^52, leaving 1000000000000000 at scale 16, which the zero stripping
  // reduces to 0.1.
  while (scale > 0 && c >= kTwo52) {
    const u128 digit = c % 10;
    c /= 10;
    if (digit >= 5) ++c;
    --scale;
  }
  if (c > kMaxCoefficient) return std::nullopt;
  while (scale > 0 && c % 10 == 0) {
    c /= 10;
    --scale;
  }
  return from_parts(negative, c, scale);
}

Decimal Decimal::negated() const {
  Decimal d = *this;
  // Zero keeps its positive sign, matching from_parts().
  d.negative_ = !negative_ && coefficient_ != 0;
  return d;
}

Decimal Decimal::abs() const {
  Decimal d = *this;
  d.negative_ = false;
  return d;
}

Decimal Decimal::normalized() const {
  Decimal d = *this;
  while (d.scale_ > 0 && d.coefficient_ % 10 == 0) {
    d.coefficient_ /= 10;
    --d.scale_;
  }
  return d;
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
  const bool an = a.is_negative(), bn = b.is_negative();
  // Zeros are settled before the signs are looked at. After this, different signs alone decide the
  // order.
  if (a.is_zero() && b.is_zero()) return 0;
  if (an != bn) return an ? -1 : 1;
  const uint32_t s = std::max(a.scale_, b.scale_);
  Wide x = Wide::of(a.coefficient_), y = Wide::of(b.coefficient_);
  // Both sides move to the finer scale, so 1.50 and 1.5 compare as 150 and 150.
  x.mul_pow10(s - a.scale_);
  y.mul_pow10(s - b.scale_);
  const int c = Wide::cmp(x, y);
  // Among negative numbers the larger magnitude is the smaller value, so the result flips.
  return an ? -c : c;
}

std::optional<Decimal> Decimal::checked_add(const Decimal& o) const {
  const uint32_t s = std::max(scale_, o.scale_);
  Wide x = Wide::of(coefficient_), y = Wide::of(o.coefficient_);
  x.mul_pow10(s - scale_);
  y.mul_pow10(s - o.scale_);
  const bool xn = is_negative(), yn = o.is_negative();
  if (xn == yn) return fit(xn, Wide::add(x, y), s);
  const int c = Wide::cmp(x, y);
  // Cancelled operands give a positive zero that keeps the common scale: 1.50 - 1.5 is "0.00".
  if (c == 0) return from_parts(false, 0, s);
  // Opposite signs subtract the smaller magnitude from the larger, as sub() requires, and the
  // larger one gives its sign.
  return c > 0 ? fit(xn, Wide::sub(x, y), s) : fit(yn, Wide::sub(y, x), s);
}

std::optional<Decimal> Decimal::checked_sub(const Decimal& o) const { return checked_add(o.negated()); }

std::optional<Decimal> Decimal::checked_mul(const Decimal& o) const {
  const Wide p = Wide::mul(Wide::of(coefficient_), Wide::of(o.coefficient_));
  // Scales add up to at most 56, and fit() brings them back to 28 or fewer.
  return fit(is_negative() != o.is_negative(), p, scale_ + o.scale_);
}

std::optional<Decimal> Decimal::checked_div(const Decimal& o) const {
  if (o.is_zero()) return std::nullopt;
  const bool negative = is_negative() != o.is_negative();
  if (is_zero()) return Decimal{};
  // Quotient at scale s: round(a × 10^(s - sa + sb) / b). Take the finest scale
  // whose rounded quotient fits, from 28 down.
  const Wide b = Wide::of(o.coefficient_);
  for (int s = kMaxScale; s >= 0; --s) {
    // A negative shift scales the divisor instead of the dividend, so no digits are lost before
    // dividing.
    const int shift = s - static_cast<int>(scale_) + static_cast<int>(o.scale_);
    Wide num = Wide::of(coefficient_);
    Wide den = b;
    if (shift >= 0) {
      num.mul_pow10(static_cast<uint32_t>(shift));
    } else {
      den.mul_pow10(static_cast<uint32_t>(-shift));
    }
    Wide q, r;
    Wide::divmod(num, den, q, r);
    const int half = Wide::cmp(Wide::add(r, r), den);
    // Rounds from the exact remainder at this scale. For 2 / 3 at scale 28 the remainder 2 doubles
    // to 4, above 3, so the last 6 becomes 7.
    if (round_away(Rounding::HalfEven, negative, !r.is_zero(), half, (q.l[0] & 1u) != 0)) q.add_small(1);
    // Starting from the finest scale leaves trailing zeros on short quotients. normalized()
    // removes them, so 6 / 3 is "2".
    if (q.fits96()) return from_parts(negative, q.low128(), static_cast<uint32_t>(s))->normalized();
  }
  return std::nullopt;
}

Decimal Decimal::round_dp(uint32_t places, Rounding mode) const {
  // Never pads: 1.5 rounded to 3 places stays "1.5".
  if (scale_ <= places) return *this;
  const u128 p = pow10_128(scale_ - places);
  u128 q = coefficient_ / p;
  const u128 r = coefficient_ % p;
  const u128 twice = r * 2;  // r < 10^28 < 2^94: no overflow
  const int half = twice < p ? -1 : (twice == p ? 0 : 1);
  // For -2.5 at 0 places, p is 10, q is 2 and r is 5, a tie. HalfUp leaves -2, HalfAwayFromZero
  // gives -3.
  if (round_away(mode, is_negative(), r != 0, half, (q & 1) != 0)) ++q;
  Decimal d;
  d.coefficient_ = q;  // q <= (2^96 - 1) / 10 + 1: always fits
  d.scale_ = places;
  // The sign goes when the value rounds to zero, so -0.4 becomes "0".
  d.negative_ = negative_ && q != 0;
  return d;
}

std::optional<int64_t> Decimal::to_i64() const {
  const u128 whole = coefficient_ / pow10_128(scale_);
  if (is_negative()) {
    // The negative side reaches one further than the positive, so a magnitude of 2^63 is accepted
    // here and refused below.
    if (whole > static_cast<u128>(INT64_MAX) + 1) return std::nullopt;
    return static_cast<int64_t>(-static_cast<i128>(whole));
  }
  if (whole > static_cast<u128>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(whole);
}

std::optional<int64_t> Decimal::to_i64_rounded(Rounding mode) const { return round_dp(0, mode).to_i64(); }

std::string Decimal::to_string() const {
  std::string digits;
  u128 c = coefficient_;
  // Digits are collected lowest first. The do loop runs at least once so that zero yields "0", and
  // the padding after it ensures a digit before the point: coefficient 1 at scale 3 becomes "1000"
  // here and prints as "0.001".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(c % 10)));
    c /= 10;
  } while (c != 0);
  while (digits.size() <= scale_) digits.push_back('0');
  std::string out;
  if (is_negative()) out.push_back('-');
  for (size_t i = digits.size(); i-- > 0;) {
    out.push_back(digits[i]);
    // Index i counts the digits still to come, so the point follows the digit at index scale_.
    // With scale 0 there is no point.
    if (i == scale_ && i != 0) out.push_back('.');
  }
  return out;
}

double Decimal::to_double() const {
  const std::string s = to_string();
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace palvo::decimal
