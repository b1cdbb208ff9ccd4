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

// Reads the members a record needs, failing with a message that names the member.
class Reader {
 public:
  Reader(const Value& v, std::string record) : v_(v), record_(std::move(record)) {}

  bool object() {
    if (!v_.is_object()) return fail("invalid type: expected struct " + record_);
    return true;
  }
  const Value* required(std::string_view key) {
    const Value* m = v_.find(key);
    if (!m) fail("missing field `" + std::string(key) + "`");
    return m;
  }
  bool int64(std::string_view key, int64_t& out) {
    const Value* m = required(key);
    if (!m) return false;
    auto n = m->as_i64();
    if (!n) return fail("invalid type for `" + std::string(key) + "`: expected i64");
    out = *n;
    return true;
  }
  bool text(std::string_view key, std::string& out, bool nullable = false) {
    const Value* m = v_.find(key);
    if (!m) {
      if (nullable) return true;
      return fail("missing field `" + std::string(key) + "`");
    }
    if (m->is_null() && nullable) return true;
    if (!m->is_string()) return fail("invalid type for `" + std::string(key) + "`: expected a string");
    out = m->text();
    return true;
  }
  // Optional date-time with offset: missing or null gives empty text.
  bool date_time(std::string_view key, std::string& out) {
    const Value* m = v_.find(key);
    if (!m || m->is_null()) return true;
    if (!m->is_string()) return fail("invalid type for `" + std::string(key) + "`: expected a date-time");
    auto t = timefmt::parse_rfc3339(m->text());
    if (!t) return fail("input contains invalid characters in `" + std::string(key) + "`");
    out = timefmt::to_rfc3339(*t);
    return true;
  }
  bool array(std::string_view key, const json::Array*& out) {
    const Value* m = required(key);
    if (!m) return false;
    if (!m->is_array()) return fail("invalid type for `" + std::string(key) + "`: expected a sequence");
    out = &m->items();
    return true;
  }
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

 private:

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  const Value& v_;
  std::string record_;
  std::string error_;
};

Result<Value> parse_body(std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed) return CoreError::internal(parsed.error().to_string());
  return std::move(parsed.value());
}

std::optional<std::string> read_item(const Value& v, std::string_view locale, bool category,
                                     DashboardItemSalesView& out) {
  Reader r(v, category ? "CategorySales" : "ItemSales");
  if (!r.object()) return r.error();
  std::string plain;
  if (category) {
    r.text("category_name", plain, /*nullable=*/true);
  } else {
    r.text("item_name", plain);
  }
  r.int64("quantity_sold", out.quantity_sold);
  r.int64("revenue", out.revenue);
  if (!r.ok()) return r.error();
  out.name = resolve_name(v.find(category ? "category_name_translations" : "item_name_translations"), locale, plain);
  return std::nullopt;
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
  auto parsed = parse_body(body);
  if (!parsed.ok()) return parsed.error();
  const Value& v = parsed.value();
  DashboardSummaryView out;
  Reader r(v, "BranchSalesReport");
  if (!r.object()) return CoreError::internal(r.error());
  std::string branch_id;
  r.text("branch_id", branch_id);
  r.text("branch_name", out.branch_name);
  r.int64("total_orders", out.total_orders);
  r.int64("voided_orders", out.voided_orders);
  r.int64("subtotal", out.subtotal);
  r.int64("total_discount", out.total_discount);
  r.int64("total_tax", out.total_tax);
  r.int64("total_revenue", out.total_revenue);
  r.date_time("from", out.from);
  r.date_time("to", out.to);
  const json::Array* top = nullptr;
  const json::Array* by_category = nullptr;
  r.array("top_items", top);
  r.array("by_category", by_category);
  if (!r.ok()) return CoreError::internal(r.error());
  for (const auto& item : *top) {
    DashboardItemSalesView view;
    if (auto err = read_item(item, locale, false, view)) return CoreError::internal(*err);
    out.top_items.push_back(std::move(view));
  }
  for (const auto& item : *by_category) {
    DashboardItemSalesView view;
    if (auto err = read_item(item, locale, true, view)) return CoreError::internal(*err);
    out.categories.push_back(std::move(view));
  }
  out.payments = merge_payment_maps({v.find("revenue_by_method")});
  out.currency_code = std::move(currency_code);
  return out;
}

Result<DashboardSummaryView> from_comparison_json(std::string_view body, std::string currency_code) {
  auto parsed = parse_body(body);
  if (!parsed.ok()) return parsed.error();
  const Value& v = parsed.value();
  DashboardSummaryView out;
  Reader r(v, "OrgComparisonReport");
  if (!r.object()) return CoreError::internal(r.error());
  std::string org_id;
  r.text("org_id", org_id);
  r.date_time("from", out.from);
  r.date_time("to", out.to);
  const json::Array* branches = nullptr;
  r.array("branches", branches);
  if (!r.ok()) return CoreError::internal(r.error());
  std::vector<const Value*> maps;
  for (const auto& b : *branches) {
    Reader br(b, "BranchComparison");
    DashboardBranchRankView rank;
    int64_t orders = 0, voided = 0;
    if (br.object()) {
      br.text("branch_name", rank.branch_name);
      br.int64("total_revenue", rank.total_revenue);
      br.int64("total_orders", orders);
      br.int64("voided_orders", voided);
    }
    if (!br.ok()) return CoreError::internal(br.error());
    out.total_orders = saturating_add(out.total_orders, orders);
    out.voided_orders = saturating_add(out.voided_orders, voided);
    out.total_revenue = saturating_add(out.total_revenue, rank.total_revenue);
    maps.push_back(b.find("revenue_by_method"));
    out.branches.push_back(std::move(rank));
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
