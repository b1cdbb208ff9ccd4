// The orders routes of the demo through MockServer: the seeded month, the
// list's filters and figures, one order, the void and its refusals, the
// export and its throttle.

#include "sell_demo_fixture.h"

#include "palvo/api/orders_api.h"
#include "palvo/app/mock/personas.h"

#include <set>

namespace palvo::app::mock {
namespace {

using testing::obj;
using testing::Reply;
using testing::SellDemo;

const std::string kAll = "00000000-0000-0000-0000-000000000000";

TEST_F(SellDemo, SeededMonthHasItsFigures) {
  const Reply all = call("GET", "/orders", std::nullopt, {{"per_page", "1000"}});
  ASSERT_EQ(all.status, 200) << all.error();
  EXPECT_EQ(int_of(all.body, "total"), 8505);
  const Json& summary = *all.body.find("summary");
  EXPECT_EQ(int_of(summary, "voided"), 116);
  EXPECT_EQ(int_of(summary, "completed"), 8505 - 116);
  std::set<std::string> types;
  for (const Row& o : db->table("orders").rows()) types.insert(t(o, "order_type"));
  EXPECT_EQ(types, (std::set<std::string>{"delivery", "dine_in", "takeaway"}));
  // Newest first, 1000 to a page when asked.
  const auto& data = all.body.find("data")->items();
  ASSERT_EQ(data.size(), 1000u);
  EXPECT_GE(t(data[0], "created_at"), t(data[1], "created_at"));

  int open = 0;
  for (const Json& till : db->seed().tills()) open += t(till, "status") == "open";
  EXPECT_EQ(db->seed().tills().size(), 236u);
  EXPECT_EQ(open, 4);
}

TEST_F(SellDemo, ListFilters) {
  const std::string helio = SeedIds::heliopolis();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> query;
    std::function<bool(const Row&)> each;
  };
  const Row& some = *db->table("orders").first_where([](const Row& o) { return t(o, "payment_method") == "mixed"; });
  const std::string till = t(some, "till_id");
  const std::vector<Case> cases = {
      {"a branch and a day",
       {{"branch_id", helio}, {"from", "2026-10-06T21:00:00Z"}, {"to", "2026-10-07T20:59:59Z"}},
       [&](const Row& o) {
         return t(o, "branch_id") == helio && t(o, "created_at") >= "2026-10-06T21:00:00" &&
                t(o, "created_at") <= "2026-10-07T20:59:59.999";
       }},
      {"card finds split orders",
       {{"payment_method", "card"}, {"till_id", till}},
       [](const Row& o) { return t(o, "payment_method") == "card" || t(o, "payment_method") == "mixed"; }},
      {"a lone comma filters nothing", {{"payment_method", ","}, {"till_id", till}}, [](const Row&) { return true; }},
      {"teller name in capitals",
       {{"teller_name", "A"}, {"till_id", till}},
       [](const Row& o) { return t(o, "teller_name").find_first_of("aA") != std::string::npos; }},
      {"voided only", {{"status", "voided"}}, [](const Row& o) { return t(o, "status") == "voided"; }},
      {"the all-branches id",
       {{"branch_id", kAll}, {"order_type", "delivery"}},
       [](const Row& o) { return t(o, "order_type") == "delivery"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply r = call("GET", "/orders", std::nullopt, c.query);
    ASSERT_EQ(r.status, 200) << r.error();
    EXPECT_GT(int_of(r.body, "total"), 0);
    for (const Json& o : r.body.find("data")->items()) EXPECT_TRUE(c.each(o)) << t(o, "id");
  }
  // A till's orders come 1000 to a page and the mixed order is among the card ones.
  const Reply by_till = call("GET", "/orders", std::nullopt, {{"till_id", till}, {"branch_id", "not-an-id"}});
  ASSERT_EQ(by_till.status, 200);
  EXPECT_EQ(int_of(by_till.body, "per_page"), 1000);
}

TEST_F(SellDemo, ListRefusals) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> query;
    Persona as;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"malformed branch",
       {{"branch_id", ""}},
       Persona::owner,
       400,
       "Bad request: Query deserialize error: UUID parsing failed"},
      {"unknown till",
       {{"till_id", "11111111-1111-1111-1111-111111111111"}},
       Persona::owner,
       404,
       "Not found: Shift not found"},
      {"inactive method",
       {{"payment_method", "cash,bitcoin"}},
       Persona::owner,
       400,
       "Bad request: Invalid or inactive payment_method: bitcoin"},
      {"bad instant", {{"from", "yesterday"}}, Persona::owner, 400, nullptr},
      {"bad excluded item",
       {{"exclude_items", "x"}},
       Persona::owner,
       400,
       "Bad request: Invalid uuid in exclude_items: x"},
      {"another branch than the persona's",
       {{"branch_id", SeedIds::heliopolis()}},
       Persona::manager,
       403,
       "Forbidden: Not assigned to this branch"},
      {"another organisation's branch", {{"branch_id", SeedIds::heliopolis()}}, Persona::kelmoOnly, 403, nullptr},
      {"no orders.read", {}, Persona::noOrders, 403, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply r = call("GET", "/orders", std::nullopt, c.query, c.as);
    EXPECT_EQ(r.status, c.status);
    if (c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // Another organisation sees none of these orders.
  EXPECT_EQ(int_of(call("GET", "/orders", std::nullopt, {}, Persona::kelmoOnly).body, "total"), 0);
}

TEST_F(SellDemo, ExcludedItemsLowerTheLineCount) {
  const Row& o = db->table("orders").rows().front();
  const std::string till = t(o, "till_id");
  const Reply full = call("GET", "/orders", std::nullopt, {{"till_id", till}});
  const Reply one = call("GET", "/orders/" + t(o, "id"));
  ASSERT_EQ(one.status, 200);
  const Json& line = one.body.find("items")->items().front();
  const Reply less =
      call("GET", "/orders", std::nullopt, {{"till_id", till}, {"exclude_items", t(line, "menu_item_id")}});
  EXPECT_LT(int_of(*less.body.find("summary"), "line_items"), int_of(*full.body.find("summary"), "line_items"));
  EXPECT_EQ(int_of(less.body, "total"), int_of(full.body, "total"));
}

TEST_F(SellDemo, OneOrderCarriesItsLinesWithTheirStock) {
  const Row& o = db->table("orders").rows().front();
  const Reply r = call("GET", "/orders/" + t(o, "id"));
  ASSERT_EQ(r.status, 200);
  const auto full = api::OrderFull::from_json(r.body);
  ASSERT_FALSE(full.items.empty());
  EXPECT_TRUE(full.deals && full.deals->empty());
  EXPECT_FALSE(full.delivery.has_value());
  EXPECT_TRUE(full.items.front().deductions_snapshot.is_array());
  EXPECT_EQ(call("GET", "/orders/not-an-id").error(), "Not found: Order not found");
}

// A line's total is its own amount; with its add-ons the lines make the subtotal.
TEST_F(SellDemo, SeededLinesAddUpToTheSubtotalWithTheirAddOns) {
  int with_addons = 0, checked = 0;
  for (const Row& o : db->table("orders").rows()) {
    if (checked == 400) break;
    const Reply r = call("GET", "/orders/" + t(o, "id"));
    ASSERT_EQ(r.status, 200) << r.error();
    const auto full = api::OrderFull::from_json(r.body);
    int64_t sum = 0;
    for (const auto& l : full.items) {
      int64_t addons = 0;
      for (const auto& a : l.addons) addons += a.line_total;
      with_addons += addons > 0;
      // The line alone is its size price times its quantity.
      EXPECT_EQ(l.line_total, l.unit_price * l.quantity) << t(o, "id");
      sum += l.line_total + addons;
    }
    EXPECT_EQ(sum, full.subtotal) << t(o, "id");
    ++checked;
  }
  EXPECT_GT(with_addons, 10);
}

TEST_F(SellDemo, Deductions) {
  Json latte = obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("latte") +
                   R"(","quantity":2,"size_label":"Regular","cost_missing":false,"deductions_snapshot":[]})");
  const Json costed = with_deductions(latte);
  EXPECT_EQ(int_of(costed, "line_cost"), 5244);
  EXPECT_EQ(int_of(costed, "unit_cost"), 2622);
  EXPECT_EQ(costed.find("deductions_snapshot")->items().size(), 4u);
  EXPECT_EQ(json::write(with_deductions(costed)), json::write(costed));
  const Json paste = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("pistachio_latte") +
                                         R"(","quantity":1,"deductions_snapshot":[]})"));
  EXPECT_TRUE(paste.find("cost_missing")->as_bool());
  EXPECT_TRUE(paste.find("line_cost")->is_null());
  const Json espresso = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("espresso") +
                                            R"(","quantity":1,"size_label":"Double","deductions_snapshot":[]})"));
  EXPECT_EQ(int_of(espresso, "line_cost"), 3660);
}

