// The financial report page loaded offscreen over the demo: the key figures,
// the target and the ledger show, and screenshots in both themes and both
// languages are saved for a person to look at.
#include "financial/profitability_model.h"
#include "palvo/app/design/colors.h"
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

class FinancialView : public app::testing::PageView {
 public:
  explicit FinancialView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width = 1440, int height = 1800) {
    return PageView::load(surface("import Palvo.Reports", "FinancialReportPage { anchors.fill: parent }"), width,
                          height, 8);
  }
  ProfitabilityModel* model() {
    QQuickItem* page = find("financialReportPage");
    return page ? page->findChild<ProfitabilityModel*>() : nullptr;
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

bool shown(QQuickItem* item) {
  return item && item->isVisible() && item->height() > 0;
}

TEST(FinancialPage, TheFiguresTheTargetAndTheLedgerShow) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  ProfitabilityModel* fin = view.model();
  ASSERT_TRUE(fin);
  EXPECT_TRUE(fin->hasReport());
  EXPECT_TRUE(shown(view.find("finStrip")));
  EXPECT_TRUE(shown(view.find("finLedger")));
  EXPECT_TRUE(shown(view.find("finTarget")));
  EXPECT_TRUE(shown(view.find("finTargetEditor")));
  EXPECT_TRUE(shown(view.find("finBasis")));
  // Only the rows that need attention: each of their signals is a chip.
  fin->setFlaggedOnly(true);
  view.pump(8);
  ASSERT_GT(fin->rows()->count(), 0);
  const QVariantMap first = fin->rows()->get(0).value("signalList").toList().value(0).toMap();
  EXPECT_TRUE(shown(view.find(first.value("key").toString().toStdString().c_str())));
  // Every tab the owner may open, sales first, then the stock's.
  EXPECT_EQ(fin->allowedTabs(), (QStringList{"profitability", "revenue", "channel", "valuation", "supplierSpend",
                                             "materialCostTrend"}));
}

// The controls and figures narrower than the page stand at its start edge:
// the right in Arabic, the left in English (a column places its children at
// the left in either direction). The cost note stands 8 under the figures,
// the tab's content 24 under the note.
// A reader hears the ledger's controls by what they choose or switch, each
// with what is chosen: the class filter as the class with the class chosen
// (not the chosen "All classes" twice), the table or quadrant switch as the
// ledger's view (not as the ledger tab it stands in), in either language.
TEST(FinancialPage, TheLedgersFilterAndViewSwitchReadByWhatTheyChoose) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ReportsWorld w(lang);
    FinancialView view(w);
    ASSERT_TRUE(view.load());
    ProfitabilityModel* fin = view.model();
    ASSERT_TRUE(fin && fin->hasReport());
    const QString all = fin->qtext("insights.class.all");
    QQuickItem* filter = view.find("finClassFilter");
    ASSERT_TRUE(shown(filter));
    QAccessibleInterface* select = QAccessible::queryAccessibleInterface(filter->findChild<QQuickItem*>("selectTrigger"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->role(), QAccessible::ComboBox);
    const auto name = [](QAccessibleInterface* read) { return read->text(QAccessible::Name).toStdString(); };
    EXPECT_EQ(name(select), (fin->qtext("insights.columns.class") + ": " + all).toStdString());
    // Another class chosen: the name follows it, under the same field's name.
    fin->setClassFilter(QStringLiteral("star"));
    view.pump(4);
    EXPECT_EQ(name(select), (fin->qtext("insights.columns.class") + ": " + fin->qtext("insights.class.star")).toStdString());

    QAccessibleInterface* views = QAccessible::queryAccessibleInterface(view.find("fin-view"));
    ASSERT_TRUE(views);
    EXPECT_EQ(views->role(), QAccessible::Grouping);
    EXPECT_EQ(name(views), fin->qtext("insights.profitability.viewSwitch").toStdString());
    EXPECT_NE(name(views), fin->qtext("insights.profitability.ledgerTab").toStdString());
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

TEST(FinancialPage, NarrowPartsStandAtTheStartEdgeAndTheFiguresKeepTheirSpacing) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    FinancialView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* page = view.find("financialReportPage");
    QQuickItem* tabs = view.find("finTabs");
    ASSERT_TRUE(page && tabs);
    const bool rtl = std::string(lang) == "ar";
    // The start edge of the page's body, as the full-width tab row gives it.
    const double start = rtl ? tabs->mapToScene(QPointF(tabs->width(), 0)).x() : tabs->mapToScene(QPointF(0, 0)).x();
    const auto at_start = [&](const char* name) {
      QQuickItem* item = view.find(QString::fromLatin1(name));
      ASSERT_TRUE(shown(item)) << name << " " << lang;
      ASSERT_LT(item->width(), tabs->width() - 100) << name << " is narrower than the page";
      const double edge = rtl ? item->mapToScene(QPointF(item->width(), 0)).x() : item->mapToScene(QPointF(0, 0)).x();
      EXPECT_NEAR(edge, start, 1.0) << name << " " << lang;
    };
    at_start("fin-view");
    at_start("finCostUnknown");
    // The cost note 8 under the figures; the tab's content 24 under the note.
    if (rtl) {
      QQuickItem* strip = view.find("finStrip");
      QQuickItem* note = view.find("finCostUnknown");
      QQuickItem* switcher = view.find("fin-view");
      const double strip_end = strip->mapToScene(QPointF(0, strip->height())).y();
      const double note_top = note->mapToScene(QPointF(0, 0)).y();
      const double note_end = note->mapToScene(QPointF(0, note->height())).y();
      EXPECT_NEAR(note_top - strip_end, 8, 0.5);
      EXPECT_NEAR(switcher->mapToScene(QPointF(0, 0)).y() - note_end, 24, 0.5);
    }
    page->setProperty("tab", QStringLiteral("valuation"));
    view.pump(8);
    at_start("finInvScope");
    at_start("finValuationStrip");
    page->setProperty("tab", QStringLiteral("revenue"));
    view.pump(8);
    at_start("finGranularity");
  }
}

