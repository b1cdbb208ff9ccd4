// The orders routes of the demo through MockServer: the seeded month, the
// list's filters and figures, one order, the void and its refusals, the
// export and its throttle.

#include "sell_demo_fixture.h"

#include "palvo/api/orders_api.h"
#include "palvo/app/mock/personas.h"
#include "palvo/capabilities.h"

#include <map>
#include <set>

namespace palvo::app::mock {
namespace {

using testing::obj;
using testing::Reply;
using testing::SellDemo;

// Passed as a branch id, in a query or in a path, this widens the request to the branches the
// caller may read.
const std::string kAll = "00000000-0000-0000-0000-000000000000";

// The seed is counted directly first, then the route's figures are checked against it. The base is
// 8505 orders, the counter-2 sales add 96, so the list must total 8601.
TEST_F(SellDemo, SeededMonthHasItsFigures) {
  // The figures cover the whole filtered set and not the page: total is 8601 although only 1000
  // rows come back.
  const Reply all = call("GET", "/orders", std::nullopt, {{"per_page", "1000"}});
  ASSERT_EQ(all.status, 200) << all.error();
  // The shared history's month, and the counter-2 sales on top of it (one of them voided).
  EXPECT_EQ(db->seed().orders().size(), 8505u);
  int history_voided = 0;
  for (const Json& o : db->seed().orders()) history_voided += t(o, "status") == "voided";
  EXPECT_EQ(history_voided, 116);
  EXPECT_EQ(int_of(all.body, "total"), 8505 + 96);
  const Json& summary = *all.body.find("summary");
  // 116 + 1 = 117 voided leaves 8601 - 117 = 8484 completed. The two add up to the total, so no
  // order falls under a third status.
  EXPECT_EQ(int_of(summary, "voided"), 116 + 1);
  EXPECT_EQ(int_of(summary, "completed"), 8505 + 96 - 117);
  std::set<std::string> types;
  for (const Row& o : db->table("orders").rows()) types.insert(t(o, "order_type"));
  EXPECT_EQ(types, (std::set<std::string>{"delivery", "dine_in", "takeaway"}));
  // Newest first, 1000 to a page when asked.
  const auto& data = all.body.find("data")->items();
  // Has to be an ASSERT, since the next check indexes the first two rows.
  ASSERT_EQ(data.size(), 1000u);
  // The timestamps are compared as text, which gives time order because year, month, day and time
  // stand from left to right.
  EXPECT_GE(t(data[0], "created_at"), t(data[1], "created_at"));

  int open = 0;
  for (const Json& till : db->seed().tills()) open += t(till, "status") == "open";
  EXPECT_EQ(db->seed().tills().size(), 236u);
  EXPECT_EQ(open, 4);
}

// Each case pairs a query with a predicate that every returned row must satisfy. Most are narrowed
// to one till, which is chosen so that it holds at least one mixed payment.
TEST_F(SellDemo, ListFilters) {
  const std::string helio = SeedIds::heliopolis();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> query;
    std::function<bool(const Row&)> each;
  };
  // The result is dereferenced at once, so the seed must keep at least one order paid by mixed
  // methods.
  const Row& some = *db->table("orders").first_where([](const Row& o) { return t(o, "payment_method") == "mixed"; });
  const std::string till = t(some, "till_id");
  const std::vector<Case> cases = {
      {"a branch and a day",
       {{"branch_id", helio}, {"from", "2026-10-06T21:00:00Z"}, {"to", "2026-10-07T20:59:59Z"}},
       [&](const Row& o) {
         // The window is 7 October in Cairo, three hours ahead of UTC. As text, the lower bound
         // without a zone suffix sorts before any longer timestamp of the same second, and the
         // .999 of the upper bound lets in fractions of the last second.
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
    // An empty page would satisfy any predicate, so the case must match something to count.
    EXPECT_GT(int_of(r.body, "total"), 0);
    for (const Json& o : r.body.find("data")->items()) EXPECT_TRUE(c.each(o)) << t(o, "id");
  }
  // A till's orders come 1000 to a page and the mixed order is among the card ones.
  const Reply by_till = call("GET", "/orders", std::nullopt, {{"till_id", till}, {"branch_id", "not-an-id"}});
  // With a till given, the malformed branch id is ignored. On its own a malformed branch is
  // refused with 400, as ListRefusals shows.
  ASSERT_EQ(by_till.status, 200);
  // No per_page was sent, so 1000 is the size the route picks by itself for a till's orders.
  EXPECT_EQ(int_of(by_till.body, "per_page"), 1000);
}

// The cases cover three kinds of refusal: a query that can't be read (400), a till that does not
// exist (404), and a caller without the branch or the capability (403).
TEST_F(SellDemo, ListRefusals) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> query;
    Persona as;
    int status;
    // Null where only the status is pinned and the wording is left free.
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
    // A null pointer can't be compared as text, so such cases stop at the status.
    if (c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // Another organisation sees none of these orders.
  EXPECT_EQ(int_of(call("GET", "/orders", std::nullopt, {}, Persona::kelmoOnly).body, "total"), 0);
}

// Asked for every branch, a person pinned to some branches reads those alone:
// the orders and the tills of the other branches are not theirs to see.
TEST_F(SellDemo, EveryBranchMeansTheCallersOwnBranches) {
  // Two personas are pinned to one branch each and the owner to none, so the same requests must
  // give one branch for the first two and several for the owner.
  struct Case {
    Persona as;
    std::string branch;  // the branch every row is of; empty: several branches
  };
  for (const Case& c : {Case{Persona::limited, SeedIds::maadi()}, Case{Persona::manager, SeedIds::zamalek()},
                        Case{Persona::owner, ""}}) {
    SCOPED_TRACE(persona_name(c.as));
    // Gathers branch ids from three replies: orders without a branch, orders with the all-branches
    // id, and the tills. A foreign branch leaking through any one of them spoils the comparison at
    // the end.
    std::set<std::string> seen;
    // Leaving the branch out and asking for all of them must be limited in the same way, so both
    // forms go through the same loop.
    for (const auto& query : {std::vector<std::pair<const char*, std::string>>{{"per_page", "1000"}},
                              std::vector<std::pair<const char*, std::string>>{{"per_page", "1000"},
                                                                               {"branch_id", kAll}}}) {
      const Reply orders = call("GET", "/orders", std::nullopt, query, c.as);
      ASSERT_EQ(orders.status, 200) << orders.error();
      for (const Json& o : orders.body.find("data")->items()) seen.insert(t(o, "branch_id"));
    }
    const Reply tills = call("GET", "/tills/branches/" + kAll, std::nullopt, {}, c.as);
    ASSERT_EQ(tills.status, 200) << tills.error();
    // Without this, a persona who got no tills at all would still pass on the strength of the
    // orders.
    ASSERT_FALSE(tills.body.find("data")->items().empty());
    for (const Json& till : tills.body.find("data")->items()) seen.insert(t(till, "branch_id"));
    if (c.branch.empty()) {
      EXPECT_GT(seen.size(), 1u);
    } else {
      // Set equality fails on a foreign branch and also on an empty set, so seeing nothing does
      // not pass.
      EXPECT_EQ(seen, std::set<std::string>{c.branch});
    }
  }
}

// Excluding a menu item changes what is counted inside the orders and not which orders are listed:
// line_items falls while total stays the same.
TEST_F(SellDemo, ExcludedItemsLowerTheLineCount) {
  const Row& o = db->table("orders").rows().front();
  const std::string till = t(o, "till_id");
  const Reply full = call("GET", "/orders", std::nullopt, {{"till_id", till}});
  const Reply one = call("GET", "/orders/" + t(o, "id"));
  ASSERT_EQ(one.status, 200);
  // The excluded item is taken from a line of an order on this very till, so at least one line is
  // bound to drop out of the count.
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
  // The optional must be set and its list empty: an order without deals says so with an empty
  // list, not by leaving the field out.
  EXPECT_TRUE(full.deals && full.deals->empty());
  EXPECT_FALSE(full.delivery.has_value());
  EXPECT_TRUE(full.items.front().deductions_snapshot.is_array());
  // A malformed id in the path is answered as an order that does not exist, unlike a malformed id
  // in the list's query, which is a 400.
  EXPECT_EQ(call("GET", "/orders/not-an-id").error(), "Not found: Order not found");
}

// A line's total is its own amount; with its add-ons the lines make the subtotal.
TEST_F(SellDemo, SeededLinesAddUpToTheSubtotalWithTheirAddOns) {
  // Each order costs one request, so the loop stops after the first 400 rows. The count of lines
  // with add-ons is kept to show that the sum was really put to the test.
  int with_addons = 0, checked = 0;
  for (const Row& o : db->table("orders").rows()) {
    if (checked == 400) break;
    const Reply r = call("GET", "/orders/" + t(o, "id"));
    ASSERT_EQ(r.status, 200) << r.error();
    const auto full = api::OrderFull::from_json(r.body);
    int64_t sum = 0;
    for (const auto& l : full.items) {
      int64_t addons = 0;
      // An add-on's line_total is taken as it stands and is not multiplied by the line's quantity
      // again. A line of 2 at 5000 with add-ons totalling 1000 brings 10000 + 1000 = 11000 to the
      // subtotal.
      for (const auto& a : l.addons) addons += a.line_total;
      // Adds one for a line whose add-ons cost something; free add-ons do not count.
      with_addons += addons > 0;
      // The line alone is its size price times its quantity.
      EXPECT_EQ(l.line_total, l.unit_price * l.quantity) << t(o, "id");
      sum += l.line_total + addons;
    }
    EXPECT_EQ(sum, full.subtotal) << t(o, "id");
    ++checked;
  }
  // If the seed lost its paid add-ons, the sums above would still match while proving nothing
  // about them.
  EXPECT_GT(with_addons, 10);
}

// with_deductions takes an order line as JSON and returns it with its cost worked out. The cases
// go through a known size, a second pass, a cost that can't be known, a size the item lacks and an
// item with no recipe.
TEST_F(SellDemo, Deductions) {
  Json latte = obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("latte") +
                   R"(","quantity":2,"size_label":"Regular","cost_missing":false,"deductions_snapshot":[]})");
  const Json costed = with_deductions(latte);
  // The line cost covers the quantity: 2 × 2622 = 5244.
  EXPECT_EQ(int_of(costed, "line_cost"), 5244);
  EXPECT_EQ(int_of(costed, "unit_cost"), 2622);
  EXPECT_EQ(costed.find("deductions_snapshot")->items().size(), 4u);
  // A line that already has its deductions comes back unchanged, so costing twice does not deduct
  // twice. Comparing the written JSON covers every field at once.
  EXPECT_EQ(json::write(with_deductions(costed)), json::write(costed));
  const Json paste = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("pistachio_latte") +
                                         R"(","quantity":1,"deductions_snapshot":[]})"));
  // No cost is kept for pistachio paste, as the export test also shows. One unknown cost makes the
  // whole line cost null instead of a sum of the known parts, which would look complete and be too
  // low.
  EXPECT_TRUE(paste.find("cost_missing")->as_bool());
  EXPECT_TRUE(paste.find("line_cost")->is_null());
  const Json espresso = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("espresso") +
                                            R"(","quantity":1,"size_label":"Double","deductions_snapshot":[]})"));
  EXPECT_EQ(int_of(espresso, "line_cost"), 3660);
  // A size the item does not have is costed as its first size.
  const Json unknown = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("espresso") +
                                           R"(","quantity":1,"size_label":"Triple","deductions_snapshot":[]})"));
  // 18 × 95 + 180 + 60 = 1950. The Double above is the same sum with 36 in place of 18: 3420 + 240
  // = 3660, so the two sizes can't be mistaken for each other here.
  EXPECT_EQ(int_of(unknown, "line_cost"), 18 * 95 + 180 + 60);
  // A dessert has no recipe: its cost is missing and its (empty) deductions stay as they were.
  const Json cake = with_deductions(obj(R"({"menu_item_id":")" + MockSeed::menu_item_id("cheesecake") +
                                        R"(","quantity":1,"deductions_snapshot":[]})"));
  EXPECT_TRUE(cake.find("cost_missing")->as_bool());
  EXPECT_TRUE(cake.find("line_cost")->is_null());
  // The key is absent here, while line_cost is present and holds null. A null pointer from find
  // means no such key; is_null tests the value of a key that exists.
  EXPECT_EQ(cake.find("unit_cost"), nullptr);
  EXPECT_TRUE(cake.find("deductions_snapshot")->items().empty());
}

