#pragma once
// The settings area: its pages on the shell's settings routes.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::settings {

AreaModule area_module();

}  // namespace palvo::app::settings
