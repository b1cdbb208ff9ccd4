// The labelled form fields: the money field's piastres, the time zone
// options, the bilingual field's layout, the segmented control and the
// checkbox row, loaded offscreen and driven.
#include "kit_fixture.h"
#include "other_rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/kit/kit_forms.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::findItem;

// Sends each character as a press and release with key code 0 and only its text, so letters with
// no Qt key constant at hand, such as Arabic ones, can be typed. The window passes key events to
// its focused item, so callers must give the field active focus first. Editing keys that work by
// code, such as Backspace and Up, need QTest::keyClick instead.
void typeText(QQuickWindow* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}

// Amounts are in units and results in hundredths: 19.99 gives 1999. Half a piastre rounds away
// from zero on both sides, so 0.005 gives 1 and -0.005 gives -1. No amount, NaN and infinity give
// no result, and neither does 1e17, whose 1e19 piastres would not fit in an int64_t, which ends
// near 9.2e18.
TEST(MoneyMinorTest, AmountsBecomePiastresHalvesAwayFromZero) {
  const struct {
    std::optional<double> amount;
    std::optional<int64_t> piastres;
  } cases[] = {
      {12.5, 1250},   {1250.5, 125050}, {0.01, 1},   {19.99, 1999}, {0.005, 1}, {-0.005, -1},
      {-5.0, -500},   {std::nullopt, std::nullopt}, {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},    {1e17, std::nullopt},
  };
  // An empty amount is printed as -1 in a failure message.
  for (const auto& c : cases) EXPECT_EQ(moneyMinor(c.amount), c.piastres) << (c.amount ? *c.amount : -1);
}

TEST(TimezoneOptionsTest, AStoredZoneMissingFromTheListStillShowsOnce) {
  // With nothing listed, the stored zone becomes the one option, so a select can still show what
  // is saved.
  auto only = timezoneOptions({}, QStringLiteral("Africa/Cairo"));
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].value, "Africa/Cairo");
  // A stored zone that is already listed is not added again, and the list keeps its order: London
  // stays ahead of Cairo.
  auto listed = timezoneOptions({"Europe/London", "Africa/Cairo"}, QStringLiteral("Africa/Cairo"));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].value, "Europe/London");
  auto ny = timezoneOptions({"America/New_York"}, {});
  // The detail is the zone's name with its slash and underscore turned into spaces, which lets
  // people search for it by plain words.
  EXPECT_EQ(ny[0].detail, "America New York");
  // Blanks around the query and its letter case do not matter: "  NEW york " finds "America New
  // York".
  EXPECT_TRUE(optionMatches(ny[0].value, {}, ny[0].detail, QStringLiteral("  NEW york ")));
  // An empty stored zone adds no blank option.
  EXPECT_TRUE(timezoneOptions({}, {}).empty());
}

TEST(DashMoneyFieldTest, TypingReportsPiastresAndAStoredValueShowsItsAmount) {
  // A comma passes as a thousands separator in "1,250.5" but is refused as a decimal sign in
  // "7,5". "7\b" types a digit and deletes it, and "4a2" goes wrong after a valid start. Both must
  // end with no amount, so one reported part way through must not be left behind.
  const struct {
    const char* typed;
    QVariant piastres;  // invalid: nothing reported as an amount
  } cases[] = {{"12.5", 1250}, {"1,250.5", 125050}, {"7,5", QVariant()}, {"0.005", 1},
               {"-5", -500},   {"abc", QVariant()},   {"7\b", QVariant()}, {"4a2", QVariant()}};
  for (const auto& c : cases) {
    // Each row loads its own scene, so "owned" starts undefined and cannot carry over the amount
    // of the row before.
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property var owned
      DashMoneyField { objectName: "money"; x: 10; y: 10; width: 300; label: "Price"; value: root.owned
                       onChanged: (p) => root.owned = p }
      DashMoneyField { objectName: "stored"; x: 10; y: 120; width: 300; label: "Cost"; value: 1999 })"));
    // The way back from piastres to text: 1999 shows as 19.99.
    EXPECT_EQ(h.find("stored")->findChild<QQuickItem*>("textField")->property("text").toString(), "19.99");
    auto* field = h.find("money")->findChild<QQuickItem*>("textField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    for (char ch : QByteArray(c.typed)) {
      // Backspace goes as a real key code, because typeText sends only text.
      if (ch == '\b') QTest::keyClick(h.harness.window(), Qt::Key_Backspace);
      else typeText(h.harness.window(), QString(QChar(ch)));
    }
    // Read after the last key only, so amounts reported while typing do not count.
    const QVariant got = h.root->property("owned");
    if (c.piastres.isValid()) {
      EXPECT_EQ(got.toLongLong(), c.piastres.toLongLong()) << c.typed;
    } else {
      // A JavaScript undefined arrives as an invalid QVariant and null as a null one. Either means
      // no amount. toLongLong() would turn both into 0, which is a real price, so they are checked
      // apart from the amounts.
      EXPECT_TRUE(!got.isValid() || got.isNull()) << c.typed << " gave " << got.toString().toStdString();
    }
  }
}

