// The loyalty report: the liability axis, the view-model over the demo (each
// tab, campaigns that were never sent, unnamed campaigns, a visits programme)
// and the page offscreen with screenshots of every tab.
#include "loyalty_inventory_staff/loyalty_model.h"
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
#include <QColor>
#include <QDir>
#include <QQuickItem>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// Checks the loyalty report at three levels: the axis arithmetic as a plain function, the model
// over a ReportsWorld, and the QML page over the same kind of world. In the model tests a tab is
// set, w.clock.run_pending() lets the queued work finish, and only then are the model's lists
// read; the page view is handed that same call as its callback. Each model or page test builds its
// own world, so the requests recorded in w.transport->sent and the routes replaced with
// w.server->on stay inside that test.
TEST(LiabilityAxis, WholeStepsWithZeroInside) {
  struct Case {
    std::vector<double> values;
    double min, max, step;
  };
  // In each case both ends are multiples of the step, so zero falls on a grid line. {120, 95}
  // needs a top of at least 120, and steps of 50 reach it at 150; {-40, 100} runs from -50 to 100
  // in six steps of 25. Zeros alone and an empty list both give 0 to 1, so the axis keeps a height
  // to divide by.
  for (const Case& c : {Case{{0, 0, 0}, 0, 1, 1}, Case{{}, 0, 1, 1}, Case{{120, 95}, 0, 150, 50}, Case{{7, 3}, 0, 8, 2},
                        Case{{1, 2}, 0, 2, 1}, Case{{-40, 100}, -50, 100, 25}, Case{{-3}, -3, 0, 1}}) {
    const LiabilityAxis a = liability_bounds(c.values);
    EXPECT_EQ(a.min, c.min) << c.values.size();
    EXPECT_EQ(a.max, c.max) << c.values.size();
    EXPECT_EQ(a.step, c.step) << c.values.size();
  }
}

// Takes one model through its tabs and counts requests over the whole walk, so a later tab that
// read the first tab's report again would raise the count at the end.
TEST(LoyaltyModel, EachTabReadsOnlyItsOwnReport) {
  ReportsWorld w;
  LoyaltyReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_FALSE(m.awaitingFirst());
  EXPECT_FALSE(m.failed());
  // Fatal, because the next lines index cards()[0].
  ASSERT_EQ(m.cards().size(), 5);
  EXPECT_EQ(m.cards()[0].toMap().value("id").toString(), "active_member_rate");
  EXPECT_TRUE(m.cards()[0].toMap().value("text").toString().contains('%'));
  // Points into w.transport->sent, so it is used before the next tab can add requests to that
  // list.
  const ApiRequest* behavior = nullptr;
  for (const auto& r : w.transport->sent)
    if (r.path == "/loyalty/behavior") behavior = &r;
  ASSERT_NE(behavior, nullptr);
  EXPECT_EQ(behavior->query.find("branch_id"), nullptr);  // the whole organisation

  m.setTab("campaigns");
  w.clock.run_pending();
  ASSERT_EQ(m.campaigns().size(), 2);
  // Compared with the translated text for winback, so a change of wording does not break the test.
  EXPECT_EQ(m.campaigns()[0].toMap().value("name").toString(), m.qtext("reports.loyalty.campaign.winback"));

  m.setTab("liability");
  w.clock.run_pending();
  EXPECT_GT(m.bars().size(), 3);
  EXPECT_EQ(m.axisMin(), 0);
  EXPECT_GE(m.axisMax(), m.bars().back().toMap().value("value").toDouble());
  // The demo's programme is a stamp card: its balance counts visits.
  const QString tip = m.bars()[0].toMap().value("tip").toString();
  bool visits = false;
  // One match is enough. The counts each fall in a different one of Arabic's six plural categories
  // (100 is "other", 11 is "many", 3 is "few"), so the check does not hang on the first week's
  // balance.
  for (int n : {0, 1, 2, 3, 11, 100})
    visits = visits || tip.endsWith(m.qtext("loyalty.unitOrders", Json::object().add("count", n)));
  EXPECT_TRUE(visits) << tip.toStdString();
  size_t behavior_reads = 0;
  // Adds one for each request whose path matches.
  for (const auto& r : w.transport->sent) behavior_reads += r.path == "/loyalty/behavior";
  EXPECT_EQ(behavior_reads, 1u);
}

