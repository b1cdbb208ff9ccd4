/*
 * Exercises the SQLite-backed store through its public calls: opening files in every state,
 * locking and transactions, the key-value, blob and id tables, wiping, vacuuming, time text,
 * threads and the statement cache. Tests about files work in a temporary directory and often build
 * the starting file with raw SQL before the store opens it; the others pass an empty path and get
 * a store in memory. Small helpers below open a store and read single values or the schema through
 * its own connection. Files that must be left alone are checked by comparing their bytes before
 * and after.
 */
#include "palvo/store/store.h"
#include "own_steps.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "palvo/store/schema.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/sqlite_exec.h"

namespace palvo::store {
namespace {

using palvo::testing::TempDir;

using testing::kStoreOwnSteps;

// ADD_FAILURE records the error text without ending the test, so on a failed open the null pointer
// reaches the caller. Tests that start from an older layout pass kStoreOwnSteps as the carry; the
// rest use the empty default.
std::shared_ptr<Store> open_ok(const std::string& path, const schema::CarryOver& carry = {}) {
  auto s = Store::open(path, carry);
  if (!s) ADD_FAILURE() << s.error().debug_string();
  return s ? *s : nullptr;
}

int64_t scalar(Store& s, const std::string& sql) {
  return s.with_conn([&](Connection& c) {
    auto st = c.prepare_uncached(sql);
    EXPECT_TRUE(st.ok()) << sql;
    auto r = st->step();
    EXPECT_TRUE(r.ok() && *r) << sql;
    return st->as_int64(0);
  });
}

std::vector<std::string> table_names(Store& s) {
  return s.with_conn([&](Connection& c) {
    std::vector<std::string> out;
    // Leaves out SQLite's own tables, such as the sqlite_sequence it makes for AUTOINCREMENT, so a
    // result can be compared with an exact list.
    auto st = c.prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (*st->step()) out.push_back(st->as_text(0));
    return out;
  });
}

bool has_column(Store& s, const std::string& table, const std::string& column) {
  return scalar(s, "SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE name='" + column + "'") == 1;
}

// Raw SQLite, to build files as older or newer builds left them.
using palvo::testing::raw_exec;

// Reads in binary so that two results can be compared byte for byte. Only the named file is read,
// not a "-wal" file beside it, and a file that cannot be opened reads as an empty string.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoreOpen, NewFileHasEveryTableAtVersionNineOwnerOnly) {
  TempDir dir;
  // The folder "sub" does not exist yet, so opening has to create it, and its mode is checked
  // further down.
  const std::string path = (dir / "sub" / "palvo_dashboard.db").string();
  auto s = open_ok(path);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->future_schema());
  EXPECT_EQ(scalar(*s, "PRAGMA user_version"), 9);
  auto names = table_names(*s);
  for (const char* t : {"kv",
                        "blob",
                        "id_map",
                        "sync_cursors",
                        "outbox",
                        "sentry_outbox",
                        "sync_rows",
                        "asset_files",
                        "sync_streams",
                        "sync_tombstones",
                        "lan_log",
                        "ledger_tills",
                        "ledger_orders",
                        "ledger_payments",
                        "ledger_cash",
                        "ledger_refunds",
                        "order_details",
                        "till_reports",
                        "lan_authz_flags",
                        "ledger_spot_views",
                        "ledger_staff_drinks",
                        "kelmo_meta",
                        "kelmo_branches",
                        "kelmo_coverable"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), t), names.end()) << t;
  }
  // The list above names only three of the kelmo_ tables; this count covers the whole group, so
  // adding or dropping one means changing the 20. rfind(..., 0) == 0 is a prefix test.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("kelmo_", 0) == 0; }),
            20);
  EXPECT_TRUE(has_column(*s, "sync_rows", "peer_seq"));
  EXPECT_TRUE(has_column(*s, "outbox", "refused_cap"));
  // A new file has no older records to carry, yet it must already hold this marker as done.
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM kv WHERE k='migr:tills_v1' AND v='done'"), 1);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(s->kv_put("x", "y").ok());  // creates the WAL file
  ASSERT_EQ(::stat((path + "-wal").c_str(), &st), 0);
  // Only the group and other bits are tested here; the owner's bits may be anything.
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(StoreOpen, SecondOpeningChangesNothing) {
  TempDir dir;
  const std::string path = (dir / "a.db").string();
  {
    // The inner scope drops this store before the next opening, so the value read later must come
    // from the file.
    auto s = open_ok(path);
    ASSERT_TRUE(s->kv_put("k", "v").ok());
  }
  auto s = open_ok(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(scalar(*s, "PRAGMA user_version"), 9);
  EXPECT_EQ(s->kv_get("k")->value_or(""), "v");
}

// An empty path means a database in memory, which most of the later tests rely on having the same
// tables as a file.
TEST(StoreOpen, InMemoryStoreHasTheFullSchema) {
  auto s = open_ok("");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->in_memory());
  EXPECT_EQ(scalar(*s, "PRAGMA user_version"), 9);
  ASSERT_TRUE(s->kv_put("a", "b").ok());
  EXPECT_EQ(s->kv_get("a")->value_or(""), "b");
}

