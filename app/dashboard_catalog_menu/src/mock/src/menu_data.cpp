/*
 * Answers questions about the menu tables (sizes, prices, recipe lines, costs, add-ons) and
 * rewrites the recipe lines that a size takes from a base, a packaging rule or a linked item. Cost
 * figures flow from sizes_of through lines_of into cost_of, which looks up ingredient prices.
 * apply_rules counts sizes and hands undeleted items to rebuild_item, the one method here that
 * changes stored lines. sizes_of, lines_of and has_recipe share an optional index of row pointers;
 * once index_for_reading has run they answer from it instead of the tables, so it suits work that
 * changes no rows.
 */
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace palvo::app::mock {

namespace {

bool is_text(const Json* v, std::string_view text) {
  return v != nullptr && v->is_string() && v->text() == text;
}

std::optional<std::string> text_at(const Json& row, std::string_view key) {
  return text_of(row, key);
}

// "base" lines after own and linked lines, "rule" lines last.
int source_rank(const Json& line) {
  const Json* s = member(line, "source");
  if (is_text(s, "base")) return 1;
  if (is_text(s, "rule")) return 2;
  return 0;
}

// A missing or non-numeric sort counts as 0, so such a row comes before rows with a positive sort.
double sort_of(const Json& row) {
  const Json* s = member(row, "sort");
  return (s != nullptr && s->is_number()) ? s->as_double().value_or(0) : 0;
}

// A line without a source counts as the size's own, so rebuild_item treats it like one marked
// "own".
bool is_own(const Json& line) {
  const Json* s = member(line, "source");
  return is_none(s) || is_text(s, "own");
}

// Lives at namespace scope because list_at returns a reference, which must stay valid when the row
// has no such array.
const Json empty_list = Json::array();

const Json& list_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return (v != nullptr && v->is_array()) ? *v : empty_list;
}

// Tries the integer reading first, so a large integer does not lose digits by passing through a
// double. Fractions are cut toward zero: 12.9 gives 12.
std::optional<int64_t> whole(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  if (auto i = v->as_i64()) return i;
  const double d = v->as_double().value_or(0);
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

// Copies just the ingredient, quantity and unit; id, size and sort stay behind because they belong
// to the line being copied from. rebuild_item fills in the size, item and sort before inserting.
Json derived(const Json& line, const char* source) {
  Json out = Json::object();
  out.add("ingredient_id", member(line, "ingredient_id") ? *member(line, "ingredient_id") : Json());
  out.add("quantity", member(line, "quantity") ? *member(line, "quantity") : Json());
  out.add("unit", member(line, "unit") ? *member(line, "unit") : Json());
  out.add("source", source);
  return out;
}

// Builds the text by which rebuild_item decides whether a size's lines differ. Order counts, while
// id and sort are left out, so lines that were merely renumbered compare equal. The quantity goes
// through js_number, so it is compared by value, and an absent field reads the same as a null one.
std::string signature(const std::vector<const Json*>& lines) {
  std::string out;
  for (const Json* l : lines) {
    if (!out.empty()) out += ",";
    out += text_form(member(*l, "source") ? *member(*l, "source") : Json()) + "|" +
           text_form(member(*l, "ingredient_id") ? *member(*l, "ingredient_id") : Json()) + "|" +
           js_number_text(js_number(member(*l, "quantity"))) + "|" +
           text_form(member(*l, "unit") ? *member(*l, "unit") : Json());
  }
  return out;
}

// A rule field that is not set matches anything, even an item that lacks the value. A set field
// needs equal text on both sides.
bool matches_or_null(const Json* want, const std::optional<std::string>& have) {
  if (is_none(want)) return true;
  return want->is_string() && have && want->text() == *have;
}

}  // namespace

Row* CatalogMenuData::ingredient(const Json* id) {
  if (id == nullptr || id->is_null()) return nullptr;
  return db_.table("org_ingredients").find(text_form(*id));
}

std::string CatalogMenuData::ingredient_name(const Json* id) {
  const Row* row = ingredient(id);
  if (row == nullptr) return "";
  return text_of(*row, "name").value_or("");
}

std::optional<double> CatalogMenuData::ingredient_num(const Json* id, std::string_view field) {
  const Row* row = ingredient(id);
  if (row == nullptr) return std::nullopt;
  const Json* v = member(*row, field);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->as_double();
}

// A quantity that is not a finite number counts as 0 before the yield is applied, so NaN never
// reaches usable_qty.
double CatalogMenuData::usable_of(const Json* ingredient_id, const Json* quantity) {
  double q = js_number(quantity);
  if (!std::isfinite(q)) q = 0;
  return usable_qty(q, ingredient_num(ingredient_id, "yield_pct"));
}

// Groups sizes by item and lines by size so that repeated lookups need no table scan. Rows are
// appended in table order, which the stable sorts in sizes_of and lines_of rely on to break ties
// as they would without the index. The index holds pointers into the tables, so it is valid only
// while those rows stay where they are.
void CatalogMenuData::index_for_reading() {
  auto index = std::make_unique<ReadIndex>();
  for (const Row& size : db_.table("item_sizes").view()) {
    // The text a query filter on the item id compares a stored value by.
    const Json* v = member(size, "menu_item_id");
    if (v == nullptr || !(v->is_string() || v->is_number() || v->is_bool())) continue;
    index->sizes_by_item[v->is_string() ? v->text() : text_form(*v)].push_back(const_cast<Row*>(&size));
  }
  for (const Row& line : db_.table("size_recipe_lines").view()) {
    const Json* size = member(line, "size_id");
    // Only text ids are indexed, the same restriction the table scans in lines_of and has_recipe
    // apply through is_text.
    if (size != nullptr && size->is_string()) index->lines_by_size[size->text()].push_back(const_cast<Row*>(&line));
    const Json* item = member(line, "menu_item_id");
    if (item != nullptr && item->is_string()) index->items_with_lines.insert(item->text());
  }
  // Assigned only after both tables have been read, replacing any earlier index in one step.
  index_ = std::move(index);
}

std::vector<Row*> CatalogMenuData::sizes_of(std::string_view item_id) {
  if (index_) {
    // The same rows in the same table order, then the same stable sort.
    const auto it = index_->sizes_by_item.find(std::string(item_id));
    if (it == index_->sizes_by_item.end()) return {};
    return query_rows(it->second, std::string("sort"), QueryOptions{});
  }
  QueryOptions q;
  q.filters = {{"menu_item_id", Json(std::string(item_id))}};
  return db_.table("item_sizes").query(q, std::string("sort"));
}

// The size's own price wins when it is an integer, even if it is 0; otherwise the item's base
// price applies, and 0 if neither is an integer.
int64_t CatalogMenuData::price_of(const Row& size, const Row& item) {
  const Json* own = member(size, "price_override");
  if (own != nullptr && own->is_integer()) return own->as_i64().value_or(0);
  const Json* base = member(item, "base_price");
  if (base != nullptr && base->is_integer()) return base->as_i64().value_or(0);
  return 0;
}

// Returns own and linked lines first, then base lines, then rule lines, each group by its sort
// value. rebuild_item depends on this order when it compares stored lines with newly derived ones.
std::vector<Row*> CatalogMenuData::lines_of(std::string_view size_id) {
  std::vector<Row*> lines;
  if (index_) {
    const auto it = index_->lines_by_size.find(std::string(size_id));
    if (it != index_->lines_by_size.end()) lines = it->second;
  } else {
    lines = db_.table("size_recipe_lines").where([&](const Row& r) { return is_text(member(r, "size_id"), size_id); });
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Row* a, const Row* b) {
    const int ra = source_rank(*a), rb = source_rank(*b);
    if (ra != rb) return ra < rb;
    return sort_of(*a) < sort_of(*b);
  });
  return lines;
}

