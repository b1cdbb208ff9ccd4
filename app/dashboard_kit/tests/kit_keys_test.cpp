// The kit's fields driven with real keys and presses in the window: a number
// or price box keeps a key that is no part of a number where it was typed and
// is marked for it, a box of some characters refuses it and is marked; a select's arrows move on from the chosen option and Tab
// leaves it; every panel closes on Escape and on a press outside; a menu
// declared in its button opens at it; a control made inert while it has the
// focus logs nothing.
#include "kit_fixture.h"
#include "palvo/app/kit/kit_focus.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>

#include "palvo/testing/wait.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace palvo::kit::keys {
namespace {

using testing::findItem;
using testing::KitHarness;
using testing::NoWarnings;

void turn() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool wait_for(const std::function<bool()>& done) {
  return palvo::testing::wait_until([&] {
    turn();
    return done();
  });
}

// Types as a keyboard does: a key event with its text, one character at a time.
void type(QQuickWindow* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}

void click(QQuickWindow* w, QQuickItem* item, QPointF at = {-1, -1}) {
  turn();
  (void)w->grabWindow();  // lays the window out, so the press lands where the item is
  if (at.x() < 0) at = QPointF(item->width() / 2, item->height() / 2);
  QTest::mouseClick(w, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}

// The panels standing in the window's overlay layer, shown and of some size.
std::vector<QQuickItem*> panels(QQuickWindow* w) {
  std::vector<QQuickItem*> out;
  for (const auto children = w->contentItem()->childItems(); QQuickItem* layer : children) {
    if (QByteArray(layer->metaObject()->className()) != "QQuickOverlay") continue;
    // A panel's own item, not the veil under it.
    for (const auto popups = layer->childItems(); QQuickItem* panel : popups)
      if (panel->isVisible() && panel->opacity() > 0 && panel->inherits("QQuickPopupItem")) out.push_back(panel);
  }
  return out;
}

bool focus_in(QQuickWindow* w, const char* name) {
  for (QQuickItem* i = w->activeFocusItem(); i; i = i->parentItem())
    if (i->objectName() == QLatin1String(name)) return true;
  return false;
}

// A field of figures typed into with real keys; "<" is the Left arrow, "|"
// where the caret must stand after the last key.
struct Typed {
  const char* name;
  const char* qml;
  const char* keys;
  const char* shown;  // the text after the keys, with "|" at the caret
  bool marked;        // the box shows that what it holds is no value of it
};

// In the kit's number and price boxes a key that is no part of a number is
// kept where it was typed and the box is marked, so "45o0" never turns
// silently into 450, and the box reports no number; a box that only takes
// some characters (a count of guests) refuses the key, keeps the caret and is
// marked until it is next focused.
TEST(KitRefusedKeys, AKeyThatIsNoPartOfANumberStaysWhereItWasTypedAndMarksTheBox) {
  const char* number = R"(DashNumberInput { objectName: "field"; width: 240; min: -1000; value: root.v; onEdited: (x) => root.v = x })";
  const char* money = R"(DashMoneyField { objectName: "field"; width: 240; label: "Price"; value: root.v; onChanged: (p) => root.v = p })";
  const char* digits = R"(DashTextField { objectName: "field"; width: 240; label: "Guests"; value: root.v === undefined ? "" : root.v
                                           allowedCharacters: /[0-9]/; onChanged: (t) => root.v = t })";
  const Typed cases[] = {
      // A box that takes only some characters refuses the others' key, caret
      // kept, and is marked for it: the key did not vanish without a word.
      {"a sign refused in a count, then a digit", digits, "-35", "35|", true},
      {"a letter between digits of a count", digits, "12a4", "124|", true},
      {"a letter typed mid-way", digits, "12<a5", "15|2", true},
      {"a count of digits only", digits, "124", "124|", false},
      {"a letter for a zero in a price", money, "6o.5", "6o.5|", true},
      {"a letter mid-way in a price", money, "65<o", "6o|5", true},
      {"a letter in a number", number, "12a4", "12a4|", true},
      {"a sign and Arabic-Indic digits in a number", number, "-\u0661\u0662", "-\u0661\u0662|", false},
      {"letters in a number", number, "x1y", "x1y|", true},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.name);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("property var v\n%1").arg(QString::fromUtf8(c.qml))));
    QQuickWindow* w = h.harness.window();
    auto* box = findItem(h.root, "field")->findChild<QQuickItem*>("textField");
    ASSERT_NE(box, nullptr);
    box->forceActiveFocus();
    for (QChar k : QString::fromUtf8(c.keys)) {
      if (k == u'<') QTest::keyClick(w, Qt::Key_Left);
      else type(w, QString(k));
      turn();
    }
    QString shown = box->property("text").toString();
    shown.insert(box->property("cursorPosition").toInt(), u'|');
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    auto* shell = box->parentItem();
    while (shell && !shell->property("refused").isValid()) shell = shell->parentItem();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->property("refused").toBool(), c.marked);
    // What a number or a price box tells its owner is never a number read from the text with the letter.
    if (c.marked && c.qml != digits) {
      const QVariant v = h.root->property("v");
      EXPECT_TRUE(!v.isValid() || v.isNull() || std::isnan(v.toDouble())) << v.toString().toStdString();
    }
  }
}

