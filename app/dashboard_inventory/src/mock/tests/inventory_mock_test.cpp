// The stock demo's routes through MockServer: counts, ingredients, waste and
// settings, and refusals that leave every table as it was.
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class InventoryDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_inventory_mocks(*server, *db);
  }
  Reply call(const std::string& method, const std::string& path, std::optional<std::string_view> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner) {
    std::optional<Json> b;
    if (body) b = json::parse(*body).value();
    ApiRequest r{method, path, {}, std::move(b), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  static double num(const Json& r, std::string_view k) { return member(r, k)->as_double().value_or(-1); }
  const Json* stock_of(const std::string& branch, const std::string& ing) {
    return db->table("branch_stock").find(InvIds::branch_stock(branch, ing));
  }
  std::string dump() {
    std::string s;
    for (const char* t : {"branch_stock", "stock_movements", "stocktakes", "stocktake_items", "org_ingredients",
                          "ingredient_categories", "inventory_settings"})
      for (const Row& r : db->table(t).view()) s += json::write(r);
    return s;
  }
  const std::string org = SeedIds::cafe_org();
  const std::string zamalek = SeedIds::zamalek();
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(InventoryDemo, StockListAndTodayFigures) {
  const Reply stock = call("GET", "/inventory/branches/" + zamalek + "/stock");
  ASSERT_EQ(stock.status, 200);
  EXPECT_EQ(stock.body.items().size(), 26u);  // every catalogue ingredient, stocked or not
  const Json& first = stock.body.items().front();
  EXPECT_EQ(text_of(first, "category_slug"), "general");
  bool soy_seen = false;
  for (const Json& r : stock.body.items()) {
    if (text_of(r, "ingredient_name") == "Soy Milk") {
      soy_seen = true;
      EXPECT_FALSE(member(r, "has_activity")->as_bool());
    }
    if (text_of(r, "ingredient_name") == "Oat Milk") {
      EXPECT_TRUE(member(r, "below_par")->as_bool());
    }
  }
  EXPECT_TRUE(soy_seen);
  EXPECT_EQ(call("GET", "/inventory/branches/00000000-0000-0000-0000-000000000000/stock").error(),
            "Bad request: Pick a branch");
  const Reply low = call("GET", "/reports/orgs/" + org + "/low-stock");
  ASSERT_EQ(low.status, 200);
  EXPECT_FALSE(low.body.items().empty());
  const Reply value = call("GET", "/reports/branches/" + zamalek + "/inventory-valuation");
  EXPECT_GT(int_of(value.body, "total_value"), 0);
  // The organisation's figures are the organisation's for whoever the
  // capability lets read them, a manager tied to Zamalek too; the branch
  // routes keep to the branches the person sees.
  const auto as_manager = [&](const std::string& path) {
    return call("GET", path, std::nullopt, {}, Persona::manager);
  };
  for (const char* report : {"inventory-valuation", "low-stock"}) {
    SCOPED_TRACE(report);
    const Reply pinned = as_manager("/reports/orgs/" + org + "/" + report);
    ASSERT_EQ(pinned.status, 200) << pinned.error();
    EXPECT_EQ(json::write(pinned.body), json::write(call("GET", "/reports/orgs/" + org + "/" + report).body));
    const Reply own = as_manager("/reports/branches/00000000-0000-0000-0000-000000000000/" + std::string(report));
    ASSERT_EQ(own.status, 200) << own.error();
    EXPECT_EQ(json::write(own.body), json::write(call("GET", "/reports/branches/" + zamalek + "/" + report).body));
  }
  EXPECT_GT(int_of(as_manager("/reports/orgs/" + org + "/inventory-valuation").body, "total_value"),
            int_of(value.body, "total_value"));
}

TEST_F(InventoryDemo, CountFinalisesWithReasonsAndReportsVariance) {
  const Reply made = call("POST", "/stocktakes/branches/" + zamalek,
                          R"({"org_ingredient_ids":[")" + InvIds::ingredient("house-blend") + R"(",")" +
                              InvIds::ingredient("sugar") + R"(",")" + InvIds::ingredient("croissant") + R"("]})");
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string id = text_of(made.body, "id").value_or("");
  EXPECT_EQ(member(made.body, "items")->items().size(), 3u);
  EXPECT_EQ(call("POST", "/stocktakes/branches/" + zamalek, "{}").status, 409);  // one open count per branch
  for (const Row& l : db->table("stocktake_items").view()) {
    if (text_of(l, "stocktake_id") != id) continue;
    EXPECT_TRUE(member(l, "book_qty")->is_null()) << "no book quantity is frozen before finalisation";
  }

  // House blend 5680 on hand: 5000 is far off and needs a reason; sugar counted as it stands.
  const double sugar = num(*stock_of("zamalek", "sugar"), "on_hand");
  const Reply counted = call("PUT", "/stocktakes/" + id + "/items",
                             R"({"items":[{"org_ingredient_id":")" + InvIds::ingredient("house-blend") +
                                 R"(","counted_qty":5000},{"org_ingredient_id":")" + InvIds::ingredient("sugar") +
                                 R"(","counted_qty":)" + std::to_string(sugar) + "}]}");
  ASSERT_EQ(counted.status, 200) << counted.error();
  const Reply refused = call("POST", "/stocktakes/" + id + "/finalize");
  EXPECT_EQ(refused.error(),
            "Conflict: These items have a large difference and need a reason before finalizing: House Blend Beans");
  ASSERT_EQ(call("PUT", "/stocktakes/" + id + "/items",
                 R"({"items":[{"org_ingredient_id":")" + InvIds::ingredient("house-blend") +
                     R"(","counted_qty":5000,"variance_reason":"theft"}]})")
                .status,
            200);
  const Reply done = call("POST", "/stocktakes/" + id + "/finalize");
  ASSERT_EQ(done.status, 200) << done.error();
  EXPECT_EQ(text_of(done.body, "status"), "finalized");
  EXPECT_EQ(num(*stock_of("zamalek", "house-blend"), "on_hand"), 5000);
  const Reply report = call("GET", "/stocktakes/" + id + "/variance-report");
  ASSERT_EQ(report.status, 200);
  EXPECT_EQ(int_of(report.body, "total_shrinkage_value"), 680 * 92);
  EXPECT_EQ(int_of(report.body, "net_variance_value"), -680 * 92);
  EXPECT_EQ(call("POST", "/stocktakes/" + id + "/cancel").error(), "Conflict: Only an open stocktake can be cancelled");
}

