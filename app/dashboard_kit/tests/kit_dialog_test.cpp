// The kit's dialogs and side panels as a person meets them: opened again at
// once after a close, they start afresh.
#include "kit_fixture.h"
#include "palvo/app/design/colors.h"
#include "palvo/app/design/scene_paint.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/state/clock.h"
#include "overlays.h"
#include "toast_sink.h"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <QAccessible>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::findItem;

// A form that, like most of the screens' forms, is filled by its start() and
// counts on its dialog's discard for the rest (errors, edited mark).
class StartedForm : public app::FormModel {
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)

 public:
  explicit StartedForm(QObject* parent = nullptr) : FormModel(parent) {}
  QString name() const { return name_; }
  void setName(const QString& v) {
    if (v == name_) return;
    name_ = v;
    mark_edited("name");
    emit changed();
  }
  Q_INVOKABLE void start(const QString& name) {
    name_ = name;
    emit changed();
  }
  Q_INVOKABLE void refuse() { set_error("name", "common.requiredField"); }

 signals:
  void changed();

 protected:
  void discard_entries() override {
    name_.clear();
    emit changed();
  }

 private:
  QString name_;
};

void registerForm() {
  static const int id = qmlRegisterType<StartedForm>("KitDialogTest", 1, 0, "StartedForm");
  (void)id;
}

QQuickItem* contentOf(QObject* popup) { return popup->property("contentItem").value<QQuickItem*>(); }

// Opens a dialog, panel or popover and waits until it has opened; closes one
// and waits until it has gone.
bool openNow(QObject* popup) {
  QMetaObject::invokeMethod(popup, "open");
  return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 3000);
}
bool closeNow(QObject* popup) {
  QMetaObject::invokeMethod(popup, "close");
  return QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 3000);
}

void typeInto(KitHarness& h, QQuickItem* box, const QString& text) {
  auto* field = findItem(box, "textField");
  ASSERT_TRUE(field);
  field->forceActiveFocus(Qt::MouseFocusReason);
  for (const QChar c : text) QTest::keyClick(h.harness.window(), c.toLatin1());
}

// Closed and at once opened again for another row, with the new row's values
// set just before: the dialog shows that row and nothing of the last one (no
// error, no edited mark, no text typed and never taken), and the last
// opening's outcome has been reported, once. With the motion the window
// really has (a fade would still be running).
TEST(DashDialogTest, ReopenedAtOnceAfterACloseItStartsAfresh) {
  registerForm();
  for (const char* opener : {"DashDialog", "DashSidePanel"}) {
    SCOPED_TRACE(opener);
    testing::NoWarnings quiet;
    KitHarness h;
    h.imports = QStringLiteral("import KitDialogTest\n");
    h.theme()->setReducedMotion(false);
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property var outcomes: []
      %1 { id: dlg; objectName: "dlg"
        onClosedWith: (o) => root.outcomes = root.outcomes.concat([String(o)])
        StartedForm { id: form; objectName: "form" }
        contentItem: Column { padding: 24; spacing: 8
          DashTextInput { objectName: "name"; width: 200; value: form.name; onEdited: (t) => form.name = t }
          // Shows the form's name and takes nothing typed: what is typed is a draft.
          DashTextInput { objectName: "echo"; width: 200; value: form.name } } })")
                           .arg(QString::fromLatin1(opener)),
                       900, 600));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    auto* form = h.root->findChild<StartedForm*>("form");
    ASSERT_TRUE(dlg && form);
    form->start("Zone 2");
    ASSERT_TRUE(openNow(dlg));
    typeInto(h, findItem(contentOf(dlg), "name"), "x");
    typeInto(h, findItem(contentOf(dlg), "echo"), "typed");
    form->refuse();
    ASSERT_TRUE(form->edited());
    QMetaObject::invokeMethod(dlg, "finish", Q_ARG(QVariant, QVariant(QStringLiteral("first"))));

    form->start("Zone 4");
    ASSERT_TRUE(openNow(dlg));
    EXPECT_EQ(h.root->property("outcomes").toStringList(), QStringList{"first"});
    EXPECT_EQ(findItem(contentOf(dlg), "name")->property("value").toString(), "Zone 4") << "the prefill stands";
    EXPECT_EQ(findItem(findItem(contentOf(dlg), "echo"), "textField")->property("text").toString(), "Zone 4");
    EXPECT_FALSE(form->edited());
    EXPECT_TRUE(form->errors().isEmpty());

    ASSERT_TRUE(closeNow(dlg));
    EXPECT_EQ(h.root->property("outcomes").toStringList(), (QStringList{"first", "undefined"}));
  }
}

// A choice made in a list or menu reaches its owner once the panel has
// closed: opened again at once, the panel still hands the last one on first.
TEST(DashPopoverTest, AChoiceStillArrivesWhenThePanelIsOpenedAgainAtOnce) {
  testing::NoWarnings quiet;
  KitHarness h;
  h.theme()->setReducedMotion(false);
  ASSERT_TRUE(h.load(R"(
    property var picks: []
    Item { id: anchorItem; x: 100; y: 40; width: 120; height: 40 }
    DashPopover { id: pop; objectName: "pop"; anchor: anchorItem
      contentItem: Item { implicitHeight: 80 } })",
                     900, 600));
  QObject* pop = h.root->findChild<QObject*>("pop");
  ASSERT_TRUE(openNow(pop));
  QQmlExpression pick(qmlContext(h.root), h.root, "pop.closeThen(() => root.picks = root.picks.concat(['Latte']))");
  pick.evaluate();
  QMetaObject::invokeMethod(pop, "open");
  EXPECT_EQ(h.root->property("picks").toStringList(), QStringList{"Latte"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return pop->property("opened").toBool(); }, 3000));
  ASSERT_TRUE(closeNow(pop));
  EXPECT_EQ(h.root->property("picks").toStringList(), QStringList{"Latte"}) << "reported once";
}

// A multi-line box is as tall as its text, from its least to its most lines,
// and a longer text scrolls inside it with the caret kept in sight.
TEST(DashTextAreaTest, KeepsItsLinesAndScrollsALongerText) {
  struct Case {
    int minLines, maxLines, textLines;
    double shownLines;  // the lines the box shows
    bool scrolls;
  };
  const std::vector<Case> cases = {
      {2, 4, 1, 2, false}, {2, 4, 3, 3, false}, {3, 6, 6, 6, false},
      {3, 6, 2100, 6, true},  // a long paste
      {2, 0, 12, 12, false},  // no most: as tall as the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minLines) + " to " + std::to_string(c.maxLines) + " lines, text of " + std::to_string(c.textLines));
    testing::NoWarnings quiet;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashTextAreaField { id: area; objectName: "area"; width: 320; label: "Notes"
        minLines: %1; maxLines: %2
        onChanged: (t) => value = t }
      DashButton { objectName: "under"; anchors.top: area.bottom; text: "Save" })")
                           .arg(c.minLines)
                           .arg(c.maxLines),
                       640, 2000));
    QStringList lines;
    for (int i = 0; i < c.textLines; ++i) lines << QStringLiteral("line %1").arg(i);
    h.find("area")->setProperty("value", lines.join('\n'));
    QCoreApplication::processEvents();
    auto* box = h.find("area")->property("control").value<QQuickItem*>();
    auto* field = findItem(box, "textField");
    ASSERT_TRUE(box && field);
    // Its lines, the text's 4 px above and below and the frame's 8.
    const double line = field->property("cursorRectangle").toRectF().height();
    EXPECT_NEAR(box->height(), std::max(44.0, c.shownLines * line + 8 + 16), 1.0);
    auto* under = h.find("under");
    EXPECT_LT(under->y(), c.shownLines * line + 200) << "what stands under the box stays near it";
    if (!c.scrolls) continue;
    // The caret at the end of the text: its line is in sight inside the box.
    const auto caretSeen = [&] {
      QCoreApplication::processEvents();
      const QRectF r = field->mapRectToItem(box, field->property("cursorRectangle").toRectF());
      return r.top() >= 8 - 0.5 && r.bottom() <= box->height() - 8 + 0.5;
    };
    field->forceActiveFocus();
    field->setProperty("cursorPosition", field->property("length"));
    EXPECT_TRUE(caretSeen());
    // Scrolled to its end, it reads where the box shows it (not where the
    // whole of its text would run to): a press at that place lands in it.
    const auto readsInTheBox = [&] {
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
      const QRectF scene = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      const QRect shown(h.harness.window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
      return read && shown.adjusted(-1, -1, 1, 1).contains(read->rect()) && !read->rect().isEmpty();
    };
    EXPECT_TRUE(readsInTheBox()) << "scrolled to its end";
    field->setProperty("cursorPosition", 0);
    EXPECT_TRUE(caretSeen());
    EXPECT_TRUE(readsInTheBox()) << "at its start";
    EXPECT_TRUE(findItem(box, "textScrollBar")) << "a bar says there is more";
  }
}