// Both routes are replaced before the model attaches, so its reads of them get these answers and
// not the demo's.
TEST(LoyaltyModel, CampaignsNeverSentUnnamedCampaignsAndAVisitsProgramme) {
  ReportsWorld w;
  // The route below captures this by reference, so changing it changes the next answer without
  // registering the route again.
  int sent = 0;
  w.server->on("GET", "/loyalty/campaign-effectiveness", [&sent](mock::MockRequest&) {
    Json rows = Json::array();
    // This row keeps sent at 0 in both reads. When it appears after the retry, the rule is seen to
    // judge the list as a whole and not row by row.
    rows.push(Json::object().add("campaign", "winback").add("return_rate", 0.0).add("returned_within_30d", 0).add("sent", 0));
    rows.push(Json::object().add("campaign", "spring_sale").add("return_rate", 0.5).add("returned_within_30d", 1).add("sent", sent));
    return mock::MockResponse::ok(Json::object()
                                      .add("campaigns", rows)
                                      .add("from", "2026-09-01T00:00:00Z")
                                      .add("to", "2026-10-01T00:00:00Z"));
  });
  w.server->on("GET", "/loyalty/liability-trend", [](mock::MockRequest&) {
    Json points = Json::array();
    points.push(Json::object().add("outstanding", 1).add("week", "2026-09-07T00:00:00Z"));
    return mock::MockResponse::ok(Json::object()
                                      .add("currency", "visits")
                                      .add("from", "2026-09-01T00:00:00Z")
                                      .add("points", points)
                                      .add("to", "2026-10-01T00:00:00Z"));
  });
  LoyaltyReportModel m;
  m.attach(w.container);
  m.setTab("campaigns");
  w.clock.run_pending();
  EXPECT_TRUE(m.campaigns().isEmpty());  // every campaign sent nothing
  sent = 2;
  // Changing sent alone leaves the model as it was; the new number arrives only with a new
  // request.
  m.retry();
  w.clock.run_pending();
  ASSERT_EQ(m.campaigns().size(), 2);  // one was sent: every row shows
  // With no text of its own, the campaign shows the name the service sent.
  EXPECT_EQ(m.campaigns()[1].toMap().value("name").toString(), "spring_sale");
  m.setTab("liability");
  w.clock.run_pending();
  // The only point has a balance of 1, so the exact singular form can be asked for here.
  const QString one = m.qtext("loyalty.unitOrders", Json::object().add("count", 1));
  EXPECT_TRUE(m.bars()[0].toMap().value("tip").toString().endsWith(one));
  // The hint uses the form for a count of 2 even though the only balance is 1.
  EXPECT_TRUE(m.liabilityHint().contains(m.qtext("loyalty.unitOrders", Json::object().add("count", 2))));
}

