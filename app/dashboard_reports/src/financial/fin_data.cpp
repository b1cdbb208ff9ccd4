/*
 * Fetches report data through keyed providers and holds the plain functions that filter, classify
 * and scale the ledger rows. The providers share one shape: the text key is unpacked,
 * `realtimeEpochProvider` is watched under the path of the read about to be made, and the call
 * goes out through `apiProvider`. Keys with several parts join them by line feeds, and the order
 * of the parts differs between providers, so a key built for one does not fit another. Reads over
 * a period fail with `bad_period` before any call when either end does not parse. The row
 * functions work only on what they are given, and some of their results point into the caller's
 * rows.
 */
#include "palvo/app/reports/fin_data.h"

#include "palvo/api/api_codec.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::reports {

// `parse` reads this form back, so the order of the four parts and the word "current" must stay
// the same in both. A line feed inside a field would add a part, and `parse` would then return a
// default key.
std::string LedgerKey::str() const {
  return branch_id + "\n" + (current ? "current" : "snapshot") + "\n" + from + "\n" + to;
}

// Splits on every line feed and keeps empty parts, so a key with an empty branch still has four
// parts and reads back with its fields in place.
LedgerKey LedgerKey::parse(const std::string& key) {
  LedgerKey k;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const auto cut = key.find('\n', start);
    parts.push_back(key.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (parts.size() != 4) return k;
  k.branch_id = parts[0];
  // Any word other than "current" reads as the snapshot basis; it is not refused.
  k.current = parts[1] == "current";
  k.from = parts[2];
  k.to = parts[3];
  return k;
}

FutureProvider<LedgerReportRef> finLedgerProvider(
    "finLedgerProvider", [](Ref& ref) -> Future<LedgerReportRef> {
      web_cache(ref);
      const LedgerKey k = LedgerKey::parse(ref.key());
      // Runs before the period check, so a key that is then refused has been watched too.
      ref.watch(realtimeEpochProvider, api::insights_paths::menu_margin_ledger_key(k.branch_id));
      const auto from = parse_iso_date_time(k.from);
      const auto to = parse_iso_date_time(k.to);
      // A period that does not read as instants is refused here rather than
      // sent as some other period.
      if (!from || !to)
        return Future<LedgerReportRef>::failed_with(
            ApiException(0, std::string("bad_period"), "The period " + k.from + " to " + k.to + " is not a date range."));
      // A snapshot is asked for by passing no basis at all; only "current" is ever named in the
      // request.
      const std::optional<std::string> basis = k.current ? std::optional<std::string>("current") : std::nullopt;
      return ref.read(apiProvider)
          ->insights()
          .menu_margin_ledger(k.branch_id, basis, *from, *to)
          .then([](api::MarginLedgerReport&& report) {
            // The report is moved once into a shared, read-only object, so passing the result on
            // copies a pointer and not the rows.
            return std::make_shared<const api::MarginLedgerReport>(std::move(report));
          });
    });

FutureProvider<api::RepricingReport> finRepricingProvider("finRepricingProvider",
                                                          [](Ref& ref) -> Future<api::RepricingReport> {
                                                            web_cache(ref);
                                                            const std::string branch = ref.key();
                                                            ref.watch(realtimeEpochProvider,
                                                                      api::insights_paths::repricing_key(branch));
                                                            return ref.read(apiProvider)->insights().repricing(branch);
                                                          });

FutureProvider<std::vector<api::DecisionOut>> finDecisionsProvider(
    "finDecisionsProvider", [](Ref& ref) -> Future<std::vector<api::DecisionOut>> {
      web_cache(ref);
      const std::string& key = ref.key();
      // The key is the organisation alone or "organisation, line feed, branch". Without a line
      // feed `cut` is npos, `substr` takes the whole key and the branch stays unset; a trailing
      // line feed gives a branch that is set but empty.
      const auto cut = key.find('\n');
      const std::string org = key.substr(0, cut);
      const std::optional<std::string> branch =
          cut == std::string::npos ? std::nullopt : std::optional<std::string>(key.substr(cut + 1));
      ref.watch(realtimeEpochProvider, std::string(api::insights_paths::list_decisions));
      return ref.read(apiProvider)->insights().list_decisions(org, branch);
    });

FutureProvider<std::vector<api::UserPublic>> finUsersProvider(
    "finUsersProvider", [](Ref& ref) -> Future<std::vector<api::UserPublic>> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::users_paths::list_users));
      return ref.read(apiProvider)->users().list_users(ref.key());
    });

