// The combo routes of the demo: the list page, one combo, create and replace
// with slots, choices and sale windows, the economics preview, and the menu
// reads the offers screens share with the menu area (when it is absent).
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace palvo::app::mock {

namespace {

// r.fail() does not return, so the optional is read only when it holds an organisation.
std::string org_of(const MockRequest& r) {
  auto org = r.org_id();
  if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

std::string lower(std::string s) {
  // The cast matters: bytes of non-Latin UTF-8 text can be negative as char, and std::tolower is
  // undefined for those.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks ends here. Otherwise "  Lunch " has its first letter at 2 and its
  // last at 6, so 6 - 2 + 1 = 5 characters are kept.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Gives pointers into the list, so the JSON passed in must outlive the result. Null or a non-array
// gives an empty result, and elements that are not objects are skipped, which means positions in
// the result count objects only.
std::vector<const Json*> maps_of(const Json* list) {
  std::vector<const Json*> out;
  if (!list || !list->is_array()) return out;
  for (const Json& v : list->items()) {
    if (v.is_object()) out.push_back(&v);
  }
  return out;
}

Json or_null(const Json& o, const char* key) {
  const Json* v = member(o, key);
  return v ? *v : Json();
}

// Treats a null like a missing key, so translations are stored as an object even when the body
// sends null.
Json or_empty_map(const Json& o, const char* key) {
  const Json* v = member(o, key);
  return is_none(v) ? Json::object() : *v;
}

const std::string& uuid_param(const MockRequest& r, const std::string& name) {
  const std::string& v = r.param(name);
  // Checked ahead of any lookup, so a malformed id answers 400 and a well-formed unknown one is
  // left to the 404 of the lookup.
  if (!palvo::text::matches_shape(v, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx")) r.fail(MockResponse::error(400, "Bad request: can not parse \"" + v + "\" to a Uuid"));
  return v;
}

Row& live_combo(const MockRequest& r, const std::string& id) {
  Row* row = r.db->table("menu_items").find(id);
  // An unknown id, another organisation's row, a plain menu item and a deleted combo share one
  // answer. The reference returned is the stored row itself, so the PUT route edits the table
  // through it.
  if (!row || text_of(*row, "org_id") != r.org_id() || text_of(*row, "kind") != std::optional<std::string>("combo") ||
      !is_none(member(*row, "deleted_at"))) {
    r.not_found("Combo not found");
  }
  return *row;
}

std::vector<Row*> combo_rows(MockDb& db, const std::string& org) {
  auto rows = db.table("menu_items").where([&](const Row& r) {
    return text_of(r, "org_id") == std::optional<std::string>(org) &&
           text_of(r, "kind") == std::optional<std::string>("combo") && is_none(member(r, "deleted_at"));
  });
  return rows;
}

// Ends the request with the position and field at fault. The index is counted from zero in the
// vars and from one in the message: index 0 with field "min" reads "Check slot 1 (min)."
[[noreturn]] void slot_invalid(const MockRequest& r, size_t index, const std::string& field, bool window = false) {
  ErrorExtras x;
  x.code = "COMBO_SLOT_INVALID";
  Json vars = Json::object();
  vars.add(window ? "window_index" : "slot_index", static_cast<int64_t>(index));
  vars.add("field", field);
  x.vars = vars;
  r.fail(MockResponse::error(
      400, std::string(window ? "Check window " : "Check slot ") + std::to_string(index + 1) + " (" + field + ").", x));
}

// Ends the request with a 400 that carries a code and vars besides its message.
[[noreturn]] void coded(const MockRequest& r, const std::string& code, const std::string& message, Json vars) {
  ErrorExtras x;
  x.code = code;
  x.vars = std::move(vars);
  r.fail(MockResponse::error(400, message, x));
}

std::optional<int64_t> secs(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  const std::string& t = v->text();
  // The shape is settled before any digits are cut out, so the substr offsets exist and std::stoi
  // sees two digits each time.
  const bool seconds = palvo::text::matches_shape(t, "99:99:99");
  if (!seconds && !palvo::text::matches_shape(t, "99:99")) return std::nullopt;
  const int h = std::stoi(t.substr(0, 2)), mi = std::stoi(t.substr(3, 2)), s = seconds ? std::stoi(t.substr(6, 2)) : 0;
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  // "09:30" gives 9 * 3600 + 30 * 60 = 34200. "24:00" never gets here, because hours end at 23.
  return h * 3600 + mi * 60 + s;
}

// The fallback stands in for a missing value and for one that is not a number. validate() passes
// -1 for min and max, which lies outside both ranges, so leaving them out is refused like a bad
// number.
int64_t int_or(const Json& o, const char* key, int64_t fallback) {
  const Json* v = member(o, key);
  return v && v->is_number() ? int_of(o, key) : fallback;
}

// An amount below zero by its sign, not by its whole part: -0.5 piastres is
// refused as -50 is, where truncating it would pass it as 0.
bool below_zero(const Json& o, const char* key) {
  const Json* v = member(o, key);
  // A missing or non-numeric amount is not below zero and passes this test.
  return v && v->is_number() && v->as_double().value_or(0) < 0;
}

// Null covers an empty id, an unknown one, another organisation's item and a deleted one, so
// callers need a single test.
const Row* org_item(MockDb& db, const Json* id, const std::string& org) {
  if (is_none(id)) return nullptr;
  const Row* row = db.table("menu_items").find(text_form(*id));
  if (!row || text_of(*row, "org_id") != std::optional<std::string>(org) || !is_none(member(*row, "deleted_at"))) {
    return nullptr;
  }
  return row;
}

// Stops at the first fault, since each helper it calls ends the request. The create and replace
// routes run it before they write, so a refused body changes nothing in the tables.
void validate(const MockRequest& r, MockDb& db, const std::string& org, const Json& body) {
  const auto name = text_of(body, "name");
  if (!name || trim(*name).empty()) r.bad_request("A combo needs a name");
  if (below_zero(body, "price")) r.bad_request("The price can't be negative");
  const auto slots = maps_of(member(body, "slots"));
  // Slots that are missing, not an array or without a single object come out of maps_of() empty
  // and get this same code.
  if (slots.empty()) coded(r, "COMBO_SLOTS_REQUIRED", "Add at least one slot.", Json::object());
  for (size_t i = 0; i < slots.size(); ++i) {
    const Json& s = *slots[i];
    if (trim(text_of(s, "name").value_or("")).empty()) slot_invalid(r, i, "name");
    const int64_t min = int_or(s, "min", -1), max = int_or(s, "max", -1);
    if (min < 0 || min > 10) slot_invalid(r, i, "min");
    if (max < 1 || max > 10) slot_invalid(r, i, "max");
    // Both bounds are in range by now, min from 0 to 10 and max from 1 to 10, so this concerns
    // their order alone: min 3 with max 2 is reported on "min".
    if (min > max) slot_invalid(r, i, "min");
    const auto choices = maps_of(member(s, "choices"));
    if (choices.empty()) slot_invalid(r, i, "choices");
    // Declared inside the slot loop, so an item or category may be offered in several slots but
    // once within each.
    std::set<std::string> items, cats;
    for (const Json* c : choices) {
      bool bad = below_zero(*c, "surcharge");
      // One negative size surcharge spoils the choice just as its own surcharge does.
      for (const Json* ss : maps_of(member(*c, "size_surcharges"))) bad = bad || below_zero(*ss, "surcharge");
      if (bad) slot_invalid(r, i, "surcharge");
      const bool has_item = !is_none(member(*c, "menu_item_id"));
      const bool has_cat = !is_none(member(*c, "category_id"));
      // A choice names an item or a category, exactly one of them; both and neither make the two
      // flags equal.
      if (has_item == has_cat) slot_invalid(r, i, "choices");
      if (has_item) {
        const std::string id = text_form(*member(*c, "menu_item_id"));
        Json vars = Json::object();
        vars.add("slot_index", static_cast<int64_t>(i));
        vars.add("menu_item_id", id);
        const Row* row = org_item(db, member(*c, "menu_item_id"), org);
        // Needed before the kind is read, because org_item() gives null for an item that can't be
        // used.
        if (!row) coded(r, "COMBO_CHOICE_NOT_ALLOWED", "That item can't be chosen here.", vars);
        if (text_of(*row, "kind") == std::optional<std::string>("combo")) {
          coded(r, "COMBO_NESTED", "A combo can't contain another combo.", vars);
        }
        // insert() reports false for an id already in the set, which is how a repeated item is
        // caught.
        if (!items.insert(id).second) slot_invalid(r, i, "choices");
      } else {
        const std::string id = text_form(*member(*c, "category_id"));
        const Row* cat = db.table("categories").find(id);
        if (!cat || text_of(*cat, "org_id") != std::optional<std::string>(org) ||
            !is_none(member(*cat, "deleted_at"))) {
          Json vars = Json::object();
          vars.add("slot_index", static_cast<int64_t>(i));
          vars.add("category_id", id);
          coded(r, "COMBO_CHOICE_NOT_ALLOWED", "That category can't be chosen here.", vars);
        }
        if (!cats.insert(id).second) slot_invalid(r, i, "choices");
      }
    }
    // The default is optional, but when given it must be a live plain item of this organisation
    // that one of the slot's choices offers. An item with no kind counts as plain.
    if (const Json* def = member(s, "default_item_id"); !is_none(def)) {
      const Row* row = org_item(db, def, org);
      bool ok = row && text_of(*row, "kind").value_or("item") == "item";
      if (ok) {
        const std::string id = text_form(*def);
        const auto cat = text_of(*row, "category_id");
        ok = std::any_of(choices.begin(), choices.end(), [&](const Json* c) {
          // Either a choice names the item itself, or a category choice covers the category the
          // item is in. A choice that names some other item does not match through its category.
          return text_of(*c, "menu_item_id") == std::optional<std::string>(id) ||
                 (is_none(member(*c, "menu_item_id")) && cat && text_of(*c, "category_id") == cat);
        });
      }
      if (!ok) slot_invalid(r, i, "default_item_id");
    }
  }
  const auto windows = maps_of(member(body, "windows"));
  for (size_t k = 0; k < windows.size(); ++k) {
    const Json& w = *windows[k];
    // Missing weekdays count as 127, the value spec_of() stores for them, so leaving them out is
    // accepted while an explicit 0 is refused.
    const int64_t days = int_or(w, "weekdays", 127);
    if (days < 1 || days > 127) slot_invalid(r, k, "weekdays", true);
    const Json* a = member(w, "starts_at");
    const Json* z = member(w, "ends_at");
    if (!is_none(a) && !secs(a)) slot_invalid(r, k, "starts_at", true);
    if (!is_none(z) && !secs(z)) slot_invalid(r, k, "ends_at", true);
    // Times come as a pair or not at all, and the fault is reported on the missing one.
    if (!is_none(a) && is_none(z)) slot_invalid(r, k, "ends_at", true);
    if (is_none(a) && !is_none(z)) slot_invalid(r, k, "starts_at", true);
    // Compared in seconds, so "09:00" and "09:00:00" are equal and refused. A start later than the
    // end, such as 22:00 to 02:00, is let through.
    if (!is_none(a) && secs(a) == secs(z)) slot_invalid(r, k, "ends_at", true);
    const auto from = text_of(w, "valid_from"), to = text_of(w, "valid_to");
    // A comparison of text, which follows the calendar for year-first, zero-padded dates. Equal
    // dates pass, giving a window of one day.
    if (from && to && *from > *to) slot_invalid(r, k, "valid_to", true);
    if (const Json* b = member(w, "branch_id"); !is_none(b)) {
      const Row* br = r.db->table("branches").find(text_form(*b));
      if (!br || text_of(*br, "org_id") != std::optional<std::string>(org) || !is_none(member(*br, "deleted_at"))) {
        slot_invalid(r, k, "branch_id", true);
      }
    }
  }
}

// The fields a create and a replace have in common. The id, organisation and kind are not among
// them, so a replace leaves those as stored; a field the body omits is reset to its default here
// and does not keep its old value.
Json item_fields(const Json& body) {
  Json f = Json::object();
  f.add("category_id", or_null(body, "category_id"));
  f.add("name", trim(text_of(body, "name").value_or("")));
  f.add("name_translations", or_empty_map(body, "name_translations"));
  f.add("description", or_null(body, "description"));
  f.add("description_translations", or_empty_map(body, "description_translations"));
  // The body calls it "price", but the menu row keeps it as "base_price", where the menu reads
  // also find it.
  f.add("base_price", or_null(body, "price"));
  const Json* a = member(body, "is_active");
  f.add("is_active", is_none(a) ? Json(true) : *a);
  return f;
}

// Builds the part of a combo that its menu row does not hold, for a body that validate() has
// accepted. The caller stores the result in combo_specs.
Json spec_of(MockDb& db, const std::string& id, const Json& body) {
  Json slots = Json::array();
  const auto list = maps_of(member(body, "slots"));
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& s = *list[i];
    Json o = Json::object();
    // A slot sent with an id keeps it through a replace; a slot without one is new and gets its
    // own. Choices below do the same.
    o.add("id", is_none(member(s, "id")) ? Json(db.new_id("combo_slots")) : *member(s, "id"));
    o.add("name", trim(text_of(s, "name").value_or("")));
    o.add("name_translations", or_empty_map(s, "name_translations"));
    // Without a sort the position in the body is used, counted from zero.
    o.add("sort", is_none(member(s, "sort")) ? Json(static_cast<int64_t>(i)) : *member(s, "sort"));
    for (const char* k : {"min", "max", "default_item_id", "default_size_label"}) o.add(k, or_null(s, k));
    Json choices = Json::array();
    const auto cl = maps_of(member(s, "choices"));
    for (size_t j = 0; j < cl.size(); ++j) {
      const Json& c = *cl[j];
      Json x = Json::object();
      x.add("id", is_none(member(c, "id")) ? Json(db.new_id("combo_choices")) : *member(c, "id"));
      x.add("menu_item_id", or_null(c, "menu_item_id"));
      x.add("category_id", or_null(c, "category_id"));
      // Looks up what the choice points at, an item or else a category, to copy its name into the
      // spec. The copy is taken at save time, and a later rename does not reach it from here.
      const Row* named = text_of(c, "menu_item_id")
                             ? db.table("menu_items").find(*text_of(c, "menu_item_id"))
                             : (is_none(member(c, "category_id"))
                                    ? nullptr
                                    : db.table("categories").find(text_form(*member(c, "category_id"))));
      x.add("name", named ? or_null(*named, "name") : Json(""));
      x.add("name_translations", named ? or_empty_map(*named, "name_translations") : Json::object());
      x.add("surcharge", is_none(member(c, "surcharge")) ? Json(int64_t{0}) : *member(c, "surcharge"));
      x.add("included_size_label", or_null(c, "included_size_label"));
      Json ss = Json::array();
      for (const Json* e : maps_of(member(c, "size_surcharges"))) ss.push(*e);
      x.add("size_surcharges", std::move(ss));
      x.add("sort", is_none(member(c, "sort")) ? Json(static_cast<int64_t>(j)) : *member(c, "sort"));
      choices.push(std::move(x));
    }
    o.add("choices", std::move(choices));
    slots.push(std::move(o));
  }
  Json windows = Json::array();
  for (const Json* w : maps_of(member(body, "windows"))) {
    Json o = Json::object();
    // Unlike slots and choices, windows get a new id on each save, so an id sent for a window is
    // not kept.
    o.add("id", db.new_id("sale_windows"));
    o.add("branch_id", or_null(*w, "branch_id"));
    o.add("weekdays", is_none(member(*w, "weekdays")) ? Json(int64_t{127}) : *member(*w, "weekdays"));
    for (const char* k : {"starts_at", "ends_at"}) {
      const auto t = text_of(*w, k);
      // Seconds are cut off: "09:30:00" is stored as "09:30". A missing time is stored as null.
      o.add(k, t && t->size() >= 5 ? Json(t->substr(0, 5)) : Json());
    }
    o.add("valid_from", or_null(*w, "valid_from"));
    o.add("valid_to", or_null(*w, "valid_to"));
    windows.push(std::move(o));
  }
  Json spec = Json::object();
  // The spec carries the id of its menu row, which ties the two tables together.
  spec.add("id", id);
  spec.add("slots", std::move(slots));
  spec.add("windows", std::move(windows));
  return spec;
}

}  // namespace

void register_combos_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/combos", [](MockRequest& r) {
    r.require_cap("menu.items.read");
    const std::string org = org_of(r);
    const auto category = r.q("category_id");
    if (category && !palvo::text::is_loose_uuid(*category)) r.bad_request("Query deserialize error: UUID parsing failed");
    const auto active_text = r.q("is_active");
    // Accepts just the two exact words; "1" or "True" is refused and not quietly read as no
    // filter.
    if (active_text && *active_text != "true" && *active_text != "false") {
      r.bad_request("Query deserialize error: provided string was not `true` or `false`");
    }
    // A search of blanks trims to nothing and then filters nothing.
    const std::string search = lower(trim(r.q("q").value_or("")));
    std::vector<Row*> kept;
    for (Row* row : combo_rows(*r.db, org)) {
      if (!search.empty()) {
        bool hit = lower(text_of(*row, "name").value_or("")).find(search) != std::string::npos;
        // The Arabic name is tried only after the plain one has missed.
        if (const Json* tr = member(*row, "name_translations"); !hit && tr) {
          if (auto ar = text_of(*tr, "ar")) hit = lower(*ar).find(search) != std::string::npos;
        }
        if (!hit) continue;
      }
      if (category && text_of(*row, "category_id") != category) continue;
      if (active_text) {
        const Json* a = member(*row, "is_active");
        // A combo is off only by an explicit false; with the flag missing or not a boolean it
        // counts as on.
        const bool on = !(a && a->is_bool() && !a->as_bool());
        if (on != (*active_text == "true")) continue;
      }
      kept.push_back(row);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Row* a, const Row* b) {
      const int c = compare_names(text_of(*a, "name").value_or(""), text_of(*b, "name").value_or(""));
      if (c != 0) return c < 0;
      // The id settles equal names, so the order stays the same from one request to the next and a
      // combo does not move between pages.
      return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
    });
    // The page is cut before the summaries are made, so those are worked out for the rows shown
    // and not for each match.
    Json page = page_of(kept, r);
    Json data = Json::array();
    for (const Json& row : member(page, "data")->items()) data.push(combo_summary_json(*r.db, row));
    // Put in place after the loop, because the loop still walks the old "data" array inside page.
    set_member(page, "data", std::move(data));
    return MockResponse::ok(page);
  });
}

