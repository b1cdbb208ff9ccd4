// The item studio's reads and whole-section writes: the aggregate of one item,
// its sizes and the recipe base of a size.
#include "menu_views.h"
#include "palvo/numbers.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/recipes_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

// A missing key and a stored null both come back as null, so callers need not tell them apart.
Json studio_value_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}

bool studio_is_live(const Row& row) {
  return is_none(member(row, "deleted_at"));
}

// Things are active by default: a missing flag, null or any value that is not a boolean counts as
// true, and just a literal false switches off.
bool not_false(const Json* v) {
  return !(v != nullptr && v->is_bool() && !v->as_bool());
}

// One instance serves all the studio routes, which is how they share the revision. Handlers work
// directly on rows of the database, so an edit through a returned row is stored at once.
class StudioBackend {
 public:
  explicit StudioBackend(MockDb& db) : db_(db) {}

  // Starts at 1, lives in memory and is reported as catalog_revision. Writes to the menu raise it
  // by one; saving preparation steps, uploading an image or editing an ingredient leaves it as it
  // is.
  int64_t revision = 1;

  // Answers a reference to the stored row, so set_member on it changes the table. A deleted item
  // is answered as not found, before its organisation is compared.
  Row& item(const MockRequest& r, std::string_view id) {
    Row* row = db_.table("menu_items").find(id);
    if (row == nullptr || !studio_is_live(*row)) r.not_found("Menu item not found");
    r.require_same_org(text_of(*row, "org_id"));
    return *row;
  }

  // A size has no organisation of its own, so the check goes through its item. When the size is
  // unknown the item pointer is null as well, so the one test covers both and callers may
  // dereference the pair.
  std::pair<Row*, Row*> size(const MockRequest& r, std::string_view size_id) {
    Row* s = db_.table("item_sizes").find(size_id);
    const auto item_id = s ? text_of(*s, "menu_item_id") : std::nullopt;
    Row* it = item_id ? db_.table("menu_items").find(*item_id) : nullptr;
    if (it == nullptr || !studio_is_live(*it)) r.not_found("Size not found");
    r.require_same_org(text_of(*it, "org_id"));
    return {it, s};
  }

  // The live items whose recipe follows this one, by name.
  Json copies_of(std::string_view item_id) {
    QueryOptions q;
    // The link is stored on the copy, as the id of the item it follows. The source has no list of
    // its copies, so they are searched for here.
    q.filters = {{"recipe_source_item_id", Json(std::string(item_id))}};
    q.where = [](const Row& row) { return studio_is_live(row); };
    Json out = Json::array();
    for (const Row* r : db_.table("menu_items").query(q, std::string("name"))) out.push(studio_value_at(*r, "id"));
    return out;
  }

  // To be called after the source itself has been rebuilt, because the copies take their recipe
  // from it.
  void rebuild_copies(std::string_view item_id) {
    CatalogMenuData data(db_);
    const Json copies = copies_of(item_id);
    for (const Json& id : copies.items()) data.rebuild_item(id.text());
  }

  const Row* options_group(std::string_view item_id) { return own_options_group(db_, item_id); }

  // Joins each stored step with its preset, if it names one. Used by the studio, by the item read
  // and by the step routes, so that all of them show a step alike.
  Json steps(std::string_view item_id) {
    QueryOptions q;
    q.filters = {{"menu_item_id", Json(std::string(item_id))}};
    Json out = Json::array();
    for (const Row* s : db_.table("recipe_steps").query(q, std::string("position"))) {
      const auto slug = text_of(*s, "preset_slug");
      const Row* preset = slug ? db_.table("recipe_step_presets").find(*slug) : nullptr;
      // A preset that has been switched off still supplies its names and notes to the steps that
      // use it, but no animation.
      const bool animated = preset != nullptr && not_false(member(*preset, "is_active"));
      // Takes the first value that is not null, so the order of the two rows decides which one
      // wins. Names ask the preset first, notes ask the step first: a note written on the step
      // hides the preset's note.
      const auto from = [&](const char* key, const Row* first, const Row* second) {
        if (first && !is_none(member(*first, key))) return studio_value_at(*first, key);
        if (second && !is_none(member(*second, key))) return studio_value_at(*second, key);
        return Json();
      };
      Json e = Json::object();
      e.add("position", studio_value_at(*s, "position"));
      e.add("kind", studio_value_at(*s, "kind"));
      e.add("preset_slug", studio_value_at(*s, "preset_slug"));
      const Json name = from("name", preset, s);
      // Names are answered as empty text when neither row has one, whereas notes stay null.
      e.add("name", name.is_null() ? Json("") : name);
      const Json name_ar = from("name_ar", preset, s);
      e.add("name_ar", name_ar.is_null() ? Json("") : name_ar);
      e.add("note", from("note", s, preset));
      e.add("note_ar", from("note_ar", s, preset));
      // `animated` is true only when there is a preset, which is what allows the preset to be
      // dereferenced here.
      e.add("animation_hash", animated ? studio_value_at(*preset, "animation_hash") : Json());
      e.add("animation_is_global", true);
      e.add("animation_url", animated ? studio_value_at(*preset, "animation_url") : Json());
      e.add("animation_sha256", animated ? studio_value_at(*preset, "animation_sha256") : Json());
      out.push(std::move(e));
    }
    return out;
  }

  // Builds the whole answer afresh from the tables and writes nothing. Handlers that change an
  // item call it last, so that their answer shows the stored state.
  Json studio(const Row& item_row) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(item_row, "id").value_or("");
    Json out = Json::object();
    for (const char* key : {"id", "org_id", "name", "name_translations", "description", "category_id", "is_active",
                            "image_url", "image"}) {
      out.add(key, studio_value_at(item_row, key));
    }
    out.add("catalog_revision", revision);
    out.add("recipe_source_item_id", studio_value_at(item_row, "recipe_source_item_id"));
    out.add("linked_copy_ids", copies_of(item_id));

    const auto sizes = data.sizes_of(item_id);
    // Price overrides name just a size, not its item, so the ids are gathered first and the whole
    // override table is filtered against them.
    std::set<std::string> size_ids;
    for (const Row* s : sizes) size_ids.insert(text_of(*s, "id").value_or(""));
    // Branch id to a pair: the branch-wide prices, and the prices of each channel. Ordered maps
    // give the branches and channels a fixed order in the answer.
    std::map<std::string, std::pair<Json, std::map<std::string, Json>>> branches;
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      if (text_of(o, "target_type") != std::optional<std::string>("menu_item_size")) continue;
      const auto target = text_of(o, "target_id");
      const auto branch = text_of(o, "branch_id");
      if (!target || !size_ids.count(*target) || !branch) continue;
      auto& entry = branches[*branch];
      // A branch is listed as soon as one row targets a size of this item. With just a channel
      // price its own "sizes" list is empty.
      if (entry.first.is_null()) entry.first = Json::array();
      Json e = Json::object();
      e.add("size_id", *target);
      e.add("price", studio_value_at(o, "price"));
      e.add("is_available", studio_value_at(o, "is_available"));
      const auto scope = text_of(o, "scope");
      if (scope == std::optional<std::string>("branch")) {
        entry.first.push(std::move(e));
      } else if (scope == std::optional<std::string>("branch_channel")) {
        // A channel's list is created by its first row, so a branch shows only the channels that
        // have prices of their own.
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
    // An item without the flag is active, the same default as for its sizes.
    availability.add("org_active", not_false(member(item_row, "is_active")));
    availability.add("branches", std::move(branch_list));
    out.add("availability", std::move(availability));

    Json size_list = Json::array();
    for (const Row* s : sizes) {
      const auto lines = data.lines_of(text_of(*s, "id").value_or(""));
      const std::vector<const Json*> cost_lines(lines.begin(), lines.end());
      // The cost covers all the lines of the size, whatever their source, since lines_of does not
      // separate them.
      const auto cost = data.cost_of(cost_lines);
      Json recipe = Json::array();
      for (const Row* l : lines) recipe.push(studio_line_view(*l, std::nullopt, data));
      Json e = Json::object();
      e.add("id", studio_value_at(*s, "id"));
      e.add("label", studio_value_at(*s, "label"));
      e.add("price", CatalogMenuData::price_of(*s, item_row));
      e.add("is_active", not_false(member(*s, "is_active")));
      e.add("sort", int_of(*s, "sort"));
      e.add("base_id", studio_value_at(*s, "base_id"));
      e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      e.add("cost_incomplete", cost.missing);
      e.add("recipe", std::move(recipe));
      size_list.push(std::move(e));
    }
    out.add("sizes", std::move(size_list));

    // The item's own options group is linked like any other group, but it is answered under
    // "options", so its id is needed to keep it out of "modifier_groups".
    const Row* own_group = options_group(item_id);
    const auto own_group_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<std::pair<const Row*, const Row*>> links;
    for (const Row& link : db_.table("item_group_links").view()) {
      if (text_of(link, "menu_item_id") != std::optional<std::string>(item_id)) continue;
      const auto gid = text_of(link, "group_id");
      if (!gid || gid == own_group_id) continue;
      const Row* g = db_.table("modifier_groups").find(*gid);
      // A link to a group that does not exist is left out, which allows the sort and the view
      // below to dereference the group.
      if (g != nullptr) links.emplace_back(&link, g);
    }
    // The item's own order comes first, from the link. The group's name decides between links with
    // the same sort number.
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
          // Options marked as deleted may stay in the group's list, so they are left out on each
          // read.
          if (deleted && deleted->is_bool() && deleted->as_bool()) continue;
          const std::string oid = text_of(o, "id").value_or("");
          const auto cost = data.option_cost(o);
          Json recipe = option_recipe_view(o, oid, data);
          Json e = Json::object();
          e.add("id", oid);
          e.add("name", studio_value_at(o, "name"));
          e.add("price", studio_value_at(o, "price"));
          e.add("is_active", studio_value_at(o, "is_active"));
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
    r.require_cap(cap::menu_items_read);
    return MockResponse::ok(studio(item(r, r.param("id"))));
  }

