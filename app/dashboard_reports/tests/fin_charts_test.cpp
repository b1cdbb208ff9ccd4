// The report charts: the value axis, the x label step and the bar width of the
// financial and operations rules, the element under the pointer, pixels of a
// painted line and bar chart, and the tips of the revenue and channel tabs.
#include "financial/channels_model.h"
#include "financial/fin_charts.h"
#include "financial/revenue_model.h"
#include "palvo/app/design/theme.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFontMetricsF>
#include <QJSEngine>
#include <QSignalSpy>
#include <QImage>
#include <QPainter>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

QStringList numbered(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString::number(i);
  return out;
}

ReportChartSpec spec_of(int n, bool line = false, ReportChartRules rules = ReportChartRules::Financial) {
  ReportChartSpec s;
  s.labels = numbered(n);
  s.values.assign(static_cast<size_t>(n), 10.0);
  s.line = line;
  s.rules = rules;
  return s;
}

TEST(FinChart, TheValueAxisRunsFromZeroToANiceTopInQuarters) {
  struct Case {
    std::vector<double> values;
    double top;
  };
  for (const Case& c : {Case{{0, 120, 80}, 200}, Case{{250}, 250}, Case{{251}, 500}, Case{{0, 0}, 1},
                        Case{{}, 1}, Case{{-40, -2}, 1}}) {
    EXPECT_DOUBLE_EQ(finChartTop(c.values), c.top);
    ReportChartSpec s;
    for (size_t i = 0; i < c.values.size(); ++i) s.labels << QString::number(i);
    s.values = c.values;
    const ReportChartLayout l = layoutReportChart(s, QSizeF(400, 288), [](const QString&) { return 10.0; });
    EXPECT_DOUBLE_EQ(l.top, c.top);
    EXPECT_DOUBLE_EQ(l.ticks[1], c.top / 4);
    EXPECT_DOUBLE_EQ(l.ticks[4], c.top);
  }
}

TEST(FinChart, LabelsAreThinnedToTheSlotsThatFitAndBarsKeepTheirBounds) {
  // 30 daily labels 40 wide in 700 with an axis of 64: 13 slots, every third label.
  EXPECT_EQ(finLabelStep(30, 40, 700, 64, 1), 3);
  // Hour labels that all fit still show every third when asked.
  EXPECT_EQ(finLabelStep(24, 10, 1200, 64, 3), 3);
  EXPECT_EQ(finLabelStep(7, 20, 800, 64, 1), 1);
  // Labels wider than the whole chart: one slot counted, so one label.
  EXPECT_EQ(finLabelStep(5, 2000, 300, 64, 1), 5);
  EXPECT_DOUBLE_EQ(finBarWidth(2, 300, 64, 56), 56);
  EXPECT_DOUBLE_EQ(finBarWidth(100, 300, 64, 56), 3);
  EXPECT_DOUBLE_EQ(finBarWidth(1, 300, 64, 72), 72);

  ReportChartSpec s = spec_of(30);
  const ReportChartLayout l = layoutReportChart(s, QSizeF(700, 288), [](const QString&) { return 40.0; });
  EXPECT_EQ(l.step, 3);
  ASSERT_FALSE(l.shownLabels.empty());
  EXPECT_EQ(l.shownLabels[0], 0);
  EXPECT_EQ(l.shownLabels[1], 3);
  EXPECT_EQ(l.shownLabels.size(), 10U);
}

