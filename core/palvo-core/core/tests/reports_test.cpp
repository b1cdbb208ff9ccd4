#include "palvo/core/reports.h"

#include <gtest/gtest.h>

namespace palvo::reports {
namespace {

TEST(Reports, PaymentSlicesSumSortAndDropZeros) {
  auto v = json::parse(R"({"cash":1500,"card":" 2500 ","wallet":0,"other":null,"tip":4.2})").value();
  auto w = json::parse(R"({"x":"4.2","a":12.5,"b":-12.5,"c":"+7","big":18446744073709551615})").value();
  auto slices = merge_payment_maps({&v, nullptr});
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0], (DashboardPaymentSliceView{"card", 2500}));
  EXPECT_EQ(slices[1], (DashboardPaymentSliceView{"cash", 1500}));
  EXPECT_EQ(slices[2], (DashboardPaymentSliceView{"tip", 4}));
  slices = merge_payment_maps({&w});
  ASSERT_EQ(slices.size(), 4u);
  EXPECT_EQ(slices[0], (DashboardPaymentSliceView{"big", INT64_MAX}));
  EXPECT_EQ(slices[1], (DashboardPaymentSliceView{"a", 13}));
  EXPECT_EQ(slices[2], (DashboardPaymentSliceView{"c", 7}));
  EXPECT_EQ(slices[3], (DashboardPaymentSliceView{"b", -13}));
  // Sums saturate rather than wrap.
  auto huge = json::parse(R"({"m":9223372036854775807})").value();
  EXPECT_EQ(merge_payment_maps({&huge, &huge})[0].amount, INT64_MAX);
}

TEST(Reports, EqualAmountsKeepKeyOrder) {
  auto v = json::parse(R"({"zeta":5,"alpha":5})").value();
  auto slices = merge_payment_maps({&v});
  EXPECT_EQ(slices[0].method, "alpha");
  EXPECT_EQ(slices[1].method, "zeta");
}

constexpr const char* kBranchReport =
    R"({"branch_id":"6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90","branch_name":"Downtown","from":"2024-05-01T00:00:00.000+02:00","to":null,
    "total_orders":10,"voided_orders":1,"subtotal":900,"total_discount":10,"total_tax":140,"total_revenue":1030,
    "top_items":[{"item_name":"Tea","item_name_translations":{"ar":"  شاي "},"menu_item_id":"0b6a2f4e-8d1c-4f3a-a5e7-9c2d4b6f8a10","quantity_sold":3,"revenue":300},
                 {"item_name":" Cake ","item_name_translations":{"ar":"   "},"menu_item_id":"1c7b3a5f-9e2d-4a4b-b6f8-0d3e5c7a9b21","quantity_sold":1,"revenue":50}],
    "by_category":[{"category_name":null,"category_name_translations":null,"item_count":1,"items":[],"quantity_sold":1,"revenue":50}],
    "revenue_by_method":{"cash":1030}})";

constexpr const char* kComparison = R"({"org_id":"2d8c4b6a-0f3e-4b5c-8a7d-1e4f6a8b0c32","branches":[
    {"avg_order_value":1,"branch_id":"3e9d5c7b-1a4f-4c6d-9b8e-2f5a7b9c1d43","branch_name":"A","total_orders":2,"total_revenue":100,"voided_orders":0,"void_rate_pct":0,"revenue_by_method":{"cash":100}},
    {"avg_order_value":1,"branch_id":"4f0e6d8c-2b5a-4d7e-8c9f-3a6b8c0d2e54","branch_name":"B","total_orders":3,"total_revenue":300,"voided_orders":1,"void_rate_pct":12.5,"revenue_by_method":{"cash":100}},
    {"avg_order_value":1,"branch_id":"5a1f7e9d-3c6b-4e8f-9d0a-4b7c9d1e3f65","branch_name":"C","total_orders":1,"total_revenue":100,"voided_orders":0,"void_rate_pct":0,"revenue_by_method":null}]})";

// `text` with the first occurrence of `from` replaced by `to`.
std::string with(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Reports, BranchReportWithTranslatedNames) {
  auto view = from_report_json(kBranchReport, "EGP", "ar");
  ASSERT_TRUE(view.ok()) << view.error().to_string();
  EXPECT_EQ(view->branch_name, "Downtown");
  EXPECT_EQ(view->from, "2024-05-01T00:00:00+02:00");
  EXPECT_EQ(view->to, "");
  EXPECT_EQ(view->top_items[0].name, "شاي");
  EXPECT_EQ(view->top_items[1].name, " Cake ");
  EXPECT_EQ(view->categories[0].name, "");
  EXPECT_EQ(view->payments.size(), 1u);
  EXPECT_EQ(view->currency_code, "EGP");
  // "ar-EG" does not pick the "ar" member.
  EXPECT_EQ(from_report_json(kBranchReport, "EGP", "ar-EG")->top_items[0].name, "Tea");
  // Revenue by method sent as null is no payment mix.
  auto no_mix = from_report_json(with(kBranchReport, R"({"cash":1030})", "null"), "EGP", "en");
  ASSERT_TRUE(no_mix.ok()) << no_mix.error().to_string();
  EXPECT_TRUE(no_mix->payments.empty());
}