  // Replaces the whole set of sizes, matched by label. With S and M stored and M and L sent, M is
  // updated, L is added and S is removed with its recipe lines. All checks come before the first
  // write.
  MockResponse put_sizes(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const Json body = r.json();
    std::vector<Json> entries;
    if (const Json* list = member(body, "sizes"); list && list->is_array()) {
      // An entry that is not an object becomes an empty one, so that the label check below refuses
      // it instead of the list silently getting shorter.
      for (const Json& e : list->items()) entries.push_back(e.is_object() ? e : Json::object());
    }
    // An entry without is_active counts as active. An empty or missing list has no active size and
    // is refused here too, so this route cannot leave an item without sizes.
    const bool any_active =
        std::any_of(entries.begin(), entries.end(), [](const Json& e) { return not_false(member(e, "is_active")); });
    if (!any_active) {
      r.bad_request("A menu item must keep at least one active size \xE2\x80\x94 that is where its price lives.");
    }
    std::vector<std::string> labels;
    for (const Json& e : entries) {
      const Json* label = member(e, "label");
      if (label == nullptr || !label->is_string()) r.bad_request("Json deserialize error: missing field `label`");
      // Labels must be unique because they are the key by which sent sizes find the stored ones.
      // The comparison is exact, so "Large" and "large" are two sizes.
      if (std::find(labels.begin(), labels.end(), label->text()) != labels.end()) {
        r.bad_request("Duplicate size label '" + label->text() + "' in request");
      }
      labels.push_back(label->text());
      const Json* price = member(e, "price");
      if (price == nullptr || !price->is_integer()) r.bad_request("Json deserialize error: invalid type: price");
    }
    CatalogMenuData data(db_);
    // Ids and labels are copied out as text, so the loops below do not depend on row pointers
    // while sizes are inserted and removed.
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
      fields.add("price_override", studio_value_at(e, "price"));
      // Without a number in "sort" the size takes its place in the sent list, counted from 0.
      fields.add("sort", (sort && sort->is_number()) ? Json(int_of(e, "sort")) : Json(static_cast<int64_t>(i)));
      fields.add("is_active", is_none(active) ? Json(true) : *active);
      auto match = std::find_if(current.begin(), current.end(), [&](const auto& c) { return c.second == labels[i]; });
      // A size that keeps its label keeps its row and id, so its recipe lines, base and price
      // overrides stay attached. Renaming a size therefore works as removing one and adding
      // another.
      if (match != current.end()) {
        Row* row = sizes.find(match->first);
        for (const auto& [k, v] : fields.members()) set_member(*row, k, v);
      } else {
        Json row = Json::object();
        row.add("id", db_.new_id("item_sizes"));
        row.add("menu_item_id", item_id);
        row.add("label", labels[i]);
        // A new size starts with no base and no recipe lines of its own.
        row.add("base_id", Json());
        for (const auto& [k, v] : fields.members()) row.add(k, v);
        sizes.insert(row, false);
      }
    }
    for (const auto& size : current) {
      // Named apart: a lambda may not capture a structured binding in clang 14.
      const auto& id = size.first;
      const auto& label = size.second;
      if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
      // Named again for the lambda: clang 14 cannot capture a structured binding.
      const auto& size_id = id;
      // The recipe lines go together with their size, since they refer to it by id and would
      // otherwise be left without one.
      db_.table("size_recipe_lines").remove_where([&](const Row& l) {
        return text_of(l, "size_id") == std::optional<std::string>(size_id);
      });
      sizes.remove(id);
    }
    // The item's base_price follows its cheapest active size. Active sizes at 4500 and 6000 with
    // an inactive one at 3000 give 4500.
    std::optional<int64_t> cheapest;
    for (const Row* s : data.sizes_of(item_id)) {
      if (!not_false(member(*s, "is_active"))) continue;
      const int64_t p = CatalogMenuData::price_of(*s, *db_.table("menu_items").find(item_id));
      cheapest = cheapest ? std::min(*cheapest, p) : p;
    }
    Row& stored = *db_.table("menu_items").find(item_id);
    if (cheapest) set_member(stored, "base_price", *cheapest);
    // The item is rebuilt before its copies, because they follow its recipe. Both come after the
    // sizes are final.
    data.rebuild_item(item_id);
    rebuild_copies(item_id);
    ++revision;
    return MockResponse::ok(studio(*db_.table("menu_items").find(item_id)));
  }

  MockResponse put_size_base(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string size_id = r.param("size_id");
    auto [it, s] = size(r, size_id);
    const Json body = r.json();
    // A missing base_id and an explicit null mean the same here: the size is detached from its
    // base.
    const Json base = studio_value_at(body, "base_id");
    // A linked item gets its recipe from its source, so it may not take a base. Detaching one is
    // still allowed.
    if (!base.is_null() && !is_none(member(*it, "recipe_source_item_id"))) {
      r.conflict("This item's recipe follows another item; unlink it first");
    }
    if (!base.is_null()) {
      // A base id that is not text finds nothing and is refused like an unknown, deleted or
      // foreign base.
      const Row* row = base.is_string() ? db_.table("recipe_bases").find(base.text()) : nullptr;
      if (row == nullptr || text_of(*row, "org_id") != text_of(*it, "org_id") || !studio_is_live(*row)) {
        r.bad_request("Recipe base not found in this organization");
      }
    }
    const std::string item_id = text_of(*it, "id").value_or("");
    set_member(*s, "base_id", base);
    // The count that rebuild_item answers is passed on as sizes_changed, so the rebuild must run
    // after the new base is stored.
    const int n = CatalogMenuData(db_).rebuild_item(item_id);
    ++revision;
    Json out = Json::object();
    out.add("size_id", size_id);
    out.add("base_id", base);
    out.add("sizes_changed", n);
    out.add("catalog_revision", revision);
    return MockResponse::ok(out);
  }

  // Replaces the size's own lines with those sent. Lines that came from another source stay,
  // unless the request names the same ingredient.
  MockResponse put_size_recipe(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string size_id = r.param("size_id");
    auto [it, s] = size(r, size_id);
    // Unlike the base route, this one refuses a linked item whatever the body holds, even when it
    // would only clear lines.
    if (!is_none(member(*it, "recipe_source_item_id"))) {
      r.conflict("This item's recipe follows another item; unlink it first");
    }
    const std::string item_id = text_of(*it, "id").value_or("");
    const auto org = text_of(*it, "org_id");
    const Json body = r.json();
    std::vector<Json> lines;
    for (const Json& l : menu_rows::list_field(r, body, "lines").items()) {
      // An entry that is not an object becomes an empty one, which then fails the ingredient
      // check.
      lines.push_back(l.is_object() ? l : Json::object());
    }
    // Every line is checked before anything is written.
    std::vector<Json> seen;
    for (const Json& l : lines) {
      const Json ing = studio_value_at(l, "ingredient_id");
      // An ingredient may occur once per recipe, because the former quantities below are looked up
      // by ingredient alone.
      if (std::find(seen.begin(), seen.end(), ing) != seen.end()) r.bad_request("Duplicate ingredient in recipe");
      seen.push_back(ing);
      const Row* row = ing.is_string() ? db_.table("org_ingredients").find(ing.text()) : nullptr;
      if (row == nullptr || text_of(*row, "org_id") != org) r.bad_request("Ingredient not found in this organization");
      const Json* q = member(l, "quantity");
      // Written as "not more than zero" so that NaN, which compares false with everything, would
      // be refused as well.
      if (q == nullptr || !q->is_number() || !(q->as_double().value_or(0) > 0))
        r.bad_request("Quantity must be more than 0");
    }
    CatalogMenuData data(db_);
    // Former stored quantity of each own line by ingredient, needed after those lines have been
    // removed.
    std::map<std::string, double> previous;
    std::vector<std::string> remove;
    for (const Row* l : data.lines_of(size_id)) {
      const Json* src = member(*l, "source");
      // A line without a source counts as the size's own.
      const bool own = is_none(src) || (src->is_string() && src->text() == "own");
      const Json ing = studio_value_at(*l, "ingredient_id");
      if (own) previous[text_form(ing)] = js_number(member(*l, "quantity"));
      // Example: the size has its own sugar line and milk and coffee lines from another source,
      // and just milk is sent. Sugar goes as an own line, milk goes because the new line takes its
      // place, and coffee stays.
      if (own || std::find(seen.begin(), seen.end(), ing) != seen.end())
        remove.push_back(text_of(*l, "id").value_or(""));
    }
    auto& table = db_.table("size_recipe_lines");
    // The ids were gathered first because removing a row while walking lines_of would pull the
    // rows out from under the loop's pointers.
    for (const auto& id : remove) table.remove(id);
    int64_t j = 0;
    for (const Json& l : lines) {
      const Json ing = studio_value_at(l, "ingredient_id");
      // The quantity was checked above to be a number, so it is dereferenced without a test.
      const double sent = member(l, "quantity")->as_double().value_or(0);
      // The client sends usable quantities; the table keeps gross ones. An unchanged
      // usable amount keeps its stored quantity exactly.
      const std::string unit = text_form(studio_value_at(l, "unit"));
      const auto prev = previous.find(text_form(ing));
      const std::optional<double> before = prev == previous.end() ? std::nullopt : std::optional<double>(prev->second);
      // When stored_of gives no result, the sent amount is stored as it is.
      const double stored = data.stored_of(&ing, sent, unit, unit, before).value_or(sent);
      Json row = Json::object();
      row.add("size_id", size_id);
      row.add("menu_item_id", item_id);
      row.add("ingredient_id", ing);
      // Kept as text, unlike an option's recipe line, which stores a JSON number. Readers go
      // through js_number, so code that tests is_number on these lines would miss them.
      row.add("quantity", js_number_text(round3(stored)));
      row.add("unit", studio_value_at(l, "unit"));
      row.add("source", "own");
      row.add("sort", j++);
      row.add("id", db_.new_id("size_recipe_lines"));
      table.insert(row, false);
    }
    data.rebuild_item(item_id);
    rebuild_copies(item_id);
    ++revision;
    // Read again after the rebuild, so the answer and its cost cover the size's whole recipe and
    // not just the lines that were sent.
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

  // Replaces the item's attached groups in the order sent. The new links are built completely
  // before the old ones are removed, since a kept attachment takes its id from the old link.
  MockResponse put_attachments(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const auto org = text_of(it, "org_id");
    const Json body = r.json();
    const Json* groups = member(body, "groups");
    // Without "groups" nothing changes, not even the revision. An empty list is different: it
    // detaches all groups but the item's own options.
    if (is_none(groups)) return MockResponse::ok(studio(it));
    const Row* own_group = options_group(item_id);
    const auto own_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<std::string> ids;
    std::vector<Json> built;
    int64_t i = 0;
    auto& links = db_.table("item_group_links");
    if (!groups->is_array()) r.bad_request("Json deserialize error: invalid type: groups");
    const Json& entries = *groups;
    // Every entry names a distinct group of the item's organisation; checked before the rest.
    for (const Json& e : entries.items()) {
      const auto gid = text_of(e, "group_id");
      // An entry without a group_id is refused here as well, which lets the next loop dereference
      // the id and the group without testing them.
      if (!gid || std::find(ids.begin(), ids.end(), *gid) != ids.end()) r.bad_request("Duplicate group in attach-set");
      ids.push_back(*gid);
      const Row* g = db_.table("modifier_groups").find(*gid);
      if (g == nullptr || text_of(*g, "org_id") != org) {
        r.bad_request("One or more modifier groups do not exist in this organization");
      }
    }
    for (const Json& e : entries.items()) {
      const auto gid = text_of(e, "group_id");
      const Row* g = db_.table("modifier_groups").find(*gid);
      // Counted before the own group is skipped, so that the default order is the place in the
      // sent list. For own, A, B the links of A and B get 1 and 2.
      const int64_t index = i++;
      // The link to the own options group is neither rebuilt here nor removed below, so sending it
      // changes nothing.
      if (gid == own_id) continue;
      const Row* current = links.first_where([&](const Row& l) {
        return text_of(l, "menu_item_id") == std::optional<std::string>(item_id) && text_of(l, "group_id") == gid;
      });
      const Json* own_flag = member(*g, "is_item_options");
      // Another item's own options cannot be newly attached. If such a group is linked to this
      // item already, sending it again is accepted.
      if (current == nullptr && own_flag && own_flag->is_bool() && own_flag->as_bool()) {
        std::string message(1, '"');  // see the F4 message: no literal before a string
        message += text_of(*g, "name").value_or("");
        message += "\" is another item's own options, not a group that can be attached";
        r.bad_request(message);
      }
      const Json* included = member(e, "included_option_ids");
      if (included && included->is_array()) {
        const Json* options = member(*g, "options");
        for (const Json& id : included->items()) {
          bool found = false;
          if (options && options->is_array()) {
            // Ids are compared as JSON values, so a number does not match a text id with the same
            // digits.
            for (const Json& o : options->items()) found = found || studio_value_at(o, "id") == id;
          }
          if (!found) r.bad_request("included_option_ids must be options of the group");
        }
      }
      // An override that is missing or not a number is stored as null, so leaving it out clears
      // the former one.
      const auto whole = [&](const char* key) -> Json {
        const Json* v = member(e, key);
        return (v && v->is_number()) ? Json(int_of(e, key)) : Json();
      };
      const Json* required = member(e, "is_required_override");
      Json a = Json::object();
      // A group that stays attached keeps the id of its link; a newly attached one gets a new id.
      a.add("id", current ? studio_value_at(*current, "id") : Json(db_.new_id("item_group_links")));
      a.add("menu_item_id", item_id);
      a.add("group_id", *gid);
      const Json* sort = member(e, "sort");
      a.add("sort", (sort && sort->is_number()) ? Json(int_of(e, "sort")) : Json(index));
      a.add("min_override", whole("min_override"));
      a.add("max_override", whole("max_override"));
      a.add("is_required_override", (required && required->is_bool()) ? *required : Json());
      // Null and an empty list differ: the preview offers all active options of the group for
      // null, and none for an empty list.
      a.add("included_option_ids", (included && included->is_array()) ? *included : Json());
      built.push_back(std::move(a));
    }
    // The own options link is spared. An item without such a group loses all its links here,
    // before the new ones go in.
    links.remove_where([&](const Row& l) {
      return text_of(l, "menu_item_id") == std::optional<std::string>(item_id) &&
             (!own_id || text_of(l, "group_id") != own_id);
    });
    for (const Json& a : built) links.insert(a, false);
    ++revision;
    return MockResponse::ok(studio(*db_.table("menu_items").find(item_id)));
  }

  // ---- Recipe link --------------------------------------------------------------------------------
  // Each line of the sizes whose label is in `labels`, as label|ingredient|quantity|unit.
  std::string fingerprint(std::string_view item_id, const std::vector<std::string>& labels) {
    CatalogMenuData data(db_);
    std::string out;
    // Lines are joined in the order sizes_of and lines_of give them, so two recipes with the same
    // lines in another order have different fingerprints.
    for (const Row* s : data.sizes_of(item_id)) {
      const std::string label = text_of(*s, "label").value_or("");
      if (std::find(labels.begin(), labels.end(), label) == labels.end()) continue;
      for (const Row* l : data.lines_of(text_of(*s, "id").value_or(""))) {
        if (!out.empty()) out += ",";
        // The quantity is turned into a number and back into text, so that a stored "160.000" and
        // a stored 160 compare as equal.
        out += label + "|" + text_form(studio_value_at(*l, "ingredient_id")) + "|" +
               js_number_text(js_number(member(*l, "quantity"))) + "|" + text_form(studio_value_at(*l, "unit"));
      }
    }
    return out;
  }

  // Describes both directions of the link: the item this one follows, and the items that follow
  // this one.
  Json link_info(const Row& item_row) {
    const std::string item_id = text_of(item_row, "id").value_or("");
    const auto source_id = text_of(item_row, "recipe_source_item_id");
    const Row* source = source_id ? db_.table("menu_items").find(*source_id) : nullptr;
    Json out = Json::object();
    out.add("menu_item_id", item_id);
    out.add("recipe_source_item_id", studio_value_at(item_row, "recipe_source_item_id"));
    out.add("recipe_source_item_name", source ? studio_value_at(*source, "name") : Json());
    out.add("linked_copy_ids", copies_of(item_id));
    if (source == nullptr) {
      // Null means there is nothing to compare, either because the item follows no other or
      // because its source has no row.
      out.add("in_sync", Json());
    } else {
      std::vector<std::string> labels;
      for (const Row* s : CatalogMenuData(db_).sizes_of(item_id)) labels.push_back(text_of(*s, "label").value_or(""));
      // Both sides use the copy's labels, so a size that only the source has does not count as a
      // difference. With S and M on the copy and S, M and L on the source, L is ignored.
      out.add("in_sync", fingerprint(item_id, labels) == fingerprint(*source_id, labels));
    }
    return out;
  }

  MockResponse get_recipe_link(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    return MockResponse::ok(link_info(item(r, r.param("id"))));
  }

  // Calling it again for an item that is already unlinked changes nothing, and the revision stays
  // the same.
  MockResponse delete_recipe_link(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    if (!is_none(member(it, "recipe_source_item_id"))) {
      set_member(it, "recipe_source_item_id", Json());
      // The copied lines stay as the item's own recipe.
      for (Row* l : db_.table("size_recipe_lines").where([&](const Row& line) {
             return text_of(line, "menu_item_id") == item_id &&
                    text_of(line, "source") == std::optional<std::string>("linked");
           })) {
        // "own" is what put_size_recipe and duplicate look for, so from now on these lines can be
        // replaced and copied like lines entered by hand.
        set_member(*l, "source", "own");
      }
      ++revision;
    }
    return MockResponse::ok(link_info(*db_.table("menu_items").find(item_id)));
  }

  // ---- The item's own options ---------------------------------------------------------------------
  Json item_options_out(const Row* group) {
    CatalogMenuData data(db_);
    Json options = Json::array();
    // An item that has no options group yet answers an empty list.
    if (group == nullptr) return options;
    for (const Json& o : menu_rows::list_or_empty(member(*group, "options")).items()) {
      if (menu_rows::is_true(member(o, "deleted"))) continue;
      const std::string oid = text_of(o, "id").value_or("");
      const Json& recipe_lines = menu_rows::list_or_empty(member(o, "recipe"));
      // An option without recipe lines is not costed at all; it answers the values of an empty
      // Cost.
      const auto cost = recipe_lines.items().empty() ? CatalogMenuData::Cost{} : data.option_cost(o);
      Json recipe = option_recipe_view(o, oid, data);
      Json e = Json::object();
      e.add("id", oid);
      e.add("name", studio_value_at(o, "name"));
      e.add("price", studio_value_at(o, "price"));
      e.add("is_active", studio_value_at(o, "is_active"));
      e.add("cost_piastres", cost.cost ? Json(*cost.cost) : Json());
      e.add("cost_incomplete", cost.missing);
      e.add("recipe", std::move(recipe));
      options.push(std::move(e));
    }
    return options;
  }

  // Replaces the list of options. An option that is not sent disappears, one sent with a known id
  // is updated in place, and the order sent becomes the stored order.
  MockResponse put_item_options(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const auto org = text_of(it, "org_id");
    const Json body = r.json();
    std::vector<Json> sent;
    for (const Json& o : menu_rows::list_field(r, body, "options").items()) {
      // An entry that is not an object becomes an empty one and is then refused for its missing
      // name.
      sent.push_back(o.is_object() ? o : Json::object());
    }
    // Every option is checked before anything is written.
    for (const Json& o : sent) {
      const Json* name = member(o, "name");
      if (name == nullptr || !name->is_string()) r.bad_request("Json deserialize error: missing field `name`");
      const Json* price = member(o, "price");
      if (price == nullptr || !price->is_integer()) r.bad_request("Json deserialize error: invalid type: price");
      std::vector<Json> seen;
      for (const Json& l : menu_rows::list_field(r, o, "recipe").items()) {
        const Json ing = studio_value_at(l, "ingredient_id");
        // One line per ingredient within an option, even when the size labels differ.
        if (std::find(seen.begin(), seen.end(), ing) != seen.end()) {
          r.bad_request("Duplicate ingredient in an option recipe");
        }
        seen.push_back(ing);
        const Row* row = ing.is_string() ? db_.table("org_ingredients").find(ing.text()) : nullptr;
        if (row == nullptr || text_of(*row, "org_id") != org)
          r.bad_request("Ingredient not found in this organization");
        const Json* q = member(l, "quantity");
        // A missing or null quantity passes and is counted as zero when the line is built.
        if (q != nullptr && !q->is_null() && !q->is_number()) {
          r.bad_request("Json deserialize error: invalid type: quantity");
        }
      }
    }
    auto& groups = db_.table("modifier_groups");
    const Row* existing = options_group(item_id);
    std::string group_id;
    // The group is created on the first save. The mark is_item_options and the link are both
    // needed, because own_options_group finds the group through the item's links and by that mark.
    if (existing != nullptr) {
      group_id = text_of(*existing, "id").value_or("");
    } else {
      Json g = Json::object();
      g.add("org_id", org ? Json(*org) : Json());
      g.add("name", "Options");
      g.add("name_translations", Json::object());
      g.add("selection_type", "multi");
      g.add("min_selections", int64_t{0});
      g.add("max_selections", Json());
      g.add("is_required", false);
      g.add("is_active", true);
      g.add("effect", "none");
      g.add("legacy_addon_type", Json());
      // The number of groups before the insert, so with seven groups the new one gets 7.
      g.add("sort", static_cast<int64_t>(groups.length()));
      g.add("swap_category_id", Json());
      g.add("swap_category_slug", Json());
      g.add("is_item_options", true);
      g.add("options", Json::array());
      group_id = text_of(groups.insert(g), "id").value_or("");
      Json link = Json::object();
      link.add("menu_item_id", item_id);
      link.add("group_id", group_id);
      link.add("sort", int64_t{0});
      link.add("included_option_ids", Json());
      link.add("legacy_origin", "options");
      db_.table("item_group_links").insert(link, false);
    }
    CatalogMenuData data(db_);
    // A copy of the stored options, matched against while the new list is being built.
    const Json current = studio_value_at(*groups.find(group_id), "options");
    Json next = Json::array();
    int64_t i = 0;
    for (const Json& o : sent) {
      const Json* sent_id = member(o, "id");
      Json opt;
      for (const Json& c : menu_rows::list_or_empty(&current).items()) {
        // Only an id already in this group is recognised. An unknown id is not kept: the option
        // counts as new and gets an id from the database.
        if (sent_id != nullptr && sent_id->is_string() && studio_value_at(c, "id") == *sent_id) opt = c;
      }
      // Starting from the stored option keeps the fields this route does not receive, such as
      // translations and is_default. Only a new option needs these defaults.
      if (opt.is_null()) {
        opt = Json::object();
        opt.add("id", db_.new_id("modifier_options"));
        opt.add("name_translations", Json::object());
        opt.add("is_default", false);
        opt.add("replaces_ingredient_id", Json());
        opt.add("recipe", Json::array());
      }
      set_member(opt, "name", studio_value_at(o, "name"));
      set_member(opt, "price", studio_value_at(o, "price"));
      const Json* active = member(o, "is_active");
      // Active unless the request holds a boolean that says otherwise. The stored flag is not
      // consulted, so leaving is_active out switches the option on again.
      set_member(opt, "is_active", (active && active->is_bool()) ? *active : Json(true));
      set_member(opt, "sort", i++);
      // An option sent without "recipe" keeps its stored lines, while an empty list clears them.
      if (const Json* lines = member(o, "recipe"); lines && lines->is_array()) {
        const Json former = studio_value_at(opt, "recipe");
        Json recipe = Json::array();
        for (const Json& l : lines->items()) {
          const Json ing = studio_value_at(l, "ingredient_id");
          const Json label = studio_value_at(l, "size_label");
          const std::string unit = text_form(studio_value_at(l, "unit"));
          const Json* q = member(l, "quantity");
          const double quantity = (q && q->is_number()) ? q->as_double().value_or(0) : 0;
          std::optional<double> previous;
          for (const Json& f : menu_rows::list_or_empty(&former).items()) {
            // The former line must have the same ingredient and the same size label; its stored
            // quantity is then handed to stored_of as the value from before.
            if (studio_value_at(f, "ingredient_id") == ing && studio_value_at(f, "size_label") == label) {
              previous = js_number(member(f, "quantity"));
              break;
            }
          }
          const double stored = data.stored_of(&ing, quantity, unit, unit, previous).value_or(quantity);
          Json line = Json::object();
          line.add("ingredient_id", ing);
          line.add("ingredient_name", data.ingredient_name(&ing));
          // The quantity kept is what stored_of answers, and the usable quantity is worked out
          // from it again, so the two agree with each other and not necessarily with the number
          // sent.
          line.add("quantity", stored);
          // usable_of takes a pointer to JSON, so the number needs a named value that lives
          // through the call.
          const Json stored_json(stored);
          line.add("usable_quantity", data.usable_of(&ing, &stored_json));
          line.add("unit", studio_value_at(l, "unit"));
          line.add("size_label", label);
          recipe.push(std::move(line));
        }
        set_member(opt, "recipe", std::move(recipe));
      }
      next.push(std::move(opt));
    }
    Row& group = *groups.find(group_id);
    // The finished list is stored in one step, after each option has been built, and the answer is
    // read back from the stored group.
    set_member(group, "options", std::move(next));
    ++revision;
    return MockResponse::ok(item_options_out(groups.find(group_id)));
  }

  // ---- Preparation steps ----------------------------------------------------------------------------
  static size_t utf16_length(std::string_view s) { return utf8::utf16_length(s); }

  MockResponse step_presets(MockRequest& r) {
    r.require_cap(cap::recipes_read);
    QueryOptions q;
    // A preset without the flag is listed; just those switched off with a literal false are left
    // out.
    q.where = [](const Row& row) { return not_false(member(row, "is_active")); };
    Json out = Json::array();
    for (const Row* p : db_.table("recipe_step_presets").query(q, std::string("sort_order"))) out.push(*p);
    return MockResponse::ok(out);
  }

  MockResponse step_animation(MockRequest& r) {
    const std::string slug = r.param("slug");
    if (db_.table("recipe_step_presets").find(slug) == nullptr) r.not_found("Step animation not found");
    std::string name;
    // write_string adds the quotes and escapes the slug, which is why the text below has no quotes
    // of its own around the name.
    json::write_string(name, slug);
    // The same drawing for each preset, with just the name changed: a dot moves from x 30 to x 70
    // over 60 frames, which is two seconds at 30 frames per second.
    return MockResponse::bytes(
        R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":)" + name +
        R"(,"ddd":0,"assets":[],"layers":[{"ddd":0,"ind":1,"ty":4,"nm":"dot","sr":1,"ks":{"o":{"a":0,"k":100},)"
        R"("r":{"a":0,"k":0},"p":{"a":1,"k":[{"t":0,"s":[30,50,0],"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},)"
        R"({"t":60,"s":[70,50,0]}]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"ao":0,"shapes":[)"
        R"({"ty":"el","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[24,24]},"nm":"circle"},{"ty":"fl","c":{"a":0,)"
        R"("k":[0.2,0.5,0.5,1]},"o":{"a":0,"k":100},"nm":"fill"}],"ip":0,"op":60,"st":0,"bm":0}]})");
  }

  MockResponse get_steps(MockRequest& r) {
    r.require_cap(cap::recipes_read);
    const Row& it = item(r, r.param("menu_item_id"));
    return MockResponse::ok(steps(text_of(it, "id").value_or("")));
  }

  // Replaces all steps of the item. The steps are checked and built first, so a refused request
  // leaves the stored ones alone.
  MockResponse put_steps(MockRequest& r) {
    r.require_cap(cap::recipes_edit);
    const Row& it = item(r, r.param("menu_item_id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const Json body = r.json();
    const Json& list = menu_rows::list_field(r, body, "steps");
    if (list.items().size() > 40) r.bad_request("At most 40 steps");
    const auto clean = [](const Json* v) -> Json {
      // Blank text and values that are not text become null, so the checks below need to look at
      // null alone.
      const auto t = menu_rows::clean_opt(v);
      return t ? Json(*t) : Json();
    };
    std::vector<Json> built;
    size_t n = 0;
    for (const Json& e : list.items()) {
      // Counted from 1, so a message names the step as the user sees it in the list.
      const std::string step = "Step " + std::to_string(++n);
      const Json note = clean(member(e, "note"));
      const Json note_ar = clean(member(e, "note_ar"));
      for (const Json* v : {&note, &note_ar}) {
        // The limit counts UTF-16 units, as JavaScript does. An Arabic letter counts as one
        // although it takes two bytes in UTF-8, and most emoji count as two.
        if (v->is_string() && utf16_length(v->text()) > 280) r.bad_request(step + "'s note is too long");
      }
      const Json kind = studio_value_at(e, "kind");
      Json s = Json::object();
      if (kind == Json("custom")) {
        const Json title = clean(member(e, "title"));
        const Json title_ar = clean(member(e, "title_ar"));
        // One name in either language is enough. The other is filled from it, so a step titled
        // just "Shake" has "Shake" as its name_ar too.
        if (title.is_null() && title_ar.is_null()) r.bad_request(step + " needs a name");
        for (const Json* v : {&title, &title_ar}) {
          if (v->is_string() && utf16_length(v->text()) > 120) r.bad_request(step + "'s name is too long");
        }
        s.add("kind", "custom");
        s.add("preset_slug", Json());
        s.add("name", title.is_null() ? title_ar : title);
        s.add("name_ar", title_ar.is_null() ? title : title_ar);
      } else if (kind == Json("preset")) {
        const Json slug = clean(member(e, "preset_slug"));
        if (slug.is_null()) r.bad_request(step + " needs a preset");
        const Row* preset = db_.table("recipe_step_presets").find(slug.text());
        // A preset that is switched off cannot be chosen anew, although `steps` still shows it
        // where it was stored before.
        if (preset == nullptr || !not_false(member(*preset, "is_active"))) {
          r.bad_request(step + ": no such step '" + slug.text() + "'");
        }
        s.add("kind", "preset");
        s.add("preset_slug", slug);
        // The names stay null because `steps` takes them from the preset when it reads, so a
        // renamed preset shows its new name in stored steps.
        s.add("name", Json());
        s.add("name_ar", Json());
      } else {
        r.bad_request(step + ": unknown kind '" + (kind.is_string() ? kind.text() : text_form(kind)) + "'");
      }
      s.add("note", note);
      s.add("note_ar", note_ar);
      built.push_back(std::move(s));
    }
    auto& table = db_.table("recipe_steps");
    table.remove_where([&](const Row& row) { return text_of(row, "menu_item_id") == item_id; });
    // Positions are given afresh from 1 without gaps, in the order sent.
    int64_t position = 1;
    for (const Json& s : built) {
      Json row = Json::object();
      row.add("id", db_.new_id("recipe_steps"));
      row.add("menu_item_id", item_id);
      row.add("position", position++);
      for (const auto& [k, v] : s.members()) row.add(k, v);
      table.insert(row, false);
    }
    return MockResponse::ok(steps(item_id));
  }

  // ---- Order preview --------------------------------------------------------------------------------
  static std::optional<std::string> swap_slug(const Row& group) {
    // Answers the ingredient category a group swaps, or none for a group that adds to the drink. A
    // slug stored with the effect "swaps" comes first; without it the legacy add-on type decides,
    // so "coffee_type" gives "coffee_bean".
    const auto slug = text_of(group, "swap_category_slug");
    if (text_of(group, "effect") == std::optional<std::string>("swaps") && slug) return slug;
    const auto type = text_of(group, "legacy_addon_type");
    if (type == std::optional<std::string>("milk_type")) return std::string("milk");
    if (type == std::optional<std::string>("coffee_type")) return std::string("coffee_bean");
    return std::nullopt;
  }

  // An unknown ingredient and one without a category slug both give empty text.
  std::string slug_of(const Json* ingredient_id) {
    const Row* ing = CatalogMenuData(db_).ingredient(ingredient_id);
    return ing ? text_of(*ing, "category_slug").value_or("") : std::string();
  }

  // The ingredient's category decides, either by its flag or by the slug "packaging". Without a
  // category the answer is false.
  bool is_packaging(const Json* ingredient_id) {
    const Row* ing = CatalogMenuData(db_).ingredient(ingredient_id);
    const auto cat = ing ? text_of(*ing, "category_id") : std::nullopt;
    const Row* c = cat ? db_.table("ingredient_categories").find(*cat) : nullptr;
    if (c == nullptr) return false;
    return menu_rows::is_true(member(*c, "is_packaging")) ||
           text_of(*c, "slug") == std::optional<std::string>("packaging");
  }

  // Works out price, stock deductions and cost of one order line without writing anything. It
  // picks the size, collects the offered options, finds the default of each swap group, prices the
  // chosen options and then walks the recipe.
  MockResponse preview(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const Row& it = item(r, r.param("id"));
    const std::string item_id = text_of(it, "id").value_or("");
    const Json body = r.json();
    CatalogMenuData data(db_);

    const Json* q = member(body, "quantity");
    if (!is_none(q) && !q->is_number()) r.bad_request("Json deserialize error: invalid type: quantity");
    // A missing quantity is 1, a fraction is cut and the result is kept within 1 and 999: 2.7
    // gives 2, 0 gives 1 and 5000 gives 999.
    const int64_t quantity = std::clamp<int64_t>(menu_rows::truncated(q).value_or(1), 1, 999);
    const bool dine_in = text_of(body, "service_mode") == std::optional<std::string>("dine_in");

    const Json* wanted = member(body, "size_label");
    if (!is_none(wanted) && !wanted->is_string()) r.bad_request("Json deserialize error: invalid type: size_label");
    // Without a size label the first active size is taken. An inactive size asked for by its label
    // is refused as unknown.
    const Row* size = nullptr;
    for (const Row* s : data.sizes_of(item_id)) {
      if (!not_false(member(*s, "is_active"))) continue;
      if (is_none(wanted) || studio_value_at(*s, "label") == *wanted) {
        size = s;
        break;
      }
    }
    if (size == nullptr && !is_none(wanted)) r.bad_request("Unknown size '" + wanted->text() + "' for this item");
    // An item without an active size goes on with its base_price and an empty recipe, as long as
    // no label was asked for.
    const int64_t base = size ? CatalogMenuData::price_of(*size, it) : int_of(it, "base_price");
    std::vector<Row*> recipe;
    if (size != nullptr) recipe = data.lines_of(text_of(*size, "id").value_or(""));

    // What the item offers, and the option each swap group's recipe already holds.
    const Row* own = options_group(item_id);
    const auto own_id = own ? text_of(*own, "id") : std::nullopt;
    std::vector<const Row*> links;
    for (const Row& l : db_.table("item_group_links").view()) {
      if (text_of(l, "menu_item_id") == item_id) links.push_back(&l);
    }
    // The order matters: when two links offer the same option, the later one is kept in `offered`.
    // Links with equal sort numbers stay in table order.
    std::stable_sort(links.begin(), links.end(),
                     [](const Row* a, const Row* b) { return int_of(*a, "sort") < int_of(*b, "sort"); });
    struct Offered {
      const Row* group;
      const Json* option;
    };
    // Option id to its group and option. The pointers lead into the rows of modifier_groups, which
    // holds because this handler does not write to any table.
    std::map<std::string, Offered> offered;
    std::map<std::string, std::string> defaults;  // group id -> option id
    Json warnings = Json::array();
    Json defaults_out = Json::object();
    for (const Row* link : links) {
      const auto gid = text_of(*link, "group_id");
      const Row* group = gid ? db_.table("modifier_groups").find(*gid) : nullptr;
      if (group == nullptr) continue;
      const bool is_own = gid == own_id;
      const Json* included = member(*link, "included_option_ids");
      const auto in_link = [&](const Json& o) {
        // The item's own options are offered whatever the link says. For other groups a missing or
        // null list means that all options are included.
        if (is_own || included == nullptr || !included->is_array()) return true;
        const auto& ids = included->items();
        return std::find(ids.begin(), ids.end(), studio_value_at(o, "id")) != ids.end();
      };
      for (const Json& o : menu_rows::list_or_empty(member(*group, "options")).items()) {
        // An option needs a literal true to be offered, whereas a size without the flag counts as
        // active.
        if (menu_rows::is_true(member(o, "is_active")) && in_link(o)) {
          offered[text_of(o, "id").value_or("")] = Offered{group, &o};
        }
      }
      const auto slug = swap_slug(*group);
      // Only a swap group goes on to look for a default. The own options are additions even if
      // their group looks like a swap.
      if (is_own || !slug) continue;
      // The first recipe line whose ingredient is in the swapped category is what the group's
      // default is judged by.
      const Row* line = nullptr;
      for (const Row* l : recipe) {
        if (slug_of(member(*l, "ingredient_id")) == *slug) {
          line = l;
          break;
        }
      }
      // Without such a line there is nothing to replace. The group gets no default, so its options
      // are treated as additions at their full price below.
      if (line == nullptr) {
        Json w = Json::object();
        w.add("rule", "F4");
        // Appended piece by piece: a literal before a string trips GCC 12's
        // false -Wrestrict report in optimised builds.
        std::string message(1, '"');
        message += text_of(*group, "name").value_or("");
        message += "\" swaps the drink's " + *slug + " but this recipe has no " + *slug +
                   " line: no swap, no default, full option price charged";
        w.add("message", message);
        warnings.push(std::move(w));
        continue;
      }
      const Json line_ing = studio_value_at(*line, "ingredient_id");
      for (const Json& o : menu_rows::list_or_empty(member(*group, "options")).items()) {
        if (!menu_rows::is_true(member(o, "is_active")) || !in_link(o)) continue;
        // An option holds the line if it replaces that ingredient or has it in its own recipe. The
        // first offered option that does is the default: with whole milk in the drink, it is the
        // option made with whole milk.
        bool holds = studio_value_at(o, "replaces_ingredient_id") == line_ing;
        for (const Json& rl : menu_rows::list_or_empty(member(o, "recipe")).items()) {
          holds = holds || studio_value_at(rl, "ingredient_id") == line_ing;
        }
        if (holds) {
          defaults[*gid] = text_of(o, "id").value_or("");
          // The same choice is reported to the client, as group id to option id. A group where no
          // option holds the line is absent.
          set_member(defaults_out, *gid, defaults[*gid]);
          break;
        }
      }
    }

    // The chosen options: priced, and either swapping an ingredient or adding their lines.
    Json prices = Json::array();
    int64_t deltas = 0;
    std::map<std::string, Json> swaps;  // category slug -> the replacing line
    std::vector<Json> option_lines;
    // An option sent twice is charged twice, and its lines are deducted twice when it is an
    // addition.
    for (const Json& id : menu_rows::list_or_empty(member(body, "option_ids")).items()) {
      const std::string oid = id.is_string() ? id.text() : text_form(id);
      const auto found = offered.find(oid);
      // This refuses options that are inactive, excluded by the link or of a group the item does
      // not link.
      if (found == offered.end()) r.bad_request("Option " + oid + " is not offered on this item");
      const Row& group = *found->second.group;
      const Json& option = *found->second.option;
      const std::string gid = text_of(group, "id").value_or("");
      const Json& option_recipe = menu_rows::list_or_empty(member(option, "recipe"));
      const auto slug = gid == own_id ? std::nullopt : swap_slug(group);
      const auto def = defaults.find(gid);
      Json entry = Json::object();
      entry.add("option_id", oid);
      entry.add("name", studio_value_at(option, "name"));
      // An addition costs its full price, and its recipe lines are kept for the deductions. A swap
      // group without a default ends up here too.
      if (!slug || def == defaults.end()) {
        const int64_t delta = int_of(option, "price");
        // The builtin reports an overflow instead of wrapping, and it writes the new sum straight
        // into deltas.
        if (__builtin_add_overflow(deltas, delta, &deltas)) r.bad_request("Price is too large");
        entry.add("price_delta", delta);
        entry.add("reason", option_recipe.items().empty() ? "none" : "adds");
        for (const Json& l : option_recipe.items()) option_lines.push_back(l);
      } else {
        const Json* default_option = nullptr;
        for (const Json& o : menu_rows::list_or_empty(member(group, "options")).items()) {
          if (text_of(o, "id") == def->second) default_option = &o;
        }
        // A swap costs the difference to the default. With the default at 1000, an option at 2500
        // adds 1500, the default itself adds 0, and one at 400 takes off 600.
        int64_t delta = 0;
        if (__builtin_sub_overflow(int_of(option, "price"), default_option ? int_of(*default_option, "price") : 0,
                                   &delta) ||
            __builtin_add_overflow(deltas, delta, &deltas)) {
          r.bad_request("Price is too large");
        }
        entry.add("price_delta", delta);
        entry.add("reason", "swap over " + (default_option ? text_of(*default_option, "name").value_or("") : ""));
        // Choosing the default leaves the recipe as it is. Otherwise the option's first line names
        // the replacing ingredient, and a later option for the same category takes the place of an
        // earlier one.
        if (oid != def->second && !option_recipe.items().empty()) swaps[*slug] = option_recipe.items().front();
      }
      prices.push(std::move(entry));
    }

    Json deductions = Json::array();
    double cost = 0;
    bool cost_missing = false;
    // Records one deduction and adds its cost. Packaging on a dine-in order is still listed,
    // marked as skipped, but it costs nothing.
    const auto add = [&](const Json& ingredient_id, const Json& line, const char* source, const Json& note) {
      const bool packaging = is_packaging(&ingredient_id);
      const bool skipped = packaging && dine_in;
      // The stored amount is for one drink, so it is multiplied by the ordered quantity: 160 for
      // an order of 3 gives 480.
      double amount = js_number(member(line, "quantity")) * static_cast<double>(quantity);
      if (!std::isfinite(amount)) amount = 0;
      Json d = Json::object();
      d.add("ingredient_id", ingredient_id);
      d.add("name", data.ingredient_name(&ingredient_id));
      d.add("category_slug", slug_of(&ingredient_id));
      d.add("quantity", amount);
      d.add("unit", studio_value_at(line, "unit"));
      // For packaging the source passed by the caller is replaced, wherever the line came from.
      d.add("source", packaging ? "packaging" : source);
      d.add("note", skipped ? Json("skipped on dine-in") : note);
      d.add("skipped", skipped);
      deductions.push(std::move(d));
      if (skipped) return;
      const Row* ing = data.ingredient(&ingredient_id);
      const Json* cpu = ing ? member(*ing, "cost_per_unit") : nullptr;
      if (cpu != nullptr && cpu->is_number()) {
        cost += cpu->as_double().value_or(0) * amount;
      } else {
        // One ingredient without a numeric cost marks the whole cost as incomplete. The others
        // still add up, so the total is then a part of the real cost.
        cost_missing = true;
      }
    };
    for (const Row* l : recipe) {
      const Json ing = studio_value_at(*l, "ingredient_id");
      // The swap is looked up by category for each line, so if a recipe has two lines of the
      // swapped category, both are replaced.
      const auto swap = swaps.find(slug_of(&ing));
      if (swap != swaps.end()) {
        // The ingredient comes from the option, but quantity and unit come from the recipe line:
        // 160 ml of whole milk becomes 160 ml of oat milk, whatever amount the option's own line
        // holds.
        add(studio_value_at(swap->second, "ingredient_id"), *l, "swap", Json("swapped from " + data.ingredient_name(&ing)));
      } else {
        add(ing, *l, "recipe", Json());
      }
    }
    for (const Json& l : option_lines) add(studio_value_at(l, "ingredient_id"), l, "option", Json());

    // Stored prices are whole piastres of any size; a sum that does not fit is refused, not wrapped.
    int64_t unit_price = 0, total = 0;
    // The unit price must be found first, as the second call multiplies it. A base of 5000 with
    // deltas of 1500 gives 6500, and a quantity of 3 gives 19500.
    if (__builtin_add_overflow(base, deltas, &unit_price) || __builtin_mul_overflow(quantity, unit_price, &total)) {
      r.bad_request("Price is too large");
    }
    // Rounded once at the end and not line by line, so small fractions of several ingredients are
    // not lost or added up as rounding errors.
    const auto cost_total = palvo::numbers::whole_number<int64_t>(cost, palvo::numbers::Round::HalfUp);
    Json price = Json::object();
    price.add("base", base);
    price.add("options", std::move(prices));
    price.add("total", total);
    Json cost_out = Json::object();
    cost_out.add("total", cost_total);
    cost_out.add("cost_missing", cost_missing);
    // A fraction and not a percentage: a total of 19500 with a cost of 4875 gives 0.75. A total of
    // zero or less gives null, which also avoids dividing by zero.
    cost_out.add("margin_pct", (cost_missing || total <= 0)
                                   ? Json()
                                   : Json(static_cast<double>(total - cost_total) / static_cast<double>(total)));
    Json out = Json::object();
    out.add("size_label", size ? studio_value_at(*size, "label") : Json());
    out.add("quantity", quantity);
    out.add("price", std::move(price));
    out.add("deductions", std::move(deductions));
    out.add("cost", std::move(cost_out));
    out.add("warnings", std::move(warnings));
    out.add("defaults", std::move(defaults_out));
    return MockResponse::ok(out);
  }

  // ---- Item reads and writes for a server without the items group ------------------------------------
  Json menu_item_full(const Row& it) {
    CatalogMenuData data(db_);
    const std::string item_id = text_of(it, "id").value_or("");
    // Starts from a copy of the whole row, so fields this method does not know are passed on.
    Json out = it;
    Json all = Json::array(), named = Json::array();
    for (const Row* s : data.sizes_of(item_id)) {
      Json e = Json::object();
      e.add("id", studio_value_at(*s, "id"));
      e.add("menu_item_id", studio_value_at(*s, "menu_item_id"));
      e.add("label", studio_value_at(*s, "label"));
      // This holds the price that price_of answers for the size, not the raw stored field.
      e.add("price_override", CatalogMenuData::price_of(*s, it));
      e.add("is_active", not_false(member(*s, "is_active")));
      // A size labelled "one_size" is listed in all_sizes but not in sizes. This copy has to be
      // made first, because the next line moves the entry away.
      if (text_of(*s, "label") != std::optional<std::string>("one_size")) named.push(e);
      all.push(std::move(e));
    }
    set_member(out, "all_sizes", std::move(all));
    set_member(out, "sizes", std::move(named));
    // These lists are always empty here, whatever the stored row holds under the same keys.
    for (const char* key : {"addon_slots", "allowed_addon_ids", "optional_fields", "recipes"}) {
      set_member(out, key, Json::array());
    }
    set_member(out, "recipe_steps", steps(item_id));
    return out;
  }

  MockResponse list_items(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    auto org = r.q("org_id");
    // Without org_id in the query the caller's own organisation is used, and the check runs on the
    // result in both cases.
    if (!org) org = r.org_id();
    r.require_same_org(org);
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    if (const auto category = r.q("category_id")) q.filters.emplace_back("category_id", Json(*category));
    q.where = [](const Row& row) { return studio_is_live(row); };
    const bool full = r.q_bool("full").value_or(false);
    Json out = Json::array();
    for (const Row* row : db_.table("menu_items").query(q, std::string("name"))) {
      // The short form is the stored row as it is; sizes and steps come only with full=true.
      out.push(full ? menu_item_full(*row) : *row);
    }
    return MockResponse::ok(out);
  }

  MockResponse get_item(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    return MockResponse::ok(menu_item_full(item(r, r.param("id"))));
  }

  // Translations merge: only non-empty texts are written, so none is ever removed.
  static Json merged(const Json* stored, const Json& given) {
    // With ar "x" and fr "y" stored and ar "z" and fr "" given, the result is ar "z" and fr "y".
    Json out = (stored && stored->is_object()) ? *stored : Json::object();
    for (const auto& [k, v] : given.members()) {
      if (v.is_string() && !v.text().empty()) set_member(out, k, v);
    }
    return out;
  }

  // `it` is the stored row itself, so a value is final once it is set. That is why the checks on
  // name and category come before the first set_member.
  MockResponse patch_item(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& it = item(r, r.param("id"));
    const Json body = r.json();
    // The name may be left out, but if it is sent it must be text that is not blank.
    if (const Json* name = member(body, "name")) {
      if (!name->is_string() || menu_rows::trimmed(name->text()).empty()) r.bad_request("Name is required");
    }
    const Json* category = member(body, "category_id");
    // A null category needs no lookup; it is stored further down and takes the item out of its
    // category.
    if (!is_none(category)) {
      const Row* c = category->is_string() ? db_.table("categories").find(category->text()) : nullptr;
      if (c == nullptr || text_of(*c, "org_id") != text_of(it, "org_id")) r.bad_request("Category not found");
    }
    if (const Json* name = member(body, "name")) set_member(it, "name", *name);
    for (const char* key : {"name_translations", "description_translations"}) {
      const Json* v = member(body, key);
      if (v && v->is_object()) set_member(it, key, merged(member(it, key), *v));
    }
    if (const Json* v = member(body, "description")) set_member(it, "description", *v);
    if (category != nullptr) set_member(it, "category_id", *category);
    // A value that is not a boolean is ignored and not refused; base_price below is treated the
    // same way when it is not an integer.
    if (const Json* v = member(body, "is_active"); v && v->is_bool()) set_member(it, "is_active", *v);
    if (const Json* v = member(body, "image_url")) {
      set_member(it, "image_url", *v);
      // Removing the image address also clears the `image` field, so that no trace of the old
      // picture stays on the item.
      if (v->is_null()) set_member(it, "image", Json());
    }
    if (const Json* v = member(body, "base_price"); v && v->is_integer()) set_member(it, "base_price", *v);
    set_member(it, "updated_at", db_.now_iso());
    ++revision;
    return MockResponse::ok(it);
  }

  // Copies in the order of reference: the item, its sizes with their own lines, the group links,
  // and last the price overrides. Each step uses the new ids made by the one before it.
  MockResponse duplicate(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    // A copy and not a reference, because the new item is inserted into the same table and its row
    // is read again afterwards.
    const Row source = item(r, r.param("id"));
    const std::string source_id = text_of(source, "id").value_or("");
    CatalogMenuData data(db_);
    Json copy = source;
    // The copy does not follow the source's own source and is not a meal. The blank id is replaced
    // on insert, so the new one is read back from the inserted row.
    for (const char* key : {"id", "recipe_source_item_id", "meal", "created_at", "updated_at"}) {
      set_member(copy, key, Json());
    }
    set_member(copy, "name", text_of(source, "name").value_or("") + " (Copy)");
    const std::string copy_id = text_of(db_.table("menu_items").insert(copy), "id").value_or("");
    // Pairs of old and new size ids, used at the end to point the copied price overrides at the
    // new sizes.
    std::vector<std::pair<std::string, std::string>> size_ids;
    std::vector<Row> sizes;
    // The sizes are copied out first, since the loop below inserts into the table they come from.
    for (const Row* s : data.sizes_of(source_id)) sizes.push_back(*s);
    for (Row s : sizes) {
      const std::string old_id = text_of(s, "id").value_or("");
      const std::string new_id = db_.new_id("item_sizes");
      size_ids.emplace_back(old_id, new_id);
      std::vector<Row> own;
      for (const Row* l : data.lines_of(old_id)) {
        const Json* kind = member(*l, "source");
        // Lines from another source are not copied. They are left to rebuild_item, which runs once
        // all the rows of the copy are in place.
        if (is_none(kind) || (kind->is_string() && kind->text() == "own")) own.push_back(*l);
      }
      set_member(s, "id", new_id);
      set_member(s, "menu_item_id", copy_id);
      db_.table("item_sizes").insert(s, false);
      for (Row l : own) {
        set_member(l, "id", db_.new_id("size_recipe_lines"));
        set_member(l, "size_id", new_id);
        set_member(l, "menu_item_id", copy_id);
        db_.table("size_recipe_lines").insert(l, false);
      }
    }
    const Row* own_group = options_group(source_id);
    const auto own_id = own_group ? text_of(*own_group, "id") : std::nullopt;
    std::vector<Row> links;
    for (const Row& l : db_.table("item_group_links").view()) {
      if (text_of(l, "menu_item_id") == source_id) links.push_back(l);
    }
    for (Row l : links) {
      auto group_id = text_of(l, "group_id");
      // A shared group stays shared, so both items link the same one. The own options group is
      // copied, otherwise editing the options of one item would change the other.
      if (own_id && group_id == own_id) group_id = copy_options_group(db_, *db_.table("modifier_groups").find(*own_id));
      set_member(l, "id", db_.new_id("item_group_links"));
      set_member(l, "menu_item_id", copy_id);
      set_member(l, "group_id", group_id ? Json(*group_id) : Json());
      db_.table("item_group_links").insert(l, false);
    }
    // The new overrides are gathered before any is inserted, because inserting while walking the
    // same table would disturb the loop.
    std::vector<Row> overrides;
    for (const Row& o : db_.table("menu_price_overrides").view()) {
      const auto target = text_of(o, "target_id");
      for (const auto& [old_id, new_id] : size_ids) {
        // The match is on the size id alone, so branch-wide and channel prices are both carried
        // over.
        if (target == old_id) {
          Row c = o;
          set_member(c, "target_id", new_id);
          overrides.push_back(std::move(c));
        }
      }
    }
    for (Row o : overrides) {
      set_member(o, "id", db_.new_id("menu_price_overrides"));
      db_.table("menu_price_overrides").insert(o, false);
    }
    data.rebuild_item(copy_id);
    ++revision;
    return MockResponse::created(studio(*db_.table("menu_items").find(copy_id)));
  }

  // Checks the file but does not keep its bytes; just the made-up address is stored on the item.
  MockResponse upload(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string item_id = text_of(item(r, r.param("menu_item_id")), "id").value_or("");
    const ApiFilePart* image = r.file("image");
    if (image == nullptr) r.bad_request("Missing image file");
    // rfind with position 0 tests whether the text begins with "image/". A part without a content
    // type is refused as well.
    if (image->content_type.value_or("").rfind("image/", 0) != 0) r.bad_request("The file is not an image");
    // 5 x 1024 x 1024 bytes; a file of exactly that size is still accepted.
    if (image->bytes.size() > 5242880) r.bad_request("Image is larger than 5 MB");
    // The address contains a new id for each upload, so replacing a picture changes the address as
    // well.
    const std::string url = std::string("https://images.demo.palvo.invalid/menu-items/") + item_id + "/" +
                            db_.new_id("menu_item_images") + ".webp";
    Json patch = Json::object();
    patch.add("image_url", url);
    db_.table("menu_items").update(item_id, patch);
    Json out = Json::object();
    out.add("asset_job_id", db_.new_id("asset_jobs"));
    out.add("image_url", url);
    out.add("status", "done");
    return MockResponse::ok(out);
  }

  // ---- Meals, ingredients and combos -------------------------------------------------------------
  MockResponse put_meal(MockRequest& r) {
    r.require_cap(cap::menu_combos_edit);
    Row* it = db_.table("menu_items").find(r.param("id"));
    // An item of another organisation is answered as not found, not as forbidden.
    if (it == nullptr || text_of(*it, "org_id") != r.org_id() || !studio_is_live(*it)) r.not_found("Menu item not found");
    const Json body = r.json();
    const Json combo_id = studio_value_at(body, "combo_id");
    const Json slot_id = studio_value_at(body, "slot_id");
    const std::string code = "MEAL_TARGET_INVALID";
    if (combo_id.is_null() != slot_id.is_null()) r.bad_request("Give both the combo and its slot, or neither.", code);
    Json meal;
    if (!combo_id.is_null()) {
      // An item without a kind counts as an ordinary item, so a combo cannot itself be made a
      // meal.
      if (text_of(*it, "kind").value_or("item") != "item") r.bad_request("Only an item can be made a meal.", code);
      const Row* combo = combo_id.is_string() ? db_.table("menu_items").find(combo_id.text()) : nullptr;
      // A combo is kept in two tables under the same id: the menu item for name and price, and the
      // spec for its slots.
      const Row* spec = combo_id.is_string() ? db_.table("combo_specs").find(combo_id.text()) : nullptr;
      const Json* slot = nullptr;
      for (const Json& s : menu_rows::list_or_empty(spec ? member(*spec, "slots") : nullptr).items()) {
        if (slot == nullptr && studio_value_at(s, "id") == slot_id) slot = &s;
      }
      bool fits = false;
      if (combo != nullptr && text_of(*combo, "kind") == std::optional<std::string>("combo") && studio_is_live(*combo) &&
          text_of(*combo, "org_id") == text_of(*it, "org_id") && slot != nullptr) {
        const auto category = text_of(*it, "category_id");
        for (const Json& choice : menu_rows::list_or_empty(member(*slot, "choices")).items()) {
          const Json* chosen = member(choice, "menu_item_id");
          // A choice that names an item fits that item alone. Otherwise its category must equal
          // the item's, and an item without a category fits no such choice.
          if (!is_none(chosen)) {
            fits = fits || *chosen == studio_value_at(*it, "id");
          } else {
            fits = fits || (category && text_of(choice, "category_id") == category);
          }
        }
      }
      if (!fits) r.bad_request("That combo has no slot for this item.", code);
      meal = Json::object();
      meal.add("combo_id", combo_id);
      meal.add("slot_id", slot_id);
    }
    // `meal` is still null when both ids were null, so the same line also clears a former link.
    set_member(*it, "meal", meal);
    ++revision;
    return MockResponse::empty();
  }

  MockResponse patch_ingredient(MockRequest& r) {
    r.require_cap(cap::inventory_adjust);
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    Row* ing = db_.table("org_ingredients").find(r.param("id"));
    // An ingredient of another organisation gets the same answer as an unknown one.
    if (ing == nullptr || text_of(*ing, "org_id") != org) r.not_found("Ingredient not found");
    const Json body = r.json();
    const Json* cost = member(body, "cost_per_unit");
    // Null is accepted and clears the cost, after which the preview reports cost_missing for
    // drinks that use the ingredient.
    if (!is_none(cost) && !cost->is_number()) r.bad_request("Json deserialize error: invalid type: cost_per_unit");
    if (!is_none(cost) && cost->as_double().value_or(0) < 0) r.bad_request("cost_per_unit must be zero or more");
    const Json* name = member(body, "name");
    if (!is_none(name) && !name->is_string()) r.bad_request("Json deserialize error: invalid type: name");
    const Json* unit = member(body, "unit");
    if (!is_none(unit) && !(unit->is_string() && unit_family(unit->text()))) {
      r.bad_request("Unit must be one of: g, kg, ml, l, pcs");
    }
    const Json* active = member(body, "is_active");
    if (!is_none(active) && !active->is_bool()) r.bad_request("Json deserialize error: invalid type: is_active");
    // Just these four keys are taken from the body, and a key that was not sent leaves its stored
    // value alone. The checks above run first, as the row is changed in place.
    for (const char* key : {"name", "unit", "is_active", "cost_per_unit"}) {
      if (const Json* v = member(body, key)) set_member(*ing, key, *v);
    }
    set_member(*ing, "updated_at", db_.now_iso());
    return MockResponse::ok(*ing);
  }

  Json combo_summary(const Row& row) {
    // A combo without a spec row is treated as one with no slots.
    const Json& slots =
        menu_rows::list_or_empty(db_.table("combo_specs").find(text_of(row, "id").value_or("")) != nullptr
                                     ? member(*db_.table("combo_specs").find(text_of(row, "id").value_or("")), "slots")
                                     : nullptr);
    // Fixed means the guest has nothing to choose: no slot has two or more choices. Slots with 1
    // and 1 choices are fixed, with 1 and 3 they are not, and a combo without slots counts as
    // fixed.
    bool fixed = true;
    for (const Json& s : slots.items())
      fixed = fixed && menu_rows::list_or_empty(member(s, "choices")).items().size() < 2;
    const Json* tr = member(row, "name_translations");
    Json out = Json::object();
    out.add("id", studio_value_at(row, "id"));
    out.add("name", studio_value_at(row, "name"));
    out.add("name_translations", (tr && tr->is_object()) ? *tr : Json::object());
    out.add("category_id", studio_value_at(row, "category_id"));
    out.add("image_url", studio_value_at(row, "image_url"));
    out.add("price", studio_value_at(row, "base_price"));
    out.add("is_active", studio_value_at(row, "is_active"));
    out.add("is_fixed", fixed);
    out.add("available_now", menu_rows::is_true(member(row, "is_active")));
    out.add("slot_count", static_cast<int64_t>(slots.items().size()));
    out.add("window_count", int64_t{0});
    out.add("warning_count", int64_t{0});
    out.add("margin_default", Json());
    return out;
  }

  MockResponse list_combos(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.org_id();
    // Out-of-range paging values are pulled into range and not refused: a per_page of 0 becomes 1,
    // 1000 becomes 200, and a page below 1 becomes 1.
    const int64_t per_page = std::clamp<int64_t>(r.q_int("per_page").value_or(50), 1, 200);
    const int64_t page = std::max<int64_t>(r.q_int("page").value_or(1), 1);
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()}};
    q.where = [&](const Row& row) {
      // A caller without an organisation gets an empty list, since the first test fails for every
      // row.
      return org && text_of(row, "kind") == std::optional<std::string>("combo") && studio_is_live(row);
    };
    const auto combos = db_.table("menu_items").query(q, std::string("name"));
    const auto total = static_cast<int64_t>(combos.size());
    Json data = Json::array();
    // Pages count from 1, so page 2 with 50 per page covers the places 50 to 99. A page past the
    // end gives an empty list with the true total.
    for (int64_t i = per_page * (page - 1); i < total && i < per_page * page; ++i) {
      data.push(combo_summary(*combos[static_cast<size_t>(i)]));
    }
    Json out = Json::object();
    out.add("data", std::move(data));
    out.add("page", page);
    out.add("per_page", per_page);
    out.add("total", total);
    // Rounds up: 101 combos at 50 per page give 3 pages, and no combos give 0.
    out.add("total_pages", (total + per_page - 1) / per_page);
    return MockResponse::ok(out);
  }

  MockResponse get_combo(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const Row* row = db_.table("menu_items").find(r.param("id"));
    // The id of an ordinary item is answered as not found here, although it exists in the same
    // table.
    if (row == nullptr || text_of(*row, "kind") != std::optional<std::string>("combo") || !studio_is_live(*row)) {
      r.not_found("Combo not found");
    }
    r.require_same_org(text_of(*row, "org_id"));
    // The detail starts from the same summary as the list, so the two agree on the fields they
    // share.
    Json out = combo_summary(*row);
    const Json* dtr = member(*row, "description_translations");
    const Row* spec = db_.table("combo_specs").find(text_of(*row, "id").value_or(""));
    const int64_t price = int_of(*row, "base_price");
    out.add("kind", "combo");
    out.add("description", studio_value_at(*row, "description"));
    out.add("description_translations", (dtr && dtr->is_object()) ? *dtr : Json::object());
    out.add("created_at", studio_value_at(*row, "created_at"));
    out.add("updated_at", studio_value_at(*row, "updated_at"));
    out.add("slots", spec ? menu_rows::list_or_empty(member(*spec, "slots")) : Json::array());
    out.add("windows", Json::array());
    Json economics = Json::object();
    // All four figures are the combo's own price, which is why the saving below is zero.
    for (const char* key : {"price", "list_default", "list_min", "list_max"}) economics.add(key, price);
    economics.add("saving_default", int64_t{0});
    economics.add("warnings", Json::array());
    out.add("economics", std::move(economics));
    return MockResponse::ok(out);
  }

 private:
  MockDb& db_;
};

}  // namespace

