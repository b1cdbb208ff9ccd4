#pragma once
// Money in whole piastres (hundredths of the currency unit): recipe and line
// costs, margins, food-cost bands, order-line extras and totals, averages, the
// split of an amount over weighted shares and the tax part of a refund.
//
// Amounts are int64 piastres. Computations from fractions use exact decimals
// and round once, at the end, half away from zero unless a function says
// otherwise. Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "palvo/domain/decimal.h"

namespace palvo::money {

namespace cost {

// A recipe line: quantity and, when known, the unit cost in piastres per unit.
struct CostLine {
  double quantity = 0;
  std::optional<double> unit_cost;
};

struct RecipeCost {
  int64_t total = 0;
  bool complete = true;  // every line carries a unit cost
};

// Exact product of two doubles taken by their binary conversion; nullopt when
// either does not convert or the product's integer part cannot fit.
std::optional<decimal::Decimal> product(double a, double b);
// quantity × unit cost rounded to piastres; 0 when the product fails or does not fit.
int64_t line_cost(double quantity, double unit_cost);
RecipeCost recipe_cost(std::span<const CostLine> lines);
// A purchase amount rounded half away from zero to whole piastres; 0 when it
// does not fit int64. Negative amounts stay negative.
int64_t round_piastres(const decimal::Decimal& amount);

}  // namespace cost

namespace metrics {
// total ÷ count rounded to the nearest piastre, halves toward +infinity; 0 for count < 1.
int64_t average_ticket(int64_t total, int64_t order_count);
}  // namespace metrics

namespace line {

struct LineAddon {
  int64_t price = 0;
  int64_t quantity = 0;
};

struct LineShape {
  std::vector<LineAddon> addons;
  std::vector<int64_t> extras;
  int64_t quantity = 0;
  int64_t unit_price = 0;
};

// Σ price × quantity of the add-ons + Σ extras. Saturates at the int64 limits.
int64_t extras_per_unit(std::span<const LineAddon> addons, std::span<const int64_t> extras);
// (extras per unit + unit price) × quantity. Saturates at the int64 limits.
int64_t line_total(const LineShape& shape);

}  // namespace line

namespace alloc {
// Shares of `amount` in proportion to `weights`, rounded so that they always
// add up to the amount (running shares rounded half up). Negative amount and
// weights count as 0; all-zero weights share equally; no weights, no shares.
std::vector<int64_t> split(int64_t amount, std::span<const int64_t> weights);
}  // namespace alloc

namespace tax {
// The (tax, service charge) part of one refund of an order, such that
// repeated refunds never claim more than the order carried.
std::pair<int64_t, int64_t> refund_split(int64_t order_total, int64_t tax_amount, int64_t service_charge_amount,
                                         int64_t refunded_before, int64_t this_refund);
}  // namespace tax

// Overflow-free helpers for sums of piastres: saturate at the int64 limits.
int64_t sat_add(int64_t a, int64_t b);
int64_t sat_sub(int64_t a, int64_t b);
int64_t sat_mul(int64_t a, int64_t b);

}  // namespace palvo::money

namespace palvo::rules {

using CostLine = money::cost::CostLine;
using RecipeCost = money::cost::RecipeCost;
using LineAddon = money::line::LineAddon;

// (price − cost) ÷ price as a fraction; nullopt when price < 1. The difference
// saturates at the int64 limits.
std::optional<double> margin(int64_t price_piastres, int64_t cost_piastres);
// unit price × quantity as a 64-bit two's-complement product (wraps on overflow).
int64_t charged_subtotal(int64_t unit_price_piastres, int64_t quantity);
// "good" under 30 % of the price, "poor" over 40 %, else "fair"; nullopt for price <= 0.
std::optional<std::string> food_cost_band(int64_t cost_piastres, int64_t price_piastres);
int64_t average_ticket(int64_t total_piastres, int64_t order_count);
int64_t line_cost(double quantity, double unit_cost);
RecipeCost recipe_cost(std::span<const CostLine> lines);
int64_t extras_per_unit(std::span<const LineAddon> addons, std::span<const int64_t> extras);

}  // namespace palvo::rules
