// Data table cost: a DashDataTable of 10,000 rows × 8 columns (one page, the
// rows scrolling inside a 700 px view) against a bare TableView of the same
// data at 1280 × 800 offscreen: time to the first frame and frame time while
// scrolling. Goals: creation under 200 ms, frames under 16 ms, within 1.5× of
// the bare table. Also the paint time of a line chart of 5,000 points (goal
// under 8 ms). The Google Benchmark cases time each page alone; the goals'
// lines come from the two tables timed in turns (9 rounds of first frames, 61
// of scrolling frames) and their medians.
#include "palvo/app/design/colors.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/kit/kit_charts.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"

#include <QGuiApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include "../support/goal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;

QQmlEngine* g_engine = nullptr;
std::map<std::string, double> g_results;  // name → mean milliseconds

QString cell(int r, int c) {
  switch (c % 4) {
    case 0: return QStringLiteral("ORD-%1").arg(100000 + r);
    case 1: return QStringLiteral("Customer %1").arg(r % 997);
    case 2: return QStringLiteral("%1.%2").arg(r * 7 % 100000).arg(r % 100, 2, 10, QChar(u'0'));
    default: return QStringLiteral("Branch %1").arg(r % 13);
  }
}

// The same data twice: rows with one role per column (what a view-model's
// list model gives the kit table), and a plain table model for the bare view.
QStandardItemModel* listModel(QObject* parent) {
  auto* m = new QStandardItemModel(parent);
  QHash<int, QByteArray> roles;
  for (int c = 0; c < kColumns; ++c) roles[Qt::UserRole + 1 + c] = QByteArray("c") + QByteArray::number(c);
  m->setItemRoleNames(roles);
  for (int r = 0; r < kRows; ++r) {
    auto* it = new QStandardItem;
    for (int c = 0; c < kColumns; ++c) it->setData(cell(r, c), Qt::UserRole + 1 + c);
    m->appendRow(it);
  }
  return m;
}

QStandardItemModel* tableModel(QObject* parent) {
  auto* m = new QStandardItemModel(kRows, kColumns, parent);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) m->setItem(r, c, new QStandardItem(cell(r, c)));
  return m;
}

const char* kKitPage = R"(
import QtQuick
import Palvo.Design
import Palvo.Kit
Item {
  width: 1280; height: 800
  DashDataTable {
    width: 1280
    viewHeight: 700
    pageSize: 10000
    source: benchRows
    columns: [0,1,2,3,4,5,6,7].map(i => ({ id: "c" + i, label: "Column " + i, numeric: i % 4 === 2, flex: 1, minWidth: 120 }))
  }
})";