TEST_F(InventoryDemo, RefusalsWriteNothing) {
  const std::string open_count = InvIds::stocktake("new-cairo-1008");
  const std::string hb = InvIds::ingredient("house-blend");
  const struct {
    const char* what;
    std::string method, path, body;
    Persona as;
    std::string error;
  } cases[] = {
      {"negative count", "PUT", "/stocktakes/" + open_count + "/items",
       R"({"items":[{"org_ingredient_id":")" + hb + R"(","counted_qty":5},{"org_ingredient_id":")" + hb +
           R"(","counted_qty":-1}]})",
       Persona::owner, "Bad request: counted_qty cannot be negative"},
      {"bad reason last", "PUT", "/stocktakes/" + open_count + "/items",
       R"({"items":[{"org_ingredient_id":")" + hb + R"(","counted_qty":5,"variance_reason":"lost"}]})", Persona::owner,
       "Bad request: Invalid variance reason 'lost'. Allowed: theft, spoilage, breakage, miscount, supplier_short, "
       "transfer_error, other"},
      {"count without capability", "PUT", "/stocktakes/" + open_count + "/items", R"({"items":[]})", Persona::noOrders,
       ""},
      {"waste beyond stock", "POST", "/inventory/branches/" + zamalek + "/waste",
       R"({"org_ingredient_id":")" + hb + R"(","quantity":99999,"reason":"spoiled"})", Persona::owner,
       "Bad request: Only 5680.000 on hand \xe2\x80\x94 cannot waste 99999.000."},
      {"unit while counted", "PATCH", "/inventory/orgs/" + org + "/catalog/" + hb, R"({"unit":"kg"})", Persona::owner,
       "Conflict: This ingredient is on an open stock count, purchase order or transfer. Finish or cancel them before "
       "changing its unit."},
      {"unit with cost", "PATCH", "/inventory/orgs/" + org + "/catalog/" + InvIds::ingredient("ethiopia"),
       R"({"unit":"kg","cost_per_unit":1})", Persona::owner,
       "Bad request: Change the unit and the cost in separate requests \xe2\x80\x94 the cost is converted "
       "automatically when the unit changes."},
      {"threshold text", "PUT", "/inventory/orgs/" + org + "/settings", R"({"stocktake_variance_threshold_pct":"5"})",
       Persona::owner, "Bad request: stocktake_variance_threshold_pct must be between 0 and 100"},
      {"general category", "DELETE", "/inventory/orgs/" + org + "/categories/" + InvIds::category("general"), "",
       Persona::owner, "Bad request: The general category cannot be deleted"},
      // A count past the largest quantity would wrap the variance report's value.
      {"count too large", "PUT", "/stocktakes/" + open_count + "/items",
       R"({"items":[{"org_ingredient_id":")" + hb + R"(","counted_qty":1e300}]})", Persona::owner,
       "counted_qty is at most 100000000"},
      {"count past the value", "PUT", "/stocktakes/" + open_count + "/items",
       R"({"items":[{"org_ingredient_id":")" + hb + R"(","counted_qty":9e16}]})", Persona::owner,
       "counted_qty is at most 100000000"},
      {"quick ingredient below zero", "POST", "/inventory/orgs/" + org + "/catalog",
       R"({"name":"Rose water","unit":"ml","cost_per_unit":-1})", Persona::owner,
       "Bad request: cost_per_unit must be zero or more"},
      {"cost edited below zero", "PATCH", "/inventory/orgs/" + org + "/catalog/" + InvIds::ingredient("ethiopia"),
       R"({"cost_per_unit":-0.5})", Persona::owner, "Bad request: cost_per_unit must be zero or more"},
  };
  for (const auto& c : cases) {
    const std::string before = dump();
    const Reply r = call(c.method, c.path, c.body.empty() ? std::nullopt : std::optional<std::string_view>(c.body), {},
                         c.as);
    EXPECT_GE(r.status, 400) << c.what;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
    EXPECT_EQ(dump(), before) << c.what;
  }
}

TEST_F(InventoryDemo, UnitChangeConvertsStockWhenNothingIsOpen) {
  const std::string turkish = InvIds::ingredient("turkish");
  const double before = num(*stock_of("zamalek", "turkish"), "on_hand");
  ASSERT_EQ(call("POST", "/stocktakes/" + InvIds::stocktake("new-cairo-1008") + "/cancel").status, 200);
  // The Ethiopian beans are still on order (PO-1042): their unit stays.
  EXPECT_EQ(call("PATCH", "/inventory/orgs/" + org + "/catalog/" + InvIds::ingredient("ethiopia"), R"({"unit":"kg"})")
                .status,
            409);
  const Reply r = call("PATCH", "/inventory/orgs/" + org + "/catalog/" + turkish, R"({"unit":"kg"})");
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(num(r.body, "cost_per_unit"), 60000);
  EXPECT_DOUBLE_EQ(num(*stock_of("zamalek", "turkish"), "on_hand"), before / 1000);
}

TEST_F(InventoryDemo, WasteLowersStockAndJoinsTheLog) {
  const Reply r = call("POST", "/inventory/branches/" + zamalek + "/waste",
                       R"({"org_ingredient_id":")" + InvIds::ingredient("house-blend") +
                           R"(","quantity":180,"reason":"spoiled","note":"  "})");
  ASSERT_EQ(r.status, 201) << r.error();
  EXPECT_EQ(num(r.body, "quantity"), -180);
  EXPECT_EQ(int_of(r.body, "waste_value_minor"), 16632);
  EXPECT_TRUE(is_none(member(r.body, "note")));
  EXPECT_EQ(num(*stock_of("zamalek", "house-blend"), "on_hand"), 5500);
  const Reply log = call("GET", "/inventory/branches/" + zamalek + "/waste");
  ASSERT_EQ(log.status, 200);
  EXPECT_EQ(text_of(log.body.items().front(), "id"), text_of(r.body, "id"));
}

