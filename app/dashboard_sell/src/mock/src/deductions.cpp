// The stock a sold line takes, from a fixed recipe per menu item, and its cost.

#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/sell/sell_mocks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace palvo::app::mock {

// The organisation's one catalogue names them and gives their units; the
// category and the cost are the sold line's own.
const std::vector<SellIngredient>& sell_ingredients() {
  struct Own {
    const char* key;
    const char* category;
    std::optional<double> cost_per_unit;
  };
  // Built once, on the first call, and kept for the life of the process; ingredient() and the
  // catalogue route hand out references and pointers into it.
  static const std::vector<SellIngredient> rows = [] {
    const Own own[] = {
        {"house_blend", "Coffee beans", 95.0},
        {"turkish_coffee", "Coffee beans", 90.0},
        {"full_milk", "Milk", 4.2},
        {"oat_milk", "Milk", 14.0},
        {"condensed_milk", "Dairy", 9.0},
        {"chocolate_sauce", "Syrups & sauces", 10.0},
        {"pistachio_paste", "Syrups & sauces", std::nullopt},
        {"green_tea", "Tea & botanicals", 60.0},
        {"ice", "General", 0.2},
        {"oranges", "Fruit", 3.0},
        {"croissant_dough", "Bakery stock", 1800.0},
        {"cup_12oz", "Packaging", 180.0},
        {"hot_lid", "Packaging", 60.0},
        {"cup_16oz_clear", "Packaging", 220.0},
        {"straw", "Packaging", 40.0},
    };
    std::vector<SellIngredient> out;
    for (const Own& o : own) {
      const SeedIngredient& i = seed_ingredient(o.key);
      out.push_back({o.key, i.name, o.category, i.unit, o.cost_per_unit});
    }
    return out;
  }();
  return rows;
}

// The id depends on the key alone, which lets the export find an ingredient again by working the
// id out anew.
std::string sell_ingredient_id(std::string_view key) {
  return mock_uuid("ingredient:" + std::string(key));
}

namespace {

struct RecipeRow {
  const char* ingredient;
  double quantity;
  bool packaging;
};

// A recipe may name only keys from the table above; any other key throws instead of costing the
// line too low.
const SellIngredient& ingredient(std::string_view key) {
  for (const auto& i : sell_ingredients()) {
    if (key == i.key) return i;
  }
  throw std::logic_error("unknown ingredient");
}

// Size 0 is the small one and anything above it counts as large. A large hot latte takes 18 of
// house_blend, 220 of full_milk, a cup and a lid. A category not named here gives no rows, which
// with_deductions reads as a cost it can't know.
std::vector<RecipeRow> recipe(std::string_view key, std::string_view category, int size) {
  const bool large = size > 0;
  std::vector<RecipeRow> rows;
  if (category == "hot") {
    // Returns at once, so this drink takes neither the house blend nor a cup and lid.
    if (key == "turkish") return {{"turkish_coffee", large ? 14.0 : 7.0, false}};
    // The size changes the coffee for an espresso alone, from 18 to 36; the other drinks grow by
    // their milk and sauces.
    rows.push_back({"house_blend", key == "espresso" && large ? 36.0 : 18.0, false});
    static const std::vector<std::string_view> milky = {"cortado", "flatwhite", "cappuccino",     "latte",
                                                        "spanish", "mocha",     "pistachio_latte"};
    if (std::find(milky.begin(), milky.end(), key) != milky.end()) {
      rows.push_back({"full_milk", large ? 220.0 : 160.0, false});
    }
    if (key == "spanish") rows.push_back({"condensed_milk", large ? 35.0 : 25.0, false});
    if (key == "mocha") rows.push_back({"chocolate_sauce", large ? 35.0 : 25.0, false});
    if (key == "pistachio_latte") rows.push_back({"pistachio_paste", large ? 20.0 : 15.0, false});
    rows.push_back({"cup_12oz", 1, true});
    rows.push_back({"hot_lid", 1, true});
  } else if (category == "iced") {
    rows = {{"house_blend", 18, false},
            {"full_milk", 150, false},
            {"ice", 150, false},
            {"cup_16oz_clear", 1, true},
            {"straw", 1, true}};
  } else if (category == "tea") {
    rows = {{"green_tea", 3, false}, {"cup_12oz", 1, true}};
  } else if (category == "juice") {
    rows = {{"oranges", 400, false}, {"cup_16oz_clear", 1, true}, {"straw", 1, true}};
  } else if (category == "bakery") {
    rows = {{"croissant_dough", 1, false}};
  }
  return rows;
}

// The index is built on first use and points into the seed's items. An unknown id gives null, and
// the caller then leaves the line as it was.
const SeedItem* item_by_id(std::string_view id) {
  static const std::unordered_map<std::string, const SeedItem*> index = [] {
    std::unordered_map<std::string, const SeedItem*> m;
    for (const auto& item : seed_items()) m.emplace(MockSeed::menu_item_id(item.key), &item);
    return m;
  }();
  const auto it = index.find(std::string(id));
  return it == index.end() ? nullptr : it->second;
}

int64_t half_away(double x) {
  return palvo::numbers::whole_number<int64_t>(x);
}

// Returns a copy with the value at the key's old place, or at the end when the key was absent; the
// line passed in isn't changed.
Json with_key(const Json& line, const char* key, Json value) {
  Json out = Json::object();
  bool placed = false;
  for (const auto& [k, v] : line.members()) {
    if (k == key) {
      out.add(k, value);
      placed = true;
    } else {
      out.add(k, v);
    }
  }
  if (!placed) out.add(key, std::move(value));
  return out;
}

}  // namespace

