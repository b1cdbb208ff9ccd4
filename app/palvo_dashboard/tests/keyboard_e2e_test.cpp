// The keyboard reaches every control, and the focus shows: the real program
// offscreen against the local demo service, signed in as the owner of the
// first demo business with a branch in scope, in one language a case. Tab,
// pressed as a person presses it, goes round a page of each area (the
// sidebar, the header, the page and the footer), and round every dialog,
// panel, menu and list the page's openers bring (its add buttons, the first
// edit and delete buttons and row of each table, the header's search,
// pickers and menus): every stop must stand in sight with its focus ring
// shown (the window's picture around the stop differs from the picture with
// the focus parked elsewhere), the stops must follow the reading direction
// within each part of the window (across a line from its start, then down),
// Tab must stay inside an open dialog, a dialog's confirming button must
// stand last in its footer line, and Escape must give the focus back to the
// control that opened it, its ring shown again. Nothing may be logged at
// warning level on the way.

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/services/scope.h"

#include "page_walk.h"
#include "running_app.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

// A page of each area, walked whole; the frame around them (sidebar, header,
// footer) is looked at closely on the first.
const std::vector<const char*>& pages() {
  static const std::vector<const char*> table = {
      "/discounts",         // offers: a table of pressable rows, status pills, row actions, a dialog
      "/",                  // overview
      "/orders",            // sales
      "/menu",              // menu
      "/staff/employees",   // team and people
      "/customers",         // customers
      "/inventory",         // stock
      "/reports/financial", // reports
      "/settings",          // settings
      "/access/users",      // administration
  };
  return table;
}

// Stops Tab must reach (by an objectName or its start), each where it was
// once passed over: a walk that stops reaching them fails rather than
// passing on fewer stops.
const std::vector<const char*>& must_reach() {
  static const std::vector<const char*> table = {
      "nav-/orders",      // a sidebar row
      "palette-field",    // the header's search
      "language-toggle",  // the header's language switch
      "legal-privacy",    // the footer's privacy link
      "tableRow-",        // a pressable table row
      "discountToggle-",  // the discounts' status pill
  };
  return table;
}

// The header's controls that open an overlay, by objectName (of the control
// or of the picker that holds it): opened once, on the first page.
const std::vector<const char*>& header_openers() {
  static const std::vector<const char*> table = {"palette-field", "branch-picker", "period-picker", "theme-toggle",
                                                 "user-menu"};
  return table;
}

// Stops whose focus shows other than round themselves, by kit type, each with its reason.
struct OwnFocusLook {
  const char* type;
  const char* why;
};
const std::vector<OwnFocusLook>& own_focus_looks() {
  static const std::vector<OwnFocusLook> table = {
      {"DashCalendar", "the month grid is one stop whose arrows move a day: the focus shows on that day, not round the month"},
  };
  return table;
}

// Stops the walk finds out of sight, by the objectName of a holder, each with its reason.
struct OutOfSight {
  const char* holder;
  const char* why;
};
const std::vector<OutOfSight>& reviewed_out_of_sight() {
  static const std::vector<OutOfSight> table = {};
  return table;
}

void turn(int times = 2) {
  for (int i = 0; i < times; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool soon(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  return palvo::testing::wait_until(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
      },
      bound);
}

QRectF scene_rect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The part of the item a person sees: inside the window and every clipping
// item it stands in.
QRectF seen_part(const QQuickItem* item) {
  QRectF r = scene_rect(item).intersected(QRectF(QPointF(0, 0), item->window()->size()));
  for (const QQuickItem* p = item->parentItem(); p != nullptr && !r.isEmpty(); p = p->parentItem())
    if (p->clip()) r = r.intersected(scene_rect(p));
  return r;
}

// What shows a stop's focus: a text box's frame, else the stop itself.
const QQuickItem* face_of(const QQuickItem* stop) {
  if (stop->inherits("QQuickTextEdit") || stop->inherits("QQuickTextInput")) {
    for (const QQuickItem* p = stop->parentItem(); p != nullptr; p = p->parentItem())
      if (testing::walk_detail::is_a(p, "DashFieldShell")) return p;
  }
  return stop;
}

// A stop as Tab meets it: the item and what it reads, and for a table's
// cell the row it shows now (the grid hands a cell set aside to another
// row, and a list makes its rows anew as it scrolls).
QString identity(const QQuickItem* stop) {
  QString out = QString::number(reinterpret_cast<quintptr>(stop), 16) + stop->property("semanticLabel").toString();
  for (const QQuickItem* p = stop; p != nullptr; p = p->parentItem()) {
    if (p->inherits("palvo::kit::DashTableCellItem")) return out + "@" + p->property("shownRow").toString();
  }
  return out;
}

bool within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

QString name_of(const QQuickItem* item) {
  QString out = testing::walk_detail::describe(item);
  for (const char* p : {"semanticLabel", "label", "text"}) {
    const QVariant v = item->property(p);
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) return out + " «" + v.toString().left(40) + "»";
  }
  return out;
}

