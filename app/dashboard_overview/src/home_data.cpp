#include "palvo/app/overview/home_data.h"

#include "palvo/api/api_codec.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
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

DeliverySalesReport DeliverySalesReport::from_json(const Json& o) {
  DeliverySalesReport r;
  r.total_revenue = dec_int(o.find("total_revenue"), "DeliverySalesReport.total_revenue");
  r.total_orders = dec_int(o.find("total_orders"), "DeliverySalesReport.total_orders");
  r.avg_order_value = dec_int(o.find("avg_order_value"), "DeliverySalesReport.avg_order_value");
  r.total_delivery_fees = dec_int(o.find("total_delivery_fees"), "DeliverySalesReport.total_delivery_fees");
  r.channels = dec_list(o.find("channels"), "DeliverySalesReport.channels", [](const Json* item, const std::string& path) {
    const Json& c = dec_json_map(item, path);
    DeliveryChannelSales ch;
    ch.channel = dec_string(c.find("channel"), "DeliveryChannelSales.channel");
    ch.revenue = dec_int(c.find("revenue"), "DeliveryChannelSales.revenue");
    ch.orders = dec_int(c.find("orders"), "DeliveryChannelSales.orders");
    ch.delivery_fees = dec_int(c.find("delivery_fees"), "DeliveryChannelSales.delivery_fees");
    ch.cancelled_orders = dec_int(c.find("cancelled_orders"), "DeliveryChannelSales.cancelled_orders");
    return ch;
  });
  return r;
}

namespace {

MarginLedgerRow ledger_row(const Json* item, const std::string& path) {
  const Json& o = dec_json_map(item, path);
  MarginLedgerRow r;
  r.item_name = dec_string(o.find("item_name"), "MarginLedgerRow.item_name");
  r.size_label = dec_string(o.find("size_label"), "MarginLedgerRow.size_label");
  r.margin = dec_int_n(o.find("margin"), "MarginLedgerRow.margin");
  r.margin_pct = dec_double_n(o.find("margin_pct"), "MarginLedgerRow.margin_pct");
  r.quantity_sold = dec_int(o.find("quantity_sold"), "MarginLedgerRow.quantity_sold");
  r.flags = dec_list(o.find("flags"), "MarginLedgerRow.flags", [](const Json* f, const std::string& fpath) {
    const Json& fo = dec_json_map(f, fpath);
    Signal sig;
    sig.kind = dec_string(fo.find("kind"), "Signal.kind");
    sig.link = dec_string(fo.find("link"), "Signal.link");
    if (const Json* params = dec_json_map_n(fo.find("params"), "Signal.params")) sig.params = *params;
    return sig;
  });
  return r;
}

}  // namespace

MarginWatch MarginWatch::from_json(const Json& o) {
  MarginWatch w;
  w.top = dec_list(o.find("top"), "MarginWatch.top", ledger_row);
  w.bottom = dec_list(o.find("bottom"), "MarginWatch.bottom", ledger_row);
  w.open_signals = dec_int(o.find("open_signals"), "MarginWatch.open_signals");
  w.rows_cost_unknown = dec_int(o.find("rows_cost_unknown"), "MarginWatch.rows_cost_unknown");
  const Json& t = dec_json_map(o.find("totals"), "MarginWatch.totals");
  w.totals.revenue = dec_int(t.find("revenue"), "LedgerTotals.revenue");
  w.totals.margin_known = dec_int(t.find("margin_known"), "LedgerTotals.margin_known");
  w.totals.prev_margin_known = dec_int(t.find("prev_margin_known"), "LedgerTotals.prev_margin_known");
  w.totals.margin_pct = dec_double_n(t.find("margin_pct"), "LedgerTotals.margin_pct");
  return w;
}

