// The carry-over of older builds' local data when a file is upgraded past
// schema step 3.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "palvo/ledger/carry_over.h"
#include "palvo/ledger/ledger.h"
#include "palvo/ledger/legacy.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/sqlite_exec.h"

namespace palvo::store {
namespace {

using palvo::testing::TempDir;

using palvo::testing::raw_exec;

// A file as a build of schema version 3 left it, holding `legacy_sql`.
std::string legacy_file(TempDir& dir, const std::string& legacy_sql) {
  // The first open creates the tables. Its result is dropped at once, so the store is closed
  // before the raw connection below writes to the same file.
  const std::string path = (dir / "legacy.db").string();
  { (void)Store::open(path); }
  // Setting the version back to 3 is what makes the next open run the later steps over the rows in
  // `legacy_sql`.
  raw_exec(path, "PRAGMA user_version=3;" + legacy_sql);
  return path;
}

// SQL that does not prepare gives its own marker and is never stepped.
std::string one(Store& s, const std::string& sql) {
  return s.with_conn([&](Connection& c) {
    auto st = c.prepare_uncached(sql);
    EXPECT_TRUE(st.ok()) << sql;
    if (!st.ok()) return std::string("<error>");
    auto r = st->step();
    if (!r.ok() || !*r) return std::string("<none>");
    return st->is_null(0) ? std::string("NULL") : st->as_text(0);
  });
}

// Quotes in the value are doubled, so `it's` is written as `it''s`. The key goes in as it is and
// must not hold a quote.
std::string kv_row(const std::string& k, const std::string& v) {
  std::string out = "INSERT INTO kv VALUES('" + k + "','";
  for (char ch : v) {
    if (ch == '\'') out += '\'';
    out += ch;
  }
  return out + "','t');";
}

// Just the payload has its quotes doubled. `extra_cols` and `extra_vals` are appended as they
// stand, so both must begin with a comma and list the same number of items.
std::string outbox_row(const std::string& id, const std::string& op, const std::string& status,
                       const std::string& payload, const std::string& extra_cols = "",
                       const std::string& extra_vals = "") {
  std::string p;
  for (char ch : payload) {
    if (ch == '\'') p += '\'';
    p += ch;
  }
  return "INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status" + extra_cols +
         ") VALUES('" + id + "','" + op + "','idem-" + id + "','" + p + "','2024-05-02T08:00:00+00:00','t','" + status +
         "'" + extra_vals + ");";
}

// One file holds a sample of each old record kind beside some that must be skipped, and is opened
// once. The steps build on each other: the queued close of T9, for example, needs the till that
// its saved record and opening produce.
TEST(LegacyCarryOver, EverythingOlderBuildsKeptReachesTheLedger) {
  TempDir dir;
  std::string sql;
  sql += kv_row("device_config", R"({"branch_id":"B1"})");
  // The window starts 48 hours before this time, at 10:00 on 1 May. A branch whose time does not
  // parse, like B2 below, gets no stream at all.
  sql += kv_row("sync:last_full_at:B1", "2024-05-03T10:00:00Z");
  sql += kv_row("sync:last_full_at:B2", "not a time");
  sql += kv_row("catalog:payment_methods", R"([{"id":"m1","name":"Cash","is_cash":false}])");
  sql += kv_row("offline_auth_bundle", R"({"tellers":[{"user_id":"u1","name":"Ann"}]})");
  // The closed tills sit on both sides of the window start: 09:59:59 is outside and not complete,
  // 10:00:00 is inside and complete. T_open is complete despite its age because it is open, and
  // T_nowin is not, since B3 has no window.
  sql +=
      "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES"
      "('till','T_before','B1',1,'{\"id\":\"T_before\",\"status\":\"closed\",\"opened_at\":\"2024-05-01T09:59:59Z\"}'),"
      "('till','T_after','B1',2,'{\"id\":\"T_after\",\"status\":\"closed\",\"opened_at\":\"2024-05-01T10:00:00Z\"}'),"
      "('till','T_open','B1',3,'{\"id\":\"T_open\",\"status\":\"open\",\"opened_at\":\"2020-01-01T00:00:00Z\"}'),"
      "('till','T_nowin','B3',4,'{\"id\":\"T_nowin\",\"status\":\"closed\",\"opened_at\":\"2024-06-01T00:00:00Z\"}'),"
      "('order','O_bad','B1',5,'not json'),"
      "('order','O1','B1',6,'{\"id\":\"O1\",\"total_amount\":900,\"payment_legs\":[{\"method\":\"card\",\"amount\":900}"
      "]}'),"
      "('catalog','C1','B1',7,'{}');";
  sql += kv_row("till:rec:T9", R"({"id":"T9","branch_id":"B1","status":"open","opened_at":"2024-05-02T08:00:00Z"})");
  sql += kv_row("till:rec:Tnull", "null");
  // The status is `dead`, yet the opening still counts as the device's own: it was never
  // acknowledged, so T9 comes out with origin `local`.
  sql += outbox_row("T9", "open_till", "dead", "{}");
  // A single object where a list is usual, with the older `opening_cash_minor` name. It names no
  // branch either, so B1 has to come from `device_config`.
  sql += kv_row("cache:tills", R"({"id":"T_cached","teller_name":"Bo","opening_cash_minor":500})");
  // The till id of these orders is in the cache key and not in the rows, so it must be taken from
  // there.
  sql += kv_row("cache:till_orders:T_cached", R"([{"id":"O_c","total_minor":1200,"order_ref":"R1"},{"id":""}])");
  sql += kv_row("cache:till_orders:old", R"([{"id":"O_old"}])");
  // Both reports are for X. The first does not read as a report, which must not keep the second
  // from being used.
  sql += kv_row("cache:till_report:X", R"({"not":"a report"})");
  sql += kv_row("cache:shift_report:X",
                R"({"cash_adjustments":0,"cash_movements":[],"cash_movements_in":0,"cash_movements_net":0,)"
                R"("cash_movements_out":0,"cash_tips":0,"expected_cash":500,"net_payments":0,"non_cash_tips":0,)"
                R"("payment_summary":[],"printed_at":"2024-05-01T10:00:00Z","safe_drops":0,"total_payments":0,)"
                R"("total_tips":0,"voided_amount":0,"shift":{"id":"X"}})");
  // Refunds are nested one level down, inside the elements of the outer list. `amount_minor` and
  // `qty` are older names, and RF2 is marked as queued, so it is left out here.
  sql += kv_row("cache:refunds:shift:T_cached",
                R"([{"refunds":[{"id":"RF1","amount_minor":300,"lines":[{"item_name":"Tea","qty":1}]},)"
                R"({"id":"RF2","queued":true}]}])");
  sql += kv_row("cache:kds:lan", "keep");
  sql += kv_row("cache:kds:other", "drop");
  sql += kv_row("cache:delivery:x", "drop");
  sql += outbox_row("CM1", "cash_movement", "pending", R"({"till_id":"T9","request":{"amount":-500}})");
  // With a `client_ref` the row is keyed by it; CM1 has none and is keyed by the command's id. An
  // amount of 0 counts as a pay-in.
  sql += outbox_row("CM2", "cash_movement", "pending", R"({"request":{"amount":0,"client_ref":"cm2ref"}})");
  sql += outbox_row("RO1", "refund_order", "inflight", R"({"request":{"method":"Cash","amount":12.5}})");
  sql += outbox_row("CT1", "close_till", "pending", R"({"till_id":"T9","request":{"closing_cash_declared":700}})");
  sql += outbox_row("SB1", "seat_booking", "pending", "{}");
  sql += outbox_row("ACK", "open_till", "acked", "{}");
  const std::string path = legacy_file(dir, sql);

  auto opened = ledger::open_store(path);
  ASSERT_TRUE(opened.ok()) << opened.error().debug_string();
  Store& s = **opened;
  // The null till record, the order that is not JSON and the bad time of B2 are passed over
  // without a note, in contrast to the unreadable columns of the next test.
  EXPECT_TRUE(s.open_notes().empty());
  EXPECT_EQ(one(s, "PRAGMA user_version"), "9");

  // Stream windows.
  EXPECT_EQ(one(s, "SELECT stream||'|'||scope_key||'|'||window_from||'|'||state FROM sync_streams"),
            "branch:B1|B1|2024-05-01T10:00:00+00:00|bootstrapping");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM sync_streams"), "1");
  // Completeness of mirrored tills.
  EXPECT_EQ(one(s, "SELECT group_concat(id) FROM (SELECT id FROM ledger_tills WHERE complete=1 ORDER BY id)"),
            "T9,T_after,T_open");
  // Mirror rows of ledger types left sync_rows; others stayed.
  EXPECT_EQ(one(s, "SELECT group_concat(type) FROM sync_rows"), "catalog");
  // Text that is not JSON gives no ledger row and still leaves `sync_rows`, as the check above
  // shows. A blob in the same place is kept instead, as the next test shows with OB.
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_orders WHERE okey='O_bad'"), "0");
  // The row keeps the sequence it had in `sync_rows`, here 6, so later feed rows can be ordered
  // against it.
  EXPECT_EQ(one(s, "SELECT srv_seq||'/'||origin FROM ledger_orders WHERE okey='O1'"), "6/server");
  // Till record with a live opening: local and complete; the null record skipped.
  EXPECT_EQ(one(s, "SELECT origin FROM ledger_tills WHERE id='T9'"), "local");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_tills WHERE id='Tnull'"), "0");
  // The queued close of T9 is replayed over its row.
  EXPECT_EQ(one(s,
                "SELECT json_extract(raw,'$.status')||'/'||json_extract(raw,'$.closing_cash_declared') "
                "FROM ledger_tills WHERE id='T9'"),
            "closed/700");
  // History caches.
  EXPECT_EQ(one(s, "SELECT branch_id||'/'||teller_id||'/'||opening_cash FROM ledger_tills WHERE id='T_cached'"),
            "B1//500");
  EXPECT_EQ(one(s, "SELECT till_id||'/'||total_amount||'/'||order_ref FROM ledger_orders WHERE okey='O_c'"),
            "T_cached/1200/R1");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_orders WHERE okey='O_old'"), "0");
  EXPECT_EQ(one(s, "SELECT json_extract(raw,'$.lines[0].quantity')||'/'||till_id FROM ledger_refunds WHERE rkey='RF1'"),
            "1/T_cached");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_refunds WHERE rkey='RF2'"), "0");
  // Step 5: the shift report converts (the till report does not read).
  EXPECT_EQ(one(s,
                "SELECT json_extract(raw,'$.till.id')||'/'||json_extract(raw,'$.till.verification')||'/'||"
                "json_array_length(raw,'$.reconciliation') FROM till_reports WHERE till_id='X'"),
            "X/legacy/0");
  // `json_type` gives SQL NULL for a path that does not exist, so this proves the old `shift` key
  // was replaced by `till` and not just copied.
  EXPECT_EQ(one(s, "SELECT json_type(raw,'$.shift') IS NULL FROM till_reports WHERE till_id='X'"), "1");
  EXPECT_EQ(one(s, "SELECT group_concat(k) FROM kv WHERE k LIKE 'cache:%'"), "cache:kds:lan");
  EXPECT_EQ(one(s, "SELECT v FROM kv WHERE k='cache:kds:lan'"), "keep");
  // Queued commands folded.
  EXPECT_EQ(one(s, "SELECT kind||'/'||amount||'/'||till_id FROM ledger_cash WHERE ckey='CM1'"), "pay_out/-500/T9");
  EXPECT_EQ(one(s, "SELECT kind||'/'||origin FROM ledger_cash WHERE ckey='cm2ref'"), "pay_in/local");
  // The flag comes from the cached payment methods in this file, where Cash is marked as not cash.
  // The amount of 12.5 is copied unrounded into the stored JSON.
  EXPECT_EQ(one(s, "SELECT is_cash||'/'||json_extract(raw,'$.amount') FROM ledger_refunds WHERE rkey='idem-RO1'"),
            "0/12.5");
  EXPECT_EQ(one(s, "SELECT entity_type||'/'||entity_id FROM outbox WHERE id='CM2'"), "cash_movement/cm2ref");
  EXPECT_EQ(one(s, "SELECT entity_type IS NULL FROM outbox WHERE id='SB1'"), "1");
  EXPECT_EQ(one(s, "SELECT entity_type IS NULL FROM outbox WHERE id='ACK'"), "1");
}

// Each bad record sits beside a good one of its kind or step, so the test shows both that the open
// succeeds and that the skip is no wider than the one record.
TEST(LegacyCarryOver, OneBadRecordDoesNotStopTheStoreFromOpening) {
  TempDir dir;
  std::string sql;
  // An unreadable till record (bytes, not text), a queued command with an
  // unreadable column, an unreadable mirror row, and an order the file's own
  // rule refuses.
  sql += "INSERT INTO kv VALUES('till:rec:TB', x'7b7d', 't');";
  sql += "INSERT INTO kv VALUES('device_config', x'7b7d', 't');";
  sql += "INSERT INTO kv VALUES('cache:tills', x'5b5d', 't');";
  sql += "INSERT INTO kv VALUES('cache:cash:T1', x'5b5d', 't');";
  sql += kv_row("till:rec:TG", R"({"id":"TG","status":"open"})");
  sql += outbox_row("Q_bad", "cash_movement", "pending", R"({"request":{"amount":1}})");
  // SQLite stores the text as given, so the row is there but its count cannot be read as a number.
  sql += "UPDATE outbox SET attempts='many' WHERE id='Q_bad';";
  sql += outbox_row("Q_good", "cash_movement", "pending", R"({"request":{"amount":2}})");
  sql +=
      "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('order','OB','B',1,x'7b7d'),"
      "('order','OR','B',2,'{\"id\":\"OR\"}'),('order','OG','B',3,'{\"id\":\"OG\"}');";
  // ABORT undoes the one failing statement and leaves the transaction open, so the step can go on
  // to OG. The trigger also looks at `server_id`, because the cached order below is keyed OR2 and
  // has OR just as its server id.
  sql +=
      "CREATE TRIGGER refuse BEFORE INSERT ON ledger_orders WHEN NEW.okey='OR' OR NEW.server_id='OR' "
      "BEGIN SELECT RAISE(ABORT, 'order refused'); END;";
  sql += kv_row("cache:order:OR2", R"({"id":"OR"})");
  const std::string path = legacy_file(dir, sql);

  auto opened = ledger::open_store(path);
  ASSERT_TRUE(opened.ok()) << opened.error().debug_string();
  Store& s = **opened;
  EXPECT_EQ(one(s, "PRAGMA user_version"), "9");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_tills WHERE id='TG'"), "1");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_cash WHERE ckey='Q_good'"), "1");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_orders WHERE okey='OG'"), "1");
  // What could not be carried over is still where it was.
  EXPECT_EQ(one(s, "SELECT group_concat(id) FROM (SELECT id FROM sync_rows ORDER BY id)"), "OB,OR");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM outbox WHERE id='Q_bad'"), "1");
  // Compared as hex, since a blob is not text: the value must be unchanged down to the byte.
  EXPECT_EQ(one(s, "SELECT hex(v) FROM kv WHERE k='till:rec:TB'"), "7B7D");
  EXPECT_EQ(one(s, "SELECT hex(v) FROM kv WHERE k='device_config'"), "7B7D");
  // Unreadable cached rows are not removed with the other old caches.
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM kv WHERE k IN ('cache:tills','cache:cash:T1')"), "2");
  // The order record kept its details row, its ledger row was refused, and
  // the cached row it came from is still there.
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM order_details WHERE order_id='OR2'"), "1");
  EXPECT_EQ(one(s, "SELECT COUNT(*) FROM ledger_orders WHERE server_id='OR'"), "0");
  EXPECT_EQ(one(s, "SELECT v FROM kv WHERE k='cache:order:OR2'"), R"({"id":"OR"})");
  // A lower bound, so a further note for the same records does not break the test. What matters is
  // that the skips are reported as warnings.
  ASSERT_GE(s.open_notes().size(), 4u);
  bool named = false;
  for (const auto& n : s.open_notes()) {
    EXPECT_EQ(n.level, "warn");
    // The database's own message has to reach the note, or nobody could tell why the order was
    // left behind.
    if (n.message.find("order refused") != std::string::npos) named = true;
  }
  EXPECT_TRUE(named);
}

