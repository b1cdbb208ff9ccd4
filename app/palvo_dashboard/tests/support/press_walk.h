#pragma once
// A check of the page walk that presses what a person presses, with real
// pointer and key events in the running window (never by calling a model or a
// control's signal): on each page and tab it presses the first row of a table
// whose rows are pressable, which must open its sheet, drawer or dialog (or
// the record's own page); each button that holds a menu, which must open the
// menu beside itself; and the first select, which must open its list. Every
// panel so opened must close on Escape, and a menu or a list on a press
// outside it too; once it has closed, a real click on the page where it
// stood must reach the page. The page is left as it was found.
//
//   checks.insert(checks.end() - 1, presses_like_a_person(app));  // before the warning check

#include "page_walk.h"

#include <QCursor>
#include <QJSValue>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

namespace press_detail {

// The panels standing in the window's overlay layer (dialogs, sheets,
// drawers, menus and lists), as a person sees them: shown and of some size.
inline std::vector<QQuickItem*> panels(QQuickWindow* w) {
  std::vector<QQuickItem*> out;
  if (!w) return out;
  for (const auto children = w->contentItem()->childItems(); QQuickItem* layer : children) {
    if (QByteArray(layer->metaObject()->className()) != "QQuickOverlay") continue;
    for (const auto popups = layer->childItems(); QQuickItem* panel : popups)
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

// Scrolls every view the item stands in so that the item's centre stands in
// sight, clear of the view's edges (where a scroll bar lies over it) and
// above a dialog's buttons kept at the view's foot, as a person scrolls to
// what they mean to press.
inline void bring_into_sight(QQuickItem* item, qreal margin = 24) {
  for (QQuickItem* p = item ? item->parentItem() : nullptr; p != nullptr; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    const QRectF r = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
    const auto* foot_row = p->property("kitFootRow").value<QQuickItem*>();
    const qreal foot = foot_row && foot_row != item && !foot_row->isAncestorOf(item) ? p->property("kitFootHeight").toReal() : 0;
    for (const bool vertical : {true, false}) {
      // Its centre, where it is pressed, is brought clear of the view's edges.
      const qreal size = vertical ? p->height() - foot : p->width();
      const qreal centre = vertical ? r.center().y() : r.center().x();
      const char* offset = vertical ? "contentY" : "contentX";
      const qreal content = p->property(vertical ? "contentHeight" : "contentWidth").toReal();
      const qreal now = p->property(offset).toReal();
      qreal shift = 0;
      if (centre > size - margin) shift = centre - size + margin;
      else if (centre < margin) shift = centre - margin;
      const qreal whole = vertical ? p->height() : p->width();
      if (std::abs(shift) < 0.5 || content <= whole) continue;
      p->setProperty(offset, std::clamp(now + shift, 0.0, std::max<qreal>(0, content - whole)));
    }
  }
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
  // The window's overlay stands over all of it while any popup is open, and
  // keeps a press outside its popups only for a modal one: beside a toast
  // (or a hint bubble) the press goes on to what lies beneath.
  if (item->inherits("QQuickOverlay")) {
    bool modal = false;
    for (const auto popups = item->childItems(); QQuickItem* p : popups)
      modal = modal || (p->isVisible() && p->parent() && p->parent()->property("modal").toBool());
    if (!modal) return nullptr;
  }
  return item->contains(item->mapFromScene(at)) && item->width() > 0 ? item : nullptr;
}
inline std::string met_at(QQuickWindow* w, QPoint at) {
  QQuickItem* hit = item_at(w->contentItem(), QPointF(at));
  return hit ? " (the press meets " + walk_detail::describe(hit).toStdString() + ")" : std::string();
}

// Takes what reaches one item of the pointer while it stands, and lets
// none of it through to the item: where a press lands, learnt without
// setting off what the item does.
class PressCatcher : public QObject {
 public:
  explicit PressCatcher(QQuickItem* target) : target_(target) {
    if (target) target->installEventFilter(this);
  }
  ~PressCatcher() override {
    if (target_) target_->removeEventFilter(this);
  }
  PressCatcher(const PressCatcher&) = delete;
  PressCatcher& operator=(const PressCatcher&) = delete;
  bool caught = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        caught = true;
        [[fallthrough]];
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
      case QEvent::HoverLeave:
        e->accept();
        return true;
      default:
        return false;
    }
  }

 private:
  QPointer<QQuickItem> target_;
};

// What the window's overlay layer holds beside its popups' own frames (an
// item a panel moved there and left): the overlay takes presses while it
// holds anything.
inline QStringList left_in_overlay(QQuickWindow* w) {
  QStringList out;
  for (const auto layers = w->contentItem()->childItems(); QQuickItem* layer : layers) {
    if (!layer->inherits("QQuickOverlay")) continue;
    for (const auto held = layer->childItems(); QQuickItem* item : held)
      if (item->isVisible() && !item->inherits("QQuickPopupItem"))
        out << walk_detail::describe(item) + (item->parent() ? " of " + walk_detail::type_name(item->parent()) : QString());
  }
  return out;
}

}  // namespace press_detail

