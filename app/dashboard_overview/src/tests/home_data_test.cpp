/*
 * Checks the home page's figures at two levels: helpers such as rank_branches and share_bar get
 * values built by hand, while HomeModel and the providers run over a container whose transport
 * answers from a script. A container test usually scripts its answers, attaches a model or a
 * listener, runs the manual clock so pending reads finish, then looks at the results and the
 * requests sent. A change of scope, a retry or an invalidation needs another run of the clock
 * before its effect is read. Each World has its own clock and fakes.
 */
#include "palvo/app/overview/home_data.h"
#include "palvo/api/authz_api.h"
#include "home_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/transport_chain.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::overview {
namespace {

// The text must be valid JSON: the result is unwrapped on the spot, with no branch for a failed
// parse.
Json parse(const char* text) {
  return palvo::json::parse(text).value();
}

// The order count is fixed at 1, so the orders summed over such rows equal the number of rows. The
// KPI test counts on this when two rows give 2 orders.
BranchComparison branch(const char* id, int64_t revenue, const char* methods = "{}") {
  BranchComparison b;
  b.branch_id = id;
  b.branch_name = std::string("Branch ") + id;
  b.total_revenue = revenue;
  b.total_orders = 1;
  b.revenue_by_method = parse(methods);
  return b;
}

TEST(HomeFigures, PaymentMapsSumSkipOddShapesAndSortLargestFirst) {
  const Json first = parse(R"({"cash":1000,"card":2500.4,"wallet":"lots","mixed":-5})");
  const Json second = parse(R"({"cash":500})");
  const Json odd = parse(R"([1,2])");
  // Cash adds up over both maps, 1000 + 500 = 1500, and 2500.4 rounds to 2500. The text amount and
  // the negative one give no slice, and an array or a null pointer in the list is passed over.
  const auto slices = payment_slices(sum_method_maps({&first, &second, &odd, nullptr}));
  EXPECT_EQ(slices, (std::vector<PaymentSlice>{{"card", 2500}, {"cash", 1500}}));
  const Json halves = parse(R"({"a":2.5,"b":-2.5,"c":1e300})");
  // Halves round away from zero on both sides, and an amount beyond the range of int64_t counts as
  // 0 instead of overflowing. The negative sum is still present here, so leaving negatives out is
  // the work of payment_slices, not of the summing.
  EXPECT_EQ(sum_method_maps({&halves}), (std::vector<std::pair<std::string, int64_t>>{{"a", 3}, {"b", -3}, {"c", 0}}));
}

TEST(HomeFigures, BranchesRankBySixBestWithTheirShareOfTheBest) {
  std::vector<BranchComparison> list;
  // Seven rows for six places: "a" with 0 ranks last and drops out. The tie at 10 keeps the input
  // order, "b" before "c". Shares are taken against the best, 50, so 7 gives 7 / 50 = 0.14 and 3
  // gives 0.06.
  const int64_t revenues[] = {0, 10, 10, 50, 5, 7, 3};
  const char* ids[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (int i = 0; i < 7; ++i) list.push_back(branch(ids[i], revenues[i]));
  const auto ranked = rank_branches(list);
  ASSERT_EQ(ranked.size(), 6u);
  const std::pair<const char*, double> expected[] = {{"d", 1.0},  {"b", 0.2}, {"c", 0.2},
                                                     {"f", 0.14}, {"e", 0.1}, {"g", 0.06}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ranked[i].row.branch_id, expected[i].first);
    EXPECT_DOUBLE_EQ(ranked[i].pct, expected[i].second);
  }
  // When the best branch took nothing there is no base to divide by, and the share must come out
  // as 0 rather than NaN.
  const auto zeros = rank_branches({branch("a", 0), branch("b", 0)});
  EXPECT_DOUBLE_EQ(zeros[0].pct, 0);
}

TEST(HomeFigures, AShareBarKeepsEveryShareInSightAtTwoPercentOfTheLargest) {
  // The bar is the value or 2 % of max, whichever is larger: 1 of 100 is lifted to 2, and 3 of
  // 1000 to 20, while 40 of 100 stays as it is. Negative values and NaN get the same floor. A max
  // of 0 gives 0 whatever the value, as the case of 5 shows.
  struct Case {
    double value, max, bar;
  };
  // A channel that took nothing still draws its sliver, as one that took very little does.
  for (const Case& c : {Case{100, 100, 100}, Case{40, 100, 40}, Case{1, 100, 2}, Case{0, 100, 2}, Case{-5, 100, 2},
                        Case{NAN, 100, 2}, Case{0, 1, 0.02}, Case{5, 0, 0}, Case{3, 1000, 20}}) {
    EXPECT_DOUBLE_EQ(share_bar(c.value, c.max), c.bar) << c.value << " of " << c.max;
  }
}

TEST(HomeFigures, KpisComeFromTheBranchReportOrTheSumOfBranches) {
  // A HomeData on which nothing was set gives zero figures and does not count as loading, so a
  // page without a scope shows no endless wait.
  HomeData none;
  EXPECT_EQ(none.kpis(), HomeKpis{});
  EXPECT_FALSE(none.kpi_loading());
  EXPECT_TRUE(none.payments().empty());

  HomeData branch_scope;
  branch_scope.branch_id = "b";
  // The branch report's own flag is enough to make the figures count as loading in branch scope;
  // the comparison is still empty at this point.
  branch_scope.branch_sales.loading = true;
  EXPECT_TRUE(branch_scope.kpi_loading());
  OrgComparisonReport report;
  report.branches = {branch("a", 1000), branch("b", 3000)};
  report.branches[1].total_tips = 50;
  branch_scope.comparison.value = report;
  branch_scope.branch_sales.loading = false;
  branch_scope.branch_sales.failed = true;  // the branch report failed: sums over every branch
  // Revenue is 1000 + 3000, orders are 1 + 1, and the 50 in tips comes from the second row alone.
  // The failed branch report is therefore not read as zero sales.
  EXPECT_EQ(branch_scope.kpis(), (HomeKpis{4000, 2, 0, 50}));
  // The fallback covers the figures but does not hide the failure: the payments still report it.
  EXPECT_TRUE(branch_scope.payments_failed());
  // The branch report holds no value here, so the name has to come from the comparison row whose
  // id matches the scope.
  EXPECT_EQ(branch_scope.branch_name(), "Branch b");

  HomeKpis k{1001, 2, 0, 0};
  EXPECT_EQ(k.avg_ticket(), 501);  // 500.5 rounds half up
  // No orders means no average, and the guard against dividing by zero answers 0.
  EXPECT_EQ((HomeKpis{1000, 0, 0, 0}).avg_ticket(), 0);
}

TEST(HomeFigures, TimeZoneLabels) {
  EXPECT_EQ(timezone_label("Africa/Cairo").first, "common.cairoTime");
  EXPECT_EQ(timezone_label("Asia/Riyadh").second, "Riyadh");
  // The second part is the city alone, without the region before the slash and with the underscore
  // shown as a space.
  EXPECT_EQ(timezone_label("America/New_York").second, "New York");
}

// A container with its outside replaced by fakes, which stay reachable here so a test can script
// answers and inspect requests. Members are built in the order they are declared: the clock must
// come before the container that takes it, and the reference c after the pointer it refers to.
struct World {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  Container& c = *container;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<app::testing::MemoryPreferences> prefs = std::make_shared<app::testing::MemoryPreferences>();
  std::shared_ptr<app::testing::ScriptedTransport> core = std::make_shared<app::testing::ScriptedTransport>();
  // The default user is enough for organisation scope. A test about roles passes its own session,
  // which is stored in the gateway before any provider is read.
  explicit World(SessionInfo who = app::testing::user("u1")) {
    gateway->stored = std::move(who);
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    // The cache is a null pointer, so no stored answer can take the place of a scripted one.
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    // A local copy lets the lambda share ownership of the transport. Naming the member inside the
    // lambda would capture this instead and tie the override to the lifetime of the World.
    auto inner = core;
    // Only the innermost transport is scripted. Requests still pass through dash_transport, so the
    // tests see what that chain sends on.
    c.override_with(transportProvider, [inner](Ref& ref) { return dash_transport(ref, inner); });
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    // There are no text tables at all, so the tests compare text keys and data, not translated
    // wording.
    c.override_value(stringsProvider, std::make_shared<const Strings>(std::map<std::string, StringTable>{}));
  }
};

TEST(HomeModel, ReadsTheComparisonForTheOrganisationAndTheBranchReportInBranchScope) {
  World w;
  const std::string comparison = R"({"org_id":"org-1","branches":[
    {"branch_id":"b1","branch_name":"Zamalek","total_revenue":150000,"total_orders":30,"voided_orders":1,
     "avg_order_value":5000,"void_rate_pct":3.2,
     "total_tips":500,"revenue_by_method":{"cash":100000,"card":50000}},
    {"branch_id":"b2","branch_name":"Maadi","total_revenue":50000,"total_orders":20,"voided_orders":0,
     "avg_order_value":2500,"void_rate_pct":0,
     "revenue_by_method":{"cash":50000}}]})";
  w.core->answer_on("/reports/orgs/org-1/comparison", 200, comparison);
  HomeModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.revenue(), 200000);
  EXPECT_EQ(model.orders(), 50);
  // The average is total revenue over total orders, 200000 / 50 = 4000. Averaging the two branch
  // averages, 5000 and 2500, would give 3750, which is wrong when branches have different numbers
  // of orders.
  EXPECT_EQ(model.avgTicket(), 4000);
  // The second branch leaves out total_tips, which counts as 0 in the sum.
  EXPECT_EQ(model.tips(), 500);
  // Cash from both branches joins into one slice of 150000, beside card with 50000.
  EXPECT_EQ(model.payments().size(), 2u);
  EXPECT_EQ(model.rankedBranches().size(), 2u);
  EXPECT_EQ(model.status(), ViewModel::Status::Ready);
  // This points into the list of sent requests, so it is used before the clock runs again and more
  // requests are added.
  const ApiRequest* read = nullptr;
  for (const auto& r : w.core->sent)
    if (r.path == "/reports/orgs/org-1/comparison") read = &r;
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->query.find("from") && read->query.find("to"));
  // The figures are sums over every branch, so the request is bounded by its dates and carries no
  // limit on the rows.
  EXPECT_FALSE(read->query.find("limit"));

  // Branch scope: the branch report gives the figures, the comparison still ranks.
  w.core->answer_on("/reports/orgs/org-1/comparison", 200, comparison);
  w.core->refuse_on("/reports/branches/b2/sales", ApiException(500, std::nullopt, "down"));
  w.c.notifier(scopeProvider).set_branch(std::string("b2"));
  w.clock.run_pending();
  w.clock.advance(60'000);  // past any retry
  EXPECT_TRUE(model.branchScope());
  EXPECT_EQ(model.branchName(), "Maadi");
  if (model.paymentsFailed()) {
    EXPECT_EQ(model.revenue(), 200000);  // falls back to the sum over every branch
  }
}

