// Kit page cost: creating a page of 200 DashStatCards and 200 DashButtons, and
// rendering frames while it scrolls, against a page of the same count of
// plain Rectangle + Text items, at 1280 × 800 offscreen. Creation is timed
// from the component's create() to the first frame read back (polish, layout,
// scene graph, render); a scrolling frame from moving the page by 97 px to
// that frame read back. The Google Benchmark cases time each page alone (and
// the two halves of the kit page, to tell where time goes); the goals' lines
// come from the two pages timed in turns (9 rounds of creation, 61 of
// scrolling frames) and their medians. Goals: creation within 3x of the plain
// page, a scrolling frame within 1.1x of the floor page (each control one
// plain box node with its Texts, the least a drawn control can cost), timed
// in turns with it; the kit page's and the floor page's ratios to the plain
// page are shown beside it. Diagnosis options are read from the environment
// (see main): a census of each page's scene-graph nodes; longer runs of
// scrolling frames for a profile.
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGNode>

#include <benchmark/benchmark.h>

#include "../support/goal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

QQmlEngine* g_engine = nullptr;
std::map<std::string, double> g_results;  // name → mean milliseconds

const char* kKitPage = R"(
import QtQuick
import Palvo.Design
import Palvo.Kit
Flickable {
  width: 1280; height: 800
  contentHeight: grid.height
  Grid {
    id: grid
    columns: 4; spacing: 12
    Repeater {
      model: 200
      DashStatCard { width: 300; label: "Revenue " + index; value: 1234567 * (index + 1); format: Kit.Money; icon: "banknote"; delta: 0.05 * (index % 5 - 2); hint: "vs last week" }
    }
    Repeater {
      model: 200
      DashButton { width: 300; text: "Action " + index; variant: index % 7; icon.name: index % 2 ? "plus" : "" }
    }
  }
})";

// The two halves of the kit page, to tell where creation time goes.
const char* kCardsPage = R"(
import QtQuick
import Palvo.Design
import Palvo.Kit
Flickable {
  width: 1280; height: 800
  Grid { columns: 4; spacing: 12
    Repeater { model: 200
      DashStatCard { width: 300; label: "Revenue " + index; value: 1234567 * (index + 1); format: Kit.Money; icon: "banknote"; delta: 0.05 * (index % 5 - 2); hint: "vs last week" } } }
})";
const char* kButtonsPage = R"(
import QtQuick
import Palvo.Design
import Palvo.Kit
Flickable {
  width: 1280; height: 800
  Grid { columns: 4; spacing: 12
    Repeater { model: 200
      DashButton { width: 300; text: "Action " + index; variant: index % 7; icon.name: index % 2 ? "plus" : "" } } }
})";

const char* kPlainPage = R"(
import QtQuick
Flickable {
  width: 1280; height: 800
  contentHeight: grid.height
  Grid {
    id: grid
    columns: 4; spacing: 12
    Repeater {
      model: 400
      Rectangle { width: 300; height: index < 200 ? 120 : 44; radius: 12; color: "white"; border.color: "#E6EBEC"
        Text { anchors.centerIn: parent; text: "Item " + index; font.pixelSize: 14 } }
    }
  }
})";

// The least a drawn control can cost: the kit page's controls each as one
// plain box node of its size with its Texts (a card's label, figure, change
// and hint; a button's label), placed as the kit lays them out.
const char* kFloorPage = R"(
import QtQuick
Flickable {
  width: 1280; height: 800
  contentHeight: grid.height
  Grid {
    id: grid
    columns: 4; spacing: 12
    Repeater {
      model: 200
      Rectangle { width: 300; height: 128; radius: 16; color: "white"; border.color: "#E6EBEC"
        Text { x: 20; y: 21; text: "Revenue " + index; font.pixelSize: 12 }
        Text { x: 20; y: 46; text: "$" + (12345.67 * (index + 1)).toFixed(2); font.pixelSize: 24 }
        Text { x: 38; y: 89; text: (5 * Math.abs(index % 5 - 2)) + "%"; font.pixelSize: 12 }
        Text { x: 84; y: 89; text: "vs last week"; font.pixelSize: 12 } }
    }
    Repeater {
      model: 200
      Rectangle { width: 300; height: 44; radius: 10; color: "white"; border.color: "#E6EBEC"
        Text { anchors.centerIn: parent; text: "Action " + index; font.pixelSize: 14 } }
    }
  }
})";

struct Page {
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<QObject> root;
};

Page create(const char* qml) {
  QQmlComponent component(g_engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/bench.qml")));
  Page page;
  page.root.reset(component.create());
  if (!page.root) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::abort();
  }
  page.window = std::make_unique<QQuickWindow>();
  page.window->resize(1280, 800);
  qobject_cast<QQuickItem*>(page.root.get())->setParentItem(page.window->contentItem());
  return page;
}

void record(benchmark::State& state, const std::string& name, double total_ms) {
  const double mean = total_ms / static_cast<double>(state.iterations());
  g_results[name] = mean;
  state.counters["ms"] = mean;
}