// One completed sale goes through every stage in turn: the refusals, the block by a refund, the
// void, and a second void. The order of the steps matters, since after the void the row can't
// serve the earlier checks.
TEST_F(SellDemo, VoidRules) {
  const std::string zamalek = SeedIds::zamalek();
  // The sale must be Zamalek's because the manager persona is pinned to that branch. The pointer
  // leads to the stored row itself, so later checks through it see what the void wrote.
  Row* target = db->table("orders").first_where(
      [&](const Row& o) { return t(o, "branch_id") == zamalek && t(o, "status") == "completed"; });
  ASSERT_NE(target, nullptr);
  const std::string path = "/orders/" + t(*target, "id") + "/void";
  // A copy of the row as text; comparing against it after each refusal catches a write to any
  // field.
  const std::string before = json::write(*target);
  struct Refusal {
    const char* name;
    Json body;
    Persona as;
    int status;
    const char* error;
  };
  db->table("order_refunds");
  // A note of spaces alone counts as no note. The limited persona is pinned to another branch as
  // well, yet the expected message is the capability's, so that check comes before the branch's.
  const std::vector<Refusal> refusals = {
      {"no reason", obj("{}"), Persona::manager, 400, nullptr},
      {"other without a note", obj(R"({"reason":"other","note":"   "})"), Persona::manager, 400,
       "Bad request: A note is required when void reason is 'other'"},
      {"a teller, an old sale of someone else", obj(R"({"reason":"wrong_order"})"), Persona::voider, 403, nullptr},
      {"without orders.void", obj(R"({"reason":"wrong_order"})"), Persona::limited, 403,
       "Forbidden: You don't have permission to do this: Void orders (orders.void)"},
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
  // Reason and persona are the ones that may void this sale, so the 409 can come only from the
  // refund row just inserted.
  const Reply refused = call("POST", path, obj(R"({"reason":"wrong_order"})"), {}, Persona::manager);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.error(),
            "Conflict: 1500 has already been refunded against this sale, so it cannot be voided — "
            "refund the remainder instead.");
  // The refund has to go, or the void that follows would meet the same conflict.
  db->table("order_refunds").remove_where([](const Row&) { return true; });

  // An unknown reason becomes the note of an "other" void.
  const Reply ok = call("POST", path, obj(R"({"reason":"broken cup"})"), {}, Persona::manager);
  // The steps after this need a sale that is really voided, so a failure here ends the test.
  ASSERT_EQ(ok.status, 200) << ok.error();
  EXPECT_EQ(t(ok.body, "status"), "voided");
  EXPECT_EQ(t(ok.body, "void_reason"), "other");
  EXPECT_EQ(t(ok.body, "void_note"), "broken cup");
  // The stored row has changed too, not just the reply.
  EXPECT_EQ(t(*target, "status"), "voided");
  // Again: the first void stands.
  const Reply again = call("POST", path, obj(R"({"reason":"wrong_order"})"), {}, Persona::manager);
  // The second call gives wrong_order, but the reply still carries the reason recorded by the
  // first.
  EXPECT_EQ(t(again.body, "void_reason"), "other");
}

