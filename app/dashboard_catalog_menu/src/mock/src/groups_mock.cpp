// Modifier groups: four more seeded groups, group and option writes, option
// recipes, attachments to items and where a group is used. A group that swaps
// an ingredient (milk, coffee beans) is always a single choice, and the legacy
// add-on type older tills see follows what it swaps.
#include "menu_views.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

using namespace menu_rows;

// True only for the two strings that mark a swapping group. Null, a missing type or a non-string
// counts as false, so callers can pass a stored or a sent value unchecked.
bool is_swap_type(const Json& v) {
  return v.is_string() && (v.text() == "milk_type" || v.text() == "coffee_type");
}

// ---- Seed -----------------------------------------------------------------------------------------
struct SeedRecipe {
  const char* size_label;  // nullptr: every size
  // A seed key, not an id. The loader turns it into an id with MenuSeedIds::ingredient.
  const char* ingredient;
  // Taken to be in the ingredient's own unit already: the loader stores it as it stands, while
  // put_recipe converts what a client sends.
  double quantity;
};
// One option of a seeded group. Its place in the list becomes its sort value, so moving an entry
// changes the order shown.
struct GroupSeedOption {
  // Joined with the group's key to form the option id, so it needs to be unique only within its
  // group.
  const char* key;
  const char* name;
  const char* name_ar;
  int64_t price;
  bool is_default;
  // Key of the ingredient this option stands in for; nullptr is stored as a null
  // replaces_ingredient_id.
  const char* replaces;
  std::vector<SeedRecipe> recipe;
};
// One seeded group. These values are inserted as written, without force_swap_shape, so a swapping
// row must already say "single" with min and max of 0 or 1, as "beans" does.
struct SeedGroupRow {
  const char* key;
  const char* name;
  const char* name_ar;
  const char* selection;
  int64_t min;
  // No value means no upper limit and is stored as null.
  std::optional<int64_t> max;
  bool required;
  const char* effect;
  const char* legacy;
  // Category the group swaps, used for both the stored category id and the stored slug. nullptr
  // for groups whose effect is not "swaps".
  const char* swap_slug;
  bool active;
  // Keys of the items that get a link to this group; an empty list leaves the group unattached.
  std::vector<const char*> items;
  std::vector<GroupSeedOption> options;
};

// The table is built on the first call and shared afterwards. Two recipe lines for one ingredient
// are allowed when their size labels differ: the caramel topping takes 10 for every size and has a
// separate line of 15 for "Large".
const std::vector<SeedGroupRow>& seed_rows() {
  static const std::vector<SeedGroupRow> rows = {
      {"beans",
       "Coffee beans",
       "البن",
       "single",
       1,
       1,
       true,
       "swaps",
       "coffee_type",
       "coffee_bean",
       true,
       {"espresso", "americano", "cortado"},
       {{"house", "House blend", "الخلطة الأساسية", 0, true, "house_blend", {{nullptr, "house_blend", 1}}},
        {"ethiopia",
         "Ethiopia Yirgacheffe",
         "إثيوبيا يرغاتشيفي",
         2500,
         false,
         "ethiopia",
         {{nullptr, "ethiopia", 1}}}}},
      {"sweetness",
       "Sweetness",
       "درجة السكر",
       "single",
       1,
       1,
       true,
       "none",
       "sweetness",
       nullptr,
       true,
       {"turkish"},
       {{"plain", "Plain", "سادة", 0, false, nullptr, {}},
        {"hint", "A hint of sugar", "على الريحة", 0, false, nullptr, {}},
        {"medium", "Medium", "مظبوط", 0, true, nullptr, {}},
        {"sweet", "Sweet", "زيادة", 0, false, nullptr, {}}}},
      {"toppings",
       "Toppings",
       "الإضافات العلوية",
       "multi",
       0,
       2,
       false,
       "adds",
       "toppings",
       nullptr,
       true,
       {"frappe", "iced_mocha"},
       {{"caramel",
         "Caramel drizzle",
         "صوص كراميل",
         1000,
         false,
         nullptr,
         {{nullptr, "caramel_syrup", 10}, {"Large", "caramel_syrup", 15}}},
        {"chocolate",
         "Chocolate drizzle",
         "صوص شوكولاتة",
         1000,
         false,
         nullptr,
         {{nullptr, "chocolate_sauce", 10}, {"Large", "chocolate_sauce", 15}}},
        {"cream", "Whipped cream", "كريمة مخفوقة", 1500, false, nullptr, {{nullptr, "whipped_cream", 25}}}}},
      {"serving",
       "Serving cup",
       "نوع الكوب",
       "multi",
       0,
       std::nullopt,
       false,
       "none",
       "serving_cup",
       nullptr,
       false,
       {},
       {{"mug", "Ceramic mug", "كوب سيراميك", 0, true, nullptr, {}},
        {"paper", "Paper cup", "كوب ورقي", 0, false, nullptr, {}}}},
  };
  return rows;
}

// Builds the name_translations object shared by groups and options, with exactly the keys "en" and
// "ar".
Json names(const char* en, const char* ar) {
  Json out = Json::object();
  out.add("en", en);
  out.add("ar", ar);
  return out;
}

// The options the seeded order history refers to: never removed, only deactivated.
const std::set<std::string>& ordered_options() {
  // Filled once, on the first call. The ids belong to the "milk" and "extras" groups, which are
  // not among the four seeded here, so they must match the keys those groups are seeded with.
  static const std::set<std::string> ids = [] {
    std::set<std::string> out;
    for (const char* o : {"full", "skimmed", "oat", "almond", "coconut", "lactose_free"}) {
      out.insert(MenuSeedIds::option("milk", o));
    }
    for (const char* o : {"shot", "vanilla", "caramel", "hazelnut", "cream"}) {
      out.insert(MenuSeedIds::option("extras", o));
    }
    return out;
  }();
  return ids;
}

// Request handlers over the shared mock tables. The request's error calls (not_found, bad_request
// and the require checks) must not return: the lines after them use the value just checked. Most
// handlers therefore check the whole body first and write to the table last, so a refused request
// changes nothing.
class GroupsBackend {
 public:
  explicit GroupsBackend(MockDb& db) : db_(db) {}

  MockTable& groups() { return db_.table("modifier_groups"); }
  MockTable& links() { return db_.table("item_group_links"); }

