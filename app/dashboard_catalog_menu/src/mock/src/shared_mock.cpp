// The reads several menu screens share: ingredients and their categories, menu
// categories, modifier groups, add-on items and recipe bases.
#include "menu_views.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/menu_demo.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace palvo::app::mock {

namespace {

// Copies the rows into the answer, so changing the answer does not change the table.
Json list_of(const std::vector<Row*>& rows) {
  Json out = Json::array();
  for (const Row* r : rows) out.push(*r);
  return out;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // Text of blanks alone must stop here, since substr throws when it is given npos as its start.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace

// Trusts the caller to pass just the sizes that should count. An item is counted once however many
// of its sizes use the base: three sizes of one item and one of another give size_count 4 and
// item_count 2.
Json recipe_base_out(const Row& base, CatalogMenuData& data, const std::vector<Row*>& live_sizes) {
  const std::string id = text_of(base, "id").value_or("");
  std::set<std::string> items;
  int64_t size_count = 0;
  for (const Row* s : live_sizes) {
    if (text_of(*s, "base_id") != std::optional<std::string>(id)) continue;
    ++size_count;
    items.insert(text_of(*s, "menu_item_id").value_or(""));
  }
  Json lines = Json::array();
  if (const Json* stored = member(base, "lines"); stored && stored->is_array()) {
    for (const Json& l : stored->items()) {
      // The line is copied before its name and usable quantity are set, so the stored base keeps
      // its own form. The stored quantity is passed on unchanged beside the usable one.
      Json out = l;
      set_member(out, "ingredient_name", data.ingredient_name(member(l, "ingredient_id")));
      double q = js_number(member(l, "quantity"));
      // A quantity that cannot be read as a finite number counts as zero, so it does not spread
      // into the usable amount.
      if (!std::isfinite(q)) q = 0;
      const double usable = usable_qty(q, data.ingredient_num(member(l, "ingredient_id"), "yield_pct"));
      set_member(out, "usable_quantity", js_number_text(round3(usable)));
      lines.push(std::move(out));
    }
  }
  Json out = Json::object();
  // A key the row lacks is answered as null, so the answer has the same keys for each base.
  for (const char* key : {"id", "org_id", "name", "name_ar", "is_active"}) {
    out.add(key, member(base, key) ? *member(base, key) : Json());
  }
  out.add("item_count", static_cast<int64_t>(items.size()));
  out.add("size_count", size_count);
  out.add("lines", std::move(lines));
  out.add("created_at", member(base, "created_at") ? *member(base, "created_at") : Json());
  out.add("updated_at", member(base, "updated_at") ? *member(base, "updated_at") : Json());
  return out;
}

// For routes that take the organisation from the caller and not from the request. The value is
// dereferenced right after the check, so fail must not return.
std::string claims_org(const MockRequest& request) {
  auto org = request.org_id();
  if (!org) request.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

void register_shared_menu_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", api::inventory_paths::list_catalog_route, [](MockRequest& r) {
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    QueryOptions q;
    q.filters = {{"org_id", Json(org)}};
    return MockResponse::ok(list_of(r.db->table("org_ingredients").query(q, std::string("name"))));
  });
  server.on("GET", api::inventory_paths::list_ingredient_categories_route, [](MockRequest& r) {
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    QueryOptions q;
    q.filters = {{"org_id", Json(org)}};
    auto& ingredients = r.db->table("org_ingredients");
    Json out = Json::array();
    for (const Row* c : r.db->table("ingredient_categories").query(q, std::string("sort_order"))) {
      Json copy = *c;
      const auto id = text_of(*c, "id");
      // Counted from the ingredient rows on each read and written into a copy, so the stored count
      // of the category is neither used nor changed.
      const auto n = ingredients.where([&](const Row& i) { return text_of(i, "category_id") == id; }).size();
      set_member(copy, "ingredient_count", static_cast<int64_t>(n));
      out.push(std::move(copy));
    }
    return MockResponse::ok(out);
  });
  api::menu_demo::list_categories(server, [](MockRequest& r, const api::menu_demo::ListCategoriesQuery& query) {
    const auto org = query.org_id();
    r.require_same_org(org);
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    // Deleted categories are left out before they are turned into the typed form.
    q.where = [](const Row& row) { return is_none(member(row, "deleted_at")); };
    std::vector<api::Category> out;
    for (const Row* c : r.db->table("categories").query(q, std::string("display_order"))) {
      out.push_back(api::Category::from_json(*c));
    }
    return out;
  });
  server.on("GET", api::menu_paths::list_groups, [](MockRequest& r) {
    const auto org = r.q("org_id");
    r.require_same_org(org);
    const bool inactive_too = r.q_bool("include_inactive").value_or(false);
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    q.where = [inactive_too](const Row& row) {
      const Json* a = member(row, "is_active");
      // A group counts as active only with a literal true. One without is_active is shown just
      // when include_inactive is set.
      return inactive_too || (a != nullptr && a->is_bool() && a->as_bool());
    };
    auto rows = r.db->table("modifier_groups").query(q);
    // Groups with the same sort number are ordered by name.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const int64_t sa = int_of(*a, "sort"), sb = int_of(*b, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(*a, "name"), member(*b, "name")) < 0;
    });
    return MockResponse::ok(list_of(rows));
  });
  server.on("GET", api::menu_paths::list_addon_items, [](MockRequest& r) {
    const auto org = r.q("org_id");
    r.require_same_org(org);
    const auto type = r.q("addon_type");
    // Both sides are lowered, and a search of blanks alone becomes empty and matches all add-ons.
    const std::string search = lower(trimmed(r.q("search").value_or("")));
    CatalogMenuData data(*r.db);
    Json out = Json::array();
    const Json addons = data.addon_items();
    for (const Json& a : addons.items()) {
      // The organisation and type are compared exactly; only the name is searched by part of its
      // text.
      if (text_of(a, "org_id") != org) continue;
      if (type && text_of(a, "addon_type") != type) continue;
      if (!search.empty() && lower(text_of(a, "name").value_or("")).find(search) == std::string::npos) continue;
      out.push(a);
    }
    return MockResponse::ok(out);
  });
  server.on("GET", api::menu_paths::list_bases, [](MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const std::string org = claims_org(r);
    auto& items = r.db->table("menu_items");
    // Sizes of deleted items are dropped here, once for all bases, so that a base used just by
    // deleted items shows zero items and zero sizes.
    auto live_sizes = r.db->table("item_sizes").where([&](const Row& s) {
      const auto item_id = text_of(s, "menu_item_id");
      const Row* item = item_id ? items.find(*item_id) : nullptr;
      return item != nullptr && is_none(member(*item, "deleted_at"));
    });
    QueryOptions q;
    q.filters = {{"org_id", Json(org)}};
    q.where = [](const Row& row) { return is_none(member(row, "deleted_at")); };
    CatalogMenuData data(*r.db);
    Json out = Json::array();
    for (const Row* b : r.db->table("recipe_bases").query(q, std::string("name"))) {
      out.push(recipe_base_out(*b, data, live_sizes));
    }
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock
