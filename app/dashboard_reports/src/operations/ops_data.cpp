/*
 * Defines the providers behind the operations report and the small rules for its names, figures,
 * errors and chart axes. The period reports pack their arguments into one newline-separated key;
 * over_range splits it, watches the realtime epoch of the report's path, checks the dates and then
 * calls the service. Whoever builds a key must therefore follow the order range_parts_of expects.
 * The helpers below hold no state and work on their arguments alone.
 */
#include "operations/ops_data.h"
#include "palvo/numbers.h"

#include "palvo/api/api_codec.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/format/number.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace palvo::app::reports {

namespace {

struct RangeParts {
  std::string from, id, to, exclude;
};
// Splits at the first three newlines. "F\nB1\nT\ni1,i2" gives from F, id B1, to T and exclude
// "i1,i2"; with only two newlines exclude stays empty. Once a separator is missing the later parts
// stay empty too, and a key without any newline lands whole in from.
RangeParts range_parts_of(const std::string& key) {
  RangeParts p;
  const auto a = key.find('\n');
  const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
  const auto c = b == std::string::npos ? std::string::npos : key.find('\n', b + 1);
  p.from = key.substr(0, a);
  if (a != std::string::npos) p.id = key.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (b != std::string::npos) p.to = key.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
  if (c != std::string::npos) p.exclude = key.substr(c + 1);
  return p;
}

// A read of the key's period, or a clear failure when its bounds are not instants.
template <typename T, typename Read>
Future<T> over_range(Ref& ref, std::string (*path_key)(const std::string&), Read read) {
  web_cache(ref);
  const RangeParts p = range_parts_of(ref.key());
  // The epoch is watched under the path for this id, and before the dates are checked, so the
  // watch is set even when the read fails for a bad period.
  ref.watch(realtimeEpochProvider, path_key(p.id));
  const auto from = parse_iso_date_time(p.from);
  const auto to = parse_iso_date_time(p.to);
  // An unreadable bound fails the future instead of throwing, so the watcher meets it as it would
  // a failed request.
  if (!from || !to)
    return Future<T>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + p.from + " to " + p.to + " is not a date range."));
  return read(*ref.read(apiProvider), p.id, *from, *to);
}

}  // namespace

FutureProvider<std::vector<api::TellerStats>> opsTellersProvider("opsTellersProvider", [](Ref& ref) {
  return over_range<std::vector<api::TellerStats>>(
      ref, api::reports_paths::branch_teller_stats_key,
      [](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().branch_teller_stats(id, from, to, kOpsTellerLimit);
      });
});

FutureProvider<api::WaiterStatsReport> opsWaitersProvider("opsWaitersProvider", [](Ref& ref) {
  return over_range<api::WaiterStatsReport>(
      ref, api::reports_paths::branch_waiter_stats_key,
      [](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().branch_waiter_stats(id, from, to);
      });
});

FutureProvider<api::OrgComparisonReport> opsBranchesProvider("opsBranchesProvider", [](Ref& ref) {
  return over_range<api::OrgComparisonReport>(
      ref, api::reports_paths::org_branch_comparison_key,
      [](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().org_branch_comparison(id, from, to);
      });
});

FutureProvider<std::vector<api::CombinedItemSalesRow>> opsItemsProvider("opsItemsProvider", [](Ref& ref) {
  return over_range<std::vector<api::CombinedItemSalesRow>>(
      ref, api::reports_paths::branch_combined_item_sales_key,
      [](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().branch_combined_item_sales(id, from, to, kOpsItemLimit);
      });
});

FutureProvider<std::vector<api::AddonSalesRow>> opsAddonsProvider("opsAddonsProvider", [](Ref& ref) {
  return over_range<std::vector<api::AddonSalesRow>>(
      ref, api::reports_paths::branch_addon_sales_key,
      [](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().branch_addon_sales(id, from, to, kOpsAddonLimit);
      });
});

FutureProvider<api::BranchSalesReport> opsSalesProvider("opsSalesProvider", [](Ref& ref) {
  // over_range hands its callback only the id and the two dates, so the left-out items are taken
  // from the key here and captured.
  const std::string exclude = range_parts_of(ref.key()).exclude;
  return over_range<api::BranchSalesReport>(
      ref, api::reports_paths::branch_sales_key,
      [exclude](api::DashboardApi& api, const std::string& id, DateTime from, DateTime to) {
        return api.reports().branch_sales(id, from, to,
                                          exclude.empty() ? std::nullopt : std::optional<std::string>(exclude));
      });
});

