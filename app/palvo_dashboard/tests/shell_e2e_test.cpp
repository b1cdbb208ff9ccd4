// The whole application offscreen: the real boot and corelink against the
// local demo service on a free port, the shell's QML over the booted
// container, signed in through the page's fields.

#include "home_model.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using shell::ShellModel;

constexpr const char* kOwner = "mona@nile-roasters.example";

using Running = testing::RunningApp;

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
