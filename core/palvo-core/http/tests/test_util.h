#pragma once
// Small helpers shared by the HTTP module's tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "palvo/http/api_client.h"

namespace palvo::http::testing {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t wall = 1'700'000'000'000) : wall_(wall) {}
  int64_t wall_ms() const override { return wall_.load(); }
  int64_t mono_ms() const override { return mono_.load(); }
  void set_wall(int64_t ms) { wall_ = ms; }
  void set_mono(int64_t ms) { mono_ = ms; }

 private:
  std::atomic<int64_t> wall_;
  std::atomic<int64_t> mono_{5000};
};

// A one-way latch with a bounded wait, for handlers that must hold a
// request open until the test lets go.
class Gate {
 public:
  void open() {
    std::lock_guard lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return open_; });
  }
  bool is_open() {
    std::lock_guard lock(m_);
    return open_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace palvo::http::testing
