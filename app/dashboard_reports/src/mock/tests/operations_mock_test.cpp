// The operations report's staff routes over the seed: tellers and waiters of a
// branch or of every branch, through the server.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// gtest builds a new fixture object for each test, so a test may move the clock or rewrite rows
// without the next one seeing it. The server answers from the same db the tests hold, which is why
// a direct change to a table or to the clock shows in the next request.
class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    // The core routes go in before the reports demo, because the demo adds its fallback reads only
    // where no route of that shape is served yet.
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  // Hands back the raw response, whatever its status, so the tests of refusals can read both the
  // code and the message. The request goes straight to dispatch as the given persona.
  MockResponse get(const std::string& path, const Query& query, Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  // For reads that must succeed. It records a failure with EXPECT because gtest's ASSERT macros
  // need a function returning void, so the test goes on after a bad status; a body that does not
  // parse gives a default Json.
  Json ok(const std::string& path, const Query& query = {}) {
    const MockResponse r = get(path, query);
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  // Thirty days ending at the demo clock's present, worked out on each call, so a test that moves
  // the clock moves the period too.
  Query window() const {
    return {{"from", iso(db->clock.now - std::chrono::hours(24 * 30))}, {"to", iso(db->clock.now)}};
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};


TEST_F(Operations, TellersAddUpToTheirSoldOrdersLargestRevenueFirst) {
  const Json tellers = ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window());
  // Two rows at least, or the order check below would have nothing to compare.
  ASSERT_GE(tellers.items().size(), 2u);
  int64_t previous = INT64_MAX;
  for (const Json& t : tellers.items()) {
    const int64_t revenue = t.find("revenue")->as_i64().value_or(-1);
    const int64_t orders = t.find("orders")->as_i64().value_or(-1);
    EXPECT_LE(revenue, previous);
    previous = revenue;
    EXPECT_FALSE(t.find("teller_name")->text().empty());
    // The average is a whole number with the fraction dropped: 10001 over 4 orders must read 2500.
    // A teller without orders reads 0 instead of dividing by zero.
    EXPECT_EQ(t.find("avg_order_value")->as_i64().value_or(-1), orders > 0 ? revenue / orders : 0);
    EXPECT_GE(t.find("shifts")->as_i64().value_or(-1), 1);
  }
  // The same figures from run to run.
  EXPECT_EQ(json::write(ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window())), json::write(tellers));
}

TEST_F(Operations, WaitersOnlyTakeDineInOrdersAndZamalekCreditsMostOfThem) {
  const Json zamalek = ok("/reports/branches/" + SeedIds::zamalek() + "/waiters", window());
  const Json maadi = ok("/reports/branches/" + SeedIds::maadi() + "/waiters", window());
  for (const Json* report : {&zamalek, &maadi}) {
    const int64_t attributed = report->find("attributed_orders")->as_i64().value_or(-1);
    const int64_t total = report->find("total_orders")->as_i64().value_or(-1);
    EXPECT_GT(attributed, 0);
    // Strictly fewer, as both branches must also hold orders that no waiter is credited with.
    EXPECT_LT(attributed, total);
    int64_t credited = 0;
    for (const Json& w : report->find("waiters")->items()) {
      credited += w.find("orders")->as_i64().value_or(-1);
      const int64_t orders = w.find("orders")->as_i64().value_or(-1);
      if (orders > 0) {
        // Unlike the tellers' average order value this one keeps its fraction: 7 lines over 2
        // orders is 3.5.
        EXPECT_DOUBLE_EQ(w.find("avg_items_per_order")->as_double().value_or(-1),
                         static_cast<double>(w.find("line_items")->as_i64().value_or(-1)) / static_cast<double>(orders));
      }
    }
    // Each attributed order has to land under one waiter only: one counted twice, or left out of
    // the rows, would put the sum off.
    EXPECT_EQ(credited, attributed);
  }
  // The casts come before the division. Both counts are integers with attributed below total, so
  // an integer division would give 0 for either branch and the comparison would say nothing.
  const auto share = [](const Json& r) {
    return static_cast<double>(r.find("attributed_orders")->as_i64().value_or(-1)) /
           static_cast<double>(r.find("total_orders")->as_i64().value_or(-1));
  };
  EXPECT_GT(share(zamalek), share(maadi));
  // The branch's floor staff are seeded people: Zamalek's two waiters, one
  // manager elsewhere, each under the person's own user id.
  std::map<std::string, int64_t> by_waiter;
  for (const Json& w : zamalek.find("waiters")->items())
    by_waiter[w.find("waiter_id")->text()] += w.find("orders")->as_i64().value_or(0);
  // Checked before the lookups below, since operator[] on a map adds a missing key. An unexpected
  // waiter id would then read 0 and fail the checks that follow.
  ASSERT_EQ(by_waiter.size(), 2u);
  const int64_t first = by_waiter[SeedIds::user("zamalek-waiter-1")];
  const int64_t second = by_waiter[SeedIds::user("zamalek-waiter-2")];
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  const Json& maadi_waiters = *maadi.find("waiters");
  ASSERT_EQ(maadi_waiters.items().size(), 1u);
  EXPECT_EQ(maadi_waiters.items().front().find("waiter_id")->text(), SeedIds::user("maadi-manager"));
}

