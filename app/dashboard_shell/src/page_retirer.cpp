#include "page_retirer.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::shell {

DashPageRetirer::DashPageRetirer(QObject* parent) : QObject(parent) {
  still_.setSingleShot(true);
  still_.setInterval(kStill);
  connect(&still_, &QTimer::timeout, this, &DashPageRetirer::release);
  longest_.setSingleShot(true);
  longest_.setInterval(kLongest);
  connect(&longest_, &QTimer::timeout, this, &DashPageRetirer::release);
}

DashPageRetirer::~DashPageRetirer() {
  // The held page goes with the host.
  disconnect(swapped_);
  delete held_.data();
}

void DashPageRetirer::setItem(QQuickItem* item) {
  if (item_ == item) return;
  QQuickItem* previous = item_.data();
  // The window is the host's: taken while the page shown is still in it.
  if (previous != nullptr && previous->window() != nullptr) window_ = previous->window();
  item_ = item;
  if (item != nullptr && item->window() != nullptr) window_ = item->window();
  if (previous != nullptr) hold(previous);
  emit itemChanged();
}

void DashPageRetirer::hold(QQuickItem* page) {
  // At most one page waits: the one before goes now.
  if (held_ && held_ != page) release();
  held_ = page;
  // The loader asked for the page's deletion on the next turn of the event
  // loop: that request is taken here and carried out later. Out of the
  // object tree meanwhile, nothing that looks for a page by its name finds it.
  page->installEventFilter(this);
  page->setParent(nullptr);
  emit holdingChanged();
  longest_.start();
  if (window_ == nullptr) {
    still_.start();
    return;
  }
  // Each frame drawn starts the wait again: the page goes once the window
  // has held still for a moment (the next page drawn, its reads shown, its
  // fade done).
  swapped_ = connect(window_, &QQuickWindow::frameSwapped, &still_, qOverload<>(&QTimer::start));
  still_.start();
  window_->update();
}

void DashPageRetirer::release() {
  disconnect(swapped_);
  still_.stop();
  longest_.stop();
  if (held_.isNull()) return;
  QQuickItem* page = held_.data();
  held_.clear();
  delete page;
  emit holdingChanged();
}

bool DashPageRetirer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && watched == held_) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace palvo::app::shell
