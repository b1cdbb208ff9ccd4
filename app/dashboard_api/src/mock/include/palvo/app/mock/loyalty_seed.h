#pragma once
// The demo's loyalty programmes as seeded: the customers' demo and the
// settings demo both fill the loyalty_settings table from these rows,
// whichever of the two makes the table first, so the programme a page shows
// is the one the sales, the rewards and the wallet pass count with.

#include "palvo/app/mock/mock_db.h"

#include <vector>

namespace palvo::app::mock {

// The first organisation's stamp card (six stamps buy a drink, sign-ups need a
// code sent by text) and Zamalek's own, cheaper one; the rows carry no id.
std::vector<Row> loyalty_programme_rows();

// The one stamp ledger of the demo, whichever area fills the table: each
// member's history after enrolment, read from loyalty_members, customers,
// branches, menu_items and orders (the shared seed's where another area keeps
// no such table), adding up to the stamps the member holds. A redemption
// names its reward item and that item's price, so what the rewards gave away
// has a value.
std::vector<Row> loyalty_ledger_rows(MockDb& db);

}  // namespace palvo::app::mock