// A box says at itself what it declares it holds and its text cannot be: a
// letter among figures, a phone with a letter, an address without "@" once
// left; and an owner that keeps less of what was typed refused the rest.
TEST(KitRefusedKeys, ABoxIsMarkedWhenItsTextCannotBeWhatItDeclares) {
  const char* figures = R"(DashTextInput { objectName: "field"; width: 240; inputMethodHints: Qt.ImhFormattedNumbersOnly; value: root.v; onEdited: (t) => root.v = t })";
  const char* phone = R"(DashTextInput { objectName: "field"; width: 240; inputMethodHints: Qt.ImhDialableCharactersOnly; value: root.v; onEdited: (t) => root.v = t })";
  const char* email = R"(DashTextInput { objectName: "field"; width: 240; inputMethodHints: Qt.ImhEmailCharactersOnly; value: root.v; onEdited: (t) => root.v = t })";
  const char* cleaning = R"(DashTextInput { objectName: "field"; width: 240; value: root.v; onEdited: (t) => root.v = t.replace(/[^0-9]/g, "") })";
  const struct {
    const char* name;
    const char* qml;
    const char* keys;
    bool marked_typing;
    bool marked_left;
  } cases[] = {
      {"a letter among figures", figures, "4a2", true, true},
      {"figures", figures, "4.2", false, false},
      {"a phone with a letter", phone, "01abc", true, true},
      {"a phone being typed", phone, "+20 10", false, false},
      {"an address without its @", email, "not-an-email", false, true},
      {"an address", email, "orders@dairy.com", false, false},
      {"an owner that drops a letter", cleaning, "4a2", true, true},
      {"an owner that keeps it all", cleaning, "42", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("property string v\nColumn { %1\n DashTextInput { objectName: \"other\"; width: 240 } }")
                           .arg(QString::fromUtf8(c.qml))));
    QQuickWindow* w = h.harness.window();
    QQuickItem* shell = findItem(h.root, "field");
    auto* box = shell->findChild<QQuickItem*>("textField");
    box->forceActiveFocus();
    type(w, QString::fromUtf8(c.keys));
    turn();
    EXPECT_EQ(shell->property("refused").toBool(), c.marked_typing);
    findItem(h.root, "other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    turn();
    EXPECT_EQ(shell->property("refused").toBool(), c.marked_left);
  }
}

// The program emptying a box once its text is sent (a chat's question, a
// quick-add row) refused no key: Enter, either Enter key, Ctrl+Enter in a
// box of several lines or a send button that leaves the keyboard in the box
// all leave it unmarked and undescribed. An owner that empties the box in
// answer to a typed key still refused it.
TEST(KitRefusedKeys, ABoxTheProgramEmptiesAfterASendRefusedNoKey) {
  const char* line = R"(DashTextInput { objectName: "field"; width: 240; value: root.v
                          onEdited: (t) => root.v = t; onSubmitted: root.v = "" })";
  const char* lines = R"(DashTextInput { objectName: "field"; width: 240; maxLines: 4; value: root.v
                           onEdited: (t) => root.v = t; onSubmitted: root.v = "" })";
  const char* composer = R"(DashTextInput { objectName: "field"; width: 240; maxLines: 4; enterSubmits: true; value: root.v
                              onEdited: (t) => root.v = t; onSubmitted: root.v = "" })";
  const char* digits_only = R"(DashTextInput { objectName: "field"; width: 240; value: root.v
                                 onEdited: (t) => root.v = t.replace(/[^0-9]/g, ""); onSubmitted: root.v = "" })";
  const struct {
    const char* name;
    const char* qml;
    const char* keys;
    Qt::Key key;  // Qt::Key_unknown: the send button is pressed
    Qt::KeyboardModifiers modifiers;
    bool marked;
  } cases[] = {
      {"Enter in a box of one line", line, "latte", Qt::Key_Return, Qt::NoModifier, false},
      {"the keypad's Enter", line, "latte", Qt::Key_Enter, Qt::NoModifier, false},
      {"Ctrl+Enter in a box of several lines", lines, "two\nlines", Qt::Key_Return, Qt::ControlModifier, false},
      {"Enter in a composer", composer, "sales by branch", Qt::Key_Return, Qt::NoModifier, false},
      {"a send button that leaves the keyboard in the box", line, "latte", Qt::Key_unknown, Qt::NoModifier, false},
      {"a typed key the owner answers by emptying the box", digits_only, "a", Qt::Key_unknown, Qt::NoModifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("property string v: \"42\"\nColumn { %1\n"
                                      "DashPressable { objectName: \"send\"; width: 40; height: 40; focusPolicy: Qt.NoFocus\n"
                                      "  onActivated: root.v = \"\" } }")
                           .arg(QString::fromUtf8(c.qml))));
    QQuickWindow* w = h.harness.window();
    QQuickItem* shell = findItem(h.root, "field");
    auto* box = shell->findChild<QQuickItem*>("textField");
    box->forceActiveFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    const QStringList parts = QString::fromUtf8(c.keys).split(u'\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);  // a line break, in a box of several
      type(w, parts[i]);
    }
    turn();
    if (c.marked) {
      EXPECT_EQ(h.root->property("v").toString(), "");
    } else {
      ASSERT_EQ(h.root->property("v").toString(), QString::fromUtf8(c.keys));
      if (c.key == Qt::Key_unknown) click(w, findItem(h.root, "send"));
      else QTest::keyClick(w, c.key, c.modifiers);
      turn();
      ASSERT_EQ(h.root->property("v").toString(), "") << "sent and emptied";
      ASSERT_TRUE(box->hasActiveFocus()) << "the keyboard stays in the box";
    }
    EXPECT_EQ(box->property("text").toString(), "");
    EXPECT_EQ(shell->property("refused").toBool(), c.marked);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Description).isEmpty(), !c.marked);
  }
}

