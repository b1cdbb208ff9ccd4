/*
 * Holds the menu's data providers, the paths they listen on and the invalidations that refresh
 * them. A provider sets up its cache, watches the realtime epoch of a path and then sends its
 * request; MenuInvalidator announces path prefixes on the bus after a change, which makes the
 * matching providers load again. Queries with several fields are told apart by their key_text. The
 * prefetch functions at the end load the same providers ahead of a screen, so their keys must
 * equal the ones the screen will use.
 */
#include "palvo/app/catalog/menu_providers.h"

#include "palvo/app/services/permissions.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/json.h"

namespace palvo::app::menu {

namespace MenuPaths {
using namespace api;
// The studio path with "*" in place of an item id. watch_studio_paths listens on it and
// pricing_override_prefixes announces it, so a pricing change can reach studios without naming
// their items. Both sides must use this same string.
const std::string kStudioWildcard = menu_paths::get_studio_key("*");
std::string menu_item(const std::string& id) {
  return menu_paths::get_menu_item_key(id);
}
std::string studio(const std::string& id) {
  return menu_paths::get_studio_key(id);
}
std::string recipe_link(const std::string& id) {
  return menu_paths::get_recipe_link_key(id);
}
std::string addon_ingredients(const std::string& id) {
  return recipes_paths::list_addon_ingredients_key(id);
}
std::string ingredient_catalog(const std::string& org_id) {
  return inventory_paths::list_catalog_key(org_id);
}
std::string ingredient_categories(const std::string& org_id) {
  return inventory_paths::list_ingredient_categories_key(org_id);
}
std::string base_usage(const std::string& id) {
  return menu_paths::get_base_usage_key(id);
}
std::string group_usage(const std::string& id) {
  return menu_paths::get_group_usage_key(id);
}
}  // namespace MenuPaths

void watch_menu_path(Ref& ref, const std::string& path) {
  // Watching, unlike reading, ties the provider to the path's epoch: when the epoch moves, the
  // provider is rebuilt and its request goes out again.
  ref.watch(realtimeEpochProvider, path);
}

void watch_studio_paths(Ref& ref, const std::string& item_id) {
  // Two watches are needed: the first catches a change to this item, the second a change announced
  // for studios in general.
  watch_menu_path(ref, MenuPaths::studio(item_id));
  watch_menu_path(ref, MenuPaths::kStudioWildcard);
}

namespace {
namespace prefix = api::menu_prefixes;
// Paths the service announces that no client of ours reads yet: the catalogue
// feed and the delivery channels' overrides.
constexpr const char* kCatalogFeed = "/catalog";
constexpr const char* kChannelOverrides = "/delivery/channel-overrides";
constexpr const char* kChannelAddonOverrides = "/delivery/channel-addon-overrides";
}  // namespace

const std::vector<std::string>& MenuInvalidator::catalog_prefixes() {
  // The list is built on the first call and then shared, so callers get a reference that stays
  // valid. Modifier groups are not in it; a change to those goes through studio_prefixes.
  static const std::vector<std::string> list = {prefix::menu_items,
                                                prefix::categories,
                                                prefix::addon_items,
                                                prefix::branch_menu_overrides,
                                                prefix::branch_addon_overrides,
                                                kCatalogFeed,
                                                api::costing_prefixes::costing};
  return list;
}

void MenuInvalidator::catalog() const {
  bus_->invalidate(catalog_prefixes());
}
const std::vector<std::string>& MenuInvalidator::studio_prefixes() {
  // Compared with the catalogue list, this one adds modifier groups and leaves out add-on items
  // and the branch overrides.
  static const std::vector<std::string> list = {prefix::menu_items, prefix::categories, kCatalogFeed,
                                                api::costing_prefixes::costing, prefix::modifier_groups};
  return list;
}
const std::vector<std::string>& MenuInvalidator::pricing_override_prefixes() {
  // Branch and channel overrides go together here, and the wildcard at the end brings in the
  // studios that watch_studio_paths subscribed.
  static const std::vector<std::string> list = {prefix::branch_menu_overrides, prefix::branch_addon_overrides,
                                                kChannelOverrides, kChannelAddonOverrides, MenuPaths::kStudioWildcard};
  return list;
}
const std::vector<std::string>& MenuInvalidator::recipes_prefixes() {
  // Inventory and costing are included besides the recipes, so ingredient lists and cost figures
  // reload after a recipe change as well.
  static const std::vector<std::string> list = {api::recipes_prefixes::recipes, prefix::menu_items, prefix::addon_items,
                                                api::costing_prefixes::costing, api::inventory_prefixes::inventory};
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
void MenuInvalidator::ingredient_costs(const std::string& org_id) const {
  // Only this organisation's ingredient list is named, as its path carries the id. The studio
  // prefixes follow because they include costing, whose figures rest on ingredient costs.
  bus_->invalidate({MenuPaths::ingredient_catalog(org_id)});
  studio();
}

MenuInvalidator menu_invalidate(Container& container) {
  return MenuInvalidator(container.read(realtimeBusProvider));
}

std::string CatalogQuery::key_text() const {
  // The text is the query's identity, so fields go in with fixed names and a fixed order. An unset
  // option is written as an empty JSON value, which keeps "no search" apart from a search for "".
  // A field added to the struct must be added here too, or two different queries would share one
  // text.
  json::Value v = json::Value::object();
  v.add("category_id", category_id ? json::Value(*category_id) : json::Value());
  v.add("has_recipe", has_recipe ? json::Value(*has_recipe) : json::Value());
  v.add("org_id", org_id);
  v.add("page", page);
  v.add("search", search ? json::Value(*search) : json::Value());
  return json::write(v);
}

std::string GroupListKey::key_text() const {
  json::Value v = json::Value::object();
  // The flag is part of the identity, so the lists with and without inactive groups are kept as
  // separate entries.
  v.add("include_inactive", include_inactive);
  v.add("org_id", org_id);
  return json::write(v);
}

std::string AddonCatalogKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("org_id", org_id);
  v.add("page", page);
  v.add("search", search ? json::Value(*search) : json::Value());
  return json::write(v);
}

std::string ChannelAddonKey::key_text() const {
  json::Value v = json::Value::object();
  // Both parts are needed: one branch has a separate override list for each channel.
  v.add("branch_id", branch_id);
  v.add("channel", channel);
  return json::write(v);
}

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) {
  // Uses read and not watch, so the providers below depend on the epochs of their paths and not on
  // the API object.
  return ref.read(apiProvider);
}
}  // namespace

