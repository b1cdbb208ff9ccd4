#include "inv_views.h"

#include "palvo/numbers.h"

#include "palvo/app/mock/handlers/core_handlers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::mock::inv {

std::optional<double> num(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->as_double();
}

double half_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

Json whole_json(std::optional<double> x, bool half_up) {
  if (!x || !std::isfinite(*x)) return Json();
  const auto v = palvo::numbers::to_units(half_up ? std::floor(*x + 0.5) : half_away(*x));
  return v ? Json(*v) : Json();
}

double round_places(double x, int digits) {
  const double f = std::pow(10.0, digits);
  return half_away(x * f) / f;
}

bool is_open_count(const Json& s) {
  const auto st = text_of(s, "status");
  return st == "in_progress" || st == "draft";
}

bool variance_flagged(double expected, double counted, double threshold_pct) {
  const double e = half_away(expected * 1000), c = half_away(counted * 1000), t = half_away(threshold_pct * 1000);
  if (e == 0) return c != 0;
  return std::fabs(c - e) * 100000 >= t * std::fabs(e);
}

std::string persona_name_of(const MockRequest& r) {
  return text_of(persona_user(*r.db, r.persona), "name").value_or("");
}

Json branch_name(MockDb& db, const std::string& id) {
  const Row* b = db.table("branches").find(id);
  return b && member(*b, "name") ? *member(*b, "name") : Json();
}

std::optional<std::string> org_of(MockDb& db, const std::string& id) {
  const Row* b = db.table("branches").find(id);
  return b ? text_of(*b, "org_id") : std::nullopt;
}

std::vector<Row*> branches_of(const MockRequest& r, const std::string& org) {
  auto rows = r.db->table("branches").where([&](const Row& b) {
    return text_of(b, "org_id") == org && persona_sees_branch(r.persona, text_of(b, "id").value_or(""));
  });
  return query_rows(rows, std::string("name"));
}

std::vector<std::string> branch_ids(const MockRequest& r, const std::string& id) {
  std::vector<std::string> out;
  if (id == kAllBranches) {
    const auto org = r.org_id();
    if (!org) return out;
    for (const Row* b : branches_of(r, *org)) out.push_back(text_of(*b, "id").value_or(""));
    return out;
  }
  const Row* b = r.db->table("branches").find(id);
  if (b == nullptr) r.not_found("Branch not found");
  r.require_same_org(text_of(*b, "org_id"));
  r.require_branch(id);
  out.push_back(id);
  return out;
}

std::string one_branch(const MockRequest& r, const std::string& id) {
  const auto ids = branch_ids(r, id);
  if (ids.size() != 1) r.bad_request("Pick a branch");
  return ids.front();
}

double threshold_pct(MockDb& db, const std::optional<std::string>& org) {
  if (!org) return 5;
  const Row* s = db.table("inventory_settings").find(*org);
  const auto v = s ? num(member(*s, "stocktake_variance_threshold_pct")) : std::nullopt;
  return v.value_or(5);
}

Row* stock_record(MockDb& db, const std::string& branch, const std::string& ingredient) {
  return db.table("branch_stock").first_where([&](const Row& r) {
    return text_of(r, "branch_id") == branch && text_of(r, "org_ingredient_id") == ingredient;
  });
}

namespace {
Json at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}
Row* category_row(MockDb& db, const Json* id) {
  return id && id->is_string() ? db.table("ingredient_categories").find(id->text()) : nullptr;
}
Row* supplier_row(MockDb& db, const Json* id) {
  return id && id->is_string() ? db.table("suppliers").find(id->text()) : nullptr;
}
Row* ingredient_row(MockDb& db, const Json* id) {
  return id && id->is_string() ? db.table("org_ingredients").find(id->text()) : nullptr;
}
}  // namespace

Json branch_stock(MockDb& db, const std::string& branch) {
  Json out = Json::array();
  const auto org = org_of(db, branch);
  if (!org) return out;
  struct Item {
    double weight;
    Json record;
  };
  std::vector<Item> items;
  for (const Row& i : db.table("org_ingredients").view()) {
    if (text_of(i, "org_id") != org) continue;
    const std::string id = text_of(i, "id").value_or("");
    const Row* s = stock_record(db, branch, id);
    const Row* c = category_row(db, member(i, "category_id"));
    const double on_hand = s ? num(member(*s, "on_hand")).value_or(0) : 0;
    const auto par_min = s ? num(member(*s, "par_min")) : std::nullopt;
    const auto par_max = s ? num(member(*s, "par_max")) : std::nullopt;
    Json r = Json::object();
    r.add("branch_id", branch);
    r.add("org_ingredient_id", id);
    r.add("ingredient_name", at(i, "name"));
    r.add("unit", at(i, "unit"));
    r.add("category_id", at(i, "category_id"));
    r.add("category_slug", c ? at(*c, "slug") : at(i, "category_slug"));
    r.add("category_name", c ? at(*c, "name") : at(i, "category_name"));
    r.add("description", at(i, "description"));
    r.add("cost_per_unit", s && !is_none(member(*s, "cost_per_unit")) ? at(*s, "cost_per_unit") : at(i, "cost_per_unit"));
    r.add("on_hand", on_hand);
    r.add("par_min", par_min ? Json(*par_min) : Json());
    r.add("par_max", par_max ? Json(*par_max) : Json());
    const auto stored_min = s ? num(member(*s, "par_min")) : std::nullopt;
    const double floor_par = stored_min ? *stored_min : 0.0;
    r.add("below_par", floor_par > 0 && on_hand <= floor_par);
    r.add("last_counted_at", s ? at(*s, "last_counted_at") : Json());
    r.add("last_movement_at", s ? at(*s, "last_movement_at") : Json());
    r.add("has_activity", s != nullptr);
    items.push_back({c ? num(member(*c, "sort_order")).value_or(0) : 0, std::move(r)});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.weight != b.weight) return a.weight < b.weight;
    if (int c = compare_json(member(a.record, "category_name"), member(b.record, "category_name")); c != 0) return c < 0;
    return compare_json(member(a.record, "ingredient_name"), member(b.record, "ingredient_name")) < 0;
  });
  for (auto& i : items) out.push(std::move(i.record));
  return out;
}

