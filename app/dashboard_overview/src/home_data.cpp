#include "palvo/app/overview/home_data.h"

#include "palvo/api/api_codec.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::overview {

namespace {

Json method_map(const Json* v) {
  return v ? *v : Json();
}

template <typename T>
Future<T> get(Ref& ref, const std::string& operation, const std::string& path,
              OrderedMap<std::vector<std::string>> query, T (*read)(const Json&)) {
  ApiRequest request{"GET", path, std::move(query), std::nullopt, {}, {}};
  return ref.read(transportProvider)->send(request).then([operation, read](const ApiResponse& response) {
    return decode_response(response, operation, [read, operation](const std::optional<Json>& json) {
      return read(dec_json_map(json ? &*json : nullptr, operation));
    });
  });
}

std::vector<TimeseriesPoint> read_series(const std::optional<Json>& json) {
  // An empty answer is a broken answer, not an empty series.
  if (!json || !json->is_array()) decode_error("TimeseriesPoint[]", "a list", json ? &*json : nullptr);
  return dec_list(&*json, "TimeseriesPoint[]", [](const Json* item, const std::string& path) {
    const Json& o = dec_json_map(item, path);
    return TimeseriesPoint{dec_string(o.find("period"), "TimeseriesPoint.period"),
                           dec_int(o.find("revenue"), "TimeseriesPoint.revenue")};
  });
}

}  // namespace

BranchComparison BranchComparison::from_json(const Json& o) {
  BranchComparison b;
  b.branch_id = dec_string(o.find("branch_id"), "BranchComparison.branch_id");
  b.branch_name = dec_string(o.find("branch_name"), "BranchComparison.branch_name");
  b.total_revenue = dec_int(o.find("total_revenue"), "BranchComparison.total_revenue");
  b.total_orders = dec_int(o.find("total_orders"), "BranchComparison.total_orders");
  b.voided_orders = dec_int(o.find("voided_orders"), "BranchComparison.voided_orders");
  b.total_tips = dec_int_n(o.find("total_tips"), "BranchComparison.total_tips");
  b.revenue_by_method = method_map(o.find("revenue_by_method"));
  return b;
}

OrgComparisonReport OrgComparisonReport::from_json(const Json& o) {
  OrgComparisonReport r;
  r.branches = dec_list(
      o.find("branches"), "OrgComparisonReport.branches",
      [](const Json* item, const std::string& path) { return BranchComparison::from_json(dec_json_map(item, path)); });
  return r;
}

BranchSalesReport BranchSalesReport::from_json(const Json& o) {
  BranchSalesReport r;
  r.total_revenue = dec_int(o.find("total_revenue"), "BranchSalesReport.total_revenue");
  r.total_orders = dec_int(o.find("total_orders"), "BranchSalesReport.total_orders");
  r.voided_orders = dec_int(o.find("voided_orders"), "BranchSalesReport.voided_orders");
  r.total_tips = dec_int_n(o.find("total_tips"), "BranchSalesReport.total_tips");
  r.revenue_by_method = method_map(o.find("revenue_by_method"));
  return r;
}

std::string RangeKey::str() const {
  return from + "\n" + id + "\n" + to;
}

RangeKey RangeKey::parse(const std::string& key) {
  RangeKey k;
  const auto a = key.find('\n');
  const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
  if (b == std::string::npos) return k;
  k.from = key.substr(0, a);
  k.id = key.substr(a + 1, b - a - 1);
  const auto c = key.find('\n', b + 1);
  k.to = key.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
  return k;
}

FutureProvider<OrgComparisonReport> homeComparisonProvider(
    "homeComparisonProvider", [](Ref& ref) -> Future<OrgComparisonReport> {
      web_cache(ref);
      const RangeKey k = RangeKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, "/reports/orgs/" + k.id + "/comparison");
      return get<OrgComparisonReport>(ref, "org_branch_comparison",
                                      "/reports/orgs/" + path_segment(k.id) + "/comparison",
                                      {{"from", {k.from}}, {"to", {k.to}}}, &OrgComparisonReport::from_json);
    });

FutureProvider<BranchSalesReport> homeBranchSalesProvider(
    "homeBranchSalesProvider", [](Ref& ref) -> Future<BranchSalesReport> {
      web_cache(ref);
      const RangeKey k = RangeKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, "/reports/branches/" + k.id + "/sales");
      return get<BranchSalesReport>(ref, "branch_sales", "/reports/branches/" + path_segment(k.id) + "/sales",
                                    {{"from", {k.from}}, {"to", {k.to}}}, &BranchSalesReport::from_json);
    });

