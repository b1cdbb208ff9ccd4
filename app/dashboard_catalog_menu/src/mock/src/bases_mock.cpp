// Recipe bases (shared recipe parts attached to sizes) and packaging rules
// (cups, lids and sleeves added to matching sizes), the catalogue-wide apply and
// the organisation's menu catalogue revision that base saves and applies raise.
#include "menu_views.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

using namespace menu_rows;

// Name limits are counted in characters rather than bytes, so a name in a script that takes two or
// three bytes per letter gets the same room as a plain ASCII one.
size_t code_points(std::string_view s) {
  return utf8::length(s);
}

// The handlers of the base and rule routes. Writers share one order: check the capability, check
// the whole body, write the row, then re-derive the sizes that depend on it. A refused request
// therefore leaves the stored rows as they were.
class BasesBackend {
 public:
  explicit BasesBackend(MockDb& db) : db_(db), data_(db) {}

  MockTable& bases() { return db_.table("recipe_bases"); }
  MockTable& rules() { return db_.table("packaging_rules"); }

  // ---- Lookups and shared checks --------------------------------------------------------------
  Row& base(const MockRequest& r) {
    // A deleted base keeps its row, so the liveness test is what turns it into a 404. The lines
    // below dereference the row and rely on not_found ending the request. Existence is checked
    // before the organisation.
    Row* row = bases().find(r.param("id"));
    if (row == nullptr || !is_live(*row)) r.not_found("Recipe base not found");
    r.require_same_org(text_of(*row, "org_id"));
    return *row;
  }
  Row& rule(const MockRequest& r) {
    Row* row = rules().find(r.param("id"));
    // There is no liveness test as there is for bases, because delete_rule takes the row out of
    // the table.
    if (row == nullptr) r.not_found("Packaging rule not found");
    r.require_same_org(text_of(*row, "org_id"));
    return *row;
  }

  // A missing name, a null and a value that is not text all become the empty string and fail the
  // same length check as a blank name.
  static std::string clean_name(const MockRequest& r, const Json* v) {
    const std::string name = (v != nullptr && v->is_string()) ? trimmed(v->text()) : std::string();
    const size_t n = code_points(name);
    // The length is taken after trimming: 118 letters with two spaces on each side count as 118
    // and pass, while a name of spaces alone counts as 0 and is refused.
    if (n < 1 || n > 120)
      r.bad_request(
          "Name must be 1\xE2\x80\x93"
          "120 characters");
    return name;
  }

  // Names are compared without regard to case, among the live bases of one organisation, so the
  // name of a deleted base can be used again. The caller passes the trimmed name from clean_name.
  void unique_base_name(const MockRequest& r, const std::string& org, const std::string& name,
                        const std::optional<std::string>& except) {
    const std::string folded = lower(name);
    for (const Row& b : bases().view()) {
      if (text_of(b, "org_id") != org || !is_live(b)) continue;
      // A patch passes the base's own id here. Without this skip, sending a base its current name,
      // or changing "Latte" to "latte", would conflict with itself.
      if (except && text_of(b, "id") == except) continue;
      if (lower(text_of(b, "name").value_or("")) == folded) r.conflict("A recipe base with this name already exists");
    }
  }

