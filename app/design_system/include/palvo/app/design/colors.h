#pragma once
// The design system's palette: 30 named colours in a light and a dark set, the
// colours derived from it (focus ring, error text, tone colours), the shadow
// tables and the colour utilities that screens use. Pure values, no state;
// safe from any thread.

#include <QColor>
#include <QSizeF>

#include <array>
#include <string_view>
#include <vector>

namespace palvo::design {

// The fields in palette order; the X-macro keeps the struct, the theme's QML
// properties and the interpolation in one list.
#define PALVO_PALETTE_FIELDS(X) \
  X(background) X(surface) X(surfaceSunken) X(surfaceRaised) X(border) X(divider) X(textPrimary) \
  X(textSecondary) X(textMuted) X(onPrimary) X(primary) X(primaryShade1) X(primaryShade2) X(primaryShade3) \
  X(primaryShade4) X(success) X(successSoft) X(danger) X(dangerSoft) X(warning) X(warningSoft) \
  X(chromeBackground) X(chromeRaised) X(chromeActive) X(chromeText) X(chromeMuted) X(accent) X(onAccent) \
  X(info) X(infoSoft)

struct PalvoColors {
#define PALVO_FIELD(name) QColor name;
  PALVO_PALETTE_FIELDS(PALVO_FIELD)
#undef PALVO_FIELD

  static const PalvoColors& light();
  static const PalvoColors& dark();
  // Every field interpolated channel by channel (alpha included) at t, each
  // clamped to [0, 1]. Toward nothing: this palette unchanged.
  PalvoColors lerp(const PalvoColors* other, double t) const;
  static constexpr int kFieldCount = 30;
  bool operator==(const PalvoColors&) const = default;
};

// Linear interpolation of every channel, alpha included, from a (0) to b (1).
QColor mix(const QColor& a, const QColor& b, double t);
// The colour with its opacity set to `opacity` (0..1).
QColor withAlpha(const QColor& c, double opacity);

// An opaque colour from six hexadecimal digits with or without one leading
// "#"; anything that does not read as a hexadecimal integer gives opaque
// black; bits above 24 are ignored (eight digits never set the opacity).
QColor hexColor(std::string_view text);
// The relative luminance of the sRGB colour (0 black .. 1 white).
double relativeLuminance(const QColor& c);

// Derived colours.
QColor ringColor(const PalvoColors& p);       // primary at 0.35 opacity
QColor errorTextColor(const PalvoColors& p);  // danger 25% toward the text colour
QColor scrimColor();                          // black at 0.5

// Semantic tones, in this order.
enum class DashTone { Neutral, Accent, Success, Warning, Danger, Info };
QColor toneForeground(DashTone tone, const PalvoColors& p);
QColor toneSoft(DashTone tone, const PalvoColors& p);
QColor toneStrong(DashTone tone, const PalvoColors& p);

// Shadows: offset downward, blur, spread, colour.
struct Shadow {
  double dy = 0;
  double blur = 0;
  double spread = 0;
  QColor color;
  bool operator==(const Shadow&) const = default;
};
enum class PalvoElevation { Level0, Card, Raised, Level3, Thumb };
std::vector<Shadow> elevationShadows(PalvoElevation level, bool dark);
std::vector<Shadow> modalShadows(bool dark);
std::vector<Shadow> popoverShadows(bool dark);

// The brand mark's satellite: #2AA7B8 on a light mark colour (luminance above
// 0.5), else #0D6273.
QColor satelliteFor(const QColor& markColor);

enum class PalvoLayout { Phone, Tablet };
// Tablet when the shorter side is 600 or more.
PalvoLayout layoutFromSize(const QSizeF& size);
// Phone below 760 logical pixels of window width (an undefined width is not a phone).
bool isPhoneWidth(double width);

}  // namespace palvo::design
