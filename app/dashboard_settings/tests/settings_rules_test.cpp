// The settings rules as tables: which rail entry a location belongs to, the
// one https check, the social links form and patch, the shop addresses, the
// brand colours of the loyalty card and what a picture file really is.
#include "appearance/appearance_model.h"
#include "loyalty/loyalty_members_model.h"
#include "palvo/app/settings/settings_rules.h"
#include "shared/settings_frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::settings {
namespace {

Json parse(const char* text) {
  return palvo::json::parse(text).value();
}

TEST(SettingsRules, RailEntryOfALocation) {
  struct Case {
    const char* leaf;
    const char* path;
    bool active;
  };
  const Case cases[] = {
      {"/settings", "/settings", true},
      {"/settings", "/settings/", true},
      {"/settings", "/settings/brand", false},
      {"/settings/brand", "/settings/brand", true},
      {"/settings/brand", "/settings/brand/", true},
      {"/settings/brand", "/settings/brand/logo", true},
      {"/settings/brand", "/settings/brandnew", false},
      {"/settings/delivery", "/settings/delivery-zones", false},
      {"/settings/delivery", "/settings/delivery", true},
  };
  for (const auto& c : cases) EXPECT_EQ(settings_entry_active(c.leaf, c.path), c.active) << c.leaf << " at " << c.path;
  SettingsFrameRules rules;
  EXPECT_TRUE(rules.isActive("/settings/brand", "/settings/brand?tab=1"));
  EXPECT_EQ(normalize_path("/"), "/");
}

TEST(SettingsRules, AMembersPhoneAsShown) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"01001234567", "+20 100 123 4567"},                                  // a local mobile
      {"\u0660\u0661\u0660\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "+20 100 123 4567"},  // in Arabic-Indic digits
      {"\u06F0\u06F1\u06F2\u06F2\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7", "+20 122 123 4567"},  // extended digits
      {"+20 100 123 4567", "+20 100 123 4567"},
      {"0020 100 123 4567", "+20 100 123 4567"},
      {"1001234567", "+20 100 123 4567"},                                   // ten digits from the 1
      {"+44 20 7946 0958", "+442079460958"},                                // another country: its digits
      {"20101234567", "20101234567"},                                       // a mobile prefix a digit short: as typed
      {"12345", "12345"},                                                   // too short: as typed
      {"1234567890123456", "1234567890123456"},                             // too long: as typed
      {"0223456789", "+20223456789"},                                       // a Cairo landline
      {"call me on 01001234567 after nine, please", "call me on 01001234567 after nine, please"},  // over 32: as typed
  };
  for (const auto& c : cases) EXPECT_EQ(member_phone_display(c.typed), c.shown) << c.typed;
}

TEST(SettingsRules, StickySideColumn) {
  SettingsFrameRules rules;
  EXPECT_EQ(rules.stickyShift(100, 2000, 400), 0);     // the row has not reached the top yet
  EXPECT_EQ(rules.stickyShift(-300, 2000, 400), 316);  // follows 16 below the viewport's top
  EXPECT_EQ(rules.stickyShift(-3000, 2000, 400), 1600);  // never past the row's bottom
  EXPECT_EQ(rules.stickyShift(-300, 300, 400), 0);     // taller than the row: never moves
}

TEST(SettingsRules, HttpsAddresses) {
  struct Case {
    const char* text;
    bool https;
    bool openable;
  };
  const Case cases[] = {
      {"https://instagram.com/shop", true, true},
      {"HTTPS://Example.com", true, true},
      {"http://example.com", false, true},
      {"https://", false, false},
      {"https://exa mple.com", false, false},
      {"javascript:alert(1)", false, false},
      {"file:///etc/passwd", false, false},
      {"instagram.com/shop", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_https_url(c.text), c.https) << c.text;
    EXPECT_EQ(is_openable_url(c.text), c.openable) << c.text;
  }
  EXPECT_TRUE(social_link_valid("   "));
  EXPECT_TRUE(social_link_valid("  https://x.com/shop  "));
  EXPECT_FALSE(social_link_valid("http://x.com/shop"));
}

TEST(SettingsRules, SocialLinksFormAndPatch) {
  const Json stored = parse(R"({"instagram":"https://instagram.com/a","facebook":"  ","tiktok":7})");
  const auto form = social_links_to_form(stored);
  ASSERT_EQ(form.size(), 8u);
  EXPECT_EQ(form[0], (std::pair<std::string, std::string>{"instagram", "https://instagram.com/a"}));
  EXPECT_EQ(form[2].second, "");  // not a text
  EXPECT_EQ(form[7].first, "website");

  auto edited = form;
  edited[0].second = "";                              // emptied: cleared on the service
  edited[1].second = "";                              // stored blank: left out
  edited[7].second = "  https://shop.example  ";      // trimmed
  EXPECT_EQ(palvo::json::write(social_links_patch(edited, stored)),
            R"({"instagram":"","website":"https://shop.example"})");
}

TEST(SettingsRules, ShopAddresses) {
  EXPECT_EQ(public_root_domain("https://api.palvo.app"), "palvo.app");
  EXPECT_EQ(public_root_domain("https://api.eu.palvo.app/v1"), "eu.palvo.app");
  EXPECT_EQ(public_root_domain("http://127.0.0.1:8787"), std::nullopt);
  EXPECT_EQ(public_root_domain("https://palvo.app"), std::nullopt);
  EXPECT_TRUE(shop_addresses(std::string("beans"), std::nullopt).empty());
  EXPECT_TRUE(shop_addresses(std::string(""), std::string("palvo.app")).empty());
  const auto list = shop_addresses(std::string("beans"), std::string("palvo.app"));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].second, "https://beans.palvo.app/");
  EXPECT_EQ(list[1].second, "https://beans.palvo.app/order/menu");
  EXPECT_EQ(list[4], (std::pair<std::string, std::string>{"book", "https://beans.palvo.app/book/"}));
}

