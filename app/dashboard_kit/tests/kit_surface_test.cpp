// The surface inside dialogs, side panels and full-screen sheets: its layout
// by mode and window width, its close button and its footer; the window's
// host of the sheets other areas ask for.
#include "kit_fixture.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/state/clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::findItem;

QQuickItem* part(KitHarness& h, const char* surface, const char* name) {
  return findItem(h.find(surface), QString::fromLatin1(name));
}

TEST(DashSurfaceTest, WithoutAScopeItLaysOutAsADialog) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashSurface { objectName: "s"; width: 480; title: "Edit item"; subtitle: "Latte"
      Text { text: "Body"; height: 40 } })", 900, 600));
  auto* s = h.find("s");
  EXPECT_EQ(s->property("mode").toString(), "dialog");
  auto* title = part(h, "s", "surfaceTitle");
  EXPECT_EQ(title->mapToItem(s, QPointF(0, 0)).x(), 24);
  EXPECT_EQ(title->property("font").value<QFont>(), h.theme()->paneTitleFont());
  auto* close = part(h, "s", "surfaceCloseHolder");
  EXPECT_GT(close->x(), title->mapToItem(s, QPointF(title->width(), 0)).x()) << "close ends the header";
  EXPECT_FALSE(part(h, "s", "surfaceFooter")->isVisible());
  EXPECT_LT(s->height(), 200) << "a dialog is as tall as its content";
}

TEST(DashSurfaceTest, APhoneDialogCentresItsTitleAndStacksActionsLastOnTop) {
  for (int width : {759, 760}) {
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      DashSurface { objectName: "s"; width: 420; title: "Delete item"
        actions: [ DashButton { objectName: "cancel"; text: "Cancel"; variant: Kit.Outline },
                   DashButton { objectName: "confirm"; text: "Delete" } ]
        Text { text: "Sure?" } })", width, 600));
    auto* cancel = h.find("cancel");
    auto* confirm = h.find("confirm");
    auto* s = h.find("s");
    // Where each button stands in the surface (the footer's positioners place them before a frame).
    const auto at = [&](QQuickItem* b) { return b->mapRectToItem(s, QRectF(0, 0, b->width(), b->height())); };
    const bool phone = width < 760;
    ASSERT_TRUE(QTest::qWaitFor([&] { return at(confirm).top() != at(cancel).top() || at(confirm).left() != at(cancel).left(); }, 2000))
        << "the buttons are placed";
    EXPECT_EQ(part(h, "s", "surfaceTitle")->property("horizontalAlignment").toInt(),
              phone ? int(Qt::AlignHCenter) : int(Qt::AlignLeft));
    if (phone) {
      EXPECT_LT(at(confirm).top(), at(cancel).top()) << "the last action on top";
      EXPECT_EQ(confirm->width(), 420 - 48);
    } else {
      EXPECT_EQ(at(confirm).top(), at(cancel).top());
      EXPECT_LT(at(cancel).left(), at(confirm).left());
      EXPECT_NEAR(at(confirm).right(), 420 - 24, 0.5) << "aligned to the end";
    }
    EXPECT_FALSE(part(h, "s", "surfaceFooterBorder")->isVisible()) << "no border in a dialog";
  }
}

