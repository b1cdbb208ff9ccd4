// Goal: a table lookup is no slower than a std::unordered_map lookup of the
// same rows, and under 100 ns. Keys are visited in a shuffled order so that
// neither side profits from walking its storage in sequence. The Google
// Benchmark cases show each side alone; the goal's line times one pass over
// every key (hits and the misses among them) by each side in turns, 31 rounds,
// and compares the medians per lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palvo/i18n/i18n.h"
#include "palvo/json.h"
#include "../support/goal.h"

namespace {

struct Rows {
  std::vector<std::string> keys;  // shuffled, plus misses
  std::unordered_map<std::string, std::string> en;
  std::unordered_map<std::string, std::string> ar;
};

const Rows& rows() {
  static const Rows loaded = [] {
    Rows r;
    std::ifstream in(PALVO_I18N_DATA, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = palvo::json::parse(text.str());
    if (!parsed) return r;
    for (const auto& row : parsed.value().items()) {
      const std::string& key = row.find("key")->text();
      r.keys.push_back(key);
      if (const auto* en = row.find("en"); en != nullptr && en->is_string()) r.en[key] = en->text();
      r.ar[key] = row.find("ar")->text();
    }
    // One miss in sixteen, the way callers probe composed keys.
    const std::size_t hits = r.keys.size();
    for (std::size_t i = 0; i < hits; i += 16) r.keys.push_back(r.keys[i] + "_missing");
    std::shuffle(r.keys.begin(), r.keys.end(), std::mt19937(42));
    return r;
  }();
  return loaded;
}

bool have_rows(benchmark::State& state) {
  if (rows().keys.empty()) state.SkipWithError("cannot read the translation data file");
  return !rows().keys.empty();
}

void BM_TableLookup(benchmark::State& state) {
  if (!have_rows(state)) return;
  const auto& keys = rows().keys;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(palvo::i18n::en(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_TableLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
  if (!have_rows(state)) return;
  const auto& r = rows();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto it = r.en.find(r.keys[i]);
    benchmark::DoNotOptimize(it == r.en.end() ? std::string_view{} : std::string_view(it->second));
    if (++i == r.keys.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapLookup);

// tr() with its Arabic-then-English chain and the owned copy it returns,
// against the same chain over two maps.
void BM_TableTr(benchmark::State& state) {
  if (!have_rows(state)) return;
  const auto& keys = rows().keys;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(palvo::i18n::tr("ar", keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_TableTr);

void BM_UnorderedMapTr(benchmark::State& state) {
  if (!have_rows(state)) return;
  const auto& r = rows();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& key = r.keys[i];
    std::string text;
    if (auto it = r.ar.find(key); it != r.ar.end()) {
      text = it->second;
    } else if (auto e = r.en.find(key); e != r.en.end()) {
      text = e->second;
    } else {
      text = key;
    }
    benchmark::DoNotOptimize(text);
    if (++i == r.keys.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapTr);

void BM_TableTrCounted(benchmark::State& state) {
  const std::map<std::string, std::string> params{{"count", " 12 "}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(palvo::i18n::tr_counted("ar", "combo.pick_n", params));
  }
}
BENCHMARK(BM_TableTrCounted);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Rows& r = rows();
  if (r.keys.empty()) return 1;
  const auto per_lookup = [&](auto&& lookup) {
    return [&r, lookup] {
      const double ms = palvo::bench::elapsed_ms([&] {
        for (int pass = 0; pass < 20; ++pass) {
          for (const std::string& key : r.keys) benchmark::DoNotOptimize(lookup(key));
        }
      });
      return ms * 1e6 / (20.0 * static_cast<double>(r.keys.size()));  // nanoseconds
    };
  };
  const auto pair = palvo::bench::interleaved(
      31, per_lookup([](const std::string& key) { return palvo::i18n::en(key); }),
      per_lookup([&r](const std::string& key) {
        const auto it = r.en.find(key);
        return it == r.en.end() ? std::string_view{} : std::string_view(it->second);
      }));
  palvo::bench::report_ratio("Translation lookup", "std::unordered_map",
                             palvo::bench::versus(pair.measure, pair.anchor, "ns"), pair.ratio(), 1.0);
  return 0;
}
