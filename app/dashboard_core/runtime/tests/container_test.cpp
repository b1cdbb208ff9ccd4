/*
 * Checks the container's behaviour through small providers: overrides, rebuilding of watchers,
 * deferred work, disposal, keys and asynchronous values. A ManualClock drives the time, so a retry
 * is tested to the millisecond without waiting. Providers at namespace scope are shared by the
 * tests, but their elements live in each test's own container; the plain counters beside them are
 * not, and are reset by the test that reads them.
 */
#include "palvo/app/state/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

Provider<std::string> greetingProvider(
    "greetingProvider", Provider<std::string>::must_override("greetingProvider must be overridden at boot"));

// The smallest notifier: it starts at 0, and each increment() sets a new state, which makes the
// elements watching it rebuild.
class Counter : public Notifier<int> {
 public:
  int build(Ref&) override { return 0; }
  void increment() { set_state(state() + 1); }
};
NotifierProvider<Counter> counterProvider("counterProvider", [] { return std::make_shared<Counter>(); });

int doubled_builds = 0;
Provider<int> doubledProvider(
    "doubledProvider",
    [](Ref& ref) {
      // Counts runs of the build, which shows whether the container rebuilt more often than the
      // changes called for.
      ++doubled_builds;
      return ref.watch(counterProvider) * 2;
    },
    /*auto_dispose=*/true);

TEST(Container, UnoverriddenProviderFailsWithItsMessageAndOverrideReplacesIt) {
  ManualClock clock;
  Container plain(clock);
  try {
    // The read rethrows what the build threw, so the provider's own message reaches the caller.
    plain.read(greetingProvider);
    FAIL();
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "greetingProvider must be overridden at boot");
  }
  Container booted(clock);
  booted.override_value(greetingProvider, std::string("hello"));
  EXPECT_EQ(booted.read(greetingProvider), "hello");
}

TEST(Container, WatchersRebuildWhenANotifierChangesAndDisposeWithTheirLastListener) {
  ManualClock clock;
  Container c(clock);
  doubled_builds = 0;
  std::vector<int> seen;
  auto sub = c.listen(doubledProvider, [&](const int& v) { seen.push_back(v); });
  c.notifier(counterProvider).increment();
  c.notifier(counterProvider).increment();
  // The listener hears changes only: the first value, 0, is built by listen() but not reported,
  // then 1 * 2 and 2 * 2 follow.
  EXPECT_EQ(seen, (std::vector<int>{2, 4}));
  // One build for listen() and one for each of the two increments.
  EXPECT_EQ(doubled_builds, 3);
  sub.cancel();
  // The provider is auto-disposed, so cancelling its only listener removes the element.
  EXPECT_FALSE(c.exists(doubledProvider));
  EXPECT_TRUE(c.exists(counterProvider));  // not auto-disposed
}

// Two providers follow the counter; a listener of one reads the other. Told
// early, it could read the other before it was rebuilt: work deferred to the
// end of the change reads both new. Work deferred outside a change runs now.
Provider<int> tripledProvider("tripledProvider", [](Ref& ref) { return ref.watch(counterProvider) * 3; });
Provider<int> plusOneProvider("plusOneProvider", [](Ref& ref) { return ref.watch(counterProvider) + 1; });

