#include "place_in_view.h"

#include <QtQuick/private/qquickpositioners_p.h>
#include <QtQuick/private/qquickpositioners_p_p.h>

namespace palvo::kit {

namespace {

// A positioner that has been told its children moved or resized and has not
// laid them out again yet: it does so in the window's next polish pass, and
// tells of it with positioningComplete.
bool waits_to_lay_out(QQuickItem* item) {
  auto* positioner = qobject_cast<QQuickBasePositioner*>(item);
  return positioner != nullptr &&
         static_cast<QQuickBasePositionerPrivate*>(QQuickItemPrivate::get(positioner))->positioningDirty;
}

}  // namespace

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
    // Each link's move, and each positioner's word that it has laid out.
    for (QQuickItem* p = item_; p && p != top_item; p = p->parentItem()) {
      chain_.push_back(connect(p, &QQuickItem::yChanged, this, &PlaceInView::reread));
      chain_.push_back(connect(p, &QQuickItem::parentChanged, this, &PlaceInView::rebind));
      if (auto* positioner = qobject_cast<QQuickBasePositioner*>(p)) {
        chain_.push_back(
            connect(positioner, &QQuickBasePositioner::positioningComplete, this, &PlaceInView::reread));
      }
    }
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
        if (waits_to_lay_out(p)) known = false;
      }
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
