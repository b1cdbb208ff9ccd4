// Add-on recipes and quick ingredient creation for the recipe builder.
#include "menu_views.h"
#include "palvo/app/catalog_menu/menu_mocks.h"

namespace palvo::app::mock {

void register_recipes_mocks(MockServer& /*server*/, MockDb& /*db*/) {}

}  // namespace palvo::app::mock
