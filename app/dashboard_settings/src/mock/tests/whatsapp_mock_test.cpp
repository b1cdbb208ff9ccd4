// The demo's messaging gateway: linked, unlinked and waiting for a scan, the
// pause with its instant, and the refusals (platform only, gateway down).
#include "palvo/api/whatsapp_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

// Both the server and call() default to the platform persona, because these routes refuse the
// owner with 403. Each test starts from a newly seeded gateway, which is linked.
class GatewayDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::platform);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  MockResponse call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
                    Persona as = Persona::platform) {
    return server->dispatch(ApiRequest{method, path, {}, std::move(body), {}, {}}, as);
  }
  // Checks for 200 and reads the status in one go. EXPECT is used because gtest's ASSERT macros
  // return without a value and so cannot stand in a function that returns one; parsing therefore
  // goes on after a wrong status.
  api::WhatsappStatus status_of(const MockResponse& m) {
    EXPECT_EQ(m.status, 200) << m.body;
    return api::WhatsappStatus::from_json(palvo::json::parse(m.body).value());
  }
  std::string error_of(const MockResponse& m) { return text_of(palvo::json::parse(m.body).value(), "error").value_or(""); }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Walks through the states in order, each step relying on the one before: linked, still linked
// after a needless pairing, unlinked after logout, then waiting with a picture to scan.
TEST_F(GatewayDemo, LinkedUnlinkedAndWaitingForAScan) {
  auto s = status_of(call("GET", "/whatsapp/status"));
  EXPECT_TRUE(s.logged_in && s.connected && !s.has_qr && !s.qr_image);
  s = status_of(call("POST", "/whatsapp/pair"));  // already linked: nothing changes
  EXPECT_TRUE(s.logged_in && !s.has_qr);
  s = status_of(call("POST", "/whatsapp/logout"));
  EXPECT_FALSE(s.logged_in || s.connected || s.has_qr);
  s = status_of(call("POST", "/whatsapp/pair"));
  // Connected but not logged in is the waiting state; the picture is there only while the scan is
  // still due.
  EXPECT_TRUE(s.connected && s.has_qr && !s.logged_in);
  ASSERT_TRUE(s.qr_image);
  EXPECT_EQ(s.qr_image->rfind("data:image/png;base64,", 0), 0u);
  // The same pairing picture every time.
  EXPECT_EQ(status_of(call("POST", "/whatsapp/pair")).qr_image, s.qr_image);
}

// paused_at has to come and go with paused: set by the first call, gone after the second.
TEST_F(GatewayDemo, PauseAndRefusals) {
  auto s = status_of(call("POST", "/whatsapp/pause", palvo::json::parse(R"({"paused":true})").value()));
  EXPECT_TRUE(s.paused);
  EXPECT_TRUE(s.paused_at.has_value());
  s = status_of(call("POST", "/whatsapp/pause", palvo::json::parse(R"({"paused":false})").value()));
  EXPECT_FALSE(s.paused || s.paused_at);

  // A string where a boolean is expected. Only the start of the message is compared, so the
  // parser's own wording after it may change.
  const MockResponse bad = call("POST", "/whatsapp/pause", palvo::json::parse(R"({"paused":"yes"})").value());
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(error_of(bad).rfind("Bad request: Json deserialize error: ", 0), 0u) << error_of(bad);
  const MockResponse owner = call("GET", "/whatsapp/status", std::nullopt, Persona::owner);
  EXPECT_EQ(owner.status, 403);
  EXPECT_EQ(error_of(owner), "Forbidden: Super admin access required");

  // A gateway that does not answer: nothing linked shows, pairing is refused, pausing still works.
  Json down = Json::object();
  // Makes the seeded gateway row unreachable through the database. The status route still answers
  // 200 and reports the outage in its fields, while pairing fails with 503.
  down.add("reachable", false);
  db->table("whatsapp_gateway").update("default", down);
  s = status_of(call("GET", "/whatsapp/status"));
  EXPECT_FALSE(s.reachable || s.logged_in || s.connected);
  const MockResponse pair = call("POST", "/whatsapp/pair");
  EXPECT_EQ(pair.status, 503);
  EXPECT_EQ(error_of(pair), "Service unavailable: WhatsApp gateway is unreachable");
  EXPECT_TRUE(status_of(call("POST", "/whatsapp/pause", palvo::json::parse(R"({"paused":true})").value())).paused);
}

}  // namespace
}  // namespace palvo::app::mock
