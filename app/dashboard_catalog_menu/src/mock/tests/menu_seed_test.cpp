// The menu seed and the derived menu data over it.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/seed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::app::mock {
namespace {

// Gives each test a fresh database with the menu seed loaded over the shared tables. db must stay
// declared before data, because members are built in declaration order and data is built from db.
struct MenuSeed : ::testing::Test {
  MockDb db;
  CatalogMenuData data{db};
  void SetUp() override {
    load_shared_menu_tables(db);
    load_catalog_menu_seed(db);
  }
  // Flattens a size's lines to "source:ingredient name:quantity", in the order lines_of returns
  // them, so the expectations below check order as well as content. An ingredient id with no match
  // leaves the name empty.
  std::vector<std::string> lines(const std::string& item, const std::string& label) {
    std::vector<std::string> out;
    for (const Row* l : data.lines_of(MenuSeedIds::size(item, label))) {
      const Json ing = *member(*l, "ingredient_id");
      std::string key;
      for (const Row& i : db.table("org_ingredients").view()) {
        if (*member(i, "id") == ing) key = text_of(i, "name").value_or("");
      }
      out.push_back(text_of(*l, "source").value_or("") + ":" + key + ":" + text_of(*l, "quantity").value_or(""));
    }
    return out;
  }
};

TEST_F(MenuSeed, FillsEachTableOnce) {
  EXPECT_EQ(db.table("ingredient_categories").length(), 9u);
  EXPECT_EQ(db.table("org_ingredients").length(), 40u);
  EXPECT_EQ(db.table("recipe_bases").length(), 3u);
  EXPECT_EQ(db.table("packaging_rules").length(), 6u);
  EXPECT_EQ(db.table("menu_price_overrides").length(), 10u);
  EXPECT_EQ(db.table("recipe_step_presets").length(), 8u);
  EXPECT_EQ(db.table("recipe_steps").length(), 15u);
  // Only own lines are counted by number. Base and rule lines are derived from other tables, so
  // the whole table is compared with itself before and after the second load.
  size_t own = 0;
  for (const Row& l : db.table("size_recipe_lines").view())
    own += text_of(l, "source") == std::optional<std::string>("own");
  EXPECT_EQ(own, 81u);
  const size_t all_lines = db.table("size_recipe_lines").length();
  load_catalog_menu_seed(db);  // a second run changes nothing
  EXPECT_EQ(db.table("size_recipe_lines").length(), all_lines);
  EXPECT_EQ(db.table("org_ingredients").length(), 40u);
}

TEST_F(MenuSeed, SeededFacts) {
  const Row* pistachio = db.table("org_ingredients").find(MenuSeedIds::ingredient("pistachio_paste"));
  ASSERT_NE(pistachio, nullptr);
  // The null cost is what makes the pistachio latte's cost incomplete in CostsAndRatios.
  EXPECT_TRUE(member(*pistachio, "cost_per_unit")->is_null());
  EXPECT_FALSE(
      member(*db.table("org_ingredients").find(MenuSeedIds::ingredient("vanilla_powder")), "is_active")->as_bool());
  // The cortado's margin in CostsAndRatios is worked out from this 9500.
  EXPECT_EQ(int_of(*db.table("item_sizes").find(MenuSeedIds::size("cortado", "one_size")), "price_override"), 9500);
  const Row* oat = db.table("menu_price_overrides").first_where([](const Row& r) {
    return text_of(r, "target_id") == std::optional<std::string>(MenuSeedIds::option("milk", "oat"));
  });
  ASSERT_NE(oat, nullptr);
  EXPECT_EQ(text_of(*oat, "branch_id"), MockSeed::branch_id_of("zamalek"));
  EXPECT_EQ(int_of(*oat, "price"), 3000);
}

TEST_F(MenuSeed, DerivedLinesFromBasesAndRules) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines("espresso", "Single"),
            (V{"base:House Blend Beans:18", "rule:8oz paper cup:1", "rule:Cup Lid:1"}));
  // Double doubles the beans (2 x 18 = 36) but keeps the single's cup and lid.
  EXPECT_EQ(lines("espresso", "Double"),
            (V{"base:House Blend Beans:36", "rule:8oz paper cup:1", "rule:Cup Lid:1"}));
  EXPECT_EQ(lines("americano", "Large"),
            (V{"base:House Blend Beans:27", "rule:16oz paper cup:1", "rule:Cup Lid:1", "rule:Cup sleeve:1"}));
  // Own lines come first, then the base, then the packaging rules. Large takes 27 g of beans, one
  // and a half times the 18 g single.
  EXPECT_EQ(lines("cappuccino", "Large"), (V{"own:Full Cream Milk:210", "base:House Blend Beans:27",
                                             "rule:16oz paper cup:1", "rule:Cup Lid:1", "rule:Cup sleeve:1"}));
  EXPECT_EQ(lines("orange", "one_size"), (V{"own:Oranges:450", "rule:16oz clear cup:1", "rule:Paper straw:1"}));
  // Green tea lists its own cup and gets no rule lines, so there is neither a second cup nor a
  // lid.
  EXPECT_EQ(lines("green_tea", "one_size"), (V{"own:Green tea leaves:3", "own:8oz paper cup:1"}));
  EXPECT_TRUE(lines("cookie", "one_size").empty());
  // Rebuilding again changes nothing.
  EXPECT_EQ(data.rebuild_item(MenuSeedIds::item("cappuccino")), 0);
}

