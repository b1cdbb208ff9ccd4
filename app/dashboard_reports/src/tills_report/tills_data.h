#pragma once
// The tills report's read and the figures its tabs share: the till sessions
// of a branch (or of every branch) over the scope's period, their sales
// totals and ranking, and when tills open and close (circular means of the
// times of day, so 23:30 and 00:30 average to midnight).

#include "palvo/api/reports_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/state/container.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// The till sessions, keyed "from\nbranch id\nto" (the every-branch id when no branch is in scope).
extern FutureProvider<std::vector<api::TillSessionRow>> tillSessionsProvider;

bool till_is_open(const api::TillSessionRow& row);
bool till_is_force_closed(const api::TillSessionRow& row);
// The text key of a session's state: still open, force-closed or closed.
std::string till_status_key(const api::TillSessionRow& row);

// Total divided by count, to the nearest piastre with halves going up; 0 below one.
int64_t till_average(int64_t total, int64_t count);

struct TillSalesStats {
  int64_t tills = 0, orders = 0, sales = 0, avg_order = 0, avg_per_till = 0;
};
TillSalesStats till_sales_stats(const std::vector<api::TillSessionRow>& rows);
// Positions into `rows`, highest net sales first; equal sales keep their order.
std::vector<size_t> till_rank_by_sales(const std::vector<api::TillSessionRow>& rows);

// Circular mean of minutes of the day (0..1439); none for no values or when they cancel out.
std::optional<int> till_mean_time_of_day(const std::vector<int>& minutes);

struct TillTimingStats {
  std::optional<int> mean_open, mean_close;
  std::optional<int64_t> avg_duration_ms;
  std::optional<size_t> longest;  // position into the rows
  int64_t still_open = 0;
};
TillTimingStats till_timing_stats(const std::vector<api::TillSessionRow>& rows, const ZoneRules& rules,
                                  const std::string& zone);

struct TillHourBucket {
  int opened = 0, closed = 0;
};
std::array<TillHourBucket, 24> till_by_hour(const std::vector<api::TillSessionRow>& rows, const ZoneRules& rules,
                                            const std::string& zone);

// The hour chart's value axis: a step and a top (a multiple of the step, at least 1).
struct TillAxis {
  int step = 1, top = 1;
};
TillAxis till_hour_axis(int peak);

// A minute of the day as the format's 12-hour clock text; "—" for none.
std::string till_minutes_text(const DashFormat& format, std::optional<int> minutes);

}  // namespace palvo::app::reports
