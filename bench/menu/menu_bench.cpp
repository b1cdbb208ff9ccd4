// The items tab with 2,000 demo items: one search keystroke, from the search
// setter to the tab's rebuilt rows (the service's answer included, in-process);
// and the menu export of the 2,000 items (fetched page by page, sheets built,
// the workbook description made and written) against writing the same
// description with the workbook writer alone. The in-process demo's own
// time inside the export (its handlers making the four answers) is measured
// apart and printed, with the ratio the export has without it. The export's
// floor is printed too: the writer plus only reading the service's answers
// into records (the pages' JSON parsed and decoded, nothing else), which any
// export of these items has to do; and what the export does beyond the
// writer, part by part (the demo's handlers, decoding, building the sheets
// and the writer's text), each timed in turns with the writer.
#include <benchmark/benchmark.h>

#include "items/items_export.h"
#include "items/items_tab_model.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/workbook/writer.h"

#include <QCoreApplication>

#include <malloc.h>
#include <time.h>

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

constexpr int kItems = 2000;

// Every zone read as UTC: the export's dates do not matter here.
class UtcZones final : public ZoneRules {
 public:
  static std::string date_of(int64_t at_ms) {
    const auto day = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(at_ms)));
    const std::chrono::year_month_day ymd(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
  }
  std::optional<ZoneLocalParts> local_parts(const std::string&, int64_t at_ms) const override {
    const int64_t in_day = ((at_ms % 86'400'000) + 86'400'000) % 86'400'000;
    return ZoneLocalParts{date_of(at_ms), static_cast<int>(in_day / 3'600'000), static_cast<int>(in_day / 60'000 % 60)};
  }
  std::optional<int64_t> local_instant(const std::string&, const std::string&, int, int) const override {
    return std::nullopt;
  }
  std::optional<std::string> business_date(const std::string&, int64_t at_ms) const override { return date_of(at_ms); }
  std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string&, const std::string&) const override {
    return std::nullopt;
  }
  std::optional<std::string> week_start(const std::string&) const override { return std::nullopt; }
  std::optional<std::pair<std::string, std::string>> pay_period(const std::string&, int64_t) const override {
    return std::nullopt;
  }
};

struct World {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  World() {
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    // The seeded 40 items, then copies up to 2,000.
    auto& items = db->table("menu_items");
    const std::vector<mock::Row> seeded(items.view().begin(), items.view().end());
    for (int i = static_cast<int>(seeded.size()); i < kItems; ++i) {
      mock::Row r = seeded[static_cast<size_t>(i) % seeded.size()];
      mock::set_member(r, "id", mock::mock_uuid("bench-item:" + std::to_string(i)));
      mock::set_member(r, "name", mock::text_of(r, "name").value_or("") + " " + std::to_string(i));
      items.insert(r, false);
    }
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.capabilities = {"menu.items.read", "menu.items.edit", "recipes.read"};
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
  }
  void settle() { clock.run_pending(); }
};

std::map<std::string, double> g_ns;
std::vector<double> g_demo_ms_per_export;  // one per repetition

// Times the demo service's own work: its handler runs inside send().
class TimedTransport final : public ApiTransport {
 public:
  explicit TimedTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    const auto start = std::chrono::steady_clock::now();
    auto answer = inner_->send(request);
    spent += std::chrono::steady_clock::now() - start;
    return answer;
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  std::chrono::steady_clock::duration spent{};

 private:
  std::shared_ptr<ApiTransport> inner_;
};

void BM_ItemsSearchKeystroke(benchmark::State& state) {
  World w;
  ItemsTabModel tab;
  tab.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  tab.setBranchId("");
  tab.attach(w.c);
  w.settle();
  const char* typed[] = {"l", "la", "lat", "latt", "latte", "latt", "lat", "la"};
  size_t i = 0;
  for (auto _ : state) {
    // Past the answers' fresh time, so every keystroke reads the service again.
    state.PauseTiming();
    w.clock.advance(kQueryStaleMs + 1);
    state.ResumeTiming();
    tab.setSearch(typed[i++ % std::size(typed)]);
    w.settle();
    benchmark::DoNotOptimize(tab.rows()->count());
  }
}
BENCHMARK(BM_ItemsSearchKeystroke)->Unit(benchmark::kMillisecond);

struct ExportWorld : World {
  std::vector<api::Category> categories;
  std::vector<api::AddonItem> addons;
  DashExporter exporter{nullptr, nullptr, DashFormat(std::make_shared<UtcZones>(), "en", "UTC"),
                        Translator(std::make_shared<const Strings>(std::map<std::string, StringTable>{}), "en")};
  CatalogQuery query;
  ExportWorld() {
    query.org_id = mock::SeedIds::cafe_org();
    auto api = c->read(apiProvider);
    api->menu().list_categories(query.org_id).on_complete([this](const auto& f) { categories = f.get(); });
    api->menu().list_addon_items(query.org_id).on_complete([this](const auto& f) { addons = f.get(); });
    settle();
  }
  // The writer's input as the export gateway writes it.
  std::string spec_json(const std::vector<api::MenuItemWithCosts>& items) const {
    const auto words = [](const std::string&, const std::string& fallback) { return fallback; };
    return exporter.workbook_spec(menu_workbook(items, categories, addons, words, "en")).to_json_text();
  }
};

