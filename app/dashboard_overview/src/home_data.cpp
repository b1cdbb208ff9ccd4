/*
 * Builds what the home page reads: keyed providers that fetch reports, the keys that address them,
 * and plain functions that turn reports into figures, rankings and labels. home_keys joins the
 * period, the organisation or branch and the granularity into newline-separated strings, and each
 * period provider splits its own key again to make its request. Equal keys therefore address the
 * same read, which lets prefetch_home start reads under the keys that a later home_keys call
 * yields for the same scope. An empty key means that the scope lacks what that read needs, so
 * callers must check for it before using a provider. HomeData then chooses between the branch
 * report and the organisation comparison, depending on whether a branch is selected.
 */
#include "palvo/app/overview/home_data.h"
#include "palvo/numbers.h"

#include "palvo/api/api_codec.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/insights/signal_reason.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::overview {

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) {
  return ref.read(apiProvider);
}
}  // namespace

// The order from, id, to must match parse, and no part may hold a newline because nothing is
// escaped.
std::string RangeKey::str() const {
  return from + "\n" + id + "\n" + to;
}

// A key with fewer than two newlines gives an empty RangeKey, whose bounds instants_of then has to
// turn down. For "F\nB\nT" the newlines sit at 1 and 3, so from is "F", id is "B" and to is "T". A
// third newline ends the last part, and whatever follows it is ignored.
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

// The key's range as instants; a bound that does not read as a date-time fails
// the read with a clear error rather than sending a made-up period.
struct Instants {
  DateTime from;
  DateTime to;
};
// Both bounds must parse; one unreadable bound is enough to give nullopt, so no half-open period
// reaches a request.
std::optional<Instants> instants_of(const RangeKey& k) {
  const auto from = parse_iso_date_time(k.from);
  const auto to = parse_iso_date_time(k.to);
  if (!from || !to) return std::nullopt;
  return Instants{*from, *to};
}
// Gives back an already failed future instead of throwing, so a bad key reaches the page the same
// way as a failed request. The message quotes both bounds as they stood in the key.
template <typename T>
Future<T> bad_range(const RangeKey& k) {
  return Future<T>::failed_with(
      ApiException(0, std::string("bad_period"), "The period " + k.from + " to " + k.to + " is not a date range."));
}

// A report over the key's range ("from\nid\nto"), read again whenever the live
// stream says its path (`path_key` of the id, as given) changed.
template <typename T, typename Read>
Future<T> range_report(Ref& ref, std::string (*path_key)(const std::string&), Read read) {
  web_cache(ref);
  const RangeKey k = RangeKey::parse(ref.key());
  // Watched before the range is checked, so the dependency on the live stream is registered even
  // when the read ends in bad_range.
  ref.watch(realtimeEpochProvider, path_key(k.id));
  const auto range = instants_of(k);
  if (!range) return bad_range<T>(k);
  return read(*api_of(ref), k.id, *range);
}

}  // namespace

FutureProvider<OrgComparisonReport> homeComparisonProvider("homeComparisonProvider", [](Ref& ref) {
  return range_report<OrgComparisonReport>(ref, api::reports_paths::org_branch_comparison_key,
                                           [](api::DashboardApi& api, const std::string& id, const Instants& r) {
                                             return api.reports().org_branch_comparison(id, r.from, r.to);
                                           });
});

FutureProvider<BranchSalesReport> homeBranchSalesProvider("homeBranchSalesProvider", [](Ref& ref) {
  return range_report<BranchSalesReport>(
      ref, api::reports_paths::branch_sales_key,
      [](api::DashboardApi& api, const std::string& id, const Instants& r) {
        return api.reports().branch_sales(id, r.from, r.to);
      });
});

