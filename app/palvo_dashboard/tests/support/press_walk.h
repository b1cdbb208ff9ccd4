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

#include <QJSValue>
#include <QTest>

#include <cmath>
#include <functional>
#include <iostream>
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

// Waits a while: what a press opens shows within a few frames (an unoptimised
// build on a busy machine may take seconds to make a long list).
inline bool soon(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(8)) {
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

// Waits until the item stands still (a page may still be laying out what
// came late: a banner, a second read) and says where its centre is.
inline QPoint settled_centre(QPointer<QQuickItem> item) {
  if (!item) return {};
  QPoint last = centre_of(item), now = last;
  int still = 0;
  soon([&] {
    QTest::qWait(30);
    if (!item) return true;  // gone with a page made anew: nothing more to wait for
    now = centre_of(item);
    still = now == last ? still + 1 : 0;
    last = now;
    return still >= 3;
  }, std::chrono::seconds(3));
  return now;
}

// The pointer comes to the item, rests, and presses it.
inline void press(QQuickWindow* w, QPoint at) {
  QTest::mouseMove(w, at);
  QCoreApplication::processEvents();
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// A point of the window away from `panel` and from `trigger`: a press there
// is a press outside.
inline QPoint outside(QQuickWindow* w, QQuickItem* panel, QPointer<QQuickItem> trigger) {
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
inline QQuickItem* item_at(QQuickItem* item, QPointF at);

inline bool pressable(QQuickItem* item) {
  if (!item || !item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0) return false;
  // A kit control that is inert (a select with nothing to offer) takes no press.
  if (const QVariant on = item->property("interactive"); on.isValid() && !on.toBool()) return false;
  // In sight: a person presses what the window shows, not what a scroll would bring.
  if (QQuickWindow* w = item->window()) {
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (c.x() < 0 || c.y() < 0 || c.x() >= w->width() || c.y() >= w->height()) return false;
    for (QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem())
      if (p->clip() && !p->contains(p->mapFromScene(c))) return false;
    // Not under something else that takes the press (a toast over a filter):
    // what is met is the item, a part of it or what holds it.
    QQuickItem* hit = item_at(w->contentItem(), c);
    if (!hit) return false;
    bool related = false;
    for (QQuickItem* p = hit; p != nullptr && !related; p = p->parentItem()) related = p == item;
    for (QQuickItem* p = item; p != nullptr && !related; p = p->parentItem()) related = p == hit;
    if (!related) return false;
  }
  for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem())
    if (!p->isVisible() || p->opacity() <= 0) return false;
  return true;
}

// The topmost shown item taking presses at a point of the window: what a
// press there meets.
inline QQuickItem* item_at(QQuickItem* item, QPointF at) {
  if (!item->isVisible() || item->opacity() <= 0) return nullptr;
  const auto kids = item->childItems();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (QQuickItem* hit = item_at(*it, at)) return hit;
  // Only what takes a press counts (a stack of toasts or a layout lets it
  // through; so does an area that takes only the back and forward buttons).
  if (!(item->acceptedMouseButtons() & Qt::LeftButton)) return nullptr;
  return item->contains(item->mapFromScene(at)) && item->width() > 0 ? item : nullptr;
}
inline std::string met_at(QQuickWindow* w, QPoint at) {
  QQuickItem* hit = item_at(w->contentItem(), QPointF(at));
  return hit ? " (the press meets " + walk_detail::describe(hit).toStdString() + ")" : std::string();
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
    if (!stop.page || !w) return;
    // What stands in the overlay already (a toast) is not what a press opened.
    const size_t base = panels(w).size();
    const auto opened = [&] { return panels(w).size() > base; };
    const auto shut = [&] { return panels(w).size() <= base; };
    int rows = 0, menu_count = 0, select_count = 0;
    const auto left_alone = [&](QQuickItem* item) {
      for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        for (const auto& a : allowed)
          if (p->objectName() == a.inside) return true;
      return false;
    };
    const QString location = app.shell()->location();
    // Back to the page as it was: panels closed, the location as it stood.
    const auto restore = [&] {
      for (int i = 0; i < 3 && !shut(); ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        soon(shut, std::chrono::seconds(2));
      }
      if (app.shell()->location() != location) {
        app.shell()->navigate(location);
        soon([&] { return app.shell()->location() == location; });
      }
    };
    // Escape closes what opened; with `outside_too`, so does a press outside
    // once it is opened again by `open`.
    const auto closes = [&](const std::string& what, const std::function<void()>& open, QPointer<QQuickItem> trigger, bool outside_too) {
      QTest::keyClick(w, Qt::Key_Escape);
      if (!soon(shut)) ADD_FAILURE() << stop.where() << ": " << what << " stays open after Escape";
      if (!outside_too) return;
      open();
      if (!soon(opened)) {
        ADD_FAILURE() << stop.where() << ": " << what << " does not open a second time";
        return;
      }
      QTest::mouseClick(w, Qt::LeftButton, {}, outside(w, panels(w).back(), trigger));
      if (!soon(shut)) ADD_FAILURE() << stop.where() << ": " << what << " stays open after a press outside";
    };

    // A pressable table's first row.
    std::vector<QPointer<QQuickItem>> tables, menus, selects;
    walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
      if (!walk_detail::shown(item) || left_alone(item)) return;
      if (walk_detail::is_a(item, "DashDataTable") && item->property("rowsPressable").toBool()) tables.push_back(item);
      else if (item->objectName() == QLatin1String("selectTrigger") && pressable(item)) selects.push_back(item);
    });
    // A menu declared in its button: the button's own object child (rows a
    // view made hold theirs out of the page's object tree).
    walk_detail::each_shown(stop.page, [&](QQuickItem* holder) {
      if (!holder->inherits("palvo::kit::KitPressable") || left_alone(holder)) return;
      for (QObject* o : holder->children())
        if (walk_detail::is_a(o, "DashMenu") && pressable(holder)) {
          menus.push_back(holder);
          return;
        }
    });
    for (const auto& table : tables) {
      if (!table || rows > 0) continue;
      QQuickItem* cell = nullptr;
      walk_detail::each_shown(table, [&](QQuickItem* item) {
        if (cell || !item->inherits("palvo::kit::DashTableCellItem") || !walk_detail::shown(item)) return;
        if (item->property("shownRow").toInt() == 0 && item->property("logicalColumn").toInt() == 0 && pressable(item)) cell = item;
      });
      if (cell) {
        const QString name = table->objectName();
        const std::string what = "a press on the first row of the table \"" + name.toStdString() + "\"";
        const QPointer<QQuickItem> kept = cell;
        QPoint at = settled_centre(kept);
        if (!kept) continue;
        const QString record = kept->property("record").value<QJSValue>().property(QStringLiteral("id")).toString();
        const auto open = [&] { press(w, at); };
        const auto acted = [&] { return opened() || app.shell()->location() != location; };
        open();
        ++rows;
        // Once more where the row then stands, if the page moved under the first press.
        if (!soon(acted, std::chrono::seconds(2)) && kept && pressable(kept)) {
          at = settled_centre(kept);
          if (kept && pressable(kept)) open();
        }
        if (!soon(acted))
          ADD_FAILURE() << stop.where() << ": " << what << " opens nothing" << met_at(w, at)
                        << " (record " << record.toStdString() << ")";
        else if (opened()) closes(what + "'s panel", open, nullptr, false);
        restore();
      }
    }
    int pressed = 0;
    for (const auto& holder : menus) {
      if (!holder || !pressable(holder) || ++pressed > 3) continue;
      const std::string what = "the menu of \"" + walk_detail::describe(holder).toStdString() + "\"";
      (void)settled_centre(holder);
      const auto open = [&] { if (holder && pressable(holder)) press(w, centre_of(holder)); };
      open();
      ++menu_count;
      if (!soon(opened, std::chrono::seconds(2)) && holder && pressable(holder)) {
        (void)settled_centre(holder);
        if (holder && pressable(holder)) open();
      }
      if (!soon(opened)) {
        ADD_FAILURE() << stop.where() << ": a press on its button never opens " << what;
        continue;
      }
      closes(what, open, holder, true);
      restore();
    }
    if (!selects.empty() && selects.front() && pressable(selects.front())) {
      QQuickItem* trigger = selects.front();
      const std::string what = "the list of \"" + walk_detail::describe(trigger).toStdString() + "\"";
      const QPoint at = settled_centre(trigger);
      const QPointer<QQuickItem> kept = trigger;
      const auto open = [&] { if (kept && pressable(kept)) press(w, centre_of(kept)); };
      open();
      ++select_count;
      if (!soon(opened, std::chrono::seconds(2)) && kept && pressable(kept)) {
        (void)settled_centre(kept);
        if (kept && pressable(kept)) open();
      }
      if (!soon(opened))
        ADD_FAILURE() << stop.where() << ": a press never opens " << what << met_at(w, at)
                      << (kept ? "" : "; the select was made anew under the press");
      else closes(what, open, kept, true);
      restore();
    }
    if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
      std::cout << "[press] " << stop.where() << ": " << rows << " row, " << menu_count << " menus, " << select_count << " select\n";
  };
}

}  // namespace palvo::app::testing
