// The stock demo's routes: shared reads, today's figures, stock counts,
// ingredients and par levels, waste and the inventory settings.
#include "inv_views.h"
#include "palvo/numbers.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

using namespace inv;

const std::vector<std::string>& reasons() {
  static const std::vector<std::string> r = {"expired", "spoiled", "damaged", "overproduction",
                                             "order_cancelled", "theft", "other"};
  return r;
}
const std::vector<std::string>& variance_reasons() {
  static const std::vector<std::string> r = {"theft", "spoilage", "breakage", "miscount",
                                             "supplier_short", "transfer_error", "other"};
  return r;
}
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
Json at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}
bool in_org(const Row* row, const std::optional<std::string>& org) { return row && text_of(*row, "org_id") == org; }

// ---- shared reads and today -------------------------------------------------------------------------

void register_shared_reads(MockServer& server) {
  server.on("GET", "/inventory/orgs/{org_id}/catalog", [](MockRequest& r) {
    r.require_cap("inventory.read");
    r.require_same_org(r.param("org_id"));
    return MockResponse::ok(catalog(*r.db, r.param("org_id")));
  });
  server.on("GET", "/inventory/orgs/{org_id}/categories", [](MockRequest& r) {
    r.require_cap("inventory.read");
    r.require_same_org(r.param("org_id"));
    return MockResponse::ok(categories(*r.db, r.param("org_id")));
  });
  server.on("GET", "/purchasing/orgs/{org_id}/suppliers", [](MockRequest& r) {
    r.require_cap("purchasing.suppliers.read");
    r.require_same_org(r.param("org_id"));
    return MockResponse::ok(suppliers(*r.db, r.param("org_id")));
  });
  server.on("GET", "/inventory/branches/{branch_id}/stock", [](MockRequest& r) {
    r.require_cap("inventory.read");
    return MockResponse::ok(branch_stock(*r.db, one_branch(r, r.param("branch_id"))));
  });
  server.on("GET", "/stocktakes/branches/{id}", [](MockRequest& r) {
    r.require_cap("inventory.counts.read");
    return MockResponse::ok(stocktakes(*r.db, branch_ids(r, r.param("id"))));
  });
  server.on("GET", "/purchasing/branches/{branch_id}/orders", [](MockRequest& r) {
    r.require_cap("purchasing.orders.read");
    const auto ids = branch_ids(r, r.param("branch_id"));
    const auto status = r.q("status");
    const auto before = r.q_date_time("expected_before");
    auto rows = r.db->table("purchase_orders").where([&](const Row& o) {
      if (status && text_of(o, "status") != status) return false;
      if (std::find(ids.begin(), ids.end(), text_of(o, "branch_id").value_or("")) == ids.end()) return false;
      if (before) {
        const auto e = parse_iso(text_of(o, "expected_at").value_or(""));
        if (!e || *e > *before) return false;
      }
      return true;
    });
    rows = query_rows(rows, std::string("-created_at"));
    Json out = Json::array();
    for (const Row* o : rows) out.push(purchase_order(*r.db, *o));
    return MockResponse::ok(out);
  });
  server.on("GET", "/purchasing/orgs/{org_id}/orders", [](MockRequest& r) {
    r.require_cap("purchasing.orders.read");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    std::vector<std::string> ids;
    for (const Row* b : branches_of(r, org)) ids.push_back(text_of(*b, "id").value_or(""));
    const auto status = r.q("status");
    const auto before = r.q_date_time("expected_before");
    auto rows = r.db->table("purchase_orders").where([&](const Row& o) {
      if (text_of(o, "org_id") != org) return false;
      if (status && text_of(o, "status") != status) return false;
      if (std::find(ids.begin(), ids.end(), text_of(o, "branch_id").value_or("")) == ids.end()) return false;
      if (before) {
        const auto e = parse_iso(text_of(o, "expected_at").value_or(""));
        if (!e || *e > *before) return false;
      }
      return true;
    });
    rows = query_rows(rows, std::string("-created_at"));
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return compare_json(member(*a, "expected_at"), member(*b, "expected_at")) < 0;
    });
    Json out = Json::array();
    for (const Row* o : rows) out.push(purchase_order(*r.db, *o));
    return MockResponse::ok(out);
  });
  server.on("GET", "/purchasing/orders/{id}", [](MockRequest& r) {
    r.require_cap("purchasing.orders.read");
    const Row& o = r.db->table("purchase_orders").get(r.param("id"), std::string("Purchase order not found"));
    r.require_same_org(text_of(o, "org_id"));
    r.require_branch(text_of(o, "branch_id").value_or(""));
    return MockResponse::ok(purchase_order_full(*r.db, o));
  });
  server.on("GET", "/inventory/branches/{branch_id}/waste", [](MockRequest& r) {
    r.require_cap("inventory.waste.read");
    const auto rows = waste(*r.db, branch_ids(r, r.param("branch_id")));
    Json out = Json::array();
    for (const Row* m : slice_of(rows, r, 200, 1000)) out.push(*m);
    return MockResponse::ok(out);
  });
}

std::vector<std::string> today_branches(const MockRequest& r) {
  if (r.param("branch_id") == kAllBranches && !r.org_id()) r.fail(MockResponse::forbidden("No organization in scope"));
  return branch_ids(r, r.param("branch_id"));
}
std::vector<std::string> org_branches(const MockRequest& r) {
  const std::string org = r.param("org_id");
  if (r.persona != Persona::platform && persona_org_id(r.persona) != org) r.fail(MockResponse::forbidden("Not your org"));
  // Every branch of the organisation: the route's capability decides who
  // reads the organisation's figures, a person tied to a branch included.
  std::vector<std::string> ids;
  for (const Row* b : r.db->table("branches").where([&](const Row& x) { return text_of(x, "org_id") == org; }))
    ids.push_back(text_of(*b, "id").value_or(""));
  return ids;
}

void register_today(MockServer& server) {
  server.on("GET", "/reports/branches/{branch_id}/inventory-valuation", [](MockRequest& r) {
    r.require_cap("inventory.read");
    return MockResponse::ok(valuation(*r.db, today_branches(r)));
  });
  server.on("GET", "/reports/orgs/{org_id}/inventory-valuation", [](MockRequest& r) {
    r.require_cap("inventory.read");
    return MockResponse::ok(valuation(*r.db, org_branches(r)));
  });
  server.on("GET", "/reports/branches/{branch_id}/low-stock", [](MockRequest& r) {
    r.require_cap("inventory.read");
    return MockResponse::ok(low_stock(*r.db, today_branches(r)));
  });
  server.on("GET", "/reports/orgs/{org_id}/low-stock", [](MockRequest& r) {
    r.require_cap("inventory.read");
    return MockResponse::ok(low_stock(*r.db, org_branches(r)));
  });
}

