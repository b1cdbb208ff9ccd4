// The operations report's rankings over the demo: tellers, waiters and
// branches as bars of the largest revenues and tables in the service's order,
// and the value axis their charts share.
#include "operations/exclude_model.h"
#include "operations/export_model.h"
#include "operations/items_model.h"
#include "operations/overview_model.h"
#include "operations/ops_data.h"
#include "operations/ops_export.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/reports/reports_area.h"
#include "palvo/app/services/query_cache.h"
#include "operations/staff_model.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// A quarter of the maximum is rounded up to a round number, so four steps still cover the largest
// value: 30 / 4 = 7.5 gives 8, and 4 × 8 = 32; 1234567 gives 350000, and four of those make
// 1400000. With the integer flag the step does not drop below 1, so 1.3 gives 1 instead of 0.35.
// Zero, a negative maximum and NaN give 1, which leaves an empty chart with a usable axis.
TEST(OpsAxis, TheStepIsARoundQuarterOfTheMaximum) {
  struct Case {
    double maximum;
    bool integer;
    double step;
  };
  for (const Case& c : {Case{100, false, 25}, Case{30, false, 8}, Case{0, false, 1}, Case{-5, false, 1},
                        Case{1234567, false, 350000}, Case{30, true, 8}, Case{1.3, true, 1}, Case{1.3, false, 0.35},
                        Case{std::nan(""), false, 1}}) {
    EXPECT_DOUBLE_EQ(ops_nice_step(c.maximum, c.integer), c.step) << c.maximum << (c.integer ? " integer" : "");
  }
}

// The twelve values cycle through 0, 100, 200 and 300, three bars each. Ten places take the three
// 300s, the three 200s, the three 100s and a single 0. The ties t3, t7 and t11 must come out in
// the order they went in, so a sort that does not keep the order of equal values would break this.
TEST(OpsAxis, TheChartKeepsTheTenLargestInTheirOrderOnTies) {
  std::vector<OpsBar> bars;
  for (int i = 0; i < 12; ++i) bars.push_back({"t" + std::to_string(i), (i % 4) * 100});
  const auto top = ops_top_bars(bars);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].label, "t3");
  EXPECT_EQ(top[1].label, "t7");
  EXPECT_EQ(top[2].label, "t11");
  EXPECT_EQ(top[9].value, 0);
}

// Walks the whole log and keeps the latest match, so a repeated read is judged by its newest
// query. Null means the path was not asked for. The pointer leads into the transport's own log, so
// it must not be used after that log is cleared.
const ApiRequest* last_read_to(const ReportsWorld& w, const std::string& path) {
  const ApiRequest* hit = nullptr;
  for (const auto& r : w.transport->sent)
    if (r.path == path) hit = &r;
  return hit;
}

TEST(OpsStaff, EachTabReadsItsRankingOverTheScopesPeriod) {
  ReportsWorld w;
  struct Case {
    const char* kind;
    std::string path;
    bool limit;
  };
  // Without a branch chosen, this marker stands in the path where a branch id would be. The
  // comparison has no such place: its path is built on the organisation's id.
  const std::string all = kAllBranches;
  for (const Case& c : {Case{"tellers", "/reports/branches/" + all + "/tellers", true},
                        Case{"waiters", "/reports/branches/" + all + "/waiters", false},
                        Case{"branches", "/reports/orgs/" + mock::SeedIds::cafe_org() + "/comparison", false}}) {
    OpsStaffModel model;
    // The kind is set before attaching, so the first read already goes to the path under test.
    model.setKind(c.kind);
    model.attach(w.container);
    // Answers arrive only when the test clock runs its pending work; before this call the model
    // has nothing to show.
    w.clock.run_pending();
    ASSERT_TRUE(model.hasList()) << c.kind;
    EXPECT_EQ(model.status(), ViewModel::Status::Ready) << c.kind;
    const ApiRequest* read = last_read_to(w, c.path);
    ASSERT_NE(read, nullptr) << c.kind;
    EXPECT_TRUE(read->query.find("from") && read->query.find("to"));
    // Of the three rankings only the tellers' read sends a limit.
    EXPECT_EQ(read->query.find("limit") != nullptr, c.limit) << c.kind;
    EXPECT_GT(model.rows()->count(), 1) << c.kind;
    EXPECT_LE(model.bars().size(), 10) << c.kind;
    // Four steps and the zero line make five ticks, whatever the size of the figures.
    EXPECT_EQ(model.ticks().size(), 5) << c.kind;
    // Bars run largest first and none reaches past the axis top.
    double previous = 2;
    for (const QVariant& b : model.bars()) {
      // The share is the bar's length as a part of the axis. Since `previous` starts at 2, above
      // any share allowed here, the first bar is held only by the 1.0 bound and the later ones
      // also by their neighbour.
      const double share = b.toMap().value("share").toDouble();
      EXPECT_LE(share, previous);
      EXPECT_LE(share, 1.0);
      previous = share;
      EXPECT_TRUE(b.toMap().value("tip").toString().startsWith("Revenue: "));
    }
    // The coverage text belongs to the waiters' tab alone; on the other two it has to stay empty.
    EXPECT_EQ(model.coverage().isEmpty(), std::string(c.kind) != "waiters") << c.kind;
  }
}