void register_studio_mocks(MockServer& server, MockDb& db) {
  // Each handler holds a share of this pointer, so the backend lives as long as the routes do and
  // they all raise the same revision.
  auto b = std::make_shared<StudioBackend>(db);
  const auto route = [&](const char* method, const char* path, MockResponse (StudioBackend::*fn)(MockRequest&)) {
    server.on(method, path, [b, fn](MockRequest& r) { return ((*b).*fn)(r); });
  };
  route("GET", api::menu_paths::get_studio_route, &StudioBackend::get_studio);
  route("PUT", api::menu_paths::put_sizes_route, &StudioBackend::put_sizes);
  route("PUT", api::menu_paths::put_size_base_route, &StudioBackend::put_size_base);
  route("PUT", api::menu_paths::put_size_recipe_route, &StudioBackend::put_size_recipe);
  route("PUT", api::menu_paths::put_modifier_groups_route, &StudioBackend::put_attachments);
  route("PUT", api::menu_paths::put_item_options_route, &StudioBackend::put_item_options);
  route("GET", api::recipes_paths::list_step_presets, &StudioBackend::step_presets);
  route("GET", "/recipes/step-presets/{slug}/animation", &StudioBackend::step_animation);
  route("GET", "/recipes/steps/{menu_item_id}", &StudioBackend::get_steps);
  route("PUT", api::recipes_paths::put_recipe_steps_route, &StudioBackend::put_steps);
  route("GET", api::menu_paths::get_recipe_link_route, &StudioBackend::get_recipe_link);
  route("DELETE", api::menu_paths::delete_recipe_link_route, &StudioBackend::delete_recipe_link);
  route("POST", api::menu_paths::preview_menu_item_route, &StudioBackend::preview);
  // Served here only when no other group serves them.
  const auto route_if_free = [&](const char* method, const char* path,
                                 MockResponse (StudioBackend::*fn)(MockRequest&)) {
    // This looks at what is registered so far, so the items group has to be registered before this
    // function runs, as register_catalog_menu_mocks does.
    if (!server.handles(method, path)) route(method, path, fn);
  };
  route_if_free("GET", "/menu-items", &StudioBackend::list_items);
  route_if_free("GET", "/menu-items/{id}", &StudioBackend::get_item);
  route_if_free("PATCH", "/menu-items/{id}", &StudioBackend::patch_item);
  route_if_free("POST", "/menu-items/{id}/duplicate", &StudioBackend::duplicate);
  route_if_free("POST", "/uploads/menu-items/{menu_item_id}", &StudioBackend::upload);
  route_if_free("PUT", "/menu-items/{id}/meal", &StudioBackend::put_meal);
  route_if_free("PATCH", "/inventory/orgs/{org_id}/catalog/{id}", &StudioBackend::patch_ingredient);
  route_if_free("GET", "/combos", &StudioBackend::list_combos);
  route_if_free("GET", "/combos/{id}", &StudioBackend::get_combo);
}

}  // namespace palvo::app::mock
