// The financial report's profitability ledger as a person sees it, offscreen
// over the reports demo with a ledger of 3,000 item sizes, every time measured
// to a rendered frame:
//  - the page opened to the first frame that shows the ledger's first page
//    (goal: under 16 ms): from creating the page to the end of the first
//    rendered frame in which the table holds its first 50 rows. The first
//    opening reads the answer from the demo service; later ones find it in the
//    query cache, as a page opened after the intent to open it has warmed it
//    does, so the median is the page over an answer already in;
//  - a sort by margin to the frame that shows it (goal: under 16 ms);
//  - the page scrolled down and up again, a frame a step (goal: under 16 ms);
//  - a bare frame of the same window, so that the ratios mean something;
//  - what is left when the rows cost nothing, to tell the page's own cost from
//    the ledger's: the same page over a ledger of one page (50 rows) and over a
//    ledger without rows, each opened the same way; and a bare page of plain
//    texts, one for each cell the ledger's first frame shows, created to its
//    first frame.
// Medians and ratios are printed after the run, and one line per goal for
// scripts/bench.

#include "ledger_text.h"
#include "palvo/api/insights_api.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/words.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {
namespace {

constexpr int kRows = 3000;
constexpr int kPageRows = 50;

struct Window {
  SystemClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  QQuickView view;
  QQmlComponent* financial = nullptr;
  QQuickItem* page = nullptr;