  // Checks and normalises the lines of a base or a rule save: quantities come in
  // as usable amounts in any unit and are kept as gross amounts in the
  // ingredient's unit. The first failing line ends the request.
  Json lines_of(const MockRequest& r, const std::string& org, const Json* lines, const Json* previous, bool for_base) {
    if (lines == nullptr || !lines->is_array()) r.bad_request("Json deserialize error: missing field `lines`");
    // Holds (size label, ingredient) pairs. In a base, milk may appear once without a label and
    // once for "Large", but a second "Large" milk line is refused. Rule lines carry no label, so
    // there the ingredient alone decides.
    std::vector<std::pair<std::optional<std::string>, std::string>> seen;
    std::vector<Json> out;
    int64_t i = 0;
    for (const Json& line : lines->items()) {
      const Json* ing_value = member(line, "ingredient_id");
      const std::string ing_id = ing_value ? text_form(*ing_value) : std::string();
      const std::optional<std::string> label = for_base ? clean_opt(member(line, "size_label")) : std::nullopt;
      if (std::find(seen.begin(), seen.end(), std::make_pair(label, ing_id)) != seen.end()) {
        r.bad_request(for_base ? "Duplicate ingredient for the same size in base" : "Duplicate ingredient in rule");
      }
      seen.emplace_back(label, ing_id);
      const Json* q = member(line, "quantity");
      // A missing quantity or one sent as text becomes NAN, which the finite test on the next line
      // refuses together with negative numbers. Zero is allowed.
      const double quantity = (q && q->is_number()) ? q->as_double().value_or(NAN) : NAN;
      if (!std::isfinite(quantity) || quantity < 0) r.bad_request("quantity must be >= 0");
      const Row* ing = db_.table("org_ingredients").find(ing_id);
      if (ing == nullptr || text_of(*ing, "org_id") != org || !is_live(*ing)) {
        r.bad_request("Linked ingredient not found in this organization's catalog");
      }
      // Finds the gross quantity stored for this ingredient before the save, and for a base the
      // label must agree too. The first match is used; a new line has no previous value.
      std::optional<double> prev;
      for (const Json& p : list_or_empty(previous).items()) {
        const Json* pi = member(p, "ingredient_id");
        if ((pi ? text_form(*pi) : std::string()) != ing_id) continue;
        if (for_base && clean_opt(member(p, "size_label")) != label) continue;
        prev = js_number(member(p, "quantity"));
        break;
      }
      const Json* unit_value = member(line, "unit");
      const std::string unit = unit_value ? text_form(*unit_value) : std::string();
      const std::string base_unit = text_of(*ing, "unit").value_or("");
      const Json ing_json(ing_id);
      // Passing the previous quantity lets a line whose usable amount did not change keep its
      // stored gross amount exactly. Without it, saving a form again untouched could shift the
      // number through rounding.
      std::optional<double> stored = data_.stored_of(&ing_json, quantity, unit, base_unit, prev);
      // With no answer from stored_of, this block either names the reason or converts by the unit
      // factors alone. Unknown units are reported first, the line's unit before the ingredient's,
      // because the family comparison needs both.
      if (!stored) {
        const auto from = unit_family(unit);
        if (!from) r.bad_request("Unknown unit '" + unit + "'");
        const auto to = unit_family(base_unit);
        if (!to) r.bad_request("Unknown unit '" + base_unit + "'");
        if (from->family != to->family) {
          // A density can link weight and volume but not a count of pieces, so the density advice
          // is given when neither side is a count. Pairs with a count get the general message
          // below.
          if (from->family != "count" && to->family != "count") {
            r.bad_request("Cannot convert '" + unit + "' to '" + base_unit +
                          "': set a density (g/ml) on the ingredient to convert between weight and volume.");
          }
          r.bad_request("Cannot convert '" + unit + "' to '" + base_unit + "': incompatible unit families (" +
                        std::string(from->family) + " vs " + std::string(to->family) + ")");
        }
        // Rounds half up to three decimals. With factors 1 and 1000, a quantity of 12 gives 0.012;
        // a quantity of 0.6 gives 0.0006, which becomes floor(0.6 + 0.5) / 1000 = 0.001.
        stored = std::floor(quantity * from->factor / to->factor * 1000.0 + 0.5) / 1000.0;
      }
      // Catches a positive amount that vanished in rounding. With factors 1 and 1000, a quantity
      // of 0.4 gives floor(0.4 + 0.5) / 1000 = 0 and is refused, whereas a quantity entered as 0
      // passes.
      if (quantity > 0 && *stored <= 0) {
        r.bad_request("quantity " + js_number_text(quantity) + " " + unit + " is too small for base unit " + base_unit +
                      " (rounds to 0)");
      }
      Json stored_line = Json::object();
      // A base line always has the size_label member, null when it applies to all sizes. A rule
      // line has no such member, since the label to match sits on the rule itself.
      if (for_base) {
        stored_line.add("size_label", label ? Json(*label) : Json());
      }
      stored_line.add("ingredient_id", ing_id);
      // Quantities are stored as text, which is why the readers in this class pass them through
      // js_number before calculating.
      stored_line.add("quantity", js_number_text(round3(*stored)));
      stored_line.add("unit", base_unit);
      const Json* sort = member(line, "sort");
      // An integer sort sent with a base line is kept; otherwise the line's position in the
      // request, from 0, is used. Rule lines take their position in both cases, so their order
      // follows the request.
      stored_line.add("sort", (for_base && sort && sort->is_integer()) ? Json(int_of(line, "sort")) : Json(i));
      out.push_back(std::move(stored_line));
      ++i;
    }
    // Ids are drawn after the loop above has accepted all lines, so a refused save uses none up.
    // Rule lines stay without ids and in request order.
    if (for_base) {
      // Each save gives the lines new ids; lines for every size come before sized ones of equal sort.
      std::vector<Json> with_ids;
      for (Json& l : out) {
        Json w = Json::object();
        w.add("id", db_.new_id("recipe_base_lines"));
        for (const auto& [k, v] : l.members()) w.add(k, v);
        with_ids.push_back(std::move(w));
      }
      // Lines that tie on both tests keep the request order because the sort is stable. For
      // example (sort 1, no label), (sort 0, "Large"), (sort 0, no label) becomes (0, no label),
      // (0, "Large"), (1, no label).
      std::stable_sort(with_ids.begin(), with_ids.end(), [](const Json& a, const Json& b) {
        const int64_t sa = int_of(a, "sort"), sb = int_of(b, "sort");
        if (sa != sb) return sa < sb;
        return is_none(member(a, "size_label")) && !is_none(member(b, "size_label"));
      });
      out = std::move(with_ids);
    }
    Json list = Json::array();
    for (Json& l : out) list.push(std::move(l));
    return list;
  }