// While the first ledger is on its way a placeholder holds the target line's
// place; the line itself takes it once the ledger is in.
TEST(FinancialPage, APlaceholderHoldsTheTargetLinesPlaceUntilTheLedgerIsIn) {
  ReportsWorld w;
  w.transport->hold = [](const ApiRequest& r) { return r.path.find("/menu-margin") != std::string::npos; };
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  QQuickItem* skeleton = view.find("finTargetSkeleton");
  ASSERT_TRUE(shown(skeleton));
  EXPECT_EQ(skeleton->width(), 176);
  EXPECT_EQ(skeleton->height(), 20);
  EXPECT_FALSE(shown(view.find("finTargetEditor")));
  w.transport->hold = nullptr;
  w.transport->release();
  view.pump(8);
  EXPECT_FALSE(shown(view.find("finTargetSkeleton")));
  EXPECT_TRUE(shown(view.find("finTargetEditor")));
}

// The revenue tab: the revenue card stands at once; the orders card and then
// the discounts card rise in after it.
TEST(FinancialPage, TheOrdersAndDiscountsChartsRiseInOneByOneAfterTheRevenueCard) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  view.theme()->setReducedMotion(false);
  // Read before the event loop runs again: the tab is made at once and its animations have not moved yet.
  view.find("financialReportPage")->setProperty("tab", QStringLiteral("revenue"));
  const auto shown_by = [&](const char* card) {
    QQuickItem* item = view.find(QString::fromLatin1(card));
    // The card's own opacity times that of the reveal around it, if any.
    double o = 1;
    for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) o *= at->opacity();
    return o;
  };
  ASSERT_TRUE(view.find("finRevenueCard") && view.find("finOrdersCard") && view.find("finDiscountsCard"));
  EXPECT_DOUBLE_EQ(shown_by("finRevenueCard"), 1.0);
  EXPECT_LT(shown_by("finOrdersCard"), 1.0);
  EXPECT_LE(shown_by("finDiscountsCard"), shown_by("finOrdersCard"));
  palvo::testing::wait_until([&] { return shown_by("finDiscountsCard") >= 1.0; }, std::chrono::milliseconds(2000));
  EXPECT_DOUBLE_EQ(shown_by("finOrdersCard"), 1.0);
  EXPECT_DOUBLE_EQ(shown_by("finDiscountsCard"), 1.0);
}

// The tab row stays where it is whichever tab is open, so the next press on
// it lands on the tab the pointer is over; the target line shows under it on
// the profitability tab only.
TEST(FinancialPage, TheTabRowKeepsItsPlaceOnEveryTab) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  QQuickItem* page = view.find("financialReportPage");
  QQuickItem* tabs = view.find("finTabs");
  ASSERT_TRUE(page && tabs);
  ASSERT_TRUE(shown(view.find("finTargetEditor")));
  const double at = tabs->mapToItem(page, QPointF(0, 0)).y();
  for (const char* tab : {"revenue", "channel", "valuation", "supplierSpend", "materialCostTrend", "profitability"}) {
    page->setProperty("tab", QString::fromLatin1(tab));
    view.pump(8);
    EXPECT_EQ(tabs->mapToItem(page, QPointF(0, 0)).y(), at) << tab;
    EXPECT_EQ(shown(view.find("finTargetEditor")), std::string(tab) == "profitability") << tab;
  }
}

