/*
 * Takes a half-size grab of another item, blurs it on the CPU and paints the result stretched over
 * this one. capture() starts a grab that finishes later; its ready handler blurs the picture,
 * stores it and asks for a repaint. The generation counter ties each handler to the capture that
 * started it, so clear() or a newer capture makes an older answer void.
 */
#include "still_blur.h"

#include <QPainter>
#include <QQuickItemGrabResult>

#include <algorithm>
#include <vector>

namespace palvo::app::onboarding {

namespace {

// The picture is grabbed at half size: a blur hides the detail lost, and a
// quarter of the pixels blur four times as fast.
constexpr qreal kGrabScale = 0.5;

// One box pass along a line of `count` pixels, `stride` apart, reaching `r`
// either side; `line` is scratch of `count` pixels.
void box_pass(QRgb* first, int count, int stride, int r, std::vector<QRgb>& line) {
  if (count <= 0 || r <= 0) return;
  line.resize(size_t(count));
  // The line is copied first because the results overwrite the pixels the window still has to
  // read.
  for (int i = 0; i < count; ++i) line[size_t(i)] = first[qsizetype(i) * stride];
  const int width = 2 * r + 1;
  auto at = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1))]; };
  int a = 0, rr = 0, g = 0, b = 0;
  for (int i = -r; i <= r; ++i) {
    const QRgb p = at(i);
    a += qAlpha(p); rr += qRed(p); g += qGreen(p); b += qBlue(p);
  }
  // The sums slide instead of being added up anew, so the cost does not grow with r. With r = 1,
  // the values 0, 30, 60 start at a sum of 0+0+30 and give 10, 30, 50.
  for (int i = 0; i < count; ++i) {
    first[qsizetype(i) * stride] = qRgba(rr / width, g / width, b / width, a / width);
    const QRgb out = at(i - r), in = at(i + r + 1);
    a += qAlpha(in) - qAlpha(out);
    rr += qRed(in) - qRed(out);
    g += qGreen(in) - qGreen(out);
    b += qBlue(in) - qBlue(out);
  }
}

}  // namespace

StillBlur::StillBlur(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void StillBlur::setSource(QQuickItem* source) {
  if (source_ == source) return;
  source_ = source;
  emit sourceChanged();
}

void StillBlur::setRadius(int radius) {
  radius = std::max(0, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  emit radiusChanged();
}

QImage StillBlur::blurred(const QImage& image, int radius) {
  // Premultiplied colours can be averaged channel by channel without transparent pixels tinting
  // their neighbours.
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (out.isNull() || radius <= 0) return out;
  // Three passes of a box a third as wide come close to the Gaussian.
  const int r = std::max(1, radius / 3);
  const int w = out.width(), h = out.height();
  const int stride = int(out.bytesPerLine() / int(sizeof(QRgb)));
  // bits() detaches the copy, so the caller's image stays as it was.
  auto* bits = reinterpret_cast<QRgb*>(out.bits());
  std::vector<QRgb> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) box_pass(bits + qsizetype(y) * stride, w, 1, r, line);
    for (int x = 0; x < w; ++x) box_pass(bits + x, h, stride, r, line);
  }
  return out;
}

void StillBlur::capture() {
  clear();
  // Read after clear(), which bumps the counter; read before it, this capture's own answer would
  // be dropped.
  const int generation = generation_;
  if (!source_ || source_->width() <= 0 || source_->height() <= 0 || !source_->window()) return;
  const QSize size(std::max(1, int(source_->width() * kGrabScale)), std::max(1, int(source_->height() * kGrabScale)));
  pending_ = source_->grabToImage(size);
  if (!pending_) return;
  const QPointer<StillBlur> self(this);
  connect(pending_.data(), &QQuickItemGrabResult::ready, this, [self, generation] {
    if (!self || self->generation_ != generation || !self->pending_) return;
    const QImage grabbed = self->pending_->image();
    self->pending_.reset();
    // The radius shrinks with the picture: 12 becomes 6 here, then boxes reaching 2 pixels.
    self->blurred_ = blurred(grabbed, std::max(1, int(self->radius_ * kGrabScale)));
    self->update();
    emit self->readyChanged();
  });
}

void StillBlur::clear() {
  // Bumped even when no picture is shown, since a grab may still be under way.
  ++generation_;
  pending_.reset();
  if (blurred_.isNull()) return;
  blurred_ = QImage();
  update();
  emit readyChanged();
}

void StillBlur::paint(QPainter* painter) {
  if (blurred_.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), blurred_);
}

}  // namespace palvo::app::onboarding
