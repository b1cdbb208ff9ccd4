// Every page of the sidebar, in its order (each entry, then its sub-pages, then
// the settings pages), walked over the in-process demo service after signing
// in as its owner, as the program runs: the real boot, corelink and the shell.
// For each page it times the navigation to
//  - the first frame that shows the page (its loader has built it), and
//  - the first frame that shows its content: every view-model on the page has
//    its first reads answered (none is loading), drawn.
// The demo service's own handler time during a navigation (its handlers and
// the writing of their answers, counted by the service) is subtracted, so the
// figure is the program's. The first walk builds every page for the first time
// (the QML compiled as it loads); the figures are the medians of the walks
// after it. Resident memory is printed after each walk, once the program has
// tidied as it does when left alone (its script garbage collected): a page
// that leaks what it made grows it walk after walk.
//
// On every page, each tab of its tab strips is chosen in turn (as a press
// reports it) and timed to the first frame that shows the tab with its reads
// answered, the demo's handler time taken out the same way.
//
// Then the demo's list tables (orders, employees, customers, ingredients with
// their stock, stocktake lines and stock movements, menu items with their
// sizes) are grown to ten times their rows, each copy a new record, and the
// list pages over them are walked again the same way; then each is opened
// once more and scrolled through its rows, each step timed to its frame.
//
// Beside each page and tab over its bound stands the time of its build that
// went to the kit's accessibility and focus work (the accessible objects of
// its controls and what they are told, the rows' keyboard stops, the Tab
// order), as the kit meters it, and its share of the figure: a page grown
// slower through that work says so.
//
// Each page and tab over its bound has its floor timed in the same run: the
// items its last visit made (for a tab, those its switch added), made again
// as plain Texts (with their strings), Rectangles and hidden Items, and drawn.
//
// What a press lets go (the page left) is deleted within the press's own
// step, as the program's event loop deletes it.
//
// The frames are rendered by Qt Quick's software renderer on the offscreen
// platform. A page still loading after five seconds shows its first frame and
// no content figure.

#include "goal.h"
#include "idle_tidy.h"
#include "palvo/app/kit/assist_meter.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/scaffold/view_model.h"
#include "running_app.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQmlDebuggingEnabler>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <private/qv4engine_p.h>
#include <private/qv4mm_p.h>

#include <dlfcn.h>
#include <malloc.h>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PALVO_PAGES_BENCH_HAS_CALLGRIND 1
#else
#define PALVO_PAGES_BENCH_HAS_CALLGRIND 0
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";
constexpr int kWalks = 5;

// Diagnosis: PALVO_PAGES_BENCH_GC=1 times the script engine's garbage
// collections (its marking and sweeping, as the engine reports them) and
// prints, beside each page and tab over its bound, how long collections took
// in its median walk: a collection lands in whichever visit allocates past
// the engine's limit, and the walk being the same each time, in the same one.
// The engine's report takes time of its own: such a run's figures are for
// telling where the collections fall, not the benchmark's.
struct GcClock {
  static inline QtMessageHandler previous = nullptr;
  static inline double spent_us = 0;
  static void install() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.gc.allocatorStats=true"));
    previous = qInstallMessageHandler(&GcClock::handle);
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr && std::strcmp(context.category, "qt.qml.gc.allocatorStats") == 0) {
      for (const char* step : {"Marked object in ", "Sweeped object in "}) {
        if (message.startsWith(QLatin1String(step))) spent_us += message.mid(int(std::strlen(step))).section(' ', 0, 0).toDouble();
      }
      return;
    }
    if (previous) previous(type, context, message);
  }
  static double ms() { return spent_us / 1000.0; }
  // The script heap in use, its strings' own storage with it: between two
  // collections it only grows, so its growth over a step is what the step
  // allocated (of a step with a collection in it, nothing can be said).
  static inline QJSEngine* engine = nullptr;
  static double heap_kib() {
    if (engine == nullptr) return 0;
    const QV4::MemoryManager* mm = engine->handle()->memoryManager;
    return static_cast<double>(mm->blockAllocator.usedMem() + mm->icAllocator.usedMem() +
                               mm->hugeItemAllocator.usedMem() + mm->unmanagedHeapSize) /
           1024.0;
  }
};

// The process's resident memory in MiB (Linux).
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

// Diagnosis: the resident memory by the kind of mapping that holds it (the
// allocator's main heap, other anonymous mappings: thread arenas, large
// blocks, the script engine's own pages; and mapped files), in MiB.
std::string resident_by_kind() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::string kind = "files";
  std::map<std::string, double> kib;
  std::map<std::string, int> count;
  static std::map<std::string, int> files_before;
  std::map<std::string, int> files;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      // "start-end perms offset dev inode [path]"
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields, path);
      path.erase(0, path.find_first_not_of(' '));
      const auto dash = range.find('-');
      const double size = static_cast<double>(std::stoull(range.substr(dash + 1), nullptr, 16) -
                                              std::stoull(range.substr(0, dash), nullptr, 16)) / 1024.0;
      if (path == "[heap]") kind = "heap";
      else if (path.empty()) kind = size >= 60 * 1024 && size <= 66 * 1024 ? "arena-sized (64 MiB)" : size >= 1024 ? "anon >= 1 MiB" : "anon < 1 MiB";
      else if (path[0] == '[') kind = path;
      else kind = "files";
      ++count[kind];
      if (kind == "files") ++files[path];
    } else if (line.rfind("Rss:", 0) == 0) {
      kib[kind] += std::stod(line.substr(4));
    }
  }
  std::string out;
  char buf[512];
  for (const auto& [f, n] : files) {
    const int was = files_before.count(f) ? files_before[f] : 0;
    if (n != was && !files_before.empty()) {
      std::snprintf(buf, sizeof buf, " [%s %d->%d]", f.c_str(), was, n);
      out += buf;
    }
  }
  files_before = files;
  for (const auto& [k, v] : kib) {
    std::snprintf(buf, sizeof buf, " %s %.1f (%d);", k.c_str(), v / 1024.0, count[k]);
    out += buf;
  }
  return out;
}

