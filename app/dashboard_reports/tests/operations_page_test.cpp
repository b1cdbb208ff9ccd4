// The operations report page loaded offscreen over the demo: each ranking tab
// shows its chart and its table, the open tab is kept, and screenshots in both
// themes and both languages are saved for a person to look at.
#include "operations/exclude_model.h"
#include "operations/export_model.h"
#include "operations/overview_model.h"
#include "operations/ops_sheets.h"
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

#include <QAccessible>
#include <QDir>
#include <QFont>
#include <QQuickItem>

#include <algorithm>
#include <map>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// Loads the operations report page over a ReportsWorld and checks what it draws, what it asks of
// the service and what a screen reader is told. A test builds the world, replaces routes or holds
// requests where it needs to, and only then loads the view, because the first tab reads as soon as
// the page is up. After that open() switches tabs and items are looked up by object name. The open
// tab and the list of sent requests belong to the world, so they outlive a view. visible_item,
// drawn_names and card_texts turn the item tree into plain values to compare.
class OperationsView : public app::testing::PageView {
 public:
  // The callback keeps a reference to w, so the world must outlive the view. One world can serve
  // several views in turn, as the test of the kept tab does.
  explicit OperationsView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  // The size affects the result: tables draw the rows in sight and stat cards shorten figures to
  // fit, so tests of those pass a size of their own.
  QQuickItem* load(int width = 1440, int height = 1200) {
    return PageView::load(surface("import Palvo.Reports", "OperationsReportPage { anchors.fill: parent }"), width,
                          height, 8);
  }
  // Sets the page's property directly instead of clicking a tab, then pumps so the tab's reads and
  // layout can settle before the caller looks. The page must already be loaded.
  void open(const char* tab) {
    find("operationsReportPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
  // Finds the model under the tab's own item, so it gives null when that tab is not loaded. Ask
  // for it after open(), and again after each change of tab.
  OpsStaffModel* model(const char* kind) {
    QQuickItem* tab = find(QStringLiteral("ops-tab-") + QString::fromLatin1(kind));
    return tab ? tab->findChild<OpsStaffModel*>() : nullptr;
  }
};

// Makes the folder on each call, so a test can save pictures without another having run first.
// mkpath also creates missing parents and accepts a folder that is already there.
QString ops_shots_dir() {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// A guest with two bills, one with an order_ref and one with only an id, so the sheet has both
// kinds to draw. The last_order_at matches the created_at of o1, the bill the screenshot test
// opens.
constexpr const char* kShotCustomer = R"({"customer": {"created_at": "2025-03-01T10:00:00Z", "id": "c1",
  "name": "Salma Tarek", "phone": "+201001234567", "is_member": true, "locale": "ar", "source": "booking",
  "orders_count": 12, "total_spent": 123450, "last_order_at": "2026-10-01T12:30:00Z", "notes": "Window seat, no ice.",
  "updated_at": "2026-10-01T10:00:00Z"}, "merged_from": ["c7"], "recent_orders": [
  {"branch_id": "b1", "branch_name": "Heliopolis", "created_at": "2026-10-01T12:30:00Z", "id": "o1",
   "order_ref": "HE-261001-T1-S04", "status": "completed", "total_amount": 18450},
  {"branch_id": "b1", "branch_name": "Heliopolis", "created_at": "2026-09-20T19:05:00Z", "id": "5c1e0d2a-0000",
   "status": "refunded", "total_amount": 9000}]})";
constexpr const char* kShotOrder = R"({"branch_id": "b1", "created_at": "2026-10-01T12:30:00Z", "delivery_fee": 0,
  "discount_amount": 500, "discount_value": 500, "id": "o1", "order_number": 41, "order_ref": "HE-261001-T1-S04",
  "order_type": "dine_in", "payment_method": "mixed", "payment_legs": [{"amount": 10000, "method": "cash"},
  {"amount": 8450, "method": "card"}], "shift_id": "s1", "status": "completed", "subtotal": 16700,
  "tax_amount": 2250, "teller_id": "u1", "teller_name": "Mona Adel", "till_id": "t1", "total_amount": 18450,
  "items": [{"addons": [{"addon_item_id": "m1", "addon_name": "Oat milk", "id": "a1", "line_total": 1500,
  "name_translations": {"ar": "حليب الشوفان"}, "order_item_id": "l1", "quantity": 1, "unit_price": 1500}],
  "cost_missing": false, "deductions_snapshot": null, "id": "l1", "item_name": "Iced Latte", "line_total": 9000,
  "name_translations": {"ar": "لاتيه مثلج"}, "optionals": [], "order_id": "o1", "quantity": 2, "size_label": "Large",
  "unit_price": 4500}, {"addons": [], "cost_missing": false, "deductions_snapshot": null, "id": "l2",
  "item_name": "Croissant", "line_total": 7700, "name_translations": {"ar": "كرواسون"}, "optionals": [],
  "order_id": "o1", "quantity": 1, "unit_price": 7700}]})";