TEST(FinancialPage, AnAccessListThatFailsShowsItsErrorAndTheRetryBringsTheTabs) {
  ReportsWorld w;
  w.transport->hold = [](const ApiRequest& r) { return r.path == "/authz/me"; };
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  ProfitabilityModel* fin = view.model();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->access(), "loading");
  EXPECT_FALSE(shown(view.find("finTabs")));
  EXPECT_FALSE(shown(view.find("finAccessError")));
  ASSERT_FALSE(w.transport->held.empty());
  for (auto& [request, answer] : w.transport->held)
    answer.fail(std::make_exception_ptr(ApiException(503, std::string("unavailable"), "The service is busy.")));
  w.transport->held.clear();
  view.pump(8);
  EXPECT_EQ(fin->access(), "error");
  EXPECT_TRUE(shown(view.find("finAccessError")));
  EXPECT_FALSE(shown(view.find("finTabs")));
  EXPECT_FALSE(shown(view.find("finNoAccess")));
  w.transport->hold = nullptr;
  fin->retryAccess();
  view.pump(8);
  EXPECT_EQ(fin->access(), "ready");
  EXPECT_FALSE(shown(view.find("finAccessError")));
  EXPECT_TRUE(shown(view.find("finTabs")));
}

// Two item sizes, one of them no longer on the menu: its row marks it after its
// class chip (after in the reading direction), the other row has no mark.
TEST(FinancialPage, AnItemOffTheMenuIsMarkedAfterItsClass) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    w.server->on("GET", api::insights_paths::menu_margin_ledger_route, [](mock::MockRequest&) {
      Json rows = Json::array();
      for (const bool on_menu : {true, false}) {
        const std::string id = on_menu ? "kept" : "gone";
        rows.push(Json::object()
                      .add("item_name", on_menu ? "Mocha" : "Tea")
                      .add("menu_item_id", id)
                      .add("size_label", "one_size")
                      .add("class", "dog")
                      .add("on_menu", on_menu)
                      .add("quantity_sold", 4)
                      .add("prev_quantity", 4)
                      .add("revenue", 4000)
                      .add("flags", Json::array()));
      }
      Json totals = Json::object();
      for (const char* k : {"below_target_gap", "cost_known", "margin_known", "prev_margin_known", "prev_revenue",
                            "revenue", "revenue_cost_unknown"})
        totals.add(k, 0);
      return mock::MockResponse::ok(Json::object()
                                        .add("branch_id", kAllBranches)
                                        .add("cost_basis", "snapshot")
                                        .add("rows", rows)
                                        .add("rows_cost_unknown", 0)
                                        .add("target_pct", 68.0)
                                        .add("target_source", "org")
                                        .add("totals", totals));
    });
    FinancialView view(w);
    ASSERT_TRUE(view.load(1440, 1200));
    ASSERT_EQ(view.model()->rows()->count(), 2);
    QQuickItem* mark = view.find("offMenu");
    QQuickItem* gone = view.find("class-gone-one_size");
    QQuickItem* kept = view.find("class-kept-one_size");
    ASSERT_TRUE(shown(mark)) << lang;
    ASSERT_TRUE(shown(gone) && shown(kept)) << lang;
    const QPointF at = mark->mapToScene(QPointF(0, 0));
    const QPointF chip = gone->mapToScene(QPointF(0, 0));
    EXPECT_NEAR(at.y(), chip.y(), 12) << lang << ": on the row of the item off the menu";
    if (QString(lang) == "ar") EXPECT_LT(at.x(), chip.x()) << "after the chip, right to left";
    else EXPECT_GT(at.x(), chip.x()) << "after the chip";
    int marks = 0;
    const std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
      if (item->objectName() == QLatin1String("offMenu") && item->isVisible()) ++marks;
      for (const auto children = item->childItems(); QQuickItem* child : children) count(child);
    };
    count(view.find("finLedger"));
    EXPECT_EQ(marks, 1) << lang;
  }
}

// The share of pixels down a column of an image that differ from the colour at its top.
double ink_down(const QImage& image, int x, int top, int bottom) {
  const QColor paper = image.pixelColor(x, top);
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    const QColor c = image.pixelColor(x, y);
    ink += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) + std::abs(c.blue() - paper.blue()) > 60;
  }
  return bottom > top ? static_cast<double>(ink) / (bottom - top) : 0;
}

