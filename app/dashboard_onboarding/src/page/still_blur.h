#pragma once
// A blurred still picture of another item, taken once on request and drawn
// until it is cleared. The celebration stands still over a page that no
// longer changes, so one grab blurred on the CPU serves the whole time it is
// up, and it draws the same on every scene graph backend (the software one
// runs no shader effects).

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QSharedPointer>

class QQuickItemGrabResult;

namespace palvo::app::onboarding {

class StillBlur : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The item whose picture is blurred; it must not hold this item.
  Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
  // The blur's reach in item pixels.
  Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
  // A blurred picture is there to draw.
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  explicit StillBlur(QQuickItem* parent = nullptr);
  QQuickItem* source() const { return source_; }
  void setSource(QQuickItem* source);
  int radius() const { return radius_; }
  void setRadius(int radius);
  bool ready() const { return !blurred_.isNull(); }
  void paint(QPainter* painter) override;

  // Grabs the source as it stands and blurs it; an earlier picture is dropped.
  Q_INVOKABLE void capture();
  // Drops the picture (nothing is drawn until the next capture).
  Q_INVOKABLE void clear();

  // Blurs `image` in place: three box passes each way, which come close to a
  // Gaussian of the given radius. Edges repeat their last pixel.
  static QImage blurred(const QImage& image, int radius);

 signals:
  void sourceChanged();
  void radiusChanged();
  void readyChanged();

 private:
  QPointer<QQuickItem> source_;
  int radius_ = 12;
  QImage blurred_;
  QSharedPointer<QQuickItemGrabResult> pending_;
  // Bumped by every capture and clear, so a late grab of an older one is dropped.
  int generation_ = 0;
};

}  // namespace palvo::app::onboarding
