// The menu reads: what each provider sends, which invalidations reload it.
#include "menu_harness.h"

#include <gtest/gtest.h>

namespace palvo::app::menu {
namespace {

using testing::MenuHarness;

constexpr const char* kPage = R"({"data":[],"page":1,"per_page":24,"total":0,"total_pages":0})";

TEST(MenuProviders, CatalogQueryBecomesTheRequest) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, kPage);
  h.t->answer_on("/costing/catalog", 200, kPage);
  const CatalogQuery all{.org_id = "o1"};
  const CatalogQuery filtered{.category_id = "c1", .has_recipe = false, .org_id = "o1", .page = 2, .search = "lat"};
  auto a = h.c->listen(
      menuCatalogProvider, all.key(), [](const auto&) {}, false);
  auto b = h.c->listen(
      menuCatalogProvider, filtered.key(), [](const auto&) {}, false);
  h.settle();
  EXPECT_EQ(h.sent(),
            (std::vector<std::string>{
                "GET /costing/catalog?org_id=o1&page=1&per_page=24",
                "GET /costing/catalog?org_id=o1&category_id=c1&search=lat&page=2&per_page=24&has_recipe=false"}));
  EXPECT_EQ(CatalogQuery::from_key(filtered.key()), filtered);
  EXPECT_NE(all.key(), (CatalogQuery{.org_id = "o1", .page = 2}.key()));
  a.cancel();
  b.cancel();
}

TEST(MenuProviders, InvalidationsReloadByPathPrefix) {
  MenuHarness h;
  int catalog = 0, groups = 0, categories = 0;
  for (int i = 0; i < 4; ++i) {
    h.t->answer_on("/costing/catalog", 200, kPage);
    h.t->answer_on("/modifier-groups", 200, "[]");
    h.t->answer_on("/categories", 200, "[]");
  }
  auto s1 = h.c->listen(
      menuCatalogProvider, CatalogQuery{.org_id = "o1"}.key(),
      [&](const auto& v) {
        if (!v.loading) ++catalog;
      },
      false);
  auto s2 = h.c->listen(
      modifierGroupsProvider, GroupListKey{.org_id = "o1"}.key(),
      [&](const auto& v) {
        if (!v.loading) ++groups;
      },
      false);
  auto s3 = h.c->listen(
      menuCategoriesProvider, "o1",
      [&](const auto& v) {
        if (!v.loading) ++categories;
      },
      false);
  h.settle();
  EXPECT_EQ(h.sent().at(1), "GET /modifier-groups?org_id=o1");  // no include_inactive when false
  const auto before = std::make_tuple(catalog, groups, categories);
  menu_invalidate(*h.c).catalog();
  h.settle();
  EXPECT_EQ(catalog, std::get<0>(before) + 1);
  EXPECT_EQ(categories, std::get<2>(before) + 1);
  EXPECT_EQ(groups, std::get<1>(before));  // the catalogue list does not cover modifier groups
  menu_invalidate(*h.c).pricing_overrides();
  h.settle();
  EXPECT_EQ(catalog, std::get<0>(before) + 1);
  menu_invalidate(*h.c).studio();
  h.settle();
  EXPECT_EQ(groups, std::get<1>(before) + 1);
  s1.cancel();
  s2.cancel();
  s3.cancel();
}

TEST(MenuProviders, InvalidatorListsAndPaths) {
  MenuHarness h;
  menu_invalidate(*h.c).ingredient_costs("o1");
  ASSERT_EQ(h.invalidations.size(), 2u);
  EXPECT_EQ(h.invalidations[0], (std::vector<std::string>{"/inventory/orgs/o1/catalog"}));
  EXPECT_EQ(h.invalidations[1].back(), "/modifier-groups");
  EXPECT_EQ(MenuPaths::studio("a b"), "/menu-items/a b/studio");
  prefetch_menu_items(*h.c, std::nullopt);
  EXPECT_TRUE(h.t->sent.empty());
}

}  // namespace
}  // namespace palvo::app::menu
