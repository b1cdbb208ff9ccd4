// Goal: reading a 3,000-row profitability ledger through the generated records
// costs at most twice parsing the same text with the JSON reader alone. Prints
// both medians and their ratio in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/goal.h"
#include "ledger_text.h"
#include "palvo/api/insights_api.h"

namespace {

using palvo::api::Json;
using palvo::api::MarginLedgerReport;

// The ledger text is built on the first call and kept, so the benchmarks and the comparison in
// main() parse the same bytes.
const std::string& ledger3000() {
  static const std::string text = palvo::bench::ledger_text(3000);
  return text;
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(ledger3000());
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// Parses the text as BM_ParseOnly does and then builds the record from it. A ratio of 1.00 would
// mean that from_json() cost nothing, and 2.00 that it cost as much as the parse itself.
void BM_ParseAndRead(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(ledger3000());
    auto report = MarginLedgerReport::from_json(parsed.value());
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ParseAndRead)->Unit(benchmark::kMillisecond);

// Runs f once and returns the elapsed milliseconds with their fraction. The steady clock keeps a
// change of the system time out of the result.
template <typename F>
double time_ms(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
// Sorts its own copy, so the caller's samples keep their order. The list must hold at least one
// sample; with 31 the answer is index 15, the 16th smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Interleaved, so that a busy machine slows both alike.
  std::vector<double> parse_times;
  std::vector<double> read_times;
  for (int i = 0; i < 31; ++i) {
    parse_times.push_back(time_ms([] {
      auto parsed = palvo::json::parse(ledger3000());
      benchmark::DoNotOptimize(parsed);
    }));
    read_times.push_back(time_ms([] {
      auto parsed = palvo::json::parse(ledger3000());
      auto report = MarginLedgerReport::from_json(parsed.value());
      benchmark::DoNotOptimize(report);
    }));
  }
  const double parse = median(parse_times);
  const double read = median(read_times);
  std::printf("ledger of 3000 rows (%zu bytes): parse %.2f ms, parse and read %.2f ms (medians of 31)\n",
              ledger3000().size(), parse, read);
  // A parse median of zero prints -1.00 instead of dividing by zero. Medians of 10 ms and 18 ms
  // print 1.80.
  std::printf("ratio: %.2f (goal: at most 2.00)\n", parse > 0 ? read / parse : -1.0);
  palvo::bench::report_ratio("3,000-row report answer decoded through the generated records", "the JSON reader alone",
                             palvo::bench::versus(read, parse, "ms"), parse > 0 ? read / parse : -1.0, 2.0);
  return 0;
}
