// The cost of a still window: the program standing on a page nobody touches,
// as a back office stands open all day. The real boot and shell, at
// 1440 x 900, over the demo service in a process of its own (its work is not
// the program's); on the sign-in page, then signed in as the owner on the
// home page and on a list page (the devices), in the light theme in English
// and in the dark theme in Arabic. Each stop is left to settle (its reads
// answered, the figures counted up, the program's idle tidying done), then
// the process's CPU time (every thread: the render thread and the graphics
// driver's among them) is read from /proc over ten seconds, with the frames
// the window drew meanwhile. The anchor is a plain still Qt Quick window of
// the same size in a program of its own, measured the same way.
//
// The figures mean what they say only on a real window system: run it under
// a virtual display with the software renderer, as scripts/bench does
// (xvfb-run, LIBGL_ALWAYS_SOFTWARE=1). On the offscreen platform nothing is
// shown and the figures are lower than a person's window costs.

#include "goal.h"
#include "idle_tidy.h"
#include "page_walk.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/scope.h"
#include "running_app.h"
#include "scene_backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <private/qquickitem_p.h>
#include <private/qquickwindow_p.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";
constexpr int kWidth = 1440;
constexpr int kHeight = 900;
constexpr std::chrono::seconds kMeasured{10};

// A process's CPU time (user and system, every thread) in seconds; negative when unknown.
double cpu_seconds(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command's name is in parentheses and may hold blanks: the fields count from after it.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = -1, stime = -1;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = static_cast<double>(std::stoll(field));  // whole clock ticks
    if (i == 15) {
      stime = static_cast<double>(std::stoll(field));
      break;
    }
  }
  if (utime < 0 || stime < 0) return -1;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void run_for(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

// A child program with its standard output read through a pipe.
struct Child {
  pid_t pid = 0;
  int out = -1;

  bool start(const char* program, std::vector<const char*> args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out = fds[0];
    return spawned == 0;
  }
  // The value after `prefix` on a line of its output, within 30 seconds; empty when none came.
  std::string line_after(const std::string& prefix, std::string& seen) const {
    const auto start = std::chrono::steady_clock::now();
    char buf[4096];
    pollfd pfd{out, POLLIN, 0};
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
      const auto at = seen.find(prefix);
      if (at != std::string::npos) {
        const auto end = seen.find('\n', at);
        if (end != std::string::npos) return seen.substr(at + prefix.size(), end - at - prefix.size());
      }
      if (poll(&pfd, 1, 1000) <= 0) continue;
      const ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
    }
    return {};
  }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    if (out >= 0) close(out);
  }
};

// Diagnosis (PALVO_IDLE_BENCH_DIRTY=1): the items a still window draws again,
// counted over the frames of each stop's measured span and printed with their
// ancestry, so that a stop over its bound names what moves on it.
class DirtyItems {
 public:
  explicit DirtyItems(QQuickWindow* window) : window_(window) {
    // Before the window syncs its items into the scene graph (the GUI thread
    // is blocked meanwhile), its list of changed items is complete.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] { take(); }, Qt::DirectConnection);
  }
  void start() {
    const std::lock_guard lock(mutex_);
    counts_.clear();
    counting_ = true;
  }
  void print(const std::string& stop) {
    const std::lock_guard lock(mutex_);
    counting_ = false;
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [what, n] : counts_) sorted.emplace_back(n, what);
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 12; ++i)
      std::printf("idle-dirty\t%s\t%d frames\t%s\n", stop.c_str(), sorted[i].first, sorted[i].second.c_str());
  }

 private:
  static std::string described(QQuickItem* item) {
    std::string out;
    for (int depth = 0; item != nullptr && depth < 6; ++depth, item = item->parentItem()) {
      if (!out.empty()) out += " < ";
      out += item->metaObject()->className();
      if (!item->objectName().isEmpty()) out += "#" + item->objectName().toStdString();
    }
    return out;
  }
  void take() {
    const std::lock_guard lock(mutex_);
    if (!counting_) return;
    for (QQuickItem* item = QQuickWindowPrivate::get(window_)->dirtyItemList; item != nullptr;
         item = QQuickItemPrivate::get(item)->nextDirtyItem)
      ++counts_[described(item)];
  }
  QQuickWindow* window_;
  std::mutex mutex_;
  bool counting_ = false;
  std::map<std::string, int> counts_;
};

struct Still {
  double cores = -1;
  double frames_per_second = -1;
};

// The anchor: a still window in a program of its own, settled for three seconds.
Still anchor_window() {
  Child child;
  if (!child.start(PALVO_IDLE_STILL_WINDOW_PATH, {})) return {};
  const std::string pid = std::to_string(child.pid);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double before = cpu_seconds(pid);
  std::this_thread::sleep_for(kMeasured);
  const double after = cpu_seconds(pid);
  if (before < 0 || after < 0) return {};
  return {(after - before) / static_cast<double>(kMeasured.count()), -1};
}

struct Measurer {
  testing::RunningApp& app;
  IdleTidy& tidy;
  int frames = 0;
  DirtyItems* dirty = nullptr;

  // Waits for the program's tidying after the last change (it comes once
  // the program has been left alone), a second more, then measures.
  Still still() {
    const int before = tidy.tidied();
    palvo::testing::wait_until([&] { return tidy.tidied() > before; },
                               IdleTidy::kQuiet + std::chrono::seconds(4));
    run_for(std::chrono::seconds(1));
    if (dirty) dirty->start();
    const double cpu_before = cpu_seconds("self");
    const int frames_before = frames;
    run_for(kMeasured);
    const double cpu_after = cpu_seconds("self");
    const double seconds = static_cast<double>(kMeasured.count());
    return {(cpu_after - cpu_before) / seconds, (frames - frames_before) / seconds};
  }
};