TEST(OpsStaff, ABranchInScopeNarrowsTheStaffButNotTheComparison) {
  ReportsWorld w;
  // No kind is set here, and the read still has to go to the tellers' path: that is the model's
  // default.
  OpsStaffModel tellers;
  tellers.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  tellers.attach(w.container);
  OpsStaffModel branches;
  branches.setKind("branches");
  // The same branch is given to the comparison on purpose. It must make no difference there, as
  // the row count below shows: the table still has a row for each branch of the organisation.
  branches.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  branches.attach(w.container);
  w.clock.run_pending();
  EXPECT_NE(last_read_to(w, "/reports/branches/" + mock::SeedIds::zamalek() + "/tellers"), nullptr);
  EXPECT_EQ(branches.rows()->count(), static_cast<int>(mock::SeedIds::cafe_branches().size()));
  // The void rate comes as a percentage and shows as one.
  EXPECT_TRUE(branches.rows()->get(0).value("void").toString().contains('%'));
}

// The tellers' and the waiters' charts rank the ten largest; the branches'
// chart draws every branch of the organisation, largest first.
TEST(OpsStaff, TheBranchesChartDrawsEveryBranchAndThePeoplesTheTenLargest) {
  ReportsWorld w;
  // Any number above ten would do; thirteen leaves three tellers that the chart has to drop.
  constexpr int kMany = 13;
  // Registering the route again puts this handler in place of the demo's, so the model sees
  // exactly these thirteen branches.
  w.server->on("GET", api::reports_paths::org_branch_comparison_route, [](mock::MockRequest&) {
    api::OrgComparisonReport report;
    for (int i = 0; i < kMany; ++i) {
      api::BranchComparison b;
      b.branch_id = "b" + std::to_string(i);
      b.branch_name = "Branch " + std::to_string(i);
      b.total_orders = 10 + i;
      // Revenue grows with the index, from 1000 for Branch 0 to 13000 for Branch 12. The service
      // thus answers smallest first, and the chart can only pass by sorting for itself.
      b.total_revenue = 1000 * (i + 1);
      report.branches.push_back(b);
    }
    return mock::MockResponse::ok(report.to_json());
  });
  w.server->on("GET", api::reports_paths::branch_teller_stats_route, [](mock::MockRequest&) {
    // The tellers come as a bare array, whereas the comparison above is an object with the
    // branches inside it.
    Json list = Json::array();
    for (int i = 0; i < kMany; ++i) {
      api::TellerStats t;
      t.teller_id = "t" + std::to_string(i);
      t.teller_name = "Teller " + std::to_string(i);
      t.revenue = 1000 * (i + 1);
      list.push(t.to_json());
    }
    return mock::MockResponse::ok(list);
  });
  OpsStaffModel branches;
  branches.setKind("branches");
  branches.attach(w.container);
  OpsStaffModel tellers;
  tellers.attach(w.container);
  w.clock.run_pending();
  ASSERT_EQ(branches.rows()->count(), kMany);
  ASSERT_EQ(branches.bars().size(), kMany);
  EXPECT_EQ(branches.bars().front().toMap().value("label").toString(), "Branch 12");
  EXPECT_EQ(branches.bars().back().toMap().value("label").toString(), "Branch 0");
  // The table keeps all thirteen rows; only the chart is cut. Ten bars from 13000 downwards end at
  // 4000, which is Teller 3, so Tellers 2, 1 and 0 are left out.
  ASSERT_EQ(tellers.rows()->count(), kMany);
  ASSERT_EQ(tellers.bars().size(), 10);
  EXPECT_EQ(tellers.bars().front().toMap().value("label").toString(), "Teller 12");
  EXPECT_EQ(tellers.bars().back().toMap().value("label").toString(), "Teller 3");
}

