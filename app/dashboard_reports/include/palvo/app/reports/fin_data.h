#pragma once
// The financial report's reads and the pure rules over them: the profitability
// ledger of a scope (keyed by branch, cost basis and period), the filter of
// its rows, where a margin signal is fixed, and the decision a signal's chip
// records.

#include "palvo/api/insights_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/api/users_api.h"
#include "palvo/app/state/container.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// The identifier that stands for every branch of the organisation.
inline constexpr const char* kAllBranches = "00000000-0000-0000-0000-000000000000";

struct LedgerKey {
  std::string branch_id = kAllBranches;
  bool current = false;  // today's recipe costs instead of the costs at each sale
  std::string from;      // the period's bounds, ISO-8601 instants
  std::string to;
  std::string str() const;
  static LedgerKey parse(const std::string& key);
  friend bool operator==(const LedgerKey&, const LedgerKey&) = default;
};

// A ledger as it arrived, shared: the screen that shows it and the provider
// that keeps it hold the same thousands of rows, not a copy each.
using LedgerReportRef = std::shared_ptr<const api::MarginLedgerReport>;
// The ledger of a key (its str()); read again when anything under its path is invalidated.
extern FutureProvider<LedgerReportRef> finLedgerProvider;
// The repricing suggestions of a branch (or of every branch), keyed by the branch id.
extern FutureProvider<api::RepricingReport> finRepricingProvider;
// The decisions taken on margin signals, newest first; keyed by the organisation id, or the
// organisation id, a line feed and the branch id for one branch's.
extern FutureProvider<std::vector<api::DecisionOut>> finDecisionsProvider;
// The organisation's users (keyed by its id), read only for the names of who took decisions.
extern FutureProvider<std::vector<api::UserPublic>> finUsersProvider;
// The sales by channel of a branch (or of every branch) over a period: "from\nid\nto".
extern FutureProvider<std::vector<api::ChannelBreakdownRow>> finChannelsProvider;
// The sales of a branch (or of every branch) over a period: by time ("from\ngran\nid\nto", gran
// "hourly", "daily" or "monthly"), and by hour of the day or day of the week ("from\nid\nto").
extern FutureProvider<std::vector<api::TimeseriesPoint>> finSeriesProvider;
extern FutureProvider<std::vector<api::PeakHourPoint>> finPeakHoursProvider;
extern FutureProvider<std::vector<api::PeakDayPoint>> finPeakDaysProvider;
// The organisation's margin targets, keyed by organisation id.
extern FutureProvider<api::MarginTargets> finTargetsProvider;

// The rows, in their order, with a signal when `flagged_only`, and of `cls` when given.
std::vector<api::MarginLedgerRow> fin_filter_rows(const std::vector<api::MarginLedgerRow>& rows, bool flagged_only,
                                                  const std::optional<std::string>& cls);
// The same rows where they are, not copied.
std::vector<const api::MarginLedgerRow*> fin_filter_row_refs(const std::vector<api::MarginLedgerRow>& rows,
                                                             bool flagged_only, const std::optional<std::string>& cls);
// The page where a signal of the row is fixed.
std::string fix_path(const api::MarginLedgerRow& row, const api::Signal& signal);
// The decision on a signal; with no branch in scope it applies to every branch
// (the request names its branch as null).
api::CreateDecisionRequest decision_of(const api::MarginLedgerRow& row, const api::Signal& signal,
                                       const std::string& action, const std::optional<std::string>& branch_id);
// A number under `key` of a figures object; none when absent, not a number or not finite.
std::optional<double> number_in(const std::optional<Json>& object, const std::string& key);
// The four menu classes, in the order the filter offers them.
const std::vector<std::string>& menu_classes();

// The menu-engineering chart of ledger rows: each sold size with a known
// margin is a point (its share of the units sold across, its unit margin up)
// of the class the service gave it; the splits are 70 % of an even share of
// the units and the units-weighted mean unit margin.
struct QuadrantPoint {
  const api::MarginLedgerRow* row = nullptr;
  double x = 0;  // popularity, percent of the units
  double y = 0;  // unit margin, piastres
};
struct FinQuadrant {
  // By class, in the order star, workhorse, challenge, dog; rows in their order.
  std::vector<std::pair<std::string, std::vector<QuadrantPoint>>> points;
  int placed = 0;
  double popularity_split = 0;
  double margin_split = 0;
  int count(const std::string& cls) const;
};
FinQuadrant fin_quadrant(const std::vector<api::MarginLedgerRow>& rows);
// The smallest of 1, 2, 2.5, 5 and 10 times a power of ten not below x; 1 for x not above 0.
double nice_ceil(double x);
// An axis from the values (and 0): from 0 or down to a nice floor, up to a nice ceiling.
std::pair<double, double> quadrant_bounds(const std::vector<double>& values, bool zero_floor = false);

}  // namespace palvo::app::reports
