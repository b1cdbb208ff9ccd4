// The real corelink, through App's bridge, against the demo service on a free
// port: sign-in, the overview routes and a realtime event.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/overview/overview_mocks.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::app::mock {
namespace {

// Runs this thread's Qt event loop until done() holds or 20 seconds pass, since replies and stream
// items may need that loop to be delivered. The condition is checked once more on return, so one
// met during the last pass still counts as success.
bool wait_for(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

// A timeout is recorded as a test failure without leaving the function. result() then blocks until
// the future finishes, and rethrows an exception stored in it; the try blocks in the test rely on
// that to see refusals.
template <typename T>
T await(QFuture<T> f) {
  EXPECT_TRUE(wait_for([&] { return f.isFinished(); }));
  return f.result();
}

// Parses the reply's bytes in place. Text that is not JSON records a failure and yields a null
// Json.
Json body_json(const ApiReply& reply) {
  auto parsed = json::parse(std::string_view(reply.body.constData(), static_cast<size_t>(reply.body.size())));
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? parsed.value() : Json();
}

// The query travels as separate pairs and is not part of the path; leaving it out sends none.
ApiCall get(const std::string& path, QList<ApiPair> query = {}) {
  return ApiCall{QStringLiteral("GET"), QString::fromStdString(path), std::move(query), {}, std::nullopt, {}, {}};
}

// The steps share one session and run in order: the refused sign-in comes first, while nobody is
// signed in, and every later read uses the session of the accepted one.
TEST(DemoServiceLive, CorelinkSignsInReadsTheOverviewAndHearsAnEvent) {
  DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  DemoService service(options);
  ASSERT_TRUE(service.start());

  // The configuration is built after start() because port 0 lets the system choose the port, so
  // the base URL is settled only then. The database lives in a temporary directory, so no earlier
  // run's session is picked up.
  testing::TempDir dir;
  PalvoConfig config{QString::fromStdString(service.base_url()), QStringLiteral("test"),
                     QString::fromStdString((dir / "palvo_dashboard.db").string()), QStringLiteral("en"),
                     std::nullopt};
  PalvoCore core = await(PalvoCore::start(config));
  PalvoBridgeImpl bridge = core.bridge;

  // A wrong access code is refused with the service's words.
  try {
    await(bridge.dashboardSignIn(QStringLiteral("mona@nile-roasters.example"), QStringLiteral("not-the-code"),
                                 std::nullopt));
    ADD_FAILURE() << "a wrong access code signed in";
  } catch (const PalvoError&) {
  }
  // The refused attempt must leave no session behind.
  EXPECT_FALSE(bridge.isAuthenticated());

  SessionSnapshot session = await(bridge.dashboardSignIn(
      QStringLiteral("mona@nile-roasters.example"), QString::fromStdString(service.access_code()), std::nullopt));
  EXPECT_EQ(session.userId.toStdString(), SeedIds::owner());
  EXPECT_EQ(session.orgId, std::optional<QString>(QString::fromStdString(SeedIds::cafe_org())));
  EXPECT_EQ(session.role, QStringLiteral("org_admin"));
  EXPECT_EQ(session.currencyCode, QStringLiteral("EGP"));
  EXPECT_TRUE(bridge.isAuthenticated());

  const Json me = body_json(await(bridge.apiRequest(get("/auth/me"))));
  EXPECT_EQ(me.find("user")->find("name")->text(), "Mona Hassan");

  // The overview's reads, for one branch and for all of them.
  const std::string all = kAllBranchesId;
  // Both ends count as days: 9 to 30 September gives 22 and 1 to 8 October gives 8, the 30 points
  // expected of the curve below.
  const QList<ApiPair> window = {{QStringLiteral("from"), QStringLiteral("2026-09-09T00:00:00Z")},
                                 {QStringLiteral("to"), QStringLiteral("2026-10-08T07:00:00Z")}};
  const Json sales = body_json(await(bridge.apiRequest(get("/reports/branches/" + all + "/sales", window))));
  // A total that is missing its integer value reads as 0 and fails here.
  EXPECT_GT(sales.find("total_orders")->as_i64().value_or(0), 8000);
  EXPECT_EQ(sales.find("top_items")->items().size(), 10u);
  const Json curve =
      body_json(await(bridge.apiRequest(get("/reports/branches/" + SeedIds::zamalek() + "/sales/timeseries", window))));
  EXPECT_EQ(curve.items().size(), 30u) << "one point per seeded day";
  const Json comparison =
      body_json(await(bridge.apiRequest(get("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", window))));
  EXPECT_EQ(comparison.find("branches")->items().size(), 4u);
  EXPECT_EQ(body_json(await(bridge.apiRequest(get("/reports/branches/" + all + "/delivery-sales")))).find("channels")->items().size(), 4u);
  EXPECT_TRUE(body_json(await(bridge.apiRequest(get("/insights/branches/" + all + "/margin-watch")))).find("totals"));
  EXPECT_EQ(body_json(await(bridge.apiRequest(get("/tills/branches/" + SeedIds::maadi() + "/open")))).items().size(), 1u);
  EXPECT_TRUE(body_json(await(bridge.apiRequest(get("/orgs/" + SeedIds::cafe_org() + "/onboarding")))).find("completed")->as_bool());

  // A refusal arrives as the API failure with the service's message.
  try {
    // Dokki belongs to the second organisation, while the session is the first one's.
    await(bridge.apiRequest(get("/reports/branches/" + SeedIds::dokki() + "/sales")));
    ADD_FAILURE() << "another organisation's branch was read";
  } catch (const ApiFailureError& e) {
    EXPECT_EQ(e.failure.status, 403);
  }

  // The realtime stream of a branch: opened, then a published event arrives.
  auto stream = bridge.apiStream(
      get("/realtime/stream", {{QStringLiteral("branch_id"), QString::fromStdString(SeedIds::zamalek())},
                               {QStringLiteral("topics"), QStringLiteral("floor,tickets,bookings,delivery,tills,kitchen")}}),
      QStringLiteral("rt-demo"));
  QList<ApiStreamItem> items;
  QString error;
  stream->listen([&](const ApiStreamItem& i) { items.push_back(i); }, [&](const QString& e) { error = e; }, [] {});
  // Stops the test here if nothing arrives, because the next line reads items[0].
  ASSERT_TRUE(wait_for([&] { return !items.isEmpty(); })) << error.toStdString();
  EXPECT_TRUE(items[0].opened);
  // Published only once the stream has reported itself open, so the subscription exists before the
  // event is sent.
  service.with_server([](MockServer& s) {
    s.publish(MockServer::realtime_channel(SeedIds::zamalek()),
              R"({"event":"branch.settings_changed","data":{"branch_id":")" + SeedIds::zamalek() +
                  R"(","old_bill_hours":3}})");
  });
  // Searches by event name, as other items may arrive around it. The pointer refers into items, so
  // it is looked up afresh at each use: a later push_back could move the elements.
  auto event_of = [&] {
    for (const auto& i : items) {
      if (i.event == QStringLiteral("branch.settings_changed")) return &i;
    }
    // The cast gives both returns one type; a bare nullptr would break the lambda's return type
    // deduction.
    return static_cast<const ApiStreamItem*>(nullptr);
  };
  ASSERT_TRUE(wait_for([&] { return event_of() != nullptr; })) << error.toStdString();
  EXPECT_TRUE(event_of()->id.has_value());
  // Compares the raw text, so the data must keep the number written without a space after the
  // colon.
  EXPECT_TRUE(event_of()->data.contains(QStringLiteral("\"old_bill_hours\":3")));
  // Cancels by the same key the stream was opened with, before the service stops.
  bridge.apiStreamCancel(QStringLiteral("rt-demo"));
  service.stop();
}

}  // namespace
}  // namespace palvo::app::mock