// Any line naming the item is enough, whatever its source or size.
bool CatalogMenuData::has_recipe(std::string_view item_id) {
  if (index_) return index_->items_with_lines.count(std::string(item_id)) != 0;
  return db_.table("size_recipe_lines").first_where([&](const Row& r) {
    return is_text(member(r, "menu_item_id"), item_id);
  }) != nullptr;
}

// Gives no value when the ingredient, its unit cost or a finite quantity is lacking, so an unknown
// cost is not mistaken for a free line.
std::optional<int64_t> CatalogMenuData::line_cost(const Json& line) {
  const Row* ing = ingredient(member(line, "ingredient_id"));
  if (ing == nullptr) return std::nullopt;
  const Json* cpu = member(*ing, "cost_per_unit");
  const double q = js_number(member(line, "quantity"));
  if (cpu == nullptr || !cpu->is_number() || !std::isfinite(q)) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(cpu->as_double().value_or(0) * q, palvo::numbers::Round::HalfUp);
}

// Sums the lines that can be priced and flags the rest through missing, so cost may be a partial
// total. With lines worth 15 and 20 and one unknown ingredient, cost is 35 and missing is true. An
// empty list leaves cost unset and missing at its default.
CatalogMenuData::Cost CatalogMenuData::cost_of(const std::vector<const Json*>& lines) {
  Cost out;
  std::optional<double> total;
  for (const Json* line : lines) {
    const Row* ing = ingredient(member(*line, "ingredient_id"));
    const Json* cpu = ing ? member(*ing, "cost_per_unit") : nullptr;
    const double q = js_number(member(*line, "quantity"));
    if (cpu != nullptr && cpu->is_number() && std::isfinite(q)) {
      total = total.value_or(0) + cpu->as_double().value_or(0) * q;
    } else {
      out.missing = true;
    }
  }
  // Rounding happens once, on the sum: two lines of 0.4 give 0.8 and so 1, where rounding each
  // line first would give 0.
  if (total) out.cost = palvo::numbers::whole_number<int64_t>(*total, palvo::numbers::Round::HalfUp);
  return out;
}

