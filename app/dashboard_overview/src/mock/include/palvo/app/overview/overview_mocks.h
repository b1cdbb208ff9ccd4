#pragma once
// The home overview's demo routes: branch sales, the sales curve, the branch
// comparison, delivery sales, the margin watch, open tills and onboarding,
// computed on each request from the demo tables and the seeded order lines.

#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/order_facts.h"

#include <optional>
#include <string>

namespace palvo::app::mock {

// The overview's figures over the shared order facts: the routes' answers.
class OverviewFigures : public OrderFigures {
 public:
  using OrderFigures::OrderFigures;

  Json branch_sales(MockRequest& r);
  Json timeseries(MockRequest& r);
  Json comparison(MockRequest& r);
  Json delivery_sales(MockRequest& r);
  Json margin_watch(MockRequest& r);
  // `target_pct`: the margin target the rows are judged against, the one the
  // financial ledger resolves for the branch (60, the built-in default, when
  // the organisation has set none).
  Json margin_watch_of(const std::string& branch_id, std::optional<Instant> from, const OrderSet& rows,
                       const OrderSet& previous, std::optional<Instant> to, double target_pct = 60.0);
  Json onboarding(MockDb& db, const std::string& org_id);
};

// Loads the seed's orders, tills, categories and menu items into their tables
// (when absent) and registers the seven overview routes.
void register_overview_mocks(MockServer& server, MockDb& db, ZoneWall wall = demo_zone_wall);
// The same in the demo's zone: what the demo service registers.
void register_overview_demo(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