TEST(OpsStaff, AFailedReadShowsItsErrorAndRetryReadsAgain) {
  ReportsWorld w;
  // The failing handler has to be in place before the model attaches, because attaching starts the
  // read.
  w.server->on("GET", api::reports_paths::branch_teller_stats_route,
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Tellers are down"); });
  OpsStaffModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.status(), ViewModel::Status::Error);
  EXPECT_FALSE(model.hasList());
  // Puts the demo's handlers back over the failing one. This must come before the retry, which
  // would otherwise meet the same 500 again.
  mock::register_reports_demo(*w.server, *w.db);
  model.retry();
  w.clock.run_pending();
  EXPECT_TRUE(model.hasList());
  EXPECT_EQ(model.status(), ViewModel::Status::Ready);
}

TEST(OpsItems, BothTablesReadTheWholeOrganisationWithTheirLimits) {
  // The world is opened in Arabic so that the names in the rows can be checked for their
  // translation further down.
  ReportsWorld w("ar");
  OpsItemsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasItems());
  ASSERT_TRUE(model.hasAddons());
  const std::string base = std::string("/reports/branches/") + kAllBranches;
  const ApiRequest* items = last_read_to(w, base + "/items-combined");
  const ApiRequest* addons = last_read_to(w, base + "/addons");
  // Both requests must be there before their queries are looked into, hence an assertion that ends
  // the test.
  ASSERT_TRUE(items && addons);
  ASSERT_TRUE(items->query.find("limit") && addons->query.find("limit"));
  // Query values are lists of text, so the limits are compared as strings. Each table has its own:
  // 50 for items, 20 for add-ons.
  EXPECT_EQ(items->query.find("limit")->front(), "50");
  EXPECT_EQ(addons->query.find("limit")->front(), "20");
  EXPECT_GT(model.items()->count(), 5);
  // Names in the language of the screen when the service gives them.
  bool arabic = false;
  // One letter of Arabic script is enough, so a name that also holds digits, spaces or Latin
  // letters still counts.
  for (const QChar c : model.addons()->get(0).value("name").toString()) arabic = arabic || c.script() == QChar::Script_Arabic;
  EXPECT_TRUE(arabic);
}

