#pragma once
// A check of the page walk that presses what the signed-in person is
// offered, as a person presses it, and fails on every press that the service
// then refuses for lack of a right (an answer of 403, a read's too, or the
// refusal's words in a toast): what a person may not do is not offered, or
// offered disabled with its reason. Reads refused as a page opens fail it
// too. On each page and tab it presses every enabled button and switch the
// page shows (of a table, those of its first row; a page's header once over
// its tabs), opens the first row of each table whose rows open, and every
// entry of each menu a button holds (a check entry, a column shown or
// hidden, aside); in each dialog or panel one of those presses opens, it
// presses each of its buttons and switches (and the entries of its menus) in
// turn, from the panel opened anew, filling the empty fields that ask for
// something (marked required, or shown wanting after a press) and pressing
// again. A question is answered yes. The demo service carries every write
// out and undoes it (MockServer::undo_writes), so a press answers as it
// would and changes nothing the next press meets.
//
//   RightsLedger ledger;
//   checks.push_back(offers_only_what_is_allowed(app, *service, ledger));
//
// The ledger keeps what was pressed and what the service answered, for the
// walk's report.

#include "page_walk.h"
#include "press_walk.h"

#include "palvo/app/mock/demo_service.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

// What the walk pressed and met: the writes answered (method and path, with
// the status), each with the control and the stop that sent it, and the
// refusals it failed on.
struct RightsLedger {
  std::map<std::string, std::string> sent;  // "POST /x -> 201" -> where
  std::vector<std::string> refused;
  int presses = 0;
  // What was pressed where (the page's path and the presses that led to it):
  // a page's tabs share its header, which is pressed once.
  std::set<std::string> pressed;
};

namespace rights_detail {

using press_detail::panels;
using press_detail::pressable;
using press_detail::soon;

// The refusal words the program shows for a refused right, in both languages.
inline const QStringList& refusal_words() {
  static const QStringList words = {QStringLiteral("You're not allowed to do this."),
                                    QStringLiteral("مش مسموح لك تعمل ده.")};
  return words;
}

inline QString text_of(const QQuickItem* item) {
  const QVariant t = item->property("text");
  if (t.isValid() && !t.toString().isEmpty()) return t.toString();
  return item->property("semanticLabel").toString();
}

// A control that only shuts the panel it stands in: nothing to learn from it.
inline bool only_closes(const QQuickItem* item) {
  static const QStringList names = {QStringLiteral("dialogClose"), QStringLiteral("cancelButton"),
                                    QStringLiteral("sheetClose"), QStringLiteral("panelClose")};
  if (names.contains(item->objectName())) return true;
  static const QStringList words = {QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("إلغاء"),
                                    QStringLiteral("إغلاق"), QStringLiteral("إلغاء الأمر")};
  return words.contains(text_of(item).trimmed());
}

// A control as the walk names it: its name, or its type and the nearest
// named item it stands in, and the words on it.
inline QString short_name(const QQuickItem* item) {
  QString out = item->objectName();
  if (out.isEmpty()) {
    out = walk_detail::type_name(item).remove(QStringLiteral("palvo::kit::")).remove(QStringLiteral("Item"));
    for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem())
      if (!p->objectName().isEmpty()) {
        out += QStringLiteral(" in ") + p->objectName();
        break;
      }
  }
  const QString words = text_of(item);
  return words.isEmpty() ? out : out + QStringLiteral(" \"") + words + QStringLiteral("\"");
}

// The table cell an item stands in, if any.
inline QQuickItem* cell_of(QQuickItem* item) {
  for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p->inherits("palvo::kit::DashTableCellItem")) return p;
  return nullptr;
}

inline bool holds_menu(const QQuickItem* item) {
  for (QObject* o : item->children())
    if (walk_detail::is_a(o, "DashMenu")) return true;
  return false;
}