const char* kBarePage = R"(
import QtQuick
Item {
  width: 1280; height: 800
  TableView {
    y: 45
    width: 1280; height: 700
    clip: true
    model: benchTable
    columnWidthProvider: () => 158
    rowHeightProvider: () => 57
    delegate: Rectangle {
      implicitHeight: 57
      Text { anchors.fill: parent; anchors.margins: 8; verticalAlignment: Text.AlignVCenter; text: display; elide: Text.ElideRight; font.pixelSize: 14 }
      Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E6EBEC" }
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

QQuickItem* flickableOf(QObject* root) {
  for (auto* item : root->findChildren<QQuickItem*>()) {
    if (item->inherits("QQuickTableView")) return item;
  }
  return nullptr;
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
  QQuickItem* view = flickableOf(page.root.get());
  if (!view) std::abort();
  const double maxY = view->property("contentHeight").toDouble() - view->height();
  double y = 0;
  double total = 0;
  for (auto _ : state) {
    y += 311;  // a few rows each frame, new delegates every time
    if (y > maxY) y = 0;
    const auto start = std::chrono::steady_clock::now();
    view->setProperty("contentY", y);
    page.window->grabWindow();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  record(state, name, total);
}

void BM_LinePaint(benchmark::State& state) {
  const bool axesOnly = state.range(0) == 1;
  palvo::kit::LineChartSpec spec;
  for (int i = 0; i < 5000; ++i) spec.labels << QStringLiteral("%1:00").arg(i % 24);
  palvo::kit::LineSeries s;
  s.name = QStringLiteral("Sales");
  s.color = palvo::design::PalvoColors::light().accent;
  for (int i = 0; i < 5000; ++i) s.values.push_back(i % 97 == 0 ? std::nan("") : 1000 + 400 * std::sin(i / 50.0) + (i % 13) * 9);
  if (!axesOnly) spec.series.push_back(s);
  spec.selected = 2500;
  spec.gridColor = palvo::design::PalvoColors::light().divider;
  spec.labelColor = palvo::design::PalvoColors::light().textSecondary;
  spec.markerRing = Qt::white;
  spec.labelFont = QFont(QStringLiteral("IBM Plex Sans Arabic"), 11);
  QImage image(1280, 256, QImage::Format_ARGB32_Premultiplied);
  double total = 0;
  for (auto _ : state) {
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    palvo::kit::paintLineChart(painter, spec, QSizeF(1280, 256));
    painter.end();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // PALVO_BENCH_PNG=file.png keeps the last painted chart for a person to look at.
  if (const char* png = std::getenv("PALVO_BENCH_PNG"); png && !axesOnly) image.save(QString::fromLocal8Bit(png));
  record(state, axesOnly ? "paint/axes5000" : "paint/line5000", total);
}

// Where the paint time goes: the layout alone (ticks, points, label thinning).
void BM_LineLayout(benchmark::State& state) {
  palvo::kit::LineChartSpec spec;
  for (int i = 0; i < 5000; ++i) spec.labels << QStringLiteral("%1:00").arg(i % 24);
  palvo::kit::LineSeries s;
  for (int i = 0; i < 5000; ++i) s.values.push_back(i % 97 == 0 ? std::nan("") : 1000 + 400 * std::sin(i / 50.0));
  spec.series.push_back(s);
  const QFontMetricsF fm(QFont(QStringLiteral("IBM Plex Sans Arabic"), 11));
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto layout = palvo::kit::layoutLineChart(spec, QSizeF(1280, 256), [&](const QString& t) { return fm.horizontalAdvance(t); });
    benchmark::DoNotOptimize(layout);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  record(state, "layout/line5000", total);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Every first frame makes a window with its own 4 MB frame buffers. Left to
  // itself the allocator moves its threshold for fresh mappings as blocks come
  // and go, so one side's frames would fault in new pages and the other's not,
  // by the order the pages were made in: a fixed threshold times both alike.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  QGuiApplication app(argc, argv);
  palvo::qml::register_palvo_app_scaffold();
  palvo::qml::register_palvo_design_system();
  palvo::qml::register_palvo_dashboard_kit();
  palvo::design::registerBundledFonts();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  palvo::app::install_app_services(engine);
  // Bench fixtures only: the two models reach the pages as context properties.
  engine.rootContext()->setContextProperty(QStringLiteral("benchRows"), listModel(&engine));
  engine.rootContext()->setContextProperty(QStringLiteral("benchTable"), tableModel(&engine));
  g_engine = &engine;

  benchmark::RegisterBenchmark("create/table", BM_Create, kKitPage, std::string("create/table"))->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("create/bare", BM_Create, kBarePage, std::string("create/bare"))->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("scroll/table", BM_Scroll, kKitPage, std::string("scroll/table"))->Unit(benchmark::kMillisecond)->Iterations(60);
  benchmark::RegisterBenchmark("scroll/bare", BM_Scroll, kBarePage, std::string("scroll/bare"))->Unit(benchmark::kMillisecond)->Iterations(60);
  benchmark::RegisterBenchmark("paint/line5000", BM_LinePaint)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(50);
  // Diagnosis: the same chart without its series (grid and labels only).
  benchmark::RegisterBenchmark("paint/axes5000", BM_LinePaint)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);
  benchmark::RegisterBenchmark("layout/line5000", BM_LineLayout)->Unit(benchmark::kMillisecond)->Iterations(50);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto ratio = [](const std::string& a, const std::string& b) {
    return g_results.count(a) && g_results.count(b) && g_results[b] > 0 ? g_results[a] / g_results[b] : 0.0;
  };
  std::printf("\nfirst frame: table %.1f ms, bare %.1f ms, ratio %.2fx (goal: under 200 ms, within 1.5x)\n",
              g_results["create/table"], g_results["create/bare"], ratio("create/table", "create/bare"));
  std::printf("scrolling frame: table %.2f ms, bare %.2f ms, ratio %.2fx (goal: under 16 ms, within 1.5x)\n",
              g_results["scroll/table"], g_results["scroll/bare"], ratio("scroll/table", "scroll/bare"));
  std::printf("line chart of 5000 points: %.2f ms per paint (goal: under 8 ms)\n", g_results["paint/line5000"]);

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
  const auto created = palvo::bench::interleaved(9, create_ms(kKitPage), create_ms(kBarePage));
  const auto scroller = [](Page& page) {
    QQuickItem* view = flickableOf(page.root.get());
    if (!view) std::abort();
    const double maxY = view->property("contentHeight").toDouble() - view->height();
    return [&page, view, maxY, y = 0.0]() mutable {
      y += 311;
      if (y > maxY) y = 0;
      return elapsed_ms([&] {
        view->setProperty("contentY", y);
        page.window->grabWindow();
      });
    };
  };
  Page table = create(kKitPage), bare = create(kBarePage);
  for (Page* p : {&table, &bare}) {
    p->window->show();
    p->window->grabWindow();
  }
  const auto scrolled = palvo::bench::interleaved(61, scroller(table), scroller(bare));
  std::printf("in turns: first frame table %.1f ms, bare %.1f ms; scrolling frame table %.2f ms, bare %.2f ms\n",
              created.measure, created.anchor, scrolled.measure, scrolled.anchor);
  palvo::bench::report_ratio("10,000 x 8 data table, first frame", "a bare TableView",
                             palvo::bench::versus(created.measure, created.anchor, "ms"), created.ratio(), 1.5);
  palvo::bench::report_ratio("10,000 x 8 data table, scrolling frame", "a bare TableView",
                             palvo::bench::versus(scrolled.measure, scrolled.anchor, "ms"), scrolled.ratio(), 1.5);
  return 0;
}
