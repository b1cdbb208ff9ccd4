// Goal: reading a 3,000-row profitability ledger through the generated records
// costs at most twice parsing the same text with the JSON reader alone. Prints
// both medians and their ratio in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "palvo/api/insights_api.h"

namespace {

using palvo::api::Json;
using palvo::api::MarginLedgerReport;

// A ledger of `rows` item sizes, every optional figure present and two signals on every third row.
std::string ledger_text(int rows) {
  std::string out = R"({"branch_id":"00000000-0000-0000-0000-000000000000","cost_basis":"snapshot",)"
                    R"("from":"2026-09-08T21:00:00.000Z","rows":[)";
  for (int i = 0; i < rows; ++i) {
    if (i > 0) out += ",";
    const std::string n = std::to_string(i);
    out += R"({"category_id":"cat-)" + std::to_string(i % 12) + R"(","category_name":"Hot drinks","class":"star",)";
    out += R"("cost":)" + std::to_string(1000 + i) + R"(,"flags":[)";
    if (i % 3 == 0)
      out += R"({"kind":"below_target","link":"pricing","params":{"margin_pct":58.3,"target_pct":68.0}},)"
             R"({"kind":"cost_spike","link":"studio_recipe","params":{"ingredient":"Whole milk","pct":13.2}})";
    out += R"(],"item_name":"Item )" + n + R"(","margin":)" + std::to_string(2500 - i) +
           R"(,"margin_pct":62.5,"margin_share_pct":1.4,"menu_item_id":"item-)" + n +
           R"(","on_menu":true,"popularity_pct":0.8,"prev_margin":2100,"prev_quantity":40,"quantity_sold":)" +
           std::to_string(i % 90) + R"(,"revenue":)" + std::to_string(3500 + i) + R"(,"size_label":"Regular"})";
  }
  out += R"(],"rows_cost_unknown":3,"target_pct":68.0,"target_source":"org","to":"2026-10-08T20:59:59.999Z",)"
         R"("totals":{"below_target_gap":41036,"cost_known":644835,"margin_known":1229704,"margin_pct":71.2,)"
         R"("prev_margin_known":1100000,"prev_revenue":1700000,"revenue":1874540,"revenue_cost_unknown":12000}})";
  return out;
}

const std::string& ledger3000() {
  static const std::string text = ledger_text(3000);
  return text;
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(ledger3000());
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndRead(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = palvo::json::parse(ledger3000());
    auto report = MarginLedgerReport::from_json(parsed.value());
    benchmark::DoNotOptimize(report);
  }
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
  std::printf("ratio: %.2f (goal: at most 2.00)\n", parse > 0 ? read / parse : -1.0);
  return 0;
}
