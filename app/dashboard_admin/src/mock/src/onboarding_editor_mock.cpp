// The onboarding flow's own menu dialogs in the demo: a small menu editor over
// the shared menu tables (items and their sizes, size recipes, modifier groups
// and their options, item-group links, ingredients and their categories,
// categories and payment methods), installed route by route only where no
// other demo area serves the same method and path, so a demo without the
// menu, stock or settings areas still answers them. The tables are those the
// other areas fill and write; only the keys named here are read or changed.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/quantities.h"
#include "palvo/app/mock/seed.h"
#include "palvo/capabilities.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace palvo::app::mock {

namespace {
// Named apart: in a unity build this file shares its anonymous namespace with others.
namespace onboarding_editor {

// Null counts as absent here and gives `otherwise`. A value that is present but not a boolean is
// false whatever `otherwise` says, so an "is_active" of 1 switches a row off.
bool truthy_or(const Json* v, bool otherwise) { return v == nullptr || v->is_null() ? otherwise : v->is_bool() && v->as_bool(); }
// Deleted rows stay in their table with "deleted_at" set, so a plain find still returns them. Code
// that must not see them has to ask this as well.
bool live(const Row& row) { return is_none(member(row, "deleted_at")); }
// Gives a copy, with an absent key and a stored null looking the same. Where a patch has to tell
// the two apart, the routes test the pointer from member instead.
Json value_or_null(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  return v != nullptr ? *v : Json();
}
// A value of another type, such as a string or a list, also becomes an empty object, so callers
// can set and walk keys without a type check.
Json map_or_empty(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  return v != nullptr && v->is_object() ? *v : Json::object();
}
// A number of the body cut to a whole number; `otherwise` when absent or not a number.
Json whole_or(const Json& object, std::string_view key, Json otherwise) {
  // 4.9 becomes 4 and -4.9 becomes -4. `otherwise` is handed back untouched, so it may be null, as
  // create_group uses it for a missing "max_selections".
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_number()) return otherwise;
  return Json(palvo::numbers::whole_number<int64_t>(v->as_double().value_or(0), palvo::numbers::Round::TowardZero));
}
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // A text of nothing but blanks stops here. Without this return, substr would be called with npos
  // as its start and throw.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
// The name map of a new row: the body's, with "en" set to the name.
Json names_with_en(const Json& body, std::string_view key, const std::string& name) {
  Json out = map_or_empty(body, key);
  // Set after the copy, so an "en" sent in the body's map loses to the name itself.
  set_member(out, "en", Json(name));
  return out;
}
// Stable order by a whole "sort" key (missing counts as 0), then by the name in the demo's order.
void sort_by_sort_then_name(std::vector<Row*>& rows, const char* sort_key) {
  // Rows equal in both sort value and name keep the order they had in the table, so repeated lists
  // do not shuffle.
  std::stable_sort(rows.begin(), rows.end(), [sort_key](const Row* a, const Row* b) {
    const int64_t sa = int_of(*a, sort_key), sb = int_of(*b, sort_key);
    if (sa != sb) return sa < sb;
    return compare_json(member(*a, "name"), member(*b, "name")) < 0;
  });
}
// The rows are copied into the answer, so changing the resulting list does not change the tables.
Json rows_json(const std::vector<Row*>& rows) {
  Json out = Json::array();
  for (const Row* r : rows) out.push(*r);
  return out;
}

// A unit, the kind it measures, and how many of the kind's smallest unit it holds: 1 kg is 1000 g.
// Two units convert only when their kinds match.
struct UnitInfo {
  const char* unit;
  const char* kind;
  double factor;
};
// The match is exact, so "KG" is unknown and gives null. The catalogue's create route uses that
// null to refuse units outside this table. The pointer is to static data and stays good for the
// whole run.
const UnitInfo* unit_info(const std::string& unit) {
  static const UnitInfo units[] = {{"g", "mass", 1}, {"kg", "mass", 1000}, {"ml", "volume", 1}, {"l", "volume", 1000},
                                   {"pcs", "count", 1}};
  for (const auto& u : units) {
    if (unit == u.unit) return &u;
  }
  return nullptr;
}

// The editor behind the fallback routes: the shared tables, and the catalogue
// revision that every size set, size recipe and group-link save raises.
class OnboardingMenu {
 public:
  // Only a reference is kept, and the route handlers hold this object after install returns, so
  // the database must outlive the handlers.
  explicit OnboardingMenu(MockDb& db) : db_(db) {}

  int64_t revision() const { return revision_; }

  // A deleted item is answered like an unknown one. The lookup ignores the organization, so
  // callers check the item's "org_id" themselves. `not_found` must not return, because the row is
  // dereferenced straight after it; the `bad_request` and `fail` calls in this code are relied on
  // in the same way.
  Row& item(const MockRequest& r, const std::string& id) {
    Row* row = db_.table("menu_items").find(id);
    if (row == nullptr || !live(*row)) r.not_found("Menu item not found");
    return *row;
  }
  // An inactive group is still found, which lets a PATCH switch it on again. As with items, the
  // organization is left for the caller to check.
  Row& group(const MockRequest& r, const std::string& id) {
    Row* row = db_.table("modifier_groups").find(id);
    if (row == nullptr) r.not_found("Modifier group not found");
    return *row;
  }
  // The first option of that id, the groups walked in table order: its group and its place in the group.
  std::pair<Row*, size_t> option(const MockRequest& r, const std::string& id) {
    // Options have no table of their own: they live in the "options" list inside their group's
    // row, so finding one by id means walking the groups.
    for (Row& g : db_.table("modifier_groups").rows()) {
      const Json* options = member(g, "options");
      if (options == nullptr || !options->is_array()) continue;
      for (size_t i = 0; i < options->items().size(); ++i) {
        // The place counts within the list as it stands now. sort_options can move the option, so
        // the index must be used before the group is sorted again.
        if (text_of(options->items()[i], "id") == id) return {&g, i};
      }
    }
    r.not_found("Modifier option not found");
  }
  // Gives a copy, or an empty list when the group has none. Changes made to the result reach the
  // table only when the caller writes the list back into the group.
  static Json options_of(const Row& group) {
    const Json* options = member(group, "options");
    return options != nullptr && options->is_array() ? *options : Json::array();
  }

  // An unknown ingredient, a deleted one and one of another organization all give null, so callers
  // answer the three cases with the same message.
  const Row* org_ingredient(const std::string& org, const Json* id) const {
    if (id == nullptr) return nullptr;
    const Row* row = db_.table("org_ingredients").find(text_form(*id));
    if (row == nullptr || text_of(*row, "org_id") != org || !live(*row)) return nullptr;
    return row;
  }
  // For callers that only need the reference to be valid; those that also need the ingredient's
  // unit or name call org_ingredient and test the result themselves.
  void check_ingredient(const MockRequest& r, const std::string& org, const Json* id) const {
    if (org_ingredient(org, id) == nullptr) r.bad_request("Ingredient not found in this organization's catalog");
  }
  // No value comes back when the row is missing, the key is missing or the value is not a number.
  // Neither deletion nor organization is looked at, so callers check those first where it matters.
  std::optional<double> ingredient_number(const std::string& ingredient_id, const char* key) const {
    const Row* row = db_.table("org_ingredients").find(ingredient_id);
    const Json* v = row != nullptr ? member(*row, key) : nullptr;
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->as_double();
  }

