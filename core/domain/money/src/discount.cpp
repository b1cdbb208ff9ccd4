/*
 * Turns a discount request into an Ask that pairs a mode with a capability and at most the figures
 * that mode uses. ask_from first decides whether anything is asked for, then works out a percent
 * in basis points, then settles the mode, which selects the capability and whether amount or
 * percent is filled in. A preset passed in replaces the type and value of the request.
 */
#include "palvo/domain/discount.h"

#include <algorithm>

namespace palvo::money::discount {

using decimal::Decimal;
using decimal::Rounding;

Decimal decimal_of(double v) { return Decimal::from_double_text(v).value_or(Decimal{}); }

std::optional<Ask> ask_from(const AskInput& in, const std::optional<PresetDiscount>& preset) {
  const std::optional<std::string> type = preset ? std::optional<std::string>(preset->type) : in.type;
  const Decimal value = preset ? preset->value : in.value.value_or(Decimal{});
  const bool fixed = type && *type == "fixed";
  const bool percentage = type && *type == "percentage";
  const bool amount_positive = in.amount_given && in.amount > 0;
  // Without the preset flag, a positive amount or a known type with a positive value is needed;
  // percent_bp alone asks for nothing.
  if (!in.preset && !amount_positive && !((fixed || percentage) && value.is_positive())) return std::nullopt;

  std::optional<int64_t> percent;
  if (in.percent_bp) {
    percent = *in.percent_bp;
  } else if (percentage) {
    std::optional<Decimal> fraction = value;
    // Above 1 the value is a percentage, otherwise a fraction: 12.5 and 0.125 both give 1250,
    // while 1 gives 10000.
    if (value > Decimal(1)) fraction = value.checked_div(Decimal(100));
    const auto bp = fraction ? fraction->checked_mul(Decimal(10000)) : std::nullopt;
    const auto whole = bp ? bp->to_i64_rounded(Rounding::HalfEven) : std::nullopt;
    percent = std::clamp<int64_t>(whole.value_or(0), 0, 10000);
  }
  const auto rounded_value = [&]() { return value.to_i64_rounded(Rounding::HalfEven).value_or(0); };

  std::string mode;
  // An explicit manual mode wins even when the preset flag is set.
  if (in.mode && (*in.mode == "manual_amount" || *in.mode == "manual_percent")) {
    mode = *in.mode;
  } else if ((in.mode && *in.mode == "preset") || in.preset) {
    mode = "preset";
  } else {
    mode = percentage ? "manual_percent" : "manual_amount";
  }

  namespace ids = authz::cap_ids;
  if (mode == "preset") {
    Ask a{std::nullopt, std::nullopt, mode, authz::Cap::known(ids::orders_discount_preset)};
    if (percentage) {
      a.percent = percent;
      if (amount_positive) a.amount = in.amount;
    } else if (amount_positive) {
      // A given amount takes precedence over the rounded value of a fixed discount.
      a.amount = in.amount;
    } else if (fixed && rounded_value() > 0) {
      a.amount = rounded_value();
    }
    return a;
  }
  if (mode == "manual_percent") {
    return Ask{std::nullopt, percent.value_or(0), mode, authz::Cap::known(ids::orders_discount_manual_percent)};
  }
  int64_t amount = 0;
  if (amount_positive) {
    amount = in.amount;
  } else if (fixed) {
    amount = std::max<int64_t>(rounded_value(), 0);
  }
  return Ask{amount, std::nullopt, mode, authz::Cap::known(ids::orders_discount_manual_amount)};
}

}  // namespace palvo::money::discount