// The two tables are read separately and each keeps its own error. A failure of the add-ons must
// neither hide the items nor put an error on them.
TEST(OpsItems, OneTableFailsWhileTheOtherShows) {
  ReportsWorld w;
  w.server->on("GET", api::reports_paths::branch_addon_sales_route,
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Add-ons are down"); });
  OpsItemsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(model.hasItems());
  EXPECT_FALSE(model.hasAddons());
  EXPECT_FALSE(model.addonsError().isEmpty());
  EXPECT_TRUE(model.itemsError().isEmpty());
}

// Three ways of having no translation end in the plain name: an empty text (fr), a language that
// is not listed (en) and no translations object at all.
TEST(OpsItems, ANameShowsItsTranslationOnlyWhenOneIsGiven) {
  Json names = Json::object();
  names.add("ar", "لاتيه");
  names.add("fr", "");
  EXPECT_EQ(ops_name("Latte", names, "ar"), "لاتيه");
  EXPECT_EQ(ops_name("Latte", names, "fr"), "Latte");
  EXPECT_EQ(ops_name("Latte", names, "en"), "Latte");
  EXPECT_EQ(ops_name("Latte", Json(), "ar"), "Latte");
}

TEST(OpsExport, EachTabReadsItsRowsAnewAsMarkedExportsOfUpToAThousand) {
  ReportsWorld w;
  auto api = api_with_headers(w.container->read(transportProvider));
  OpsExportScope scope;
  scope.language = "en";
  scope.branch_id = kAllBranches;
  scope.org_id = mock::SeedIds::cafe_org();
  // The period ends at the demo's fixed moment, not at the real time, so the thirty days cover the
  // same demo data on every run.
  scope.to = DateTime(std::chrono::milliseconds(testing::kDemoNow));
  scope.from = scope.to - std::chrono::hours(24 * 30);
  // The stub hands back the key as its own text, so the sheets can be built without any
  // translations loaded.
  const auto words = [](const std::string& key, const Json&) { return key; };
  struct Case {
    const char* tab;
    size_t sheets;
    const char* path;
  };
  for (const Case& c : {Case{"items", 2, "/addons"}, Case{"tellers", 1, "/tellers"}, Case{"waiters", 1, "/waiters"},
                        Case{"branches", 1, "/comparison"}}) {
    // The log is emptied for each tab; otherwise requests of an earlier tab could satisfy the path
    // check below.
    w.transport->sent.clear();
    std::optional<std::vector<ExcelSheet>> sheets;
    // A failed assertion inside the callback leaves only the callback, not the test. The optional
    // outside it shows whether the sheets really came, and it is checked once the clock has run.
    ops_export_sheets(api, scope, c.tab, words).on_complete([&](const Future<std::vector<ExcelSheet>>& f) {
      ASSERT_FALSE(f.has_error()) << c.tab;
      sheets = f.get();
    });
    w.clock.run_pending();
    ASSERT_TRUE(sheets) << c.tab;
    // The items tab gives two sheets, as it has two tables on screen; the others give one each.
    ASSERT_EQ(sheets->size(), c.sheets) << c.tab;
    for (const ExcelSheet& s : *sheets) {
      EXPECT_GT(s.row_count(), 0u) << c.tab;
      EXPECT_TRUE(s.totals);
    }
    // Only the waiters' sheet carries a subtitle, just as only their tab shows a coverage text.
    EXPECT_EQ(sheets->front().subtitle.has_value(), std::string(c.tab) == "waiters") << c.tab;
    bool seen = false;
    for (const ApiRequest& r : w.transport->sent) {
      // Each request made for an export asks for 1000 rows, not the 50 or 20 of the screen, so
      // what the tables have already loaded cannot stand in for it.
      EXPECT_EQ(*r.query.find("limit")->begin(), "1000") << r.path;
      seen = seen || r.path.ends_with(c.path);
    }
    EXPECT_TRUE(seen) << c.tab;
  }
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// Three of the six entries survive. Zero and negative amounts are dropped, and so is "12", which
// is text and not a number. The fraction of 1200.9 is cut off, not rounded up to 1201, and card
// comes before x although both end at 1200.
TEST(OpsOverview, PaymentSlicesKeepPositiveNumbersLargestFirst) {
  const auto parsed = json::parse(R"({"cash": 500, "card": 1200.9, "mixed": 0, "gift": "12", "wallet": -3, "x": 1200})");
  ASSERT_TRUE(parsed.ok());
  const auto slices = ops_payment_slices(parsed.value());
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0], (std::pair<std::string, int64_t>{"card", 1200}));
  EXPECT_EQ(slices[1], (std::pair<std::string, int64_t>{"x", 1200}));
  EXPECT_EQ(slices[2], (std::pair<std::string, int64_t>{"cash", 500}));
  // Anything but an object, here an array, gives no slices instead of an error.
  EXPECT_TRUE(ops_payment_slices(Json::array()).empty());
}

TEST(OpsOverview, TheSalesOfTheWholeOrganisationFillTheFiguresAndCharts) {
  ReportsWorld w;
  OpsOverviewModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  const ApiRequest* read = last_read_to(w, std::string("/reports/branches/") + kAllBranches + "/sales");
  ASSERT_NE(read, nullptr);
  // With nothing left out the parameter is missing altogether, not sent empty.
  EXPECT_FALSE(read->query.find("exclude_items"));
  ASSERT_EQ(model.figures().size(), 6);
  EXPECT_EQ(model.figures()[0].toMap().value("id").toString(), "revenue");
  EXPECT_FALSE(model.payments().isEmpty());
  EXPECT_FALSE(model.categories().isEmpty());
  EXPECT_LE(model.categories().size(), 10);
  EXPECT_LE(model.topItems().size(), 10);
  // Ranks count from 1. Reading through `value(0)` gives an invalid variant on an empty list, so
  // that case fails the check with 0 instead of reading out of bounds.
  EXPECT_EQ(model.topItems().value(0).toMap().value("rank").toInt(), 1);
}

