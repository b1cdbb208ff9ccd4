/*
 * Does the integer and decimal arithmetic behind prices, costs, shares and refunds, all in
 * piastres. Intermediate results are held in 128 bits or in Decimal and narrowed to int64 at the
 * end, either by saturating or by falling back to 0. The functions keep no state between calls.
 * The palvo::rules functions at the end partly forward to the money namespaces and partly hold
 * small rules of their own.
 */
#include "palvo/domain/money.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <limits>

namespace palvo::money {

using decimal::Decimal;
using decimal::i128;
using decimal::Rounding;
using decimal::u128;

namespace {
int64_t clamp_i128(i128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// floor(n / d) for d > 0.
i128 floor_div(i128 n, i128 d) {
  i128 q = n / d;
  // C++ division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2
  // gives -3 and is lowered to -4.
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}
}  // namespace

// 128 bits hold the exact sum, difference or product of two int64 values, so clamping happens
// once, on the true result.
int64_t sat_add(int64_t a, int64_t b) { return clamp_i128(static_cast<i128>(a) + b); }
int64_t sat_sub(int64_t a, int64_t b) { return clamp_i128(static_cast<i128>(a) - b); }
int64_t sat_mul(int64_t a, int64_t b) { return clamp_i128(static_cast<i128>(a) * b); }

namespace cost {

std::optional<Decimal> product(double a, double b) {
  const auto x = Decimal::from_double_binary(a);
  const auto y = Decimal::from_double_binary(b);
  if (!x || !y) return std::nullopt;
  return x->checked_mul(*y);
}

// When the rounding yields no int64 the result is 0, unlike the sat_ helpers, which clamp to the
// nearest limit.
int64_t round_piastres(const Decimal& amount) { return amount.to_i64_rounded(Rounding::HalfAwayFromZero).value_or(0); }

int64_t line_cost(double quantity, double unit_cost) {
  const auto p = product(quantity, unit_cost);
  return p ? round_piastres(*p) : 0;
}

// Sums unrounded products and rounds once at the end, so small lines do not lose their fractions
// one by one.
RecipeCost recipe_cost(std::span<const CostLine> lines) {
  Decimal total;
  bool overflowed = false;
  bool complete = true;
  for (const auto& l : lines) {
    if (!l.unit_cost) {
      complete = false;
      continue;
    }
    // After an overflow the loop still runs on, because a later line without a unit cost must
    // still clear complete.
    if (overflowed) continue;
    const auto p = product(l.quantity, *l.unit_cost);
    if (!p) continue;
    const auto sum = total.checked_add(*p);
    if (!sum) {
      overflowed = true;
      continue;
    }
    total = *sum;
  }
  return RecipeCost{overflowed ? 0 : round_piastres(total), complete};
}

}  // namespace cost

namespace metrics {
int64_t average_ticket(int64_t total, int64_t order_count) {
  if (order_count < 1) return 0;
  // Computes floor((2 × total + count) / (2 × count)), which rounds halves upward: 5 over 2 is 12
  // / 4 = 3, and -5 over 2 is -8 / 4 = -2.
  const i128 n = static_cast<i128>(total) * 2 + order_count;
  const i128 d = static_cast<i128>(order_count) * 2;
  return clamp_i128(floor_div(n, d));
}
}  // namespace metrics

namespace line {

int64_t extras_per_unit(std::span<const LineAddon> addons, std::span<const int64_t> extras) {
  int64_t sum = 0;
  // Saturation applies at each addition, so once a limit has been hit the order of the terms can
  // change the result.
  for (const auto& a : addons) sum = sat_add(sum, sat_mul(a.price, a.quantity));
  for (const auto e : extras) sum = sat_add(sum, e);
  return sum;
}

int64_t line_total(const LineShape& shape) {
  const int64_t per_unit = sat_add(extras_per_unit(shape.addons, shape.extras), shape.unit_price);
  return sat_mul(per_unit, shape.quantity);
}

}  // namespace line

namespace alloc {

// Returns one share per weight, in the same order, and for non-empty weights the shares add up to
// the amount, with a negative amount taken as 0.
std::vector<int64_t> split(int64_t amount, std::span<const int64_t> weights) {
  std::vector<int64_t> shares;
  if (weights.empty()) return shares;
  const u128 a = amount < 0 ? 0 : static_cast<u128>(amount);
  std::vector<u128> w;
  w.reserve(weights.size());
  u128 total = 0;
  for (const auto x : weights) {
    w.push_back(x < 0 ? 0 : static_cast<u128>(x));
    total += w.back();
  }
  if (total == 0) {
    // With no positive weight the amount is divided as evenly as rounding allows.
    for (auto& x : w) x = 1;
    total = w.size();
  }
  // Keep 2 × C × amount + S inside 128 bits: only absurd weight sums (2^64 and
  // more) are scaled down, which keeps their proportions to 64 bits.
  int shift = 0;
  while ((total >> shift) >= (static_cast<u128>(1) << 64)) ++shift;
  if (shift > 0) {
    // Shifting drops low bits from each weight, so the total is summed again; the last running sum
    // must equal it for the shares to reach the amount.
    total = 0;
    for (auto& x : w) {
      x >>= shift;
      total += x;
    }
    if (total == 0) {
      for (auto& x : w) x = 1;
      total = w.size();
    }
  }
  shares.reserve(w.size());
  u128 running = 0;
  u128 prev = 0;
  for (const auto x : w) {
    running += x;
    // Rounds the cumulative share and hands out the difference from the previous one, so rounding
    // errors cannot pile up. For 100 over weights 1, 1, 1 the cumulative values are 33, 67 and
    // 100, giving 33, 34 and 33.
    const u128 r = (2 * running * a + total) / (2 * total);
    shares.push_back(static_cast<int64_t>(r - prev));
    prev = r;
  }
  return shares;
}

}  // namespace alloc

namespace tax {

std::pair<int64_t, int64_t> refund_split(int64_t order_total, int64_t tax_amount, int64_t service_charge_amount,
                                         int64_t refunded_before, int64_t this_refund) {
  if (order_total <= 0) return {0, 0};
  const auto nonneg = [](int64_t v) { return v < 0 ? 0 : v; };
  const i128 total = order_total;
  const i128 before_raw = nonneg(refunded_before);
  // Refunds beyond the order total are cut off here, so nothing further is attributed once the
  // order is fully refunded.
  const i128 after = std::max<i128>(std::min<i128>(before_raw + nonneg(this_refund), total), 0);
  const i128 before = std::min<i128>(before_raw, total);
  // r(X × n ÷ total): exact rational, rounded half away from zero (all terms >= 0).
  const auto part = [&](i128 x, i128 n) -> i128 {
    const u128 num = static_cast<u128>(x) * static_cast<u128>(n);
    const u128 d = static_cast<u128>(total);
    u128 q = num / d;
    if (2 * (num % d) >= d) ++q;
    return static_cast<i128>(q);
  };
  const i128 t = nonneg(tax_amount), s = nonneg(service_charge_amount);
  // Taking the difference of two rounded cumulative parts makes successive refunds add up exactly.
  // With total 1000 and tax 140, refunding 333 gives 47 and then 667 gives 140 - 47 = 93.
  return {clamp_i128(part(t, after) - part(t, before)), clamp_i128(part(s, after) - part(s, before))};
}

}  // namespace tax

}  // namespace palvo::money

namespace palvo::rules {

std::optional<double> margin(int64_t price_piastres, int64_t cost_piastres) {
  if (price_piastres < 1) return std::nullopt;
  const int64_t diff = money::sat_sub(price_piastres, cost_piastres);
  return static_cast<double>(diff) / static_cast<double>(price_piastres);
}

int64_t charged_subtotal(int64_t unit_price_piastres, int64_t quantity) {
  // Unsigned multiplication wraps modulo 2^64 where signed overflow would be undefined; line_total
  // saturates instead.
  return static_cast<int64_t>(static_cast<uint64_t>(unit_price_piastres) * static_cast<uint64_t>(quantity));
}

std::optional<std::string> food_cost_band(int64_t cost_piastres, int64_t price_piastres) {
  if (price_piastres <= 0) return std::nullopt;
  // Comparing cost × 100 with price × 30 and × 40 avoids division, so exactly 30% and exactly 40%
  // both fall in the fair band.
  const decimal::i128 c = static_cast<decimal::i128>(cost_piastres) * 100;
  const decimal::i128 p = static_cast<decimal::i128>(price_piastres);
  if (c < p * 30) return std::string("good");
  if (c > p * 40) return std::string("poor");
  return std::string("fair");
}

int64_t average_ticket(int64_t total_piastres, int64_t order_count) {
  return money::metrics::average_ticket(total_piastres, order_count);
}
int64_t line_cost(double quantity, double unit_cost) { return money::cost::line_cost(quantity, unit_cost); }
RecipeCost recipe_cost(std::span<const CostLine> lines) { return money::cost::recipe_cost(lines); }
int64_t extras_per_unit(std::span<const LineAddon> addons, std::span<const int64_t> extras) {
  return money::line::extras_per_unit(addons, extras);
}

}  // namespace palvo::rules