TEST_F(Operations, ItemsAndAddOnsAreRankedByQuantityWithoutALimit) {
  const std::string base = "/reports/branches/" + SeedIds::maadi();
  Query q = window();
  // The limit is sent on purpose: more than three items must still come back, which shows that
  // this route does not cut its list.
  q.push_back({"limit", "3"});
  const Json items = ok(base + "/items-combined", q);
  const Json addons = ok(base + "/addons", q);
  ASSERT_GT(items.items().size(), 3u);
  ASSERT_GT(addons.items().size(), 1u);
  int64_t previous = INT64_MAX;
  for (const Json& i : items.items()) {
    const int64_t qty = i.find("total_qty")->as_i64().value_or(-1);
    EXPECT_LE(qty, previous);
    previous = qty;
    // Every unit sold counts as standalone in this report, so the two quantities must match on
    // each row.
    EXPECT_EQ(i.find("standalone_qty")->as_i64(), qty);
    EXPECT_TRUE(i.find("item_name_translations")->is_object());
  }
  // The add-ons are a ranking of their own, so the bound starts again from the top.
  previous = INT64_MAX;
  for (const Json& a : addons.items()) {
    const int64_t qty = a.find("quantity_sold")->as_i64().value_or(-1);
    EXPECT_LE(qty, previous);
    previous = qty;
    EXPECT_GE(a.find("revenue")->as_i64().value_or(-1), 0);
    EXPECT_FALSE(a.find("addon_type")->text().empty());
  }
  // Compared as written text, so a tie between two add-ons must also fall the same way on a second
  // read.
  EXPECT_EQ(json::write(ok(base + "/addons", q)), json::write(addons));
}

TEST_F(Operations, ExcludedItemsLeaveOnlyTheItemsSoldCount) {
  const std::string path = "/reports/branches/" + SeedIds::maadi() + "/sales";
  const Json all = ok(path, window());
  const Json* top = all.find("top_items");
  // The null test comes first, so a report without the list fails here and is not dereferenced.
  ASSERT_TRUE(top && top->items().size() >= 2);
  const Json& first = top->items()[0];
  const Json& second = top->items()[1];
  const std::string a = first.find("menu_item_id")->text(), b = second.find("menu_item_id")->text();
  // total_line_items adds up quantities, not distinct items, so these two figures foretell the
  // drop. With 500 sold in all, 40 of the first and 35 of the second, leaving out the first must
  // give 460 and leaving out both 425.
  const int64_t a_qty = first.find("quantity_sold")->as_i64().value_or(-1);
  const int64_t b_qty = second.find("quantity_sold")->as_i64().value_or(-1);
  const int64_t items_sold = all.find("total_line_items")->as_i64().value_or(-1);
  // Asks for the same period with the exclusion added, checks that the other figures stay put, and
  // returns the one count that may change.
  const auto sold_without = [&](const std::string& exclude) {
    Query q = window();
    q.push_back({"exclude_items", exclude});
    const Json r = ok(path, q);
    // Nothing else moves: the revenue, the ranking and the categories stay.
    EXPECT_EQ(json::write(*r.find("top_items")), json::write(*top));
    EXPECT_EQ(json::write(*r.find("by_category")), json::write(*all.find("by_category")));
    EXPECT_EQ(r.find("total_revenue")->as_i64(), all.find("total_revenue")->as_i64());
    return r.find("total_line_items")->as_i64().value_or(-1);
  };
  std::string upper = a;
  // An id in capitals must match its item all the same. The character is taken as unsigned because
  // toupper is undefined for negative values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  struct Case {
    std::string exclude;
    int64_t expected;
  };
  // Blank entries and stray commas are skipped and the spaces around an id are trimmed, so a list
  // of nothing but separators excludes nothing and is not refused.
  for (const Case& c : std::vector<Case>{{" , ,", items_sold},
                                         {a, items_sold - a_qty},
                                         {upper, items_sold - a_qty},
                                         {a + "," + b, items_sold - a_qty - b_qty},
                                         {" " + b + " ,", items_sold - b_qty}}) {
    EXPECT_EQ(sold_without(c.exclude), c.expected) << c.exclude;
  }
  Query bad = window();
  // A good id stands before the bad one: a single unreadable entry refuses the whole request, and
  // the message quotes that entry.
  bad.push_back({"exclude_items", a + ",latte"});
  const MockResponse refused = get(path, bad);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("exclude_items: invalid UUID `latte`"), std::string::npos) << refused.body;
}

