// Goals: the menu item studio's meal preview (a combo of four slots, one pick
// each, read from text and quoted) under 100 µs, since the UI thread waits for
// it; option pricing and slot choice grow linearly with the number of picks,
// options and slots (compare the per-item time across the ranges).
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "palvo/domain/catalog/rules.h"

namespace {

// Joins pieces; also keeps GCC 12's -Wrestrict false positive on chained
// `const char* + std::string` away.
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (auto p : pieces) out.append(p);
  return out;
}

std::string item_view(const std::string& id) {
  return cat({R"({"item":{"id":")", id,
              R"(","sizes":[{"label":"S","price":1500,"is_active":true},{"label":"M","price":1800,"is_active":true},)"
              R"({"label":"L","price":2100,"is_active":true}]}})"});
}

std::string combo(int slots) {
  std::string out = R"({"id":"meal","price":9900,"is_active":true,"name_translations":{"ar":"وجبة","en":"Meal"},)"
                    R"("windows":[],"slots":[)";
  for (int i = 0; i < slots; ++i) {
    if (i) out += ",";
    const std::string n = std::to_string(i);
    out += cat({R"({"id":"s)", n, R"(","name":"Slot )", n, R"(","sort":)", n,
                R"(,"min":0,"max":1,"choices":[{"category_id":"cat)", n, R"("},{"menu_item_id":"item)", n,
                R"(","surcharge":250,"included_size_label":"M","size_surcharges":[{"size_label":"L","surcharge":300}]}]})"});
  }
  return out + "]}";
}

std::string picks(int slots) {
  std::string out = "[";
  for (int i = 0; i < slots; ++i) {
    if (i) out += ",";
    const std::string n = std::to_string(i);
    out += cat({R"({"slot_id":"s)", n, R"(","view":)", item_view(cat({"item", n})), R"(,"selection":{"size_label":"L"}})"});
  }
  return out + "]";
}

void BM_MealPreview(benchmark::State& state) {
  const std::string c = combo(4);
  const std::string p = picks(4);
  for (auto _ : state) benchmark::DoNotOptimize(palvo::rules::combo_quote(c, p, 1));
}
BENCHMARK(BM_MealPreview)->Unit(benchmark::kMicrosecond);

void BM_ComboQuoteBySlots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string c = combo(n);
  const std::string p = picks(n);
  for (auto _ : state) benchmark::DoNotOptimize(palvo::rules::combo_quote(c, p, 1));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComboQuoteBySlots)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMicrosecond);

void BM_SlotsForBySlots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string c = combo(n);
  for (auto _ : state) benchmark::DoNotOptimize(palvo::rules::combo_slots_for(c, "item7", std::string("cat3")));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SlotsForBySlots)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMicrosecond);

void BM_PriceOptionsByPicks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string catalog = R"({"item":{"id":"latte","recipe":[{"size_label":"L","category":"milk","ingredient_id":"whole"}],)"
                        R"("optionals":[{"id":"e","price":100}]},"options":[)";
  std::string selection = R"({"size_label":"L","optionals":["e"],"options":[)";
  for (int i = 0; i < n; ++i) {
    if (i) {
      catalog += ",";
      selection += ",";
    }
    const std::string id = cat({"o", std::to_string(i)});
    // Every fourth option is a milk swap, so families collapse too.
    catalog += cat({R"({"id":")", id, R"(","name":"N","kind":")", i % 4 ? "extra" : "milk_type",
                    R"(","price":100,"ingredients":[{"id":"a","name":"A","unit":"g"}],"sized":[["L","a","B","g"]]})"});
    selection += cat({R"({"id":")", id, R"(","quantity":2})"});
  }
  catalog += "]}";
  selection += "]}";
  for (auto _ : state) benchmark::DoNotOptimize(palvo::rules::price_options(catalog, selection));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PriceOptionsByPicks)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