// The value axis keeps its reserve, and widens when a tick's text would not
// fit in it ("EGP 16.5K" in the figures' font is cut at 64): the widest tick
// then ends 8 from the plot and starts inside the chart.
TEST(FinChart, TheValueAxisWidensForATickThatDoesNotFit) {
  ReportChartSpec s = spec_of(7);
  s.labelFont = QFont("DejaVu Sans", 14);
  s.tickLabels = {"EGP 0", "EGP 4.1K", "EGP 8.3K", "EGP 12.4K", "EGP 16.5K"};
  const QFontMetricsF fm(s.labelFont);
  const ReportChartLayout wide = layoutReportChart(s, QSizeF(700, 288), nullptr);
  EXPECT_GT(wide.plot.left(), 64);
  EXPECT_GE(wide.plot.left() - kReportChartLabelGap - fm.horizontalAdvance("EGP 16.5K"), 0);
  EXPECT_DOUBLE_EQ(wide.axis, wide.plot.left());
  s.tickLabels = {"0", "1", "2", "3", "4"};
  EXPECT_DOUBLE_EQ(layoutReportChart(s, QSizeF(700, 288), nullptr).plot.left(), 64) << "short ticks keep the reserve";
}

TEST(FinChart, ALineOfOnePointSitsAtTheLeftEdge) {
  ReportChartSpec s = spec_of(1, true);
  const ReportChartLayout l = layoutReportChart(s, QSizeF(400, 288), nullptr);
  ASSERT_EQ(l.points.size(), 1U);
  EXPECT_DOUBLE_EQ(l.points[0].x(), 64);
  // Ten on a top of ten reaches the top of the plot.
  EXPECT_DOUBLE_EQ(l.points[0].y(), l.plot.top());
  EXPECT_EQ(l.plot.bottom(), 288 - kReportChartBottom);
}

TEST(OpsBarChart, BarsTakeEightTenthsOfTheirSlotAndLabelsTheirStride) {
  ReportChartSpec s = spec_of(12, false, ReportChartRules::Operations);
  s.thinLabels = false;
  ReportChartLayout l = layoutReportChart(s, QSizeF(500, 288), nullptr);
  EXPECT_NEAR(l.barWidth, 29.07, 0.01);
  EXPECT_EQ(l.step, 1);
  s = spec_of(3, false, ReportChartRules::Operations);
  EXPECT_DOUBLE_EQ(layoutReportChart(s, QSizeF(500, 288), nullptr).barWidth, 56);
  // Twelve labels up to 70 wide on slots of 20: every fourth, each in a box of 80.
  s = spec_of(12, false, ReportChartRules::Operations);
  s.thinLabels = true;
  l = layoutReportChart(s, QSizeF(64 + 240, 288), [](const QString& t) { return t == "7" ? 70.0 : 30.0; });
  EXPECT_EQ(l.step, 4);
  EXPECT_EQ(l.shownLabels, (std::vector<int>{0, 4, 8}));
  EXPECT_DOUBLE_EQ(l.labelBox, 80);
  // Four nice steps: 100 as the largest gives a top of 100; all zero, a top of 4.
  s.values.assign(12, 0.0);
  s.values[3] = 100;
  EXPECT_DOUBLE_EQ(layoutReportChart(s, QSizeF(500, 288), nullptr).top, 100);
  s.values.assign(12, 0.0);
  EXPECT_DOUBLE_EQ(layoutReportChart(s, QSizeF(500, 288), nullptr).top, 4);
}