// A teller voids only their own sale, within ten minutes, on a till still open;
// the window holds for a sale already voided too. Refusals write nothing.
TEST_F(SellDemo, TellerVoidWindow) {
  const std::string zamalek = SeedIds::zamalek();
  const std::string me = persona_user_id(Persona::voider);
  // Two different tills of the branch are taken whatever their seeded state and then forced to
  // open and closed, so the cases don't depend on how the seed left them.
  Row* open_till = db->table("tills").first_where([&](const Row& r) { return t(r, "branch_id") == zamalek; });
  Row* closed_till = db->table("tills").first_where(
      [&](const Row& r) { return t(r, "branch_id") == zamalek && t(r, "id") != t(*open_till, "id"); });
  ASSERT_TRUE(open_till && closed_till);
  *open_till->find("status") = Json("open");
  *closed_till->find("status") = Json("closed");
  struct Case {
    const char* name;
    // False leaves the sale with its seeded teller, whom the search below has already made sure is
    // someone else.
    bool mine;
    // Counted back from the demo clock. The limit is inclusive: exactly 10 is allowed and 11 is
    // refused.
    int minutes_ago;
    bool till_open;
    const char* status;
    int want;
    const char* error;
  };
  // Past the teller's limits the void is the capability's own refusal, coded with the limit met.
  const std::string denied = text_of(obj(MockResponse::denied(cap::orders_void).body), "error").value_or("");
  // The cases keep a pointer into the denied string, which therefore has to outlive them and stay
  // unmodified.
  const std::vector<Case> cases = {
      {"own, nine minutes, open till", true, 9, true, "completed", 200, nullptr},
      {"own, exactly ten minutes", true, 10, true, "completed", 200, nullptr},
      {"own, eleven minutes", true, 11, true, "completed", 403, denied.c_str()},
      {"another teller's, already voided", false, 1, true, "voided", 403, denied.c_str()},
      {"own, closed till", true, 5, false, "completed", 403,
       "Forbidden: This order's shift is closed \xE2\x80\x94 ask a manager to void it."},
  };
  size_t used = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh row that is completed and belongs to another teller, and then
    // reshapes it. Rows used earlier no longer match, as they end up voided.
    Row* order = db->table("orders").first_where([&](const Row& o) {
      return t(o, "branch_id") == zamalek && t(o, "status") == "completed" && t(o, "teller_id") != me;
    });
    ASSERT_NE(order, nullptr);
    ++used;
    if (c.mine) *order->find("teller_id") = Json(me);
    *order->find("created_at") = Json(iso(db->clock.now - std::chrono::minutes(c.minutes_ago)));
    *order->find("till_id") = Json(t(c.till_open ? *open_till : *closed_till, "id"));
    *order->find("status") = Json(c.status);
    // Taken after the row was staged for the case, so any difference later on comes from the
    // request alone.
    const std::string before = json::write(*order);
    const Reply r = call("POST", "/orders/" + t(*order, "id") + "/void", obj(R"({"reason":"wrong_order"})"), {},
                         Persona::voider);
    EXPECT_EQ(r.status, c.want) << r.error();
    if (c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
    // Compares addresses, not text: it holds only for the cases built with the denied string, and
    // those must also carry the limit's code. The closed-till refusal has its own message and is
    // left out.
    if (c.error == denied.c_str()) {
      EXPECT_EQ(r.code(), "ORDER_VOID_TELLER_LIMIT");
    }
    if (c.want != 200) {
      EXPECT_EQ(json::write(*order), before);
      // Out of the way of the next case's search.
      *order->find("status") = Json("voided");
    } else {
      EXPECT_EQ(t(*order, "voided_by"), me);
    }
  }
  // Every case found its own order and none was skipped.
  EXPECT_EQ(used, cases.size());
}

