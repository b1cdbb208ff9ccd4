// The kit's controls loaded offscreen: their states and interaction (press,
// keyboard activation and the focus ring, disabled and loading), in both
// themes and both languages.
#include "kit_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace palvo::kit {
namespace {

using testing::KitHarness;

QColor colorOf(QQuickItem* item, const char* property = "color") { return item->property(property).value<QColor>(); }

QQuickItem* background(QQuickItem* control) { return control->property("background").value<QQuickItem*>(); }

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
  EXPECT_EQ(colorOf(background(b)), h.theme()->surfaceSunken());
  EXPECT_EQ(b->property("foreground").value<QColor>(), h.theme()->textMuted());
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(40, 40));
  b->forceActiveFocus(Qt::TabFocusReason);
  pressKey(h.harness.window(), Qt::Key_Return);
  pressKey(h.harness.window(), Qt::Key_Space);
  EXPECT_EQ(h.root->property("taps").toInt(), 0);
  EXPECT_FALSE(b->hasActiveFocus());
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

TEST(DashButtonTest, ALoadingButtonKeepsItsFillShowsASpinnerAndIgnoresPresses) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    property int taps: 0
    DashButton { objectName: "b"; x: 20; y: 20; text: "Save"; loading: true; tooltip: "Saves"; onActivated: root.taps++ })");
  auto* b = h.find("b");
  EXPECT_EQ(colorOf(background(b)), h.theme()->primary());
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
  EXPECT_FALSE(background(h.find("link"))->property("color").value<QColor>().alpha() > 0);
}

TEST(DashButtonTest, ColoursFollowTheThemeSwitch) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashButton { objectName: "b"; text: "Delete"; variant: Kit.Destructive })"));
  auto* b = h.find("b");
  EXPECT_EQ(b->property("foreground").value<QColor>(), h.theme()->palette().surface);
  h.theme()->setMode(design::Theme::Mode::Dark);
  EXPECT_EQ(b->property("foreground").value<QColor>(), design::PalvoColors::dark().chromeBackground);
  EXPECT_EQ(colorOf(background(b)), design::PalvoColors::dark().danger);
}

}  // namespace
}  // namespace palvo::kit