  // Returns the stored row itself, so changes made through the reference are changes to the table.
  // The org check needs the row, which is why it comes after the lookup.
  Row& group(const MockRequest& r, std::string_view id) {
    Row* g = groups().find(id);
    if (g == nullptr) r.not_found("Modifier group not found");
    r.require_same_org(text_of(*g, "org_id"));
    return *g;
  }
  // A row that is no longer live is answered exactly like one that does not exist.
  Row& item(const MockRequest& r, std::string_view id) {
    Row* it = db_.table("menu_items").find(id);
    if (it == nullptr || !is_live(*it)) r.not_found("Menu item not found");
    r.require_same_org(text_of(*it, "org_id"));
    return *it;
  }
  // The option and the group holding it (the first in table and list order).
  std::pair<Row*, std::string> option(const MockRequest& r, std::string_view id) {
    // Options have no table of their own; they sit inside their group's row, so finding one means
    // walking the groups.
    for (Row& g : groups().rows()) {
      for (const Json& o : list_or_empty(member(g, "options")).items()) {
        if (text_of(o, "id") == id) {
          // An option carries no org_id, so access is judged by the group that holds it.
          r.require_same_org(text_of(g, "org_id"));
          // Hands back the id, not a pointer to the option, because adding, sorting or erasing
          // options moves them. Callers fetch the option with option_in when they need it.
          return {&g, std::string(id)};
        }
      }
    }
    r.not_found("Modifier option not found");
  }
  // The pointer leads into the group's option array and goes stale once that array is grown,
  // sorted or erased from. Gives nullptr when the list is missing, is not an array or lacks the
  // id.
  static Json* option_in(Row& g, const std::string& id) {
    Json* list = g.find("options");
    if (list == nullptr || !list->is_array()) return nullptr;
    for (Json& o : list->items()) {
      if (text_of(o, "id") == id) return &o;
    }
    return nullptr;
  }

  // ---- Type rules --------------------------------------------------------------------------------
  static void check_selection(const MockRequest& r, const Json* v) {
    // Absent and null both pass, which lets a PATCH leave the field out. create_group insists on a
    // string before it calls this.
    if (is_none(v)) return;
    if (!(v->is_string() && (v->text() == "single" || v->text() == "multi"))) {
      r.bad_request("selection_type must be 'single' or 'multi'");
    }
  }
  // Unlike check_selection this refuses null, so callers must supply a default or the stored value
  // first.
  static void check_effect(const MockRequest& r, const Json& v) {
    if (!(v.is_string() && (v.text() == "none" || v.text() == "adds" || v.text() == "swaps"))) {
      r.bad_request("effect must be 'none', 'adds' or 'swaps'");
    }
  }
  // Both checks the category and fetches its slug. A category of another organization gets the
  // same answer as an unknown one. A category without a slug yields an empty string, which
  // derive_type treats like any category other than milk or coffee beans.
  std::string category_slug(const MockRequest& r, const std::string& org, const Json& category_id) {
    const Row* c = db_.table("ingredient_categories").find(text_form(category_id));
    if (c == nullptr || text_of(*c, "org_id") != org) r.bad_request("Swap category not found in this organization");
    return text_of(*c, "slug").value_or("");
  }
  // Must run before derive_type, which calls text() on any given value that is not null and so
  // relies on it being a string.
  static void check_legacy_type(const MockRequest& r, const std::optional<Json>& given) {
    if (given && !given->is_null() && !given->is_string()) {
      r.bad_request("Json deserialize error: invalid type: legacy_addon_type");
    }
  }
  // The legacy add-on type to store; `given` is none when the request did not name the field.
  static Json derive_type(const MockRequest& r, const std::string& effect, const std::optional<std::string>& slug,
                          const std::optional<Json>& given, const Json& current) {
    if (effect != "swaps") {
      // A milk or coffee type makes a group a swap, so it cannot be asked for together with
      // another effect.
      if (given && is_swap_type(*given)) {
        r.bad_request("'" + given->text() + "' groups swap an ingredient; set effect to 'swaps'");
      }
      // A null that was sent is kept as null here and so clears the type. In the swapping case
      // below, null counts as no choice.
      if (given) return *given;
      // A group that stops swapping must lose its swap type: "milk_type" becomes "extra", while
      // "toppings" stays "toppings".
      return is_swap_type(current) ? Json("extra") : current;
    }
    // Milk and coffee beans each have one fixed legacy type. For these two the client may leave
    // the type out, send null or repeat the right value, but not choose another: slug "milk" with
    // "coffee_type" is refused, and with null it gives "milk_type".
    std::optional<std::string> implied;
    if (slug == std::optional<std::string>("milk")) implied = "milk_type";
    if (slug == std::optional<std::string>("coffee_bean")) implied = "coffee_type";
    if (implied) {
      if (given && !given->is_null() && given->text() != *implied) {
        r.bad_request("a group that swaps this category is presented to old tills as '" + *implied + "', not '" +
                      given->text() + "'");
      }
      return Json(*implied);
    }
    // Reached only when the category is neither milk nor coffee beans, so a milk or coffee type
    // would tell old tills the wrong thing.
    if (given && is_swap_type(*given)) {
      r.bad_request("'" + given->text() + "' swaps milk / coffee beans; pick that category as the swap target");
    }
    if (given && !given->is_null()) return *given;
    // With no usable choice sent, the current type stays unless it is null or belongs to milk or
    // coffee; then it becomes "extra".
    return (current.is_null() || is_swap_type(current)) ? Json("extra") : current;
  }
  // Makes a swapping group a single choice whatever the client asked for, with no error. Either
  // sign is enough: effect "swaps" or a milk or coffee legacy type. It reads the stored row, so it
  // must run after both fields have been written.
  static void force_swap_shape(Row& g) {
    if (text_of(g, "effect") != std::optional<std::string>("swaps") &&
        !is_swap_type(value_at(g, "legacy_addon_type"))) {
      return;
    }
    set_member(g, "selection_type", "single");
    set_member(g, "max_selections", int64_t{1});
    // A swap can be optional or required, but never asks for more than one: a minimum of 3 becomes
    // 1, -2 becomes 0, and a missing one becomes 0.
    set_member(g, "min_selections", std::clamp<int64_t>(truncated(member(g, "min_selections")).value_or(0), 0, 1));
  }
  // Tells usage which ingredient category the group swaps. The stored slug counts only while the
  // effect is "swaps"; otherwise the legacy type decides, so a group with effect "adds" and type
  // "milk_type" still gives "milk". No value means the group swaps nothing.
  static std::optional<std::string> swap_slug(const Row& g) {
    const auto slug = text_of(g, "swap_category_slug");
    if (text_of(g, "effect") == std::optional<std::string>("swaps") && slug) return slug;
    const auto type = text_of(g, "legacy_addon_type");
    if (type == std::optional<std::string>("milk_type")) return std::string("milk");
    if (type == std::optional<std::string>("coffee_type")) return std::string("coffee_bean");
    return std::nullopt;
  }