// The screenshot test expects exactly three items and leaves out the one whose id ends in 2, so
// adding a row or changing that id affects it.
constexpr const char* kShotMenu = R"([
  {"base_price": 4500, "created_at": "2026-01-01T00:00:00Z", "description_translations": {}, "id": "0b6f4d7e-0000-4000-8000-000000000001",
   "is_active": true, "name": "Iced Latte", "name_translations": {"ar": "لاتيه مثلج"}, "org_id": "o", "updated_at": "2026-01-01T00:00:00Z"},
  {"base_price": 4500, "created_at": "2026-01-01T00:00:00Z", "description_translations": {}, "id": "0b6f4d7e-0000-4000-8000-000000000002",
   "is_active": true, "name": "Water bottle", "name_translations": {"ar": "زجاجة مياه"}, "org_id": "o", "updated_at": "2026-01-01T00:00:00Z"},
  {"base_price": 4500, "created_at": "2026-01-01T00:00:00Z", "description_translations": {}, "id": "0b6f4d7e-0000-4000-8000-000000000003",
   "is_active": true, "name": "Croissant", "name_translations": {"ar": "كرواسون"}, "org_id": "o", "updated_at": "2026-01-01T00:00:00Z"}])";

// Null counts as not visible, so a find() result needs no check of its own, and EXPECT_FALSE holds
// both for a hidden item and for one that was not created. isVisible() also takes hidden ancestors
// into account.
bool visible_item(QQuickItem* item) {
  return item && item->isVisible() && item->height() > 0;
}

// Tellers, waiters and branches share object names such as opsBars and opsTable, so each tab is
// opened before its items are looked up.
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
  // The overview offers no export; a missing button and a hidden one both satisfy this.
  EXPECT_FALSE(visible_item(view.find("ops-export-overview")));
  view.open("tables");
  EXPECT_TRUE(visible_item(view.find("opsTablesStrip")));
  EXPECT_TRUE(visible_item(view.find("ops-busiest-hours")));
  EXPECT_TRUE(visible_item(view.find("ops-revenue-by-table")));
  EXPECT_TRUE(visible_item(view.find("ops-tables-table")));
  // The columns menu offers the table's name alone.
  QQuickItem* columns = view.find("ops-tables-table")->findChild<QQuickItem*>("columnsButton");
  // The button is checked first because the menu next to it is read from the same table.
  ASSERT_TRUE(visible_item(columns));
  const QVariantList offered = view.find("ops-tables-table")->findChild<QObject*>("columnsMenu")->property("items").toList();
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(offered[0].toMap().value("label").toString(), "Table");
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
    // Both charts are looked up on each tab, so showing the wrong one fails as well as missing the
    // right one.
    EXPECT_EQ(visible_item(view.find("opsBars")), !branches) << tab;
    EXPECT_EQ(visible_item(view.find("opsBranchBars")), branches) << tab;
    EXPECT_TRUE(visible_item(view.find("opsTable"))) << tab;
    EXPECT_EQ(visible_item(view.find("opsCoverage")), std::string(tab) == "waiters") << tab;
    // The name in the medium body weight, the takings in the strong figures.
    for (const auto& [cell, style] : {std::pair{"opsStaffName", "bodyMedium"}, std::pair{"opsStaffRevenue", "monoStrong"}}) {
      QQuickItem* item = view.find(QString::fromLatin1(cell));
      ASSERT_TRUE(item && !item->childItems().isEmpty()) << tab << " " << cell;
      // The font is read from the cell's first child, which is why an empty cell is ruled out just
      // above.
      const QFont font = item->childItems().front()->property("font").value<QFont>();
      // The wanted font comes from the theme by its style name, so a change to the style does not
      // break the test. Only family and weight are compared, not the size.
      const QFont want = view.theme()->property(style).value<QFont>();
      EXPECT_EQ(font.family(), want.family()) << tab << " " << cell;
      EXPECT_EQ(font.weight(), want.weight()) << tab << " " << cell;
    }
  }
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
}

// The name cells a table draws now, by their shown row, with where they stand in the window.
std::map<int, std::pair<QString, QRectF>> drawn_names(QQuickItem* table) {
  // The map keeps rows in order, so callers read the first drawn row from begin() and the last
  // from rbegin().
  std::map<int, std::pair<QString, QRectF>> out;
  auto* grid = table ? table->findChild<QQuickItem*>("tableGrid") : nullptr;
  // A missing table, a missing grid and a hidden grid all give an empty map, which callers must
  // rule out before they use begin() or rbegin().
  if (!grid || !grid->isVisible()) return out;
  const QRectF box = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
  // The cells are children of the grid's content item, the part that scrolls, and not of the grid
  // itself.
  auto* cells = grid->property("contentItem").value<QQuickItem*>();
  // The list is held in a const local, so the loop does not make Qt detach and copy it.
  for (const auto children = cells->childItems(); QQuickItem* cell : children) {
    // One column is enough to stand for a row. Hidden cells are skipped, since they are not drawn.
    if (!cell->isVisible() || cell->property("columnId").toString() != "name") continue;
    const QRectF at = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
    // Cells are tested against the grid's box but not against the window. A cell drawn beyond the
    // window's edge therefore stays in the map, where the callers can catch it.
    if (at.intersects(box)) out[cell->property("shownRow").toInt()] = {cell->property("display").toString(), at};
  }
  return out;
}