// The part of the window an item stands in; the order is checked within one.
QString part_of(const QQuickItem* item) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
    if (p->inherits("QQuickPopupItem")) return QStringLiteral("overlay");
    const QString n = p->objectName();
    if (n == QLatin1String("sidebar") || n == QLatin1String("dashHeader") || n == QLatin1String("pageHost") ||
        n == QLatin1String("dashFooter"))
      return n;
  }
  return QStringLiteral("window");
}

// Pixels that differ visibly between two pictures inside `area`, less those in `left_out`.
int changed_pixels(const QImage& a, const QImage& b, const QRect& area, const QRect& left_out = {}) {
  const QRect r = area.intersected(a.rect()).intersected(b.rect());
  int changed = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      if (!left_out.isNull() && left_out.contains(x, y)) continue;
      const int d = std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                    std::abs(qBlue(pa[x]) - qBlue(pb[x]));
      if (d > 40) ++changed;
    }
  }
  return changed;
}

// Whether `now` comes after `before` in the reading direction: along the
// line from its start, else lower down, else at the top of a column further
// along. A stop inside the one before it (a row's controls) is after it.
bool reads_after(const QRectF& before, const QRectF& now, bool rtl) {
  if (before.contains(now.center()) || now.contains(before.center())) return true;
  const qreal overlap = std::min(before.bottom(), now.bottom()) - std::max(before.top(), now.top());
  if (overlap > 0.5 * std::min(before.height(), now.height()))
    return rtl ? now.center().x() < before.center().x() : now.center().x() > before.center().x();
  if (now.top() >= before.top() - 2) return true;
  return rtl ? now.right() <= before.left() + 2 : now.left() >= before.right() - 2;
}

struct KeyboardWalk {
  KeyboardWalk(testing::RunningApp& running, bool rtl) : app(running), rtl(rtl) {
    park = new QQuickItem(window()->contentItem());
    park->setSize(QSizeF(1, 1));
    park->setFlag(QQuickItem::ItemIsFocusScope, false);
  }
  testing::RunningApp& app;
  bool rtl;
  QQuickItem* park = nullptr;
  QStringList faults;
  int stops = 0;
  int rings = 0;
  QSet<QString> reached;  // the objectNames of the stops met
  QStringList opened;  // what the walk opened, for the log
  // The header and sidebar are looked at closely once.
  bool frame_seen = false;

  QQuickWindow* window() const { return app.harness.window(); }
  QQuickItem* focused() const { return window()->activeFocusItem(); }

  // The overlay on top, if any.
  QQuickItem* top_popup() const { return testing::walk_detail::top_working_layer(window(), true); }

  void fault(const QString& where, const QString& what) { faults << where + ": " + what; }

  // PALVO_WALK_SHOTS=<folder>: the picture of the first few stops of each
  // part of the window on each round, for a person to look at.
  std::map<QString, int> shots;
  void save_shot(const QImage& image, const QString& where, const QString& part) {
    const QByteArray dir = qgetenv("PALVO_WALK_SHOTS");
    if (dir.isEmpty()) return;
    const QString key = where + "|" + part;
    const int n = shots[key]++;
    if (n >= 3) return;
    QString name = QStringLiteral("keyboard-%1-%2-%3").arg(where, part).arg(n);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    QDir().mkpath(QString::fromLocal8Bit(dir));
    image.save(QString::fromLocal8Bit(dir) + "/" + name.left(120) + ".png");
  }