Json low_stock(MockDb& db, const std::vector<std::string>& branches) {
  std::vector<Json> rows;
  for (const Row& s : db.table("branch_stock").view()) {
    const std::string b = text_of(s, "branch_id").value_or("");
    if (std::find(branches.begin(), branches.end(), b) == branches.end()) continue;
    const auto par_min = num(member(s, "par_min"));
    if (!par_min || *par_min <= 0) continue;
    const double on_hand = num(member(s, "on_hand")).value_or(0);
    if (on_hand > *par_min) continue;
    const Row* i = ingredient_row(db, member(s, "org_ingredient_id"));
    if (i == nullptr) continue;
    const auto par_max = num(member(s, "par_max"));
    const double target = par_max.value_or(*par_min);
    const Row* sup = supplier_row(db, member(*i, "supplier_id"));
    Json r = Json::object();
    r.add("branch_id", b);
    r.add("branch_name", branch_name(db, b));
    r.add("org_ingredient_id", at(s, "org_ingredient_id"));
    r.add("ingredient_name", at(*i, "name"));
    r.add("unit", at(*i, "unit"));
    r.add("on_hand", on_hand);
    r.add("par_min", *par_min);
    r.add("par_max", par_max ? Json(*par_max) : Json());
    r.add("suggested_qty", std::max(0.0, target - on_hand));
    r.add("supplier_id", at(*i, "supplier_id"));
    r.add("supplier_name", sup ? at(*sup, "name") : Json());
    rows.push_back(std::move(r));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    if (int c = compare_json(member(a, "branch_name"), member(b, "branch_name")); c != 0) return c < 0;
    return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
  });
  Json out = Json::array();
  for (auto& r : rows) out.push(std::move(r));
  return out;
}

Json valuation(MockDb& db, const std::vector<std::string>& branches) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<const Row*>> groups;
  for (const Row& s : db.table("branch_stock").view()) {
    const std::string b = text_of(s, "branch_id").value_or("");
    if (std::find(branches.begin(), branches.end(), b) == branches.end()) continue;
    const std::string i = text_of(s, "org_ingredient_id").value_or("");
    if (!groups.contains(i)) order.push_back(i);
    groups[i].push_back(&s);
  }
  int64_t total = 0, unknown = 0;
  std::vector<Json> items;
  for (const auto& id : order) {
    const Row* i = db.table("org_ingredients").find(id);
    if (i == nullptr) continue;
    const auto fallback = num(member(*i, "cost_per_unit"));
    bool known = true;
    double amount = 0, on_hand = 0;
    for (const Row* s : groups[id]) {
      const double q = num(member(*s, "on_hand")).value_or(0);
      const auto cost = num(member(*s, "cost_per_unit")) ? num(member(*s, "cost_per_unit")) : fallback;
      if (!cost) known = false;
      else amount += q * *cost;
      on_hand += q;
    }
    Json r = Json::object();
    r.add("org_ingredient_id", id);
    r.add("ingredient_name", at(*i, "name"));
    r.add("unit", at(*i, "unit"));
    r.add("on_hand", on_hand);
    Json cost = Json();
    if (known && on_hand != 0) cost = whole_json(amount / on_hand);
    else if (fallback) cost = whole_json(*fallback);
    r.add("cost_per_unit", cost);
    // A value no 64-bit count holds, or a total it would carry past one, is unknown.
    const Json value = known ? whole_json(amount) : Json();
    int64_t sum = 0;
    if (!value.is_null() && !__builtin_add_overflow(total, *value.as_i64(), &sum)) {
      r.add("value", value);
      total = sum;
    } else {
      r.add("value", Json());
      ++unknown;
    }
    items.push_back(std::move(r));
  }
  std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
    return compare_json(member(a, "ingredient_name"), member(b, "ingredient_name")) < 0;
  });
  Json list = Json::array();
  for (auto& r : items) list.push(std::move(r));
  Json out = Json::object();
  out.add("total_value", total);
  out.add("unknown_cost_count", unknown);
  out.add("items", std::move(list));
  return out;
}

