// A small driver for the fuzz targets in builds without libFuzzer (the test
// builds, with gcc): it runs a target's seeds, then mutated copies of them
// for a time, through the target's LLVMFuzzerTestOneInput. Blind mutation:
// no coverage guidance (scripts/fuzz's libFuzzer runs have that); what it
// catches is a seed or a near copy of one that fails, under the build's own
// sanitizers when it has them.
//
//   palvo_<name>_fuzz [--seconds S] [--seed N] [--max-len N] [--last FILE] SEED...
//
// A SEED is a file or a folder of files. Before each input runs it is written
// to FILE (when given), so that an input that brings the program down is
// there afterwards. Prints "executions: N" at the end.
//
// As libFuzzer does, it keeps a timer signal going off while the inputs run,
// installed without restarting the calls it breaks, and more often than
// libFuzzer's: a target whose calls (or whose threads) take the break for a
// failure fails here rather than once in a long run. libFuzzer's signal goes
// to the process, which hands it to any of its threads that takes it; the
// kernel hands it to the main thread whenever that one does, so here a
// thread of the driver's own sends it to every other thread in turn, the
// target's own threads among them. A run in which the signal never broke
// into the thread that runs the inputs fails.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> read_seeds(const std::vector<std::string>& paths) {
  std::vector<Bytes> out;
  auto read = [&](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const auto& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
        if (e.is_regular_file()) read(e.path());
      }
    } else if (std::filesystem::exists(path)) {
      read(path);
    }
  }
  return out;
}

// One to eight of the usual small changes.
Bytes mutate(const Bytes& base, const std::vector<Bytes>& seeds, std::mt19937_64& rng, size_t max_len) {
  Bytes b = base;
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  static const uint8_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, '"', '\\', '{', '}', '[', ']', ',', ':', '0', '-',
                                         '\n', '\r', '\t', '\0'};
  const size_t changes = 1 + below(8);
  for (size_t c = 0; c < changes; ++c) {
    switch (below(7)) {
      case 0:  // flip a bit
        if (!b.empty()) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
        break;
      case 1:  // a byte to a value parsers care about
        if (!b.empty()) b[below(b.size())] = kInteresting[below(sizeof kInteresting)];
        break;
      case 2:  // insert a byte
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)),
                 below(2) ? kInteresting[below(sizeof kInteresting)] : static_cast<uint8_t>(rng()));
        break;
      case 3: {  // erase a run
        if (b.empty()) break;
        const size_t at = below(b.size());
        const size_t n = 1 + below(std::min<size_t>(16, b.size() - at));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 4: {  // repeat a run
        if (b.empty()) break;
        const size_t at = below(b.size());
        const size_t n = 1 + below(std::min<size_t>(32, b.size() - at));
        const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)), run.begin(), run.end());
        break;
      }
      case 5: {  // a piece of another seed
        const Bytes& other = seeds[below(seeds.size())];
        if (other.empty()) break;
        const size_t at = below(other.size());
        const size_t n = 1 + below(std::min<size_t>(64, other.size() - at));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)), other.begin() + static_cast<std::ptrdiff_t>(at),
                 other.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      default:  // cut the end off
        if (!b.empty()) b.resize(below(b.size()));
        break;
    }
  }
  if (b.size() > max_len) b.resize(max_len);
  return b;
}

class LastInput {
 public:
  explicit LastInput(const std::string& path) {
    if (!path.empty()) fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  ~LastInput() {
    if (fd_ >= 0) ::close(fd_);
  }
  void keep(const Bytes& b) {
    if (fd_ < 0) return;
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, b.data(), b.size(), 0) != static_cast<ssize_t>(b.size())) {
      std::fprintf(stderr, "fuzz driver: cannot keep the input\n");
    }
  }

 private:
  int fd_ = -1;
};

// The thread that runs the inputs, and how often the timer's signal broke
// into it: a signal that never lands there breaks none of the target's
// calls, and the run would pass on a target that takes a break for a failure.
std::atomic<pid_t> g_inputs_thread{0};
std::atomic<uint64_t> g_landed_on_inputs{0};

// The timer's signal sent every `every` to each thread of the process but
// the sender, which never takes it, until stopped.
class TimerSignal {
 public:
  explicit TimerSignal(std::chrono::microseconds every) {
    g_inputs_thread.store(static_cast<pid_t>(::syscall(SYS_gettid)));
    struct sigaction timer_signal {};
    timer_signal.sa_flags = SA_SIGINFO;
    timer_signal.sa_sigaction = [](int, siginfo_t*, void*) {
      if (static_cast<pid_t>(::syscall(SYS_gettid)) == g_inputs_thread.load()) g_landed_on_inputs.fetch_add(1);
    };
    sigaction(SIGALRM, &timer_signal, nullptr);
    // Made with the signal blocked, the sender starts with it blocked.
    sigset_t alarm, before;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, &before);
    sender_ = std::thread([this, every] {
      const pid_t me = static_cast<pid_t>(::syscall(SYS_gettid));
      while (!stop_.load()) {
        std::this_thread::sleep_for(every);
        for (const pid_t thread : threads())
          if (thread != me) ::syscall(SYS_tgkill, ::getpid(), thread, SIGALRM);
        rounds_.fetch_add(1);
      }
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  ~TimerSignal() {
    stop_.store(true);
    sender_.join();
  }
  TimerSignal(const TimerSignal&) = delete;
  TimerSignal& operator=(const TimerSignal&) = delete;

  // Whether the signal has broken into the thread that runs the inputs,
  // waiting up to `bound` for it (this wait is on that thread, and a sleep
  // is one of the calls the signal breaks).
  bool landed_on_inputs(std::chrono::milliseconds bound) const {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (g_landed_on_inputs.load() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g_landed_on_inputs.load() > 0;
  }
  // How many rounds the signal was sent.
  uint64_t rounds() const { return rounds_.load(); }

 private:
  static std::vector<pid_t> threads() {
    std::vector<pid_t> out;
    if (DIR* dir = ::opendir("/proc/self/task")) {
      while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') out.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
      ::closedir(dir);
    }
    return out;
  }
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> rounds_{0};
  std::thread sender_;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2;
  uint64_t seed = 1;
  size_t max_len = 4096;
  std::string last;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--max-len" && i + 1 < argc) {
      max_len = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--last" && i + 1 < argc) {
      last = argv[++i];
    } else {
      paths.push_back(a);
    }
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  const TimerSignal timer(std::chrono::milliseconds(20));
  std::vector<Bytes> seeds = read_seeds(paths);
  if (seeds.empty()) seeds.emplace_back();
  LastInput keeper(last);
  uint64_t executions = 0;
  for (const auto& s : seeds) {
    keeper.keep(s);
    LLVMFuzzerTestOneInput(s.data(), s.size());
    ++executions;
  }
  std::mt19937_64 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const Bytes input = mutate(seeds[rng() % seeds.size()], seeds, rng, max_len);
    keeper.keep(input);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++executions;
  }
  // A run whose timer never broke into the inputs' thread tried nothing of
  // what the timer is there for: it fails rather than passing on that.
  if (!timer.landed_on_inputs(std::chrono::seconds(2))) {
    std::fprintf(stderr,
                 "fuzz driver: the timer's signal, sent %llu times, never reached the thread that runs the inputs, "
                 "so no call of the target was broken by it\n",
                 static_cast<unsigned long long>(timer.rounds()));
    return 1;
  }
  std::printf("executions: %llu, the timer's signal taken %llu times by the inputs' thread\n",
              static_cast<unsigned long long>(executions), static_cast<unsigned long long>(g_landed_on_inputs.load()));
  return 0;
}