// ---- stock counts ------------------------------------------------------------------------------------

double on_hand(MockDb& db, const std::string& branch, const std::string& ingredient) {
  const Row* s = stock_record(db, branch, ingredient);
  return s ? num(member(*s, "on_hand")).value_or(0) : 0;
}

double book_of(MockDb& db, const Row& st, const Row& line) {
  if (is_open_count(st))
    return on_hand(db, text_of(st, "branch_id").value_or(""), text_of(line, "org_ingredient_id").value_or(""));
  if (auto b = num(member(line, "book_qty"))) return *b;
  return num(member(line, "opening_qty")).value_or(0);
}

Json cost_of(MockDb& db, const std::string& branch, const Row& ingredient_row) {
  const Row* s = stock_record(db, branch, text_of(ingredient_row, "id").value_or(""));
  auto c = s ? num(member(*s, "cost_per_unit")) : std::nullopt;
  if (!c) c = num(member(ingredient_row, "cost_per_unit"));
  return whole_json(c, false);
}

std::string name_of(MockDb& db, const Row& line) {
  const Row* i = db.table("org_ingredients").find(text_of(line, "org_ingredient_id").value_or(""));
  return text_of(i ? *i : line, i ? "name" : "ingredient_name").value_or("");
}

Json line_view(MockDb& db, const Row& st, const Row& line) {
  Json out = line;
  const Row* i = db.table("org_ingredients").find(text_of(line, "org_ingredient_id").value_or(""));
  if (i) {
    set_member(out, "ingredient_name", at(*i, "name"));
    set_member(out, "unit", at(*i, "unit"));
    set_member(out, "category_id", at(*i, "category_id"));
  }
  if (const auto cid = text_of(out, "category_id")) {
    if (const Row* c = db.table("ingredient_categories").find(*cid)) set_member(out, "category_name", at(*c, "name"));
  }
  set_member(out, "opening_qty", num(member(line, "opening_qty")).value_or(0));
  const double book = book_of(db, st, line);
  set_member(out, "book_qty", book);
  const auto counted = num(member(line, "counted_qty"));
  set_member(out, "counted_qty", counted ? Json(*counted) : Json());
  set_member(out, "variance", counted ? Json(*counted - book) : Json());
  return out;
}

std::vector<Json> items_of(MockDb& db, const Row& st) {
  std::vector<Json> out;
  const auto id = text_of(st, "id");
  for (const Row* l : db.table("stocktake_items").where([&](const Row& x) { return text_of(x, "stocktake_id") == id; }))
    out.push_back(line_view(db, st, *l));
  auto weight = [&](const Json& l) {
    const Row* c = db.table("ingredient_categories").find(text_of(l, "category_id").value_or(""));
    return c ? num(member(*c, "sort_order")).value_or(0) : 0.0;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Json& a, const Json& b) {
    const double x = weight(a), y = weight(b);
    if (x != y) return x < y;
    if (int c = compare_json(member(a, "category_name"), member(b, "category_name")); c != 0) return c < 0;
    return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
  });
  return out;
}

Json header(const Row& st) {
  Json out = st;
  set_member(out, "branch_name", Json());
  set_member(out, "counted_items", Json());
  set_member(out, "total_items", Json());
  return out;
}

Json full(MockDb& db, const Row& st) {
  Json out = header(st);
  Json items = Json::array();
  for (auto& l : items_of(db, st)) items.push(std::move(l));
  out.add("items", std::move(items));
  out.add("variance_threshold_pct", threshold_pct(db, text_of(st, "org_id")));
  return out;
}

Row& new_item(MockDb& db, const Row& st, const Row& ingredient_row, const Json& extra) {
  const std::string branch = text_of(st, "branch_id").value_or("");
  const std::string ing = text_of(ingredient_row, "id").value_or("");
  const double qty = on_hand(db, branch, ing);
  Json r = Json::object();
  r.add("id", db.new_id("stocktake_items"));
  r.add("stocktake_id", at(st, "id"));
  r.add("org_ingredient_id", ing);
  r.add("ingredient_name", at(ingredient_row, "name"));
  r.add("unit", at(ingredient_row, "unit"));
  r.add("category_id", at(ingredient_row, "category_id"));
  r.add("category_name", at(ingredient_row, "category_name"));
  r.add("opening_qty", qty);
  // The book quantity is frozen only by finalisation; until then answers read
  // the branch's stock as it stands.
  r.add("book_qty", Json());
  r.add("counted_qty", Json());
  r.add("variance", Json());
  r.add("variance_reason", Json());
  r.add("unit_cost", cost_of(db, branch, ingredient_row));
  r.add("is_new", stock_record(db, branch, ing) == nullptr);
  r.add("counted_by", Json());
  r.add("note", Json());
  r.add("created_at", db.now_iso());
  if (extra.is_object())
    for (const auto& [k, v] : extra.members()) set_member(r, k, v);
  return db.table("stocktake_items").insert(r, false);
}

Row& load_count(MockRequest& r, const std::string& cap) {
  r.require_cap(cap);
  Row& st = r.db->table("stocktakes").get(r.param("id"), std::string("Stocktake not found"));
  r.require_same_org(text_of(st, "org_id"));
  r.require_branch(text_of(st, "branch_id").value_or(""));
  return st;
}

