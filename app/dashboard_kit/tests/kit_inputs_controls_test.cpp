// The second part of the kit loaded offscreen and driven: typing, keys,
// opening and closing overlays, paging a table, toasts on a driven clock,
// charts selecting under the pointer.
#include "kit_fixture.h"
#include "table_model.h"
#include "table_cell.h"
#include "toast_sink.h"
#include "palvo/app/kit/kit_logic.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/format/text_cut.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QBuffer>
#include <QImage>
#include <QPointingDevice>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QInputMethod>
#include <QProcess>
#include <private/qguiapplication_p.h>
#include <private/qlocale_p.h>
#include <qpa/qplatformintegration.h>

#include "palvo/testing/wait.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace palvo::kit {
namespace {

using testing::KitHarness;

using testing::NoWarnings;

void type(QQuickWindow* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}

using testing::findItem;

// Lets pending layout (polish) run, so positions are current before a click.
void settle(KitHarness& h) {
  QCoreApplication::processEvents();
  (void)h.harness.window()->grabWindow();
}

QPoint centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

void click(KitHarness& h, QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  settle(h);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, centre(item));
}

TEST(KitControlsLoadTest, EveryControlLoadsInBothLanguagesWithoutWarnings) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    NoWarnings guard;
    ASSERT_TRUE(h.load(R"(
      Flickable { anchors.fill: parent; contentHeight: col.height
      Column { id: col; width: 600; spacing: 8
        DashTextInput { width: 300; value: "abc"; clearable: true }
        DashSearchInput { value: "x"; placeholder: "Search" }
        DashNumberInput { value: 12; steppers: true; presets: [5, 10] }
        DashSelect { options: [{value: "a", label: "A"}]; value: "a" }
        DashFormField { label: "Name"; required: true; DashTextInput { width: 300 } }
        DashTimeField { value: "09:30"; allowClear: true }
        DashDateField { value: "2024-03-05"; today: "2024-03-10"; warnPast: true }
        DashDateRangePicker { presetKey: "custom"; from: "2024-03-05"; to: "2024-03-12"; presets: [{key: "week", label: "Week"}] }
        DashCalendar { month: "2024-03-01"; today: "2024-03-10" }
        DashPagination { width: 400; page: 1; totalPages: 3 }
        DashPageHeader { width: 600; title: "Orders"; subtitle: "Today"; canGoBack: true; showRefresh: true }
        DashLineChart { width: 500; labels: ["a","b","c"]; series: [{name: "s", values: [1, NaN, 3], color: Theme.accent}] }
        DashDonutChart { width: 500; slices: [{label: "Cash", value: 2}, {label: "Card", value: 3}]; showLegend: true; centerValue: "5"; centerLabel: "Total" }
        DashChartCard { width: 500; title: "Sales"; subtitle: "This week"; Rectangle { width: 100; height: 40 } }
        DashChartLegend { width: 300; items: [{label: "A", color: "red", value: "1"}] }
        DashImageUploader { hint: "PNG, JPEG or WebP" }
        DashInlineCell { field: ({key: "price", label: "Price", type: "money"}); fieldValue: 4550 }
        DashEditableCardGrid { width: 600; items: [{id: "1", name: "Latte", price: 4500}]; titleField: ({key: "name", label: "Name", type: "text"}); fields: [{key: "price", label: "Price", type: "money"}] }
        DashDataTable { width: 600; columns: [{id: "name", label: "Name"}] }
        DashListCard { width: 300; DashListRow { title: "A"; variant: DashListRow.Ledger; credit: true; value: "1"; figure: true } DashListRow { title: "B"; variant: DashListRow.Nav } }
        DashSummaryLine { width: 300; label: "Total"; value: "12.00"; strong: true }
        DashFilterBar { width: 600; DashFilterSelect { label: "Branch" } DashFilterToggle { text: "Open" } DashExportButton { } }
        DashToastStack { }
      } })",
                       640, 900))
        << lang;
  }
}

// A title starts at the row's start whatever its own script: a Latin name in
// an Arabic row sits at the right, an Arabic one in an English row at the left.
TEST(DashListRowTest, TitlesStartAtTheRowsStartInEitherDirection) {
  const struct {
    const char* language;
    const char* title;
    bool at_right;
  } cases[] = {{"ar", "Sara Adel", true}, {"ar", "سارة عادل", true}, {"en", "Sara Adel", false}, {"en", "سارة عادل", false}};
  for (const auto& c : cases) {
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(QStringLiteral("DashListCard { width: 400; DashListRow { objectName: \"row\"; width: 400; title: \"%1\"; value: \"12\" } }")
                           .arg(QString::fromUtf8(c.title)),
                       420, 200));
    QQuickItem* row = h.find("row");
    ASSERT_NE(row, nullptr);
    QQuickItem* title = nullptr;
    for (QQuickItem* t : row->findChildren<QQuickItem*>()) {
      if (t->property("text").toString() == QString::fromUtf8(c.title) &&
          QString::fromLatin1(t->metaObject()->className()).startsWith(QLatin1String("PalvoClippedText"))) {
        title = t;
      }
    }
    ASSERT_NE(title, nullptr) << c.language << " " << c.title;
    // Where the painted line starts: the box's right end less the line when
    // the text is laid out to the right.
    const double box = title->width();
    const double line = title->property("contentWidth").toDouble();
    ASSERT_GT(box, line + 50) << c.language << " " << c.title;
    const bool right = title->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight;
    const QPointF start = title->mapToItem(row, QPointF(right ? box - line : 0, 0));
    if (c.at_right) {
      EXPECT_GT(start.x(), row->width() / 2) << c.language << " " << c.title;
    } else {
      EXPECT_LT(start.x(), row->width() / 2) << c.language << " " << c.title;
    }
  }
}

// A list card's rows stand at its width in the very turn they come, before
// the page's layout pass that precedes the next frame: a row of no width is
// one its column lays out nowhere, so a list whose rows were left for a call
// a turn later (its lists made with the page, on a busy machine the frame
// came first) showed a card with none of its rows, and a row that waits to
// stand in the page's view before it is made was never placed there.
TEST(DashListCardTest, RowsTakeTheCardsWidthInTheTurnTheyCome) {
  KitHarness h;
  NoWarnings guard;
  ASSERT_TRUE(h.load(QStringLiteral(R"(
    property var items: []
    Column {
      width: 300
      Repeater {
        model: 2
        DashListCard {
          required property int index
          objectName: "card-" + index
          width: 300
          Repeater { model: root.items; Item { required property string modelData; objectName: "row"; implicitHeight: 40 } }
        }
      }
    })"),
                     340, 480));
  settle(h);
  const auto rows_of = [&](int c) {
    std::vector<QQuickItem*> out;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
      for (const auto children = item->childItems(); QQuickItem* child : children) {
        if (child->objectName() == QLatin1String("row")) out.push_back(child);
        look(child);
      }
    };
    if (QQuickItem* card = testing::findItem(h.root, QStringLiteral("card-%1").arg(c))) look(card);
    return out;
  };
  // Handed to both cards at once; looked at before the loop turns.
  h.root->setProperty("items", QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  for (int c = 0; c < 2; ++c) {
    const auto rows = rows_of(c);
    EXPECT_EQ(rows.size(), 3u) << "card " << c;
    for (QQuickItem* row : rows) EXPECT_EQ(row->width(), 300) << "a row of card " << c << " stands at no width";
  }
  // Laid out, every row stands in its card, one under another.
  settle(h);
  for (int c = 0; c < 2; ++c) {
    const auto rows = rows_of(c);
    ASSERT_EQ(rows.size(), 3u) << "card " << c;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->y(), 40 * static_cast<qreal>(i)) << "card " << c;
    EXPECT_EQ(testing::findItem(h.root, QStringLiteral("card-%1").arg(c))->height(), 122) << "card " << c;
  }
}

// Down the middle of a list card a person sees its top border, one line
// between each two rows and its bottom border, each a single pixel: rows made
// by a Repeater (also one whose model arrives after the card is shown) or
// hidden add no line of their own.
TEST(DashListCardTest, LinesStandOnlyBetweenTheRowsShown) {
  const struct {
    const char* rows;
    int later;  // model given to the Repeater "later" once the card is shown
    int shown;
  } cases[] = {
      {R"(DashListRow { title: "A" } DashListRow { title: "B" } DashListRow { title: "C" })", -1, 3},
      {R"(Repeater { model: 3; DashListRow { required property int index; title: "R" + index } })", -1, 3},
      {R"(Repeater { objectName: "later"; DashListRow { required property int index; title: "R" + index } })", 3, 3},
      {R"(Repeater { objectName: "later"; DashListRow { title: "R" } })", 1, 1},
      {R"(DashListRow { title: "A" } Repeater { objectName: "later"; DashListRow { title: "R" } })", 2, 3},
      {R"(DashListRow { title: "A" } DashListRow { title: "B"; visible: false } DashListRow { title: "C" })", -1, 2},
  };
  for (bool dark : {false, true}) {
    for (const auto& c : cases) {
      KitHarness h(QStringLiteral("en"), dark);
      NoWarnings guard;
      ASSERT_TRUE(h.load(QStringLiteral("DashListCard { objectName: \"card\"; x: 20; y: 20; width: 300; %1 }")
                             .arg(QString::fromLatin1(c.rows)),
                         340, 320));
      QQuickItem* card = h.find("card");
      ASSERT_NE(card, nullptr);
      if (c.later >= 0) {
        QObject* repeater = h.root->findChild<QObject*>(QStringLiteral("later"));
        ASSERT_NE(repeater, nullptr);
        settle(h);
        repeater->setProperty("model", c.later);
      }
      settle(h);
      const QImage img = h.harness.window()->grabWindow();
      const QColor line = h.theme()->divider();
      const QColor fill = h.theme()->surface();
      const auto near_line = [&](QColor p) {
        const auto d = [&](QColor q) {
          return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        };
        return d(line) < d(fill);
      };
      const int x = 20 + 150;
      std::vector<int> heights;  // of each line met going down, in pixels
      int run = 0;
      for (int y = 20; y < 20 + static_cast<int>(card->height()); ++y) {
        if (near_line(img.pixelColor(x, y))) {
          ++run;
        } else if (run > 0) {
          heights.push_back(run);
          run = 0;
        }
      }
      if (run > 0) heights.push_back(run);
      const std::vector<int> single(static_cast<std::size_t>(c.shown + 1), 1);
      EXPECT_EQ(heights, single) << c.rows << (dark ? " dark" : " light");
    }
  }
}

// A field of a fixed direction (a phone, an Arabic name) starts at its own
// side in either page direction; one without follows the page.
TEST(DashTextInputTest, AFixedDirectionStartsAtItsOwnSide) {
  const struct {
    const char* language;
    const char* direction;
    int side;
  } cases[] = {{"ar", "Kit.LeftToRight", Qt::AlignLeft},  {"en", "Kit.LeftToRight", Qt::AlignLeft},
               {"ar", "Kit.RightToLeft", Qt::AlignRight}, {"en", "Kit.RightToLeft", Qt::AlignRight},
               {"ar", "Kit.NoDirection", Qt::AlignRight}, {"en", "Kit.NoDirection", Qt::AlignLeft}};
  for (const auto& c : cases) {
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(QStringLiteral("DashTextInput { width: 300; placeholder: \"x\"; textDirection: %1 }")
                           .arg(QString::fromLatin1(c.direction))));
    QQuickItem* field = findItem(h.root, QStringLiteral("textField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("effectiveHorizontalAlignment").toInt(), c.side) << c.language << " " << c.direction;
  }
}

// The machine's own language as an Arabic one (its keyboard's direction
// right to left) while it is alive, whatever the program's language.
class ArabicMachine final : public QSystemLocale {
 public:
  ArabicMachine() {
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &changed);
  }
  QLocale fallbackLocale() const override { return QLocale(QLocale::Arabic, QLocale::Egypt); }
  QVariant query(QueryType, QVariant) const override { return {}; }
};

// A box's text is laid out as its own direction says, or by its first
// letter, never as the machine's keyboard language lays out a text of no
// letter at all: on an Arabic machine the branch dialog's phone read
// "1185 2736 2 20+" for +20 2 2736 1185, in English as in Arabic, as it
// showed, once focused and as it was typed.
TEST(DashTextInputTest, ATextOfNoLetterIsLaidOutAsTheBoxSaysOnAnArabicMachine) {
  if (QGuiApplicationPrivate::platformIntegration()->inputContext() == nullptr) {
    // The offscreen platform makes no input context unless asked: the case
    // runs again in a child given the compose one, whose direction is that
    // of the machine's language, as a desktop's is.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DashTextInputTest.ATextOfNoLetterIsLaidOutAsTheBoxSaysOnAnArabicMachine")});
    ASSERT_TRUE(child.waitForFinished(180'000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return;
  }
  ArabicMachine machine;
  ASSERT_EQ(QGuiApplication::inputMethod()->inputDirection(), Qt::RightToLeft) << "the machine is not read as Arabic";
  struct Case {
    const char* language;
    const char* direction;
    const char* text;
    Qt::LayoutDirection laid;
  };
  const Case cases[] = {{"en", "Kit.LeftToRight", "+20 2 2736 1185", Qt::LeftToRight},
                        {"ar", "Kit.LeftToRight", "+20 2 2736 1185", Qt::LeftToRight},
                        {"en", "Kit.NoDirection", "-5", Qt::LeftToRight},
                        {"ar", "Kit.NoDirection", "-5", Qt::LeftToRight},
                        {"ar", "Kit.NoDirection", "\u0628\u0646", Qt::RightToLeft},
                        {"en", "Kit.NoDirection", "Nile", Qt::LeftToRight},
                        {"en", "Kit.RightToLeft", "+20 2", Qt::RightToLeft}};
  for (const auto& c : cases) {
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(QStringLiteral("property string owned: \"%2\"\n"
                                      "DashTextInput { objectName: \"box\"; x: 10; y: 10; width: 300; textDirection: %1;"
                                      " value: root.owned; onEdited: (t) => root.owned = t }")
                           .arg(QString::fromLatin1(c.direction), QString::fromUtf8(c.text))));
    auto* field = h.find("box")->findChild<QQuickItem*>("textField");
    ASSERT_NE(field, nullptr);
    QTextDocument* document = field->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    // The direction its paragraph is laid out in, as Qt's layout reads it.
    const auto laid = [&] { return document->firstBlock().textDirection(); };
    const std::string tag = std::string(c.language) + " " + c.direction + " " + c.text;
    EXPECT_EQ(laid(), c.laid) << tag << ": as shown";
    field->forceActiveFocus();
    EXPECT_EQ(laid(), c.laid) << tag << ": focused";
    QTest::keyClick(h.harness.window(), Qt::Key_End);
    type(h.harness.window(), "7");
    EXPECT_EQ(h.root->property("owned").toString(), QString::fromUtf8(c.text) + "7") << tag;
    EXPECT_EQ(laid(), c.laid) << tag << ": typed in";
    field->setFocus(false);
    EXPECT_EQ(laid(), c.laid) << tag << ": left";
  }
}

TEST(DashTextInputTest, ClearButtonReportsEmptyAndTheOwnerDecides) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: "latte"
    property int reports: 0
    DashTextInput { objectName: "box"; x: 10; y: 10; width: 300; value: root.owned; clearable: true
                    onEdited: (t) => { root.reports++; root.lastText = t } }
    property string lastText: "-"
    DashTextInput { objectName: "empty"; x: 10; y: 80; width: 300; value: ""; clearable: true }
    DashTextInput { objectName: "off"; x: 10; y: 140; width: 300; value: "x"; clearable: true; enabled: false }
    DashTextInput { objectName: "multi"; x: 10; y: 200; width: 300; maxLines: 0 }
    DashTextInput { objectName: "secret"; x: 10; y: 300; width: 300; obscure: true; maxLines: 3 })"));
  auto* box = h.find("box");
  EXPECT_TRUE(box->property("clearShown").toBool());
  EXPECT_FALSE(h.find("empty")->property("clearShown").toBool());
  EXPECT_FALSE(h.find("off")->property("clearShown").toBool());
  EXPECT_TRUE(h.find("multi")->property("multiLine").toBool());
  EXPECT_FALSE(h.find("secret")->property("multiLine").toBool());
  auto* clear = box->findChild<QQuickItem*>("clearButton");
  ASSERT_NE(clear, nullptr);
  click(h, clear);
  EXPECT_EQ(h.root->property("lastText").toString(), "");
  // The box keeps showing the owner's value until the owner passes "" back.
  auto* field = box->findChild<QQuickItem*>("textField");
  EXPECT_EQ(field->property("text").toString(), "latte");
  h.root->setProperty("owned", "");
  EXPECT_EQ(field->property("text").toString(), "");
}

TEST(DashTextInputTest, TypingReportsAndAnOwnersReformattingKeepsTheCaret) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    DashTextInput { objectName: "box"; x: 10; y: 10; width: 300; value: root.owned
                    onEdited: (t) => root.owned = t.toUpperCase() })"));
  auto* field = h.find("box")->findChild<QQuickItem*>("textField");
  field->forceActiveFocus();
  type(h.harness.window(), "ab");
  EXPECT_EQ(h.root->property("owned").toString(), "AB");
  EXPECT_EQ(field->property("text").toString(), "AB");
  EXPECT_EQ(field->property("cursorPosition").toInt(), 2);
}

// Text pasted from elsewhere is kept as plain text: the control characters it
// brings (which every screen showed as boxes and which were stored in names)
// and the marks that steer its direction (a right-to-left override showed a
// name, and the rest of its row, reversed) are dropped, and the box says so;
// a tab stays, and line breaks stay in a box of several lines only.
TEST(DashTextInputTest, APasteKeepsPlainTextWithoutControlCharacters) {
  using namespace Qt::StringLiterals;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    property string notes: ""
    DashTextInput { objectName: "box"; x: 10; y: 10; width: 300; value: root.owned; onEdited: (t) => root.owned = t }
    DashTextInput { objectName: "notes"; x: 10; y: 100; width: 300; maxLines: 6
                    value: root.notes; onEdited: (t) => root.notes = t })"));
  struct Case {
    QString pasted, oneLine, severalLines;
    bool said;       // the box says it left something out
    bool saidLines;  // the box of several lines does
  };
  const std::vector<Case> cases = {
      {u"bell\x07 esc\x1b[0m back\x08"_s, u"bell esc[0m back"_s, u"bell esc[0m back"_s, true, true},
      {QString::fromUtf16(u"nul\0inside", 10), u"nulinside"_s, u"nulinside"_s, true, true},
      {u"del\x7f c1\u0085\u009b end"_s, u"del c1 end"_s, u"del c1 end"_s, true, true},
      // A tab lays out lines: a box of one has none to lay out.
      {u"Ahmed\tSamir"_s, u"AhmedSamir"_s, u"Ahmed\tSamir"_s, true, false},
      {u"a\r\nb\rc\nd"_s, u"abcd"_s, u"a\nb\nc\nd"_s, false, false},
      {u"a\u2028b\u2029c"_s, u"abc"_s, u"a\nb\nc"_s, false, false},
      {u"Mona \u202eHassan\u202c, Cairo"_s, u"Mona Hassan, Cairo"_s, u"Mona Hassan, Cairo"_s, true, true},
      {u"\u202a\u202b\u202dx\u2066\u2067\u2068y\u2069 \u200ez\u061c"_s, u"xy z"_s, u"xy z"_s, true, true},
      {u"\u0642\u0647\u0648\u0629\u200f \u00e9\u0301"_s, u"\u0642\u0647\u0648\u0629 \u00e9\u0301"_s,
       u"\u0642\u0647\u0648\u0629 \u00e9\u0301"_s, true, true},
      // Spaces that show nothing, a byte order mark among them.
      {u"\ufeffMona\u200b Ha\u2060ssan"_s, u"Mona Hassan"_s, u"Mona Hassan"_s, true, true},
      // The joiners are the letters' and the emoji's own.
      {u"\U0001F468\u200d\U0001F469\u200d\U0001F467 \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"_s,
       u"\U0001F468\u200d\U0001F469\u200d\U0001F467 \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"_s,
       u"\U0001F468\u200d\U0001F469\u200d\U0001F467 \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"_s, false, false},
  };
  QQuickWindow* w = h.harness.window();
  for (const Case& c : cases) {
    for (const char* name : {"box", "notes"}) {
      SCOPED_TRACE(std::string(name) + " " + c.pasted.toStdString());
      h.root->setProperty(name == std::string("box") ? "owned" : "notes", QString());
      auto* field = h.find(name)->findChild<QQuickItem*>("textField");
      ASSERT_TRUE(field);
      field->forceActiveFocus();
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      const QString want = name == std::string("box") ? c.oneLine : c.severalLines;
      EXPECT_EQ(h.root->property(name == std::string("box") ? "owned" : "notes").toString().toStdString(),
                want.toStdString());
      EXPECT_EQ(field->property("text").toString().toStdString(), want.toStdString());
      const QString refusal = h.find(name)->property("refusal").toString();
      const bool said = name == std::string("box") ? c.said : c.saidLines;
      EXPECT_EQ(refusal, said ? h.kit()->text("inputs.controlsLeftOut", {}) : QString());
      if (said) {
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), refusal);
      }
    }
  }
  // In a form field the words stand under the box, in the user's language.
  KitHarness ar(QStringLiteral("ar"));
  ASSERT_TRUE(ar.load(R"(
    property string owned: ""
    DashTextField { objectName: "name"; x: 10; y: 10; width: 300; label: "الاسم"; value: root.owned; onChanged: (t) => root.owned = t })"));
  auto* nameField = ar.find("name")->findChild<QQuickItem*>("textField");
  nameField->forceActiveFocus();
  QGuiApplication::clipboard()->setText(u"\u0645\u0646\u0649\u202e \u0633\u0627\u0645\u064a"_s);
  QTest::keyClick(ar.harness.window(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ar.root->property("owned").toString(), u"\u0645\u0646\u0649 \u0633\u0627\u0645\u064a"_s);
  auto* words = ar.find("name")->findChild<QQuickItem*>("fieldMessage");
  ASSERT_TRUE(words);
  EXPECT_TRUE(words->isVisible());
  EXPECT_EQ(words->property("text").toString(), ar.kit()->text("inputs.controlsLeftOut", {}));
  EXPECT_TRUE(words->property("text").toString().isRightToLeft());
}

// Each refusal of a paste stands alone and goes with its cause: a paste
// with a control character left out says so; the whole selected and a paste
// of no control character but too long put in its place says only that it
// was cut; both in one paste say both, one sentence each; text typed over
// what was left out takes the words away.
TEST(DashTextInputTest, EachRefusalOfAPasteStandsAloneAndGoesWithItsCause) {
  using namespace Qt::StringLiterals;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string name: ""
    DashTextField { objectName: "name"; x: 10; y: 10; width: 300; label: "Name"; maxLength: 120
                    value: root.name; onChanged: (t) => root.name = t })"));
  auto* field = h.find("name")->findChild<QQuickItem*>("textField");
  auto* message = h.find("name")->findChild<QQuickItem*>("fieldMessage");
  ASSERT_TRUE(field && message);
  QQuickWindow* w = h.harness.window();
  const QString controls = h.kit()->text("inputs.controlsLeftOut", {});
  const QString cut = h.kit()->text("inputs.cutAtLimit", {{"max", 120}});
  const auto paste = [&](const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
  };
  struct Step {
    const char* what;
    QString pasted;
    QString said;
  };
  const std::vector<Step> steps = {
      {"a control character", u"Mona Hassan"_s, controls},
      {"the whole replaced by a long paste of none", QString(200, u'n'), cut},
      {"a paste that fits", u"Aya Ragab"_s, QString()},
      {"a long paste with a control character", u""_s + QString(200, u'y'), cut + u". "_s + controls},
  };
  field->forceActiveFocus();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    paste(step.pasted);
    EXPECT_EQ(message->property("text").toString(), step.said);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), step.said);
  }
  // Typed over: what was left out is gone, and its words with it.
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  for (const char c : {'D', 'i', 'n', 'a'}) QTest::keyClick(w, c);
  QCoreApplication::processEvents();
  EXPECT_EQ(h.root->property("name").toString(), u"Dina"_s);
  EXPECT_EQ(message->property("text").toString(), QString());
}

// A paste longer than a field takes is cut at the field's limit before it
// reaches the box (a megabyte laid out whole held the window for a minute and
// left 32,767 characters in a field of 2,000), by characters, an emoji kept
// whole, and the field says so under it and to a screen reader, in the
// user's language. A paste that fits goes in as ever.
TEST(DashTextInputTest, APastePastTheLimitIsCutAtOnceAndSaysSo) {
  using namespace Qt::StringLiterals;
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    KitHarness h{QString::fromLatin1(lang)};
    ASSERT_TRUE(h.load(R"(
      property string notes: ""
      property string name: ""
      DashTextAreaField { objectName: "notes"; x: 10; y: 10; width: 300; label: "Notes"; minLines: 3; maxLines: 6
                          maxLength: 2000; value: root.notes; onChanged: (t) => root.notes = t }
      DashTextField { objectName: "name"; x: 10; y: 300; width: 300; label: "Name"; maxLength: 120
                      value: root.name; onChanged: (t) => root.name = t })"));
    // 1,999 letters, then an emoji (two UTF-16 units) as the 2,000th
    // character, then a megabyte more with a line break in it.
    const QString huge = QString(1999, u'n') + u"\U0001F600"_s + QString(1 << 19, u'x') + u"\n"_s + QString(1 << 19, u'y');
    for (const auto& [name, limit] : {std::pair{"notes", 2000}, std::pair{"name", 120}}) {
      SCOPED_TRACE(name);
      auto* field = h.find(name)->findChild<QQuickItem*>("textField");
      ASSERT_TRUE(field);
      // The most the box's text took in at once on the way.
      auto* document = field->property("textDocument").value<QQuickTextDocument*>();
      ASSERT_TRUE(document && document->textDocument());
      int most = 0;
      const auto watch = QObject::connect(document->textDocument(), &QTextDocument::contentsChange,
                                          [&most](int, int, int added) { most = std::max(most, added); });
      field->forceActiveFocus();
      QGuiApplication::clipboard()->setText(huge);
      QTest::keyClick(h.harness.window(), Qt::Key_V, Qt::ControlModifier);
      const QString kept = h.root->property(name).toString();
      EXPECT_EQ(app::char_count(kept), limit);
      EXPECT_EQ(kept, app::cut_chars(plainText(huge, std::string(name) == "notes"), limit));
      EXPECT_EQ(field->property("text").toString(), kept);
      QObject::disconnect(watch);
      EXPECT_LE(most, 2 * limit + 2);
      const QString words = h.kit()->text("inputs.cutAtLimit", {{"max", limit}});
      auto* message = h.find(name)->findChild<QQuickItem*>("fieldMessage");
      ASSERT_TRUE(message);
      EXPECT_TRUE(message->isVisible());
      EXPECT_EQ(message->property("text").toString(), words);
      EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), words);
      EXPECT_TRUE(words.contains(QString::number(limit)));
      EXPECT_EQ(words.isRightToLeft(), std::string(lang) == "ar");
    }
    QDir().mkpath(QStringLiteral("kit_paste"));
    for (const bool dark : {false, true}) {
      h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      settle(h);
      EXPECT_TRUE(h.harness.save_png(
          QStringLiteral("kit_paste/cut-at-limit-%1-%2.png").arg(QString::fromLatin1(lang), dark ? "dark" : "light")));
    }
    h.theme()->setMode(design::Theme::Mode::Light);
    // A short paste fits and says nothing.
    auto* notes = h.find("notes")->findChild<QQuickItem*>("textField");
    h.root->setProperty("notes", QString());
    h.find("name")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    notes->forceActiveFocus();
    QGuiApplication::clipboard()->setText(u"Window seat"_s);
    QTest::keyClick(h.harness.window(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(h.root->property("notes").toString(), u"Window seat"_s);
    EXPECT_TRUE(h.find("notes")->property("inputRefusal").toString().isEmpty());
  }
}

