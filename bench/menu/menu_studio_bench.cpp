// The price matrix and the item studio's live figures, measured where their
// work is done (the view-models; QML only draws what they hand over):
//  - the matrix over 500 items x 3 sizes x 5 columns: every cell resolved,
//    given its pristine draft and tested for a change, as the first frame
//    after navigation needs it; and one typed digit: the price read exactly,
//    the cell's draft replaced and the unsaved cells collected again over the
//    whole matrix (goal: under 16 ms per frame);
//  - the studio over the menu demo's latte: one typed digit in a size price,
//    and one recipe cell edit, each to the sizes' new costs and margins (the
//    native costing rules) and the preview's figures (goal: under 16 ms).
// Medians and their share of the 16 ms frame are printed after the run.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/catalog_menu/pricing_model.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "studio/studio_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace palvo::app;
using namespace palvo::app::menu;
namespace api = palvo::api;

constexpr int kItems = 500;
constexpr int kSizes = 3;
constexpr double kFrameNs = 16e6;

std::map<std::string, std::vector<double>> g_ns;

std::vector<PricingTarget> matrix_targets() {
  std::vector<PricingTarget> out;
  for (int i = 0; i < kItems * kSizes; ++i) {
    PricingTarget t;
    t.target_type = "menu_item_size";
    t.target_id = "size-" + std::to_string(i);
    t.catalog_price = 1500 + i % 700;
    t.effective_price = t.catalog_price;
    if (i % 7 == 0) t.branch_override.price = t.catalog_price + 100;
    if (i % 11 == 0) t.channel_overrides["outside"] = OverridePair{.is_available = false, .price = std::nullopt};
    out.push_back(std::move(t));
  }
  return out;
}

// What the matrix computes for a frame: each cell's resolved value, its
// pristine draft and whether the draft in hand is a change.
size_t matrix_frame(const std::vector<PricingTarget>& targets, const std::map<std::string, CellDraft>& drafts) {
  size_t dirty = 0;
  for (const auto& t : targets) {
    for (const auto& column : pricing_columns()) {
      const ResolvedCell cell = t.resolve(column);
      const auto it = drafts.find(pricing_cell_key(column, t.target_id));
      const CellDraft draft = it == drafts.end() ? pristine_draft(cell) : it->second;
      dirty += is_dirty_cell(draft, cell) ? 1 : 0;
    }
  }
  return dirty;
}

void BM_PriceMatrixFirstFrame(benchmark::State& state) {
  const auto targets = matrix_targets();
  const std::map<std::string, CellDraft> drafts;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(matrix_frame(targets, drafts));
    g_ns["matrix first frame (7,500 cells)"].push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_PriceMatrixFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PriceMatrixTypedDigit(benchmark::State& state) {
  const auto targets = matrix_targets();
  std::map<std::string, CellDraft> drafts;
  const std::string key = pricing_cell_key(pricing_columns()[2], targets[kItems].target_id);
  std::string typed = "2";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    typed += "1";
    if (typed.size() > 6) typed = "2";
    const TypedPrice price = typed_price(typed);
    benchmark::DoNotOptimize(price);
    drafts[key] = CellDraft{.available = true, .price = typed};
    const auto pending = collect_pending(targets, "bench", drafts, {});
    benchmark::DoNotOptimize(first_invalid_label(pending));
    benchmark::DoNotOptimize(matrix_frame(targets, drafts));
    g_ns["matrix typed digit"].push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_PriceMatrixTypedDigit)->Unit(benchmark::kMillisecond)->Iterations(60);

struct StudioWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  StudioWorld() {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.capabilities = {"menu.items.read", "menu.items.edit", "recipes.read", "recipes.edit"};
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.advance(StudioModel::kPreviewPauseMs);
  }
};

// The figures a frame of the studio draws after an edit.
void studio_frame(const StudioModel& m) {
  benchmark::DoNotOptimize(m.sizes());
  benchmark::DoNotOptimize(m.grid());
  benchmark::DoNotOptimize(m.preview());
  benchmark::DoNotOptimize(m.dirtyCount());
}

void BM_StudioPriceDigit(benchmark::State& state) {
  StudioWorld w;
  StudioModel m;
  m.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m.setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  m.attach(w.c);
  w.settle();
  if (m.state() != "ready") {
    state.SkipWithError("the studio did not load");
    return;
  }
  QString typed = "3";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    typed += "1";
    if (typed.size() > 5) typed = "3";
    m.setSizePrice(0, typed);
    studio_frame(m);
    g_ns["studio price digit"].push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_StudioPriceDigit)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_StudioRecipeCell(benchmark::State& state) {
  StudioWorld w;
  StudioModel m;
  m.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m.setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  m.attach(w.c);
  w.settle();
  if (m.state() != "ready" || m.size_blocks().empty() || m.size_blocks()[0].block.lines.empty()) {
    state.SkipWithError("the studio did not load");
    return;
  }
  const QString block = QString::fromStdString(m.size_blocks()[0].block.key);
  const QString ingredient = QString::fromStdString(m.size_blocks()[0].block.lines[0].key);
  int n = 100;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    n = n >= 400 ? 100 : n + 1;
    m.gridSetCell(block, ingredient, QString::number(n));
    studio_frame(m);
    g_ns["studio recipe cell"].push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_StudioRecipeCell)->Unit(benchmark::kMillisecond)->Iterations(60);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-36s %12s %14s\n", "median", "ms", "of a 16 ms frame");
  for (const auto& [name, samples] : g_ns) {
    const double m = median(samples);
    std::printf("%-36s %12.3f %13.1f%%\n", name.c_str(), m / 1e6, 100.0 * m / kFrameNs);
  }
  return 0;
}
