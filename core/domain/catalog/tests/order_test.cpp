/*
 * Feeds small JSON translation objects and a locale tag to resolve_name and checks which name
 * comes back, "plain" being the caller's own fallback.
 */
#include "palvo/domain/catalog/order.h"

#include <gtest/gtest.h>

namespace palvo::catalog::order {
namespace {

// An exact tag wins, so "ar-EG" gives مصري although "ar" is there too; otherwise "ar-EG" and
// "ar_EG" both reach "ar", and "fr" ends at "en". Empty or non-string translations are passed
// over.
TEST(CatalogueOrderName, PicksTheBestTranslation) {
  struct Case {
    const char* translations;
    const char* locale;
    const char* expected;
  } cases[] = {
      {R"({"ar": "قهوة", "en": "Coffee"})", "ar", "قهوة"},
      {R"({"ar": "قهوة", "en": "Coffee"})", "ar-EG", "قهوة"},
      {R"({"ar": "قهوة", "en": "Coffee"})", "ar_EG", "قهوة"},
      {R"({"ar": "قهوة", "en": "Coffee"})", "fr", "Coffee"},
      {R"({"ar-EG": "مصري", "ar": "عربي"})", "ar-EG", "مصري"},
      {R"({"ar": "", "en": "Coffee"})", "ar", "Coffee"},
      {R"({"ar": 5, "en": null})", "ar", "plain"},
      {"null", "ar", "plain"},
      {R"(["ar", "x"])", "ar", "plain"},
      {R"("Coffee")", "en", "plain"},
      {R"({"": "empty tag", "en": "Coffee"})", "", "empty tag"},
      {R"({"en": "Coffee"})", "", "Coffee"},
      {R"({"en": "Coffee", "EN": "SHOUT"})", "EN", "SHOUT"},
      {R"({"en": "Coffee"})", "EN", "Coffee"},
  };
  for (const auto& c : cases) {
    auto parsed = json::parse(c.translations);
    ASSERT_TRUE(parsed.ok()) << c.translations;
    EXPECT_EQ(resolve_name(parsed.value(), "plain", c.locale), c.expected) << c.translations << " / " << c.locale;
  }
  // With no translations the plain name comes back as given, even when it is empty.
  EXPECT_EQ(resolve_name(json::Value(), "", "ar"), "");
}

}  // namespace
}  // namespace palvo::catalog::order