Json with_deductions(const Json& line) {
  if (text_of(line, "line_kind") == std::optional<std::string>("combo")) return line;
  // Only a snapshot with entries counts as already costed; an empty array is worked out again.
  if (const Json* snap = line.find("deductions_snapshot"); snap && snap->is_array() && !snap->items().empty()) {
    return line;
  }
  const auto menu_item = text_of(line, "menu_item_id");
  const SeedItem* item = menu_item ? item_by_id(*menu_item) : nullptr;
  if (item == nullptr) return line;
  // The position of the label among the item's sizes is the size. A missing or unknown label
  // leaves 0, the small recipe.
  int size = 0;
  if (const auto label = text_of(line, "size_label")) {
    for (size_t i = 0; i < item->sizes.size(); ++i) {
      if (*label == item->sizes[i].label) {
        size = static_cast<int>(i);
        break;
      }
    }
    size = std::min(size, 9);
  }
  const int64_t q = int_of(line, "quantity");
  const auto rows = recipe(item->key, item->category, size);
  // Without a recipe the cost is marked missing and set to null, not to 0, which would read as a
  // free item.
  if (rows.empty()) return with_key(with_key(line, "cost_missing", Json(true)), "line_cost", Json());

  Json entries = Json::array();
  bool missing = false;
  // For a small hot latte with quantity 2: 36 x 95 for the beans, 320 x 4.2 for the milk, 2 x 180
  // for the cups and 2 x 60 for the lids make 5244, so line_cost is 5244 and unit_cost 2622.
  double sum = 0;
  for (const auto& row : rows) {
    const SellIngredient& ing = ingredient(row.ingredient);
    const double amount = row.quantity * static_cast<double>(q);
    Json e = Json::object();
    e.add("ingredient_name", ing.name);
    e.add("quantity", amount);
    e.add("unit", ing.unit);
    e.add("source", row.packaging ? "packaging" : "recipe");
    e.add("category", ing.category);
    e.add("org_ingredient_id", sell_ingredient_id(ing.key));
    if (ing.cost_per_unit) {
      sum += amount * *ing.cost_per_unit;
      // Packaging counts in the sum, but its entry carries no cost of its own.
      if (!row.packaging) e.add("cost", amount * *ing.cost_per_unit);
    } else {
      // One unknown cost is enough to make the whole line's cost null; a partial sum would look
      // like a real figure.
      missing = true;
      if (!row.packaging) e.add("cost", Json());
    }
    entries.push(std::move(e));
  }
  Json out = with_key(line, "deductions_snapshot", std::move(entries));
  out = with_key(out, "cost_missing", Json(missing));
  out = with_key(out, "line_cost", missing ? Json() : Json(half_away(sum)));
  // The test for 0 comes before the division, so a line with no quantity gets a null unit cost.
  out = with_key(out, "unit_cost", missing || q == 0 ? Json() : Json(half_away(sum / static_cast<double>(q))));
  return out;
}

}  // namespace palvo::app::mock
