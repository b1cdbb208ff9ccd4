// The design system's QML pieces offscreen: the theme singleton, named icons,
// clipped text with its hint, the spinner and the whole-page states.
#include "icon_item.h"
#include "palvo/app/design/motion_clock.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QTest>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

namespace palvo::design {
namespace {

class DesignHarness {
 public:
  DesignHarness() {
    palvo::qml::register_palvo_design_system();
    registerBundledFonts();
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    theme()->setReducedMotion(true);
    theme()->setMode(Theme::Mode::Light);
  }
  Theme* theme() { return harness.engine().singletonInstance<Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme")); }
  QQuickItem* load(const QString& body, bool rtl = false) {
    root = harness.load(QStringLiteral("import QtQuick\nimport Palvo.Design\nRectangle { id: root; width: 640; height: 480; "
                                       "color: Theme.background; LayoutMirroring.enabled: %1; "
                                       "LayoutMirroring.childrenInherit: true\n%2\n}")
                            .arg(rtl ? "true" : "false", body)
                            .toUtf8());
    if (!root) ADD_FAILURE() << harness.errors().toStdString();
    return root;
  }
  QQuickItem* find(const char* name) { return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr; }
  palvo::testing::QmlHarness harness;
  QQuickItem* root = nullptr;
};

TEST(ThemeTest, SystemModeFollowsThePlatformAndSwitchesAtRunTime) {
  Theme theme;
  theme.setReducedMotion(true);
  theme.setPlatformDarkForTest(true);
  EXPECT_EQ(theme.mode(), Theme::Mode::System);
  EXPECT_TRUE(theme.dark());
  EXPECT_EQ(theme.background(), PalvoColors::dark().background);
  theme.setPlatformDarkForTest(false);
  EXPECT_FALSE(theme.dark());
  theme.setMode(Theme::Mode::Dark);
  EXPECT_TRUE(theme.dark());
  EXPECT_EQ(theme.surface(), PalvoColors::dark().surface);
  EXPECT_EQ(theme.motion(220), 0);
  theme.setReducedMotion(false);
  EXPECT_EQ(theme.motion(220), 220);
}

TEST(ThemeTest, ASwitchAnimatesThroughThePaletteAndEndsOnTheTarget) {
  Theme theme;
  theme.setPlatformDarkForTest(false);
  theme.setMode(Theme::Mode::Dark);  // animated over 200 ms
  EXPECT_TRUE(theme.dark());
  // The 200 ms animation runs on the event loop; wait for its end (bounded).
  QElapsedTimer waited;
  waited.start();
  while (theme.background() != PalvoColors::dark().background && waited.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(theme.background(), PalvoColors::dark().background);
}

// Reduced motion stops the brand mark where it stands and lets it go on from
// there: a clock stopped for a second must not jump by that second when it
// starts again.
TEST(MotionClockTest, HoldsItsPhaseWhileStoppedAndGoesOnFromThere) {
  MotionClock clock;
  clock.setPeriod(100000);
  clock.setRunning(true);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return clock.phase() > 0; }, std::chrono::seconds(3)));
  clock.setRunning(false);
  const qreal held = clock.phase();
  palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_EQ(clock.phase(), held);
  clock.setRunning(true);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return clock.phase() != held; }, std::chrono::seconds(3)));
  // One step of the ticker, late as it may be; the second stopped would be 0.01.
  EXPECT_GT(clock.phase(), held);
  EXPECT_LT(clock.phase() - held, 0.005);
}