// A field whose paste lost a right-to-left override is marked while that
// text stands, more typed after it included; replaced by valid text, its red
// edge and words go, and what stands under it moves back up (it stayed 25 px
// down, the words still under a valid name).
TEST(DashTextInputTest, ValidTextOverARefusedPasteIsNoLongerMarked) {
  using namespace Qt::StringLiterals;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string name: ""
    Column {
      width: 300
      DashTextField { objectName: "name"; width: 300; label: "Name"; value: root.name; onChanged: (t) => root.name = t }
      Item { objectName: "below"; width: 10; height: 10 }
    })"));
  QQuickWindow* w = h.harness.window();
  auto* frame = h.find("name");
  auto* box = frame->property("control").value<QQuickItem*>();
  auto* field = frame->findChild<QQuickItem*>("textField");
  auto* below = h.find("below");
  ASSERT_TRUE(box && field && below);
  settle(h);
  const qreal clean_y = below->y();
  field->forceActiveFocus();
  QGuiApplication::clipboard()->setText(u"Mona \u202eHassan"_s);
  QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
  settle(h);
  ASSERT_EQ(h.root->property("name").toString(), u"Mona Hassan"_s);
  EXPECT_TRUE(box->property("marked").toBool());
  EXPECT_GT(below->y(), clean_y);
  // More typed after it: the words still speak of the text that stands.
  type(w, u" Jr"_s);
  settle(h);
  EXPECT_TRUE(box->property("marked").toBool());
  EXPECT_FALSE(frame->property("inputRefusal").toString().isEmpty());
  // Replaced by valid text: nothing marks it any more.
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  type(w, u"Mona"_s);
  settle(h);
  EXPECT_EQ(h.root->property("name").toString(), u"Mona"_s);
  EXPECT_FALSE(box->property("marked").toBool());
  EXPECT_TRUE(frame->property("inputRefusal").toString().isEmpty());
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description).isEmpty());
  EXPECT_EQ(below->y(), clean_y);
}

// A field in error says its error on its box, and on no button the box holds:
// a password's show toggle read "This field is required" as its description
// after a refused sign-in, as if it were the field's input.
TEST(DashTextInputTest, AFieldsErrorIsTheBoxsNotItsTrailingButtons) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashFormField {
      objectName: "frame"
      width: 300
      label: "Password"
      error: "Enter your password"
      DashTextInput {
        width: 300
        semanticLabel: "Password"
        invalid: true
        trailingItem: Component { DashIconButton { objectName: "reveal"; icon.name: "eye"; label: "Show password" } }
      }
    })"));
  settle(h);
  auto* frame = h.find("frame");
  auto* field = frame->findChild<QQuickItem*>("textField");
  auto* reveal = frame->findChild<QQuickItem*>("reveal");
  ASSERT_TRUE(field && reveal);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), QStringLiteral("Enter your password"));
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(reveal)->text(QAccessible::Description).isEmpty());
}

// Arabic-Indic digits typed into a monospaced box are drawn in a fallback
// face of another height, then folded into Latin ones by the owner: the box
// takes the new height without a binding loop being logged.
TEST(DashTextInputTest, ArabicDigitsInAMonospacedBoxLogNothing) {
  using namespace Qt::StringLiterals;
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(uR"(
      property string owned: ""
      DashTextInput { objectName: "box"; x: 10; y: 10; width: 200; mono: true; textDirection: Kit.LeftToRight
                      value: root.owned
                      onEdited: (t) => root.owned = t.replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660)) })"_s));
    NoWarnings guard;
    auto* field = h.find("box")->findChild<QQuickItem*>("textField");
    field->forceActiveFocus();
    type(h.harness.window(), u"\u0662\u0665"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.root->property("owned").toString(), "25");
    EXPECT_EQ(field->property("text").toString(), "25");
  }
}

// A composer of several lines where Enter sends: Enter and the keypad's Enter
// submit what was typed and type no line break; Shift with either adds a line.
TEST(DashTextInputTest, EnterSubmitsAndShiftEnterAddsALineWhereEnterSends) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    property var sent: []
    DashTextInput { objectName: "box"; x: 10; y: 10; width: 300; maxLines: 6; enterSubmits: true
                    value: root.owned; onEdited: (t) => root.owned = t
                    onSubmitted: (t) => root.sent = root.sent.concat([t]) }
    DashTextInput { objectName: "notes"; x: 10; y: 200; width: 300; maxLines: 6
                    onSubmitted: (t) => root.sent = root.sent.concat(["notes"]) })"));
  QQuickWindow* w = h.harness.window();
  auto* field = h.find("box")->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(field);
  field->forceActiveFocus();
  const auto sent = [&] { return h.root->property("sent").toStringList(); };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    h.root->setProperty("owned", QString());
    h.root->setProperty("sent", QVariantList());
    type(w, "ab");
    QTest::keyClick(w, key, Qt::ShiftModifier);
    type(w, "c");
    EXPECT_EQ(h.root->property("owned").toString(), "ab\nc") << key << ": Shift+Enter adds a line";
    EXPECT_TRUE(sent().isEmpty()) << key;
    QTest::keyClick(w, key);
    EXPECT_EQ(sent(), QStringList{"ab\nc"}) << key << ": Enter sends";
    EXPECT_EQ(h.root->property("owned").toString(), "ab\nc") << key << ": and types no line break";
  }
  // Elsewhere a field of several lines keeps Enter for its lines.
  auto* notes = h.find("notes")->findChild<QQuickItem*>("textField");
  notes->forceActiveFocus();
  h.root->setProperty("sent", QVariantList());
  type(w, "x");
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(notes->property("text").toString(), "x\n");
  EXPECT_TRUE(sent().isEmpty());
}

// A box of several lines is as tall as its least lines: a press on its lower
// part lands in it, not on what stood focused before (a note typed into the
// amount above it).
TEST(DashTextInputTest, APressOnTheLowerPartOfABoxOfSeveralLinesFocusesIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashTextInput { objectName: "amount"; x: 10; y: 10; width: 300 }
    DashTextInput { objectName: "notes"; x: 10; y: 80; width: 300; minLines: 3; maxLines: 4 })"));
  QQuickItem* notes = h.find("notes");
  auto* notes_field = notes->findChild<QQuickItem*>("textField");
  auto* amount_field = h.find("amount")->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(notes_field && amount_field);
  const QPointF field_bottom = notes_field->mapToItem(notes, QPointF(0, notes_field->height()));
  EXPECT_LE(field_bottom.y(), notes->height() + 0.5);
  amount_field->forceActiveFocus();
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {},
                    notes->mapToScene(QPointF(notes->width() / 2, notes->height() - 6)).toPoint());
  EXPECT_TRUE(notes_field->hasActiveFocus());
}

TEST(DashNumberInputTest, OutOfRangeShowsItsMessageOnLeavingAndStepsClamp) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var owned
    property int reports: 0
    DashNumberInput { objectName: "num"; x: 10; y: 10; width: 300; value: root.owned; min: 0; max: 100; step: 1; decimals: 2; steppers: true
                      onEdited: (v) => { root.owned = v; root.reports++ } }
    DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })"));
  auto* num = h.find("num");
  auto* field = num->findChild<QQuickItem*>("numberBox")->findChild<QQuickItem*>("textField");
  field->forceActiveFocus();
  type(h.harness.window(), "150");
  EXPECT_DOUBLE_EQ(h.root->property("owned").toDouble(), 150);
  EXPECT_EQ(num->property("error").toString(), "");
  h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  EXPECT_EQ(num->property("error").toString(), h.kit()->text("inputs.between", {{"min", "0"}, {"max", "100"}, {"unit", ""}}));
  EXPECT_EQ(field->property("text").toString(), "150");
  auto* plus = num->findChild<QQuickItem*>("plusButton");
  auto* minus = num->findChild<QQuickItem*>("minusButton");
  ASSERT_TRUE(plus && minus);
  EXPECT_FALSE(plus->property("interactive").toBool());
  click(h, minus);
  EXPECT_DOUBLE_EQ(h.root->property("owned").toDouble(), 100);
  EXPECT_EQ(num->property("error").toString(), "");
  // Arrow keys step, and Arabic-Indic digits with the Arabic decimal mark are read.
  field->forceActiveFocus();
  QTest::keyClick(h.harness.window(), Qt::Key_Down);
  EXPECT_DOUBLE_EQ(h.root->property("owned").toDouble(), 99);
  h.root->setProperty("owned", QVariant());
  field->setProperty("text", QString());
  type(h.harness.window(), QString::fromUtf8("١٢٫٥"));
  EXPECT_DOUBLE_EQ(h.root->property("owned").toDouble(), 12.5);
}

// Lets what was put off to the next turns of the event loop run.
void turns() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A box of figures or of money in a form field says under it, once left or
// submitted, what it holds that no field of its kind takes; a box of text
// says nothing of figures; the owner's own error leads, and the box's words
// follow it when they say more; the words under the field are the words its
// box reads by; typing again takes the box's words away until it is left
// again.
TEST(DashTextInputTest, ABoxOfFiguresSaysUnderItsFieldWhatItRefuses) {
  struct Case {
    const char* box;
    const char* typed;
    bool enter;  // submitted with Enter, else left with the focus
    const char* shown;
    const char* words;  // "" when the box takes it
  };
  const char* unclear = "Which number is \"7,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)";
  const Case cases[] = {
      {"figures", "4a2", false, "4a2", "\"4a2\" isn't a number"},
      {"figures", "1e3", true, "1e3", "\"1e3\" isn't a number"},
      {"figures", "7,5", false, "7,5", unclear},
      {"figures", "-3", false, "-3", ""},  // its owner knows whether it may be below nothing
      {"figures", "12.5", false, "12.5", ""},
      {"count", "4a2", false, "4a2", "\"4a2\" isn't a number"},
      {"count", "2.5", false, "2.5", ""},
      {"money", "4a2", false, "4a2", "\"4a2\" isn't a number"},
      {"money", "7,5", true, "7,5", unclear},
      {"money", "12,345", true, "12345", ""},
      {"money", "-3", false, "-3", "0 EGP or more"},
      {"money", "12.345", false, "12.35", ""},
      {"money", "", false, "", ""},
      {"text", "4a2", false, "4a2", ""},
      {"owned", "4a2", false, "4a2", "Enter a price. \"4a2\" isn't a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property string held: ""
      DashTextField { objectName: "figures"; x: 10; y: 10; width: 300; label: "Amount"; value: root.held
                      inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
      DashTextField { objectName: "count"; x: 10; y: 10; width: 300; label: "Guests"; value: root.held
                      inputMethodHints: Qt.ImhDigitsOnly; onChanged: (t) => root.held = t }
      DashTextField { objectName: "money"; x: 10; y: 10; width: 300; label: "Price"; value: root.held; money: true
                      inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
      DashTextField { objectName: "text"; x: 10; y: 10; width: 300; label: "Name"; value: root.held
                      onChanged: (t) => root.held = t }
      DashTextField { objectName: "owned"; x: 10; y: 10; width: 300; label: "Price"; value: root.held; money: true
                      errorText: root.held === "4a2" ? "Enter a price" : ""
                      inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
      DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })"));
    for (const char* other : {"figures", "count", "money", "text", "owned"})
      if (std::string(other) != c.box) h.find(other)->setVisible(false);
    auto* frame = h.find(c.box);
    auto* field = frame->findChild<QQuickItem*>("textField");
    auto* line = frame->findChild<QQuickItem*>("fieldMessage");
    ASSERT_TRUE(field && line);
    field->forceActiveFocus();
    type(h.harness.window(), QString::fromLatin1(c.typed));
    turns();
    // The box's own words wait for it to be left; the owner's come when it says.
    if (std::string(c.box) != "owned") EXPECT_FALSE(line->isVisible()) << "no words while it is typed in";
    if (c.enter) QTest::keyClick(h.harness.window(), Qt::Key_Return);
    else h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    turns();
    EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(c.shown));
    EXPECT_EQ(line->isVisible(), *c.words != 0);
    EXPECT_EQ(line->property("text").toString().toStdString(), c.words);
    if (*c.words == 0) continue;
    // Marked, and said on the box for when it is met again, in the words shown.
    EXPECT_TRUE(frame->property("control").value<QQuickItem*>()->property("marked").toBool());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description).toStdString(), c.words);
    // Typed in again, the words go until it is left again.
    field->forceActiveFocus();
    QTest::keyClick(h.harness.window(), Qt::Key_End);
    QTest::keyClick(h.harness.window(), Qt::Key_Backspace);
    turns();
    if (std::string(c.box) != "owned") EXPECT_FALSE(line->isVisible());
  }
  // Left for a button (Tab to Save), the words come and the keyboard stays on
  // the button: only a refused press takes it back to the field.
  {
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      property string held: ""
      DashTextField { objectName: "money"; x: 10; y: 10; width: 300; label: "Price"; value: root.held; money: true
                      inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
      DashButton { objectName: "save"; x: 10; y: 200; text: "Save" })"));
    h.find("money")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    type(h.harness.window(), QStringLiteral("4a2"));
    h.find("save")->forceActiveFocus(Qt::TabFocusReason);
    turns();
    EXPECT_TRUE(h.find("money")->findChild<QQuickItem*>("fieldMessage")->isVisible());
    QQuickItem* now = h.harness.window()->activeFocusItem();
    EXPECT_TRUE(now == h.find("save") || h.find("save")->isAncestorOf(now)) << "the words took the keyboard back";
  }
  // In Arabic the words are the user's language.
  KitHarness ar(QStringLiteral("ar"));
  ASSERT_TRUE(ar.load(R"(
    property string held: ""
    DashTextField { objectName: "money"; x: 10; y: 10; width: 300; label: "السعر"; value: root.held; money: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
    DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })"));
  ar.find("money")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  type(ar.harness.window(), QStringLiteral("4a2"));
  ar.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  turns();
  const QString words = ar.find("money")->findChild<QQuickItem*>("fieldMessage")->property("text").toString();
  EXPECT_EQ(words, QString::fromUtf8("\"\u20684a2\u2069\" ليس رقمًا"));
}

// A box reads its figures with the reader its owner reads them with: a text
// its reader takes is never marked nor said to be no number (its owner saves
// it), and one it refuses is said under the field in the reader's words.
TEST(DashTextInputTest, ABoxOfFiguresJudgesItsTextByItsOwnersReader) {
  struct Case {
    const char* reader;
    const char* typed;
    bool markedWhileTyped;
    const char* words;  // once left; "" when its reader takes it
    bool money = false;
    const char* shown = nullptr;  // once left, when not as typed
  };
  const Case cases[] = {
      // A box of money shows the amount its reader reads, and says what the
      // money rule says of it.
      {"Kit.JsParseFloat", "12.5 EGP", false, "", true, "12.5"},
      {"Kit.JsParseFloat", "1e1", false, "", true, "10"},
      {"Kit.JsParseFloat", "-3 EGP", false, "0 EGP or more", true},
      {"Kit.JsParseFloat", "4a2", true,
       "Only \"4\" of \"4a2\" reads as a number: write the number alone, decimals with a point (1.5)", true},
      {"Kit.JsNumber", "1e1", false, ""},
      {"Kit.JsNumber", "+5", false, ""},
      {"Kit.JsNumber", "45o0", true, "\"45o0\" isn't a number"},
      {"Kit.JsParseFloat", "12.5 EGP", false, ""},
      {"Kit.JsParseFloat", "1e3", false, ""},
      {"Kit.JsParseFloat", "1.2.3", false,
       "Only \"1.2\" of \"1.2.3\" reads as a number: write the number alone, decimals with a point (1.5)"},
      {"Kit.JsParseFloat", "45o0", true,
       "Only \"45\" of \"45o0\" reads as a number: write the number alone, decimals with a point (1.5)"},
      {"Kit.DashParseNumber", "1e1", true, "\"1e1\" isn't a number"},
      {"Kit.DashParseNumber", "1,500", false, ""},
      {"Kit.ReadPounds", "1,500", false, "", true, "1500"},
      {"Kit.ReadPounds", "+5000", false, "", true, "5000"},
      {"Kit.ReadPounds", "7,5", false,
       "Which number is \"7,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)", true},
      {"Kit.ParseCount", "12kg", false, ""},
      {"Kit.ParseCount", "3.5.1", false,
       "Only \"3.5\" of \"3.5.1\" reads as a number: write the number alone, decimals with a point (1.5)"},
      // A box that cleans as it is typed shows what it kept: nothing is
      // changed unseen, and what it kept reads.
      {"Kit.CleanDecimal", "20 g", false, "", false, "20"},
      {"Kit.CleanDecimal", "1,5", false, "", false, "1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reader) + " " + c.typed);
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property string held: ""
      DashTextField { objectName: "figures"; x: 10; y: 10; width: 300; label: "Target"; value: root.held
                      reader: %1; money: %2; inputMethodHints: Qt.ImhFormattedNumbersOnly; onChanged: (t) => root.held = t }
      DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })")
                           .arg(QString::fromLatin1(c.reader), c.money ? "true" : "false")));
    auto* frame = h.find("figures");
    auto* box = frame->property("control").value<QQuickItem*>();
    auto* field = frame->findChild<QQuickItem*>("textField");
    auto* line = frame->findChild<QQuickItem*>("fieldMessage");
    ASSERT_TRUE(box && field && line);
    field->forceActiveFocus();
    type(h.harness.window(), QString::fromLatin1(c.typed));
    turns();
    EXPECT_EQ(box->property("marked").toBool(), c.markedWhileTyped) << "while typed in";
    h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    turns();
    EXPECT_EQ(h.root->property("held").toString(), QString::fromLatin1(c.shown ? c.shown : c.typed)) << "kept as typed";
    EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(c.shown ? c.shown : c.typed));
    EXPECT_EQ(box->property("marked").toBool(), *c.words != 0) << "once left";
    EXPECT_EQ(line->isVisible(), *c.words != 0);
    EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(c.words));
  }
}

// A number with more decimals than the box keeps is rounded to its places,
// halves away from zero, once the box is left or submitted, and shows
// rounded; what is no number, or below the least, is said under the box in
// words that reach a screen reader as they appear and that name its alert.
TEST(DashNumberInputTest, DecimalsPastItsPlacesRoundAsItSettlesAndRefusalsAreSaidAtTheBox) {
  struct Case {
    const char* typed;
    bool enter;      // submitted with Enter, else left with the focus
    double owned;    // NaN: no number
    const char* shown;
    const char* words;
    int places = 2;
    int min = 0;
  };
  const Case cases[] = {
      // A box of whole numbers rounds halves away from zero and shows what it holds.
      {"2.5", false, 3, "3", "", 0, -10},
      {"-2.5", true, -3, "-3", "", 0, -10},
      {"7.5", false, 8, "8", "", 0, -10},
      {"7,5", false, NAN, "7,5",
       "Which number is \"7,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)", 0, -10},
      {"1,500", false, 1500, "1500", "", 0, -10},
      {"12.345", false, 12.35, "12.35", ""},
      {"0.005", true, 0.01, "0.01", ""},
      {"2.5", false, 2.5, "2.5", ""},
      {"4a2", false, NAN, "4a2", "\"4a2\" isn't a number"},
      {"1e3", true, NAN, "1e3", "\"1e3\" isn't a number"},
      {"1.250,50", false, NAN, "1.250,50",
       "Which number is \"1.250,50\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
      {"-3", false, -3, "-3", "0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property var owned
      DashNumberInput { objectName: "num"; x: 10; y: 10; width: 300; value: root.owned; min: %1; decimals: %2
                        onEdited: (v) => root.owned = v }
      DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })").arg(c.min).arg(c.places)));
    auto* num = h.find("num");
    auto* field = num->findChild<QQuickItem*>("numberBox")->findChild<QQuickItem*>("textField");
    field->forceActiveFocus();
    type(h.harness.window(), QString::fromLatin1(c.typed));
    if (c.enter) QTest::keyClick(h.harness.window(), Qt::Key_Return);
    else h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    turns();
    const double owned = h.root->property("owned").toDouble();
    if (std::isnan(c.owned)) EXPECT_TRUE(std::isnan(owned)) << owned;
    else EXPECT_DOUBLE_EQ(owned, c.owned);
    EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(c.shown));
    auto* line = num->findChild<QQuickItem*>("numberMessage");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->isVisible(), *c.words != 0);
    if (*c.words == 0) {
      EXPECT_EQ(line->property("said").toString(), "");
      continue;
    }
    EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(c.words));
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(line);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QString::fromUtf8(c.words));
    EXPECT_EQ(line->property("said").toString(), QString::fromUtf8(c.words)) << "given to a screen reader as it appeared";
    // The box carries them too, for when it is met again.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), QString::fromUtf8(c.words));
  }
}

// A field's notice (a value someone else saved while the form stood open)
// stands under it before its description, and its input, of whatever kind,
// reads it as its description, as it reads an error; an error takes its
// place while it shows.
TEST(DashFormFieldTest, ANoticeStandsUnderTheFieldAndIsReadOnItsInput) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string notice: "Someone else changed this"
    property string error: ""
    Column {
      x: 10; y: 10; spacing: 8
      DashTextField { objectName: "nameField"; width: 300; label: "Name"; description: "As on the ID"
                      notice: root.notice; errorText: root.error }
      DashFormField { objectName: "activeField"; width: 300; notice: root.notice
                      DashSwitchField { objectName: "active"; width: 300; title: "Active" } }
    })"));
  turns();
  auto* line = h.find("nameField")->findChild<QQuickItem*>("fieldMessage");
  auto* name = h.find("nameField")->findChild<QQuickItem*>("textField");
  auto* active = h.find("active")->findChild<QQuickItem*>("fieldSwitch");
  ASSERT_TRUE(line && name && active);
  EXPECT_TRUE(line->isVisible());
  const QString notice = QStringLiteral("Someone else changed this");
  EXPECT_EQ(line->property("text").toString(), notice + QStringLiteral("\nAs on the ID"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Description), notice);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(active)->text(QAccessible::Description), notice);
  EXPECT_EQ(h.find("activeField")->findChild<QQuickItem*>("fieldMessage")->property("text").toString(), notice);
  h.root->setProperty("error", "Type a name");
  turns();
  EXPECT_EQ(line->property("text").toString(), QStringLiteral("Type a name"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Description), QStringLiteral("Type a name"));
  h.root->setProperty("error", "");
  h.root->setProperty("notice", "");
  turns();
  EXPECT_EQ(line->property("text").toString(), QStringLiteral("As on the ID"));
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Description).isEmpty());
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(active)->text(QAccessible::Description).isEmpty());
  EXPECT_FALSE(h.find("activeField")->findChild<QQuickItem*>("fieldMessage")->isVisible());
}

// A press that leaves fields in error (a save refused with the keyboard on
// its button), each time it is refused, takes the keyboard to the first of
// them, which reads its error as it is met; an error that appears while the keyboard is elsewhere in a
// field is said as it appears, and the keyboard stays.
TEST(DashFieldErrorTest, ARefusedPressGoesToTheFirstFieldInErrorAndOtherErrorsAreSaid) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string nameError: ""
    property string priceError: ""
    Column {
      x: 10; y: 10; spacing: 8
      DashFormField { objectName: "nameField"; width: 300; label: "Name"; error: root.nameError
                      DashTextInput { objectName: "name"; width: 300 } }
      DashFormField { objectName: "priceField"; width: 300; label: "Price"; error: root.priceError
                      DashTextInput { objectName: "price"; width: 300 } }
      DashButton { objectName: "save"; text: "Save"
                   onClicked: { root.priceError = "Type a price"; root.nameError = "Type a name" } }
    })"));
  QQuickWindow* w = h.harness.window();
  auto* save = h.find("save");
  save->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(w, Qt::Key_Space);
  turns();
  auto* name = h.find("name")->findChild<QQuickItem*>("textField");
  EXPECT_TRUE(name->hasActiveFocus()) << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "none");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Description), "Type a name");
  auto* message = h.find("priceField")->findChild<QQuickItem*>("fieldMessage");
  EXPECT_EQ(message->property("said").toString(), "") << "the keyboard went to the fields; nothing is said over them";
  EXPECT_EQ(h.find("nameField")->findChild<QQuickItem*>("fieldMessage")->property("said").toString(), "");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->role(), QAccessible::AlertMessage);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name), "Type a price");
  // Save pressed again with the same errors standing: refused again, the
  // keyboard goes back to the first of them, which says its error again.
  save->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(w, Qt::Key_Space);
  turns();
  EXPECT_TRUE(name->hasActiveFocus()) << "a second refused press leaves the keyboard on "
                                      << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "none");
  // Another error comes while the keyboard is in a field: it is said there and then.
  h.root->setProperty("priceError", QString());
  turns();
  h.root->setProperty("priceError", QStringLiteral("A price is at most 100,000,000"));
  turns();
  EXPECT_TRUE(name->hasActiveFocus());
  EXPECT_EQ(message->property("said").toString(), "A price is at most 100,000,000");
}

// An owner that keeps what does not read as no number (shown as none) and
// hands its whole form back at every change, as the pay rules page does: the
// box keeps what was typed and its words while its owner's form changes
// elsewhere, and gives them up only for a value or when its draft is dropped.
TEST(DashNumberInputTest, WhatDoesNotReadStaysWithItsWordsWhileTheOwnerHoldsNone) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var form: ({ hours: 48, other: 1 })
    function keep(v) { return v === undefined || isNaN(v) ? undefined : v }
    DashNumberInput { objectName: "num"; x: 10; y: 10; width: 300; value: root.form.hours; min: 0; max: 168; decimals: 2
                      onEdited: (v) => root.form = ({ hours: root.keep(v), other: root.form.other }) }
    DashTextInput { objectName: "other"; x: 10; y: 200; width: 100 })"));
  auto* num = h.find("num");
  auto* field = num->findChild<QQuickItem*>("numberBox")->findChild<QQuickItem*>("textField");
  for (const char* typed : {"1e3", "4a2"}) {
    SCOPED_TRACE(typed);
    field->forceActiveFocus();
    field->setProperty("text", QString());
    type(h.harness.window(), QString::fromLatin1(typed));
    h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
    const QString said = num->property("error").toString();
    EXPECT_FALSE(said.isEmpty());
    // Another field of the owner's form changes: the box's value is none again.
    h.root->setProperty("form", QVariantMap{{"other", 2}});
    EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(typed));
    EXPECT_EQ(num->property("error").toString(), said);
  }
  // A value from the owner replaces the draft, and so does dropping it.
  h.root->setProperty("form", QVariantMap{{"hours", 40}, {"other", 2}});
  EXPECT_EQ(field->property("text").toString(), "40");
  EXPECT_EQ(num->property("error").toString(), "");
  field->forceActiveFocus();
  field->setProperty("text", QString());
  type(h.harness.window(), "1e3");
  h.find("other")->findChild<QQuickItem*>("textField")->forceActiveFocus();
  QMetaObject::invokeMethod(num, "discardDraft");
  EXPECT_EQ(num->property("error").toString(), "");
}

