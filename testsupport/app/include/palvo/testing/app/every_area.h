#pragma once
// Every area of the program around one area's screens: the test of a screen
// that opens another area's dialog (through the application's openers) loads
// that dialog as the program does, without including the other area.

#include "palvo/app/state/container.h"

namespace palvo::app::testing {

// Registers the C++ types of every QML module of the program (a PageView module entry).
void register_every_area_qml();

// Runs every area's own wiring into the container (its openers among it), in
// the program's order.
void install_every_area(Container& container);

}  // namespace palvo::app::testing