FutureProvider<std::vector<api::ChannelBreakdownRow>> finChannelsProvider(
    "finChannelsProvider", [](Ref& ref) -> Future<std::vector<api::ChannelBreakdownRow>> {
      web_cache(ref);
      const std::string& key = ref.key();
      // The parts are start, branch, end. With no first line feed the branch falls back to
      // `kAllBranches`. With no second one, `b - a - 1` is a huge count that `substr` cuts at the
      // end of the key, and the end of the period is left empty.
      const auto a = key.find('\n');
      const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
      const std::string from_text = key.substr(0, a);
      const std::string id = a == std::string::npos ? kAllBranches : key.substr(a + 1, b - a - 1);
      const std::string to_text = b == std::string::npos ? std::string() : key.substr(b + 1);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_channel_breakdown_key(id));
      const auto from = parse_iso_date_time(from_text);
      const auto to = parse_iso_date_time(to_text);
      if (!from || !to)
        return Future<std::vector<api::ChannelBreakdownRow>>::failed_with(ApiException(
            0, std::string("bad_period"), "The period " + from_text + " to " + to_text + " is not a date range."));
      return ref.read(apiProvider)->reports().branch_channel_breakdown(id, *from, *to);
    });

namespace {
// The parts of a key made of texts joined by line feeds.
std::vector<std::string> parts_of(const std::string& key) {
  // Always returns at least one part: an empty key gives one empty text. Callers must size the
  // result before indexing further.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const auto cut = key.find('\n', start);
    parts.push_back(key.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) return parts;
    start = cut + 1;
  }
}

// A read over the period of `from` and `to`, or a clear failure when they are not instants.
template <typename T, typename Read>
Future<T> over_period(const std::string& from_text, const std::string& to_text, Read read) {
  // `read` is called before this returns, or not at all, so callers may hand in a lambda that
  // captures their locals by reference.
  const auto from = parse_iso_date_time(from_text);
  const auto to = parse_iso_date_time(to_text);
  if (!from || !to)
    return Future<T>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + from_text + " to " + to_text + " is not a date range."));
  return read(*from, *to);
}
}  // namespace

FutureProvider<std::vector<api::TimeseriesPoint>> finSeriesProvider(
    "finSeriesProvider", [](Ref& ref) -> Future<std::vector<api::TimeseriesPoint>> {
      web_cache(ref);
      auto p = parts_of(ref.key());
      // Pads a short key with empty texts and drops extra parts, so the indexes below stay in
      // range. The order is start, the last argument of the read, branch, end.
      p.resize(4);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_sales_timeseries_key(p[2]));
      auto api = ref.read(apiProvider);
      return over_period<std::vector<api::TimeseriesPoint>>(p[0], p[3], [&](DateTime from, DateTime to) {
        return api->reports().branch_sales_timeseries(p[2], from, to, p[1]);
      });
    });

FutureProvider<std::vector<api::PeakHourPoint>> finPeakHoursProvider(
    "finPeakHoursProvider", [](Ref& ref) -> Future<std::vector<api::PeakHourPoint>> {
      web_cache(ref);
      auto p = parts_of(ref.key());
      // Three parts here: start, branch, end. The branch is at index 1, not 2 as in the time
      // series key.
      p.resize(3);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_sales_peak_hours_key(p[1]));
      auto api = ref.read(apiProvider);
      return over_period<std::vector<api::PeakHourPoint>>(
          p[0], p[2], [&](DateTime from, DateTime to) { return api->reports().branch_sales_peak_hours(p[1], from, to); });
    });

FutureProvider<std::vector<api::PeakDayPoint>> finPeakDaysProvider(
    "finPeakDaysProvider", [](Ref& ref) -> Future<std::vector<api::PeakDayPoint>> {
      web_cache(ref);
      auto p = parts_of(ref.key());
      p.resize(3);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_sales_peak_days_key(p[1]));
      auto api = ref.read(apiProvider);
      return over_period<std::vector<api::PeakDayPoint>>(
          p[0], p[2], [&](DateTime from, DateTime to) { return api->reports().branch_sales_peak_days(p[1], from, to); });
    });

FutureProvider<api::MarginTargets> finTargetsProvider("finTargetsProvider",
                                                      [](Ref& ref) -> Future<api::MarginTargets> {
                                                        web_cache(ref);
                                                        ref.watch(realtimeEpochProvider,
                                                                  std::string(api::insights_paths::get_margin_targets));
                                                        return ref.read(apiProvider)->insights().get_margin_targets(ref.key());
                                                      });

// The pointers lead into `rows`, in the same order, and hold only while that vector lives and is
// not resized. Both conditions must pass; with `cls` set, a row without a class is dropped.
std::vector<const api::MarginLedgerRow*> fin_filter_row_refs(const std::vector<api::MarginLedgerRow>& rows,
                                                             bool flagged_only, const std::optional<std::string>& cls) {
  std::vector<const api::MarginLedgerRow*> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    if (flagged_only && row.flags.empty()) continue;
    if (cls && row.class_ != cls) continue;
    out.push_back(&row);
  }
  return out;
}

// The same choice as `fin_filter_row_refs`, but as copies that may outlive `rows`.
std::vector<api::MarginLedgerRow> fin_filter_rows(const std::vector<api::MarginLedgerRow>& rows, bool flagged_only,
                                                  const std::optional<std::string>& cls) {
  std::vector<api::MarginLedgerRow> out;
  for (const auto* row : fin_filter_row_refs(rows, flagged_only, cls)) out.push_back(*row);
  return out;
}

