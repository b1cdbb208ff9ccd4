#pragma once
// The team area: the employees page on its route, its warm-up and its texts.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::team {

AreaModule area_module();

}  // namespace palvo::app::team
