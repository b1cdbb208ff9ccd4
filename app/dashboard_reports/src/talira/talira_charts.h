#pragma once
// The chat's own charts where the kit's do not draw what a result needs: the
// area chart of a result over its rows (straight lines, a fading fill under
// each, its own label thinning and value axis of four bands, a point picked
// within 10 px) and the dashed grid the bar chart stands on.
//
// The area chart's layout is a pure function of the spec, the size and the
// widest label, so tests check it without a window; painting is a pure
// function of the spec and the size (tests paint into a QImage).

#include "palvo/app/design/theme.h"
#include "palvo/app/kit/painted_face.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QPainter;

namespace palvo::app::reports {

// What an area chart draws: NaN marks a missing value.
struct TaliraAreaSpec {
  QStringList labels;
  std::vector<std::vector<double>> series;
  std::vector<QColor> colors;
  double max = 1, min = 0;
  QStringList ticks;  // the five value labels, min first
  // The selection's indicator, at a (possibly fractional, while it moves)
  // x position, with the dots of the series that have a point at `target`.
  std::optional<double> indicator;
  int target = -1;
  QColor gridColor, labelColor, ringColor;
  QFont labelFont;
};

inline constexpr double kTaliraValueAxis = 52;  // kept at the left for the value labels
inline constexpr double kTaliraXAxis = 28;      // kept under the plot for the x labels
inline constexpr double kTaliraEndGap = 8;      // free at the right end
inline constexpr double kTaliraTopGap = 8;      // room for the top value label's upper half
inline constexpr double kTaliraLabelGap = 8;    // labels from their axis
inline constexpr double kTaliraPickRange = 10;  // a point counts as touched this near in x

struct TaliraAreaLayout {
  QRectF plot;
  int steps = 1;  // the x axis runs 0 … steps
  int every = 1;  // every how many positions an x label shows
  std::vector<int> shownLabels;
  double xOf(double j) const { return plot.left() + j * plot.width() / steps; }
  double yOf(double v, double min, double max) const {
    return plot.bottom() - (v - min) / (max > min ? max - min : 1) * plot.height();
  }
};

// steps = n − 1 for more than two labels, else 1.
int talira_area_steps(int labels);
// The larger of 1 and ⌈(widest + 24) ÷ ((width − 52) ÷ steps)⌉.
int talira_label_every(double widest, double width, int steps);
TaliraAreaLayout talira_area_layout(const QSizeF& size, int labels, double widestLabel);
// The x index whose points lie nearest an x, when within 10 px; else none.
std::optional<int> talira_area_pick(const TaliraAreaLayout& layout, int labels, double x);
void paint_talira_area(QPainter& painter, const TaliraAreaSpec& spec, const QSizeF& size);

// The painted area chart of TaliraAreaChart.
class TaliraAreaPaint : public palvo::kit::PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY specChanged)
  // [{values: [number or null]}] in series order; series i takes the kit's colour i.
  Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY specChanged)
  Q_PROPERTY(double max READ max WRITE setMax NOTIFY specChanged)
  Q_PROPERTY(double min READ min WRITE setMin NOTIFY specChanged)
  Q_PROPERTY(QStringList ticks READ ticks WRITE setTicks NOTIFY specChanged)
  // Where the indicator stands (−1: none) and the index whose dots it shows.
  Q_PROPERTY(double indicator READ indicator WRITE setIndicator NOTIFY specChanged)
  Q_PROPERTY(int target READ target WRITE setTarget NOTIFY specChanged)
  Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY specChanged)
  Q_PROPERTY(palvo::design::Theme* theme READ theme WRITE setTheme NOTIFY specChanged)
  // The colour each series is drawn in.
  Q_PROPERTY(QVariantList colors READ colors NOTIFY specChanged)

 public:
  explicit TaliraAreaPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QStringList labels() const { return spec_.labels; }
  void setLabels(const QStringList& labels);
  QVariantList series() const { return series_; }
  void setSeries(const QVariantList& series);
  double max() const { return spec_.max; }
  void setMax(double v);
  double min() const { return spec_.min; }
  void setMin(double v);
  QStringList ticks() const { return spec_.ticks; }
  void setTicks(const QStringList& ticks);
  double indicator() const { return spec_.indicator.value_or(-1); }
  void setIndicator(double x);
  int target() const { return spec_.target; }
  void setTarget(int index);
  QFont labelFont() const { return spec_.labelFont; }
  void setLabelFont(const QFont& font);
  design::Theme* theme() const { return theme_; }
  void setTheme(design::Theme* theme);
  QVariantList colors() const;

  // The x index picked at an x on the item (−1 for none within 10 px).
  Q_INVOKABLE int indexAt(double x) const;
  // Where a position (possibly fractional) of a series stands on the item:
  // {x, y}, the y followed along the line; {} where the series has no line.
  Q_INVOKABLE QVariantMap pointAt(int series, double position) const;
  // The shown x labels' indices, as laid out now.
  Q_INVOKABLE QVariantList shownLabels() const;

  const TaliraAreaSpec& spec() const { return spec_; }

 signals:
  void specChanged();

 private:
  TaliraAreaLayout layout() const;
  void applyTheme();
  TaliraAreaSpec spec_;
  QVariantList series_;
  QPointer<design::Theme> theme_;
};

// Dashed lines (3 on, 3 off, 1 wide) at given offsets: across the item
// (horizontal lines at y offsets) or along it (vertical lines at x offsets).
class TaliraGridPaint : public palvo::kit::PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList offsets MEMBER offsets_ NOTIFY changed)
  Q_PROPERTY(bool vertical MEMBER vertical_ NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)

 public:
  explicit TaliraGridPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QVariantList offsets_;
  bool vertical_ = false;
  QColor color_;
};

}  // namespace palvo::app::reports