// A teller or branch manager works at one branch: the page reads that branch's
// report and series and shows no other branch, even when the comparison (an
// organisation-wide read) holds them, and even with "all branches" in scope.
TEST(HomeModel, AUserOfOneBranchSeesThatBranchAlone) {
  // All three users have the same branch_id, so the table shows that the role decides whether a
  // user is held to one branch, not the mere presence of an id.
  struct Case {
    const char* role;
    bool pinned;
  } cases[] = {{"teller", true}, {"branch_manager", true}, {"org_admin", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.role);
    auto who = app::testing::user("u1", k.role);
    who.user.branch_id = "b2";
    World w(who);
    // The comparison holds both branches for every role. A pinned user's 50000 and single row
    // therefore show that the model filters the answer, and not that the answer was already
    // narrow.
    w.core->answer_on("/reports/orgs/org-1/comparison", 200, R"({"org_id":"org-1","branches":[
      {"branch_id":"b1","branch_name":"Zamalek","total_revenue":150000,"total_orders":30,"voided_orders":1,
       "avg_order_value":5000,"void_rate_pct":3.2,"revenue_by_method":{"cash":150000}},
      {"branch_id":"b2","branch_name":"Maadi","total_revenue":50000,"total_orders":20,"voided_orders":0,
       "avg_order_value":2500,"void_rate_pct":0,"revenue_by_method":{"cash":50000}}]})");
    w.core->answer_on("/reports/branches/b2/sales", 200, R"({"branch_id":"b2","branch_name":"Maadi",
      "total_revenue":50000,"total_orders":20,"voided_orders":0,"revenue_by_method":{"cash":50000}})");
    HomeModel model;
    model.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(model.branchScope(), k.pinned);
    EXPECT_EQ(model.revenue(), k.pinned ? 50000 : 200000);
    EXPECT_EQ(model.rankedBranches().size(), k.pinned ? 1u : 2u);
    // Both flags are checked for every role, so a page that asks for its own series and also for
    // that of all branches fails, even if it shows the right figures.
    bool all_branch_series = false, own_series = false;
    for (const auto& r : w.core->sent) {
      if (r.path.find("/reports/branches/00000000-0000-0000-0000-000000000000/") == 0) all_branch_series = true;
      if (r.path == "/reports/branches/b2/sales/timeseries") own_series = true;
    }
    EXPECT_EQ(own_series, k.pinned);
    EXPECT_EQ(all_branch_series, !k.pinned);
    if (k.pinned) {
      EXPECT_EQ(model.branchName(), "Maadi");
      EXPECT_EQ(model.rankedBranches().front().toMap().value("id").toString(), "b2");
    }
  }
}

