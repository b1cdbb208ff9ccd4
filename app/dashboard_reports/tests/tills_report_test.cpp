// The tills report: its figures (sales, ranking, circular mean times, hour
// buckets, axis), the view-model over the demo, and the page offscreen with
// screenshots of every tab in both themes and languages.
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"
#include "tills_report/tills_model.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QColor>
#include <QDir>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

api::TillSessionRow session(const std::string& id, const std::string& opened, std::optional<std::string> closed,
                            int64_t sales = 0, int64_t orders = 0, const std::string& status = "closed") {
  api::TillSessionRow r;
  r.till_id = id;
  r.opened_at = *parse_iso_date_time(opened);
  if (closed) r.closed_at = *parse_iso_date_time(*closed);
  r.net_sales = sales;
  r.orders_count = orders;
  r.status = status;
  return r;
}

TEST(TillFigures, CircularMeanOfTimesOfDay) {
  struct Case {
    std::vector<int> minutes;
    std::optional<int> mean;
  };
  for (const Case& c : {Case{{}, std::nullopt}, Case{{23 * 60 + 30, 30}, 0}, Case{{6 * 60, 18 * 60}, std::nullopt},
                        Case{{9 * 60 + 45}, 9 * 60 + 45}, Case{{60, 180}, 120}, Case{{1439}, 1439}}) {
    EXPECT_EQ(till_mean_time_of_day(c.minutes), c.mean) << c.minutes.size();
  }
}

TEST(TillFigures, HourAxisStepAndTop) {
  struct Case {
    int peak, step, top;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{4, 1, 4}, Case{5, 2, 6}, Case{9, 3, 9}, Case{10, 3, 12}, Case{1, 1, 1}}) {
    const TillAxis a = till_hour_axis(c.peak);
    EXPECT_EQ(a.step, c.step) << c.peak;
    EXPECT_EQ(a.top, c.top) << c.peak;
  }
}

TEST(TillFigures, SalesTotalsAveragesAndAStableRanking) {
  EXPECT_EQ(till_average(10, 0), 0);
  EXPECT_EQ(till_average(5, 2), 3);  // halves go up
  EXPECT_EQ(till_average(-5, 2), -2);
  const std::vector<api::TillSessionRow> rows = {session("a", "2026-10-01T08:00:00Z", std::nullopt, 500, 2),
                                                 session("b", "2026-10-01T08:00:00Z", std::nullopt, 900, 3),
                                                 session("c", "2026-10-01T08:00:00Z", std::nullopt, 500, 0)};
  const TillSalesStats s = till_sales_stats(rows);
  EXPECT_EQ(s.tills, 3);
  EXPECT_EQ(s.orders, 5);
  EXPECT_EQ(s.sales, 1900);
  EXPECT_EQ(s.avg_order, 380);
  EXPECT_EQ(s.avg_per_till, 633);
  EXPECT_EQ(till_rank_by_sales(rows), (std::vector<size_t>{1, 0, 2}));
}

TEST(TillFigures, TimingAcrossMidnightBackwardsClosingsAndTies) {
  auto rules = app::testing::native_rules();
  // 23:50 to 00:20 UTC: one opening in hour 23, one closing in hour 0, 30 minutes.
  const std::vector<api::TillSessionRow> rows = {
      session("a", "2026-10-01T23:50:00Z", "2026-10-02T00:20:00Z"),
      session("b", "2026-10-02T10:00:00Z", "2026-10-02T09:00:00Z"),  // closed before it opened
      session("c", "2026-10-02T11:00:00Z", "2026-10-02T11:30:00Z"),  // as long as the first: the first stays
      session("d", "2026-10-02T12:00:00Z", std::nullopt, 0, 0, "open")};
  const TillTimingStats t = till_timing_stats(rows, *rules, "UTC");
  EXPECT_EQ(t.avg_duration_ms, 30 * 60 * 1000);
  EXPECT_EQ(t.longest, std::optional<size_t>(0));
  EXPECT_EQ(t.still_open, 1);
  ASSERT_TRUE(t.mean_close.has_value());
  const auto hours = till_by_hour(rows, *rules, "UTC");
  EXPECT_EQ(hours[23].opened, 1);
  EXPECT_EQ(hours[0].closed, 1);
  EXPECT_EQ(hours[9].closed, 1);
  EXPECT_EQ(hours[12].opened, 1);
  // Nothing closed: no closing time, no duration, no longest.
  const TillTimingStats open = till_timing_stats({rows[3]}, *rules, "UTC");
  EXPECT_FALSE(open.mean_close || open.avg_duration_ms || open.longest);
}