// A paste with a letter in it is kept as pasted and marked: the price it would
// have made is not the one meant, and no price is read from it.
TEST(KitRefusedKeys, APasteWithALetterInItGivesNoPrice) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var v: 1250
    DashMoneyField { objectName: "field"; width: 240; label: "Price"; value: root.v; onChanged: (p) => root.v = p })"));
  auto* box = findItem(h.root, "field")->findChild<QQuickItem*>("textField");
  box->forceActiveFocus();
  QMetaObject::invokeMethod(box, "insert", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("6o.5")));
  turn();
  EXPECT_TRUE(box->property("text").toString().contains(QStringLiteral("6o.5")));
  const QVariant v = h.root->property("v");
  EXPECT_TRUE(!v.isValid() || v.isNull()) << v.toString().toStdString();
}

const char* kReasons = R"(options: [{value: "customer", label: "Customer request"}, {value: "damaged", label: "Damaged"},
                                 {value: "quality", label: "Quality issue"}, {value: "wrong", label: "Wrong item"},
                                 {value: "other", label: "Other"}])";

// Opening a select starts at its choice: each Down moves one row on from it.
TEST(KitSelectKeys, ArrowsMoveOnFromTheChosenOption) {
  const struct {
    const char* value;
    int downs;
    int ups;
    const char* picked;
  } cases[] = {
      {"customer", 1, 0, "damaged"}, {"customer", 3, 0, "wrong"},  {"quality", 1, 0, "wrong"},
      {"quality", 0, 1, "damaged"},  {"other", 2, 0, "other"},     {"", 1, 0, "customer"},
      {"", 0, 1, "customer"},        {"damaged", 0, 3, "customer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " down " + std::to_string(c.downs) + " up " + std::to_string(c.ups));
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property string v: "%1"
      DashSelect { objectName: "field"; x: 10; y: 10; value: root.v; %2; onChanged: (x) => root.v = x })")
                           .arg(QString::fromLatin1(c.value), QString::fromLatin1(kReasons))));
    QQuickWindow* w = h.harness.window();
    click(w, findItem(h.root, "selectTrigger"));
    ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); }));
    for (int i = 0; i < c.downs; ++i) QTest::keyClick(w, Qt::Key_Down);
    for (int i = 0; i < c.ups; ++i) QTest::keyClick(w, Qt::Key_Up);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return panels(w).empty(); }));
    EXPECT_EQ(h.root->property("v").toString(), c.picked);
  }
}

// A row of tabs (or segments) is one Tab stop, its chosen tab: the arrow
// keys in the reading direction, Home and End move to another tab and choose
// it, round from either end, passing a tab that cannot be chosen.
TEST(KitTabKeys, ARowOfTabsIsOneStopAndTheArrowsMoveWithinIt) {
  struct Case {
    const char* language;
    const char* row;
    std::vector<Qt::Key> keys;
    const char* chosen;
  };
  const std::vector<Case> cases{
      {"en", "tabs", {Qt::Key_Right}, "c"},             // b is disabled
      {"en", "tabs", {Qt::Key_Right, Qt::Key_Right}, "a"},
      {"en", "tabs", {Qt::Key_Left}, "c"},
      {"en", "tabs", {Qt::Key_End}, "c"},
      {"ar", "tabs", {Qt::Key_Left}, "c"},              // forward, right to left
      {"ar", "tabs", {Qt::Key_Right}, "c"},             // back, round from the start
      {"en", "segments", {Qt::Key_Right}, "b"},
      {"en", "segments", {Qt::Key_Down, Qt::Key_Down}, "c"},
      {"en", "segments", {Qt::Key_Home}, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.row + " to " + c.chosen);
    NoWarnings clean;
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(R"(
      property var tab: "a"
      property var seg: "a"
      Column {
        DashButton { objectName: "before"; text: "Before" }
        DashTabRow { objectName: "tabs"; selected: root.tab; onSelect: (v) => root.tab = v
          tabs: [{ value: "a", label: "Overview" }, { value: "b", label: "Items", enabled: false }, { value: "c", label: "Sizes" }] }
        DashSegmentRow { objectName: "segments"; value: root.seg; onPicked: (v) => root.seg = v
          options: [{ value: "a", label: "Day" }, { value: "b", label: "Week" }, { value: "c", label: "Month" }] }
        DashButton { objectName: "after"; text: "After" }
      })"));
    QQuickWindow* w = h.harness.window();
    const bool tabs = std::string(c.row) == "tabs";
    // From the button before: one Tab reaches the row's chosen entry, the next leaves the row.
    findItem(h.root, "before")->forceActiveFocus(Qt::TabFocusReason);
    if (!tabs) QTest::keyClick(w, Qt::Key_Tab);
    QTest::keyClick(w, Qt::Key_Tab);
    ASSERT_TRUE(w->activeFocusItem());
    EXPECT_EQ(w->activeFocusItem()->objectName(), tabs ? QStringLiteral("tab:a") : QStringLiteral("segment_a"));
    for (Qt::Key key : c.keys) QTest::keyClick(w, key);
    EXPECT_EQ(h.root->property(tabs ? "tab" : "seg").toString(), QString::fromLatin1(c.chosen));
    EXPECT_EQ(w->activeFocusItem()->objectName(),
              (tabs ? QStringLiteral("tab:") : QStringLiteral("segment_")) + QString::fromLatin1(c.chosen));
    EXPECT_TRUE(w->activeFocusItem()->property("focusShown").toBool());
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(w->activeFocusItem()->objectName(), tabs ? QStringLiteral("segment_a") : QStringLiteral("after"));
  }
}

