// Bridge overhead in one run:
//  - a synchronous rule (margin) through the bridge (encode, dispatch, decode)
//    against the same rule called directly;
//  - an asynchronous API request through the bridge (to the reply delivered
//    on the Qt event loop) against the same request made directly on the
//    core's HTTP path, both to a loopback server.
// Goals: under 2 us of bridge overhead per synchronous call (median) and under
// 50 us per asynchronous call. The medians and the ratios are printed last,
// with the asynchronous round trip alone (a job that fails at once) for
// telling the hand-offs apart from the request's own work.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/core/palvo_core.h"
#include "palvo/domain/money.h"
#include "palvo/http/api_raw.h"
#include "palvo/testing/http_server.h"

namespace {

palvo::testing::TestHttpServer* g_server = nullptr;
palvo::app::PalvoBridgeImpl* g_bridge = nullptr;
std::shared_ptr<palvo::PalvoCore> g_core;

const palvo::app::port::ApiCall& appCall() {
  static const palvo::app::port::ApiCall call{"GET", "/ping", {}, {}, std::nullopt, {}, {}};
  return call;
}

void bridgedRequest() {
  auto f = g_bridge->api_request(appCall());
  while (!f.is_ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  benchmark::DoNotOptimize(f.get().status);
}

// The asynchronous machinery alone: a job that fails at once (not a workbook).
void bridgedNoop() {
  auto f = palvo::app::xlsx_read("x");
  while (!f.is_ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  benchmark::DoNotOptimize(f.has_error());
}

void directRequest() {
  palvo::http::api_raw::CallContext ctx;
  ctx.locale = "en";
  auto out = palvo::http::api_raw::request(g_core->api(),
                                           palvo::http::ApiCall{"GET", "/ping", {}, {}, std::nullopt, {}, {}}, ctx);
  benchmark::DoNotOptimize(out.index());
}

void BM_SyncRuleThroughBridge(benchmark::State& state) {
  int64_t cost = 0;
  for (auto _ : state) benchmark::DoNotOptimize(palvo::app::rules::margin(1000, ++cost % 900));
}
void BM_SyncRuleDirect(benchmark::State& state) {
  int64_t cost = 0;
  for (auto _ : state) benchmark::DoNotOptimize(palvo::rules::margin(1000, ++cost % 900));
}
void BM_AsyncRequestThroughBridge(benchmark::State& state) {
  for (auto _ : state) bridgedRequest();
}
void BM_AsyncRequestDirect(benchmark::State& state) {
  for (auto _ : state) directRequest();
}
BENCHMARK(BM_SyncRuleThroughBridge);
BENCHMARK(BM_SyncRuleDirect);
BENCHMARK(BM_AsyncRequestThroughBridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsyncRequestDirect)->Unit(benchmark::kMicrosecond);

// Median nanoseconds per call over `rounds` timed batches of `batch` calls.
template <typename F>
double medianNs(F f, int rounds, int batch) {
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(rounds));
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) f();
    auto t1 = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / batch);
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The same for two calls, their batches alternating, so that both see the
// same machine (other work on it comes and goes); also the median of the
// per-round differences, the overhead as each round saw it.
struct Paired {
  double a, b, difference;
};
template <typename A, typename B>
Paired pairedMedianNs(A a, B b, int rounds, int batch) {
  std::vector<double> as, bs, ds;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) a();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) b();
    auto t2 = std::chrono::steady_clock::now();
    as.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / batch);
    bs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / batch);
    ds.push_back(as.back() - bs.back());
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return Paired{median(as), median(bs), median(ds)};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  palvo::testing::TestHttpServer server;
  server.get("/ping", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":true})", "application/json");
  });
  server.start();
  g_server = &server;

  palvo::app::port::PalvoConfig config{server.base_url(), "bench", "", "en", std::nullopt};
  auto started = palvo::app::start_core(config);
  while (!started.is_ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  palvo::app::PalvoBridgeImpl bridge = started.get();
  g_bridge = &bridge;
  g_core = palvo::PalvoCore::create(palvo::PalvoConfig{server.base_url(), "bench", "", "en", std::nullopt}).value();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  int64_t cost = 0;
  double syncBridge = medianNs([&] { benchmark::DoNotOptimize(palvo::app::rules::margin(1000, ++cost % 900)); }, 200,
                               1000);
  double syncDirect = medianNs([&] { benchmark::DoNotOptimize(palvo::rules::margin(1000, ++cost % 900)); }, 200, 1000);
  const Paired async = pairedMedianNs(bridgedRequest, directRequest, 400, 5);
  const double asyncBridge = async.a, asyncDirect = async.b;
  double asyncNoop = medianNs(bridgedNoop, 200, 5);
  std::printf("\nsynchronous rule: bridge %.0f ns, direct %.0f ns, overhead %.0f ns (goal < 2000), ratio %.1fx\n",
              syncBridge, syncDirect, syncBridge - syncDirect, syncBridge / syncDirect);
  std::printf("asynchronous request (interleaved): bridge %.1f us, direct %.1f us, overhead %.1f us "
              "(median of the rounds' differences; goal < 50), ratio %.2fx\n",
              asyncBridge / 1000, asyncDirect / 1000, async.difference / 1000, asyncBridge / asyncDirect);
  std::printf("asynchronous round trip alone (a job that fails at once): %.1f us\n", asyncNoop / 1000);
  g_bridge = nullptr;
  benchmark::Shutdown();
  return 0;
}
