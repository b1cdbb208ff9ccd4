// The menu demo's seed: a coffee-shop menu's ingredients, sizes, recipes, bases,
// packaging rules, overrides and preparation steps for the first organisation.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <map>
#include <optional>

namespace palvo::app::mock {

namespace {

// Built on the first call and kept for the life of the program, so callers can hold the reference.
// Rows that take their created_at from here carry the same text.
const std::string& created_text() {
  static const std::string t = iso(utc(2026, 1, 10, 9));
  return t;
}
// Later than created_text, so seeded rows read as edited since they were made. Kept in a static
// like its neighbour.
const std::string& updated_text() {
  static const std::string t = iso(utc(2026, 9, 1, 9));
  return t;
}

// Ties a slug, which ingredients name as their category, to a display name. The flag ends up as
// is_packaging on the category row.
struct IngredientCategory {
  const char* slug;
  const char* name;
  bool packaging;
};
// Array order is display order: the loader numbers rows from 0, so "general" gets sort_order 0 and
// "packaging" 8. Moving a row renumbers those after it.
const IngredientCategory kIngredientCategories[] = {
    {"general", "General", false}, {"coffee_bean", "Coffee beans", false}, {"milk", "Milk", false},
    {"dairy", "Dairy", false},     {"syrup", "Syrups & sauces", false},    {"tea", "Tea & botanicals", false},
    {"fruit", "Fruit", false},     {"bakery", "Bakery stock", false},      {"packaging", "Packaging", true},
};

// The menu's part of the organisation's one catalogue (seed_ingredients gives
// each its name and unit).
struct Ingredient {
  // Must also be known to seed_ingredient, which the loader asks for the name and unit. Ids in
  // recipes, bases, rules and options are derived from this key.
  const char* key;
  // A slug from kIngredientCategories. One that matches none would leave category_name empty and
  // still produce a category_id with no row behind it.
  const char* category;
  // Empty means the cost is unknown and is stored as null, which is different from a cost of 0.
  // pistachio_paste is the row without one.
  std::optional<double> cost;
  // Defaults to true, so a row spells it out only to retire an ingredient, as vanilla_powder does.
  bool active = true;
};
const Ingredient kIngredients[] = {
    {"house_blend", "coffee_bean", 95},
    {"ethiopia", "coffee_bean", 180},
    {"turkish_coffee", "coffee_bean", 90},
    {"full_milk", "milk", 4.2},
    {"skimmed_milk", "milk", 4},
    {"oat_milk", "milk", 14},
    {"almond_milk", "milk", 16},
    {"coconut_milk", "milk", 15},
    {"lactose_free_milk", "milk", 6},
    {"condensed_milk", "dairy", 9},
    {"whipped_cream", "dairy", 12},
    {"vanilla_syrup", "syrup", 8},
    {"caramel_syrup", "syrup", 8},
    {"hazelnut_syrup", "syrup", 8.5},
    {"chocolate_sauce", "syrup", 10},
    {"pistachio_paste", "syrup", std::nullopt},
    {"vanilla_powder", "syrup", 40, false},
    {"matcha", "tea", 250},
    {"chai", "tea", 10},
    {"hibiscus", "tea", 30},
    {"green_tea", "tea", 60},
    {"mint", "tea", 20},
    {"cocoa", "general", 30},
    {"sugar", "general", 3},
    {"ice", "general", 0.2},
    {"oranges", "fruit", 3},
    {"mangoes", "fruit", 6},
    {"strawberries", "fruit", 8},
    {"lemons", "fruit", 4},
    {"croissant_dough", "bakery", 1800},
    {"pain_choc_dough", "bakery", 2200},
    {"almond_cream", "bakery", 35},
    {"cup_8oz", "packaging", 150},
    {"cup_12oz", "packaging", 180},
    {"cup_16oz", "packaging", 210},
    {"hot_lid", "packaging", 60},
    {"sleeve", "packaging", 50},
    {"cup_16oz_clear", "packaging", 220},
    {"dome_lid", "packaging", 90},
    {"straw", "packaging", 40},
};

// Looks the key up in kIngredients before asking seed_ingredient for the unit. A key outside the
// menu's list throws, so a misspelt ingredient in the recipe, base, rule or option tables stops
// the load instead of leaving a line without a unit.
const char* unit_of(std::string_view key) {
  for (const auto& i : kIngredients) {
    if (key == i.key) return seed_ingredient(i.key).unit;
  }
  throw std::logic_error("menu seed: unknown ingredient " + std::string(key));
}

// The quantity counts in the ingredient's own unit, which unit_of adds when the row is written. A
// line therefore can't choose a different unit.
struct Line {
  const char* ingredient;
  double quantity;
};
// The label is half of the size id, so it must equal the size's label in seed_items, letter for
// letter. For an item with a single size it must be "one_size", the label the loader gives that
// size.
struct SizeLines {
  const char* label;
  std::vector<Line> lines;
};
struct ItemLines {
  const char* item;
  std::vector<SizeLines> sizes;
};
// Holds only what an item adds on top of its base. A latte lists milk but no coffee, because
// base_of gives it the espresso base; cold_brew lists coffee but no ice, because its base brings
// the ice. A new item needs both places checked, or an ingredient is counted twice or left out.
const std::vector<ItemLines>& own_lines() {
  static const std::vector<ItemLines> rows = {
      {"cortado", {{"one_size", {{"full_milk", 60}}}}},
      {"flatwhite", {{"one_size", {{"full_milk", 120}}}}},
      {"cappuccino", {{"Regular", {{"full_milk", 150}}}, {"Large", {{"full_milk", 210}}}}},
      {"latte", {{"Regular", {{"full_milk", 180}}}, {"Large", {{"full_milk", 240}}}}},
      {"spanish",
       {{"Regular", {{"full_milk", 160}, {"condensed_milk", 25}}},
        {"Large", {{"full_milk", 220}, {"condensed_milk", 35}}}}},
      {"mocha",
       {{"Regular", {{"full_milk", 170}, {"chocolate_sauce", 25}}},
        {"Large", {{"full_milk", 230}, {"chocolate_sauce", 35}}}}},
      {"pistachio_latte",
       {{"Regular", {{"full_milk", 170}, {"pistachio_paste", 15}}},
        {"Large", {{"full_milk", 230}, {"pistachio_paste", 20}}}}},
      {"v60", {{"one_size", {{"ethiopia", 20}}}}},
      {"turkish",
       {{"Single", {{"turkish_coffee", 8}, {"sugar", 5}}}, {"Double", {{"turkish_coffee", 16}, {"sugar", 10}}}}},
      {"iced_americano", {{"Regular", {{"ice", 150}}}, {"Large", {{"ice", 200}}}}},
      {"iced_latte", {{"Regular", {{"full_milk", 200}, {"ice", 150}}}, {"Large", {{"full_milk", 260}, {"ice", 200}}}}},
      {"iced_spanish",
       {{"Regular", {{"full_milk", 180}, {"condensed_milk", 30}, {"ice", 150}}},
        {"Large", {{"full_milk", 240}, {"condensed_milk", 40}, {"ice", 200}}}}},
      {"iced_mocha",
       {{"Regular", {{"full_milk", 180}, {"chocolate_sauce", 30}, {"ice", 150}}},
        {"Large", {{"full_milk", 240}, {"chocolate_sauce", 40}, {"ice", 200}}}}},
      {"cold_brew", {{"Regular", {{"ethiopia", 30}}}, {"Large", {{"ethiopia", 40}}}}},
      {"frappe",
       {{"Regular", {{"full_milk", 150}, {"caramel_syrup", 20}, {"ice", 200}}},
        {"Large", {{"full_milk", 200}, {"caramel_syrup", 30}, {"ice", 260}}}}},
      {"iced_matcha",
       {{"Regular", {{"matcha", 4}, {"full_milk", 220}}}, {"Large", {{"matcha", 6}, {"full_milk", 280}}}}},
      {"matcha", {{"Regular", {{"matcha", 4}, {"full_milk", 200}}}, {"Large", {{"matcha", 6}, {"full_milk", 260}}}}},
      {"chai", {{"Regular", {{"chai", 60}, {"full_milk", 160}}}, {"Large", {{"chai", 80}, {"full_milk", 220}}}}},
      {"hot_choc", {{"one_size", {{"cocoa", 25}, {"full_milk", 220}, {"sugar", 10}}}}},
      {"mint_lemonade", {{"one_size", {{"lemons", 120}, {"mint", 5}, {"sugar", 25}, {"ice", 150}}}}},
      {"hibiscus", {{"one_size", {{"hibiscus", 10}, {"sugar", 15}}}}},
      {"green_tea", {{"one_size", {{"green_tea", 3}, {"cup_8oz", 1}}}}},
      {"orange", {{"one_size", {{"oranges", 450}}}}},
      {"mango", {{"one_size", {{"mangoes", 300}, {"sugar", 10}}}}},
      {"strawberry", {{"one_size", {{"strawberries", 250}, {"sugar", 15}}}}},
      {"croissant", {{"one_size", {{"croissant_dough", 1}}}}},
      {"almond_croissant", {{"one_size", {{"croissant_dough", 1}, {"almond_cream", 30}}}}},
      {"pain_choc", {{"one_size", {{"pain_choc_dough", 1}}}}},
  };
  return rows;
}

// A size row has one base_id, so an item gets one base at most. iced_latte takes the espresso
// base, and that is why its ice, 150 and 200, sits in own_lines rather than coming from
// iced_build. The returned text must be a key in bases(), since the base id is made from it;
// nullptr becomes a null base_id.
const char* base_of(std::string_view item) {
  static const char* espresso_items[] = {
      "espresso", "americano",       "cortado",        "flatwhite",  "cappuccino",   "latte",      "spanish",
      "mocha",    "pistachio_latte", "iced_americano", "iced_latte", "iced_spanish", "iced_mocha", "frappe"};
  for (const char* k : espresso_items) {
    if (item == k) return "espresso";
  }
  if (item == "cold_brew" || item == "iced_matcha") return "iced_build";
  return nullptr;
}

// Sizes are matched by label text here, not by size id, because a base is shared between items.
struct BaseLine {
  const char* size_label;  // nullptr: every size
  const char* ingredient;
  double quantity;
};
// An inactive base is still written to the table with its lines.
struct Base {
  const char* key;
  const char* name;
  const char* name_ar;  // nullptr: none
  bool active;
  std::vector<BaseLine> lines;
};
// The espresso base has a line for every size, 18 of house_blend, and labelled lines of 27 for
// "Large" and 36 for "Double". mocha_old is the inactive example, and base_of never returns it, so
// no seeded size points at it.
const std::vector<Base>& bases() {
  static const std::vector<Base> rows = {
      {"espresso",
       "Espresso shot",
       "شوت إسبريسو",
       true,
       {{nullptr, "house_blend", 18}, {"Large", "house_blend", 27}, {"Double", "house_blend", 36}}},
      {"iced_build", "Iced build", "تجهيز المشروبات المثلجة", true, {{nullptr, "ice", 150}, {"Large", "ice", 200}}},
      {"mocha_old", "Mocha base (old)", nullptr, false, {{nullptr, "chocolate_sauce", 25}}},
  };
  return rows;
}

// category, size_label and item are the conditions of a rule. A nullptr in one of them is stored
// as a null match field, so that condition is left open: hot_any names just the category, while
// hot_large names the category and the "Large" label.
struct Rule {
  const char* key;
  const char* name;
  const char* category;
  const char* size_label;
  const char* item;
  bool active;
  std::vector<Line> lines;
};
// The position in this list is written as the rule's sort, so the order of rows is data.
// espresso_cup is the one rule tied to an item and also the one that is inactive.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> rows = {
      {"hot_any", "Hot cup", "hot", nullptr, nullptr, true, {{"cup_8oz", 1}, {"hot_lid", 1}}},
      {"hot_regular", "Hot cup · Regular", "hot", "Regular", nullptr, true, {{"cup_12oz", 1}, {"hot_lid", 1}}},
      {"hot_large", "Hot cup · Large", "hot", "Large", nullptr, true, {{"cup_16oz", 1}, {"hot_lid", 1}, {"sleeve", 1}}},
      {"iced", "Iced cup", "iced", nullptr, nullptr, true, {{"cup_16oz_clear", 1}, {"dome_lid", 1}, {"straw", 1}}},
      {"juice", "Juice cup", "juice", nullptr, nullptr, true, {{"cup_16oz_clear", 1}, {"straw", 1}}},
      {"espresso_cup", "Espresso to go (paused)", nullptr, nullptr, "espresso", false, {{"cup_8oz", 1}}},
  };
  return rows;
}

