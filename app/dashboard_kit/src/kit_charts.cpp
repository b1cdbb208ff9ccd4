/*
 * Lays out, hit-tests and paints the dashboard's line and donut charts, and keeps the rules for
 * which element of a chart is selected. For a line chart, layoutLineChart turns values into ticks,
 * thinned labels and runs of points in item coordinates; paintLineChart draws from that layout,
 * and categoryAt maps a pointer position back to a category through it. For a donut, donutGeometry
 * gives the radii and total that arcs, hit test and painting share, so a slice is found where it
 * is drawn. Missing values are NaN in a line chart and break the curve instead of counting as
 * zero. Text widths are remembered per thread and font, as the same labels are measured at each
 * paint.
 */
#include "palvo/app/kit/kit_charts.h"
#include "palvo/numbers.h"

#include "palvo/app/kit/kit_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace palvo::kit {

namespace {

constexpr double kLn10 = 2.302585092994046;

double round12(double v) { return palvo::numbers::round_significant(v, 12); }

// Multiplying up keeps whole powers exact in a double up to 10^22, so the comparisons in niceTicks
// against a power of ten are not upset by rounding.
double pow10(int e) {
  if (e >= 0) {
    double p = 1;
    for (int i = 0; i < e; ++i) p *= 10;
    return p;
  }
  return std::pow(10.0, e);
}

}  // namespace

TextAdvances::TextAdvances(const QFont& font) : metrics_(font) {
  // Per thread: a chart paints on whichever thread renders its window. The
  // fonts are few (the charts' label and figure styles); a theme's change of
  // them leaves the old ones behind, so the table starts again past a bound,
  // as does a font's list of texts.
  thread_local std::unordered_map<QString, std::shared_ptr<QHash<QString, double>>> known;
  // The clearing must come before the lookup below: `mine` is a reference into the map and would
  // dangle if the map were emptied after it was taken.
  if (known.size() > 32) known.clear();
  auto& mine = known[font.key()];
  if (!mine || mine->size() > 4096) mine = std::make_shared<QHash<QString, double>>();
  // Sharing ownership keeps this object's table alive even if a later construction on the thread
  // clears the map or replaces the font's entry.
  known_ = mine;
}

// Although const, this writes to the table that the thread's other objects for the same font
// share. There is no lock, so an object must be used on the thread that made it. The size bound is
// checked at construction, not here.
double TextAdvances::operator()(const QString& text) const {
  auto it = known_->constFind(text);
  if (it == known_->constEnd()) it = known_->insert(text, metrics_.horizontalAdvance(text));
  return *it;
}

// Both ends are included: x0 = 10 and x1 = 21 cover 12 pixels, coloured at 10 to 12 and 16 to 18.
void drawDashedRule(QPainter& painter, int x0, int x1, int y, const QColor& color) {
  if (x1 < x0) return;
  // The pattern of one dash and its gap, laid from the rule's start.
  QImage dash(6, 1, QImage::Format_ARGB32_Premultiplied);
  dash.fill(Qt::transparent);
  for (int x = 0; x < 3; ++x) dash.setPixelColor(x, 0, color);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Scaled (a window at twice the pixels), each dash stays a whole run of pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A textured brush is otherwise tiled from the painter's own origin, and the rule could then
  // begin in the middle of a dash or a gap.
  painter.setBrushOrigin(x0, y);
  painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), QBrush(dash));
  painter.restore();
}