TEST(LegacyCarryOver, FailingStepLeavesTheFileAtTheLastCompletedStep) {
  TempDir dir;
  std::string sql = kv_row("cache:cash:T", "[]");
  // Blocks the removal of `kv` rows, so the step that clears the old caches fails as a whole
  // instead of skipping a record.
  sql += "CREATE TRIGGER stuck BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'kv is stuck'); END;";
  const std::string path = legacy_file(dir, sql);
  auto failed = ledger::open_store(path);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().detail(), "db: kv is stuck");
  raw_exec(path, "");
  {
    // Read through SQLite directly, because `ledger::open_store` would run the remaining steps
    // again and change the very number being checked. It is 4: the step before the failing one was
    // committed on its own.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    sqlite3_step(st);
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    // The statement goes first, since `sqlite3_close` refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  // With the cause gone, the next open continues from step 4 and reaches 9, with no repair of the
  // file needed.
  raw_exec(path, "DROP TRIGGER stuck;");
  auto again = ledger::open_store(path);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(one(**again, "PRAGMA user_version"), "9");
  EXPECT_EQ(one(**again, "SELECT COUNT(*) FROM kv WHERE k='cache:cash:T'"), "0");
}

// Only the ledger knows how to carry an older file's records over: the store
// on its own refuses such a file and leaves it as it was, so that nothing is
// marked carried over while still in the old caches.
TEST(LegacyCarryOver, AnOlderFileOpenedWithoutTheCarryOverIsRefusedUntouched) {
  TempDir dir;
  const std::string path = legacy_file(dir, kv_row("cache:cash:T", "[]"));
  auto refused = Store::open(path);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().detail().find("carry-over"), std::string::npos) << refused.error().to_string();
  // Had the refused open raised the version, this one would find nothing to do and the cached row
  // would still be there.
  auto opened = ledger::open_store(path);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(one(**opened, "PRAGMA user_version"), "9");
  EXPECT_EQ(one(**opened, "SELECT COUNT(*) FROM kv WHERE k='cache:cash:T'"), "0");
}

