#include "roster_dashes.h"

#include <QPainter>
#include <QPen>

namespace palvo::app::team {

namespace {
// The look of a cell's outline: a 1 px line, 4 px dashes every 7 px, corners of 6.
constexpr double kStroke = 1;
constexpr double kDash = 4;
constexpr double kPeriod = 7;
constexpr double kRadius = 6;
constexpr double kRestOpacity = 0.6;
}  // namespace

RosterDashes::RosterDashes(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &RosterDashes::changed, this, [this] { update(); });
}

void RosterDashes::setCells(QQuickItem* cells) {
  if (cells == cells_) return;
  cells_ = cells;
  emit cellsChanged();
  update();
}

void RosterDashes::paint(QPainter* painter) {
  if (!cells_) return;
  painter->setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color_, kStroke);
  // Qt measures dash patterns in stroke widths.
  pen.setDashPattern({kDash / kStroke, (kPeriod - kDash) / kStroke});
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  const double inset = kStroke / 2;
  for (const auto children = cells_->childItems(); QQuickItem* cell : children) {
    if (!cell->isVisible() || !cell->property("rosterCell").toBool()) continue;
    const QString kind = cell->property("kind").toString();
    if (kind == QLatin1String("own")) continue;
    const QRectF box = cell->mapRectToItem(this, QRectF(0, 0, cell->width(), cell->height()));
    painter->setOpacity(kind == QLatin1String("rest") ? kRestOpacity : 1.0);
    painter->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
  }
}

}  // namespace palvo::app::team
