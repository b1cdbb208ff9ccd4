/*
 * Turns properties set from QML into the specs the chart painters draw, and keeps a chart's
 * selection. A setter changes the spec and emits the item's change signal, which the constructor
 * ties to update(), so one emit refreshes bindings and asks for a repaint. Hit tests work from the
 * same spec and current size as the painting. The selection model stands apart from the painted
 * items: pointer events reported by handlers, and presses seen through a window event filter, both
 * end in one shared rule.
 */
#include "chart_items.h"

#include <QPointerEvent>
#include <QQuickWindow>

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace palvo::kit {

namespace {
// Null, or anything that does not convert to a number, becomes NaN. Null is tested apart from `ok`
// because a null variant of a number type still converts, to 0.
double valueOf(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return (v.isNull() || !ok) ? std::nan("") : d;
}
}  // namespace

LineChartPaint::LineChartPaint(QQuickItem* parent) : PaintedFace(parent) {
  setAntialiasing(true);
  connect(this, &LineChartPaint::specChanged, this, [this] { update(); });
}

void LineChartPaint::paint(QPainter* painter) { paintLineChart(*painter, spec_, QSizeF(width(), height())); }

void LineChartPaint::setLabels(const QStringList& labels) {
  spec_.labels = labels;
  emit specChanged();
}

void LineChartPaint::setSeries(const QVariantList& series) {
  // The list is kept as given for the getter; the spec holds the converted copy that is drawn.
  series_ = series;
  spec_.series.clear();
  for (const auto& s : series) {
    const auto m = s.toMap();
    LineSeries ls;
    ls.name = m.value(QStringLiteral("name")).toString();
    for (const auto& v : m.value(QStringLiteral("values")).toList()) ls.values.push_back(valueOf(v));
    ls.color = m.value(QStringLiteral("color")).value<QColor>();
    spec_.series.push_back(std::move(ls));
  }
  emit specChanged();
}

void LineChartPaint::setSelected(int index) {
  // Any negative index means no selection, so -1 and -5 both store nullopt, and setting either
  // when nothing is selected emits nothing.
  const std::optional<int> next = index >= 0 ? std::optional<int>(index) : std::nullopt;
  if (next == spec_.selected) return;
  spec_.selected = next;
  emit specChanged();
}

void LineChartPaint::setAxisWidth(double w) {
  spec_.axisWidth = w;
  emit specChanged();
}

void LineChartPaint::setRightToLeft(bool on) {
  if (on == spec_.rightToLeft) return;
  spec_.rightToLeft = on;
  emit specChanged();
}

void LineChartPaint::setTheme(design::Theme* theme) {
  if (theme_ == theme) return;
  // Without this, palette changes of the earlier theme would go on triggering repaints here.
  if (theme_) disconnect(theme_, nullptr, this, nullptr);
  theme_ = theme;
  if (theme_) connect(theme_, &design::Theme::paletteChanged, this, [this] {
      applyTheme();
      emit specChanged();
    });
  applyTheme();
  emit specChanged();
}

void LineChartPaint::applyTheme() {
  // With no theme, the colours and font last applied stay in the spec.
  if (!theme_) return;
  const auto& p = theme_->palette();
  spec_.gridColor = p.divider;
  spec_.labelColor = p.textSecondary;
  spec_.markerRing = p.surface;
  QFont f = theme_->tableHeaderFont();
  // Changes a copy of the header font, so the theme's own keeps its spacing and weight.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  f.setWeight(QFont::Normal);
  spec_.labelFont = f;
}

int LineChartPaint::categoryAt(double x) const {
  const auto layout = layoutLineChart(spec_, QSizeF(width(), height()), nullptr);
  // Qualified because the member of the same name hides the free function.
  return kit::categoryAt(layout, static_cast<int>(spec_.labels.size()), x).value_or(-1);
}

QVariantMap LineChartPaint::selectedPoint(int series) const {
  const auto layout = layoutLineChart(spec_, QSizeF(width(), height()), nullptr);
  QVariantMap m;
  if (series < 0 || series >= static_cast<int>(layout.selectedPoints.size())) return m;
  // An entry may hold no point; the map then stays empty, as for a series out of range.
  if (const auto& p = layout.selectedPoints[static_cast<size_t>(series)]) {
    m[QStringLiteral("x")] = p->x();
    m[QStringLiteral("y")] = p->y();
  }
  return m;
}

QVariantList LineChartPaint::valuesAt(int index) const {
  QVariantList out;
  for (const auto& s : spec_.series) {
    // A series may be shorter than the labels: with 5 labels and 3 values, index 4 skips that
    // series, and the loop goes on since another may reach it.
    if (index < 0 || index >= static_cast<int>(s.values.size()) || index >= spec_.labels.size()) continue;
    const double v = s.values[static_cast<size_t>(index)];
    if (std::isnan(v)) continue;
    QVariantMap m;
    m[QStringLiteral("name")] = s.name;
    m[QStringLiteral("value")] = v;
    m[QStringLiteral("color")] = s.color;
    out << m;
  }
  return out;
}

DonutPaint::DonutPaint(QQuickItem* parent) : PaintedFace(parent) {
  setAntialiasing(true);
  // Stands until a theme is set, so the donut has colours without one.
  spec_.palette = design::PalvoColors::light();
  connect(this, &DonutPaint::specChanged, this, [this] { update(); });
}

void DonutPaint::paint(QPainter* painter) { paintDonut(*painter, spec_, std::min(width(), height())); }

void DonutPaint::setSlices(const QVariantList& slices) {
  // The same slices again (a binding run anew) do not repaint the donut.
  if (slices == slices_) return;
  slices_ = slices;
  spec_.slices.clear();
  for (const auto& s : slices) {
    const auto m = s.toMap();
    DonutSlice d;
    d.label = m.value(QStringLiteral("label")).toString();
    d.value = m.value(QStringLiteral("value")).toDouble();
    const QVariant c = m.value(QStringLiteral("color"));
    // Left unset otherwise, which lets colors() fall back to the palette colour for the slice's
    // position.
    if (c.isValid() && !c.isNull()) d.color = c.value<QColor>();
    spec_.slices.push_back(d);
  }
  emit specChanged();
}

void DonutPaint::setSelected(int index) {
  const std::optional<int> next = index >= 0 ? std::optional<int>(index) : std::nullopt;
  if (next == spec_.selected) return;
  spec_.selected = next;
  emit specChanged();
}

void DonutPaint::setPie(bool on) {
  if (on == spec_.pie) return;
  spec_.pie = on;
  emit specChanged();
}

void DonutPaint::setTheme(design::Theme* theme) {
  if (theme_ == theme) return;
  if (theme_) disconnect(theme_, nullptr, this, nullptr);
  theme_ = theme;
  if (theme_) connect(theme_, &design::Theme::paletteChanged, this, [this] {
      spec_.palette = theme_->palette();
      emit specChanged();
    });
  if (theme_) spec_.palette = theme_->palette();
  emit specChanged();
}

QVariantList DonutPaint::colors() const {
  QVariantList out;
  for (size_t i = 0; i < spec_.slices.size(); ++i)
    out << spec_.slices[i].color.value_or(seriesColor(spec_.palette, static_cast<int>(i)));
  return out;
}

int DonutPaint::sliceAt(double x, double y) const {
  // The same side as paint() uses, so the hit test matches the drawing: an item of 200 by 120 is
  // treated as 120 in both.
  return donutSliceAt(spec_, std::min(width(), height()), QPointF(x, y)).value_or(-1);
}

DashedOutline::DashedOutline(QQuickItem* parent) : PaintedFace(parent) {
  setAntialiasing(true);
  connect(this, &DashedOutline::changed, this, [this] { update(); });
}

void DashedOutline::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color_, stroke_);
  // Qt measures dash patterns in stroke widths.
  pen.setDashPattern({dash_ / stroke_, (period_ - dash_) / stroke_});
  // With the defaults (dash 6, period 10, stroke 2) the pattern is 3 and 2 stroke widths, together
  // one period of 10.
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  // A pen draws half its width on each side of the path. With stroke 2 and width 100 the path runs
  // from 1 to 99, and the line's outer edges fall on 0 and 100.
  const double inset = stroke_ / 2;
  painter->drawRoundedRect(QRectF(inset, inset, width() - stroke_, height() - stroke_), radius_, radius_);
}


