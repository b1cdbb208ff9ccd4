#pragma once
// The offers area: combos and discounts on the shell's routes.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::offers {

AreaModule area_module();

}  // namespace palvo::app::offers
