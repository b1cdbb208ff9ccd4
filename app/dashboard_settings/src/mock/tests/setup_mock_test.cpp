// The settings demo through MockServer: the seed and the registration rules,
// the brand routes with their refusals, all over the core demo's organisations.
#include "palvo/api/loyalty_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

// One answer from the mock server, ready to compare. body stays a default Json when the response
// had no text, and error() gives "" when there is no "error" member, so a success prints an empty
// reason in failure messages.
struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

// The eight signature bytes of a PNG followed by filler. No decoder could draw it, yet the upload
// tests expect it to be stored as image/png, so the leading bytes are enough for the routes. Keep
// the signature intact if you change the filler.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-a-picture";

// SetUp runs before each test, so every test starts from a newly seeded database and may change
// rows without upsetting the others. Tests act through call() and then look into db directly to
// see what a route really stored.
class SetupDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  // Sends one request straight to the server as the given persona and parses what comes back. The
  // default persona is the owner, so a test of missing rights has to name another one.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner, std::vector<ApiFilePart> files = {}) {
    ApiRequest r{method, path, {}, std::move(body), std::move(files), {}};
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    // An empty response is not valid JSON, so it has to skip the parser. Any other text must
    // parse, because value() is taken without a check.
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  // With no tail this is the organisation's own path, which the PATCH tests use; "/logo" and the
  // like are appended as they stand.
  std::string org_path(const std::string& tail = "") { return "/orgs/" + SeedIds::cafe_org() + tail; }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// The order of the rows matters here: the organisation-wide loyalty row, which has no branch_id,
// comes first, and the row of the fourth branch follows it. Delivery settings have one row for
// each branch instead.
TEST_F(SetupDemo, SeedsOnlyTablesNobodyMadeAndInListOrder) {
  auto& rows = db->table("loyalty_settings").view();
  ASSERT_EQ(rows.size(), 2u);
  const auto org = api::LoyaltySettings::from_json(rows[0]);
  EXPECT_FALSE(org.branch_id.has_value());
  EXPECT_EQ(org.mode, "visits");
  EXPECT_TRUE(org.enabled);
  EXPECT_EQ(api::LoyaltySettings::from_json(rows[1]).branch_id, SeedIds::cafe_branches()[3]);
  EXPECT_EQ(db->table("delivery_settings").length(), SeedIds::cafe_branches().size());

  // A table another area made first (even empty) is left as it is; registering again changes nothing.
  auto other = std::make_shared<MockDb>();
  // Asking for a table by name is enough to create it, so from here on it exists with no rows and
  // the seed has to leave it alone.
  other->table("delivery_settings");
  MockServer again(other, Persona::owner);
  register_setup_mocks(again, *other);
  // The second registration must not seed again: loyalty_settings is expected to hold 2 rows
  // afterwards, not 4.
  register_setup_mocks(again, *other);
  EXPECT_TRUE(other->table("delivery_settings").is_empty());
  EXPECT_EQ(other->table("loyalty_settings").length(), 2u);
}

// Covers on_if_absent, which adds a handler only where the server has none for that method and
// template. The two counters tell which handler really ran.
TEST_F(SetupDemo, FallbackRoutesGiveWayToOwners) {
  // A server without the fixture's routes, so that only the handlers added below can answer. It
  // shares the fixture's database.
  MockServer fresh(db, Persona::owner);
  int mine = 0, theirs = 0;
  fresh.on("GET", "/customers", [&](MockRequest&) { ++theirs; return MockResponse::ok(Json::array()); });
  // The method is in lower case on purpose. It has to be matched with the "GET" registered above,
  // otherwise this handler would be added as a second route; the check on "/menu-items" below
  // relies on the same matching.
  on_if_absent(fresh, "get", "/customers", [&](MockRequest&) { ++mine; return MockResponse::ok(Json::array()); });
  on_if_absent(fresh, "get", "/menu-items", [&](MockRequest&) { ++mine; return MockResponse::ok(Json::array()); });
  EXPECT_TRUE(fresh.handles("GET", "/menu-items"));
  ApiRequest r{"GET", "/customers", {}, std::nullopt, {}, {}};
  fresh.dispatch(r, Persona::owner);
  EXPECT_EQ(theirs, 1);
  EXPECT_EQ(mine, 0);
  // A template spelled differently is another route.
  on_if_absent(fresh, "GET", "/orgs/{org_id}", [](MockRequest&) { return MockResponse::empty(); });
  EXPECT_TRUE(fresh.handles("GET", "/orgs/{org_id}"));
}

