// The food-cost rule of the native core, reached through the bridge.
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/rules.h"

namespace palvo::app {
namespace {

class BridgeCostRules final : public CostRules {
 public:
  std::optional<std::string> food_cost_band(int64_t cost_piastres, int64_t price_piastres) const override {
    if (price_piastres <= 0 || !DashboardBridge::is_initialized()) return std::nullopt;
    return rules::food_cost_band(cost_piastres, price_piastres);
  }
};

}  // namespace

std::shared_ptr<const CostRules> bridge_cost_rules() {
  return std::make_shared<BridgeCostRules>();
}

}  // namespace palvo::app