  // ---- Revisions --------------------------------------------------------------------------------
  int64_t revision(const std::string& org) {
    const Row* row = db_.table("menu_catalog_revisions").find(org);
    return row ? int_of(*row, "revision") : 1;
  }
  // The revision row's id is the organisation's id. An organisation without a row counts as being
  // at revision 1, so its first raise stores and returns 2.
  int64_t bump_revision(const std::string& org) {
    auto& table = db_.table("menu_catalog_revisions");
    Row* row = table.find(org);
    if (row == nullptr) {
      Json fresh = Json::object();
      fresh.add("id", org);
      fresh.add("revision", int64_t{1});
      row = &table.put(fresh);
    }
    const int64_t next = int_of(*row, "revision") + 1;
    set_member(*row, "revision", next);
    return next;
  }

  // ---- Forms ---------------------------------------------------------------------------------------
  std::vector<Row*> sizes_using(const std::string& base_id) {
    auto& items = db_.table("menu_items");
    return db_.table("item_sizes").where([&](const Row& s) {
      if (text_of(s, "base_id") != base_id) return false;
      const auto item_id = text_of(s, "menu_item_id");
      const Row* item = item_id ? items.find(*item_id) : nullptr;
      // A size whose item row does not exist still counts as using the base; a deleted item hides
      // its sizes. base_usage differs here, as it needs the item's name and leaves out sizes
      // without an item row.
      return item == nullptr || is_live(*item);
    });
  }
  // The sizes are looked up at the moment of the call, so call this after the writes whose result
  // the answer should show.
  Json base_out(const Row& b) { return recipe_base_out(b, data_, sizes_using(text_of(b, "id").value_or(""))); }

