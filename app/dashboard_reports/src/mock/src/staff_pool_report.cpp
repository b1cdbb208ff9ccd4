// The staff pool report's demo: a branch's daily allowance of free staff
// drinks and the drinks recorded against it, drawn from a seeded stream per
// branch and day over the 90 days of the demo's history (the café's menu
// drinks, a few over the allowance, a few the till priced differently, one
// now and then without a price).
#include "palvo/api/staff_pool_demo.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <regex>

namespace palvo::app::mock {

namespace {

constexpr int64_t kPoolAllowance = 6;

struct PoolDrinkKind {
  const char* name;
  const char* size;
  int64_t price, cost;
};
const PoolDrinkKind kPoolDrinks[] = {{"Latte", "Medium", 6500, 1900}, {"Cappuccino", "Small", 5500, 1600},
                                     {"Americano", "", 4500, 900},     {"Iced tea", "Large", 5000, 700},
                                     {"Espresso", "", 3500, 800},      {"Hot chocolate", "Medium", 6000, 2100}};

const std::vector<std::string>& pool_notes() {
  static const std::vector<std::string> notes = {"Morning shift", "Closing shift", "Break", "Double shift", "Training day"};
  return notes;
}

std::vector<Json> pool_day(const std::string& branch, const std::string& date, Instant day_start) {
  MockRandom rng = MockRandom::for_scope("reports:staff-pool:" + branch + ":" + date);
  const auto n = static_cast<int64_t>(3 + std::floor(rng.next_double() * 6));
  std::vector<Json> out;
  int64_t used = 0;
  for (int64_t i = 0; i < n; ++i) {
    const PoolDrinkKind& k = kPoolDrinks[static_cast<size_t>(rng.next_double() * 6) % 6];
    const int64_t qty = rng.next_double() < 0.15 ? 2 : 1;
    Json d = Json::object();
    d.add("allowance_at_record", kPoolAllowance);
    d.add("branch_id", branch);
    d.add("business_date", date);
    const bool unpriced = rng.next_double() < 0.05;
    const int64_t comp = k.price * qty;
    if (!unpriced) {
      d.add("comp_minor", comp);
      d.add("comp_minor_reported", rng.next_double() < 0.08 ? comp - 500 : comp);
      d.add("extras_minor", rng.next_double() < 0.3 ? int64_t{500} : int64_t{0});
    }
    d.add("cost_minor", k.cost * qty);
    d.add("id", mock_uuid("reports:staff-drink:" + branch + ":" + date + ":" + std::to_string(i)));
    d.add("item_name", k.name);
    d.add("note", pool_notes()[static_cast<size_t>(rng.next_double() * 5) % 5]);
    if (rng.next_double() < 0.8) d.add("order_id", mock_uuid("reports:staff-drink-order:" + branch + ":" + date + ":" + std::to_string(i)));
    d.add("overspent", used + qty > kPoolAllowance);
    d.add("overspent_on_replay", used + qty > kPoolAllowance && rng.next_double() < 0.3);
    d.add("quantity", qty);
    d.add("recorded_at", iso(day_start + std::chrono::minutes(8 * 60 + static_cast<int64_t>(std::floor(rng.next_double() * 720)))));
    if (std::string(k.size).size()) d.add("size_label", k.size);
    d.add("used_before", used);
    used += qty;
    out.push_back(std::move(d));
  }
  return out;
}

Instant day_of(const std::string& date) {
  const std::chrono::sys_days d{std::chrono::year{std::stoi(date.substr(0, 4))} /
                                static_cast<unsigned>(std::stoi(date.substr(5, 2))) /
                                static_cast<unsigned>(std::stoi(date.substr(8, 2)))};
  return MockClock::start_of_cairo_day(Instant(d) + std::chrono::hours(12));
}

std::vector<Json> pool_drinks(MockRequest& r, const std::string& branch, const std::string& from, const std::string& to) {
  const Instant today = MockClock::start_of_cairo_day(r.now());
  std::vector<Json> out;
  for (Instant day = std::max(day_of(from), today - std::chrono::hours(24 * 90)); day <= std::min(day_of(to), today);
       day += std::chrono::hours(24)) {
    const std::string date = MockClock::cairo_date(day + std::chrono::hours(12));
    for (auto& d : pool_day(branch, date, day)) {
      if (parse_iso(text_of(d, "recorded_at").value_or("")).value_or(r.now()) > r.now()) continue;
      out.push_back(std::move(d));
    }
  }
  // Newest first.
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

}  // namespace

void register_staff_pool_report_mocks(MockServer& server, MockDb& /*db*/) {
  namespace demo = api::staff_pool_demo;
  demo::get_staff_pool_today(server, [](MockRequest& r, const demo::GetStaffPoolTodayQuery& q) {
    const std::string branch = need(r, q.branch_id, "branch_id"), date = need(r, q.business_date, "business_date");
    pool_check(r, branch, {date});
    int64_t used = 0;
    for (const auto& d : pool_drinks(r, branch, date, date)) used += int_of(d, "quantity");
    Json out = Json::object();
    out.add("allowance", kPoolAllowance);
    out.add("branch_id", branch);
    out.add("business_date", date);
    out.add("eligible_item_ids", Json::array());
    out.add("enabled", true);
    out.add("over", std::max<int64_t>(0, used - kPoolAllowance));
    out.add("remaining", std::max<int64_t>(0, kPoolAllowance - used));
    out.add("used", used);
    return api::StaffPoolToday::from_json(out);
  });
  demo::list_staff_drinks(server, [](MockRequest& r, const demo::ListStaffDrinksQuery& q) {
    const std::string branch = need(r, q.branch_id, "branch_id"), from = need(r, q.from, "from"), to = need(r, q.to, "to");
    pool_check(r, branch, {from, to});
    std::vector<api::StaffDrink> out;
    for (const auto& d : pool_drinks(r, branch, from, to)) out.push_back(api::StaffDrink::from_json(d));
    return out;
  });
  demo::summarize_staff_drinks(server, [](MockRequest& r, const demo::SummarizeStaffDrinksQuery& q) {
    const std::string branch = need(r, q.branch_id, "branch_id"), from = need(r, q.from, "from"), to = need(r, q.to, "to");
    pool_check(r, branch, {from, to});
    int64_t drinks = 0, qty = 0, comp = 0, extras = 0, cost = 0, over = 0, mismatch = 0, unpriced = 0;
    for (const auto& d : pool_drinks(r, branch, from, to)) {
      ++drinks;
      qty += int_of(d, "quantity");
      cost += int_of(d, "cost_minor");
      if (member(d, "comp_minor") == nullptr) ++unpriced;
      comp += int_of(d, "comp_minor");
      extras += int_of(d, "extras_minor");
      over += member(d, "overspent")->as_bool() ? 1 : 0;
      if (member(d, "comp_minor") && int_of(d, "comp_minor") != int_of(d, "comp_minor_reported")) ++mismatch;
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
