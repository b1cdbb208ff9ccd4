#include "overlays.h"
#include "window_accessible.h"

#include "palvo/app/kit/kit_focus.h"
#include "palvo/app/scaffold/form_model.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace palvo::kit {

namespace {

// The overlay (dialog, panel, menu, list) an item stands in, or none: the
// popup whose face holds it.
QObject* popupOf(const QQuickItem* item) {
  for (const QQuickItem* i = item; i != nullptr; i = i->parentItem()) {
    if (i->inherits("QQuickPopupItem")) {
      QObject* popup = i->parent();
      return popup && popup->inherits("QQuickPopup") ? popup : nullptr;
    }
  }
  return nullptr;
}

bool popupShown(const QObject* popup) { return popup && popup->property("visible").toBool(); }

// The window an item belongs to, also while it stands in an overlay that has
// just closed (its panel is out of the window then, but the overlay it is
// shown in is not): a sheet that closes as it opens the next one still has
// a window to open it in.
QQuickWindow* windowOf(const QQuickItem* item) {
  if (item == nullptr) return nullptr;
  if (QQuickWindow* w = item->window()) return w;
  const QQuickItem* top = item;
  while (top->parentItem() != nullptr) top = top->parentItem();
  if (!top->inherits("QQuickPopupItem") || top->parent() == nullptr) return nullptr;
  const auto* shownIn = top->parent()->property("parent").value<QQuickItem*>();
  return shownIn ? shownIn->window() : nullptr;
}

// Whether a view scrolls along an axis: it may be flicked that way (or
// decides by its content) and its content overflows it.
bool scrolls(const QObject* view, bool vertical) {
  if (!view->property("interactive").toBool()) return false;
  const int direction = view->property("flickableDirection").toInt();  // auto, horizontal, vertical, both
  const qreal content = view->property(vertical ? "contentHeight" : "contentWidth").toReal();
  const qreal size = view->property(vertical ? "height" : "width").toReal();
  const bool allowed = direction == 3 || direction == (vertical ? 2 : 1) || (direction == 0 && content != size);
  return allowed && content > size + 0.5;
}

// Moves one axis of `view` so that [from, to] (in the view's coordinates)
// stands inside it, with a little of what lies beyond it in sight too (so
// that a list that makes only the rows in sight has made the next one for
// the next Tab): its start first when it is longer than the view; `foot`
// of the view's end is covered (a dialog's buttons kept there).
void bringIntoSight(QQuickItem* view, bool vertical, qreal from, qreal to, qreal foot = 0) {
  const char* offset = vertical ? "contentY" : "contentX";
  const qreal size = (vertical ? view->height() : view->width()) - foot;
  const qreal beyond = std::min<qreal>(64, size / 4);
  qreal shift = 0;
  // Longer than the view: left where it stands while some of it shows (a
  // table's row in a grid scrolled sideways keeps its place).
  if (to - from > size) {
    if (to > 0 && from < size) return;
    shift = from;
  } else if (from < 0) {
    shift = from - beyond;
  } else if (to > size) {
    shift = to - size + beyond;
  }
  if (std::abs(shift) < 0.5) return;
  const qreal origin = view->property(vertical ? "originY" : "originX").toReal();
  const qreal content = view->property(vertical ? "contentHeight" : "contentWidth").toReal();
  const qreal now = view->property(offset).toReal();
  const qreal wanted = std::clamp(now + shift, origin, origin + std::max<qreal>(0, content - size));
  view->setProperty(offset, wanted);
}

// A key that changes the text it is typed into.
bool typesText(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
  if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo) ||
      key.matches(QKeySequence::Redo))
    return true;
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

}  // namespace

constexpr const char* kFootRow = "kitFootRow";
constexpr const char* kFootHeight = "kitFootHeight";

void keptAtFoot(QQuickItem* view, QQuickItem* row, qreal height) {
  view->setProperty(kFootRow, QVariant::fromValue(height > 0 ? row : nullptr));
  view->setProperty(kFootHeight, height > 0 ? height : 0.0);
}