// A dialog taller than its window stays inside it and scrolls: whatever its
// content is, its last button can be reached by Tab and is scrolled into
// sight, and every opening starts at the top. A DashSurface keeps its
// header and footer in sight and scrolls its body between them (a press on
// the footer reaches nothing under it); a content that scrolls as a whole
// takes the close mark along with its header line.
TEST(DashDialogTest, ATallDialogStaysInTheWindowAndScrolls) {
  struct Case {
    const char* name;
    const char* content;
    bool surface;
  };
  const std::vector<Case> cases = {
      {"plain", R"(Column { padding: 24; spacing: 8
          Text { text: "Title" }
          Repeater { model: 30; DashTextInput { objectName: "field" + index; width: 300 } }
          DashButton { objectName: "last"; text: "Save" } })",
       false},
      {"surface", R"(DashSurface { title: "Title"
          actions: [ DashButton { objectName: "last"; text: "Save" } ]
          Column { spacing: 8
            Repeater { model: 30; DashTextInput { objectName: "field" + index; width: 300 } } } })",
       true},
      // A content that scrolls itself (made as it opens, and kept).
      {"its own scroll view", R"(Flickable { implicitHeight: body.implicitHeight; contentHeight: body.implicitHeight; clip: true
          Column { id: body; width: parent.width; padding: 24; spacing: 8
            Text { text: "Title" }
            Repeater { model: 30; DashTextInput { objectName: "field" + index; width: 300 } }
            DashButton { objectName: "last"; text: "Save" } } })",
       false},
      {"its own scroll view in a loader", R"(Loader { sourceComponent: Flickable {
          implicitHeight: body.implicitHeight; contentHeight: body.implicitHeight; clip: true
          Column { id: body; width: parent.width; padding: 24; spacing: 8
            Text { text: "Title" }
            Repeater { model: 30; DashTextInput { objectName: "field" + index; width: 300 } }
            DashButton { objectName: "last"; text: "Save" } } } })",
       false},
      {"surface in a loader", R"(Loader { sourceComponent: DashSurface { title: "Title"
          actions: [ DashButton { objectName: "last"; text: "Save" } ]
          Column { spacing: 8
            Repeater { model: 30; DashTextInput { objectName: "field" + index; width: 300 } } } } })",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::NoWarnings quiet;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashDialog { id: dlg; objectName: "dlg"; contentItem: %1 })")
                           .arg(QString::fromLatin1(c.content)),
                       900, 500));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    QQuickWindow* window = h.harness.window();
    ASSERT_TRUE(openNow(dlg));
    auto* box = dlg->property("background").value<QQuickItem*>();
    const QRectF boxAt = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    EXPECT_GE(boxAt.top(), 15.5);
    EXPECT_LE(boxAt.bottom(), 500 - 15.5) << "inside the window";
    QQuickItem* last = findItem(window->contentItem(), "last");
    ASSERT_TRUE(last);
    // Tab from the last field reaches the button, scrolled into sight.
    findItem(window->contentItem(), "field29")->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QRectF at = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
      return last->hasActiveFocus() && at.top() >= boxAt.top() && at.bottom() <= boxAt.bottom() + 0.5;
    }, 3000)) << "the last button in sight with the focus";
    auto* mark = findItem(dlg->property("header").value<QQuickItem*>(), "dialogClose");
    ASSERT_TRUE(mark);
    const double markY = mark->mapToScene(QPointF(0, 0)).y() - boxAt.top();
    if (c.surface) {
      EXPECT_DOUBLE_EQ(markY, 20) << "a surface's header stays";
      // The footer stands over the body: a press on its free part reaches no field.
      auto* footer = findItem(window->contentItem(), "surfaceFooter");
      ASSERT_TRUE(footer);
      const QPointF free = footer->mapToScene(QPointF(30, footer->height() / 2));
      findItem(window->contentItem(), "field0")->forceActiveFocus();
      QTest::mouseClick(window, Qt::LeftButton, {}, free.toPoint());
      QCoreApplication::processEvents();
      const QQuickItem* now = window->activeFocusItem();
      EXPECT_FALSE(now && now->objectName() == QLatin1String("textField") &&
                   now->parentItem() != findItem(findItem(window->contentItem(), "field0"), "textField")->parentItem())
          << "a field under the footer took the press";
    } else {
      EXPECT_LT(markY, 20) << "the mark goes with the header line";
    }
    ASSERT_TRUE(closeNow(dlg));
    ASSERT_TRUE(openNow(dlg));
    QCoreApplication::processEvents();
    auto* first = findItem(window->contentItem(), "field0");
    const QRectF firstAt = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
    EXPECT_GE(firstAt.top(), boxAt.top()) << "opened again at the top";
    EXPECT_LT(firstAt.bottom(), boxAt.top() + 200);
    EXPECT_DOUBLE_EQ(mark->mapToScene(QPointF(0, 0)).y() - boxAt.top(), 20);
  }
}

// A dialog reads to a screen reader as a dialog named by its title (its
// opener's, its surface's or its first heading), and opens with the keyboard
// on its first field (a select as much as a text), else on its first control
// that removes or undoes nothing, else on its close mark, each time afresh;
// a field the content focuses itself keeps the focus.
TEST(DashDialogTest, OpensNamedByItsTitleWithTheKeyboardOnItsFirstField) {
  struct Case {
    const char* name;
    const char* dialog;
    const char* title;
    const char* focused;  // objectName of the focused item or of the kit control holding it
    const char* description = "";  // what it reads beside its name
  };
  const std::vector<Case> cases = {
      {"heading", R"(DashDialog { contentItem: Column { padding: 24
          Text { text: "Edit zone"; Accessible.role: Accessible.Heading; Accessible.name: text }
          DashButton { objectName: "help"; text: "Help" }
          DashTextInput { objectName: "first"; width: 200 }
          DashTextInput { objectName: "second"; width: 200 } } })",
       "Edit zone", "first"},
      {"surface", R"(DashDialog { contentItem: DashSurface { title: "New branch"
          Column { DashTextInput { objectName: "first"; width: 200 } DashTextInput { objectName: "second"; width: 200 } } } })",
       "New branch", "first"},
      // A question: its message is said with its title.
      {"question", R"(DashConfirmDialog { title: "Delete zone?"; message: "It goes for good." })", "Delete zone?",
       "cancelButton", "It goes for good."},
      {"own title", R"(DashDialog { title: "Given"; contentItem: Column { padding: 24
          Text { text: "Shown"; Accessible.role: Accessible.Heading; Accessible.name: text }
          DashTextInput { objectName: "first"; width: 200 }
          DashTextInput { objectName: "second"; width: 200; autofocus: true } } })",
       "Given", "second"},
      // A choice of kind before the form's fields, then a select, then a
      // text: the select is the first field.
      {"select first", R"(DashDialog { contentItem: DashSurface { title: "Send stock"
          Column { DashSegmentedControl { objectName: "kind"; options: [{ value: "a", label: "Send" }, { value: "b", label: "Request" }]; value: "a" }
                   DashFormField { label: "From"; DashSelect { objectName: "from"; width: 200; options: [{ value: "x", label: "X" }] } }
                   DashTextInput { objectName: "quantity"; width: 200 } } } })",
       "Send stock", "selectTrigger"},
      // No field: the first control that removes nothing, whatever stands before it.
      {"no field", R"(DashDialog { contentItem: DashSurface { title: "Order 12"
          Column { DashButton { objectName: "void"; text: "Void order"; variant: Kit.OutlineDanger }
                   DashButton { objectName: "gone"; text: "Delete"; variant: Kit.Destructive }
                   DashButton { objectName: "print"; text: "Print" } } } })",
       "Order 12", "print"},
      // Nothing but what removes: the close mark.
      {"only removes", R"(DashDialog { contentItem: DashSurface { title: "Order 13"
          Column { DashButton { objectName: "void"; text: "Void order"; variant: Kit.OutlineDanger } } } })",
       "Order 13", "dialogClose"},
      // What it shows comes after it opened (a sheet reading its record): its field once it comes.
      {"content comes late", R"(DashDialog { contentItem: Column { padding: 24
          Text { text: "Customer"; Accessible.role: Accessible.Heading; Accessible.name: text }
          DashTextInput { id: late; objectName: "late"; width: 200; visible: false
              Timer { running: late.Window.window !== null; interval: 400; onTriggered: late.visible = true } } } })",
       "Customer", "late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::NoWarnings quiet;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("property var d: %1").arg(QString::fromLatin1(c.dialog)), 900, 600));
    QObject* dlg = h.root->property("d").value<QObject*>();
    ASSERT_TRUE(dlg);
    QQuickWindow* window = h.harness.window();
    const auto holder = [&]() -> QString {
      for (QQuickItem* i = window->activeFocusItem(); i != nullptr; i = i->parentItem())
        if (!i->objectName().isEmpty() && !i->objectName().startsWith(QLatin1String("text"))) return i->objectName();
      return {};
    };
    for (int round = 0; round < 2; ++round) {
      QMetaObject::invokeMethod(dlg, "open");
      ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool() && holder() == c.focused; }, 3000))
          << "round " << round << ": the focus is on " << holder().toStdString();
      auto* frame = dlg->property("background").value<QQuickItem*>()->parentItem();
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(frame);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->role(), QAccessible::Dialog);
      EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(c.title));
      EXPECT_EQ(read->text(QAccessible::Description), QString::fromUtf8(c.description));
      // The next stop, then closed: the next opening starts afresh.
      QTest::keyClick(window, Qt::Key_Tab);
      ASSERT_TRUE(closeNow(dlg));
    }
  }
}