// A list answered with an empty body has nothing in it.
TEST(HomeModel, AnEmptySeriesAnswerIsAnEmptyChart) {
  World w;
  w.core->answer_on("/reports/branches/" + std::string(kAllBranches) + "/sales/timeseries", 200, "");
  // The key is the text of the range, a newline and the granularity. Listening and reading use the
  // same string, since a different key would name a different state.
  const std::string key =
      RangeKey{"2026-01-01T00:00:00.000Z", kAllBranches, "2026-01-31T23:59:59.999Z"}.str() + "\ndaily";
  auto sub = w.c.listen(homeTimeseriesProvider, key, [](const auto&) {});
  w.clock.run_pending();
  const auto& state = w.c.read(homeTimeseriesProvider, key);
  // An empty body has to count as success: no error, a value that is present, and no points in it.
  // The assertion on has_value guards the dereference that follows.
  EXPECT_TRUE(state.error == nullptr);
  ASSERT_TRUE(state.value.has_value());
  EXPECT_TRUE(state.value->empty());
  sub.cancel();
}


// Gives the last request sent to the path, so after a retry it is the retry that is seen, or null
// when there was none. The pointer refers into core.sent and should not be kept while further
// requests are sent.
const ApiRequest* sent_to(const app::testing::ScriptedTransport& core, const std::string& path) {
  const ApiRequest* hit = nullptr;
  for (const auto& r : core.sent)
    if (r.path == path) hit = &r;
  return hit;
}