  // The focus ring shows: the picture around the stop with the focus on it
  // differs from the picture with the focus parked, along at least half its
  // outline (a ring, an outline or a shaded face all do).
  void rings_when_focused(QQuickItem* stop, const QString& where) {
    scroll_settle();
    for (const OwnFocusLook& own : own_focus_looks())
      if (testing::walk_detail::is_a(stop, own.type)) return;
    // A page still placing what came late moves the stop as it is scrolled to.
    soon([&] { return !seen_part(face_of(stop)).isEmpty(); }, std::chrono::seconds(1));
    QRectF seen = seen_part(face_of(stop));
    // A popup still opening (slowed by a loaded machine) shows a sliver of
    // it: a stop seen only in part is read once that part has held still
    // for a few frames.
    if (seen != scene_rect(face_of(stop))) {
      QElapsedTimer held;
      held.start();
      soon(
          [&] {
            const QRectF now = seen_part(face_of(stop));
            if (now != seen) {
              seen = now;
              held.restart();
            }
            return held.elapsed() >= 100;
          },
          std::chrono::seconds(1));
    }
    if (seen.width() < 1 || seen.height() < 1) {
      for (const OutOfSight& reviewed : reviewed_out_of_sight())
        for (const QQuickItem* p = stop; p != nullptr; p = p->parentItem())
          if (p->objectName() == QLatin1String(reviewed.holder)) return;
      fault(where, name_of(stop) + " has the focus out of sight");
      return;
    }
    QRect around = seen.adjusted(-4, -4, 4, 4).toAlignedRect();
    const int outline = static_cast<int>(seen.width() + seen.height());
    const Compared first = compare_focus(stop, around, false);
    save_shot(first.with_focus, where, part_of(stop));
    if (first.changed >= outline) {
      ++rings;
      return;
    }
    // Before it is called missing: the same two pictures once the window is
    // idle (no read in flight, nothing left to lay out, a few calm frames) and
    // what stands around the stop has stopped changing, with the focus where
    // each picture needs it, around the stop where it stands then (something
    // that came late, as a dialog settles, can redraw, move the stop or move
    // the focus between the two).
    stop->forceActiveFocus(Qt::TabFocusReason);
    int calm = 0;
    soon(
        [&] {
          turn(1);
          const bool busy = app.reading() || QQuickTest::qIsPolishScheduled(window());
          calm = busy ? 0 : calm + 1;
          return calm >= 6;
        },
        std::chrono::seconds(3));
    if (const QRectF now = seen_part(face_of(stop)); now.width() >= 1 && now.height() >= 1) seen = now;
    around = seen.adjusted(-4, -4, 4, 4).toAlignedRect();
    const Compared again = compare_focus(stop, around, true);
    if (again.changed >= outline) {
      ++rings;
      return;
    }
    QString focus_note;
    if (again.focus_with != stop) focus_note += ", the focus on " + describe_focus(again.focus_with) + " with it";
    if (again.focus_without != park) focus_note += ", on " + describe_focus(again.focus_without) + " without it";
    fault(where, name_of(stop) + " shows no focus ring (" + QString::number(again.changed) + " pixels change around " +
                     QString::number(seen.width()) + "x" + QString::number(seen.height()) + focus_note + ")");
  }

  struct Compared {
    QImage with_focus;
    int changed = 0;
    QQuickItem* focus_with = nullptr;
    QQuickItem* focus_without = nullptr;
  };

  QString describe_focus(const QQuickItem* item) const { return item ? name_of(item) : QStringLiteral("nothing"); }

