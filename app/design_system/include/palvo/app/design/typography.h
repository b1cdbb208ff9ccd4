#pragma once
// The text styles of the design system (PalvoType) and of the kit (DashType).
// Each style is a plain value built once; QFont forms are made from it for QML.
//
// Tabular figures: Qt 6.4 has no OpenType feature switch, so the "mono" recipe
// (IBM Plex Mono, whose digits all share one advance) is what gives aligned
// figures. Sans styles asked to show tabular figures use the mono family too.

#include <QFont>
#include <QString>

#include <optional>
#include <string_view>

namespace palvo::design {

inline constexpr const char* kSansFamily = "IBM Plex Sans Arabic";
inline constexpr const char* kMonoFamily = "IBM Plex Mono";
inline constexpr const char* kIconFamily = "lucide";

struct TextStyle {
  bool mono = false;
  int weight = 400;
  double size = 14;
  std::optional<double> letterSpacing;  // logical pixels
  std::optional<double> height;         // multiple of the size
  bool operator==(const TextStyle&) const = default;

  TextStyle withWeight(int w) const { auto s = *this; s.weight = w; return s; }
  TextStyle withSize(double v) const { auto s = *this; s.size = v; return s; }
  TextStyle withHeight(double h) const { auto s = *this; s.height = h; return s; }
  TextStyle withLetterSpacing(double l) const { auto s = *this; s.letterSpacing = l; return s; }
  QFont font() const;
};

// The design system's ramp.
namespace palvo_type {
const TextStyle& display();
const TextStyle& h1();
const TextStyle& h2();
const TextStyle& h3();
const TextStyle& title();
const TextStyle& body();
const TextStyle& bodySm();
const TextStyle& label();
const TextStyle& labelSm();
const TextStyle& num();
const TextStyle& numLg();
const TextStyle& numXl();
}  // namespace palvo_type

// The kit's styles, each derived from one ramp style.
namespace dash_type {
const TextStyle& body();
const TextStyle& bodyMedium();
const TextStyle& bodyStrong();
const TextStyle& small();
const TextStyle& smallMedium();
const TextStyle& smallStrong();
const TextStyle& meta();
const TextStyle& mono();
const TextStyle& monoMedium();
const TextStyle& monoStrong();
const TextStyle& pageTitle();
const TextStyle& pageTitlePhone();
const TextStyle& paneTitle();
const TextStyle& sectionTitle();
const TextStyle& tableHeader();
TextStyle statFigure(double size);
}  // namespace dash_type

// A style by its QML name ("body", "smallStrong", "h1", …); none for an unknown name.
std::optional<TextStyle> styleByName(std::string_view name);

// Registers the bundled fonts (IBM Plex Sans Arabic, IBM Plex Mono, the icon
// font) with the font database; true when all of them loaded. Idempotent.
bool registerBundledFonts();

}  // namespace palvo::design
