// The add-on catalogue and the channel prices of add-ons at a branch.
#include "menu_views.h"
#include "palvo/app/catalog_menu/menu_mocks.h"

namespace palvo::app::mock {

void register_pricing_mocks(MockServer& /*server*/, MockDb& /*db*/) {}

}  // namespace palvo::app::mock