// The step is in units while the value is in piastres: 2000 + 50 * 100 = 7000. The new value is
// read from root.owned, so the step must also be reported through onChanged and not merely shown
// in the field.
TEST(DashMoneyFieldTest, TheUpArrowAddsFiftyUnits) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var owned: 2000
    DashMoneyField { objectName: "money"; x: 10; y: 10; width: 300; label: "Price"; value: root.owned
                     onChanged: (p) => root.owned = p })"));
  auto* field = h.find("money")->findChild<QQuickItem*>("textField");
  field->forceActiveFocus();
  QTest::keyClick(h.harness.window(), Qt::Key_Up);
  EXPECT_EQ(h.root->property("owned").toLongLong(), 7000);
}
TEST(DashTimezoneSelectTest, OffersAStoredZoneAndSearchesByWords) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashTimezoneSelect { objectName: "missing"; label: "Zone"; zones: []; value: "Africa/Cairo" }
    DashTimezoneSelect { objectName: "listed"; y: 100; label: "Zone"; zones: ["Africa/Cairo", "America/New_York"]; value: "Africa/Cairo" })"));
  // The select takes its options from the same rules as timezoneOptions: the list is empty, yet
  // the stored zone is offered.
  const QVariantList missing = h.find("missing")->property("options").toList();
  ASSERT_EQ(missing.size(), 1);
  EXPECT_EQ(missing[0].toMap()["value"].toString(), "Africa/Cairo");
  const QVariantList listed = h.find("listed")->property("options").toList();
  ASSERT_EQ(listed.size(), 2);
  // The option's detail reaches QML under the name "hint".
  EXPECT_EQ(listed[1].toMap()["hint"].toString(), "America New York");
  EXPECT_EQ(h.find("listed")->property("placeholder").toString(), h.kit()->text("common.selectTimezone"));
  EXPECT_TRUE(h.find("listed")->property("searchable").toBool());
}

