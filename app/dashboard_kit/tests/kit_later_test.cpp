// Content made after the first frame: what stands in the view at once, the
// rest between frames, what is asked for or scrolled to at once, and kept.
#include "kit_fixture.h"

#include <QQmlIncubationController>

#include <map>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::NoWarnings;

// Gives the engine no time between frames until told: what is made between
// frames waits for release().
class HeldIncubation : public QQmlIncubationController {
 public:
  void release() { incubateFor(60000); }
};

// Five blocks of 100 in a view 250 tall, and a dialog-like block made only when asked for.
constexpr const char* kBlocks = R"(
  Flickable {
    id: flick; objectName: "view"; width: 300; height: 250; contentHeight: blocks.height
    Column {
      id: blocks
      width: 300
      Repeater {
        model: 5
        DashLater {
          required property int index
          objectName: "later-" + index
          width: 300; view: flick; viewTop: index * 100; restingHeight: 100
          sourceComponent: Rectangle { objectName: "made"; implicitHeight: 120; color: "teal" }
        }
      }
    }
  }
  DashLater { objectName: "onDemand"; ahead: false; sourceComponent: Item { objectName: "dialogBody" } }
)";

QQuickItem* block(KitHarness& h, int i) { return testing::findItem(h.root, "later-" + QString::number(i)); }

QObject* made(KitHarness& h, int i) {
  QQuickItem* b = block(h, i);
  return b ? b->property("item").value<QObject*>() : nullptr;
}

TEST(DashLaterTest, WhatStandsInTheViewIsMadeAtOnceTheRestBetweenFrames) {
  NoWarnings quiet;
  KitHarness h;
  HeldIncubation held;
  // The engine's time is held from the start: nothing is made between frames until release().
  h.harness.engine().setIncubationController(&held);
  ASSERT_TRUE(h.load(kBlocks, 300, 400));
  ASSERT_TRUE(block(h, 4));
  // Made with the view: the blocks whose top is above the view's lower edge.
  EXPECT_TRUE(made(h, 0));
  EXPECT_TRUE(made(h, 1));
  EXPECT_TRUE(made(h, 2));
  EXPECT_FALSE(made(h, 3));
  EXPECT_FALSE(made(h, 4));
  // One not made stands at its resting height; made, at its content's.
  ASSERT_TRUE(block(h, 3));
  EXPECT_EQ(block(h, 3)->height(), 100);
  EXPECT_EQ(block(h, 0)->height(), 120);
  // Scrolled to, a block is made at once, the engine still given no time.
  h.find("view")->setProperty("contentY", 100);
  EXPECT_TRUE(made(h, 3));
  EXPECT_FALSE(made(h, 4));
  // Given time, the rest is made; the block made only on demand is not.
  held.release();
  EXPECT_TRUE(made(h, 4));
  QObject* onDemand = h.find<QObject>("onDemand");
  EXPECT_FALSE(onDemand->property("item").value<QObject*>());
  // Asked for, it is made there and then, and kept once the view moves away.
  QVariant body;
  QMetaObject::invokeMethod(onDemand, "make", Q_RETURN_ARG(QVariant, body));
  ASSERT_TRUE(body.value<QObject*>());
  EXPECT_EQ(body.value<QObject*>()->objectName(), "dialogBody");
  h.find("view")->setProperty("contentY", 0);
  EXPECT_TRUE(made(h, 4));
  h.harness.engine().setIncubationController(nullptr);
}