// The calling thread's CPU time in milliseconds.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The sidebar's pages in its order, each entry then its sub-pages, and the settings pages after them.
std::vector<QString> sidebar_paths(const shell::ShellModel& shell) {
  std::vector<QString> paths;
  auto add = [&](const QVariant& leaf) {
    const QString path = leaf.toMap().value(QStringLiteral("path")).toString();
    if (!path.isEmpty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  };
  for (const QVariant& group : shell.navGroups()) {
    for (const QVariant& entry : group.toMap().value(QStringLiteral("entries")).toList()) {
      add(entry);
      for (const QVariant& child : entry.toMap().value(QStringLiteral("children")).toList()) add(child);
    }
  }
  for (const QVariant& group : shell.settingsGroups()) {
    for (const QVariant& entry : group.toMap().value(QStringLiteral("entries")).toList()) add(entry);
  }
  return paths;
}

// Diagnosis: PALVO_PAGES_BENCH_PERF_CTL names the control fifo of a
// `perf record --control=fifo:<fifo> -D -1` run: the profile then holds only
// the timed spans of the walks after the first: the page visits or the tab
// switches or the list pages' scrolling frames as PALVO_PAGES_BENCH_PERF_ON
// says ("pages", "tabs", "scroll", or a path: that page's visit, its tabs and
// its scrolling; or a tab's key as the table of tabs names it: that tab's
// switches alone; all of them when unset).
//
// Under callgrind, PALVO_PAGES_BENCH_CALLGRIND=1 does the same with the
// collection of its counts (run it with --collect-atstart=no) and ends each
// span with a dump named after it (the page's path or the tab's key), so that
// each visit's and switch's instructions stand in a file of their own.
struct Profiler {
  FILE* control = nullptr;
  bool callgrind = false;
  std::string only;
  bool on = false;
  Profiler() {
    if (const char* path = std::getenv("PALVO_PAGES_BENCH_PERF_CTL")) control = std::fopen(path, "w");
    if (const char* what = std::getenv("PALVO_PAGES_BENCH_PERF_ON")) only = what;
#if PALVO_PAGES_BENCH_HAS_CALLGRIND
    callgrind = std::getenv("PALVO_PAGES_BENCH_CALLGRIND") != nullptr && RUNNING_ON_VALGRIND;
#endif
  }
  // What a tab's switch is profiled under: its key when PALVO_PAGES_BENCH_PERF_ON
  // names a tab ("/reports/financial tab revenue (strip 1)"), else its page.
  QString tab(const QString& path, const QString& key) const {
    return only.find(" tab ") != std::string::npos ? key : path;
  }
  void set(bool enabled, const char* what, const QString& path, const QString& label = {}) {
    if ((!control && !callgrind) || enabled == on) return;
    if (enabled && !only.empty() && only != what && path.toStdString() != only) return;
    on = enabled;
    if (control) {
      std::fputs(enabled ? "enable\n" : "disable\n", control);
      std::fflush(control);
    }
#if PALVO_PAGES_BENCH_HAS_CALLGRIND
    if (callgrind) {
      CALLGRIND_TOGGLE_COLLECT;
      if (!enabled) CALLGRIND_DUMP_STATS_AT((label.isEmpty() ? path : label).toUtf8().constData());
    }
#else
    (void)label;
#endif
  }
};

// The scrolling frames of the ten-times list pages: each page's main view
// that scrolls up and down (the page's own, or its table's when the table
// scrolls its rows itself) is moved through its content as a wheel or a flick
// would, a few rows a frame, down to its end and back up, and each step timed
// to its frame.
constexpr double kScrollStep = 5 * 57;  // five of the kit table's rows
constexpr size_t kScrollFrames = 40;    // at least, over whole passes down and up

struct Scrolled {
  QString view;                // the class of the view scrolled
  std::vector<double> frames;  // ms, one a step
};

struct Visit {
  double first_ms = -1;    // navigation to the first frame with the page
  double content_ms = -1;  // ... to the first frame with its content; -1: not within the bound
  double assist_ms = 0;    // of which the kit's accessibility and focus work
  double gc_ms = 0;        // the script engine's collections in it (PALVO_PAGES_BENCH_GC)
  double script_kib = -1;  // ... and what it allocated on the script heap (-1: a collection ran)
};

// A tab switch: to its content frame (-1: not within the bound), and the
// kit's accessibility and focus work in it.
struct Switch {
  double ms = -1;
  double assist_ms = 0;
  double gc_ms = 0;
  double script_kib = -1;
};

// What a navigation or a tab switch made, as the floor rebuilds it: the texts
// it shows (their strings), its other shown items and those it made hidden.
struct Made {
  QStringList texts;
  int boxes = 0;
  int hidden = 0;
  int items() const { return static_cast<int>(texts.size()) + boxes + hidden; }
};

// The items under `root` (itself left out) that `before` does not hold.
Made made_under(QQuickItem* root, const std::set<QQuickItem*>& before = {}) {
  Made made;
  std::function<void(QQuickItem*, bool)> take = [&](QQuickItem* item, bool shown) {
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      const bool child_shown = shown && child->isVisible();
      if (!before.count(child)) {
        if (!child_shown) {
          ++made.hidden;
        } else if (child->inherits("QQuickText")) {
          made.texts << child->property("text").toString();
        } else {
          ++made.boxes;
        }
      }
      take(child, child_shown);
    }
  };
  take(root, true);
  return made;
}

std::set<QQuickItem*> items_under(QQuickItem* root) {
  std::set<QQuickItem*> all;
  std::function<void(QQuickItem*)> take = [&](QQuickItem* item) {
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      all.insert(child);
      take(child);
    }
  };
  take(root);
  return all;
}

// The floor of a page or a tab: the same count of items made as plain ones
// (each text a Text with its string, each other shown item a Rectangle, each
// hidden one a bare Item) in a window of the program's size, timed from
// making them to their first frame read back. What the program makes can cost
// no less on this renderer; the medians of `rounds`.
struct FloorPage {
  QQmlEngine& engine;
  QQuickWindow window;
  QQmlComponent component{&engine};
  explicit FloorPage(QQmlEngine& e, QSize size) : engine(e) {
    window.resize(size);
    window.show();
    component.setData(R"(import QtQuick
Flow {
  property var texts: []
  property int boxes: 0
  property int hidden: 0
  width: 1300
  spacing: 2
  Repeater { model: texts; Text { text: modelData; font.pixelSize: 14 } }
  Repeater { model: boxes; Rectangle { width: 24; height: 12; color: "#dde2e8"; border.color: "#c0c6ce"; radius: 3 } }
  Repeater { model: hidden; Item { visible: false } }
})",
                      QUrl(QStringLiteral("floor.qml")));
  }
  double time_ms(const Made& made, int rounds = 5) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
      QObject* object = nullptr;
      times.push_back(bench::elapsed_ms([&] {
        object = component.createWithInitialProperties(
            {{QStringLiteral("texts"), made.texts}, {QStringLiteral("boxes"), made.boxes},
             {QStringLiteral("hidden"), made.hidden}});
        if (auto* item = qobject_cast<QQuickItem*>(object)) item->setParentItem(window.contentItem());
        (void)window.grabWindow();
      }));
      delete object;
      (void)window.grabWindow();
    }
    return bench::median(times);
  }
};

struct Walker {
  testing::RunningApp& app;
  mock::DemoService& service;
  Profiler profiler;
  bool profiled = false;  // the walk under way is one the profile takes
  bool take_census = false;  // keep what each visit and tab switch made (for the floors)
  std::map<QString, Made> made;  // by page path or tab key, the last walk's
  IdleTidy* tidy = nullptr;  // the program's tidying while it is left alone