TEST(FinancialPage, TheQuadrantDrawsItsPopularitySplitAsADashedLine) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  ProfitabilityModel* fin = view.model();
  ASSERT_TRUE(fin);
  fin->setQuadrant(true);
  view.pump(8);
  EXPECT_FALSE(shown(view.find("finLedger")));
  QQuickItem* plot = view.find("fin-quadrant-plot");
  ASSERT_TRUE(shown(plot));
  const QVariantMap q = fin->quadrantData();
  EXPECT_GT(q.value("placed").toInt(), 10);
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  const QImage image = view.harness.window()->grabWindow();
  const QPointF origin = plot->mapToScene(QPointF(0, 0));
  const double area_width = plot->width() - 64 - 20;
  const int split_x = static_cast<int>(std::lround(origin.x() + 64 + area_width * q.value("xSplit").toDouble()));
  const int top = static_cast<int>(origin.y()) + 12, bottom = static_cast<int>(origin.y() + plot->height()) - 30;
  // Dashes of 4 with gaps of 4 fill about half the column; beside it the plot is mostly paper.
  EXPECT_GT(ink_down(image, split_x, top, bottom), 0.3);
  EXPECT_LT(ink_down(image, split_x + 5, top, bottom), 0.2);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-quadrant-light-en.png"));
}

// The quadrant's points are picked by the kit's rule for charts: a mouse by
// hovering (its click keeps the point), a finger by tapping (a second tap lets
// go), and a press elsewhere on the page lets go.
TEST(FinancialPage, TheQuadrantPicksAPointByHoverOrTapAndAPressElsewhereLetsGo) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load());
  view.model()->setQuadrant(true);
  view.pump(8);
  QQuickItem* card = view.find("finQuadrant");
  QQuickItem* plot = view.find("fin-quadrant-plot");
  ASSERT_TRUE(card && shown(plot));
  const QVariantMap q = view.model()->quadrantData();
  const QVariantMap first = q.value("points").toList().value(0).toMap();
  const double area_w = plot->width() - 64 - 20, area_h = plot->height() - 28 - 10;
  const QPoint at = plot
                        ->mapToScene(QPointF(64 + area_w * (first.value("x").toDouble() - q.value("xLower").toDouble()) /
                                                      q.value("xSpan").toDouble(),
                                             10 + area_h - area_h * (first.value("y").toDouble() - q.value("yLower").toDouble()) /
                                                               q.value("ySpan").toDouble()))
                        .toPoint();
  QQuickWindow* win = view.harness.window();
  ASSERT_LT(at.y(), win->height()) << "the plot is in view";
  const auto selected = [&] { return card->property("selected").toInt(); };
  QTest::mouseMove(win, at);
  view.pump(2);
  const int hovered = selected();
  ASSERT_GE(hovered, 0) << "a point under the pointer is picked";
  EXPECT_TRUE(shown(view.find("finQuadrantTip")));
  QTest::mouseClick(win, Qt::LeftButton, {}, at);
  view.pump(1);
  EXPECT_EQ(selected(), hovered) << "a mouse click does not let go";
  QTest::mouseMove(win, plot->mapToScene(QPointF(plot->width() / 2, -60)).toPoint());
  view.pump(1);
  EXPECT_EQ(selected(), -1) << "leaving lets a hovered point go";

  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  auto tap = [&](QPoint p) {
    QTest::touchEvent(win, device.get()).press(0, p, win);
    view.pump(1);
    QTest::touchEvent(win, device.get()).release(0, p, win);
    view.pump(1);
  };
  tap(at);
  EXPECT_EQ(selected(), hovered);
  tap(at);
  EXPECT_EQ(selected(), -1) << "the same point tapped again lets go";
  tap(at);
  ASSERT_EQ(selected(), hovered);
  QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(win->width() - 10, win->height() - 10));
  view.pump(1);
  EXPECT_EQ(selected(), -1) << "a press elsewhere lets go";
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
}