// The link "pricing" wins over the item page. For item "7", "studio_recipe" gives
// "/menu/items/7?tab=recipe" and any other link gives "/menu/items/7".
std::string fix_path(const api::MarginLedgerRow& row, const api::Signal& signal) {
  if (signal.link == "pricing") return "/menu/pricing";
  return "/menu/items/" + row.menu_item_id + (signal.link == "studio_recipe" ? "?tab=recipe" : "");
}

api::CreateDecisionRequest decision_of(const api::MarginLedgerRow& row, const api::Signal& signal,
                                       const std::string& action, const std::optional<std::string>& branch_id) {
  api::CreateDecisionRequest r{.action = action,
                               .branch_id = branch_id,
                               .detail = signal.params,
                               .menu_item_id = row.menu_item_id,
                               .signal_kind = signal.kind,
                               .size_label = row.size_label};
  // Added whether or not a branch was given.
  r.explicit_nulls.insert("branch_id");
  return r;
}

// Gives nothing for an absent object, a value that is not an object, a missing key, a non-number
// or a number that is not finite, so callers can calculate with the result unchecked.
std::optional<double> number_in(const std::optional<Json>& object, const std::string& key) {
  if (!object || !object->is_object()) return std::nullopt;
  const Json* v = object->find(key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const auto d = v->as_double();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

int FinQuadrant::count(const std::string& cls) const {
  for (const auto& [c, list] : points)
    if (c == cls) return static_cast<int>(list.size());
  return 0;
}

// Takes two passes because each share needs the full unit total first. Rows selling 30 and 10 with
// margins 300 and 50 give 40 units, shares of 75 and 25 percent, and margins of 10 and 5 a unit.
// The points keep pointers into `rows`, which must outlive the result.
FinQuadrant fin_quadrant(const std::vector<api::MarginLedgerRow>& rows) {
  FinQuadrant q;
  // Every class gets a list up front, in the order of `menu_classes`, so a class without points is
  // still present.
  for (const auto& c : menu_classes()) q.points.emplace_back(c, std::vector<QuadrantPoint>{});
  std::vector<const api::MarginLedgerRow*> considered;
  double units = 0, margin = 0;
  for (const auto& r : rows) {
    // Dropping rows with nothing sold also keeps the divisions below from dividing by zero.
    if (r.quantity_sold <= 0 || !r.margin) continue;
    considered.push_back(&r);
    units += static_cast<double>(r.quantity_sold);
    margin += static_cast<double>(*r.margin);
  }
  for (const auto* r : considered) {
    // A row without a class is not placed, yet it has already counted towards the totals and both
    // splits.
    if (!r->class_) continue;
    for (auto& [c, list] : q.points) {
      if (c != *r->class_) continue;
      list.push_back({r, static_cast<double>(r->quantity_sold) / units * 100,
                      static_cast<double>(*r->margin) / static_cast<double>(r->quantity_sold)});
      ++q.placed;
    }
  }
  // 70 percent of an equal share: with 4 considered rows an equal share is 25, so the split is
  // 17.5.
  q.popularity_split = considered.empty() ? 0 : 70.0 / static_cast<double>(considered.size());
  // Weighted by units, not the mean of the per-unit margins: in the example above it is 350 / 40 =
  // 8.75, not 7.5.
  q.margin_split = units < 1 ? 0 : margin / units;
  return q;
}

// Rounds up to 1, 2, 2.5, 5 or 10 times a power of ten: for 230 the power is 100, 200 is too
// small, and 250 is returned.
double nice_ceil(double x) {
  // Written as `!(x > 0)` so that NaN also gets 1, along with zero and negatives.
  if (!(x > 0) || !std::isfinite(x)) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * p >= x * (1 - 1e-12)) return m * p;
  return 10 * p;
}

// Both ends start from 0, so the range always contains it. Values -30 and 120 give -50 and 200;
// with `zero_floor` the lower end is 0 instead. An empty list gives 0 and 0.
std::pair<double, double> quadrant_bounds(const std::vector<double>& values, bool zero_floor) {
  double highest = 0, lowest = 0;
  for (const double v : values) {
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
  }
  // Zero is handled apart because `nice_ceil(0)` is 1, which would push the lower end to -1.
  const double lower = zero_floor || lowest == 0 ? 0 : -nice_ceil(-lowest);
  const double upper = highest > 0 ? nice_ceil(highest) : 0;
  return {lower, upper};
}

// `fin_quadrant` takes its groups and their order from this list, and a row whose class is not in
// it is never placed.
const std::vector<std::string>& menu_classes() {
  static const std::vector<std::string> classes = {"star", "workhorse", "challenge", "dog"};
  return classes;
}

}  // namespace palvo::app::reports
