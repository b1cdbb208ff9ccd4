/*
 * Turns icon and brand-mark properties into pixels for Qt Quick. An icon item caches how its name
 * resolved; the setters for name, glyph, size and direction refresh that cache through
 * update_resolution(), while the colour setters only ask for a repaint. At the next scene-graph
 * sync updatePaintNode() passes the cached state to iconTexture() and shows the result in one
 * image node. The brand mark item keeps no such cache and redraws from its phases, colour and
 * variant.
 */
#include "icon_item.h"
#include "palvo/numbers.h"

#include "palvo/app/design/colors.h"
#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/typography.h"

#include <QtMath>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace palvo::design {

PalvoIconItem::PalvoIconItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  setImplicitWidth(0);
  setImplicitHeight(0);
}

void PalvoIconItem::setName(const QString& v) {
  if (v == name_) return;
  name_ = v;
  update_resolution();
}

void PalvoIconItem::setGlyph(const QString& v) {
  if (v == glyph_) return;
  glyph_ = v;
  update_resolution();
}

void PalvoIconItem::setColor(const QColor& v) {
  if (v == color_) return;
  color_ = v;
  emit changed();
  update();
}

void PalvoIconItem::setKnockoutColor(const QColor& v) {
  if (v == knockout_) return;
  knockout_ = v;
  emit changed();
  update();
}

void PalvoIconItem::setSize(qreal v) {
  if (v == size_) return;
  size_ = v;
  update_resolution();
}

void PalvoIconItem::setRightToLeft(bool v) {
  if (v == rtl_) return;
  rtl_ = v;
  update_resolution();
}

QString PalvoIconItem::kind() const {
  switch (resolution_.kind) {
    case IconResolution::Kind::Glyph: return QStringLiteral("glyph");
    case IconResolution::Kind::Font: return QStringLiteral("font");
    default: return QStringLiteral("none");
  }
}

// A non-empty glyph name decides alone: if glyphByName() does not know it, name_ is not tried as a
// fallback. This also emits changed() and schedules the repaint, so its callers need not.
void PalvoIconItem::update_resolution() {
  if (!glyph_.isEmpty()) {
    resolution_ = {};
    if (auto g = glyphByName(glyph_.toStdString())) {
      resolution_.kind = IconResolution::Kind::Glyph;
      resolution_.glyph = *g;
    }
  } else {
    resolution_ = resolveIcon(name_.toStdString(), rtl_);
  }
  const qreal edge = resolved() ? size_ : 0;
  setImplicitWidth(edge);
  setImplicitHeight(edge);
  emit changed();
  update();
}

QSGNode* PalvoIconItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  QQuickWindow* win = window();
  // With nothing to draw, the old node is deleted here, since returning null alone would leak it.
  if (!resolved() || width() <= 0 || height() <= 0 || win == nullptr) {
    delete node;
    return nullptr;
  }
  QSGTexture* texture = iconTexture(win, resolution_, color_, knockout_, rtl_, QSizeF(width(), height()));
  if (node == nullptr) {
    node = win->createImageNode();
    // Other items may show the same texture, so deleting this node must not delete it.
    node->setOwnsTexture(false);
    node->setFiltering(QSGTexture::Linear);
  }
  node->setTexture(texture);
  node->setRect(QRectF(0, 0, width(), height()));
  return node;
}

void PalvoIconItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  if (now.size() != before.size()) update();
}

void PalvoIconItem::paint(QPainter* painter) const {
  paintIcon(*painter, QRectF(0, 0, width(), height()), resolution_, color_, knockout_, rtl_);
}

void paintIcon(QPainter& painter, const QRectF& box, const IconResolution& icon, const QColor& color,
               const QColor& knockout, bool rightToLeft) {
  switch (icon.kind) {
    case IconResolution::Kind::Glyph:
      // Glyphs are flipped while painting, and only directional ones. Font icons ignore
      // rightToLeft here because resolveIcon() has already swapped their names.
      paintGlyph(painter, box, icon.glyph, color, knockout, rightToLeft && isDirectional(icon.glyph));
      break;
    case IconResolution::Kind::Font: {
      painter.save();
      QFont f(QString::fromLatin1(kIconFamily));
      // A 24 x 18 box gives a font of about 18 pixels. The lower bound of 1 matters because QFont
      // rejects a pixel size of zero.
      f.setPixelSize(std::max(1, palvo::numbers::whole_number<int>(std::min(box.width(), box.height()))));
      painter.setFont(f);
      painter.setPen(color);
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      const char32_t cp = icon.codepoint;
      painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
      painter.restore();
      break;
    }
    default:
      break;
  }
}