// One thing to press in a container (the page or a panel): what it is and
// its place among the things of that description, so that it is found again
// once the container is made anew.
struct Action {
  QString what;
  int nth = 0;
  bool row = false;  // a table's first row, pressed to open what it opens
  std::string describe() const { return what.toStdString() + (nth > 0 ? " #" + std::to_string(nth + 1) : ""); }
};

// The things to press under `root`, in the order they stand.
inline std::vector<std::pair<Action, QPointer<QQuickItem>>> actions_under(QQuickItem* root, bool rows_too) {
  std::vector<std::pair<Action, QPointer<QQuickItem>>> out;
  std::map<QString, int> seen;
  const auto add = [&](QQuickItem* item, QString what, bool row) {
    const int nth = seen[what]++;
    out.push_back({Action{what, nth, row}, item});
  };
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (rows_too && walk_detail::is_a(item, "DashDataTable") && item->property("rowsPressable").toBool()) {
      QQuickItem* cell = nullptr;
      walk_detail::each_shown(item, [&](QQuickItem* c) {
        if (cell || !c->inherits("palvo::kit::DashTableCellItem") || !walk_detail::shown(c)) return;
        if (c->property("shownRow").toInt() == 0 && c->property("logicalColumn").toInt() == 0 && pressable(c)) cell = c;
      });
      if (cell) add(cell, QStringLiteral("the first row of \"%1\"").arg(item->objectName()), true);
      return;
    }
    const bool button = item->inherits("palvo::kit::DashButtonItem");
    const bool toggle = item->inherits("palvo::kit::DashSwitchItem");
    const bool menu = !button && item->inherits("palvo::kit::KitPressable") && holds_menu(item);
    if (!(button || toggle || menu) || !pressable(item) || only_closes(item)) return;
    // Of a table, its first row's: the others offer the same to another record.
    if (QQuickItem* cell = cell_of(item); cell && cell->property("shownRow").toInt() != 0) return;
    add(item, short_name(item), false);
  });
  return out;
}

// The menu entries standing open in `panel` that do something: a check
// entry (a column shown or hidden) only changes the view.
inline std::vector<QPointer<QQuickItem>> menu_entries(QQuickItem* panel) {
  std::vector<QPointer<QQuickItem>> out;
  walk_detail::each_shown(panel, [&](QQuickItem* item) {
    if (item->objectName().startsWith(QLatin1String("menuItem")) && pressable(item) &&
        !item->property("announceChecked").toBool())
      out.push_back(item);
  });
  return out;
}

// An entry of an open menu, found by its place among the enabled ones.
inline Action menu_entry(int nth) { return Action{QStringLiteral("menuItem"), nth, false}; }

inline QPointer<QQuickItem> find_again(QQuickItem* root, const Action& a, bool rows_too) {
  if (!root) return nullptr;
  if (a.what == QLatin1String("menuItem")) {
    const auto entries = menu_entries(root);
    return a.nth < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(a.nth)] : nullptr;
  }
  for (auto& [found, item] : actions_under(root, rows_too))
    if (found.what == a.what && found.nth == a.nth) return item;
  return nullptr;
}

inline bool is_menu(QQuickItem* panel) {
  for (QQuickItem* p = panel; p != nullptr; p = p->parentItem())
    if (walk_detail::is_a(p, "DashMenu")) return true;
  if (QObject* popup = panel->parent(); popup && walk_detail::is_a(popup, "DashMenu")) return true;
  return !menu_entries(panel).empty();
}

// What a walk that opens panels over a stop's page looks at: the panels
// standing open, the page beneath, and the way back to the page as it was.
struct StopPanels {
  RunningApp& app;
  mock::DemoService& service;
  QQuickWindow* w;
  QString location;