TEST(Container, WorkDeferredToTheEndOfAChangeReadsEveryProviderItTouched) {
  ManualClock clock;
  Container c(clock);
  std::vector<std::pair<int, int>> seen;
  // Keeps a listener on the other provider, so both follow the counter throughout.
  auto keep = c.listen(tripledProvider, [](const int&) {});
  auto sub = c.listen(plusOneProvider, [&](const int& v) {
    // The value is captured by copy because the work runs after the callback has returned and its
    // reference may be stale.
    c.after_changes([&, v] { seen.emplace_back(v, c.read(tripledProvider)); });
  });
  c.notifier(counterProvider).increment();
  c.notifier(counterProvider).increment();
  // With the counter at 1 the pair is 1 + 1 and 1 * 3, and with it at 2 it is 2 + 1 and 2 * 3. A 0
  // or 3 in second place would mean the work ran too early.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 3}, {3, 6}}));
  bool ran = false;
  c.after_changes([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Container, KeepAliveHandleKeepsAnElementUntilClosed) {
  ManualClock clock;
  Container c(clock);
  // Declared outside the build so that the link outlives both the build and the listener.
  KeepAliveLink link;
  int disposed = 0;
  Provider<int> kept(
      "kept",
      [&](Ref& ref) {
        link = ref.keep_alive();
        ref.on_dispose([&] { ++disposed; });
        return 1;
      },
      true);
  auto sub = c.listen(kept, [](const int&) {});
  sub.cancel();
  // Without listeners the element would go, but the open link still counts in keep_alive_.
  EXPECT_TRUE(c.exists(kept));
  // Closing the link gives up the last hold, so disposal happens at once and the hook runs a
  // single time.
  link.close();
  EXPECT_FALSE(c.exists(kept));
  EXPECT_EQ(disposed, 1);
}

TEST(Container, FamiliesKeepOneElementPerKey) {
  ManualClock clock;
  Container c(clock);
  Provider<std::string> echo("echo", [](Ref& ref) { return "path:" + ref.key(); });
  EXPECT_EQ(c.read(echo, "/a"), "path:/a");
  EXPECT_EQ(c.read(echo, "/b"), "path:/b");
  EXPECT_TRUE(c.exists(echo, "/a"));
  // Asking whether an element exists does not create it.
  EXPECT_FALSE(c.exists(echo, "/c"));
}

TEST(Container, AsyncValueLoadsKeepsThePreviousValueWhileRefetchingAndRetriesOnTheClock) {
  ManualClock clock;
  // Grants one retry, after 1000 ms, and refuses the next, so the second failure is final.
  Container c(clock, [](int attempt, std::exception_ptr) -> std::optional<int64_t> {
    if (attempt == 0) return 1000;
    return std::nullopt;
  });
  // One promise is added for each fetch, so the size of this vector counts the fetches and the
  // index picks which one to settle.
  std::vector<Promise<int>> pending;
  FutureProvider<int> fetch("fetch", [&](Ref&) {
    pending.emplace_back();
    return pending.back().future();
  });
  auto sub = c.listen(fetch, [](const AsyncValue<int>&) {});
  EXPECT_TRUE(c.read(fetch).is_loading());
  pending[0].complete(5);
  EXPECT_EQ(*c.read(fetch).value, 5);

  // Invalidating refetches at once, which is why pending[1] exists below.
  c.invalidate(fetch);
  auto refetching = c.read(fetch);
  EXPECT_TRUE(refetching.is_loading());
  EXPECT_EQ(*refetching.value, 5);  // previous value kept

  pending[1].fail(std::make_exception_ptr(std::runtime_error("down")));
  auto failed = c.read(fetch);
  EXPECT_TRUE(failed.has_error());
  // The error is reported while the retry is still waiting on the clock.
  EXPECT_TRUE(failed.retrying);
  EXPECT_EQ(pending.size(), 2u);
  clock.advance(999);
  EXPECT_EQ(pending.size(), 2u);
  clock.advance(1);
  ASSERT_EQ(pending.size(), 3u);  // retried after exactly one second
  pending[2].fail(std::make_exception_ptr(std::runtime_error("still down")));
  EXPECT_FALSE(c.read(fetch).retrying);
  // A minute passes without a fourth fetch, so no timer was left behind by the refused retry.
  clock.advance(60'000);
  EXPECT_EQ(pending.size(), 3u);
  sub.cancel();
}

TEST(Container, AStaleCompletionIsDropped) {
  ManualClock clock;
  Container c(clock);
  std::vector<Promise<int>> pending;
  FutureProvider<int> fetch("fetch", [&](Ref&) {
    pending.emplace_back();
    return pending.back().future();
  });
  auto sub = c.listen(fetch, [](const AsyncValue<int>&) {});
  c.invalidate(fetch);
  // The newer fetch settles first. The older one then answers 1, which must not overwrite the 2.
  pending[1].complete(2);
  pending[0].complete(1);
  EXPECT_EQ(*c.read(fetch).value, 2);
  sub.cancel();
  pending.emplace_back();
}

// A family keyed by a value: the read gets the value itself, and equal values
// (made separately) share one element by their canonical text.
struct PageKey {
  std::string org;
  int page = 1;
  // Equal keys must give equal text and different keys different text, since the text decides
  // which element is used: {"o1", 2} becomes "o1#2".
  std::string key_text() const { return org + "#" + std::to_string(page); }
  friend bool operator==(const PageKey&, const PageKey&) = default;
};
// Logs each key handed to the read, so its size tells a shared element from a newly built one.
std::vector<PageKey> page_reads;
FutureFamily<PageKey, std::string> pageProvider("pageProvider", [](Ref&, const PageKey& key) {
  page_reads.push_back(key);
  return Future<std::string>::ready(key.org + " page " + std::to_string(key.page));
});

TEST(Container, TypedFamilyHandsTheKeyValueToItsReadAndSharesEqualKeys) {
  ManualClock clock;
  Container c(clock);
  page_reads.clear();
  const struct {
    PageKey key;
    const char* value;
    size_t reads;  // reads so far: an equal key reads nothing more
  } cases[] = {
      {{"o1", 1}, "o1 page 1", 1},
      {{"o1", 2}, "o1 page 2", 2},
      {{"o1", 1}, "o1 page 1", 2},
      {{"o2", 1}, "o2 page 1", 3},
  };
  // Keeps the subscriptions of earlier cases open, so the third case finds the element of the
  // first still there and its count stays at 2.
  std::vector<Subscription> held;
  for (const auto& k : cases) {
    held.push_back(c.listen(pageProvider, k.key, [](const AsyncValue<std::string>&) {}));
    EXPECT_EQ(c.read(pageProvider, k.key).require(), k.value);
    EXPECT_EQ(page_reads.size(), k.reads) << k.value;
    EXPECT_NE(std::find(page_reads.begin(), page_reads.end(), k.key), page_reads.end());
  }
  // Found, and invalidated, by the key's text as well.
  const FamilyKey<PageKey> first(PageKey{"o1", 1});
  EXPECT_EQ(first.text(), "o1#1");
  EXPECT_TRUE(c.exists(pageProvider, first));
  c.invalidate(pageProvider, first);
  // Three reads came from the cases, and the invalidation adds the fourth.
  EXPECT_EQ(page_reads.size(), 4u);
  EXPECT_EQ(page_reads.back(), (PageKey{"o1", 1}));
}

}  // namespace
}  // namespace palvo::app