// One model goes through stages that build on each other: organisation scope with an answer for
// each card, a margin retry that fails, then branch scope with its tills. The stages share the
// World, so an answer scripted earlier stays in use until it is replaced.
TEST(HomeModel, EachCardReadsItsOwnScopeAndKeepsItsOwnFailure) {
  World w;
  const std::string all = kAllBranches;
  w.core->answer_on("/reports/orgs/org-1/comparison", 200,
                    R"({"org_id":"org-1","branches":[{"branch_id":"b1","branch_name":"Zamalek","total_revenue":1000,"total_orders":2,
                        "avg_order_value":500,"void_rate_pct":0,
                        "voided_orders":0,"revenue_by_method":{}}]})");
  w.core->answer_on("/reports/branches/" + all + "/sales/timeseries", 200,
                    R"([{"period":"2026-01-01T00:00:00","revenue":500,"orders":1,"line_items":2,"addons":0,"discount":0,"tax":0,"voided":0},
                        {"period":"2026-01-02T00:00:00","revenue":700,"orders":1,"line_items":3,"addons":1,"discount":0,"tax":0,"voided":0}])");
  w.core->answer_on("/reports/branches/" + all + "/delivery-sales", 200,
                    R"({"total_revenue":10000,"total_orders":4,"avg_order_value":2500,"total_delivery_fees":800,"cancelled_orders":1,
                        "channels":[{"channel":"in_mall","revenue":9900,"orders":3,"avg_order_value":3300,"delivery_fees":600,"cancelled_orders":1},
                                    {"channel":"drone","revenue":100,"orders":1,"avg_order_value":100,"delivery_fees":200,"cancelled_orders":0}]})");
  // Latte has a flag and a sold count, while Tea has no margin, no flag and no sales. Together
  // they cover a row that gives a reason and a row that has none to give.
  w.core->answer_on("/insights/branches/" + all + "/margin-watch", 200,
                    R"({"branch_id":"00000000-0000-0000-0000-000000000000","target_pct":68,
                        "top":[{"item_name":"Latte","size_label":"one_size","margin":1200,"margin_pct":62.5,"quantity_sold":4,
                                "menu_item_id":"m1","on_menu":true,"prev_quantity":0,"revenue":1920,
                                "flags":[{"kind":"seasonal_dip","link":"","params":{}}]}],
                        "bottom":[{"item_name":"Tea","size_label":"large","quantity_sold":0,"flags":[],
                                   "menu_item_id":"m2","on_menu":true,"prev_quantity":0,"revenue":0}],
                        "open_signals":2,"rows_cost_unknown":0,
                        "totals":{"revenue":9000,"margin_known":3000,"prev_margin_known":4000,"margin_pct":33.3,
                                   "below_target_gap":0,"cost_known":6000,"prev_revenue":10000,"revenue_cost_unknown":0}})");
  HomeModel model;
  model.attach(w.container);
  w.clock.run_pending();

  // Organisation scope: every branch (the all-zero id), no till read.
  EXPECT_FALSE(model.tills().value("shown").toBool());
  for (const auto& r : w.core->sent) EXPECT_EQ(r.path.find("/tills/"), std::string::npos) << r.path;
  const ApiRequest* margin_read = sent_to(*w.core, "/insights/branches/" + all + "/margin-watch");
  ASSERT_NE(margin_read, nullptr);
  EXPECT_TRUE(margin_read->query.find("from") && margin_read->query.find("to"));
  const ApiRequest* series = sent_to(*w.core, "/reports/branches/" + all + "/sales/timeseries");
  ASSERT_NE(series, nullptr);
  ASSERT_TRUE(series->query.find("granularity"));
  // A query parameter holds a list of values, and the granularity is the first of them.
  EXPECT_EQ(series->query.find("granularity")->front(), "daily");

  const QVariantMap trend = model.trend();
  EXPECT_FALSE(trend.value("awaiting").toBool());
  // Each of the two periods in the answer gives one value and one label, and the two lists must
  // stay the same length.
  EXPECT_EQ(trend.value("values").toList().size(), 2);
  EXPECT_EQ(trend.value("labels").toList().size(), 2);

  const QVariantMap delivery = model.delivery();
  EXPECT_EQ(delivery.value("revenue").toLongLong(), 10000);
  // The maximum is that of the largest channel, 9900, not the total of 10000, because the bars
  // compare channels with each other.
  EXPECT_EQ(delivery.value("maxRevenue").toLongLong(), 9900);
  const QVariantList channels = delivery.value("channels").toList();
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels[1].toMap().value("channel").toString(), "drone");  // the answer's order, its own name
  EXPECT_EQ(channels[0].toMap().value("cancelled").toLongLong(), 1);

  const QVariantMap margin = model.margin();
  EXPECT_FALSE(margin.value("empty").toBool());
  EXPECT_FALSE(margin.value("up").toBool());
  // The known margin went from 4000 to 3000, so the change is 1000 / 4000 = 0.25. It is given as a
  // size without a sign, and "up" carries the direction.
  EXPECT_DOUBLE_EQ(margin.value("change").toDouble(), 0.25);
  const QVariantMap top = margin.value("top").toList().at(0).toMap();
  EXPECT_EQ(top.value("size").toString(), "");                // one size shows no size label
  EXPECT_EQ(top.value("reason").toString(), "seasonal_dip");  // the first flag wins over the sold count
  const QVariantMap bottom = margin.value("bottom").toList().at(0).toMap();
  EXPECT_FALSE(bottom.contains("margin"));                    // shown as "—"
  EXPECT_EQ(bottom.value("reason").toString(), "");           // nothing sold, no flag: no reason line

  // A failed margin read fails that card only; its retry reads it again.
  w.core->refuse_on("/insights/branches/" + all + "/margin-watch", ApiException(404, std::nullopt, "gone"));
  // Scripting the refusal changes nothing on the page by itself. The retry starts the read that
  // meets it, and the run of the clock completes that read.
  model.retryMargin();
  w.clock.run_pending();
  EXPECT_TRUE(model.margin().value("failed").toBool());
  EXPECT_FALSE(model.delivery().value("failed").toBool());
  EXPECT_FALSE(model.trend().value("failed").toBool());

  // Branch scope: the open tills of that branch, in the answer's order.
  w.core->answer_on("/tills/branches/b1/open", 200,
                    R"([{"id":"t1","branch_id":"b1","teller_id":"u1","teller_name":"Mona","device_code":"T-01",
                         "verification":"unverified","opened_while_another_open":true,"status":"open",
                         "opening_cash":0,"opening_cash_was_edited":false,"disagreement_count":0,
                         "opened_at":"2026-01-01T08:00:00Z"},
                        {"id":"t2","branch_id":"b1","teller_id":"u2","teller_name":"Ali","verification":"server",
                         "opened_while_another_open":false,"status":"open","opening_cash":0,
                         "opening_cash_was_edited":false,"disagreement_count":0,"opened_at":"2026-01-01T09:00:00Z"}])");
  // A new branch means new reads under that branch's id, which is why the till answer is scripted
  // before the scope changes.
  w.c.notifier(scopeProvider).set_branch(std::string("b1"));
  w.clock.run_pending();
  const QVariantMap tills = model.tills();
  EXPECT_TRUE(tills.value("shown").toBool());
  const QVariantList rows = tills.value("rows").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value("device").toString(), "T-01");
  // This till is unverified and was also opened while another was open. The row shows that such a
  // till is flagged, not which of the two facts is enough.
  EXPECT_TRUE(rows[0].toMap().value("flagged").toBool());
  // The second till has no device_code, and the row gives an empty text for it.
  EXPECT_EQ(rows[1].toMap().value("device").toString(), "");
  // Only the request is checked here: the margin card must follow the scope to the branch.
  EXPECT_NE(sent_to(*w.core, "/insights/branches/b1/margin-watch"), nullptr);

  // A failed till read reads as no open till.
  w.core->refuse_on("/tills/branches/b1/open", ApiException(403, std::nullopt, "no"));
  // The read succeeded before, so it has to be invalidated for the refusal to be met. The argument
  // is the branch id, which limits this to the tills of that branch.
  w.c.invalidate(homeOpenTillsProvider, "b1");
  w.clock.run_pending();
  EXPECT_TRUE(model.tills().value("failed").toBool());
  // The two rows read earlier must not linger after the failure, and the list is empty although
  // "failed" is set.
  EXPECT_TRUE(model.tills().value("rows").toList().isEmpty());
}