// Cards whose lines go while still being made (a tab left before its lines
// came) leave nothing behind and raise no warning.
TEST(DashLaterTest, LinesThatGoWhileBeingMadeLeaveQuietly) {
  NoWarnings quiet;
  KitHarness h;
  HeldIncubation held;
  h.harness.engine().setIncubationController(&held);
  ASSERT_TRUE(h.load(R"(
    Flickable {
      id: flick; width: 300; height: 100; contentHeight: cards.height
      Column {
        id: cards
        width: 300
        Repeater {
          objectName: "cards"
          model: [{ title: "a", rows: [1, 2, 3, 4, 5, 6] }, { title: "b", rows: [1, 2, 3, 4, 5, 6] }]
          delegate: Column {
            id: card
            required property var modelData
            width: 300
            Repeater {
              model: card.modelData.rows
              delegate: DashLater {
                id: line
                required property var modelData
                required property int index
                width: 300; view: flick; viewTop: index * 40; restingHeight: 40
                sourceComponent: Text { text: card.modelData.title + line.modelData }
              }
            }
          }
        }
      }
    })", 300, 400));
  // Lines wait below the view; the cards go, and the engine is given time
  // before they are deleted.
  h.find<QObject>("cards")->setProperty("model", QVariantList());
  held.release();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  held.release();
  h.harness.engine().setIncubationController(nullptr);
}

// A card grid in a page: the page lays out what holds the grid after the
// grid's own cards, and the cards in sight are judged from where the grid
// stands once it has. Under a header, those below the view's edge wait for
// the engine's time even though they would stand in the view were the header
// not there; at the top of a layout that leaves it where it was, the cards
// in sight are still made at once.
TEST(DashLaterTest, AGridInAPageMakesOnlyTheCardsInSightAtFirst) {
  constexpr const char* kGrid = R"(
        DashEditableCardGrid {
          objectName: "g"; width: 1200; visibleIn: page
          names: ({ card: "card-" })
          items: Array.from({ length: 24 }, (_, i) => ({ id: "r" + i, name: "Item " + i, price: 100 * i, on: true }))
          titleField: ({ key: "name", label: "Name", type: "text" })
          fields: [{ key: "price", label: "Price", type: "money" }, { key: "on", label: "On sale", type: "boolean" }]
        })";
  struct Case {
    const char* name;
    const char* page;  // %1: the grid
    qreal grid_top;
  };
  const Case cases[] = {
      {"under a header in a column",
       R"(Column { id: body; width: 1200; spacing: 16
            Rectangle { width: 1200; height: 360; color: "teal" } %1 })",
       376},
      {"first in a layout", R"(ColumnLayout { id: body; width: 1200; %1 Rectangle { implicitHeight: 40 } })", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoWarnings quiet;
    KitHarness h;
    h.imports = QStringLiteral("import QtQuick.Layouts\n");
    HeldIncubation held;
    h.harness.engine().setIncubationController(&held);
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Flickable {
        id: page; objectName: "page"; width: 1200; height: 600; contentHeight: body.height
        %1
      })")
                           .arg(QString::fromLatin1(c.page).arg(QString::fromLatin1(kGrid))),
                       1200, 600));
    // The page's first frame.
    (void)h.harness.window()->grabWindow();
    QQuickItem* content = h.find("page")->property("contentItem").value<QQuickItem*>();
    const auto places = [&] {
      std::map<int, qreal> tops;
      for (int i = 0; i < 24; ++i) {
        if (QQuickItem* card = testing::findItem(h.root, "card-r" + QString::number(i))) {
          tops[i] = card->mapToItem(content, QPointF(0, 0)).y();
        }
      }
      return tops;
    };
    const std::map<int, qreal> first = places();
    held.release();
    const std::map<int, qreal> all = places();
    ASSERT_EQ(all.size(), 24u) << "every card, given time";
    EXPECT_EQ(h.find("g")->mapToItem(content, QPointF(0, 0)).y(), c.grid_top);
    EXPECT_GE(all.rbegin()->second, 600) << "cards below the view";
    for (const auto& [i, top] : all) EXPECT_EQ(first.count(i) == 1, top < 600) << "card " << i << " at " << top;
    h.harness.engine().setIncubationController(nullptr);
  }
}

// Without an incubation controller (the area tests' windows) all is made at once.
TEST(DashLaterTest, WithoutTimeBetweenFramesEverythingIsMadeAtOnce) {
  NoWarnings quiet;
  KitHarness h;
  ASSERT_TRUE(h.load(kBlocks, 300, 400));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(made(h, i)) << i;
  EXPECT_FALSE(h.find<QObject>("onDemand")->property("item").value<QObject*>());
}

}  // namespace
}  // namespace palvo::kit
