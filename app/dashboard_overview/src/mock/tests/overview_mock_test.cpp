// The overview demo's routes over hand-made order rows and over the seed.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/overview/overview_mocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace palvo::app::mock {
namespace {

// A seed order whose lines satisfy `pick`, as a row to place in a test table.
std::vector<Json> seed_orders_where(const std::function<bool(const std::vector<SeedLine>&)>& pick, size_t count) {
  // Walks the seed in its own order and stops at `count` matches. It returns fewer when the seed
  // runs out, so callers assert the size before relying on it.
  std::vector<Json> out;
  const auto& seed = MockSeed::instance();
  for (const auto& o : seed.orders()) {
    if (out.size() == count) break;
    if (o.find("status")->text() != "completed") continue;
    // The lines are kept in the seed's history by order id, apart from the order row; `at` throws
    // if an order has no entry there.
    const auto& lines = seed.history().lines.at(o.find("id")->text());
    if (pick(lines)) out.push_back(o);
  }
  return out;
}

// True for an order of exactly one unit of one item in the given size, with no milk choice and no
// extra, so its revenue and cost come from the bare item. `size` is an index: 0 finds the
// espresso's "Single", 1 the pistachio latte's "Large".
bool single_plain_line(const std::vector<SeedLine>& lines, const char* key, int size) {
  return lines.size() == 1 && std::string_view(seed_items()[static_cast<size_t>(lines[0].item)].key) == key &&
         lines[0].size == size && lines[0].quantity == 1 && !lines[0].milk && !lines[0].extra;
}

// Holds one database and one server per test. Both pointers are null until `make` runs, so a test
// calls it before `get`, `ok` or any use of `db`.
class Overview : public ::testing::Test {
 protected:
  // orders: the rows of the "orders" table (none: the seed's thirty days).
  void make(std::optional<std::vector<Json>> orders = std::nullopt) {
    // The server and the fixture share this database, so a test can change a table after `make`
    // and see the effect in the next response.
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    // The rows must go in before registration, which adds the seed's orders only when no "orders"
    // table exists. An empty vector therefore differs from nullopt: it asks for a table without
    // orders, not for the seed's.
    if (orders) {
      db->table("orders").insert_all(*orders);
    }
    register_core_mocks(*server, *db);
    register_overview_mocks(*server, *db);
  }
  MockResponse get(const std::string& path, std::initializer_list<std::pair<const char*, const char*>> query = {},
                   Persona as = Persona::owner) {
    // The persona goes with each dispatch, so one server can answer as several personas within a
    // test.
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  Json ok(const std::string& path, std::initializer_list<std::pair<const char*, const char*>> query = {},
          Persona as = Persona::owner) {
    const MockResponse r = get(path, query, as);
    // EXPECT is used because googletest's ASSERT macros need a function returning void. After a
    // wrong status the body is still parsed and returned, and the test goes on.
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  static Json order(const std::string& id, const std::string& branch, const std::string& at, const char* status,
                    int64_t total, const char* method = "cash") {
    // Subtotal equals total, and the order type is takeaway unless the test overwrites it. Ids
    // such as "o1" are unknown to the seed, so these rows have no order lines; they serve checks
    // on order totals, not on items or margins.
    Json o = Json::object();
    o.add("id", id);
    o.add("branch_id", branch);
    o.add("created_at", at);
    o.add("status", status);
    o.add("order_type", "takeaway");
    o.add("total_amount", total);
    o.add("subtotal", total);
    o.add("payment_method", method);
    return o;
  }
  std::string branch_path(const std::string& branch, const char* tail) { return "/reports/branches/" + branch + tail; }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(Overview, EmptyWindowGivesZeros) {
  make();
  // The window lies years before the orders, so the figures have nothing to add up, yet the branch
  // is still resolved and named.
  const std::initializer_list<std::pair<const char*, const char*>> window = {{"from", "2020-01-01T00:00:00Z"},
                                                                            {"to", "2020-01-02T00:00:00Z"}};
  const Json sales = ok(branch_path(SeedIds::zamalek(), "/sales"), window);
  EXPECT_EQ(sales.find("total_orders")->as_i64(), 0);
  EXPECT_TRUE(sales.find("top_items")->items().empty());
  EXPECT_TRUE(sales.find("by_category")->items().empty());
  EXPECT_EQ(sales.find("branch_name")->text(), "Zamalek");
  EXPECT_TRUE(ok(branch_path(SeedIds::zamalek(), "/sales/timeseries"), window).items().empty());
  const Json delivery = ok(branch_path(SeedIds::zamalek(), "/delivery-sales"), window);
  // Both channels are listed even without orders, each with a zero count, so a reader of the
  // report need not handle missing ones.
  ASSERT_EQ(delivery.find("channels")->items().size(), 2u);
  for (const auto& c : delivery.find("channels")->items()) EXPECT_EQ(c.find("orders")->as_i64(), 0);
  // The bounds come back normalised: the request had no milliseconds, the report has them.
  EXPECT_EQ(delivery.find("from")->text(), "2020-01-01T00:00:00.000Z");
  EXPECT_EQ(delivery.find("to")->text(), "2020-01-02T00:00:00.000Z");
  // Without a window the report names no bounds at all, not empty ones.
  const Json open = ok(branch_path(SeedIds::zamalek(), "/delivery-sales"));
  // `find` gives nullptr for an absent member, which is how absent differs here from present but
  // empty.
  EXPECT_EQ(open.find("from"), nullptr);
  EXPECT_EQ(open.find("to"), nullptr);
}

TEST_F(Overview, CountsWindowsVoidsAndPaymentSplits) {
  const std::string z = SeedIds::zamalek();
  // A mixed payment must be split by its legs: 7500 in cash and 7550 by card make up the total of
  // 15050.
  Json split = order("o4", z, "2026-10-05T12:00:00.000Z", "completed", 15050, "mixed");
  Json legs = Json::array();
  for (auto [m, a] : {std::pair{"cash", 7500}, std::pair{"card", 7550}}) {
    Json l = Json::object();
    l.add("amount", a);
    l.add("is_cash", std::string(m) == "cash");
    l.add("method", m);
    legs.push(std::move(l));
  }
  split.add("payment_legs", std::move(legs));
  Json other_branch = order("o6", SeedIds::maadi(), "2026-10-05T12:00:00.000Z", "completed", 999);
  make(std::vector<Json>{order("o1", z, "2026-10-05T10:00:00.000Z", "completed", 1000),
                         order("o2", z, "2026-10-05T11:00:00.000Z", "voided", 2000),
                         order("o3", z, "2026-10-05T11:30:00.000Z", "refunded", 4000), split,
                         order("o5", z, "2026-10-06T10:00:00.000Z", "completed", 8000, "card"), other_branch});
  // o1 sits exactly on the lower bound and o5 exactly on the upper one, and both count. With o4
  // that makes three orders; o2 is voided, o3 refunded, and o6 belongs to another branch.
  const Json sales = ok(branch_path(z, "/sales"), {{"from", "2026-10-05T10:00:00Z"}, {"to", "2026-10-06T10:00:00Z"}});
  EXPECT_EQ(sales.find("total_orders")->as_i64(), 3) << "bounds are inclusive; voided and refunded do not count";
  EXPECT_EQ(sales.find("voided_orders")->as_i64(), 1);
  EXPECT_EQ(sales.find("total_revenue")->as_i64(), 1000 + 15050 + 8000);
  // Cash is o1 plus the cash leg, 1000 + 7500 = 8500; card is the card leg plus o5, 7550 + 8000 =
  // 15550. No "mixed" entry appears. Comparing the written text also fixes the order of the keys.
  EXPECT_EQ(json::write(*sales.find("revenue_by_method")), R"({"cash":8500,"card":15550})");

  // "weekly" is answered with daily buckets: 5 and 6 October 2026 are a Monday and a Tuesday of
  // the same week, yet two periods come back, the first starting at midnight on the 5th.
  const Json daily = ok(branch_path(z, "/sales/timeseries"), {{"granularity", "weekly"}});
  ASSERT_EQ(daily.items().size(), 2u);
  EXPECT_EQ(daily.items()[0].find("period")->text(), "2026-10-05T00:00:00");
  const Json hourly = ok(branch_path(z, "/sales/timeseries"), {{"granularity", "hourly"}});
  // The earliest order, o1 at 10:00 UTC, falls in the 13:00 bucket. Periods are local wall time
  // and carry no zone suffix.
  EXPECT_EQ(hourly.items()[0].find("period")->text(), "2026-10-05T13:00:00") << "Cairo wall time (UTC+3)";
  EXPECT_EQ(ok(branch_path(z, "/sales/timeseries"), {{"granularity", "monthly"}}).items()[0].find("period")->text(),
            "2026-10-01T00:00:00");

  const Json cmp = ok("/reports/orgs/" + SeedIds::cafe_org() + "/comparison");
  for (const auto& b : cmp.find("branches")->items()) {
    if (b.find("branch_id")->text() == z) {
      // One voided order against three completed ones gives 1 / (3 + 1) = 25%. The refunded order
      // is not in the divisor; with it the rate would be 20%.
      EXPECT_DOUBLE_EQ(*b.find("void_rate_pct")->as_double(), 25.0);
      // Integer division drops the fraction: 24050 / 3 gives 8016.
      EXPECT_EQ(b.find("avg_order_value")->as_i64(), (1000 + 15050 + 8000) / 3);
    }
  }
  // Zamalek's 24050 stands against Maadi's 999. This also shows that Zamalek is in the list the
  // loop above searched.
  EXPECT_EQ(cmp.find("branches")->items()[0].find("branch_id")->text(), z) << "highest revenue first";

  // A persona pinned to one branch compares that branch alone.
  const Json pinned = ok("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", {}, Persona::limited);
  ASSERT_EQ(pinned.find("branches")->items().size(), 1u);
  EXPECT_EQ(pinned.find("branches")->items()[0].find("branch_id")->text(), SeedIds::maadi());

  // A deleted branch leaves the comparison and answers 404.
  db->table("branches").update(SeedIds::maadi(), json::parse(R"({"deleted_at":"2026-10-01T00:00:00.000Z"})").value());
  // Only Zamalek and Maadi have orders here, so three remaining rows mean that branches without
  // sales are listed too.
  EXPECT_EQ(ok("/reports/orgs/" + SeedIds::cafe_org() + "/comparison").find("branches")->items().size(), 3u);
  // A deleted branch is answered with the same status as an id that never existed, although its
  // orders are still in the table.
  EXPECT_EQ(get(branch_path(SeedIds::maadi(), "/sales")).status, 404);
  EXPECT_EQ(get(branch_path("no-such-branch", "/sales")).body, R"({"error":"Not found: Branch not found"})");

  // An existing but empty delivery_orders table: the figures come from the orders.
  db->table("delivery_orders");
  // `order` makes a takeaway order, so the type is overwritten below; without that this row would
  // not be a delivery.
  Json delivery = order("o7", z, "2026-10-05T12:00:00.000Z", "completed", 5000, "talabat_online");
  set_member(delivery, "order_type", "delivery");
  // The row is added after the routes were registered, so the count of 1 also shows that the
  // figures read the table at request time.
  db->table("orders").put(delivery);
  EXPECT_EQ(ok(branch_path(z, "/delivery-sales")).find("total_orders")->as_i64(), 1);
  // A row changed in place through the table is seen by the next figures.
  set_member(*db->table("orders").find("o7"), "status", "voided");
  // A voided delivery counts as cancelled in this report.
  EXPECT_EQ(ok(branch_path(z, "/delivery-sales")).find("cancelled_orders")->as_i64(), 1);
}

TEST_F(Overview, ScopeAndAccessChecks) {
  make();
  const std::string all = kAllBranchesId;
  struct Case {
    std::string path;
    Persona persona;
    int status;
    const char* error;  // nullptr: not checked
  };
  // Each case pairs a path with a persona. The wording tells which check refused: the branch check
  // says "Not assigned to this branch", the comparison "Not your org", and the onboarding route
  // "Access to this org is not allowed". The platform persona passes the org check, so an unknown
  // org gets as far as 404.
  const Case cases[] = {
      {branch_path(SeedIds::maadi(), "/sales"), Persona::manager, 403, "Forbidden: Not assigned to this branch"},
      {branch_path(SeedIds::zamalek(), "/sales"), Persona::noOrders, 403, nullptr},
      {branch_path(SeedIds::dokki(), "/sales"), Persona::owner, 403, "Forbidden: Not assigned to this branch"},
      {"/reports/orgs/" + SeedIds::bakehouse_org() + "/comparison", Persona::owner, 403, "Forbidden: Not your org"},
      {"/reports/orgs/" + SeedIds::bakehouse_org() + "/comparison", Persona::platform, 200, nullptr},
      {"/tills/branches/" + SeedIds::maadi() + "/open", Persona::manager, 403, nullptr},
      {"/orgs/" + SeedIds::bakehouse_org() + "/onboarding", Persona::owner, 403,
       "Forbidden: Access to this org is not allowed"},
      {"/orgs/no-such-org/onboarding", Persona::platform, 404, "Not found: Organization not found"},
      {branch_path(all, "/sales"), Persona::platform, 200, nullptr},
  };
  for (const auto& c : cases) {
    // `get` is used instead of `ok`, which would report a failure for the refusals expected here.
    const MockResponse r = get(c.path, {}, c.persona);
    EXPECT_EQ(r.status, c.status) << c.path << " as " << persona_name(c.persona);
    if (c.error) {
      EXPECT_EQ(text_of(json::parse(r.body).value(), "error"), c.error) << c.path;
    }
  }
  // The all-branches id for a manager pinned to Zamalek covers Zamalek only.
  const Json mine = ok(branch_path(all, "/sales"), {}, Persona::manager);
  const Json zamalek = ok(branch_path(SeedIds::zamalek(), "/sales"), {}, Persona::manager);
  // Equal revenue shows that the wide id was narrowed to the manager's branch; the name stays "All
  // branches" even so.
  EXPECT_EQ(mine.find("total_revenue")->as_i64(), zamalek.find("total_revenue")->as_i64());
  EXPECT_EQ(mine.find("branch_name")->text(), "All branches");
  // A negative limit is rejected, while zero is valid and gives an empty item list, as the seeded
  // figures test checks.
  EXPECT_EQ(text_of(json::parse(get(branch_path(SeedIds::zamalek(), "/sales"), {{"limit", "-1"}}).body).value(), "error"),
            "Bad request: limit must be zero or more");
  EXPECT_EQ(get(branch_path(SeedIds::zamalek(), "/sales"), {{"from", "last week"}}).status, 400);
  // The guards answer before the query is read.
  EXPECT_EQ(get(branch_path(SeedIds::maadi(), "/sales"), {{"from", "last week"}}, Persona::manager).status, 403);
  EXPECT_EQ(get("/reports/orgs/" + SeedIds::bakehouse_org() + "/comparison", {{"to", "soon"}}).status, 403);
}

TEST_F(Overview, SeededFiguresItemsAndTills) {
  make();
  const std::string z = SeedIds::zamalek();
  const Json sales = ok(branch_path(z, "/sales"));
  const auto& top = sales.find("top_items")->items();
  // No limit is given, so this is the default length of the list.
  ASSERT_EQ(top.size(), 10u);
  for (size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].find("revenue")->as_i64(), top[i].find("revenue")->as_i64());
  // Category figures are summed to be compared with two others: revenue with the branch's
  // subtotal, and item counts with the length of the uncut item list. An absent number adds 0,
  // which would make the sums disagree.
  int64_t by_category_revenue = 0, items = 0;
  for (const auto& c : sales.find("by_category")->items()) {
    by_category_revenue += c.find("revenue")->as_i64().value_or(0);
    items += c.find("item_count")->as_i64().value_or(0);
  }
  EXPECT_EQ(by_category_revenue, sales.find("subtotal")->as_i64()) << "no discounts on lines: line totals sum to subtotals";
  EXPECT_TRUE(ok(branch_path(z, "/sales"), {{"limit", "0"}}).find("top_items")->items().empty());
  // A limit of 500 is large enough not to cut the list, so its length can equal the categories'
  // sum. The sum therefore counts rows of the item list, not units sold.
  EXPECT_EQ(static_cast<int64_t>(ok(branch_path(z, "/sales"), {{"limit", "500"}}).find("top_items")->items().size()), items);

  const Json tills = ok("/tills/branches/" + z + "/open");
  ASSERT_EQ(tills.items().size(), 1u) << "today's morning till at 10:00 Cairo time";
  EXPECT_EQ(tills.items()[0].find("status")->text(), "open");

  const Json cafe = ok("/orgs/" + SeedIds::cafe_org() + "/onboarding");
  for (const auto& s : cafe.find("steps")->items()) {
    if (s.find("key")->text() == "recipes") {
      // The count and the coverage below fit together: 34 / 0.85 = 40, so 34 of 40 are covered.
      EXPECT_EQ(s.find("count")->as_i64(), 34);
    }
  }
  EXPECT_DOUBLE_EQ(*cafe.find("recipe_coverage")->as_double(), 0.85);
  EXPECT_TRUE(cafe.find("completed")->as_bool());
  // The owner would be refused for this org, so the platform persona asks. Without any coverage
  // the figure is a plain 0.0, not a missing value.
  const Json other = ok("/orgs/" + SeedIds::bakehouse_org() + "/onboarding", {}, Persona::platform);
  EXPECT_DOUBLE_EQ(*other.find("recipe_coverage")->as_double(), 0.0);
}

// The margin watch judges by the target the financial ledger resolves for its
// branch: Zamalek's own 72, the organisation's 68 for a branch without one
// and for all branches; every "below target" reason names that figure.
TEST_F(Overview, MarginWatchJudgesByTheBranchesResolvedTarget) {
  make();
  struct Case {
    std::string branch;
    double target;
    bool some_below;  // one of the weakest margins falls under the target
  };
  // Both branches are judged by the same code path with different targets, so a fixed target in
  // the figures would fail at least one case.
  for (const Case& c : {Case{SeedIds::zamalek(), 72.0, false}, Case{SeedIds::heliopolis(), 68.0, false},
                        Case{std::string(kAllBranchesId), 68.0, true}}) {
    const Json watch = ok("/insights/branches/" + c.branch + "/margin-watch", {{"from", "2026-09-01T00:00:00Z"}});
    EXPECT_DOUBLE_EQ(watch.find("target_pct")->as_double().value_or(0), c.target) << c.branch;
    // Counts flags over both lists. A row that appears in top and bottom is counted twice, which
    // does no harm because the count is only compared with zero.
    int below = 0;
    for (const char* part : {"top", "bottom"}) {
      for (const Json& row : watch.find(part)->items()) {
        for (const Json& flag : row.find("flags")->items()) {
          if (flag.find("kind")->text() != "below_target") continue;
          ++below;
          const Json* params = flag.find("params");
          EXPECT_DOUBLE_EQ(params->find("target_pct")->as_double().value_or(0), c.target) << c.branch;
          // The fallback of 100 lies above either target, so a flag without its margin fails here
          // instead of passing unnoticed.
          EXPECT_LT(params->find("margin_pct")->as_double().value_or(100), c.target) << c.branch;
        }
      }
    }
    // Nothing is asserted when `some_below` is false: it means the case does not require a flag,
    // not that there must be none.
    if (c.some_below) EXPECT_GT(below, 0) << "the weakest margins of " << c.branch << " fall under its target";
  }
}

TEST(OverviewLines, AgreeWithTheSeedsOrderItems) {
  const MockSeed& seed = MockSeed::instance();
  // The figures are built straight from the seed, without a server or database, to compare their
  // lines with the seed's own order items.
  OverviewFigures figures(seed);
  // Takes every 41st order (0, 41, 82 and so on) as a sample spread over the whole seed.
  for (size_t i = 0; i < seed.orders().size(); i += 41) {
    const std::string id = seed.orders()[i].find("id")->text();
    const auto items = seed.order_items(id);
    const auto& lines = figures.lines_of(id);
    // Stops the test on a mismatch, because the loop below indexes both lists with the same `k`.
    ASSERT_EQ(lines.size(), items.size());
    for (size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(lines[k].menu_item_id, items[k].find("menu_item_id")->text());
      // An order item without a size label corresponds to a line labelled "one_size".
      EXPECT_EQ(lines[k].size_label, text_of(items[k], "size_label").value_or("one_size"));
      EXPECT_EQ(lines[k].item_name, items[k].find("item_name")->text());
      EXPECT_EQ(lines[k].quantity, int_of(items[k], "quantity"));
      EXPECT_EQ(lines[k].line_total, int_of(items[k], "line_total"));
      // Add-ons are counted by quantity, not by entry: entries of 2 and 1 give 3.
      int64_t addons = 0;
      for (const auto& a : items[k].find("addons")->items()) addons += int_of(a, "quantity");
      EXPECT_EQ(lines[k].addons, addons);
    }
  }
  // An unknown id gives no lines and no error, which lets hand-made orders pass through the
  // reports.
  EXPECT_TRUE(figures.lines_of("not-a-seed-order").empty());
}

TEST_F(Overview, MarginWatchSignals) {
  // Real seed orders are needed here, since margins come from order lines and those are found by
  // the seed's order ids. The three groups cover a healthy margin, a weak margin with several
  // sales, and an item of unknown cost.
  auto espresso = seed_orders_where([](const auto& l) { return single_plain_line(l, "espresso", 0); }, 1);
  auto pistachio = seed_orders_where([](const auto& l) { return single_plain_line(l, "pistachio_latte", 1); }, 5);
  auto turkish = seed_orders_where([](const auto& l) { return single_plain_line(l, "turkish", 0); }, 1);
  ASSERT_EQ(espresso.size(), 1u);
  ASSERT_EQ(pistachio.size(), 5u);
  ASSERT_EQ(turkish.size(), 1u);
  std::vector<Json> rows = espresso;
  rows.insert(rows.end(), pistachio.begin(), pistachio.end());
  rows.insert(rows.end(), turkish.begin(), turkish.end());
  make(rows);

  // Looks a row up by item and size label together, as an item can have several sizes. The
  // returned pointer refers into `ledger_part`, so the parsed response must outlive it.
  auto find_row = [](const Json& ledger_part, const std::string& item, const std::string& label) -> const Json* {
    for (const auto& r : ledger_part.items()) {
      if (r.find("menu_item_id")->text() == item && r.find("size_label")->text() == label) return &r;
    }
    return nullptr;
  };
  const std::string path = "/insights/branches/" + std::string(kAllBranchesId) + "/margin-watch";
  const Json watch = ok(path);
  const Json* single = find_row(*watch.find("top"), MockSeed::menu_item_id("espresso"), "Single");
  if (single == nullptr) single = find_row(*watch.find("bottom"), MockSeed::menu_item_id("espresso"), "Single");
  ASSERT_NE(single, nullptr);
  // One espresso sold for 1680 + 5320 = 7000, and 5320 / 7000 = 76%. That is above the target of
  // 68 used for all branches, hence no flags.
  EXPECT_EQ(single->find("cost")->as_i64(), 1680);
  EXPECT_EQ(single->find("margin")->as_i64(), 5320);
  EXPECT_DOUBLE_EQ(*single->find("margin_pct")->as_double(), 76.0);
  EXPECT_TRUE(single->find("flags")->items().empty());

  const Json* large = find_row(*watch.find("top"), MockSeed::menu_item_id("pistachio_latte"), "Large");
  ASSERT_NE(large, nullptr);
  // Cost and margin cover all five units: 38775 + 43725 = 82500, or 16500 revenue and 7755 cost
  // per unit. The margin of 43725 / 82500 = 53% is under 68, so the row is flagged.
  EXPECT_EQ(large->find("cost")->as_i64(), 38775);
  EXPECT_EQ(large->find("margin")->as_i64(), 43725);
  const auto& flags = large->find("flags")->items();
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0].find("kind")->text(), "below_target");
  EXPECT_DOUBLE_EQ(*flags[0].find("params")->find("margin_pct")->as_double(), 53.0);
  EXPECT_EQ(flags[1].find("kind")->text(), "price_candidate");
  // The suggestion is for one unit, to be read against 16500 and not against the row's total. At
  // 19400 and a cost of 7755 the margin would be about 60%.
  EXPECT_EQ(flags[1].find("params")->find("suggested_price")->as_i64(), 19400);