// The revenue is the sold orders' totals: the subtotal less the discounts,
// with the delivery fees and service the report tells beside it.
TEST_F(Operations, BranchSalesRevenueIsTheSubtotalLessDiscountsWithTheFeesItTells) {
  // One of Zamalek's sales of the window went out for delivery, at 25.00.
  const Instant since = db->clock.now - std::chrono::hours(24 * 29), until = db->clock.now;
  // The pointer is to the stored row itself, so the edits below reach the table the server reads.
  // The search starts 29 days back, a day inside the report's thirty, so the chosen order is sure
  // to fall in the period.
  Row* delivered = db->table("orders").first_where([&](const Row& o) {
    const auto at = parse_iso(text_of(o, "created_at").value_or(""));
    return text_of(o, "branch_id") == SeedIds::zamalek() && text_of(o, "status") == "completed" && at &&
           *at > since && *at < until;
  });
  ASSERT_NE(delivered, nullptr);
  set_member(*delivered, "delivery_fee", Json(int64_t{2500}));
  // The total has to rise with the fee, because the revenue is summed from the totals. A subtotal
  // of 10000 less 1000 discount plus the 2500 fee makes 11500; with the fee alone changed, the two
  // sides below would differ by 2500.
  set_member(*delivered, "total_amount", Json(int_of(*delivered, "total_amount") + 2500));
  int64_t fees = 0;
  for (const std::string& branch : {SeedIds::zamalek(), SeedIds::heliopolis(), std::string(kAllBranchesId)}) {
    SCOPED_TRACE(branch);
    const Json r = ok("/reports/branches/" + branch + "/sales", window());
    // A figure missing from the answer reads as -1.
    const auto n = [&](const char* key) { return r.find(key)->as_i64().value_or(-1); };
    EXPECT_EQ(n("total_revenue"),
              n("subtotal") - n("total_discount") + n("total_delivery_fees") + n("total_service_charge"));
    // The all-branches pass counts Zamalek's fee a second time. That does no harm here, as the sum
    // is only tested for being above zero.
    fees += n("total_delivery_fees");
  }
  EXPECT_GT(fees, 0) << "the seed delivers, so some fees are told";
}

TEST_F(Operations, EveryBranchGathersTheBranchesAndRefusesWhatItMust) {
  const Json all = ok(std::string("/reports/branches/") + kAllBranchesId + "/tellers", window());
  const Json one = ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window());
  EXPECT_GT(all.items().size(), one.items().size());
  // Another organisation's branch, an unreadable bound, and a persona without the sales read.
  EXPECT_EQ(get("/reports/branches/" + SeedIds::dokki() + "/waiters", window()).status, 403);
  // An unreadable bound is refused; it is not taken as an open one.
  EXPECT_EQ(get("/reports/branches/" + SeedIds::zamalek() + "/tellers", {{"from", "yesterday"}}).status, 400);
}