// An owner whose form, handed back while the box is typed in, holds the last
// number the box reported (as a form that keeps its figures does): the box
// keeps what is being typed, so "4a2" never shows, nor saves, as 4 or 42.
TEST(DashNumberInputTest, TheFormsOwnCopyOfTheLastNumberLeavesTheDraftBeingTyped) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var form: ({ party: 6 })
    DashNumberInput { objectName: "num"; x: 10; y: 10; width: 300; value: root.form.party; min: 1; max: 999
                      onEdited: (v) => root.form = ({ party: v }) })"));
  auto* num = h.find("num");
  auto* field = num->findChild<QQuickItem*>("numberBox")->findChild<QQuickItem*>("textField");
  field->forceActiveFocus();
  field->setProperty("text", QString());
  type(h.harness.window(), "4a");
  // The form comes back with its own copy of the last number, the box still typed in.
  h.root->setProperty("form", QVariantMap{{"party", 4}});
  EXPECT_EQ(field->property("text").toString(), "4a");
  type(h.harness.window(), "2");
  EXPECT_EQ(field->property("text").toString(), "4a2");
  EXPECT_TRUE(std::isnan(h.root->property("form").toMap().value("party").toDouble()));
  // Another number from the owner still replaces the draft.
  h.root->setProperty("form", QVariantMap{{"party", 8}});
  EXPECT_EQ(field->property("text").toString(), "8");
}

TEST(DashSelectTest, KeyboardPicksTheActiveRowAndTheSameValueReportsNothing) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var owned: "b"
    property int changes: 0
    DashSelect { objectName: "sel"; x: 10; y: 10; width: 200; searchable: true; value: root.owned
                 options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana", hint: "kg"}, {value: "c", label: "Cherry", enabled: false}]
                 onChanged: (v) => { root.owned = v; root.changes++ } })"));
  auto* sel = h.find("sel");
  EXPECT_EQ(sel->property("popover").value<QObject*>(), nullptr) << "no list before it first opens";
  click(h, sel->findChild<QQuickItem*>("selectTrigger"));
  auto* popover = sel->property("popover").value<QObject*>();
  ASSERT_NE(popover, nullptr);
  EXPECT_TRUE(popover->property("opened").toBool() || popover->property("visible").toBool());
  // The search box has the focus: a query makes the first match active.
  type(h.harness.window(), "ch");
  auto* list = popover->property("contentItem").value<QQuickItem*>();
  EXPECT_EQ(list->property("active").toInt(), 0);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);  // Cherry is disabled: nothing
  EXPECT_EQ(h.root->property("changes").toInt(), 0);
  // Clear the query, arrow to Apple, Enter.
  list->setProperty("query", QString());
  list->setProperty("active", -1);
  QTest::keyClick(h.harness.window(), Qt::Key_Down);
  QTest::keyClick(h.harness.window(), Qt::Key_Up);
  EXPECT_EQ(list->property("active").toInt(), 0);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_EQ(h.root->property("owned").toString(), "a");
  EXPECT_EQ(h.root->property("changes").toInt(), 1);
  EXPECT_FALSE(popover->property("visible").toBool());
  // The list opens at its choice, so Enter picks the selected value again:
  // it closes without a report; Escape closes too.
  click(h, sel->findChild<QQuickItem*>("selectTrigger"));
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_EQ(h.root->property("changes").toInt(), 1);
  click(h, sel->findChild<QQuickItem*>("selectTrigger"));
  QTest::keyClick(h.harness.window(), Qt::Key_Escape);
  EXPECT_FALSE(popover->property("visible").toBool());
}

TEST(DashFormFieldTest, ValidatorMessagesAppearAfterValidationAndFollowEdits) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    DashFormField { objectName: "f"; label: "Name"; required: true; value: root.owned
                    validator: (v) => v.length === 0 ? "Required" : ""
                    DashTextInput { width: 200 } }
    DashFormField { objectName: "g"; y: 150; label: "Code"; error: ""; description: "Short code" })"));
  auto* f = h.find("f");
  EXPECT_EQ(f->property("message").toString(), "");
  QMetaObject::invokeMethod(f, "validate");
  EXPECT_EQ(f->property("message").toString(), "Required");
  h.root->setProperty("owned", "Latte");
  // Checked again after the frame.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f->property("message").toString().isEmpty(); }));
  // The required mark follows the label, in the error colour whether or not a message shows.
  auto* label = f->findChild<QQuickItem*>("fieldLabel");
  auto* mark = f->findChild<QQuickItem*>("requiredMark");
  ASSERT_TRUE(label && mark);
  EXPECT_EQ(mark->property("text").toString(), "*");
  EXPECT_EQ(mark->property("color").value<QColor>().rgba(), h.theme()->errorText().rgba());
  EXPECT_EQ(label->property("color").value<QColor>().rgba(), h.theme()->textPrimary().rgba());
  EXPECT_DOUBLE_EQ(mark->mapToItem(label, QPointF(0, 0)).x(), label->width() + 4);
  EXPECT_FALSE(h.find("g")->findChild<QQuickItem*>("requiredMark")->isVisible());
  EXPECT_FALSE(h.find("g")->property("invalid").toBool());
}

// A field's message marks the border of what it frames, whichever kind of
// input that is and whether or not its owner binds the input's own flag.
TEST(DashFormFieldTest, ItsMessageMarksTheFramedInputsBorder) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string problem: ""
    Column { spacing: 12
      DashFormField { label: "Name"; error: root.problem; DashTextInput { objectName: "text"; width: 200 } }
      DashFormField { label: "Size"; error: root.problem
                      DashSelect { objectName: "select"; width: 200; options: [{ value: "s", label: "Small" }] } }
      DashFormField { label: "Opens"; error: root.problem; DashTimeField { objectName: "time"; width: 200 } } })"));
  // The drawn box: the input's own for text, the trigger for a select, the
  // inner box for a time field.
  const auto marked = [&](const char* name) {
    QQuickItem* item = h.find(name);
    if (item->property("marked").isValid()) return item->property("marked").toBool();
    if (auto* trigger = item->findChild<QQuickItem*>("selectTrigger")) return trigger->property("invalid").toBool();
    for (QQuickItem* box : item->findChildren<QQuickItem*>()) {
      if (box->property("marked").isValid()) return box->property("marked").toBool();
    }
    ADD_FAILURE() << name << " has no box";
    return false;
  };
  for (const char* name : {"text", "select", "time"}) EXPECT_FALSE(marked(name)) << name;
  h.root->setProperty("problem", QStringLiteral("This field is required"));
  QCoreApplication::processEvents();
  for (const char* name : {"text", "select", "time"}) EXPECT_TRUE(marked(name)) << name << " turns red with the message";
  h.root->setProperty("problem", QString());
  QCoreApplication::processEvents();
  for (const char* name : {"text", "select", "time"}) EXPECT_FALSE(marked(name)) << name;
}

// A field that reserves its message line keeps its height as a one-line
// error comes and goes: the field under it does not move.
TEST(DashFormFieldTest, AReservedMessageLineKeepsTheNextFieldStill) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string problem: ""
    Column { spacing: 12
      DashFormField { objectName: "f"; label: "Name"; reserveMessage: true; error: root.problem
                      DashTextInput { width: 200 } }
      DashFormField { objectName: "next"; label: "Price"; DashTextInput { width: 200 } } })"));
  auto* next = h.find("next");
  const qreal before = next->mapToScene(QPointF(0, 0)).y();
  h.root->setProperty("problem", QStringLiteral("Enter a name"));
  QCoreApplication::processEvents();
  EXPECT_EQ(next->mapToScene(QPointF(0, 0)).y(), before) << "an error line appearing";
  EXPECT_TRUE(h.find("f")->findChild<QQuickItem*>("fieldMessage")->isVisible());
  h.root->setProperty("problem", QString());
  QCoreApplication::processEvents();
  EXPECT_EQ(next->mapToScene(QPointF(0, 0)).y(), before) << "an error line going";
}

TEST(DashOverlaysTest, ConfirmAnswersTrueOrFalseAndOutlivesThePageThatAsked) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var answers: []
    Loader { id: page; objectName: "page"; sourceComponent: Item { objectName: "asker" } }
    function ask() { DashOverlays.confirm(page.item || root, { title: "Delete?", message: "Gone for good", confirmLabel: "Delete", destructive: true },
                                          (ok) => root.answers = root.answers.concat([ok])) })"));
  auto* root = h.root;
  QMetaObject::invokeMethod(root, "ask");
  auto* confirmButton = h.harness.window()->contentItem()->findChild<QQuickItem*>("confirmButton");
  ASSERT_NE(confirmButton, nullptr);
  click(h, confirmButton);
  QMetaObject::invokeMethod(root, "ask");
  // The page that asked goes away; a press on the scrim still answers false.
  h.find("page")->setProperty("active", false);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
  QMetaObject::invokeMethod(root, "ask");
  QTest::keyClick(h.harness.window(), Qt::Key_Escape);
  const auto answers = root->property("answers").toList();
  ASSERT_EQ(answers.size(), 3);
  EXPECT_TRUE(answers[0].toBool());
  EXPECT_FALSE(answers[1].toBool());
  EXPECT_FALSE(answers[2].toBool());
}

// Every overlay, the kit's and a page's own, gives the focus back to the
// control that opened it once Escape closes it, its ring shown again; when
// that control went with the page made anew under the overlay, to the
// control of the same name in the new page.
TEST(DashOverlaysTest, EscapeGivesTheFocusBackToTheOpener) {
  struct Case {
    const char* name;
    const char* open;  // run by the opener's activation
  };
  const std::vector<Case> cases = {
      {"kit dialog", "DashOverlays.dialog(opener, body)"},
      {"confirmation", "confirm.open()"},
      {"menu", "menu.open()"},
      {"page's own popup", "own.open()"},
      {"dialog over a page made anew", "{ DashOverlays.dialog(opener, body); page.generation++ }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    ASSERT_TRUE(h.load(QByteArray(R"(
      DashFocusReturn {}
      Component { id: body; Column { DashButton { objectName: "inside"; text: "Inside" } } }
      Column {
        id: page
        property int generation: 0
        DashButton { objectName: "before"; text: "Before" }
        Repeater {
          model: [page.generation]
          DashButton {
            id: opener
            objectName: "opener"
            text: "Open"
            onActivated: )") + c.open + R"(
            DashMenu { id: menu; items: [{label: "One"}, {label: "Two"}] }
          }
        }
      }
      DashConfirmDialog { id: confirm; title: "Sure?"; message: "Really" }
      // A popup of a page's own, not made from the kit's.
      property var own: Qt.createQmlObject("import QtQuick; import QtQuick.Templates as T; T.Popup { focus: true; "
                                           + "closePolicy: T.Popup.CloseOnEscape; width: 100; height: 40; contentItem: Item {} }", root))"));
    QQuickWindow* w = h.harness.window();
    findItem(h.root, "before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Tab);
    ASSERT_EQ(w->activeFocusItem(), findItem(h.root, "opener"));
    QTest::keyClick(w, Qt::Key_Space);
    ASSERT_TRUE(palvo::testing::wait_until([&] {
      QQuickItem* f = w->activeFocusItem();
      return f && f != findItem(h.root, "opener") && f->objectName() != QLatin1String("opener");
    })) << "the overlay takes the focus";
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(palvo::testing::wait_until([&] {
      QQuickItem* f = w->activeFocusItem();
      return f && f->objectName() == QLatin1String("opener") && f->property("visualFocus").toBool();
    })) << "focus on " << (w->activeFocusItem() ? w->activeFocusItem()->objectName().toStdString() : "nothing");
  }
}

TEST(DashToastTest, TheStackShowsTheNewestThreeAndTimesOutOnTheDrivenClock) {
  KitHarness h;
  ASSERT_TRUE(h.load("DashToastStack { }"));
  auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_NE(sink, nullptr);
  auto clock = std::make_shared<app::ManualClock>();
  sink->setClock(clock);
  for (const char* t : {"one", "two", "three", "four"}) sink->success(QString::fromLatin1(t));
  EXPECT_EQ(sink->count(), 3);
  QCoreApplication::processEvents();
  // The toasts live in the window's overlay, above the dialogs.
  auto* top = findItem(h.harness.window()->contentItem(), "toast0");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->property("title").toString(), "four");
  const int id = sink->loading("Saving");
  clock->advance(10000);
  EXPECT_EQ(sink->count(), 1);
  sink->update(id, ToastSink::Success, "Saved");
  clock->advance(4000);
  EXPECT_EQ(sink->count(), 0);
  QAbstractItemModelTester tester(sink, QAbstractItemModelTester::FailureReportingMode::Fatal);
  sink->error("Failed", "Try again");
  EXPECT_EQ(sink->data(sink->index(0), ToastSink::DescriptionRole).toString(), "Try again");
}

// A toast raised while a modal dialog is open stands above the dialog's dim
// layer: its close button takes the press (the dialog, which a press on its
// scrim would close, stays open).
TEST(DashToastTest, AToastStandsAboveAnOpenDialogAndTakesPresses) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashDialog { id: dlg; objectName: "dlg"
      contentItem: Rectangle { implicitWidth: 300; implicitHeight: 200; color: Theme.surface } }
    DashToastStack { })",
                     800, 600));
  auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_NE(sink, nullptr);
  // The toast stays until it is closed: its clock does not run.
  sink->setClock(std::make_shared<app::ManualClock>());
  QObject* dlg = h.root->findChild<QObject*>("dlg");
  QMetaObject::invokeMethod(dlg, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool(); }, 3000));
  sink->error("Could not save");
  QQuickItem* close = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        close = findItem(h.harness.window()->contentItem(), "toastClose");
        return close != nullptr && close->isVisible() && close->width() > 0;
      },
      3000));
  auto* layer = h.root->findChild<QObject*>("toastLayer");
  ASSERT_NE(layer, nullptr);
  EXPECT_GT(layer->property("z").toReal(), dlg->property("z").toReal());
  // The toast is drawn by the layer, which the overlay stacks over the dialog and its dim.
  auto* shown = layer->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isAncestorOf(close));
  const QPointF c = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] { return sink->count() == 0; }, 3000));
  EXPECT_TRUE(dlg->property("visible").toBool());
}

QStandardItemModel* rowsModel(int n, QObject* parent) {
  auto* m = new QStandardItemModel(parent);
  m->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "price"}});
  for (int i = 0; i < n; ++i) {
    auto* it = new QStandardItem;
    it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
    it->setData(QStringLiteral("Item %1").arg(i), Qt::UserRole + 2);
    it->setData(i * 100, Qt::UserRole + 3);
    m->appendRow(it);
  }
  return m;
}

// A grid a little wider than its table (its columns' least widths, as in a
// laptop's window) keeps each row's trailing actions whole in sight at the
// table's end, over a fill of the table's colour, wherever it is scrolled;
// scrolled to the row's end, they stand at their own place. In both reading
// directions.
TEST(DashDataTableTest, AWideGridsRowActionsStandWholeAtTheTablesEnd) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = QByteArray(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(3, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"; trailingWidth: 96
        trailing: Component { Rectangle { objectName: "slot"; width: 96; height: 20 } }
        columns: [{id: "name", label: "Name", minWidth: 320}, {id: "price", label: "Price", numeric: true, minWidth: 280}] })",
                       900, 600));
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    QQuickItem* grid = palvo::testing::find_item(table, QStringLiteral("tableGrid"));
    ASSERT_TRUE(grid);
    ASSERT_FALSE(grid->property("fits").toBool()) << lang << ": the grid is meant to be wider than its table";
    const auto slots_in_sight = [&](const char* when) {
      const QRectF view = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
      int seen = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->objectName() == "slot") {
          ++seen;
          const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
          EXPECT_TRUE(view.contains(r)) << lang << " " << when << ": a row's actions stand at " << r.left() << " to "
                                        << r.right() << ", the table's view " << view.left() << " to " << view.right();
        }
        for (const auto children = item->childItems(); auto* child : children) walk(child);
      };
      walk(grid);
      EXPECT_GE(seen, 3) << lang << " " << when;
    };
    slots_in_sight("as it opens");
    // Scrolled to the other end of its rows, and back half way.
    const qreal far = grid->property("contentWidth").toReal() - grid->width();
    grid->setProperty("contentX", rtl ? 0.0 : far);
    settle(h);
    slots_in_sight("scrolled to the row's end");
    grid->setProperty("contentX", far / 2);
    settle(h);
    slots_in_sight("scrolled half way");
  }
}

// Every cell stands under its column's header in both directions, the
// trailing slot included (right to left the grid's columns run from the right).
TEST(DashDataTableTest, CellsStandUnderTheirHeadersInBothDirections) {
  // "switched": shown in English, then the language changes with the table open.
  // "grown-*": shown with one column, then given a second (a column that
  // follows a permission arrives after the first layout).
  // "widened-*": given its full width after the first layout, as a page
  // laying itself out does (the grid's own estimate of its width lags).
  for (const char* lang : {"en", "ar", "switched", "grown-en", "grown-ar", "widened-en", "widened-ar"}) {
    const bool switched = QByteArray(lang) == "switched";
    const bool grown = QByteArray(lang).startsWith("grown");
    const bool widened = QByteArray(lang).startsWith("widened");
    const bool rtl = QByteArray(lang).endsWith("ar") || switched;
    KitHarness h(QString::fromLatin1(switched || !rtl ? "en" : "ar"));
    auto* model = rowsModel(3, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"; trailingWidth: 60
        trailing: Component { Rectangle { objectName: "slot"; width: 60; height: 20 } }
        columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] })",
                       900, 600));
    auto* table = h.find("t");
    QVariantList columns = table->property("columns").toList();
    if (grown) table->setProperty("columns", QVariantList{columns.front()});
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    if (grown) {
      table->setProperty("columns", columns);
      settle(h);
    }
    if (widened) {
      table->setProperty("columns", QVariantList{QVariantMap{{"id", "name"}, {"label", "Name"}, {"flex", 3}},
                                                 QVariantMap{{"id", "price"}, {"label", "Price"}, {"numeric", true}, {"flex", 2}}});
      table->setWidth(880);
      settle(h);
    }
    // Cells the grid released (a reset, a layout again) wait for deletion, not drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (switched) {
      h.services->setFallbackLanguage(QStringLiteral("ar"));
      settle(h);
    }
    std::map<QString, QRectF> headers;
    std::map<int, QRectF> cells;
    int first_row_cells = 0;
    std::vector<QRectF> slot_rects;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      const QString text = item->property("text").toString();
      if (item->property("logicalColumn").isValid()) {
        if (item->property("shownRow").toInt() == 0) {
          cells[item->property("logicalColumn").toInt()] = r;
          ++first_row_cells;
        }
      } else if (text == "NAME" || text == "PRICE") {
        headers[text] = r;
      }
      if (item->objectName() == "slot") slot_rects.push_back(r);
      for (const auto children = item->childItems(); auto* child : children) walk(child);
    };
    walk(h.harness.window()->contentItem());
    ASSERT_EQ(headers.size(), 2u) << lang;
    ASSERT_EQ(cells.size(), 2u) << lang;
    EXPECT_EQ(first_row_cells, 2) << lang;  // one cell a column, none left over from the other direction
    for (auto [column, label] : {std::pair{0, QStringLiteral("NAME")}, std::pair{1, QStringLiteral("PRICE")}}) {
      const QRectF& header = headers[label];
      const QRectF& cell = cells[column];
      // The header's text sits 8 px inside its column; the column starts on the reading side.
      if (rtl) {
        EXPECT_NEAR(header.right() + 8, cell.right(), 1.0) << lang << " " << label.toStdString();
      } else {
        EXPECT_NEAR(header.left() - 8, cell.left(), 1.0) << lang << " " << label.toStdString();
      }
    }
    // The name column comes first in the reading direction.
    EXPECT_EQ(cells[0].left() > cells[1].left(), rtl) << lang;
    ASSERT_FALSE(slot_rects.empty()) << lang;
    // Every slot lies inside the table.
    const QRectF bounds = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
    for (const QRectF& slot : slot_rects) {
      EXPECT_GE(slot.left(), bounds.left() - 0.5) << lang;
      EXPECT_LE(slot.right(), bounds.right() + 0.5) << lang;
    }
    // The slot closes the row: past the price's header on the reading side.
    const QRectF& price = headers[QStringLiteral("PRICE")];
    if (rtl) {
      EXPECT_LE(slot_rects.front().right(), price.left()) << lang;
    } else {
      EXPECT_GE(slot_rects.front().left(), price.right()) << lang;
    }
  }
}

// A page's header on a window of 760 and more: an outline back button with
// a 20 px chevron in a 48 px line, the title 12 after it on one line (cut with
// "…"), the actions at the end with the refresh action after them, never
// wider than 60% of the header; the tab row 12 under the main line. Under
// 760 (a phone) the title takes the phone size and the actions their own
// line under it across the width.
TEST(DashPageHeaderTest, WideAndPhoneLayouts) {
  for (const int window : {760, 759}) {
    SCOPED_TRACE(window);
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      DashPageHeader { objectName: "h"; width: 600; canGoBack: true; showRefresh: true
        title: "Every order of every branch over the whole of the last financial year"
        actions: Component { Rectangle { objectName: "own"; width: 120; height: 36 } }
        tabs: Component { Rectangle { objectName: "tabs"; height: 44 } } })",
                       window, 400));
    settle(h);
    const auto box = [&](const char* name) {
      QQuickItem* i = findItem(h.root, QString::fromLatin1(name));
      return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
    };
    QQuickItem* back = findItem(h.root, "pageBack");
    QQuickItem* title = findItem(h.root, "pageTitle");
    ASSERT_TRUE(back && title);
    EXPECT_EQ(back->property("variant").toInt(), int(ButtonVariant::Outline));
    EXPECT_EQ(back->property("iconSize").toReal(), 20);
    EXPECT_DOUBLE_EQ(box("pageTitle").left() - box("pageBack").right(), 12);
    EXPECT_DOUBLE_EQ(box("pageBack").center().y(), 24) << "centred in a 48 px line";
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    EXPECT_TRUE(title->property("truncated").toBool());
    const bool phone = window < 760;
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), phone ? 24 : h.theme()->pageTitleFont().pixelSize());
    const QRectF own = box("own"), refresh = box("pageRefresh");
    EXPECT_DOUBLE_EQ(refresh.left() - own.right(), 8) << "refresh after the page's own actions";
    if (phone) {
      EXPECT_GE(own.top(), box("pageTitle").bottom()) << "the actions under the title";
      EXPECT_DOUBLE_EQ(own.left(), 0);
    } else {
      EXPECT_DOUBLE_EQ(own.center().y(), 24);
      EXPECT_NEAR(refresh.right(), 600, 0.5);
      EXPECT_LE(box("pageActions").width(), 600 * 0.6);
      EXPECT_DOUBLE_EQ(own.left() - box("pageTitle").right(), 12);
    }
    const QRectF tabs = box("tabs");
    EXPECT_DOUBLE_EQ(tabs.top() - (phone ? box("pageActions").bottom() : 48.0), 12);
    // Its picture, for a person to look at.
    QDir().mkpath(QStringLiteral("kit_header"));
    h.harness.save_png(QStringLiteral("kit_header/header-%1.png").arg(window));
  }
  // A page's own actions wider than 60% stand whole (they are one piece and
  // cannot wrap); the refresh action stays on their line while the header
  // holds both, else it goes to the next line.
  const struct {
    int own;
    bool below;
  } wide[] = {{420, false}, {560, true}};
  for (const auto& c : wide) {
    SCOPED_TRACE(c.own);
    KitHarness h;
    ASSERT_TRUE(h.load(QString(R"(
      DashPageHeader { objectName: "h"; width: 600; title: "Bookings"; showRefresh: true
        actions: Component { Rectangle { objectName: "own"; width: %1; height: 36 } } })")
                           .arg(c.own),
                       1000, 400));
    settle(h);
    QQuickItem* own = findItem(h.root, "own");
    QQuickItem* refresh = findItem(h.root, "pageRefresh");
    const QRectF o = own->mapRectToScene(QRectF(0, 0, own->width(), own->height()));
    const QRectF r = refresh->mapRectToScene(QRectF(0, 0, refresh->width(), refresh->height()));
    EXPECT_NEAR(o.right(), c.below ? 600 : 600 - 8 - r.width(), 0.5);
    if (c.below) {
      EXPECT_GE(r.top(), o.bottom() + 8 - 0.5) << "the refresh action on the next line";
    } else {
      EXPECT_NEAR(r.center().y(), o.center().y(), 0.5) << "the refresh action on the actions' line";
      EXPECT_NEAR(r.left() - o.right(), 8, 0.5);
    }
    EXPECT_LE(r.right(), 600.5);
  }
}

// The back button stands at the header's start in both directions, and the
// title beside it inside the header (right to left it had stayed at the left
// edge and pushed the title out of the window).
TEST(DashPageHeaderTest, BackButtonAndTitleFollowTheDirection) {
  for (const bool rtl : {false, true}) {
    KitHarness h(QString::fromLatin1(rtl ? "ar" : "en"));
    ASSERT_TRUE(h.load(QString(R"(
      Item { width: 900; height: 100; LayoutMirroring.enabled: %1; LayoutMirroring.childrenInherit: true
        DashPageHeader { objectName: "h"; width: 900; title: "Orders"; subtitle: "Today"; canGoBack: true
          actions: Component { Rectangle { width: 80; height: 30 } } } })").arg(rtl ? "true" : "false"),
                       1000, 300));
    auto* back = findItem(h.root, "pageBack");
    auto* title = findItem(h.root, "pageTitle");
    ASSERT_TRUE(back && title);
    settle(h);
    const QRectF b = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
    const QRectF t = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    // The subtitle under the title, at the same start edge.
    QQuickItem* subtitle = findItem(h.root, "pageSubtitle");
    const QRectF st = subtitle->mapRectToScene(QRectF(0, 0, subtitle->width(), subtitle->height()));
    EXPECT_NEAR(rtl ? st.right() : st.left(), rtl ? t.right() : t.left(), 0.5);
    if (rtl) {
      EXPECT_NEAR(b.right(), 900, 0.5);
      EXPECT_LE(t.right(), b.left());
    } else {
      EXPECT_NEAR(b.left(), 0, 0.5);
      EXPECT_GE(t.left(), b.right());
    }
    EXPECT_GE(t.left(), 0);
    EXPECT_LE(t.right(), 900);
  }
}

// A page may draw a column's cells itself (pills, pictures): the view gets
// its row's record and the cell's own text steps aside; the other columns and
// the trailing slot stay as they were. An empty table shows the page's action.
// A flexible column takes its share of the width down to its own minimum,
// whatever its header: a header longer than its column is cut with "…".
TEST(DashDataTableTest, AFlexibleColumnTakesItsShareEvenUnderALongHeader) {
  KitHarness h;
  auto* model = rowsModel(2, &h.harness.engine());
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 800; rowKeyRole: "id"
      columns: [{id: "name", label: "Name", flex: 9, minWidth: 150},
                {id: "price", label: "Dashboard role and access", flex: 1, minWidth: 60}] })",
                     900, 600));
  auto* table = h.find("t");
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  QQuickItem* header = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (item->property("text").toString() == QStringLiteral("DASHBOARD ROLE AND ACCESS")) header = item;
    for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
  };
  walk(table);
  ASSERT_NE(header, nullptr);
  const QVariantList widths = table->property("widths").toList();
  ASSERT_EQ(widths.size(), 2);
  EXPECT_NEAR(widths[0].toDouble(), 784 * 9 / 10.0, 1e-9);
  EXPECT_NEAR(widths[1].toDouble(), 784 / 10.0, 1e-9);
  EXPECT_TRUE(header->property("truncated").toBool()) << "width " << header->width();
}

