// Chart scales, label thinning, series colours, selection, and the painters
// checked by pixels at known places.
#include "palvo/app/kit/kit_charts.h"
#include "palvo/app/kit/painted_face.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::kit {
namespace {

TEST(NiceTicksTest, FiveTicksThroughZeroForTheExamples) {
  struct Case {
    double lo, hi;
    Ticks ticks;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 2, 3, 4}},
      {0, 100, {0, 25, 50, 75, 100}},
      {0, 20, {0, 5, 10, 15, 20}},
      {0, 4, {0, 1, 2, 3, 4}},
      {0, 10, {0, 3, 6, 9, 12}},
      {0, 7, {0, 2, 4, 6, 8}},
      {0, 3, {0, 0.75, 1.5, 2.25, 3}},
      {0, 1, {0, 0.25, 0.5, 0.75, 1}},
      {0, 3.6, {0, 0.9, 1.8, 2.7, 3.6}},
      {0, 44, {0, 15, 30, 45, 60}},
      {0, 250, {0, 65, 130, 195, 260}},
      {0, 1234, {0, 350, 700, 1050, 1400}},
      {0, 1000000, {0, 250000, 500000, 750000, 1000000}},
      {-30, 70, {-30, 0, 30, 60, 90}},
      {-5, 5, {-6, -3, 0, 3, 6}},
      {-100, 0, {-100, -75, -50, -25, 0}},
      {-20, 0, {-20, -15, -10, -5, 0}},
      {40, 100, {0, 25, 50, 75, 100}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(niceTicks(c.lo, c.hi), c.ticks) << c.lo << ".." << c.hi;
  }
  EXPECT_EQ(ticksOf({}), (Ticks{0, 1, 2, 3, 4}));
  EXPECT_EQ(ticksOf({0, 0, NAN}), (Ticks{0, 1, 2, 3, 4}));
  EXPECT_EQ(ticksOf({NAN, 44, 3}), (Ticks{0, 15, 30, 45, 60}));
}

TEST(NiceCeilTest, LiftsToATidyTop) {
  const std::pair<double, double> cases[] = {{0, 1},       {-5, 1},      {0.03, 0.05}, {7, 10},      {12, 20},
                                             {230, 250},   {999, 1000},  {1000, 1000}, {2500, 2500}, {2501, 5000}};
  for (auto [x, want] : cases) EXPECT_DOUBLE_EQ(niceCeil(x), want) << x;
}

TEST(ThinLabelsTest, KeepsTheLastAndThinsGreedilyTowardsTheStart) {
  // 12 labels 40 wide on a 300 px plot: positions 0, 27.3, …, 300.
  std::vector<double> pos;
  std::vector<double> widths(12, 40);
  for (int i = 0; i < 12; ++i) pos.push_back(i * 300.0 / 11);
  const auto shown = thinLabels(pos, widths, 300);
  EXPECT_TRUE(shown.count(11));
  // Each drawn label keeps 24 px from the next drawn one (edges clamped inside the plot).
  std::vector<double> lefts;
  for (int i : shown) lefts.push_back(std::clamp(pos[static_cast<size_t>(i)] - 20, 0.0, 260.0));
  for (size_t k = 1; k < lefts.size(); ++k) EXPECT_GE(lefts[k] - (lefts[k - 1] + 40), 24) << k;
  EXPECT_LT(shown.size(), 12u);
  // Measuring on demand skips labels that cannot clear and gives the same set.
  int measured = 0;
  EXPECT_EQ(thinLabelsMeasured(pos, [&](int i) { ++measured; return widths[static_cast<size_t>(i)]; }, 300), shown);
  EXPECT_LT(measured, 12);
  EXPECT_EQ(thinLabels({0}, {30}, 100), (std::set<int>{0}));
  EXPECT_TRUE(thinLabels({}, {}, 100).empty());
  // Plenty of room: all drawn.
  EXPECT_EQ(thinLabels({0, 200, 400}, {20, 20, 20}, 400).size(), 3u);
}

