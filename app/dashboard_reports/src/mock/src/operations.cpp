#include "palvo/api/reports_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <array>
#include <set>

namespace palvo::app::mock {

namespace {

// The floor staff who take dine-in orders. Orders do not name their waiter, so
// the demo credits a share of each branch's dine-in orders (its coverage) to
// the people who wait on its floor, by a fixed draw on the order id.
struct WaiterShare {
  const char* person;
  double share;
};
struct BranchWaiters {
  const std::string& (*branch)();
  double coverage;
  std::vector<WaiterShare> waiters;
};
const std::vector<BranchWaiters>& branch_waiters() {
  static const std::vector<BranchWaiters> list = {
      {&SeedIds::zamalek, 0.88, {{"zamalek-waiter-1", 0.55}, {"zamalek-waiter-2", 0.45}}},
      {&SeedIds::heliopolis, 0.35, {{"heliopolis-manager", 1.0}}},
      {&SeedIds::new_cairo, 0.3, {{"new-cairo-manager", 1.0}}},
      {&SeedIds::maadi, 0.25, {{"maadi-manager", 1.0}}},
  };
  return list;
}

std::string seed_person_name(const char* role_key) {
  const std::string key = SeedIds::person_key(role_key);
  for (const SeedPerson& p : seed_people()) {
    if (key == p.key) return p.name;
  }
  return {};
}

}  // namespace

std::optional<OpsWaiter> ops_waiter_of(const OrderFacts& order) {
  if (order.order_type != "dine_in") return std::nullopt;
  for (const BranchWaiters& b : branch_waiters()) {
    if (b.branch() != order.branch_id) continue;
    MockRandom rng = MockRandom::for_scope("reports:waiter:" + order.id);
    if (rng.next_double() >= b.coverage) return std::nullopt;
    std::vector<double> shares;
    for (const WaiterShare& w : b.waiters) shares.push_back(w.share);
    const WaiterShare& w = b.waiters[rng.weighted_index(shares)];
    return OpsWaiter{SeedIds::user(w.person), seed_person_name(w.person)};
  }
  return std::nullopt;  // a branch without floor staff in the demo
}

Json ops_teller_stats(MockDb& db, const OrderSet& orders) {
  struct Group {
    std::string id, name;
    int64_t orders = 0, revenue = 0, voided = 0;
    std::set<std::string> tills;
    bool untilled = false;
  };
  std::vector<Group> groups;
  MockTable& table = db.table("orders");
  for (const OrderFacts* order : orders) {
    const Row* row = table.find(order->id);
    if (row == nullptr) continue;
    const auto teller = text_of(*row, "teller_id");
    if (!teller) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == *teller; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{*teller, {}, 0, 0, 0, {}, false});
    it->name = text_of(*row, "teller_name").value_or("");
    if (order->counted) {
      ++it->orders;
      it->revenue += order->total;
    }
    if (order->status == "voided") ++it->voided;
    if (const auto till = text_of(*row, "till_id")) {
      it->tills.insert(*till);
    } else {
      it->untilled = true;
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.revenue > b.revenue; });
  Json out = Json::array();
  for (const Group& g : groups) {
    Json t = Json::object();
    t.add("avg_order_value", g.orders > 0 ? g.revenue / g.orders : 0);
    t.add("orders", g.orders);
    t.add("revenue", g.revenue);
    t.add("shifts", static_cast<int64_t>(g.tills.size()) + (g.untilled ? 1 : 0));
    t.add("teller_id", g.id);
    t.add("teller_name", g.name);
    t.add("voided", g.voided);
    out.push(std::move(t));
  }
  return out;
}

Json ops_waiter_stats(OverviewFigures& figures, const OrderSet& orders) {
  struct Group {
    OpsWaiter waiter;
    int64_t orders = 0, revenue = 0, lines = 0, voided = 0;
  };
  std::vector<Group> groups;
  int64_t total = 0, attributed = 0;
  for (const OrderFacts* order : orders) {
    const auto waiter = ops_waiter_of(*order);
    if (order->counted) {
      ++total;
      if (waiter) ++attributed;
    }
    if (!waiter) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.waiter.id == waiter->id; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{*waiter, 0, 0, 0, 0});
    if (order->counted) {
      ++it->orders;
      it->revenue += order->total;
      for (const HomeLine& line : figures.lines_of(order->id)) it->lines += line.quantity;
    }
    if (order->status == "voided") ++it->voided;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.revenue > b.revenue; });
  Json list = Json::array();
  for (const Group& g : groups) {
    Json w = Json::object();
    w.add("avg_items_per_order", g.orders > 0 ? static_cast<double>(g.lines) / static_cast<double>(g.orders) : 0.0);
    w.add("avg_order_value", g.orders > 0 ? g.revenue / g.orders : 0);
    w.add("line_items", g.lines);
    w.add("orders", g.orders);
    w.add("revenue", g.revenue);
    w.add("voided", g.voided);
    w.add("waiter_id", g.waiter.id);
    w.add("waiter_name", g.waiter.name);
    list.push(std::move(w));
  }
  Json out = Json::object();
  out.add("attributed_orders", attributed);
  out.add("total_orders", total);
  out.add("waiters", std::move(list));
  return out;
}

