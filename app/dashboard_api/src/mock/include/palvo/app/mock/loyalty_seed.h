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

}  // namespace palvo::app::mock
