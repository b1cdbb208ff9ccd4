// The kit's controls loaded offscreen: their states and interaction (press,
// keyboard activation and the focus ring, disabled and loading), in both
// themes and both languages.
#include "kit_fixture.h"
#include "kit_parts.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace palvo::kit {
namespace {

using testing::KitHarness;

QColor colorOf(QQuickItem* item, const char* property = "color") { return item->property(property).value<QColor>(); }

// The colour a control's face shows: a pixel of its box beside the label (in
// its side padding), read from the rendered window.
QColor faceColorOf(KitHarness& h, QQuickItem* control) {
  const QImage shot = h.harness.window()->grabWindow();
  return shot.pixelColor(control->mapToScene(QPointF(3, control->height() / 2)).toPoint());
}

void pressKey(QQuickWindow* w, Qt::Key key, bool repeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
  QCoreApplication::sendEvent(w, &press);
}

TEST(DashButtonTest, ADisabledPrimaryButtonIsGreyAndIgnoresClicksEnterAndSpace) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property int taps: 0
    DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; enabled: false; onActivated: root.taps++ })"));
  auto* b = h.find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(faceColorOf(h, b), h.theme()->surfaceSunken());
  EXPECT_EQ(b->property("foreground").value<QColor>(), h.theme()->textMuted());
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
  b->forceActiveFocus(Qt::TabFocusReason);
  pressKey(h.harness.window(), Qt::Key_Return);
  pressKey(h.harness.window(), Qt::Key_Space);
  EXPECT_EQ(h.root->property("taps").toInt(), 0);
  EXPECT_FALSE(b->hasActiveFocus());
}

// A button made disabled (a Save before any change) that is then enabled
// joins the Tab order, takes hover and says it is interactive; disabled
// again, it leaves them.
TEST(DashButtonTest, AButtonEnabledAfterItWasMadeIsReachedByTab) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property bool ready: false
    Column {
      DashButton { objectName: "first"; text: "Back" }
      DashButton { objectName: "save"; text: "Save"; enabled: root.ready }
    })"));
  auto* first = h.find("first");
  auto* save = h.find("save");
  for (const bool ready : {true, false}) {
    h.root->setProperty("ready", ready);
    EXPECT_EQ(save->property("interactive").toBool(), ready);
    EXPECT_EQ(save->activeFocusOnTab(), ready);
    EXPECT_EQ(save->acceptHoverEvents(), ready);
    EXPECT_EQ(first->nextItemInFocusChain(true) == save, ready);
  }
}

// An object whose meta object is whatever the test puts at one address, as
// when an engine's QML type is freed and a later one is made where it was.
struct ObjectOfAReusedAddress : QObject {
  QMetaObject at = QObject::staticMetaObject;
  const QMetaObject* metaObject() const override { return &at; }
};

// The kit connects its parts by name and keeps the look-ups; a look-up kept
// by the meta object's address answered for a freed class with the one made
// at its address after it.
TEST(KitPartsTest, ConnectionsByNameFollowTheClassAtAnAddress) {
  QObject sender;
  auto receiver = std::make_unique<ObjectOfAReusedAddress>();
  QStringList warned;
  {
    testing::NoWarnings quiet;
    connectByName(&sender, "destroyed()", receiver.get(), "stop()");  // a plain object has no stop()
    warned = testing::g_warnings;
    testing::g_warnings.clear();
  }
  EXPECT_EQ(warned.size(), 1);
  receiver->at = QTimer::staticMetaObject;  // another class, at the same address
  {
    testing::NoWarnings quiet;
    connectByName(&sender, "destroyed()", receiver.get(), "stop()");
  }
  // Connected: taken off again before the sender's destroyed() could reach it.
  EXPECT_TRUE(QObject::disconnect(&sender, nullptr, receiver.get(), nullptr));
}

TEST(DashButtonTest, ClicksEnterAndEverySpaceRepeatActivate) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    property int intents: 0
    DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; onActivated: root.taps++; onIntent: root.intents++ })");
  ASSERT_TRUE(root);
  auto* b = h.find("b");
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(root->property("taps").toInt(), 1);
  EXPECT_GE(root->property("intents").toInt(), 1);  // pointer down reports intent
  EXPECT_FALSE(b->property("focusShown").toBool()) << "a mouse press alone shows no ring";
  h.root->forceActiveFocus();
  b->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_TRUE(b->property("focusShown").toBool());
  pressKey(h.harness.window(), Qt::Key_Return);
  pressKey(h.harness.window(), Qt::Key_Space);
  pressKey(h.harness.window(), Qt::Key_Space, true);
  pressKey(h.harness.window(), Qt::Key_Space, true);
  EXPECT_EQ(root->property("taps").toInt(), 5);
}

// A hover hint rides on top of the button; it must leave the click to the button,
// and a long press still shows it.
TEST(DashButtonTest, AButtonWithAHintStillActivatesOnAMouseClick) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    property int iconTaps: 0
    DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; tooltip: "Saves the page"; onActivated: root.taps++ }
    DashIconButton { objectName: "i"; x: 20; y: 100; icon.name: "plus"; label: "Add"; onActivated: root.iconTaps++ })");
  ASSERT_TRUE(root);
  auto* w = h.harness.window();
  QTest::mouseMove(w, QPoint(40, 40));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(42, 41));
  QTest::mouseMove(w, QPoint(40, 120));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 120));
  EXPECT_EQ(root->property("taps").toInt(), 2);
  EXPECT_EQ(root->property("iconTaps").toInt(), 1);

  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(40, 120));
  QTest::qWait(1000);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 120));
  bool shown = false;
  for (auto* item : h.find("i")->findChildren<QQuickItem*>())
    if (item->property("shown").isValid() && item->property("message").toString() == QLatin1String("Add"))
      shown = item->property("shown").toBool();
  EXPECT_TRUE(shown) << "a long press shows the hint";
}

TEST(DashButtonTest, ALoadingButtonKeepsItsFillShowsASpinnerAndIgnoresPresses) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; loading: true; tooltip: "Saves"; onActivated: root.taps++ })");
  auto* b = h.find("b");
  EXPECT_EQ(faceColorOf(h, b), h.theme()->primary());
  const QColor fg = b->property("foreground").value<QColor>();
  EXPECT_NEAR(fg.alphaF(), 0.7, 0.01);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(root->property("taps").toInt(), 0);
}

TEST(DashButtonTest, PaddingAndSizeFollowTheLabelTheGlyphAndTheVariant) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashButton { objectName: "plain"; text: "Save" }
      DashButton { objectName: "lead"; text: "Save"; icon.name: "plus" }
      DashButton { objectName: "compact"; text: "Save"; size: Kit.Compact }
      DashButton { objectName: "link"; text: "Save"; variant: Kit.Link }
      DashButton { objectName: "square"; text: ""; icon.name: "x" }
      DashIconButton { objectName: "iconOnly"; icon.name: "more-horizontal"; label: "More actions"; showHint: false }
    })"));
  EXPECT_EQ(h.find("plain")->property("leftPadding").toReal(), 16);
  EXPECT_EQ(h.find("lead")->property("leftPadding").toReal(), 12);
  EXPECT_EQ(h.find("compact")->property("leftPadding").toReal(), 12);
  EXPECT_EQ(h.find("link")->property("leftPadding").toReal(), 4);
  EXPECT_EQ(h.find("square")->width(), 44);
  EXPECT_EQ(h.find("square")->height(), 44);
  EXPECT_EQ(h.find("iconOnly")->width(), 44);
  EXPECT_EQ(h.find("iconOnly")->property("holdHint").toString(), "");
  EXPECT_EQ(h.find("iconOnly")->property("semanticLabel").toString(), "More actions");
  EXPECT_EQ(faceColorOf(h, h.find("link")), h.theme()->background()) << "a link has no fill";
}

// The hold hint and the press shrink are made on first need: a button has a
// hint only once it is given a message (later as well), and a tactile one (as
// buttons are) shrinks while pressed, coming back when let go.
TEST(DashPressableTest, HintAndShrinkComeWithTheirSettings) {
  KitHarness h;
  h.theme()->setReducedMotion(false);
  ASSERT_TRUE(h.load(R"(
    Column {
      DashButton { objectName: "plain"; text: "Save" }
      DashButton { objectName: "hinted"; text: "Save"; holdHint: "Saves the menu" }
      DashButton { objectName: "tactile"; text: "Go" }
      DashButton { objectName: "still"; text: "Stay"; tactile: false }
    })"));
  auto hint = [&](const char* name) {
    return h.find(name)->findChild<QQuickItem*>(QStringLiteral("holdHint"), Qt::FindDirectChildrenOnly);
  };
  EXPECT_EQ(hint("plain"), nullptr);
  ASSERT_NE(hint("hinted"), nullptr);
  EXPECT_EQ(hint("hinted")->property("message").toString(), "Saves the menu");
  h.find("plain")->setProperty("holdHint", QStringLiteral("Later"));
  ASSERT_NE(hint("plain"), nullptr);
  EXPECT_EQ(hint("plain")->property("message").toString(), "Later");

  for (const char* name : {"tactile", "still"}) {
    QQuickItem* b = h.find(name);
    const QPoint centre = b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint();
    QTest::mousePress(h.harness.window(), Qt::LeftButton, {}, centre);
    if (QByteArray(name) == "tactile") {
      QTRY_COMPARE_WITH_TIMEOUT(b->scale(), 0.98, 2000);
    } else {
      QTest::qWait(200);
      EXPECT_EQ(b->scale(), 1.0);
    }
    QTest::mouseRelease(h.harness.window(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE_WITH_TIMEOUT(b->scale(), 1.0, 2000);
  }
}

// The QML pressable (chips, rows, toggles) and the faceless C++ one activate
// the same way: every activation (a click, Enter, Space, activate(), clicked
// said from outside) reaches onClicked and onActivated, once each, and none
// while disabled.
TEST(DashPressableTest, EveryActivationReachesClickedAndActivatedOnce) {
  for (const char* type : {"DashPressable { background: Item {}", "DashPressArea {"}) {
    KitHarness h;
    QQuickItem* root = h.load(QString::fromLatin1(R"(
      property int clicks: 0
      property int activations: 0
      )") + QString::fromLatin1(type) + R"(
        objectName: "p"; x: 20; y: 20; width: 80; height: 40
        onClicked: root.clicks++; onActivated: root.activations++
        Rectangle { anchors.fill: parent; color: "teal" } })");
    ASSERT_TRUE(root) << type;
    auto* p = h.find("p");
    auto* w = h.harness.window();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 40));
    p->forceActiveFocus(Qt::TabFocusReason);
    pressKey(w, Qt::Key_Return);
    pressKey(w, Qt::Key_Space);
    QMetaObject::invokeMethod(p, "activate");
    QMetaObject::invokeMethod(p, "clicked");  // an assistive or scripted press
    EXPECT_EQ(root->property("clicks").toInt(), 5) << type;
    EXPECT_EQ(root->property("activations").toInt(), 5) << type;
    p->setEnabled(false);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 40));
    QMetaObject::invokeMethod(p, "activate");
    QMetaObject::invokeMethod(p, "clicked");
    EXPECT_EQ(root->property("activations").toInt(), 5) << type << ": disabled";
  }
}

TEST(DashButtonTest, ColoursFollowTheThemeSwitch) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashButton { objectName: "b"; text: "Delete"; variant: Kit.Destructive })"));
  auto* b = h.find("b");
  EXPECT_EQ(b->property("foreground").value<QColor>(), h.theme()->palette().surface);
  h.theme()->setMode(design::Theme::Mode::Dark);
  EXPECT_EQ(b->property("foreground").value<QColor>(), design::PalvoColors::dark().chromeBackground);
  EXPECT_EQ(faceColorOf(h, b), design::PalvoColors::dark().danger);
}

// Inside the chrome a control draws in the dark palette whatever the theme;
// beside it, and once moved out of it, in the theme's.
TEST(DashChromeScopeTest, ControlsInsideDrawInTheDarkPaletteAndOutsideInTheThemes) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    DashChromeScope { id: chrome; objectName: "chrome"; width: 200; height: 60
      DashButton { objectName: "inside"; text: "In"; variant: Kit.Outline } }
    Item { id: elsewhere; objectName: "elsewhere"; y: 80; width: 200; height: 60 }
    DashButton { objectName: "outside"; y: 160; text: "Out"; variant: Kit.Outline })");
  ASSERT_TRUE(root);
  const auto& dark = design::PalvoColors::dark();
  const auto& light = design::PalvoColors::light();
  auto* inside = h.find("inside");
  auto* outside = h.find("outside");
  ASSERT_TRUE(inside && outside);
  EXPECT_EQ(colorOf(inside, "fill"), dark.surface);
  EXPECT_EQ(colorOf(outside, "fill"), light.surface);
  EXPECT_EQ(colorOf(h.find("chrome"), "textPrimary"), dark.textPrimary);
  // Moved out (as a panel into the overlay), it follows the theme again.
  inside->setParentItem(h.find("elsewhere"));
  EXPECT_EQ(colorOf(inside, "fill"), light.surface);
  h.theme()->setMode(design::Theme::Mode::Dark);
  EXPECT_EQ(colorOf(outside, "fill"), dark.surface);
}

// Pages run a button's action from `onClicked` as often as from `onActivated`:
// every way of activating it reaches both, once each.
TEST(DashButtonTest, EveryActivationReachesClickedAndActivatedOnce) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int clicks: 0
    property int activations: 0
    DashButton { id: b; objectName: "b"; x: 20; y: 20; text: "Save"; onClicked: root.clicks++; onActivated: root.activations++ })");
  ASSERT_TRUE(root);
  auto* b = h.find("b");
  auto* w = h.harness.window();
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"mouse", [&] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 40)); }},
      {"Return", [&] { pressKey(w, Qt::Key_Return); }},
      {"Enter", [&] { pressKey(w, Qt::Key_Enter); }},
      {"Space", [&] { pressKey(w, Qt::Key_Space); }},
      {"Space repeat", [&] { pressKey(w, Qt::Key_Space, true); }},
      {"assistive press",
       [&] { QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
  };
  b->forceActiveFocus(Qt::TabFocusReason);
  int expected = 0;
  for (const auto& [way, act] : ways) {
    act();
    ++expected;
    EXPECT_EQ(root->property("clicks").toInt(), expected) << way;
    EXPECT_EQ(root->property("activations").toInt(), expected) << way;
  }
}

// A loading or disabled button ignores presses of every kind, and a press on
// it does not reach what lies beneath.
TEST(DashButtonTest, ALoadingOrDisabledButtonRunsNoHandler) {
  for (const char* state : {"loading: true", "enabled: false"}) {
    KitHarness h;
    QQuickItem* root = h.load(QStringLiteral(R"(
      property int handled: 0
      property int beneath: 0
      MouseArea { anchors.fill: parent; onPressed: root.beneath++ }
      DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; %1
                   onClicked: root.handled++; onActivated: root.handled++; onPressed: root.handled++ })")
                                  .arg(QLatin1String(state)));
    ASSERT_TRUE(root) << state;
    auto* b = h.find("b");
    QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
    b->forceActiveFocus(Qt::TabFocusReason);
    pressKey(h.harness.window(), Qt::Key_Return);
    pressKey(h.harness.window(), Qt::Key_Space);
    EXPECT_EQ(root->property("handled").toInt(), 0) << state;
    EXPECT_FALSE(b->property("pressed").toBool()) << state;
    if (QByteArray(state).startsWith("loading")) {
      EXPECT_EQ(root->property("beneath").toInt(), 0) << "a loading button still takes the press";
    }
  }
}

