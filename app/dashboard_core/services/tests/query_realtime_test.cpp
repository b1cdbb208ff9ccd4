/*
 * Drives the query cache, prefetching, excluded items, live branch events and first-load states on
 * a manual clock, so thirty-second and five-minute rules are tried without real waiting. Most
 * tests build a Harness, listen to a provider, let queued work run with run_pending, then look at
 * the requests recorded in core->sent or at which cache entries still exist. Advancing the clock
 * and cancelling a subscription are separate steps, and their order decides what is refetched or
 * released. The realtime tests swap in a gateway whose connections the test itself completes or
 * fails.
 */
#include "harness.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::Harness;
using testing::user;

TEST(WebRetry, RetriesByStatus) {
  auto api = [](int status) { return std::make_exception_ptr(ApiException(status, std::nullopt, "x")); };
  struct Case {
    std::exception_ptr error;
    // The index is the attempt number and nullopt means no further try. A 429 doubles from 2000 ms
    // and gives up at attempt 3, while a 500, a status of 0 or an exception of another type gets a
    // single retry after 1000 ms.
    std::vector<std::optional<int64_t>> delays;  // for attempts 0, 1, 2, 3
  } cases[] = {
      {api(401), {std::nullopt}},
      {api(403), {std::nullopt}},
      {api(404), {std::nullopt}},
      {api(422), {std::nullopt}},
      {api(429), {2000, 4000, 8000, std::nullopt}},
      {api(500), {1000, std::nullopt}},
      {api(0), {1000, std::nullopt}},
      {std::make_exception_ptr(std::runtime_error("x")), {1000, std::nullopt}},
  };
  for (const auto& c : cases) {
    // Only the attempts listed in a row are checked, so a 401 is asked about attempt 0 alone.
    for (size_t n = 0; n < c.delays.size(); ++n) EXPECT_EQ(web_retry(static_cast<int>(n), c.error), c.delays[n]) << n;
  }
}

// Shared by the tests in this namespace, so a test that judges the count must set it to zero
// before it first listens.
int fetches = 0;
// Each run returns the new count, so a refetch changes the value as well as the counter. Listening
// with a key gives a separate entry that runs this same body.
FutureProvider<int> itemsProvider("itemsProvider", [](Ref& ref) -> Future<int> {
  web_cache(ref);
  ++fetches;
  return Future<int>::ready(fetches);
});

