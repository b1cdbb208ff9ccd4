#pragma once
// A walk over the running program's pages, for end-to-end guards that must
// hold on every page: the routes come from the router's own table (a new
// route is walked without a line here), each is opened as the signed-in
// person would open it, settled, looked at by the walk's checks, then its
// tabs one by one, and closed by going on to the next. One booted program
// serves any number of checks in one walk, so guards of different kinds
// share the boot.
//
//   LoggedWarnings warnings;                  // before boot: nothing escapes
//   RunningApp app; app.boot(...); sign in ...
//   PageWalk walk(app, "owner/en");
//   walk.walk(walk.reachable_locations(), {ends_every_wait(), shows_no_raw_key(), logs_no_warning(warnings)});
//
// A check is any function of the stop; it reports with ADD_FAILURE (or
// EXPECT_*), naming stop.where(), so one walk shows every fault it meets.
// Another guard that must hold on every page joins the same boots by adding
// its check to the list page_walk_e2e_test.cpp hands every walk; a check that
// changes a page (types into it, sets a filter) leaves it as it found it, or
// the next stop's navigation may meet a leave guard. open() and settle() are
// there for a check that opens a dialog or another state and needs it settled.

#include "running_app.h"

#include "palvo/app/design/motion_clock.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/shell/router.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

// Everything logged at warning level or above while one of these is held
// (the QML engine's warnings, binding loops and script errors among them),
// each message kept with its source; passed on to the previous handler too,
// so the log still shows it.
class LoggedWarnings {
 public:
  LoggedWarnings() {
    current() = this;
    previous_ = qInstallMessageHandler(&LoggedWarnings::handle);
  }
  ~LoggedWarnings() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  LoggedWarnings(const LoggedWarnings&) = delete;
  LoggedWarnings& operator=(const LoggedWarnings&) = delete;

  // The messages logged since the last take.
  QStringList take() {
    std::lock_guard lock(mutex_);
    QStringList out;
    out.swap(messages_);
    return out;
  }

 private:
  static LoggedWarnings*& current() {
    static LoggedWarnings* held = nullptr;
    return held;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LoggedWarnings* self = current();
    if (self && type != QtDebugMsg && type != QtInfoMsg) {
      QString line = message;
      if (context.file && !line.contains(QString::fromUtf8(context.file)))
        line = QStringLiteral("%1:%2: %3").arg(QString::fromUtf8(context.file)).arg(context.line).arg(message);
      std::lock_guard lock(self->mutex_);
      self->messages_.push_back(line);
    }
    if (self && self->previous_) self->previous_(type, context, message);
  }

  QtMessageHandler previous_ = nullptr;
  std::mutex mutex_;
  QStringList messages_;
};

// Where the walk stands: the location shown, the tab chosen on it (empty for
// the page as it opened) and the page's item.
struct WalkStop {
  std::string label;
  std::string location;
  QString tab;
  QPointer<QQuickItem> page;
  // The waiting indicators still showing when the walk's bound ran out.
  QStringList still_waiting;

  std::string where() const {
    std::string out = label + " " + location;
    if (!tab.isEmpty()) out += " [tab " + tab.toStdString() + "]";
    return out;
  }
};

using WalkCheck = std::function<void(const WalkStop&)>;

// An id no demo record has, for the routes that name a record.
inline constexpr const char* kMissingRecordId = "00000000-0000-4000-8000-00000000dead";