void register_counts(MockServer& server) {
  server.on("POST", "/stocktakes/branches/{id}", [](MockRequest& r) {
    r.require_cap("inventory.counts.create");
    const std::string branch = r.param("id");
    if (branch == kAllBranches) r.not_found("Branch not found");
    branch_ids(r, branch);
    const std::string org = org_of(*r.db, branch).value_or("");
    const Json body = r.json();
    const Json* cat = member(body, "category_id");
    const Json* ids = member(body, "org_ingredient_ids");
    if (!is_none(cat) && !cat->is_string()) r.bad_request("category_id must be a text");
    if (!is_none(ids) && !ids->is_array()) r.bad_request("org_ingredient_ids must be a list");
    if (!is_none(cat) && !is_none(ids)) r.bad_request("Pass either category_id or org_ingredient_ids, not both");
    if (!is_none(cat) && !in_org(r.db->table("ingredient_categories").find(cat->text()), org))
      r.bad_request("Category not found in this organization");
    std::set<std::string> wanted;
    if (!is_none(ids)) {
      if (ids->items().empty()) r.bad_request("org_ingredient_ids cannot be empty");
      size_t found = 0;
      for (const Json& v : ids->items()) {
        if (!v.is_string()) r.bad_request("One or more ingredients are not in this organization's catalog");
        wanted.insert(v.text());
      }
      for (const Row& i : r.db->table("org_ingredients").view())
        found += text_of(i, "org_id") == org && wanted.contains(text_of(i, "id").value_or("")) ? 1 : 0;
      if (found != ids->items().size()) r.bad_request("One or more ingredients are not in this organization's catalog");
    }
    if (r.db->table("stocktakes").first_where([&](const Row& s) {
          return text_of(s, "branch_id") == branch && is_open_count(s);
        })) {
      r.conflict("An open stocktake already exists for this branch. Finalize or cancel it first.");
    }
    Json scope = Json::object();
    if (!is_none(ids)) {
      scope.add("kind", "items");
      scope.add("org_ingredient_ids", *ids);
    } else if (!is_none(cat)) {
      scope.add("kind", "category");
      scope.add("category_id", *cat);
    } else {
      scope.add("kind", "full");
    }
    Json row = Json::object();
    row.add("id", r.db->new_id("stocktakes"));
    row.add("org_id", org);
    row.add("branch_id", branch);
    row.add("branch_name", inv::branch_name(*r.db, branch));
    row.add("status", "in_progress");
    row.add("note", at(body, "note"));
    row.add("scope", std::move(scope));
    row.add("started_at", r.db->now_iso());
    row.add("started_by", persona_user_id(r.persona));
    row.add("started_by_name", persona_name_of(r));
    row.add("finalized_at", Json());
    row.add("finalized_by", Json());
    row.add("created_at", r.db->now_iso());
    const Row stored = r.db->table("stocktakes").insert(row, false);
    std::vector<Row> chosen;
    for (const Row& i : r.db->table("org_ingredients").view()) {
      if (text_of(i, "org_id") != org) continue;
      if (!is_none(ids) && !wanted.contains(text_of(i, "id").value_or(""))) continue;
      if (!is_none(cat) && text_of(i, "category_id") != cat->text()) continue;
      chosen.push_back(i);
    }
    for (const Row& i : chosen) new_item(*r.db, stored, i, Json::object());
    return MockResponse::created(full(*r.db, stored));
  });
  server.on("GET", "/stocktakes/{id}", [](MockRequest& r) {
    return MockResponse::ok(full(*r.db, load_count(r, "inventory.counts.read")));
  });
  server.on("PUT", "/stocktakes/{id}/items", [](MockRequest& r) {
    Row& st = load_count(r, "inventory.counts.edit");
    if (!is_open_count(st)) r.conflict("Cannot edit counts on a finalized or cancelled stocktake");
    const Json body = r.json();
    const Json* items = member(body, "items");
    if (items == nullptr || !items->is_array()) r.bad_request("Json deserialize error: items");
    const auto org = text_of(st, "org_id");
    for (const Json& e : items->items()) {
      if (!e.is_object()) r.bad_request("Json deserialize error: items");
      const Json* q = member(e, "counted_qty");
      const Json* id = member(e, "org_ingredient_id");
      if (q == nullptr || !(q->is_null() || q->is_number()) || id == nullptr || !id->is_string())
        r.bad_request("Json deserialize error: counted_qty");
      if (q->is_null()) continue;
      if (*q->as_double() < 0) r.bad_request("counted_qty cannot be negative");
      const Json* reason = member(e, "variance_reason");
      if (!is_none(reason)) {
        const auto& allowed = variance_reasons();
        if (!reason->is_string() || std::find(allowed.begin(), allowed.end(), reason->text()) == allowed.end()) {
          r.bad_request("Invalid variance reason '" + (reason->is_string() ? reason->text() : json::write(*reason)) +
                        "'. Allowed: " + joined(allowed));
        }
      }
      const Row* ingredient = r.db->table("org_ingredients").find(id->text());
      if (!in_org(ingredient, org)) r.bad_request("Ingredient not found in this organization's catalog");
      // The count, its difference from the book and that difference's value
      // must all be real amounts; a figure past them is refused, not wrapped.
      const double counted = *q->as_double();
      const double book = on_hand(*r.db, text_of(st, "branch_id").value_or(""), id->text());
      const Json cost = cost_of(*r.db, text_of(st, "branch_id").value_or(""), *ingredient);
      const double per = cost.is_null() ? 1.0 : std::max(1.0, std::fabs(*cost.as_double()));
      if (!std::isfinite(counted) || std::fabs(counted) * 1000 >= 9.2e18 || std::fabs((counted - book) * per) >= 9.2e18)
        r.bad_request("counted_qty is too large to count");
    }
    const auto st_id = text_of(st, "id");
    auto line_of = [&](const std::string& ing) {
      return r.db->table("stocktake_items").first_where([&](const Row& l) {
        return text_of(l, "stocktake_id") == st_id && text_of(l, "org_ingredient_id") == ing;
      });
    };
    for (const Json& e : items->items()) {
      if (!member(e, "counted_qty")->is_null()) continue;
      if (Row* l = line_of(text_of(e, "org_ingredient_id").value_or(""))) {
        set_member(*l, "counted_qty", Json());
        set_member(*l, "counted_by", Json());
        set_member(*l, "variance_reason", Json());
        set_member(*l, "note", at(e, "note"));
      }
    }
    for (const Json& e : items->items()) {
      if (member(e, "counted_qty")->is_null()) continue;
      const std::string ing = text_of(e, "org_ingredient_id").value_or("");
      Json patch = Json::object();
      patch.add("counted_qty", *member(e, "counted_qty")->as_double());
      patch.add("note", at(e, "note"));
      patch.add("counted_by", persona_user_id(r.persona));
      patch.add("variance_reason", at(e, "variance_reason"));
      if (Row* l = line_of(ing)) {
        for (const auto& [k, v] : patch.members()) set_member(*l, k, v);
      } else {
        new_item(*r.db, st, *r.db->table("org_ingredients").find(ing), patch);
      }
    }
    r.db->table("stocktake_items").reindex();
    return MockResponse::ok(full(*r.db, st));
  });
  server.on("POST", "/stocktakes/{id}/finalize", [](MockRequest& r) {
    Row& st = load_count(r, "inventory.counts.edit");
    if (!is_open_count(st)) r.conflict("Stocktake is not open");
    const double threshold = threshold_pct(*r.db, text_of(st, "org_id"));
    const std::string branch = text_of(st, "branch_id").value_or("");
    const auto st_id = text_of(st, "id");
    auto lines = r.db->table("stocktake_items").where([&](const Row& l) {
      return text_of(l, "stocktake_id") == st_id && !is_none(member(l, "counted_qty"));
    });
    std::stable_sort(lines.begin(), lines.end(), [&](const Row* a, const Row* b) {
      const Json x(name_of(*r.db, *a)), y(name_of(*r.db, *b));
      return compare_json(&x, &y) < 0;
    });
    std::vector<std::string> missing;
    for (const Row* l : lines) {
      const double counted = *num(member(*l, "counted_qty"));
      const double expected = on_hand(*r.db, branch, text_of(*l, "org_ingredient_id").value_or(""));
      if (variance_flagged(expected, counted, threshold) && is_none(member(*l, "variance_reason")))
        missing.push_back(name_of(*r.db, *l));
    }
    if (!missing.empty())
      r.conflict("These items have a large difference and need a reason before finalizing: " + joined(missing));
    const std::string now = r.db->now_iso();
    for (Row* l : lines) {
      const std::string ing = text_of(*l, "org_ingredient_id").value_or("");
      Row* s = stock_record(*r.db, branch, ing);
      if (s == nullptr) {
        Json row = Json::object();
        row.add("id", r.db->new_id("branch_stock"));
        row.add("branch_id", branch);
        row.add("org_ingredient_id", ing);
        row.add("on_hand", 0.0);
        for (const char* k : {"par_min", "par_max", "cost_per_unit", "last_counted_at", "last_movement_at"})
          row.add(k, Json());
        s = &r.db->table("branch_stock").insert(row, false);
      }
      const double before = num(member(*s, "on_hand")).value_or(0);
      const double counted = *num(member(*l, "counted_qty"));
      set_member(*l, "book_qty", before);
      if (std::fabs(counted - before) > 1e-9) {
        set_member(*s, "on_hand", counted);
        set_member(*s, "last_movement_at", now);
        Json m = Json::object();
        m.add("id", r.db->new_id("stock_movements"));
        m.add("branch_id", branch);
        m.add("branch_name", inv::branch_name(*r.db, branch));
        m.add("branch_stock_id", at(*s, "id"));
        m.add("org_ingredient_id", ing);
        m.add("ingredient_name", name_of(*r.db, *l));
        m.add("unit", at(*l, "unit"));
        m.add("movement_type", "stock_count");
        m.add("quantity", counted - before);
        m.add("balance_after", counted);
        m.add("below_zero", counted < 0);
        m.add("unit_cost", at(*l, "unit_cost"));
        m.add("reason", at(*l, "variance_reason"));
        m.add("note", "Stock count");
        m.add("source_type", "stocktake");
        m.add("source_id", at(st, "id"));
        m.add("created_at", now);
        m.add("created_by", persona_user_id(r.persona));
        m.add("created_by_name", persona_name_of(r));
        r.db->table("stock_movements").insert(m, false);
      }
      set_member(*s, "last_counted_at", now);
    }
    set_member(st, "status", "finalized");
    set_member(st, "finalized_by", persona_user_id(r.persona));
    set_member(st, "finalized_at", now);
    return MockResponse::ok(full(*r.db, st));
  });
  server.on("POST", "/stocktakes/{id}/cancel", [](MockRequest& r) {
    Row& st = load_count(r, "inventory.counts.edit");
    if (!is_open_count(st)) r.conflict("Only an open stocktake can be cancelled");
    set_member(st, "status", "cancelled");
    return MockResponse::ok(header(st));
  });
  server.on("GET", "/stocktakes/{id}/variance-report", [](MockRequest& r) {
    const Row& st = load_count(r, "inventory.counts.read");
    const double threshold = threshold_pct(*r.db, text_of(st, "org_id"));
    std::vector<Json> rows;
    int64_t shrink = 0, over = 0, unknown = 0;
    for (const Json& l : items_of(*r.db, st)) {
      const auto counted = num(member(l, "counted_qty"));
      const double book = num(member(l, "book_qty")).value_or(0);
      const auto cost = num(member(l, "unit_cost"));
      Json value = Json();
      if (counted && cost) value = whole_json((*counted - book) * *cost, false);
      if (counted) {
        if (value.is_null()) ++unknown;
        else if (*value.as_i64() < 0) shrink += -*value.as_i64();
        else over += *value.as_i64();
      }
      Json row = Json::object();
      for (const char* k : {"org_ingredient_id", "ingredient_name", "unit", "category_name", "opening_qty", "book_qty",
                            "counted_qty", "variance", "unit_cost"})
        row.add(k, at(l, k));
      row.add("variance_value", value);
      row.add("variance_reason", at(l, "variance_reason"));
      row.add("is_flagged", counted ? variance_flagged(book, *counted, threshold) : false);
      rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
    });
    Json list = Json::array();
    for (auto& x : rows) list.push(std::move(x));
    Json out = Json::object();
    out.add("stocktake_id", at(st, "id"));
    out.add("rows", std::move(list));
    out.add("total_shrinkage_value", shrink);
    out.add("total_overage_value", over);
    out.add("net_variance_value", over - shrink);
    out.add("unknown_cost_count", unknown);
    out.add("variance_threshold_pct", threshold);
    return MockResponse::ok(out);
  });
}