TEST(SettingsRules, BrandColours) {
  EXPECT_TRUE(is_brand_hex("#0d6273"));
  EXPECT_TRUE(is_brand_hex("#0D6273"));
  for (const char* bad : {"0D6273", "#0D627", "#0D627G", "", "#0D62731"}) EXPECT_FALSE(is_brand_hex(bad)) << bad;
  EXPECT_NEAR(contrast("#FFFFFF", "#000000"), 21.0, 1e-9);
  EXPECT_NEAR(contrast("#12222A", "#FFFFFF"), 16.3, 0.1);

  // No organisation: the default brand.
  const CardBrand none = resolve_card_brand(nullptr, "  ");
  EXPECT_EQ(none.name, "Palvo");
  EXPECT_EQ(none.title, "Rewards");
  EXPECT_EQ(none.background, "#0D6273");
  EXPECT_EQ(none.foreground, "#EFF3F4");
  EXPECT_EQ(none.accent, "#2E94A6");
  EXPECT_TRUE(none.light_text);

  struct Case {
    const char* org;
    const char* background;
    const char* foreground;
    const char* accent;
    bool light;
  };
  const Case cases[] = {
      // A white card takes the dark text and the dark fallback accent.
      {R"({"brand_background":"#FFFFFF"})", "#FFFFFF", "#12222A", "#0D6273", false},
      // Case of the letters makes no difference; a bad colour falls back.
      {R"({"brand_background":"#ffffff"})", "#ffffff", "#12222A", "#0D6273", false},
      {R"({"brand_background":"FFFFFF"})", "#0D6273", "#EFF3F4", "#2E94A6", true},
      // A stored foreground that reads well is used; one that does not is ignored.
      {R"({"brand_background":"#FFFFFF","brand_foreground":"#767676"})", "#FFFFFF", "#767676", "#0D6273", false},
      {R"({"brand_background":"#FFFFFF","brand_foreground":"#777777"})", "#FFFFFF", "#12222A", "#0D6273", false},
      {R"({"brand_background":"#FFFFFF","brand_foreground":"#EEEEEE"})", "#FFFFFF", "#12222A", "#0D6273", false},
      // A light stored foreground (not the built-in one) makes the text light.
      {R"({"brand_background":"#000000","brand_foreground":"#DDDDDD","brand_accent":"#ff0000"})", "#000000",
       "#DDDDDD", "#ff0000", true},
  };
  for (const auto& c : cases) {
    const Json org = parse(c.org);
    const CardBrand b = resolve_card_brand(&org, "Beans");
    EXPECT_EQ(b.background, c.background) << c.org;
    EXPECT_EQ(b.foreground, c.foreground) << c.org;
    EXPECT_EQ(b.accent, c.accent) << c.org;
    EXPECT_EQ(b.light_text, c.light) << c.org;
  }
  // The two greys either side of the 4.5 threshold.
  EXPECT_GE(contrast("#767676", "#FFFFFF"), 4.5);
  EXPECT_LT(contrast("#777777", "#FFFFFF"), 4.5);
  const Json org = parse(R"({"name":"   ","logo_url":" ","brand_card_image":" https://x/y.png "})");
  const CardBrand b = resolve_card_brand(&org, "Stamps");
  EXPECT_EQ(b.name, "Palvo");
  EXPECT_FALSE(b.logo.has_value());
  EXPECT_EQ(b.card_image, "https://x/y.png");
}

TEST(SettingsRules, PicturesByTheirBytes) {
  EXPECT_EQ(picture_type(std::string("\x89PNG\r\n\x1a\n....", 12)), "image/png");
  EXPECT_EQ(picture_type("\xFF\xD8\xFF\xE0rest"), "image/jpeg");
  EXPECT_EQ(picture_type("RIFF\x10\x00\x00\x00WEBPVP8 "), std::nullopt);  // cut short by the NUL
  EXPECT_EQ(picture_type(std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16)), "image/webp");
  EXPECT_EQ(picture_type("GIF89a\x01\x00"), "image/gif");
  EXPECT_EQ(picture_type("GIF87a"), "image/gif");
  EXPECT_EQ(picture_type("GIF88a"), std::nullopt);
  EXPECT_EQ(picture_type(""), std::nullopt);
}

// An SVG is one when the whole of it is a well-formed document whose root is
// an svg element, whatever the file is called.
TEST(SettingsRules, SvgPicturesAreWellFormedSvgDocuments) {
  struct Case {
    const char* name;
    const char* bytes;
    bool svg;
  };
  for (const Case& k : {
           Case{"namespaced", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", true},
           Case{"with a declaration and a BOM",
                "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" "
                "height=\"4\"><rect width=\"4\" height=\"4\"/></svg>",
                true},
           Case{"without a namespace", "<svg viewBox=\"0 0 1 1\"/>", true},
           Case{"another root", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><svg/></html>", false},
           Case{"an svg in another namespace", "<svg xmlns=\"urn:other\"/>", false},
           Case{"cut short", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", false},
           Case{"broken further on", "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>", false},
           Case{"two roots", "<svg/><svg/>", false},
           Case{"plain text", "svg", false},
       }) {
    EXPECT_EQ(picture_type(k.bytes), k.svg ? std::optional<std::string>("image/svg+xml") : std::nullopt) << k.name;
  }
}

TEST(SettingsRules, Initials) {
  EXPECT_EQ(initials("  mona   adel  hassan "), "MA");
  EXPECT_EQ(initials("mona"), "M");
  EXPECT_EQ(initials(""), "");
}

}  // namespace
}  // namespace palvo::app::settings
