// Every page of the route table opened in the real program offscreen while
// the demo service answers 500 to every read, one page at a time, as the
// owner with a branch in scope (one boot, in English): a page says that its
// read failed, with a retry, and never shows its empty state (a branch with
// no orders is not a branch whose orders could not be read). Then the reads
// recover, every retry shown is pressed, and the page shows its content: no
// failure is left, and no control is left turning.

#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/services/scope.h"

#include "page_walk.h"
#include "read_failures.h"
#include "running_app.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace palvo::app {
namespace {

using testing::PageWalk;

// Pages whose reads are all made before the walk opens them (at sign-in, by
// the shell): nothing of theirs is read again when they open, so a failure
// has nothing to show on them.
const std::set<std::string>& read_before_opening() {
  static const std::set<std::string> pages = {
      // The home page, shown at sign-in: its figures are at hand.
      "/",
  };
  return pages;
}

std::unique_ptr<mock::DemoService> start_demo() {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  auto service = std::make_unique<mock::DemoService>(options);
  if (!service->start()) return nullptr;
  return service;
}

void fail_reads(mock::DemoService& service, bool failing) {
  service.with_server([failing](mock::MockServer& s) {
    s.fail_reads(failing ? std::vector<std::string>{"/"} : std::vector<std::string>{});
    return 0;
  });
}

TEST(ReadFailures, EveryPageSaysItsReadFailedAndItsRetryBringsItBack) {
  auto service = start_demo();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(mock::persona_email(mock::Persona::owner), service->access_code());
  ASSERT_TRUE(app.wait([&] {
    return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
  }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());

  // For pictures in the other language and theme (PALVO_WALK_SHOTS): PALVO_READS_SHOWN_AS=ar/dark.
  const QString shown_as = qEnvironmentVariable("PALVO_READS_SHOWN_AS");
  if (shown_as.contains(QStringLiteral("ar"))) (void)app.container->notifier(localeProvider).set("ar");
  if (shown_as.contains(QStringLiteral("dark"))) app.container->notifier(themePrefProvider).set("dark");
  PageWalk walk(app, "owner/reads-failing" + (shown_as.isEmpty() ? std::string() : "/" + shown_as.toStdString()));
  // A failed read is told after its one automatic retry (a second).
  walk.bound = std::chrono::seconds(15);
  const auto locations = walk.reachable_locations();
  ASSERT_FALSE(locations.empty());
  QQuickItem* screen = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  int failing_pages = 0;
  for (const auto& location : locations) {
    fail_reads(*service, true);
    testing::WalkStop stop = walk.open(location);
    const std::string where = stop.where();
    if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
      QString name = QString::fromStdString(stop.label + stop.location + "-failing");
      name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
      app.harness.save_png(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    const auto failures = testing::shown_failures(screen);
    const QStringList empty = testing::shown_empty_states(screen);
    EXPECT_TRUE(empty.isEmpty()) << where << " shows an empty state while its reads fail: "
                                 << empty.join(QStringLiteral("; ")).toStdString();
    for (const auto& f : failures) {
      EXPECT_TRUE(f.retry) << where << " says a read failed without a retry: " << f.where.toStdString();
    }
    if (failures.empty() && !read_before_opening().count(location))
      ADD_FAILURE() << where << " says nothing of its failed reads";
    if (!failures.empty()) ++failing_pages;

    fail_reads(*service, false);
    testing::press_every_retry(failures);
    walk.settle(stop);
    // A retry that brings a second failure block (a section shown once the
    // first read came) is pressed as well.
    testing::press_every_retry(testing::shown_failures(screen));
    walk.settle(stop);
    QStringList left;
    for (const auto& f : testing::shown_failures(screen)) left.push_back(f.where);
    EXPECT_TRUE(left.isEmpty()) << where << " still shows a failure after its retry: "
                                << left.join(QStringLiteral("; ")).toStdString();
    const QStringList turning = testing::busy_controls(screen);
    EXPECT_TRUE(turning.isEmpty()) << where << " leaves controls busy after its retry: "
                                   << turning.join(QStringLiteral("; ")).toStdString();
  }
  std::cout << "[reads] " << failing_pages << " of " << locations.size() << " pages said their reads failed, in "
            << walk.seconds() << " s" << std::endl;
}

}  // namespace
}  // namespace palvo::app