// A channel card names the service's four channels and shows any other by
// its own text; a margin row's size follows the name on the reading side,
// isolated, so mixed scripts keep their order.
TEST(HomeModel, ChannelsAreNamedAndSizesFollowTheNameOnTheReadingSide) {
  // A channel outside the four has no text key, so its id serves as the text, and the last part
  // falls back to "store" as for most of the known ones.
  const std::pair<const char*, ChannelLabel> channels[] = {
      {"in_mall", {"delivery.inMall", "In the mall", "store"}},
      {"outside", {"delivery.outside", "Outside", "bike"}},
      {"umbrella", {"delivery.umbrella", "Umbrella", "store"}},
      {"pickup", {"delivery.pickup", "Pickup", "store"}},
      {"drone", {"", "drone", "store"}},
  };
  for (const auto& [channel, label] : channels) EXPECT_EQ(delivery_channel_label(channel), label) << channel;

  const std::string all = kAllBranches;
  // The leading mark, U+200E or U+200F, gives the separator the direction of the page's language.
  // U+2068 and U+2069 isolate the size, so a Latin size in an Arabic line does not move the dot.
  const std::pair<const char*, const char*> languages[] = {{"en", "\u200E · \u2068Regular\u2069"},
                                                           {"ar", "\u200F · \u2068Regular\u2069"}};
  for (const auto& [lang, size_line] : languages) {
    World w;
    // The language is set before the model attaches, so its rows are first built with the right
    // direction mark.
    w.c.notifier(localeProvider).set(lang);
    w.core->answer_on("/insights/branches/" + all + "/margin-watch", 200,
                      R"({"branch_id":"00000000-0000-0000-0000-000000000000","target_pct":68,
                          "top":[{"item_name":"Iced Spanish Latte","size_label":"Regular","margin":1200,"quantity_sold":4,"flags":[],
                                  "menu_item_id":"m1","on_menu":true,"prev_quantity":0,"revenue":2000},
                                 {"item_name":"Tea","size_label":"one_size","margin":100,"quantity_sold":1,"flags":[],
                                  "menu_item_id":"m2","on_menu":true,"prev_quantity":0,"revenue":300}],
                          "bottom":[],"open_signals":0,"rows_cost_unknown":0,
                          "totals":{"revenue":9000,"margin_known":3000,"prev_margin_known":0,"below_target_gap":0,
                                    "cost_known":6000,"prev_revenue":0,"revenue_cost_unknown":0}})");
    w.core->answer_on("/reports/branches/" + all + "/delivery-sales", 200,
                      R"({"total_revenue":300,"total_orders":2,"avg_order_value":150,"total_delivery_fees":0,"cancelled_orders":0,
                          "channels":[{"channel":"umbrella","revenue":200,"orders":1,"avg_order_value":200,"delivery_fees":0,"cancelled_orders":0},
                                      {"channel":"pickup","revenue":100,"orders":1,"avg_order_value":100,"delivery_fees":0,"cancelled_orders":0}]})");
    HomeModel model;
    model.attach(w.container);
    w.clock.run_pending();
    const QVariantList top = model.margin().value("top").toList();
    ASSERT_EQ(top.size(), 2) << lang;
    EXPECT_EQ(top[0].toMap().value("sizeLine").toString().toStdString(), size_line) << lang;
    EXPECT_FALSE(top[1].toMap().contains("sizeLine")) << lang;  // one size: nothing after the name
    const QVariantList cards = model.delivery().value("channels").toList();
    ASSERT_EQ(cards.size(), 2) << lang;
    EXPECT_EQ(cards[0].toMap().value("labelKey").toString(), "delivery.umbrella");
    EXPECT_EQ(cards[1].toMap().value("labelKey").toString(), "delivery.pickup");
  }
}