  std::vector<QQuickItem*> working() const {
    std::vector<QQuickItem*> out;
    for (QQuickItem* p : press_detail::panels(w))
      if (walk_detail::is_working_layer(p)) out.push_back(p);
    return out;
  }
  QQuickItem* top() const {
    const auto open = working();
    return open.empty() ? nullptr : open.back();
  }
  // The top panel's question about what was typed, when it asks one.
  QQuickItem* confirmation() const {
    QQuickItem* found = nullptr;
    if (QQuickItem* p = top())
      walk_detail::each_shown(p, [&](QQuickItem* item) {
        if (!found && item->objectName() == QLatin1String("confirmButton") && press_detail::pressable(item)) found = item;
      });
    return found;
  }
  QQuickItem* page_now() const {
    QQuickItem* host = app.control(QStringLiteral("pageHost"));
    QQuickItem* loader = host ? palvo::testing::find_item(host, QStringLiteral("pageLoader")) : nullptr;
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  }
  // Back to the page as it was: every panel shut (a question about what
  // was typed answered yes), the location as it stood.
  void restore() const {
    using press_detail::soon;
    for (int i = 0; i < 8 && !working().empty(); ++i) {
      const size_t before = working().size();
      QTest::keyClick(w, Qt::Key_Escape);
      soon([&] { return working().size() < before || confirmation() != nullptr; }, std::chrono::milliseconds(800));
      if (QQuickItem* discard = confirmation(); discard && working().size() >= before) {
        press_detail::press(w, press_detail::settled_centre(discard));
        soon([&] { return working().size() < before; }, std::chrono::seconds(2));
      }
    }
    if (app.shell()->location() != location) {
      app.shell()->navigate(location);
      soon([&] { return app.shell()->location() == location && page_now() != nullptr; });
    }
    (void)service.take_writes();
  }
  // Waits until what `root` shows stands still (a panel makes its face as
  // it first opens; a table's rows come a turn after their data).
  void stand_still(QPointer<QQuickItem> root, bool rows_too) const {
    size_t last = 0;
    int still = 0;
    press_detail::soon([&] {
      QTest::qWait(50);
      const size_t now = root ? actions_under(root, rows_too).size() : 0;
      still = now == last ? still + 1 : 0;
      last = now;
      return still >= 3;
    }, std::chrono::seconds(3));
  }
};

}  // namespace rights_detail