namespace walk_detail {

// The window's toasts stand in a popup of their own in the overlay, shown
// while any toast is: a layer of words, never the dialog or panel on top.
inline bool is_toast_layer(const QQuickItem* popup_item) {
  const auto named = [](const QObject* o) { return o && o->objectName() == QLatin1String("toastLayer"); };
  return popup_item && (named(popup_item) || named(popup_item->parent()));
}

// A control's hint bubble (the pointer resting on it, or the keyboard on a
// disabled control's reason) stands in a popup of its own too: it takes no
// keys and holds no fields, and it may show over a dialog just opened under
// a pointer that rests where the dialog's controls came.
inline bool is_hint_bubble(const QQuickItem* popup_item) {
  return popup_item && popup_item->parent() && popup_item->parent()->inherits("QQuickToolTip");
}

// A popup a person works in: a dialog, a side panel, a menu or a picker.
inline bool is_working_layer(const QQuickItem* item) {
  return item->isVisible() && item->inherits("QQuickPopupItem") && !is_toast_layer(item) && !is_hint_bubble(item);
}

// The popup a person works in on top of the window's overlay, if any (the
// last one shown); `drawn_only` also leaves out one faded to nothing.
inline QQuickItem* top_working_layer(const QQuickWindow* window, bool drawn_only = false) {
  QQuickItem* top = nullptr;
  if (window == nullptr) return top;
  for (const auto layers = window->contentItem()->childItems(); QQuickItem* layer : layers) {
    if (!layer->inherits("QQuickOverlay")) continue;
    for (const auto popups = layer->childItems(); QQuickItem* p : popups)
      if (is_working_layer(p) && (!drawn_only || p->opacity() > 0)) top = p;
  }
  return top;
}

inline QString type_name(const QObject* o) {
  QString name = QString::fromLatin1(o->metaObject()->className());
  const qsizetype cut = name.indexOf(QStringLiteral("_QML"));
  return cut > 0 ? name.left(cut) : name;
}

// Whether the object's type is, or is made from, the QML or C++ type `name`.
inline bool is_a(const QObject* o, const char* name) {
  const QLatin1StringView wanted(name);
  for (const QMetaObject* m = o->metaObject(); m != nullptr; m = m->superClass()) {
    const QLatin1StringView cls(m->className());
    if (cls == wanted) return true;
    if (cls.startsWith(wanted) && cls.sliced(wanted.size()).startsWith(QLatin1StringView("_QML"))) return true;
  }
  return false;
}

// Shown to a person: visible all the way up, not faded out, and of some size.
inline bool shown(const QQuickItem* item) {
  if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
    if (p->opacity() <= 0) return false;
  }
  return true;
}

// The item's type and the names of the named items it stands in, innermost first.
inline QString describe(const QQuickItem* item) {
  QString out = type_name(item);
  if (!item->objectName().isEmpty()) out += QStringLiteral(" \"%1\"").arg(item->objectName());
  QStringList names;
  for (const QQuickItem* p = item->parentItem(); p != nullptr && names.size() < 4; p = p->parentItem()) {
    if (!p->objectName().isEmpty()) names.push_back(p->objectName());
  }
  if (!names.isEmpty()) out += QStringLiteral(" in ") + names.join(QStringLiteral(" < "));
  return out;
}

// A visit may change the tree under it (bringing a row into sight scrolls its
// table, which makes cells and drops the ones scrolled away): each child is
// held by a guard, and one dropped meanwhile is passed over.
inline void each_shown(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
  if (item == nullptr || !item->isVisible()) return;
  const QPointer<QQuickItem> self(item);
  visit(item);
  if (!self) return;
  QList<QPointer<QQuickItem>> children;
  for (QQuickItem* child : item->childItems()) children.push_back(child);
  for (const QPointer<QQuickItem>& child : children)
    if (child) each_shown(child, visit);
}

}  // namespace walk_detail

// The kit's waiting indicators shown under `root`: loading placeholders,
// spinners (a button's busy look among them), the page gate's blank while
// permissions load, and a table told it is loading (its loading rows follow
// a moment later, once the pass that made it is over).
inline QStringList waiting_indicators(QQuickItem* root) {
  QStringList out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    const bool loading_table = walk_detail::is_a(item, "DashDataTable") && item->property("loading").toBool() &&
                               !item->property("showError").toBool();
    const bool waiting = walk_detail::is_a(item, "SkeletonBlock") || walk_detail::is_a(item, "PalvoSpinner") ||
                         item->objectName() == QLatin1String("gateLoading") || loading_table;
    if (waiting && walk_detail::shown(item)) out.push_back(walk_detail::describe(item));
  });
  out.removeDuplicates();
  return out;
}