TEST(HomePrefetch, WarmsTheSeriesAndComparisonAndTheBranchReportOnlyInBranchScope) {
  World w;
  w.clock.run_pending();  // the session and its organisation
  const std::string all = kAllBranches;
  w.core->answer_on("/reports/orgs/org-1/comparison", 200, R"({"branches":[],"org_id":"org-1"})");
  // The series is refused on purpose, to take the warm-up through its failure path.
  w.core->refuse_on("/reports/branches/" + all + "/sales/timeseries", ApiException(404, std::nullopt, "gone"));
  prefetch_home(w.c);
  w.clock.run_pending();
  std::vector<std::string> paths;
  // Other reads, such as the session's, are left out so that the paths can be compared as an exact
  // list, order and repeats included.
  for (const auto& r : w.core->sent)
    if (r.path.starts_with("/reports") || r.path.starts_with("/insights") || r.path.starts_with("/tills"))
      paths.push_back(r.path);
  // The series and then the comparison; the series failed while warmed, so it was invalidated and read afresh.
  EXPECT_EQ(paths, (std::vector<std::string>{"/reports/branches/" + all + "/sales/timeseries",
                                             "/reports/orgs/org-1/comparison",
                                             "/reports/branches/" + all + "/sales/timeseries"}));
  EXPECT_EQ(home_keys(w.c).branch_range, "");

  w.c.notifier(scopeProvider).set_branch(std::string("b1"));
  // Requests of the first warm-up are dropped, so the checks below see only what branch scope
  // sends.
  w.core->sent.clear();
  prefetch_home(w.c);
  w.clock.run_pending();
  bool branch_sales = false;
  // The margin, delivery and till reads are left to the page itself; warming must not send them,
  // even with a branch in scope.
  for (const auto& r : w.core->sent) {
    branch_sales = branch_sales || r.path == "/reports/branches/b1/sales";
    EXPECT_EQ(r.path.find("margin-watch"), std::string::npos);
    EXPECT_EQ(r.path.find("delivery-sales"), std::string::npos);
    EXPECT_EQ(r.path.find("/tills/"), std::string::npos);
  }
  EXPECT_TRUE(branch_sales);
}

