// The organisation and access clients against a scripted transport: what each
// operation sends, and how its answer is read.

#include "palvo/testing/app/fakes.h"
#include "palvo/api/auth_api.h"
#include "palvo/api/authz_api.h"
#include "palvo/api/branch_plan_api.h"
#include "palvo/api/branches_api.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/devices_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/api/users_api.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

using testing::await;
using testing::failure_of;
using testing::parse;
using testing::text_of;

// Keys are in alphabetical order and optional ones such as slug are left out, because the
// organisation test writes the record back and compares it with this text after parsing.
constexpr const char* kOrg =
    R"({"currency_code":"EGP","custom_branding":false,"id":"o1","is_active":true,"name":"Cafe",)"
    R"("require_table_for_orders":false,"service_charge_rate":0.12,"service_charge_taxable":true,)"
    R"("social_links":{"ig":"https://x"},"tax_inclusive":true,"tax_rate":0.14,"timezone":"Africa/Cairo"})";
// The timestamps have no milliseconds, but a branch writes them with ".000", so the branch test
// compares with a text of its own instead of this one.
constexpr const char* kBranch =
    R"({"created_at":"2025-01-01T00:00:00Z","id":"b1","is_active":true,"kind":"warehouse","name":"Store",)"
    R"("old_bill_hours":4,"org_id":"o1","timezone":"Africa/Cairo","updated_at":"2025-01-02T00:00:00Z"})";
constexpr const char* kUser = R"({"id":"u1","is_active":true,"name":"Mona","role":"teller"})";
constexpr const char* kDevice =
    R"({"code":"T1","code_conflict":false,"first_seen_at":"2025-01-01T00:00:00Z","id":"d1","kind":"pos",)"
    R"("last_seen_at":"2025-01-01T00:00:00Z","org_id":"o1"})";
// The state is "revoked" so that the answer to revoke_code can be checked; creating and listing
// codes reuse it without looking at the state.
constexpr const char* kCode =
    R"({"branch_id":"b1","code":"ABC123","created_at":"2025-01-01T00:00:00Z","expires_at":"2025-01-02T00:00:00Z",)"
    R"("id":"c1","kind":"kds","state":"revoked"})";
constexpr const char* kAccess = R"({"can_edit":true,"is_owner":false,"name":"Mona","user_id":"u1"})";
constexpr const char* kRole =
    R"({"editable":true,"id":"r1","is_system":false,"key":"k","kind":"teller","members":2,"name_ar":"a","name_en":"e"})";
// open_items is left out and plan is an empty object, so reading this also covers the defaults of
// both.
constexpr const char* kPlanView = R"({"branch_id":"b1","plan":{},"routing_mode":"kds","saved":false,"version":0})";

// Kept a plain aggregate so that an expectation can be written as {method, path, query, body};
// changing the field order would change the meaning of each such list in the tests.
struct ClientSent {
  std::string method;
  std::string path;
  std::string query;  // "k=v&k2=v2" in order
  std::string body;   // JSON text, "" for none
};

// A request without a body gives "", while one that carries an empty object gives "{}", so the
// tests can tell the two apart.
ClientSent client_sent_of(const ApiRequest& r) {
  ClientSent s{r.method, r.path, "", r.body ? text_of(*r.body) : ""};
  for (const auto& [k, v] : r.query) {
    if (!s.query.empty()) s.query += "&";
    // Only the first value of a parameter is shown, and at(0) throws if its value list is empty.
    // Values appear as the request holds them, without URL encoding added here.
    s.query += k + "=" + v.at(0);
  }
  return s;
}

// GoogleTest builds a new fixture for each test, so canned answers and recorded requests do not
// carry over from one test to the next.
struct ApiClients : ::testing::Test {
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  // Must stay below transport: members are initialised in the order they are declared, and api is
  // built from the pointer.
  DashboardApi api{transport};

  // Answers the next call with `body`, runs it, and returns what it sent.
  template <typename F>
  ClientSent call(std::string body, F f) {
    // The answer has to be in place before f runs, since f waits for its operation to finish. f
    // must send a request, because the last one recorded is what gets checked and returned.
    transport->answer(200, std::move(body));
    f();
    // An EXPECT, not an ASSERT: the fatal macros return without a value, which does not compile in
    // a function that returns one.
    EXPECT_TRUE(transport->sent.back().headers.empty());
    return client_sent_of(transport->sent.back());
  }
};

// Compares part by part with non-fatal checks, so one run shows every part that differs instead of
// stopping at the first.
void expect_sent(const ClientSent& got, const ClientSent& want) {
  EXPECT_EQ(got.method, want.method);
  EXPECT_EQ(got.path, want.path);
  EXPECT_EQ(got.query, want.query);
  EXPECT_EQ(got.body, want.body);
}

