// First frame: from process start to the first frame the scene graph's render
// loop reports (qt.scenegraph.time.renderloop), for palvo_dashboard started as
// a new user starts it (a fresh, empty home directory) and for an empty Qt
// Quick window started the same way; and the peak memory (the resident set's
// high-water mark) each has reached by then. The two are run alternately in
// one run so that both see the same machine; medians and their ratios are
// printed last. Goals: the program's time within 1.2x of the empty window's,
// its peak memory within 2x.
//
// Each child is started with posix_spawn and its standard error read through
// a pipe: the clock starts just before the spawn and stops when the first
// frame's log line arrives; the child's high-water mark is read from
// /proc/<pid>/status at that moment, and the child is then killed.

#include <benchmark/benchmark.h>

#include "../support/goal.h"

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
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The environment of a child: ours, with a fresh home directory and the render
// loop's frame log switched on (offscreen when no display is set).
std::vector<std::string> child_environment(const fs::path& home) {
  const auto replaced = [](const std::string& entry) {
    for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "QT_LOGGING_RULES=",
                             "QT_MESSAGE_PATTERN="}) {
      if (entry.rfind(name, 0) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) env.emplace_back(*e);
  }
  env.push_back("HOME=" + home.string());
  env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
  env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
  env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
  env.push_back("QT_LOGGING_RULES=qt.scenegraph.time.renderloop=true");
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
  }
  return env;
}

// The resident set's high-water mark of a live process, in MiB; negative when unknown.
double peak_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // the line is in kB
  }
  return -1;
}

struct Start {
  double ms = -1;   // from the spawn to the first frame's log line
  double mib = -1;  // peak memory at that moment
};

// Negative figures when the child ended or stayed silent for 30 seconds.
Start first_frame(const char* program) {
  char pattern[] = "/tmp/palvo-first-frame-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return {};
  const fs::path home(made);
  const auto env_text = child_environment(home);
  std::vector<char*> env;
  for (const auto& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};

  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  double ms = -1, mib = -1;
  if (spawned == 0) {
    std::string text;
    char buf[4096];
    pollfd pfd{pipe_fds[0], POLLIN, 0};
    while (ms < 0 && Clock::now() - start < std::chrono::seconds(30)) {
      if (poll(&pfd, 1, 1000) <= 0) continue;
      const ssize_t n = read(pipe_fds[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      // The basic and software loops log "Frame rendered ...", the threaded
      // loop (OpenGL on a window system) "... frame rendered in ...".
      if (text.find("Frame rendered") != std::string::npos || text.find("frame rendered") != std::string::npos) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        mib = peak_mib(pid);
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(pipe_fds[0]);
  std::error_code ec;
  fs::remove_all(home, ec);
  return {ms, mib};
}

std::vector<double> g_program, g_empty, g_program_mib, g_empty_mib;
using palvo::bench::median;

// The program timed: the one built beside this benchmark, or the one named by
// PALVO_FIRST_FRAME_PROGRAM (to compare another build of it).
const char* program_path() {
  const char* other = std::getenv("PALVO_FIRST_FRAME_PROGRAM");
  return other != nullptr && *other != '\0' ? other : PALVO_DASHBOARD_PATH;
}

// One iteration: the empty window and the program, in alternating order.
void BM_FirstFrameInterleaved(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    Start empty, program;
    if (round++ % 2 == 0) {
      empty = first_frame(PALVO_EMPTY_VIEW_PATH);
      program = first_frame(program_path());
    } else {
      program = first_frame(program_path());
      empty = first_frame(PALVO_EMPTY_VIEW_PATH);
    }
    if (empty.ms < 0 || program.ms < 0) {
      state.SkipWithError("a child showed no frame");
      break;
    }
    g_empty.push_back(empty.ms);
    g_program.push_back(program.ms);
    g_empty_mib.push_back(empty.mib);
    g_program_mib.push_back(program.mib);
    state.SetIterationTime(program.ms / 1000.0);
  }
  state.counters["empty_ms"] = median(g_empty);
  state.counters["program_ms"] = median(g_program);
  state.counters["empty_MiB"] = median(g_empty_mib);
  state.counters["program_MiB"] = median(g_program_mib);
}
BENCHMARK(BM_FirstFrameInterleaved)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double e = median(g_empty), p = median(g_program);
  const double em = median(g_empty_mib), pm = median(g_program_mib);
  std::printf("\nfirst frame: empty Qt Quick window %.1f ms, palvo_dashboard %.1f ms (medians of %zu, interleaved)\n",
              e, p, g_program.size());
  std::printf("peak memory at the first frame: empty window %.1f MiB, palvo_dashboard %.1f MiB\n", em, pm);
  palvo::bench::report_ratio("Start to first frame", "an empty Qt Quick window (separate program)",
                             palvo::bench::versus(p, e, "ms"), e > 0 ? p / e : -1, 1.2);
  palvo::bench::report_ratio("Peak memory at first frame", "the same", palvo::bench::versus(pm, em, "MiB"),
                             em > 0 ? pm / em : -1, 2.0);
  return 0;
}