// ---- ingredients, par levels and movements -----------------------------------------------------------

struct UnitInfo {
  const char* unit;
  const char* measure;
  double size;
};
const UnitInfo kUnits[] = {{"g", "weight", 1}, {"kg", "weight", 1000}, {"ml", "volume", 1}, {"l", "volume", 1000},
                           {"pcs", "count", 1}};
const UnitInfo* unit_info(const Json* v) {
  if (v == nullptr || !v->is_string()) return nullptr;
  for (const auto& u : kUnits)
    if (v->text() == u.unit) return &u;
  return nullptr;
}

void check_numbers(const MockRequest& r, const Json& body, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const Json* v = member(body, k);
    if (!is_none(v) && !v->is_number()) r.bad_request(std::string(k) + " must be a number");
    // Costs and sizes end up in whole piastres and units: one that no 64-bit count holds is refused.
    if (!is_none(v) && !palvo::numbers::to_units(std::trunc(v->as_double().value_or(NAN))))
      r.bad_request(std::string(k) + " is out of range");
  }
  // A cost is what the business pays: never below zero (the menu's quick add refuses it too).
  if (const Json* cost = member(body, "cost_per_unit"); !is_none(cost) && *cost->as_double() < 0)
    r.bad_request("cost_per_unit must be zero or more");
}