// A text on screen under `root`: what it reads, where it stands (for a
// message) and the objectNames of the items it stands in, innermost first.
struct ShownText {
  QString text;
  QString where;
  QStringList names;
};

// The texts on screen under `root`: what text items, fields and editors show.
inline std::vector<ShownText> shown_texts(QQuickItem* root) {
  std::vector<ShownText> out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
      return;
    const QString text = item->property("text").toString().trimmed();
    if (text.isEmpty()) return;
    QStringList names;
    for (const QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
      if (!p->objectName().isEmpty()) names.push_back(p->objectName());
    }
    out.push_back({text, walk_detail::describe(item), names});
  });
  return out;
}

class PageWalk {
 public:
  // Under reduced motion (a person's own setting) pages show at once rather
  // than fading in for a fifth of a second each, which keeps a walk short.
  PageWalk(RunningApp& app, std::string label, bool reduced_motion = true) : app_(app), label_(std::move(label)) {
    if (reduced_motion) {
      if (auto* theme = app_.harness.engine().singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme")))
        theme->setReducedMotion(true);
    }
    clock_.start();
  }

  // How long a stop may stand idle before it shows its data, an empty state
  // or a failure: the time the program is at work on it (a read in flight,
  // the page still loading, the process busy: the demo's first orders read
  // builds its thirty days of sales, seconds in an unoptimised build) does
  // not count, up to four times as long in all.
  std::chrono::milliseconds bound = std::chrono::seconds(30);

  // Every location of the router's table the signed-in person is let into
  // (a route with an id gets `record_id`), in the table's order.
  std::vector<std::string> reachable_locations(const std::string& record_id = kMissingRecordId) const {
    std::vector<std::string> out;
    auto* frame = app_.shell();
    if (!frame || !frame->router()) {
      ADD_FAILURE() << label_ << ": no router";
      return out;
    }
    // The gate answers only once the person's capabilities are known: a walk
    // over pages gated on rights never read would walk the ungated ones alone.
    if (!app_.wait([&] { return app_.container->read(authzProvider).loaded(); })) {
      ADD_FAILURE() << label_ << ": the person's rights never came, so no gated page can be walked";
      return out;
    }
    const Authz authz = app_.container->read(authzProvider);
    for (const auto& [path, route] : shell::flatten_routes(frame->router()->areas())) {
      if (shell::page_gate(*route, authz) != shell::GateState::page) continue;
      std::string location;
      for (const auto& segment : QString::fromStdString(path).split(u'/', Qt::SkipEmptyParts)) {
        location += "/" + (segment.startsWith(u':') ? record_id : segment.toStdString());
      }
      out.push_back(location.empty() ? "/" : location);
    }
    return out;
  }

  // Opens each location in turn, settles it and runs every check on it, then
  // on each of its tabs; going on to the next location closes it.
  void walk(const std::vector<std::string>& locations, const std::vector<WalkCheck>& checks) {
    std::set<std::string> seen;
    for (const auto& location : locations) {
      WalkStop stop = open(location);
      const std::string shown = QString::fromStdString(stop.location).section(u'?', 0, 0).toStdString();
      note_reached(location, stop);
      // A redirect (the onboarding, a moved path) may bring the walk to a page it saw already.
      if (!seen.insert(shown).second) continue;
      visit(stop, checks);
      std::set<QString> strips;
      walk_tabs(stop, checks, strips, 0);
    }
  }

  // Opens each location in turn, settles it and runs every check on it,
  // without its tabs: a quick pass whose pages' view-models are made and let
  // go of again.
  void open_each(const std::vector<std::string>& locations, const std::vector<WalkCheck>& checks) {
    for (const auto& location : locations) {
      const WalkStop stop = open(location);
      note_reached(location, stop);
      visit(stop, checks);
    }
  }

  // Goes to a location and settles what it shows.
  WalkStop open(const std::string& location) {
    auto* frame = app_.shell();
    frame->navigate(QString::fromStdString(location));
    // What the last page let go of is deleted now, as a running program's loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WalkStop stop;
    stop.label = label_;
    stop.location = location;
    settle(stop);
    stop.location = frame->location().toStdString();
    return stop;
  }

  // Waits, within the bound, until the page is built for the location shown
  // and no waiting indicator is left on screen; those left are kept in the stop.
  void settle(WalkStop& stop) {
    QElapsedTimer took;
    took.start();
    const auto loading = [&] {
      QQuickItem* loader = page_loader();
      return loader && loader->property("status").toInt() == 2;  // Loader.Loading
    };
    const bool built = app_.wait_on_work([&] { return page_built(); }, bound, loading);
    const qint64 built_ms = took.elapsed();
    const QStringList waited = qEnvironmentVariableIsSet("PALVO_WALK_TRACE") ? waiting_indicators(app_.root) : QStringList();
    auto* window = app_.harness.window();
    QQuickItem* screen = window ? window->contentItem() : app_.root;
    // Read once laid out, as a reader reads the window a person sees: a
    // page's last answer can leave its rows placed where they stood before.
    app_.wait_on_work(
        [&] {
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          return page_built() && waiting_indicators(screen).isEmpty() &&
                 !(window && QQuickTest::qIsPolishScheduled(window));
        },
        bound, loading);
    stop.still_waiting = waiting_indicators(screen);
    if (!built) stop.still_waiting.push_back(QStringLiteral("the page was never built"));
    stop.page = current_page();
    ++stops_;
    if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
      std::cout << "[stop] " << stop.where() << " built " << built_ms << " ms, settled " << took.elapsed() << " ms " << waited.join(QStringLiteral("; ")).toStdString() << "\n";
    if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) save_shot(QString::fromLocal8Bit(dir), stop);
  }

