#pragma once
// Demo handlers that join two areas' demos, or that one area's tests take from
// another area: the demo service is the one place that links every area's demo,
// so an area (and its tests) never reaches into another area's.

#include "palvo/app/mock/mock_server.h"

namespace palvo::app::mock {

// The sales floor: the orders, the floor with its bookings and their rules,
// the tills and the customers, with their seed, in that order. The order
// decides which of two registrars keeps a route both can answer: the floor's
// tables (with their next booking) before the bookings' plainer copy.
void register_sales_floor(MockServer& server, MockDb& db);
// The customers routes alone (the settings' members pane reads the list).
void register_customers_demo(MockServer& server, MockDb& db);
// The brand settings' routes alone (the logo's upload route among them).
void register_brand_appearance_demo(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