void BM_MenuExport(benchmark::State& state) {
  ExportWorld w;
  auto timed = std::make_shared<TimedTransport>(w.server);
  auto export_api = api_with_headers(timed);
  int64_t runs = 0;
  for (auto _ : state) {
    // As the items tab does: the sheets are built from the fetched items where they lie.
    size_t written = 0;
    fetch_menu_items(export_api, w.query).on_complete([&](const auto& f) {
      auto bytes = palvo::workbook::xlsx_write(w.spec_json(f.get()), std::nullopt);
      benchmark::DoNotOptimize(bytes);
      written += 1;
    });
    w.settle();
    if (written != 1) state.SkipWithError("the export did not finish");
    ++runs;
  }
  if (runs > 0) {
    g_demo_ms_per_export.push_back(std::chrono::duration<double, std::milli>(timed->spent).count() /
                                   static_cast<double>(runs));
  }
}
BENCHMARK(BM_MenuExport)->Unit(benchmark::kMillisecond);

void BM_WorkbookWriterAlone(benchmark::State& state) {
  ExportWorld w;
  std::vector<api::MenuItemWithCosts> items;
  fetch_menu_items(api_with_headers(w.server), w.query).on_complete([&](const auto& f) { items = f.get(); });
  w.settle();
  const std::string spec = w.spec_json(items);
  for (auto _ : state) {
    auto bytes = palvo::workbook::xlsx_write(spec, std::nullopt);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WorkbookWriterAlone)->Unit(benchmark::kMillisecond);

// Building the sheets' description from the fetched items (the workbook's
// cells as the writer takes them), apart from fetching and writing.
void BM_BuildSheets(benchmark::State& state) {
  ExportWorld w;
  std::vector<api::MenuItemWithCosts> items;
  fetch_menu_items(api_with_headers(w.server), w.query).on_complete([&](const auto& f) { items = f.get(); });
  w.settle();
  for (auto _ : state) benchmark::DoNotOptimize(w.spec_json(items));
}
BENCHMARK(BM_BuildSheets)->Unit(benchmark::kMillisecond);

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The export and the writer alone timed in turns, so that both see the same
// load of a shared machine: the median of the pairs' ratios.
struct Paired {
  double ratio = 0;
  double ratio_without_demo = 0;
  double export_ms = 0;
  double alone_ms = 0;
  double cpu_ratio = 0;  // of the thread's CPU time: what a loaded machine's waits do not change
};

// Keeps every request the export sent and answer it was given, in order, so
// that making and reading them can be timed on their own.
class RecordingTransport final : public ApiTransport {
 public:
  explicit RecordingTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    requests.push_back(request);
    auto answer = inner_->send(request);
    answer.on_complete([this](const Future<ApiResponse>& f) {
      if (f.has_value()) answers.push_back(f.get());
    });
    return answer;
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  std::vector<ApiRequest> requests;
  std::vector<ApiResponse> answers;

 private:
  std::shared_ptr<ApiTransport> inner_;
};

// The floor: the writer alone plus decoding the export's answers, timed in
// turns with the writer; the median ratio of (writer + decoding) to writer.
double floor_ratio(int pairs) {
  ExportWorld w;
  auto recording = std::make_shared<RecordingTransport>(w.server);
  std::string spec;
  fetch_menu_items(api_with_headers(recording), w.query).on_complete([&](const auto& f) { spec = w.spec_json(f.get()); });
  w.settle();
  std::vector<ApiResponse> pages;
  for (const auto& a : recording->answers) {
    if (a.body.find("\"total_pages\"") != std::string::npos) pages.push_back(a);
  }
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::vector<double> ratios;
  for (int i = 0; i < pairs + 3; ++i) {
    const auto a = Clock::now();
    size_t decoded = 0;
    for (const auto& page : pages) {
      decoded += api::decode_record<api::PaginatedMenuItems>(page, "list_menu_catalog").data.size();
    }
    benchmark::DoNotOptimize(decoded);
    const auto b = Clock::now();
    benchmark::DoNotOptimize(palvo::workbook::xlsx_write(spec, std::nullopt));
    const auto c = Clock::now();
    if (i < 3) continue;
    ratios.push_back((ms(b - a) + ms(c - b)) / ms(c - b));
  }
  return median(ratios);
}

// What the export does beyond the writer, each part timed on its own in turns
// with the writer (medians of the parts' ratios to it): the demo's handlers
// answering the export's requests again, reading those answers into records,
// and building the sheets and the writer's text from the records.
struct Parts {
  double demo = 0;
  double decoding = 0;
  double sheets = 0;
};

Parts export_parts(int pairs) {
  ExportWorld w;
  auto recording = std::make_shared<RecordingTransport>(w.server);
  std::vector<api::MenuItemWithCosts> items;
  fetch_menu_items(api_with_headers(recording), w.query).on_complete([&](const auto& f) { items = f.get(); });
  w.settle();
  const std::string spec = w.spec_json(items);
  const std::vector<ApiRequest> requests = recording->requests;
  const std::vector<ApiResponse> pages = recording->answers;
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::vector<double> demo, decoding, sheets;
  for (int i = 0; i < pairs + 3; ++i) {
    const auto a = Clock::now();
    size_t answered = 0;
    for (const auto& request : requests) {
      w.server->send(request).on_complete([&](const Future<ApiResponse>& f) { answered += f.get().body.size(); });
    }
    benchmark::DoNotOptimize(answered);
    const auto b = Clock::now();
    size_t decoded = 0;
    for (const auto& page : pages) {
      decoded += api::decode_record<api::PaginatedMenuItems>(page, "list_menu_catalog").data.size();
    }
    benchmark::DoNotOptimize(decoded);
    const auto c = Clock::now();
    benchmark::DoNotOptimize(w.spec_json(items));
    const auto d = Clock::now();
    benchmark::DoNotOptimize(palvo::workbook::xlsx_write(spec, std::nullopt));
    const auto e = Clock::now();
    if (i < 3) continue;
    demo.push_back(ms(b - a) / ms(e - d));
    decoding.push_back(ms(c - b) / ms(e - d));
    sheets.push_back(ms(d - c) / ms(e - d));
  }
  return {median(demo), median(decoding), median(sheets)};
}

Paired paired_ratio(int pairs) {
  ExportWorld w;
  auto timed = std::make_shared<TimedTransport>(w.server);
  auto export_api = api_with_headers(timed);
  std::string spec;
  fetch_menu_items(export_api, w.query).on_complete([&](const auto& f) { spec = w.spec_json(f.get()); });
  w.settle();
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::vector<double> ratios, without, exports, alones, cpu_ratios;
  for (int i = 0; i < pairs + 3; ++i) {
    timed->spent = {};
    const auto a = Clock::now();
    const double ca = thread_cpu_ms();
    fetch_menu_items(export_api, w.query).on_complete([&](const auto& f) {
      benchmark::DoNotOptimize(palvo::workbook::xlsx_write(w.spec_json(f.get()), std::nullopt));
    });
    w.settle();
    const auto b = Clock::now();
    const double cb = thread_cpu_ms();
    benchmark::DoNotOptimize(palvo::workbook::xlsx_write(spec, std::nullopt));
    const auto c = Clock::now();
    const double cc = thread_cpu_ms();
    if (i < 3) continue;  // warming up
    cpu_ratios.push_back((cb - ca) / (cc - cb));
    ratios.push_back(ms(b - a) / ms(c - b));
    without.push_back((ms(b - a) - ms(timed->spent)) / ms(c - b));
    exports.push_back(ms(b - a));
    alones.push_back(ms(c - b));
  }
  return {median(ratios), median(without), median(exports), median(alones), median(cpu_ratios)};
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of the repetitions when there are several, else the one run.
    for (const auto& r : runs) {
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_[name] = g_ns[name] = r.GetAdjustedRealTime();
      } else if (!medians_.count(name)) {
        g_ns[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::map<std::string, double> medians_;
};


}  // namespace

int main(int argc, char** argv) {
  // The allocator keeps what it has been given. Left to its defaults, it hands
  // the writer's large buffers back to the system after each turn, and the
  // next turn faults its memory in again page by page: that fell on whichever
  // side ran after the other's frees (the export of each pair, which then
  // measured about twice its own time) and measured the allocator, not the
  // export.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Recorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double keystroke = g_ns["BM_ItemsSearchKeystroke"];
  const double exported = g_ns["BM_MenuExport"];
  const double alone = g_ns["BM_WorkbookWriterAlone"];
  std::printf("search keystroke to rebuilt rows: %.2f ms (goal under 16 ms to the next frame)\n", keystroke);
  if (alone > 0) {
    const double demo = median(g_demo_ms_per_export);
    std::printf("menu export / writer alone: %.2f (goal within 1.3)\n", exported / alone);
    std::printf("of the export's %.2f ms the in-process demo's handlers took %.2f ms; without them: %.2f\n", exported,
                demo, (exported - demo) / alone);
  }
  if (g_ns.count("BM_MenuExport") != 0) {
    const Paired p = paired_ratio(31);
    std::printf("timed in turns, medians of 31 pairs: export %.2f ms, writer alone %.2f ms, ratio %.2f, without the "
                "demo's handlers %.2f\n",
                p.export_ms, p.alone_ms, p.ratio, p.ratio_without_demo);
    std::printf("the same pairs by the thread's CPU time: ratio %.2f\n", p.cpu_ratio);
    std::printf("floor: the writer plus decoding the answers alone, %.2f of the writer alone\n", floor_ratio(31));
    const Parts parts = export_parts(31);
    std::printf("beyond the writer, each part in turns with it (medians of 31): the demo's handlers %.2f, decoding the "
                "answers %.2f, building the sheets and their text %.2f of the writer alone\n",
                parts.demo, parts.decoding, parts.sheets);
  }
  return 0;
}