// A dialog footer whose buttons do not fit on one line wraps them, in the
// order they read, each line at the end and 8 apart both ways; the buttons
// keep their own widths. In Arabic the lines stand at the left.
TEST(DashSurfaceTest, AFooterThatDoesNotFitWrapsItsActionsAtTheEnd) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(R"(
      DashSurface { objectName: "s"; width: 360; title: "Close till"
        actions: [ DashButton { objectName: "a"; text: "Cancel"; variant: Kit.Outline },
                   DashButton { objectName: "b"; text: "Save as draft"; variant: Kit.Outline },
                   DashButton { objectName: "c"; text: "Close the till now" } ]
        Text { text: "Sure?" } })", 900, 600));
    auto* s = h.find("s");
    const auto at = [&](const char* name) {
      QQuickItem* b = h.find(name);
      return b->mapRectToItem(s, QRectF(0, 0, b->width(), b->height()));
    };
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(QTest::qWaitFor([&] { return at("c").top() > at("a").top(); }, 2000)) << "the last button wraps";
    EXPECT_EQ(at("a").top(), at("b").top()) << "as many as fit stand on the first line";
    EXPECT_DOUBLE_EQ(at("c").top() - at("a").bottom(), 8);
    for (const char* name : {"a", "b", "c"}) EXPECT_DOUBLE_EQ(h.find(name)->width(), h.find(name)->implicitWidth()) << name;
    if (rtl) {
      EXPECT_DOUBLE_EQ(at("a").left() - at("b").right(), 8);
      EXPECT_NEAR(at("b").left(), 24, 0.5);
      EXPECT_NEAR(at("c").left(), 24, 0.5);
    } else {
      EXPECT_DOUBLE_EQ(at("b").left() - at("a").right(), 8);
      EXPECT_NEAR(at("b").right(), 360 - 24, 0.5);
      EXPECT_NEAR(at("c").right(), 360 - 24, 0.5);
    }
  }
}

TEST(DashSurfaceTest, PanelAndFullScreenScopes) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    DashSurfaceScope { surfaceScopeMode: "panel"; width: 400; height: 500
      DashSurface { objectName: "p"; title: "Filters"; actions: [ DashButton { text: "Apply" } ]
        Text { text: "short" } } }
    DashSurfaceScope { x: 420; surfaceScopeMode: "fullScreen"; width: 360; height: 500
      DashSurface { objectName: "f"; title: "Order"
        actions: [ DashButton { objectName: "first"; text: "Back" }, DashButton { objectName: "last"; text: "Pay" } ]
        Text { text: "short" } } }
    DashSurfaceScope { y: 520; surfaceScopeMode: "panel"; width: 400; height: 100
      DashSurface { objectName: "bare"; title: "Plain"; showClose: false } })", 900, 700));
  auto* panel = h.find("p");
  EXPECT_EQ(panel->height(), 500) << "a panel takes the full height";
  EXPECT_TRUE(part(h, "p", "surfaceFooterBorder")->isVisible());
  EXPECT_EQ(part(h, "p", "surfaceTitle")->property("font").value<QFont>(), h.theme()->sectionTitleFont());
  EXPECT_EQ(part(h, "p", "surfaceTitle")->mapToItem(panel, QPointF(0, 0)).x(), 20);

  auto* full = h.find("f");
  auto* close = part(h, "f", "surfaceCloseHolder");
  auto* title = part(h, "f", "surfaceTitle");
  EXPECT_LT(close->x(), title->mapToItem(full, QPointF(0, 0)).x()) << "close opens the header";
  EXPECT_EQ(part(h, "f", "surfaceClose")->property("iconSize").toReal(), 18);
  // Stacked, the last on top (once the footer's column has placed them).
  const auto top = [&](const char* name) { return h.find(name)->mapToItem(full, QPointF(0, 0)).y(); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return top("last") < top("first"); }, 2000));

  EXPECT_FALSE(part(h, "bare", "surfaceCloseHolder")->isVisible());
  EXPECT_FALSE(part(h, "bare", "surfaceFooter")->isVisible());
}