TEST(SeriesColorTest, EightColoursWrappingBothWays) {
  const auto& p = design::PalvoColors::light();
  EXPECT_EQ(seriesColor(p, 0), p.accent);
  EXPECT_EQ(seriesColor(p, 1), p.info);
  EXPECT_EQ(seriesColor(p, 8), seriesColor(p, 0));
  EXPECT_EQ(seriesColor(p, -1), seriesColor(p, 7));
  EXPECT_EQ(seriesColor(p, 7), p.primaryShade1);
  EXPECT_EQ(seriesColor(p, 4), design::mix(p.accent, p.info, 0.55));
}

TEST(ChartSelectionTest, HoverTouchAndMouseFollowOneRule) {
  using E = ChartSelection::Event;
  ChartSelection s;
  EXPECT_TRUE(s.apply(E::TapUp, 3));  // touch tap selects
  EXPECT_TRUE(s.apply(E::TapUp, 3));  // and the same tap again clears
  EXPECT_FALSE(s.selected);
  s.apply(E::TapUp, 2);
  EXPECT_FALSE(s.apply(E::Exit, std::nullopt));  // a touch selection survives exit
  EXPECT_EQ(s.selected, 2);
  s.apply(E::Hover, 5);
  EXPECT_FALSE(s.apply(E::TapUp, 5, true));  // a mouse click keeps it
  EXPECT_TRUE(s.apply(E::Exit, std::nullopt));  // a hover selection is cleared by exit
  EXPECT_FALSE(s.selected);
  s.apply(E::Pan, 1);
  s.apply(E::Pan, 4);
  s.apply(E::Pan, std::nullopt);
  EXPECT_EQ(s.selected, 4);
  s.apply(E::TapOutside, std::nullopt);
  EXPECT_FALSE(s.selected);
}

class ChartPaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "kit_charts_test";
    static char* argv[] = {arg0, nullptr};
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
  }
  static inline QGuiApplication* app_ = nullptr;
};

LineChartSpec lineSpec() {
  LineChartSpec s;
  s.labels = {"Mon", "Tue", "Wed", "Thu", "Fri"};
  s.series.push_back({"Sales", {10, 20, NAN, 40, 30}, QColor(200, 0, 0)});
  s.gridColor = QColor(220, 220, 220);
  s.labelColor = QColor(90, 90, 90);
  s.markerRing = Qt::white;
  return s;
}

bool reddish(QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; }

TEST_F(ChartPaintTest, ALineBreaksAtAMissingValueAndMarksTheSelectedPoint) {
  auto spec = lineSpec();
  const QSizeF size(464, 256);
  QImage img(size.toSize(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    paintLineChart(p, spec, size);
  }
  const auto layout = layoutLineChart(spec, size, nullptr);
  ASSERT_EQ(layout.runs.size(), 1u);
  ASSERT_EQ(layout.runs[0].size(), 2u);  // before and after the gap
  // Between Tue and Thu, at Wed's x, no red line anywhere in the plot's height.
  const int wedX = static_cast<int>(layout.labelX[2]);
  int redAtGap = 0;
  for (int y = static_cast<int>(layout.plot.top()); y < static_cast<int>(layout.plot.bottom()); ++y) {
    if (reddish(img.pixelColor(wedX, y))) ++redAtGap;
  }
  EXPECT_EQ(redAtGap, 0);
  // The line passes through Mon's point.
  const QPointF tue = layout.runs[0][0][1];
  bool near = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) near = near || reddish(img.pixelColor(tue.toPoint() + QPoint(dx, dy)));
  EXPECT_TRUE(near);

  spec.selected = 3;
  QImage sel(size.toSize(), QImage::Format_ARGB32);
  sel.fill(Qt::white);
  {
    QPainter p(&sel);
    paintLineChart(p, spec, size);
  }
  const auto l2 = layoutLineChart(spec, size, nullptr);
  ASSERT_TRUE(l2.selectedPoints[0]);
  const QPoint c = l2.selectedPoints[0]->toPoint();
  // A filled marker: red 3 px right of the point where the bare line has only fill.
  EXPECT_TRUE(reddish(sel.pixelColor(c + QPoint(0, 3))));
  EXPECT_FALSE(reddish(img.pixelColor(c + QPoint(0, 3))));
  // Selecting the gap shows no marker.
  spec.selected = 2;
  EXPECT_FALSE(layoutLineChart(spec, size, nullptr).selectedPoints[0]);
  spec.selected = 9;
  EXPECT_FALSE(layoutLineChart(spec, size, nullptr).selectedPoints[0]);
}

