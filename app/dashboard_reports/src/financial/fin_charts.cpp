/*
 * Lays out and paints a chart of one series, as bars or a line, and finds the point under a
 * position. A ReportChartSpec holds what the drawing depends on, and layoutReportChart() turns it
 * and a size into positions; painting and hit testing both go through it, so they agree on where a
 * point is. ReportChartPaint keeps a spec as an item: its setters change the spec and emit
 * specChanged, which asks for a repaint, and setValues() can start a short move from the figures
 * on screen to the new ones. The Financial and Operations rules differ in the axis top, the
 * thinning of labels and the bar width.
 */
#include "financial/fin_charts.h"
#include "palvo/numbers.h"

#include "operations/ops_data.h"
#include "shared/report_helpers.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/kit/kit_charts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace palvo::app::reports {

namespace fin_chart_detail {
// A value that is null, not a number or not finite becomes 0 instead of being left out, so the
// values after it stay with their labels and the largest value is not spoiled.
double valueOf(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return (v.isNull() || !ok || !std::isfinite(d)) ? 0.0 : d;
}
}  // namespace fin_chart_detail

double finChartTop(const std::vector<double>& values) {
  // Starting from 0 means that values all below zero, or none at all, ask for the nice ceiling of
  // 0.
  double largest = 0;
  for (double v : values) largest = std::max(largest, v);
  return kit::niceCeil(largest);
}

int finLabelStep(int count, double widest, double chartWidth, double axisWidth, int labelEvery) {
  // Each label needs its width and 8 more. With 30 labels up to 42 wide in a chart of 560 with an
  // axis of 60, 500 / 50 gives 10 places and so every 3rd label; a labelEvery of 5 would win over
  // that. A chart narrower than its axis counts as one place, which leaves the first label alone.
  const int slotCount = palvo::numbers::whole_number<int>((chartWidth - axisWidth) / (widest + 8), palvo::numbers::Round::Down);
  const int fit = palvo::numbers::whole_number<int>(static_cast<double>(count) / std::max(slotCount, 1), palvo::numbers::Round::Up);
  return std::max({std::max(labelEvery, 1), fit, 1});
}

double finBarWidth(int count, double chartWidth, double axisWidth, double maxBarWidth) {
  // A bar takes 80 % of its slot, but at least 3 and at most maxBarWidth: 10 bars over 500 are 40
  // wide, while 400 bars would be 1 wide and are held at 3. The upper limit is applied last, so it
  // wins over the 3.
  return std::min(maxBarWidth, std::max(3.0, 0.8 * (chartWidth - axisWidth) / std::max(count, 1)));
}

double reportChartTop(const ReportChartSpec& spec) {
  // A fixed top above 0 goes before both rule sets and the values.
  if (spec.fixedTop > 0) return spec.fixedTop;
  double largest = 0;
  // Labels and values are set one after the other, so their counts can differ for a while; a value
  // without a label is not drawn and must not raise the axis either.
  const size_t n = std::min(static_cast<size_t>(spec.labels.size()), spec.values.size());
  for (size_t i = 0; i < n; ++i) largest = std::max(largest, spec.values[i]);
  if (spec.rules == ReportChartRules::Financial) return kit::niceCeil(largest);
  // Five ticks make four steps, so a top of four nice steps puts each tick on a multiple of the
  // step: a step of 25 gives 0, 25, 50, 75 and 100.
  return 4 * ops_nice_step(largest, spec.integerSteps);
}

