#pragma once
// A check of the page walk that picks days where a calendar stands over what
// lies beneath it. On each page and tab it looks for the triggers of dates'
// calendars and of ranges' (a period's, the header's among them) on the page
// itself and in every dialog or panel the page's buttons, menu entries and
// first rows open (pressing, in a panel that shows none, the buttons that add
// to the form, as a sale window is added). Each date's calendar is opened anew
// for every third day it shows, and that day is pressed, as a person presses
// it; a range's calendar, which stays open while both ends are picked, has
// every third day pressed in one opening. The days stand over the page (its
// tables' rows), and over the panel holding the trigger too. The press must
// stay in the calendar: the panel holding the trigger stands open after it,
// the page stays where it was, and nothing else opens (a row beneath that
// took the press opens its record). The demo service carries every write out
// and undoes it.
//
//   CalendarLedger ledger;
//   walk.walk(locations, {picks_days_over_what_lies_beneath(app, *service, ledger)});

#include "page_walk.h"
#include "press_walk.h"
#include "rights_walk.h"

#include "palvo/app/mock/demo_service.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

// What the walk met: the calendars it opened (each as "page | what opened its
// panel | which trigger"), the days it pressed over what lay beneath, and
// what it pressed to look for triggers (a page's tabs share its header).
struct CalendarLedger {
  std::set<std::string> calendars;
  int days = 0;
  std::set<std::string> openers;
  // The days pressed on each page (its path), in its panels too: in dates'
  // calendars, and in ranges'.
  std::map<std::string, int> days_at;
  std::map<std::string, int> range_days_at;
};

namespace calendar_detail {

using press_detail::bring_into_sight;
using press_detail::panels;
using press_detail::press;
using press_detail::pressable;
using press_detail::settled_centre;
using press_detail::soon;

// Shown and enabled, wherever its view is scrolled to: a person scrolls to it.
inline bool usable(QQuickItem* item) { return walk_detail::shown(item) && item->isEnabled(); }

// Scrolls the item into sight; whether a person can press it there.
inline bool reach(QQuickItem* item) {
  bring_into_sight(item);
  return pressable(item);
}

// The trigger of a date's calendar: a select's trigger marked with a calendar.
inline bool is_calendar_trigger(QQuickItem* item) {
  return item->inherits("palvo::kit::DashSelectTriggerItem") &&
         item->property("leadingIcon").toString() == QLatin1String("calendar") && usable(item);
}

// The trigger of a range's calendar (a period's): the button a range picker
// opens its presets and calendar with.
inline bool is_range_trigger(QQuickItem* item) {
  return item->inherits("palvo::kit::DashButtonItem") && item->objectName() == QLatin1String("rangeTrigger") &&
         usable(item);
}

// A field of one date, by its type: each holds one trigger of its calendar.
inline bool is_date_field(const QQuickItem* item) {
  return walk_detail::is_a(item, "DashDateField") || walk_detail::is_a(item, "TeamDateField");
}

// The triggers of the calendars under `root`, dates' and ranges'.
inline std::vector<QPointer<QQuickItem>> calendar_triggers(QQuickItem* root) {
  std::vector<QPointer<QQuickItem>> out;
  if (!root) return out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (walk_detail::shown(item) && (is_calendar_trigger(item) || is_range_trigger(item))) out.push_back(item);
  });
  return out;
}

// The date fields shown and enabled under `root` that hold no trigger the
// walk knows: their calendars would go unpressed without a word.
inline QStringList unknown_date_fields(QQuickItem* root) {
  QStringList out;
  if (!root) return out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!is_date_field(item) || !usable(item)) return;
    bool known = false;
    walk_detail::each_shown(item, [&](QQuickItem* inner) { known = known || is_calendar_trigger(inner); });
    if (!known) out.push_back(walk_detail::describe(item));
  });
  return out;
}

// A button that adds to the form it stands in (marked with a plus).
inline bool adds_to_form(QQuickItem* item) {
  if (!item->inherits("palvo::kit::DashButtonItem") || !usable(item)) return false;
  const QObject* icon = item->property("icon").value<QObject*>();
  return icon && icon->property("name").toString() == QLatin1String("plus");
}

// The days a calendar standing in `panel` shows, by their objectName.
inline std::vector<QPointer<QQuickItem>> days_in(QQuickItem* panel) {
  std::vector<QPointer<QQuickItem>> out;
  walk_detail::each_shown(panel, [&](QQuickItem* item) {
    if (item->objectName().startsWith(QLatin1String("day-")) && walk_detail::shown(item)) out.push_back(item);
  });
  return out;
}

