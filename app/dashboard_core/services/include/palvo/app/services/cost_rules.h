#pragma once
// The food-cost rule as the screens ask it: the band ("good", "fair",
// "poor") of a cost against a price. The native core owns the rule; boot
// installs its answer here, so the kit and the areas ask this port and never
// the bridge. Without one installed (a test, the boot error page) there is no
// band and no chip is shown.

#include "palvo/app/state/container.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

class CostRules {
 public:
  virtual ~CostRules() = default;
  // None when the price is not above zero or the rule has no band for it.
  virtual std::optional<std::string> food_cost_band(int64_t cost_piastres, int64_t price_piastres) const = 0;
};

// Empty until boot installs the native rules.
extern Provider<std::shared_ptr<const CostRules>> costRulesProvider;

}  // namespace palvo::app