// Returns five evenly spaced, rising ticks that cover lo to hi and include zero. For 0 to 87 the
// raw step is 21.75, which is raised to 25 and gives 0, 25, 50, 75, 100.
Ticks niceTicks(double lo, double hi) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  // Both are zero here. Returning a real range keeps the first and last tick apart, and
  // layoutLineChart divides by their difference.
  if (lo == hi) return {0, 1, 2, 3, 4};
  const double raw = (hi - lo) / 4;
  // The logarithm may land just beside a whole number, so the two checks after it compare real
  // powers and leave e as the smallest exponent whose power of ten exceeds raw: 2 for 21.75.
  int e = palvo::numbers::whole_number<int>(std::log(raw) / kLn10, palvo::numbers::Round::Down);
  if (pow10(e + 1) <= raw) ++e;
  if (!(pow10(e) > raw)) ++e;
  // Steps are multiples of a twentieth of that power, so of 5 when it is 100. For a raw step from
  // 1 up to 10 a tenth is used instead, which keeps the steps whole: 0 to 10 gives 0, 3, 6, 9, 12.
  const double f = e == 1 ? 0.1 : 0.05;
  const double scale = pow10(e);
  // Rounding to 12 digits before rounding up stops binary noise such as 5.000000000000001 from
  // being pushed to 6.
  const auto k0 = palvo::numbers::whole_number<long long>(round12(raw / scale / f), palvo::numbers::Round::Up);
  double step = 0;
  long long below = 0;
  long long above = 0;
  // A range on both sides of zero may need more than five ticks, since each side is rounded up by
  // itself. For -30 to 70 a step of 25 needs 2 below and 3 above, six with zero; the next step,
  // 30, needs 1 and 3, giving -30, 0, 30, 60, 90.
  for (long long a = 0;; ++a) {
    step = round12(static_cast<double>(k0 + a) * f * scale);
    below = palvo::numbers::whole_number<long long>(round12(-lo / step), palvo::numbers::Round::Up);
    above = palvo::numbers::whole_number<long long>(round12(hi / step), palvo::numbers::Round::Up);
    if (below + above + 1 <= 5) break;
  }
  // Spare ticks are added above zero when there are positive values, otherwise below it, so there
  // are exactly four intervals.
  if (hi > 0) above = 4 - below;
  else below = 4 - above;
  Ticks t{};
  // Adding 0.0 changes no value except negative zero, which becomes plain zero and so gets no
  // minus sign when formatted.
  for (long long i = -below, k = 0; i <= above && k < 5; ++i, ++k) t[static_cast<size_t>(k)] = round12(i * step) + 0.0;
  return t;
}

