#include "page_retirer.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::shell {

DashPageRetirer::DashPageRetirer(QObject* parent) : QObject(parent) {
  still_.setSingleShot(true);
  still_.setInterval(kStill);
  connect(&still_, &QTimer::timeout, this, [this] { release(Collect::Garbage); });
  longest_.setSingleShot(true);
  longest_.setInterval(kLongest);
  connect(&longest_, &QTimer::timeout, this, [this] { release(Collect::Garbage); });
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
  // (Not collecting: the person is waiting for the page coming.)
  if (held_ && held_ != page) release(Collect::Nothing);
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

void DashPageRetirer::release(Collect collect) {
  disconnect(swapped_);
  still_.stop();
  longest_.stop();
  if (held_.isNull()) return;
  QQuickItem* page = held_.data();
  held_.clear();
  QQmlEngine* engine = qmlEngine(this);
  delete page;
  // The script engine collects when its heap runs short, wherever that
  // falls: most often in the middle of building the next page, which it
  // then holds back by tens of milliseconds. Collected here, while the
  // person looks at a page that has come to rest, the garbage of the page
  // just deleted goes with it, and the next build starts with room.
  if (engine != nullptr && collect == Collect::Garbage) engine->collectGarbage();
  emit holdingChanged();
}

bool DashPageRetirer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && watched == held_) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace palvo::app::shell