// A real press of the mouse at the sidebar's toggle in the header, the
// control that stands in every page's window: whether it still reaches the
// toggle once what a walk opened has closed (a layer left over the window
// takes every press, and only the keyboard still works). The press is taken
// at the toggle and goes no further, so the sidebar stays as it is, and the
// pointer goes back where it was. Empty when it lands; else what a person
// would meet, after `after`.
inline std::string mouse_lands(QQuickWindow* w, QQuickItem* root, const std::string& after) {
  using namespace press_detail;
  if (!w || !root) return {};
  QQuickItem* toggle = nullptr;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!toggle && item->objectName() == QLatin1String("sidebar-toggle") && walk_detail::shown(item)) toggle = item;
  });
  if (!toggle) return {};  // a window without the header (signed out, a phone's width): nothing to press
  const QPoint was = w->mapFromGlobal(QCursor::pos());
  const QPoint at = centre_of(toggle);
  bool caught = false;
  {
    PressCatcher catcher(toggle);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    caught = catcher.caught;
  }
  if (QRect(QPoint(0, 0), w->size()).contains(was)) QTest::mouseMove(w, was);
  if (caught) return {};
  std::string words = "after " + after + " closed, a click on the sidebar toggle reached nothing";
  if (const QStringList held = left_in_overlay(w); !held.isEmpty())
    words += " (the window's overlay still holds " + held.join(QStringLiteral(", ")).toStdString() + ")";
  else
    words += met_at(w, at);
  return words;
}

// The box a panel stands in (its frame in the window's overlay), in the window.
inline QRectF box_of(const QQuickItem* panel) {
  return panel ? panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())) : QRectF();
}

// Whether an item standing at a point of the window takes presses through
// a handler of its own (a tap on a row, a drag), which a click there would
// set off whatever item takes it.
inline bool handler_at(const QQuickItem* item, QPointF at) {
  if (!item || !item->isVisible() || item->opacity() <= 0) return false;
  if (item->contains(item->mapFromScene(at))) {
    for (const QObject* o : item->children())
      if (o->inherits("QQuickPointerHandler") && o->property("enabled").toBool()) return true;
  }
  for (const auto children = item->childItems(); const QQuickItem* child : children)
    if (handler_at(child, at)) return true;
  return false;
}

inline bool press_detail_within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