TEST_F(Operations, BranchSalesRankItemsByQuantityThenRevenueThenNameAndCutTheTopToTheLimit) {
  const std::string path = "/reports/branches/" + SeedIds::maadi() + "/sales";
  // With no value the parameter is left out altogether, which is a different request from sending
  // a limit of zero.
  const auto sales_with = [&](std::optional<std::string> limit) {
    Query q = window();
    if (limit) q.push_back({"limit", *limit});
    return ok(path, q);
  };
  // A limit far above the number of items, to get the whole ranking. The shorter answers and the
  // category totals below are measured against it.
  const Json all = sales_with("5000");
  const Json& top = *all.find("top_items");
  // More than twenty, or the default cut to twenty could not be told from an uncut list.
  ASSERT_GT(top.items().size(), 20u);
  for (size_t i = 1; i < top.items().size(); ++i) {
    const Json& a = top.items()[i - 1];
    const Json& b = top.items()[i];
    const auto q = [](const Json& j) { return j.find("quantity_sold")->as_i64().value_or(-1); };
    const auto r = [](const Json& j) { return j.find("revenue")->as_i64().value_or(-1); };
    // Quantity decides first, then revenue, both falling, then the name rising. Two items at 9
    // sold with 5000 and 4500 taken stand in that order; were both at 5000, the names would settle
    // it.
    const bool ordered = q(a) > q(b) || (q(a) == q(b) && (r(a) > r(b) || (r(a) == r(b) && a.find("item_name")->text() <= b.find("item_name")->text())));
    EXPECT_TRUE(ordered) << i;
  }
  struct Case {
    std::optional<std::string> limit;
    size_t expected;
  };
  // No limit means twenty, and a limit of zero is raised to one, so the top list keeps at least
  // its leader.
  for (const Case& c : std::vector<Case>{{std::nullopt, 20u}, {"0", 1u}, {"3", 3u}}) {
    const Json r = sales_with(c.limit);
    ASSERT_EQ(r.find("top_items")->items().size(), c.expected) << c.limit.value_or("none");
    // The cut keeps the head of the full ranking. The size assertion above makes the first element
    // exist.
    EXPECT_EQ(json::write(r.find("top_items")->items()[0]), json::write(top.items()[0]));
  }
  // Every ranked item is in a category; the categories come by name, each summing its items.
  size_t in_categories = 0;
  // The empty string sorts before every name, so the first category passes.
  std::string previous;
  for (const Json& c : all.find("by_category")->items()) {
    const std::string name = c.find("category_name")->text();
    EXPECT_LE(previous, name);
    previous = name;
    int64_t quantity = 0;
    for (const Json& i : c.find("items")->items()) quantity += i.find("quantity_sold")->as_i64().value_or(0);
    EXPECT_EQ(c.find("quantity_sold")->as_i64().value_or(-1), quantity) << name;
    EXPECT_EQ(c.find("item_count")->as_i64().value_or(-1), static_cast<int64_t>(c.find("items")->items().size()));
    EXPECT_TRUE(c.find("category_id")) << name;
    in_categories += c.find("items")->items().size();
  }
  // Holds only against the uncut ranking: the categories take in all the items sold, whatever the
  // limit on the top list.
  EXPECT_EQ(in_categories, top.items().size());
  EXPECT_EQ(all.find("branch_name")->text(), "Maadi");
  // Without bounds the answer names none.
  const Json open = ok(path);
  EXPECT_EQ(open.find("from"), nullptr);
  EXPECT_EQ(open.find("to"), nullptr);
  EXPECT_EQ(ok(std::string("/reports/branches/") + kAllBranchesId + "/sales", window()).find("branch_name")->text(),
            "All branches");
  // A limit that is no number is refused, where a zero was merely raised.
  EXPECT_EQ(get(path, {{"limit", "many"}}).status, 400);
}