inline WalkCheck offers_only_what_is_allowed(RunningApp& app, mock::DemoService& service, RightsLedger& ledger,
                                             std::vector<PressAllowance> allowed = {}) {
  service.with_server([](mock::MockServer& s) {
    s.undo_writes(true);
    s.keep_refusals(true);
    return 0;
  });
  service.keep_writes(true);
  return [&app, &service, &ledger, allowed = std::move(allowed)](const WalkStop& stop) {
    using namespace press_detail;
    using namespace rights_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w) return;
    const QString location = app.shell()->location();
    const std::string page_path = location.section(u'?', 0, 0).toStdString();
    const auto left_alone = [&](QQuickItem* item) {
      for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        for (const auto& a : allowed)
          if (p->objectName() == a.inside) return true;
      return false;
    };
    const StopPanels at{app, service, w, location};
    const auto working = [&] { return at.working(); };
    const auto top = [&] { return at.top(); };
    const auto confirmation = [&] { return at.confirmation(); };
    const auto page_now = [&] { return at.page_now(); };
    const auto restore = [&] { at.restore(); };
    // What the service refused and the program said since the last look.
    const auto refusals = [&](const std::string& what) {
      const auto refused = service.with_server([](mock::MockServer& s) { return s.take_refusals(); });
      for (const auto& r : refused) {
        const std::string line = stop.where() + ": " + what + " is refused: " + r.route +
                                 (r.code.empty() ? std::string() : " " + r.code) + " (" + r.message + ")";
        ledger.refused.push_back(line);
        ADD_FAILURE() << line;
      }
      for (QQuickItem* p : panels(w)) {
        if (!walk_detail::is_toast_layer(p)) continue;
        for (const auto& shown : shown_texts(p))
          for (const QString& words : refusal_words())
            if (shown.text.contains(words)) {
              const std::string line = stop.where() + ": " + what + " is told \"" + shown.text.toStdString() + "\"";
              ledger.refused.push_back(line);
              ADD_FAILURE() << line;
            }
      }
      for (const auto& write : service.take_writes())
        ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
      // Read, the toasts are shut: one standing over a control takes its press.
      for (QQuickItem* p : panels(w)) {
        if (!walk_detail::is_toast_layer(p)) continue;
        std::vector<QPointer<QQuickItem>> marks;
        walk_detail::each_shown(p, [&](QQuickItem* item) {
          if (item->objectName() == QLatin1String("toastClose")) marks.push_back(item);
        });
        for (const auto& mark : marks)
          if (mark) QMetaObject::invokeMethod(mark, "activated");
      }
    };
    // Types into the empty fields of a dialog that ask for something, as a
    // person filling it in: those marked required, or shown wanting once a
    // press found them so. A word, or a number where a word is not taken.
    const auto ancestor = [](QQuickItem* item, const char* type) -> QQuickItem* {
      for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        if (walk_detail::is_a(p, type)) return p;
      return nullptr;
    };
    const auto marked = [&](QQuickItem* field) {
      QQuickItem* shell = ancestor(field, "DashFieldShell");
      QQuickItem* form = ancestor(field, "DashFormField");
      return (shell && shell->property("marked").toBool()) || (form && form->property("invalid").toBool());
    };
    const auto fill = [&](QQuickItem* panel) {
      std::vector<QPointer<QQuickItem>> fields;
      walk_detail::each_shown(panel, [&](QQuickItem* item) {
        if (!(item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) || !walk_detail::shown(item) ||
            !item->isEnabled())
          return;
        if (item->property("readOnly").toBool() || !item->property("text").toString().isEmpty()) return;
        QQuickItem* form = ancestor(item, "DashFormField");
        if (marked(item) || (form && form->property("required").toBool())) fields.push_back(item);
      });
      const auto type = [&](const char* text) {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        for (const char* c = text; *c; ++c) QTest::keyClick(w, *c);
        QCoreApplication::processEvents();
      };
      for (const auto& field : fields) {
        if (!field) continue;
        press(w, settled_centre(field));
        if (!field || !field->hasActiveFocus()) continue;
        type("Walk");
        if (field && (field->property("text").toString() != QLatin1String("Walk") || marked(field))) type("2");
      }
      if (!fields.empty()) QTest::qWait(120);
      return !fields.empty();
    };

    // Presses `item` and waits for what it brings: a write answered, a
    // question (answered yes, then its write), a panel standing open, another
    // page. True when a new panel stands open.
    const auto press_and_see = [&](QPointer<QQuickItem> item, const std::string& what) -> bool {
      if (!item || !pressable(item)) return false;
      const QPoint centre = settled_centre(item);
      if (!item || !QRect(QPoint(0, 0), w->size()).contains(centre)) return false;
      const auto before_panels = working();
      const auto is_new = [&](QQuickItem* p) {
        return p != nullptr && std::find(before_panels.begin(), before_panels.end(), p) == before_panels.end();
      };
      ++ledger.presses;
      press(w, centre);
      std::optional<std::chrono::steady_clock::time_point> panel_since;
      bool wrote = false;
      soon([&] {
        std::vector<mock::DemoService::Write> writes = service.take_writes();
        for (const auto& write : writes)
          ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
        wrote = wrote || !writes.empty();
        if (confirmation() != nullptr || wrote) return true;
        if (!is_new(top())) panel_since.reset();
        else if (!panel_since) panel_since = std::chrono::steady_clock::now();
        return (panel_since && std::chrono::steady_clock::now() - *panel_since > std::chrono::milliseconds(400)) ||
               app.shell()->location() != location;
      }, std::chrono::milliseconds(1000));
      // A form that asks for more: filled in where it shows it wants, and sent again.
      if (!wrote && confirmation() == nullptr && !is_new(top()) && top() != nullptr && item && pressable(item) &&
          fill(top())) {
        const QPoint again = settled_centre(item);
        if (item && pressable(item)) {
          press(w, again);
          soon([&] {
            const auto writes = service.take_writes();
            for (const auto& write : writes)
              ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
            wrote = wrote || !writes.empty();
            return wrote || confirmation() != nullptr;
          }, std::chrono::milliseconds(1500));
        }
      }
      if (QQuickItem* yes = confirmation(); yes && !wrote) {
        const size_t asked = working().size();
        press(w, settled_centre(yes));
        soon([&] { return working().size() < asked; }, std::chrono::seconds(3));
        QTest::qWait(150);
      }
      QTest::qWait(60);
      // PALVO_WALK_SHOTS=<folder>: a picture after every press, named by its number in the trace.
      if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        app.harness.save_png(QString::fromLocal8Bit(dir) + QStringLiteral("/press_%1.png").arg(ledger.presses, 4, 10, QLatin1Char('0')));
        std::cout << "[rights] shot " << ledger.presses << ": " << what << "\n";
      }
      refusals(what);
      return is_new(top()) && confirmation() == nullptr;
    };

    refusals("opening the page");
    // The path of presses that opens a container, from the page: each press
    // an action of the container before it.
    using Path = std::vector<Action>;
    // Opens the container at the end of `path` anew; its root, or none when
    // it no longer opens.
    const auto reopen = [&](const Path& path) -> QPointer<QQuickItem> {
      restore();
      QPointer<QQuickItem> root = page_now();
      // What the page shows late (a table's rows come a turn after their data) is waited for.
      const auto stand_still = [&](QPointer<QQuickItem> in, bool rows_too) { at.stand_still(in, rows_too); };
      stand_still(root, true);
      for (size_t i = 0; i < path.size(); ++i) {
        QPointer<QQuickItem> item = find_again(root, path[i], i == 0);
        if (!item) return nullptr;
        QQuickItem* was = top();
        press(w, settled_centre(item));
        if (!soon([&] { return top() != nullptr && top() != was; }, std::chrono::seconds(3))) return nullptr;
        root = top();
        // A panel makes its face as it first opens: wait until its controls stand still.
        stand_still(root, false);
        if (root && !is_menu(root)) fill(root);
      }
      return root;
    };

    std::function<void(const Path&, int)> explore = [&](const Path& path, int depth) {
      QPointer<QQuickItem> root = reopen(path);
      if (!root) return;
      const bool in_menu = !path.empty() && is_menu(root);
      std::vector<Action> todo;
      if (in_menu) {
        const auto entries = menu_entries(root);
        for (size_t i = 0; i < entries.size(); ++i)
          if (entries[i] && !left_alone(entries[i])) todo.push_back(menu_entry(static_cast<int>(i)));
      } else {
        for (auto& [a, item] : actions_under(root, path.empty()))
          if (item && !left_alone(item)) todo.push_back(a);
      }
      std::string trail;
      for (const auto& p : path) trail += p.describe() + " > ";
      for (const Action& a : todo) {
        const std::string key = page_path + "|" + trail + a.describe();
        if (ledger.pressed.count(key)) continue;
        QPointer<QQuickItem> again = reopen(path);
        if (!again) return;
        const QPointer<QQuickItem> item = find_again(again, a, path.empty());
        if (!item) {
          if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE")) std::cout << "[rights]   " << stop.where() << ": not found again: " << trail << a.describe() << "\n";
          continue;
        }
        const std::string what =
            trail + (in_menu ? "the entry \"" + text_of(item).toStdString() + "\"" : a.describe());
        if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE")) std::cout << "[rights]   " << stop.where() << ": " << what << "\n";
        ledger.pressed.insert(key);
        const bool opened = press_and_see(item, what);
        if (opened && depth < 2) {
          Path deeper = path;
          deeper.push_back(a);
          explore(deeper, depth + 1);
        }
      }
      restore();
    };
    explore({}, 0);
  };
}

}  // namespace palvo::app::testing
