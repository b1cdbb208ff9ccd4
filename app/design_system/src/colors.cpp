/*
 * Builds the light and dark palettes and derives the other colours, shadows and layout classes of
 * the interface. Each palette is a list of 0xRRGGBB numbers copied into the fields in the order of
 * PALVO_PALETTE_FIELDS, built on first use and then shared by reference. The tone, ring and error
 * colours are computed from whichever palette the caller passes, so they follow a change of
 * palette or a blend made by lerp.
 */
#include "palvo/app/design/colors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace palvo::design {

namespace {
// Bits above the low 24 are ignored and the colour is opaque: 0x178A4C gives 23, 138, 76.
QColor rgb(unsigned v) { return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// Values meet fields by position alone, so a change to the field list needs the same change in
// both tables. A table that is too short still compiles, and its last fields become black.
PalvoColors make(const std::array<unsigned, PalvoColors::kFieldCount>& v) {
  PalvoColors p;
  int i = 0;
#define PALVO_FIELD(name) p.name = rgb(v[i++]);
  PALVO_PALETTE_FIELDS(PALVO_FIELD)
#undef PALVO_FIELD
  return p;
}

// Undoes the sRGB transfer curve, giving linear light: 0.5 becomes about 0.214.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
}  // namespace

const PalvoColors& PalvoColors::light() {
  static const PalvoColors p = make({0xF1F3F3, 0xFFFFFF, 0xE4E9EA, 0xFFFFFF, 0xD3DADB, 0xE6EBEC, 0x101820, 0x4F5F66,
                                     0x7A8890, 0xFFFFFF, 0x0D1A1E, 0x1E353B, 0xDDE4E6, 0x1E353B, 0xDDE4E6, 0x178A4C,
                                     0xDCF2E4, 0xD0392C, 0xFBE3E0, 0xBF5F07, 0xFBEBD5, 0x0D1A1E, 0x15272C, 0x1E353B,
                                     0xEAF0F1, 0x9DB0B6, 0x0F7A8A, 0xFFFFFF, 0x2563C9, 0xE1EBFA});
  return p;
}

const PalvoColors& PalvoColors::dark() {
  static const PalvoColors p = make({0x0F1A1E, 0x16252A, 0x213238, 0x16252A, 0x2C4048, 0x243740, 0xEEF3F4, 0xB3C2C7,
                                     0x7E929A, 0x0D1A1E, 0xD3DEE1, 0xB2C3C8, 0x26393F, 0xB2C3C8, 0x26393F, 0x3BCB7E,
                                     0x123324, 0xF26B5E, 0x3D1C1C, 0xF0A23F, 0x3A2A12, 0x0A1417, 0x0F1D21, 0x173036,
                                     0xEAF0F1, 0x8FA4AB, 0x2AA7B8, 0x06191D, 0x6EA3F5, 0x172F4D});
  return p;
}

QColor mix(const QColor& a, const QColor& b, double t) {
  // The result is clamped, not t: going from 0.2 to 0.4 with t = 2 gives 0.6, and with t = 5 it
  // stops at 1.
  auto lerp = [t](double x, double y) { return std::clamp(x + (y - x) * t, 0.0, 1.0); };
  return QColor::fromRgbF(static_cast<float>(lerp(a.redF(), b.redF())), static_cast<float>(lerp(a.greenF(), b.greenF())),
                          static_cast<float>(lerp(a.blueF(), b.blueF())), static_cast<float>(lerp(a.alphaF(), b.alphaF())));
}

// Replaces the alpha that c had; the two are not multiplied.
QColor withAlpha(const QColor& c, double opacity) {
  QColor out = c;
  out.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return out;
}

PalvoColors PalvoColors::lerp(const PalvoColors* other, double t) const {
  if (other == nullptr) return *this;
  PalvoColors out;
#define PALVO_FIELD(name) out.name = mix(name, other->name, t);
  PALVO_PALETTE_FIELDS(PALVO_FIELD)
#undef PALVO_FIELD
  return out;
}

QColor hexColor(std::string_view text) {
  std::string s(text);
  // Only the first '#' goes, wherever it stands; a second one fails as a digit and the result is
  // black.
  if (const auto hash = s.find('#'); hash != std::string::npos) s.erase(hash, 1);
  // A hexadecimal integer: an optional sign, then hex digits only (no base prefix).
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long value = 0;
  // An empty text or a lone sign has no digits and also ends as black.
  bool ok = i < s.size();
  for (; i < s.size() && ok; ++i) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) ok = false;
    else value = (value << 4) | static_cast<unsigned>(d);
  }
  if (!ok) value = 0;
  // Negation wraps, so "-1" has all its low bits set and gives white.
  if (negative) value = static_cast<unsigned long long>(-static_cast<long long>(value));
  // Only the last six digits count: "FF178A4C" equals "178A4C", while the short form "FFF" is
  // 0x000FFF, not white.
  return rgb(static_cast<unsigned>(value & 0xFFFFFF));
}