void fin_quadrant_shot(FinancialView& view, const QString& tag) {
  view.find("financialReportPage")->setProperty("tab", QStringLiteral("profitability"));
  view.find("financialReportPage")->setProperty("innerTab", QStringLiteral("ledger"));
  view.model()->setQuadrant(true);
  view.pump(8);
  EXPECT_TRUE(shown(view.find("fin-quadrant-plot")));
  // One point picked: its tooltip has the item's name as its title and the five figures under it.
  view.find("finQuadrant")->setProperty("selected", 0);
  view.pump(4);
  const QVariantMap first = view.model()->quadrantData().value("points").toList().value(0).toMap();
  EXPECT_TRUE(shown(view.find("finQuadrantTip")));
  EXPECT_EQ(view.find("finQuadrantTipTitle")->property("text").toString(), first.value("name").toString());
  EXPECT_EQ(first.value("lines").toList().size(), 5);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-quadrant-" + tag + ".png"));
  view.find("finQuadrant")->setProperty("selected", -1);
  view.model()->setQuadrant(false);
  view.pump(4);
}

TEST(FinancialPage, TheTargetLineOpensItsFormInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
      FinancialView view(w);
      ASSERT_TRUE(view.load(1440, 900));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QQuickItem* trigger = view.find("fin-target-trigger");
      ASSERT_TRUE(shown(trigger));
      EXPECT_GE(trigger->height(), 44);
      // The popover stands in the window's overlay, outside the page.
      const auto in_window = [&view](const char* name) {
        return palvo::testing::find_item(view.harness.window()->contentItem(), QString::fromLatin1(name));
      };
      QMetaObject::invokeMethod(trigger, "clicked");
      view.pump(8);
      QQuickItem* org = in_window("fin-target-org");
      QQuickItem* branch = in_window("fin-target-branch");
      QQuickItem* save = in_window("fin-target-save");
      ASSERT_TRUE(shown(org)) << org;
      ASSERT_TRUE(shown(branch)) << branch;
      ASSERT_TRUE(save);
      EXPECT_EQ(org->property("value").toString(), "68");
      EXPECT_EQ(branch->property("value").toString(), "72");
      EXPECT_FALSE(save->isEnabled());
      // An out-of-range branch target is marked and cannot be saved.
      QMetaObject::invokeMethod(branch, "edited", Q_ARG(QString, QStringLiteral("150")));
      view.pump(4);
      EXPECT_TRUE(branch->property("invalid").toBool());
      EXPECT_FALSE(save->isEnabled());
      QMetaObject::invokeMethod(branch, "edited", Q_ARG(QString, QStringLiteral("74.5")));
      view.pump(4);
      EXPECT_FALSE(branch->property("invalid").toBool());
      EXPECT_TRUE(save->isEnabled());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-target-" + tag + ".png"));
      // A second press closes the popover and drops the form.
      QMetaObject::invokeMethod(trigger, "clicked");
      view.pump(8);
      EXPECT_FALSE(shown(in_window("fin-target-org")));
    }
  }
}

// A target the form saves is never marked nor said to be no number by its
// box: "1e1" is 10 to the form and to the box alike; "45o0" is no target to
// either, and Save stays off.
TEST(FinancialPage, ATargetTheFormSavesIsNeverSaidToBeNoNumber) {
  ReportsWorld w("en");
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  FinancialView view(w);
  ASSERT_TRUE(view.load(1440, 900));
  const auto in_window = [&view](const char* name) {
    return palvo::testing::find_item(view.harness.window()->contentItem(), QString::fromLatin1(name));
  };
  QMetaObject::invokeMethod(view.find("fin-target-trigger"), "clicked");
  view.pump(8);
  QQuickItem* org = in_window("fin-target-org");
  QQuickItem* branch = in_window("fin-target-branch");
  QQuickItem* save = in_window("fin-target-save");
  ASSERT_TRUE(shown(org) && shown(branch) && save);
  struct Case {
    const char* typed;
    bool saves;
    const char* words;
  };
  for (const Case& c : {Case{"1e1", true, ""}, Case{"+5", true, ""}, Case{"45o0", false, "\"45o0\" isn't a number"}}) {
    SCOPED_TRACE(c.typed);
    branch->property("input").value<QQuickItem*>()->forceActiveFocus();
    QMetaObject::invokeMethod(branch, "edited", Q_ARG(QString, QString::fromLatin1(c.typed)));
    view.pump(2);
    // Left for the other field: the box says what it refuses then.
    org->property("input").value<QQuickItem*>()->forceActiveFocus();
    view.pump(4);
    EXPECT_EQ(branch->property("input").value<QQuickItem*>()->property("text").toString(), QString::fromLatin1(c.typed));
    EXPECT_EQ(save->isEnabled(), c.saves);
    EXPECT_EQ(branch->property("marked").toBool(), !c.saves);
    EXPECT_EQ(branch->property("refusal").toString(), QString::fromUtf8(c.words));
    EXPECT_EQ(in_window("fin-target-branch-error")->property("error").toString(), QString::fromUtf8(c.words));
  }
}

