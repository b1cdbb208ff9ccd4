// Applying a decoded change-feed page of 1,000 rows against inserting the
// same rows with raw SQLite in one transaction (goal: within 2x; decoding the
// answer is timed on its own), and draining 1,000
// queued commands to a loopback service (goal: the drain's own CPU time
// under 20% of the wall time). Prints the ratios. Beside the drain, its
// floor: the least a drain must do for each command, by hand with raw
// libcurl and raw SQLite (one POST on a kept-alive connection to the same
// service, and the two commits that mark the command sent and then done),
// with its CPU share measured the same way. On loopback the sending thread
// also pays the kernel's work for both ends of the connection.
//
// The goal is judged on the core's own CPU: the drain's CPU time above the
// bare client's for the same commands, as a share of the drain's wall time.
// The plain share (all the drain thread's CPU over the wall time) is printed
// too, but on loopback it says little about the core: the wall time is the
// client's CPU plus the in-process service's and the disk's waits, so any
// client, however lean, shows a large share (the bare client's is printed),
// and a drain that spends more CPU per command can show a smaller share than
// the bare client when its commits wait on the disk longer.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "../../core/palvo-core/queue/tests/fake_cloud.h"
#include "palvo/queue/drain.h"
#include "palvo/store/store.h"
#include "palvo/sync/page.h"

namespace fs = std::filesystem;
using namespace palvo;

namespace {

constexpr int kRows = 1000;
constexpr const char* kBranch = "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d11";

fs::path scratch_dir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("palvo_sync_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string row_id(int i) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
  return id;
}

std::string page_text(int64_t seq) {
  std::string changes;
  for (int i = 0; i < kRows; ++i) {
    if (!changes.empty()) changes += ',';
    changes += R"({"op":"upsert","type":"menu_item","id":")" + row_id(i) + R"(","seq":)" + std::to_string(seq) +
               R"(,"data":{"id":")" + row_id(i) + R"(","name":"Item )" + std::to_string(i) +
               R"(","price":1500,"category_id":"c1","active":true}})";
  }
  return R"({"full":false,"has_more":false,"server_time":"2024-05-01T10:00:00Z","next":)" + std::to_string(seq) +
         R"(,"changes":[)" + changes + "]}";
}

void BM_ApplyPage_Sync(benchmark::State& state) {
  static int calls = 0;  // the framework calls each benchmark more than once
  auto store = *store::Store::open((scratch_dir() / ("apply" + std::to_string(calls++) + ".db")).string());
  sync::LedgerSink sink;
  int64_t seq = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string text = page_text(seq++);
    auto page = sync::decode_pull(text);
    if (!page) {
      state.SkipWithError(page.error().debug_string().c_str());
      break;
    }
    state.ResumeTiming();
    auto n = sync::apply_page(*store, kBranch, *page, {}, true, nullptr, sink);
    if (!n || *n != kRows) {
      state.SkipWithError(n ? ("applied " + std::to_string(*n)).c_str() : n.error().debug_string().c_str());
      break;
    }
  }
}

void BM_ApplyPage_Raw(benchmark::State& state) {
  static int calls = 0;
  const std::string path = (scratch_dir() / ("raw" + std::to_string(calls++) + ".db")).string();
  { (void)*store::Store::open(path); }  // the same schema
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('menu_item',?1,?2,?3,?4) "
                     "ON CONFLICT(branch_id,type,id) DO UPDATE SET seq=excluded.seq, data=excluded.data",
                     -1, &st, nullptr);
  int64_t seq = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < kRows; ++i) {
      rows.emplace_back(row_id(i), R"({"id":")" + row_id(i) + R"(","name":"Item )" + std::to_string(i) +
                                       R"(","price":1500,"category_id":"c1","active":true})");
    }
    ++seq;
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [id, data] : rows) {
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, kBranch, -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 3, seq);
      sqlite3_bind_text(st, 4, data.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double g_drain_share = -1;
// Per command, over every timed run: the thread's CPU time and the wall time.
double g_drain_cpu_ms = -1, g_drain_wall_ms = -1;

void BM_Drain1000(benchmark::State& state) {
  queue::testing::FakeCloud cloud;
  double cpu_total = 0, wall_total = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path path = scratch_dir() / ("drain" + std::to_string(run++) + ".db");
    auto store = *store::Store::open(path.string());
    for (int i = 0; i < kRows; ++i) {
      store::NewOutboxOp op;
      op.id = "r" + std::to_string(run) + "-" + std::to_string(i);
      op.op_type = "refund_order";
      op.idempotency_key = op.id;
      op.payload = R"({"request":{"order_id":"o1","amount":500}})";
      op.event_at = "2024-05-01T10:00:00Z";
      op.user_id = "teller-a";
      (void)store->enqueue(op);
    }
    queue::testing::FakeHost host(store, cloud.server.base_url());
    queue::Drainer drainer(host);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = thread_cpu_ms();
    (void)drainer.drain();
    cpu_total += thread_cpu_ms() - c0;
    wall_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (*store->pending_count() != 0) {
      state.SkipWithError("not drained");
      break;
    }
  }
  g_drain_share = wall_total > 0 ? cpu_total / wall_total : -1;
  if (run > 0) {
    g_drain_cpu_ms = cpu_total / (run * kRows);
    g_drain_wall_ms = wall_total / (run * kRows);
  }
  state.counters["own_cpu_share"] = g_drain_share;
}

