/*
 * Runs the real Drainer against a store on disk and a fake service, and checks what each answer
 * does to the queued rows. A test queues commands with add or refund, scripts answers with
 * cloud.push, drains, then reads the rows back from the database. Requests without a scripted
 * answer get the fake service's normal handling, which knows commands by their idempotency key.
 * Tests that need a row to fall due again move host->clock_ms forward instead of waiting. The last
 * part swaps in a host that records the follow-up callbacks.
 */
#include "palvo/queue/drain.h"

#include <gtest/gtest.h>

#include "fake_cloud.h"
#include "palvo/i18n/i18n.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::queue {
namespace {

using testing::FakeCloud;
using testing::FakeHost;
using testing::Scripted;

// Wall clock in milliseconds since the epoch, the scale of next_attempt_at. Taken before a drain,
// it gives a lower bound for the new due time however long the drain itself takes.
int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A trailing star makes an entry a prefix, and the longest matching prefix wins: kelmo_clock_out
// fits both kelmo_* and kelmo_clock_*, and takes the second. An entry without a star matches only
// its exact name, so create_order_x finds nothing, and kelmo lacks the underscore its prefix asks
// for.
TEST(KindTable, AKindFindsItsOwnEntryElseTheLongestPrefix) {
  KindTable table;
  table["kelmo_*"];
  table["kelmo_clock_*"];
  table["kelmo_clock_in"];
  table["create_order"];
  struct Case {
    std::string op;
    const KindHandler* want;
  };
  // Handlers are compared by address, so the expected pointers are taken only after the last entry
  // has been inserted.
  const Case cases[] = {
      {"create_order", &table.at("create_order")},   {"kelmo_clock_in", &table.at("kelmo_clock_in")},
      {"kelmo_clock_out", &table.at("kelmo_clock_*")}, {"kelmo_break", &table.at("kelmo_*")},
      {"kelmo", nullptr},                            {"refund_order", nullptr},
      {"create_order_x", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(handler_for(table, c.op), c.want) << c.op;
}

// Gives each test its own store file, service, host and drainer, so no row, key or scripted answer
// passes from one test to another.
class DrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = *store::Store::open((dir / "core.db").string());
    host = std::make_unique<FakeHost>(store, cloud.server.base_url());
    drainer = std::make_unique<Drainer>(*host);
  }

  // Queues one command and returns its seq, or -1 after recording a failure. The key and the
  // entity are derived from the id: "a" gives key-a and ent-a, which is what the tests later look
  // for in requests and follow-ups.
  int64_t add(std::string id, std::string op, std::string payload, std::optional<std::string> till = std::nullopt,
              std::optional<std::string> user = std::string("teller-a")) {
    store::NewOutboxOp o;
    o.id = id;
    o.op_type = std::move(op);
    o.idempotency_key = "key-" + id;
    o.payload = std::move(payload);
    o.event_at = "2024-05-01T10:00:00+00:00";
    o.till_id = std::move(till);
    o.user_id = std::move(user);
    o.entity_type = "order";
    o.entity_id = "ent-" + id;
    auto r = store->enqueue(o);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : -1;
  }
  // A refund carries no till, so one that fails does not hold back the refunds behind it. Tests
  // use it where rows must move independently.
  int64_t refund(std::string id) {
    return add(
        std::move(id), "refund_order",
        R"({"request":{"amount":100,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"}})");
  }

  // Reads the row afresh from the database on each call, so a check sees what the drain committed.
  // An unknown seq gives an empty item, and the status check then fails instead of the test
  // crashing.
  store::OutboxItem row(int64_t seq) {
    auto rows = store->with_conn([&](store::Connection& c) -> Result<std::vector<store::OutboxItem>> {
      auto st = c.prepare("SELECT " + std::string(store::kOutboxColumns) + " FROM outbox WHERE seq=?1");
      st->bind(1, seq);
      std::vector<store::OutboxItem> out;
      while (*st->step()) out.push_back(*store::map_item(*st));
      return out;
    });
    if (rows && !rows->empty()) return rows->front();
    return {};
  }
  // Changes only the counter; status and due time stay as they are, so the row can still be sent
  // at once. A failed assertion in here leaves this helper but does not stop the calling test.
  void set_attempts(int64_t seq, int64_t n) {
    ASSERT_TRUE(store->with_conn([&](store::Connection& c) -> Status {
      auto st = c.prepare("UPDATE outbox SET attempts=?2 WHERE seq=?1");
      st->bind(1, seq).bind(2, n);
      return st->run();
    }));
  }

  // Members are destroyed in reverse order: the drainer goes before the host it was built on, and
  // the directory goes last, after the store that keeps its file there.
  palvo::testing::TempDir dir;
  FakeCloud cloud;
  std::shared_ptr<store::Store> store;
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<Drainer> drainer;
};

