// Categories, menu items, their duplicates, branch price and availability
// overrides, the costing reads and item picture uploads with their asset jobs.
#include "menu_views.h"
#include "palvo/numbers.h"
#include "palvo/api/costing_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/menu_demo.h"
#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace palvo::app::mock {

namespace {

// Answers the catalogue's requests from in-memory tables: categories, menu items, copies of items,
// branch overrides, costs and picture jobs. One backend object is shared by the routes registered
// at the end; its handlers test capability and organisation, then read or edit table rows in place
// and build JSON answers. Recipe and cost figures come from a CatalogMenuData made over the same
// tables, and the creating and copying handlers call its rebuild_item once their rows are stored.
// Deleting a category or an item only stamps deleted_at, so lookups have to test for it. The one
// state kept between requests is the last catalogue query's row list.
constexpr const char* kAssetBase = "https://assets.demo.palvo.invalid";

// Gives a copy of the member, or JSON null when the key is absent. Views built with it therefore
// carry the key as null instead of dropping it.
Json value_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}

// Deletion is a timestamp on the row, which stays in its table. Code that walks or finds
// categories and items has to ask this itself, because the table lookups still return deleted
// rows.
bool is_live(const Row& row) {
  return is_none(member(row, "deleted_at"));
}

// Only a JSON boolean true counts. The number 1, the text "true", null and an absent member are
// all false.
bool truthy(const Json* v) {
  return v != nullptr && v->is_bool() && v->as_bool();
}

// Cuts a number to whole units toward zero, so 99.9 gives 99 and -0.5 gives 0. Anything that is
// not a number gives nullopt, which callers read as "no price sent".
std::optional<int64_t> truncated(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // An integer is returned as it is, without passing through double, which cannot hold every
  // integer above 2^53.
  if (auto i = v->as_i64()) return i;
  const double d = v->as_double().value_or(0);
  // int64_t ends near 9.22e18, so the limit is set just below it and the conversion that follows
  // cannot overflow. Infinity and NaN are turned away here too.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

}  // namespace

// Builds the view of one recipe line for both size recipes and option recipes. Pass an id when the
// line has none of its own, as option lines do; with nullopt the stored id is shown. The cost is
// null, not zero, when line_cost has no answer.
Json studio_line_view(const Json& line, const std::optional<std::string>& id, CatalogMenuData& data,
                      bool shortest) {
  const Json* ing = member(line, "ingredient_id");
  const auto text = [shortest](double q) {
    if (!shortest) return fmt_qty(q);
    // The short form rounds to three decimals and then writes the number as plain text. A quantity
    // that is not finite is shown as "0".
    return std::isfinite(q) ? js_number_text(round3(q)) : std::string("0");
  };
  Json out = Json::object();
  out.add("id", id ? Json(*id) : value_at(line, "id"));
  out.add("ingredient_id", ing ? *ing : Json());
  out.add("ingredient_name", data.ingredient_name(ing));
  out.add("quantity", text(js_number(member(line, "quantity"))));
  out.add("usable_quantity", text(data.usable_of(ing, member(line, "quantity"))));
  out.add("unit", value_at(line, "unit"));
  out.add("size_label", value_at(line, "size_label"));
  out.add("source", value_at(line, "source"));
  const auto cost = data.line_cost(line);
  out.add("line_cost_piastres", cost ? Json(*cost) : Json());
  return out;
}

Json option_recipe_view(const Json& option, const std::string& option_id, CatalogMenuData& data, bool shortest) {
  Json recipe = Json::array();
  size_t i = 0;
  for (const Json& l : menu_rows::list_or_empty(member(option, "recipe")).items()) {
    // An option's recipe lines are nested in the option, so their ids are made from the option id
    // and the line's position: the second line of option A is seeded with "option-line:A:1".
    // Reordering the lines therefore moves the ids with the positions, not with the ingredients.
    recipe.push(studio_line_view(l, mock_uuid("option-line:" + option_id + ":" + std::to_string(i++)), data, shortest));
  }
  return recipe;
}

// Merges an item's link to a group with the group itself. The link supplies the attachment id,
// sort, overrides and included options; the group supplies the names, types and options. Options
// left out by the link are still listed, marked with included false.
Json studio_group_view(const Row& link, const Row& g, CatalogMenuData& data, bool shortest) {
  // The link's override wins when it holds a value, otherwise the group's own setting is used.
  // With max_selections 3 on the group, a max_override of 2 gives 2 and a null one gives 3.
  const auto pick = [&](const char* link_key, const char* group_key) {
    const Json* v = member(link, link_key);
    return is_none(v) ? value_at(g, group_key) : *v;
  };
  Json e = Json::object();
  e.add("attachment_id", value_at(link, "id"));
  for (const char* key : {"group_id", "name", "name_translations", "legacy_addon_type", "selection_type"}) {
    e.add(key, std::string_view(key) == "group_id" ? value_at(g, "id") : value_at(g, key));
  }
  e.add("is_required", pick("is_required_override", "is_required"));
  e.add("min", pick("min_override", "min_selections"));
  e.add("max", pick("max_override", "max_selections"));
  e.add("sort", int_of(link, "sort"));
  const Json* included = member(link, "included_option_ids");
  Json options = Json::array();
  if (const Json* list = member(g, "options"); list && list->is_array()) {
    for (const Json& o : list->items()) {
      const std::string oid = text_of(o, "id").value_or("");
      const auto cost = data.option_cost(o);
      // Without an included_option_ids array each option counts as included. An empty array is
      // different: nothing is found in it, so all options are marked as left out.
      bool in = true;
      if (included && included->is_array()) {
        const auto& ids = included->items();
        in = std::find(ids.begin(), ids.end(), Json(oid)) != ids.end();
      }
      Json recipe = option_recipe_view(o, oid, data, shortest);
      Json oe = Json::object();
      oe.add("id", oid);
      oe.add("name", value_at(o, "name"));
      oe.add("price", value_at(o, "price"));
      oe.add("is_active", value_at(o, "is_active"));
      oe.add("is_default", truthy(member(o, "is_default")));
      oe.add("included", in);
      oe.add("replaces_ingredient_id", value_at(o, "replaces_ingredient_id"));
      oe.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      oe.add("cost_incomplete", cost.missing);
      oe.add("recipe", std::move(recipe));
      options.push(std::move(oe));
    }
  }
  e.add("options", std::move(options));
  return e;
}

// Follows the item's links to the first group flagged is_item_options and returns a pointer to the
// stored row, or nullptr if there is none. Links whose group no longer exists are passed over.
const Row* own_options_group(MockDb& db, std::string_view item_id) {
  for (const Row& link : db.table("item_group_links").view()) {
    if (text_of(link, "menu_item_id") != std::optional<std::string>(item_id)) continue;
    const auto gid = text_of(link, "group_id");
    const Row* g = gid ? db.table("modifier_groups").find(*gid) : nullptr;
    if (g != nullptr && truthy(member(*g, "is_item_options"))) return g;
  }
  return nullptr;
}

