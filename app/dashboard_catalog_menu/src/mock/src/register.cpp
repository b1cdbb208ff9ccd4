/*
 * Fills the database tables first and then registers the groups of menu routes, items before
 * studio, because the studio takes some paths only if they are still free.
 */
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"

namespace palvo::app::mock {

void register_catalog_menu_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  load_shared_menu_tables(db);
  load_catalog_menu_seed(db);
  register_shared_menu_mocks(server, db);
  register_items_mocks(server, db);
  register_studio_mocks(server, db);
  register_recipes_mocks(server, db);
  register_groups_mocks(server, db);
  register_pricing_mocks(server, db);
  register_bases_mocks(server, db);
}

}  // namespace palvo::app::mock