TEST(DashOverlayMirroringTest, DialogsAndPopoversInTheOverlayFollowTheReadingDirection) {
  // The overlay layer is outside the page's tree: without the window-wide
  // mirroring a dialog's rows would read left to right in Arabic.
  for (const char* language : {"ar", "en"}) {
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(R"(
      DashOverlayMirroring {}
      DashDialog { id: dlg; objectName: "dlg"
        contentItem: Row { width: 300; height: 40
          Rectangle { objectName: "dlgFirst"; width: 40; height: 40; color: Theme.primary }
          Rectangle { objectName: "dlgSecond"; width: 40; height: 40; color: Theme.border } } }
      Item { id: anchorItem; x: 300; y: 20; width: 40; height: 20 }
      DashPopover { id: pop; objectName: "pop"; anchor: anchorItem
        contentItem: Row { width: 200; height: 40
          Rectangle { objectName: "popFirst"; width: 40; height: 40; color: Theme.primary }
          Rectangle { objectName: "popSecond"; width: 40; height: 40; color: Theme.border } } })",
                       900, 600));
    const bool rtl = std::string(language) == "ar";
    for (const char* popup : {"dlg", "pop"}) {
      QObject* p = h.root->findChild<QObject*>(popup);
      ASSERT_TRUE(p) << popup;
      QMetaObject::invokeMethod(p, "open");
      ASSERT_TRUE(QTest::qWaitFor([&] { return p->property("opened").toBool(); }, 3000)) << popup;
      auto* content = p->property("contentItem").value<QQuickItem*>();
      auto* first = findItem(content, QString::fromLatin1(popup) + "First");
      auto* second = findItem(content, QString::fromLatin1(popup) + "Second");
      ASSERT_TRUE(first && second) << popup;
      EXPECT_EQ(first->x() > second->x(), rtl) << language << " " << popup;
      EXPECT_EQ(p->property("mirrored").toBool(), rtl) << language << " " << popup;
      QMetaObject::invokeMethod(p, "close");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !p->property("visible").toBool(); }, 3000)) << popup;
    }
    // The language changes while the window is open: the overlay follows.
    h.services->setFallbackLanguage(rtl ? QStringLiteral("en") : QStringLiteral("ar"));
    QObject* dlg = h.root->findChild<QObject*>("dlg");
    QMetaObject::invokeMethod(dlg, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool(); }, 3000));
    EXPECT_EQ(dlg->property("mirrored").toBool(), !rtl) << language;
    auto* content = dlg->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(findItem(content, "dlgFirst")->x() > findItem(content, "dlgSecond")->x(), !rtl) << language;
  }
}

TEST(DashSurfaceTest, TheCloseButtonRunsTheCloseActionOrClosesItsDialog) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property int closes: 0
    DashSurface { objectName: "own"; width: 400; title: "Own"; closeAction: () => root.closes++ }
    DashDialog { id: dlg; objectName: "dlg"
      contentItem: DashSurface { objectName: "inner"; title: "In a dialog" } }
    DashSidePanel { id: side; objectName: "side"
      contentItem: DashSurface { objectName: "panelInner"; title: "In a panel" } })", 900, 600));
  auto clickOn = [&](QQuickItem* item) {
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  };
  clickOn(part(h, "own", "surfaceClose"));
  EXPECT_EQ(h.root->property("closes").toInt(), 1);

  QObject* dlg = h.root->findChild<QObject*>("dlg");
  QMetaObject::invokeMethod(dlg, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->property("opened").toBool(); }, 3000));
  auto* inner = dlg->property("contentItem").value<QQuickItem*>();
  EXPECT_EQ(inner->property("mode").toString(), "dialog");
  // In a kit dialog the dialog's own mark serves: the surface keeps its room, at the same place.
  auto* mark = findItem(dlg->property("header").value<QQuickItem*>(), "dialogClose");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->isVisible());
  EXPECT_FALSE(findItem(inner, "surfaceClose")->isVisible());
  auto* room = findItem(inner, "surfaceCloseHolder");
  EXPECT_EQ(room->mapToScene(QPointF(0, 0)), mark->mapToScene(QPointF(0, 0)));
  clickOn(mark);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->property("visible").toBool(); }, 3000));

  QObject* side = h.root->findChild<QObject*>("side");
  auto* panelInner = side->property("contentItem").value<QQuickItem*>();
  EXPECT_EQ(panelInner->property("mode").toString(), "panel");
}

