// Report pages lay out by the window's width, not by the room the shell's
// navigation leaves the page: a page narrower than its window still takes the
// wide layout its window calls for.
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

class WindowView : public app::testing::PageView {
 public:
  explicit WindowView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
};

TEST(ReportPages, LayOutByTheWindowNotThePage) {
  const struct {
    const char* page;
    const char* item;  // the object holding the layout, by name
    const char* property;
    int window;
    int width;  // the page's own width
    QVariant expected;
  } cases[] = {
      // Staff discipline: two department cards a line from 1024.
      {"StaffDisciplinePage", "staffDepartments", "columns", 1280, 900, 2},
      {"StaffDisciplinePage", "staffDepartments", "columns", 1024, 760, 2},
      {"StaffDisciplinePage", "staffDepartments", "columns", 1023, 1023, 1},
      // Legal: the audit cards pair up from 1024.
      {"LegalReportPage", "legalReportPage", "wide", 1024, 780, true},
      {"LegalReportPage", "legalReportPage", "wide", 1023, 1023, false},
      // Staff drinks: all four figures in a row from 1280, two from 640.
      {"StaffPoolReportPage", "staffPoolReportPage", "perRow", 1280, 1000, 4},
      {"StaffPoolReportPage", "staffPoolReportPage", "perRow", 1279, 1279, 2},
      {"StaffPoolReportPage", "staffPoolReportPage", "perRow", 700, 600, 2},
      // The chat docks its conversations from 1280.
      {"TaliraPage", "taliraPage", "docked", 1280, 1000, true},
      {"TaliraPage", "taliraPage", "docked", 1279, 1279, false},
  };
  for (const auto& c : cases) {
    ReportsWorld w("en");
    WindowView view(w);
    const QByteArray body =
        QByteArray(c.page) + " { width: " + QByteArray::number(c.width) + "; height: parent.height }";
    ASSERT_TRUE(view.load(app::testing::PageView::surface("import Palvo.Reports", body), c.window, 900, 8)) << c.page;
    QQuickItem* item = view.find(c.item);
    ASSERT_TRUE(item) << c.page;
    EXPECT_EQ(item->property(c.property), c.expected) << c.page << " in a window " << c.window << " wide";
    EXPECT_TRUE(view.harness.errors().isEmpty()) << c.page << ": " << view.harness.errors().toStdString();
  }
}

// The horizontal bars' tick row shows every tick when a quarter of the plot
// holds the widest text, every other one when half does, else only the ends.
TEST(OpsBars, TheTickRowThinsByTheWidestTick) {
  const QByteArray narrow = R"(["0", "5", "10", "15", "20"])";
  const QByteArray wide = R"(["EGP 0.00", "EGP 250,000.00", "EGP 500,000.00", "EGP 750,000.00", "EGP 1,000,000.00"])";
  const struct {
    int width;
    QByteArray ticks;
    int stride;
  } cases[] = {
      {1000, narrow, 1},
      {1000, wide, 1},
      {430, wide, 2},  // a quarter of the 300 plot is not enough for these, half is
      {160, wide, 4},
  };
  for (const auto& c : cases) {
    ReportsWorld w("en");
    WindowView view(w);
    const QByteArray body = "OpsHBarChart { objectName: \"bars\"; width: " + QByteArray::number(c.width) +
                            "; height: 288; ticks: " + c.ticks + "; bars: [{ label: \"A\", value: 1, share: 0.5, tip: \"1\" }] }";
    ASSERT_TRUE(view.load(app::testing::PageView::surface("import Palvo.Reports", body), 1200, 400, 4));
    EXPECT_EQ(view.find("bars")->property("tickStride").toInt(), c.stride) << c.width << " " << c.ticks.toStdString();
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(view.find("opsHBarTick" + QString::number(i))->isVisible(), i % c.stride == 0) << c.width << " tick " << i;
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

// Cells side by side all stand as tall as the tallest, also when one grows
// after they were placed (a chart's legend wrapping once its entries are
// measured), and one under the other each at its own height.
TEST(OpsEqualRow, EveryCellTakesTheTallestHeightAsItGrows) {
  for (const bool stacked : {false, true}) {
    ReportsWorld w("en");
    WindowView view(w);
    const QByteArray body = QByteArray("OpsEqualRow { objectName: \"row\"; width: 600; gap: 16; stacked: ") +
                            (stacked ? "true" : "false") +
                            "\n  Rectangle { objectName: \"a\"; implicitHeight: 100 }"
                            "\n  Rectangle { objectName: \"b\"; implicitHeight: 50 } }";
    ASSERT_TRUE(view.load(app::testing::PageView::surface("import Palvo.Reports", body), 1200, 400, 4));
    QQuickItem* row = view.find("row");
    QQuickItem* a = view.find("a");
    QQuickItem* b = view.find("b");
    ASSERT_TRUE(row && a && b);
    b->setImplicitHeight(240);
    view.pump(2);
    if (stacked) {
      EXPECT_EQ(a->height(), 100);
      EXPECT_EQ(b->height(), 240);
      EXPECT_EQ(b->y(), 116);
      EXPECT_EQ(row->implicitHeight(), 356);
    } else {
      EXPECT_EQ(a->height(), 240) << "the other cell stays as tall as the tallest was";
      EXPECT_EQ(b->height(), 240);
      EXPECT_EQ(a->width(), 292);
      EXPECT_EQ(row->implicitHeight(), 240);
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

}  // namespace
}  // namespace palvo::app::reports
