// The staff discipline report's demo: drawn attendance counted per employee,
// ranked within the department, and the route's refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

// Every test gets a new database and server, with the core mocks registered ahead of the reports
// demo.
class Discipline : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse get(const std::vector<std::pair<std::string, std::string>>& query, Persona who = Persona::owner) {
    ApiRequest r{"GET", "/staff/discipline-report", {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    // Only the platform persona sends the organisation it is working in; the others go without the
    // header.
    if (who == Persona::platform) r.headers.set("X-Org-Id", SeedIds::cafe_org());
    return server->dispatch(r, who);
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Works each rank out again by comparing every pair in a department, independently of how the
// report ranks.
TEST_F(Discipline, EveryEmployeeCountedAndRankedWithinTheDepartment) {
  const MockResponse r = get({{"from", "2026-09-01"}, {"to", "2026-09-30"}});
  ASSERT_EQ(r.status, 200) << r.body;
  const Json body = json::parse(r.body).value();
  const auto rows = body.find("rows")->items();
  ASSERT_GT(rows.size(), 3u);
  std::map<std::string, std::vector<Json>> by_dept;
  for (const Json& row : rows) {
    // September has 30 days, so a larger sum would mean that some day was counted under two
    // headings.
    EXPECT_LE(int_of(row, "absent_days") + int_of(row, "late_days") + int_of(row, "present_days"), 30);
    by_dept[text_of(row, "department_id").value_or("")].push_back(row);
  }
  for (const auto& [dept, list] : by_dept) {
    for (const Json& a : list) {
      int64_t better = 0;
      for (const Json& b : list) {
        const auto key = [](const Json& x) {
          // Tuples compare from the left: absences first, then late days, then minutes. One
          // absence with no lateness ranks behind no absence with nine late days.
          return std::tuple(int_of(x, "absent_days"), int_of(x, "late_days"), int_of(x, "total_late_minutes"));
        };
        if (key(b) < key(a)) ++better;
      }
      // The rank is one more than the number of strictly better colleagues, so equals share a rank
      // and the next is skipped: two equal best and one behind them read 1, 1, 3.
      EXPECT_EQ(int_of(a, "rank_in_department"), better + 1) << dept;
    }
  }
  // The same request answers the same.
  EXPECT_EQ(get({{"from", "2026-09-01"}, {"to", "2026-09-30"}}).body, r.body);
  // Outside the drawn days there is nothing.
  const Json old = json::parse(get({{"from", "2025-01-01"}, {"to", "2025-01-31"}}).body).value();
  EXPECT_TRUE(old.find("rows")->items().empty());
}

TEST_F(Discipline, RefusalsNameTheirReason) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> query;
    const char* says;
  };
  // The cases cover a month written with one digit, a missing end, a backward range and a range
  // one day too wide.
  for (const Case& c : {Case{{{"from", "2026-9-01"}, {"to", "2026-09-30"}}, "are dates"},
                        Case{{{"from", "2026-09-01"}}, "are dates"},
                        Case{{{"from", "2026-09-02"}, {"to", "2026-09-01"}}, "RANGE_BACKWARDS"},
                        Case{{{"from", "2025-01-01"}, {"to", "2026-02-06"}}, "RANGE_TOO_WIDE"}}) {
    const MockResponse r = get(c.query);
    EXPECT_EQ(r.status, 400) << c.says;
    EXPECT_NE(r.body.find(c.says), std::string::npos) << r.body;
  }
  // The widest range accepted: 5 February 2026 is 400 days after 1 January 2025 (365 + 35), and
  // the last case above goes to 401.
  EXPECT_EQ(get({{"from", "2025-01-01"}, {"to", "2026-02-05"}}).status, 200);
  // A branch of another organisation than the one in scope, as the
  // platform's staff may name one, is refused in the service's words, once.
  const MockResponse other = get(
      {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"branch_id", SeedIds::bakehouse_branches().front()}},
      Persona::platform);
  EXPECT_EQ(other.status, 403);
  // The whole text is compared, so a "Forbidden: " prefix put on twice would fail.
  EXPECT_EQ(text_of(json::parse(other.body).value(), "error"), "Forbidden: Branch belongs to a different org");
}

}  // namespace
}  // namespace palvo::app::mock