TEST_F(ApiClients, FacadeCreatesEachClientOnceOverItsTransport) {
  // Equal addresses show that the second call returns the client made by the first, not a new one.
  EXPECT_EQ(&api.orgs(), &api.orgs());
  DashboardApi other{transport};
  // Clients belong to their facade: a second facade over the same transport has a client of its
  // own.
  EXPECT_NE(&other.orgs(), &api.orgs());
  EXPECT_EQ(api.transport(), transport);
  transport->answer(200, "[]");
  await(api.branches().list_timezones());
  // Both facades share this transport, so a count of 1 also shows that making the facades and
  // their clients sent nothing; the one request is list_timezones.
  EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(ApiClients, Organisations) {
  auto& orgs = api.orgs();
  Org org;
  // The id is encoded as a single path segment: "/" becomes %2F and the space %20. Unencoded, the
  // slash would split the id into two segments.
  expect_sent(call(kOrg, [&] { org = await(orgs.get_org("a/b c")); }), {"GET", "/orgs/a%2Fb%20c", "", ""});
  EXPECT_EQ(org.currency_code, "EGP");
  EXPECT_FALSE(org.slug.has_value());
  EXPECT_EQ(text_of(org.to_json()), text_of(parse(kOrg)));  // absent optional keys stay absent
  expect_sent(call(std::string("[") + kOrg + "]", [&] { EXPECT_EQ(await(orgs.list_orgs()).size(), 1u); }),
              {"GET", "/orgs", "", ""});

  // An optional field that is not set is left out of the body, so a null has to be asked for by
  // naming its key in explicit_nulls. That is how a patch tells "clear this" from "not mentioned".
  UpdateOrgRequest clear_logo;
  clear_logo.explicit_nulls = {"logo_url"};
  expect_sent(call(kOrg, [&] { await(orgs.update_org(clear_logo, "o1")); }),
              {"PATCH", "/orgs/o1", "", R"({"logo_url":null})"});
  // A set value and an explicit null can go in one patch; each is written under its own key.
  UpdateOrgRequest rename{.name = "New", .explicit_nulls = {"receipt_footer"}};
  expect_sent(call(kOrg, [&] { await(orgs.update_org(rename, "o1")); }),
              {"PATCH", "/orgs/o1", "", R"({"name":"New","receipt_footer":null})"});
  // With nothing set and no explicit nulls, the patch is an empty object, not one full of nulls.
  EXPECT_EQ(text_of(UpdateOrgRequest{}.to_json()), "{}");

  // The answer is not JSON on purpose: the call still completes, so delete_org does not try to
  // decode it.
  expect_sent(call("not json", [&] { await(orgs.delete_org("o1")); }), {"DELETE", "/orgs/o1", "", ""});

  // The field is template_ because template is a C++ keyword; in the JSON the key is plain
  // "template".
  ProvisionOrgRequest provision{.branch = {.name = "Main"},
                                .name = "Cafe",
                                .owner = {.email = "o@x", .name = "Owner", .password = "s3cret", .pin = "123456"},
                                .slug = "cafe",
                                .template_ = "cafe"};
  expect_sent(call(std::string(R"({"branch_id":"b1","org":)") + kOrg + R"(,"owner_id":"u1","template":"cafe"})",
                   [&] { EXPECT_EQ(await(orgs.provision_org(provision)).org.id, "o1"); }),
              {"POST", "/orgs/provision", "",
               R"({"branch":{"name":"Main"},"name":"Cafe","owner":{"email":"o@x","name":"Owner",)"
               R"("password":"s3cret","pin":"123456"},"slug":"cafe","template":"cafe"})"});
  // The request body above must carry the password and the pin, but the printable text must hold
  // neither. The email is still shown, so the text is not just blank.
  const std::string shown = provision.to_string();
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);
  EXPECT_EQ(shown.find("123456"), std::string::npos);
  EXPECT_NE(shown.find("email: o@x"), std::string::npos);

  expect_sent(call(R"([{"key":"cafe","name_ar":"a","name_en":"e","roles":["teller"],"version":3}])",
                   [&] { EXPECT_EQ(await(orgs.list_templates()).at(0).roles.at(0), "teller"); }),
              {"GET", "/orgs/templates", "", ""});
  // completed_at carries a +02:00 offset so that the conversion to UTC can be seen when the record
  // is written back.
  const char* onboarding =
      R"({"can_complete":true,"completed":true,"completed_at":"2025-03-01T10:00:00+02:00","org_id":"o1",)"
      R"("recipe_coverage":1,"steps":[{"count":2,"done":true,"key":"menu","required":true}]})";
  OnboardingStatus status;
  expect_sent(call(onboarding, [&] { status = await(orgs.get_onboarding("o1")); }),
              {"GET", "/orgs/o1/onboarding", "", ""});
  // Times are written in UTC with milliseconds: 10:00 at +02:00 comes out as 08:00:00.000Z.
  EXPECT_EQ(status.to_json().find("completed_at")->text(), "2025-03-01T08:00:00.000Z");
  expect_sent(call(onboarding, [&] { await(orgs.complete_onboarding("o1")); }),
              {"POST", "/orgs/o1/onboarding/complete", "", ""});

  // The part is named "file" on purpose: each upload below must replace that with the field name
  // of its own operation.
  const ApiFilePart part{"file", "logo.png", "bytes", "image/png"};
  // The body recorded beside the file is an empty object, not none, hence "{}" here where other
  // calls without a request record expect "".
  expect_sent(call(kOrg, [&] { await(orgs.upload_org_logo({part}, "o1")); }), {"PUT", "/orgs/o1/logo", "", "{}"});
  EXPECT_EQ(transport->sent.back().files.at(0).field, "logo");
  expect_sent(call(kOrg, [&] { await(orgs.upload_org_card_image({part}, "o1")); }),
              {"PUT", "/orgs/o1/card-image", "", "{}"});
  // The same part now goes out as "image", which shows the name is chosen per operation; the file
  // name is passed on as given.
  EXPECT_EQ(transport->sent.back().files.at(0).field, "image");
  EXPECT_EQ(transport->sent.back().files.at(0).file_name, "logo.png");

  const char* brand = R"({"accent_color":"#C2410C","background_color":"#fff","custom_branding":true,)"
                      R"("foreground_color":"#000","logo_is_mark":false,"name":"Cafe","org_id":"o1"})";
  // The public operation takes the organisation as a query parameter, not as a path segment like
  // the calls above.
  expect_sent(call(brand, [&] { await(orgs.public_org_brand("o1")); }), {"GET", "/public/orgs/brand", "org_id=o1", ""});

  // Failures name the first bad key.
  transport->answer(200, R"({"currency_code":"EGP"})");
  // currency_code is there, so reading stops at the next required key. A missing key is reported
  // as Null, and the path starts with the record's type, not with the operation.
  EXPECT_EQ(failure_of([&] { await(orgs.get_org("o1")); }).message(),
            "Unexpected server data at Org.custom_branding: expected true or false, got Null.");
  transport->answer(200, "[1]");
  // The bad item is not an object, so no record has been entered yet and the path is the
  // operation's name, with [] for an item of its list.
  EXPECT_EQ(failure_of([&] { await(orgs.list_orgs()); }).message(),
            "Unexpected server data at list_orgs[]: expected an object, got int.");
  transport->answer(200, R"({"can_complete":true,"completed":false,"org_id":"o","recipe_coverage":0,"steps":[1]})");
  // Inside a record the path is type and key, again with [] for an item. It gives no index, so it
  // does not say which item was bad.
  EXPECT_EQ(failure_of([&] { await(orgs.get_onboarding("o")); }).message(),
            "Unexpected server data at OnboardingStatus.steps[]: expected an object, got int.");
}

