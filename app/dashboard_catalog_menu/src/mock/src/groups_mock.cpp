// Modifier groups: their seed, options, option recipes, attachments and where-used.
#include "menu_views.h"
#include "palvo/app/catalog_menu/menu_mocks.h"

namespace palvo::app::mock {

void load_groups_seed(MockDb& /*db*/) {}
void register_groups_mocks(MockServer& /*server*/, MockDb& db) { load_groups_seed(db); }

}  // namespace palvo::app::mock
