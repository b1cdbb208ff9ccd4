#pragma once
// QML items that paint: the named icon (`PalvoIcon`: a design-system glyph or a
// glyph of the bundled icon font), the animated brand mark's face and the
// attendance product's letter mark. Painting is a pure function of the
// properties, so tests paint them into images.
//
// Pages show the same few icons many times (a glyph in every card, row and
// button), so an icon is painted once per window, look and size into a
// texture that every item showing it shares: an item is one image node, not
// an image and a texture of its own.

#include "palvo/app/design/glyphs.h"
#include "palvo/app/design/icons.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace palvo::design {

class PalvoIconItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(PalvoIcon)
  // A name of the alias, mirror or icon-font table ("check", "chevron-down").
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  // Or a glyph of the enumeration by its name ("squareCheck"); wins over `name`.
  Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(QColor knockoutColor READ knockoutColor WRITE setKnockoutColor NOTIFY changed)
  Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY changed)
  Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY changed)
  // True when the name resolved to something to draw.
  Q_PROPERTY(bool resolved READ resolved NOTIFY changed)
  // "glyph", "font" or "none": how the name resolved.
  Q_PROPERTY(QString kind READ kind NOTIFY changed)

 public:
  explicit PalvoIconItem(QQuickItem* parent = nullptr);
  // Paints the icon over the item's box (what its texture holds).
  void paint(QPainter* painter) const;

  QString name() const { return name_; }
  void setName(const QString& v);
  QString glyph() const { return glyph_; }
  void setGlyph(const QString& v);
  QColor color() const { return color_; }
  void setColor(const QColor& v);
  QColor knockoutColor() const { return knockout_; }
  void setKnockoutColor(const QColor& v);
  qreal size() const { return size_; }
  void setSize(qreal v);
  bool rightToLeft() const { return rtl_; }
  void setRightToLeft(bool v);
  bool resolved() const { return resolution_.kind != IconResolution::Kind::None; }
  QString kind() const;

 signals:
  void changed();

 private:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void update_resolution();
  QString name_;
  QString glyph_;
  QColor color_ = Qt::black;
  QColor knockout_ = Qt::white;
  qreal size_ = 16;
  bool rtl_ = false;
  IconResolution resolution_;
};

// Paints the animated brand mark at orbit and pulse phases (0..1) into a
// size × size square centred in `box`.
void paintBrandMark(QPainter& painter, const QRectF& box, double orbit, double pulse, const QColor& color);
// Paints the attendance product's heavy "K" letter mark.
void paintHeavyK(QPainter& painter, const QRectF& box, const QColor& color);

class BrandMarkItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(BrandMarkFace)
  Q_PROPERTY(qreal orbit READ orbit WRITE setOrbit NOTIFY changed)
  Q_PROPERTY(qreal pulse READ pulse WRITE setPulse NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  // "mark" (the animated brand mark) or "kelmo" (the attendance letter mark).
  Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY changed)

 public:
  explicit BrandMarkItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  qreal orbit() const { return orbit_; }
  void setOrbit(qreal v);
  qreal pulse() const { return pulse_; }
  void setPulse(qreal v);
  QColor color() const { return color_; }
  void setColor(const QColor& v);
  QString variant() const { return variant_; }
  void setVariant(const QString& v);

 signals:
  void changed();

 private:
  qreal orbit_ = 0;
  qreal pulse_ = 0;
  QColor color_ = Qt::black;
  QString variant_ = QStringLiteral("mark");
};

}  // namespace palvo::design
