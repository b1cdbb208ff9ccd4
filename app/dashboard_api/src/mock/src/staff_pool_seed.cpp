/*
 * Builds the starting staff pool settings: one row for the whole organisation and three for single
 * branches, all listing the same eligible menu items.
 */
#include "palvo/app/mock/staff_pool_seed.h"

#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

namespace palvo::app::mock {

namespace {

Json eligible_ids() {
  Json ids = Json::array();
  for (const char* k : {"americano", "latte", "cappuccino", "iced_latte", "iced_americano", "mint_lemonade", "green_tea", "v60"}) {
    ids.push(MockSeed::menu_item_id(k));
  }
  return ids;
}

Row seed_row(const std::string& key, std::optional<std::string> branch, bool enabled, int allowance) {
  Row row = Json::object();
  row.add("id", mock_uuid("staff-pool-settings:" + key));
  row.add("org_id", SeedIds::cafe_org());
  // A null branch marks the row that belongs to the organisation as a whole.
  row.add("branch_id", branch ? Json(*branch) : Json());
  row.add("enabled", enabled);
  row.add("daily_allowance", allowance);
  row.add("eligible_item_ids", eligible_ids());
  return row;
}

}  // namespace

std::vector<Row> staff_pool_seed_rows() {
  const auto& b = seed_branches();
  // Branches are picked by place, so the seeded list needs at least four and its order matters.
  // The branch at index 1 gets no row of its own, and the one at index 2 is switched off.
  return {seed_row("cafe", std::nullopt, true, 3),
          seed_row(b[0].key, MockSeed::branch_id_of(b[0].key), true, 4),
          seed_row(b[3].key, MockSeed::branch_id_of(b[3].key), true, 5),
          seed_row(b[2].key, MockSeed::branch_id_of(b[2].key), false, 3)};
}

}  // namespace palvo::app::mock
