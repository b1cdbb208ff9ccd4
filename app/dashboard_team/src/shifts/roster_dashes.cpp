#include "roster_dashes.h"

#include "palvo/numbers.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace palvo::app::team {

namespace {
// The look of a cell's outline: a 1 px line, 4 px dashes every 7 px, corners of 6.
constexpr double kStroke = 1;
constexpr double kDash = 4;
constexpr double kPeriod = 7;
constexpr double kRadius = 6;
constexpr double kRestOpacity = 0.6;
}  // namespace

RosterDashes::RosterDashes(QQuickItem* parent) : palvo::kit::PaintedFace(parent) {
  setAntialiasing(true);
  connect(this, &RosterDashes::changed, this, [this] { update(); });
}

void RosterDashes::setCells(QQuickItem* cells) {
  if (cells == cells_) return;
  cells_ = cells;
  emit cellsChanged();
  update();
}

const QImage& RosterDashes::outline(QSizeF size, qreal ratio) const {
  // The cells of a row share their size, and every row of the grid the same
  // one: a dashed rounded outline, costly to stroke, is stroked once and
  // stamped on each. Kept for the thread that paints (the scene's).
  struct Stroked {
    QImage image;
    QSizeF size;
    qreal ratio = 0;
    QColor color;
  };
  thread_local Stroked kept;
  if (kept.size == size && kept.ratio == ratio && kept.color == color_ && !kept.image.isNull()) return kept.image;
  kept.size = size;
  kept.ratio = ratio;
  kept.color = color_;
  using palvo::numbers::Round;
  using palvo::numbers::whole_number;
  QImage& image = kept.image;
  image = QImage(whole_number<int>(size.width() * ratio, Round::Up), whole_number<int>(size.height() * ratio, Round::Up),
                 QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color_, kStroke);
  // Qt measures dash patterns in stroke widths.
  pen.setDashPattern({kDash / kStroke, (kPeriod - kDash) / kStroke});
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const double inset = kStroke / 2;
  p.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
  return image;
}

void RosterDashes::paint(QPainter* painter) {
  if (!cells_) return;
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  for (const auto children = cells_->childItems(); QQuickItem* cell : children) {
    if (!cell->isVisible() || !cell->property("rosterCell").toBool()) continue;
    const QString kind = cell->property("kind").toString();
    if (kind == QLatin1String("own")) continue;
    const QRectF box = cell->mapRectToItem(this, QRectF(0, 0, cell->width(), cell->height()));
    painter->setOpacity(kind == QLatin1String("rest") ? kRestOpacity : 1.0);
    painter->drawImage(QPointF(std::round(box.x() * ratio) / ratio, std::round(box.y() * ratio) / ratio), outline(box.size(), ratio));
  }
}

}  // namespace palvo::app::team
