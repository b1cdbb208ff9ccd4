#pragma once
// The menu area's reads: one provider per list, each tied to the API path it
// reads. A write names the path prefixes it changed (MenuInvalidator); every
// provider whose path starts with one of them reads again.

#include "palvo/api/costing_api.h"
#include "palvo/api/delivery_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/recipes_api.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/state/container.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

// Path keys (cache keys: the id goes in unchanged, not percent-encoded), made
// by the generated path helpers of the operations that read them.
namespace MenuPaths {
// Every item's studio at once: a write that changes what all studios show names it.
extern const std::string kStudioWildcard;
std::string menu_item(const std::string& id);
std::string studio(const std::string& id);
std::string recipe_link(const std::string& id);
std::string addon_ingredients(const std::string& id);
std::string ingredient_catalog(const std::string& org_id);
std::string ingredient_categories(const std::string& org_id);
std::string base_usage(const std::string& id);
std::string group_usage(const std::string& id);
}  // namespace MenuPaths

// Makes the calling provider read again when any prefix of `path` is invalidated.
void watch_menu_path(Ref& ref, const std::string& path);
void watch_studio_paths(Ref& ref, const std::string& item_id);

// The invalidation lists posted after a successful write.
class MenuInvalidator {
 public:
  explicit MenuInvalidator(std::shared_ptr<RealtimeBus> bus) : bus_(std::move(bus)) {}
  static const std::vector<std::string>& catalog_prefixes();
  static const std::vector<std::string>& studio_prefixes();
  static const std::vector<std::string>& recipes_prefixes();
  static const std::vector<std::string>& pricing_override_prefixes();
  void catalog() const;
  void studio() const;
  void pricing_overrides() const;
  void recipes() const;
  void paths(const std::vector<std::string>& prefixes) const;
  void ingredient_costs(const std::string& org_id) const;

 private:
  std::shared_ptr<RealtimeBus> bus_;
};
MenuInvalidator menu_invalidate(Container& container);

// The key of a catalogue page; equal queries share one cached answer.
struct CatalogQuery {
  std::optional<std::string> category_id{};
  std::optional<bool> has_recipe{};
  std::string org_id{};
  int64_t page = 1;
  std::optional<std::string> search{};
  // The canonical text that tells cache entries apart.
  std::string key_text() const;
  // The family key (the query and its text); the query itself converts to it too.
  auto key() const;
  friend bool operator==(const CatalogQuery&, const CatalogQuery&) = default;
};
inline auto CatalogQuery::key() const {
  return FamilyKey<CatalogQuery>(*this);
}
inline constexpr int64_t kCatalogPageSize = 24;

// The key of a modifier group list.
struct GroupListKey {
  bool include_inactive = false;
  std::string org_id{};
  std::string key_text() const;
  auto key() const;
  friend bool operator==(const GroupListKey&, const GroupListKey&) = default;
};
inline auto GroupListKey::key() const {
  return FamilyKey<GroupListKey>(*this);
}

// Families keyed by organisation id (branch id for the override lists).
extern FutureProvider<std::vector<api::Category>> menuCategoriesProvider;
extern FutureProvider<std::vector<api::AddonItem>> addonItemsProvider;
extern FutureProvider<std::vector<api::BranchMenuOverride>> branchMenuOverridesProvider;
extern FutureProvider<std::vector<api::BranchAddonOverride>> branchAddonOverridesProvider;
extern FutureProvider<std::vector<api::AddonCost>> addonCostsProvider;
// The stored recipe lines of one add-on, keyed by the add-on id.
extern FutureProvider<std::vector<api::AddonIngredient>> addonIngredientsProvider;
// The organisation's ingredient catalogue and its categories, keyed by organisation id.
extern FutureProvider<std::vector<api::OrgIngredient>> ingredientCatalogProvider;
extern FutureProvider<std::vector<api::IngredientCategory>> ingredientCategoriesProvider;
// Keyed by organisation id (the key only separates cache entries; the read takes no argument).
extern FutureProvider<std::vector<api::RecipeBaseOut>> recipeBasesProvider;
extern FutureFamily<GroupListKey, std::vector<api::GroupOut>> modifierGroupsProvider;
extern FutureFamily<CatalogQuery, api::PaginatedMenuItems> menuCatalogProvider;
// A page of the add-on catalogue (one-based page; no search when empty).
struct AddonCatalogKey {
  std::string org_id{};
  int64_t page = 1;
  std::optional<std::string> search{};
  std::string key_text() const;
  auto key() const;
  friend bool operator==(const AddonCatalogKey&, const AddonCatalogKey&) = default;
};
inline auto AddonCatalogKey::key() const {
  return FamilyKey<AddonCatalogKey>(*this);
}
// One sales channel's add-on overrides of a branch.
struct ChannelAddonKey {
  std::string branch_id{};
  std::string channel{};
  std::string key_text() const;
  auto key() const;
  friend bool operator==(const ChannelAddonKey&, const ChannelAddonKey&) = default;
};
inline auto ChannelAddonKey::key() const {
  return FamilyKey<ChannelAddonKey>(*this);
}
extern FutureFamily<AddonCatalogKey, api::PaginatedAddonItems> addonCatalogProvider;
extern FutureFamily<ChannelAddonKey, std::vector<api::ChannelAddonOverride>> channelAddonOverridesProvider;
// An item's studio record (sizes, availability by branch and channel), keyed by the item id.
extern FutureProvider<api::StudioAggregate> menuStudioProvider;
// The menu items that use a modifier group, keyed by the group id.
extern FutureProvider<std::vector<api::GroupUsageItem>> groupUsageProvider;
// One menu item with its sizes, keyed by the item id.
extern FutureProvider<api::MenuItemFull> menuItemFullProvider;

// Each ingredient by its id; a later entry with the same id wins.
std::map<std::string, api::OrgIngredient> ingredients_by_id(const std::vector<api::OrgIngredient>& ingredients);

// Warms the first catalogue page, the categories and the add-on items of the organisation.
void prefetch_menu_items(Container& container, const std::optional<std::string>& org_id);

// Warms the price matrix's first pages and the branch's add-on overrides (nothing without both ids).
void prefetch_pricing(Container& container, const std::optional<std::string>& org_id,
                      const std::optional<std::string>& branch_id);

// Warms the reads a tab of the menu screen opens with ("items", "addons" or
// "categories"), for the organisation, the branch in scope ("" for none) and
// the items tab's current query. Unknown tabs and an empty organisation warm nothing.
void warm_menu_tab(Container& container, const std::string& tab, const std::string& org_id,
                   const std::string& branch_id, const CatalogQuery& items_query);

}  // namespace palvo::app::menu