TEST_F(DrainTest, SendsDueRowsInOrderOnceEachWithTheirKeys) {
  const int64_t a = refund("a");
  const int64_t b = add("b", "create_order", R"({"request":{"total":100}})", std::string("till-1"));
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(cloud.order, (std::vector<std::string>{"key-a", "key-b"}));
  EXPECT_EQ(row(a).status, "acked");
  EXPECT_EQ(row(b).status, "acked");
  EXPECT_EQ(row(b).server_id, "srv-102");
  // The id map is keyed by the row's own id, b, while the acknowledged sequence below is filed
  // under the entity, ent-b.
  EXPECT_EQ(*store->id_map_get("order", "b"), "srv-102");
  EXPECT_EQ(host->ack_seqs, (std::vector<std::string>{"order/ent-a=101", "order/ent-b=102"}));
  EXPECT_EQ(host->folds.load(), 2);
  EXPECT_EQ(host->nudges.load(), 1);  // one pull asked for, after the walk
  // A second drain sends nothing more.
  ASSERT_TRUE(drainer->drain());
  // The count is still the two requests of the first drain, since acknowledged rows are not picked
  // up again.
  EXPECT_EQ(cloud.server.request_count(), 2u);
  // Every request carried the envelope and the teller.
  auto seen = cloud.server.requests();
  EXPECT_EQ(seen[0].header("Idempotency-Key"), "key-a");
  // The stored payload holds only the request member. The operation name and the teller are added
  // on sending, the teller from the row's user_id.
  EXPECT_EQ(
      seen[0].body,
      R"({"op":"refund_order","request":{"amount":100,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"},"teller_id":"teller-a"})");
}

TEST_F(DrainTest, ARowLeftInFlightIsSentAgainAndTheServiceAppliesItOnce) {
  const int64_t a = refund("a");
  ASSERT_TRUE(drainer->drain());
  // As if the answer had been lost: the row is back in flight.
  ASSERT_TRUE(store->with_conn([&](store::Connection& c) {
    // Clearing server_id and synced_at as well removes each trace of the first answer. Only the
    // idempotency key can now tell the service that it has seen this command.
    return c.exec("UPDATE outbox SET status='inflight', server_id=NULL, synced_at=NULL");
  }));
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(cloud.applied.size(), 1u);
  EXPECT_EQ(cloud.duplicates, 1);
  EXPECT_EQ(row(a).status, "acked");
}

// classify_send turns all of these statuses into a Retry that is not limited, so the attempt is
// counted but can never end the row, even when it starts at nine.
TEST_F(DrainTest, ServerAndConnectivityFailuresBackOffWithoutEndingTheRow) {
  for (int status : {500, 503, 407, 408, 511}) {
    SCOPED_TRACE(status);
    ASSERT_TRUE(store->wipe_outbox());
    const int64_t a = refund("r" + std::to_string(status));
    set_attempts(a, 9);  // well past the limit of counted retries
    cloud.push({status, R"({"message":"later"})"});
    const int64_t before = wall_ms();
    ASSERT_TRUE(drainer->drain());
    auto r = row(a);
    EXPECT_EQ(r.status, "pending");
    EXPECT_EQ(r.attempts, 10);
    // 2000 ms is the smallest back-off there is, so this bound holds for any attempt count. With
    // nine or more attempts the delay is really the cap: 2000 << 8 is already 512000, which is cut
    // to 300000.
    EXPECT_GE(r.next_attempt_at, before + 2000);
  }
}

