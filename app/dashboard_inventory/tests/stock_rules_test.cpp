// The stock screens' number rules: counts and costs read from decimal text.
#include "shared/stock_rules.h"

#include <gtest/gtest.h>

namespace palvo::app::inventory {
namespace {

TEST(StockRules, CountsReadOnlyPlainDecimals) {
  const struct {
    const char* text;
    std::optional<double> value;
    bool invalid;
  } cases[] = {
      {"12", 12, false},          {" 7.50 ", 7.5, false},  {".5", 0.5, false},           {"5.", 5, false},
      {"", std::nullopt, false},  {"   ", std::nullopt, false},
      {"12kg", std::nullopt, true}, {"3.5.1", std::nullopt, true}, {"-2", std::nullopt, true},
      {"1e3", std::nullopt, true}, {"abc", std::nullopt, true},   {".", std::nullopt, true},
      {"\xd9\xa3\xd9\xab\xd9\xa5", 3.5, false},  // Arabic-Indic digits and separator
      {"2000000000", std::nullopt, true},          // beyond any real stock
  };
  for (const auto& c : cases) {
    const CountText t = read_count(c.text);
    EXPECT_EQ(t.value, c.value) << c.text;
    EXPECT_EQ(t.invalid, c.invalid) << c.text;
  }
}

TEST(StockRules, CostsInPoundsBecomePiastres) {
  EXPECT_EQ(pounds_to_piastres("12.5"), 1250);
  EXPECT_EQ(pounds_to_piastres("3.14159"), 314.16);
  EXPECT_EQ(pounds_to_piastres(""), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("1.2.3"), std::nullopt);
  EXPECT_EQ(cost_text(1250), "12.5");
  EXPECT_EQ(cost_text(1200), "12");
  EXPECT_EQ(cost_text(std::nullopt), "");
  EXPECT_EQ(number_text(0.25), "0.25");
  EXPECT_EQ(number_text(-3.0), "-3");
}

TEST(StockRules, VarianceFlagsAtTheThreshold) {
  EXPECT_TRUE(variance_flagged(20, 18, 10));
  EXPECT_FALSE(variance_flagged(20, 18.1, 10));
  EXPECT_FALSE(variance_flagged(0, 0, 10));
  EXPECT_FALSE(variance_flagged(0, 0.0004, 10));
  EXPECT_TRUE(variance_flagged(0, 0.0005, 10));
}

TEST(StockRules, IngredientFiltersNeedABranch) {
  std::vector<api::OrgIngredient> rows(3);
  rows[0].id = "a";
  rows[1].id = "b";
  rows[2].id = "c";
  std::vector<api::BranchStockRow> stock(2);
  stock[0].org_ingredient_id = "a";
  stock[0].below_par = true;  // low and never counted
  stock[1].org_ingredient_id = "b";
  stock[1].last_counted_at = api::DateTime{};
  const auto map = stock_by_ingredient(stock);
  auto ids = [](const std::vector<api::OrgIngredient>& v) {
    std::string s;
    for (const auto& r : v) s += r.id;
    return s;
  };
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::low, true)), "a");
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::uncounted, true)), "ac");
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::low, false)), "abc");
  EXPECT_EQ(stock_status(&map.at("a")), StockStatus::never_counted);
  EXPECT_EQ(stock_status(nullptr), StockStatus::never_counted);
}

}  // namespace
}  // namespace palvo::app::inventory