// Starting both bounds at zero means that an empty list, or one of NaN alone, gives the ticks 0 to
// 4.
Ticks ticksOf(const std::vector<double>& values) {
  double lo = 0;
  double hi = 0;
  for (double v : values) {
    if (std::isnan(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return niceTicks(lo, hi);
}

// Rounds up to 1, 2, 2.5, 5 or 10 times a power of ten: for 230 the power is 100, 200 is too small
// and 250 is returned. Zero, negative and NaN input gives 1, because the test is written as a
// negated comparison.
double niceCeil(double x) {
  if (!(x > 0)) return 1;
  const double p = pow10(palvo::numbers::whole_number<int>(std::log(x) / kLn10, palvo::numbers::Round::Down));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * p >= x) return m * p;
  }
  return 10 * p;
}

// `widths` needs an entry for each position, as it is indexed by the same number.
std::set<int> thinLabels(const std::vector<double>& positions, const std::vector<double>& widths, double plotWidth) {
  return thinLabelsMeasured(positions, [&](int i) { return widths[static_cast<size_t>(i)]; }, plotWidth);
}

// Walks from the last label to the first and keeps one if it stands 24 clear of the label kept
// before it, so the last label is always shown. With positions 0, 50, 100, widths of 30 and a plot
// of 100, the last spans 70 to 100, the middle one is dropped unmeasured, and the first spans 0 to
// 30 and stays.
std::set<int> thinLabelsMeasured(const std::vector<double>& positions, const std::function<double(int)>& widthOf,
                         double plotWidth) {
  std::set<int> shown;
  bool haveRef = false;
  double refLeft = 0;
  double refRight = 0;
  for (int i = static_cast<int>(positions.size()) - 1; i >= 0; --i) {
    const double p = positions[static_cast<size_t>(i)];
    // A label always spans its own position, so one this close cannot clear the last.
    if (haveRef && p + 24 > refLeft && p < refRight + 24) continue;
    const double b = widthOf(i);
    // Labels at the edges are pushed inside the plot. The inner max keeps the upper bound from
    // falling below zero for a label wider than the plot, which std::clamp does not allow.
    const double left = std::clamp(positions[static_cast<size_t>(i)] - b / 2, 0.0, std::max(0.0, plotWidth - b));
    const double right = left + b;
    if (haveRef && !(right + 24 <= refLeft || left >= refRight + 24)) continue;
    shown.insert(i);
    haveRef = true;
    refLeft = left;
    refRight = right;
  }
  return shown;
}

std::array<QColor, 8> seriesColors(const design::PalvoColors& p) {
  return {p.accent,
          p.info,
          p.success,
          p.warning,
          design::mix(p.accent, p.info, 0.55),
          design::mix(p.warning, p.danger, 0.5),
          design::mix(p.success, p.accent, 0.5),
          p.primaryShade1};
}

QColor seriesColor(const design::PalvoColors& palette, int index) {
  // The remainder of a negative number is negative in C++, so 8 is added before the second one: -1
  // gives 7 and 9 gives 1.
  const int i = ((index % 8) + 8) % 8;
  return seriesColors(palette)[static_cast<size_t>(i)];
}

// Returns whether the selected element changed. `hover` records whether the pointer's hovering
// made the selection, which decides if leaving the chart clears it.
bool ChartSelection::apply(Event event, std::optional<int> element, bool mouse) {
  std::optional<int> next = selected;
  bool nextHover = false;
  switch (event) {
    case Event::Hover:
      next = element;
      nextHover = true;
      break;
    case Event::Exit:
      // A selection made by touch stays when the pointer leaves.
      if (hover) next = std::nullopt;
      else return false;
      break;
    case Event::TapUp:
      // A mouse has already selected by hovering, so toggling on its click would clear the element
      // under it.
      if (mouse) return false;
      next = (element == selected) ? std::nullopt : element;
      break;
    case Event::LongPress:
    case Event::Pan:
      // Dragging or holding where there is no element keeps the last selection.
      if (element) next = element;
      break;
    case Event::TapOutside:
      next = std::nullopt;
      break;
  }
  // Stored before the equality test, because the owner of a selection can change while the element
  // does not: hovering over a tapped element makes it a hover selection, which the next Exit
  // clears.
  hover = nextHover;
  if (next == selected) return false;
  selected = next;
  return true;
}

namespace {

constexpr double kTopPad = 10;     // room for the top value label
constexpr double kBottomAxis = 28; // category label band
constexpr double kLabelGap = 8;

QString defaultAxisFormat(double v) { return QString::fromStdString(KitFormats::figure(v, 2, 0)); }

std::vector<double> allValues(const LineChartSpec& spec) {
  std::vector<double> all;
  for (const auto& s : spec.series) all.insert(all.end(), s.values.begin(), s.values.end());
  return all;
}

}  // namespace

// Right to left moves the value axis to the other side of the plot, while the categories still run
// from left to right. `runs` and `selectedPoints` get one entry per series, in the order of the
// series, and paintLineChart indexes them by that order.
LineLayout layoutLineChart(const LineChartSpec& spec, const QSizeF& size,
                           const std::function<double(const QString&)>& measure) {
  LineLayout l;
  l.ticks = ticksOf(allValues(spec));
  const double plotWidth = std::max(0.0, size.width() - spec.axisWidth);
  const double left = spec.rightToLeft ? 0 : spec.axisWidth;
  l.plot = QRectF(left, kTopPad, plotWidth, std::max(0.0, size.height() - kTopPad - kBottomAxis));
  l.valueAxisX = spec.rightToLeft ? l.plot.right() + kLabelGap : l.plot.left() - kLabelGap;
  const double minY = l.ticks.front();
  const double maxY = l.ticks.back();
  // The lowest tick lies on the plot's bottom and the highest on its top: with ticks 0 to 100 and
  // a height of 200, the value 25 stands 50 above the bottom.
  auto yOf = [&](double v) { return l.plot.bottom() - (v - minY) / (maxY - minY) * l.plot.height(); };
  for (double t : l.ticks) l.tickPositions.emplace_back(l.valueAxisX, yOf(t));

  const int n = static_cast<int>(spec.labels.size());
  // At least 1, so a single category stands at the plot's left edge instead of dividing by zero.
  // Five categories over 400 pixels stand 100 apart.
  const double span = std::max(1, n - 1);
  auto xOf = [&](int j) { return l.plot.left() + j * plotWidth / span; };
  std::vector<double> positions;
  for (int i = 0; i < n; ++i) {
    // Thinning works from the plot's left edge, hence positions without the plot's offset, while
    // `labelX` includes it for painting.
    positions.push_back(i * plotWidth / span);
    l.labelX.push_back(xOf(i));
  }
  // Category labels repeat (hours of several days): each text is measured once.
  QHash<QString, double> measured;
  l.shownLabels = thinLabelsMeasured(
      positions,
      [&](int i) {
        // Without a measuring function the labels count as having no width, and just the fixed
        // spacing thins them.
        if (!measure) return 0.0;
        const QString& text = spec.labels[i];
        auto it = measured.constFind(text);
        if (it == measured.constEnd()) it = measured.insert(text, measure(text));
        return *it;
      },
      plotWidth);

  for (const auto& s : spec.series) {
    std::vector<std::vector<QPointF>> runs(1);
    const int count = std::min(n, static_cast<int>(s.values.size()));
    for (int j = 0; j < count; ++j) {
      const double v = s.values[static_cast<size_t>(j)];
      if (std::isnan(v)) {
        // A new run is opened only after one that has points, so leading or repeated NaN values
        // leave no empty run between others: 1, 2, NaN, NaN, 3 gives a run of two points and a run
        // of one. The painter takes the front and back of each run and relies on none being empty.
        if (!runs.back().empty()) runs.emplace_back();
        continue;
      }
      runs.back().emplace_back(xOf(j), yOf(v));
    }
    if (runs.back().empty()) runs.pop_back();
    l.runs.push_back(std::move(runs));
    std::optional<QPointF> sel;
    if (spec.selected && *spec.selected >= 0 && *spec.selected < count &&
        !std::isnan(s.values[static_cast<size_t>(*spec.selected)])) {
      sel = QPointF(xOf(*spec.selected), yOf(s.values[static_cast<size_t>(*spec.selected)]));
    }
    // Added also when empty, for a selection out of range or on a missing value, so the indices
    // stay in step with the series.
    l.selectedPoints.push_back(sel);
  }
  return l;
}

// Reverses the horizontal mapping of layoutLineChart, so both must use the same span: with 5
// categories over 400 pixels, 200 from the left edge gives 2. Positions beside the plot give the
// first or last category.
std::optional<int> categoryAt(const LineLayout& layout, int categoryCount, double x) {
  if (categoryCount <= 0) return std::nullopt;
  const double span = std::max(1, categoryCount - 1);
  const double rel = (x - layout.plot.left()) / std::max(1.0, layout.plot.width()) * span;
  const int i = palvo::numbers::whole_number<int>(rel);
  return std::clamp(i, 0, categoryCount - 1);
}

namespace {

// A smooth path through the points: cubic segments whose control points lean
// 0.35 towards the neighbours, held inside the two ends' heights so the curve
// never overshoots a value.
QPainterPath smoothPath(const std::vector<QPointF>& pts) {
  QPainterPath path;
  if (pts.empty()) return path;
  path.moveTo(pts[0]);
  if (pts.size() == 1) return path;
  constexpr double k = 0.35;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // At the ends of the run the missing neighbour is replaced by the end point itself.
    const QPointF p0 = i > 0 ? pts[i - 1] : pts[i];
    const QPointF p1 = pts[i];
    const QPointF p2 = pts[i + 1];
    const QPointF p3 = i + 2 < pts.size() ? pts[i + 2] : p2;
    QPointF c1 = p1 + (p2 - p0) * (k / 2);
    QPointF c2 = p2 - (p3 - p1) * (k / 2);
    const double lo = std::min(p1.y(), p2.y());
    const double hi = std::max(p1.y(), p2.y());
    // A cubic segment stays within the hull of its four points, so limiting the control points'
    // heights limits the curve too.
    c1.setY(std::clamp(c1.y(), lo, hi));
    c2.setY(std::clamp(c2.y(), lo, hi));
    path.cubicTo(c1, c2, p2);
  }
  return path;
}

// More points than pixels: per pixel column keep the lowest and the highest
// point in their order, so the drawn line covers the same pixels at the cost
// of the plot's width.
std::vector<QPointF> decimated(const std::vector<QPointF>& pts) {
  std::vector<QPointF> out;
  out.reserve(pts.size() / 2 + 2);
  size_t i = 0;
  while (i < pts.size()) {
    const double column = std::floor(pts[i].x());
    size_t lo = i, hi = i, j = i;
    while (j < pts.size() && std::floor(pts[j].x()) == column) {
      if (pts[j].y() < pts[lo].y()) lo = j;
      if (pts[j].y() > pts[hi].y()) hi = j;
      ++j;
    }
    out.push_back(pts[std::min(lo, hi)]);
    if (lo != hi) out.push_back(pts[std::max(lo, hi)]);
    i = j;
  }
  // The run keeps its true ends.
  out.front() = pts.front();
  out.back() = pts.back();
  return out;
}

}  // namespace