TEST_F(DrainTest, AnUnreadableSuccessIsTakenAsTheServiceNotReached) {
  const int64_t a = add("a", "create_order", R"({"request":{}})");
  const int64_t b = refund("b");
  cloud.push({200, "<html>portal</html>", "text/html"});
  const int64_t before = wall_ms();
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "pending");
  // Nothing is counted here, because a page that is not the service's answer shows only that the
  // service was not reached. The row gets a flat 15 s delay in place of the growing back-off.
  EXPECT_EQ(row(a).attempts, 0);
  EXPECT_GE(row(a).next_attempt_at, before + 15000);
  // The drain stops there: the rows behind it wait for the next one.
  EXPECT_EQ(row(b).status, "pending");
  EXPECT_EQ(cloud.server.request_count(), 1u);
}

TEST_F(DrainTest, RedirectsAndPagesNotFromTheServiceNeverEndARow) {
  // What a captive portal or a proxy answers in the service's place. Each row
  // is already past its counted retries: none of these may end it. A
  // redirect backs off with its attempt counted; a 2xx answer that is not
  // the service's is the service not reached: due again in 15 s, uncounted.
  const std::string order = R"({"order_id":"o1","request":{"reason":"x"}})";
  const std::string refunded =
      R"({"request":{"amount":100,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"}})";
  struct Case {
    const char* what;
    std::string op;
    std::string payload;
    Scripted answer;
    // True when the answer adds one to attempts. It also picks the expected delay: the 2 s
    // back-off minimum when counted, the flat 15 s when not.
    bool counted;
  };
  const Case cases[] = {
      {"302 to a login page", "create_order", order, {302, "", "text/html"}, true},
      {"301 with a page", "refund_order", refunded, {301, "<html>moved</html>", "text/html"}, true},
      {"307", "create_order", order, {307, "", "text/plain"}, true},
      {"200 with a portal page", "create_order", order, {200, "<html>portal</html>", "text/html"}, false},
      {"200 with plain text", "refund_order", refunded, {200, "welcome", "text/plain"}, false},
      {"200 with an empty body", "create_order", order, {200, "", "application/json"}, false},
      {"200 with a JSON list", "create_order", order, {200, "[1]", "application/json"}, false},
      // The sale may be on the service: it is never given up on the device.
      {"200 with an order that has no id", "create_order", order, {200, R"({"status":"paid"})"}, false},
      {"200 with an order id that is a number", "create_order", order, {200, R"({"id":42})"}, false},
      {"200 with a ticket that has no id",
       "open_ticket",
       R"({"ticket_id":"tmp-1","request":{"branch_id":"00000000-0000-4000-8000-0000000000b1","items":[]}})",
       {200, "{}"},
       false},
      {"200 with a page to a kitchen bump",
       "bump_kitchen",
       R"({"item_id":"k1"})",
       {200, "<html>portal</html>", "text/html"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(store->wipe_outbox());
    // The host lives through all cases, so its failure count is reset for the check of exactly one
    // per case.
    host->failures = 0;
    const int64_t a = add("r", c.op, c.payload);
    set_attempts(a, kMaxLimitedAttempts + 2);
    cloud.push(c.answer);
    const int64_t before = wall_ms();
    ASSERT_TRUE(drainer->drain());
    auto r = row(a);
    EXPECT_EQ(r.status, "pending");
    // The row starts two past the limit, so a redirect leaves it at limit + 3 and an answer that
    // was not the service's leaves it at limit + 2.
    EXPECT_EQ(r.attempts, kMaxLimitedAttempts + (c.counted ? 3 : 2));
    EXPECT_GE(r.next_attempt_at, before + (c.counted ? 2000 : 15000));
    EXPECT_EQ(host->failures.load(), 1);  // the road is at fault, not the command
    EXPECT_EQ(*store->dead_count(), 0);
  }
}

TEST_F(DrainTest, CommandsQueuedBehindACaptivePortalAreAllTakenOnceItGoes) {
  const int64_t rows[] = {
      add("o1", "create_order", R"({"request":{"total":100}})", std::string("till-1")),
      refund("r1"),
      add("o2", "create_order", R"({"request":{"total":250}})", std::string("till-1")),
  };
  // Twelve rounds of a portal that alternates redirects with its own page:
  // more rounds than a row has counted retries.
  int64_t clock = wall_ms();
  for (int round = 0; round < 12; ++round) {
    for (size_t n = 0; n < std::size(rows); ++n) {
      // The pattern shifts by one each round. In an even round the first order gets the redirect
      // and backs off, then the refund gets the page and the drain stops; in an odd round the
      // first order gets the page and nothing else is sent.
      if ((round + n) % 2 == 0)
        cloud.push({302, "", "text/html"});
      else
        cloud.push({200, "<html><body>Sign in to the guest network</body></html>", "text/html"});
    }
    host->clock_ms = clock;
    ASSERT_TRUE(drainer->drain());
    // Unused answers must go, or they would shift the next round's pattern and, after the last
    // round, reach the drain that is meant to meet the real service.
    cloud.clear_script();      // the second order of the till waits behind the first
    clock += 10 * 60 * 1000;  // past any back-off
  }
  EXPECT_TRUE(cloud.applied.empty());
  for (int64_t seq : rows) EXPECT_EQ(row(seq).status, "pending");

  // The portal lets the device through: the real service takes each command once.
  host->clock_ms = clock;
  ASSERT_TRUE(drainer->drain());
  // Although the rows failed at different times and with different delays, they go out in the
  // order they were queued, so the second order of the till still follows the first.
  EXPECT_EQ(cloud.order, (std::vector<std::string>{"key-o1", "key-r1", "key-o2"}));
  EXPECT_EQ(cloud.duplicates, 0);
  for (int64_t seq : rows) EXPECT_EQ(row(seq).status, "acked");
  EXPECT_EQ(*store->dead_count(), 0);
  EXPECT_EQ(*store->pending_count(), 0);
}

// The base only goes up: an answer of 17 leaves a stored 20 alone, while 21 replaces it. If 41abc
// were read as 41, the answer 30 would lose to it; as it counts as no number, 30 is stored.
TEST_F(DrainTest, AnAcknowledgedOrderRaisesItsTillsOrderNumberBase) {
  // The stored base is read as a strict integer: a value with anything
  // around its digits counts as none and is replaced.
  struct Case {
    std::optional<std::string> stored;
    std::string answer_number;
    // No value here means the answer must leave the stored base as it was, absent or not.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {std::nullopt, "17", "17"},
      {"20", "17", "20"},
      {"20", "21", "21"},
      {"41abc", "30", "30"},
      {" 41", "30", "30"},
      {"", "5", "5"},
      {std::nullopt, "17.0", std::nullopt},  // a fraction is no order number
      {std::nullopt, "\"18\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)") + " <- " + c.answer_number);
    ASSERT_TRUE(store->wipe_outbox());
    // The base lives in the key-value table, not in the outbox, so it is deleted separately to
    // keep one case's number out of the next.
    ASSERT_TRUE(store->kv_delete("order_base:till-1"));
    if (c.stored) {
      ASSERT_TRUE(store->kv_put("order_base:till-1", *c.stored));
    }
    const int64_t a = add("o", "create_order", R"({"request":{"total":100}})", std::string("till-1"));
    // The number is pasted in as raw JSON, so the case with inner quotes arrives as a string and
    // 17.0 as a fraction.
    cloud.push({200, R"({"id":"srv-o","order_number":)" + c.answer_number + "}"});
    ASSERT_TRUE(drainer->drain());
    EXPECT_EQ(row(a).status, "acked");
    auto base = store->kv_get("order_base:till-1");
    ASSERT_TRUE(base);
    EXPECT_EQ(*base, c.want ? c.want : c.stored);
  }
}