std::string general_category(MockDb& db, const std::string& org) {
  if (const Row* c = db.table("ingredient_categories").first_where([&](const Row& x) {
        return text_of(x, "org_id") == org && text_of(x, "slug") == "general";
      })) {
    return text_of(*c, "id").value_or("");
  }
  Json row = Json::object();
  row.add("id", db.new_id("ingredient_categories"));
  row.add("org_id", org);
  row.add("slug", "general");
  row.add("name", "General");
  row.add("sort_order", int64_t{0});
  row.add("is_packaging", false);
  return text_of(db.table("ingredient_categories").insert(row), "id").value_or("");
}

// Open documents that hold the ingredient by quantity: its unit cannot change under them.
bool held_open(MockDb& db, const std::string& ing) {
  for (const Row* l : db.table("stocktake_items").where([&](const Row& x) {
         return text_of(x, "org_ingredient_id") == ing;
       })) {
    if (const Row* s = db.table("stocktakes").find(text_of(*l, "stocktake_id").value_or("")); s && is_open_count(*s))
      return true;
  }
  for (const Row* l : db.table("purchase_order_lines").where([&](const Row& x) {
         return text_of(x, "org_ingredient_id") == ing;
       })) {
    const Row* o = db.table("purchase_orders").find(text_of(*l, "purchase_order_id").value_or(""));
    const auto st = o ? text_of(*o, "status").value_or("") : "";
    if (st == "draft" || st == "ordered" || st == "partially_received") return true;
  }
  for (const Row& t : db.table("stock_transfers").view()) {
    const auto st = text_of(t, "status").value_or("");
    if (st != "requested" && st != "draft" && st != "dispatched") continue;
    if (const Json* lines = member(t, "lines"); lines && lines->is_array()) {
      for (const Json& l : lines->items())
        if (text_of(l, "org_ingredient_id") == ing) return true;
    }
  }
  return false;
}