// The weights add up to 1, so black gives 0 and white 1; alpha plays no part.
double relativeLuminance(const QColor& c) {
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor ringColor(const PalvoColors& p) { return withAlpha(p.primary, 0.35); }
QColor errorTextColor(const PalvoColors& p) { return mix(p.danger, p.textPrimary, 0.25); }
QColor scrimColor() { return QColor::fromRgbF(0, 0, 0, 0.5f); }

QColor toneForeground(DashTone tone, const PalvoColors& p) {
  switch (tone) {
    case DashTone::Neutral: return p.textSecondary;
    case DashTone::Accent: return p.textPrimary;
    case DashTone::Success: return mix(p.success, p.textPrimary, 0.40);
    case DashTone::Warning: return mix(p.warning, p.textPrimary, 0.45);
    case DashTone::Danger: return mix(p.danger, p.textPrimary, 0.40);
    case DashTone::Info: return mix(p.info, p.textPrimary, 0.40);
  }
  // Reached only by a value outside the enumerators, which is treated as Neutral.
  return p.textSecondary;
}

QColor toneSoft(DashTone tone, const PalvoColors& p) {
  switch (tone) {
    case DashTone::Neutral: return p.surfaceSunken;
    case DashTone::Accent: return p.primaryShade2;
    case DashTone::Success: return p.successSoft;
    case DashTone::Warning: return p.warningSoft;
    case DashTone::Danger: return p.dangerSoft;
    case DashTone::Info: return p.infoSoft;
  }
  return p.surfaceSunken;
}

QColor toneStrong(DashTone tone, const PalvoColors& p) {
  switch (tone) {
    case DashTone::Neutral: return p.textMuted;
    case DashTone::Accent: return p.primary;
    case DashTone::Success: return p.success;
    case DashTone::Warning: return p.warning;
    case DashTone::Danger: return p.danger;
    case DashTone::Info: return p.info;
  }
  return p.textMuted;
}

namespace {
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(a)); }
}  // namespace

std::vector<Shadow> elevationShadows(PalvoElevation level, bool dark) {
  switch (level) {
    case PalvoElevation::Raised: return {Shadow{24, 60, 0, black(dark ? 0.6 : 0.35)}};
    case PalvoElevation::Thumb: return {Shadow{1, 2, 0, black(dark ? 0.3 : 0.08)}};
    default: return {};
  }
}

std::vector<Shadow> modalShadows(bool dark) {
  return {Shadow{10, 15, -3, black(dark ? 0.50 : 0.10)}, Shadow{4, 6, -4, black(dark ? 0.40 : 0.10)}};
}

std::vector<Shadow> popoverShadows(bool dark) { return {Shadow{8, 24, 0, black(dark ? 0.45 : 0.12)}}; }

// The threshold is in linear light, so a grey needs channels of about 0.74, not 0.5, to count as
// light.
QColor satelliteFor(const QColor& markColor) {
  return relativeLuminance(markColor) > 0.5 ? rgb(0x2AA7B8) : rgb(0x0D6273);
}

PalvoLayout layoutFromSize(const QSizeF& size) {
  // The shorter side decides, so turning the device keeps the layout: 1280x800 and 800x1280 are
  // both Tablet, 900x500 is Phone.
  const double shorter = std::min(size.width(), size.height());
  return !std::isnan(shorter) && shorter >= 600 ? PalvoLayout::Tablet : PalvoLayout::Phone;
}

// A width of exactly 760 is not a phone width, and neither is NaN.
bool isPhoneWidth(double width) { return !std::isnan(width) && width < 760; }

}  // namespace palvo::design