// A size a page gives a button is kept: a compact header link 28 high, a
// 32 × 32 icon button inside a field.
TEST(DashButtonTest, AnImplicitSizeThePageSetsIsKept) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashButton { objectName: "link"; variant: Kit.Link; size: Kit.Compact; implicitHeight: 28; text: "Select all" }
      DashIconButton { objectName: "eye"; icon.name: "eye"; label: "Show"; implicitWidth: 32; implicitHeight: 32 }
      DashButton { objectName: "plain"; text: "Save" }
    })"));
  EXPECT_EQ(h.find("link")->height(), 28);
  EXPECT_GT(h.find("link")->width(), 28) << "the width still follows the label";
  EXPECT_EQ(h.find("eye")->width(), 32);
  EXPECT_EQ(h.find("eye")->height(), 32);
  EXPECT_EQ(h.find("plain")->height(), 44);
}

// The leading glyph stands before the label and the label starts at its
// box's start, in the page's reading direction: pixels of the glyph's
// colour lie in the padding-side 16 pixels at the start only. A glyph given
// once the button is on screen stands there too.
TEST(DashButtonTest, TheGlyphAndLabelStandAtTheStartInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      DashButton { objectName: "b"; x: 20; y: 20; width: 200; expand: true; variant: Kit.Outline; text: "Add" })"));
    auto* b = h.find("b");
    const QImage before = h.harness.window()->grabWindow();
    b->property("icon").value<QObject*>()->setProperty("name", QStringLiteral("plus"));
    const QImage shot = h.harness.window()->grabWindow();
    EXPECT_EQ(shot.copy(0, 0, 20, 20), before.copy(0, 0, 20, 20)) << lang << ": nothing drawn at the window's corner";
    const QColor face = faceColorOf(h, b);
    const auto inked = [&](qreal from, qreal to) {
      int n = 0;
      for (int x = int(from); x < int(to); ++x)
        for (int y = 14; y < 30; ++y)
          if (shot.pixelColor(b->mapToScene(QPointF(x, y)).toPoint()) != face) ++n;
      return n;
    };
    const bool rtl = QByteArray(lang) == "ar";
    const qreal w = b->width();
    EXPECT_GT(inked(rtl ? w - 28 : 12, rtl ? w - 12 : 28), 10) << lang << ": the glyph at the start";
    EXPECT_EQ(inked(rtl ? 12 : w - 28, rtl ? 28 : w - 12), 0) << lang << ": nothing at the end";
  }
}

// A label cut to a narrow button can be read whole in its hint; one that
// fits offers none, and a tooltip wins over both.
TEST(DashButtonTest, ACutLabelOffersItsWholeTextInTheHint) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashButton { objectName: "narrow"; width: 120; text: "A very long label that does not fit" }
      DashButton { objectName: "fits"; text: "A very long label that does not fit" }
      DashButton { objectName: "tip"; width: 120; text: "A very long label that does not fit"; tooltip: "Saves" }
    })"));
  EXPECT_EQ(h.find("narrow")->property("holdHint").toString(), "A very long label that does not fit");
  EXPECT_EQ(h.find("fits")->property("holdHint").toString(), "");
  EXPECT_EQ(h.find("tip")->property("holdHint").toString(), "Saves");
}

// While loading, a spinner of the glyph's size stands before the label.
TEST(DashButtonTest, ALoadingButtonShowsItsSpinnerBeforeTheLabel) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(DashButton { objectName: "b"; text: "Saving"; loading: true })"));
    QQuickItem* spinner = nullptr;
    QQuickItem* label = nullptr;
    for (QQuickItem* item : h.find("b")->findChildren<QQuickItem*>()) {
      if (item->property("strokeWidth").isValid()) spinner = item;
      if (item->property("text").toString() == "Saving" && item->property("elide").isValid()) label = item;
    }
    ASSERT_TRUE(spinner && label) << lang;
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->width(), 16);
    const QRectF s = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height()));
    const QRectF l = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
    if (QByteArray(lang) == "ar") {
      EXPECT_GE(s.left(), l.right()) << "before the label in reading order";
    } else {
      EXPECT_LE(s.right(), l.left());
    }
  }
}

// A link's underline is the foreground at 30% at rest and whole while the
// pointer is on the link.
TEST(DashButtonTest, ALinksUnderlineDarkensWhileHovered) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashButton { objectName: "b"; x: 20; y: 20; variant: Kit.Link; text: "Details" })"));
  auto* b = h.find("b");
  QQuickItem* label = b->childItems().value(0);
  ASSERT_NE(label, nullptr);
  const QPoint under = b->mapToScene(QPointF(label->x() + label->width() / 2, label->y() + label->height() - 2)).toPoint();
  const auto darkness = [&] { return 255 - qGray(h.harness.window()->grabWindow().pixel(under)); };
  const int rest = darkness();
  QTest::mouseMove(h.harness.window(), b->mapToScene(QPointF(b->width() / 2, 5)).toPoint());
  QTRY_VERIFY_WITH_TIMEOUT(b->property("hovered").toBool(), 2000);
  const int hot = darkness();
  EXPECT_GT(rest, 0) << "an underline at rest";
  EXPECT_GT(hot, rest * 2) << "whole while hovered";
}

// A button standing off whole pixels in its window draws its face where a
// Rectangle of the same box and fill stands there: the same columns and rows.
TEST(DashButtonTest, AFaceOffWholePixelsStandsWhereARectangleWould) {
  KitHarness h;
  // At offsets of 0, a quarter, a half and three quarters of a pixel.
  QString items;
  for (int i = 0; i < 4; ++i)
    items += QStringLiteral("Item { x: %1; y: %2\n"
                            "  DashButton { objectName: \"b%3\"; width: 60; height: 36 }\n"
                            "  Rectangle { objectName: \"r%3\"; y: 60; width: 60; height: 36; radius: 10; "
                            "color: Theme.primary } }\n")
                 .arg(20 + i * 90 + i * 0.25)
                 .arg(20 + i * 0.25)
                 .arg(i);
  ASSERT_TRUE(h.load(QStringLiteral("Item { width: 400; height: 200\n%1}").arg(items).toUtf8().constData()));
  const QImage shot = h.harness.window()->grabWindow();
  const auto extent = [&](QQuickItem* item) {
    // The inked pixels' bounds, around the item's box.
    const QRect around = item->mapRectToScene(QRectF(-4, -4, item->width() + 8, item->height() + 8)).toAlignedRect();
    const QColor ground = shot.pixelColor(around.topLeft());
    QRect inked;
    for (int x = around.left(); x <= around.right(); ++x)
      for (int y = around.top(); y <= around.bottom(); ++y)
        if (shot.pixelColor(x, y) != ground) inked |= QRect(x, y, 1, 1);
    return inked.translated(0, item->objectName().startsWith('r') ? -60 : 0);
  };
  for (int i = 0; i < 4; ++i) {
    QQuickItem* button = h.find(("b" + std::to_string(i)).c_str());
    QQuickItem* rect = h.find(("r" + std::to_string(i)).c_str());
    ASSERT_TRUE(button && rect);
    const QRect b = extent(button), r = extent(rect);
    EXPECT_FALSE(b.isEmpty());
    EXPECT_EQ(b.left(), r.left()) << "offset " << i;
    EXPECT_EQ(b.right(), r.right()) << "offset " << i;
  }
}

// Under reduced motion a pressed button keeps its size.
TEST(DashButtonTest, UnderReducedMotionAPressedButtonDoesNotShrink) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashButton { objectName: "b"; x: 20; y: 20; text: "Go" })"));
  auto* b = h.find("b");
  QTest::mousePress(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_TRUE(b->property("pressed").toBool());
  EXPECT_EQ(b->scale(), 1.0);
  QTest::mouseRelease(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
}

// What a screen reader is handed of a button: named by its label (or
// semantic label); disabled, with no action, while it takes no press; busy,
// not disabled, while it loads; a check box with its state when it carries
// one; a role the page gave it itself stays.
TEST(DashButtonTest, ReadsAsAButtonWithItsLabelAndState) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashButton { objectName: "b"; text: "Save" }
      DashButton { objectName: "off"; text: "Save"; enabled: false }
      DashButton { objectName: "busy"; text: "Save"; loading: true }
      DashButton { objectName: "toggle"; text: "Transfer"; announceChecked: true; checked: true }
      DashIconButton { objectName: "icon"; icon.name: "x"; label: "Close" }
      DashButton { objectName: "own"; text: "Guide"; Accessible.role: Accessible.Link }
    })"));
  struct Case {
    const char* name;
    QAccessible::Role role;
    const char* label;
    bool disabled, busy, checked, acts;
  };
  const std::vector<Case> cases{
      {"b", QAccessible::Button, "Save", false, false, false, true},
      {"off", QAccessible::Button, "Save", true, false, false, false},
      {"busy", QAccessible::Button, "Save", false, true, false, false},
      {"toggle", QAccessible::CheckBox, "Transfer", false, false, true, true},
      {"icon", QAccessible::Button, "Close", false, false, false, true},
      {"own", QAccessible::Link, "Guide", false, false, false, true},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(h.find(c.name));
    ASSERT_TRUE(iface) << c.name;
    EXPECT_EQ(iface->role(), c.role) << c.name;
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(c.label)) << c.name;
    const QAccessible::State state = iface->state();
    EXPECT_EQ(bool(state.disabled), c.disabled) << c.name;
    EXPECT_EQ(bool(state.busy), c.busy) << c.name;
    EXPECT_EQ(bool(state.checked), c.checked) << c.name;
    EXPECT_EQ(bool(state.focusable), c.acts) << c.name;
    ASSERT_TRUE(iface->actionInterface()) << c.name;
    EXPECT_EQ(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), c.acts)
        << c.name;
  }
}

// An empty state reads as its words, one sentence each: without a title it
// starts at its message, with no full stop before it.
TEST(KitReadingTest, AnEmptyStateReadsItsWordsWithNoStrayStop) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      width: 400
      DashEmptyState { objectName: "both"; width: 400; title: "No tables yet"; message: "Add one to start." }
      DashEmptyState { objectName: "message"; width: 400; message: "You don't have access to the tables' figures." }
      DashEmptyState { objectName: "title"; width: 400; title: "Nothing here"; message: "  " }
    })"));
  const std::vector<std::pair<const char*, const char*>> cases{
      {"both", "No tables yet. Add one to start."},
      {"message", "You don't have access to the tables' figures."},
      {"title", "Nothing here"},
  };
  for (const auto& [name, said] : cases) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(h.find(name));
    ASSERT_TRUE(iface) << name;
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(said)) << name;
  }
}

// A name or a description drawn with the marks that keep a figure or a name
// in its own direction reads as the words alone, whatever reads it (a kit
// control, a page's text, a field); what is drawn keeps its marks.
TEST(KitReadingTest, NamesAndDescriptionsReadAsPlainWords) {
  KitHarness h;
  ASSERT_TRUE(h.load(QStringLiteral(R"(
    Column {
      DashButton { objectName: "approve"; text: "Approve Open shift claim from Dina Sherif, \u2068Morning\u2069 \u00b7 06 Jan 2027" }
      DashIconButton { objectName: "icon"; icon.name: "x"; label: "Remove \u2066EGP 95.00\u2069"; Accessible.description: "\u200f\u2067\u0643\u0631\u0648\u0627\u0633\u0648\u0646\u2069" }
      Text { objectName: "words"; text: "\u202bTotal\u202c \u2066+13.2%\u2069 \u061c"; Accessible.role: Accessible.StaticText; Accessible.name: text }
      Text { objectName: "named"; text: "x"; Accessible.role: Accessible.Heading; Accessible.name: "\u2068Zamalek\u2069 \u200eweek" }
      DashTextInput { objectName: "box"; width: 200; semanticLabel: "Note for \u2068Aya\u2069"; value: "typed" }
    })")));
  struct Case {
    const char* name;
    QAccessible::Text kind;
    QString said;
  };
  const std::vector<Case> cases{
      {"approve", QAccessible::Name, QStringLiteral("Approve Open shift claim from Dina Sherif, Morning \u00b7 06 Jan 2027")},
      {"icon", QAccessible::Name, QStringLiteral("Remove EGP 95.00")},
      {"icon", QAccessible::Description, QStringLiteral("\u0643\u0631\u0648\u0627\u0633\u0648\u0646")},
      {"words", QAccessible::Name, QStringLiteral("Total +13.2% ")},
      {"named", QAccessible::Name, QStringLiteral("Zamalek week")},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(h.find(c.name));
    ASSERT_TRUE(iface) << c.name;
    EXPECT_EQ(iface->text(c.kind), c.said) << c.name;
  }
  // The box: named in plain words.
  QQuickItem* box = h.find("box");
  QAccessibleInterface* field = nullptr;
  for (QQuickItem* at : box->findChildren<QQuickItem*>())
    if (at->inherits("QQuickTextEdit") || at->inherits("QQuickTextInput")) field = QAccessible::queryAccessibleInterface(at);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Note for Aya"));
  // Drawn as given.
  EXPECT_EQ(h.find("approve")->property("text").toString(),
            QStringLiteral("Approve Open shift claim from Dina Sherif, \u2068Morning\u2069 \u00b7 06 Jan 2027"));
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

using testing::KitHarness;

TEST(DashTogglesTest, CheckboxMixedReportsTrueAndAnInactiveBoxIgnoresInput) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property var reported: []
    Column {
      DashCheckbox { objectName: "mixed"; value: null; label: "Select all"; onChanged: (v) => root.reported.push(v) }
      DashCheckbox { objectName: "inactive"; value: true; changeable: false; onChanged: (v) => root.reported.push(v) }
      DashCheckbox { objectName: "invalid"; value: true; invalid: true }
    })");
  ASSERT_TRUE(root);
  auto* mixed = h.find("mixed");
  QMetaObject::invokeMethod(mixed, "activate");
  auto* inactive = h.find("inactive");
  QMetaObject::invokeMethod(inactive, "activate");
  const auto reported = root->property("reported").toList();
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].toBool());
  auto faceOf = [](QQuickItem* box) { return box->findChild<QQuickItem*>(QStringLiteral("checkboxFace")); };
  EXPECT_EQ(colorOf(faceOf(mixed)), h.theme()->primary());
  EXPECT_EQ(colorOf(faceOf(inactive)), h.theme()->surfaceSunken());
  EXPECT_EQ(faceOf(h.find("invalid"))->property("border").value<QObject*>()->property("color").value<QColor>(),
            h.theme()->danger());
  EXPECT_FALSE(inactive->property("activeFocusOnTab").toBool() && inactive->hasActiveFocus());
}

// A switch's pixels: its track is 36 by 20 in the middle of its 44 by 44,
// the thumb 16 wide, 2 inside the track's start or end.
QColor switchPixel(KitHarness& h, QQuickItem* s, qreal x, qreal y) {
  return h.harness.window()->grabWindow().pixelColor(s->mapToScene(QPointF(4 + x, 12 + y)).toPoint());
}
QColor thumbAt(KitHarness& h, QQuickItem* s, bool atEnd) { return switchPixel(h, s, atEnd ? 26 : 10, 10); }

TEST(DashTogglesTest, SwitchThumbFollowsTheReadingDirectionAndInactiveIsHalfOpaque) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      Row {
        DashSwitch { objectName: "on"; value: true }
        DashSwitch { objectName: "inactive"; value: false; changeable: false }
      })"));
    QQuickItem* on = h.find("on");
    const QColor thumb = h.theme()->onPrimary();
    const bool rtl = std::string(lang) == "ar";
    EXPECT_EQ(thumbAt(h, on, !rtl), thumb) << lang << ": on, the thumb at the end";
    EXPECT_NE(thumbAt(h, on, rtl), thumb) << lang;
    EXPECT_DOUBLE_EQ(h.find("inactive")->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(on->opacity(), 1.0);
  }
}

