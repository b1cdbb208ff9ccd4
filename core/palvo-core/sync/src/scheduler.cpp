#include "palvo/sync/scheduler.h"

#include <algorithm>

namespace palvo::sync {

Scheduler::Scheduler(SchedulerHooks hooks, SchedulerTimes times) : hooks_(std::move(hooks)), times_(times) {
  worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

Scheduler::~Scheduler() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

void Scheduler::nudge() {
  if (hooks_.raise_demand) hooks_.raise_demand();
  if (!hooks_.signed_in()) return;
  {
    MutexLock lock(mutex_);
    if (nudge_at_) return;  // the pending pass covers this one
    nudge_at_ = Clock::now() + times_.debounce;
  }
  wake_.notify_all();
}

void Scheduler::nudge_after(std::chrono::milliseconds delay) {
  {
    MutexLock lock(mutex_);
    later_.insert(Clock::now() + delay);
  }
  wake_.notify_all();
}

void Scheduler::ensure_fallback_poll() {
  {
    MutexLock lock(mutex_);
    if (poll_at_) return;
    interval_ = times_.poll_min;
    poll_at_ = Clock::now() + interval_;
  }
  wake_.notify_all();
}

bool Scheduler::polling() const {
  MutexLock lock(mutex_);
  return poll_at_.has_value();
}

std::chrono::milliseconds Scheduler::poll_interval() const {
  MutexLock lock(mutex_);
  return interval_;
}

void Scheduler::run(std::stop_token stop) {
  MutexLock lock(mutex_);
  while (!stopping_ && !stop.stop_requested()) {
    std::optional<Clock::time_point> next = nudge_at_;
    if (!later_.empty() && (!next || *later_.begin() < *next)) next = *later_.begin();
    if (poll_at_ && (!next || *poll_at_ < *next)) next = poll_at_;
    if (!next) {
      wake_.wait(mutex_);
      continue;
    }
    if (Clock::now() < *next) {
      wake_.wait_until(mutex_, *next);
      continue;
    }
    const auto now = Clock::now();
    if (!later_.empty() && *later_.begin() <= now) {
      later_.erase(later_.begin());
      lock.unlock();
      nudge();
      lock.lock();
      continue;
    }
    if (nudge_at_ && *nudge_at_ <= now) {
      nudge_at_.reset();  // a nudge from now on schedules another pass
      lock.unlock();
      hooks_.drain();
      (void)hooks_.pull();
      lock.lock();
      continue;
    }
    // The fallback poll.
    if (!hooks_.signed_in()) {
      poll_at_.reset();
      continue;
    }
    auto interval = interval_;
    lock.unlock();
    if (hooks_.live && hooks_.live()) interval = times_.poll_max;
    hooks_.drain();
    auto pulled = hooks_.pull();
    if (pulled.ok() && *pulled > 0) {
      interval = times_.poll_min;
    } else {
      interval = std::clamp(interval * 2, times_.poll_min, times_.poll_max);
    }
    lock.lock();
    interval_ = interval;
    if (poll_at_) poll_at_ = Clock::now() + interval;
  }
}

}  // namespace palvo::sync
