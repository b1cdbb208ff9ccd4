/*
 * Defines the menu's cached reads, the keys they are filed under and the invalidations that make
 * them run again. A provider takes its parameters from ref.key(), watches the API path it depends
 * on and then sends its request; MenuInvalidator names path prefixes on the realtime bus after a
 * change. The path strings are the only link between the two, so a watched path must lie under a
 * prefix that the matching change invalidates, or the screen keeps old data. Reads with several
 * parameters pack them into a JSON key, and the prefetch functions must build the same keys as the
 * pages.
 */
#include "palvo/app/catalog_menu/menu_providers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/json.h"

namespace palvo::app::menu {

namespace MenuPaths {
std::string menu_item(const std::string& id) {
  return "/menu-items/" + id;
}
// Lies under "/menu-items", so invalidating that prefix takes in the studio records as well.
std::string studio(const std::string& id) {
  return "/menu-items/" + id + "/studio";
}
std::string recipe_link(const std::string& id) {
  return "/menu-items/" + id + "/recipe-link";
}
// Lies under "/recipes" and not "/addon-items", so recipes() reaches an add-on's ingredients while
// catalog() does not.
std::string addon_ingredients(const std::string& id) {
  return "/recipes/addons/" + id;
}
std::string ingredient_catalog(const std::string& org_id) {
  return "/inventory/orgs/" + org_id + "/catalog";
}
std::string ingredient_categories(const std::string& org_id) {
  return "/inventory/orgs/" + org_id + "/categories";
}
std::string base_usage(const std::string& id) {
  return "/recipe-bases/" + id + "/usage";
}
std::string group_usage(const std::string& id) {
  return "/modifier-groups/" + id + "/usage";
}
}  // namespace MenuPaths

void watch_menu_path(Ref& ref, const std::string& path) {
  // The watched value itself is not needed; the call is made for the dependency, which runs the
  // provider again when the path's epoch moves.
  ref.watch(realtimeEpochProvider, path);
}

void watch_studio_paths(Ref& ref, const std::string& item_id) {
  watch_menu_path(ref, MenuPaths::studio(item_id));
  // pricing_overrides() does not know which items are affected and names only the wildcard, so a
  // studio read that watched just its own path would miss it.
  watch_menu_path(ref, MenuPaths::kStudioWildcard);
}

// "/costing" must stay in this list: the item list watches "/costing/catalog" and the add-on costs
// "/costing/addon-items", and neither begins with "/catalog" or "/addon-items".
const std::vector<std::string>& MenuInvalidator::catalog_prefixes() {
  static const std::vector<std::string> list = {
      "/menu-items", "/categories", "/addon-items", "/branch-menu-overrides", "/branch-addon-overrides",
      "/catalog",    "/costing"};
  return list;
}

void MenuInvalidator::catalog() const {
  bus_->invalidate(catalog_prefixes());
}
// Unlike the catalogue's list, this one takes in modifier groups and leaves out the add-on list
// and the branch overrides.
const std::vector<std::string>& MenuInvalidator::studio_prefixes() {
  static const std::vector<std::string> list = {"/menu-items", "/categories", "/catalog", "/costing",
                                                "/modifier-groups"};
  return list;
}
const std::vector<std::string>& MenuInvalidator::pricing_override_prefixes() {
  static const std::vector<std::string> list = {"/branch-menu-overrides", "/branch-addon-overrides",
                                                "/delivery/channel-overrides", "/delivery/channel-addon-overrides",
                                                MenuPaths::kStudioWildcard};
  return list;
}
// "/inventory" takes in both the ingredient catalogue and the ingredient categories of every
// organisation.
const std::vector<std::string>& MenuInvalidator::recipes_prefixes() {
  static const std::vector<std::string> list = {"/recipes", "/menu-items", "/addon-items", "/costing", "/inventory"};
  return list;
}
void MenuInvalidator::studio() const {
  bus_->invalidate(studio_prefixes());
}
void MenuInvalidator::pricing_overrides() const {
  bus_->invalidate(pricing_override_prefixes());
}
void MenuInvalidator::recipes() const {
  bus_->invalidate(recipes_prefixes());
}
void MenuInvalidator::paths(const std::vector<std::string>& prefixes) const {
  bus_->invalidate(prefixes);
}
// Names one organisation's ingredient catalogue by its exact path, then adds the studio set, whose
// "/costing" prefix covers the cost reads.
void MenuInvalidator::ingredient_costs(const std::string& org_id) const {
  bus_->invalidate({MenuPaths::ingredient_catalog(org_id)});
  studio();
}

MenuInvalidator menu_invalidate(Container& container) {
  return MenuInvalidator(container.read(realtimeBusProvider));
}

// Serves as cache identity and as the request's parameters at once, so equal queries must give
// equal text. Every field is written in a fixed order, with null for an unset one: organisation
// "o1" on page 2 without filters gives category_id null, has_recipe null, org_id "o1", page 2,
// search null.
std::string CatalogQuery::key() const {
  json::Value v = json::Value::object();
  v.add("category_id", category_id ? json::Value(*category_id) : json::Value());
  v.add("has_recipe", has_recipe ? json::Value(*has_recipe) : json::Value());
  v.add("org_id", org_id);
  v.add("page", page);
  v.add("search", search ? json::Value(*search) : json::Value());
  return json::write(v);
}

// The inverse of key(). A text that does not parse gives a default query, and a field of the wrong
// type counts as absent, so nothing is thrown for a bad key.
CatalogQuery CatalogQuery::from_key(const std::string& key) {
  CatalogQuery q;
  auto parsed = json::parse(key);
  if (!parsed) return q;
  const json::Value& v = parsed.value();
  const auto text = [&](const char* k) -> std::optional<std::string> {
    const json::Value* x = v.find(k);
    return (x && x->is_string()) ? std::optional<std::string>(x->text()) : std::nullopt;
  };
  q.category_id = text("category_id");
  // Three states survive the round trip: null is no bool and leaves the filter unset, which
  // differs from false.
  if (const json::Value* h = v.find("has_recipe"); h && h->is_bool()) q.has_recipe = h->as_bool();
  q.org_id = text("org_id").value_or("");
  // A number that does not convert to an integer becomes page 1, while a missing page keeps the
  // struct's default.
  if (const json::Value* p = v.find("page"); p && p->is_number()) q.page = p->as_i64().value_or(1);
  q.search = text("search");
  return q;
}

std::string GroupListKey::key() const {
  json::Value v = json::Value::object();
  v.add("include_inactive", include_inactive);
  v.add("org_id", org_id);
  return json::write(v);
}

// As lenient as CatalogQuery::from_key: whatever cannot be read keeps its default.
GroupListKey GroupListKey::from_key(const std::string& key) {
  GroupListKey k;
  auto parsed = json::parse(key);
  if (!parsed) return k;
  if (const json::Value* i = parsed.value().find("include_inactive"); i && i->is_bool())
    k.include_inactive = i->as_bool();
  if (const json::Value* o = parsed.value().find("org_id"); o && o->is_string()) k.org_id = o->text();
  return k;
}

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) {
  return ref.read(apiProvider);
}
}  // namespace

