// The operations report's rankings over the demo: tellers, waiters and
// branches as bars of the largest revenues and tables in the service's order,
// and the value axis their charts share.
#include "operations/export_model.h"
#include "operations/items_model.h"
#include "operations/overview_model.h"
#include "operations/ops_data.h"
#include "operations/ops_export.h"
#include "palvo/app/services/providers.h"
#include "operations/staff_model.h"
#include "reports_world.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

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
  const std::string all = kAllBranches;
  for (const Case& c : {Case{"tellers", "/reports/branches/" + all + "/tellers", true},
                        Case{"waiters", "/reports/branches/" + all + "/waiters", false},
                        Case{"branches", "/reports/orgs/" + mock::SeedIds::cafe_org() + "/comparison", false}}) {
    OpsStaffModel model;
    model.setKind(c.kind);
    model.attach(w.container);
    w.clock.run_pending();
    ASSERT_TRUE(model.hasList()) << c.kind;
    EXPECT_EQ(model.status(), ViewModel::Status::Ready) << c.kind;
    const ApiRequest* read = last_read_to(w, c.path);
    ASSERT_NE(read, nullptr) << c.kind;
    EXPECT_TRUE(read->query.find("from") && read->query.find("to"));
    EXPECT_EQ(read->query.find("limit") != nullptr, c.limit) << c.kind;
    EXPECT_GT(model.rows()->count(), 1) << c.kind;
    EXPECT_LE(model.bars().size(), 10) << c.kind;
    EXPECT_EQ(model.ticks().size(), 5) << c.kind;
    // Bars run largest first and none reaches past the axis top.
    double previous = 2;
    for (const QVariant& b : model.bars()) {
      const double share = b.toMap().value("share").toDouble();
      EXPECT_LE(share, previous);
      EXPECT_LE(share, 1.0);
      previous = share;
      EXPECT_TRUE(b.toMap().value("tip").toString().startsWith("Revenue: "));
    }
    EXPECT_EQ(model.coverage().isEmpty(), std::string(c.kind) != "waiters") << c.kind;
  }
}

TEST(OpsStaff, ABranchInScopeNarrowsTheStaffButNotTheComparison) {
  ReportsWorld w;
  OpsStaffModel tellers;
  tellers.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  tellers.attach(w.container);
  OpsStaffModel branches;
  branches.setKind("branches");
  branches.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  branches.attach(w.container);
  w.clock.run_pending();
  EXPECT_NE(last_read_to(w, "/reports/branches/" + mock::SeedIds::zamalek() + "/tellers"), nullptr);
  EXPECT_EQ(branches.rows()->count(), static_cast<int>(mock::SeedIds::cafe_branches().size()));
  // The void rate comes as a percentage and shows as one.
  EXPECT_TRUE(branches.rows()->get(0).value("void").toString().contains('%'));
}

TEST(OpsStaff, AFailedReadShowsItsErrorAndRetryReadsAgain) {
  ReportsWorld w;
  w.server->on("GET", api::reports_paths::branch_teller_stats_route,
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Tellers are down"); });
  OpsStaffModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.status(), ViewModel::Status::Error);
  EXPECT_FALSE(model.hasList());
  mock::register_reports_demo(*w.server, *w.db);
  model.retry();
  w.clock.run_pending();
  EXPECT_TRUE(model.hasList());
  EXPECT_EQ(model.status(), ViewModel::Status::Ready);
}

TEST(OpsItems, BothTablesReadTheWholeOrganisationWithTheirLimits) {
  ReportsWorld w("ar");
  OpsItemsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasItems());
  ASSERT_TRUE(model.hasAddons());
  const std::string base = std::string("/reports/branches/") + kAllBranches;
  const ApiRequest* items = last_read_to(w, base + "/items-combined");
  const ApiRequest* addons = last_read_to(w, base + "/addons");
  ASSERT_TRUE(items && addons);
  ASSERT_TRUE(items->query.find("limit") && addons->query.find("limit"));
  EXPECT_EQ(items->query.find("limit")->front(), "50");
  EXPECT_EQ(addons->query.find("limit")->front(), "20");
  EXPECT_GT(model.items()->count(), 5);
  // Names in the language of the screen when the service gives them.
  bool arabic = false;
  for (const QChar c : model.addons()->get(0).value("name").toString()) arabic = arabic || c.script() == QChar::Script_Arabic;
  EXPECT_TRUE(arabic);
}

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
  scope.to = DateTime(std::chrono::milliseconds(testing::kDemoNow));
  scope.from = scope.to - std::chrono::hours(24 * 30);
  const auto words = [](const std::string& key, const Json&) { return key; };
  struct Case {
    const char* tab;
    size_t sheets;
    const char* path;
  };
  for (const Case& c : {Case{"items", 2, "/addons"}, Case{"tellers", 1, "/tellers"}, Case{"waiters", 1, "/waiters"},
                        Case{"branches", 1, "/comparison"}}) {
    w.transport->sent.clear();
    std::optional<std::vector<ExcelSheet>> sheets;
    ops_export_sheets(api, scope, c.tab, words).on_complete([&](const Future<std::vector<ExcelSheet>>& f) {
      ASSERT_FALSE(f.has_error()) << c.tab;
      sheets = f.get();
    });
    w.clock.run_pending();
    ASSERT_TRUE(sheets) << c.tab;
    ASSERT_EQ(sheets->size(), c.sheets) << c.tab;
    for (const ExcelSheet& s : *sheets) {
      EXPECT_GT(s.row_count(), 0u) << c.tab;
      EXPECT_TRUE(s.totals);
    }
    EXPECT_EQ(sheets->front().subtitle.has_value(), std::string(c.tab) == "waiters") << c.tab;
    bool seen = false;
    for (const ApiRequest& r : w.transport->sent) {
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

TEST(OpsOverview, PaymentSlicesKeepPositiveNumbersLargestFirst) {
  const auto parsed = json::parse(R"({"cash": 500, "card": 1200.9, "mixed": 0, "gift": "12", "wallet": -3, "x": 1200})");
  ASSERT_TRUE(parsed.ok());
  const auto slices = ops_payment_slices(parsed.value());
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0], (std::pair<std::string, int64_t>{"card", 1200}));
  EXPECT_EQ(slices[1], (std::pair<std::string, int64_t>{"x", 1200}));
  EXPECT_EQ(slices[2], (std::pair<std::string, int64_t>{"cash", 500}));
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
  EXPECT_FALSE(read->query.find("exclude_items"));
  ASSERT_EQ(model.figures().size(), 6);
  EXPECT_EQ(model.figures()[0].toMap().value("id").toString(), "revenue");
  EXPECT_FALSE(model.payments().isEmpty());
  EXPECT_FALSE(model.categories().isEmpty());
  EXPECT_LE(model.categories().size(), 10);
  EXPECT_LE(model.topItems().size(), 10);
  EXPECT_EQ(model.topItems().value(0).toMap().value("rank").toInt(), 1);
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

TEST(OpsWarm, IntentOnATabStartsItsReads) {
  ReportsWorld w;
  OpsExportModel page;
  page.attach(w.container);
  w.clock.run_pending();
  struct Case {
    const char* tab;
    std::vector<std::string> paths;
  };
  const std::string all = std::string("/reports/branches/") + kAllBranches;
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