// The waste report groups by reason and ingredient over an inclusive window;
// one movement without a cost leaves its group's value unknown.
TEST_F(InventoryDemo, WasteReportByReasonAndIngredient) {
  const auto waste = [&](const char* key, double qty, const char* reason) {
    const Reply r = call("POST", "/inventory/branches/" + zamalek + "/waste",
                         R"({"org_ingredient_id":")" + InvIds::ingredient(key) + R"(","quantity":)" +
                             std::to_string(qty) + R"(,"reason":")" + reason + R"("})");
    EXPECT_EQ(r.status, 201) << r.error();
    return text_of(r.body, "created_at").value_or("");
  };
  const std::string from = waste("house-blend", 100, "spoiled");
  waste("house-blend", 80, "spoiled");
  waste("vanilla-syrup", 0.5, "expired");
  // A movement without a cost: its group's value is unknown for good.
  mock::Json no_cost = mock::Json::object();
  no_cost.add("unit_cost", mock::Json());
  no_cost.add("unit_cost_exact", mock::Json());
  const std::string cream_at = waste("full-cream", 100, "expired");
  for (const Row* m : db->table("stock_movements").where([&](const Row& r) {
         return text_of(r, "created_at") == cream_at && text_of(r, "reason") == "expired" &&
                text_of(r, "org_ingredient_id") == InvIds::ingredient("full-cream");
       }))
    db->table("stock_movements").update(text_of(*m, "id").value_or(""), no_cost);

  const Reply report = call("GET", "/reports/branches/" + zamalek + "/waste-report", std::nullopt, {{"from", from}});
  ASSERT_EQ(report.status, 200) << report.error();
  const auto& rows = report.body.items();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(text_of(rows[0], "reason"), "spoiled");  // 180 g first
  EXPECT_EQ(num(rows[0], "waste_qty"), 180);
  EXPECT_EQ(int_of(rows[0], "waste_value"), 16632);
  EXPECT_EQ(text_of(rows[1], "org_ingredient_id"), InvIds::ingredient("full-cream"));
  EXPECT_TRUE(is_none(member(rows[1], "waste_value")));
  EXPECT_EQ(text_of(rows[2], "reason"), "expired");
  // Every branch of the organisation with the all-zero id; a window that ends before them holds none.
  EXPECT_EQ(call("GET", "/reports/branches/00000000-0000-0000-0000-000000000000/waste-report", std::nullopt,
                 {{"from", from}})
                .body.items()
                .size(),
            3u);
  EXPECT_TRUE(call("GET", "/reports/branches/" + zamalek + "/waste-report", std::nullopt,
                   {{"from", "2000-01-01T00:00:00Z"}, {"to", "2000-01-02T00:00:00Z"}})
                  .body.items()
                  .empty());
  EXPECT_EQ(call("GET", "/reports/branches/" + zamalek + "/waste-report", std::nullopt, {{"from", "soon"}}).status,
            400);
}

// The running demo starts its clock at the wall clock: the stock history,
// written for the fixed present, moves forward by whole days with it, so this
// week's waste is in this week's report and the log and the report agree.
TEST(InventoryDemoLater, TheSeededHistoryEndsOnTheDatabasesToday) {
  const Instant later = MockClock::default_now() + std::chrono::days(81) + std::chrono::hours(10);
  auto seed = std::make_shared<const MockSeed>(later);
  auto db = std::make_shared<MockDb>(MockClock(later), seed);
  MockServer server(db, Persona::owner);
  register_core_mocks(server, *db);
  register_inventory_mocks(server, *db);
  EXPECT_EQ(demo_shift(*db), std::chrono::days(81));

  // A seeded waste entry of 2026-10-08 08:40 Cairo (05:40 UTC, summer time)
  // now reads 81 days on at the same wall time (06:40 UTC in winter).
  bool moved = false;
  for (const Row& m : db->table("stock_movements").view())
    moved = moved || (text_of(m, "movement_type") == "waste" &&
                      parse_iso(text_of(m, "created_at").value_or("")) == utc(2026, 12, 28, 6, 40));
  EXPECT_TRUE(moved);
  for (const Row& m : db->table("stock_movements").view())
    ASSERT_LE(*parse_iso(text_of(m, "created_at").value_or("")), later) << json::write(m);
  // The expected delivery of an open order stays the end of a Cairo day, with its milliseconds.
  bool po = false;
  for (const Row& o : db->table("purchase_orders").view())
    po = po || text_of(o, "expected_at") == "2026-12-28T21:59:59.999Z";
  EXPECT_TRUE(po);
  // Seeded transfers move too (t6 was requested on 2026-10-07).
  bool transfer = false;
  for (const Row& t : db->table("stock_transfers").view())
    if (const Json* c = member(t, "created"); c && c->is_object())
      transfer = transfer || text_of(*c, "at").value_or("").starts_with("2026-12-27T10:10:00");
  EXPECT_TRUE(transfer);

  // The last seven days of the database's clock hold the seeded waste of that week.
  ApiRequest r{"GET", "/reports/branches/" + SeedIds::zamalek() + "/waste-report", {}, std::nullopt, {}, {}};
  r.query.set("from", {iso(later - std::chrono::days(7))});
  r.query.set("to", {iso(later)});
  const MockResponse m = server.dispatch(r, Persona::owner);
  ASSERT_EQ(m.status, 200) << m.body;
  EXPECT_FALSE(json::parse(m.body).value().items().empty());

  // At the fixed present nothing moves.
  auto plain = std::make_shared<MockDb>();
  EXPECT_EQ(demo_shift(*plain), std::chrono::days(0));
}

// Registering twice over one database keeps one seed; a category made later is
// still named by the settings handler (its slug from the name).
TEST_F(InventoryDemo, RegisteringTwiceKeepsOneSeed) {
  const size_t ingredients = db->table("org_ingredients").view().size();
  const size_t stock = db->table("branch_stock").view().size();
  const size_t movements = db->table("stock_movements").view().size();
  register_inventory_mocks(*server, *db);
  EXPECT_EQ(db->table("org_ingredients").view().size(), ingredients);
  EXPECT_EQ(db->table("branch_stock").view().size(), stock);
  EXPECT_EQ(db->table("stock_movements").view().size(), movements);
  const Reply made = call("POST", "/inventory/orgs/" + org + "/categories", R"({"name":"Herbs"})");
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(made.body, "slug"), "herbs");
}