void register_ingredients(MockServer& server) {
  server.on("POST", "/inventory/orgs/{org_id}/catalog", [](MockRequest& r) {
    r.require_cap("inventory.items.create");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const Json body = r.json();
    if (!unit_info(member(body, "unit"))) r.bad_request("Unit must be one of: g, kg, ml, l, pcs");
    const Json* name_v = member(body, "name");
    if (!is_none(name_v) && !name_v->is_string()) r.bad_request("name must be a text");
    const std::string name = trimmed(name_v && name_v->is_string() ? name_v->text() : "");
    if (name.empty()) r.bad_request("name cannot be empty");
    check_numbers(r, body, {"cost_per_unit", "pack_size", "yield_pct", "density_g_per_ml"});
    const Json* sup = member(body, "supplier_id");
    if (!is_none(sup) && (!sup->is_string() || !in_org(r.db->table("suppliers").find(sup->text()), org)))
      r.bad_request("Supplier does not belong to this organization");
    const Json* cat = member(body, "category_id");
    if (!is_none(cat) && (!cat->is_string() || !in_org(r.db->table("ingredient_categories").find(cat->text()), org)))
      r.bad_request("Category does not belong to this organization");
    if (r.db->table("org_ingredients").first_where([&](const Row& i) {
          return text_of(i, "org_id") == org && text_of(i, "name") == name;
        })) {
      r.conflict("An ingredient with this name already exists in the catalog");
    }
    const std::string category = !is_none(cat) ? cat->text() : general_category(*r.db, org);
    Json row = Json::object();
    row.add("id", r.db->new_id("org_ingredients"));
    row.add("org_id", org);
    row.add("name", name);
    row.add("unit", at(body, "unit"));
    row.add("category_id", category);
    row.add("category_slug", Json());
    row.add("category_name", Json());
    row.add("description", at(body, "description"));
    row.add("cost_per_unit", at(body, "cost_per_unit"));
    row.add("supplier_id", at(body, "supplier_id"));
    row.add("pack_unit", at(body, "pack_unit"));
    row.add("pack_size", at(body, "pack_size"));
    row.add("yield_pct", at(body, "yield_pct"));
    row.add("density_g_per_ml", at(body, "density_g_per_ml"));
    row.add("is_active", true);
    return MockResponse::created(ingredient(*r.db, r.db->table("org_ingredients").insert(row)));
  });
  server.on("PATCH", "/inventory/orgs/{org_id}/catalog/{id}", [](MockRequest& r) {
    r.require_cap("inventory.adjust");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const Json body = r.json();
    const Json* unit = member(body, "unit");
    if (!is_none(unit) && !unit_info(unit)) r.bad_request("Unit must be one of: g, kg, ml, l, pcs");
    check_numbers(r, body, {"cost_per_unit", "pack_size", "yield_pct", "density_g_per_ml"});
    const Json* sup = member(body, "supplier_id");
    if (!is_none(sup) && (!sup->is_string() || !in_org(r.db->table("suppliers").find(sup->text()), org)))
      r.bad_request("Supplier does not belong to this organization");
    const Json* cat = member(body, "category_id");
    if (!is_none(cat) && (!cat->is_string() || !in_org(r.db->table("ingredient_categories").find(cat->text()), org)))
      r.bad_request("Category does not belong to this organization");
    const std::string id = r.param("id");
    Row* row = r.db->table("org_ingredients").find(id);
    if (!in_org(row, org)) r.not_found("Ingredient not found");
    const Json* name_v = member(body, "name");
    if (!is_none(name_v) && !name_v->is_string()) r.bad_request("name must be a text");
    std::optional<std::string> name;
    if (!is_none(name_v)) name = trimmed(name_v->text());
    const UnitInfo* from = unit_info(member(*row, "unit"));
    const UnitInfo* to = unit_info(unit);
    const bool change = to && text_of(*row, "unit") != std::string(to->unit);
    if (change) {
      if (!is_none(member(body, "cost_per_unit")))
        r.bad_request("Change the unit and the cost in separate requests \xe2\x80\x94 the cost is converted "
                      "automatically when the unit changes.");
      if (from == nullptr || std::string_view(from->measure) != to->measure || std::string_view(to->measure) == "count")
        r.bad_request("A unit can only change within the same measure: g \xe2\x86\x94 kg or ml \xe2\x86\x94 l.");
      if (held_open(*r.db, id))
        r.conflict("This ingredient is on an open stock count, purchase order or transfer. Finish or cancel them "
                   "before changing its unit.");
    }
    if (name && r.db->table("org_ingredients").first_where([&](const Row& i) {
          return text_of(i, "org_id") == org && text_of(i, "id") != id && text_of(i, "name") == *name;
        })) {
      r.conflict("An ingredient with this name already exists in the catalog");
    }
    if (change) {
      const double f = to->size / from->size;
      auto scaled = [&](Json& target, const char* key, double by, int digits) {
        if (auto v = num(member(target, key))) set_member(target, key, round_places(*v * by, digits));
      };
      for (Row* s : r.db->table("branch_stock").where([&](const Row& x) { return text_of(x, "org_ingredient_id") == id; })) {
        for (const char* k : {"on_hand", "par_min", "par_max"}) scaled(*s, k, 1 / f, 3);
        scaled(*s, "cost_per_unit", f, 2);
      }
      for (Row* m : r.db->table("stock_movements").where([&](const Row& x) { return text_of(x, "org_ingredient_id") == id; })) {
        for (const char* k : {"quantity", "balance_after"}) scaled(*m, k, 1 / f, 3);
        set_member(*m, "unit", to->unit);
      }
      scaled(*row, "cost_per_unit", f, 2);
    }
    Json patch = Json::object();
    if (name) patch.add("name", *name);
    for (const char* k : {"unit", "category_id", "description", "is_active", "supplier_id", "pack_unit",
                          "cost_per_unit", "pack_size", "yield_pct", "density_g_per_ml"}) {
      if (!is_none(member(body, k))) patch.add(k, *member(body, k));
    }
    return MockResponse::ok(ingredient(*r.db, r.db->table("org_ingredients").update(id, patch)));
  });
  server.on("DELETE", "/inventory/orgs/{org_id}/catalog/{id}", [](MockRequest& r) {
    r.require_cap("inventory.items.delete");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const std::string id = r.param("id");
    if (!in_org(r.db->table("org_ingredients").find(id), org)) r.not_found("Ingredient not found");
    if (r.db->table("branch_stock").first_where([&](const Row& s) {
          return text_of(s, "org_ingredient_id") == id && num(member(s, "on_hand")).value_or(0) != 0;
        })) {
      r.conflict("Ingredient still has stock at a branch. Count or waste it to zero first.");
    }
    r.db->table("org_ingredients").remove(id);
    return MockResponse::empty();
  });
  server.on("PUT", "/inventory/branches/{branch_id}/stock/{org_ingredient_id}/par", [](MockRequest& r) {
    r.require_cap("inventory.adjust");
    const std::string branch = one_branch(r, r.param("branch_id"));
    const auto org = org_of(*r.db, branch);
    const std::string ing = r.param("org_ingredient_id");
    if (!in_org(r.db->table("org_ingredients").find(ing), org))
      r.bad_request("Ingredient not found in this organization's catalog");
    const Json body = r.json();
    check_numbers(r, body, {"par_min", "par_max"});
    const auto lo = num(member(body, "par_min")), hi = num(member(body, "par_max"));
    if (lo.value_or(0) < 0 || hi.value_or(0) < 0) r.bad_request("Par levels cannot be negative");
    if (lo && hi && *lo > *hi) r.bad_request("Max par must be at least the min par");
    Row* s = stock_record(*r.db, branch, ing);
    if (s == nullptr) {
      Json row = Json::object();
      row.add("id", r.db->new_id("branch_stock"));
      row.add("branch_id", branch);
      row.add("org_ingredient_id", ing);
      row.add("on_hand", 0.0);
      row.add("par_min", lo ? Json(*lo) : Json());
      row.add("par_max", hi ? Json(*hi) : Json());
      for (const char* k : {"cost_per_unit", "last_counted_at", "last_movement_at"}) row.add(k, Json());
      r.db->table("branch_stock").insert(row, false);
    } else {
      set_member(*s, "par_min", lo ? Json(*lo) : Json());
      set_member(*s, "par_max", hi ? Json(*hi) : Json());
    }
    const Json listed = branch_stock(*r.db, branch);
    for (const Json& item : listed.items())
      if (text_of(item, "org_ingredient_id") == ing) return MockResponse::ok(item);
    return MockResponse::ok(Json::object());
  });
  server.on("GET", "/inventory/branches/{branch_id}/movements", [](MockRequest& r) {
    r.require_cap("inventory.read");
    const std::string branch = one_branch(r, r.param("branch_id"));
    const int64_t per_page = std::clamp<int64_t>(r.q_int("per_page").value_or(100), 1, 500);
    const int64_t page = std::max<int64_t>(1, r.q_int("page").value_or(1));
    const auto ing = r.q("org_ingredient_id");
    const auto type = r.q("type");
    const auto from = r.q_date_time("from"), to = r.q_date_time("to");
    auto rows = r.db->table("stock_movements").where([&](const Row& m) {
      if (text_of(m, "branch_id") != branch) return false;
      if (ing && text_of(m, "org_ingredient_id") != ing) return false;
      if (type && text_of(m, "movement_type") != type) return false;
      const auto t = parse_iso(text_of(m, "created_at").value_or(""));
      if (from && (!t || *t < *from)) return false;
      if (to && (!t || *t > *to)) return false;
      return true;
    });
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const auto x = parse_iso(text_of(*a, "created_at").value_or("")), y = parse_iso(text_of(*b, "created_at").value_or(""));
      if (x != y) return x > y;
      return compare_json(member(*a, "id"), member(*b, "id")) > 0;
    });
    Json out = Json::array();
    const size_t start = static_cast<size_t>(per_page * (page - 1));
    for (size_t k = start; k < rows.size() && k < start + static_cast<size_t>(per_page); ++k) {
      Json copy = *rows[k];
      if (const Row* i = r.db->table("org_ingredients").find(text_of(copy, "org_ingredient_id").value_or(""))) {
        set_member(copy, "ingredient_name", at(*i, "name"));
        set_member(copy, "unit", at(*i, "unit"));
      }
      out.push(std::move(copy));
    }
    return MockResponse::ok(out);
  });
}

// ---- waste ---------------------------------------------------------------------------------------------

std::string fixed3(double x) {
  const std::string buf = palvo::numbers::fixed_text(x, 3);
  return buf;
}