TEST(DashTogglesTest, SwitchAsksForTheOtherValueAndAnInactiveOneForNone) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property var asked: []
    Row {
      DashSwitch { objectName: "on"; value: true; onChanged: (v) => root.asked = root.asked.concat([v]) }
      DashSwitch { objectName: "fixed"; changeable: false; onChanged: (v) => root.asked = root.asked.concat(["fixed"]) }
    })");
  ASSERT_TRUE(root);
  auto* w = h.harness.window();
  QQuickItem* on = h.find("on");
  QTest::mouseClick(w, Qt::LeftButton, {}, on->mapToScene(QPointF(22, 22)).toPoint());
  on->forceActiveFocus(Qt::TabFocusReason);
  pressKey(w, Qt::Key_Space);
  QQuickItem* fixed = h.find("fixed");
  QTest::mouseClick(w, Qt::LeftButton, {}, fixed->mapToScene(QPointF(22, 22)).toPoint());
  QMetaObject::invokeMethod(fixed, "activate");
  EXPECT_EQ(root->property("asked").toList(), QVariantList({false, false})) << "the page sets the value";
  EXPECT_TRUE(on->property("value").toBool());
  EXPECT_TRUE(on->property("checked").toBool());
  EXPECT_EQ(on->property("semanticLabel").toString(), QString());
  on->setProperty("label", QStringLiteral("Needs attention only"));
  EXPECT_EQ(on->property("semanticLabel").toString(), QStringLiteral("Needs attention only"));
  EXPECT_FALSE(fixed->property("active").toBool());
}

// A switch card flips once for a press anywhere on it, the switch itself
// included, and only the switch takes the focus; an inactive card asks nothing.
TEST(DashTogglesTest, ASwitchCardFlipsOnceWhereverItIsPressed) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property var asked: []
    property bool on: true
    Column { spacing: 8
      DashSwitchCard { objectName: "card"; width: 300; title: "Accepts cash"; hint: "Counts in the drawer"
                       value: root.on; onChanged: (v) => { root.asked = root.asked.concat([v]); root.on = v } }
      DashSwitchCard { objectName: "off"; width: 300; title: "Active"; enabled: false
                       onChanged: (v) => root.asked = root.asked.concat(["off"]) } })");
  ASSERT_TRUE(root);
  auto* w = h.harness.window();
  QQuickItem* card = h.find("card");
  QQuickItem* toggle = card->findChild<QQuickItem*>("fieldSwitch");
  ASSERT_TRUE(toggle);
  EXPECT_GE(card->height(), 48.0);
  // On its title, then on the switch, then Space on the focused switch.
  QTest::mouseClick(w, Qt::LeftButton, {}, card->mapToScene(QPointF(30, card->height() / 2)).toPoint());
  QTest::mouseClick(w, Qt::LeftButton, {},
                    toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
  toggle->forceActiveFocus(Qt::TabFocusReason);
  pressKey(w, Qt::Key_Space);
  QQuickItem* off = h.find("off");
  QTest::mouseClick(w, Qt::LeftButton, {}, off->mapToScene(QPointF(30, off->height() / 2)).toPoint());
  EXPECT_EQ(root->property("asked").toList(), QVariantList({false, true, false}));
  EXPECT_FALSE(root->property("on").toBool());
  EXPECT_EQ(toggle->property("semanticLabel").toString(), QStringLiteral("Accepts cash"));
  // The card's own press area is no stop of the keyboard's.
  for (QQuickItem* item : card->findChildren<QQuickItem*>())
    if (item != toggle) EXPECT_FALSE(item->activeFocusOnTab()) << item->objectName().toStdString();
}

TEST(DashTogglesTest, OnAndOffDifferAtAGlanceInBothThemes) {
  // The brightest part of an on switch is its track, of an off switch its
  // thumb: the off thumb must stay clearly below the on track.
  const auto lightness = [](const QColor& c) { return c.toHsl().lightnessF(); };
  for (const bool dark : {false, true}) {
    KitHarness h;
    h.theme()->setReducedMotion(true);
    ASSERT_TRUE(h.load(R"(
      Row {
        DashSwitch { objectName: "on"; value: true }
        DashSwitch { objectName: "off"; value: false }
      })"));
    h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
    QQuickItem* on = h.find("on");
    QQuickItem* off = h.find("off");
    const QColor onTrack = switchPixel(h, on, 6, 10);  // the track's start, away from the thumb
    const QColor offTrack = switchPixel(h, off, 30, 10);
    const QColor offThumb = thumbAt(h, off, false);
    if (dark) {
      EXPECT_GT(lightness(onTrack) - lightness(offThumb), 0.25);
    } else {
      EXPECT_GT(lightness(offTrack) - lightness(onTrack), 0.25);
    }
  }
}

TEST(DashTogglesTest, SwitchShowsItsFocusRingOnlyWhileKeyboardFocusShows) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Row {
      DashSwitch { objectName: "first"; value: true }
      DashSwitch { objectName: "second" }
    })"));
  auto* first = h.find("first");
  auto* second = h.find("second");
  // Two pixels above the track, inside the ring's three.
  const auto ringShown = [&](QQuickItem* s) { return switchPixel(h, s, 18, -2) != h.theme()->background(); };
  EXPECT_FALSE(ringShown(first) || ringShown(second));
  first->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_TRUE(ringShown(first));
  EXPECT_FALSE(ringShown(second));
  second->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_FALSE(ringShown(first));
  EXPECT_TRUE(ringShown(second));
}

TEST(DashTogglesTest, ChoiceChipReportsEveryTapAndADisabledChipNone) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int chosen: 0
    Column {
      DashChoiceChip { objectName: "chip"; text: "This month"; isSelected: true; onChosen: root.chosen++ }
      DashChoiceChip { objectName: "off"; text: "Last week"; enabled: false; onChosen: root.chosen++ }
    })");
  QMetaObject::invokeMethod(h.find("chip"), "activate");
  QMetaObject::invokeMethod(h.find("chip"), "activate");
  QMetaObject::invokeMethod(h.find("off"), "activate");
  EXPECT_EQ(root->property("chosen").toInt(), 2);
  EXPECT_DOUBLE_EQ(h.find("off")->opacity(), 0.5);
}

TEST(DashTabsTest, SectionTabsSelectByPathAndTapsReportTheValue) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property string picked
    DashSectionTabs {
      objectName: "tabs"; width: 400
      sections: [{ path: "/settings", label: "All" }, { path: "/settings/brand", label: "Brand" }]
      location: "/settings/brand/logo"
      onSelect: (v) => root.picked = v
    })");
  auto* tabs = h.find("tabs");
  EXPECT_EQ(tabs->property("selected").toString(), "/settings/brand");
  auto* first = testing::findItem(tabs, QStringLiteral("tab:/settings"));
  auto* second = testing::findItem(tabs, QStringLiteral("tab:/settings/brand"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->property("leftPadding").toReal(), 0);
  EXPECT_EQ(second->property("leftPadding").toReal(), 12);
  EXPECT_TRUE(second->property("selected").toBool());
  QMetaObject::invokeMethod(first, "activate");
  EXPECT_EQ(root->property("picked").toString(), "/settings");
  tabs->setProperty("location", QStringLiteral("/settingsx"));
  EXPECT_EQ(tabs->property("selected").toString(), "");
}

// A tab may carry a glyph before its label; without one it is the label alone, as before.
TEST(DashTabsTest, ATabsGlyphStandsBeforeItsLabelAndWidensIt) {
  KitHarness h;
  h.load(R"(
    DashTabStrip {
      objectName: "tabs"; width: 400
      tabs: [{ value: "a", label: "Orders", icon: "truck" }, { value: "b", label: "Orders" }]
      selected: "a"
    })");
  auto* tabs = h.find("tabs");
  auto* with = testing::findItem(tabs, QStringLiteral("tab:a"));
  auto* without = testing::findItem(tabs, QStringLiteral("tab:b"));
  ASSERT_TRUE(with && without);
  // The same label, 16 for the glyph and 6 between: the first tab has no start padding.
  EXPECT_EQ(with->implicitWidth() - 0, without->implicitWidth() - 12 + 16 + 6);
  // The glyph is drawn in the 16 pixels before the label, in the label's colour.
  const QImage shot = h.harness.window()->grabWindow();
  const QColor ink = with->property("ink").value<QColor>();
  EXPECT_EQ(ink, h.theme()->textPrimary()) << "the selected tab's label";
  EXPECT_EQ(without->property("ink").value<QColor>(), h.theme()->textSecondary());
  const auto inked = [&](QQuickItem* tab, qreal from) {
    int n = 0;
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 44; ++y) {
        const QColor px = shot.pixelColor(tab->mapToScene(QPointF(from + x, y)).toPoint());
        if (std::abs(px.red() - ink.red()) + std::abs(px.green() - ink.green()) + std::abs(px.blue() - ink.blue()) < 90)
          ++n;
      }
    return n;
  };
  EXPECT_GT(inked(with, 0), 10) << "a glyph before the label";
  auto* label = with->childItems().value(0);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->x(), 16 + 6);
}

// The selected tab is underlined (the line fades in when the selection moves); a disabled tab is muted.
TEST(DashTabsTest, TheSelectedTabIsUnderlinedAndADisabledOneMuted) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property string picked
    DashTabStrip {
      objectName: "tabs"; width: 400
      tabs: [{ value: "a", label: "Ledger" }, { value: "b", label: "Repricing" }, { value: "c", label: "Decisions", enabled: false }]
      selected: "a"
      onSelect: (v) => { root.picked = v; selected = v }
    })");
  auto* tabs = h.find("tabs");
  auto* a = testing::findItem(tabs, QStringLiteral("tab:a"));
  auto* b = testing::findItem(tabs, QStringLiteral("tab:b"));
  auto* c = testing::findItem(tabs, QStringLiteral("tab:c"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(c->property("ink").value<QColor>(), h.theme()->textMuted());
  const auto underline = [&](QQuickItem* tab) {
    const QImage shot = h.harness.window()->grabWindow();
    return shot.pixelColor(tab->mapToScene(QPointF(tab->width() / 2, 43)).toPoint());
  };
  const QColor primary = h.theme()->textPrimary();
  EXPECT_EQ(underline(a).rgb(), primary.rgb());
  EXPECT_NE(underline(b).rgb(), primary.rgb());
  QMetaObject::invokeMethod(c, "activate");
  EXPECT_EQ(root->property("picked").toString(), "") << "a disabled tab takes no press";
  QMetaObject::invokeMethod(b, "activate");
  EXPECT_EQ(root->property("picked").toString(), "b");
  EXPECT_TRUE(b->property("selected").toBool());
  EXPECT_TRUE(QTest::qWaitFor([&] { return underline(b).rgb() == primary.rgb(); }, 2000)) << "faded in";
  EXPECT_TRUE(QTest::qWaitFor([&] { return underline(a).rgb() != primary.rgb(); }, 2000)) << "faded out";
  EXPECT_EQ(a->property("ink").value<QColor>(), h.theme()->textSecondary());
}

// A strip keeps its tabs while its list changes: a new label lands on the
// same tab, tabs come and go with the list, and right to left the first tab
// stands at the right edge with the others after it.
TEST(DashTabsTest, AStripsTabsFollowItsListInEitherDirection) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = std::string(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    h.load(R"(
      DashTabStrip {
        objectName: "tabs"; width: 600
        tabs: [{ value: "a", label: "Ledger" }, { value: "b", label: "Repricing" }]
        selected: "b"
      })");
    auto* tabs = h.find("tabs");
    QPointer<QQuickItem> a = testing::findItem(tabs, QStringLiteral("tab:a"));
    QPointer<QQuickItem> b = testing::findItem(tabs, QStringLiteral("tab:b"));
    ASSERT_TRUE(a && b) << lang;
    const auto sceneX = [](QQuickItem* tab) { return tab->mapToScene(QPointF(0, 0)).x(); };
    EXPECT_EQ(rtl, sceneX(a) > sceneX(b)) << lang << ": the first tab at the start";
    // The first label flush with the strip's start, the next 24 after it.
    const auto labelOf = [](QQuickItem* tab) { return tab->childItems().value(0); };
    ASSERT_TRUE(labelOf(a) && labelOf(b));
    const auto labelStart = [&](QQuickItem* tab) {
      QQuickItem* l = labelOf(tab);
      return l->mapToScene(QPointF(rtl ? l->width() : 0, 0)).x();
    };
    const auto labelEnd = [&](QQuickItem* tab) {
      QQuickItem* l = labelOf(tab);
      return l->mapToScene(QPointF(rtl ? 0 : l->width(), 0)).x();
    };
    EXPECT_NEAR(labelStart(a), tabs->mapToScene(QPointF(rtl ? tabs->width() : 0, 0)).x(), 0.5) << lang;
    EXPECT_NEAR(std::abs(labelStart(b) - labelEnd(a)), 24, 0.5) << lang;
    EXPECT_NEAR(std::abs(sceneX(a) - sceneX(b)), rtl ? b->width() : a->width(), 0.5) << lang << ": side by side";
    tabs->setProperty("tabs", QVariantList{QVariantMap{{"value", "a"}, {"label", "Ledger of items"}},
                                           QVariantMap{{"value", "b"}, {"label", "Repricing"}},
                                           QVariantMap{{"value", "c"}, {"label", "Decisions"}}});
    QQuickItem* c = testing::findItem(tabs, QStringLiteral("tab:c"));
    ASSERT_TRUE(a && b && c) << lang << ": the tabs kept, one added";
    EXPECT_EQ(a->property("text").toString(), QStringLiteral("Ledger of items"));
    EXPECT_TRUE(b->property("selected").toBool());
    EXPECT_FALSE(c->property("selected").toBool());
    EXPECT_EQ(c->property("leftPadding").toReal(), 12);
    EXPECT_EQ(c->property("rightPadding").toReal(), 12);
    EXPECT_NEAR(std::abs(sceneX(a) - sceneX(b)), rtl ? b->width() : a->width(), 0.5) << lang << ": the wider label moves the rest";
    tabs->setProperty("tabs", QVariantList{QVariantMap{{"value", "c"}, {"label", "Decisions"}}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(testing::findItem(tabs, QStringLiteral("tab:b")), nullptr) << lang << ": the tab gone with its entry";
    ASSERT_TRUE(testing::findItem(tabs, QStringLiteral("tab:c")));
    EXPECT_EQ(testing::findItem(tabs, QStringLiteral("tab:c"))->property(rtl ? "rightPadding" : "leftPadding").toReal(), 0)
        << lang << ": now the first";
  }
}

// A strip whose tabs do not fit: the row starts at the strip's start edge
// (the first tab at the right right to left), the wheel turned down or
// sideways and a drag move it towards the later tabs and back, stopping at
// either end, a drag picks no tab, and the selected tab is brought wholly
// into view however it was chosen: from the page, by a press, or by a strip
// grown narrower. The page under it scrolls on where the row fits.
TEST(DashTabsTest, AStripThatOverflowsScrollsAndKeepsTheSelectedTabInView) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = std::string(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    QQuickItem* root = h.load(R"(
      property string picked
      DashTabStrip {
        objectName: "tabs"; x: 40; y: 40; width: 300
        tabs: [{ value: "tax", label: "Tax" }, { value: "refunds", label: "Refunds" },
               { value: "voids", label: "Voids" }, { value: "discounts", label: "Discounts" },
               { value: "waivers", label: "Service charge waivers" }, { value: "overrides", label: "Price overrides" },
               { value: "deductions", label: "Manual deductions" }, { value: "corrections", label: "Attendance corrections" }]
        selected: "tax"
        onSelect: (v) => { root.picked = v; selected = v }
      })");
    auto* tabs = h.find("tabs");
    auto* view = testing::findItem(tabs, QStringLiteral("tabStripView"));
    ASSERT_TRUE(tabs && view) << lang;
    QQuickWindow* w = h.harness.window();
    const QRectF frame(tabs->mapToScene(QPointF(0, 0)), tabs->size());
    const auto tab = [&](const char* value) { return testing::findItem(tabs, QStringLiteral("tab:") + QLatin1String(value)); };
    const auto whole = [&](const char* value) {
      QQuickItem* t = tab(value);
      const QRectF r(t->mapToScene(QPointF(0, 0)), t->size());
      return r.left() >= frame.left() - 0.5 && r.right() <= frame.right() + 0.5;
    };
    const auto contentX = [&] { return view->property("contentX").toReal(); };
    const qreal end = view->property("contentWidth").toReal() - view->width();
    ASSERT_GT(end, 0) << lang << ": the tabs do not fit";
    EXPECT_TRUE(whole("tax")) << lang << ": the first tab shows at the start";
    EXPECT_FALSE(whole("corrections")) << lang;
    EXPECT_NEAR(contentX(), rtl ? end : 0, 0.5) << lang;

    const auto wheel = [&](QPoint angle) {
      const QPointF at = frame.center();
      QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(w, &e);
    };
    // Down, as far as it goes: the last tab comes into view and the row stops there.
    for (int i = 0; i < 40 && !whole("corrections"); ++i) wheel(QPoint(0, -120));
    EXPECT_TRUE(whole("corrections")) << lang << ": the wheel reaches the last tab";
    wheel(QPoint(0, -120));
    EXPECT_NEAR(contentX(), rtl ? 0 : end, 0.5) << lang << ": stopped at the end";
    // Up brings the first tab back; a sideways turn moves the row as it turns.
    for (int i = 0; i < 40 && !whole("tax"); ++i) wheel(QPoint(0, 120));
    EXPECT_TRUE(whole("tax")) << lang;
    const qreal before = contentX();
    wheel(QPoint(rtl ? 120 : -120, 0));
    EXPECT_NE(contentX(), before) << lang << ": a sideways turn moves the row";
    wheel(QPoint(rtl ? -120 : 120, 0));
    EXPECT_NEAR(contentX(), before, 0.5) << lang;

    // A drag towards the start edge brings the later tabs in, and picks none.
    const int y = int(frame.center().y());
    const int from = int(rtl ? frame.left() + 40 : frame.right() - 40);
    const int step = rtl ? 20 : -20;
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(from, y));
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(w, QPoint(from + i * step, y));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(from + 10 * step, y));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->property("moving").toBool(); }, 5000)) << lang;
    EXPECT_GT(std::abs(contentX() - before), 60) << lang << ": dragged";
    EXPECT_EQ(root->property("picked").toString(), "") << lang << ": a drag picks no tab";

    // Chosen from the page: the last tab comes wholly into view, then the first.
    tabs->setProperty("selected", QStringLiteral("corrections"));
    EXPECT_TRUE(whole("corrections")) << lang;
    tabs->setProperty("selected", QStringLiteral("tax"));
    EXPECT_TRUE(whole("tax")) << lang;
    // A press on a tab cut at the edge picks it and shows it whole.
    for (int i = 0; i < 40 && whole("discounts"); ++i) wheel(QPoint(0, -120));
    for (int i = 0; i < 40 && !whole("waivers"); ++i) wheel(QPoint(0, -120));
    QMetaObject::invokeMethod(tab("waivers"), "activate");
    EXPECT_EQ(root->property("picked").toString(), "waivers") << lang;
    EXPECT_TRUE(whole("waivers")) << lang;
    // A narrower strip keeps the selected tab in view.
    tabs->setProperty("selected", QStringLiteral("corrections"));
    tabs->setWidth(180);
    EXPECT_TRUE(whole("corrections")) << lang << ": still whole in a narrower strip";
  }
}