void register_combo_editor_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/combos/{id}", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    r.require_cap("menu.items.read", branch);
    const std::string id = uuid_param(r, "id");
    return MockResponse::ok(combo_json(*r.db, live_combo(r, id), branch));
  });
  server.on("POST", "/combos", [](MockRequest& r) {
    r.require_cap("menu.combos.edit");
    const std::string org = org_of(r);
    const Json body = r.json();
    // Runs before an id is drawn or a row inserted, so a refused body leaves no half-made combo.
    validate(r, *r.db, org, body);
    const std::string id = r.db->new_id("menu_items");
    const std::string now = r.db->now_iso();
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", org);
    // Held in a variable so that the object outlives the loop over its members.
    const Json taken = item_fields(body);
    for (const auto& [k, v] : taken.members()) row.add(k, v);
    row.add("kind", "combo");
    row.add("image_url", Json());
    row.add("default_milk_addon_id", Json());
    row.add("deleted_at", Json());
    row.add("created_at", now);
    row.add("updated_at", now);
    Row& stored = r.db->table("menu_items").insert(row, false);
    // A combo lives in two tables, its menu row and its spec under the same id. Both are stored
    // before the answer is built.
    r.db->table("combo_specs").insert(spec_of(*r.db, id, body), false);
    return MockResponse::created(combo_json(*r.db, stored));
  });
  server.on("PUT", "/combos/{id}", [](MockRequest& r) {
    r.require_cap("menu.combos.edit");
    const std::string org = org_of(r);
    const std::string id = uuid_param(r, "id");
    // Found before the body is read, so an unknown combo answers 404 whatever the body holds.
    Row& row = live_combo(r, id);
    const Json body = r.json();
    validate(r, *r.db, org, body);
    const Json taken = item_fields(body);
    for (const auto& [k, v] : taken.members()) set_member(row, k, v);
    set_member(row, "updated_at", r.db->now_iso());
    // The spec is built afresh from the body, not merged with the old one: a slot or window left
    // out is gone.
    r.db->table("combo_specs").put(spec_of(*r.db, id, body));
    return MockResponse::ok(combo_json(*r.db, row));
  });
  // Works out a draft without storing it. The body does not go through validate(), so an
  // unfinished combo can be previewed.
  server.on("POST", "/combos/economics", [](MockRequest& r) {
    const Json body = r.json();
    const auto branch = text_of(body, "branch_id");
    r.require_cap("menu.items.read", branch);
    Json slots = Json::array();
    for (const Json* s : maps_of(member(body, "slots"))) {
      Json copy = *s;
      // A draft slot may not have been saved yet; it gets an id so that the analysis has one to
      // refer to it by.
      if (is_none(member(copy, "id"))) set_member(copy, "id", r.db->new_id("combo_slots"));
      Json choices = Json::array();
      for (const Json* c : maps_of(member(*s, "choices"))) {
        Json cc = *c;
        if (is_none(member(cc, "id"))) set_member(cc, "id", r.db->new_id("combo_choices"));
        choices.push(std::move(cc));
      }
      set_member(copy, "choices", std::move(choices));
      slots.push(std::move(copy));
    }
    int64_t price = 0;
    if (const Json* p = member(body, "price"); p && p->is_number()) {
      const double d = p->as_double().value_or(0);
      // A whole number is taken as it is and a fraction is cut toward zero, so 1250.9 becomes
      // 1250. The limit of 9e18 stays under the int64 maximum of about 9.22e18; beyond it, or when
      // not finite, the price is 0.
      price = p->as_i64() ? *p->as_i64() : (std::isfinite(d) && std::fabs(d) < 9e18 ? palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero) : 0);
    }
    return MockResponse::ok(analyse_combo(*r.db, branch, r.org_id().value_or(""), price, slots));
  });
  // A server without the menu's own image route still takes a combo's image:
  // it answers a job that is processing and keeps nothing.
  if (!server.handles("POST", "/uploads/menu-items/{menu_item_id}")) {
    server.on("POST", "/uploads/menu-items/{menu_item_id}", [](MockRequest& r) {
      r.require_cap("menu.items.edit");
      const std::string id = uuid_param(r, "menu_item_id");
      const Row* row = r.db->table("menu_items").find(id);
      if (row == nullptr || !is_none(member(*row, "deleted_at"))) r.not_found("Menu item not found");
      // The platform persona may upload for any organisation's item; others are held to their own.
      if (r.persona != Persona::platform && text_of(*row, "org_id") != r.org_id()) {
        r.fail(MockResponse::forbidden("Menu item belongs to a different org"));
      }
      if (r.file("image") == nullptr) r.fail(MockResponse::error(400, "Bad request: No image field"));
      Json out = Json::object();
      const Json* url = member(*row, "image_url");
      // This is the image the item already has, or null, not the one just uploaded.
      out.add("image_url", url ? *url : Json());
      out.add("asset_job_id", r.db->new_id("asset_jobs"));
      out.add("status", "processing");
      return MockResponse::ok(out);
    });
  }
}