// The count of points follows the labels, not the values: 7 labels with 5 values give 7 points,
// the last two at 0. An empty measure makes the function measure with the spec's label font.
ReportChartLayout layoutReportChart(const ReportChartSpec& spec, const QSizeF& size,
                                    const std::function<double(const QString&)>& measure) {
  ReportChartLayout out;
  const int n = static_cast<int>(spec.labels.size());
  const double w = size.width();
  const double h = size.height();
  // The value axis keeps at least its reserve, and more when a tick's text
  // ("EGP 16.5K" in a wide font) needs it, so no figure is cut at the edge.
  double axis = spec.axisWidth;
  if (!spec.tickLabels.isEmpty()) {
    const kit::TextAdvances tick_width(spec.tickFont ? *spec.tickFont : spec.labelFont);
    for (const QString& t : spec.tickLabels) axis = std::max(axis, std::ceil(tick_width(t)) + kReportChartLabelGap + 1);
  }
  out.axis = axis;
  // Half a label's height above the top grid line, so the top tick shows whole.
  // A label of two lines (a table over its branch) keeps a second line's room.
  double bottom = kReportChartBottom;
  for (const QString& l : spec.labels) {
    if (l.contains(QLatin1Char('\n'))) {
      bottom += QFontMetricsF(spec.labelFont).lineSpacing();
      break;
    }
  }
  // The limits keep the plot from turning inside out when the item is smaller than its margins or
  // has no size yet; its width or height is then 0.
  out.plot = QRectF(QPointF(axis, 8), QPointF(std::max(axis, w), std::max(8.0, h - bottom)));

  out.top = reportChartTop(spec);
  for (int t = 0; t < 5; ++t) out.ticks[static_cast<size_t>(t)] = out.top * t / 4;

  // The widest label, measured once per layout.
  const bool wantWidest = n > 0 && (spec.rules == ReportChartRules::Financial || spec.thinLabels);
  double widest = 0;
  // Measuring text is costly, so it is left out when neither the financial rules nor thinning
  // needs the width. A label of several lines counts as its widest line.
  if (wantWidest) {
    const std::function<double(const QString&)> width = measure ? measure : kit::TextAdvances(spec.labelFont);
    for (const QString& label : spec.labels) {
      for (const QString& l : label.split(QLatin1Char('\n'))) widest = std::max(widest, width(l));
    }
  }
  const double slot = (w - axis) / std::max(n, 1);
  if (spec.rules == ReportChartRules::Financial) {
    out.step = finLabelStep(n, widest, w, axis, spec.labelEvery);
    out.barWidth = finBarWidth(n, w, axis, spec.maxBarWidth);
    out.labelBox = std::max(widest, slot * out.step);
  } else {
    // The step is the number of slots a label and its gap of 8 cover, rounded up: 52 + 8 over
    // slots of 25 is 2.4, so every 3rd label shows. A slot of 0 or less, in a chart no wider than
    // its axis, is kept out of the division.
    out.step = spec.thinLabels && n > 0 && slot > 0
                   ? std::max(1, palvo::numbers::whole_number<int>((widest + 8) / slot, palvo::numbers::Round::Up))
                   : 1;
    // There is no least width here, unlike in the financial rules: many bars grow as thin as their
    // slots, and a negative slot gives 0, which the painter skips.
    out.barWidth = std::max(0.0, std::min(0.8 * slot, spec.maxBarWidth));
    // A label may spread over the slots of those hidden after it: slots of 20 with a step of 3
    // give it 60 before it is shortened.
    out.labelBox = slot * out.step;
  }

  const QRectF& p = out.plot;
  out.points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // During a move the drawn figures take the place of the values, but only the points follow
    // them: the axis top already comes from the new values. A figure still above that top is held
    // at the top edge by the clamp below.
    const std::vector<double>& at = spec.drawn.size() == spec.values.size() ? spec.drawn : spec.values;
    const double v = i < static_cast<int>(at.size()) ? at[static_cast<size_t>(i)] : 0.0;
    // A line runs from edge to edge while bars stand in the middle of their slots: four points
    // over 300 lie at 0, 100, 200 and 300 for a line and at 37.5, 112.5, 187.5 and 262.5 for bars.
    // A single point of a line sits at the left edge.
    const double x = spec.line ? p.left() + p.width() * i / std::max(n - 1, 1)
                               : p.left() + p.width() * (i + 0.5) / std::max(n, 1);
    const double y = p.bottom() - p.height() * std::clamp(v / out.top, 0.0, 1.0);
    out.points.emplace_back(x, y);
    // Counting starts at the first point, so its label is shown whatever the step.
    if (i % out.step == 0) out.shownLabels.push_back(i);
  }
  return out;
}