TEST_F(SellDemo, VoidRules) {
  const std::string zamalek = SeedIds::zamalek();
  Row* target = db->table("orders").first_where(
      [&](const Row& o) { return t(o, "branch_id") == zamalek && t(o, "status") == "completed"; });
  ASSERT_NE(target, nullptr);
  const std::string path = "/orders/" + t(*target, "id") + "/void";
  const std::string before = json::write(*target);
  struct Refusal {
    const char* name;
    Json body;
    Persona as;
    int status;
    const char* error;
  };
  db->table("order_refunds");
  const std::vector<Refusal> refusals = {
      {"no reason", obj("{}"), Persona::manager, 400, nullptr},
      {"other without a note", obj(R"({"reason":"other","note":"   "})"), Persona::manager, 400,
       "Bad request: A note is required when void reason is 'other'"},
      {"a teller, an old sale of someone else", obj(R"({"reason":"wrong_order"})"), Persona::voider, 403, nullptr},
      {"without orders.void", obj(R"({"reason":"wrong_order"})"), Persona::limited, 403, nullptr},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    const Reply r = call("POST", path, c.body, {}, c.as);
    EXPECT_EQ(r.status, c.status) << r.error();
    if (c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_EQ(json::write(*target), before);  // nothing written
  }
  // A refund blocks the void.
  Json refund = obj(R"({"amount":1500})");
  refund.add("order_id", t(*target, "id"));
  db->table("order_refunds").insert(refund);
  const Reply refused = call("POST", path, obj(R"({"reason":"wrong_order"})"), {}, Persona::manager);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.error(),
            "Conflict: 1500 has already been refunded against this sale, so it cannot be voided — "
            "refund the remainder instead.");
  db->table("order_refunds").remove_where([](const Row&) { return true; });

  // An unknown reason becomes the note of an "other" void.
  const Reply ok = call("POST", path, obj(R"({"reason":"broken cup"})"), {}, Persona::manager);
  ASSERT_EQ(ok.status, 200) << ok.error();
  EXPECT_EQ(t(ok.body, "status"), "voided");
  EXPECT_EQ(t(ok.body, "void_reason"), "other");
  EXPECT_EQ(t(ok.body, "void_note"), "broken cup");
  EXPECT_EQ(t(*target, "status"), "voided");
  // Again: the first void stands.
  const Reply again = call("POST", path, obj(R"({"reason":"wrong_order"})"), {}, Persona::manager);
  EXPECT_EQ(t(again.body, "void_reason"), "other");
}

