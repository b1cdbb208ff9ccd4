// The orders page as a person sees it: the real shell offscreen over the sales
// demo (8,505 orders of the shared month and the counter-2 sales), the period
// set to the whole month, every time measured to a rendered frame:
//  - navigating from a page with no content to the orders page, to the first
//    frame that shows its rows (the figures over the whole selection included);
//  - a filter change (status: voided, then all again) to the frame that shows
//    the new rows;
//  - a bare frame of the same window, so that the ratios mean something.
// And the export of every demo order (the service's answer, the five sheets
// built, the workbook written) against writing the same workbook with the
// writer alone, taken in turns. Goal: within 1.5 times the writer alone.

#include "../support/goal.h"
#include "orders/orders_models.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_areas.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/sell/sell_area.h"
#include "palvo/app/sell/sell_mocks.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/routes.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_sell.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/workbook/writer.h"
#include "shell_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

// The demo's month, in the demo's own time.
constexpr const char* kFrom = "2026-09-07T21:00:00Z";
constexpr const char* kTo = "2026-10-08T20:59:59Z";

struct Dashboard : bench::ShellWindow {
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);

  Dashboard() {
    // The sales demo's phone and close checks are the native rules, through the bridge as boot installs them.
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_sales_floor(*server, *db);
    auto gateway = std::make_shared<testing::FakeGateway>();
    gateway->stored = testing::user("u1");
    gateway->stored->user.name = "Owner";
    gateway->stored->user.org_id = mock::SeedIds::cafe_org();
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider,
                     std::shared_ptr<const Strings>(load_dash_strings(
                         qt_asset_reader(), {{"sell",
                                              {"packages/dashboard_sell/assets/i18n/en.json",
                                               "packages/dashboard_sell/assets/i18n/ar.json"}}})));
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());
    c.override_value(shell::dashAreasProvider, shell::areas_with_screens({{"sell", sell::area_module().pages}}));
    open({palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
          palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_shell,
          palvo::qml::register_palvo_dashboard_sell},
         1280, 900);
    view.requestActivate();
    settle();
    c.notifier(scopeProvider).set_custom_range(kFrom, kTo);
    settle();
  }

  int frames_until(const std::function<bool()>& shown, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      QCoreApplication::processEvents();
      const bool done = shown();
      frame();
      if (done) return n;
    }
    std::fprintf(stderr, "gave up waiting for the expected frame\n");
    std::abort();
  }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      if (QQuickItem* hit = find(child, name)) return hit;
    }
    return nullptr;
  }
  sell::OrdersPageModel* orders() {
    QQuickItem* page = find(view.rootObject(), QStringLiteral("ordersPage"));
    return page ? page->findChild<sell::OrdersPageModel*>() : nullptr;
  }
  bool rows_shown(const char* status) {
    sell::OrdersPageModel* m = orders();
    if (!m || m->status() != ViewModel::Status::Ready || m->rows()->count() != 20) return false;
    return status == nullptr || m->rows()->get(0).value("status").toString() == QLatin1String(status);
  }
};