  Json rule_out(const Row& rule) {
    Json out = Json::object();
    for (const char* key : {"id", "org_id", "name", "match_category_id", "match_size_label", "match_item_id"}) {
      out.add(key, value_at(rule, key));
    }
    out.add("sort", int_of(rule, "sort"));
    out.add("is_active", value_at(rule, "is_active"));
    std::vector<Json> lines;
    for (const Json& l : list_or_empty(member(rule, "lines")).items()) {
      // Works on a copy: the ingredient name and usable quantity added below are for the answer
      // and must not end up in the stored rule.
      Json e = l;
      const Json* ing = member(l, "ingredient_id");
      set_member(e, "ingredient_name", data_.ingredient_name(ing));
      // A missing or unreadable quantity is shown as 0, so that NAN never reaches the answer.
      double q = js_number(member(l, "quantity"));
      if (!std::isfinite(q)) q = 0;
      // The stored quantity is gross, while the forms enter and show usable amounts. This goes
      // back the other way from the conversion in lines_of, using the ingredient's yield_pct.
      set_member(e, "usable_quantity", js_number_text(round3(usable_qty(q, data_.ingredient_num(ing, "yield_pct")))));
      lines.push_back(std::move(e));
    }
    // Runs after the names are filled in, because lines with an equal sort are ordered by
    // ingredient name.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
      const int64_t sa = int_of(a, "sort"), sb = int_of(b, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
    });
    Json list = Json::array();
    for (Json& l : lines) list.push(std::move(l));
    out.add("lines", std::move(list));
    out.add("created_at", value_at(rule, "created_at"));
    out.add("updated_at", value_at(rule, "updated_at"));
    return out;
  }

  // Gives each item once, in table order of its first size with the base. rebuild_item handles all
  // sizes of an item, so an item with three such sizes needs one call, not three.
  std::vector<std::string> items_using(const std::string& base_id) {
    std::vector<std::string> out;
    for (const Row& s : db_.table("item_sizes").view()) {
      if (text_of(s, "base_id") != base_id) continue;
      const std::string item = text_of(s, "menu_item_id").value_or("");
      if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
    }
    return out;
  }

  // Rebuilds the items that use the base, raises the organisation's revision
  // (whether or not a line changed) and answers the save result.
  Json rebuild_using(const std::string& base_id) {
    int64_t changed = 0;
    // Callers write the base row before this point, since the rebuild derives the size lines from
    // what is stored. The sum counts changed sizes, not items: two items with 2 and 1 changed
    // sizes give 3.
    for (const auto& item : items_using(base_id)) changed += data_.rebuild_item(item);
    const Row& b = *bases().find(base_id);
    const std::string org = text_of(b, "org_id").value_or("");
    const int64_t rev = bump_revision(org);
    Json out = Json::object();
    out.add("base", base_out(*bases().find(base_id)));
    out.add("sizes_changed", changed);
    out.add("catalog_revision", rev);
    return out;
  }

  // A null means the rule does not use that condition and is accepted. Anything else must be the
  // text id of a row of the same organisation, so a number or an object is refused, and an item
  // must also be live.
  void validate_matches(const MockRequest& r, const std::string& org, const Json& category, const Json& item) {
    if (!category.is_null()) {
      const Row* c = category.is_string() ? db_.table("categories").find(category.text()) : nullptr;
      if (c == nullptr || text_of(*c, "org_id") != org) {
        r.bad_request("match_category_id is not a menu category of this organization");
      }
    }
    if (!item.is_null()) {
      const Row* i = item.is_string() ? db_.table("menu_items").find(item.text()) : nullptr;
      if (i == nullptr || text_of(*i, "org_id") != org || !is_live(*i)) {
        r.bad_request("match_item_id is not a menu item of this organization");
      }
    }
  }

  // A value that is not text is treated as if it had not been given. In create_rule a numeric
  // category id thus counts as no category.
  static Json text_or_null(const Json* v) { return (v && v->is_string()) ? *v : Json(); }

  // ---- Recipe base routes -------------------------------------------------------------------------
  MockResponse create_base(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string org = claims_org(r);
    const Json body = r.json();
    const std::string name = clean_name(r, member(body, "name"));
    const Json* sent = member(body, "lines");
    // A base may be created without lines by leaving them out or sending null; put_base_lines in
    // contrast insists on an array.
    const Json lines = is_none(sent) ? Json::array() : lines_of(r, org, sent, nullptr, true);
    unique_base_name(r, org, name, std::nullopt);
    const Json* active = member(body, "is_active");
    const auto name_ar = clean_opt(member(body, "name_ar"));
    Json row = Json::object();
    row.add("id", db_.new_id("recipe_bases"));
    row.add("org_id", org);
    row.add("name", name);
    row.add("name_ar", name_ar ? Json(*name_ar) : Json());
    row.add("is_active", (active && active->is_bool()) ? *active : Json(true));
    row.add("lines", lines);
    row.add("created_at", db_.now_iso());
    row.add("updated_at", db_.now_iso());
    // No rebuild is needed here, because no size can point to an id that was made just now.
    const Row& stored = bases().insert(row, false);
    return MockResponse::created(base_out(stored));
  }

  MockResponse patch_base(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& b = base(r);
    const std::string id = text_of(b, "id").value_or("");
    const std::string org = text_of(b, "org_id").value_or("");
    const Json body = r.json();
    // The name is the one field that can refuse the request, and it is handled before the other
    // writes, so a failed patch changes nothing. A null name leaves the stored one in place.
    if (const Json* name = member(body, "name"); name && !name->is_null()) {
      const std::string clean = clean_name(r, name);
      unique_base_name(r, org, clean, id);
      set_member(b, "name", clean);
    }
    if (const Json* ar = member(body, "name_ar"); ar && !ar->is_null()) {
      const auto clean = clean_opt(ar);
      // A null in the request skips this branch, so name_ar is cleared by sending text that
      // clean_opt reduces to nothing, not by sending null.
      set_member(b, "name_ar", clean ? Json(*clean) : Json());
    }
    if (const Json* active = member(body, "is_active"); active && active->is_bool())
      set_member(b, "is_active", *active);
    set_member(b, "updated_at", db_.now_iso());
    // Runs for a change of name as well as of is_active, so each accepted patch raises the
    // catalogue revision.
    return MockResponse::ok(rebuild_using(id));
  }

  MockResponse put_base_lines(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& b = base(r);
    const std::string id = text_of(b, "id").value_or("");
    const Json body = r.json();
    const Json previous = value_at(b, "lines");
    // The list replaces the old one as a whole: a line left out of the request is gone. The
    // previous lines serve to keep unchanged quantities exact, and nothing is written until the
    // new ones have passed.
    Json lines = lines_of(r, text_of(b, "org_id").value_or(""), member(body, "lines"), &previous, true);
    Row& again = *bases().find(id);
    set_member(again, "lines", std::move(lines));
    set_member(again, "updated_at", db_.now_iso());
    return MockResponse::ok(rebuild_using(id));
  }

  MockResponse delete_base(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& b = base(r);
    const std::string id = text_of(b, "id").value_or("");
    const std::string org = text_of(b, "org_id").value_or("");
    // Must come before the links are cleared below. items_using searches by base_id, so afterwards
    // it would find nothing and the items would keep the lines derived from this base.
    const auto items = items_using(id);
    for (Row* s : db_.table("item_sizes").where([&](const Row& s) { return text_of(s, "base_id") == id; })) {
      set_member(*s, "base_id", Json());
    }
    Row& again = *bases().find(id);
    // The row stays in the table marked as deleted; from now on base() answers 404 for it.
    set_member(again, "deleted_at", db_.now_iso());
    set_member(again, "is_active", false);
    // Comes after the unlinking and the deletion, so the new derivation no longer sees the base.
    for (const auto& item : items) data_.rebuild_item(item);
    bump_revision(org);
    return MockResponse::empty();
  }

  MockResponse base_usage(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const Row& b = base(r);
    const std::string id = text_of(b, "id").value_or("");
    auto& items = db_.table("menu_items");
    std::vector<std::pair<const Row*, const Row*>> pairs;
    for (const Row& s : db_.table("item_sizes").view()) {
      if (text_of(s, "base_id") != id) continue;
      const auto item_id = text_of(s, "menu_item_id");
      const Row* item = item_id ? items.find(*item_id) : nullptr;
      if (item != nullptr && is_live(*item)) pairs.emplace_back(&s, item);
    }
    // Orders by item name, then by the size's sort and label, which keeps the sizes of one item in
    // their menu order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b2) {
      if (int c = compare_json(member(*a.second, "name"), member(*b2.second, "name")); c != 0) return c < 0;
      const int64_t sa = int_of(*a.first, "sort"), sb = int_of(*b2.first, "sort");
      if (sa != sb) return sa < sb;
      return compare_json(member(*a.first, "label"), member(*b2.first, "label")) < 0;
    });
    // Items are counted by id and sizes by row: an item with two sizes on this base and another
    // with one give item_count 2 and size_count 3.
    std::set<std::string> distinct;
    Json sizes = Json::array();
    for (const auto& [s, item] : pairs) {
      distinct.insert(text_of(*item, "id").value_or(""));
      Json e = Json::object();
      e.add("size_id", value_at(*s, "id"));
      e.add("size_label", value_at(*s, "label"));
      e.add("menu_item_id", value_at(*item, "id"));
      e.add("menu_item_name", value_at(*item, "name"));
      sizes.push(std::move(e));
    }
    Json out = Json::object();
    out.add("base_id", id);
    out.add("item_count", static_cast<int64_t>(distinct.size()));
    out.add("size_count", static_cast<int64_t>(pairs.size()));
    out.add("sizes", std::move(sizes));
    return MockResponse::ok(out);
  }

  // ---- Packaging rule routes ------------------------------------------------------------------------
  MockResponse list_rules(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const std::string org = claims_org(r);
    // Inactive rules are listed too; each row carries is_active so that the caller can tell them
    // apart.
    auto list = rules().where([&](const Row& row) { return text_of(row, "org_id") == org; });
    std::stable_sort(list.begin(), list.end(), [](const Row* a, const Row* b) {
      const int64_t sa = int_of(*a, "sort"), sb = int_of(*b, "sort");
      if (sa != sb) return sa < sb;
      if (int c = compare_json(member(*a, "name"), member(*b, "name")); c != 0) return c < 0;
      return compare_json(member(*a, "created_at"), member(*b, "created_at")) < 0;
    });
    Json out = Json::array();
    for (const Row* row : list) out.push(rule_out(*row));
    return MockResponse::ok(out);
  }

  MockResponse create_rule(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const std::string org = claims_org(r);
    const Json body = r.json();
    const std::string name = clean_name(r, member(body, "name"));
    const auto size_label = clean_opt(member(body, "match_size_label"));
    const Json category = text_or_null(member(body, "match_category_id"));
    const Json item = text_or_null(member(body, "match_item_id"));
    // Looks at the cleaned values, so a blank size label or an id of the wrong type does not count
    // as a condition.
    if (!size_label && category.is_null() && item.is_null()) {
      r.bad_request("A rule must match a category, a size label or an item");
    }
    validate_matches(r, org, category, item);
    // Unlike a new base, a rule needs a lines array, though an empty one is accepted.
    Json lines = lines_of(r, org, member(body, "lines"), nullptr, false);
    const Json* sort = member(body, "sort");
    const Json* active = member(body, "is_active");
    Json row = Json::object();
    row.add("id", db_.new_id("packaging_rules"));
    row.add("org_id", org);
    row.add("name", name);
    row.add("match_category_id", category);
    row.add("match_size_label", size_label ? Json(*size_label) : Json());
    row.add("match_item_id", item);
    row.add("sort", (sort && sort->is_integer()) ? Json(int_of(body, "sort")) : Json(int64_t{0}));
    row.add("is_active", (active && active->is_bool()) ? *active : Json(true));
    row.add("lines", std::move(lines));
    row.add("created_at", db_.now_iso());
    row.add("updated_at", db_.now_iso());
    // Saving a rule does not re-derive any size by itself. The recipe lines change when the rules
    // are applied or an item is rebuilt.
    return MockResponse::created(rule_out(rules().insert(row, false)));
  }

  MockResponse patch_rule(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    Row& rule_row = rule(r);
    const std::string id = text_of(rule_row, "id").value_or("");
    const std::string org = text_of(rule_row, "org_id").value_or("");
    const Json body = r.json();
    // Starts from the stored conditions and lays the sent ones over them. Here null clears a
    // condition, whereas a null name or null lines means no change.
    Json category = value_at(rule_row, "match_category_id");
    Json size_label = value_at(rule_row, "match_size_label");
    Json item = value_at(rule_row, "match_item_id");
    if (const Json* v = member(body, "match_category_id")) category = text_or_null(v);
    if (const Json* v = member(body, "match_size_label")) {
      const auto clean = clean_opt(v);
      size_label = clean ? Json(*clean) : Json();
    }
    if (const Json* v = member(body, "match_item_id")) item = text_or_null(v);
    // Tests the merged result. For a rule with just a category, clearing it is refused, but
    // clearing it and sending a size label of "Large" in the same request passes.
    if (category.is_null() && size_label.is_null() && item.is_null()) {
      r.bad_request("A rule must match a category, a size label or an item");
    }
    // Conditions that were not sent are checked again as well. If the stored item has since been
    // deleted, the patch must also replace or clear match_item_id to be accepted.
    validate_matches(r, org, category, item);
    std::optional<std::string> name;
    if (const Json* n = member(body, "name"); n && !n->is_null()) name = clean_name(r, n);
    std::optional<Json> lines;
    if (const Json* l = member(body, "lines"); l && !l->is_null()) {
      const Json previous = value_at(rule_row, "lines");
      lines = lines_of(r, org, l, &previous, false);
    }
    // All checks are done by this point; from here on the fields are written without a way to
    // refuse the request.
    Row& row = *rules().find(id);
    set_member(row, "match_category_id", category);
    set_member(row, "match_size_label", size_label);
    set_member(row, "match_item_id", item);
    set_member(row, "updated_at", db_.now_iso());
    if (name) set_member(row, "name", *name);
    if (const Json* sort = member(body, "sort"); sort && sort->is_integer())
      set_member(row, "sort", int_of(body, "sort"));
    if (const Json* active = member(body, "is_active"); active && active->is_bool())
      set_member(row, "is_active", *active);
    if (lines) set_member(row, "lines", std::move(*lines));
    return MockResponse::ok(rule_out(row));
  }

  MockResponse delete_rule(MockRequest& r) {
    r.require_cap(cap::menu_items_edit);
    const Row& row = rule(r);
    rules().remove(text_of(row, "id").value_or(""));
    return MockResponse::empty();
  }

  MockResponse apply(MockRequest& r) {
    r.require_cap(cap::menu_packaging_rules_apply);
    const std::string org = claims_org(r);
    // Has to run first, because the count below reads the recipe lines that this call derives
    // again.
    Json result = data_.apply_rules();
    auto& items = db_.table("menu_items");
    // A set of size ids, since a rule with a cup, a lid and a sleeve gives a size three lines but
    // the size should count once.
    std::set<std::string> with_rule;
    for (const Row& l : db_.table("size_recipe_lines").view()) {
      if (text_of(l, "source") != std::optional<std::string>("rule")) continue;
      const auto item_id = text_of(l, "menu_item_id");
      const Row* item = item_id ? items.find(*item_id) : nullptr;
      if (item == nullptr || text_of(*item, "org_id") != org || !is_live(*item)) continue;
      with_rule.insert(text_of(l, "size_id").value_or(""));
    }
    Json out = Json::object();
    // The revision goes up on each apply, even when no size changed.
    out.add("catalog_revision", bump_revision(org));
    out.add("sizes_seen", value_at(result, "sizes_seen"));
    out.add("sizes_with_rule", static_cast<int64_t>(with_rule.size()));
    out.add("sizes_changed", value_at(result, "sizes_changed"));
    out.add("sizes_with_manual_packaging", value_at(result, "sizes_with_manual_packaging"));
    return MockResponse::ok(out);
  }

  // The costing catalogue for a server without the items group's version.
  MockResponse costing_catalog(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    if (!org) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    const auto has_recipe = r.q_bool("has_recipe");
    // Filtering on has_recipe would tell the caller something about recipes, so it needs the
    // recipe capability on top of the menu one, whether the value asked for is true or false.
    if (has_recipe) r.require_cap(cap::recipes_read);
    const std::string search = lower(trimmed(r.q("search").value_or("")));
    QueryOptions q;
    q.filters = {{"org_id", Json(*org)}};
    if (const auto cat = r.q("category_id")) q.filters.emplace_back("category_id", Json(*cat));
    q.where = [&](const Row& row) {
      if (!is_live(row)) return false;
      // The search finds its text anywhere in the name, ignoring case: "lat" finds "Iced Latte". A
      // search of spaces is trimmed to nothing and filters nothing out.
      if (!search.empty() && lower(text_of(row, "name").value_or("")).find(search) == std::string::npos) return false;
      // Without the parameter both kinds of item pass; with false, just the items without a recipe
      // remain.
      return !has_recipe || data_.has_recipe(text_of(row, "id").value_or("")) == *has_recipe;
    };
    auto rows = db_.table("menu_items").query(q, std::string("name"));
    std::vector<Json> copies;
    for (const Row* row : rows) {
      // Costs are added to a copy, because the rows from the query are the stored ones and would
      // keep the extra member.
      Json c = *row;
      set_member(c, "sku_costs", data_.sku_costs(*row));
      copies.push_back(std::move(c));
    }
    // The pointers are taken once copies has stopped growing. Taken inside the loop above, they
    // would dangle as soon as push_back moved the vector's storage.
    std::vector<Row*> pointers;
    for (Json& c : copies) pointers.push_back(&c);
    return MockResponse::ok(page_of(pointers, r, 50, 500));
  }

 private:
  // Held by reference, and the registered routes keep this object alive, so the database must
  // outlive the server's handlers.
  MockDb& db_;
  // Shared by all requests, which is why index_for_reading is not called on it here: its indexes
  // are made once and would go stale after the first write.
  CatalogMenuData data_;
};

}  // namespace

