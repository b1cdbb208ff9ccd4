// The loyalty demo's smaller services through MockServer: the analytics
// window, the sign-up codes, the birthday message preview and the wallet pass
// checks, with their refusals.
#include "palvo/api/loyalty_api.h"
#include "palvo/api/qr_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <string>

namespace palvo::app::mock {
namespace {

struct LoyaltyReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class LoyaltyDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  LoyaltyReply call(const std::string& method, const std::string& path, Persona as = Persona::owner,
             std::optional<Json> body = std::nullopt, OrderedMap<std::vector<std::string>> query = {}) {
    ApiRequest r{method, path, std::move(query), std::move(body), {}, {}};
    const MockResponse m = server->dispatch(r, as);
    LoyaltyReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(LoyaltyDemo, SignUpCodesFollowTheProgrammeInForce) {
  const std::string org = SeedIds::cafe_org();
  const std::string branch = SeedIds::cafe_branches()[0];
  const LoyaltyReply whole = call("GET", "/orgs/" + org + "/loyalty-qr");
  ASSERT_EQ(whole.status, 200) << whole.error();
  const auto code = api::QrResponse::from_json(whole.body);
  EXPECT_EQ(code.kind, "org_loyalty");
  EXPECT_EQ(code.short_code, mock_short_code("org_loyalty:" + org));
  EXPECT_TRUE(code.long_url.rfind("https://", 0) == 0) << code.long_url;
  EXPECT_TRUE(code.qr_data_url.rfind("data:image/png;base64,", 0) == 0);
  // The same key gives the same code.
  EXPECT_EQ(palvo::json::write(call("GET", "/orgs/" + org + "/loyalty-qr").body), palvo::json::write(whole.body));

  const LoyaltyReply counter = call("GET", "/branches/" + branch + "/loyalty-qr");
  ASSERT_EQ(counter.status, 200) << counter.error();
  const auto branch_code = api::QrResponse::from_json(counter.body);
  EXPECT_EQ(branch_code.kind, "branch_loyalty");
  const std::string tail = "/join/" + branch;
  EXPECT_EQ(branch_code.long_url.substr(branch_code.long_url.size() - tail.size()), tail);

  // Refusals, in the order they are tested.
  EXPECT_EQ(call("GET", "/branches/nope/loyalty-qr").status, 404);
  EXPECT_EQ(call("GET", "/orgs/" + SeedIds::bakehouse_org() + "/loyalty-qr").status, 403);
  EXPECT_EQ(call("GET", "/orgs/" + org + "/loyalty-qr", Persona::limited).status, 403);
  // A programme switched off for the organisation: no code for it, nor for a branch following it.
  auto settings = api::LoyaltySettings::from_json(db->table("loyalty_settings").view()[0]);
  settings.enabled = false;
  ASSERT_EQ(call("PUT", "/loyalty/settings", Persona::owner, settings.to_json()).status, 200);
  const LoyaltyReply off = call("GET", "/orgs/" + org + "/loyalty-qr");
  EXPECT_EQ(off.status, 409);
  EXPECT_EQ(off.error(), "Conflict: The loyalty program is switched off for this organisation");
  EXPECT_EQ(call("GET", "/branches/" + branch + "/loyalty-qr").error(),
            "Conflict: The loyalty program is switched off for this branch");
  // The fourth branch runs its own programme, still on.
  EXPECT_EQ(call("GET", "/branches/" + SeedIds::cafe_branches()[3] + "/loyalty-qr").status, 200);
}

TEST_F(LoyaltyDemo, BirthdayPreviewFillsTheNameOrWritesItsOwnText) {
  struct Case {
    const char* what;
    const char* body;
    const char* en;
    const char* ar;
  };
  const Case cases[] = {
      {"two placeholders, no Arabic template", R"({"birthday_message":"  Hi {name}, {name}!  "})", "Hi Nour, Nour!",
       "Hi Nour, Nour!"},
      {"a blank Arabic template",
       R"({"birthday_message":"Hi {name}","birthday_message_ar":"  ","program_name":"Bean Club","mode":"visits","birthday_reward_amount":2})",
       "Hi Nour", "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 2 أختام إلى بطاقتك في Bean Club — تعال واستمتع بشيء على حسابنا."},
      {"no gift, no template", R"({"program_name":"Bean Club","mode":"points"})",
       "Happy birthday, Nour! 🎉 Everyone at Bean Club is thinking of you today.",
       "كل سنة وأنت طيب يا Nour! 🎉 نتمنى لك يوماً سعيداً من Bean Club."},
      {"a gift and no programme name", R"({"birthday_reward_amount":5})",
       "Happy birthday, Nour! 🎉 We've put 5 points on your  card — come and enjoy something on us.",
       "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 5 نقطة إلى بطاقتك في  — تعال واستمتع بشيء على حسابنا."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoyaltyReply r = call("POST", "/loyalty/birthday-preview", Persona::owner, palvo::json::parse(c.body).value());
    ASSERT_EQ(r.status, 200) << r.error();
    const auto preview = api::BirthdayPreview::from_json(r.body);
    EXPECT_EQ(preview.en, c.en);
    EXPECT_EQ(preview.ar, c.ar);
  }
  EXPECT_EQ(call("POST", "/loyalty/birthday-preview", Persona::limited, Json::object()).status, 403);
}

TEST_F(LoyaltyDemo, WalletChecksAreForPlatformStaffOnly) {
  const std::string member = MockSeed::customer_id(1);
  for (const char* path : {"/loyalty/wallet-status"}) {
    EXPECT_EQ(call("GET", path, Persona::owner).error(), "Forbidden: Super admin access required");
  }
  EXPECT_EQ(call("GET", "/loyalty/members/" + member + "/google-object", Persona::owner).status, 403);
  EXPECT_EQ(call("POST", "/loyalty/members/" + member + "/google-refresh", Persona::owner).status, 403);

  const LoyaltyReply status = call("GET", "/loyalty/wallet-status", Persona::platform);
  ASSERT_EQ(status.status, 200) << status.error();
  const auto w = api::WalletStatus::from_json(status.body);
  EXPECT_FALSE(w.apns.configured);
  EXPECT_EQ(w.apns.missing, (std::vector<std::string>{"LOYALTY_APNS_KEY_ID", "LOYALTY_APNS_KEY_FILE"}));
  EXPECT_TRUE(w.apple.configured);
  EXPECT_EQ(w.google.reachable, std::optional<bool>(true));
  ASSERT_TRUE(w.google.detail.has_value());

  const LoyaltyReply dump = call("GET", "/loyalty/members/" + member + "/google-object", Persona::platform);
  ASSERT_EQ(dump.status, 200) << dump.error();
  const auto d = api::GoogleObjectDump::from_json(dump.body);
  EXPECT_EQ(d.stored_locations, d.expected_locations);
  ASSERT_TRUE(d.object.has_value());
  EXPECT_EQ(d.object->find("locations")->items().size(), static_cast<size_t>(d.expected_locations));
  EXPECT_EQ(text_of(*d.object->find("loyaltyPoints"), "label"), "Stamps");

  // The member whose stored pass holds no places.
  const LoyaltyReply bare = call("GET", "/loyalty/members/" + MockSeed::customer_id(3) + "/google-object", Persona::platform);
  if (bare.status == 200) {
    const auto b = api::GoogleObjectDump::from_json(bare.body);
    EXPECT_EQ(b.stored_locations, 0);
    EXPECT_TRUE(b.object->find("locations")->items().empty());
  }

  const LoyaltyReply refresh = call("POST", "/loyalty/members/" + member + "/google-refresh", Persona::platform);
  ASSERT_EQ(refresh.status, 200) << refresh.error();
  const auto report = api::GoogleRefreshReport::from_json(refresh.body);
  EXPECT_EQ(report.class_locations, d.expected_locations);
  EXPECT_EQ(report.object_locations, d.expected_locations);
  EXPECT_EQ(report.sent_locations, d.expected_locations);
  ASSERT_EQ(report.steps.size(), 3u);
  EXPECT_EQ(report.steps[0].step, "loyaltyClass.patch");
  EXPECT_EQ(report.steps[1].status, 404);
  EXPECT_EQ(report.steps[1].body, R"({"error": {"code": 404, "message": "Resource not found."}})");
  EXPECT_EQ(report.steps[2].step, "loyaltyObject.insert");
  // The object sent reads back as the object answered.
  EXPECT_EQ(palvo::json::write(palvo::json::parse(report.steps[2].body).value()), palvo::json::write(*report.object));
  EXPECT_NE(report.steps[2].body.find("\n  \"id\": "), std::string::npos);

  EXPECT_EQ(call("GET", "/loyalty/members/nobody/google-object", Persona::platform).error(),
            "Not found: Member not found");
}

TEST_F(LoyaltyDemo, AnalyticsWindowIsCheckedAndOptional) {
  const LoyaltyReply plain = call("GET", "/loyalty/analytics");
  ASSERT_EQ(plain.status, 200) << plain.error();
  const auto a = api::LoyaltyAnalytics::from_json(plain.body);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(a.to - a.from).count(), 2592000);
  const LoyaltyReply same = call("GET", "/loyalty/analytics", Persona::owner, std::nullopt,
                          {{"from", {"2026-01-01T00:00:00Z"}}, {"to", {"2026-01-01T00:00:00Z"}}});
  EXPECT_EQ(same.status, 400);
  EXPECT_EQ(same.error(), "Bad request: `from` must be before `to`");
  EXPECT_EQ(call("GET", "/loyalty/analytics", Persona::owner, std::nullopt,
                 {{"from", {"2026-01-01T00:00:00Z"}}, {"to", {"2026-01-01T00:00:00.000001Z"}}})
                .status,
            200);
  EXPECT_EQ(call("GET", "/loyalty/analytics", Persona::owner, std::nullopt, {{"from", {"yesterday"}}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