std::optional<int> reportChartIndexAt(const ReportChartSpec& spec, const ReportChartLayout& layout, double x) {
  if (layout.points.empty()) return std::nullopt;
  // A line answers with the nearest point for any x, even outside the plot; halfway between two
  // points the earlier one is kept.
  if (spec.line) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(layout.points.size()); ++i) {
      if (std::abs(layout.points[static_cast<size_t>(i)].x() - x) <
          std::abs(layout.points[static_cast<size_t>(best)].x() - x))
        best = i;
    }
    return best;
  }
  for (int i = 0; i < static_cast<int>(layout.points.size()); ++i) {
    // A bar answers 4 beyond each side, which makes thin ones easier to hit: one 20 wide reaches
    // 14 from its centre. Where two reaches overlap, the bar on the left is found first.
    if (std::abs(layout.points[static_cast<size_t>(i)].x() - x) <= layout.barWidth / 2 + 4) return i;
  }
  return std::nullopt;
}

void paintReportChart(QPainter& painter, const ReportChartSpec& spec, const QSizeF& size) {
  // Pen, brush, font and hints are all changed below, so the painter's state is kept here and
  // given back at the end. The grid is drawn first so that the series lies over it.
  painter.save();
  const QFontMetricsF fm(spec.labelFont);
  const kit::TextAdvances width(spec.labelFont);
  const ReportChartLayout layout = layoutReportChart(spec, size, width);
  const QRectF& plot = layout.plot;

  // Five dashed grid lines, pixel-aligned so they stay one pixel wide.
  std::array<double, 5> tickY{};
  for (int t = 0; t < 5; ++t) {
    // The rounded height is kept for the tick's text too, so the text lines up with the rule as
    // drawn and not with the exact fraction.
    const double y = std::round(plot.bottom() - plot.height() * t / 4);
    tickY[static_cast<size_t>(t)] = y;
    kit::drawDashedRule(painter, palvo::numbers::whole_number<int>(plot.left(), palvo::numbers::Round::Down),
                        palvo::numbers::whole_number<int>(plot.right(), palvo::numbers::Round::Down),
                        palvo::numbers::whole_number<int>(y), spec.gridColor);
  }

  // Value labels in the reserved width, 8 from the axis; x labels 8 under it.
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QFont& tick_font = spec.tickFont ? *spec.tickFont : spec.labelFont;
  const QFontMetricsF tick_fm(tick_font);
  const kit::TextAdvances tick_width(tick_font);
  painter.setFont(tick_font);
  painter.setPen(spec.labelColor);
  // Texts go from the bottom tick upwards; when there are fewer than five, the upper ticks stay
  // without one.
  for (int t = 0; t < 5 && t < spec.tickLabels.size(); ++t) {
    const QString& text = spec.tickLabels[t];
    const double tw = tick_width(text);
    painter.drawText(QPointF(plot.left() - kReportChartLabelGap - tw, tickY[static_cast<size_t>(t)] + tick_fm.ascent() / 2 - 1),
                     text);
  }
  painter.setFont(spec.labelFont);
  const double labelY = plot.bottom() + kReportChartLabelGap + fm.ascent();
  for (int i : layout.shownLabels) {
    double y = labelY;
    for (QString text : spec.labels[i].split(QLatin1Char('\n'))) {
      if (spec.rules == ReportChartRules::Operations) text = fm.elidedText(text, Qt::ElideRight, layout.labelBox);
      const double tw = width(text);
      // The text is centred under its point but kept inside the item: 60 wide at a point 290
      // across a width of 300, it starts at 240 instead of 260. A text wider than the item starts
      // at 0.
      const double x = std::clamp(layout.points[static_cast<size_t>(i)].x() - tw / 2, 0.0, std::max(0.0, size.width() - tw));
      painter.drawText(QPointF(x, y), text);
      y += fm.lineSpacing();
    }
  }

  const QColor color = spec.color;
  if (spec.line && !layout.points.empty()) {
    QPainterPath line(layout.points.front());
    for (size_t i = 1; i < layout.points.size(); ++i) line.lineTo(layout.points[i]);
    QPainterPath area = line;
    area.lineTo(layout.points.back().x(), plot.bottom());
    area.lineTo(layout.points.front().x(), plot.bottom());
    area.closeSubpath();
    // The fade spans the plot's height and not the line's, so a given height has the same tint
    // whatever the values.
    QLinearGradient fill(0, plot.top(), 0, plot.bottom());
    fill.setColorAt(0, design::withAlpha(color, 0.35));
    fill.setColorAt(1, design::withAlpha(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One short stroke a segment, not the path as one: the raster engine
    // fills a stroked path as a single outline, whose cost grows with its
    // length (a month's line took most of the chart's paint), while the round
    // caps of segments that meet draw the same round join.
    for (size_t i = 1; i < layout.points.size(); ++i) painter.drawLine(layout.points[i - 1], layout.points[i]);
    // The selected point: a guide down to the axis and a dot.
    if (spec.selected && *spec.selected >= 0 && *spec.selected < static_cast<int>(layout.points.size())) {
      const QPointF pt = layout.points[static_cast<size_t>(*spec.selected)];
      QPen guide(color, 1);
      guide.setDashPattern({3, 3});
      painter.setPen(guide);
      painter.drawLine(QPointF(pt.x(), pt.y()), QPointF(pt.x(), plot.bottom()));
      painter.setPen(QPen(spec.ringColor.isValid() ? spec.ringColor : QColor(Qt::white), 2));
      painter.setBrush(color);
      painter.drawEllipse(pt, 4, 4);
    }
  } else if (!spec.line) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double bw = layout.barWidth;
    const double r = std::min(4.0, bw / 2);
    for (const QPointF& pt : layout.points) {
      const double height = plot.bottom() - pt.y();
      if (height <= 0 || bw <= 0) continue;
      const QRectF bar(pt.x() - bw / 2, pt.y(), bw, height);
      // A bar lower than its corner radius gets a radius of its own height; otherwise the straight
      // sides would begin below the base line.
      const double rr = std::min(r, height);
      // Rounded at the top only.
      QPainterPath path;
      path.moveTo(bar.left(), bar.bottom());
      path.lineTo(bar.left(), bar.top() + rr);
      path.quadTo(bar.left(), bar.top(), bar.left() + rr, bar.top());
      path.lineTo(bar.right() - rr, bar.top());
      path.quadTo(bar.right(), bar.top(), bar.right(), bar.top() + rr);
      path.lineTo(bar.right(), bar.bottom());
      path.closeSubpath();
      painter.drawPath(path);
    }
  }
  painter.restore();
}

ReportChartPaint::ReportChartPaint(QQuickItem* parent) : palvo::kit::PaintedFace(parent) {
  setAntialiasing(true);
  move_ = new QVariantAnimation(this);
  move_->setDuration(320);
  move_->setStartValue(0.0);
  move_->setEndValue(1.0);
  connect(move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // A step counts only while the move runs and the counts match, since move_from_ is read by the
    // index of the values.
    if (move_->state() != QAbstractAnimation::Running || move_from_.size() != spec_.values.size()) return;
    // Each figure goes in a straight line from old to new: from 100 to 200, a quarter of the way
    // shows 125.
    const double t = value.toDouble();
    spec_.drawn.resize(spec_.values.size());
    for (size_t i = 0; i < spec_.values.size(); ++i)
      spec_.drawn[i] = move_from_[i] + (spec_.values[i] - move_from_[i]) * t;
    update();
  });
  connect(move_, &QVariantAnimation::finished, this, [this] {
    // With no drawn figures the layout goes back to the exact values.
    spec_.drawn.clear();
    update();
  });
  // The setters do not call update() themselves; this link turns their specChanged into a repaint.
  connect(this, &ReportChartPaint::specChanged, this, [this] { update(); });
  // The label step, the bar width and the points all depend on the width, so a new width is
  // announced like a changed spec.
  connect(this, &QQuickItem::widthChanged, this, &ReportChartPaint::specChanged);
}

