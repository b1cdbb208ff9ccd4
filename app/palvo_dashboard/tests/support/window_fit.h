#pragma once
// What a small screen cuts: checks of the walks run at a laptop's window
// (kLaptopWidth × kLaptopHeight), for what a person there cannot reach.
// - cut_controls(root): the buttons under `root` that stand partly out of
//   sight across a side (left or right) of the window or of a view that
//   clips them (a button cut at the window's edge, a table's last column cut
//   by its frame): a person sees half a control, and its words cut;
// - out_of_sight(face): what a dialog or a sheet as it opens keeps out of
//   sight that it must show: its own box past the window's edges, a
//   confirming button (its primary or destructive one) that is not whole
//   in sight until its content is scrolled.
//
//   walk.walk(locations, {..., cuts_no_control(app)});

#include "page_walk.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace palvo::app::testing {

namespace window_fit_detail {

inline QRectF scene_box(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The part of the window `item` can be seen in: the window less what each
// view it stands in clips away.
inline QRectF seen_within(const QQuickItem* item) {
  const QQuickWindow* w = item->window();
  QRectF seen = w ? QRectF(0, 0, w->width(), w->height()) : QRectF(-1e9, -1e9, 2e9, 2e9);
  for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem())
    if (p->clip()) seen = seen.intersected(scene_box(p));
  return seen;
}

// A control a person presses: the kit's pressables and Qt Quick's buttons,
// not a table row's keyboard stop (the width of its row, wherever it is cut)
// nor a tab of a strip too long for its line, which scrolls along by its
// arrows and fades its last tab in sight into them.
inline bool is_control(const QQuickItem* item) {
  if (item->inherits("palvo::kit::DashTableRowFocusItem") || item->inherits("palvo::kit::DashTabItem")) return false;
  return item->inherits("palvo::kit::KitPressable") || item->inherits("QQuickAbstractButton");
}

inline QString named(const QQuickItem* item) {
  QString out = walk_detail::describe(item);
  for (const char* p : {"semanticLabel", "text", "label"}) {
    const QVariant v = item->property(p);
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) return out + " \u00ab" + v.toString().left(40) + "\u00bb";
  }
  return out;
}

}  // namespace window_fit_detail

// The controls under `root` cut across a side of what they are seen in.
inline QStringList cut_controls(QQuickItem* root) {
  using namespace window_fit_detail;
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!is_control(item) || !walk_detail::shown(item)) return;
    const QRectF box = scene_box(item);
    const QRectF seen = seen_within(item);
    const QRectF shown = box.intersected(seen);
    // Wholly out of sight (scrolled away, below the fold of a page) is no cut.
    if (shown.width() <= 1 || shown.height() <= 1) return;
    // A view scrolled down cuts what stands at its top and foot as a person
    // scrolls; one cut at a side is cut wherever the view stands.
    if (shown.width() >= box.width() - 1) return;
    out.push_back(QStringLiteral("%1, %2 of its %3 px wide in sight").arg(named(item)).arg(shown.width()).arg(box.width()));
  });
  out.removeDuplicates();
  return out;
}

// What `face` (a dialog or sheet that has just opened and settled) keeps
// out of sight: "" when it shows itself and its confirming buttons whole.
inline QStringList out_of_sight(QQuickItem* face) {
  using namespace window_fit_detail;
  QStringList out;
  const QQuickWindow* w = face->window();
  if (!w) return out;
  const QRectF window(0, 0, w->width(), w->height());
  const QRectF box = scene_box(face);
  if (!window.contains(box.adjusted(1, 1, -1, -1)))
    out.push_back(QStringLiteral("its box (%1×%2 at %3,%4) stands past the window's edges")
                      .arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y()));
  walk_detail::each_shown(face, [&](QQuickItem* item) {
    if (!item->inherits("palvo::kit::DashButtonItem") || !walk_detail::shown(item)) return;
    // Kit.Primary 0, Kit.Destructive 1.
    const int variant = item->property("variant").toInt();
    if (variant != 0 && variant != 1) return;
    const QRectF button = scene_box(item);
    if (!seen_within(item).contains(button.adjusted(1, 1, -1, -1)))
      out.push_back(named(item) + QStringLiteral(" is not whole in sight as it opens"));
  });
  for (const QString& cut : cut_controls(face))
    if (!out.contains(cut)) out.push_back(cut + QStringLiteral(", cut"));
  return out;
}

// The walk's check: no control of the window a stop shows is cut.
inline WalkCheck cuts_no_control(RunningApp& app) {
  return [&app](const WalkStop& stop) {
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w) return;
    const QStringList cut = cut_controls(w->contentItem());
    if (!cut.isEmpty())
      ADD_FAILURE() << stop.where() << " cuts controls at the edge of what shows them:\n  "
                    << cut.join(QStringLiteral("\n  ")).toStdString();
  };
}

}  // namespace palvo::app::testing