CatalogMenuData::Cost CatalogMenuData::option_cost(const Json& option) {
  std::vector<const Json*> lines;
  for (const Json& l : list_at(option, "recipe").items()) lines.push_back(&l);
  return cost_of(lines);
}

Json CatalogMenuData::sku_costs(const Row& item) {
  Json out = Json::array();
  const Json* active = member(item, "is_active");
  // An is_active that is absent or not a boolean counts as inactive; the same test is applied to
  // each size below.
  if (active == nullptr || !active->is_bool() || !active->as_bool()) return out;
  const std::string item_id = text_of(item, "id").value_or("");
  for (Row* size : sizes_of(item_id)) {
    const Json* sa = member(*size, "is_active");
    if (sa == nullptr || !sa->is_bool() || !sa->as_bool()) continue;
    const int64_t price = price_of(*size, item);
    std::vector<const Json*> lines;
    for (Row* l : lines_of(text_of(*size, "id").value_or(""))) lines.push_back(l);
    const Cost c = cost_of(lines);
    Json r = Json::object();
    r.add("menu_item_id", item_id);
    r.add("size_label", member(*size, "label") ? *member(*size, "label") : Json());
    r.add("item_name", member(item, "name") ? *member(item, "name") : Json());
    r.add("category_id", member(item, "category_id") ? *member(item, "category_id") : Json());
    r.add("price", price);
    r.add("cost", c.cost ? Json(*c.cost) : Json());
    r.add("cost_missing", c.missing);
    // Ratios need a complete cost, since a partial one would overstate the margin, and a positive
    // price to divide by. They are fractions despite the field names: price 200 and cost 50 give a
    // margin of 0.75 and a food cost of 0.25.
    const bool ratios = c.cost && !c.missing && price > 0;
    r.add("margin_pct", ratios ? Json(static_cast<double>(price - *c.cost) / static_cast<double>(price)) : Json());
    r.add("food_cost_pct", ratios ? Json(static_cast<double>(*c.cost) / static_cast<double>(price)) : Json());
    out.push(std::move(r));
  }
  return out;
}

// Flattens the options of groups that carry a legacy add-on type into one row per option. Groups
// without that type are left out.
Json CatalogMenuData::addon_items() {
  struct Entry {
    std::string type;
    int64_t position;
    Json row;
  };
  std::vector<Entry> entries;
  for (const Row& g : db_.table("modifier_groups").view()) {
    const auto type = text_at(g, "legacy_addon_type");
    if (!type) continue;
    // Restarts for each group. It is both the sort position and the minute offset of the fallback
    // creation time, so options of one group get distinct times in list order.
    int64_t j = 0;
    for (const Json& o : list_at(g, "options").items()) {
      Json r = Json::object();
      r.add("id", member(o, "id") ? *member(o, "id") : Json());
      r.add("org_id", member(g, "org_id") ? *member(g, "org_id") : Json());
      r.add("name", member(o, "name") ? *member(o, "name") : Json());
      const Json* tr = member(o, "name_translations");
      r.add("name_translations", (tr && tr->is_object()) ? *tr : Json::object());
      r.add("addon_type", *type);
      r.add("default_price", member(o, "price") ? *member(o, "price") : Json());
      r.add("is_active", member(o, "is_active") ? *member(o, "is_active") : Json());
      const Json& recipe = list_at(o, "recipe");
      const Json* first = recipe.items().empty() ? nullptr : member(recipe.items().front(), "ingredient_id");
      r.add("primary_ingredient_id", first ? *first : Json());
      const auto created = text_at(g, "created_at");
      r.add("created_at", created ? *created : iso(utc(2026, 1, 10, 9) + std::chrono::minutes(j)));
      const auto updated = text_at(g, "updated_at");
      r.add("updated_at", updated ? *updated : iso(utc(2026, 9, 1, 9)));
      entries.push_back({*type, j, std::move(r)});
      ++j;
    }
  }
  // By add-on type, then by the option's position in its group.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.type != b.type) return a.type < b.type;
    return a.position < b.position;
  });
  Json out = Json::array();
  for (auto& e : entries) out.push(std::move(e.row));
  return out;
}

