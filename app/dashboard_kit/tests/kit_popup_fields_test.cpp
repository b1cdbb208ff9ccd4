// Every kit field that opens a panel, as a row its owner makes again on each
// change (a list bound to a view-model's rows does that): Escape, Enter and
// Tab with the panel open hand over what they should and leave the program
// standing, with the panel's exit animated and without.
#include "kit_fixture.h"

#include <QTest>

#include "palvo/testing/wait.h"

#include <string>
#include <vector>

namespace palvo::kit {
namespace {

using testing::findItem;
using testing::KitHarness;
using testing::NoWarnings;

// One kit field in an owner's row: `qml` binds it to the row's `modelData.v`
// and hands a change to `root.commit(x)`, which logs x and makes the row anew.
struct PopupField {
  const char* name;
  const char* qml;
  const char* initial;         // the row's first value, as QML
  const char* opener;          // the item pressed to open the panel; "" for a time field's box
  std::string typed;           // typed once the panel is open (a time field: into its box, opening it)
  std::vector<Qt::Key> keys;   // then pressed in the open panel, before Enter or Tab
  QString entered;             // what Enter hands to the owner
  std::string typedForTab;     // a time field: typed before Tab, which hands over
  QString tabbed;              // (the panel of any other field has the focus and keeps it on Tab)
  bool tabLeaves = false;      // a select: Tab closes the list unchanged and moves on
};

const std::vector<PopupField>& popup_fields() {
  const QString none;
  static const std::vector<PopupField> table = {
      {"time field",
       R"(DashTimeField { objectName: "field"; width: 240; value: modelData.v; onChanged: (t) => root.commit(t) })",
       R"("")", "", "11 pm", {}, "23:00", "7 am", "07:00"},
      {"labelled time field",
       R"(DashTimeFormField { objectName: "field"; width: 240; label: "To"; value: modelData.v; onChanged: (t) => root.commit(t) })",
       R"("")", "", "11 pm", {}, "23:00", "7 am", "07:00"},
      {"date field",
       R"(DashDateField { objectName: "field"; value: modelData.v; today: "2024-03-20"; onChanged: (d) => root.commit(d) })",
       R"("2024-03-10")", "dateTrigger", "", {Qt::Key_Left}, "2024-03-09", "", none},
      {"labelled date field",
       R"(DashDateFormField { objectName: "field"; width: 240; label: "Day"; value: modelData.v; today: "2024-03-20"
                              onChanged: (d) => root.commit(d) })",
       R"("2024-03-10")", "dateTrigger", "", {Qt::Key_Left}, "2024-03-09", "", none},
      {"date range's start",
       R"(DashDateRangeField { objectName: "field"; from: modelData.v; to: "2024-03-15"; today: "2024-03-20"
                               onChanged: (f, t) => root.commit(f + "/" + t) })",
       R"("2024-03-10")", "dateTrigger", "", {Qt::Key_Left}, "2024-03-09/2024-03-15", "", none},
      {"select",
       R"(DashSelect { objectName: "field"; value: modelData.v; options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}]
                       onChanged: (v) => root.commit(v) })",
       R"("a")", "selectTrigger", "", {Qt::Key_Down, Qt::Key_Down}, "b", "", none, true},
      {"labelled select",
       R"(DashSelectField { objectName: "field"; width: 240; label: "Fruit"; value: modelData.v
                            options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}]; onChanged: (v) => root.commit(v) })",
       R"("a")", "selectTrigger", "", {Qt::Key_Down, Qt::Key_Down}, "b", "", none, true},
      {"filter select",
       R"(DashFilterSelect { objectName: "field"; filterValue: modelData.v; filterOptions: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}]
                             onFilterChanged: (v) => root.commit(v) })",
       R"("a")", "selectTrigger", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "b", "", none, true},
      {"time zone select",
       R"(DashTimezoneSelect { objectName: "field"; width: 240; label: "Zone"; zones: ["Africa/Cairo", "Asia/Dubai"]; value: modelData.v
                               onChanged: (v) => root.commit(v) })",
       R"("Africa/Cairo")", "selectTrigger", "dubai", {}, "Asia/Dubai", "", none, true},
      {"period picker",
       R"(DashDateRangePicker { objectName: "field"; presetKey: modelData.v; today: "2024-03-20"; from: "2024-03-01"; to: "2024-03-02"
                                presets: [{key: "week", label: "This week"}]
                                onPresetChosen: (k) => root.commit(k); onRangeChosen: (s, e) => root.commit(s + "/" + e) })",
       // Opened on its preset: Tab past the month's arrows into the calendar.
       R"("custom")", "rangeTrigger", "",
       {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Left, Qt::Key_Return, Qt::Key_Left, Qt::Key_Return, Qt::Key_Tab},
       "2024-02-28/2024-02-29", "", none},
      {"menu",
       R"(DashButton { objectName: "field"; text: "More"; onActivated: menu.open()
                       DashMenu { id: menu; items: [{label: "One"}, {label: "Two"}]; onTriggered: (i) => root.commit(i) } })",
       "0", "field", "", {Qt::Key_Down}, "1", "", none},
      {"export menu",
       R"(DashExportButton { objectName: "field"; csv: true; onExcel: root.commit("excel"); onCsvRequested: root.commit("csv") })",
       R"("")", "exportButton", "", {Qt::Key_Down}, "csv", "", none},
      {"select cell",
       R"(DashInlineCell { objectName: "field"; width: 240; fieldValue: modelData.v; onCommitted: (c) => root.commit(c.k)
                           field: ({key: "k", type: "select", label: "Fruit", options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}]}) })",
       R"("a")", "selectTrigger", "", {Qt::Key_Down, Qt::Key_Down}, "b", "", none, true},
  };
  return table;
}