// A dialog opened from the keyboard puts the focus in with its ring shown, as
// a Tab would: a sheet whose only stop is its close mark shows where the
// keyboard is, though Tab then moves the focus nowhere. Opened by a pointer,
// the control takes the focus without the ring.
TEST(DashDialogTest, OpenedFromTheKeyboardItsFirstControlShowsItsRing) {
  struct Case {
    const char* name;
    bool keyboard;
  };
  for (const Case& c : {Case{"keyboard", true}, Case{"pointer", false}}) {
    SCOPED_TRACE(c.name);
    testing::NoWarnings quiet;
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(property var d: DashDialog { contentItem: Column { padding: 24
          DashIconButton { objectName: "only"; icon.name: "x"; label: "Close" } } })"),
                       900, 600));
    QObject* dlg = h.root->property("d").value<QObject*>();
    ASSERT_TRUE(dlg);
    QQuickWindow* window = h.harness.window();
    // The window's last input, before the dialog opens as that input's answer.
    QMetaObject::invokeMethod(dlg, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool(); }, 3000));
    ASSERT_TRUE(closeNow(dlg));
    if (c.keyboard) {
      QTest::keyClick(window, Qt::Key_Shift);
    } else {
      QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
    }
    QMetaObject::invokeMethod(dlg, "open");
    QQuickItem* only = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          only = findItem(window->contentItem(), "only");
          return dlg->property("opened").toBool() && only && only->hasActiveFocus();
        },
        3000));
    EXPECT_EQ(only->property("focusShown").toBool(), c.keyboard);
    ASSERT_TRUE(closeNow(dlg));
  }
}

// A press on the veil beside a dialog closes it while nothing was changed in
// it; once something was typed or a form of it edited, the dialog stays, and
// Escape still closes it. The next opening starts unchanged again.
TEST(DashDialogTest, APressBesideADialogHoldingChangesLeavesItOpen) {
  registerForm();
  enum Change { None, Typed, Edited };
  struct Case {
    const char* name;
    Change change;
    bool closes;
  };
  const std::vector<Case> cases = {{"nothing changed", None, true}, {"typed", Typed, false}, {"form edited", Edited, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::NoWarnings quiet;
    KitHarness h;
    h.imports = QStringLiteral("import KitDialogTest\n");
    ASSERT_TRUE(h.load(R"(
      DashDialog { id: dlg; objectName: "dlg"
        StartedForm { id: form; objectName: "form" }
        contentItem: Column { padding: 24
          DashTextInput { objectName: "note"; width: 200; value: form.name; onEdited: (t) => form.start(t) } } })",
                       900, 600));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    auto* form = h.root->findChild<StartedForm*>("form");
    QQuickWindow* window = h.harness.window();
    const auto pressBeside = [&] {
      QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
      QCoreApplication::processEvents();
    };
    ASSERT_TRUE(openNow(dlg));
    if (c.change == Typed) typeInto(h, findItem(contentOf(dlg), "note"), "Ring twice");
    if (c.change == Edited) form->setName("Zone 9");
    pressBeside();
    EXPECT_EQ(!dlg->property("visible").toBool(), c.closes);
    if (c.closes) continue;
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->property("visible").toBool(); }, 3000)) << "Escape closes it";
    ASSERT_TRUE(openNow(dlg));
    pressBeside();
    EXPECT_FALSE(dlg->property("visible").toBool()) << "opened again unchanged, a press beside closes it";
  }
}

// An overlay's shadows as they are painted: clear inside the box, cast
// downward, gone by their reach; darker in the dark theme.
TEST(DashShadowTest, CastDownwardAndLeaveTheBoxClear) {
  const QSizeF box(200, 100);
  for (const bool dark : {false, true}) {
    const auto shadows = design::modalShadows(dark);
    const qreal reach = design::shadowReach(shadows);
    const QImage image = design::shadowImage(shadows, 12, box, 1);
    ASSERT_EQ(image.size(), QSize(int(200 + 2 * reach), int(100 + 2 * reach)));
    const auto alpha = [&](qreal x, qreal y) { return qAlpha(image.pixel(int(reach + x), int(reach + y))); };
    EXPECT_EQ(alpha(100, 50), 0) << "the box is clear";
    EXPECT_GT(alpha(100, 103), alpha(100, -3)) << "cast down";
    EXPECT_GT(alpha(100, 103), alpha(100, 103 + 12));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() - 1)), 0) << "gone by its reach";
  }
  // Just under the box's bottom edge.
  const auto under = [&](bool dark) {
    const auto shadows = design::modalShadows(dark);
    const qreal reach = design::shadowReach(shadows);
    return qAlpha(design::shadowImage(shadows, 12, box, 1).pixel(int(reach + 100), int(reach + 103)));
  };
  EXPECT_GT(under(true), under(false)) << "darker in the dark theme";
}

// A box of any size is drawn, from its shared pieces, as its own shadows
// painted whole would look: a long box from a small texture, a small one
// from its own.
TEST(DashShadowTest, DrawsEveryBoxAsItsOwnPaintedShadow) {
  for (const QSize size : {QSize(420, 300), QSize(360, 48)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Rectangle { anchors.fill: parent; color: "white" }
      DashShadow { x: 100; y: 80; width: %1; height: %2; kind: DashShadow.Modal; radius: 12 })")
                           .arg(size.width())
                           .arg(size.height()),
                       700, 500));
    const QImage shown = h.harness.window()->grabWindow().convertToFormat(QImage::Format_ARGB32);
    const auto shadows = design::modalShadows(false);
    const qreal reach = design::shadowReach(shadows);
    QImage expected(shown.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      p.drawImage(QPointF(100 - reach, 80 - reach), design::shadowImage(shadows, 12, size, 1));
    }
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 3);
  }
}

