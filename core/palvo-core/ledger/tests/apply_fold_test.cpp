/*
 * Checks how server rows and command answers are merged into the local ledger. Each test starts
 * with its own store from SetUp. Rows arrive through feed() or write_row, commands are queued with
 * enqueue(), and fold_cmd() or fold::fold applies the answer to a command; SQL read through one()
 * then shows what was kept. The recurring rule is that a row with a pending command keeps its
 * local content, while the server's version waits beside it until the command is acknowledged.
 */
#include <gtest/gtest.h>

#include "palvo/ledger/apply.h"
#include "palvo/ledger/fold.h"
#include "palvo/store/outbox.h"
#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::ledger {
namespace {

using palvo::testing::J;

// Fixture holding the store and the helpers. ASSERT macros inside the with_conn lambdas leave just
// the lambda, so the test body goes on after such a failure, and those lambdas have to return
// void.
class Ledger : public ::testing::Test {
 protected:
  void SetUp() override { store = *store::Store::open(""); }
  std::string one(const std::string& sql) {
    return store->with_conn([&](Connection& c) {
      auto st = c.prepare_uncached(sql);
      EXPECT_TRUE(st.ok()) << sql;
      auto r = st->step();
      if (!r.ok() || !*r) return std::string("<none>");
      return st->is_null(0) ? std::string("NULL") : st->as_text(0);
    });
  }
  void exec(const std::string& sql) {
    store->with_conn([&](Connection& c) { ASSERT_TRUE(c.exec(sql).ok()) << sql; });
  }
  // Queues a real outbox command and returns its sequence for ack(). The entity type and id tie it
  // to a ledger row and make that row held. The command id doubles as the idempotency key.
  int64_t enqueue(const std::string& id, const std::string& op, const std::string& type, const std::string& entity,
                  const std::string& payload = "{}", std::optional<std::string> till = std::nullopt) {
    return store->with_conn([&](Connection& c) {
      store::NewOutboxOp o;
      o.id = id;
      o.op_type = op;
      o.idempotency_key = id;
      o.payload = payload;
      o.event_at = "2024-06-10T10:00:00+00:00";
      o.entity_type = type;
      o.entity_id = entity;
      o.till_id = till;
      auto r = store::enqueue_on(c, o);
      EXPECT_TRUE(r.ok());
      return r ? *r : int64_t{0};
    });
  }
  // Passes one server row to apply::upsert. True means the visible row was written. False covers a
  // stale row, a row without a key and a row held by a pending command, so tests read the table to
  // tell these apart.
  Result<bool> feed(std::string_view type, std::string_view row, int64_t seq, apply::ApplyContext ctx = {}) {
    return store->with_conn([&](Connection& c) { return apply::upsert(c, type, J(row), seq, ctx); });
  }
  // Folds an answer without a sequence number; tests that need one call fold::fold directly. A
  // missing answer stays an empty optional, which is not the same as an answer of JSON null.
  Result<std::vector<std::string>> fold_cmd(const store::OutboxItem& cmd, std::optional<std::string_view> answer,
                                            const std::vector<Method>& methods = {}) {
    std::optional<json::Value> a;
    if (answer) a = J(*answer);
    return store->with_conn([&](Connection& c) { return fold::fold(c, cmd, a, methods); });
  }
  // Builds a command in memory only. It does not enter the outbox, so by itself it holds no row.
  static store::OutboxItem cmd(std::string op, std::optional<std::string> type, std::optional<std::string> entity,
                               std::string id = "cmd-1") {
    store::OutboxItem o;
    o.id = std::move(id);
    o.op_type = std::move(op);
    o.entity_type = std::move(type);
    o.entity_id = std::move(entity);
    return o;
  }
  // Marks the command acknowledged without folding its answer. Tests call it before folding, so
  // that the command no longer counts as pending for its row.
  void ack(int64_t seq) { exec("UPDATE outbox SET status='acked' WHERE seq=" + std::to_string(seq)); }
  std::shared_ptr<store::Store> store;
};

// Covers the checks that decide a write: sequence order, a pending command and the presence of a
// key.
TEST_F(Ledger, FeedSequenceAndProtectionDecideTheWrite) {
  ASSERT_TRUE(*feed("order", R"({"id":"S1","idempotency_key":"K1","total_amount":100,"status":"completed"})", 10));
  // Equal sequence is applied again; a lower one is stale.
  EXPECT_TRUE(*feed("order", R"({"id":"S1","idempotency_key":"K1","total_amount":110})", 10));
  EXPECT_FALSE(*feed("order", R"({"id":"S1","idempotency_key":"K1","total_amount":90})", 9));
  EXPECT_EQ(one("SELECT total_amount||'/'||srv_seq FROM ledger_orders WHERE okey='K1'"), "110/10");

  // Held by a pending void: the service's version waits in srv_raw.
  enqueue("v1", "void_order", "order", "K1", R"({"request":{"reason":"x"}})");
  // False does not mean stale here. The sequence moves from 10 to 12 and the server row is stored
  // in srv_raw, while total_amount stays at 110.
  EXPECT_FALSE(*feed("order", R"({"id":"S1","idempotency_key":"K1","total_amount":120})", 12));
  EXPECT_EQ(one("SELECT total_amount||'/'||srv_seq||'/'||(srv_raw IS NOT NULL) FROM ledger_orders WHERE okey='K1'"),
            "110/12/1");

  // No key: ignored without a till check.
  EXPECT_FALSE(*feed("till", R"({"status":"open"})", 3));
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_tills"), "0");
}

// The command is queued before any row for K2 exists. The server row is inserted, and the void is
// then applied on top, so its status is voided although the feed said completed, with srv_seq
// still 4.
TEST_F(Ledger, NewEntityWithPendingCommandGetsItReappliedOverTheServiceRow) {
  enqueue("v1", "void_order", "order", "K2", R"({"request":{"reason":"mistake","voided_at":"2024-06-10T11:00:00Z"}})");
  EXPECT_TRUE(*feed("order", R"({"id":"S2","idempotency_key":"K2","status":"completed","total_amount":5})", 4));
  EXPECT_EQ(one("SELECT status||'/'||srv_seq FROM ledger_orders WHERE okey='K2'"), "voided/4");
}

// If the outbox cannot be read, it is unknown whether the row is held, so the feed has to return
// an error and must not write as if nothing were pending.
TEST_F(Ledger, FailedOutboxReadAppliesNothing) {
  ASSERT_TRUE(*feed("order", R"({"id":"S3","idempotency_key":"K3","total_amount":7})", 1));
  // The local write changes the total to 8 and the origin to local but keeps srv_seq at 1, which
  // the final check relies on.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K3", J(R"({"id":"S3","idempotency_key":"K3","total_amount":8})"),
                          LedgerSource::Local)
                    .ok());
  });
  // Renaming the table makes the pending lookup fail while the ledger tables stay intact.
  exec("ALTER TABLE outbox RENAME TO outbox_gone");
  auto r = feed("order", R"({"id":"S3","idempotency_key":"K3","total_amount":99})", 5);
  EXPECT_FALSE(r.ok());
  exec("ALTER TABLE outbox_gone RENAME TO outbox");
  EXPECT_EQ(one("SELECT total_amount||'/'||origin||'/'||srv_seq FROM ledger_orders WHERE okey='K3'"), "8/local/1");
}

