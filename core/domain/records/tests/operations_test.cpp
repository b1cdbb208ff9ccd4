// The generated client's requests and the frame's judgement of answers.
#include <gtest/gtest.h>

#include "palvo/records/operations.h"
#include "samples.h"

namespace palvo::records {
namespace {

using namespace samples;

TEST(Operations, Requests) {
  EXPECT_EQ(auth_api::get_my_permissions().target, "/auth/permissions");
  EXPECT_EQ(authz_api::get_my_authz(std::nullopt).target, "/authz/me");
  // Query values are form-encoded, so a space becomes +. Without a branch, as above, the ? is left
  // out as well.
  EXPECT_EQ(authz_api::get_my_authz("a b").target, "/authz/me?branch_id=a+b");
  // A slash inside an id becomes %2F, which keeps the id one path segment.
  reports_api::BranchSalesTimeseriesParams series{"a/b", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(reports_api::branch_sales_timeseries(series).target, "/reports/branches/a%2Fb/sales/timeseries");
  // In a query a timestamp has a space between date and time and a numeric offset even at zero,
  // unlike the T and Z of record texts. Its + must go out as %2B, since a bare + reads as a space.
  // The empty granularity is present and therefore still sent.
  series = {kU1, Timestamp::parse("2025-05-01T00:00:00+03:00"), Timestamp::parse("2025-05-02T00:00:00.5Z"), ""};
  EXPECT_EQ(reports_api::branch_sales_timeseries(series).target,
            "/reports/branches/" + kU1 +
                "/sales/timeseries?from=2025-05-01+00%3A00%3A00+%2B03%3A00&to=2025-05-02+00%3A00%3A00.500+%2B00%3A00"
                "&granularity=");
  EXPECT_EQ(reports_api::branch_sales({kU1, std::nullopt, std::nullopt, 10, std::nullopt}).target,
            "/reports/branches/" + kU1 + "/sales?limit=10");
  EXPECT_EQ(reports_api::org_branch_comparison({"o", std::nullopt, std::nullopt, std::nullopt}).target,
            "/reports/orgs/o/comparison");
  // false is a set value and is sent; std::nullopt is what leaves a parameter out.
  EXPECT_EQ(branches_api::list_branches({"o", models::BranchKind::Warehouse, false}).target,
            "/branches?org_id=o&kind=warehouse&include_warehouses=false");
  tills_api::ListTillsParams tills;
  tills.branch_id = "b";
  tills.status = "open";
  tills.page = 2;
  tills.per_page = 50;
  EXPECT_EQ(tills_api::list_tills(tills).target, "/tills/branches/b?status=open&page=2&per_page=50");
  // The approval travels in a header and leaves the target unchanged; without one, no header is
  // added.
  auto report = tills_api::get_till_report(kU2, "appr-1");
  EXPECT_EQ(report.target, "/tills/" + kU2 + "/report");
  // Stops the test if the count is off, because headers[0] below could then read past the end.
  ASSERT_EQ(report.headers.size(), 1u);
  EXPECT_EQ(report.headers[0], (std::pair<std::string, std::string>{"X-Palvo-Approval", "appr-1"}));
  EXPECT_TRUE(tills_api::get_till_report(kU2, std::nullopt).headers.empty());
}

TEST(Operations, Judgement) {
  const auto request = auth_api::get_my_permissions();
  using A = Answer<models::AuthPermissionsResponse>;
  // Gives `-` for an answer that is not a DecodeError, so a wrong kind of answer fails the
  // comparison instead of making std::get throw.
  auto decode = [](const A& a) { return std::holds_alternative<DecodeError>(a) ? std::get<DecodeError>(a).message : "-"; };
  const std::string json = "application/json; charset=utf-8";

  A ok = judge<models::AuthPermissionsResponse>(request, 200, json, "{\"permissions\":[]} \r\n");
  EXPECT_TRUE(std::holds_alternative<models::AuthPermissionsResponse>(ok));
  // A 302 is decoded like a 200: this redirect does not count as an error.
  A redirect = judge<models::AuthPermissionsResponse>(request, 302, "application/json", "{\"permissions\":[]}");
  EXPECT_TRUE(std::holds_alternative<models::AuthPermissionsResponse>(redirect));
  // A missing content type is treated as application/octet-stream, so the body is not decoded
  // although it would fit.
  EXPECT_EQ(decode(judge<models::AuthPermissionsResponse>(request, 200, std::nullopt, "{\"permissions\":[]}")),
            "Received `application/octet-stream` content type response that cannot be converted to "
            "`models::AuthPermissionsResponse`");
  EXPECT_EQ(decode(judge<models::AuthPermissionsResponse>(request, 200, "text/plain", "hi")),
            "Received `text/plain` content type response that cannot be converted to `models::AuthPermissionsResponse`");
  EXPECT_EQ(decode(judge<models::AuthPermissionsResponse>(request, 204, json, "")), "EOF while parsing a value at line 1 column 0");
  // The first object fills columns 1 to 18 and a space column 19, so the second one begins at
  // column 20.
  EXPECT_EQ(decode(judge<models::AuthPermissionsResponse>(request, 200, json, "{\"permissions\":[]} {}")),
            "trailing characters at line 1 column 20");
  EXPECT_EQ(decode(judge<models::AuthPermissionsResponse>(request, 200, json, "{}")),
            "missing field `permissions` at line 1 column 2");

  // For this error status the content type does not matter: a body sent as text/html is still read
  // as ErrorBody.
  A not_found = judge<models::AuthPermissionsResponse>(request, 404, "text/html", "{\"error\":\"not_found\"}");
  ASSERT_TRUE(std::holds_alternative<ResponseContent>(not_found));
  const auto& content = std::get<ResponseContent>(not_found);
  EXPECT_EQ(content.status, 404);
  ASSERT_TRUE(content.typed_error && std::holds_alternative<models::ErrorBody>(*content.typed_error));
  EXPECT_EQ(std::get<models::ErrorBody>(*content.typed_error).error, "not_found");
  // Valid JSON that does not fit ErrorBody is kept as a plain json::Value. A body that is not
  // JSON, as in the 599 case, leaves typed_error empty and survives in body_text.
  A server = judge<models::AuthPermissionsResponse>(request, 500, json, "{\"message\":\"x\"}");
  ASSERT_TRUE(std::get<ResponseContent>(server).typed_error);
  EXPECT_TRUE(std::holds_alternative<json::Value>(*std::get<ResponseContent>(server).typed_error));
  A broken = judge<models::AuthPermissionsResponse>(request, 599, json, "oops");
  EXPECT_FALSE(std::get<ResponseContent>(broken).typed_error);
  EXPECT_EQ(std::get<ResponseContent>(broken).body_text, "oops");
  // Error statuses end at 599, so 600 is decoded like a 200.
  A beyond = judge<models::AuthPermissionsResponse>(request, 600, json, "{\"permissions\":[]}");
  EXPECT_TRUE(std::holds_alternative<models::AuthPermissionsResponse>(beyond));
}

}  // namespace
}  // namespace palvo::records