// Widths 639 and 640 sit on either side of the switch. The field itself is 600 wide in both, so
// the layout follows the windowWidth it is given and not its own width.
TEST(DashBilingualFieldTest, StacksBelow640AndPutsEnglishFirstInReadingOrder) {
  for (const char* lang : {"en", "ar"}) {
    for (int windowWidth : {639, 640}) {
      KitHarness h(QString::fromLatin1(lang));
      ASSERT_TRUE(h.load(QStringLiteral(R"(
        property string en: "Latte"
        property string ar: ""
        DashBilingualField { objectName: "name"; width: 600; windowWidth: %1; label: "Name"
                             englishValue: root.en; arabicValue: root.ar
                             onArabicChanged: (t) => root.ar = t })").arg(windowWidth), 700, 400));
      auto* field = h.find("name");
      auto* english = testing::findItem(field, "englishHalf");
      auto* arabic = testing::findItem(field, "arabicHalf");
      ASSERT_TRUE(english && arabic);
      const bool side = windowWidth >= 640;
      EXPECT_EQ(field->property("sideBySide").toBool(), side) << lang << windowWidth;
      // Side by side, the halves share a top edge, and English is on the left in English but on
      // the right in Arabic. Comparing the order with the language checks both directions in one
      // line.
      if (side) {
        EXPECT_EQ(english->y(), arabic->y());
        EXPECT_EQ(english->x() < arabic->x(), QByteArray(lang) == "en") << lang;
      } else {
        // Stacked, English is on top in both languages and takes the full width of the field.
        EXPECT_GT(arabic->y(), english->y());
        EXPECT_EQ(english->width(), 600);
      }
      // The named half is only a holder. The labelled field is its "item", so label and input are
      // looked up there.
      auto* arabicHalf = arabic->property("item").value<QQuickItem*>();
      EXPECT_EQ(arabicHalf->property("label").toString(),
                h.kit()->text("bilingualField.arabicLabel", {{"label", "Name"}}));
      auto* input = arabicHalf->findChild<QQuickItem*>("textField");
      input->forceActiveFocus();
      // Typing in the Arabic half must reach "ar" alone and leave the English text as it was.
      typeText(h.harness.window(), QStringLiteral("لاتيه"));
      EXPECT_EQ(h.root->property("ar").toString(), QStringLiteral("لاتيه"));
      EXPECT_EQ(h.root->property("en").toString(), "Latte");
    }
  }
}

// The handlers only record the taps and never write "value", so "day" stays selected throughout.
// Tapping it first must still be reported, which gives day and then week. A tap that got through
// to the disabled control would add "off" to the same list.
TEST(DashSegmentedControlTest, TapsReportEvenTheSelectedValueAndDisabledIgnores) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var picked: []
    DashSegmentedControl { objectName: "seg"; x: 10; y: 10; value: "day"
      options: [{value: "day", label: "Day"}, {value: "week", label: "Week"}]
      onChanged: (v) => root.picked = root.picked.concat([v]) }
    DashSegmentedControl { objectName: "off"; x: 10; y: 100; value: "day"; enabled: false
      options: [{value: "day", label: "Day"}, {value: "week", label: "Week"}]
      onChanged: (v) => root.picked = root.picked.concat(["off"]) })"));
  // Mouse clicks take window positions, so the item's centre is mapped out of its own coordinates.
  auto clickOn = [&](QQuickItem* item) {
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  };
  auto* seg = h.find("seg");
  clickOn(testing::findItem(seg, "segment_day"));
  clickOn(testing::findItem(seg, "segment_week"));
  auto* off = h.find("off");
  EXPECT_DOUBLE_EQ(off->opacity(), 0.6);
  clickOn(testing::findItem(off, "segment_week"));
  EXPECT_EQ(h.root->property("picked").toStringList(), QStringList({"day", "week"}));
  // "day" keeps the selected colours although "week" was tapped last, because the owner did not
  // change the value.
  EXPECT_EQ(testing::findItem(seg, "segment_day")->property("fill").value<QColor>(), h.theme()->primary());
  EXPECT_EQ(testing::findItem(seg, "segment_day")->property("ink").value<QColor>(), h.theme()->onPrimary());
  // The last click was on the other control, so the pointer is not over this segment and its fill
  // is fully transparent.
  EXPECT_EQ(testing::findItem(seg, "segment_week")->property("fill").value<QColor>().alpha(), 0) << "not hovered";
}

// Expanded, the segments share the control's width equally, in either
// direction; no longer expanded, each is as wide as its label again.
TEST(DashSegmentedControlTest, ExpandedSegmentsShareTheWidthAndGiveItBack) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      DashSegmentedControl { objectName: "seg"; x: 10; y: 10; width: 406; expand: true; value: "d"
        options: [{value: "d", label: "Day"}, {value: "w", label: "A whole week"}] })"));
    auto* seg = h.find("seg");
    auto* day = testing::findItem(seg, "segment_d");
    auto* week = testing::findItem(seg, "segment_w");
    ASSERT_TRUE(day && week) << lang;
    // Both segments get 200 although one label is much longer than the other.
    EXPECT_DOUBLE_EQ(day->width(), 200) << lang << ": (406 - 6) / 2";
    EXPECT_DOUBLE_EQ(week->width(), 200) << lang;
    // Positions are compared in the scene: the first option is on the left in English and on the
    // right in Arabic.
    const bool rtl = std::string(lang) == "ar";
    EXPECT_EQ(rtl, day->mapToScene(QPointF(0, 0)).x() > week->mapToScene(QPointF(0, 0)).x()) << lang;
    // Clearing "expand" must bring the widths back to those of the labels. They are read at once,
    // with no event loop in between, so they have to follow directly from the property.
    seg->setProperty("expand", false);
    EXPECT_DOUBLE_EQ(day->width(), day->implicitWidth()) << lang;
    EXPECT_DOUBLE_EQ(week->width(), week->implicitWidth()) << lang;
    EXPECT_GT(week->width(), day->width()) << lang << ": the longer label";
  }
}

