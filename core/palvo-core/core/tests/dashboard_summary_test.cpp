#include "palvo/core/dashboard_summary.h"
#include "palvo/http/api_client.h"
#include "palvo/testing/http_server.h"

#include <gtest/gtest.h>

namespace palvo {
namespace {

using testing::TestHttpServer;

constexpr const char* kComparison =
    R"({"org_id":"2d8c4b6a-0f3e-4b5c-8a7d-1e4f6a8b0c32","branches":[{"avg_order_value":700,)"
    R"("branch_id":"3e9d5c7b-1a4f-4c6d-9b8e-2f5a7b9c1d43","branch_name":"Main","total_orders":1,)"
    R"("total_revenue":700,"voided_orders":0,"void_rate_pct":0,"revenue_by_method":{"cash":700}}]})";

TEST(DashboardSummary, TheScopeChoosesTheReportAndTheAnswerIsCheckedBeforeReading) {
  TestHttpServer server;
  int status = 200;
  std::string type = "application/json";
  server.get(R"(/reports/orgs/([^/]+)/comparison)", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(status == 200 ? kComparison : R"({"message":"no such org"})", type);
  });
  server.start();
  auto api = http::ApiClient::with_device(server.base_url(), nullptr, "device-1", std::nullopt).value();
  api->set_bearer("tok");
  const OrgAndBranch org{"org 1", std::nullopt};

  auto view = reports::fetch_summary(*api, org, "EGP", "en", std::nullopt, "2024-05-02T00:00:00Z");
  ASSERT_TRUE(view.ok()) << view.error().to_string();
  EXPECT_EQ(view->currency_code, "EGP");
  ASSERT_EQ(view->branches.size(), 1u);
  EXPECT_EQ(view->branches[0].branch_name, "Main");
  auto seen = server.requests().back();
  EXPECT_EQ(seen.target, "/reports/orgs/org+1/comparison?to=2024-05-02+00%3A00%3A00+%2B00%3A00");
  EXPECT_EQ(seen.header("Authorization"), "Bearer tok");

  // An answer that is no failure, whatever its status, is read by its content type.
  for (const auto& [answer_status, answer_type] : {std::pair{200, "application/xml"}, std::pair{302, "text/plain"}}) {
    status = answer_status;
    type = answer_type;
    auto refused = reports::fetch_summary(*api, org, "EGP", "en", std::nullopt, std::nullopt);
    ASSERT_FALSE(refused.ok()) << type;
    EXPECT_EQ(refused.error().detail(), "decode: Received `" + type +
                                            "` content type response that cannot be converted to "
                                            "`models::OrgComparisonReport`");
  }

  status = 404;
  type = "application/json";
  auto missing = reports::fetch_summary(*api, org, "EGP", "en", std::nullopt, std::nullopt);
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().is_server());
  EXPECT_EQ(missing.error().status(), 404);
  EXPECT_EQ(missing.error().detail(), "no such org");
}

}  // namespace
}  // namespace palvo
