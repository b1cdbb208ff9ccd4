/*
 * Checks the display providers through a real container: each test changes a preference, the
 * language or the scope, then reads the provider again to see the effect.
 */
#include "fixture.h"

namespace palvo::app {
namespace {

using DisplayProvidersTest = testing::DisplayFixture;

TEST_F(DisplayProvidersTest, FormatFollowsLanguageZoneAndClock) {
  const DashFormat f = container.read(formatProvider);
  EXPECT_EQ(f.fmt_date_time_full(std::string("2026-03-05T09:30:00Z")), "05 مارس 2026، 09:30 ص");
  EXPECT_EQ(f.fmt_stamp(std::string("2026-03-05T08:00:00Z")), "08:00 ص");
  // The formatter read above is a value made for Arabic, so the English check has to read the
  // provider again.
  container.notifier(localeProvider).set("en");
  EXPECT_EQ(container.read(formatProvider).fmt_time(std::string("2026-03-05T09:30:00Z")), "09:30 AM");
}

// Units are named by the shipped tables' words in the language in force, as
// the menu's and the stock dialogs' unit choices name them.
TEST_F(DisplayProvidersTest, FormatNamesUnitsByTheTablesWords) {
  // This binding watches the translator, so the words follow every language set in the loop below.
  container.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
    return std::make_shared<TranslatorWords>(ref.watch(tProvider));
  });
  struct Case {
    const char* lang;
    const char* unit;
    const char* label;
  };
  // "box" is the fallback case: its label is the code itself.
  for (const Case& c : {Case{"ar", "g", "جم"}, Case{"ar", "kg", "كجم"}, Case{"ar", "ml", "مل"}, Case{"ar", "l", "لتر"},
                        Case{"ar", "pcs", "قطعة"}, Case{"ar", "box", "box"}, Case{"en", "g", "g"}, Case{"en", "l", "L"},
                        Case{"en", "pcs", "pcs"}}) {
    container.notifier(localeProvider).set(c.lang);
    EXPECT_EQ(container.read(formatProvider).unit_label(std::string(c.unit)), c.label) << c.lang << " " << c.unit;
  }
  container.notifier(localeProvider).set("ar");
  // U+2067 opens a right-to-left isolate around the whole, U+2066 a left-to-right one around the
  // digits, and each U+2069 closes one, so mixed text keeps its order.
  EXPECT_EQ(container.read(formatProvider).fmt_quantity(250, std::string("g")), "\u2067\u2066250\u2069 جم\u2069");
}

TEST_F(DisplayProvidersTest, PeriodOfTheScope) {
  // Stored before the first read, so that the scope starts from it.
  prefs->values["palvo.scope.preset"] = "today";
  EXPECT_EQ(container.read(periodRangeProvider), (PeriodRange{"2026-03-05T00:00:00.000Z", "2026-03-05T23:59:59.999Z"}));
  container.notifier(scopeProvider).set_custom_range("2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z");
  EXPECT_EQ(container.read(periodRangeProvider), (PeriodRange{"2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z"}));
}

TEST_F(DisplayProvidersTest, CustomPresetWithoutRangeIsTheLast30Days) {
  prefs->values["palvo.scope.preset"] = "custom";
  const PeriodRange r = container.read(periodRangeProvider);
  // Both ends count: 25 days from 4 to 28 February and 5 in March make 30.
  EXPECT_EQ(r.from, "2026-02-04T00:00:00.000Z");
  EXPECT_EQ(r.to, "2026-03-05T23:59:59.999Z");
}

TEST_F(DisplayProvidersTest, ExporterNeedsTheBootGateways) {
  // The fixture overrides neither the export nor the file gateway, so building the exporter must
  // fail.
  EXPECT_THROW(container.read(exporterProvider), StateError);
}

}  // namespace
}  // namespace palvo::app
