#pragma once
// The theme as QML sees it (singleton `Theme` of Palvo.Design): the current
// palette (light or dark, interpolated over 200 ms when it changes), the
// derived colours, the text styles as fonts, shadows, and the motion rule.
// QML files take every colour from here and never write a colour literal.
//
// Qt 6.4 has no colour-scheme hint and no reduced-motion flag: the "system"
// mode reads the lightness of the platform palette's window colour, and
// reduced motion is off until something sets it; the program has it follow
// the desktop's setting (DesktopMotion, desktop_motion.h).

#include "palvo/app/design/colors.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace palvo::design {

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)

#define PALVO_THEME_PROP(name) Q_PROPERTY(QColor name READ name NOTIFY paletteChanged)
  PALVO_THEME_PROP(background)
  PALVO_THEME_PROP(surface)
  PALVO_THEME_PROP(surfaceSunken)
  PALVO_THEME_PROP(surfaceRaised)
  PALVO_THEME_PROP(border)
  PALVO_THEME_PROP(divider)
  PALVO_THEME_PROP(textPrimary)
  PALVO_THEME_PROP(textSecondary)
  PALVO_THEME_PROP(textMuted)
  PALVO_THEME_PROP(onPrimary)
  PALVO_THEME_PROP(primary)
  PALVO_THEME_PROP(primaryShade1)
  PALVO_THEME_PROP(primaryShade2)
  PALVO_THEME_PROP(primaryShade3)
  PALVO_THEME_PROP(primaryShade4)
  PALVO_THEME_PROP(success)
  PALVO_THEME_PROP(successSoft)
  PALVO_THEME_PROP(danger)
  PALVO_THEME_PROP(dangerSoft)
  PALVO_THEME_PROP(warning)
  PALVO_THEME_PROP(warningSoft)
  PALVO_THEME_PROP(chromeBackground)
  PALVO_THEME_PROP(chromeRaised)
  PALVO_THEME_PROP(chromeActive)
  PALVO_THEME_PROP(chromeText)
  PALVO_THEME_PROP(chromeMuted)
  PALVO_THEME_PROP(accent)
  PALVO_THEME_PROP(onAccent)
  PALVO_THEME_PROP(info)
  PALVO_THEME_PROP(infoSoft)
  PALVO_THEME_PROP(ring)
  PALVO_THEME_PROP(errorText)
  PALVO_THEME_PROP(scrim)
  PALVO_THEME_PROP(transparent)
#undef PALVO_THEME_PROP

  // Text styles (the kit's DashType and the design system's PalvoType).
#define PALVO_FONT_PROP(name) Q_PROPERTY(QFont name READ name##Font CONSTANT)
  PALVO_FONT_PROP(body)
  PALVO_FONT_PROP(bodyMedium)
  PALVO_FONT_PROP(bodyStrong)
  PALVO_FONT_PROP(small)
  PALVO_FONT_PROP(smallMedium)
  PALVO_FONT_PROP(smallStrong)
  PALVO_FONT_PROP(meta)
  PALVO_FONT_PROP(mono)
  PALVO_FONT_PROP(monoMedium)
  PALVO_FONT_PROP(monoStrong)
  PALVO_FONT_PROP(pageTitle)
  PALVO_FONT_PROP(paneTitle)
  PALVO_FONT_PROP(sectionTitle)
  PALVO_FONT_PROP(tableHeader)
  PALVO_FONT_PROP(display)
  PALVO_FONT_PROP(title)
  PALVO_FONT_PROP(palvoBody)
  PALVO_FONT_PROP(bodySm)
  PALVO_FONT_PROP(numLg)
#undef PALVO_FONT_PROP
  Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
  // The brand's fixed colours (not part of the palette): the symbol's teal,
  // its light satellite and the paper white of marks on dark chrome.
  Q_PROPERTY(QColor brandPrimary READ brandPrimary CONSTANT)
  Q_PROPERTY(QColor brandLight READ brandLight CONSTANT)
  Q_PROPERTY(QColor brandPaper READ brandPaper CONSTANT)
  // A business's own brand when it has set none: its accent (the card
  // previews' default; background and text default to brandPrimary and
  // brandPaper), and the plain white and black that previews of the
  // business's own pages draw on, whatever the program's theme.
  Q_PROPERTY(QColor brandAccent READ brandAccent CONSTANT)
  Q_PROPERTY(QColor plainWhite READ plainWhite CONSTANT)
  Q_PROPERTY(QColor plainBlack READ plainBlack CONSTANT)
  // The theme itself, notifying on every palette change: bindings that call a
  // palette-dependent method go through it ("Theme.colors.toneSoft(tone)") so
  // they are evaluated again when the theme switches.
  Q_PROPERTY(palvo::design::Theme* colors READ self NOTIFY paletteChanged)

 public:
  enum class Mode { System, Light, Dark };
  Q_ENUM(Mode)
  enum class Tone { Neutral, Accent, Success, Warning, Danger, Info };
  Q_ENUM(Tone)

  explicit Theme(QObject* parent = nullptr);
  static Theme* create(QQmlEngine* engine, QJSEngine* js);

  Mode mode() const { return mode_; }
  void setMode(Mode m);
  bool dark() const { return dark_; }
  bool reducedMotion() const { return reduced_motion_; }
  void setReducedMotion(bool on);
  const PalvoColors& palette() const { return shown_; }
  Theme* self() { return this; }