// Stores a copy of the group and returns the new group's id. The copy is made by value, so options
// and the recipes nested in them come along, and the group and its options get fresh ids before
// the insert so that none is shared with the source.
std::string copy_options_group(MockDb& db, const Row& group) {
  Json g = group;
  set_member(g, "id", db.new_id("modifier_groups"));
  if (Json* options = g.find("options"); options && options->is_array()) {
    for (Json& o : options->items()) set_member(o, "id", db.new_id("modifier_options"));
  }
  return text_of(db.table("modifier_groups").insert(g), "id").value_or("");
}

namespace {

// Holds the handlers and the helpers they share. It keeps only a reference to the database, so the
// database has to outlive it. The handlers rely on the request's refusing calls, such as not_found
// and bad_request, not returning: the code after them uses the value just tested.
class ItemsBackend {
 public:
  explicit ItemsBackend(MockDb& db) : db_(db) {}

  MockTable& items() { return db_.table("menu_items"); }

  // Finds an item that has not been deleted and returns the stored row itself, so what a handler
  // writes to it is written to the table. A deleted item is answered exactly like an unknown id.
  Row& item(const MockRequest& r, std::string_view id) {
    Row* row = items().find(id);
    if (row == nullptr || !is_live(*row)) r.not_found("Menu item not found");
    return *row;
  }
  // The same lookup for categories. It does not test the organisation; callers do that with the
  // row's org_id straight afterwards.
  Row& category(const MockRequest& r, std::string_view id) {
    Row* row = db_.table("categories").find(id);
    if (row == nullptr || !is_live(*row)) r.not_found("Category not found");
    return *row;
  }

  // Layers three sources, later ones winning: existing, then incoming, then the plain text as
  // "en". Existing {"ar":"x"}, incoming {"ar":"y","en":"A"} and en "B" give {"ar":"y","en":"B"}. A
  // null en leaves whatever "en" the layers brought, and anything that is not an object is
  // skipped.
  static Json translations(const Json* existing, const Json* incoming, const Json& en) {
    Json out = Json::object();
    if (existing && existing->is_object()) {
      for (const auto& [k, v] : existing->members()) set_member(out, k, v);
    }
    if (incoming && incoming->is_object()) {
      for (const auto& [k, v] : incoming->members()) set_member(out, k, v);
    }
    if (!en.is_null()) set_member(out, "en", en);
    return out;
  }

  // The public view of an item: every key but the recipe link.
  static Json menu_item(const Row& row) {
    // Built key by key so that the stored row keeps its link. Duplicate also starts from this
    // view, which is why a copied item is stored without recipe_source_item_id.
    Json out = Json::object();
    for (const auto& [k, v] : row.members()) {
      if (k != "recipe_source_item_id") out.add(k, v);
    }
    return out;
  }

  // ---- Categories --------------------------------------------------------------------------------
  // A stored category as the service answers it.
  static api::Category category_record(const Row& row) { return api::Category::from_json(row); }

  // The organisation is tested before the body is read: a body without a text name is refused only
  // for a persona that may create categories there.
  Answer<api::Category> create_category(MockRequest& r, const Body<api::CreateCategoryRequest>& request) {
    r.require_cap(cap::menu_categories_create);
    r.require_same_org(text_of(request.json(), "org_id"));
    // The menu's own word for a name that is no text, before the record's reader says more.
    if (const Json sent = request.json(); !member(sent, "name") || !member(sent, "name")->is_string()) {
      r.bad_request("Json deserialize error: name");
    }
    const api::CreateCategoryRequest& body = *request;
    const std::string& org = body.org_id;
    auto& table = db_.table("categories");
    // Stays empty until a live category of this organisation is seen, which tells "no categories
    // yet" apart from a highest order of 0.
    std::optional<int64_t> last;
    for (const Row& c : table.view()) {
      if (text_of(c, "org_id") != org || !is_live(c)) continue;
      last = std::max(last.value_or(INT64_MIN), int_of(c, "display_order"));
    }
    const Json name(body.name);
    Json row = Json::object();
    row.add("org_id", org);
    row.add("name", name);
    row.add("name_translations",
            translations(nullptr, body.name_translations ? &*body.name_translations : nullptr, name));
    row.add("image_url", body.image_url ? Json(*body.image_url) : Json());
    row.add("is_active", true);
    // A new category goes last. Live orders 0, 1 and 4 give 5, and the first category gets 0.
    // Deleted categories were skipped above, so their positions do not count.
    row.add("display_order", last ? *last + 1 : 0);
    row.add("created_at", db_.now_iso());
    row.add("updated_at", db_.now_iso());
    return Answer<api::Category>::created(category_record(table.insert(row, false)));
  }

  // The request's keys are read as sent: a null image_url clears the picture, an absent one keeps it.
  MockResponse update_category(MockRequest& r) {
    r.require_cap(cap::menu_categories_edit);
    Row& row = category(r, r.param("id"));
    r.require_same_org(text_of(row, "org_id"));
    const Json body = r.json();
    const Json* name = member(body, "name");
    const Json* tr = member(body, "name_translations");
    // A name that is not text is treated as not sent: the stored name stays and the request is not
    // refused for it.
    const bool has_name = name && name->is_string();
    if (has_name || (tr && tr->is_object())) {
      // The "en" translation has to match the plain name, so it is taken from the sent name, or
      // from the stored one when only translations arrive.
      const Json en = has_name ? *name : value_at(row, "name");
      // Sent translations replace the stored set, they are not merged into it. With stored
      // {"en":"Tea","ar":"x"}, sending {"fr":"Thé"} leaves {"fr":"Thé","en":"Tea"}. Sending only
      // the name "Hot tea" passes the stored set through and gives {"en":"Hot tea","ar":"x"}.
      set_member(row, "name_translations",
                 translations(nullptr, (tr && tr->is_object()) ? tr : member(row, "name_translations"), en));
      if (has_name) set_member(row, "name", *name);
    }
    // Unlike image_url below, a null is_active counts as not sent and leaves the flag alone.
    if (const Json* a = member(body, "is_active"); a && !a->is_null()) set_member(row, "is_active", *a);
    if (const Json* img = member(body, "image_url")) set_member(row, "image_url", *img);
    set_member(row, "updated_at", db_.now_iso());
    return MockResponse::ok(row);
  }

  // Takes the complete order in one request and answers the live categories in that order. The
  // whole list is checked before the first write, so a refused request changes nothing.
  Answer<std::vector<api::Category>> reorder_categories(MockRequest& r,
                                                       const Body<api::ReorderCategoriesRequest>& request) {
    r.require_cap(cap::menu_categories_edit);
    r.require_same_org(text_of(request.json(), "org_id"));
    const api::ReorderCategoriesRequest& body = *request;
    const std::optional<std::string> org = body.org_id;
    const std::vector<std::string>& ids = body.ordered_ids;
    auto& table = db_.table("categories");
    std::vector<std::string> live;
    for (const Row& c : table.view()) {
      if (text_of(c, "org_id") == org && is_live(c)) live.push_back(text_of(c, "id").value_or(""));
    }
    // Sorting a copy keeps the asked order in ids, which the numbering below needs.
    auto sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::sort(live.begin(), live.end());
    // Comparing the two sorted lists catches a missing, unknown, deleted or repeated id in one
    // test. With a and b live, sending a, a fails because [a, a] differs from [a, b].
    if (sorted != live) r.bad_request("ordered_ids must contain exactly the org's live categories");
    for (size_t i = 0; i < ids.size(); ++i) {
      // The test above proved each id to be a live category in this table, so the result is used
      // without a null check. Weakening that test would make this line dereference null.
      Row* c = table.find(ids[i]);
      set_member(*c, "display_order", static_cast<int64_t>(i));
    }
    // The orders were written straight into the rows, so the table is reindexed before the query
    // below sorts by display_order.
    table.reindex();
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    q.where = [](const Row& row) { return is_live(row); };
    std::vector<api::Category> out;
    for (const Row* c : table.query(q, std::string("display_order"))) out.push_back(category_record(*c));
    return out;
  }