// A till is complete when its rows can be expected to be all present. That depends on how the till
// arrived and on whether it opened inside the loaded window.
TEST_F(Ledger, TillCompletenessBySnapshotAndIncrementalPage) {
  apply::ApplyContext snap;
  snap.full_snapshot = true;
  snap.window_from = "2024-06-01T00:00:00Z";
  apply::ApplyContext inc;
  inc.stream_window_from = "2024-06-01T00:00:00+00:00";
  // T1 is complete because a snapshot covers open tills of any age. T2 opened one second before
  // the window and is not. T3 opened at 03:00+03:00, which is 00:00Z, so the boundary counts as
  // inside and offsets are honoured. T4 is new on an incremental page and opened at the stream's
  // start. T5 was already stored as incomplete, so the page does not upgrade it. T6 has a time
  // that cannot be parsed.
  struct Case {
    const char* id;
    const char* row;
    apply::ApplyContext ctx;
    bool pre_existing;
    const char* complete;
  } cases[] = {
      {"T1", R"({"id":"T1","status":"open","opened_at":"2020-01-01T00:00:00Z"})", snap, false, "1"},
      {"T2", R"({"id":"T2","status":"closed","opened_at":"2024-05-31T23:59:59Z"})", snap, false, "0"},
      {"T3", R"({"id":"T3","status":"closed","opened_at":"2024-06-01T03:00:00+03:00"})", snap, false, "1"},
      {"T4", R"({"id":"T4","status":"closed","opened_at":"2024-06-01T00:00:00Z"})", inc, false, "1"},
      {"T5", R"({"id":"T5","status":"open","opened_at":"2024-06-02T00:00:00Z"})", inc, true, "0"},
      {"T6", R"({"id":"T6","status":"open","opened_at":"bad"})", inc, false, "0"},
  };
  for (const auto& c : cases) {
    // Writing the row directly first makes the till already known when the page arrives, which is
    // what sets T5 apart from T4.
    if (c.pre_existing) {
      store->with_conn([&](Connection& conn) { ASSERT_TRUE(write_row(conn, "till", c.id, J(c.row), LedgerSource::Server).ok()); });
    }
    ASSERT_TRUE(*feed("till", c.row, 2, c.ctx));
    EXPECT_EQ(one(std::string("SELECT complete FROM ledger_tills WHERE id='") + c.id + "'"), c.complete) << c.id;
  }
}