ChartSelectionModel::ChartSelectionModel(QObject* parent) : QObject(parent) {}

ChartSelectionModel::~ChartSelectionModel() {
  if (window_) window_->removeEventFilter(this);
}

void ChartSelectionModel::setSelected(int index) {
  const std::optional<int> next = index >= 0 ? std::optional<int>(index) : std::nullopt;
  // The index already selected still goes through while hovering, as it turns the hover into a set
  // choice.
  if (next == rule_.selected && !rule_.hover) return;
  rule_.selected = next;
  rule_.hover = false;
  emit selectedChanged();
}

void ChartSelectionModel::setArea(QQuickItem* area) {
  if (area == area_) return;
  if (area_) disconnect(area_, nullptr, this, nullptr);
  area_ = area;
  // The area may enter a window, or change it, after being set; the direct call below covers one
  // it already has.
  if (area_) connect(area_, &QQuickItem::windowChanged, this, [this] { watch_window(); });
  watch_window();
  emit areaChanged();
}

void ChartSelectionModel::watch_window() {
  QQuickWindow* next = area_ ? area_->window() : nullptr;
  if (next == window_) return;
  // Only one window is filtered at a time, else presses in the one left behind would still arrive
  // here.
  if (window_) window_->removeEventFilter(this);
  window_ = next;
  if (window_) window_->installEventFilter(this);
}

bool ChartSelectionModel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::TouchBegin) touching_ = true;
    // A new press starts unheld. The flag is not cleared on release, because a tap reported after
    // the finger lifts must still find it set.
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::TabletPress)
      held_ = false;
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) touching_ = false;
  }
  if (watched == window_ && area_ && area_->isVisible() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
    const auto* pointer = static_cast<const QPointerEvent*>(event);
    if (!pointer->points().isEmpty()) {
      // The press comes in scene coordinates and is mapped into the area's own before the test;
      // only the first point of a touch counts.
      const QPointF at = area_->mapFromScene(pointer->points().first().scenePosition());
      if (!area_->contains(at)) tappedOutside();
    }
  }
  return false;  // the press goes on to whatever it was meant for
}

void ChartSelectionModel::apply(ChartSelection::Event event, int element, bool mouse) {
  // Hover may flip while the rule reports no change, and it shares its signal with the selection,
  // so it is compared separately.
  const bool was_hover = rule_.hover;
  const bool changed = rule_.apply(event, element >= 0 ? std::optional<int>(element) : std::nullopt, mouse);
  if (changed || was_hover != rule_.hover) emit selectedChanged();
}

}  // namespace palvo::kit