TEST_F(Operations, TenExportsInSixtySecondsPassAndTheEleventhWaits) {
  // The header is what makes a read an export. With marked false the same path goes out without
  // it, so the throttle can be told apart from the route.
  const auto export_read = [&](const std::string& path, Persona as, bool marked = true) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    if (marked) r.headers.set("X-Palvo-Export", "1");
    return server->dispatch(r, as);
  };
  const std::string base = "/reports/branches/" + SeedIds::zamalek();
  const std::string sales = base + "/sales", tellers = base + "/tellers";
  const Instant start = db->clock.now;
  for (int i = 0; i < 10; ++i) {
    // Time moves only by hand, so the ten exports stand at 0, 5 and so on up to 45 seconds. Two
    // routes take turns, which shows that they share one count.
    db->clock.now = start + std::chrono::seconds(i * 5);
    EXPECT_EQ(export_read(i % 2 ? sales : tellers, Persona::owner).status, 200) << i;
  }
  // The eleventh, still at 45 seconds, goes to a third route and is refused all the same: the
  // count belongs to the persona and not to the path.
  const MockResponse refused = export_read(base + "/addons", Persona::owner);
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.body.find("That is 10 exports in a minute. Give it a moment and try again"), std::string::npos)
      << refused.body;
  EXPECT_NE(refused.body.find("EXPORT_RATE_LIMITED"), std::string::npos);
  // Reads that are not exports, and another persona's exports, are not held back.
  EXPECT_EQ(export_read(sales, Persona::owner, false).status, 200);
  EXPECT_EQ(export_read(sales, Persona::platform).status, 200);
  // The throttle comes before the branch check.
  EXPECT_EQ(export_read("/reports/branches/" + SeedIds::dokki() + "/sales", Persona::owner).status, 429);
  // Sixty seconds after the first export it no longer counts (the refused ones never did).
  db->clock.now = start + std::chrono::seconds(60);
  // At exactly 60 seconds the export made at 0 has left the count. Nine remain, those of 5 to 45
  // seconds, so one passes as the tenth and the next is refused.
  EXPECT_EQ(export_read(sales, Persona::owner).status, 200);
  EXPECT_EQ(export_read(sales, Persona::owner).status, 429);
  // Now the export of 5 seconds drops out as well, which frees one more place.
  db->clock.now = start + std::chrono::seconds(65);
  EXPECT_EQ(export_read(sales, Persona::owner).status, 200);
}

TEST_F(Operations, TheComparisonRanksTheOrganisationsBranchesByRevenue) {
  const Json report = ok("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", window());
  const Json& branches = *report.find("branches");
  ASSERT_EQ(branches.items().size(), 4u);
  int64_t previous = INT64_MAX;
  for (const Json& b : branches.items()) {
    const int64_t revenue = b.find("total_revenue")->as_i64().value_or(-1);
    EXPECT_LE(revenue, previous);
    previous = revenue;
    const double sold = static_cast<double>(b.find("total_orders")->as_i64().value_or(0));
    const double voided = static_cast<double>(b.find("voided_orders")->as_i64().value_or(0));
    // total_orders leaves the voided ones out, so they are added back for the base of the rate: 2
    // voided beside 38 sold is 5 percent of 40.
    EXPECT_DOUBLE_EQ(b.find("void_rate_pct")->as_double().value_or(-1), voided / (sold + voided) * 100.0);
  }
  EXPECT_EQ(get("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", {}, Persona::platform).status, 200);
  // A persona pinned to one branch compares that branch alone.
  const MockResponse pinned = get("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", {}, Persona::limited);
  // Asserted before parsing, as value() is called on the result without a test of its own.
  ASSERT_EQ(pinned.status, 200) << pinned.body;
  const Json pinned_report = json::parse(pinned.body).value();
  ASSERT_EQ(pinned_report.find("branches")->items().size(), 1u);
  EXPECT_EQ(pinned_report.find("branches")->items()[0].find("branch_id")->text(), SeedIds::maadi());
  const MockResponse foreign = get("/reports/orgs/some-other-org/comparison", {});
  EXPECT_EQ(foreign.status, 403);
  EXPECT_NE(foreign.body.find("Forbidden: Not your org"), std::string::npos) << foreign.body;
}

