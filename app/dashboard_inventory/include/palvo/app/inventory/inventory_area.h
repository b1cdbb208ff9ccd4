#pragma once
// The stock area: its pages on the shell's routes, their warm-ups and texts.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::inventory {

AreaModule area_module();

}  // namespace palvo::app::inventory
