/*
 * Exercises the store's integrity check, from a single direct run to the background thread that
 * runs it after a delay. A run checks the database file by its path, records the verdict in the kv
 * table and, on failure, writes the unfinished outbox rows to a JSON file beside the database. The
 * tests pass in the time, so that file names and recorded text are predictable. Damage is made
 * through SQL on the open store before the check starts. Export files are cleaned up by a separate
 * call, which first looks at the queue.
 */
#include "palvo/store/integrity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::store::integrity {
namespace {

namespace fs = std::filesystem;
using palvo::testing::TempDir;

NewOutboxOp op(std::string id, std::optional<std::string> till = std::nullopt) {
  NewOutboxOp o;
  o.id = id;
  o.op_type = "create_order";
  o.idempotency_key = "k-" + id;
  o.payload = R"({"total":5})";
  o.event_at = "2024-05-01T10:00:00+00:00";
  o.till_id = std::move(till);
  return o;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Three rows break a NOT NULL the schema claims: quick_check reports each one.
void damage(Store& s) {
  // The order matters: the NULLs go in while the column still allows them, and then the stored
  // schema text is rewritten to forbid them. Declaring NOT NULL from the start would make the
  // insert fail.
  ASSERT_TRUE(s.with_conn([](Connection& c) {
                 return c.exec(
                     "CREATE TABLE dmg(a); INSERT INTO dmg VALUES(NULL),(NULL),(NULL);"
                     "PRAGMA writable_schema=ON;"
                     "UPDATE sqlite_master SET sql='CREATE TABLE dmg(a NOT NULL)' WHERE name='dmg';"
                     "PRAGMA writable_schema=OFF;");
               }).ok());
}

class IntegrityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (dir / "palvo_dashboard.db").string();
    store = *Store::open(path);
  }
  // Queues one row per status: p stays pending, i is in flight, d is dead and a is acknowledged.
  // An export should therefore hold p, i and d in that order, and leave out a.
  void queue_every_state() {
    int64_t p = *store->enqueue(op("p", std::string("T1")));
    int64_t i = *store->enqueue(op("i"));
    int64_t d = *store->enqueue(op("d"));
    int64_t a = *store->enqueue(op("a"));
    ASSERT_TRUE(store->mark_inflight(i).ok());
    ASSERT_TRUE(store->mark_dead(d, "refused").ok());
    ASSERT_TRUE(store->with_conn([&](Connection& c) { return mark_acked_on(c, a, std::nullopt); }).ok());
    (void)p;
  }
  // Members are destroyed in reverse order, so the fixture lets go of the store before the
  // directory goes away.
  TempDir dir;
  std::string path;
  std::shared_ptr<Store> store;
};

TEST_F(IntegrityTest, HealthyFilePassesWithoutExport) {
  queue_every_state();
  CheckOutcome out = run_check(*store, path, 1700000000123);
  EXPECT_TRUE(out.passed);
  EXPECT_TRUE(out.problems.empty());
  // The time handed to run_check appears unchanged in the recorded verdict, and would also be part
  // of the export's name.
  EXPECT_EQ(store->kv_get("store:integrity")->value_or(""), "ok 1700000000123");
  EXPECT_FALSE(fs::exists(path + ".outbox-1700000000123.json"));
}

