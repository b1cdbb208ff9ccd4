// The employees page as a person sees it, offscreen over the team demo grown
// to 2,000 people, every time measured to a rendered frame:
//  - the page opened to the first frame that shows its first rows, the
//    answers kept and not kept; against a page with no content;
//  - each key typed into the table's search field to the next frame (goal:
//    under 16 ms), and, once the field's pause has passed, the search it
//    reports to the frame that shows the matching rows (same goal);
//  - a bare frame of the same window, so that the ratios mean something.
// Medians and ratios are printed after the run.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/words.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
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
#include <vector>

namespace palvo::app {
namespace {

// Runs its benchmarks one after another against a single offscreen window, which is built on first
// use and shared through g_window. The page-opening benchmarks go through open_page, which resets
// the page untimed and then polls the live item tree until the wanted rows are there and drawn.
// Samples gather in global vectors beside the library's own timing, and main turns them into
// medians once the run is over. The page left by one benchmark stays open for the next, so a
// benchmark that needs a fresh page has to close the old one first.
constexpr int kPeople = 2000;

// Members are destroyed in reverse order, so the view and its engine go before the handles to the
// server, database and container. The clock comes first because the container is built from it,
// and the database before the server for the same reason.
struct Window {
  SystemClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  QQuickView view;
  // The components are children of the view and die with it. The page is different: it is an
  // object made by open() and deleted by close_page().
  QQmlComponent* employees = nullptr;
  QQmlComponent* empty = nullptr;
  QQuickItem* page = nullptr;