// Searches every group, with or without an add-on type, and returns the first match. The pointer
// refers into the stored row, so it must not be kept across changes to that table.
const Json* CatalogMenuData::option(std::string_view id) {
  for (const Row& g : db_.table("modifier_groups").view()) {
    for (const Json& o : list_at(g, "options").items()) {
      if (is_text(member(o, "id"), id)) return &o;
    }
  }
  return nullptr;
}

std::optional<std::string> CatalogMenuData::addon_org(std::string_view option_id) {
  for (const Row& g : db_.table("modifier_groups").view()) {
    for (const Json& o : list_at(g, "options").items()) {
      if (is_text(member(o, "id"), option_id)) return text_of(g, "org_id");
    }
  }
  return std::nullopt;
}

Json CatalogMenuData::addon_costs() {
  Json out = Json::array();
  const Json addons = addon_items();
  for (const Json& addon : addons.items()) {
    const std::string id = text_of(addon, "id").value_or("");
    const Json* opt = option(id);
    // An option that is not found yields an empty cost, as does one with no recipe lines.
    const Cost c = opt ? option_cost(*opt) : Cost{};
    const int64_t price = whole(member(addon, "default_price")).value_or(0);
    Json r = Json::object();
    r.add("addon_item_id", id);
    // Dereferenced without a check because addon_items puts name and addon_type on every row, with
    // a null name if need be.
    r.add("name", *member(addon, "name"));
    r.add("addon_type", *member(addon, "addon_type"));
    r.add("price", price);
    r.add("cost", c.cost ? Json(*c.cost) : Json());
    r.add("cost_missing", c.missing);
    r.add("margin_pct", (c.cost && !c.missing && price > 0)
                            ? Json(static_cast<double>(price - *c.cost) / static_cast<double>(price))
                            : Json());
    out.push(std::move(r));
  }
  return out;
}

// Turns an entered, usable quantity into the stored one in the ingredient's unit, grossed up for
// yield loss. The earlier stored quantity is passed in so that an unchanged entry can keep it.
std::optional<double> CatalogMenuData::stored_of(const Json* ingredient_id, double quantity, std::string_view line_unit,
                                                 std::string_view ingredient_unit, std::optional<double> previous) {
  const auto yield = ingredient_num(ingredient_id, "yield_pct");
  const auto density = ingredient_num(ingredient_id, "density_g_per_ml");
  // The entry in the ingredient's unit with no yield applied, which makes it comparable with the
  // usable part of the previous stored quantity.
  const std::optional<double> entered =
      line_unit == ingredient_unit ? std::optional<double>(quantity)
                                   : recipe_base_qty(quantity, line_unit, ingredient_unit, density, std::nullopt);
  // If the previous value already yields exactly what was entered, it is returned untouched;
  // recomputing could shift it through rounding even though the user changed nothing.
  if (previous && entered && usable_qty(*previous, yield) == *entered) return previous;
  if (line_unit == ingredient_unit && !unit_family(line_unit)) {
    // Same unit on both sides (also one outside the table): no conversion, only the yield.
    const double y = (yield && std::isfinite(*yield) && *yield > 0) ? *yield / 100.0 : 1.0;
    return round3(quantity / y);
  }
  return recipe_base_qty(quantity, line_unit, ingredient_unit, density, yield);
}