TEST_F(IntegrityTest, DamagedFileExportsLiveCommandsAndReportsEveryFinding) {
  queue_every_state();
  damage(*store);
  CheckOutcome out = run_check(*store, path, 42);
  ASSERT_FALSE(out.passed);
  ASSERT_EQ(out.problems.size(), 3u);
  EXPECT_EQ(out.problems[0], "NULL value in dmg.a");
  const std::string file = path + ".outbox-42.json";
  ASSERT_EQ(out.export_path, file);
  EXPECT_EQ(out.message,
            "local store failed its integrity check: NULL value in dmg.a; NULL value in dmg.a; "
            "NULL value in dmg.a; live outbox exported to " +
                file);
  // The kv entry keeps just the first finding, while the message above joins all three.
  EXPECT_EQ(store->kv_get("store:integrity")->value_or(""), "failed 42: NULL value in dmg.a");

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask strips the file type bits. The export holds command payloads, so its owner alone may
  // read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto parsed = json::parse(read_all(file));
  ASSERT_TRUE(parsed.ok());
  const auto& rows = parsed.value().items();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].find("id")->text(), "p");
  EXPECT_EQ(rows[0].find("till_id")->text(), "T1");
  // The payload is exported as a JSON string holding the original text, not as a nested object.
  EXPECT_EQ(rows[0].find("payload")->text(), R"({"total":5})");
  EXPECT_TRUE(rows[1].find("last_error")->is_null());
  EXPECT_TRUE(rows[1].find("depends_on_seq")->is_null());
  EXPECT_TRUE(rows[1].find("till_id")->is_null());
  EXPECT_EQ(rows[1].find("status")->text(), "inflight");
  EXPECT_EQ(rows[2].find("status")->text(), "dead");
  EXPECT_EQ(rows[2].find("last_error")->text(), "refused");
  std::vector<std::string> keys;
  for (const auto& m : rows[0].members()) keys.push_back(m.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"attempts", "depends_on_seq", "event_at", "id", "idempotency_key",
                                            "last_error", "op_type", "payload", "seq", "status", "till_id"}));
  // These ten characters pin the layout: one row object per array entry, indented by two spaces
  // per level.
  EXPECT_EQ(read_all(file).substr(0, 10), "[\n  {\n    ");
}

TEST_F(IntegrityTest, ExistingExportFileIsNeverOverwritten) {
  damage(*store);
  const std::string file = path + ".outbox-7.json";
  { std::ofstream(file) << "keep me"; }
  CheckOutcome out = run_check(*store, path, 7);
  ASSERT_FALSE(out.passed);
  // The export's own failure is appended after the check's findings, hence back(). The findings
  // are still reported, and export_path stays empty.
  EXPECT_EQ(out.problems.back(), "outbox export failed to write: File exists");
  EXPECT_FALSE(out.export_path);
  EXPECT_TRUE(out.message.ends_with("; live outbox exported to (export failed)"));
  EXPECT_EQ(read_all(file), "keep me");
}

TEST_F(IntegrityTest, EmptyQueueExportsAnEmptyArray) {
  damage(*store);
  CheckOutcome out = run_check(*store, path, 9);
  ASSERT_TRUE(out.export_path);
  EXPECT_EQ(read_all(*out.export_path), "[]");
}

TEST_F(IntegrityTest, CheckThatCannotRunStillExports) {
  CheckOutcome out = run_check(*store, (dir / "missing.db").string(), 5);
  ASSERT_FALSE(out.passed);
  // rfind with position 0 is a prefix test; the rest of the text comes from the database layer and
  // is left open.
  EXPECT_EQ(out.problems[0].rfind("quick_check failed to run: internal: db: ", 0), 0u) << out.problems[0];
  EXPECT_FALSE(fs::exists(dir / "missing.db"));  // the reader never creates a file
}

// A dead command still counts as live here, because its export may be the copy someone needs. Once
// it is discarded, the two files named after this database go. A file of another database and one
// with an extra suffix stay.
TEST_F(IntegrityTest, ExportsAreRemovedOnlyOnceNothingIsLive) {
  int64_t d = *store->enqueue(op("d"));
  ASSERT_TRUE(store->mark_dead(d, "x").ok());
  const std::string mine1 = path + ".outbox-1.json";
  const std::string mine2 = path + ".outbox-2.json";
  const std::string other = (dir / "other.db.outbox-1.json").string();
  const std::string longer = path + ".outbox-3.json.bak";
  for (const auto& f : {mine1, mine2, other, longer}) std::ofstream(f) << "[]";
  EXPECT_EQ(remove_exports_if_drained(*store, path), 0u);
  EXPECT_TRUE(fs::exists(mine1));
  ASSERT_TRUE(*store->discard_dead("d"));
  EXPECT_EQ(remove_exports_if_drained(*store, path), 2u);
  EXPECT_FALSE(fs::exists(mine1));
  EXPECT_FALSE(fs::exists(mine2));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(longer));
  EXPECT_EQ(remove_exports_if_drained(*store, ""), 0u);
}

TEST_F(IntegrityTest, APathWithoutADirectoryMeansTheCurrentOne) {
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  fs::current_path(dir.path());
  const std::string file = "palvo_dashboard.db.outbox-1.json";
  { std::ofstream(file) << "[]"; }
  EXPECT_EQ(remove_exports_if_drained(*store, "palvo_dashboard.db"), 1u);
  EXPECT_FALSE(fs::exists(file));
  fs::current_path(before);
}

