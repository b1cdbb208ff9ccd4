#pragma once
// The sales area: the orders and tills pages on their routes, their warm-ups,
// texts and the capabilities their screens check.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::sell {

AreaModule area_module();

}  // namespace palvo::app::sell
