#pragma once
// Turns signals that something may have changed into queue drains and feed
// pulls, one pass per burst: a nudge waits 250 ms, absorbing the nudges that
// follow, then drains and pulls. While the device goes without the live
// stream a fallback poll repeats the pass, every 5 s after a pull that
// brought changes, doubling up to 60 s otherwise (60 s while the stream is
// live). One worker thread; it stops and is joined with the scheduler.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "palvo/core_error.h"
#include "palvo/sync.h"

namespace palvo::sync {

struct SchedulerHooks {
  std::function<bool()> signed_in;
  std::function<void()> raise_demand;  // the pull gate's demand counter
  std::function<void()> drain;
  std::function<Result<uint32_t>()> pull;
  std::function<bool()> live;  // the live stream is connected
};

struct SchedulerTimes {
  std::chrono::milliseconds debounce{250};
  std::chrono::milliseconds poll_min{5000};
  std::chrono::milliseconds poll_max{60000};
};

class Scheduler {
 public:
  explicit Scheduler(SchedulerHooks hooks, SchedulerTimes times = {});
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void nudge() EXCLUDES(mutex_);
  void nudge_after(std::chrono::milliseconds delay) EXCLUDES(mutex_);
  void ensure_fallback_poll() EXCLUDES(mutex_);
  bool polling() const EXCLUDES(mutex_);
  // The wait before the next poll pass.
  std::chrono::milliseconds poll_interval() const EXCLUDES(mutex_);

 private:
  using Clock = std::chrono::steady_clock;
  void run(std::stop_token stop) EXCLUDES(mutex_);

  SchedulerHooks hooks_;
  SchedulerTimes times_;
  mutable Mutex mutex_;
  CondVar wake_;
  std::optional<Clock::time_point> nudge_at_ GUARDED_BY(mutex_);
  std::multiset<Clock::time_point> later_ GUARDED_BY(mutex_);
  std::optional<Clock::time_point> poll_at_ GUARDED_BY(mutex_);
  std::chrono::milliseconds interval_ GUARDED_BY(mutex_){0};
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::jthread worker_;
};

}  // namespace palvo::sync