// Cannot use range_report because its key has a fourth part, the granularity, which the request
// needs as well. The remaining steps follow the same order as there: watch the path, check the
// range, then send.
FutureProvider<std::vector<TimeseriesPoint>> homeTimeseriesProvider(
    "homeTimeseriesProvider", [](Ref& ref) -> Future<std::vector<TimeseriesPoint>> {
      web_cache(ref);
      const std::string& key = ref.key();
      // Cutting at the last newline separates the granularity from the three-part range key.
      // "F\nB\nT\nhourly" gives "F\nB\nT" for parse and "hourly" for the request.
      const auto cut = key.rfind('\n');
      const RangeKey k = RangeKey::parse(key.substr(0, cut));
      const std::string granularity = cut == std::string::npos ? "daily" : key.substr(cut + 1);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_sales_timeseries_key(k.id));
      const auto range = instants_of(k);
      if (!range) return bad_range<std::vector<TimeseriesPoint>>(k);
      return api_of(ref)->reports().branch_sales_timeseries(k.id, range->from, range->to, granularity);
    });

// The id in this key can be the all-branches marker instead of a real branch, since home_keys puts
// kAllBranches in waste_range when no branch is selected. The margin watch below is read with the
// same key.
FutureProvider<DeliverySalesReport> homeDeliveryProvider("homeDeliveryProvider", [](Ref& ref) {
  return range_report<DeliverySalesReport>(ref, api::reports_paths::branch_delivery_sales_key,
                                           [](api::DashboardApi& api, const std::string& id, const Instants& r) {
                                             return api.reports().branch_delivery_sales(id, r.from, r.to);
                                           });
});

FutureProvider<MarginWatch> homeMarginWatchProvider("homeMarginWatchProvider", [](Ref& ref) {
  return range_report<MarginWatch>(
      ref, api::insights_paths::margin_watch_key,
      [](api::DashboardApi& api, const std::string& id, const Instants& r) {
        return api.insights().margin_watch(id, r.from, r.to);
      });
});

// The key is the bare branch id, without a period: open tills are a matter of the present moment,
// so changing the period does not start another read.
FutureProvider<std::vector<Till>> homeOpenTillsProvider(
    "homeOpenTillsProvider", [](Ref& ref) -> Future<std::vector<Till>> {
      web_cache(ref);
      const std::string branch = ref.key();
      ref.watch(realtimeEpochProvider, api::tills_paths::list_open_tills_key(branch));
      return api_of(ref)->tills().list_open_tills(branch);
    });

NotifierProvider<NudgeDismissed> homeNudgeDismissedProvider("homeNudgeDismissedProvider",
                                                            [] { return std::make_shared<NudgeDismissed>(); });

// Gives nullopt while the organisation or its onboarding status is unknown. That differs from a
// progress of 0 out of 0, though nudge_visible hides the nudge in both cases.
Provider<std::optional<SetupProgress>> homeSetupProgressProvider(
    "homeSetupProgressProvider",
    [](Ref& ref) -> std::optional<SetupProgress> {
      const auto org = ref.watch(orgIdProvider);
      if (!org) return std::nullopt;
      const auto status = ref.watch(onboardingStatusProvider, *org);
      if (!status.value) return std::nullopt;
      // Every step of the checklist, optional ones too: the nudge stays while
      // any is open, even once the required ones let the page call it ready.
      SetupProgress p;
      for (const auto& step : status.value->steps) {
        ++p.total;
        if (step.done) ++p.done;
      }
      return p;
    },
    /*auto_dispose=*/true);

// All conditions must hold together. A checklist of 5 steps with 4 done shows the nudge; 5 of 5
// hides it, and so does a checklist without steps.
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
  // An unknown channel has no translation key, so its raw name serves as the label and a new
  // channel still shows up on the page.
  return {"", channel, "store"};
}

// Without a report the summary keeps its default values. The change is a fraction of the previous
// margin: 1200 after 1000 gives 200 / 1000 = 0.2, and 800 after 1000 gives -0.2.
MarginSummary margin_summary(const std::optional<MarginWatch>& watch) {
  MarginSummary s;
  if (!watch) return s;
  s.empty = watch->top.empty() && watch->bottom.empty() && watch->totals.revenue == 0;
  const LedgerTotals& t = watch->totals;
  // A previous margin of zero or less gives no usable base for a ratio, so change stays unset; the
  // value_or below then makes up true.
  if (t.prev_margin_known > 0)
    s.change = static_cast<double>(t.margin_known - t.prev_margin_known) / static_cast<double>(t.prev_margin_known);
  s.up = s.change.value_or(0) >= 0;
  return s;
}

