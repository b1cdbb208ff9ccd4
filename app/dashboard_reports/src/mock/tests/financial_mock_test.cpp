// The financial report's demo routes over the seed: the profitability ledger,
// margin targets, decisions, repricing and weekday peaks, through the server.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/margin_targets.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Every test starts from its own database, so targets, decisions and orders stored by one are not
// seen by the next.
class Financial : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  // The persona goes with each request and may differ from the owner the server was made with. No
  // headers can be set here; tests that need one build their own request.
  MockResponse call(const std::string& method, const std::string& path, const Query& query = {},
                    std::optional<Json> body = std::nullopt, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  // For reads expected to succeed. Another status marks the test as failed but lets it run on,
  // because an ASSERT cannot be used in a function that returns a value; a body that does not
  // parse comes back as an empty Json.
  Json ok(const std::string& path, const Query& query = {}, Persona as = Persona::owner) {
    const MockResponse r = call("GET", path, query, std::nullopt, as);
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  // The last thirty days of the seed.
  Query window() const {
    // Both bounds come from the database's clock and not the machine's, so the window moves with
    // the seed.
    return {{"from", iso(db->clock.now - std::chrono::hours(24 * 30))}, {"to", iso(db->clock.now)}};
  }
  // The pointer leads into the ledger passed in and is good only as long as that ledger lives. It
  // is null when the item has no row in that size.
  static const Json* row_of(const Json& ledger, const std::string& item, const std::string& size = "one_size") {
    for (const Json& row : ledger.find("rows")->items()) {
      if (row.find("menu_item_id")->text() == MockSeed::menu_item_id(item) && row.find("size_label")->text() == size)
        return &row;
    }
    return nullptr;
  }
  // A missing row counts as not flagged, so a test that relies on the row being there has to check
  // the pointer itself.
  static bool flagged(const Json* row, const std::string& kind) {
    if (row == nullptr) return false;
    for (const Json& f : row->find("flags")->items()) {
      if (f.find("kind")->text() == kind) return true;
    }
    return false;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Stands in the place of a branch id where a test wants all the branches in scope.
const std::string kAll = "00000000-0000-0000-0000-000000000000";
std::string ledger_path(const std::string& branch) {
  return "/insights/branches/" + branch + "/menu-margin";
}

TEST_F(Financial, TheLedgerIsTheSameFromRunToRunAndOrderedByMargin) {
  const Json first = ok(ledger_path(kAll), window());
  // Replaces the database and the server together, so the second ledger cannot draw on anything
  // kept from the first.
  SetUp();  // a fresh server over a fresh database
  const Json second = ok(ledger_path(kAll), window());
  EXPECT_EQ(json::write(first), json::write(second));

  // Here and below, a member that is not a number reads as -1, which then fails the comparison.
  EXPECT_EQ(first.find("target_pct")->as_double().value_or(-1), 68.0);
  EXPECT_EQ(first.find("target_source")->text(), "org");
  EXPECT_EQ(first.find("cost_basis")->text(), "snapshot");
  const auto& rows = first.find("rows")->items();
  ASSERT_GT(rows.size(), 40u);
  // Rows with a margin first, largest first; the rest by revenue.
  bool seen_without = false;
  std::optional<int64_t> last;
  int64_t revenue = 0;
  for (const Json& row : rows) {
    revenue += row.find("revenue")->as_i64().value_or(-1);
    const Json* margin = row.find("margin");
    // A margin that cannot be given is left out of the row altogether. Once one such row is seen,
    // no row with a margin may follow.
    if (margin == nullptr) {
      seen_without = true;
      continue;
    }
    EXPECT_FALSE(seen_without) << "a row with a margin after one without";
    if (last) {
      EXPECT_LE(margin->as_i64().value_or(-1), *last);
    }
    last = margin->as_i64().value_or(-1);
  }
  // The total takes in the revenue of every row, those without a margin included.
  EXPECT_EQ(first.find("totals")->find("revenue")->as_i64().value_or(-1), revenue);
  EXPECT_GT(revenue, 0);
}

TEST_F(Financial, SignalsFollowTheTargetAndTheDecisionsTaken) {
  const Json all = ok(ledger_path(kAll), window());
  const Json zamalek = ok(ledger_path(SeedIds::zamalek()), window());
  // The branch's own target of 72 replaces the organisation's 68 in its ledger, and the source
  // says which one was used.
  EXPECT_EQ(zamalek.find("target_pct")->as_double().value_or(-1), 72.0);
  EXPECT_EQ(zamalek.find("target_source")->text(), "branch");
  // The croissant's below-target signal was acted on organisation-wide: never shown.
  EXPECT_FALSE(flagged(row_of(all, "croissant"), "below_target"));
  // A decision taken for the whole organisation silences the signal in a single branch's ledger
  // too.
  EXPECT_FALSE(flagged(row_of(zamalek, "croissant"), "below_target"));
  // An item without a recipe asks for one.
  EXPECT_TRUE(flagged(row_of(all, "v60"), "recipe_incomplete"));

  struct Case {
    const char* name;
    Query query;
    int status;
  };
  // The basis is matched by its exact letters: "CURRENT" is refused where "current" is accepted.
  const std::vector<Case> refusals = {
      {"capitals", {{"cost_basis", "CURRENT"}}, 400},
      {"unknown basis", {{"cost_basis", "average"}}, 400},
      {"current costs", {{"cost_basis", "current"}}, 200},
  };
  for (const auto& c : refusals) {
    EXPECT_EQ(call("GET", ledger_path(kAll), c.query).status, c.status) << c.name;
  }
  // The window's two bounds are added behind the basis, so this ledger covers the same sales as
  // the first one and their totals can be compared.
  const Json current = ok(ledger_path(kAll), {{"cost_basis", "current"}, window()[0], window()[1]});
  EXPECT_EQ(current.find("cost_basis")->text(), "current");
  // Changing from snapshot to current costs may raise the known part of the cost but must not
  // lower it.
  EXPECT_GE(current.find("totals")->find("cost_known")->as_i64().value_or(-1), all.find("totals")->find("cost_known")->as_i64().value_or(-1));
}

// With no bounds there is no earlier window to compare with: the previous quantity is 0, while the
// previous margin and the start are left out of the answer.
TEST_F(Financial, ALedgerWithoutAPeriodHasNoRemovalsAndNoPreviousWindow) {
  const Json ledger = ok(ledger_path(kAll));
  for (const Json& row : ledger.find("rows")->items()) {
    EXPECT_FALSE(flagged(&row, "removal_candidate"));
    EXPECT_EQ(row.find("prev_quantity")->as_i64().value_or(-1), 0);
    EXPECT_EQ(row.find("prev_margin"), nullptr);
  }
  EXPECT_EQ(ledger.find("from"), nullptr);
}

// The double Turkish coffee left the menu: the ledger lists it only in a
// period it sold in, marked off the menu and never asked to be removed or given
// a recipe, and repricing does not consider it (56 sizes, not the menu's 57).
TEST_F(Financial, TheSizeOffTheMenuShowsOnlyWhenItSold) {
  const Json month = ok(ledger_path(kAll), window());
  const Json* sold = row_of(month, "turkish", "Double");
  // Stops the test here if the row is missing, since the lines below read through the pointer.
  ASSERT_NE(sold, nullptr);
  EXPECT_GT(sold->find("quantity_sold")->as_i64().value_or(0), 0);
  EXPECT_FALSE(sold->find("on_menu")->as_bool());
  EXPECT_FALSE(flagged(sold, "removal_candidate"));
  EXPECT_FALSE(flagged(sold, "recipe_incomplete"));
  EXPECT_TRUE(row_of(month, "turkish", "Single")->find("on_menu")->as_bool());

  // A month without sales tells the two sizes apart. The Single is on the menu, so it keeps its
  // row and is put up for removal; the Double had only its sales to list it and is gone.
  const Json quiet = ok(ledger_path(kAll), {{"from", "2020-01-01T00:00:00Z"}, {"to", "2020-01-31T00:00:00Z"}});
  EXPECT_EQ(row_of(quiet, "turkish", "Double"), nullptr);
  const Json* single = row_of(quiet, "turkish", "Single");
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(flagged(single, "removal_candidate"));

  const Json repricing = ok("/insights/branches/" + kAll + "/repricing");
  EXPECT_EQ(repricing.find("skus_considered")->as_i64(), 56);
  for (const Json& s : repricing.find("suggestions")->items()) {
    EXPECT_FALSE(s.find("menu_item_id")->text() == MockSeed::menu_item_id("turkish") &&
                 s.find("size_label")->text() == "Double");
  }
}

// Checks the order of the lookup: the branch's target, then the organisation's, then a built-in
// 60.
TEST_F(Financial, TargetsResolveByBranchThenOrganisationThenDefault) {
  const std::string org = SeedIds::cafe_org();
  const Json targets = ok("/insights/margin-target", {{"org_id", org}});
  EXPECT_EQ(targets.find("org_default_pct")->as_double().value_or(-1), 68.0);
  // The seed holds one branch target; the one stored for Maadi below makes it two.
  ASSERT_EQ(targets.find("branches")->items().size(), 1u);

  Json body = Json::object();
  body.add("branch_id", SeedIds::maadi());
  // Just under the upper limit and so accepted, while 100 itself is refused further down.
  body.add("target_pct", 99.5);
  EXPECT_EQ(call("PUT", "/insights/margin-target", {{"org_id", org}}, body).status, 200);
  body = Json::object();
  body.add("branch_id", SeedIds::maadi());
  body.add("target_pct", 70.0);
  // The second write for the same branch replaces the first, which is why the final list has two
  // branch targets and not three.
  const MockResponse replaced = call("PUT", "/insights/margin-target", {{"org_id", org}}, body);
  EXPECT_EQ(replaced.status, 200);
  EXPECT_EQ(resolve_margin_target(*db, org, SeedIds::maadi()), (std::pair<double, std::string>{70.0, "branch"}));
  EXPECT_EQ(resolve_margin_target(*db, org, SeedIds::heliopolis()), (std::pair<double, std::string>{68.0, "org"}));
  // An organisation with nothing stored gets the default, and the source reports it as such.
  EXPECT_EQ(resolve_margin_target(*db, "other", std::nullopt), (std::pair<double, std::string>{60.0, "default"}));
  EXPECT_EQ(ok("/insights/margin-target", {{"org_id", org}}).find("branches")->items().size(), 2u);

  struct Refusal {
    const char* name;
    Query query;
    double pct;
    int status;
  };
  // Both ends of the range are shut out, 0 as well as 100. The last two cases send a valid 50, so
  // that only the organisation can be the reason for the refusal.
  for (const auto& c : std::vector<Refusal>{{"zero", {{"org_id", org}}, 0, 400},
                                            {"a hundred", {{"org_id", org}}, 100, 400},
                                            {"no organisation", {}, 50, 400},
                                            {"another organisation", {{"org_id", SeedIds::bakehouse_org()}}, 50, 403}}) {
    Json b = Json::object();
    b.add("target_pct", c.pct);
    EXPECT_EQ(call("PUT", "/insights/margin-target", c.query, b).status, c.status) << c.name;
  }
  EXPECT_EQ(resolve_margin_target(*db, org, std::nullopt).first, 68.0);  // nothing refused was stored
}

// The seed's five decisions are read first, then one is added and its effect on the ledger is
// checked.
TEST_F(Financial, DecisionsListNewestFirstAndANewOneWaitsForItsImpact) {
  const std::string org = SeedIds::cafe_org();
  const Json list = ok("/insights/decisions", {{"org_id", org}});
  ASSERT_TRUE(list.is_array()) << json::write(list);
  ASSERT_EQ(list.items().size(), 5u) << json::write(list);
  EXPECT_EQ(list.items()[0].find("signal_kind")->text(), "below_target");  // the tart, five hours old
  EXPECT_TRUE(is_none(list.items()[0].find("impact")));  // still being measured
  EXPECT_TRUE(list.items()[4].find("impact_complete")->as_bool());  // the avocado, 29 days old
  ASSERT_TRUE(list.items()[4].find("impact")->is_object()) << json::write(list.items()[4]);
  // The impact is measured over 28 days, so a decision 29 days old is complete and one five hours
  // old is not.
  EXPECT_EQ(list.items()[4].find("impact")->find("window_days")->as_double().value_or(-1), 28.0);
  // A limit of 0 is raised to 1; it means neither an empty list nor an unlimited one.
  EXPECT_EQ(ok("/insights/decisions", {{"org_id", org}, {"limit", "0"}}).items().size(), 1u);
  // A branch's list leaves the organisation-wide decisions out.
  EXPECT_EQ(ok("/insights/decisions", {{"org_id", org}, {"branch_id", SeedIds::zamalek()}}).items().size(), 1u);

  Json body = Json::object();
  body.add("action", "dismissed");
  // An explicit null in place of a branch makes the decision one for the whole organisation.
  body.add("branch_id", Json());
  body.add("menu_item_id", MockSeed::menu_item_id("latte"));
  body.add("signal_kind", "cost_spike");
  body.add("size_label", "Regular");
  const MockResponse created = call("POST", "/insights/decisions", {{"org_id", org}}, body);
  ASSERT_EQ(created.status, 201) << created.body;
  const Json made = json::parse(created.body).value();
  EXPECT_TRUE(is_none(made.find("impact")));
  EXPECT_FALSE(made.find("impact_complete")->as_bool());
  // The body does not say who decided; the server takes that from the persona making the request.
  EXPECT_EQ(made.find("created_by")->text(), persona_user_id(Persona::owner));
  // The cost spike on the regular latte is answered: the ledger no longer shows it.
  EXPECT_FALSE(flagged(row_of(ok(ledger_path(kAll), window()), "latte", "Regular"), "cost_spike"));

  struct Bad {
    const char* name;
    const char* key;
    Json value;
    int status;
  };
  // Every case spoils one member of a body that was accepted a moment ago, so the status can come
  // from that member only. Unknown words are a 400, an unknown item is a 404.
  for (const auto& c : std::vector<Bad>{{"unknown kind", "signal_kind", Json("seasonal"), 400},
                                        {"unknown action", "action", Json("ignored"), 400},
                                        {"unknown item", "menu_item_id", Json("nope"), 404}}) {
    Json b = body;
    set_member(b, c.key, c.value);
    EXPECT_EQ(call("POST", "/insights/decisions", {{"org_id", org}}, b).status, c.status) << c.name;
  }
  // Five from the seed and the one created above: the refused bodies left nothing behind.
  EXPECT_EQ(ok("/insights/decisions", {{"org_id", org}}).items().size(), 6u);
  // The body is the accepted one again, so the refusal is about the persona and not about the
  // data.
  EXPECT_EQ(call("POST", "/insights/decisions", {{"org_id", org}}, body, Persona::limited).status, 403);
}

TEST_F(Financial, RepricingReachesTheTargetInWholePounds) {
  // The scope of all branches is priced to the organisation's target, Zamalek to its own higher
  // one.
  for (const auto& [branch, target] : std::vector<std::pair<std::string, double>>{{kAll, 68.0}, {SeedIds::zamalek(), 72.0}}) {
    const Json report = ok("/insights/branches/" + branch + "/repricing");
    EXPECT_EQ(report.find("branch_id")->text(), branch);
    EXPECT_EQ(report.find("target_pct")->as_double().value_or(-1), target);
    EXPECT_FALSE(report.find("suggestions")->items().empty());
    // Starts at the largest value so that the first suggestion passes; from there the uplift may
    // only stay level or fall.
    int64_t last_uplift = INT64_MAX;
    for (const Json& s : report.find("suggestions")->items()) {
      const int64_t price = s.find("suggested_price")->as_i64().value_or(-1);
      const int64_t cost = s.find("cost")->as_i64().value_or(-1);
      // Amounts are in piastres, so a whole pound is a multiple of 100.
      EXPECT_EQ(price % 100, 0);
      // The suggested price is the lowest whole pound that reaches the target. A cost of 2750 at
      // 68 % needs 8593.75, so 8600 is suggested: it yields 68.02 %, while 8500 would yield only
      // 67.65 %. The 1e-9 allows for error in the division.
      EXPECT_GE(static_cast<double>(price - cost) * 100 / static_cast<double>(price), target - 1e-9);
      EXPECT_LT(static_cast<double>(price - 100 - cost) * 100 / static_cast<double>(price - 100), target);
      EXPECT_LE(s.find("uplift")->as_i64().value_or(-1), last_uplift);
      last_uplift = s.find("uplift")->as_i64().value_or(-1);
      // A price equal to the cost is not below it.
      EXPECT_EQ(s.find("below_cost")->as_bool(), s.find("current_price")->as_i64().value_or(-1) < cost);
    }
  }
}

TEST_F(Financial, PeakDaysFoldTheWeekOnCairosClock) {
  const Json days = ok("/reports/branches/" + kAll + "/sales/peak-days", window());
  // The seven entries come in order, each one's day_of_week being its position from 0 to 6.
  ASSERT_EQ(days.items().size(), 7u);
  double revenue_pct = 0;
  for (size_t d = 0; d < 7; ++d) {
    EXPECT_EQ(days.items()[d].find("day_of_week")->as_i64().value_or(-1), static_cast<int64_t>(d));
    revenue_pct += days.items()[d].find("revenue_pct")->as_double().value_or(-1);
  }
  // The shares are added after rounding. Seven values rounded to a tenth can be off by 0.05 each,
  // 0.35 together, which the 0.5 allows.
  EXPECT_NEAR(revenue_pct, 100.0, 0.5);
  // A window with no sales: every share is 0.
  const Json empty = ok("/reports/branches/" + kAll + "/sales/peak-days",
                        {{"from", "2001-01-01T00:00:00Z"}, {"to", "2001-01-02T00:00:00Z"}});
  // With no revenue to divide by, a share has to be a plain 0 and not the NaN that 0 / 0 gives.
  for (const Json& d : empty.items()) EXPECT_EQ(d.find("revenue_pct")->as_double().value_or(-1), 0.0);
}

// The hours are read without bounds, which tests the default window, and the channels with them.
// The 0.006 allowed on the averages leaves room for a figure rounded to two decimals, at most
// 0.005 off.
TEST_F(Financial, PeakHoursAndChannelsOfTheWindow) {
  const Json hours = ok("/reports/branches/" + kAll + "/sales/peak-hours");
  // The list has an entry for each hour of the day, in order, so an hour can be found by its
  // position.
  ASSERT_EQ(hours.items().size(), 24u);
  int64_t orders = 0;
  for (size_t h = 0; h < 24; ++h) {
    const Json& p = hours.items()[h];
    EXPECT_EQ(p.find("hour")->as_i64().value_or(-1), static_cast<int64_t>(h));
    orders += p.find("orders")->as_i64().value_or(0);
    // The default window spans 31 wall dates: the averages divide by them.
    EXPECT_NEAR(p.find("avg_orders_per_day")->as_double().value_or(-1),
                static_cast<double>(p.find("orders")->as_i64().value_or(0)) / 31, 0.006);
  }
  EXPECT_GT(orders, 0);

  const Json channels = ok("/reports/branches/" + kAll + "/channel-breakdown", window());
  ASSERT_FALSE(channels.items().empty());
  // Channels come by revenue, largest first; the starting value lets the first one pass.
  int64_t last = INT64_MAX;
  for (const Json& c : channels.items()) {
    const int64_t revenue = c.find("revenue")->as_i64().value_or(-1);
    const int64_t count = c.find("orders")->as_i64().value_or(-1);
    EXPECT_LE(revenue, last);
    last = revenue;
    // The average is a whole number with the remainder dropped: 1000 over 3 orders is 333. A
    // channel without orders gets 0, which avoids dividing by zero.
    EXPECT_EQ(c.find("avg_order_value")->as_i64().value_or(-1), count > 0 ? revenue / count : 0);
  }
}

// The order of the checks shows in the message: each case is refused for the first reason that
// applies to it.
TEST_F(Financial, ABranchIsRefusedWhenMissingThenWhenForeignThenWhenNotAssigned) {
  // The branch stays in the table and is only stamped as deleted, so the requests below depend on
  // the stamp being looked at.
  set_member(*db->table("branches").find(SeedIds::heliopolis()), "deleted_at", iso(db->clock.now));
  struct Case {
    std::string branch;
    Persona as;
    int status;
    const char* error;
  };
  // A deleted branch gives the same words as one that never existed. Dokki is foreign to both the
  // owner and the manager, yet the platform persona may read it.
  const Case cases[] = {
      {"no-such-branch", Persona::manager, 404, "Not found: Branch not found"},
      {SeedIds::heliopolis(), Persona::owner, 404, "Not found: Branch not found"},
      // Another organisation's branch says so, ahead of the assignment check.
      {SeedIds::dokki(), Persona::owner, 403, "Forbidden: Branch belongs to a different org"},
      {SeedIds::dokki(), Persona::manager, 403, "Forbidden: Branch belongs to a different org"},
      {SeedIds::maadi(), Persona::manager, 403, "Forbidden: Not assigned to this branch"},
      {SeedIds::dokki(), Persona::platform, 200, nullptr},
  };
  for (const auto& c : cases) {
    const MockResponse r = call("GET", ledger_path(c.branch), {}, std::nullopt, c.as);
    EXPECT_EQ(r.status, c.status) << c.branch << " as " << persona_name(c.as);
    if (c.error) {
      EXPECT_NE(r.body.find(c.error), std::string::npos) << r.body;
    }
  }
  // The deleted branch drops out of the all-branches scope as well.
  auto orders_of = [&](const std::string& branch) {
    int64_t n = 0;
    const Json days = ok("/reports/branches/" + branch + "/sales/peak-days", window());
    for (const Json& p : days.items()) n += p.find("orders")->as_i64().value_or(0);
    return n;
  };
  // The three branches left must add up to the whole; orders of the deleted Heliopolis would show
  // as a surplus on the left.
  EXPECT_EQ(orders_of(kAll), orders_of(SeedIds::maadi()) + orders_of(SeedIds::new_cairo()) + orders_of(SeedIds::zamalek()));
}

// The cost is the price of the size times the ratio of its category, rounded to a multiple of 25
// piastres.
TEST(FinancialSeed, UnitCostsFollowTheCategoryRatioInQuartersOfAPound) {
  struct Case {
    const char* item;
    const char* size;
    std::optional<int64_t> cost;
  };
  // The rounding goes both ways: 11500 × 0.24 is 2760, nearest to 2750, and 13500 × 0.24 is 3240,
  // nearest to 3250.
  const Case cases[] = {
      {"latte", "Regular", 2750},          // 115 pounds × 0.24, to the nearest 25 piastres
      {"latte", "Large", 3250},            // 135 × 0.24 = 32.4 pounds
      {"croissant", "one_size", 2850},     // bakery 0.38: 75 × 0.38 = 28.5
      {"croissant", "anything", 2850},     // a single size ignores the label
      {"latte", "Venti", std::nullopt},    // a size the item does not have
      {"v60", "one_size", std::nullopt},   // no recipe
      {"shakshuka", "one_size", std::nullopt},
  };
  for (const auto& c : cases) {
    // An unknown cost is an empty value and not 0, so an item without a recipe is never taken for
    // one that costs nothing.
    EXPECT_EQ(fin_unit_cost(MockSeed::menu_item_id(c.item), c.size), c.cost) << c.item << " " << c.size;
  }
  EXPECT_EQ(fin_unit_cost("no-such-item", "one_size"), std::nullopt);
}

TEST(FinancialShares, APartOfAWholeReadsToTheNearestTenthOfAPercent) {
  struct Case {
    double part, whole, pct;
  };
  const Case cases[] = {
      {23, 80, 28.8},    // exactly 28.75 %: the half goes up, not to 28.7
      {41, 80, 51.3},    // 51.25 %
      {51, 80, 63.8},    // 63.75 %
      {-23, 80, -28.8},  // a loss rounds away from zero as well
      {1, 3, 33.3},
      {2, 3, 66.7},
      {0, 7, 0.0},
      {80, 80, 100.0},
  };
  // The comparison is exact, so the result has to be the very double that 28.8 is written as, with
  // no error left from the scaling.
  for (const auto& c : cases) EXPECT_EQ(pct_tenths(c.part, c.whole), c.pct) << c.part << " of " << c.whole;
}

TEST_F(Financial, TheEleventhExportInAMinuteIsRefused) {
  const std::string path = "/reports/branches/" + kAll + "/channel-breakdown";
  // The request is built here because the fixture's call() sets no headers.
  auto export_read = [&](const char* mark) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    r.headers.set("X-Palvo-Export", mark);
    return server->dispatch(r, Persona::owner);
  };
  // These ten use up the allowance, so the next marked read is the first to be refused.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(export_read("1").status, 200) << i;
  const MockResponse refused = export_read("1");
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.body.find("EXPORT_RATE_LIMITED"), std::string::npos);
  // Sent while the limit is in force, so a 200 proves that only the exact mark "1" falls under it.
  EXPECT_EQ(export_read("true").status, 200);  // not an export mark: never counted
  // An ordinary read of the same route is still answered after the exports are cut off.
  EXPECT_EQ(call("GET", path).status, 200);
}

// The export is counted before its dates are read: one refused for them has used its place.
TEST_F(Financial, AnExportRefusedForItsDatesUsesItsPlace) {
  const std::string path = "/reports/branches/" + kAll + "/channel-breakdown";
  auto export_read = [&](const char* from) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    r.headers.set("X-Palvo-Export", "1");
    // A null leaves the bound out, which makes the last read faultless except for the limit.
    if (from) r.query.set("from", {from});
    return server->dispatch(r, Persona::owner);
  };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(export_read("yesterday").status, 400) << i;
  // The ten reads before this one all failed on their dates, so a refusal here means that each was
  // counted first.
  EXPECT_EQ(export_read(nullptr).status, 429);
}