void BM_Create(benchmark::State& state, const char* qml, const std::string& name) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Page page = create(qml);
    page.window->show();
    page.window->grabWindow();  // the first frame: polish, layout, render
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    page.root.reset();
    page.window.reset();
    state.ResumeTiming();
  }
  record(state, name, total);
}

void BM_Scroll(benchmark::State& state, const char* qml, const std::string& name) {
  Page page = create(qml);
  page.window->show();
  page.window->grabWindow();
  auto* flick = qobject_cast<QQuickItem*>(page.root.get());
  const double maxY = flick->property("contentHeight").toDouble() - 800;
  double y = 0;
  double total = 0;
  for (auto _ : state) {
    y += 97;
    if (y > maxY) y = 0;
    const auto start = std::chrono::steady_clock::now();
    flick->setProperty("contentY", y);
    page.window->grabWindow();  // one frame: sync, render, read back
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  record(state, name, total);
}

// Diagnosis: a census of a window's scene graph. The probe is an item of the
// window whose own paint node leads up to the root; from there every node is
// counted by its class, with the subtrees an opacity of 0 hides.
class NodeCensus : public QQuickItem {
 public:
  explicit NodeCensus(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }
  std::map<std::string, int> counts;

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    if (old == nullptr) return new QSGNode;
    counts.clear();
    QSGNode* root = old;
    while (root->parent() != nullptr) root = root->parent();
    walk(root, false);
    return old;
  }

 private:
  void walk(QSGNode* node, bool hidden) {
    if (node->type() == QSGNode::OpacityNodeType && static_cast<QSGOpacityNode*>(node)->opacity() == 0) hidden = true;
    const auto& n = *node;
    ++counts[std::string(hidden ? "(hidden) " : "") + typeid(n).name()];
    for (QSGNode* c = node->firstChild(); c != nullptr; c = c->nextSibling()) walk(c, hidden);
  }
};

