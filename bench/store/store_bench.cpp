// Key-value, blob and queue operations through the store beside the same
// statements on raw SQLite (same file settings, statements prepared once), and
// opening a fresh file against creating the same schema with one script.
// Prints the ratio store / raw for each operation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "palvo/store/store.h"

namespace fs = std::filesystem;
using namespace palvo::store;

namespace {

// The process id in the name keeps runs going on at the same time apart. The directory is created
// on the first call, and main() deletes it at the end.
fs::path scratch_dir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("palvo_store_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Deletes the database together with the side files SQLite may keep next to it, so nothing of an
// earlier database is picked up by a new one of the same name. Removing a file that doesn't exist
// is no error.
void remove_db(const fs::path& p) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(p.string() + suffix);
}

// One plain SQLite connection with its prepared statements, both owned here and released in the
// destructor. SQLITE_OPEN_NOMUTEX means that two threads must not use it at the same time.
struct Raw {
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*> stmts;
  explicit Raw(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // WAL mode is stored in the file, but synchronous and foreign_keys belong to the connection
    // and have to be set again on this one.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
                 "PRAGMA journal_size_limit=4194304;",
                 nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
  }
  // The statements go first: sqlite3_close() refuses to close a connection that still has
  // unfinalized ones.
  ~Raw() {
    for (auto& [k, s] : stmts) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  // Prepares a statement the first time its text is seen and returns the same one afterwards.
  // Callers therefore have to reset it after stepping, or the next use would bind to a statement
  // still in progress. The lookup is by the text's content, not its address.
  sqlite3_stmt* st(const char* sql) {
    auto it = stmts.find(sql);
    if (it != stmts.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    stmts[sql] = s;
    return s;
  }
};

// One store file and one raw file, both with the store's schema.
struct Files {
  std::shared_ptr<Store> store;
  std::unique_ptr<Raw> raw;
  Files() {
    fs::path a = scratch_dir() / "layer.db";
    fs::path b = scratch_dir() / "raw.db";
    // Both files start out empty, so rows from earlier runs can't turn inserts into updates.
    remove_db(a);
    remove_db(b);
    store = *Store::open(a.string());
    { auto created = Store::open(b.string()); }
    // Opened after the block above has let go of the store that created the schema in this file.
    raw = std::make_unique<Raw>(b.string());
  }
};

// Opened by the first benchmark that asks and shared by the rest, so rows written by one benchmark
// are still there for the next.
Files& files() {
  static Files f;
  return f;
}

// Inserts a new key or overwrites the value and time of an existing one, so repeated puts of
// "key:5" leave a single row.
const char* kKvPut =
    "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at";
const char* kBlobPut =
    "INSERT INTO blob(k, v, updated_at) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at";
// A second command with the same id changes nothing and raises no error, which is why each pass
// needs a new id.
const char* kEnqueue =
    "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, depends_on_seq, "
    "user_id, clock_offset_ms, till_id, device_id, entity_type, entity_id) "
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13) ON CONFLICT(id) DO NOTHING";

const std::string kValue(256, 'v');
// The parentheses matter: this is 4096 bytes of value 7, while braces would make a vector of two
// elements.
const std::vector<uint8_t> kBytes(4096, 7);

// The keys repeat after 1000 puts (pass 1000 writes "key:0" again), so a long run mostly measures
// overwriting and the table stops growing.
void BM_KvPut_Store(benchmark::State& state) {
  auto& s = *files().store;
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.kv_put("key:" + std::to_string(i++ % 1000), kValue));
}
// The same put with the statement bound by hand. Making the key and the timestamp is part of the
// measured time.
void BM_KvPut_Raw(benchmark::State& state) {
  auto& r = *files().raw;
  int64_t i = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = r.st(kKvPut);
    std::string k = "key:" + std::to_string(i++ % 1000);
    std::string at = now_iso();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding doesn't depend
    // on how long the local string lives.
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, kValue.data(), static_cast<int>(kValue.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, at.data(), static_cast<int>(at.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    // Makes the statement ready to be bound again; the bindings themselves stay until they are
    // replaced.
    sqlite3_reset(st);
  }
}

// Writes the 1000 keys before the timed loop, so the reads find their rows even when this
// benchmark is run alone.
void BM_KvGet_Store(benchmark::State& state) {
  auto& s = *files().store;
  for (int i = 0; i < 1000; ++i) (void)s.kv_put("key:" + std::to_string(i), kValue);
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.kv_get("key:" + std::to_string(i++ % 1000)));
}
void BM_KvGet_Raw(benchmark::State& state) {
  auto& r = *files().raw;
  int64_t i = 0;
  {
    for (int j = 0; j < 1000; ++j) {
      sqlite3_stmt* st = r.st(kKvPut);
      std::string k = "key:" + std::to_string(j);
      sqlite3_bind_text(st, 1, k.data(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, kValue.data(), -1, SQLITE_TRANSIENT);
      // The read below selects only v, so any text will do as the time. A literal outlives the
      // statement and needs no copy.
      sqlite3_bind_text(st, 3, "t", -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
  }
  for (auto _ : state) {
    sqlite3_stmt* st = r.st("SELECT v FROM kv WHERE k=?1");
    std::string k = "key:" + std::to_string(i++ % 1000);
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      // Copies the value before the reset, which makes SQLite's pointer invalid. The length comes
      // from the column, so a zero byte inside the value wouldn't cut it short.
      out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(out);
  }
}

// Cycles through 100 keys, so after the first 100 puts each pass replaces a 4096-byte value.
void BM_BlobPut_Store(benchmark::State& state) {
  auto& s = *files().store;
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.blob_put("blob:" + std::to_string(i++ % 100), kBytes));
}
void BM_BlobPut_Raw(benchmark::State& state) {
  auto& r = *files().raw;
  int64_t i = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = r.st(kBlobPut);
    std::string k = "blob:" + std::to_string(i++ % 100);
    std::string at = now_iso();
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, kBytes.data(), static_cast<int>(kBytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, at.data(), static_cast<int>(at.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
}

// Stores the 100 blobs first, so that the loop times reads of existing rows.
void BM_BlobGet_Store(benchmark::State& state) {
  auto& s = *files().store;
  for (int i = 0; i < 100; ++i) (void)s.blob_put("blob:" + std::to_string(i), kBytes);
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.blob_get("blob:" + std::to_string(i++ % 100)));
}
void BM_BlobGet_Raw(benchmark::State& state) {
  auto& r = *files().raw;
  for (int j = 0; j < 100; ++j) {
    sqlite3_stmt* st = r.st(kBlobPut);
    std::string k = "blob:" + std::to_string(j);
    sqlite3_bind_text(st, 1, k.data(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, kBytes.data(), static_cast<int>(kBytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, "t", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  int64_t i = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = r.st("SELECT v FROM blob WHERE k=?1");
    std::string k = "blob:" + std::to_string(i++ % 100);
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    std::optional<std::vector<uint8_t>> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
      // The copy must be made before the reset, as p points into memory that SQLite owns.
      out = std::vector<uint8_t>(p, p + sqlite3_column_bytes(st, 0));
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(out);
  }
}

// Enqueue one command, then take it: read the due rows and mark the first
// one in flight, then acknowledged (so the queue stays short).
// Command ids stay unique across the repeated runs of one benchmark.
int64_t next_command = 0;

// The "s-" ids here and the "r-" ids of the raw counterpart draw on one shared counter, which goes
// on counting when the library calls the function again with more iterations.
void BM_OutboxEnqueueTake_Store(benchmark::State& state) {
  auto& s = *files().store;
  int64_t& i = next_command;
  for (auto _ : state) {
    NewOutboxOp op;
    op.id = "s-" + std::to_string(i++);
    op.op_type = "create_order";
    op.idempotency_key = op.id;
    op.payload = kValue;
    op.event_at = "2024-05-01T10:00:00+00:00";
    op.till_id = std::string("T1");
    auto seq = s.enqueue(op);
    auto due = s.due_for_sync(1, std::nullopt);
    if (!seq || !due || due->empty()) {
      // Reports the first step that failed: the enqueue, then the read, and otherwise an empty
      // queue. The temporary string behind c_str() lives until the call has returned.
      state.SkipWithError((!seq   ? seq.error()
                           : !due ? due.error()
                                  : palvo::CoreError::internal("nothing due"))
                              .to_string()
                              .c_str());
      // SkipWithError() doesn't leave a range-based loop by itself, and the code below would use
      // the missing results.
      break;
    }
    (void)s.mark_inflight(due->front().seq);
    (void)s.with_conn([&](Connection& c) { return mark_acked_on(c, *seq, std::string("srv")); });
  }
}
// Does the store's steps with plain statements: insert, look up the sequence number, read the due
// rows, mark the first in flight and acknowledge the new command. Each write is its own
// transaction, as no BEGIN surrounds them.
void BM_OutboxEnqueueTake_Raw(benchmark::State& state) {
  auto& r = *files().raw;
  int64_t& i = next_command;
  const std::string select = "SELECT " + std::string(kOutboxColumns) +
                             " FROM outbox WHERE status='pending' AND next_attempt_at <= ?1 ORDER BY seq ASC";
  for (auto _ : state) {
    std::string id = "r-" + std::to_string(i++);
    std::string at = now_iso();
    sqlite3_stmt* ins = r.st(kEnqueue);
    sqlite3_bind_text(ins, 1, id.data(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, "create_order", -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, id.data(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 4, kValue.data(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 5, "2024-05-01T10:00:00+00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 6, at.data(), -1, SQLITE_TRANSIENT);
    // Clears all the optional columns, then the next line fills parameter 10, till_id. In the
    // other order the till would be overwritten with null.
    for (int p = 7; p <= 13; ++p) sqlite3_bind_null(ins, p);
    sqlite3_bind_text(ins, 10, "T1", -1, SQLITE_STATIC);
    sqlite3_step(ins);
    sqlite3_reset(ins);
    // Finds the number by id, which names the right row whether or not the insert added one.
    sqlite3_stmt* q = r.st("SELECT seq FROM outbox WHERE id=?1");
    sqlite3_bind_text(q, 1, id.data(), -1, SQLITE_TRANSIENT);
    sqlite3_step(q);
    int64_t seq = sqlite3_column_int64(q, 0);
    sqlite3_reset(q);
    // The due read materialises every column of every due row, as the store does.
    sqlite3_stmt* due = r.st(select.c_str());
    // The first 1 is the parameter's position and the second its value: rows with next_attempt_at
    // up to 1 count as due.
    sqlite3_bind_int64(due, 1, 1);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(due) == SQLITE_ROW) {
      std::vector<std::string> row;
      // Has to match the number of columns in kOutboxColumns: a smaller count would leave columns
      // unread.
      for (int c = 0; c < 18; ++c) {
        const unsigned char* t = sqlite3_column_text(due, c);
        // A null column becomes an empty string, since a string can't be built from a null
        // pointer.
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(due);
    if (rows.empty()) {
      state.SkipWithError("nothing due");
      break;
    }
    sqlite3_stmt* fl = r.st("UPDATE outbox SET status='inflight' WHERE seq=?1");
    // Takes the first selected column as the sequence number, so seq has to stay first in
    // kOutboxColumns.
    sqlite3_bind_int64(fl, 1, std::stoll(rows.front()[0]));
    sqlite3_step(fl);
    sqlite3_reset(fl);
    sqlite3_stmt* ack = r.st("UPDATE outbox SET status='acked', server_id=?2, synced_at=?3 WHERE seq=?1");
    sqlite3_bind_int64(ack, 1, seq);
    sqlite3_bind_text(ack, 2, "srv", -1, SQLITE_STATIC);
    sqlite3_bind_int64(ack, 3, now_ms());
    sqlite3_step(ack);
    sqlite3_reset(ack);
  }
}

// Lets the store create a database, reads the resulting schema back and joins it into one script,
// so the raw benchmark creates the same tables and indexes without a second list of them. This is
// done once; later calls return a copy.
std::string schema_script() {
  static std::string script = [] {
    fs::path p = scratch_dir() / "schema_source.db";
    remove_db(p);
    { auto s = Store::open(p.string()); }
    sqlite3* db = nullptr;
    sqlite3_open(p.string().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    // Rowid order repeats the order of creation, so a table comes before the indexes on it. Names
    // starting with sqlite_ are reserved and can't be created by a script, and automatic indexes
    // have no SQL text.
    sqlite3_prepare_v2(db,
                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY rowid",
                       -1, &st, nullptr);
    std::string out =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
        "PRAGMA auto_vacuum=INCREMENTAL; PRAGMA journal_size_limit=4194304; BEGIN;\n";
    while (sqlite3_step(st) == SQLITE_ROW) {
      out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out += ";\n";
    }
    out += "PRAGMA user_version=9; COMMIT;";
    sqlite3_finalize(st);
    sqlite3_close(db);
    remove_db(p);
    return out;
  }();
  return script;
}

// Deletes the file with the clock stopped, so each pass creates the database from nothing. The
// opened store is released at the end of the pass, within the measured time.
void BM_OpenFresh_Store(benchmark::State& state) {
  fs::path p = scratch_dir() / "fresh_store.db";
  for (auto _ : state) {
    state.PauseTiming();
    remove_db(p);
    state.ResumeTiming();
    auto s = Store::open(p.string());
    benchmark::DoNotOptimize(s);
  }
}
void BM_OpenFresh_Raw(benchmark::State& state) {
  fs::path p = scratch_dir() / "fresh_raw.db";
  // Built before the loop, so reading the schema out of a store isn't counted.
  const std::string script = schema_script();
  for (auto _ : state) {
    state.PauseTiming();
    remove_db(p);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}

// print_ratios() finds its pairs by name, so both halves must be registered as BM_, the operation,
// then _Store or _Raw.
BENCHMARK(BM_KvPut_Store);
BENCHMARK(BM_KvPut_Raw);
BENCHMARK(BM_KvGet_Store);
BENCHMARK(BM_KvGet_Raw);
BENCHMARK(BM_BlobPut_Store);
BENCHMARK(BM_BlobPut_Raw);
BENCHMARK(BM_BlobGet_Store);
BENCHMARK(BM_BlobGet_Raw);
BENCHMARK(BM_OutboxEnqueueTake_Store);
BENCHMARK(BM_OutboxEnqueueTake_Raw);
BENCHMARK(BM_OpenFresh_Store);
BENCHMARK(BM_OpenFresh_Raw);

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Notes the times and then passes the runs on, so the usual console table still appears. A later
  // run with the same name replaces the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints a row for each operation with both halves measured. Times of 1150 and 1000 give 1.15,
  // which meets a limit of 1.2.
  void print_ratios() const {
    struct Goal {
      const char* op;
      double limit;
    };
    std::printf("\n%-22s %12s %12s %8s %6s\n", "operation", "store", "raw", "ratio", "goal");
    for (const Goal& g : {Goal{"KvPut", 1.2}, Goal{"KvGet", 1.2}, Goal{"BlobPut", 1.2}, Goal{"BlobGet", 1.2},
                          Goal{"OutboxEnqueueTake", 1.2}, Goal{"OpenFresh", 2.0}}) {
      auto a = times_.find(std::string("BM_") + g.op + "_Store");
      auto b = times_.find(std::string("BM_") + g.op + "_Raw");
      // A filter can leave out either half, and a time of zero can't be divided by; such an
      // operation gets no row.
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      double ratio = a->second / b->second;
      std::printf("%-22s %12.1f %12.1f %8.2f %5.1fx %s\n", g.op, a->second, b->second, ratio, g.limit,
                  ratio <= g.limit ? "met" : "NOT MET");
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  // The static files would stay open past the end of main(), so both connections are closed before
  // their directory is deleted. If no benchmark has used them, this call opens them just to close
  // them.
  files().store.reset();
  files().raw.reset();
  fs::remove_all(scratch_dir());
  benchmark::Shutdown();
  return 0;
}