  // Finds the organization's default category or makes it on first use, so even a read of the
  // category list can write one row. Later calls find that row and add no second one.
  Row& general_category(const std::string& org) {
    // Looked up by slug and not by name, so a category renamed from "General" is still recognised
    // as the default.
    if (Row* found = db_.table("ingredient_categories").first_where([&](const Row& c) {
          return text_of(c, "org_id") == org && text_of(c, "slug") == std::optional<std::string>("general");
        })) {
      return *found;
    }
    Json row = Json::object();
    row.add("org_id", org);
    row.add("name", "General");
    row.add("slug", "general");
    row.add("sort_order", 0);
    row.add("is_packaging", false);
    // Only a starting value: the category list route counts the ingredients afresh for its answer
    // and does not read this number.
    row.add("ingredient_count", 0);
    return db_.table("ingredient_categories").insert(row);
  }

  // A quantity of one unit in another of the same kind, to three decimals.
  static double to_base(const MockRequest& r, const std::string& from, const std::string& to, double quantity) {
    const UnitInfo* a = unit_info(from);
    const UnitInfo* b = unit_info(to);
    // The kinds are plain C strings, so one side is wrapped in a string_view to compare the text
    // and not the pointers. Grams to litres is refused here, and pieces convert only to pieces.
    if (a == nullptr || b == nullptr || std::string_view(a->kind) != b->kind) r.bad_request("cannot convert " + from + " to " + to);
    // For 250 g in kg: 1 * 250 / 1000 is 0.25, times 1000 is 250, rounded and divided again gives
    // 0.25. For 1.5 kg in g the result is 1500.
    const double result = std::round(a->factor * quantity / b->factor * 1000) / 1000;
    // 0.4 g in kg would round to 0 and silently drop the ingredient from the recipe, so it is
    // refused. A quantity of 0 is allowed through and stays 0.
    if (quantity > 0 && result <= 0)
      r.bad_request("quantity " + js_number_text(quantity) + " " + from + " is too small for base unit " + to + " (rounds to 0)");
    return result;
  }
  // What a recipe line stores: the amount before the yield's loss in the
  // ingredient's unit, or the previous amount unchanged when the line still
  // means the same usable amount.
  double stored(const MockRequest& r, const std::string& ingredient_id, const std::string& line_unit,
                const std::string& ingredient_unit, std::optional<double> previous, double quantity) const {
    // Converted before anything else, so an unknown unit, or one of another kind than the
    // ingredient's, ends the request here even when a previous amount exists.
    const double base = to_base(r, line_unit, ingredient_unit, quantity);
    const auto yield = ingredient_number(ingredient_id, "yield_pct");
    // The comparison is exact. Saving a recipe again with the usable amount it already showed
    // therefore keeps the stored number, and repeated saves do not make it drift through rounding.
    if (previous && usable_qty(*previous, yield) == base) return *previous;
    // When recipe_base_qty has no answer, the plainly converted amount is stored instead, with no
    // allowance for the yield.
    return recipe_base_qty(quantity, line_unit, ingredient_unit, ingredient_number(ingredient_id, "density_g_per_ml"), yield)
        .value_or(base);
  }

  // The item's sizes by their sort; an item without any gains its one size at its base price.
  std::vector<Row*> sizes_of(const Row& item) {
    // Switched-off sizes are included, so callers that want the active ones must filter. The
    // result is never empty, but the call may insert a row to make that so, even while serving a
    // read.
    const std::string id = text_of(item, "id").value_or("");
    std::vector<Row*> sizes = db_.table("item_sizes").where([&](const Row& s) { return text_of(s, "menu_item_id") == id; });
    std::stable_sort(sizes.begin(), sizes.end(), [](const Row* a, const Row* b) { return int_of(*a, "sort") < int_of(*b, "sort"); });
    if (!sizes.empty()) return sizes;
    // The label "one_size" marks an item without named sizes; full() looks for exactly this text
    // to leave it out of "sizes".
    Json one = Json::object();
    one.add("menu_item_id", id);
    one.add("label", "one_size");
    one.add("price_override", value_or_null(item, "base_price"));
    one.add("is_active", true);
    one.add("sort", 0);
    return {&db_.table("item_sizes").insert(one, false)};
  }

  // Makes the item's sizes match the list, pairing old and new by label. With S and M stored and M
  // and L sent, M is updated, L is inserted and S is retired. A size that keeps its label keeps
  // its id, and with it the recipe lines that point to that id.
  void put_sizes(Row& item, const std::vector<Json>& entries) {
    const std::string item_id = text_of(item, "id").value_or("");
    // Ids are kept instead of row pointers because the loops below insert into and remove from the
    // same table; each row is looked up again when it is needed.
    std::vector<std::string> existing;
    // For an item without sizes this call first creates the "one_size" row. If the request does
    // not name that label, the row is then retired like any other size left out.
    for (const Row* s : sizes_of(item)) existing.push_back(text_of(*s, "id").value_or(""));
    std::set<std::string> labels;
    for (const Json& e : entries) labels.insert(text_form(value_or_null(e, "label")));
    MockTable& sizes = db_.table("item_sizes");
    for (const Json& e : entries) {
      const std::string label = text_form(value_or_null(e, "label"));
      Json values = Json::object();
      values.add("price_override", whole_or(e, "price", Json(0)));
      values.add("sort", whole_or(e, "sort", Json(0)));
      // A missing "is_active" means the size is on, the same reading the route uses when it checks
      // that one active size remains.
      values.add("is_active", truthy_or(member(e, "is_active"), true));
      // If two stored sizes share the label, the first in sort order takes the update, because the
      // search stops accepting rows once one has matched.
      Row* same = nullptr;
      for (const auto& id : existing) {
        Row* s = sizes.find(id);
        if (same == nullptr && s != nullptr && text_form(value_or_null(*s, "label")) == label) same = s;
      }
      if (same != nullptr) {
        // Only price, sort and active state are written, so the size keeps its id, label and item.
        sizes.update(text_of(*same, "id").value_or(""), values);
      } else {
        Json row = Json::object();
        row.add("menu_item_id", item_id);
        row.add("label", label);
        for (const auto& [k, v] : values.members()) row.add(k, v);
        sizes.insert(row, false);
      }
    }
    // Decides how a dropped size is retired: items that came with the seed data keep the row
    // switched off, items added later lose it.
    const bool seeded = std::any_of(db_.seed().menu_items().begin(), db_.seed().menu_items().end(),
                                    [&](const Json& m) { return text_of(m, "id") == item_id; });
    for (const auto& id : existing) {
      const Row* s = sizes.find(id);
      // Skips sizes that are still named in the request, which the loop above has already updated.
      if (s == nullptr || labels.count(text_form(value_or_null(*s, "label")))) continue;
      if (seeded) {
        // A seeded item's size stays, switched off, with its recipe.
        Json off = Json::object();
        off.add("is_active", false);
        sizes.update(id, off);
      } else {
        sizes.remove(id);
        // Recipe lines refer to their size by id, so they go with the size; otherwise they would
        // stay in the table pointing to nothing.
        db_.table("size_recipe_lines").remove_where([&](const Row& l) { return text_of(l, "size_id") == id; });
      }
    }
    // The item's base price follows its cheapest active size. With active sizes at 5500 and 4000
    // and a switched-off one at 3000 it becomes 4000. When no size is active, the old base price
    // stays.
    std::optional<int64_t> lowest;
    for (const Row* s : sizes_of(item)) {
      if (!truthy_or(member(*s, "is_active"), false)) continue;
      const int64_t price = int_of(*s, "price_override");
      if (!lowest || price < *lowest) lowest = price;
    }
    if (lowest) set_member(*db_.table("menu_items").find(item_id), "base_price", Json(*lowest));
    ++revision_;
  }