#define PALVO_FIELD(name) QColor name() const { return shown_.name; }
  PALVO_PALETTE_FIELDS(PALVO_FIELD)
#undef PALVO_FIELD
  QColor ring() const { return ringColor(shown_); }
  QColor errorText() const { return errorTextColor(shown_); }
  QColor scrim() const { return scrimColor(); }
  QColor transparent() const { return QColor(Qt::transparent); }

#define PALVO_FONT_GETTER(name) QFont name##Font() const;
  PALVO_FONT_GETTER(body)
  PALVO_FONT_GETTER(bodyMedium)
  PALVO_FONT_GETTER(bodyStrong)
  PALVO_FONT_GETTER(small)
  PALVO_FONT_GETTER(smallMedium)
  PALVO_FONT_GETTER(smallStrong)
  PALVO_FONT_GETTER(meta)
  PALVO_FONT_GETTER(mono)
  PALVO_FONT_GETTER(monoMedium)
  PALVO_FONT_GETTER(monoStrong)
  PALVO_FONT_GETTER(pageTitle)
  PALVO_FONT_GETTER(paneTitle)
  PALVO_FONT_GETTER(sectionTitle)
  PALVO_FONT_GETTER(tableHeader)
  PALVO_FONT_GETTER(display)
  PALVO_FONT_GETTER(title)
  PALVO_FONT_GETTER(palvoBody)
  PALVO_FONT_GETTER(bodySm)
  PALVO_FONT_GETTER(numLg)
#undef PALVO_FONT_GETTER
  QString iconFamily() const;
  QColor brandPrimary() const { return QColor(0x0D, 0x62, 0x73); }
  QColor brandLight() const { return QColor(0x2A, 0xA7, 0xB8); }
  QColor brandPaper() const { return QColor(0xEF, 0xF3, 0xF4); }
  QColor brandAccent() const { return QColor(0x2E, 0x94, 0xA6); }
  QColor plainWhite() const { return QColor(0xFF, 0xFF, 0xFF); }
  QColor plainBlack() const { return QColor(0, 0, 0); }

  // A style by name with an optional size (> 0) and weight (> 0) of its own.
  Q_INVOKABLE QFont font(const QString& style, double size = -1, int weight = -1) const;
  // The style's line height as a multiple of its size (1.0 when it sets none).
  Q_INVOKABLE double lineHeight(const QString& style) const;
  Q_INVOKABLE QFont statFigure(double size) const;
  Q_INVOKABLE QFont withLetterSpacing(const QFont& font, double px) const;

  Q_INVOKABLE QColor toneForeground(int tone) const;
  Q_INVOKABLE QColor toneSoft(int tone) const;
  Q_INVOKABLE QColor toneStrong(int tone) const;
  Q_INVOKABLE QColor mix(const QColor& a, const QColor& b, double t) const;
  Q_INVOKABLE QColor alpha(const QColor& c, double opacity) const;
  Q_INVOKABLE QColor hex(const QString& text) const;
  // Shadows as a list of {dy, blur, spread, color}.
  Q_INVOKABLE QVariantList modalShadows() const;
  Q_INVOKABLE QVariantList popoverShadows() const;
  Q_INVOKABLE QVariantList elevation(int level) const;
  // The motion rule: zero under reduced motion, else the duration.
  Q_INVOKABLE int motion(int ms) const { return reduced_motion_ ? 0 : ms; }
  Q_INVOKABLE bool isPhone(double windowWidth) const { return isPhoneWidth(windowWidth); }
  // The platform's light selection click. Desktop platforms have none: it
  // does nothing and never fails.
  Q_INVOKABLE void selectionHaptic() const {}

  // Test hook: the platform's darkness for the "system" mode.
  void setPlatformDarkForTest(std::optional<bool> dark);

 signals:
  void modeChanged();
  void darkChanged();
  void paletteChanged();
  void reducedMotionChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool platformDark() const;
  void recompute(bool animate);
  Mode mode_ = Mode::System;
  bool dark_ = false;
  bool reduced_motion_ = false;
  std::optional<bool> platform_dark_override_;
  PalvoColors from_;
  PalvoColors target_;
  PalvoColors shown_;
  QVariantAnimation animation_;
};

}  // namespace palvo::design
