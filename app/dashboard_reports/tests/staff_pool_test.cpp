// The staff pool report: a drink's money and item words, the view-model over
// the demo (no branch, today's pool, the drinks and their summary, a one-day
// period) and the page offscreen with screenshots.
#include "palvo/app/design/theme.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"
#include "staff_pool_bundles/staff_pool_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(StaffDrinkWords, MoneyAndItemText) {
  api::StaffDrink d;
  d.item_name = "Latte";
  d.quantity = 1;
  EXPECT_FALSE(staff_drink_money(d).priced);
  d.comp_minor = 6500;
  d.comp_minor_reported = 6500;
  StaffDrinkMoney m = staff_drink_money(d);
  EXPECT_TRUE(m.priced);
  EXPECT_FALSE(m.reported.has_value());  // the same amount: no mismatch
  EXPECT_FALSE(m.extras.has_value());
  d.comp_minor_reported = 6000;
  EXPECT_EQ(staff_drink_money(d).reported, std::optional<int64_t>(6000));
  EXPECT_EQ(staff_drink_item_text(d), "Latte");
  d.size_label = "Large";
  d.quantity = 3;
  EXPECT_EQ(staff_drink_item_text(d), "Latte · Large × 3");
  d.size_label = "";
  d.quantity = 2;
  EXPECT_EQ(staff_drink_item_text(d), "Latte × 2");
}

TEST(StaffPoolModel, NoBranchReadsNothingABranchReadsItsDayAndDrinks) {
  ReportsWorld w;
  StaffPoolReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(m.hasBranch());
  for (const auto& r : w.transport->sent) EXPECT_EQ(r.path.rfind("/staff-pool", 0), std::string::npos) << r.path;

  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches().front()));
  w.clock.run_pending();
  ASSERT_FALSE(m.todayAwaiting());
  EXPECT_FALSE(m.todayFailed());
  EXPECT_FALSE(m.poolOff());
  ASSERT_EQ(m.stats().size(), 4);
  EXPECT_GT(m.drinks()->count(), 10);
  EXPECT_TRUE(m.severalDays());
  EXPECT_GE(m.summary().size(), 5);
  // The over figure is danger exactly when drinks went over today.
  const QVariantMap over = m.stats()[3].toMap();
  EXPECT_EQ(over.value("tone").toString() == "danger", over.value("text").toString() != "0");
}

TEST(StaffPoolModel, AFailedDrinksReadKeepsTheDayAndRetries) {
  ReportsWorld w;
  int calls = 0;
  w.server->on("GET", "/staff-pool/drinks", [&calls](mock::MockRequest&) {
    return ++calls == 1 ? mock::MockResponse::error(500, "Drinks down") : mock::MockResponse::ok(Json::array());
  });
  StaffPoolReportModel m;
  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches().front()));
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(m.todayFailed());
  EXPECT_FALSE(m.drinksFailure().isEmpty());
  m.retryDrinks();
  w.clock.run_pending();
  EXPECT_TRUE(m.drinksFailure().isEmpty());
  EXPECT_EQ(m.drinks()->count(), 0);
}

class StaffPoolView : public app::testing::PageView {
 public:
  explicit StaffPoolView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load() {
    return PageView::load(surface("import Palvo.Reports", "StaffPoolReportPage { anchors.fill: parent }"), 1400, 1100, 8);
  }
};

bool pool_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(StaffPoolPage, TheDayAndItsDrinksWithScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      StaffPoolView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      EXPECT_TRUE(pool_shown(view.find("staffPoolPickBranch")));
      auto* model = view.find("staffPoolReportPage")->property("model").value<QObject*>();
      ASSERT_NE(model, nullptr);
      model->setProperty("branchId", QString::fromStdString(mock::SeedIds::cafe_branches().front()));
      view.pump(8);
      EXPECT_TRUE(pool_shown(view.find("staffPoolStats")));
      EXPECT_TRUE(pool_shown(view.find("staffDrinksTable")));
      EXPECT_TRUE(pool_shown(view.find("staffPoolSummary")));
      view.harness.save_png(dir + QStringLiteral("/staff-pool-%1-%2.png").arg(dark ? "dark" : "light", lang));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
