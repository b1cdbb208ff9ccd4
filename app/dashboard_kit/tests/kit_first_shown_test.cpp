// What the kit makes only when it first shows (a hidden block's face, a closed
// dialog's close mark, a tab strip's fade) is there once shown, and stays; and
// the metering of the kit's accessibility and focus work that the pages
// benchmark reads.
#include "kit_fixture.h"
#include "palvo/app/kit/assist_meter.h"

#include <QTest>

#include <functional>
#include <vector>

namespace palvo::kit {
namespace {

using testing::findItem;
using testing::KitHarness;

// A Text under `root` showing `text`.
QQuickItem* textItem(QQuickItem* root, const QString& text) {
  // A null root gives null, so the lookups below can pass on a failed cast or an unset property
  // without a check of their own.
  if (!root) return nullptr;
  for (const auto children = root->childItems(); QQuickItem* child : children) {
    // The type is tested by class name, which also matches QML types derived from Text. The text
    // must match in full.
    if (child->inherits("QQuickText") && child->property("text").toString() == text) return child;
    if (QQuickItem* found = textItem(child, text)) return found;
  }
  return nullptr;
}

// One row of the table: a QML scene and the way to look up the part it makes late.
struct FirstShown {
  const char* what;
  // The subject ("subject"), hidden or closed, with root.show() and root.hide().
  const char* qml;
  // Searches afresh on each call and gives null while the part does not exist, so the same lookup
  // serves before, during and after showing.
  std::function<QQuickItem*(QObject* subject)> part;
};

TEST(KitFirstShownTest, PartsAreMadeTheFirstTimeTheyShowAndKept) {
  const std::vector<FirstShown> cases = {
      {"an empty block's words",
       R"(function show() { subject.visible = true }
          function hide() { subject.visible = false }
          DashEmptyState { id: subject; objectName: "subject"; visible: false; width: 400
                           icon: "inbox"; title: "Nothing yet"; message: "Add the first one" })",
       [](QObject* s) { return textItem(qobject_cast<QQuickItem*>(s), QStringLiteral("Add the first one")); }},
      {"a failure block's retry, under a hidden holder",
       R"(function show() { holder.visible = true }
          function hide() { holder.visible = false }
          Item { id: holder; visible: false; width: 400; height: 300
                 DashErrorState { id: subject; objectName: "subject"; width: 400; canRetry: true; message: "HTTP 503" } })",
       [](QObject* s) { return findItem(qobject_cast<QQuickItem*>(s), QStringLiteral("errorRetry")); }},
      {"a dialog's close mark",
       R"(function show() { subject.open() }
          function hide() { subject.close() }
          DashDialog { id: subject; objectName: "subject"; title: "Edit"
                       contentItem: Item { implicitWidth: 300; implicitHeight: 120 } })",
       [](QObject* s) { return findItem(s->property("header").value<QQuickItem*>(), QStringLiteral("dialogClose")); }},
      {"a tab strip's fade at the end its tabs overflow",
       R"(function show() { subject.width = 120 }
          function hide() { subject.width = 800 }
          DashTabStrip { id: subject; objectName: "subject"; width: 800; selected: "a"
                         tabs: [{ value: "a", label: "Orders" }, { value: "b", label: "Refunds" },
                                { value: "c", label: "Tills" }] })",
       [](QObject* s) -> QQuickItem* {
         // The named item can exist before the fade is made, so finding it is not enough. The part
         // is the "item" of its first child, which stays null until that child has loaded
         // something. value(0) gives null on an empty child list, where at(0) would assert.
         QQuickItem* fade = findItem(qobject_cast<QQuickItem*>(s), QStringLiteral("tabStripMoreRight"));
         QQuickItem* loader = fade ? fade->childItems().value(0) : nullptr;
         return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
       }},
  };
  for (const FirstShown& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case, so every subject starts out never shown.
    KitHarness h;
    QQuickItem* root = h.load(QString::fromUtf8(c.qml));
    ASSERT_TRUE(root);
    QObject* subject = root->findChild<QObject*>(QStringLiteral("subject"));
    ASSERT_TRUE(subject);
    // Without this check, a part made eagerly at load would pass everything that follows.
    EXPECT_EQ(c.part(subject), nullptr) << "made while not shown";
    QMetaObject::invokeMethod(root, "show");
    // Runs the event loop for up to three seconds, as the part may be made some time after show()
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.part(subject) != nullptr; }, 3000)) << "missing once shown";
    // The failed expectation above does not end the test, so the part can still be null here.
    if (QQuickItem* part = c.part(subject)) EXPECT_TRUE(part->isVisible());
    QMetaObject::invokeMethod(root, "hide");
    // Lets work queued by hiding run first, so that a part dropped in response has a chance to be
    // gone before the lookup.
    QCoreApplication::processEvents();
    EXPECT_NE(c.part(subject), nullptr) << "gone once hidden again";
  }
}

TEST(KitFirstShownTest, ADialogsCloseMarkReadsAsCloseAndClosesIt) {
  KitHarness h;
  QQuickItem* root = h.load(R"(
    DashDialog { id: subject; objectName: "subject"; contentItem: Item { implicitWidth: 300; implicitHeight: 120 } })");
  ASSERT_TRUE(root);
  QObject* dialog = h.find<QObject>("subject");
  QMetaObject::invokeMethod(dialog, "open");
  // A popup's "opened" turns true only when its enter transition is over, so the mark is looked up
  // in a dialog that is fully open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
  QQuickItem* mark = findItem(dialog->property("header").value<QQuickItem*>(), QStringLiteral("dialogClose"));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->property("label").toString(), "Close");
  // Calls the mark's own action, so the test does not depend on where the mark is drawn.
  QMetaObject::invokeMethod(mark, "activate");
  // A popup stays visible until its exit transition ends, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
}

// The benchmark's reading: what a metered control's accessibility and focus
// work takes is added up while metering is on, and nothing while it is off.
TEST(KitFirstShownTest, TheKitsAccessibilityAndFocusWorkIsMeteredOnlyWhileAsked) {
  KitHarness h;
  const QString buttons = QStringLiteral(R"(
    Column { Repeater { model: 40; DashButton { text: "Save " + index } } })");
  // The switch is static and shared by every test in the process, so it is set here and not
  // assumed to be off.
  AssistMeter::setMetering(false);
  // The total is never reset here, so each half of the test compares it with a reading taken just
  // before its own load.
  const auto before_off = AssistMeter::spent();
  ASSERT_TRUE(h.load(buttons));
  EXPECT_EQ(AssistMeter::spent(), before_off) << "counted while off";

  AssistMeter::setMetering(true);
  const auto before_on = AssistMeter::spent();
  // A second engine builds the same forty buttons again. Those in the first were already built
  // while metering was off.
  KitHarness metered;
  ASSERT_TRUE(metered.load(buttons));
  AssistMeter::setMetering(false);
  // Asks only for growth, since the amount varies from run to run.
  EXPECT_GT(AssistMeter::spent(), before_on) << "nothing counted while on";
}

}  // namespace
}  // namespace palvo::kit