TEST(TillsModel, ReadsTheScopesSessionsAndBuildsEveryTab) {
  ReportsWorld w;
  TillsReportModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasValue());
  EXPECT_GT(model.count(), 0);
  EXPECT_EQ(model.rows()->count(), model.count());
  EXPECT_EQ(model.ranking().size(), model.count());
  EXPECT_EQ(model.salesItems().size(), 4);
  EXPECT_EQ(model.timingItems().size(), 4);
  EXPECT_EQ(model.hours().size(), 24);
  EXPECT_TRUE(model.failure().isEmpty());
  const ApiRequest* read = nullptr;
  for (const auto& r : w.transport->sent)
    if (r.path == "/reports/branches/" + std::string(kAllBranches) + "/tills") read = &r;
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->query.find("from") && read->query.find("to"));
  // The export holds one row per session and the state word of each.
  std::vector<std::string> headers;
  const ExcelSheet sheet = tills_export_sheet(model.sessions(), [&](const std::string& k) {
    headers.push_back(k);
    return k;
  });
  EXPECT_EQ(sheet.name, "reports.tills.title");
  // The variance: its signed figure, marked by a tone and read out as short or over.
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap row = model.rows()->get(i);
    const int tone = row.value("variance_tone").toInt();
    const QString spoken = row.value("variance_spoken").toString();
    const QString words = tone < 0 ? model.qtext("tills.short") : tone > 0 ? model.qtext("tills.over") : QString();
    EXPECT_TRUE(tone == 0 ? spoken == row.value("cash_discrepancy").toString() : spoken.startsWith(words))
        << spoken.toStdString();
    EXPECT_FALSE(row.value("cash_discrepancy").toString().startsWith(model.qtext("tills.short")));
  }
  EXPECT_NE(std::find(headers.begin(), headers.end(), "reports.tills.variance"), headers.end());
  // The table sorts and searches by the wire's values: business dates and
  // instants as ISO text, amounts as whole piastres; the closing cell is its
  // time with a badge only while open or when closed by force.
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap row = model.rows()->get(i);
    const auto& r = model.sessions()[static_cast<size_t>(i)];
    EXPECT_EQ(row.value("business_date_key").toString().toStdString(), r.business_date);
    EXPECT_EQ(row.value("net_sales_key").toString().toStdString(), std::to_string(r.net_sales));
    EXPECT_EQ(row.value("opened_at_key").toString().toStdString(), iso_string(r.opened_at));
    EXPECT_EQ(row.value("closed_at_key").toString().isEmpty(), !r.closed_at.has_value());
    const QString badge = row.value("closed_badge").toString();
    if (till_is_open(r) || !r.closed_at) {
      EXPECT_EQ(badge, model.qtext("reports.tills.stillOpen"));
      EXPECT_TRUE(row.value("closed_time").toString().isEmpty());
    } else {
      EXPECT_EQ(badge, till_is_force_closed(r) ? model.qtext("reports.tills.forceClosed") : QString());
      EXPECT_FALSE(row.value("closed_time").toString().isEmpty());
    }
  }
}

TEST(TillsModel, ARefusedRangeOffersNoRetryOtherFailuresDo) {
  struct Case {
    int status;
    bool retry;
  };
  for (const Case& c : {Case{400, false}, Case{500, true}}) {
    ReportsWorld w;
    w.server->on("GET", "/reports/branches/{branch_id}/tills",
                 [status = c.status](mock::MockRequest&) { return mock::MockResponse::error(status, "no"); });
    TillsReportModel model;
    model.attach(w.container);
    w.clock.run_pending();
    EXPECT_FALSE(model.failure().isEmpty()) << c.status;
    EXPECT_EQ(model.canRetry(), c.retry) << c.status;
    EXPECT_EQ(model.failure() == model.qtext("reports.tills.rangeRefused"), !c.retry);
  }
}

