// The palette, its utilities and the text styles.
#include "palvo/app/design/colors.h"
#include "palvo/app/design/typography.h"

#include <gtest/gtest.h>

namespace palvo::design {
namespace {

// The repeated shades are checked in both palettes, while the literal colours pin single entries,
// so an edit to the table has to be matched here.
TEST(PaletteTest, ShadesRepeatAndThePalettesAreTheTablesOwn) {
  for (const PalvoColors* p : {&PalvoColors::light(), &PalvoColors::dark()}) {
    EXPECT_EQ(p->primaryShade3, p->primaryShade1);
    EXPECT_EQ(p->primaryShade4, p->primaryShade2);
  }
  EXPECT_EQ(PalvoColors::light().primary, QColor("#0D1A1E"));
  EXPECT_EQ(PalvoColors::dark().infoSoft, QColor("#172F4D"));
  EXPECT_EQ(PalvoColors::light().chromeText, PalvoColors::dark().chromeText);
}

TEST(PaletteTest, LerpGoesFromTheFirstPaletteToTheSecond) {
  const auto& l = PalvoColors::light();
  const auto& d = PalvoColors::dark();
  EXPECT_EQ(l.lerp(&d, 0), l);
  // Exact equality matters at the ends: Theme finishes a switch with a lerp at 1 and must land on
  // the target itself. A null second palette leaves the first unchanged.
  EXPECT_EQ(l.lerp(&d, 1), d);
  EXPECT_EQ(l.lerp(nullptr, 0.5), l);
  const QColor mid = l.lerp(&d, 0.5).background;
  // The tolerance is about a quarter of one 8-bit colour step (1/255, near 0.0039), so the
  // midpoint may not be rounded to such steps.
  EXPECT_NEAR(mid.redF(), (l.background.redF() + d.background.redF()) / 2, 1e-3);
}

// One leading # is dropped, and a second makes the text unreadable, which gives opaque black. Of
// eight digits the last six count. Three digits are read as a plain number, so ABC is 000ABC and
// not the doubled AABBCC known from CSS.
TEST(HexColorTest, ReadsSixDigitsAndNeverFails) {
  struct Case {
    const char* text;
    QRgb rgb;
  };
  const Case cases[] = {
      {"0D6273", 0xFF0D6273}, {"#0D6273", 0xFF0D6273}, {"", 0xFF000000},   {"#", 0xFF000000},
      {"zz1234", 0xFF000000}, {"##0D6273", 0xFF000000}, {"800D6273", 0xFF0D6273},  // eight digits: never opacity
      {"ABC", 0xFF000ABC},
  };
  for (const auto& c : cases) {
    const QColor color = hexColor(c.text);
    EXPECT_EQ(color.rgba(), c.rgb) << c.text;
    EXPECT_EQ(color.alpha(), 255) << c.text;
  }
}

TEST(ToneColorsTest, ForegroundsBlendTowardTheTextColour) {
  const auto& p = PalvoColors::light();
  EXPECT_EQ(toneForeground(DashTone::Neutral, p), p.textSecondary);
  EXPECT_EQ(toneForeground(DashTone::Accent, p), p.textPrimary);
  EXPECT_EQ(toneForeground(DashTone::Warning, p), mix(p.warning, p.textPrimary, 0.45));
  // Shows that Warning has its own weight and does not share the 0.40 of Danger.
  EXPECT_NE(toneForeground(DashTone::Warning, p), mix(p.warning, p.textPrimary, 0.40));
  EXPECT_EQ(toneForeground(DashTone::Danger, p), mix(p.danger, p.textPrimary, 0.40));
  EXPECT_EQ(toneSoft(DashTone::Accent, p), p.primaryShade2);
  EXPECT_EQ(toneStrong(DashTone::Neutral, p), p.textMuted);
  EXPECT_EQ(ringColor(p), withAlpha(p.primary, 0.35));
  EXPECT_EQ(errorTextColor(p), mix(p.danger, p.textPrimary, 0.25));
}

TEST(ElevationTest, ShadowTablesByThemeAndLayoutClasses) {
  EXPECT_TRUE(elevationShadows(PalvoElevation::Card, false).empty());
  EXPECT_TRUE(elevationShadows(PalvoElevation::Card, true).empty());
  // Asserted, not just expected, because the next line indexes the first shadow.
  ASSERT_EQ(elevationShadows(PalvoElevation::Raised, true).size(), 1u);
  EXPECT_NEAR(elevationShadows(PalvoElevation::Raised, true)[0].color.alphaF(), 0.6, 0.01);
  EXPECT_NEAR(elevationShadows(PalvoElevation::Thumb, false)[0].color.alphaF(), 0.08, 0.01);
  EXPECT_EQ(modalShadows(true).size(), 2u);
  // The shorter side decides, with 600 as the first tablet value: 599 by 1200 and 1024 by 599 are
  // both phones. isPhoneWidth() looks at width alone and has its own limit, where 760 is already
  // too wide.
  EXPECT_EQ(layoutFromSize({599, 1200}), PalvoLayout::Phone);
  EXPECT_EQ(layoutFromSize({600, 600}), PalvoLayout::Tablet);
  EXPECT_EQ(layoutFromSize({1024, 599}), PalvoLayout::Phone);
  EXPECT_FALSE(isPhoneWidth(760));
  EXPECT_TRUE(isPhoneWidth(759.9));
}

// Luminance is taken from linear light, not from the raw channel: 0.7353 decodes to about 0.4999,
// just under the limit, whereas the raw value would lie well above it and pick the other colour.
TEST(SatelliteTest, PicksTheColourByLuminance) {
  EXPECT_EQ(satelliteFor(Qt::white), QColor("#2AA7B8"));
  EXPECT_EQ(satelliteFor(QColor("#0D1A1E")), QColor("#0D6273"));
  // Mid-grey near luminance 0.5 is not above it.
  EXPECT_EQ(satelliteFor(QColor::fromRgbF(0.7353f, 0.7353f, 0.7353f)), QColor("#0D6273"));
}

TEST(TypographyTest, KitStylesDeriveFromTheRamp) {
  const auto stat = dash_type::statFigure(40);
  EXPECT_TRUE(stat.mono);
  EXPECT_EQ(stat.weight, 600);
  EXPECT_DOUBLE_EQ(*stat.letterSpacing, -1.0);
  EXPECT_DOUBLE_EQ(*stat.height, 1.0);
  EXPECT_EQ(dash_type::body().size, 14);
  EXPECT_EQ(dash_type::body().weight, 400);
  EXPECT_EQ(dash_type::small().size, 12);
  // 0.06 * 11 has no exact binary form, so this one is compared with a tolerance.
  EXPECT_NEAR(*dash_type::tableHeader().letterSpacing, 0.66, 1e-9);
  EXPECT_EQ(dash_type::pageTitlePhone().size, 24);
  EXPECT_EQ(dash_type::monoStrong(), palvo_type::num());
  EXPECT_FALSE(styleByName("nope").has_value());
  EXPECT_EQ(styleByName("smallStrong")->weight, 600);
}

TEST(TypographyTest, BundledFontsRegister) {
  EXPECT_TRUE(registerBundledFonts());
  const QFont f = palvo_type::numXl().font();
  EXPECT_EQ(f.families().front(), kMonoFamily);
  // The pixel size can be read back because 30 is whole; a fractional size is set in points, and
  // pixelSize() would then return -1.
  EXPECT_EQ(f.pixelSize(), 30);
}

}  // namespace
}  // namespace palvo::design