Till Till::from_json(const Json& o) {
  Till t;
  t.teller_name = dec_string(o.find("teller_name"), "Till.teller_name");
  t.device_code = dec_string_n(o.find("device_code"), "Till.device_code");
  t.verification = dec_string(o.find("verification"), "Till.verification");
  t.opened_while_another_open = dec_bool_n(o.find("opened_while_another_open"), "Till.opened_while_another_open").value_or(false);
  t.opened_at = dec_string(o.find("opened_at"), "Till.opened_at");
  return t;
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

namespace {

// A report over the key's range ("from\nid\nto") at `prefix + id + suffix`,
// read again whenever the live stream says that path changed.
template <typename T>
Future<T> range_report(Ref& ref, const std::string& operation, const std::string& prefix,
                       const std::string& suffix, T (*read)(const Json&)) {
  web_cache(ref);
  const RangeKey k = RangeKey::parse(ref.key());
  ref.watch(realtimeEpochProvider, prefix + k.id + suffix);
  return get<T>(ref, operation, prefix + path_segment(k.id) + suffix, {{"from", {k.from}}, {"to", {k.to}}}, read);
}

}  // namespace

FutureProvider<OrgComparisonReport> homeComparisonProvider(
    "homeComparisonProvider", [](Ref& ref) {
      return range_report(ref, "org_branch_comparison", "/reports/orgs/", "/comparison",
                          &OrgComparisonReport::from_json);
    });

FutureProvider<BranchSalesReport> homeBranchSalesProvider(
    "homeBranchSalesProvider", [](Ref& ref) {
      return range_report(ref, "branch_sales", "/reports/branches/", "/sales", &BranchSalesReport::from_json);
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

FutureProvider<DeliverySalesReport> homeDeliveryProvider(
    "homeDeliveryProvider", [](Ref& ref) {
      return range_report(ref, "branch_delivery_sales", "/reports/branches/", "/delivery-sales",
                          &DeliverySalesReport::from_json);
    });

FutureProvider<MarginWatch> homeMarginWatchProvider(
    "homeMarginWatchProvider", [](Ref& ref) {
      return range_report(ref, "margin_watch", "/insights/branches/", "/margin-watch", &MarginWatch::from_json);
    });

FutureProvider<std::vector<Till>> homeOpenTillsProvider(
    "homeOpenTillsProvider", [](Ref& ref) -> Future<std::vector<Till>> {
      web_cache(ref);
      const std::string branch = ref.key();
      ref.watch(realtimeEpochProvider, "/tills/branches/" + branch + "/open");
      ApiRequest request{"GET", "/tills/branches/" + path_segment(branch) + "/open", {}, std::nullopt, {}, {}};
      return ref.read(transportProvider)->send(request).then([](const ApiResponse& response) {
        return decode_response(response, "list_open_tills", [](const std::optional<Json>& json) {
          if (!json || !json->is_array()) decode_error("Till[]", "a list", json ? &*json : nullptr);
          return dec_list(&*json, "Till[]", [](const Json* item, const std::string& path) {
            return Till::from_json(dec_json_map(item, path));
          });
        });
      });
    });

NotifierProvider<NudgeDismissed> homeNudgeDismissedProvider("homeNudgeDismissedProvider",
                                                            [] { return std::make_shared<NudgeDismissed>(); });

Provider<std::optional<SetupProgress>> homeSetupProgressProvider(
    "homeSetupProgressProvider",
    [](Ref& ref) -> std::optional<SetupProgress> {
      const auto org = ref.watch(orgIdProvider);
      if (!org) return std::nullopt;
      const auto status = ref.watch(onboardingStatusProvider, *org);
      if (!status.value) return std::nullopt;
      SetupProgress p;
      p.total = static_cast<int>(status.value->steps.size());
      for (const auto& step : status.value->steps) p.done += step.done ? 1 : 0;
      return p;
    },
    /*auto_dispose=*/true);

bool nudge_visible(bool organisation_known, bool can_edit_settings, bool dismissed,
                   const std::optional<SetupProgress>& progress) {
  return organisation_known && can_edit_settings && !dismissed && progress && progress->total > 0 &&
         progress->done < progress->total;
}

ChannelLabel delivery_channel_label(const std::string& channel) {
  if (channel == "in_mall") return {"delivery.inMall", "In the mall", "store"};
  if (channel == "outside") return {"delivery.outside", "Outside", "bike"};
  if (channel == "umbrella") return {"delivery.umbrella", "Umbrella", "store"};
  if (channel == "pickup") return {"delivery.pickup", "Pickup", "store"};
  return {"", channel, "store"};
}

MarginSummary margin_summary(const std::optional<MarginWatch>& watch) {
  MarginSummary s;
  if (!watch) return s;
  s.empty = watch->top.empty() && watch->bottom.empty() && watch->totals.revenue == 0;
  const LedgerTotals& t = watch->totals;
  if (t.prev_margin_known > 0)
    s.change = static_cast<double>(t.margin_known - t.prev_margin_known) / static_cast<double>(t.prev_margin_known);
  s.up = s.change.value_or(0) >= 0;
  return s;
}

namespace {

// A param read as a number: the number itself, else its text form parsed
// (absent reads as "0"), else 0.
double param_number(const Json& params, const char* name) {
  const Json* v = params.is_object() ? params.find(name) : nullptr;
  if (!v) return 0;
  if (v->is_number()) return v->as_double().value_or(0);
  std::string text = v->is_string() ? v->text() : palvo::json::write(*v);
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return 0;  // blank text reads as 0
  text = text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
  try {
    size_t used = 0;
    const double d = std::stod(text, &used);
    return used == text.size() && std::isfinite(d) ? d : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string param_text(const Json& params, const char* name) {
  const Json* v = params.is_object() ? params.find(name) : nullptr;
  if (!v) return "";
  return v->is_string() ? v->text() : palvo::json::write(*v);
}

}  // namespace

std::string signal_reason(const Translator& t, const DashFormat& format, const Signal& signal) {
  const Json& p = signal.params;
  const auto money = [&](double piastres) { return format.fmt_money(piastres); };
  const auto one_decimal = [&](double v) {
    NumberOptions o;
    o.max_dp = 1;
    return format.fmt_number(v, o);
  };
  const auto text = [&](const std::string& key, Json args) {
    TranslateOptions o;
    o.args = std::move(args);
    return t(key, o);
  };
  const auto args = [](std::initializer_list<std::pair<const char*, std::string>> list) {
    Json o = Json::object();
    for (const auto& [k, v] : list) o.add(k, Json(v));
    return o;
  };
  const std::string& kind = signal.kind;
  if (kind == "below_cost")
    return text("insights.signals.reason.below_cost", args({{"margin", money(param_number(p, "margin"))}}));
  if (kind == "below_target") {
    std::string out = text("insights.signals.reason.below_target",
                           args({{"marginPct", one_decimal(param_number(p, "margin_pct"))},
                                 {"targetPct", one_decimal(param_number(p, "target_pct"))}}));
    const double bar = param_number(p, "adaptive_bar");
    if (bar > 0)
      out += " " + text("insights.signals.reason.adaptive_note", args({{"pts", one_decimal(bar)}}));
    return out;
  }
  if (kind == "cost_spike")
    return text("insights.signals.reason.cost_spike",
                args({{"ingredient", param_text(p, "ingredient")}, {"pct", one_decimal(param_number(p, "pct"))}}));
  if (kind == "price_candidate") {
    const Json* caution = p.is_object() ? p.find("caution") : nullptr;
    if (caution && caution->is_bool() && caution->as_bool())
      return text("insights.signals.reason.price_candidate_caution",
                  args({{"delta", money(std::fabs(param_number(p, "last_margin_per_day_delta")))}}));
    const Json* elasticity = p.is_object() ? p.find("elasticity") : nullptr;
    if (!elasticity || !elasticity->is_number())
      return text("insights.signals.reason.price_candidate",
                  args({{"price", money(param_number(p, "suggested_price"))}}));
    return text("insights.signals.reason.price_candidate_learned",
                args({{"price", money(param_number(p, "suggested_price"))},
                      {"forecast", money(std::max(0.0, param_number(p, "expected_margin_per_day_delta")))}}));
  }
  if (kind == "removal_candidate") return text("insights.signals.reason.removal_candidate", Json::object());
  if (kind == "recipe_incomplete") return text("insights.signals.reason.recipe_incomplete", Json::object());
  return kind;
}

HomeKeys home_keys(const std::optional<std::string>& org, const std::optional<std::string>& branch,
                   const std::string& from, const std::string& to, const std::string& preset_wire) {
  HomeKeys k;
  const ScopePreset preset = preset_from_wire(preset_wire).value_or(ScopePreset::Last30Days);
  k.granularity = preset == ScopePreset::Today || preset == ScopePreset::Yesterday ? "hourly" : "daily";
  if (org) {
    k.org_range = RangeKey{from, *org, to}.str();
    k.waste_range = RangeKey{from, branch ? *branch : std::string(kAllBranches), to}.str();
    k.series = k.waste_range + "\n" + k.granularity;
  }
  if (branch) {
    k.branch_range = RangeKey{from, *branch, to}.str();
    k.till = *branch;
  }
  return k;
}

HomeKeys home_keys(Container& c) {
  const PeriodRange range = c.read(periodRangeProvider);
  const ScopeState& scope = c.read(scopeProvider);
  return home_keys(c.read(orgIdProvider), scope.branch_id, range.from, range.to, scope.preset);
}

void prefetch_home(Container& c) {
  const HomeKeys k = home_keys(c);
  if (!k.branch_range.empty()) prefetch(c, homeBranchSalesProvider, k.branch_range);
  if (!k.series.empty()) prefetch(c, homeTimeseriesProvider, k.series);
  if (!k.org_range.empty()) prefetch(c, homeComparisonProvider, k.org_range);
}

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