// Tabs that fit leave the wheel to the page they stand on.
TEST(DashTabsTest, AStripThatFitsLeavesTheWheelToThePage) {
  KitHarness h;
  h.load(R"(
    Flickable {
      objectName: "page"; anchors.fill: parent; contentHeight: 2000
      DashTabStrip {
        objectName: "tabs"; x: 40; y: 40; width: 400
        tabs: [{ value: "a", label: "Ledger" }, { value: "b", label: "Repricing" }]
        selected: "a"
      }
    })");
  auto* page = h.find("page");
  auto* tabs = h.find("tabs");
  ASSERT_TRUE(page && tabs);
  const QPointF at = tabs->mapToScene(QPointF(tabs->width() / 2, tabs->height() / 2));
  QWheelEvent e(at, h.harness.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(h.harness.window(), &e);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("contentY").toReal() > 0; }, 5000))
      << "the page scrolls on";
}

// The kit lays Latin figures in the monospaced face out without the shaper;
// that holds only while the face draws them the same either way (no kerning
// pairs, no ligatures or contextual forms among them).
TEST(KitTextTest, TheMonoFaceLaysPlainFiguresOutTheSameWithoutTheShaper) {
  KitHarness h;
  for (const QFont& face : {h.theme()->monoFont(), h.theme()->monoStrongFont()}) {
    QFont plain = face;
    plain.setStyleStrategy(QFont::PreferNoShaping);
    for (const QString& text : {QStringLiteral("EGP 12,345.50"), QStringLiteral("-4.5% (+12)"),
                               QStringLiteral("1,234 \u2192 1,300 \u2014 Jan 2026"), QStringLiteral("fi fl ffi -> => != 0x7f AVATAR Wave")}) {
      const auto glyphs = [&](const QFont& f) {
        QTextLayout layout(text, f);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::vector<std::pair<quint32, QPointF>> out;
        for (const QGlyphRun& run : layout.glyphRuns())
          for (int i = 0; i < run.glyphIndexes().size(); ++i) out.emplace_back(run.glyphIndexes()[i], run.positions()[i]);
        return out;
      };
      EXPECT_EQ(glyphs(face), glyphs(plain)) << text.toStdString();
    }
  }
}

TEST(DashCardTest, OnlyATappableCardReactsAndTints) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    Column {
      DashCard { objectName: "still"; width: 200; height: 80 }
      DashCard { objectName: "tap"; width: 200; height: 80; tappable: true; onTapped: root.taps++ }
      DashCard { objectName: "selected"; width: 200; height: 80; selected: true }
    })");
  EXPECT_EQ(colorOf(h.find("still")), h.theme()->surface());
  EXPECT_EQ(colorOf(h.find("selected")), h.theme()->primaryShade2());
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(50, 120));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(50, 40));
  EXPECT_EQ(root->property("taps").toInt(), 1);
}

TEST(DashDisplayTest, ErrorStateRetryPillWrapAndProgressReading) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int retries: 0
    Column {
      width: 600
      DashErrorState { objectName: "noRetry"; width: 400 }
      DashErrorState { objectName: "retry"; width: 400; canRetry: true; onRetry: root.retries++ }
      DashErrorState { objectName: "busy"; width: 400; canRetry: true; retrying: true; onRetry: root.retries++ }
      DashStatusPill { objectName: "wrap"; width: 120; wrap: true; label: "A long status label that needs more lines" }
      DashStatusPill { objectName: "oneLine"; width: 120; label: "A long status label that needs more lines" }
      DashProgressBar { objectName: "bar"; width: 200; value: 0.125; max: 0; label: "done" }
      DashBadge { objectName: "badge"; label: "12"; figure: true }
    })");
  ASSERT_TRUE(root);
  EXPECT_EQ(h.find("noRetry")->findChild<QQuickItem*>(QStringLiteral("errorRetry"))->isVisible(), false);
  EXPECT_EQ(h.find("noRetry")->property("title").toString(), "Couldn't load this");
  QMetaObject::invokeMethod(h.find("retry")->findChild<QQuickItem*>(QStringLiteral("errorRetry")), "activate");
  QMetaObject::invokeMethod(h.find("busy")->findChild<QQuickItem*>(QStringLiteral("errorRetry")), "activate");
  EXPECT_EQ(root->property("retries").toInt(), 1);
  EXPECT_GT(h.find("wrap")->height(), 24);
  EXPECT_EQ(h.find("oneLine")->height(), 24);
  EXPECT_DOUBLE_EQ(h.find("bar")->property("fraction").toDouble(), 0.125);
  auto* fill = h.find("bar")->findChild<QQuickItem*>(QStringLiteral("progressFill"));
  EXPECT_DOUBLE_EQ(fill->width(), 25);
}

// A pill leads with its glyph at the reading direction's start: the glyph's
// pixels stand in the first 16 pixels after the start inset only.
TEST(DashDisplayTest, APillLeadsWithItsGlyphInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(DashStatusPill { objectName: "pill"; x: 20; y: 20; width: 160; label: "Paid"; tone: Theme.Success })"));
    auto* pill = h.find("pill");
    const QImage shot = h.harness.window()->grabWindow();
    const QColor soft = h.theme()->successSoft();
    const auto inked = [&](qreal from, qreal to) {
      int n = 0;
      for (int x = int(from); x < int(to); ++x)
        for (int y = 4; y < 20; ++y)
          if (shot.pixelColor(pill->mapToScene(QPointF(x, y)).toPoint()) != soft) ++n;
      return n;
    };
    const bool rtl = QByteArray(lang) == "ar";
    const qreal w = pill->width();
    EXPECT_GT(inked(rtl ? w - 22 : 8, rtl ? w - 8 : 22), 10) << lang << ": the glyph at the start";
    EXPECT_EQ(inked(rtl ? 4 : w - 40, rtl ? 40 : w - 4), 0) << lang << ": the end stays clear";
  }
}

// The faces of the kit's controls take the palette in force, and the new one
// in the very frame the theme switches: a pixel of each face, light then dark.
TEST(DashDisplayTest, FacesTakeTheThemeInTheFrameItSwitches) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      spacing: 8
      DashBadge { objectName: "badge"; label: "12" }
      DashStatusPill { objectName: "pill"; label: "Paid"; tone: Theme.Success }
      DashButton { objectName: "button"; text: "Filters"; variant: Kit.Secondary }
      DashStatCard { objectName: "card"; width: 240; label: "Orders"; value: 12 }
    })"));
  struct Face {
    const char* name;
    QPointF at;  // a pixel of the face clear of its text and glyph
    QColor design::PalvoColors::*color;
  };
  const std::vector<Face> faces = {{"badge", {-1, 1}, &design::PalvoColors::surfaceSunken},
                                   {"pill", {-1, 2}, &design::PalvoColors::successSoft},
                                   {"button", {3, 22}, &design::PalvoColors::surfaceSunken},
                                   {"card", {200, 60}, &design::PalvoColors::surface}};
  for (const bool dark : {false, true}) {
    h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
    const QImage shot = h.harness.window()->grabWindow();
    const design::PalvoColors& p = dark ? design::PalvoColors::dark() : design::PalvoColors::light();
    for (const Face& f : faces) {
      QQuickItem* item = h.find(f.name);
      const QPointF at(f.at.x() < 0 ? item->width() / 2 : f.at.x(), f.at.y());
      EXPECT_EQ(shot.pixelColor(item->mapToScene(at).toPoint()), p.*f.color) << f.name << (dark ? " dark" : " light");
    }
  }
}

// Badges: a neutral outlined badge reads in the text colour with no fill, a
// neutral filled one in the secondary text colour on the sunken surface.
TEST(DashDisplayTest, ANeutralBadgeOutlinedOrFilled) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashBadge { objectName: "outlined"; label: "VIP"; outlined: true }
      DashBadge { objectName: "filled"; label: "VIP" }
    })"));
  const QImage shot = h.harness.window()->grabWindow();
  const auto textOf = [&](const char* name) { return h.find(name)->childItems().value(0); };
  const auto faceOf = [&](const char* name) {
    QQuickItem* b = h.find(name);
    return shot.pixelColor(b->mapToScene(QPointF(b->width() / 2, 1)).toPoint());
  };
  ASSERT_NE(textOf("outlined"), nullptr);
  EXPECT_EQ(colorOf(textOf("outlined")), h.theme()->textPrimary());
  EXPECT_EQ(faceOf("outlined"), h.theme()->background()) << "no fill";
  EXPECT_EQ(colorOf(textOf("filled")), h.theme()->textSecondary());
  EXPECT_EQ(faceOf("filled"), h.theme()->surfaceSunken());
}

// A table's figure cell: a plain figure at the cell's end in the reading
// direction, in its tone's colour; one that carries a change (it names the
// change's mark) reads left to right at the right end in either language, the
// arrow in the success or danger colour, the mark gone with the change.
TEST(DashFigureCellTest, AFigureAtTheEndAndAChangeReadLeftToRightAtTheRight) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      Column {
        DashFigureCell { objectName: "plain"; width: 200; height: 40; text: "12.5%"; tone: Theme.Warning }
        DashFigureCell { objectName: "muted"; width: 200; height: 40; text: "3%"; muted: true }
        DashFigureCell {
          objectName: "sold"; width: 200; height: 40; text: "543"
          change: -7; changeName: "sold-delta"; changeHint: "Against the period before"
        }
      })"));
    const bool rtl = QByteArray(lang) == "ar";
    const auto textOf = [&](QQuickItem* cell) { return cell->childItems().value(0); };
    QQuickItem* plain = h.find("plain");
    QQuickItem* figure = textOf(plain);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->property("text").toString().contains(QStringLiteral("12.5%"))) << lang;
    EXPECT_EQ(colorOf(figure).rgba(), h.theme()->toneForeground(int(design::DashTone::Warning)).rgba()) << lang;
    EXPECT_EQ(colorOf(textOf(h.find("muted"))).rgba(), h.theme()->textSecondary().rgba()) << lang;
    if (rtl) EXPECT_EQ(figure->x(), 0) << "at the end, right to left";
    else EXPECT_DOUBLE_EQ(figure->x() + figure->width(), plain->width()) << "at the end";
    EXPECT_NEAR(figure->y() + figure->height() / 2, plain->height() / 2, 1) << lang;

    QQuickItem* sold = h.find("sold");
    QQuickItem* mark = sold->findChild<QQuickItem*>(QStringLiteral("sold-delta"));
    ASSERT_NE(mark, nullptr) << lang;
    ASSERT_TRUE(mark->isVisible());
    QQuickItem* size = mark->childItems().value(0);
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->property("text").toString().contains(QStringLiteral("7"))) << "the change's size";
    EXPECT_FALSE(size->property("text").toString().contains(QLatin1Char('-')));
    EXPECT_EQ(colorOf(size).rgba(), h.theme()->toneForeground(int(design::DashTone::Danger)).rgba());
    QQuickItem* soldFigure = textOf(sold);
    EXPECT_LT(soldFigure->x(), mark->x()) << lang << ": the figure, then its change";
    EXPECT_DOUBLE_EQ(mark->x() + mark->width(), sold->width()) << lang << ": at the right end";
    auto* hint = mark->findChild<QQuickItem*>(QStringLiteral("holdHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->property("message").toString(), QStringLiteral("Against the period before"));
    // The arrow, in the danger colour, between the figure and the change's size.
    const QImage shot = h.harness.window()->grabWindow();
    const QColor danger = h.theme()->toneForeground(int(design::DashTone::Danger));
    const auto inked = [&](const QColor& c) {
      int n = 0;
      for (int x = 0; x < 12; ++x)
        for (int y = 0; y < int(mark->height()); ++y) {
          const QColor px = shot.pixelColor(mark->mapToScene(QPointF(x, y)).toPoint());
          if (std::abs(px.red() - c.red()) + std::abs(px.green() - c.green()) + std::abs(px.blue() - c.blue()) < 60) ++n;
        }
      return n;
    };
    EXPECT_GT(inked(danger), 4) << lang << ": a falling arrow";
    sold->setProperty("change", 3);
    EXPECT_EQ(colorOf(size).rgba(), h.theme()->toneForeground(int(design::DashTone::Success)).rgba()) << "a rise";
    sold->setProperty("change", 0);
    EXPECT_FALSE(mark->isVisible()) << "no change, no mark";
    EXPECT_DOUBLE_EQ(soldFigure->x() + soldFigure->width(), sold->width()) << lang << ": alone, still at the right";
  }
}

