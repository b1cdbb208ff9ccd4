// Goal: reading a page of 500 order-sized records (about 70 keys each) through
// the generated readers costs at most twice parsing the same text with the JSON
// reader alone. Also prints how long the generated code of the organisation and
// access areas takes to compile (one translation unit per area).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "palvo/api/api_samples.h"
#include "palvo/api/bench_orders_api.h"

namespace {

using palvo::api::BenchOrderPage;
using palvo::api::Json;

std::string page_text(int records) {
  Json order;
  for (const auto& c : palvo::api::samples::all()) {
    if (c.record == "BenchOrder") order = c.full();
  }
  palvo::json::Array data;
  for (int i = 0; i < records; ++i) {
    Json o = order;
    *o.find("id") = Json("order-" + std::to_string(i));
    *o.find("order_number") = Json(int64_t{i});
    data.push_back(std::move(o));
  }
  Json page = Json::object();
  page.add("data", Json(std::move(data)));
  page.add("page", Json(int64_t{1}));
  page.add("per_page", Json(int64_t{records}));
  page.add("total", Json(int64_t{records}));
  page.add("total_pages", Json(int64_t{1}));
  return palvo::json::write(page);
}

const std::string& page500() {
  static const std::string text = page_text(500);
  return text;
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(page500());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page500().size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndRead(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(page500());
    auto page = BenchOrderPage::from_json(parsed.value());
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page500().size()));
}
BENCHMARK(BM_ParseAndRead)->Unit(benchmark::kMillisecond);

template <typename F>
double time_ms(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The two, interleaved so that a busy machine slows both alike.
  std::vector<double> parse_times;
  std::vector<double> read_times;
  for (int i = 0; i < 31; ++i) {
    parse_times.push_back(time_ms([] {
      auto parsed = palvo::json::parse(page500());
      benchmark::DoNotOptimize(parsed);
    }));
    read_times.push_back(time_ms([] {
      auto parsed = palvo::json::parse(page500());
      auto page = BenchOrderPage::from_json(parsed.value());
      benchmark::DoNotOptimize(page);
    }));
  }
  const double parse = median(parse_times);
  const double read = median(read_times);
  std::printf("page of 500 orders (%zu bytes): parse %.2f ms, parse and read %.2f ms (medians of 31)\n",
              page500().size(), parse, read);
  std::printf("ratio: %.2f (goal: at most 2.00)\n", parse > 0 ? read / parse : -1.0);
  std::fflush(stdout);

  // The compile time of the generated code, measured by recompiling it without the cache.
  const std::string command = std::string("python3 \"") + PALVO_BUILD_TIME_SCRIPT + "\" \"" + PALVO_BUILD_DIR + "\"";
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
