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
// fails: the dialog is out of reach of a person without one. The first time
// each dialog opens, its keys are held to what they do: Escape shuts it and
// sends nothing; opened again, a word (a figure written with an exponent, in
// a box of figures) typed in the box the keyboard opens on is in the body of
// the write its Save sends, and its Save sends nothing while that box says it
// refuses what was typed; its Cancel shuts it and sends nothing. Every time
// one shuts, a click on the page where it stood must reach the page.
//
//   DialogLedger ledger;
//   walk.walk(locations, {testing::opens_on_a_safe_stop(app, *service, ledger)});
//
// The ledger keeps each dialog opened (by the page and its title) and the
// controls left untried past the walk's bounds, for the walk's must-list.

#include "page_walk.h"
#include "press_walk.h"

#include "palvo/app/services/providers.h"

#include <QTest>

#include <algorithm>
#include <functional>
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
  // The dialogs whose Cancel, Escape and Save were tried (once each).
  std::set<std::string> answered;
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

// Whether a text box takes figures (digits, a number written as a person
// writes it), not words.
inline bool takes_figures(const QQuickItem* box) {
  const int hints = box->property("inputMethodHints").toInt();
  if (hints & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly)) return true;
  for (const QQuickItem* p = box; p != nullptr; p = p->parentItem())
    if (walk_detail::is_a(p, "DashNumberInput") || walk_detail::is_a(p, "DashMoneyField") ||
        walk_detail::is_a(p, "DashNumberField"))
      return true;
  return false;
}

// Whether a box shows that what it holds is refused (its field marked, its
// form field in error).
inline bool refused_in_box(const QQuickItem* box) {
  for (const QQuickItem* p = box; p != nullptr; p = p->parentItem()) {
    if (walk_detail::is_a(p, "DashFieldShell") && p->property("marked").toBool()) return true;
    if (walk_detail::is_a(p, "DashFormField") && p->property("invalid").toBool()) return true;
    if (walk_detail::is_a(p, "DashFormField")) break;
  }
  return false;
}