  // The picture around `stop` with the focus on it against the picture with
  // the focus parked; `still`: each taken once two in a row agree around it.
  Compared compare_focus(QQuickItem* stop, const QRect& around, bool still) {
    const auto picture = [&] {
      QImage now = window()->grabWindow();
      if (!still) return now;
      for (int i = 0; i < 20; ++i) {
        turn(2);
        QTest::qWait(10);
        QImage next = window()->grabWindow();
        if (changed_pixels(now, next, around) == 0) return next;
        now = std::move(next);
      }
      return now;
    };
    Compared out;
    if (still) {
      stop->forceActiveFocus(Qt::TabFocusReason);
      turn(1);
    }
    out.with_focus = picture();
    out.focus_with = focused();
    park->forceActiveFocus(Qt::OtherFocusReason);
    turn(1);
    const QImage without = picture();
    out.focus_without = focused();
    stop->forceActiveFocus(Qt::TabFocusReason);
    turn(1);
    out.changed = changed_pixels(out.with_focus, without, around);
    return out;
  }

  // A scroll that the focus brought runs its course (under reduced motion at once).
  void scroll_settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QTest::qWait(1);
    }
  }

  bool is_opener(QQuickItem* stop, bool& row_seen, bool& edit_seen, bool& delete_seen) const {
    if (stop->inherits("palvo::kit::DashTableRowFocusItem")) {
      if (row_seen) return false;
      row_seen = true;
      return true;
    }
    if (stop->inherits("palvo::kit::DashButtonItem")) {
      auto* icon = stop->property("icon").value<QObject*>();
      const QString glyph = icon ? icon->property("name").toString() : QString();
      if (glyph.contains(QLatin1String("plus"))) return true;
      if (glyph == QLatin1String("pencil") && !edit_seen) return edit_seen = true;
      if (glyph == QLatin1String("trash-2") && !delete_seen) return delete_seen = true;
    }
    return false;
  }

  bool is_header_opener(QQuickItem* stop) const {
    for (const char* name : header_openers()) {
      for (const QQuickItem* p = stop; p != nullptr && p->objectName() != QLatin1String("dashHeader"); p = p->parentItem())
        if (p->objectName() == QLatin1String(name) || p->property("name").toString() == QLatin1String(name)) return true;
    }
    return false;
  }

  // Tab round the window, or round the overlay `inside`, from where the focus
  // is: each stop is checked, and `visit` may open what it opens.
  // An overlay that opens with the focus on one of its stops starts the
  // round there: it is looked at when Tab comes back to it, and the round
  // ends. A list that closes on Tab and gives the focus back to its opener
  // ends it too.
  void cycle(const QString& where, QQuickItem* inside, int bound, const std::function<void(QQuickItem*)>& visit,
             QQuickItem* opener = nullptr) {
    QPointer<QQuickItem> first;
    QPointer<QQuickItem> previous;
    QStringList seen;
    QQuickItem* start = focused();
    // Where an overlay's order begins: a round that opened further on comes
    // back to it from its end.
    QQuickItem* order_start = inside ? inside->nextItemInFocusChain(true) : nullptr;
    bool start_looked_at = true;
    if (inside && start && within(start, inside) && start->activeFocusOnTab()) {
      first = start;
      seen << identity(start);
      start_looked_at = false;
    }
    for (int i = 0; i < bound; ++i) {
      QTest::keyClick(window(), Qt::Key_Tab);
      turn();
      QQuickItem* stop = focused();
      // A list that Tab closes: the focus is back on its opener or on the next control.
      if (inside && opener && top_popup() != inside &&
          (stop == opener || stop == opener->nextItemInFocusChain(true)))
        return;
      if (!stop || stop == park || stop == window()->contentItem()) {
        fault(where, "Tab leaves the focus nowhere" + (previous ? " after " + name_of(previous) : QString()));
        return;
      }
      if (stop == first) {
        if (!start_looked_at) rings_when_focused(stop, where);
        return;
      }
      if (inside && !within(stop, inside)) {
        fault(where, "Tab leaves the open overlay for " + name_of(stop));
        return;
      }
      if (seen.contains(identity(stop))) {
        fault(where, "Tab goes round without coming back to " + (first ? name_of(first) : QString("the first stop")) +
                         ", at " + name_of(stop));
        return;
      }
      seen << identity(stop);
      if (!first) first = stop;
      ++stops;
      reached.insert(stop->objectName());
      const QString part = part_of(stop);
      const bool close_look = inside || frame_seen == false || part == QLatin1String("pageHost");
      if (close_look) {
        rings_when_focused(stop, where);
        if (previous && part_of(previous) == part && stop != order_start &&
            !reads_after(scene_rect(previous), scene_rect(stop), rtl))
          fault(where, name_of(stop) + " comes after " + name_of(previous) + " against the reading order");
      }
      previous = stop;
      if (visit) visit(stop);
      if (!focused()) return;
    }
    fault(where, "Tab does not come round within " + QString::number(bound) + " stops");
  }

  // A dialog's footer reads as its buttons stand: in a line of buttons, the
  // one that confirms (the primary or destructive one) comes last in the
  // reading direction, after Cancel and the others, and Tab meets them in
  // that order (a button not yet enabled included: its place in the order
  // is where it stands among the dialog's items).
  void footer_in_reading_order(QQuickItem* overlay, const QString& where) {
    if (overlay->parent() == nullptr || !overlay->parent()->inherits("QQuickDialog")) return;  // a popover's chips are no footer
    struct Button {
      QQuickItem* item;
      QRectF at;
      bool confirms;
    };
    std::vector<Button> buttons;
    testing::walk_detail::each_shown(overlay, [&](QQuickItem* item) {
      if (!item->inherits("palvo::kit::DashButtonItem") || !testing::walk_detail::shown(item)) return;
      if (item->property("text").toString().isEmpty()) return;  // an icon button, not a footer's
      const int variant = item->property("variant").toInt();  // Kit.Primary 0, Kit.Destructive 1
      buttons.push_back({item, scene_rect(item), variant == 0 || variant == 1});
    });
    const auto same_line = [](const Button& a, const Button& b) {
      const qreal overlap = std::min(a.at.bottom(), b.at.bottom()) - std::max(a.at.top(), b.at.top());
      return overlap >= 0.5 * std::min(a.at.height(), b.at.height());
    };
    const auto reads_later = [&](const Button& a, const Button& b) {  // a after b
      return rtl ? a.at.center().x() < b.at.center().x() : a.at.center().x() > b.at.center().x();
    };
    // `buttons` stands in the order of the dialog's items, the order Tab takes.
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j)
        if (same_line(buttons[i], buttons[j]) && reads_later(buttons[i], buttons[j]))
          fault(where, "Tab reaches " + name_of(buttons[i].item) + " before " + name_of(buttons[j].item) +
                           ", which stands before it in the footer");
    for (const Button& confirm : buttons) {
      if (!confirm.confirms) continue;
      // The button at the end of the confirming one's line.
      const Button* last = &confirm;
      for (const Button& other : buttons)
        if (same_line(other, confirm) && reads_later(other, *last)) last = &other;
      if (!last->confirms)
        fault(where, name_of(last->item) + " ends the footer after " + name_of(confirm.item) +
                         ": the confirming button comes last");
    }
  }

  // Opens what the stop opens with the keyboard, walks it, closes it with
  // Escape and checks that the focus is back on the stop. False when the
  // press led to another page.
  bool open_from(QQuickItem* stop, const QString& where) {
    const QPointer<QQuickItem> opener = stop;
    const QString opener_name = stop->objectName();
    const QString path = app.shell()->path();
    QQuickItem* below = top_popup();
    const QString label = where + " › " + name_of(stop);
    QTest::keyClick(window(), Qt::Key_Space);
    soon([&] { return top_popup() != below || app.shell()->path() != path; }, std::chrono::seconds(3));
    if (app.shell()->path() != path) {
      opened << label + " (goes to " + app.shell()->path() + ")";
      return false;
    }
    QQuickItem* overlay = top_popup();
    if (!overlay || overlay == below) return true;  // it acts in place (a switch, a toggle)
    opened << label;
    // What it shows has come (a sheet reads its record as it opens).
    soon([&] { return testing::waiting_indicators(overlay).isEmpty(); });
    turn(3);
    // A sheet whose lists are still coming in on a loaded machine grows as it is
    // walked; a trap is caught by a stop met twice, so the bound is generous.
    footer_in_reading_order(overlay, label);
    cycle(label, overlay, 200, {}, opener);
    if (top_popup() == below) {
      // A list that Tab closed moves on from its opener, as from a field;
      // the page's round goes on from the opener.
      if (opener && focused() != opener && focused() != opener->nextItemInFocusChain(true))
        fault(label, "Tab closes it and leaves the focus away from its opener and the control after it");
      if (opener) opener->forceActiveFocus(Qt::TabFocusReason);
      return true;
    }
    QTest::keyClick(window(), Qt::Key_Escape);
    if (!soon([&] { return top_popup() == below; })) {
      fault(label, "Escape does not close it");
      return true;
    }
    // A page made anew under the dialog (its address changed) has the same
    // control again, once it is built.
    const auto back_on_opener = [&] {
      return opener ? focused() == opener : !opener_name.isEmpty() && focused() && focused()->objectName() == opener_name;
    };
    soon(back_on_opener, std::chrono::seconds(2));
    const bool back = back_on_opener();
    if (!back) {
      fault(label, "Escape leaves the focus on " + (focused() ? name_of(focused()) : QString("nothing")) +
                       ", not on its opener");
      return true;
    }
    const QVariant ring = focused()->property("visualFocus");
    if (ring.isValid() && !ring.toBool()) fault(label, "the opener has the focus back without its ring");
    return true;
  }

  void page(const char* location, bool with_header) {
    const QString where = QString::fromLatin1(location) + (rtl ? " (ar)" : " (en)");
    testing::PageWalk settle(app, where.toStdString());
    settle.open(location);
    park->forceActiveFocus(Qt::OtherFocusReason);
    turn();
    bool row_seen = false, edit_seen = false, delete_seen = false;
    bool left = false;
    cycle(where, nullptr, 400, [&](QQuickItem* stop) {
      if (left) return;
      const bool opens = part_of(stop) == QLatin1String("pageHost") ? is_opener(stop, row_seen, edit_seen, delete_seen)
                                                                     : with_header && is_header_opener(stop);
      if (opens && !open_from(stop, where)) {
        left = true;
        // Back to the page, and on from where the walk was.
        settle.open(location);
        park->forceActiveFocus(Qt::OtherFocusReason);
      }
    });
    frame_seen = true;
  }
};

