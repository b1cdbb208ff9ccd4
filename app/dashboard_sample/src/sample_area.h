#pragma once
// The sample area: its notes page on the shell's "/talira" route (registered
// by its tests only), the page's warm-up and its texts.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::sample {

AreaModule area_module();

}  // namespace palvo::app::sample