void paintLineChart(QPainter& painter, const LineChartSpec& spec, const QSizeF& size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QFontMetricsF fm(spec.labelFont);
  const TextAdvances width(spec.labelFont);
  // The layout measures through a copy of `width` that uses the same table, so the labels it
  // measured are not measured again when drawn below.
  const auto layout = layoutLineChart(spec, size, width);
  // The conditional produces a temporary function, and binding it to a const reference keeps it
  // alive until the end of this method.
  const auto& format = spec.axisFormat ? spec.axisFormat : std::function<QString(double)>(defaultAxisFormat);

  // Grid: a dashed line at every tick, pixel-aligned so it stays one pixel wide.
  for (const auto& p : layout.tickPositions) {
    drawDashedRule(painter, palvo::numbers::whole_number<int>(layout.plot.left(), palvo::numbers::Round::Down),
                   palvo::numbers::whole_number<int>(layout.plot.right(), palvo::numbers::Round::Down),
                   palvo::numbers::whole_number<int>(p.y()), spec.gridColor);
  }

  // Value labels beside the plot, category labels under it.
  painter.setFont(spec.labelFont);
  painter.setPen(spec.labelColor);
  for (size_t i = 0; i < layout.tickPositions.size(); ++i) {
    const QString text = format(layout.ticks[i]);
    const double w = width(text);
    // Left to right the text ends at the axis position, so its width is taken off; right to left
    // it starts there.
    const double x = spec.rightToLeft ? layout.valueAxisX : layout.valueAxisX - w;
    painter.drawText(QPointF(x, layout.tickPositions[i].y() + fm.ascent() / 2 - 1), text);
  }
  for (int i : layout.shownLabels) {
    const QString& text = spec.labels[i];
    const double w = width(text);
    const double x = std::clamp(layout.labelX[static_cast<size_t>(i)] - w / 2, 0.0, std::max(0.0, size.width() - w));
    painter.drawText(QPointF(x, layout.plot.bottom() + kLabelGap + fm.ascent()), text);
  }

  // Filled curves, each run on its own so a missing value leaves a gap.
  for (size_t s = 0; s < spec.series.size(); ++s) {
    const QColor color = spec.series[s].color;
    for (const auto& points : layout.runs[s]) {
      // Denser than a point every 3 px: the curve's smoothing cannot show.
      const bool dense = points.size() > 2 && static_cast<double>(points.size()) > (points.back().x() - points.front().x()) / 3 + 2;
      const std::vector<QPointF> run = dense ? decimated(points) : points;
      if (dense) {
        // More points than pixels: the area under the top of each pixel
        // column, and the line as two one-pixel strokes (Qt's fast cosmetic
        // path) a pixel apart, so it reads 2 px wide. The curve's smoothing
        // could not show at this density anyway.
        QPolygonF area;
        area.reserve(static_cast<qsizetype>(run.size() / 2 + 3));
        for (size_t k = 0; k < run.size(); ++k) {
          // Decimation may leave two points in a column. The area keeps the smaller y, which is
          // the higher on screen, so it has one vertex per column.
          if (!area.isEmpty() && std::floor(area.back().x()) == std::floor(run[k].x())) {
            if (run[k].y() < area.back().y()) area.back().setY(run[k].y());
          } else {
            area << run[k];
          }
        }
        area << QPointF(run.back().x(), layout.plot.bottom()) << QPointF(run.front().x(), layout.plot.bottom());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::withAlpha(color, 0.12));
        painter.drawPolygon(area);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        QPen pen(color, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        const QPolygonF line(run.begin(), run.end());
        painter.drawPolyline(line.translated(0, -0.5));
        painter.drawPolyline(line.translated(0, 0.5));
        continue;
      }
      const QPainterPath line = smoothPath(run);
      if (run.size() > 1) {
        QPainterPath area = line;
        area.lineTo(run.back().x(), layout.plot.bottom());
        area.lineTo(run.front().x(), layout.plot.bottom());
        area.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::withAlpha(color, 0.12));
        painter.drawPath(area);
      }
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // A path holding just a starting point draws nothing, so a lone value between gaps is drawn
      // as a dot by the pen's round cap.
      if (run.size() == 1) painter.drawPoint(run.front());
      else painter.drawPath(line);
    }
  }

  // The selected category: a guide line and a marker on each series' point.
  bool anySelected = false;
  for (const auto& p : layout.selectedPoints) anySelected = anySelected || p.has_value();
  if (anySelected) {
    // All selected points belong to the same category and so share their x; the first one present
    // is enough. The check above guarantees that there is one.
    const double x = std::find_if(layout.selectedPoints.begin(), layout.selectedPoints.end(),
                                  [](const auto& p) { return p.has_value(); })
                         ->value()
                         .x();
    painter.setPen(QPen(spec.gridColor, 1));
    painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
    for (size_t s = 0; s < layout.selectedPoints.size(); ++s) {
      if (!layout.selectedPoints[s]) continue;
      painter.setPen(QPen(spec.markerRing, 2));
      painter.setBrush(spec.series[s].color);
      painter.drawEllipse(*layout.selectedPoints[s], 5, 5);
    }
  }
  painter.restore();
}

