// The schedule end to end, offscreen: the real boot and corelink against the
// local demo service. Sign in as the owner, open Schedule from the sidebar on
// Zamalek, see the week's people, post an open shift from a day's menu,
// publish the next week through its confirmation, and find both in the service.

#include "schedule/schedule_page_model.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include "running_app.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

template <typename F>
auto on_demo(mock::DemoService& service, F f) {
  return service.with_server([&](mock::MockServer& s) { return f(s.db()); });
}

TEST(ScheduleEndToEnd, OpenTheWeekPostAnOpenShiftAndPublish) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/schedule") && app.control("nav-/staff/schedule")->isVisible(); }));
  app.click("nav-/staff/schedule");
  ASSERT_TRUE(app.wait([&] { return app.control("schedulePage") != nullptr; }));
  auto* week = app.control("schedulePage")->findChild<team::SchedulePageModel*>();
  ASSERT_TRUE(week);
  week->chooseBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  ASSERT_TRUE(app.wait([&] { return week->state() == "grid" && week->rows()->count() > 0; }));
  ASSERT_TRUE(app.wait([&] { return app.control("schedule-grid") && app.control("schedule-grid")->isVisible(); }));

  // An open shift on the last day of next week, from that day's offers.
  week->stepWeek(1);
  ASSERT_TRUE(app.wait([&] { return week->state() == "grid" && !week->loading(); }));
  const QVariantMap friday = week->openRow().last().toMap();
  ASSERT_FALSE(friday.value("offers").toList().isEmpty());
  const QString shift = friday.value("offers").toList().first().toMap().value("id").toString();
  const size_t open = on_demo(service, [](mock::MockDb& db) { return db.table("open_shifts").length(); });
  week->postOpen(friday.value("date").toString(), shift);
  ASSERT_TRUE(app.wait([&] { return on_demo(service, [](mock::MockDb& db) { return db.table("open_shifts").length(); }) == open + 1; }));
  ASSERT_TRUE(app.wait([&] { return week->openRow().last().toMap().value("chips").toList().size() == 1; }));

  // Publish it through the confirmation.
  ASSERT_FALSE(week->published());
  ASSERT_TRUE(app.wait([&] { return app.control("schedule-publish") && app.control("schedule-publish")->isEnabled(); }));
  app.click("schedule-publish");
  ASSERT_TRUE(app.wait([&] { return app.root->findChild<QObject*>("confirmButton") != nullptr; }));
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("confirmButton"), "activated");
  ASSERT_TRUE(app.wait([&] { return week->published(); }));
  const std::string id = mock::SeedIds::zamalek() + "|" + week->week().toStdString();
  EXPECT_TRUE(on_demo(service, [&](mock::MockDb& db) { return db.table("week_publications").find(id) != nullptr; }));
}

}  // namespace
}  // namespace palvo::app
