#include "palvo/core/session_keeper.h"
#include "palvo/http/api_client.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace palvo {
namespace {

using testing::TestHttpServer;

class SessionKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.post("/auth/login", [this](const httplib::Request&, httplib::Response& res) {
      // Every sign-in gets a token of its own.
      std::string token = "tok-" + std::to_string(++logins);
      res.set_content(R"({"currency_code":"EGP","tax_rate":0.14,"token":")" + token +
                          R"(","tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)"
                          R"("tax_inclusive":false,"tax_rate":0.14},"user":{"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301",)"
                          R"("is_active":true,"name":"Mona","role":"teller","org_id":null}})",
                      "application/json");
    });
    server.get("/auth/permissions", [this](const httplib::Request&, httplib::Response& res) {
      if (on_permissions) on_permissions();
      res.set_content(R"({"permissions":[{"resource":"orders","action":"read","granted":true}]})",
                      permissions_as_json ? "application/json; charset=utf-8" : "text/plain");
    });
    server.get("/authz/me", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server.start();
    store = store::Store::open("").value();
    api = http::ApiClient::with_device(server.base_url(), nullptr, "device-1", std::nullopt).value();
  }

  // The token of the stored session form, opened with the keeper's key.
  std::optional<std::string> stored_token() {
    auto blob = store->blob_get("session:blob");
    if (!blob.ok() || !blob.value()) return std::nullopt;
    const std::vector<uint8_t>& bytes = *blob.value();
    auto opened = secrets.open_sealed(std::string(bytes.begin(), bytes.end()));
    if (!opened) return std::nullopt;
    auto state = session::SessionState::from_blob(*opened);
    return state.ok() ? state->token : std::nullopt;
  }

  TestHttpServer server;
  std::atomic<int> logins{0};
  std::function<void()> on_permissions;
  std::atomic<bool> permissions_as_json{true};
  std::shared_ptr<store::Store> store;
  std::shared_ptr<http::ApiClient> api;
  SecretStore secrets = SecretStore::ephemeral();
  Diagnostics diagnostics;
};

TEST_F(SessionKeeperTest, BadCredentialsAreRefusedBeforeAnyCall) {
  CoreContext context(store, diagnostics, "en");
  SessionKeeper keeper(store, api, secrets, context, diagnostics);
  struct Case {
    const char* email;
    const char* password;
    std::optional<std::string_view> org;
    const char* error;
  } cases[] = {
      {" \t", "pw", std::nullopt, "invalid: email: is required"},
      {"a@b.c", "  ", std::nullopt, "invalid: password: is required"},
      {"a@b.c", "pw", "not-a-uuid", "invalid: org_id: not a valid uuid"},
  };
  for (const auto& c : cases) {
    auto r = keeper.sign_in(c.email, c.password, c.org);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), c.error);
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(keeper.is_authenticated());
}

// The permission list is taken only from a JSON answer that reads as the
// operation's record: text that merely looks like JSON is not one.
TEST_F(SessionKeeperTest, PermissionsAreReadOnlyFromAJsonAnswer) {
  CoreContext context(store, diagnostics, "en");
  SessionKeeper keeper(store, api, secrets, context, diagnostics);
  permissions_as_json = false;
  auto signed_in = keeper.sign_in("a@b.c", "pw", std::nullopt);
  ASSERT_TRUE(signed_in.ok()) << signed_in.error().to_string();
  EXPECT_FALSE(signed_in->permissions_loaded);
  EXPECT_FALSE(keeper.refresh_permissions_if_needed());
  permissions_as_json = true;
  EXPECT_TRUE(keeper.refresh_permissions_if_needed());
  ASSERT_TRUE(keeper.current().has_value());
  EXPECT_TRUE(keeper.current()->permissions_loaded);
}

TEST_F(SessionKeeperTest, ANewUserStartsWithoutTheLastScopeAndLeavesNoneBehind) {
  CoreContext context(store, diagnostics, "en");
  SessionKeeper keeper(store, api, secrets, context, diagnostics);
  context.set_active_scope("o", "b");
  ASSERT_TRUE(keeper.sign_in("a@b.c", "pw", std::nullopt).ok());
  EXPECT_FALSE(context.active_scope().has_value());
  EXPECT_EQ(keeper.session_scope(), ActiveScopeView{});
  EXPECT_EQ(keeper.org_branch().error().to_string(), "invalid: org_id: session has no org");
  EXPECT_EQ(stored_token(), "tok-1");

  context.set_active_scope("o", "b");
  ASSERT_TRUE(store->enqueue(store::NewOutboxOp{"op-1", "create_order", "k-1", "{}", store::now_iso()}).ok());
  ASSERT_TRUE(keeper.logout(true).ok());
  EXPECT_FALSE(context.active_scope().has_value());
  EXPECT_FALSE(keeper.session_scope().has_value());
  EXPECT_EQ(store->pending_count().value(), 0);
  EXPECT_FALSE(stored_token().has_value());
}

TEST_F(SessionKeeperTest, OnlyTheSecondFailureInARowGoesOffline) {
  CoreContext context(store, diagnostics, "en");
  SessionKeeper keeper(store, api, secrets, context, diagnostics);
  ASSERT_TRUE(keeper.sign_in("a@b.c", "pw", std::nullopt).ok());
  auto online = [&] { return keeper.current()->online; };
  keeper.note_connectivity(false);
  EXPECT_TRUE(online());
  keeper.note_connectivity(false);
  EXPECT_FALSE(online());
  keeper.note_connectivity(true);
  EXPECT_TRUE(online());
  keeper.note_connectivity(false);
  EXPECT_TRUE(online());
}

// A sign-out asked for while a sign-in is between its login call and the
// installation of the session waits for the sign-in to finish, and then ends
// it: it never clears the token under a session that is installed after it.
TEST_F(SessionKeeperTest, ASignOutDuringASignInRunsAfterIt) {
  std::atomic<bool> in_sign_in{false};
  std::atomic<bool> logout_started{false};
  // Bounded waits: a fault here fails the test instead of hanging it.
  auto wait_for = [](const std::atomic<bool>& flag) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return flag.load();
  };
  on_permissions = [&] {
    in_sign_in.store(true);
    EXPECT_TRUE(wait_for(logout_started));
    // Give an unordered sign-out the time to run to its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  CoreContext context(store, diagnostics, "en");
  SessionKeeper keeper(store, api, secrets, context, diagnostics);
  std::thread sign_in([&] { EXPECT_TRUE(keeper.sign_in("a@b.c", "pw", std::nullopt).ok()); });
  EXPECT_TRUE(wait_for(in_sign_in));
  std::thread sign_out([&] {
    logout_started.store(true);
    EXPECT_TRUE(keeper.logout(false).ok());
  });
  sign_in.join();
  sign_out.join();
  EXPECT_FALSE(keeper.is_authenticated());
  EXPECT_FALSE(api->bearer().has_value());
  EXPECT_FALSE(stored_token().has_value());
}

}  // namespace
}  // namespace palvo