void ReportChartPaint::paint(QPainter* painter) { paintReportChart(*painter, spec_, QSizeF(width(), height())); }

ReportChartLayout ReportChartPaint::layout() const {
  return layoutReportChart(spec_, QSizeF(width(), height()), nullptr);
}

void ReportChartPaint::setLabels(const QStringList& labels) {
  if (labels == spec_.labels) return;
  spec_.labels = labels;
  emit specChanged();
  // The count of labels limits which values count towards the axis top, so the ticks can change
  // with the labels.
  emit ticksChanged();
}

void ReportChartPaint::setValues(const QVariantList& values) {
  // The same values again (a binding run anew) neither move nor repaint the chart.
  if (values == values_ && spec_.values.size() == static_cast<size_t>(values.size())) return;
  values_ = values;
  // What is on screen now: the values, or where a move under way has got to.
  std::vector<double> shown = spec_.drawn.size() == spec_.values.size() ? spec_.drawn : spec_.values;
  spec_.values.clear();
  spec_.values.reserve(static_cast<size_t>(values.size()));
  for (const QVariant& v : values) spec_.values.push_back(fin_chart_detail::valueOf(v));
  // A move stopped midway does not emit finished, so the drawn figures are dropped here by hand.
  // What was on screen has to be copied before this.
  move_->stop();
  spec_.drawn.clear();
  const bool reduced = theme_ && theme_->reducedMotion();
  // Only a set of the same length can move, as each figure needs one to start from; a first set,
  // another count or reduced motion shows the new values at once.
  if (!reduced && !shown.empty() && shown.size() == spec_.values.size() && shown != spec_.values) {
    move_from_ = std::move(shown);
    // The move's first figures are in place before the repaint is asked for, so the new values do
    // not flash up ahead of it.
    spec_.drawn = move_from_;
    move_->start();
  }
  emit specChanged();
  emit ticksChanged();
}

