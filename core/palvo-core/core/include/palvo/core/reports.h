#pragma once
// The dashboard's key figures: records of the summary and time series, and
// the pure conversions from the service's report answers.

#include "palvo/core_error.h"
#include "palvo/json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palvo {

struct DashboardItemSalesView {
  std::string name;
  int64_t quantity_sold = 0;
  int64_t revenue = 0;
  friend bool operator==(const DashboardItemSalesView&, const DashboardItemSalesView&) = default;
};

struct DashboardPaymentSliceView {
  std::string method;
  int64_t amount = 0;
  friend bool operator==(const DashboardPaymentSliceView&, const DashboardPaymentSliceView&) = default;
};

struct DashboardBranchRankView {
  std::string branch_name;
  int64_t total_revenue = 0;
  friend bool operator==(const DashboardBranchRankView&, const DashboardBranchRankView&) = default;
};

struct DashboardTimePointView {
  std::string period;
  int64_t revenue = 0;
  int64_t orders = 0;
  friend bool operator==(const DashboardTimePointView&, const DashboardTimePointView&) = default;
};

struct DashboardSummaryView {
  std::string branch_name;
  std::string currency_code;
  std::string from;
  std::string to;
  int64_t total_orders = 0;
  int64_t voided_orders = 0;
  int64_t subtotal = 0;
  int64_t total_discount = 0;
  int64_t total_tax = 0;
  int64_t total_revenue = 0;
  std::vector<DashboardItemSalesView> top_items;
  std::vector<DashboardItemSalesView> categories;
  std::vector<DashboardPaymentSliceView> payments;
  std::vector<DashboardBranchRankView> branches;
  friend bool operator==(const DashboardSummaryView&, const DashboardSummaryView&) = default;
};

namespace reports {

// A branch sales report answer (JSON text) to the summary; a body that is not
// the report record fails with the reader's message (callers prefix "decode: ").
Result<DashboardSummaryView> from_report_json(std::string_view body, std::string currency_code,
                                              std::string_view locale);
// An organisation comparison answer to the summary (sums, ranking, payments).
Result<DashboardSummaryView> from_comparison_json(std::string_view body, std::string currency_code);
// A time-series answer (JSON array of points) to its points.
Result<std::vector<DashboardTimePointView>> timepoints_from_json(std::string_view body);

// The translation named exactly by `locale` when it is non-blank text (trimmed), else `plain`.
std::string resolve_name(const json::Value* translations, std::string_view locale, const std::string& plain);
// Sums each method's amounts over the given "revenue_by_method" values; drops
// zero sums; largest first, equal amounts in key order. Sums saturate at the
// signed 64-bit limits instead of wrapping.
std::vector<DashboardPaymentSliceView> merge_payment_maps(const std::vector<const json::Value*>& maps);

}  // namespace reports
}  // namespace palvo