// A table's name-and-tags cell: the pieces in a row from the cell's start (8
// apart), wrapping to a new line (4 below) where the next would pass the
// cell's end; the name cut at its width with the whole name in a hint only
// while it is cut; a tag without a label left out; each tag its own named
// pill with its hint, in its look's colours.
TEST(DashTagsCellTest, PiecesRunFromTheStartAndWrapTheNameCutWithItsHint) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      Column {
        DashTagsCell {
          objectName: "wide"; width: 600; height: 57; name: "Flat white"
          tags: [ { label: "Large", look: "outlined" },
                  { label: "", look: "soft", name: "unlabelled" },
                  { label: "Star", look: "sunken", muted: true, tip: "Sells well at a good margin", name: "class-star" },
                  { label: "Off the menu", look: "soft", name: "offMenu" } ]
        }
        DashTagsCell {
          objectName: "narrow"; width: 130; height: 57; nameWidth: 90
          name: "A very long name of a drink that cannot fit"
          tags: [ { label: "Star", look: "sunken", name: "class-narrow" } ]
        }
      })"));
    const bool rtl = QByteArray(lang) == "ar";
    QQuickItem* wide = h.find("wide");
    QQuickItem* name = wide->childItems().value(0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Flat white"));
    EXPECT_EQ(wide->findChild<QQuickItem*>(QStringLiteral("unlabelled")), nullptr) << "no label, no tag";
    EXPECT_EQ(name->findChild<QQuickItem*>(QStringLiteral("holdHint")), nullptr) << "a name that fits has no hint";
    QQuickItem* star = wide->findChild<QQuickItem*>(QStringLiteral("class-star"));
    QQuickItem* off = wide->findChild<QQuickItem*>(QStringLiteral("offMenu"));
    ASSERT_TRUE(star && off);
    const auto start = [&](QQuickItem* i) { return rtl ? wide->width() - i->x() - i->width() : i->x(); };
    EXPECT_EQ(start(name), 0) << lang << ": from the cell's start";
    QQuickItem* large = nullptr;
    for (const auto children = wide->childItems(); QQuickItem* c : children)
      if (c != name && c != star && c != off) large = c;
    ASSERT_NE(large, nullptr);
    EXPECT_DOUBLE_EQ(start(large), name->width() + 8) << lang;
    EXPECT_DOUBLE_EQ(start(star), start(large) + large->width() + 8) << lang;
    EXPECT_DOUBLE_EQ(start(off), start(star) + star->width() + 8) << lang;
    EXPECT_EQ(star->y(), off->y()) << lang << ": one line";
    EXPECT_NEAR(star->y() + star->height() / 2, wide->height() / 2, 2) << lang << ": centred on the cell";
    auto* tip = star->findChild<QQuickItem*>(QStringLiteral("holdHint"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("message").toString(), QStringLiteral("Sells well at a good margin"));
    EXPECT_EQ(off->findChild<QQuickItem*>(QStringLiteral("holdHint")), nullptr) << "no tip, no hint";
    EXPECT_EQ(colorOf(star->childItems().value(0)).rgba(), h.theme()->textSecondary().rgba()) << "muted";
    EXPECT_EQ(colorOf(large->childItems().value(0)).rgba(), h.theme()->textPrimary().rgba());
    const QImage shot = h.harness.window()->grabWindow();
    const auto faceOf = [&](QQuickItem* i) {
      return shot.pixelColor(i->mapToScene(QPointF(i->width() / 2, 1)).toPoint()).rgba();
    };
    EXPECT_EQ(faceOf(star), h.theme()->surfaceSunken().rgba()) << lang;
    EXPECT_EQ(faceOf(large), h.theme()->background().rgba()) << lang << ": outlined, no fill";

    QQuickItem* narrow = h.find("narrow");
    QQuickItem* cut = narrow->childItems().value(0);
    ASSERT_NE(cut, nullptr);
    EXPECT_DOUBLE_EQ(cut->width(), 90) << "cut at its width";
    auto* whole = cut->findChild<QQuickItem*>(QStringLiteral("holdHint"));
    ASSERT_NE(whole, nullptr) << "a cut name offers the whole";
    EXPECT_EQ(whole->property("message").toString(), QStringLiteral("A very long name of a drink that cannot fit"));
    QQuickItem* chip = narrow->findChild<QQuickItem*>(QStringLiteral("class-narrow"));
    ASSERT_NE(chip, nullptr);
    EXPECT_DOUBLE_EQ(chip->y(), cut->y() + cut->height() + 4) << lang << ": wrapped to the next line";
    EXPECT_EQ(rtl ? narrow->width() - chip->x() - chip->width() : chip->x(), 0) << lang;
    narrow->setProperty("name", QStringLiteral("Tea"));
    EXPECT_TRUE(whole->property("message").toString().isEmpty()) << "silent once the name fits";
    EXPECT_DOUBLE_EQ(chip->y(), cut->y()) << lang << ": back on the name's line";
  }
}

TEST(DashStatTest, ANarrowMoneyFigureIsShortenedAndOffersItsFullText) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashStatValue { objectName: "narrow"; width: 110; height: 30; value: 123456789; format: Kit.Money; label: "Gross sales" }
      DashStatValue { objectName: "wide"; width: 600; height: 30; value: 123456789; format: Kit.Money; label: "Gross sales" }
      DashStatValue { objectName: "pct"; width: 10; height: 30; value: 0.125; format: Kit.Percent }
      DashStatCard { objectName: "empty"; width: 200; label: "Nothing" }
      DashStatCard { objectName: "narrowCard"; width: 120; value: 123456789; format: Kit.Money; label: "Gross sales" }
    })"));
  auto* narrow = h.find("narrow");
  const auto fit = narrow->property("fit").toMap();
  EXPECT_TRUE(fit.value("shortened").toBool());
  EXPECT_EQ(fit.value("text").toString(), "EGP 1.2M");
  EXPECT_EQ(fit.value("fullText").toString(), "EGP 1,234,567.89");
  auto* trigger = narrow->findChild<QQuickItem*>(QStringLiteral("statTrigger"));
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->property("semanticLabel").toString(), "Gross sales: EGP 1,234,567.89");
  auto* figure = narrow->findChild<QQuickItem*>(QStringLiteral("statFigure"));
  EXPECT_EQ(figure->property("text").toString(), "EGP 1.2M");
  // A card's shortened figure: the full text's popover is made when the figure
  // is first tapped, and opens.
  auto* cardTrigger = h.find("narrowCard")->findChild<QQuickItem*>(QStringLiteral("statTrigger"));
  ASSERT_NE(cardTrigger, nullptr);
  EXPECT_EQ(cardTrigger->property("semanticLabel").toString(), "Gross sales: EGP 1,234,567.89");
  const auto popovers = [cardTrigger] {
    std::vector<QObject*> out;
    for (QObject* o : cardTrigger->findChildren<QObject*>())
      if (QString::fromLatin1(o->metaObject()->className()).startsWith("DashFigurePopover")) out.push_back(o);
    return out;
  };
  EXPECT_TRUE(popovers().empty());
  QMetaObject::invokeMethod(cardTrigger, "activated");
  ASSERT_EQ(popovers().size(), 1u);
  QObject* popover = popovers()[0];
  EXPECT_TRUE(popover->property("visible").toBool());
  EXPECT_EQ(popover->property("fullText").toString(), "EGP 1,234,567.89");

  const auto wide = h.find("wide")->property("fit").toMap();
  EXPECT_FALSE(wide.value("shortened").toBool());
  EXPECT_EQ(wide.value("size").toDouble(), 24);
  EXPECT_FALSE(h.find("pct")->property("fit").toMap().value("shortened").toBool());
  EXPECT_EQ(h.find("pct")->property("fit").toMap().value("size").toDouble(), 16);
}

TEST(DashStatTest, PlaceholdersAndATrailingControlGivenLaterFollowTheCard) {
  KitHarness h;
  QObject* root = h.load(R"(
    Column {
      objectName: "page"
      property Component trailer: Rectangle { objectName: "trailer"; width: 20; height: 20 }
      function giveTrailer(on) { card.trailing = on ? trailer : null }
      DashStatCard { id: card; objectName: "card"; width: 300; label: "Revenue"; value: 1200; delta: 0.05; hint: "vs last week" }
    })");
  ASSERT_TRUE(root);
  auto* card = h.find("card");
  auto shown = [card](const char* name) {
    auto* item = card->findChild<QQuickItem*>(QString::fromLatin1(name));
    return item != nullptr && item->isVisible();
  };
  // The trailing control stands in its holder while shown.
  auto trailerShown = [card] {
    auto* holder = card->findChild<QQuickItem*>(QStringLiteral("statTrailing"));
    auto* item = holder ? holder->property("item").value<QQuickItem*>() : nullptr;
    return item != nullptr && item->objectName() == "trailer" && item->isVisible();
  };
  EXPECT_EQ(card->findChild<QQuickItem*>(QStringLiteral("statPlaceholders")), nullptr);
  EXPECT_TRUE(shown("deltaChip"));

  QObject* page = h.find("page");
  ASSERT_TRUE(QMetaObject::invokeMethod(page, "giveTrailer", Q_ARG(QVariant, true)));
  EXPECT_TRUE(trailerShown());

  card->setProperty("loading", true);
  EXPECT_TRUE(shown("statPlaceholders"));
  EXPECT_FALSE(shown("deltaChip"));
  EXPECT_FALSE(trailerShown());

  card->setProperty("loading", false);
  EXPECT_FALSE(shown("statPlaceholders"));
  EXPECT_TRUE(shown("deltaChip"));
  EXPECT_TRUE(trailerShown());

  ASSERT_TRUE(QMetaObject::invokeMethod(page, "giveTrailer", Q_ARG(QVariant, false)));
  EXPECT_FALSE(trailerShown());
}

// Figures given to a strip after it was made are laid out in their rows at
// once: each card is made once, not first in rows of the old count of columns
// and then all over again. A card made reads its label once.
TEST(DashStatTest, AStripGivenItsFiguresLaterMakesEachCardOnce) {
  for (const int width : {1300, 800, 600}) {
    KitHarness h;
    QObject* root = h.load(R"(
      Column {
        objectName: "page"
        width: parent.width
        // Counted out of sight of the bindings: a count they read would tie them to it.
        property var made: ({ n: 0 })
        function count() { return made.n }
        function give(n) {
          const out = []
          for (let i = 0; i < n; ++i)
            out.push({ id: "f" + i, value: i, get label() { made.n++; return "Figure " + i } })
          strip.items = out
        }
        DashLedgerStrip { id: strip; width: parent.width }
      })", width, 480);
    ASSERT_TRUE(root);
    QObject* page = h.find("page");
    ASSERT_TRUE(QMetaObject::invokeMethod(page, "give", Q_ARG(QVariant, 6)));
    QVariant made;
    ASSERT_TRUE(QMetaObject::invokeMethod(page, "count", Q_RETURN_ARG(QVariant, made)));
    EXPECT_EQ(made.toInt(), 6) << width;
  }
}

// While loading, the label's and the figure's placeholders stand at the
// line's start and the glyph's at its far end, in either reading direction.
TEST(DashStatTest, LoadingPlaceholdersStandAtTheLineStartInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(DashStatCard { objectName: "card"; width: 300; label: "Orders"; icon: "receipt"; loading: true })"));
    auto* card = h.find("card");
    auto* placeholders = card->findChild<QQuickItem*>(QStringLiteral("statPlaceholders"));
    ASSERT_NE(placeholders, nullptr) << lang;
    const auto bars = placeholders->childItems();
    ASSERT_EQ(bars.size(), 3) << lang;
    const qreal line = card->property("lineWidth").toReal();
    const bool rtl = QByteArray(lang) == "ar";
    const auto startOf = [&](QQuickItem* bar) { return rtl ? line - (bar->x() + bar->width()) : bar->x(); };
    EXPECT_EQ(startOf(bars[0]), 0) << lang << ": the label's placeholder at the start";
    EXPECT_EQ(startOf(bars[2]), 0) << lang << ": the figure's placeholder at the start";
    EXPECT_EQ(startOf(bars[1]), line - 16) << lang << ": the glyph's placeholder at the far end";
    EXPECT_FALSE(QRectF(bars[0]->position(), bars[0]->size()).intersects(QRectF(bars[1]->position(), bars[1]->size())))
        << lang;
  }
}

// The figure counts up from 0 to its value when first shown (at once under
// reduced motion); a later value shows at once.
TEST(DashStatTest, TheFigureCountsUpFromZeroUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    KitHarness h;
    h.theme()->setReducedMotion(reduced);
    ASSERT_TRUE(h.load(R"(DashStatCard { objectName: "card"; width: 300; label: "Orders"; value: 1200 })"));
    auto* figure = h.find("card")->findChild<QQuickItem*>(QStringLiteral("statFigure"));
    ASSERT_NE(figure, nullptr);
    if (reduced) {
      EXPECT_EQ(figure->property("text").toString(), "1,200");
    } else {
      EXPECT_EQ(figure->property("text").toString(), "0");
      QTRY_COMPARE_WITH_TIMEOUT(figure->property("text").toString(), QStringLiteral("1,200"), 3000);
    }
    h.find("card")->setProperty("value", 35);
    EXPECT_EQ(figure->property("text").toString(), "35");
  }
}

// A card whose read was refused for lack of a right, or failed otherwise,
// shows no figure in its place (neither the 0 a page falls back on nor what
// it last read), nor a change or a hint: the kit's no-access words, or that it
// could not be read, in the card's language; the figure comes back once the
// read is the person's again, or read.
TEST(DashStatTest, ARefusedOrFailedCardShowsItsWordsInPlaceOfItsFigure) {
  struct Case {
    const char* language;
    const char* state;
    const char* words;
  };
  for (const Case& c : {Case{"en", "refused", "No access"}, Case{"ar", "refused", "غير مسموح"},
                        Case{"en", "failed", "Couldn't load this"}, Case{"ar", "failed", "تعذّر التحميل"}}) {
    SCOPED_TRACE(std::string(c.language) + " " + c.state);
    KitHarness h(QString::fromLatin1(c.language));
    h.theme()->setReducedMotion(true);
    ASSERT_TRUE(h.load(QStringLiteral(
        "DashStatCard { objectName: \"card\"; width: 300; label: \"Open bills\"; value: 0; delta: 0.1; hint: \"EGP 0.00\"; %1: true }")
                           .arg(QString::fromLatin1(c.state))));
    QQuickItem* card = h.find("card");
    const QString words = QString::fromUtf8(c.words);
    // The texts the card shows, whichever line holds them.
    const auto shown = [card] {
      QStringList out;
      for (QQuickItem* item : card->findChildren<QQuickItem*>())
        if (item->isVisible() && item->inherits("QQuickText")) out << item->property("text").toString();
      return out;
    };
    EXPECT_FALSE(card->property("hasValue").toBool());
    EXPECT_FALSE(card->property("hasDelta").toBool());
    EXPECT_TRUE(shown().contains(words)) << shown().join(" | ").toStdString();
    EXPECT_FALSE(shown().contains("0"));
    EXPECT_FALSE(shown().contains("EGP 0.00"));
    auto* chip = card->findChild<QQuickItem*>(QStringLiteral("deltaChip"));
    EXPECT_TRUE(chip == nullptr || !chip->isVisible());
    // A reader hears the same: the card's label and its words, no figure.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(card);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Open bills: ") + words);

    card->setProperty(c.state, false);
    EXPECT_TRUE(card->property("hasValue").toBool());
    EXPECT_TRUE(shown().contains("0")) << shown().join(" | ").toStdString();
    EXPECT_FALSE(shown().contains(words));
  }
}