inline QRectF scene_box(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace calendar_detail

inline WalkCheck picks_days_over_what_lies_beneath(RunningApp& app, mock::DemoService& service, CalendarLedger& ledger) {
  service.with_server([](mock::MockServer& s) {
    s.undo_writes(true);
    return 0;
  });
  return [&app, &service, &ledger](const WalkStop& stop) {
    using namespace calendar_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w) return;
    const QString location = app.shell()->location();
    const std::string page_path = location.section(u'?', 0, 0).toStdString();
    const rights_detail::StopPanels at{app, service, w, location};
    const auto working = [&] { return at.working(); };
    const auto top = [&] { return at.top(); };
    const auto standing = [&](QQuickItem* p) {
      const auto open = working();
      return std::find(open.begin(), open.end(), p) != open.end();
    };
    const auto page_now = [&] { return at.page_now(); };
    // The triggers standing in the holder at the end of `path`; with the
    // page, those of the header over it (the period's).
    const auto triggers_of = [&](QQuickItem* holder, const auto& path) {
      auto out = calendar_triggers(holder);
      if (path.empty())
        for (const auto& t : calendar_triggers(app.control(QStringLiteral("dashHeader")))) out.push_back(t);
      return out;
    };
    const auto restore = [&] { at.restore(); };
    const auto stand_still = [&](QPointer<QQuickItem> root, bool rows_too) { at.stand_still(root, rows_too); };

    // How the holder of some triggers is reached from the page: presses of
    // the page's actions, then of a menu's entry.
    using Path = std::vector<rights_detail::Action>;
    // Opens the holder at the end of `path` anew (the page itself for an
    // empty path), with the buttons that add to its form pressed when it
    // shows no trigger; none when it no longer opens.
    const auto reopen = [&](const Path& path) -> QPointer<QQuickItem> {
      restore();
      QPointer<QQuickItem> root = page_now();
      stand_still(root, true);
      for (size_t i = 0; i < path.size(); ++i) {
        QPointer<QQuickItem> item = rights_detail::find_again(root, path[i], i == 0);
        if (!item) return nullptr;
        QQuickItem* was = top();
        press(w, settled_centre(item));
        // What the press opens has come once a new panel stands, else once
        // the window is idle: a dialog the program is still at work on (a
        // read it waits on, a slow build on a loaded machine) is waited for.
        const auto opened = [&] { return top() != nullptr && top() != was; };
        if (!palvo::testing::wait_while_working(
                opened, [&] { return app.reading() || QQuickTest::qIsPolishScheduled(w); },
                std::chrono::milliseconds(800), std::chrono::seconds(15)))
          return nullptr;
        // A dialog may write itself into the address; another page is not a panel.
        if (app.shell()->location().section(u'?', 0, 0) != location.section(u'?', 0, 0)) return nullptr;
        root = top();
        stand_still(root, false);
        // A panel the address opens may be made anew as the page follows it.
        if (!root || root != top()) {
          root = top();
          stand_still(root, false);
        }
        if (!root) return nullptr;
      }
      if (!path.empty() && root && calendar_triggers(root).empty() && !rights_detail::is_menu(root)) {
        std::vector<QPointer<QQuickItem>> adds;
        walk_detail::each_shown(root, [&](QQuickItem* item) {
          if (adds_to_form(item)) adds.push_back(item);
        });
        for (const auto& add : adds) {
          if (!add || !reach(add)) continue;
          press(w, settled_centre(add));
          QTest::qWait(120);
        }
        if (!adds.empty()) stand_still(root, false);
      }
      return root;
    };

    // Every day of every calendar whose trigger stands in the holder at the
    // end of `path`, each pressed from the calendar opened anew.
    // A holder that opened once and no longer opens leaves the rest of its
    // calendars' days unpressed: said, never passed over.
    const auto lost = [&](const std::string& opened_by, const std::string& left) {
      ADD_FAILURE() << stop.where() << ": " << opened_by << " no longer opens, so " << left << " go unpressed";
    };
    const auto walk_calendars = [&](const Path& path, const std::string& opened_by) {
      QPointer<QQuickItem> holder = reopen(path);
      if (!holder) {
        if (!path.empty()) lost(opened_by, "its calendars' days");
        return;
      }
      if (const QStringList unknown = unknown_date_fields(holder); !unknown.isEmpty())
        ADD_FAILURE() << stop.where() << ": " << opened_by << " shows date fields with no calendar trigger the walk knows: "
                      << unknown.join(QStringLiteral("; ")).toStdString();
      const size_t fields = triggers_of(holder, path).size();
      for (size_t f = 0; f < fields; ++f) {
        const std::string which = page_path + " | " + opened_by + " | trigger " + std::to_string(f + 1);
        if (ledger.calendars.count(which)) continue;
        ledger.calendars.insert(which);
        // Opens the calendar of trigger f; its panel, or none.
        const auto open_calendar = [&]() -> QQuickItem* {
          if (!holder) return nullptr;
          const auto triggers = triggers_of(holder, path);
          if (f >= triggers.size() || !triggers[f] || !reach(triggers[f])) return nullptr;
          const auto before = working();
          press(w, settled_centre(triggers[f]));
          QQuickItem* calendar = nullptr;
          soon([&] {
            for (QQuickItem* p : working())
              if (std::find(before.begin(), before.end(), p) == before.end() && !days_in(p).empty()) calendar = p;
            return calendar != nullptr;
          }, std::chrono::seconds(3));
          return calendar;
        };
        // A range's calendar stays open for the other end: its days are all
        // pressed in one opening.
        bool range = false;
        if (const auto triggers = triggers_of(holder, path); f < triggers.size() && triggers[f])
          range = is_range_trigger(triggers[f]);
        QQuickItem* calendar = open_calendar();
        if (!calendar) {
          ADD_FAILURE() << stop.where() << ": " << opened_by << ", the date's trigger " << f + 1
                        << " opens no calendar";
          holder = reopen(path);
          continue;
        }
        // Every day in the window stands over the page, and over the panel
        // holding the trigger too: both lie beneath the calendar.
        std::vector<QString> days;
        for (const auto& day : days_in(calendar))
          if (QRectF(0, 0, w->width(), w->height()).contains(scene_box(day).center())) days.push_back(day->objectName());
        if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
          std::cout << "[calendar] " << which << ": " << days.size() << " days" << std::endl;
        // Every third day: a step prime to the week's seven meets every
        // column of the month and each of its weeks twice or more, so every
        // part of the page beneath is pressed over, at a third of the cost.
        constexpr size_t kDayStep = 3;
        for (size_t d = 0; d < days.size(); d += kDayStep) {
          if (d > 0 && !(range && standing(calendar))) calendar = open_calendar();
          if (!calendar) {
            ADD_FAILURE() << stop.where() << ": " << opened_by << ", the calendar of trigger " << f + 1
                          << " no longer opens after " << days[d - kDayStep].toStdString();
            break;
          }
          QPointer<QQuickItem> day;
          for (const auto& item : days_in(calendar))
            if (item->objectName() == days[d]) day = item;
          if (!day) {
            ADD_FAILURE() << stop.where() << ": " << opened_by << ", the calendar of trigger " << f + 1
                          << " opened again shows no " << days[d].toStdString();
            continue;
          }
          const auto before = working();
          const QPoint centre = scene_box(day).center().toPoint();
          press(w, centre);
          ++ledger.days;
          ++(range ? ledger.range_days_at : ledger.days_at)[page_path];
          // Whatever the press set off has come once a panel it opened
          // stands, or once the window is idle: no read in flight, nothing
          // left to lay out, the panels standing as they were a while.
          const auto opened_new = [&] {
            for (QQuickItem* p : working())
              if (std::find(before.begin(), before.end(), p) == before.end()) return true;
            return false;
          };
          int calm = 0;
          const bool came = soon([&] {
            QTest::qWait(40);
            if (opened_new()) return true;
            const bool busy = app.reading() || QQuickTest::qIsPolishScheduled(w);
            calm = busy ? 0 : calm + 1;
            return calm >= 6;
          });
          if (!came)
            ADD_FAILURE() << stop.where() << ": " << opened_by << ", after the day " << days[d].toStdString()
                          << " of trigger " << f + 1 << " the window never stood idle, so what it set off is not known";
          std::string broke;
          const auto say = [&](const std::string& what) { broke += (broke.empty() ? "" : "; ") + what; };
          if (!path.empty() && !standing(holder)) say("the panel holding the date shut");
          if (app.shell()->location().section(u'?', 0, 0) != location.section(u'?', 0, 0))
            say("the page went to " + app.shell()->location().toStdString());
          // A calendar that stays open keeps the keyboard: a press that gave
          // it to what lies beneath leaves Escape to that, not to the calendar.
          if (QQuickItem* keys = w->activeFocusItem(); standing(calendar) && keys) {
            bool inside = false;
            for (QQuickItem* p = keys; p != nullptr && !inside; p = p->parentItem()) inside = p == calendar;
            if (!inside) say("it gave the keyboard to " + walk_detail::describe(keys).toStdString());
          }
          for (QQuickItem* p : working())
            if (std::find(before.begin(), before.end(), p) == before.end()) {
              const QObject* popup = p->parent() ? p->parent() : p;
              say("it opened " + walk_detail::type_name(popup).toStdString() + " \"" + popup->objectName().toStdString() +
                  "\" (at " + app.shell()->location().toStdString() + ")");
            }
          if (!broke.empty() && qEnvironmentVariableIsSet("PALVO_WALK_SHOTS"))
            app.harness.save_png(QString::fromLocal8Bit(qgetenv("PALVO_WALK_SHOTS")) + QStringLiteral("/calendar_%1.png").arg(ledger.days));
          if (!broke.empty()) {
            ADD_FAILURE() << stop.where() << ": " << opened_by << ", the day " << days[d].toStdString()
                          << " of trigger " << f + 1 << " reached what lay beneath: " << broke;
            holder = reopen(path);
            break;
          }
          // Picked, a date's calendar shuts; one that stays (the first end
          // of a range) is shut with its key, a range's once its days are
          // pressed.
          const bool last = d + kDayStep >= days.size();
          if ((!range || last) && standing(calendar)) {
            QTest::keyClick(w, Qt::Key_Escape);
            soon([&] { return !standing(calendar); }, std::chrono::seconds(1));
          }
          if (path.empty() || standing(holder)) continue;
          holder = reopen(path);
          if (!holder) {
            lost(opened_by, "the days after " + days[d].toStdString() + " of trigger " + std::to_string(f + 1));
            break;
          }
        }
        if (f + 1 == fields) return;
        holder = reopen(path);
        if (!holder) {
          lost(opened_by, "the calendars of its triggers after " + std::to_string(f + 1));
          return;
        }
      }
    };

    walk_calendars({}, "the page");
    // What the page's actions and menu entries open.
    QPointer<QQuickItem> page = page_now();
    if (!page) return;
    stand_still(page, true);
    std::vector<rights_detail::Action> openers;
    for (auto& [a, item] : rights_detail::actions_under(page, true))
      if (item && !item->inherits("palvo::kit::DashSwitchItem")) openers.push_back(a);
    for (const auto& a : openers) {
      const std::string key = page_path + " | " + a.describe();
      if (ledger.openers.count(key)) continue;
      ledger.openers.insert(key);
      QPointer<QQuickItem> opened = reopen({a});
      if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
        std::cout << "[calendar]   " << stop.where() << ": " << a.describe() << (opened ? " opens a panel" : "") << std::endl;
      if (!opened) continue;
      if (rights_detail::is_menu(opened)) {
        const size_t entries = rights_detail::menu_entries(opened).size();
        for (size_t i = 0; i < entries; ++i) {
          const Path to_entry{a, rights_detail::menu_entry(static_cast<int>(i))};
          QPointer<QQuickItem> entry = reopen(to_entry);
          if (entry && !calendar_triggers(entry).empty())
            walk_calendars(to_entry, a.describe() + " > entry " + std::to_string(i + 1));
          else if (const QStringList unknown = unknown_date_fields(entry); !unknown.isEmpty())
            ADD_FAILURE() << stop.where() << ": " << a.describe() << " > entry " << i + 1
                          << " shows date fields with no calendar trigger the walk knows: "
                          << unknown.join(QStringLiteral("; ")).toStdString();
        }
      } else if (!calendar_triggers(opened).empty()) {
        walk_calendars({a}, a.describe());
      } else if (const QStringList unknown = unknown_date_fields(opened); !unknown.isEmpty()) {
        ADD_FAILURE() << stop.where() << ": " << a.describe() << " shows date fields with no calendar trigger the walk knows: "
                      << unknown.join(QStringLiteral("; ")).toStdString();
      }
    }
    restore();
    // Every calendar and panel of the stop closed, the mouse still reaches the window.
    if (const std::string words = mouse_lands(w, w ? w->contentItem() : nullptr, "the calendars opened here"); !words.empty())
      ADD_FAILURE() << stop.where() << ": " << words;
  };
}

}  // namespace palvo::app::testing