// Adds each menu route only if the server does not handle it yet. The check sees routes registered
// so far, so the menu area has to register first for its own versions to be the ones in use.
void register_offers_shared_mocks(MockServer& server, MockDb& /*db*/) {
  if (!server.handles("GET", "/menu-items")) {
    server.on("GET", "/menu-items", [](MockRequest& r) {
      r.require_cap("menu.items.read");
      auto org = r.q("org_id");
      // An empty org_id in the query counts as missing and falls back to the caller's
      // organisation. The check that follows applies to either source.
      if (!org || org->empty()) org = r.org_id();
      r.require_same_org(org);
      const auto category = r.q("category_id");
      const bool full = r.q_bool("full").value_or(false);
      auto rows = r.db->table("menu_items").where([&](const Row& row) {
        return text_of(row, "org_id") == org && is_none(member(row, "deleted_at")) &&
               (!category || text_of(row, "category_id") == category);
      });
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        return text_of(*a, "name").value_or("") < text_of(*b, "name").value_or("");
      });
      Json out = Json::array();
      for (const Row* row : rows) {
        // Without "full" the stored row is sent as it is, with no sizes attached.
        if (!full) {
          out.push(*row);
          continue;
        }
        Json item = *row;
        Json sizes = Json::array();
        const auto id = text_of(*row, "id");
        for (const Row& s : r.db->table("item_sizes").view()) {
          if (text_of(s, "menu_item_id") == id) sizes.push(s);
        }
        Json all = sizes;
        // "sizes" holds what is stored, possibly nothing, while "all_sizes" is never empty: an
        // item without sizes gets one called "one_size" at its base price.
        if (all.items().empty()) {
          Json one = Json::object();
          one.add("id", mock_uuid("size:" + id.value_or("") + ":one_size"));
          one.add("menu_item_id", id.value_or(""));
          one.add("label", "one_size");
          one.add("price_override", or_null(*row, "base_price"));
          one.add("is_active", true);
          all.push(std::move(one));
        }
        set_member(item, "sizes", std::move(sizes));
        set_member(item, "all_sizes", std::move(all));
        // Sent as empty arrays so that a full item has these keys for its readers.
        for (const char* k : {"addon_slots", "allowed_addon_ids", "optional_fields", "recipes"}) {
          set_member(item, k, Json::array());
        }
        out.push(std::move(item));
      }
      return MockResponse::ok(out);
    });
  }
  if (!server.handles("GET", "/categories")) {
    server.on("GET", "/categories", [](MockRequest& r) {
      r.require_cap("menu.categories.read");
      auto org = r.q("org_id");
      if (!org || org->empty()) org = r.org_id();
      r.require_same_org(org);
      auto rows = r.db->table("categories").where(
          [&](const Row& row) { return text_of(row, "org_id") == org && is_none(member(row, "deleted_at")); });
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        const int64_t da = int_of(*a, "display_order"), db = int_of(*b, "display_order");
        // Categories follow their display order; the name decides between equal ones.
        if (da != db) return da < db;
        return text_of(*a, "name").value_or("") < text_of(*b, "name").value_or("");
      });
      Json out = Json::array();
      for (const Row* row : rows) out.push(*row);
      return MockResponse::ok(out);
    });
  }
  if (!server.handles("DELETE", "/menu-items/{id}")) {
    server.on("DELETE", "/menu-items/{id}", [](MockRequest& r) {
      r.require_cap("menu.items.delete");
      if (Row* row = r.db->table("menu_items").find(r.param("id"))) {
        r.require_same_org(text_of(*row, "org_id"));
        // Deleting only stamps the row, and the reads here then pass it over. A second delete
        // keeps the first time, and an unknown id gets the same empty answer.
        if (is_none(member(*row, "deleted_at"))) {
          set_member(*row, "deleted_at", r.db->now_iso());
        }
      }
      return MockResponse::empty();
    });
  }
}

}  // namespace palvo::app::mock