// Only a tappable card reacts: it reports taps, is announced as a button and
// shows the focus ring while keyboard focus is on it.
TEST(DashStatTest, OnlyATappableCardReportsTapsAndShowsItsFocus) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    Column {
      DashStatCard { id: still; objectName: "still"; width: 300; label: "Orders"; value: 12; onTapped: root.taps++ }
      DashStatCard { id: tap; objectName: "tap"; width: 300; label: "Orders"; value: 12; tappable: true; onTapped: root.taps++ }
    })");
  ASSERT_TRUE(root);
  auto* still = h.find("still");
  auto* tap = h.find("tap");
  const auto centre = [&](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, 10)).toPoint(); };
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, centre(still));
  EXPECT_EQ(root->property("taps").toInt(), 0);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, centre(tap));
  EXPECT_EQ(root->property("taps").toInt(), 1);
  EXPECT_FALSE(tap->property("focusShown").toBool()) << "a mouse press alone shows no ring";
  h.root->forceActiveFocus();
  tap->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_TRUE(tap->property("focusShown").toBool());
  still->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_FALSE(still->property("focusShown").toBool());
  // A card that acts is a button that takes the focus; one that does not is a
  // reading of its label and figure, which offers no press and takes no focus.
  QAccessibleInterface* acting = QAccessible::queryAccessibleInterface(tap);
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(still);
  ASSERT_TRUE(acting && reading);
  EXPECT_EQ(acting->role(), QAccessible::Button);
  EXPECT_TRUE(acting->state().focusable);
  EXPECT_TRUE(acting->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_EQ(reading->role(), QAccessible::StaticText);
  EXPECT_FALSE(reading->state().focusable);
  EXPECT_TRUE(reading->actionInterface()->actionNames().isEmpty());
  for (QAccessibleInterface* card : {acting, reading}) EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Orders: 12"));
}

// The change figure stands inside its chip (drawn in the card's face) and
// hides with it while the card loads, in either reading direction.
TEST(DashStatTest, TheChangeFigureStandsInItsChipAndHidesWithIt) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(DashStatCard { objectName: "card"; x: 10; y: 10; width: 300; label: "Revenue"; value: 1200; delta: -0.05 })"));
    auto* card = h.find("card");
    const QQuickItem* chip = card->findChild<QQuickItem*>(QStringLiteral("deltaChip"));
    ASSERT_NE(chip, nullptr);
    QQuickItem* figure = nullptr;
    for (QQuickItem* child : card->findChildren<QQuickItem*>())
      if (child->property("text").toString().contains(QLatin1Char('5'))) figure = child;
    ASSERT_NE(figure, nullptr) << lang;
    const QRectF box(chip->position(), chip->size());
    const QRectF at = figure->mapRectToItem(card, QRectF(0, 0, figure->width(), figure->height()));
    EXPECT_TRUE(box.contains(at)) << lang << ": the figure within its chip";
    // The figure's ink is in the chip's colours: its tone on the chip's soft fill.
    const QImage shot = h.harness.window()->grabWindow();
    const QColor soft = shot.pixelColor(card->mapToScene(box.topLeft() + QPointF(box.height() / 2, 1)).toPoint());
    int inked = 0;
    for (int x = int(at.left()); x < int(at.right()); ++x)
      for (int y = int(at.top()); y < int(at.bottom()); ++y)
        if (shot.pixelColor(card->mapToScene(QPointF(x, y)).toPoint()) != soft) ++inked;
    EXPECT_GT(inked, 10) << lang;
    card->setProperty("loading", true);
    EXPECT_FALSE(chip->isVisible());
    EXPECT_FALSE(figure->isVisible()) << lang;
    card->setProperty("loading", false);
    EXPECT_TRUE(chip->isVisible());
    EXPECT_TRUE(figure->isVisible()) << lang;
  }
}

// The focus ring of a tappable card is drawn around it as the focus comes and
// goes, and nothing strays to the window's corner as its face is rebuilt.
TEST(DashStatTest, TheFocusRingComesAndGoesAroundTheCard) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashStatCard { objectName: "card"; x: 40; y: 40; width: 300; label: "Orders"; value: 12; tappable: true })"));
  auto* card = h.find("card");
  // Just outside the box, halfway down its starting side, and the window's corner.
  const QPoint beside = card->mapToScene(QPointF(-2, card->height() / 2)).toPoint();
  const auto pixel = [&](QPoint at) { return h.harness.window()->grabWindow().pixelColor(at); };
  const QColor corner = pixel(QPoint(2, 2));
  const QColor bare = pixel(beside);
  // The ring's translucent colour laid over what is beside the card.
  const QColor ring = design::ringColor(h.theme()->palette());
  const auto over = [&](int under, int on) { return on * ring.alphaF() + under * (1 - ring.alphaF()); };
  const auto isRing = [&](const QColor& c) {
    return std::abs(c.red() - over(bare.red(), ring.red())) <= 2 &&
           std::abs(c.green() - over(bare.green(), ring.green())) <= 2 &&
           std::abs(c.blue() - over(bare.blue(), ring.blue())) <= 2;
  };
  EXPECT_FALSE(isRing(bare));
  h.root->forceActiveFocus();
  card->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(card->property("focusShown").toBool());
  EXPECT_TRUE(isRing(pixel(beside))) << "the ring beside the box";
  EXPECT_EQ(pixel(QPoint(2, 2)), corner) << "nothing drawn at the window's corner";
  h.root->forceActiveFocus();
  EXPECT_FALSE(card->property("focusShown").toBool());
  EXPECT_EQ(pixel(beside), bare) << "the ring gone with the focus";
  EXPECT_EQ(pixel(QPoint(2, 2)), corner);
}

// The header's glyph stands at the line's start and the change chip's
// arrow leads the chip, in the page's reading direction.
TEST(DashStatTest, TheGlyphAndTheChipStandAtTheStartInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      DashStatCard { objectName: "card"; x: 10; y: 10; width: 300; label: "Revenue"; value: 1200; icon: "banknote"; delta: 0.05 })"));
    auto* card = h.find("card");
    const QImage shot = h.harness.window()->grabWindow();
    const QColor surface = h.theme()->surface();
    const auto inked = [&](QRectF box) {
      int n = 0;
      for (int x = int(box.left()); x < int(box.right()); ++x)
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
          if (shot.pixelColor(card->mapToScene(QPointF(x, y)).toPoint()) != surface) ++n;
      return n;
    };
    const bool rtl = QByteArray(lang) == "ar";
    const qreal w = card->width();
    // The glyph's 16 pixels at the header's start, clear of the label.
    EXPECT_GT(inked(QRectF(rtl ? w - 36 : 20, 22, 16, 16)), 10) << lang;
    const QQuickItem* chip = card->findChild<QQuickItem*>(QStringLiteral("deltaChip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(rtl ? w - 20 - (chip->x() + chip->width()) : chip->x() - 20, 0) << lang << ": the chip at the start";
  }
}

TEST(DashFieldShellTest, BorderAndGlowByTheFirstLookThatHolds) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashFieldShell { objectName: "invalidFocused"; width: 200; invalid: true; focused: true }
      DashFieldShell { objectName: "warningFocused"; width: 200; warning: true; focused: true }
      DashFieldShell { objectName: "disabled"; width: 200; enabled: false }
      DashFieldShell { objectName: "multi"; width: 200; multiline: true; Rectangle { width: 10; height: 80 } }
    })"));
  auto border = [](QQuickItem* i) { return i->property("border").value<QObject*>()->property("color").value<QColor>(); };
  auto glow = [](QQuickItem* i) {
    return i->findChild<QQuickItem*>(QStringLiteral("fieldGlow"))->property("border").value<QObject*>()->property("color").value<QColor>();
  };
  auto* a = h.find("invalidFocused");
  EXPECT_EQ(border(a), h.theme()->danger());
  EXPECT_EQ(glow(a), design::withAlpha(h.theme()->danger(), 0.2));
  auto* b = h.find("warningFocused");
  EXPECT_EQ(border(b), design::withAlpha(h.theme()->warning(), 0.6));
  EXPECT_EQ(glow(b), h.theme()->ring());
  EXPECT_DOUBLE_EQ(h.find("disabled")->opacity(), 0.5);
  EXPECT_EQ(h.find("disabled")->height(), 44);
  EXPECT_EQ(h.find("multi")->height(), 96);
}

// A select's trigger: its frame's border by the first look that holds, the
// glow only while keyboard focus shows, the label (or the placeholder look)
// between the leading glyph at the start and the chevron at the end, in
// either language; half opaque when disabled; announced with its prefix.
// A field's label keeps its words whole beside a long hint: the hint goes
// under it instead of squeezing it one letter a line.
TEST(DashFormFieldTest, ALongHintGoesUnderTheLabelRatherThanSqueezingIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashFormField { objectName: "narrow"; width: 220; label: "Price"; hint: "What the guest pays for the whole combo" }
      DashFormField { objectName: "wide"; width: 600; label: "Price"; hint: "What the guest pays" }
    })", 800, 400));
  for (const char* name : {"narrow", "wide"}) {
    SCOPED_TRACE(name);
    QQuickItem* field = h.find(name);
    QQuickItem* label = field->findChild<QQuickItem*>("fieldLabel");
    QQuickItem* hint = field->findChild<QQuickItem*>("fieldHint");
    ASSERT_TRUE(label && hint);
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
    EXPECT_GE(label->width(), label->implicitWidth());
    const bool under = std::string(name) == "narrow";
    EXPECT_EQ(hint->y() >= label->y() + label->height(), under);
  }
}

// A filter stands at least its minimum width, and as wide as its label needs:
// its choice is never cut.
TEST(DashFilterSelectTest, AFilterIsAsWideAsItsLabelNeedsAndAtLeastItsMinimum) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Row {
      DashFilterSelect { objectName: "short"; minimumWidth: 136; allLabel: "All" }
      DashFilterSelect { objectName: "long"; minimumWidth: 112; allLabel: "All statuses of every order" }
    })", 900, 200));
  EXPECT_DOUBLE_EQ(h.find("short")->width(), 136);
  QQuickItem* wide = h.find("long");
  EXPECT_GT(wide->width(), 112);
  QQuickItem* trigger = h.find("long")->findChild<QQuickItem*>("selectTrigger");
  ASSERT_TRUE(trigger);
  QQuickItem* label = trigger->childItems().value(0);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->property("text").toString(), "All statuses of every order");
  EXPECT_FALSE(label->property("truncated").toBool());
}

TEST(DashSelectTriggerTest, FrameLooksLabelAndGlyphsInEitherLanguage) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      Column {
        x: 20; y: 20; spacing: 20
        DashSelectTrigger { objectName: "plain"; width: 240; label: "Latte"; semanticPrefix: "Drink"; leadingIcon: "calendar" }
        DashSelectTrigger { objectName: "invalid"; width: 240; label: "Pick"; placeholderLook: true; invalid: true }
        DashSelectTrigger { objectName: "warning"; width: 240; label: "Soon"; warning: true }
        DashSelectTrigger { objectName: "off"; width: 240; label: "Off"; enabled: false }
      })"));
    const bool rtl = QByteArray(lang) == "ar";
    auto* plain = h.find("plain");
    EXPECT_EQ(plain->height(), 44);
    EXPECT_EQ(plain->property("semanticLabel").toString(), QStringLiteral("Drink: Latte"));
    QQuickItem* label = plain->childItems().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Latte"));
    EXPECT_EQ(colorOf(label).rgba(), h.theme()->textPrimary().rgba());
    EXPECT_EQ(colorOf(h.find("invalid")->childItems().value(0)).rgba(), h.theme()->textMuted().rgba()) << "placeholder";
    // The label between the glyphs: 10 + 16 + 6 from the start, 6 + 16 + 10 from the end.
    const qreal start = rtl ? plain->width() - label->x() - label->width() : label->x();
    EXPECT_DOUBLE_EQ(start, 32) << lang;
    EXPECT_DOUBLE_EQ(label->width(), 240 - 32 - 32) << lang;
    EXPECT_NEAR(label->y() + label->height() / 2, 22, 1) << lang;
    EXPECT_DOUBLE_EQ(h.find("off")->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(plain->opacity(), 1.0);

    const auto pixel = [&](QQuickItem* i, qreal x, qreal y) {
      return h.harness.window()->grabWindow().pixelColor(i->mapToScene(QPointF(x, y)).toPoint());
    };
    const auto near = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    const QColor bg = h.theme()->background();
    EXPECT_TRUE(near(pixel(h.find("invalid"), 120, 0), h.theme()->danger())) << lang << ": invalid, a danger border";
    EXPECT_FALSE(near(pixel(plain, 120, 0), h.theme()->danger())) << lang;
    // The glyphs: ink at the leading glyph's place and at the chevron's.
    const auto inked = [&](QQuickItem* i, qreal x0) {
      int n = 0;
      for (int x = 0; x < 16; ++x)
        for (int y = 14; y < 30; ++y)
          if (!near(pixel(i, rtl ? i->width() - x0 - x - 1 : x0 + x, y), h.theme()->surface())) ++n;
      return n;
    };
    EXPECT_GT(inked(plain, 10), 4) << lang << ": the leading glyph at the start";
    EXPECT_GT(inked(plain, 240 - 10 - 16), 4) << lang << ": the chevron at the end";
    QQuickItem* warning = h.find("warning");
    QQuickItem* bare = warning->childItems().value(0);
    EXPECT_DOUBLE_EQ(rtl ? warning->width() - bare->x() - bare->width() : bare->x(), 10) << lang << ": no leading glyph";
    // The glow outside the frame only while keyboard focus shows.
    EXPECT_TRUE(near(pixel(plain, 120, -2), bg)) << lang;
    plain->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_FALSE(near(pixel(plain, 120, -2), bg)) << lang << ": a glow while focused";
  }
}

QStringList g_messages;
void collectMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_messages << message;
}