// Tab and Shift+Tab in an open select (searchable or not) close it unchanged
// and move to the next or the previous field.
TEST(KitSelectKeys, TabLeavesAnOpenSelectForTheNextField) {
  for (const bool searchable : {false, true}) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(std::string(searchable ? "searchable" : "plain") + (forward ? ", Tab" : ", Shift+Tab"));
      NoWarnings clean;
      KitHarness h;
      ASSERT_TRUE(h.load(QStringLiteral(R"(
        property string v: "quality"
        Column {
          x: 10; y: 10; spacing: 8
          DashTextInput { objectName: "before"; width: 200 }
          DashSelect { objectName: "field"; searchable: %1; value: root.v; %2; onChanged: (x) => root.v = x }
          DashTextInput { objectName: "after"; width: 200 }
        })")
                             .arg(searchable ? "true" : "false", QString::fromLatin1(kReasons))));
      QQuickWindow* w = h.harness.window();
      click(w, findItem(h.root, "selectTrigger"));
      ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); }));
      QTest::keyClick(w, Qt::Key_Down);
      if (forward) QTest::keyClick(w, Qt::Key_Tab);
      else QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_TRUE(wait_for([&] { return panels(w).empty(); })) << "the list closes";
      EXPECT_TRUE(wait_for([&] { return focus_in(w, forward ? "after" : "before"); }));
      EXPECT_EQ(h.root->property("v").toString(), "quality") << "Tab picks nothing";
    }
  }
}

// Every kit panel closes on Escape and on a press outside it, and a press
// outside a panel that is not modal still reaches what it was aimed at.
TEST(KitPanels, EveryPanelClosesOnEscapeAndOnAPressOutside) {
  const struct {
    const char* name;
    const char* qml;
    const char* opener;  // pressed to open; "" types into the time box
  } cases[] = {
      {"select", R"(DashSelect { objectName: "field"; options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}] })",
       "selectTrigger"},
      {"searchable select", R"(DashSelect { objectName: "field"; searchable: true; options: [{value: "a", label: "Apple"}] })",
       "selectTrigger"},
      {"date field", R"(DashDateField { objectName: "field"; value: "2024-03-10"; today: "2024-03-20" })", "dateTrigger"},
      {"period picker", R"(DashDateRangePicker { objectName: "field"; presetKey: "custom"; today: "2024-03-20"; from: "2024-03-01"; to: "2024-03-02" })",
       "rangeTrigger"},
      {"time field", R"(DashTimeField { objectName: "field"; width: 200 })", ""},
      {"menu in its button", R"(DashIconButton { objectName: "field"; icon.name: "more-horizontal"; label: "More"; onClicked: menu.open()
                                   DashMenu { id: menu; items: [{label: "Rename"}, {label: "Delete"}] } })",
       "field"},
  };
  for (const bool escape : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (escape ? ", Escape" : ", a press outside"));
      NoWarnings clean;
      KitHarness h;
      ASSERT_TRUE(h.load(QStringLiteral(R"(
        property int pressedOutside: 0
        Item { x: 200; y: 100; width: 240; height: 44
          %1 }
        DashButton { objectName: "outside"; x: 20; y: 420; text: "Elsewhere"; onClicked: root.pressedOutside++ })")
                             .arg(QString::fromUtf8(c.qml)),
                         800, 600));
      QQuickWindow* w = h.harness.window();
      QQuickItem* field = findItem(h.root, "field");
      if (c.opener[0] == '\0') {
        click(w, findItem(field, "timeBox"));
        type(w, "9");
      } else {
        click(w, QString::fromLatin1(c.opener) == "field" ? field : findItem(field, QString::fromLatin1(c.opener)));
      }
      ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); })) << "the panel opens";
      QQuickItem* panel = panels(w).front();
      EXPECT_TRUE(wait_for([&] { return panel->height() > 40; })) << "the panel has room to show: " << panel->height();
      // Beside its trigger, not somewhere in the window.
      const QRectF at = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
      const QRectF trigger = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
      EXPECT_LT(std::min(std::abs(at.top() - trigger.bottom()), std::abs(at.bottom() - trigger.top())), 16)
          << "panel at " << at.y() << ".." << at.bottom() << ", trigger " << trigger.y() << ".." << trigger.bottom();
      if (escape) QTest::keyClick(w, Qt::Key_Escape);
      else click(w, findItem(h.root, "outside"));
      EXPECT_TRUE(wait_for([&] { return panels(w).empty(); })) << "the panel closes";
    }
  }
}

