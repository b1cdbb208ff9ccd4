/*
 * Registers the overview's GET routes on a mock server and prepares the tables they read. Core
 * tables are loaded first, then orders, tills, categories and menu items are added where the
 * database has none. The report, insight and onboarding handlers share one figures object, while
 * the open-tills handler queries the request's database directly. A handler that needs a
 * capability asks for it before computing its answer.
 */
#include "palvo/api/insights_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/overview/overview_mocks.h"
#include "palvo/capabilities.h"

#include <memory>

namespace palvo::app::mock {

void register_overview_demo(MockServer& server, MockDb& db) {
  register_overview_mocks(server, db);
}

void register_overview_mocks(MockServer& server, MockDb& db, ZoneWall wall) {
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  auto lazy = [&](const char* name, std::function<std::vector<Row>()> source) {
    // An existing table is kept, so rows a caller put into "orders" before registration are not
    // replaced by the seed's.
    if (!db.has_table(name)) db.lazy_table(name, std::move(source));
  };
  // The pointer is copied into the lambda because the source may run after this function has
  // returned; the seed must still exist then.
  lazy("orders", [seed] { return seed->orders(); });
  lazy("tills", [seed] { return seed->tills(); });
  lazy("categories", [seed] { return seed->categories(); });
  lazy("menu_items", [seed] { return seed->menu_items(); });

  auto figures = std::make_shared<OverviewFigures>(*seed, std::move(wall));
  server.on("GET", api::reports_paths::branch_sales_route, [figures](MockRequest& r) {
    r.require_cap(cap::orders_read);
    return MockResponse::ok(figures->branch_sales(r));
  });
  server.on("GET", api::reports_paths::branch_sales_timeseries_route, [figures](MockRequest& r) {
    r.require_cap(cap::orders_read);
    return MockResponse::ok(figures->timeseries(r));
  });
  server.on("GET", api::reports_paths::org_branch_comparison_route,
            [figures](MockRequest& r) { return MockResponse::ok(figures->comparison(r)); });
  server.on("GET", api::reports_paths::branch_delivery_sales_route, [figures](MockRequest& r) {
    r.require_cap(cap::orders_read);
    return MockResponse::ok(figures->delivery_sales(r));
  });
  server.on("GET", api::insights_paths::margin_watch_route,
            [figures](MockRequest& r) { return MockResponse::ok(figures->margin_watch(r)); });
  server.on("GET", api::tills_paths::list_open_tills_route, [](MockRequest& r) {
    const std::string& branch_id = r.param("branch_id");
    // Passing the branch id ties the check to that branch: a manager not assigned to it gets 403.
    r.require_cap(cap::till_read, branch_id);
    QueryOptions q;
    q.filters = {{"branch_id", Json(branch_id)}, {"status", Json("open")}};
    Json list = Json::array();
    for (Row* row : r.db->table("tills").query(q, std::string("-opened_at"))) list.push(*row);
    return MockResponse::ok(list);
  });
  server.on("GET", api::orgs_paths::get_onboarding_route, [figures](MockRequest& r) {
    const std::string& id = r.param("id");
    r.require_cap(cap::org_settings_read);
    r.require_same_org(id);
    return MockResponse::ok(figures->onboarding(*r.db, id));
  });
}

}  // namespace palvo::app::mock