TEST_F(SellDemo, ExportAndThrottle) {
  const std::string till = t(db->table("orders").rows().front(), "till_id");
  auto run = [&](bool header) {
    return call("GET", "/orders/export", std::nullopt, {{"till_id", till}}, Persona::owner,
                header ? std::vector<std::pair<const char*, std::string>>{{"X-Palvo-Export", "1"}}
                       : std::vector<std::pair<const char*, std::string>>{});
  };
  const Reply first = run(true);
  ASSERT_EQ(first.status, 200) << first.error();
  const auto e = api::ExportResponse::from_json(first.body);
  EXPECT_EQ(e.total, static_cast<int64_t>(e.data.size()));
  EXPECT_EQ(*e.ingredient_costs.find(sell_ingredient_id("full_milk")), 4);
  EXPECT_EQ(e.ingredient_costs.find(sell_ingredient_id("pistachio_paste")), nullptr);
  for (const auto& o : e.data) {
    ASSERT_EQ(o.payments.size(), o.payment_legs.size());
    for (const auto& p : o.payments) EXPECT_EQ(p.reference.has_value(), p.method == "card");
  }
  for (int i = 1; i < 10; ++i) ASSERT_EQ(run(true).status, 200);
  const Reply limited = run(true);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.code(), "EXPORT_RATE_LIMITED");
  EXPECT_EQ(int_of(limited.body, "retry_after_seconds"), 60);
  EXPECT_EQ(db->table("export_hits").length(), 10u);
  EXPECT_EQ(run(false).status, 200);  // not an export call: never counted
  // The demo clock standing still does not lock exports for good.
  steady_now += std::chrono::seconds(60);
  EXPECT_EQ(run(true).status, 200);
  // Nor does the demo clock moving on.
  for (int i = 0; i < 9; ++i) run(true);
  EXPECT_EQ(run(true).status, 429);
  db->clock.now += std::chrono::seconds(60);
  EXPECT_EQ(run(true).status, 200);
}

}  // namespace
}  // namespace palvo::app::mock