// Scrolls every view the item stands in, innermost first, so that the item
// and the ring drawn around it are in sight.
void scrollIntoSight(QQuickItem* item) {
  constexpr qreal ring = 4;
  for (QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    const QRectF r = item->mapRectToItem(p, QRectF(-ring, -ring, item->width() + 2 * ring, item->height() + 2 * ring));
    // Above the buttons kept at its foot, unless it is one of them.
    qreal foot = p->property(kFootHeight).toReal();
    if (const auto* row = p->property(kFootRow).value<QQuickItem*>(); row && (row == item || row->isAncestorOf(item)))
      foot = 0;
    if (scrolls(p, true)) bringIntoSight(p, true, r.top(), r.bottom(), foot);
    if (scrolls(p, false)) bringIntoSight(p, false, r.left(), r.right());
  }
}

bool holdsChanges(const QObject* popup) {
  if (popup == nullptr) return false;
  if (popup->property("typed").toBool()) return true;
  const QQmlListReference objects(const_cast<QObject*>(popup), "contentData");
  for (qsizetype i = 0; objects.isValid() && i < objects.count(); ++i) {
    if (const auto* form = qobject_cast<const app::FormModel*>(objects.at(i)); form && form->edited()) return true;
  }
  return false;
}

PressCatcher::PressCatcher(QQuickItem* face) : QQuickItem(face) {
  setObjectName(QStringLiteral("pressCatcher"));
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptTouchEvents(true);
  // Below everything the face holds, its background included, in the order
  // of its children too (what a press meets is looked for in that order).
  setZ(-1e6);
  if (const auto kids = face->childItems(); !kids.isEmpty() && kids.first() != this) stackBefore(kids.first());
  follow();
  connect(face, &QQuickItem::widthChanged, this, &PressCatcher::follow);
  connect(face, &QQuickItem::heightChanged, this, &PressCatcher::follow);
}

void PressCatcher::follow() {
  if (QQuickItem* face = parentItem()) setSize(face->size());
}

void FocusReturn::catchPressesIn(const QPointerEvent& press) {
  pressedFace_ = nullptr;
  if (!window_) return;
  const QPointF at = press.points().isEmpty() ? QPointF() : press.points().first().scenePosition();
  for (const auto children = window_->contentItem()->childItems(); QQuickItem* layer : children) {
    if (!layer->inherits("QQuickOverlay")) continue;
    for (const auto popups = layer->childItems(); QQuickItem* face : popups) {
      if (!face->inherits("QQuickPopupItem") || !face->isVisible() || face->opacity() <= 0) continue;
      if (face->findChild<PressCatcher*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) new PressCatcher(face);
      // The last one shown that holds the point: the one on top.
      if (face->contains(face->mapFromScene(at))) pressedFace_ = face;
    }
  }
}

void FocusReturn::keepPressInOverlay(QPointerEvent& step) {
  if (!pressedFace_) return;
  const auto under = [this](QObject* grabber) {
    QObject* holder = grabber;
    while (holder != nullptr && qobject_cast<QQuickItem*>(holder) == nullptr) holder = holder->parent();
    for (auto* i = qobject_cast<QQuickItem*>(holder); i != nullptr; i = i->parentItem())
      if (i == pressedFace_) return true;
    return false;
  };
  auto* device = const_cast<QPointingDevice*>(step.pointingDevice());
  for (const QEventPoint& point : step.points()) {
    for (const QPointer<QObject>& grabber : step.passiveGrabbers(point)) {
      if (!grabber || under(grabber)) continue;
      // Told that its press is called off, as a watcher is when another
      // control takes the press over: let go of without the word, it would
      // take the press's end for its own tap (a release reaches every tap
      // handler under the point that saw the press).
      if (device) emit device->grabChanged(grabber, QPointingDevice::CancelGrabPassive, &step, point);
      step.removePassiveGrabber(point, grabber);
    }
  }
}

void FocusReturn::guardPressBeside() {
  if (!window_) return;
  for (const auto children = window_->contentItem()->childItems(); QQuickItem* layer : children) {
    if (!layer->inherits("QQuickOverlay")) continue;
    for (const auto popups = layer->childItems(); QQuickItem* item : popups) {
      QObject* popup = item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
      if (popup == nullptr || !popupShown(popup) || !popup->property("pressBesideCloses").isValid()) continue;
      popup->setProperty("pressBesideCloses", !holdsChanges(popup));
    }
  }
}