TEST_F(ApiClients, LinksPage) {
  auto& orgs = api.orgs();
  const char* settings =
      R"({"custom_branding":false,"items":[{"kind":"custom","id":"x"},{"kind":"tiktok_shop"},{"kind":"menu"}],)"
      R"("show_branches":true,"show_cover":false,"social_links":{}})";
  LinksPageSettings got;
  expect_sent(call(settings, [&] { got = await(orgs.get_links_page("o1")); }), {"GET", "/orgs/o1/links-page", "", ""});
  // A known kind compares equal to its constant.
  EXPECT_EQ(got.items[0].kind, LinksItemKind::custom);
  // A kind this client does not know is kept instead of failing: is_known() is false, and writing
  // the item gives back "tiktok_shop" unchanged. Settings that hold a newer kind can therefore be
  // read and written without losing it.
  EXPECT_FALSE(got.items[1].kind.is_known());
  EXPECT_EQ(got.items[1].to_json().find("kind")->text(), "tiktok_shop");
  // The answer has neither branches nor modules; both read as empty lists, so callers need no
  // check for absence.
  EXPECT_TRUE(got.branches.empty());
  EXPECT_TRUE(got.modules.empty());

  // Designated initialisers must follow the order in which the fields are declared, which is why
  // explicit_nulls comes last in each record here.
  LinksPageInput input{
      .branches = {LinksPageBranchInput{.branch_id = "b1", .visible = true, .explicit_nulls = {"maps_url"}}},
      .items = {LinksPageItem{.kind = LinksItemKind::menu, .visible = true},
                LinksPageItem{.id = "c1",
                              .kind = LinksItemKind::custom,
                              .title_en = "Jobs",
                              .url = "https://j",
                              .visible = false,
                              .explicit_nulls = {"title_ar"}}},
      .show_branches = true,
      .show_cover = false,
      .social_links = Json::object(),
      .tagline_en = "Hello",
      .explicit_nulls = {"tagline_ar", "tagline_en"}};
  // tagline_en is both set and listed in explicit_nulls, and the value wins: "Hello" is sent.
  // tagline_ar is only listed, so it goes out as null. Nulls take their place in key order, as
  // title_ar does before title_en, and are not added at the end.
  expect_sent(call(settings, [&] { await(orgs.put_links_page(input, "o1")); }),
              {"PUT", "/orgs/o1/links-page", "",
               R"({"branches":[{"branch_id":"b1","maps_url":null,"visible":true}],)"
               R"("items":[{"kind":"menu","visible":true},)"
               R"({"id":"c1","kind":"custom","title_ar":null,"title_en":"Jobs","url":"https://j","visible":false}],)"
               R"("show_branches":true,"show_cover":false,"social_links":{},"tagline_ar":null,"tagline_en":"Hello"})"});

  const char* page = R"({"brand":{"accent_color":"a","background_color":"b","custom_branding":false,)"
                     R"("foreground_color":"f","logo_is_mark":true,"name":"n","org_id":"o1"},)"
                     R"("items":[{"href":"https://h","kind":"order"}]})";
  PublicLinksPage pub;
  expect_sent(call(page, [&] { pub = await(orgs.public_org_links("o1")); }),
              {"GET", "/public/orgs/links", "org_id=o1", ""});
  // Lists missing from the answer are written back as [], unlike absent optional values, which
  // stay absent.
  EXPECT_EQ(text_of(pub.items[0].to_json()), R"({"branch_names":[],"channels":[],"href":"https://h","kind":"order"})");

  transport->answer(200, R"({"custom_branding":false,"show_branches":true,"show_cover":false})");
  // The answer also lacks its lists, but the failure names social_links: a missing list is
  // accepted, a missing object here is not.
  EXPECT_EQ(failure_of([&] { await(orgs.get_links_page("o1")); }).message(),
            "Unexpected server data at LinksPageSettings.social_links: expected an object, got Null.");
  transport->answer(200, R"({"items":[]})");
  EXPECT_EQ(failure_of([&] { await(orgs.public_org_links("o1")); }).message(),
            "Unexpected server data at PublicLinksPage.brand: expected an object, got Null.");
}

TEST_F(ApiClients, Branches) {
  auto& branches = api.branches();
  std::vector<Branch> got;
  // The caller passes only the organisation; include_warehouses=true is added by the client.
  // Parameters are compared in the order they are sent.
  expect_sent(call(std::string("[") + kBranch + "]", [&] { got = await(branches.list_branches("o1")); }),
              {"GET", "/branches", "org_id=o1&include_warehouses=true", ""});
  EXPECT_EQ(got.at(0).kind, BranchKind::warehouse);
  // Equal to the answer except for the timestamps, which gain ".000".
  EXPECT_EQ(text_of(got.at(0).to_json()),
            R"({"created_at":"2025-01-01T00:00:00.000Z","id":"b1","is_active":true,"kind":"warehouse","name":"Store",)"
            R"("old_bill_hours":4,"org_id":"o1","timezone":"Africa/Cairo","updated_at":"2025-01-02T00:00:00.000Z"})");
  expect_sent(call(kBranch, [&] { await(branches.get_branch("b 1/2")); }), {"GET", "/branches/b%201%2F2", "", ""});
  expect_sent(call(kBranch, [&] { await(branches.create_branch({.name = "N", .org_id = "o1"})); }),
              {"POST", "/branches", "", R"({"name":"N","org_id":"o1"})"});
  // from_json turns wire text into the enum type, so a brand can be given as the text the server
  // uses.
  UpdateBranchRequest patch{.printer_brand = PrinterBrand::from_json("citizen"), .explicit_nulls = {"standard_float"}};
  expect_sent(call(kBranch, [&] { await(branches.patch_branch(patch, "b1")); }),
              {"PATCH", "/branches/b1", "", R"({"printer_brand":"citizen","standard_float":null})"});
  // An empty body is enough here, since the operation has no result to decode.
  expect_sent(call("", [&] { await(branches.delete_branch("b1")); }), {"DELETE", "/branches/b1", "", ""});
  expect_sent(call(R"(["Africa/Cairo","Asia/Dubai"])",
                   [&] { EXPECT_EQ(await(branches.list_timezones()).at(1), "Asia/Dubai"); }),
              {"GET", "/timezones", "", ""});
  transport->answer(200,
                    R"({"created_at":"2025-01-01T00:00:00Z","id":"b","is_active":true,"kind":"branch","name":"n"})");
  // org_id, timezone and updated_at are missing too, but only the first gap in key order,
  // old_bill_hours, is reported.
  EXPECT_EQ(failure_of([&] { await(branches.get_branch("b")); }).message(),
            "Unexpected server data at Branch.old_bill_hours: expected an integer, got Null.");
}

TEST_F(ApiClients, Devices) {
  auto& devices = api.devices();
  expect_sent(call(std::string("[") + kDevice + "]", [&] { await(devices.list_devices("b1")); }),
              {"GET", "/devices", "branch_id=b1", ""});
  // retired is set to false, which is not the same as unset: it must appear in the body. label
  // goes out as null because it is listed.
  UpdateDeviceRequest update{.code = "T2", .retired = false, .explicit_nulls = {"label"}};
  expect_sent(call(kDevice, [&] { await(devices.update_device(update, "d1")); }),
              {"PATCH", "/devices/d1", "", R"({"code":"T2","label":null,"retired":false})"});
  expect_sent(call(kCode, [&] { await(devices.create_code({.branch_id = "b1", .slot_id = "s1"})); }),
              {"POST", "/devices/activation-codes", "", R"({"branch_id":"b1","slot_id":"s1"})"});
  expect_sent(call(std::string("[") + kCode + "]", [&] { await(devices.list_codes("b1")); }),
              {"GET", "/devices/activation-codes", "branch_id=b1", ""});
  ActivationCode code;
  expect_sent(call(kCode, [&] { code = await(devices.revoke_code("c1")); }),
              {"POST", "/devices/activation-codes/c1/revoke", "", ""});
  EXPECT_EQ(code.state, ActivationCodeState::revoked);
  const char* seen = R"([{"first_seen_at":"2025-01-01T00:00:00Z","last_seen_at":"2025-01-01T00:00:00Z",)"
                     R"("legacy_kinds":null}])";
  // The arguments are days, then the legacy flag, while the query has them the other way round. A
  // null legacy_kinds reads as an empty list.
  expect_sent(call(seen, [&] { EXPECT_TRUE(await(devices.list_client_versions(7, true)).at(0).legacy_kinds.empty()); }),
              {"GET", "/devices/client-versions", "legacy_only=true&days=7", ""});
  // The optional branch goes last in the query; in the call above, without one, the parameter is
  // missing altogether and not sent empty.
  expect_sent(call(seen, [&] { await(devices.list_client_versions(30, false, "b1")); }),
              {"GET", "/devices/client-versions", "legacy_only=false&days=30&branch_id=b1", ""});
  transport->answer(200, R"([{"first_seen_at":"2025-01-01T00:00:00Z","last_seen_at":"2025-01-01T00:00:00Z",)"
                         R"("legacy_kinds":[1]}])");
  // A null list is accepted, but the items of a real list are still checked, so the number 1 among
  // strings fails.
  EXPECT_EQ(failure_of([&] { await(devices.list_client_versions(1, false)); }).message(),
            "Unexpected server data at ClientSeen.legacy_kinds[]: expected a string, got int.");
}

TEST_F(ApiClients, UsersAndTheSignedInUser) {
  auto& users = api.users();
  std::vector<UserPublic> listed;
  // An empty organisation id is still sent, as "org_id=". The argument is required, so it is not
  // dropped the way an optional one is.
  expect_sent(call(std::string("[") + kUser + "]", [&] { listed = await(users.list_users("")); }),
              {"GET", "/users", "org_id=", ""});
  EXPECT_EQ(text_of(listed.at(0).to_json()), text_of(parse(kUser)));
  CreateUserRequest create{
      .name = "Mona", .org_id = "o1", .role = UserRole::teller, .explicit_nulls = {"email", "phone"}};
  // This operation's answer wraps the user in a "user" key, whereas update_user reads the bare
  // record.
  expect_sent(call(std::string(R"({"user":)") + kUser + "}", [&] { await(users.create_user(create)); }),
              {"POST", "/users", "", R"({"email":null,"name":"Mona","org_id":"o1","phone":null,"role":"teller"})"});
  UpdateUserRequest update{.is_active = false};
  expect_sent(call(kUser, [&] { await(users.update_user(update, "u1")); }),
              {"PATCH", "/users/u1", "", R"({"is_active":false})"});
  UpdateUserRequest new_pin{.name = "M", .pin = "654321"};
  // The pin is left out of the printable text completely, key and value, so only the name remains.
  EXPECT_EQ(new_pin.to_string(), "UpdateUserRequest({name: M})");
  expect_sent(call("", [&] { await(users.delete_user("u1")); }), {"DELETE", "/users/u1", "", ""});
  PinSuggestion pin;
  expect_sent(call(R"({"pin":"123456"})", [&] { pin = await(users.suggest_pin()); }),
              {"GET", "/users/pin-suggestion", "", ""});
  EXPECT_EQ(pin.pin, "123456");
  // The field holds the pin for the caller to use, but printing the record must not show it.
  EXPECT_EQ(pin.to_string().find("123456"), std::string::npos);
  expect_sent(call(R"([{"branch_id":"b1","branch_name":"Main"}])", [&] { await(users.list_user_branches("u1")); }),
              {"GET", "/users/u1/branches", "", ""});
  expect_sent(call("", [&] { await(users.assign_branch({.branch_id = "b1"}, "u1")); }),
              {"POST", "/users/u1/branches", "", R"({"branch_id":"b1"})"});
  // The branch comes first and the user second, the reverse of their order in the path. Both are
  // strings, so swapped arguments would still compile.
  expect_sent(call("", [&] { await(users.unassign_branch("b9", "u1")); }), {"DELETE", "/users/u1/branches/b9", "", ""});
  transport->answer(200, R"({})");
  EXPECT_EQ(failure_of([&] { await(users.create_user(create)); }).message(),
            "Unexpected server data at CreateUserResponse.user: expected an object, got Null.");
  transport->answer(200, R"([{"id":"u","is_active":true,"name":"n","role":"sommelier"}])");
  // An unknown role is kept as wire text, so one new role does not make the whole user list
  // unreadable.
  EXPECT_EQ(await(users.list_users("o")).at(0).role.wire(), "sommelier");
  // Request records can be read from JSON as well, with the same checks. The other keys are
  // missing too, but branch_ids is read first.
  EXPECT_EQ(failure_of([] { CreateUserRequest::from_json(parse(R"({"branch_ids":[1]})")); }).message(),
            "Unexpected server data at CreateUserRequest.branch_ids[]: expected a string, got int.");

  // Two rates are the whole number 0 and one is 0.14; a rate field accepts either form.
  const char* me = R"({"currency_code":"EGP","tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)"
                   R"("tax_inclusive":true,"tax_rate":0.14},"tax_rate":0,"user":{"id":"u1","is_active":true,)"
                   R"("name":"Mona","role":"org_admin"}})";
  MeResponse got;
  expect_sent(call(me, [&] { got = await(api.auth().me()); }), {"GET", "/auth/me", "", ""});
  // Absent is kept apart from false: the field has no value, and writing the record leaves the key
  // out instead of writing false.
  EXPECT_FALSE(got.require_table_for_orders.has_value());
  EXPECT_EQ(got.to_json().find("require_table_for_orders"), nullptr);
  EXPECT_EQ(got.user.role, UserRole::org_admin);
  transport->answer(200, R"({"currency_code":"EGP","tax_policy":{"service_charge_taxable":false},"tax_rate":0})");
  // The failure lies in the nested record, so the path names TaxPolicyPublic, not MeResponse. The
  // missing user is not reported because tax_policy is read before it.
  EXPECT_EQ(failure_of([&] { await(api.auth().me()); }).message(),
            "Unexpected server data at TaxPolicyPublic.service_charge_rate: expected a number, got Null.");
}

