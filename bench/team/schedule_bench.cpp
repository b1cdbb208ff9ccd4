// The schedule page as a person sees it, offscreen over the team demo with 80
// people at one branch, every time measured to a rendered frame:
//  - a week switch (the next-week button pressed) to the first frame that
//    shows the new week's grid (goal: at most 50 ms), with the demo's own
//    answers during it (timed as they run) left out;
//  - one person's day changed (a day stored over the standing week, the week
//    read again) to the frame that shows it (goal: under 16 ms), with the
//    demo's own answer timed apart so the screen's share is seen;
//  - a bare frame of the same window, so that the ratios mean something.
// Medians and ratios are printed after the run.

#include "../support/goal.h"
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
#include "palvo/app/services/scope.h"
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
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace palvo::app {
namespace {

// Measures one schedule page that window() opens once and that stays open for all three
// benchmarks. They change the week or a stored day, then read the page's model and cells to learn
// when the change has arrived. The page's requests pass through a transport that adds up the time
// spent answering them, which lets the week switch be reported with and without that share.
// Samples collect in global vectors, and main prints their medians and reports the goal. The
// benchmarks rely on the window's full grid being ready before their loops begin.
constexpr int kPeople = 80;

// The demo's server as the program's transport, with the time spent in it
// (its handlers and the writing of their answers, on the calling thread)
// counted, so that a figure can leave the demo's own work out.
class TimedTransport final : public ApiTransport {
 public:
  explicit TimedTransport(std::shared_ptr<mock::MockServer> server) : server_(std::move(server)) {}
  // Counts the time until the server hands back its future, that is, the work done during the call
  // itself. Anything that completes the future later is not included.
  Future<ApiResponse> send(const ApiRequest& request) override {
    QElapsedTimer t;
    t.start();
    Future<ApiResponse> answer = server_->send(request);
    served_ns_ += t.nsecsElapsed();
    return answer;
  }
  // Passed straight through, so time spent on streams is not part of served_ms().
  Stream<std::string> stream(const ApiRequest& request) override { return server_->stream(request); }
  double served_ms() const { return static_cast<double>(served_ns_) / 1e6; }

 private:
  std::shared_ptr<mock::MockServer> server_;
  // A running total over the transport's whole life. Callers take the difference of two readings
  // instead of resetting it.
  qint64 served_ns_ = 0;
};

struct Window {
  SystemClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  // Kept beside the transport that wraps it, because the cell benchmark also asks the server
  // directly without adding to the transport's total.
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<TimedTransport> transport = std::make_shared<TimedTransport>(server);
  QQuickView view;
  QQmlComponent* schedule = nullptr;
  QQuickItem* page = nullptr;
  // Ids of the branch's people, the seeded ones first and then the copies, filled by
  // seed_people().
  std::vector<std::string> people;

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
    // The timing wrapper goes in here, not the bare server; otherwise served_ms() would stay at 0
    // and nothing would be subtracted from the week switch.
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
    c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                          qt_asset_reader(), {{"team", area_text_files("dashboard_team")}})));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, testing::native_rules());
    (void)c.notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());

    // Comes before the first setData, whose source imports these modules by name.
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
    view.setContent(QUrl(), root, root->create());
    view.show();
    schedule = new QQmlComponent(view.engine(), &view);
    schedule->setData("import QtQuick\nimport Palvo.Kit\nimport Palvo.Team\n"
                      "Item { anchors.fill: parent; DashOverlayMirroring {} SchedulePage { anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench-schedule.qml")));
    if (!schedule->errors().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(schedule->errorString()));
    settle();
  }

  // The branch's seeded people, then copies up to 80 with their standing weeks.
  void seed_people() {
    auto& table = db->table("employees");
    std::vector<mock::Row> seeded;
    for (const mock::Row& r : table.view()) {
      const Json* b = mock::member(r, "branch_ids");
      // A row with no list of branches cannot belong to this one and is skipped. The test below
      // also demands an active employment status, so former staff do not count towards the 80.
      if (b == nullptr || !b->is_array()) continue;
      for (const Json& id : b->items())
        if (id.is_string() && id.text() == mock::SeedIds::zamalek() && mock::text_of(r, "employment_status") == std::optional<std::string>("active"))
          seeded.push_back(r);
    }
    for (const auto& r : seeded) people.push_back(mock::text_of(r, "id").value_or(""));
    std::vector<mock::Row> weeks;
    // Taken as a copy before the loop, which inserts into this same table. It also means that
    // copied weeks are never copied again.
    for (const mock::Row& a : db->table("schedule_assignments").view()) weeks.push_back(a);
    for (int i = static_cast<int>(seeded.size()); i < kPeople; ++i) {
      // Wraps around the seeded people, of whom there must be at least one: with 12, i = 12 copies
      // the first and i = 79 the eighth.
      const mock::Row& from = seeded[static_cast<size_t>(i) % seeded.size()];
      mock::Row r = from;
      // The same id goes into the person's row, the copied weeks and the people list, which ties
      // the three together.
      const std::string id = mock::mock_uuid("bench-roster:" + std::to_string(i));
      mock::set_member(r, "id", Json(id));
      mock::set_member(r, "name", mock::text_of(r, "name").value_or("") + " " + std::to_string(i));
      table.insert(r, false);
      people.push_back(id);
      for (const mock::Row& a : weeks) {
        // Keeps to the weeks of the person being copied, so a copy gets the same standing schedule
        // as its source.
        if (mock::text_of(a, "employee_id") != mock::text_of(from, "id")) continue;
        mock::Row copy = a;
        // Built from both the copy's number and the source week's id, because one person may have
        // several weeks and several copies may share a source.
        mock::set_member(copy, "id", Json(mock::mock_uuid("bench-week:" + std::to_string(i) + ":" + mock::text_of(a, "id").value_or(""))));
        mock::set_member(copy, "employee_id", Json(id));
        db->table("schedule_assignments").insert(copy, false);
      }
    }
  }

  void settle() {
    // Lets queued work run, for at most 5 ms a round; a round with nothing pending returns at
    // once.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Renders synchronously and fetches the image, so the call returns after the frame is complete.
  void frame() { benchmark::DoNotOptimize(view.grabWindow()); }
  void open() {
    auto* obj = schedule->create(view.engine()->rootContext());
    page = qobject_cast<QQuickItem*>(obj);
    // The page joins the scene as a visual child of the background, and its anchors then fill the
    // window.
    if (page) page->setParentItem(view.rootObject());
  }
  int frames_until(const std::function<bool()>& shown, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      QCoreApplication::processEvents();
      // Checked between the events and the frame, so that the frame counted as the last one
      // already shows the awaited state. After 400 frames without it the process aborts and no
      // medians are printed.
      const bool done = shown();
      frame();
      if (done) return n;
    }
    std::fprintf(stderr, "gave up waiting for the expected frame\n");
    std::abort();
  }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    // A hidden item, or one below a hidden ancestor, does not match, so a button or cell is found
    // once it is really on show.
    if (item->objectName() == name && item->isVisible()) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children)
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* find(const QString& name) { return find(page, name); }
  QObject* model() {
    for (QObject* o : page->findChildren<QObject*>())
      if (std::string(o->metaObject()->className()).find("SchedulePageModel") != std::string::npos) return o;
    return nullptr;
  }
  int rows_shown() {
    QObject* m = model();
    // Any state other than "grid" counts as no rows, so a count of 80 means that the grid itself
    // is up.
    if (!m || m->property("state").toString() != QStringLiteral("grid")) return 0;
    QObject* rows = m->property("rows").value<QObject*>();
    return rows ? rows->property("count").toInt() : 0;
  }
};