// Checks when a row missing from the server may be removed, for one row of each origin: local,
// acknowledged with and without a sequence, and from the feed.
TEST_F(Ledger, DeletableRules) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "L", J(R"({"idempotency_key":"L"})"), LedgerSource::Local).ok());
    ASSERT_TRUE(write_row(c, "order", "A", J(R"({"idempotency_key":"A"})"), LedgerSource::Acknowledged).ok());
    ASSERT_TRUE(set_ack_seq(c, "order", "A", 120).ok());
    ASSERT_TRUE(write_row(c, "order", "B", J(R"({"idempotency_key":"B"})"), LedgerSource::Acknowledged).ok());
    ASSERT_TRUE(write_row(c, "order", "S", J(R"({"idempotency_key":"S","id":"s"})"), LedgerSource::Feed, 3).ok());
  });
  // Fixes the time of the last local change, so the waiting period can be tested to the
  // millisecond.
  exec("UPDATE ledger_orders SET local_updated_at=1000 WHERE okey='B'");
  // The arguments are the row key, the current time in ms and the sequence that the server data
  // reflects, if known.
  auto ask = [&](const char* key, int64_t now, std::optional<int64_t> seq) {
    return *store->with_conn([&](Connection& c) { return apply::deletable(c, "order", key, now, seq); });
  };
  // A local row stays even with a very late clock and a high sequence, because the server has not
  // confirmed it.
  EXPECT_FALSE(ask("L", 1LL << 50, 1000));
  // The acknowledgement has sequence 120, so data at 120 must already contain the row, and its
  // absence there means it is gone. Data at 119 may simply be older than the row.
  EXPECT_TRUE(ask("A", 0, 120));
  EXPECT_FALSE(ask("A", 0, 119));
  // Without an acknowledgement sequence, time decides: 600000 ms, or ten minutes, must pass after
  // the last local change. One millisecond less still keeps the row.
  EXPECT_FALSE(ask("B", 1000 + 599999, std::nullopt));
  EXPECT_TRUE(ask("B", 1000 + 600000, std::nullopt));
  EXPECT_TRUE(ask("S", 0, std::nullopt));
  EXPECT_FALSE(ask("missing", 0, std::nullopt));
  // A row from the feed was deletable a moment ago, but a pending void now protects it.
  enqueue("x", "void_order", "order", "S");
  EXPECT_FALSE(ask("S", 0, std::nullopt));
}

