#pragma once
// A check of the page walk that opens, with the keyboard as a person does
// (the focus put on the control, then Space), the dialogs and sheets a page
// offers, while the demo service takes no write (each refused and kept, so
// nothing changes): every button of the page outside its tables, the first
// row of its first pressable table and that row's own buttons, and the
// buttons of the panel that row opens. Each dialog or sheet so opened must,
// once it has settled, hold the keyboard: on its first field when it has one
// (or on a field its content asks the keyboard for), else on a control that
// removes or undoes nothing, and never on one that does; every box it offers
// to type in is one of its stops (Tab passes none by); and a control
// the keyboard presses to no effect that opens a dialog under the pointer
// fails: the dialog is out of reach of a person without one.
//
//   DialogLedger ledger;
//   walk.walk(locations, {testing::opens_on_a_safe_stop(app, *service, ledger)});
//
// The ledger keeps each dialog opened (by the page and its title) and the
// controls left untried past the walk's bounds, for the walk's must-list.

#include "page_walk.h"
#include "press_walk.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

// What the dialog walk opened: "<page path>: <title>" of each dialog or
// sheet opened from the keyboard, and the controls it met past its bounds.
struct DialogLedger {
  std::set<std::string> opened;
  int presses_opening = 0;
  std::vector<std::string> untried;
};

namespace dialog_focus_detail {

inline bool within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

// What removes or undoes something, as its look says: a destructive or
// danger-outlined button (Kit.Destructive 1, Kit.OutlineDanger 3), an action
// marked `danger`.
inline bool removes(const QQuickItem* item) {
  if (item->property("danger").toBool()) return true;
  if (!item->inherits("palvo::kit::DashButtonItem")) return false;
  const int variant = item->property("variant").toInt();
  return variant == 1 || variant == 3;
}

inline bool is_stop(const QQuickItem* item) {
  return item->activeFocusOnTab() && item->isEnabled() && walk_detail::shown(item);
}

// The stops under `root` in the order Tab meets them.
inline std::vector<QQuickItem*> stops_of(QQuickItem* root) {
  std::vector<QQuickItem*> out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (item->isEnabled() && is_stop(item)) out.push_back(item);
  });
  return out;
}

// A field of a form: what takes text, a select's or a date's face, or a
// control standing in a labelled form field.
inline bool is_field(const QQuickItem* stop, const QQuickItem* root) {
  if ((stop->inherits("QQuickTextInput") || stop->inherits("QQuickTextEdit")) && !stop->property("readOnly").toBool())
    return true;
  if (stop->inherits("palvo::kit::DashSelectTriggerItem")) return true;
  for (const QQuickItem* p = stop->parentItem(); p != nullptr && p != root; p = p->parentItem())
    if (p->property("kitFormField").toBool()) return true;
  return false;
}

// Whether the control holding `stop` asks for the keyboard as it is shown.
inline bool asks_for_focus(const QQuickItem* stop, const QQuickItem* root) {
  for (const QQuickItem* p = stop; p != nullptr && p != root; p = p->parentItem()) {
    const QVariant asks = p->property("autofocus");
    if (asks.isValid()) return asks.toBool();
  }
  return false;
}

// A dialog or a sheet (not a menu, a list or a hint): the popup's face.
inline bool is_dialog(const QQuickItem* face) {
  return face && face->parent() && face->parent()->inherits("QQuickDialog") && !walk_detail::is_toast_layer(face) &&
         !walk_detail::is_hint_bubble(face);
}

inline std::vector<QQuickItem*> dialogs(QQuickWindow* w) {
  std::vector<QQuickItem*> out;
  for (QQuickItem* face : press_detail::panels(w))
    if (is_dialog(face)) out.push_back(face);
  return out;
}

inline QString name_of(const QQuickItem* item) {
  if (item == nullptr) return QStringLiteral("nothing");
  QString out = walk_detail::describe(item);
  for (const char* p : {"semanticLabel", "text", "label"}) {
    const QVariant v = item->property(p);
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) return out + " «" + v.toString().left(40) + "»";
  }
  return out;
}

}  // namespace dialog_focus_detail