// The dotted underline of the target line: dots of 2 px with gaps of 2 px
// under the whole line, counted from its start (its right end in Arabic), in
// the theme's colour.
TEST(FinancialPage, TheTargetLinesDotsRunFromItsStartInBothThemesAndLanguages) {
  // The organisation's default and a branch's own target: lines of other lengths.
  for (const bool branch : {false, true}) {
    for (const bool dark : {false, true}) {
      for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light") + (branch ? " branch" : ""));
        ReportsWorld w(lang);
        if (branch) w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
        FinancialView view(w);
        ASSERT_TRUE(view.load(1440, 900));
        // Changed after the page is up: the dots follow in the same frame as the text.
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump(4);
        QQuickItem* line = view.find("finTarget");
        ASSERT_TRUE(shown(line));
        const QImage image = view.harness.window()->grabWindow();
        const QPointF start = line->mapToScene(QPointF(0, line->baselineOffset() + 3));
        const int y = static_cast<int>(std::lround(start.y()));
        const int left = static_cast<int>(std::lround(start.x()));
        const int width = static_cast<int>(std::lround(line->width()));
        ASSERT_GT(width, 40);
        const QColor paper = image.pixelColor(left + width / 2, y + 2);
        const QColor dot = view.theme()->property("textSecondary").value<QColor>();
        const bool rtl = std::string(lang) == "ar";
        int gaps = 0, clear_gaps = 0;
        for (int k = 0; k < width; ++k) {
          const int from_start = rtl ? width - 1 - k : k;
          const QColor seen = image.pixelColor(left + k, y);
          if (from_start % 4 < 2) {
            EXPECT_NE(seen, paper) << "no dot at " << from_start << " px from the start";
            // Between the paper and the text's secondary colour (drawn at 40 %).
            EXPECT_LT(std::abs(seen.lightness() - dot.lightness()), std::abs(paper.lightness() - dot.lightness()));
          } else {
            ++gaps;
            if (seen == paper) ++clear_gaps;
          }
        }
        // The gaps are paper but where a letter's tail reaches down through the line (Arabic has a few).
        EXPECT_GE(clear_gaps, gaps * 4 / 5);
        EXPECT_EQ(image.pixelColor(left - 1, y), paper);
        EXPECT_EQ(image.pixelColor(left + width, y), paper);
      }
    }
  }
}

TEST(FinancialPage, ASignalsChipOpensItsCardAndADismissClosesItOnceRecorded) {
  bool dismissed = false;
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      FinancialView view(w);
      ASSERT_TRUE(view.load(1440, 900));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      ProfitabilityModel* fin = view.model();
      ASSERT_TRUE(fin);
      fin->setFlaggedOnly(true);
      view.pump(8);
      ASSERT_GT(fin->rows()->count(), 0);
      const QVariantMap row = fin->rows()->get(0);
      const QVariantMap signal = row.value("signalList").toList().value(0).toMap();
      QQuickItem* chip = view.find(signal.value("key").toString().toStdString().c_str());
      ASSERT_TRUE(shown(chip));
      QQuickItem* trigger = chip;  // the chip is its own pressable
      const auto in_window = [&view](const char* name) {
        return palvo::testing::find_item(view.harness.window()->contentItem(), QString::fromLatin1(name));
      };
      QMetaObject::invokeMethod(trigger, "activate");
      view.pump(8);
      QQuickItem* reason = in_window("flagReason");
      ASSERT_TRUE(shown(reason));
      EXPECT_EQ(reason->property("text").toString(), signal.value("reason").toString());
      EXPECT_FALSE(signal.value("reason").toString().isEmpty());
      QQuickItem* dismiss = in_window("flagDismiss");
      ASSERT_TRUE(dismiss);
      EXPECT_TRUE(dismiss->isEnabled());
      EXPECT_TRUE(in_window("flagFix")->isEnabled());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-signal-" + tag + ".png"));
      if (dismissed) continue;
      dismissed = true;
      // While the decision is on its way every button is off; the card closes once it is back.
      w.transport->hold = [](const ApiRequest& r) { return r.path == "/insights/decisions"; };
      QMetaObject::invokeMethod(dismiss, "clicked");
      view.pump(4);
      ASSERT_EQ(w.transport->held.size(), 1u);
      EXPECT_TRUE(fin->posting());
      EXPECT_FALSE(dismiss->isEnabled());
      EXPECT_TRUE(shown(in_window("flagReason")));
      int decided = 0;
      QObject::connect(fin, &ProfitabilityModel::decided, [&] { ++decided; });
      w.transport->hold = nullptr;
      w.transport->release();
      view.pump(30);  // past the card's fade
      EXPECT_EQ(decided, 1);
      EXPECT_FALSE(fin->posting());
      EXPECT_FALSE(shown(in_window("flagReason")));
    }
  }
}

