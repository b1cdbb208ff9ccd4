#pragma once
// The stock demo: the seed of ingredient categories, suppliers, the catalogue,
// branch stock with a month of movements and stock counts, and the handlers of
// the stock, counts, ingredients, waste and inventory settings screens.

#include "palvo/app/mock/mock_server.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

namespace InvIds {
std::string ingredient(std::string_view key);                              // "ingredient:<key>"
std::string category(std::string_view slug);                               // "inv-category:<slug>"
std::string supplier(std::string_view key);                                // "supplier:<key>"
std::string branch_stock(std::string_view branch, std::string_view ingredient);  // "branch-stock:<b>:<i>"
std::string stocktake(std::string_view key);                               // "stocktake:<key>"
std::string branch(std::string_view key);  // heliopolis, maadi, new-cairo; any other key: Zamalek
}  // namespace InvIds

namespace InventorySeed {
// The seed tables in load order (built once per process).
const std::vector<std::pair<std::string, std::vector<Json>>>& tables();
// Fills the database once: nothing when it already holds branch stock.
void load_into(MockDb& db);
std::string person_name(std::string_view person_key);
// Whole numbers for "pcs", else multiples of 10, halves away from zero.
double round_to(std::string_view unit, double quantity);
std::optional<double> branch_cost(std::string_view branch_key, std::string_view ingredient_key);
}  // namespace InventorySeed

// All the stock routes, after loading the seed.
void register_inventory_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