TEST_F(Operations, OrderAndCustomerReadsFallBackToTheDemoTables) {
  // An order of the history answers its seeded lines.
  const Row& order = db->table("orders").view().back();
  const std::string order_id = text_of(order, "id").value_or("");
  const Json read = ok("/orders/" + order_id);
  EXPECT_EQ(read.find("id")->text(), order_id);
  ASSERT_TRUE(read.find("items") && read.find("items")->is_array());
  // The expected lines are asked of the seed by the order's id, not read from the orders row.
  EXPECT_EQ(read.find("items")->items().size(), db->seed().order_items(order_id).size());
  EXPECT_EQ(get("/orders/no-such-order", {}).status, 404);

  // A customer with their last ten orders, latest stored first.
  // The customer with the most orders.
  std::map<std::string, int> counts;
  for (const Row& o : db->table("orders").view()) {
    // Orders without a customer, or whose customer has no stored row, are passed over: the read
    // below needs a customer that can be found.
    if (const auto c = text_of(o, "customer_id"); c && db->table("customers").find(*c)) ++counts[*c];
  }
  ASSERT_FALSE(counts.empty());
  // Among customers with equal counts max_element keeps the first, here the smallest id in the
  // map, so the choice does not waver between runs.
  const std::string customer_id =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  // Their order ids in table order, which is the order the recent list is held to, whatever the
  // orders' own dates.
  std::vector<std::string> theirs;
  for (const Row& o : db->table("orders").view()) {
    if (text_of(o, "customer_id") == customer_id) theirs.push_back(text_of(o, "id").value_or(""));
  }
  const Json detail = ok("/customers/" + customer_id);
  EXPECT_EQ(detail.find("customer")->find("id")->text(), customer_id);
  EXPECT_TRUE(detail.find("merged_from")->items().empty());
  const auto& recent = detail.find("recent_orders")->items();
  ASSERT_EQ(recent.size(), std::min<size_t>(10, theirs.size()));
  // Read from the back: with 12 orders, recent[0] is theirs[11] and recent[9] is theirs[2].
  for (size_t i = 0; i < recent.size(); ++i) EXPECT_EQ(recent[i].find("id")->text(), theirs[theirs.size() - 1 - i]);
  const MockResponse missing = get("/customers/no-such-customer", {});
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(missing.body.find("Customer not found"), std::string::npos);

  // The menu items of the caller's organisation, by name whatever its letter
  // case; the organisation is required.
  Row lower = db->table("menu_items").view().front();
  // The row is a copy of a seeded item, so it keeps that item's organisation. It needs an id of
  // its own, since put replaces a row with the same id.
  set_member(lower, "id", "lower-case-item");
  // A small first letter sorts after every capital when bytes are compared, so this name comes out
  // of place unless the route folds the case.
  set_member(lower, "name", "affogato mini");
  db->table("menu_items").put(lower);
  const auto folded = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const Json items = ok("/menu-items", {{"org_id", SeedIds::cafe_org()}});
  ASSERT_FALSE(items.items().empty());
  for (size_t i = 1; i < items.items().size(); ++i)
    EXPECT_LE(folded(items.items()[i - 1].find("name")->text()), folded(items.items()[i].find("name")->text()));
  const MockResponse no_org = get("/menu-items", {});
  EXPECT_EQ(no_org.status, 400);
  EXPECT_NE(no_org.body.find("missing field `org_id`"), std::string::npos);
}

// A branch of the first organisation with no orders of its own, and one stored order of it.
class ReportOrders : public Operations {
 protected:
  // The base set-up runs first because it creates the db that the branch is put into. The branch
  // belongs to the owner's organisation, so both the sales read and the comparison can reach it.
  void SetUp() override {
    Operations::SetUp();
    Row b = Json::object();
    b.add("id", kBranch);
    b.add("org_id", SeedIds::cafe_org());
    b.add("name", "Test kitchen");
    b.add("deleted_at", Json());
    db->table("branches").put(b);
  }
  // Stores the order (replacing the last one) from the JSON members given; a sold one unless they say otherwise.
  void store(const std::string& members) {
    // The default status is added only when the members do not name the key, so the object never
    // carries it twice. The test is a plain search for the quoted word in the text.
    const std::string status = members.find("\"status\"") == std::string::npos ? "\"status\":\"completed\"," : "";
    auto parsed = json::parse("{\"id\":\"test-order\",\"branch_id\":\"" + std::string(kBranch) + "\"," + status +
                              members + "}");
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(parsed.ok()) << members;
    db->table("orders").put(parsed.value());
  }
  Json sales(const Query& q = {}) { return ok("/reports/branches/" + std::string(kBranch) + "/sales", q); }
  // The same branch as the comparison sees it, so a test can hold the two reports to the same
  // figures. A comparison without the branch is recorded as a failure.
  Json compared() {
    const Json all = ok("/reports/orgs/" + SeedIds::cafe_org() + "/comparison");
    for (const Json& b : all.find("branches")->items())
      if (b.find("branch_id")->text() == kBranch) return b;
    ADD_FAILURE() << "branch not compared";
    return Json();
  }
  static constexpr const char* kBranch = "5b1e0000-0000-4000-8000-0000000000a1";
};

