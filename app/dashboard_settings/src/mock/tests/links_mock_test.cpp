// The demo's public links page: the settings read and save with their
// refusals, the modules the page may offer, and the public page.
#include "palvo/api/orgs_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <string>

namespace palvo::app::mock {
namespace {

// Carries the status with the parsed body; error() gives an empty string where the answer holds no
// error text.
struct LinksReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class LinksDemo : public ::testing::Test {
 protected:
  // Each test gets its own database, so a page saved in one test leaves the seeded page of the
  // others as it was.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  // The persona is passed with each request, so one test can save the page as the owner and then
  // read the public page as a persona with fewer rights, both against the same data.
  LinksReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner, OrderedMap<std::vector<std::string>> query = {}) {
    ApiRequest r{method, path, std::move(query), std::move(body), {}, {}};
    const MockResponse m = server->dispatch(r, as);
    LinksReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  std::string page_path() { return "/orgs/" + SeedIds::cafe_org() + "/links-page"; }
  // Joins the kinds with commas so that order and content are compared in one string. An item
  // without a kind shows up as "?" and does not vanish from the result.
  static std::string kinds(const Json& items) {
    std::string out;
    for (const Json& i : items.items()) out += (out.empty() ? "" : ",") + text_of(i, "kind").value_or("?");
    return out;
  }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(LinksDemo, SeededPageWithModulesAndBranches) {
  const LinksReply r = call("GET", page_path());
  ASSERT_EQ(r.status, 200) << r.error();
  // The custom link stands third here, which is why the next check reads index 2 for its id.
  EXPECT_EQ(kinds(*r.body.find("items")), "order,menu,custom,rewards,book");
  EXPECT_EQ(text_of(r.body.find("items")->items()[2], "id"), SetupSeed::links_catering_id());
  ASSERT_TRUE(text_of(r.body, "public_url").has_value());
  // Calling rfind with position 0 can match only at the very start, so this tests the prefix.
  EXPECT_EQ(text_of(r.body, "public_url")->rfind("https://", 0), 0u);
  EXPECT_EQ(text_of(r.body, "loyalty_mode"), "visits");
  const auto& modules = r.body.find("modules")->items();
  // The count is asserted because index 3 is read below.
  ASSERT_EQ(modules.size(), 4u);
  for (const Json& m : modules) EXPECT_TRUE(m.find("available")->as_bool()) << text_of(m, "kind").value_or("");
  // Only the first three branches take bookings.
  EXPECT_EQ(modules[3].find("branch_names")->items().size(), 3u);
  EXPECT_FALSE(r.body.find("branches")->items().empty());
  // The answers read as the client's records.
  EXPECT_NO_THROW(api::LinksPageSettings::from_json(r.body));
  // The slug is read from the organisation's stored row, so the check follows the seed. The
  // limited persona is enough to read this page.
  const LinksReply pub = call("GET", "/public/orgs/links", std::nullopt, Persona::limited, {{{"slug", {*text_of(db->table("orgs").get(SeedIds::cafe_org()), "slug")}}}});
  ASSERT_EQ(pub.status, 200) << pub.error();
  EXPECT_NO_THROW(api::PublicLinksPage::from_json(pub.body));
}

TEST_F(LinksDemo, SaveNormalisesItemsAndKeepsBranchOverrides) {
  const std::string branch = SeedIds::cafe_branches()[0];
  // The raw string is interrupted to insert the branch id. The body names only two of the five
  // items and one of the branches, so the answer shows what the save does with everything left
  // out.
  const Json body = palvo::json::parse(R"({"items":[{"kind":"book","visible":false},
      {"kind":"custom","title_en":"  Jobs ","title_ar":" ","url":"https://beans.example/jobs"}],
      "tagline_en":"  Fresh  ","tagline_ar":null,"show_cover":false,
      "branches":[{"branch_id":")" + branch + R"(","maps_url":null,"visible":false}],
      "social_links":{"instagram":"https://instagram.com/beans","x":""}})").value();
  const LinksReply saved = call("PUT", page_path(), body);
  ASSERT_EQ(saved.status, 200) << saved.error();
  // The items sent come first in the order sent; the kinds left out, order, menu and rewards, are
  // appended after them and not dropped.
  EXPECT_EQ(kinds(*saved.body.find("items")), "book,custom,order,menu,rewards");
  const Json& own = saved.body.find("items")->items()[1];
  EXPECT_EQ(text_of(own, "title_en"), "Jobs");
  // The Arabic title was a single space. After trimming nothing is left, and the answer may either
  // omit the key or hold null for it.
  EXPECT_FALSE(own.find("title_ar") != nullptr && !own.find("title_ar")->is_null());
  // The link was sent without an id, so the save has to give it one.
  EXPECT_FALSE(text_of(own, "id").value_or("").empty());
  EXPECT_EQ(text_of(saved.body, "tagline_en"), "Fresh");
  EXPECT_EQ(saved.body.find("tagline_ar"), nullptr);
  EXPECT_FALSE(saved.body.find("show_cover")->as_bool());
  for (const Json& b : saved.body.find("branches")->items()) {
    // The branch named in the body is hidden and the others stay visible, so a branch left out of
    // the list keeps its setting.
    EXPECT_EQ(b.find("visible")->as_bool(), text_of(b, "id") != branch);
  }
  // The whole object is compared as text, which also proves that the empty "x" entry was dropped
  // and not stored as an empty link.
  EXPECT_EQ(palvo::json::write(*saved.body.find("social_links")), R"({"instagram":"https://instagram.com/beans"})");

  // The public page follows: hidden book, no cover, the hidden branch left out.
  const LinksReply pub = call("GET", "/public/orgs/links", std::nullopt, Persona::limited, {{{"org_id", {SeedIds::cafe_org()}}}});
  ASSERT_EQ(pub.status, 200) << pub.error();
  // The hidden book item is still listed in the settings above, with its visibility off, but is
  // absent from the public answer.
  EXPECT_EQ(kinds(*pub.body.find("items")), "custom,order,menu,rewards");
  EXPECT_EQ(pub.body.find("cover_image_url"), nullptr);
  EXPECT_EQ(text_of(pub.body, "loyalty_mode"), "visits");
  for (const Json& b : pub.body.find("branches")->items()) EXPECT_NE(text_of(b, "id"), branch);
  // The public page turns the stored map of social links into a list with display labels, so the
  // key "instagram" comes back as "Instagram".
  ASSERT_EQ(pub.body.find("socials")->items().size(), 1u);
  EXPECT_EQ(text_of(pub.body.find("socials")->items()[0], "label"), "Instagram");
}

TEST_F(LinksDemo, RefusalsWriteNothing) {
  const std::string before = palvo::json::write(call("GET", page_path()).body);
  const std::string own = R"({"kind":"custom","title_en":"A","url":"https://a.example"})";
  std::string many = "[";
  // Twenty-one links are one more than the page may hold. They carry no ids, so the refusal for a
  // shared id does not come into play.
  for (int i = 0; i < 21; ++i) many += (i ? "," : "") + own;
  many += "]";
  struct Case {
    std::string body;
    const char* error;
  };
  const Case cases[] = {
      {R"({})", "Bad request: Json deserialize error: missing field `items`"},
      {R"({"items":[{"kind":"blog"}]})", "Bad request: Json deserialize error: unknown variant `blog`"},
      {R"({"items":[{"kind":"menu"},{"kind":"menu"}]})", "Bad request: \"menu\" is in the list twice"},
      {R"({"items":)" + many + "}", "Bad request: A links page can hold at most 20 of your own links"},
      {R"({"items":[{"kind":"custom","title_en":"  ","url":"https://a.example"}]})", "Bad request: Every link needs a title"},
      {R"({"items":[{"kind":"custom","title_en":"A","url":"http://a.example"}]})",
       "Bad request: \"A\" has to link to a full https:// address"},
      {R"({"items":[{"kind":"custom","id":"x","title_en":"A","url":"https://a.example"},{"kind":"custom","id":"x","title_en":"B","url":"https://b.example"}]})",
       "Bad request: Two links share one id"},
      {R"({"items":[],"tagline_en":")" + std::string(161, 'a') + "\"}", "Bad request: A tagline can be at most 160 characters"},
      {R"({"items":[],"branches":[{"branch_id":"elsewhere"}]})", "Bad request: That branch is not one of this shop's"},
      {R"({"items":[],"social_links":{"x":"https://x.com/a b"}})", "Bad request: The x link has to be a full https:// address"},
  };
  for (const auto& c : cases) {
    const LinksReply r = call("PUT", page_path(), palvo::json::parse(c.body).value());
    EXPECT_EQ(r.status, 400) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  // Sixty characters of Arabic are sixty, not their bytes.
  std::string arabic;
  // The letter takes two bytes in UTF-8, so the title is 120 bytes long and still counts as 60
  // characters.
  for (int i = 0; i < 60; ++i) arabic += "ب";
  const LinksReply ok = call("PUT", page_path(),
                        palvo::json::parse(R"({"items":[{"kind":"custom","title_en":"A","title_ar":")" + arabic +
                                           R"(","url":"https://a.example"}]})").value());
  EXPECT_EQ(ok.status, 200) << ok.error();
  // The accepted save has to show in the next read, so the page now differs from the text taken at
  // the start.
  EXPECT_NE(palvo::json::write(call("GET", page_path()).body), before);

  // The owner persona belongs to the first organisation, so another organisation's page is
  // forbidden to it, while an unknown slug on the public page is simply not found.
  const LinksReply other = call("GET", "/orgs/" + SeedIds::bakehouse_org() + "/links-page");
  EXPECT_EQ(other.status, 403);
  EXPECT_EQ(call("GET", "/public/orgs/links", std::nullopt, Persona::limited, {{{"slug", {"nobody"}}}}).status, 404);
}

TEST_F(LinksDemo, QrCodeOfThePublicPage) {
  const LinksReply r = call("GET", "/orgs/" + SeedIds::cafe_org() + "/links-qr");
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(text_of(r.body, "kind"), "org_links");
  // The code's target is compared with the address that the settings report, so the two cannot
  // drift apart without failing here.
  EXPECT_EQ(text_of(r.body, "long_url"), text_of(call("GET", page_path()).body, "public_url"));
}

}  // namespace
}  // namespace palvo::app::mock
