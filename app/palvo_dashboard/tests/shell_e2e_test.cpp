// The whole application offscreen: the real boot and corelink against the
// local demo service on a free port, the shell's QML over the booted
// container, signed in through the page's fields.

#include "home_model.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "shared/team_reads.h"

#include "palvo/testing/fixed_hour.h"
#include "running_app.h"

#include <QDateTime>
#include <sys/stat.h>
#include <sqlite3.h>
#include <QDir>
#include <QTimeZone>

#include <algorithm>
#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using shell::ShellModel;

constexpr const char* kOwner = "mona@nile-roasters.example";

using Running = testing::RunningApp;

// Run at another hour of the day (the second run's --palvo-cairo-time), the
// program's own clock, which the demo service is started from, reads that
// hour on Cairo's wall clock; else it reads the system's time.
TEST(ShellEndToEnd, TheProgramsClockReadsTheHourItRunsAt) {
  const QTimeZone cairo("Africa/Cairo");
  ASSERT_TRUE(cairo.isValid());
  const QDateTime program = QDateTime::fromMSecsSinceEpoch(SystemClock().now_ms(), QTimeZone::utc()).toTimeZone(cairo);
  const QDateTime system = QDateTime::currentDateTimeUtc().toTimeZone(cairo);
  const auto asked = palvo::testing::asked_cairo_time();
  if (!asked) {
    EXPECT_LE(std::abs(program.msecsTo(system)), 60'000) << program.toString(Qt::ISODate).toStdString();
    return;
  }
  const QString text = QString::fromStdString(*asked);
  const QTime at = QTime::fromString(text.right(5), QStringLiteral("HH:mm"));
  ASSERT_TRUE(at.isValid()) << *asked;
  // It runs on from there: a few minutes at most since the program started.
  const int after = at.secsTo(program.time());
  EXPECT_TRUE(after >= 0 && after < 600) << "asked " << *asked << ", reads " << program.toString(Qt::ISODate).toStdString();
  if (text.size() > 5) EXPECT_EQ(program.date(), QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")));
  else EXPECT_EQ(program.date(), system.date());
}

TEST(ShellEndToEnd, SignsInSeesTheFiguresGoesOfflineAndComesBackAfterA401) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  // The demo's history ends now, so the page's "last 30 days" holds its figures.
  options.now = from_unix_ms(SystemClock().now_ms());
  auto service = std::make_unique<mock::DemoService>(options);
  ASSERT_TRUE(service->start());
  const int port = service->port();

  Running app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  EXPECT_EQ(app.shell()->location(), "/login?redirect=%2F");

  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  EXPECT_EQ(app.shell()->location(), "/");
  auto* home = app.find<QObject>("homePage")->findChild<overview::HomeModel*>();
  ASSERT_TRUE(home);
  ASSERT_TRUE(app.wait([&] { return !home->kpiLoading() && !home->rankedBranches().isEmpty(); }));
  EXPECT_FALSE(home->comparisonFailed());
  EXPECT_GT(home->revenue(), 0);
  EXPECT_GT(home->orders(), 0);
  EXPECT_FALSE(home->payments().isEmpty());
  EXPECT_FALSE(app.shell()->userName().isEmpty());

  // Pick a branch: the figures come from its own report.
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  const QString branch = app.shell()->branches().front().toMap().value("id").toString();
  app.shell()->setBranch(branch);
  ASSERT_TRUE(app.wait([&] { return home->branchScope() && !home->kpiLoading(); }));
  EXPECT_EQ(app.container->read(scopeProvider).branch_id, branch.toStdString());
  // The frame holds the live connection of the branch in scope.
  auto live = app.container->read(branchRealtimeProvider);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->branch_id(), branch.toStdString());
  EXPECT_GE(live->holds(), 1);
  ASSERT_TRUE(app.wait([&] { return live->subscribed(); }));

  // A page that needs the user's permissions opens once they arrive.
  app.shell()->navigate("/inventory/today");
  ASSERT_TRUE(app.wait([&] { return app.shell()->gate() != ShellModel::Gate::Loading; }));
  EXPECT_NE(app.shell()->gate(), ShellModel::Gate::LoadError);

  // The service goes down: the saved answers stay on screen under the offline banner.
  app.shell()->navigate("/");
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
  home = app.find<QObject>("homePage")->findChild<overview::HomeModel*>();
  ASSERT_TRUE(app.wait([&] { return home && !home->kpiLoading(); }));
  app.harness.save_png(QDir::temp().filePath(QStringLiteral("palvo-shell-shots/e2e-home.png")));
  const qint64 revenue = home->revenue();
  EXPECT_GT(revenue, 0);
  // Online, the banner is nothing: no size and no words (none with an empty time).
  EXPECT_EQ(app.find("offlineBanner")->height(), 0);
  EXPECT_EQ(app.find("offlineNotice"), nullptr);
  service.reset();
  app.shell()->refresh();
  ASSERT_TRUE(app.wait([&] { return app.shell()->offline(); }));
  EXPECT_FALSE(app.shell()->savedAt().isEmpty());
  EXPECT_TRUE(app.wait([&] { return app.find("offlineBanner")->isVisible(); }));
  // The warning notice with the no-network mark, 16 in from the start and the
  // end and 8 below the header, its words (with the time) what a reader is told.
  QQuickItem* notice = nullptr;
  ASSERT_TRUE(app.wait([&] { return (notice = app.find("offlineNotice")) != nullptr && notice->height() > 0; }));
  QQuickItem* banner = app.find("offlineBanner");
  const QRectF inBanner = notice->mapRectToItem(banner, QRectF(0, 0, notice->width(), notice->height()));
  EXPECT_EQ(inBanner.left(), 16);
  EXPECT_EQ(inBanner.top(), 8);
  EXPECT_EQ(banner->width() - inBanner.right(), 16);
  EXPECT_EQ(notice->property("icon").toString(), "wifi.slash");
  EXPECT_TRUE(notice->property("message").toString().contains(app.shell()->savedAt()));
  // A live region: said as it appears.
  const auto regions = notice->findChildren<QQuickItem*>();
  EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](QQuickItem* r) {
    return r->inherits("palvo::kit::DashLiveRegionItem") && r->property("text") == notice->property("message");
  }));
  EXPECT_EQ(home->revenue(), revenue);
  app.harness.save_png(QDir::temp().filePath(QStringLiteral("palvo-shell-shots/e2e-offline.png")));

  // A 401: a service that no longer knows the token ends the session, and the
  // sign-in page keeps where the user was.
  app.shell()->navigate("/orders");
  ASSERT_TRUE(app.wait([&] { return app.shell()->path() == "/orders"; }));
  mock::DemoServiceOptions again = options;
  again.port = port;
  service = std::make_unique<mock::DemoService>(again);
  ASSERT_TRUE(service->start());
  app.shell()->refresh();
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; })) << app.shell()->location().toStdString();
  EXPECT_EQ(app.shell()->location(), "/login?redirect=%2Forders");
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell()->path() == "/orders" && app.find("dashShell"); }))
      << app.shell()->location().toStdString();
}

