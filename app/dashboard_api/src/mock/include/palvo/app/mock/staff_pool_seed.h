#pragma once
// The demo's staff pool settings as seeded: the settings demo serves them and
// the staff pool reports read them, whichever of the two makes the table first.

#include "palvo/app/mock/mock_db.h"

#include <vector>

namespace palvo::app::mock {

// The first organisation's row (3 a day) and the rows of three of its branches
// (4, 5, and 3 switched off), the same eight drinks eligible in each.
std::vector<Row> staff_pool_seed_rows();

}  // namespace palvo::app::mock