TEST_F(Financial, TheSalesSeriesCutsPeriodsOnCairosWallClock) {
  // A quiet year of the history with a few orders of our own in Zamalek.
  const auto order = [&](const std::string& id, const std::string& at, const char* status, int64_t total) {
    Row row = Json::object();
    row.add("id", id);
    row.add("branch_id", SeedIds::zamalek());
    row.add("created_at", at);
    row.add("status", status);
    row.add("order_type", "dine_in");
    row.add("payment_method", "card");
    row.add("total_amount", total);
    // The table is told not to add timestamps, since the periods are cut by the created_at given
    // here.
    db->table("orders").insert(row, /*timestamps=*/false);
  };
  // This order and the summer one share a UTC time of day but fall on different sides of midnight
  // in Cairo, so a fixed offset of either +2 or +3 would put one of them on the wrong date.
  order("w1", "2001-01-10T21:30:00Z", "completed", 1000);  // 23:30 on the 10th in Cairo (winter, +2)
  order("w2", "2001-01-10T22:30:00Z", "completed", 2000);  // 00:30 on the 11th
  order("w3", "2001-01-10T22:40:00Z", "voided", 500);
  order("w4", "2001-01-10T22:50:00Z", "refunded", 700);
  order("s1", "2001-07-10T21:30:00Z", "completed", 3000);  // 00:30 on 11 July (summer, +3)
  const std::string path = "/reports/branches/" + SeedIds::zamalek() + "/sales/timeseries";
  const Query window = {{"from", "2001-01-01T00:00:00Z"}, {"to", "2001-12-31T00:00:00Z"}};
  // No value leaves the parameter out, while an empty text sends it empty; both come out as daily.
  const auto series = [&](std::optional<std::string> granularity) {
    Query q = window;
    if (granularity) q.push_back({"granularity", *granularity});
    return ok(path, q);
  };
  const Json daily = series(std::nullopt);
  // Five orders on three dates give three entries: days without orders are not filled in.
  ASSERT_EQ(daily.items().size(), 3u);
  EXPECT_EQ(daily.items()[0].find("period")->text(), "2001-01-10T00:00:00");
  EXPECT_EQ(daily.items()[1].find("period")->text(), "2001-01-11T00:00:00");
  EXPECT_EQ(daily.items()[2].find("period")->text(), "2001-07-11T00:00:00");
  const Json& eleventh = daily.items()[1];
  // Three orders fall on this day, but only w2 counts as an order and brings revenue; the voided
  // w3 has a count of its own.
  EXPECT_EQ(eleventh.find("orders")->as_i64(), 1);
  EXPECT_EQ(eleventh.find("revenue")->as_i64(), 2000);
  EXPECT_EQ(eleventh.find("voided")->as_i64(), 1);
  EXPECT_EQ(eleventh.find("refunded")->as_i64(), 0);
  EXPECT_EQ(eleventh.find("revenue_by_method")->find("card")->as_i64(), 2000);
  // Anything but exactly "hourly" or "monthly" is daily.
  for (const char* g : {"weekly", "HOURLY", "daily", ""}) EXPECT_EQ(json::write(series(g)), json::write(daily)) << g;
  const Json hourly = series("hourly");
  // The three orders of the 11th, at 00:30, 00:40 and 00:50, share one hour, so the hourly series
  // has three entries as well.
  ASSERT_EQ(hourly.items().size(), 3u);
  EXPECT_EQ(hourly.items()[1].find("period")->text(), "2001-01-11T00:00:00");
  const Json monthly = series("monthly");
  // January takes w1 and w2, which makes its 2 orders, and July takes s1. The months in between
  // are absent.
  ASSERT_EQ(monthly.items().size(), 2u);
  EXPECT_EQ(monthly.items()[0].find("period")->text(), "2001-01-01T00:00:00");
  EXPECT_EQ(monthly.items()[0].find("orders")->as_i64(), 2);
  // The branch checks and an unreadable bound are refused as by the other reports.
  EXPECT_EQ(call("GET", "/reports/branches/" + SeedIds::dokki() + "/sales/timeseries").status, 403);
  EXPECT_EQ(call("GET", path, {{"from", "yesterday"}}).status, 400);
}

// Each request carries an unreadable date, so the status shows which check spoke first: the 400
// appears only once the right and the branch have both passed.
TEST_F(Financial, AChannelReadChecksItsRightThenItsBranchThenItsPeriod) {
  const auto read = [&](const std::string& branch, Persona as) {
    ApiRequest r{"GET", "/reports/branches/" + branch + "/channel-breakdown", {}, std::nullopt, {}, {}};
    r.query.set("from", {"yesterday"});
    return server->dispatch(r, as).status;
  };
  EXPECT_EQ(read(SeedIds::zamalek(), Persona::noOrders), 403);
  EXPECT_EQ(read(SeedIds::dokki(), Persona::owner), 403);
  EXPECT_EQ(read(SeedIds::zamalek(), Persona::owner), 400);
}

}  // namespace
}  // namespace palvo::app::mock