// Content centred in the box and growing after it is shown (a text input's
// line, a trigger's label) resizes the box without a binding loop, in either
// reading direction, and the box follows the tallest child.
TEST(DashFieldShellTest, ContentThatGrowsResizesTheBoxWithoutABindingLoop) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(QString::fromLatin1(language));
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    ASSERT_TRUE(h.load(R"(
      Column {
        DashFieldShell { objectName: "centred"; width: 200
          Rectangle { objectName: "grow"; width: 20; height: 10; anchors.verticalCenter: parent.verticalCenter } }
        DashFieldShell { objectName: "multi"; width: 200; multiline: true
          leading: Component { DashIcon { name: "search" } }
          Rectangle { objectName: "tall"; width: 10; height: 40 }
          Rectangle { width: 10; height: 20; anchors.verticalCenter: parent.verticalCenter } }
        DashTextInput { objectName: "input"; width: 200; value: "Latte" }
        DashSelectTrigger { objectName: "trigger"; width: 200; label: "Latte" }
      })"));
    auto* centred = h.find("centred");
    auto* multi = h.find("multi");
    EXPECT_EQ(centred->height(), 44);
    EXPECT_EQ(multi->height(), 56);
    h.find("grow")->setHeight(60);
    h.find("tall")->setHeight(80);
    for (auto* name : {"input", "trigger"}) h.find(name)->setWidth(260);
    QCoreApplication::processEvents();
    (void)h.harness.window()->grabWindow();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(centred->height(), 44);  // a single-line box keeps its height
    EXPECT_EQ(multi->height(), 96);    // 80 and 8 above and below
    EXPECT_EQ(h.find("input")->height(), 44);
  }
}

TEST(DashTextTest, KitTextsFollowTheLanguageAndTheirBindingsUpdate) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property string retry: Kit.lang.text("common.retry")
    property string page: Kit.lang.text("common.page", {"current": 2, "total": 7})
    property string amount: Kit.lang.money(123456)
    property string none: Kit.lang.money(undefined)
    property string forward: Kit.lang.forwardChevron())");
  EXPECT_EQ(root->property("retry").toString(), "Retry");
  EXPECT_EQ(root->property("page").toString(), "Page 2 of 7");
  EXPECT_EQ(root->property("amount").toString(), "EGP 1,234.56");
  EXPECT_EQ(root->property("none").toString(), QString::fromUtf8("\u2014"));
  EXPECT_EQ(root->property("forward").toString(), "chevron-right");
  h.services->setFallbackLanguage(QStringLiteral("ar"));
  EXPECT_EQ(root->property("retry").toString(), QString::fromUtf8("إعادة المحاولة"));
  EXPECT_EQ(root->property("forward").toString(), "chevron-left");
  EXPECT_TRUE(root->property("amount").toString().endsWith(QString::fromUtf8("ج.م")));
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

TEST(DashIntentTest, PointerDownAndFocusInsideReportIntentWithoutTakingTheEvent) {
  testing::KitHarness h;
  QQuickItem* root = h.load(R"(
    property int intents: 0
    property int taps: 0
    DashIntent {
      objectName: "intent"; x: 10; y: 10
      onIntent: root.intents++
      DashButton { objectName: "inner"; text: "Open"; onActivated: root.taps++ }
    })");
  ASSERT_TRUE(root);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_GE(root->property("intents").toInt(), 1);
  EXPECT_EQ(root->property("taps").toInt(), 1);  // the press went through
  const int before = root->property("intents").toInt();
  h.root->forceActiveFocus();
  h.find("inner")->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_GT(root->property("intents").toInt(), before);
}

// A menu row reports the user's intent (pointer resting, pointer down,
// keyboard focus) with its index, so a screen can read ahead; a disabled row
// reports nothing, and choosing a row still reports it as before.
TEST(DashMenuTest, RowsReportIntentWithTheirIndexAndADisabledRowNone) {
  testing::KitHarness h;
  QQuickItem* root = h.load(R"(
    property int intents: 0
    property int lastIntent: -1
    property int chosen: -1
    DashButton { id: anchorButton; objectName: "anchor"; x: 20; y: 20; text: "More" }
    DashMenu {
      id: menu; objectName: "menu"; anchor: anchorButton
      items: [{ label: "Details" }, { label: "Off", enabled: false }, { label: "Void", danger: true }]
      onIntended: (i) => { root.intents++; root.lastIntent = i }
      onTriggered: (i) => root.chosen = i
    })");
  ASSERT_TRUE(root);
  QMetaObject::invokeMethod(h.find<QObject>("menu"), "open");
  QQuickWindow* w = h.harness.window();
  QQuickItem* details = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (details = testing::findItem(w->contentItem(), "menuItem0")) != nullptr; }));
  QQuickItem* off = testing::findItem(w->contentItem(), "menuItem1");
  QQuickItem* voidRow = testing::findItem(w->contentItem(), "menuItem2");
  ASSERT_NE(off, nullptr);
  ASSERT_NE(voidRow, nullptr);
  QTest::qWait(50);  // the popover placed
  const auto centre = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
  const auto intents = [&] { return root->property("intents").toInt(); };

  QTest::mouseMove(w, centre(details));
  ASSERT_TRUE(QTest::qWaitFor([&] { return intents() > 0; }, 1000));
  EXPECT_EQ(root->property("lastIntent").toInt(), 0);

  root->setProperty("intents", 0);
  QTest::mouseMove(w, centre(off));
  QTest::qWait(200);
  off->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_EQ(intents(), 0) << "a disabled row reports no intent";

  voidRow->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_GT(intents(), 0);
  EXPECT_EQ(root->property("lastIntent").toInt(), 2);
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(voidRow));
  EXPECT_EQ(root->property("chosen").toInt(), 2);
}

}  // namespace
}  // namespace palvo::kit

#include "palvo/app/kit/scroll_memory.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/state/clock.h"

namespace palvo::kit {
namespace {

TEST(RememberedScrollTest, APageComesBackWhereItWasLeft) {
  testing::KitHarness h;
  app::ManualClock clock;
  auto container = std::make_shared<app::Container>(clock);
  auto memory = std::make_shared<app::DashListMemory>([] { return app::ScopeNow{}; });
  container->override_value(app::dashListMemoryProvider, memory);
  memory->bucket_for("/orders")->values[kPageScrollKey] = 300.0;
  h.services->setContainer(container);
  ASSERT_TRUE(h.load(R"(
    Flickable {
      id: body; objectName: "body"; width: 400; height: 300
      contentHeight: 2000
      RememberedScroll { flickable: body; path: "/orders" }
    })"));
  auto* body = h.find("body");
  // The restore runs after the current frame's events.
  for (int i = 0; i < 50 && body->property("contentY").toDouble() != 300.0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(body->property("contentY").toDouble(), 300.0);
  body->setProperty("contentY", 500.0);
  EXPECT_EQ(std::any_cast<double>(memory->bucket_for("/orders")->values.at(kPageScrollKey)), 500.0);
}

// A routed page comes back scrolled where it was left: the scaffold keeps
// its offset under the path the frame opened it at. A page that fills the
// height remembers nothing.
TEST(RememberedScrollTest, APageScaffoldKeepsItsScrollUnderItsPath) {
  testing::KitHarness h;
  app::ManualClock clock;
  auto container = std::make_shared<app::Container>(clock);
  auto memory = std::make_shared<app::DashListMemory>([] { return app::ScopeNow{}; });
  container->override_value(app::dashListMemoryProvider, memory);
  h.services->setContainer(container);
  ASSERT_TRUE(h.load(R"(
    property bool shown: true
    property bool fill: false
    Item {
      anchors.fill: parent
      property string dashPagePath: "/stock/counts"
      Loader {
        anchors.fill: parent
        active: root.shown
        sourceComponent: DashPageScaffold { objectName: "page"; title: "Counts"; fill: root.fill
          Rectangle { width: parent.width; height: 3000 } }
      }
    })", 800, 600));
  auto* page = h.find("page");
  ASSERT_TRUE(page);
  page->setProperty("contentY", 700.0);
  const auto stored = [&] {
    auto& values = memory->bucket_for("/stock/counts")->values;
    const auto it = values.find(kPageScrollKey);
    return it == values.end() ? -1.0 : std::any_cast<double>(it->second);
  };
  EXPECT_EQ(stored(), 700.0);
  // The page goes (and is gone) and is opened again.
  const auto reopen = [&] {
    QPointer<QQuickItem> old(page);
    h.root->setProperty("shown", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 3000));
    h.root->setProperty("shown", true);
    page = h.find("page");
  };
  reopen();
  ASSERT_TRUE(page);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("contentY").toDouble() == 700.0; }, 3000));

  memory->bucket_for("/stock/counts")->values.erase(kPageScrollKey);
  h.root->setProperty("fill", true);
  reopen();
  ASSERT_TRUE(page);
  page->setProperty("contentY", 50.0);
  EXPECT_EQ(stored(), -1.0);
}

// A label from outside that looks like markup is shown as written: every
// text the kit's C++ controls make reads its text as plain text.
TEST(DashDisplayTest, LabelsThatLookLikeMarkupAreShownAsWritten) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      DashButton { objectName: "button"; text: "<b>T9</b>" }
      DashBadge { objectName: "badge"; label: "<b>T9</b>" }
      DashStatusPill { objectName: "pill"; label: "<b>T9</b>" }
      DashStatCard { objectName: "card"; width: 240; label: "<b>T9</b>"; value: 5 }
    })");
  ASSERT_TRUE(root);
  for (const char* name : {"button", "badge", "pill", "card"}) {
    std::vector<QQuickItem*> texts;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->inherits("QQuickText")) texts.push_back(item);
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(h.find(name));
    const bool shown_as_written = std::any_of(texts.begin(), texts.end(), [](QQuickItem* t) {
      return t->property("text").toString() == QStringLiteral("<b>T9</b>");
    });
    EXPECT_TRUE(shown_as_written) << name;
    for (QQuickItem* t : texts) EXPECT_EQ(t->property("textFormat").toInt(), 0) << name;  // Text.PlainText
  }
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

using testing::findItem;
using testing::KitHarness;

// What a screen reader is told of one kit control: its role, name, the
// states its kind carries and, for a tab, the role of the list it stands in.
struct Reading {
  const char* name;  // the control's objectName
  QAccessible::Role role;
  const char* label;
  bool checkable = false;
  bool checked = false;
  bool selected = false;
  const char* description = nullptr;                  // when the kind reads one
  QAccessible::Role container = QAccessible::NoRole;  // the nearest container's role, when it matters
  int open = -1;  // what it shows or hides: -1 nothing, 0 shut (collapsed), 1 open (expanded)
};

// The control's reading: its own, or that of the first item it holds that
// is read for it (a text box's field, a progress bar's reading).
QAccessibleInterface* readingUnder(QQuickItem* item) {
  if (item == nullptr) return nullptr;
  if (QAccessibleInterface* own = QAccessible::queryAccessibleInterface(item)) return own;
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (QAccessibleInterface* held = readingUnder(child)) return held;
  }
  return nullptr;
}

QAccessibleInterface* readingOf(QQuickItem* root, const char* name) {
  return readingUnder(findItem(root, QString::fromLatin1(name)));
}

// Each kit control reads as what it is, named, with the state of its kind:
// the table a screen reader's view of the kit is held to.
TEST(KitAccessibilityTest, EachControlReadsAsItsKindWithItsNameAndState) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      DashButton { objectName: "button"; text: "Save" }
      DashIconButton { objectName: "iconButton"; icon.name: "x"; label: "Close" }
      DashSwitch { objectName: "switchOn"; label: "Members only"; value: true }
      DashSwitch { objectName: "switchOff"; label: "Flagged only"; value: false }
      DashSelectTrigger { objectName: "select"; width: 200; label: "Main"; semanticPrefix: "Branch" }
      DashDateField { objectName: "date"; width: 200; value: "2026-12-26"; semanticLabel: "From" }
      DashButton { objectName: "toggle"; text: "Coverage"; Accessible.checkable: true; Accessible.checked: true }
      DashMonthBar { objectName: "months"; month: "2026-12-01" }
      DashTabRow { objectName: "tabs"; tabs: [{ value: "a", label: "Overview" }, { value: "b", label: "Items" }]; selected: "b" }
      DashSegmentRow { objectName: "segments"; options: [{ value: 1, label: "Today" }, { value: 2, label: "At sale" }]; value: 2 }
      DashSegmentRow { objectName: "pageSegments"; readsAsTabs: true; value: "addons"
                       options: [{ value: "items", label: "Items" }, { value: "addons", label: "Add-ons" }] }
      DashPressable { objectName: "checkRow"; width: 100; height: 40; semanticLabel: "Members"; announceAsButton: false; announceChecked: true; checked: true }
      DashPressable { objectName: "openRow"; width: 100; height: 40; semanticLabel: "Advanced"; expandable: true; expanded: true }
      DashPressable { objectName: "shutRow"; width: 100; height: 40; semanticLabel: "Advanced"; expandable: true }
      DashPressable { objectName: "plainRow"; width: 100; height: 40; semanticLabel: "Plain"; expanded: true }
      DashTextInput { objectName: "field"; width: 200; semanticLabel: "Email address" }
      DashTextInput { objectName: "secret"; width: 200; semanticLabel: "Password"; obscure: true; value: "hunter2" }
      DashProgressBar { objectName: "progress"; width: 200; value: 1; max: 8; label: "Milk" }
      DashSectionHeader { objectName: "heading"; width: 300; title: "Margins" }
      DashErrorState { objectName: "failure"; width: 300; title: "Couldn't load this" }
      DashListRow { objectName: "openingRow"; width: 300; title: "Latte"; pressable: true }
      DashListRow { objectName: "ledgerRow"; width: 300; variant: DashListRow.Ledger; title: "Full Cream Milk"; value: "2 L" }
    })");
  ASSERT_TRUE(root);
  // A tab or segment is found by its label under its row.
  auto child = [&](const char* row, const QString& label) -> QAccessibleInterface* {
    QAccessibleInterface* strip = readingOf(root, row);
    for (int i = 0; strip && i < strip->childCount(); ++i) {
      if (strip->child(i)->text(QAccessible::Name) == label) return strip->child(i);
    }
    return nullptr;
  };
  const std::vector<Reading> table{
      {"button", QAccessible::Button, "Save"},
      {"iconButton", QAccessible::Button, "Close"},
      {"switchOn", QAccessible::CheckBox, "Members only", true, true},
      {"switchOff", QAccessible::CheckBox, "Flagged only", true, false},
      // A face that opens a list or a calendar says it is shut or open.
      {"select", QAccessible::ComboBox, "Branch: Main", false, false, false, "", QAccessible::NoRole, 0},
      {"dateTrigger", QAccessible::ComboBox, "From: 26 Dec 2026", false, false, false, "", QAccessible::NoRole, 0},
      // A button the page uses as a toggle reads as one, with its state.
      {"toggle", QAccessible::CheckBox, "Coverage", true, true},
      // A month's arrows say which month they go to.
      {"previousMonth", QAccessible::Button, "Previous, November 2026"},
      {"nextMonth", QAccessible::Button, "Next, January 2027"},
      {"tabs", QAccessible::PageTabList, ""},
      {"segments", QAccessible::Grouping, ""},
      // A pressable that announces its checked state reads as a check box
      // (the bus has no toggle button of Qt's to read it as).
      {"checkRow", QAccessible::CheckBox, "Members", true, true},
      // One that shows or hides something says whether it is shown, as a
      // state (not in its description); another says nothing of it.
      {"openRow", QAccessible::Button, "Advanced", false, false, false, "", QAccessible::NoRole, 1},
      {"shutRow", QAccessible::Button, "Advanced", false, false, false, "", QAccessible::NoRole, 0},
      {"plainRow", QAccessible::Button, "Plain", false, false, false, ""},
      {"field", QAccessible::EditableText, "Email address"},
      {"progress", QAccessible::ProgressBar, "Milk", false, false, false, ""},
      {"heading", QAccessible::Heading, "Margins"},
      {"failure", QAccessible::AlertMessage, "Couldn't load this"},
      // A list row is a button only when it takes a press; a ledger line is no control but its words, its
      // figure after its title.
      {"openingRow", QAccessible::Button, "Latte"},
      {"ledgerRow", QAccessible::StaticText, "Full Cream Milk: 2 L"},
  };
  for (const auto& row : table) {
    QAccessibleInterface* iface = readingOf(root, row.name);
    // The progress bar reads through the item it holds for it.
    if (iface == nullptr && findItem(root, QString::fromLatin1(row.name)))
      iface =
          QAccessible::queryAccessibleInterface(findItem(root, QString::fromLatin1(row.name))->childItems().value(0));
    ASSERT_TRUE(iface) << row.name;
    EXPECT_EQ(iface->role(), row.role) << row.name;
    if (*row.label) EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(row.label)) << row.name;
    EXPECT_EQ(bool(iface->state().checkable), row.checkable) << row.name;
    EXPECT_EQ(bool(iface->state().checked), row.checked) << row.name;
    if (row.description)
      EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(row.description)) << row.name;
    EXPECT_EQ(bool(iface->state().expandable), row.open >= 0) << row.name;
    EXPECT_EQ(bool(iface->state().expanded), row.open == 1) << row.name;
    EXPECT_EQ(bool(iface->state().collapsed), row.open == 0) << row.name;
  }
  // The progress bar gives its value, in percent (1 of 8).
  QAccessibleInterface* progress = readingOf(root, "progress");
  ASSERT_TRUE(progress && progress->valueInterface());
  EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 13);
  EXPECT_EQ(progress->valueInterface()->maximumValue().toInt(), 100);
  const std::vector<std::tuple<const char*, QString, QAccessible::Role, bool>> members{
      {"tabs", QStringLiteral("Overview"), QAccessible::PageTab, false},
      {"tabs", QStringLiteral("Items"), QAccessible::PageTab, true},
      {"segments", QStringLiteral("Today"), QAccessible::RadioButton, false},
      {"segments", QStringLiteral("At sale"), QAccessible::RadioButton, true},
      // Segments that open a tabs bar's pages read as its tabs, not as choices.
      {"pageSegments", QStringLiteral("Items"), QAccessible::PageTab, false},
      {"pageSegments", QStringLiteral("Add-ons"), QAccessible::PageTab, true},
  };
  for (const auto& [row, label, role, on] : members) {
    QAccessibleInterface* iface = child(row, label);
    ASSERT_TRUE(iface) << row << " " << label.toStdString();
    EXPECT_EQ(iface->role(), role) << label.toStdString();
    EXPECT_EQ(bool(iface->state().selected), on) << label.toStdString();
    if (role == QAccessible::RadioButton) {
      EXPECT_TRUE(iface->state().checkable) << label.toStdString();
      EXPECT_EQ(bool(iface->state().checked), on) << label.toStdString();
    } else {
      EXPECT_FALSE(iface->state().checkable) << label.toStdString();
    }
  }
  // An obscured entry is a password field, read once, by its name: its
  // text, the secret, is in no reading of the window's tree.
  QAccessibleInterface* secret = readingOf(root, "secret");
  ASSERT_TRUE(secret);
  EXPECT_EQ(secret->role(), QAccessible::EditableText);
  EXPECT_TRUE(secret->state().passwordEdit);
  // It shows where its box does (its text is drawn transparent under the dots).
  EXPECT_FALSE(secret->state().invisible);
  EXPECT_FALSE(secret->rect().isEmpty());
  EXPECT_FALSE(readingOf(root, "field")->state().passwordEdit);
  ASSERT_TRUE(secret->textInterface());
  EXPECT_EQ(secret->textInterface()->text(0, secret->textInterface()->characterCount()), QString(7, QChar(0x2022)));
  int passwords = 0;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (node == nullptr) return;
    for (auto kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
      EXPECT_FALSE(node->text(kind).contains(QStringLiteral("hunter2")));
    if (auto* text = node->textInterface())
      EXPECT_FALSE(text->text(0, text->characterCount()).contains(QStringLiteral("hunter2")));
    if (node->role() == QAccessible::EditableText && node->text(QAccessible::Name) == QStringLiteral("Password"))
      ++passwords;
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(h.harness.window()));
  EXPECT_EQ(passwords, 1);
}