// Every kit dialog and side panel carries one close mark, whatever its
// content: at the end of the header line (its start in Arabic), named "Close"
// in the user's language, first in the Tab order, running the dialog's close
// action when it has one. The yes/no question has none: its answer closes it.
TEST(DashDialogTest, EveryDialogHasItsCloseMarkAtTheHeaderEnd) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(QString::fromLatin1(language));
    ASSERT_TRUE(h.load(R"(
      property int asked: 0
      DashOverlayMirroring {}
      DashDialog { id: plain; objectName: "plain"; maxWidth: 400
        contentItem: Column { padding: 24; topPadding: 64
          DashTextInput { objectName: "plainField"; width: 200 }
          DashTextInput { objectName: "plainLast"; width: 200 } } }
      DashDialog { id: guarded; objectName: "guarded"; closeAction: () => root.asked++
        contentItem: Item { implicitHeight: 80 } }
      DashSidePanel { id: side; objectName: "side"
        contentItem: Item {} }
      DashConfirmDialog { id: question; objectName: "question"; title: "Sure?"; message: "Really" })",
                       900, 600));
    const bool rtl = std::string(language) == "ar";
    const auto mark_of = [&](QObject* d) { return findItem(d->property("header").value<QQuickItem*>(), "dialogClose"); };
    const auto open = [&](const char* name) {
      QObject* d = h.root->findChild<QObject*>(name);
      QMetaObject::invokeMethod(d, "open");
      EXPECT_TRUE(QTest::qWaitFor([&] { return d->property("opened").toBool(); }, 3000)) << name;
      return d;
    };
    const auto click = [&](QQuickItem* item) {
      const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
      QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
    };

    QObject* plain = open("plain");
    QQuickItem* mark = mark_of(plain);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->property("label").toString(), rtl ? QString::fromUtf8("\u0625\u063a\u0644\u0627\u0642") : QString("Close"));
    auto* frame = qobject_cast<QQuickItem*>(plain->property("contentItem").value<QQuickItem*>()->parentItem());
    const QRectF box = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    const QRectF at = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
    EXPECT_DOUBLE_EQ(at.top() - box.top(), 20);
    if (rtl) EXPECT_DOUBLE_EQ(at.left() - box.left(), 8);
    else EXPECT_DOUBLE_EQ(box.right() - at.right(), 8);
    // The mark comes before the content in the Tab order, as at a header's
    // end: back from the first field, on from the last.
    auto* content = plain->property("contentItem").value<QQuickItem*>();
    findItem(content, "plainField")->forceActiveFocus();
    QTest::keyClick(h.harness.window(), Qt::Key_Backtab);
    EXPECT_TRUE(mark->hasActiveFocus());
    findItem(content, "plainLast")->forceActiveFocus();
    QTest::keyClick(h.harness.window(), Qt::Key_Tab);
    EXPECT_TRUE(mark->hasActiveFocus());
    EXPECT_TRUE(mark->property("focusShown").toBool()) << "its focus ring";
    QDir().mkpath(QStringLiteral("kit_dialog"));
    for (const bool dark : {false, true}) {
      h.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QCoreApplication::processEvents();
      EXPECT_TRUE(h.harness.save_png(QStringLiteral("kit_dialog/mark-focused-%1-%2.png").arg(QString::fromLatin1(language), dark ? "dark" : "light")));
    }
    h.theme()->setMode(design::Theme::Mode::Light);
    click(mark);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plain->property("visible").toBool(); }, 3000));

    // Escape still closes.
    plain = open("plain");
    QTest::keyClick(h.harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plain->property("visible").toBool(); }, 3000));

    QObject* guarded = open("guarded");
    click(mark_of(guarded));
    EXPECT_EQ(h.root->property("asked").toInt(), 1);
    EXPECT_TRUE(guarded->property("visible").toBool()) << "the close action decides";
    QMetaObject::invokeMethod(guarded, "close");

    QObject* side = open("side");
    const QRectF panel_at = mark_of(side)->mapRectToScene(QRectF(0, 0, 32, 32));
    EXPECT_DOUBLE_EQ(panel_at.top(), 16);
    QMetaObject::invokeMethod(side, "close");

    QObject* question = open("question");
    EXPECT_FALSE(mark_of(question)->isVisible());
    QMetaObject::invokeMethod(question, "close");
  }
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

