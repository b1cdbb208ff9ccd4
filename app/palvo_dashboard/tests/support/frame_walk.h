#pragma once
// A walk check of the page frame: every routed page stands on the kit's page
// scaffold (which gives it its insets by the window's width, its remembered
// scroll, its pull to refresh and its entrance), and every page reads to a
// screen reader with a heading: the scaffold's title, shown as its header's
// heading and named with the title (a page the report gate closes shows the
// gate's own heading instead).
//
//   checks.push_back(stands_on_the_page_scaffold());
//
// The shell's own stand-ins for a page (the not-found page, the refusal, the
// permissions' failure, the gate's blank) are not routed pages and are left
// alone, as are the routes whose page the check is told frames itself.

#include "page_walk.h"

#include <QAccessible>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace palvo::app::testing {

namespace frame_detail {

// A heading as a screen reader is handed it, with its name.
inline QString heading_name(QQuickItem* item) {
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(item);
  if (reading == nullptr || reading->role() != QAccessible::Heading) return QString();
  return reading->text(QAccessible::Name).trimmed();
}

// The first item at or under `root`, breadth first, that `wanted` takes.
inline QQuickItem* first_under(QQuickItem* root, const std::function<bool(QQuickItem*)>& wanted) {
  std::vector<QQuickItem*> queue{root};
  for (size_t i = 0; i < queue.size(); ++i) {
    QQuickItem* item = queue[i];
    if (item == nullptr) continue;
    if (wanted(item)) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children) queue.push_back(child);
  }
  return nullptr;
}

}  // namespace frame_detail

// `framed_alone` are the route paths whose page is framed by its own design
// (not a page scaffold), each with its reason at the call.
inline WalkCheck stands_on_the_page_scaffold(std::vector<std::string> framed_alone = {}) {
  return [framed_alone = std::move(framed_alone)](const WalkStop& stop) {
    // The page as it opened: its tabs stand in the same frame.
    if (!stop.tab.isEmpty() || stop.page.isNull()) return;
    QQuickItem* page = stop.page.data();
    static const QStringList stand_ins = {QStringLiteral("notFoundPage"), QStringLiteral("restrictedPage"),
                                          QStringLiteral("placeholderPage"), QStringLiteral("authzLoadError"),
                                          QStringLiteral("gateLoading")};
    if (stand_ins.contains(page->objectName())) return;
    const std::string path = stop.location.substr(0, stop.location.find('?'));
    for (const auto& alone : framed_alone) {
      if (path == alone) return;
    }
    QQuickItem* scaffold =
        frame_detail::first_under(page, [](QQuickItem* item) { return walk_detail::is_a(item, "DashPageScaffold"); });
    if (scaffold == nullptr) {
      ADD_FAILURE() << stop.where() << ": the page (" << walk_detail::describe(page).toStdString()
                    << ") does not stand on the page scaffold";
      return;
    }
    // The scaffold's title is its header's heading, named with it and shown;
    // while the report gate closes the page, the gate's own heading names it.
    auto* content = scaffold->property("contentItem").value<QQuickItem*>();
    if (content != nullptr && !content->isVisible()) {
      QStringList shown_headings;
      walk_detail::each_shown(page, [&](QQuickItem* item) {
        if (walk_detail::shown(item) && !frame_detail::heading_name(item).isEmpty()) shown_headings << frame_detail::heading_name(item);
      });
      EXPECT_FALSE(shown_headings.isEmpty()) << stop.where() << ": no heading is shown";
      return;
    }
    const QString title = scaffold->property("title").toString().trimmed();
    EXPECT_FALSE(title.isEmpty()) << stop.where() << ": the page has no title";
    QQuickItem* header =
        frame_detail::first_under(scaffold, [](QQuickItem* item) { return walk_detail::is_a(item, "DashPageHeader"); });
    QQuickItem* heading =
        header ? frame_detail::first_under(header, [](QQuickItem* item) { return !frame_detail::heading_name(item).isEmpty(); })
               : nullptr;
    if (heading == nullptr) {
      ADD_FAILURE() << stop.where() << ": the title \"" << title.toStdString() << "\" is no heading";
      return;
    }
    EXPECT_EQ(frame_detail::heading_name(heading), title) << stop.where() << ": the heading's name";
    EXPECT_TRUE(walk_detail::shown(heading)) << stop.where() << ": the title's heading is not shown";
  };
}

}  // namespace palvo::app::testing