FutureProvider<std::vector<api::Category>> menuCategoriesProvider("menuCategoriesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/categories");
  return api_of(ref)->menu().list_categories(ref.key());
});

FutureProvider<std::vector<api::AddonItem>> addonItemsProvider("addonItemsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/addon-items");
  return api_of(ref)->menu().list_addon_items(ref.key());
});

// Keyed by branch id, as is the add-on override read below, unlike the reads keyed by
// organisation.
FutureProvider<std::vector<api::BranchMenuOverride>> branchMenuOverridesProvider(
    "branchMenuOverridesProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, "/branch-menu-overrides");
      return api_of(ref)->menu().list_branch_menu_overrides(ref.key());
    });

FutureProvider<std::vector<api::BranchAddonOverride>> branchAddonOverridesProvider(
    "branchAddonOverridesProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, "/branch-addon-overrides");
      return api_of(ref)->menu().list_branch_addon_overrides(ref.key());
    });

FutureProvider<std::vector<api::AddonCost>> addonCostsProvider("addonCostsProvider", [](Ref& ref) {
  web_cache(ref, 60'000);
  watch_menu_path(ref, "/costing/addon-items");
  return api_of(ref)->costing().list_addon_costs(ref.key());
});

FutureProvider<std::vector<api::AddonIngredient>> addonIngredientsProvider(
    "addonIngredientsProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, MenuPaths::addon_ingredients(ref.key()));
      return api_of(ref)->recipes().list_addon_ingredients(ref.key());
    });

