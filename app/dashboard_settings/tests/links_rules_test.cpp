// The links page editor's rules as tables: which drafts block a save, the body
// a save sends, the length limit of its inputs, new own links, short hosts
// and the readable colours of the public page.
#include "links/links_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace palvo::app::settings {
namespace {

// Builds an own link (kind "custom") with a fixed id. The three texts go in untouched, so a case
// can tell a missing value (nullopt) from an empty or blank one.
api::LinksPageItem own(std::optional<std::string> en, std::optional<std::string> ar, std::optional<std::string> url) {
  api::LinksPageItem i;
  i.id = "l1";
  i.kind = api::LinksItemKind::from_json("custom");
  i.title_en = std::move(en);
  i.title_ar = std::move(ar);
  i.url = std::move(url);
  i.visible = true;
  return i;
}

TEST(LinksRules, AddressesAndOwnLinksThatBlockASave) {
  struct Case {
    const char* text;
    bool invalid;
  };
  const Case urls[] = {{"", false}, {"   ", false}, {"https://a.example/x", false}, {" https://a.example ", false},
                       {"http://a.example", true}, {"https://a b.example", true}, {"a.example", true}, {"https://", true}};
  for (const auto& c : urls) EXPECT_EQ(link_url_invalid(c.text), c.invalid) << c.text;

  // The title limit is inclusive: 60 characters pass, and 61 in either language block the save.
  const std::string sixty(60, 'a'), sixty_one(61, 'a');
  struct Own {
    api::LinksPageItem item;
    bool problem;
  };
  const Own cases[] = {
      {own("Jobs", std::nullopt, "https://a.example"), false},
      {own("   ", "", "https://a.example"), true},
      {own(std::nullopt, "", "https://a.example"), true},
      {own(sixty, sixty, "https://a.example"), false},
      {own(sixty_one, "", "https://a.example"), true},
      {own("Jobs", sixty_one, "https://a.example"), true},
      {own("Jobs", "", ""), true},  // not marked in its input, still blocks
      {own("Jobs", "", "http://a.example"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(links_custom_problem({c.item}), c.problem) << c.item.to_string();
  // This item has neither title nor address, yet is no problem: those checks apply to own links,
  // not to the built-in kinds.
  api::LinksPageItem module;
  module.kind = api::LinksItemKind::from_json("menu");
  EXPECT_FALSE(links_custom_problem({module}));

  // A hidden branch's map link counts; spaces alone are fine.
  EXPECT_TRUE(links_maps_problem({{"b1", "Maadi", std::nullopt, false, "http://maps.example"}}));
  EXPECT_FALSE(links_maps_problem({{"b1", "Maadi", std::nullopt, true, "   "}}));
}

TEST(LinksRules, SaveBody) {
  api::LinksPageItem module;
  module.kind = api::LinksItemKind::from_json("order");
  module.visible = false;
  module.title_en = "ignored";
  // Each text is trimmed first: a blank map link or tagline becomes null, and " Jobs " becomes
  // "Jobs". The emptied "x" is sent as "" and not dropped, although the JSON passed in still holds
  // an address for it. The Arabic tagline comes before the English one in the arguments.
  const auto body = links_save_body({{"b1", "Maadi", std::nullopt, true, "  "}, {"b2", "Zamalek", "Street", false, " https://m.example/z "}},
                                    {module, own(" Jobs ", "  ", " https://a.example/jobs ")},
                                    palvo::json::parse(R"({"x":"https://x.com/old"})").value(), false, true,
                                    {{"instagram", " https://instagram.com/b "}, {"x", ""}}, "   ", "  Fresh  ");
  // Comparing the whole text also pins what is left out: the "order" item sends just its kind and
  // visibility, so its title "ignored" must not appear.
  EXPECT_EQ(palvo::json::write(body.to_json()),
            R"({"branches":[{"branch_id":"b1","maps_url":null,"visible":true},{"branch_id":"b2","maps_url":"https://m.example/z","visible":false}],)"
            R"("items":[{"kind":"order","visible":false},{"id":"l1","kind":"custom","title_ar":null,"title_en":"Jobs","url":"https://a.example/jobs","visible":true}],)"
            R"("show_branches":false,"show_cover":true,"social_links":{"instagram":"https://instagram.com/b","x":""},)"
            R"("tagline_ar":null,"tagline_en":"Fresh"})");
}

TEST(LinksRules, CodeUnitLimit) {
  const QString fifty_nine(59, 'a');
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two code units
  struct Case {
    QString old_value, new_value, kept;
  };
  // The limit counts UTF-16 units: 59 + "bc" makes 61, so only "b" fits. 59 plus the emoji also
  // makes 61, and a cut at 60 would leave half a pair.
  const Case cases[] = {
      {"", "abc", "abc"},
      {fifty_nine, fifty_nine + "bc", fifty_nine + "b"},
      {fifty_nine, fifty_nine + emoji, fifty_nine},  // the pair is dropped whole
      {QString(60, 'a'), QString(60, 'a') + "b", QString(60, 'a')},
      {QString(70, 'a'), QString(69, 'a'), QString(69, 'a')},  // deleting while over is allowed
  };
  for (const auto& c : cases) EXPECT_EQ(code_unit_limit(c.old_value, c.new_value, 60), c.kept) << c.new_value.toStdString();
}

TEST(LinksRules, NewOwnLinksHaveTheirOwnIds) {
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    const std::string id = uuid_v4();
    // Stops the test on a wrong length, since the checks below index into the text: position 14
    // holds the UUID version, position 19 its variant (8, 9, a or b).
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 16u);
  const auto link = new_custom_link();
  EXPECT_EQ(link.kind.wire(), "custom");
  EXPECT_EQ(link.visible, true);
  // No field is marked to be sent as null on a link that has just been made.
  EXPECT_TRUE(link.explicit_nulls.empty());
}

TEST(LinksRules, HostsAndReadableColours) {
  EXPECT_EQ(links_host_of("https://www.beans.example:8443/a"), "beans.example:8443");
  EXPECT_EQ(links_host_of("https://www.beans.example:443/a"), "beans.example");
  EXPECT_EQ(links_host_of("not an address"), "not an address");
  EXPECT_EQ(links_readable_on("#FFFFFF", "#0D6273"), "#FFFFFF");
  // Too dark for this background, so the colour is mixed towards white: red goes from 13 to 90,
  // which is 77 of the 242 steps left to 255, about 32%, and green and blue move by about the same
  // share. A colour that already reads well, as above, is returned exactly as given.
  EXPECT_EQ(links_readable_on("#0D6273", "#14181E"), "#5a94a0");
  // A colour that is not in hex form cannot be mixed, so it is returned unchanged.
  EXPECT_EQ(links_readable_on("teal", "#14181E"), "teal");
  // A colour that never reaches the contrast ends short of pure white.
  EXPECT_EQ(links_readable_on("#777777", "#808080").substr(0, 1), "#");
  EXPECT_NE(links_readable_on("#777777", "#808080"), "#ffffff");
}

}  // namespace
}  // namespace palvo::app::settings
