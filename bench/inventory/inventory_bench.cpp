// The count editor of one stocktake of 1,500 ingredients, in-process over the
// stock demo.
//  - In the view-model: a typed count from the setter to the rebuilt rows and
//    totals, and an autosave of 20 changed rows from the flush to the answered
//    save (the demo's handling included), against one read of the whole
//    stocktake; the ratio of each to that read is printed after the run, with
//    the number of rows the autosave sent.
//  - As a person sees it: the real stock counts page offscreen at 1280 x 900,
//    every time measured to a frame rendered and read back. Opening the page
//    to the first frame that shows the editor's rows (its answers read from
//    the demo again each time), against opening it at a branch whose open
//    count has 25 ingredients; and a key typed into a row's count (a digit,
//    then its erasure) to the next frame, against a bare frame of the same
//    window. Medians of runs taken in turns with their anchors.
#include <benchmark/benchmark.h>

#include "counts/count_models.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_inventory.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include "../support/goal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // The page's own needs: the area's texts and the demo's owner signed in, in the stock area.
    c->override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                           qt_asset_reader(), {{"inventory", area_text_files("dashboard_inventory")}})));
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    SessionInfo s;
    s.user.id = mock::persona_user_id(mock::Persona::owner);
    s.user.name = mock::persona_name(mock::Persona::owner);
    s.user.role = mock::persona_role(mock::Persona::owner);
    s.user.org_id = mock::persona_org_id(mock::Persona::owner);
    c->override_value(currentSessionProvider, std::optional<SessionInfo>(s));
    auto gateway = std::make_shared<palvo::app::testing::FakeGateway>();
    gateway->stored = s;
    c->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c->notifier(shellPathProvider).set("/inventory");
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

// ---- the page as a person sees it ------------------------------------------------------------

// The stock counts page in an offscreen window over the bench's demo.
struct CountsPage {
  QQmlEngine engine;
  QQmlComponent component{&engine};
  QQuickWindow window;
  std::unique_ptr<QQuickItem> page;

  CountsPage() {
    palvo::qml::register_palvo_app_scaffold();
    palvo::qml::register_palvo_design_system();
    palvo::qml::register_palvo_dashboard_kit();
    palvo::qml::register_palvo_dashboard_inventory();
    palvo::design::registerBundledFonts();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(engine, world().c);
    component.setData(
        "import QtQuick\nimport Palvo.Design\nimport Palvo.Scaffold\nimport Palvo.Kit\nimport Palvo.Inventory\n"
        "Rectangle { color: Theme.background; LayoutMirroring.enabled: Tr.lang.rightToLeft; "
        "LayoutMirroring.childrenInherit: true; DashOverlayMirroring {} InventoryCountsPage { anchors.fill: parent } }",
        QUrl(QStringLiteral("qrc:/inventory_bench.qml")));
    window.resize(1280, 900);
    window.show();
    window.requestActivate();
  }
  ~CountsPage() { close(); }

  // Renders a frame of the window as it now stands and reads it back.
  void frame() { benchmark::DoNotOptimize(window.grabWindow()); }

  // Runs events and the demo's answers and renders a frame until `shown`
  // holds; answers the frames rendered.
  int frames_until(const std::function<bool()>& shown, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      QCoreApplication::processEvents();
      world().settle();
      const bool done = shown();
      frame();
      if (done) return n;
    }
    std::fprintf(stderr, "gave up waiting for the expected frame\n");
    std::abort();
  }

  // Makes the page and puts it on the cafe and `branch`, as the shell's scope
  // would, up to the first frame that shows the open count's rows.
  int open(const std::string& branch) {
    page.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!page) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::abort();
    }
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(1280, 900));
    for (ScreenModel* m : page->findChildren<ScreenModel*>()) {
      m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
      m->setBranchId(QString::fromStdString(branch));
    }
    auto* editor = page->findChild<inventory::CountEditorModel*>();
    QQuickItem* table = find(page.get(), QStringLiteral("count-table"));
    if (!editor || !table) {
      std::fprintf(stderr, "the count editor was not found\n");
      std::abort();
    }
    return frames_until([&] { return editor->loaded() && editor->rows()->count() > 0 && table->isVisible(); });
  }
  void close() {
    page.reset();
    QCoreApplication::processEvents();
  }
  // The answers the last page read are released, so the next reads the demo again.
  void forget_answers() {
    world().c->read(queryCacheProvider)->clear();
    world().settle();
  }

  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      if (QQuickItem* hit = find(child, name)) return hit;
    }
    return nullptr;
  }
  // The items whose name starts with `prefix`.
  static int count_named(QQuickItem* item, const QString& prefix) {
    int n = item->objectName().startsWith(prefix) ? 1 : 0;
    for (const auto children = item->childItems(); QQuickItem* child : children) n += count_named(child, prefix);
    return n;
  }
  static void type(QQuickItem* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
  }
};

