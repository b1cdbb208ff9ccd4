/*
 * Times single calls of the cost, margin, date, salary and till rules, handing each result to
 * DoNotOptimize so that the compiler can't drop the call. The recipe and till benchmarks build
 * their input before the timed loop, take its size from the registered range and report that size
 * for the complexity fit.
 */
#include <benchmark/benchmark.h>

#include "palvo/bridge/rule_surface.h"

namespace {

namespace r = palvo::rules;

void BM_LineCost(benchmark::State& state) {
  double q = 0.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r::line_cost(q, 1234.5));
    q += 0.001;
  }
}
BENCHMARK(BM_LineCost);

void BM_MarginAndBand(benchmark::State& state) {
  int64_t cost = 100;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r::margin(1000, cost));
    benchmark::DoNotOptimize(r::food_cost_band(cost, 1000));
    // Climbs by 7 and wraps below 1500 (1493 is followed by 0), so the cost falls on both sides of
    // the fixed 1000.
    cost = (cost + 7) % 1500;
  }
}
BENCHMARK(BM_MarginAndBand);

void BM_RecipeCost(benchmark::State& state) {
  std::vector<r::CostLine> lines;
  for (int64_t i = 0; i < state.range(0); ++i) lines.push_back({0.25 + static_cast<double>(i), 12.5});
  for (auto _ : state) benchmark::DoNotOptimize(r::recipe_cost(lines));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecipeCost)->Range(1, 256)->Complexity();

void BM_BusinessDate(benchmark::State& state) {
  int64_t at = 1'714'000'000'000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r::business_date("Africa/Cairo", at));
    at += 3'600'000;
  }
}
BENCHMARK(BM_BusinessDate);

void BM_SalaryRates(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(r::salary_rates("monthly", 600000, 26, 480));
}
BENCHMARK(BM_SalaryRates);

void BM_TillFold(benchmark::State& state) {
  using namespace palvo::till::report;
  std::vector<Sale> sales;
  for (int64_t i = 0; i < state.range(0); ++i) {
    Sale s;
    s.order_key = "o" + std::to_string(i);
    // Sale 0 is both voided and paid by card. Of the smallest run's 8 sales, one is voided and
    // three (0, 3 and 6) are card; the leg's last field is true just for cash.
    s.status = i % 10 == 0 ? "voided" : "paid";
    s.payment_method = i % 3 == 0 ? "card" : "cash";
    s.legs = {{s.payment_method, 1000 + i, i % 3 != 0}};
    s.tip_amount = i % 5;
    sales.push_back(std::move(s));
  }
  for (auto _ : state) benchmark::DoNotOptimize(fold(20000, std::nullopt, sales, {}, {}, {}));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TillFold)->Range(8, 4096)->Complexity();

}  // namespace

BENCHMARK_MAIN();