// Each ranking's table, standing at the head of the page's body, draws the
// rows of its read that the window shows, and only those: none below the
// window's edge until the page scrolls to them, and the last row once it does.
TEST(OperationsPage, EachRankingTableDrawsTheRowsInSightOfThePage) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    OperationsView view(w);
    ASSERT_TRUE(view.load(1440, 900));
    QQuickItem* page = view.find("operationsReportPage");
    for (const char* tab : {"tellers", "waiters", "branches"}) {
      SCOPED_TRACE(std::string(lang) + " " + tab);
      view.open(tab);
      OpsStaffModel* m = view.model(tab);
      ASSERT_TRUE(m && m->hasList());
      const int total = m->rows()->count();
      // With a single row the first and the last would be the same, and the scroll would show
      // nothing.
      ASSERT_GT(total, 1);
      QQuickItem* table = view.find("opsTable");
      // Must stay the same size as the window loaded above, as the cells' scene coordinates are
      // measured against it.
      const QRectF window(0, 0, 1440, 900);
      auto drawn = drawn_names(table);
      ASSERT_FALSE(drawn.empty()) << "the table under the chart draws no row";
      // The shown row and the name are both checked, so the table must begin at row 0 and draw the
      // model's first entry there.
      EXPECT_EQ(drawn.begin()->first, 0);
      EXPECT_EQ(drawn.begin()->second.first, m->rows()->get(0).value("name").toString());
      for (const auto& [row, cell] : drawn) EXPECT_TRUE(cell.second.intersects(window)) << "row " << row << " drawn off the window";
      // Scrolled to the page's end: the last rows come into sight.
      page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - page->height()));
      // The grid needs a pass to bring in the rows for the new position, and the names are then
      // gathered afresh, since the earlier map describes the unscrolled page. The scroll target is
      // held at 0 or more: a page 700 high in a view of 900 would otherwise give -200.
      view.pump(4);
      drawn = drawn_names(table);
      ASSERT_FALSE(drawn.empty());
      // Row numbers start at 0, so with 8 rows the last one drawn must be row 7.
      EXPECT_EQ(drawn.rbegin()->first, total - 1);
      EXPECT_EQ(drawn.rbegin()->second.first, m->rows()->get(total - 1).value("name").toString());
      for (const auto& [row, cell] : drawn) EXPECT_TRUE(cell.second.intersects(window)) << "row " << row << " drawn off the window";
      // The same page serves the next tab, whose first check expects row 0 in sight without
      // scrolling.
      page->setProperty("contentY", 0);
      view.pump(2);
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

// The tellers' bars: the selected row's card floats over the chart with the
// popover's shadow under it, and the tick figures are set in digits of one
// width so they line up.
// A tables read the service refuses in part: the failure stands alone, 24
// under the tab's header, in place of the figures, charts and table.
TEST(OperationsPage, AFailedTablesReadStandsUnderTheHeader) {
  ReportsWorld w;
  // The request itself succeeds and the error sits inside the body, under one result. That one
  // result is enough to put the whole tab into its failed state, with no figures or table beside
  // it.
  w.server->on("POST", "/metrics/query", [](mock::MockRequest&) {
    return mock::MockResponse::ok(json::parse(
        R"({"scope":{"all_branches":true,"branches":[],"label":"x"},"timezone":"Africa/Cairo","results":{)"
        R"("byHour":{"status":"error","error":"Unknown measure"}}})").value());
  });
  OperationsView view(w);
  ASSERT_TRUE(view.load());
  QQuickItem* error = view.find("opsTablesError");
  ASSERT_TRUE(visible_item(error));
  EXPECT_FALSE(visible_item(view.find("opsTablesStrip")));
  EXPECT_FALSE(visible_item(view.find("ops-tables-table")));
  // Where the header ends: the lowest edge of what the tab shows above the failure.
  QQuickItem* tab = view.find("ops-tab-tables");
  ASSERT_TRUE(tab);
  // Mapped into the tab's coordinates, the same ones its direct children's y values use in the
  // loop below.
  const double error_top = error->mapToItem(tab, QPointF(0, 0)).y();
  double header_end = 0;
  // The error's own parent is left out, because it may be a child of the tab that encloses the
  // error and would then push the edge too far down. If the lowest remaining edge is at 96, the
  // failure must begin at 120.
  for (const auto children = tab->childItems(); QQuickItem* item : children)
    if (item->isVisible() && item != error->parentItem() && item->y() < error_top)
      header_end = std::max(header_end, item->y() + item->height());
  EXPECT_NEAR(error_top - header_end, 24, 0.5);
}

TEST(OperationsPage, TheStaffBarsTipHasAShadowAndTheTicksAreTabular) {
  ReportsWorld w;
  OperationsView view(w);
  ASSERT_TRUE(view.load());
  view.open("tellers");
  QQuickItem* chart = view.find("opsBars");
  ASSERT_TRUE(visible_item(chart));
  // The card appears for a selected bar, so the selection comes first and the pump lets it show.
  chart->setProperty("selected", 0);
  view.pump();
  QQuickItem* tip = view.find("opsChartTip");
  ASSERT_TRUE(visible_item(tip));
  bool shadowed = false;
  // Qt Quick draws a child with a negative z behind its parent, which is how the shadow is
  // recognised here.
  for (const auto children = tip->childItems(); QQuickItem* c : children) shadowed = shadowed || c->z() < 0;
  EXPECT_TRUE(shadowed);
  QQuickItem* tick = view.find("opsHBarTick0");
  ASSERT_TRUE(tick);
  // A monospaced family gives each digit the same width, so figures of equal length line up.
  EXPECT_EQ(tick->property("font").value<QFont>().family(), QStringLiteral("IBM Plex Mono"));
  EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + "/operations-tellers-tip-light-en.png"));
}