struct Override {
  const char* branch;
  // nullptr makes the row apply to the branch as a whole and gives it the scope "branch"; a value
  // gives "branch_channel".
  const char* channel;
  const char* target_a;  // item key, or group key for an option
  const char* target_b;  // size label, or option key
  // Already in the stored unit and written without scaling, unlike seed_items prices, which are
  // multiplied by 100. An override of 14000 is thus on the same scale as a seed price of 140.
  // Empty is stored as null.
  std::optional<int64_t> price;
  // Has three states: empty is stored as null and says nothing about availability, while false
  // takes the target off sale.
  std::optional<bool> available;
  // Decides how target_a and target_b are read, and so which kind of id the row points to. It
  // comes last with a default so that size rows can leave it out.
  bool option = false;
};
// Each row sets either a price or an availability, not both. An item with several sizes needs a
// row per size, as with pistachio_latte at zamalek, because the target is a size and not the item.
const std::vector<Override>& overrides() {
  static const std::vector<Override> rows = {
      {"zamalek", nullptr, "spanish", "Regular", 14000, std::nullopt},
      {"zamalek", nullptr, "spanish", "Large", 16000, std::nullopt},
      {"zamalek", nullptr, "pistachio_latte", "Regular", std::nullopt, false},
      {"zamalek", nullptr, "pistachio_latte", "Large", std::nullopt, false},
      {"zamalek", "outside", "iced_latte", "Regular", 14500, std::nullopt},
      {"maadi", nullptr, "turkish", "Single", std::nullopt, false},
      {"maadi", nullptr, "turkish", "Double", std::nullopt, false},
      {"heliopolis", "umbrella", "croissant", "one_size", 8500, std::nullopt},
      {"zamalek", nullptr, "milk", "oat", 3000, std::nullopt, true},
      {"zamalek", "in_mall", "milk", "almond", std::nullopt, false, true},
  };
  return rows;
}