// Exports are limited to ten a minute, and only requests with the export header count. The test
// fills the allowance, meets the refusal, then frees it twice, each time by moving just one of the
// two clocks.
TEST_F(SellDemo, ExportAndThrottle) {
  const std::string till = t(db->table("orders").rows().front(), "till_id");
  // The same request with or without the header that marks it as an export.
  auto run = [&](bool header) {
    return call("GET", "/orders/export", std::nullopt, {{"till_id", till}}, Persona::owner,
                header ? std::vector<std::pair<const char*, std::string>>{{"X-Palvo-Export", "1"}}
                       : std::vector<std::pair<const char*, std::string>>{});
  };
  const Reply first = run(true);
  ASSERT_EQ(first.status, 200) << first.error();
  const auto e = api::ExportResponse::from_json(first.body);
  // The total equals the rows delivered, so the export comes whole and not in pages.
  EXPECT_EQ(e.total, static_cast<int64_t>(e.data.size()));
  EXPECT_EQ(*e.ingredient_costs.find(sell_ingredient_id("full_milk")), 4);
  // An ingredient with no known cost is left out of the map instead of being listed at zero.
  EXPECT_EQ(e.ingredient_costs.find(sell_ingredient_id("pistachio_paste")), nullptr);
  for (const auto& o : e.data) {
    ASSERT_EQ(o.payments.size(), o.payment_legs.size());
    // Works both ways: a card payment must have a reference, and any other method must not.
    for (const auto& p : o.payments) EXPECT_EQ(p.reference.has_value(), p.method == "card");
  }
  // Starts at 1 because the export above already took the first place: 1 + 9 = 10 served.
  for (int i = 1; i < 10; ++i) ASSERT_EQ(run(true).status, 200);
  const Reply limited = run(true);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.code(), "EXPORT_RATE_LIMITED");
  EXPECT_EQ(int_of(limited.body, "retry_after_seconds"), 60);
  // The refused eleventh call left no row, so retrying while limited does not use up further
  // places.
  EXPECT_EQ(db->table("export_hits").length(), 10u);
  EXPECT_EQ(run(false).status, 200);  // not an export call: never counted
  // The demo clock standing still does not lock exports for good.
  steady_now += std::chrono::seconds(60);
  EXPECT_EQ(run(true).status, 200);
  // Nor does the demo clock moving on.
  for (int i = 0; i < 9; ++i) run(true);
  // One export after the clock moved and nine in the loop make ten again, so this is the eleventh.
  EXPECT_EQ(run(true).status, 429);
  // Only the demo clock moves this time and steady_now stays put. Sixty seconds on either clock is
  // enough to free the places.
  db->clock.now += std::chrono::seconds(60);
  EXPECT_EQ(run(true).status, 200);
}

