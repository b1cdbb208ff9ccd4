// The shell's speed goals, measured offscreen over the scripted fakes with the
// home page's reads already cached:
//  - a sidebar entry chosen to the target page's first frame (goal: under 50 ms median);
//  - switching the language on the home page to the next frame (goal: under 100 ms).
// Each is printed against a bare page swap / re-render of the same window in one run.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/overview/overview_area.h"
#include "palvo/app/services/transport_chain.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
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
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace palvo::app {
namespace {

// The methods of each branch add up to its total_revenue, for example 600000 + 271000 = 871000 for
// b2; keep that when changing a figure. The second branch leaves out total_tips and the wallet
// method.
const char* const kComparison = R"({"branches":[
  {"branch_id":"b1","branch_name":"Zamalek","total_revenue":1532050,"total_orders":412,"voided_orders":3,
   "total_tips":12500,"revenue_by_method":{"cash":932050,"card":450000,"wallet":150000}},
  {"branch_id":"b2","branch_name":"Maadi","total_revenue":871000,"total_orders":260,"voided_orders":0,
   "revenue_by_method":{"cash":600000,"card":271000}}]})";

// The window under test with its services replaced by fakes. The constructor sets the overrides
// and scripts the answers before open(), so they are in place by the time the window loads.
struct Shell : bench::ShellWindow {
  std::shared_ptr<testing::ScriptedTransport> core = std::make_shared<testing::ScriptedTransport>();

  Shell() {
    auto gateway = std::make_shared<testing::FakeGateway>();
    gateway->stored = testing::user("u1");
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    // A lambda can't capture a member by value under its own name, hence the local copy. The
    // provider's function then shares ownership of the transport and doesn't depend on this
    // object's address.
    auto inner = core;
    c.override_with(transportProvider, [inner](Ref& ref) { return dash_transport(ref, inner); });
    c.override_value(stringsProvider, std::make_shared<const Strings>(std::map<std::string, StringTable>{}));
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());
    // The home page on its route, as boot registers it.
    c.override_value(shell::dashAreasProvider, shell::areas_with_screens({{overview::area_module().id, overview::area_module().pages}}));
    for (int i = 0; i < 64; ++i) core->answer_on("/reports/orgs/org-1/comparison", 200, kComparison);
    open({palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
          palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_shell,
          palvo::qml::register_palvo_dashboard_overview}, 1280, 800);
  }
};

// Returns 0 for an empty list, which happens when a command-line filter leaves a benchmark out.
// For an even count it takes the upper of the two middle samples: index 30 of 60.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds for each pass, filled by the benchmarks and read by main() once they have all run.
std::vector<double> g_click, g_language, g_bare_frame;
// One window for every benchmark, closed before the application ends.
std::unique_ptr<Shell> g_shell;
// The window is made on first use and not during static initialisation, because it needs the
// QGuiApplication that main() creates.
Shell& the_shell() {
  if (!g_shell) g_shell = std::make_unique<Shell>();
  return *g_shell;
}

// Goes to /floor first and then alternates with the home page, so each pass after the first is a
// real change of page. The 60 samples hold 30 visits to each.
void BM_SidebarEntryToFirstFrame(benchmark::State& state) {
  Shell& shell = the_shell();
  bool home = false;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    shell.model->navigate(home ? "/" : "/floor");
    // Lets work queued by the navigation run before the frame is drawn; it belongs to the measured
    // time.
    QCoreApplication::processEvents();
    shell.frame();
    g_click.push_back(t.nsecsElapsed() / 1e6);
    home = !home;
  }
}
BENCHMARK(BM_SidebarEntryToFirstFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_BareFrameOfTheSameWindow(benchmark::State& state) {
  Shell& shell = the_shell();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // Switches the opacity between 1.0 and 0.98, so the scene differs in each pass and there is
    // something to draw again. The page itself stays as it is.
    shell.view.rootObject()->setOpacity(shell.view.rootObject()->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    shell.frame();
    g_bare_frame.push_back(t.nsecsElapsed() / 1e6);
  }
}
BENCHMARK(BM_BareFrameOfTheSameWindow)->Iterations(60)->Unit(benchmark::kMillisecond);

// The other benchmarks share this window and may leave it on another page, so the home page is
// opened and settled before any pass is timed.
void BM_LanguageSwitchOnHome(benchmark::State& state) {
  Shell& shell = the_shell();
  shell.model->navigate("/");
  shell.settle();
  bool arabic = false;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // The flag tells which language the previous pass set. It starts with "ar" and alternates, so
    // no pass sets the same language twice in a row.
    shell.container->notifier(localeProvider).set(arabic ? "en" : "ar");
    QCoreApplication::processEvents();
    shell.frame();
    g_language.push_back(t.nsecsElapsed() / 1e6);
    arabic = !arabic;
  }
}
BENCHMARK(BM_LanguageSwitchOnHome)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  // Qt chooses its platform plugin while QGuiApplication is constructed, so this has to come
  // first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using palvo::app::median;
  const double click = median(palvo::app::g_click);
  const double bare = median(palvo::app::g_bare_frame);
  const double language = median(palvo::app::g_language);
  // Without bare-frame samples the median is 0 and the factor is printed as 0 instead of being
  // divided.
  std::printf("sidebar entry to first frame: median %.2f ms (goal < 50 ms), %.1fx a bare frame (%.2f ms)\n", click,
              bare > 0 ? click / bare : 0, bare);
  std::printf("language switch on home to next frame: median %.2f ms (goal < 100 ms), %.1fx a bare frame\n", language,
              bare > 0 ? language / bare : 0);
  // Left to static destruction, the window would be destroyed after app, which is local to main().
  palvo::app::g_shell.reset();
  benchmark::Shutdown();
  return 0;
}