// The nudge counts every step of the checklist, optional ones too.
TEST(HomeModel, SetupProgressCountsTheOnboardingStepsOfTheOrganisation) {
  World w;
  w.core->answer_on("/orgs/org-1/onboarding", 200,
                    R"({"can_complete":false,"completed":false,"org_id":"org-1","recipe_coverage":0.5,
                        "steps":[{"count":1,"done":true,"key":"menu","required":true},
                                 {"count":0,"done":false,"key":"staff","required":true},
                                 {"count":2,"done":true,"key":"tables","required":false}]})");
  auto sub = w.c.listen(homeSetupProgressProvider, [](const auto&) {});
  w.clock.run_pending();
  // The pair is total steps, then steps done. All three count, with "menu" and "tables" done,
  // which gives 3 and 2; counting only the required steps would give 2 and 1.
  EXPECT_EQ(w.c.read(homeSetupProgressProvider), (std::optional<SetupProgress>(SetupProgress{3, 2})));
  sub.cancel();
}

// The onboarding redirect and the home page's nudge read one status: an
// organisation admin's home sends one GET, and both answers come from it.
TEST(HomeModel, TheRedirectAndTheNudgeShareOneOnboardingRead) {
  World w;
  w.core->answer_on("/orgs/org-1/onboarding", 200,
                    R"({"can_complete":false,"completed":true,"org_id":"org-1","recipe_coverage":1,
                        "steps":[{"count":1,"done":true,"key":"menu","required":true},
                                 {"count":0,"done":false,"key":"staff","required":false}]})");
  // Both readers are in place before the clock runs, so a second read for the other one would show
  // up in the count.
  auto redirect = w.c.listen(sendsToOnboardingProvider, [](const auto&) {});
  HomeModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(w.c.read(sendsToOnboardingProvider));
  EXPECT_EQ(w.c.read(onboardingCompletedProvider), std::optional<bool>(true));
  // The page calls the checklist ready, yet an optional step is open: the nudge stays.
  EXPECT_EQ(w.c.read(homeSetupProgressProvider), (std::optional<SetupProgress>(SetupProgress{2, 1})));
  EXPECT_TRUE(nudge_visible(true, true, false, w.c.read(homeSetupProgressProvider)));
  // The count must be exactly 1: 0 would mean that nobody asked, and 2 that each reader keeps a
  // read of its own.
  int reads = 0;
  for (const auto& r : w.core->sent) reads += r.path == "/orgs/org-1/onboarding" ? 1 : 0;
  EXPECT_EQ(reads, 1);
  redirect.cancel();
}

