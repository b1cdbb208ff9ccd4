#pragma once
// A check of the page walk that presses what the signed-in person is
// offered, as a person presses it, and fails on every press that the service
// then refuses for lack of a right (an answer of 403, a read's too, or the
// refusal's words in a toast, in either language), and on every read the
// program refuses by itself for lack of a right (which never reaches the
// service): what a person may not do is not offered, or offered disabled
// with its reason. Reads refused as a page opens fail it too. On each page and tab it presses every enabled button and switch the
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
// walk's report and its floors: the presses made on each page, and every
// list of things to press that was cut short (its container no longer
// opening, or a control of it not found again), which the walk fails on.

#include "page_walk.h"
#include "press_walk.h"

#include "palvo/app/kit/kit_text.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

// What the walk pressed and met: the writes answered (method and path, with
// the status), each with the control and the stop that sent it, and the
// refusals it failed on.
struct RightsLedger {
  RightsLedger() = default;
  RightsLedger(const RightsLedger&) = delete;
  RightsLedger& operator=(const RightsLedger&) = delete;
  // The program outlives the walk: it no longer tells a ledger gone.
  ~RightsLedger() { watch_refused_reads({}); }

  std::map<std::string, std::string> sent;  // "POST /x -> 201" -> where
  std::vector<std::string> refused;
  int presses = 0;
  // The presses made on each page (its path), its tabs and panels with it,
  // that acted: sent a request, opened something (a panel, a question,
  // another page) or changed what the window shows.
  std::map<std::string, int> presses_at;
  // By page, the presses from which nothing came.
  std::map<std::string, std::vector<std::string>> came_to_nothing;
  // How many reads the service has taken while the walk ran, and how many
  // links the program opened outside the window.
  std::shared_ptr<std::atomic<uint64_t>> reads_taken = std::make_shared<std::atomic<uint64_t>>(0);
  std::shared_ptr<std::atomic<uint64_t>> links_opened = std::make_shared<std::atomic<uint64_t>>(0);
  // Each press the walk meant and could not make, with why.
  std::vector<std::string> cut_short;
  // What was pressed where (the page's path and the presses that led to it):
  // a page's tabs share its header, which is pressed once.
  std::set<std::string> pressed;
  // The capabilities of the reads the program refused by itself since the
  // walk last looked, as the program tells them.
  struct ReadsRefused {
    std::mutex mutex;
    std::vector<std::string> capabilities;
  };
  std::shared_ptr<ReadsRefused> reads_refused = std::make_shared<ReadsRefused>();
  // How often the program refused a read itself, by the page and the
  // capability it needs ("/staff/team: hr.payroll.read").
  std::map<std::string, int> reads_refused_here;
  // The refusals' words already laid at a press's door, each with where it
  // stood: a dialog's error line stays while the dialog does.
  std::set<std::string> words_met;
};

