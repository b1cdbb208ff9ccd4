#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/overview/overview_mocks.h"

#include <memory>

namespace palvo::app::mock {

void register_overview_mocks(MockServer& server, MockDb& db, ZoneWall wall) {
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  auto lazy = [&](const char* name, std::function<std::vector<Row>()> source) {
    if (!db.has_table(name)) db.lazy_table(name, std::move(source));
  };
  lazy("orders", [seed] { return seed->orders(); });
  lazy("tills", [seed] { return seed->tills(); });
  lazy("categories", [seed] { return seed->categories(); });
  lazy("menu_items", [seed] { return seed->menu_items(); });

  auto figures = std::make_shared<OverviewFigures>(*seed, std::move(wall));
  server.on("GET", "/reports/branches/{branchId}/sales", [figures](MockRequest& r) {
    r.require_cap("orders.read");
    return MockResponse::ok(figures->branch_sales(r));
  });
  server.on("GET", "/reports/branches/{branchId}/sales/timeseries", [figures](MockRequest& r) {
    r.require_cap("orders.read");
    return MockResponse::ok(figures->timeseries(r));
  });
  server.on("GET", "/reports/orgs/{orgId}/comparison",
            [figures](MockRequest& r) { return MockResponse::ok(figures->comparison(r)); });
  server.on("GET", "/reports/branches/{branchId}/delivery-sales", [figures](MockRequest& r) {
    r.require_cap("orders.read");
    return MockResponse::ok(figures->delivery_sales(r));
  });
  server.on("GET", "/insights/branches/{branchId}/margin-watch",
            [figures](MockRequest& r) { return MockResponse::ok(figures->margin_watch(r)); });
  server.on("GET", "/tills/branches/{branchId}/open", [](MockRequest& r) {
    const std::string& branch_id = r.param("branchId");
    r.require_cap("till.read", branch_id);
    QueryOptions q;
    q.filters = {{"branch_id", Json(branch_id)}, {"status", Json("open")}};
    Json list = Json::array();
    for (Row* row : r.db->table("tills").query(q, std::string("-opened_at"))) list.push(*row);
    return MockResponse::ok(list);
  });
  server.on("GET", "/orgs/{id}/onboarding", [figures](MockRequest& r) {
    const std::string& id = r.param("id");
    r.require_cap("org.settings.read");
    r.require_same_org(id);
    return MockResponse::ok(figures->onboarding(*r.db, id));
  });
}

}  // namespace palvo::app::mock