// Diagnosis: PALVO_SCHEDULE_BENCH_PERF_CTL names the control fifo of a
// `perf record --control=fifo:<fifo> -D -1` run: the profile then holds only
// the timed week switches.
struct Profiler {
  FILE* control = nullptr;
  Profiler() {
    // Without the variable the pointer stays null and set() does nothing, so ordinary runs are
    // unaffected. Opening a fifo for writing blocks until its other end is opened for reading.
    if (const char* path = std::getenv("PALVO_SCHEDULE_BENCH_PERF_CTL")) control = std::fopen(path, "w");
  }
  void set(bool enabled) const {
    if (!control) return;
    std::fputs(enabled ? "enable\n" : "disable\n", control);
    // Without the flush the command would sit in the stream's buffer and the profile would start
    // or stop too late.
    std::fflush(control);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // The upper middle value for an even count, so of 20 samples the eleventh smallest; 0 when there
  // are none.
  return v.empty() ? 0 : v[v.size() / 2];
}
double ms_since(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// g_week and g_week_own are filled in pairs from the same presses, with and without the server's
// time.
std::vector<double> g_week, g_week_own, g_edit, g_answer, g_bare;
std::unique_ptr<Window> g_window;
Window& window() {
  if (!g_window) {
    // Stored before the wait because the condition below reads g_window. Opening the page happens
    // here, outside the benchmarks' timing loops, so it is not part of any sample.
    g_window = std::make_unique<Window>();
    g_window->open();
    g_window->frames_until([] { return g_window->rows_shown() == kPeople; });
  }
  return *g_window;
}

// Next week, then back: each press timed to the frame showing that week's grid.
void BM_WeekSwitchToFirstFrame(benchmark::State& state) {
  Window& w = window();
  QObject* m = w.model();
  // Flips sign after each press. Twenty presses make ten forward and ten back, so the page ends on
  // the week it started from.
  int step = 1;
  // Static, so the fifo is opened once even if the library calls this function several times.
  static const Profiler profiler;
  for (auto _ : state) {
    const QString before = m->property("week").toString();
    // Looked up before the clock starts, so the walk through the item tree is not charged to the
    // switch.
    QQuickItem* button = w.find(step > 0 ? QStringLiteral("schedule-next-week") : QStringLiteral("schedule-prev-week"));
    const double served_before = w.transport->served_ms();
    QElapsedTimer t;
    t.start();
    profiler.set(true);
    // Emits the button's signal directly; finding the item under a pointer and handling a mouse
    // press are not part of the figure.
    QMetaObject::invokeMethod(button, "clicked");
    // The week is compared first because it is cheap: rows_shown() walks the object tree and is
    // not reached until the week has changed. The loading test keeps a grid still waiting for its
    // answer from counting.
    w.frames_until([&] { return m->property("week").toString() != before && w.rows_shown() == kPeople && !m->property("loading").toBool(); });
    profiler.set(false);
    g_week.push_back(ms_since(t));
    // Takes off what the transport served during this press: 45 ms elapsed, with the total going
    // from 130 to 142, leaves 33.
    g_week_own.push_back(ms_since(t) - (w.transport->served_ms() - served_before));
    step = -step;
  }
}
BENCHMARK(BM_WeekSwitchToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

// One person's day becomes a day off and back; timed from the week's new
// answer arriving to the frame that shows the cell, the demo's answer apart.
void BM_CellEditToNextFrame(benchmark::State& state) {
  Window& w = window();
  QObject* m = w.model();
  const std::string person = w.people[40];
  // The model's week text doubles as the date of the day to edit, so the cell lies in the week on
  // screen.
  const std::string date = m->property("week").toString().toStdString();
  // The part after the prefix has the same form as the stored row's id, person and date joined by
  // a bar.
  const QString cell = QString::fromStdString("schedule-cell-" + person + "|" + date);
  bool off = false;
  for (auto _ : state) {
    // Flipped first, so the first pass stores the day and the second removes it. After twenty
    // passes no stored day is left behind.
    off = !off;
    if (off) {
      Json row = Json::object();
      row.add("id", person + "|" + date);
      row.add("employee_id", person);
      row.add("on_date", date);
      // An empty list of blocks is a day without work, stored over whatever the standing week says
      // for that date.
      row.add("blocks", Json::array());
      w.db->table("roster_day_sets").put(row);
    } else {
      w.db->table("roster_day_sets").remove(person + "|" + date);
    }
    // The demo's own work for the week's answer, timed apart.
    QElapsedTimer a;
    // This clock is not stopped after the probe: it runs on through the refetch and the wait to
    // the end of the pass, so g_answer contains the span measured by g_edit.
    a.start();
    ApiRequest probe{"GET", "/staff/roster", {}, std::nullopt, {}, {}};
    probe.query.set("branch_id", {mock::SeedIds::zamalek()});
    probe.query.set("from", {date});
    probe.query.set("to", {date});
    // The answer is thrown away; asking is what matters here. The page gets its own through the
    // refetch below.
    benchmark::DoNotOptimize(w.server->dispatch(probe, mock::Persona::owner));
    // The row was written straight into the database, behind the page's back, so the page is told
    // to read the week again.
    QMetaObject::invokeMethod(m, "refetch");
    // Wait for the answer (not timed), then time the screen's share to the frame.
    QElapsedTimer t;
    bool seen = false;
    while (!seen) {
      // Restarted on every turn, so the sample holds the turn in which the cell changed and the
      // frame after it, not the turns spent waiting.
      t.start();
      QCoreApplication::processEvents();
      // Looked up afresh each turn, because new rows may replace the cell's item and leave an old
      // pointer dangling.
      QQuickItem* c = w.find(cell);
      // A day off carries a text under "empty" and a working day does not. With off true the text
      // must be present, with off false it must be gone.
      seen = c && (c->property("day").toMap().value("empty").toString().isEmpty() != off);
      if (!seen) w.frame();
    }
    w.frame();
    g_edit.push_back(ms_since(t));
    g_answer.push_back(ms_since(a));
  }
}
BENCHMARK(BM_CellEditToNextFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // A small change of opacity gives each grab something new to draw. The schedule page is still
    // open under the root, so a bare frame here includes its full grid.
    w.view.rootObject()->setOpacity(w.view.rootObject()->opacity() > 0.99 ? 0.98 : 1.0);
    QCoreApplication::processEvents();
    w.frame();
    g_bare.push_back(ms_since(t));
  }
}
BENCHMARK(BM_BareFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvo::app

int main(int argc, char** argv) {
  // Read when the application object is created, so it has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using namespace palvo::app;
  const double bare = median(g_bare);
  const double week = median(g_week);
  const double week_own = median(g_week_own);
  const double edit = median(g_edit);
  std::printf("bare frame of the window: median %.2f ms\n", bare);
  std::printf("schedule grid, 80 people x 7 days, week switch to its first frame: median %.2f ms, %.2fx the 50 ms goal, "
              "%.1fx a bare frame\n",
              week, week / 50.0, bare > 0 ? week / bare : 0);
  std::printf("the same, the demo's own answers left out (its handlers and the writing of their answers, timed "
              "as they run): median %.2f ms\n",
              week_own);
  char now[120];
  // snprintf cuts the text to the buffer if it should ever be longer, and always ends it with a
  // null.
  std::snprintf(now, sizeof now, "%.1f ms without the demo's answers, %.1f with them (bare frame %.2f ms)", week_own,
                week, bare);
  // The goal is judged on the figure without the server's share, while the ratio printed above
  // uses the full one. With 62 ms in all and 41 without the answers, that line says 1.24x and the
  // goal still counts as met.
  palvo::bench::report_goal("The schedule's week switch with 80 people, to its frame", "a bare frame of the window", now,
                            "<= 50 ms", week_own <= 50);
  std::printf("one cell changed, the new week's answer to the next frame: median %.2f ms, %.2fx the 16 ms goal, %.1fx a "
              "bare frame (the demo's answer and the wait for it, apart: median %.2f ms)\n",
              edit, edit / 16.0, bare > 0 ? edit / bare : 0, median(g_answer));
  // Destroys the view while the QGuiApplication still exists; a static destructor would run after
  // it.
  g_window.reset();
  benchmark::Shutdown();
  return 0;
}