  Window() {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_team_mocks(*server, *db);
    seed_people();
    auto gateway = std::make_shared<testing::FakeGateway>();
    gateway->stored = testing::user("u1");
    gateway->stored->user.name = "Owner";
    gateway->stored->user.org_id = mock::SeedIds::cafe_org();
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    // The mock server itself is the transport, so requests are answered inside the process and no
    // network time enters the figures.
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                          qt_asset_reader(), {{"team", area_text_files("dashboard_team")}})));
    // Given as a recipe rather than a finished value, because the words are built on whatever
    // tProvider yields in this container.
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());

    // The modules have to be registered, and the import path added, before the first setData
    // below: the inline sources import them by name.
    for (auto r : {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                   palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team})
      r();
    palvo::design::registerBundledFonts();
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(*view.engine(), container);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1440, 900);
    auto* root = new QQmlComponent(view.engine(), &view);
    root->setData("import QtQuick\nimport Palvo.Design\nRectangle { color: Theme.background }",
                  QUrl(QStringLiteral("qrc:/bench-root.qml")));
    // The background becomes the view's root object, and the resize mode stretches it to the
    // window. Pages are hung below it, so one can be swapped without touching the view.
    view.setContent(QUrl(), root, root->create());
    view.show();
    employees = new QQmlComponent(view.engine(), &view);
    // The item has no parent when it is created; its anchors take effect once open() places it
    // under the root object.
    employees->setData("import QtQuick\nimport Palvo.Kit\nimport Palvo.Team\n"
                       "Item { anchors.fill: parent; DashOverlayMirroring {} EmployeesPage { anchors.fill: parent } }",
                       QUrl(QStringLiteral("qrc:/bench-employees.qml")));
    empty = new QQmlComponent(view.engine(), &view);
    empty->setData("import QtQuick\nItem { anchors.fill: parent }", QUrl(QStringLiteral("qrc:/bench-empty.qml")));
    // A source that fails to compile is reported here but does not stop the run. Its page would
    // stay null, shown_rows() would stay 0, and frames_until() would then abort.
    if (!employees->errors().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(employees->errorString()));
    settle();
  }

  // The seeded people, then copies up to 2,000 with numbered names and their own phones.
  void seed_people() {
    auto& table = db->table("employees");
    std::vector<mock::Row> seeded;
    // Copied out first, so that the loop below can insert into the table without walking it at the
    // same time. A row with no org_id does not match.
    for (const mock::Row& r : table.view())
      if (mock::text_of(r, "org_id") == std::optional<std::string>(mock::SeedIds::cafe_org())) seeded.push_back(r);
    const int have = static_cast<int>(seeded.size());
    for (int i = have; i < kPeople; ++i) {
      // Cycles through the seeded rows: with 12 of them, i = 12 copies the first and i = 25 the
      // second. At least one seeded row is needed, since the index is taken modulo their number.
      mock::Row r = seeded[static_cast<size_t>(i) % seeded.size()];
      mock::set_member(r, "id", mock::mock_uuid("bench-employee:" + std::to_string(i)));
      mock::set_member(r, "name", mock::text_of(r, "name").value_or("") + " " + std::to_string(i));
      char phone[20];
      // Starting from 10000000 keeps the number at eight digits: i = 12 gives +201010000012 and i
      // = 1999 gives +201010001999, 13 characters that fit the buffer with room to spare.
      std::snprintf(phone, sizeof phone, "+2010%08d", 10000000 + i);
      mock::set_member(r, "phone", Json(std::string(phone)));
      // Reset, so that a copy does not carry over the device of the person it was made from.
      mock::set_member(r, "device_model", Json());
      table.insert(r, false);
    }
  }

  void settle() {
    // Ten rounds of at most 5 ms. A round ends early when no events are pending, so this drains
    // work already queued and is not a fixed wait.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // grabWindow() renders at once and reads the pixels back, so a timed frame includes that copy as
  // well as the drawing.
  void frame() { benchmark::DoNotOptimize(view.grabWindow()); }
  void close_page() {
    if (page) {
      delete page;
      // Cleared so that find() answers null between pages instead of walking a deleted tree.
      page = nullptr;
    }
    settle();
  }
  void open(QQmlComponent* which) {
    auto* obj = which->create(view.engine()->rootContext());
    page = qobject_cast<QQuickItem*>(obj);
    // This sets the visual parent, not the owner, which is why close_page() deletes the page
    // itself. Call close_page() before opening another, because the pointer is overwritten here.
    if (page) page->setParentItem(view.rootObject());
  }
  int frames_until(const std::function<bool()>& shown, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      QCoreApplication::processEvents();
      // The condition is tested after the events and before the frame, so the frame drawn next
      // already contains what was waited for. A condition true on the first turn still costs one
      // frame and returns 1.
      const bool done = shown();
      frame();
      if (done) return n;
    }
    std::fprintf(stderr, "gave up waiting for the expected frame\n");
    std::abort();
  }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    // isVisible() also takes hidden ancestors into account, so an item inside a hidden panel is
    // passed over. The search is depth first and returns the first match.
    if (item->objectName() == name && item->isVisible()) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children)
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* find(const QString& name) { return find(page, name); }
  QObject* table_state() {
    QQuickItem* table = find(QStringLiteral("employeesTable"));
    return table ? table->property("state_").value<QObject*>() : nullptr;
  }
  // Rows of the table's shown page, and how many rows match the search.
  int shown_rows() {
    // Counts 0 while the page, the table or its state is not there yet, so waiting for a row count
    // also waits for the page to be built.
    QObject* s = table_state();
    return s ? s->property("shownCount").toInt() : 0;
  }
  QQuickItem* search_field() {
    QQuickItem* box = find(QStringLiteral("tableSearch"));
    // Searched inside the box rather than the page, so another item called textField elsewhere
    // cannot be picked.
    return box ? find(box, QStringLiteral("textField")) : nullptr;
  }
  void type(QQuickItem* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // sendEvent() delivers before it returns and does not take the event over, so both events can
    // live on the stack. The field's handling of the key therefore falls inside the caller's
    // timing.
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values: of 1, 2, 3, 4 it gives 3. With
  // no samples, as when a benchmark is filtered out, it gives 0.
  return v.empty() ? 0 : v[v.size() / 2];
}
double ms_since(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

std::vector<double> g_open, g_open_cold, g_empty, g_bare, g_keystroke, g_search;
std::unique_ptr<Window> g_window;
Window& window() {
  // Built on demand because a QQuickView needs the QGuiApplication, which does not exist until
  // main has started.
  if (!g_window) g_window = std::make_unique<Window>();
  return *g_window;
}

void open_page(benchmark::State& state, QQmlComponent* which, const std::function<bool()>& shown,
               std::vector<double>& out, bool cold) {
  Window& w = window();
  for (auto _ : state) {
    state.PauseTiming();
    w.close_page();
    // Cleared once the old page is gone, so that fetching the answers again falls into the timed
    // opening.
    if (cold) w.container->read(queryCacheProvider)->clear();
    w.settle();
    // Draws the emptied window now, so that the cost of removing the old page is not charged to
    // the new one.
    w.frame();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    w.open(which);
    w.frames_until(shown);
    out.push_back(ms_since(t));
  }
}

void BM_EmployeesFirstFrame(benchmark::State& state) {
  Window& w = window();
  // Run in registration order, the first opening finds no answers kept by an earlier one and also
  // pays for first use. It is one sample in twenty, so the median hardly feels it.
  open_page(state, w.employees, [&] { return w.shown_rows() == 10; }, g_open, false);
}
BENCHMARK(BM_EmployeesFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_EmployeesFirstFrameUncached(benchmark::State& state) {
  Window& w = window();
  open_page(state, w.employees, [&] { return w.shown_rows() == 10; }, g_open_cold, true);
}
BENCHMARK(BM_EmployeesFirstFrameUncached)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_EmptyPageFirstFrame(benchmark::State& state) {
  Window& w = window();
  // The page pointer is set as soon as open() returns, so this measures creation, one turn of the
  // event loop and one frame.
  open_page(state, w.empty, [&] { return w.page != nullptr; }, g_empty, false);
}
BENCHMARK(BM_EmptyPageFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // Flips between 1.0 and 0.98 so that the scene has really changed before each grab. Sixty
    // passes end back at 1.0.
    w.view.rootObject()->setOpacity(w.view.rootObject()->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    w.frame();
    g_bare.push_back(ms_since(t));
  }
}
BENCHMARK(BM_BareFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

// Types a name into the search field one key at a time and erases it again;
// each key is timed to the next frame, then, past the field's pause, to the
// frame whose table shows the search's rows.
void BM_SearchAsYouType(benchmark::State& state) {
  Window& w = window();
  w.close_page();
  w.open(w.employees);
  // Waits for the unfiltered rows before any typing, so the first key is not charged for opening
  // the page. The field and table pointers taken next stay valid because this page is kept open
  // throughout.
  w.frames_until([&] { return w.shown_rows() == 10; });
  QQuickItem* field = w.search_field();
  QObject* table = w.table_state();
  if (!field || !table) {
    state.SkipWithError("the table's search field was not found");
    return;
  }
  field->forceActiveFocus();
  const QString word = QStringLiteral("yasmin 19");
  for (auto _ : state) {
    for (int k = 0; k < 2 * word.size(); ++k) {
      const bool erase = k >= word.size();
      // The word has 9 characters, so k runs from 0 to 17. k = 0 expects "y", k = 8 the whole
      // word, k = 9 "yasmin 1" and k = 17 an empty field, ready for the next pass.
      const QString expected = erase ? word.left(2 * word.size() - k - 1) : word.left(k + 1);
      QElapsedTimer t;
      t.start();
      if (erase) {
        w.type(field, Qt::Key_Backspace, QString());
      } else {
        const QChar ch = word[k];
        // Handles lowercase a to z, digits and the space, which is all the word may hold: 'y' is
        // Key_A + 24, '1' is Key_0 + 1.
        const int key = ch == u' ' ? Qt::Key_Space : ch.isDigit() ? Qt::Key_0 + (ch.unicode() - '0')
                                                                  : Qt::Key_A + (ch.unicode() - 'a');
        w.type(field, key, QString(ch));
      }
      w.frames_until([&] { return field->property("text").toString() == expected; });
      g_keystroke.push_back(ms_since(t));
      // Past the field's pause, the table takes the search: timed from the
      // turn of the event loop in which it does (the filtering included) to the next frame.
      QElapsedTimer s;
      bool taken = false;
      QElapsedTimer limit;
      limit.start();
      while (!taken && limit.elapsed() < 5000) {
        // Restarted on every turn, so the field's pause drops out and what remains is the turn
        // that took the search plus the frame after it.
        s.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 4);
        // The table's query is compared without outer spaces. After "yasmin " it is still
        // "yasmin", so that key is accepted on the first turn with no new search to wait for.
        taken = table->property("query").toString() == expected.trimmed();
        if (!taken) w.frame();
      }
      w.frame();
      g_search.push_back(ms_since(s));
    }
  }
}
BENCHMARK(BM_SearchAsYouType)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  // Must be set before the QGuiApplication is constructed, because that is when the platform
  // plugin is chosen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using namespace palvo::app;
  const double open = median(g_open);
  const double empty = median(g_empty);
  const double bare = median(g_bare);
  const double key = median(g_keystroke);
  const double search = median(g_search);
  std::printf("bare frame of the window: median %.2f ms\n", bare);
  // The ratios fall back to 0 when the median they divide by is 0, which happens if its benchmark
  // did not run.
  std::printf("employees page (2,000 people), first frame with its rows: median %.2f ms, %.2fx a page with no "
              "content (%.2f ms), %.1fx a bare frame\n",
              open, empty > 0 ? open / empty : 0, empty, bare > 0 ? open / bare : 0);
  std::printf("the same, the answers not kept: median %.2f ms, %.2fx a page with no content\n", median(g_open_cold),
              empty > 0 ? median(g_open_cold) / empty : 0);
  std::printf("search keystroke to the next frame: median %.2f ms over %zu keys, %.2fx the 16 ms goal, %.1fx a bare "
              "frame\n",
              key, g_keystroke.size(), key / 16.0, bare > 0 ? key / bare : 0);
  std::printf("search taken by the table to the frame showing its rows: median %.2f ms over %zu searches, %.2fx the "
              "16 ms goal\n",
              search, g_search.size(), search / 16.0);
  // The window has to go while the application object is still alive; left to static destruction,
  // it would outlast it.
  g_window.reset();
  benchmark::Shutdown();
  return 0;
}