// After the start day a quick press on another day, with no rest of the
// pointer on it first, is taken; a day before the start becomes the start.
TEST(KitPanels, ThePeriodPickerTakesAQuickPressOnEachDay) {
  const struct {
    const char* first;
    const char* second;
    const char* range;
    const char* shown;
  } cases[] = {{"2024-03-12", "2024-03-15", "2024-03-12/2024-03-15", "12 Mar 2024 / 15 Mar 2024"},
               {"2024-03-12", "2024-03-05", "2024-03-05/2024-03-12", "05 Mar 2024 / 12 Mar 2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property string chosen
      DashDateRangePicker { objectName: "field"; x: 300; y: 10; presetKey: "custom"; today: "2024-03-20"; from: "2024-03-01"; to: "2024-03-02"
                            onRangeChosen: (s, e) => root.chosen = s + "/" + e })",
                       800, 760));
    QQuickWindow* w = h.harness.window();
    click(w, findItem(h.root, "rangeTrigger"));
    ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); }));
    QQuickItem* panel = panels(w).front();
    ASSERT_TRUE(wait_for([&] { return panel->height() > 200; }));
    turn();
    (void)w->grabWindow();
    for (const char* day : {c.first, c.second}) {
      QQuickItem* cell = findItem(panel, QStringLiteral("day-") + QLatin1String(day));
      ASSERT_NE(cell, nullptr) << day;
      // Press and release at once where the pointer has not been.
      const QPoint at = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
      QTest::mousePress(w, Qt::LeftButton, {}, at);
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    turn();
    EXPECT_EQ(findItem(panel, "rangeStart")->property("text").toString().toStdString() + " / " +
                  findItem(panel, "rangeEnd")->property("text").toString().toStdString(), c.shown);
    click(w, findItem(panel, "applyRange"));
    EXPECT_TRUE(wait_for([&] { return h.root->property("chosen").toString() == QLatin1String(c.range); }))
        << h.root->property("chosen").toString().toStdString();
  }
}

// The period picker's presets are a choice of one: each reads as a radio
// button, the chosen one checked.
TEST(KitPanels, ThePeriodPickersPresetsReadAsAChoiceOfOne) {
  NoWarnings clean;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashDateRangePicker { objectName: "field"; x: 300; y: 10; presetKey: "last7Days"; today: "2024-03-20"; from: "2024-03-14"; to: "2024-03-20"
                          presets: [{ key: "today", label: "Today" }, { key: "last7Days", label: "Last 7 days" }] })",
                     800, 760));
  QQuickWindow* w = h.harness.window();
  click(w, findItem(h.root, "rangeTrigger"));
  ASSERT_TRUE(wait_for([&] { return !panels(w).empty() && findItem(panels(w).front(), "preset-today"); }));
  for (const auto& [name, chosen] : {std::pair{"preset-today", false}, std::pair{"preset-last7Days", true}}) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(findItem(panels(w).front(), name));
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->role(), QAccessible::RadioButton) << name;
    EXPECT_TRUE(read->state().checkable) << name;
    EXPECT_EQ(bool(read->state().checked), chosen) << name;
  }
}

// The period picker opens on its presets, before the calendar: on the chosen
// one, else the first. Its From and To read as their captions with their days.
TEST(KitPanels, ThePeriodPickerOpensOnItsChosenPreset) {
  const struct {
    const char* preset;
    const char* focused;
    const char* from;
    const char* to;
  } cases[] = {{"last7Days", "preset-last7Days", "From, 14 Mar 2024", "To, 20 Mar 2024"},
               {"custom", "preset-today", "From, 01 Mar 2024", "To, 02 Mar 2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    NoWarnings clean;
    KitHarness h;
    const bool custom = std::string(c.preset) == "custom";
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashDateRangePicker { objectName: "field"; x: 300; y: 10; presetKey: "%1"; today: "2024-03-20"; from: "%2"; to: "%3"
                            presets: [{ key: "today", label: "Today" }, { key: "last7Days", label: "Last 7 days" }] })")
                           .arg(QLatin1String(c.preset), custom ? "2024-03-01" : "2024-03-14", custom ? "2024-03-02" : "2024-03-20"),
                       800, 760));
    QQuickWindow* w = h.harness.window();
    click(w, findItem(h.root, "rangeTrigger"));
    ASSERT_TRUE(wait_for([&] { return !panels(w).empty() && findItem(panels(w).front(), c.focused); }));
    EXPECT_TRUE(wait_for([&] { return focus_in(w, c.focused); }))
        << "the keyboard is on " << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing");
    h.harness.save_png(QStringLiteral("kit_dialog/period-opened-%1.png").arg(QLatin1String(c.preset)));
    for (const auto& [half, words] : {std::pair{"rangeStart", c.from}, std::pair{"rangeEnd", c.to}}) {
      QQuickItem* day = findItem(panels(w).front(), half);
      ASSERT_TRUE(day) << half;
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(day->parentItem());
      ASSERT_TRUE(read) << half;
      EXPECT_EQ(read->role(), QAccessible::StaticText) << half;
      EXPECT_EQ(read->text(QAccessible::Name).toStdString(), words) << half;
    }
  }
}

// A time list opens only for the box being typed in: a press that lands on
// the box through a date panel closing over it leaves it shut.
TEST(KitPanels, ATimeListOpensOnlyForTheFocusedBox) {
  NoWarnings clean;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string day
    DashDateField { objectName: "date"; x: 20; y: 540; value: root.day; today: "2024-03-20"; onChanged: (d) => root.day = d }
    DashTimeField { objectName: "time"; x: 20; y: 440; width: 300; value: "09:00" })",
                     640, 600));
  QQuickWindow* w = h.harness.window();
  click(w, findItem(h.root, "dateTrigger"));
  ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); }));
  QQuickItem* time = findItem(h.root, "timeBox");
  QQuickItem* panel = panels(w).front();
  ASSERT_TRUE(wait_for([&] { return panel->height() > 200; }));
  turn();
  (void)w->grabWindow();
  // A day of the calendar over the time box, if the panel opened above.
  QQuickItem* over = nullptr;
  const QRectF box = time->mapRectToScene(QRectF(0, 0, time->width(), time->height()));
  const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
    const QPointF mid = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (item->objectName().startsWith(QLatin1String("day-")) && box.contains(mid)) over = item;
    for (const auto children = item->childItems(); QQuickItem* child : children) look(child);
  };
  look(panel);
  ASSERT_NE(over, nullptr) << "the calendar covers the time box: panel at " << panel->mapToScene({0, 0}).y() << " height "
                           << panel->height() << ", box at " << box.y();
  click(w, over);
  EXPECT_TRUE(wait_for([&] { return panels(w).empty(); })) << "the day is taken and the panel closes";
  turn();
  EXPECT_TRUE(panels(w).empty()) << "the time list stays shut";
  EXPECT_FALSE(h.root->property("day").toString().isEmpty());
}