// The cached report read again as the tab opens answers the same: the tab is
// told nothing, so its cards, charts and rows are not made over from it.
TEST(OpsOverview, AReadAgainThatAnswersTheSameTellsTheTabNothing) {
  ReportsWorld w;
  OpsOverviewModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  const QVariantList figures = model.figures();
  // The spy starts after the first load, so the signal of that load is not counted and the
  // expected number is zero.
  QSignalSpy told(&model, &OpsOverviewModel::reportChanged);
  model.retry();
  w.clock.run_pending();
  EXPECT_EQ(told.count(), 0);
  EXPECT_TRUE(model.hasReport());
  EXPECT_EQ(model.figures(), figures);
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// Intent on the operations route warms the branch's sales before the item
// exclusions are known: with none, even when some are remembered.
TEST(OpsWarm, TheRouteWarmsTheBranchSalesWithNoExclusions) {
  ReportsWorld w;
  const std::string org = mock::SeedIds::cafe_org();
  w.container->notifier(excludedItemsProvider, org).toggle("some-item");
  // Makes sure an item really is remembered; without it the last check would pass even if the hook
  // did send the exclusions.
  ASSERT_FALSE(w.container->read(excludedItemsProvider, org).empty());
  const AreaModule module = area_module();
  const RoutePrefetchHook* hook = nullptr;
  for (const auto& [path, h] : module.warm_ups)
    if (path == "/reports/operations") hook = &h;
  // The hook points into `module`, which therefore has to live until the call below is done.
  ASSERT_NE(hook, nullptr);
  PrefetchScope scope;
  scope.org_id = org;
  scope.branch_id = mock::SeedIds::zamalek();
  // Clears what was sent so far, so the sales read found afterwards can only come from the hook.
  w.transport->sent.clear();
  (*hook)(DashPrefetcher(*w.container), scope);
  w.clock.run_pending();
  const ApiRequest* read = last_read_to(w, "/reports/branches/" + mock::SeedIds::zamalek() + "/sales");
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->query.find("exclude_items"));
}

TEST(OpsWarm, IntentOnATabStartsItsReads) {
  ReportsWorld w;
  OpsExportModel page;
  page.attach(w.container);
  // The page's own opening reads are finished here and cleared in the loop, so that only reads
  // started by `warmTab` count.
  w.clock.run_pending();
  struct Case {
    const char* tab;
    std::vector<std::string> paths;
  };
  const std::string all = std::string("/reports/branches/") + kAllBranches;
  // The items tab needs two reads, one for each table; the other tabs need one.
  for (const Case& c : {Case{"overview", {all + "/sales"}}, Case{"items", {all + "/items-combined", all + "/addons"}},
                        Case{"tellers", {all + "/tellers"}}, Case{"waiters", {all + "/waiters"}},
                        Case{"branches", {"/reports/orgs/" + mock::SeedIds::cafe_org() + "/comparison"}}}) {
    w.transport->sent.clear();
    page.warmTab(c.tab);
    w.clock.run_pending();
    for (const std::string& path : c.paths) EXPECT_NE(last_read_to(w, path), nullptr) << c.tab << " " << path;
  }
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// Builds a menu item in the service's own JSON, for use both as a server answer and as a parsed
// record. An empty `arabic` leaves the "ar" key out instead of adding an empty text.
Json ops_menu_item_json(const std::string& id, const std::string& name, const std::string& arabic) {
  Json names = Json::object();
  if (!arabic.empty()) names.add("ar", arabic);
  return Json::object()
      .add("base_price", 4500)
      .add("created_at", "2026-01-01T00:00:00Z")
      .add("description_translations", Json::object())
      .add("id", id)
      .add("is_active", true)
      .add("name", name)
      .add("name_translations", std::move(names))
      .add("org_id", mock::SeedIds::cafe_org())
      .add("updated_at", "2026-01-01T00:00:00Z");
}

api::MenuItem ops_menu_record(const std::string& id, const std::string& name, const std::string& arabic) {
  return api::MenuItem::from_json(ops_menu_item_json(id, name, arabic));
}

// Hits stay in the menu's order, with no ranking by closeness: " LAT " finds Iced Latte before
// Latte. An empty search keeps the whole menu, and one without a hit gives an empty list, not the
// full one.
TEST(OpsExclusion, TheSearchTrimsIgnoresCaseAndReadsTheArabicNameInArabic) {
  const std::vector<api::MenuItem> menu = {ops_menu_record("a", "Iced Latte", "لاتيه مثلج"), ops_menu_record("b", "Espresso", ""),
                                           ops_menu_record("c", "Latte", "لاتيه"), ops_menu_record("d", "Tea", "")};
  struct Case {
    std::string language, search;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{"en", "", {"Iced Latte", "Espresso", "Latte", "Tea"}},
                        Case{"en", "  LAT ", {"Iced Latte", "Latte"}},
                        Case{"en", "mocha", {}},
                        // An empty Arabic name falls back to the name; the search runs on the shown name.
                        Case{"ar", "", {"لاتيه مثلج", "Espresso", "لاتيه", "Tea"}},
                        Case{"ar", "لاتيه", {"لاتيه مثلج", "لاتيه"}}}) {
    std::vector<std::string> names;
    for (const auto& choice : ops_exclude_choices(menu, c.language, c.search)) names.push_back(choice.name);
    EXPECT_EQ(names, c.names) << c.language << " '" << c.search << "'";
  }
}

