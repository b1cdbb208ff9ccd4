#pragma once
// The sales area: the orders and tills pages on their routes, their warm-ups,
// texts and the capabilities their screens check.

#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/area_openers.h"

#include <string>

namespace palvo::app::sell {

AreaModule area_module();

// The orders page's address with the sheet of `order_id` open.
std::string order_sheet_location(const std::string& order_id);
// Starts the reads the order's sheet shows: the order and the organisation's ingredient costs.
void warm_order_sheet(Container& c, const std::string& order_id);
// Opens an order's sheet on the orders page, from any area.
OrderSheetOpener order_sheet_opener();

}  // namespace palvo::app::sell
