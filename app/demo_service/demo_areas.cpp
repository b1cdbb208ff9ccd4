// Demo handlers joining two areas' demos, and one area's routes for another
// area's tests.
#include "palvo/app/mock/demo_areas.h"

#include "palvo/app/mock/sell_seed.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/app/sell/sell_mocks.h"
#include "palvo/app/settings/setup_mocks.h"

namespace palvo::app::mock {

void register_sales_floor(MockServer& server, MockDb& db) {
  load_sell_seed(db);
  register_orders_mocks(server, db);
  register_floor_mocks(server, db);
  register_bookings_mocks(server, db);
  register_tills_mocks(server, db);
  register_people_mocks(server, db);
}

void register_customers_demo(MockServer& server, MockDb& db) { register_people_mocks(server, db); }

void register_brand_appearance_demo(MockServer& server, MockDb& db) { register_brand_appearance_mocks(server, db); }

}  // namespace palvo::app::mock
