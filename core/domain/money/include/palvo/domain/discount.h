#pragma once
// Which capability an order discount asks for (a preset, a typed amount or a
// typed percentage), with the amount or percentage that its limit is tested
// against. Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "palvo/domain/capabilities.h"
#include "palvo/domain/decimal.h"

namespace palvo::money::discount {

struct AskInput {
  bool amount_given = false;
  int32_t amount = 0;                   // piastres
  std::optional<int32_t> percent_bp;    // basis points
  std::optional<std::string> type;      // "fixed", "percentage"
  std::optional<std::string> mode;      // "preset", "manual_amount", "manual_percent"
  std::optional<decimal::Decimal> value;
  bool preset = false;                  // the order names a stored discount
};

// A stored discount's type and value; they replace the request's own.
struct PresetDiscount {
  std::string type;
  decimal::Decimal value;
};

struct Ask {
  std::optional<int64_t> amount;   // piastres
  std::optional<int64_t> percent;  // basis points, 0..10000
  std::string mode;
  authz::Cap capability;
};

// The text conversion of a discount figure; 0 for non-finite numbers.
decimal::Decimal decimal_of(double v);
// nullopt when the discount asks for nothing.
std::optional<Ask> ask_from(const AskInput& in, const std::optional<PresetDiscount>& preset);

}  // namespace palvo::money::discount