// The texts shown under `item`, joined.
QString texts_under(QQuickItem* item) {
  if (item == nullptr || !item->isVisible()) return {};
  QString out = item->property("text").toString();
  for (const auto children = item->childItems(); QQuickItem* child : children) out += " " + texts_under(child);
  return out;
}

// The page's view-models: whether one failed, and whether all have shown what they read.
bool page_failed(QQuickItem* page) {
  const auto models = page->findChildren<ViewModel*>();
  return std::any_of(models.begin(), models.end(), [](ViewModel* m) { return m->status() == ViewModel::Status::Error; });
}
bool page_ready(QQuickItem* page) {
  const auto models = page->findChildren<ViewModel*>();
  return !models.isEmpty() && std::all_of(models.begin(), models.end(), [](ViewModel* m) {
    return m->status() == ViewModel::Status::Ready;
  });
}

// The network gone and back: a page that failed while the service could not
// be reached (the orders, the floor, never read before) loads again by itself
// once the service answers again, nobody pressing Retry or going elsewhere;
// while it stands failed, the banner says that what failed loads again once
// the connection is back, and claims no saved data for it (the home page's
// are not its own); once back it goes.
TEST(ShellEndToEnd, APageThatFailedOfflineLoadsByItselfWhenTheServiceIsBack) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Running app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
  struct Case {
    const char* location;
    const char* page;
  };
  for (const Case& c : {Case{"/orders", "ordersPage"}, Case{"/floor", "floorPage"}}) {
    app.shell()->navigate("/");
    ASSERT_TRUE(app.wait([&] {
      auto* home = app.find("homePage");
      return home && page_ready(home);
    })) << c.location;
    // Gone: the home page stands on what it saved, under the banner.
    service->go_unreachable();
    app.shell()->refresh();
    ASSERT_TRUE(app.wait([&] { return app.shell()->offline(); })) << c.location;
    app.shell()->navigate(QString::fromLatin1(c.location));
    ASSERT_TRUE(app.wait([&] {
      auto* page = app.find(c.page);
      return page && page_failed(page);
    })) << c.location << ": the page fails while the service is gone";
    QQuickItem* banner = app.find("offlineBanner");
    ASSERT_TRUE(banner && banner->isVisible()) << c.location;
    EXPECT_TRUE(texts_under(banner).contains(QStringLiteral("What couldn't load will load again")))
        << c.location << ": the banner reads \"" << texts_under(banner).toStdString() << "\" over a page with nothing saved";
    // The home page's saved answers are not this page's: no saved time is claimed over it.
    EXPECT_FALSE(texts_under(banner).contains(QStringLiteral("saved at")))
        << c.location << ": the banner reads \"" << texts_under(banner).toStdString() << "\" over a page with nothing saved";
    EXPECT_TRUE(app.shell()->savedAt().isEmpty()) << c.location;
    app.harness.save_png(QDir::temp().filePath(QStringLiteral("palvo-shell-shots/e2e-failed-offline.png")));
    // Back: the page loads by itself.
    ASSERT_TRUE(service->come_back());
    EXPECT_TRUE(palvo::testing::wait_until(
        [&] {
          auto* page = app.find(c.page);
          return page && page_ready(page);
        },
        std::chrono::seconds(40)))
        << c.location << ": still failed once the service answers again";
    EXPECT_TRUE(app.wait([&] { return !app.shell()->offline() && !app.find("offlineBanner")->isVisible(); }))
        << c.location;
  }
}