TEST(LegacyReaders, KeyValueListAndPrefix) {
  auto s = *Store::open("");
  ASSERT_TRUE(s->kv_put("a_b", "1").ok());
  // Differs from `a_b` just where an underscore would act as a wildcard in LIKE. The prefix must
  // be matched literally, so `a_` finds one key and `a%` finds one.
  ASSERT_TRUE(s->kv_put("axb", "2").ok());
  ASSERT_TRUE(s->kv_put("a%", "3").ok());
  s->with_conn([](Connection& c) {
    EXPECT_FALSE(ledger::migrate::kv(c, "missing")->has_value());
    auto underscore = ledger::migrate::kv_prefix(c, "a_");
    ASSERT_EQ(underscore->size(), 1u);
    EXPECT_EQ((*underscore)[0].first, "a_b");
    EXPECT_EQ(ledger::migrate::kv_prefix(c, "a%")->size(), 1u);
    // An empty prefix matches everything: the three keys put here and at least one that the store
    // keeps for itself.
    EXPECT_GE(ledger::migrate::kv_prefix(c, "")->size(), 4u);
  });
  using ledger::migrate::list_of;
  EXPECT_EQ(list_of("[1,2]").size(), 2u);
  // A value that is not a list becomes a list of one, which is how a lone cached object is still
  // carried over. JSON null and text that does not parse give an empty list.
  EXPECT_EQ(list_of("{}").size(), 1u);
  EXPECT_EQ(list_of("\"s\"").size(), 1u);
  for (const char* empty : {"null", "", "[1,"}) EXPECT_TRUE(list_of(empty).empty()) << empty;
}

}  // namespace
}  // namespace palvo::store