Json ops_combined_items(OverviewFigures& figures, const OrderSet& orders) {
  struct Agg {
    std::string id, name;
    int64_t quantity = 0;
  };
  std::vector<Agg> items;
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    for (const HomeLine& line : figures.lines_of(order->id)) {
      if (line.menu_item_id.empty()) continue;
      auto it = std::find_if(items.begin(), items.end(), [&](const Agg& a) { return a.id == line.menu_item_id; });
      if (it == items.end()) it = items.insert(items.end(), Agg{line.menu_item_id, {}, 0});
      it->name = line.item_name;
      it->quantity += line.quantity;
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Agg& a, const Agg& b) {
    return a.quantity != b.quantity ? a.quantity > b.quantity : a.name < b.name;
  });
  Json out = Json::array();
  for (const Agg& a : items) {
    Json row = Json::object();
    row.add("item_id", a.id);
    row.add("item_name", a.name);
    row.add("item_name_translations", home_item_names(a.id));
    row.add("standalone_qty", a.quantity);
    row.add("total_qty", a.quantity);
    out.push(std::move(row));
  }
  return out;
}

Json ops_addon_sales(MockDb& db, const OrderSet& orders) {
  struct Agg {
    std::string id;
    const SeedGroup* group;
    const SeedOption* option;
    int64_t quantity = 0, revenue = 0;
  };
  std::vector<Agg> addons;
  const auto& history = db.seed().history().lines;
  const auto add = [&](size_t g, int o, int64_t quantity) {
    const SeedGroup& group = seed_groups()[g];
    const SeedOption& option = group.options[static_cast<size_t>(o)];
    const std::string id = MockSeed::addon_item_id(group.key, option.key);
    auto it = std::find_if(addons.begin(), addons.end(), [&](const Agg& a) { return a.id == id; });
    if (it == addons.end()) it = addons.insert(addons.end(), Agg{id, &group, &option, 0, 0});
    it->quantity += quantity;
    it->revenue += int64_t{option.price} * 100 * quantity;
  };
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    const auto found = history.find(order->id);
    if (found == history.end()) continue;
    for (const SeedLine& line : found->second) {
      if (line.milk) add(0, *line.milk, line.quantity);
      if (line.extra) add(1, *line.extra, line.quantity);
    }
  }
  std::stable_sort(addons.begin(), addons.end(), [](const Agg& a, const Agg& b) {
    if (a.quantity != b.quantity) return a.quantity > b.quantity;
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    return std::string(a.option->name_en) < std::string(b.option->name_en);
  });
  MockTable* types = db.has_table("addon_items") ? &db.table("addon_items") : nullptr;
  Json out = Json::array();
  for (const Agg& a : addons) {
    Json row = Json::object();
    const Row* typed = types ? types->find(a.id) : nullptr;
    Json names = Json::object();
    names.add("en", a.option->name_en);
    names.add("ar", a.option->name_ar);
    row.add("addon_item_id", a.id);
    row.add("addon_name", a.option->name_en);
    row.add("addon_name_translations", std::move(names));
    row.add("addon_type", typed ? text_of(*typed, "type").value_or("extra") : std::string("extra"));
    row.add("quantity_sold", a.quantity);
    row.add("revenue", a.revenue);
    out.push(std::move(row));
  }
  return out;
}

void register_operations_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  if (!server.handles("POST", "/metrics/query")) register_tables_metrics_mock(server);
  register_floor_fallbacks(server);
  auto figures = std::make_shared<OverviewFigures>(*seed);
  // The orders of the request's branch (or of every branch it may see) over its "from" and "to".
  auto scoped = [figures](MockRequest& r) {
    const auto branches = report_branch_ids(r, *r.db, r.param("branch_id"));
    return figures->orders_in(*r.db, branches, r.q_date_time("from"), r.q_date_time("to"));
  };
  server.on("GET", api::reports_paths::branch_teller_stats_route, [figures, scoped](MockRequest& r) {
    r.require_cap(cap::orders_read);
    count_report_export(r);
    return MockResponse::ok(ops_teller_stats(*r.db, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_waiter_stats_route, [figures, scoped](MockRequest& r) {
    r.require_cap(cap::orders_read);
    count_report_export(r);
    return MockResponse::ok(ops_waiter_stats(*figures, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_combined_item_sales_route, [figures, scoped](MockRequest& r) {
    r.require_cap(cap::orders_read);
    count_report_export(r);
    return MockResponse::ok(ops_combined_items(*figures, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_addon_sales_route, [scoped](MockRequest& r) {
    r.require_cap(cap::orders_read);
    count_report_export(r);
    return MockResponse::ok(ops_addon_sales(*r.db, scoped(r)));
  });
  // The branch sales report and the branch comparison are the home's too:
  // whichever area registers first answers them.
  if (!server.handles("GET", api::reports_paths::branch_sales_route)) {
    server.on("GET", api::reports_paths::branch_sales_route, [figures](MockRequest& r) {
      r.require_cap(cap::orders_read);
      count_report_export(r);
      return MockResponse::ok(figures->branch_sales(r));
    });
  }
  if (!server.handles("GET", api::reports_paths::org_branch_comparison_route)) {
    server.on("GET", api::reports_paths::org_branch_comparison_route, [figures](MockRequest& r) {
      r.require_cap(cap::orders_read);
      count_report_export(r);
      return MockResponse::ok(figures->comparison(r));
    });
  }
}

}  // namespace palvo::app::mock