namespace {

struct DonutGeometry {
  double outer = 0;      // outer radius of an unselected slice
  double thickness = 0;
  double total = 0;
};

// The selected slice grows 4 px outwards; the others keep 4 px inside the box for it.
DonutGeometry donutGeometry(const DonutSpec& spec, double size) {
  DonutGeometry g;
  g.outer = std::max(0.0, size / 2 - 4);
  g.thickness = spec.pie ? g.outer : 0.28 * g.outer;
  // Negative and NaN values count as zero. The arcs and the hit test apply the same limit to each
  // slice, so the sweeps add up to the full circle.
  for (const auto& s : spec.slices) g.total += std::max(0.0, s.value);
  return g;
}

}  // namespace

// Gives one arc per slice in the same order, with a sweep of zero for a slice too small to draw;
// when nothing is positive, a single full ring in the sunken surface colour stands in. Degrees run
// clockwise from twelve o'clock.
std::vector<DonutArc> donutArcs(const DonutSpec& spec, double size) {
  const auto g = donutGeometry(spec, size);
  std::vector<DonutArc> arcs;
  if (!(g.total > 0)) {
    arcs.push_back({0, 360, g.thickness, spec.palette.surfaceSunken});
    return arcs;
  }
  const auto colors = seriesColors(spec.palette);
  const int n = static_cast<int>(spec.slices.size());
  const double mid = std::max(1.0, g.outer - g.thickness / 2);
  // A gap 2 pixels long at the ring's middle radius, turned into degrees. For a size of 120 the
  // middle radius is 48.16 and the gap about 2.38 degrees. A lone slice has none and closes the
  // circle.
  const double gap = n >= 2 ? 2.0 / mid * 180.0 / M_PI : 0;
  const int selected = spec.selected && *spec.selected < n ? *spec.selected : -1;
  double start = 0;
  for (int i = 0; i < n; ++i) {
    const auto& s = spec.slices[static_cast<size_t>(i)];
    const double sweep = std::max(0.0, s.value) / g.total * 360;
    DonutArc a;
    // Half the gap is taken from each side: two equal slices at that size start at about 1.19 and
    // 181.19 and sweep 177.62 each.
    a.startDegrees = start + (sweep > gap ? gap / 2 : sweep / 2);
    a.sweepDegrees = std::max(0.0, sweep - gap);
    a.thickness = g.thickness + (i == selected ? 4 : 0);
    a.color = s.color.value_or(colors[static_cast<size_t>(i % 8)]);
    arcs.push_back(a);
    // Moves on by the full sweep, not the shortened one, so the gaps do not add up and shift later
    // slices.
    start += sweep;
  }
  return arcs;
}

