// One streamed answer of 1,000 frames (started, then thinking, querying and
// result frames in turn, then the answer) fed to the chat's state in-process:
// each frame decoded, joined and applied to its exchange with the drawn view
// of what it changed. Against it, decoding the same frames alone. Prints the
// cost per frame and the ratio after the run; the goal is under 100 µs a frame.
#include <benchmark/benchmark.h>

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/app/services/providers.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "talira/chat_frames.h"
#include "talira/talira_model.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace palvo::app;
namespace mock = palvo::app::mock;

// Sets the stream length and divides the totals in main, so the per-frame figures hold only while
// frames() returns exactly this many.
constexpr int kFrames = 1000;
// Nanoseconds per iteration (one whole stream, not one frame), keyed by benchmark name; filled by
// Collect and read in main after the run.
std::map<std::string, double> g_ns;

std::vector<std::string> frames() {
  // One table serves every result frame and the closing answer, so row_count has to match the
  // three rows written here.
  const std::string block =
      R"({"columns":[{"key":"branch","label":"Branch","kind":"label"},{"key":"revenue","label":"Revenue","kind":"money"},)"
      R"({"key":"orders","label":"Orders","kind":"count"}],"rows":[{"branch":"Maadi","revenue":123450,"orders":12},)"
      R"({"branch":"Zamalek","revenue":99000,"orders":9},{"branch":"Heliopolis","revenue":87000,"orders":8}],)"
      R"("row_count":3,"truncated":false,"grain":"categorical","viz":"bar","title":"Revenue by branch",)"
      R"("scope":{"all_branches":true,"branches":["Maadi","Zamalek","Heliopolis"],"label":"All branches"},)"
      R"("spec":{"dataset":"sales","dimensions":["branch"],"measures":["revenue","orders"]},)"
      R"("period_from":"2026-09-30T21:00:00.000Z","period_to":"2026-10-08T07:00:00.000Z"})";
  std::vector<std::string> out{R"({"event":"started","conversation_id":null})"};
  // Starts from the one "started" frame and stops at 999, leaving room for the answer. That makes
  // i run from 1 to 998: 333 thinking, 333 querying and 332 result frames.
  for (int i = 1; static_cast<int>(out.size()) < kFrames - 1; ++i) {
    switch (i % 3) {
      // The step goes up once per round of three: i = 1 gives step 1, i = 4 gives step 2.
      case 1: out.push_back(R"({"event":"thinking","step":)" + std::to_string(i / 3 + 1) + "}"); break;
      case 2: out.push_back(R"({"event":"querying","dataset":"sales","title":"Revenue by branch"})"); break;
      default: out.push_back(R"({"event":"result","block":)" + block + "}"); break;
    }
  }
  out.push_back(R"({"event":"answer","response":{"kind":"answer","text":"Maadi leads.","results":[)" + block +
                R"(],"conversation_id":"c-bench","provider":"gemini","timezone":"Africa/Cairo"}})");
  return out;
}

// Built once on first use and then shared, so both benchmarks feed identical text.
const std::vector<std::string>& all_frames() {
  static const std::vector<std::string> f = frames();
  return f;
}

// The clock is declared before the container built on it, and so is destroyed after it. The stream
// handler captures this, so a World must stay where it was constructed.
struct World {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  StreamController<std::string> stream;
  World() {
    mock::register_core_mocks(*server, *db);
    mock::register_reports_demo(*server, *db);
    server->on_stream("POST", "/ai/chat/stream", [this](mock::MockRequest&) {
      // Each request gets a fresh controller, replacing the last iteration's. Frames added to
      // stream reach a question only if its request has already come through here.
      stream = StreamController<std::string>();
      return stream.stream();
    });
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c->override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(
                                               std::make_shared<palvo::app::testing::MemoryPreferences>()));
    c->override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c->override_value(zoneRulesProvider, palvo::app::testing::native_rules());
  }
};

void BM_DecodeOnly(benchmark::State& state) {
  for (auto _ : state) {
    // A new joiner for each iteration, so nothing joined in one pass carries into the next.
    palvo::app::reports::ChatFrameJoiner joiner;
    size_t n = 0;
    for (const auto& f : all_frames()) n += joiner.push(f).has_value();
    benchmark::DoNotOptimize(n);
  }
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// One World serves all iterations, while each gets its own model and question. Only feeding the
// frames and reading the exchanges once afterwards are timed.
void BM_DecodeAndApply(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<palvo::app::reports::TaliraModel>();
    model->attach(w.c);
    w.clock.run_pending();
    model->ask(QStringLiteral("how are the branches doing?"));
    state.ResumeTiming();
    for (const auto& f : all_frames()) w.stream.add(f);
    benchmark::DoNotOptimize(model->exchanges());
    state.PauseTiming();
    // Checked with the clock stopped: an exchange still pending after the answer frame would mean
    // the stream was not fully applied, and the timing would be meaningless.
    if (model->transcript().at(0).pending) state.SkipWithError("the answer did not settle");
    // Destroyed here rather than at the end of the scope, which comes after ResumeTiming and would
    // count the teardown.
    model.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_DecodeAndApply)->Unit(benchmark::kMillisecond);

class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The adjusted time comes in the benchmark's own unit. Both are registered in milliseconds, so
    // 1e6 turns it into nanoseconds; another unit would need another factor. Aggregate rows are
    // left out so that they cannot overwrite a measured run.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration) g_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e6;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A benchmark left out by a filter reads as 0 here, and the summary is then skipped.
  const double decode = g_ns["BM_DecodeOnly"], apply = g_ns["BM_DecodeAndApply"];
  if (decode > 0 && apply > 0) {
    // A 50 ms iteration is stored as 5e7 ns and prints as 50.0 us a frame.
    std::printf("\nchat frames: %.1f us a frame decoded and applied (goal < 100 us), %.1f us decoded alone, ratio %.2f\n",
                apply / 1000.0 / kFrames, decode / 1000.0 / kFrames, apply / decode);
  }
  return 0;
}