TEST_F(ApiClients, Authorisation) {
  auto& authz = api.authz();
  const char* mine = R"({"epoch":3,"everywhere":[],"limits":{"orders.void":{"max_amount":5000,"own":true}},)"
                     R"("owner":false,"platform":false,"spec_version":2,"user_id":"u1"})";
  MyAuthz got;
  expect_sent(call(mine, [&] { got = await(authz.get_my_authz()); }), {"GET", "/authz/me", "", ""});
  // Fatal on purpose, because the next line dereferences the optional. An empty list that was sent
  // must count as a value, not as absent.
  ASSERT_TRUE(got.everywhere.has_value());
  EXPECT_TRUE(got.everywhere->empty());
  // limits is looked up by capability and gives typed limits, not raw JSON.
  EXPECT_EQ(got.limits.find("orders.void")->max_amount, 5000);
  // Writing, reading and writing again gives the same text, so the defaults filled in by the first
  // read do not change later.
  EXPECT_EQ(text_of(MyAuthz::from_json(got.to_json()).to_json()), text_of(got.to_json()));
  // ask_manager, capabilities and role_kinds were not in the answer and are written as empty
  // lists.
  EXPECT_EQ(text_of(got.to_json()),
            R"({"ask_manager":[],"capabilities":[],"epoch":3,"everywhere":[],)"
            R"("limits":{"orders.void":{"max_amount":5000,"own":true}},"owner":false,"platform":false,)"
            R"("role_kinds":[],"spec_version":2,"user_id":"u1"})");
  expect_sent(call(mine, [&] { await(authz.get_my_authz("b1")); }), {"GET", "/authz/me", "branch_id=b1", ""});
  expect_sent(call(kAccess, [&] { await(authz.user_access("a b")); }), {"GET", "/authz/users/a%20b", "", ""});
  // The nulls are listed as branch_id, reason, limits but sent in key order among the set fields,
  // so the order of explicit_nulls does not matter.
  SetOverrideRequest inherit{
      .capability = "orders.void", .effect = "inherit", .explicit_nulls = {"branch_id", "reason", "limits"}};
  expect_sent(call(kAccess, [&] { await(authz.set_override(inherit, "u1")); }),
              {"PUT", "/authz/users/u1/overrides", "",
               R"({"branch_id":null,"capability":"orders.void","effect":"inherit","limits":null,"reason":null})"});
  SetAssignmentsRequest assign{.assignments = {{.all_branches = true, .role_id = "r1"}}};
  expect_sent(call(kAccess, [&] { await(authz.set_assignments(assign, "u1")); }),
              {"PUT", "/authz/users/u1/assignments", "", R"({"assignments":[{"all_branches":true,"role_id":"r1"}]})"});
  expect_sent(call(R"([{"ask_manager":true,"capability":"c"}])", [&] { await(authz.get_policy()); }),
              {"GET", "/authz/policy", "", ""});
  // One entry is sent, but the answer is read as a list, like that of get_policy.
  expect_sent(call(R"([{"ask_manager":true,"capability":"c"}])",
                   [&] { EXPECT_EQ(await(authz.set_policy({.ask_manager = true, .capability = "c"})).size(), 1u); }),
              {"PUT", "/authz/policy", "", R"({"ask_manager":true,"capability":"c"})"});
  // The step has a kind made up for the test; the explanation must still be read without a
  // failure.
  const char* explanation = R"({"ask_manager":false,"capability":"c","effective":true,"label_ar":"a","label_en":"e",)"
                            R"("steps":[{"kind":"a_new_kind"}]})";
  expect_sent(call(explanation, [&] { await(authz.explain("u1", "c", "b1")); }),
              {"GET", "/authz/explain", "user_id=u1&capability=c&branch_id=b1", ""});
  expect_sent(call(explanation, [&] { await(authz.explain("u1", "c")); }),
              {"GET", "/authz/explain", "user_id=u1&capability=c", ""});
  // own is false but set, so it is written; the unset max_amount is left out.
  EXPECT_EQ(text_of(LimitsView{.own = false}.to_json()), R"({"own":false})");
  transport->answer(200, R"({"limits":{"c":1}})");
  // limits is wrong as well, but the missing epoch comes first and is what gets reported.
  EXPECT_EQ(failure_of([&] { await(authz.get_my_authz()); }).message(),
            "Unexpected server data at MyAuthz.epoch: expected an integer, got Null.");
  transport->answer(200, R"({"epoch":1,"limits":{"c":1}})");
  // With epoch present, reading gets as far as limits. The {} in the path stands for a value of a
  // map, as [] does for an item of a list.
  EXPECT_EQ(failure_of([&] { await(authz.get_my_authz()); }).message(),
            "Unexpected server data at MyAuthz.limits{}: expected an object, got int.");
  transport->answer(200, R"([{"ask_manager":true,"capability":"c"},"x"])");
  // The first item is fine, so one bad item fails the whole list. A string is quoted in the
  // message, where a number is shown only by its type.
  EXPECT_EQ(failure_of([&] { await(authz.get_policy()); }).message(),
            "Unexpected server data at get_policy[]: expected an object, got \"x\".");
}