  // Stamps the category as deleted and leaves its items in the menu without a category.
  void delete_category(MockRequest& r, const std::string& id_param) {
    r.require_cap(cap::menu_categories_delete);
    Row& row = category(r, id_param);
    r.require_same_org(text_of(row, "org_id"));
    const std::string id = text_of(row, "id").value_or("");
    set_member(row, "deleted_at", db_.now_iso());
    // Walks all items, deleted ones included, so that no item row still refers to the category
    // afterwards.
    for (Row& item : items().rows()) {
      if (text_of(item, "category_id") == std::optional<std::string>(id)) set_member(item, "category_id", Json());
    }
    items().reindex();
  }

  // ---- Menu items --------------------------------------------------------------------------------
  Json allowed_addon_ids(std::string_view item_id) {
    QueryOptions q;
    q.filters = {{"menu_item_id", Json(std::string(item_id))}};
    Json out = Json::array();
    for (const Row* link : db_.table("item_group_links").query(q, std::string("sort"))) {
      const auto gid = text_of(*link, "group_id");
      const Row* group = gid ? db_.table("modifier_groups").find(*gid) : nullptr;
      if (group == nullptr || is_none(member(*group, "legacy_addon_type"))) continue;
      const Json* included = member(*link, "included_option_ids");
      const Json* options = member(*group, "options");
      if (options == nullptr || !options->is_array()) continue;
      for (const Json& o : options->items()) {
        const Json id = value_at(o, "id");
        // An array on the link acts as a list of permitted options; without one, all options of
        // the group pass.
        if (included && included->is_array()) {
          const auto& ids = included->items();
          if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
        }
        out.push(id);
      }
    }
    return out;
  }

  // Builds the detailed item answer. With created set, sizes, recipes and allowed_addon_ids are
  // left empty whatever is stored, and only all_sizes is filled from the tables.
  Json menu_item_full(const Row& row, bool created) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(row, "id").value_or("");
    std::vector<Json> all_sizes;
    const auto sizes = data.sizes_of(item_id);
    for (const Row* s : sizes) {
      Json e = Json::object();
      e.add("id", value_at(*s, "id"));
      e.add("menu_item_id", item_id);
      e.add("label", value_at(*s, "label"));
      const Json* po = member(*s, "price_override");
      // A size without a price of its own is shown with the item's base price, so readers of this
      // view need no fallback of their own.
      e.add("price_override", is_none(po) ? value_at(row, "base_price") : *po);
      e.add("is_active", value_at(*s, "is_active"));
      all_sizes.push_back(std::move(e));
    }
    Json out = menu_item(row);
    Json named = Json::array();
    if (!created) {
      // The named sizes leave out the "one_size" label that create_item gives to an item's first
      // size. An item with only that size has an empty sizes list but one entry in all_sizes.
      std::vector<const Json*> picked;
      for (const Json& e : all_sizes) {
        if (text_of(e, "label") != std::optional<std::string>("one_size")) picked.push_back(&e);
      }
      // Only sizes is ordered by label; all_sizes keeps the order of sizes_of. Pointers are sorted
      // here, and the stable sort keeps equal labels in their earlier order.
      std::stable_sort(picked.begin(), picked.end(), [](const Json* a, const Json* b) {
        return compare_json(member(*a, "label"), member(*b, "label")) < 0;
      });
      // Copies are pushed here because the same entries are moved into all_sizes next. Doing the
      // moves first would leave the pointers at emptied values.
      for (const Json* e : picked) named.push(*e);
    }
    out.add("sizes", std::move(named));
    Json all = Json::array();
    for (auto& e : all_sizes) all.push(std::move(e));
    out.add("all_sizes", std::move(all));
    out.add("addon_slots", Json::array());
    out.add("optional_fields", Json::array());
    out.add("recipe_steps", Json::array());
    Json recipes = Json::array();
    if (!created) {
      for (const Row* s : sizes) {
        for (const Row* l : data.lines_of(text_of(*s, "id").value_or(""))) {
          const Json* src = member(*l, "source");
          // Keeps the lines an item owns: those with no source, or with the source "own". Lines
          // from another source are left out of recipes.
          if (!is_none(src) && !(src->is_string() && src->text() == "own")) continue;
          const Json* ing_id = member(*l, "ingredient_id");
          const Row* ing = data.ingredient(ing_id);
          double q = js_number(member(*l, "quantity"));
          // A quantity that cannot be read as a finite number counts as 0, both as the used and as
          // the usable quantity.
          if (!std::isfinite(q)) q = 0;
          Json e = Json::object();
          e.add("org_ingredient_id", ing_id ? *ing_id : Json());
          e.add("quantity_used", q);
          e.add("usable_quantity", usable_qty(q, data.ingredient_num(ing_id, "yield_pct")));
          // A line whose ingredient is not found stays in the list, with an empty name and
          // category.
          e.add("ingredient_name", ing ? text_of(*ing, "name").value_or("") : std::string());
          e.add("ingredient_unit", value_at(*l, "unit"));
          e.add("category", ing ? text_of(*ing, "category_slug").value_or("") : std::string());
          e.add("size_label", value_at(*s, "label"));
          recipes.push(std::move(e));
        }
      }
    }
    out.add("recipes", std::move(recipes));
    out.add("allowed_addon_ids", created ? Json::array() : allowed_addon_ids(item_id));
    return out;
  }

  MockResponse get_item(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    // The row has to be found first, since the organisation to test is read from it. An unknown or
    // deleted item is therefore answered as not found before any organisation test.
    Row& row = item(r, r.param("id"));
    r.require_same_org(text_of(row, "org_id"));
    return MockResponse::ok(menu_item_full(row, false));
  }

  // A price below nothing, which the item's price field refuses in these words.
  static void refuse_negative_price(MockRequest& r, int64_t price) {
    if (price < 0)
      r.fail(MockResponse::error(422, "The price cannot be negative", ErrorExtras::coded("PRICE_NEGATIVE")));
  }


  // An item named with nothing but blanks, refused in words naming the member.
  static void refuse_blank_name(MockRequest& r, const Json& name) {
    // Values that are not text pass through, so an edit can hand over the null of an absent name.
    // Blank text such as "   " trims to nothing and is refused with a 422.
    if (!name.is_string() || !trimmed(name.text()).empty()) return;
    ErrorExtras extras = ErrorExtras::coded("NAME_REQUIRED");
    extras.vars = Json::object().add("field", "name");
    r.fail(MockResponse::error(422, "A menu item needs a name", extras));
  }