  int stops() const { return stops_; }
  double seconds() const { return static_cast<double>(clock_.elapsed()) / 1000.0; }
  // The locations walk() or open_each() opened and found showing the route's
  // own page (not led elsewhere, nor the host's stand-in for it, nor the
  // page's own view of a person it refuses).
  const std::set<std::string>& reached() const { return reached_; }

  // Whether the page host shows the route's own page, built: not one of the
  // host's stand-ins (the not-found page, the restricted view, the rights'
  // load error, the gate's blank, the placeholder of an area with no screen
  // yet), which are items of a page too.
  bool own_page_shown() const {
    QQuickItem* host = page_host();
    QQuickItem* loader = page_loader();
    if (!host || !loader || !current_page()) return false;
    // The host hands the loader the route's page as a source, a stand-in as a component.
    return !host->property("pageSource").toString().isEmpty() &&
           host->property("pageComponent").value<QObject*>() == nullptr &&
           loader->property("status").toInt() == 1;  // Loader.Ready
  }

  // Fails for each of `locations` the walk did not reach as itself, showing
  // the route's own page: a fault that hid the pages from the person, led
  // every route home, or showed the restricted view for a page the rights
  // give, would leave a walk of the one page it came to, passing.
  void expect_reached(const std::vector<std::string>& locations) const {
    for (const auto& location : locations)
      if (!reached_.count(location)) {
        const auto missed = stand_ins_.find(location);
        ADD_FAILURE() << label_ << ": the walk never reached " << location
                      << (missed != stand_ins_.end() ? " (shown instead: " + missed->second + ")" : std::string())
                      << " (" << reached_.size() << " pages reached)";
      }
  }

 private:
  QQuickItem* page_host() const { return app_.control(QStringLiteral("pageHost")); }
  QQuickItem* page_loader() const {
    QQuickItem* host = page_host();
    return host ? palvo::testing::find_item(host, QStringLiteral("pageLoader")) : nullptr;
  }
  QQuickItem* current_page() const {
    QQuickItem* loader = page_loader();
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  }
  // Built for the location shown, and faded in all the way.
  bool page_built() const {
    auto* frame = app_.shell();
    QQuickItem* host = page_host();
    if (!frame || !host || current_page() == nullptr) return false;
    return host->property("builtLocation").toString() == frame->location() && page_loader()->opacity() >= 1.0;
  }

