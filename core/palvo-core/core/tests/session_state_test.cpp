#include "palvo/core/session_state.h"

#include <gtest/gtest.h>

namespace palvo::session {
namespace {

SessionState state_of(std::string role, bool loaded, std::vector<PermissionEntry> perms = {},
                      std::optional<std::vector<std::string>> caps = std::nullopt) {
  SessionState s;
  s.snapshot.user_id = "u";
  s.snapshot.role = std::move(role);
  s.snapshot.permissions_loaded = loaded;
  s.permissions = std::move(perms);
  if (caps) s.authz = AuthzGrants{*caps, {}, {}, false};
  return s;
}

TEST(SessionState, LegacyPermissionsFollowTheListOnceLoaded) {
  auto defaults = state_of("org_admin", false, {{"orders", "delete", true}});
  EXPECT_TRUE(defaults.has_permission("orders", "read"));
  EXPECT_TRUE(defaults.has_permission("open_tickets", "update"));
  EXPECT_FALSE(defaults.has_permission("orders", "delete"));
  EXPECT_FALSE(defaults.has_permission("tills", "create"));
  EXPECT_FALSE(defaults.has_permission("", ""));
  EXPECT_FALSE(state_of("org_admin", true).has_permission("orders", "read"));
  auto both = state_of("teller", true, {{"orders", "read", false}, {"orders", "read", true}});
  EXPECT_TRUE(both.has_permission("orders", "read"));
}

TEST(SessionState, CapabilitiesTestGrantsThenLegacyThenRole) {
  auto granted = state_of("teller", true, {{"orders", "create", true}}, std::vector<std::string>{"orders.read", "nope.key"});
  EXPECT_TRUE(granted.can("orders.read"));
  EXPECT_FALSE(granted.can("orders.create"));
  EXPECT_FALSE(granted.can("nope.key"));
  // Not loaded: the defaults decide keys with a legacy pair; others are refused.
  auto defaults = state_of("teller", false);
  EXPECT_TRUE(defaults.can("payments.take"));
  for (const char* key : {"orders.read"}) EXPECT_TRUE(defaults.can(key));
}

TEST(SessionState, KindOfWork) {
  struct Case {
    SessionState state;
    const char* kind;
  } cases[] = {
      {state_of("waiter", false), "waiter"},
      {state_of("kitchen", false), "kitchen"},
      {state_of("branch_manager", false), "teller"},
      {state_of("", false), "teller"},
      {state_of("x", false, {}, std::vector<std::string>{"kitchen.display.read"}), "kitchen"},
      {state_of("x", false, {}, std::vector<std::string>{"kitchen.display.read", "tickets.open"}), "waiter"},
      {state_of("x", false, {}, std::vector<std::string>{"kitchen.display.read", "tickets.open", "till.open"}),
       "teller"},
      {state_of("x", true, {{"kitchen_orders", "read", true}}), "kitchen"},
      {state_of("x", true, {{"kitchen_orders", "read", true}, {"payments", "create", true}}), "teller"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.state.work_kind(), c.kind) << c.state.to_blob();
}

TEST(SessionState, StoredFormRoundTripsAndRefusesDamage) {
  SessionState s = state_of("org_admin", true, {{"orders", "read", true}});
  s.snapshot.org_id = "o";
  s.snapshot.tax_rate = 0.14;
  s.token = "tok";
  s.authz = AuthzGrants{{"orders.read"}, {"orders.void"}, {{"z", Limits{5, {}, {}, {}, true}}, {"a", Limits{}}}, true};
  std::string blob = s.to_blob();
  EXPECT_EQ(blob.substr(0, 60), R"({"snapshot":{"user_id":"u","display_name":"","role":"org_adm)");
  EXPECT_NE(blob.find(R"("limits":{"a":{},"z":{"max_amount":5,"own":true}},"owner":true)"), std::string::npos);
  auto back = SessionState::from_blob(blob + "\n");
  ASSERT_TRUE(back.ok()) << back.error().to_string();
  EXPECT_EQ(back.value(), s);

  SessionState bare = state_of("waiter", false);
  std::string bare_blob = bare.to_blob();
  EXPECT_NE(bare_blob.find(R"("token":null,"authz":null})"), std::string::npos);
  EXPECT_EQ(SessionState::from_blob(bare_blob).value(), bare);

  std::string no_token = bare_blob;
  no_token.erase(no_token.find(R"(,"token":null)"), 13);
  EXPECT_TRUE(SessionState::from_blob(no_token).ok());
  for (const std::string& bad : {bare_blob + "x", std::string(R"({"snapshot":{}})"), std::string("[]"),
                                 bare_blob.substr(0, bare_blob.size() - 1) + R"(,"token":"a"})"}) {
    EXPECT_FALSE(SessionState::from_blob(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace palvo::session
