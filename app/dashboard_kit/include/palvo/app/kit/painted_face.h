#pragma once
// `PaintedFace`: an item drawn with a QPainter over its whole size, as a
// QQuickPaintedItem is, for the charts and dashed outlines. Each paint goes
// into an image of its own, handed to the scene graph as it is. Qt's painted
// item keeps one pixmap that its texture shares, so every paint first copied
// the whole pixmap before drawing on it: on the software renderer, a chart's
// first frame spent as much on that copy as on drawing its bars.
//
// A subclass draws in paint(); update() (or a new size) draws it again, with
// antialiasing as the item's `antialiasing` says.

#include <QQuickItem>

class QPainter;

namespace palvo::kit {

class PaintedFace : public QQuickItem {
  Q_OBJECT

 public:
  explicit PaintedFace(QQuickItem* parent = nullptr);
  virtual void paint(QPainter* painter) = 0;

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
};

}  // namespace palvo::kit