// The staff bars' grid: a dashed rule at the axis's top, down the plot's
// whole height, dashes of 3 px from its top with gaps of 3, in both themes
// (where a bar reaches the rule, the bar stands over it).
TEST(OperationsPage, TheStaffBarsGridIsDashedDownThePlot) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ReportsWorld w;
    OperationsView view(w);
    // Set before load() here, so the page is drawn in this theme from the start.
    view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
    ASSERT_TRUE(view.load());
    view.open("tellers");
    QQuickItem* chart = view.find("opsBars");
    ASSERT_TRUE(visible_item(chart));
    // The check reads real pixels, since the dashes are painted and have no items of their own to
    // look up.
    const QImage shot = view.harness.window()->grabWindow();
    const QColor rule = view.theme()->property("divider").value<QColor>();
    const QColor card = view.theme()->property("surface").value<QColor>();
    // The rule stands at the plot's right edge. Rounding down gives the whole pixel column it
    // begins in, so an edge at 620.4 is read at 620.
    const double x = std::floor(chart->property("plotLeft").toDouble() + chart->property("plotWidth").toDouble());
    const int plot_height = static_cast<int>(chart->property("plotHeight").toDouble());
    // Adds the differences of the three channels, giving 0 for equal colours and 765 at most. Up
    // to 8 passes as the same colour below, which leaves room for slight blending.
    const auto distance = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int dashes = 0, gaps = 0;
    for (int y = 0; y < plot_height; ++y) {
      // Item coordinates are logical while the picture is in device pixels: at a ratio of 2, a
      // point 10 down is read at pixel 20.
      const QPointF at = chart->mapToScene(QPointF(x, y)) * shot.devicePixelRatio();
      const QColor drawn = shot.pixelColor(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
      if (distance(drawn, rule) > 8 && distance(drawn, card) > 8) continue;  // a bar over the rule
      const bool dash = distance(drawn, rule) <= 8;
      // The pattern repeats every 6 px: 0, 1 and 2 down are dash, 3, 4 and 5 are gap, and 6 begins
      // the next dash.
      EXPECT_EQ(dash, y % 6 < 3) << y << " px down";
      (dash ? dashes : gaps) += 1;
    }
    // Pixels under a bar are skipped above, so without these two counts a plot covered by bars
    // would pass unread. With a height of 300, a full pattern has 150 of each, and more than 100
    // of each must have been seen.
    EXPECT_GT(dashes, plot_height / 3);
    EXPECT_GT(gaps, plot_height / 3);
  }
}

// At 1280 px six cards share a row; a money figure too long for its card takes
// a shorter form (it is not cut off with an ellipsis).
TEST(OperationsPage, MoneyFiguresOfTheStripsShowWholeAt1280) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    OperationsView view(w);
    ASSERT_TRUE(view.load(1280, 1000));
    // Each card is paired with its tab, since a name such as ledger:revenue occurs on both.
    const std::vector<std::pair<const char*, const char*>> cards = {
        {"overview", "ledger:revenue"}, {"overview", "ledger:tax"},       {"overview", "ledger:aov"},
        {"tables", "ledger:revenue"},   {"tables", "ledger:per_table"}, {"tables", "ledger:per_cover"}};
    for (const auto& [tab, card_name] : cards) {
      view.open(tab);
      view.pump(8);
      QQuickItem* tab_item = view.find(QStringLiteral("ops-tab-") + QString::fromLatin1(tab));
      ASSERT_TRUE(tab_item) << tab;
      // Searched for inside the tab's own item, so that the card of the same name on the other tab
      // cannot be picked up.
      QQuickItem* card = palvo::testing::find_item(tab_item, QString::fromLatin1(card_name));
      ASSERT_TRUE(visible_item(card)) << tab << " " << card_name;
      QQuickItem* figure = palvo::testing::find_item(card, QStringLiteral("statFigure"));
      ASSERT_TRUE(figure) << lang << " " << tab << " " << card_name << ": the amount is fitted, not a ready-made text";
      // A missing property would read as 0 here, which the next check turns into a failure of its
      // own.
      const double room = card->property("lineWidth").toDouble();
      EXPECT_GT(room, 0) << card_name;
      // implicitWidth() is the width the text needs when nothing is cut, so it shows an overlong
      // figure even where the laid-out width has been limited. The half pixel allows for rounding.
      EXPECT_LE(figure->implicitWidth(), room + 0.5) << lang << " " << tab << " " << card_name;
    }
  }
}