  // A size's recipe as the answers show it. `cost` is null unless there is at least one line and
  // each line could be priced; `incomplete` tells an unpriced recipe from an empty one, for which
  // it stays false.
  struct RecipeView {
    Json cost;
    bool incomplete = false;
    Json lines = Json::array();
  };
  // Walks the stored lines of one size, joins each with its ingredient and adds up the costs. The
  // ingredient is taken by plain find, so a deleted one still gives its name and cost to the
  // recipes that use it.
  RecipeView recipe_of(const Row& size) const {
    RecipeView out;
    const auto size_id = text_of(size, "id");
    int64_t sum = 0;
    size_t count = 0;
    for (const Row& l : db_.table("size_recipe_lines").view()) {
      if (text_of(l, "size_id") != size_id) continue;
      ++count;
      const Json ingredient_id = value_or_null(l, "ingredient_id");
      const Row* ingredient = db_.table("org_ingredients").find(text_form(ingredient_id));
      const Json* per_unit = ingredient != nullptr ? member(*ingredient, "cost_per_unit") : nullptr;
      // put_size_recipe stores the quantity as text, so it is turned back into a number before the
      // arithmetic.
      const double quantity = js_number(member(l, "quantity"));
      Json line_cost;
      if (per_unit != nullptr && per_unit->is_number()) {
        // Each line is made a whole number before it is added, so the total always equals the sum
        // of the line costs shown. The stored quantity is priced, not the smaller usable one, so
        // what the yield loses is paid for.
        const int64_t cost = palvo::numbers::whole_number<long long>(per_unit->as_double().value_or(0) * quantity);
        line_cost = Json(cost);
        sum += cost;
      } else {
        // A missing ingredient, or one without a numeric cost, leaves this line's cost null and
        // also withholds the total.
        out.incomplete = true;
      }
      const auto yield = ingredient_number(text_form(ingredient_id), "yield_pct");
      Json line = Json::object();
      line.add("id", value_or_null(l, "id"));
      line.add("ingredient_id", ingredient_id);
      line.add("ingredient_name", ingredient != nullptr ? text_of(*ingredient, "name").value_or("") : std::string());
      line.add("quantity", value_or_null(l, "quantity"));
      line.add("usable_quantity", js_number_text(usable_qty(quantity, yield)));
      line.add("unit", value_or_null(l, "unit"));
      line.add("line_cost_piastres", line_cost);
      line.add("size_label", Json());
      line.add("source", text_of(l, "source").value_or("own"));
      out.lines.push(std::move(line));
    }
    // Lines of 120 and 80 give 200. If the second had no cost, the total would be null and
    // `incomplete` true, while the first line would still show its 120.
    if (count > 0 && !out.incomplete) out.cost = Json(sum);
    return out;
  }

  // Replaces a size's whole recipe and answers with the new one and its cost. The lines are all
  // checked and built before the table is touched, so one bad line leaves the old recipe as it
  // was. An empty list clears the recipe.
  Json put_size_recipe(const MockRequest& r, const Row& item, const Row& size, const std::vector<Json>& lines) {
    const std::string org = text_of(item, "org_id").value_or("");
    const auto size_id = text_of(size, "id").value_or("");
    std::set<std::string> seen;
    for (const Json& l : lines) {
      // An ingredient may appear once, even if its lines use different units. Besides keeping the
      // recipe clear, this gives each new line at most one previous amount to compare with.
      if (!seen.insert(text_form(value_or_null(l, "ingredient_id"))).second) r.bad_request("Duplicate ingredient in recipe");
    }
    // The new lines are collected here first because their previous amounts are read from the old
    // rows, which are removed further down.
    std::vector<Row> made;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Json& l = lines[i];
      const Json ingredient_id = value_or_null(l, "ingredient_id");
      const Row* ingredient = org_ingredient(org, &ingredient_id);
      if (ingredient == nullptr) r.bad_request("Linked ingredient not found in this organization's catalog");
      const Json* quantity = member(l, "quantity");
      if (quantity == nullptr || !quantity->is_number()) r.bad_request("Json deserialize error: invalid recipe line");
      const std::string ingredient_unit = text_of(*ingredient, "unit").value_or("");
      // The amount stored now for this ingredient in this size, or no value when it is new to the
      // recipe; stored() uses it to recognise an unchanged line.
      std::optional<double> previous;
      for (const Row& old : db_.table("size_recipe_lines").view()) {
        if (!previous && text_of(old, "size_id") == size_id && text_form(value_or_null(old, "ingredient_id")) == text_form(ingredient_id))
          previous = js_number(member(old, "quantity"));
      }
      const double kept = stored(r, text_form(ingredient_id), text_form(value_or_null(l, "unit")), ingredient_unit, previous,
                                 quantity->as_double().value_or(0));
      Row line = Json::object();
      line.add("id", db_.new_id("size_recipe_lines"));
      line.add("size_id", size_id);
      line.add("menu_item_id", value_or_null(item, "id"));
      line.add("ingredient_id", ingredient_id);
      line.add("quantity", js_number_text(kept));
      // The ingredient's own unit, not the one sent, because `kept` has already been converted to
      // it. A line sent in kg for an ingredient kept in g must be stored as grams, or its cost
      // would be wrong.
      line.add("unit", ingredient_unit);
      line.add("source", "own");
      // The place in the request, from 0, so the order the caller sent is recorded with the lines.
      line.add("sort", static_cast<int64_t>(i));
      made.push_back(std::move(line));
    }
    MockTable& table = db_.table("size_recipe_lines");
    table.remove_where([&](const Row& l) { return text_of(l, "size_id") == size_id; });
    table.insert_all(made);
    ++revision_;
    // Read back from the table after the insert, so the answer holds the converted units and the
    // costs of what was really stored.
    const RecipeView view = recipe_of(size);
    Json out = Json::object();
    out.add("size_id", size_id);
    out.add("recipe", view.lines);
    out.add("cost_piastres", view.cost);
    out.add("cost_incomplete", view.incomplete);
    out.add("catalog_revision", revision_);
    return out;
  }