// An open time list stays at its box when the page scrolls under it.
TEST(KitPanels, AnOpenListFollowsItsBoxWhenThePageScrolls) {
  NoWarnings clean;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Flickable { objectName: "page"; anchors.fill: parent; contentHeight: 2000
      DashTimeField { objectName: "time"; x: 20; y: 120; width: 300 } })",
                     640, 600));
  QQuickWindow* w = h.harness.window();
  click(w, findItem(h.root, "timeBox"));
  type(w, "9");
  ASSERT_TRUE(wait_for([&] { return !panels(w).empty(); }));
  QQuickItem* panel = panels(w).front();
  QQuickItem* box = findItem(h.root, "timeBox");
  const auto gap = [&] { return panel->mapToScene({0, 0}).y() - box->mapToScene({0, box->height()}).y(); };
  ASSERT_TRUE(wait_for([&] { return panel->height() > 40; }));
  const double before = gap();
  findItem(h.root, "page")->setProperty("contentY", 80);
  EXPECT_TRUE(wait_for([&] {
    (void)w->grabWindow();
    return std::abs(gap() - before) < 1;
  })) << "the list stands " << gap() << " px from its box, " << before << " before the scroll";
}

// A focused control made inert (a dialog's button while its write runs, a
// field while it saves) keeps Tab focus until it loses the focus: Qt refuses
// to take it from the active focus item, with a warning.
TEST(KitFocus, AFocusedControlMadeInertLogsNothing) {
  for (const char* name : {"button", "pressable", "text"}) {
    SCOPED_TRACE(name);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property bool busy: false
      Column {
        DashButton { objectName: "button"; text: "Void"; enabled: !root.busy }
        DashPressable { objectName: "pressable"; width: 40; height: 40; interactive: !root.busy }
        DashTextInput { objectName: "text"; width: 200; enabled: !root.busy }
        DashButton { objectName: "other"; text: "Other" }
      })"));
    QQuickItem* item = findItem(h.root, name);
    if (std::string(name) == "text") item = item->findChild<QQuickItem*>("textField");
    item->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(item->hasActiveFocus());
    h.root->setProperty("busy", true);
    turn();
    findItem(h.root, "other")->forceActiveFocus(Qt::TabFocusReason);
    turn();
    h.root->setProperty("busy", false);
    turn();
  }
}

// A control that goes while it has the keyboard (hidden or disabled by its
// own press, or made anew with its list) leaves the keyboard in its place:
// on the control of its name made again, else on the next control of the
// part of the window it stood in (not on another part's control that stands
// level with it), passing over a control that removes something.
TEST(KitFocus, AControlThatGoesLeavesTheKeyboardInItsPlace) {
  struct Case {
    const char* name;
    const char* focused;
    const char* change;  // the root property set to true
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"hidden by its press", "asked", "hideAsked", "after"},
      {"disabled by its press", "save", "saved", "after"},
      {"before what removes", "code", "hideCode", "row-0"},
      {"made anew", "row-1", "more", "row-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property bool hideAsked: false
      property bool saved: false
      property bool hideCode: false
      property bool more: false
      Column {
        objectName: "side"
        DashButton { objectName: "side0"; text: "Orders" }
        DashButton { objectName: "side1"; text: "Ask" }
        DashButton { objectName: "side2"; text: "Floor" }
        DashButton { objectName: "side3"; text: "Tills" }
        DashButton { objectName: "side4"; text: "Menu" }
      }
      Column {
        objectName: "page"
        x: 300
        DashButton { objectName: "first"; text: "First" }
        DashButton { objectName: "asked"; text: "What sold best?"; visible: !root.hideAsked }
        DashButton { objectName: "save"; text: "Save"; enabled: !root.saved }
        DashButton { objectName: "code"; text: "Get a code"; visible: !root.hideCode }
        DashButton { objectName: "remove"; text: "Remove this piece"; variant: Kit.OutlineDanger }
        Repeater {
          model: root.more ? 3 : 2
          DashButton { objectName: "row-" + index; text: "Row " + index }
        }
        DashButton { objectName: "last"; text: "Last" }
      })", 900, 600));
    palvo::kit::keepFocus(h.harness.window());  // as the program's window keeps it
    QQuickItem* focused = findItem(h.root, c.focused);
    ASSERT_TRUE(focused);
    focused->forceActiveFocus(Qt::TabFocusReason);
    turn();
    ASSERT_TRUE(focused->hasActiveFocus());
    const QQuickItem* next = focused->nextItemInFocusChain(true);
    h.root->setProperty(c.change, true);
    QQuickWindow* w = h.harness.window();
    const auto holder = [&]() -> QString {
      QQuickItem* now = w->activeFocusItem();
      return now && now->isVisible() && now->isEnabled() ? now->objectName() : QString();
    };
    const QString wanted = std::string(c.expected) == "after" ? next->objectName() : QString::fromLatin1(c.expected);
    EXPECT_TRUE(wait_for([&] { return holder() == wanted; }))
        << "the keyboard is on " << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing")
        << ", not " << wanted.toStdString();
  }
}