// The slug serves as the row's id and is what a Step refers to. Notes may be nullptr, but name and
// name_ar are written without a null check, so both must be given.
struct Preset {
  const char* slug;
  const char* name;
  const char* name_ar;
  const char* note;
  const char* note_ar;
};
const Preset kPresets[] = {
    {"pull-espresso", "Pull the espresso", "استخلص الإسبريسو", "18 g in, 36 g out in 25 to 30 seconds",
     "18 جم بن تعطي 36 جم في 25 إلى 30 ثانية"},
    {"steam-milk", "Steam the milk", "بخّر الحليب", "Stop at 60 °C", "توقّف عند 60 درجة"},
    {"pour-latte-art", "Pour and finish", "اسكب وزيّن", nullptr, nullptr},
    {"add-ice", "Fill the cup with ice", "املأ الكوب بالثلج", nullptr, nullptr},
    {"add-syrup", "Add the syrup", "أضف السيروب", nullptr, nullptr},
    {"blend", "Blend until smooth", "اخلط حتى يصبح ناعمًا", "30 seconds", "30 ثانية"},
    {"steep-tea", "Steep the tea", "انقع الشاي", "3 minutes", "3 دقائق"},
    {"press-juice", "Press the fruit", "اعصر الفاكهة", nullptr, nullptr},
};

