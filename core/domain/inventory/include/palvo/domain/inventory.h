#pragma once
// Stock counting, purchasing and transfer checks: the variance flag of a
// counted line, the two costs of a purchase line, the cost of a delivery, the
// estimate of a line total across units, the check of a received transfer
// line, a replenishment suggestion and the transfer state table.
//
// Two milli-unit forms differ on purpose: the decimal milli (purchasing,
// counting) goes through the binary conversion and rounds at three places; the
// float milli (transfers, replenishment) rounds the double × 1000 directly.
// Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "palvo/domain/decimal.h"

namespace palvo::inventory {

using decimal::Decimal;

enum class PurchaseError : uint8_t {
  NegativeLineCost,
  QuantityNotPositive,
  NegativeUnitCost,
  NoCost,
  OutOfRange,  // a decimal step left the decimal range (absurd amounts only)
};
// The error's text, e.g. "line_cost cannot be negative"; "" for OutOfRange.
const char* purchase_error_text(PurchaseError e);

namespace count {
bool is_variance_flagged(double expected, double counted, double threshold_percent);
}

namespace purchase {
// Decimal milli: binary conversion, three places half away from zero, × 1000;
// 0 when the number does not convert or the result does not fit.
int64_t milli(double quantity);
// Binary conversion rounded to three places half away from zero; 0 when it does not convert.
Decimal quantity_dec(double quantity);

struct LineCosts {
  Decimal line_cost;
  Decimal unit_cost;  // eight places half to even when derived from the line cost
};
std::variant<LineCosts, PurchaseError> line_costs(std::optional<int64_t> line_cost, std::optional<int64_t> unit_cost,
                                                  double quantity);
std::optional<double> unit_cost_from_total(int64_t total, double quantity);
std::variant<Decimal, PurchaseError> delivery_cost(std::optional<int64_t> total, std::optional<int64_t> unit_cost,
                                                   int64_t line_cost, double received, const Decimal& ordered);
// (unit cost × quantity × quantity unit's factor) ÷ cost unit's factor, in piastres.
std::optional<int64_t> estimate_line_total(std::optional<double> unit_cost, std::string_view quantity_unit,
                                           std::string_view cost_unit, double quantity);
}  // namespace purchase

namespace transfer {
struct ReceiveCheck {
  std::optional<std::string> status;  // "exact", "short", "over"
  double difference = 0;              // received − dispatched, in units
  std::optional<std::string> error;   // "negative", "over_needs_note"
};
ReceiveCheck check_receive_line(std::optional<std::string_view> note, double dispatched, double received);
}  // namespace transfer

namespace replenish {
struct Input {
  double on_hand = 0;
  double par_min = 0;
  std::optional<double> par_max;
  double in_transit = 0;
  double requested = 0;
  double source_on_hand = 0;
  double source_reserved = 0;
};
struct Suggestion {
  double need = 0;
  double available = 0;
  double suggested = 0;
};
Suggestion suggest(const Input& in);
}  // namespace replenish

}  // namespace palvo::inventory

namespace palvo::rules {

struct LineCosts {
  int64_t line_cost = 0;
  int64_t unit_cost = 0;
  double unit_cost_exact = 0;
  std::optional<std::string> error;
};

using ReceiveCheck = inventory::transfer::ReceiveCheck;

struct Replenish {
  double need = 0;
  double available = 0;
  double suggested = 0;
};

struct TransferStep {
  std::string side;  // "source" or "destination"
  std::string capability;
  std::string next_status;
};

bool is_variance_flagged(double expected, double counted, double threshold_percent);
int64_t quantity_milli(double quantity);
LineCosts line_costs(double quantity, std::optional<int64_t> line_total_piastres,
                     std::optional<int64_t> unit_cost_piastres);
std::optional<double> unit_cost_from_total(int64_t total_piastres, double quantity);
std::optional<int64_t> delivery_cost(double received, std::optional<int64_t> total_piastres,
                                     std::optional<int64_t> unit_cost_piastres, int64_t line_cost_piastres,
                                     double ordered);
std::optional<int64_t> estimate_line_total(std::optional<double> unit_cost, double quantity,
                                           std::string_view line_unit, std::string_view cost_unit);
ReceiveCheck check_receive_line(double dispatched, double received, std::optional<std::string_view> note);
// The quantities in wire order: destination stock, par minimum, optional par
// maximum, quantity in transit to it, quantity requested for it, the source's
// stock and the source's reserved quantity.
Replenish replenish_suggest(double on_hand, double par_min, std::optional<double> par_max, double in_transit,
                            double requested, double source_on_hand, double source_reserve);
std::optional<TransferStep> transfer_step(std::string_view status, std::string_view action);

}  // namespace palvo::rules