// A real press of the mouse on the page where a popup, a menu, a panel or a
// sheet stood, once it has closed: at a point of the page's body under the
// box it stood in, as a person's next click there lands. The press is taken
// by what the page has at that point that takes a press (its scrolling view
// where it has one, so that nothing is set off), caught there and let go no
// further; the pointer goes back where it was. Empty when it lands; else
// what a person would meet, after `after`, or that the page's body has no
// point under that box.
// With `quiet_only`, a click is made only where it can set nothing off (the
// page's own view, clear of rows and handlers), and none where there is no
// such point.
inline std::string mouse_lands_under(QQuickWindow* w, const QRectF& stood, const std::string& after,
                                     QQuickItem* beneath = nullptr, bool quiet_only = false) {
  using namespace press_detail;
  if (!w || stood.isEmpty()) return {};
  // What lies beneath: the panel it was opened over, else the page.
  QQuickItem* body = beneath;
  if (!body)
    walk_detail::each_shown(w->contentItem(), [&](QQuickItem* item) {
      if (!body && item->objectName() == QLatin1String("pageHost") && walk_detail::shown(item)) body = item;
    });
  if (!body) return {};  // signed out, or a screen of its own: no page to land on
  const QRectF under = stood.intersected(body->mapRectToScene(QRectF(0, 0, body->width(), body->height())))
                           .intersected(QRectF(QPointF(0, 0), w->size()))
                           .adjusted(4, 4, -4, -4);
  // Over a panel beneath, only the panel is what a person may press: the
  // rest lies under its shade.
  if (beneath && under.isEmpty()) return {};
  const auto in_layer = [](QQuickItem* item, bool (*layer)(const QQuickItem*)) {
    for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
      if (p->inherits("QQuickPopupItem")) return layer(p);
    return false;
  };
  // The centre first, then across the box: where the page's own view takes
  // the press first, what else of the page takes it after.
  // Each in whole pixels, where the click lands: what stands at a point a
  // fraction away (a row's edge) is not what the click meets.
  std::vector<QPointF> points;
  if (!under.isEmpty()) {
    points.emplace_back(under.center().toPoint());
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        points.emplace_back(
            QPointF(under.left() + under.width() * (i + 0.5) / 5, under.top() + under.height() * (j + 0.5) / 5).toPoint());
  }
  for (const bool quiet : {true, false})
    for (const QPointF& at : points) {
      if (!quiet && quiet_only) return {};
      QQuickItem* met = item_at(w->contentItem(), at);
      // A toast or a hint bubble standing there now is no overlay left by
      // what closed: the press is made elsewhere.
      if (met && (in_layer(met, walk_detail::is_toast_layer) || in_layer(met, walk_detail::is_hint_bubble))) continue;
      // Over a panel beneath, its own items take the press (its scrim aside).
      if (quiet && beneath && !(met && press_detail_within(met, beneath))) continue;
      QQuickItem* taker = item_at(body, at);
      if (!taker) continue;
      // Clear of the views of rows (a table's grid sets a row off on a press
      // it lets through) and of what a handler takes.
      const auto in_rows = [&] {
        for (const QQuickItem* p = taker; p != nullptr && p != body; p = p->parentItem())
          if (p->inherits("QQuickTableView") || p->inherits("QQuickListView") || p->inherits("QQuickGridView") ||
              walk_detail::is_a(p, "DashDataTable"))
            return true;
        return false;
      };
      if (quiet && ((!beneath && !taker->inherits("QQuickFlickable") && taker != body) || handler_at(body, at) || in_rows()))
        continue;
      const QPoint was = w->mapFromGlobal(QCursor::pos());
      bool caught = false;
      {
        PressCatcher catcher(taker);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint());
        QCoreApplication::processEvents();
        caught = catcher.caught;
      }
      if (QRect(QPoint(0, 0), w->size()).contains(was)) QTest::mouseMove(w, was);
      if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
        std::cout << "[click] at " << qRound(at.x()) << "," << qRound(at.y()) << " on " << walk_detail::describe(taker).toStdString()
                  << (caught ? " caught" : " missed") << std::endl;
      if (caught) return {};
      // A row laid out there since (a list still making its rows as it was
      // read) took the click: it reached the page, which is what is held.
      if (QQuickItem* hit = item_at(w->contentItem(), at); hit && hit != taker && press_detail_within(hit, body) &&
                                                          !in_layer(hit, walk_detail::is_toast_layer))
        return {};
      std::string words = "after " + after + " closed, a click on the page at (" + std::to_string(qRound(at.x())) + ", " +
                          std::to_string(qRound(at.y())) + "), under where it stood, did not reach " +
                          walk_detail::describe(taker).toStdString();
      if (const QStringList held = left_in_overlay(w); !held.isEmpty())
        words += " (the window's overlay still holds " + held.join(QStringLiteral(", ")).toStdString() + ")";
      else
        words += met_at(w, at.toPoint());
      return words;
    }
  // Over a panel beneath, a part of it that takes no press is no fault.
  if (beneath) return {};
  return "after " + after + " closed, no point of the page's body under where it stood " +
         "(" + std::to_string(qRound(stood.x())) + ", " + std::to_string(qRound(stood.y())) + ", " +
         std::to_string(qRound(stood.width())) + "×" + std::to_string(qRound(stood.height())) + ") takes a click";
}