// A snapshot proves absence only for what it covers, so the sweep may remove rows inside the
// window or on open tills and has to leave older ones alone.
TEST_F(Ledger, SnapshotSweepHonoursWindowOpenTillsAndDeletable) {
  exec(R"(INSERT INTO kv(k,v,updated_at) VALUES('x','y','t'))");
  // The till OPEN started a month before the window, so o1 can be swept because of its till's
  // status and not because of its date.
  ASSERT_TRUE(*feed("till", R"({"id":"OPEN","branch_id":"B","status":"open","opened_at":"2024-05-01T00:00:00Z"})", 1));
  ASSERT_TRUE(*feed("till", R"({"id":"OLD","branch_id":"B","status":"closed","opened_at":"2024-05-01T00:00:00Z",
                               "closed_at":"2024-05-02T00:00:00Z"})", 1));
  ASSERT_TRUE(*feed("till", R"({"id":"NEW","branch_id":"B","status":"closed","opened_at":"2024-06-05T00:00:00Z",
                               "closed_at":"2024-06-05T08:00:00Z"})", 1));
  ASSERT_TRUE(*feed("order", R"({"id":"o1","branch_id":"B","till_id":"OPEN","created_at":"2024-05-01T01:00:00Z"})", 2));
  ASSERT_TRUE(*feed("order", R"({"id":"o2","branch_id":"B","till_id":"OLD","created_at":"2024-05-01T01:00:00Z"})", 2));
  ASSERT_TRUE(*feed("order", R"({"id":"o3","branch_id":"B","till_id":"NEW","created_at":"2024-06-05T01:00:00Z"})", 2));
  // This row lies inside the window like o3, but it is local and so fails the deletable check.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "loc",
                          J(R"({"idempotency_key":"loc","branch_id":"B","till_id":"NEW","created_at":"2024-06-05T02:00:00Z"})"),
                          LedgerSource::Local)
                    .ok());
  });
  apply::ApplyContext ctx;
  ctx.full_snapshot = true;
  ctx.window_from = "2024-06-01T00:00:00Z";
  // The empty list says the snapshot contained no orders, which makes each stored order a
  // candidate for removal.
  auto n = store->with_conn([&](Connection& c) { return apply::sweep_absent(c, "B", "order", {}, ctx); });
  ASSERT_TRUE(n.ok()) << n.error().debug_string();
  EXPECT_EQ(*n, 2u);  // o1 (open till) and o3 (in window); o2 and the local row stay
  EXPECT_EQ(one("SELECT group_concat(okey) FROM (SELECT okey FROM ledger_orders ORDER BY okey)"), "loc,o2");
  // OLD is missing from the list as well, but it is closed and opened before the window, so its
  // absence proves nothing and no till is removed.
  auto t = store->with_conn([&](Connection& c) { return apply::sweep_absent(c, "B", "till", {"NEW", "OPEN"}, ctx); });
  EXPECT_EQ(*t, 0u);
  // An entity type without a ledger table gives 0 and not an error.
  EXPECT_EQ(*store->with_conn([&](Connection& c) { return apply::sweep_absent(c, "B", "other", {}, ctx); }), 0u);
}

// Follows one cash movement through three amounts: 100 from the feed, 150 from the local change
// and 175 from the server while the command is queued.
TEST_F(Ledger, ShadowedRowTakesTheServiceDataWhenItsCommandIsAcknowledgedWithoutAnswer) {
  ASSERT_TRUE(*feed("cash_movement", R"({"id":"m1","client_ref":"C1","till_id":"T","amount":100,"kind":"pay_in"})", 5));
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "cash_movement", "C1",
                          J(R"({"id":"m1","client_ref":"C1","till_id":"T","amount":150,"kind":"pay_in"})"),
                          LedgerSource::Local)
                    .ok());
  });
  const int64_t seq = enqueue("c1", "cash_movement", "cash_movement", "C1");
  // The feed shows the service's row while the command is still queued.
  EXPECT_FALSE(*feed("cash_movement", R"({"id":"m1","client_ref":"C1","till_id":"T","amount":175,"kind":"pay_in"})", 9));
  ack(seq);
  // The answer holds no movement data, so the waiting server row is the best source. It replaces
  // the local 150 and brings its sequence 9 and the server origin with it.
  auto tables = fold_cmd(cmd("cash_movement", "cash_movement", "C1"), R"({"ok":true})");
  ASSERT_TRUE(tables.ok());
  EXPECT_EQ(one("SELECT amount||'/'||srv_seq||'/'||origin FROM ledger_cash WHERE ckey='C1'"), "175/9/server");
}

