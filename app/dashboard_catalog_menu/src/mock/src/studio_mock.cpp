// The item studio's reads and whole-section writes: the aggregate of one item,
// its sizes and the recipe base of a size.
#include "menu_views.h"
#include "palvo/app/catalog_menu/menu_mocks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

Json value_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}

bool is_live(const Row& row) {
  return is_none(member(row, "deleted_at"));
}

bool not_false(const Json* v) {
  return !(v != nullptr && v->is_bool() && !v->as_bool());
}

class StudioBackend {
 public:
  explicit StudioBackend(MockDb& db) : db_(db) {}

  int64_t revision = 1;

  Row& item(const MockRequest& r, std::string_view id) {
    Row* row = db_.table("menu_items").find(id);
    if (row == nullptr || !is_live(*row)) r.not_found("Menu item not found");
    r.require_same_org(text_of(*row, "org_id"));
    return *row;
  }

  std::pair<Row*, Row*> size(const MockRequest& r, std::string_view size_id) {
    Row* s = db_.table("item_sizes").find(size_id);
    const auto item_id = s ? text_of(*s, "menu_item_id") : std::nullopt;
    Row* it = item_id ? db_.table("menu_items").find(*item_id) : nullptr;
    if (it == nullptr || !is_live(*it)) r.not_found("Size not found");
    r.require_same_org(text_of(*it, "org_id"));
    return {it, s};
  }

  // The live items whose recipe follows this one, by name.
  Json copies_of(std::string_view item_id) {
    QueryOptions q;
    q.filters = {{"recipe_source_item_id", Json(std::string(item_id))}};
    q.where = [](const Row& row) { return is_live(row); };
    Json out = Json::array();
    for (const Row* r : db_.table("menu_items").query(q, std::string("name"))) out.push(value_at(*r, "id"));
    return out;
  }

  void rebuild_copies(std::string_view item_id) {
    CatalogMenuData data(db_);
    const Json copies = copies_of(item_id);
    for (const Json& id : copies.items()) data.rebuild_item(id.text());
  }

  const Row* options_group(std::string_view item_id) {
    for (const Row& link : db_.table("item_group_links").view()) {
      if (text_of(link, "menu_item_id") != std::optional<std::string>(item_id)) continue;
      const auto gid = text_of(link, "group_id");
      const Row* g = gid ? db_.table("modifier_groups").find(*gid) : nullptr;
      const Json* own = g ? member(*g, "is_item_options") : nullptr;
      if (own != nullptr && own->is_bool() && own->as_bool()) return g;
    }
    return nullptr;
  }

  Json steps(std::string_view item_id) {
    QueryOptions q;
    q.filters = {{"menu_item_id", Json(std::string(item_id))}};
    Json out = Json::array();
    for (const Row* s : db_.table("recipe_steps").query(q, std::string("position"))) {
      const auto slug = text_of(*s, "preset_slug");
      const Row* preset = slug ? db_.table("recipe_step_presets").find(*slug) : nullptr;
      const bool animated = preset != nullptr && not_false(member(*preset, "is_active"));
      const auto from = [&](const char* key, const Row* first, const Row* second) {
        if (first && !is_none(member(*first, key))) return value_at(*first, key);
        if (second && !is_none(member(*second, key))) return value_at(*second, key);
        return Json();
      };
      Json e = Json::object();
      e.add("position", value_at(*s, "position"));
      e.add("kind", value_at(*s, "kind"));
      e.add("preset_slug", value_at(*s, "preset_slug"));
      const Json name = from("name", preset, s);
      e.add("name", name.is_null() ? Json("") : name);
      const Json name_ar = from("name_ar", preset, s);
      e.add("name_ar", name_ar.is_null() ? Json("") : name_ar);
      e.add("note", from("note", s, preset));
      e.add("note_ar", from("note_ar", s, preset));
      e.add("animation_hash", animated ? value_at(*preset, "animation_hash") : Json());
      e.add("animation_is_global", true);
      e.add("animation_url", animated ? value_at(*preset, "animation_url") : Json());
      e.add("animation_sha256", animated ? value_at(*preset, "animation_sha256") : Json());
      out.push(std::move(e));
    }
    return out;
  }

  Json studio(const Row& item_row) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(item_row, "id").value_or("");
    Json out = Json::object();
    for (const char* key : {"id", "org_id", "name", "name_translations", "description", "category_id", "is_active",
                            "image_url", "image"}) {
      out.add(key, value_at(item_row, key));
    }
    out.add("catalog_revision", revision);
    out.add("recipe_source_item_id", value_at(item_row, "recipe_source_item_id"));
    out.add("linked_copy_ids", copies_of(item_id));