// The program's clock, which a test may move on: the system's, and as much
// later as it was told.
class MovedClock final : public Clock {
 public:
  int64_t now_ms() const override { return real_.now_ms() + ahead_ms; }
  TimerHandle schedule(int64_t delay_ms, std::function<void()> callback) override {
    return real_.schedule(delay_ms, std::move(callback));
  }
  int64_t ahead_ms = 0;

 private:
  SystemClock real_;
};

// The rows a list page shows.
int rows_on(QQuickItem* page) {
  auto* model = page ? page->findChild<ListScreenModel*>() : nullptr;
  return model ? model->rows()->rowCount() : -1;
}

// The employees' read has settled as the service left it: its failure and
// the one retry after it over, nothing running.
bool employees_read_settled(Running& app, const std::string& org, bool failed) {
  const auto v = app.container->read(team::employeesListProvider, team::EmployeesKey{.org_id = org});
  return !v.loading && !v.retrying && v.has_error() == failed && !app.reading();
}

// What a person sees of the employees page: its error view, or the people.
bool shows_its_error(QQuickItem* page) { return texts_under(page).contains(QStringLiteral("Couldn't load this")); }

// What the banner says is shown stays shown: the employees, kept on screen
// while the service is gone (they are never saved on the machine), stay there
// when Refresh finds it gone, and are there when their page opens again after
// another, however long that one was read, until the service answers again.
// The page showed "Couldn't load this" with no one under the banner that
// said the data on show was saved, once the read and its retry had failed,
// a second after Refresh (the toast said the network was gone) and after the
// page was left and opened again.
TEST(ShellEndToEnd, AListShownOfflineIsThereWhenItsPageOpensAgain) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  MovedClock clock;
  Running app;
  ASSERT_TRUE(app.boot(service->base_url(), [&](BootDeps& deps) { deps.clock = &clock; }));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  app.shell()->navigate("/staff/employees");
  ASSERT_TRUE(app.wait([&] {
    auto* page = app.find("employeesPage");
    return page && page_ready(page) && rows_on(page) > 0;
  }));
  const int people = rows_on(app.find("employeesPage"));
  const std::string org = app.container->read(orgIdProvider).value_or("");
  const QString someone = QStringLiteral("Ahmed Samir");
  ASSERT_TRUE(texts_under(app.find("employeesPage")).contains(someone));

  // The service gone: Refresh on the page finds it gone, and the people stay.
  service->go_unreachable();
  app.shell()->refresh();
  ASSERT_TRUE(app.wait([&] { return app.shell()->offline(); }));
  ASSERT_TRUE(palvo::testing::wait_until([&] { return employees_read_settled(app, org, true); }, std::chrono::seconds(30)));
  QQuickItem* page = app.find("employeesPage");
  EXPECT_FALSE(shows_its_error(page)) << "after Refresh: " << texts_under(page).left(300).toStdString();
  EXPECT_TRUE(texts_under(page).contains(someone)) << "after Refresh";
  EXPECT_TRUE(app.find("offlineBanner")->isVisible());

  app.shell()->navigate("/customers");
  ASSERT_TRUE(app.wait([&] { return app.find("customersPage") != nullptr && app.find("employeesPage") == nullptr; }));
  // Long on the customers, and on to another page.
  clock.ahead_ms += 6 * 60'000 + 30'000;
  app.shell()->navigate("/");
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr && app.find("customersPage") == nullptr; }));
  app.shell()->navigate("/staff/employees");
  ASSERT_TRUE(app.wait([&] { return app.find("employeesPage") != nullptr; }));
  page = app.find("employeesPage");
  // Read again, as a page opened after so long is, and refused again by the gone service.
  ASSERT_TRUE(palvo::testing::wait_until([&] { return employees_read_settled(app, org, true); }, std::chrono::seconds(30)));
  EXPECT_TRUE(app.wait([&] { return rows_on(page) == people; })) << rows_on(page) << " rows of " << people;
  EXPECT_FALSE(page_failed(page));
  EXPECT_FALSE(shows_its_error(page)) << "opened again: " << texts_under(page).left(300).toStdString();
  EXPECT_TRUE(texts_under(page).contains(someone)) << "opened again";
  EXPECT_TRUE(app.find("offlineBanner")->isVisible());
  // The service back: the page reads it anew by itself.
  ASSERT_TRUE(service->come_back());
  EXPECT_TRUE(palvo::testing::wait_until([&] { return employees_read_settled(app, org, false); }, std::chrono::seconds(40)));
  EXPECT_TRUE(app.wait([&] { return !app.shell()->offline(); }));
}

