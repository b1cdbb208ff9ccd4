/*
 * Paints the area chart and the dashed grid lines of a result block, and tells the page where
 * points lie. The geometry comes from talira_area_layout, which painting and the position queries
 * call with the same size, labels and font, so a pointer position matches what is drawn. Setters
 * write into one shared spec_ and emit specChanged, which schedules a repaint. A missing value is
 * held as NaN throughout, and colours are assigned again whenever the series or the theme change.
 */
#include "talira/talira_charts.h"
#include "palvo/numbers.h"

#include "palvo/app/kit/kit_charts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace palvo::app::reports {

// The number of gaps between labels, and at least 1 because it is used as a divisor: five labels
// give 4, while none, one or two give 1.
int talira_area_steps(int labels) { return labels > 2 ? labels - 1 : 1; }

// Finds the step between shown labels so that the widest, plus 24 of room, fits. With slots 30
// wide and a widest label of 60, 84 / 30 = 2.8 is rounded up and every third label is shown.
int talira_label_every(double widest, double width, int steps) {
  const double slot = (width - kTaliraValueAxis) / std::max(1, steps);
  // With no room for a slot, the huge step leaves just the first label.
  if (slot <= 0) return std::numeric_limits<int>::max();
  return std::max(1, palvo::numbers::whole_number<int>((widest + 24) / slot, palvo::numbers::Round::Up));
}

TaliraAreaLayout talira_area_layout(const QSizeF& size, int labels, double widestLabel) {
  TaliraAreaLayout l;
  l.steps = talira_area_steps(labels);
  const double available = std::max(0.0, size.width() - kTaliraEndGap);
  l.plot = QRectF(kTaliraValueAxis, kTaliraTopGap, std::max(0.0, available - kTaliraValueAxis),
                  std::max(0.0, size.height() - kTaliraTopGap - kTaliraXAxis));
  // This takes the width including the value axis, since talira_label_every subtracts the axis
  // itself; passing the plot's width would subtract it twice.
  l.every = talira_label_every(widestLabel, available, l.steps);
  for (int i = 0; i < labels; i += l.every) {
    l.shownLabels.push_back(i);
    if (l.every == std::numeric_limits<int>::max()) break;
  }
  return l;
}

std::optional<int> talira_area_pick(const TaliraAreaLayout& layout, int labels, double x) {
  if (labels <= 0 || layout.plot.width() <= 0) return std::nullopt;
  // rel is the position counted in steps: 160 into a plot 300 wide with 4 steps is 2.13, just past
  // the third point.
  const double rel = (x - layout.plot.left()) / layout.plot.width() * layout.steps;
  // Clamping sends a pointer beyond either end to the nearest end point; the distance test below
  // then decides whether that is close enough.
  const int j = std::clamp(palvo::numbers::whole_number<int>(rel), 0, labels - 1);
  if (std::abs(layout.xOf(j) - x) > kTaliraPickRange) return std::nullopt;
  return j;
}

namespace {

// An index outside the series counts as missing, just like NaN, so a series may be shorter than
// the labels.
bool present(const std::vector<double>& values, int j) {
  return j >= 0 && j < static_cast<int>(values.size()) && !std::isnan(values[static_cast<size_t>(j)]);
}

// The y of a series at a position between its points, followed along its line.
std::optional<double> valueAt(const std::vector<double>& values, double position) {
  const int lo = palvo::numbers::whole_number<int>(position, palvo::numbers::Round::Down);
  const int hi = palvo::numbers::whole_number<int>(position, palvo::numbers::Round::Up);
  const bool hasLo = present(values, lo), hasHi = present(values, hi);
  // Between 10 at index 2 and 20 at index 3, position 2.25 gives 10 * 0.75 + 20 * 0.25 = 12.5. At
  // a whole position lo equals hi, t is 0 and the point's own value comes back.
  if (hasLo && hasHi) {
    const double t = position - lo;
    return values[static_cast<size_t>(lo)] * (1 - t) + values[static_cast<size_t>(hi)] * t;
  }
  // With a value on one side only, that value is used unchanged across the gap.
  if (hasLo) return values[static_cast<size_t>(lo)];
  if (hasHi) return values[static_cast<size_t>(hi)];
  return std::nullopt;
}

double widest(const QStringList& labels, const QFontMetricsF& fm) {
  double w = 0;
  for (const QString& l : labels) w = std::max(w, fm.horizontalAdvance(l));
  return w;
}

}  // namespace

