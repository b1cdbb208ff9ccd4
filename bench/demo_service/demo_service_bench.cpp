// Run with the bench preset: build/bench/bench/demo_service/demo_service_bench
// Goals: the demo service answers an overview route at >= 5,000 requests per
// second on loopback (8 readers, keep-alive, 3 s each run); the seed (thirty
// days of orders, customers and sittings) builds in under 500 ms.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

namespace {

using namespace palvo::app::mock;
using Clock = std::chrono::steady_clock;

// Measures how many requests the demo service answers under load and how long its seed takes to
// build. Each load benchmark hands one route to load(), which starts a service of its own, signs
// in, warms the route and lets the reader threads request it until the time is up. Results go into
// two global maps, which main prints after the benchmarks have finished.
constexpr int kReaders = 8;
constexpr auto kRunTime = std::chrono::seconds(3);

struct LoadResult {
  double requests_per_second = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  size_t failures = 0;
};
// Keyed by the label that main prints; a benchmark left out by a filter adds no entry and so no
// line.
std::map<std::string, LoadResult> g_load;
std::map<std::string, double> g_seed_ms;

LoadResult load(const std::string& path) {
  DemoServiceOptions options;
  options.port = 0;
  DemoService service(options);
  if (!service.start()) return {};
  httplib::Client login(service.base_url());
  auto res = login.Post("/auth/login",
                        R"({"email":"mona@nile-roasters.example","password":")" + service.access_code() + R"("})",
                        "application/json");
  const std::string token = palvo::json::parse(res->body).value().find("token")->text();

  // Warm the lazily loaded tables before the clock runs.
  {
    httplib::Client c(service.base_url());
    c.set_bearer_token_auth(token);
    (void)c.Get(path.c_str());
  }
  std::atomic<bool> stop{false};
  // Each reader writes only to its own slot, and the outer vectors have their full size before the
  // threads start, so no lock is needed.
  std::vector<std::vector<double>> latencies(kReaders);
  std::vector<size_t> failures(kReaders, 0);
  std::vector<std::thread> readers;
  const auto start = Clock::now();
  for (int i = 0; i < kReaders; ++i) {
    // i is captured by value because the loop goes on changing it while the thread runs.
    readers.emplace_back([&, i] {
      httplib::Client c(service.base_url());
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_bearer_token_auth(token);
      // Relaxed order is enough as the flag carries no data; join() is what makes the latencies
      // visible to the main thread.
      while (!stop.load(std::memory_order_relaxed)) {
        const auto t0 = Clock::now();
        auto r = c.Get(path.c_str());
        const auto t1 = Clock::now();
        // A failed request still has its latency recorded, so it counts towards the rate and the
        // percentiles too.
        if (!r || r->status != 200) ++failures[static_cast<size_t>(i)];
        latencies[static_cast<size_t>(i)].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  std::this_thread::sleep_for(kRunTime);
  stop = true;
  for (auto& t : readers) t.join();
  // The clock is read after the joins, so requests still in flight at the stop are covered by both
  // the count and the time.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  LoadResult out;
  for (int i = 0; i < kReaders; ++i) {
    all.insert(all.end(), latencies[static_cast<size_t>(i)].begin(), latencies[static_cast<size_t>(i)].end());
    out.failures += failures[static_cast<size_t>(i)];
  }
  std::sort(all.begin(), all.end());
  out.requests_per_second = static_cast<double>(all.size()) / seconds;
  if (!all.empty()) {
    out.p50_ms = all[all.size() / 2];
    // With 200 samples this picks index 198 of the sorted list; with one sample it picks index 0.
    out.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  service.stop();
  return out;
}

void BM_OpenTillsUnderLoad(benchmark::State& state) {
  const std::string path = "/tills/branches/" + SeedIds::maadi() + "/open";
  for (auto _ : state) g_load["open tills"] = load(path);
  state.counters["req_per_s"] = g_load["open tills"].requests_per_second;
  state.counters["p99_ms"] = g_load["open tills"].p99_ms;
}
// One iteration is one whole load() run. Real time is used because the requests are made on other
// threads, which the main thread's CPU time does not cover.
BENCHMARK(BM_OpenTillsUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnboardingUnderLoad(benchmark::State& state) {
  const std::string path = "/orgs/" + SeedIds::cafe_org() + "/onboarding";
  for (auto _ : state) g_load["onboarding"] = load(path);
  state.counters["req_per_s"] = g_load["onboarding"].requests_per_second;
  state.counters["p99_ms"] = g_load["onboarding"].p99_ms;
}
BENCHMARK(BM_OnboardingUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BranchSalesDayUnderLoad(benchmark::State& state) {
  const std::string path = "/reports/branches/" + SeedIds::zamalek() +
                           "/sales?from=2026-10-07T21:00:00Z&to=2026-10-08T07:00:00Z";
  for (auto _ : state) g_load["branch sales, today"] = load(path);
  state.counters["req_per_s"] = g_load["branch sales, today"].requests_per_second;
  state.counters["p99_ms"] = g_load["branch sales, today"].p99_ms;
}
BENCHMARK(BM_BranchSalesDayUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeedBuild(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    MockSeed seed;
    benchmark::DoNotOptimize(seed.orders().size());
    benchmark::DoNotOptimize(seed.customers().size());
    benchmark::DoNotOptimize(seed.sittings().size());
    // Taken before seed goes out of scope, so the printed median leaves out its destruction, while
    // the benchmark's own time includes it.
    runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  g_seed_ms["median"] = runs[runs.size() / 2];
}
BENCHMARK(BM_SeedBuild)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, r] : g_load) {
    std::printf("%s: %.0f req/s with %d readers (%.2fx the 5,000 req/s goal), p50 %.2f ms, p99 %.2f ms, %zu failed\n",
                name.c_str(), r.requests_per_second, kReaders, r.requests_per_second / 5000.0, r.p50_ms, r.p99_ms,
                r.failures);
  }
  // count() is asked first because operator[] would add a zero entry.
  if (g_seed_ms.count("median")) {
    std::printf("seed build (history, customers, sittings): median %.1f ms (%.2fx the 500 ms budget)\n",
                g_seed_ms["median"], g_seed_ms["median"] / 500.0);
  }
  return 0;
}