TEST_F(ChartPaintTest, ADenseLineIsDrawnThinnedAndStillBreaksAtAGap) {
  LineChartSpec spec = lineSpec();
  spec.labels.clear();
  spec.series[0].values.clear();
  for (int i = 0; i < 5000; ++i) {
    spec.labels << QString::number(i);
    spec.series[0].values.push_back(i >= 2400 && i < 2600 ? NAN : 50);
  }
  const QSizeF size(464, 256);
  QImage img(size.toSize(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    paintLineChart(p, spec, size);
  }
  const auto layout = layoutLineChart(spec, size, nullptr);
  ASSERT_EQ(layout.runs[0].size(), 2u);
  const int y = static_cast<int>(std::lround(layout.runs[0][0][0].y()));
  const double x = layout.plot.left() + 2500.0 / 4999 * layout.plot.width();
  EXPECT_FALSE(reddish(img.pixelColor(static_cast<int>(x), y)));       // the gap
  EXPECT_TRUE(reddish(img.pixelColor(static_cast<int>(layout.plot.left()) + 40, y)));  // the line
}

// The value labels stand at the reading side's end of the plot, painted
// there: at the left left to right, at the right right to left. The
// categories run from the left edge either way.
TEST_F(ChartPaintTest, TheValueLabelsStandAtTheReadingSidesEndAndTheCategoriesRunLeftToRight) {
  const QSizeF size(464, 256);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    auto spec = lineSpec();
    spec.rightToLeft = rtl;
    const auto l = layoutLineChart(spec, size, nullptr);
    EXPECT_DOUBLE_EQ(l.plot.left(), rtl ? 0 : spec.axisWidth);
    EXPECT_DOUBLE_EQ(l.plot.width(), size.width() - spec.axisWidth);
    if (rtl) EXPECT_GT(l.valueAxisX, l.plot.right());
    else EXPECT_LT(l.valueAxisX, l.plot.left());
    EXPECT_LT(l.labelX[0], l.labelX[4]);
    EXPECT_DOUBLE_EQ(l.labelX[0], l.plot.left());
    EXPECT_EQ(categoryAt(l, 5, l.labelX[3] + 3), 3);
    EXPECT_FALSE(categoryAt(l, 0, 10));

    QImage img(size.toSize(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      paintLineChart(p, spec, size);
    }
    // The label ink (dark grey) in each band beside the plot, over the plot's height.
    const auto inkIn = [&](int x0, int x1) {
      int ink = 0;
      for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
        for (int y = 0; y < static_cast<int>(l.plot.bottom()); ++y) {
          const QColor c = img.pixelColor(x, y);
          if (c.red() < 170 && c.green() < 170 && c.blue() < 170) ++ink;
        }
      return ink;
    };
    const int left = inkIn(0, static_cast<int>(spec.axisWidth) - 2);
    const int right = inkIn(static_cast<int>(size.width() - spec.axisWidth) + 2, static_cast<int>(size.width()));
    EXPECT_GT(rtl ? right : left, 0) << "the labels at the reading side's end";
    EXPECT_EQ(rtl ? left : right, 0) << "nothing on the other side";
  }
  LineChartSpec empty;
  const auto e = layoutLineChart(empty, QSizeF(300, 256), nullptr);
  EXPECT_EQ(e.ticks, (Ticks{0, 1, 2, 3, 4}));
  EXPECT_TRUE(e.shownLabels.empty());
}

TEST_F(ChartPaintTest, DonutSlicesRunClockwiseFromTwelveWithGapsAndTheSelectedSliceThickens) {
  DonutSpec d;
  d.palette = design::PalvoColors::light();
  d.slices = {{"Cash", 1, QColor(255, 0, 0)}, {"Card", 3, QColor(0, 0, 255)}};
  const double size = 200;
  const auto arcs = donutArcs(d, size);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0].startDegrees + arcs[0].sweepDegrees / 2, 45, 0.01);  // centred on a quarter
  EXPECT_LT(arcs[0].sweepDegrees, 90);  // the gap is taken out
  QImage img(200, 200, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    paintDonut(p, d, size);
  }
  // Outer radius 96, band 0.28 × 96: sample at radius 85.
  auto at = [&](double deg, double r) {
    const double rad = deg * M_PI / 180;
    return img.pixelColor(static_cast<int>(100 + r * std::sin(rad)), static_cast<int>(100 - r * std::cos(rad)));
  };
  EXPECT_EQ(at(45, 85), QColor(255, 0, 0));  // first quarter, clockwise from twelve
  EXPECT_EQ(at(180, 85), QColor(0, 0, 255));
  EXPECT_EQ(at(315, 85), QColor(0, 0, 255));
  EXPECT_EQ(at(90, 40), QColor(Qt::white));  // the hole
  EXPECT_EQ(at(0, 85), QColor(Qt::white));   // the gap at twelve o'clock
  EXPECT_EQ(donutSliceAt(d, size, QPointF(100 + 60, 100 - 60)), 0);
  EXPECT_EQ(donutSliceAt(d, size, QPointF(100, 100)), std::nullopt);

  d.selected = 0;
  EXPECT_DOUBLE_EQ(donutArcs(d, size)[0].thickness, arcs[0].thickness + 4);
  QImage sel(200, 200, QImage::Format_ARGB32);
  sel.fill(Qt::white);
  {
    QPainter p(&sel);
    paintDonut(p, d, size);
  }
  EXPECT_EQ(sel.pixelColor(static_cast<int>(100 + 98 * std::sin(M_PI / 4)),
                           static_cast<int>(100 - 98 * std::cos(M_PI / 4))),
            QColor(255, 0, 0));

  DonutSpec none;
  none.palette = d.palette;
  const auto grey = donutArcs(none, size);
  ASSERT_EQ(grey.size(), 1u);
  EXPECT_EQ(grey[0].color, d.palette.surfaceSunken);
  EXPECT_FALSE(donutSliceAt(none, size, QPointF(100, 15)));
  DonutSpec one;
  one.palette = d.palette;
  one.slices = {{"Only", 5, std::nullopt}};
  EXPECT_DOUBLE_EQ(donutArcs(one, size)[0].sweepDegrees, 360);
  one.slices.resize(10, {"x", 1, std::nullopt});
  EXPECT_EQ(donutArcs(one, size)[9].color, d.palette.info);  // index 9 takes the second colour
}

