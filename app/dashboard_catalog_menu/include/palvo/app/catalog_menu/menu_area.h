#pragma once
// The menu area's screens on the shell's routes, handed to the shell at boot.

#include "palvo/app/shell/routes.h"

namespace palvo::app::menu {

// The pages of the menu routes this area has built.
shell::AreaScreens menu_screens();

}  // namespace palvo::app::menu