  // The page's own view for one it lets in and refuses everything (a team
  // page's gate, a report's "no access", a list's "restricted"): the kit's
  // refusal, DashRefusedState, whatever the page names it. A page standing in
  // one is not reached. A part of a page refusing (a tab, a pane, a step)
  // says so with the kit's plain empty state and leaves the page reached.
  static QString refusing_view(QQuickItem* page) {
    QString found;
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (found.isEmpty() && walk_detail::is_a(item, "DashRefusedState") && walk_detail::shown(item))
        found = walk_detail::describe(item);
    });
    return found;
  }

  // Counts `location` reached when the walk stands on it showing its own page;
  // else keeps what it was shown instead, for the failure's words.
  void note_reached(const std::string& location, const WalkStop& stop) {
    const std::string shown = QString::fromStdString(stop.location).section(u'?', 0, 0).toStdString();
    const QString refusing = stop.page ? refusing_view(stop.page) : QString();
    if (shown == location && stop.page && own_page_shown() && refusing.isEmpty()) {
      reached_.insert(location);
      return;
    }
    stand_ins_[location] = (shown != location ? "the page at " + shown + ", " : std::string()) +
                           (stop.page ? walk_detail::type_name(stop.page).toStdString() : std::string("no page")) +
                           (refusing.isEmpty() ? std::string() : " standing in its own no-access view, " + refusing.toStdString());
  }

  void visit(const WalkStop& stop, const std::vector<WalkCheck>& checks) {
    for (const auto& check : checks) check(stop);
  }

  // The page's tab strips (not the ones whose tabs are routes, walked as
  // routes), each tab chosen as a press would choose it; a strip that a
  // tab brings is walked too, one level down.
  void walk_tabs(const WalkStop& at, const std::vector<WalkCheck>& checks, std::set<QString>& strips, int depth) {
    if (depth > 1 || !at.page) return;
    std::vector<std::pair<QPointer<QQuickItem>, QVariantList>> found;
    walk_detail::each_shown(at.page, [&](QQuickItem* item) {
      if (!item->inherits("palvo::kit::DashTabRowItem") || !walk_detail::shown(item)) return;
      const QVariantList tabs = item->property("tabs").toList();
      QStringList values;
      for (const auto& tab : tabs) values.push_back(tab.toMap().value(QStringLiteral("value")).toString());
      if (values.isEmpty() || values.front().startsWith(u'/')) return;
      if (strips.insert(values.join(u'|')).second) found.emplace_back(item, tabs);
    });
    for (auto& [strip, tabs] : found) {
      const QVariant first = strip ? strip->property("selected") : QVariant();
      for (const auto& entry : tabs) {
        const QVariantMap tab = entry.toMap();
        const QVariant value = tab.value(QStringLiteral("value"));
        if (tab.value(QStringLiteral("enabled"), true).toBool() == false || value == first) continue;
        if (!strip) break;  // the strip went with the page: its tabs are not reached this way
        const QString path = app_.shell()->path();
        QMetaObject::invokeMethod(strip, "select", Q_ARG(QVariant, value));
        WalkStop stop;
        stop.label = label_;
        stop.location = app_.shell()->location().toStdString();
        stop.tab = value.toString();
        settle(stop);
        // Tabs that go to other routes: those are walked as routes.
        if (app_.shell()->path() != path) return;
        visit(stop, checks);
        walk_tabs(stop, checks, strips, depth + 1);
      }
    }
  }

  void save_shot(const QString& dir, const WalkStop& stop) {
    QString name = QString::fromStdString(label_ + stop.location) + (stop.tab.isEmpty() ? QString() : "-" + stop.tab);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    QDir().mkpath(dir);
    app_.harness.save_png(dir + "/" + name + ".png");
  }

  RunningApp& app_;
  std::string label_;
  QElapsedTimer clock_;
  int stops_ = 0;
  std::set<std::string> reached_;
  std::map<std::string, std::string> stand_ins_;
};

