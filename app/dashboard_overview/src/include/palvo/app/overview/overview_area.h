#pragma once
// The overview area: the home page on the shell's home route, its warm-up and texts.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::overview {

AreaModule area_module();

}  // namespace palvo::app::overview