  // Whole numbers from any JSON number, cut toward zero; anything else but null is refused.
  static std::optional<int64_t> whole(const MockRequest& r, const Json& body, const char* key) {
    const Json* v = member(body, key);
    // Absent and null look the same to the caller. Where null has its own meaning, as for
    // max_selections in patch_group, the caller must test for the key itself.
    if (is_none(v)) return std::nullopt;
    // 2.9 becomes 2 and -2.9 becomes -2.
    const auto n = truncated(v);
    if (!n) r.bad_request(std::string("Json deserialize error: invalid type: ") + key);
    return n;
  }
  // Accepts only real JSON booleans, so 1 or "true" is refused. Absent and null both mean the
  // field was not given.
  static std::optional<bool> flag(const MockRequest& r, const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (is_none(v)) return std::nullopt;
    if (!v->is_bool()) r.bad_request(std::string("Json deserialize error: invalid type: ") + key);
    return v->as_bool();
  }

  // ---- Groups ------------------------------------------------------------------------------------
  MockResponse create_group(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    // The owner comes from the caller's claims; an org_id in the body is not read.
    const std::string org = claims_org(r);
    const Json body = r.json();
    const Json* name = member(body, "name");
    if (name == nullptr || !name->is_string()) r.bad_request("Json deserialize error: missing field `name`");
    const Json* selection = member(body, "selection_type");
    if (selection == nullptr || !selection->is_string()) {
      r.bad_request("Json deserialize error: missing field `selection_type`");
    }
    check_selection(r, selection);
    const Json category = value_at(body, "swap_category_id");
    std::optional<std::string> slug;
    if (!category.is_null()) slug = category_slug(r, org, category);
    const Json* effect_value = member(body, "effect");
    std::optional<Json> given;
    // A null that was sent still counts as given, which derive_type tells apart from a field left
    // out.
    if (const Json* g = member(body, "legacy_addon_type")) given = *g;
    check_legacy_type(r, given);
    std::string effect = "adds";
    // Stands only when the body names no effect. The type is then stored as sent next to effect
    // "adds", even "milk_type", and force_swap_shape still turns such a group into a single
    // choice.
    Json legacy = given.value_or(Json());
    if (!is_none(effect_value)) {
      check_effect(r, *effect_value);
      effect = effect_value->text();
      // A category and effect "swaps" must come together: either one without the other is refused.
      if (effect == "swaps" && category.is_null()) r.bad_request("effect 'swaps' needs swap_category_id");
      if (effect != "swaps" && !category.is_null()) r.bad_request("swap_category_id is only valid with effect 'swaps'");
      legacy = derive_type(r, effect, slug, given, Json());
    } else if (!category.is_null()) {
      r.bad_request("swap_category_id is only valid with effect 'swaps'");
    }
    // All numbers and flags are read before the insert, so a wrong type cannot leave a half-made
    // group behind.
    const auto min = whole(r, body, "min_selections");
    const auto max = whole(r, body, "max_selections");
    const auto sort = whole(r, body, "sort");
    const auto required = flag(r, body, "is_required");
    const Json* tr = member(body, "name_translations");
    Json row = Json::object();
    row.add("id", db_.new_id("modifier_groups"));
    row.add("org_id", org);
    row.add("name", *name);
    // Translations that are not an object are replaced by an empty object, not refused.
    row.add("name_translations", (tr && tr->is_object()) ? *tr : Json::object());
    row.add("selection_type", *selection);
    row.add("min_selections", min.value_or(0));
    // Null stands for no upper limit.
    row.add("max_selections", max ? Json(*max) : Json());
    row.add("is_required", required.value_or(false));
    row.add("sort", sort.value_or(0));
    row.add("is_active", true);
    row.add("legacy_addon_type", legacy);
    row.add("effect", effect);
    row.add("swap_category_id", category.is_null() ? Json() : Json(text_form(category)));
    row.add("swap_category_slug", slug ? Json(*slug) : Json());
    row.add("is_item_options", false);
    row.add("options", Json::array());
    Row& stored = groups().insert(row, false);
    // Works on the stored row, so the reply already shows the forced selection type and limits.
    force_swap_shape(stored);
    return MockResponse::created(stored);
  }

  // Works out the new values in local copies, writes them near the end and shapes the row last.
  // Effect, category, slug and legacy type depend on one another, so a change to one of them runs
  // the rules for all four.
  MockResponse patch_group(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& g = group(r, r.param("id"));
    const std::string org = text_of(g, "org_id").value_or("");
    const Json body = r.json();
    check_selection(r, member(body, "selection_type"));
    // Starting from the stored values lets the writes at the end run in every case: if the body
    // touches none of these fields, they write back what was there.
    Json effect = value_at(g, "effect");
    Json category = value_at(g, "swap_category_id");
    Json slug = value_at(g, "swap_category_slug");
    Json legacy = value_at(g, "legacy_addon_type");
    const Json* body_effect = member(body, "effect");
    const Json* body_category = member(body, "swap_category_id");
    const Json* body_legacy = member(body, "legacy_addon_type");
    // A null effect counts as not sent, but a null category or legacy type counts as sent, since
    // null is a real value for those two.
    if (!is_none(body_effect) || body_category != nullptr || body_legacy != nullptr) {
      if (!is_none(body_effect)) effect = *body_effect;
      check_effect(r, effect);
      const bool swaps = effect.text() == "swaps";
      // A category in the body is taken even when null. If it is left out, changing to another
      // effect drops the old category: a "beans" group patched to effect "none" ends with a null
      // category and type "extra".
      if (body_category != nullptr) {
        category = *body_category;
      } else if (!swaps) {
        category = Json();
      }
      if (!swaps && !category.is_null()) r.bad_request("swap_category_id is only valid with effect 'swaps'");
      std::optional<std::string> new_slug;
      if (!category.is_null()) new_slug = category_slug(r, org, category);
      std::optional<Json> given;
      if (body_legacy != nullptr) given = *body_legacy;
      check_legacy_type(r, given);
      // The type the group would have after this request, needed to judge a swap that has no
      // category.
      const Json effective = given.value_or(legacy);
      if (swaps && category.is_null()) {
        // A swap without a category is accepted only if its legacy type already says milk or
        // coffee beans. For example, a group with effect "adds" and "milk_type" can be patched to
        // "swaps" alone; its slug stays null and swap_slug later reads "milk" from the type.
        if (!is_swap_type(effective)) r.bad_request("effect 'swaps' needs swap_category_id");
        legacy = effective;
      } else {
        legacy = derive_type(r, effect.text(), new_slug, given, legacy);
      }
      // The slug is always written together with the category id, so the two cannot drift apart.
      slug = new_slug ? Json(*new_slug) : Json();
      if (!category.is_null()) category = Json(text_form(category));
    }
    const auto min = whole(r, body, "min_selections");
    const auto sort = whole(r, body, "sort");
    const auto required = flag(r, body, "is_required");
    const auto active = flag(r, body, "is_active");
    // Three cases have to be told apart: no value leaves the limit alone, a JSON null removes it
    // and a number sets it.
    std::optional<Json> max;
    if (member(body, "max_selections") != nullptr) {
      const auto m = whole(r, body, "max_selections");
      max = m ? Json(*m) : Json();
    }
    if (const Json* v = member(body, "name"); !is_none(v)) {
      // This is the last check that can refuse the request and it comes before the first write.
      // Keep new checks above it, or a refused patch would leave the row half changed.
      if (!v->is_string()) r.bad_request("Json deserialize error: invalid type: name");
      set_member(g, "name", *v);
    }
    if (const Json* v = member(body, "name_translations"); v && v->is_object()) set_member(g, "name_translations", *v);
    if (const Json* v = member(body, "selection_type"); !is_none(v)) set_member(g, "selection_type", *v);
    if (required) set_member(g, "is_required", *required);
    if (active) set_member(g, "is_active", *active);
    if (min) set_member(g, "min_selections", *min);
    if (sort) set_member(g, "sort", *sort);
    if (max) set_member(g, "max_selections", *max);
    set_member(g, "effect", effect);
    set_member(g, "swap_category_id", category);
    set_member(g, "swap_category_slug", slug);
    set_member(g, "legacy_addon_type", legacy);
    // Must follow the writes above, because it overrides the selection type and limits according
    // to the new effect and legacy type.
    force_swap_shape(g);
    return MockResponse::ok(g);
  }

