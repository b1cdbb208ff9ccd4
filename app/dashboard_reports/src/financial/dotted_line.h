#pragma once
// The dotted underline that marks a line of text as something to press, as
// one tiled image instead of an item per dot (singleton `DottedLine` of
// Palvo.Reports):
//
//   Image { fillMode: Image.Tile; smooth: false; source: DottedLine.tile(colour, 0) }
//
// A tile is 4 px wide and 1 px high: a dot of 2 px and a gap of 2 px, the dot
// starting `phase` px into the tile (wrapping round), so that a line drawn
// from its left end can have its dots counted from either end.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

namespace palvo::app::reports {

class DottedLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit DottedLine(QObject* parent = nullptr) : QObject(parent) {}

  // The address of the tile in `colour` with its dot at `phase` (any whole
  // number, taken modulo 4): "image://palvo-dots/<argb>/<phase>".
  Q_INVOKABLE QString tile(const QColor& colour, int phase) const;

  // The tile itself.
  static QImage tileImage(const QColor& colour, int phase);
};

}  // namespace palvo::app::reports