// A figure too wide for its column wraps onto a second line, whole; it is
// never cut to "…". Text of other columns still ends in "…".
TEST(DashDataTableTest, AFigureTooWideForItsColumnWrapsWhole) {
  KitHarness h;
  auto* model = new QStandardItemModel(&h.harness.engine());
  model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "opening"}});
  auto* it = new QStandardItem;
  it->setData(QStringLiteral("r0"), Qt::UserRole + 1);
  it->setData(QStringLiteral("A teller with a name far too long for its column"), Qt::UserRole + 2);
  it->setData(QStringLiteral("EGP 123,456,789.00"), Qt::UserRole + 3);
  model->appendRow(it);
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 300; rowKeyRole: "id"
      columns: [{id: "name", label: "Teller", minWidth: 100},
                {id: "opening", label: "Opening", numeric: true, align: "end", minWidth: 96}] })",
                     900, 600));
  auto* table = h.find("t");
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  QQuickItem* figure = nullptr;
  QQuickItem* name = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    const QString text = item->property("text").toString();
    if (text.contains(QStringLiteral("123,456,789.00")) && item->property("wrapMode").isValid()) figure = item;
    if (text.startsWith(QStringLiteral("A teller")) && item->property("elide").isValid()) name = item;
    for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
  };
  walk(table);
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(figure->property("truncated").toBool());
  EXPECT_GT(figure->property("lineCount").toInt(), 1) << "width " << figure->width();
  EXPECT_TRUE(name->property("truncated").toBool());
}

TEST(DashDataTableTest, DrawnCellsAndTheEmptyStatesAction) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(3, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"; trailingWidth: 60
        trailing: Component { Rectangle { objectName: "slot"; width: 60; height: 20 } }
        cellViews: ({ name: drawn })
        Component { id: drawn; Text { objectName: "drawn"; text: "<" + record.name + ">" } }
        emptyTitle: "Nothing"; emptyMessage: "Add one"
        emptyAction: Component { Rectangle { objectName: "emptyNew"; width: 80; height: 30 } }
        columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] })",
                       900, 600));
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<QString> drawn;
    std::map<int, QString> first_row_text;
    int slot_count = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName() == "drawn") drawn.insert(item->property("text").toString());
      if (item->objectName() == "slot") ++slot_count;
      if (item->property("logicalColumn").isValid() && item->property("shownRow").toInt() == 0)
        first_row_text[item->property("logicalColumn").toInt()] = item->property("text").toString();
      for (const auto children = item->childItems(); auto* child : children) walk(child);
    };
    walk(h.harness.window()->contentItem());
    EXPECT_EQ(drawn, (std::set<QString>{"<Item 0>", "<Item 1>", "<Item 2>"})) << lang;
    EXPECT_EQ(first_row_text[0], QString()) << lang;   // the drawn column shows no text of its own
    EXPECT_FALSE(first_row_text[1].isEmpty()) << lang;  // the others keep theirs
    EXPECT_EQ(slot_count, 3) << lang;
    EXPECT_EQ(findItem(h.root, "emptyNew"), nullptr) << lang;
    model->clear();
    settle(h);
    auto* action = findItem(h.root, "emptyNew");
    ASSERT_NE(action, nullptr) << lang;
    EXPECT_TRUE(action->isVisible()) << lang;
  }
}

// Scrolled sideways, the grid hands a column's cells to other columns: a cell
// given a drawn column makes that column's view, and one given a column of
// text lets the view go and shows its text again, in both directions.
// A figure column draws each cell as a table figure from its row's facts:
// the tone where the row's flag holds, the change with its mark's name and
// hint; the figures follow their rows through a sort, in either language.
TEST(DashDataTableTest, AFigureColumnDrawsItsRowsFigures) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = new QStandardItemModel(&h.harness.engine());
    model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "sold"}, {Qt::UserRole + 3, "low"},
                             {Qt::UserRole + 4, "delta"}, {Qt::UserRole + 5, "deltaKey"}});
    for (int i = 0; i < 3; ++i) {
      auto* it = new QStandardItem;
      it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
      it->setData(QString::number(10 + i), Qt::UserRole + 2);
      it->setData(i == 1, Qt::UserRole + 3);
      it->setData(i == 2 ? 0 : 5 - 10 * i, Qt::UserRole + 4);
      it->setData(QStringLiteral("delta-r%1").arg(i), Qt::UserRole + 5);
      model->appendRow(it);
    }
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 400; rowKeyRole: "id"
        columns: [{id: "id", label: "Key"},
                  {id: "sold", label: "Sold", numeric: true,
                   figure: { tone: Theme.Warning, toneWhen: "low", change: "delta", changeName: "deltaKey",
                             changeHint: "Against the period before" }}] })",
                       900, 600));
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    auto* grid = findItem(h.root, "tableGrid");
    ASSERT_NE(grid, nullptr);
    // The figure of each shown row's sold cell, by the row's key.
    const auto figures = [&] {
      std::map<QString, QQuickItem*> byRow;
      auto* state = qobject_cast<DashTableModel*>(table->property("state_").value<QObject*>());
      for (const auto children = grid->property("contentItem").value<QQuickItem*>()->childItems(); QQuickItem* cell : children) {
        if (!cell->isVisible() || cell->property("columnId").toString() != "sold") continue;
        const QVariantMap row = state->rowAt(cell->property("shownRow").toInt());
        EXPECT_TRUE(cell->property("text").toString().isEmpty()) << "the figure draws the cell";
        for (const auto parts = cell->childItems(); QQuickItem* child : parts)
          if (child->property("change").isValid() && child->isVisible()) byRow[row.value("id").toString()] = child;
      }
      return byRow;
    };
    for (int pass = 0; pass < 2; ++pass) {
      auto shown = figures();
      ASSERT_EQ(shown.size(), 3u) << lang << " pass " << pass;
      EXPECT_EQ(shown["r0"]->property("text").toString(), QStringLiteral("10"));
      EXPECT_EQ(shown["r0"]->property("tone").toInt(), -1) << "its flag off";
      EXPECT_EQ(shown["r1"]->property("tone").toInt(), int(design::DashTone::Warning)) << "its flag on";
      EXPECT_EQ(shown["r1"]->property("change").toInt(), -5);
      EXPECT_EQ(shown["r2"]->property("change").toInt(), 0);
      QQuickItem* mark = shown["r1"]->findChild<QQuickItem*>(QStringLiteral("delta-r1"));
      ASSERT_NE(mark, nullptr) << lang << " pass " << pass << ": the change's mark by the row's name";
      auto* hint = mark->findChild<QQuickItem*>(QStringLiteral("holdHint"));
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->property("message").toString(), QStringLiteral("Against the period before"));
      // The rows the other way round: each figure follows its row.
      auto* state = qobject_cast<DashTableModel*>(table->property("state_").value<QObject*>());
      state->sortBy(QStringLiteral("sold"));
      if (pass == 0) state->sortBy(QStringLiteral("sold"));  // the second press sorts from the top down
      settle(h);
    }
  }
}

// A figure column's own facts: `strong` draws the figure in the strong
// monospaced face, `icon` puts its glyph 2 before the figure in the
// figure's colour, and a `tone` without a `toneWhen` holds on every row.
TEST(DashDataTableTest, AFigureColumnTakesAStrongFaceALeadingGlyphAndATone) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = new QStandardItemModel(&h.harness.engine());
    model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "price"}, {Qt::UserRole + 3, "gain"}});
    for (int i = 0; i < 2; ++i) {
      auto* it = new QStandardItem;
      it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
      it->setData(QString::number(100 + i), Qt::UserRole + 2);
      it->setData(QString::number(5 + i), Qt::UserRole + 3);
      model->appendRow(it);
    }
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 500; rowKeyRole: "id"
        columns: [{id: "id", label: "Key"},
                  {id: "price", label: "Price", numeric: true, figure: { strong: true }},
                  {id: "gain", label: "Gain", numeric: true, figure: { tone: Theme.Success, icon: "arrow-up-right" }}] })",
                       900, 600));
    h.find("t")->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    auto* grid = findItem(h.root, "tableGrid");
    ASSERT_NE(grid, nullptr);
    struct Case {
      const char* column;
      bool strong;
      const char* icon;
      int tone;
    };
    const Case cases[] = {{"price", true, "", -1}, {"gain", false, "arrow-up-right", int(design::DashTone::Success)}};
    for (const Case& c : cases) {
      std::set<int> seen;  // the shown rows
      for (const auto cells = grid->property("contentItem").value<QQuickItem*>()->childItems(); QQuickItem* cell : cells) {
        if (!cell->isVisible() || cell->property("columnId").toString() != QLatin1String(c.column)) continue;
        QQuickItem* figure = nullptr;
        for (const auto parts = cell->childItems(); QQuickItem* child : parts)
          if (child->property("change").isValid() && child->isVisible()) figure = child;
        ASSERT_NE(figure, nullptr) << lang << " " << c.column;
        seen.insert(cell->property("shownRow").toInt());
        EXPECT_EQ(figure->property("strong").toBool(), c.strong) << lang << " " << c.column;
        EXPECT_EQ(figure->property("icon").toString(), QLatin1String(c.icon)) << lang << " " << c.column;
        EXPECT_EQ(figure->property("tone").toInt(), c.tone) << lang << " " << c.column << ": on every row";
        QQuickItem* text = nullptr;
        for (const auto parts = figure->childItems(); QQuickItem* child : parts)
          if (child->inherits("QQuickText")) text = child;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("font").value<QFont>().bold() || text->property("font").value<QFont>().weight() > QFont::Medium,
                  c.strong)
            << lang << " " << c.column;
        // The glyph's room before the figure, read left to right in either language.
        const qreal room = figure->implicitWidth() - text->width();
        EXPECT_NEAR(room, std::string(c.icon).empty() ? 0 : 14, 0.5) << lang << " " << c.column;
        // The row stands at the cell's start or its end; the figure `room` after the row's start.
        const qreal fromStart = std::min(std::abs(text->x() - room),
                                         std::abs(text->x() - (figure->width() - figure->implicitWidth() + room)));
        EXPECT_LT(fromStart, 0.5) << lang << " " << c.column;
      }
      EXPECT_EQ(seen.size(), 2u) << lang << " " << c.column;
    }
  }
}

// A tags column draws each cell as the row's name followed by the row's own
// tags; the cells follow their rows through a sort, and a row's new tags
// reach the cell that shows it.
TEST(DashDataTableTest, ATagsColumnDrawsItsRowsNameAndTags) {
  KitHarness h(QStringLiteral("en"));
  auto* model = new QStandardItemModel(&h.harness.engine());
  model->setItemRoleNames({{Qt::UserRole + 1, "name"}, {Qt::UserRole + 2, "tagList"}});
  const auto tagsOf = [](const QString& size) {
    return QVariantList{QVariantMap{{"label", size}, {"look", "outlined"}, {"name", "size-" + size}}};
  };
  for (const char* name : {"Tea", "Coffee"}) {
    auto* it = new QStandardItem;
    it->setData(QString::fromLatin1(name), Qt::UserRole + 1);
    it->setData(tagsOf(name == std::string("Tea") ? "S" : "L"), Qt::UserRole + 2);
    model->appendRow(it);
  }
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 500; rowKeyRole: "name"
      columns: [{id: "name", label: "Item", tags: "tagList"}] })",
                     900, 600));
  auto* table = h.find("t");
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  auto* grid = findItem(h.root, "tableGrid");
  ASSERT_NE(grid, nullptr);
  auto* state = qobject_cast<DashTableModel*>(table->property("state_").value<QObject*>());
  // The tags cell of each shown row, by the name it shows.
  const auto cells = [&] {
    std::map<QString, QQuickItem*> byName;
    for (const auto children = grid->property("contentItem").value<QQuickItem*>()->childItems(); QQuickItem* cell : children) {
      if (!cell->isVisible() || cell->property("columnId").toString() != "name") continue;
      EXPECT_TRUE(cell->property("text").toString().isEmpty()) << "the tags cell draws the cell";
      const QString rowName = state->rowAt(cell->property("shownRow").toInt()).value("name").toString();
      for (const auto parts = cell->childItems(); QQuickItem* child : parts)
        if (child->property("tags").isValid() && child->isVisible()) {
          EXPECT_EQ(child->property("name").toString(), rowName);
          byName[rowName] = child;
        }
    }
    return byName;
  };
  for (int pass = 0; pass < 2; ++pass) {
    auto shown = cells();
    ASSERT_EQ(shown.size(), 2u) << "pass " << pass;
    EXPECT_NE(shown["Tea"]->findChild<QQuickItem*>(QStringLiteral("size-S")), nullptr) << "pass " << pass;
    EXPECT_NE(shown["Coffee"]->findChild<QQuickItem*>(QStringLiteral("size-L")), nullptr) << "pass " << pass;
    state->sortBy(QStringLiteral("name"));
    settle(h);
  }
  model->item(0)->setData(tagsOf(QStringLiteral("M")), Qt::UserRole + 2);
  settle(h);
  EXPECT_NE(cells()["Tea"]->findChild<QQuickItem*>(QStringLiteral("size-M")), nullptr) << "the row's new tags";
}

// The rows of `model` shown by the loaded table "t", settled: its grid and its state.
std::pair<QQuickItem*, DashTableModel*> showRows(KitHarness& h, QAbstractItemModel* model) {
  auto* table = h.find("t");
  if (table == nullptr) return {nullptr, nullptr};
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  return {findItem(h.root, "tableGrid"), qobject_cast<DashTableModel*>(table->property("state_").value<QObject*>())};
}

// A column whose view serves only some rows (`viewWhen`) makes it on those
// rows alone and draws the others' text itself, wrapped onto the column's
// `lines` and named after its row (`textName`); a pill column draws its text
// in a compact status pill of the row's tone, at the cell's start in either
// language. A row's new values move its cell between its view and its own
// drawing, and each cell still reads as what it shows.
TEST(DashDataTableTest, AViewOnlyWhereTheRowWantsItAndThePillColumn) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = new QStandardItemModel(&h.harness.engine());
    model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "split"},
                             {Qt::UserRole + 4, "status"}, {Qt::UserRole + 5, "tone"}, {Qt::UserRole + 6, "flagged"}});
    for (int i = 0; i < 3; ++i) {
      auto* it = new QStandardItem;
      it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
      it->setData(QStringLiteral("A name of row %1 long enough to take a second line in its column").arg(i), Qt::UserRole + 2);
      it->setData(i == 1 ? QVariantList{QStringLiteral("one"), QStringLiteral("two")} : QVariantList{}, Qt::UserRole + 3);
      it->setData(i == 2 ? QStringLiteral("Voided") : QStringLiteral("Completed"), Qt::UserRole + 4);
      it->setData(int(i == 2 ? design::DashTone::Danger : design::DashTone::Success), Qt::UserRole + 5);
      it->setData(i == 0, Qt::UserRole + 6);
      model->appendRow(it);
    }
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"
        cellViews: ({ name: drawn, status: marked })
        Component { id: drawn; Text { objectName: "drawn"; text: record.split.join("+") } }
        Component { id: marked; Text { objectName: "marked"; text: record.status + "!" } }
        columns: [{id: "id", label: "Key", width: 80},
                  {id: "name", label: "Name", width: 160, viewWhen: "split", lines: 2, textName: "name-"},
                  {id: "status", label: "Status", width: 200, pill: { toneRole: "tone" }, viewWhen: "flagged"}] })",
                         900, 600));
    const auto shownTable = showRows(h, model);
    QQuickItem* grid = shownTable.first;
    DashTableModel* state = shownTable.second;
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(state, nullptr);
    struct Shown {
      QString view;         // the text of the view standing in the cell, if one does
      QQuickItem* label = nullptr;  // the cell's own text, while it shows
      QQuickItem* pill = nullptr;
      QString reads;        // what the cell reads as
      QQuickItem* cell = nullptr;
    };
    // What each row's cell of a column shows, by the row's key.
    const auto shown = [&](const QString& column) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::map<QString, Shown> byRow;
      for (const auto children = grid->property("contentItem").value<QQuickItem*>()->childItems(); QQuickItem* cell : children) {
        if (!cell->isVisible() || cell->property("columnId").toString() != column) continue;
        Shown s;
        s.cell = cell;
        s.reads = qobject_cast<DashTableCellItem*>(cell)->shownText();
        for (const auto parts = cell->childItems(); QQuickItem* child : parts) {
          if (!child->isVisible()) continue;
          if (child->objectName() == "drawn" || child->objectName() == "marked") s.view = child->property("text").toString();
          else if (child->property("compact").isValid()) s.pill = child;
          else if (child->property("maximumLineCount").isValid()) s.label = child;
        }
        byRow[state->rowAt(cell->property("shownRow").toInt()).value("id").toString()] = s;
      }
      return byRow;
    };
    auto names = shown("name");
    ASSERT_EQ(names.size(), 3u) << lang;
    EXPECT_EQ(names["r1"].view, QStringLiteral("one+two")) << lang << ": the row that wants the view has it";
    EXPECT_EQ(names["r1"].label, nullptr) << lang;
    for (const char* row : {"r0", "r2"}) {
      QQuickItem* label = names[row].label;
      ASSERT_NE(label, nullptr) << lang << " " << row << ": the others draw their text";
      EXPECT_TRUE(names[row].view.isEmpty()) << lang << " " << row;
      EXPECT_EQ(label->objectName(), QStringLiteral("name-") + row) << lang;
      EXPECT_EQ(label->property("lineCount").toInt(), 2) << lang << " " << row << ": wrapped onto the column's lines";
      EXPECT_TRUE(label->property("truncated").toBool()) << lang << " " << row << ": then cut";
      EXPECT_EQ(names[row].reads, label->property("text").toString()) << lang;
    }
    auto statuses = shown("status");
    ASSERT_EQ(statuses.size(), 3u) << lang;
    EXPECT_EQ(statuses["r0"].view, QStringLiteral("Completed!")) << lang << ": the flagged row keeps its view";
    EXPECT_EQ(statuses["r0"].pill, nullptr) << lang;
    for (const auto& [row, label, tone] : {std::tuple{"r1", "Completed", design::DashTone::Success},
                                           std::tuple{"r2", "Voided", design::DashTone::Danger}}) {
      const Shown& s = statuses[row];
      ASSERT_NE(s.pill, nullptr) << lang << " " << row;
      EXPECT_EQ(s.label, nullptr) << lang << " " << row << ": the pill draws the text";
      EXPECT_EQ(s.pill->property("label").toString(), QString::fromLatin1(label)) << lang;
      EXPECT_EQ(s.pill->property("tone").toInt(), int(tone)) << lang << " " << row;
      EXPECT_EQ(s.reads, QString::fromLatin1(label)) << lang << " " << row;
      EXPECT_GT(s.pill->width(), 0) << lang;
      EXPECT_LT(s.pill->width(), s.cell->width() - 16) << lang << ": at its own width";
      EXPECT_NEAR(s.pill->y(), (s.cell->height() - s.pill->height()) / 2, 0.5) << lang << ": centred, on a whole pixel";
      if (std::string(lang) == "ar") EXPECT_DOUBLE_EQ(s.pill->x() + s.pill->width(), s.cell->width() - 8) << row;
      else EXPECT_DOUBLE_EQ(s.pill->x(), 8) << row;
    }
    // New values in place: the first row now wants its view, the second no longer does.
    model->item(0)->setData(QVariantList{QStringLiteral("cash")}, Qt::UserRole + 3);
    model->item(1)->setData(QVariantList{}, Qt::UserRole + 3);
    model->item(0)->setData(false, Qt::UserRole + 6);
    settle(h);
    names = shown("name");
    EXPECT_EQ(names["r0"].view, QStringLiteral("cash")) << lang;
    EXPECT_EQ(names["r0"].label, nullptr) << lang;
    EXPECT_TRUE(names["r1"].view.isEmpty()) << lang;
    ASSERT_NE(names["r1"].label, nullptr) << lang;
    EXPECT_EQ(names["r1"].label->objectName(), QStringLiteral("name-r1")) << lang;
    statuses = shown("status");
    EXPECT_TRUE(statuses["r0"].view.isEmpty()) << lang;
    ASSERT_NE(statuses["r0"].pill, nullptr) << lang << ": unflagged, the pill";
    EXPECT_EQ(statuses["r0"].pill->property("label").toString(), QStringLiteral("Completed")) << lang;
  }
}

// A cell reads the words it shows: a text drawn from markup (a figure set in
// another face) by its words, never its tags, and a switch drawn as the pill
// of the state it stands at by that pill's words, on and off, where its own
// name stays the same ("Active, Latte" of a switch that is off).
TEST(DashDataTableTest, ACellReadsTheWordsItShowsNotItsMarkupNorItsSwitchsName) {
  KitHarness h;
  auto* model = new QStandardItemModel(&h.harness.engine());
  model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "balance"}, {Qt::UserRole + 3, "on"}});
  for (int i = 0; i < 2; ++i) {
    auto* it = new QStandardItem;
    it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
    it->setData(QStringLiteral("<font face=\"IBM Plex Mono\">%1</font> stamps &amp; more").arg(i + 5), Qt::UserRole + 2);
    it->setData(i == 0, Qt::UserRole + 3);
    model->appendRow(it);
  }
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"
      cellViews: ({ balance: styled, on: toggle })
      Component { id: styled; Text { text: record.balance; textFormat: Text.StyledText } }
      Component {
        id: toggle
        DashPressArea {
          width: 120; height: 44
          semanticLabel: "Active, " + record.id
          announceChecked: true
          checked: record.on
          DashStatusPill { label: record.on ? "Active" : "Inactive"; compact: true }
        }
      }
      columns: [{id: "id", label: "Key", width: 80}, {id: "balance", label: "Balance", width: 200},
                {id: "on", label: "Status", width: 160}] })",
                     900, 600));
  const auto shownTable = showRows(h, model);
  ASSERT_NE(shownTable.first, nullptr);
  ASSERT_NE(shownTable.second, nullptr);
  std::map<QString, QString> reads;
  for (const auto children = shownTable.first->property("contentItem").value<QQuickItem*>()->childItems();
       QQuickItem* item : children) {
    auto* cell = qobject_cast<DashTableCellItem*>(item);
    if (cell == nullptr || !cell->isVisible()) continue;
    const QString row = shownTable.second->rowAt(cell->property("shownRow").toInt()).value("id").toString();
    reads[cell->property("columnId").toString() + "/" + row] = cell->shownText();
  }
  EXPECT_EQ(reads["balance/r0"], "5 stamps & more");
  EXPECT_EQ(reads["balance/r1"], "6 stamps & more");
  EXPECT_EQ(reads["on/r0"], "Active");
  EXPECT_EQ(reads["on/r1"], "Inactive") << "a switch that is off reads as off, not by its name";
}

TEST(DashDataTableTest, CellsHandedToAnotherColumnDrawItAsItsOwn) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(3, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 400; rowKeyRole: "id"
        cellViews: ({ name: drawn })
        Component { id: drawn; Text { objectName: "drawn"; text: "<" + record.name + ">" } }
        columns: [{id: "name", label: "Name", width: 220}, {id: "price", label: "Price", numeric: true, width: 220},
                  {id: "id", label: "Key", width: 220}, {id: "more", label: "More", role: "name", width: 220}] })",
                       900, 600));
    h.find("t")->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    auto* grid = findItem(h.root, "tableGrid");
    ASSERT_NE(grid, nullptr) << lang;
    const double end = grid->property("contentWidth").toDouble() - grid->width();
    ASSERT_GT(end, 100) << lang;
    for (double x : {end, 0.0, end, 0.0}) {
      grid->setProperty("contentX", x);
      settle(h);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      int drawnCells = 0, textCells = 0;
      for (const auto children = grid->property("contentItem").value<QQuickItem*>()->childItems(); QQuickItem* cell : children) {
        if (!cell->isVisible() || !cell->property("logicalColumn").isValid()) continue;
        const int column = cell->property("logicalColumn").toInt();
        const int row = cell->property("shownRow").toInt();
        QStringList views;
        for (const auto parts = cell->childItems(); QQuickItem* child : parts)
          if (child->objectName() == "drawn" && child->isVisible()) views << child->property("text").toString();
        if (column == 0) {
          ++drawnCells;
          EXPECT_EQ(views, QStringList{QStringLiteral("<Item %1>").arg(row)}) << lang << " at " << x;
          EXPECT_EQ(cell->property("text").toString(), QString()) << lang << " at " << x;
        } else {
          ++textCells;
          EXPECT_TRUE(views.isEmpty()) << lang << " column " << column << " at " << x;
          EXPECT_FALSE(cell->property("text").toString().isEmpty()) << lang << " column " << column << " at " << x;
        }
      }
      EXPECT_GT(textCells, 0) << lang << " at " << x;
      // The row's start (the drawn column) is at the left, or right to left at the right.
      const bool atStart = (x == 0.0) != (QByteArray(lang) == "ar");
      if (atStart) {
        EXPECT_EQ(drawnCells, 3) << lang;
      }
    }
  }
}