// A face of one colour over its whole size, counting its paints.
class FlatFace : public PaintedFace {
 public:
  QColor colour = Qt::red;
  int paints = 0;
  void paint(QPainter* painter) override {
    ++paints;
    painter->fillRect(QRectF(0, 0, width(), height()), colour);
  }
};

// A painted face is drawn again when it is resized or asked to, and at its
// whole size each time; at no size it draws nothing.
TEST_F(ChartPaintTest, APaintedFaceIsDrawnAgainForANewSizeAndOnUpdate) {
  QQuickWindow window;
  window.resize(120, 80);
  window.setColor(Qt::white);
  FlatFace face;
  face.setParentItem(window.contentItem());
  face.setSize(QSizeF(40, 30));
  window.show();
  QImage shown = window.grabWindow();
  EXPECT_EQ(shown.pixelColor(38, 28), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(60, 50), QColor(Qt::white));
  const int paints = face.paints;
  EXPECT_GE(paints, 1);

  face.setSize(QSizeF(80, 60));
  shown = window.grabWindow();
  EXPECT_EQ(shown.pixelColor(78, 58), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(100, 70), QColor(Qt::white));
  EXPECT_GT(face.paints, paints);

  face.colour = Qt::blue;
  face.update();
  EXPECT_EQ(window.grabWindow().pixelColor(10, 10), QColor(Qt::blue));

  face.setSize(QSizeF(0, 60));
  EXPECT_EQ(window.grabWindow().pixelColor(10, 10), QColor(Qt::white));
}

}  // namespace
}  // namespace palvo::kit