// Draws from back to front: grid, labels, series, then the selection on top. The save and restore
// pair gives the painter back with the state it came with.
void paint_talira_area(QPainter& painter, const TaliraAreaSpec& spec, const QSizeF& size) {
  painter.save();
  const QFontMetricsF fm(spec.labelFont);
  const int n = static_cast<int>(spec.labels.size());
  const TaliraAreaLayout l = talira_area_layout(size, n, widest(spec.labels, fm));
  const auto yOf = [&](double v) { return l.yOf(v, spec.min, spec.max); };

  // Grid: a dashed line across at every interval (four bands), none along.
  QPen grid(spec.gridColor, 1);
  grid.setDashPattern({3, 3});
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(grid);
  for (int i = 0; i <= 4; ++i) {
    // Rounded, and drawn without antialiasing, so the thin lines stay sharp; the value labels
    // below use the unrounded y.
    const double y = std::round(yOf(spec.min + (spec.max - spec.min) * i / 4));
    painter.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
  }
  painter.setRenderHint(QPainter::Antialiasing, true);

  // Value labels 8 left of the axis; x labels 8 under it.
  painter.setFont(spec.labelFont);
  painter.setPen(spec.labelColor);
  // Tick i belongs to grid line i, counted from the bottom; with fewer than five ticks the upper
  // lines go unlabelled.
  for (int i = 0; i <= 4 && i < spec.ticks.size(); ++i) {
    const QString& text = spec.ticks[i];
    const double w = fm.horizontalAdvance(text);
    const double y = yOf(spec.min + (spec.max - spec.min) * i / 4);
    painter.drawText(QPointF(l.plot.left() - kTaliraLabelGap - w, y + fm.ascent() / 2 - 1), text);
  }
  for (int i : l.shownLabels) {
    const QString& text = spec.labels[i];
    const double w = fm.horizontalAdvance(text);
    // Centred under its point but kept inside the item at both ends. The inner max covers a label
    // wider than the item, as std::clamp requires a lower bound not above the upper one.
    const double x = std::clamp(l.xOf(i) - w / 2, 0.0, std::max(0.0, size.width() - w));
    painter.drawText(QPointF(x, l.plot.bottom() + kTaliraLabelGap + fm.ascent()), text);
  }

  // Each series: runs of present values as straight segments, a gap at a
  // missing value; under each run a fill fading from 0.28 to 0.02 downwards.
  for (size_t s = 0; s < spec.series.size(); ++s) {
    // Colours may be fewer than the series, for instance while no theme is set; grey stands in
    // then.
    const QColor color = s < spec.colors.size() ? spec.colors[s] : QColor(Qt::gray);
    const auto& values = spec.series[s];
    std::vector<std::vector<QPointF>> runs(1);
    for (int j = 0; j < n && j < static_cast<int>(values.size()); ++j) {
      if (!present(values, j)) {
        // A new run is opened only after one that has points, so neighbouring gaps do not pile up
        // empty runs: 4, missing, missing, 7, 8 gives a run of one point and a run of two.
        if (!runs.back().empty()) runs.emplace_back();
        continue;
      }
      runs.back().emplace_back(l.xOf(j), yOf(values[static_cast<size_t>(j)]));
    }
    QLinearGradient fade(0, l.plot.top(), 0, l.plot.bottom());
    QColor top = color, bottom = color;
    top.setAlphaF(0.28);
    bottom.setAlphaF(0.02);
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    for (const auto& run : runs) {
      // A single point has no segment to draw; it shows up through the selection's dot alone.
      if (run.size() < 2) continue;
      QPainterPath area;
      // The outline starts and ends on the plot's bottom edge, so the fill reaches down there even
      // when the axis goes below zero. The line is drawn separately afterwards, otherwise the pen
      // would trace the sides and the bottom as well.
      area.moveTo(run.front().x(), l.plot.bottom());
      for (const QPointF& p : run) area.lineTo(p);
      area.lineTo(run.back().x(), l.plot.bottom());
      area.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(fade);
      painter.drawPath(area);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
      painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
  }

  // The selection: a guide across the plot and a dot on every line that has
  // a point at the selected index, both where the indicator has got to.
  if (spec.indicator && n > 0) {
    const double x = l.xOf(*spec.indicator);
    painter.setPen(QPen(spec.gridColor, 1));
    painter.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
    for (size_t s = 0; s < spec.series.size(); ++s) {
      // Two positions are at work: target, a whole index, decides which series get a dot, while
      // indicator, which may lie between points, decides where the dot is. A series without a
      // value at the target shows none, even when the indicator passes over values it has.
      if (!present(spec.series[s], spec.target)) continue;
      const auto v = valueAt(spec.series[s], *spec.indicator);
      if (!v) continue;
      painter.setPen(QPen(spec.ringColor, 2));
      painter.setBrush(s < spec.colors.size() ? spec.colors[s] : QColor(Qt::gray));
      painter.drawEllipse(QPointF(x, yOf(*v)), 4, 4);
    }
  }
  painter.restore();
}

TaliraAreaPaint::TaliraAreaPaint(QQuickItem* parent) : palvo::kit::PaintedFace(parent) {
  setAntialiasing(true);
  // Every setter relies on this connection for its repaint, so a change to spec_ must be followed
  // by specChanged.
  connect(this, &TaliraAreaPaint::specChanged, this, [this] { update(); });
}

void TaliraAreaPaint::paint(QPainter* painter) { paint_talira_area(*painter, spec_, QSizeF(width(), height())); }

TaliraAreaLayout TaliraAreaPaint::layout() const {
  return talira_area_layout(QSizeF(width(), height()), static_cast<int>(spec_.labels.size()),
                            widest(spec_.labels, QFontMetricsF(spec_.labelFont)));
}

void TaliraAreaPaint::setLabels(const QStringList& labels) {
  if (labels == spec_.labels) return;
  spec_.labels = labels;
  emit specChanged();
}

void TaliraAreaPaint::setSeries(const QVariantList& series) {
  series_ = series;
  spec_.series.clear();
  for (const QVariant& s : series) {
    std::vector<double> values;
    for (const QVariant& v : s.toMap().value(QStringLiteral("values")).toList()) {
      bool ok = false;
      // A null leaves ok false, so the 0 is not used and the value becomes NaN. Text that is not a
      // number and infinite values end up the same way.
      const double d = v.isNull() ? 0 : v.toDouble(&ok);
      values.push_back(ok && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN());
    }
    spec_.series.push_back(std::move(values));
  }
  // Must come after the series are filled, as one colour is assigned for each of them.
  applyTheme();
  emit specChanged();
}

void TaliraAreaPaint::setMax(double v) {
  if (v == spec_.max) return;
  spec_.max = v;
  emit specChanged();
}

void TaliraAreaPaint::setMin(double v) {
  if (v == spec_.min) return;
  spec_.min = v;
  emit specChanged();
}

void TaliraAreaPaint::setTicks(const QStringList& ticks) {
  if (ticks == spec_.ticks) return;
  spec_.ticks = ticks;
  emit specChanged();
}

void TaliraAreaPaint::setIndicator(double x) {
  // A negative position clears the selection, and so does NaN, for which the comparison is false.
  const std::optional<double> next = x >= 0 ? std::optional<double>(x) : std::nullopt;
  if (next == spec_.indicator) return;
  spec_.indicator = next;
  emit specChanged();
}

void TaliraAreaPaint::setTarget(int index) {
  if (index == spec_.target) return;
  spec_.target = index;
  emit specChanged();
}

void TaliraAreaPaint::setLabelFont(const QFont& font) {
  if (font == spec_.labelFont) return;
  spec_.labelFont = font;
  emit specChanged();
}

void TaliraAreaPaint::setTheme(design::Theme* theme) {
  if (theme_ == theme) return;
  // Without this, a theme that is no longer in use would go on triggering repaints through its
  // palette changes.
  if (theme_) disconnect(theme_, nullptr, this, nullptr);
  theme_ = theme;
  if (theme_) {
    connect(theme_, &design::Theme::paletteChanged, this, [this] {
      applyTheme();
      emit specChanged();
    });
  }
  applyTheme();
  emit specChanged();
}

void TaliraAreaPaint::applyTheme() {
  // Without a theme the colours set last stay in place.
  if (!theme_) return;
  const auto& p = theme_->palette();
  spec_.gridColor = p.border;
  spec_.labelColor = p.textMuted;
  spec_.ringColor = p.surface;
  spec_.colors.clear();
  for (size_t i = 0; i < spec_.series.size(); ++i) spec_.colors.push_back(kit::seriesColor(p, static_cast<int>(i)));
}

QVariantList TaliraAreaPaint::colors() const {
  QVariantList out;
  for (const QColor& c : spec_.colors) out.push_back(c);
  return out;
}

// Returns -1 both when no label is near enough and when no series has a value at the one found, so
// a pointer over a gap common to all series selects nothing.
int TaliraAreaPaint::indexAt(double x) const {
  const auto j = talira_area_pick(layout(), static_cast<int>(spec_.labels.size()), x);
  if (!j) return -1;
  for (const auto& values : spec_.series)
    if (present(values, *j)) return *j;
  return -1;
}

// The position may be fractional and is read along the line as for the painted dot, so something
// placed at the result follows the moving indicator. An empty map means there is no such series or
// no value near the position.
QVariantMap TaliraAreaPaint::pointAt(int series, double position) const {
  if (series < 0 || series >= static_cast<int>(spec_.series.size())) return {};
  const auto v = valueAt(spec_.series[static_cast<size_t>(series)], position);
  if (!v) return {};
  const TaliraAreaLayout l = layout();
  return QVariantMap{{QStringLiteral("x"), l.xOf(position)}, {QStringLiteral("y"), l.yOf(*v, spec_.min, spec_.max)}};
}

QVariantList TaliraAreaPaint::shownLabels() const {
  QVariantList out;
  for (int i : layout().shownLabels) out.push_back(i);
  return out;
}

TaliraGridPaint::TaliraGridPaint(QQuickItem* parent) : palvo::kit::PaintedFace(parent) {
  connect(this, &TaliraGridPaint::changed, this, [this] { update(); });
}

void TaliraGridPaint::paint(QPainter* painter) {
  QPen pen(color_, 1);
  pen.setDashPattern({3, 3});
  painter->setPen(pen);
  for (const QVariant& o : offsets_) {
    // Half a pixel in: a one-pixel line on the pixel, not across two.
    const double at = std::floor(o.toDouble()) + 0.5;
    if (vertical_) painter->drawLine(QPointF(at, 0), QPointF(at, height()));
    else painter->drawLine(QPointF(0, at), QPointF(width(), at));
  }
}

}  // namespace palvo::app::reports
