#include "palvo/testing/app/every_area.h"

#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/scaffold/area_module.h"

namespace palvo::app {
// Written by the build with the list of the program's QML modules.
void register_area_qml_modules();
}  // namespace palvo::app

namespace palvo::app::testing {

void register_every_area_qml() {
  // As the program's boot does: before any control is made.
  palvo::kit::installAccessibility();
  register_area_qml_modules();
}

void install_every_area(Container& container) {
  for (const AreaModule& area : area_modules()) {
    if (area.install) area.install(container);
  }
}

}  // namespace palvo::app::testing