// Accepted pictures come first, then the refusals. The accepted ones leave a logo and a card
// picture behind, which the later cases build on.
TEST_F(SetupDemo, UploadsStoreThePictureInlineAndRefuseWhatIsNotOne) {
  const Reply first = call("PUT", org_path("/logo"), std::nullopt, Persona::owner, {{"logo", "a.png", kPng, "image/png"}});
  ASSERT_EQ(first.status, 200) << first.error();
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
  // this prefix.
  EXPECT_EQ(text_of(first.body, "logo_url").value_or("").rfind("data:image/png;base64,", 0), 0u);
  EXPECT_EQ(text_of(first.body, "status"), "processing");
  const Reply second = call("PUT", org_path("/logo"), std::nullopt, Persona::owner, {{"logo", "b.png", kPng, "image/png"}});
  // Both uploads carry the same bytes, and still each has to get a job id of its own.
  EXPECT_NE(text_of(first.body, "asset_job_id"), text_of(second.body, "asset_job_id"));
  // GIF and SVG pictures are kept as what their bytes are, whatever they are called.
  const Reply gif = call("PUT", org_path("/card-image"), std::nullopt, Persona::owner,
                         {{"image", "card.png", std::string("GIF89a\x01\x00\x01\x00", 10), "image/png"}});
  ASSERT_EQ(gif.status, 200) << gif.error();
  EXPECT_EQ(text_of(gif.body, "brand_card_image").value_or("").rfind("data:image/gif;base64,", 0), 0u);
  const Reply svg = call("PUT", org_path("/logo"), std::nullopt, Persona::owner,
                         {{"logo", "logo.png", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/png"}});
  ASSERT_EQ(svg.status, 200) << svg.error();
  EXPECT_EQ(text_of(svg.body, "logo_url").value_or("").rfind("data:image/svg+xml;base64,", 0), 0u);

  // One refused upload. A null error means that only the status is compared.
  struct Case {
    const char* name;
    const char* path;
    ApiFilePart file;
    Persona as;
    int status;
    const char* error;
  };
  // The first two files claim to be pictures by name and declared type and are refused for their
  // content: one starts like a PDF, the other never closes its <g>. The third is a good picture
  // sent under the wrong field name, and the fourth is a good upload from a persona without the
  // right.
  const std::vector<Case> cases = {
      {"a document named png", "/logo", {"logo", "logo.png", "%PDF-1.7", "image/png"}, Persona::owner, 400,
       "Bad request: The file is not a PNG, JPEG, WebP, GIF or SVG picture"},
      {"markup that is not an svg", "/card-image", {"image", "a.svg", "<svg><g></svg>", "image/svg+xml"},
       Persona::owner, 400, "Bad request: The file is not a PNG, JPEG, WebP, GIF or SVG picture"},
      {"card picture under the logo field", "/card-image", {"logo", "a.png", kPng, "image/png"}, Persona::owner, 400,
       "Bad request: No file received in field 'image'"},
      {"without the right", "/logo", {"logo", "a.png", kPng, "image/png"}, Persona::limited, 403, nullptr},
  };
  for (const auto& c : cases) {
    // Read before and after the request, so a card route that stored the file first and refused it
    // afterwards would be caught.
    const std::string before = text_of(db->table("orgs").get(SeedIds::cafe_org()), "brand_card_image").value_or("");
    const Reply r = call("PUT", org_path(c.path), std::nullopt, c.as, {c.file});
    EXPECT_EQ(r.status, c.status) << c.name;
    // Comparing a std::string with a null pointer is undefined, so the case without a message has
    // to skip this check.
    if (c.error) {
      EXPECT_EQ(r.error(), c.error) << c.name;
    }
    EXPECT_EQ(text_of(db->table("orgs").get(SeedIds::cafe_org()), "brand_card_image").value_or(""), before) << c.name;
  }
  // The same persona and picture as the first upload, which succeeded; only the organisation
  // differs, so the 403 can come from nothing else.
  const Reply other = call("PUT", "/orgs/" + SeedIds::bakehouse_org() + "/logo", std::nullopt, Persona::owner,
                           {{"logo", "a.png", kPng, "image/png"}});
  EXPECT_EQ(other.status, 403);
  EXPECT_EQ(other.error(), "Forbidden: You can only change your own organisation's logo");
}

// A saved patch is followed by refused ones, and the row must still hold the first result at the
// end.
TEST_F(SetupDemo, OrganisationPatchCleansSocialLinks) {
  const Reply saved = call("PATCH", org_path(),
                           palvo::json::parse(R"({"social_links":{"website":" https://beans.example ","x":""}})").value());
  ASSERT_EQ(saved.status, 200) << saved.error();
  // The spaces around the website address are trimmed and the empty "x" link is dropped, so one of
  // the two links sent is left.
  EXPECT_EQ(palvo::json::write(*saved.body.find("social_links")), R"({"website":"https://beans.example"})");

  struct Case {
    const char* body;
    int status;
    const char* error;
  };
  // In turn: a list where named links are expected, a name that is not known, an address with http
  // instead of https, and a field that the owner may not change. The last one is a matter of
  // rights and gives 403 rather than 400.
  const Case cases[] = {
      {R"({"social_links":[]})", 400, "Bad request: Social links should be a set of named links"},
      {R"({"social_links":{"myspace":"https://myspace.com/a"}})", 400,
       "Bad request: \"myspace\" is not somewhere we can link to"},
      {R"({"social_links":{"instagram":"http://instagram.com/a"}})", 400,
       "Bad request: The instagram link has to be a full https:// address"},
      {R"({"name":"New name"})", 403, "Forbidden: Super admin access required"},
  };
  for (const auto& c : cases) {
    const Reply r = call("PATCH", org_path(), palvo::json::parse(c.body).value());
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  // Nothing refused reached the row.
  EXPECT_EQ(palvo::json::write(*db->table("orgs").get(SeedIds::cafe_org()).find("social_links")),
            R"({"website":"https://beans.example"})");

  // Puts a logo in place first, so that the null in the next request has something to remove.
  call("PUT", org_path("/logo"), std::nullopt, Persona::owner, {{"logo", "a.png", kPng, "image/png"}});
  const Reply removed = call("PATCH", org_path(), palvo::json::parse(R"({"logo_url":null})").value());
  ASSERT_EQ(removed.status, 200);
  // The key has to stay in the reply with a null value. The pointer from find() is used unchecked,
  // so a reply that left the key out would break the test here.
  EXPECT_TRUE(removed.body.find("logo_url")->is_null());
}

TEST_F(SetupDemo, QrCodesOfTheOrganisationBranchesAndTables) {
  const auto& branches = SeedIds::cafe_branches();
  const Reply org = call("GET", org_path("/qr"));
  ASSERT_EQ(org.status, 200) << org.error();
  const auto code = api::QrResponse::from_json(org.body);
  EXPECT_EQ(code.kind, "org_order");
  EXPECT_EQ(code.short_url, "https://plv.to/" + code.short_code);
  // The same request twice gives the same answer.
  EXPECT_EQ(palvo::json::write(call("GET", org_path("/qr")).body), palvo::json::write(org.body));
  EXPECT_EQ(call("GET", org_path("/booking-qr")).status, 200);

  // The fourth branch has bookings switched off and answers 409, although the organisation's own
  // booking code was given out just above.
  const Reply off = call("GET", "/branches/" + branches[3] + "/booking-qr");
  EXPECT_EQ(off.status, 409);
  EXPECT_EQ(off.error(), "Conflict: Bookings are switched off for this branch");

  // Built by hand because call() has no parameter for a query. The request is reused below, with
  // one value changed at a time.
  ApiRequest in_mall{"GET", "/branches/" + branches[0] + "/qr", {}, std::nullopt, {}, {}};
  in_mall.query.set("place_name", {"City Stars"});
  in_mall.query.set("floor", {"2"});
  in_mall.query.set("unit_number", {"14"});
  const auto mall = api::QrResponse::from_json(palvo::json::parse(server->dispatch(in_mall, Persona::owner).body).value());
  EXPECT_EQ(mall.kind, "branch_order_in_mall");
  // The space is written as %20, not "+", and the three values have to appear in this order with
  // nothing between them.
  EXPECT_NE(mall.long_url.find("place_name=City%20Stars&floor=2&unit_number=14"), std::string::npos);
  // Each place text is encoded as a URI component in the long link, and
  // stands raw in the key its short code comes from.
  const struct {
    const char* place;
    const char* encoded;
  } places[] = {
      {"Mall (East)", "Mall%20(East)"},
      {"Kid's & Co!", "Kid's%20%26%20Co!"},
      {"a/b?c=d#e", "a%2Fb%3Fc%3Dd%23e"},
      {"سيتي", "%D8%B3%D9%8A%D8%AA%D9%8A"},
  };
  // Only the place changes from round to round. Floor 2 and unit 14 remain from above, which is
  // why every expected key ends in ":2:14".
  for (const auto& p : places) {
    in_mall.query.set("place_name", {p.place});
    const auto at = api::QrResponse::from_json(palvo::json::parse(server->dispatch(in_mall, Persona::owner).body).value());
    EXPECT_NE(at.long_url.find(std::string("place_name=") + p.encoded + "&floor=2"), std::string::npos) << at.long_url;
    EXPECT_EQ(at.short_code, mock_short_code("in_mall:" + branches[0] + ":" + p.place + ":2:14")) << p.place;
  }
  // The place and the floor are still set, so an empty unit number alone is enough to turn the
  // answer back into a plain branch code.
  in_mall.query.set("unit_number", {""});
  const auto plain = api::QrResponse::from_json(palvo::json::parse(server->dispatch(in_mall, Persona::owner).body).value());
  EXPECT_EQ(plain.kind, "branch_order");
  EXPECT_EQ(plain.long_url.find("in_mall"), std::string::npos);

  const Reply tables = call("GET", "/branches/" + branches[3] + "/tables");
  ASSERT_EQ(tables.status, 200);
  // Stops the test on a wrong count, since the next lines index into the list. The order counts
  // too: "Bar 1" stands before "T1".
  ASSERT_EQ(tables.body.items().size(), 10u);
  EXPECT_EQ(text_of(tables.body.items()[0], "label"), "Bar 1");
  EXPECT_EQ(text_of(tables.body.items()[1], "label"), "T1");
  // A table that exists but belongs to the first branch. Asked for through the fourth branch it is
  // "not found", and through its own branch it gives a code, so the route must check the pair and
  // not just the table id.
  const std::string other_table = text_of(call("GET", "/branches/" + branches[0] + "/tables").body.items()[0], "id").value();
  const Reply wrong = call("GET", "/branches/" + branches[3] + "/tables/" + other_table + "/qr");
  EXPECT_EQ(wrong.status, 404);
  EXPECT_EQ(wrong.error(), "Not found: Table not found");
  EXPECT_EQ(call("GET", "/branches/" + branches[0] + "/tables/" + other_table + "/qr").status, 200);
  EXPECT_EQ(call("GET", "/orgs/" + SeedIds::bakehouse_org() + "/qr").status, 403);
}

}  // namespace
}  // namespace palvo::app::mock
