// The staff pool reads' demo: a branch's daily allowance of free staff drinks
// under the settings in force, and the drinks recorded against it, from the
// seeded staff drink history (1 September to 8 October 2026) in the
// "staff_drinks" table.
#include "palvo/api/orders_api.h"
#include "palvo/api/staff_pool_demo.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/staff_pool_seed.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <map>

namespace palvo::app::mock {

namespace {

// The settings in force at a branch of an organisation: the branch's own row,
// else the organisation's shown for the branch, else a pool that is off.
Json effective_pool_settings(MockDb& db, const std::string& org, const std::string& branch) {
  const Row* own = nullptr;
  const Row* org_row = nullptr;
  for (const Row& row : db.table("staff_pool_settings").view()) {
    if (text_of(row, "org_id") != org) continue;
    const Json* b = member(row, "branch_id");
    if (own == nullptr && b != nullptr && b->is_string() && b->text() == branch) own = &row;
    if (org_row == nullptr && is_none(b)) org_row = &row;
  }
  if (own != nullptr) return *own;
  if (org_row != nullptr) {
    Json shown = *org_row;
    set_member(shown, "branch_id", Json(branch));
    return shown;
  }
  Json off = Json::object();
  off.add("org_id", org);
  off.add("branch_id", branch);
  off.add("enabled", false);
  off.add("daily_allowance", 0);
  off.add("eligible_item_ids", Json::array());
  return off;
}

// The query's branch: present, of the UUID form, a branch of the report seed,
// and one the persona may use the pool of.
std::string pool_branch(MockRequest& r, const std::optional<std::string>& branch) {
  if (!branch || branch->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  if (!report_uuid_form(*branch)) r.bad_request("Query deserialize error: UUID parsing failed");
  report_known_branch(r, *branch);
  r.require_cap(cap::orders_staff_drink_record, *branch);
  return *branch;
}

// Today on the demo's business clock.
std::string pool_today(const MockRequest& r) { return MockClock::cairo_date(r.now()); }

struct PoolRange {
  std::string from, to;
};
PoolRange pool_range(MockRequest& r) {
  PoolRange out{report_date_param(r, "from").value_or(pool_today(r)), report_date_param(r, "to").value_or(pool_today(r))};
  if (out.to < out.from) r.bad_request("The end of the range comes before its start");
  return out;
}

bool truthy(const Row& row, const char* key) {
  const Json* v = member(row, key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

// The branch's drinks of the days [from, to], the latest day first, within a
// day the latest recorded first.
std::vector<const Row*> pool_drinks(MockDb& db, const std::string& branch, const PoolRange& range, bool overspent_only) {
  std::vector<const Row*> out;
  for (const Row& d : db.table("staff_drinks").view()) {
    if (text_of(d, "branch_id") != branch) continue;
    const std::string date = text_of(d, "business_date").value_or("");
    if (date < range.from || date > range.to) continue;
    if (overspent_only && !truthy(d, "overspent")) continue;
    out.push_back(&d);
  }
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    const auto da = text_of(*a, "business_date").value_or(""), db_ = text_of(*b, "business_date").value_or("");
    if (da != db_) return da > db_;
    const auto ra = text_of(*a, "recorded_at").value_or(""), rb = text_of(*b, "recorded_at").value_or("");
    if (ra != rb) return ra > rb;
    return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
  });
  return out;
}

// The history's order of an id, moved by the demo's shift, when it was made by
// `now`; none otherwise.
std::optional<Row> drink_order(const std::string& id, Instant now, std::chrono::days shift) {
  static const std::map<std::string, const Row*> by_id = [] {
    std::map<std::string, const Row*> m;
    for (const Row& o : staff_drink_history().orders) m.emplace(text_of(o, "id").value_or(""), &o);
    return m;
  }();
  const auto it = by_id.find(id);
  if (it == by_id.end()) return std::nullopt;
  Row order = *it->second;
  move_to_present(order, shift);
  if (parse_iso(text_of(order, "created_at").value_or("")).value_or(now) > now) return std::nullopt;
  return order;
}

}  // namespace

void register_staff_pool_report_mocks(MockServer& server, MockDb& db) {
  const std::chrono::days shift = demo_shift(db);
  if (!db.has_table("staff_drinks"))
    db.lazy_table("staff_drinks", [shift] { return moved_rows(staff_drink_history().drinks, shift); });
  // The settings demo keeps the same rows; whichever area comes first seeds them.
  if (!db.has_table("staff_pool_settings"))
    db.lazy_table("staff_pool_settings", [shift] { return moved_rows(staff_pool_seed_rows(), shift); });
  // The staff drinks' orders stay out of the orders table (every sales report
  // would count them), so reading one by id is answered here once the orders
  // route has not found it: the drink list's "View order" opens it.
  server.on_not_found("GET", api::orders_paths::get_order_route, [](MockRequest& r) -> MockResponse {
    const std::optional<Row> order = drink_order(r.param("id"), r.now(), demo_shift(*r.db));
    if (!order) r.not_found("Order not found");
    const std::string branch = text_of(*order, "branch_id").value_or("");
    r.require_cap(cap::orders_read, branch);
    r.require_branch(branch);
    return MockResponse::ok(*order);
  });
  namespace demo = api::staff_pool_demo;
  demo::get_staff_pool_today(server, [](MockRequest& r, const demo::GetStaffPoolTodayQuery& q) {
    const std::string branch = pool_branch(r, q.branch_id());
    const std::string date = report_date_param(r, "business_date").value_or(pool_today(r));
    // The pool's settings are the first organisation's: the seeded drinks are its branches'.
    const Json settings = effective_pool_settings(*r.db, SeedIds::cafe_org(), branch);
    const Json* listed = member(settings, "eligible_item_ids");
    const Json eligible = listed != nullptr && listed->is_array() ? *listed : Json::array();
    int64_t used = 0;
    for (const Row& d : r.db->table("staff_drinks").view()) {
      if (text_of(d, "branch_id") == branch && text_of(d, "business_date") == date) used += int_of(d, "quantity");
    }
    used = std::max<int64_t>(0, used);
    const int64_t allowance = std::max<int64_t>(0, int_of(settings, "daily_allowance"));
    Json out = Json::object();
    out.add("branch_id", branch);
    out.add("business_date", date);
    out.add("enabled", truthy(settings, "enabled") && !eligible.items().empty());
    out.add("allowance", allowance);
    out.add("used", used);
    out.add("remaining", std::max<int64_t>(0, allowance - used));
    out.add("over", std::max<int64_t>(0, used - allowance));
    out.add("eligible_item_ids", eligible);
    return api::StaffPoolToday::from_json(out);
  });
  demo::list_staff_drinks(server, [](MockRequest& r, const demo::ListStaffDrinksQuery& q) {
    const std::string branch = pool_branch(r, q.branch_id());
    const PoolRange range = pool_range(r);
    std::vector<api::StaffDrink> out;
    for (const Row* d : pool_drinks(*r.db, branch, range, q.overspent_only().value_or(false)))
      out.push_back(api::StaffDrink::from_json(*d));
    return out;
  });
  demo::summarize_staff_drinks(server, [](MockRequest& r, const demo::SummarizeStaffDrinksQuery& q) {
    const std::string branch = pool_branch(r, q.branch_id());
    const PoolRange range = pool_range(r);
    int64_t drinks = 0, qty = 0, comp = 0, extras = 0, cost = 0, over = 0, mismatch = 0, unpriced = 0;
    for (const Row* d : pool_drinks(*r.db, branch, range, q.overspent_only().value_or(false))) {
      ++drinks;
      qty += int_of(*d, "quantity");
      cost += int_of(*d, "cost_minor");
      comp += int_of(*d, "comp_minor");
      extras += int_of(*d, "extras_minor");
      over += truthy(*d, "overspent") ? 1 : 0;
      const Json* c = member(*d, "comp_minor");
      const Json* reported = member(*d, "comp_minor_reported");
      if (is_none(c)) ++unpriced;
      if (!is_none(reported) && (is_none(c) || json::write(*reported) != json::write(*c))) ++mismatch;
    }
    Json out = Json::object();
    out.add("drinks", drinks);
    out.add("quantity", qty);
    out.add("overspent", over);
    out.add("comp_minor", comp);
    out.add("extras_minor", extras);
    out.add("cost_minor", cost);
    out.add("comp_mismatches", mismatch);
    out.add("unpriced", unpriced);
    return api::StaffDrinksSummary::from_json(out);
  });
}

}  // namespace palvo::app::mock