// Picks the most specific active rule of the item's organisation. An item without an organisation
// gets none.
const Row* CatalogMenuData::best_rule_for(const Row& item, const std::optional<std::string>& size_label) {
  const auto org = text_of(item, "org_id");
  const auto item_id = text_of(item, "id");
  const auto category = text_of(item, "category_id");
  const Row* best = nullptr;
  // Starts below 0 so that a rule with no match fields, which scores 0, can still be chosen as the
  // general fallback.
  int best_score = -1;
  double best_sort = 0;
  for (const Row& rule : db_.table("packaging_rules").view()) {
    const Json* active = member(rule, "is_active");
    if (active == nullptr || !active->is_bool() || !active->as_bool()) continue;
    if (!org || text_of(rule, "org_id") != org) continue;
    const Json* mi = member(rule, "match_item_id");
    const Json* mc = member(rule, "match_category_id");
    const Json* ms = member(rule, "match_size_label");
    if (!matches_or_null(mi, item_id) || !matches_or_null(mc, category) || !matches_or_null(ms, size_label)) continue;
    // The weights make an item match (4) outrank category and size together (2 + 1 = 3), and a
    // category match outrank a size match.
    const int score = (is_none(mi) ? 0 : 4) + (is_none(mc) ? 0 : 2) + (is_none(ms) ? 0 : 1);
    // Equal scores go to the lower sort value. With equal sort too, the strict comparison keeps
    // the rule that comes first in the table.
    if (score > best_score || (score == best_score && sort_of(rule) < best_sort)) {
      best = &rule;
      best_score = score;
      best_sort = sort_of(rule);
    }
  }
  return best;
}

// Rebuilds the derived lines of every undeleted item and returns the counts. A second run on
// unchanged tables reports sizes that differ from their rules only if a rebuild still finds
// something to replace.
Json CatalogMenuData::apply_rules() {
  std::vector<std::string> packaging;
  for (const Row& c : db_.table("ingredient_categories").view()) {
    const Json* p = member(c, "is_packaging");
    if (p && p->is_bool() && p->as_bool()) packaging.push_back(text_of(c, "id").value_or(""));
  }
  int64_t seen = 0, with_rule = 0, changed = 0, manual = 0;
  // Ids are gathered first and each item is looked up again by id, so no menu item pointer is held
  // across a rebuild.
  std::vector<std::string> live;
  for (const Row& item : db_.table("menu_items").view()) {
    if (is_none(member(item, "deleted_at"))) live.push_back(text_of(item, "id").value_or(""));
  }
  for (const std::string& id : live) {
    const Row* item = db_.table("menu_items").find(id);
    if (item == nullptr) continue;
    for (Row* size : sizes_of(id)) {
      ++seen;
      const auto label = text_of(*size, "label");
      // Counts a matching rule even if it adds no line, for instance because the size already has
      // those ingredients or the item is linked.
      if (best_rule_for(*item, label) != nullptr) ++with_rule;
      for (Row* line : lines_of(text_of(*size, "id").value_or(""))) {
        if (!is_own(*line)) continue;
        const Row* ing = ingredient(member(*line, "ingredient_id"));
        const auto cat = ing ? text_of(*ing, "category_id") : std::nullopt;
        if (cat && std::find(packaging.begin(), packaging.end(), *cat) != packaging.end()) {
          ++manual;
          // Stops at the first own packaging line, so a size counts once however many it has.
          break;
        }
      }
    }
    // Runs after the counting because rebuilding a linked item can remove own lines, which would
    // change the manual count, and because the size and line pointers above must not be used once
    // lines are replaced.
    changed += rebuild_item(id);
  }
  Json out = Json::object();
  out.add("catalog_revision", int64_t{1});
  out.add("sizes_seen", seen);
  out.add("sizes_with_rule", with_rule);
  out.add("sizes_changed", changed);
  out.add("sizes_with_manual_packaging", manual);
  return out;
}