// A table of 50 rows on a page that scrolls makes only the cells of the rows
// the page shows, each where a grid of all its rows would put it, and the
// others as the page scrolls to them; after a sort the shown cells read the
// new order. Without the page's view every row of the page is made. Right to
// left the same, with each row's start at the right and its cells under their
// headers (a table that fits, as the loyalty members table in Arabic).
TEST(DashDataTableTest, OnAScrollingPageOnlyTheRowsInSightAreMade) {
  for (const char* lang : {"en", "ar"}) {
  const bool rtl = QByteArray(lang) == "ar";
  for (const bool windowed : {true, false}) {
    SCOPED_TRACE(std::string(lang) + (windowed ? " windowed" : " whole"));
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(50, &h.harness.engine());
    ASSERT_TRUE(h.load(QString(R"(
      Flickable { id: page; objectName: "page"; width: 1000; height: 400; contentHeight: box.height; clip: true
        Column { id: box; width: 1000
          Rectangle { width: 1000; height: 150 }
          DashDataTable { objectName: "t"; width: 1000; pageSize: 50; rowKeyRole: "id"; visibleIn: %1
            columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] } } })")
                               .arg(windowed ? "page" : "null"),
                       1000, 400));
    auto* page = h.find("page");
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    settle(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The name cells in sight: shown row -> text and top in the window. Right
    // to left, every cell in sight also stands under its column's header.
    auto cells = [&] {
      std::map<int, std::pair<QString, QRectF>> out;
      std::map<QString, QRectF> headers;
      std::vector<std::pair<int, QRectF>> placed;  // (column, place) of every cell in sight
      int made = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->property("logicalColumn").isValid()) {
          const int column = item->property("logicalColumn").toInt();
          if (r.intersects(QRectF(0, 0, 1000, 400))) placed.emplace_back(column, r);
          if (column == 0) {
            ++made;
            out[item->property("shownRow").toInt()] = {item->property("text").toString(), r};
          }
        } else if (const QString text = item->property("text").toString(); text == "NAME" || text == "PRICE") {
          headers[text] = r;
        }
        for (const auto children = item->childItems(); auto* child : children) walk(child);
      };
      walk(h.harness.window()->contentItem());
      if (rtl) {
        if (page->property("contentY").toReal() < 150) EXPECT_EQ(headers.size(), 2u);  // the header in sight
        for (const auto& [column, place] : placed) {
          const QString label = column == 0 ? QStringLiteral("NAME") : QStringLiteral("PRICE");
          if (!headers.count(label)) continue;  // the header scrolled out of sight with the page
          EXPECT_NEAR(headers[label].right() + 8, place.right(), 1.0) << label.toStdString();
        }
      }
      return std::pair{out, made};
    };
    // The table's rows start 150 + 45 px down the page, 57 px a row, each
    // row's start at the reading side.
    auto expect_in_place = [&](const std::map<int, std::pair<QString, QRectF>>& shown, const char* when) {
      const qreal top = page->property("contentY").toReal();
      const QRectF box = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
      for (int row = 0; row < 50; ++row) {
        const qreal y = 150 + 45 + row * 57 - top;
        if (y + 57 <= 0 || y >= 400) continue;  // out of sight
        auto it = shown.find(row);
        ASSERT_NE(it, shown.end()) << when << " row " << row;
        EXPECT_NEAR(it->second.second.top(), y, 0.5) << when << " row " << row;
        if (rtl) {
          EXPECT_NEAR(it->second.second.right(), box.right() - 8, 1.0) << when << " row " << row;
        } else {
          EXPECT_NEAR(it->second.second.left(), box.left() + 8, 1.0) << when << " row " << row;
        }
      }
    };
    auto [first, made] = cells();
    expect_in_place(first, "first");
    EXPECT_EQ(first.at(0).first, "Item 0");
    EXPECT_EQ(table->height() >= 45 + 50 * 57, true);  // the page scrolls over all the rows
    if (windowed) {
      EXPECT_LE(made, 5);  // 205 px of rows in sight: four rows, a spare at the edge at most
    } else {
      EXPECT_EQ(made, 50);
    }
    // Scrolled to the middle of the rows and to the end of the page.
    for (const qreal y : {1200.0, 150 + 45 + 50 * 57 - 400.0}) {
      page->setProperty("contentY", y);
      settle(h);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      auto [shown, count] = cells();
      expect_in_place(shown, "scrolled");
      EXPECT_EQ(shown.count(49) == 1 && shown.at(49).first == "Item 49", y > 2000 || !windowed) << y;
      if (windowed) {
        EXPECT_LE(count, 9) << y;  // 400 px: eight rows, a spare at the edge at most
      }
    }
    // A sort down by price: the last rows in sight now read the first items.
    QObject* state = table->property("state_").value<QObject*>();
    QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("price")));
    QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("price")));
    settle(h);
    auto [sorted, after] = cells();
    expect_in_place(sorted, "sorted");
    EXPECT_EQ(sorted.at(49).first, "Item 0") << windowed;
  }
  }
}

// A table wider than its place on a scrolling page (as the loyalty members
// table is) makes only the rows in sight in both directions, each cell under
// its header and the row's start at the reading side, wherever the page is
// scrolled to, with a jump from the page's top to its end and back among them,
// and stays one Tab stop.
TEST(DashDataTableTest, AWideTableOnAScrollingPageKeepsItsCellsUnderTheirHeaders) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = QByteArray(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    constexpr int kColumns = 8, kRows = 50;
    auto* model = new QStandardItemModel(&h.harness.engine());
    QHash<int, QByteArray> roles{{Qt::UserRole, "id"}};
    for (int c = 0; c < kColumns; ++c) roles[Qt::UserRole + 1 + c] = QByteArray("c") + QByteArray::number(c);
    model->setItemRoleNames(roles);
    QStringList columns;
    for (int c = 0; c < kColumns; ++c) columns << QStringLiteral("{id: \"c%1\", label: \"Col%1\", width: 180}").arg(c);
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Flickable { id: page; objectName: "page"; width: 900; height: 400; contentHeight: box.height; clip: true
        Column { id: box; width: 900
          Rectangle { width: 900; height: 450 }
          DashDataTable { objectName: "t"; width: 700; pageSize: 50; rowKeyRole: "id"; visibleIn: page
            trailingWidth: 60; trailing: Component { Rectangle { width: 40; height: 20 } }
            columns: [%1] } } })").arg(columns.join(u',')),
                       900, 400));
    auto* page = h.find("page");
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    // The rows arrive after the table was laid out empty.
    for (int i = 0; i < kRows; ++i) {
      auto* it = new QStandardItem;
      it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole);
      for (int c = 0; c < kColumns; ++c) it->setData(QStringLiteral("Row %1 %2").arg(i).arg(c), Qt::UserRole + 1 + c);
      model->appendRow(it);
    }
    settle(h);
    settle(h);
    const qreal end = 450 + 45 + kRows * 57 - 400;
    for (const qreal y : {0.0, 300.0, 700.0, 1500.0, end, 0.0, end, 900.0, 400.0}) {
      page->setProperty("contentY", y);
      settle(h);
      settle(h);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::map<QString, QRectF> headers;
      std::map<std::pair<int, int>, QRectF> cells;  // (shown row, column) -> place
      int made = 0, tabStops = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("palvo::kit::DashTableRowFocusItem") && item->activeFocusOnTab()) ++tabStops;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->property("logicalColumn").isValid()) {
          if (item->property("logicalColumn").toInt() == 0) ++made;
          if (r.intersects(QRectF(0, 0, 900, 400))) cells[{item->property("shownRow").toInt(), item->property("logicalColumn").toInt()}] = r;
        } else if (item->property("text").toString().startsWith("COL")) {
          headers[item->property("text").toString()] = r;
        }
        for (const auto children = item->childItems(); auto* child : children) walk(child);
      };
      walk(h.harness.window()->contentItem());
      const std::string at = std::string(lang) + " at " + std::to_string(static_cast<int>(y));
      const QRectF box = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
      // 400 px: eight rows and a spare at the edge; a loaded machine may still hold
      // the rows of the last step or two the view has just left, never the whole list.
      EXPECT_LE(made, 12) << at;
      // One Tab stop wherever the page stands: the row the keyboard would go back
      // to, or while its row is let go with the rows scrolled away, the nearest made.
      if (y + 400 > 450 + 45) EXPECT_EQ(tabStops, 1) << at;
      const int first = std::max(0, static_cast<int>((y - 450 - 45) / 57));
      const int last = std::min(kRows - 1, static_cast<int>((y + 400 - 450 - 45) / 57));
      for (int row = first; row <= last && y + 400 > 450 + 45; ++row) {
        // The row's start is at the reading side, in its place down the page.
        ASSERT_TRUE(cells.count({row, 0})) << at << " row " << row;
        const QRectF& start = cells[{row, 0}];
        EXPECT_NEAR(start.top(), 450 + 45 + row * 57 - y, 0.5) << at << " row " << row;
        if (rtl) {
          EXPECT_NEAR(start.right(), box.right() - 8, 1.0) << at << " row " << row;
        } else {
          EXPECT_NEAR(start.left(), box.left() + 8, 1.0) << at << " row " << row;
        }
      }
      for (const auto& [cell, place] : cells) {
        const QString label = QStringLiteral("COL%1").arg(cell.second);
        ASSERT_TRUE(headers.count(label)) << at << " " << label.toStdString();
        if (rtl) {
          EXPECT_NEAR(headers[label].right() + 8, place.right(), 1.0) << at << " " << label.toStdString();
        } else {
          EXPECT_NEAR(headers[label].left() - 8, place.left(), 1.0) << at << " " << label.toStdString();
        }
      }
      // Pictures of the header and the rows under it, in both themes.
      if (y == 300.0) {
        QDir().mkpath(QStringLiteral("kit_table"));
        for (const bool dark : {false, true}) {
          h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
          settle(h);
          EXPECT_TRUE(h.harness.save_png(
              QStringLiteral("kit_table/wide-scrolled-%1-%2.png").arg(QString::fromLatin1(lang), dark ? "dark" : "light")));
        }
        h.theme()->setMode(design::Theme::Mode::Light);
      }
    }
  }
}

// A table wider than its box keeps the cells scrolled out of sight aside for
// reuse, and a change of its row count resizes the grid, which destroys those
// cells there and then. That must not happen while the cells are still being
// told of the change (Qt aborts the program): rows come and go with the grid
// scrolled both ways, and the grid ends sized for the rows shown and its bar.
TEST(DashDataTableTest, RowsComingAndGoingWhileScrolledSidewaysKeepTheProgramRunning) {
  KitHarness h;
  auto* model = rowsModel(8, &h.harness.engine());
  ASSERT_TRUE(h.load(R"(
    DashDataTable { id: t; objectName: "t"; width: 400; pageSize: 20; rowKeyRole: "id"; trailingWidth: 60
      trailing: Component { Rectangle {
        readonly property var record: parent && parent.row !== undefined ? t.state_.rowAt(parent.row) : ({})
        width: 60; height: 20 } }
      columns: [{id: "name", label: "Name", width: 320}, {id: "id", label: "Key", width: 320},
                {id: "price", label: "Price", numeric: true, width: 320}] })",
                     500, 900));
  auto* table = h.find("t");
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  auto* grid = findItem(h.root, "tableGrid");
  ASSERT_NE(grid, nullptr);
  for (const int rows : {3, 8, 1, 6}) {
    // Scrolled to the far end and back, so the far columns' cells wait aside.
    grid->setProperty("contentX", grid->property("contentWidth").toReal() - grid->width());
    settle(h);
    grid->setProperty("contentX", 0);
    settle(h);
    if (model->rowCount() > rows) {
      model->removeRows(rows, model->rowCount() - rows);
    } else {
      while (model->rowCount() < rows) model->appendRow(rowsModel(1, model)->takeRow(0));
    }
    settle(h);
    // The rows, and under them the room of the bar that moves the columns.
    EXPECT_EQ(grid->height(), rows * 57 + 10) << rows;
  }
}

// Rows that change just before the table goes (its tab closed in the same
// turn) leave nothing to run on it afterwards: what the change asked for a
// turn later finds the table gone and does nothing.
TEST(DashDataTableTest, RowsChangedJustBeforeTheTableGoesLeaveNothingToRun) {
  KitHarness h;
  auto* model = rowsModel(3, &h.harness.engine());
  ASSERT_TRUE(h.load(R"(
    Column { objectName: "holder"; width: 600; height: 400
      property bool active: true
      // Keyed by a tab, as the pages' tab contents are.
      Repeater {
        model: parent.active ? ["tab"] : []
        delegate: DashDataTable { objectName: "t"; width: 600; rowKeyRole: "id"
          columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] } } })",
                     700, 500));
  auto* holder = h.find("holder");
  auto* table = findItem(h.root, "t");
  ASSERT_TRUE(holder && table);
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  settle(h);
  auto* state = table->property("state_").value<QObject*>();
  ASSERT_TRUE(state);
  NoWarnings quiet;
  // The shown rows change (the grid follows a turn later), and in the same
  // turn the table goes.
  QMetaObject::invokeMethod(state, "rowsShownChanged");
  holder->setProperty("active", false);
  // The turn after: what was asked for runs while the table waits for deletion.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// A search, a sort or another page (also one that keeps the number of shown
// rows): every text cell, drawn cell and row slot then shows its new row (a
// slot that kept the record it read once from its row would act on the row
// shown there before: the wrong order, the wrong person).
TEST(DashDataTableTest, RowsReplacedShowTheirNewRecordsEverywhere) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(40, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { id: t; objectName: "t"; width: 640; pageSize: 10; searchHint: "Search"; rowKeyRole: "id"; trailingWidth: 60
        trailing: Component { Rectangle {
          readonly property var record: parent && parent.row !== undefined ? t.state_.rowAt(parent.row) : ({})
          objectName: "slot-" + (record.id || ""); width: 60; height: 20 } }
        cellViews: ({ price: drawn })
        Component { id: drawn; Text { objectName: "drawn"; text: "<" + record.name + ">" } }
        columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] })",
                       900, 900));
    auto* table = h.find("t");
    auto* state = table->property("state_").value<DashTableModel*>();
    ASSERT_NE(state, nullptr);
    QAbstractItemModelTester tester(state, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    auto* grid = findItem(h.root, "tableGrid");
    ASSERT_NE(grid, nullptr);
    // What the grid shows at each cell (cells it keeps aside for reuse are not drawn).
    auto shown = [&] {
      std::map<int, std::tuple<QString, QString, QString>> rows;  // shown row -> name cell, drawn, slot
      const bool mirrored = state->mirrored();
      for (int row = 0; row < state->rowCount(); ++row) {
        for (int column = 0; column < state->columnCount(); ++column) {
          QQuickItem* cell = nullptr;
          QMetaObject::invokeMethod(grid, "itemAtCell", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(QPoint, QPoint(column, row)));
          if (!cell) continue;
          const int logical = mirrored ? state->columnCount() - 1 - column : column;
          if (logical == 0) std::get<0>(rows[row]) = cell->property("text").toString();
          for (auto* child : cell->findChildren<QQuickItem*>()) {
            if (child->objectName() == "drawn") std::get<1>(rows[row]) = child->property("text").toString();
            if (child->objectName().startsWith("slot-")) std::get<2>(rows[row]) = child->objectName();
          }
        }
      }
      return rows;
    };
    auto expect_rows = [&](const std::vector<int>& ids, const char* what) {
      const auto rows = shown();
      ASSERT_EQ(rows.size(), ids.size()) << lang << " " << what;
      int i = 0;
      for (const auto& [row, cells] : rows) {
        const int id = ids[static_cast<size_t>(i++)];
        EXPECT_EQ(std::get<0>(cells), QStringLiteral("Item %1").arg(id)) << lang << " " << what << " row " << row;
        EXPECT_EQ(std::get<1>(cells), QStringLiteral("<Item %1>").arg(id)) << lang << " " << what << " row " << row;
        EXPECT_EQ(std::get<2>(cells), QStringLiteral("slot-r%1").arg(id)) << lang << " " << what << " row " << row;
      }
    };
    expect_rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "first page");
    state->setQuery("item 1");  // 1, 10..19: still ten rows on the first page
    settle(h);
    expect_rows({1, 10, 11, 12, 13, 14, 15, 16, 17, 18}, "searched");
    state->sortBy("price");
    state->sortBy("price");  // descending
    settle(h);
    expect_rows({19, 18, 17, 16, 15, 14, 13, 12, 11, 10}, "sorted");
    state->setQuery("item 3");  // 3, 30..39, sorted: fewer rows on the page, then more
    settle(h);
    expect_rows({39, 38, 37, 36, 35, 34, 33, 32, 31, 30}, "searched again");
    state->setQuery("item 2");
    state->goPage(1);
    settle(h);
    expect_rows({2}, "second page of the search");
    state->goPage(0);
    settle(h);
    expect_rows({29, 28, 27, 26, 25, 24, 23, 22, 21, 20}, "back to its first page");
  }
}

// A search that leaves fewer rows, or none: the cells past the new end are let
// go of by the grid after the rows' news, and until then their drawn views and
// row slots keep the row they showed. A view that reads its record's fields
// as the pages do (a record or nothing) never meets an empty one.
TEST(DashDataTableTest, RowsNarrowedByASearchLeaveNoViewOverAnEmptyRecord) {
  for (const char* lang : {"en", "ar"}) {
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(12, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { id: t; objectName: "t"; width: 640; pageSize: 20; searchHint: "Search"; rowKeyRole: "id"; trailingWidth: 60
        trailing: Component { Text {
          readonly property var record: parent && parent.row !== undefined ? t.state_.rowAt(parent.row) : null
          width: 60; height: 20; text: record ? record.name.toUpperCase() : "" } }
        cellViews: ({ price: drawn })
        Component { id: drawn; Text {
          readonly property var record: parent && parent.record ? parent.record : null
          text: record ? record.name.length + ":" + record.id : "" } }
        columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] })",
                       900, 900));
    auto* table = h.find("t");
    auto* state = table->property("state_").value<DashTableModel*>();
    ASSERT_NE(state, nullptr);
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    NoWarnings quiet;
    for (const char* query : {"item 1", "item 11", "nothing like it", "", "item 2"}) {
      state->setQuery(QString::fromLatin1(query));
      settle(h);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(state->shownCount(), 1) << lang;  // "Item 2" alone
  }
}

// A grid wider than its table shows its rows' start first: the first column,
// at the right end right to left.
TEST(DashDataTableTest, AWideGridStartsAtTheRowsStart) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = QByteArray(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    auto* model = rowsModel(3, &h.harness.engine());
    ASSERT_TRUE(h.load(R"(
      DashDataTable { objectName: "t"; width: 400; rowKeyRole: "id"
        columns: [{id: "name", label: "Name", width: 300}, {id: "price", label: "Price", numeric: true, width: 300}] })",
                       900, 600));
    auto* table = h.find("t");
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QRectF box = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
    QRectF first;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->property("logicalColumn").toInt() == 0 && item->property("shownRow").isValid() &&
          item->property("shownRow").toInt() == 0)
        first = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      for (const auto children = item->childItems(); auto* child : children) walk(child);
    };
    walk(h.harness.window()->contentItem());
    ASSERT_FALSE(first.isNull()) << lang;
    if (rtl) {
      EXPECT_NEAR(first.right(), box.right() - 8, 1.0) << lang;
    } else {
      EXPECT_NEAR(first.left(), box.left() + 8, 1.0) << lang;
    }
    // The header scrolls with the grid: the first header over the first column.
    QRectF header;
    std::function<void(QQuickItem*)> find_header = [&](QQuickItem* item) {
      if (item->property("text").toString() == "NAME") header = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      for (const auto children = item->childItems(); auto* child : children) find_header(child);
    };
    find_header(h.harness.window()->contentItem());
    ASSERT_FALSE(header.isNull()) << lang;
    if (rtl) {
      EXPECT_NEAR(header.right() + 8, first.right(), 1.0) << lang;
    } else {
      EXPECT_NEAR(header.left() - 8, first.left(), 1.0) << lang;
    }
  }
}

// A table wider than its window, as the employees table is, keeps every cell
// under its header in both directions while its rows come and go: the rows
// arriving after the first layout, a search that leaves none and then some,
// a search that leaves fewer, and the whole list again.
TEST(DashDataTableTest, AWideTableKeepsItsCellsUnderTheirHeadersAsRowsComeAndGo) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = QByteArray(lang) == "ar";
    KitHarness h(QString::fromLatin1(lang));
    constexpr int kColumns = 8;
    auto* model = new QStandardItemModel(&h.harness.engine());
    QHash<int, QByteArray> roles{{Qt::UserRole, "id"}};
    for (int c = 0; c < kColumns; ++c) roles[Qt::UserRole + 1 + c] = QByteArray("c") + QByteArray::number(c);
    model->setItemRoleNames(roles);
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
      columns << QStringLiteral("{id: \"c%1\", label: \"Col%1\", width: 180}").arg(c);
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashDataTable { objectName: "t"; width: 700; pageSize: 10; searchHint: "Search"; rowKeyRole: "id"
        columns: [%1] })").arg(columns.join(u',')), 900, 900));
    auto* table = h.find("t");
    auto* state = table->property("state_").value<DashTableModel*>();
    ASSERT_NE(state, nullptr);
    table->setProperty("source", QVariant::fromValue<QObject*>(model));
    settle(h);
    // The rows arrive after the table was laid out empty.
    for (int i = 0; i < 30; ++i) {
      auto* it = new QStandardItem;
      it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole);
      for (int c = 0; c < kColumns; ++c) it->setData(QStringLiteral("Row %1 %2").arg(i).arg(c), Qt::UserRole + 1 + c);
      model->appendRow(it);
    }
    settle(h);
    auto check = [&](const char* what, int rows) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(state->rowCount(), rows) << lang << " " << what;
      std::map<QString, QRectF> headers;
      std::map<std::pair<int, int>, QRectF> cells;  // (shown row, column) -> place
      auto* grid = findItem(h.root, "tableGrid");
      const QRectF view = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->property("logicalColumn").isValid()) {
          if (r.intersects(view)) cells[{item->property("shownRow").toInt(), item->property("logicalColumn").toInt()}] = r;
        } else if (item->property("text").toString().startsWith("COL")) {
          headers[item->property("text").toString()] = r;
        }
        for (const auto children = item->childItems(); auto* child : children) walk(child);
      };
      walk(h.harness.window()->contentItem());
      ASSERT_FALSE(cells.empty()) << lang << " " << what;
      int shown_rows = 0;
      for (const auto& [at, cell] : cells) {
        shown_rows = std::max(shown_rows, at.first + 1);
        const QString label = QStringLiteral("COL%1").arg(at.second);
        ASSERT_TRUE(headers.count(label)) << lang << " " << what << " " << label.toStdString();
        const QRectF& header = headers[label];
        if (rtl) {
          EXPECT_NEAR(header.right() + 8, cell.right(), 1.0) << lang << " " << what << " " << label.toStdString();
        } else {
          EXPECT_NEAR(header.left() - 8, cell.left(), 1.0) << lang << " " << what << " " << label.toStdString();
        }
      }
      EXPECT_EQ(shown_rows, rows) << lang << " " << what;
      // The row starts at the table's reading side: its first column is shown.
      EXPECT_TRUE(cells.count({0, 0})) << lang << " " << what;
    };
    check("rows arrived", 10);
    state->setQuery("row 1");  // 1, 10..19: as many rows, changed in place
    settle(h);
    check("searched", 10);
    state->setQuery("nobody");
    settle(h);
    state->setQuery("row 2");  // 2, 20..29: a page of ten
    settle(h);
    check("none, then some", 10);
    state->setQuery("row 3");  // one row
    settle(h);
    check("fewer", 1);
    state->setQuery("row 1");  // 1, 10..19
    settle(h);
    check("more", 10);
    state->setQuery(QString());
    settle(h);
    check("all again", 10);
  }
}

TEST(DashDataTableTest, PagesSearchesAndRemembersItsStateForThePage) {
  KitHarness h;
  auto memory = std::make_shared<app::DashListMemory>([] { return app::ScopeNow{}; });
  auto* model = rowsModel(25, &h.harness.engine());
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 640; pageSize: 10; searchHint: "Search"; rowKeyRole: "id"; memoryPath: "/orders"
      columns: [{id: "name", label: "Name", hideable: true}, {id: "price", label: "Price", numeric: true, width: 120}] })",
                     900, 900));
  auto* table = h.find("t");
  auto* state = table->property("state_").value<DashTableModel*>();
  ASSERT_NE(state, nullptr);
  QAbstractItemModelTester tester(state, QAbstractItemModelTester::FailureReportingMode::Fatal);
  state->setMemory(memory);
  table->setProperty("source", QVariant::fromValue<QObject*>(model));
  EXPECT_EQ(state->pageCount(), 3);
  settle(h);
  EXPECT_EQ(state->rowCount(), 10);
  auto* pager = table->findChild<QQuickItem*>("tablePagination");
  ASSERT_TRUE(pager->isVisible());
  // The pager's buttons carry hover hints; they are driven by the keyboard here.
  auto* next = pager->findChild<QQuickItem*>("nextPage");
  // Each arrow is named with the page it goes to; at an end, the arrow that goes nowhere with the page that
  // is the end ("Previous" alone said nothing of what it pages, on every first page of every list).
  const auto readName = [&](const char* arrow) {
    return QAccessible::queryAccessibleInterface(pager->findChild<QQuickItem*>(arrow))->text(QAccessible::Name);
  };
  EXPECT_EQ(readName("nextPage"), "Next, Page 2 of 3");
  EXPECT_EQ(readName("previousPage"), "Previous, Page 1 of 3 is the first");
  next->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(h.harness.window(), Qt::Key_Space);
  EXPECT_EQ(readName("previousPage"), "Previous, Page 1 of 3");
  QTest::keyClick(h.harness.window(), Qt::Key_Space);
  EXPECT_EQ(state->page(), 2);
  EXPECT_EQ(readName("nextPage"), "Next, Page 3 of 3 is the last");
  EXPECT_EQ(state->rowCount(), 5);
  EXPECT_EQ(state->data(state->index(0, 0), Qt::DisplayRole).toString(), "Item 20");
  // Sorting descending by price, hiding a column, then a search that leaves 1 row.
  state->sortBy("price");
  state->sortBy("price");
  EXPECT_EQ(state->data(state->index(0, 0), Qt::DisplayRole).toString(), "Item 24");
  state->setQuery("item 1");
  EXPECT_EQ(state->searchedCount(), 11);  // 1, 10..19
  state->setQuery("  ITEM 24 ");
  EXPECT_EQ(state->shownCount(), 1);
  EXPECT_FALSE(pager->isVisible());
  state->toggleColumn("name");
  EXPECT_EQ(state->columnCount(), 1);
  state->setQuery("");
  state->goPage(1);

  // A second table on the same page restores search, hidden columns, sort and page.
  KitHarness h2;
  ASSERT_TRUE(h2.load(R"(
    DashDataTable { objectName: "t"; width: 640; pageSize: 10; memoryPath: "/orders"; rowKeyRole: "id"
      columns: [{id: "name", label: "Name", hideable: true}, {id: "price", label: "Price", numeric: true, width: 120}] })"));
  auto* state2 = h2.find("t")->property("state_").value<DashTableModel*>();
  state2->setMemory(memory);
  EXPECT_EQ(state2->hiddenColumns(), QStringList{"name"});
  EXPECT_EQ(state2->sortColumn(), "price");
  EXPECT_TRUE(state2->sortDescending());
  h2.find("t")->setProperty("source", QVariant::fromValue<QObject*>(rowsModel(25, &h2.harness.engine())));
  EXPECT_EQ(state2->page(), 1);  // the remembered page waited for the rows
  // New figures for the same rows keep the page, whether it was remembered or
  // moved to by hand (after a visit to the first page).
  auto* other = qobject_cast<QStandardItemModel*>(state2->source());
  other->item(3)->setData(QStringLiteral("Item 3, renamed"), Qt::UserRole + 2);
  EXPECT_EQ(state2->page(), 1);
  state2->goPage(0);
  other->item(4)->setData(QStringLiteral("Item 4, renamed"), Qt::UserRole + 2);
  state2->goPage(2);
  other->item(5)->setData(QStringLiteral("Item 5, renamed"), Qt::UserRole + 2);
  EXPECT_EQ(state2->page(), 2);
  // Rows replaced by a list with other keys send the page back to 0.
  other->item(0)->setData(QStringLiteral("changed"), Qt::UserRole + 1);
  EXPECT_EQ(state2->page(), 0);
}