TEST(FinChart, ThePointerSelectsTheNearestPointOrABarWithinFourOfItsSides) {
  ReportChartSpec bars = spec_of(2);
  const ReportChartLayout lb = layoutReportChart(bars, QSizeF(300, 288), nullptr);
  const double centre = lb.points[0].x();
  EXPECT_EQ(reportChartIndexAt(bars, lb, centre), 0);
  EXPECT_EQ(reportChartIndexAt(bars, lb, centre + 28 + 3.5), 0);
  EXPECT_EQ(reportChartIndexAt(bars, lb, centre + 28 + 5), std::nullopt);
  EXPECT_EQ(reportChartIndexAt(bars, lb, lb.points[1].x() - 30), 1);
  ReportChartSpec line = spec_of(5, true);
  const ReportChartLayout ll = layoutReportChart(line, QSizeF(464, 288), nullptr);
  EXPECT_EQ(reportChartIndexAt(line, ll, 0), 0);
  EXPECT_EQ(reportChartIndexAt(line, ll, 64 + 100 * 2 + 40), 2);
  EXPECT_EQ(reportChartIndexAt(line, ll, 10'000), 4);
  ReportChartSpec none = spec_of(0, true);
  EXPECT_EQ(reportChartIndexAt(none, layoutReportChart(none, QSizeF(300, 288), nullptr), 100), std::nullopt);
}

QImage painted(const ReportChartSpec& s, QSize size = QSize(300, 288)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  paintReportChart(p, s, QSizeF(size));
  return image;
}

bool reddish(const QColor& c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; }

TEST(FinChart, BarsStandOnTheAxisAndALineFillsTheAreaUnderIt) {
  ReportChartSpec s = spec_of(2);
  s.values = {100, 50};
  s.color = QColor(230, 30, 30);
  s.gridColor = QColor(200, 200, 200);
  s.labelColor = QColor(90, 90, 90);
  const ReportChartLayout l = layoutReportChart(s, QSizeF(300, 288), nullptr);
  QImage image = painted(s);
  const int x0 = static_cast<int>(l.points[0].x());
  const int x1 = static_cast<int>(l.points[1].x());
  const int bottom = static_cast<int>(l.plot.bottom());
  EXPECT_TRUE(reddish(image.pixelColor(x0, bottom - 5)));
  EXPECT_TRUE(reddish(image.pixelColor(x0, static_cast<int>(l.plot.top()) + 10)));  // the full bar reaches the top
  EXPECT_TRUE(reddish(image.pixelColor(x1, bottom - 5)));
  EXPECT_FALSE(reddish(image.pixelColor(x1, static_cast<int>(l.plot.center().y()) - 20)));  // half a bar
  // Between the bars, only paper and grid.
  EXPECT_FALSE(reddish(image.pixelColor((x0 + x1) / 2, bottom - 5)));
  // The top corners are rounded: the very corner pixel of the tall bar is paper.
  const int left = static_cast<int>(std::ceil(l.points[0].x() - l.barWidth / 2));
  EXPECT_FALSE(reddish(image.pixelColor(left, static_cast<int>(l.plot.top()))));

  s.line = true;
  s.values = {30, 30};
  const ReportChartLayout ll = layoutReportChart(s, QSizeF(300, 288), nullptr);
  image = painted(s);
  const int mid = static_cast<int>(ll.plot.center().x());
  const int y = static_cast<int>(ll.points[0].y());
  EXPECT_TRUE(reddish(image.pixelColor(mid, y)));  // the line itself
  // Tinted just under the line, paler toward the axis, clean above it.
  const QColor under = image.pixelColor(mid, y + 8);
  const QColor low = image.pixelColor(mid, bottom - 3);
  EXPECT_LT(under.green(), 235);
  EXPECT_GT(low.green(), under.green());
  EXPECT_EQ(image.pixelColor(mid, y - 20), QColor(Qt::white));
}

TEST(FinChart, ALineTurnsRoundAtEachPoint) {
  // A sharp peak: the line's round join covers the paper just above its top
  // point, where the square ends of two strokes meeting there would leave a
  // notch. 301 wide, the peak stands at the middle of a pixel's column.
  ReportChartSpec s = spec_of(3, true);
  s.values = {10, 100, 10};
  s.color = QColor(230, 30, 30);
  const QSize size(301, 288);
  const ReportChartLayout l = layoutReportChart(s, QSizeF(size), nullptr);
  ASSERT_DOUBLE_EQ(l.points[1].x(), 182.5);
  const QImage image = painted(s, size);
  const QPoint peak(182, static_cast<int>(l.points[1].y()));
  EXPECT_TRUE(reddish(image.pixelColor(peak)));
  EXPECT_LT(image.pixelColor(peak - QPoint(0, 1)).green(), 150) << "the join is rounded over the peak";
}

TEST(FinChart, TheTicksTheChartTellsAreThoseOfItsLayout) {
  struct Case {
    const char* rules;
    bool integerSteps;
    double fixedTop;
    QVariantList values;
    QStringList labels;
  };
  for (const Case& c : {Case{"financial", false, 0, {120, 80}, {"a", "b"}},
                        Case{"operations", false, 0, {7, 3.5}, {"a", "b"}},
                        Case{"operations", true, 0, {7, 3}, {"a", "b"}},
                        Case{"financial", false, 40, {0.3, 0.9}, {"a", "b"}},
                        Case{"financial", false, 0, {10, 900}, {"a"}},  // a value beyond the labels is not drawn
                        Case{"operations", false, 0, {}, {}}}) {
    design::Theme theme;
    ReportChartPaint chart;
    chart.setTheme(&theme);
    chart.setRules(QString::fromLatin1(c.rules));
    chart.setIntegerSteps(c.integerSteps);
    chart.setFixedTop(c.fixedTop);
    chart.setLabels(c.labels);
    chart.setValues(c.values);
    const ReportChartLayout l = layoutReportChart(chart.spec(), QSizeF(400, 288), nullptr);
    const QVariantList ticks = chart.ticks();
    ASSERT_EQ(ticks.size(), 5);
    for (int t = 0; t < 5; ++t) EXPECT_DOUBLE_EQ(ticks[t].toDouble(), l.ticks[static_cast<size_t>(t)]) << c.rules << " tick " << t;
  }
}

TEST(RevenueTab, TheTipsListRevenueThePaymentMixAndThePeakFigures) {
  ReportsWorld w;
  RevenueModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasData());
  EXPECT_FALSE(model.awaitingFirst());
  EXPECT_FALSE(model.failed());
  // A day with at least two payment methods: revenue first, then the mix largest first.
  int day = -1;
  for (int i = 0; i < static_cast<int>(model.points().size()); ++i)
    if (model.points()[static_cast<size_t>(i)].mix.size() >= 2) day = i;
  ASSERT_GE(day, 0);
  const QVariantList tip = model.tip("revenue", day);
  ASSERT_GE(tip.size(), 6);
  EXPECT_EQ(tip[0].toMap().value("label").toString(), "Revenue");
  EXPECT_TRUE(tip[0].toMap().value("strong").toBool());
  const QVariantMap first = tip[1].toMap(), second = tip[2].toMap();
  EXPECT_TRUE(first.value("gap").toBool());
  EXPECT_FALSE(second.value("gap").toBool());
  EXPECT_EQ(first.value("rank").toInt(), 0);
  const auto& mix = model.points()[static_cast<size_t>(day)].mix;
  EXPECT_GE(mix[0].second, mix[1].second);
  EXPECT_EQ(first.value("method").toString().toStdString(), mix[0].first);
  EXPECT_EQ(tip[tip.size() - 3].toMap().value("label").toString(), "Orders");
  EXPECT_TRUE(tip[tip.size() - 3].toMap().value("gap").toBool());
  EXPECT_EQ(model.tip("orders", day).size(), 1);
  EXPECT_EQ(model.tip("discounts", day).size(), 1);
  EXPECT_TRUE(model.tip("revenue", 10'000).isEmpty());

  model.setGranularity("peak_hours");
  w.clock.run_pending();
  ASSERT_EQ(model.labels().size(), 24);
  const QVariantList orders = model.tip("orders", 12);
  ASSERT_EQ(orders.size(), 6);
  EXPECT_EQ(orders[0].toMap().value("label").toString(), "Average a day");
  // The orders chart's peak tip shows the count both as the period total and as orders.
  EXPECT_EQ(orders[2].toMap().value("value"), orders[3].toMap().value("value"));
  EXPECT_TRUE(orders[2].toMap().value("gap").toBool());
}

TEST(ChannelTab, TheChartHasABarOfRevenuePerChannelInTheServicesOrder) {
  ReportsWorld w;
  ChannelsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasList());
  ASSERT_EQ(model.chartLabels().size(), model.rows()->count());
  ASSERT_EQ(model.chartValues().size(), model.rows()->count());
  for (int i = 0; i < model.rows()->count(); ++i) {
    EXPECT_EQ(model.chartLabels()[i], model.rows()->get(i).value("channel").toString());
    const QVariantList tip = model.tip(i);
    ASSERT_EQ(tip.size(), 1);
    EXPECT_EQ(tip[0].toMap().value("value").toString(), model.rows()->get(i).value("revenue").toString());
  }
  EXPECT_TRUE(model.tip(-1).isEmpty());
}

TEST(FinChart, NewValuesOfTheSameCountMoveFromWhereTheyStandUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    design::Theme theme;
    theme.setReducedMotion(reduced);
    ReportChartPaint chart;
    chart.setTheme(&theme);
    chart.setLabels({"a", "b"});
    chart.setValues({100, 200});
    EXPECT_TRUE(chart.spec().drawn.empty()) << "the first values are drawn where they are";
    chart.setValues({300, 50});
    EXPECT_EQ(chart.spec().values, (std::vector<double>{300, 50}));
    // The axis already takes the new top; the bars start from the old heights.
    EXPECT_DOUBLE_EQ(chart.ticks().last().toDouble(), 500);
    if (reduced) {
      EXPECT_TRUE(chart.spec().drawn.empty());
    } else {
      EXPECT_EQ(chart.spec().drawn, (std::vector<double>{100, 200}));
    }
    chart.setValues({1, 2, 3});  // another count: drawn at once
    EXPECT_TRUE(chart.spec().drawn.empty());
  }
}

// Every setting given again as it stands (a binding run anew with the same
// report) leaves the chart as it is: a change is a repaint of the whole chart.
TEST(FinChart, ASettingGivenAgainAsItStandsDoesNotRepaint) {
  design::Theme theme;
  ReportChartPaint chart;
  chart.setTheme(&theme);
  chart.setLabels({"a", "b"});
  chart.setValues({100, 200});
  chart.setRules("operations");
  chart.setFixedTop(1);
  chart.setAxisWidth(48);
  chart.setMaxBarWidth(40);
  chart.setThinLabels(false);
  chart.setIntegerSteps(true);
  chart.setLabelEvery(2);
  chart.setColor(QColor("#336699"));
  chart.setSeriesIndex(1);
  chart.setTickLabels({"0", "1"});
  QSignalSpy changed(&chart, &ReportChartPaint::specChanged);
  const std::vector<std::pair<const char*, std::function<void()>>> again = {
      {"labels", [&] { chart.setLabels({"a", "b"}); }},
      {"values", [&] { chart.setValues({100, 200}); }},
      {"rules", [&] { chart.setRules("operations"); }},
      {"fixed top", [&] { chart.setFixedTop(1); }},
      {"axis width", [&] { chart.setAxisWidth(48); }},
      {"bar width", [&] { chart.setMaxBarWidth(40); }},
      {"thin labels", [&] { chart.setThinLabels(false); }},
      {"integer steps", [&] { chart.setIntegerSteps(true); }},
      {"label every", [&] { chart.setLabelEvery(2); }},
      {"colour", [&] { chart.setColor(QColor("#336699")); }},
      {"series", [&] { chart.setSeriesIndex(1); }},
      {"tick labels", [&] { chart.setTickLabels({"0", "1"}); }},
  };
  for (const auto& [name, set] : again) {
    set();
    EXPECT_EQ(changed.count(), 0) << name;
    changed.clear();
  }
  // A new value still repaints.
  chart.setValues({100, 250});
  EXPECT_EQ(changed.count(), 1);
}

// A point as a screen reader is handed it: its label, then what its tip
// says, lines of the financial tip as "label value" joined by commas, the
// operations tip's text as it stands; without the marks that keep a figure
// left to right on screen; its label alone when the tip says nothing.
TEST(FinChart, APointReadsItsLabelThenWhatItsTipSaysInPlainWords) {
  QJSEngine engine;
  struct Case {
    const char* name;
    QStringList labels;
    const char* tip;  // a script giving the tip function; empty: none set
    int index;
    QString reading;
  };
  const QString lri = QStringLiteral("\u2066"), pdi = QStringLiteral("\u2069");
  const std::vector<Case> cases = {
      {"lines", {"5 Dec"},
       R"((i) => [{label: "Revenue", value: "\u2066EGP 1,200\u2069", strong: true},
                  {label: "Cash", value: "EGP 700", gap: true}, {label: "", value: "12"},
                  {label: "Card", value: ""}])",
       0, "5 Dec: Revenue EGP 1,200, Cash EGP 700, 12"},
      {"a text", {"T6", "T8"}, R"((i) => ["Revenue: EGP 40", "Revenue: EGP 90"][i])", 1, "T8: Revenue: EGP 90"},
      {"Arabic with isolates", {lri + QStringLiteral("5 ديسمبر") + pdi},
       R"((i) => [{label: "الإيرادات", value: "\u2066ج.م 1,200\u2069"}])", 0,
       QStringLiteral("5 ديسمبر: الإيرادات ج.م 1,200")},
      {"no tip", {"Hot Coffee"}, "", 0, "Hot Coffee"},
      {"a tip of no lines", {"5 Dec"}, "(i) => []", 0, "5 Dec"},
      {"a blank text", {"5 Dec"}, R"((i) => "  ")", 0, "5 Dec"},
      {"a tip that fails", {"5 Dec"}, "(i) => { throw new Error('gone') }", 0, "5 Dec"},
      {"past the labels", {"5 Dec"}, R"((i) => "Revenue: EGP 40")", 1, ""},
      {"before the labels", {"5 Dec"}, R"((i) => "Revenue: EGP 40")", -1, ""},
  };
  for (const Case& c : cases) {
    ReportChartPaint chart;
    chart.setLabels(c.labels);
    if (*c.tip != '\0') {
      const QJSValue tip = engine.evaluate(QString::fromUtf8(c.tip));
      ASSERT_TRUE(tip.isCallable()) << c.name;
      chart.setTip(tip);
    }
    EXPECT_EQ(chart.pointReading(c.index), c.reading) << c.name;
  }
}