TEST(QueryCache, AReturningListenerRefetchesOnlyAfterThirtySeconds) {
  Harness h(user("u1"));
  fetches = 0;
  auto sub = h.c.listen(itemsProvider, [](const AsyncValue<int>&) {});
  EXPECT_EQ(fetches, 1);
  sub.cancel();
  // The value is 29 s old on return, just inside the limit, so the count stays at 1.
  h.clock.advance(29'000);
  sub = h.c.listen(itemsProvider, [](const AsyncValue<int>&) {});
  h.clock.run_pending();
  EXPECT_EQ(fetches, 1);
  sub.cancel();
  // Age runs from the fetch, not from the last departure: the listener was away only 2 s this
  // time, but the value is now 31 s old and is fetched again.
  h.clock.advance(2'000);
  sub = h.c.listen(itemsProvider, [](const AsyncValue<int>&) {});
  h.clock.run_pending();
  EXPECT_EQ(fetches, 2);

  // A screen leaving and another arriving in the same turn: no refetch.
  h.clock.advance(40'000);
  // The value is 40 s old here, so age alone would call for a refetch. What prevents it is that no
  // run_pending comes between the cancel and the new listen.
  sub.cancel();
  auto other = h.c.listen(itemsProvider, [](const AsyncValue<int>&) {});
  h.clock.run_pending();
  EXPECT_EQ(fetches, 2);
  other.cancel();
}

TEST(QueryCache, AQueryIdleForFiveMinutesIsReleasedWhenAnotherGoesIdle) {
  Harness h(user("u1"));
  auto a = h.c.listen(itemsProvider, "a", [](const AsyncValue<int>&) {});
  a.cancel();
  h.clock.run_pending();
  EXPECT_TRUE(h.c.exists(itemsProvider, "a"));  // kept alive by the cache
  // Exactly five minutes, and that already counts as long enough: the sweep set off by b going
  // idle releases a at this same clock time, while b, idle for no time at all, stays.
  h.clock.advance(300'000);
  EXPECT_TRUE(h.c.exists(itemsProvider, "a"));  // no timer releases it
  auto b = h.c.listen(itemsProvider, "b", [](const AsyncValue<int>&) {});
  b.cancel();
  h.clock.run_pending();
  EXPECT_FALSE(h.c.exists(itemsProvider, "a"));
  EXPECT_TRUE(h.c.exists(itemsProvider, "b"));
  // Clearing drops idle entries at once, whatever their age.
  h.c.read(queryCacheProvider)->clear();
  EXPECT_FALSE(h.c.exists(itemsProvider, "b"));
}

// The key becomes the end of the path, so listening with "orders" sends GET /r/orders. Tests use
// this to answer, refuse or count one particular read.
FutureProvider<std::string> readProvider("readProvider", [](Ref& ref) -> Future<std::string> {
  web_cache(ref);
  return ref.read(transportProvider)
      ->send(ApiRequest{"GET", "/r/" + ref.key(), {}, std::nullopt, {}, {}})
      .then([](const ApiResponse& r) { return r.body; });
});

FutureProvider<std::string> staffProvider("staffProvider", [](Ref& ref) -> Future<std::string> {
  web_cache(ref);
  return ref.read(transportProvider)
      ->send(ApiRequest{"GET", "/staff/employees", {}, std::nullopt, {}, {}})
      .then([](const ApiResponse& r) { return r.body; });
});

// While the service is not being reached, an answer kept in memory stays
// however long its page was left: the employees are never saved on the
// machine, so it is the only copy the offline banner can stand for. Once the
// service answers again the long idle ones are released as ever.
TEST(QueryCache, NothingIsReleasedWhileTheServiceIsNotReached) {
  Harness h(user("u1"));
  h.c.read(sessionProvider);
  h.core->answer_on("/staff/employees", 200, R"({"people":3})");
  auto staff = h.c.listen(staffProvider, [](const AsyncValue<std::string>&) {});
  h.clock.run_pending();
  ASSERT_EQ(h.c.read(staffProvider).value, std::optional<std::string>(R"({"people":3})"));
  staff.cancel();
  h.clock.run_pending();
  // The network goes: a read fails with nothing saved to show.
  h.core->refuse_on("/r/customers", offline_error());
  auto customers = h.c.listen(readProvider, "customers", [](const AsyncValue<std::string>&) {});
  h.clock.run_pending();
  ASSERT_TRUE(h.c.read(offlineProvider).away());
  // More than the five minutes after which an idle entry may go, so the cancel that follows would
  // release the staff entry if being offline did not hold the sweep back.
  h.clock.advance(400'000);
  customers.cancel();
  h.clock.run_pending();
  ASSERT_TRUE(h.c.exists(staffProvider));
  EXPECT_EQ(h.c.read(staffProvider).value, std::optional<std::string>(R"({"people":3})"));

  // The service answers again (everything is read again then): five minutes on, the next page left
  // releases what waited that long.
  h.core->answer_on("/r/orders", 200, "{}");
  auto orders = h.c.listen(readProvider, "orders", [](const AsyncValue<std::string>&) {});
  h.clock.run_pending();
  ASSERT_FALSE(h.c.read(offlineProvider).away());
  // A full five minutes passes after the recovery, so the release does not depend on whether the
  // time spent offline counts as idle time.
  h.clock.advance(300'000);
  orders.cancel();
  h.clock.run_pending();
  EXPECT_FALSE(h.c.exists(staffProvider));
}

// A screen still shown while a sign-out runs reads again as the sign-out
// clears the reads (the organisation in scope goes), and is taken down after.
// What it read then is the ended session's: it is never asked again in the
// next person's session, as their sign-in sets the organisation in scope.
TEST(QueryCache, AReadLeftByAnEndedSessionsScreenIsNotAskedInTheNext) {
  Harness h(user("a"));
  h.c.read(sessionProvider);
  h.core->answer_on("/r/orders", 200, "{}");
  // Recounts the whole request log at each call and picks by path, because signing in and out may
  // send requests of their own.
  auto orders_read = [&] {
    return std::count_if(h.core->sent.begin(), h.core->sent.end(),
                         [](const ApiRequest& r) { return r.path == "/r/orders"; });
  };
  auto page = h.c.listen(readProvider, "orders", [](const AsyncValue<std::string>&) {});
  h.clock.run_pending();
  ASSERT_EQ(orders_read(), 1);
  ASSERT_TRUE(h.c.notifier(sessionProvider).sign_out().has_value());
  h.clock.run_pending();
  // The page goes only after the sign-out has run, which leaves it time to read again with the
  // session already ended. Cancelling earlier would miss the case.
  page.cancel();
  h.clock.run_pending();
  // Taken after the sign-out, since a repeated read during it is allowed. Only requests added by
  // the next sign-in count against the test.
  const auto before = orders_read();
  h.c.notifier(sessionProvider).sign_in("b", "pw");
  h.clock.run_pending();
  // Makes sure the second person really is signed in; otherwise an unchanged count would prove
  // nothing.
  ASSERT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b");
  EXPECT_EQ(orders_read(), before) << "the ended session's read was asked again in the next person's session";
  EXPECT_FALSE(h.c.exists(readProvider, "orders"));
}

TEST(QueryCache, PageRefreshWaitsForEveryReadAndReportsTheFirstFailure) {
  Harness h(user("u1"));
  std::vector<Subscription> subs;
  for (const char* k : {"a", "b", "c"})
    subs.push_back(h.c.listen(readProvider, k, [](const AsyncValue<std::string>&) {}));
  // Counts only paths that start with /r/, which leaves out the scope's branch list.
  auto reads = [&] {
    return std::count_if(h.core->sent.begin(), h.core->sent.end(),
                         [](const ApiRequest& r) { return r.path.rfind("/r/", 0) == 0; });
  };
  ASSERT_EQ(reads(), 3);
  Promise<Done> hook_done;
  // The hook's future stays open until the test completes it, so the refresh has something to wait
  // for after the last read has ended. The returned function takes the hook off again.
  auto remove = h.c.read(queryCacheProvider)->add_page_refresh([&] { return hook_done.future(); });
  auto refresh = h.c.read(queryCacheProvider)->refetch_active();
  // Three reads from the listeners and three from the refresh, sent at once without a turn of the
  // clock.
  ASSERT_EQ(reads(), 6);
  // Every read in flight (also the scope's branch list) must end first.
  for (size_t i = 0; i < h.core->pending.size(); ++i) {
    // Entries of sent and pending share an index. The bound passes over the opening request for
    // /r/b, so the failure lands on the one the refresh made.
    if (h.core->sent[i].path == "/r/b" && i >= 3)
      h.core->pending[i].fail(std::make_exception_ptr(ApiException(500, std::nullopt, "boom")));
    else
      h.core->pending[i].complete(ApiResponse{200, {}, "[]"});
    h.clock.run_pending();
    // Holds after the last read too, because the hook is still open.
    EXPECT_FALSE(refresh.is_ready());
  }
  hook_done.complete(Done{});
  h.clock.run_pending();
  // A failed read does not fail the refresh: its future completes normally and carries the failure
  // as its value.
  ASSERT_TRUE(refresh.has_value());
  EXPECT_EQ(failure_text(refresh.get()), "ApiException(500): boom");
  remove();
  for (auto& s : subs) s.cancel();
}

TEST(ExcludedItems, TogglingTwiceGivesTheListBack) {
  std::vector<std::string> ids = {"a", "b"};
  EXPECT_EQ(toggled_ids(toggled_ids(ids, "c"), "c"), ids);
  // Toggling an id that is present removes all its copies, so a list with duplicates does not come
  // back on a second toggle.
  EXPECT_EQ(toggled_ids({"a", "b", "a"}, "a"), std::vector<std::string>{"b"});
  // An empty list gives no parameter at all rather than an empty text.
  EXPECT_FALSE(exclude_items_param({}));
  EXPECT_EQ(exclude_items_param(ids), "a,b");
}

TEST(ExcludedItems, AreRememberedPerReportAndNonTextEntriesBecomeTexts) {
  Harness h(user("u1"));
  h.prefs->values["palvo.excluded-line-items.financial"] = R"(["a",7,true])";
  // Valid JSON but not a list, which reads as nothing excluded instead of an error.
  h.prefs->values["palvo.excluded-line-items.broken"] = R"({"a":1})";
  auto keep = h.c.listen(excludedItemsProvider, "financial", [](const std::vector<std::string>&) {});
  EXPECT_EQ(h.c.read(excludedItemsProvider, "financial"), (std::vector<std::string>{"a", "7", "true"}));
  EXPECT_TRUE(h.c.read(excludedItemsProvider, "broken").empty());
  h.c.notifier(excludedItemsProvider, "financial").toggle("a");
  // The toggle saves straight away, and it saves the converted texts: the number 7 is stored as
  // "7" from here on.
  EXPECT_EQ(h.prefs->values["palvo.excluded-line-items.financial"], R"(["7","true"])");
  EXPECT_TRUE(h.c.read(excludedItemsProvider, "").empty());
  keep.cancel();
}

TEST(Prefetch, AFailedPrefetchLeavesNoCachedErrorBehind) {
  Harness h(user("u1"));
  prefetch(h.c, readProvider, "p");
  // The prefetch sends its request on a turn of the clock, so nothing is pending before this.
  h.clock.run_pending();
  ASSERT_FALSE(h.core->pending.empty());
  h.core->pending.back().fail(std::make_exception_ptr(ApiException(404, std::nullopt, "gone")));
  ASSERT_TRUE(h.c.exists(readProvider, "p"));  // kept by the query cache
  // The entry still exists, yet reading it shows a first load rather than the 404, so a page
  // opened later starts afresh.
  const auto after = h.c.read(readProvider, "p");
  EXPECT_FALSE(after.has_error());
  EXPECT_TRUE(after.is_loading());
}

// The clock and the promise are declared outside both blocks so that they outlive the containers.
// There is no expectation at the end: the test passes if the late work runs without touching what
// is gone.
TEST(Prefetch, WorkLeftOnTheClockDoesNothingOnceTheContainerIsGone) {
  // Signing out, or a test's program closing, ends the container while the
  // prefetch's turn or its read are still to come.
  ManualClock clock;
  std::optional<Promise<int>> answer;
  FutureProvider<int> slow("slowPrefetch", [&](Ref&) {
    answer.emplace();
    return answer->future();
  });
  {
    Container c(clock);
    prefetch(c, slow);
  }
  clock.run_pending();
  {
    Container c(clock);
    prefetch(c, slow);
    clock.run_pending();
    ASSERT_TRUE(answer);
  }
  // The read had started before its container ended, so this delivers an answer to a listener side
  // that no longer exists.
  answer->complete(1);
  clock.run_pending();
}

// The lists are compared in order, so the two ticket kinds differ although they name the same
// prefixes. An empty list means the event refreshes nothing.
TEST(Realtime, EventKindsInvalidateTheirPrefixes) {
  struct Case {
    const char* kind;
    std::vector<std::string> prefixes;
  } cases[] = {
      {"resync", {"/"}},
      {"ticket.table_changed", {"/floor", "/open-tickets"}},
      {"ticket.created", {"/open-tickets", "/floor"}},
      {"booking.updated", {"/bookings", "/floor"}},
      {"table.moved", {"/floor"}},
      {"till.closed", {"/tills", "/reports"}},
      {"branch.plan_changed", {"/branch-plan", "/kitchen"}},
      {"branch.settings_changed", {"/branches"}},
      {"menu.changed", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(invalidations_for(c.kind), c.prefixes) << c.kind;
}

TEST(Realtime, PathCountersRiseForCoveringPrefixes) {
  Harness h(user("u1"));
  auto bus = h.c.read(realtimeBusProvider);
  std::map<std::string, int> counts;
  std::vector<Subscription> subs;
  for (const char* p : {"/staff/employees/linkable", "/branch-plan", "/branches"}) {
    // Stores the counter's latest value, not the number of calls. The path is captured by copy
    // because the loop variable changes.
    subs.push_back(h.c.listen(realtimeEpochProvider, p, [&counts, p](const int& v) { counts[p] = v; }));
  }
  bus->invalidate({"/staff/employees"});
  // Prefixes match as plain text, not by path segment: "/branch" covers both "/branch-plan" and
  // "/branches". With the resync, which covers all paths, each counter ends at 2.
  bus->invalidate({"/branch"});
  bus->dispatch(RealtimeFrame{"resync", "", std::nullopt});
  EXPECT_EQ(counts["/staff/employees/linkable"], 2);
  EXPECT_EQ(counts["/branch-plan"], 2);
  EXPECT_EQ(counts["/branches"], 2);
  bus->invalidate({"/branches"});
  EXPECT_EQ(counts["/branch-plan"], 2);
  for (auto& s : subs) s.cancel();
}

// Hands out a connection that stays pending until the test settles it, and records the last event
// id sent with each attempt. Both vectors grow together, so their last entries belong to the same
// attempt.
class ScriptedGateway final : public RealtimeGateway {
 public:
  std::vector<std::optional<std::string>> last_ids;
  std::vector<Promise<Stream<RealtimeFrame>>> connects;
  Future<Stream<RealtimeFrame>> connect(const std::string&, const std::optional<std::string>& last,
                                        const std::string&) override {
    last_ids.push_back(last);
    connects.emplace_back();
    return connects.back().future();
  }
};

TEST(BranchRealtime, ReconnectsOnTheLadderAndResumesFromTheLastEventId) {
  ManualClock clock;
  auto gateway = std::make_shared<ScriptedGateway>();
  auto bus = std::make_shared<RealtimeBus>();
  auto live = std::make_shared<BranchRealtime>(gateway, "b1", bus, clock);
  live->start();
  std::vector<int64_t> waits;
  for (int i = 0; i < 6; ++i) {
    const int64_t before = clock.now_ms();
    gateway->connects.back().fail(std::make_exception_ptr(ApiException(0, std::nullopt, "offline")));
    // Moves exactly to the next timer, so the time passed is the wait chosen after that failure.
    // The sixth failure shows the ladder staying at 30 s.
    clock.advance(clock.next_due() - clock.now_ms());
    waits.push_back(clock.now_ms() - before);
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{1000, 2000, 5000, 10000, 30000, 30000}));

  StreamController<RealtimeFrame> frames;
  gateway->connects.back().complete(frames.stream());
  // Success resets the ladder, which is why the later drop waits 1 s and not another 30.
  EXPECT_EQ(live->attempt(), 0);
  std::vector<std::string> invalidated;
  // Keeps only the first prefix of each event, so "/floor" from ticket.created does not appear in
  // the expected list.
  auto sub = bus->invalidations().listen([&](const std::vector<std::string>& p) { invalidated.push_back(p[0]); });
  frames.add(RealtimeFrame{"ticket.created", "{}", "e7"});
  frames.add(RealtimeFrame{"menu.changed", "{}", std::nullopt});  // keeps e7
  EXPECT_EQ(invalidated, std::vector<std::string>{"/open-tickets"});
  frames.close();
  clock.advance(999);
  // Read after 999 ms, so the growth by one shows the reconnect comes at 1000 ms and no sooner.
  const size_t before = gateway->connects.size();
  clock.advance(1);
  ASSERT_EQ(gateway->connects.size(), before + 1);  // a drop after success waits 1 s
  EXPECT_EQ(gateway->last_ids.back(), "e7");

  live->release();  // more releases than holds: stopped at zero
  EXPECT_TRUE(live->stopped());
  EXPECT_EQ(live->holds(), 0);
  gateway->connects.back().complete(StreamController<RealtimeFrame>().stream());
  EXPECT_FALSE(live->subscribed());  // a connect that completes after stop changes nothing
  live->hold();
  EXPECT_FALSE(live->stopped());
  // Taking a hold after the stop opens a fresh connection instead of using the one that completed
  // too late.
  EXPECT_EQ(gateway->connects.size(), before + 2);
  sub.cancel();
}

TEST(BranchRealtime, ChangingTheBranchInScopeOpensANewConnection) {
  Harness h(user("u1"));
  auto gateway = std::make_shared<ScriptedGateway>();
  // Must come before the first listen, so that the connection is built on the scripted gateway.
  h.c.override_value(realtimeGatewayProvider, std::shared_ptr<RealtimeGateway>(gateway));
  auto sub = h.c.listen(branchRealtimeProvider, [](const std::shared_ptr<BranchRealtime>&) {});
  EXPECT_EQ(h.c.read(branchRealtimeProvider), nullptr);
  h.c.notifier(scopeProvider).set_branch(std::string("b1"));
  auto first = h.c.read(branchRealtimeProvider);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->branch_id(), "b1");
  h.c.notifier(scopeProvider).set_preset("today");
  EXPECT_EQ(h.c.read(branchRealtimeProvider), first);  // a period change keeps the connection
  h.c.notifier(scopeProvider).set_branch(std::string("b2"));
  // The old connection is stopped by the change itself; the pointer held here only keeps it
  // available to ask.
  EXPECT_TRUE(first->stopped());
  EXPECT_EQ(h.c.read(branchRealtimeProvider)->branch_id(), "b2");
  // One connection for each branch, and none for the period change.
  EXPECT_EQ(gateway->connects.size(), 2u);
  sub.cancel();
}

// A branch manager's live events are their branch's from the start: what
// they void or change there refreshes their own figures.
TEST(Realtime, APersonTiedToABranchListensToItWithoutChoosingIt) {
  auto manager = user("m1", "branch_manager");
  // Set before the harness is built, so the session starts with the branch and set_branch is never
  // called.
  manager.user.branch_id = "zm";
  Harness h(manager);
  auto gateway = std::make_shared<ScriptedGateway>();
  h.c.override_value(realtimeGatewayProvider, std::shared_ptr<RealtimeGateway>(gateway));
  auto sub = h.c.listen(branchRealtimeProvider, [](const std::shared_ptr<BranchRealtime>&) {});
  auto live = h.c.read(branchRealtimeProvider);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->branch_id(), "zm");
  sub.cancel();
}

// Both answers concern a screen with nothing to show yet, so a kept value makes both false, even
// over an error. Without a value, an error counts as failed unless a retry is running, which
// counts as waiting.
TEST(AsyncState, FirstLoadStatesTellAFailureFromAWaitAndARetry) {
  const auto boom = std::make_exception_ptr(ApiException(500, std::nullopt, "boom"));
  const struct {
    const char* name;
    AsyncValue<int> value;
    bool failed;
    bool awaiting;
  } cases[] = {
      {"loading", AsyncValue<int>::pending(), false, true},
      {"loaded", AsyncValue<int>::data(3), false, false},
      {"refetching a value", AsyncValue<int>::pending(3), false, false},
      {"failed", AsyncValue<int>::failure(boom), true, false},
      {"failed, retrying", AsyncValue<int>::failure(boom, std::nullopt, true), false, true},
      {"failed over a value", AsyncValue<int>::failure(boom, 3), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failed_first(c.value), c.failed) << c.name;
    EXPECT_EQ(awaiting_first(c.value), c.awaiting) << c.name;
  }
}

}  // namespace
}  // namespace palvo::app