// A column with a sort role shows one text and sorts by another (a date shown
// in words, sorted by its ISO text); an empty key sorts last. The search
// matches what is shown, as a person reads it.
TEST(DashDataTableTest, AColumnSortsByItsSortRoleAndIsSearchedByWhatItShows) {
  KitHarness h;
  auto* model = new QStandardItemModel(&h.harness.engine());
  model->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "when"}, {Qt::UserRole + 3, "when_key"}});
  const std::vector<std::array<const char*, 3>> rows = {{"a", "8 Oct", "2026-10-08T07:00:00.000Z"},
                                                        {"b", "30 Sep", "2026-09-30T07:00:00.000Z"},
                                                        {"c", "Still open", ""},
                                                        {"d", "1 Oct", "2026-10-01T07:00:00.000Z"}};
  for (const auto& [id, when, key] : rows) {
    auto* it = new QStandardItem;
    it->setData(QString::fromUtf8(id), Qt::UserRole + 1);
    it->setData(QString::fromUtf8(when), Qt::UserRole + 2);
    it->setData(QString::fromUtf8(key), Qt::UserRole + 3);
    model->appendRow(it);
  }
  ASSERT_TRUE(h.load(R"(
    DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"
      columns: [{id: "when", label: "When", sortRole: "when_key"}] })"));
  auto* state = h.find("t")->property("state_").value<DashTableModel*>();
  h.find("t")->setProperty("source", QVariant::fromValue<QObject*>(model));
  state->sortBy("when");
  QStringList shown;
  for (int r = 0; r < state->rowCount(); ++r) shown << state->data(state->index(r, 0), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, (QStringList{"30 Sep", "1 Oct", "8 Oct", "Still open"}));
  state->setQuery("oct");
  EXPECT_EQ(state->searchedCount(), 2);
  state->setQuery("2026-10");  // the hidden sort key is not searched
  EXPECT_EQ(state->searchedCount(), 0);
}

TEST(DashDataTableTest, WidthsLoadingErrorAndEmptyStates) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property bool loading: false
    property string error: ""
    ListModel { id: rows; ListElement { name: "Latte"; price: 45 } }
    property string tapped
    DashDataTable { objectName: "t"; width: 1000; pageSize: 20; source: rows; loading: root.loading; error: root.error
      rowsPressable: true; onRowTapped: (row, record) => root.tapped = record.name
      columns: [{id: "a", role: "name", label: "A", flex: 1, minWidth: 100}, {id: "b", role: "name", label: "B", flex: 1, minWidth: 100}, {id: "c", role: "price", label: "C", width: 200}] })",
                     1100, 700));
  auto* t = h.find("t");
  const auto widths = t->property("widths").toList();
  ASSERT_EQ(widths.size(), 3);
  EXPECT_DOUBLE_EQ(widths[0].toDouble(), 392);
  EXPECT_DOUBLE_EQ(widths[2].toDouble(), 200);
  auto* grid = t->findChild<QQuickItem*>("tableGrid");
  EXPECT_TRUE(grid->isVisible());
  settle(h);
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, grid->mapToScene(QPointF(100, 20)).toPoint());
  EXPECT_EQ(h.root->property("tapped").toString(), "Latte");
  h.root->setProperty("error", "Network down");
  EXPECT_TRUE(t->findChild<QQuickItem*>("tableError")->isVisible());
  h.root->setProperty("loading", true);  // a plain reload shows skeletons over the old error
  EXPECT_FALSE(t->findChild<QQuickItem*>("tableError")->isVisible());
  h.root->setProperty("loading", false);
  h.root->setProperty("error", "");
  t->setProperty("query", "mocha");
  EXPECT_TRUE(t->findChild<QQuickItem*>("tableEmpty")->isVisible());
}

// A row's keyboard stop reads as its first cell shows it: a cell the page
// draws with other words than its column's text (a date drawn from the time
// it sorts by) reads as those words, not as the text it sorts by; a page
// that names its rows keeps its names.
TEST(DashDataTableTest, ARowReadsAsItsFirstCellIsDrawn) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "rows named by the page" : "rows named by their first cell");
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      ListModel { id: rows
        ListElement { key: "a"; at: "2027-01-03T07:29:00.000Z"; when: "3 Jan, 09:29"; name: "Milk" }
        ListElement { key: "b"; at: "2027-01-03T07:10:00.000Z"; when: "3 Jan, 09:10"; name: "Dough" } }
      Component { id: dateCell; Text { text: parent && parent.record ? parent.record.when : "" } }
      DashDataTable { objectName: "t"; width: 700; source: rows; rowKeyRole: "key"
        rowLabel: %1
        cellViews: ({ at: dateCell })
        columns: [{id: "at", label: "Date", width: 200}, {id: "name", label: "Ingredient", flex: 1}] })")
                           .arg(named ? "(r) => r ? \"Waste of \" + r.name : \"\"" : "null"),
                       800, 400));
    settle(h);
    auto* grid = h.find("t")->findChild<QQuickItem*>("tableGrid");
    ASSERT_TRUE(grid);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* first = table->tableInterface()->cellAt(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(QAccessible::Name).toStdString(), named ? "Waste of Milk" : "3 Jan, 09:29");
  }
}

// A column whose header shows no words (one of check boxes, one of marks) is
// read by the name the page gives it, the rest by the words they show; a
// header with neither reads nothing, as before.
TEST(DashDataTableTest, AHeaderWithoutWordsIsReadByTheNameItIsGiven) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows
      ListElement { key: "a"; name: "Latte"; done: "Measured" }
      ListElement { key: "b"; name: "Mocha"; done: "" } }
    DashDataTable { objectName: "t"; width: 700; source: rows; rowKeyRole: "key"
      columns: [{id: "name", label: "Name", semanticLabel: "Not this", flex: 2},
                {id: "done", label: "", semanticLabel: "Status", width: 48},
                {id: "key", label: "", width: 48}] })",
                     800, 400));
  settle(h);
  auto* grid = h.find("t")->findChild<QQuickItem*>("tableGrid");
  ASSERT_TRUE(grid);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  ASSERT_TRUE(table && table->tableInterface());
  EXPECT_EQ(table->tableInterface()->columnDescription(0), QStringLiteral("Name"));
  EXPECT_EQ(table->tableInterface()->columnDescription(1), QStringLiteral("Status"));
  EXPECT_EQ(table->tableInterface()->columnDescription(2), QString());
  QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 1);
  ASSERT_TRUE(cell && cell->tableCellInterface());
  ASSERT_EQ(cell->tableCellInterface()->columnHeaderCells().size(), 1);
  EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Status"));
}

// A screen reader reads the table as a table: its rows and visible columns,
// each cell at its row and column under its column's header, the row's
// keyboard stop as the row's first cell (named by the row) whose press opens
// the row; Up and Down move between the rows' stops, in either language.
TEST(DashDataTableTest, ReadsAsATableOfRowsAndCellsAndArrowsMoveBetweenRows) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(language);
    ASSERT_TRUE(h.load(R"(
      ListModel { id: rows
        ListElement { key: "a"; name: "Ibrahim Mansour"; phone: "0100"; points: 40 }
        ListElement { key: "b"; name: "Yasmin Ibrahim"; phone: "0111"; points: 12 }
        ListElement { key: "c"; name: "Omar Said"; phone: "0122"; points: 7 } }
      property string tapped
      DashDataTable { objectName: "t"; width: 900; source: rows; rowKeyRole: "key"; rowsPressable: true
        onRowTapped: (row, record) => root.tapped = record.name
        trailingWidth: 80
        trailing: Component { DashButton { objectName: "edit-" + parent.row; text: "Edit" } }
        columns: [{id: "name", label: "Name", flex: 2}, {id: "phone", label: "Phone", flex: 1},
                  {id: "points", label: "Points", flex: 1, numeric: true}] })",
                       1000, 600));
    settle(h);
    auto* grid = h.find("t")->findChild<QQuickItem*>("tableGrid");
    ASSERT_TRUE(grid);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->tableInterface()->rowCount(), 3);
    // The three columns and the rows' trailing controls in a column of their own.
    EXPECT_EQ(table->tableInterface()->columnCount(), 4);
    EXPECT_EQ(table->childCount(), 12);
    QAccessibleInterface* phone = table->tableInterface()->cellAt(1, 1);
    ASSERT_TRUE(phone && phone->tableCellInterface());
    EXPECT_EQ(phone->role(), QAccessible::Cell);
    EXPECT_EQ(phone->text(QAccessible::Name), QStringLiteral("0111"));
    EXPECT_EQ(phone->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(phone->tableCellInterface()->columnIndex(), 1);
    ASSERT_EQ(phone->tableCellInterface()->columnHeaderCells().size(), 1);
    EXPECT_EQ(phone->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Phone"));
    EXPECT_EQ(phone->parent(), table);
    EXPECT_EQ(table->indexOfChild(phone), 5);  // after the first row's three cells and its controls' cell
    // A row's control stands in its row's cell, whichever way a reader goes: down from the table or up from it.
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(findItem(h.root, QStringLiteral("edit-1")));
    ASSERT_TRUE(edit);
    QAccessibleInterface* holder = edit->parent();
    ASSERT_TRUE(holder && holder->tableCellInterface());
    EXPECT_EQ(holder->tableCellInterface()->rowIndex(), 1);
    EXPECT_GE(holder->indexOfChild(edit), 0);
    EXPECT_EQ(holder->parent(), table);
    // Under its own header, not the last column's: the points cell holds no control.
    EXPECT_EQ(holder->tableCellInterface()->columnIndex(), 3);
    EXPECT_EQ(table->tableInterface()->cellAt(1, 3), holder);
    EXPECT_GE(table->indexOfChild(holder), 0);
    ASSERT_EQ(holder->tableCellInterface()->columnHeaderCells().size(), 1);
    EXPECT_EQ(holder->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name),
              QString::fromUtf8(std::string(language) == "ar" ? "إجراءات" : "Actions"));
    EXPECT_EQ(table->tableInterface()->cellAt(1, 2)->childCount(), 0);
    // The row's stop is its first cell.
    QAccessibleInterface* first = table->tableInterface()->cellAt(0, 0);
    ASSERT_TRUE(first && first->tableCellInterface());
    EXPECT_EQ(first->role(), QAccessible::Cell);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Ibrahim Mansour"));
    EXPECT_TRUE(first->state().focusable);
    auto* stop = qobject_cast<QQuickItem*>(first->object());
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->objectName(), QStringLiteral("tableRow-a"));
    // Each cell stands where it is drawn, the row's stop too (its ring spans the row).
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
        ASSERT_TRUE(cell);
        auto* item = qobject_cast<QQuickItem*>(cell->object());
        ASSERT_TRUE(item);
        if (column == 0) item = item->parentItem();  // the stop stands in its cell
        const QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_EQ(cell->rect(), QRect(h.harness.window()->mapToGlobal(drawn.topLeft().toPoint()), drawn.size().toSize()))
            << row << "," << column;
      }
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(h.root->property("tapped").toString(), QStringLiteral("Ibrahim Mansour"));
    // The arrows: down to the next rows, no further than the last, and up again.
    stop->forceActiveFocus(Qt::TabFocusReason);
    auto* w = h.harness.window();
    const auto focused = [&] { return w->activeFocusItem() ? w->activeFocusItem()->objectName() : QString(); };
    for (const auto& [key, expected] : std::vector<std::pair<Qt::Key, const char*>>{
             {Qt::Key_Down, "tableRow-b"}, {Qt::Key_Down, "tableRow-c"}, {Qt::Key_Down, "tableRow-c"},
             {Qt::Key_Up, "tableRow-b"}}) {
      QTest::keyClick(w, key);
      EXPECT_EQ(focused(), QString::fromLatin1(expected));
    }
    EXPECT_TRUE(w->activeFocusItem()->property("focusShown").toBool()) << "the ring shows where the arrows put it";
  }
}

// A cell a page draws itself reads what it draws, not the record's value
// under it (a fraction drawn as a percent, a role's key drawn as its label, a
// flag drawn as a pill), and the table and a chart read by the heading they
// stand under when the page gives them no name (not by the title of a
// section standing before them).
TEST(DashDataTableTest, ItsCellsReadWhatTheyShowAndItIsNamedByItsHeading) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows
      ListElement { key: "a"; name: "Ahmed Samir"; role: "teller Cashier"; roleLabel: "Cashier"; tax: "0.14"; active: true }
      ListElement { key: "b"; name: "Laila Ibrahim"; role: "branch_manager Branch manager"; roleLabel: "Branch manager"; tax: "0.05"; active: false } }
    Column {
      Column { Text { text: "Users"; Accessible.role: Accessible.Heading; Accessible.name: text } Text { text: "Everyone who signs in" } }
      // A section of its own before the table: its title is not the table's.
      Column { Text { text: "Delivery"; Accessible.role: Accessible.Heading; Accessible.name: text } Rectangle { width: 100; height: 40 } }
      DashDataTable { objectName: "t"; width: 900; source: rows; rowKeyRole: "key"; rowsPressable: true
        cellViews: ({ role: roleCell, tax: taxCell, active: activeCell })
        columns: [{id: "name", label: "Name", flex: 2}, {id: "role", label: "Role", flex: 1},
                  {id: "tax", label: "Tax", flex: 1}, {id: "active", label: "Status", flex: 1}] }
      Text { text: "Sales by day"; Accessible.role: Accessible.Heading; Accessible.name: text }
      DashLineChart { objectName: "chart"; width: 400; height: 200; labels: ["Mon", "Tue"]; series: [{ name: "Sales", values: [3, 5] }] }
    }
    Component { id: roleCell; Item { DashBadge { label: parent.parent.record.roleLabel } } }
    Component { id: taxCell; Item { Text { text: Math.round(Number(parent.parent.record.tax) * 100) + "%" } } }
    Component { id: activeCell; Item { DashStatusPill { label: parent.parent.record.active ? "Active" : "Inactive" } } })",
                     1000, 700));
  settle(h);
  auto* grid = h.find("t")->findChild<QQuickItem*>("tableGrid");
  ASSERT_TRUE(grid);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  ASSERT_TRUE(table && table->tableInterface());
  EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Users"));
  const std::vector<std::tuple<int, int, const char*>> cells = {
      {0, 1, "Cashier"}, {0, 2, "14%"}, {0, 3, "Active"}, {1, 1, "Branch manager"}, {1, 2, "5%"}, {1, 3, "Inactive"}};
  for (const auto& [row, column, shown] : cells) {
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    ASSERT_TRUE(cell) << row << "," << column;
    EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(shown)) << row << "," << column;
  }
  h.find("t")->setProperty("semanticLabel", "Accounts");
  EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Accounts"));
  QQuickItem* chart = nullptr;
  const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
    if (!chart && item->inherits("palvo::kit::LineChartPaint")) chart = item;
    for (QQuickItem* child : item->childItems()) look(child);
  };
  look(h.find("chart"));
  ASSERT_TRUE(chart);
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chart);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->role(), QAccessible::Chart);
  EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Sales by day"));
}

// A table's rows are one Tab stop, pressable or not: Tab comes to one row
// (the first, else the one the keyboard last stood on), then goes to the
// rows' controls in the rows' order, in either direction (also once a sort
// hands the cells to other rows); the arrows go on from row to row, and the
// row the keyboard left is the one Tab comes back to; Enter on a pressable
// row taps it, on another row nothing.
TEST(DashDataTableTest, TheRowsAreOneTabStopThenTheirControls) {
  for (const char* language : {"en", "ar"}) {
    for (const bool pressable : {true, false}) {
      SCOPED_TRACE(std::string(language) + (pressable ? ", pressable rows" : ", rows that do not press"));
      KitHarness h(language);
      ASSERT_TRUE(h.load(QStringLiteral(R"(
        ListModel { id: rows; ListElement { key: "a"; name: "Latte" } ListElement { key: "b"; name: "Mocha" } ListElement { key: "c"; name: "Chai" } }
        property string tapped
        DashButton { objectName: "before"; text: "Before" }
        DashDataTable { id: table; objectName: "t"; y: 60; width: 900; source: rows; rowKeyRole: "key"; rowsPressable: %1
          onRowTapped: (row, record) => root.tapped = record.name
          trailingWidth: 60
          trailing: Component { DashIconButton { objectName: "edit-" + (parent && parent.row !== undefined ? table.state_.rowAt(parent.row).name : ""); icon.name: "pencil"; label: "Edit" } }
          columns: [{id: "n", role: "name", label: "Name", flex: 1, minWidth: 100}] })").arg(pressable ? "true" : "false"),
                         1000, 500));
      settle(h);
      QQuickWindow* w = h.harness.window();
      auto stops = [&] {
        QStringList out;
        findItem(h.root, "before")->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 7; ++i) {
          QTest::keyClick(w, Qt::Key_Tab);
          QCoreApplication::processEvents();
          QQuickItem* f = w->activeFocusItem();
          if (!f || f->objectName() == QLatin1String("before")) break;
          out << (f->inherits("palvo::kit::DashTableRowFocusItem") ? "row " + f->property("semanticLabel").toString()
                                                                   : f->objectName());
        }
        return out;
      };
      const QStringList expected{"row Latte", "edit-Latte", "edit-Mocha", "edit-Chai"};
      EXPECT_EQ(stops().join(", ").toStdString(), expected.join(", ").toStdString());
      // Sorted the other way: the grid gives the cells to other rows, and Tab follows the rows as shown.
      QObject* state = h.find("t")->property("state_").value<QObject*>();
      QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, "n"));
      QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, "n"));
      for (int i = 0; i < 3; ++i) {
        settle(h);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
      }
      const QStringList sorted{"row Mocha", "edit-Mocha", "edit-Latte", "edit-Chai"};
      EXPECT_EQ(stops().join(", ").toStdString(), sorted.join(", ").toStdString());
      findItem(h.root, "before")->forceActiveFocus(Qt::TabFocusReason);
      QTest::keyClick(w, Qt::Key_Tab);
      QTest::keyClick(w, Qt::Key_Return);
      EXPECT_EQ(h.root->property("tapped").toString(), pressable ? "Mocha" : "");
      EXPECT_TRUE(w->activeFocusItem()->property("focusShown").toBool());
      // Down to the next row: Tab comes back to that one, where it stands among the rows' controls.
      QTest::keyClick(w, Qt::Key_Down);
      QCoreApplication::processEvents();
      ASSERT_TRUE(w->activeFocusItem());
      EXPECT_EQ(w->activeFocusItem()->property("semanticLabel").toString(), "Latte");
      EXPECT_EQ(stops().join(", ").toStdString(), QStringLiteral("edit-Mocha, row Latte, edit-Latte, edit-Chai").toStdString());
    }
  }
}

TEST(DashDataTableTest, ARowReportsIntentOnceThePointerRestsOnItOrGoesDown) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows; ListElement { key: "a"; name: "Latte" } ListElement { key: "b"; name: "Mocha" } ListElement { key: "c"; name: "Chai" } }
    property var intents: []
    DashDataTable { objectName: "t"; width: 900; source: rows; rowKeyRole: "key"; rowsPressable: true
      onRowIntent: (row, record) => root.intents = root.intents.concat([record.name])
      columns: [{id: "n", role: "name", label: "Name", flex: 1, minWidth: 100}] })",
                     1000, 400));
  settle(h);
  QQuickWindow* w = h.harness.window();
  auto intents = [&] { return h.root->property("intents").toStringList().join(",").toStdString(); };
  // The grid's rows are 57 high, in the model's order.
  auto* grid = h.find("tableGrid");
  ASSERT_TRUE(grid);
  auto rowCentre = [&](const char* name) {
    const int row = QString::fromLatin1(name) == QLatin1String("Latte") ? 0 : QString::fromLatin1(name) == QLatin1String("Mocha") ? 1 : 2;
    return grid->mapToScene(QPointF(100, row * 57 + 28)).toPoint();
  };
  // A rest that no run of this test reaches: passing over the rows reports
  // nothing, going down on one reports it at once.
  auto* table = h.find("t");
  table->setProperty("intentRest", 3'600'000);
  for (const char* row : {"Latte", "Mocha", "Chai"}) QTest::mouseMove(w, rowCentre(row));
  EXPECT_EQ(intents(), "");
  QTest::mousePress(w, Qt::LeftButton, {}, rowCentre("Chai"));
  EXPECT_EQ(intents(), "Chai");
  QTest::mouseRelease(w, Qt::LeftButton, {}, rowCentre("Chai"));
  // With the rest of 90 ms, the row the pointer comes to rest on reports.
  table->setProperty("intentRest", 90);
  QTest::mouseMove(w, rowCentre("Latte"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return intents() != "Chai"; }));
  EXPECT_EQ(intents(), "Chai,Latte");
  QTest::mouseRelease(w, Qt::LeftButton, {}, rowCentre("Chai"));
}

// Every item with that object name, in visual-tree order.
void findAll(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
  if (!root) return;
  if (root->objectName() == name) out << root;
  for (const auto children = root->childItems(); auto* c : children) findAll(c, name, out);
}

TEST(DashDataTableTest, PhoneCardsFollowThePhoneRolesAndTapLikeRows) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows
      ListElement { key: "r1"; name: "Latte"; price: 45; note: "hot" }
      ListElement { key: "r2"; name: "Mocha"; price: 55; note: "iced" } }
    property string tapped
    property string warmed
    DashDataTable { objectName: "t"; width: 360; source: rows; rowKeyRole: "key"; activeKey: "r2"
      rowsPressable: true
      onRowTapped: (row, record) => root.tapped = record.name
      onRowIntent: (row, record) => root.warmed = record.name
      trailing: Component { Text { objectName: "rowAction"; text: "⋯" } }
      trailingWidth: 40
      columns: [{id: "note", label: "Note", phoneRole: "hidden"}, {id: "price", label: "Price", numeric: true},
                {id: "name", label: "Name", phoneRole: "title"}] })",
                     360, 800));
  auto* t = h.find("t");
  ASSERT_TRUE(t->property("phone").toBool());
  settle(h);
  QList<QQuickItem*> cards, titles, labels, actions;
  findAll(t, "phoneCard", cards);
  findAll(t, "phoneCardTitle", titles);
  findAll(t, "phoneCardLabel", labels);
  findAll(t, "rowAction", actions);
  actions.removeIf([](QQuickItem* i) { return !i->isVisible(); });  // the hidden grid's own cells
  ASSERT_EQ(cards.size(), 2);
  ASSERT_EQ(titles.size(), 2);
  // The title column comes first whatever its place; the hidden column stays off.
  EXPECT_EQ(titles[0]->property("text").toString(), "Latte");
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->property("text").toString(), "Price");
  EXPECT_EQ(actions.size(), 2);  // the trailing view sits on every card's top line
  EXPECT_FALSE(cards[0]->property("selected").toBool());
  EXPECT_TRUE(cards[1]->property("selected").toBool());  // the active row's card
  click(h, cards[1]);
  EXPECT_EQ(h.root->property("tapped").toString(), "Mocha");

  // A caller's card replaces the default one and is pressable the same way.
  KitHarness h2;
  ASSERT_TRUE(h2.load(R"(
    ListModel { id: rows; ListElement { key: "r1"; name: "Latte" } ListElement { key: "r2"; name: "Mocha" } }
    property string tapped
    DashDataTable { objectName: "t"; width: 360; source: rows; rowKeyRole: "key"; rowsPressable: true
      onRowTapped: (row, record) => root.tapped = record.name
      rowLabel: (record) => record.key === "r2" ? "Order " + record.name : ""
      phoneCard: Component { Text { objectName: "mine"; height: 60; text: "Card " + record.name } }
      columns: [{id: "name", label: "Name"}] })",
                      360, 800));
  settle(h2);
  QList<QQuickItem*> mine, defaults, custom;
  findAll(h2.find("t"), "mine", mine);
  findAll(h2.find("t"), "phoneCard", defaults);
  findAll(h2.find("t"), "phoneCustomCard", custom);
  ASSERT_EQ(mine.size(), 2);
  EXPECT_EQ(mine[1]->property("text").toString(), "Card Mocha");
  for (auto* d : defaults) EXPECT_FALSE(d->isVisible());
  ASSERT_EQ(custom.size(), 2);
  EXPECT_EQ(custom[0]->property("semanticLabel").toString(), "Latte");  // no label given: the first cell
  EXPECT_EQ(custom[1]->property("semanticLabel").toString(), "Order Mocha");
  click(h2, custom[1]);
  EXPECT_EQ(h2.root->property("tapped").toString(), "Mocha");
}

// Rows that go by one name (two customers called alike) are told apart by
// the first shown cell that differs, for both the page's own label and the
// first cell; a row named alone keeps its bare name, and a row that comes to
// share its name takes the difference too.
TEST(DashDataTableTest, RowsNamedAlikeAreToldApartByTheirCells) {
  for (const bool labelled : {false, true}) {
    SCOPED_TRACE(labelled ? "the page's label" : "the first cell");
    NoWarnings guard;
    KitHarness h;
    ASSERT_TRUE(h.load(QString(R"(
      ListModel { id: rows
        ListElement { key: "c1"; name: "Habiba Mostafa"; phone: "01001110007"; visits: 3 }
        ListElement { key: "c2"; name: "Omar Nabil"; phone: "01001110008"; visits: 3 }
        ListElement { key: "c3"; name: "Habiba Mostafa"; phone: "01221110009"; visits: 3 } }
      function rename(row, name) { rows.setProperty(row, "name", name) }
      DashDataTable { objectName: "t"; width: 600; source: rows; rowKeyRole: "key"; rowsPressable: true
        %1
        columns: [{id: "name", label: "Name", width: 200}, {id: "visits", label: "Visits", width: 100},
                  {id: "phone", label: "Phone", width: 284}] })")
                               .arg(labelled ? "rowLabel: (record) => record.name" : ""),
                       1000, 600));
    settle(h);
    const auto name = [&](const char* key) {
      QList<QQuickItem*> stops;
      findAll(h.find("t"), QStringLiteral("tableRow-") + key, stops);
      QAccessibleInterface* reading = stops.isEmpty() ? nullptr : QAccessible::queryAccessibleInterface(stops.front());
      return reading ? reading->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name("c1"), "Habiba Mostafa, 01001110007");
    EXPECT_EQ(name("c3"), "Habiba Mostafa, 01221110009");
    EXPECT_EQ(name("c2"), "Omar Nabil");
    const auto rename = [&](int row, const char* to) {
      QMetaObject::invokeMethod(h.root, "rename", Q_ARG(QVariant, row), Q_ARG(QVariant, QString::fromLatin1(to)));
      settle(h);
    };
    rename(2, "Habiba Samir");
    EXPECT_EQ(name("c1"), "Habiba Mostafa") << "named alone again";
    rename(1, "Habiba Mostafa");
    EXPECT_EQ(name("c1"), "Habiba Mostafa, 01001110007");
    EXPECT_EQ(name("c2"), "Habiba Mostafa, 01001110008");
  }
}

// The active row and the row under the pointer are shaded across the whole
// grid; the shade follows the row through sorting and goes with its key.
TEST(DashDataTableTest, TheActiveAndHoveredRowsAreShadedAcrossTheGrid) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows
      ListElement { key: "r1"; name: "Latte"; price: 45 }
      ListElement { key: "r2"; name: "Mocha"; price: 55 }
      ListElement { key: "r3"; name: "Chai"; price: 35 } }
    property var active: "r2"
    DashDataTable { objectName: "t"; width: 600; source: rows; rowKeyRole: "key"; activeKey: root.active
      rowsPressable: true
      columns: [{id: "name", label: "Name", width: 300}, {id: "price", label: "Price", numeric: true, width: 284}] })",
                     1000, 600));
  settle(h);
  auto* t = h.find("t");
  auto* grid = t->findChild<QQuickItem*>("tableGrid");
  auto* active = t->findChild<QQuickItem*>("activeBand");
  auto* hover = t->findChild<QQuickItem*>("hoverBand");
  ASSERT_TRUE(grid && active && hover);
  ASSERT_TRUE(grid->isVisible());
  EXPECT_TRUE(active->isVisible());
  EXPECT_DOUBLE_EQ(active->y(), 57);  // the second row
  EXPECT_DOUBLE_EQ(active->width(), 584);
  EXPECT_EQ(active->property("color").value<QColor>(), h.theme()->primaryShade2());

  auto* state = t->property("state_").value<DashTableModel*>();
  state->sortBy("price");  // ascending: Chai, Latte, Mocha
  EXPECT_DOUBLE_EQ(active->y(), 2 * 57);
  h.root->setProperty("active", "r3");
  EXPECT_DOUBLE_EQ(active->y(), 0);
  h.root->setProperty("active", QVariant());
  EXPECT_FALSE(active->isVisible());

  // The pointer over the second row shades it; leaving the grid clears it.
  QTest::mouseMove(h.harness.window(), grid->mapToScene(QPointF(100, 57 + 20)).toPoint());
  settle(h);
  EXPECT_TRUE(hover->isVisible());
  EXPECT_DOUBLE_EQ(hover->y(), 57);
  QTest::mouseMove(h.harness.window(), QPoint(900, 580));
  settle(h);
  EXPECT_FALSE(hover->isVisible());
}

