#pragma once
// The home overview's data: the report records it reads, the reads keyed by
// the scope (through the query cache, refreshed by the realtime epoch of their
// paths), and the figures the page shows (key figures, average ticket,
// payment mix, branch ranking, scope labels, the margin-watch summary and the
// wording of margin signals, the setup nudge's test). Nothing here draws.

#include "palvo/api/api_model.h"
#include "palvo/api/insights_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/i18n/translator.h"
#include "palvo/app/state/container.h"


#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::overview {

// The records the home reads (generated from the report, insight and till schemas).
using BranchComparison = api::BranchComparison;
using OrgComparisonReport = api::OrgComparisonReport;
using BranchSalesReport = api::BranchSalesReport;
using TimeseriesPoint = api::TimeseriesPoint;
using DeliveryChannelSales = api::DeliveryChannelSales;
using DeliverySalesReport = api::DeliverySalesReport;
// One reason a margin-watch row stands out.
using Signal = api::Signal;
using MarginLedgerRow = api::MarginLedgerRow;
using LedgerTotals = api::LedgerTotals;
using MarginWatch = api::MarginWatch;
// A till open at the branch; its verification is an open set ("server", "lan",
// "unverified", "legacy" and whatever the service adds later).
using Till = api::Till;

// A read's key: period from, id (organisation or branch), period to.
struct RangeKey {
  std::string from;
  std::string id;
  std::string to;
  std::string str() const;
  static RangeKey parse(const std::string& key);
};
// The id that stands for every branch of the organisation.
inline constexpr const char* kAllBranches = "00000000-0000-0000-0000-000000000000";

// The keys of the home reads for one scope; a key is empty when the scope
// lacks what its read needs (no read is started for it).
struct HomeKeys {
  std::string org_range;     // organisation: the branch comparison
  std::string branch_range;  // branch: its sales report
  std::string series;        // branch or all branches, with the granularity
  std::string waste_range;   // branch or all branches: delivery and margin watch
  std::string till;          // branch id: its open tills
  std::string granularity;   // "hourly" for today and yesterday, else "daily"
  friend bool operator==(const HomeKeys&, const HomeKeys&) = default;
};
HomeKeys home_keys(const std::optional<std::string>& org, const std::optional<std::string>& branch,
                   const std::string& from, const std::string& to, const std::string& preset_wire);
// The branch a signed-in branch manager or teller works at: their figures are
// that branch's, whatever the header's scope says (the service answers them
// for that branch alone too). None for everyone else.
std::optional<std::string> home_own_branch(Container& c);
// The branch the home page reads: the user's own branch, else the scope's.
std::optional<std::string> home_branch(Container& c);
// The keys of the container's current scope.
HomeKeys home_keys(Container& c);

extern FutureProvider<OrgComparisonReport> homeComparisonProvider;           // keyed by RangeKey (organisation)
extern FutureProvider<BranchSalesReport> homeBranchSalesProvider;            // keyed by RangeKey (branch)
extern FutureProvider<std::vector<TimeseriesPoint>> homeTimeseriesProvider;  // RangeKey + "\n" + granularity
extern FutureProvider<DeliverySalesReport> homeDeliveryProvider;             // RangeKey (branch or all branches)
extern FutureProvider<MarginWatch> homeMarginWatchProvider;                  // RangeKey (branch or all branches)
extern FutureProvider<std::vector<Till>> homeOpenTillsProvider;              // keyed by branch id

// Whether the setup nudge was dismissed in this run (never stored).
class NudgeDismissed final : public Notifier<bool> {
 public:
  bool build(Ref&) override { return false; }
  void dismiss() { set_state(true); }
};
extern NotifierProvider<NudgeDismissed> homeNudgeDismissedProvider;

// The organisation's first-run checklist as the setup nudge reads it: how
// many required steps there are and how many are done (the onboarding page's
// readiness counts the same).
struct SetupProgress {
  int total = 0;
  int done = 0;
  friend bool operator==(const SetupProgress&, const SetupProgress&) = default;
};
// The checklist's progress for the organisation in scope, from the services'
// onboarding status (the read the onboarding redirect shares); none while
// there is no organisation or no answer.
extern Provider<std::optional<SetupProgress>> homeSetupProgressProvider;

