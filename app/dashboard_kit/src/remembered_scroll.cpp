/*
 * Ties a QML flickable, read through its dynamic properties, to a ScrollMemory. Once the component
 * is complete, a change of flickable or path rebinds: old connections go, the path's bucket is
 * attached and the flickable's signals are followed. Position changes are saved, size changes
 * schedule a restore of the pending offset, and a drag gives that offset up.
 */
#include "remembered_scroll.h"

#include "palvo/app/scaffold/app_services.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace palvo::kit {

RememberedScroll::RememberedScroll(QObject* parent) : QObject(parent) {}

void RememberedScroll::setFlickable(QObject* f) {
  if (f == flickable_) return;
  flickable_ = f;
  emit flickableChanged();
  rebind();
}

void RememberedScroll::setPath(const QString& p) {
  if (p == path_) return;
  path_ = p;
  emit pathChanged();
  rebind();
}

void RememberedScroll::componentComplete() {
  complete_ = true;
  rebind();
}

double RememberedScroll::offset() const { return flickable_ ? flickable_->property("contentY").toDouble() : 0; }

double RememberedScroll::maxExtent() const {
  if (!flickable_) return 0;
  // Content shorter than the view gives 0, not a negative extent: content 500 in height 800 yields
  // 0, content 2000 yields 1200.
  return std::max(0.0, flickable_->property("contentHeight").toDouble() - flickable_->property("height").toDouble());
}

void RememberedScroll::rebind() {
  // QML sets the properties one at a time, so binding waits until both have had their initial
  // values.
  if (!complete_) return;
  for (auto& c : connections_) disconnect(c);
  connections_.clear();
  if (!flickable_ || path_.isEmpty()) {
    // Nothing is remembered any more: nothing waits to be stood at.
    if (restoring_) {
      restoring_ = false;
      emit restoringChanged();
    }
    return;
  }
  app::AppServices* services = app::AppServices::find(this);
  if (services == nullptr || !services->container()) return;
  std::shared_ptr<app::PageBucket> bucket;
  try {
    bucket = services->container()->read(app::dashListMemoryProvider)->bucket_for(path_.toStdString());
  } catch (...) {
    return;  // no list memory in this container: nothing is remembered
  }
  const double start = memory_.attach(bucket);
  QObject* f = flickable_;
  // The flickable is held as a plain QObject, so its signals are connected by name.
  connections_.push_back(connect(f, SIGNAL(contentYChanged()), this, SLOT(onContentY())));
  connections_.push_back(connect(f, SIGNAL(contentHeightChanged()), this, SLOT(onMetrics())));
  connections_.push_back(connect(f, SIGNAL(heightChanged()), this, SLOT(onMetrics())));
  connections_.push_back(connect(f, SIGNAL(draggingChanged()), this, SLOT(onDragging())));
  noteRestoring();
  if (start > 0) scheduleRestore();
}

void RememberedScroll::noteRestoring() {
  const bool now = !connections_.empty() && memory_.pending().has_value();
  if (now == restoring_) return;
  restoring_ = now;
  emit restoringChanged();
}

void RememberedScroll::onContentY() {
  memory_.save(offset(), maxExtent());
  noteRestoring();
}

void RememberedScroll::onMetrics() { scheduleRestore(); }

void RememberedScroll::onDragging() {
  // A drag while an offset is pending: the user took over.
  if (flickable_ && flickable_->property("dragging").toBool()) memory_.userScrolled(offset());
  noteRestoring();
}

void RememberedScroll::scheduleRestore() {
  // Several size changes in one turn of the event loop share a single queued restore.
  if (restore_scheduled_ || !memory_.pending()) return;
  restore_scheduled_ = true;
  QPointer<RememberedScroll> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared first, so that a size change set off by the restore can queue another attempt.
    self->restore_scheduled_ = false;
    self->restoreNow();
  });
}

void RememberedScroll::restoreNow() {
  if (!flickable_) return;
  // The pending offset is already cleared when contentY is set, so the onContentY this sets off
  // saves normally.
  if (auto target = memory_.restore(offset(), maxExtent())) flickable_->setProperty("contentY", *target);
  noteRestoring();
}

}  // namespace palvo::kit
