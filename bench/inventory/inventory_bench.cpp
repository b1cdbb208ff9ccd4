// The count editor of one stocktake of 1,500 ingredients, in-process over the
// stock demo: a typed count from the setter to the rebuilt rows and totals,
// and an autosave of 20 changed rows from the flush to the answered save (the
// demo's handling included), against one read of the whole stocktake. The
// ratio of each to that read is printed after the run, with the number of
// rows the autosave sent.
#include <benchmark/benchmark.h>

#include "counts/count_models.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace palvo::app;
namespace mock = palvo::app::mock;
namespace api = palvo::api;

constexpr int kIngredients = 1500;
std::map<std::string, double> g_ns;
size_t g_sent_rows = 0;

struct World {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::string stocktake;

  World() {
    mock::register_core_mocks(*server, *db);
    mock::register_inventory_mocks(*server, *db);
    // The catalogue grows to 1,500 ingredients, then a full count opens at Zamalek.
    auto& ingredients = db->table("org_ingredients");
    const int have = static_cast<int>(ingredients.length());
    for (int i = have; i < kIngredients; ++i) {
      mock::Json r = mock::Json::object();
      r.add("org_id", mock::SeedIds::cafe_org());
      r.add("name", "Ingredient " + std::to_string(i));
      r.add("unit", "g");
      r.add("category_id", mock::InvIds::category("dry_goods"));
      r.add("cost_per_unit", 2.5);
      r.add("is_active", true);
      ingredients.insert(r);
    }
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.capabilities = {"inventory.counts.read", "inventory.counts.edit"};
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    // The editor dates its count in the branch's time zone.
    c->override_value(zoneRulesProvider, palvo::app::testing::native_rules());
    c->override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(
                                               std::make_shared<palvo::app::testing::MemoryPreferences>()));
    ApiRequest open{"POST", "/stocktakes/branches/" + mock::SeedIds::zamalek(), {}, mock::Json::object(), {}, {}};
    const auto made = server->dispatch(open, mock::Persona::owner);
    stocktake = mock::text_of(palvo::json::parse(made.body).value(), "id").value_or("");
  }
  std::unique_ptr<inventory::CountEditorModel> editor() {
    auto e = std::make_unique<inventory::CountEditorModel>();
    e->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    e->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    e->attach(c);
    e->setStocktakeId(QString::fromStdString(stocktake));
    settle();
    return e;
  }
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

World& world() {
  static World w;
  return w;
}

QString id_at(inventory::CountEditorModel& e, int row) { return e.rows()->get(row).value("id").toString(); }

// A typed count: the setter, the one row rebuilt and the totals.
void BM_TypedCount(benchmark::State& state) {
  auto e = world().editor();
  const QString id = id_at(*e, 700);
  int n = 0;
  for (auto _ : state) {
    e->setCount(id, QString::number(++n % 500));
    benchmark::DoNotOptimize(e->countedCount());
  }
}
BENCHMARK(BM_TypedCount)->Unit(benchmark::kMillisecond);

// An autosave of 20 changed rows: the flush to the answered save.
void BM_AutosaveTwenty(benchmark::State& state) {
  auto e = world().editor();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    for (int k = 0; k < 20; ++k) e->setCount(id_at(*e, k * 70), QString::number(n + k));
    g_sent_rows = e->pending_ids().size();
    state.ResumeTiming();
    e->flush();
    world().settle();
  }
}
BENCHMARK(BM_AutosaveTwenty)->Unit(benchmark::kMillisecond);

// The baseline: one read of the whole stocktake through the same client.
void BM_ReadStocktake(benchmark::State& state) {
  auto api_facade = world().c->read(apiProvider);
  for (auto _ : state) {
    bool done = false;
    api_facade->stocktakes().get_stocktake(world().stocktake).on_complete([&](const auto&) { done = true; });
    while (!done) world().settle();
  }
}
BENCHMARK(BM_ReadStocktake)->Unit(benchmark::kMillisecond);

class Ratios final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) g_ns[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double read = g_ns["BM_ReadStocktake"];
  if (read > 0) {
    std::printf("typed count / stocktake read: %.3f (goal: the typed count under 16 ms, measured %.3f ms)\n",
                g_ns["BM_TypedCount"] / read, g_ns["BM_TypedCount"]);
    std::printf("autosave of 20 rows / stocktake read: %.3f (rows sent per save: %zu)\n", g_ns["BM_AutosaveTwenty"] / read,
                g_sent_rows);
  }
  benchmark::Shutdown();
  return 0;
}