// Tables, menus and selects this check leaves alone, by the objectName of an
// item they stand in, each with its reason where it is listed.
struct PressAllowance {
  QString inside;
};

// What a further check makes of a panel a press opened (a row's sheet), once
// what it shows has come.
using PanelCheck = std::function<void(const WalkStop&, QQuickItem* panel)>;

inline WalkCheck presses_like_a_person(RunningApp& app, std::vector<PressAllowance> allowed = {},
                                       PanelCheck judge_panel = {}) {
  return [&app, allowed = std::move(allowed), judge_panel = std::move(judge_panel)](const WalkStop& stop) {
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

    // Once what a press opened has closed, the mouse still reaches the page
    // where it stood (and the window, where it went to another page).
    const auto still_lands = [&](const std::string& what, const QRectF& stood = {}) {
      const std::string words = stood.isEmpty() ? mouse_lands(w, w->contentItem(), what) : mouse_lands_under(w, stood, what);
      if (!words.empty()) ADD_FAILURE() << stop.where() << ": " << words;
    };
    const auto standing = [&] { return opened() ? box_of(panels(w).back()) : QRectF(); };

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
        QRectF stood;
        if (!soon(acted))
          ADD_FAILURE() << stop.where() << ": " << what << " opens nothing" << met_at(w, at)
                        << " (record " << record.toStdString() << ")";
        else if (opened()) {
          stood = standing();
          if (judge_panel) {
            QQuickItem* panel = panels(w).back();
            soon([&] { return waiting_indicators(panel).isEmpty(); }, std::chrono::seconds(4));
            judge_panel(stop, panel);
          }
          closes(what + "'s panel", open, nullptr, false);
        }
        restore();
        still_lands(what + "'s panel", stood);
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
      const QRectF stood = standing();
      closes(what, open, holder, true);
      restore();
      still_lands(what, stood);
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
      QRectF stood;
      if (!soon(opened))
        ADD_FAILURE() << stop.where() << ": a press never opens " << what << met_at(w, at)
                      << (kept ? "" : "; the select was made anew under the press");
      else {
        stood = standing();
        closes(what, open, kept, true);
      }
      restore();
      still_lands(what, stood);
    }
    if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
      std::cout << "[press] " << stop.where() << ": " << rows << " row, " << menu_count << " menus, " << select_count << " select\n";
  };
}

// What the step check learned over a walk: the writes a press sends only
// once a confirmation is answered, and those a press sends at once (with the
// control and the stop that sent it). The same write on both sides is a step
// that one control asks about and another takes without asking.
struct StepLedger {
  std::set<std::string> confirmed;
  std::map<std::string, std::string> direct;  // write -> where it was sent at once
  std::set<std::string> told;
  std::set<std::string> pressed_on;  // the locations where a step was pressed
};