// srv_seq must not claim a sequence newer than the data in the row, because the feed would then
// reject the rows needed to correct it.
TEST_F(Ledger, AcknowledgedRowNeverKeepsTheServiceSequenceOverOlderData) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K", J(R"({"idempotency_key":"K","status":"completed","total_amount":1})"),
                          LedgerSource::Local)
                    .ok());
  });
  const int64_t create = enqueue("c", "create_order", "order", "K");
  // The service already shows a later change (another till edited the order, seq 30)...
  EXPECT_FALSE(*feed("order", R"({"id":"S","idempotency_key":"K","status":"completed","total_amount":7})", 30));
  ack(create);
  // ...while the answer to our command reflects seq 20.
  auto older = store->with_conn([&](Connection& c) {
    // The last argument is the sequence the answer reflects. The waiting row at 30 is newer than
    // the answer at 20, so its total of 7 wins over the 5 in the answer and the 1 stored locally.
    return fold::fold(c, cmd("create_order", "order", "K"), J(R"({"id":"S","status":"completed","total_amount":5})"),
                      {}, 20);
  });
  ASSERT_TRUE(older.ok());
  EXPECT_EQ(one("SELECT total_amount||'/'||srv_seq FROM ledger_orders WHERE okey='K'"), "7/30");

  // An answer newer than the shadow stands; the feed row at its sequence follows.
  const int64_t v = enqueue("v", "void_order", "order", "K");
  EXPECT_FALSE(*feed("order", R"({"id":"S","idempotency_key":"K","status":"completed","total_amount":8})", 31));
  ack(v);
  auto newer = store->with_conn([&](Connection& c) {
    return fold::fold(c, cmd("void_order", "order", "K"), J(R"({"id":"S","status":"voided","total_amount":8})"), {}, 32);
  });
  ASSERT_TRUE(newer.ok());
  // The answer at 32 is newer than the waiting row at 31, so voided stands. srv_seq records 31,
  // the last sequence seen through the feed, which leaves room for the feed row at 32 to be
  // applied next.
  EXPECT_EQ(one("SELECT status||'/'||srv_seq FROM ledger_orders WHERE okey='K'"), "voided/31");
  EXPECT_TRUE(*feed("order", R"({"id":"S","idempotency_key":"K","status":"voided","total_amount":8})", 32));
}

// An answer without usable row data must still confirm the local row. The returned names tell the
// caller which tables changed, with "outbox" first.
TEST_F(Ledger, FoldFallbackMarksAckedAndNamesTables) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K", J(R"({"idempotency_key":"K"})"), LedgerSource::Local).ok());
  });
  // The answer has a status but no id, so it is not taken as an order; the stored row is just
  // marked acknowledged.
  auto t = fold_cmd(cmd("create_order", "order", "K"), R"({"status":"x"})");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(one("SELECT acked FROM ledger_orders WHERE okey='K'"), "1");
  EXPECT_EQ(t->front(), "outbox");
  EXPECT_GT(t->size(), 1u);
  // Holding a table touches no ledger table, so the outbox is the one name returned.
  auto h = fold_cmd(cmd("hold_table", "table", "T9"), std::nullopt);
  EXPECT_EQ(*h, std::vector<std::string>{"outbox"});
  // With neither an entity id nor a till in the answer no row can be found, yet "tills" is still
  // reported as changed.
  auto close = fold_cmd(cmd("close_till", "till", std::nullopt), R"({"other":1})");
  EXPECT_EQ(*close, (std::vector<std::string>{"outbox", "tills"}));
}

