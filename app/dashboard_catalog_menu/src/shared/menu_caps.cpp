/*
 * Passes the view-model's permission changes on to QML and holds the shared list of capability
 * names, which is built on first use and returned by reference.
 */
#include "menu_caps.h"

namespace palvo::app::menu {

MenuCaps::MenuCaps(ScreenModel* owner) : QObject(owner), owner_(owner) {
  connect(owner, &ScreenModel::permissionsChanged, this, &MenuCaps::changed);
}

const std::vector<std::string>& MenuCaps::all() {
  static const std::vector<std::string> list = {
      "menu.items.read",   caps::kItemsCreate,        caps::kItemsEdit,         caps::kItemsDelete,
      "menu.categories.read", caps::kCategoriesCreate, caps::kCategoriesEdit, caps::kCategoriesDelete,
      caps::kRecipesRead,  caps::kAddonsEdit,         caps::kIngredientsCreate};
  return list;
}

}  // namespace palvo::app::menu
