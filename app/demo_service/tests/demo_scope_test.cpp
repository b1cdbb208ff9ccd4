// What the platform's staff read of a business they chose in the header is
// that business's alone, as every write checks: with a new business in scope,
// no list of the demo, asked of its branch or of every branch, answers a row
// of another business (an id or a name of a row that business or one of its
// branches holds). The roles page offered the first business's roles, with
// their members, to be changed and refused with "Not found."; the loyalty
// members were every business's, and the bundles report of every branch
// summed the first business's.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

struct Answer {
  int status = 0;
  std::string body;
};

class DemoScope : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoServiceOptions o;
    o.port = 0;
    service_ = std::make_unique<DemoService>(o);
  }
  Answer call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
              OrderedMap<std::vector<std::string>> query = {}, const std::string& org = {}) {
    ApiRequest request{method, path, std::move(query), std::move(body), {}, {}};
    if (!org.empty()) request.headers.set("X-Org-Id", org);
    const MockResponse m = service_->with_server([&](MockServer& s) { return s.dispatch(request, Persona::platform); });
    return {m.status, m.body};
  }
  // The ids of every row the first business owns: itself, and every row of
  // every table that names it or one of its branches (a role without an
  // organisation is the first's).
  std::set<std::string> first_business_ids() {
    return service_->with_server([](MockServer& s) {
      std::set<std::string> ids{SeedIds::cafe_org()};
      const std::set<std::string> branches(SeedIds::cafe_branches().begin(), SeedIds::cafe_branches().end());
      MockDb& db = s.db();
      for (const std::string& table : db.table_names()) {
        for (const Row& row : db.table(table).view()) {
          const auto org = text_of(row, "org_id");
          const auto branch = text_of(row, "branch_id");
          const bool theirs = (org && *org == SeedIds::cafe_org()) || (!org && table == "roles") ||
                              (branch && branches.count(*branch));
          const auto id = text_of(row, "id");
          if (theirs && id && id->size() >= 32) ids.insert(*id);
          // Its own names too (a dish, a customer, a person), long enough to be no word of another's.
          const auto name = text_of(row, "name");
          if (theirs && table != "roles" && name && name->size() >= 10) ids.insert("\"" + *name + "\"");
        }
      }
      return ids;
    });
  }
  std::unique_ptr<DemoService> service_;
};

TEST_F(DemoScope, ThePlatformReadsOfANewBusinessHoldNothingOfAnother) {
  Json req = json::parse(R"({"name":"Bn Alwaha","slug":"bn-alwaha","template":"cafe","currency_code":"EGP",
    "timezone":"Africa/Cairo","tax_rate":0.14,"branch":{"name":"Dokki"},
    "owner":{"name":"Nour","email":"nour@bn-alwaha.example","password":"longenough"}})").value();
  const Answer made = call("POST", "/orgs/provision", req);
  ASSERT_EQ(made.status, 201) << made.body;
  const Json answer = json::parse(made.body).value();
  const std::string org = answer.find("org")->find("id")->text();
  const std::string branch = answer.find("branch_id")->text();
  const std::set<std::string> theirs = first_business_ids();
  const std::vector<std::string> routes = service_->with_server([](MockServer& s) { return s.routes(); });
  // The last month, as the pages ask for it.
  const std::string today = service_->with_server([](MockServer& s) { return s.db().now_iso().substr(0, 10); });
  const std::string from = service_->with_server(
      [](MockServer& s) { return iso(s.db().clock.now - std::chrono::hours(24 * 30)).substr(0, 10); });
  std::set<std::string> leaking;
  for (const std::string& route : routes) {
    if (route.rfind("GET ", 0) != 0 || route.find('{') != std::string::npos) continue;
    const std::string path = route.substr(4);
    // The businesses themselves, the platform's to choose among.
    if (path == "/orgs") continue;
    // Asked of the new branch, and of every branch (no branch named).
    for (const bool one_branch : {true, false}) {
      OrderedMap<std::vector<std::string>> query;
      query.set("org_id", {org});
      if (one_branch) query.set("branch_id", {branch});
      query.set("from", {from});
      query.set("to", {today});
      query.set("date", {today});
      query.set("month", {today.substr(0, 8) + "01"});
      const Answer a = call("GET", path, std::nullopt, query, org);
      if (a.status != 200) continue;
      for (const std::string& id : theirs) {
        if (a.body.find(id) != std::string::npos) {
          leaking.insert(path + (one_branch ? "" : " (every branch)") + ": " + id);
          break;
        }
      }
    }
  }
  // Nor a figure of another's: the new business's loyalty has earned nothing yet.
  OrderedMap<std::vector<std::string>> period;
  period.set("from", {from + "T00:00:00Z"});
  period.set("to", {today + "T23:59:59Z"});
  const Answer loyalty = call("GET", "/loyalty/analytics", std::nullopt, period, org);
  ASSERT_EQ(loyalty.status, 200) << loyalty.body;
  EXPECT_EQ(json::parse(loyalty.body).value().find("earned_points")->as_i64(), 0) << loyalty.body.substr(0, 300);
  EXPECT_TRUE(leaking.empty()) << [&] {
    std::string out;
    for (const auto& p : leaking) out += "\n  " + p;
    return out;
  }();
}

}  // namespace
}  // namespace palvo::app::mock
