// The operations report page loaded offscreen over the demo: each ranking tab
// shows its chart and its table, the open tab is kept, and screenshots in both
// themes and both languages are saved for a person to look at.
#include "operations/staff_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "operations/tables_model.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

class OperationsView : public app::testing::PageView {
 public:
  explicit OperationsView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width = 1440, int height = 1200) {
    return PageView::load(surface("import Palvo.Reports", "OperationsReportPage { anchors.fill: parent }"), width,
                          height, 8);
  }
  void open(const char* tab) {
    find("operationsReportPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
  OpsStaffModel* model(const char* kind) {
    QQuickItem* tab = find(QStringLiteral("ops-tab-") + QString::fromLatin1(kind));
    return tab ? tab->findChild<OpsStaffModel*>() : nullptr;
  }
};

QString ops_shots_dir() {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

bool visible_item(QQuickItem* item) {
  return item && item->isVisible() && item->height() > 0;
}

TEST(OperationsPage, EachRankingTabShowsItsChartAndTable) {
  ReportsWorld w;
  OperationsView view(w);
  ASSERT_TRUE(view.load());
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  // The first tab is the tables'; the overview sums up the sales; the items tab lists the items and the add-ons sold.
  EXPECT_EQ(view.find("operationsReportPage")->property("tab").toString(), "tables");
  view.open("overview");
  EXPECT_TRUE(visible_item(view.find("opsFigures")));
  EXPECT_TRUE(visible_item(view.find("ops-payment-donut")));
  EXPECT_TRUE(visible_item(view.find("ops-by-category")));
  EXPECT_FALSE(visible_item(view.find("ops-export-overview")));
  view.open("tables");
  EXPECT_TRUE(visible_item(view.find("opsTablesStrip")));
  EXPECT_TRUE(visible_item(view.find("ops-busiest-hours")));
  EXPECT_TRUE(visible_item(view.find("ops-revenue-by-table")));
  EXPECT_TRUE(visible_item(view.find("ops-tables-table")));
  EXPECT_FALSE(visible_item(view.find("opsTablesError")));
  EXPECT_FALSE(visible_item(view.find("ops-section-filter"))) << "every branch: no sections to choose";
  view.open("items");
  EXPECT_TRUE(visible_item(view.find("ops-items-table")));
  EXPECT_TRUE(visible_item(view.find("ops-addons-table")));
  for (const char* tab : {"tellers", "waiters", "branches"}) {
    view.open(tab);
    OpsStaffModel* m = view.model(tab);
    ASSERT_TRUE(m) << tab;
    EXPECT_EQ(m->kind(), tab);
    EXPECT_TRUE(m->hasList()) << tab;
    // Branches stand as columns; tellers and waiters as rows.
    const bool branches = std::string(tab) == "branches";
    EXPECT_EQ(visible_item(view.find("opsBars")), !branches) << tab;
    EXPECT_EQ(visible_item(view.find("opsBranchBars")), branches) << tab;
    EXPECT_TRUE(visible_item(view.find("opsTable"))) << tab;
    EXPECT_EQ(visible_item(view.find("opsCoverage")), std::string(tab) == "waiters") << tab;
  }
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
}

TEST(OperationsPage, TheOpenTabIsKeptForTheSession) {
  ReportsWorld w;
  {
    OperationsView view(w);
    ASSERT_TRUE(view.load());
    view.open("waiters");
  }
  OperationsView again(w);
  ASSERT_TRUE(again.load());
  EXPECT_EQ(again.find("operationsReportPage")->property("tab").toString(), "waiters");
}

TEST(OperationsPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      OperationsView view(w);
      ASSERT_TRUE(view.load(1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      for (const char* tab : {"overview", "tables", "items", "tellers", "waiters", "branches"}) {
        view.open(tab);
        const QString name = QStringLiteral("/operations-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang);
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + name));
        if (std::string(tab) != "tables") continue;
        // A table's sheet, for one branch's table.
        QQuickItem* tables_tab = view.find("ops-tab-tables");
        ASSERT_TRUE(tables_tab);
        const QVariant record = QVariantMap{{"table", "T1"}, {"section", "Main hall"}};
        QMetaObject::invokeMethod(tables_tab, "openTable", Q_ARG(QVariant, record));
        view.pump(4);
        auto* sheet = tables_tab->findChild<OpsTableSheetModel*>("opsTableSheetModel");
        ASSERT_TRUE(sheet);
        sheet->setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
        view.pump(8);
        EXPECT_EQ(sheet->state(), "ready");
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() +
                                          QStringLiteral("/operations-table-sheet-%1-%2.png").arg(dark ? "dark" : "light", lang)));
        QQuickItem* close = view.find("opsTableSheetClose");
        if (close) QMetaObject::invokeMethod(close, "clicked");
        view.pump(4);
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