  // Diagnosis: PALVO_PAGES_BENCH_GLANCE=1 gives the program, after each
  // step, the glance a person gives what a press brought before pressing
  // again (a quarter second, untimed): what the program makes while nobody
  // waits is then made in it, and what it puts off until the next press
  // (taking down what it made) shows in that press. Without it each step
  // follows the last the instant it is drawn; a press reaches the program as
  // an input either way.
  void glance() const {
    static const bool glancing = std::getenv("PALVO_PAGES_BENCH_GLANCE") != nullptr;
    if (glancing) palvo::testing::wait_until([] { return false; }, IdleTidy::kGlance + std::chrono::milliseconds(50));
  }
  void press() const {
    if (tidy != nullptr) tidy->poke();
  }

  QObject* loaded_page() const {
    auto* loader = app.find<QObject>("pageLoader");
    if (!loader) return nullptr;
    if (loader->property("status").toInt() != 1 /* Loader.Ready */) return nullptr;
    auto* item = loader->property("item").value<QObject*>();
    if (!item) return nullptr;
    // Built for the location now shown, not the page before it.
    auto* host = app.find<QObject>("pageHost");
    if (host && host->property("builtLocation").toString() != app.shell()->location()) return nullptr;
    return item;
  }

  static bool content_ready(QObject* page) {
    for (auto* model : page->findChildren<ViewModel*>()) {
      if (model->loading()) return false;
    }
    return true;
  }

  void frame() const { (void)app.harness.window()->grabWindow(); }

  // The program's own time since it was made: the wall time less the demo's
  // handler time, though never less than the main thread's own work over the
  // span, as requests the page did not wait for (another page's prefetch, the
  // live connection) are served meanwhile too.
  struct Span {
    mock::DemoService& service;
    std::chrono::nanoseconds served_before = service.handler_time();
    std::chrono::nanoseconds assist_before = palvo::kit::AssistMeter::spent();
    double cpu_before = thread_cpu_ms();
    double gc_before = GcClock::ms();
    double heap_before = GcClock::heap_kib();
    QElapsedTimer t = started();
    static QElapsedTimer started() {
      QElapsedTimer timer;
      timer.start();
      return timer;
    }
    double wall_ms() const { return t.nsecsElapsed() / 1e6; }
    double served_ms() const {
      return std::chrono::duration<double, std::milli>(service.handler_time() - served_before).count();
    }
    double cpu_ms() const { return thread_cpu_ms() - cpu_before; }
    double gc_ms() const { return GcClock::ms() - gc_before; }
    // -1 where a collection ran in the span.
    double allocated_kib() const { return gc_ms() > 0 ? -1 : GcClock::heap_kib() - heap_before; }
    double assist_ms() const {
      return std::chrono::duration<double, std::milli>(palvo::kit::AssistMeter::spent() - assist_before).count();
    }
    double program_ms() const {
      const double served = std::chrono::duration<double, std::milli>(service.handler_time() - served_before).count();
      return std::max(t.nsecsElapsed() / 1e6 - served, thread_cpu_ms() - cpu_before);
    }
  };

