// The cost cells of the menu tables (food-cost chip bands from the native
// core, the missing-cost link) and the people list frame.
#include "kit_fixture.h"
#include "palvo/app/bridge/bridge.h"

#include <QTest>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::findItem;

class CostCellsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  }
};

TEST_F(CostCellsTest, ChipBandsFollowTheNativeRule) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    Column {
      DashFoodCostChip { objectName: "c2900"; cost: 2900; price: 10000 }
      DashFoodCostChip { objectName: "c3000"; cost: 3000; price: 10000 }
      DashFoodCostChip { objectName: "c4000"; cost: 4000; price: 10000 }
      DashFoodCostChip { objectName: "c4001"; cost: 4001; price: 10000 }
      DashFoodCostChip { objectName: "free"; cost: 500; price: 0 }
    })"));
  const struct {
    const char* name;
    const char* band;
    QColor fill;
  } cases[] = {{"c2900", "good", h.theme()->successSoft()},
               {"c3000", "fair", h.theme()->warningSoft()},
               {"c4000", "fair", h.theme()->warningSoft()},
               {"c4001", "poor", h.theme()->dangerSoft()}};
  for (const auto& c : cases) {
    auto* chip = h.find(c.name);
    EXPECT_EQ(chip->property("band").toString(), c.band) << c.name;
    EXPECT_EQ(chip->property("color").value<QColor>(), c.fill) << c.name;
    EXPECT_TRUE(chip->isVisible());
  }
  EXPECT_TRUE(findItem(h.find("c2900"), "costPercent")->property("text").toString().contains("29"));
  auto* free = h.find("free");
  EXPECT_FALSE(free->isVisible());
  EXPECT_EQ(free->implicitWidth(), 0);
}

TEST_F(CostCellsTest, SizeNamesOnlyForSeveralSizesAndAMissingCostOffersTheFix) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
    property int fixes: 0
    Column {
      DashItemCostCell { objectName: "one"; skus: [{label: "Regular", cost: 2900, price: 10000}] }
      DashItemCostCell { objectName: "two"; onFix: root.fixes++
                         skus: [{label: "Small", cost: 2900, price: 10000}, {label: "Large", costMissing: true, price: 12000}] }
      DashItemCostCell { objectName: "none"; skus: [] }
      DashAddonCostCell { objectName: "addon"; price: 500 }
    })"));
  auto texts = [](QQuickItem* line) {
    QStringList out;
    for (auto* c : line->childItems())
      if (c->isVisible() && c->property("text").isValid()) out << c->property("text").toString();
    return out;
  };
  auto* one = findItem(h.find("one"), "costLine0");
  EXPECT_FALSE(texts(one).contains("Regular"));
  EXPECT_TRUE(findItem(one, "costChip")->isVisible());
  auto* small = findItem(h.find("two"), "costLine0");
  auto* large = findItem(h.find("two"), "costLine1");
  EXPECT_EQ(texts(small).value(0), "Small");
  EXPECT_EQ(texts(large), (QStringList{"Large", "—"}));
  EXPECT_FALSE(findItem(large, "costChip")->isVisible());
  auto* fix = findItem(large, "costFix");
  ASSERT_TRUE(fix->isVisible());
  const QPointF c = fix->mapToScene(QPointF(fix->width() / 2, fix->height() / 2));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  EXPECT_EQ(h.root->property("fixes").toInt(), 1);
  EXPECT_TRUE(findItem(h.find("none"), "costLine0") == nullptr);
  EXPECT_TRUE(findItem(h.find("addon"), "addonDash")->isVisible());
}

TEST(DashPeopleListTest, TheSearchBoxIsFullWidthOnPhonesAndActionsStayAtTheEnd) {
  for (int width : {700, 1000}) {
    KitHarness h;
    ASSERT_TRUE(h.load(R"(
      DashPeopleList { objectName: "p"; width: parent.width; searchPlaceholder: "Search customers"; countText: "12 customers"
        actions: [ DashButton { objectName: "export"; text: "Export" } ]
        Rectangle { width: 100; height: 40 } }
      DashPeopleList { objectName: "bare"; y: 300; width: parent.width })", width, 500));
    auto* search = findItem(h.find("p"), "peopleSearch");
    const bool phone = width < 760;
    EXPECT_EQ(search->width(), phone ? width : 288) << width;
    auto* exportButton = h.find("export");
    const QPointF end = exportButton->mapToItem(h.find("p"), QPointF(exportButton->width(), 0));
    EXPECT_NEAR(end.x(), width, 0.5) << "actions at the far end";
    EXPECT_FALSE(findItem(h.find("bare"), "peopleActions")->isVisible());
  }
}

}  // namespace
}  // namespace palvo::kit
