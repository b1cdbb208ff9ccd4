#pragma once
// What a page shows when its reads fail, and after they recover: the states
// under a page that say a read failed (the kit's failure block and the
// sections' inline failures, each with its retry), the empty states (which
// a failed read must never show), and a press on every retry shown.

#include "page_walk.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

#include <vector>

namespace palvo::app::testing {

// A failed read said on screen: its item, and whether it offers a retry.
struct ShownFailure {
  QPointer<QQuickItem> item;
  QString where;
  bool retry = false;
};

// The failure blocks shown under `root` (the page and the window's overlay,
// where sheets and dialogs open).
inline std::vector<ShownFailure> shown_failures(QQuickItem* root) {
  std::vector<ShownFailure> out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (walk_detail::is_a(item, "DashErrorState")) {
      out.push_back({item, walk_detail::describe(item), item->property("canRetry").toBool()});
    } else if (walk_detail::is_a(item, "InlineFailure")) {
      out.push_back({item, walk_detail::describe(item), true});
    }
  });
  return out;
}

// The empty states shown under `root` ("No orders yet"), each described.
inline QStringList shown_empty_states(QQuickItem* root) {
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (walk_detail::is_a(item, "DashEmptyState") && walk_detail::shown(item)) out.push_back(walk_detail::describe(item));
  });
  out.removeDuplicates();
  return out;
}

// Presses the retry of every failure shown, as its button would; how many were pressed.
inline int press_every_retry(const std::vector<ShownFailure>& failures) {
  int pressed = 0;
  for (const auto& f : failures) {
    if (!f.item || !f.retry) continue;
    if (QMetaObject::invokeMethod(f.item.data(), "retry")) ++pressed;
  }
  return pressed;
}

// A stat card of the kit (its C++ type stands behind the QML name).
inline bool is_stat_card(const QObject* o) {
  for (const QMetaObject* m = o->metaObject(); m != nullptr; m = m->superClass()) {
    if (QByteArray(m->className()).endsWith("DashStatCardItem")) return true;
  }
  return false;
}
// The figures shown under `root`: every stat card that shows a value (a
// card whose read was refused shows its no-access words instead).
inline QStringList shown_figures(QQuickItem* root) {
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item) || !is_stat_card(item)) return;
    if (item->property("hasValue").toBool() && !item->property("loading").toBool())
      out.push_back(walk_detail::describe(item) + " = " + item->property("value").toString());
  });
  out.removeDuplicates();
  return out;
}

// The controls under `root` left disabled while they show busy (a button
// still turning after its read came back). The kit's button is the C++ type
// behind the QML name DashButton.
inline QStringList busy_controls(QQuickItem* root) {
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item) || !item->inherits("palvo::kit::DashButtonItem")) return;
    if (item->property("loading").toBool()) out.push_back(walk_detail::describe(item));
  });
  out.removeDuplicates();
  return out;
}

}  // namespace palvo::app::testing