// Where the keyboard stands once `face` (a dialog or sheet that just opened)
// has settled: "" when it stands where it should, else what is wrong.
inline QString opening_focus_fault(QQuickWindow* w, QQuickItem* face) {
  using namespace dialog_focus_detail;
  // Settled: what it shows has come and the keyboard stays where it is a while
  // (a sheet reading its record moves it on to its first control as that comes).
  press_detail::soon([&] { return waiting_indicators(face).isEmpty(); }, std::chrono::seconds(6));
  // The stop of the face that holds the keyboard, if any.
  const auto stop_holding = [&](QQuickItem* now) -> QQuickItem* {
    const std::vector<QQuickItem*> stops = stops_of(face);
    for (QQuickItem* p = now; p != nullptr && p != face; p = p->parentItem())
      if (std::find(stops.begin(), stops.end(), p) != stops.end()) return p;
    return nullptr;
  };
  // Judged once the keyboard has stood still on one of its controls (a face
  // still being made on a busy machine holds it on itself meanwhile), or
  // after the bound, where it stands then.
  QPointer<QQuickItem> last;
  int still = 0;
  press_detail::soon(
      [&] {
        QTest::qWait(50);
        QQuickItem* now = w->activeFocusItem();
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 8 && (stop_holding(now) != nullptr || stops_of(face).empty());
      },
      std::chrono::seconds(6));
  QQuickItem* now = w->activeFocusItem();
  if (!now || !within(now, face)) return "opens with the keyboard outside it, on " + name_of(now);
  const std::vector<QQuickItem*> stops = stops_of(face);
  QQuickItem* stop = stop_holding(now);
  if (stops.empty()) return QStringLiteral("opens with no control the keyboard can reach");
  // A box it offers to type in is one of its stops: one that Tab passes by
  // is out of reach of a person without a pointer, and so is the dialog's
  // first field, which it would then open past.
  QQuickItem* passed_by = nullptr;
  walk_detail::each_shown(face, [&](QQuickItem* item) {
    if (passed_by == nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
        walk_detail::shown(item) && item->isEnabled() && !item->property("readOnly").toBool() && !is_stop(item))
      passed_by = item;
  });
  if (passed_by != nullptr) return "opens with its field " + name_of(passed_by) + " out of the keyboard's reach";
  if (stop == nullptr) return "opens with the keyboard on " + name_of(now) + ", on none of its controls";
  if (removes(stop)) return "opens on " + name_of(stop) + ", which removes or undoes something";
  std::vector<QQuickItem*> fields;
  for (QQuickItem* s : stops)
    if (is_field(s, face)) fields.push_back(s);
  if (fields.empty()) return {};
  if (std::find(fields.begin(), fields.end(), stop) == fields.end())
    return "opens on " + name_of(stop) + ", not on its first field " + name_of(fields.front());
  if (stop != fields.front() && !asks_for_focus(stop, face))
    return "opens on the field " + name_of(stop) + ", past its first field " + name_of(fields.front());
  return {};
}