// How many answers of the read `path` the machine keeps in the program's
// database, whoever they were kept for.
int saved_answers_of(const std::filesystem::path& db, const std::string& path) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    ADD_FAILURE() << "cannot open " << db;
    return -1;
  }
  sqlite3_stmt* st = nullptr;
  int count = -1;
  const std::string kept = "%|GET " + path;
  if (sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM api_cache WHERE prefix LIKE ?1", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(st, 1, kept.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    count = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(handle);
  return count;
}

// Boots against `service` and signs the owner in, her home page shown with what it read.
bool owner_at_home(Running& app, const mock::DemoService& service) {
  if (!app.boot(service.base_url()) || !app.wait([&] { return app.find("signInPage") != nullptr; })) return false;
  app.sign_in(kOwner, service.access_code());
  return app.wait([&] { return app.find("homePage") != nullptr && page_ready(app.find("homePage")); }) &&
         app.shell()->userName() == "Mona Hassan";
}

// An answer asked for in a session that has ended reaches nobody. The service
// holds the owner's reads of the orders back; she signs out and the next
// person signs in (a branch manager, or she herself again); once her answers
// come, late, nothing of them is kept on the machine, for anyone (she
// herself signed in again among them), and nothing of hers comes to the
// manager's screen (her name, her scope of every branch). (Only a few answers
// are held: each holds one of the service's workers.)
//
// What this case can see is held by more than one guard, so it does not tell
// which of them holds. Her late answers do come back to the program (200);
// the transport bound to the session turns each into "the session ended"
// before anything reads it. Without that turn they would still reach nobody
// here: the page that asked is gone, and the offline cache keeps no answer
// for a person it is not signed in for (at that moment it is claimed by
// nobody, or by the next person). The sign-in that follows starts a session
// of its own too, so the sign-out's own step to a new session is not needed
// for an answer that comes after it. The session-bound transport on its own,
// the sign-out's step with it, is held by the unit test
// SessionBoundTransport.AnswersOfAnEndedSessionReachNobody: an answer that
// comes before anyone signs in again, and one that comes after, each reach
// neither their caller nor the saved answers.
TEST(ShellEndToEnd, ALateAnswerOfAnEndedSessionNeverReachesTheNextPerson) {
  for (const auto next : {mock::Persona::manager, mock::Persona::owner}) {
    SCOPED_TRACE("then " + mock::persona_name(next));
    auto service = testing::start_demo_now();
    ASSERT_TRUE(service);
    Running app;
    ASSERT_TRUE(owner_at_home(app, *service)) << app.shell()->location().toStdString();
    const auto db = app.dir.path() / "app" / kDatabaseFileName;

    // Whose session asked each answer: hers, or the next person's.
    const uint64_t hers = service->sign_ins();
    std::vector<mock::DemoService::Answer> answered;
    auto orders_asked_in = [&](uint64_t sign_in) {
      for (auto& a : service->take_answers()) answered.push_back(std::move(a));
      return std::count_if(answered.begin(), answered.end(),
                           [&](const auto& a) { return a.path == "/orders" && a.sign_in == sign_in; });
    };
    service->keep_answers(true);
    service->hold_answers([](const std::string& method, const std::string& path) {
      return method == "GET" && (path == "/orders" || path == "/staff/employees");
    });
    app.shell()->navigate("/orders");
    ASSERT_TRUE(app.wait([&] { return service->answers_held() >= 1; })) << service->answers_held();
    app.shell()->signOut();
    ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
    EXPECT_EQ(saved_answers_of(db, "/orders"), 0);
    // The next person's requests are answered at once.
    service->hold_answers({});
    app.sign_in(mock::persona_email(next), service->access_code());
    const QString name = next == mock::Persona::owner ? QStringLiteral("Mona Hassan") : QStringLiteral("Karim Adel");
    ASSERT_TRUE(app.wait([&] { return app.shell()->userName() == name && app.find("dashShell"); }))
        << app.shell()->userName().toStdString();
    ASSERT_TRUE(app.wait([&] { return app.find("homePage") && page_ready(app.find("homePage")); }));
    const uint64_t theirs = service->sign_ins();
    ASSERT_GT(theirs, hers);
    ASSERT_GE(orders_asked_in(hers), 1);
    // The home page reads no order list of its own: a read of the orders asked
    // in the next session is one her Orders page left behind, run again under
    // the next person's sign-in.
    EXPECT_EQ(orders_asked_in(theirs), 0) << "the ended session's read of the orders was asked again in the next one";
    ASSERT_EQ(saved_answers_of(db, "/orders"), 0);
    service->release_answers();
    ASSERT_TRUE(app.wait([&] { return service->answers_held() == 0; }));
    app.wait_on_work([] { return false; }, std::chrono::milliseconds(1500));
    // What the owner was answered late is kept nowhere on the machine.
    EXPECT_EQ(saved_answers_of(db, "/orders"), 0) << "the ended session's orders were kept for the next one";
    EXPECT_EQ(orders_asked_in(theirs), 0) << "the ended session's read of the orders was asked again in the next one";
    service->keep_answers(false);
    if (next == mock::Persona::owner) continue;
    for (const char* path : {"/", "/orders", "/"}) {
      app.shell()->navigate(path);
      app.wait_on_work([] { return false; }, std::chrono::milliseconds(1500));
      SCOPED_TRACE(path);
      ASSERT_NE(app.find("dashShell"), nullptr) << "the manager was signed out: " << app.shell()->location().toStdString();
      EXPECT_EQ(app.shell()->userName(), "Karim Adel");
      const QString shown = texts_under(app.root);
      EXPECT_FALSE(shown.contains(QStringLiteral("Mona Hassan"))) << shown.toStdString();
      EXPECT_FALSE(shown.contains(QStringLiteral("All branches"))) << shown.toStdString();
      EXPECT_EQ(app.container->read(scopeProvider).branch_id, app.container->read(currentSessionProvider)->user.branch_id);
    }
  }
}

