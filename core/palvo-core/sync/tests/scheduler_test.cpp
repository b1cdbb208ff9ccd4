#include "palvo/sync/scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>


namespace palvo::sync {
namespace {

using namespace std::chrono_literals;
// Polls a condition the scheduler's own thread makes true.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

struct Counts {
  std::atomic<int> demand{0}, drains{0}, pulls{0};
  std::atomic<bool> session{true};
  std::atomic<uint32_t> brings{0};
  SchedulerHooks hooks() {
    return {[this] { return session.load(); }, [this] { ++demand; }, [this] { ++drains; },
            [this]() -> Result<uint32_t> {
              ++pulls;
              return brings.load();
            },
            [] { return false; }};
  }
};

TEST(Scheduler, ABurstOfNudgesIsOnePass) {
  Counts c;
  Scheduler s(c.hooks(), {200ms, 5000ms, 60000ms});
  for (int i = 0; i < 10; ++i) s.nudge();
  ASSERT_TRUE(wait_until([&] { return c.pulls.load() == 1; }));
  std::this_thread::sleep_for(300ms);  // no second pass follows
  EXPECT_EQ(c.demand.load(), 10);
  EXPECT_EQ(c.drains.load(), 1);
  EXPECT_EQ(c.pulls.load(), 1);
  c.session = false;
  s.nudge();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(c.demand.load(), 11);  // counted, but nothing starts without a session
  EXPECT_EQ(c.pulls.load(), 1);
}

TEST(Scheduler, FallbackPollBacksOffAndResetsOnChanges) {
  Counts c;
  Scheduler s(c.hooks(), {20ms, 10ms, 80ms});
  s.ensure_fallback_poll();
  s.ensure_fallback_poll();  // one poll only
  ASSERT_TRUE(wait_until([&] { return s.poll_interval() == 80ms; }));  // 10, 20, 40, 80
  c.brings = 3;
  ASSERT_TRUE(wait_until([&] { return s.poll_interval() == 10ms; }));
  c.session = false;
  ASSERT_TRUE(wait_until([&] { return !s.polling(); }));
}

}  // namespace
}  // namespace palvo::sync