  // Replaces the item's links to modifier groups with the given list. As in put_size_recipe, the
  // entries are all checked first, so a duplicate or foreign group leaves the old links in place.
  void put_attachments(const MockRequest& r, const Row& item, const std::vector<Json>& entries) {
    const auto org = text_of(item, "org_id");
    std::set<std::string> seen;
    for (const Json& e : entries) {
      const std::string group_id = text_form(value_or_null(e, "group_id"));
      if (!seen.insert(group_id).second) r.bad_request("Duplicate group in attach-set");
      const Row* g = db_.table("modifier_groups").find(group_id);
      if (g == nullptr || text_of(*g, "org_id") != org) r.bad_request("One or more modifier groups do not exist in this organization");
    }
    const auto item_id = text_of(item, "id").value_or("");
    MockTable& links = db_.table("item_group_links");
    links.remove_where([&](const Row& l) { return text_of(l, "menu_item_id") == item_id; });
    for (size_t i = 0; i < entries.size(); ++i) {
      Json link = Json::object();
      link.add("menu_item_id", item_id);
      link.add("group_id", value_or_null(entries[i], "group_id"));
      // An entry without a sort takes its position in the list: the third one gets 2.
      link.add("sort", whole_or(entries[i], "sort", Json(static_cast<int64_t>(i))));
      // Null is kept as null because it has a meaning of its own: allowed_addon_ids takes it as
      // the group's whole set of options, while an empty list allows none.
      link.add("included_option_ids", value_or_null(entries[i], "included_option_ids"));
      links.insert(link, false);
    }
    ++revision_;
  }

  // The answer of the routes that save sizes or group links. It carries the catalogue revision, so
  // it must be built after the save that raises the number.
  Json studio(Row& item) {
    Json out = Json::object();
    for (const char* k : {"id", "org_id", "category_id", "name"}) out.add(k, value_or_null(item, k));
    out.add("name_translations", map_or_empty(item, "name_translations"));
    for (const char* k : {"description", "image_url", "is_active"}) out.add(k, value_or_null(item, k));
    Json availability = Json::object();
    availability.add("branches", Json::array());
    availability.add("org_active", value_or_null(item, "is_active"));
    out.add("availability", availability);
    out.add("catalog_revision", revision_);
    out.add("modifier_groups", Json::array());
    out.add("options", Json::array());
    out.add("recipe_steps", Json::array());
    Json sizes = Json::array();
    for (const Row* s : sizes_of(item)) {
      // Switched-off sizes are left out here, while full() still lists them with their state.
      if (!truthy_or(member(*s, "is_active"), false)) continue;
      const RecipeView recipe = recipe_of(*s);
      Json size = Json::object();
      size.add("id", value_or_null(*s, "id"));
      size.add("label", value_or_null(*s, "label"));
      size.add("price", value_or_null(*s, "price_override"));
      size.add("sort", int_of(*s, "sort"));
      size.add("is_active", true);
      size.add("recipe", recipe.lines);
      size.add("cost_piastres", recipe.cost);
      size.add("cost_incomplete", recipe.incomplete);
      sizes.push(std::move(size));
    }
    out.add("sizes", sizes);
    return out;
  }

  // The item as a single read or a create returns it: its row plus its sizes, the recipe lines of
  // those sizes in one flat list, and the addons it allows. Going through sizes_of, it also gives
  // a new item its first size.
  Json full(Row& item) {
    const std::vector<Row*> sizes = sizes_of(item);
    // Works on a copy, so the lists added below belong to the answer and are not saved in the
    // item's row.
    Json out = item;
    Json named = Json::array();
    Json all = Json::array();
    Json recipes = Json::array();
    for (const Row* s : sizes) {
      Json form = Json::object();
      form.add("id", value_or_null(*s, "id"));
      form.add("menu_item_id", value_or_null(item, "id"));
      form.add("label", value_or_null(*s, "label"));
      form.add("price_override", value_or_null(*s, "price_override"));
      form.add("is_active", value_or_null(*s, "is_active"));
      // An item with just "one_size" therefore has an empty "sizes" but one entry in "all_sizes".
      // This copy has to be made before the next line moves `form` away.
      if (text_of(*s, "label") != std::optional<std::string>("one_size")) named.push(form);
      all.push(std::move(form));
      for (const Row& l : db_.table("size_recipe_lines").view()) {
        if (text_of(l, "size_id") != text_of(*s, "id")) continue;
        const Json ingredient_id = value_or_null(l, "ingredient_id");
        const Row* ingredient = db_.table("org_ingredients").find(text_form(ingredient_id));
        const double quantity = js_number(member(l, "quantity"));
        Json line = Json::object();
        line.add("size_label", value_or_null(*s, "label"));
        line.add("org_ingredient_id", ingredient_id);
        line.add("ingredient_name", ingredient != nullptr ? text_of(*ingredient, "name").value_or("") : std::string());
        line.add("ingredient_unit", value_or_null(l, "unit"));
        // Given as a number here, while recipe_of passes on the text that is stored.
        line.add("quantity_used", quantity);
        line.add("usable_quantity", usable_qty(quantity, ingredient_number(text_form(ingredient_id), "yield_pct")));
        // Falls back to "general" when the ingredient is gone or has no category slug of its own.
        line.add("category", ingredient != nullptr ? text_of(*ingredient, "category_slug").value_or("general") : "general");
        recipes.push(std::move(line));
      }
    }
    set_member(out, "sizes", named);
    set_member(out, "all_sizes", all);
    set_member(out, "addon_slots", Json::array());
    set_member(out, "optional_fields", Json::array());
    set_member(out, "recipes", recipes);
    set_member(out, "recipe_steps", Json::array());
    set_member(out, "allowed_addon_ids", allowed_addon_ids(item));
    return out;
  }

  // Collects the ids of the options the item may be sold with, going through its group links. The
  // ids come in the order of the links in the table and of the options in each group; the links'
  // sort is not used.
  Json allowed_addon_ids(const Row& item) const {
    Json out = Json::array();
    const auto item_id = text_of(item, "id");
    for (const Row& link : db_.table("item_group_links").view()) {
      if (text_of(link, "menu_item_id") != item_id) continue;
      const Row* g = db_.table("modifier_groups").find(text_form(value_or_null(link, "group_id")));
      // A group without an addon type is passed over, as is a link whose group no longer exists.
      if (g == nullptr || is_none(member(*g, "legacy_addon_type"))) continue;
      const Json* included = member(link, "included_option_ids");
      const Json options = options_of(*g);
      for (const Json& o : options.items()) {
        const Json id = value_or_null(o, "id");
        // With options a, b and c: null allows all three, a list of just b allows b, and an empty
        // list allows none. Ids are compared in their text form.
        bool in = is_none(included);
        if (!in && included->is_array()) {
          for (const Json& x : included->items()) in = in || text_form(x) == text_form(id);
        }
        if (in) out.push(id);
      }
    }
    return out;
  }