TEST_F(InventoryDemo, SettingsAndCategories) {
  EXPECT_EQ(num(call("GET", "/inventory/orgs/" + org + "/settings").body, "stocktake_variance_threshold_pct"), 5);
  EXPECT_EQ(call("PUT", "/inventory/orgs/" + org + "/settings", R"({"stocktake_variance_threshold_pct":7})").status, 200);
  EXPECT_EQ(num(call("GET", "/inventory/orgs/" + org + "/settings").body, "stocktake_variance_threshold_pct"), 7);
  const Reply made = call("POST", "/inventory/orgs/" + org + "/categories", R"({"name":"  Fresh Fruit! "})");
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(text_of(made.body, "slug"), "fresh_fruit");
  EXPECT_EQ(call("POST", "/inventory/orgs/" + org + "/categories", R"({"name":"Fresh fruit"})").error(),
            "Conflict: A category with the key 'fresh_fruit' already exists");
  const Reply used = call("DELETE", "/inventory/orgs/" + org + "/categories/" + InvIds::category("bakery"));
  EXPECT_EQ(used.error(), "Conflict: 2 ingredient(s) use this category. Pass reassign_to to move them first.");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

TEST_F(InventoryDemo, APurchaseOrderReceivedInPartsRaisesStockAndAveragesItsCost) {
  const std::string oat = InvIds::ingredient("oat");
  const Reply made = call("POST", "/purchasing/branches/" + zamalek + "/orders",
                          R"({"supplier_id":")" + InvIds::supplier("grand-depot") +
                              R"(","reference":"PO-2001","lines":[{"org_ingredient_id":")" + oat +
                              R"(","purchase_unit":"carton","quantity_ordered":10,"line_cost":15000}]})");
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string id = text_of(made.body, "id").value_or("");
  const Json& line = member(made.body, "lines")->items().front();
  EXPECT_EQ(num(line, "units_per_purchase_unit"), 1000);
  EXPECT_EQ(int_of(line, "unit_cost"), 1500);
  ASSERT_EQ(call("POST", "/purchasing/orders/" + id + "/submit").status, 200);
  const std::string line_id = text_of(line, "id").value_or("");
  const std::string before = dump();
  EXPECT_EQ(call("POST", "/purchasing/orders/" + id + "/receive",
                 R"({"lines":[{"line_id":")" + line_id + R"(","quantity_received":12}]})")
                .error(),
            "Bad request: Cannot receive 12 \xe2\x80\x94 only 10 of 10 ordered remain on this line.");
  EXPECT_EQ(dump(), before);
  const Reply got = call("POST", "/purchasing/orders/" + id + "/receive",
                         R"({"lines":[{"line_id":")" + line_id + R"(","quantity_received":4}]})");
  ASSERT_EQ(got.status, 200) << got.error();
  EXPECT_EQ(text_of(got.body, "status"), "partially_received");
  // -350 ml on hand: the stock takes the delivery's cost.
  EXPECT_EQ(num(*stock_of("zamalek", "oat"), "on_hand"), 3650);
  EXPECT_EQ(num(*stock_of("zamalek", "oat"), "cost_per_unit"), 1.5);
  EXPECT_EQ(call("POST", "/purchasing/orders/" + id + "/cancel").status, 409);
  const Reply receipts = call("GET", "/purchasing/orders/" + id + "/receipts");
  ASSERT_EQ(receipts.body.items().size(), 1u);
  const Reply suggestions = call("GET", "/purchasing/branches/" + zamalek + "/reorder-suggestions");
  ASSERT_EQ(suggestions.status, 200);
  EXPECT_FALSE(suggestions.body.items().empty());
}

// Reorder groups follow the supplier ids (those without a supplier last), the
// lines by name within a group; receipts answer the supplier's current name
// and their lines by ingredient; the remainder message prints numbers as the core does.
TEST_F(InventoryDemo, ReorderGroupsReceiptsAndTheRemainderMessage) {
  const Reply groups = call("GET", "/purchasing/branches/" + zamalek + "/reorder-suggestions");
  ASSERT_EQ(groups.status, 200);
  const auto& list = groups.body.items();
  ASSERT_GE(list.size(), 2u);
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_LT(compare_json(member(list[i - 1], "supplier_id"), member(list[i], "supplier_id")), 0) << i;
  for (const Json& g : list) {
    const auto& lines = member(g, "lines")->items();
    for (size_t i = 1; i < lines.size(); ++i)
      EXPECT_LE(compare_json(member(lines[i - 1], "ingredient_name"), member(lines[i], "ingredient_name")), 0);
  }
  // An ingredient without a supplier and below its minimum joins one final group without a supplier.
  const std::string ice = InvIds::ingredient("ice");
  Json low = Json::object();
  low.add("on_hand", 10.0);
  low.add("par_min", 100.0);
  low.add("par_max", Json());
  db->table("branch_stock").update(InvIds::branch_stock("zamalek", "ice"), low);
  const Reply again = call("GET", "/purchasing/branches/" + zamalek + "/reorder-suggestions");
  const Json& last = again.body.items().back();
  EXPECT_TRUE(member(last, "supplier_id")->is_null());
  EXPECT_TRUE(member(last, "supplier_name")->is_null());
  bool found = false;
  for (const Json& l : member(last, "lines")->items())
    if (text_of(l, "org_ingredient_id") == ice) {
      found = true;
      EXPECT_EQ(num(l, "suggested_qty"), 90);  // up to the minimum without a maximum
    }
  EXPECT_TRUE(found);

  // Two lines received together; the supplier renamed after.
  const std::string grand = InvIds::supplier("grand-depot");
  const Reply made = call("POST", "/purchasing/branches/" + zamalek + "/orders",
                          R"({"supplier_id":")" + grand + R"(","lines":[{"org_ingredient_id":")" + InvIds::ingredient("sugar") +
                              R"(","purchase_unit":"kg","quantity_ordered":2.5,"line_cost":2000},{"org_ingredient_id":")" +
                              InvIds::ingredient("cocoa") + R"(","purchase_unit":"g","quantity_ordered":500,"line_cost":1250}]})");
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string id = text_of(made.body, "id").value_or("");
  const auto& lines = member(made.body, "lines")->items();
  const std::string sugar_line = text_of(lines[0], "id").value_or(""), cocoa_line = text_of(lines[1], "id").value_or("");
  EXPECT_EQ(call("POST", "/purchasing/orders/" + id + "/receive",
                 R"({"lines":[{"line_id":")" + sugar_line + R"(","quantity_received":2.75}]})")
                .error(),
            "Bad request: Cannot receive 2.75 \xe2\x80\x94 only 2.5 of 2.5 ordered remain on this line.");
  ASSERT_EQ(call("POST", "/purchasing/orders/" + id + "/receive",
                 R"({"lines":[{"line_id":")" + sugar_line + R"(","quantity_received":2.5},{"line_id":")" + cocoa_line +
                     R"(","quantity_received":100}]})")
                .status,
            200);
  ASSERT_EQ(call("PATCH", "/purchasing/suppliers/" + grand, R"({"name":"Grand Depot"})").status, 200);
  const Reply receipts = call("GET", "/purchasing/orders/" + id + "/receipts");
  ASSERT_EQ(receipts.body.items().size(), 1u);
  const Json& receipt = receipts.body.items().front();
  EXPECT_EQ(text_of(receipt, "supplier_name"), "Grand Depot");
  const auto& got = member(receipt, "lines")->items();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(text_of(got[0], "ingredient_name"), "Cocoa Powder");
  EXPECT_EQ(text_of(got[1], "ingredient_name"), "Sugar");
  // The stored receipt keeps the name it was written with.
  bool stored = false;
  for (const Row& g : db->table("goods_receipts").view())
    if (text_of(g, "purchase_order_id") == id) stored = text_of(g, "supplier_name") == "Grand Depot Wholesale";
  EXPECT_TRUE(stored);
}