class LoyaltyView : public app::testing::PageView {
 public:
  // The callback holds w by reference, so the world must be declared before the view and outlive
  // it.
  explicit LoyaltyView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load() {
    return PageView::load(surface("import Palvo.Reports", "LoyaltyReportPage { anchors.fill: parent }"), 1280, 820, 8);
  }
  // Needs a successful load() first, since the page is looked up by name and used at once.
  void open(const char* tab) {
    find("loyaltyReportPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
};

// Null counts as not shown, so a find() result can be passed straight in. The height test catches
// an item that is visible but collapsed to nothing.
bool loyalty_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(LoyaltyPage, EveryTabAndScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      LoyaltyView view(w);
      ASSERT_TRUE(view.load());
      // Set after loading, so the live page has to follow the change of theme.
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      // The liability tab has to stay last: the checks after the loop look for a week's label on
      // the tab left open.
      const std::pair<const char*, const char*> tabs[] = {
          {"overview", "loyaltyCards"}, {"campaigns", "loyaltyCampaigns"}, {"liability", "loyaltyLiabilityChart"}};
      for (const auto& [tab, shown] : tabs) {
        view.open(tab);
        EXPECT_TRUE(loyalty_shown(view.find(shown))) << tab;
        view.harness.save_png(dir + QStringLiteral("/loyalty-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang));
        // A campaign's hint line reads in the muted colour, under its name and bar.
        if (std::string(tab) == "campaigns") {
          QQuickItem* hint = view.find("loyaltyCampaignHint");
          ASSERT_TRUE(loyalty_shown(hint));
          EXPECT_EQ(hint->property("color").value<QColor>(), view.theme()->property("textMuted").value<QColor>());
        }
      }
      // The latest week always carries its label.
      auto* model = view.find("loyaltyReportPage")->property("model").value<QObject*>();
      ASSERT_NE(model, nullptr);
      const int bars = static_cast<int>(model->property("bars").toList().size());
      ASSERT_GT(bars, 0);
      // Bars are numbered from 0 with the oldest week first, so with 12 bars the latest label is
      // liability-label-11.
      EXPECT_TRUE(loyalty_shown(view.find(QStringLiteral("liability-label-%1").arg(bars - 1))));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// A bar's tooltip stands 16 above that bar (the tallest, where there is no
// room above it, below its top), inside the chart, and follows the selection.
TEST(LoyaltyPage, TheLiabilityTipStandsBesideItsBar) {
  ReportsWorld w("en");
  LoyaltyView view(w);
  ASSERT_TRUE(view.load());
  view.theme()->setReducedMotion(true);  // the card moves at once
  view.open("liability");
  QQuickItem* chart = view.find("loyaltyLiabilityChart");
  ASSERT_TRUE(chart);
  const int bars = static_cast<int>(chart->property("bars").toList().size());
  ASSERT_GT(bars, 1);
  QQuickItem* tip = view.find("liabilityTip");
  ASSERT_TRUE(tip);
  // Going from the last bar to the first makes the card cross the chart between the two passes.
  for (const int i : {bars - 1, 0}) {
    chart->setProperty("selected", i);
    view.pump();
    QQuickItem* bar = view.find(QStringLiteral("liability-bar-%1").arg(i));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(tip->isVisible());
    // Both rectangles are mapped into the chart's coordinates, so they compare whatever parents
    // the two items have.
    const QRectF b = bar->mapRectToItem(chart, QRectF(0, 0, bar->width(), bar->height()));
    const QRectF t = tip->mapRectToItem(chart, QRectF(0, 0, tip->width(), tip->height()));
    EXPECT_GE(t.top(), 0) << i;
    EXPECT_LE(t.bottom(), chart->height()) << i;
    // A bar top at 200 puts the card's bottom at 184. With the top at 40 and a card 50 high, 40 -
    // 16 - 50 is -26, so the card's top belongs at 56 instead.
    if (b.top() - 16 - t.height() >= 0) EXPECT_NEAR(t.bottom(), b.top() - 16, 1.0) << i;
    else EXPECT_NEAR(t.top(), b.top() + 16, 1.0) << i;
    // The card may slide sideways to stay inside the chart, but it must still reach over the bar's
    // centre, give or take 1.
    EXPECT_LE(std::abs(t.center().x() - b.center().x()), t.width() / 2 + 1) << i;
    view.harness.save_png(QStringLiteral(PALVO_REPORTS_SHOTS) + QStringLiteral("/loyalty-liability-tip-%1.png").arg(i));
  }
}

// The liability chart reads to a screen reader as a chart named by its card's
// title, a point for each week, oldest first, each read with its date and
// balance as its tip shows them, in plain words in either language.
TEST(LoyaltyPage, TheLiabilityChartReadsAsAChartOfItsWeeks) {
  using testing::holds_direction_marks;
  using testing::without_direction_marks;
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ReportsWorld w(lang);
    LoyaltyView view(w);
    ASSERT_TRUE(view.load());
    view.open("liability");
    QQuickItem* chart = view.find("loyaltyLiabilityChart");
    ASSERT_TRUE(loyalty_shown(chart));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chart);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::Chart);
    const QString title = view.find("loyaltyLiability")->property("title").toString();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(read->text(QAccessible::Name), title);
    const QVariantList bars = chart->property("bars").toList();
    ASSERT_GT(bars.size(), 1);
    QStringList points;
    // Children with another role are passed over, so only the points are counted against the bars.
    for (int i = 0; i < read->childCount(); ++i)
      if (QAccessibleInterface* point = read->child(i); point && point->role() == QAccessible::ListItem)
        points << point->text(QAccessible::Name);
    ASSERT_EQ(points.size(), bars.size());
    for (int i = 0; i < bars.size(); ++i) {
      const QVariantMap bar = bars[i].toMap();
      EXPECT_FALSE(holds_direction_marks(points[i])) << points[i].toStdString();
      // The expected words are built from the bar's own label and tip with the direction marks
      // taken out, so one check serves both languages.
      EXPECT_EQ(points[i], without_direction_marks(bar.value("label").toString() + ": " + bar.value("tip").toString()));
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

}  // namespace
}  // namespace palvo::app::reports
