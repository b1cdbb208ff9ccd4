#pragma once
// The kit's charts as pure computation: value ticks, the nice ceiling,
// category label thinning, series colours, the line chart's layout (points,
// gaps, axes) and the donut's slice angles, and the one painter of each chart.
// Painting is a pure function of the spec and the size, so tests paint into a
// QImage and look at pixels. Safe from any thread.

#include "palvo/app/design/colors.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QPainter;

namespace palvo::kit {

using Ticks = std::array<double, 5>;

// Five evenly spaced ticks that include zero and cover [lo, hi].
Ticks niceTicks(double lo, double hi);
// The ticks of every non-NaN value (0..4 for none or all zero).
Ticks ticksOf(const std::vector<double>& values);
// The first of 1, 2, 2.5, 5, 10 times a power of ten not below x; 1 for x ≤ 0.
double niceCeil(double x);
// Indices of the category labels to draw: the last always, then greedily
// towards the start, each 24 px clear of the one drawn before.
std::set<int> thinLabels(const std::vector<double>& positions, const std::vector<double>& widths, double plotWidth);
// The same with widths measured on demand: a label whose position already
// lies within 24 px of the last drawn one cannot be drawn and is not measured.
std::set<int> thinLabelsMeasured(const std::vector<double>& positions, const std::function<double(int)>& widthOf,
                         double plotWidth);

// The eight series colours of a palette; `seriesColor` wraps any index.
std::array<QColor, 8> seriesColors(const design::PalvoColors& palette);
QColor seriesColor(const design::PalvoColors& palette, int index);

// The line chart's chart choice of a selection: which touch wins.
struct ChartSelection {
  std::optional<int> selected;
  bool hover = false;
  enum class Event { Hover, Exit, TapUp, LongPress, Pan, TapOutside };
  // Applies one pointer event with the element under it (`mouse` for a tap
  // made with a mouse). Returns true when the selection changed.
  bool apply(Event event, std::optional<int> element, bool mouse = false);
};

// The advances of texts in one font, remembered per thread and font: a chart
// measures its labels at each layout and each paint, and the charts of a page
// show the same labels; a measure of a text is a shaping of it.
class TextAdvances {
 public:
  explicit TextAdvances(const QFont& font);
  double operator()(const QString& text) const;

 private:
  QFontMetricsF metrics_;
  std::shared_ptr<QHash<QString, double>> known_;
};

// A one-pixel rule dashed 3 on and 3 off, from `x0` through `x1` on row `y`
// (whole pixels), as an unantialiased pen of width 1 dashed {3, 3} draws the
// line between them, at a sliver of that pen's cost: the dashes are filled
// as one span of a pattern.
void drawDashedRule(QPainter& painter, int x0, int x1, int y, const QColor& color);

struct LineSeries {
  QString name;
  std::vector<double> values;  // NaN for a missing value
  QColor color;
};

struct LineChartSpec {
  QStringList labels;
  std::vector<LineSeries> series;
  std::optional<int> selected;
  // The value labels' band, on the reading side's end of the plot: at the
  // left, or at the right when `rightToLeft`. The categories run from the
  // left edge in both directions.
  double axisWidth = 64;
  bool rightToLeft = false;
  std::function<QString(double)> axisFormat;  // default: the plain figure
  QColor gridColor;
  QColor labelColor;
  QColor markerRing;  // ring around the selected point (the page background)
  QFont labelFont;
};

// Where everything of a line chart goes on a canvas of the given size.
struct LineLayout {
  Ticks ticks{};
  QRectF plot;                // the plotting area
  double valueAxisX = 0;      // where the value labels stand (left or right)
  std::vector<QPointF> tickPositions;  // label anchor of each tick (ascending values)
  std::vector<double> labelX;          // x of each category label centre
  std::set<int> shownLabels;
  // One path of runs per series: a run ends at a missing value.
  std::vector<std::vector<std::vector<QPointF>>> runs;
  // The selected point of each series (none on a gap or beyond its end).
  std::vector<std::optional<QPointF>> selectedPoints;
};
LineLayout layoutLineChart(const LineChartSpec& spec, const QSizeF& size,
                           const std::function<double(const QString&)>& measure);
// The category index nearest to an x on the canvas; none without labels.
std::optional<int> categoryAt(const LineLayout& layout, int categoryCount, double x);
void paintLineChart(QPainter& painter, const LineChartSpec& spec, const QSizeF& size);

struct DonutSlice {
  QString label;
  double value = 0;
  std::optional<QColor> color;
};
struct DonutSpec {
  std::vector<DonutSlice> slices;
  std::optional<int> selected;
  bool pie = false;
  design::PalvoColors palette;
};
struct DonutArc {
  double startDegrees = 0;  // clockwise from twelve o'clock
  double sweepDegrees = 0;
  double thickness = 0;
  QColor color;
};
// The arcs of a donut of diameter `size`: one grey ring when the total is not
// above 0; a 2 px gap between neighbours from two slices on.
std::vector<DonutArc> donutArcs(const DonutSpec& spec, double size);
// The slice under a point of the square canvas, or none.
std::optional<int> donutSliceAt(const DonutSpec& spec, double size, QPointF point);
void paintDonut(QPainter& painter, const DonutSpec& spec, double size);

}  // namespace palvo::kit