FocusReturn::FocusReturn(QQuickWindow* window) : QObject(window), window_(window) {
  installWindowAccessible();
  // A reader that looked at the window before (Qt Quick's own interface for
  // it) is handed the window's own from now on.
  if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(window);
      before != nullptr && dynamic_cast<WindowAccessible*>(before) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
  }
  current_ = window->activeFocusItem();
  connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusReturn::focusMoved);
  window->installEventFilter(this);
  // The overlay layer is made among the window's first items when the first
  // popup is, and sets its watch once made: this one goes before it after that.
  if (QQuickItem* content = window->contentItem())
    connect(content, &QQuickItem::childrenChanged, this, [this] { QTimer::singleShot(0, this, &FocusReturn::watchFirst); });
}

void FocusReturn::watchFirst() {
  // Set again, a watcher goes first.
  if (window_) window_->installEventFilter(this);
}

FocusReturn* FocusReturn::of(QQuickWindow* window) {
  if (window == nullptr) return nullptr;
  if (auto* kept = window->findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly)) return kept;
  return new FocusReturn(window);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* press = static_cast<QKeyEvent*>(event);
      const int key = press->key();
      keyboard_ = true;
      if (typesText(*press)) {
        QObject* popup = window_ ? popupOf(window_->activeFocusItem()) : nullptr;
        if (popup && popup->property("typed").isValid()) popup->setProperty("typed", true);
      }
      ++watch_;  // the user acts: a focus given back is no longer watched over
      tabbing_ = key == Qt::Key_Tab || key == Qt::Key_Backtab;
      // The control Enter or Space acts on: what an overlay opening now was opened from.
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        QQuickItem* on = window_ ? window_->activeFocusItem() : nullptr;
        pressed_ = on && popupOf(on) == nullptr ? on : nullptr;
        pressedName_ = pressed_ ? pressed_->objectName() : QString();
      }
      break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      keepPressInOverlay(*static_cast<QPointerEvent*>(event));
      if (event->type() == QEvent::TouchEnd ||
          (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton))
        pressedFace_ = nullptr;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: {
      auto* press = static_cast<QPointerEvent*>(event);
      // A press beside the last stop: what it opens was opened from what it
      // landed on, not from that stop, nor from a control of its name on a
      // page made since (each table's pager has one).
      if (!press->points().isEmpty() && watched == window_) {
        const QPointF at = press->points().first().scenePosition();
        if (!lastStop_ || !lastStop_->contains(lastStop_->mapFromScene(at))) {
          lastStop_ = nullptr;
          lastStopName_.clear();
        }
      }
      catchPressesIn(*press);
      guardPressBeside();
      keyboard_ = false;
      tabbing_ = false;
      ++watch_;
      pressed_ = nullptr;
      pressedName_.clear();
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

FocusReturn::Opened* FocusReturn::opened(const QObject* popup) {
  for (auto& o : opened_)
    if (o.popup == popup) return &o;
  return nullptr;
}

bool FocusReturn::usable(const QQuickItem* item) const {
  if (item == nullptr || item->window() != window_ || item == window_->contentItem()) return false;
  // A control the keyboard reaches, not the holder the focus fell back to.
  if (!item->isVisible() || !item->isEnabled() || !item->activeFocusOnTab()) return false;
  const QObject* popup = popupOf(item);
  return popup == nullptr || popupShown(popup);
}

QQuickItem* FocusReturn::named(QQuickItem* under, const QString& name) const {
  if (under == nullptr || !under->isVisible()) return nullptr;
  if (under->objectName() == name && usable(under)) return under;
  for (const auto children = under->childItems(); QQuickItem* child : children)
    if (QQuickItem* hit = named(child, name)) return hit;
  return nullptr;
}

void FocusReturn::focusMoved() {
  if (!window_) return;
  opened_.erase(std::remove_if(opened_.begin(), opened_.end(), [](const Opened& o) { return o.popup.isNull(); }),
                opened_.end());
  QQuickItem* now = window_->activeFocusItem();
  const QPointer<QQuickItem> before = current_;
  current_ = now;
  // After the focus change is told: views may be laying out what they hold
  // (a table handing its cells to other rows moves the focus as it does).
  // Once more a moment later: a view whose content was still coming (a
  // sheet reading its record) may only now reach as far as the control.
  if (now && tabbing_) {
    for (const int after : {0, 150}) {
      QTimer::singleShot(after, now, [target = QPointer<QQuickItem>(now), window = window_] {
        if (target && window && window->activeFocusItem() == target) scrollIntoSight(target);
      });
    }
  }
  QObject* popup = popupOf(now);
  if (popup != nullptr && opened(popup) == nullptr) {
    Opened record;
    record.popup = popup;
    if (before && popupOf(before) != popup) {
      record.openers.emplace_back(before);
      record.openerName = before->objectName();
      if (const Opened* outer = opened(popupOf(before)))
        record.openers.insert(record.openers.end(), outer->openers.begin(), outer->openers.end());
    }
    // What had the focus since is no stop of its own (the page's holder,
    // when the control went as the overlay opened): the last stop's name.
    if (!before || !before->activeFocusOnTab()) record.openerName = lastStopName_;
    // Opened from the keyboard: the control Enter or Space was pressed on
    // comes first, whatever the focus passed through since (a page made
    // anew as its address changed).
    if (!pressedName_.isEmpty() || pressed_) {
      if (pressed_ && pressed_ != before) record.openers.insert(record.openers.begin(), pressed_);
      if (!pressedName_.isEmpty()) record.openerName = pressedName_;
      pressed_ = nullptr;
      pressedName_.clear();
    }
    // As it goes from sight, which Qt says just before `closed`: what the
    // overlay's owner runs on `closed` (a menu's choice, an export's run)
    // then finds the keyboard back on the control that opened it.
    connect(popup, SIGNAL(visibleChanged()), this, SLOT(onPopupShownChanged()), Qt::UniqueConnection);
    connect(popup, SIGNAL(closed()), this, SLOT(onPopupClosed()), Qt::UniqueConnection);
    opened_.push_back(std::move(record));
  }
  if (now && now->activeFocusOnTab() && popupOf(now) == nullptr) {
    lastStopName_ = now->objectName();
    lastStop_ = now;
  }
}

void FocusReturn::onPopupClosed() { popupClosed(sender()); }

void FocusReturn::onPopupShownChanged() {
  if (!sender()->property("visible").toBool()) popupClosed(sender());
}

void FocusReturn::popupClosed(QObject* popup) {
  const auto it = std::find_if(opened_.begin(), opened_.end(), [&](const Opened& o) { return o.popup == popup; });
  if (it == opened_.end() || !window_) return;
  const Opened record = *it;
  opened_.erase(it);
  QQuickItem* target = nullptr;
  // The opener itself went (its page was made anew): the control of its
  // name, rather than whatever had the focus after it.
  const bool openerWent = !record.openers.empty() && record.openers.front().isNull();
  for (const auto& o : record.openers) {
    if (openerWent) break;
    if (usable(o)) {
      target = o;
      break;
    }
  }
  if (target == nullptr && !record.openerName.isEmpty()) {
    // The page may be making itself anew as the overlay goes (its address
    // changed back): its control by that name comes a few turns later.
    returnByName(record.openerName, keyboard_, 20, ++watch_);
    return;
  }
  if (target == nullptr) return;
  QQuickItem* now = window_->activeFocusItem();
  if (now == target) return;
  // An overlay opened since (the next dialog of a flow) keeps the focus it
  // took, and a control the overlay handed the focus on to (a list that Tab
  // closes moves on to the next field) keeps it.
  const QObject* holding = popupOf(now);
  if (holding && holding != popup && popupShown(holding) && holding != popupOf(target)) return;
  if (!holding && usable(now)) return;
  target->forceActiveFocus(keyboard_ ? Qt::TabFocusReason : Qt::PopupFocusReason);
  if (keyboard_) scrollIntoSight(target);
  if (!target->objectName().isEmpty()) returnByName(target->objectName(), keyboard_, 20, ++watch_);
}

void FocusReturn::returnByName(const QString& name, bool keyboard, int tries, int watch) {
  // Only the last overlay closed is watched for.
  if (!window_ || watch != watch_) return;
  QQuickItem* now = window_->activeFocusItem();
  // A page opened meanwhile put the keyboard at its start (its title).
  if (onReadingStart(now)) return;
  const bool onStop = now && now != window_->contentItem() && now->activeFocusOnTab();
  // The focus went on meanwhile (the user moved it, another overlay took it).
  if ((onStop && now->objectName() != name) || popupOf(now) != nullptr) return;
  if (!onStop) {
    if (QQuickItem* target = named(window_->contentItem(), name))
      target->forceActiveFocus(keyboard ? Qt::TabFocusReason : Qt::PopupFocusReason);
  }
  // Watched a moment longer: the page may be made anew once more as the
  // overlay's address goes, taking the control with it.
  if (tries > 0)
    QTimer::singleShot(50, this, [this, name, keyboard, tries, watch] { returnByName(name, keyboard, tries - 1, watch); });
}

void DashFocusReturnItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange && data.window) FocusReturn::of(data.window);
}