// Waste of the branches between two optional instants (both inclusive), by
// reason and ingredient: the quantity thrown away and its value in whole
// piastres, or null once any of its movements has no cost. Largest quantity first.
Json waste_report(MockDb& db, const std::vector<std::string>& branches, const std::optional<Instant>& from,
                  const std::optional<Instant>& to) {
  struct Group {
    Json head;
    double qty = 0;
    std::optional<double> amount = 0.0;
  };
  std::vector<std::string> order;
  std::map<std::string, Group> groups;
  for (const Row* m : db.table("stock_movements").where([&](const Row& r) {
         const auto b = text_of(r, "branch_id").value_or("");
         return text_of(r, "movement_type") == "waste" && std::find(branches.begin(), branches.end(), b) != branches.end();
       })) {
    const auto made = parse_iso(text_of(*m, "created_at").value_or(""));
    if (!made || (from && *made < *from) || (to && *made > *to)) continue;
    const std::string reason = text_of(*m, "reason").value_or("other");
    const std::string ingredient = text_of(*m, "org_ingredient_id").value_or("");
    const std::string key = reason + "|" + ingredient;
    auto [it, fresh] = groups.try_emplace(key);
    if (fresh) {
      order.push_back(key);
      it->second.head = Json::object();
      it->second.head.add("reason", reason);
      it->second.head.add("org_ingredient_id", ingredient);
      it->second.head.add("ingredient_name", at(*m, "ingredient_name"));
      it->second.head.add("unit", at(*m, "unit"));
    }
    const double qty = -num(member(*m, "quantity")).value_or(0);
    it->second.qty += qty;
    auto cost = num(member(*m, "unit_cost_exact"));
    if (!cost) cost = num(member(*m, "unit_cost"));
    if (it->second.amount && cost) *it->second.amount += qty * *cost;
    else it->second.amount.reset();
  }
  std::vector<const Group*> rows;
  for (const auto& k : order) rows.push_back(&groups[k]);
  std::stable_sort(rows.begin(), rows.end(), [](const Group* a, const Group* b) { return a->qty > b->qty; });
  Json out = Json::array();
  for (const Group* g : rows) {
    Json row = g->head;
    row.add("waste_qty", g->qty);
    row.add("waste_value", whole_json(g->amount));
    out.push(row);
  }
  return out;
}

void register_waste(MockServer& server) {
  server.on("GET", "/reports/branches/{branch_id}/waste-report", [](MockRequest& r) {
    r.require_cap("inventory.read");
    const std::string id = r.param("branch_id");
    if (id == kAllBranches && !r.org_id()) r.fail(MockResponse::forbidden("No organization in scope"));
    const auto branches = branch_ids(r, id);
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    return MockResponse::ok(waste_report(*r.db, branches, from, to));
  });
  server.on("POST", "/inventory/branches/{branch_id}/waste", [](MockRequest& r) {
    r.require_cap("inventory.waste.record");
    const std::string branch = r.param("branch_id");
    const Row* b = r.db->table("branches").find(branch);
    if (b == nullptr) r.not_found("Branch not found");
    r.require_same_org(text_of(*b, "org_id"));
    r.require_branch(branch);
    const Json body = r.json();
    const auto reason = text_of(body, "reason");
    if (!reason || std::find(reasons().begin(), reasons().end(), *reason) == reasons().end())
      r.bad_request("reason must be one of: " + joined(reasons()));
    const auto qty = num(member(body, "quantity"));
    if (!qty || !(*qty > 0)) r.bad_request("quantity must be greater than 0");
    const auto ing_id = text_of(body, "org_ingredient_id");
    const Row* ing = ing_id ? r.db->table("org_ingredients").find(*ing_id) : nullptr;
    if (!in_org(ing, text_of(*b, "org_id"))) r.bad_request("Ingredient not found in this organization's catalog");
    Row* s = stock_record(*r.db, branch, *ing_id);
    auto cost = s ? num(member(*s, "cost_per_unit")) : std::nullopt;
    if (!cost) cost = num(member(*ing, "cost_per_unit"));
    if (cost && (*cost < 0 || std::fabs(half_away(*cost * *qty)) >= 9.2e18))
      r.bad_request("This waste does not come to a real amount. Check the quantity and the ingredient's cost.");
    const double have = s ? num(member(*s, "on_hand")).value_or(0) : 0;
    if (s == nullptr || *qty > have)
      r.bad_request("Only " + fixed3(have) + " on hand \xe2\x80\x94 cannot waste " + fixed3(*qty) + ".");
    const std::string now = r.db->now_iso();
    set_member(*s, "on_hand", have - *qty);
    set_member(*s, "last_movement_at", now);
    const Json* note = member(body, "note");
    Json m = Json::object();
    m.add("branch_id", branch);
    m.add("branch_name", at(*b, "name"));
    m.add("branch_stock_id", at(*s, "id"));
    m.add("org_ingredient_id", *ing_id);
    m.add("ingredient_name", at(*ing, "name"));
    m.add("unit", at(*ing, "unit"));
    m.add("movement_type", "waste");
    m.add("quantity", -*qty);
    m.add("balance_after", have - *qty);
    m.add("below_zero", have - *qty < 0);
    m.add("unit_cost", whole_json(cost));
    m.add("unit_cost_exact", cost ? Json(*cost) : Json());
    m.add("reason", *reason);
    m.add("note", note && note->is_string() && !trimmed(note->text()).empty() ? *note : Json());
    m.add("source_type", "waste");
    m.add("source_id", Json());
    m.add("created_at", now);
    m.add("created_by", persona_user_id(r.persona));
    m.add("created_by_name", persona_name_of(r));
    m.add("waste_source", "dashboard");
    m.add("occurred_at", now);
    m.add("received_at", now);
    m.add("waste_value_minor", cost ? whole_json(*cost * *qty) : Json());
    m.add("waste_subject_kind", "ingredient");
    m.add("waste_subject_name", at(*ing, "name"));
    m.add("waste_quantity", *qty);
    m.add("waste_unit", at(*ing, "unit"));
    m.add("id", r.db->new_id("stock_movements"));
    return MockResponse::created(r.db->table("stock_movements").insert(m, false));
  });
}

// ---- inventory settings ----------------------------------------------------------------------------------

size_t code_points(const std::string& s) {
  return utf8::length(s);
}