// Server answers may leave out is_cash, and the missing flags have to be filled in so that cash
// totals stay right.
TEST_F(Ledger, FoldCreateOrderFillsCashFlagsAndKeepsStoredLegs) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K",
                          J(R"({"idempotency_key":"K","payment_legs":[{"method":"voucher","amount":5,"is_cash":true}],
                               "tip_is_cash":true})"),
                          LedgerSource::Local)
                    .ok());
  });
  // The first leg takes its flag from the stored voucher leg. The next two have no stored match
  // and no method catalogue, and come out as cash 1 and card 0. The last one states false itself,
  // and that is kept.
  auto t = fold_cmd(cmd("create_order", "order", "K"),
                    R"({"id":"S","payment_legs":[{"method":"voucher","amount":5},{"method":"cash","amount":2},
                        {"method":"card","amount":3},{"method":"card","amount":1,"is_cash":false}],"tip_amount":4})");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(one("SELECT group_concat(method||':'||is_cash, ',') FROM (SELECT * FROM ledger_payments ORDER BY idx)"),
            "voucher:1,cash:1,card:0,card:0");
  // The answer gives a tip of 4 without a flag, so the stored tip_is_cash of true is carried over.
  EXPECT_EQ(one("SELECT tip_is_cash||'/'||acked||'/'||server_id FROM ledger_orders WHERE okey='K'"), "1/1/S");

  // An answer without legs keeps the terminal's legs; a tip of 0 leaves the flag out.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K2",
                          J(R"({"idempotency_key":"K2","payment_legs":[{"method":"cash","amount":9,"is_cash":true}]})"),
                          LedgerSource::Local)
                    .ok());
  });
  ASSERT_TRUE(fold_cmd(cmd("create_order", "order", "K2"), R"({"id":"S2","tip_amount":0})").ok());
  // IFNULL is needed because joining a NULL with || would turn the whole text into NULL.
  EXPECT_EQ(one("SELECT COUNT(*)||'/'||IFNULL((SELECT tip_is_cash FROM ledger_orders WHERE okey='K2'),'N') FROM "
                "ledger_payments WHERE okey='K2'"),
            "1/N");
  // Without entity id the command's own id is the key.
  ASSERT_TRUE(fold_cmd(cmd("create_order", std::nullopt, std::nullopt, "own-id"), R"({"id":"S3"})").ok());
  EXPECT_EQ(one("SELECT server_id FROM ledger_orders WHERE okey='own-id'"), "S3");
}

// A refund answer changes two rows: the refund itself and the status of its order, which it names
// by server id and not by ledger key.
TEST_F(Ledger, FoldRefundSetsOrderStatusUnlessHeld) {
  ASSERT_TRUE(*feed("order", R"({"id":"O1","idempotency_key":"K1","status":"completed"})", 3));
  ASSERT_TRUE(*feed("order", R"({"id":"O2","idempotency_key":"K2","status":"completed"})", 3));
  enqueue("v", "void_order", "order", "K2");
  ASSERT_TRUE(fold_cmd(cmd("refund_order", "refund", "R1"),
                       R"({"id":"r1","order_id":"O1","order_status":"refunded","amount":5})").ok());
  ASSERT_TRUE(fold_cmd(cmd("refund_order", "refund", "R2"),
                       R"({"id":"r2","order_id":"O2","order_status":"refunded","amount":5})").ok());
  EXPECT_EQ(one("SELECT status FROM ledger_orders WHERE okey='K1'"), "refunded");
  // The pending void holds this order, so the refund does not touch its status. The refund row is
  // still stored, which is why the count below is 2.
  EXPECT_EQ(one("SELECT status FROM ledger_orders WHERE okey='K2'"), "completed");
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_refunds WHERE acked=1"), "2");
}

// Covers the answer shapes for tills and the separate storage of full order details.
TEST_F(Ledger, FoldTillsAndOrderDetails) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "till", "T", J(R"({"id":"T","status":"open","verification":"lan"})"), LedgerSource::Local)
                    .ok());
  });
  // A null verification in the answer does not erase the stored "lan", which would otherwise be
  // lost when the till is confirmed.
  ASSERT_TRUE(fold_cmd(cmd("open_till", "till", "T"), R"({"id":"T","status":"open","verification":null})").ok());
  EXPECT_EQ(one("SELECT json_extract(raw,'$.verification')||'/'||acked FROM ledger_tills WHERE id='T'"), "lan/1");
  // The closing answer wraps the till in a "shift" object, and fold has to unwrap it before the
  // status can change.
  ASSERT_TRUE(fold_cmd(cmd("close_till", "till", "T"), R"({"shift":{"id":"T","status":"closed"}})").ok());
  EXPECT_EQ(one("SELECT status FROM ledger_tills WHERE id='T'"), "closed");

  ASSERT_TRUE(fold_cmd(cmd("void_order", "order", "K"), R"({"id":"S","status":"voided","items":[1]})").ok());
  const std::string first = one("SELECT raw FROM order_details WHERE order_id='S'");
  // A second answer for the same order replaces the stored details, so the text differs while the
  // row count stays at 1.
  ASSERT_TRUE(fold_cmd(cmd("void_order", "order", "K"), R"({"id":"S","status":"voided","items":[1,2]})").ok());
  EXPECT_NE(one("SELECT raw FROM order_details WHERE order_id='S'"), first);
  EXPECT_EQ(one("SELECT COUNT(*) FROM order_details"), "1");
}