  // Checks the body's rules in full before inserting, so a refused request adds no group. A group
  // that swaps an ingredient has some of its fields forced, whatever the body says.
  Row& create_group(const MockRequest& r, const std::string& org) {
    const Json body = r.json();
    const auto name = text_of(body, "name");
    if (!name) r.bad_request("Json deserialize error: missing field `name`");
    const auto selection = text_of(body, "selection_type");
    if (selection != std::optional<std::string>("single") && selection != std::optional<std::string>("multi"))
      r.bad_request("selection_type must be 'single' or 'multi'");
    // A missing or null effect counts as "adds"; other text is checked against the three known
    // effects on the next line.
    const std::string effect = is_none(member(body, "effect")) ? "adds" : text_form(*member(body, "effect"));
    if (effect != "none" && effect != "adds" && effect != "swaps") r.bad_request("effect must be 'none', 'adds' or 'swaps'");
    const Json* swap = member(body, "swap_category_id");
    const bool has_swap = !is_none(swap);
    // These two checks tie the effect and the category together: past them, a swap category is
    // present exactly when the effect is "swaps". The code below relies on that and tests
    // whichever of the two is handier.
    if (effect == "swaps" && !has_swap) r.bad_request("effect 'swaps' needs swap_category_id");
    if (effect != "swaps" && has_swap) r.bad_request("swap_category_id is only valid with effect 'swaps'");
    Json slug;
    if (has_swap) {
      const Row* category = db_.table("ingredient_categories").find(text_form(*swap));
      if (category == nullptr || text_of(*category, "org_id") != org) r.bad_request("Swap category not found in this organization");
      slug = value_or_null(*category, "slug");
    }
    Json addon_type;
    if (effect == "swaps") {
      const auto s = slug.is_string() ? slug.text() : std::string();
      // For a swapping group the type follows from the category's slug, and one sent in the body
      // is ignored: "milk" gives "milk_type", "coffee_bean" gives "coffee_type", and another slug
      // gives "extra".
      addon_type = Json(s == "milk" ? "milk_type" : s == "coffee_bean" ? "coffee_type" : "extra");
    } else if (const auto t = text_of(body, "legacy_addon_type")) {
      addon_type = Json(*t);
    }
    const bool swaps = effect == "swaps";
    Json min = whole_or(body, "min_selections", Json(0));
    // A swap puts one ingredient in place of another, so at most one choice can be required: a
    // minimum of 3 becomes 1 and -2 becomes 0. The maximum is fixed at 1 below to match.
    if (swaps) min = Json(std::clamp<int64_t>(min.as_i64().value_or(0), 0, 1));
    Json row = Json::object();
    row.add("org_id", org);
    row.add("name", *name);
    row.add("name_translations", map_or_empty(body, "name_translations"));
    // A swapping group is stored as "single" even if "multi" was sent, though the body must still
    // name one of the two to pass the check above.
    row.add("selection_type", swaps ? std::string("single") : *selection);
    row.add("min_selections", min);
    row.add("max_selections", swaps ? Json(1) : whole_or(body, "max_selections", Json()));
    row.add("is_required", truthy_or(member(body, "is_required"), false));
    row.add("sort", whole_or(body, "sort", Json(0)));
    row.add("is_active", true);
    row.add("legacy_addon_type", addon_type);
    row.add("effect", effect);
    row.add("swap_category_id", has_swap ? *swap : Json());
    row.add("swap_category_slug", slug);
    row.add("is_item_options", false);
    // A group starts without options; create_option adds them one at a time afterwards.
    row.add("options", Json::array());
    return db_.table("modifier_groups").insert(row, false);
  }

  // Puts a group's options in order of sort, then name, and writes the list back into the row.
  // Indices taken from option() before this call may point to another option after it.
  static void sort_options(Row& group) {
    const Json stored = options_of(group);
    std::vector<Json> options(stored.items().begin(), stored.items().end());
    std::stable_sort(options.begin(), options.end(), [](const Json& a, const Json& b) {
      const int64_t sa = int_of(a, "sort"), sb = int_of(b, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(a, "name"), member(b, "name")) < 0;
    });
    Json list = Json::array();
    for (auto& o : options) list.push(std::move(o));
    set_member(group, "options", list);
  }

  // Adds an option to the group's own list and returns it as it was built. A group row is changed,
  // not a table of options, so the entire list is read, extended and written back.
  Json create_option(const MockRequest& r, Row& group) {
    const Json body = r.json();
    const auto name = text_of(body, "name");
    if (!name) r.bad_request("Json deserialize error: missing field `name`");
    const Json* price = member(body, "price");
    // The price must be a number, but 0 is accepted for an option without a surcharge. It is cut
    // to a whole number when stored below.
    if (price == nullptr || !price->is_number()) r.bad_request("Json deserialize error: missing field `price`");
    const Json* replaces = member(body, "replaces_ingredient_id");
    if (!is_none(replaces)) check_ingredient(r, text_of(group, "org_id").value_or(""), replaces);
    Json option = Json::object();
    option.add("id", db_.new_id("modifier_options"));
    option.add("name", *name);
    option.add("name_translations", map_or_empty(body, "name_translations"));
    option.add("price", whole_or(body, "price", Json(0)));
    option.add("is_default", truthy_or(member(body, "is_default"), false));
    option.add("is_active", truthy_or(member(body, "is_active"), true));
    // A new option starts at sort 0, so sort_options places it by name among the others that have
    // 0.
    option.add("sort", 0);
    option.add("replaces_ingredient_id", replaces != nullptr ? *replaces : Json());
    option.add("recipe", Json::array());
    Json options = options_of(group);
    options.push(option);
    // The longer list must be in the table before sort_options runs, because that reads the
    // options from the group's row and not from the local copy.
    db_.table("modifier_groups").update(text_of(group, "id").value_or(""), Json::object().add("options", options));
    sort_options(group);
    return option;
  }

  // Replaces the recipe of the option at place `at`, a place that must come from option() with no
  // sorting in between. The body is a bare list, not an object with a key. The group is updated
  // only after the loop, so a bad line changes nothing, and an empty list clears the recipe.
  Json put_option_recipe(const MockRequest& r, Row& group, size_t at) {
    if (!r.body || !r.body->is_array()) r.bad_request("Json deserialize error: expected a sequence");
    const std::string org = text_of(group, "org_id").value_or("");
    const Json stored_options = options_of(group);
    // A copy of the recipe before the change, in which each new line looks for its previous
    // amount.
    const Json current = value_or_null(stored_options.items()[at], "recipe");
    std::set<std::string> keys;
    Json lines = Json::array();
    Json answer = Json::array();
    for (const Json& e : r.body->items()) {
      const auto ingredient_id = text_of(e, "ingredient_id");
      const Json* quantity = member(e, "quantity");
      const auto unit = text_of(e, "unit");
      if (!ingredient_id || quantity == nullptr || !quantity->is_number() || !unit)
        r.bad_request("Json deserialize error: invalid recipe line");
      // A label of blanks only is treated like a missing one and stored as null: the line is then
      // not tied to a size.
      const std::string label = trimmed(text_of(e, "size_label").value_or(""));
      const Json size_label = label.empty() ? Json() : Json(label);
      // The key joins ingredient and size, so one ingredient may have a line for S, another for M
      // and one without a size, but not two for the same size.
      if (!keys.insert(*ingredient_id + "|" + (label.empty() ? "null" : label)).second)
        r.bad_request("Duplicate ingredient in option recipe");
      const Json id_json(*ingredient_id);
      const Row* ingredient = org_ingredient(org, &id_json);
      if (ingredient == nullptr) r.bad_request("Linked ingredient not found in this organization's catalog");
      // The line it replaces: the same ingredient for the same size (none equals none).
      const std::optional<std::string> wanted_label = label.empty() ? std::nullopt : std::optional<std::string>(label);
      std::optional<double> previous;
      if (current.is_array()) {
        for (const Json& old : current.items()) {
          if (previous || text_of(old, "ingredient_id") != ingredient_id || text_of(old, "size_label") != wanted_label) continue;
          const Json* q = member(old, "quantity");
          // Option recipes keep their quantities as numbers, unlike size recipes, which store
          // text; that is why the value is read directly here.
          if (q != nullptr && q->is_number()) previous = q->as_double();
        }
      }
      const std::string ingredient_unit = text_of(*ingredient, "unit").value_or("");
      const double kept = stored(r, *ingredient_id, *unit, ingredient_unit, previous, quantity->as_double().value_or(0));
      Json line = Json::object();
      line.add("ingredient_id", *ingredient_id);
      line.add("ingredient_name", value_or_null(*ingredient, "name"));
      line.add("quantity", kept);
      line.add("usable_quantity", usable_qty(kept, ingredient_number(*ingredient_id, "yield_pct")));
      line.add("unit", ingredient_unit);
      line.add("size_label", size_label);
      // The stored line also carries the ingredient's name and usable quantity, while `answer`
      // holds just the four fields returned to the caller. The name is a copy taken now and does
      // not follow a later rename.
      lines.push(line);
      Json saved = Json::object();
      saved.add("ingredient_id", *ingredient_id);
      saved.add("quantity", kept);
      saved.add("unit", ingredient_unit);
      saved.add("size_label", size_label);
      answer.push(std::move(saved));
    }
    Json options = options_of(group);
    // This changes the local copy of the list; the update on the next line is what puts it in the
    // table. The options keep their order, so no sort is needed.
    set_member(options.items()[at], "recipe", lines);
    db_.table("modifier_groups").update(text_of(group, "id").value_or(""), Json::object().add("options", options));
    return answer;
  }

