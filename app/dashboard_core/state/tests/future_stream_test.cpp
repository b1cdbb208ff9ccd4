/*
 * Drives futures, streams and a hand-moved clock without an event loop or sleeps. Each test builds
 * its callbacks first, triggers the source itself (complete, fail, add, close or advance) and
 * checks the outcome on the lines that follow. The tests therefore also hold the code to running
 * callbacks before the triggering call returns.
 */
#include "palvo/app/state/clock.h"
#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

TEST(Future, ChainsValuesFuturesAndErrors) {
  Promise<int> p;
  auto doubled = p.future().then([](const int& v) { return v * 2; });
  auto chained = doubled.then([](const int& v) { return Future<std::string>::ready(std::to_string(v)); });
  auto failed = chained.then([](const std::string&) -> int { throw std::runtime_error("boom"); });
  auto recovered = failed.recover([](std::exception_ptr) { return 7; });
  EXPECT_FALSE(chained.is_ready());
  // The chain was built while pending, so this one call runs all of it: 21 doubles to 42, becomes
  // "42", then throws, and recover turns the error into 7.
  p.complete(21);
  EXPECT_EQ(chained.get(), "42");
  EXPECT_TRUE(failed.has_error());
  EXPECT_THROW(failed.get(), std::runtime_error);
  EXPECT_EQ(recovered.get(), 7);
  p.complete(5);  // a second outcome is ignored
  EXPECT_EQ(doubled.get(), 42);
}

TEST(Future, WhenAllWaitsForEveryFutureAndReportsTheFirstError) {
  Promise<Done> a, b;
  auto all = when_all({a.future(), b.future()});
  b.fail(std::make_exception_ptr(std::runtime_error("b")));
  // The failure of b is already known here, but the combined future must stay pending until a has
  // an outcome too.
  EXPECT_FALSE(all.is_ready());
  a.complete(Done{});
  EXPECT_TRUE(all.has_error());
}

TEST(Future, APendingChainLivesWithItsPromiseAndIsFreedWithoutIt) {
  // Kept only by the promise, a chain whose handles were dropped still runs.
  int seen = 0;
  {
    Promise<int> p;
    p.future().then([](const int& v) { return v + 1; }).then([&seen](const int& v) { seen = v; });
    p.complete(2);
  }
  EXPECT_EQ(seen, 3);

  // A chain whose promise is gone can never run: what its callbacks hold is let go.
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  {
    Promise<int> p;
    Promise<Done> a;
    auto chained = p.future().then([held](const int& v) { return v + *held; }).recover([held](std::exception_ptr) {
      return *held;
    });
    when_all({a.future()}).then([held](const Done&) {});
    // With the local handle gone, only the copies captured by the callbacks keep the value alive,
    // so expired() tells whether the pending chains still exist.
    held.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

TEST(Stream, BuffersUntilListenedAndStopsAfterCancel) {
  StreamController<int> c;
  int cancelled = 0;
  c.set_on_cancel([&] { ++cancelled; });
  c.add(1);
  c.add_error(std::make_exception_ptr(std::runtime_error("e")));
  c.add(2);
  std::vector<std::string> seen;
  auto sub = c.stream().listen([&](const int& v) { seen.push_back(std::to_string(v)); },
                               [&](std::exception_ptr) { seen.push_back("error"); }, [&] { seen.push_back("done"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "error", "2"}));
  sub.cancel();
  c.add(3);
  c.close();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(cancelled, 1);
  // A stream takes one listener in its lifetime: cancelling the first does not make room for a
  // second.
  EXPECT_THROW(c.stream().listen([](const int&) {}), std::logic_error);
}

TEST(Stream, EndDeliveredRunsTheCancelHookOnce) {
  StreamController<int> c;
  int cancelled = 0;
  c.set_on_cancel([&] { ++cancelled; });
  bool done = false;
  auto sub = c.stream().listen([](const int&) {}, {}, [&] { done = true; });
  c.close();
  sub.cancel();
  EXPECT_TRUE(done);
  EXPECT_EQ(cancelled, 1);
}

TEST(ManualClock, FiresDueTimersInOrderAndSkipsCancelledOnes) {
  ManualClock clock(1000);
  std::vector<std::string> fired;
  clock.schedule(300, [&] { fired.push_back("300@" + std::to_string(clock.now_ms())); });
  auto cancelled = clock.schedule(100, [&] { fired.push_back("cancelled"); });
  clock.schedule(100, [&] {
    fired.push_back("100");
    // Set while the clock stands at 1100, it is due at 1150, still inside the advance to 1200, so
    // the same call must fire it.
    clock.schedule(50, [&] { fired.push_back("nested@" + std::to_string(clock.now_ms())); });
  });
  cancelled.cancel();
  clock.advance(200);
  EXPECT_EQ(fired, (std::vector<std::string>{"100", "nested@1150"}));
  EXPECT_EQ(clock.now_ms(), 1200);
  // Lands exactly on 1300, so a timer due at the very end of an advance counts as due.
  clock.advance(100);
  EXPECT_EQ(fired.back(), "300@1300");
  EXPECT_EQ(clock.pending_count(), 0u);
}

}  // namespace
}  // namespace palvo::app
