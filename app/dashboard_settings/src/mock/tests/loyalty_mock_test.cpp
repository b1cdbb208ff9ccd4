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

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of non-ASCII text can be where char is signed.
std::string loyalty_lower_for_test(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Keeps the status beside the parsed body, with error() giving an empty string when there is no
// error text, so it can be printed after any call.
struct LoyaltyReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class LoyaltyDemo : public ::testing::Test {
 protected:
  // Tests below switch programmes off, deactivate dishes and change balances directly in the
  // tables; a new database for each test keeps those changes apart.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  // The persona comes before the body here, so a plain read can name its persona without also
  // passing an empty body. Query values are lists, hence the nested braces at the callers.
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

// A member's ledger is the organisation's: a branch manager reads the
// movements of every branch, the same the owner reads.
TEST_F(LoyaltyDemo, AMembersLedgerIsOfEveryBranchWhoeverReadsIt) {
  std::map<std::string, std::vector<std::string>> members;  // member id -> branches of their movements
  for (const Row& e : db->table("loyalty_ledger").view())
    members[text_of(e, "customer_id").value_or("")].push_back(text_of(e, "branch_id").value_or(""));
  // Counts the movements that the manager read from branches the manager is not assigned to.
  // Without at least one of them the comparison below would hold even if the ledger were cut down
  // to the manager's branches.
  size_t elsewhere = 0;
  for (const auto& [id, branches] : members) {
    SCOPED_TRACE(id);
    const LoyaltyReply owner = call("GET", "/loyalty/members/" + id, Persona::owner);
    const LoyaltyReply manager = call("GET", "/loyalty/members/" + id, Persona::manager);
    // The ledger table still holds the movements of customers who are no longer members, so a 404
    // is expected for some ids and must be skipped before the statuses are asserted.
    if (owner.status == 404) continue;  // one who has left the programme
    ASSERT_EQ(owner.status, 200) << owner.error();
    ASSERT_EQ(manager.status, 200) << manager.error();
    std::vector<std::string> read_by_owner, read_by_manager;
    for (const auto& e : api::MemberDetail::from_json(owner.body).ledger) read_by_owner.push_back(e.id);
    for (const auto& e : api::MemberDetail::from_json(manager.body).ledger) {
      read_by_manager.push_back(e.id);
      // A movement without a branch says nothing about what the manager may see, so it is not
      // counted.
      if (!e.branch_id.empty() && !persona_sees_branch(Persona::manager, e.branch_id)) ++elsewhere;
    }
    // Comparing the lists of ids checks the order of the movements as well as which ones are
    // there.
    EXPECT_EQ(read_by_manager, read_by_owner);
  }
  EXPECT_GT(elsewhere, 0u);  // the seed's members collect at several branches
}

TEST_F(LoyaltyDemo, SignUpCodesFollowTheProgrammeInForce) {
  const std::string org = SeedIds::cafe_org();
  const std::string branch = SeedIds::cafe_branches()[0];
  const LoyaltyReply whole = call("GET", "/orgs/" + org + "/loyalty-qr");
  ASSERT_EQ(whole.status, 200) << whole.error();
  const auto code = api::QrResponse::from_json(whole.body);
  EXPECT_EQ(code.kind, "org_loyalty");
  // The short code is derived from the kind and the id joined by a colon, so it depends on nothing
  // else and can be worked out again here.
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
  // Only the end of the address is compared, so the check does not depend on the host or on what
  // comes before the join path.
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
  // The first branch follows the organisation, so switching off the organisation's programme stops
  // its code too, with a message that names the branch.
  EXPECT_EQ(call("GET", "/branches/" + branch + "/loyalty-qr").error(),
            "Conflict: The loyalty program is switched off for this branch");
  // The fourth branch runs its own programme, still on.
  EXPECT_EQ(call("GET", "/branches/" + SeedIds::cafe_branches()[3] + "/loyalty-qr").status, 200);
}

TEST_F(LoyaltyDemo, BirthdayPreviewFillsTheNameOrWritesItsOwnText) {
  // Both languages are checked for each body, since a missing and a blank Arabic template lead to
  // different Arabic texts.
  struct Case {
    const char* what;
    const char* body;
    const char* en;
    const char* ar;
  };
  // With no Arabic key the Arabic text repeats the filled English one; with a blank Arabic key the
  // server writes its own. A gift of 2 in "visits" mode is worded as stamps, and with no mode a
  // gift of 5 is worded as points. With no programme name the name is filled in as nothing, which
  // explains the two spaces in "your  card".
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
  // The body is an empty object, which the capability check refuses before any text is made from
  // it.
  EXPECT_EQ(call("POST", "/loyalty/birthday-preview", Persona::limited, Json::object()).status, 403);
}

TEST_F(LoyaltyDemo, WalletChecksAreForPlatformStaffOnly) {
  const std::string member = MockSeed::customer_id(1);
  for (const char* path : {"/loyalty/wallet-status"}) {
    // The owner has full rights in the organisation and is still refused, as these checks ask for
    // the platform persona.
    EXPECT_EQ(call("GET", path, Persona::owner).error(), "Forbidden: Super admin access required");
  }
  EXPECT_EQ(call("GET", "/loyalty/members/" + member + "/google-object", Persona::owner).status, 403);
  EXPECT_EQ(call("POST", "/loyalty/members/" + member + "/google-refresh", Persona::owner).status, 403);

  const LoyaltyReply status = call("GET", "/loyalty/wallet-status", Persona::platform);
  ASSERT_EQ(status.status, 200) << status.error();
  const auto w = api::WalletStatus::from_json(status.body);
  EXPECT_FALSE(w.apns.configured);
  // The missing settings are compared as a list, so their order matters as well as their names.
  EXPECT_EQ(w.apns.missing, (std::vector<std::string>{"LOYALTY_APNS_KEY_ID", "LOYALTY_APNS_KEY_FILE"}));
  EXPECT_TRUE(w.apple.configured);
  // Comparing with a filled optional makes the check fail both when the service is reported
  // unreachable and when nothing is reported.
  EXPECT_EQ(w.google.reachable, std::optional<bool>(true));
  ASSERT_TRUE(w.google.detail.has_value());

  const LoyaltyReply dump = call("GET", "/loyalty/members/" + member + "/google-object", Persona::platform);
  ASSERT_EQ(dump.status, 200) << dump.error();
  const auto d = api::GoogleObjectDump::from_json(dump.body);
  // For this member the stored pass is up to date: it holds as many places as the programme
  // expects, and the object itself lists the same number.
  EXPECT_EQ(d.stored_locations, d.expected_locations);
  ASSERT_TRUE(d.object.has_value());
  EXPECT_EQ(d.object->find("locations")->items().size(), static_cast<size_t>(d.expected_locations));
  // The label follows the programme's unit: the organisation collects visits, which the pass shows
  // as stamps.
  EXPECT_EQ(text_of(*d.object->find("loyaltyPoints"), "label"), "Stamps");

  // The member whose stored pass holds no places.
  const LoyaltyReply bare = call("GET", "/loyalty/members/" + MockSeed::customer_id(3) + "/google-object", Persona::platform);
  // The checks run only if this customer is answered as a member; otherwise there is no pass to
  // look at.
  if (bare.status == 200) {
    const auto b = api::GoogleObjectDump::from_json(bare.body);
    EXPECT_EQ(b.stored_locations, 0);
    EXPECT_TRUE(b.object->find("locations")->items().empty());
  }

  const LoyaltyReply refresh = call("POST", "/loyalty/members/" + member + "/google-refresh", Persona::platform);
  ASSERT_EQ(refresh.status, 200) << refresh.error();
  const auto report = api::GoogleRefreshReport::from_json(refresh.body);
  // The class, the object and the data sent must agree with the count read from the dump before
  // the refresh.
  EXPECT_EQ(report.class_locations, d.expected_locations);
  EXPECT_EQ(report.object_locations, d.expected_locations);
  EXPECT_EQ(report.sent_locations, d.expected_locations);
  // The steps are read by index below, so their number is asserted first.
  ASSERT_EQ(report.steps.size(), 3u);
  EXPECT_EQ(report.steps[0].step, "loyaltyClass.patch");
  // The second step is answered with 404, meaning that the pass object does not exist yet; that is
  // why the third step is an insert.
  EXPECT_EQ(report.steps[1].status, 404);
  EXPECT_EQ(report.steps[1].body, R"({"error": {"code": 404, "message": "Resource not found."}})");
  EXPECT_EQ(report.steps[2].step, "loyaltyObject.insert");
  // The object sent reads back as the object answered.
  EXPECT_EQ(palvo::json::write(palvo::json::parse(report.steps[2].body).value()), palvo::json::write(*report.object));
  EXPECT_NE(report.steps[2].body.find("\n  \"id\": "), std::string::npos);

  // Even for platform staff an unknown member is not found, so the persona check does not hide the
  // lookup.
  EXPECT_EQ(call("GET", "/loyalty/members/nobody/google-object", Persona::platform).error(),
            "Not found: Member not found");
}

TEST_F(LoyaltyDemo, AnalyticsWindowIsCheckedAndOptional) {
  const LoyaltyReply plain = call("GET", "/loyalty/analytics");
  ASSERT_EQ(plain.status, 200) << plain.error();
  const auto a = api::LoyaltyAnalytics::from_json(plain.body);
  // Without a window in the query the analytics cover 30 days: 30 x 24 x 3600 = 2592000 seconds.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(a.to - a.from).count(), 2592000);
  // A window of no length is refused, as the start must lie strictly before the end.
  const LoyaltyReply same = call("GET", "/loyalty/analytics", Persona::owner, std::nullopt,
                          {{"from", {"2026-01-01T00:00:00Z"}}, {"to", {"2026-01-01T00:00:00Z"}}});
  EXPECT_EQ(same.status, 400);
  EXPECT_EQ(same.error(), "Bad request: `from` must be before `to`");
  // One microsecond of difference is enough. The comparison must therefore keep the full fraction;
  // cut to milliseconds, both ends would be equal and the request refused.
  EXPECT_EQ(call("GET", "/loyalty/analytics", Persona::owner, std::nullopt,
                 {{"from", {"2026-01-01T00:00:00Z"}}, {"to", {"2026-01-01T00:00:00.000001Z"}}})
                .status,
            200);
  // A date that cannot be read is refused as a bad request and not ignored in favour of the
  // default window.
  EXPECT_EQ(call("GET", "/loyalty/analytics", Persona::owner, std::nullopt, {{"from", {"yesterday"}}}).status, 400);
}

// The analytics of a branch are its organisation's (whatever organisation the
// request names), refused in the order: a missing branch, no organisation at
// all, the capabilities, a branch the persona is not on.
TEST_F(LoyaltyDemo, AnalyticsTakeTheOrganisationFromTheBranchNamed) {
  const std::string cafe_branch = SeedIds::cafe_branches()[0];
  const std::string bakehouse_branch = SeedIds::bakehouse_branches()[0];
  // An empty error means that only the status is compared; an empty branch leaves the key out of
  // the query.
  struct Case {
    const char* what;
    Persona as;
    std::optional<std::string> branch;
    int status;
    std::string error;
  };
  // The rows show which refusal comes first. The limited persona has no right to the analytics,
  // yet an unknown branch gives it 404 and not 403; with a real branch the same persona gets 403.
  const Case cases[] = {
      {"missing branch", Persona::limited, std::string("nope"), 404, "Not found: Branch not found"},
      {"no organisation", Persona::platform, std::nullopt, 400, "Bad request: Pick an organisation first"},
      {"without the right", Persona::limited, cafe_branch, 403, ""},
      {"another organisation's branch", Persona::owner, bakehouse_branch, 403, "Forbidden: Not assigned to this branch"},
      {"own branch", Persona::owner, cafe_branch, 200, ""},
  };
  // The default organisation is state shared through the database, so the usual one is kept to be
  // put back for each case.
  const std::string usual_org = db->default_org_id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Platform staff who have not picked an organisation name none.
    db->default_org_id = c.as == Persona::platform ? std::string() : usual_org;
    OrderedMap<std::vector<std::string>> query;
    if (c.branch) query.set("branch_id", {*c.branch});
    const LoyaltyReply r = call("GET", "/loyalty/analytics", c.as, std::nullopt, query);
    EXPECT_EQ(r.status, c.status) << r.error();
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // The programme in force, hence the currency owed, is the branch's organisation's:
  // the first organisation runs stamps, the second has no programme (points).
  db->default_org_id = SeedIds::cafe_org();
  const auto currency = [&](const std::optional<std::string>& branch) {
    OrderedMap<std::vector<std::string>> query;
    if (branch) query.set("branch_id", {*branch});
    // The platform persona is used because it may read the branches of both organisations; the
    // owner was refused the second one's in the table above.
    const LoyaltyReply r = call("GET", "/loyalty/analytics", Persona::platform, std::nullopt, query);
    EXPECT_EQ(r.status, 200) << r.error();
    return api::LoyaltyAnalytics::from_json(r.body).liability.currency;
  };
  EXPECT_EQ(currency(std::nullopt), "visits");
  // The default organisation is still the first one, so "points" can come only from the
  // organisation of the branch.
  EXPECT_EQ(currency(bakehouse_branch), "points");
  EXPECT_EQ(currency(cafe_branch), "visits");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// The organisation a programme belongs to comes from the branch named; the
// scope's row is saved over in place and carries the derived facts.
TEST_F(LoyaltyDemo, ProgrammeScopeRowAndFacts) {
  const std::string org = SeedIds::cafe_org();
  const std::string branch = SeedIds::cafe_branches()[0];
  using Query = OrderedMap<std::vector<std::string>>;
  // Reading and removing a programme both look up the branch first, so an unknown one is not found
  // for either.
  EXPECT_EQ(call("GET", "/loyalty/settings", Persona::owner, std::nullopt, Query{{"branch_id", {"nope"}}}).error(),
            "Not found: Branch not found");
  EXPECT_EQ(call("DELETE", "/loyalty/settings", Persona::owner, std::nullopt, Query{{"branch_id", {"nope"}}}).status, 404);
  // Another organisation's branch: the persona is not on it.
  EXPECT_EQ(call("GET", "/loyalty/settings", Persona::owner, std::nullopt,
                 Query{{"branch_id", {SeedIds::bakehouse_branches()[0]}}}).error(),
            "Forbidden: Not assigned to this branch");

  const LoyaltyReply org_wide = call("GET", "/loyalty/settings");
  ASSERT_EQ(org_wide.status, 200) << org_wide.error();
  // The key must be present and hold null when the programme has no cap. A missing key would fail
  // the assertion, so the two are not treated as the same.
  const Json* cap = org_wide.body.find("effective_balance_cap");
  ASSERT_TRUE(cap);
  EXPECT_TRUE(cap->is_null());

  // A branch body naming another organisation is refused before its settings are checked.
  Json body = org_wide.body;
  set_member(body, "branch_id", branch);
  set_member(body, "org_id", SeedIds::bakehouse_org());
  // A rate of 0 would be refused by itself. The expected message is the one about the
  // organisation, so the order of the two checks is what this proves.
  set_member(body, "earn_piastres_per_point", 0);
  EXPECT_EQ(call("PUT", "/loyalty/settings", Persona::owner, body).error(),
            "Forbidden: Branch belongs to a different org");
  set_member(body, "org_id", org);
  set_member(body, "earn_piastres_per_point", 500);
  set_member(body, "balance_cap_enabled", true);
  // The cap is switched on but given no value, which is allowed and leaves the limit to be worked
  // out from the rewards.
  set_member(body, "balance_cap", Json());
  const LoyaltyReply saved = call("PUT", "/loyalty/settings", Persona::owner, body);
  ASSERT_EQ(saved.status, 200) << saved.error();
  // The answer is the stored row with its facts: the cap stops at the dearest reward.
  EXPECT_EQ(int_of(saved.body, "effective_balance_cap"), 6);
  // The stored row is read straight from the table to compare it with the answer, since the
  // derived facts have to be saved and not only added to the reply.
  const Row* row = db->table("loyalty_settings").first_where(
      [&](const Row& r) { return text_of(r, "branch_id") == branch; });
  ASSERT_TRUE(row);
  const std::string id = text_of(*row, "id").value_or("");
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(row->members().size(), 26u + 3u);  // the saved keys, the id and two facts
  EXPECT_EQ(int_of(*row, "effective_balance_cap"), 6);

  // Saved again: the same row, its id kept.
  set_member(body, "program_name", "  Coffee club  ");
  ASSERT_EQ(call("PUT", "/loyalty/settings", Persona::owner, body).status, 200);
  const std::vector<Row*> rows =
      db->table("loyalty_settings").where([&](const Row& r) { return text_of(r, "branch_id") == branch; });
  // Exactly one row for the branch proves that the second save replaced the first one's content
  // and did not add a row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(text_of(*rows[0], "id"), id);
  EXPECT_EQ(text_of(*rows[0], "program_name"), "Coffee club");

  // A cheaper reward list for the organisation moves the stored cap too.
  Json items = Json::array();
  // The list now holds one reward of 3 visits. It is saved with a null branch, so it is the
  // organisation's, and the branch row with no reward list of its own follows it: its cap goes
  // from 6 to 3.
  items.push(Json::object().add("menu_item_id", MockSeed::menu_item_id("cookie")).add("cost_amount", 3).add("cost_currency", "visits"));
  ASSERT_EQ(call("PUT", "/loyalty/reward-items", Persona::owner, Json::object().add("branch_id", Json()).add("items", items)).status, 200);
  // The row is read by the id kept from the first save, without saving the programme again, so the
  // change must come from saving the rewards.
  EXPECT_EQ(int_of(*db->table("loyalty_settings").find(id), "effective_balance_cap"), 3);
}

// A save reads the programme member by member, after the capability: a
// switch left out is off, a whole number is cut toward zero (so 0.5 is refused
// as 0 would be and 1.9 stored as 1), and a member of the wrong kind is
// refused as an unreadable body.
TEST_F(LoyaltyDemo, ASaveReadsTheProgrammeMemberByMember) {
  const LoyaltyReply seeded = call("GET", "/loyalty/settings");
  ASSERT_EQ(seeded.status, 200) << seeded.error();
  Json base = seeded.body;
  // The switches start as on, so a case that ends with one stored as off shows the effect of the
  // save and not a value that was there already.
  set_member(base, "require_otp", true);
  set_member(base, "earn_on_discounted", true);
  set_member(base, "enabled", true);
  // The expected text is taken from the same helper that makes denials, so the test does not
  // depend on its wording.
  const std::string no_permission = json::parse(MockResponse::denied("loyalty.use").body).value().find("error")->text();
  // No body, an array and a full programme are all refused with the same denial. An unreadable
  // body would give another error if it were read before the capability was checked.
  for (const std::optional<Json>& body : {std::optional<Json>(), std::optional<Json>(Json::array()), std::optional<Json>(base)}) {
    EXPECT_EQ(call("PUT", "/loyalty/settings", Persona::limited, body).error(), no_permission);
  }

  // Finds the organisation-wide row, the one without a branch, and returns a copy. The copy is
  // what lets a state from before a save be compared with the state after it.
  const auto stored = [&] {
    return *db->table("loyalty_settings").first_where([](const Row& r) { return is_none(member(r, "branch_id")); });
  };
  struct Case {
    const char* what;
    const char* key;
    std::optional<Json> value;  // none: the key left out
    std::string error;          // empty: saved
    Json kept;                  // what the stored row then holds for the key
  };
  const std::string zero_rate = "Bad request: earn_piastres_per_point must be greater than zero";
  // Zero, a fraction below one and a missing rate all end in the same refusal, because each is
  // read as 0. For the cap, 0.4 is refused as 0 but null is accepted and stored, since null means
  // no cap.
  const Case cases[] = {
      {"no require_otp", "require_otp", std::nullopt, "", Json(false)},
      {"no earn_on_discounted", "earn_on_discounted", std::nullopt, "", Json(false)},
      {"a switch sent as text", "enabled", Json("yes"), "", Json(false)},
      {"half a piastre", "earn_piastres_per_point", Json(0.5), zero_rate, Json()},
      {"none at all", "earn_piastres_per_point", Json(0), zero_rate, Json()},
      {"left out", "earn_piastres_per_point", std::nullopt, zero_rate, Json()},
      {"one", "earn_piastres_per_point", Json(1), "", Json(1)},
      {"one and nine tenths", "earn_piastres_per_point", Json(1.9), "", Json(1)},
      {"a reward cost left out", "default_reward_cost", std::nullopt,
       "Bad request: default_reward_cost must be greater than zero", Json()},
      {"a cap of no value", "balance_cap", Json(0.4),
       "Bad request: A balance cap must be greater than zero \u2014 leave it empty for no cap", Json()},
      {"no cap", "balance_cap", Json(), "", Json()},
      {"a rate as text", "earn_piastres_per_point", Json("12"),
       "Bad request: Json deserialize error: earn_piastres_per_point", Json()},
      {"a name as a number", "program_name", Json(7), "Bad request: Json deserialize error: program_name", Json()},
      {"no name", "program_name", std::nullopt, "Bad request: program_name is required", Json()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes one member of the same full programme, so an earlier case cannot influence
    // the body of a later one.
    Json body = base;
    if (c.value) {
      set_member(body, c.key, *c.value);
    } else {
      // Leaving a key out is not the same as sending null, so the object is built again from the
      // other members.
      Json without = Json::object();
      for (const auto& [k, v] : body.members()) {
        if (k != c.key) without.add(k, v);
      }
      body = without;
    }
    // The stored row may already differ from the seed after an accepted case, so the state to
    // compare with is taken anew each time.
    const Row before = stored();
    const LoyaltyReply saved = call("PUT", "/loyalty/settings", Persona::owner, body);
    if (!c.error.empty()) {
      EXPECT_EQ(saved.status, 400);
      EXPECT_EQ(saved.error(), c.error);
      EXPECT_EQ(json::write(stored()), json::write(before));  // a refused save changes nothing
      continue;
    }
    ASSERT_EQ(saved.status, 200) << saved.error();
    const Json now = stored();  // kept: the member points into it
    const Json* kept = member(now, c.key);
    // The key has to be present in the stored row even where its value is null, as with the
    // cleared cap.
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::write(*kept), json::write(c.kept));
  }
}

TEST_F(LoyaltyDemo, RewardAndEarningLists) {
  // The seeded catalogue, in the programme's unit.
  const LoyaltyReply seeded = call("GET", "/loyalty/reward-items");
  ASSERT_EQ(seeded.status, 200) << seeded.error();
  // Pairs of dish and cost in the order answered, so a change of order fails as well as a change
  // of price.
  std::vector<std::pair<std::string, int64_t>> got;
  for (const Json& item : seeded.body.find("items")->items()) {
    got.emplace_back(text_of(item, "menu_item_id").value_or(""), int_of(item, "cost_amount"));
  }
  // Four drinks at 6 and the cookie at 4, which makes 6 the dearest and 4 the cheapest seeded
  // reward.
  const std::vector<std::pair<std::string, int64_t>> want = {
      {MockSeed::menu_item_id("espresso"), 6}, {MockSeed::menu_item_id("americano"), 6},
      {MockSeed::menu_item_id("cappuccino"), 6}, {MockSeed::menu_item_id("latte"), 6},
      {MockSeed::menu_item_id("cookie"), 4}};
  EXPECT_EQ(got, want);

  const std::string latte = MockSeed::menu_item_id("latte"), cookie = MockSeed::menu_item_id("cookie");
  // An item without a unit (nullptr) or a cost leaves the key out.
  const auto item = [](const std::string& id, std::optional<int64_t> cost, const char* unit) {
    Json j = Json::object().add("menu_item_id", id);
    if (unit) j.add("cost_currency", unit);
    if (cost) j.add("cost_amount", *cost);
    return j;
  };
  // Saves a full list in place of the old one. Without a branch the body carries a null branch_id,
  // which addresses the organisation's own list.
  const auto put_rewards = [&](std::vector<Json> list, const char* branch = nullptr) {
    Json items = Json::array();
    for (auto& j : list) items.push(std::move(j));
    return call("PUT", "/loyalty/reward-items", Persona::owner,
                Json::object().add("branch_id", branch ? Json(branch) : Json()).add("items", items));
  };
  // Refusals change nothing.
  const size_t stored = db->table("loyalty_reward_items").length();
  struct Refusal {
    Json item;
    const char* error;
  };
  // The pointer leads into the table, so the dish is switched off for the rest of the test. The
  // check on earning items further down relies on that.
  Row* off = db->table("menu_items").find(MockSeed::menu_item_id("americano"));
  ASSERT_TRUE(off);
  set_member(*off, "is_active", false);
  // Each list holds one bad item. The unknown dish and the inactive one get the same message, so
  // the answer does not tell them apart.
  for (const Refusal& c : {Refusal{item("nope", 3, "points"), "Bad request: reward items must be active menu items of this org"},
                           Refusal{item(MockSeed::menu_item_id("americano"), 3, "points"),
                                   "Bad request: reward items must be active menu items of this org"},
                           Refusal{item(latte, 3, "stars"), "Bad request: cost_currency must be 'points' or 'visits'"},
                           Refusal{item(latte, 3, ""), "Bad request: cost_currency must be 'points' or 'visits'"},
                           Refusal{item(latte, 0, "points"), "Bad request: a reward must cost more than nothing"}}) {
    EXPECT_EQ(put_rewards({c.item}).error(), c.error);
  }
  // The count is taken again after the refusals; a save that cleared the old list before checking
  // the new one would show here.
  EXPECT_EQ(db->table("loyalty_reward_items").length(), stored);

  // The first mention wins and keeps its place; an item without a unit or cost takes the programme's.
  const LoyaltyReply put = put_rewards({item(latte, 9, "points"), item(latte, 2, "points"), item(cookie, std::nullopt, nullptr)});
  ASSERT_EQ(put.status, 200) << put.error();
  const auto answered = put.body.find("items")->items();
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(int_of(answered[0], "cost_amount"), 9);
  EXPECT_EQ(int_of(answered[0], "sort_order"), 0);
  // The save answers the unit as it was stored, though the programme counts visits; the next read
  // gives each reward in the programme's unit.
  EXPECT_EQ(text_of(answered[0], "cost_currency"), "points");  // as stored
  EXPECT_EQ(int_of(answered[1], "sort_order"), 2);
  // The defaults are read from the programme and not written as numbers, so the check stays right
  // if the seed changes.
  const auto programme = api::LoyaltySettings::from_json(call("GET", "/loyalty/settings").body);
  EXPECT_EQ(int_of(answered[1], "cost_amount"), programme.default_reward_cost);
  EXPECT_EQ(text_of(answered[1], "cost_currency"), programme.mode);
  // Read back, every reward is in the programme's unit.
  const LoyaltyReply reread = call("GET", "/loyalty/reward-items");
  for (const Json& r : reread.body.find("items")->items()) {
    EXPECT_EQ(text_of(r, "cost_currency"), programme.mode);
  }

  // A branch emptied answers its own empty list; read, it falls back to the organisation's.
  const std::string branch = SeedIds::cafe_branches()[1];
  const LoyaltyReply emptied = put_rewards({}, branch.c_str());
  ASSERT_EQ(emptied.status, 200) << emptied.error();
  EXPECT_TRUE(emptied.body.find("items")->items().empty());
  EXPECT_FALSE(emptied.body.find("inherited")->as_bool());
  const LoyaltyReply fallback = call("GET", "/loyalty/reward-items", Persona::owner, std::nullopt,
                                     OrderedMap<std::vector<std::string>>{{"branch_id", {branch}}});
  // An empty list of the branch counts as no list, so the read marks the answer as inherited and
  // gives the two rewards saved above for the organisation.
  EXPECT_TRUE(fallback.body.find("inherited")->as_bool());
  EXPECT_EQ(fallback.body.find("items")->items().size(), 2u);

  // Earning items: one row per item, numbered without gaps.
  Json ids = Json::array();
  // The latte comes twice, and the repeat is dropped before numbering: latte 0, cookie 1, espresso
  // 2. The reward list above leaves a gap in the same situation.
  for (const char* key : {"latte", "cookie", "latte", "espresso"}) ids.push(MockSeed::menu_item_id(key));
  const LoyaltyReply earning = call("PUT", "/loyalty/earning-items", Persona::owner,
                                    Json::object().add("branch_id", Json()).add("menu_item_ids", ids));
  ASSERT_EQ(earning.status, 200) << earning.error();
  const auto earned = earning.body.find("items")->items();
  ASSERT_EQ(earned.size(), 3u);
  for (size_t i = 0; i < earned.size(); ++i) EXPECT_EQ(int_of(earned[i], "sort_order"), static_cast<int64_t>(i));
  EXPECT_EQ(text_of(earned[2], "menu_item_id"), MockSeed::menu_item_id("espresso"));
  Json bad = Json::array();
  // The americano was switched off earlier in this test, which makes it invalid as an earning item
  // too.
  bad.push(MockSeed::menu_item_id("americano"));
  EXPECT_EQ(call("PUT", "/loyalty/earning-items", Persona::owner, Json::object().add("branch_id", Json()).add("menu_item_ids", bad)).error(),
            "Bad request: earning items must be active menu items of this org");
  // An item taken off the menu is left out of the list.
  set_member(*db->table("menu_items").find(cookie), "deleted_at", "2026-01-01T00:00:00Z");
  EXPECT_EQ(call("GET", "/loyalty/earning-items").body.find("items")->items().size(), 2u);
}

TEST_F(LoyaltyDemo, AdjustingRefusesInOrderAndNeverGoesBelowZero) {
  const std::string branch = SeedIds::cafe_branches()[0];
  std::string who;
  // Takes the first customer whose is_member is a true boolean; a missing or null value counts as
  // not a member.
  for (const Row& c : db->table("customers").view()) {
    const Json* m = c.find("is_member");
    if (m != nullptr && m->is_bool() && m->as_bool()) {
      who = text_of(c, "id").value_or("");
      break;
    }
  }
  ASSERT_FALSE(who.empty());
  Json three = Json::object();
  // A known balance of 3 sets the boundary for the cases below: -4 would go below zero and -3 ends
  // exactly on it.
  three.add("visits_balance", int64_t{3});
  db->table("customers").update(who, three);
  // The fields come as raw JSON text because some of the numbers do not fit a 64-bit integer and
  // could not be passed as one.
  const auto adjust = [&](const std::string& fields) {
    return call("POST", "/loyalty/adjust", Persona::owner, palvo::json::parse("{" + fields + "}").value());
  };
  const std::string at = "\"branch_id\":\"" + branch + "\",\"customer_id\":\"" + who + "\"";
  struct Case {
    const char* what;
    std::string fields;
    int status;
    std::string error;
  };
  // Several bodies break more than one rule, which fixes the order of the checks. The unknown
  // branch comes without a customer and still gives 404, and the unknown member comes with zero
  // points and gives 404, not the refusal for zero.
  const Case cases[] = {
      {"unknown branch", R"("branch_id":"nope","note":"x","points":1)", 404, "Not found: Branch not found"},
      {"blank note", at + R"(,"note":"  ","points":1)", 400, "Bad request: Say why the points are being adjusted (note)"},
      {"no points", at + R"(,"note":"x")", 400, "Bad request: Json deserialize error: missing field"},
      {"not a member", "\"branch_id\":\"" + branch + R"(","customer_id":"nobody","note":"x","points":0)", 404,
       "Not found: No member for that card"},
      {"zero", at + R"(,"note":"x","points":0)", 400, "Bad request: An adjustment of zero points changes nothing"},
      {"below zero", at + R"(,"note":"x","points":-4)", 400, ""},
      {"one past the largest", at + R"(,"note":"x","points":100000001)", 422, "points is at most 100000000"},
      {"past 64 bits", at + R"(,"note":"x","points":-99999999999999999999)", 422, "points is at most 100000000"},
      {"far past 64 bits", at + R"(,"note":"x","points":1e30)", 422, "points is at most 100000000"},
      {"a sum that would wrap", at + R"(,"note":"x","points":9223372036854775807)", 422, "points is at most 100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoyaltyReply r = adjust(c.fields);
    EXPECT_EQ(r.status, c.status);
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // Only the part after the member's name is compared, so the check does not depend on who was
  // picked.
  EXPECT_NE(adjust(at + R"(,"note":"x","points":-4)").error().find(" has 3; that adjustment would go negative"),
            std::string::npos);
  // After all the refusals the balance is still 3, so none of them was applied in part.
  EXPECT_EQ(int_of(*db->table("customers").find(who), "visits_balance"), 3);

  // Down to exactly zero is allowed, and the ledger row names its branch and who made it.
  const LoyaltyReply ok = adjust(at + R"(,"note":"  till count  ","points":-3)");
  ASSERT_EQ(ok.status, 200) << ok.error();
  EXPECT_EQ(api::MemberView::from_json(ok.body).balance, 0);
  const Row* entry = nullptr;
  for (const Row& e : db->table("loyalty_ledger").view()) {
    // The scan goes on after a match, so the last fitting row is the one kept. Customer, kind and
    // amount together tell the new row from seeded movements.
    if (text_of(e, "customer_id") == who && text_of(e, "kind") == "adjust" && int_of(e, "points") == -3) entry = &e;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(text_of(*entry, "id").has_value());
  EXPECT_EQ(text_of(*entry, "note"), "till count");
  // The row carries the branch's name beside its id, and the name must equal the one in the
  // branches table.
  EXPECT_EQ(text_of(*entry, "branch_name"), text_of(*db->table("branches").find(branch), "name"));
  EXPECT_EQ(text_of(*entry, "created_by"), persona_user_id(Persona::owner));
  EXPECT_TRUE(text_of(*entry, "created_by_name").has_value());

  // The member read shows the ledger row; the list refuses a branch that is not there.
  const LoyaltyReply detail = call("GET", "/loyalty/members/" + who, Persona::owner, std::nullopt, {{"branch_id", {branch}}});
  ASSERT_EQ(detail.status, 200) << detail.error();
  EXPECT_FALSE(api::MemberDetail::from_json(detail.body).ledger.empty());
  EXPECT_EQ(call("GET", "/loyalty/members", Persona::owner, std::nullopt, {{"branch_id", {"nope"}}}).error(),
            "Not found: Branch not found");

  // Leaving keeps the balance and the ledger; leaving again, or an unknown id, is no error.
  EXPECT_EQ(call("DELETE", "/loyalty/members/" + who).status, 204);
  // A reference into the table, read before the next request, so it shows the row just as the
  // first removal left it.
  const Row& left = *db->table("customers").find(who);
  EXPECT_FALSE(member(left, "is_member")->as_bool());
  EXPECT_TRUE(member(left, "loyalty_customer_id")->is_null());
  // Repeating the removal gives 204 again, so a client may retry it without handling a special
  // case.
  EXPECT_EQ(call("DELETE", "/loyalty/members/" + who).status, 204);
  EXPECT_EQ(call("DELETE", "/loyalty/members/nobody").status, 204);
  // The customer row still exists, but as a member the person is no longer found.
  EXPECT_EQ(call("GET", "/loyalty/members/" + who).status, 404);
}

// Without the sales area's demo, the loyalty demo seeds the enrolments and the
// stamp history itself: each member enrolled a day after first seen, and a
// history that adds up to the stamps the member holds.
TEST_F(LoyaltyDemo, TheSeededStampHistoryAddsUpToEachMembersStamps) {
  // The sums are collected from the ledger and the balances from the customers, two separate
  // tables, and are compared at the end for each member.
  std::map<std::string, int64_t> sums, balances;
  std::map<std::string, std::string> created;
  for (const Row& c : db->table("customers").view()) {
    const Json* m = c.find("is_member");
    if (m == nullptr || !m->is_bool() || !m->as_bool()) continue;
    balances[text_of(c, "id").value_or("")] = int_of(c, "visits_balance");
    created[text_of(c, "id").value_or("")] = text_of(c, "created_at").value_or("");
  }
  ASSERT_FALSE(balances.empty());
  for (const Row& e : db->table("loyalty_members").view()) {
    const std::string id = text_of(e, "id").value_or("");
    // Each enrolment must belong to a customer marked as a member. Together with the equal counts
    // below, this ties the two tables to each other in both directions.
    ASSERT_TRUE(created.count(id)) << id;
    // The left side is an optional, so an enrolment time that cannot be read compares as unequal
    // and fails the check.
    EXPECT_EQ(parse_iso(text_of(e, "enrolled_at").value_or("")), *parse_iso(created[id]) + std::chrono::hours(24));
  }
  EXPECT_EQ(db->table("loyalty_members").view().size(), balances.size());
  const auto& ledger = db->table("loyalty_ledger").view();
  ASSERT_FALSE(ledger.empty());
  std::vector<std::string> rewards;
  size_t reversals = 0;
  // Goes by index because a redeem or reversal is compared with the row directly before it. The
  // seed must therefore keep each of them right behind the stamp it belongs to.
  for (size_t i = 0; i < ledger.size(); ++i) {
    const Row& e = ledger[i];
    sums[text_of(e, "customer_id").value_or("")] += int_of(e, "points");
    EXPECT_EQ(text_of(e, "currency"), "visits");
    EXPECT_TRUE(text_of(e, "branch_name").has_value());
    const auto kind = text_of(e, "kind").value_or("");
    if (kind == "redeem") {
      // Sixty seconds after the stamp that made six, for the next reward in turn.
      ASSERT_GT(i, 0u);
      // A reward costs 6 stamps, so the redeem row takes off what the stamp before it completed.
      // Were it written before that stamp, the member would briefly be below zero.
      EXPECT_EQ(int_of(e, "points"), -6);
      EXPECT_EQ(text_of(ledger[i - 1], "kind"), "earn");
      EXPECT_EQ(*parse_iso(text_of(e, "created_at").value_or("")),
                *parse_iso(text_of(ledger[i - 1], "created_at").value_or("")) + std::chrono::seconds(60));
      rewards.push_back(text_of(e, "reward_menu_item_id").value_or(""));
      EXPECT_GT(int_of(e, "reward_value_minor"), 0);
    }
    if (kind == "reverse_earn") {
      ++reversals;
      ASSERT_GT(i, 0u);
      // A reversal names the row it undoes by id, and that must be the earning just before it.
      EXPECT_EQ(text_of(e, "reverses_id"), text_of(ledger[i - 1], "id"));
    }
  }
  // A member without movements has no entry in the sums; the lookup then adds one with 0, which
  // matches only a balance of 0.
  for (const auto& [id, balance] : balances) EXPECT_EQ(sums[id], balance) << "every member's rows add up to the stamps held";
  ASSERT_FALSE(rewards.empty());
  const char* cycle[] = {"espresso", "americano", "cappuccino", "latte"};
  // The rewards are gathered over the whole ledger and not per member, so the cycle runs on from
  // one member to the next: reward 4 is an espresso again and reward 5 an americano.
  for (size_t i = 0; i < rewards.size(); ++i) EXPECT_EQ(rewards[i], MockSeed::menu_item_id(cycle[i % 4])) << i;
  // The first customer's missed stamp, by the owner.
  const std::string first = text_of(db->table("customers").view().front(), "id").value_or("");
  bool missed = false;
  for (const Row& e : ledger) {
    if (text_of(e, "customer_id") == first && text_of(e, "note") == "Stamp missed on 12 Sep order") {
      missed = true;
      EXPECT_EQ(text_of(e, "created_by"), persona_user_id(Persona::owner));
      EXPECT_EQ(text_of(e, "created_at"), "2026-10-05T05:00:00.000Z");
    }
  }
  // The row exists exactly when the first customer is a member, so the check holds in both
  // directions and does not assume the membership.
  EXPECT_EQ(missed, balances.count(first) == 1);
  // The same seed twice gives the same rows.
  auto other = std::make_shared<MockDb>();
  MockServer again(other, Persona::owner);
  register_core_mocks(again, *other);
  register_setup_mocks(again, *other);
  ASSERT_EQ(other->table("loyalty_ledger").view().size(), ledger.size());
  EXPECT_EQ(palvo::json::write(other->table("loyalty_ledger").view().back()), palvo::json::write(ledger.back()));
  (void)reversals;
}

// The customer list the loyalty pane reads, when no customers area serves it.
TEST_F(LoyaltyDemo, TheCustomerListStandsInForTheCustomersArea) {
  // Wraps call() so that a case needs to give only its query and, where it matters, a persona.
  const auto list = [&](OrderedMap<std::vector<std::string>> query, Persona as = Persona::owner) {
    return call("GET", "/customers", as, std::nullopt, std::move(query));
  };
  const LoyaltyReply all = list({{"limit", {"1000"}}});
  ASSERT_EQ(all.status, 200) << all.error();
  const size_t customers = db->table("customers").view().size();
  ASSERT_GT(customers, 3u);
  // The limit of 1000 is cut to 500, so the expected size is the smaller of that and the number of
  // customers.
  ASSERT_EQ(all.body.items().size(), std::min<size_t>(customers, 500));
  // Last seen first, then by id.
  const auto seen = [](const Json& c) { return text_of(c, "last_order_at").value_or(text_of(c, "created_at").value_or("")); };
  for (size_t i = 1; i < all.body.items().size(); ++i) {
    const Json& a = all.body.items()[i - 1];
    const Json& b = all.body.items()[i];
    // Later times come first, and for equal times the smaller id comes first. The comparison is
    // strict, so the same customer listed twice would fail.
    const bool ordered = seen(a) > seen(b) || (seen(a) == seen(b) && text_of(a, "id") < text_of(b, "id"));
    EXPECT_TRUE(ordered) << i;
  }
  EXPECT_EQ(list({{"limit", {"0"}}}).body.items().size(), 1u) << "at least one";
  const LoyaltyReply members = list({{"member", {"true"}}, {"limit", {"500"}}});
  ASSERT_FALSE(members.body.items().empty());
  for (const Json& c : members.body.items()) EXPECT_TRUE(member(c, "is_member")->as_bool());
  // The value "no" is read as false and picks the customers who are not members. The two lists
  // together must make up the full list, so no customer is in both or in neither.
  const LoyaltyReply others = list({{"member", {"no"}}, {"limit", {"500"}}});
  ASSERT_FALSE(others.body.items().empty());
  EXPECT_EQ(members.body.items().size() + others.body.items().size(), std::min<size_t>(customers, 500));
  for (const Json& c : others.body.items()) {
    const Json* m = member(c, "is_member");
    // A customer whose is_member is missing or null belongs among the others, just as one with
    // false does.
    EXPECT_TRUE(m == nullptr || m->is_null() || !m->as_bool());
  }
  // By name, or by three digits or more of the phone, whatever the separators.
  const Row& someone = db->table("customers").view()[2];
  const std::string phone = text_of(someone, "phone").value_or("");
  std::string digits;
  for (char ch : phone) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  ASSERT_GE(digits.size(), 6u);
  // Takes the last six digits and puts a dash in the middle: digits ending in 123456 become
  // "123-456". The stored number need not be written that way, so a match shows that separators
  // are ignored on both sides.
  const std::string tail = digits.substr(digits.size() - 6, 3) + "-" + digits.substr(digits.size() - 3);
  bool found = false;
  const LoyaltyReply by_phone = list({{"q", {tail}}});
  // Other customers may share these digits, so the test asks only that the chosen one is among the
  // results.
  for (const Json& c : by_phone.body.items()) found = found || text_of(c, "id") == text_of(someone, "id");
  EXPECT_TRUE(found) << tail;
  const LoyaltyReply two_digits = list({{"q", {digits.substr(digits.size() - 2)}}});
  for (const Json& c : two_digits.body.items()) {
    // Each row found with two digits must have them in its name. An empty result passes too, since
    // nobody was then matched by phone.
    EXPECT_NE(loyalty_lower_for_test(text_of(c, "name").value_or("")).find(digits.substr(digits.size() - 2)), std::string::npos)
        << "two digits search the names only";
  }
  // Refusals, in order.
  struct Case {
    const char* what;
    Persona as;
    OrderedMap<std::vector<std::string>> query;
    int status;
    std::string error;
  };
  const std::string usual_org = db->default_org_id;
  // The source " fax " comes back trimmed in the message. Platform staff without an organisation
  // get 403 here, where the analytics answer 400 in the same situation.
  const Case cases[] = {
      {"no organisation", Persona::platform, {}, 403, "Forbidden: No organization selected"},
      {"an unknown source", Persona::owner, {{"source", {" fax "}}}, 400, "Bad request: Unknown customer source `fax`"},
      {"a limit that is not a number", Persona::owner, {{"limit", {"ten"}}}, 400, ""},
      {"one source", Persona::owner, {{"source", {"online"}}}, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The organisation falls back to the database's default, so it is emptied for the platform
    // case and put back for the others.
    db->default_org_id = c.as == Persona::platform ? std::string() : usual_org;
    const LoyaltyReply r = list(c.query, c.as);
    EXPECT_EQ(r.status, c.status) << r.error();
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error);
    }
    if (c.status == 200) {
      // For the accepted case each row must have the source asked for, so a filter that is
      // accepted but not applied would fail.
      for (const Json& row : r.body.items()) EXPECT_EQ(text_of(row, "source"), "online");
    }
  }
  db->default_org_id = usual_org;
}

TEST_F(LoyaltyDemo, AMembersNextRewardIsTheCheapestOfferedReward) {
  const std::string org = SeedIds::cafe_org();
  // Priced from the rewards on offer (an item gone from the menu is not).
  std::vector<int64_t> costs;
  // Taken from the catalogue as answered and not from the table, so rewards that are not on offer
  // do not lower the expected price.
  for (const auto& item : api::RewardCatalogue::from_json(call("GET", "/loyalty/reward-items").body).items) {
    costs.push_back(item.cost_amount);
  }
  // std::min_element returns the end of an empty range, which must not be dereferenced, so the
  // list is checked first.
  ASSERT_FALSE(costs.empty());
  const LoyaltyReply page = call("GET", "/loyalty/members");
  ASSERT_EQ(page.status, 200) << page.error();
  const auto members = api::MembersPage::from_json(page.body).members;
  ASSERT_FALSE(members.empty());
  // With the seeded costs of 6, 6, 6, 6 and 4 the next reward costs 4, the price of the cookie.
  EXPECT_EQ(members[0].next_reward_cost, *std::min_element(costs.begin(), costs.end()));
  // With any item as a reward, the programme's default cost is the price.
  for (Row* row : db->table("loyalty_settings").where([&](const Row& r) { return text_of(r, "org_id") == org; }))
    set_member(*row, "reward_any_item", true);
  const auto any = api::MembersPage::from_json(call("GET", "/loyalty/members").body).members;
  // The price goes from 4 to 6: the cheaper cookie in the list no longer counts once any item can
  // be the reward.
  EXPECT_EQ(any[0].next_reward_cost, 6);
}

}  // namespace
}  // namespace palvo::app::mock