TEST_F(DrainTest, ACloseAnswerIsKeptAsTheServicesRecordUnderTheTillsStandardId) {
  const std::string till_json =
      R"({"branch_id":"0f8fad5b-d9cb-469f-a165-70867728950e","disagreement_count":0,)"
      R"("id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","opened_at":"2024-05-01T10:00:00Z",)"
      R"("opened_while_another_open":false,"opening_cash":50000,"opening_cash_was_edited":false,)"
      R"("status":"closed","teller_id":"16fd2706-8baf-433b-82eb-8c7fada847da","teller_name":"Mona",)"
      R"("verification":"server"})";
  // The record is filed under the id in the answer's till, in lower case, and not under the row's
  // own till_id, t1. A reader that looks it up must use the lower-case form, as the upper-case key
  // stays empty.
  const std::string lower_id = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  // A member the record does not know is not kept; the rest is written in
  // the record's own form.
  const int64_t a =
      add("c1", "close_till", R"({"till_id":"t1","request":{"closing_cash_declared":0}})", std::string("t1"));
  cloud.push({200, R"({"extra":1,"reconciliation":[],"till":)" + till_json + "}"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "acked");
  auto kept = store->kv_get("till:close_result:" + lower_id);
  ASSERT_TRUE(kept && kept->has_value());
  auto parsed = json::parse(**kept);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed.value().find("extra"), nullptr);
  EXPECT_EQ(parsed.value().find("till")->find("id")->text(), lower_id);
  EXPECT_EQ(*store->kv_get("till:close_result:7C9E6679-7425-40DE-944B-E07FC1F90AE7"), std::nullopt);

  // An answer that is not the close record is acknowledged and not kept.
  const int64_t b =
      add("c2", "close_till", R"({"till_id":"t2","request":{"closing_cash_declared":0}})", std::string("t2"));
  // The till here lacks the record's other members and its id is not in the standard form. The
  // close itself was accepted, so the row is still acknowledged, and only the stored copy is left
  // out.
  cloud.push({200, R"({"till":{"id":"ABC"}})"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(b).status, "acked");
  EXPECT_EQ(*store->kv_get("till:close_result:abc"), std::nullopt);
}

TEST_F(DrainTest, TheRetryJitterComesFromTheRowsSequence) {
  // Rows behind a till's first command, each retried after a 503: the delay
  // of each is the back-off of its first attempt seeded with its own seq.
  const int64_t now = wall_ms();
  // With the clock pinned, next_attempt_at minus now is the exact delay, so it can be compared for
  // equality and not just against a bound.
  host->clock_ms = now;
  const int64_t rows[] = {refund("r1"), refund("r2"), refund("r3")};
  for (size_t n = 0; n < std::size(rows); ++n) cloud.push({503, "{}"});
  ASSERT_TRUE(drainer->drain());
  for (int64_t seq : rows) {
    SCOPED_TRACE(seq);
    // For a first attempt the delay is 2000 plus seq * 2654435761 modulo 1000: seed 1 gives 2761
    // ms and seed 2 gives 2522 ms.
    EXPECT_EQ(row(seq).next_attempt_at - now, compute_backoff_ms(1, seq));
  }
  // Consecutive seeds move the jitter by 761 modulo 1000, so two neighbouring rows that fail
  // together do not come back in the same millisecond.
  EXPECT_NE(row(rows[0]).next_attempt_at, row(rows[1]).next_attempt_at);
}

// A punch may go out only under the person who made it, so the row of teller-b is passed over
// without counting an attempt. Unlike a service that cannot be reached, this does not stop the
// drain, and the refund behind it is sent.
TEST_F(DrainTest, AnAttendancePunchOfAnotherPersonWaitsAloneWhileTheRestDrains) {
  const int64_t punch = add("p", "kelmo_clock_in", "{}", std::nullopt, std::string("teller-b"));
  const int64_t b = refund("b");
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(punch).status, "pending");
  EXPECT_EQ(row(punch).attempts, 0);
  EXPECT_EQ(row(b).status, "acked");
  EXPECT_EQ(host->attendance_sent.load(), 0);
  // The person signs in: the punch goes once it is due.
  host->user = "teller-b";
  // Passing over the punch also moved its due time, so signing in is not enough and the clock has
  // to move on as well.
  host->clock_ms = wall_ms() + 2500;
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(punch).status, "acked");
  EXPECT_EQ(host->attendance_sent.load(), 1);
}