void register_bases_mocks(MockServer& server, MockDb& db) {
  auto b = std::make_shared<BasesBackend>(db);
  // Each handler holds its own copy of the shared pointer, so the one backend lives as long as a
  // route that uses it.
  const auto route = [&](const char* method, const char* path, MockResponse (BasesBackend::*fn)(MockRequest&)) {
    server.on(method, path, [b, fn](MockRequest& r) { return ((*b).*fn)(r); });
  };
  route("POST", api::menu_paths::create_base, &BasesBackend::create_base);
  route("PATCH", api::menu_paths::patch_base_route, &BasesBackend::patch_base);
  route("DELETE", api::menu_paths::delete_base_route, &BasesBackend::delete_base);
  route("PUT", api::menu_paths::put_base_lines_route, &BasesBackend::put_base_lines);
  route("GET", api::menu_paths::get_base_usage_route, &BasesBackend::base_usage);
  route("GET", api::menu_paths::list_rules, &BasesBackend::list_rules);
  route("POST", api::menu_paths::create_rule, &BasesBackend::create_rule);
  route("PATCH", api::menu_paths::patch_rule_route, &BasesBackend::patch_rule);
  route("DELETE", api::menu_paths::delete_rule_route, &BasesBackend::delete_rule);
  route("POST", api::menu_paths::apply_rules, &BasesBackend::apply);
  // The items group's route wins only if it was registered before this call, so the order of the
  // registrars matters.
  if (!server.handles("GET", "/costing/catalog"))
    route("GET", api::menu_paths::list_menu_catalog, &BasesBackend::costing_catalog);
}

}  // namespace palvo::app::mock