  // The turn of the event loop a press arrives in ends by deleting what the
  // press let go (the objects it asked to be deleted later: the page left),
  // before anything is drawn. The walk presses from outside any event, where
  // the loop would leave those deletions to whichever step comes next (most
  // often the first tab switched on the next page): they are made here, in
  // the step that caused them, as the program's own loop makes them.
  static void press_turn() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  Visit visit(const QString& path) {
    Visit v;
    Span span{service};
    const QElapsedTimer& t = span.t;
    auto program_ms = [&](const QElapsedTimer&) { return span.program_ms(); };
    profiler.set(profiled, "pages", path);
    app.shell()->navigate(path);
    press_turn();
    while (t.elapsed() < 5000) {
      QObject* page = loaded_page();
      if (page && v.first_ms < 0) {
        frame();
        v.first_ms = program_ms(t);
      }
      if (page && content_ready(page)) {
        frame();
        v.content_ms = program_ms(t);
        v.assist_ms = span.assist_ms();
        v.gc_ms = span.gc_ms();
        v.script_kib = span.allocated_kib();
        if (take_census) {
          if (auto* item = qobject_cast<QQuickItem*>(page)) made[path] = made_under(item);
        }
        break;
      }
      // Whatever is due (replies, queued calls), else wait a little for it.
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(1));
    }
    profiler.set(false, "pages", path);
    if (v.first_ms < 0) v.first_ms = program_ms(t);
    // Diagnosis: where a slow visit's time went.
    if (std::getenv("PALVO_PAGES_BENCH_GROWTH") != nullptr && span.wall_ms() > 300)
      std::printf("  %s: %.0f ms in all, the demo's handlers %.0f ms, the main thread's CPU %.0f ms\n",
                  path.toUtf8().constData(), span.wall_ms(), span.served_ms(), span.cpu_ms());
    // Diagnosis: PALVO_PAGES_BENCH_FRAME=1 prints what a frame of the page
    // shown costs with nothing changed (the renderer's share of a visit).
    if (std::getenv("PALVO_PAGES_BENCH_FRAME") != nullptr) {
      std::vector<double> still;
      for (int i = 0; i < 5; ++i) still.push_back(bench::elapsed_ms([this] { frame(); }));
      std::printf("  frame %s: %.1f ms a still frame\n", path.toUtf8().constData(), bench::median(still));
    }
    // Diagnosis: PALVO_PAGES_BENCH_ITEMS=1 counts what the page made, by type:
    // every object under it, and the items among them that are not visible.
    if (std::getenv("PALVO_PAGES_BENCH_ITEMS") != nullptr) {
      if (QObject* page = loaded_page()) census(path, page);
    }
    glance();
    return v;
  }

  // Every object under `root` (itself among them) in the QObject tree and the
  // item tree apart (a view's delegates are children of its content item
  // only), once, added to `into`.
  static void gather_under(QObject* root, std::set<QObject*>& into) {
    if (!into.insert(root).second) return;
    for (QObject* child : root->children()) gather_under(child, into);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
      for (const auto children = item->childItems(); QQuickItem* child : children) gather_under(child, into);
    }
  }

  // An object's type as QML names it, without the engine's suffix.
  static std::string type_name(const QObject* o) {
    std::string name = o->metaObject()->className();
    if (const auto cut = name.find("_QML"); cut != std::string::npos) name.resize(cut);
    return name;
  }

  static void census(const QString& path, QObject* page) {
    std::map<std::string, std::pair<int, int>> made;  // type: objects, hidden items
    int objects = 0, hidden = 0;
    std::set<QObject*> all;
    gather_under(page, all);
    all.erase(page);
    for (QObject* o : all) {
      auto& entry = made[type_name(o)];
      ++entry.first;
      ++objects;
      if (auto* item = qobject_cast<QQuickItem*>(o); item && !item->isVisible()) {
        ++entry.second;
        ++hidden;
      }
    }
    std::vector<std::pair<int, std::string>> most;
    for (const auto& [name, n] : made) most.emplace_back(n.first, name);
    std::sort(most.rbegin(), most.rend());
    std::printf("  %s: %d objects (%d items hidden);", path.toUtf8().constData(), objects, hidden);
    for (size_t i = 0; i < std::min<size_t>(14, most.size()); ++i)
      std::printf(" %s %d/%d;", most[i].second.c_str(), most[i].first, made[most[i].second].second);
    std::printf("\n");
    // The largest parts made but not shown (a hidden item under a shown one,
    // with every object under it): what a page could make when it shows.
    std::vector<std::pair<int, std::string>> parts;
    std::function<void(QQuickItem*)> find_hidden = [&](QQuickItem* item) {
      for (const auto children = item->childItems(); QQuickItem* child : children) {
        if (child->isVisible()) {
          find_hidden(child);
          continue;
        }
        std::set<QObject*> under;
        gather_under(child, under);
        std::string name = type_name(child);
        if (!child->objectName().isEmpty()) name += " \"" + child->objectName().toStdString() + "\"";
        if (const QQuickItem* p = child->parentItem()) name += " in " + type_name(p);
        parts.emplace_back(static_cast<int>(under.size()), name);
      }
    };
    if (auto* item = qobject_cast<QQuickItem*>(page)) find_hidden(item);
    // The dialogs, sheets and menus made with the page and closed, each with
    // every object under it (its content item's tree too).
    for (QObject* o : all) {
      if (!o->inherits("QQuickPopup") || o->property("opened").toBool()) continue;
      std::set<QObject*> under;
      gather_under(o, under);
      if (auto* content = o->property("contentItem").value<QQuickItem*>()) gather_under(content, under);
      std::string name = type_name(o);
      if (!o->objectName().isEmpty()) name += " \"" + o->objectName().toStdString() + "\"";
      parts.emplace_back(static_cast<int>(under.size()), "closed " + name);
    }
    std::sort(parts.rbegin(), parts.rend());
    std::printf("  %s, largest hidden parts:", path.toUtf8().constData());
    for (size_t i = 0; i < std::min<size_t>(8, parts.size()); ++i)
      std::printf(" %s %d;", parts[i].second.c_str(), parts[i].first);
    std::printf("\n");
  }

  // The page's main view that scrolls up and down: of the shown, interactive
  // views under the page item (itself among them) with more content than
  // height, the one that takes most of the window.
  QQuickItem* main_scroller() const {
    auto* page = qobject_cast<QQuickItem*>(loaded_page());
    if (!page) return nullptr;
    const QRectF window(QPointF(0, 0), QSizeF(app.harness.window()->size()));
    QQuickItem* best = nullptr;
    double best_area = 0;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->inherits("QQuickFlickable") && item->property("interactive").toBool() &&
          item->property("flickableDirection").toInt() != 1 /* Flickable.HorizontalFlick */ &&
          item->property("contentHeight").toDouble() > item->height() + 1) {
        const QRectF shown = item->mapRectToScene(item->boundingRect()).intersected(window);
        const double area = shown.width() * shown.height();
        if (area > best_area) {
          best_area = area;
          best = item;
        }
      }
      for (const auto children = item->childItems(); QQuickItem* child : children) look(child);
    };
    look(page);
    return best;
  }

  // The page shown, scrolled by kScrollStep a step from its top to its end and
  // back, pass after pass until kScrollFrames steps are timed: each step from
  // moving the view to its frame. Between steps the program has a moment for
  // what is due (not timed), as it has between the frames of a wheel's turn.
  Scrolled scroll_frames(const QString& path) {
    Scrolled s;
    // What the page makes after its first frames is made first: a person
    // scrolls a page already shown.
    palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(400));
    QPointer<QQuickItem> view = main_scroller();
    if (!view) return s;
    s.view = QString::fromUtf8(view->metaObject()->className());
    if (const auto cut = s.view.indexOf(QLatin1String("_QML")); cut > 0) s.view.truncate(cut);
    frame();
    const auto top = [&] { return view->property("originY").toDouble(); };
    const auto end = [&] {
      return top() + std::max(0.0, view->property("contentHeight").toDouble() - view->height());
    };
    const auto step_to = [&](double y) {
      Span span{service};
      profiler.set(profiled, "scroll", path);
      view->setProperty("contentY", y);
      frame();
      s.frames.push_back(span.program_ms());
      profiler.set(false, "scroll", path);
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(2));
    };
    while (view && s.frames.size() < kScrollFrames) {
      for (double y = top() + kScrollStep; view && y < end() + kScrollStep; y += kScrollStep) step_to(std::min(y, end()));
      for (double y = end() - kScrollStep; view && y > top() - kScrollStep; y -= kScrollStep) step_to(std::max(y, top()));
      if (end() <= top()) break;
    }
    return s;
  }

  // The tab strips of the page shown (their rows of tabs), in the page's order.
  std::vector<QQuickItem*> tab_rows() const {
    std::vector<QQuickItem*> rows;
    QObject* page = loaded_page();
    if (!page) return rows;
    for (auto* item : page->findChildren<QQuickItem*>()) {
      if (QByteArray(item->metaObject()->className()).endsWith("DashTabRowItem") && item->isVisible())
        rows.push_back(item);
    }
    return rows;
  }

  // Each tab of each strip on the page shown, chosen as a press reports it and
  // timed to the first frame with the tab's reads answered; then the tab the
  // page opened on is chosen again (not timed). Keyed "path › value".
  std::vector<std::pair<QString, Switch>> switch_tabs(const QString& path) {
    std::vector<std::pair<QString, Switch>> timed;
    const std::vector<QQuickItem*> rows = tab_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      QPointer<QQuickItem> row = rows[r];
      const QVariant opened = row->property("selected");
      std::vector<QVariant> values;
      for (const QVariant& tab : row->property("tabs").toList()) {
        const QVariantMap entry = tab.toMap();
        if (entry.value(QStringLiteral("enabled"), true).toBool()) values.push_back(entry.value(QStringLiteral("value")));
      }
      values.push_back(opened);
      for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        if (!row || value == row->property("selected")) continue;
        const QString key = path + QStringLiteral(" tab ") + value.toString() +
                            (rows.size() > 1 ? QStringLiteral(" (strip %1)").arg(r + 1) : QString());
        std::set<QQuickItem*> before;
        if (take_census) {
          if (auto* page = qobject_cast<QQuickItem*>(loaded_page())) before = items_under(page);
        }
        Span span{service};
        profiler.set(profiled && i + 1 < values.size(), "tabs", profiler.tab(path, key));
        press();
        QMetaObject::invokeMethod(row, "select", Q_ARG(QVariant, value));
        const double selected_cpu = span.cpu_ms();
        press_turn();
        const double turned_cpu = span.cpu_ms();
        Switch s;
        while (span.t.elapsed() < 5000) {
          QObject* page = loaded_page();
          // A tab that opens a page of its own replaces the strip with that
          // page's. The page it leaves goes as the program's own event loop
          // would take it down, before the next frame (it is timed): waiting
          // here for a turn that deletes it only drew frames of the window
          // that the program never draws.
          if (auto* shown = qobject_cast<QQuickItem*>(page); row && shown && !shown->isAncestorOf(row)) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            page = loaded_page();
          }
          if ((!row || row->property("selected") == value) && page && content_ready(page)) {
            frame();
            s.ms = span.program_ms();
            s.assist_ms = span.assist_ms();
            s.gc_ms = span.gc_ms();
            s.script_kib = span.allocated_kib();
            // Diagnosis: PALVO_PAGES_BENCH_SPLIT=1 prints each switch's wall time, the
            // demo's handler time and the main thread's CPU time in it: a switch
            // that waits (a timer, a reply) rather than works shows apart.
            // With PALVO_PAGES_BENCH_GC it tells the script engine's collections in it too.
            if (std::getenv("PALVO_PAGES_BENCH_SPLIT") != nullptr) {
              char collections[64] = "";
              if (std::getenv("PALVO_PAGES_BENCH_GC") != nullptr)
                std::snprintf(collections, sizeof collections, ", the script engine's collections %.1f ms", span.gc_ms());
              std::printf("  split %s: %.1f ms in all, the demo's handlers %.1f ms, the main thread's CPU %.1f ms"
                          " (%.1f in the press, %.1f in its turn)%s\n",
                          key.toUtf8().constData(), span.wall_ms(), span.served_ms(), span.cpu_ms(), selected_cpu,
                          turned_cpu - selected_cpu, collections);
            }
            // A tab that opened a page of its own made all of that page (the
            // page before it is gone: an item of the new one may stand where
            // one of the old stood in memory, so the old set is not asked).
            if (take_census) {
              if (auto* item = qobject_cast<QQuickItem*>(page))
                made[key] = row ? made_under(item, before) : made_under(item);
            }
            // Diagnosis (PALVO_PAGES_BENCH_ITEMS): the page as the tab left it.
            if (std::getenv("PALVO_PAGES_BENCH_ITEMS") != nullptr) census(key, page);
            break;
          }
          palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(1));
        }
        profiler.set(false, "tabs", profiler.tab(path, key), key);
        glance();
        // The last turn puts back the tab the page opened on: not a figure.
        if (i + 1 < values.size()) timed.emplace_back(key, s);
        if (!row) {
          // The tab opened another page: back to this one (not timed), and on to the next walk.
          (void)visit(path);
          return timed;
        }
      }
    }
    return timed;
  }
};

