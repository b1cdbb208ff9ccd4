// First frame: from process start to the first frame the scene graph's render
// loop reports (qt.scenegraph.time.renderloop), for palvo_dashboard started as
// a new user starts it (a fresh, empty home directory) and for an empty Qt
// Quick window started the same way. The two are run alternately in one run
// so that both see the same machine; medians and their ratio are printed last.
// Goal: the program within 1.5x of the empty window.
//
// Each child is started with posix_spawn and its standard error read through
// a pipe: the clock starts just before the spawn and stops when the first
// frame's log line arrives; the child is then killed.

#include <benchmark/benchmark.h>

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

// Milliseconds from the spawn to the first frame's log line; negative when the
// child ended or stayed silent for 30 seconds.
double first_frame_ms(const char* program) {
  char pattern[] = "/tmp/palvo-first-frame-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return -1;
  const fs::path home(made);
  const auto env_text = child_environment(home);
  std::vector<char*> env;
  for (const auto& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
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
  double ms = -1;
  if (spawned == 0) {
    std::string text;
    char buf[4096];
    pollfd pfd{pipe_fds[0], POLLIN, 0};
    while (ms < 0 && Clock::now() - start < std::chrono::seconds(30)) {
      if (poll(&pfd, 1, 1000) <= 0) continue;
      const ssize_t n = read(pipe_fds[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.find("Frame rendered") != std::string::npos) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(pipe_fds[0]);
  std::error_code ec;
  fs::remove_all(home, ec);
  return ms;
}

std::vector<double> g_program, g_empty;

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One iteration: the empty window and the program, in alternating order.
void BM_FirstFrameInterleaved(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    double empty = 0, program = 0;
    if (round++ % 2 == 0) {
      empty = first_frame_ms(PALVO_EMPTY_VIEW_PATH);
      program = first_frame_ms(PALVO_DASHBOARD_PATH);
    } else {
      program = first_frame_ms(PALVO_DASHBOARD_PATH);
      empty = first_frame_ms(PALVO_EMPTY_VIEW_PATH);
    }
    if (empty < 0 || program < 0) {
      state.SkipWithError("a child showed no frame");
      break;
    }
    g_empty.push_back(empty);
    g_program.push_back(program);
    state.SetIterationTime(program / 1000.0);
  }
  state.counters["empty_ms"] = median(g_empty);
  state.counters["program_ms"] = median(g_program);
}
BENCHMARK(BM_FirstFrameInterleaved)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double e = median(g_empty), p = median(g_program);
  std::printf("\nfirst frame: empty Qt Quick window %.1f ms, palvo_dashboard %.1f ms (medians of %zu, interleaved)\n",
              e, p, g_program.size());
  std::printf("ratio %.2fx (goal: at most 1.50x)\n", e > 0 ? p / e : -1.0);
  benchmark::Shutdown();
  return 0;
}