// An area's opener asks for a sheet over whatever screen is shown: the
// window's host makes it with the request's properties and the shell it was
// given, shows the id, replaces it with the next one asked for, and closes
// it when the page changes.
TEST(DashSheetHostTest, ShowsEachSheetAskedForOverTheScreenOneAtATime) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sheet_file = dir.filePath(QStringLiteral("Sheet.qml"));
  {
    QFile f(sheet_file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(
      import QtQuick
      import Palvo.Kit
      DashSidePanel {
        objectName: "askedSheet"
        property string shownId
        property bool voidable: true
        property string branchId
        property var shell: null
        function show(id) { shownId = id; open() }
      })");
  }
  testing::NoWarnings quiet;
  KitHarness h;
  app::ManualClock clock;
  auto container = std::make_shared<app::Container>(clock);
  h.services->setContainer(container);
  ASSERT_TRUE(h.load(R"(
    Item {
      anchors.fill: parent
      QtObject { id: shellStandIn; objectName: "shellStandIn"; property string path: "/reports/operations" }
      DashSheetHost { shell: shellStandIn }
    })", 900, 600));
  const auto shown = [&] {
    std::vector<QObject*> out;
    for (QObject* o : h.harness.window()->contentItem()->findChildren<QObject*>(QStringLiteral("askedSheet")))
      if (o->property("opened").toBool()) out.push_back(o);
    return out;
  };
  const std::string view = QUrl::fromLocalFile(sheet_file).toString().toStdString();
  auto& requests = container->notifier(app::sheetRequestsProvider);
  requests.open({view, "", {}});  // no id: nothing to show
  requests.open({"", "o1", {}});  // no sheet address: nothing to show
  QTest::qWait(50);
  EXPECT_TRUE(shown().empty());

  requests.open({view, "o1", {{"voidable", false}, {"branchId", std::string("b2")}}});
  QTRY_COMPARE(shown().size(), 1u);
  QObject* first = shown().front();
  EXPECT_EQ(first->property("shownId").toString(), "o1");
  EXPECT_FALSE(first->property("voidable").toBool());
  EXPECT_EQ(first->property("branchId").toString(), "b2");
  EXPECT_EQ(first->property("shell").value<QObject*>(), h.find<QObject>("shellStandIn"));

  requests.open({view, "o2", {}});
  QTRY_COMPARE(shown().size(), 1u);
  QTRY_COMPARE(shown().front()->property("shownId").toString(), QStringLiteral("o2"));
  EXPECT_TRUE(shown().front()->property("voidable").toBool());

  // Another page closes the sheet shown over the one left.
  h.find<QObject>("shellStandIn")->setProperty("path", "/orders");
  QTRY_VERIFY(shown().empty());
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

// A page's insets come from the window's width, not the page's own (the
// sidebar takes some of the window): at the sides 32 from 1024, 24 from 640,
// else 16; at the top 16 from 1024, else 12; 32 under the content. A column
// capped narrower than the page stands at its top start corner (left, or
// right in Arabic), not in its middle.
TEST(DashPageScaffoldTest, InsetsFollowTheWindowsWidth) {
  struct Case {
    int window;
    double side, top;
    const char* language;
  };
  for (const Case& c : std::vector<Case>{{1024, 32, 16, "en"}, {1023, 24, 12, "en"}, {640, 24, 12, "en"}, {639, 16, 12, "en"},
                                         {1024, 32, 16, "ar"}, {639, 16, 12, "ar"}}) {
    SCOPED_TRACE(std::to_string(c.window) + " " + c.language);
    KitHarness h(QString::fromLatin1(c.language));
    ASSERT_TRUE(h.load(R"(
      DashPageScaffold { objectName: "page"; x: 240; width: parent.width - 240; height: parent.height
        maxContentWidth: 560; title: "Stock"
        Rectangle { objectName: "body"; width: parent.width; height: 2000 } })",
                       c.window, 700));
    auto* page = h.find("page");
    auto* body = h.find("body");
    ASSERT_TRUE(body);
    const QRectF content = body->mapRectToItem(page, QRectF(0, 0, body->width(), body->height()));
    EXPECT_NEAR(content.width(), std::min(560.0, page->width() - 2 * c.side), 0.5);
    // The header (the same in each case) stands at the top inset, the body under it.
    static double headerAndGap = -1;
    if (headerAndGap < 0) headerAndGap = content.top() - c.top;
    EXPECT_NEAR(content.top() - c.top, headerAndGap, 0.5);
    if (std::string(c.language) == "ar") EXPECT_NEAR(content.right(), page->width() - c.side, 0.5);
    else EXPECT_NEAR(content.left(), c.side, 0.5);
    EXPECT_NEAR(page->property("contentHeight").toReal(), content.bottom() + 32, 0.5) << "32 under the content";
    EXPECT_DOUBLE_EQ(page->property("inset").toReal(), c.side);
  }
}

// A page shown inside another (a report's view in its report) is a part of
// it: no insets, no back button, no refresh, no pull and no scroll or
// remembered offset of its own, as tall as its content, shown at once, and
// its header takes the pane title; a header alone under the mark too.
TEST(DashPageScaffoldTest, APageInsideAnotherTakesNoInsetsBackRefreshOrScrollOfItsOwn) {
  struct Case {
    const char* what;
    bool embedded;
  };
  for (const Case& c : std::vector<Case>{{"routed", false}, {"inside another page", true}}) {
    SCOPED_TRACE(c.what);
    KitHarness h;
    // Motion as a person without reduced motion has it.
    h.theme()->setReducedMotion(false);
    ASSERT_TRUE(h.load(QString(R"(
      QtObject { id: controller; objectName: "controller"; property bool busy: false; property var indicators: []
        function register(i) { indicators = indicators.concat([i]) } function unregister(i) { indicators = indicators.filter(x => x !== i) }
        function refresh() {} function go() {} }
      Item { anchors.fill: parent; property var dashPageRefresh: controller; property string dashPagePath: "/reports/financial"
        Flickable { objectName: "outer"; anchors.fill: parent; contentHeight: holder.height
          Item { id: holder; width: parent.width; height: childrenRect.height
            %1 {
              width: parent.width
              DashPageScaffold { objectName: "page"; width: parent.width; height: %2; title: "Profitability"
                canGoBack: true; fill: true
                Rectangle { objectName: "body"; width: parent.width; height: 300 } }
              DashPageHeader { objectName: "loneHeader"; y: 900; width: parent.width; title: "Tables"; showRefresh: true }
            } } } })")
                           .arg(c.embedded ? "DashEmbeddedPages" : "Item")
                           .arg(c.embedded ? "undefined" : "600"),
                       1280, 800));
    auto* page = h.find("page");
    auto* body = h.find("body");
    ASSERT_TRUE(page && body);
    QQuickItem* title = findItem(page, "pageTitle");
    ASSERT_TRUE(title);
    // Shown: the header makes its back and refresh buttons only where it offers them.
    const auto shown = [&](const char* name) {
      QQuickItem* item = findItem(page, name);
      return item != nullptr && item->isVisible();
    };
    QQuickItem* column = title;
    while (column->parentItem() != page->property("contentItem").value<QQuickItem*>()) column = column->parentItem();
    const double opacityAsShown = column->opacity();
    // Laid out: the body stands under the header.
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->mapToItem(page, QPointF(0, 0)).y() > 48; }, 2000));
    auto* controller = h.root->findChild<QObject*>(QStringLiteral("controller"));
    ASSERT_TRUE(controller);
    const QRectF at = body->mapRectToItem(page, QRectF(0, 0, body->width(), body->height()));
    const QFont paneTitle = h.theme()->paneTitleFont();
    const QRectF loneRefresh = [&] {
      QQuickItem* r = findItem(h.find("loneHeader"), "pageRefresh");
      return r && r->isVisible() ? r->mapRectToScene(QRectF(0, 0, 1, 1)) : QRectF();
    }();
    if (c.embedded) {
      EXPECT_DOUBLE_EQ(at.left(), 0) << "no side inset";
      EXPECT_FALSE(shown("pageBack"));
      EXPECT_FALSE(shown("pageRefresh"));
      EXPECT_FALSE(page->property("interactive").toBool());
      EXPECT_NEAR(page->height(), at.bottom(), 0.5) << "as tall as its content";
      EXPECT_DOUBLE_EQ(opacityAsShown, 1) << "no entrance inside another page";
      EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), paneTitle.pixelSize());
      EXPECT_TRUE(loneRefresh.isNull()) << "a pane header offers no refresh";
    } else {
      EXPECT_DOUBLE_EQ(at.left(), 32);
      EXPECT_TRUE(shown("pageBack"));
      EXPECT_TRUE(shown("pageRefresh")) << "a page filling the height refreshes from its header";
      EXPECT_LT(opacityAsShown, 1) << "the page fades in as it is shown";
      EXPECT_NE(title->property("font").value<QFont>().pixelSize(), paneTitle.pixelSize());
      EXPECT_FALSE(loneRefresh.isNull());
    }
    // Only a page of its own registers its pull with the frame.
    EXPECT_EQ(controller->property("indicators").toList().size(), c.embedded ? 0 : 1);
  }
}