  MockResponse create_item(MockRequest& r) {
    r.require_cap(cap::menu_items_create);
    const Json body = r.json();
    const auto org = text_of(body, "org_id");
    r.require_same_org(org);
    // Whole piastres, a fraction cut toward zero (1250.7 is 1250), as an edit
    // of the price stores it too.
    const auto price = truncated(member(body, "base_price"));
    // Absent, not a number and too large for int64_t all come back as nullopt and are refused
    // alike.
    if (!price) r.bad_request("Json deserialize error: base_price");
    const Json* name = member(body, "name");
    if (name == nullptr || !name->is_string()) r.bad_request("Json deserialize error: name");
    refuse_blank_name(r, *name);
    refuse_negative_price(r, *price);
    const Json description = value_at(body, "description");
    Json row = Json::object();
    row.add("org_id", org ? Json(*org) : Json());
    row.add("category_id", value_at(body, "category_id"));
    row.add("name", *name);
    row.add("name_translations", translations(nullptr, member(body, "name_translations"), *name));
    // The description is optional: anything but text is stored as null, and the translations below
    // then get no "en" from it.
    row.add("description", description.is_string() ? description : Json());
    row.add("description_translations", translations(nullptr, member(body, "description_translations"),
                                                     description.is_string() ? description : Json()));
    row.add("image_url", value_at(body, "image_url"));
    row.add("base_price", *price);
    row.add("is_active", true);
    row.add("kind", "item");
    row.add("created_at", db_.now_iso());
    row.add("updated_at", db_.now_iso());
    Row& stored = items().insert(row, false);
    const std::string id = text_of(stored, "id").value_or("");
    // Each created item starts with one active size at the base price. Recipe lines hang on sizes
    // and price overrides can target them, so the item needs one from the start.
    Json size = Json::object();
    size.add("menu_item_id", id);
    size.add("label", "one_size");
    size.add("price_override", *price);
    size.add("is_active", true);
    size.add("sort", 0);
    size.add("base_id", Json());
    db_.table("item_sizes").insert(size, false);
    // The size row has to be stored before the rebuild, which is told only the item id and finds
    // the rest in the tables.
    CatalogMenuData(db_).rebuild_item(id);
    // The row is looked up again by id, so the answer is read from the table as the rebuild left
    // it.
    return MockResponse::created(menu_item_full(*items().find(id), true));
  }

  MockResponse update_item(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& row = item(r, r.param("id"));
    r.require_same_org(text_of(row, "org_id"));
    const Json body = r.json();
    // The refusals come before the first write, so a refused edit leaves the row as it was. An
    // absent or unreadable price is passed over here and also below, where the price would be
    // stored.
    if (const auto price = truncated(member(body, "base_price"))) refuse_negative_price(r, *price);
    const Json name = value_at(body, "name");
    refuse_blank_name(r, name);
    const Json description = value_at(body, "description");
    // An item edit merges translations into the stored set, where a category edit replaces it.
    // Stored {"en":"Latte","ar":"x"} with the name "Flat white" becomes {"en":"Flat
    // white","ar":"x"}. Without a sent name, "en" is set to the stored one.
    set_member(row, "name_translations",
               translations(member(row, "name_translations"), member(body, "name_translations"),
                            name.is_null() ? value_at(row, "name") : name));
    set_member(row, "description_translations",
               translations(member(row, "description_translations"), member(body, "description_translations"),
                            description.is_null() ? value_at(row, "description") : description));
    if (!name.is_null()) set_member(row, "name", name);
    if (!description.is_null()) set_member(row, "description", description);
    if (const Json* c = member(body, "category_id"); c && !c->is_null()) set_member(row, "category_id", *c);
    if (const Json* a = member(body, "is_active"); a && !a->is_null()) set_member(row, "is_active", *a);
    if (const Json* img = member(body, "image_url")) {
      set_member(row, "image_url", *img);
      // Clearing the picture address also clears the row's image member, so that no picture
      // remains on the item through the other field.
      if (img->is_null()) set_member(row, "image", Json());
    }
    // The base price is stored in any case, but a size follows it only when it is the item's
    // single active one. Going from 4000 to 4500 with one active size sets both to 4500; with two
    // active sizes both keep their own prices.
    if (const auto price = truncated(member(body, "base_price"))) {
      CatalogMenuData data(db_);
      std::vector<Row*> active;
      for (Row* s : data.sizes_of(text_of(row, "id").value_or(""))) {
        if (truthy(member(*s, "is_active"))) active.push_back(s);
      }
      if (active.size() == 1) set_member(*active.front(), "price_override", *price);
      set_member(row, "base_price", *price);
    }
    set_member(row, "updated_at", db_.now_iso());
    return MockResponse::ok(menu_item(row));
  }

  // Can be repeated without harm: an unknown or already deleted item gets the same empty answer,
  // and the first deletion time stays. The organisation is tested only when there is a live row to
  // delete.
  MockResponse delete_item(MockRequest& r) {
    r.require_cap(cap::menu_items_delete);
    Row* row = items().find(r.param("id"));
    if (row != nullptr && is_live(*row)) {
      r.require_same_org(text_of(*row, "org_id"));
      set_member(*row, "deleted_at", db_.now_iso());
    }
    return MockResponse::empty();
  }