struct Stop {
  const char* measure;
  const char* name;
  double limit;
  std::vector<Still> looks;  // one a theme and language
};

std::string figures(const Stop& stop, const Still& anchor) {
  std::string out;
  char buf[96];
  for (size_t i = 0; i < stop.looks.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.2f", i == 0 ? "" : " / ", stop.looks[i].cores);
    out += buf;
  }
  std::snprintf(buf, sizeof buf, " vs %.2f cores (light en / dark ar)", anchor.cores);
  return out + buf;
}

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  using namespace palvo::app;
  QApplication qt(argc, argv);
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || qEnvironmentVariableIsEmpty("DISPLAY"))
    std::fprintf(stderr, "idle bench: not on a window system; the figures are below a shown window's\n");
  // The renderer the program picks on this machine (palvo_dashboard makes the same choice).
  if (palvo::host::choose_scene_backend() == palvo::host::SceneBackend::software)
    std::fprintf(stderr, "idle bench: drawn by Qt Quick's software renderer, as the program draws here\n");

  // The demo service in a process of its own, its history ending now.
  Child service;
  std::string said;
  if (!service.start(PALVO_DEMO_SERVICE_PATH, {"--port", "0"})) {
    std::fprintf(stderr, "idle bench: the demo service did not start\n");
    return 1;
  }
  const std::string url = service.line_after("Demo service: ", said);
  const std::string code = service.line_after("Access code: ", said);
  if (url.empty() || code.empty()) {
    std::fprintf(stderr, "idle bench: the demo service gave no address and access code\n");
    return 1;
  }

  std::vector<Stop> stops{
      {"A still sign-in page, the process's CPU (1440x900)", "sign-in", 0.5, {}},
      {"A still home page, the process's CPU (1440x900)", "home", 0.25, {}},
      {"A still list page (the devices), the process's CPU (1440x900)", "/devices", 0.25, {}},
  };
  {
    palvo::app::testing::RunningApp app;
    if (!app.boot(url, {}, kWidth, kHeight) || !app.wait([&] { return app.find("signInPage") != nullptr; })) {
      std::fprintf(stderr, "idle bench: the program did not boot\n");
      return 1;
    }
    QQuickWindow* window = app.harness.window();
    app.harness.engine().setIncubationController(window->incubationController());
    // The program's own tidying once left alone, as the host installs it.
    IdleTidy tidy(&app.harness.engine(), app.container, nullptr);
    Measurer measurer{app, tidy};
    QObject::connect(window, &QQuickWindow::frameSwapped, [&measurer] { ++measurer.frames; });
    std::unique_ptr<DirtyItems> dirty;
    if (qEnvironmentVariableIsSet("PALVO_IDLE_BENCH_DIRTY")) dirty = std::make_unique<DirtyItems>(window);
    measurer.dirty = dirty.get();

    for (const auto& look_of : {std::pair{"light", "en"}, std::pair{"dark", "ar"}}) {
      const std::string theme = look_of.first, language = look_of.second;
      (void)app.container->notifier(themePrefProvider).set(theme);
      (void)app.container->notifier(localeProvider).set(language);
      app.wait([&] {
        return app.container->read(themePrefProvider) == theme && app.container->read(localeProvider) == language &&
               app.find("signInPage") != nullptr;
      });
      const std::string look = theme + " " + language;
      auto measure = [&](Stop& stop) {
        const Still s = measurer.still();
        if (dirty) dirty->print(std::string(stop.name) + " " + look);
        // Diagnosis: PALVO_IDLE_BENCH_SHOTS=<folder> keeps a picture of each stop as the window drew it.
        if (const QByteArray dir = qgetenv("PALVO_IDLE_BENCH_SHOTS"); !dir.isEmpty()) {
          QString name = QString::fromLatin1(stop.name) + u'-' + QString::fromStdString(look);
          name.remove(u'/').replace(u' ', u'-');
          window->grabWindow().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
        }
        stop.looks.push_back(s);
        std::printf("idle\t%s\t%s\t%.3f cores\t%.1f frames/s\n", stop.name, look.c_str(), s.cores,
                    s.frames_per_second);
        std::fflush(stdout);
      };
      measure(stops[0]);
      app.sign_in(kOwner, code);
      if (!app.wait([&] { return app.find("homePage") != nullptr; })) {
        std::fprintf(stderr, "idle bench: signing in did not reach the home page\n");
        return 1;
      }
      palvo::app::testing::PageWalk walk(app, "owner/" + look, /*reduced_motion=*/false);
      walk.open("/");
      measure(stops[1]);
      walk.open("/devices");
      measure(stops[2]);
      app.shell()->signOut();
      app.wait([&] { return app.find("signInPage") != nullptr; });
    }
  }

  const Still anchor = anchor_window();
  std::printf("idle\tanchor: a still Qt Quick window\t-\t%.3f cores\n", anchor.cores);
  for (const Stop& stop : stops) {
    double worst = -1;
    for (const Still& s : stop.looks) worst = std::max(worst, s.cores);
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2g cores", stop.limit);
    palvo::bench::report_goal(stop.measure, "a still Qt Quick window of that size", figures(stop, anchor), goal,
                              stop.looks.size() == 2 && worst >= 0 && worst <= stop.limit);
  }
  return 0;
}