// The acknowledgement and the fold into the ledger stand or fall together. If the row stayed acked
// after a failed fold, it would never be sent again and the ledger would miss it for good.
TEST_F(DrainTest, AFailedFoldUndoesTheAcknowledgementAndTheCommandIsSentAgain) {
  host->fold_fails = true;
  const int64_t a = refund("a");
  const int64_t b = refund("b");
  EXPECT_FALSE(drainer->drain());
  EXPECT_NE(row(a).status, "acked");
  EXPECT_EQ(row(a).server_id, std::nullopt);
  EXPECT_EQ(*store->kv_get("fold:partial"), std::nullopt);  // nothing of the fold stays either
  EXPECT_EQ(row(b).status, "pending");                      // the drain stopped there
  // The next drain sends it again; the service knows it by its key and the
  // ledger takes it this time.
  host->fold_fails = false;
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "acked");
  EXPECT_EQ(row(b).status, "acked");
  // Only completed folds are counted: one for each row, none for the failed try.
  EXPECT_EQ(host->folds.load(), 2);
  std::lock_guard lock(cloud.mutex);
  // The service had already applied the first send of a, so the second is recognised by key-a as a
  // duplicate, while both commands are applied just once.
  EXPECT_EQ(cloud.duplicates, 1);
  EXPECT_EQ(cloud.applied.size(), 2u);
}

