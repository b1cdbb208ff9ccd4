// The menu reads: what each provider sends, which invalidations reload it.
#include "menu_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace palvo::app::menu {
namespace {

using testing::MenuHarness;

// An empty page is enough for these tests, which look at the requests and at the number of
// reloads, not at rows.
constexpr const char* kPage = R"({"data":[],"page":1,"per_page":24,"total":0,"total_pages":0})";

TEST(MenuProviders, CatalogQueryBecomesTheRequest) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, kPage);
  h.t->answer_on("/costing/catalog", 200, kPage);
  const CatalogQuery all{.org_id = "o1"};
  // has_recipe is set to false here and left unset in the query above. The two must stay apart:
  // unset sends no parameter, false sends has_recipe=false.
  const CatalogQuery filtered{.category_id = "c1", .has_recipe = false, .org_id = "o1", .page = 2, .search = "lat"};
  auto a = h.c->listen(
      menuCatalogProvider, all.key(), [](const auto&) {}, false);
  auto b = h.c->listen(
      menuCatalogProvider, filtered.key(), [](const auto&) {}, false);
  h.settle();
  // Unset filters are left out of the address, but the page and its size are sent even when the
  // query does not name them, with 1 and 24.
  EXPECT_EQ(h.sent(),
            (std::vector<std::string>{
                "GET /costing/catalog?org_id=o1&page=1&per_page=24",
                "GET /costing/catalog?org_id=o1&category_id=c1&search=lat&page=2&per_page=24&has_recipe=false"}));
  // Equal queries made apart share one entry; any difference makes another.
  EXPECT_EQ(filtered.key(),
            (CatalogQuery{.category_id = "c1", .has_recipe = false, .org_id = "o1", .page = 2, .search = "lat"}.key()));
  EXPECT_NE(all.key(), (CatalogQuery{.org_id = "o1", .page = 2}.key()));
  EXPECT_NE(all.key(), (CatalogQuery{.has_recipe = false, .org_id = "o1"}.key()));
  a.cancel();
  b.cancel();
}

// Intent on a tab warms the reads that tab opens with, and nothing else.
TEST(MenuProviders, TabWarmUpReadsWhatTheTabOpensWith) {
  // The organisation decides whether a tab warms anything, and the branch whether its overrides
  // are read as well. A tab that has nothing to warm, such as "studio", must send nothing and not
  // fail.
  const struct {
    const char* tab;
    const char* org;
    const char* branch;
    std::vector<std::string> paths;
  } cases[] = {
      {"categories", "o1", "b1", {"/categories"}},
      {"addons", "o1", "", {"/addon-items", "/costing/addon-items"}},
      {"addons", "o1", "b1", {"/addon-items", "/costing/addon-items", "/branch-addon-overrides"}},
      {"items", "o1", "", {"/costing/catalog"}},
      {"items", "o1", "b1", {"/costing/catalog", "/branch-menu-overrides"}},
      {"items", "", "b1", {}},
      {"studio", "o1", "b1", {}},
  };
  for (const auto& c : cases) {
    MenuHarness h;
    h.serve("/categories", "[]");
    h.serve("/addon-items", "[]");
    h.serve("/costing/addon-items", "[]");
    h.serve("/branch-addon-overrides", "[]");
    h.serve("/branch-menu-overrides", "[]");
    h.serve("/costing/catalog", kPage);
    // The query names "o1" in every case, also in the one with an empty organisation. That case
    // expects no request, so the separate argument decides and not the query's field.
    warm_menu_tab(*h.c, c.tab, c.org, c.branch, CatalogQuery{.category_id = "c2", .org_id = "o1", .page = 3});
    h.settle();
    std::vector<std::string> paths;
    for (const auto& r : h.t->sent) paths.push_back(r.path);
    // The order of the warm-up reads is left open, so both lists are sorted before comparing.
    std::sort(paths.begin(), paths.end());
    auto expected = c.paths;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected) << c.tab << " " << c.org << " " << c.branch;
    // The items tab is checked further: its catalogue read goes out first and carries the filter
    // and page of the query. A read of the plain first page would warm an entry the tab does not
    // use.
    if (std::string(c.tab) == "items" && !expected.empty()) {
      EXPECT_EQ(h.sent().front(), "GET /costing/catalog?org_id=o1&category_id=c2&page=3&per_page=24");
    }
    // A second intent finds the answers warm and sends nothing more.
    const size_t before = h.t->sent.size();
    warm_menu_tab(*h.c, c.tab, c.org, c.branch, CatalogQuery{.category_id = "c2", .org_id = "o1", .page = 3});
    h.settle();
    EXPECT_EQ(h.t->sent.size(), before) << c.tab;
  }
}

