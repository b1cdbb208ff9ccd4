// The kit's texts and formats: the built-in tables and their lookup, figure
// isolation and direction, figures, money and the compact forms.
#include "palvo/app/kit/kit_text.h"

#include <gtest/gtest.h>

#include <set>

namespace palvo::kit {
namespace {

// The invisible marks that open and close a left-to-right isolate, and the true minus sign, which
// is not the keyboard hyphen. They are named here because they can't be told apart, or seen, in
// the expected texts.
const std::string LRI = "\u2066";
const std::string PDI = "\u2069";
const std::string MINUS = "\u2212";

TEST(KitStringsTest, TablesHoldTheSameHundredAndNineteenKeys) {
  const auto& rows = kitStringRows();
  // The number of rows and the number of distinct keys are checked apart: a key entered twice
  // would leave the rows at 119 but make the set smaller. Adding a text means changing both
  // figures.
  EXPECT_EQ(rows.size(), 119u);
  std::set<std::string> keys;
  for (const auto& r : rows) {
    keys.insert(r.key);
    EXPECT_STRNE(r.english, "") << r.key;
    EXPECT_STRNE(r.arabic, "") << r.key;
  }
  EXPECT_EQ(keys.size(), 119u);
  EXPECT_EQ(kitText("en", "common.searchPlaceholder"), "Search\u2026");
  EXPECT_EQ(kitText("en", "grid.ignore"), "\u2014 ignore \u2014");
  EXPECT_EQ(kitText("en", "uploader.uploading"), "Uploading...");
  EXPECT_EQ(kitText("ar", "common.listSeparator"), "\u060C ");
  // The two export keys read the same in English but differ in Arabic, so they can't be merged
  // into one.
  EXPECT_EQ(kitText("en", "common.export"), kitText("en", "common.exportExcel"));
  EXPECT_NE(kitText("ar", "common.export"), kitText("ar", "common.exportExcel"));
  EXPECT_EQ(kitText("ar", "inputs.thisPeriod"), "فترة الرواتب الحالية");
  EXPECT_EQ(kitText("ar", "inputs.lastPeriod"), "فترة الرواتب السابقة");
}

TEST(KitStringsTest, LookupFallsBackToTheKeyAndFillsPlaceholders) {
  EXPECT_EQ(kitText("en", "common.page", {{"current", 2}, {"total", 7}}), "Page 2 of 7");
  EXPECT_EQ(kitText("ar", "common.page", {{"current", 2}, {"total", 7}}), "صفحة 2 من 7");
  // The unit brings its own leading space, so that an empty unit, as in the next check, leaves no
  // stray gap after the number.
  EXPECT_EQ(kitText("en", "inputs.atLeast", {{"min", 0}, {"unit", std::string(" EGP")}}), "0 EGP or more");
  EXPECT_EQ(kitText("en", "inputs.between", {{"min", 1}, {"max", 10}, {"unit", std::string()}}), "Between 1 and 10");
  EXPECT_EQ(kitText("ar", "grid.fieldOf", {{"label", std::string("نشط")}, {"name", std::string("لاتيه")}}), "نشط، لاتيه");
  EXPECT_EQ(kitText("en", "inputs.notANumber", {{"text", std::string("abc")}}), "\"abc\" isn't a number");
  EXPECT_EQ(kitText("fr", "common.retry"), "Retry");  // any other language reads English
  // A key not in the table is returned as the text itself, and its placeholders are still filled.
  EXPECT_EQ(kitText("en", "no.such.key {{n}}", {{"n", 3}}), "no.such.key 3");
}

TEST(KitStringsTest, InterpolationRules) {
  EXPECT_EQ(interpolate("{{ name }} and {{name}}", {{"name", std::string("A")}}), "A and A");
  // A placeholder with no value stays in sight as written, whether its name is absent from the
  // arguments or present with an empty value.
  EXPECT_EQ(interpolate("{{missing}} {{gone}}", {{"gone", std::nullopt}}), "{{missing}} {{gone}}");
  // A hyphen is not part of a placeholder's name, so this stays as it is even though a value of
  // that very name is passed.
  EXPECT_EQ(interpolate("{{a-b}}", {{"a-b", std::string("x")}}), "{{a-b}}");
  EXPECT_EQ(interpolate("{{n}}", {{"n", 2.5}}), "2.5");
  EXPECT_EQ(interpolate("{{n}}", {{"n", 3.0}}), "3");
}

TEST(KitTextTest, LanguageOfALocale) {
  EXPECT_EQ(languageOfLocale("ar_EG"), "ar");
  // "iw" and "in" are the old codes for Hebrew and Indonesian and are turned into today's "he" and
  // "id". Both "_" and "-" end the language part.
  EXPECT_EQ(languageOfLocale("iw"), "he");
  EXPECT_EQ(languageOfLocale("in-ID"), "id");
  EXPECT_EQ(languageOfLocale(""), "en");
}

TEST(KitTextTest, FiguresAreIsolatedUnlessTheyCarryMarksOrArabic) {
  EXPECT_EQ(dashFigure("12.5"), LRI + "12.5" + PDI);
  EXPECT_EQ(dashFigure(""), LRI + PDI);
  // A figure that already carries isolates is not wrapped a second time; Arabic digits or letters
  // also leave the text unwrapped.
  EXPECT_EQ(dashFigure("\u2068x\u2069"), "\u2068x\u2069");
  EXPECT_EQ(dashFigure("١٢"), "١٢");
  EXPECT_EQ(dashFigure("12 ج.م"), "12 ج.م");
}

TEST(KitTextTest, DirectionByTheFirstStrongCharacter) {
  // Digits, spaces and punctuation have no strong direction and are passed over, so the first
  // letter decides; a text without one, such as "12:30", has none.
  EXPECT_EQ(textDirectionOf("12 مها"), TextDirection::RightToLeft);
  EXPECT_EQ(textDirectionOf("12:30"), TextDirection::None);
  EXPECT_EQ(textDirectionOf("Latte لاتيه"), TextDirection::LeftToRight);
  EXPECT_EQ(textDirectionOf(""), TextDirection::None);
}

TEST(KitFormatsTest, MoneyInEnglishAndArabic) {
  const KitFormats en{"en", "EGP"};
  // Amounts are whole piastres, 100 to the pound, so 123456 is 1,234.56.
  EXPECT_EQ(en.money(123456), "EGP 1,234.56");
  EXPECT_EQ(en.money(-50), MINUS + "EGP 0.50");
  // The sign is settled after rounding: -1 piastre shown without decimals is 0, and must not read
  // as minus 0.
  EXPECT_EQ(en.money(-1, 0), "EGP 0");
  EXPECT_EQ(en.money(100000, 0), "EGP 1,000");
  EXPECT_EQ(en.money(std::nullopt), "\u2014");
  EXPECT_EQ(en.money(0), "EGP 0.00");
  const KitFormats ar{"ar", "EGP"};
  EXPECT_EQ(ar.money(-1250), LRI + MINUS + "12.50" + PDI + " ج.م");
  // A change of money carries its sign inside the figure's left-to-right run,
  // so that in Arabic it stands just before the figure, not after it.
  const struct {
    // The formats are held by reference, so en and ar must outlive this table. The third argument
    // of money below asks for a plus on gains; zero gets no sign either way.
    const KitFormats& format;
    int64_t piastres;
    std::string shown;
  } changes[] = {{en, 50000, "+EGP 500.00"}, {en, -50, MINUS + "EGP 0.50"}, {en, 0, "EGP 0.00"},
                 {ar, 50000, LRI + "+500.00" + PDI + " ج.م"}, {ar, -1250, LRI + MINUS + "12.50" + PDI + " ج.م"},
                 {ar, 0, LRI + "0.00" + PDI + " ج.م"}};
  for (const auto& c : changes) EXPECT_EQ(c.format.money(c.piastres, 2, true), c.shown) << c.piastres;
  // In Arabic, a currency without an Arabic label falls back to its code; English shows the code.
  EXPECT_EQ((KitFormats{"ar", "USD"}).currencyLabel(), "USD");
  EXPECT_EQ((KitFormats{"ar", "SAR"}).currencyLabel(), "ر.س");
  EXPECT_EQ((KitFormats{"en", "SAR"}).currencyLabel(), "SAR");
}

TEST(KitFormatsTest, FiguresNumbersAndPercents) {
  EXPECT_EQ(KitFormats::figure(1234567.891), "1,234,567.89");
  EXPECT_EQ(KitFormats::figure(2.5, 2, 2), "2.50");
  // The bare figure keeps the plain hyphen, whereas number and percent put the true minus sign in
  // front.
  EXPECT_EQ(KitFormats::figure(-3), "-3");
  const KitFormats en{"en", "EGP"};
  EXPECT_EQ(en.number(-1234), MINUS + "1,234");
  EXPECT_EQ(en.number(999), "999");
  // percent takes a fraction, not a percentage: 0.125 is 12.5%. One decimal is kept, so -0.0456
  // shows as 4.6 below.
  EXPECT_EQ(en.percent(0.125), "12.5%");
  EXPECT_EQ(en.percent(-0.125), MINUS + "12.5%");
  EXPECT_EQ(en.percent(0), "0%");
  // Arabic holds the sign to its figure, as the program's formatter does.
  const KitFormats ar{"ar", "EGP"};
  EXPECT_EQ(ar.percent(0.25), "25\u200E%\u200E");
  EXPECT_EQ(ar.percent(-0.0456), MINUS + "4.6\u200E%\u200E");
}

TEST(KitFormatsTest, CompactForms) {
  const KitFormats en{"en", "EGP"};
  struct Case {
    int64_t value;
    std::string text;
  };
  // One decimal at most, and no ".0". The unit is chosen after rounding: 999950 is 999.95
  // thousand, which would round to 1000K, so it moves up to 1M.
  const Case numbers[] = {{999, "999"},       {1000, "1K"},       {1234, "1.2K"}, {12345, "12.3K"},
                          {1500000, "1.5M"},  {2000, "2K"},       {999950, "1M"}, {-2500, MINUS + "2.5K"},
                          {-1234, MINUS + "1.2K"}, {3'200'000'000, "3.2B"}};
  for (const auto& c : numbers) EXPECT_EQ(en.numberCompact(c.value), c.text) << c.value;
  // Plain numbers use the Arabic word for thousand, but compact money in Arabic, checked last,
  // keeps the Latin K inside the isolated figure.
  EXPECT_EQ((KitFormats{"ar", "EGP"}).numberCompact(1234), "1.2 ألف");
  EXPECT_EQ(en.moneyCompact(123456), "EGP 1.2K");
  // -4 piastres rounds to no pounds and loses its sign, as with money; -250000 piastres is 2,500
  // pounds, hence 2.5K.
  EXPECT_EQ(en.moneyCompact(-4), "EGP 0");
  EXPECT_EQ(en.moneyCompact(-250000), MINUS + "EGP 2.5K");
  EXPECT_EQ(en.moneyCompact(50000), "EGP 500");
  EXPECT_EQ((KitFormats{"ar", "EGP"}).moneyCompact(123456), LRI + "1.2K" + PDI + " ج.م");
}

}  // namespace
}  // namespace palvo::kit
