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
// after it. Resident memory is printed after each walk: a page that leaks what
// it made grows it walk after walk.
//
// The frames are rendered by Qt Quick's software renderer on the offscreen
// platform. A page still loading after five seconds shows its first frame and
// no content figure.

#include "goal.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/scaffold/view_model.h"
#include "running_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";
constexpr int kWalks = 5;

// The process's resident memory in MiB (Linux).
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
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

struct Visit {
  double first_ms = -1;    // navigation to the first frame with the page
  double content_ms = -1;  // ... to the first frame with its content; -1: not within the bound
};

struct Walker {
  testing::RunningApp& app;
  mock::DemoService& service;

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

  Visit visit(const QString& path) {
    Visit v;
    const auto served_before = service.handler_time();
    const double cpu_before = thread_cpu_ms();
    // The wall time less the demo's handler time, though never less than the
    // main thread's own work over the span: requests the page did not wait
    // for (another page's prefetch, the live connection) are served meanwhile too.
    auto program_ms = [&](const QElapsedTimer& t) {
      const double served = std::chrono::duration<double, std::milli>(service.handler_time() - served_before).count();
      return std::max(t.nsecsElapsed() / 1e6 - served, thread_cpu_ms() - cpu_before);
    };
    QElapsedTimer t;
    t.start();
    app.shell()->navigate(path);
    QCoreApplication::processEvents();
    while (t.elapsed() < 5000) {
      QObject* page = loaded_page();
      if (page && v.first_ms < 0) {
        frame();
        v.first_ms = program_ms(t);
      }
      if (page && content_ready(page)) {
        frame();
        v.content_ms = program_ms(t);
        break;
      }
      // Whatever is due (replies, queued calls), else wait a little for it.
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(1));
    }
    if (v.first_ms < 0) v.first_ms = program_ms(t);
    return v;
  }
};

void print_table(const std::vector<QString>& paths, const std::map<QString, Visit>& cold,
                 const std::map<QString, std::vector<Visit>>& warm) {
  struct Row {
    QString path;
    double cold_content, first, content;
    bool content_seen;
  };
  std::vector<Row> rows;
  for (const QString& path : paths) {
    std::vector<double> first, content;
    bool seen = true;
    for (const Visit& v : warm.at(path)) {
      first.push_back(v.first_ms);
      if (v.content_ms < 0) seen = false;
      content.push_back(v.content_ms < 0 ? v.first_ms : v.content_ms);
    }
    const Visit& c = cold.at(path);
    rows.push_back({path, c.content_ms < 0 ? c.first_ms : c.content_ms, bench::median(first), bench::median(content),
                    seen});
  }
  // The slowest ten first, then the rest in the sidebar's order.
  std::vector<Row> slowest = rows;
  std::stable_sort(slowest.begin(), slowest.end(), [](const Row& a, const Row& b) { return a.content > b.content; });
  slowest.resize(std::min<size_t>(10, slowest.size()));
  std::vector<Row> ordered = slowest;
  for (const Row& r : rows) {
    if (std::none_of(slowest.begin(), slowest.end(), [&](const Row& s) { return s.path == r.path; }))
      ordered.push_back(r);
  }
  // One tab-separated line a page; scripts/bench lays them out as a table.
  std::printf("pages\tPage\tFirst frame (ms)\tContent frame (ms)\tFirst walk, content (ms)\tContent <= 33 ms\n");
  for (const Row& r : ordered) {
    std::printf("pages\t%s\t%.1f\t%s%.1f\t%.1f\t%s\n", r.path.toUtf8().constData(), r.first,
                r.content_seen ? "" : "not seen; first frame ", r.content, r.cold_content,
                r.content_seen && r.content <= 33 ? "yes" : "NO");
  }
  const Row& worst = slowest.front();
  const int over = static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.content_seen || r.content > 33; }));
  char now[200];
  std::snprintf(now, sizeof now, "slowest %s %.1f ms; %d of %zu pages over", worst.path.toUtf8().constData(),
                worst.content, over, rows.size());
  bench::report_goal("Every page, navigation to its content frame (demo sizes)", "-", now, "<= 33 ms", over == 0);
}

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  using namespace palvo::app;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
    std::printf("%zu pages in the sidebar's order\n", paths.size());
    Walker walker{app, service};
    std::map<QString, Visit> cold;
    std::map<QString, std::vector<Visit>> warm;
    std::vector<double> memory;
    for (int walk = 0; walk < kWalks; ++walk) {
      for (const QString& path : paths) {
        const Visit v = walker.visit(path);
        if (walk == 0) {
          cold[path] = v;
        } else {
          warm[path].push_back(v);
        }
      }
      memory.push_back(resident_mib());
      std::printf("after walk %d of %zu pages: resident memory %.1f MiB\n", walk + 1, paths.size(), memory.back());
      std::fflush(stdout);
    }
    print_table(paths, cold, warm);
    const double ratio = memory[2] / memory[0];
    char now[120];
    std::snprintf(now, sizeof now, "%.1f MiB after the third walk, %.1f after the first, %.3fx", memory[2],
                  memory[0], ratio);
    palvo::bench::report_goal("Memory after the third walk of every page", "after the first walk", now, "<= 1.05x",
                              ratio <= 1.05);
  }
  service.stop();
  return 0;
}