namespace rights_detail {

using press_detail::panels;
using press_detail::pressable;
using press_detail::soon;

// The refusal words the program shows for a refused right: those of its
// tables in both languages, and those the running program reads for them in
// the language it shows.
inline QStringList refusal_words(RunningApp& app) {
  QStringList words;
  for (const auto& row : palvo::kit::kitStringRows())
    if (std::string(row.key) == "errors.unauthorized")
      words << QString::fromUtf8(row.english) << QString::fromUtf8(row.arabic);
  if (const auto shown = app.container->read(wordsProvider); shown && shown->exists("errors.unauthorized"))
    words << QString::fromStdString(shown->text("errors.unauthorized", std::string()));
  words.removeAll(QString());
  words.removeDuplicates();
  if (words.isEmpty()) ADD_FAILURE() << "the tables hold no words for a refused right: no toast can be judged";
  return words;
}

inline QString text_of(const QQuickItem* item) {
  const QVariant t = item->property("text");
  if (t.isValid() && !t.toString().isEmpty()) return t.toString();
  return item->property("semanticLabel").toString();
}

// A request that changes something: not a read, be it sent as a POST (the
// metrics query), nor the session's own.
inline bool is_write(const mock::DemoService::Write& write) {
  return write.method != "GET" && write.path.rfind("/metrics/query", 0) != 0 && write.path.rfind("/auth/", 0) != 0;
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
  const auto actions = actions_under(root, rows_too);
  for (auto& [found, item] : actions)
    if (found.what == a.what && found.nth == a.nth) return item;
  // A control whose words follow what the page shows (a day's arrows name the
  // day each goes to) is the one of its own name on the page, if one alone
  // carries it: a press before it moved the page on.
  const auto named = [](const QString& what) {
    const qsizetype words = what.indexOf(QStringLiteral(" \""));
    const QString name = words < 0 ? what : what.left(words);
    return name.contains(QLatin1Char(' ')) ? QString() : name;
  };
  const QString own = named(a.what);
  if (own.isEmpty() || a.row || a.nth != 0) return nullptr;
  QPointer<QQuickItem> alone;
  for (auto& [found, item] : actions) {
    if (named(found.what) != own) continue;
    if (alone) return nullptr;
    alone = item;
  }
  return alone;
}

inline bool is_menu(QQuickItem* panel) {
  for (QQuickItem* p = panel; p != nullptr; p = p->parentItem())
    if (walk_detail::is_a(p, "DashMenu")) return true;
  if (QObject* popup = panel->parent(); popup && walk_detail::is_a(popup, "DashMenu")) return true;
  return !menu_entries(panel).empty();
}

// What the window shows, as one text: the words of every shown text under
// the page and the panels (a control's hint bubble aside), in their order,
// and the states the kit's controls show without words (a switch turned, a
// tab chosen, a section opened); the toasts aside. A press that changes none
// of it, sends no write and opens nothing did nothing a person sees.
inline QString shown_face(QQuickItem* page, QQuickWindow* w) {
  QString out;
  const auto visit = [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
      out += item->property("text").toString();
      out += QChar(0x1f);
    }
    for (const char* state : {"checked", "selected", "expanded", "currentIndex"})
      if (const QVariant v = item->property(state); v.isValid()) {
        out += v.toString();
        out += QChar(0x1e);
      }
    // A view drawn larger or smaller, or moved within its frame (a plan
    // zoomed or fitted moves the tables the keyboard stops at).
    if (item->scale() != 1.0) out += QString::number(item->scale()) + QChar(0x1d);
    if (item->activeFocusOnTab()) {
      const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      out += QStringLiteral("%1,%2,%3,%4").arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width())).arg(qRound(r.height()));
      out += QChar(0x1d);
    }
    if (item->inherits("QQuickFlickable"))
      for (const char* place : {"contentX", "contentY", "contentWidth", "contentHeight"})
        out += QString::number(item->property(place).toReal()) + QChar(0x1d);
  };
  walk_detail::each_shown(page, visit);
  // A toast coming or fading is no change a press made of the window.
  for (QQuickItem* p : press_detail::panels(w))
    if (!walk_detail::is_hint_bubble(p) && !walk_detail::is_toast_layer(p)) walk_detail::each_shown(p, visit);
  return out;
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
  // The page shown is the one built for the location shown, faded in, and
  // done waiting on what it reads (not the page it left, still there a turn).
  bool page_ready() const {
    QQuickItem* host = app.control(QStringLiteral("pageHost"));
    QQuickItem* loader = host ? palvo::testing::find_item(host, QStringLiteral("pageLoader")) : nullptr;
    QQuickItem* page = page_now();
    if (!page || host->property("builtLocation").toString() != app.shell()->location() || loader->opacity() < 1.0 ||
        !waiting_indicators(page).isEmpty())
      return false;
    // Nothing left standing over it that takes the presses meant for it (a
    // panel's shade still going).
    const QPointF centre = host->mapToScene(QPointF(host->width() / 2, host->height() / 2));
    QQuickItem* hit = press_detail::item_at(w->contentItem(), centre);
    for (QQuickItem* p = hit; p != nullptr; p = p->parentItem())
      if (p == host) return true;
    return hit == nullptr;
  }
  // What Escape sent while it shut the panels, and what a click where the
  // last of them stood met, for the walk to fail on (none kept when null).
  std::vector<std::string>* faults = nullptr;

  // Back to the page as it was: every panel shut (a question about what
  // was typed answered yes), the location as it stood. Shutting a panel
  // sends nothing, and once the panels are shut a click where the last
  // stood reaches the page.
  void restore() const {
    using press_detail::soon;
    // What the last press sent late is its own, not Escape's.
    (void)service.take_writes();
    const std::vector<QQuickItem*> standing = working();
    const QRectF stood = standing.empty() ? QRectF() : box_of(standing.back());
    const bool a_menu = !standing.empty() && is_menu(standing.back());
    for (int i = 0; i < 8 && !working().empty(); ++i) {
      const size_t before = working().size();
      QTest::keyClick(w, Qt::Key_Escape);
      soon([&] { return working().size() < before || confirmation() != nullptr; }, std::chrono::milliseconds(800));
      if (QQuickItem* discard = confirmation(); discard && working().size() >= before) {
        press_detail::press(w, press_detail::settled_centre(discard));
        soon([&] { return working().size() < before; }, std::chrono::seconds(2));
      }
    }
    // A hint bubble shown where the pointer rests after the last press takes
    // a press meant for the page beneath it: the pointer is put to rest in
    // the page's far corner, and a bubble left is shut.
    if (QQuickItem* host = app.control(QStringLiteral("pageHost")))
      QTest::mouseMove(w, host->mapToScene(QPointF(host->width() - 2, host->height() - 2)).toPoint());
    for (const auto layers = w->contentItem()->childItems(); QQuickItem* layer : layers) {
      if (!layer->inherits("QQuickOverlay")) continue;
      for (const auto popups = layer->childItems(); QQuickItem* p : popups)
        if (p->isVisible() && walk_detail::is_hint_bubble(p)) QMetaObject::invokeMethod(p->parent(), "close");
    }
    if (faults) {
      for (const auto& write : service.take_writes())
        if (is_write(write)) faults->push_back("shutting it with Escape sends " + write.method + " " + write.path);
      if (!stood.isEmpty() && working().empty() && app.shell()->location() == location && !a_menu)
        if (const std::string words = mouse_lands_under(w, stood, "the panel", nullptr, true); !words.empty())
          faults->push_back(words);
    }
    if (app.shell()->location() != location) {
      app.shell()->navigate(location);
      soon([&] { return app.shell()->location() == location && page_ready(); }, std::chrono::seconds(10));
    }
    (void)service.take_writes();
  }
  // The page built anew for the location it stands on, as the host builds it
  // for another organisation, and settled.
  void rebuild_page() const {
    using press_detail::soon;
    QQuickItem* host = app.control(QStringLiteral("pageHost"));
    QQuickItem* loader = host ? palvo::testing::find_item(host, QStringLiteral("pageLoader")) : nullptr;
    if (!loader) return;
    loader->setProperty("active", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    loader->setProperty("active", true);
    soon([&] { return page_ready(); }, std::chrono::seconds(10));
    stand_still(page_now(), true);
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

// What the walk has reviewed for its person. `capabilities`: the reads the
// program answers itself on a page, each a "<page>: <capability>" (a screen
// there asking for it to show what it shows of it and the program refusing
// the read without asking the service, the screen then showing that part as
// not the person's); the same read refused on any other page fails the walk,
// as does every refusal of the service's. `cut_short`: the presses the walk is known not to make
// again (each a "<page>: " and the start of what it says of it, with its
// reason where it is listed); any other list cut short fails the walk.
// `refusals`: the service's refusals known and not mended yet, each a
// "<page>: " and the route refused.
struct RightsReviewed {
  std::set<std::string> capabilities;
  std::vector<std::string> cut_short;
  std::vector<std::string> refusals;
};

inline WalkCheck offers_only_what_is_allowed(RunningApp& app, mock::DemoService& service, RightsLedger& ledger,
                                             std::vector<PressAllowance> allowed = {},
                                             RightsReviewed reviewed = {}) {
  service.with_server([](mock::MockServer& s) {
    s.undo_writes(true);
    s.keep_refusals(true);
    return 0;
  });
  service.keep_writes(true);
  // The reads a press sends, answered or refused, are counted as the
  // service takes them (none is held).
  service.hold_answers([reads = ledger.reads_taken](const std::string& method, const std::string& path) {
    if (method == "GET" && path.rfind("/events", 0) != 0) reads->fetch_add(1);
    return false;
  });
  // A link a press opens leaves the window: counted as the program hands it on.
  app.container->override_value(linkOpenerProvider, LinkOpener([links = ledger.links_opened](const std::string&) {
                                  links->fetch_add(1);
                                  return Future<Done>::ready(Done{});
                                }));
  watch_refused_reads([reads = ledger.reads_refused](const std::string& capability) {
    std::lock_guard lock(reads->mutex);
    reads->capabilities.push_back(capability);
  });
  return [&app, &service, &ledger, allowed = std::move(allowed), reviewed = std::move(reviewed)](const WalkStop& stop) {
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
    std::vector<std::string> closing;
    const StopPanels at{app, service, w, location, &closing};
    const auto working = [&] { return at.working(); };
    const auto top = [&] { return at.top(); };
    const auto confirmation = [&] { return at.confirmation(); };
    const auto page_now = [&] { return at.page_now(); };
    std::set<std::string> closing_told;
    const auto restore = [&] {
      at.restore();
      for (const auto& fault : closing)
        if (closing_told.insert(fault).second) ADD_FAILURE() << stop.where() << ": " << fault;
      closing.clear();
    };
    const QStringList refused_words = refusal_words(app);
    // What the service refused, the program refused by itself and the program
    // said since the last look.
    const auto refusals = [&](const std::string& what) {
      std::vector<std::string> reads;
      {
        std::lock_guard lock(ledger.reads_refused->mutex);
        reads.swap(ledger.reads_refused->capabilities);
      }
      for (const auto& capability : reads) {
        const std::string here = page_path + ": " + capability;
        ++ledger.reads_refused_here[here];
        if (reviewed.capabilities.count(here)) continue;
        const std::string line = stop.where() + ": " + what + " makes a read the program refuses itself (it needs " +
                                 capability + ")";
        ledger.refused.push_back(line);
        ADD_FAILURE() << line;
      }
      const auto refused = service.with_server([](mock::MockServer& s) { return s.take_refusals(); });
      for (const auto& r : refused) {
        const std::string line = stop.where() + ": " + what + " is refused: " + r.route +
                                 (r.code.empty() ? std::string() : " " + r.code) + " (" + r.message + ")";
        ledger.refused.push_back(line);
        if (std::find(reviewed.refusals.begin(), reviewed.refusals.end(), page_path + ": " + r.route) !=
            reviewed.refusals.end()) {
          std::cout << "[rights] known, not mended yet: " << line << "\n";
          continue;
        }
        ADD_FAILURE() << line;
      }
      // The refusal's words wherever they are shown: a toast, a dialog's or
      // a panel's own error line under its form, the page's. Each once where
      // it stands (a form's line stays until the dialog closes).
      std::vector<QQuickItem*> telling = panels(w);
      if (QQuickItem* shown_page = page_now()) telling.push_back(shown_page);
      for (QQuickItem* p : telling) {
        const bool toast = walk_detail::is_toast_layer(p);
        for (const auto& shown : shown_texts(p))
          for (const QString& words : refused_words)
            if (shown.text.contains(words)) {
              const std::string in = toast ? std::string("a toast") : "its own words (" + shown.where.toStdString() + ")";
              if (!toast && !ledger.words_met.insert(stop.where() + "|" + shown.where.toStdString() + "|" +
                                                      shown.text.toStdString()).second)
                continue;
              const std::string line = stop.where() + ": " + what + " is told \"" + shown.text.toStdString() + "\" in " + in;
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
      const QString face_before = shown_face(page_now(), w);
      const uint64_t reads_before = ledger.reads_taken->load();
      const uint64_t outside_before = ledger.links_opened->load() + app.asked_outside();
      press(w, centre);
      std::optional<std::chrono::steady_clock::time_point> panel_since;
      bool wrote = false, read = false, opened_one = false, asked = false;
      // What the press set off has come once a write is answered, a
      // question asked, a new panel stands a while or the page went, or
      // else once the window is idle: a panel that the program is still at
      // work on (a read its opener waits on, a slow build) is waited for,
      // however long that takes on a loaded machine.
      palvo::testing::wait_while_working(
          [&] {
            for (const auto& write : service.take_writes()) {
              ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
              wrote = wrote || is_write(write);
            }
            if (confirmation() != nullptr || wrote) return true;
            if (!is_new(top())) panel_since.reset();
            else if (!panel_since) panel_since = std::chrono::steady_clock::now();
            opened_one = opened_one || panel_since.has_value();
            return (panel_since && std::chrono::steady_clock::now() - *panel_since > std::chrono::milliseconds(400)) ||
                   app.shell()->location() != location;
          },
          [&] {
            read = read || app.reading();
            return app.reading() || QQuickTest::qIsPolishScheduled(w) || (top() && top()->opacity() < 1);
          },
          std::chrono::milliseconds(600), std::chrono::seconds(10));
      // A write's answer may bring a panel of its own (what it made, to read
      // or to go on with): it is waited for until the window is idle again.
      if (wrote && confirmation() == nullptr && !is_new(top()))
        palvo::testing::wait_while_working(
            [&] { return is_new(top()) || app.shell()->location() != location; },
            [&] { return app.reading() || QQuickTest::qIsPolishScheduled(w); }, std::chrono::milliseconds(300),
            std::chrono::seconds(10));
      // A form that asks for more: filled in where it shows it wants, and sent again.
      if (!wrote && confirmation() == nullptr && !is_new(top()) && top() != nullptr && item && pressable(item) &&
          fill(top())) {
        const QPoint again = settled_centre(item);
        if (item && pressable(item)) {
          press(w, again);
          soon([&] {
            for (const auto& write : service.take_writes()) {
              ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
              wrote = wrote || is_write(write);
            }
            return wrote || confirmation() != nullptr;
          }, std::chrono::milliseconds(1500));
        }
      }
      bool moved_on = app.shell()->location() != location;
      // A question is no panel of its own: what its Yes does is what the press did.
      opened_one = opened_one || (is_new(top()) && confirmation() == nullptr);
      if (QQuickItem* yes = confirmation(); yes && !wrote) {
        asked = true;
        QString question;
        if (QQuickItem* asking = top())
          walk_detail::each_shown(asking, [&](QQuickItem* item) {
            if (question.isEmpty() && item->objectName() == QLatin1String("confirmTitle")) question = text_of(item);
          });
        const size_t standing = working().size();
        press(w, settled_centre(yes));
        // Its Yes sends the write it asks about (or goes on to the page or
        // the panel it names).
        palvo::testing::wait_while_working(
            [&] {
              for (const auto& write : service.take_writes()) {
                ledger.sent.emplace(write.method + " " + write.path + " -> " + std::to_string(write.status), stop.where() + ": " + what);
                wrote = wrote || is_write(write);
              }
              return wrote || app.shell()->location() != location || (working().size() >= standing && confirmation() == nullptr);
            },
            [&] { return app.reading() || QQuickTest::qIsPolishScheduled(w); }, std::chrono::milliseconds(400),
            std::chrono::seconds(5));
        moved_on = app.shell()->location() != location;
        opened_one = opened_one || (working().size() >= standing && confirmation() == nullptr && is_new(top()));
        if (!wrote && !moved_on && !opened_one) {
          const std::string line = stop.where() + ": " + what + " asks \"" + question.toStdString() +
                                   "\" and its Yes sends nothing, opens nothing and goes nowhere";
          ledger.refused.push_back(line);
          ADD_FAILURE() << line;
        }
      }
      QTest::qWait(60);
      // Counted only when it acted: it sent a write, opened a panel, a page
      // or a link, or changed what the window shows. A button whose press
      // sets nothing off (its handler emptied), or only reads, asks, or
      // brings a toast, is no press a person can make.
      read = read || ledger.reads_taken->load() != reads_before;
      opened_one = opened_one || ledger.links_opened->load() + app.asked_outside() != outside_before;
      if (wrote || opened_one || moved_on || shown_face(page_now(), w) != face_before)
        ++ledger.presses_at[page_path];
      else
        ledger.came_to_nothing[page_path].push_back(what + (asked ? " (its question answered yes)" : read ? " (it read only)" : ""));
      // PALVO_WALK_SHOTS=<folder>: a picture after every press, named by its number in the trace.
      if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        app.harness.save_png(QString::fromLocal8Bit(dir) + QStringLiteral("/press_%1.png").arg(ledger.presses, 4, 10, QLatin1Char('0')));
        std::cout << "[rights] shot " << ledger.presses << ": " << what << "\n";
      }
      refusals(what);
      return is_new(top()) && confirmation() == nullptr;
    };

    // What the page reads as it opens is answered before it is looked at: a
    // refusal that came later would be laid at the next page's door.
    const auto reads_answered = [&] { app.wait_on_work([&] { return !app.reading(); }, std::chrono::seconds(10)); };
    reads_answered();
    refusals("opening the page");
    // The path of presses that opens a container, from the page: each press
    // an action of the container before it.
    using Path = std::vector<Action>;
    // Opens the container at the end of `path` anew; its root, or none when
    // it no longer opens.
    const auto reopen = [&](const Path& path) -> QPointer<QQuickItem> {
      restore();
      // A press may have the page built again (a retry, another scope, a
      // way back to the page it left): it is waited for, and for what it reads.
      soon([&] { return at.page_ready(); }, std::chrono::seconds(10));
      QPointer<QQuickItem> root = page_now();
      // What the page shows late (a table's rows come a turn after their data) is waited for.
      const auto stand_still = [&](QPointer<QQuickItem> in, bool rows_too) { at.stand_still(in, rows_too); };
      stand_still(root, true);
      for (size_t i = 0; i < path.size(); ++i) {
        QPointer<QQuickItem> item = find_again(root, path[i], i == 0);
        if (!item) return nullptr;
        QQuickItem* was = top();
        press(w, settled_centre(item));
        const auto opened = [&] { return soon([&] { return top() != nullptr && top() != was; }, std::chrono::seconds(3)); };
        if (!opened()) {
          // A form that asks for more once pressed (a name it needs, marked
          // only then) is filled in where it shows it wants and sent again,
          // as its first press was: what it opened then, it opens now.
          if (!was || top() != was || is_menu(was) || !fill(was) || !item || !pressable(item)) return nullptr;
          press(w, settled_centre(item));
          if (!opened()) return nullptr;
        }
        root = top();
        // A panel makes its face as it first opens: wait until its controls stand still.
        stand_still(root, false);
        if (root && !is_menu(root)) fill(root);
      }
      return root;
    };

    // A press meant and not made: the rest of its list would go unpressed without a word.
    const auto cut_short = [&](const std::string& why) {
      const std::string line = stop.where() + ": " + why;
      ledger.cut_short.push_back(line);
      const std::string here = page_path + ": " + why;
      for (const auto& known : reviewed.cut_short)
        if (here.rfind(known, 0) == 0) {
          std::cout << "[rights] known to be cut short: " << line << "\n";
          return;
        }
      ADD_FAILURE() << line;
    };
    std::function<void(const Path&, int)> explore = [&](const Path& path, int depth) {
      std::string trail;
      for (const auto& p : path) trail += p.describe() + " > ";
      QPointer<QQuickItem> root = reopen(path);
      if (!root) {
        cut_short("no longer opens " + trail + "so none of it is pressed");
        return;
      }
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
      for (size_t i = 0; i < todo.size(); ++i) {
        const Action& a = todo[i];
        const std::string key = page_path + "|" + trail + a.describe();
        if (ledger.pressed.count(key)) continue;
        QPointer<QQuickItem> again = reopen(path);
        QPointer<QQuickItem> item = again ? find_again(again, a, path.empty()) : nullptr;
        if (!item) {
          // What a press left of its own on the page (a mode it turned on, a
          // row it moved) goes with the page built anew, as it opens afresh.
          at.rebuild_page();
          again = reopen(path);
          item = again ? find_again(again, a, path.empty()) : nullptr;
        }
        if (!again) {
          cut_short("no longer opens " + trail + "for " + a.describe() + ", so " + std::to_string(todo.size() - i) +
                    " of its " + std::to_string(todo.size()) + " presses are not made");
          return;
        }
        if (!item) {
          std::string there;
          if (again)
            for (const auto& [found, control] : actions_under(again, path.empty()))
              there += (there.empty() ? "" : ", ") + found.describe();
          QString over;
          if (QQuickItem* host = app.control(QStringLiteral("pageHost")))
            if (QQuickItem* hit = item_at(w->contentItem(), host->mapToScene(QPointF(host->width() / 2, host->height() / 2))))
              over = walk_detail::describe(hit);
          for (const auto layers = w->contentItem()->childItems(); QQuickItem* layer : layers)
            if (layer->inherits("QQuickOverlay"))
              for (const auto popups = layer->childItems(); QQuickItem* p : popups)
                over += QStringLiteral(" [%1 %2 visible %3 opacity %4]")
                            .arg(walk_detail::type_name(p), p->parent() ? walk_detail::type_name(p->parent()) + "/" + p->parent()->objectName() : QString())
                            .arg(p->isVisible())
                            .arg(p->opacity());
          cut_short("does not find " + trail + a.describe() + " again (it offers: " + there + "; at " +
                    app.shell()->location().toStdString() + ", waiting on: " +
                    waiting_indicators(page_now()).join(QStringLiteral("; ")).toStdString() +
                    "; a press on the page meets " + over.toStdString() + ")");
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
    reads_answered();
    refusals("the page, read late");
  };
}

}  // namespace palvo::app::testing
