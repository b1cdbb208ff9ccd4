// The kit's popups as a screen reader meets them: a menu is a menu of menu
// items, its check items each carrying their mark, named by what opened it,
// with the keyboard on its first row and moving with the arrows; a select's
// panel is named by its field and lists its options, the chosen one
// selected, the keyboard following the arrows; a modal surface leaves the
// page under it out of reach.
#include "kit_fixture.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QTest>

#include <functional>
#include <vector>

namespace palvo::kit {
namespace {

using testing::findItem;
using testing::KitHarness;

QAccessibleInterface* readingOf(QQuickItem* item) { return item ? QAccessible::queryAccessibleInterface(item) : nullptr; }

// The frame a popup shows itself in (what a reader meets as the popup).
QAccessibleInterface* frameOf(QObject* popup) {
  auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
  return content ? readingOf(content->parentItem()) : nullptr;
}

QQuickItem* focused(KitHarness& h) { return h.harness.window()->activeFocusItem(); }

// A reader on the bus while the test runs: the controls are made as a reader
// meets them (Qt's templated controls set their own roles as accessibility starts).
struct ReaderPresent {
  ReaderPresent() { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true); }
  ~ReaderPresent() { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false); }
  ReaderPresent(const ReaderPresent&) = delete;
  ReaderPresent& operator=(const ReaderPresent&) = delete;
};

TEST(PopupReadingTest, AMenuIsAMenuOfItemsWithTheKeyboardOnThem) {
  ReaderPresent reader;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          DashButton { id: opener; objectName: "opener"; text: "Export"; onActivated: menu.open() }
          DashMenu {
              id: menu
              objectName: "menu"
              anchor: opener
              items: [{ label: "Export Excel" }, { divider: true }, { label: "Export CSV" },
                      { label: "Light", checked: false }, { label: "System", checked: true }]
          }
      })"));
  auto* menu = h.root->findChild<QObject*>(QStringLiteral("menu"));
  QMetaObject::invokeMethod(menu, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
  QQuickWindow* window = h.harness.window();
  QAccessibleInterface* frame = frameOf(menu);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->role(), QAccessible::PopupMenu);
  EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Export"));

  struct Row {
    const char* name;
    const char* label;
    bool checkable, checked;
  };
  for (const Row& r : {Row{"menuItem0", "Export Excel", false, false}, Row{"menuItem2", "Export CSV", false, false},
                       Row{"menuItem3", "Light", true, false}, Row{"menuItem4", "System", true, true}}) {
    QAccessibleInterface* row = readingOf(findItem(window->contentItem(), QString::fromLatin1(r.name)));
    ASSERT_TRUE(row) << r.name;
    EXPECT_EQ(row->role(), QAccessible::MenuItem) << r.name;
    EXPECT_EQ(row->text(QAccessible::Name), QString::fromLatin1(r.label));
    EXPECT_EQ(row->state().checkable, r.checkable) << r.name;
    EXPECT_EQ(row->state().checked, r.checked) << r.name;
  }
  // The keyboard on the first row, the arrows through the rows (past the divider), Home and End to the ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused(h) && focused(h)->objectName() == "menuItem0"; }, 3000));
  const std::vector<std::pair<Qt::Key, const char*>> keys = {
      {Qt::Key_Down, "menuItem2"}, {Qt::Key_Down, "menuItem3"}, {Qt::Key_Up, "menuItem2"},
      {Qt::Key_End, "menuItem4"},  {Qt::Key_Down, "menuItem4"}, {Qt::Key_Home, "menuItem0"}};
  for (const auto& [key, to] : keys) {
    QTest::keyClick(window, key);
    EXPECT_EQ(focused(h) ? focused(h)->objectName() : QString(), QString::fromLatin1(to)) << key;
  }
}

TEST(PopupReadingTest, ASelectsPanelListsItsOptionsNamedByItsField) {
  ReaderPresent reader;
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      DashSelect {
          objectName: "branch"
          semanticLabel: "Branches"
          value: "z"
          options: [{ value: "all", label: "All branches" }, { value: "z", label: "Zamalek" }, { value: "m", label: "Maadi" }]
      })"));
  auto* select = h.find("branch");
  QMetaObject::invokeMethod(select, "openList");
  auto* popover = select->property("popover").value<QObject*>();
  ASSERT_TRUE(popover);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }, 3000));
  QAccessibleInterface* frame = frameOf(popover);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->role(), QAccessible::Dialog);
  EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Branches"));
  QQuickWindow* window = h.harness.window();
  QAccessibleInterface* list = readingOf(findItem(window->contentItem(), QStringLiteral("optionRows")));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Branches"));
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* row = readingOf(findItem(window->contentItem(), QStringLiteral("option%1").arg(i)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->state().selected, i == 1) << i;
  }
  // The keyboard starts on the chosen option and follows the arrows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused(h) && focused(h)->objectName() == "option1"; }, 3000));
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor([&] { return focused(h) && focused(h)->objectName() == "option2"; }, 3000));
  QTest::keyClick(window, Qt::Key_Up);
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_TRUE(QTest::qWaitFor([&] { return focused(h) && focused(h)->objectName() == "option0"; }, 3000));
}