// The list tables the ten-times walk grows, each with the tables whose rows
// belong to one of its records (by the field that names it): a copy of a
// record takes a copy of each of them.
struct Grown {
  const char* table;
  std::vector<std::pair<const char*, const char*>> children;  // table, field naming the record
};
const std::vector<Grown> kGrown = {
    {"orders", {}},
    {"employees", {}},
    {"customers", {}},
    {"org_ingredients",
     {{"branch_stock", "org_ingredient_id"},
      {"stocktake_items", "org_ingredient_id"},
      {"stock_movements", "org_ingredient_id"}}},
    {"menu_items", {{"item_sizes", "menu_item_id"}}},
};

// The demo's tables and their rows: a walk that only reads leaves them as
// they were, so a table that grows tells of a page that writes as it opens.
std::map<std::string, size_t> table_sizes(mock::DemoService& service) {
  return service.with_server([](mock::MockServer& server) {
    std::map<std::string, size_t> sizes;
    for (const std::string& name : server.db().table_names()) sizes[name] = server.db().table(name).length();
    return sizes;
  });
}

// Grows each table to `times` its rows: every record copied under a new id,
// with the rows that belong to it.
void grow_tables(mock::MockDb& db, int times) {
  for (const Grown& grown : kGrown) {
    mock::MockTable& table = db.table(grown.table);
    const std::vector<mock::Row> originals(table.view().begin(), table.view().end());
    std::vector<std::vector<mock::Row>> children;
    for (const auto& [name, field] : grown.children) {
      const auto& rows = db.table(name).view();
      children.emplace_back(rows.begin(), rows.end());
    }
    for (int copy = 1; copy < times; ++copy) {
      std::map<std::string, std::string> renamed;
      std::vector<mock::Row> made;
      for (mock::Row row : originals) {
        const std::string id = db.new_id(grown.table);
        renamed[mock::text_of(row, "id").value_or("")] = id;
        mock::set_member(row, "id", id);
        made.push_back(std::move(row));
      }
      table.insert_all(made);
      for (size_t c = 0; c < grown.children.size(); ++c) {
        const auto& [name, field] = grown.children[c];
        std::vector<mock::Row> rows;
        for (mock::Row row : children[c]) {
          const auto owner = renamed.find(mock::text_of(row, field).value_or(""));
          if (owner == renamed.end()) continue;
          mock::set_member(row, field, owner->second);
          mock::set_member(row, "id", db.new_id(name));
          rows.push_back(std::move(row));
        }
        db.table(name).insert_all(rows);
      }
    }
  }
}

// The list pages the ten-times walk opens (those the sidebar shows).
const std::vector<QString> kListPages = {
    QStringLiteral("/orders"),          QStringLiteral("/staff/employees"),
    QStringLiteral("/customers"),       QStringLiteral("/inventory/ingredients"),
    QStringLiteral("/inventory/items"), QStringLiteral("/inventory/counts"),
    QStringLiteral("/menu/items"),
    // The profitability ledger (a row for each menu item's size) is the financial report's.
    QStringLiteral("/reports/financial"), QStringLiteral("/insights/profitability"),
    QStringLiteral("/reports/operations/profitability"),
};

// Beside a figure over its bound: the median time of the kit's accessibility
// and focus work over the same visits and its share of the figure ("-"
// beside one within its bound).
std::string assist_note(bool over, const std::vector<double>& assist_ms, double figure_ms) {
  if (!over) return "-";
  const double ms = bench::median(assist_ms);
  char note[64];
  std::snprintf(note, sizeof note, "%.1f ms, %.0f%%", ms, figure_ms > 0 ? 100.0 * ms / figure_ms : 0.0);
  return note;
}