TEST_F(ApiClients, RolesAndFlags) {
  auto& authz = api.authz();
  expect_sent(call(std::string("[") + kRole + "]", [&] { await(authz.list_roles()); }),
              {"GET", "/authz/roles", "", ""});
  CreateRoleRequest create{.kind = "teller", .name_ar = "a", .name_en = "e", .explicit_nulls = {"copy_from"}};
  expect_sent(call(kRole, [&] { await(authz.create_role(create)); }),
              {"POST", "/authz/roles", "", R"({"copy_from":null,"kind":"teller","name_ar":"a","name_en":"e"})"});
  expect_sent(call(kRole, [&] { await(authz.rename_role({.name_en = "E"}, "r/1")); }),
              {"PATCH", "/authz/roles/r%2F1", "", R"({"name_en":"E"})"});
  expect_sent(call(kRole, [&] { await(authz.set_role_grant({.capability = "c", .granted = false}, "r1")); }),
              {"PUT", "/authz/roles/r1/grants", "", R"({"capability":"c","granted":false})"});
  expect_sent(call("", [&] { await(authz.delete_role("r1")); }), {"DELETE", "/authz/roles/r1", "", ""});
  transport->answer(200, R"({"editable":true,"grants":[{"capability":"c","limits":null,"source":"custom"}]})");
  // The answer as a whole has the wrong shape, so the path is the bare operation name, without [].
  EXPECT_EQ(failure_of([&] { await(authz.list_roles()); }).message(),
            "Unexpected server data at list_roles: expected a list, got Map.");
  transport->answer(200, R"([{"editable":true,"grants":[{"capability":"c","limits":null,"source":"custom"}]}])");
  // Wrapped in a list, the same role now fails further in: a null limits is refused, unlike the
  // null legacy_kinds of a device client, which reads as empty.
  EXPECT_EQ(failure_of([&] { await(authz.list_roles()); }).message(),
            "Unexpected server data at GrantView.limits: expected an object, got Null.");

  const char* flag =
      R"([{"author_id":"u","capability":"orders.staff_drink.record:overspent",)"
      R"("created_at":"2025-01-01T00:00:00Z","id":7,"occurred_at":"2025-01-01T00:00:00Z","op":"VoidOrder",)"
      R"("reason":"stale_snapshot"}])";
  expect_sent(call(flag, [&] { await(authz.list_flags()); }), {"GET", "/authz/flags", "", ""});
  // The flag is sent only when given; the call above it has no query at all.
  expect_sent(call(flag, [&] { await(authz.list_flags(true)); }), {"GET", "/authz/flags", "include_reviewed=true", ""});
  expect_sent(call(R"({"reviewed":true})", [&] { EXPECT_TRUE(await(authz.review_flag(42)).reviewed); }),
              {"POST", "/authz/flags/42/review", "", ""});
  BulkReviewResult result;
  // pending is missing from the answer and must read as an empty list.
  expect_sent(call(R"({"resolved":[1]})",
                   [&] {
                     result = await(authz.bulk_review_flags({.flag_ids = {1, 2}, .note = "ok"}));
                   }),
              {"POST", "/authz/flags/bulk-review", "", R"({"flag_ids":[1,2],"note":"ok"})"});
  EXPECT_TRUE(result.pending.empty());
  transport->answer(200, R"({"resolved":["1"]})");
  // The text "1" is not converted to a number; ids must come as JSON integers.
  EXPECT_EQ(failure_of([&] { await(authz.bulk_review_flags({.flag_ids = {1}})); }).message(),
            "Unexpected server data at BulkReviewResult.resolved[]: expected an integer, got \"1\".");
}