// Tests against the full sweeps, so a point in the gap between two slices still finds one of them.
std::optional<int> donutSliceAt(const DonutSpec& spec, double size, QPointF point) {
  const auto g = donutGeometry(spec, size);
  if (!(g.total > 0)) return std::nullopt;
  const QPointF c(size / 2, size / 2);
  const QPointF d = point - c;
  const double r = std::hypot(d.x(), d.y());
  // The 4 pixels a selected slice grows by count for every slice, so the sensitive ring does not
  // depend on the selection.
  if (r > g.outer + 4 || r < g.outer - g.thickness) return std::nullopt;
  // Degrees clockwise from twelve o'clock.
  double deg = std::atan2(d.x(), -d.y()) * 180 / M_PI;
  // atan2 gives -180 to 180; a point straight left of the centre comes out as -90 and becomes 270.
  if (deg < 0) deg += 360;
  double start = 0;
  for (size_t i = 0; i < spec.slices.size(); ++i) {
    const double sweep = std::max(0.0, spec.slices[i].value) / g.total * 360;
    // The end is excluded, so a point on a boundary belongs to the later slice and a slice of zero
    // is never found.
    if (deg >= start && deg < start + sweep) return static_cast<int>(i);
    start += sweep;
  }
  return std::nullopt;
}