// An export is counted before its filters are read: one refused for its dates has used its place.
TEST_F(SellDemo, AnExportRefusedForItsDatesUsesItsPlace) {
  const std::vector<std::pair<const char*, std::string>> mark{{"X-Palvo-Export", "1"}};
  EXPECT_EQ(call("GET", "/orders/export", std::nullopt, {{"from", "last week"}}, Persona::owner, mark).status, 400);
  // The hit was recorded although the request ended in a 400.
  EXPECT_EQ(db->table("export_hits").length(), 1u);
  // Nine good exports join the refused one to make ten. They must succeed, so that the 429 below
  // is known to come from the count.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(call("GET", "/orders/export", std::nullopt, {}, Persona::owner, mark).status, 200);
  EXPECT_EQ(call("GET", "/orders/export", std::nullopt, {}, Persona::owner, mark).status, 429);
}

// ---- The counter-2 sales: deliveries and this morning's showcase -------------------------------------

TEST_F(SellDemo, CounterTwoSeedAtTenInTheMorning) {
  // The demo clock reads 10:00 in Cairo: today's daily deliveries have not happened yet.
  EXPECT_EQ(db->table("delivery_orders").length(), 94u);  // 87 daily, 5 cancelled, 2 showcase
  // One detail row for each counter-2 order. The 96 are 87 daily deliveries, 2 showcase deliveries
  // and 7 named counter sales; the 5 cancelled deliveries never became orders.
  EXPECT_EQ(db->table("order_details").length(), 96u);
  std::vector<const Row*> counter2;
  for (const Row& o : db->table("orders").rows()) {
    if (t(o, "device_code") == "T2") counter2.push_back(&o);
  }
  EXPECT_EQ(counter2.size(), 96u);
  std::map<std::string, std::pair<int, int>> tills;  // branch -> closed, open
  for (const Row& till : db->table("tills").rows()) {
    // The till without sales also belongs to counter 2 and would upset the count of closed and
    // open tills.
    if (t(till, "device_code") != "T2" || t(till, "id") == TillIds::empty_till()) continue;
    // A branch met for the first time starts at zero and zero, and the binding is a reference, so
    // the increment lands in the map.
    auto& [closed, open] = tills[t(till, "branch_id")];
    (t(till, "status") == "open" ? open : closed) += 1;
    if (t(till, "status") == "closed") {
      // The daily deliveries are paid by card: nothing reaches the drawer.
      EXPECT_EQ(int_of(till, "closing_cash_declared"), 100000) << t(till, "id");
      // Declared and expected cash are equal, so these tills close with no difference.
      EXPECT_EQ(int_of(till, "closing_cash_system"), 100000);
    }
  }
  EXPECT_EQ(tills.size(), 2u);
  EXPECT_EQ(tills[SeedIds::heliopolis()], std::make_pair(29, 1));
  EXPECT_EQ(tills[SeedIds::zamalek()], std::make_pair(29, 1));

  // Today's Heliopolis sales in time order, numbered on counter 2.
  auto sale = [&](const char* name) { return db->table("orders").find(mock_uuid(std::string("order:showcase:") + name)); };
  const Row* combo = sale("combo");
  ASSERT_NE(combo, nullptr);
  // The combo sale stands for today's counter-2 till in Heliopolis; every order on that till
  // belongs to this morning's sequence.
  const std::string till = t(*combo, "till_id");
  std::vector<const Row*> today;
  for (const Row& o : db->table("orders").rows()) {
    if (t(o, "till_id") == till) today.push_back(&o);
  }
  std::sort(today.begin(), today.end(), [](const Row* a, const Row* b) { return int_of(*a, "order_number") < int_of(*b, "order_number"); });
  const std::vector<const Row*> expected = {combo, sale("reward"), sale("refused"), sale("staff"), sale("offline")};
  // Must stop the test when it fails, since positions up to 7 are read below.
  ASSERT_EQ(today.size(), 8u);
  // Pointers are compared: it has to be the very same stored row, not one with equal fields.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(today[i], expected[i]) << i;
  EXPECT_EQ(t(*today[5], "order_type"), "delivery");
  // Skips the 11 characters of the date and its T, leaving hours and minutes. Times are stored in
  // UTC, three hours behind Cairo.
  EXPECT_EQ(t(*today[5], "created_at").substr(11, 5), "06:22");  // 09:22 Cairo
  EXPECT_EQ(today[6], sale("voided"));
  EXPECT_EQ(t(*today[7], "delivery_channel"), "outside");
  EXPECT_EQ(t(*combo, "display_number"), "T2-1");
  // The reference holds the date as 261008 for 8 October 2026, then the counter and the order
  // number padded to four digits.
  EXPECT_EQ(t(*combo, "order_ref"), "HL-261008-T2-0001");

  // The figures the order sheet reads.
  struct Figures {
    const char* name;
    int64_t subtotal, tax, total;
  };
  // Total equals subtotal, so the tax is contained in the price and not added to it. The three
  // figures fit 14/114 of the total: 30000 × 14 / 114 = 3684.2, kept as 3684.
  for (const Figures& f : {Figures{"combo", 30000, 3684, 30000}, Figures{"staff", 2500, 307, 2500},
                           Figures{"reward", 7500, 921, 7500}}) {
    SCOPED_TRACE(f.name);
    const Row* o = sale(f.name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(int_of(*o, "subtotal"), f.subtotal);
    EXPECT_EQ(int_of(*o, "tax_amount"), f.tax);
    EXPECT_EQ(int_of(*o, "total_amount"), f.total);
  }
  const Row* split = sale("split");
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(t(*split, "display_number"), "T2-1");  // the first on Zamalek's counter 2
  EXPECT_EQ(int_of(*split, "tip_amount"), 2000);
  EXPECT_EQ(int_of(split->find("payment_legs")->items()[0], "amount"), 30000);
  // The second leg is whatever the first leaves, so the two always add up to total_amount.
  EXPECT_EQ(int_of(split->find("payment_legs")->items()[1], "amount"), int_of(*split, "total_amount") - 30000);

  // One order in full: the deal, the refused reward, the delivery card.
  const Reply full = call("GET", "/orders/" + t(*combo, "id"));
  ASSERT_EQ(full.status, 200) << full.error();
  EXPECT_EQ(full.body.find("deals")->items().size(), 1u);
  EXPECT_EQ(full.body.find("items")->items().size(), 4u);
  EXPECT_EQ(t(call("GET", "/orders/" + t(*sale("refused"), "id")).body, "loyalty_redemption_refused"),
            "Not enough stamps: the card holds 3 and the reward needs 6.");
  const Reply street = call("GET", "/orders/" + t(*today[7], "id"));
  ASSERT_EQ(street.status, 200);
  const Json* info = street.body.find("delivery");
  // The block must be there and be an object before its fields are read.
  ASSERT_TRUE(info && info->is_object());
  EXPECT_FALSE(t(*info, "zone_name").empty());
  EXPECT_EQ(t(*info, "delivery_ref"), "DLV-1008H8");

  // A second run adds nothing.
  load_orders_seed(*db);
  EXPECT_EQ(db->table("delivery_orders").length(), 94u);
  EXPECT_EQ(db->table("order_details").length(), 96u);
}

TEST_F(SellDemo, DeliveryOrderStages) {
  int cancelled = 0;
  for (const Row& d : db->table("delivery_orders").rows()) {
    if (t(d, "status") == "cancelled") {
      ++cancelled;
      EXPECT_FALSE(t(d, "cancelled_at").empty());
      EXPECT_EQ(t(d, "cancel_reason"), "Customer unreachable");
      // A delivery cancelled before it was confirmed has none of the later keys. They must be
      // absent altogether; a key holding null would fail here.
      for (const char* stamp : {"confirmed_at", "preparing_at", "ready_at", "delivered_at", "order_id"}) {
        EXPECT_EQ(d.find(stamp), nullptr) << stamp;
      }
    }
  }
  EXPECT_EQ(cancelled, 5);
  // On its way: linked to a completed sale, not delivered yet; its contact is not the customer.
  const Row* away = db->table("delivery_orders").first_where([](const Row& d) { return t(d, "status") == "out_for_delivery"; });
  ASSERT_NE(away, nullptr);
  // It has left but has not arrived, so the stamp key must not exist yet, although the sale it is
  // linked to is already completed.
  EXPECT_EQ(away->find("delivered_at"), nullptr);
  const Row* sold = db->table("orders").find(t(*away, "order_id"));
  ASSERT_NE(sold, nullptr);
  EXPECT_EQ(t(*sold, "status"), "completed");
  EXPECT_NE(t(*sold, "customer_name"), t(*away, "customer_name"));

  const Reply one = call("GET", "/delivery-orders/" + t(*away, "id"));
  ASSERT_EQ(one.status, 200) << one.error();
  EXPECT_EQ(t(one.body, "delivery_ref"), t(*away, "delivery_ref"));
  struct Refusal {
    const char* name;
    std::string id;
    Persona as;
    int status;
  };
  // An id that can't be read and one that matches nothing both give 404. A delivery that exists
  // but lies outside the caller's organisation or branch gives 403.
  for (const Refusal& c : {Refusal{"malformed id", "nope", Persona::owner, 404},
                           Refusal{"unknown id", "11111111-1111-1111-1111-111111111111", Persona::owner, 404},
                           Refusal{"another organisation", t(*away, "id"), Persona::kelmoOnly, 403},
                           Refusal{"another branch", t(*away, "id"), Persona::manager, 403}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("GET", "/delivery-orders/" + c.id, std::nullopt, {}, c.as).status, c.status);
  }
}

TEST_F(SellDemo, DeliverySalesByChannel) {
  const std::string helio = SeedIds::heliopolis();
  // The upper bound, 07:00 UTC, is 10:00 in Cairo, the moment the demo clock shows.
  const std::vector<std::pair<const char*, std::string>> window = {{"from", "2026-09-08T00:00:00Z"},
                                                                   {"to", "2026-10-08T07:00:00Z"}};
  const Reply month = call("GET", "/reports/branches/" + helio + "/delivery-sales", std::nullopt, window);
  ASSERT_EQ(month.status, 200) << month.error();
  const auto& channels = month.body.find("channels")->items();
  // The channels are read by position below, in_mall first and outside second, so their number and
  // order have to hold.
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(t(channels[0], "channel"), "in_mall");
  EXPECT_EQ(t(channels[1], "channel"), "outside");
  // 29 daily mall deliveries and this morning's.
  EXPECT_EQ(int_of(channels[0], "orders"), 30);
  EXPECT_EQ(int_of(channels[0], "cancelled_orders"), 0);
  EXPECT_EQ(int_of(channels[0], "delivery_fees"), 30 * 1000);
  // The five deliveries cancelled before they became orders, and the voided delivery orders.
  EXPECT_GE(int_of(channels[1], "cancelled_orders"), 5);
  // Revenue includes the delivery fees; goods revenue is what remains without them.
  EXPECT_EQ(int_of(month.body, "total_goods_revenue"),
            int_of(month.body, "total_revenue") - int_of(month.body, "total_delivery_fees"));
  EXPECT_TRUE(month.body.find("from") != nullptr);

  // The report counts what the orders list holds for the same branch and window;
  // only the delivery still on its way is in the list and not yet in the report.
  struct Scope {
    std::string branch;
    int on_the_way;
  };
  for (const Scope& scope : {Scope{helio, 1}, Scope{SeedIds::maadi(), 0}, Scope{kAll, 1}}) {
    SCOPED_TRACE(scope.branch);
    auto query = window;
    const Reply report = call("GET", "/reports/branches/" + scope.branch + "/delivery-sales", std::nullopt, query);
    // Added after the report was fetched: the report has the branch in its path, while the list
    // needs branch and order type as filters. The window is copied for each scope, so these
    // additions do not pile up.
    query.push_back({"branch_id", scope.branch});
    query.push_back({"order_type", "delivery"});
    const Reply list = call("GET", "/orders", std::nullopt, query);
    ASSERT_EQ(report.status, 200);
    ASSERT_EQ(list.status, 200);
    const Json& summary = *list.body.find("summary");
    EXPECT_GT(int_of(report.body, "total_orders"), 0);
    // With one delivery on its way, a list of 31 stands against a report of 30. In Maadi none is
    // on its way, so the two must be equal.
    EXPECT_EQ(int_of(report.body, "total_orders") + scope.on_the_way, int_of(summary, "delivery_orders"));
    // The delivery on its way is an outside one, so the same difference must show in that channel
    // alone.
    EXPECT_EQ(int_of(report.body.find("channels")->items()[1], "orders") + scope.on_the_way,
              int_of(summary, "outside_orders"));
  }
  // No bounds, no bounds echoed.
  const Reply all = call("GET", "/reports/branches/" + kAll + "/delivery-sales");
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body.find("from"), nullptr);
  EXPECT_EQ(all.body.find("to"), nullptr);
  // A window without deliveries: zeros, no division.
  const Reply none = call("GET", "/reports/branches/" + SeedIds::maadi() + "/delivery-sales", std::nullopt,
                          {{"from", "2020-01-01T00:00:00Z"}, {"to", "2020-01-02T00:00:00Z"}});
  ASSERT_EQ(none.status, 200);
  EXPECT_EQ(int_of(none.body, "avg_order_value"), 0);
  // Each channel works out its own average, so the case of no orders has to hold there as well as
  // in the total.
  EXPECT_EQ(int_of(none.body.find("channels")->items()[0], "avg_order_value"), 0);
  // The branch guard and the capability.
  EXPECT_EQ(call("GET", "/reports/branches/" + helio + "/delivery-sales", std::nullopt, {}, Persona::kelmoOnly).status, 403);
  EXPECT_EQ(call("GET", "/reports/branches/" + helio + "/delivery-sales", std::nullopt, {}, Persona::noOrders).status, 403);
  EXPECT_EQ(call("GET", "/reports/branches/" + helio + "/delivery-sales", std::nullopt, {{"from", "soon"}}).status, 400);
}