void ReportChartPaint::setLine(bool on) {
  if (on == spec_.line) return;
  spec_.line = on;
  emit specChanged();
}

QString ReportChartPaint::rules() const {
  return spec_.rules == ReportChartRules::Operations ? QStringLiteral("operations") : QStringLiteral("financial");
}

void ReportChartPaint::setRules(const QString& rules) {
  // Any text but "operations" chooses the financial rules.
  const auto next = rules == QLatin1String("operations") ? ReportChartRules::Operations : ReportChartRules::Financial;
  if (next == spec_.rules) return;
  spec_.rules = next;
  emit specChanged();
  emit ticksChanged();
}

void ReportChartPaint::setIntegerSteps(bool on) {
  if (on == spec_.integerSteps) return;
  spec_.integerSteps = on;
  emit specChanged();
  emit ticksChanged();
}

// Thinning changes which labels show but not the axis top, so ticksChanged is not emitted.
void ReportChartPaint::setThinLabels(bool on) {
  if (on == spec_.thinLabels) return;
  spec_.thinLabels = on;
  emit specChanged();
}

void ReportChartPaint::setLabelEvery(int every) {
  // The limited number is compared, so setting 0 when 1 is stored changes nothing.
  if (std::max(every, 1) == spec_.labelEvery) return;
  spec_.labelEvery = std::max(every, 1);
  emit specChanged();
}

void ReportChartPaint::setFixedTop(double top) {
  if (top == spec_.fixedTop) return;
  // A top of 0 or less hands the axis back to the values.
  spec_.fixedTop = top;
  emit specChanged();
  emit ticksChanged();
}

void ReportChartPaint::setAxisWidth(double w) {
  if (w == spec_.axisWidth) return;
  spec_.axisWidth = w;
  emit specChanged();
}

void ReportChartPaint::setMaxBarWidth(double w) {
  if (w == spec_.maxBarWidth) return;
  spec_.maxBarWidth = w;
  emit specChanged();
}

void ReportChartPaint::setSelected(int index) {
  // Any negative index means no selection, so the -1 that indexAt() gives for a miss can be passed
  // in as it is.
  const std::optional<int> next = index >= 0 ? std::optional<int>(index) : std::nullopt;
  if (next == spec_.selected) return;
  spec_.selected = next;
  emit specChanged();
}

void ReportChartPaint::setTickLabels(const QStringList& labels) {
  if (labels == spec_.tickLabels) return;
  spec_.tickLabels = labels;
  emit specChanged();
}

void ReportChartPaint::setColor(const QColor& color) {
  // A fully transparent colour stands for "none given".
  const QColor next = color.isValid() && color.alpha() > 0 ? color : QColor();
  // While the spec has no colour yet, even "none" goes through, so that applyTheme() chooses one.
  if (next == color_ && spec_.color.isValid()) return;
  color_ = next;
  applyTheme();
  emit specChanged();
}

void ReportChartPaint::setSeriesIndex(int index) {
  if (index == series_index_) return;
  series_index_ = index;
  // The index matters only with a theme and no colour of its own; otherwise applyTheme() comes to
  // the same colour as before.
  applyTheme();
  emit specChanged();
}