  // Removes the group only if nothing refers to it. A group that still has a link to an item, or
  // holds an option from the order history, is switched off instead. Seeded "toppings" is linked
  // to two items, so deleting it only sets is_active to false. The reply is the same in both
  // cases.
  MockResponse delete_group(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& g = group(r, r.param("id"));
    // A copy, since the row that g refers to may be removed below.
    const std::string id = text_of(g, "id").value_or("");
    bool keep = links().first_where([&](const Row& l) { return text_of(l, "group_id") == id; }) != nullptr;
    for (const Json& o : list_or_empty(member(g, "options")).items()) {
      keep = keep || ordered_options().count(text_of(o, "id").value_or("")) > 0;
    }
    if (keep) {
      set_member(g, "is_active", false);
    } else {
      groups().remove(id);
    }
    return MockResponse::empty();
  }

  // ---- Options -----------------------------------------------------------------------------------
  void check_ingredient(const MockRequest& r, const std::string& org, const Json& id) {
    const Row* ing = db_.table("org_ingredients").find(text_form(id));
    if (ing == nullptr || text_of(*ing, "org_id") != org || !is_live(*ing)) {
      r.bad_request("Ingredient not found in this organization's catalog");
    }
  }
  // Keeps the stored array itself in display order, so readers need not sort. It moves options
  // around, so pointers taken before the call must not be used after it.
  static void sort_options(Row& g) {
    Json* list = g.find("options");
    if (list == nullptr || !list->is_array()) return;
    auto& items = list->items();
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
      // A missing or non-numeric sort counts as 0.
      const double sa =
          member(a, "sort") && member(a, "sort")->is_number() ? member(a, "sort")->as_double().value_or(0) : 0;
      const double sb =
          member(b, "sort") && member(b, "sort")->is_number() ? member(b, "sort")->as_double().value_or(0) : 0;
      if (sa != sb) return sa < sb;
      // Equal sort values fall back to the name, and a stable sort keeps the existing order when
      // the names match too.
      return compare_json(member(a, "name"), member(b, "name")) < 0;
    });
  }

  // Adds an option with an empty recipe; the recipe is filled by put_recipe.
  MockResponse create_option(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& g = group(r, r.param("id"));
    const std::string org = text_of(g, "org_id").value_or("");
    const Json body = r.json();
    const Json* name = member(body, "name");
    if (name == nullptr || !name->is_string()) r.bad_request("Json deserialize error: missing field `name`");
    const Json* price = member(body, "price");
    if (price == nullptr || !price->is_number()) r.bad_request("Json deserialize error: missing field `price`");
    const Json replaces = value_at(body, "replaces_ingredient_id");
    if (!replaces.is_null()) check_ingredient(r, org, replaces);
    const auto is_default = flag(r, body, "is_default");
    const auto active = flag(r, body, "is_active");
    const Json* tr = member(body, "name_translations");
    Json o = Json::object();
    o.add("id", db_.new_id("modifier_options"));
    o.add("name", *name);
    o.add("name_translations", (tr && tr->is_object()) ? *tr : Json::object());
    // Prices are kept as whole numbers, cut toward zero: 12.9 is stored as 12.
    o.add("price", truncated(price).value_or(0));
    o.add("is_default", is_default.value_or(false));
    o.add("is_active", active.value_or(true));
    // A new option starts at 0 whatever the body holds, so it ties with the seeded first option
    // and the name decides which comes first. patch_option can change it later.
    o.add("sort", int64_t{0});
    o.add("replaces_ingredient_id", replaces);
    o.add("recipe", Json::array());
    // Read before the option is moved into the list, since it is needed afterwards to find the
    // option again.
    const std::string id = text_of(o, "id").value_or("");
    Json* list = g.find("options");
    // Repairs a row whose option list is missing or is not an array, then looks it up again
    // because the value has been replaced.
    if (list == nullptr || !list->is_array()) {
      set_member(g, "options", Json::array());
      list = g.find("options");
    }
    list->push(std::move(o));
    sort_options(g);
    // Looked up afresh, because the push and the sort may both have moved the option.
    return MockResponse::created(*option_in(g, id));
  }

  MockResponse patch_option(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    auto [g, id] = option(r, r.param("id"));
    const std::string org = text_of(*g, "org_id").value_or("");
    const Json body = r.json();
    const Json* replaces = member(body, "replaces_ingredient_id");
    if (!is_none(replaces)) check_ingredient(r, org, *replaces);
    const auto price = whole(r, body, "price");
    const auto sort = whole(r, body, "sort");
    const auto is_default = flag(r, body, "is_default");
    const auto active = flag(r, body, "is_active");
    // Valid only until sort_options runs below; the reply therefore fetches the option again.
    Json& o = *option_in(*g, id);
    if (const Json* v = member(body, "name"); !is_none(v)) {
      // Nothing has been written before this check, so a name of the wrong type leaves the option
      // as it was.
      if (!v->is_string()) r.bad_request("Json deserialize error: invalid type: name");
      set_member(o, "name", *v);
    }
    if (const Json* v = member(body, "name_translations"); v && v->is_object()) set_member(o, "name_translations", *v);
    if (is_default) set_member(o, "is_default", *is_default);
    if (active) set_member(o, "is_active", *active);
    if (price) set_member(o, "price", *price);
    if (sort) set_member(o, "sort", *sort);
    // Null is written and clears the replaced ingredient, while a missing key leaves it alone.
    if (replaces != nullptr) set_member(o, "replaces_ingredient_id", *replaces);
    // A new sort value or name can change the option's place in the list.
    sort_options(*g);
    return MockResponse::ok(*option_in(*g, id));
  }

  MockResponse delete_option(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    // Named apart: a lambda may not capture a structured binding in clang 14.
    auto found = option(r, r.param("id"));
    auto& g = found.first;
    const auto& id = found.second;
    // Options that seeded orders refer to stay in the group and are only switched off, so the
    // references still resolve.
    if (ordered_options().count(id) > 0) {
      set_member(*option_in(*g, id), "is_active", false);
    } else {
      // The list is known to be an array, because option() has just found the id in it.
      auto& items = g->find("options")->items();
      items.erase(std::remove_if(items.begin(), items.end(), [&](const Json& o) { return text_of(o, "id") == id; }),
                  items.end());
    }
    return MockResponse::empty();
  }

  // Replaces an option's whole recipe. Each line is checked, converted to the ingredient's base
  // unit and collected; only when every line has passed is the recipe written, so one bad line
  // leaves the old recipe in place. An empty array clears it.
  MockResponse put_recipe(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    auto [g, id] = option(r, r.param("id"));
    const std::string org = text_of(*g, "org_id").value_or("");
    // The body is a bare array, not an object with a field.
    if (!r.body || !r.body->is_array()) r.bad_request("Json deserialize error: expected a sequence");
    CatalogMenuData data(db_);
    // A copy of the old recipe, from which each new line looks up its previous quantity.
    const Json former = value_at(*option_in(*g, id), "recipe");
    std::vector<std::pair<std::string, std::optional<std::string>>> seen;
    std::vector<Json> lines;
    for (const Json& l : r.body->items()) {
      const Json* ing = member(l, "ingredient_id");
      const Json* q = member(l, "quantity");
      const Json* unit = member(l, "unit");
      if (ing == nullptr || !ing->is_string() || q == nullptr || !q->is_number() || unit == nullptr ||
          !unit->is_string()) {
        r.bad_request("Json deserialize error: invalid recipe line");
      }
      const auto label = clean_opt(member(l, "size_label"));
      // Ingredient and size label together identify a line. The same syrup may appear once for
      // every size and once for "Large", but not twice for "Large".
      if (std::find(seen.begin(), seen.end(), std::make_pair(ing->text(), label)) != seen.end()) {
        r.bad_request("Duplicate ingredient in option recipe");
      }
      seen.emplace_back(ing->text(), label);
      const Row* row = db_.table("org_ingredients").find(ing->text());
      if (row == nullptr || text_of(*row, "org_id") != org || !is_live(*row)) {
        r.bad_request("Linked ingredient not found in this organization's catalog");
      }
      const std::string base_unit = text_of(*row, "unit").value_or("");
      const double quantity = q->as_double().value_or(0);
      // The old stored quantity for the same ingredient and size, handed to stored_of with the new
      // one. It has no value when the line is new.
      std::optional<double> previous;
      for (const Json& f : list_or_empty(&former).items()) {
        if (text_of(f, "ingredient_id") == ing->text() && clean_opt(member(f, "size_label")) == label) {
          previous = js_number(member(f, "quantity"));
          break;
        }
      }
      std::optional<double> stored = data.stored_of(ing, quantity, unit->text(), base_unit, previous);
      if (!stored) {
        // Own conversion for when stored_of gives no result. It needs both units to be known and
        // of one family, so a weight cannot become a volume.
        const auto from = unit_family(unit->text());
        const auto to = unit_family(base_unit);
        if (!from || !to || from->family != to->family) {
          r.bad_request("cannot convert " + unit->text() + " to " + base_unit);
        }
        // Converts through the family factors and rounds to three decimals, halves upward. If g
        // has factor 1 and kg 1000, 2.4 g becomes 0.0024 kg and is stored as 0.002.
        stored = std::floor(quantity * from->factor / to->factor * 1000.0 + 0.5) / 1000.0;
      }
      // Catches amounts lost to rounding: with the same factors, 0.4 g in kg rounds to 0 and is
      // refused. A quantity sent as 0 is allowed.
      if (quantity > 0 && !(*stored > 0)) {
        r.bad_request("quantity " + js_number_text(quantity) + " " + unit->text() + " is too small for base unit " +
                      base_unit + " (rounds to 0)");
      }
      Json line = Json::object();
      line.add("ingredient_id", *ing);
      line.add("ingredient_name", data.ingredient_name(ing));
      line.add("quantity", *stored);
      line.add("usable_quantity", usable_qty(*stored, data.ingredient_num(ing, "yield_pct")));
      // The base unit, not the unit the client sent, because the quantity beside it has been
      // converted.
      line.add("unit", base_unit);
      line.add("size_label", label ? Json(*label) : Json());
      lines.push_back(std::move(line));
    }
    // Lines for every size come first, then by size label, then by ingredient name. A caramel line
    // without a label therefore precedes the one for "Large".
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
      const bool la = is_none(member(a, "size_label")), lb = is_none(member(b, "size_label"));
      if (la != lb) return la;
      if (int c = compare_json(member(a, "size_label"), member(b, "size_label")); c != 0) return c < 0;
      return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
    });
    // The stored lines also hold the ingredient name and usable quantity; the reply carries just
    // the four keys listed below.
    Json recipe = Json::array();
    Json reply = Json::array();
    for (const Json& l : lines) {
      Json e = Json::object();
      for (const char* key : {"ingredient_id", "quantity", "unit", "size_label"}) e.add(key, value_at(l, key));
      reply.push(std::move(e));
      recipe.push(l);
    }
    set_member(*option_in(*g, id), "recipe", std::move(recipe));
    return MockResponse::ok(reply);
  }

  // ---- Attachments and where-used ----------------------------------------------------------------
  MockResponse put_attachments(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const auto org = text_of(it, "org_id");
    const Json body = r.json();
    std::vector<std::string> ids;
    std::vector<Json> built;
    int64_t i = 0;
    for (const Json& e : list_field(r, body, "groups").items()) {
      // The position in the request, used as the sort value when an entry gives none.
      const int64_t index = i++;
      const auto gid = text_of(e, "group_id");
      const Row* g = gid ? groups().find(*gid) : nullptr;
      // An entry without a group_id is treated like an unknown group. The group must belong to the
      // item's own organization.
      if (g == nullptr || text_of(*g, "org_id") != org) r.bad_request("Modifier group not found in this organization");
      if (std::find(ids.begin(), ids.end(), *gid) != ids.end())
        r.bad_request("A group can be attached to an item once");
      ids.push_back(*gid);
      const Json* included = member(e, "included_option_ids");
      if (!is_none(included)) {
        for (const Json& oid : list_or_empty(included).items()) {
          bool found = false;
          // Each listed id must be an option of this very group, or usage and studio would refer
          // to options they cannot find.
          for (const Json& o : list_or_empty(member(*g, "options")).items()) found = found || value_at(o, "id") == oid;
          if (!found) r.bad_request("included_option_ids must be options of the group");
        }
      }
      // A group that was already attached keeps its link id, so ids held by a client survive a
      // save.
      const Row* current = links().first_where(
          [&](const Row& l) { return text_of(l, "menu_item_id") == item_id && text_of(l, "group_id") == gid; });
      // Values of the wrong type are quietly dropped here, unlike in whole: the sort falls back to
      // the position and the overrides to null, which means the group's own value applies.
      const auto sort = truncated(member(e, "sort"));
      const auto min = truncated(member(e, "min_override"));
      const auto max = truncated(member(e, "max_override"));
      const Json* required = member(e, "is_required_override");
      Json a = Json::object();
      a.add("id", current ? value_at(*current, "id") : Json(db_.new_id("item_group_links")));
      a.add("menu_item_id", item_id);
      a.add("group_id", *gid);
      a.add("sort", sort.value_or(index));
      a.add("min_override", min ? Json(*min) : Json());
      a.add("max_override", max ? Json(*max) : Json());
      a.add("is_required_override", (required && required->is_bool()) ? *required : Json());
      // Null offers every option of the group, whereas an empty list is kept and offers none.
      a.add("included_option_ids", (included && included->is_array()) ? *included : Json());
      built.push_back(std::move(a));
    }
    // The old links go only after the whole list has been built, since the loop above reads them
    // for their ids and may still refuse an entry.
    links().remove_where([&](const Row& l) { return text_of(l, "menu_item_id") == item_id; });
    for (const Json& a : built) links().insert(a, false);
    return MockResponse::ok(studio(*db_.table("menu_items").find(item_id)));
  }

  // Finds the option that matches what the item is made with. It walks the item's active sizes and
  // their recipe lines, looks for an ingredient in the swapped category, and returns the first
  // candidate tied to it. An item whose recipe uses the house blend gets the "house" option of
  // "beans".
  std::optional<std::string> default_option(const Row& item, const std::vector<const Json*>& offered,
                                            const std::string& slug) {
    CatalogMenuData data(db_);
    std::vector<const Json*> candidates;
    for (const Json* o : offered) {
      // An inactive option cannot be chosen, so it is never the default.
      if (is_true(member(*o, "is_active"))) candidates.push_back(o);
    }
    // The order matters when several options use the same ingredient: the lowest sort wins, then
    // the name.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Json* a, const Json* b) {
      const int64_t sa = int_of(*a, "sort"), sb = int_of(*b, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(*a, "name"), member(*b, "name")) < 0;
    });
    for (const Row* s : data.sizes_of(text_of(item, "id").value_or(""))) {
      if (!is_true(member(*s, "is_active"))) continue;
      for (const Row* l : data.lines_of(text_of(*s, "id").value_or(""))) {
        const Row* ing = data.ingredient(member(*l, "ingredient_id"));
        if (ing == nullptr || text_of(*ing, "category_slug") != slug) continue;
        const Json ing_id = value_at(*ing, "id");
        for (const Json* o : candidates) {
          // An option matches if it replaces the ingredient or has it in its own recipe.
          bool holds = value_at(*o, "replaces_ingredient_id") == ing_id;
          for (const Json& rl : list_or_empty(member(*o, "recipe")).items()) {
            holds = holds || value_at(rl, "ingredient_id") == ing_id;
          }
          // If no candidate matches this ingredient, the search goes on with later lines and
          // sizes.
          if (holds) return text_of(*o, "id");
        }
      }
    }
    return std::nullopt;
  }

  // Lists the live items a group is attached to, with the rules that apply there once the link's
  // overrides are counted in.
  MockResponse usage(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const Row& g = group(r, r.param("id"));
    const std::string gid = text_of(g, "id").value_or("");
    const auto slug = swap_slug(g);
    std::vector<Json> records;
    for (const Row& link : links().view()) {
      if (text_of(link, "group_id") != gid) continue;
      const auto item_id = text_of(link, "menu_item_id");
      const Row* it = item_id ? db_.table("menu_items").find(*item_id) : nullptr;
      // Links whose item is missing or no longer live are left out of the report.
      if (it == nullptr || !is_live(*it)) continue;
      const Json* included = member(link, "included_option_ids");
      // Points into the group's own options, which stay put because this request writes nothing.
      std::vector<const Json*> offered;
      for (const Json& o : list_or_empty(member(g, "options")).items()) {
        if (included && included->is_array()) {
          const auto& list = included->items();
          if (std::find(list.begin(), list.end(), value_at(o, "id")) == list.end()) continue;
        }
        offered.push_back(&o);
      }
      const auto cat_id = text_of(*it, "category_id");
      const Row* category = cat_id ? db_.table("categories").find(*cat_id) : nullptr;
      // Only a null or missing override falls back to the group's value; an override of false or 0
      // is used as it is.
      const auto pick = [&](const char* override_key, const char* group_key) {
        const Json* v = member(link, override_key);
        return is_none(v) ? value_at(g, group_key) : *v;
      };
      // Counts the offered options that are active, not the length of the list: three included
      // options with one switched off give 2.
      int64_t active = 0;
      for (const Json* o : offered) active += is_true(member(*o, "is_active")) ? 1 : 0;
      // A default is worked out only for groups that swap an ingredient; others report null.
      const auto def = slug ? default_option(*it, offered, *slug) : std::nullopt;
      Json e = Json::object();
      e.add("item_id", value_at(*it, "id"));
      e.add("item_name", value_at(*it, "name"));
      e.add("item_is_active", value_at(*it, "is_active"));
      e.add("category_id", value_at(*it, "category_id"));
      e.add("category_name", category ? value_at(*category, "name") : Json());
      e.add("is_required", pick("is_required_override", "is_required"));
      e.add("min_selections", pick("min_override", "min_selections"));
      e.add("max_selections", pick("max_override", "max_selections"));
      e.add("legacy_origin", Json());
      e.add("included_option_ids", included ? *included : Json());
      e.add("included_option_count", active);
      e.add("default_option_id", def ? Json(*def) : Json());
      e.add("warnings", Json::array());
      records.push_back(std::move(e));
    }
    // Sorted by item name, with the id settling equal names so that the order is the same on each
    // read.
    std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
      if (int c = compare_json(member(a, "item_name"), member(b, "item_name")); c != 0) return c < 0;
      return compare_json(member(a, "item_id"), member(b, "item_id")) < 0;
    });
    Json out = Json::array();
    for (Json& e : records) out.push(std::move(e));
    return MockResponse::ok(out);
  }

  // ---- Item reads for a server without the items and studio groups ------------------------------
  Json line_out(const Json& line, const Json& id, CatalogMenuData& data) {
    const Json* ing = member(line, "ingredient_id");
    const double q = js_number(member(line, "quantity"));
    // A quantity that is not a finite number is shown as null, and the usable quantity is worked
    // out from that same value.
    const Json qj = std::isfinite(q) ? Json(q) : Json();
    Json out = Json::object();
    out.add("id", id);
    out.add("ingredient_id", ing ? *ing : Json());
    out.add("ingredient_name", data.ingredient_name(ing));
    out.add("quantity", qj);
    out.add("usable_quantity", data.usable_of(ing, &qj));
    out.add("unit", value_at(line, "unit"));
    out.add("size_label", value_at(line, "size_label"));
    out.add("source", value_at(line, "source"));
    const auto cost = data.line_cost(line);
    // An unknown cost is null, so it cannot be mistaken for a cost of 0.
    out.add("line_cost_piastres", cost ? Json(*cost) : Json());
    return out;
  }

  // Builds the full editing view of one item: its sizes with recipes and costs, then its attached
  // groups with every option. Also serves as the reply to put_attachments.
  Json studio(const Row& it) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(it, "id").value_or("");
    Json out = Json::object();
    for (const char* key : {"id", "org_id", "name", "name_translations", "description", "category_id", "is_active"}) {
      out.add(key, value_at(it, key));
    }
    // The revision, availability, options and recipe steps are fixed values here, not read from
    // any table.
    out.add("catalog_revision", int64_t{1});
    Json availability = Json::object();
    availability.add("branches", Json::array());
    availability.add("org_active", true);
    out.add("availability", std::move(availability));
    out.add("options", Json::array());
    out.add("recipe_steps", Json::array());
    Json sizes = Json::array();
    for (const Row* s : data.sizes_of(item_id)) {
      const auto lines = data.lines_of(text_of(*s, "id").value_or(""));
      const auto cost = data.cost_of(std::vector<const Json*>(lines.begin(), lines.end()));
      Json recipe = Json::array();
      for (const Row* l : lines) recipe.push(line_out(*l, value_at(*l, "id"), data));
      Json e = Json::object();
      e.add("id", value_at(*s, "id"));
      e.add("label", value_at(*s, "label"));
      e.add("price", CatalogMenuData::price_of(*s, it));
      e.add("is_active", value_at(*s, "is_active"));
      e.add("sort", int_of(*s, "sort"));
      e.add("base_id", value_at(*s, "base_id"));
      e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      // Sent beside the cost so a reader can tell a full sum from one that lacks some ingredient's
      // cost.
      e.add("cost_incomplete", cost.missing);
      e.add("recipe", std::move(recipe));
      sizes.push(std::move(e));
    }
    out.add("sizes", std::move(sizes));
    std::vector<const Row*> item_links;
    for (const Row& l : links().view()) {
      if (text_of(l, "menu_item_id") == item_id) item_links.push_back(&l);
    }
    // Links with the same sort value keep their table order.
    std::stable_sort(item_links.begin(), item_links.end(),
                     [](const Row* a, const Row* b) { return int_of(*a, "sort") < int_of(*b, "sort"); });
    Json attached = Json::array();
    for (const Row* l : item_links) {
      const auto gid = text_of(*l, "group_id");
      const Row* g = gid ? groups().find(*gid) : nullptr;
      // A link to a group that no longer exists is skipped.
      if (g == nullptr) continue;
      const auto pick = [&](const char* override_key, const char* group_key) {
        const Json* v = member(*l, override_key);
        return is_none(v) ? value_at(*g, group_key) : *v;
      };
      const Json* included = member(*l, "included_option_ids");
      Json options = Json::array();
      // Options outside the link's list are still shown here, marked as not included, so they can
      // be switched on. usage leaves them out instead.
      for (const Json& o : list_or_empty(member(*g, "options")).items()) {
        const std::string oid = text_of(o, "id").value_or("");
        bool in = true;
        if (included && included->is_array()) {
          in = std::find(included->items().begin(), included->items().end(), Json(oid)) != included->items().end();
        }
        const auto cost = data.option_cost(o);
        Json recipe = Json::array();
        size_t i = 0;
        for (const Json& rl : list_or_empty(member(o, "recipe")).items()) {
          // The id is made from the option id and the line's position, so it names a place in the
          // recipe rather than an ingredient: after a reorder the same id stands for another line.
          recipe.push(line_out(rl, Json(mock_uuid("option-line:" + oid + ":" + std::to_string(i++))), data));
        }
        Json e = Json::object();
        e.add("id", oid);
        e.add("name", value_at(o, "name"));
        e.add("price", value_at(o, "price"));
        e.add("is_active", value_at(o, "is_active"));
        e.add("is_default", value_at(o, "is_default"));
        e.add("included", in);
        e.add("replaces_ingredient_id", value_at(o, "replaces_ingredient_id"));
        e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
        e.add("cost_incomplete", cost.missing);
        e.add("recipe", std::move(recipe));
        options.push(std::move(e));
      }
      Json a = Json::object();
      a.add("attachment_id", value_at(*l, "id"));
      a.add("group_id", *gid);
      for (const char* key : {"name", "name_translations", "legacy_addon_type", "selection_type"}) {
        a.add(key, value_at(*g, key));
      }
      a.add("is_required", pick("is_required_override", "is_required"));
      a.add("min", pick("min_override", "min_selections"));
      a.add("max", pick("max_override", "max_selections"));
      a.add("sort", int_of(*l, "sort"));
      a.add("options", std::move(options));
      attached.push(std::move(a));
    }
    out.add("modifier_groups", std::move(attached));
    return out;
  }

  // Starts from a copy of the stored item and adds its sizes plus several lists that are always
  // empty here.
  Json menu_item_full(const Row& it) {
    CatalogMenuData data(db_);
    Json out = it;
    std::vector<Json> all;
    for (const Row* s : data.sizes_of(text_of(it, "id").value_or(""))) {
      Json e = Json::object();
      for (const char* key : {"id", "menu_item_id", "label", "price_override", "is_active"})
        e.add(key, value_at(*s, key));
      all.push_back(std::move(e));
    }
    std::vector<Json> named;
    for (const Json& e : all) {
      // An item's "one_size" entry appears in all_sizes but not in sizes, so an item with nothing
      // else has an empty sizes list.
      if (text_of(e, "label") != std::optional<std::string>("one_size")) named.push_back(e);
    }
    std::stable_sort(named.begin(), named.end(), [](const Json& a, const Json& b) {
      return compare_json(member(a, "label"), member(b, "label")) < 0;
    });
    Json all_list = Json::array(), named_list = Json::array();
    // The entries can be moved out because named holds its own copies.
    for (Json& e : all) all_list.push(std::move(e));
    for (Json& e : named) named_list.push(std::move(e));
    set_member(out, "all_sizes", std::move(all_list));
    set_member(out, "sizes", std::move(named_list));
    for (const char* key : {"addon_slots", "allowed_addon_ids", "optional_fields", "recipes"}) {
      set_member(out, key, Json::array());
    }
    return out;
  }

  MockResponse list_items(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    // Checked before the query, whose filter uses the same org_id.
    r.require_same_org(org);
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    if (const auto cat = r.q("category_id")) q.filters.emplace_back("category_id", Json(*cat));
    q.where = [](const Row& row) { return is_live(row); };
    Json out = Json::array();
    // Returns the rows as stored, without the size lists that get_item adds.
    for (const Row* row : db_.table("menu_items").query(q, std::string("name"))) out.push(*row);
    return MockResponse::ok(out);
  }
  MockResponse get_item(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    return MockResponse::ok(menu_item_full(item(r, r.param("id"))));
  }
  MockResponse get_studio(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    return MockResponse::ok(studio(item(r, r.param("id"))));
  }

 private:
  // Held by reference, so the database must outlive the routes that use this object.
  MockDb& db_;
};

}  // namespace