// The reply is a bare array, not wrapped in a data field, and comes sorted by name, with digits
// ahead of letters.
TEST_F(SellDemo, IngredientCatalogueStandsIn) {
  const Reply r = call("GET", "/inventory/orgs/" + SeedIds::cafe_org() + "/catalog");
  ASSERT_EQ(r.status, 200) << r.error();
  const auto& items = r.body.items();
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(t(items.front(), "name"), "16oz clear cup");
  EXPECT_EQ(t(items.back(), "name"), "Turkish Coffee Ground");
  for (const Json& i : items) {
    const std::string slug = t(i, "category_slug");
    // Slugs may hold only lower-case letters and underscores; the search returns npos when no
    // other character occurs.
    EXPECT_EQ(slug.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << slug;
  }
  // Even the default caller, who reads the café's catalogue, is refused another organisation's.
  EXPECT_EQ(call("GET", "/inventory/orgs/" + SeedIds::bakehouse_org() + "/catalog").status, 403);
}

// The menu items stand-in: the organisation's items by name, its own refusals.
TEST_F(SellDemo, MenuItemsStandIn) {
  const Reply r = call("GET", "/menu-items", std::nullopt, {{"org_id", SeedIds::cafe_org()}});
  ASSERT_EQ(r.status, 200) << r.error();
  const auto& items = r.body.items();
  ASSERT_EQ(items.size(), 40u);
  // Neighbours are compared pair by pair from the second item on. Equal names are allowed.
  for (size_t i = 1; i < items.size(); ++i) EXPECT_LE(t(items[i - 1], "name"), t(items[i], "name"));
  // The organisation is required here: leaving it out is a query error and does not fall back to
  // the caller's own.
  EXPECT_EQ(call("GET", "/menu-items").error(), "Bad request: Query deserialize error: missing field `org_id`");
  EXPECT_EQ(call("GET", "/menu-items", std::nullopt, {{"org_id", SeedIds::bakehouse_org()}}).status, 403);
}

}  // namespace
}  // namespace palvo::app::mock