// Every overlay casts its shadow: just outside its box the window is darker
// than a little further away (under the box for a dialog, a popover, a menu
// and a toast; at the start edge for a side panel).
TEST(DashShadowTest, EveryOverlayCastsItsShadow) {
  struct Case {
    const char* name;
    const char* qml;
    bool panel;
  };
  const std::vector<Case> cases = {
      {"dialog", R"(DashDialog { id: o; contentItem: Item { implicitWidth: 300; implicitHeight: 120 } })", false},
      {"confirm", R"(DashConfirmDialog { id: o; title: "Delete?"; message: "It goes." })", false},
      {"side panel", R"(DashSidePanel { id: o; panelWidth: 300; contentItem: Item {} })", true},
      {"popover", R"(DashPopover { id: o; anchor: anchorItem; contentItem: Item { implicitHeight: 120 } })", false},
      {"menu", R"(DashMenu { id: o; anchor: anchorItem; items: [{ label: "Edit" }, { label: "Delete", danger: true }] })",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Item { id: anchorItem; x: 200; y: 60; width: 120; height: 40 }
      property var o: %1)")
                           .arg(QString::fromLatin1(c.qml)),
                       900, 600));
    QObject* o = h.root->property("o").value<QObject*>();
    ASSERT_TRUE(openNow(o));
    QCoreApplication::processEvents();
    auto* box = o->property("background").value<QQuickItem*>();
    const QRectF at = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QImage shown = h.harness.window()->grabWindow();
    const auto light = [&](QPointF p) { return qGray(shown.pixel(p.toPoint())); };
    if (c.panel) {
      EXPECT_LT(light({at.left() - 3, at.center().y()}), light({at.left() - 40, at.center().y()}));
    } else {
      EXPECT_LT(light({at.center().x(), at.bottom() + 4}), light({at.center().x(), at.bottom() + 40}));
    }
    // Its picture in both themes, for a person to look at.
    QDir().mkpath(QStringLiteral("kit_dialog"));
    for (const bool dark : {false, true}) {
      h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QCoreApplication::processEvents();
      h.harness.save_png(QStringLiteral("kit_dialog/shadow-%1-%2.png").arg(QString::fromLatin1(c.name).replace(' ', '-'), dark ? "dark" : "light"));
    }
  }
  // A toast.
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashToastStack { })", 900, 600));
  auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  sink->setClock(std::make_shared<app::ManualClock>());
  sink->success("Saved");
  QQuickItem* card = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (card = findItem(h.harness.window()->contentItem(), "toast0")) && card->height() > 0; }, 3000));
  QCoreApplication::processEvents();
  const QRectF at = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
  const QImage shown = h.harness.window()->grabWindow();
  EXPECT_LT(qGray(shown.pixel(QPointF(at.center().x(), at.bottom() + 4).toPoint())),
            qGray(shown.pixel(QPointF(at.center().x(), at.bottom() + 40).toPoint())));
}

// Toasts come and go without the others being made again: a shown card keeps
// its place in the stack, its state and the focus on its close mark while a
// newer one arrives, it is updated or another is closed; only a new card
// enters, fading in as it slides down 8 px.
TEST(DashToastTest, ACardStaysItselfWhileOthersComeAndGo) {
  testing::NoWarnings quiet;
  KitHarness h;
  h.theme()->setReducedMotion(false);
  ASSERT_TRUE(h.load(R"(DashToastStack { })", 900, 600));
  auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  sink->setClock(std::make_shared<app::ManualClock>());
  QQuickWindow* window = h.harness.window();
  const auto cardOf = [&](int id) -> QQuickItem* {
    QQuickItem* column = findItem(window->contentItem(), "toastColumn");
    for (QQuickItem* card : column ? column->childItems() : QList<QQuickItem*>())
      if (card->property("toastId").toInt() == id) return card;
    return nullptr;
  };
  const auto slideOf = [](QQuickItem* card) {
    QQmlListReference transforms(card, "transform");
    return transforms.count() > 0 ? transforms.at(0)->property("y").toReal() : 0.0;
  };
  const int a = sink->info("Exported");
  QQuickItem* first = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (first = cardOf(a)) && first->opacity() == 1 && slideOf(first) == 0; }, 3000));
  QQuickItem* close = findItem(first, "toastClose");
  close->forceActiveFocus(Qt::TabFocusReason);

  const int b = sink->error("Could not save");
  QQuickItem* second = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (second = cardOf(b)) != nullptr; }, 3000));
  EXPECT_LT(slideOf(second), -0.5) << "the new card slides in from above";
  EXPECT_LT(second->opacity(), 1);
  EXPECT_EQ(cardOf(a), first) << "the shown card is not made again";
  EXPECT_DOUBLE_EQ(slideOf(first), 0);
  EXPECT_DOUBLE_EQ(first->opacity(), 1);
  EXPECT_TRUE(close->hasActiveFocus());
  EXPECT_TRUE(QTest::qWaitFor([&] { return slideOf(second) == 0 && second->opacity() == 1; }, 3000));
  EXPECT_LT(second->y(), first->y()) << "newest on top";

  sink->update(a, ToastSink::Success, "Exported 12 rows");
  EXPECT_EQ(cardOf(a), first);
  EXPECT_EQ(first->property("title").toString(), "Exported 12 rows");
  sink->dismiss(b);
  EXPECT_EQ(cardOf(a), first);
  EXPECT_TRUE(close->hasActiveFocus());
}

// A toast's card: its mark and words 16 from the start edge, its close mark
// 4 from the end, 12 above and below, in either language.
TEST(DashToastTest, ACardsInsetsFollowTheReadingDirection) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    testing::NoWarnings quiet;
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(R"(
      DashOverlayMirroring {}
      DashToastStack { })",
                       900, 600));
    auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    sink->setClock(std::make_shared<app::ManualClock>());
    sink->success("Saved");
    sink->show("Copied");
    sink->error("Could not save", "The connection was lost before the answer came.");
    QQuickWindow* window = h.harness.window();
    QQuickItem* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = findItem(window->contentItem(), "toast0")) != nullptr; }, 3000));
    h.harness.save_png(QStringLiteral("kit_dialog/toasts-%1.png").arg(QString::fromLatin1(language)));
    QCoreApplication::processEvents();
    const auto box = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    const QRectF c = box(card), mark = box(findItem(card, "toastMark")), close = box(findItem(card, "toastClose")),
                 title = box(findItem(card, "toastTitle"));
    const bool rtl = std::string(language) == "ar";
    EXPECT_DOUBLE_EQ(rtl ? c.right() - mark.right() : mark.left() - c.left(), 16);
    EXPECT_DOUBLE_EQ(rtl ? close.left() - c.left() : c.right() - close.right(), 4);
    EXPECT_DOUBLE_EQ(rtl ? mark.left() - title.right() : title.left() - mark.right(), 8);
    EXPECT_DOUBLE_EQ(close.top() - c.top(), 12);
    EXPECT_DOUBLE_EQ(title.top() - c.top(), 13);
    EXPECT_DOUBLE_EQ(mark.top() - title.top(), 2);
    EXPECT_GE(c.bottom() - title.bottom(), 12);
    // The close mark's x in the secondary text colour.
    EXPECT_EQ(findItem(card, "toastClose")->property("glyphColor").value<QColor>(), h.theme()->textSecondary());
    // An action: an underlined link in the small strong type in the text
    // colour, 4 below the description; pressing it runs it and closes the toast.
    bool ran = false;
    const int undo = sink->showWith("Deleted", ToastSink::Message, "Undo", [&] { ran = true; });
    QQuickItem* undoCard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (undoCard = findItem(window->contentItem(), "toast0")) && undoCard->property("toastId").toInt() == undo; }, 3000));
    QQuickItem* action = findItem(undoCard, "toastAction");
    ASSERT_NE(action, nullptr);
    auto* face = action->property("contentItem").value<QQuickItem*>();
    // Laid out (the card's column places it) and come to its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return action->y() > 0 && undoCard->opacity() == 1; }, 3000));
    const QFont font = face->property("font").value<QFont>();
    const QFont strong = h.theme()->smallStrongFont();
    EXPECT_EQ(font.pixelSize(), strong.pixelSize());
    EXPECT_EQ(font.weight(), strong.weight());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(face->property("color").value<QColor>(), h.theme()->textPrimary());
    EXPECT_DOUBLE_EQ(box(face).top() - box(findItem(undoCard, "toastTitle")).bottom(), 4);
    h.harness.save_png(QStringLiteral("kit_dialog/toast-action-%1.png").arg(QString::fromLatin1(language)));
    QTest::mouseClick(window, Qt::LeftButton, {}, box(action).center().toPoint());
    EXPECT_TRUE(ran);
    // It closes; the two before it stay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink->count() == 2; }, 3000));
  }
}