// Diagnosis (PALVO_PAGES_BENCH_GC): each page and tab over its bound with its
// walks' figures and the collections in each, and how many would stand over
// their bound with the collections taken out of every walk.
void print_collections(const std::vector<QString>& paths, const std::map<QString, std::vector<Visit>>& warm,
                       const std::map<QString, std::vector<Switch>>& tabs) {
  std::printf("  the script engine's collections: %.0f ms in all\n", GcClock::ms());
  const auto report = [](const QString& name, double bound, const std::vector<std::pair<double, double>>& walks,
                         int& over, int& over_without) {
    std::vector<double> with, without;
    std::string each;
    for (const auto& [ms, gc] : walks) {
      with.push_back(ms < 0 ? 5000 : ms);
      without.push_back(ms < 0 ? 5000 : ms - gc);
      char one[48];
      std::snprintf(one, sizeof one, "%s%.1f (%.1f)", each.empty() ? "" : ", ", ms, gc);
      each += one;
    }
    const double now = bench::median(with), apart = bench::median(without);
    if (apart > bound) ++over_without;
    if (now <= bound) return;
    ++over;
    std::printf("  collections %s: %.1f ms, %.1f without them; walks (collections): %s\n",
                name.toUtf8().constData(), now, apart, each.c_str());
  };
  int pages_over = 0, pages_over_without = 0, tabs_over = 0, tabs_over_without = 0;
  for (const QString& path : paths) {
    std::vector<std::pair<double, double>> walks;
    for (const Visit& v : warm.at(path)) walks.emplace_back(v.content_ms, v.gc_ms);
    report(path, 33, walks, pages_over, pages_over_without);
  }
  for (const auto& [tab, switches] : tabs) {
    std::vector<std::pair<double, double>> walks;
    for (const Switch& sw : switches) walks.emplace_back(sw.ms, sw.gc_ms);
    report(tab, 16, walks, tabs_over, tabs_over_without);
  }
  std::printf("  collections: pages over 33 ms %d of %zu, %d without them; tabs over 16 ms %d of %zu, %d without them\n",
              pages_over, paths.size(), pages_over_without, tabs_over, tabs.size(), tabs_over_without);
  // Where the collections come from: what each step allocated on the script
  // heap, the largest first (the median of the walks without a collection).
  std::vector<std::pair<double, QString>> allocated;
  double all = 0;
  const auto add = [&](const QString& name, std::vector<double> kib) {
    std::erase_if(kib, [](double k) { return k < 0; });
    if (kib.empty()) return;
    const double k = bench::median(kib);
    all += k;
    allocated.emplace_back(k, name);
  };
  for (const QString& path : paths) {
    std::vector<double> kib;
    for (const Visit& v : warm.at(path)) kib.push_back(v.script_kib);
    add(path, kib);
  }
  for (const auto& [tab, switches] : tabs) {
    std::vector<double> kib;
    for (const Switch& sw : switches) kib.push_back(sw.script_kib);
    add(tab, kib);
  }
  std::sort(allocated.begin(), allocated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("  the script heap: %.0f KiB allocated in a walk's pages and tabs; the most:\n", all);
  for (size_t i = 0; i < std::min<size_t>(25, allocated.size()); ++i)
    std::printf("    %-48s %7.0f KiB\n", allocated[i].second.toUtf8().constData(), allocated[i].first);
}

// One table of pages (tab-separated; scripts/bench lays it out), the slowest
// ten first, then the rest in the sidebar's order, and its goal's line.
void print_table(const char* table, const char* goal, double limit, const std::vector<QString>& paths,
                 const std::map<QString, Visit>& cold, const std::map<QString, std::vector<Visit>>& warm,
                 const std::map<QString, double>& floors = {}) {
  struct Row {
    QString path;
    double cold_content, first, content;
    bool content_seen;
    std::vector<double> assist;
  };
  std::vector<Row> rows;
  for (const QString& path : paths) {
    std::vector<double> first, content, assist;
    bool seen = true;
    for (const Visit& v : warm.at(path)) {
      first.push_back(v.first_ms);
      if (v.content_ms < 0) seen = false;
      content.push_back(v.content_ms < 0 ? v.first_ms : v.content_ms);
      assist.push_back(v.assist_ms);
    }
    const Visit& c = cold.at(path);
    rows.push_back({path, c.content_ms < 0 ? c.first_ms : c.content_ms, bench::median(first), bench::median(content),
                    seen, assist});
  }
  if (rows.empty()) return;
  std::vector<Row> slowest = rows;
  std::stable_sort(slowest.begin(), slowest.end(), [](const Row& a, const Row& b) { return a.content > b.content; });
  slowest.resize(std::min<size_t>(10, slowest.size()));
  std::vector<Row> ordered = slowest;
  for (const Row& r : rows) {
    if (std::none_of(slowest.begin(), slowest.end(), [&](const Row& s) { return s.path == r.path; }))
      ordered.push_back(r);
  }
  std::printf("%s\tPage\tFirst frame (ms)\tContent frame (ms)\tFirst walk, content (ms)\tContent <= %.0f ms\t"
              "Kit's accessibility and focus work (share)\n",
              table, limit);
  for (const Row& r : ordered) {
    const bool met = r.content_seen && r.content <= limit;
    std::printf("%s\t%s\t%.1f\t%s%.1f\t%.1f\t%s\t%s\n", table, r.path.toUtf8().constData(), r.first,
                r.content_seen ? "" : "not seen; first frame ", r.content, r.cold_content, met ? "yes" : "NO",
                assist_note(!met, r.assist, r.content).c_str());
  }
  const Row& worst = slowest.front();
  const int over = static_cast<int>(std::count_if(
      rows.begin(), rows.end(), [&](const Row& r) { return !r.content_seen || r.content > limit; }));
  char now[240], bound[32];
  std::snprintf(now, sizeof now, "slowest %s %.1f ms; %d of %zu pages over", worst.path.toUtf8().constData(),
                worst.content, over, rows.size());
  if (const auto f = floors.find(worst.path); f != floors.end()) {
    const size_t used = std::strlen(now);
    std::snprintf(now + used, sizeof now - used, " (its floor %.1f ms)", f->second);
  }
  std::snprintf(bound, sizeof bound, "<= %.0f ms", limit);
  bench::report_goal(goal, "-", now, bound, over == 0);
}

// The tab switches' table: each tab's median, the slowest ten first.
void print_tabs(const std::map<QString, std::vector<Switch>>& tabs, const std::map<QString, double>& floors = {}) {
  std::vector<std::pair<QString, double>> rows;
  std::map<QString, std::vector<double>> assist;
  for (const auto& [tab, switches] : tabs) {
    std::vector<double> times;
    for (const Switch& s : switches) {
      times.push_back(s.ms);
      assist[tab].push_back(s.assist_ms);
    }
    const bool seen = std::none_of(times.begin(), times.end(), [](double ms) { return ms < 0; });
    rows.emplace_back(tab, seen ? bench::median(times) : -1);
  }
  if (rows.empty()) return;
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return (a.second < 0 ? 1e9 : a.second) > (b.second < 0 ? 1e9 : b.second);
  });
  std::printf("tabs\tTab\tContent frame (ms)\t<= 16 ms\tKit's accessibility and focus work (share)\n");
  for (const auto& [tab, ms] : rows) {
    if (ms < 0) {
      std::printf("tabs\t%s\tnot seen in 5 s\tNO\t-\n", tab.toUtf8().constData());
    } else {
      std::printf("tabs\t%s\t%.1f\t%s\t%s\n", tab.toUtf8().constData(), ms, ms <= 16 ? "yes" : "NO",
                  assist_note(ms > 16, assist[tab], ms).c_str());
    }
  }
  const int over = static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.second < 0 || r.second > 16; }));
  char slowest[32] = "not seen", now[240];
  if (rows.front().second >= 0) std::snprintf(slowest, sizeof slowest, "%.1f ms", rows.front().second);
  std::snprintf(now, sizeof now, "slowest %s %s; %d of %zu tabs over", rows.front().first.toUtf8().constData(),
                slowest, over, rows.size());
  if (const auto f = floors.find(rows.front().first); f != floors.end()) {
    const size_t used = std::strlen(now);
    std::snprintf(now + used, sizeof now - used, " (its floor %.1f ms)", f->second);
  }
  bench::report_goal("A tab switch to its content frame", "-", now, "<= 16 ms", over == 0);
}