// The box is bound to root.on, and its handler writes root.on, so each toggle goes out through the
// owner and back. The disabled row counts its taps, and that count must stay at 0.
TEST(DashCheckboxFieldTest, TheRowTogglesAndADisabledRowIsMutedAndIgnoresTaps) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property bool on: false
    property int offTaps: 0
    DashCheckboxField { objectName: "box"; x: 10; y: 10; title: "Send receipts"; description: "By email"; value: root.on
                        onChanged: (v) => root.on = v }
    DashCheckboxField { objectName: "off"; x: 10; y: 120; title: "Locked"; enabled: false; onChanged: root.offTaps++ })"));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(120, 30));  // on the title
  EXPECT_TRUE(h.root->property("on").toBool());
  // The keyboard must work like the mouse: the click turned the box on, so Space turns it off.
  h.find("box")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(h.harness.window(), Qt::Key_Space);
  EXPECT_FALSE(h.root->property("on").toBool());
  // This point lies in the disabled row, which starts at y 120.
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(60, 135));
  EXPECT_EQ(h.root->property("offTaps").toInt(), 0);
  EXPECT_EQ(testing::findItem(h.find("off"), "checkboxTitle")->property("color").value<QColor>(), h.theme()->textMuted());
}

TEST(DashTextFieldTest, AnOutsideErrorTurnsTheBorderRedAndAValidatorWaitsForValidation) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    DashTextField { objectName: "outside"; label: "Name"; value: "x"; errorText: "Taken" }
    DashTextField { objectName: "checked"; y: 120; label: "Code"; value: root.owned
                    validator: (v) => v.length === 0 ? "Required" : ""
                    onChanged: (t) => root.owned = t })"));
  auto* outside = h.find("outside");
  // An error given from outside shows at once, without validating. It must reach the inner control
  // too, as that is what draws the border.
  EXPECT_TRUE(outside->property("invalid").toBool());
  EXPECT_TRUE(outside->property("control").value<QQuickItem*>()->property("invalid").toBool());
  auto* checked = h.find("checked");
  // The empty value already fails the validator, but the field stays quiet until validate() is
  // called.
  EXPECT_FALSE(checked->property("invalid").toBool());
  QMetaObject::invokeMethod(checked, "validate");
  EXPECT_TRUE(checked->property("control").value<QQuickItem*>()->property("invalid").toBool());
  checked->findChild<QQuickItem*>("textField")->forceActiveFocus();
  typeText(h.harness.window(), "A1");
  EXPECT_EQ(h.root->property("owned").toString(), "A1");
  // The validator accepts "A1", but the shown error is cleared some time after the value changes,
  // so the test waits for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !checked->property("invalid").toBool(); }));
}

TEST(DashTimeFieldTest, EachSlotRowShowsItsNoteWhenThereIsOne) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashTimeField { objectName: "end"; x: 10; y: 10; value: "09:30"
                    slotNote: (slot) => slot === "10:00" ? "30 min" : (slot === "00:00" ? "+1 day" : "") })", 640, 600));
  QObject* pop = h.find("end")->property("popover").value<QObject*>();
  QMetaObject::invokeMethod(pop, "open");
  // Waits for the popover to be fully open before any row is looked up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pop->property("opened").toBool(); }, 3000));
  // A popup's content is placed in the window's overlay and not under the field, so the search
  // starts at the window's content item.
  auto* list = h.harness.window()->contentItem();
  // Searches again on each call, since a row may not have been made yet. Null means that the row
  // or its note is not there.
  auto noteOf = [&](const char* slot) -> QQuickItem* {
    auto* row = testing::findItem(list, QStringLiteral("slot-") + QLatin1String(slot));
    return row ? testing::findItem(row, QStringLiteral("slotNote")) : nullptr;
  };
  auto* slotList = testing::findItem(list, QStringLiteral("timeSlots"));
  ASSERT_NE(slotList, nullptr);
  // Both rows must exist before their notes are read, as the lines below use the pointers without
  // a check.
  ASSERT_TRUE(QTest::qWaitFor([&] { return noteOf("00:00") != nullptr && noteOf("00:15") != nullptr; }, 3000));
  EXPECT_EQ(noteOf("00:00")->property("text").toString(), "+1 day");
  EXPECT_TRUE(noteOf("00:00")->isVisible());
  // A slot with an empty note still has the note item, only hidden, so visibility is tested and
  // not existence.
  EXPECT_FALSE(noteOf("00:15")->isVisible());
}