// A refusal of a session that has ended ends no other. The service restarts
// under the signed-in owner, forgetting her sign-in, while it holds back her
// read of the orders: her other reads are refused and end her session; a
// branch manager signs in; her held read is then refused too, late, and the
// manager stays signed in.
TEST(ShellEndToEnd, ALateRefusalOfAnEndedSessionNeverSignsTheNextPersonOut) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Running app;
  ASSERT_TRUE(owner_at_home(app, *service)) << app.shell()->location().toStdString();
  service->hold_answers([](const std::string& method, const std::string& path) { return method == "GET" && path == "/orders"; });
  service->forget_sign_ins();
  app.shell()->navigate("/orders");
  ASSERT_TRUE(app.wait([&] { return service->answers_held() >= 1 && app.find("signInPage") != nullptr; }))
      << service->answers_held() << " held at " << app.shell()->location().toStdString();
  service->hold_answers({});
  app.sign_in(mock::persona_email(mock::Persona::manager), service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell()->userName() == "Karim Adel" && app.find("dashShell"); }))
      << app.shell()->userName().toStdString();
  service->release_answers();
  ASSERT_TRUE(app.wait([&] { return service->answers_held() == 0; }));
  app.wait_on_work([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_EQ(app.find("signInPage"), nullptr) << "the owner's late refusal signed the manager out";
  EXPECT_EQ(app.shell()->userName(), "Karim Adel");
  EXPECT_NE(app.find("dashShell"), nullptr);
}

// Refresh pressed while a refresh runs is not lost: the one running asked
// before the press (here, before the service forgot the sign-in), so once it
// ends everything is read again, and the service's refusal is heard.
TEST(ShellEndToEnd, ARefreshPressedWhileOneRunsReadsAgainOnceItEnds) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Running app;
  ASSERT_TRUE(owner_at_home(app, *service)) << app.shell()->location().toStdString();
  // A page of few reads: the service holds no more answers than it has hands.
  app.shell()->navigate("/settings/bookings");
  ASSERT_TRUE(app.wait([&] { return app.shell()->path() == "/settings/bookings"; }));
  app.wait_on_work([] { return false; }, std::chrono::milliseconds(500));
  service->hold_answers([](const std::string&, const std::string&) { return true; });
  app.shell()->refresh();
  // Every read of the running refresh answered (and held) before the
  // service forgets the sign-in: none of them meets the refusal.
  const auto in_flight = [&] { return app.container->read(queryCacheProvider)->reads_in_flight(); };
  ASSERT_TRUE(app.wait([&] {
    return app.shell()->refreshing() && in_flight() > 0 && service->answers_held() == in_flight();
  })) << service->answers_held() << " held of " << in_flight();
  service->forget_sign_ins();
  app.shell()->refresh();
  service->hold_answers({});
  service->release_answers();
  // Long before anything else of the program would ask the service again.
  ASSERT_TRUE(palvo::testing::wait_until([&] { return app.find("signInPage") != nullptr; }, std::chrono::seconds(8)))
      << "the second press was lost: still at " << app.shell()->location().toStdString();
}

