#include "palvo/app/kit/kit_focus.h"

#include "kit_object.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <functional>
#include <utility>

namespace palvo::kit {

// Named, not anonymous: this file is compiled in one unit with others.
namespace kit_focus {

// The popup `item` stands in (itself, when it is one's own item), or none.
QQuickItem* popupOf(QQuickItem* item) {
  for (QQuickItem* at = item; at != nullptr; at = at->parentItem())
    if (at->inherits("QQuickPopupItem")) return at;
  return nullptr;
}

bool inPopup(const QQuickItem* item) { return popupOf(const_cast<QQuickItem*>(item)) != nullptr; }

bool shown(const QQuickItem* item) { return item->isVisible() && item->opacity() > 0 && item->window() != nullptr; }

bool isStop(const QQuickItem* item) { return item->activeFocusOnTab() && item->isEnabled() && shown(item); }

bool isHeading(const QQuickItem* item) {
  const QQuickAccessibleAttached* attached = QQuickAccessibleAttached::attachedProperties(item);
  return attached && attached->role() == QAccessible::Heading && shown(item) &&
         !attached->name().trimmed().isEmpty();
}

// The first item under `root` (itself included) in reading order that `wanted` takes.
QQuickItem* first(QQuickItem* root, const std::function<bool(const QQuickItem*)>& wanted) {
  if (root == nullptr || !root->isVisible()) return nullptr;
  if (wanted(root)) return root;
  for (const auto children = root->childItems(); QQuickItem* child : children)
    if (QQuickItem* found = first(child, wanted)) return found;
  return nullptr;
}

// The Tab stops under `root` in reading order, those of popups only when asked.
void stopsUnder(QQuickItem* root, QList<QQuickItem*>& out, bool popups = false) {
  if (root == nullptr || !root->isVisible()) return;
  if (isStop(root) && (popups || !inPopup(root))) out << root;
  for (const auto children = root->childItems(); QQuickItem* child : children) stopsUnder(child, out, popups);
}

// Keeps a window's keyboard on a control when the one that had it goes:
// it remembers the last control with the keyboard, where it stood and the
// items it stood in, and when that control goes (gone, hidden, disabled) or
// the keyboard falls back to a bare scope because it went, gives the
// keyboard to a control standing in its place: the one of its name (a list
// made anew makes it again), else the next stop of the smallest part of the
// window that still holds it or, once it is gone, that still shows, passing
// over what removes or undoes something.
class FocusKeeper : public QObject {
 public:
  explicit FocusKeeper(QQuickWindow* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("kitFocusKeeper"));
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::onChanged);
    window->installEventFilter(this);
  }

 protected:
  // A press after the control went is the person choosing where to stand:
  // what it gives the keyboard (a table's grid, a bare part of the page)
  // stays there, where putting it back on a control of the gone one's name
  // (every table's pager has one) would scroll the page away from the press.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        if (lastGone()) forget();
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // A table's cell the arrows reached is no Tab stop, but the keyboard was
  // put there: it stays, though the row's stop it came from is taken back
  // as its cell scrolls out of sight.
  bool deliberate(const QQuickItem* item) const {
    return item->activeFocusOnTab() || isHeading(item) || inPopup(item) ||
           item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ||
           item->inherits("palvo::kit::DashTableRowFocusItem");
  }

  bool lastGone() const { return last_.isNull() || !isStop(last_); }

