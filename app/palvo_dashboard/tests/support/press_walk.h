#pragma once
// A check of the page walk that presses what a person presses, with real
// pointer and key events in the running window (never by calling a model or a
// control's signal): on each page and tab it presses the first row of a table
// whose rows are pressable, which must open its sheet, drawer or dialog (or
// the record's own page); each button that holds a menu, which must open the
// menu beside itself; and the first select, which must open its list. Every
// panel so opened must close on Escape, and a menu or a list on a press
// outside it too. The page is left as it was found.
//
//   checks.insert(checks.end() - 1, presses_like_a_person(app));  // before the warning check

#include "page_walk.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace palvo::app::testing {

namespace press_detail {

// The panels standing in the window's overlay layer (dialogs, sheets,
// drawers, menus and lists), as a person sees them: shown and of some size.
inline std::vector<QQuickItem*> panels(QQuickWindow* w) {
  std::vector<QQuickItem*> out;
  if (!w) return out;
  for (QQuickItem* layer : w->contentItem()->childItems()) {
    if (QByteArray(layer->metaObject()->className()) != "QQuickOverlay") continue;
    for (QQuickItem* panel : layer->childItems())
      if (panel->isVisible() && panel->opacity() > 0 && panel->width() > 0 && panel->height() > 0) out.push_back(panel);
  }
  return out;
}

// Waits a short while: what a press opens shows within a few frames.
inline bool soon(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(4)) {
  return palvo::testing::wait_until(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
      },
      bound);
}

inline QPoint centre_of(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The pointer comes to the item, rests, and presses it.
inline void press(QQuickWindow* w, QPoint at) {
  QTest::mouseMove(w, at);
  QCoreApplication::processEvents();
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// A point of the window away from `panel` and from `trigger`: a press there
// is a press outside.
inline QPoint outside(QQuickWindow* w, QQuickItem* panel, QQuickItem* trigger) {
  const QRectF p = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
  const QRectF t = trigger ? trigger->mapRectToScene(QRectF(0, 0, trigger->width(), trigger->height())) : QRectF();
  const std::vector<QPoint> corners = {{8, w->height() - 8}, {w->width() - 8, w->height() - 8}, {8, 8}, {w->width() - 8, 8}};
  QPoint best = corners.front();
  double far = -1;
  for (const QPoint& c : corners) {
    if (p.contains(c) || t.contains(c)) continue;
    const double d = std::hypot(c.x() - p.center().x(), c.y() - p.center().y());
    if (d > far) far = d, best = c;
  }
  return best;
}

// Usable by a person: shown (a control that shows itself once the pointer is
// over its row counts), enabled and of some size.
inline bool pressable(QQuickItem* item) {
  if (!item || !item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0) return false;
  for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem())
    if (!p->isVisible() || p->opacity() <= 0) return false;
  return true;
}

}  // namespace press_detail

// Tables, menus and selects this check leaves alone, by the objectName of an
// item they stand in, each with its reason where it is listed.
struct PressAllowance {
  QString inside;
};

inline WalkCheck presses_like_a_person(RunningApp& app, std::vector<PressAllowance> allowed = {}) {
  return [&app, allowed = std::move(allowed)](const WalkStop& stop) {
    using namespace press_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w || !panels(w).empty()) return;
    const auto left_alone = [&](QQuickItem* item) {
      for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        for (const auto& a : allowed)
          if (p->objectName() == a.inside) return true;
      return false;
    };
    const QString location = app.shell()->location();
    // Back to the page as it was: panels closed, the location as it stood.
    const auto restore = [&] {
      for (int i = 0; i < 3 && !panels(w).empty(); ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        soon([&] { return panels(w).empty(); }, std::chrono::seconds(2));
      }
      if (app.shell()->location() != location) {
        app.shell()->navigate(location);
        soon([&] { return app.shell()->location() == location; });
      }
    };
    // Escape closes what opened; with `outside_too`, so does a press outside
    // once it is opened again by `open`.
    const auto closes = [&](const std::string& what, const std::function<void()>& open, QQuickItem* trigger, bool outside_too) {
      QTest::keyClick(w, Qt::Key_Escape);
      if (!soon([&] { return panels(w).empty(); }))
        ADD_FAILURE() << stop.where() << ": " << what << " stays open after Escape";
      if (!outside_too) return;
      open();
      if (!soon([&] { return !panels(w).empty(); })) {
        ADD_FAILURE() << stop.where() << ": " << what << " does not open a second time";
        return;
      }
      QTest::mouseClick(w, Qt::LeftButton, {}, outside(w, panels(w).back(), trigger));
      if (!soon([&] { return panels(w).empty(); }))
        ADD_FAILURE() << stop.where() << ": " << what << " stays open after a press outside";
    };

    // A pressable table's first row.
    std::vector<QPointer<QQuickItem>> tables, menus, selects;
    walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
      if (!walk_detail::shown(item) || left_alone(item)) return;
      if (walk_detail::is_a(item, "DashDataTable") && item->property("rowsPressable").toBool()) tables.push_back(item);
      else if (item->objectName() == QLatin1String("selectTrigger") && item->isEnabled()) selects.push_back(item);
    });
    for (QObject* o : stop.page->findChildren<QObject*>()) {
      if (!walk_detail::is_a(o, "DashMenu")) continue;
      auto* holder = qobject_cast<QQuickItem*>(o->parent());
      if (holder && holder->inherits("palvo::kit::KitPressable") && pressable(holder) && !left_alone(holder))
        menus.push_back(holder);
    }
    if (!tables.empty() && tables.front()) {
      QQuickItem* table = tables.front();
      QQuickItem* cell = nullptr;
      walk_detail::each_shown(table, [&](QQuickItem* item) {
        if (cell || !item->inherits("palvo::kit::DashTableCellItem") || !walk_detail::shown(item)) return;
        if (item->property("shownRow").toInt() == 0 && item->property("logicalColumn").toInt() == 0) cell = item;
      });
      if (cell) {
        const QString name = table->objectName();
        const std::string what = "a press on the first row of the table \"" + name.toStdString() + "\"";
        const auto open = [&] { press(w, centre_of(cell)); };
        open();
        const bool opened = soon([&] { return !panels(w).empty() || app.shell()->location() != location; });
        if (!opened) ADD_FAILURE() << stop.where() << ": " << what << " opens nothing";
        else if (!panels(w).empty()) closes(what + "'s panel", open, nullptr, false);
        restore();
      }
    }
    int pressed = 0;
    for (const auto& holder : menus) {
      if (!holder || !pressable(holder) || ++pressed > 3) continue;
      const std::string what = "the menu of \"" + walk_detail::describe(holder).toStdString() + "\"";
      const auto open = [&] { press(w, centre_of(holder)); };
      open();
      if (!soon([&] { return !panels(w).empty(); })) {
        ADD_FAILURE() << stop.where() << ": a press on its button never opens " << what;
        continue;
      }
      closes(what, open, holder, true);
      restore();
    }
    if (!selects.empty() && selects.front() && pressable(selects.front())) {
      QQuickItem* trigger = selects.front();
      const std::string what = "the list of \"" + walk_detail::describe(trigger).toStdString() + "\"";
      const auto open = [&] { press(w, centre_of(trigger)); };
      open();
      if (!soon([&] { return !panels(w).empty(); })) ADD_FAILURE() << stop.where() << ": a press never opens " << what;
      else closes(what, open, trigger, true);
      restore();
    }
  };
}

}  // namespace palvo::app::testing
