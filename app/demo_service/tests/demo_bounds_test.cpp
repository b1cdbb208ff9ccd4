// The largest money and quantity a write may carry, against the demo with
// every area's handlers: one more is refused in words before any route sees
// it and stores nothing, and the largest itself is taken and every report,
// list and preview that sums it still reads as a figure (a cost per unit of
// 9e18 once made the studio's cost -9,223,372,036,854,775,808, a salary of
// 4e18 a base pay of 132,134,307,125,416,597).
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

constexpr double kMoney = static_cast<double>(palvo::numbers::kMaxFieldPiastres);
constexpr double kQuantity = static_cast<double>(palvo::numbers::kMaxFieldQuantity);

struct Answer {
  int status = 0;
  Json body;
};

class DemoBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoServiceOptions o;
    o.port = 0;
    service_ = std::make_unique<DemoService>(o);
  }
  Answer call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
              OrderedMap<std::vector<std::string>> query = {}) {
    const ApiRequest request{method, path, std::move(query), std::move(body), {}, {}};
    const MockResponse m = service_->with_server([&](MockServer& s) { return s.dispatch(request, Persona::owner); });
    auto parsed = json::parse(m.body);
    return {m.status, parsed.ok() ? parsed.value() : Json()};
  }
  std::unique_ptr<DemoService> service_;
};

// Every number of `v` that is no figure a report can mean: beyond what 64 bits
// hold in either direction (a wrapped sum), or not finite.
void expect_no_wrapped_figure(const Json& v, const std::string& where, const std::string& at = "") {
  if (v.is_number()) {
    const double x = v.as_double().value_or(0);
    EXPECT_TRUE(std::isfinite(x) && std::fabs(x) < 9.2e18) << where << " " << at << " = " << v.text();
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.items().size(); ++i) expect_no_wrapped_figure(v.items()[i], where, at + "[" + std::to_string(i) + "]");
  } else if (v.is_object()) {
    for (const auto& [key, member] : v.members()) expect_no_wrapped_figure(member, where, at + "." + key);
  }
}

// The numbers of `v` under members named `key`, at any depth.
void collect(const Json& v, const std::string& key, std::vector<double>& out) {
  if (v.is_array()) {
    for (const Json& item : v.items()) collect(item, key, out);
  } else if (v.is_object()) {
    for (const auto& [k, member] : v.members()) {
      if (k == key && member.is_number()) out.push_back(member.as_double().value_or(0));
      collect(member, key, out);
    }
  }
}

struct Write {
  const char* what;
  std::string method, path;
  std::function<Json(double)> body;  // with the figure at the member under test
  double largest;
  // The reads that sum what was written, and members of theirs that can never be below zero.
  std::vector<std::string> reads;
  std::vector<std::string> never_negative;
};

TEST_F(DemoBounds, TheLargestFigureIsTakenAndSummedOneMoreIsRefusedInWords) {
  const std::string org = SeedIds::cafe_org(), zamalek = SeedIds::zamalek();
  const std::string oat = InvIds::ingredient("oat"), latte = MockSeed::menu_item_id("latte");
  const std::string employee = [&] {
    const Answer list = call("GET", "/staff/employees");
    return list.body.is_array() && !list.body.items().empty() ? text_of(list.body.items().front(), "id").value_or("")
                                                              : std::string();
  }();
  ASSERT_FALSE(employee.empty());
  const std::vector<Write> writes = {
      {"an ingredient's cost per unit", "PATCH", "/inventory/orgs/" + org + "/catalog/" + oat,
       [](double x) { return Json::object().add("cost_per_unit", x); }, kMoney,
       {"/menu-items/" + latte + "/studio", "/reports/branches/" + zamalek + "/inventory-valuation"},
       {"cost_piastres", "food_cost_pct"}},
      {"an employee's salary", "PUT", "/staff/employees/" + employee,
       [](double x) { return Json::object().add("base_salary_piastres", x); }, kMoney,
       {"/staff/payroll/current"}, {"base_piastres", "net_piastres", "overtime_piastres"}},
      {"a purchase line's quantity", "POST", "/purchasing/branches/" + zamalek + "/orders",
       [&](double x) {
         return Json::object().add(
             "lines", Json::array().push(Json::object()
                                             .add("org_ingredient_id", oat)
                                             .add("purchase_unit", "carton")
                                             .add("quantity_ordered", x)
                                             .add("line_cost", 15000)));
       },
       kQuantity, {"/purchasing/branches/" + zamalek + "/orders"}, {"line_cost", "quantity_ordered"}},
      {"a transfer line's quantity", "POST", "/inventory/transfers",
       [&](double x) {
         return Json::object()
             .add("source_branch_id", zamalek)
             .add("destination_branch_id", SeedIds::maadi())
             .add("request", false)
             .add("lines", Json::array().push(Json::object().add("org_ingredient_id", oat).add("quantity", x)));
       },
       kQuantity, {"/inventory/branches/" + zamalek + "/transfers"}, {"quantity"}},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    // One past the largest, and far past it: refused by name, in words, nothing stored.
    for (const double beyond : {w.largest + 1, 9e18, 1e300}) {
      const Answer refused = call(w.method, w.path, w.body(beyond));
      EXPECT_EQ(refused.status, 422) << beyond;
      EXPECT_EQ(text_of(refused.body, "code"), std::optional<std::string>("VALUE_TOO_LARGE")) << beyond;
      EXPECT_NE(text_of(refused.body, "error").value_or("").find("is at most"), std::string::npos) << beyond;
    }
    // The largest is a figure like any other, and whatever sums it stays one.
    const Answer taken = call(w.method, w.path, w.body(w.largest));
    EXPECT_LT(taken.status, 300) << json::write(taken.body);
    for (const std::string& read : w.reads) {
      const Answer r = call("GET", read);
      ASSERT_LT(r.status, 300) << read << ": " << json::write(r.body);
      expect_no_wrapped_figure(r.body, read);
      for (const std::string& key : w.never_negative) {
        std::vector<double> seen;
        collect(r.body, key, seen);
        for (const double x : seen) EXPECT_GE(x, 0) << read << " " << key;
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::mock