// A preset step gives just its slug and takes its names from the preset. A custom step has no slug
// and must bring its own names. A slug missing from kPresets would leave the step with no name at
// all.
struct Step {
  const char* slug;  // nullptr: a custom step
  const char* name = nullptr;
  const char* name_ar = nullptr;
};
// The inner order is the working order and becomes the step's position. Items that aren't listed
// get no steps.
const std::vector<std::pair<const char*, std::vector<Step>>>& steps() {
  static const std::vector<std::pair<const char*, std::vector<Step>>> rows = {
      {"latte", {{"pull-espresso"}, {"steam-milk"}, {"pour-latte-art"}}},
      {"spanish",
       {{"pull-espresso"},
        {nullptr, "Stir in the condensed milk", "قلّب الحليب المكثّف"},
        {"steam-milk"},
        {"pour-latte-art"}}},
      {"iced_latte",
       {{"add-ice"}, {"pull-espresso"}, {nullptr, "Pour the cold milk over the ice", "اسكب الحليب البارد فوق الثلج"}}},
      {"frappe", {{"add-ice"}, {"pull-espresso"}, {"add-syrup"}, {"blend"}}},
      {"green_tea", {{"steep-tea"}}},
  };
  return rows;
}

// Only a null pointer turns into a null value; an empty string stays text.
Json text_or_null(const char* s) {
  return s ? Json(s) : Json();
}

// Quantities in recipe, base and packaging lines are stored as text, not as numbers. Rounding
// first keeps stray binary digits of a double out of that text.
Json qty_text(double q) {
  return Json(js_number_text(round3(q)));
}

}  // namespace