// Whether a request's body holds `words` (a text that holds them) or one of
// `numbers` (as a number, or as the text of one).
inline bool body_holds(const Json& v, const QString& words, const std::vector<double>& numbers, int depth = 0) {
  if (depth > 12) return false;
  if (v.is_string()) {
    const QString text = QString::fromStdString(v.text());
    if (!words.isEmpty() && text.contains(words)) return true;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::find(numbers.begin(), numbers.end(), d) != numbers.end();
  }
  if (v.is_number()) {
    const double d = v.as_double().value_or(-1);
    return std::find(numbers.begin(), numbers.end(), d) != numbers.end();
  }
  if (v.is_array()) {
    for (const Json& item : v.items())
      if (body_holds(item, words, numbers, depth + 1)) return true;
  }
  if (v.is_object()) {
    for (const auto& [key, member] : v.members())
      if (body_holds(member, words, numbers, depth + 1)) return true;
  }
  return false;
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
  // What each write asked, its body among it, for what a dialog's keys send.
  service.keep_writes(true);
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
    // The writes the program sent since the last look (refused, as the
    // service takes none), but the reads it sends as a POST.
    const auto writes_sent = [&] {
      std::vector<std::string> out;
      for (const auto& write : service.take_writes())
        if (write.path.rfind("/metrics/query", 0) != 0 && write.path.rfind("/auth/", 0) != 0)
          out.push_back(write.method + " " + write.path);
      return out;
    };
    const auto said = [](const std::vector<std::string>& writes) {
      std::string out;
      for (const auto& w : writes) out += (out.empty() ? "" : ", ") + w;
      return out;
    };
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
    // A dialog's keys, each in turn: its Cancel (Escape where it has none)
    // shuts it and sends nothing; opened again, what is typed in the box the
    // keyboard opens on is what its Save sends (or, where the box says it
    // refuses it, the Save sends nothing), and Escape then shuts it and sends
    // nothing more. Each time it shuts, a click where it stood reaches what
    // lies beneath (the page, or the panel it was opened over).
    const std::function<void(QPointer<QQuickItem>, QQuickItem*, const std::vector<QQuickItem*>&, const std::string&)>
        answers_its_keys = [&](QPointer<QQuickItem> control, QQuickItem* opened, const std::vector<QQuickItem*>& below,
                               const std::string& named) {
          const auto newest = [&]() -> QQuickItem* {
            QQuickItem* found = nullptr;
            for (QQuickItem* face : dialogs(w))
              if (std::find(below.begin(), below.end(), face) == below.end()) found = face;
            return found;
          };
          const auto idle = [&] {
            int calm = 0;
            press_detail::soon([&] {
              QTest::qWait(30);
              calm = app.reading() || QQuickTest::qIsPolishScheduled(w) ? 0 : calm + 1;
              return calm >= 4;
            }, std::chrono::seconds(4));
          };
          const auto lands = [&](const QRectF& stood, const std::string& after) {
            QQuickItem* beneath = below.empty() ? nullptr : below.back();
            if (const std::string words = mouse_lands_under(w, stood, after, beneath); !words.empty())
              ADD_FAILURE() << stop.where() << ": " << words;
          };
          // A question about what was typed is answered yes: it leaves the dialog.
          const auto answer_yes = [&](QQuickItem* face) {
            QQuickItem* top = newest();
            if (top && top != face)
              walk_detail::each_shown(top, [&](QQuickItem* item) {
                if (item->objectName() == QLatin1String("confirmButton") && walk_detail::shown(item)) {
                  item->forceActiveFocus(Qt::TabFocusReason);
                  QTest::keyClick(w, Qt::Key_Space);
                }
              });
          };
          // Shuts it with `key` (its Cancel, or Escape); false when it stays.
          const auto shuts_with = [&](QQuickItem* face, QQuickItem* button, const std::string& how) {
            const QRectF stood = box_of(face);
            (void)writes_sent();
            if (button) {
              button->forceActiveFocus(Qt::TabFocusReason);
              QCoreApplication::processEvents();
              QTest::keyClick(w, Qt::Key_Space);
            } else {
              QTest::keyClick(w, Qt::Key_Escape);
            }
            const bool shut = press_detail::soon([&] {
              answer_yes(face);
              return newest() == nullptr;
            }, std::chrono::seconds(3));
            if (!shut) ADD_FAILURE() << stop.where() << ": " << named << " stays open after " << how;
            idle();
            if (const auto sent = writes_sent(); !sent.empty())
              ADD_FAILURE() << stop.where() << ": " << how << " on " << named << " sends " << said(sent);
            if (shut) lands(stood, named + " (shut with " + how + ")");
            return shut;
          };
          const QString cancel_words = QString::fromStdString(app.container->read(wordsProvider)
                                                                  ? app.container->read(wordsProvider)->text("common.cancel", std::string())
                                                                  : std::string());
          const auto buttons = [&](QQuickItem* face) {
            std::vector<QQuickItem*> out;
            walk_detail::each_shown(face, [&](QQuickItem* item) {
              if (item->inherits("palvo::kit::DashButtonItem") && walk_detail::shown(item) && item->isEnabled() &&
                  item->objectName() != QLatin1String("dialogClose") && item->objectName() != QLatin1String("surfaceClose"))
                out.push_back(item);
            });
            return out;
          };
          const auto is_cancel = [&](const QQuickItem* b) {
            const QString text = b->property("text").toString().trimmed();
            return (!cancel_words.isEmpty() && text == cancel_words) || b->objectName().endsWith(QLatin1String("Cancel")) ||
                   b->objectName().endsWith(QLatin1String("-cancel")) || b->objectName() == QLatin1String("cancelButton");
          };
          QQuickItem* cancel = nullptr;
          for (QQuickItem* b : buttons(opened))
            if (is_cancel(b)) cancel = b;
          (void)writes_sent();
          if (!shuts_with(opened, cancel, cancel ? "its Cancel" : "Escape")) return;
          // Opened again, as the same key opened it.
          if (!control || !is_stop(control)) return;
          control->forceActiveFocus(Qt::TabFocusReason);
          QCoreApplication::processEvents();
          QTest::keyClick(w, Qt::Key_Space);
          if (!press_detail::soon([&] { return newest() != nullptr; }, std::chrono::seconds(4))) return;
          QQuickItem* face = newest();
          press_detail::soon([&] { return waiting_indicators(face).isEmpty(); }, std::chrono::seconds(4));
          idle();
          // Typed into the box the keyboard stands in (a word) and into its
          // first box of figures (a figure written with an exponent: a box
          // whose reader takes it reads 1000, one of the strict rule refuses
          // it), and saved.
          QQuickItem* save = nullptr;
          for (QQuickItem* b : buttons(face))
            if (!is_cancel(b) && !removes(b)) save = b;  // the last: the footer ends on its confirming button
          const auto editable = [&](const QQuickItem* box) {
            return box && dialog_focus_detail::within(box, face) &&
                   (box->inherits("QQuickTextInput") || box->inherits("QQuickTextEdit")) && box->isEnabled() &&
                   !box->property("readOnly").toBool() && walk_detail::shown(box);
          };
          struct Typed {
            QPointer<QQuickItem> box;
            QString text;
            bool figures = false;
          };
          std::vector<Typed> typed;
          if (QQuickItem* focused = w->activeFocusItem(); editable(focused) && !takes_figures(focused))
            typed.push_back({focused, QStringLiteral("Walk 37"), false});
          QQuickItem* figures_box = nullptr;
          walk_detail::each_shown(face, [&](QQuickItem* item) {
            if (!figures_box && editable(item) && takes_figures(item)) figures_box = item;
          });
          if (figures_box) typed.push_back({figures_box, QStringLiteral("1e3"), true});
          if (save && !typed.empty()) {
            for (const Typed& t : typed) {
              if (!t.box) continue;
              t.box->forceActiveFocus(Qt::TabFocusReason);
              QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
              QTest::keyClick(w, Qt::Key_Backspace);
              for (const QChar c : t.text) QTest::keyClick(w, c.toLatin1());
            }
            idle();
            std::vector<bool> refused;
            for (const Typed& t : typed) refused.push_back(t.box && refused_in_box(t.box));
            QPointer<QQuickItem> pressing = save;
            if (pressing) {
              pressing->forceActiveFocus(Qt::TabFocusReason);
              QCoreApplication::processEvents();
              QTest::keyClick(w, Qt::Key_Space);
            }
            std::vector<mock::DemoService::Write> sent;
            palvo::testing::wait_while_working(
                [&] {
                  for (auto& write : service.take_writes())
                    if (write.path.rfind("/metrics/query", 0) != 0 && write.path.rfind("/auth/", 0) != 0)
                      sent.push_back(std::move(write));
                  return !sent.empty();
                },
                [&] { return app.reading() || QQuickTest::qIsPolishScheduled(w); }, std::chrono::milliseconds(300),
                std::chrono::seconds(4));
            if (!sent.empty()) {
              // The first write is the form's own.
              const auto& write = sent.front();
              const std::string request = write.method + " " + write.path;
              for (size_t i = 0; i < typed.size(); ++i) {
                const Typed& t = typed[i];
                const std::string box_named = t.box ? name_of(t.box).toStdString() : std::string("a box gone");
                if (refused[i] || (t.box && refused_in_box(t.box)))
                  ADD_FAILURE() << stop.where() << ": " << named << "'s Save sends " << request << " while its box "
                                << box_named << " says \"" << t.text.toStdString() << "\" is refused";
                else if (!body_holds(write.body, t.figures ? QString() : t.text,
                                     t.figures ? std::vector<double>{1000, 100000} : std::vector<double>{}))
                  ADD_FAILURE() << stop.where() << ": " << named << "'s Save sends " << request << " without what its box "
                                << box_named << " shows (\"" << t.text.toStdString() << "\"): "
                                << json::write(write.body).substr(0, 300);
              }
            }
          }
          if (newest() == face) (void)shuts_with(face, nullptr, "Escape");
          close_above(below);
        };
    // Presses with the keyboard; the dialog it opened over the `below` open
    // ones (judged), if any.
    const auto press_and_judge = [&](QPointer<QQuickItem> control, const QString& what, bool keys_too = true) -> QQuickItem* {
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
      if (keys_too && ledger.answered.insert(page_path + ": " + title.toStdString()).second)
        answers_its_keys(control, face, before, "«" + title.toStdString() + "» (opened by " + what.toStdString() + ")");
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
      return row ? press_and_judge(row, QStringLiteral("the first row"), false) : nullptr;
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