// Adapts the translator to the callback that the shared wording function expects, passing the
// arguments on as translation options. The call is qualified because this function hides the outer
// one of the same name.
std::string signal_reason(const Translator& t, const DashFormat& format, const Signal& signal) {
  return palvo::app::signal_reason(signal, format, [&t](const std::string& key, const Json& args) {
    TranslateOptions o;
    o.args = args;
    return t(key, o);
  });
}

// Keys stay empty for whatever the scope lacks: without an organisation there is no org_range,
// waste_range or series, and without a branch no branch_range or till. An unknown preset counts as
// the last 30 days and so gets daily buckets; only today and yesterday are split by hour.
HomeKeys home_keys(const std::optional<std::string>& org, const std::optional<std::string>& branch,
                   const std::string& from, const std::string& to, const std::string& preset_wire) {
  HomeKeys k;
  const ScopePreset preset = preset_from_wire(preset_wire).value_or(ScopePreset::Last30Days);
  k.granularity = preset == ScopePreset::Today || preset == ScopePreset::Yesterday ? "hourly" : "daily";
  if (org) {
    k.org_range = RangeKey{from, *org, to}.str();
    k.waste_range = RangeKey{from, branch ? *branch : std::string(kAllBranches), to}.str();
    // Extends waste_range, so the series covers the selected branch or all branches, just as the
    // margin and delivery reads do. homeTimeseriesProvider relies on the granularity being the
    // last part.
    k.series = k.waste_range + "\n" + k.granularity;
  }
  if (branch) {
    k.branch_range = RangeKey{from, *branch, to}.str();
    k.till = *branch;
  }
  return k;
}

std::optional<std::string> home_own_branch(Container& c) { return c.read(ownScopeBranchProvider); }

// A branch fixed by the user's own scope wins over the one picked in the scope selector, so the
// selector cannot widen what such a user sees.
std::optional<std::string> home_branch(Container& c) {
  if (auto own = home_own_branch(c)) return own;
  return c.read(scopeProvider).branch_id;
}

HomeKeys home_keys(Container& c) {
  const PeriodRange range = c.read(periodRangeProvider);
  const ScopeState& scope = c.read(scopeProvider);
  return home_keys(c.read(orgIdProvider), home_branch(c), range.from, range.to, scope.preset);
}

// Starts up to three of the page's reads ahead of time; margin, delivery and open tills are left
// for the page itself. The keys must come from home_keys, since a key built differently would
// start a read that the page does not pick up.
void prefetch_home(Container& c) {
  const HomeKeys k = home_keys(c);
  if (!k.branch_range.empty()) prefetch(c, homeBranchSalesProvider, k.branch_range);
  if (!k.series.empty()) prefetch(c, homeTimeseriesProvider, k.series);
  if (!k.org_range.empty()) prefetch(c, homeComparisonProvider, k.org_range);
}

// Integer division truncates towards zero, so the remainder decides the rounding. 7 over 2 gives q
// 3 and r 1, and 2 >= 2 rounds up to 4. -8 over 3 gives q -2 and r -2, and 4 > 3 rounds to -3,
// while -5 over 2 stays at -2. Fewer than one order gives 0 and avoids dividing by zero.
int64_t HomeKpis::avg_ticket() const {
  if (orders < 1) return 0;
  // Half up on non-negative totals; a negative total rounds towards +inf at .5 too.
  const int64_t q = revenue / orders;
  const int64_t r = revenue % orders;
  if (r >= 0) return 2 * r >= orders ? q + 1 : q;
  return -2 * r > orders ? q - 1 : q;
}