// Registers builders for the tables shared with other seeds. Each is guarded by has_table, so a
// table that already exists is left alone, and calling this twice does no harm.
void load_shared_menu_tables(MockDb& db) {
  // The builders below hold this pointer and may run long after this function has returned, so the
  // seed must stay where it is for as long as a table may still be built.
  const MockSeed* seed = &db.seed();
  if (!db.has_table("categories")) db.lazy_table("categories", [seed] { return seed->categories(); });
  if (!db.has_table("menu_items")) db.lazy_table("menu_items", [seed] { return seed->menu_items(); });
  if (!db.has_table("item_sizes")) {
    db.lazy_table("item_sizes", [] {
      std::vector<Row> rows;
      for (const auto& item : seed_items()) {
        // Items with one size get no row here. load_catalog_menu_seed adds that row itself under
        // the label "one_size".
        if (item.sizes.size() < 2) continue;
        for (const auto& s : item.sizes) {
          Json r = Json::object();
          r.add("id", MenuSeedIds::size(item.key, s.label));
          r.add("menu_item_id", MenuSeedIds::item(item.key));
          r.add("label", s.label);
          // Scales the seed price by 100, so 140 is stored as 14000. Widening to 64 bits happens
          // before the multiplication, which keeps the product from overflowing a narrower type.
          r.add("price_override", int64_t{s.price} * 100);
          r.add("is_active", true);
          rows.push_back(std::move(r));
        }
      }
      return rows;
    });
  }
  if (!db.has_table("modifier_groups")) {
    db.lazy_table("modifier_groups", [] {
      std::vector<Row> rows;
      int64_t sort = 0;
      for (const auto& g : seed_groups()) {
        Json r = Json::object();
        r.add("id", MenuSeedIds::group(g.key));
        r.add("org_id", SeedIds::cafe_org());
        r.add("name", g.name_en);
        r.add("name_translations", MockSeed::tr(g.name_en, g.name_ar));
        r.add("selection_type", g.selection);
        r.add("min_selections", g.min);
        // A group without an upper limit stores null here, not 0.
        r.add("max_selections", g.max ? Json(*g.max) : Json());
        r.add("is_required", false);
        r.add("sort", sort++);
        r.add("is_active", true);
        r.add("legacy_addon_type", g.kind);
        r.add("effect", g.effect);
        // Options live inside their group's row and have no table of their own. Changing an option
        // therefore means editing the group row, as the ingredient step of the other loader does.
        Json options = Json::array();
        // Restarts at 0 in each group, while the group's own sort runs on across all groups.
        int64_t option_sort = 0;
        for (const auto& o : g.options) {
          Json opt = Json::object();
          opt.add("id", MenuSeedIds::option(g.key, o.key));
          opt.add("name", o.name_en);
          opt.add("name_translations", MockSeed::tr(o.name_en, o.name_ar));
          opt.add("price", int64_t{o.price} * 100);
          opt.add("is_active", true);
          opt.add("is_default", o.is_default);
          opt.add("sort", option_sort++);
          options.push(std::move(opt));
        }
        r.add("options", std::move(options));
        r.add("created_at", created_text());
        r.add("updated_at", updated_text());
        rows.push_back(std::move(r));
      }
      return rows;
    });
  }
  if (!db.has_table("item_group_links")) {
    db.lazy_table("item_group_links", [] {
      std::vector<Row> rows;
      for (const auto& item : seed_items()) {
        int64_t sort = 0;
        for (const auto& g : item.groups) {
          Json r = Json::object();
          // Made from the item and group keys, so an item that listed the same group twice would
          // produce two links with one id.
          r.add("id", MenuSeedIds::group_link(item.key, g));
          r.add("menu_item_id", MenuSeedIds::item(item.key));
          r.add("group_id", MenuSeedIds::group(g));
          r.add("sort", sort++);
          // The link carries no limits of its own: the override fields exist but are null.
          r.add("min_override", Json());
          r.add("max_override", Json());
          r.add("is_required_override", Json());
          r.add("included_option_ids", Json());
          rows.push_back(std::move(r));
        }
      }
      return rows;
    });
  }
}