// The nudge shows while an organisation is known, the user may edit its
// settings, it was not dismissed, and the checklist has unfinished steps.
bool nudge_visible(bool organisation_known, bool can_edit_settings, bool dismissed,
                   const std::optional<SetupProgress>& progress);

struct HomeKpis {
  int64_t revenue = 0;
  int64_t orders = 0;
  int64_t voided = 0;
  int64_t tips = 0;
  // Revenue per order in piastres, half up; 0 without orders.
  int64_t avg_ticket() const;
  friend bool operator==(const HomeKpis&, const HomeKpis&) = default;
};

struct PaymentSlice {
  std::string method;
  int64_t value = 0;
  friend bool operator==(const PaymentSlice&, const PaymentSlice&) = default;
};

struct RankedBranch {
  double pct = 0;  // of the largest revenue
  BranchComparison row;
};

// The sum of payment maps in first-seen order; values that are not maps are
// skipped and amounts that are not finite numbers count as 0.
std::vector<std::pair<std::string, int64_t>> sum_method_maps(const std::vector<const Json*>& values);
// The positive entries, largest first (ties keep their order).
std::vector<PaymentSlice> payment_slices(const std::vector<std::pair<std::string, int64_t>>& totals);
// The six best branches by revenue, each with its share of the best (at least 1).
std::vector<RankedBranch> rank_branches(const std::vector<BranchComparison>& branches);

// The asynchronous state of one read, as the figures need it.
template <typename T>
struct ReadState {
  std::optional<T> value;  // current, or the last one held while reloading or after a failure
  bool loading = false;
  bool failed = false;  // an error and no retry under way
  bool awaiting_first() const { return loading && !value; }
};

// What the page and its cards share, for one scope.
struct HomeData {
  std::optional<std::string> branch_id;  // none: the whole organisation
  // Set for a user who works at one branch only: the figures and the ranking
  // cover that branch alone, whatever the comparison answered.
  std::optional<std::string> own_branch;
  ReadState<BranchSalesReport> branch_sales;
  ReadState<OrgComparisonReport> comparison;

  std::vector<BranchComparison> branches() const;
  HomeKpis kpis() const;
  bool kpi_loading() const;
  // The figures' read failed with nothing read before: no sum of nothing stands in their place.
  bool kpi_failed() const;
  bool payments_failed() const;
  std::vector<PaymentSlice> payments() const;
  std::vector<RankedBranch> ranked_branches() const { return rank_branches(branches()); }
  // The branch's name from the comparison; none means "all branches" (no
  // branch) or the generic branch label (not in the comparison).
  std::optional<std::string> branch_name() const;
};

// Warms the home page's most important reads for the current scope before
// the page opens: the branch's sales report in branch scope, then the sales
// curve and the branch comparison once an organisation is known. Each read is
// held until it settles; one that fails is invalidated, so the page reads it
// afresh. The delivery, margin and till reads are left to the page.
void prefetch_home(Container& c);

// The margin watch's headline: empty (nothing to show), the change of the
// known margin against the previous period (none without a previous margin),
// and whether it went up (no change counts as up).
struct MarginSummary {
  bool empty = true;
  std::optional<double> change;
  bool up = true;
};
MarginSummary margin_summary(const std::optional<MarginWatch>& watch);

// How a delivery channel card names a channel: a translation key with its
// English default and an icon. The four channels of the service ("in_mall",
// "outside", "umbrella", "pickup") have their names; any other channel has no
// key and shows its own text.
struct ChannelLabel {
  std::string key;
  std::string default_label;
  std::string icon;
  friend bool operator==(const ChannelLabel&, const ChannelLabel&) = default;
};
ChannelLabel delivery_channel_label(const std::string& channel);

// The one-line reason under a margin-watch row, worded from its signal in
// the translator's language; amounts are formatted by `format`.
std::string signal_reason(const Translator& t, const DashFormat& format, const Signal& signal);

// "common.cairoTime" for Cairo; else the city of the zone name for "common.timezoneLabel".
std::pair<std::string, std::optional<std::string>> timezone_label(const std::string& zone);

}  // namespace palvo::app::overview