Json ingredient(MockDb& db, const Row& row) {
  Json out = row;
  const Row* c = category_row(db, member(row, "category_id"));
  if (c) {
    set_member(out, "category_slug", at(*c, "slug"));
    set_member(out, "category_name", at(*c, "name"));
  }
  const Row* s = supplier_row(db, member(row, "supplier_id"));
  set_member(out, "supplier_name", s ? at(*s, "name") : Json());
  return out;
}

Json catalog(MockDb& db, const std::string& org) {
  QueryOptions q;
  q.filters = {{"org_id", Json(org)}};
  Json out = Json::array();
  for (const Row* r : db.table("org_ingredients").query(q, std::string("name"))) out.push(ingredient(db, *r));
  return out;
}

Json category_view(MockDb& db, const Row& row) {
  Json out = row;
  const auto id = text_of(row, "id");
  const auto n = db.table("org_ingredients").where([&](const Row& i) { return text_of(i, "category_id") == id; }).size();
  set_member(out, "ingredient_count", static_cast<int64_t>(n));
  return out;
}

Json categories(MockDb& db, const std::string& org) {
  auto rows = db.table("ingredient_categories").where([&](const Row& c) { return text_of(c, "org_id") == org; });
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    const double x = num(member(*a, "sort_order")).value_or(0), y = num(member(*b, "sort_order")).value_or(0);
    if (x != y) return x < y;
    return compare_json(member(*a, "name"), member(*b, "name")) < 0;
  });
  Json out = Json::array();
  for (const Row* r : rows) out.push(category_view(db, *r));
  return out;
}

Json suppliers(MockDb& db, const std::string& org) {
  QueryOptions q;
  q.filters = {{"org_id", Json(org)}};
  Json out = Json::array();
  for (const Row* r : db.table("suppliers").query(q, std::string("name"))) out.push(*r);
  return out;
}

std::vector<Row*> stocktake_items(MockDb& db, const std::string& id) {
  auto rows = db.table("stocktake_items").where([&](const Row& r) { return text_of(r, "stocktake_id") == id; });
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return compare_json(member(*a, "ingredient_name"), member(*b, "ingredient_name")) < 0;
  });
  return rows;
}

Json stocktake(MockDb& db, const Row& row) {
  Json out = row;
  const auto items = stocktake_items(db, text_of(row, "id").value_or(""));
  int64_t counted = 0;
  for (const Row* i : items) counted += is_none(member(*i, "counted_qty")) ? 0 : 1;
  set_member(out, "counted_items", counted);
  set_member(out, "total_items", static_cast<int64_t>(items.size()));
  return out;
}

Json stocktakes(MockDb& db, const std::vector<std::string>& branches) {
  auto rows = db.table("stocktakes").where([&](const Row& r) {
    const auto b = text_of(r, "branch_id").value_or("");
    return std::find(branches.begin(), branches.end(), b) != branches.end();
  });
  rows = query_rows(rows, std::string("-started_at"));
  Json out = Json::array();
  for (const Row* r : rows) out.push(stocktake(db, *r));
  return out;
}

std::vector<Row*> waste(MockDb& db, const std::vector<std::string>& branches) {
  auto rows = db.table("stock_movements").where([&](const Row& r) {
    const auto b = text_of(r, "branch_id").value_or("");
    return text_of(r, "movement_type") == "waste" && std::find(branches.begin(), branches.end(), b) != branches.end();
  });
  auto when = [](const Row* r) {
    const Json* o = member(*r, "occurred_at");
    const std::string t = !is_none(o) && o->is_string() ? o->text() : text_of(*r, "created_at").value_or("");
    return parse_iso(t).value_or(Instant{});
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const Row* a, const Row* b) {
    const Instant x = when(a), y = when(b);
    if (x != y) return x > y;
    return compare_json(member(*a, "ingredient_name"), member(*b, "ingredient_name")) < 0;
  });
  return rows;
}

Json purchase_order(MockDb& db, const Row& row) {
  Json out = row;
  const Json name = branch_name(db, text_of(row, "branch_id").value_or(""));
  if (!name.is_null()) set_member(out, "branch_name", name);
  if (const Row* s = supplier_row(db, member(row, "supplier_id"))) set_member(out, "supplier_name", at(*s, "name"));
  return out;
}

Json purchase_order_full(MockDb& db, const Row& row) {
  Json out = purchase_order(db, row);
  const auto id = text_of(row, "id");
  Json lines = Json::array();
  for (const Row* l : db.table("purchase_order_lines").where([&](const Row& x) {
         return text_of(x, "purchase_order_id") == id;
       })) {
    lines.push(*l);
  }
  set_member(out, "lines", std::move(lines));
  return out;
}

}  // namespace palvo::app::mock::inv
