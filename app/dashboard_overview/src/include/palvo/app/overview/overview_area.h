#pragma once
// The overview area's screen on the shell's home route, handed to the shell at boot.

#include "palvo/app/shell/routes.h"

namespace palvo::app::overview {

shell::AreaScreens overview_screens();

}  // namespace palvo::app::overview