// A check of the walk that presses, with the service's writes held (each
// refused and kept, so nothing changes), what a row and the panel a row opens
// offer: every button standing in the first pressable table of the page, and
// every button of the panel its first row opens. A press that brings a
// confirmation is answered yes, and what it then sends is a confirmed step;
// a press that sends a write without one is a step taken at once. A write
// sent at once that a confirmation stands before elsewhere fails the walk.
//
//   checks.insert(checks.end() - 1, takes_no_step_unconfirmed(app, *service, ledger));
inline WalkCheck takes_no_step_unconfirmed(RunningApp& app, mock::DemoService& service, StepLedger& ledger,
                                           std::vector<PressAllowance> allowed = {}) {
  return [&app, &service, &ledger, allowed = std::move(allowed)](const WalkStop& stop) {
    using namespace press_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w) return;
    const QString location = app.shell()->location();
    const auto held = [&] { return service.with_server([](mock::MockServer& s) { return s.take_held_writes(); }); };
    const auto hold = [&](bool on) {
      service.with_server([on](mock::MockServer& s) {
        s.hold_writes(on);
        (void)s.take_held_writes();
        return 0;
      });
    };
    const auto left_alone = [&](QQuickItem* item) {
      for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        for (const auto& a : allowed)
          if (p->objectName() == a.inside) return true;
      return false;
    };
    // The toasts' layer stands in the overlay too: a toast is no panel a row opened.
    const auto toasts = [](QQuickItem* panel) { return walk_detail::is_toast_layer(panel); };
    const auto overlay_buttons = [&] {
      std::vector<QPointer<QQuickItem>> out;
      for (QQuickItem* panel : panels(w))
        if (!toasts(panel))
          walk_detail::each_shown(panel, [&](QQuickItem* item) {
            if (item->inherits("palvo::kit::DashButtonItem") && pressable(item)) out.push_back(item);
          });
      return out;
    };
    const auto confirmation = [&]() -> QQuickItem* {
      QQuickItem* found = nullptr;
      for (QQuickItem* panel : panels(w))
        walk_detail::each_shown(panel, [&](QQuickItem* item) {
          if (!found && item->objectName() == QLatin1String("confirmButton") && pressable(item)) found = item;
        });
      return found;
    };
    const auto open_panels = [&] {
      size_t n = 0;
      for (QQuickItem* panel : panels(w)) n += toasts(panel) ? 0 : 1;
      return n;
    };
    const auto restore = [&] {
      for (int i = 0; i < 4 && open_panels() > 0; ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::qWait(120);
      }
      if (app.shell()->location() != location) {
        app.shell()->navigate(location);
        soon([&] { return app.shell()->location() == location; });
      }
    };
    // A row's end may stand past the table's edge: scrolled into sight, as a person would.
    std::vector<QPointer<QQuickItem>> scrolled;
    const auto into_sight = [&](QQuickItem* item) {
      for (QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) continue;
        scrolled.push_back(p);
        const QRectF r = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
        const qreal x = p->property("contentX").toReal();
        if (r.right() > p->width()) p->setProperty("contentX", x + r.right() - p->width() + 8);
        else if (r.left() < 0) p->setProperty("contentX", std::max<qreal>(0, x + r.left() - 8));
      }
    };
    // Presses one control; what it sent at once, or (through the confirmation
    // it brought, answered yes) what it sent once asked.
    const auto press_step = [&](QPointer<QQuickItem> button) {
      if (button && !pressable(button)) {
        into_sight(button);
        QTest::qWait(60);
      }
      if (!button || !pressable(button)) return;
      const QString what = walk_detail::describe(button);
      const QPoint at = settled_centre(button);
      if (!button || !QRect(QPoint(0, 0), w->size()).contains(at)) return;
      ledger.pressed_on.insert(stop.location);
      (void)held();
      const size_t before = open_panels();
      press(w, at);
      std::vector<std::string> sent;
      QPointer<QQuickItem> asks;
      std::optional<std::chrono::steady_clock::time_point> panel_since;
      soon([&] {
        for (auto& s : held()) sent.push_back(std::move(s));
        asks = confirmation();
        // Another panel (a dialog of its own, not a question) has stood open a
        // while: the press sent nothing.
        if (open_panels() <= before) panel_since.reset();
        else if (!panel_since) panel_since = std::chrono::steady_clock::now();
        const bool stood = panel_since && std::chrono::steady_clock::now() - *panel_since > std::chrono::milliseconds(500);
        return !sent.empty() || asks != nullptr || stood;
      }, std::chrono::milliseconds(1500));
      if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
        std::cout << "[steps]   " << what.toStdString() << ": " << sent.size() << " sent, "
                  << (asks ? "asks" : "no question") << "\n";
      // A question answered yes: what it then sends is the confirmed step.
      if (sent.empty() && asks) {
        press(w, settled_centre(asks));
        soon([&] {
          for (auto& s : held()) sent.push_back(std::move(s));
          return !sent.empty();
        }, std::chrono::seconds(3));
        for (const auto& s : sent) ledger.confirmed.insert(s);
      } else {
        for (const auto& s : sent) ledger.direct.emplace(s, stop.where() + ": " + what.toStdString());
      }
    };

    QPointer<QQuickItem> table;
    walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
      if (!table && walk_detail::is_a(item, "DashDataTable") && item->property("rowsPressable").toBool() &&
          walk_detail::shown(item) && !left_alone(item))
        table = item;
    });
    if (!table) return;
    const auto first_cell = [&] {
      QPointer<QQuickItem> found;
      if (table)
        walk_detail::each_shown(table, [&](QQuickItem* item) {
          if (!found && item->inherits("palvo::kit::DashTableCellItem") && item->property("shownRow").toInt() == 0 &&
              item->property("logicalColumn").toInt() == 0 && pressable(item))
            found = item;
        });
      return found;
    };
    // Its rows come a turn after their data (a branch changed under the same page reads anew).
    soon([&] { return !table || first_cell() != nullptr; }, std::chrono::seconds(3));
    if (!table) return;
    hold(true);
    // The steps a row offers of its own.
    std::vector<QPointer<QQuickItem>> row_steps;
    walk_detail::each_shown(table, [&](QQuickItem* item) {
      if (item->inherits("palvo::kit::DashButtonItem") && walk_detail::shown(item) && item->isEnabled())
        row_steps.push_back(item);
    });
    int pressed = 0;
    for (const auto& button : row_steps) {
      if (++pressed > 8) break;
      press_step(button);
      restore();
    }
    for (const auto& p : scrolled)
      if (p) p->setProperty("contentX", 0);
    QTest::qWait(60);
    // The steps of the panel the first row opens, each from the row anew.
    QPointer<QQuickItem> cell;
    soon([&] {
      cell = first_cell();
      return cell != nullptr;
    }, std::chrono::seconds(3));
    // Opens the first row's panel and waits until its buttons stand still
    // (a panel makes its face as it first opens); how many it offers.
    const auto open_row = [&]() -> size_t {
      if (!cell || !pressable(cell)) return 0;
      press(w, settled_centre(cell));
      size_t last = 0;
      int still = 0;
      soon([&] {
        QTest::qWait(50);
        const size_t now = overlay_buttons().size();
        still = now > 0 && now == last ? still + 1 : 0;
        last = now;
        return still >= 4;
      }, std::chrono::seconds(4));
      return last;
    };
    if (const size_t offered = cell ? open_row() : 0; offered > 0) {
      const size_t count = std::min<size_t>(offered, 8);
      restore();
      for (size_t i = 0; i < count; ++i) {
        if (open_row() == 0) break;
        const auto buttons = overlay_buttons();
        if (i < buttons.size()) press_step(buttons[i]);
        restore();
      }
    }
    hold(false);
    if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
      std::cout << "[steps] " << stop.where() << ": " << row_steps.size() << " row steps, row panel "
                << (cell ? "pressed" : "none") << "\n";
    for (const auto& [write, where] : ledger.direct) {
      if (!ledger.confirmed.count(write) || !ledger.told.insert(write).second) continue;
      ADD_FAILURE() << where << " sends " << write
                    << " at once, a step another control takes only through its confirmation";
    }
  };
}

}  // namespace palvo::app::testing