// The merge is shallow: member "a" becomes {"y":2} and not {"x":1,"y":2}. A null base stays null,
// and an absent base with an overlay that is not an object gives {}.
TEST_F(Ledger, MergedOverlaysTopLevelMembersOnly) {
  EXPECT_EQ(json::write(fold::merged(J(R"({"a":{"x":1},"b":2})"), J(R"({"a":{"y":2},"c":3})"))),
            R"({"a":{"y":2},"b":2,"c":3})");
  EXPECT_EQ(json::write(fold::merged(json::Value(), J(R"({"c":3})"))), "null");
  EXPECT_EQ(json::write(fold::merged(std::nullopt, J("[1]"))), "{}");
}

// Checks how loosely formed records are normalised on the way in, and the order in which spot
// views are listed.
TEST_F(Ledger, StaffDrinksAndSpotViews) {
  store->with_conn([](Connection& c) {
    for (const char* d : {R"({"id":"d1","branch_id":"B","business_date":"2024-06-10T09:00:00+03:00","quantity":3})",
                          R"({"id":"d2","branch_id":"B","business_date":"2024-06-10","quantity":-2})",
                          R"({"id":"d3","branch_id":"B","business_date":"2024-06-10","quantity":2.5})",
                          R"({"id":"d4","branch_id":"B","business_date":"2024-06-10","quantity":"3"})",
                          R"({"id":"","branch_id":"B","business_date":"2024-06-10"})"}) {
      // The call reports success for each record, but five records go in and four rows come out,
      // as the joined result below shows. A timestamp is cut to its date, a quantity of -2 becomes
      // 0, and 2.5 and the text "3" both become 1.
      ASSERT_TRUE(staff_drinks::upsert(c, J(d), "server").ok());
    }
    // The same id again, now with a local origin, updates d1 in place, so no second row appears.
    ASSERT_TRUE(staff_drinks::upsert(c, J(R"({"id":"d1","branch_id":"B","business_date":"2024-06-10","quantity":3})"),
                                     "local")
                    .ok());
    // An unknown id is a successful read with an empty value, not an error.
    EXPECT_FALSE(staff_drinks::raw(c, "nope")->has_value());
  });
  EXPECT_EQ(one("SELECT group_concat(id||':'||business_date||':'||quantity||':'||origin, ',') FROM (SELECT * FROM "
                "ledger_staff_drinks ORDER BY id)"),
            "d1:2024-06-10:3:local,d2:2024-06-10:0:server,d3:2024-06-10:1:server,d4:2024-06-10:1:server");

  // Queued before its row is stored; this outbox entry is what makes v3 show up as pending.
  enqueue("sv", "spot_report_view", "spot_report_view", "v3");
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(spot::upsert(c, J(R"({"id":"v3","till_id":"T","viewed_at":"2024-06-10T08:00:00Z"})"), "server").ok());
    // 11:00+03:00 is 08:00Z, so v1, v2 and v3 share one moment and their ids decide the order.
    // They are inserted in reverse to show that insertion order plays no part.
    ASSERT_TRUE(spot::upsert(c, J(R"({"id":"v2","till_id":"T","viewed_at":"2024-06-10T11:00:00+03:00"})"), "server").ok());
    ASSERT_TRUE(spot::upsert(c, J(R"({"id":"v1","till_id":"T","viewed_at":"2024-06-10T08:00:00Z","printed":true})"),
                             "server")
                    .ok());
    ASSERT_TRUE(spot::upsert(c, J(R"({"id":"v0","till_id":"T","viewed_at":"garbage"})"), "server").ok());
    auto rows = spot::for_till(c, "T");
    ASSERT_TRUE(rows.ok());
    std::string order;
    for (const auto& r : *rows) order += r.id + (r.pending ? "*" : "") + (r.printed ? "p" : "") + " ";
    // The unreadable time of v0 sorts first and does not drop the row. "p" marks a printed view
    // and "*" a pending one.
    EXPECT_EQ(order, "v0 v1p v2 v3* ");
  });
}

}  // namespace
}  // namespace palvo::ledger