// A page's own modal surface (the command palette is one) leaves the page
// under it out of a reader's reach while it is open, as a kit dialog does; a
// popover (a menu) does not.
TEST(PopupReadingTest, AModalSurfaceLeavesThePageOutOfReach) {
  ReaderPresent reader;
  KitHarness h;
  h.imports = QStringLiteral("import QtQuick.Templates as T\n");
  ASSERT_TRUE(h.load(R"(
      Item {
          Text { objectName: "pageTitle"; text: "Customers"; Accessible.role: Accessible.Heading; Accessible.name: text }
          DashButton { id: opener; text: "Export" }
          DashMenu { objectName: "menu"; anchor: opener; items: [{ label: "Export Excel" }] }
          T.Popup {
              objectName: "palette"
              parent: T.Overlay.overlay
              modal: true
              width: 200; height: 100
              contentItem: Text { text: "Search"; Accessible.role: Accessible.Heading; Accessible.name: text }
          }
      })"));
  QQuickWindow* window = h.harness.window();
  const auto pageInReach = [&] { return testing::accessibleNames(window).count(QStringLiteral("Customers")) > 0; };
  EXPECT_TRUE(pageInReach());
  auto* menu = h.root->findChild<QObject*>(QStringLiteral("menu"));
  QMetaObject::invokeMethod(menu, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
  EXPECT_TRUE(pageInReach()) << "a menu hides the page";
  QMetaObject::invokeMethod(menu, "close");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 3000));
  auto* palette = h.root->findChild<QObject*>(QStringLiteral("palette"));
  QMetaObject::invokeMethod(palette, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return palette->property("opened").toBool(); }, 3000));
  EXPECT_FALSE(pageInReach()) << "the page stays in reach under the palette";
  EXPECT_GT(testing::accessibleNames(window).count(QStringLiteral("Search")), 0u);
}

// What opens a popup says it is open from the moment the popup shows, not
// once it has faded in (which on a busy machine comes long after the
// keyboard went into it), and shut from the moment it is asked to close:
// a row's menu through its anchor, a card's menu, a select, a date, a
// period and an export's formats, each opened by a reader's press.
TEST(PopupReadingTest, WhatOpensAPopupSaysItIsOpenWhileThePopupFadesIn) {
  ReaderPresent reader;
  KitHarness h;
  h.theme()->setReducedMotion(false);
  ASSERT_TRUE(h.load(R"(
      Column {
          DashButton { id: opener; objectName: "rowActions"; text: "Actions for Zamalek"; onActivated: rowMenu.open() }
          DashMenu { id: rowMenu; objectName: "rowMenu"; anchor: opener; items: [{ label: "Void" }] }
          DashEditableCardGrid {
              objectName: "grid"; width: 600
              items: [{ id: "1", name: "Latte" }]
              titleField: ({ key: "name", label: "Name", type: "text" })
              fields: []
              menuItems: (record) => [{ label: "Delete " + record.name }]
          }
          DashSelect { objectName: "select"; semanticLabel: "Branch"; options: [{ value: "z", label: "Zamalek" }] }
          DashDateField { objectName: "date"; semanticLabel: "Day"; value: "2027-01-03" }
          DashDateRangePicker { objectName: "period" }
          DashExportButton { objectName: "export"; csv: true }
      })", 800, 900));
  QQuickWindow* window = h.harness.window();
  const auto item = [&](const char* name) { return findItem(window->contentItem(), QString::fromLatin1(name)); };
  const auto popupOf = [&](const char* holder, const char* property) -> QObject* {
    QQuickItem* at = item(holder);
    return at ? at->property(property).value<QObject*>() : nullptr;
  };
  struct Case {
    const char* what;
    const char* opener;  // the control a reader presses
    std::function<QObject*()> popup;
  };
  const std::vector<Case> cases = {
      {"a row's menu", "rowActions", [&] { return h.root->findChild<QObject*>(QStringLiteral("rowMenu")); }},
      {"a card's menu", "cardMenuButton",
       [&] { return item("editableCard") ? item("editableCard")->findChild<QObject*>(QStringLiteral("cardMenu")) : nullptr; }},
      {"a select", "selectTrigger", [&] { return popupOf("select", "popover"); }},
      {"a date", "dateTrigger", [&] { return popupOf("date", "popover"); }},
      {"a period", "rangeTrigger", [&] { return popupOf("period", "popover"); }},
      {"an export's formats", "exportButton", [&] { return popupOf("export", "menu"); }},
  };
  for (const Case& c : cases) {
    QQuickItem* opener = item(c.opener);
    ASSERT_TRUE(opener) << c.what;
    QAccessibleInterface* reading = readingOf(opener);
    ASSERT_TRUE(reading && reading->actionInterface()) << c.what;
    EXPECT_FALSE(reading->state().expanded) << c.what;
    reading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject* popup = c.popup();
    ASSERT_TRUE(popup) << c.what;
    ASSERT_TRUE(popup->property("visible").toBool()) << c.what << " shows nothing";
    ASSERT_FALSE(popup->property("opened").toBool()) << c.what << " shows at once, with no fade-in to read it in";
    EXPECT_TRUE(readingOf(opener)->state().expanded) << c.what << ": says it is shut while its popup fades in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 3000)) << c.what;
    EXPECT_TRUE(readingOf(opener)->state().expanded) << c.what;
    QMetaObject::invokeMethod(popup, "close");
    EXPECT_FALSE(readingOf(opener)->state().expanded) << c.what << ": says it is open while its popup fades out";
    EXPECT_TRUE(readingOf(opener)->state().collapsed) << c.what;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 3000)) << c.what;
  }
}

}  // namespace
}  // namespace palvo::kit
