#pragma once
// The report pages' own vertical charts: one series of values over category
// labels, drawn as a line with a filled area or as bars, on a value axis from
// 0 with five dashed grid lines, with x labels thinned to what fits. The
// financial tabs' chart (FinChart) and the operations report's bar chart
// (OpsBarChart) both draw through it; they differ only in how the axis top,
// the label step and the bar width are found (`ReportChartRules`).
//
// The layout is a pure function of the spec, the size and a text measure, so
// tests check it without a window, and painting is a pure function of the
// spec and the size (tests paint into a QImage and look at pixels).

#include "palvo/app/design/theme.h"
#include "palvo/app/kit/painted_face.h"

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace palvo::app::reports {

enum class ReportChartRules {
  // The financial tabs: top = the nice ceiling of the largest value; the label
  // step from the number of label slots across the chart; bars at least 3 wide.
  Financial,
  // The operations report: top = four nice steps; the label stride from one
  // slot per label; bars 0.8 of their slot, no floor.
  Operations,
};

struct ReportChartSpec {
  QStringList labels;
  std::vector<double> values;  // a missing value counts as 0
  // While the values change, where the bars and the line are drawn on their
  // way to `values` (the axis already shows the new top); empty: at `values`.
  std::vector<double> drawn;
  bool line = false;
  ReportChartRules rules = ReportChartRules::Financial;
  bool integerSteps = false;  // operations: the step rounded up to a whole number
  bool thinLabels = true;     // operations: skip labels that would overlap
  double fixedTop = 0;        // above 0: the axis top the caller worked out (values given on its scale)
  int labelEvery = 1;
  double axisWidth = 64;
  double maxBarWidth = 56;
  std::optional<int> selected;
  QStringList tickLabels;  // the text of each of the five ticks, bottom first
  QColor color;
  QColor gridColor;
  QColor labelColor;
  QColor ringColor;  // around the selected point (the card's surface)
  QFont labelFont;
  // The value axis's figures: the label style with digits of one width, so
  // the ticks line up (empty: the label font).
  std::optional<QFont> tickFont;
};

// Reserved under the plot for the x labels, and their distance from the axis.
inline constexpr double kReportChartBottom = 28;
inline constexpr double kReportChartLabelGap = 8;

struct ReportChartLayout {
  double top = 1;                  // the value axis runs 0 … top
  std::array<double, 5> ticks{};   // 0, a quarter, half, three quarters, top
  QRectF plot;                     // the plotting area
  int step = 1;                    // every step-th x label is drawn
  double barWidth = 0;
  std::vector<QPointF> points;     // the top of each value (bar centre or line point)
  std::vector<int> shownLabels;
  double labelBox = 0;             // the width an x label may take
  double axis = 64;                // the width kept for the value labels (at least the spec's)
};

// The top of the financial value axis: the nice ceiling of the largest value,
// counting from 0 (1 for none or none above 0).
double finChartTop(const std::vector<double>& values);
// The financial x label step: slots = (width − axis) ÷ (widest + 8), step =
// the larger of `labelEvery` and ⌈count ÷ max(slots, 1)⌉.
int finLabelStep(int count, double widest, double chartWidth, double axisWidth, int labelEvery);
// The financial bar width: the smaller of the cap and the larger of 3 and
// 0.8 × (width − axis) ÷ max(count, 1).
double finBarWidth(int count, double chartWidth, double axisWidth, double maxBarWidth);

// The top of the value axis (the layout's `top`), from the values alone.
double reportChartTop(const ReportChartSpec& spec);
ReportChartLayout layoutReportChart(const ReportChartSpec& spec, const QSizeF& size,
                                    const std::function<double(const QString&)>& measure);
// The element under an x: the nearest point of a line, or the bar within 4 of
// its sides at any height; none elsewhere or without values.
std::optional<int> reportChartIndexAt(const ReportChartSpec& spec, const ReportChartLayout& layout, double x);
void paintReportChart(QPainter& painter, const ReportChartSpec& spec, const QSizeF& size);

// The painted item of the QML charts (FinChart, OpsBarChart).
class ReportChartPaint : public palvo::kit::PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY specChanged)
  Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY specChanged)
  Q_PROPERTY(bool line READ line WRITE setLine NOTIFY specChanged)
  // "financial" or "operations".
  Q_PROPERTY(QString rules READ rules WRITE setRules NOTIFY specChanged)
  Q_PROPERTY(bool integerSteps READ integerSteps WRITE setIntegerSteps NOTIFY specChanged)
  Q_PROPERTY(bool thinLabels READ thinLabels WRITE setThinLabels NOTIFY specChanged)
  Q_PROPERTY(int labelEvery READ labelEvery WRITE setLabelEvery NOTIFY specChanged)
  Q_PROPERTY(double fixedTop READ fixedTop WRITE setFixedTop NOTIFY specChanged)
  Q_PROPERTY(double axisWidth READ axisWidth WRITE setAxisWidth NOTIFY specChanged)
  Q_PROPERTY(double maxBarWidth READ maxBarWidth WRITE setMaxBarWidth NOTIFY specChanged)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY specChanged)
  Q_PROPERTY(QStringList tickLabels READ tickLabels WRITE setTickLabels NOTIFY specChanged)
  // No colour given: the theme's first series colour (or `seriesIndex`'s).
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY specChanged)
  Q_PROPERTY(int seriesIndex READ seriesIndex WRITE setSeriesIndex NOTIFY specChanged)
  Q_PROPERTY(palvo::design::Theme* theme READ theme WRITE setTheme NOTIFY specChanged)
  // What a point's tip says after its label, for a screen reader: a function
  // of the point's index giving a text, or lines of {label, value} (the
  // financial tip's); none: a point reads as its label.
  Q_PROPERTY(QJSValue tip READ tip WRITE setTip NOTIFY tipChanged)
  // The five tick values (0 first) and the colour drawn.
  Q_PROPERTY(QVariantList ticks READ ticks NOTIFY ticksChanged)
  Q_PROPERTY(QColor drawnColor READ drawnColor NOTIFY specChanged)

 public:
  explicit ReportChartPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QStringList labels() const { return spec_.labels; }
  void setLabels(const QStringList& labels);
  QVariantList values() const { return values_; }
  void setValues(const QVariantList& values);
  bool line() const { return spec_.line; }
  void setLine(bool on);
  QString rules() const;
  void setRules(const QString& rules);
  bool integerSteps() const { return spec_.integerSteps; }
  void setIntegerSteps(bool on);
  bool thinLabels() const { return spec_.thinLabels; }
  void setThinLabels(bool on);
  int labelEvery() const { return spec_.labelEvery; }
  double fixedTop() const { return spec_.fixedTop; }
  void setFixedTop(double top);
  void setLabelEvery(int every);
  double axisWidth() const { return spec_.axisWidth; }
  void setAxisWidth(double w);
  double maxBarWidth() const { return spec_.maxBarWidth; }
  void setMaxBarWidth(double w);
  int selected() const { return spec_.selected.value_or(-1); }
  void setSelected(int index);
  QStringList tickLabels() const { return spec_.tickLabels; }
  void setTickLabels(const QStringList& labels);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  int seriesIndex() const { return series_index_; }
  void setSeriesIndex(int index);
  design::Theme* theme() const { return theme_; }
  void setTheme(design::Theme* theme);
  QVariantList ticks() const;
  QColor drawnColor() const { return spec_.color; }
  QJSValue tip() const { return tip_; }
  void setTip(const QJSValue& tip);

  // A point as a screen reader is handed it, in plain words: its label, then
  // what its tip says ("5 Dec: Revenue EGP 1,200, Cash EGP 700"). The kit
  // reads the chart as a chart of these points.
  Q_INVOKABLE QString pointReading(int index) const;

  // The element under an x (−1 for none).
  Q_INVOKABLE int indexAt(double x) const;
  // {x, y} of the top of a value ({} for none).
  Q_INVOKABLE QVariantMap pointAt(int index) const;
  // The step between drawn x labels and the width of a bar, as laid out now.
  Q_INVOKABLE int labelStep() const;
  Q_INVOKABLE double barWidth() const;
  // The theme's series colour at an index (wrapping).
  Q_INVOKABLE QColor seriesColorAt(int index) const;

  const ReportChartSpec& spec() const { return spec_; }

 signals:
  void specChanged();
  // Only the values, the labels and the axis rules move the ticks (their
  // texts are set from them without a loop).
  void ticksChanged();
  void tipChanged();

 private:
  ReportChartLayout layout() const;
  void applyTheme();
  ReportChartSpec spec_;
  // New values of the same count move there over 320 ms, linearly (at once
  // under reduced motion).
  QVariantAnimation* move_ = nullptr;
  std::vector<double> move_from_;
  QVariantList values_;
  QColor color_;
  int series_index_ = 0;
  QPointer<design::Theme> theme_;
  QJSValue tip_;
};

}  // namespace palvo::app::reports