  void follow(QQuickItem* item) {
    forget();
    last_ = item;
    lastAt_ = item->mapToScene(QPointF(0, 0));
    lastName_ = item->objectName();
    for (QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) within_ << QPointer<QQuickItem>(p);
    // Qt Quick leaves the keyboard on a control that is hidden or disabled
    // (its own press hid it): that is a control gone too.
    for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::enabledChanged, &QQuickItem::opacityChanged})
      watched_ << connect(item, signal, this, &FocusKeeper::onLastChanged);
  }

  // A popup's own controls are followed apart: the frame's keeper leaves
  // it to the popup to give the keyboard back as it closes, but a list in
  // it made anew (a choice ticked re-reads every row) drops the keyboard on
  // the popup's bare frame while it stays open.
  void followInPopup(QQuickItem* item) {
    QQuickItem* popup = popupOf(item);
    if (popup != popup_) {
      leavePopup();
      // Closed, it opens afresh.
      popupClosed_ = connect(popup, &QQuickItem::visibleChanged, this, [this, popup] {
        if (!popup->isVisible()) leavePopup();
      });
    }
    popup_ = popup;
    popupLast_ = item;
    popupLastName_ = item->objectName();
    popupLastAt_ = item->mapToScene(QPointF(0, 0));
  }

  void leavePopup() {
    disconnect(popupClosed_);
    popup_ = nullptr;
    popupLast_ = nullptr;
    popupLastName_.clear();
    popupLastAt_ = QPointF();
  }

  // Once the change that took the control has run its course (it may be
  // going still): the row of its name made again, else the stop standing
  // at or below its place.
  void keepInPopup(QQuickItem* now) {
    if (popup_.isNull() || popupOf(now) != popup_) return;
    QTimer::singleShot(0, this, [this] {
      QQuickItem* popup = popup_;
      QQuickItem* at = window_->activeFocusItem();
      if (popup == nullptr || !shown(popup) || (popupLast_ && isStop(popupLast_))) return;
      // Something placed it on a control meanwhile: it stays there.
      if (at != nullptr && at != popup && (isStop(at) || at->inherits("QQuickTextInput") || at->inherits("QQuickTextEdit")))
        return;
      const QList<QQuickItem*> stops = candidatesUnder(popup, true);
      QQuickItem* best = nullptr;
      for (QQuickItem* stop : stops)
        if (!popupLastName_.isEmpty() && stop->objectName() == popupLastName_) best = stop;
      if (!best) best = standingAt(stops, popupLastAt_);
      if (best) best->forceActiveFocus(Qt::TabFocusReason);
    });
  }

  void forget() {
    for (const auto& c : watched_) disconnect(c);
    watched_.clear();
    last_ = nullptr;
    lastAt_ = QPointF();
    lastName_.clear();
    within_.clear();
  }

  void onChanged() {
    QQuickItem* now = window_->activeFocusItem();
    // Out of the popup on a control (it closed, or the person left it): opened again, it starts afresh.
    if (popup_ && now != nullptr && now != window_->contentItem() && popupOf(now) != popup_) leavePopup();
    if (now != nullptr && now != window_->contentItem() && deliberate(now)) {
      if (isStop(now) && !inPopup(now)) follow(now);
      else if (isStop(now) && !now->inherits("QQuickPopupItem")) followInPopup(now);
      else if (inPopup(now)) keepInPopup(now);
      return;
    }
    if (last_.isNull() && lastAt_.isNull()) return;
    // Once the change that took the control has run its course.
    QTimer::singleShot(0, this, [this, scope = QPointer<QQuickItem>(now)] {
      QQuickItem* at = window_->activeFocusItem();
      if (at != scope.data() || (at != nullptr && at != window_->contentItem() && deliberate(at))) return;
      restore(scope);
    });
  }

  void onLastChanged() {
    if (last_.isNull() || !last_->hasActiveFocus() || !lastGone()) return;
    QTimer::singleShot(0, this, [this, was = QPointer<QQuickItem>(last_)] {
      // Still where it was and still gone: nothing else took the keyboard meanwhile.
      if (was.isNull() || was != last_ || window_->activeFocusItem() != was || !lastGone()) return;
      restore(nullptr);
    });
  }

  static bool candidate(const QQuickItem* stop) { return !destructive(stop); }

  // The stops of `root` that may take the keyboard, in reading order.
  static QList<QQuickItem*> candidatesUnder(QQuickItem* root, bool popups = false) {
    QList<QQuickItem*> stops;
    stopsUnder(root, stops, popups);
    stops.removeIf([](const QQuickItem* s) { return !candidate(s); });
    return stops;
  }

  // Where the control still stands, gone or not: the stop after it among
  // those of the smallest part that holds another, else the last before it.
  QQuickItem* nextInPart() const {
    for (QQuickItem* part = last_->parentItem(); part != nullptr && part != window_->contentItem();
         part = part->parentItem()) {
      bool after = false;
      QQuickItem* before = nullptr;
      QQuickItem* found = nullptr;
      // In reading order, through the control itself though it is hidden.
      const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (found) return;
        if (item == last_) {
          after = true;
          return;
        }
        if (!item->isVisible() && !item->isAncestorOf(last_)) return;
        if (isStop(item) && !inPopup(item) && candidate(item)) {
          if (after) {
            found = item;
            return;
          }
          before = item;
        }
        for (const auto children = item->childItems(); QQuickItem* child : children) visit(child);
      };
      for (const auto children = part->childItems(); QQuickItem* child : children) visit(child);
      if (found) return found;
      if (before) return before;
    }
    return nullptr;
  }

  // Where a control that is gone stood: the first stop at or below its place
  // in the smallest part of the window it stood in that still shows.
  QQuickItem* inPlace(QQuickItem* scope) const {
    QQuickItem* part = nullptr;
    for (const auto& p : within_) {
      if (p && shown(p) && p != window_->contentItem() && !candidatesUnder(p).isEmpty()) {
        part = p;
        break;
      }
    }
    QList<QQuickItem*> stops = candidatesUnder(part ? part : scope ? scope : window_->contentItem());
    if (stops.isEmpty()) stops = candidatesUnder(window_->contentItem());
    return standingAt(stops, lastAt_);
  }

  // The first of `stops` at or below `place` (in the scene), else the last above it.
  static QQuickItem* standingAt(const QList<QQuickItem*>& stops, QPointF place) {
    QQuickItem* best = nullptr;
    for (QQuickItem* stop : stops) {
      if (stop->mapToScene(QPointF(0, 0)).y() >= place.y() - 1) return stop;
      best = stop;
    }
    return best;
  }

  QQuickItem* sameName() const {
    if (lastName_.isEmpty()) return nullptr;
    return kit_focus::first(window_->contentItem(), [this](const QQuickItem* item) {
      return item != last_ && item->objectName() == lastName_ && isStop(item) && !inPopup(item);
    });
  }

  void restore(const QPointer<QQuickItem>& scope) {
    if (!lastGone()) return;
    QQuickItem* best = sameName();
    if (!best && last_) best = nextInPart();
    if (!best) best = inPlace(scope.data());
    if (best) best->forceActiveFocus(Qt::TabFocusReason);
  }

  QQuickWindow* window_;
  QPointer<QQuickItem> last_;
  QPointF lastAt_;
  QString lastName_;
  QList<QPointer<QQuickItem>> within_;  // what it stood in, innermost first
  QList<QMetaObject::Connection> watched_;
  // The last control with the keyboard in a popup, and the popup.
  QPointer<QQuickItem> popup_;
  QPointer<QQuickItem> popupLast_;
  QString popupLastName_;
  QPointF popupLastAt_;
  QMetaObject::Connection popupClosed_;
};

