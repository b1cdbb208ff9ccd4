#pragma once
// The kit's chart items: painted items whose paint is the pure painter of
// kit_charts over their properties and size. Colours come from the theme
// given (`theme: Theme`), so they follow theme switches. The QML controls
// DashLineChart and DashDonutChart wrap them with pointer handling, tooltip
// and legend.

#include "palvo/app/design/theme.h"
#include "palvo/app/kit/kit_charts.h"
#include "palvo/app/kit/painted_face.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace palvo::kit {

class LineChartPaint : public PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY specChanged)
  // [{name, values: [numbers, NaN or null for a gap], color}]
  Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY specChanged)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY specChanged)
  Q_PROPERTY(double axisWidth READ axisWidth WRITE setAxisWidth NOTIFY specChanged)
  // The value labels at the right of the plot.
  Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY specChanged)
  Q_PROPERTY(palvo::design::Theme* theme READ theme WRITE setTheme NOTIFY specChanged)

 public:
  explicit LineChartPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QStringList labels() const { return spec_.labels; }
  void setLabels(const QStringList& labels);
  QVariantList series() const { return series_; }
  void setSeries(const QVariantList& series);
  int selected() const { return spec_.selected.value_or(-1); }
  void setSelected(int index);
  double axisWidth() const { return spec_.axisWidth; }
  void setAxisWidth(double w);
  bool rightToLeft() const { return spec_.rightToLeft; }
  void setRightToLeft(bool on);
  design::Theme* theme() const { return theme_; }
  void setTheme(design::Theme* theme);

  // The category under an x (−1 without labels).
  Q_INVOKABLE int categoryAt(double x) const;
  // {x, y} of the selected point of a series (empty when it has none).
  Q_INVOKABLE QVariantMap selectedPoint(int series) const;
  // What the tooltip lists: [{name, value, color}] for the series with a point there.
  Q_INVOKABLE QVariantList valuesAt(int index) const;

  const LineChartSpec& spec() const { return spec_; }

 signals:
  void specChanged();

 private:
  void applyTheme();
  LineChartSpec spec_;
  QVariantList series_;
  QPointer<design::Theme> theme_;
};

class DonutPaint : public PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  // [{label, value, color (optional)}]
  Q_PROPERTY(QVariantList slices READ slices WRITE setSlices NOTIFY specChanged)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY specChanged)
  Q_PROPERTY(bool pie READ pie WRITE setPie NOTIFY specChanged)
  Q_PROPERTY(palvo::design::Theme* theme READ theme WRITE setTheme NOTIFY specChanged)
  // The colour of each slice as drawn (own colour or the series colour).
  Q_PROPERTY(QVariantList colors READ colors NOTIFY specChanged)

 public:
  explicit DonutPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QVariantList slices() const { return slices_; }
  void setSlices(const QVariantList& slices);
  int selected() const { return spec_.selected.value_or(-1); }
  void setSelected(int index);
  bool pie() const { return spec_.pie; }
  void setPie(bool on);
  design::Theme* theme() const { return theme_; }
  void setTheme(design::Theme* theme);
  QVariantList colors() const;

  Q_INVOKABLE int sliceAt(double x, double y) const;

 signals:
  void specChanged();

 private:
  DonutSpec spec_;
  QVariantList slices_;
  QPointer<design::Theme> theme_;
};

// A dashed rounded outline (the empty image box): dashes `dash` long
// starting every `period`, inset by half the stroke.
class DashedOutline : public PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
  Q_PROPERTY(double radius MEMBER radius_ NOTIFY changed)
  Q_PROPERTY(double stroke MEMBER stroke_ NOTIFY changed)
  Q_PROPERTY(double dash MEMBER dash_ NOTIFY changed)
  Q_PROPERTY(double period MEMBER period_ NOTIFY changed)

 public:
  explicit DashedOutline(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor color_;
  double radius_ = 12;
  double stroke_ = 2;
  double dash_ = 6;
  double period_ = 10;
};


// The one selection rule of a chart (ChartSelection) for its QML handlers:
// each reports its event with the element under the pointer (-1 for none).
// A press anywhere in the window outside `area` clears the selection.
class ChartSelectionModel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashChartSelection)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
  Q_PROPERTY(bool hover READ hover NOTIFY selectedChanged)
  Q_PROPERTY(QQuickItem* area READ area WRITE setArea NOTIFY areaChanged)

 public:
  explicit ChartSelectionModel(QObject* parent = nullptr);
  ~ChartSelectionModel() override;

  int selected() const { return rule_.selected.value_or(-1); }
  // The owner's own choice; the hover flag goes off.
  void setSelected(int index);
  bool hover() const { return rule_.hover; }
  QQuickItem* area() const { return area_; }
  void setArea(QQuickItem* area);

  // Ignored while a finger is down: the mouse events Qt makes from a touch
  // are not a hover.
  Q_INVOKABLE void hovered(int element) {
    if (!touching_) apply(ChartSelection::Event::Hover, element);
  }
  Q_INVOKABLE void exited() { apply(ChartSelection::Event::Exit, -1); }
  // A press that was held ends in its long press, not also in a tap: Qt's
  // hold timer may fire a little before the hold's own time has passed, and a
  // finger lifted then is told as both, which would toggle the hold's choice
  // off again.
  Q_INVOKABLE void tapped(int element, bool mouse) {
    if (!held_) apply(ChartSelection::Event::TapUp, element, mouse);
  }
  Q_INVOKABLE void longPressed(int element) {
    held_ = true;
    apply(ChartSelection::Event::LongPress, element);
  }
  Q_INVOKABLE void panned(int element) { apply(ChartSelection::Event::Pan, element); }
  Q_INVOKABLE void tappedOutside() { apply(ChartSelection::Event::TapOutside, -1); }

 signals:
  void selectedChanged();
  void areaChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(ChartSelection::Event event, int element, bool mouse = false);
  void watch_window();

  ChartSelection rule_;
  QPointer<QQuickItem> area_;
  QPointer<QQuickWindow> window_;
  bool touching_ = false;
  bool held_ = false;  // the press now down (or last lifted) was held
};

}  // namespace palvo::kit