FutureProvider<std::vector<api::Category>> menuCategoriesProvider("menuCategoriesProvider", [](Ref& ref) {
  web_cache(ref);
  // The key is the organisation id, but the watched path carries no id, so a category change
  // refreshes this list for whichever organisation is loaded.
  watch_menu_path(ref, api::menu_paths::list_categories);
  return api_of(ref)->menu().list_categories(ref.key());
});

FutureProvider<std::vector<api::AddonItem>> addonItemsProvider("addonItemsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::menu_paths::list_addon_items);
  return api_of(ref)->menu().list_addon_items(ref.key());
});

FutureProvider<std::vector<api::BranchMenuOverride>> branchMenuOverridesProvider(
    "branchMenuOverridesProvider", [](Ref& ref) {
      web_cache(ref);
      // Keyed by branch id, while the watched path is shared by the branches.
      watch_menu_path(ref, api::menu_paths::list_branch_menu_overrides);
      return api_of(ref)->menu().list_branch_menu_overrides(ref.key());
    });

FutureProvider<std::vector<api::BranchAddonOverride>> branchAddonOverridesProvider(
    "branchAddonOverridesProvider", [](Ref& ref) {
      web_cache(ref);
      watch_menu_path(ref, api::menu_paths::list_branch_addon_overrides);
      return api_of(ref)->menu().list_branch_addon_overrides(ref.key());
    });

FutureProvider<std::vector<api::AddonCost>> addonCostsProvider("addonCostsProvider", [](Ref& ref) {
  web_cache(ref, 60'000);
  watch_menu_path(ref, api::costing_paths::list_addon_costs);
  return api_of(ref)->costing().list_addon_costs(ref.key());
});

FutureProvider<std::vector<api::AddonIngredient>> addonIngredientsProvider(
    "addonIngredientsProvider", [](Ref& ref) {
      web_cache(ref);
      // This path contains the add-on's id, so a change announced for another add-on's own path
      // leaves this list alone.
      watch_menu_path(ref, MenuPaths::addon_ingredients(ref.key()));
      return api_of(ref)->recipes().list_addon_ingredients(ref.key());
    });

FutureProvider<std::vector<api::OrgIngredient>> ingredientCatalogProvider(
    "ingredientCatalogProvider", [](Ref& ref) {
      // The permission check comes first: without "inventory.read" the provider fails at once with
      // the refusal, before it sets up a cache, watches a path or sends a request.
      if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::OrgIngredient>>::failed(*no);
      web_cache(ref);
      watch_menu_path(ref, MenuPaths::ingredient_catalog(ref.key()));
      return api_of(ref)->inventory().list_catalog(ref.key());
    });

FutureProvider<std::vector<api::IngredientCategory>> ingredientCategoriesProvider(
    "ingredientCategoriesProvider", [](Ref& ref) {
      // Same gate as the ingredient list, so a user without the permission gets a failed result
      // here and no request is sent.
      if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::IngredientCategory>>::failed(*no);
      web_cache(ref);
      watch_menu_path(ref, MenuPaths::ingredient_categories(ref.key()));
      return api_of(ref)->inventory().list_ingredient_categories(ref.key());
    });

FutureFamily<AddonCatalogKey, api::PaginatedAddonItems> addonCatalogProvider(
    "addonCatalogProvider", [](Ref& ref, const AddonCatalogKey& k) {
      web_cache(ref);
      // Pages and searches share this one path, so a single announcement refreshes whichever pages
      // are loaded.
      watch_menu_path(ref, api::menu_paths::list_addon_catalog);
      return api_of(ref)->menu().list_addon_catalog(k.org_id, k.page, k.search);
    });

FutureFamily<ChannelAddonKey, std::vector<api::ChannelAddonOverride>> channelAddonOverridesProvider(
    "channelAddonOverridesProvider", [](Ref& ref, const ChannelAddonKey& k) {
      web_cache(ref);
      watch_menu_path(ref, api::delivery_paths::list_channel_addon_overrides);
      return api_of(ref)->delivery().list_channel_addon_overrides(k.branch_id, k.channel);
    });

FutureProvider<api::StudioAggregate> menuStudioProvider("menuStudioProvider", [](Ref& ref) {
  web_cache(ref);
  watch_studio_paths(ref, ref.key());
  return api_of(ref)->menu().get_studio(ref.key());
});

FutureProvider<std::vector<api::GroupUsageItem>> groupUsageProvider("groupUsageProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::group_usage(ref.key()));
  return api_of(ref)->menu().get_group_usage(ref.key());
});

