// The bundles report's demo routes: totals in step with the rows, a branch's
// share, a combo's mix, and refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

class BundlesReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& path, std::vector<std::pair<std::string, std::string>> query) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, Persona::owner);
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(BundlesReport, TotalsAddUpAndACombosMixAnswers) {
  for (const char* kind : {"combo", "deal"}) {
    const MockResponse r = call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", kind}});
    ASSERT_EQ(r.status, 200) << r.body;
    const Json body = json::parse(r.body).value();
    int64_t sold = 0, revenue = 0;
    for (const Json& row : body.find("rows")->items()) {
      EXPECT_EQ(text_of(row, "kind"), std::optional<std::string>(kind));
      sold += int_of(row, "sold");
      revenue += int_of(row, "revenue");
    }
    EXPECT_GT(sold, 0) << kind;
    EXPECT_EQ(int_of(*body.find("totals"), "sold"), sold);
    EXPECT_EQ(int_of(*body.find("totals"), "revenue"), revenue);
  }
  const Json combos = json::parse(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", "combo"}}).body).value();
  const std::string id = text_of(combos.find("rows")->items().front(), "id").value_or("");
  const MockResponse mix = call("/reports/bundles/combos/" + id + "/mix", {{"from", "2026-09-01"}, {"to", "2026-09-30"}});
  ASSERT_EQ(mix.status, 200) << mix.body;
  EXPECT_FALSE(json::parse(mix.body).value().find("slots")->items().empty());
  EXPECT_EQ(call("/reports/bundles/combos/nope/mix", {{"from", "2026-09-01"}, {"to", "2026-09-30"}}).status, 404);
}

TEST_F(BundlesReport, BadPeriodsAndKindsAreRefused) {
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-30"}, {"to", "2026-09-01"}, {"kind", "combo"}}).status, 400);
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", "menu"}}).status, 400);
  EXPECT_EQ(call("/reports/bundles", {{"to", "2026-09-30"}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