// The yes/no question at 640 wide and more: the warning disc (44) at the
// start beside start-aligned texts in the pane title's type, the buttons at
// the end, cancel first; narrower: the disc above centred texts and the
// buttons across the width, confirm on top. Tab meets the buttons as they
// stand, in both languages.
TEST(DashConfirmDialogTest, WideAndNarrowLayouts) {
  for (const char* language : {"en", "ar"}) {
    for (const int width : {640, 639}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
      testing::NoWarnings quiet;
      KitHarness h(QString::fromLatin1(language));
      ASSERT_TRUE(h.load(R"(
        DashOverlayMirroring {}
        DashConfirmDialog { id: q; objectName: "q"; title: "Delete zone?"; message: "Orders to it keep their fee."
          confirmLabel: "Delete"; destructive: true })",
                         width, 600));
      QObject* q = h.root->findChild<QObject*>("q");
      ASSERT_TRUE(openNow(q));
      QCoreApplication::processEvents();
      QQuickItem* content = contentOf(q);
      const auto rect = [&](const char* name) {
        QQuickItem* i = findItem(content, QString::fromLatin1(name));
        return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
      };
      const bool wide = width >= 640, rtl = std::string(language) == "ar";
      const QRectF disc = rect("confirmDisc"), title = rect("confirmTitle"), cancel = rect("cancelButton"),
                   confirm = rect("confirmButton");
      auto* box = q->property("background").value<QQuickItem*>();
      const QRectF frame = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      EXPECT_EQ(disc.size(), QSizeF(44, 44));
      EXPECT_EQ(findItem(content, "confirmTitle")->property("font").value<QFont>(), h.theme()->paneTitleFont());
      const int alignment = findItem(content, "confirmTitle")->property("horizontalAlignment").toInt();
      if (wide) {
        EXPECT_NE(alignment, int(Qt::AlignHCenter));
        EXPECT_NEAR(disc.top(), title.top(), 1) << "side by side";
        EXPECT_EQ(rtl ? disc.left() > title.left() : disc.left() < title.left(), true) << "the disc at the start";
        EXPECT_DOUBLE_EQ(cancel.top(), confirm.top());
        EXPECT_EQ(rtl ? cancel.left() > confirm.left() : cancel.left() < confirm.left(), true) << "cancel first";
        EXPECT_NEAR(rtl ? confirm.left() - frame.left() : frame.right() - confirm.right(), 24, 1) << "at the end";
      } else {
        EXPECT_EQ(alignment, int(Qt::AlignHCenter));
        EXPECT_LT(disc.bottom(), title.top()) << "the disc above";
        EXPECT_NEAR(disc.center().x(), frame.center().x(), 1);
        EXPECT_LT(confirm.top(), cancel.top()) << "confirm on top";
        EXPECT_NEAR(confirm.width(), frame.width() - 48, 1);
        EXPECT_NEAR(cancel.width(), frame.width() - 48, 1);
      }
      // Tab, from the first stop, goes on to the button that stands next.
      QQuickItem* firstButton = findItem(content, wide ? "cancelButton" : "confirmButton");
      QQuickItem* next = findItem(content, wide ? "confirmButton" : "cancelButton");
      firstButton->forceActiveFocus(Qt::TabFocusReason);
      QTest::keyClick(h.harness.window(), Qt::Key_Tab);
      EXPECT_TRUE(next->hasActiveFocus());
      QDir().mkpath(QStringLiteral("kit_dialog"));
      for (const bool dark : {false, true}) {
        h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        QCoreApplication::processEvents();
        h.harness.save_png(QStringLiteral("kit_dialog/confirm-%1-%2-%3.png").arg(QString::fromLatin1(language)).arg(width).arg(dark ? "dark" : "light"));
      }
    }
  }
}

// The paste dialog is a surface of the kit as every other dialog is: its
// title in the dialog's title style naming it for a screen reader, its hint
// under the title in both steps, and Cancel then Next (or Create) at the
// footer's end, mirrored in Arabic; pictured in both themes.
TEST(DashPasteDialogTest, StandsOnTheKitsSurfaceInBothStepsAndLanguages) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    testing::NoWarnings quiet;
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(R"(
      DashOverlayMirroring {}
      DashPasteDialog { id: p; objectName: "p"; columns: [{ key: "name", label: "Name" }, { key: "price", label: "Price" }]
                        validateRow: (r) => /^[0-9.]+$/.test(r.price || "") ? "" : "No price" })",
                       900, 700));
    QObject* dialog = h.root->findChild<QObject*>("p");
    ASSERT_TRUE(openNow(dialog));
    QCoreApplication::processEvents();
    QQuickItem* content = contentOf(dialog);
    auto* box = dialog->property("background").value<QQuickItem*>();
    const QRectF frame = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const bool rtl = std::string(language) == "ar";
    const auto rect = [&](const char* name) {
      QQuickItem* i = findItem(content, QString::fromLatin1(name));
      return i && i->isVisible() ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
    };
    const QString title = h.kit()->text("grid.pasteTitle", {});
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box->parentItem());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name), title);
    QQuickItem* heading = findItem(content, "surfaceTitle");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->property("text").toString(), title);
    EXPECT_EQ(heading->property("font").value<QFont>(), h.theme()->paneTitleFont());
    QDir().mkpath(QStringLiteral("kit_dialog"));
    const auto check = [&](const char* step, const char* primary) {
      SCOPED_TRACE(step);
      QCoreApplication::processEvents();
      (void)h.harness.window()->grabWindow();  // lets the footer lay itself out
      QQuickItem* hint = findItem(content, "surfaceSubtitle");
      ASSERT_TRUE(hint);
      EXPECT_TRUE(hint->isVisible());
      EXPECT_EQ(hint->property("text").toString(), h.kit()->text("grid.pasteHint", {}));
      const QRectF cancel = rect("pasteCancel"), go = rect(primary);
      ASSERT_FALSE(cancel.isNull());
      ASSERT_FALSE(go.isNull());
      EXPECT_DOUBLE_EQ(cancel.top(), go.top());
      EXPECT_EQ(rtl ? cancel.left() > go.left() : cancel.left() < go.left(), true) << "cancel first";
      EXPECT_NEAR(rtl ? go.left() - frame.left() : frame.right() - go.right(), 24, 1) << "at the footer's end";
      for (const bool dark : {false, true}) {
        h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        QCoreApplication::processEvents();
        h.harness.save_png(QStringLiteral("kit_dialog/paste-%1-%2-%3.png").arg(QString::fromLatin1(step), QString::fromLatin1(language), dark ? "dark" : "light"));
      }
      h.theme()->setMode(design::Theme::Mode::Light);
    };
    check("text", "pasteNext");
    dialog->setProperty("text", QStringLiteral("Latte\t45\nMocha\tsoon\nFlat white\t50.5"));
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(findItem(content, "pasteNext"), "activated");
    ASSERT_TRUE(dialog->property("mapped").toBool());
    check("columns", "pasteCreate");
    EXPECT_EQ(dialog->property("validCount").toInt(), 2);
    // A screen reader reads the preview as a list of the rows, each with its
    // cells and its problem, and the count of valid rows as the status.
    QList<QAccessibleInterface*> list, rows, status;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
      if (node->role() == QAccessible::List) list << node;
      if (node->role() == QAccessible::ListItem) rows << node;
      if (node->role() == QAccessible::StatusBar) status << node;
      for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) walk(child);
    };
    walk(read);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->text(QAccessible::Name), h.kit()->text("grid.pasteRows", {}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1]->text(QAccessible::Name).startsWith(QStringLiteral("2: Mocha") + h.kit()->text("common.listSeparator", {}) + QStringLiteral("soon")))
        << rows[1]->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(rows[1]->text(QAccessible::Name).contains(QStringLiteral("No price")));
    EXPECT_EQ(rows[1]->text(QAccessible::Description), QStringLiteral("No price"));
    EXPECT_TRUE(rows[0]->text(QAccessible::Description).isEmpty());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0]->text(QAccessible::Name), h.kit()->text("grid.pasteSummary", {{"valid", 2}, {"total", 3}}));
  }
}

