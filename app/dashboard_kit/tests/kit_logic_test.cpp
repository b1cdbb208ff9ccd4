// The kit's control decisions: button colours and padding, status tones, the
// active section tab, ledger columns, stat figure forms and fitting, and the
// progress bar's reading.
#include "palvo/app/kit/kit_logic.h"

#include <gtest/gtest.h>

namespace palvo::kit {
namespace {

using design::DashTone;
using design::PalvoColors;

// The second argument is true with the dark palette and false with the light one, and the last
// says whether the button is enabled. Fill and border can be absent, so a missing one is checked
// with EXPECT_FALSE and a present one is dereferenced.
TEST(ButtonColorsTest, TheTableByVariantAndState) {
  const auto& p = PalvoColors::light();
  const PressState rest{};
  const PressState hover{true, false, false, true};
  const PressState focus{false, true, false, true};

  auto disabled = buttonColors(p, false, ButtonVariant::Primary, rest, false);
  EXPECT_EQ(disabled.foreground, p.textMuted);
  EXPECT_EQ(*disabled.fill, p.surfaceSunken);
  EXPECT_FALSE(disabled.border);

  auto outlineHot = buttonColors(p, false, ButtonVariant::Outline, hover, true);
  EXPECT_EQ(*outlineHot.fill, p.primaryShade2);
  EXPECT_EQ(*outlineHot.border, p.border);
  EXPECT_EQ(*buttonColors(p, false, ButtonVariant::Outline, rest, true).fill, p.surface);

  // Focus alone changes nothing: the ring shows it.
  EXPECT_FALSE(buttonColors(p, false, ButtonVariant::Ghost, focus, true).fill);
  EXPECT_EQ(*buttonColors(p, false, ButtonVariant::Ghost, hover, true).fill, p.primaryShade2);
  EXPECT_FALSE(buttonColors(p, false, ButtonVariant::Link, hover, true).fill);

  EXPECT_EQ(*buttonColors(p, false, ButtonVariant::Primary, hover, true).fill, design::mix(p.primary, p.background, 0.12));
  EXPECT_EQ(buttonColors(p, false, ButtonVariant::Destructive, rest, true).foreground, p.surface);
  const auto& d = PalvoColors::dark();
  // The dark palette's destructive label takes chromeBackground, where the light one takes
  // surface.
  EXPECT_EQ(buttonColors(d, true, ButtonVariant::Destructive, rest, true).foreground, d.chromeBackground);
  EXPECT_EQ(buttonColors(p, false, ButtonVariant::OutlineDanger, rest, true).foreground, design::errorTextColor(p));
  // Disabled, this variant loses its error colour but keeps its border, unlike the disabled
  // Primary above, which has none.
  EXPECT_EQ(buttonColors(p, false, ButtonVariant::OutlineDanger, rest, false).foreground, p.textMuted);
  EXPECT_EQ(*buttonColors(p, false, ButtonVariant::OutlineDanger, rest, false).border, p.border);
  // A hovered press state of a disabled face is not hot.
  const PressState hoveredDisabled{true, false, false, false};
  // The last argument is still true here, so it is the false fourth field of the state alone that
  // keeps the hover from counting.
  EXPECT_EQ(*buttonColors(p, false, ButtonVariant::Secondary, hoveredDisabled, true).fill, p.surfaceSunken);
}

// Regular Primary drops from 16 to 12 when the last argument is true; a false third argument gives
// 0.
TEST(ButtonColorsTest, Padding) {
  EXPECT_EQ(buttonPadding(ButtonVariant::Primary, ButtonSize::Regular, true, true), 12);
  EXPECT_EQ(buttonPadding(ButtonVariant::Primary, ButtonSize::Regular, true, false), 16);
  EXPECT_EQ(buttonPadding(ButtonVariant::Primary, ButtonSize::Compact, true, false), 12);
  EXPECT_EQ(buttonPadding(ButtonVariant::Link, ButtonSize::Regular, true, true), 4);
  EXPECT_EQ(buttonPadding(ButtonVariant::Outline, ButtonSize::Regular, false, true), 0);
}

TEST(StatusToneTest, WordsIgnoringCaseWithAFallback) {
  EXPECT_EQ(statusTone("PAID"), DashTone::Success);
  // A word with no tone of its own takes the fallback, which is Neutral unless the caller passes
  // one.
  EXPECT_EQ(statusTone("shipped"), DashTone::Neutral);
  EXPECT_EQ(statusTone("shipped", DashTone::Success), DashTone::Success);
  EXPECT_EQ(statusTone("cancelled"), DashTone::Danger);
  EXPECT_EQ(statusTone("canceled"), DashTone::Danger);
  EXPECT_EQ(statusTone("partially_received"), DashTone::Warning);
  EXPECT_EQ(statusTone("Open"), DashTone::Accent);
}

TEST(ActiveSectionTest, ExactMatchElseTheLongestWholeStep) {
  const std::vector<std::string> s = {"/settings", "/settings/brand"};
  EXPECT_EQ(activeSection(s, "/settings/brand"), "/settings/brand");
  EXPECT_EQ(activeSection(s, "/settings/brand/logo"), "/settings/brand");
  EXPECT_EQ(activeSection(s, "/settings/"), "/settings");
  // Sharing leading characters is not enough: the section must end where the path ends or at a
  // slash.
  EXPECT_EQ(activeSection(s, "/settingsx"), std::nullopt);
  // The root matches only itself, or it would be active on every path that no other section
  // claims.
  EXPECT_EQ(activeSection({"/"}, "/anything"), std::nullopt);
  EXPECT_EQ(activeSection({"/"}, "/"), "/");
  EXPECT_EQ(activeSection({"/a", "/a"}, "/a/b"), "/a");
  EXPECT_EQ(activeSection({}, "/a"), std::nullopt);
}

TEST(LedgerColumnsTest, ByItemCountAndWindowWidth) {
  struct Case {
    int n;
    int narrow, medium, wide;
  };
  // Four items at the medium width take 2 columns, giving two full rows where 3 would leave one
  // item alone.
  const Case cases[] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 2, 3, 3}, {4, 2, 2, 4},
                        {5, 2, 3, 5}, {6, 2, 3, 6}, {7, 2, 2, 4}, {12, 2, 2, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(ledgerColumns(c.n, 600), c.narrow) << c.n;
    EXPECT_EQ(ledgerColumns(c.n, 800), c.medium) << c.n;
    EXPECT_EQ(ledgerColumns(c.n, 1280), c.wide) << c.n;
  }
  // Both limits belong to the wider band: five items get 3 columns at 640, not 2, and 5 at 1024,
  // not 3.
  EXPECT_EQ(ledgerColumns(5, 640), 3);
  EXPECT_EQ(ledgerColumns(5, 1024), 5);
}

TEST(StatFormsTest, DistinctFormsLongestFirst) {
  const KitFormats en{"en", "EGP"};
  // Money comes in hundredths, so 123456789 reads 1,234,567.89, then rounds up to 1,234,568.
  EXPECT_EQ(statForms(en, StatFormat::Money, 123456789),
            (std::vector<std::string>{"EGP 1,234,567.89", "EGP 1,234,568", "EGP 1.2M"}));
  EXPECT_EQ(statForms(en, StatFormat::Money, 50000), (std::vector<std::string>{"EGP 500.00", "EGP 500"}));
  EXPECT_EQ(statForms(en, StatFormat::Number, 999), (std::vector<std::string>{"999"}));
  EXPECT_EQ(statForms(en, StatFormat::Percent, 0.125), (std::vector<std::string>{"12.5%"}));
  // Number takes whole units, and the minus is U+2212, not the ASCII hyphen, so a plain "-1,234"
  // would not match.
  EXPECT_EQ(statForms(en, StatFormat::Number, -1234), (std::vector<std::string>{"\u22121,234", "\u22121.2K"}));
}

TEST(StatFitTest, FirstFormAndSizeThatFitElseTheLastAtTheSmallest) {
  const std::vector<std::string> forms = {"EGP 1,234,567.89", "EGP 1,234,568", "EGP 1.2M"};
  const std::vector<double> sizes = {24, 22, 20, 18, 16};
  // Width is characters times size times 0.6; the texts are ASCII, so size() counts characters.
  auto measure = [](const std::string& text, double size) { return double(text.size()) * size * 0.6; };
  auto wide = fitStat(forms, sizes, 1000, measure);
  EXPECT_EQ(wide.form, 0);
  EXPECT_EQ(wide.size, 24);
  EXPECT_FALSE(wide.shortened);
  // Its 8 characters measure 96 at size 20 and 86.4 at 18, while the 13 of the middle form still
  // need 124.8 at 16.
  auto narrow = fitStat(forms, sizes, 90, measure);  // only "EGP 1.2M" fits, at 18
  EXPECT_EQ(narrow.form, 2);
  EXPECT_EQ(narrow.size, 18);
  EXPECT_TRUE(narrow.shortened);
  // Even at 16 the text needs 28.8, so nothing fits; shortened stays false because the form used
  // is still the first.
  auto none = fitStat({"999"}, sizes, 1, measure);
  EXPECT_EQ(none.form, 0);
  EXPECT_EQ(none.size, 16);
  EXPECT_FALSE(none.shortened);
}

TEST(ProgressTest, FractionAndReading) {
  // With a total of zero or less the value is taken as a fraction already, so nothing is divided
  // by it; otherwise the quotient is held between 0 and 1.
  EXPECT_DOUBLE_EQ(progressFraction(0.5, 0), 0.5);
  EXPECT_DOUBLE_EQ(progressFraction(0.5, -3), 0.5);
  EXPECT_DOUBLE_EQ(progressFraction(12, 10), 1.0);
  EXPECT_DOUBLE_EQ(progressFraction(-1, 10), 0.0);
  // 12.5 rounds up to a whole percent here, whereas statForms keeps the decimal.
  EXPECT_EQ(progressLabel(0.125), "13%");
  EXPECT_EQ(progressLabel(0), "0%");
}

}  // namespace
}  // namespace palvo::kit