// The file that keeps the saved sign-in's key found as something else (a
// link, a folder, a pipe) is replaced, and the saved sign-in with it: the
// sign-in page says why the person signs in again, until they have. A key
// file as it should be says nothing.
TEST(ShellEndToEnd, ASignInKeyThatWasReplacedIsSaidAtTheSignInPage) {
  namespace fs = std::filesystem;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  const QString words = QStringLiteral(
      "You were signed out to keep your account safe: the file that protects your sign-in on this computer had been "
      "swapped for something else. Sign in again.");
  for (const char* planted : {"link", "directory", "pipe", "file"}) {
    SCOPED_TRACE(planted);
    Running app;
    const fs::path key = app.dir.path() / "app" / (std::string(kDatabaseFileName) + ".key");
    fs::create_directories(key.parent_path());
    const std::string kind = planted;
    if (kind == "link") fs::create_symlink(app.dir.path() / "elsewhere", key);
    if (kind == "directory") fs::create_directory(key);
    if (kind == "pipe") ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    ASSERT_TRUE(app.boot(service->base_url()));
    ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
    if (kind == "file") {
      // A key file made by the first start is one as it should be.
      app.sign_in(kOwner, service->access_code());
      ASSERT_TRUE(app.wait([&] { return app.find("dashShell") != nullptr; }));
      app.shell()->signOut();
      ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
      QQuickItem* notice = app.find("signin-notice");
      ASSERT_TRUE(notice);
      EXPECT_FALSE(notice->isVisible());
      continue;
    }
    QQuickItem* notice = app.find("signin-notice");
    ASSERT_TRUE(app.wait([&] { return (notice = app.find("signin-notice")) && notice->isVisible(); }));
    EXPECT_EQ(notice->property("message").toString(), words);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(key)));
    if (kind == "pipe") {
      // The picture once the form has faded in.
      QElapsedTimer shown;
      shown.start();
      app.wait([&] { return shown.elapsed() > 600; });
      QDir().mkpath(QDir::temp().filePath(QStringLiteral("palvo-shell-shots")));
      app.harness.save_png(QDir::temp().filePath(QStringLiteral("palvo-shell-shots/e2e-sign-in-key-replaced.png")));
    }
    // Said until the person has signed in.
    app.sign_in(kOwner, service->access_code());
    ASSERT_TRUE(app.wait([&] { return app.find("dashShell") != nullptr; }));
    app.shell()->signOut();
    ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
    notice = app.find("signin-notice");
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());
  }
}