// Escape in a search box: on a page it clears the box; in a dialog that
// Escape closes, one Escape closes the dialog and the text stays.
TEST(DashSearchInputTest, EscapeClearsOnAPageAndClosesADialog) {
  testing::NoWarnings quiet;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashSearchInput { objectName: "onPage"; width: 240; onSearched: (t) => value = t }
    DashDialog { id: dlg; objectName: "dlg"
      contentItem: Column { padding: 24
        DashSearchInput { objectName: "inDialog"; width: 240; onSearched: (t) => value = t } } })",
                     900, 600));
  QQuickWindow* window = h.harness.window();
  auto* onPage = h.find("onPage");
  typeInto(h, findItem(onPage, "searchBox"), "latte");
  ASSERT_EQ(onPage->property("value").toString(), "latte");
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(onPage->property("value").toString(), "") << "cleared on a page";
  // Emptied as asked, by Escape or by its clear mark: nothing typed was refused.
  QQuickItem* box = findItem(onPage, "searchBox");
  EXPECT_FALSE(box->property("refused").toBool()) << "Escape marks the box refused";
  typeInto(h, box, "flat white");
  QQuickItem* clear = findItem(box, "clearButton");
  ASSERT_TRUE(clear);
  const QPointF mark = clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, mark.toPoint());
  EXPECT_EQ(onPage->property("value").toString(), "") << "cleared by its mark";
  EXPECT_FALSE(box->property("refused").toBool()) << "the clear mark marks the box refused";

  QObject* dlg = h.root->findChild<QObject*>("dlg");
  ASSERT_TRUE(openNow(dlg));
  auto* inDialog = findItem(contentOf(dlg), "inDialog");
  typeInto(h, findItem(inDialog, "searchBox"), "mocha");
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->property("visible").toBool(); }, 3000)) << "one Escape closes the dialog";
  EXPECT_EQ(inDialog->property("value").toString(), "mocha") << "and keeps the text";
}

// What a screen reader is handed of a long option list is what the panel
// shows: the rows made beyond it for scrolling are out of the tree until
// they are scrolled into sight.
TEST(DashOptionListTest, RowsClippedOffThePanelAreNotRead) {
  struct Case {
    const char* name;
    const char* qml;
    const char* opener;
  };
  const std::vector<Case> cases = {
      {"select", R"(DashSelect { objectName: "picker"; x: 40; y: 40; width: 240
          options: { const o = []; for (let i = 0; i < 60; ++i) o.push({ value: i, label: "Flour " + i }); return o } })",
       "selectTrigger"},
      {"searchable select", R"(DashSelect { objectName: "picker"; x: 40; y: 40; width: 240; searchable: true
          options: { const o = []; for (let i = 0; i < 60; ++i) o.push({ value: i, label: "Flour " + i }); return o } })",
       "selectTrigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    ASSERT_TRUE(h.load(QString::fromLatin1(c.qml), 600, 420));
    QQuickWindow* window = h.harness.window();
    QQuickItem* opener = findItem(window->contentItem(), QString::fromLatin1(c.opener));
    ASSERT_TRUE(opener);
    const QPointF at = opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (const auto children = window->contentItem()->childItems(); QQuickItem* layer : children)
        if (layer->inherits("QQuickOverlay"))
          for (const auto popups = layer->childItems(); QQuickItem* p : popups)
            if (p->inherits("QQuickPopupItem") && p->isVisible() && p->height() > 100) panel = p;
      return panel != nullptr;
    }, 3000));
    QCoreApplication::processEvents();
    const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    int read = 0, beyond = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
      if (!i || i->state().invisible) return;
      if (i->role() == QAccessible::ListItem && i->text(QAccessible::Name).contains(QRegularExpression("^Flour "))) {
        ++read;
        if (!i->rect().intersects(shown.toRect())) ++beyond;
      }
      for (int k = 0; k < i->childCount(); ++k) walk(i->child(k));
    };
    walk(QAccessible::queryAccessibleInterface(panel));
    EXPECT_GT(read, 3);
    EXPECT_EQ(beyond, 0) << read << " rows read";
  }
}

// While a dialog or side panel stands open, a screen reader is handed the
// window without the page it covers (and with the toasts over it); once it
// closes, the page is back. A popover leaves the page in the tree.
TEST(DashDialogTest, ThePageBehindAModalIsOutOfTheAccessibilityTree) {
  struct Case {
    const char* name;
    const char* overlay;
    bool hidesPage;
  };
  const std::vector<Case> cases = {
      {"dialog", R"(DashDialog { contentItem: Column { padding: 24; DashButton { text: "Save zone" } } })", true},
      {"side panel", R"(DashSidePanel { contentItem: Column { padding: 24; DashButton { text: "Save zone" } } })", true},
      {"popover", R"(DashPopover { anchor: pageButton; contentItem: Column { DashButton { text: "Save zone" } } })", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashButton { id: pageButton; objectName: "pageButton"; x: 40; y: 40; text: "Export orders" }
      DashToastStack { }
      property var o: %1)")
                           .arg(QString::fromLatin1(c.overlay)),
                       900, 600));
    auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    sink->setClock(std::make_shared<app::ManualClock>());
    QQuickWindow* window = h.harness.window();
    const auto names = [&] {
      QStringList out;
      std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* i, int depth) {
        if (!i || depth > 60 || i->state().invisible) return;
        if (i->role() == QAccessible::Button || i->role() == QAccessible::StatusBar) out << i->text(QAccessible::Name);
        for (int k = 0; k < i->childCount(); ++k) walk(i->child(k), depth + 1);
      };
      walk(QAccessible::queryAccessibleInterface(window), 0);
      return out;
    };
    QObject* o = h.root->property("o").value<QObject*>();
    DashOverlays* overlays = h.harness.engine().singletonInstance<DashOverlays*>(qmlTypeId("Palvo.Kit", 1, 0, "DashOverlays"));
    overlays->keepFocus(h.find("pageButton"));  // the window's overlays as the program has them
    EXPECT_TRUE(names().contains("Export orders"));
    ASSERT_TRUE(openNow(o));
    sink->info("Zone saved");
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().contains("Zone saved"); }, 3000)) << names().join(", ").toStdString();
    const QStringList open = names();
    EXPECT_TRUE(open.contains("Save zone"));
    EXPECT_EQ(!open.contains("Export orders"), c.hidesPage) << open.join(", ").toStdString();
    ASSERT_TRUE(closeNow(o));
    EXPECT_TRUE(names().contains("Export orders")) << "the page is back";
  }
}