// Adds the maps up by method, keeping the order in which methods first appear. {cash: 100, card:
// 50} and {card: 25} give cash 100 and card 75. Null pointers and values that are not objects are
// skipped, while an amount that is not a number still creates its method's entry, with 0.
std::vector<std::pair<std::string, int64_t>> sum_method_maps(const std::vector<const Json*>& values) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const Json* v : values) {
    if (!v || !v->is_object()) continue;
    for (const auto& [method, amount] : v->members()) {
      // Named again for the lambda below: clang 14 cannot capture a structured binding.
      const auto& key = method;
      int64_t n = 0;
      if (amount.is_number()) {
        const double d = amount.as_double().value_or(0);
        // Halves away from zero; anything beyond what an amount can hold counts as 0.
        if (std::isfinite(d) && std::fabs(d) < 9.0e15) n = palvo::numbers::whole_number<int64_t>(d);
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

// Drops methods whose total is zero or negative, as a slice needs a positive size. The stable sort
// keeps methods of equal value in the order they came in.
std::vector<PaymentSlice> payment_slices(const std::vector<std::pair<std::string, int64_t>>& totals) {
  std::vector<PaymentSlice> out;
  for (const auto& [method, value] : totals) {
    if (value > 0) out.push_back({method, value});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PaymentSlice& a, const PaymentSlice& b) { return a.value > b.value; });
  return out;
}

// Each pct is relative to the best branch, not to the sum: revenues of 400 and 100 give 1.0 and
// 0.25. At most six branches are kept, and ties keep their incoming order.
std::vector<RankedBranch> rank_branches(const std::vector<BranchComparison>& branches) {
  // Starting at 1 keeps the division below defined when no branch has any revenue; every pct is
  // then 0.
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

// A user bound to one branch gets only that branch's row, so everything built on this list is
// narrowed too. The result is empty until the comparison has a value.
std::vector<BranchComparison> HomeData::branches() const {
  if (!comparison.value) return {};
  if (!own_branch) return comparison.value->branches;
  std::vector<BranchComparison> mine;
  for (const auto& b : comparison.value->branches) {
    if (b.branch_id == *own_branch) mine.push_back(b);
  }
  return mine;
}

// Uses the branch report when a branch is selected and its value has arrived, and otherwise sums
// the rows from branches(). Missing tips count as 0.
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

// A failed refresh that still has an earlier value does not count as failed here, so figures
// already shown stay up. payments_failed is stricter and reports the failure even then.
bool HomeData::kpi_failed() const {
  return branch_id ? branch_sales.failed && !branch_sales.value : comparison.failed && !comparison.value;
}

bool HomeData::payments_failed() const {
  return branch_id ? branch_sales.failed : comparison.failed;
}

std::vector<PaymentSlice> HomeData::payments() const {
  std::vector<const Json*> values;
  // Has to be a named local: the loop below stores pointers into its elements, and they must stay
  // valid until sum_method_maps has run.
  const std::vector<BranchComparison> shown = branch_id ? std::vector<BranchComparison>{} : branches();
  if (branch_id) {
    if (branch_sales.value) values.push_back(&branch_sales.value->revenue_by_method);
  } else {
    for (const auto& b : shown) values.push_back(&b.revenue_by_method);
  }
  return payment_slices(sum_method_maps(values));
}

// The name comes from the comparison, so it is unknown until that report arrives, even if the
// branch's own report is already there.
std::optional<std::string> HomeData::branch_name() const {
  if (!branch_id) return std::nullopt;
  for (const auto& b : branches()) {
    if (b.branch_id == *branch_id) return b.branch_name;
  }
  return std::nullopt;
}

// Gives a translation key and, for zones other than Cairo, the city to put into it.
// "America/New_York" becomes "New York"; a zone without a slash, such as "UTC", is used whole.
std::pair<std::string, std::optional<std::string>> timezone_label(const std::string& zone) {
  if (zone == "Africa/Cairo") return {"common.cairoTime", std::nullopt};
  std::string city = zone.substr(zone.rfind('/') == std::string::npos ? 0 : zone.rfind('/') + 1);
  std::replace(city.begin(), city.end(), '_', ' ');
  return {"common.timezoneLabel", city};
}

}  // namespace palvo::app::overview