// Purchasing refusals answer in their own words and leave every table as it was.
TEST_F(InventoryDemo, PurchasingRefusalsWriteNothing) {
  const std::string orders = "/purchasing/branches/" + zamalek + "/orders";
  const std::string sugar = InvIds::ingredient("sugar"), oat = InvIds::ingredient("oat");
  const auto order_with = [&](const std::string& line) { return R"({"supplier_id":null,"lines":[)" + line + "]}"; };
  const auto line = [](const std::string& ing, const std::string& rest) {
    return R"({"org_ingredient_id":")" + ing + R"(",)" + rest + "}";
  };
  const struct {
    std::string method, path, body, error;
  } cases[] = {
      {"POST", "/purchasing/orgs/" + org + "/suppliers", R"({"name":"   "})", "Bad request: name cannot be empty"},
      {"POST", orders, R"({"lines":[]})", "Bad request: a purchase order needs at least one line"},
      {"POST", orders, R"({"supplier_id":"no-such","lines":[{}]})",
       "Bad request: Supplier does not belong to this organization"},
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"KG","quantity_ordered":1,"line_cost":100)")),
       "Bad request: Purchase unit must be one of g, kg, ml, l, pcs or the configured pack \"sack\"."},
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"ml","quantity_ordered":1,"line_cost":100)")),
       "Bad request: Purchase unit must match the ingredient's measure (g/kg for weight, ml/l for volume, pcs for count)."},
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"g","quantity_ordered":0.0004,"line_cost":100)")),
       "Bad request: quantity_ordered must be greater than 0"},
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"g","quantity_ordered":1,"line_cost":-1)")),
       "Bad request: line_cost cannot be negative"},
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"g","quantity_ordered":1)")),
       "Bad request: each line needs its cost: line_cost (the invoice total for the line)"},
      {"POST", orders, order_with(line("no-such", R"("purchase_unit":"g","quantity_ordered":1,"line_cost":1)")),
       "Bad request: Ingredient not found in this organization"},
      // A line whose cost is past the largest amount is refused, never stored with a cost of 0.
      {"POST", orders, order_with(line(sugar, R"("purchase_unit":"g","quantity_ordered":9.3e6,"unit_cost":1000000000000)")),
       "unit_cost is at most 10000000000"},
      {"POST", "/purchasing/orders/" + mock_uuid("purchase-order:po-1039") + "/cancel", "{}",
       "Conflict: Cannot cancel a purchase order that has already received stock. Reverse the received goods (return "
       "to supplier / stock adjustment) first."},
      {"POST", "/purchasing/orders/" + mock_uuid("purchase-order:po-1039") + "/submit", "{}",
       "Conflict: Only a draft purchase order can be placed (submitted)."},
      {"POST", "/purchasing/orders/" + mock_uuid("purchase-order:po-1039") + "/receive", R"({"lines":[]})",
       "Conflict: Purchase order is already received or cancelled"},
  };
  const auto everything = [&] {
    std::string out = dump();
    for (const char* t : {"suppliers", "purchase_orders", "purchase_order_lines", "goods_receipts"})
      for (const Row& r : db->table(t).view()) out += json::write(r);
    return out;
  };
  const std::string before = everything();
  for (const auto& c : cases) EXPECT_EQ(call(c.method, c.path, c.body).error(), c.error) << c.path << " " << c.body;
  EXPECT_EQ(everything(), before);

  // A configured pack matches whatever its letter case; an inactive supplier may still be ordered from.
  const Reply pack = call("POST", orders, order_with(line(oat, R"("purchase_unit":"CARTON","quantity_ordered":2,"line_cost":3000)")));
  ASSERT_EQ(pack.status, 201) << pack.error();
  EXPECT_TRUE(member(pack.body, "supplier_id")->is_null());
  // Receiving nothing keeps the status but stamps the attempt; within a millionth of the remainder is accepted.
  const std::string id = text_of(pack.body, "id").value_or("");
  const std::string line_id = text_of(member(pack.body, "lines")->items().front(), "id").value_or("");
  const Reply none = call("POST", "/purchasing/orders/" + id + "/receive",
                          R"({"lines":[{"line_id":")" + line_id + R"(","quantity_received":0}]})");
  ASSERT_EQ(none.status, 200) << none.error();
  EXPECT_EQ(text_of(none.body, "status"), "draft");
  EXPECT_FALSE(member(none.body, "received_at")->is_null());
  const Reply all = call("POST", "/purchasing/orders/" + id + "/receive",
                         R"({"lines":[{"line_id":")" + line_id + R"(","quantity_received":2.0000005}]})");
  ASSERT_EQ(all.status, 200) << all.error();
  EXPECT_EQ(text_of(all.body, "status"), "received");
  // Editing a supplier: spaces clear a contact field, an absent key leaves it.
  const std::string milk = InvIds::supplier("milk-farm");
  const Reply edited = call("PATCH", "/purchasing/suppliers/" + milk, R"({"phone":"   "})");
  ASSERT_EQ(edited.status, 200);
  EXPECT_TRUE(member(edited.body, "phone")->is_null());
  EXPECT_FALSE(is_none(member(edited.body, "contact_name")));
}

