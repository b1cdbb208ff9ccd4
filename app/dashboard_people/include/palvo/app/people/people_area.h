#pragma once
// The customers screens of the sales area: the customers page on its route,
// its warm-up, texts and the capabilities its screens check.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::people {

AreaModule area_module();

}  // namespace palvo::app::people