TEST(StoreOpen, NewerSchemaOpensReadOnlyAndIsLeftAlone) {
  TempDir dir;
  const std::string path = (dir / "new.db").string();
  // Version 10 is one above the 9 this build writes. The file has just the kv table, so any table
  // added by opening it would show up in the list checked below.
  raw_exec(path,
           "CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);"
           "INSERT INTO kv VALUES('a','1','t'); PRAGMA user_version=10;");
  const std::string before = read_all(path);
  {
    auto s = open_ok(path);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->future_schema());
    EXPECT_EQ(s->kv_get("a")->value_or(""), "1");
    auto w = s->kv_put("a", "2");
    ASSERT_FALSE(w.ok());
    EXPECT_TRUE(w.error().is_internal());
    EXPECT_EQ(w.error().detail().rfind("db: ", 0), 0u) << w.error().detail();
    EXPECT_EQ(table_names(*s), std::vector<std::string>{"kv"});
  }
  // Compared after the store is gone, so closing must not change the file either.
  EXPECT_EQ(read_all(path), before);
}

TEST(StoreOpen, FileThatIsNotADatabaseIsRefusedAndUntouched) {
  TempDir dir;
  const std::string path = (dir / "junk.db").string();
  {
    std::ofstream out(path, std::ios::binary);
    // The file needs content: SQLite takes an empty file for a new database. This writes 300 times
    // 35 bytes, 10500 in all, well past the 100 bytes of a SQLite header.
    for (int i = 0; i < 300; ++i) out << "this is not a database, just text. ";
  }
  const std::string before = read_all(path);
  auto s = Store::open(path);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().is_internal());
  EXPECT_EQ(s.error().detail(), "db: file is not a database");
  EXPECT_EQ(read_all(path), before);
}

