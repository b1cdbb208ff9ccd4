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

// Pumps the Qt event loop on the calling thread, so work queued to that thread can run while the
// test waits. It gives up after 20 seconds. The condition is evaluated once more on return, so one
// that came true in the last pass still counts.
bool wait_for(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

// A timeout is recorded with EXPECT because gtest's fatal ASSERT macros need a function returning
// void.
template <typename T>
T await(const Future<T>& f) {
  EXPECT_TRUE(wait_for([&] { return f.is_ready(); }));
  return f.get();  // rethrows a stored exception
}

Json body_json(const port::ApiReply& reply) {
  auto parsed = json::parse(reply.body);
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? parsed.value() : Json();
}

port::ApiCall get(const std::string& path, std::vector<port::ApiPair> query = {}) {
  return port::ApiCall{"GET", path, std::move(query), {}, std::nullopt, {}, {}};
}

TEST(DemoServiceLive, CorelinkSignsInReadsTheOverviewAndHearsAnEvent) {
  DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  DemoService service(options);
  ASSERT_TRUE(service.start());

  // Declared before the bridge and so destroyed after it: the directory holding the database file
  // outlives the bridge that was given its path.
  testing::TempDir dir;
  // base_url() is read after start(), since port 0 leaves the actual port unknown until then.
  port::PalvoConfig config{service.base_url(), "test", (dir / "palvo_dashboard.db").string(), "en", std::nullopt};
  PalvoBridgeImpl bridge = await(start_core(config));

  // A wrong access code is refused with the service's words.
  try {
    // await rethrows the refusal, so the line after it is reached only if the sign-in went
    // through.
    await(bridge.dashboard_sign_in("mona@nile-roasters.example", "not-the-code", std::nullopt));
    ADD_FAILURE() << "a wrong access code signed in";
  } catch (const port::PalvoError&) {
  }
  EXPECT_FALSE(bridge.is_authenticated());

  port::SessionSnapshot session =
      await(bridge.dashboard_sign_in("mona@nile-roasters.example", service.access_code(), std::nullopt));
  EXPECT_EQ(session.user_id, SeedIds::owner());
  EXPECT_EQ(session.org_id, std::optional<std::string>(SeedIds::cafe_org()));
  EXPECT_EQ(session.role, "org_admin");
  EXPECT_EQ(session.currency_code, "EGP");
  EXPECT_TRUE(bridge.is_authenticated());

  // The call itself carries no token; the bridge has to add the one from the sign-in, as this
  // route answers 401 without it.
  const Json me = body_json(await(bridge.api_request(get("/auth/me"))));
  EXPECT_EQ(me.find("user")->find("name")->text(), "Mona Hassan");

  // The overview's reads, for one branch and for all of them.
  const std::string all = kAllBranchesId;
  const std::vector<port::ApiPair> window = {{"from", "2026-09-09T00:00:00Z"}, {"to", "2026-10-08T07:00:00Z"}};
  const Json sales = body_json(await(bridge.api_request(get("/reports/branches/" + all + "/sales", window))));
  // A total that is not a number counts as 0 and fails the comparison.
  EXPECT_GT(sales.find("total_orders")->as_i64().value_or(0), 8000);
  EXPECT_EQ(sales.find("top_items")->items().size(), 20u) << "the operations report's default of twenty";
  const Json curve =
      body_json(await(bridge.api_request(get("/reports/branches/" + SeedIds::zamalek() + "/sales/timeseries", window))));
  // September 9 to 30 gives 22 days and October 1 to 8 gives 8, so 30 points, the partial last day
  // included.
  EXPECT_EQ(curve.items().size(), 30u) << "one point per seeded day";
  const Json comparison =
      body_json(await(bridge.api_request(get("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", window))));
  EXPECT_EQ(comparison.find("branches")->items().size(), 4u);
  EXPECT_EQ(body_json(await(bridge.api_request(get("/reports/branches/" + all + "/delivery-sales")))).find("channels")->items().size(), 2u);
  // Only the member's presence is checked, not its figures.
  EXPECT_TRUE(body_json(await(bridge.api_request(get("/insights/branches/" + all + "/margin-watch")))).find("totals"));
  EXPECT_EQ(body_json(await(bridge.api_request(get("/tills/branches/" + SeedIds::maadi() + "/open")))).items().size(), 1u);
  EXPECT_TRUE(body_json(await(bridge.api_request(get("/orgs/" + SeedIds::cafe_org() + "/onboarding")))).find("completed")->as_bool());

  // A refusal arrives as the API failure with the service's message.
  try {
    await(bridge.api_request(get("/reports/branches/" + SeedIds::dokki() + "/sales")));
    ADD_FAILURE() << "another organisation's branch was read";
  } catch (const port::ApiFailure& e) {
    // 403 and not 401: the session is good, but the branch is outside its organisation.
    EXPECT_EQ(e.status, 403);
  }

  // The realtime stream of a branch: opened, then a published event arrives.
  auto stream = bridge.api_stream(
      get("/realtime/stream",
          {{"branch_id", SeedIds::zamalek()}, {"topics", "floor,tickets,bookings,delivery,tills,kitchen"}}),
      "rt-demo");
  std::vector<port::ApiStreamItem> items;
  std::string error;
  // Both callbacks write to locals without a lock, which relies on their running on this thread
  // while wait_for pumps events.
  auto sub = stream.listen([&](const port::ApiStreamItem& i) { items.push_back(i); },
                           [&](std::exception_ptr) { error = "the stream failed"; }, [] {});
  // The event is published only once the stream has reported itself open, so it cannot go out
  // before anyone is listening.
  ASSERT_TRUE(wait_for([&] { return !items.empty(); })) << error;
  EXPECT_TRUE(items[0].opened);
  service.with_server([](MockServer& s) {
    s.publish(MockServer::realtime_channel(SeedIds::zamalek()),
              R"({"event":"branch.settings_changed","data":{"branch_id":")" + SeedIds::zamalek() +
                  R"(","old_bill_hours":3}})");
  });
  // Looks the event up by name, since the opening item and perhaps others share the list. The
  // pointer goes into items, where a later push_back may move the elements, so callers ask again
  // each time and do not keep it.
  auto event_of = [&] {
    for (const auto& i : items) {
      if (i.event == "branch.settings_changed") return &i;
    }
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    return static_cast<const port::ApiStreamItem*>(nullptr);
  };
  ASSERT_TRUE(wait_for([&] { return event_of() != nullptr; })) << error;
  EXPECT_TRUE(event_of()->id.has_value());
  // Matches the text exactly as published, with no space after the colon.
  EXPECT_NE(event_of()->data.find("\"old_bill_hours\":3"), std::string::npos);
  // Cancels by the key given to api_stream, while the service is still running.
  bridge.api_stream_cancel("rt-demo");
  service.stop();
}

}  // namespace
}  // namespace palvo::app::mock