// A toast raised while a side panel stands open shows in the room beside the
// panel when there is room for it, so it never hides the top of the sheet;
// without a panel, or without room, it is centred at the window's top.
TEST(DashToastTest, ToastsKeepClearOfAnOpenSidePanel) {
  struct Case {
    const char* language;
    int window;
    bool panel;
    bool beside;  // shown in the room beside the panel
  };
  const std::vector<Case> cases = {
      {"en", 1280, true, true}, {"ar", 1280, true, true}, {"en", 1280, false, false}, {"en", 800, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.window) + (c.panel ? " with a panel" : ""));
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(R"(
      DashOverlayMirroring {}
      DashToastStack { }
      DashSidePanel { id: sheet; objectName: "sheet"; panelWidth: 480; contentItem: Item {} })",
                       c.window, 700));
    auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    sink->setClock(std::make_shared<app::ManualClock>());
    QObject* sheet = h.root->findChild<QObject*>("sheet");
    if (c.panel) {
      ASSERT_TRUE(openNow(sheet));
    }
    sink->success("Customer saved");
    QQuickItem* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = findItem(h.harness.window()->contentItem(), "toast0")) && card->width() > 0; }, 3000));
    const QRectF at = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const bool rtl = std::string(c.language) == "ar";
    const QRectF panel = rtl ? QRectF(0, 0, 480, 700) : QRectF(c.window - 480, 0, 480, 700);
    if (c.beside) {
      EXPECT_FALSE(at.intersects(panel)) << "beside the panel";
      const QRectF room = rtl ? QRectF(480, 0, c.window - 480, 700) : QRectF(0, 0, c.window - 480, 700);
      EXPECT_NEAR(at.center().x(), room.center().x(), 1) << "centred in the room";
    } else {
      EXPECT_NEAR(at.center().x(), c.window / 2.0, 1) << "centred in the window";
    }
  }
}

// Toasts raised while a dialog stands open stand under the line its close
// mark stands in, however narrow the dialog (a narrow one's mark stands where
// the toasts' column does): none covers the mark, and a press on it closes
// the dialog.
TEST(DashToastTest, ToastsLeaveADialogsCloseMarkInSightAndPressable) {
  struct Case {
    const char* language;
    int width;
  };
  for (const Case& c : {Case{"en", 384}, Case{"ar", 384}, Case{"en", 512}}) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashOverlayMirroring {}
      DashToastStack { }
      DashDialog { objectName: "dialog"; maxWidth: %1; contentItem: Item { implicitHeight: 700 } })")
                           .arg(c.width),
                       1300, 820));
    auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    sink->setClock(std::make_shared<app::ManualClock>());
    QObject* dialog = h.root->findChild<QObject*>("dialog");
    ASSERT_TRUE(openNow(dialog));
    for (const char* words : {"Link copied", "Code copied", "The write was refused"}) sink->success(QString::fromLatin1(words));
    QQuickWindow* window = h.harness.window();
    QQuickItem* last = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (last = findItem(window->contentItem(), "toast2")) && last->y() > 0; }, 3000));
    QQuickItem* mark = findItem(window->contentItem(), "dialogClose");
    ASSERT_TRUE(mark);
    const QRectF box = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
    for (int i = 0; i < 3; ++i) {
      QQuickItem* card = findItem(window->contentItem(), QStringLiteral("toast%1").arg(i));
      ASSERT_TRUE(card);
      EXPECT_FALSE(card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).intersects(box))
          << "toast " << i << " stands over the close mark";
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, box.center().toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000))
        << "a press on the close mark does not close the dialog";
  }
}

// A toast raised over a dialog takes no press meant for the dialog's
// controls: it stands clear of the dialog's box (above it, beside it or under
// it, as the window has room), and where there is no room at all it stands
// under the dialog's header line and lets every press through. The dialog's
// first control, at the top of its body, takes a press at its centre. Beside
// a wide dialog in a laptop's window (1366 × 768, a dialog 672 wide as tall
// as the window) a narrower toast still stands clear of it.
TEST(DashToastTest, AToastTakesNoPressMeantForAnOpenDialogsControl) {
  struct Case {
    const char* language;
    int window_width, window_height, body_height;
    bool clear;  // the toasts stand clear of the dialog's box
    int dialog_width = 512;
  };
  for (const Case& c : {Case{"en", 1300, 820, 760, true}, Case{"ar", 1300, 820, 760, true},
                        Case{"en", 560, 820, 300, true}, Case{"en", 560, 600, 560, false},
                        Case{"en", 1366, 768, 760, true, 672}, Case{"ar", 1366, 768, 760, true, 672}}) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.window_width) + "x" + std::to_string(c.window_height));
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashOverlayMirroring {}
      DashToastStack { }
      DashDialog {
        objectName: "dialog"
        property int presses: 0
        maxWidth: %2
        contentItem: Item {
          implicitHeight: %1
          DashButton { objectName: "firstControl"; x: 24; y: 80; width: parent.width - 48; text: "Cash"; onClicked: dialog.presses++ }
        }
        id: dialog
      })")
                           .arg(c.body_height)
                           .arg(c.dialog_width),
                       c.window_width, c.window_height));
    auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    sink->setClock(std::make_shared<app::ManualClock>());
    QObject* dialog = h.root->findChild<QObject*>("dialog");
    ASSERT_TRUE(openNow(dialog));
    sink->error("Approve the payroll before paying it.");
    QQuickWindow* window = h.harness.window();
    QQuickItem* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = findItem(window->contentItem(), "toast0")) && card->height() > 0; }, 3000));
    QCoreApplication::processEvents();
    auto* box = dialog->property("background").value<QQuickItem*>();
    const QRectF dialog_box = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QRectF toast = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    QQuickItem* control = findItem(window->contentItem(), "firstControl");
    ASSERT_TRUE(control);
    const QRectF at = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    if (c.clear) {
      EXPECT_FALSE(toast.intersects(dialog_box)) << "the toast stands over the dialog";
    } else {
      ASSERT_TRUE(toast.contains(at.center())) << "the case is meant to put the toast over the control";
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, at.center().toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("presses").toInt() == 1; }, 3000))
        << "the press meant for the dialog's first control did not reach it";
    EXPECT_TRUE(dialog->property("visible").toBool());
  }
}

// A form taller than its dialog, in a laptop's window (1366 × 768), keeps its
// buttons in sight at the foot of its scrolling body as it opens; a field
// the keyboard reaches at the foot stands above them, and scrolled to its
// end the form shows them at their own place. In both reading directions.
TEST(DashDialogTest, ATallFormKeepsItsButtonsInSightAndItsFieldsAboveThem) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashOverlayMirroring {}
      DashDialog {
        objectName: "dialog"
        maxWidth: 672
        contentItem: Flickable {
          objectName: "body"
          implicitHeight: Math.min(form.implicitHeight, 700)
          contentHeight: form.implicitHeight
          clip: true
          Column {
            id: form
            width: parent.width
            padding: 24
            spacing: 12
            Repeater { model: 14; DashTextInput { objectName: "field" + index; width: form.width - 48; value: "Field " + index } }
            DashActionRow {
              objectName: "actions"
              width: form.width - 48
              DashButton { objectName: "cancel"; variant: Kit.Outline; text: "Cancel" }
              DashButton { objectName: "save"; text: "Save" }
            }
          }
        }
      })"),
                       1366, 768));
    QObject* dialog = h.root->findChild<QObject*>("dialog");
    ASSERT_TRUE(openNow(dialog));
    QQuickWindow* window = h.harness.window();
    QQuickItem* body = findItem(window->contentItem(), "body");
    QQuickItem* save = findItem(window->contentItem(), "save");
    ASSERT_TRUE(body && save);
    QCoreApplication::processEvents();
    const auto scene = [](const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    ASSERT_GT(body->property("contentHeight").toReal(), body->height() + 100) << "the form is meant to be taller than its room";
    EXPECT_TRUE(scene(body).contains(scene(save))) << "Save stands below the fold as the dialog opens: "
                                                    << scene(save).y() << " in a body ending at " << scene(body).bottom();
    // The last field, reached at the foot, stands above the buttons kept there.
    QQuickItem* last = findItem(window->contentItem(), "field13");
    ASSERT_TRUE(last);
    palvo::kit::scrollIntoSight(last);
    QCoreApplication::processEvents();
    EXPECT_LE(scene(last).bottom(), scene(findItem(window->contentItem(), "actions")).top()) << "the last field stands under the buttons";
    EXPECT_TRUE(scene(body).contains(scene(save)));
    // At the end of the form the buttons stand at their own place, under the last field.
    body->setProperty("contentY", body->property("contentHeight").toReal() - body->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(scene(body).contains(scene(save)));
    EXPECT_GT(scene(save).top(), scene(last).bottom());
  }
}