// Turns the seed rows into stored groups, nested options and item links. It can be called again:
// once "beans" is present it does nothing.
void load_groups_seed(MockDb& db) {
  auto& groups = db.table("modifier_groups");
  // Only "beans" is looked for, so it stands for the whole set.
  if (groups.find(MenuSeedIds::group("beans")) != nullptr) return;
  CatalogMenuData data(db);
  // Taken before the first insert, since the table grows in the loop. With 5 groups already there,
  // the new ones get sort values 5 to 8.
  const int64_t before = static_cast<int64_t>(groups.length());
  int64_t position = 0;
  auto& links = db.table("item_group_links");
  for (const SeedGroupRow& g : seed_rows()) {
    Json options = Json::array();
    int64_t sort = 0;
    for (const GroupSeedOption& o : g.options) {
      Json recipe = Json::array();
      for (const SeedRecipe& line : o.recipe) {
        const Json ing(MenuSeedIds::ingredient(line.ingredient));
        const Row* row = data.ingredient(&ing);
        Json l = Json::object();
        l.add("ingredient_id", ing);
        l.add("ingredient_name", data.ingredient_name(&ing));
        l.add("quantity", line.quantity);
        l.add("usable_quantity", usable_qty(line.quantity, data.ingredient_num(&ing, "yield_pct")));
        // Falls back to "g" when the ingredient or its unit cannot be found.
        l.add("unit", row ? text_of(*row, "unit").value_or("g") : std::string("g"));
        l.add("size_label", line.size_label ? Json(line.size_label) : Json());
        recipe.push(std::move(l));
      }
      Json opt = Json::object();
      opt.add("id", MenuSeedIds::option(g.key, o.key));
      opt.add("name", o.name);
      opt.add("name_translations", names(o.name, o.name_ar));
      opt.add("price", o.price);
      opt.add("is_default", o.is_default);
      opt.add("is_active", true);
      opt.add("sort", sort++);
      opt.add("replaces_ingredient_id", o.replaces ? Json(MenuSeedIds::ingredient(o.replaces)) : Json());
      opt.add("recipe", std::move(recipe));
      options.push(std::move(opt));
    }
    Json row = Json::object();
    row.add("id", MenuSeedIds::group(g.key));
    row.add("org_id", SeedIds::cafe_org());
    row.add("name", g.name);
    row.add("name_translations", names(g.name, g.name_ar));
    row.add("selection_type", g.selection);
    row.add("min_selections", g.min);
    row.add("max_selections", g.max ? Json(*g.max) : Json());
    row.add("is_required", g.required);
    row.add("is_active", g.active);
    row.add("effect", g.effect);
    row.add("legacy_addon_type", g.legacy);
    row.add("sort", before + position++);
    row.add("swap_category_id", g.swap_slug ? Json(MenuSeedIds::ingredient_category(g.swap_slug)) : Json());
    row.add("swap_category_slug", g.swap_slug ? Json(g.swap_slug) : Json());
    row.add("is_item_options", false);
    row.add("options", std::move(options));
    groups.insert(row, false);
    for (const char* item : g.items) {
      const std::string item_id = MenuSeedIds::item(item);
      // Counts the item's existing links, so the new one goes last: an item with two links gets
      // sort 2. Links added earlier in this loop are counted too.
      const auto count = links.where([&](const Row& l) { return text_of(l, "menu_item_id") == item_id; }).size();
      Json link = Json::object();
      // Built from the item and group keys, so each pair has its own id.
      link.add("id", mock_uuid("group-link:" + std::string(item) + ":" + g.key));
      link.add("menu_item_id", item_id);
      link.add("group_id", MenuSeedIds::group(g.key));
      link.add("sort", static_cast<int64_t>(count));
      link.add("min_override", Json());
      link.add("max_override", Json());
      link.add("is_required_override", Json());
      link.add("included_option_ids", Json());
      links.put(link);
    }
  }
}