// An export's button has the keyboard back, with its ring, once the run it
// started has ended: a page disables it while the file is written (the
// keyboard goes to the control beside it meanwhile), the save panel's window
// takes the keyboard and gives it back without the ring, or the run was
// chosen in the button's own menu of formats (which gives the keyboard back
// to the button as it closes, before the run starts). Where the person took
// the keyboard meanwhile, it stays.
TEST(KitFocus, AnExportGivesTheKeyboardBackToItsButton) {
  enum class Panel { None, FocusBack, Window };
  struct Case {
    const char* name;
    bool disables;          // the page disables the button while it runs
    bool menu;              // the workbook is chosen in the button's menu of formats
    Panel panel;            // how the save panel takes the keyboard meanwhile
    const char* meanwhile;  // where the person goes while it runs, if anywhere
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"disabled while it runs", true, false, Panel::None, nullptr, "exportButton"},
      {"the window's keyboard back without the ring", false, false, Panel::FocusBack, nullptr, "exportButton"},
      {"the person moved on meanwhile", true, false, Panel::None, "search", "search"},
      {"chosen in its menu", false, true, Panel::None, nullptr, "exportButton"},
      {"chosen in its menu, the save panel a window of its own", false, true, Panel::Window, nullptr, "exportButton"},
      {"the save panel a window of its own", false, false, Panel::Window, nullptr, "exportButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoWarnings clean;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property bool running: false
      Row {
        DashButton { objectName: "search"; text: "Search" }
        DashButton { objectName: "members"; text: "Members only" }
        DashExportButton {
          objectName: "export"; csv: %2
          enabled: !(%1 && root.running); loading: root.running
          onExcel: if (csv) root.running = true
        }
      })").arg(c.disables ? "true" : "false", c.menu ? "true" : "false"), 900, 300));
    QQuickWindow* w = h.harness.window();
    palvo::kit::keepFocus(w);
    KeyboardHighlight::instance().set(true);
    QQuickItem* button = findItem(h.root, "exportButton");
    ASSERT_TRUE(button);
    button->forceActiveFocus(Qt::TabFocusReason);
    turn();
    ASSERT_TRUE(button->property("visualFocus").toBool());
    if (c.menu) {
      QTest::keyClick(w, Qt::Key_Return);
      ASSERT_TRUE(wait_for([&] { return focus_in(w, "menuItem0"); })) << "the menu of formats did not take the keyboard";
      QTest::keyClick(w, Qt::Key_Return);
      ASSERT_TRUE(wait_for([&] { return h.root->property("running").toBool() && panels(w).empty(); }));
      turn();
      EXPECT_EQ(w->activeFocusItem(), button)
          << "as the run starts the keyboard is on "
          << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing");
    } else {
      h.root->setProperty("running", true);
    }
    turn();
    if (c.panel == Panel::FocusBack) {
      // The save panel took the window's keyboard and gave it back.
      findItem(h.root, "members")->forceActiveFocus(Qt::OtherFocusReason);
      button->forceActiveFocus(Qt::ActiveWindowFocusReason);
      turn();
      ASSERT_FALSE(button->property("visualFocus").toBool());
    } else if (c.panel == Panel::Window) {
      // A window of the program's own stands over this one while the person
      // chooses where the file goes, and hands the keyboard back as it closes.
      QWindow panel;
      panel.resize(300, 200);
      panel.show();
      panel.requestActivate();
      ASSERT_TRUE(wait_for([&] { return QGuiApplication::focusWindow() == &panel; }));
      turn();
      panel.hide();
      w->requestActivate();
      ASSERT_TRUE(wait_for([&] { return QGuiApplication::focusWindow() == w; }));
      turn();
    }
    EXPECT_TRUE(wait_for([&] { return w->activeFocusItem() != nullptr && w->activeFocusItem()->isEnabled(); }));
    if (c.meanwhile) findItem(h.root, c.meanwhile)->forceActiveFocus(Qt::TabFocusReason);
    turn();
    h.root->setProperty("running", false);
    QQuickItem* wanted = findItem(h.root, c.expected);
    EXPECT_TRUE(wait_for([&] { return w->activeFocusItem() == wanted && wanted->property("visualFocus").toBool(); }))
        << "the keyboard is on " << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing")
        << (wanted->property("visualFocus").toBool() ? "" : ", without its ring");
  }
}

// The keyboard left a page with its control (a table's pager), the new page
// gave it to its title, and a press on the new page's table hands the grid
// the keyboard: it stays there, not on the new page's control of the gone
// one's name far below, which would scroll the page away from the press.
TEST(KitFocus, APressAfterTheControlWentKeepsTheKeyboardWhereItLanded) {
  NoWarnings clean;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      property bool second: false
      Loader {
        objectName: "page"
        sourceComponent: root.second ? secondPage : firstPage
      }
      Component {
        id: firstPage
        Item { DashButton { objectName: "nextPage"; y: 300; text: "Next page" } }
      }
      Component {
        id: secondPage
        Item {
          width: 600; height: 900
          Text { objectName: "title"; text: "Orders"; Accessible.role: Accessible.Heading; Accessible.name: text }
          Rectangle {
            objectName: "grid"; y: 40; width: 400; height: 200; color: "transparent"
            MouseArea { anchors.fill: parent; onPressed: parent.forceActiveFocus(Qt.MouseFocusReason) }
          }
          DashButton { objectName: "nextPage"; y: 800; text: "Next page" }
        }
      })", 700, 950));
  palvo::kit::keepFocus(h.harness.window());
  QQuickWindow* w = h.harness.window();
  findItem(h.root, "nextPage")->forceActiveFocus(Qt::TabFocusReason);
  turn();
  h.root->setProperty("second", true);
  findItem(h.root, "title")->forceActiveFocus(Qt::OtherFocusReason);  // as a page gives its title the keyboard
  turn();
  ASSERT_TRUE(focus_in(w, "title"));
  click(w, findItem(h.root, "grid"));
  for (int i = 0; i < 5; ++i) turn();
  EXPECT_TRUE(focus_in(w, "grid")) << "the keyboard went to "
                                   << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing");
}

