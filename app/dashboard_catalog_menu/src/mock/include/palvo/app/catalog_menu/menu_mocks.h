#pragma once
// The menu demo: the menu seed (ingredients, sizes, recipe lines, recipe bases,
// packaging rules, price overrides, step presets and steps), the derived menu
// data every menu handler reads the same way, and the registrars of the shared
// menu reads, the items and categories routes and the item studio's routes.
//
// Like the rest of the demo backend: one caller at a time. Rows handed out are
// the stored rows; changing one changes the table.

#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/quantities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace palvo::app::mock {

// ---- Ids ----------------------------------------------------------------------------------------
namespace MenuSeedIds {
std::string category(std::string_view key);
std::string item(std::string_view key);
std::string size(std::string_view item, std::string_view label);
std::string group(std::string_view key);
std::string option(std::string_view group, std::string_view option);
std::string ingredient(std::string_view key);
std::string ingredient_category(std::string_view slug);
std::string base(std::string_view key);
std::string rule(std::string_view key);
std::string base_line(std::string_view base, size_t index);
std::string group_link(std::string_view item, std::string_view group);
}  // namespace MenuSeedIds

// ---- The derived menu data --------------------------------------------------------------------
class CatalogMenuData {
 public:
  explicit CatalogMenuData(MockDb& db) : db_(db) {}

  // For a handler that only reads while it uses this object: the sizes by
  // item, the recipe lines by size and the items with a recipe are looked up
  // in indexes made once from the tables as they are now, not by scanning the
  // tables again for every row. The answers are the same.
  void index_for_reading();

  struct Cost {
    std::optional<int64_t> cost;
    bool missing = false;
  };

  Row* ingredient(const Json* id);
  std::string ingredient_name(const Json* id);
  std::optional<double> ingredient_num(const Json* id, std::string_view field);
  double usable_of(const Json* ingredient_id, const Json* quantity);
  std::vector<Row*> sizes_of(std::string_view item_id);
  static int64_t price_of(const Row& size, const Row& item);
  std::vector<Row*> lines_of(std::string_view size_id);
  bool has_recipe(std::string_view item_id);
  Cost cost_of(const std::vector<const Json*>& lines);
  std::optional<int64_t> line_cost(const Json& line);
  Cost option_cost(const Json& option);
  // The SkuCost rows of an item: none for an inactive item, one per active size.
  Json sku_costs(const Row& item);
  // The add-on items made of the options of every group with a legacy add-on type.
  Json addon_items();
  Json addon_costs();
  // The stored (gross) quantity for a usable quantity entered in `line_unit`;
  // an unchanged usable amount keeps the previous stored quantity exactly.
  std::optional<double> stored_of(const Json* ingredient_id, double quantity, std::string_view line_unit,
                                  std::string_view ingredient_unit, std::optional<double> previous);
  // The most specific active packaging rule of the item's organisation that
  // matches the item, its category and the size label; the first stored wins a tie.
  const Row* best_rule_for(const Row& item, const std::optional<std::string>& size_label);
  // Re-derives every live item and counts sizes seen, with a rule, changed and
  // with packaging entered by hand.
  Json apply_rules();
  // The first option with that id, walking the groups in table order.
  const Json* option(std::string_view id);
  // The organisation of the group holding the option, or none.
  std::optional<std::string> addon_org(std::string_view option_id);
  // Re-derives the base, rule and linked lines of every size of the item; the
  // number of sizes whose derived lines changed.
  int rebuild_item(std::string_view item_id);

 private:
  struct ReadIndex {
    std::unordered_map<std::string, std::vector<Row*>> sizes_by_item;  // table order
    std::unordered_map<std::string, std::vector<Row*>> lines_by_size;  // table order
    std::unordered_set<std::string> items_with_lines;
  };

  MockDb& db_;
  std::unique_ptr<ReadIndex> index_;
};

// ---- Seed and registrars -----------------------------------------------------------------------
// The shared menu as rows (menu items, categories, the sizes of two-size items,
// the milk and extras groups and their item links), each table only when the
// database does not have it yet.
void load_shared_menu_tables(MockDb& db);
// Fills the menu tables once per database (nothing when "org_ingredients" has a row).
void load_catalog_menu_seed(MockDb& db);

void register_shared_menu_mocks(MockServer& server, MockDb& db);
void register_items_mocks(MockServer& server, MockDb& db);
void register_studio_mocks(MockServer& server, MockDb& db);
void register_recipes_mocks(MockServer& server, MockDb& db);
// Seeds the extra modifier groups once, then the group, option and attachment routes.
void register_groups_mocks(MockServer& server, MockDb& db);
void load_groups_seed(MockDb& db);
void register_pricing_mocks(MockServer& server, MockDb& db);
void register_bases_mocks(MockServer& server, MockDb& db);
// The whole menu area: the shared tables, the seed, then each route group.
void register_catalog_menu_mocks(MockServer& server, MockDb& db);

// The organisation a menu list or write acts for; 403 when the request has none.
std::string claims_org(const MockRequest& request);

}  // namespace palvo::app::mock