QString row_qml(const PopupField& f) {
  return QStringLiteral(R"(
    property var rows: [{ v: %1 }]
    property var log: []
    function commit(x) { log = log.concat([String(x)]); rows = [{ v: x }] }
    Column {
      x: 10; y: 10
      spacing: 12
      Repeater {
        model: root.rows
        delegate: Item {
          required property var modelData
          width: 480; height: 80
          %2
        }
      }
      DashTextInput { objectName: "after"; width: 200 }
    })")
      .arg(QString::fromLatin1(f.initial), QString::fromLatin1(f.qml));
}

// Whether any panel stands in the window's overlay layer.
bool panel_shown(QQuickWindow* w) {
  for (const auto children = w->contentItem()->childItems(); QQuickItem* layer : children) {
    if (QByteArray(layer->metaObject()->className()) != "QQuickOverlay") continue;
    for (const auto popups = layer->childItems(); QQuickItem* panel : popups)
      if (panel->isVisible()) return true;
  }
  return false;
}

// A turn of the event loop as the running program takes it: posted work, and
// the deletions an owner's remade rows asked for.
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

void type(QQuickWindow* w, const std::string& text) {
  for (char c : text) QTest::keyClick(w, c);
}

bool focus_is(QQuickWindow* w, const char* name) {
  for (QQuickItem* i = w->activeFocusItem(); i; i = i->parentItem())
    if (i->objectName() == QLatin1String(name)) return true;
  return false;
}