FutureProvider<std::vector<api::OrgIngredient>> ingredientCatalogProvider(
    "ingredientCatalogProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, MenuPaths::ingredient_catalog(ref.key()));
      return api_of(ref)->inventory().list_catalog(ref.key());
    });

FutureProvider<std::vector<api::IngredientCategory>> ingredientCategoriesProvider(
    "ingredientCategoriesProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, MenuPaths::ingredient_categories(ref.key()));
      return api_of(ref)->inventory().list_ingredient_categories(ref.key());
    });

FutureProvider<std::vector<api::RecipeBaseOut>> recipeBasesProvider("recipeBasesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/recipe-bases");
  // The key plays no part in this request or in the watched path.
  return api_of(ref)->menu().list_bases();
});

// Holds copies, so the map may outlive the list. When an id occurs twice, the later entry wins.
std::map<std::string, api::OrgIngredient> ingredients_by_id(const std::vector<api::OrgIngredient>& ingredients) {
  std::map<std::string, api::OrgIngredient> out;
  for (const auto& i : ingredients) out.insert_or_assign(i.id, i);
  return out;
}

FutureProvider<std::vector<api::GroupOut>> modifierGroupsProvider("modifierGroupsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/modifier-groups");
  const GroupListKey k = GroupListKey::from_key(ref.key());
  // include_inactive goes out only as true.
  return api_of(ref)->menu().list_groups(k.org_id, k.include_inactive ? std::optional<bool>(true) : std::nullopt);
});

FutureProvider<api::PaginatedMenuItems> menuCatalogProvider("menuCatalogProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/costing/catalog");
  const CatalogQuery q = CatalogQuery::from_key(ref.key());
  // The page size is a constant and so needs no place in the key. Category and search are both
  // optional strings side by side, so swapping them would still compile.
  return api_of(ref)->menu().list_menu_catalog(q.org_id, kCatalogPageSize, q.category_id, q.search, q.page,
                                               q.has_recipe);
});

void prefetch_menu_items(Container& container, const std::optional<std::string>& org_id) {
  if (!org_id) return;
  // The default query with only the organisation set. The warm-up helps only if the page's first
  // query writes this same key; any other field would file the result elsewhere.
  CatalogQuery first;
  first.org_id = *org_id;
  prefetch(container, menuCatalogProvider, first.key());
  prefetch(container, menuCategoriesProvider, *org_id);
  prefetch(container, addonItemsProvider, *org_id);
}

// Starts the reads of the tab about to be opened. An unknown tab name starts none, and without a
// branch the override reads are skipped, as they are keyed by it.
void warm_menu_tab(Container& container, const std::string& tab, const std::string& org_id,
                   const std::string& branch_id, const CatalogQuery& items_query) {
  if (org_id.empty()) return;
  if (tab == "categories") {
    prefetch(container, menuCategoriesProvider, org_id);
  } else if (tab == "addons") {
    prefetch(container, addonItemsProvider, org_id);
    prefetch(container, addonCostsProvider, org_id);
    if (!branch_id.empty()) prefetch(container, branchAddonOverridesProvider, branch_id);
  } else if (tab == "items") {
    // The organisation asked for here is the one inside items_query; the org_id argument only
    // decides whether anything is warmed.
    prefetch(container, menuCatalogProvider, items_query.key());
    if (!branch_id.empty()) prefetch(container, branchMenuOverridesProvider, branch_id);
  }
}

}  // namespace palvo::app::menu
