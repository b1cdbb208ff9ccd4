// The items tab as a person sees it: the real shell offscreen over the menu
// demo seeded to 2,000 items, every time measured to a rendered frame.
//  - navigating from a page with no content to the items tab, to the first
//    frame that shows the tab's cards (the shell's bench does the same for the
//    sidebar); against navigating to another page with no content;
//  - each key typed into the tab's search field to the next frame (goal: under
//    16 ms), and, once the field's pause has passed, the search it reports to
//    the frame that shows the matching cards (same goal);
//  - a bare frame of the same window, so that the ratios mean something.
// The shell fades a new page in: "first frame" is the first one rendered with
// every card that lies inside the window made and in the scene, the fade just
// begun. The tab makes the cards below the view after that frame, between the
// frames that follow: the time from the navigation to the frame with every
// card made is printed too, with the longest frame on the way (out of the
// benchmark's own time).
// Medians and ratios are printed after the run.

#include "items/items_tab_model.h"
#include "palvo/app/catalog_menu/menu_area.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/overview/overview_area.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_catalog_menu.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "shell_model.h"
#include "shell_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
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

constexpr int kItems = 2000;

struct Dashboard : bench::ShellWindow {
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);

  Dashboard() {
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    seed_items();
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
                         qt_asset_reader(), {{"catalog_menu",
                                              {"packages/dashboard_catalog_menu/assets/i18n/en.json",
                                               "packages/dashboard_catalog_menu/assets/i18n/ar.json"}}})));
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());
    // The pages on their routes, as the program's start registers them.
    const AreaModule home = overview::area_module(), items = menu::area_module();
    c.override_value(shell::dashAreasProvider,
                     shell::areas_with_screens({{home.id, home.pages}, {items.id, items.pages}}));
    open({palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
          palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_shell,
          palvo::qml::register_palvo_dashboard_overview, palvo::qml::register_palvo_dashboard_catalog_menu}, 1280, 900);
    view.requestActivate();
    settle();
  }

  // The seeded items, then copies up to 2,000 with numbered names.
  void seed_items() {
    auto& items = db->table("menu_items");
    const std::vector<mock::Row> seeded(items.view().begin(), items.view().end());
    for (int i = static_cast<int>(seeded.size()); i < kItems; ++i) {
      mock::Row r = seeded[static_cast<size_t>(i) % seeded.size()];
      mock::set_member(r, "id", mock::mock_uuid("bench-item:" + std::to_string(i)));
      mock::set_member(r, "name", mock::text_of(r, "name").value_or("") + " " + std::to_string(i));
      items.insert(r, false);
    }
  }

  void release_kept_answers() {
    container->read(queryCacheProvider)->clear();
    settle();
  }

  // Runs events and renders frames until a rendered frame shows `shown` (at
  // most `limit` frames); answers the frames rendered. What a frame's layout
  // makes (the cards in sight) is in that frame.
  int frames_until(const std::function<bool()>& shown, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      QCoreApplication::processEvents();
      frame();
      if (shown()) return n;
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
  // Within the page slot, found once: a walk of the whole window (the sidebar
  // and the header too) is the benchmark's own cost inside the time it measures.
  QQuickItem* find(const QString& name) {
    if (!page_slot) page_slot = find(view.rootObject(), QStringLiteral("pageLoader"));
    return find(page_slot ? page_slot : view.rootObject(), name);
  }
  QQuickItem* page_slot = nullptr;
  static QQuickItem* find_prefix(QQuickItem* item, const QString& prefix) {
    if (item->objectName().startsWith(prefix)) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      if (QQuickItem* hit = find_prefix(child, prefix)) return hit;
    }
    return nullptr;
  }
  // Whether each of the tab's `want` places in the grid (all of them, or those
  // inside the window) holds its made card; `count` places, when given.
  enum class Places { in_view, all };
  bool cards_made(Places want, int count = -1) {
    QQuickItem* repeater = find(QStringLiteral("itemCards"));
    if (!repeater) return false;
    const int n = repeater->property("count").toInt();
    if (count >= 0 && n != count) return false;
    const QRectF window(0, 0, view.width(), view.height());
    for (int i = 0; i < n; ++i) {
      QQuickItem* place = nullptr;
      QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, place), Q_ARG(int, i));
      if (!place) return false;
      const QRectF box = place->mapRectToScene(QRectF(0, 0, place->width(), place->height()));
      if (want == Places::in_view && (!place->isVisible() || !box.intersects(window))) continue;
      if (!find_prefix(place, QStringLiteral("item-card-"))) return false;
    }
    return true;
  }
  menu::ItemsTabModel* tab_model() {
    QQuickItem* tab = find(QStringLiteral("menu-grid-items"));
    return tab ? qobject_cast<menu::ItemsTabModel*>(tab->property("model").value<QObject*>()) : nullptr;
  }
  // The text field inside the tab's search box.
  QQuickItem* search_field() {
    QQuickItem* box = find(QStringLiteral("itemsSearch"));
    return box ? find(box, QStringLiteral("textField")) : nullptr;
  }
  void type(QQuickItem* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double ms_since(const QElapsedTimer& t) {
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

std::vector<double> g_to_tab, g_to_tab_cold, g_to_empty, g_bare, g_keystroke, g_search, g_to_all, g_longest;
std::vector<int> g_tab_frames, g_tab_cold_frames, g_search_frames;
double g_first_visit = 0;
// One window for every benchmark, closed before the application ends.
std::unique_ptr<Dashboard> g_dash;
Dashboard& dashboard() {
  if (!g_dash) g_dash = std::make_unique<Dashboard>();
  return *g_dash;
}

// From a page with no content (kept out of the time), navigating to `path`.
// With `cold`, the answers kept for pages no longer shown are released first,
// so the page reads the service again.
// With `settled`, the frames after the first go on, out of the benchmark's
// time, until it holds: the time from the navigation to that frame and the
// longest of those frames are kept.
void navigate_from_empty(benchmark::State& state, const char* path, const std::function<bool()>& shown,
                         std::vector<double>& out, std::vector<int>* frames, bool cold = false,
                         const std::function<bool()>& settled = {}) {
  Dashboard& d = dashboard();
  for (auto _ : state) {
    state.PauseTiming();
    d.model->navigate("/floor");
    d.settle();
    if (cold) d.release_kept_answers();
    d.frame();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    d.model->navigate(path);
    const int n = d.frames_until(shown);
    out.push_back(ms_since(t));
    if (frames) frames->push_back(n);
    if (!settled) continue;
    state.PauseTiming();
    double longest = 0;
    for (int k = 0; !settled(); ++k) {
      if (k == 2000) {
        std::fprintf(stderr, "gave up waiting for every card\n");
        std::abort();
      }
      QElapsedTimer f;
      f.start();
      QCoreApplication::processEvents();
      d.frame();
      longest = std::max(longest, ms_since(f));
    }
    g_to_all.push_back(ms_since(t));
    g_longest.push_back(longest);
    state.ResumeTiming();
  }
}

void BM_NavigateToItemsTabFirstFrame(benchmark::State& state) {
  Dashboard& d = dashboard();
  if (g_first_visit == 0) {
    // The first visit: the page's components are compiled and the catalogue read.
    d.model->navigate("/floor");
    d.settle();
    QElapsedTimer t;
    t.start();
    d.model->navigate("/menu/items");
    d.frames_until([&] { return d.cards_made(Dashboard::Places::in_view, 24); });
    g_first_visit = ms_since(t);
  }
  navigate_from_empty(
      state, "/menu/items", [&] { return d.cards_made(Dashboard::Places::in_view, 24); }, g_to_tab, &g_tab_frames,
      false, [&] { return d.cards_made(Dashboard::Places::all); });
}
BENCHMARK(BM_NavigateToItemsTabFirstFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_NavigateToItemsTabFirstFrameUncached(benchmark::State& state) {
  Dashboard& d = dashboard();
  navigate_from_empty(
      state, "/menu/items", [&] { return d.cards_made(Dashboard::Places::in_view, 24); }, g_to_tab_cold,
      &g_tab_cold_frames, true);
}
BENCHMARK(BM_NavigateToItemsTabFirstFrameUncached)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_NavigateToEmptyPageFirstFrame(benchmark::State& state) {
  Dashboard& d = dashboard();
  navigate_from_empty(
      state, "/bookings", [&] { return d.model->path() == "/bookings"; }, g_to_empty, nullptr);
}
BENCHMARK(BM_NavigateToEmptyPageFirstFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_BareFrameOfTheSameWindow)->Iterations(60)->Unit(benchmark::kMillisecond);

// Types "latte" into the search field one key at a time and erases it again;
// each key is timed to the next frame, then, past the field's pause, the
// search it reports is timed to the frame that shows its cards.
void BM_SearchAsYouType(benchmark::State& state) {
  Dashboard& d = dashboard();
  d.model->navigate("/menu/items");
  d.frames_until([&] { return d.cards_made(Dashboard::Places::all, 24); });
  menu::ItemsTabModel* tab = d.tab_model();
  QQuickItem* field = d.search_field();
  if (!tab || !field) {
    state.SkipWithError("the items tab's search field was not found");
    return;
  }
  field->forceActiveFocus();
  // Answers that reached the cards since the last search was reported.
  int answers = 0;
  const auto counting = QObject::connect(tab, &menu::ItemsTabModel::rowsChanged, tab, [&] { ++answers; });
  // When the field reported the search the cards are waited for.
  bool reported = false;
  QElapsedTimer s;
  const auto reporting = QObject::connect(tab, &menu::ItemsTabModel::queryChanged, tab, [&] {
    if (!reported) s.start();
    reported = true;
  });
  const QString word = QStringLiteral("latte");
  for (auto _ : state) {
    // Each session reads the service afresh as the word grows; erasing goes
    // back to searches already answered.
    state.PauseTiming();
    d.release_kept_answers();
    state.ResumeTiming();
    // The keys: the word's letters, then as many erasures.
    for (int k = 0; k < 2 * word.size(); ++k) {
      const bool erase = k >= word.size();
      const QString expected = erase ? word.left(2 * word.size() - k - 1) : word.left(k + 1);
      QElapsedTimer t;
      t.start();
      if (erase) {
        d.type(field, Qt::Key_Backspace, QString());
      } else {
        d.type(field, Qt::Key_A + (word[k].unicode() - 'a'), word.mid(k, 1));
      }
      d.frames_until([&] { return field->property("text").toString() == expected; });
      g_keystroke.push_back(ms_since(t));
      // An emptied field reports at once, within the keystroke's frame.
      if (expected.isEmpty()) continue;
      // The field reports the search after its pause; the time runs from the
      // report to the frame with the matching cards. Frames go on being
      // rendered while the pause runs, as the window's own loop would.
      answers = 0;
      reported = false;
      QElapsedTimer limit;
      limit.start();
      while (!reported && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 4);
        if (!reported) d.frame();
      }
      if (!reported) {
        state.SkipWithError("the search field never reported its search");
        break;
      }
      const int n = d.frames_until([&] { return tab->search() == expected && answers > 0; });
      g_search.push_back(ms_since(s));
      g_search_frames.push_back(n);
    }
  }
  QObject::disconnect(counting);
  QObject::disconnect(reporting);
}
BENCHMARK(BM_SearchAsYouType)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using namespace palvo::app;
  const double tab = median(g_to_tab);
  const double empty = median(g_to_empty);
  const double bare = median(g_bare);
  const double key = median(g_keystroke);
  const double search = median(g_search);
  const auto frames = [](std::vector<int> v) {
    return v.empty() ? 0 : (std::sort(v.begin(), v.end()), v[v.size() / 2]);
  };
  std::printf("bare frame of the window: median %.2f ms\n", bare);
  std::printf("first visit to the items tab (components compiled, catalogue read): %.2f ms\n", g_first_visit);
  std::printf(
      "navigate to the items tab, first frame with its cards: median %.2f ms (%d frames), %.2fx a page "
      "with no content (%.2f ms), %.1fx a bare frame\n",
      tab, frames(g_tab_frames), empty > 0 ? tab / empty : 0, empty, bare > 0 ? tab / bare : 0);
  std::printf(
      "navigate to the items tab, to the frame with every card made: median %.2f ms, the longest frame "
      "on the way median %.2f ms\n",
      median(g_to_all), median(g_longest));
  std::printf("the same, the page's answers not kept: median %.2f ms (%d frames), %.2fx a page with no content\n",
              median(g_to_tab_cold), frames(g_tab_cold_frames), empty > 0 ? median(g_to_tab_cold) / empty : 0);
  std::printf(
      "search keystroke to the next frame: median %.2f ms over %zu keys, %.2fx the 16 ms goal, %.1fx a bare "
      "frame\n",
      key, g_keystroke.size(), key / 16.0, bare > 0 ? key / bare : 0);
  std::printf(
      "reported search to the frame with its cards: median %.2f ms over %zu searches (%d frames), %.2fx the "
      "16 ms goal\n",
      search, g_search.size(), frames(g_search_frames), search / 16.0);
  g_dash.reset();
  benchmark::Shutdown();
  return 0;
}
