/*
 * Defaults the cost rules to null, so readers must check first.
 */
#include "palvo/app/services/cost_rules.h"

namespace palvo::app {

Provider<std::shared_ptr<const CostRules>> costRulesProvider(
    "costRulesProvider", [](Ref&) -> std::shared_ptr<const CostRules> { return nullptr; });

}  // namespace palvo::app