// The scrolling frames' table: each list page's median and worst step, the
// slowest median first, and its goal's line (every page's median frame; a
// page that fits the window has no scrolling frame to time).
void print_scroll(const std::vector<QString>& paths, const std::map<QString, Scrolled>& scrolled) {
  struct Row {
    QString path, view;
    size_t frames;
    double median, worst;
  };
  std::vector<Row> rows;
  for (const QString& path : paths) {
    const Scrolled& s = scrolled.at(path);
    const double worst = s.frames.empty() ? -1 : *std::max_element(s.frames.begin(), s.frames.end());
    rows.push_back({path, s.view, s.frames.size(), bench::median(s.frames), worst});
  }
  if (rows.empty()) return;
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.median > b.median; });
  std::printf("scroll\tPage\tView scrolled\tFrames\tMedian frame (ms)\tWorst frame (ms)\tMedian <= 16 ms\n");
  for (const Row& r : rows) {
    if (r.frames == 0) {
      // Its rows (a page of them) and all above and below them fit the window.
      std::printf("scroll\t%s\tnothing scrolls: it fits the window\t0\t-\t-\t-\n", r.path.toUtf8().constData());
    } else {
      std::printf("scroll\t%s\t%s\t%zu\t%.1f\t%.1f\t%s\n", r.path.toUtf8().constData(), r.view.toUtf8().constData(),
                  r.frames, r.median, r.worst, r.median <= 16 ? "yes" : "NO");
    }
  }
  const int over = static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.frames > 0 && r.median > 16; }));
  const Row& worst = rows.front();
  char now[240];
  std::snprintf(now, sizeof now, "slowest %s median %.1f ms (worst frame %.1f); %d of %zu pages over",
                worst.path.toUtf8().constData(), worst.median, worst.worst, over, rows.size());
  bench::report_goal("Scrolling frame of any list page at ten times the demo's sizes", "-", now, "<= 16 ms",
                     over == 0);
}

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  using namespace palvo::app;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // Diagnosis: PALVO_PAGES_BENCH_QML_DEBUG=1 lets the QML profiler attach
  // (run the bench under qmlprofiler, which passes -qmljsdebugger): its trace
  // tells which components each visit makes and how many of each, those made
  // and dropped again before a frame among them. Count them rather than time
  // them: a component made between frames is timed over the frames it took.
  if (std::getenv("PALVO_PAGES_BENCH_QML_DEBUG") != nullptr) QQmlDebuggingEnabler::enableDebugging(true);
  if (std::getenv("PALVO_PAGES_BENCH_GC") != nullptr) GcClock::install();
  QApplication qt(argc, argv);

  mock::DemoServiceOptions options;
  options.port = 0;
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  if (!service.start()) {
    std::fprintf(stderr, "pages bench: the demo service did not start\n");
    return 1;
  }
  {
    palvo::app::testing::RunningApp app;
    if (!app.boot(service.base_url()) || !app.wait([&] { return app.find("signInPage") != nullptr; })) {
      std::fprintf(stderr, "pages bench: the program did not boot\n");
      return 1;
    }
    // What a page makes between frames is made as the program makes it: the
    // program's view hands the engine its window's spare time after each
    // frame (a window of the test harness gives none, so all is made at once).
    app.harness.engine().setIncubationController(app.harness.window()->incubationController());
    app.sign_in(kOwner, service.access_code());
    if (!app.wait([&] { return app.find("homePage") != nullptr; })) {
      std::fprintf(stderr, "pages bench: signing in did not reach the home page\n");
      return 1;
    }
    // The sidebar grows as the owner's permissions arrive: its pages once it
    // has held still for half a second.
    std::vector<QString> paths;
    for (int still = 0, turn = 0; still < 5 && turn < 200; ++turn) {
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(100));
      const std::vector<QString> now = sidebar_paths(*app.shell());
      still = now == paths ? still + 1 : 0;
      paths = now;
    }
    // Diagnosis: PALVO_PAGES_BENCH_ONLY=/a,/b walks only the pages whose paths start with one of these
    // (one that ends in "$" names a path exactly: "/$" is the home page alone).
    if (const char* only = std::getenv("PALVO_PAGES_BENCH_ONLY")) {
      const QStringList prefixes = QString::fromUtf8(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
      std::erase_if(paths, [&](const QString& path) {
        return std::none_of(prefixes.begin(), prefixes.end(), [&](const QString& p) {
          return p.endsWith(QLatin1Char('$')) ? path == p.chopped(1) : path.startsWith(p);
        });
      });
    }
    std::printf("%zu pages in the sidebar's order\n", paths.size());
    palvo::kit::AssistMeter::setMetering(true);
    // The program's own tidying while it is left alone (the host installs
    // the same once booted): the memory after a walk is read once it has run.
    IdleTidy tidy(&app.harness.engine(), app.container, nullptr);
    if (std::getenv("PALVO_PAGES_BENCH_GC") != nullptr) GcClock::engine = &app.harness.engine();
    const auto settle_tidy = [&tidy] {
      const int before = tidy.tidied();
      palvo::testing::wait_until([&] { return tidy.tidied() > before; },
                                 IdleTidy::kQuiet + std::chrono::milliseconds(3000));
    };
    Walker walker{app, service, Profiler(), false, false, {}, &tidy};
    // Every demo table read in now: a table first read during a walk would
    // count as the program's memory.
    std::map<std::string, size_t> seen_sizes = table_sizes(service);
    // Walks `walk_paths` kWalks times: the first walk's figures apart (each
    // page built for the first time), medians of the others; the tabs of each
    // page opened on every walk and timed on those after the first when
    // `tabs` is given.
    auto walk_all = [&](const std::vector<QString>& walk_paths, std::map<QString, Visit>& cold,
                        std::map<QString, std::vector<Visit>>& warm, std::map<QString, std::vector<Switch>>* tabs,
                        std::vector<double>* memory) {
      for (int walk = 0; walk < kWalks; ++walk) {
        walker.profiled = walk > 0;
        walker.take_census = walk == kWalks - 1;
        std::vector<std::pair<double, QString>> grew;  // resident memory a visit added, walks after the first
        for (const QString& path : walk_paths) {
          const double before = resident_mib();
          const Visit v = walker.visit(path);
          if (walk == 0) {
            cold[path] = v;
          } else {
            warm[path].push_back(v);
          }
          // Every walk opens the tabs, so that the first builds what the
          // others find (the memory after each walk is of the same pages).
          if (tabs) {
            for (const auto& [tab, s] : walker.switch_tabs(path)) {
              if (walk > 0) (*tabs)[tab].push_back(s);
            }
          }
          if (walk > 0) grew.emplace_back(resident_mib() - before, path);
        }
        // Diagnosis: PALVO_PAGES_BENCH_GROWTH=1 names the visits that added
        // most to the resident memory on each walk after the first.
        if (walk > 0 && std::getenv("PALVO_PAGES_BENCH_GROWTH") != nullptr) {
          std::sort(grew.begin(), grew.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
          for (size_t i = 0; i < std::min<size_t>(8, grew.size()); ++i)
            std::printf("  walk %d, %s added %.1f MiB\n", walk + 1, grew[i].second.toUtf8().constData(), grew[i].first);
          // What of it the script engine's garbage and the allocator's free
          // lists hold: the memory once both are cleared.
          // Each step apart: the allocator's free lists returned first, then the
          // script garbage collected (and what it let go returned too).
          const double untouched = resident_mib();
          const auto heap_in_use = [] { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); };
          const double in_use = heap_in_use();
          return_freed_memory();
          const double trimmed = resident_mib();
          app.harness.engine().collectGarbage();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          const double collected = resident_mib();
          return_freed_memory();
          std::printf("  walk %d: resident memory %.1f MiB (the allocator's heap in use %.1f); %.1f with freed memory "
                      "returned; %.1f with the script garbage collected too, %.1f with what that freed returned "
                      "(heap in use %.1f)\n",
                      walk + 1, untouched, in_use, trimmed, collected, resident_mib(), heap_in_use());
          // What the window holds: items and view-models by their class, the most numerous first.
          std::map<std::string, int> held;
          std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            ++held[item->metaObject()->className()];
            for (const auto children = item->childItems(); QQuickItem* child : children) count(child);
          };
          count(app.harness.window()->contentItem());
          for (QObject* o : app.root->findChildren<ViewModel*>()) ++held[std::string("(under the root) ") + o->metaObject()->className()];
          std::vector<std::pair<int, std::string>> most;
          int items = 0;
          for (const auto& [name, n] : held) {
            most.emplace_back(n, name);
            items += n;
          }
          std::sort(most.rbegin(), most.rend());
          std::printf("  walk %d: %d objects held by the window;", walk + 1, items);
          for (size_t i = 0; i < std::min<size_t>(12, most.size()); ++i)
            std::printf(" %s %d;", most[i].second.c_str(), most[i].first);
          std::printf("\n");
        }
        if (memory) {
          settle_tidy();
          memory->push_back(resident_mib());
          // What the C library's allocator holds: in use, and freed but kept
          // (returned only when asked); mimalloc tells nothing of its own here.
          const struct mallinfo2 heap = mallinfo2();
          if (dlsym(RTLD_DEFAULT, "mi_version") == nullptr) {
            std::printf("after walk %d of %zu pages: resident memory %.1f MiB (the allocator: %.1f MiB in use, %.1f "
                        "freed and kept)\n",
                        walk + 1, walk_paths.size(), memory->back(), static_cast<double>(heap.uordblks) / (1 << 20),
                        static_cast<double>(heap.fordblks) / (1 << 20));
          } else {
            std::printf("after walk %d of %zu pages: resident memory %.1f MiB (through mimalloc)\n", walk + 1,
                        walk_paths.size(), memory->back());
          }
          const auto sizes = table_sizes(service);
          for (const auto& [name, rows] : sizes) {
            const auto before = seen_sizes.find(name);
            if (before != seen_sizes.end() && before->second != rows)
              std::printf("  the demo's table %s: %zu rows, %zu after the walk before\n", name.c_str(), rows,
                          before->second);
          }
          seen_sizes = sizes;
          if (std::getenv("PALVO_PAGES_BENCH_GROWTH") != nullptr)
            std::printf("  resident by kind (MiB, mappings):%s\n", resident_by_kind().c_str());
        }
        std::fflush(stdout);
      }
    };
    std::map<QString, Visit> cold;
    std::map<QString, std::vector<Visit>> warm;
    std::map<QString, std::vector<Switch>> tabs;
    std::vector<double> memory;
    walk_all(paths, cold, warm, &tabs, &memory);
    // The floor of every page and tab over its bound, in the same run: the
    // items it made, made as plain ones and drawn.
    std::map<QString, double> page_floors, tab_floors;
    {
      FloorPage floor(app.harness.engine(), app.harness.window()->size());
      std::printf("floors\tPage or tab\tItems made (texts, other shown, hidden)\tNow (ms)\tFloor (ms)\n");
      for (const QString& path : paths) {
        std::vector<double> content;
        for (const Visit& v : warm.at(path)) content.push_back(v.content_ms < 0 ? 5000 : v.content_ms);
        const double now_ms = palvo::bench::median(content);
        const auto made = walker.made.find(path);
        if (now_ms <= 33 || made == walker.made.end()) continue;
        page_floors[path] = floor.time_ms(made->second);
        std::printf("floors\t%s\t%d (%lld, %d, %d)\t%.1f\t%.1f\n", path.toUtf8().constData(), made->second.items(),
                    static_cast<long long>(made->second.texts.size()), made->second.boxes, made->second.hidden, now_ms,
                    page_floors[path]);
      }
      for (const auto& [tab, switches] : tabs) {
        std::vector<double> times;
        for (const Switch& s : switches) times.push_back(s.ms);
        const double now_ms = palvo::bench::median(times);
        const auto made = walker.made.find(tab);
        if (now_ms <= 16 || made == walker.made.end()) continue;
        tab_floors[tab] = floor.time_ms(made->second);
        std::printf("floors\t%s\t%d (%lld, %d, %d)\t%.1f\t%.1f\n", tab.toUtf8().constData(), made->second.items(),
                    static_cast<long long>(made->second.texts.size()), made->second.boxes, made->second.hidden, now_ms,
                    tab_floors[tab]);
      }
    }
    if (std::getenv("PALVO_PAGES_BENCH_GC") != nullptr) {
      print_collections(paths, warm, tabs);
      std::printf("  collections made early, after a glance: %d\n", tidy.early());
    }
    print_table("pages", "Every page, navigation to its content frame (demo sizes)", 33, paths, cold, warm,
                page_floors);
    const double ratio = memory[2] / memory[0];
    char now[120];
    std::snprintf(now, sizeof now, "%.1f MiB after the third walk, %.1f after the first, %.3fx", memory[2],
                  memory[0], ratio);
    palvo::bench::report_goal("Memory after the third walk of every page", "after the first walk", now, "<= 1.05x",
                              ratio <= 1.05);
    print_tabs(tabs, tab_floors);

    // Ten times the demo's lists.
    service.with_server([](mock::MockServer& server) {
      grow_tables(server.db(), 10);
      return 0;
    });
    std::vector<QString> lists;
    for (const QString& path : kListPages) {
      if (std::find(paths.begin(), paths.end(), path) != paths.end()) lists.push_back(path);
    }
    std::map<QString, Visit> cold_lists;
    std::map<QString, std::vector<Visit>> warm_lists;
    walk_all(lists, cold_lists, warm_lists, nullptr, nullptr);
    print_table("lists", "Every list page at ten times the demo's sizes, navigation to its content frame", 50, lists,
                cold_lists, warm_lists);

    // Each list page opened again and scrolled through its rows.
    std::map<QString, Scrolled> scrolled;
    walker.profiled = true;
    for (const QString& path : lists) {
      (void)walker.visit(path);
      scrolled[path] = walker.scroll_frames(path);
    }
    print_scroll(lists, scrolled);
  }
  service.stop();
  return 0;
}
