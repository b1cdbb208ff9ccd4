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

TEST(Reports, BranchReportWithTranslatedNames) {
  const char* body = R"({"branch_id":"b","branch_name":"Downtown","from":"2024-05-01T00:00:00.000+02:00","to":null,
    "total_orders":10,"voided_orders":1,"subtotal":900,"total_discount":10,"total_tax":140,"total_revenue":1030,
    "top_items":[{"item_name":"Tea","item_name_translations":{"ar":"  شاي "},"menu_item_id":"m","quantity_sold":3,"revenue":300},
                 {"item_name":" Cake ","item_name_translations":{"ar":"   "},"menu_item_id":"n","quantity_sold":1,"revenue":50}],
    "by_category":[{"category_name":null,"category_name_translations":null,"item_count":1,"items":[],"quantity_sold":1,"revenue":50}],
    "revenue_by_method":{"cash":1030}})";
  auto view = from_report_json(body, "EGP", "ar");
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
  EXPECT_EQ(from_report_json(body, "EGP", "ar-EG")->top_items[0].name, "Tea");
}

TEST(Reports, ComparisonSumsAndRanksStably) {
  const char* body = R"({"org_id":"o","branches":[
    {"avg_order_value":1,"branch_id":"1","branch_name":"A","total_orders":2,"total_revenue":100,"voided_orders":0,"void_rate_pct":0,"revenue_by_method":{"cash":100}},
    {"avg_order_value":1,"branch_id":"2","branch_name":"B","total_orders":3,"total_revenue":300,"voided_orders":1,"void_rate_pct":0.5,"revenue_by_method":{"cash":100}},
    {"avg_order_value":1,"branch_id":"3","branch_name":"C","total_orders":1,"total_revenue":100,"voided_orders":0,"void_rate_pct":0}]})";
  auto view = from_comparison_json(body, "EGP");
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

TEST(Reports, UnreadableAnswersNameTheFault) {
  EXPECT_EQ(from_report_json("[]", "", "en").error().detail(), "invalid type: expected struct BranchSalesReport");
  EXPECT_EQ(from_report_json(R"({"branch_id":"b"})", "", "en").error().detail(), "missing field `branch_name`");
  EXPECT_FALSE(from_report_json("not json", "", "en").ok());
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