  // ---- Duplicate ----------------------------------------------------------------------------------
  Json duplicate_view(const Row& item_row) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(item_row, "id").value_or("");
    Json out = Json::object();
    for (const char* key : {"id", "org_id", "name", "name_translations", "description", "category_id", "image_url",
                            "is_active", "recipe_source_item_id"}) {
      out.add(key, value_at(item_row, key));
    }
    out.add("catalog_revision", 1);
    const auto sizes = data.sizes_of(item_id);
    // Overrides refer to sizes, not to the item, so these ids decide which override rows belong
    // here.
    std::vector<std::string> size_ids;
    for (const Row* s : sizes) size_ids.push_back(text_of(*s, "id").value_or(""));
    // Overrides of the item's sizes grouped by branch, channel rows under their channel.
    struct Branch {
      std::string id;
      Json sizes = Json::array();
      std::vector<std::pair<std::string, Json>> channels;
    };
    std::vector<Branch> branches;
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      if (text_of(o, "target_type") != std::optional<std::string>("menu_item_size")) continue;
      const auto target = text_of(o, "target_id");
      if (!target || std::find(size_ids.begin(), size_ids.end(), *target) == size_ids.end()) continue;
      const auto branch_id = text_of(o, "branch_id");
      // Rows of scope "channel" carry no branch_id, so they do not appear in this view.
      if (!branch_id) continue;
      auto it = std::find_if(branches.begin(), branches.end(), [&](const Branch& b) { return b.id == *branch_id; });
      // The iterator is taken again from insert because growing the vector makes the old one
      // invalid. Appending keeps branches in the order in which their first override is met.
      if (it == branches.end()) it = branches.insert(branches.end(), Branch{*branch_id, Json::array(), {}});
      Json e = Json::object();
      e.add("size_id", *target);
      e.add("price", value_at(o, "price"));
      e.add("is_available", value_at(o, "is_available"));
      // With a branch given, the scope tells a price for the whole branch from one for a single
      // channel of it; the second kind goes under its channel, which is opened on first sight.
      if (text_of(o, "scope") == std::optional<std::string>("branch")) {
        it->sizes.push(std::move(e));
      } else {
        const std::string channel = text_form(value_at(o, "channel"));
        auto ch =
            std::find_if(it->channels.begin(), it->channels.end(), [&](const auto& c) { return c.first == channel; });
        if (ch == it->channels.end()) ch = it->channels.insert(it->channels.end(), {channel, Json::array()});
        ch->second.push(std::move(e));
      }
    }
    Json branch_list = Json::array();
    for (auto& b : branches) {
      Json channels = Json::array();
      for (auto& [channel, list] : b.channels) {
        Json c = Json::object();
        c.add("channel", channel);
        c.add("sizes", std::move(list));
        channels.push(std::move(c));
      }
      Json e = Json::object();
      e.add("branch_id", b.id);
      e.add("sizes", std::move(b.sizes));
      e.add("channels", std::move(channels));
      branch_list.push(std::move(e));
    }
    Json availability = Json::object();
    availability.add("org_active", value_at(item_row, "is_active"));
    availability.add("branches", std::move(branch_list));
    out.add("availability", std::move(availability));
    out.add("options", Json::array());
    out.add("recipe_steps", Json::array());
    Json size_list = Json::array();
    for (const Row* s : sizes) {
      const auto lines = data.lines_of(text_of(*s, "id").value_or(""));
      // The cost is worked out over all lines of the size, whatever their source, and the recipe
      // below lists those same lines.
      std::vector<const Json*> cost_lines(lines.begin(), lines.end());
      const auto cost = data.cost_of(cost_lines);
      Json recipe = Json::array();
      for (const Row* l : lines) recipe.push(studio_line_view(*l, std::nullopt, data, true));
      Json e = Json::object();
      e.add("id", value_at(*s, "id"));
      e.add("label", value_at(*s, "label"));
      e.add("price", CatalogMenuData::price_of(*s, item_row));
      e.add("is_active", value_at(*s, "is_active"));
      e.add("sort", int_of(*s, "sort"));
      e.add("base_id", value_at(*s, "base_id"));
      e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      e.add("cost_incomplete", cost.missing);
      e.add("recipe", std::move(recipe));
      size_list.push(std::move(e));
    }
    out.add("sizes", std::move(size_list));
    Json groups = Json::array();
    QueryOptions q;
    q.filters = {{"menu_item_id", Json(item_id)}};
    for (const Row* link : db_.table("item_group_links").query(q, std::string("sort"))) {
      const auto gid = text_of(*link, "group_id");
      const Row* g = gid ? db_.table("modifier_groups").find(*gid) : nullptr;
      if (g == nullptr) continue;
      // Option lines read as the size lines do: "18", not "18.000".
      groups.push(studio_group_view(*link, *g, data, true));
    }
    out.add("modifier_groups", std::move(groups));
    return out;
  }

  // Copies an item with its sizes, own recipe lines, price overrides and group links, giving each
  // copied row a new id and pointing it at the new parent. Lines from other sources are not
  // copied; rebuild_item runs over the finished copy instead.
  MockResponse duplicate(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& source = item(r, r.param("id"));
    r.require_same_org(text_of(source, "org_id"));
    // Copied by value because rows are about to be inserted into the same table, and the source's
    // values are needed after that.
    const Row src = source;
    const std::string source_id = text_of(src, "id").value_or("");
    CatalogMenuData data(db_);
    Json copy = menu_item(src);
    const std::string copy_id = db_.new_id("menu_items");
    set_member(copy, "id", copy_id);
    set_member(copy, "name", text_of(src, "name").value_or("") + " (Copy)");
    set_member(copy, "created_at", db_.now_iso());
    set_member(copy, "updated_at", db_.now_iso());
    items().insert(copy, false);
    // The rows to copy are gathered before inserting. The same pattern is used for lines,
    // overrides and links: adding to a table while walking it would disturb the walk or pick up
    // the new rows.
    std::vector<Row> sizes;
    for (const Row* s : data.sizes_of(source_id)) sizes.push_back(*s);
    for (const Row& s : sizes) {
      const std::string old_size = text_of(s, "id").value_or("");
      Json ns = s;
      const std::string new_size = db_.new_id("item_sizes");
      set_member(ns, "id", new_size);
      set_member(ns, "menu_item_id", copy_id);
      db_.table("item_sizes").insert(ns, false);
      std::vector<Row> own;
      for (const Row* l : data.lines_of(old_size)) {
        const Json* src_kind = member(*l, "source");
        if (is_none(src_kind) || (src_kind->is_string() && src_kind->text() == "own")) own.push_back(*l);
      }
      for (Row l : own) {
        set_member(l, "id", db_.new_id("size_recipe_lines"));
        set_member(l, "size_id", new_size);
        set_member(l, "menu_item_id", copy_id);
        db_.table("size_recipe_lines").insert(l, false);
      }
      std::vector<Row> overrides;
      for (const Row& o : db_.table("menu_price_overrides").view()) {
        // Matches on the target id alone, so a size's overrides are copied for all scopes,
        // branches and channels.
        if (text_of(o, "target_id") == std::optional<std::string>(old_size)) overrides.push_back(o);
      }
      for (Row o : overrides) {
        set_member(o, "id", db_.new_id("menu_price_overrides"));
        set_member(o, "target_id", new_size);
        db_.table("menu_price_overrides").insert(o, false);
      }
    }
    // The shared groups are linked again; the item's own options are its own,
    // so the copy gets a copy of them: with one group between them, an edit of
    // the copy's options would rewrite the source's.
    const Row* own_group = own_options_group(db_, source_id);
    // The id is kept as a string of its own, because the pointer's table receives a new group
    // inside the loop below; the group is then found again by this id.
    const auto own_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<Row> links;
    for (const Row& l : db_.table("item_group_links").view()) {
      if (text_of(l, "menu_item_id") == std::optional<std::string>(source_id)) links.push_back(l);
    }
    for (Row l : links) {
      if (own_id && text_of(l, "group_id") == own_id) {
        set_member(l, "group_id", copy_options_group(db_, *db_.table("modifier_groups").find(*own_id)));
      }
      set_member(l, "id", db_.new_id("item_group_links"));
      set_member(l, "menu_item_id", copy_id);
      db_.table("item_group_links").insert(l, false);
    }
    // Comes last, when the copy's sizes, own lines and links are all stored, as the rebuild has
    // only the item id to go by.
    data.rebuild_item(copy_id);
    return MockResponse::created(duplicate_view(*items().find(copy_id)));
  }

  // ---- Overrides ----------------------------------------------------------------------------------
  static bool same_key_value(const Row& row, const Json& body, const char* key) {
    const Json* a = member(row, key);
    const Json* b = member(body, key);
    if (is_none(a) || is_none(b)) return is_none(a) && is_none(b);
    return *a == *b;
  }

  // Five members together identify an override: scope, branch, channel, target type and target id.
  // put_override uses the match to update instead of adding a second row, and delete_override to
  // find what to remove.
  Row* override_row(const Json& body) {
    for (Row& o : db_.table("menu_price_overrides").rows()) {
      bool all = true;
      for (const char* key : {"scope", "branch_id", "channel", "target_type", "target_id"}) {
        all = all && same_key_value(o, body, key);
      }
      if (all) return &o;
    }
    return nullptr;
  }

  // Ties the scope to the members it needs: "branch" takes only a branch, "channel" only a
  // channel, "branch_channel" both. A surplus member is refused as well, since it is part of the
  // key that override_row compares.
  void check_override_shape(const MockRequest& r, const Json& body) {
    const bool branch = !is_none(member(body, "branch_id"));
    const bool channel = !is_none(member(body, "channel"));
    const auto scope = text_of(body, "scope").value_or("");
    if (scope == "branch") {
      if (!branch || channel) r.bad_request("scope 'branch' requires branch_id and no channel");
    } else if (scope == "channel") {
      if (!channel || branch) r.bad_request("scope 'channel' requires channel and no branch_id");
    } else if (scope == "branch_channel") {
      if (!branch || !channel) r.bad_request("scope 'branch_channel' requires both branch_id and channel");
    } else {
      r.bad_request("scope must be 'branch', 'channel', or 'branch_channel'");
    }
  }

  // Checks that the target, and on request the branch, belong to the caller's organisation. A size
  // is followed to its item, which must be live; any other target type is looked up as an add-on.
  // Deleting skips the branch test, and a branch the organisation does not have then simply
  // matches no row.
  void check_override_tenancy(const MockRequest& r, const std::string& org, const Json& body, bool branch_test) {
    bool ok = false;
    const auto target = text_of(body, "target_id");
    if (text_of(body, "target_type") == std::optional<std::string>("menu_item_size")) {
      const Row* size = target ? db_.table("item_sizes").find(*target) : nullptr;
      const auto item_id = size ? text_of(*size, "menu_item_id") : std::nullopt;
      const Row* it = item_id ? items().find(*item_id) : nullptr;
      ok = it != nullptr && is_live(*it) && text_of(*it, "org_id") == std::optional<std::string>(org);
    } else {
      ok = target && CatalogMenuData(db_).addon_org(*target) == std::optional<std::string>(org);
    }
    if (!ok) r.bad_request("Override target does not exist in this organization");
    if (branch_test) {
      if (const auto branch = text_of(body, "branch_id")) {
        const Row* b = db_.table("branches").find(*branch);
        if (b == nullptr || text_of(*b, "org_id") != std::optional<std::string>(org)) {
          r.bad_request("Branch does not exist in this organization");
        }
      }
    }
  }

  // Creates the override or replaces the one with the same five-part key. Both values are written
  // each time, so one that is left out becomes null: a stored price of 4500 is cleared by a
  // request that sends only is_available false.
  MockResponse put_override(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string org = claims_org(r);
    const Json body = r.json();
    const Json* price = member(body, "price");
    const Json* available = member(body, "is_available");
    if (is_none(price) && is_none(available)) {
      r.bad_request("an override must set at least one of price / is_available");
    }
    // The sign is tested before the fraction is cut. A price of -0.5 is refused here, although
    // cutting it first would have given 0.
    if (price && price->is_number() && price->as_double().value_or(0) < 0) r.bad_request("price must be >= 0");
    check_override_shape(r, body);
    check_override_tenancy(r, org, body, true);
    const auto p = truncated(price);
    Row* row = override_row(body);
    if (row != nullptr) {
      set_member(*row, "price", p ? Json(*p) : Json());
      set_member(*row, "is_available", available ? *available : Json());
      set_member(*row, "updated_at", db_.now_iso());
      // The row was edited in place, so the table is told to reindex; the branch below adds its
      // row through insert instead.
      db_.table("menu_price_overrides").reindex();
    } else {
      Json n = Json::object();
      for (const char* key : {"scope", "branch_id", "channel", "target_type", "target_id"})
        n.add(key, value_at(body, key));
      n.add("price", p ? Json(*p) : Json());
      n.add("is_available", available ? *available : Json());
      n.add("updated_at", db_.now_iso());
      row = &db_.table("menu_price_overrides").insert(n, false);
    }
    Json out = Json::object();
    for (const char* key :
         {"id", "scope", "branch_id", "channel", "target_type", "target_id", "price", "is_available"}) {
      out.add(key, value_at(*row, key));
    }
    return MockResponse::ok(out);
  }

  MockResponse delete_override(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string org = claims_org(r);
    const Json body = r.json();
    check_override_shape(r, body);
    check_override_tenancy(r, org, body, false);
    // No matching row is not an error: the answer is empty either way, so a repeated delete
    // succeeds.
    if (const Row* row = override_row(body)) {
      // The id is copied out first, because removing the row ends the life of the one the pointer
      // refers to.
      const std::string id = text_of(*row, "id").value_or("");
      db_.table("menu_price_overrides").remove(id);
    }
    return MockResponse::empty();
  }

  // Resolves the branch_id query value for the two override lists. The branch must exist before
  // its organisation can be read and tested, and the persona's access to that branch is tested
  // last.
  std::string branch_in_scope(const MockRequest& r) {
    const auto branch = r.q("branch_id");
    if (!branch) r.bad_request("Query deserialize error: missing field `branch_id`");
    const Row* b = db_.table("branches").find(*branch);
    if (b == nullptr) r.not_found("Branch not found");
    r.require_same_org(text_of(*b, "org_id"));
    r.require_branch(*branch);
    return *branch;
  }

  // Folds the branch's size overrides into one entry per item. Only rows of scope "branch" count,
  // so channel prices are not shown, and items that are deleted or have no such row do not appear.
  MockResponse branch_menu_overrides(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const std::string branch = branch_in_scope(r);
    CatalogMenuData data(db_);
    struct Group {
      std::string item_id;
      std::vector<std::pair<const Row*, const Row*>> pairs;  // size, override
    };
    std::vector<Group> groups;
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      if (text_of(o, "scope") != std::optional<std::string>("branch") ||
          text_of(o, "branch_id") != std::optional<std::string>(branch) ||
          text_of(o, "target_type") != std::optional<std::string>("menu_item_size")) {
        continue;
      }
      const auto target = text_of(o, "target_id");
      const Row* size = target ? db_.table("item_sizes").find(*target) : nullptr;
      const auto item_id = size ? text_of(*size, "menu_item_id") : std::nullopt;
      const Row* it = item_id ? items().find(*item_id) : nullptr;
      if (it == nullptr || !is_live(*it)) continue;
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.item_id == *item_id; });
      if (g == groups.end()) g = groups.insert(groups.end(), Group{*item_id, {}});
      // Pointers to the stored rows are kept, not copies, which holds because nothing in this
      // handler writes to the tables.
      g->pairs.emplace_back(size, &o);
    }
    Json out = Json::array();
    for (const Group& g : groups) {
      std::vector<std::string> off;
      for (const auto& [size, o] : g.pairs) {
        const Json* a = member(*o, "is_available");
        if (a && a->is_bool() && !a->as_bool()) off.push_back(text_of(*size, "id").value_or(""));
      }
      // An item is unavailable only when it has an active size and each active size is switched
      // off. With active sizes A and B, switching off A leaves it available and switching off both
      // does not. An item without active sizes counts as available.
      bool any_active = false, all_off = true;
      for (const Row* s : data.sizes_of(g.item_id)) {
        if (!truthy(member(*s, "is_active"))) continue;
        any_active = true;
        if (std::find(off.begin(), off.end(), text_of(*s, "id").value_or("")) == off.end()) all_off = false;
      }
      Json sizes = Json::array();
      for (const auto& [size, o] : g.pairs) {
        // An override that only changes availability has no price to show, so it affects the flag
        // above but not this list.
        if (is_none(member(*o, "price"))) continue;
        Json e = Json::object();
        e.add("size_label", value_at(*size, "label"));
        e.add("price_override", value_at(*o, "price"));
        sizes.push(std::move(e));
      }
      // The entry carries the time of the item's first override in table order, not of the latest.
      // A group is created together with its first pair, so front() is there.
      const auto updated = text_of(*g.pairs.front().second, "updated_at");
      Json e = Json::object();
      e.add("branch_id", branch);
      e.add("menu_item_id", g.item_id);
      e.add("price_override", Json());
      e.add("is_available", !(any_active && all_off));
      e.add("sizes", std::move(sizes));
      e.add("updated_at", updated ? *updated : db_.now_iso());
      out.push(std::move(e));
    }
    return MockResponse::ok(out);
  }

  // Gives one entry per override row, without merging. The option itself is not looked up, so its
  // id is passed on as stored.
  MockResponse branch_addon_overrides(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const std::string branch = branch_in_scope(r);
    Json out = Json::array();
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      if (text_of(o, "scope") != std::optional<std::string>("branch") ||
          text_of(o, "branch_id") != std::optional<std::string>(branch) ||
          text_of(o, "target_type") != std::optional<std::string>("modifier_option")) {
        continue;
      }
      const Json* a = member(o, "is_available");
      const auto updated = text_of(o, "updated_at");
      Json e = Json::object();
      e.add("branch_id", branch);
      e.add("addon_item_id", value_at(o, "target_id"));
      e.add("price_override", value_at(o, "price"));
      // An override that sets only a price leaves the option available.
      e.add("is_available", is_none(a) ? Json(true) : *a);
      e.add("updated_at", updated ? *updated : db_.now_iso());
      out.push(std::move(e));
    }
    return MockResponse::ok(out);
  }

  // ---- Costing -------------------------------------------------------------------------------------
  MockResponse catalog_page(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    if (!org) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    const auto has_recipe = r.q_bool("has_recipe");
    // Filtering by recipe reveals which items have one, so it needs the recipe capability in
    // addition to the menu one.
    if (has_recipe) r.require_cap(cap::recipes_read);
    std::string search = r.q("search").value_or("");
    const auto a = search.find_first_not_of(" \t\r\n");
    // Trims both ends. "  Latte " has its first letter at 2 and its last at 6, so 6 - 2 + 1 = 5
    // characters are kept. Text of blanks only becomes empty, which turns the search off.
    search = a == std::string::npos ? "" : search.substr(a, search.find_last_not_of(" \t\r\n") - a + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can hold for bytes outside ASCII.
    for (char& c : search) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CatalogMenuData data(db_);
    data.index_for_reading();
    QueryOptions q;
    const auto category = r.q("category_id");
    q.filters = {{"org_id", Json(*org)}, {"category_id", category ? Json(*category) : Json()}};
    q.where = [&](const Row& row) {
      if (!is_live(row)) return false;
      if (!search.empty()) {
        std::string name = text_of(row, "name").value_or("");
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find(search) == std::string::npos) return false;
      }
      return !has_recipe || data.has_recipe(text_of(row, "id").value_or("")) == *has_recipe;
    };
    // The matching rows in name order are kept while neither the items nor (when
    // it filters) the recipe lines change: the pages of one export ask for them again.
    MockTable& table = items();
    // Stays 0 without the recipe filter, so that changes to recipe lines do not discard a list
    // that never depended on them.
    const uint64_t lines_generation = has_recipe ? db_.table("size_recipe_lines").generation() : 0;
    // The key joins organisation, category, search and recipe filter with zero bytes, so
    // neighbouring parts cannot run together. Organisation o with only the search "tea" gives o,
    // -, tea, -. The "c" before a category id keeps it distinct from the "-" for none.
    std::string key = *org;
    for (const std::string& part : {category ? "c" + *category : std::string("-"), search,
                                    has_recipe ? std::string(*has_recipe ? "1" : "0") : std::string("-")}) {
      key += '\0';
      key += part;
    }
    // The list is reused only if the filters and both generations are unchanged; page position is
    // not part of the key, so further pages reuse it.
    if (!matched_ || matched_->key != key || matched_->items_generation != table.generation() ||
        matched_->lines_generation != lines_generation) {
      std::vector<Row*> rows = table.query(q, std::string("name"));
      matched_ = Matched{std::move(key), table.generation(), lines_generation, std::move(rows)};
    }
    const std::vector<Row*>& matching = matched_->rows;
    // Costs only for the rows of the asked page: the others are only counted.
    const auto total = static_cast<int64_t>(matching.size());
    const PageSpan span = page_span(total, r, 50, 500);
    // The page record is written straight out: each row as stored with its
    // costs after its last member, the bytes a copy of it with the costs
    // added would be written as, without the copy.
    const std::string record = json::write(page_record({}, total, span));
    constexpr std::string_view empty_data = "{\"data\":[]";
    std::string body = "{\"data\":[";
    for (int64_t i = span.start; i < span.end; ++i) {
      // The span's bounds must lie within the matching rows, as the index is used unchecked.
      const Row& row = *matching[static_cast<size_t>(i)];
      if (i != span.start) body += ',';
      if (!row.is_object()) {
        Json copy = row;
        copy.add("sku_costs", data.sku_costs(row));
        json::write_to(body, copy);
        continue;
      }
      json::write_to(body, row);
      // Reopens the written object to append the costs: {"id":"a"} loses its brace, then gains a
      // comma, the sku_costs member and a new brace. An empty object gets no comma, as that would
      // not be valid JSON.
      body.pop_back();  // the closing brace
      body += row.members().empty() ? "\"sku_costs\":" : ",\"sku_costs\":";
      json::write_to(body, data.sku_costs(row));
      body += '}';
    }
    body += ']';
    // Skips the ten characters {"data":[] of the empty record, which the body already has in
    // filled form, and appends the rest of the page members with the closing brace.
    body.append(record, empty_data.size());
    // The empty object only serves to obtain a normal success answer; its body is then replaced by
    // the text built above.
    MockResponse answer = MockResponse::ok(Json::object());
    answer.body = std::move(body);
    return answer;
  }

  MockResponse addon_costs(MockRequest& r) {
    r.require_cap(cap::orders_read);
    const auto org = r.q("org_id");
    r.require_same_org(org);
    CatalogMenuData data(db_);
    Json out = Json::array();
    // Costs are worked out for all add-ons and then narrowed to the asked organisation. The list
    // is held in a local so that it outlives the loop over its items.
    const Json costs = data.addon_costs();
    for (const Json& c : costs.items()) {
      if (data.addon_org(text_of(c, "addon_item_id").value_or("")) == org) out.push(c);
    }
    return MockResponse::ok(out);
  }

  // ---- Uploads -------------------------------------------------------------------------------------
  MockResponse upload(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& row = item(r, r.param("menu_item_id"));
    // The platform persona may upload for any organisation; others must match the item's, and a
    // mismatch gets a refusal that names the item.
    if (r.persona != Persona::platform && text_of(row, "org_id") != persona_org_id(r.persona)) {
      r.fail(MockResponse::forbidden("Menu item belongs to a different org"));
    }
    const ApiFilePart* image = r.file("image");
    // A file part without bytes is treated as no file at all. The bytes are not used beyond this
    // test: the job row stores no picture data.
    if (image == nullptr || image->bytes.empty()) r.bad_request("No image field found in upload");
    Json job = Json::object();
    job.add("org_id", value_at(row, "org_id"));
    job.add("item_id", r.param("menu_item_id"));
    job.add("polls", 0);
    job.add("status", "processing");
    job.add("error", Json());
    const Row& stored = db_.table("asset_jobs").insert(job, true);
    Json out = Json::object();
    // The item's present picture is returned, since the new address is written only when the job
    // finishes in poll_job.
    out.add("image_url", value_at(row, "image_url"));
    out.add("asset_job_id", value_at(stored, "id"));
    out.add("status", "processing");
    return MockResponse::ok(out);
  }

  static std::string asset_url(const std::string& job_id, const std::string& file) {
    return std::string(kAssetBase) + "/assets/" + job_id + "/" + file;
  }

  // Describes one rendition of a finished job. Everything is derived from the job id and the
  // variant name or is fixed, so no asset row has to be stored. Variants of one job share a
  // group_id, while id, url and hash differ by name.
  static Json variant(const Row& job, const std::string& v) {
    const std::string id = text_of(job, "id").value_or("");
    std::string hash;
    for (char c : mock_uuid("asset-hash:" + id + ":" + v)) {
      if (c != '-') hash += c;
    }
    Json out = Json::object();
    out.add("id", mock_uuid("asset:" + id + ":" + v));
    out.add("group_id", mock_uuid("asset-group:" + id));
    out.add("org_id", value_at(job, "org_id"));
    out.add("kind", "image");
    out.add("variant", v);
    out.add("url", asset_url(id, v + ".webp"));
    out.add("content_type", "image/webp");
    out.add("ext", "webp");
    out.add("bytes", 24000);
    out.add("hash", hash);
    out.add("has_alpha", false);
    out.add("width", 512);
    out.add("height", 512);
    return out;
  }

  // Polling is what moves a job forward. The first poll raises polls to 1 and still answers
  // "processing"; the second raises it to 2, marks the job done and answers with the result at
  // once. Later polls change nothing and describe the same result.
  MockResponse poll_job(MockRequest& r) {
    Row& job = db_.table("asset_jobs").get(r.param("id"), std::string("Job not found"));
    r.require_same_org(text_of(job, "org_id"));
    if (text_of(job, "status") == std::optional<std::string>("processing")) {
      const int64_t polls = int_of(job, "polls") + 1;
      set_member(job, "polls", polls);
      if (polls > 1) {
        const std::string url = asset_url(text_of(job, "id").value_or(""), "tile.webp");
        set_member(job, "status", "done");
        if (const auto item_id = text_of(job, "item_id")) {
          // Finishing the job is what gives the item its new picture, under the same tile address
          // that the "tile" variant below reports. An item that cannot be found is passed over and
          // the job still completes.
          if (Row* it = items().find(*item_id)) set_member(*it, "image_url", url);
        }
        set_member(job, "url", url);
      }
    }
    Json out = Json::object();
    out.add("id", value_at(job, "id"));
    out.add("status", value_at(job, "status"));
    out.add("error", value_at(job, "error"));
    if (text_of(job, "status") == std::optional<std::string>("done")) {
      Json result = Json::object();
      result.add("full", variant(job, "full"));
      result.add("pos", variant(job, "pos"));
      Json variants = Json::array();
      variants.push(variant(job, "tile"));
      // The full rendition is listed here as well as under its own key, while the "pos" one
      // appears only under its key.
      variants.push(variant(job, "full"));
      result.add("variants", std::move(variants));
      out.add("result", std::move(result));
    } else {
      out.add("result", Json());
    }
    return MockResponse::ok(out);
  }

 private:
  // The last catalogue query's matching rows, with what they were read from.
  struct Matched {
    std::string key;
    uint64_t items_generation = 0;
    uint64_t lines_generation = 0;
    // These point into the item table, so the list may be used only while items_generation still
    // equals the table's.
    std::vector<Row*> rows;
  };

  MockDb& db_;
  // Empty until the first catalogue request. It holds a single query, so a request with other
  // filters replaces it.
  std::optional<Matched> matched_;
};

}  // namespace