TEST(PalvoIconTest, UnknownNamesTakeNoRoomAndGlyphsMirrorOnlyWhenDirectional) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(
    Row {
      PalvoIcon { objectName: "none"; name: "no.such.icon"; size: 24 }
      PalvoIcon { objectName: "glyph"; name: "checkmark"; size: 24 }
      PalvoIcon { objectName: "font"; name: "coffee"; size: 24 }
    })"));
  EXPECT_EQ(h.find("none")->implicitWidth(), 0);
  EXPECT_EQ(h.find("glyph")->property("kind").toString(), "glyph");
  EXPECT_EQ(h.find("font")->property("kind").toString(), "font");
  EXPECT_EQ(h.find("font")->implicitWidth(), 24);

  // Painted: a directional glyph flips in right to left, a plain one does not.
  auto render = [](const char* name, bool rtl) {
    PalvoIconItem item;
    item.setName(QString::fromLatin1(name));
    item.setSize(48);
    item.setRightToLeft(rtl);
    item.setSize(48);
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintGlyph(p, QRectF(0, 0, 48, 48), resolveIcon(name, rtl).glyph, Qt::black, Qt::white,
               rtl && isDirectional(resolveIcon(name, rtl).glyph));
    return image;
  };
  EXPECT_EQ(render("checkmark", false), render("checkmark", true));
  EXPECT_NE(render("chevron.forward", false), render("chevron.forward", true));
  // The forward chevron's tip is at x = 15 of 24 left to right, at 9 right to left.
  const QImage ltr = render("chevron.forward", false);
  const QImage rtl = render("chevron.forward", true);
  EXPECT_GT(qAlpha(ltr.pixel(30, 24)), 128);
  EXPECT_LT(qAlpha(ltr.pixel(18, 24)), 16);
  EXPECT_GT(qAlpha(rtl.pixel(18, 24)), 128);
  EXPECT_LT(qAlpha(rtl.pixel(30, 24)), 16);
}

// The symbol and the wordmark are the brand's artwork, in the variant their
// place asks for: the symbol's own flag, the wordmark's theme.
TEST(BrandArtworkTest, SymbolAndWordmarkDrawTheirImagesVariants) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    DesignHarness h;
    h.theme()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
    ASSERT_TRUE(h.load(R"(
      Column {
        PalvoSymbol { objectName: "primary"; size: 96 }
        PalvoSymbol { objectName: "reversed"; size: 96; reversed: true }
        PalvoWordmark { objectName: "wordmark"; width: 320 }
        KelmoSymbol { objectName: "kelmo"; size: 14 }
      })"));
    // The attendance mark in the brand's paper white in either theme.
    EXPECT_EQ(h.find("kelmo")->property("color").value<QColor>(), QColor(0xEF, 0xF3, 0xF4));
    const struct {
      const char* item;
      const char* artwork;
      const char* file;
    } cases[] = {
        {"primary", "symbolArtwork", "symbol_primary.svg"},
        {"reversed", "symbolArtwork", "symbol_reversed.svg"},
        {"wordmark", "wordmarkArtwork", dark ? "wordmark_mono_paper.svg" : "wordmark_primary.svg"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.item);
      auto* image = h.find(c.item)->findChild<QQuickItem*>(QString::fromLatin1(c.artwork));
      ASSERT_TRUE(image);
      EXPECT_TRUE(image->property("source").toUrl().toString().endsWith(QString::fromLatin1(c.file)));
      ASSERT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() != 2; }));
      EXPECT_EQ(image->property("status").toInt(), 1);  // Ready: the artwork is there
    }
    EXPECT_EQ(h.find("wordmark")->height(), 320 * 243 / 800.0);
    // Drawn: the symbol's core in the brand teal, the reversed one's in paper white.
    h.harness.window()->show();
    const QImage shot = h.harness.window()->grabWindow();
    EXPECT_EQ(QColor(shot.pixel(48, 48)), QColor(0x0D, 0x62, 0x73));
    EXPECT_EQ(QColor(shot.pixel(48, 96 + 48)), QColor(0xEF, 0xF3, 0xF4));
  }
}