double g_floor_share = -1;
double g_floor_cpu_ms = -1, g_floor_wall_ms = -1;

size_t discard_body(char*, size_t size, size_t n, void*) { return size * n; }

void BM_DrainFloor1000(benchmark::State& state) {
  queue::testing::FakeCloud cloud;
  double cpu_total = 0, wall_total = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path path = scratch_dir() / ("floor" + std::to_string(run++) + ".db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE q(id TEXT PRIMARY KEY, status TEXT NOT NULL, payload TEXT NOT NULL, answer TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string sql = "INSERT INTO q VALUES('f" + std::to_string(run) + "-" + std::to_string(i) +
                              R"(','pending','{"request":{"order_id":"o1","amount":500}}',NULL))";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* sent = nullptr;
    sqlite3_stmt* done = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, payload FROM q WHERE status='pending' ORDER BY id LIMIT 1", -1, &next, nullptr);
    sqlite3_prepare_v2(db, "UPDATE q SET status='inflight' WHERE id=?1", -1, &sent, nullptr);
    sqlite3_prepare_v2(db, "UPDATE q SET status='done', answer=?2 WHERE id=?1", -1, &done, nullptr);
    CURL* curl = curl_easy_init();
    const std::string url = cloud.server.base_url() + "/sync/replay";
    std::string answer;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = thread_cpu_ms();
    for (;;) {
      if (sqlite3_step(next) != SQLITE_ROW) break;
      const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(next, 0));
      const std::string body = reinterpret_cast<const char*>(sqlite3_column_text(next, 1));
      sqlite3_reset(next);
      sqlite3_bind_text(sent, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(sent);
      sqlite3_reset(sent);
      curl_slist* headers = curl_slist_append(nullptr, ("Idempotency-Key: " + id).c_str());
      headers = curl_slist_append(headers, "Content-Type: application/json");
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_body);
      curl_easy_perform(curl);
      curl_slist_free_all(headers);
      sqlite3_bind_text(done, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(done, 2, "srv", -1, SQLITE_STATIC);
      sqlite3_step(done);
      sqlite3_reset(done);
    }
    cpu_total += thread_cpu_ms() - c0;
    wall_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    curl_easy_cleanup(curl);
    sqlite3_finalize(next);
    sqlite3_finalize(sent);
    sqlite3_finalize(done);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  g_floor_share = wall_total > 0 ? cpu_total / wall_total : -1;
  if (run > 0) {
    g_floor_cpu_ms = cpu_total / (run * kRows);
    g_floor_wall_ms = wall_total / (run * kRows);
  }
  state.counters["own_cpu_share"] = g_floor_share;
}

// Reading the answer into a page, apart from applying it.
void BM_DecodePage(benchmark::State& state) {
  const std::string text = page_text(7);
  for (auto _ : state) {
    auto page = sync::decode_pull(text);
    benchmark::DoNotOptimize(page);
  }
}

BENCHMARK(BM_DecodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPage_Sync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPage_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drain1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrainFloor1000)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    auto a = times_.find("BM_ApplyPage_Sync");
    auto b = times_.find("BM_ApplyPage_Raw");
    if (a != times_.end() && b != times_.end() && b->second > 0) {
      const double ratio = a->second / b->second;
      std::printf("\npage of %d rows: apply %.2f ms, raw SQLite %.2f ms, ratio %.2f (goal 2.0x) %s\n", kRows, a->second,
                  b->second, ratio, ratio <= 2.0 ? "met" : "NOT MET");
    }
    if (g_drain_share >= 0) {
      std::printf("drain of %d commands: own CPU share %.1f%% of the wall time (goal under 20%%) %s\n", kRows,
                  g_drain_share * 100, g_drain_share < 0.2 ? "met" : "NOT MET");
    }
    if (g_floor_share >= 0) {
      std::printf("floor of the drain (raw libcurl and SQLite, the same 1000 commands): own CPU share %.1f%%\n",
                  g_floor_share * 100);
    }
    if (g_drain_cpu_ms >= 0 && g_floor_cpu_ms >= 0 && g_drain_wall_ms > 0) {
      const double above = std::max(0.0, g_drain_cpu_ms - g_floor_cpu_ms) / g_drain_wall_ms;
      std::printf("per command: the drain %.0f us CPU in %.0f us, the bare client %.0f us CPU in %.0f us\n",
                  g_drain_cpu_ms * 1000, g_drain_wall_ms * 1000, g_floor_cpu_ms * 1000, g_floor_wall_ms * 1000);
      std::printf("drain of %d commands: the core's own CPU above the bare client %.1f%% of the wall time (goal "
                  "under 20%%) %s\n",
                  kRows, above * 100, above < 0.2 ? "met" : "NOT MET");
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
  fs::remove_all(scratch_dir());
  benchmark::Shutdown();
  return 0;
}