// Connects the handlers to their routes. The server keeps the handlers, and through them the
// backend and its database reference, so the database must live as long as the server can still
// answer.
void register_items_mocks(MockServer& server, MockDb& db) {
  // One backend is shared by all the handlers: each holds a counted reference that keeps it alive
  // after this function returns, and the kept catalogue list is common to them.
  auto b = std::make_shared<ItemsBackend>(db);
  const auto route = [&](const char* method, const char* path, MockResponse (ItemsBackend::*fn)(MockRequest&)) {
    // The backend and the member pointer are captured by value because both are locals here and
    // the handler runs much later.
    server.on(method, path, [b, fn](MockRequest& r) { return ((*b).*fn)(r); });
  };
  route("GET", api::menu_paths::list_menu_catalog, &ItemsBackend::catalog_page);
  route("GET", api::costing_paths::list_addon_costs, &ItemsBackend::addon_costs);
  route("GET", api::menu_paths::list_branch_menu_overrides, &ItemsBackend::branch_menu_overrides);
  route("GET", api::menu_paths::list_branch_addon_overrides, &ItemsBackend::branch_addon_overrides);
  route("PUT", api::menu_paths::put_price_override, &ItemsBackend::put_override);
  route("DELETE", api::menu_paths::delete_price_override, &ItemsBackend::delete_override);
  route("GET", api::menu_paths::get_menu_item_route, &ItemsBackend::get_item);
  route("POST", api::menu_paths::create_menu_item, &ItemsBackend::create_item);
  route("PATCH", api::menu_paths::update_menu_item_route, &ItemsBackend::update_item);
  route("DELETE", api::menu_paths::delete_menu_item_route, &ItemsBackend::delete_item);
  route("POST", api::menu_paths::duplicate_item_route, &ItemsBackend::duplicate);
  route("POST", api::uploads_paths::upload_menu_item_image_route, &ItemsBackend::upload);
  route("GET", "/assets/jobs/{id}", &ItemsBackend::poll_job);
  namespace menu = api::menu_demo;
  // These three go through typed helpers that hand over a parsed body or the path id, which is why
  // they do not fit the plain handler signature used by route.
  menu::create_category(server, [b](MockRequest& r, const auto& body) { return b->create_category(r, body); });
  menu::reorder_categories(server, [b](MockRequest& r, const auto& body) { return b->reorder_categories(r, body); });
  route("PATCH", api::menu_paths::update_category_route, &ItemsBackend::update_category);
  menu::delete_category(server, [b](MockRequest& r, const std::string& id) { b->delete_category(r, id); });
}

}  // namespace palvo::app::mock