// The page fades in over 160 ms as it is first shown, and the fade ends: a
// still page then runs no animation.
TEST(DashPageScaffoldTest, TheEntranceFadesThePageInAndEnds) {
  KitHarness h;
  h.theme()->setReducedMotion(false);
  ASSERT_TRUE(h.load(R"(
    DashPageScaffold { objectName: "page"; anchors.fill: parent; title: "Stock"
      Rectangle { objectName: "body"; width: parent.width; height: 200 } })",
                     1024, 700));
  auto* page = h.find("page");
  QQuickItem* column = findItem(page, "pageTitle");
  while (column->parentItem() != page->property("contentItem").value<QQuickItem*>()) column = column->parentItem();
  EXPECT_LT(column->opacity(), 0.5) << "it starts faded out";
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return column->opacity() == 1.0; }, 2000));
  EXPECT_GE(clock.elapsed(), 100) << "over 160 ms, not at once";
  const auto running = [&] {
    int n = 0;
    for (QObject* o : page->findChildren<QObject*>())
      if (o->inherits("QQuickAbstractAnimation") && o->property("running").toBool()) ++n;
    return n;
  };
  EXPECT_EQ(running(), 0) << "the entrance is over";
  // Under reduced motion there is no fade at all.
  KitHarness still;
  ASSERT_TRUE(still.load(R"(DashPageScaffold { objectName: "page"; anchors.fill: parent; title: "Stock" })", 1024, 700));
  QQuickItem* shown = findItem(still.find("page"), "pageTitle");
  while (shown->parentItem() != still.find("page")->property("contentItem").value<QQuickItem*>()) shown = shown->parentItem();
  EXPECT_DOUBLE_EQ(shown->opacity(), 1);
}