void OverlayRelay::closedWith(const QVariant& outcome) {
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
  parent()->deleteLater();
}

DashOverlays::DashOverlays(QQmlEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {}

namespace {

// Makes an overlay of `source` in the engine's root context, owned by and
// shown over `host`.
QObject* make_over(QQmlEngine* engine, const QUrl& source, const QVariantMap& props, QQuickItem* host) {
  QQmlComponent component(engine, source);
  QObject* created = component.createWithInitialProperties(props, engine->rootContext());
  if (!created) {
    qWarning("%s", qPrintable(component.errorString()));
    return nullptr;
  }
  created->setParent(host);
  created->setProperty("parent", QVariant::fromValue<QObject*>(host));
  return created;
}

}  // namespace

DashOverlays* DashOverlays::create(QQmlEngine* engine, QJSEngine*) { return new DashOverlays(engine, engine); }

QObject* DashOverlays::open(const char* file, QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                            std::function<void(const QVariant&)> done) {
  QQuickWindow* window = windowOf(from);
  if (!engine_ || !window) return nullptr;
  FocusReturn::of(window);
  QObject* created = make_over(engine_, QUrl(QStringLiteral("qrc:/qt/qml/Palvo/Kit/%1").arg(QLatin1String(file))),
                              props, window->contentItem());
  if (!created) return nullptr;
  if (content) {
    QObject* inner = content->beginCreate(qmlContext(content) ? qmlContext(content) : engine_->rootContext());
    if (inner) {
      if (inner->metaObject()->indexOfProperty("dialog") >= 0) inner->setProperty("dialog", QVariant::fromValue(created));
      content->completeCreate();
      inner->setParent(created);
      created->setProperty("contentItem", QVariant::fromValue(inner));
    }
  }
  auto* relay = new OverlayRelay(created, std::move(done));
  connect(created, SIGNAL(closedWith(QVariant)), relay, SLOT(closedWith(QVariant)));
  QMetaObject::invokeMethod(created, "open");
  return created;
}

void DashOverlays::keepFocus(QQuickItem* from) { FocusReturn::of(windowOf(from)); }

bool DashOverlays::keyboardLast(QQuickItem* from) const {
  const FocusReturn* watch = FocusReturn::of(windowOf(from));
  return watch != nullptr && watch->keyboard();
}

void DashOverlays::modalChanged(QQuickItem* from) { announceWindowChildren(windowOf(from)); }

void DashOverlays::keepShown(Shown& shown, QObject* owner, double value, void (DashOverlays::*forget)()) {
  shown.erase(std::remove_if(shown.begin(), shown.end(),
                             [owner](const auto& s) { return s.first.isNull() || s.first == owner; }),
              shown.end());
  if (owner == nullptr || value <= 0) return;
  shown.emplace_back(owner, value);
  // Gone without closing (its page went with it): forgotten.
  connect(owner, &QObject::destroyed, this, forget, Qt::UniqueConnection);
}

void DashOverlays::panelShown(QObject* panel, double width) {
  const double before = panelWidth();
  keepShown(panels_, panel, width, &DashOverlays::forgetGonePanels);
  if (panelWidth() != before) emit panelWidthChanged();
}

void DashOverlays::forgetGonePanels() { panelShown(nullptr, 0); }

void DashOverlays::headerShown(QObject* page, double bottom) {
  const double before = headerBottom();
  keepShown(headers_, page, bottom, &DashOverlays::forgetGoneHeaders);
  if (headerBottom() != before) emit headerBottomChanged();
}

void DashOverlays::forgetGoneHeaders() { headerShown(nullptr, 0); }

double DashOverlays::headerBottom() const {
  for (auto it = headers_.rbegin(); it != headers_.rend(); ++it)
    if (!it->first.isNull()) return it->second;
  return 0;
}

void DashOverlays::dialogShown(QObject* dialog, double bottom) {
  const double before = dialogHeaderBottom();
  keepShown(dialogs_, dialog, bottom, &DashOverlays::forgetGoneDialogs);
  if (dialogHeaderBottom() != before) emit dialogHeaderBottomChanged();
}

void DashOverlays::forgetGoneDialogs() { dialogShown(nullptr, 0); }

void DashOverlays::dialogBoxShown(QObject* dialog, const QRectF& box) {
  const QRectF before = dialogBox();
  dialog_boxes_.erase(std::remove_if(dialog_boxes_.begin(), dialog_boxes_.end(),
                                     [dialog](const auto& d) { return d.first.isNull() || d.first == dialog; }),
                      dialog_boxes_.end());
  if (dialog != nullptr && !box.isEmpty()) {
    dialog_boxes_.emplace_back(dialog, box);
    connect(dialog, &QObject::destroyed, this, &DashOverlays::forgetGoneDialogBoxes, Qt::UniqueConnection);
  }
  if (dialogBox() != before) emit dialogBoxChanged();
}

void DashOverlays::forgetGoneDialogBoxes() { dialogBoxShown(nullptr, QRectF()); }

QRectF DashOverlays::dialogBox() const {
  QRectF all;
  for (const auto& [dialog, box] : dialog_boxes_)
    if (!dialog.isNull()) all = all.isEmpty() ? box : all.united(box);
  return all;
}

double DashOverlays::dialogHeaderBottom() const {
  double lowest = 0;
  for (const auto& [dialog, bottom] : dialogs_)
    if (!dialog.isNull()) lowest = std::max(lowest, bottom);
  return lowest;
}

double DashOverlays::panelWidth() const {
  double widest = 0;
  for (const auto& [panel, width] : panels_)
    if (!panel.isNull()) widest = std::max(widest, width);
  return widest;
}

QObject* DashOverlays::makeSheet(const QUrl& source, QQuickItem* from, const QVariantMap& props) {
  if (!engine_ || !from || source.isEmpty()) return nullptr;
  QQuickWindow* window = windowOf(from);
  QObject* created = make_over(engine_, source, props, window ? window->contentItem() : from);
  if (!created) return nullptr;
  if (created->metaObject()->indexOfSignal("closed()") >= 0)
    connect(created, SIGNAL(closed()), created, SLOT(deleteLater()));
  return created;
}

QObject* DashOverlays::confirm(QQuickItem* from, const QVariantMap& props, const QJSValue& onAnswer) {
  QJSValue callback = onAnswer;
  return open("DashConfirmDialog.qml", from, nullptr, props, [callback](const QVariant& outcome) mutable {
    if (callback.isCallable()) callback.call({QJSValue(outcome.toBool() && outcome.typeId() == QMetaType::Bool)});
  });
}

QObject* DashOverlays::confirm(QQuickItem* from, const QVariantMap& props, std::function<void(bool)> onAnswer) {
  return open("DashConfirmDialog.qml", from, nullptr, props, [onAnswer](const QVariant& outcome) {
    if (onAnswer) onAnswer(outcome.typeId() == QMetaType::Bool && outcome.toBool());
  });
}

QObject* DashOverlays::dialog(QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                              const QJSValue& onResult) {
  QJSValue callback = onResult;
  QPointer<QQmlEngine> engine = engine_;
  return open("DashDialog.qml", from, content, props, [callback, engine](const QVariant& outcome) mutable {
    if (callback.isCallable() && engine) callback.call({engine->toScriptValue(outcome)});
  });
}

QObject* DashOverlays::sidePanel(QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                                 const QJSValue& onResult) {
  QJSValue callback = onResult;
  QPointer<QQmlEngine> engine = engine_;
  return open("DashSidePanel.qml", from, content, props, [callback, engine](const QVariant& outcome) mutable {
    if (callback.isCallable() && engine) callback.call({engine->toScriptValue(outcome)});
  });
}

}  // namespace palvo::kit
