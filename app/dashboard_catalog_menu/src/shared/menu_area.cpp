#include "palvo/app/catalog_menu/menu_area.h"

namespace palvo::app::menu {

shell::AreaScreens menu_screens() {
  return {"catalog_menu", {{"/menu/items", "qrc:/qt/qml/Palvo/Menu/MenuItemsPage.qml"}}};
}

}  // namespace palvo::app::menu