// The category chart keeps its order in both languages: the largest category
// stands at the left edge of the plot in Arabic as in English.
TEST(OperationsPage, TheCategoryBarsRunLeftToRightLargestFirstInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    OperationsView view(w);
    ASSERT_TRUE(view.load(1280, 1000));
    view.open("overview");
    QQuickItem* chart = view.find("ops-by-category");
    ASSERT_TRUE(visible_item(chart)) << lang;
    QQuickItem* paint = palvo::testing::find_item(chart, QStringLiteral("opsBarPaint"));
    ASSERT_TRUE(paint) << lang;
    const QVariantList bars = chart->property("bars").toList();
    ASSERT_GE(bars.size(), 2) << lang;
    // The starting values let the first bar pass: its x only has to be above -1 and its share at
    // most 2.
    double last_x = -1;
    double last_share = 2;
    for (int i = 0; i < bars.size(); ++i) {
      QVariantMap point;
      // Asks the painter where it puts bar i. The call returns false when no method matches that
      // name and those types, so a renamed method fails here and not as a position of 0.
      ASSERT_TRUE(QMetaObject::invokeMethod(paint, "pointAt", Q_RETURN_ARG(QVariantMap, point), Q_ARG(int, i)));
      const double x = point.value("x").toDouble();
      const double share = bars[i].toMap().value("share").toDouble();
      // Positions must strictly grow, while shares may repeat, so two categories with equal sales
      // pass in either order.
      EXPECT_GT(x, last_x) << lang << " bar " << i;
      EXPECT_LE(share, last_share) << lang << " bar " << i;
      last_x = x;
      last_share = share;
    }
  }
}

// Each bar chart of the report reads to a screen reader as a chart named by
// its card's title, a point for each bar, each read with its label and the
// words of its tip, in plain words in either language.
TEST(OperationsPage, EachBarChartReadsAsAChartOfItsBarsNamedByItsCard) {
  using testing::holds_direction_marks;
  using testing::without_direction_marks;
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    OperationsView view(w);
    ASSERT_TRUE(view.load(1280, 1000));
    struct Chart {
      const char* tab;
      const char* card;
    };
    // Two of the charts share the tables tab, so a chart cannot be told by its tab alone; each is
    // found through its card.
    for (const Chart& c : {Chart{"overview", "opsCategoryCard"}, Chart{"tables", "ops-busiest-hours"},
                           Chart{"tables", "ops-revenue-by-table"}, Chart{"branches", "opsChart"}}) {
      SCOPED_TRACE(std::string(lang) + " " + c.card);
      view.open(c.tab);
      QQuickItem* card = view.find(QString::fromLatin1(c.card));
      ASSERT_TRUE(visible_item(card));
      // The painters share one object name across the cards, hence the search within the card.
      QQuickItem* paint = palvo::testing::find_item(card, QStringLiteral("opsBarPaint"));
      ASSERT_TRUE(visible_item(paint));
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(paint);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->role(), QAccessible::Chart);
      const QString title = card->property("title").toString();
      ASSERT_FALSE(title.isEmpty());
      EXPECT_EQ(read->text(QAccessible::Name), title);
      // The bars belong to the item around the painter; their order is the order of the points
      // read out.
      const QVariantList bars = paint->parentItem()->property("bars").toList();
      ASSERT_GE(bars.size(), 2);
      // Each child counts here, so an extra one that is not a point would fail the check.
      ASSERT_EQ(read->childCount(), bars.size());
      // The two ends show that the points follow the bars' order with no shift, as the count is
      // already known to match.
      for (const int i : {0, static_cast<int>(bars.size()) - 1}) {
        QAccessibleInterface* point = read->child(i);
        ASSERT_TRUE(point) << i;
        EXPECT_EQ(point->role(), QAccessible::ListItem) << i;
        const QVariantMap bar = bars[i].toMap();
        const QString said = point->text(QAccessible::Name);
        EXPECT_FALSE(holds_direction_marks(said)) << said.toStdString();
        // Rebuilt from the bar's label and tip without direction marks, so a label "12" with the
        // tip "30" would have to be read as "12: 30".
        EXPECT_EQ(said, without_direction_marks(bar.value("label").toString() + ": " + bar.value("tip").toString()));
      }
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

TEST(OperationsPage, TheOpenTabIsKeptForTheSession) {
  ReportsWorld w;
  {
    // The inner block ends this view before the next one is built, so the tab can only have been
    // kept by something that outlives the page.
    OperationsView view(w);
    ASSERT_TRUE(view.load());
    view.open("waiters");
  }
  OperationsView again(w);
  ASSERT_TRUE(again.load());
  EXPECT_EQ(again.find("operationsReportPage")->property("tab").toString(), "waiters");
}

// The report asks for the sales read: one who may read the orders but not
// the reports' metrics (a teller) has every tab, the tables tab saying it is
// not theirs and asking nothing of the service, while the others read; one
// with the reports' right alone has no report.
TEST(OperationsPage, TheSalesReadOpensTheReportAndOnlyTheTablesAskTheReportsRight) {
  // report says whether the page opens at all, and figures whether the tables tab may read its
  // metrics. The teller is the case where the two differ.
  struct Case {
    const char* name;
    mock::Persona persona;
    bool report;
    bool figures;
  };
  for (const auto& c : std::vector<Case>{{"the owner", mock::Persona::owner, true, true},
                                         {"a teller", mock::Persona::voider, true, false},
                                         {"one without the sales read", mock::Persona::noOrders, false, false}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w("en", c.persona);
    OperationsView view(w);
    ASSERT_TRUE(view.load());
    EXPECT_EQ(visible_item(view.find("opsNoAccess")), !c.report);
    EXPECT_EQ(visible_item(view.find("opsTabs")), c.report);
    // Without the report there are no tabs, so the lookups below do not apply.
    if (!c.report) continue;
    EXPECT_EQ(visible_item(view.find("opsTablesNoAccess")), !c.figures);
    EXPECT_EQ(visible_item(view.find("opsTablesStrip")), c.figures);
    if (!c.figures) EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + "/ops-tables-not-theirs.png"));
    auto* exporter = view.find("operationsReportPage")->findChild<OpsExportModel*>("opsExportModel");
    ASSERT_TRUE(exporter);
    // The exporter is made to ask for the tables as well, so the count below covers that path and
    // not only the tab's own read.
    exporter->warmTab("tables");
    view.pump(8);
    const auto metrics = std::count_if(w.transport->sent.begin(), w.transport->sent.end(),
                                       [](const ApiRequest& r) { return r.path == "/metrics/query"; });
    // Counts the queries since the world was built. Someone with the right may cause several;
    // someone without it must cause none.
    EXPECT_EQ(metrics > 0, c.figures);
    view.open("tellers");
    ASSERT_TRUE(view.model("tellers"));
    // Being refused the tables must not spill over: the same person's tellers tab still has to
    // read and offer its export.
    EXPECT_NE(view.model("tellers")->status(), ViewModel::Status::Error);
    EXPECT_TRUE(view.model("tellers")->hasList());
    EXPECT_TRUE(visible_item(view.find("ops-export-tellers")));
  }
}