// What a reader meets where a page shows no list (its empty state), a chart
// and a calendar: the empty state's words; a chart of its points, each named
// with its label and values as the chart writes them; a calendar's days with
// the range's ends selected and no blank day before or after the month.
TEST(KitAccessibilityTest, EmptyStatesChartsAndCalendarsRead) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      DashEmptyState { objectName: "empty"; width: 300; title: "No sales in this period"; message: "Try another period." }
      DashLineChart { objectName: "trend"; width: 400; height: 200; label: "Revenue trend"; labels: ["Mon", "Tue"]
        series: [{ name: "Revenue", values: [1200, 800] }, { name: "Orders", values: [12, NaN] }] }
      DashDonutChart { objectName: "mix"; label: "Payment mix"; slices: [{ label: "Cash", value: 70 }, { label: "Card", value: 30 }] }
      DashDonutChart { objectName: "shares"; label: "Payments"
        slices: [{ label: "Cash", value: 70, share: "70%" }, { label: "Card", value: 30, share: "30%" }] }
      DashCalendar { objectName: "cal"; month: "2026-03-01"; today: "2026-03-10"; rangeAnchor: "2026-03-05"; rangeOther: "2026-03-08" }
    })");
  ASSERT_TRUE(root);
  QAccessibleInterface* empty = readingOf(root, "empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->role(), QAccessible::StaticText);
  EXPECT_EQ(empty->text(QAccessible::Name), QStringLiteral("No sales in this period. Try another period."));
  const std::vector<std::tuple<const char*, const char*, QStringList>> charts{
      {"linePaint", "Revenue trend", {"Mon: Revenue 1,200, Orders 12", "Tue: Revenue 800"}},
      {"donutPaint", "Payment mix", {"Cash: 70", "Card: 30"}},
      // A slice given the share its legend shows reads with it.
      {"shares", "Payments", {"Cash: 70, 70%", "Card: 30, 30%"}},
  };
  for (const auto& [name, label, points] : charts) {
    QQuickItem* drawn = findItem(root, QString::fromLatin1(name));
    if (drawn && !drawn->objectName().endsWith(QStringLiteral("Paint"))) drawn = findItem(drawn, QStringLiteral("donutPaint"));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(drawn);
    ASSERT_TRUE(chart) << name;
    EXPECT_EQ(chart->role(), QAccessible::Chart) << name;
    EXPECT_EQ(chart->text(QAccessible::Name), QString::fromLatin1(label)) << name;
    QStringList read;
    for (int i = 0; i < chart->childCount(); ++i) read << chart->child(i)->text(QAccessible::Name);
    EXPECT_EQ(read, points) << name;
  }
  // The range's ends are selected days, a day inside it is not; a blank cell is no day in the tree.
  const std::vector<std::pair<const char*, bool>> days{
      {"day-2026-03-05", true}, {"day-2026-03-06", false}, {"day-2026-03-08", true}, {"day-2026-03-09", false}};
  for (const auto& [name, chosen] : days) {
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(findItem(root, QString::fromLatin1(name)));
    ASSERT_TRUE(day) << name;
    EXPECT_EQ(day->role(), QAccessible::Button) << name;
    EXPECT_FALSE(day->text(QAccessible::Name).isEmpty()) << name;
    EXPECT_EQ(bool(day->state().selected), chosen) << name;
  }
  int nameless = 0;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    for (int i = 0; node && i < node->childCount(); ++i) {
      QAccessibleInterface* c = node->child(i);
      if (c && c->role() == QAccessible::Button && c->text(QAccessible::Name).isEmpty()) ++nameless;
      walk(c);
    }
  };
  walk(QAccessible::queryAccessibleInterface(h.harness.window()));
  EXPECT_EQ(nameless, 0) << "blank cells of the month's grid read as nameless buttons";
}

// A table a page draws of its own items reads as a table: its rows of cells
// (a row of the columns' labels is its header), each cell with its place and
// its column's label, a cell of a layout that does not show left out.
TEST(KitAccessibilityTest, APageDrawnTableReadsAsATableOfItsRowsAndColumns) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      objectName: "ledger"
      Accessible.role: Accessible.Table
      Accessible.name: "Balance history"
      Row {
        Accessible.role: Accessible.Row
        Text { text: "WHEN"; Accessible.role: Accessible.ColumnHeader; Accessible.name: "When" }
        Text { text: "AMOUNT"; Accessible.role: Accessible.ColumnHeader; Accessible.name: "Amount" }
      }
      Repeater {
        model: [["03 Jan", "+1 stamp"], ["02 Jan", "-6 stamps"]]
        Item {
          required property var modelData
          width: 200; height: 20
          Accessible.role: Accessible.Row
          Row {
            Text { text: modelData[0]; Accessible.role: Accessible.Cell; Accessible.name: text }
            Text { objectName: "amount"; text: modelData[1]; Accessible.role: Accessible.Cell; Accessible.name: text }
          }
          Text { visible: false; text: modelData[1]; Accessible.role: Accessible.Cell; Accessible.name: text }
        }
      }
    })");
  ASSERT_TRUE(root);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(findItem(root, QStringLiteral("ledger")));
  ASSERT_TRUE(table && table->tableInterface());
  QAccessibleTableInterface* grid = table->tableInterface();
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->columnDescription(1), QStringLiteral("Amount"));
  QAccessibleInterface* cell = grid->cellAt(1, 1);
  ASSERT_TRUE(cell && cell->tableCellInterface());
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("-6 stamps"));
  EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
  EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 1);
  EXPECT_EQ(cell->tableCellInterface()->table(), table);
  const auto heads = cell->tableCellInterface()->columnHeaderCells();
  ASSERT_EQ(heads.size(), 1);
  EXPECT_EQ(heads.front()->text(QAccessible::Name), QStringLiteral("Amount"));
}

// What names a control where several stand side by side: a tappable card is
// one button (not the card and its pressable, one over the other), a segment
// reads the name its option gives it, its label otherwise, and a form field's
// input its field's label.
TEST(KitAccessibilityTest, ACardReadsOnceAndASegmentByTheNameItsOptionGives) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      DashCard { width: 200; height: 60; tappable: true; semanticLabel: "Accountant daily"; selected: true }
      DashCard { width: 200; height: 60; semanticLabel: "Totals" }
      DashFormField { width: 200; label: "Yield %"; DashTextInput { width: 200; placeholder: "100" } }
      DashSegmentRow { objectName: "segments"; value: "allow"
                       options: [{ value: "allow", label: "Allow", semanticLabel: "Allow, Void orders" },
                                 { value: "deny", label: "Deny" }] }
    })");
  ASSERT_TRUE(root);
  auto read = testing::accessibleNames(h.harness.window());
  EXPECT_EQ(read[QStringLiteral("Accountant daily")], std::vector<QAccessible::Role>{QAccessible::Button});
  EXPECT_EQ(read[QStringLiteral("Totals")], std::vector<QAccessible::Role>{QAccessible::Pane});
  EXPECT_EQ(read[QStringLiteral("Allow, Void orders")], std::vector<QAccessible::Role>{QAccessible::RadioButton});
  EXPECT_EQ(read[QStringLiteral("Deny")], std::vector<QAccessible::Role>{QAccessible::RadioButton});
  EXPECT_TRUE(read[QStringLiteral("Allow")].empty());
  // A form field's input reads by the field's label, not by its placeholder (an example of what to type).
  EXPECT_EQ(read[QStringLiteral("Yield %")], std::vector<QAccessible::Role>{QAccessible::EditableText});
  EXPECT_TRUE(read[QStringLiteral("100")].empty());
}

// A field holding a value gives it to a reader through its text, as a reader
// reads an entry it comes to: the whole text, the line the caret stands on,
// and one run of it to speak, in either language and script.
TEST(KitAccessibilityTest, AFieldGivesAReaderTheTextItHolds) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    QQuickItem* root = h.load(R"(
      Column {
        DashTextInput { objectName: "percent"; width: 200; semanticLabel: "Percentage"; value: "5" }
        DashTextInput { objectName: "label"; width: 200; semanticLabel: "Label"; value: "T10" }
        DashTextInput { objectName: "name"; width: 200; semanticLabel: "Arabic name"; value: "البومة" }
        DashTextInput { objectName: "note"; width: 200; semanticLabel: "Note"; maxLines: 4; value: "One\nTwo" }
      })");
    ASSERT_TRUE(root);
    for (const char* name : {"percent", "label", "name", "note"}) {
      SCOPED_TRACE(std::string(lang) + " " + name);
      QQuickItem* field = findItem(root, QString::fromLatin1(name))->findChild<QQuickItem*>("textField");
      ASSERT_TRUE(field);
      const QString value = field->property("text").toString();
      field->forceActiveFocus(Qt::TabFocusReason);
      QAccessibleInterface* box = QAccessible::queryAccessibleInterface(field);
      ASSERT_TRUE(box && box->textInterface());
      QAccessibleTextInterface* text = box->textInterface();
      ASSERT_EQ(text->characterCount(), value.size());
      EXPECT_EQ(text->text(0, text->characterCount()), value);
      // At the caret, where the reader asks first; then at the text's end
      // (its last character, as a reader asks there).
      int start = -1, end = -1;
      EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed(),
                value.section(u'\n', 0, 0));
      EXPECT_EQ(text->textAtOffset(value.size() - 1, QAccessible::LineBoundary, &start, &end).trimmed(),
                value.section(u'\n', -1));
      for (int at = 0; at < value.size(); ++at) {
        EXPECT_EQ(text->attributes(at, &start, &end), QString());
        EXPECT_TRUE(start == 0 && end == value.size()) << "the run at " << at << " is " << start << "-" << end;
      }
    }
  }
}

// A label and a progress bar hold what they read in their text, as well as in
// their name: a screen reader's review of the screen, its reading of a whole
// window and a braille line read an item by its text, and skipped a label whose
// text was empty, or said a bar's percent without what it measures. Each
// character stands on the item's line, from the side its words start at.
TEST(KitAccessibilityTest, ALabelAndABarHoldTheirWordsInTheirText) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    Column {
      width: 400
      Item { objectName: "figure"; width: 200; height: 40
             Accessible.role: Accessible.StaticText; Accessible.name: "Revenue: EGP 12.00" }
      Text { objectName: "words"; text: "All branches"; Accessible.role: Accessible.StaticText; Accessible.name: text }
      Item { objectName: "arabic"; width: 200; height: 40
             Accessible.role: Accessible.StaticText; Accessible.name: "الفرع: المعادي" }
      DashProgressBar { objectName: "bar"; width: 200; value: 0.7; label: "Revenue of Maadi" }
    })");
  ASSERT_TRUE(root);
  struct Case {
    const char* item;
    QString words;
  };
  for (const Case& c : {Case{"figure", QStringLiteral("Revenue: EGP 12.00")}, Case{"words", QStringLiteral("All branches")},
                        Case{"arabic", QStringLiteral("الفرع: المعادي")},
                        Case{"progressReading", QStringLiteral("Revenue of Maadi: 70%")}}) {
    QAccessibleInterface* read = readingOf(root, c.item);
    ASSERT_TRUE(read) << c.item;
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_TRUE(text) << c.item << " has no text to read";
    EXPECT_EQ(text->characterCount(), c.words.size()) << c.item;
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), c.words.toStdString()) << c.item;
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).toStdString(), c.words.toStdString())
        << c.item;
    const QRect box = read->rect(), first = text->characterRect(0);
    EXPECT_TRUE(box.contains(first)) << c.item;
    // The first character where the words start: the left end, or the right for Arabic.
    if (c.words.isRightToLeft())
      EXPECT_EQ(first.right(), box.right()) << c.item;
    else
      EXPECT_EQ(first.left(), box.left()) << c.item;
  }
}

}  // namespace
}  // namespace palvo::kit