// The ledger's coloured figures (a margin below zero or under target, the
// change in units sold) made in one theme take the other's colours when the
// theme changes, like every other colour of the page.
TEST(FinancialPage, LedgerFiguresMadeBeforeAThemeChangeTakeTheNewThemesColours) {
  ReportsWorld w;
  FinancialView view(w);
  ASSERT_TRUE(view.load(1440, 1800));
  view.theme()->setMode(design::Theme::Mode::Light);
  view.pump(8);
  QQuickItem* ledger = view.find("finLedger");
  ASSERT_TRUE(shown(ledger));
  const auto tones = [](const design::PalvoColors& p) {
    QList<QRgb> out;
    for (auto t : {design::DashTone::Success, design::DashTone::Warning, design::DashTone::Danger})
      out << design::toneForeground(t, p).rgba();
    return out;
  };
  const auto toned = [&](const QList<QRgb>& colours) {
    int n = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty() &&
          colours.contains(item->property("color").value<QColor>().rgba()))
        ++n;
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(ledger);
    return n;
  };
  const int light = toned(tones(design::PalvoColors::light()));
  ASSERT_GT(light, 0);
  view.theme()->setMode(design::Theme::Mode::Dark);
  view.pump(8);
  EXPECT_EQ(toned(tones(design::PalvoColors::light())), 0);
  EXPECT_EQ(toned(tones(design::PalvoColors::dark())), light);
}

// The way to the pricing page shows for one who may change prices alone.
TEST(FinancialPage, TheRepricingTabOffersThePricingPageToOneWhoMayChangePrices) {
  for (const auto& [persona, offered] : {std::pair{mock::Persona::owner, true}, std::pair{mock::Persona::limited, false}}) {
    SCOPED_TRACE(mock::persona_name(persona));
    ReportsWorld w("en", persona);
    FinancialView view(w);
    ASSERT_TRUE(view.load(1440, 1000));
    view.pump(8);
    view.find("financialReportPage")->setProperty("innerTab", QStringLiteral("repricing"));
    view.pump(8);
    ASSERT_TRUE(shown(view.find("finRepricing")));
    EXPECT_EQ(shown(view.find("finAdjustPrices")), offered);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-repricing-" + QString::fromStdString(mock::persona_name(persona)) + ".png"));
  }
}

