/*
 * Pins down how futures, streams and the manual clock behave: when callbacks run, in what order,
 * and what is released when handles go. Weak pointers show whether a chain or a producer has let
 * go of its captures, and a type that counts its copies shows where a value is moved on and where
 * it is copied. Promises are completed by hand, so the pending and the settled state can both be
 * looked at without threads or waiting.
 */
#include "palvo/app/state/clock.h"
#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

TEST(Future, ChainsValuesFuturesAndErrors) {
  Promise<int> p;
  // The whole chain is built while the promise is pending, so each step has to be stored and run
  // later by complete().
  auto doubled = p.future().then([](const int& v) { return v * 2; });
  // A callback that answers a future is flattened: the chain holds the string, not a future of
  // one.
  auto chained = doubled.then([](const int& v) { return Future<std::string>::ready(std::to_string(v)); });
  // An exception thrown in a callback becomes the error of the future it feeds, and recover()
  // turns that into a value again.
  auto failed = chained.then([](const std::string&) -> int { throw std::runtime_error("boom"); });
  auto recovered = failed.recover([](std::exception_ptr) { return 7; });
  EXPECT_FALSE(chained.is_ready());
  p.complete(21);
  // 21 doubled is 42, passed on as text.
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
  // One failure does not settle the result early: it stays pending until the other future has
  // finished too.
  EXPECT_FALSE(all.is_ready());
  a.complete(Done{});
  EXPECT_TRUE(all.has_error());
}

TEST(Future, APendingChainLivesWithItsPromiseAndIsFreedWithoutIt) {
  // Kept only by the promise, a chain whose handles were dropped still runs.
  int seen = 0;
  {
    Promise<int> p;
    // No handle to either step is kept, so only the promise can hold the callbacks until
    // complete(2) runs them and seen becomes 3.
    p.future().then([](const int& v) { return v + 1; }).then([&seen](const int& v) { seen = v; });
    p.complete(2);
  }
  EXPECT_EQ(seen, 3);

  // A chain whose promise is gone can never run: what its callbacks hold is let go.
  auto held = std::make_shared<int>(1);
  // Watches the shared value without owning it, so it expires exactly when the last callback
  // holding it is destroyed.
  std::weak_ptr<int> watch = held;
  {
    Promise<int> p;
    Promise<Done> a;
    auto chained = p.future().then([held](const int& v) { return v + *held; }).recover([held](std::exception_ptr) {
      return *held;
    });
    when_all({a.future()}).then([held](const Done&) {});
    // From here on, only the callbacks of the pending chains own the value.
    held.reset();
    EXPECT_FALSE(watch.expired());
  }
  // Both promises went with the block uncompleted. The chained handle went too, so nothing is left
  // that could hold the captures.
  EXPECT_TRUE(watch.expired());
}

// A value that counts its copies; moves are free.
struct Counted {
  // One counter for the whole program, so it must be set to zero before each case.
  static inline int copies = 0;
  std::vector<int> rows;
  // Cnt rows of 1 make the original part of the value recognisable, since grown() appends a 2.
  explicit Counted(int n = 0) : rows(static_cast<size_t>(n), 1) {}
  Counted(const Counted& other) : rows(other.rows) { ++copies; }
  Counted(Counted&&) noexcept = default;
  Counted& operator=(const Counted& other) {
    rows = other.rows;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) noexcept = default;
};

// Asks for an rvalue, so then() must hand over a value this function may change: the stored one if
// nobody else can read it, otherwise a copy.
Counted grown(Counted&& c) {
  c.rows.push_back(2);
  return std::move(c);
}

// Whole: the rows it was made with, then one 2 per grown().
bool whole(const Future<Counted>& f, size_t grown_times) {
  const auto& rows = f.get().rows;
  // The 3 is the row count every case starts with. After two calls the rows are 1, 1, 1, 2, 2, so
  // a size of 5 ending in 2; an emptied value fails on its size.
  return rows.size() == 3 + grown_times && rows[0] == 1 && (grown_times == 0 || rows.back() == 2);
}

