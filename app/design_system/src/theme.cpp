/*
 * Keeps the palette the interface is painted with, moves it between light and dark, and hands out
 * fonts, tones and shadows. Mode changes, the platform's palette event and the test override end
 * in recompute(), which picks a target palette and either starts the animation or jumps to it.
 * Tones are mixed from shown_, which may be halfway through a blend, while shadows follow dark_,
 * which flips at once. Fonts come from a cache shared by every Theme in the process and emptied
 * when the application ends.
 */
#include "palvo/app/design/theme.h"

#include "palvo/app/design/typography.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

#include <map>
#include <tuple>

namespace palvo::design {

namespace {
// The map keys are what the receivers look the values up by, so renaming one here breaks them
// without a compile error. The order of the shadows is kept.
QVariantList shadowList(const std::vector<Shadow>& shadows) {
  QVariantList out;
  for (const auto& s : shadows) {
    out.push_back(QVariantMap{{"dy", s.dy}, {"blur", s.blur}, {"spread", s.spread}, {"color", s.color}});
  }
  return out;
}
}  // namespace

Theme::Theme(QObject* parent) : QObject(parent) {
  registerBundledFonts();
  dark_ = platformDark();
  // shown_, from_ and target_ start equal, so nothing blends in at startup and the first switch
  // has a real palette to start from.
  target_ = dark_ ? PalvoColors::dark() : PalvoColors::light();
  shown_ = target_;
  from_ = target_;
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(200);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // v runs from 0 to 1, and at 1 lerp gives target_ exactly, so a finished switch leaves no
    // rounding residue in shown_.
    shown_ = from_.lerp(&target_, v.toDouble());
    emit paletteChanged();
  });
  if (qApp) qApp->installEventFilter(this);
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) { return new Theme(); }

bool Theme::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application object sees the events of other objects too, hence the test on
  // watched. With a fixed mode the platform's change is ignored. The base class result is returned
  // so that the event still reaches its receiver.
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && mode_ == Mode::System) {
    recompute(true);
  }
  return QObject::eventFilter(watched, event);
}

bool Theme::platformDark() const {
  if (platform_dark_override_) return *platform_dark_override_;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // Lightness runs from 0 to 255: a #202020 window gives 32 and counts as dark, while 128 already
  // counts as light. Without a GUI application there is no palette to read, and the answer is
  // light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Theme::setMode(Mode m) {
  if (m == mode_) return;
  mode_ = m;
  // Sent before recompute(), so a handler of modeChanged still reads the old dark_ and palette.
  emit modeChanged();
  recompute(true);
}

void Theme::setReducedMotion(bool on) {
  if (on == reduced_motion_) return;
  reduced_motion_ = on;
  emit reducedMotionChanged();
}

void Theme::setPlatformDarkForTest(std::optional<bool> dark) {
  platform_dark_override_ = dark;
  recompute(false);
}

void Theme::recompute(bool animate) {
  const bool dark = mode_ == Mode::Dark || (mode_ == Mode::System && platformDark());
  const PalvoColors& target = dark ? PalvoColors::dark() : PalvoColors::light();
  const bool changed = dark != dark_;
  dark_ = dark;
  // Going from System on a dark platform to Dark ends here: the mode differs but the colours do
  // not. A blend already under way to the same target is left running.
  if (target == target_ && !changed) return;
  animation_.stop();
  // Starting from the colours on screen, not from the old target, keeps a switch reversed halfway
  // free of a jump. The animation is stopped first so that it cannot step between palettes that
  // are being replaced.
  from_ = shown_;
  target_ = target;
  if (animate && !reduced_motion_) {
    animation_.start();
  } else {
    shown_ = target_;
    emit paletteChanged();
  }
  if (changed) emit darkChanged();
}

namespace {

// Every label, button and cell of a page asks for one of a few fonts. Copies of
// one QFont share its private data, and with it the font engine resolved on its
// first use; a QFont built afresh for each text is resolved again for each.
// The theme is used on the UI thread only. The fonts are let go before the
// application takes the font database down.
using FontKey = std::tuple<bool, int, double, bool, double>;
std::map<FontKey, QFont>& madeFonts() {
  static std::map<FontKey, QFont> fonts;
  return fonts;
}
bool g_fonts_released_at_exit = false;

QFont fontOf(const TextStyle& style) {
  if (!g_fonts_released_at_exit) {
    // The routine runs while the application object is being destroyed. Clearing the flag there
    // lets a later application in the same process register its own routine.
    qAddPostRoutine([] {
      madeFonts().clear();
      g_fonts_released_at_exit = false;
    });
    g_fonts_released_at_exit = true;
  }
  // Whether spacing is set is a field of its own, so an explicit 0 and no spacing stay separate.
  // Line height is left out because TextStyle::font() does not use it: h1 and pageTitle share one
  // entry.
  const FontKey key{style.mono, style.weight, style.size, style.letterSpacing.has_value(),
                    style.letterSpacing.value_or(0)};
  auto& fonts = madeFonts();
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, style.font()).first;
  return it->second;
}

}  // namespace

