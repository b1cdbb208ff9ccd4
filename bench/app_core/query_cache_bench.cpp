// A cached query read: the screen asks the container for a query's value that
// is already loaded (goal: under 5 µs median).

#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/transport_chain.h"

#include <benchmark/benchmark.h>

namespace palvo::app {
namespace {

// Times a query whose answer comes from memory, so no network enters the figures. Both benchmarks
// build a container on a manual clock, route the canned transport through the query cache's
// tracking, and subscribe before the timed loop. One then repeats plain reads; the other repeats
// subscribing and cancelling beside a standing listener.
class Answering final : public ApiTransport {
 public:
  Future<ApiResponse> send(const ApiRequest&) override {
    return Future<ApiResponse>::ready(ApiResponse{200, {}, R"([{"id":"b1"},{"id":"b2"}])"});
  }
  Stream<std::string> stream(const ApiRequest&) override { return StreamController<std::string>().stream(); }
};

FutureProvider<std::string> listProvider("listProvider", [](Ref& ref) -> Future<std::string> {
  web_cache(ref);
  return ref.read(transportProvider)
      ->send(ApiRequest{"GET", "/branches", {}, std::nullopt, {}, {}})
      .then([](const ApiResponse& r) { return r.body; });
});

void BM_CachedQueryRead(benchmark::State& state) {
  ManualClock clock;
  Container c(clock, web_retry);
  auto transport = std::make_shared<Answering>();
  // listProvider reads transportProvider, so this override puts its request through the cache's
  // tracking without changing the provider.
  c.override_with(transportProvider, [transport](Ref& ref) { return ref.read(queryCacheProvider)->track(transport); });
  auto sub = c.listen(listProvider, [](const AsyncValue<std::string>&) {});
  for (auto _ : state) {
    auto v = c.read(listProvider);
    benchmark::DoNotOptimize(v);
  }
  sub.cancel();
}
// The goal is a median: the library reports it across the five repetitions' mean times, not across
// single reads.
BENCHMARK(BM_CachedQueryRead)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReturningListenerWhileFresh(benchmark::State& state) {
  ManualClock clock;
  Container c(clock, web_retry);
  auto transport = std::make_shared<Answering>();
  c.override_with(transportProvider, [transport](Ref& ref) { return ref.read(queryCacheProvider)->track(transport); });
  // Held through the loop, so the listener cancelled each round is never the last one.
  auto keep = c.listen(listProvider, "k", [](const AsyncValue<std::string>&) {});
  for (auto _ : state) {
    auto sub = c.listen(listProvider, "k", [](const AsyncValue<std::string>&) {});
    sub.cancel();
    // Inside the timed loop, so work run here counts towards each round.
    clock.run_pending();
  }
  keep.cancel();
}
BENCHMARK(BM_ReturningListenerWhileFresh)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace palvo::app

BENCHMARK_MAIN();