// Tab from a start that is no Tab stop (a page's title) goes on from it,
// to the control after it (Shift+Tab to the one before), as from a stop:
// Qt Quick would start again from the window's first control.
class TabFromStart : public QObject {
 public:
  explicit TabFromStart(QQuickItem* start) : QObject(start) {
    setObjectName(QStringLiteral("kitTabFromStart"));
    start->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!back && key->key() != Qt::Key_Tab) return false;
    auto* item = static_cast<QQuickItem*>(watched);
    QQuickItem* next = item->nextItemInFocusChain(!back);
    if (next == nullptr || next == item) return false;
    next->forceActiveFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
  }
};

}  // namespace kit_focus

KeyboardHighlight& KeyboardHighlight::instance() {
  static KeyboardHighlight* highlight = [] {
    auto* made = new KeyboardHighlight;
    // Every window's input, the sign-in page's keys among them.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(made);
    return made;
  }();
  return *highlight;
}

// What was used last: the keyboard, or a pointer.
bool KeyboardHighlight::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      lastKeySends_ = key == Qt::Key_Return || key == Qt::Key_Enter;
      set(true);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: set(false); break;
    default: break;
  }
  return false;
}

void KeyboardHighlight::set(bool on) {
  if (on == on_) return;
  on_ = on;
  emit changed();
}

namespace kit_focus {
// Whether some of `item` stands in sight: inside every view that clips or
// scrolls it, and inside its window.
bool inSight(const QQuickItem* item) {
  if (item == nullptr || item->window() == nullptr) return false;
  QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  for (const QQuickItem* at = item->parentItem(); at != nullptr && !shown.isEmpty(); at = at->parentItem())
    if (at->clip() || at->inherits("QQuickFlickable")) shown &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
  shown &= QRectF(QPointF(0, 0), QSizeF(item->window()->size()));
  return !shown.isEmpty();
}
}  // namespace kit_focus

