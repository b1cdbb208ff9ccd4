#pragma once
// The native core behind the ports that App's core defines: the time rules,
// the workbook writer and reader and the food-cost rule. Boot installs them;
// the core's libraries and the kit know only the ports.
//
// The rules are synchronous calls; before the bridge is started the time
// rules and the workbook calls throw the bridge's state error, and the cost
// rules have no band.

#include "palvo/app/export/gateways.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/services/cost_rules.h"

#include <memory>

namespace palvo::app {

std::shared_ptr<ZoneRules> bridge_zone_rules();
// Over the bridge's workbook calls (ids 79 and 78).
CoreXlsx bridge_core_xlsx();
std::shared_ptr<const CostRules> bridge_cost_rules();

}  // namespace palvo::app
