// A cart of 100 lines (add-ons, optional fields, combos, staff marks, deal
// cuts) re-priced from its stored form: the lines and deal applications read
// from the key-value table, every line's view and total worked out. The goal
// is under 1 ms per re-pricing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "palvo/cart/cart.h"
#include "palvo/store/store.h"

namespace fs = std::filesystem;
using namespace palvo;

namespace {

// Times the re-pricing of one fixed cart twice, once reading it from the store and once from lines
// loaded beforehand. Both benchmarks share a store that is built on first use, so its set-up stays
// out of the timed loops. The reporter picks up each benchmark's time as it is printed, and main
// prints the two against the goal before it releases the store and deletes its directory.
std::shared_ptr<store::Store>& cart_store() {
  static std::shared_ptr<store::Store> st = [] {
    const fs::path dir = fs::temp_directory_path() / ("palvo_cart_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto s = *store::Store::open((dir / "core.db").string());
    std::vector<cart::StoredLine> lines;
    for (int n = 0; n < 100; ++n) {
      cart::StoredLine l;
      l.item_id = "item-" + std::to_string(n);
      l.name = "Item " + std::to_string(n);
      l.unit_price_minor = 1500 + n;
      l.qty = 1 + n % 3;
      if (n % 2 == 0) l.size_label = "L";
      l.addons = {{"add-a", "Extra shot", 250, 1}, {"add-b", "Syrup", 100, 2}};
      l.optionals = {{"opt-1", "Oat milk", 300}};
      if (n % 10 == 0) {
        l.combo = cart::StoredCombo{{{"s1", "Main", "m", "Burger", std::nullopt, 1, 0, 5000, 0, {}, {}, std::nullopt},
                                     {"s2", "Side", "f", "Fries", "M", 1, 0, 1500, 200, {}, {}, std::nullopt}}};
      }
      if (n % 7 == 0) l.staff_drink = cart::StoredStaffMark{"m" + std::to_string(n), "", std::nullopt, 1000};
      if (n % 3 == 0) {
        l.deal_cut = 300;
        l.deal_name = "Happy hour";
      }
      lines.push_back(std::move(l));
    }
    (void)cart::save(*s, std::nullopt, lines);
    std::string apps = "[";
    for (int n = 0; n < 30; ++n) {
      if (n != 0) apps += ',';
      // The keys step by three to land on lines that carry a deal cut: n = 2 names item-6 and the
      // last, n = 29, names item-87.
      apps += R"({"id":"a)" + std::to_string(n) + R"(","deal_id":"d","name":"Happy hour","times":1,"discount":300,)"
              R"("lines":[{"key":"item-)" + std::to_string(n * 3) + R"(","units":1,"discount":300}]})";
    }
    apps += "]";
    (void)s->kv_put("cart:deals", apps);
    return s;
  }();
  return st;
}

void BM_RepriceCart100(benchmark::State& state) {
  auto& st = cart_store();
  for (auto _ : state) {
    auto views = cart::lines(*st, std::nullopt);
    auto apps = cart::deals::load_apps(*st, std::nullopt);
    int64_t total = 0;
    int64_t cut = 0;
    for (const auto& v : *views) {
      total += v.staff ? v.staff->charged_minor : v.total_minor;
      cut += v.deal_cut_minor;
    }
    benchmark::DoNotOptimize(total - cut + static_cast<int64_t>(apps.size()));
  }
}
BENCHMARK(BM_RepriceCart100)->Unit(benchmark::kMicrosecond);

// The same re-pricing over lines already in memory (the views and totals alone).
void BM_RepriceCart100InMemory(benchmark::State& state) {
  auto& st = cart_store();
  // Loading happens once, before the loop, so storage reads are left out of the measured time.
  const auto stored = *cart::load(*st, std::nullopt);
  for (auto _ : state) {
    auto views = cart::view(stored);
    int64_t total = 0;
    for (const auto& v : views) total += (v.staff ? v.staff->charged_minor : v.total_minor) - v.deal_cut_minor;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_RepriceCart100InMemory)->Unit(benchmark::kMicrosecond);

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // The names must match the functions exactly. The adjusted time is in the unit set at
  // registration, microseconds here, which is what the 1000 in print() is compared with.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.benchmark_name() == "BM_RepriceCart100") us_ = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_RepriceCart100InMemory") mem_us_ = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print() const {
    std::printf("\n%-28s %10.1f us  goal < 1000 us: %s\n", "RepriceCart100 (from store)", us_,
                us_ < 1000 ? "met" : "NOT MET");
    std::printf("%-28s %10.1f us  goal < 1000 us: %s\n", "RepriceCart100 (in memory)", mem_us_,
                mem_us_ < 1000 ? "met" : "NOT MET");
  }

 private:
  double us_ = 0;
  double mem_us_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print();
  // The path is taken while the store is still there, since the next line empties the shared
  // pointer that cart_store() hands out by reference.
  const std::string path = cart_store()->path();
  cart_store().reset();
  fs::remove_all(fs::path(path).parent_path());
  benchmark::Shutdown();
  return 0;
}