// Derives the wanted lines for each size, compares them with the stored ones and replaces them
// only on a difference. Returns how many sizes changed, 0 for an unknown item. An unlinked item
// keeps its own lines and has its other lines recomputed; a linked item has all its lines replaced
// by copies.
int CatalogMenuData::rebuild_item(std::string_view item_id) {
  const Row* found = db_.table("menu_items").find(item_id);
  if (found == nullptr) return 0;
  const Row item = *found;  // a copy: rows move as lines are removed
  const std::optional<std::string> source_item = text_of(item, "recipe_source_item_id");
  auto& lines_table = db_.table("size_recipe_lines");
  int changed = 0;
  std::vector<Row> sizes;
  for (Row* s : sizes_of(item_id)) sizes.push_back(*s);
  for (const Row& size : sizes) {
    const std::string size_id = text_of(size, "id").value_or("");
    const std::optional<std::string> label = text_of(size, "label");
    std::vector<Row> current;
    std::vector<Row> wanted;
    if (!source_item) {
      // Ingredients already covered. Own lines are entered first, then base, then rule lines, so
      // an ingredient comes from the first of these that has it: a size with its own lid gets no
      // lid from a rule.
      std::vector<std::string> seen;
      for (Row* l : lines_of(size_id)) {
        if (is_own(*l)) {
          seen.push_back(text_form(member(*l, "ingredient_id") ? *member(*l, "ingredient_id") : Json()));
        } else {
          current.push_back(*l);
        }
      }
      const auto add_unseen = [&](const Json& line, const char* source) {
        const std::string ing = text_form(member(line, "ingredient_id") ? *member(line, "ingredient_id") : Json());
        if (std::find(seen.begin(), seen.end(), ing) != seen.end()) return;
        seen.push_back(ing);
        wanted.push_back(derived(line, source));
      };
      // The size's recipe base: one line per ingredient, a line for this size's
      // label taking the place of one for every size.
      if (const auto base_id = text_of(size, "base_id")) {
        const Row* base = db_.table("recipe_bases").find(*base_id);
        const Json* active = base ? member(*base, "is_active") : nullptr;
        if (active != nullptr && active->is_bool() && active->as_bool()) {
          std::vector<const Json*> base_lines;
          for (const Json& l : list_at(*base, "lines").items()) base_lines.push_back(&l);
          std::stable_sort(base_lines.begin(), base_lines.end(),
                           [](const Json* a, const Json* b) { return sort_of(*a) < sort_of(*b); });
          std::vector<std::pair<std::string, const Json*>> picked;
          for (const Json* l : base_lines) {
            const Json* sl = member(*l, "size_label");
            const bool labelled = !is_none(sl);
            // A line for another label is skipped, and so is any labelled line when the size
            // itself has no label.
            if (labelled && !(sl->is_string() && label && sl->text() == *label)) continue;
            const std::string ing = text_form(member(*l, "ingredient_id") ? *member(*l, "ingredient_id") : Json());
            auto it = std::find_if(picked.begin(), picked.end(), [&](const auto& p) { return p.first == ing; });
            if (it == picked.end()) {
              picked.emplace_back(ing, l);
            } else if (labelled && is_none(member(*it->second, "size_label"))) {
              it->second = l;
            }
          }
          for (const auto& p : picked) add_unseen(*p.second, "base");
        }
      }
      const Row* best = best_rule_for(item, label);
      if (best != nullptr) {
        for (const Json& l : list_at(*best, "lines").items()) add_unseen(l, "rule");
      }
    } else {
      // Own lines are included here, so a linked size ends up with nothing but the copies.
      for (Row* l : lines_of(size_id)) current.push_back(*l);
      for (Row* s : sizes_of(*source_item)) {
        // Sizes are paired by label, and two sizes without a label also pair up. Only the first
        // match is used; with no match, wanted stays empty and the size's current lines are
        // removed.
        if (text_of(*s, "label") != label) continue;
        for (Row* l : lines_of(text_of(*s, "id").value_or(""))) wanted.push_back(derived(*l, "linked"));
        break;
      }
    }
    std::vector<const Json*> a, b;
    for (const Row& r : current) a.push_back(&r);
    for (const Row& r : wanted) b.push_back(&r);
    // Leaves equal lines alone, so their rows and ids survive and the size is not counted as
    // changed.
    if (signature(a) == signature(b)) continue;
    for (const Row& r : current) lines_table.remove(text_of(r, "id").value_or(""));
    int64_t i = 0;
    for (Row& w : wanted) {
      w.add("size_id", size_id);
      w.add("menu_item_id", std::string(item_id));
      // Numbers run on from base to rule lines, starting at 100, so lines_of reads them back in
      // the order they were derived. Without that the next comparison could see a difference where
      // there is none.
      w.add("sort", 100 + i++);
      lines_table.insert(w, false);
    }
    ++changed;
  }
  return changed;
}

}  // namespace palvo::app::mock