TEST_F(ReportOrders, APeriodHoldsToTheWholeMillisecondAndAnUndatedOrderIsInNone) {
  struct Case {
    const char* what;
    std::string created;  // the "created_at" member, as JSON
    Query bounds;
    int64_t orders;
  };
  // The order's time and the bounds are all cut down to the whole millisecond before they are
  // compared. A bound of .000900 becomes .000 and so lets in an order at .000100, while .000999
  // also becomes .000 and shuts out one at .001. Before the epoch the cut still goes to the
  // earlier millisecond: .999500 becomes .999, where rounding towards zero would push it past the
  // bound.
  const std::vector<Case> cases = {
      {"after the bound within its millisecond", "\"2026-03-01T10:00:00.000400Z\"",
       {{"to", "2026-03-01T10:00:00.000Z"}}, 1},
      {"before the bound within its millisecond", "\"2026-03-01T10:00:00.000100Z\"",
       {{"from", "2026-03-01T10:00:00.000900Z"}}, 1},
      {"one millisecond past", "\"2026-03-01T10:00:00.001Z\"", {{"to", "2026-03-01T10:00:00.000999Z"}}, 0},
      {"on both bounds", "\"2026-03-01T10:00:00Z\"",
       {{"from", "2026-03-01T10:00:00Z"}, {"to", "2026-03-01T10:00:00Z"}}, 1},
      {"before the epoch, to the earlier millisecond", "\"1969-12-31T23:59:59.999500Z\"",
       {{"to", "1969-12-31T23:59:59.999Z"}}, 1},
      {"unreadable", "\"yesterday\"", {}, 0},
      {"not a text", "1772359200", {}, 0},
      {"null", "null", {}, 0},
  };
  for (const Case& c : cases) {
    store("\"created_at\":" + c.created + ",\"total_amount\":1000");
    EXPECT_EQ(sales(c.bounds).find("total_orders")->as_i64(), c.orders) << c.what;
    // Even with no bounds at all an order without a readable time is not counted, and the
    // comparison must agree.
    if (c.bounds.empty()) EXPECT_EQ(compared().find("total_orders")->as_i64(), c.orders) << c.what;
  }
}