TEST(Future, HandsValuesOnByMoveOnlyWhenNoOneElseCanReadThem) {
  struct Case {
    const char* name;
    int copies;  // of the value, from its making to the last reader
    // Runs the case, checks every value still readable, and answers the copies made meanwhile.
    std::function<int()> run;
  };
  const std::vector<Case> cases = {
      {"a ready value through a chain of given-up handles", 0,
       [] {
         // Every handle in this chain is a temporary, so each step may take the value from the one
         // before.
         auto end = Future<Counted>::ready(Counted(3)).then(grown).then(grown);
         const int copies = Counted::copies;
         EXPECT_TRUE(whole(end, 2));
         return copies;
       }},
      {"a handle the caller keeps is never emptied", 1,
       [] {
         auto kept = Future<Counted>::ready(Counted(3));
         // The named handle can still be read afterwards, so grown() has to work on a copy and
         // kept stays at three rows.
         auto end = kept.then(grown);
         EXPECT_TRUE(whole(kept, 0));
         EXPECT_TRUE(whole(end, 1));
         return Counted::copies;
       }},
      {"readers taking const T& get the stored value, never a copy", 0,
       [] {
         auto kept = Future<Counted>::ready(Counted(3));
         EXPECT_EQ(kept.then([](const Counted& c) { return c.rows.size(); }).get(), 3u);
         // Giving the handle up makes no difference to a reader that takes const T&.
         EXPECT_EQ(std::move(kept).then([](const Counted& c) { return c.rows.size(); }).get(), 3u);
         return Counted::copies;
       }},
      {"completed later through then()'s own promises", 0,
       [] {
         Promise<int> p;
         // Nothing exists to move until complete(3) makes the value, and the intermediate futures
         // were dropped by then.
         auto end = p.future().then([](const int& n) { return Counted(n); }).then(grown).then(grown);
         p.complete(3);
         EXPECT_TRUE(whole(end, 2));
         return Counted::copies;
       }},
      {"a middle handle still held is copied from, and stays whole", 1,
       [] {
         Promise<int> p;
         auto mid = p.future().then([](const int& n) { return Counted(n); });
         auto end = mid.then(grown);
         p.complete(3);
         // The held middle handle still shows three rows although the next step has appended to
         // its own copy.
         EXPECT_TRUE(whole(mid, 0));
         EXPECT_TRUE(whole(end, 1));
         return Counted::copies;
       }},
      {"of two readers of one value the first copies, the last takes it", 1,
       [] {
         Promise<int> p;
         auto mid = p.future().then([](const int& n) { return Counted(n); });
         auto first = mid.then(grown);
         auto second = mid.then(grown);
         // Gives up the named handle, leaving the two readers as the only ones with a claim on the
         // value. Otherwise both would have to copy.
         mid = Future<Counted>();
         p.complete(3);
         EXPECT_TRUE(whole(first, 1));
         EXPECT_TRUE(whole(second, 1));
         return Counted::copies;
       }},
      {"a caller's promise may hand out its future again: its value is copied", 1,
       [] {
         Promise<Counted> p;
         auto end = p.future().then(grown);
         p.complete(Counted(3));
         // The promise is asked for its future again after completion, and has to answer with the
         // untouched value.
         EXPECT_TRUE(whole(p.future(), 0));
         EXPECT_TRUE(whole(end, 1));
         return Counted::copies;
       }},
      {"through recover() and a then() that answers a future", 0,
       [] {
         Promise<int> p;
         auto end = p.future()
                        .then([](const int& n) { return Counted(n); })
                        .recover([](std::exception_ptr) { return Counted(); })
                        .then([](Counted&& c) { return Future<Counted>::ready(grown(std::move(c))); })
                        .then(grown);
         p.complete(3);
         EXPECT_TRUE(whole(end, 2));
         return Counted::copies;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Counted::copies = 0;
    // The count is taken inside run(), after or beside the checks on the values, which only read
    // by reference.
    EXPECT_EQ(c.run(), c.copies);
  }
}

TEST(Stream, BuffersUntilListenedAndStopsAfterCancel) {
  StreamController<int> c;
  int cancelled = 0;
  c.set_on_cancel([&] { ++cancelled; });
  c.add(1);
  // An error is buffered in line with the values and does not end the stream.
  c.add_error(std::make_exception_ptr(std::runtime_error("e")));
  c.add(2);
  std::vector<std::string> seen;
  auto sub = c.stream().listen([&](const int& v) { seen.push_back(std::to_string(v)); },
                               [&](std::exception_ptr) { seen.push_back("error"); }, [&] { seen.push_back("done"); });
  // Everything buffered is delivered inside listen(), in the order it was added.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "error", "2"}));
  sub.cancel();
  c.add(3);
  c.close();
  // Neither the value nor the end reaches a cancelled listener.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(cancelled, 1);
  // A stream takes one listener in its life, even after that one has cancelled.
  EXPECT_THROW((void)c.stream().listen([](const int&) {}), std::logic_error);
}

TEST(Stream, EndDeliveredRunsTheCancelHookOnce) {
  StreamController<int> c;
  int cancelled = 0;
  c.set_on_cancel([&] { ++cancelled; });
  bool done = false;
  auto sub = c.stream().listen([](const int&) {}, {}, [&] { done = true; });
  c.close();
  // The end has already run the cancel hook, so cancelling afterwards must not run it again.
  sub.cancel();
  EXPECT_TRUE(done);
  EXPECT_EQ(cancelled, 1);
}

// A producer's callbacks that hold its controller (the usual way a stream is
// fed) are let go with its last handle when nobody listened: they and the
// stream's state were otherwise never freed (a request whose reader went
// before it listened).
TEST(Stream, NobodyListeningLetsGoOfWhatItsProducerHeld) {
  auto token = std::make_shared<int>(7);
  const std::weak_ptr<int> held = token;
  {
    StreamController<int> out;
    // The controller's state holds this callback and the callback holds the controller, a cycle
    // that plain reference counting would not free.
    out.set_on_listen([out, token] { out.add(*token); });
    out.set_on_cancel([out, token] {});
    const Stream<int> stream = out.stream();
    // A second handle to the same stream, so the release has to wait for the last of them rather
    // than the first.
    const Stream<int> copy = stream;
  }
  token.reset();
  EXPECT_TRUE(held.expired());
  // Listened to, the producer runs as before, through any of the handles.
  StreamController<int> out;
  out.set_on_listen([out] { out.add(1); });
  const Stream<int> first = out.stream();
  int heard = 0;
  auto sub = out.stream().listen([&](const int& v) { heard = v; });
  // The listen hook runs inside listen() and its value arrives at once. The unused first handle
  // does not get in the way.
  EXPECT_EQ(heard, 1);
}

TEST(ManualClock, FiresDueTimersInOrderAndSkipsCancelledOnes) {
  ManualClock clock(1000);
  std::vector<std::string> fired;
  // Scheduled first but due last, at 1300, so the firing order must come from the due time.
  clock.schedule(300, [&] { fired.push_back("300@" + std::to_string(clock.now_ms())); });
  auto cancelled = clock.schedule(100, [&] { fired.push_back("cancelled"); });
  clock.schedule(100, [&] {
    fired.push_back("100");
    // Runs with the clock at 1100, so it is due at 1150 and still falls within the same advance to
    // 1200.
    clock.schedule(50, [&] { fired.push_back("nested@" + std::to_string(clock.now_ms())); });
  });
  cancelled.cancel();
  clock.advance(200);
  EXPECT_EQ(fired, (std::vector<std::string>{"100", "nested@1150"}));
  // The clock ends on the target, not on the time of the last timer fired.
  EXPECT_EQ(clock.now_ms(), 1200);
  clock.advance(100);
  EXPECT_EQ(fired.back(), "300@1300");
  // The cancelled timer is not counted as pending either.
  EXPECT_EQ(clock.pending_count(), 0u);
}

}  // namespace
}  // namespace palvo::app
