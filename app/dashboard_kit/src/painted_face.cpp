#include "palvo/app/kit/painted_face.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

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
  QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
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