// The rule under each row is drawn at the row's foot, under every row but the
// last, for two and three rows (an even and an odd count of rules), in both
// themes, and a row's middle stays clear of it.
TEST(DashDataTableTest, EachRowButTheLastHasItsRuleAtItsFoot) {
  for (const int rows : {2, 3, 4}) {
    for (const bool dark : {false, true}) {
      KitHarness h;
      ASSERT_TRUE(h.load(R"(
        DashDataTable { objectName: "t"; width: 600
          columns: [{id: "name", label: "Name", width: 300}, {id: "price", label: "Price", numeric: true, width: 284}] })",
                         1000, 600));
      h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* t = h.find("t");
      t->setProperty("source", QVariant::fromValue<QObject*>(rowsModel(rows, &h.harness.engine())));
      settle(h);
      auto* grid = t->findChild<QQuickItem*>("tableGrid");
      ASSERT_TRUE(grid && grid->isVisible());
      const QImage shot = h.harness.window()->grabWindow();
      const QColor rule = h.theme()->divider();
      // Right of the name column's text, where only the rule can be.
      const auto at = [&](double y) { return shot.pixelColor(grid->mapToScene(QPointF(250, y)).toPoint()).rgb(); };
      for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(at(r * 57 + 28), shot.pixelColor(grid->mapToScene(QPointF(250, 2)).toPoint()).rgb())
            << rows << " rows, row " << r << (dark ? " dark" : " light");
        if (r < rows - 1) EXPECT_EQ(at(r * 57 + 56), rule.rgb()) << rows << " rows, row " << r << (dark ? " dark" : " light");
        else EXPECT_NE(at(r * 57 + 56), rule.rgb()) << rows << " rows, the last row" << (dark ? " dark" : " light");
      }
    }
  }
}

// The sort keys are read once per change of the rows: values changed in the
// source are sorted by their new keys.
TEST(DashDataTableTest, ASortFollowsValuesChangedInTheSource) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows; objectName: "rows"
      ListElement { name: "Latte"; price: "12" } ListElement { name: "Mocha"; price: "9" }
      ListElement { name: "Chai"; price: "100" } }
    DashDataTable { objectName: "t"; width: 600; pageSize: 10; source: rows
      columns: [{id: "name", label: "Name", width: 300}, {id: "price", label: "Price", numeric: true, width: 284}] })",
                     1000, 600));
  settle(h);
  auto* state = h.find("t")->property("state_").value<DashTableModel*>();
  auto* rows = h.root->findChild<QObject*>("rows");
  ASSERT_TRUE(state && rows);
  const auto names = [&] {
    QStringList out;
    for (int r = 0; r < state->shownCount(); ++r) out << state->rowAt(r).value("name").toString();
    return out;
  };
  state->sortBy("price");
  EXPECT_EQ(names(), QStringList({"Mocha", "Latte", "Chai"}));
  state->sortBy("name");
  EXPECT_EQ(names(), QStringList({"Chai", "Latte", "Mocha"}));
  QMetaObject::invokeMethod(rows, "setProperty", Q_ARG(int, 0), Q_ARG(QString, "price"), Q_ARG(QVariant, "1"));
  QMetaObject::invokeMethod(rows, "setProperty", Q_ARG(int, 2), Q_ARG(QString, "price"), Q_ARG(QVariant, "10"));
  settle(h);
  state->sortBy("price");
  EXPECT_EQ(names(), QStringList({"Latte", "Mocha", "Chai"}));
}

TEST(DashDataTableTest, SkeletonRowsDrawABarPerColumnSizedByItsWidth) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows }
    DashDataTable { objectName: "t"; width: 916; pageSize: 3; source: rows; loading: true
      columns: [{id: "a", label: "A", width: 100}, {id: "b", label: "B", width: 400}, {id: "c", label: "C", width: 20},
                {id: "d", label: "D", width: 380}] })",
                     1000, 700));
  settle(h);
  QList<QQuickItem*> bars;
  findAll(h.find("t"), "skeletonBar", bars);
  ASSERT_EQ(bars.size(), 12);  // three rows of four columns
  const double expected[] = {57, 160, 0, 160};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(bars[i]->width(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(bars[i]->height(), 16);
  }
}

TEST(DashCalendarTest, ArrowKeysMoveTheCursorAndEnterPicksAnAllowedDay) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string picked
    DashCalendar { objectName: "cal"; width: 296; month: "2024-03-01"; today: "2024-03-10"; selected: "2024-03-10"; disableAfterToday: true
                   onDayPicked: (d) => root.picked = d })"));
  auto* cal = h.find("cal");
  cal->forceActiveFocus();
  const int start = cal->property("cursor").toInt();
  QTest::keyClick(h.harness.window(), Qt::Key_Left);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_EQ(h.root->property("picked").toString(), "2024-03-09");
  QTest::keyClick(h.harness.window(), Qt::Key_Down);  // 16 March: after today, refused
  EXPECT_EQ(cal->property("cursor").toInt(), start - 1 + 7);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_EQ(h.root->property("picked").toString(), "2024-03-09");
  // Leaving the month moves it.
  for (int i = 0; i < 4; ++i) QTest::keyClick(h.harness.window(), Qt::Key_Up);
  EXPECT_EQ(cal->property("month").toString(), "2024-02-01");
}

TEST(DashDateRangePickerTest, TwoDaysInEitherOrderMakeTheRangeApplied) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var range: []
    DashDateRangePicker { objectName: "p"; x: 300; y: 10; presetKey: "custom"; from: "2024-03-01"; to: "2024-03-02"; today: "2024-03-20"
                          presets: [{key: "week", label: "This week"}]
                          onRangeChosen: (s, e) => root.range = [s, e] })",
                     800, 800));
  auto* p = h.find("p");
  EXPECT_EQ(p->property("label").toString(), QString::fromUtf8("01 Mar 2024 → 02 Mar 2024"));
  click(h, p->findChild<QQuickItem*>("rangeTrigger"));
  auto* content = p->property("popover").value<QObject*>()->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  QCoreApplication::processEvents();
  click(h, findItem(content, "day-2024-03-12"));
  EXPECT_EQ(p->property("start").toString(), "2024-03-12");  // a new range begins
  QMetaObject::invokeMethod(p, "pick", Q_ARG(QVariant, QStringLiteral("2024-03-05")));
  EXPECT_EQ(p->property("start").toString(), "2024-03-05");
  EXPECT_EQ(p->property("end").toString(), "2024-03-12");
  // The panel's spacing: the calendar 8 under the month bar, the footer's
  // content 8 under its line, each summary day 2 under its caption.
  const auto box = [&](const char* name) {
    QQuickItem* i = findItem(content, QString::fromLatin1(name));
    return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
  };
  EXPECT_DOUBLE_EQ(box("rangeCalendar").top() - box("rangeMonthBar").bottom(), 8);
  EXPECT_DOUBLE_EQ(box("applyRange").top() - box("rangeFooterLine").bottom(), 8);
  QQuickItem* startDay = findItem(content, "rangeStart");
  QQuickItem* caption = startDay->parentItem()->childItems().value(0);
  EXPECT_DOUBLE_EQ(startDay->y() - (caption->y() + caption->height()), 2);
  EXPECT_DOUBLE_EQ(box("rangeSummary").height(), caption->height() + 2 + startDay->height() + 20);
  click(h, findItem(content, "applyRange"));
  EXPECT_EQ(h.root->property("range").toStringList(), (QStringList{"2024-03-05", "2024-03-12"}));
}

// A single date's panel: its footer's line 12 under the calendar.
TEST(DashDateFieldTest, TheFooterStandsTwelveUnderTheCalendar) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashDateField { objectName: "d"; x: 20; y: 10; value: "2024-03-10"; today: "2024-03-20" })", 800, 800));
  auto* d = h.find("d");
  click(h, d->findChild<QQuickItem*>("dateTrigger"));
  QQuickItem* panel = d->property("popover").value<QObject*>()->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(panel, nullptr);
  QCoreApplication::processEvents();
  QQuickItem* calendar = findItem(panel, "dateCalendar");
  QQuickItem* line = findItem(panel, "dateFooterLine");
  ASSERT_TRUE(calendar && line);
  EXPECT_DOUBLE_EQ(line->mapToScene(QPointF(0, 0)).y() - calendar->mapToScene(QPointF(0, calendar->height())).y(), 12);
}

TEST(DashTimeFieldTest, TypedTimesCommitOnLeavingAndUnreadableTextIsReportedOnce) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: "09:30"
    property var reports: []
    DashTimeField { objectName: "tf"; x: 10; y: 10; value: root.owned
                    onChanged: (t) => { root.owned = t; root.reports = root.reports.concat([t]) } }
    DashTextInput { objectName: "other"; x: 10; y: 400; width: 100 })",
                     640, 600));
  auto* tf = h.find("tf");
  auto* field = tf->findChild<QQuickItem*>("timeBox")->findChild<QQuickItem*>("textField");
  auto* other = h.find("other")->findChild<QQuickItem*>("textField");
  field->forceActiveFocus();
  field->setProperty("text", QString());
  type(h.harness.window(), "1745");
  other->forceActiveFocus();
  EXPECT_EQ(h.root->property("owned").toString(), "17:45");
  field->forceActiveFocus();
  field->setProperty("text", QString());
  type(h.harness.window(), "9h30");
  other->forceActiveFocus();
  EXPECT_EQ(tf->property("unreadable").toString(), "9h30");
  EXPECT_TRUE(tf->findChild<QQuickItem*>("timeMessage")->isVisible());
  field->forceActiveFocus();
  other->forceActiveFocus();
  EXPECT_EQ(h.root->property("reports").toStringList(), (QStringList{"17:45", "9h30"}));
}

// The slot list follows a time being typed, and closes once the time has its
// minutes: it then stands over nothing a press was aimed at (a dialog's Save
// under it), and a press there reaches that control, not a slot.
TEST(DashTimeFieldTest, TheListFollowsATimeBeingTypedAndClosesOnceItHasItsMinutes) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string owned: ""
    property int saves: 0
    DashTimeField { objectName: "tf"; x: 10; y: 10; value: root.owned; defaultMinutes: 435
                    onChanged: (t) => root.owned = t }
    DashButton { objectName: "save"; x: 10; y: 120; text: "Save"; onClicked: root.saves += 1 })",
                     640, 600));
  auto* tf = h.find("tf");
  auto* field = tf->findChild<QQuickItem*>("timeBox")->findChild<QQuickItem*>("textField");
  QObject* pop = tf->property("popover").value<QObject*>();
  field->forceActiveFocus();
  type(h.harness.window(), "17");
  ASSERT_TRUE(QTest::qWaitFor([&] { return pop->property("opened").toBool(); }, 3000));
  auto* list = findItem(h.harness.window()->contentItem(), "timeSlots");
  ASSERT_NE(list, nullptr);
  // 17:00 is slot 68: in view, a little above the middle.
  EXPECT_EQ(list->property("contentY").toReal(), 68 * 40 - 96);
  type(h.harness.window(), ":00");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pop->property("visible").toBool(); }, 3000));
  click(h, h.find("save"));
  EXPECT_EQ(h.root->property("saves").toInt(), 1);
  EXPECT_EQ(h.root->property("owned").toString(), "17:00");
}

// A donut's own legend is made only where it shows: most donuts carry theirs
// outside, and a hidden one was made with every chart. Shown, it stands beside
// the donut when there is room, else under it, the chart as tall as both.
TEST(DashChartsTest, ADonutMakesItsLegendOnlyWhereItShowsIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashDonutChart { objectName: "bare"; size: 160; slices: [{label: "Cash", value: 1}, {label: "Card", value: 3}] }
      DashDonutChart { objectName: "under"; width: 200; size: 160; showLegend: true; slices: [{label: "Cash", value: 1}, {label: "Card", value: 3}] }
      DashDonutChart { objectName: "beside"; width: 600; size: 160; showLegend: true; slices: [{label: "Cash", value: 1}, {label: "Card", value: 3}] }
    })"));
  const auto legends = [&h](const char* name) {
    int n = 0;
    for (QObject* o : h.find(name)->findChildren<QObject*>())
      if (QString::fromLatin1(o->metaObject()->className()).startsWith("DashChartLegend")) ++n;
    return n;
  };
  EXPECT_EQ(legends("bare"), 0);
  EXPECT_DOUBLE_EQ(h.find("bare")->implicitHeight(), 160);
  EXPECT_EQ(legends("under"), 1);
  EXPECT_GT(h.find("under")->implicitHeight(), 160 + 16);
  EXPECT_EQ(legends("beside"), 1);
  EXPECT_DOUBLE_EQ(h.find("beside")->implicitHeight(), 160);
}

TEST(DashChartsTest, HoverSelectsACategoryAndLeavingClearsIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashLineChart { objectName: "c"; x: 0; y: 0; width: 464; labels: ["Mon", "Tue", "Wed"]
                    series: [{name: "Sales", values: [10, 20, 30], color: Theme.accent}] }
    DashDonutChart { objectName: "d"; x: 0; y: 280; size: 160; slices: [{label: "Cash", value: 1}, {label: "Card", value: 3}] })",
                     640, 480));
  auto* c = h.find("c");
  auto* w = h.harness.window();
  settle(h);
  QTest::mouseMove(w, QPoint(464 - 2, 120));
  QCoreApplication::processEvents();
  EXPECT_EQ(c->property("selected").toInt(), 2);
  EXPECT_TRUE(c->findChild<QQuickItem*>("chartTip")->isVisible());
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(464 - 2, 120));  // a mouse click keeps it
  EXPECT_EQ(c->property("selected").toInt(), 2);
  QTest::mouseMove(w, QPoint(600, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(c->property("selected").toInt(), -1);
  auto* d = h.find("d");
  QTest::mouseMove(w, QPoint(80 + 50, 280 + 30));  // upper right quarter: the first slice
  QCoreApplication::processEvents();
  EXPECT_EQ(d->property("selected").toInt(), 0);
}

// The line chart keeps the value labels at the reading side's end: in
// Arabic their band moves to the right of the plot, while the first category
// still stands at the plot's left edge. A chart read left to right in every
// language (`leftToRight`) keeps the band at the left in Arabic too.
TEST(DashChartsTest, TheLineChartsValueBandFollowsTheReadingSideUnlessLeftToRight) {
  struct Case {
    const char* lang;
    bool leftToRight;
    bool bandAtRight;
  };
  for (const Case& c : std::vector<Case>{{"en", false, false}, {"ar", false, true}, {"ar", true, false}, {"en", true, false}}) {
    SCOPED_TRACE(std::string(c.lang) + (c.leftToRight ? " left to right" : ""));
    KitHarness h(QString::fromLatin1(c.lang));
    ASSERT_TRUE(h.load(QString(R"(
      DashLineChart { objectName: "c"; x: 0; y: 0; width: 464; axisWidth: 64; labels: ["Mon", "Tue", "Wed"]
                      leftToRight: %1
                      series: [{name: "Sales", values: [10, 20, 30], color: Theme.accent}] })").arg(c.leftToRight ? "true" : "false"),
                       640, 480));
    auto* chart = h.find("c");
    settle(h);
    auto* paint = chart->findChild<QQuickItem*>("linePaint");
    ASSERT_NE(paint, nullptr);
    std::vector<double> xs;
    for (int i = 0; i < 3; ++i) {
      chart->setProperty("selected", i);
      QVariantMap point;
      QMetaObject::invokeMethod(paint, "selectedPoint", Q_RETURN_ARG(QVariantMap, point), Q_ARG(int, 0));
      xs.push_back(point.value("x").toDouble());
    }
    EXPECT_LT(xs[0], xs[1]) << "the categories run from the left";
    EXPECT_LT(xs[1], xs[2]);
    if (c.bandAtRight) {
      EXPECT_DOUBLE_EQ(xs[0], 0);
      EXPECT_DOUBLE_EQ(xs[2], 464 - 64) << "the value band at the right";
    } else {
      EXPECT_DOUBLE_EQ(xs[0], 64) << "the value band at the left";
      EXPECT_DOUBLE_EQ(xs[2], 464);
    }
  }
}

// On a touch screen a tap toggles the category, a long press selects it, and
// a press anywhere else in the window clears the selection.
TEST(DashChartsTest, TouchTapsToggleALongPressSelectsAndAPressOutsideClears) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashLineChart { objectName: "c"; x: 0; y: 0; width: 464; labels: ["Mon", "Tue", "Wed"]
                    series: [{name: "Sales", values: [10, 20, 30], color: Theme.accent}] })",
                     640, 480));
  auto* c = h.find("c");
  auto* w = h.harness.window();
  settle(h);
  // The test owns the device (Qt leaves it registered, never deleted); it goes with the test.
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  const QPoint wed(420, 120);
  auto tap = [&](QPoint at) {
    QTest::touchEvent(w, touch).press(0, at, w);
    QCoreApplication::processEvents();
    QTest::touchEvent(w, touch).release(0, at, w);
    QCoreApplication::processEvents();
  };
  tap(wed);
  EXPECT_EQ(c->property("selected").toInt(), 2);
  EXPECT_FALSE(c->property("hoverSelection").toBool());
  tap(wed);
  EXPECT_EQ(c->property("selected").toInt(), -1) << "the same category tapped again clears it";

  // A long press selects (the hold made short for the test).
  for (QObject* handler : c->findChildren<QObject*>()) {
    if (handler->metaObject()->indexOfProperty("longPressThreshold") >= 0) handler->setProperty("longPressThreshold", 0.1);
  }
  QTest::touchEvent(w, touch).press(0, wed, w);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return c->property("selected").toInt() == 2; }));
  EXPECT_FALSE(c->property("hoverSelection").toBool());
  QTest::touchEvent(w, touch).release(0, wed, w);
  QCoreApplication::processEvents();
  EXPECT_EQ(c->property("selected").toInt(), 2) << "lifting the finger keeps it";

  // A press elsewhere in the window clears it.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(600, 400));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(600, 400));
  EXPECT_EQ(c->property("selected").toInt(), -1);
}

// The picker laid over a chart that finds its own elements: four 100-px
// bands here. A mouse selects by hovering and its click keeps the element; a
// finger toggles by tapping and moves it by sliding; a press elsewhere clears.
TEST(DashChartsTest, ThePickerTurnsPointerAndTouchIntoTheOneSelectionRule) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashChartPicker { objectName: "p"; x: 0; y: 0; width: 400; height: 200
                      elementAt: (x, y) => y < 160 ? Math.floor(x / 100) : -1 })",
                     640, 480));
  auto* p = h.find("p");
  auto* w = h.harness.window();
  settle(h);
  const auto selected = [&] { return p->property("selected").toInt(); };
  QTest::mouseMove(w, QPoint(150, 50));
  QCoreApplication::processEvents();
  EXPECT_EQ(selected(), 1);
  EXPECT_TRUE(p->property("hover").toBool());
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(150, 50));
  EXPECT_EQ(selected(), 1) << "a mouse click keeps it";
  QTest::mouseMove(w, QPoint(150, 180));
  QCoreApplication::processEvents();
  EXPECT_EQ(selected(), -1) << "hovering over no element selects none";
  QTest::mouseMove(w, QPoint(600, 400));
  QCoreApplication::processEvents();

  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  auto tap = [&](QPoint at) {
    QTest::touchEvent(w, touch).press(0, at, w);
    QCoreApplication::processEvents();
    QTest::touchEvent(w, touch).release(0, at, w);
    QCoreApplication::processEvents();
  };
  tap(QPoint(250, 50));
  EXPECT_EQ(selected(), 2);
  EXPECT_FALSE(p->property("hover").toBool());
  tap(QPoint(250, 50));
  EXPECT_EQ(selected(), -1) << "the same element tapped again clears it";
  // A slide from the first band to the last moves the selection; lifting keeps it.
  QTest::touchEvent(w, touch).press(0, QPoint(50, 50), w);
  QCoreApplication::processEvents();
  for (int x = 60; x <= 350; x += 10) {
    QTest::touchEvent(w, touch).move(0, QPoint(x, 50), w);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(selected(), 3);
  QTest::touchEvent(w, touch).release(0, QPoint(350, 50), w);
  QCoreApplication::processEvents();
  EXPECT_EQ(selected(), 3);
  // The owner's own choice goes in; a press outside clears it.
  p->setProperty("selected", 0);
  EXPECT_EQ(selected(), 0);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(600, 400));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(600, 400));
  EXPECT_EQ(selected(), -1);
}

// Qt's hold timer may fire a little before the hold's time has passed; a
// finger lifted then is told as a long press and also as a tap. The hold's
// choice stays, and the next press taps as before.
TEST(DashChartsTest, AHoldEndsInItsLongPressAloneThoughQtAlsoTellsATap) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashChartPicker { objectName: "p"; x: 0; y: 0; width: 400; height: 200
                      elementAt: (x, y) => Math.floor(x / 100) })",
                     640, 480));
  auto* p = h.find("p");
  auto* w = h.harness.window();
  settle(h);
  QObject* tapper = nullptr;
  for (QObject* handler : p->findChildren<QObject*>())
    if (handler->inherits("QQuickTapHandler")) tapper = handler;
  ASSERT_TRUE(tapper);
  const auto selected = [&] { return p->property("selected").toInt(); };
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  // The hold's signal as Qt's timer gives it, then a lift well inside the
  // threshold, which Qt tells as a tap as well.
  QTest::touchEvent(w, touch).press(0, QPoint(150, 50), w);
  QMetaObject::invokeMethod(tapper, "longPressed");
  EXPECT_EQ(selected(), 1);
  QTest::touchEvent(w, touch).release(0, QPoint(150, 50), w);
  EXPECT_EQ(selected(), 1) << "lifting after a hold keeps its choice";
  QTest::touchEvent(w, touch).press(0, QPoint(150, 50), w);
  QTest::touchEvent(w, touch).release(0, QPoint(150, 50), w);
  EXPECT_EQ(selected(), -1) << "the next tap toggles as before";
}

TEST(DashFiltersTest, TheFirstOptionMeansNoFilterAndExportOffersItsFormats) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var chosen: "none yet"
    property int excels: 0
    property int csvs: 0
    DashFilterSelect { objectName: "f"; x: 10; y: 10; label: "Branch"; filterValue: "z"
                       filterOptions: [{value: "z", label: "Zamalek"}, {value: "m", label: "Maadi"}]
                       onFilterChanged: (v) => root.chosen = v }
    DashExportButton { objectName: "plain"; x: 10; y: 100; enabled: false; onExcel: root.excels++ }
    property int intents: 0
    DashExportButton { objectName: "both"; x: 300; y: 100; csv: true; onExcel: root.excels++; onCsvRequested: root.csvs++
                       onIntent: root.intents++ })",
                     800, 600));
  // The keyboard reaching the button reports the intent, so what the export
  // needs is read ahead.
  h.find("both")->findChild<QQuickItem*>("exportButton")->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_GE(h.root->property("intents").toInt(), 1);
  auto* f = h.find("f");
  click(h, f->findChild<QQuickItem*>("selectTrigger"));
  auto* popover = f->property("popover").value<QObject*>();
  ASSERT_NE(popover, nullptr);
  QTest::keyClick(h.harness.window(), Qt::Key_Up);  // from Zamalek to the "all" row above it
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_FALSE(h.root->property("chosen").isValid());
  EXPECT_FALSE(popover->property("visible").toBool());
  click(h, h.find("plain")->findChild<QQuickItem*>("exportButton"));
  EXPECT_EQ(h.root->property("excels").toInt(), 0);
  auto* both = h.find("both");
  click(h, both->findChild<QQuickItem*>("exportButton"));
  auto* menu = both->findChild<QObject*>("exportMenu");
  EXPECT_TRUE(menu->property("visible").toBool());
  EXPECT_DOUBLE_EQ(menu->property("width").toDouble(), 224);
  QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1));
  EXPECT_EQ(h.root->property("csvs").toInt(), 1);
  EXPECT_FALSE(menu->property("visible").toBool());
}

// A list page keeps its filter as text ("" for none) and binds the select to
// it. Picked with the pointer, as a person picks, "All" gives the filter
// back, and its row is the one ticked; the same holds for an option whose
// value is itself an object.
TEST(DashFiltersTest, PickingAllWithThePointerClearsTheFilter) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property string status: ""
    property int reports: 0
    property var size: null
    readonly property var large: ({ ml: 400 })
    DashFilterSelect { objectName: "f"; x: 10; y: 10; label: "Status"; allLabel: "All statuses"
                       filterOptions: [{value: "completed", label: "Completed"}, {value: "voided", label: "Voided"}]
                       filterValue: root.status || undefined
                       onFilterChanged: (v) => { root.reports++; root.status = v === undefined ? "" : v } }
    DashSelect { objectName: "s"; x: 300; y: 10; width: 200; value: root.size
                 options: [{value: root.large, label: "Large"}]
                 onChanged: (v) => root.size = v })",
                     800, 600));
  auto* f = h.find("f");
  auto pick = [&](QQuickItem* select, int row) {
    click(h, select->findChild<QQuickItem*>("selectTrigger"));
    auto* popover = select->property("popover").value<QObject*>();
    ASSERT_NE(popover, nullptr);
    auto* list = popover->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);
    settle(h);
    click(h, palvo::testing::find_item(list, QStringLiteral("option%1").arg(row)));
    EXPECT_FALSE(popover->property("visible").toBool());
  };
  auto ticked = [&](QQuickItem* select, int row) {
    auto* list = select->property("popover").value<QObject*>()->property("contentItem").value<QQuickItem*>();
    return palvo::testing::find_item(list, QStringLiteral("option%1").arg(row))->property("isSelected").toBool();
  };
  auto label = [&](QQuickItem* select) {
    return select->findChild<QQuickItem*>("selectTrigger")->property("label").toString();
  };
  EXPECT_EQ(label(f), "All statuses");
  pick(f, 2);
  EXPECT_EQ(h.root->property("status").toString(), "voided");
  EXPECT_EQ(label(f), "Voided");
  for (int attempt = 0; attempt < 2; ++attempt) {
    pick(f, 0);
    EXPECT_EQ(h.root->property("status").toString(), "") << "attempt " << attempt;
    EXPECT_EQ(label(f), "All statuses");
    EXPECT_TRUE(ticked(f, 0));
    EXPECT_FALSE(ticked(f, 2));
  }
  // "All" while nothing is filtered reports nothing.
  EXPECT_EQ(h.root->property("reports").toInt(), 2);

  auto* s = h.find("s");
  pick(s, 0);
  EXPECT_EQ(label(s), "Large");
  EXPECT_TRUE(ticked(s, 0));
}

