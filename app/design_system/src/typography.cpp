/*
 * Defines the text styles and turns them into QFont objects. The palvo_type ramp holds the base
 * styles, and dash_type derives its own from them by changing size, weight, height or spacing, so
 * an edit to the ramp carries over. Each fixed style is built on first use and then lives as long
 * as the process, which makes the order of initialisation harmless and the returned references
 * lasting. styleByName() reaches the same getters by text, and registerBundledFonts() loads the
 * font files that the families need.
 */
#include "palvo/app/design/typography.h"
#include "palvo/numbers.h"

#include <QFontDatabase>
#include <QStringList>

#include <map>
#include <string>

namespace palvo::design {

QFont TextStyle::font() const {
  QFont f(QString::fromLatin1(mono ? kMonoFamily : kSansFamily));
  // The sans family comes second so that characters the mono face lacks are drawn from it.
  if (mono) f.setFamilies({QString::fromLatin1(kMonoFamily), QString::fromLatin1(kSansFamily)});
  f.setPixelSize(palvo::numbers::whole_number<int>(size));
  // Sizes such as 13.5 keep their fraction.
  if (size != palvo::numbers::whole_number<int>(size)) f.setPointSizeF(size * 0.75);
  f.setWeight(static_cast<QFont::Weight>(weight));
  if (letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
  f.setKerning(true);
  return f;
}

namespace {
TextStyle sans(int weight, double size, std::optional<double> height = {}, std::optional<double> spacing = {}) {
  // The parameters take height before spacing, but TextStyle holds spacing before height, so the
  // two swap places here. display() passes nullopt for the height to reach the spacing of -0.5.
  return TextStyle{false, weight, size, spacing, height};
}
TextStyle mono(int weight, double size) { return TextStyle{true, weight, size, std::nullopt, std::nullopt}; }
}  // namespace

namespace palvo_type {
const TextStyle& display() { static const auto s = sans(700, 34, std::nullopt, -0.5); return s; }
const TextStyle& h1() { static const auto s = sans(700, 28, 1.0, -0.4); return s; }
const TextStyle& h2() { static const auto s = sans(700, 22, 1.1, -0.2); return s; }
const TextStyle& h3() { static const auto s = sans(600, 18, 1.2); return s; }
const TextStyle& title() { static const auto s = sans(600, 16); return s; }
const TextStyle& body() { static const auto s = sans(500, 15); return s; }
const TextStyle& bodySm() { static const auto s = sans(500, 13); return s; }
const TextStyle& label() { static const auto s = sans(700, 12); return s; }
const TextStyle& labelSm() { static const auto s = sans(600, 11); return s; }
const TextStyle& num() { static const auto s = mono(600, 13); return s; }
const TextStyle& numLg() { static const auto s = mono(600, 16); return s; }
const TextStyle& numXl() { static const auto s = mono(700, 30); return s; }
}  // namespace palvo_type

namespace dash_type {
using namespace palvo_type;
// Inside this namespace an unqualified body() means this one, which hides palvo_type's, so
// bodyMedium and bodyStrong build on size 14 and weight 400, not on 15 and 500.
const TextStyle& body() { static const auto s = bodySm().withSize(14).withWeight(400).withHeight(1.43); return s; }
const TextStyle& bodyMedium() { static const auto s = body().withWeight(500); return s; }
const TextStyle& bodyStrong() { static const auto s = body().withWeight(600); return s; }
const TextStyle& small() { static const auto s = label().withWeight(400).withHeight(1.33); return s; }
const TextStyle& smallMedium() { static const auto s = small().withWeight(500); return s; }
const TextStyle& smallStrong() { static const auto s = small().withWeight(600); return s; }
const TextStyle& meta() { static const auto s = bodySm().withWeight(400).withHeight(1.38); return s; }
const TextStyle& mono() { static const auto s = num().withWeight(400); return s; }
const TextStyle& monoMedium() { static const auto s = num().withWeight(500); return s; }
const TextStyle& monoStrong() { return num(); }
const TextStyle& pageTitle() { static const auto s = h1().withHeight(1.15); return s; }
// Tied to h2: 22 + 2 gives 24, with the weight still that of h1.
const TextStyle& pageTitlePhone() { static const auto s = h1().withSize(h2().size + 2).withHeight(1.15); return s; }
const TextStyle& paneTitle() { static const auto s = h3().withHeight(1.25); return s; }
const TextStyle& sectionTitle() { static const auto s = title().withHeight(1.3); return s; }
const TextStyle& tableHeader() {
  // Spacing is in pixels, worked out as a share of the size: 0.06 * 11 = 0.66.
  static const auto s = labelSm().withLetterSpacing(0.06 * labelSm().size).withHeight(1.2);
  return s;
}
// Returned by value because it depends on the argument. The spacing tightens as the figure grows:
// size 40 gives -1 pixel, size 20 gives -0.5.
TextStyle statFigure(double size) {
  return numXl().withSize(size).withWeight(600).withLetterSpacing(-0.025 * size).withHeight(1.0);
}
}  // namespace dash_type

std::optional<TextStyle> styleByName(std::string_view name) {
  using Getter = const TextStyle& (*)();
  // The table holds getters, so a style is built only when it is asked for. std::less<> lets
  // find() take the string_view without making a std::string. "body" is the dash_type style and
  // "palvoBody" the ramp's. statFigure has no entry, as it needs a size.
  static const std::map<std::string, Getter, std::less<>> table = {
      {"display", palvo_type::display}, {"h1", palvo_type::h1}, {"h2", palvo_type::h2}, {"h3", palvo_type::h3},
      {"title", palvo_type::title}, {"palvoBody", palvo_type::body}, {"bodySm", palvo_type::bodySm},
      {"label", palvo_type::label}, {"labelSm", palvo_type::labelSm}, {"num", palvo_type::num},
      {"numLg", palvo_type::numLg}, {"numXl", palvo_type::numXl}, {"body", dash_type::body},
      {"bodyMedium", dash_type::bodyMedium}, {"bodyStrong", dash_type::bodyStrong}, {"small", dash_type::small},
      {"smallMedium", dash_type::smallMedium}, {"smallStrong", dash_type::smallStrong}, {"meta", dash_type::meta},
      {"mono", dash_type::mono}, {"monoMedium", dash_type::monoMedium}, {"monoStrong", dash_type::monoStrong},
      {"pageTitle", dash_type::pageTitle}, {"pageTitlePhone", dash_type::pageTitlePhone},
      {"paneTitle", dash_type::paneTitle}, {"sectionTitle", dash_type::sectionTitle},
      {"tableHeader", dash_type::tableHeader}};
  const auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  // The caller gets a copy, so Theme::font() can change size and weight without touching the
  // shared style.
  return it->second();
}

bool registerBundledFonts() {
  // Runs once per process, however many Theme objects are made. Later calls repeat the first
  // result, including a failure, without trying again.
  static const bool ok = [] {
    bool all = true;
    const QStringList files = {
        "IBMPlexSansArabic-Regular", "IBMPlexSansArabic-Medium", "IBMPlexSansArabic-SemiBold",
        "IBMPlexSansArabic-Bold",    "IBMPlexMono-Regular",      "IBMPlexMono-Medium",
        "IBMPlexMono-SemiBold",      "IBMPlexMono-Bold",         "lucide"};
    for (const auto& f : files) {
      const QString path = QStringLiteral(":/qt/qml/Palvo/Design/assets/fonts/") + f + QStringLiteral(".ttf");
      // A negative id means the file could not be loaded. The loop goes on, so one bad file does
      // not cost the others.
      if (QFontDatabase::addApplicationFont(path) < 0) all = false;
    }
    return all;
  }();
  return ok;
}

}  // namespace palvo::design