// Seeds the groups, then connects the handlers. Call it after the item and studio mocks are
// registered if those are to serve the shared paths, because the last four routes are added only
// where nothing answers yet.
void register_groups_mocks(MockServer& server, MockDb& db) {
  load_groups_seed(db);
  // Shared by the handlers: each one holds a copy of this pointer, which keeps the backend alive
  // after this function returns.
  auto b = std::make_shared<GroupsBackend>(db);
  const auto route = [&](const char* method, const char* path, MockResponse (GroupsBackend::*fn)(MockRequest&)) {
    server.on(method, path, [b, fn](MockRequest& r) { return ((*b).*fn)(r); });
  };
  const auto route_if_free = [&](const char* method, const char* path,
                                 MockResponse (GroupsBackend::*fn)(MockRequest&)) {
    // Leaves a path alone if the server already handles it, so this simpler version acts only as a
    // stand-by.
    if (!server.handles(method, path)) route(method, path, fn);
  };
  route("GET", api::menu_paths::get_group_usage_route, &GroupsBackend::usage);
  route("POST", api::menu_paths::create_group, &GroupsBackend::create_group);
  route("PATCH", api::menu_paths::patch_group_route, &GroupsBackend::patch_group);
  route("DELETE", api::menu_paths::delete_group_route, &GroupsBackend::delete_group);
  route("POST", api::menu_paths::create_option_route, &GroupsBackend::create_option);
  route("PATCH", api::menu_paths::patch_option_route, &GroupsBackend::patch_option);
  route("DELETE", api::menu_paths::delete_option_route, &GroupsBackend::delete_option);
  route("PUT", api::menu_paths::put_option_recipe_route, &GroupsBackend::put_recipe);
  route_if_free("GET", "/menu-items", &GroupsBackend::list_items);
  route_if_free("GET", "/menu-items/{id}", &GroupsBackend::get_item);
  route_if_free("GET", "/menu-items/{id}/studio", &GroupsBackend::get_studio);
  route_if_free("PUT", "/menu-items/{id}/modifier-groups", &GroupsBackend::put_attachments);
}

}  // namespace palvo::app::mock