std::string ops_sales_key(const std::string& from, const std::string& id, const std::string& to,
                          const std::vector<std::string>& excluded) {
  std::string key = from + "\n" + id + "\n" + to;
  // The fourth part is added only when exclude_items_param gives a value. Otherwise the key keeps
  // its three parts, and opsSalesProvider then passes no exclusion to the service.
  if (const auto param = exclude_items_param(excluded)) key += "\n" + *param;
  return key;
}

FutureProvider<std::vector<api::MenuItem>> opsMenuItemsProvider("opsMenuItemsProvider", [](Ref& ref) {
  web_cache(ref);
  // The epoch of the menu items' path is watched, with no id in it; the key, an organisation id,
  // goes straight to the request.
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_items));
  return ref.read(apiProvider)->menu().list_menu_items(ref.key());
});

std::string ops_error_text(const std::exception_ptr& error, const Words& words) {
  // Only a service failure can have a code. Without words for the code it goes to error_message(),
  // another exception shows its own text, and a null error or an empty text ends at the
  // unknown-error words.
  if (const ApiException* e = as_api_exception(error)) {
    if (e->code() && words.exists("errors.codes." + *e->code())) return words.text("errors.codes." + *e->code(), *e->code());
    return error_message(error, words);
  } else if (error) {
    const std::string text = failure_text(error);
    if (!text.empty()) return text;
  }
  return words.text("errors.unknown", "An unexpected error occurred.");
}

std::vector<std::pair<std::string, int64_t>> ops_payment_slices(const Json& revenue_by_method) {
  std::vector<std::pair<std::string, int64_t>> out;
  if (!revenue_by_method.is_object()) return out;
  for (const auto& [method, value] : revenue_by_method.members()) {
    if (!value.is_number()) continue;
    const double amount = value.as_double().value_or(0);
    // Written as a negated comparison so that NaN is skipped along with zero and negatives;
    // infinity passes that test and is stopped by the second, before the conversion to a whole
    // number.
    if (!(amount > 0) || !std::isfinite(amount)) continue;
    // Fractions are cut, not rounded: 12.9 becomes 12.
    out.emplace_back(method, palvo::numbers::whole_number<int64_t>(amount, palvo::numbers::Round::TowardZero));
  }
  // Sorting comes after the cut, so 12.1 and 12.9 tie at 12 and keep the order of the report.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

std::string ops_name(const std::string& name, const Json& translations, const std::string& language) {
  if (translations.is_object()) {
    if (const Json* t = translations.find(language); t && t->is_string() && !t->text().empty()) return t->text();
  }
  return name;
}

// Takes a quarter of the maximum and rounds it up to a multiple of fraction * magnitude. For 130,
// raw is 32.5, e is 1, magnitude 100 and fraction 0.05, so units is ceil(6.5) = 7 and the step 35;
// four steps reach 140. For 18, raw is 4.5 and e is 0, so units of 1 give a step of 5.
double ops_nice_step(double maximum, bool integer) {
  if (!(maximum > 0) || !std::isfinite(maximum)) return 1;
  const double raw = maximum / 4;
  const double e = std::floor(std::log(raw) / 2.302585092994046);
  const double magnitude = std::pow(10.0, e + 1);
  const double fraction = e == 0 ? 0.1 : 0.05;
  // Rounding to nine decimals first keeps float noise from lifting an exact multiple:
  // 5.0000000000001 would otherwise become 6 units.
  const double units = std::ceil(std::round(raw / magnitude / fraction * 1e9) / 1e9);
  // Twelve significant digits cut the float noise of the product.
  double step = palvo::numbers::round_significant(units * fraction * magnitude, 12);
  // Whole-number axes round up once more, so a maximum of 1 has a step of 1 instead of 0.25.
  if (integer) step = std::ceil(step);
  return step;
}

std::string ops_num(const DashFormat& format, std::optional<double> value, int max_dp, int min_dp) {
  NumberOptions options;
  options.min_dp = min_dp;
  // The upper bound is raised to the lower one when it is smaller: min_dp 2 with the default
  // max_dp of 0 gives two decimals for both.
  options.max_dp = std::max(min_dp, max_dp);
  return format.fmt_number(value.value_or(0), options);
}

std::vector<OpsBar> ops_top_bars(std::vector<OpsBar> bars, size_t limit) {
  // The whole list is sorted before it is cut, so the bars dropped are the smallest; among equal
  // values the later ones go first.
  std::stable_sort(bars.begin(), bars.end(), [](const OpsBar& a, const OpsBar& b) { return a.value > b.value; });
  if (bars.size() > limit) bars.resize(limit);
  return bars;
}

}  // namespace palvo::app::reports
