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

// A part of a page that stands on its own: a card, or a section under a
// header of its own. In it a read's failure is said where its content
// stands.
struct PagePart {
  QPointer<QQuickItem> item;
  QString title;
};

namespace read_failures_detail {

inline bool is_header(const QQuickItem* item) { return walk_detail::is_a(item, "DashSectionHeader"); }

inline QQuickItem* header_of(QQuickItem* part) {
  for (const auto children = part->childItems(); QQuickItem* c : children)
    if (is_header(c)) return c;
  return nullptr;
}

inline bool within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

}  // namespace read_failures_detail

// The cards and headed sections shown under `page`.
inline std::vector<PagePart> page_parts(QQuickItem* page) {
  using namespace read_failures_detail;
  std::vector<PagePart> out;
  walk_detail::each_shown(page, [&](QQuickItem* item) {
    if (!walk_detail::shown(item) || item == page) return;
    if (walk_detail::is_a(item, "DashCard") || walk_detail::is_a(item, "DashChartCard")) {
      out.push_back({item, item->property("title").toString()});
    } else if (QQuickItem* header = header_of(item)) {
      out.push_back({item, header->property("title").toString()});
    }
  });
  return out;
}

// What a part shows: a failure, something of what it holds (a figure, a
// row, an empty state, any words but those of its own header and title and
// of its controls), or nothing at all.
enum class PartShows { nothing, failure, content, waiting };

inline PartShows part_shows(QQuickItem* part, const QString& title) {
  using namespace read_failures_detail;
  bool failure = false, content = false, waiting = false;
  walk_detail::each_shown(part, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (walk_detail::is_a(item, "DashErrorState") || walk_detail::is_a(item, "InlineFailure") ||
        (walk_detail::is_a(item, "DashDataTable") && item->property("showError").toBool()))
      failure = true;
    // Its placeholder while it reads (again, after an automatic retry).
    if (walk_detail::type_name(item).endsWith(QLatin1String("Skeleton")) || walk_detail::is_a(item, "PalvoSpinner"))
      waiting = true;
    // A chart it paints.
    if (item->inherits("palvo::kit::PaintedFace")) content = true;
    if (content || !(item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")))
      return;
    const QString text = item->property("text").toString().trimmed();
    if (text.isEmpty() || text == title) return;
    for (QQuickItem* p = item->parentItem(); p != nullptr && p != part; p = p->parentItem())
      if (is_header(p) || p->inherits("palvo::kit::DashButtonItem") || p->inherits("palvo::kit::DashSwitchItem") ||
          p->inherits("palvo::kit::DashSelectTriggerItem") || p->inherits("palvo::kit::KitPressableRow"))
        return;
    content = true;
  });
  return failure ? PartShows::failure : waiting ? PartShows::waiting : content ? PartShows::content : PartShows::nothing;
}

}  // namespace palvo::app::testing