TEST(OpsExclusion, LeavingItemsOutReadsTheCountAgainAndKeepsTheFiguresMeanwhile) {
  ReportsWorld w;
  // The two best sellers of the whole organisation, and one more menu item.
  const std::string sales_path = std::string("/reports/branches/") + kAllBranches + "/sales";
  const std::string org = mock::SeedIds::cafe_org();
  // The handler shares this array with the test, so items pushed later are in the next answer.
  // They can only be pushed later because their ids come from the sales report, which has to be
  // read first.
  auto menu = std::make_shared<Json>(Json::array());
  w.server->on("GET", "/menu-items", [menu](mock::MockRequest&) { return mock::MockResponse::ok(*menu); });
  OpsOverviewModel overview;
  overview.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(overview.hasReport());
  // Finds a figure by its id, not its place in the list. An unknown id gives an empty string.
  const auto figure = [&](const char* id) {
    for (const QVariant& f : overview.figures())
      if (f.toMap().value("id").toString() == id) return f.toMap().value("value").toString();
    return QString();
  };
  const QString sold_before = figure("line_items");
  const QString revenue_before = figure("revenue");
  EXPECT_TRUE(overview.excludedCaption().isEmpty());

  // The items of the report, as the menu lists them.
  const auto first_read = last_read_to(w, sales_path);
  ASSERT_NE(first_read, nullptr);
  // A copy of the request is put to the server directly, to learn the ids of the best sellers
  // without adding a read to the transport's log.
  ApiRequest again = *first_read;
  const auto body = json::parse(w.server->dispatch(again, mock::Persona::owner).body);
  ASSERT_TRUE(body.ok());
  const auto& top = body.value().find("top_items")->items();
  ASSERT_GE(top.size(), 2u);
  // The ids come from the report's own top items, so leaving the first one out is bound to change
  // the count of items sold.
  const std::string a = top[0].find("menu_item_id")->text(), b = top[1].find("menu_item_id")->text();
  const std::string c = mock::mock_uuid("not-sold");
  menu->push(ops_menu_item_json(a, "First", ""));
  menu->push(ops_menu_item_json(b, "Second", ""));
  menu->push(ops_menu_item_json(c, "Third", ""));

  // The list attaches only after the menu has been filled, so its first read already finds the
  // three items.
  OpsExcludeModel list;
  list.attach(w.container);
  w.clock.run_pending();
  ASSERT_EQ(list.items().size(), 3);
  EXPECT_FALSE(list.loading());

  // The new report is on its way: the old figures stay, the caption already counts.
  w.transport->hold = [&](const ApiRequest& r) { return r.path == sales_path; };
  list.toggle(QString::fromStdString(a));
  w.clock.run_pending();
  // One toggle causes exactly one new read.
  ASSERT_EQ(w.transport->held.size(), 1u);
  EXPECT_EQ(figure("line_items"), sold_before);
  EXPECT_TRUE(overview.hasReport());
  EXPECT_EQ(overview.excludedCaption(), "1 item left out");
  // The hold is lifted before the release, so the sales reads of the later toggles are no longer
  // stopped.
  w.transport->hold = nullptr;
  w.transport->release();
  w.clock.run_pending();
  // Leaving an item out changes the number of items sold but not the revenue, which still covers
  // all sales.
  EXPECT_NE(figure("line_items"), sold_before);
  EXPECT_EQ(figure("revenue"), revenue_before);
  EXPECT_TRUE(list.items()[0].toMap().value("excluded").toBool());

  list.toggle(QString::fromStdString(b));
  list.toggle(QString::fromStdString(c));
  w.clock.run_pending();
  const ApiRequest* read = last_read_to(w, sales_path);
  ASSERT_TRUE(read->query.find("exclude_items"));
  // The ids are joined by commas in the order they were left out, and the stored list below keeps
  // that order too.
  EXPECT_EQ(read->query.find("exclude_items")->front(), a + "," + b + "," + c);
  const auto prefs = w.container->read(preferencesProvider);
  // The choice is stored as a JSON array under a key that ends in the organisation's id, so
  // organisations do not share their exclusions.
  EXPECT_EQ(json::write(*prefs->get_json("palvo.excluded-line-items." + org)),
            "[\"" + a + "\",\"" + b + "\",\"" + c + "\"]");
  EXPECT_EQ(overview.excludedCaption(), "3 items left out");

  // Toggling a left-out item takes it back; toggling it again puts it last.
  list.toggle(QString::fromStdString(a));
  list.toggle(QString::fromStdString(a));
  // From a, b, c the first toggle leaves b, c and the second adds a at the end.
  EXPECT_EQ(list.excluded(), (std::vector<std::string>{b, c, a}));

  list.clear();
  w.clock.run_pending();
  // Clearing stores an empty array; the entry itself is not removed.
  EXPECT_EQ(json::write(*prefs->get_json("palvo.excluded-line-items." + org)), "[]");
  // Back on the report without exclusions (still fresh: no new request).
  const std::string key = overview.key();
  EXPECT_EQ(std::count(key.begin(), key.end(), '\n'), 2);
  EXPECT_EQ(figure("line_items"), sold_before);
  EXPECT_TRUE(overview.excludedCaption().isEmpty());

  // The search narrows the list.
  list.setSearch(" SEC ");
  // The spaces around the search are trimmed and case is ignored, so of First, Second and Third
  // only Second is left.
  ASSERT_EQ(list.items().size(), 1);
  EXPECT_EQ(list.items()[0].toMap().value("name").toString(), "Second");
}