TEST(ChannelTab, TheExportSheetNamesChannelsAndTotalsOrdersAndRevenue) {
  ReportsWorld w;
  ChannelsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.channel_label("dine_in"), "Dine-in");
  EXPECT_EQ(model.channel_label("drive_thru"), "drive_thru");
  api::ChannelBreakdownRow dine, other;
  dine.channel = "dine_in";
  dine.orders = 3;
  dine.revenue = 45000;
  dine.avg_order_value = 15000;
  other.channel = "drive_thru";
  other.orders = 1;
  other.revenue = 1000;
  other.avg_order_value = 1000;
  const auto text = [&](const std::string& k) { return model.qtext(k).toStdString(); };
  const auto label = [&](const std::string& c) { return model.channel_label(c).toStdString(); };
  const ExcelSheet sheet = channel_sheet({dine, other}, text, label);
  EXPECT_EQ(sheet.name, "Channel details");
  EXPECT_TRUE(sheet.totals);
  ASSERT_EQ(sheet.columns.size(), 4u);
  EXPECT_EQ(sheet.columns[0].header, "Channel");
  EXPECT_TRUE(sheet.columns[1].sum && sheet.columns[2].sum);
  EXPECT_FALSE(sheet.columns[3].sum);
  ASSERT_EQ(sheet.row_count(), 2u);
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[0][0]), "Dine-in");
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[1][0]), "drive_thru");
}

}  // namespace
}  // namespace palvo::app::reports