TEST_F(ApiClients, BranchPlan) {
  auto& plans = api.branch_plan();
  BranchPlanView view;
  expect_sent(call(kPlanView, [&] { view = await(plans.get_plan("b1")); }),
              {"GET", "/branch-plan", "branch_id=b1", ""});
  EXPECT_TRUE(view.open_items.empty());
  // An empty plan writes no keys at all: missing printers and sections stay absent instead of
  // becoming [].
  EXPECT_EQ(text_of(view.plan.to_json()), "{}");
  const Json plan_json = parse(
      R"({"printers":[{"brand":"zebra","connection":"network","id":"p1","ip":"10.0.0.5","name":"Bar","paper_mm":80,)"
      R"("port":9100,"role":"kitchen","x":1,"y":2}],"sections":[]})");
  const auto plan = BranchPlan::from_json(plan_json);
  // x and y are read as floating point, so 1 and 2 are written as 1.0 and 2.0, while paper_mm and
  // port stay integers. A brand and a role given as text come back unchanged.
  EXPECT_EQ(text_of(plan.to_json()),
            R"({"printers":[{"brand":"zebra","connection":"network","id":"p1","ip":"10.0.0.5","name":"Bar",)"
            R"("paper_mm":80,"port":9100,"role":"kitchen","x":1.0,"y":2.0}],"sections":[]})");
  // The exact text of the plan was checked just above, so here it is enough that the body holds
  // that same text under "plan".
  expect_sent(
      call(kPlanView, [&] { await(plans.save_plan({.branch_id = "b1", .expected_version = 3, .plan = plan})); }),
      {"PUT", "/branch-plan", "", R"({"branch_id":"b1","expected_version":3,"plan":)" + text_of(plan.to_json()) + "}"});
  expect_sent(call(R"([{"plan":{},"saved_at":"2025-01-01T00:00:00Z","version":1}])",
                   [&] { EXPECT_FALSE(await(plans.list_versions("b1")).at(0).saved_by_name.has_value()); }),
              {"GET", "/branch-plan/versions", "branch_id=b1", ""});
  // Three shapes of name_translations: an object, a plain string and a missing key. The value is
  // kept as raw JSON, so none of them is a decode failure.
  for (const char* translations : {R"({"id":"c","name":"n","name_translations":{"ar":"x"}})",
                                   R"({"id":"c","name":"n","name_translations":"raw"})", R"({"id":"c","name":"n"})"}) {
    const Json in = parse(translations);
    const Json out = PlanCategory::from_json(in).to_json();
    // A missing key is compared with a default Json, so the written record must hold the key even
    // when the input did not; find is dereferenced without a check.
    EXPECT_EQ(*out.find("name_translations"), in.find("name_translations") ? *in.find("name_translations") : Json());
  }
  transport->answer(200, R"({"branch_id":"b1","routing_mode":"kds","saved":false,"version":0})");
  EXPECT_EQ(failure_of([&] { await(plans.get_plan("b1")); }).message(),
            "Unexpected server data at BranchPlanView.plan: expected an object, got Null.");
  transport->refuse(ApiException(409, "PLAN_CHANGED", "The plan changed."));
  // The plan is left at its default because the transport refuses the call anyway. The status and
  // code must reach the caller as they were raised, so that a conflict can be told from other
  // failures.
  const auto conflict = failure_of([&] { await(plans.save_plan({.branch_id = "b1", .expected_version = 0})); });
  EXPECT_EQ(conflict.status(), 409);
  EXPECT_EQ(conflict.code(), "PLAN_CHANGED");
}

}  // namespace
}  // namespace palvo::api