TEST(OpsData, AFailedReadIsToldByItsCodeWhenThereAreWordsForIt) {
  class SomeWords final : public Words {
   public:
    std::string text(const std::string& key, const std::string& fallback, const Json&) const override {
      return key == "errors.codes.EXPORT_RATE_LIMITED" ? "Slow down" : key == "errors.unknown" ? "Unknown" : fallback;
    }
    bool exists(const std::string& key) const override { return key == "errors.codes.EXPORT_RATE_LIMITED"; }
    std::string language() const override { return "en"; }
  } words;
  const auto failed = [](int status, std::optional<std::string> code, std::string message) {
    return std::make_exception_ptr(ApiException(status, std::move(code), std::move(message)));
  };
  // The order of choice: words for the code win over the service's message, "Slow down" over "Too
  // many". A code without words, such as FORBIDDEN, shows the message. With neither a code nor a
  // message, the general text remains.
  EXPECT_EQ(ops_error_text(failed(429, "EXPORT_RATE_LIMITED", "Too many"), words), "Slow down");
  EXPECT_EQ(ops_error_text(failed(403, "FORBIDDEN", "Not your org"), words), "Not your org");
  EXPECT_EQ(ops_error_text(failed(500, std::nullopt, ""), words), "Unknown");
  // A null exception pointer must not be rethrown, so it gets the general text as well.
  EXPECT_EQ(ops_error_text(nullptr, words), "Unknown");
}

}  // namespace
}  // namespace palvo::app::reports