QQuickItem* regionStart(QQuickItem* region) {
  if (QQuickItem* heading = kit_focus::first(region, kit_focus::isHeading)) {
    // A page opened again where it was left, scrolled down past its title,
    // starts at its first stop in sight, else at the first heading in sight
    // (a section's, where the part in sight holds no control): the keyboard
    // on a title out of sight drew no ring where a person looks, and a
    // reader said what the page no longer shows there.
    if (kit_focus::inSight(heading)) return heading;
    if (QQuickItem* seen = kit_focus::first(region, [](const QQuickItem* item) {
          return kit_focus::isStop(item) && kit_focus::inSight(item);
        }))
      return seen;
    if (QQuickItem* seen = kit_focus::first(region, [](const QQuickItem* item) {
          return kit_focus::isHeading(item) && kit_focus::inSight(item);
        }))
      return seen;
    return heading;
  }
  return firstStop(region);
}

QQuickItem* firstStop(QQuickItem* region) { return kit_focus::first(region, kit_focus::isStop); }

RegionStart focusRegionStart(QQuickItem* region) {
  QQuickItem* start = regionStart(region);
  if (start == nullptr) return RegionStart::None;
  if (!start->activeFocusOnTab() &&
      !start->findChild<QObject*>(QStringLiteral("kitTabFromStart"), Qt::FindDirectChildrenOnly))
    new kit_focus::TabFromStart(start);
  start->forceActiveFocus(Qt::TabFocusReason);
  return kit_focus::isHeading(start) ? RegionStart::Heading : RegionStart::Stop;
}

QQuickItem* regionStop(QQuickItem* region) {
  if (QQuickItem* chosen = kit_focus::first(region, [](const QQuickItem* item) {
        return kit_focus::isStop(item) && item->property("selected").toBool();
      }))
    return chosen;
  return kit_focus::first(region, kit_focus::isStop);
}

bool cycleRegions(const QList<QQuickItem*>& regions, bool forward) {
  if (regions.isEmpty()) return false;
  QQuickWindow* window = nullptr;
  for (QQuickItem* r : regions)
    if (r && r->window()) window = r->window();
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  int from = -1;
  for (int i = 0; i < regions.size(); ++i)
    if (regions[i] && focused && (regions[i] == focused || regions[i]->isAncestorOf(focused))) from = i;
  const int n = int(regions.size());
  for (int step = 1; step <= n; ++step) {
    const int i = from < 0 ? (forward ? step - 1 : n - step) : ((from + (forward ? step : -step)) % n + n) % n;
    QQuickItem* region = regions[i];
    if (region == nullptr || !region->isVisible()) continue;
    // The page starts at its title; the sidebar and the header at their chosen or first stop.
    if (region->property("startsAtHeading").toBool()) {
      if (focusRegionStart(region) != RegionStart::None) return true;
      continue;
    }
    QQuickItem* target = regionStop(region);
    if (target == nullptr) continue;
    target->forceActiveFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

namespace kit_focus {
// The list of tabs the keyboard stood in as one of its tabs opened another
// page: its name, and the window it stood in.
struct Carried {
  QString name;
  QPointer<QQuickWindow> window;
};
Carried& carried() {
  static Carried held;
  return held;
}
}  // namespace kit_focus

void carryFocus(QQuickItem* tabs) {
  kit_focus::Carried& held = kit_focus::carried();
  held = {};
  QQuickWindow* window = tabs ? tabs->window() : nullptr;
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  if (focused == nullptr || tabs->objectName().isEmpty() || !tabs->isAncestorOf(focused)) return;
  held = {tabs->objectName(), window};
}

bool focusCarried(QQuickItem* region) {
  const kit_focus::Carried held = std::exchange(kit_focus::carried(), {});
  if (region == nullptr || held.name.isEmpty() || held.window != region->window()) return false;
  QQuickItem* tabs = kit_focus::first(
      region, [&](const QQuickItem* item) { return item->objectName() == held.name && kit_focus::shown(item); });
  QQuickItem* stop = tabs ? regionStop(tabs) : nullptr;
  if (stop == nullptr) return false;
  stop->forceActiveFocus(Qt::TabFocusReason);
  return true;
}

bool onReadingStart(const QQuickItem* item) { return item && kit_focus::isHeading(item); }

bool destructive(const QQuickItem* item) {
  if (item == nullptr) return false;
  if (item->property("danger").toBool() || item->property("undoes").toBool()) return true;
  if (!item->inherits("palvo::kit::DashButtonItem")) return false;
  const int variant = item->property("variant").toInt();
  return variant == Kit::Destructive || variant == Kit::OutlineDanger;
}

void keepFocus(QQuickWindow* window) {
  if (window == nullptr || window->findChild<QObject*>(QStringLiteral("kitFocusKeeper"), Qt::FindDirectChildrenOnly))
    return;
  new kit_focus::FocusKeeper(window);
}

}  // namespace palvo::kit