// Each chart of the revenue and channel tabs reads to a screen reader as a
// chart named by its card's title, a point for each of its labels, each read
// with its label and every line of its own tip (the orders chart the orders,
// not the revenue), in plain words in either language.
TEST(FinancialPage, EachChartReadsAsAChartOfItsPointsNamedByItsCard) {
  using testing::holds_direction_marks;
  using testing::without_direction_marks;
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    FinancialView view(w);
    ASSERT_TRUE(view.load());
    struct Chart {
      const char* tab;
      const char* chart;
      const char* card;
      const char* tip;  // the revenue tab's chart, or none: the channels'
    };
    for (const Chart& c : {Chart{"revenue", "finRevenueChart", "finRevenueCard", "revenue"},
                           Chart{"revenue", "finOrdersChart", "finOrdersCard", "orders"},
                           Chart{"revenue", "finDiscountsChart", "finDiscountsCard", "discounts"},
                           Chart{"channel", "finChannelChart", "finChannelChartCard", nullptr}}) {
      SCOPED_TRACE(std::string(lang) + " " + c.chart);
      view.find("financialReportPage")->setProperty("tab", QString::fromLatin1(c.tab));
      view.pump(8);
      QQuickItem* chart = view.find(QString::fromLatin1(c.chart));
      ASSERT_TRUE(shown(chart));
      QQuickItem* paint = palvo::testing::find_item(chart, QStringLiteral("finChartPaint"));
      ASSERT_TRUE(paint);
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(paint);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->role(), QAccessible::Chart);
      const QString title = view.find(QString::fromLatin1(c.card))->property("title").toString();
      ASSERT_FALSE(title.isEmpty());
      EXPECT_EQ(read->text(QAccessible::Name), title);
      const QStringList labels = paint->property("labels").toStringList();
      ASSERT_GE(labels.size(), 2);
      ASSERT_EQ(read->childCount(), labels.size());
      QObject* model = view.find(QString::fromLatin1(c.tab) == "revenue" ? "finRevenueTab" : "finChannelTab")
                           ->property("model").value<QObject*>();
      ASSERT_TRUE(model);
      for (const int i : {0, static_cast<int>(labels.size()) - 1}) {
        QAccessibleInterface* point = read->child(i);
        ASSERT_TRUE(point) << i;
        EXPECT_EQ(point->role(), QAccessible::ListItem) << i;
        EXPECT_EQ(point->parent(), read) << i;
        const QString said = point->text(QAccessible::Name);
        EXPECT_FALSE(holds_direction_marks(said)) << said.toStdString();
        EXPECT_TRUE(said.startsWith(without_direction_marks(labels[i]) + ": ")) << said.toStdString();
        QVariantList lines;
        if (c.tip != nullptr)
          QMetaObject::invokeMethod(model, "tip", Q_RETURN_ARG(QVariantList, lines),
                                    Q_ARG(QString, QString::fromLatin1(c.tip)), Q_ARG(int, i));
        else
          QMetaObject::invokeMethod(model, "tip", Q_RETURN_ARG(QVariantList, lines), Q_ARG(int, i));
        ASSERT_FALSE(lines.isEmpty()) << i;
        for (const QVariant& line : lines) {
          const QVariantMap m = line.toMap();
          const QString words = without_direction_marks(m.value("label").toString() + " " + m.value("value").toString());
          EXPECT_TRUE(said.contains(words)) << said.toStdString() << " lacks " << words.toStdString();
        }
      }
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

TEST(FinancialPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      FinancialView view(w);
      ASSERT_TRUE(view.load(1440, 1800));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(8);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-" + tag + ".png"));
      // In a short window, scrolled to the ledger's end: the rows brought into sight by the scroll.
      QQuickItem* page = view.find("financialReportPage");
      view.harness.window()->resize(1440, 700);
      view.pump(4);
      page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - page->height()));
      view.pump(4);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-ledger-end-" + tag + ".png"));
      page->setProperty("contentY", 0);
      view.harness.window()->resize(1440, 1800);
      view.pump(4);
      view.find("financialReportPage")->setProperty("innerTab", QStringLiteral("repricing"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finRepricing")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-repricing-" + tag + ".png"));
      view.find("financialReportPage")->setProperty("innerTab", QStringLiteral("decisions"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finDecisions")));
      // A decision's time stands at its cell's start: the right in Arabic.
      {
        QQuickItem* when = view.find("finDecisionWhen");
        ASSERT_TRUE(shown(when));
        const int effective = when->property("effectiveHorizontalAlignment").toInt();
        EXPECT_EQ(effective, std::string(lang) == "ar" ? Qt::AlignRight : Qt::AlignLeft) << tag.toStdString();
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-decisions-" + tag + ".png"));
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("channel"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finChannelTable")));
      EXPECT_TRUE(shown(view.find("finChannelChart")));
      EXPECT_FALSE(shown(view.find("finStrip")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-channel-" + tag + ".png"));
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("revenue"));
      view.pump(8);
      ASSERT_TRUE(shown(view.find("finRevenueChart")));
      EXPECT_TRUE(shown(view.find("finOrdersChart")));
      EXPECT_TRUE(shown(view.find("finDiscountsChart")));
      // A chosen day shows its tip.
      view.find("finRevenueChart")->setProperty("selected", 5);
      view.pump(4);
      EXPECT_TRUE(shown(view.find("finChartTip")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-revenue-" + tag + ".png"));
      fin_quadrant_shot(view, tag);
      // The stock cost tabs, for the whole organisation (no branch in scope).
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("valuation"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finByCategory")));
      // The placeholders of the categories are not made once they are in.
      EXPECT_EQ(view.find("finByCategoryLoading"), nullptr);
      EXPECT_TRUE(shown(view.find("finInvScope")));
      EXPECT_TRUE(shown(view.find("finInventoryExport")));
      EXPECT_FALSE(shown(view.find("finBasis")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-valuation-" + tag + ".png"));
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("supplierSpend"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finSpendTable")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-spend-" + tag + ".png"));
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("materialCostTrend"));
      view.pump(8);
      EXPECT_TRUE(shown(view.find("finTrendTable")));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/financial-trend-" + tag + ".png"));
      // Back to the profitability tab for the next language and theme.
      view.find("financialReportPage")->setProperty("tab", QStringLiteral("profitability"));
      view.find("financialReportPage")->setProperty("innerTab", QStringLiteral("ledger"));
      view.pump(8);
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