TEST(ClippedTextTest, TheHintExistsOnlyWhileTheTextIsCut) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(
    PalvoClippedText { objectName: "name"; width: 400; text: "Cappuccino with oat milk" }
    PalvoClippedText { objectName: "spaces"; width: 4; text: "            "; y: 40 })"));
  auto* name = h.find("name");
  EXPECT_FALSE(name->property("clipped").toBool());
  name->setWidth(40);
  EXPECT_TRUE(name->property("clipped").toBool());
  name->setWidth(400);
  EXPECT_FALSE(name->property("clipped").toBool());
  // Blank text never shows a hint, even when cut.
  auto* spaces = h.find("spaces");
  EXPECT_TRUE(spaces->property("clipped").toBool());
  auto* hint = spaces->findChild<QQuickItem*>(QStringLiteral("holdHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->property("active").toBool());
}

// A text its row has not laid out yet has no room at all: it is not cut, and
// gets its hint only once it is laid out too narrow for its text.
TEST(ClippedTextTest, ATextNotLaidOutYetIsNotCut) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(PalvoClippedText { objectName: "late"; width: 0; text: "Cappuccino with oat milk" })"));
  auto* late = h.find("late");
  EXPECT_EQ(late->findChild<QQuickItem*>(QStringLiteral("holdHint")), nullptr);
  late->setWidth(40);
  auto* hint = late->findChild<QQuickItem*>(QStringLiteral("holdHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->property("active").toBool());
}

// A box as wide as its words, up to a limit it wraps past. Swept through
// every width, it is laid out without the engine reporting a loop (a width
// taken from Text's own implicit width moves as the breaks move), and a text
// that fits its limit is never broken onto a second line.
QStringList g_design_messages;
void keep_message(QtMsgType, const QMessageLogContext&, const QString& message) { g_design_messages << message; }

TEST(FitTextTest, HugsItsWordsAndWrapsPastItsLimitWithoutALoop) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(
    Item {
        id: box; objectName: "box"; width: 300; height: 100
        PalvoFitText { objectName: "fit"; width: Math.min(naturalWidth, box.width); wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
    })"));
  auto* box = h.find("box");
  auto* fit = h.find("fit");
  ASSERT_TRUE(box && fit);
  const QStringList texts = {QStringLiteral("سارة محمود"), QStringLiteral("A very long customer name indeed here"),
                             QStringLiteral("Straße Müller"), QStringLiteral("ماريا عبد الرحمن")};
  const QStringList fonts = {QStringLiteral("body"), QStringLiteral("bodyStrong"), QStringLiteral("sectionTitle"),
                             QStringLiteral("small"), QStringLiteral("tableHeader")};
  const auto previous = qInstallMessageHandler(keep_message);
  for (const auto& font : fonts) {
    fit->setProperty("font", h.theme()->property(font.toLatin1()));
    for (const auto& text : texts) {
      fit->setProperty("text", text);
      box->setWidth(1000);
      EXPECT_EQ(fit->property("lineCount").toInt(), 1) << font.toStdString() << ": " << text.toStdString();
      EXPECT_LT(fit->width(), 1000);
      for (qreal width = 300; width > 5; width -= 0.25) box->setWidth(width);
      EXPECT_EQ(fit->property("lineCount").toInt(), 2);
      EXPECT_LE(fit->width(), 5.25);
    }
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(g_design_messages.isEmpty()) << g_design_messages.join(QLatin1Char('\n')).toStdString();
}

// The bubble exists once it has been asked for, as the hint's own child, and
// is of the height of its text.
TEST(HoldHintTest, TheBubbleIsMadeTheFirstTimeItShows) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(Item { x: 40; y: 80; width: 120; height: 40
                          PalvoHoldHint { objectName: "hint"; message: "Sold out since noon" } })"));
  auto* hint = h.find("hint");
  const auto bubble = [&]() -> QObject* {
    for (QObject* o : hint->children())
      if (o->inherits("QQuickPopup")) return o;
    return nullptr;
  };
  EXPECT_EQ(bubble(), nullptr);
  EXPECT_FALSE(hint->property("shown").toBool());
  hint->setProperty("focusShown", true);
  ASSERT_NE(bubble(), nullptr);
  EXPECT_TRUE(hint->property("shown").toBool());
  EXPECT_GT(bubble()->property("height").toDouble(), 20);
  hint->setProperty("focusShown", false);
  EXPECT_FALSE(hint->property("shown").toBool());
  hint->setProperty("message", QString());
  hint->setProperty("focusShown", true);
  EXPECT_FALSE(hint->property("shown").toBool()) << "an empty message shows nothing";
}

// The pointer resting on the hint shows it after a moment and leaving hides
// it; the waits are made only once the pointer comes.
TEST(HoldHintTest, ShowsWhileThePointerRestsOnIt) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(Item { x: 40; y: 80; width: 120; height: 40
                          PalvoHoldHint { objectName: "hint"; message: "Sold out since noon" } })"));
  auto* hint = h.find("hint");
  EXPECT_EQ(hint->property("waits").value<QObject*>(), nullptr);
  QWindow* w = h.harness.window();
  QTest::mouseMove(w, QPoint(10, 10));
  QTest::mouseMove(w, QPoint(90, 100));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hint->property("shown").toBool(); }, 3000)) << "shown after a rest";
  EXPECT_NE(hint->property("waits").value<QObject*>(), nullptr);
  QTest::mouseMove(w, QPoint(300, 300));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->property("shown").toBool(); }, 3000)) << "hidden on leaving";
}