 private:
  MockDb& db_;
  // Lives in memory with this object, not in a table, and starts at 1 for each install. The routes
  // share one object, so a save through one of them shows in the number the others report.
  int64_t revision_ = 1;
};

// A list in the body under `key`, else 400 naming the field.
std::vector<Json> body_list(const MockRequest& r, const Json& body, const char* key) {
  // The list is copied out, so it stays valid after the body is gone, which callers need when they
  // pass a temporary. An empty list passes; whether that makes sense is for the route to decide.
  const Json* v = member(body, key);
  if (v == nullptr || !v->is_array()) r.bad_request(std::string("Json deserialize error: missing field `") + key + "`");
  return {v->items().begin(), v->items().end()};
}
// For lists that make no sense without an organization: a missing and an empty "org_id" are
// refused alike.
std::string required_org_query(const MockRequest& r) {
  const auto org = r.q("org_id");
  if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
  return *org;
}

void install(MockServer& server, MockDb& db) {
  // The handlers that need the editor each capture this shared pointer by value, which keeps it
  // alive after install returns and gives them the same revision.
  auto menu = std::make_shared<OnboardingMenu>(db);
  const auto fallback = [&server](const char* method, const char* tmpl, MockHandler handler) {
    // Asked once per route, at install time, so this gives way only to routes that are already
    // registered. The other demo areas have to be installed before this one.
    if (!server.handles(method, tmpl)) server.on(method, tmpl, std::move(handler));
  };

  fallback("POST", "/payment-methods", [](MockRequest& r) {
    r.require_cap(cap::payment_methods_create);
    // The organization is the request's own and not a field of the body; without one the request
    // is forbidden.
    const auto org = r.org_id();
    if (!org) r.fail(MockResponse::forbidden("No org id"));
    const Json body = r.json();
    const auto name = text_of(body, "name");
    if (!name) r.bad_request("Json deserialize error: missing field `name`");
    // Names are compared exactly and within one organization, so another organization may use the
    // same name.
    if (r.db->table("payment_methods").first_where([&](const Row& p) {
          return text_of(p, "org_id") == org && text_of(p, "name") == name;
        }) != nullptr) {
      r.conflict("A payment method with this name already exists for the organization");
    }
    Json row = Json::object();
    row.add("org_id", *org);
    row.add("name", *name);
    row.add("label_translations", map_or_empty(body, "label_translations"));
    row.add("color", value_or_null(body, "color"));
    row.add("icon", value_or_null(body, "icon"));
    row.add("is_cash", truthy_or(member(body, "is_cash"), false));
    row.add("is_active", truthy_or(member(body, "is_active"), true));
    row.add("visible_in_integrations", truthy_or(member(body, "visible_in_integrations"), true));
    return MockResponse::created(r.db->table("payment_methods").insert(row));
  });

  fallback("GET", "/categories", [](MockRequest& r) {
    r.require_cap(cap::menu_categories_read);
    const std::string org = required_org_query(r);
    r.require_same_org(org);
    std::vector<Row*> rows =
        r.db->table("categories").where([&](const Row& c) { return text_of(c, "org_id") == org && live(c); });
    // Deleted categories are already filtered out, but inactive ones are listed, with "is_active"
    // showing their state.
    sort_by_sort_then_name(rows, "display_order");
    return MockResponse::ok(rows_json(rows));
  });
  fallback("POST", "/categories", [](MockRequest& r) {
    r.require_cap(cap::menu_categories_create);
    const Json body = r.json();
    const auto org = text_of(body, "org_id");
    r.require_same_org(org);
    const auto name = text_of(body, "name");
    if (!name) r.bad_request("Json deserialize error: missing field `name`");
    // New categories go to the end: with orders 0, 1 and 4 in use the next one gets 5, and the
    // first category of an organization gets 0. Deleted rows do not count.
    std::optional<int64_t> highest;
    for (const Row& c : r.db->table("categories").view()) {
      if (text_of(c, "org_id") != org || !live(c)) continue;
      // The fallback is the row's own order and not 0, so the first row sets the mark even when
      // its order is negative.
      highest = std::max(highest.value_or(int_of(c, "display_order")), int_of(c, "display_order"));
    }
    Json row = Json::object();
    row.add("org_id", *org);
    row.add("name", *name);
    row.add("name_translations", names_with_en(body, "name_translations", *name));
    row.add("image_url", value_or_null(body, "image_url"));
    row.add("is_active", true);
    row.add("display_order", highest ? *highest + 1 : 0);
    row.add("deleted_at", Json());
    return MockResponse::created(r.db->table("categories").insert(row));
  });

  fallback("GET", "/menu-items", [](MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const std::string org = required_org_query(r);
    r.require_same_org(org);
    const auto category = r.q("category_id");
    QueryOptions q;
    q.where = [&](const Row& m) {
      // The category filter applies only when the query names one; the items come as plain rows,
      // without the sizes and recipes that the single read adds.
      return text_of(m, "org_id") == org && live(m) && (!category || text_of(m, "category_id") == category);
    };
    return MockResponse::ok(rows_json(r.db->table("menu_items").query(q, std::string("name"))));
  });
  fallback("GET", "/menu-items/{id}", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    // The item is fetched before the organization check because the organization to check against
    // is read from its row.
    Row& item = menu->item(r, r.param("id"));
    r.require_same_org(text_of(item, "org_id"));
    return MockResponse::ok(menu->full(item));
  });
  fallback("POST", "/menu-items", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_create);
    const Json body = r.json();
    const auto org = text_of(body, "org_id");
    r.require_same_org(org);
    const auto name = text_of(body, "name");
    if (!name) r.bad_request("Json deserialize error: missing field `name`");
    const Json* price = member(body, "base_price");
    if (price == nullptr || !price->is_number()) r.bad_request("Json deserialize error: missing field `base_price`");
    const Row* category = r.db->table("categories").find(text_form(value_or_null(body, "category_id")));
    if (category == nullptr || text_of(*category, "org_id") != org) r.bad_request("Category not found in this organization");
    Json row = Json::object();
    row.add("org_id", *org);
    row.add("category_id", value_or_null(*category, "id"));
    row.add("name", *name);
    row.add("name_translations", names_with_en(body, "name_translations", *name));
    row.add("description", value_or_null(body, "description"));
    row.add("description_translations", map_or_empty(body, "description_translations"));
    row.add("image_url", value_or_null(body, "image_url"));
    row.add("base_price", whole_or(body, "base_price", Json(0)));
    row.add("is_active", true);
    row.add("deleted_at", Json());
    row.add("kind", "item");
    Row& item = r.db->table("menu_items").insert(row);
    // Building the answer also creates the item's first size, through sizes_of. An item made at
    // 4500 is returned with one entry in "all_sizes" priced 4500.
    return MockResponse::created(menu->full(item));
  });
  fallback("PATCH", "/menu-items/{id}", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& item = menu->item(r, r.param("id"));
    r.require_same_org(text_of(item, "org_id"));
    const Json body = r.json();
    // A new category must belong to the item's organization; a missing or null one means the
    // category is not being changed.
    if (const Json* category = member(body, "category_id"); !is_none(category)) {
      const Row* c = r.db->table("categories").find(text_form(*category));
      if (c == nullptr || text_of(*c, "org_id") != text_of(item, "org_id")) r.bad_request("Category not found in this organization");
    }
    Json patch = Json::object();
    for (const char* k : {"category_id", "name", "description", "base_price", "is_active"}) {
      // A null is skipped here like a missing key, so these fields can be changed but not cleared.
      if (const Json* v = member(body, k); !is_none(v)) patch.add(k, *v);
    }
    for (const char* k : {"name_translations", "description_translations"}) {
      const Json* v = member(body, k);
      if (v == nullptr || !v->is_object()) continue;
      // Translations are merged by language and not replaced: an item with "en" and "de" that is
      // sent just "fr" ends up with all three.
      Json merged = map_or_empty(item, k);
      for (const auto& [lang, text] : v->members()) set_member(merged, lang, text);
      patch.add(k, merged);
    }
    // Tested for presence only, so a null is written and clears the image, unlike the fields
    // above.
    if (const Json* image = member(body, "image_url")) patch.add("image_url", *image);
    patch.add("updated_at", r.db->now_iso());
    return MockResponse::ok(r.db->table("menu_items").update(r.param("id"), patch));
  });
  fallback("PUT", "/menu-items/{id}/sizes", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& item = menu->item(r, r.param("id"));
    r.require_same_org(text_of(item, "org_id"));
    const std::vector<Json> sizes = body_list(r, r.json(), "sizes");
    // An empty list fails this test too, since none of its entries is active. put_sizes can
    // therefore count on an active size from which to take the base price.
    if (std::none_of(sizes.begin(), sizes.end(), [](const Json& s) { return truthy_or(member(s, "is_active"), true); }))
      r.bad_request("A menu item must keep at least one active size — that is where its price lives.");
    std::set<std::string> labels;
    for (const Json& s : sizes) {
      const std::string label = text_form(value_or_null(s, "label"));
      // put_sizes matches by label, so two entries with one label would have no clear meaning.
      if (!labels.insert(label).second) r.bad_request("Duplicate size label '" + label + "' in request");
    }
    // Every price is read before the first write, so a size without one changes nothing.
    for (const Json& s : sizes) {
      const Json* price = member(s, "price");
      if (price == nullptr || !price->is_number()) r.bad_request("Json deserialize error: missing field `price`");
    }
    menu->put_sizes(item, sizes);
    // The item is looked up again by id, so the answer shows its row as it stands after the save,
    // with the new base price.
    return MockResponse::ok(menu->studio(*r.db->table("menu_items").find(r.param("id"))));
  });
  fallback("PUT", "/menu-item-sizes/{size_id}/recipe", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const Row* size = r.db->table("item_sizes").find(r.param("size_id"));
    // The size leads to its item, and the item's organization decides access. An unknown size and
    // one whose item is missing or deleted get the same answer.
    const Row* item = size != nullptr ? r.db->table("menu_items").find(text_form(value_or_null(*size, "menu_item_id"))) : nullptr;
    if (item == nullptr || !live(*item)) r.not_found("Size not found");
    r.require_same_org(text_of(*item, "org_id"));
    const std::vector<Json> lines = body_list(r, r.json(), "lines");
    return MockResponse::ok(menu->put_size_recipe(r, *item, *size, lines));
  });
  fallback("PUT", "/menu-items/{id}/modifier-groups", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& item = menu->item(r, r.param("id"));
    r.require_same_org(text_of(item, "org_id"));
    const Json body = r.json();
    // Without a "groups" list the links are left alone and the item is just returned; an empty
    // list removes them all.
    if (const Json* groups = member(body, "groups"); groups != nullptr && groups->is_array())
      menu->put_attachments(r, item, {groups->items().begin(), groups->items().end()});
    return MockResponse::ok(menu->studio(item));
  });
  fallback("POST", "/uploads/menu-items/{menu_item_id}", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& item = menu->item(r, r.param("menu_item_id"));
    r.require_same_org(text_of(item, "org_id"));
    const ApiFilePart* image = r.file("image");
    if (image == nullptr) r.bad_request("No image file received in field 'image'");
    // The picture is stored inside the row as a data URL, so the demo needs no file storage. A
    // part without a content type gives "data:;base64," followed by the bytes.
    const std::string url = "data:" + image->content_type.value_or("") + ";base64," +
                            QByteArray::fromStdString(image->bytes).toBase64().toStdString();
    Json patch = Json::object();
    patch.add("image_url", url);
    patch.add("updated_at", r.db->now_iso());
    r.db->table("menu_items").update(r.param("menu_item_id"), patch);
    Json out = Json::object();
    out.add("asset_job_id", r.db->new_id("asset_jobs"));
    out.add("image_url", url);
    // The new image address is already saved in the item when this status is sent.
    out.add("status", "processing");
    return MockResponse::ok(out);
  });

  fallback("GET", "/addon-items", [](MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    r.require_same_org(org);
    Json out = Json::array();
    const Json rows = addon_item_rows(*r.db);
    for (const Json& row : rows.items()) {
      if (text_of(row, "org_id") == org) out.push(row);
    }
    return MockResponse::ok(out);
  });
  fallback("GET", "/modifier-groups", [](MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    r.require_same_org(org);
    const bool inactive_too = r.q_bool("include_inactive").value_or(false);
    std::vector<Row*> rows = r.db->table("modifier_groups").where([&](const Row& g) {
      // A group without an "is_active" value counts as inactive and shows up only when inactive
      // groups are asked for.
      return (!org || text_of(g, "org_id") == org) && (inactive_too || truthy_or(member(g, "is_active"), false));
    });
    sort_by_sort_then_name(rows, "sort");
    return MockResponse::ok(rows_json(rows));
  });
  fallback("POST", "/modifier-groups", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const auto org = r.org_id();
    if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
    return MockResponse::created(menu->create_group(r, *org));
  });
  fallback("PATCH", "/modifier-groups/{gid}", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& group = menu->group(r, r.param("gid"));
    r.require_same_org(text_of(group, "org_id"));
    const Json body = r.json();
    Json patch = Json::object();
    // The effect and the swap category are not among these keys, so they stay as create_group set
    // them. The values are stored as sent, and nulls are skipped.
    for (const char* k : {"name", "name_translations", "selection_type", "min_selections", "is_required", "sort", "is_active"}) {
      if (const Json* v = member(body, k); !is_none(v)) patch.add(k, *v);
    }
    // Kept apart from the list above because null is a real value here: it removes a maximum that
    // was set before.
    if (const Json* max = member(body, "max_selections")) patch.add("max_selections", *max);
    return MockResponse::ok(r.db->table("modifier_groups").update(r.param("gid"), patch));
  });
  fallback("POST", "/modifier-groups/{gid}/options", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& group = menu->group(r, r.param("gid"));
    r.require_same_org(text_of(group, "org_id"));
    return MockResponse::created(menu->create_option(r, group));
  });
  fallback("PATCH", "/modifier-options/{oid}", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    auto [group, at] = menu->option(r, r.param("oid"));
    r.require_same_org(text_of(*group, "org_id"));
    const Json body = r.json();
    const Json* replaces = member(body, "replaces_ingredient_id");
    if (!is_none(replaces)) menu->check_ingredient(r, text_of(*group, "org_id").value_or(""), replaces);
    // A copy of the list; `option` refers to a place inside this copy, and nothing is stored until
    // the update below.
    Json options = OnboardingMenu::options_of(*group);
    Json& option = options.items()[at];
    for (const char* k : {"name", "name_translations", "is_default", "is_active", "price", "sort"}) {
      if (const Json* v = member(body, k); !is_none(v)) set_member(option, k, *v);
    }
    // A null is written and ends the replacement, while a missing key leaves it as it was.
    if (replaces != nullptr) set_member(option, "replaces_ingredient_id", *replaces);
    const Json changed = option;
    const std::string id = text_of(*group, "id").value_or("");
    r.db->table("modifier_groups").update(id, Json::object().add("options", options));
    // The name or sort may have changed, so the options are put in order again. The row is looked
    // up by id after the update, and the index `at` must not be used past this point.
    OnboardingMenu::sort_options(*r.db->table("modifier_groups").find(id));
    return MockResponse::ok(changed);
  });
  fallback("PUT", "/modifier-options/{oid}/recipe", [menu](MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    auto [group, at] = menu->option(r, r.param("oid"));
    r.require_same_org(text_of(*group, "org_id"));
    return MockResponse::ok(menu->put_option_recipe(r, *group, at));
  });

  fallback("GET", "/inventory/orgs/{org_id}/catalog", [](MockRequest& r) {
    r.require_cap(cap::inventory_read);
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    QueryOptions q;
    // Inactive ingredients are listed; deleted ones are not.
    q.where = [&](const Row& i) { return text_of(i, "org_id") == org && live(i); };
    return MockResponse::ok(rows_json(r.db->table("org_ingredients").query(q, std::string("name"))));
  });
  fallback("GET", "/inventory/orgs/{org_id}/categories", [menu](MockRequest& r) {
    r.require_cap(cap::inventory_read);
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    // Makes sure the default category exists before the query, so an organization without
    // categories still gets one entry.
    menu->general_category(org);
    QueryOptions q;
    q.where = [&](const Row& c) { return text_of(c, "org_id") == org; };
    Json out = Json::array();
    for (const Row* c : r.db->table("ingredient_categories").query(q, std::string("sort_order"))) {
      // The count is set on a copy, so it is worked out on each read and the stored row keeps its
      // old number.
      Json counted = *c;
      const auto id = text_of(*c, "id");
      int64_t n = 0;
      for (const Row& i : r.db->table("org_ingredients").view()) n += text_of(i, "category_id") == id ? 1 : 0;
      set_member(counted, "ingredient_count", Json(n));
      out.push(std::move(counted));
    }
    return MockResponse::ok(out);
  });
  fallback("POST", "/inventory/orgs/{org_id}/catalog", [menu](MockRequest& r) {
    r.require_cap(cap::inventory_items_create);
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const Json body = r.json();
    const auto unit = text_of(body, "unit");
    // The conversion table doubles as the list of allowed units, so an ingredient created here
    // always has a unit that to_base can handle.
    if (!unit || unit_info(*unit) == nullptr) r.bad_request("Unit must be one of: g, kg, ml, l, pcs");
    const std::string name = trimmed(text_of(body, "name").value_or(""));
    if (name.empty()) r.bad_request("name cannot be empty");
    const Row* category = nullptr;
    // Without a category the ingredient goes to the default one, which is created if needed; a
    // category that is named must belong to the same organization.
    if (const Json* id = member(body, "category_id"); is_none(id)) {
      category = &menu->general_category(org);
    } else {
      category = r.db->table("ingredient_categories").find(text_form(*id));
      if (category == nullptr || text_of(*category, "org_id") != org) r.bad_request("Category does not belong to this organization");
    }
    if (r.db->table("org_ingredients").first_where([&](const Row& i) {
          // Compared after trimming and only among live rows, so the name of a deleted ingredient
          // can be used again.
          return text_of(i, "org_id") == org && text_of(i, "name") == name && live(i);
        }) != nullptr) {
      r.conflict("An ingredient with this name already exists in the catalog");
    }
    Json row = Json::object();
    row.add("org_id", org);
    row.add("name", name);
    row.add("category_id", value_or_null(*category, "id"));
    // The category's name and slug are copied into the ingredient, and full() reads the slug from
    // there, without a lookup in the category table.
    row.add("category_name", value_or_null(*category, "name"));
    row.add("category_slug", value_or_null(*category, "slug"));
    row.add("unit", *unit);
    const Json* cost = member(body, "cost_per_unit");
    // The cost keeps its fraction, unlike menu prices, because it is for a single unit such as a
    // gram. Without one it is null, and recipes using the ingredient are then reported as
    // incomplete.
    row.add("cost_per_unit", cost != nullptr && cost->is_number() ? Json(cost->as_double().value_or(0)) : Json());
    row.add("is_active", true);
    row.add("deleted_at", Json());
    return MockResponse::created(r.db->table("org_ingredients").insert(row));
  });
}

}  // namespace onboarding_editor
}  // namespace

// Call this after the other demo areas have registered their routes, since a route is added only
// if it is still free at this moment.
void register_editor_fallbacks(MockServer& server, MockDb& db) { onboarding_editor::install(server, db); }

}  // namespace palvo::app::mock