TEST_F(InventoryDemo, APurchaseLineIsCostedInDecimalsAsTheScreensCostIt) {
  const std::string orders = "/purchasing/branches/" + zamalek + "/orders";
  const struct {
    std::string costs;  // the line's quantity and cost members
    int64_t line_cost, unit_cost;
    double exact;
  } cases[] = {
      // 1.005 × 100 is 100.5 piastres exactly, which binary arithmetic reads as 100.4999…
      {R"("quantity_ordered":1.005,"unit_cost":100)", 101, 100, 100},
      {R"("quantity_ordered":2.5,"unit_cost":250)", 625, 250, 250},
      {R"("quantity_ordered":3,"line_cost":1000)", 1000, 333, 333.33333333},
      {R"("quantity_ordered":4,"line_cost":2000,"unit_cost":7)", 2000, 500, 500},
  };
  for (const auto& c : cases) {
    const Reply made = call("POST", orders,
                            R"({"supplier_id":null,"lines":[{"org_ingredient_id":")" + InvIds::ingredient("sugar") +
                                R"(","purchase_unit":"g",)" + c.costs + "}]}");
    ASSERT_EQ(made.status, 201) << c.costs << " " << made.error();
    const Json& l = member(made.body, "lines")->items().front();
    EXPECT_EQ(int_of(l, "line_cost"), c.line_cost) << c.costs;
    EXPECT_EQ(int_of(l, "unit_cost"), c.unit_cost) << c.costs;
    EXPECT_DOUBLE_EQ(num(l, "unit_cost_exact"), c.exact) << c.costs;
  }
}

TEST_F(InventoryDemo, SeededTransfersAreNumberedAndReceived) {
  const Reply list = call("GET", "/inventory/branches/" + zamalek + "/transfers");
  ASSERT_EQ(list.status, 200);
  std::map<std::string, Json> by_ref;
  for (const Json& t : list.body.items()) by_ref[text_of(t, "reference").value_or("")] = t;
  // Zamalek takes part in t1, t3, t4 (history), t6 (its request) and t8 (cancelled).
  EXPECT_EQ(by_ref.size(), 5u);
  const Json& t1 = by_ref.at("TR-5");  // the history is numbered oldest first: t5, t4, t3, t2, t1
  EXPECT_EQ(text_of(t1, "id"), mock_uuid("transfer:t1"));
  EXPECT_EQ(text_of(t1, "status"), "received");
  EXPECT_EQ(text_of(*member(t1, "received"), "at"), "2026-10-06T08:30:00Z");
  const Json& line = member(t1, "lines")->items().at(0);
  EXPECT_EQ(num(line, "qty_sent"), 2000);
  EXPECT_EQ(num(line, "qty_received"), 2000);
  EXPECT_EQ(text_of(by_ref.at("TR-6"), "status"), "requested");
  EXPECT_EQ(text_of(by_ref.at("TR-8"), "status"), "cancelled");
  EXPECT_TRUE(member(by_ref.at("TR-6"), "requested")->is_object());
  // The history's ledger rows carry the transfer.
  int moves = 0;
  for (const Row& m : db->table("stock_movements").view())
    if (text_of(m, "source_id") == mock_uuid("transfer:t1")) ++moves;
  EXPECT_EQ(moves, 2);
  const Reply in = call("GET", "/inventory/branches/" + zamalek + "/transfers", std::nullopt,
                        {{"direction", "incoming"}, {"status", "received"}});
  EXPECT_EQ(in.body.items().size(), 2u);  // t1 and t4
  const Reply bad = call("GET", "/inventory/branches/" + zamalek + "/transfers", std::nullopt, {{"status", "lost"}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.error(), "Bad request: Unknown transfer status.");
  const Reply places = call("GET", "/inventory/orgs/" + org + "/transfer-locations");
  ASSERT_EQ(places.status, 200);
  std::vector<std::string> names;
  for (const Json& l : places.body.items()) names.push_back(text_of(l, "name").value_or(""));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.size();
  // Registering again over the same database seeds nothing more.
  register_inventory_mocks(*server, *db);
  EXPECT_EQ(call("GET", "/inventory/branches/" + zamalek + "/transfers").body.items().size(), 5u);
}

TEST_F(InventoryDemo, ATransferSentAndReceivedShortMovesStockAndShowsItsDifference) {
  const std::string maadi = SeedIds::maadi(), hb = InvIds::ingredient("house-blend");
  const double z0 = num(*stock_of("zamalek", "house-blend"), "on_hand"), m0 = num(*stock_of("maadi", "house-blend"), "on_hand");
  const double zcost = num(*stock_of("zamalek", "house-blend"), "cost_per_unit");
  const Reply made = call("POST", "/inventory/transfers",
                          R"({"source_branch_id":")" + zamalek + R"(","destination_branch_id":")" + maadi +
                              R"(","request":false,"note":"  For the weekend ","lines":[{"org_ingredient_id":")" + hb +
                              R"(","quantity":2.3456,"note":null}]})");
  ASSERT_EQ(made.status, 201) << json::write(made.body);
  EXPECT_EQ(text_of(made.body, "reference"), "TR-9");
  EXPECT_EQ(text_of(made.body, "status"), "draft");
  EXPECT_EQ(text_of(made.body, "note"), "For the weekend");
  const Json& l = member(made.body, "lines")->items().at(0);
  EXPECT_EQ(num(l, "qty_sent"), 2.346);
  const std::string id = text_of(made.body, "id").value_or("");

  const Reply sent = call("POST", "/inventory/transfers/" + id + "/dispatch");
  ASSERT_EQ(sent.status, 200) << json::write(sent.body);
  EXPECT_EQ(text_of(sent.body, "status"), "dispatched");
  EXPECT_EQ(num(member(sent.body, "lines")->items().at(0), "unit_cost"), zcost);
  EXPECT_DOUBLE_EQ(num(*stock_of("zamalek", "house-blend"), "on_hand"), std::round((z0 - 2.346) * 1000) / 1000);
  EXPECT_EQ(num(*stock_of("zamalek", "house-blend"), "cost_per_unit"), zcost);

  const std::string line_id = text_of(member(sent.body, "lines")->items().at(0), "id").value_or("");
  const Reply got = call("POST", "/inventory/transfers/" + id + "/receive",
                         R"({"lines":[{"line_id":")" + line_id + R"(","qty_received":2,"note":" One carton split "}]})");
  ASSERT_EQ(got.status, 200) << json::write(got.body);
  EXPECT_EQ(text_of(got.body, "status"), "received");
  EXPECT_EQ(text_of(member(got.body, "lines")->items().at(0), "note"), "One carton split");
  EXPECT_DOUBLE_EQ(num(*stock_of("maadi", "house-blend"), "on_hand"), m0 + 2);

  const Reply diff = call("GET", "/inventory/orgs/" + org + "/transfer-differences", std::nullopt,
                          {{"from", "2026-10-01T00:00:00Z"}, {"to", "2026-12-01T00:00:00Z"}});
  ASSERT_EQ(diff.status, 200);
  ASSERT_EQ(diff.body.items().size(), 1u);
  EXPECT_EQ(text_of(diff.body.items()[0], "reference"), "TR-9");
  EXPECT_DOUBLE_EQ(num(diff.body.items()[0], "difference"), -0.346);
}