double ms_since(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The page's figures and goal lines.
void measure_the_page() {
  CountsPage view;
  const std::string big = mock::SeedIds::zamalek(), small = mock::SeedIds::new_cairo();
  // The first open compiles the page's components.
  QElapsedTimer first;
  first.start();
  view.open(big);
  const double first_open = ms_since(first);
  auto* editor = view.page->findChild<inventory::CountEditorModel*>();
  const int total = editor->totalCount();
  const int made = CountsPage::count_named(view.page.get(), QStringLiteral("count-row-"));
  view.close();
  view.open(small);
  view.close();

  std::vector<int> frames;
  const auto open_ms = [&](const std::string& branch, bool keep) {
    view.forget_answers();
    QElapsedTimer t;
    t.start();
    const int n = view.open(branch);
    const double ms = ms_since(t);
    if (keep) frames.push_back(n);
    view.close();
    return ms;
  };
  const auto opening = palvo::bench::interleaved(
      15, [&] { return open_ms(big, true); }, [&] { return open_ms(small, false); });

  // A key typed into the count of a row in sight: a digit, then its erasure.
  view.open(big);
  editor = view.page->findChild<inventory::CountEditorModel*>();
  const QString id = editor->rows()->get(3).value("id").toString();
  QQuickItem* box = CountsPage::find(view.page.get(), "count-input-" + id);
  QQuickItem* field = box ? CountsPage::find(box, QStringLiteral("textField")) : nullptr;
  if (!field) {
    std::fprintf(stderr, "the count input of a row in sight was not found\n");
    std::abort();
  }
  field->forceActiveFocus();
  view.frame();
  int keys = 0;
  bool wrong = false;
  const auto typed_ms = [&] {
    const bool erase = keys++ % 2 == 1;
    const QString before = editor->rows()->get(3).value("count").toString();
    QElapsedTimer t;
    t.start();
    if (erase) CountsPage::type(field, Qt::Key_Backspace, QString());
    else CountsPage::type(field, Qt::Key_7, QStringLiteral("7"));
    QCoreApplication::processEvents();
    view.frame();
    const double ms = ms_since(t);
    const QString after = editor->rows()->get(3).value("count").toString();
    wrong = wrong || after == before;
    return ms;
  };
  QQuickItem* root = view.page.get();
  const auto bare_ms = [&] {
    QElapsedTimer t;
    t.start();
    root->setOpacity(root->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    view.frame();
    return ms_since(t);
  };
  const auto typing = palvo::bench::interleaved(121, typed_ms, bare_ms);
  root->setOpacity(1.0);

  // Scrolling the page by most of a screen, down the count and back up: the
  // rows coming into sight are made.
  QQuickItem* area = nullptr;
  for (QQuickItem* p = field; p && !area; p = p->parentItem())
    if (p->inherits("QQuickFlickable") && p->objectName() != "count-table-scroll") area = p;
  std::vector<double> scrolls;
  if (area) {
    const double end = area->property("contentHeight").toDouble() - area->height();
    double y = 0, step = 800;
    for (int i = 0; i < 60; ++i) {
      if (y + step > end || y + step < 0) step = -step;
      y += step;
      QElapsedTimer t;
      t.start();
      area->setProperty("contentY", y);
      QCoreApplication::processEvents();
      view.frame();
      scrolls.push_back(ms_since(t));
    }
  }
  view.close();
  if (wrong) std::fprintf(stderr, "a typed key did not reach the row's count\n");

  std::vector<int> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  std::printf("count editor page: %d of its %d rows made at the first frame; first open (components compiled) %.1f ms\n",
              made, total, first_open);
  std::printf(
      "open the count editor of %d ingredients to the first frame with its rows: median %.2f ms (%d frames), "
      "against %.2f ms for a count of 25 (%.2fx)\n",
      total, opening.measure, sorted.empty() ? 0 : sorted[sorted.size() / 2], opening.anchor, opening.ratio());
  std::printf("typed count to the next frame: median %.2f ms over %d keys, against a bare frame of %.2f ms (%.2fx)\n",
              typing.measure, keys, typing.anchor, typing.ratio());
  std::printf("scrolling the page by 800 px to the next frame: median %.2f ms over %zu frames\n",
              palvo::bench::median(scrolls), scrolls.size());
  char now[96];
  std::snprintf(now, sizeof now, "%.2f ms (bare frame %.2f ms)", typing.measure, typing.anchor);
  palvo::bench::report_under_ms("Count editor with 1,500 ingredients, a typed count to the next frame", "-", now,
                                wrong ? -1 : typing.measure, 16);
}

class Ratios final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) g_ns[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double read = g_ns["BM_ReadStocktake"];
  if (read > 0) {
    std::printf("typed count / stocktake read: %.3f (goal: the typed count under 16 ms, measured %.3f ms)\n",
                g_ns["BM_TypedCount"] / read, g_ns["BM_TypedCount"]);
    std::printf("autosave of 20 rows / stocktake read: %.3f (rows sent per save: %zu)\n", g_ns["BM_AutosaveTwenty"] / read,
                g_sent_rows);
    char now[128];
    std::snprintf(now, sizeof now, "%s, %.2fx; %zu rows sent",
                  palvo::bench::versus(g_ns["BM_AutosaveTwenty"], read, "ms").c_str(),
                  g_ns["BM_AutosaveTwenty"] / read, g_sent_rows);
    palvo::bench::report_goal("Count editor with 1,500 ingredients, an autosave of 20 changed rows",
                              "one read of the stocktake", now, "only the 20 rows sent", g_sent_rows == 20);
  }
  measure_the_page();
  benchmark::Shutdown();
  return 0;
}
