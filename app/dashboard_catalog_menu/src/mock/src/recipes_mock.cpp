// The recipe builder's routes: the ingredient lines of one add-on and the quick
// creation of an ingredient in an organisation's catalogue.
#include "menu_views.h"
#include "palvo/numbers.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/recipes_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace palvo::app::mock {

namespace {

using namespace menu_rows;

// The longest leading decimal number of the text, as parseFloat reads it; NaN when there is none.
double leading_number(std::string_view s) {
  // Works like a small scanner: `i` moves past blanks, sign, digits, fraction and exponent, and
  // the text from `start` to `i` is then converted. "12.5 g" gives 12.5.
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while "."
  // and "-" are not.
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is taken only when a digit follows it, which is why a second index looks ahead.
    // "2e3" reads as 2000, but "2e" and "2e+" read as 2.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const size_t exp_start = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j > exp_start) i = j;
  }
  // The locale's decimal mark must not cut the number short; beyond a double's range it is no number.
  return palvo::numbers::read_real(s.substr(start, i - start)).value_or(std::numeric_limits<double>::quiet_NaN());
}

MockResponse addon_recipe(MockRequest& r) {
  r.require_cap(cap::recipes_read);
  const std::string addon_id = r.param("addon_item_id");
  const Row* group = nullptr;
  const Json* option = nullptr;
  // Groups without a legacy_addon_type hold no add-ons, so an option of such a group is answered
  // as not found.
  for (const Row& g : r.db->table("modifier_groups").view()) {
    if (!text_of(g, "legacy_addon_type")) continue;
    for (const Json& o : list_or_empty(member(g, "options")).items()) {
      // The first match is kept. Group and option are set together, so the test on option below
      // also covers the group.
      if (option == nullptr && text_of(o, "id") == addon_id) {
        group = &g;
        option = &o;
      }
    }
  }
  if (option == nullptr) r.not_found("Addon item not found");
  if (r.persona != Persona::platform && text_of(*group, "org_id") != r.org_id()) {
    r.fail(MockResponse::forbidden("Addon item belongs to a different org"));
  }
  CatalogMenuData data(*r.db);
  std::vector<Json> rows;
  size_t j = 0;
  for (const Json& line : list_or_empty(member(*option, "recipe")).items()) {
    // The index counts every stored line, including those skipped below, because the line's id is
    // made from it. If the first of three lines is skipped, the other two get ids from 1 and 2.
    const size_t index = j++;
    // A line bound to one size is left out; the answer holds the lines that carry no size label.
    if (!is_none(member(line, "size_label"))) continue;
    const Json ing = value_at(line, "ingredient_id");
    if (data.ingredient(&ing) == nullptr) continue;
    const Json q = value_at(line, "quantity");
    // A quantity may be stored as a number or as text such as "18.5 g", which reads as 18.5. Text
    // without a number gives NaN, which is answered as null.
    const double used = q.is_number() ? q.as_double().value_or(0) : leading_number(text_form(q));
    Json e = Json::object();
    e.add("id", mock_uuid("option-recipe-line:" + addon_id + ":" + std::to_string(index)));
    e.add("addon_item_id", addon_id);
    e.add("org_ingredient_id", ing);
    e.add("ingredient_name", data.ingredient_name(&ing));
    e.add("unit", value_at(line, "unit"));
    e.add("quantity_used", std::isfinite(used) ? Json(used) : Json());
    e.add("usable_quantity", data.usable_of(&ing, &q));
    rows.push_back(std::move(e));
  }
  // Lines are shown by ingredient name, and lines with equal names stay in recipe order.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
  });
  Json out = Json::array();
  for (Json& e : rows) out.push(std::move(e));
  return MockResponse::ok(out);
}

MockResponse create_ingredient(MockRequest& r) {
  r.require_cap(cap::inventory_items_create);
  const std::string org = r.param("org_id");
  r.require_same_org(org);
  const Json body = r.json();
  const Json* unit = member(body, "unit");
  // The unit is dereferenced further down without another test, so this check has to end the
  // request.
  if (unit == nullptr || !unit->is_string() || !unit_family(unit->text())) {
    r.bad_request("Unit must be one of: g, kg, ml, l, pcs");
  }
  const Json* name_value = member(body, "name");
  const std::string name = (name_value && name_value->is_string()) ? trimmed(name_value->text()) : std::string();
  if (name.empty()) r.bad_request("name cannot be empty");
  const Json* cost = member(body, "cost_per_unit");
  // Just a negative number is refused. A cost that is missing or not a number is stored as null.
  if (cost && cost->is_number() && cost->as_double().value_or(0) < 0) {
    r.bad_request("cost_per_unit must be zero or more");
  }
  auto& categories = r.db->table("ingredient_categories");
  const Row* category = nullptr;
  const Json* category_id = member(body, "category_id");
  // With no category given the ingredient goes to the organisation's "general" category, which is
  // created the first time it is needed.
  if (is_none(category_id)) {
    category = categories.first_where([&](const Row& c) {
      return text_of(c, "org_id") == org && text_of(c, "slug") == std::optional<std::string>("general");
    });
    if (category == nullptr) {
      Json general = Json::object();
      general.add("org_id", org);
      general.add("name", "General");
      general.add("slug", "general");
      general.add("sort_order", int64_t{0});
      general.add("is_packaging", false);
      // The category list counts ingredients afresh when it answers, so this stored zero is not
      // what it shows.
      general.add("ingredient_count", int64_t{0});
      category = &categories.insert(general);
    }
  } else {
    category = categories.find(text_form(*category_id));
    // A category of another organisation gets the same answer as an unknown one.
    if (category == nullptr || text_of(*category, "org_id") != org) {
      r.bad_request("Category does not belong to this organization");
    }
  }
  auto& ingredients = r.db->table("org_ingredients");
  // The comparison is exact after trimming, so "Oat milk" and "oat milk" can both exist. A deleted
  // ingredient does not block its name.
  if (ingredients.first_where([&](const Row& i) {
        return text_of(i, "org_id") == org && is_live(i) && text_of(i, "name") == name;
      }) != nullptr) {
    r.conflict("An ingredient with this name already exists in the catalog");
  }
  Json row = Json::object();
  row.add("org_id", org);
  row.add("name", name);
  // The category's name and slug are copied into the ingredient, so readers such as the studio's
  // slug_of need no second lookup.
  row.add("category_id", value_at(*category, "id"));
  row.add("category_name", value_at(*category, "name"));
  row.add("category_slug", value_at(*category, "slug"));
  row.add("unit", *unit);
  row.add("description", value_at(body, "description"));
  row.add("cost_per_unit", (cost && cost->is_number()) ? Json(cost->as_double().value_or(0)) : Json());
  // Copied as sent; a key missing from the body is stored as null.
  for (const char* key : {"supplier_id", "pack_unit", "pack_size", "yield_pct", "density_g_per_ml"}) {
    row.add(key, value_at(body, key));
  }
  row.add("is_active", true);
  return MockResponse::created(ingredients.insert(row));
}

}  // namespace

void register_recipes_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", api::recipes_paths::list_addon_ingredients_route, addon_recipe);
  server.on("POST", api::inventory_paths::create_catalog_item_route, create_ingredient);
}

}  // namespace palvo::app::mock