  // The demo's ledger, grown (or cut) to `rows` item sizes.
  explicit Window(int rows) {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_reports_demo(*server, *db);
    const auto ledger = std::make_shared<Json>(json::parse(bench::ledger_text(rows)).value());
    server->on("GET", api::insights_paths::menu_margin_ledger_route,
               [ledger](mock::MockRequest&) { return mock::MockResponse::ok(*ledger); });
    auto gateway = std::make_shared<testing::FakeGateway>();
    gateway->stored = testing::user("u1");
    gateway->stored->user.name = "Owner";
    gateway->stored->user.role = "org_admin";
    gateway->stored->user.org_id = mock::SeedIds::cafe_org();
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                          qt_asset_reader(), {{"reports", area_text_files("dashboard_reports")}})));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());

    static const bool registered = [] {
      for (auto r : {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                     palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports})
        r();
      palvo::design::registerBundledFonts();
      return true;
    }();
    (void)registered;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(*view.engine(), container);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1440, 900);
    auto* root = new QQmlComponent(view.engine(), &view);
    root->setData("import QtQuick\nimport Palvo.Design\nRectangle { color: Theme.background }",
                  QUrl(QStringLiteral("qrc:/bench-root.qml")));
    view.setContent(QUrl(), root, root->create());
    view.show();
    financial = component("import QtQuick\nimport Palvo.Kit\nimport Palvo.Reports\n"
                          "Item { anchors.fill: parent; DashOverlayMirroring {} "
                          "FinancialReportPage { anchors.fill: parent } }",
                          "qrc:/bench-financial.qml");
    settle();
  }

  QQmlComponent* component(const QByteArray& qml, const char* url) {
    auto* made = new QQmlComponent(view.engine(), &view);
    made->setData(qml, QUrl(QString::fromLatin1(url)));
    if (!made->errors().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(made->errorString()));
    return made;
  }
  void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void frame() { benchmark::DoNotOptimize(view.grabWindow()); }
  void close_page() {
    if (page) {
      delete page;
      page = nullptr;
    }
    settle();
  }
  // As the shell's page loader builds a page: in the window from the start,
  // so that its bindings first run at the window's size.
  void open(QQmlComponent* what = nullptr) {
    QQmlComponent* made = what ? what : financial;
    QObject* obj = made->beginCreate(view.engine()->rootContext());
    page = qobject_cast<QQuickItem*>(obj);
    if (page) page->setParentItem(view.rootObject());
    made->completeCreate();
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
    if (!item) return nullptr;
    if (item->objectName() == name && item->isVisible()) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children)
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* find(const QString& name) { return find(page, name); }
  QObject* ledger_state() {
    QQuickItem* table = find(QStringLiteral("finLedger"));
    return table ? table->property("state_").value<QObject*>() : nullptr;
  }
  int shown_rows() {
    QObject* s = ledger_state();
    return s ? s->property("shownCount").toInt() : 0;
  }
  bool has_report() {
    QObject* fin = page ? page->findChild<QObject*>(QStringLiteral("profitabilityModel")) : nullptr;
    return fin && fin->property("hasReport").toBool();
  }
  // The ledger's cells standing in the window's sight, and the items drawn in them.
  std::pair<int, int> cells_in_sight() {
    QQuickItem* grid = find(QStringLiteral("tableGrid"));
    if (!grid) return {0, 0};
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    if (!content) return {0, 0};
    int cells = 0, items = 0;
    const std::function<void(QQuickItem*)> count = [&](QQuickItem* i) {
      for (const auto children = i->childItems(); QQuickItem* c : children) {
        if (!c->isVisible()) continue;
        ++items;
        count(c);
      }
    };
    for (const auto children = content->childItems(); QQuickItem* cell : children) {
      if (!cell->isVisible() || !cell->property("shownRow").isValid()) continue;
      const QRectF r = cell->mapRectToScene(cell->boundingRect());
      if (r.bottom() <= 0 || r.top() >= view.height()) continue;
      ++cells;
      ++items;
      count(cell);
    }
    return {cells, items};
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double ms_since(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

std::vector<double> g_open, g_sort, g_scroll, g_bare, g_open_page, g_open_empty, g_bare_cells;
std::pair<int, int> g_cells{0, 0};
std::unique_ptr<Window> g_window;
int g_window_rows = -1;
Window& window(int rows = kRows) {
  if (!g_window || g_window_rows != rows) {
    g_window.reset();
    g_window = std::make_unique<Window>(rows);
    g_window_rows = rows;
  }
  return *g_window;
}

// One opening, timed: the page created to the first frame `shown` holds in.
// Kept out of line so that a profiler can count just this
// (valgrind --tool=callgrind --toggle-collect='*time_one_opening*').
[[gnu::noinline]] double time_one_opening(Window& w, const std::function<bool()>& shown, QQmlComponent* what) {
  QElapsedTimer t;
  t.start();
  w.open(what);
  w.frames_until(shown);
  return ms_since(t);
}

// Opens the page again and again, each time to the first frame `shown` holds in.
void open_to_first_frame(benchmark::State& state, Window& w, std::vector<double>& into,
                         const std::function<bool()>& shown, QQmlComponent* what = nullptr) {
  for (auto _ : state) {
    state.PauseTiming();
    w.close_page();
    w.frame();
    state.ResumeTiming();
    into.push_back(time_one_opening(w, shown, what));
  }
}

void BM_LedgerFirstFrame(benchmark::State& state) {
  Window& w = window();
  open_to_first_frame(state, w, g_open, [&] { return w.shown_rows() == kPageRows; });
  g_cells = w.cells_in_sight();
  // PALVO_BENCH_SHOT=file.png keeps a picture of the opened page to look at.
  if (const QByteArray shot = qgetenv("PALVO_BENCH_SHOT"); !shot.isEmpty()) {
    for (int i = 0; i < 5; ++i) w.frame();
    w.view.grabWindow().save(QString::fromLocal8Bit(shot));
  }
}
BENCHMARK(BM_LedgerFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

// Sorts by margin, then by item, alternately: each sort to the frame that shows it.
void BM_LedgerSort(benchmark::State& state) {
  Window& w = window();
  w.close_page();
  w.open();
  w.frames_until([&] { return w.shown_rows() == kPageRows; });
  QObject* table = w.ledger_state();
  if (!table) {
    state.SkipWithError("the ledger table was not found");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    const QString column = (n++ % 2 == 0) ? QStringLiteral("margin") : QStringLiteral("item");
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(table, "sortBy", Q_ARG(QString, column));
    w.frames_until([&] { return table->property("sortColumn").toString() == column; });
    g_sort.push_back(ms_since(t));
  }
}
BENCHMARK(BM_LedgerSort)->Iterations(20)->Unit(benchmark::kMillisecond);

// Scrolls the page down through the ledger and back, 120 px a frame.
void BM_LedgerScroll(benchmark::State& state) {
  Window& w = window();
  QQuickItem* flick = w.find(QStringLiteral("financialReportPage"));
  if (!flick) {
    state.SkipWithError("the page was not found");
    return;
  }
  for (auto _ : state) {
    const double end = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    for (int dir : {1, -1}) {
      for (int step = 0; step < 20; ++step) {
        const double y = flick->property("contentY").toDouble() + dir * 120.0;
        QElapsedTimer t;
        t.start();
        flick->setProperty("contentY", std::clamp(y, 0.0, end));
        QCoreApplication::processEvents();
        w.frame();
        g_scroll.push_back(ms_since(t));
      }
    }
  }
}
BENCHMARK(BM_LedgerScroll)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    w.view.rootObject()->setOpacity(w.view.rootObject()->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    w.frame();
    g_bare.push_back(ms_since(t));
  }
}
BENCHMARK(BM_BareFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

// A plain page of as many texts as the ledger's first frame shows cells, in
// rows of the ledger's height under a title: what a first frame with that
// much on the screen costs at the least.
void BM_BareCellsFirstFrame(benchmark::State& state) {
  Window& w = window();
  const int cells = std::max(1, g_cells.first);
  const QByteArray qml = "import QtQuick\nimport Palvo.Design\n"
                         "Flickable { anchors.fill: parent; contentHeight: grid.height + 200\n"
                         "  Text { x: 24; y: 24; text: \"Financial\"; font: Theme.pageTitle; color: Theme.textPrimary }\n"
                         "  Grid { id: grid; y: 600; x: 24; columns: 8\n"
                         "    Repeater { model: " +
                         QByteArray::number(cells) +
                         "\n      Text { width: 170; height: 57; verticalAlignment: Text.AlignVCenter\n"
                         "             text: \"EGP 35.0\" + index; font: Theme.mono; color: Theme.textPrimary } } } }";
  QQmlComponent* bare = w.component(qml, "qrc:/bench-bare-cells.qml");
  open_to_first_frame(state, w, g_bare_cells, [] { return true; }, bare);
  w.close_page();
}
BENCHMARK(BM_BareCellsFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same page over a ledger of one page, then over one without rows.
void BM_OnePageLedgerFirstFrame(benchmark::State& state) {
  Window& w = window(kPageRows);
  open_to_first_frame(state, w, g_open_page, [&] { return w.shown_rows() == kPageRows; });
}
BENCHMARK(BM_OnePageLedgerFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_NoRowsLedgerFirstFrame(benchmark::State& state) {
  Window& w = window(0);
  open_to_first_frame(state, w, g_open_empty, [&] { return w.has_report(); });
}
BENCHMARK(BM_NoRowsLedgerFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

void goal_line(const char* measure, const char* anchor, const std::string& now, double ms, double limit) {
  std::printf("goal\t%s\t%s\t%s\t<= %.0f ms\t%s\n", measure, anchor, now.c_str(), limit,
              ms > 0 && ms <= limit ? "met" : "not met");
}
std::string figure(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using namespace palvo::app;
  const double bare = median(g_bare);
  const double open = median(g_open);
  const double sort = median(g_sort);
  const double scroll = median(g_scroll);
  const double one_page = median(g_open_page);
  const double no_rows = median(g_open_empty);
  const double bare_cells = median(g_bare_cells);
  std::printf("bare frame of the window: median %.2f ms\n", bare);
  std::printf("profitability ledger (3,000 rows), first frame with its first page: median %.2f ms, %.1fx a bare "
              "frame\n",
              open, bare > 0 ? open / bare : 0);
  std::printf("a sort to the frame that shows it: median %.2f ms over %zu sorts, %.2fx the 16 ms goal\n", sort,
              g_sort.size(), sort / 16.0);
  std::printf("scrolling, a step to its frame: median %.2f ms over %zu frames, %.2fx the 16 ms goal\n", scroll,
              g_scroll.size(), scroll / 16.0);
  std::printf("floor: the same page over a ledger of one page (50 rows), first frame: median %.2f ms\n", one_page);
  std::printf("floor: the same page over a ledger without rows, first frame: median %.2f ms\n", no_rows);
  std::printf("floor: a bare page of %d plain texts (the ledger's cells in sight; %d items drawn in them), first "
              "frame: median %.2f ms\n",
              g_cells.first, g_cells.second, bare_cells);
  if (!g_open.empty())
    goal_line("Profitability ledger with 3,000 rows, first frame with its first page", "a bare frame of the window",
              figure("%.1f ms (floors: one page %.1f ms, no rows %.1f ms, bare page %.1f ms)", open, one_page, no_rows,
                     bare_cells),
              open, 16);
  if (!g_sort.empty())
    goal_line("The same ledger, a sort to its frame", "a bare frame of the window",
              figure("%.1f ms (bare frame %.2f ms)", sort, bare), sort, 16);
  if (!g_scroll.empty())
    goal_line("The same ledger, a scrolling frame", "a bare frame of the window",
              figure("%.1f ms (bare frame %.2f ms)", scroll, bare), scroll, 16);
  g_window.reset();
  benchmark::Shutdown();
  return 0;
}