TEST_F(InventoryDemo, CancellingADispatchedTransferReturnsTheStock) {
  const std::string maadi = SeedIds::maadi(), hb = InvIds::ingredient("house-blend");
  const double z0 = num(*stock_of("zamalek", "house-blend"), "on_hand");
  const Reply made = call("POST", "/inventory/transfers",
                          R"({"source_branch_id":")" + zamalek + R"(","destination_branch_id":")" + maadi +
                              R"(","lines":[{"org_ingredient_id":")" + hb + R"(","quantity":500}]})");
  const std::string id = text_of(made.body, "id").value_or("");
  ASSERT_EQ(call("POST", "/inventory/transfers/" + id + "/dispatch").status, 200);
  EXPECT_EQ(num(*stock_of("zamalek", "house-blend"), "on_hand"), z0 - 500);
  const Reply back = call("POST", "/inventory/transfers/" + id + "/cancel", R"({"note":null})");
  ASSERT_EQ(back.status, 200);
  EXPECT_EQ(text_of(back.body, "status"), "cancelled");
  EXPECT_EQ(num(*stock_of("zamalek", "house-blend"), "on_hand"), z0);
  const Reply again = call("POST", "/inventory/transfers/" + id + "/cancel", R"({"note":null})");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.error(), "A cancelled transfer can't be canceled.");
}

TEST_F(InventoryDemo, TransferRefusalsWriteNothing) {
  const std::string maadi = SeedIds::maadi(), hb = InvIds::ingredient("house-blend");
  const std::string t1 = mock_uuid("transfer:t1"), t6 = mock_uuid("transfer:t6");
  auto create = [&](const std::string& src, const std::string& dst, const std::string& lines) {
    return R"({"source_branch_id":")" + src + R"(","destination_branch_id":")" + dst + R"(","lines":)" + lines + "}";
  };
  const std::string one = R"([{"org_ingredient_id":")" + hb + R"(","quantity":1}])";
  // A dispatched transfer of far more oat than Zamalek holds.
  const Reply big = call("POST", "/inventory/transfers",
                         create(zamalek, maadi, R"([{"org_ingredient_id":")" + hb + R"(","quantity":1}])"));
  const std::string big_id = text_of(big.body, "id").value_or("");
  ASSERT_EQ(call("POST", "/inventory/transfers/" + big_id + "/dispatch").status, 200);
  const std::string big_line = text_of(member(*db->table("stock_transfers").find(big_id), "lines")->items()[0], "id")
                                   .value_or("");
  const Reply huge = call("POST", "/inventory/transfers",
                          create(zamalek, maadi, R"([{"org_ingredient_id":")" + hb + R"(","quantity":99999}])"));
  const std::string huge_id = text_of(huge.body, "id").value_or("");
  const struct {
    const char* what;
    std::string path, body;
    Persona as;
    std::string error;
  } cases[] = {
      {"same place", "/inventory/transfers", create(zamalek, zamalek, one), Persona::owner,
       "Bad request: Pick two different locations."},
      {"no source", "/inventory/transfers", R"({"destination_branch_id":")" + maadi + R"("})", Persona::owner,
       "Bad request: Json deserialize error: missing field `source_branch_id`"},
      {"twice", "/inventory/transfers",
       create(zamalek, maadi,
              R"([{"org_ingredient_id":")" + hb + R"(","quantity":1},{"org_ingredient_id":")" + hb +
                  R"(","quantity":2}])"),
       Persona::owner, "Bad request: Each item can appear only once on a transfer."},
      {"too little", "/inventory/transfers",
       create(zamalek, maadi, R"([{"org_ingredient_id":")" + hb + R"(","quantity":0.0004}])"), Persona::owner,
       "Bad request: Every quantity must be greater than 0."},
      {"no lines", "/inventory/transfers", create(zamalek, maadi, "[]"), Persona::owner,
       "Bad request: A transfer needs at least one item."},
      {"unknown item", "/inventory/transfers",
       create(zamalek, maadi, R"([{"org_ingredient_id":"nope","quantity":1}])"), Persona::owner,
       "Bad request: An item is not in this organization's catalog."},
      {"without capability", "/inventory/transfers", create(zamalek, maadi, one), Persona::noOrders, ""},
      {"cancel received", "/inventory/transfers/" + t1 + "/cancel", R"({"note":null})", Persona::owner,
       "A received transfer can't be canceled."},
      {"dispatch requested", "/inventory/transfers/" + t6 + "/dispatch", "", Persona::owner,
       "A requested transfer can't be dispatched."},
      {"decline blank", "/inventory/transfers/" + t6 + "/decline", R"({"note":"   "})", Persona::owner,
       "Bad request: Say why you're declining the request."},
      {"over without note", "/inventory/transfers/" + big_id + "/receive",
       R"({"lines":[{"line_id":")" + big_line + R"(","qty_received":1.0006,"note":"  "}]})", Persona::owner,
       "More House Blend Beans arrived than was sent. Add a note saying why."},
      {"negative", "/inventory/transfers/" + big_id + "/receive",
       R"({"lines":[{"line_id":")" + big_line + R"(","qty_received":-1}]})", Persona::owner,
       "Bad request: A received quantity can't be negative."},
      {"line missing", "/inventory/transfers/" + big_id + "/receive", R"({"lines":[]})", Persona::owner,
       "Bad request: Say what arrived for every line on the transfer, once each."},
      {"short of stock", "/inventory/transfers/" + huge_id + "/dispatch", "", Persona::owner,
       "Not enough stock to send: House Blend Beans (5679.000 on hand)."},
  };
  auto tables = [&] {
    std::string s = dump();
    for (const Row& r : db->table("stock_transfers").view()) s += json::write(r);
    return s;
  };
  for (const auto& c : cases) {
    const std::string before = tables();
    const Reply r = call("POST", c.path, c.body.empty() ? std::nullopt : std::optional<std::string_view>(c.body), {},
                         c.as);
    EXPECT_GE(r.status, 400) << c.what;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
    EXPECT_EQ(tables(), before) << c.what;
  }
}