void census(const char* title, const char* qml) {
  Page page = create(qml);
  auto* probe = new NodeCensus(page.window->contentItem());
  page.window->show();
  page.window->grabWindow();
  probe->update();
  page.window->grabWindow();
  std::printf("%s:\n", title);
  int total = 0;
  for (const auto& [name, count] : probe->counts) {
    std::printf("  %6d  %s\n", count, name.c_str());
    total += count;
  }
  std::printf("  %6d  in all\n", total);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  palvo::qml::register_palvo_app_scaffold();
  palvo::qml::register_palvo_design_system();
  palvo::qml::register_palvo_dashboard_kit();
  palvo::design::registerBundledFonts();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  palvo::app::install_app_services(engine);
  g_engine = &engine;

  benchmark::RegisterBenchmark("create/kit", BM_Create, kKitPage, std::string("create/kit"))->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("create/plain", BM_Create, kPlainPage, std::string("create/plain"))->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("create/cards", BM_Create, kCardsPage, std::string("create/cards"))->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("create/buttons", BM_Create, kButtonsPage, std::string("create/buttons"))->Unit(benchmark::kMillisecond)->Iterations(5);
  // Diagnosis: PALVO_KIT_BENCH_FRAMES sets the count of scrolling frames of
  // each Google Benchmark case (60 unless told), so that a profile of a long
  // run is the frames' and not the pages' creation.
  const char* frames_env = std::getenv("PALVO_KIT_BENCH_FRAMES");
  const int frames = frames_env ? std::max(1, std::atoi(frames_env)) : 60;
  benchmark::RegisterBenchmark("scroll/kit", BM_Scroll, kKitPage, std::string("scroll/kit"))->Unit(benchmark::kMillisecond)->Iterations(frames);
  benchmark::RegisterBenchmark("scroll/plain", BM_Scroll, kPlainPage, std::string("scroll/plain"))->Unit(benchmark::kMillisecond)->Iterations(frames);
  // Diagnosis: PALVO_KIT_BENCH_FLOOR=1 adds the floor page's scrolling frames as a case of their own.
  if (std::getenv("PALVO_KIT_BENCH_FLOOR") != nullptr)
    benchmark::RegisterBenchmark("scroll/floor", BM_Scroll, kFloorPage, std::string("scroll/floor"))->Unit(benchmark::kMillisecond)->Iterations(frames);
  // Diagnosis: PALVO_KIT_BENCH_ITEM="DashCard { width: 300; height: 120 }" times the creation of 200
  // of one item (PALVO_KIT_BENCH_COUNT of them when set) and the scrolling frames of that page; the
  // run then skips the goal lines. PALVO_KIT_BENCH_IMPORTS adds import lines
  // ("import QtQuick.Templates as T") for items
  // of other modules, to time what Qt's own types cost against the kit's.
  static std::string custom;
  if (const char* item = std::getenv("PALVO_KIT_BENCH_ITEM")) {
    const char* imports = std::getenv("PALVO_KIT_BENCH_IMPORTS");
    const char* count = std::getenv("PALVO_KIT_BENCH_COUNT");
    custom = std::string("import QtQuick\nimport Palvo.Design\nimport Palvo.Kit\n") + (imports ? imports : "") +
             "\nFlickable { width: 1280; height: 800; contentHeight: grid.height\nGrid { id: grid; columns: 4; spacing: 12\n"
             "Repeater { model: " + (count ? count : "200") + "\n" + item + "\n} } }";
    benchmark::RegisterBenchmark("create/item", BM_Create, custom.c_str(), std::string("create/item"))->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("scroll/item", BM_Scroll, custom.c_str(), std::string("scroll/item"))->Unit(benchmark::kMillisecond)->Iterations(frames);
  }
  // Diagnosis: PALVO_KIT_BENCH_NODES=1 prints the node census of each page
  // (and of the custom item's page) and times nothing.
  if (std::getenv("PALVO_KIT_BENCH_NODES") != nullptr) {
    census("kit page", kKitPage);
    census("plain page", kPlainPage);
    census("floor page", kFloorPage);
    census("cards page", kCardsPage);
    census("buttons page", kButtonsPage);
    if (!custom.empty()) census("item page", custom.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The probe times its one item only (so that an instruction count of the
  // run, under callgrind, is the item's).
  if (std::getenv("PALVO_KIT_BENCH_ITEM") != nullptr) return 0;

  using palvo::bench::elapsed_ms;
  const auto create_ms = [](const char* qml) {
    return [qml] {
      Page page;
      const double ms = elapsed_ms([&] {
        page = create(qml);
        page.window->show();
        page.window->grabWindow();
      });
      page.root.reset();
      page.window.reset();
      return ms;
    };
  };
  const auto created = palvo::bench::interleaved(9, create_ms(kKitPage), create_ms(kPlainPage));

  // Both pages live side by side; each turn moves one of them and renders it.
  const auto scroller = [](Page& page) {
    auto* flick = qobject_cast<QQuickItem*>(page.root.get());
    const double maxY = flick->property("contentHeight").toDouble() - 800;
    return [&page, flick, maxY, y = 0.0]() mutable {
      y += 97;
      if (y > maxY) y = 0;
      return elapsed_ms([&] {
        flick->setProperty("contentY", y);
        page.window->grabWindow();
      });
    };
  };
  Page kit = create(kKitPage), plain = create(kPlainPage);
  for (Page* p : {&kit, &plain}) {
    p->window->show();
    p->window->grabWindow();
  }
  // Diagnosis: PALVO_KIT_BENCH_SETTLE=1 lets the pages' opening animations (the
  // stat figures count up over 1.1 s) end before the scrolling frames, to tell
  // their share of a frame from the scrolling's own.
  if (std::getenv("PALVO_KIT_BENCH_SETTLE") != nullptr) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (Page* p : {&kit, &plain}) p->window->grabWindow();
  }
  const auto scrolled = palvo::bench::interleaved(61, scroller(kit), scroller(plain));

  // The floor page (each control one plain box node with its Texts, the
  // least a drawn control can cost) timed in turns with the plain page: the
  // nearest the kit page's scrolling frame can come to the plain page's; and
  // the kit page in turns with the floor page, which the goal holds it to.
  Page floor = create(kFloorPage);
  floor.window->show();
  floor.window->grabWindow();
  const auto floored = palvo::bench::interleaved(61, scroller(floor), scroller(plain));
  std::printf("floor page, a scrolling frame (in turns, medians of 61): floor %.2f ms, plain %.2f ms, ratio %.2fx\n",
              floored.measure, floored.anchor, floored.ratio());
  const auto above = palvo::bench::interleaved(61, scroller(kit), scroller(floor));
  std::printf("kit page against the floor page (in turns, medians of 61): kit %.2f ms, floor %.2f ms, ratio %.2fx\n",
              above.measure, above.anchor, above.ratio());
  std::printf("\ncreation (in turns, medians of 9): kit %.1f ms, plain %.1f ms, ratio %.2fx\n", created.measure,
              created.anchor, created.ratio());
  std::printf("scrolling frame (in turns, medians of 61): kit %.2f ms, plain %.2f ms, ratio %.2fx\n", scrolled.measure,
              scrolled.anchor, scrolled.ratio());
  palvo::bench::report_ratio("200 stat cards + 200 buttons, creation", "400 plain Rectangle+Text",
                             palvo::bench::versus(created.measure, created.anchor, "ms"), created.ratio(), 3.0);
  // Held to its floor page: the plain page draws each control as less than
  // a control is, so no build reaches it. Both ratios to the plain page are
  // shown beside it.
  char plain_text[96];
  std::snprintf(plain_text, sizeof plain_text, " (to the plain page: the kit page %.2fx, the floor page %.2fx)",
                scrolled.ratio(), floored.ratio());
  palvo::bench::report_ratio("The same page, a scrolling frame", "its floor page (each control one plain box with its texts)",
                             palvo::bench::versus(above.measure, above.anchor, "ms") + plain_text, above.ratio(), 1.1);
  return 0;
}