// The page's title is where the frame puts the keyboard as a page opens and
// on F6: with the keyboard in use its focus ring shows round the title's
// words (at their start: the right in Arabic); a press of the pointer puts
// it away again.
TEST(DashPageHeaderTest, TheFocusedTitleShowsItsRingToAKeyboardUser) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    KitHarness h(QString::fromLatin1(lang));
    ASSERT_TRUE(h.load(R"(
      DashPageHeader { objectName: "h"; x: 40; y: 40; width: 900; title: "Good morning" })",
                       1000, 300));
    QQuickWindow* window = h.harness.window();
    QQuickItem* title = findItem(h.root, "pageTitle");
    QQuickItem* ring = findItem(h.root, "pageTitleRing");
    ASSERT_TRUE(title);
    ASSERT_TRUE(ring) << "the title has a focus ring";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(990, 290));
    title->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ring->isVisible()) << "not after the pointer";
    QTest::keyClick(window, Qt::Key_Shift);
    ASSERT_TRUE(title->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible()) << "shown once the keyboard is used";
    const QRectF words = title->mapRectToScene(QRectF(std::string(lang) == "ar" ? title->width() - title->property("contentWidth").toReal() : 0, 0,
                                                      title->property("contentWidth").toReal(), title->height()));
    const QRectF round = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    EXPECT_TRUE(round.contains(words)) << "round the words";
    EXPECT_LT(round.width(), words.width() + 24) << "not across the whole header";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(990, 290));
    EXPECT_FALSE(ring->isVisible()) << "put away by a press of the pointer";
  }
}

}  // namespace
}  // namespace palvo::kit

