// The page a page host lets go: held out of the window and the object tree
// until the window has drawn the next page and held still, then deleted; at
// most one page held; the held page goes with the host.
#include "page_retirer.h"

#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>

namespace palvo::app::shell {
namespace {

constexpr const char* kHost = R"(
import QtQuick
import Palvo.Shell
Item {
  width: 200; height: 120
  property string showing: "a"
  Loader {
    id: loader
    objectName: "pageLoader"
    anchors.fill: parent
    sourceComponent: parent.showing === "a" ? pageA : parent.showing === "b" ? pageB : null
  }
  DashPageRetirer { objectName: "retirer"; item: loader.item }
  Component { id: pageA; Rectangle { objectName: "pageA"; color: "teal" } }
  Component { id: pageB; Rectangle { objectName: "pageB"; color: "navy" } }
}
)";

struct Host {
  palvo::testing::QmlHarness harness;
  QQuickItem* root = nullptr;
  Host() {
    palvo::qml::register_palvo_dashboard_shell();
    root = harness.load(kHost);
  }
  QQuickItem* page(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  DashPageRetirer* retirer() const { return root->findChild<DashPageRetirer*>("retirer"); }
  void show(const char* which) const { root->setProperty("showing", QString::fromLatin1(which)); }
};

TEST(PageRetirer, HoldsThePageLeftOutOfSightUntilTheNextIsDrawnThenDeletesIt) {
  Host host;
  ASSERT_TRUE(host.root) << host.harness.errors().toStdString();
  QPointer<QQuickItem> a = host.page("pageA");
  ASSERT_TRUE(a);
  host.show("b");
  // The loader's own request to delete it, on the next turn, does not take it...
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(a);
  EXPECT_TRUE(host.retirer()->holding());
  // ...and meanwhile it is out of the window and of the tree a search by name walks.
  EXPECT_EQ(a->window(), nullptr);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(host.page("pageA"), nullptr);
  ASSERT_TRUE(host.page("pageB"));
  // Once the window has drawn the next page and held still, the page is gone.
  EXPECT_TRUE(palvo::testing::wait_until([&] { return a.isNull(); }, std::chrono::seconds(3)));
  EXPECT_FALSE(host.retirer()->holding());
  EXPECT_TRUE(host.page("pageB"));
}

TEST(PageRetirer, HoldsOnePageAtMostAndLetsItGoWithTheHost) {
  Host host;
  ASSERT_TRUE(host.root) << host.harness.errors().toStdString();
  QPointer<QQuickItem> a = host.page("pageA");
  host.show("b");
  QPointer<QQuickItem> b = host.page("pageB");
  ASSERT_TRUE(a && b);
  // Another page let go before the first was deleted: the first goes at once.
  host.show("a");
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b);
  EXPECT_TRUE(host.retirer()->holding());
  // No page at all: the one shown is let go the same way.
  QPointer<QQuickItem> again = host.page("pageA");
  ASSERT_TRUE(again);
  host.show("");
  EXPECT_TRUE(b.isNull());
  ASSERT_TRUE(again);
  EXPECT_EQ(host.page("pageA"), nullptr);
  // The host goes (a sign-out): the page it held goes with it, not later.
  delete host.retirer();
  EXPECT_TRUE(again.isNull());
}

}  // namespace
}  // namespace palvo::app::shell