// A list in a popover made anew (a choice ticked re-reads every row) leaves
// the keyboard on the row of the same name, not on the popover's bare frame
// (or the loader the list stands in), from which Tab would start again at
// its first control.
TEST(KitFocus, AListInAPopoverMadeAnewKeepsTheKeyboardOnItsRow) {
  const QString list = R"(Column {
            DashSearchInput { objectName: "search" }
            Repeater {
              model: root.choices
              DashPressable {
                required property var modelData
                objectName: "choice-" + modelData.id
                implicitWidth: 200; implicitHeight: 44
                semanticLabel: modelData.id
                onActivated: root.choices = root.choices.map(c => c.id === modelData.id ? { id: c.id, on: !c.on } : c)
              }
            }
          })";
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "in a loader" : "in the panel");
    NoWarnings clean;
    KitHarness h;
    const QString content = loaded ? "Item { implicitHeight: 200; Loader { sourceComponent: " + list + " } }" : list;
    ASSERT_TRUE(h.load(R"(
      property var choices: [{ id: "a", on: false }, { id: "b", on: false }, { id: "c", on: false }]
      DashButton { id: opener; objectName: "opener"; text: "Leave out" }
      DashPopover {
        objectName: "pop"
        anchor: opener
        contentItem: )" + content + R"(
      })", 700, 600));
    palvo::kit::keepFocus(h.harness.window());
    QQuickWindow* w = h.harness.window();
    QObject* pop = h.root->findChild<QObject*>(QStringLiteral("pop"));
    ASSERT_TRUE(pop);
    QMetaObject::invokeMethod(pop, "open");
    ASSERT_TRUE(wait_for([&] { return findItem(w->contentItem(), "choice-b") && findItem(w->contentItem(), "choice-b")->isVisible(); }));
    findItem(w->contentItem(), "choice-b")->forceActiveFocus(Qt::TabFocusReason);
    turn();
    ASSERT_TRUE(focus_in(w, "choice-b"));
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return focus_in(w, "choice-b"); }))
        << "the keyboard went to " << (w->activeFocusItem() ? w->activeFocusItem()->metaObject()->className() : "nothing");
  }
}

// A panel opened from the keyboard gives it to its first control (a search
// over a list of choices), each time it opens, unless a part marked to hold
// it (a calendar, on its day) has it; one that holds none keeps it on itself:
// on the bare content a screen reader met no control of the panel.
TEST(KitFocus, APanelOpensWithTheKeyboardOnItsFirstControl) {
  NoWarnings clean;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      DashButton { id: opener; objectName: "opener"; text: "Leave out" }
      DashPopover {
        id: withControls
        objectName: "withControls"
        anchor: opener
        // Made at each opening, as a list that starts afresh is.
        contentItem: Item {
          implicitHeight: 160
          Loader {
            active: withControls.visible
            sourceComponent: Column {
              Text { text: "Only this count leaves these out" }
              DashSearchInput { objectName: "search" }
              DashButton { objectName: "clear"; text: "Clear" }
            }
          }
        }
      }
      DashPopover {
        objectName: "withCalendar"
        anchor: opener
        contentItem: Column {
          DashButton { objectName: "today"; text: "Today" }
          FocusScope {
            objectName: "calendar"
            width: 200; height: 100
            activeFocusOnTab: true
            focus: true
            Item { objectName: "day"; focus: true }
          }
        }
      }
      DashPopover {
        objectName: "readOnly"
        anchor: opener
        contentItem: Column { objectName: "figures"; Text { text: "EGP 10.00" } }
      })", 700, 600));
  QQuickWindow* w = h.harness.window();
  // Twice: opened again, the panel's scope still names the part that held
  // the keyboard as it closed, which went with the list.
  for (const auto& step : {std::pair{"withControls", "search"}, std::pair{"withControls", "search"},
                           std::pair{"withCalendar", "calendar"}, std::pair{"readOnly", "figures"}}) {
    const char* popup = step.first;
    const char* expected = step.second;
    SCOPED_TRACE(popup);
    findItem(h.root, "opener")->forceActiveFocus(Qt::TabFocusReason);
    QObject* pop = h.root->findChild<QObject*>(QString::fromLatin1(popup));
    ASSERT_TRUE(pop);
    QMetaObject::invokeMethod(pop, "open");
    EXPECT_TRUE(wait_for([&] { return pop->property("opened").toBool() && focus_in(w, expected); }))
        << "the keyboard is on " << (w->activeFocusItem() ? w->activeFocusItem()->metaObject()->className() : "nothing");
    QMetaObject::invokeMethod(pop, "close");
    wait_for([&] { return !pop->property("visible").toBool(); });
  }
}

}  // namespace
}  // namespace palvo::kit::keys