// A PNG of `width` × `height` pixels: a real one (one bit a pixel, so that
// even a large one stays small), or only its header when `header_only`.
QByteArray pngOf(int width, int height, bool header_only = false) {
  if (header_only) {
    // Signature, then the header chunk with its checksum: the size a reader
    // takes without decoding anything.
    QByteArray chunk("IHDR");
    for (int v : {width, height}) chunk += QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(8, '0'));
    chunk += QByteArray::fromHex("0100000000");  // 1 bit, greyscale
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char c : chunk) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    return QByteArray::fromHex("89504E470D0A1A0A0000000D") + chunk +
           QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(8, '0'));
  }
  QImage picture(width, height, QImage::Format_Mono);
  picture.fill(1);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// Writes a file of the test's own and gives its address.
QUrl writeFile(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return QUrl::fromLocalFile(f.fileName());
}

TEST(DashImageUploaderTest, RefusesByTheFirstBytesAndHandsOnAcceptedFiles) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var sent: null
    DashImageUploader { objectName: "u"; onUploadRequested: (f) => root.sent = f })"));
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) { return writeFile(dir, name, bytes); };
  const QByteArray png = pngOf(4, 4);
  auto* u = h.find("u");
  // A PDF named like a picture is refused by its content.
  QMetaObject::invokeMethod(u, "filePicked", Q_ARG(QVariant, write("logo.png", "%PDF-1.7 not an image")));
  EXPECT_EQ(u->property("error").toString(), h.kit()->text("uploader.notAnImage"));
  EXPECT_FALSE(h.root->property("sent").isValid() && !h.root->property("sent").isNull());
  QMetaObject::invokeMethod(u, "filePicked",
                            Q_ARG(QVariant, write("big.png", png + QByteArray(5'242'880 - png.size() + 1, '\0'))));
  EXPECT_EQ(u->property("error").toString(), h.kit()->text("uploader.tooLarge"));
  // A PNG's first bytes with no picture behind them cannot be drawn.
  QMetaObject::invokeMethod(u, "filePicked",
                            Q_ARG(QVariant, write("cut.png", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"))));
  EXPECT_EQ(u->property("error").toString(), h.kit()->text("uploader.processingFailed"));
  QMetaObject::invokeMethod(u, "filePicked", Q_ARG(QVariant, write("logo \"x\".bin", png)));
  EXPECT_EQ(u->property("error").toString(), "");
  EXPECT_TRUE(u->property("uploading").toBool());
  const auto sent = h.root->property("sent").toMap();
  EXPECT_EQ(sent.value("contentType").toString(), "image/png");
  QMetaObject::invokeMethod(u, "uploadFinished", Q_ARG(QVariant, QString()), Q_ARG(QVariant, sent));
  EXPECT_FALSE(u->property("uploading").toBool());
  EXPECT_FALSE(u->property("localUrl").toString().isEmpty());  // no address: the picked file is shown
  u->setProperty("imageUrl", "https://cdn.example/new.png");
  EXPECT_TRUE(u->property("localUrl").toString().isEmpty());
}

TEST(DashImageUploaderTest, APictureOfManyPixelsIsDrawnScaledAndOneTooLargeToDrawIsRefused) {
  KitHarness h;
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) { return writeFile(dir, name, bytes); };
  const QUrl wide = write("wide.png", pngOf(6000, 5000));
  ASSERT_TRUE(h.load(QStringLiteral(R"(
    DashImageUploader { objectName: "u"; square: true }
    DashImageUploader { objectName: "shown"; x: 300; imageUrl: "%1" })").arg(wide.toString())));
  auto* u = h.find("u");
  QMetaObject::invokeMethod(u, "filePicked", Q_ARG(QVariant, wide));
  EXPECT_EQ(u->property("error").toString(), "");
  EXPECT_TRUE(u->property("uploading").toBool());
  QMetaObject::invokeMethod(u, "uploadFailed", Q_ARG(QVariant, QString()));
  // Taken, it is drawn at the box's size.
  auto* picture = findItem(h.find("shown"), "uploaderPicture");
  ASSERT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() != 2; }));  // not Loading
  EXPECT_EQ(picture->property("status").toInt(), 1);  // Ready
  EXPECT_LE(picture->property("implicitWidth").toDouble(), 2 * 200 * 16.0 / 9 + 1);
  // One whose pixels would not fit the decoder's memory (a logo of 10000 by
  // 5000, some 16 KB of file) is refused with words, not taken and left blank.
  for (const auto& [name, bytes] : {std::pair{"long.png", pngOf(10000, 5000)}, {"huge.png", pngOf(40000, 40000, true)}}) {
    SCOPED_TRACE(name);
    QMetaObject::invokeMethod(u, "filePicked", Q_ARG(QVariant, write(name, bytes)));
    EXPECT_EQ(u->property("error").toString(), h.kit()->text("uploader.processingFailed"));
    EXPECT_FALSE(u->property("uploading").toBool());
  }
}

TEST(DashImageUploaderTest, ReplaceAndRemoveShowForTheKeyboardAndAfterATouch) {
  KitHarness h;
  QTemporaryDir dir;
  ASSERT_TRUE(h.load(QStringLiteral(R"(
    DashButton { objectName: "before"; text: "Before" }
    DashImageUploader { objectName: "u"; y: 60; square: true; canRemove: true; imageUrl: "%1" })")
                         .arg(writeFile(dir, "logo.png", pngOf(64, 64)).toString())));
  auto* u = h.find("u");
  if (u->property("noMouse").toBool()) GTEST_SKIP() << "this platform lists no mouse: the buttons always show";
  EXPECT_FALSE(u->property("actionsShown").toBool());
  QQuickWindow* w = h.harness.window();
  h.find("before")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(w->activeFocusItem()->objectName(), "replaceImage");
  EXPECT_TRUE(u->property("actionsShown").toBool());
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(w->activeFocusItem()->objectName(), "removeImage");
  EXPECT_TRUE(u->property("actionsShown").toBool());
  h.find("before")->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_FALSE(u->property("actionsShown").toBool());
  // A touch on the picture shows them; another hides them again.
  const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
  const QPoint centre = findItem(u, "uploaderBox")->mapToScene(QPointF(100, 100)).toPoint();
  QTest::touchEvent(w, touch.get()).press(0, centre);
  QTest::touchEvent(w, touch.get()).release(0, centre);
  EXPECT_TRUE(u->property("actionsShown").toBool());
}

TEST(DashInlineCellTest, MoneyCellsEditFromPiastresAndCommitExactAmounts) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var changes: []
    DashInlineCell { objectName: "cell"; x: 10; y: 10; width: 300; field: ({key: "price", label: "Price", type: "money"}); fieldValue: 4550
                     onCommitted: (c) => root.changes = root.changes.concat([c.price]) })"));
  auto* cell = h.find("cell");
  QMetaObject::invokeMethod(cell, "startEditing");
  EXPECT_EQ(cell->property("editedText").toString(), "45.5");
  QMetaObject::invokeMethod(cell, "commit");  // unchanged text: nothing
  // A refused text keeps the cell editing and says why under it.
  struct Case {
    const char* typed;
    QVariant piastres;  // invalid: nothing committed
    const char* words;
  };
  const Case cases[] = {{"45.50", 4550, ""},
                        {"1,250.5", 125050, ""},
                        {"12,5", QVariant(), "Which number is \"12,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
                        {"0.125", 13, ""},
                        {"4a2", QVariant(), "\"4a2\" isn't a number"},
                        {"-3", QVariant(), "0 EGP or more"},
                        {"abc", QVariant(), "\"abc\" isn't a number"}};
  QVariantList want;
  for (const auto& c : cases) {
    QMetaObject::invokeMethod(cell, "startEditing");
    cell->setProperty("editedText", QString::fromUtf8(c.typed));
    QMetaObject::invokeMethod(cell, "commit");
    EXPECT_EQ(cell->property("editing").toBool(), !c.piastres.isValid()) << c.typed;
    EXPECT_EQ(cell->property("refusal").toString(), QString::fromUtf8(c.words)) << c.typed;
    if (!c.piastres.isValid()) {
      auto* line = h.find("cellRefusal");
      ASSERT_NE(line, nullptr);
      EXPECT_TRUE(line->isVisible()) << c.typed;
    }
    if (c.piastres.isValid()) want << c.piastres;
  }
  const auto got = h.root->property("changes").toList();
  ASSERT_EQ(got.size(), want.size());
  for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].toLongLong(), want[i].toLongLong()) << i;
}


// A card carries several cells a record: each holds its one face and the
// place its editor is made in, and no idle place for the faces of other kinds.
TEST(DashInlineCellTest, ACellHoldsOnlyTheFaceOfItsKind) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashInlineCell { objectName: "text"; width: 300; fieldValue: "Latte"; field: ({key: "name", label: "Name", type: "text"}) }
      DashInlineCell { objectName: "money"; width: 300; fieldValue: 4500; field: ({key: "price", label: "Price", type: "money"}) }
      DashInlineCell { objectName: "select"; width: 300; fieldValue: "a"
                       field: ({key: "category", label: "Category", type: "select", options: [{value: "a", label: "Apple"}]}) }
      DashInlineCell { objectName: "boolean"; width: 300; fieldValue: true; field: ({key: "on", label: "On", type: "boolean"}) }
    })",
                     800, 600));
  for (const char* kind : {"text", "money", "select", "boolean"}) {
    auto* cell = h.find(kind);
    ASSERT_NE(cell, nullptr) << kind;
    int places = 0;
    for (QQuickItem* child : cell->childItems()) places += child->inherits("QQuickLoader") ? 1 : 0;
    EXPECT_EQ(places, 2) << kind;  // its face, and its editor's place
  }
}

// A select cell shows its trigger alone; the first press makes the select and
// opens its list at once, and a pick goes out as the field's change.
TEST(DashInlineCellTest, TheFirstPressOnASelectCellOpensItsList) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var changes: []
    DashInlineCell { objectName: "cell"; x: 10; y: 10; width: 300; fieldValue: "a"
                     field: ({key: "category", label: "Category", type: "select",
                              options: [{value: "a", label: "Apple"}, {value: "b", label: "Banana"}]})
                     onCommitted: (c) => root.changes = root.changes.concat([c.category]) })",
                     800, 600));
  auto* cell = h.find("cell");
  EXPECT_EQ(cell->findChild<QQuickItem*>("cellDisplay"), nullptr);  // a select has no text face
  click(h, cell->findChild<QQuickItem*>("selectTrigger"));
  QCoreApplication::processEvents();
  // Now the select's own trigger, in the select.
  auto* trigger = cell->findChild<QQuickItem*>("selectTrigger");
  ASSERT_NE(trigger, nullptr);
  auto* popover = trigger->parentItem()->property("popover").value<QObject*>();
  ASSERT_NE(popover, nullptr);
  EXPECT_TRUE(popover->property("opened").toBool() || popover->property("visible").toBool());
  QTest::keyClick(h.harness.window(), Qt::Key_Down);
  QTest::keyClick(h.harness.window(), Qt::Key_Down);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  EXPECT_EQ(h.root->property("changes").toList(), QVariantList{QStringLiteral("b")});
}

// A cell's long value wraps: a card's title on up to four lines, any other
// value on up to two, then cut with an ellipsis.
TEST(DashInlineCellTest, ALongValueWrapsToFourLinesAsATitleAndTwoOtherwise) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashInlineCell { objectName: "title"; width: 120; emphasized: true; field: ({key: "name", label: "Name", type: "text"})
                       fieldValue: "Iced caramel latte with oat milk, an extra shot and a little cinnamon on top" }
      DashInlineCell { objectName: "plain"; width: 120; field: ({key: "note", label: "Note", type: "text"})
                       fieldValue: "Iced caramel latte with oat milk, an extra shot and a little cinnamon on top" }
    })"));
  for (const auto& [name, lines] : {std::pair{"title", 4}, std::pair{"plain", 2}}) {
    QQuickItem* display = findItem(h.find(name), "cellDisplay");
    ASSERT_NE(display, nullptr);
    auto* text = display->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(text->property("lineCount").toInt(), lines) << name;
    EXPECT_TRUE(text->property("truncated").toBool()) << name;
  }
}

// A cell reads what it shows: a sum as money, as its face writes it, not the
// bare number it holds.
TEST(DashInlineCellTest, AMoneyCellReadsTheSumItShows) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashInlineCell { objectName: "price"; width: 160; field: ({key: "price", label: "Price", type: "money"}); fieldValue: 9500 })"));
  QQuickItem* display = findItem(h.find("price"), "cellDisplay");
  ASSERT_NE(display, nullptr);
  const QString shown = display->property("contentItem").value<QQuickItem*>()->property("text").toString();
  EXPECT_NE(shown, "9500");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(display)->text(QAccessible::Name), "Price: " + shown);
}

// A value the cell cannot change reads as the text it is, named with its
// field, and Tab passes it by; one it can change is a button that edits it.
TEST(DashInlineCellTest, AValueThatCannotBeChangedReadsAsText) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashInlineCell { objectName: "price"; width: 200; subject: "Almond Croissant"; fieldValue: 9500
                       field: ({key: "price", label: "Price", type: "money", editable: false}) }
      DashInlineCell { objectName: "type"; width: 200; subject: "House blend"; fieldValue: "Coffee"
                       field: ({key: "type", label: "Type", type: "text", editable: false}) }
      DashInlineCell { objectName: "name"; width: 200; fieldValue: "Latte"; field: ({key: "name", label: "Name", type: "text"}) }
    })"));
  const struct {
    const char* cell;
    bool changeable;
    QString name;
  } cases[] = {{"price", false, "Price, Almond Croissant: EGP 95.00"},
               {"type", false, "Type, House blend: Coffee"},
               {"name", true, "Name: Latte"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    QQuickItem* cell = h.find(c.cell);
    ASSERT_NE(cell, nullptr);
    QList<QAccessibleInterface*> read;
    bool tabbed = false;
    const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
      if (item->isVisible()) {
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item); a && !a->text(QAccessible::Name).isEmpty())
          read << a;
        tabbed = tabbed || item->activeFocusOnTab();
      }
      for (QQuickItem* child : item->childItems()) look(child);
    };
    look(cell);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->text(QAccessible::Name).toStdString(), c.name.toStdString());
    EXPECT_EQ(read[0]->role(), c.changeable ? QAccessible::Button : QAccessible::StaticText)
        << "role " << read[0]->role();
    EXPECT_FALSE(read[0]->state().disabled);
    EXPECT_EQ(findItem(cell, "cellDisplay") != nullptr, c.changeable);
    EXPECT_EQ(tabbed, c.changeable);
  }
}

TEST(DashEditableCardGridTest, ColumnsFollowTheWidthAndCardsLayOutTheirFields) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property var commits: []
    property string chosen
    DashEditableCardGrid { objectName: "g"; width: 1200
      items: [{id: "1", name: "Latte", price: 4500, size: "s", active: true}, {id: "2", name: "Mocha", price: 5000, size: "l", active: false}]
      selection: ["2"]
      titleField: ({key: "name", label: "Name", type: "text"})
      fields: [{key: "price", label: "Price", type: "money"}, {key: "size", label: "Size", type: "text"}, {key: "active", label: "On sale", type: "boolean"}]
      menuItems: (record) => [{label: "Delete " + record.name}]
      onMenuTriggered: (record, i) => root.chosen = record.name + ":" + i
      onCommitted: (record, change) => root.commits = root.commits.concat([record.id + "=" + JSON.stringify(change)]) })",
                     1300, 900));
  auto* g = h.find("g");
  struct Case {
    double width;
    int columns;
  };
  for (const auto& c : {Case{1151, 3}, Case{1152, 4}, Case{607, 1}, Case{608, 2}, Case{896, 3}, Case{895, 2}}) {
    g->setWidth(c.width);
    EXPECT_EQ(g->property("columns").toInt(), c.columns) << c.width;
  }
  g->setWidth(1200);
  settle(h);
  QList<QQuickItem*> cards, boxes, labels, dividers;
  findAll(g, "editableCard", cards);
  ASSERT_EQ(cards.size(), 2);
  EXPECT_DOUBLE_EQ(cards[0]->width(), 291);
  // The selected card wears a 2-pixel primary border, the other a 1-pixel divider one.
  EXPECT_EQ(cards[0]->property("border").value<QObject*>()->property("width").toInt(), 1);
  EXPECT_EQ(cards[1]->property("border").value<QObject*>()->property("width").toInt(), 2);
  // Three fields: two on the first line, the third below; the switch sits beside its label.
  findAll(cards[0], "fieldBox", boxes);
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_DOUBLE_EQ(boxes[0]->y(), boxes[1]->y());
  EXPECT_DOUBLE_EQ(boxes[2]->y(), boxes[0]->y() + std::max(boxes[0]->height(), boxes[1]->height()) + 6);
  EXPECT_DOUBLE_EQ(boxes[0]->width(), (291 - 24 - 12) / 2.0);
  EXPECT_DOUBLE_EQ(boxes[1]->x() - (boxes[0]->x() + boxes[0]->width()), 12);
  findAll(cards[0], "fieldLabel", labels);
  ASSERT_EQ(labels.size(), 3);
  EXPECT_LT(labels[2]->height(), boxes[2]->height());           // one line: label beside the switch
  EXPECT_GE(boxes[0]->height(), labels[0]->height() + 32);      // a column: label above the cell
  findAll(cards[0], "footerDivider", dividers);
  ASSERT_EQ(dividers.size(), 1);
  EXPECT_FALSE(dividers[0]->isVisible());  // no footer, no line
  // A card's menu is made by its button's first press (none of the cards
  // holds one before); the button toggles it; its rows come from the card's record.
  auto* button = findItem(cards[1], "cardMenuButton");
  for (QQuickItem* card : cards) EXPECT_EQ(card->findChild<QObject*>("cardMenu"), nullptr);
  click(h, button);
  auto* menu = cards[1]->findChild<QObject*>("cardMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(cards[0]->findChild<QObject*>("cardMenu"), nullptr);
  EXPECT_TRUE(menu->property("opened").toBool());
  EXPECT_EQ(menu->property("items").toList().value(0).toMap().value("label").toString(), "Delete Mocha");
  QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 0));
  EXPECT_EQ(h.root->property("chosen").toString(), "Mocha:0");
  EXPECT_FALSE(menu->property("opened").toBool());
  click(h, button);
  EXPECT_TRUE(menu->property("opened").toBool());
  click(h, button);
  EXPECT_FALSE(menu->property("opened").toBool());
  // Editing the title commits a one-entry change keyed by the title field.
  auto* title = findItem(cards[0], "titleCell");
  QMetaObject::invokeMethod(title, "startEditing");
  title->setProperty("editedText", "Flat white");
  QMetaObject::invokeMethod(title, "commit");
  EXPECT_EQ(h.root->property("commits").toList().value(0).toString(), R"(1={"name":"Flat white"})");
}


// Over a list model, the grid reads each field from its role, shows a text
// from another role while editing starts from the record's own, names its
// parts for the owner and tells of a card's intent and a menu entry's.
TEST(DashEditableCardGridTest, AListModelsRowsAreItsRecords) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    ListModel { id: rows
      ListElement { key: "1"; own: "Latte"; shown: "لاتيه"; cents: 4500; on: true }
      ListElement { key: "2"; own: "Mocha"; shown: "موكا"; cents: 5000; on: false } }
    property var warmed: []
    property string intended
    DashEditableCardGrid { objectName: "g"; width: 700; items: rows; keyRole: "key"
      names: ({ card: "card-", menu: "menu-" })
      titleField: ({key: "name", role: "own", shownRole: "shown", name: "name-", label: "Name", type: "text"})
      fields: [{key: "price", role: "cents", name: "price-", label: "Price", type: "money"},
               {key: "is_active", role: "on", name: "on-", label: "On sale", type: "boolean"}]
      menuItems: (record) => [{label: "Edit " + record.own}]
      onWarm: (record) => root.warmed = root.warmed.concat([record.key])
      onMenuIntended: (record, i) => root.intended = record.own + ":" + i })",
                     800, 900));
  settle(h);
  ASSERT_TRUE(findItem(h.root, "card-1") && findItem(h.root, "card-2"));
  auto* name = findItem(h.root, "name-2");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->property("fieldValue").toString(), "موكا");
  QMetaObject::invokeMethod(name, "startEditing");
  EXPECT_EQ(name->property("editedText").toString(), "Mocha");
  EXPECT_EQ(findItem(h.root, "price-1")->property("fieldValue").toInt(), 4500);
  EXPECT_FALSE(findItem(h.root, "on-2")->property("fieldValue").toBool());
  // Pressed from the keyboard's side: a pointer on card 1 would warm it.
  QMetaObject::invokeMethod(findItem(h.root, "menu-1"), "activated");
  QObject* menu = findItem(h.root, "card-1")->findChild<QObject*>("cardMenu");
  ASSERT_TRUE(menu);
  QMetaObject::invokeMethod(menu, "intended", Q_ARG(int, 0));
  EXPECT_EQ(h.root->property("intended").toString(), "Latte:0");
  QMetaObject::invokeMethod(menu, "close");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  // Resting on a card warms its record.
  QTest::mouseMove(h.harness.window(), findItem(h.root, "card-2")->mapToScene(QPointF(150, 8)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.root->property("warmed").toStringList().isEmpty(); }));
  EXPECT_EQ(h.root->property("warmed").toStringList(), QStringList{"2"});
}

// Every card carries the same controls: each is read with its card's name
// (its title as shown), and the search box with the name its owner gives.
TEST(DashEditableCardGridTest, EachCardsControlsAreReadWithItsName) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashEditableCardGrid { width: 700; searchHint: "Search"; searchLabel: "Search items"
      items: [{id: "1", name: "Latte", cat: "a", price: 4500, on: true}, {id: "2", name: "Mocha", cat: "b", price: 5000, on: false}]
      titleField: ({key: "name", label: "Name", type: "text"})
      fields: [{key: "cat", label: "Category", type: "select", options: [{value: "a", label: "Hot"}, {value: "b", label: "Cold"}]},
               {key: "price", label: "Price", type: "money"},
               {key: "on", label: "On sale", type: "boolean"}]
      menuItems: (record) => [{label: "Delete"}] })",
                     800, 900));
  settle(h);
  auto read = testing::accessibleNames(h.harness.window());
  struct Reading {
    const char* name;
    QAccessible::Role role;
  };
  const Reading table[] = {
      {"Search items", QAccessible::EditableText},
      {"More actions for Latte", QAccessible::Button},
      {"More actions for Mocha", QAccessible::Button},
      {"Category, Latte: Hot", QAccessible::ComboBox},
      {"Category, Mocha: Cold", QAccessible::ComboBox},
      {"On sale, Latte", QAccessible::CheckBox},
      {"On sale, Mocha", QAccessible::CheckBox},
  };
  for (const auto& row : table)
    EXPECT_EQ(read[QString::fromUtf8(row.name)], std::vector<QAccessible::Role>{row.role}) << row.name;
  // Nothing is read by its field's name alone.
  for (const char* bare : {"More actions", "Category: Hot", "On sale"})
    EXPECT_EQ(read.count(QString::fromUtf8(bare)), 0u) << bare;
  for (const auto& [name, roles] : read)
    if (name.startsWith(QStringLiteral("Price")))
      EXPECT_TRUE(name.startsWith(QStringLiteral("Price, Latte:")) || name.startsWith(QStringLiteral("Price, Mocha:")))
          << name.toStdString();
}

TEST(DashListSkeletonRowTest, BarsShareTheWidthLeftBesideTheTile) {
  NoWarnings guard;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashListSkeletonRow { objectName: "s"; width: 400 })"));
  auto* s = h.find("s");
  EXPECT_DOUBLE_EQ(s->height(), 56);
  auto* tile = findItem(s, "skeletonTile");
  auto* title = findItem(s, "skeletonTitle");
  auto* subtitle = findItem(s, "skeletonSubtitle");
  ASSERT_TRUE(tile && title && subtitle);
  EXPECT_DOUBLE_EQ(tile->width(), 36);
  EXPECT_DOUBLE_EQ(title->width(), 78);  // (400 - 40 - 36 - 12) / 4
  EXPECT_DOUBLE_EQ(subtitle->width(), 104);
  EXPECT_DOUBLE_EQ(title->height(), 14);
  EXPECT_DOUBLE_EQ(subtitle->height(), 12);
  s->setWidth(50);  // narrower than the tile and its padding: no negative bars
  EXPECT_DOUBLE_EQ(title->width(), 0);
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

// A row's trailing controls read in the order Tab goes through them, in both
// languages, however the page lays them out (in their reading order, or
// declared the other way round in a row laid out from the end): the cell
// holds them in one group named with their names in that order, so that a
// reader that gathers a cell's parts without an order of its own (Orca
// gathers them into a set) still says them in order.
TEST(DashDataTableTest, ARowsControlsReadInTheOrderTabGoes) {
  struct Case {
    const char* name;
    const char* slot;
  };
  const std::vector<Case> cases{
      {"in reading order", R"(Row { spacing: 4
          DashIconButton { objectName: "edit"; icon.name: "pencil"; label: "Edit" }
          DashIconButton { objectName: "delete"; icon.name: "trash-2"; label: "Delete" } })"},
      {"laid out from the end", R"(Row { spacing: 4; layoutDirection: Qt.RightToLeft
          DashIconButton { objectName: "delete"; icon.name: "trash-2"; label: "Delete" }
          DashIconButton { objectName: "edit"; icon.name: "pencil"; label: "Edit" } })"},
  };
  for (const Case& c : cases) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(c.name) + " " + lang);
      KitHarness h(QString::fromLatin1(lang));
      auto* model = rowsModel(1, &h.harness.engine());
      ASSERT_TRUE(h.load(QStringLiteral(R"(
        DashDataTable { objectName: "t"; width: 640; rowKeyRole: "id"; trailingWidth: 80
          trailing: Component { %1 }
          columns: [{id: "name", label: "Name"}, {id: "price", label: "Price", numeric: true, width: 120}] })")
                             .arg(QString::fromLatin1(c.slot)),
                         900, 400));
      h.find("t")->setProperty("source", QVariant::fromValue<QObject*>(model));
      settle(h);
      QQuickItem* edit = testing::findItem(h.root, "edit");
      QQuickItem* remove = testing::findItem(h.root, "delete");
      ASSERT_TRUE(edit && remove);
      // The order Tab takes through them.
      const QString tabbed = edit->nextItemInFocusChain(true) == remove   ? QStringLiteral("Edit, Delete")
                             : remove->nextItemInFocusChain(true) == edit ? QStringLiteral("Delete, Edit")
                                                                          : QString();
      ASSERT_FALSE(tabbed.isEmpty()) << "Tab goes from one to the other";
      // The cell that holds them, as a reader reads it: one part, their group.
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(edit);
      ASSERT_TRUE(button);
      QAccessibleInterface* group = button->parent();
      ASSERT_TRUE(group);
      QAccessibleInterface* cell = group->parent();
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->role(), QAccessible::Cell);
      EXPECT_EQ(cell->childCount(), 1);
      EXPECT_EQ(cell->child(0), group);
      EXPECT_EQ(group->text(QAccessible::Name), tabbed);
      EXPECT_EQ(cell->text(QAccessible::Name), tabbed);
      QStringList parts;
      for (int i = 0; i < group->childCount(); ++i)
        if (QAccessibleInterface* child = group->child(i)) parts << child->text(QAccessible::Name);
      EXPECT_EQ(parts.join(", "), tabbed);
    }
  }
}

}  // namespace
}  // namespace palvo::kit