TEST_F(DrainTest, OutcomesMoveRowsAsTheTableSays) {
  // 409 to a dependent command: already applied.
  const int64_t a = refund("a");
  // A conflict on a refund is read as an earlier send having arrived, so classify_send returns
  // Acked. For a command with the Plain reading, the same 409 would be a rejection.
  cloud.push({409, R"({"message":"dup"})"});
  // 404 to a void: the order is not there; the dead text is the sentence.
  const int64_t v = add("v", "void_order", R"({"order_id":"o9","request":{"reason":"x"}})");
  cloud.push({404, R"({"message":"no such order"})"});
  // A payload that cannot be read dies with the reader's message.
  const int64_t bad = add("x", "void_order", "{not json");
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "acked");
  EXPECT_EQ(row(v).status, "dead");
  // The answer has no error code, and server_sentence keeps no message of a 404, so refusal falls
  // through to the void_order wording. The service's own text is kept only in the diagnostic line
  // checked below.
  EXPECT_EQ(row(v).last_error, i18n::tr("en", "sync.err_sale_missing"));
  EXPECT_EQ(row(bad).status, "dead");
  // rfind with position 0 tests for a prefix, so the rest of the reader's message is free to
  // change.
  EXPECT_EQ(row(bad).last_error.value_or("").rfind("payload: ", 0), 0u);
  auto d = host->diag_list();
  EXPECT_NE(std::find(d.begin(), d.end(), "error: void_order rejected: order not found on server — no such order"),
            d.end());
}

// Both outcomes stop the walk at the first row and leave its attempts at 0, but they differ for
// the host: pacing asks for a later nudge, while being offline reports a failure.
TEST_F(DrainTest, PacingStopsTheDrainAndOfflineStopsItWithoutCounting) {
  const int64_t a = refund("a");
  const int64_t b = refund("b");
  cloud.push({429, R"({"message":"slow down"})"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "pending");
  EXPECT_EQ(row(a).attempts, 0);
  EXPECT_EQ(row(b).status, "pending");
  EXPECT_EQ(cloud.server.request_count(), 1u);
  EXPECT_EQ(host->later_nudges.load(), 1);

  cloud.server.stop();
  // The paced row has to be due again, or the second drain would send nothing and never notice
  // that the server is gone.
  host->clock_ms = wall_ms() + 5000;
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "pending");
  EXPECT_EQ(row(a).attempts, 0);
  EXPECT_EQ(row(a).next_attempt_at, host->clock_ms.load() + 15000);
  // Just one failure after both drains: the 429 came from a service that was reached, so it does
  // not count as one.
  EXPECT_EQ(host->failures.load(), 1);
}