std::optional<std::string> category_slug(const std::string& name) {
  std::string out;
  bool gap = false;
  for (char ch : trimmed(name)) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) && c < 0x80) {
      if (gap && !out.empty()) out += '_';
      gap = false;
      out += static_cast<char>(std::tolower(c));
    } else {
      gap = true;
    }
  }
  if (out.empty()) return std::nullopt;
  return out.substr(0, 64);
}

void register_settings(MockServer& server) {
  server.on("GET", "/inventory/orgs/{org_id}/settings", [](MockRequest& r) {
    r.require_cap("inventory.read");
    r.require_same_org(r.param("org_id"));
    Json out = Json::object();
    out.add("stocktake_variance_threshold_pct", threshold_pct(*r.db, r.param("org_id")));
    return MockResponse::ok(out);
  });
  server.on("PUT", "/inventory/orgs/{org_id}/settings", [](MockRequest& r) {
    r.require_cap("inventory.adjust");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const Json body = r.json();
    const Json* v = member(body, "stocktake_variance_threshold_pct");
    const auto n = num(v);
    if (!n || *n < 0 || *n > 100) r.bad_request("stocktake_variance_threshold_pct must be between 0 and 100");
    Json row = Json::object();
    row.add("id", org);
    row.add("org_id", org);
    row.add("stocktake_variance_threshold_pct", *n);
    r.db->table("inventory_settings").put(row);
    Json out = Json::object();
    out.add("stocktake_variance_threshold_pct", *v);
    return MockResponse::ok(out);
  });
  auto checked_name = [](const MockRequest& r, const Json* v) {
    if (!is_none(v) && !v->is_string()) r.bad_request("Category name must be 1\xe2\x80\x93" "80 characters");
    const std::string name = trimmed(v && v->is_string() ? v->text() : "");
    if (name.empty() || code_points(name) > 80) r.bad_request("Category name must be 1\xe2\x80\x93" "80 characters");
    return name;
  };
  server.on("POST", "/inventory/orgs/{org_id}/categories", [checked_name](MockRequest& r) {
    r.require_cap("inventory.items.create");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    const Json body = r.json();
    const std::string name = checked_name(r, member(body, "name"));
    const Json* slug_v = member(body, "slug");
    std::string slug = trimmed(slug_v && slug_v->is_string() ? slug_v->text() : "");
    if (!slug.empty()) {
      const bool ok = slug.size() <= 64 && std::all_of(slug.begin(), slug.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      });
      if (!ok) r.bad_request("slug may only contain a-z, 0-9 and _ (max 64)");
    } else {
      const auto made = category_slug(name);
      if (!made) r.bad_request("Category name must contain a letter or digit");
      slug = *made;
    }
    if (r.db->table("ingredient_categories").first_where([&](const Row& c) {
          return text_of(c, "org_id") == org && text_of(c, "slug") == slug;
        })) {
      r.conflict("A category with the key '" + slug + "' already exists");
    }
    const auto order = num(member(body, "sort_order"));
    const Json* pack = member(body, "is_packaging");
    Json row = Json::object();
    row.add("org_id", org);
    row.add("slug", slug);
    row.add("name", name);
    const auto sort_order = order ? palvo::numbers::to_units(std::trunc(*order)) : std::optional<int64_t>(10);
    if (!sort_order) r.bad_request("sort_order is out of range");
    row.add("sort_order", *sort_order);
    row.add("is_packaging", !is_none(pack) && pack->is_bool() ? pack->as_bool() : slug == "packaging");
    row.add("id", r.db->new_id("ingredient_categories"));
    return MockResponse::created(category_view(*r.db, r.db->table("ingredient_categories").insert(row)));
  });
  auto category = [](const MockRequest& r, const std::string& org) -> Row& {
    Row* c = r.db->table("ingredient_categories").find(r.param("id"));
    if (!in_org(c, org)) r.not_found("Category not found");
    return *c;
  };
  server.on("PATCH", "/inventory/orgs/{org_id}/categories/{id}", [checked_name, category](MockRequest& r) {
    r.require_cap("inventory.adjust");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    Row& c = category(r, org);
    const Json body = r.json();
    Json patch = Json::object();
    if (!is_none(member(body, "name"))) patch.add("name", checked_name(r, member(body, "name")));
    if (auto o = num(member(body, "sort_order"))) {
      const auto sort_order = palvo::numbers::to_units(std::trunc(*o));
      if (!sort_order) r.bad_request("sort_order is out of range");
      patch.add("sort_order", *sort_order);
    }
    if (const Json* p = member(body, "is_packaging"); p && p->is_bool()) patch.add("is_packaging", *p);
    const std::string id = text_of(c, "id").value_or("");
    return MockResponse::ok(category_view(*r.db, r.db->table("ingredient_categories").update(id, patch)));
  });
  server.on("DELETE", "/inventory/orgs/{org_id}/categories/{id}", [category](MockRequest& r) {
    r.require_cap("inventory.items.delete");
    const std::string org = r.param("org_id");
    r.require_same_org(org);
    Row& c = category(r, org);
    if (text_of(c, "slug") == "general") r.bad_request("The general category cannot be deleted");
    const std::string id = text_of(c, "id").value_or("");
    auto users = r.db->table("org_ingredients").where([&](const Row& i) { return text_of(i, "category_id") == id; });
    if (!users.empty()) {
      const auto target = r.q("reassign_to");
      if (!target || target->empty())
        r.conflict(std::to_string(users.size()) +
                   " ingredient(s) use this category. Pass reassign_to to move them first.");
      if (*target == id) r.bad_request("reassign_to must be a different category");
      const Row* t = r.db->table("ingredient_categories").find(*target);
      if (!in_org(t, org)) r.bad_request("Category does not belong to this organization");
      for (Row* i : users) {
        set_member(*i, "category_id", *target);
        set_member(*i, "category_slug", at(*t, "slug"));
        set_member(*i, "category_name", at(*t, "name"));
      }
    }
    r.db->table("ingredient_categories").remove(id);
    return MockResponse::empty();
  });
}

}  // namespace

void register_purchasing_mocks(MockServer& server);
void register_transfers_mocks(MockServer& server, MockDb& db);

void register_inventory_mocks(MockServer& server, MockDb& db) {
  InventorySeed::load_into(db);
  register_shared_reads(server);
  register_today(server);
  register_counts(server);
  register_ingredients(server);
  register_purchasing_mocks(server);
  register_waste(server);
  register_transfers_mocks(server, db);
  register_settings(server);
}

}  // namespace palvo::app::mock