// `judge_opened`, when given, also reads each dialog or sheet opened, once
// the keyboard's place in it is judged.
inline WalkCheck opens_on_a_safe_stop(RunningApp& app, mock::DemoService& service, DialogLedger& ledger,
                                      PanelCheck judge_opened = {}) {
  return [&app, &service, &ledger, judge_opened = std::move(judge_opened)](const WalkStop& stop) {
    using namespace dialog_focus_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w) return;
    const QString location = app.shell()->location();
    const std::string page_path = location.section(u'?', 0, 0).toStdString();
    service.with_server([](mock::MockServer& s) {
      s.hold_writes(true);
      (void)s.take_held_writes();
      return 0;
    });
    // Closes, with Escape, every dialog not among `keep` (the newest first).
    const auto close_above = [&](const std::vector<QQuickItem*>& keep) {
      const auto extra = [&] {
        for (QQuickItem* face : dialogs(w))
          if (std::find(keep.begin(), keep.end(), face) == keep.end()) return true;
        return false;
      };
      for (int i = 0; i < 6 && extra(); ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        press_detail::soon([&] { return !extra(); }, std::chrono::milliseconds(600));
      }
      // A menu or a list a press opened closes too.
      for (int i = 0; i < 3 && keep.empty() && press_detail::panels(w).size() > dialogs(w).size(); ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::qWait(60);
      }
    };
    const auto restore = [&] {
      close_above({});
      if (app.shell()->location() != location) {
        app.shell()->navigate(location);
        press_detail::soon([&] { return app.shell()->location() == location; });
        QTest::qWait(100);
      }
    };
    // Presses with the keyboard; the dialog it opened over the `below` open
    // ones (judged), if any.
    const auto press_and_judge = [&](QPointer<QQuickItem> control, const QString& what) -> QQuickItem* {
      if (!control || !is_stop(control)) return nullptr;
      const std::vector<QQuickItem*> before = dialogs(w);
      const auto fresh = [&]() -> QQuickItem* {
        QQuickItem* found = nullptr;
        for (QQuickItem* face : dialogs(w))
          if (std::find(before.begin(), before.end(), face) == before.end()) found = face;
        return found;
      };
      if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
        std::cout << "[dialogs] " << stop.where() << ": pressing " << what.toStdString() << std::endl;
      const size_t panels_before = press_detail::panels(w).size();
      control->forceActiveFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      QTest::keyClick(w, Qt::Key_Space);
      // What the key opens may be made at its first use, which a loaded
      // machine takes its time over: the window is let stand idle first.
      const auto came_or_idle = [&] {
        int calm = 0;
        return press_detail::soon([&] {
          QTest::qWait(40);
          if (fresh() != nullptr) return true;
          calm = app.reading() || QQuickTest::qIsPolishScheduled(w) ? 0 : calm + 1;
          return calm >= 8;
        }) && fresh() != nullptr;
      };
      if (!came_or_idle()) {
        // Nothing at all came of the key (no panel, no other page): pressed
        // with the pointer, a control that then opens a dialog is one the
        // keyboard cannot open.
        if (!control || press_detail::panels(w).size() != panels_before || app.shell()->location() != location ||
            !is_stop(control))
          return nullptr;
        press_detail::press(w, press_detail::settled_centre(control));
        if (!came_or_idle()) return nullptr;
        // Opened under the pointer: shut, and the key pressed once more, now
        // that what it opens has been made (the first making may outlast the
        // window's idle look). A dialog the key still does not open fails.
        const std::string title = fresh()->parent()->property("title").toString().toStdString();
        close_above(before);
        if (!control || !is_stop(control)) return nullptr;
        control->forceActiveFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(w, Qt::Key_Space);
        if (!came_or_idle()) {
          ADD_FAILURE() << stop.where() << ": «" << title << "» opens when " << what.toStdString()
                        << " is pressed with the pointer, and not from the keyboard";
          return nullptr;
        }
      }
      QQuickItem* face = fresh();
      ++ledger.presses_opening;
      const QString fault = opening_focus_fault(w, face);
      const QString title = face->parent()->property("title").toString();
      ledger.opened.insert(page_path + ": " + title.toStdString());
      if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
        std::cout << "[dialogs] " << stop.where() << ": " << what.toStdString() << " opens «" << title.toStdString()
                  << "» with the keyboard on " << name_of(w->activeFocusItem()).toStdString() << "\n";
      if (!fault.isEmpty())
        ADD_FAILURE() << stop.where() << ": «" << title.toStdString() << "» (opened by " << what.toStdString() << ") "
                      << fault.toStdString();
      if (judge_opened) judge_opened(stop, face);
      return face;
    };
    const auto buttons_of = [&](QQuickItem* root, bool rows_too) {
      std::vector<QPointer<QQuickItem>> out;
      walk_detail::each_shown(root, [&](QQuickItem* item) {
        if (!item->inherits("palvo::kit::DashButtonItem") || !is_stop(item)) return;
        const QString name = item->objectName();
        if (name == QLatin1String("dialogClose") || name == QLatin1String("surfaceClose")) return;
        if (!rows_too) {
          for (const QQuickItem* p = item->parentItem(); p != nullptr && p != root; p = p->parentItem())
            if (walk_detail::is_a(p, "DashDataTable")) return;
        }
        out.push_back(item);
      });
      return out;
    };

    // Past a bound, a control is left untried (each takes a while to judge),
    // and said so for the walk's report.
    const auto untried = [&](const std::string& what, size_t shown, size_t bound) {
      if (shown > bound)
        ledger.untried.push_back(stop.where() + ": " + std::to_string(shown - bound) + " of " + std::to_string(shown) + " " + what);
    };
    // The page's own buttons.
    int pressed = 0;
    const auto page_buttons = buttons_of(stop.page, false);
    untried("buttons of the page", page_buttons.size(), 12);
    for (const auto& button : page_buttons) {
      if (++pressed > 12) break;
      if (!button) continue;
      const QString what = "the button " + name_of(button);
      press_and_judge(button, what);
      restore();
    }

    // The first row of the first pressable table, its buttons, and the buttons of its panel.
    QPointer<QQuickItem> table;
    walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
      if (!table && walk_detail::is_a(item, "DashDataTable") && item->property("rowsPressable").toBool() &&
          walk_detail::shown(item))
        table = item;
    });
    if (!table) return;
    const auto first_row = [&]() -> QQuickItem* {
      QQuickItem* found = nullptr;
      if (table)
        walk_detail::each_shown(table, [&](QQuickItem* item) {
          if (!found && item->inherits("palvo::kit::DashTableRowFocusItem") && is_stop(item)) {
            const QQuickItem* cell = item->parentItem();
            if (cell && cell->property("shownRow").toInt() == 0) found = item;
          }
        });
      return found;
    };
    press_detail::soon([&] { return !table || first_row() != nullptr; }, std::chrono::seconds(3));
    const auto row_buttons = [&] {
      std::vector<QPointer<QQuickItem>> out;
      QQuickItem* row = first_row();
      const QQuickItem* cell = row ? row->parentItem() : nullptr;
      if (!cell || !table) return out;
      const int shown_row = cell->property("shownRow").toInt();
      for (const auto& b : buttons_of(table, true)) {
        for (const QQuickItem* p = b; p != nullptr; p = p->parentItem())
          if (p->inherits("palvo::kit::DashTableCellItem")) {
            if (p->property("shownRow").toInt() == shown_row) out.push_back(b);
            break;
          }
      }
      return out;
    };
    pressed = 0;
    const auto first_row_buttons = row_buttons();
    untried("buttons of the first row", first_row_buttons.size(), 6);
    for (const auto& button : first_row_buttons) {
      if (++pressed > 6) break;
      press_and_judge(button, "the first row's " + name_of(button));
      restore();
    }
    const auto open_row = [&]() -> QQuickItem* {
      QQuickItem* row = first_row();
      return row ? press_and_judge(row, QStringLiteral("the first row")) : nullptr;
    };
    QPointer<QQuickItem> panel = open_row();
    if (panel) {
      const size_t shown = buttons_of(panel, true).size();
      untried("buttons of the first row's panel", shown, 6);
      const size_t count = std::min<size_t>(shown, 6);
      for (size_t i = 0; i < count; ++i) {
        if (!panel || !panel->isVisible()) {
          restore();
          panel = nullptr;
          QQuickItem* row = first_row();
          if (!row) break;
          // Opened again without judging it twice.
          row->forceActiveFocus(Qt::TabFocusReason);
          QTest::keyClick(w, Qt::Key_Space);
          if (!press_detail::soon([&] { return !dialogs(w).empty(); }, std::chrono::seconds(2))) break;
          panel = dialogs(w).back();
          press_detail::soon([&] { return waiting_indicators(panel).isEmpty(); }, std::chrono::seconds(4));
        }
        const auto buttons = buttons_of(panel, true);
        if (i >= buttons.size()) break;
        const std::vector<QQuickItem*> level = dialogs(w);
        press_and_judge(buttons[i], "the first row's panel's " + name_of(buttons[i]));
        close_above(level);
        if (app.shell()->location() != location) restore();
      }
    }
    restore();
    // Every dialog of the stop closed, the mouse still reaches the window.
    if (press_detail::panels(w).size() <= dialogs(w).size() && dialogs(w).empty())
      if (const std::string words = mouse_lands(w, w->contentItem(), "the dialogs opened here"); !words.empty())
        ADD_FAILURE() << stop.where() << ": " << words;
    service.with_server([](mock::MockServer& s) {
      s.hold_writes(false);
      (void)s.take_held_writes();
      return 0;
    });
  };
}

}  // namespace palvo::app::testing