TEST(Reports, ComparisonSumsAndRanksStably) {
  auto view = from_comparison_json(kComparison, "EGP");
  ASSERT_TRUE(view.ok()) << view.error().to_string();
  EXPECT_EQ(view->total_orders, 6);
  EXPECT_EQ(view->voided_orders, 1);
  EXPECT_EQ(view->total_revenue, 500);
  ASSERT_EQ(view->branches.size(), 3u);
  EXPECT_EQ(view->branches[0].branch_name, "B");
  EXPECT_EQ(view->branches[1].branch_name, "A");
  EXPECT_EQ(view->branches[2].branch_name, "C");
  EXPECT_EQ(view->payments, (std::vector<DashboardPaymentSliceView>{{"cash", 200}}));
}

// Both reports are read whole by their records: a member the service always
// sends, missing or of the wrong kind, fails the answer naming it.
TEST(Reports, UnreadableAnswersNameTheFault) {
  const std::string report = kBranchReport, comparison = kComparison;
  const struct {
    const char* what;
    bool branch;  // the branch report, else the comparison
    std::string body;
    const char* names;
  } refused[] = {
      {"no revenue by method", true, with(report, R"("revenue_by_method":)", R"("spare":)"), "missing field `revenue_by_method`"},
      {"a branch row without revenue by method", false, with(comparison, R"(,"revenue_by_method":null)", ""),
       "missing field `revenue_by_method`"},
      {"top items null", true, with(report, R"("top_items":[)", R"("top_items":null,"x":[)"), "invalid type: null, expected a sequence"},
      {"orders written 12.0", true, with(report, R"("total_orders":10)", R"("total_orders":12.0)"), "12"},
      {"an item without its translations", true, with(report, R"("item_name_translations":{"ar":"   "},)", ""),
       "missing field `item_name_translations`"},
      {"a branch id that is no UUID", true, with(report, "6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90", "b"), "UUID"},
      {"an average with a fraction", false, with(comparison, R"("avg_order_value":1,)", R"("avg_order_value":1250.5,)"),
       "1250.5"},
      {"a void rate written as text", false, with(comparison, R"("void_rate_pct":12.5)", R"("void_rate_pct":"12.5")"),
       "expected f64"},
      {"no branches", false, R"({"org_id":"2d8c4b6a-0f3e-4b5c-8a7d-1e4f6a8b0c32"})", "missing field `branches`"},
      {"a number for the report", true, "7", "expected struct BranchSalesReport"},
      {"only the branch id", true, R"({"branch_id":"6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90"})",
       "missing field `branch_name`"},
      {"not JSON", true, "not json", ""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto r = c.branch ? from_report_json(c.body, "", "en") : from_comparison_json(c.body, "");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().detail().find(c.names), std::string::npos) << r.error().detail();
  }
}

TEST(Reports, TimeSeriesPointsAreReadWhole) {
  const std::string full =
      R"({"addons":0,"discount":0,"line_items":3,"orders":2,"period":"2024-05","revenue":5,)"
      R"("revenue_by_method":null,"tax":1,"voided":0)";
  auto points = timepoints_from_json("[" + full + "}]");
  ASSERT_TRUE(points.ok()) << points.error().to_string();
  EXPECT_EQ(points->at(0), (DashboardTimePointView{"2024-05", 5, 2}));
  EXPECT_TRUE(timepoints_from_json("[]").ok());
  const struct {
    const char* what;
    std::string body;
    const char* names;
  } refused[] = {
      {"only the shown members", R"([{"period":"p","revenue":5,"orders":1}])", "addons"},
      {"no revenue by method", "[" + full.substr(0, full.find(R"(,"revenue_by_method")")) + R"(,"tax":1,"voided":0}])",
       "revenue_by_method"},
      {"revenue with a fraction", R"([{"addons":0,"discount":0,"line_items":3,"orders":2,"period":"p","revenue":1.5,)"
                                  R"("revenue_by_method":null,"tax":1,"voided":0}])",
       "1.5"},
      {"orders written 3.0", R"([{"addons":0,"discount":0,"line_items":3,"orders":3.0,"period":"p","revenue":1,)"
                             R"("revenue_by_method":null,"tax":1,"voided":0}])",
       ""},
      {"an object for the list", "{}", "sequence"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto r = timepoints_from_json(c.body);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().detail().find(c.names), std::string::npos) << r.error().detail();
  }
}

}  // namespace
}  // namespace palvo::reports