TEST(StoreOpen, CorruptSchemaPageIsRefusedAndUntouched) {
  TempDir dir;
  const std::string path = (dir / "bad.db").string();
  // With the DELETE journal the rows end up in the main file and no WAL remains, so the damage
  // done next is what a reader meets.
  raw_exec(path, "PRAGMA journal_mode=DELETE; CREATE TABLE t(a); INSERT INTO t VALUES(1);");
  {
    // Damage the schema table on page 1 past the header.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite's header fills bytes 0 to 99. Leaving it whole makes the file still look like a
    // database, so the refusal has to come from reading the schema, unlike in the test above.
    f.seekp(100);
    std::string garbage(3000, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  // Taken after the damage, since it is the damaged file that must stay as it is.
  const std::string before = read_all(path);
  auto s = Store::open(path);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().is_internal());
  EXPECT_EQ(s.error().detail().rfind("db: ", 0), 0u);
  EXPECT_EQ(read_all(path), before);
}

TEST(StoreOpen, UriLikeNameIsAPlainFile) {
  TempDir dir;
  // The "?mode=memory" must stay part of the file name. If it were cut off or obeyed as an option,
  // no file with this full name would exist at the end.
  const std::string path = (dir / "file:x.db?mode=memory").string();
  auto s = open_ok(path);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->kv_put("a", "b").ok());
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(StoreOpen, OlderOutboxGainsItsColumnsAndKeepsRows) {
  TempDir dir;
  const std::string path = (dir / "old.db").string();
  // An outbox without the later columns, holding one acked row. The row shows that columns are
  // added in place and the table is not made anew.
  raw_exec(path,
           "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, op_type TEXT NOT "
           "NULL, idempotency_key TEXT NOT NULL, payload TEXT NOT NULL, event_at TEXT NOT NULL, enqueued_at TEXT NOT "
           "NULL, status TEXT NOT NULL DEFAULT 'pending', attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, "
           "server_id TEXT, depends_on_seq INTEGER);"
           "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, status) "
           "VALUES('c1','seat_booking','k','{}','t','t','acked');");
  auto s = open_ok(path, kStoreOwnSteps);
  ASSERT_TRUE(s);
  for (const char* c : {"next_attempt_at", "synced_at", "user_id", "clock_offset_ms", "shift_id", "till_id",
                        "device_id", "entity_type", "entity_id", "refused_cap"}) {
    EXPECT_TRUE(has_column(*s, "outbox", c)) << c;
  }
  // One match proves both that the row survived and that the added columns read NULL for it.
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM outbox WHERE id='c1' AND till_id IS NULL AND refused_cap IS NULL"), 1);
}

TEST(StoreOpen, VersionZeroFileGainsPeerSeqOnceAndKeepsItsRows) {
  TempDir dir;
  const std::string path = (dir / "v0.db").string();
  // No user_version is set, so SQLite reports 0, and sync_rows still lacks peer_seq.
  raw_exec(path,
           "CREATE TABLE sync_rows (type TEXT NOT NULL, id TEXT NOT NULL, branch_id TEXT NOT NULL, seq INTEGER NOT "
           "NULL, data TEXT NOT NULL, PRIMARY KEY (branch_id, type, id));"
           "INSERT INTO sync_rows VALUES('menu_item','m1','B',4,'{}');");
  auto s = open_ok(path, kStoreOwnSteps);
  ASSERT_TRUE(s);
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM sync_rows WHERE id='m1' AND peer_seq IS NULL"), 1);
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM pragma_table_info('sync_rows') WHERE name='peer_seq'"), 1);
}

TEST(StoreLock, TransactionLeftOpenIsRolledBackForTheNextHolder) {
  auto s = open_ok("");
  {
    // The guard lives until the end of this block; the next block takes the lock again as a new
    // holder would.
    auto g = s->lock();
    ASSERT_TRUE(g->exec("BEGIN").ok());
    ASSERT_TRUE(g->exec("INSERT INTO kv VALUES('half','1','t')").ok());
    // The holder "fails" here and drops the guard without COMMIT or ROLLBACK.
  }
  {
    auto g = s->lock();
    // Without the rollback this holder would inherit the open transaction, and its own writes
    // would hang on a commit nobody makes.
    EXPECT_FALSE(g->in_transaction());
  }
  EXPECT_FALSE(s->kv_get("half")->has_value());
  // The next caller's write is its own, durable, not part of the abandoned one.
  ASSERT_TRUE(s->kv_put("after", "1").ok());
  EXPECT_TRUE(s->kv_get("after")->has_value());
}

TEST(StoreLock, WithTxRollsBackOnFailureAndOnException) {
  auto s = open_ok("");
  // The insert succeeds and a later step fails, so a missing rollback would leave key 'a' behind.
  Status st = s->with_tx([](Connection& c) -> Status {
    if (auto r = c.exec("INSERT INTO kv VALUES('a','1','t')"); !r) return r;
    return CoreError::internal("later step failed");
  });
  EXPECT_FALSE(st.ok());
  EXPECT_FALSE(s->kv_get("a")->has_value());
  // The exception must reach the caller unchanged and still undo the insert of 'b'.
  EXPECT_THROW((void)s->with_tx([](Connection& c) -> Status {
    (void)c.exec("INSERT INTO kv VALUES('b','1','t')");
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  EXPECT_FALSE(s->kv_get("b")->has_value());
  // Neither way out may leave the connection inside a transaction.
  EXPECT_FALSE(s->lock()->in_transaction());
}

TEST(StoreLock, WithTxTouchAnnouncesOnlyAfterCommit) {
  auto s = open_ok("");
  auto rx = s->changes().subscribe();
  Status ok = s->with_tx_touch({"tills"}, [](Connection& c, std::vector<std::string>& touched) -> Status {
    touched.push_back("orders");
    touched.push_back("tills");
    return c.exec("INSERT INTO kv VALUES('a','1','t')");
  });
  ASSERT_TRUE(ok.ok());
  auto n = rx->try_recv();
  ASSERT_TRUE(n && n->notice);
  // "tills" is named up front and again inside the callback, and "orders" is pushed before it. The
  // notice holds each name once, in sorted order.
  EXPECT_EQ(*n->notice, (ChangeNotice{"orders", "tills"}));
  Status bad = s->with_tx_touch(
      {"tills"}, [](Connection&, std::vector<std::string>&) -> Status { return CoreError::internal("x"); });
  EXPECT_FALSE(bad.ok());
  // "tills" was named in advance here too, but a failed transaction must announce nothing. The
  // earlier notice has already been taken, so the queue has to be empty.
  EXPECT_FALSE(rx->try_recv());
}

TEST(StoreKv, PutGetDeleteAndTimestamps) {
  auto s = open_ok("");
  EXPECT_FALSE(s->kv_get("missing")->has_value());
  // Deleting a key that is absent succeeds.
  EXPECT_TRUE(s->kv_delete("missing").ok());
  ASSERT_TRUE(s->kv_put("k", "one").ok());
  ASSERT_TRUE(s->kv_put("k", "two").ok());
  EXPECT_EQ(s->kv_get("k")->value_or(""), "two");
  std::string at = s->with_conn([](Connection& c) {
    auto st = c.prepare("SELECT updated_at FROM kv WHERE k='k'");
    (void)st->step();
    return st->as_text(0);
  });
  // Times are stored with the offset written as "+00:00", the form format_iso gives, not as "Z".
  EXPECT_NE(at.find("+00:00"), std::string::npos);
  ASSERT_TRUE(s->kv_delete("k").ok());
  EXPECT_FALSE(s->kv_get("k")->has_value());
  // Text that looks like SQL is only ever a value.
  ASSERT_TRUE(s->kv_put("'; DROP TABLE kv; --", "x").ok());
  EXPECT_EQ(s->kv_get("'; DROP TABLE kv; --")->value_or(""), "x");
}

TEST(StoreBlob, BytesRoundTripIncludingEmptyAndZeros) {
  auto s = open_ok("");
  // The zeros at the start and in the middle would cut the value short if it were handled as a C
  // string.
  std::vector<uint8_t> bytes{0, 1, 2, 0, 255};
  ASSERT_TRUE(s->blob_put("logo", bytes).ok());
  EXPECT_EQ(s->blob_get("logo")->value(), bytes);
  ASSERT_TRUE(s->blob_put("empty", {}).ok());
  // An empty blob comes back as present with no bytes, which differs from the absent result
  // checked after the delete.
  EXPECT_EQ(s->blob_get("empty")->value(), std::vector<uint8_t>{});
  ASSERT_TRUE(s->blob_delete("logo").ok());
  EXPECT_FALSE(s->blob_get("logo")->has_value());
}

TEST(StoreIdMap, SecondPutWins) {
  auto s = open_ok("");
  EXPECT_FALSE(s->id_map_get("order", "tmp1")->has_value());
  ASSERT_TRUE(s->id_map_put("order", "tmp1", "srv1").ok());
  ASSERT_TRUE(s->id_map_put("order", "tmp1", "srv2").ok());
  EXPECT_EQ(s->id_map_get("order", "tmp1")->value_or(""), "srv2");
  // The kind is part of the key: "tmp1" mapped as an order is unknown as a till.
  EXPECT_FALSE(s->id_map_get("till", "tmp1")->has_value());
}

TEST(StoreWipe, EmptiesTablesKeepsMarkersWritesExtrasAndRestartsSeq) {
  auto s = open_ok("");
  // The table's real name is we"ird, with the quote doubled for SQL. The wipe must find tables it
  // does not know by name and quote them correctly.
  ASSERT_TRUE(s->with_conn([](Connection& c) { return c.exec("CREATE TABLE \"we\"\"ird\" (a)"); }).ok());
  ASSERT_TRUE(s->with_conn([](Connection& c) { return c.exec("INSERT INTO \"we\"\"ird\" VALUES(1)"); }).ok());
  ASSERT_TRUE(s->kv_put("migr:x", "done").ok());
  ASSERT_TRUE(s->kv_put("store:auto_vacuum_migrated", "1").ok());
  ASSERT_TRUE(s->kv_put("session:blob", "secret").ok());
  ASSERT_TRUE(s->kv_put("device_config", "old").ok());
  ASSERT_TRUE(s->blob_put("logo", std::vector<uint8_t>{1}).ok());
  // Both entries use the same idempotency key and are accepted; their ids differ.
  ASSERT_TRUE(s->enqueue({.id = "a", .op_type = "x", .idempotency_key = "k", .payload = "{}", .event_at = "t"}).ok());
  ASSERT_TRUE(s->enqueue({.id = "b", .op_type = "x", .idempotency_key = "k", .payload = "{}", .event_at = "t"}).ok());
  // Subscribed only after the setup writes, so the first notice received is the one from the wipe.
  auto rx = s->changes().subscribe();

  // The extras are written after the emptying and win over kept markers too: "migr:x" was "done"
  // and ends as "again".
  ASSERT_TRUE(s->wipe_all({{"device_config", "new"}, {"lan_device_id", "d1"}, {"migr:x", "again"}}).ok());

  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM \"we\"\"ird\""), 0);
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM blob"), 0);
  EXPECT_FALSE(s->kv_get("session:blob")->has_value());
  EXPECT_EQ(s->kv_get("device_config")->value_or(""), "new");
  EXPECT_EQ(s->kv_get("lan_device_id")->value_or(""), "d1");
  EXPECT_EQ(s->kv_get("migr:x")->value_or(""), "again");
  // Written when the store was opened, not by this test, and kept by the wipe.
  EXPECT_EQ(s->kv_get("migr:tills_v1")->value_or(""), "done");
  EXPECT_EQ(s->kv_get("store:auto_vacuum_migrated")->value_or(""), "1");
  // Entries a and b took numbers 1 and 2. Had the wipe only deleted the rows, AUTOINCREMENT would
  // give c number 3.
  EXPECT_EQ(*s->enqueue({.id = "c", .op_type = "x", .idempotency_key = "k", .payload = "{}", .event_at = "t"}), 1);
  auto n = rx->try_recv();
  ASSERT_TRUE(n && n->notice);
  EXPECT_TRUE(std::is_sorted(n->notice->begin(), n->notice->end()));
  // The notice carries the plain table name, without the SQL quoting.
  EXPECT_NE(std::find(n->notice->begin(), n->notice->end(), "we\"ird"), n->notice->end());
  EXPECT_NE(std::find(n->notice->begin(), n->notice->end(), "kv"), n->notice->end());
}

TEST(StoreVacuum, ConvertsOnceThenOnlyStepsAndWritesMarker) {
  TempDir dir;
  const std::string path = (dir / "v.db").string();
  raw_exec(path, "PRAGMA auto_vacuum=NONE; CREATE TABLE filler(a);");  // tables exist: auto_vacuum stays off
  auto s = open_ok(path, kStoreOwnSteps);
  EXPECT_EQ(scalar(*s, "PRAGMA auto_vacuum"), 0);
  ASSERT_TRUE(s->reclaim_free_pages().ok());
  // 2 is SQLite's incremental mode, 0 is none. Once tables exist, SQLite changes from none only
  // through a full VACUUM, which is why the conversion leaves a marker.
  EXPECT_EQ(scalar(*s, "PRAGMA auto_vacuum"), 2);
  EXPECT_EQ(s->kv_get("store:auto_vacuum_migrated")->value_or(""), "1");
  // This call starts with the marker set and the mode already incremental, and must succeed as
  // well.
  ASSERT_TRUE(s->reclaim_free_pages().ok());
}

TEST(StoreTime, IsoTextHasFractionOnlyWhenNeeded) {
  const int64_t t = 1714566896;  // 2024-05-01T12:34:56Z
  EXPECT_EQ(format_iso(t, 0), "2024-05-01T12:34:56+00:00");
  EXPECT_EQ(format_iso(t, 500000000), "2024-05-01T12:34:56.500+00:00");
  // The fraction takes three, six or nine digits, whichever is the shortest that loses nothing:
  // 123456000 ns needs six, and 1 ns in the next case needs nine.
  EXPECT_EQ(format_iso(t, 123456000), "2024-05-01T12:34:56.123456+00:00");
  EXPECT_EQ(format_iso(t, 1), "2024-05-01T12:34:56.000000001+00:00");
}

TEST(StoreThreads, ConcurrentWritersSerialiseOnTheOneConnection) {
  TempDir dir;
  auto s = open_ok((dir / "t.db").string());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(s->kv_put("k" + std::to_string(t) + "_" + std::to_string(i), "v").ok());
      }
    });
  }
  // All writers must be finished before the rows are counted.
  for (auto& th : threads) th.join();
  // Keys run from k0_0 to k3_49, so 4 times 50 distinct rows; a lost write would lower the count.
  // The pattern leaves out the marker rows that opening puts in kv.
  EXPECT_EQ(scalar(*s, "SELECT COUNT(*) FROM kv WHERE k LIKE 'k%'"), 200);
}

TEST(StatementCache, KeepsAtMost64CompiledStatements) {
  auto s = open_ok("");
  s->with_conn([](Connection& c) {
    // Each text differs, so each needs its own compiled statement: 100 are made, 36 more than the
    // cache may keep.
    for (int i = 0; i < 100; ++i) {
      auto st = c.prepare("SELECT " + std::to_string(i));
      ASSERT_TRUE(st.ok());
      ASSERT_TRUE(*st->step());
      EXPECT_EQ(st->as_int64(0), i);
    }
    EXPECT_EQ(c.cached_statements(), 64u);
    // Two live uses of the same text do not share one compiled statement.
    auto a = c.prepare("SELECT k FROM kv");
    auto b = c.prepare("SELECT k FROM kv");
    // The first statement is still alive when the second is prepared. Sharing one would let
    // stepping or resetting either disturb the other's position.
    EXPECT_NE(a->raw(), b->raw());
  });
}

}  // namespace
}  // namespace palvo::store