// A table of rows that open, under the overlays a page opens over it.
QStandardItemModel* tableRows(QObject* parent) {
  auto* m = new QStandardItemModel(parent);
  m->setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}});
  for (int i = 0; i < 14; ++i) {
    auto* it = new QStandardItem;
    it->setData(QStringLiteral("r%1").arg(i), Qt::UserRole + 1);
    it->setData(QStringLiteral("Row %1").arg(i), Qt::UserRole + 2);
    m->appendRow(it);
  }
  return m;
}

// Nothing pressed in a popup reaches what lies beneath it: every day of a
// dialog's calendar that stands over a row of the page's table is picked, and
// the row never hears of it (it opened its record over the dialog); so with
// the calendar of a range, and the rows of a select's list and of a menu.
TEST(DashOverlaysTest, APressInAPopupNeverReachesTheRowBeneath) {
  struct Case {
    const char* name;
    const char* field;   // in the dialog, over the table
    const char* opener;  // what opens its panel
    const char* item;    // the names of what is pressed in the panel, as a pattern
    bool picks_each;     // each press hands a choice to the owner (a range takes two)
  };
  const Case cases[] = {
      {"a date's calendar", R"(DashDateField { objectName: "field"; value: root.day; today: "2024-03-20"
                               onChanged: (d) => { root.day = d; root.picks++ } })",
       "dateTrigger", "^day-", true},
      {"a range's calendar", R"(DashDateRangeField { objectName: "field"; from: "2024-03-02"; to: "2024-03-04"; today: "2024-03-20"
                                onChanged: (f, t) => { root.day = f; root.picks++ } })",
       "dateTrigger", "^day-", false},
      {"a select's list", R"(DashSelect { objectName: "field"; width: 240; value: ""
                              options: [0,1,2,3,4,5,6,7,8,9].map(i => ({ value: "o" + i, label: "Option " + i }))
                              onChanged: (v) => { root.day = v; root.picks++ } })",
       "selectTrigger", "^option[0-9]+$", true},
      {"a menu", R"(DashButton { objectName: "menuButton"; text: "More"; onClicked: more.open()
                     DashMenu { id: more; items: [0,1,2,3,4,5].map(i => ({ label: "Entry " + i }))
                                onTriggered: (i) => { root.day = "e" + i; root.picks++ } } })",
       "menuButton", "^menuItem[0-9]+$", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitHarness h;
    auto* rows = tableRows(&h.harness.engine());
    // As in the program, the window watches its overlays (DashFocusReturn,
    // first in its root) before its first overlay is made.
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      property int taps: 0
      property int picks: 0
      property string day: ""
      DashFocusReturn {}
      DashDataTable { objectName: "t"; anchors.fill: parent; rowKeyRole: "id"; rowsPressable: true
        onRowTapped: root.taps++
        columns: [{id: "name", label: "Name"}] }
      DashDialog { id: dlg; objectName: "dlg"; width: 360
        contentItem: Column { padding: 24; %1 } })")
                           .arg(QString::fromLatin1(c.field)),
                       1440, 900));
    h.find("t")->setProperty("source", QVariant::fromValue<QObject*>(rows));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    QQuickWindow* window = h.harness.window();
    ASSERT_TRUE(openNow(dlg));
    const QRectF box = contentOf(dlg)->mapRectToScene(QRectF(0, 0, contentOf(dlg)->width(), contentOf(dlg)->height()));
    int pressed = 0;
    // Each thing of the panel, opened anew for each: those beyond the dialog stand over the table.
    for (int nth = 0;; ++nth) {
      QQuickItem* opener = findItem(contentOf(dlg), QString::fromLatin1(c.opener));
      ASSERT_TRUE(opener);
      QTest::mouseClick(window, Qt::LeftButton, {}, opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
      QQuickItem* panel = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QQuickItem* layer : window->contentItem()->childItems())
          if (layer->inherits("QQuickOverlay"))
            for (QQuickItem* p : layer->childItems())
              if (p->isVisible() && p->opacity() > 0 && findItem(p, QString::fromLatin1(c.opener)) == nullptr) panel = p;
        return panel != nullptr;
      }, 3000));
      std::vector<QQuickItem*> items;
      const QRegularExpression pattern(QString::fromLatin1(c.item));
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (!i->isVisible()) return;
        if (pattern.match(i->objectName()).hasMatch() && i->width() > 0) items.push_back(i);
        for (QQuickItem* child : i->childItems()) walk(child);
      };
      walk(panel);
      // Those standing over the table, beside or below the dialog's box.
      std::vector<QQuickItem*> over;
      for (QQuickItem* i : items) {
        const QPointF at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        if (!box.contains(at) && at.y() < window->height() - 4) over.push_back(i);
      }
      if (nth >= static_cast<int>(over.size())) {
        QTest::keyClick(window, Qt::Key_Escape);
        break;
      }
      QQuickItem* target = over[static_cast<size_t>(nth)];
      const QString name = target->objectName();
      const int picks = h.root->property("picks").toInt();
      QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
      QTest::qWait(50);
      ++pressed;
      if (c.picks_each) EXPECT_EQ(h.root->property("picks").toInt(), picks + 1) << name.toStdString() << " was not picked";
      EXPECT_EQ(h.root->property("taps").toInt(), 0) << "the row beneath " << name.toStdString() << " took its press";
      EXPECT_TRUE(dlg->property("opened").toBool()) << "the dialog closed under " << name.toStdString();
      if (h.root->property("taps").toInt() > 0) break;
      // The panel goes as it picks (a range's takes two days): shut what is left.
      for (int i = 0; i < 2; ++i) {
        bool shown = false;
        for (QQuickItem* layer : window->contentItem()->childItems())
          if (layer->inherits("QQuickOverlay"))
            for (QQuickItem* p : layer->childItems()) shown = shown || (p == panel && p->isVisible());
        if (shown) QTest::keyClick(window, Qt::Key_Escape);
      }
      (void)QTest::qWaitFor([&] { return !panel->isVisible(); }, 2000);
    }
    EXPECT_GT(pressed, 0) << "nothing of the panel stood over the table";
  }
}

// The focus was on a control far down the page, then left it for no stop (a
// press on a row, which takes no focus, hands it to the page), and the press
// opened a dialog: closing it from the keyboard leaves the page where it
// stands. Neither that control, nor, once it has gone with its page, another
// control of its name (every table's pager has one) takes the focus back and
// scrolls the page down to it.
TEST(DashFocusReturnTest, ADialogOpenedFromNoStopLeavesThePageWhereItStands) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the control went with its page" : "the control is still there");
    KitHarness h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      DashFocusReturn {}
      Flickable { objectName: "flick"; anchors.fill: parent; contentHeight: 3000
        Item { id: holder; width: parent.width; height: 3000
          MouseArea { objectName: "row"; width: parent.width; height: 60
                      onClicked: { holder.forceActiveFocus(); dlg.open() } }
          // The page as it was, and as it is made anew.
          Loader { objectName: "before"; y: 2800; sourceComponent: DashButton { objectName: "nextPage"; text: "Next" } }
          Loader { objectName: "after"; y: 2900; active: false
                   sourceComponent: DashButton { objectName: "nextPage"; text: "Next" } } } }
      DashDialog { id: dlg; objectName: "dlg"; width: 360
        contentItem: Column { padding: 24; DashButton { objectName: "inside"; text: "Fine" } } })"),
                       800, 600));
    QQuickWindow* window = h.harness.window();
    auto* flick = h.find("flick");
    findItem(h.find("before"), QStringLiteral("nextPage"))->forceActiveFocus(Qt::TabFocusReason);
    if (gone) {
      h.find("before")->setProperty("active", false);
      h.find("after")->setProperty("active", true);
    }
    flick->setProperty("contentY", 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 30));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool(); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->property("visible").toBool(); }, 3000));
    QTest::qWait(250);  // past the focus's second look at its place
    QQuickItem* focused = window->activeFocusItem();
    EXPECT_FALSE(focused && focused->objectName() == QStringLiteral("nextPage")) << "the focus went back down the page";
    EXPECT_EQ(flick->property("contentY").toReal(), 0) << "the page moved to the control the focus had left";
  }
}

}  // namespace
}  // namespace palvo::kit

#include "kit_dialog_test.moc"