void ReportChartPaint::setTheme(design::Theme* theme) {
  if (theme_ == theme) return;
  // The former theme is cut off first, or its palette changes would go on repainting this chart.
  if (theme_) disconnect(theme_, nullptr, this, nullptr);
  theme_ = theme;
  if (theme_) connect(theme_, &design::Theme::paletteChanged, this, [this] {
      applyTheme();
      emit specChanged();
    });
  applyTheme();
  emit specChanged();
}

// Painting reads colours and fonts from the spec alone, so they are copied into it again whenever
// the theme, its palette, the colour or the series index changes. A colour given to the chart goes
// before the series colour. Without a theme only the series colour is set.
void ReportChartPaint::applyTheme() {
  if (!theme_) {
    spec_.color = color_.isValid() ? color_ : QColor(Qt::darkCyan);
    return;
  }
  const auto& p = theme_->palette();
  spec_.color = color_.isValid() ? color_ : kit::seriesColor(p, series_index_);
  spec_.gridColor = p.divider;
  spec_.labelColor = p.textSecondary;
  spec_.ringColor = p.surface;
  // Labels use the table header's font without its letter spacing or weight; the tick figures take
  // the same font in another family, so both keep one size.
  QFont f = theme_->tableHeaderFont();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  f.setWeight(QFont::Normal);
  spec_.labelFont = f;
  QFont figures = f;
  figures.setFamilies({QString::fromLatin1(design::kMonoFamily)});
  spec_.tickFont = figures;
}

QVariantList ReportChartPaint::ticks() const {
  // From the axis top alone: the tick texts are asked for with every new set
  // of values, and a whole layout would measure every x label each time.
  const double top = reportChartTop(spec_);
  QVariantList out;
  for (int t = 0; t < 5; ++t) out << top * t / 4;
  return out;
}

void ReportChartPaint::setTip(const QJSValue& tip) {
  if (tip.strictlyEquals(tip_)) return;
  tip_ = tip;
  emit tipChanged();
}

// Puts a point into words, its label and then the lines of its tip: "Mon" with the lines Revenue
// 120 and Orders 4 becomes "Mon: Revenue 120, Orders 4" before reader_words() has it.
QString ReportChartPaint::pointReading(int index) const {
  if (index < 0 || index >= spec_.labels.size()) return {};
  const QString label = spec_.labels.at(index).trimmed();
  QStringList said;
  // The tip may answer with a list of lines or one text. Anything else, a script error included,
  // adds nothing and leaves the label alone.
  if (tip_.isCallable()) {
    const QJSValue words = tip_.call({QJSValue(index)});
    if (words.isArray()) {
      for (const QVariant& line : words.toVariant().toList()) {
        const QVariantMap m = line.toMap();
        const QString name = m.value(QStringLiteral("label")).toString().trimmed();
        const QString value = m.value(QStringLiteral("value")).toString().trimmed();
        // A line without a value has nothing to say, and skipping it avoids a stray comma.
        if (value.isEmpty()) continue;
        said << (name.isEmpty() ? value : name + QStringLiteral(" ") + value);
      }
    } else if (words.isString()) {
      if (const QString text = words.toString().trimmed(); !text.isEmpty()) said << text;
    }
  }
  const QString whole = said.isEmpty() ? label : label + QStringLiteral(": ") + said.join(QStringLiteral(", "));
  return QString::fromStdString(reader_words(whole.toStdString()));
}

int ReportChartPaint::indexAt(double x) const { return reportChartIndexAt(spec_, layout(), x).value_or(-1); }

QVariantMap ReportChartPaint::pointAt(int index) const {
  const ReportChartLayout l = layout();
  QVariantMap m;
  if (index < 0 || index >= static_cast<int>(l.points.size())) return m;
  m[QStringLiteral("x")] = l.points[static_cast<size_t>(index)].x();
  m[QStringLiteral("y")] = l.points[static_cast<size_t>(index)].y();
  return m;
}

// Each call makes a whole layout, with its labels measured again where the rules need it; no
// layout is kept between calls.
int ReportChartPaint::labelStep() const { return layout().step; }

double ReportChartPaint::barWidth() const { return layout().barWidth; }

QColor ReportChartPaint::seriesColorAt(int index) const {
  // Without a theme there are no series colours to pick from, so each index gets the chart's own.
  return theme_ ? kit::seriesColor(theme_->palette(), index) : spec_.color;
}

}  // namespace palvo::app::reports