TEST_F(IntegrityTest, ThreadRunsOnceAndReportsAFailure) {
  damage(*store);
  // The callback runs on the check thread, so the list needs a lock. Both are declared before the
  // thread object and so outlive it.
  std::mutex m;
  std::vector<std::string> reports;
  IntegrityThread t(
      store, path,
      [&](const std::string& msg) {
        std::lock_guard<std::mutex> l(m);
        reports.push_back(msg);
      },
      std::chrono::milliseconds(0), [] { return int64_t{77}; });
  ASSERT_TRUE(t.wait_done(std::chrono::seconds(30)));
  ASSERT_TRUE(t.outcome());
  std::lock_guard<std::mutex> l(m);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("local store failed its integrity check: NULL value in dmg.a", 0), 0u);
}

TEST_F(IntegrityTest, StoppingDuringTheWaitEndsTheThreadWithoutAnyCheck) {
  bool reported = false;
  {
    IntegrityThread t(
        store, path, [&](const std::string&) { reported = true; }, std::chrono::hours(1));
    t.stop();  // returns only once the thread has ended
    // A zero timeout suffices because stop has already waited for the end. No outcome and no kv
    // entry show that the check was not begun.
    EXPECT_TRUE(t.wait_done(std::chrono::milliseconds(0)));
    EXPECT_FALSE(t.outcome());
  }
  EXPECT_FALSE(reported);
  EXPECT_FALSE(store->kv_get("store:integrity")->has_value());
}

TEST_F(IntegrityTest, ThreadDoesNotKeepTheStoreAlive) {
  std::weak_ptr<Store> weak = store;
  IntegrityThread t(store, path, nullptr, std::chrono::hours(1));
  store.reset();
  // While waiting, the thread holds no owning reference, so dropping the last one outside closes
  // the store at once. An hour-long delay makes sure the thread is still waiting at this point.
  EXPECT_TRUE(weak.expired());
  t.stop();
  EXPECT_FALSE(t.outcome());
}

TEST_F(IntegrityTest, ClosingTheStoreStopsItsWaitingCheck) {
  bool reported = false;
  store->start_integrity_check([&](const std::string&) { reported = true; }, std::chrono::hours(1));
  store.reset();  // returns only once the thread has ended; no hour-long wait
  EXPECT_FALSE(reported);
}

TEST_F(IntegrityTest, StoreOwnedCheckRunsOnceAndMayCloseTheStoreItself) {
  damage(*store);
  struct Seen {
    std::mutex m;
    std::condition_variable cv;
    std::string message;
    int reports = 0;
  };
  // The state is shared with the callback, so it stays valid for as long as the check thread holds
  // a copy.
  auto seen = std::make_shared<Seen>();
  auto report = [seen](const std::string& msg) {
    std::lock_guard<std::mutex> l(seen->m);
    seen->message = msg;
    ++seen->reports;
    seen->cv.notify_all();
  };
  store->start_integrity_check(report, std::chrono::milliseconds(0), [] { return int64_t{5}; });
  store->start_integrity_check(report, std::chrono::milliseconds(0));  // ignored: one check per store
  {
    std::unique_lock<std::mutex> l(seen->m);
    // The predicate covers a report that arrived before the wait began, as well as spurious
    // wake-ups.
    ASSERT_TRUE(seen->cv.wait_for(l, std::chrono::seconds(30), [&] { return seen->reports > 0; }));
    EXPECT_EQ(seen->message.rfind("local store failed its integrity check: ", 0), 0u);
  }
  store.reset();  // the check thread may be the one that closes the store
  std::lock_guard<std::mutex> l(seen->m);
  EXPECT_EQ(seen->reports, 1);
}

TEST(IntegrityInMemory, NoThreadForAnInMemoryStore) {
  // An empty path opens a store in memory. With a zero delay, a check would start at once if one
  // were created.
  auto s = *Store::open("");
  bool reported = false;
  s->start_integrity_check([&](const std::string&) { reported = true; }, std::chrono::milliseconds(0));
  s.reset();
  EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace palvo::store::integrity
