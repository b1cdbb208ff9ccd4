/*
 * Exercises the outbox, the queue of commands waiting to be sent, from enqueueing to the
 * conversion of older rows at opening. A row starts as pending, may go in flight, and ends up
 * acknowledged or dead; a retry makes it pending again with a time before which it is not due. The
 * seq returned by enqueue identifies the row in later calls and gives the queue its order, on
 * which the waiting rules depend. Most tests use a fresh store in memory, while the conversion
 * tests need a file they can close and reopen.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::store {
namespace {

NewOutboxOp op(std::string id, std::string type, std::optional<std::string> till = std::nullopt) {
  NewOutboxOp o;
  o.id = std::move(id);
  o.op_type = std::move(type);
  // Built from o.id, because the parameter has been moved from by now.
  o.idempotency_key = "idem-" + o.id;
  o.payload = R"({"a":1})";
  o.event_at = "2024-05-01T10:00:00+00:00";
  o.till_id = std::move(till);
  return o;
}

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override { s = *Store::open(""); }
  // Returns -1 after recording a failure, so a test carries on instead of reading a missing value.
  int64_t add(NewOutboxOp o) {
    auto r = s->enqueue(o);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : -1;
  }
  std::string status(int64_t seq) { return s->status_of_seq(seq)->value_or("<none>"); }
  std::vector<std::string> ids(const Result<std::vector<OutboxItem>>& r) {
    std::vector<std::string> out;
    for (const auto& i : r.value()) out.push_back(i.id);
    return out;
  }
  std::shared_ptr<Store> s;
};

TEST_F(OutboxTest, SecondEnqueueOfAnIdKeepsTheFirstRowAndStillAnnounces) {
  auto rx = s->changes().subscribe();
  int64_t a = add(op("a", "refund_order"));
  ASSERT_TRUE(s->mark_dead(a, "gone").ok());
  // Empties the receiver, so that the notice read further down can only come from the second
  // enqueue.
  while (rx->try_recv()) {
  }
  NewOutboxOp again = op("a", "refund_order");
  again.payload = R"({"b":2})";
  // A repeated id gives back the first row's seq. Neither the new payload nor a return to pending
  // is applied: the row stays dead with its first content, yet the tables are announced again.
  EXPECT_EQ(add(again), a);
  auto items = s->list_active();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].payload, R"({"a":1})");
  EXPECT_EQ((*items)[0].status, "dead");
  auto n = rx->try_recv();
  ASSERT_TRUE(n && n->notice);
  EXPECT_EQ(*n->notice, (ChangeNotice{"orders", "outbox", "refunds", "tills"}));
}

TEST_F(OutboxTest, UnknownKindAnnouncesOutboxAlone) {
  auto rx = s->changes().subscribe();
  add(op("a", "something_new"));
  auto n = rx->try_recv();
  ASSERT_TRUE(n && n->notice);
  EXPECT_EQ(*n->notice, ChangeNotice{"outbox"});
}

TEST_F(OutboxTest, ItemReadsBackEveryField) {
  NewOutboxOp o = op("a", "create_order", "T1");
  // No row has seq 7 in this store; enqueue takes the number as given, and the item is still
  // listed as pending.
  o.depends_on_seq = 7;
  o.user_id = "u1";
  o.clock_offset_ms = -250;
  o.device_id = "d1";
  o.entity_type = "order";
  o.entity_id = "o1";
  int64_t seq = add(o);
  auto items = s->pending();
  ASSERT_EQ(items->size(), 1u);
  const OutboxItem& it = (*items)[0];
  EXPECT_EQ(it.seq, seq);
  EXPECT_EQ(it.idempotency_key, "idem-a");
  EXPECT_EQ(it.status, "pending");
  EXPECT_EQ(it.depends_on_seq, 7);
  EXPECT_EQ(it.user_id, "u1");
  EXPECT_EQ(it.clock_offset_ms, -250);
  EXPECT_EQ(it.till_id, "T1");
  EXPECT_EQ(it.device_id, "d1");
  EXPECT_EQ(it.entity_type, "order");
  EXPECT_EQ(it.entity_id, "o1");
  EXPECT_FALSE(it.last_error);
}

// SQLite stores text in a numeric column when it can't convert it, which gives a row whose
// attempts can't be read. The list then fails as a whole, so a caller can't mistake the one good
// row for the full queue.
TEST_F(OutboxTest, ListReadFailsWholeOnAnUnreadableRow) {
  add(op("a", "x"));
  add(op("b", "x"));
  ASSERT_TRUE(
      s->with_conn([](Connection& c) { return c.exec("UPDATE outbox SET attempts='many' WHERE id='b'"); }).ok());
  auto r = s->pending();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().detail().rfind("db: Invalid column type Text at index: 7", 0), 0u) << r.error().detail();
}

TEST_F(OutboxTest, StateChangesAndReads) {
  int64_t a = add(op("a", "x"));
  int64_t b = add(op("b", "x"));
  int64_t c = add(op("c", "x"));
  int64_t d = add(op("d", "x"));
  ASSERT_TRUE(s->mark_inflight(a).ok());
  ASSERT_TRUE(s->mark_retry(b, "timeout", 5000).ok());
  ASSERT_TRUE(s->mark_dead_refused(c, "no", "orders.create").ok());
  ASSERT_TRUE(s->with_conn([&](Connection& conn) { return mark_acked_on(conn, d, std::string("srv")); }).ok());

  // pending covers rows in flight too, and list_active adds the dead ones. Acknowledged rows
  // appear in neither.
  EXPECT_EQ(ids(s->pending()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ids(s->list_active()), (std::vector<std::string>{"a", "b", "c"}));
  // The retry time is inclusive: b, set to 5000, is not due at 4999 but is at 5000. Row a is
  // missing from both lists because it is in flight.
  EXPECT_EQ(ids(s->due_for_sync(4999, std::nullopt)), std::vector<std::string>{});
  EXPECT_EQ(ids(s->due_for_sync(5000, std::nullopt)), std::vector<std::string>{"b"});
  EXPECT_EQ(*s->pending_count(), 2);
  EXPECT_EQ(*s->dead_count(), 1);
  EXPECT_EQ(s->live_seq_of("c")->value_or(-1), c);
  EXPECT_FALSE(s->live_seq_of("d")->has_value());
  // Puts a, the single row in flight, back to pending; otherwise due_for_sync would keep passing
  // it over.
  EXPECT_EQ(*s->recover_inflight(), 1);
  EXPECT_EQ(status(a), "pending");
  EXPECT_EQ(s->pending()->at(1).attempts, 1);
  EXPECT_EQ(s->pending()->at(1).last_error, "timeout");
  EXPECT_FALSE(s->status_of_seq(999)->has_value());
  EXPECT_TRUE(s->mark_inflight(999).ok());  // no row: no change, no failure

  // Discarding works on dead rows alone: a is pending, so the call reports false and leaves it in
  // place.
  EXPECT_FALSE(*s->discard_dead("a"));
  EXPECT_TRUE(*s->discard_dead("c"));
  ASSERT_TRUE(s->set_payload(a, "{}").ok());
  EXPECT_EQ(s->pending()->at(0).payload, "{}");
  ASSERT_TRUE(s->wipe_outbox().ok());
  EXPECT_EQ(*s->pending_count(), 0);
}

TEST_F(OutboxTest, DueForSyncFiltersByTeller) {
  NewOutboxOp mine = op("mine", "x");
  mine.user_id = "u1";
  NewOutboxOp theirs = op("theirs", "x");
  theirs.user_id = "u2";
  add(mine);
  add(theirs);
  add(op("nobody", "x"));
  // A row without a user goes along with any teller's rows, and without a filter all three are
  // due. The order is that of enqueueing.
  EXPECT_EQ(ids(s->due_for_sync(0, std::string("u1"))), (std::vector<std::string>{"mine", "nobody"}));
  EXPECT_EQ(ids(s->due_for_sync(0, std::nullopt)), (std::vector<std::string>{"mine", "theirs", "nobody"}));
}

// Two separate rules can hold a command back. On the same till, an earlier pending or in-flight
// row blocks it, but a dead one does so just when it is an opening, as nothing can be booked on a
// till that was not opened. An explicit dependency is stricter: whatever its kind, a dead row
// blocks too, and waiting ends when the row is acknowledged or gone.
TEST_F(OutboxTest, DependencyAndTillGate) {
  struct Case {
    const char* earlier_kind;
    const char* earlier_status;  // pending, inflight, dead, acked, purged
    bool same_till;
    bool as_dependency;
    bool waits;
  };
  const Case cases[] = {
      {"create_order", "pending", true, false, true},
      {"create_order", "inflight", true, false, true},
      {"open_till", "dead", true, false, true},
      {"open_shift", "dead", true, false, true},
      {"create_order", "dead", true, false, false},
      {"create_order", "acked", true, false, false},
      {"create_order", "pending", false, false, false},
      {"x", "dead", false, true, true},
      {"x", "pending", false, true, true},
      {"x", "acked", false, true, false},
      {"x", "purged", false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.earlier_kind) + "/" + c.earlier_status);
    ASSERT_TRUE(s->wipe_outbox().ok());
    std::string suffix = std::to_string(n++);
    int64_t first = add(op("e" + suffix, c.earlier_kind, std::string(c.same_till ? "T" : "OTHER")));
    if (std::string(c.earlier_status) == "inflight") {
      ASSERT_TRUE(s->mark_inflight(first).ok());
    }
    if (std::string(c.earlier_status) == "dead") {
      ASSERT_TRUE(s->mark_dead(first, "x").ok());
    }
    if (std::string(c.earlier_status) == "acked") {
      ASSERT_TRUE(s->with_conn([&](Connection& conn) { return mark_acked_on(conn, first, std::nullopt); }).ok());
    }
    // In the dependency cases the later command has no till, so the till rule can't affect the
    // result.
    NewOutboxOp later =
        op("l" + suffix, "create_order", c.as_dependency ? std::nullopt : std::optional<std::string>("T"));
    if (c.as_dependency) later.depends_on_seq = first;
    int64_t seq = add(later);
    // The row is deleted after the later command was queued, leaving depends_on_seq pointing at
    // nothing. That counts as finished, since acknowledged rows are purged in time.
    if (std::string(c.earlier_status) == "purged") {
      ASSERT_TRUE(s->with_conn([&](Connection& conn) {
                     auto st = conn.prepare("DELETE FROM outbox WHERE seq=?1");
                     st->bind(1, first);
                     return st->run();
                   }).ok());
    }
    OutboxItem item;
    auto live = s->pending();
    ASSERT_TRUE(live.ok());
    for (const auto& i : *live) {
      if (i.seq == seq) item = i;
    }
    // Guards against testing a default item when the loop found no match.
    ASSERT_EQ(item.seq, seq);
    EXPECT_EQ(*s->must_wait(item), c.waits);
  }
}

TEST_F(OutboxTest, MustWaitWithoutTillOrDependencyReadsNothing) {
  OutboxItem item;
  item.seq = 1;
  // Without the table a query on it would fail, so a successful answer proves that the outbox was
  // not read.
  ASSERT_TRUE(s->with_conn([](Connection& c) { return c.exec("DROP TABLE outbox"); }).ok());
  auto r = s->must_wait(item);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
}

TEST_F(OutboxTest, ClosingGate) {
  int64_t open = add(op("o", "open_till", "T"));
  int64_t sale = add(op("s", "create_order", "T"));
  int64_t close = add(op("c", "close_till", "T"));
  int64_t later = add(op("l", "create_order", "T"));
  (void)open;
  // Asked for the closing's seq, the sale before it counts. The opening does not, which the next
  // call shows: before the sale there is just the opening, and the answer is false.
  EXPECT_TRUE(*s->has_live_till_writes("T", close));
  EXPECT_FALSE(*s->has_live_till_writes("T", sale));  // own seq and later rows ignored
  EXPECT_TRUE(*s->has_live_till_writes("T", -1));     // anywhere in the queue
  // A dead write no longer holds up the closing, unlike a pending one.
  ASSERT_TRUE(s->mark_dead(sale, "x").ok());
  EXPECT_FALSE(*s->has_live_till_writes("T", close));  // later row and openings/closings ignored
  (void)later;
  EXPECT_FALSE(*s->has_live_till_writes("OTHER", -1));
}

TEST_F(OutboxTest, BackoffResetPurgesAndHeldOps) {
  int64_t postponed = add(op("p", "x"));
  int64_t counted = add(op("c", "x"));
  int64_t inflight = add(op("i", "x"));
  ASSERT_TRUE(s->mark_retry_no_count(postponed, 9000).ok());
  ASSERT_TRUE(s->mark_retry(counted, "e", 9000).ok());
  ASSERT_TRUE(s->mark_inflight(inflight).ok());
  // The row in flight gets the same future time as the others, so its status is what keeps it from
  // being reset. Of the three, just p is cleared: c was postponed by the counting mark_retry.
  ASSERT_TRUE(
      s->with_conn([&](Connection& c) { return c.exec("UPDATE outbox SET next_attempt_at=9000 WHERE id='i'"); }).ok());
  EXPECT_EQ(*s->clear_network_backoff(), 1);
  EXPECT_EQ(*s->clear_network_backoff(), 0);
  auto due = s->due_for_sync(0, std::nullopt);
  EXPECT_EQ(ids(due), std::vector<std::string>{"p"});

  int64_t old_ack = add(op("old", "x"));
  int64_t no_sync = add(op("nosync", "x"));
  ASSERT_TRUE(s->with_conn([&](Connection& c) {
                 return c.exec(
                     "UPDATE outbox SET status='acked', synced_at=100 WHERE id='old';"
                     "UPDATE outbox SET status='acked', synced_at=NULL WHERE id='nosync';");
               }).ok());
  (void)old_ack;
  (void)no_sync;
  // The old row, synced at 100, lies before the limit of 101 and is deleted. A row without a sync
  // time has no known age and is kept.
  EXPECT_EQ(*s->purge_acked_older_than(101), 1);
  EXPECT_EQ(s->live_seq_of("nosync")->has_value(), false);
  // Counts with plain SQL because live_seq_of skips acknowledged rows and so can't tell a kept row
  // from a deleted one.
  EXPECT_EQ(*s->with_conn([](Connection& c) -> Result<int64_t> {
    auto st = c.prepare("SELECT COUNT(*) FROM outbox WHERE id='nosync'");
    (void)st->step();
    return st->as_int64(0);
  }),
            1);

  int64_t held_dead = add(op("hd", "park_held_order"));
  add(op("hp", "park_held_order"));
  int64_t other_dead = add(op("od", "create_order"));
  ASSERT_TRUE(s->mark_dead(held_dead, "x").ok());
  ASSERT_TRUE(s->mark_dead(other_dead, "x").ok());
  // Both conditions must hold: hd is dead and a held order. The pending held order hp and the dead
  // sale od survive.
  EXPECT_EQ(*s->purge_dead_held_ops(), 1);
  EXPECT_TRUE(s->live_seq_of("hp")->has_value());
  EXPECT_TRUE(s->live_seq_of("od")->has_value());
}

// Files of the earlier layout: the till conversion at opening.
TEST(OutboxTillsConversion, ConvertsLiveShiftRowsOnceAndRespectsTheMarker) {
  palvo::testing::TempDir dir;
  const std::string path = (dir / "old.db").string();
  {
    // The first opening creates the tables and the marker. Removing the marker and adding rows by
    // hand then imitates an unconverted file, and the end of the scope closes it before the next
    // opening.
    auto s = *Store::open(path);
    ASSERT_TRUE(
        s->with_conn([](Connection& c) {
           return c.exec(
               "DELETE FROM kv WHERE k='migr:tills_v1';"
               "INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status,shift_id) VALUES"
               "('c0','close_shift','k','{}','t','t','acked','S0'),"     // seq 1
               "('o1','open_shift','k','{}','t','t','pending','S1'),"    // seq 2
               "('x1','create_order','k','{}','t','t','dead','S1'),"     // seq 3
               "('o2','open_shift','k','{}','t','t','acked','S2'),"      // seq 4
               "('c1','close_shift','k','{}','t','t','inflight','S1');"  // seq 5
               "UPDATE outbox SET depends_on_seq=1 WHERE id='o1';"
               "UPDATE outbox SET depends_on_seq=2 WHERE id='x1';"
               "UPDATE outbox SET till_id='KEEP' WHERE id='c1';");
         }).ok());
  }
  auto s = *Store::open(path);
  auto rows = s->with_conn([](Connection& c) {
    std::vector<std::string> out;
    // IFNULL is needed because joining a NULL with || would turn the whole row text into NULL.
    auto st = c.prepare(
        "SELECT id||'|'||op_type||'|'||IFNULL(till_id,'-')||'|'||IFNULL(depends_on_seq,'-') FROM outbox ORDER BY seq");
    while (*st->step()) out.push_back(st->as_text(0));
    return out;
  });
  // Each row gets its till from shift_id, except c1, which already had one. The kind is renamed on
  // o1 and c1 but not on the acknowledged c0 and o2. The opening o1 loses its dependency on the
  // closing at seq 1, while the sale x1 keeps its own on seq 2.
  EXPECT_EQ(rows, (std::vector<std::string>{"c0|close_shift|S0|-", "o1|open_till|S1|-", "x1|create_order|S1|2",
                                            "o2|open_shift|S2|-", "c1|close_till|KEEP|-"}));
  EXPECT_EQ(s->kv_get("migr:tills_v1")->value_or(""), "done");
}

TEST(OutboxTillsConversion, MarkerDoneSkipsAndOtherValueRunsAgain) {
  palvo::testing::TempDir dir;
  const std::string path = (dir / "m.db").string();
  // Each call closes its store on return, so the opening that follows is the one that meets the
  // new marker and the old-style row.
  auto setup = [&](const char* marker) {
    auto s = *Store::open(path);
    ASSERT_TRUE(s->with_conn([&](Connection& c) {
                   auto st = c.prepare("UPDATE kv SET v=?1 WHERE k='migr:tills_v1'");
                   st->bind(1, marker);
                   if (auto r = st->run(); !r) return r;
                   return c.exec(
                       "DELETE FROM outbox; INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,"
                       "enqueued_at) VALUES('o','open_shift','k','{}','t','t');");
                 }).ok());
  };
  setup("done");
  EXPECT_EQ((*Store::open(path))->pending()->at(0).op_type, "open_shift");
  // Just "done" stops the conversion. Another value, as an interrupted run might leave, makes it
  // run again and finish with the marker set.
  setup("started");
  auto s = *Store::open(path);
  EXPECT_EQ(s->pending()->at(0).op_type, "open_till");
  EXPECT_EQ(s->kv_get("migr:tills_v1")->value_or(""), "done");
}

}  // namespace
}  // namespace palvo::store