// Commands of one till keep their order: the close may not overtake a cash movement that is still
// pending, or the service would close the till without that money.
TEST_F(DrainTest, TillGateAndDependencies) {
  const int64_t move =
      add("m", "cash_movement", R"({"till_id":"t1","request":{"amount":5,"note":""}})", std::string("t1"));
  const int64_t close =
      add("c", "close_till", R"({"till_id":"t1","request":{"closing_cash_declared":0}})", std::string("t1"));
  cloud.push({503, "{}"});  // the movement fails once and stays pending
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(move).status, "pending");
  EXPECT_EQ(row(close).status, "pending");
  EXPECT_EQ(cloud.server.request_count(), 1u);  // the close waited behind its till
  // A first retry waits less than 3 s, so ten minutes puts the movement well past its due time.
  // The close then follows in the same drain.
  host->clock_ms = wall_ms() + 10 * 60 * 1000;
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(move).status, "acked");
  EXPECT_EQ(row(close).status, "acked");
}

TEST_F(DrainTest, SessionStatesPauseOrFlushTheBorrowedToken) {
  // No token but a session: pause, send nothing.
  host->api().set_bearer(std::nullopt);
  // This row is not sent here. It stays queued and is the backlog that the borrowed token flushes
  // in the next step.
  refund("a");
  ASSERT_TRUE(drainer->drain());
  EXPECT_TRUE(host->paused.load());
  EXPECT_EQ(cloud.server.request_count(), 0u);
  host->paused = false;

  // A borrowed token is dropped once the backlog is flushed.
  host->api().set_bearer("old-teller");
  host->borrowed = true;
  ASSERT_TRUE(drainer->drain());
  // The token is dropped only after the rows have gone out, since they need it to be sent at all.
  EXPECT_EQ(host->invalidations.load(), 1);
  auto d = host->diag_list();
  EXPECT_EQ(d.back(), "warn: offline backlog flushed under a previous teller's session — sign in again to continue");

  // 401: the drain stops and pauses.
  host->api().set_bearer("tok");
  // The flag is lowered by hand so that the check below can only be met by the 401 itself.
  host->paused = false;
  const int64_t b = refund("b");
  cloud.push({401, R"({"message":"expired"})"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_TRUE(host->paused.load());
  // An expired session says nothing about the command, so the row stays pending for the next
  // sign-in.
  EXPECT_EQ(row(b).status, "pending");
}

// Other refused commands end as dead rows, but this one is removed altogether. Both counts are
// checked because a dead row would also leave the pending count at 0.
TEST_F(DrainTest, ARefusedTicketCustomerLeavesNoRow) {
  add("t", "set_ticket_customer", R"({"ticket_id":"tk","customer_id":"c1"})");
  cloud.push({422, R"({"message":"no"})"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(*store->pending_count(), 0);
  EXPECT_EQ(*store->dead_count(), 0);
}

}  // namespace
}  // namespace palvo::queue

namespace palvo::queue {
namespace {

// Records the follow-ups the drain asks of its host.
class FollowHost : public testing::FakeHost {
 public:
  // The callbacks capture this, so the host has to stay at one address for as long as its table is
  // in use; the fixture keeps it behind a unique_ptr. Each callback writes down the arguments it
  // was given, which lets a test check both that it ran and what it received.
  FollowHost(std::shared_ptr<store::Store> s, const std::string& base_url) : FakeHost(std::move(s), base_url) {
    table["create_order"].acked = [this](const store::OutboxItem& row, const json::Value& answer,
                                         const std::optional<std::string>&, std::optional<int64_t>) {
      note("drinks " + row.id + " " + json::write(answer));
    };
    table["open_ticket"].acked = [this](const store::OutboxItem& row, const json::Value&,
                                        const std::optional<std::string>& server, std::optional<int64_t> seq) {
      // A missing sequence shows up as -1, which no real acknowledgement in these tests can
      // produce.
      note("rekey " + row.id + "->" + server.value_or("") + " @" + std::to_string(seq.value_or(-1)));
    };
    table["settle_open_ticket"].acked = [this](const store::OutboxItem& row, const json::Value&,
                                               const std::optional<std::string>&, std::optional<int64_t>) {
      if (row.entity_id) note("reconcile " + *row.entity_id);
    };
    table["set_ticket_customer"].acked = [this](const store::OutboxItem&, const json::Value&,
                                                const std::optional<std::string>&, std::optional<int64_t> seq) {
      note("customer sent @" + std::to_string(seq.value_or(-1)));
    };
    table["refund_order"].resend_refused = [this](const store::OutboxItem& row,
                                                  const CoreError&) -> std::optional<store::OutboxItem> {
      note("advance dropped " + row.id);
      // The copy keeps the row's id and idempotency key, so the second send is still the same
      // command to the service. Only the payload changes, and its order id now ends in a2 to make
      // the resend recognisable.
      store::OutboxItem again = row;
      again.payload =
          R"({"request":{"amount":100,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a2","reason":"other"}})";
      return again;
    };
    hooks_.prune_stale_caches = [this] { note("prune"); };
  }
  // Takes the lock for each entry, so follow keeps the order in which the callbacks ran.
  void note(std::string s) {
    std::lock_guard lock(mutex);
    follow.push_back(std::move(s));
  }
  std::vector<std::string> follow;
};

class FollowUpTest : public DrainTest {
 protected:
  void SetUp() override {
    DrainTest::SetUp();
    auto h = std::make_unique<FollowHost>(store, cloud.server.base_url());
    follow = h.get();
    // The new drainer replaces the old one before the host is replaced, so no drainer ever refers
    // to a destroyed host. Moving h afterwards changes only the owner, and the references to the
    // object stay good.
    drainer = std::make_unique<Drainer>(*h);
    host = std::move(h);
  }
  // Points to the same object as host, typed so that tests can reach the recorded list. It does
  // not own it.
  FollowHost* follow = nullptr;
};

TEST_F(FollowUpTest, AcknowledgementsRunTheirFollowUpsAfterTheCachesArePruned) {
  add("o", "create_order", R"({"request":{"total":100}})");
  add("t", "open_ticket",
      R"({"ticket_id":"tmp-1","request":{"branch_id":"00000000-0000-4000-8000-0000000000b1","items":[]}})");
  add("s", "settle_open_ticket",
      R"({"ticket_id":"tmp-1","request":{"payment_method":"cash","till_id":"00000000-0000-4000-8000-0000000000c1"}})");
  add("c", "set_ticket_customer", R"({"ticket_id":"tmp-1","customer_id":"cu"})");
  ASSERT_TRUE(drainer->drain());
  ASSERT_FALSE(follow->follow.empty());
  EXPECT_EQ(follow->follow.front(), "prune");
  // Looks only for presence. Apart from prune coming first, the order among the follow-ups is left
  // open.
  auto has = [&](const std::string& s) {
    return std::find(follow->follow.begin(), follow->follow.end(), s) != follow->follow.end();
  };
  EXPECT_TRUE(has(R"(drinks o {"id":"srv-101"})"));
  // The service numbers its answers from 101 in the order the commands arrive, so the ticket,
  // queued second, gets 102 and the customer, queued fourth, gets 104.
  EXPECT_TRUE(has("rekey t->srv-102 @102"));
  EXPECT_TRUE(has("reconcile ent-s"));
  EXPECT_TRUE(has("customer sent @104")) << ::testing::PrintToString(follow->follow);
}

TEST_F(FollowUpTest, ARefusedAdvanceIsSentOnceMoreWithoutIt) {
  const int64_t a = refund("a");
  // Only the first send is scripted to fail. The resend takes place in the same drain and gets the
  // service's normal answer, so the row ends as acked after two requests.
  cloud.push({422, R"({"error":"advance_refused"})"});
  ASSERT_TRUE(drainer->drain());
  EXPECT_EQ(row(a).status, "acked");
  auto seen = cloud.server.requests();
  // This has to stop the test on a mismatch, because the checks below index the second request.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].body.find("00000000-0000-4000-8000-0000000000a2"), std::string::npos);
  EXPECT_EQ(seen[1].header("Idempotency-Key"), "key-a");
}

}  // namespace
}  // namespace palvo::queue