// What shows only on demand is made when first wanted, not with its tab: a
// table's sheet, a sitting's guest sheet and a bill's sheet when first
// opened, the overview's list failure only when its read fails.
TEST(OperationsPage, SheetsAndFailuresAreMadeWhenFirstWanted) {
  ReportsWorld w;
  OperationsView view(w);
  ASSERT_TRUE(view.load());
  view.open("tables");
  QQuickItem* tables_tab = view.find("ops-tab-tables");
  ASSERT_TRUE(tables_tab);
  // Looked up by name before anything is opened. Null means the object does not exist yet, which
  // is stricter than being hidden.
  for (const char* name : {"opsTableSheet", "opsTableSheetModel", "opsCustomerSheet", "opsCustomerSheetModel",
                           "opsOrderSheet", "opsOrderSheetModel"})
    EXPECT_EQ(tables_tab->findChild<QObject*>(name), nullptr) << name;
  // The record is wrapped in a QVariant because a QML function with untyped parameters takes its
  // arguments that way.
  const QVariant record = QVariantMap{{"table", "T1"}, {"section", "Main hall"}};
  QMetaObject::invokeMethod(tables_tab, "openTable", Q_ARG(QVariant, record));
  view.pump(4);
  QObject* table_sheet = tables_tab->findChild<QObject*>("opsTableSheet");
  ASSERT_TRUE(table_sheet);
  EXPECT_TRUE(table_sheet->property("opened").toBool());
  EXPECT_EQ(table_sheet->property("table").toString(), "T1");
  // The sheets open from one another: the table's sheet opens the guest's, and the guest's opens
  // the bill's. Each must exist before it can be asked for the next.
  QMetaObject::invokeMethod(table_sheet, "openCustomer", Q_ARG(QVariant, QVariant(QStringLiteral("c1"))));
  view.pump(4);
  QObject* customer_sheet = tables_tab->findChild<QObject*>("opsCustomerSheet");
  ASSERT_TRUE(customer_sheet);
  EXPECT_TRUE(customer_sheet->property("opened").toBool());
  // Opening the guest alone must not create the bill's sheet.
  EXPECT_EQ(tables_tab->findChild<QObject*>("opsOrderSheet"), nullptr);
  QMetaObject::invokeMethod(customer_sheet, "openOrder", Q_ARG(QVariant, QVariant(QStringLiteral("o1"))));
  view.pump(4);
  QObject* order_sheet = tables_tab->findChild<QObject*>("opsOrderSheet");
  ASSERT_TRUE(order_sheet);
  EXPECT_TRUE(order_sheet->property("opened").toBool());
  QMetaObject::invokeMethod(order_sheet, "close");
  view.pump(4);

  view.open("overview");
  QQuickItem* overview = view.find("ops-tab-overview");
  ASSERT_TRUE(overview);
  ASSERT_TRUE(overview->findChild<OpsOverviewModel*>()->hasReport());
  // A type defined in QML gets a generated ending on its class name, such as
  // DashErrorState_QMLTYPE_12, so only the beginning is compared.
  for (QQuickItem* item : overview->findChildren<QQuickItem*>())
    EXPECT_FALSE(QByteArray(item->metaObject()->className()).startsWith("DashErrorState")) << item->objectName().toStdString();
}