// The program in `language`, on its sign-in page.
bool boot_in(testing::RunningApp& app, const mock::DemoService& demo, const std::string& language) {
  return app.boot(demo.base_url(), [&](BootDeps& deps) {
    deps.preferred_languages = [language] { return std::vector<std::string>{language}; };
    deps.locale_name = [language] { return language == "ar" ? std::string("ar_EG") : std::string("en_US"); };
  }) && app.wait([&] { return app.find("signInPage") != nullptr; });
}

void walk_in(const std::string& language) {
  testing::LoggedWarnings warnings;
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  testing::RunningApp app;
  ASSERT_TRUE(boot_in(app, *demo, language));
  app.sign_in(kOwner, demo->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());

  // PALVO_WALK_DARK=1: the walk in the dark theme (for its pictures).
  if (qEnvironmentVariableIsSet("PALVO_WALK_DARK")) app.container->notifier(themePrefProvider).set("dark");
  KeyboardWalk walk(app, language == "ar");
  bool first = true;
  for (const char* location : pages()) {
    walk.page(location, first);
    first = false;
  }
  std::cout << "stops: " << walk.stops << ", rings seen: " << walk.rings << "\n";
  for (const QString& o : walk.opened) std::cout << "opened: " << o.toStdString() << "\n";
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.size() << " faults:\n" << walk.faults.join('\n').toStdString();
  for (const char* name : must_reach()) {
    EXPECT_TRUE(std::any_of(walk.reached.begin(), walk.reached.end(),
                            [&](const QString& r) { return r.startsWith(QLatin1String(name)); }))
        << "Tab never reached " << name;
  }
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged:\n  " << logged.join("\n  ").toStdString();
}