    const auto sizes = data.sizes_of(item_id);
    std::set<std::string> size_ids;
    for (const Row* s : sizes) size_ids.insert(text_of(*s, "id").value_or(""));
    std::map<std::string, std::pair<Json, std::map<std::string, Json>>> branches;
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      if (text_of(o, "target_type") != std::optional<std::string>("menu_item_size")) continue;
      const auto target = text_of(o, "target_id");
      const auto branch = text_of(o, "branch_id");
      if (!target || !size_ids.count(*target) || !branch) continue;
      auto& entry = branches[*branch];
      if (entry.first.is_null()) entry.first = Json::array();
      Json e = Json::object();
      e.add("size_id", *target);
      e.add("price", value_at(o, "price"));
      e.add("is_available", value_at(o, "is_available"));
      const auto scope = text_of(o, "scope");
      if (scope == std::optional<std::string>("branch")) {
        entry.first.push(std::move(e));
      } else if (scope == std::optional<std::string>("branch_channel")) {
        Json& list = entry.second[text_of(o, "channel").value_or("")];
        if (list.is_null()) list = Json::array();
        list.push(std::move(e));
      }
    }
    Json branch_list = Json::array();
    for (auto& [branch_id, entry] : branches) {
      Json channels = Json::array();
      for (auto& [channel, list] : entry.second) {
        Json c = Json::object();
        c.add("channel", channel);
        c.add("sizes", std::move(list));
        channels.push(std::move(c));
      }
      Json b = Json::object();
      b.add("branch_id", branch_id);
      b.add("sizes", entry.first.is_null() ? Json::array() : std::move(entry.first));
      b.add("channels", std::move(channels));
      branch_list.push(std::move(b));
    }
    Json availability = Json::object();
    availability.add("org_active", not_false(member(item_row, "is_active")));
    availability.add("branches", std::move(branch_list));
    out.add("availability", std::move(availability));

    Json size_list = Json::array();
    for (const Row* s : sizes) {
      const auto lines = data.lines_of(text_of(*s, "id").value_or(""));
      const std::vector<const Json*> cost_lines(lines.begin(), lines.end());
      const auto cost = data.cost_of(cost_lines);
      Json recipe = Json::array();
      for (const Row* l : lines) recipe.push(studio_line_view(*l, std::nullopt, data));
      Json e = Json::object();
      e.add("id", value_at(*s, "id"));
      e.add("label", value_at(*s, "label"));
      e.add("price", CatalogMenuData::price_of(*s, item_row));
      e.add("is_active", not_false(member(*s, "is_active")));
      e.add("sort", int_of(*s, "sort"));
      e.add("base_id", value_at(*s, "base_id"));
      e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      e.add("cost_incomplete", cost.missing);
      e.add("recipe", std::move(recipe));
      size_list.push(std::move(e));
    }
    out.add("sizes", std::move(size_list));

    const Row* own_group = options_group(item_id);
    const auto own_group_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<std::pair<const Row*, const Row*>> links;
    for (const Row& link : db_.table("item_group_links").view()) {
      if (text_of(link, "menu_item_id") != std::optional<std::string>(item_id)) continue;
      const auto gid = text_of(link, "group_id");
      if (!gid || gid == own_group_id) continue;
      const Row* g = db_.table("modifier_groups").find(*gid);
      if (g != nullptr) links.emplace_back(&link, g);
    }
    std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
      const int64_t sa = int_of(*a.first, "sort"), sb = int_of(*b.first, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(*a.second, "name"), member(*b.second, "name")) < 0;
    });
    Json groups = Json::array();
    for (const auto& [link, g] : links) groups.push(studio_group_view(*link, *g, data));
    out.add("modifier_groups", std::move(groups));

    Json options = Json::array();
    if (own_group != nullptr) {
      if (const Json* list = member(*own_group, "options"); list && list->is_array()) {
        for (const Json& o : list->items()) {
          const Json* deleted = member(o, "deleted");
          if (deleted && deleted->is_bool() && deleted->as_bool()) continue;
          const std::string oid = text_of(o, "id").value_or("");
          const auto cost = data.option_cost(o);
          Json recipe = Json::array();
          if (const Json* lines = member(o, "recipe"); lines && lines->is_array()) {
            size_t i = 0;
            for (const Json& l : lines->items()) {
              recipe.push(studio_line_view(l, mock_uuid("option-line:" + oid + ":" + std::to_string(i++)), data));
            }
          }
          Json e = Json::object();
          e.add("id", oid);
          e.add("name", value_at(o, "name"));
          e.add("price", value_at(o, "price"));
          e.add("is_active", value_at(o, "is_active"));
          e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
          e.add("cost_incomplete", cost.missing);
          e.add("recipe", std::move(recipe));
          options.push(std::move(e));
        }
      }
    }
    out.add("options", std::move(options));
    out.add("recipe_steps", steps(item_id));
    return out;
  }

  MockResponse get_studio(MockRequest& r) {
    r.require_cap("menu.items.read");
    return MockResponse::ok(studio(item(r, r.param("id"))));
  }

  MockResponse put_sizes(MockRequest& r) {
    r.require_cap("menu.items.edit");
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const Json body = r.json();
    std::vector<Json> entries;
    if (const Json* list = member(body, "sizes"); list && list->is_array()) {
      for (const Json& e : list->items()) entries.push_back(e.is_object() ? e : Json::object());
    }
    const bool any_active =
        std::any_of(entries.begin(), entries.end(), [](const Json& e) { return not_false(member(e, "is_active")); });
    if (!any_active) {
      r.bad_request("A menu item must keep at least one active size \xE2\x80\x94 that is where its price lives.");
    }
    std::vector<std::string> labels;
    for (const Json& e : entries) {
      const Json* label = member(e, "label");
      if (label == nullptr || !label->is_string()) r.bad_request("Json deserialize error: missing field `label`");
      if (std::find(labels.begin(), labels.end(), label->text()) != labels.end()) {
        r.bad_request("Duplicate size label '" + label->text() + "' in request");
      }
      labels.push_back(label->text());
      const Json* price = member(e, "price");
      if (price == nullptr || !price->is_integer()) r.bad_request("Json deserialize error: invalid type: price");
    }
    CatalogMenuData data(db_);
    std::vector<std::pair<std::string, std::string>> current;  // id, label
    for (const Row* s : data.sizes_of(item_id)) {
      current.emplace_back(text_of(*s, "id").value_or(""), text_of(*s, "label").value_or(""));
    }
    auto& sizes = db_.table("item_sizes");
    for (size_t i = 0; i < entries.size(); ++i) {
      const Json& e = entries[i];
      const Json* sort = member(e, "sort");
      const Json* active = member(e, "is_active");
      Json fields = Json::object();
      fields.add("price_override", value_at(e, "price"));
      fields.add("sort", (sort && sort->is_number()) ? Json(int_of(e, "sort")) : Json(static_cast<int64_t>(i)));
      fields.add("is_active", is_none(active) ? Json(true) : *active);
      auto match = std::find_if(current.begin(), current.end(), [&](const auto& c) { return c.second == labels[i]; });
      if (match != current.end()) {
        Row* row = sizes.find(match->first);
        for (const auto& [k, v] : fields.members()) set_member(*row, k, v);
      } else {
        Json row = Json::object();
        row.add("id", db_.new_id("item_sizes"));
        row.add("menu_item_id", item_id);
        row.add("label", labels[i]);
        row.add("base_id", Json());
        for (const auto& [k, v] : fields.members()) row.add(k, v);
        sizes.insert(row, false);
      }
    }
    for (const auto& [id, label] : current) {
      if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
      db_.table("size_recipe_lines").remove_where([&](const Row& l) {
        return text_of(l, "size_id") == std::optional<std::string>(id);
      });
      sizes.remove(id);
    }
    std::optional<int64_t> cheapest;
    for (const Row* s : data.sizes_of(item_id)) {
      if (!not_false(member(*s, "is_active"))) continue;
      const int64_t p = CatalogMenuData::price_of(*s, *db_.table("menu_items").find(item_id));
      cheapest = cheapest ? std::min(*cheapest, p) : p;
    }
    Row& stored = *db_.table("menu_items").find(item_id);
    if (cheapest) set_member(stored, "base_price", *cheapest);
    data.rebuild_item(item_id);
    rebuild_copies(item_id);
    ++revision;
    return MockResponse::ok(studio(*db_.table("menu_items").find(item_id)));
  }

  MockResponse put_size_base(MockRequest& r) {
    r.require_cap("menu.items.edit");
    const std::string size_id = r.param("size_id");
    auto [it, s] = size(r, size_id);
    const Json body = r.json();
    const Json base = value_at(body, "base_id");
    if (!base.is_null() && !is_none(member(*it, "recipe_source_item_id"))) {
      r.conflict("This item's recipe follows another item; unlink it first");
    }
    if (!base.is_null()) {
      const Row* row = base.is_string() ? db_.table("recipe_bases").find(base.text()) : nullptr;
      if (row == nullptr || text_of(*row, "org_id") != text_of(*it, "org_id") || !is_live(*row)) {
        r.bad_request("Recipe base not found in this organization");
      }
    }
    const std::string item_id = text_of(*it, "id").value_or("");
    set_member(*s, "base_id", base);
    const int n = CatalogMenuData(db_).rebuild_item(item_id);
    ++revision;
    Json out = Json::object();
    out.add("size_id", size_id);
    out.add("base_id", base);
    out.add("sizes_changed", n);
    out.add("catalog_revision", revision);
    return MockResponse::ok(out);
  }

  MockResponse put_size_recipe(MockRequest& r) {
    r.require_cap("menu.items.edit");
    const std::string size_id = r.param("size_id");
    auto [it, s] = size(r, size_id);
    if (!is_none(member(*it, "recipe_source_item_id"))) {
      r.conflict("This item's recipe follows another item; unlink it first");
    }
    const std::string item_id = text_of(*it, "id").value_or("");
    const auto org = text_of(*it, "org_id");
    const Json body = r.json();
    std::vector<Json> lines;
    if (const Json* list = member(body, "lines"); list && list->is_array()) {
      for (const Json& l : list->items()) lines.push_back(l.is_object() ? l : Json::object());
    }
    // Every line is checked before anything is written.
    std::vector<Json> seen;
    for (const Json& l : lines) {
      const Json ing = value_at(l, "ingredient_id");
      if (std::find(seen.begin(), seen.end(), ing) != seen.end()) r.bad_request("Duplicate ingredient in recipe");
      seen.push_back(ing);
      const Row* row = ing.is_string() ? db_.table("org_ingredients").find(ing.text()) : nullptr;
      if (row == nullptr || text_of(*row, "org_id") != org) r.bad_request("Ingredient not found in this organization");
      const Json* q = member(l, "quantity");
      if (q == nullptr || !q->is_number() || !(q->as_double().value_or(0) > 0))
        r.bad_request("Quantity must be more than 0");
    }
    CatalogMenuData data(db_);
    std::map<std::string, double> previous;
    std::vector<std::string> remove;
    for (const Row* l : data.lines_of(size_id)) {
      const Json* src = member(*l, "source");
      const bool own = is_none(src) || (src->is_string() && src->text() == "own");
      const Json ing = value_at(*l, "ingredient_id");
      if (own) previous[text_form(ing)] = js_number(member(*l, "quantity"));
      if (own || std::find(seen.begin(), seen.end(), ing) != seen.end())
        remove.push_back(text_of(*l, "id").value_or(""));
    }
    auto& table = db_.table("size_recipe_lines");
    for (const auto& id : remove) table.remove(id);
    int64_t j = 0;
    for (const Json& l : lines) {
      const Json ing = value_at(l, "ingredient_id");
      const double sent = member(l, "quantity")->as_double().value_or(0);
      // The client sends usable quantities; the table keeps gross ones. An unchanged
      // usable amount keeps its stored quantity exactly.
      const auto yield = data.ingredient_num(&ing, "yield_pct");
      double stored = usable_qty(sent, std::nullopt);
      const auto prev = previous.find(text_form(ing));
      if (prev != previous.end() && usable_qty(prev->second, yield) == round3(sent)) {
        stored = prev->second;
      } else if (yield && *yield > 0) {
        stored = round3(sent / (*yield / 100.0));
      }
      Json row = Json::object();
      row.add("size_id", size_id);
      row.add("menu_item_id", item_id);
      row.add("ingredient_id", ing);
      row.add("quantity", js_number_text(round3(stored)));
      row.add("unit", value_at(l, "unit"));
      row.add("source", "own");
      row.add("sort", j++);
      row.add("id", db_.new_id("size_recipe_lines"));
      table.insert(row, false);
    }
    data.rebuild_item(item_id);
    rebuild_copies(item_id);
    ++revision;
    const auto now = data.lines_of(size_id);
    const std::vector<const Json*> cost_lines(now.begin(), now.end());
    const auto cost = data.cost_of(cost_lines);
    Json recipe = Json::array();
    for (const Row* l : now) recipe.push(studio_line_view(*l, std::nullopt, data));
    Json out = Json::object();
    out.add("size_id", size_id);
    out.add("recipe", std::move(recipe));
    out.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
    out.add("cost_incomplete", cost.missing);
    out.add("catalog_revision", revision);
    return MockResponse::ok(out);
  }

  MockResponse put_attachments(MockRequest& r) {
    r.require_cap("menu.items.edit");
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const auto org = text_of(it, "org_id");
    const Json body = r.json();
    const Json* groups = member(body, "groups");
    if (is_none(groups)) return MockResponse::ok(studio(it));
    const Row* own_group = options_group(item_id);
    const auto own_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<std::string> ids;
    std::vector<Json> built;
    int64_t i = 0;
    auto& links = db_.table("item_group_links");
    for (const Json& e : groups->is_array() ? groups->items() : Json::array().items()) {
      const auto gid = text_of(e, "group_id");
      if (!gid || std::find(ids.begin(), ids.end(), *gid) != ids.end()) r.bad_request("Duplicate group in attach-set");
      ids.push_back(*gid);
      const Row* g = db_.table("modifier_groups").find(*gid);
      if (g == nullptr || text_of(*g, "org_id") != org) {
        r.bad_request("One or more modifier groups do not exist in this organization");
      }
      const int64_t index = i++;
      if (gid == own_id) continue;
      const Row* current = links.first_where([&](const Row& l) {
        return text_of(l, "menu_item_id") == std::optional<std::string>(item_id) && text_of(l, "group_id") == gid;
      });
      const Json* own_flag = member(*g, "is_item_options");
      if (current == nullptr && own_flag && own_flag->is_bool() && own_flag->as_bool()) {
        r.bad_request("\"" + text_of(*g, "name").value_or("") +
                      "\" is another item's own options, not a group that can be attached");
      }
      const Json* included = member(e, "included_option_ids");
      if (included && included->is_array()) {
        const Json* options = member(*g, "options");
        for (const Json& id : included->items()) {
          bool found = false;
          if (options && options->is_array()) {
            for (const Json& o : options->items()) found = found || value_at(o, "id") == id;
          }
          if (!found) r.bad_request("included_option_ids must be options of the group");
        }
      }
      const auto whole = [&](const char* key) -> Json {
        const Json* v = member(e, key);
        return (v && v->is_number()) ? Json(int_of(e, key)) : Json();
      };
      const Json* required = member(e, "is_required_override");
      Json a = Json::object();
      a.add("id", current ? value_at(*current, "id") : Json(db_.new_id("item_group_links")));
      a.add("menu_item_id", item_id);
      a.add("group_id", *gid);
      const Json* sort = member(e, "sort");
      a.add("sort", (sort && sort->is_number()) ? Json(int_of(e, "sort")) : Json(index));
      a.add("min_override", whole("min_override"));
      a.add("max_override", whole("max_override"));
      a.add("is_required_override", (required && required->is_bool()) ? *required : Json());
      a.add("included_option_ids", (included && included->is_array()) ? *included : Json());
      built.push_back(std::move(a));
    }
    links.remove_where([&](const Row& l) {
      return text_of(l, "menu_item_id") == std::optional<std::string>(item_id) &&
             (!own_id || text_of(l, "group_id") != own_id);
    });
    for (const Json& a : built) links.insert(a, false);
    ++revision;
    return MockResponse::ok(studio(*db_.table("menu_items").find(item_id)));
  }

 private:
  MockDb& db_;
};

}  // namespace

void register_studio_mocks(MockServer& server, MockDb& db) {
  auto b = std::make_shared<StudioBackend>(db);
  const auto route = [&](const char* method, const char* path, MockResponse (StudioBackend::*fn)(MockRequest&)) {
    server.on(method, path, [b, fn](MockRequest& r) { return ((*b).*fn)(r); });
  };
  route("GET", "/menu-items/{id}/studio", &StudioBackend::get_studio);
  route("PUT", "/menu-items/{id}/sizes", &StudioBackend::put_sizes);
  route("PUT", "/menu-item-sizes/{size_id}/base", &StudioBackend::put_size_base);
  route("PUT", "/menu-item-sizes/{size_id}/recipe", &StudioBackend::put_size_recipe);
  route("PUT", "/menu-items/{id}/modifier-groups", &StudioBackend::put_attachments);
}

}  // namespace palvo::app::mock
