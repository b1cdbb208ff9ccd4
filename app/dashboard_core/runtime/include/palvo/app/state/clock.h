#pragma once
// The time source and timers of the application. Everything that waits
// (freshness, release, retries, reconnects) asks a Clock, so tests drive time
// with ManualClock and never sleep. Timers fire on the UI event loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace palvo::app {

// A scheduled callback; cancel() is idempotent and safe after it fired.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<bool> live) : live_(std::move(live)) {}
  void cancel() {
    if (live_) *live_ = false;
  }
  bool pending() const { return live_ && *live_; }

 private:
  std::shared_ptr<bool> live_;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix milliseconds (UTC).
  virtual int64_t now_ms() const = 0;
  // Runs callback once after delay_ms (0: on a later turn of the loop).
  virtual TimerHandle schedule(int64_t delay_ms, std::function<void()> callback) = 0;
  // On a later turn of the loop, before any timer with a positive delay that is due later.
  TimerHandle post(std::function<void()> callback) { return schedule(0, std::move(callback)); }
};

// The real clock: the system time and QTimer single shots on the calling thread's loop.
//
// The time it reads is the system's moved by the milliseconds of the
// environment's PALVO_CLOCK_SHIFT_MS (a whole number, negative for earlier;
// read once, at the first reading), which the tests set to run the program
// and its demo service at another hour of the day; unset or not a whole
// number, the system's time as it is.
class SystemClock final : public Clock {
 public:
  static constexpr const char* kShiftVariable = "PALVO_CLOCK_SHIFT_MS";
  int64_t now_ms() const override;
  TimerHandle schedule(int64_t delay_ms, std::function<void()> callback) override;
};

// A clock for tests: time moves only by advance(); due timers fire in due order
// (ties in scheduling order), each seeing now_ms() equal to its due time.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_ms = 1'767'225'600'000) : now_(start_ms) {}  // 2026-01-01T00:00:00Z
  int64_t now_ms() const override { return now_; }
  TimerHandle schedule(int64_t delay_ms, std::function<void()> callback) override;
  // Moves time forward, firing timers that fall due (also those scheduled meanwhile).
  void advance(int64_t ms);
  // Fires what is due now (zero-delay posts), repeatedly, without moving time.
  void run_pending() { advance(0); }
  void set_now(int64_t ms) { now_ = ms; }
  size_t pending_count() const;
  // Due time of the earliest pending timer, or -1.
  int64_t next_due() const;

 private:
  struct Entry {
    std::shared_ptr<bool> live;
    std::function<void()> callback;
  };
  int64_t now_;
  uint64_t seq_ = 0;
  std::multimap<std::pair<int64_t, uint64_t>, Entry> timers_;
};

}  // namespace palvo::app