void paintBrandMark(QPainter& painter, const QRectF& box, double orbit, double pulse, const QColor& color) {
  const double w = std::min(box.width(), box.height());
  // Lengths below are in 1/120 of the square's side. The satellite reaches 44 + 13 = 57 units from
  // the centre, inside the 60 available.
  const double u = w / 120.0;
  const QPointF c = box.center();
  const double k = std::cos(2 * std::numbers::pi * pulse);
  // Runs 0, 1, 0 as pulse goes 0, 0.5, 1, so a looped pulse does not jump where it wraps.
  const double b = 0.5 - 0.5 * k;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // 1. Orbit ring.
  painter.setPen(QPen(color, 10 * u));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(c, 44 * u, 44 * u);
  // 2. Satellite (angles grow clockwise on screen).
  const double theta = 2 * std::numbers::pi * orbit - std::numbers::pi / 4;
  // Orbit 0 puts the satellite at -45 degrees, the upper right, because y grows downward; 0.25
  // puts it at the lower right.
  const QPointF sat = c + 44 * u * QPointF(std::cos(theta), std::sin(theta));
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(satelliteFor(color), 1 - 0.45 * b));
  painter.drawEllipse(sat, 13 * u, 13 * u);
  // 3. Ripple over the first 70% of each pulse (ease-out cubic 0, 0, 0.58, 1).
  const double x = std::clamp(pulse / 0.7, 0.0, 1.0);
  // Solve the bezier's x(s) = x for s, then take y(s).
  auto bez = [](double p1, double p2, double s) { return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s; };
  // x(s) only rises on 0..1, so bisection finds the single s, and 40 halvings narrow it to below
  // 1e-12. Pulse 0.35 gives x = 0.5, s near 0.626 and t near 0.68.
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (bez(0.0, 0.58, mid) < x ? lo : hi) = mid;
  }
  const double t = x >= 1 ? 1 : bez(0.0, 1.0, (lo + hi) / 2);
  // From pulse 0.7 on, t is 1 and no ripple is drawn. Before that its radius grows from 16 to 34
  // units, short of the ring's inner edge at 39.
  if (t < 1) {
    painter.setPen(QPen(withAlpha(color, 0.5 * (1 - t) * color.alphaF()), 2 * u));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, (16 + 18 * t) * u, (16 + 18 * t) * u);
  }
  // 4. Core.
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const double core = 16 * u * (1 + 0.1 * b);
  painter.drawEllipse(c, core, core);
  painter.restore();
}

void paintHeavyK(QPainter& painter, const QRectF& box, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(box.topLeft());
  // The axes scale separately, pen included, so a box that is not square stretches the letter.
  // With the 20 unit pen it spans 15..85 by 8..92 of the grid.
  painter.scale(box.width() / 100.0, box.height() / 100.0);
  painter.setPen(QPen(color, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPainterPath a;
  a.moveTo(75, 18);
  a.lineTo(75, 82);
  a.lineTo(37, 82);
  a.quadTo(25, 82, 25, 70);
  a.lineTo(25, 64);
  QPainterPath b;
  b.moveTo(75, 46);
  b.lineTo(47, 46);
  b.quadTo(39, 46, 35, 40);
  painter.drawPath(a);
  painter.drawPath(b);
  painter.restore();
}

BrandMarkItem::BrandMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void BrandMarkItem::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  // Any other variant string, even an unknown one, draws the animated mark.
  if (variant_ == QLatin1String("kelmo")) paintHeavyK(*painter, box, color_);
  else paintBrandMark(*painter, box, orbit_, pulse_, color_);
}

void BrandMarkItem::setOrbit(qreal v) {
  if (v == orbit_) return;
  orbit_ = v;
  emit changed();
  update();
}
void BrandMarkItem::setPulse(qreal v) {
  if (v == pulse_) return;
  pulse_ = v;
  emit changed();
  update();
}
void BrandMarkItem::setColor(const QColor& v) {
  if (v == color_) return;
  color_ = v;
  emit changed();
  update();
}
void BrandMarkItem::setVariant(const QString& v) {
  if (v == variant_) return;
  variant_ = v;
  emit changed();
  update();
}

}  // namespace palvo::design