// A press hides the resting hint and it stays hidden while the pointer stays
// (the menu the press opened is not covered); leaving and coming back shows it
// again.
TEST(HoldHintTest, APressHidesTheRestingHintUntilThePointerLeaves) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(Item { x: 40; y: 80; width: 120; height: 40
                          PalvoHoldHint { objectName: "hint"; message: "Actions" } })"));
  auto* hint = h.find("hint");
  QWindow* w = h.harness.window();
  QTest::mouseMove(w, QPoint(10, 10));
  QTest::mouseMove(w, QPoint(90, 100));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hint->property("shown").toBool(); }, 3000));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(90, 100));
  EXPECT_FALSE(hint->property("shown").toBool()) << "hidden by the press";
  EXPECT_FALSE(hint->property("waits").value<QObject*>()->property("resting").toBool())
      << "no new rest while the pointer stays";
  QTest::mouseMove(w, QPoint(300, 300));
  QTest::mouseMove(w, QPoint(90, 100));
  EXPECT_TRUE(QTest::qWaitFor([&] { return hint->property("shown").toBool(); }, 3000)) << "back after leaving";
}

TEST(SpinnerTest, StrokeByItsSize) {
  DesignHarness h;
  ASSERT_TRUE(h.load(R"(
    PalvoSpinner { objectName: "small"; size: 19.9 }
    PalvoSpinner { objectName: "large"; size: 20 })"));
  EXPECT_DOUBLE_EQ(h.find("small")->property("strokeWidth").toDouble(), 2);
  EXPECT_DOUBLE_EQ(h.find("large")->property("strokeWidth").toDouble(), 2.5);
  EXPECT_EQ(h.find("large")->property("color").value<QColor>(), h.theme()->textSecondary());
  h.theme()->setMode(Theme::Mode::Dark);
  EXPECT_EQ(h.find("large")->property("color").value<QColor>(), PalvoColors::dark().textSecondary);
}

TEST(StatesTest, ErrorStateRetriesAndStaysWithinItsColumnInBothDirections) {
  for (bool rtl : {false, true}) {
    DesignHarness h;
    h.theme()->setMode(rtl ? Theme::Mode::Dark : Theme::Mode::Light);
    QQuickItem* root = h.load(R"(
      property int retries: 0
      PalvoPageScaffold {
        anchors.fill: parent
        ErrorState {
          objectName: "failure"; anchors.fill: parent
          message: "content hash mismatch: App 12 but corelink 34. " + "A long explanation. ".repeat(30)
          retryLabel: "Retry"
          onRetry: root.retries++
        }
      })", rtl);
    ASSERT_TRUE(root);
    auto* message = h.find("failureMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->width(), 520);
    auto* retry = h.find("failureRetry");
    ASSERT_NE(retry, nullptr);
    QMetaObject::invokeMethod(retry, "tapped");
    EXPECT_EQ(root->property("retries").toInt(), 1);
    QDir().mkpath(QStringLiteral(PALVO_DESIGN_SHOTS));
    EXPECT_TRUE(h.harness.save_png(QStringLiteral(PALVO_DESIGN_SHOTS "/error-%1.png").arg(rtl ? "rtl-dark" : "ltr-light")));
  }
}

}  // namespace
}  // namespace palvo::design