// With the harness's default rules the week runs from Saturday to Friday. Today is Monday
// 2025-03-10, so this week is the 8th to the 14th, which is the range set at the start. That is
// why the first chip is selected without a tap.
TEST(DashDateRangeFieldTest, AnEndBeforeTheStartIsFlaggedAndChipsMatchTheirRanges) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string from: "2025-03-08"
    property string to: "2025-03-14"
    DashDateRangeField { objectName: "r"; width: 560; from: root.from; to: root.to; today: "2025-03-10"
                         periodStartDay: 25; quickRanges: ["thisWeek", "lastWeek", "thisPeriod"]
                         onChanged: (f, t) => { root.from = f; root.to = t } })", 640, 400));
  auto* r = h.find("r");
  EXPECT_TRUE(findItem(r, "quick-thisWeek")->property("isSelected").toBool());
  EXPECT_FALSE(findItem(r, "quick-lastWeek")->property("isSelected").toBool());
  EXPECT_FALSE(findItem(r, "rangeMessage")->isVisible());

  // A point just inside the chip, mapped to the window for the click.
  const QPointF c = findItem(r, "quick-thisPeriod")->mapToScene(QPointF(20, 22));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  // The period starts on the 25th. On 10 March the latest such day is 25 February, and the period
  // ends the day before the next one, on 24 March.
  EXPECT_EQ(h.root->property("from").toString(), "2025-02-25");
  EXPECT_EQ(h.root->property("to").toString(), "2025-03-24");

  h.root->setProperty("from", "2025-03-10");
  // The end is now one day before the start. Both halves are flagged, not just the one changed
  // last.
  h.root->setProperty("to", "2025-03-09");
  EXPECT_TRUE(findItem(r, "rangeMessage")->isVisible());
  EXPECT_TRUE(findItem(r, "rangeFrom")->property("invalid").toBool());
  EXPECT_TRUE(findItem(r, "rangeTo")->property("invalid").toBool());
  // A range of a single day is valid, so the message goes once the two dates are equal.
  h.root->setProperty("to", "2025-03-10");
  EXPECT_FALSE(findItem(r, "rangeMessage")->isVisible());
}

// Replaces the zone rules that the default container provides, to check that the chips take their
// ranges from those rules and not from dates worked out in the field itself.
TEST(DashDateRangeFieldTest, QuickRangesAreTheBusinessRules) {
  KitHarness h;
  app::ManualClock clock;
  auto container = std::make_shared<app::Container>(clock);
  container->override_value(app::zoneRulesProvider, std::shared_ptr<const app::ZoneRules>(
                                                         std::make_shared<testing::OtherRules>()));
  // Set before the load, so the field is built with these rules in place.
  h.services->setContainer(container);
  ASSERT_TRUE(h.load(R"(
    property string from: "2025-03-01"
    property string to: "2025-03-02"
    DashDateRangeField { objectName: "r"; width: 560; from: root.from; to: root.to; today: "2025-03-12"
                         periodStartDay: 25; quickRanges: ["thisWeek", "thisPeriod"]
                         onChanged: (f, t) => { root.from = f; root.to = t } })", 640, 400));
  auto* r = h.find("r");
  // Today is Wednesday 2025-03-12, so a week from Monday is the 10th to the 16th. The period
  // starts on the 10th although the field is given periodStartDay 25, which would have made it 25
  // February to 24 March: the rules decide, not the property.
  const std::pair<const char*, std::pair<const char*, const char*>> chips[] = {
      {"quick-thisWeek", {"2025-03-10", "2025-03-16"}},    // from Monday
      {"quick-thisPeriod", {"2025-03-10", "2025-04-09"}},  // from the 10th
  };
  // The starting range, 1 to 2 March, matches neither chip, so each click has to change it. Ranges
  // are worked out from "today", so the first click does not affect the second.
  for (const auto& [chip, range] : chips) {
    SCOPED_TRACE(chip);
    QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, findItem(r, chip)->mapToScene(QPointF(20, 22)).toPoint());
    EXPECT_EQ(h.root->property("from").toString(), range.first);
    EXPECT_EQ(h.root->property("to").toString(), range.second);
  }
}