TEST(MenuProviders, InvalidationsReloadByPathPrefix) {
  MenuHarness h;
  int catalog = 0, groups = 0, categories = 0;
  // Four answers for each path cover the first load and one reload for each of the three
  // invalidations below.
  for (int i = 0; i < 4; ++i) {
    h.t->answer_on("/costing/catalog", 200, kPage);
    h.t->answer_on("/modifier-groups", 200, "[]");
    h.t->answer_on("/categories", 200, "[]");
  }
  auto s1 = h.c->listen(
      menuCatalogProvider, CatalogQuery{.org_id = "o1"}.key(),
      [&](const auto& v) {
        // A listener is also called while a read is running. Counting just the values that are not
        // loading makes one reload count as one.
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
  // The later checks compare with these counts and not with fixed numbers, so they do not depend
  // on how often a first load notifies.
  const auto before = std::make_tuple(catalog, groups, categories);
  menu_invalidate(*h.c).catalog();
  h.settle();
  EXPECT_EQ(catalog, std::get<0>(before) + 1);
  EXPECT_EQ(categories, std::get<2>(before) + 1);
  EXPECT_EQ(groups, std::get<1>(before));  // the catalogue list does not cover modifier groups
  // The catalogue list shows no overrides, so this invalidation must leave its count where it was.
  menu_invalidate(*h.c).pricing_overrides();
  h.settle();
  EXPECT_EQ(catalog, std::get<0>(before) + 1);
  // The studio list does cover modifier groups, in contrast to the catalogue list above.
  menu_invalidate(*h.c).studio();
  h.settle();
  EXPECT_EQ(groups, std::get<1>(before) + 1);
  s1.cancel();
  s2.cancel();
  s3.cancel();
}

TEST(MenuProviders, InvalidatorListsAndPaths) {
  MenuHarness h;
  // Posts two separate lists: first the organisation's ingredient catalogue alone, then a list
  // that ends with the modifier groups, since a changed ingredient cost reaches whatever is costed
  // from recipes.
  menu_invalidate(*h.c).ingredient_costs("o1");
  ASSERT_EQ(h.invalidations.size(), 2u);
  EXPECT_EQ(h.invalidations[0], (std::vector<std::string>{"/inventory/orgs/o1/catalog"}));
  EXPECT_EQ(h.invalidations[1].back(), "/modifier-groups");
  // The id goes into the path exactly as given, with its space, so a prefix made here matches a
  // request path built the same way.
  EXPECT_EQ(MenuPaths::studio("a b"), "/menu-items/a b/studio");
  prefetch_menu_items(*h.c, std::nullopt);
  EXPECT_TRUE(h.t->sent.empty());
}


// The recipe-side reads: their requests, and which invalidation lists reload them.
TEST(MenuProviders, RecipeReadsAndTheListsThatReloadThem) {
  MenuHarness h;
  const char* paths[] = {"/inventory/orgs/o1/catalog", "/inventory/orgs/o1/categories", "/recipe-bases",
                         "/recipes/addons/a1"};
  // Six answers for each path leave room for the first read and a reload in each of the four
  // cases.
  for (const char* p : paths) h.serve(p, "[]", 6);
  int reads[4] = {0, 0, 0, 0};
  // Makes one listener for each read. The returned lambda outlives this call, so it copies the
  // index and holds just the counters by reference.
  const auto count = [&](int i) {
    return [&reads, i](const auto& v) {
      if (!v.loading) ++reads[i];
    };
  };
  std::vector<Subscription> subs;
  subs.push_back(h.c->listen(ingredientCatalogProvider, "o1", count(0), false));
  subs.push_back(h.c->listen(ingredientCategoriesProvider, "o1", count(1), false));
  subs.push_back(h.c->listen(recipeBasesProvider, "o1", count(2), false));
  subs.push_back(h.c->listen(addonIngredientsProvider, "a1", count(3), false));
  h.settle();
  EXPECT_EQ(h.sent(), (std::vector<std::string>{"GET /inventory/orgs/o1/catalog", "GET /inventory/orgs/o1/categories",
                                                "GET /recipe-bases", "GET /recipes/addons/a1"}));
  // The numbers say how often each read reloads, in the order of paths. Prefixes have to match
  // precisely: the ingredient catalogue's path does not cover the categories beside it, and the
  // recipe list does not cover "/recipe-bases", which has to be named itself.
  const struct {
    const char* name;
    std::function<void(const MenuInvalidator&)> post;
    std::array<int, 4> reloaded;
  } cases[] = {
      {"catalog", [](const MenuInvalidator& m) { m.catalog(); }, {0, 0, 0, 0}},
      {"recipes", [](const MenuInvalidator& m) { m.recipes(); }, {1, 1, 0, 1}},
      {"ingredient costs", [](const MenuInvalidator& m) { m.ingredient_costs("o1"); }, {1, 0, 0, 0}},
      {"bases", [](const MenuInvalidator& m) { m.paths({"/recipe-bases"}); }, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    // The counters keep growing from case to case, so each case compares with its own starting
    // values.
    const std::array<int, 4> before = {reads[0], reads[1], reads[2], reads[3]};
    c.post(menu_invalidate(*h.c));
    h.settle();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reads[i] - before[i], c.reloaded[i]) << c.name << " " << paths[i];
  }
  for (auto& s : subs) s.cancel();

  EXPECT_TRUE(ingredients_by_id({}).empty());
  api::OrgIngredient a{.id = "x", .name = "first"};
  api::OrgIngredient b{.id = "x", .name = "second"};
  // When two ingredients share an id, the later one in the list replaces the earlier.
  EXPECT_EQ(ingredients_by_id({a, b}).at("x").name, "second");
}

}  // namespace
}  // namespace palvo::app::menu
