// The combo editor's price check: a slot choice edited in the editor to the
// updated figures on its panel (the editor's deliberate pause after an edit
// passes at once on the test clock). Each edit picks another item, past the
// answers' fresh time, so every one asks the in-process demo for the
// economics again and runs the native margin rule through the bridge. The
// native rule call alone is timed beside it, and the ratios printed.
#include <benchmark/benchmark.h>

#include "combos/combo_editor_model.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace palvo::app;
using namespace palvo::app::offers;
namespace mock = palvo::app::mock;

// Counts the price checks the demo answers.
class CountingTransport final : public ApiTransport {
 public:
  explicit CountingTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    if (request.path == "/combos/economics") ++economics;
    return inner_->send(request);
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  int64_t economics = 0;

 private:
  std::shared_ptr<ApiTransport> inner_;
};

struct World {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<CountingTransport> counted = std::make_shared<CountingTransport>(server);
  World() {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_offers_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(counted));
    c->override_value(zoneRulesProvider, testing::native_rules());
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    c->override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    MyAuthz a;
    a.capabilities = {"menu.items.read", "menu.combos.edit", "menu.categories.read"};
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
  }
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

std::map<std::string, double> g_ns;
double g_asks_per_edit = 0;

void BM_EditedChoiceToFigures(benchmark::State& state) {
  World w;
  auto& counted = w.counted;
  ComboEditorModel editor;
  editor.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  editor.setBranchId("");
  editor.attach(w.c);
  w.settle();
  editor.setComboId(QString::fromStdString(mock::OffersSeed::combo_id("coffee-cookie")));
  w.settle();
  std::vector<QString> items;
  for (const char* key : {"latte", "americano", "cappuccino", "mocha", "espresso", "cortado", "flatwhite", "chai"}) {
    items.push_back(QString::fromStdString(mock::MockSeed::menu_item_id(key)));
  }
  size_t i = 0;
  const int64_t asked_before = counted->economics;
  int64_t edits = 0;
  for (auto _ : state) {
    ++edits;
    state.PauseTiming();
    w.clock.advance(kQueryStaleMs + 1);
    w.settle();
    state.ResumeTiming();
    editor.setChoiceId(0, 0, items[i++ % items.size()]);
    // The editor's pause after the last edit passes at once on the test clock:
    // what is timed is the work, not the wait.
    w.clock.advance(ComboEditorModel::kEconomicsPauseMs);
    w.settle();
    if (editor.econState() != "ready") {
      state.SkipWithError("the figures did not arrive");
      break;
    }
    benchmark::DoNotOptimize(editor.econRows().size());
  }
  if (edits > 0) g_asks_per_edit = static_cast<double>(counted->economics - asked_before) / static_cast<double>(edits);
}
BENCHMARK(BM_EditedChoiceToFigures)->Unit(benchmark::kMillisecond);

void BM_NativeMarginRuleAlone(benchmark::State& state) {
  World w;
  int64_t cost = 3300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rules::margin(12000, cost));
    cost = cost == 3300 ? 3400 : 3300;
  }
}
BENCHMARK(BM_NativeMarginRuleAlone)->Unit(benchmark::kMicrosecond);

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Aggregate) g_ns[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Recorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double edit_ms = g_ns["BM_EditedChoiceToFigures"];
  const double rule_us = g_ns["BM_NativeMarginRuleAlone"];
  if (edit_ms > 0) {
    std::printf("edited slot choice to updated figures: %.3f ms; goal 16 ms; ratio to the goal %.3f "
                "(price checks asked per edit: %.2f)\n",
                edit_ms, edit_ms / 16.0, g_asks_per_edit);
  }
  if (rule_us > 0 && edit_ms > 0) {
    std::printf("native margin rule alone: %.3f us; the edit is %.0f times one rule call\n", rule_us,
                edit_ms * 1000.0 / rule_us);
  }
  return 0;
}