// Opens the row's panel as a person does: a time field by typing in its box
// (everything in it replaced), any other by pressing its trigger; then types
// and presses what the case asks.
void open_panel(KitHarness& h, const PopupField& f, const std::string& typed, const std::vector<Qt::Key>& keys) {
  QQuickWindow* w = h.harness.window();
  QQuickItem* field = findItem(h.root, "field");
  ASSERT_NE(field, nullptr);
  if (f.opener[0] == '\0') {
    QQuickItem* box = findItem(field, "timeBox");
    ASSERT_NE(box, nullptr);
    if (!box->hasActiveFocus()) box->findChild<QQuickItem*>("textField")->forceActiveFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    type(w, typed);
  } else {
    QQuickItem* opener = findItem(field, QString::fromLatin1(f.opener));
    ASSERT_NE(opener, nullptr);
    turn();
    (void)w->grabWindow();  // lays the page out, so the press lands on the trigger
    QTest::mouseClick(w, Qt::LeftButton, {}, opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
    ASSERT_TRUE(wait_for([&] { return panel_shown(w); })) << "the panel opens";
    type(w, typed);
  }
  ASSERT_TRUE(panel_shown(w));
  for (Qt::Key k : keys) QTest::keyClick(w, k);
}

TEST(KitPopupFieldsTest, EscapeEnterAndTabInARowItsOwnerMakesAgainOnEachChange) {
  for (const bool reduced : {false, true}) {
    KitHarness h;
    h.theme()->setReducedMotion(reduced);
    for (const PopupField& f : popup_fields()) {
      SCOPED_TRACE(std::string(f.name) + (reduced ? ", reduced motion" : ", animated"));
      NoWarnings clean;
      ASSERT_TRUE(h.load(row_qml(f), 640, 640));
      QQuickWindow* w = h.harness.window();
      auto log = [&] { return h.root->property("log").toStringList().join(u'|').toStdString(); };

      // Enter hands the choice over; the owner makes the row (and the field
      // that held the panel) anew. Each panel here closes for the first
      // time, which is when the panel's exit is first made ready.
      QQuickItem* first = findItem(h.root, "field");
      open_panel(h, f, f.typed, f.keys);
      QTest::keyClick(w, Qt::Key_Return);
      EXPECT_TRUE(wait_for([&] { return log() == f.entered.toStdString() && !panel_shown(w); })) << log();
      EXPECT_NE(findItem(h.root, "field"), first) << "the row was made anew";

      // Tab out of a time field hands over what was typed and moves on, out
      // of a select it closes the list unchanged and moves on; the panel of
      // any other field holds the focus, and Escape then closes it.
      open_panel(h, f, f.typedForTab, f.keys);
      QTest::keyClick(w, Qt::Key_Tab);
      const std::string before = f.tabbed.isEmpty() ? f.entered.toStdString() : (f.entered + u'|' + f.tabbed).toStdString();
      if (!f.tabbed.isEmpty() || f.tabLeaves) {
        EXPECT_TRUE(wait_for([&] { return log() == before && !panel_shown(w); })) << log();
        EXPECT_TRUE(wait_for([&] { return focus_is(w, "after"); }));
      } else {
        turn();
        EXPECT_TRUE(panel_shown(w));
        EXPECT_EQ(log(), before);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(wait_for([&] { return !panel_shown(w); }));
        EXPECT_EQ(log(), before);
      }

      // Escape closes the panel and hands nothing over.
      QQuickItem* last = findItem(h.root, "field");
      open_panel(h, f, f.typed, {});
      QTest::keyClick(w, Qt::Key_Escape);
      EXPECT_TRUE(wait_for([&] { return !panel_shown(w); })) << "Escape closes the panel";
      EXPECT_EQ(log(), before);
      EXPECT_EQ(findItem(h.root, "field"), last);
    }
  }
}

// A menu kept open (a table's columns) whose owner gives its items again on
// each choice keeps its rows: the row chosen keeps the focus, and Enter again
// takes the choice back.
TEST(KitPopupFieldsTest, AMenuKeptOpenKeepsTheRowChosenWhenItsItemsComeAgain) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var shown: ["Name"]
    DashButton { objectName: "field"; x: 10; y: 10; text: "Columns"; onActivated: menu.open()
      DashMenu { id: menu
                 items: ["Name", "Price"].map(c => ({ label: c, checked: root.shown.indexOf(c) >= 0, keepOpen: true }))
                 onTriggered: (i) => { const c = ["Name", "Price"][i]
                                       root.shown = root.shown.indexOf(c) >= 0 ? root.shown.filter(x => x !== c) : root.shown.concat([c]) } } })"));
  QQuickWindow* w = h.harness.window();
  QQuickItem* button = findItem(h.root, "field");
  turn();
  (void)w->grabWindow();
  QTest::mouseClick(w, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  ASSERT_TRUE(wait_for([&] { return panel_shown(w); }));
  QTest::keyClick(w, Qt::Key_Down);
  ASSERT_TRUE(focus_is(w, "menuItem1"));
  QQuickItem* row = w->activeFocusItem();
  QTest::keyClick(w, Qt::Key_Return);
  turn();
  EXPECT_EQ(h.root->property("shown").toStringList(), (QStringList{"Name", "Price"}));
  EXPECT_EQ(w->activeFocusItem(), row) << "the row chosen stays, with the focus";
  EXPECT_TRUE(row->property("checked").toBool());
  QTest::keyClick(w, Qt::Key_Return);
  turn();
  EXPECT_EQ(h.root->property("shown").toStringList(), QStringList{"Name"});
  EXPECT_TRUE(panel_shown(w));
}

// A box holds no tab character: Tab and Shift+Tab move to the next and the
// previous field, from one line or several (a box of several lines that kept
// its tabs kept the keyboard in it for good).
TEST(KitPopupFieldsTest, TabLeavesAOneLineBoxAndABoxOfSeveralLines) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string one
    property string many
    Column {
      DashTextInput { objectName: "one"; width: 200; value: root.one; onEdited: (t) => root.one = t }
      DashTextInput { objectName: "next"; width: 200 }
      DashTextInput { objectName: "many"; width: 200; maxLines: 0; value: root.many; onEdited: (t) => root.many = t }
      DashTextInput { objectName: "last"; width: 200 }
    })"));
  QQuickWindow* w = h.harness.window();
  findItem(h.root, "one")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  QTest::keyClick(w, 'x');
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(h.root->property("one").toString(), "x");
  EXPECT_TRUE(focus_is(w, "next"));
  QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(focus_is(w, "one"));
  findItem(h.root, "many")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  QTest::keyClick(w, 'y');
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(h.root->property("many").toString(), "y");
  EXPECT_TRUE(focus_is(w, "last"));
  QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(focus_is(w, "many"));
}

}  // namespace
}  // namespace palvo::kit
