#include "place_in_view.h"

#include <QtQuick/private/qquickitem_p.h>

#include <QQuickWindow>

namespace palvo::kit {

PlaceInView::PlaceInView(QObject* parent) : QObject(parent) {}

void PlaceInView::setItem(QQuickItem* item) {
  if (item == item_) return;
  item_ = item;
  emit itemChanged();
  rebind();
}

void PlaceInView::setView(QQuickItem* view) {
  if (view == view_) return;
  view_ = view;
  emit viewChanged();
  rebind();
}

QQuickItem* PlaceInView::content() const {
  if (!view_) return nullptr;
  auto* c = view_->property("contentItem").value<QQuickItem*>();
  return c ? c : view_.data();
}

void PlaceInView::rebind() {
  for (auto& c : chain_) disconnect(c);
  chain_.clear();
  QQuickItem* top_item = content();
  if (item_ && top_item) {
    // Positioners tell when they have laid out; anything else moves its
    // children, which the y of each link tells.
    for (QQuickItem* p = item_; p && p != top_item; p = p->parentItem()) {
      chain_.push_back(connect(p, &QQuickItem::yChanged, this, &PlaceInView::reread));
      chain_.push_back(connect(p, &QQuickItem::parentChanged, this, &PlaceInView::rebind));
      if (p->metaObject()->indexOfSignal("positioningComplete()") >= 0) {
        chain_.push_back(connect(p, SIGNAL(positioningComplete()), this, SLOT(reread())));
      }
    }
    chain_.push_back(connect(item_, &QQuickItem::windowChanged, this, &PlaceInView::reread));
  }
  reread();
}

void PlaceInView::reread() {
  // A change told while the last one is being told is read once that is done.
  if (reading_) {
    again_ = true;
    return;
  }
  reading_ = true;
  do {
    again_ = false;
    QQuickItem* top_item = content();
    qreal top = 0;
    bool known = item_ && top_item;
    if (known) {
      top = top_item->mapFromItem(item_, QPointF(0, 0)).y();
      for (QQuickItem* p = item_; p && p != top_item; p = p->parentItem()) {
        if (QQuickItemPrivate::get(p)->polishScheduled) known = false;
      }
    }
    // Not yet known: read again once the window's polish pass is over, in
    // case nothing that waited moves (a positioner laid out by hand before).
    disconnect(after_polish_);
    if (!known && item_ && item_->window()) {
      after_polish_ = connect(item_->window(), &QQuickWindow::afterAnimating, this, &PlaceInView::reread,
                              Qt::SingleShotConnection);
    }
    const bool top_moved = top != top_;
    const bool known_moved = known != known_;
    top_ = top;
    known_ = known;
    // The place before the word that it is known; the word that it is not before the place.
    if (known_moved && !known) emit knownChanged();
    if (top_moved) emit topChanged();
    if (known_moved && known) emit knownChanged();
  } while (again_);
  reading_ = false;
}

}  // namespace palvo::kit