TEST_F(MenuSeed, CostsAndRatios) {
  // Cortado: 60 ml milk at 4.2 + 18 g blend at 95 + 8oz cup 150 + lid 60 = 252 + 1710 + 210.
  const Json costs = data.sku_costs(*db.table("menu_items").find(MenuSeedIds::item("cortado")));
  ASSERT_EQ(costs.items().size(), 1u);
  const Json& c = costs.items()[0];
  EXPECT_EQ(int_of(c, "cost"), 2172);
  EXPECT_FALSE(member(c, "cost_missing")->as_bool());
  // margin_pct is a fraction of the price, here about 0.771, not 77.1.
  EXPECT_NEAR(member(c, "margin_pct")->as_double().value(), (9500.0 - 2172) / 9500, 1e-9);
  // Pistachio paste has no cost: the size's cost is incomplete and has no ratios.
  const Json pist = data.sku_costs(*db.table("menu_items").find(MenuSeedIds::item("pistachio_latte")));
  EXPECT_TRUE(member(pist.items()[0], "cost_missing")->as_bool());
  EXPECT_TRUE(member(pist.items()[0], "margin_pct")->is_null());

  struct Case {
    Json quantity;
    std::optional<int64_t> cost;
  };
  const Json milk(MenuSeedIds::ingredient("full_milk"));
  // Half a ml of milk at 4.2 is 2.1, which rounds to 2, whether the quantity is text or a number.
  // A blank quantity costs 0, while unreadable text gives no cost.
  for (const Case& k : {Case{Json("0.5"), 2}, Case{Json(0.5), 2}, Case{Json(""), 0}, Case{Json("abc"), std::nullopt}}) {
    Json line = Json::object();
    line.add("ingredient_id", milk);
    line.add("quantity", k.quantity);
    EXPECT_EQ(data.line_cost(line), k.cost) << text_form(k.quantity);
  }
  // With no lines there is no cost, yet nothing counts as missing. That keeps an empty recipe
  // apart from one whose ingredient has no cost.
  EXPECT_EQ(data.cost_of({}).cost, std::nullopt);
  EXPECT_FALSE(data.cost_of({}).missing);
}

TEST_F(MenuSeed, AddonItemsComeFromGroupOptions) {
  const Json addons = data.addon_items();
  ASSERT_EQ(addons.items().size(), 11u);
  // "extra" sorts before "milk_type".
  EXPECT_EQ(text_of(addons.items()[0], "addon_type"), "extra");
  EXPECT_EQ(text_of(addons.items()[0], "primary_ingredient_id"), MenuSeedIds::ingredient("house_blend"));
  EXPECT_EQ(int_of(addons.items()[0], "default_price"), 3000);
}

TEST(MenuNumbers, QuantityTextsAndRules) {
  // Quantities follow JavaScript's number conversion, where blank text is 0 and unreadable text is
  // NaN.
  const Json half("0.5"), blank(""), bad("abc");
  EXPECT_EQ(js_number(&half), 0.5);
  EXPECT_EQ(js_number(&blank), 0);
  EXPECT_TRUE(std::isnan(js_number(&bad)));
  EXPECT_EQ(js_number_text(18), "18");
  EXPECT_EQ(js_number_text(0.25), "0.25");
  EXPECT_EQ(fmt_qty(18), "18.000");
  // NaN is written as zero, so the text stays a number.
  EXPECT_EQ(fmt_qty(std::numeric_limits<double>::quiet_NaN()), "0.000");
  // The yield is a percentage: 20 x 90 / 100 = 18. A missing or negative yield leaves the quantity
  // as it is.
  EXPECT_EQ(usable_qty(20, 90), 18);
  EXPECT_EQ(usable_qty(20, std::nullopt), 20);
  EXPECT_EQ(usable_qty(20, -5), 20);
}

}  // namespace
}  // namespace palvo::app::mock