void paintDonut(QPainter& painter, const DonutSpec& spec, double size) {
  const auto g = donutGeometry(spec, size);
  const QPointF c(size / 2, size / 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  for (const auto& a : donutArcs(spec, size)) {
    if (a.sweepDegrees <= 0) continue;
    const double inner = spec.pie ? 0 : g.outer - g.thickness;
    // The inner radius is the same for all slices, so extra thickness goes outwards: at a size of
    // 120 a selected slice reaches 60, the edge of the box, and the others 56.
    const double outer = inner + a.thickness;
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    QPainterPath path;
    // Qt angles run counter-clockwise from three o'clock.
    const double qtStart = 90 - a.startDegrees;
    // A whole ring is two ellipses, and the odd-even rule leaves the inner one open as the hole.
    if (a.sweepDegrees >= 360) {
      path.addEllipse(outerRect);
      if (inner > 0) path.addEllipse(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner));
      path.setFillRule(Qt::OddEvenFill);
    } else {
      path.arcMoveTo(outerRect, qtStart);
      // The negative sweep runs clockwise. The inner arc then runs back the other way, and arcTo
      // joins the two with a straight edge, so the outline closes into one ring segment.
      path.arcTo(outerRect, qtStart, -a.sweepDegrees);
      if (inner > 0) {
        const QRectF innerRect(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
        path.arcTo(innerRect, qtStart - a.sweepDegrees, a.sweepDegrees);
      } else {
        path.lineTo(c);
      }
      path.closeSubpath();
    }
    painter.setBrush(a.color);
    painter.drawPath(path);
  }
  painter.restore();
}

}  // namespace palvo::kit