// Fields are put at different depths on purpose: in a Column, in a Repeater and in a nested form.
// The outer form must reach the first two kinds and leave the third to the inner form.
TEST(DashFormTest, AFormValidatesAndResetsAllItsFieldsAtOnce) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string name: ""
    property string code: "x"
    property string inner: ""
    function needsText(v) { return v.length > 0 ? "" : "Needs a value" }
    Column {
      DashForm {
        id: form; objectName: "form"; width: 400
        Column {
          width: 400
          DashFormField { objectName: "name"; label: "Name"; value: root.name; validator: root.needsText }
          Repeater {
            model: 1
            DashFormField { objectName: "code"; label: "Code"; value: root.code
                            validator: (v) => v.length === 3 ? "" : "Three letters" }
          }
          DashFormField { objectName: "free"; label: "Note"; value: "" }
          DashForm {
            objectName: "innerForm"; width: 400
            DashFormField { objectName: "inner"; label: "Inner"; value: root.inner; validator: root.needsText }
          }
        }
      }
    })", 640, 480));
  // Looks through the visual tree, since the Repeater's field is not a QObject child that
  // findChild would reach.
  auto message = [&](const char* field) { return findItem(h.root, field)->property("message").toString().toStdString(); };
  auto* form = h.find("form");
  auto validate = [&] {
    // An untyped QML function returns a QVariant, so the return argument must have that type or
    // the call fails.
    QVariant ok;
    QMetaObject::invokeMethod(form, "validate", Q_RETURN_ARG(QVariant, ok));
    return ok.toBool();
  };
  // Nothing shows before the form validates; then every field of this form
  // (not of the form inside it) shows its message.
  EXPECT_EQ(message("name"), "");
  // Two fields fail: the name is empty, and the code "x" has one letter where three are needed.
  EXPECT_FALSE(validate());
  EXPECT_EQ(message("name"), "Needs a value");
  EXPECT_EQ(message("code"), "Three letters");
  // A field without a validator never has a message of its own.
  EXPECT_EQ(message("free"), "");
  // The inner form's field is empty and would fail its validator, but the outer form does not run
  // it.
  EXPECT_EQ(message("inner"), "");
  // A shown message follows the corrected value after the frame, without the
  // form validating again.
  h.root->setProperty("name", "Latte");
  ASSERT_TRUE(QTest::qWaitFor([&] { return message("name").empty(); }));
  // Only the corrected field is cleared. The code is still "x", so its message stays.
  EXPECT_EQ(message("code"), "Three letters");
  // A field that shows no message stays quiet when its value goes wrong.
  h.root->setProperty("name", "");
  h.root->setProperty("code", "abc");
  // Waiting for the code's message to clear also gives the name time to be checked again, so the
  // empty message below is not just read too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return message("code").empty(); }));
  EXPECT_EQ(message("name"), "");
  // The code "abc" now passes, so the empty name alone makes the form fail.
  EXPECT_FALSE(validate());
  EXPECT_EQ(message("name"), "Needs a value");
  // Clears the message at once but leaves the value alone: the name is still empty and still
  // invalid.
  QMetaObject::invokeMethod(form, "reset");
  EXPECT_EQ(message("name"), "");
  h.root->setProperty("name", "Tea");
  // "Tea" and "abc" pass. The inner field is still empty, so this result also shows that a nested
  // form's fields do not count towards the outer form.
  EXPECT_TRUE(validate());
}

}  // namespace
}  // namespace palvo::kit