FutureProvider<std::vector<TimeseriesPoint>> homeTimeseriesProvider(
    "homeTimeseriesProvider", [](Ref& ref) -> Future<std::vector<TimeseriesPoint>> {
      web_cache(ref);
      const std::string& key = ref.key();
      const auto cut = key.rfind('\n');
      const RangeKey k = RangeKey::parse(key.substr(0, cut));
      const std::string granularity = cut == std::string::npos ? "daily" : key.substr(cut + 1);
      ref.watch(realtimeEpochProvider, "/reports/branches/" + k.id + "/sales/timeseries");
      ApiRequest request{"GET",
                         "/reports/branches/" + path_segment(k.id) + "/sales/timeseries",
                         {{"from", {k.from}}, {"to", {k.to}}, {"granularity", {granularity}}},
                         std::nullopt,
                         {},
                         {}};
      return ref.read(transportProvider)->send(request).then([](const ApiResponse& response) {
        return decode_response(response, "branch_sales_timeseries", read_series);
      });
    });

int64_t HomeKpis::avg_ticket() const {
  if (orders < 1) return 0;
  // Half up on non-negative totals; a negative total rounds towards +inf at .5 too.
  const int64_t q = revenue / orders;
  const int64_t r = revenue % orders;
  if (r >= 0) return 2 * r >= orders ? q + 1 : q;
  return -2 * r > orders ? q - 1 : q;
}

std::vector<std::pair<std::string, int64_t>> sum_method_maps(const std::vector<const Json*>& values) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const Json* v : values) {
    if (!v || !v->is_object()) continue;
    for (const auto& [key, amount] : v->members()) {
      int64_t n = 0;
      if (amount.is_number()) {
        const double d = amount.as_double().value_or(0);
        // Halves away from zero; anything beyond what an amount can hold counts as 0.
        if (std::isfinite(d) && std::fabs(d) < 9.0e15) n = static_cast<int64_t>(std::llround(d));
      }
      auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == key; });
      if (it == out.end())
        out.emplace_back(key, n);
      else
        it->second += n;
    }
  }
  return out;
}

std::vector<PaymentSlice> payment_slices(const std::vector<std::pair<std::string, int64_t>>& totals) {
  std::vector<PaymentSlice> out;
  for (const auto& [method, value] : totals) {
    if (value > 0) out.push_back({method, value});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PaymentSlice& a, const PaymentSlice& b) { return a.value > b.value; });
  return out;
}

std::vector<RankedBranch> rank_branches(const std::vector<BranchComparison>& branches) {
  int64_t top = 1;
  for (const auto& b : branches) top = std::max(top, b.total_revenue);
  std::vector<BranchComparison> sorted = branches;
  std::stable_sort(sorted.begin(), sorted.end(), [](const BranchComparison& a, const BranchComparison& b) {
    return a.total_revenue > b.total_revenue;
  });
  if (sorted.size() > 6) sorted.resize(6);
  std::vector<RankedBranch> out;
  for (auto& b : sorted) {
    const double pct = static_cast<double>(b.total_revenue) / static_cast<double>(top);
    out.push_back({pct, std::move(b)});
  }
  return out;
}

const std::vector<BranchComparison>& HomeData::branches() const {
  static const std::vector<BranchComparison> none;
  return comparison.value ? comparison.value->branches : none;
}

HomeKpis HomeData::kpis() const {
  if (branch_id && branch_sales.value) {
    const auto& r = *branch_sales.value;
    return {r.total_revenue, r.total_orders, r.voided_orders, r.total_tips.value_or(0)};
  }
  HomeKpis k;
  for (const auto& b : branches()) {
    k.revenue += b.total_revenue;
    k.orders += b.total_orders;
    k.voided += b.voided_orders;
    k.tips += b.total_tips.value_or(0);
  }
  return k;
}

bool HomeData::kpi_loading() const {
  return branch_id ? branch_sales.awaiting_first() : comparison.awaiting_first();
}

bool HomeData::payments_failed() const {
  return branch_id ? branch_sales.failed : comparison.failed;
}

std::vector<PaymentSlice> HomeData::payments() const {
  std::vector<const Json*> values;
  if (branch_id) {
    if (branch_sales.value) values.push_back(&branch_sales.value->revenue_by_method);
  } else {
    for (const auto& b : branches()) values.push_back(&b.revenue_by_method);
  }
  return payment_slices(sum_method_maps(values));
}

std::optional<std::string> HomeData::branch_name() const {
  if (!branch_id) return std::nullopt;
  for (const auto& b : branches()) {
    if (b.branch_id == *branch_id) return b.branch_name;
  }
  return std::nullopt;
}

std::pair<std::string, std::optional<std::string>> timezone_label(const std::string& zone) {
  if (zone == "Africa/Cairo") return {"common.cairoTime", std::nullopt};
  std::string city = zone.substr(zone.rfind('/') == std::string::npos ? 0 : zone.rfind('/') + 1);
  std::replace(city.begin(), city.end(), '_', ' ');
  return {"common.timezoneLabel", city};
}

}  // namespace palvo::app::overview