class TillsView : public app::testing::PageView {
 public:
  explicit TillsView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width = 1440, int height = 1200) {
    return PageView::load(surface("import Palvo.Reports", "TillsReportPage { anchors.fill: parent }"), width, height,
                          8);
  }
  void open(const char* tab) {
    find("tillsReportPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
};

bool till_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(TillsPage, EachTabShowsItsContentAndScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      TillsView view(w);
      ASSERT_TRUE(view.load(1280, 1100));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      EXPECT_TRUE(till_shown(view.find("tillSessionsTable")));
      view.open("sales");
      EXPECT_TRUE(till_shown(view.find("tillSalesFigures")));
      EXPECT_TRUE(view.find("tillShowAll") != nullptr);
      // Showing every till and the top twenty again: a reader hears which is shown.
      EXPECT_EQ(app::testing::disclosure_state(view.find("tillShowAll")).toStdString(), "collapsed");
      view.harness.save_png(dir + QStringLiteral("/tills-sales-%1-%2.png").arg(dark ? "dark" : "light", lang));
      view.open("timing");
      EXPECT_TRUE(till_shown(view.find("tillHourChart")));
      view.harness.save_png(dir + QStringLiteral("/tills-timing-%1-%2.png").arg(dark ? "dark" : "light", lang));
      // The legend's two entries side by side on one line.
      {
        QQuickItem* legend = view.find("tillHourLegend");
        ASSERT_TRUE(legend);
        std::vector<QQuickItem*> entries;
        for (const auto children = legend->childItems(); QQuickItem* child : children)
          if (child->width() > 0) entries.push_back(child);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->y(), entries[1]->y());
        EXPECT_LT(entries[0]->x(), entries[1]->x());
      }
      // An hour with openings picked: its tooltip gives the hour, then each
      // series' line with its dot in the series' colour and its count.
      {
        QQuickItem* chart = view.find("tillHourChart");
        int busy = -1;
        for (int h = 0; h < 24 && busy < 0; ++h)
          if (QQuickItem* bar = view.find(QStringLiteral("hour-opened-%1").arg(h)); bar && bar->height() > 0) busy = h;
        ASSERT_GE(busy, 0);
        chart->setProperty("selected", busy);
        view.pump(4);
        ASSERT_TRUE(till_shown(view.find("tillHourTip")));
        const QVariantMap hour = chart->property("hours").toList().at(busy).toMap();
        EXPECT_EQ(view.find("tillTipHour")->property("text").toString(), hour.value("label").toString());
        for (const auto& [line, colour, count] :
             {std::tuple{"tillTipOpened", "accent", "openedText"}, std::tuple{"tillTipClosed", "textSecondary", "closedText"}}) {
          QQuickItem* row = view.find(QString::fromLatin1(line));
          ASSERT_TRUE(row && row->childItems().size() == 3) << line;
          EXPECT_EQ(row->childItems().at(0)->property("color").value<QColor>(),
                    view.theme()->property(colour).value<QColor>()) << line;
          EXPECT_EQ(row->childItems().at(2)->property("text").toString(), hour.value(count).toString()) << line;
        }
        view.harness.save_png(dir + QStringLiteral("/tills-timing-tip-%1-%2.png").arg(dark ? "dark" : "light", lang));
        chart->setProperty("selected", -1);
      }
      view.open("sessions");
      view.harness.save_png(dir + QStringLiteral("/tills-sessions-%1-%2.png").arg(dark ? "dark" : "light", lang));
      // Wide enough for every column, the variance among them.
      ReportsWorld wide_world(lang);
      TillsView wide(wide_world);
      ASSERT_TRUE(wide.load(2800, 700));
      wide.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      wide.harness.save_png(dir + QStringLiteral("/tills-sessions-wide-%1-%2.png").arg(dark ? "dark" : "light", lang));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// The hour chart's selection by pointer and finger, and where its tooltip
// stands: 16 above the taller bar of the selected hour, inside the chart.
TEST(TillsPage, HourChartSelectsByHoverTapHoldAndSlideAndATapElsewhereClears) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    TillsView view(w);
    ASSERT_TRUE(view.load(1280, 1100));
    view.open("timing");
    QQuickItem* chart = view.find("tillHourChart");
    QQuickItem* tip = view.find("tillHourTip");
    ASSERT_TRUE(chart && tip);
    QQuickWindow* win = view.harness.window();
    const QVariantList hours = chart->property("hours").toList();
    const double plot_left = chart->property("plotLeft").toDouble();
    const double plot_height = chart->property("plotHeight").toDouble();
    const double slot = chart->property("slot").toDouble();
    const int top = chart->property("axisTop").toInt();
    // The busiest hour, and where its taller bar ends (chart coordinates).
    int busy = 0;
    auto tall = [&](int h) {
      const QVariantMap m = hours.at(h).toMap();
      return std::max(m.value("opened").toInt(), m.value("closed").toInt());
    };
    for (int h = 1; h < 24; ++h)
      if (tall(h) > tall(busy)) busy = h;
    ASSERT_GT(tall(busy), 0);
    const int quiet = busy < 12 ? busy + 6 : busy - 6;
    auto at = [&](int h) {
      return chart->mapToScene(QPointF(plot_left + (h + 0.5) * slot, plot_height - 4)).toPoint();
    };
    ASSERT_LT(at(busy).y(), win->height()) << "the chart is in view";
    auto selected = [&] { return chart->property("selected").toInt(); };

    // A mouse selects by hovering; its click keeps the hour; leaving clears it.
    QTest::mouseMove(win, at(busy));
    ASSERT_TRUE(palvo::testing::wait_until([&] { return selected() == busy; })) << lang;
    ASSERT_TRUE(till_shown(tip));
    const double bar_top = plot_height - plot_height * tall(busy) / std::max(top, 1);
    const double tip_bottom = tip->y() + tip->height();
    if (bar_top - 16 >= tip->height()) {
      EXPECT_DOUBLE_EQ(tip_bottom, bar_top - 16) << lang;
    } else {
      EXPECT_DOUBLE_EQ(tip->y(), 0) << "kept inside the chart: " << lang;
    }
    EXPECT_GE(tip->x(), 0);
    EXPECT_LE(tip->x() + tip->width(), chart->width());
    view.harness.save_png(dir + QStringLiteral("/tills-timing-hover-%1.png").arg(lang));
    QTest::mouseClick(win, Qt::LeftButton, {}, at(busy));
    EXPECT_EQ(selected(), busy) << "a mouse click does not toggle";
    QTest::mouseMove(win, chart->mapToScene(QPointF(chart->width() / 2, -40)).toPoint());
    EXPECT_TRUE(palvo::testing::wait_until([&] { return selected() == -1; })) << "leaving clears a hover selection";
    EXPECT_FALSE(tip->isVisible());

    // A finger: a tap toggles, a hold selects, a slide moves it, lifting keeps it.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* touch = device.get();
    // Pressed and lifted with no events run between (each is handled as it
    // is sent): a busy machine cannot make a tap into a hold.
    auto tap = [&](QPoint p) {
      QTest::touchEvent(win, touch).press(0, p, win).commit(false);
      QTest::touchEvent(win, touch).release(0, p, win).commit(false);
    };
    tap(at(busy));
    EXPECT_EQ(selected(), busy) << lang;
    EXPECT_FALSE(chart->property("hoverSelection").toBool());
    tap(at(busy));
    EXPECT_EQ(selected(), -1) << "the same hour tapped again clears it";
    for (QObject* handler : chart->findChildren<QObject*>())
      if (handler->metaObject()->indexOfProperty("longPressThreshold") >= 0)
        handler->setProperty("longPressThreshold", 0.1);
    // A hold: the finger stays down until the hold has selected.
    QTest::touchEvent(win, touch).press(0, at(quiet), win);
    ASSERT_TRUE(palvo::testing::wait_until([&] { return selected() == quiet; })) << "a hold selects";
    QTest::touchEvent(win, touch).release(0, at(quiet), win);
    EXPECT_EQ(selected(), quiet) << "lifting after a hold keeps it";
    // A slide from the quiet hour to the busy one, an hour at a time. A
    // finger's moves reach the chart with the window's next frame: each step
    // is waited for, first the few points that start the slide, then each
    // hour it passes over.
    QObject* slide = nullptr;
    for (QObject* handler : chart->findChildren<QObject*>())
      if (handler->inherits("QQuickDragHandler")) slide = handler;
    ASSERT_TRUE(slide);
    QTest::touchEvent(win, touch).press(0, at(quiet), win);
    const int way = busy > quiet ? 1 : -1;
    QTest::touchEvent(win, touch).move(0, at(quiet) + QPoint(way * 12, 0), win);
    ASSERT_TRUE(palvo::testing::wait_until([&] { return slide->property("active").toBool(); })) << lang;
    for (int h = quiet + way; h != busy + way; h += way) {
      QTest::touchEvent(win, touch).move(0, at(h), win);
      ASSERT_TRUE(palvo::testing::wait_until([&] { return selected() == h; }))
          << "a slide moves the selection to " << h << ": " << selected() << " " << lang;
    }
    QTest::touchEvent(win, touch).release(0, at(busy), win);
    EXPECT_EQ(selected(), busy) << "lifting after a slide keeps it";
    // A press elsewhere on the page clears it.
    QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(win->width() / 2, win->height() - 10));
    EXPECT_EQ(selected(), -1) << lang;
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

}  // namespace
}  // namespace palvo::app::reports
