// The staff pool report's demo: a branch's daily allowance of free staff
// drinks and the drinks recorded against it, from the seeded staff drink
// history (1 September to 8 October 2026).
#include "palvo/api/orders_api.h"
#include "palvo/api/staff_pool_demo.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <map>
#include <regex>

namespace palvo::app::mock {

namespace {

// The allowance each seed branch records against (the organisation's 3 elsewhere).
int64_t pool_allowance(const std::string& branch) {
  const auto& b = SeedIds::cafe_branches();
  static const int64_t allowances[] = {4, 3, 3, 5};
  for (size_t i = 0; i < b.size() && i < 4; ++i) {
    if (b[i] == branch) return allowances[i];
  }
  return 3;
}

// The branch's drinks of the days [from, to] recorded by now, newest first.
std::vector<Json> pool_drinks(MockRequest& r, const std::string& branch, const std::string& from, const std::string& to) {
  std::vector<Json> out;
  for (const Row& d : staff_drink_history().drinks) {
    if (text_of(d, "branch_id") != branch) continue;
    const std::string date = text_of(d, "business_date").value_or("");
    if (date < from || date > to) continue;
    if (parse_iso(text_of(d, "recorded_at").value_or("")).value_or(r.now()) > r.now()) continue;
    out.push_back(d);
  }
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return text_of(a, "recorded_at").value_or("") > text_of(b, "recorded_at").value_or("");
  });
  return out;
}

std::string need(MockRequest& r, const std::optional<std::string>& v, const char* name) {
  if (!v || v->empty()) r.bad_request(std::string("Query deserialize error: missing field `") + name + "`");
  return *v;
}

void pool_check(MockRequest& r, const std::string& branch, std::initializer_list<std::string> dates) {
  r.require_cap(cap::orders_staff_drink_record, branch);
  r.require_branch(branch);
  static const std::regex date(R"(^\d{4}-\d{2}-\d{2}$)");
  for (const auto& d : dates)
    if (!std::regex_match(d, date)) r.bad_request("Query deserialize error: dates are YYYY-MM-DD");
  if (dates.size() == 2 && *(dates.end() - 1) < *dates.begin())
    r.bad_request("`to` is before `from`", std::string("RANGE_BACKWARDS"));
}

// The history's order of an id, when it was made by `now`; none otherwise.
const Row* drink_order(const std::string& id, Instant now) {
  static const std::map<std::string, const Row*> by_id = [] {
    std::map<std::string, const Row*> m;
    for (const Row& o : staff_drink_history().orders) m.emplace(text_of(o, "id").value_or(""), &o);
    return m;
  }();
  const auto it = by_id.find(id);
  if (it == by_id.end()) return nullptr;
  if (parse_iso(text_of(*it->second, "created_at").value_or("")).value_or(now) > now) return nullptr;
  return it->second;
}

}  // namespace

void register_staff_pool_report_mocks(MockServer& server, MockDb& /*db*/) {
  // The staff drinks' orders stay out of the orders table (every sales report
  // would count them), so reading one by id is answered here once the orders
  // route has not found it: the drink list's "View order" opens it.
  server.on_not_found("GET", api::orders_paths::get_order_route, [](MockRequest& r) -> MockResponse {
    const Row* order = drink_order(r.param("id"), r.now());
    if (order == nullptr) r.not_found("Order not found");
    const std::string branch = text_of(*order, "branch_id").value_or("");
    r.require_cap(cap::orders_read, branch);
    r.require_branch(branch);
    return MockResponse::ok(*order);
  });
  namespace demo = api::staff_pool_demo;
  demo::get_staff_pool_today(server, [](MockRequest& r, const demo::GetStaffPoolTodayQuery& q) {
    const std::string branch = need(r, q.branch_id(), "branch_id"), date = need(r, q.business_date(), "business_date");
    pool_check(r, branch, {date});
    int64_t used = 0;
    for (const auto& d : pool_drinks(r, branch, date, date)) used += int_of(d, "quantity");
    Json out = Json::object();
    const int64_t allowance = pool_allowance(branch);
    out.add("allowance", allowance);
    out.add("branch_id", branch);
    out.add("business_date", date);
    out.add("eligible_item_ids", Json::array());
    out.add("enabled", true);
    out.add("over", std::max<int64_t>(0, used - allowance));
    out.add("remaining", std::max<int64_t>(0, allowance - used));
    out.add("used", used);
    return api::StaffPoolToday::from_json(out);
  });
  demo::list_staff_drinks(server, [](MockRequest& r, const demo::ListStaffDrinksQuery& q) {
    const std::string branch = need(r, q.branch_id(), "branch_id"), from = need(r, q.from(), "from"), to = need(r, q.to(), "to");
    pool_check(r, branch, {from, to});
    std::vector<api::StaffDrink> out;
    for (const auto& d : pool_drinks(r, branch, from, to)) out.push_back(api::StaffDrink::from_json(d));
    return out;
  });
  demo::summarize_staff_drinks(server, [](MockRequest& r, const demo::SummarizeStaffDrinksQuery& q) {
    const std::string branch = need(r, q.branch_id(), "branch_id"), from = need(r, q.from(), "from"), to = need(r, q.to(), "to");
    pool_check(r, branch, {from, to});
    int64_t drinks = 0, qty = 0, comp = 0, extras = 0, cost = 0, over = 0, mismatch = 0, unpriced = 0;
    for (const auto& d : pool_drinks(r, branch, from, to)) {
      ++drinks;
      qty += int_of(d, "quantity");
      cost += int_of(d, "cost_minor");
      if (is_none(member(d, "comp_minor"))) ++unpriced;
      comp += int_of(d, "comp_minor");
      extras += int_of(d, "extras_minor");
      over += member(d, "overspent")->as_bool() ? 1 : 0;
      if (!is_none(member(d, "comp_minor")) && !is_none(member(d, "comp_minor_reported")) &&
          int_of(d, "comp_minor") != int_of(d, "comp_minor_reported"))
        ++mismatch;
    }
    Json out = Json::object();
    out.add("comp_minor", comp);
    out.add("comp_mismatches", mismatch);
    out.add("cost_minor", cost);
    out.add("drinks", drinks);
    out.add("extras_minor", extras);
    out.add("overspent", over);
    out.add("quantity", qty);
    out.add("unpriced", unpriced);
    return api::StaffDrinksSummary::from_json(out);
  });
}

}  // namespace palvo::app::mock