// The first argument names the method and the second the style getter: body makes bodyFont() from
// dash_type::body(), while palvoBody makes palvoBodyFont() from palvo_type::body().
#define PALVO_FONT_DEF(name, style) \
  QFont Theme::name##Font() const { return fontOf(style()); }
PALVO_FONT_DEF(body, dash_type::body)
PALVO_FONT_DEF(bodyMedium, dash_type::bodyMedium)
PALVO_FONT_DEF(bodyStrong, dash_type::bodyStrong)
PALVO_FONT_DEF(small, dash_type::small)
PALVO_FONT_DEF(smallMedium, dash_type::smallMedium)
PALVO_FONT_DEF(smallStrong, dash_type::smallStrong)
PALVO_FONT_DEF(meta, dash_type::meta)
PALVO_FONT_DEF(mono, dash_type::mono)
PALVO_FONT_DEF(monoMedium, dash_type::monoMedium)
PALVO_FONT_DEF(monoStrong, dash_type::monoStrong)
PALVO_FONT_DEF(pageTitle, dash_type::pageTitle)
PALVO_FONT_DEF(paneTitle, dash_type::paneTitle)
PALVO_FONT_DEF(sectionTitle, dash_type::sectionTitle)
PALVO_FONT_DEF(tableHeader, dash_type::tableHeader)
PALVO_FONT_DEF(display, palvo_type::display)
PALVO_FONT_DEF(title, palvo_type::title)
PALVO_FONT_DEF(palvoBody, palvo_type::body)
PALVO_FONT_DEF(bodySm, palvo_type::bodySm)
PALVO_FONT_DEF(numLg, palvo_type::numLg)
#undef PALVO_FONT_DEF

QString Theme::iconFamily() const { return QString::fromLatin1(kIconFamily); }

QFont Theme::font(const QString& style, double size, int weight) const {
  // An unknown name falls back to the body style, and a size or weight of 0 or less keeps the
  // style's own. An unknown name with size 18 and weight 0 gives body at 18 with weight 400.
  auto s = styleByName(style.toStdString()).value_or(dash_type::body());
  if (size > 0) s = s.withSize(size);
  if (weight > 0) s = s.withWeight(weight);
  return fontOf(s);
}

double Theme::lineHeight(const QString& style) const {
  const auto s = styleByName(style.toStdString());
  return s && s->height ? *s->height : 1.0;
}

QFont Theme::statFigure(double size) const { return fontOf(dash_type::statFigure(size)); }

QFont Theme::withLetterSpacing(const QFont& font, double px) const {
  // Changing the copy detaches it from the shared data, so a font that came from the cache keeps
  // its own spacing there.
  QFont f = font;
  f.setLetterSpacing(QFont::AbsoluteSpacing, px);
  return f;
}

QColor Theme::toneForeground(int tone) const { return design::toneForeground(static_cast<DashTone>(tone), shown_); }
QColor Theme::toneSoft(int tone) const { return design::toneSoft(static_cast<DashTone>(tone), shown_); }
QColor Theme::toneStrong(int tone) const { return design::toneStrong(static_cast<DashTone>(tone), shown_); }
QColor Theme::mix(const QColor& a, const QColor& b, double t) const { return design::mix(a, b, t); }
QColor Theme::alpha(const QColor& c, double opacity) const { return withAlpha(c, opacity); }
QColor Theme::hex(const QString& text) const { return hexColor(text.toStdString()); }
QVariantList Theme::modalShadows() const { return shadowList(design::modalShadows(dark_)); }
QVariantList Theme::popoverShadows() const { return shadowList(design::popoverShadows(dark_)); }
QVariantList Theme::elevation(int level) const {
  return shadowList(elevationShadows(static_cast<PalvoElevation>(level), dark_));
}

}  // namespace palvo::design
