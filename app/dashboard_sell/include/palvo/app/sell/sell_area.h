#pragma once
// The sales area: the orders and tills pages on their routes, their warm-ups,
// texts and the capabilities their screens check.

#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/area_openers.h"

#include <string>

namespace palvo::app::sell {

AreaModule area_module();

// Starts the reads the order's sheet shows: the order and the organisation's ingredient costs.
void warm_order_sheet(Container& c, const std::string& order_id);
// Opens an order's sheet over the current screen, without the void, from any area.
OrderSheetOpener order_sheet_opener();

}  // namespace palvo::app::sell