// The keyboard's short ways: sign-in's first Tab is the e-mail field; a page
// opened (as the sidebar or the palette opens it) takes the keyboard at its
// title, from which its first action is a few Tab presses on (a bound the walk
// keeps, page by page); F6 goes round the sidebar's current page, the header
// and the page's title; an action whose control goes with it (an approved
// request's row) leaves the keyboard on the control that now stands there,
// not on nothing nor back at the window's first control.
constexpr int kTabsToFirstAction = 6;

bool is_heading(const QQuickItem* item) {
  QAccessibleInterface* reading = item ? QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item)) : nullptr;
  return reading && reading->role() == QAccessible::Heading && !reading->text(QAccessible::Name).isEmpty();
}

bool is_action(const QQuickItem* item) {
  QAccessibleInterface* reading = item ? QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item)) : nullptr;
  return reading && reading->role() == QAccessible::Button;
}

void short_ways_in(const std::string& language) {
  testing::LoggedWarnings warnings;
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  testing::RunningApp app;
  ASSERT_TRUE(boot_in(app, *demo, language));
  QQuickWindow* window = app.harness.window();
  const auto focused = [&] { return window->activeFocusItem(); };
  // Sign-in starts with nothing of its form focused (a reader starts at the
  // page, not in a field it did not ask for); the first Tab is the e-mail.
  QQuickItem* form = app.find("signInForm");
  ASSERT_TRUE(form);
  turn(3);
  EXPECT_FALSE(focused() && within(focused(), form)) << "sign-in starts on " << name_of(focused()).toStdString();
  // The page itself holds it, read by the title it shows: a reader left on
  // the bare window takes a field the first Tab reached before the reader
  // echoed the key (a busy machine) for where it already stood, unsaid.
  const std::function<QQuickItem*(QQuickItem*)> heading_in = [&](QQuickItem* at) -> QQuickItem* {
    if (is_heading(at)) return at;
    for (const auto children = at->childItems(); QQuickItem* child : children)
      if (QQuickItem* found = heading_in(child)) return found;
    return nullptr;
  };
  QQuickItem* page = app.find("signInPage");
  QQuickItem* title = heading_in(form);
  QAccessibleInterface* reading = page ? QAccessible::queryAccessibleInterface(page) : nullptr;
  EXPECT_TRUE(page && focused() == page && title && reading &&
              reading->text(QAccessible::Name) == QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name))
      << "sign-in starts on " << name_of(focused()).toStdString() << ", not on the page read by its title";
  QTest::keyClick(window, Qt::Key_Tab);
  turn();
  EXPECT_TRUE(focused() && within(focused(), app.find("signin-email")))
      << "the first Tab on sign-in goes to " << name_of(focused()).toStdString();
  app.sign_in(kOwner, demo->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
  QStringList faults;
  QQuickItem* host = app.find("pageHost");
  ASSERT_TRUE(host);
  std::vector<const char*> locations = pages();
  locations.push_back("/staff/approvals");
  for (const char* location : locations) {
    const QString where = QString::fromLatin1(location) + " (" + QString::fromStdString(language) + ")";
    testing::PageWalk settle(app, where.toStdString());
    settle.open(location);
    turn(3);
    // At its start: its title, or (a page without one) its first control.
    if (!focused() || !within(focused(), host) || !(is_heading(focused()) || focused()->activeFocusOnTab())) {
      faults << where + ": opens with the keyboard on " + (focused() ? name_of(focused()) : QString("nothing"));
      continue;
    }
    int tabs = 0;
    while (tabs < kTabsToFirstAction && !(is_action(focused()) && within(focused(), host))) {
      QTest::keyClick(window, Qt::Key_Tab);
      turn();
      ++tabs;
    }
    std::cout << "[keys] " << where.toStdString() << ": first action " << (focused() ? name_of(focused()).toStdString() : "")
              << " after " << tabs << " Tab presses\n";
    if (!(is_action(focused()) && within(focused(), host)))
      faults << where + ": no action of the page within " + QString::number(kTabsToFirstAction) + " Tab presses of its title";
  }
  // F6 round the frame, from the page.
  QQuickItem* sidebar = app.find("sidebar");
  QQuickItem* header = app.find("dashHeader");
  ASSERT_TRUE(sidebar && header);
  focused()->forceActiveFocus(Qt::TabFocusReason);
  for (const auto& [region, what] : std::vector<std::pair<QQuickItem*, const char*>>{
           {sidebar, "the sidebar"}, {header, "the header"}, {host, "the page"}}) {
    QTest::keyClick(window, Qt::Key_F6);
    turn();
    if (!within(focused(), region)) faults << QString("F6 does not reach %1, but %2").arg(what, name_of(focused()));
  }
  // The access section's tabs stand for pages: an arrow on them opens the
  // next page with the keyboard on that page's tab, where the next arrow
  // goes on (back), as between one page's own tabs.
  {
    testing::PageWalk settle(app, "/access/users");
    settle.open("/access/users");
    turn(3);
    const auto on_tab = [&](const QString& path) {
      QQuickItem* tabs = app.find("adminAccessTabs");
      QAccessibleInterface* reading = focused() ? QAccessible::queryAccessibleInterface(focused()) : nullptr;
      return app.shell()->path() == path && tabs && within(focused(), tabs) && reading &&
             reading->role() == QAccessible::PageTab && reading->state().selected;
    };
    for (int tabs = 0; tabs < 12 && !on_tab(QStringLiteral("/access/users")); ++tabs) {
      QTest::keyClick(window, Qt::Key_Tab);
      turn();
    }
    const Qt::Key forward = language == "ar" ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key back = language == "ar" ? Qt::Key_Right : Qt::Key_Left;
    if (!on_tab(QStringLiteral("/access/users"))) {
      faults << "/access/users: Tab reaches no tab of the section";
    } else {
      for (const auto& step : {std::pair{forward, QStringLiteral("/access/roles")},
                               std::pair{back, QStringLiteral("/access/users")}}) {
        const QString& path = step.second;
        QTest::keyClick(window, step.first);
        app.wait([&] { return on_tab(path); });
        turn(3);
        if (!on_tab(path))
          faults << "/access: an arrow on the section's tabs opened " + app.shell()->path() + " with the keyboard on " +
                        (focused() ? name_of(focused()) : QString("nothing"));
      }
    }
  }
  // The approvals page: Approve takes its row away; the keyboard stays in the page, on a control.
  {
    testing::PageWalk settle(app, "/staff/approvals");
    settle.open("/staff/approvals");
    turn(3);
    QQuickItem* approve = nullptr;
    for (int tabs = 0; tabs < 60 && !approve; ++tabs) {
      QTest::keyClick(window, Qt::Key_Tab);
      turn();
      if (focused() && focused()->objectName().startsWith(QLatin1String("approve-"))) approve = focused();
    }
    if (!approve) {
      faults << "/staff/approvals: Tab reaches no Approve button";
    } else {
      const QPointer<QQuickItem> pressed = approve;
      const QString name = approve->objectName();
      QTest::keyClick(window, Qt::Key_Space);
      app.wait([&] { return pressed.isNull() || !pressed->isVisible(); });
      turn(3);
      QQuickItem* now = focused();
      const bool kept = now && now != window->contentItem() && now->activeFocusOnTab() && within(now, host);
      if (!kept) faults << "/staff/approvals: after Approve the keyboard is on " + (now ? name_of(now) : QString("nothing"));
      else std::cout << "[keys] after Approve of " << name.toStdString() << ": " << name_of(now).toStdString() << "\n";
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged:\n  " << logged.join("\n  ").toStdString();
}

TEST(KeyboardEndToEnd, ShortWaysAndTheFocusKeptInEnglish) { short_ways_in("en"); }
TEST(KeyboardEndToEnd, ShortWaysAndTheFocusKeptInArabic) { short_ways_in("ar"); }

TEST(KeyboardEndToEnd, TabReachesEveryControlWithItsRingInEnglish) { walk_in("en"); }
TEST(KeyboardEndToEnd, TabReachesEveryControlWithItsRingInArabic) { walk_in("ar"); }

}  // namespace
}  // namespace palvo::app
