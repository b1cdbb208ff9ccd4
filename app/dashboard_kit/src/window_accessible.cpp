#include "window_accessible.h"

#include "palvo/app/kit/kit_accessible.h"

#include "kit_parts.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <mutex>

namespace palvo::kit {

namespace {

// Whether a reader meets the item as a node of its own, as Qt Quick decides
// it: an item with an accessible interface that is not set to be ignored.
bool isNode(QQuickItem* item) {
  if (QAccessible::queryAccessibleInterface(item) == nullptr) return false;
  const QObject* attached = accessibleIfAny(item);
  return attached == nullptr || !attached->property("ignored").toBool();
}

// The accessible items under `item`, in the order they stand (an item that
// is no node of its own lends its place to what it holds).
void accessibleUnder(QQuickItem* item, QList<QQuickItem*>& out) {
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (isNode(child))
      out.push_back(child);
    else
      accessibleUnder(child, out);
  }
}

QQuickItem* overlayOf(const QQuickWindow* window) {
  if (window == nullptr || window->contentItem() == nullptr) return nullptr;
  for (const auto children = window->contentItem()->childItems(); QQuickItem* child : children)
    if (child->inherits("QQuickOverlay")) return child;
  return nullptr;
}

// The frame a kit popover shows itself in reads as the popover says
// (`readerRole`: a menu, or a dialog); a popup's own reading has no other way
// to be told in this Qt.
class PopoverFrameAccessible final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;
  QAccessible::Role role() const override {
    const QObject* popover = item() ? item()->parent() : nullptr;
    const QVariant own = popover ? popover->property("readerRole") : QVariant();
    return own.isValid() ? static_cast<QAccessible::Role>(own.toInt()) : QAccessibleQuickItem::role();
  }
  QString text(QAccessible::Text kind) const override {
    const QString said = QAccessibleQuickItem::text(kind);
    return kind == QAccessible::Name || kind == QAccessible::Description ? plainWords(said) : said;
  }
};

QAccessibleInterface* popoverFactory(const QString&, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr || !item->inherits("QQuickPopupItem") || item->parent() == nullptr ||
      !item->parent()->property("readerRole").isValid())
    return nullptr;
  return new PopoverFrameAccessible(item);
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
  auto* window = qobject_cast<QQuickWindow*>(object);
  // Asked for the window's own class first: ahead of Qt Quick's own answer.
  if (window == nullptr || className != QLatin1String(object->metaObject()->className())) return nullptr;
  return new WindowAccessible(window);
}

}  // namespace

bool modalShown(const QQuickWindow* window) {
  QQuickItem* overlay = overlayOf(window);
  if (overlay == nullptr) return false;
  for (const auto children = overlay->childItems(); QQuickItem* item : children) {
    if (!item->inherits("QQuickPopupItem") || !item->isVisible()) continue;
    const QObject* popup = item->parent();
    // A modal surface shown: a kit dialog or side panel, or a page's own (the
    // command palette). A popover's panel (a menu, a select's list) leaves
    // the page in reach: it is modal only so that a press outside closes it.
    if (popup && popup->property("modal").toBool() && !popup->property("atLeastAnchorWidth").isValid()) return true;
  }
  return false;
}

void installPopoverAccessible() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(&popoverFactory); });
}

void installWindowAccessible() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(&factory); });
}

void announceWindowChildren(QQuickWindow* window) {
  if (window == nullptr || !QAccessible::isActive()) return;
  QAccessibleEvent event(window, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&event);
}

WindowAccessible::WindowAccessible(QQuickWindow* window) : QAccessibleObject(window) {}

QQuickWindow* WindowAccessible::quickWindow() const { return static_cast<QQuickWindow*>(object()); }

QWindow* WindowAccessible::window() const { return quickWindow(); }

QAccessibleInterface* WindowAccessible::parent() const { return QAccessible::queryAccessibleInterface(qApp); }

QList<QQuickItem*> WindowAccessible::children() const {
  QList<QQuickItem*> out;
  QQuickWindow* w = quickWindow();
  if (w == nullptr || w->contentItem() == nullptr) return out;
  if (modalShown(w)) {
    if (QQuickItem* overlay = overlayOf(w)) accessibleUnder(overlay, out);
    return out;
  }
  accessibleUnder(w->contentItem(), out);
  return out;
}

int WindowAccessible::childCount() const { return static_cast<int>(children().size()); }

QAccessibleInterface* WindowAccessible::child(int index) const {
  const QList<QQuickItem*> all = children();
  if (index < 0 || index >= all.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(all.at(index));
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  return static_cast<int>(children().indexOf(qobject_cast<QQuickItem*>(child->object())));
}

QAccessibleInterface* WindowAccessible::focusChild() const {
  QQuickWindow* w = quickWindow();
  QObject* focus = w ? w->activeFocusItem() : nullptr;
  if (focus == nullptr) return nullptr;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
  if (iface == nullptr || iface == this || iface->focusChild() == nullptr) return iface;
  return iface->focusChild();
}

QAccessibleInterface* WindowAccessible::childAt(int x, int y) const {
  // Topmost first: the last child stands over the ones before it.
  const QList<QQuickItem*> all = children();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(*it);
    if (iface && !iface->state().invisible && iface->rect().contains(x, y)) return iface;
  }
  return nullptr;
}

QAccessible::State WindowAccessible::state() const {
  QAccessible::State st;
  QQuickWindow* w = quickWindow();
  if (w == QGuiApplication::focusWindow()) st.active = true;
  if (w == nullptr || !w->isVisible()) st.invisible = true;
  return st;
}

QRect WindowAccessible::rect() const {
  QQuickWindow* w = quickWindow();
  return w ? QRect(w->x(), w->y(), w->width(), w->height()) : QRect();
}

QString WindowAccessible::text(QAccessible::Text t) const {
  QQuickWindow* w = quickWindow();
  if (w == nullptr) return {};
  if (t == QAccessible::Name) return w->title();
  return {};
}

}  // namespace palvo::kit