TEST(HomeModel, TheNudgeFollowsTheProgressThePermissionAndTheDismissal) {
  World w;
  // The progress is fixed at 2 of 5 steps, so only the permission and the dismissal can change
  // whether the nudge shows.
  w.c.override_value(homeSetupProgressProvider, std::optional<SetupProgress>(SetupProgress{5, 2}));
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(
                        R"({"capabilities":["orders.read"],"role_kinds":["manager"],"user_id":"u1"})"));
  HomeModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(model.nudge().value("visible").toBool());  // may not edit the organisation's settings
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(
                        R"({"capabilities":["org.settings.edit"],"role_kinds":["org_admin"],"user_id":"u1"})"));
  // A new scripted answer alone does not reach the model; the permissions have to be read again
  // first.
  w.c.notifier(authzProvider).refresh();
  w.clock.run_pending();
  EXPECT_TRUE(model.nudge().value("visible").toBool());
  EXPECT_EQ(model.nudge().value("done").toInt(), 2);
  model.dismissNudge();
  // The dismissal takes effect at once, with no run of the clock in between.
  EXPECT_FALSE(model.nudge().value("visible").toBool());
  // The dismissal lasts for the run: a new page of the same run keeps it hidden.
  HomeModel again;
  // The second model shares only the container with the first, so the dismissal has to be kept
  // there and not in the model that was told to dismiss.
  again.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(again.nudge().value("visible").toBool());
}

}  // namespace
}  // namespace palvo::app::overview