TEST_F(InventoryDemo, AWarehouseReplenishesWhatABranchLacks) {
  Json wh = Json::object();
  wh.add("id", "warehouse-1");
  wh.add("org_id", org);
  wh.add("name", "Central Store");
  wh.add("kind", "warehouse");
  db->table("branches").insert(wh);
  const Reply refused = call("GET", "/inventory/warehouses/" + SeedIds::maadi() + "/replenishment", std::nullopt,
                             {{"branch_id", zamalek}});
  EXPECT_EQ(refused.error(), "Bad request: Replenishment comes from a warehouse.");
  EXPECT_EQ(call("GET", "/inventory/warehouses/warehouse-1/replenishment").error(),
            "Bad request: Query deserialize error: missing field `branch_id`");
  const Reply rows = call("GET", "/inventory/warehouses/warehouse-1/replenishment", std::nullopt,
                          {{"branch_id", zamalek}});
  ASSERT_EQ(rows.status, 200) << json::write(rows.body);
  ASSERT_FALSE(rows.body.items().empty());
  for (const Json& r : rows.body.items()) {
    EXPECT_LE(num(r, "on_hand"), num(r, "par_min"));
    EXPECT_EQ(num(r, "available"), 0);  // an empty warehouse can spare nothing
    EXPECT_EQ(num(r, "suggested"), 0);
    EXPECT_GE(num(r, "need"), 0);
  }
  const Reply places = call("GET", "/inventory/orgs/" + org + "/transfer-locations");
  EXPECT_EQ(text_of(places.body.items().back(), "kind"), "warehouse");  // warehouses come last
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// A figure beyond the largest amount a field takes is refused by name and
// stores nothing; a cast of it would have stored INT64_MIN (9e18 piastres
// received as a unit cost came back as -9223372036854775808, and a cost per
// unit of 1e300 made the valuations read that).
TEST_F(InventoryDemo, NumbersTooLargeToHoldAreRefusedNeverWrapped) {
  const std::string oat = InvIds::ingredient("oat");
  const auto order_with = [&](const std::string& cost) {
    return call("POST", "/purchasing/branches/" + zamalek + "/orders",
                R"({"lines":[{"org_ingredient_id":")" + oat + R"(","purchase_unit":"carton","quantity_ordered":10,)" +
                    cost + "}]}");
  };
  const Reply made = order_with(R"("line_cost":15000)");
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string id = text_of(made.body, "id").value_or("");
  const std::string line_id = text_of(member(made.body, "lines")->items().front(), "id").value_or("");
  ASSERT_EQ(call("POST", "/purchasing/orders/" + id + "/submit").status, 200);

  struct Case {
    const char* cost;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {R"("unit_cost":10000000001)", 422, "unit_cost is at most 10000000000"},
      {R"("unit_cost":9e18)", 422, "unit_cost is at most 10000000000"},
      {R"("line_cost":1e20)", 422, "line_cost is at most 10000000000"},
      {R"("line_cost":1e300)", 422, "line_cost is at most 10000000000"},
      {R"("unit_cost":-1e300)", 422, "unit_cost is at most 10000000000"},
      {R"("line_cost":-5)", 400, "Bad request: line_cost cannot be negative"},
  };
  for (const auto& c : cases) {
    const std::string before = dump();
    const Reply got = call("POST", "/purchasing/orders/" + id + "/receive",
                           R"({"lines":[{"line_id":")" + line_id + R"(","quantity_received":4,)" + c.cost + "}]}");
    EXPECT_EQ(got.status, c.status) << c.cost;
    EXPECT_EQ(got.error(), c.says) << c.cost;
    EXPECT_TRUE(dump() == before) << c.cost << ": something was stored";
    // An order line with such a cost is refused too.
    if (c.status == 422) EXPECT_EQ(order_with(c.cost).status, 422) << c.cost;
  }

  const std::string item = "/inventory/orgs/" + org + "/catalog/" + oat;
  // (1e999 is no JSON number: the body is refused before any handler reads it.)
  for (const char* cost : {"9e18", "1e20", "1e300", "-1e300"}) {
    const std::string before = dump();
    EXPECT_EQ(call("PATCH", item, std::string(R"({"cost_per_unit":)") + cost + "}").error(),
              "cost_per_unit is at most 10000000000")
        << cost;
    EXPECT_TRUE(dump() == before) << cost << ": something was stored";
  }

  // The largest amount a unit is taken; a stored 1e300 (no write takes it)
  // values at no count, and reads as unknown, never negative.
  ASSERT_EQ(call("PATCH", item, R"({"cost_per_unit":10000000000})").status, 200);
  Json huge = Json::object();
  huge.add("cost_per_unit", 1e300);
  db->table("branch_stock").update(InvIds::branch_stock("zamalek", "oat"), huge);
  for (const std::string& path : {"/reports/branches/" + zamalek + "/inventory-valuation",
                                  "/reports/orgs/" + org + "/inventory-valuation"}) {
    const Reply v = call("GET", path);
    ASSERT_EQ(v.status, 200) << path << v.error();
    EXPECT_GE(int_of(v.body, "total_value"), 0) << path;
    const Json* items = member(v.body, "items");
    ASSERT_TRUE(items && items->is_array()) << path << json::write(v.body);
    for (const Json& row : items->items()) {
      const Json* value = member(row, "value");
      if (text_of(row, "org_ingredient_id") == oat) EXPECT_TRUE(value->is_null()) << path;
      if (!value->is_null()) EXPECT_GE(*value->as_i64(), 0) << path << " " << json::write(row);
    }
  }
}

}  // namespace
}  // namespace palvo::app::mock
