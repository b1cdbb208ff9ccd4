#pragma once
// The dashed outlines of one roster row, painted by one item: a cell whose
// shift is the every-day one showing through, or a rest day, is outlined with
// a dashed line. The row holds a cell for every day, and an outline item in
// each cell made a painted texture per cell; the outline is stroked once for
// the cells' size and stamped on each, the rows sharing it.

#include "palvo/app/kit/painted_face.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

namespace palvo::app::team {

class RosterDashes : public palvo::kit::PaintedFace {
  Q_OBJECT
  QML_ELEMENT
  // The row whose cells are outlined: each child with `rosterCell` set and a
  // `kind` other than "own" ("rest" drawn fainter).
  Q_PROPERTY(QQuickItem* cells READ cells WRITE setCells NOTIFY cellsChanged)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)

 public:
  explicit RosterDashes(QQuickItem* parent = nullptr);
  QQuickItem* cells() const { return cells_; }
  void setCells(QQuickItem* cells);
  void paint(QPainter* painter) override;
  // The cells moved or changed: paint again.
  Q_INVOKABLE void refresh() { update(); }

 signals:
  void cellsChanged();
  void changed();

 private:
  const QImage& outline(QSizeF size, qreal ratio) const;

  QPointer<QQuickItem> cells_;
  QColor color_;
};

}  // namespace palvo::app::team