double ms_since(const QElapsedTimer& t) {
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

std::vector<double> g_to_orders, g_filter, g_bare;
double g_first_visit = 0;
std::unique_ptr<Dashboard> g_dash;
Dashboard& dashboard() {
  if (!g_dash) g_dash = std::make_unique<Dashboard>();
  return *g_dash;
}

void BM_NavigateToOrdersFirstFrame(benchmark::State& state) {
  Dashboard& d = dashboard();
  if (g_first_visit == 0) {
    d.model->navigate("/floor");
    d.settle();
    QElapsedTimer t;
    t.start();
    d.model->navigate("/orders");
    d.frames_until([&] { return d.rows_shown(nullptr); });
    g_first_visit = ms_since(t);
  }
  for (auto _ : state) {
    state.PauseTiming();
    d.model->navigate("/floor");
    d.settle();
    // The list is read again, as a visit after the answers went stale would.
    d.container->read(queryCacheProvider)->clear();
    d.frame();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    d.model->navigate("/orders");
    d.frames_until([&] { return d.rows_shown(nullptr); });
    g_to_orders.push_back(ms_since(t));
  }
}
BENCHMARK(BM_NavigateToOrdersFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_FilterChangeNextFrame(benchmark::State& state) {
  Dashboard& d = dashboard();
  d.model->navigate("/orders");
  d.frames_until([&] { return d.rows_shown(nullptr); });
  bool voided = false;
  for (auto _ : state) {
    voided = !voided;
    QElapsedTimer t;
    t.start();
    d.orders()->setFilter("status", voided ? "voided" : "");
    d.frames_until([&] {
      sell::OrdersPageModel* m = d.orders();
      return voided ? d.rows_shown("voided") : (m->filter("status").isEmpty() && d.rows_shown(nullptr) &&
                                                m->total() > 1000);
    });
    g_filter.push_back(ms_since(t));
  }
}
BENCHMARK(BM_FilterChangeNextFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_BareFrameOfTheSameWindow(benchmark::State& state) {
  Dashboard& d = dashboard();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    d.view.rootObject()->setOpacity(d.view.rootObject()->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    d.frame();
    g_bare.push_back(ms_since(t));
  }
}
BENCHMARK(BM_BareFrameOfTheSameWindow)->Iterations(40)->Unit(benchmark::kMillisecond);

// Times the in-process demo's own work: its handler runs inside send().
class TimedTransport final : public ApiTransport {
 public:
  explicit TimedTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    QElapsedTimer t;
    t.start();
    auto answer = inner_->send(request);
    spent_ms += ms_since(t);
    return answer;
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  double spent_ms = 0;

 private:
  std::shared_ptr<ApiTransport> inner_;
};

// The export: the service's answer for every order of the month, the
// workbook's five sheets, its description and the writer.
struct ExportRun {
  Dashboard& d = dashboard();
  std::shared_ptr<TimedTransport> timed = std::make_shared<TimedTransport>(d.server);
  std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(timed);
  std::string spec;
  size_t orders = 0;
  std::vector<double> demo_ms;  // the demo's share of each export

  std::string build(const std::vector<api::OrderExport>& data) const {
    const auto words = [](const std::string& key) { return key; };
    // The exporter's description of the workbook; nothing is saved here.
    const DashExporter exporter(nullptr, nullptr, d.container->read(formatProvider), d.container->read(tProvider));
    return json::write(exporter.workbook_spec(sell::orders_workbook(data, words, "en", "Palvo-Orders")).to_json());
  }
  // One whole export; answers the milliseconds it took.
  double once() {
    QElapsedTimer t;
    t.start();
    bool done = false;
    timed->spent_ms = 0;
    api->orders()
        .export_orders(*parse_iso_date_time(kFrom), *parse_iso_date_time(kTo))
        .on_complete([&](const Future<api::ExportResponse>& f) {
          orders = f.get().data.size();
          spec = build(f.get().data);
          benchmark::DoNotOptimize(palvo::workbook::xlsx_write(spec, std::nullopt));
          done = true;
        });
    while (!done) QCoreApplication::processEvents();
    demo_ms.push_back(timed->spent_ms);
    return ms_since(t);
  }
  double writer_alone() const {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(palvo::workbook::xlsx_write(spec, std::nullopt));
    return ms_since(t);
  }
};

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using namespace palvo::app;
  using palvo::bench::median;
  const double to_orders = median(g_to_orders);
  const double filter = median(g_filter);
  const double bare = median(g_bare);
  std::printf("bare frame of the window: median %.2f ms\n", bare);
  std::printf("first visit to the orders page (components compiled, month read): %.2f ms\n", g_first_visit);
  std::printf("navigate to the orders page, first frame with its rows: median %.2f ms, %.1fx a bare frame\n",
              to_orders, bare > 0 ? to_orders / bare : 0);
  std::printf("filter change to the frame with the new rows: median %.2f ms, %.1fx a bare frame\n", filter,
              bare > 0 ? filter / bare : 0);

  ExportRun run;
  run.once();  // warm: the month's lines read once
  const auto pair = palvo::bench::interleaved(
      7, [&] { return run.once(); }, [&] { return run.writer_alone(); });
  std::printf("orders export of %zu orders: median %.1f ms; the writer alone on the same workbook %.1f ms\n",
              run.orders, pair.measure, pair.anchor);
  const double demo = median(run.demo_ms);
  std::printf("of which the in-process demo making its answer: median %.1f ms; the export without it %.2fx the writer\n",
              demo, pair.anchor > 0 ? (pair.measure - demo) / pair.anchor : 0);
  palvo::bench::report_ratio("orders export", "workbook writer alone",
                             palvo::bench::versus(pair.measure, pair.anchor, "ms"), pair.ratio(), 1.5);
  g_dash.reset();
  return 0;
}