TEST(OperationsPage, AnAccessListThatFailsShowsItsErrorAndTheRetryBringsTheReport) {
  ReportsWorld w;
  // Keeps the access answer back, so the page can be seen while it waits. It has to be set before
  // load(), which sends the request.
  w.transport->hold = [](const ApiRequest& r) { return r.path == "/authz/me"; };
  OperationsView view(w);
  ASSERT_TRUE(view.load());
  EXPECT_FALSE(visible_item(view.find("opsTabs")));
  EXPECT_EQ(view.find("ops-tab-tables"), nullptr);
  // Makes sure the page did ask; with nothing held, the loop below would fail no request and prove
  // nothing.
  ASSERT_FALSE(w.transport->held.empty());
  for (auto& [request, answer] : w.transport->held)
    answer.fail(std::make_exception_ptr(ApiException(503, std::string("unavailable"), "The service is busy.")));
  // Cleared once each request has been answered, so that none is answered a second time.
  w.transport->held.clear();
  view.pump(8);
  EXPECT_TRUE(visible_item(view.find("opsAccessError")));
  EXPECT_FALSE(visible_item(view.find("opsTabs")));
  // Lifted before the retry, or the new request would be held back like the first.
  w.transport->hold = nullptr;
  auto* exporter = view.find("operationsReportPage")->findChild<OpsExportModel*>("opsExportModel");
  ASSERT_TRUE(exporter);
  exporter->retryAccess();
  view.pump(8);
  EXPECT_FALSE(visible_item(view.find("opsAccessError")));
  EXPECT_TRUE(visible_item(view.find("opsTabs")));
  EXPECT_TRUE(visible_item(view.find("ops-tab-tables")));
}

// The texts a stat card of the overview's strip draws, with whether each is cut.
std::vector<std::pair<QString, bool>> card_texts(QQuickItem* card) {
  std::vector<std::pair<QString, bool>> out;
  // The tree is walked with a stack, so texts do not come out in the order they are drawn. Callers
  // look for a text and not for a position.
  std::vector<QQuickItem*> walk = {card};
  while (!walk.empty()) {
    QQuickItem* item = walk.back();
    walk.pop_back();
    // Skips the hidden item together with everything below it.
    if (!item->isVisible()) continue;
    // An item counts as a text when it has a truncated property, which QML's Text does. The card
    // itself is left out, so a property of that name on it is not taken for a drawn text.
    if (item != card && item->property("truncated").isValid() && !item->property("text").toString().isEmpty())
      out.emplace_back(item->property("text").toString(), item->property("truncated").toBool());
    for (const auto children = item->childItems(); QQuickItem* child : children) walk.push_back(child);
  }
  return out;
}

// In a window of 1440 × 900 the page stands beside the sidebar: what the
// overview's revenue counts is said whole, under the figures and inside the
// page, and no text of the figures' cards is cut, in either language and
// either theme.
TEST(OperationsPage, TheRevenueCaptionIsWholeBesideTheSidebarAt1440) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      ReportsWorld w(lang);
      OperationsView view(w);
      // The shell's sidebar is 256 wide at this size; the page has the rest.
      ASSERT_TRUE(view.app::testing::PageView::load(
          app::testing::PageView::surface(
              "import Palvo.Reports",
              "OperationsReportPage { anchors { fill: parent; leftMargin: 256 } }"),
          1440, 900, 8));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.open("overview");
      auto* model = view.find("ops-tab-overview")->findChild<OpsOverviewModel*>();
      ASSERT_TRUE(model);
      // Taken from the model's own translations, so the same comparison works in both languages.
      const QString caption = model->qtext("analytics.revenueCaption");
      QQuickItem* figures = view.find("opsFigures");
      ASSERT_TRUE(visible_item(figures));
      bool said = false;
      for (const char* id : {"revenue", "tax", "orders", "line_items", "aov", "voided"}) {
        QQuickItem* card = view.find(QStringLiteral("ledger:") + QString::fromLatin1(id));
        ASSERT_TRUE(visible_item(card)) << id;
        for (const auto& [text, cut] : card_texts(card)) EXPECT_FALSE(cut) << id << " cut: " << text.toStdString();
      }
      // Holds just the caption's item; the walk through its children happens inside card_texts.
      std::vector<QQuickItem*> walk = {view.find("opsRevenueCaption")};
      ASSERT_TRUE(visible_item(walk.front()));
      // The page, the figures and the caption are all mapped to the scene, since positions
      // relative to different parents cannot be compared.
      const QRectF page = view.find("operationsReportPage")->mapRectToScene(QRectF(QPointF(0, 0), view.find("operationsReportPage")->size()));
      const QRectF strip = figures->mapRectToScene(QRectF(QPointF(0, 0), figures->size()));
      for (const auto& [text, cut] : card_texts(walk.front())) {
        // Other texts inside the item are passed over. If the caption is not drawn as a text of
        // its own, said stays false and the check below fails.
        if (text != caption) continue;
        said = true;
        EXPECT_FALSE(cut);
      }
      EXPECT_TRUE(said) << "nothing says what the revenue counts";
      const QRectF at = walk.front()->mapRectToScene(QRectF(QPointF(0, 0), walk.front()->size()));
      EXPECT_GE(at.top(), strip.bottom());
      EXPECT_TRUE(page.contains(at)) << "the caption stands outside the page";
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(walk.front());
      ASSERT_TRUE(read);
      // The caption is checked a second time as a screen reader gets it, since drawing it does not
      // by itself give the item a name.
      EXPECT_EQ(read->text(QAccessible::Name), caption);
      EXPECT_TRUE(view.harness.save_png(
          ops_shots_dir() + QStringLiteral("/operations-overview-1440-%1-%2.png").arg(dark ? "dark" : "light", lang)));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// Each mix of theme and language saves ten pictures: six tabs, the filter's list and three sheets.