// Every wait ends within the walk's bound: in data, an empty state or a
// failure, never a placeholder or spinner left showing.
inline WalkCheck ends_every_wait() {
  return [](const WalkStop& stop) {
    if (!stop.still_waiting.isEmpty())
      ADD_FAILURE() << stop.where() << " still waits: " << stop.still_waiting.join(QStringLiteral("; ")).toStdString();
  };
}

// A text that reads as a translation key ("reports.legal.tabs.tax") is a key
// the tables were not asked for, or asked for where they have no text.
inline bool looks_like_key(const QString& text) {
  static const QRegularExpression key(QStringLiteral("^[a-z][a-zA-Z0-9_]*(\\.[a-zA-Z0-9_]+)+$"));
  return key.match(text).hasMatch();
}

// A reviewed text of a key's shape that a person is meant to read: its shape
// and, when it is only meant in one place, the objectName of the item it
// stands in (empty: anywhere).
struct AllowedKeyShape {
  QRegularExpression text;
  QString inside;
};

// No text on screen reads as a raw translation key, but for the allowed ones.
inline WalkCheck shows_no_raw_key(std::vector<AllowedKeyShape> allowed = {}) {
  return [allowed = std::move(allowed)](const WalkStop& stop) {
    if (!stop.page) return;
    QQuickItem* screen = stop.page->window() ? stop.page->window()->contentItem() : stop.page.data();
    QStringList keys;
    for (const auto& shown : shown_texts(screen)) {
      if (!looks_like_key(shown.text)) continue;
      const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const AllowedKeyShape& a) {
        return a.text.match(shown.text).hasMatch() && (a.inside.isEmpty() || shown.names.contains(a.inside));
      });
      if (!ok) keys.push_back(QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where));
    }
    keys.removeDuplicates();
    if (!keys.isEmpty()) ADD_FAILURE() << stop.where() << " shows raw keys: " << keys.join(QStringLiteral("; ")).toStdString();
  };
}

// What moves under `root` on its own: the slow motion clocks that run, the
// endless animations and quick repeating timers that run, and the animations
// of an end (a fade, a counting figure, a list's last move) still under way.
struct RunningMotion {
  QStringList slow;       // MotionClocks: eight steps a second
  QStringList endless;    // anything else that runs for ever
  QStringList finishing;  // what ends of itself
  QStringList hidden;     // any of these on an item nobody sees
};

inline RunningMotion running_motion(QQuickItem* root) {
  RunningMotion out;
  std::set<QObject*> seen;
  std::function<void(QObject*)> look = [&](QObject* o) {
    if (!seen.insert(o).second) return;
    // The item it moves: the nearest item it stands in.
    const QQuickItem* moved = nullptr;
    for (const QObject* p = o->parent(); p && !moved; p = p->parent()) moved = qobject_cast<const QQuickItem*>(p);
    const auto add = [&](QStringList& to) {
      const QString where = walk_detail::type_name(o) + QStringLiteral(" on ") +
                            (moved ? walk_detail::describe(moved) : QStringLiteral("no item"));
      to.push_back(where);
      if (moved && !walk_detail::shown(moved)) out.hidden.push_back(where);
    };
    if (auto* clock = qobject_cast<design::MotionClock*>(o)) {
      if (clock->running()) add(out.slow);
    } else if (o->inherits("QQuickAbstractAnimation")) {
      // Animation.Infinite is negative.
      if (o->property("running").toBool() && !o->property("paused").toBool())
        add(o->property("loops").toInt() < 0 ? out.endless : out.finishing);
    } else if (auto* animation = qobject_cast<QAbstractAnimation*>(o)) {
      if (animation->state() == QAbstractAnimation::Running)
        add(animation->loopCount() < 0 ? out.endless : out.finishing);
    } else if (o->inherits("QQmlTimer")) {
      // A poll every minute draws nothing between; a quick repeating timer may.
      if (o->property("running").toBool() && o->property("repeat").toBool() && o->property("interval").toInt() < 1000)
        add(out.endless);
    }
    for (QObject* child : o->children()) look(child);
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
      for (const auto children = item->childItems(); QQuickItem* child : children) look(child);
    }
  };
  if (root) look(root);
  return out;
}

