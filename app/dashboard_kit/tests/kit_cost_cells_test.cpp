// The cost cells of the menu tables (food-cost chip bands from the rules the
// application installs, the missing-cost link) and the people list frame.
#include "kit_fixture.h"
#include "palvo/app/services/cost_rules.h"
#include "palvo/app/state/clock.h"

#include <QTest>

namespace palvo::kit {
namespace {

using testing::KitHarness;
using testing::findItem;

// Bands by the percentage of the price, as the native rule draws them: the
// chip shows what the installed rules answer and asks nothing else.
class BandByPercent final : public app::CostRules {
 public:
  // An empty answer means "no band", and the chip then hides itself, as the test's free item
  // shows.
  std::optional<std::string> food_cost_band(int64_t cost, int64_t price) const override {
    // Without this guard a zero price would fall through both comparisons: 500 * 100 is above 0,
    // so a free item would be called "poor".
    if (price <= 0) return std::nullopt;
    // Multiplying both sides keeps the comparison in whole numbers. Exactly 30 percent is not
    // "good": 3000 * 100 equals 10000 * 30, so it goes on to the next line.
    if (cost * 100 < price * 30) return "good";
    // The upper edge belongs to "fair": 4000 of 10000 gives 400000 on both sides, while 4001 gives
    // 400100 and is "poor". A truncating division would read 4001 as 40 percent and miss that.
    return cost * 100 <= price * 40 ? "fair" : "poor";
  }
};

class CostCellsTest : public ::testing::Test {
 protected:
  // The application's rules installed the way boot does: in the container the QML engine's services hold.
  void install(KitHarness& h) {
    container->override_value(app::costRulesProvider, std::shared_ptr<const app::CostRules>(rules));
    h.services->setContainer(container);
  }
  // Must stay above the container, which is built from it: members are initialised in the order
  // they are declared.
  app::ManualClock clock;
  std::shared_ptr<app::Container> container = std::make_shared<app::Container>(clock);
  std::shared_ptr<BandByPercent> rules = std::make_shared<BandByPercent>();
};

TEST_F(CostCellsTest, ChipBandsFollowTheInstalledRules) {
  KitHarness h;
  install(h);
  ASSERT_TRUE(h.load(R"(
    Column {
      DashFoodCostChip { objectName: "c2900"; cost: 2900; price: 10000 }
      DashFoodCostChip { objectName: "c3000"; cost: 3000; price: 10000 }
      DashFoodCostChip { objectName: "c4000"; cost: 4000; price: 10000 }
      DashFoodCostChip { objectName: "c4001"; cost: 4001; price: 10000 }
      DashFoodCostChip { objectName: "free"; cost: 500; price: 0 }
    })"));
  // The costs stand on both sides of each edge. The free item is left out because it has no band
  // or fill to compare and is checked on its own below.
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
  // Hidden is not enough: a chip that kept its width could still claim room in its cell.
  EXPECT_EQ(free->implicitWidth(), 0);
}

TEST_F(CostCellsTest, WithoutRulesOrWithRulesThatFailNoChipShows) {
  class Failing final : public app::CostRules {
   public:
    std::optional<std::string> food_cost_band(int64_t, int64_t) const override {
      throw std::runtime_error("the core is not started");
    }
  };
  // Held as a pointer to the base so that both entries of the list below have one type, which the
  // loop over a braced list needs.
  const std::shared_ptr<const app::CostRules> failing = std::make_shared<Failing>();
  // The first pass installs an empty pointer, the second rules that throw on every question; both
  // must end in an empty band, with the exception kept from the test.
  for (const auto& installed : {std::shared_ptr<const app::CostRules>(), failing}) {
    KitHarness h;
    auto c = std::make_shared<app::Container>(clock);
    c->override_value(app::costRulesProvider, installed);
    h.services->setContainer(c);
    ASSERT_TRUE(h.load(R"(DashFoodCostChip { objectName: "chip"; cost: 2900; price: 10000 })"));
    auto* chip = h.find("chip");
    EXPECT_EQ(chip->property("band").toString(), "");
    EXPECT_FALSE(chip->isVisible());
    EXPECT_EQ(chip->implicitWidth(), 0);
  }
  // Before boot there is no container at all: the same.
  KitHarness before;
  ASSERT_TRUE(before.load(R"(DashFoodCostChip { objectName: "chip"; cost: 2900; price: 10000 })"));
  EXPECT_FALSE(before.find("chip")->isVisible());
}

TEST_F(CostCellsTest, ChipFollowsRulesInstalledAfterItIsShown) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashFoodCostChip { objectName: "chip"; cost: 4500; price: 10000 })"));
  EXPECT_FALSE(h.find("chip")->isVisible());
  // The chip is already loaded and no events are processed before the checks, so the band has to
  // be worked out again during this call. 4500 of 10000 is 45 percent, hence "poor".
  install(h);
  EXPECT_EQ(h.find("chip")->property("band").toString(), "poor");
  EXPECT_TRUE(h.find("chip")->isVisible());
}

TEST_F(CostCellsTest, SizeNamesOnlyForSeveralSizesAndAMissingCostOffersTheFix) {
  KitHarness h;
  install(h);
  ASSERT_TRUE(h.load(R"(
    property int fixes: 0
    Column {
      DashItemCostCell { objectName: "one"; skus: [{label: "Regular", cost: 2900, price: 10000}] }
      DashItemCostCell { objectName: "two"; onFix: root.fixes++
                         skus: [{label: "Small", cost: 2900, price: 10000}, {label: "Large", costMissing: true, price: 12000}] }
      DashItemCostCell { objectName: "none"; skus: [] }
      DashAddonCostCell { objectName: "addon"; price: 500 }
    })"));
  // Reads only the direct children that are visible and have a text, in child order, so hidden
  // labels and texts nested inside the chip don't count.
  auto texts = [](QQuickItem* line) {
    QStringList out;
    for (const auto children = line->childItems(); auto* c : children)
      if (c->isVisible() && c->property("text").isValid()) out << c->property("text").toString();
    return out;
  };
  auto* one = findItem(h.find("one"), "costLine0");
  EXPECT_FALSE(texts(one).contains("Regular"));
  EXPECT_TRUE(findItem(one, "costChip")->isVisible());
  auto* small = findItem(h.find("two"), "costLine0");
  auto* large = findItem(h.find("two"), "costLine1");
  // value(0) gives an empty string for an empty list, so a missing label fails the check instead
  // of stopping the run.
  EXPECT_EQ(texts(small).value(0), "Small");
  EXPECT_EQ(texts(large), (QStringList{"Large", "—"}));
  EXPECT_FALSE(findItem(large, "costChip")->isVisible());
  auto* fix = findItem(large, "costFix");
  ASSERT_TRUE(fix->isVisible());
  // The click below takes window coordinates, so the link's centre is mapped out of its own.
  const QPointF c = fix->mapToScene(QPointF(fix->width() / 2, fix->height() / 2));
  QTest::mouseClick(h.harness.window(), Qt::LeftButton, {}, c.toPoint());
  EXPECT_EQ(h.root->property("fixes").toInt(), 1);
  EXPECT_TRUE(findItem(h.find("none"), "costLine0") == nullptr);
  EXPECT_TRUE(findItem(h.find("addon"), "addonDash")->isVisible());
}

TEST(DashPeopleListTest, TheSearchBoxIsFullWidthOnPhonesAndActionsStayAtTheEnd) {
  // One width on each side of 760, where the layout changes: at 700 the search box spans all 700,
  // at 1000 it is 288.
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
    // The button's right edge in the list's own coordinates, comparable with the list's width; the
    // half pixel allows for fractional layout.
    const QPointF end = exportButton->mapToItem(h.find("p"), QPointF(exportButton->width(), 0));
    EXPECT_NEAR(end.x(), width, 0.5) << "actions at the far end";
    EXPECT_FALSE(findItem(h.find("bare"), "peopleActions")->isVisible());
  }
}

}  // namespace
}  // namespace palvo::kit