  EXPECT_EQ(watch.find("rows_cost_unknown")->as_i64(), 1) << "the Turkish coffee has no recipe";
  EXPECT_EQ(watch.find("totals")->find("prev_revenue")->as_i64(), 0) << "no from: no previous window";
  const int64_t no_window_signals = watch.find("open_signals")->as_i64().value_or(0);
  // With a window, every catalogue pair that sold nothing is a removal candidate too.
  const Json windowed = ok(path, {{"from", "2026-09-01T00:00:00Z"}});
  // Of 57 catalogue pairs three were sold, so 54 unsold ones are added. The Turkish coffee counts
  // as sold here although its cost is unknown.
  EXPECT_EQ(windowed.find("open_signals")->as_i64().value_or(0), no_window_signals + 57 - 3);
  // Three pairs were sold, but the one without a known cost has no margin to rank, which leaves
  // two.
  EXPECT_EQ(watch.find("top")->items().size(), 2u);
  EXPECT_EQ(json::write(watch.find("top")->items()[0]), json::write(watch.find("bottom")->items()[1]))
      << "fewer than three rows: top and bottom hold them in opposite orders";

  EXPECT_EQ(home_catalog().size(), 57u);
  // No cost is known for this item, and that is reported as nullopt, never as a cost of zero.
  EXPECT_EQ(home_unit_cost(MockSeed::menu_item_id("v60"), "one_size"), std::nullopt);
  // The espresso has a cost under "Single", so the lookup needs the exact size label and does not
  // fall back to another size.
  EXPECT_EQ(home_unit_cost(MockSeed::menu_item_id("espresso"), "one_size"), std::nullopt);
  // The previous window has the same length and ends where the current one starts: three days from
  // the 5th to the 8th give the 2nd to the 5th.
  const auto prev = previous_window(utc(2026, 10, 5), utc(2026, 10, 8), utc(2026, 10, 8));
  ASSERT_TRUE(prev.has_value());
  EXPECT_EQ(prev->first, utc(2026, 10, 2));
  EXPECT_EQ(prev->second, utc(2026, 10, 5));
  EXPECT_FALSE(previous_window(std::nullopt, utc(2026, 10, 8), utc(2026, 10, 8)).has_value());
  // A window that starts and ends at the same instant has no length, so there is no previous one
  // to compare with.
  EXPECT_FALSE(previous_window(utc(2026, 10, 8), utc(2026, 10, 8), utc(2026, 10, 8)).has_value());
}

}  // namespace
}  // namespace palvo::app::mock