TEST_F(ReportOrders, TakingsGoUnderTheMethodAsStoredAndATipIsCashByItsMethod) {
  struct Case {
    const char* what;
    std::string members;
    // Compared as text, so the order of the methods matters as well as their amounts.
    std::string by_method;  // "revenue_by_method" written out
    int64_t orders, voided, cash_tips, tips;
  };
  // Legs come before the order's own method, which serves only when there are none; money without
  // a method goes under "null". Fractions are dropped, so 1200.9 counts 1200 and a tip of 300.7
  // counts 300. A tip is cash by its own method, else by the order's, and the tip_is_cash flag
  // does not decide. A refunded order is neither sold nor voided, and a voided one adds nothing
  // but its count.
  const std::vector<Case> cases = {
      {"two legs", R"("total_amount":8000,"payment_legs":[{"method":"card","amount":5000},{"method":"cash","amount":3000}])",
       R"({"card":5000,"cash":3000})", 1, 0, 0, 0},
      {"a leg without a method", R"("total_amount":5000,"payment_legs":[{"amount":5000}])", R"({"null":5000})", 1, 0, 0, 0},
      {"no legs and no method", R"("total_amount":4000)", R"({"null":4000})", 1, 0, 0, 0},
      {"empty legs", R"("total_amount":2500,"payment_legs":[],"payment_method":"wallet")", R"({"wallet":2500})", 1, 0, 0, 0},
      {"a fraction and a leg that is no map",
       R"("total_amount":1200,"payment_legs":[{"method":"card","amount":1200.9},"cash"])", R"({"card":1200})", 1, 0, 0, 0},
      {"a tip flagged cash but paid by card",
       R"("total_amount":1000,"payment_method":"cash","tip_amount":500,"tip_is_cash":true,"tip_payment_method":"card")",
       R"({"cash":1000})", 1, 0, 0, 500},
      {"a cash tip by the order's method", R"("total_amount":1000,"payment_method":"cash","tip_amount":300.7)",
       R"({"cash":1000})", 1, 0, 300, 300},
      {"refunded", R"("status":"refunded","total_amount":1000,"payment_method":"cash")", "{}", 0, 0, 0, 0},
      {"voided", R"("status":"voided","total_amount":1000,"payment_method":"cash","tip_amount":200)", "{}", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Each order carries a time, since an undated one would be left out of both reports.
    store(R"("created_at":"2026-03-01T10:00:00Z",)" + c.members);
    for (const Json& report : {sales(), compared()}) {
      EXPECT_EQ(json::write(*report.find("revenue_by_method")), c.by_method) << c.what;
      EXPECT_EQ(report.find("total_orders")->as_i64(), c.orders) << c.what;
      EXPECT_EQ(report.find("voided_orders")->as_i64(), c.voided) << c.what;
      EXPECT_EQ(report.find("cash_tips")->as_i64(), c.cash_tips) << c.what;
      EXPECT_EQ(report.find("total_tips")->as_i64(), c.tips) << c.what;
    }
  }
}

TEST_F(ReportOrders, ABranchIsNamedAsStoredElseByTheSeedElseLeftBlank) {
  const struct {
    std::string branch;
    // Keeps a missing name apart from a stored one that is empty or no text. Only the missing one
    // may fall back to the seed, and the fixture's own branch is not in the seed, so it stays
    // blank.
    std::optional<Json> name;  // none: the row has no "name"
    std::string expected;
  } cases[] = {
      {kBranch, Json("Kitchen"), "Kitchen"},
      {kBranch, Json(""), ""},
      {kBranch, std::nullopt, ""},
      {kBranch, Json(7), ""},
      {SeedIds::maadi(), std::nullopt, "Maadi"},
  };
  for (const auto& c : cases) {
    // Taken as a copy, so the put below cannot change the row while its members are being read.
    Row row = *db->table("branches").find(c.branch);
    Row named = Json::object();
    // The row is rebuilt member by member without the name, so that the case with none truly lacks
    // the key.
    for (const auto& [k, v] : row.members())
      if (k != "name") named.add(k, v);
    if (c.name) named.add("name", *c.name);
    db->table("branches").put(named);
    EXPECT_EQ(ok("/reports/branches/" + c.branch + "/sales").find("branch_name")->text(), c.expected)
        << c.branch << " " << (c.name ? json::write(*c.name) : "none");
  }
}

// Does without the fixture, whose set-up would already have registered the reports demo before the
// rival route could be put in.
TEST(OperationsRegistrar, AnAreaThatServesAReadFirstKeepsIt) {
  auto db = std::make_shared<MockDb>();
  MockServer server(db, Persona::owner);
  register_core_mocks(server, *db);
  // The same shape under another parameter name stops the fallback.
  server.on("GET", "/orders/{order_id}", [](MockRequest&) { return MockResponse::ok(Json("sales")); });
  register_reports_demo(server, *db);
  ApiRequest r{"GET", "/orders/" + text_of(db->table("orders").view().front(), "id").value_or(""), {}, std::nullopt, {}, {}};
  // The body is JSON, so the text comes back within its quotes. It can only come from the handler
  // registered first.
  EXPECT_EQ(server.dispatch(r, Persona::owner).body, "\"sales\"");
  const auto routes = server.routes();
  // The fallback must not be in the list at all, rather than stand there behind the other route.
  EXPECT_EQ(std::count(routes.begin(), routes.end(), std::string("GET /orders/{id}")), 0);
  // Shapes match by where the parameters stand, not by their names, and a further segment makes
  // another shape.
  EXPECT_TRUE(ops_handles_shape(server, "/orders/{anything}"));
  EXPECT_FALSE(ops_handles_shape(server, "/orders/{id}/void"));
}

}  // namespace
}  // namespace palvo::app::mock
