#pragma once
// The reports area: the financial report's pages on the shell's routes.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::reports {

AreaModule area_module();

}  // namespace palvo::app::reports
