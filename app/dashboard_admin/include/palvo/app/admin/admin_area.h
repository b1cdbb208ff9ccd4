#pragma once
// The administration area's module: its pages on the shell's routes.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::admin {

AreaModule area_module();

}  // namespace palvo::app::admin