// An owner who skips the first-run setup is not left without a way back:
// the home page's setup card leads to it again.
TEST(ShellEndToEnd, AfterSkippingTheSetupTheHomeCardLeadsBackToIt) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Running app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in("rania@crumb-house.example", service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("onboardingPage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return app.find("onbSkip") != nullptr; }));
  QMetaObject::invokeMethod(app.find<QObject>("onbSkip"), "clicked");
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  auto* home = app.find<QObject>("homePage")->findChild<overview::HomeModel*>();
  ASSERT_TRUE(home);
  ASSERT_TRUE(app.wait([&] { return home->nudge().value("visible").toBool(); }))
      << home->nudge().value("done").toInt() << "/" << home->nudge().value("total").toInt();
  ASSERT_TRUE(app.wait([&] {
    auto* card = app.find("homeNudge");
    return card && card->isVisible() && card->height() > 0;
  }));
  // The picture once the page's sections have faded in.
  QElapsedTimer settled;
  settled.start();
  app.wait([&] { return settled.elapsed() > 1500; });
  QDir().mkpath(QDir::temp().filePath(QStringLiteral("palvo-shell-shots")));
  EXPECT_TRUE(app.harness.save_png(QDir::temp().filePath(QStringLiteral("palvo-shell-shots/e2e-home-after-skip.png"))));
  QMetaObject::invokeMethod(app.find<QObject>("homeNudgeCta"), "clicked");
  EXPECT_TRUE(app.wait([&] { return app.find("onboardingPage") != nullptr; })) << app.shell()->location().toStdString();
}

}  // namespace
}  // namespace palvo::app