// Fills the catalogue tables in dependency order: ingredients first, then sizes and recipes, then
// the options that look ingredients up, and the rebuild at the end. It relies on item_sizes and
// modifier_groups being registered beforehand, since it only patches sizes of multi-size items and
// only extends groups that exist.
void load_catalog_menu_seed(MockDb& db) {
  // Makes a repeated call a no-op: once ingredients exist, nothing below runs. The table is opened
  // only after has_table confirms it.
  if (db.has_table("org_ingredients") && !db.table("org_ingredients").is_empty()) return;
  const std::string& org = SeedIds::cafe_org();

  // Counted up front because category rows are written before ingredient rows. Inactive
  // ingredients count too: syrup comes to 6, including vanilla_powder.
  std::map<std::string, int64_t> counts;
  for (const auto& i : kIngredients) ++counts[i.category];

  auto& categories = db.table("ingredient_categories");
  int64_t order = 0;
  for (const auto& c : kIngredientCategories) {
    Json r = Json::object();
    r.add("id", MenuSeedIds::ingredient_category(c.slug));
    r.add("org_id", org);
    r.add("name", c.name);
    r.add("slug", c.slug);
    r.add("sort_order", order++);
    r.add("is_packaging", c.packaging);
    r.add("ingredient_count", counts[c.slug]);
    r.add("created_at", created_text());
    r.add("updated_at", updated_text());
    categories.insert(r, false);
  }

  auto& ingredients = db.table("org_ingredients");
  for (const auto& i : kIngredients) {
    // The category's name and slug are copied into the ingredient row, so renaming a category
    // later does not reach these copies by itself.
    const char* cat_name = "";
    for (const auto& c : kIngredientCategories) {
      if (std::string_view(c.slug) == i.category) cat_name = c.name;
    }
    Json r = Json::object();
    r.add("id", MenuSeedIds::ingredient(i.key));
    r.add("org_id", org);
    r.add("name", seed_ingredient(i.key).name);
    r.add("category_id", MenuSeedIds::ingredient_category(i.category));
    r.add("category_name", cat_name);
    r.add("category_slug", i.category);
    r.add("unit", seed_ingredient(i.key).unit);
    r.add("cost_per_unit", i.cost ? Json(*i.cost) : Json());
    r.add("is_active", i.active);
    r.add("created_at", created_text());
    r.add("updated_at", updated_text());
    ingredients.insert(r, false);
  }

  // Sizes: one-size items get their one size here; every size gets its order and base.
  auto& sizes = db.table("item_sizes");
  for (const auto& item : seed_items()) {
    std::vector<std::string> labels;
    // The seed's own label for a single size is dropped in favour of "one_size", matching
    // own_lines and overrides. The row must be inserted before the patch loop below, which finds
    // sizes by id.
    if (item.sizes.size() == 1) {
      Json r = Json::object();
      r.add("id", MenuSeedIds::size(item.key, "one_size"));
      r.add("menu_item_id", MenuSeedIds::item(item.key));
      r.add("label", "one_size");
      r.add("price_override", int64_t{item.sizes.front().price} * 100);
      r.add("is_active", true);
      sizes.insert(r, false);
      labels.emplace_back("one_size");
    } else {
      for (const auto& s : item.sizes) labels.emplace_back(s.label);
    }
    const char* base = base_of(item.key);
    // Patches single and multiple sizes alike. For a latte, "Regular" gets sort 0 and "Large" sort
    // 1, and both get the same espresso base_id.
    for (size_t j = 0; j < labels.size(); ++j) {
      Json patch = Json::object();
      patch.add("sort", static_cast<int64_t>(j));
      patch.add("base_id", base ? Json(MenuSeedIds::base(base)) : Json());
      sizes.update(MenuSeedIds::size(item.key, labels[j]), patch, std::string("Item size"));
    }
  }

  auto& lines = db.table("size_recipe_lines");
  for (const auto& item : own_lines()) {
    for (const auto& size : item.sizes) {
      // Line order restarts for each size, so sort is unique only within one size.
      int64_t i = 0;
      for (const auto& l : size.lines) {
        Json r = Json::object();
        // Built from the same item key and label as the size row. Nothing here checks that such a
        // size exists, so a wrong label would give lines that belong to no size.
        r.add("size_id", MenuSeedIds::size(item.item, size.label));
        r.add("menu_item_id", MenuSeedIds::item(item.item));
        r.add("ingredient_id", MenuSeedIds::ingredient(l.ingredient));
        r.add("quantity", qty_text(l.quantity));
        r.add("unit", unit_of(l.ingredient));
        r.add("source", "own");
        r.add("sort", i++);
        lines.insert(r, false);
      }
    }
  }

  auto& base_table = db.table("recipe_bases");
  for (const auto& b : bases()) {
    Json base_lines = Json::array();
    size_t i = 0;
    for (const auto& l : b.lines) {
      Json line = Json::object();
      // The index is part of the line's id, so inserting a line in the middle of a base changes
      // the ids of those after it. i is advanced only at the sort field, after this use.
      line.add("id", MenuSeedIds::base_line(b.key, i));
      line.add("ingredient_id", MenuSeedIds::ingredient(l.ingredient));
      line.add("quantity", qty_text(l.quantity));
      line.add("unit", unit_of(l.ingredient));
      line.add("size_label", text_or_null(l.size_label));
      line.add("sort", static_cast<int64_t>(i++));
      base_lines.push(std::move(line));
    }
    Json r = Json::object();
    r.add("id", MenuSeedIds::base(b.key));
    r.add("org_id", org);
    r.add("name", b.name);
    r.add("name_ar", text_or_null(b.name_ar));
    r.add("is_active", b.active);
    r.add("lines", std::move(base_lines));
    r.add("created_at", created_text());
    r.add("updated_at", updated_text());
    base_table.insert(r, false);
  }

  auto& rule_table = db.table("packaging_rules");
  int64_t rule_sort = 0;
  for (const auto& rule : rules()) {
    Json rule_lines = Json::array();
    int64_t i = 0;
    for (const auto& l : rule.lines) {
      Json line = Json::object();
      line.add("ingredient_id", MenuSeedIds::ingredient(l.ingredient));
      line.add("quantity", qty_text(l.quantity));
      line.add("unit", unit_of(l.ingredient));
      line.add("sort", i++);
      rule_lines.push(std::move(line));
    }
    Json r = Json::object();
    r.add("id", MenuSeedIds::rule(rule.key));
    r.add("org_id", org);
    r.add("name", rule.name);
    // An id is built only when the rule names a category; otherwise the field is null. The item
    // condition below works the same way.
    r.add("match_category_id", rule.category ? Json(MenuSeedIds::category(rule.category)) : Json());
    r.add("match_size_label", text_or_null(rule.size_label));
    r.add("match_item_id", rule.item ? Json(MenuSeedIds::item(rule.item)) : Json());
    r.add("is_active", rule.active);
    r.add("sort", rule_sort++);
    r.add("lines", std::move(rule_lines));
    r.add("created_at", created_text());
    r.add("updated_at", updated_text());
    rule_table.insert(r, false);
  }

  // The milk and extras options learn their ingredient (milk swaps, extras add).
  static const std::map<std::string, std::map<std::string, Line>> option_lines = {
      {"milk",
       {{"full", {"full_milk", 1}},
        {"skimmed", {"skimmed_milk", 1}},
        {"oat", {"oat_milk", 1}},
        {"almond", {"almond_milk", 1}},
        {"coconut", {"coconut_milk", 1}},
        {"lactose_free", {"lactose_free_milk", 1}}}},
      {"extras",
       {{"shot", {"house_blend", 18}},
        {"vanilla", {"vanilla_syrup", 15}},
        {"caramel", {"caramel_syrup", 15}},
        {"hazelnut", {"hazelnut_syrup", 15}},
        {"cream", {"whipped_cream", 30}}}},
  };
  // Created after the ingredient rows are in place, because the loop below looks up names and
  // yields through it.
  CatalogMenuData data(db);
  // Edits the rows in place, by reference, and not through update. That is why the table is
  // reindexed after the loop.
  for (Row& group : db.table("modifier_groups").rows()) {
    const auto id = text_of(group, "id");
    for (const auto& [group_key, by_option] : option_lines) {
      // Groups are recognised by derived id, not by name. A row without an id, or a group other
      // than milk and extras, passes through unchanged.
      if (!id || *id != MenuSeedIds::group(group_key)) continue;
      // Taken from the group's stored effect, not from its key. A group with no effect compares
      // unequal and is treated as adding.
      const bool swaps = text_of(group, "effect") == std::optional<std::string>("swaps");
      set_member(group, "is_item_options", false);
      if (swaps) {
        set_member(group, "swap_category_id", MenuSeedIds::ingredient_category("milk"));
        set_member(group, "swap_category_slug", "milk");
      }
      Json* options = group.find("options");
      // A group without an options array keeps the fields set above but gets no recipes.
      if (options == nullptr || !options->is_array()) continue;
      for (Json& opt : options->items()) {
        for (const auto& [option_key, line] : by_option) {
          if (text_of(opt, "id") != std::optional<std::string>(MenuSeedIds::option(group_key, option_key))) continue;
          const std::string ing_id = MenuSeedIds::ingredient(line.ingredient);
          const Json ing_json(ing_id);
          const Row* ing = data.ingredient(&ing_json);
          Json l = Json::object();
          l.add("ingredient_id", ing_id);
          l.add("ingredient_name", ing ? text_of(*ing, "name").value_or("") : std::string());
          // Stored as a number here, unlike the text quantities of recipe lines. The extra shot
          // uses 18 of house_blend, the same amount as the espresso base's line for every size.
          l.add("quantity", line.quantity);
          l.add("usable_quantity", usable_qty(line.quantity, data.ingredient_num(&ing_json, "yield_pct")));
          l.add("unit", unit_of(line.ingredient));
          // Null because the option has a single recipe line that isn't tied to a size.
          l.add("size_label", Json());
          Json recipe = Json::array();
          recipe.push(std::move(l));
          set_member(opt, "replaces_ingredient_id", swaps ? Json(ing_id) : Json());
          set_member(opt, "recipe", std::move(recipe));
        }
      }
    }
  }
  // Must follow the in-place edits above, which bypass the table's own insert and update.
  db.table("modifier_groups").reindex();

  auto& override_table = db.table("menu_price_overrides");
  for (const auto& o : overrides()) {
    Json r = Json::object();
    r.add("scope", o.channel ? "branch_channel" : "branch");
    r.add("branch_id", MockSeed::branch_id_of(o.branch));
    r.add("channel", text_or_null(o.channel));
    r.add("target_type", o.option ? "modifier_option" : "menu_item_size");
    // The two target fields are group and option key in one case, item and size label in the
    // other. Swapping them or setting the wrong flag yields an id that matches no row.
    r.add("target_id",
          o.option ? MenuSeedIds::option(o.target_a, o.target_b) : MenuSeedIds::size(o.target_a, o.target_b));
    r.add("price", o.price ? Json(*o.price) : Json());
    r.add("is_available", o.available ? Json(*o.available) : Json());
    override_table.insert(r, false);
  }

  auto& presets = db.table("recipe_step_presets");
  int64_t position = 0;
  for (const auto& p : kPresets) {
    // Derived from the slug, not from any animation data, so the hash fields change only if the
    // slug does.
    std::string digest = mock_uuid(std::string("animation:") + p.slug);
    std::string hex;
    for (char ch : digest) {
      if (ch != '-') hex += ch;
    }
    Json r = Json::object();
    r.add("id", p.slug);
    r.add("slug", p.slug);
    r.add("name", p.name);
    r.add("name_ar", p.name_ar);
    r.add("note", text_or_null(p.note));
    r.add("note_ar", text_or_null(p.note_ar));
    r.add("sort_order", position);
    r.add("animation_url", std::string("/recipes/step-presets/") + p.slug + "/animation");
    r.add("animation_sha256", hex);
    // The first eight characters are the part of the UUID before its first hyphen, so they equal
    // the start of the hyphen-free text above.
    r.add("animation_hash", digest.substr(0, 8));
    // A made-up size that grows with the position: 18000 for the first preset, 20000 for the
    // third. position is advanced only at the end of the loop because sort_order needs the same
    // value.
    r.add("bytes", 18000 + 1000 * position);
    presets.insert(r, false);
    ++position;
  }

  auto& step_table = db.table("recipe_steps");
  for (const auto& [item, list] : steps()) {
    // Steps count from 1, unlike the sort fields elsewhere, which start at 0.
    int64_t pos = 1;
    for (const auto& s : list) {
      const Preset* preset = nullptr;
      for (const auto& p : kPresets) {
        // The slug is tested first because a custom step has none, and comparing a string_view
        // with a null pointer is undefined.
        if (s.slug && std::string_view(p.slug) == s.slug) preset = &p;
      }
      Json r = Json::object();
      r.add("menu_item_id", MenuSeedIds::item(item));
      r.add("position", pos++);
      r.add("kind", s.slug ? "preset" : "custom");
      r.add("preset_slug", text_or_null(s.slug));
      r.add("name", preset ? preset->name : s.name);
      r.add("name_ar", preset ? preset->name_ar : s.name_ar);
      // Left null even when the preset has a note. The steam-milk step, for example, does not copy
      // "Stop at 60 °C" into its own row.
      r.add("note", Json());
      r.add("note_ar", Json());
      step_table.insert(r, false);
    }
  }

  // Comes last, when sizes, bases, lines, rules and options are all in place. It walks seed_items
  // and not own_lines, so items without lines of their own are rebuilt too.
  for (const auto& item : seed_items()) data.rebuild_item(MenuSeedIds::item(item.key));
}

}  // namespace palvo::app::mock