// That makes 40 in all, and the names carry theme and language so that none overwrites another.
TEST(OperationsPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      // A guest and one of their bills, for the sheets a sitting opens.
      w.server->on("GET", "/customers/{id}", [](mock::MockRequest&) {
        return mock::MockResponse::ok(json::parse(kShotCustomer).value());
      });
      w.server->on("GET", "/orders/{id}", [](mock::MockRequest&) {
        return mock::MockResponse::ok(json::parse(kShotOrder).value());
      });
      w.server->on("GET", "/menu-items", [](mock::MockRequest&) {
        return mock::MockResponse::ok(json::parse(kShotMenu).value());
      });
      // Built after the three routes are replaced, so the page's reads get the fixed guest, bill
      // and menu.
      OperationsView view(w);
      ASSERT_TRUE(view.load(1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString mode = dark ? "dark" : "light";
      for (const char* tab : {"overview", "tables", "items", "tellers", "waiters", "branches"}) {
        view.open(tab);
        const QString name = QStringLiteral("/operations-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang);
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + name));
        if (std::string(tab) == "overview") {
          // The items-sold card's filter: one item left out, the list open.
          QQuickItem* trigger = view.find("ops-exclude-trigger");
          ASSERT_TRUE(visible_item(trigger));
          QMetaObject::invokeMethod(trigger, "activated");
          view.pump(8);
          QQuickItem* overview_tab = view.find("ops-tab-overview");
          ASSERT_TRUE(overview_tab);
          auto* list = overview_tab->findChild<OpsExcludeModel*>("opsExcludeModel");
          ASSERT_TRUE(list);
          // The three entries of kShotMenu.
          EXPECT_EQ(list->items().size(), 3);
          list->toggle("0b6f4d7e-0000-4000-8000-000000000002");
          view.pump(8);
          EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + QStringLiteral("/operations-exclude-%1-%2.png").arg(mode, lang)));
          // The item is put back after the picture, so the tabs saved next are not affected by the
          // filter.
          list->clear();
          view.pump(4);
          QMetaObject::invokeMethod(view.find("ops-exclude-trigger"), "activated");
          view.pump(4);
        }
        // The rest of the loop body is for the tables tab alone.
        if (std::string(tab) != "tables") continue;
        // A table's sheet, for one branch's table.
        QQuickItem* tables_tab = view.find("ops-tab-tables");
        ASSERT_TRUE(tables_tab);
        const QVariant record = QVariantMap{{"table", "T1"}, {"section", "Main hall"}};
        QMetaObject::invokeMethod(tables_tab, "openTable", Q_ARG(QVariant, record));
        view.pump(4);
        auto* sheet = tables_tab->findChild<OpsTableSheetModel*>("opsTableSheetModel");
        ASSERT_TRUE(sheet);
        // With every branch in scope the sheet waits for one to be picked, so a branch is set
        // before its state can become ready.
        sheet->setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
        view.pump(8);
        EXPECT_EQ(sheet->state(), "ready");
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() +
                                          QStringLiteral("/operations-table-sheet-%1-%2.png").arg(dark ? "dark" : "light", lang)));
        // A sitting's guest (no customer sheet installed: the report's own), then one of their bills.
        QObject* table_sheet = tables_tab->findChild<QObject*>("opsTableSheet");
        ASSERT_TRUE(table_sheet);
        // Opened from the table's sheet, as a sitting's guest would be. The id is passed on in the
        // request, but the route above answers with the same guest for any id.
        QMetaObject::invokeMethod(table_sheet, "openCustomer", Q_ARG(QVariant, QVariant(QStringLiteral("c1"))));
        view.pump(8);
        auto* customer = tables_tab->findChild<OpsCustomerSheetModel*>("opsCustomerSheetModel");
        ASSERT_TRUE(customer);
        EXPECT_EQ(customer->state(), "ready");
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + QStringLiteral("/operations-customer-sheet-%1-%2.png").arg(mode, lang)));
        QObject* customer_sheet = tables_tab->findChild<QObject*>("opsCustomerSheet");
        ASSERT_TRUE(customer_sheet);
        QMetaObject::invokeMethod(customer_sheet, "openOrder", Q_ARG(QVariant, QVariant(QStringLiteral("o1"))));
        view.pump(8);
        auto* order = tables_tab->findChild<OpsOrderSheetModel*>("opsOrderSheetModel");
        ASSERT_TRUE(order);
        EXPECT_EQ(order->state(), "ready");
        EXPECT_TRUE(view.harness.save_png(ops_shots_dir() + QStringLiteral("/operations-order-sheet-%1-%2.png").arg(mode, lang)));
        // The bill's sheet is closed before the table's sheet under it, so that they do not stay
        // over the tabs saved next.
        QMetaObject::invokeMethod(tables_tab->findChild<QObject*>("opsOrderSheet"), "close");
        // The table's sheet is closed through the button in its header, when one is found there.
        QQuickItem* close = palvo::testing::find_item(table_sheet->property("header").value<QQuickItem*>(), "dialogClose");
        if (close) QMetaObject::invokeMethod(close, "clicked");
        view.pump(4);
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
