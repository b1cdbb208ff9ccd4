#include "palvo/core/reports.h"
#include "palvo/numbers.h"

#include "palvo/core/timefmt.h"
#include "palvo/records/models/report_records.h"
#include "palvo/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace palvo::reports {
namespace {

using json::Value;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax : kMin;
  return out;
}

// A report's period bound as the summary writes it; empty when it has none.
std::string bound_text(const records::ThreeState<records::Timestamp>& bound) {
  const records::Timestamp* t = bound.get();
  if (t == nullptr) return {};
  auto parsed = timefmt::parse_rfc3339(t->to_string());
  return parsed ? timefmt::to_rfc3339(*parsed) : t->to_string();
}

int64_t amount_of(const Value& v) {
  if (v.is_number()) {
    if (auto i = v.as_i64()) return *i;
    if (v.is_integer()) return v.text().starts_with('-') ? kMin : kMax;
    double d = v.as_double().value_or(0.0);
    double r = std::round(d);  // halves away from zero
    if (!(r == r)) return 0;
    if (r >= 9.2233720368547758e18) return kMax;
    if (r <= -9.2233720368547758e18) return kMin;
    return palvo::numbers::whole_number<int64_t>(r, palvo::numbers::Round::TowardZero);
  }
  if (v.is_string()) {
    std::string_view s = v.text();
    s = text::trim_ascii(s);
    if (s.empty()) return 0;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
      negative = s.front() == '-';
      s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    uint64_t acc = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return 0;
      if (acc > (UINT64_MAX - static_cast<uint64_t>(c - '0')) / 10) return 0;
      acc = acc * 10 + static_cast<uint64_t>(c - '0');
    }
    if (negative) return acc > static_cast<uint64_t>(kMax) + 1 ? 0 : static_cast<int64_t>(0 - acc);
    return acc > static_cast<uint64_t>(kMax) ? 0 : static_cast<int64_t>(acc);
  }
  return 0;
}

}  // namespace

std::string resolve_name(const Value* translations, std::string_view locale, const std::string& plain) {
  if (translations && translations->is_object()) {
    if (const Value* t = translations->find(locale); t && t->is_string()) {
      const std::string_view s = text::trim_ascii(t->text());
      if (!s.empty()) return std::string(s);
    }
  }
  return plain;
}

std::vector<DashboardPaymentSliceView> merge_payment_maps(const std::vector<const Value*>& maps) {
  std::map<std::string, int64_t> sums;
  for (const Value* m : maps) {
    if (!m || !m->is_object()) continue;
    for (const auto& [method, amount] : m->members()) {
      int64_t& sum = sums[method];
      sum = saturating_add(sum, amount_of(amount));
    }
  }
  std::vector<DashboardPaymentSliceView> slices;
  for (const auto& [method, sum] : sums) {
    if (sum != 0) slices.push_back({method, sum});
  }
  std::stable_sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.amount > b.amount; });
  return slices;
}

Result<DashboardSummaryView> from_report_json(std::string_view body, std::string currency_code,
                                              std::string_view locale) {
  // The report is read whole by its record: one missing any member the
  // service always sends (the revenue by method among them) fails the answer.
  auto read = records::read_text<records::models::BranchSalesReport>(body);
  if (!read.ok()) return CoreError::internal(read.error().to_string());
  const records::models::BranchSalesReport& report = read.value();
  DashboardSummaryView out;
  out.branch_name = report.branch_name;
  out.total_orders = report.total_orders;
  out.voided_orders = report.voided_orders;
  out.subtotal = report.subtotal;
  out.total_discount = report.total_discount;
  out.total_tax = report.total_tax;
  out.total_revenue = report.total_revenue;
  out.from = bound_text(report.from);
  out.to = bound_text(report.to);
  for (const auto& item : report.top_items) {
    out.top_items.push_back(
        {resolve_name(&item.item_name_translations, locale, item.item_name), item.quantity_sold, item.revenue});
  }
  for (const auto& category : report.by_category) {
    const std::string plain = category.category_name.get() ? *category.category_name.get() : std::string();
    out.categories.push_back(
        {resolve_name(&category.category_name_translations, locale, plain), category.quantity_sold, category.revenue});
  }
  out.payments = merge_payment_maps({report.revenue_by_method ? &*report.revenue_by_method : nullptr});
  out.currency_code = std::move(currency_code);
  return out;
}

Result<DashboardSummaryView> from_comparison_json(std::string_view body, std::string currency_code) {
  auto read = records::read_text<records::models::OrgComparisonReport>(body);
  if (!read.ok()) return CoreError::internal(read.error().to_string());
  const records::models::OrgComparisonReport& report = read.value();
  DashboardSummaryView out;
  out.from = bound_text(report.from);
  out.to = bound_text(report.to);
  std::vector<const Value*> maps;
  for (const auto& branch : report.branches) {
    out.total_orders = saturating_add(out.total_orders, branch.total_orders);
    out.voided_orders = saturating_add(out.voided_orders, branch.voided_orders);
    out.total_revenue = saturating_add(out.total_revenue, branch.total_revenue);
    maps.push_back(branch.revenue_by_method ? &*branch.revenue_by_method : nullptr);
    out.branches.push_back({branch.branch_name, branch.total_revenue});
  }
  std::stable_sort(out.branches.begin(), out.branches.end(),
                   [](const auto& a, const auto& b) { return a.total_revenue > b.total_revenue; });
  out.payments = merge_payment_maps(maps);
  out.currency_code = std::move(currency_code);
  return out;
}

Result<std::vector<DashboardTimePointView>> timepoints_from_json(std::string_view body) {
  // Each point is read whole by its record: a point missing any member the
  // service always sends (tax, voided, revenue by method ...) fails the answer.
  auto read = records::read_text<std::vector<records::models::TimeseriesPoint>>(body);
  if (!read.ok()) return CoreError::internal(read.error().to_string());
  std::vector<DashboardTimePointView> points;
  points.reserve(read->size());
  for (auto& p : read.value()) points.push_back({std::move(p.period), p.revenue, p.orders});
  return points;
}

}  // namespace palvo::reports