// A still stop draws only what its motion needs: once what ends of itself
// has ended (within `bound`), the window draws in one second no more frames
// than the slow motion clock's steps when slow motion shows (the sidebar's
// brand mark, the sign-in page's orbit) and none when nothing moves, but for
// a few that settle after a page (a text's clipped look, a list's last
// layout); nothing runs for ever but slow motion, and nothing moves on an
// item nobody sees. Run it with motion on: under reduced motion the motion
// stands still and the guard sees nothing of it.
inline constexpr int kSettlingFrames = 3;

inline WalkCheck draws_only_its_motion(RunningApp& app, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  return [&app, bound](const WalkStop& stop) {
    QQuickWindow* window = app.harness.window();
    if (!window) return;
    QQuickItem* screen = window->contentItem();
    palvo::testing::wait_until([&] { return running_motion(screen).finishing.isEmpty(); }, bound);
    int frames = 0;
    qint64 ran_ms = 0;
    RunningMotion motion;
    int limit = 0;
    // A busy machine may hand the loop back late, so the second watched can
    // run long: the clock's steps are counted over the time it really ran.
    // On a loaded machine a page's last reads can land in the first second;
    // one that goes on drawing draws too much in the next one too.
    for (int watch = 0; watch < 2; ++watch) {
      frames = 0;
      QElapsedTimer watched;
      watched.start();
      const auto counted = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
      palvo::testing::wait_until([] { return false; }, std::chrono::seconds(1));
      QObject::disconnect(counted);
      ran_ms = std::max<qint64>(watched.elapsed(), 1000);
      motion = running_motion(screen);
      const int steps = static_cast<int>((ran_ms + design::MotionClock::kTickMs - 1) / design::MotionClock::kTickMs);
      limit = (motion.slow.isEmpty() ? 0 : steps) + kSettlingFrames;
      if (frames <= limit) break;
    }
    if (frames > limit || !motion.endless.isEmpty() || !motion.hidden.isEmpty()) {
      QStringList running = motion.slow + motion.endless + motion.finishing;
      running.removeDuplicates();
      ADD_FAILURE() << stop.where() << " drew " << frames << " frames in " << ran_ms << " ms standing still, for at most "
                    << limit << "; running: " << running.join(QStringLiteral("; ")).toStdString()
                    << "; of them hidden: " << motion.hidden.join(QStringLiteral("; ")).toStdString();
    }
  };
}

// The messages logged at warning level that are not the program's own
// faults, reviewed; every walk over the running program uses this list.
inline std::vector<QRegularExpression> reviewed_warnings() {
  return {
      // Qt's animation timer noting that its driver was already stopped: under
      // reduced motion (which the walks turn on) an animation of no length can
      // start and end before the driver ran; seen with the QML compiled ahead
      // of time, and not logged with motion on.
      QRegularExpression(QStringLiteral("QUnifiedTimer::stopAnimationDriver: driver is not running")),
  };
}

// The messages `warnings` took, less the reviewed ones.
inline QStringList unreviewed(const QStringList& logged, const std::vector<QRegularExpression>& allowed = reviewed_warnings()) {
  QStringList out = logged;
  out.removeIf([&](const QString& line) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const QRegularExpression& a) { return a.match(line).hasMatch(); });
  });
  return out;
}

// Nothing is logged at warning level while the walk opens and settles a stop
// (what is logged on the way there is laid at its door), but for the reviewed
// messages `allowed` matches.
inline WalkCheck logs_no_warning(LoggedWarnings& warnings, std::vector<QRegularExpression> allowed = reviewed_warnings()) {
  return [&warnings, allowed = std::move(allowed)](const WalkStop& stop) {
    const QStringList logged = unreviewed(warnings.take(), allowed);
    if (!logged.isEmpty()) ADD_FAILURE() << stop.where() << " logged:\n  " << logged.join(QStringLiteral("\n  ")).toStdString();
  };
}

}  // namespace palvo::app::testing
