#include "palvo/app/kit/painted_face.h"

#include "palvo/numbers.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

namespace palvo::kit {

PaintedFace::PaintedFace(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

QSGNode* PaintedFace::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* w = window();
  const QSizeF size(width(), height());
  if (w == nullptr || size.width() <= 0 || size.height() <= 0) {
    delete old;
    return nullptr;
  }
  const qreal dpr = w->effectiveDevicePixelRatio();
  using palvo::numbers::Round;
  using palvo::numbers::whole_number;
  QImage image(whole_number<int>(size.width() * dpr, Round::Up), whole_number<int>(size.height() * dpr, Round::Up),
               QImage::Format_ARGB32_Premultiplied);
  // Too large to hold: nothing is drawn rather than a painter on no pixels.
  if (image.isNull()) {
    delete old;
    return nullptr;
  }
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    // The hints Qt's painted item paints with.
    if (antialiasing())
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(&painter);
  }
  auto* node = static_cast<QSGImageNode*>(old);
  if (node == nullptr) {
    node = w->createImageNode();
    // Each new texture lets the one before go.
    node->setOwnsTexture(true);
  }
  // The texture takes the image's pixels as they are (no copy: the formats agree).
  node->setTexture(w->createTextureFromImage(image));
  node->setRect(QRectF(QPointF(0, 0), size));
  node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
  return node;
}

}  // namespace palvo::kit