FutureProvider<api::MenuItemFull> menuItemFullProvider("menuItemFullProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::menu_item(ref.key()));
  return api_of(ref)->menu().get_menu_item(ref.key());
});

FutureProvider<std::vector<api::RecipeBaseOut>> recipeBasesProvider("recipeBasesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::menu_paths::list_bases);
  // The request takes no argument; the provider's key is not sent.
  return api_of(ref)->menu().list_bases();
});

std::map<std::string, api::OrgIngredient> ingredients_by_id(const std::vector<api::OrgIngredient>& ingredients) {
  std::map<std::string, api::OrgIngredient> out;
  // With duplicate ids the last entry wins. The map holds copies, so it may outlive the vector it
  // was built from.
  for (const auto& i : ingredients) out.insert_or_assign(i.id, i);
  return out;
}

FutureFamily<GroupListKey, std::vector<api::GroupOut>> modifierGroupsProvider(
    "modifierGroupsProvider", [](Ref& ref, const GroupListKey& k) {
      web_cache(ref);
      watch_menu_path(ref, api::menu_paths::list_groups);
      // include_inactive goes out only as true.
      return api_of(ref)->menu().list_groups(k.org_id, k.include_inactive ? std::optional<bool>(true) : std::nullopt);
    });

FutureFamily<CatalogQuery, api::PaginatedMenuItems> menuCatalogProvider(
    "menuCatalogProvider", [](Ref& ref, const CatalogQuery& q) {
      web_cache(ref);
      watch_menu_path(ref, api::menu_paths::list_menu_catalog);
      // The page size is a constant and not part of CatalogQuery, so it does not appear in
      // key_text either.
      return api_of(ref)->menu().list_menu_catalog(q.org_id, kCatalogPageSize, q.category_id, q.search, q.page,
                                                   q.has_recipe);
    });

void prefetch_menu_items(Container& container, const std::optional<std::string>& org_id) {
  if (!org_id) return;
  // Apart from the organisation the query keeps its defaults. The warmed entry helps only a screen
  // that opens with this same query; one with a filter set has another key and loads on its own.
  CatalogQuery first;
  first.org_id = *org_id;
  prefetch(container, menuCatalogProvider, first);
  prefetch(container, menuCategoriesProvider, *org_id);
  prefetch(container, addonItemsProvider, *org_id);
}

void prefetch_pricing(Container& container, const std::optional<std::string>& org_id,
                      const std::optional<std::string>& branch_id) {
  // Pricing needs both an organisation and a branch, so a missing or empty id skips the whole
  // prefetch rather than half of it.
  if (!org_id || !branch_id || org_id->empty() || branch_id->empty()) return;
  prefetch(container, menuCatalogProvider, CatalogQuery{.org_id = *org_id});
  prefetch(container, addonCatalogProvider, AddonCatalogKey{.org_id = *org_id});
  prefetch(container, branchAddonOverridesProvider, *branch_id);
  // One request per channel, because the channel is part of the key. A channel added elsewhere is
  // not warmed until it is listed here.
  for (const auto& channel : {"in_mall", "outside", "umbrella", "pickup"}) {
    prefetch(container, channelAddonOverridesProvider, ChannelAddonKey{.branch_id = *branch_id, .channel = channel});
  }
}

void warm_menu_tab(Container& container, const std::string& tab, const std::string& org_id,
                   const std::string& branch_id, const CatalogQuery& items_query) {
  // Without an organisation nothing is loaded. An unknown tab name also falls through without a
  // request.
  if (org_id.empty()) return;
  if (tab == "categories") {
    prefetch(container, menuCategoriesProvider, org_id);
  } else if (tab == "addons") {
    prefetch(container, addonItemsProvider, org_id);
    prefetch(container, addonCostsProvider, org_id);
    // The branch is optional: without one the organisation's lists are still warmed and just the
    // overrides are left out.
    if (!branch_id.empty()) prefetch(container, branchAddonOverridesProvider, branch_id);
  } else if (tab == "items") {
    // Takes the caller's query as it stands, filters and page included, so the warmed entry
    // matches what the tab will ask for.
    prefetch(container, menuCatalogProvider, items_query);
    if (!branch_id.empty()) prefetch(container, branchMenuOverridesProvider, branch_id);
  }
}

}  // namespace palvo::app::menu
