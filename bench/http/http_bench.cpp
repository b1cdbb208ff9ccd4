// Run with the bench preset: build/bench/bench/http/http_bench
// Goals: the client's GET within 1.2x of raw libcurl; a cache hit under 50 us (median).

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "palvo/http/api_cache.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/sse.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

namespace {

using namespace palvo;

// Compares the HTTP client and its cache with bare libcurl and SQLite calls, and times the event
// stream parser by itself. The two GET benchmarks ask one local test server for the same body; the
// two cache benchmarks read the same row of one database file, through ApiCache and through a
// plain statement. Server and cache are built on first use and shared. The reporter keeps the
// medians, from which main works out the ratios once the runs are over.
const std::string kBody = [] {
  std::string s = "[";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) s.push_back(',');
    s.append(R"({"id":"item-)").append(std::to_string(i)).append(R"(","price":1250})");
  }
  s.push_back(']');
  return s;
}();

testing::TestHttpServer& server() {
  // Never deleted, so the server stays up for every benchmark that asks for it, whatever the
  // order.
  static auto* s = [] {
    auto* srv = new testing::TestHttpServer();
    srv->server().set_tcp_nodelay(true);
    srv->get("/items", [](const httplib::Request&, httplib::Response& res) { res.set_content(kBody, "application/json"); });
    srv->start();
    return srv;
  }();
  return *s;
}

void BM_ApiClientGet(benchmark::State& state) {
  auto client = *http::ApiClient::with_device(server().base_url(), nullptr, "bench-device", std::nullopt);
  client->set_bearer("token");
  http::api_raw::CallContext context;
  context.locale = "en";
  context.scope = http::api_raw::Scope{"org-1", "branch-1"};
  for (auto _ : state) {
    auto out = http::api_raw::request(*client, http::ApiCall{"GET", "/items", {{"page", "1"}}, {}, std::nullopt, {}, {}},
                                      context);
    if (!std::holds_alternative<http::ApiReply>(out)) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ApiClientGet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

size_t collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  // libcurl aborts the transfer when the callback returns a count other than the bytes it was
  // given.
  return size * n;
}

void BM_RawCurlGet(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  const std::string url = server().base_url() + "/items?page=1";
  curl_slist* headers = nullptr;
  // These repeat the token, scope and device id given to the client above, so that the raw request
  // carries the same values.
  headers = curl_slist_append(headers, "Authorization: Bearer token");
  headers = curl_slist_append(headers, "X-Org-Id: org-1");
  headers = curl_slist_append(headers, "X-Branch-Id: branch-1");
  headers = curl_slist_append(headers, "X-Palvo-Device: bench-device");
  for (auto _ : state) {
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    // body is new in each iteration, so its address has to be set again before each transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
    benchmark::DoNotOptimize(body);
  }
  // libcurl does not copy the header list, so it is freed only after the last transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_RawCurlGet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

struct CacheFixture {
  testing::TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::string path = (dir / "palvo_dashboard.db").string();
  std::shared_ptr<http::ApiCache> cache;
  http::CacheScope scope{"user-1", "org-1", "branch-1"};
  // Page 1 is among the pages 0 to 1999 saved below, so the lookup has a row to find.
  http::CacheRequest request{"GET", "/items", {{"page", "1"}}, {}};

  CacheFixture() {
    auto store = *store::Store::open(path);
    cache = *http::ApiCache::open(store, 30000);
    (void)cache->claim("user-1");
    const std::vector<http::ApiPair> json = {{"content-type", "application/json"}};
    for (int i = 0; i < 2000; ++i) {
      (void)cache->save(scope, http::CacheRequest{"GET", "/items", {{"page", std::to_string(i)}}, {}}, json, kBody, i);
    }
  }
};

CacheFixture& cache_fixture() {
  static auto* f = new CacheFixture();
  return *f;
}

void BM_CacheHit(benchmark::State& state) {
  auto& f = cache_fixture();
  for (auto _ : state) {
    auto got = f.cache->saved(f.scope, f.request, std::nullopt);
    if (!got.ok() || !got->has_value()) state.SkipWithError("miss");
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_CacheHit)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_RawSqliteSelect(benchmark::State& state) {
  auto& f = cache_fixture();
  sqlite3* db = nullptr;
  sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2", -1, &st, nullptr);
  // The key comes from ApiCache's own helpers, so the statement looks for the row that BM_CacheHit
  // reads.
  const std::string prefix = http::ApiCache::prefix(f.scope, f.request.path);
  const std::string query = http::ApiCache::canonical_query(f.request.query);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, query.data(), static_cast<int>(query.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("miss");
    // The blob pointer is valid only until the next step or reset, hence the copy.
    std::string body(static_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    benchmark::DoNotOptimize(body);
    sqlite3_reset(st);
  }
  // The statement goes first, since sqlite3_close refuses while one is still open.
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSelect)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

// Keeps the median of each benchmark so that main can print the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // Only the aggregates of repeated runs have this name. function_name leaves out suffixes
      // such as the repetition count, so main can look up the plain function name.
      if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;  // in the run's time unit (ns by default)
};

// One event whose data line nearly fills the parser's bound, arriving in
// the small chunks a slow connection gives: the cost should grow with the
// stream's length, not with its square.
void BM_SseLongLineSmallChunks(benchmark::State& state) {
  const std::string stream = "data: " + std::string(static_cast<size_t>(state.range(0)), 'x') + "\n\n";
  for (auto _ : state) {
    palvo::http::SseParser parser;
    size_t frames = 0;
    // For 64 KiB the stream is 6 + 65536 + 2 = 65544 bytes, which makes 129 pushes, the last of 8
    // bytes, as substr stops at the end by itself.
    for (size_t at = 0; at < stream.size(); at += 512) frames += parser.push(std::string_view(stream).substr(at, 512)).size();
    benchmark::DoNotOptimize(frames);
  }
  // With linear cost the bytes per second stay about level between the two sizes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_SseLongLineSmallChunks)->Arg(64 << 10)->Arg(1000 << 10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& m = reporter.medians;
  // Both must have run; a filter may leave one out, and operator[] would then supply 0.
  if (m.count("BM_ApiClientGet") && m.count("BM_RawCurlGet")) {
    const double ratio = m["BM_ApiClientGet"] / m["BM_RawCurlGet"];
    std::printf("ApiClient GET / raw libcurl GET: %.2fx (goal <= 1.20x)\n", ratio);
  }
  if (m.count("BM_CacheHit") && m.count("BM_RawSqliteSelect")) {
    std::printf("cache hit median: %.1f us (goal < 50 us); cache hit / raw select: %.2fx\n", m["BM_CacheHit"] / 1000.0,
                m["BM_CacheHit"] / m["BM_RawSqliteSelect"]);
  }
  benchmark::Shutdown();
  return 0;
}
