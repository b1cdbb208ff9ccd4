#pragma once
// The menu area: its pages on the shell's routes, their warm-ups and texts.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::menu {

AreaModule area_module();

}  // namespace palvo::app::menu
