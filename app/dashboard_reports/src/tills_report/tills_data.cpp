#include "tills_report/tills_data.h"
#include "palvo/numbers.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>

namespace palvo::app::reports {

FutureProvider<std::vector<api::TillSessionRow>> tillSessionsProvider("tillSessionsProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string& key = ref.key();
  const auto a = key.find('\n');
  const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
  const std::string from_text = key.substr(0, a);
  const std::string branch = a == std::string::npos ? "" : key.substr(a + 1, b == std::string::npos ? b : b - a - 1);
  const std::string to_text = b == std::string::npos ? "" : key.substr(b + 1);
  ref.watch(realtimeEpochProvider, api::reports_paths::branch_till_sessions_key(branch));
  const auto from = parse_iso_date_time(from_text);
  const auto to = parse_iso_date_time(to_text);
  if (!from || !to)
    return Future<std::vector<api::TillSessionRow>>::failed_with(ApiException(
        0, std::string("bad_period"), "The period " + from_text + " to " + to_text + " is not a date range."));
  return ref.read(apiProvider)->reports().branch_till_sessions(branch, *from, *to);
});

bool till_is_open(const api::TillSessionRow& row) { return row.status == "open"; }
bool till_is_force_closed(const api::TillSessionRow& row) { return row.status == "force_closed"; }

std::string till_status_key(const api::TillSessionRow& row) {
  if (till_is_open(row)) return "reports.tills.stillOpen";
  if (till_is_force_closed(row)) return "reports.tills.forceClosed";
  return "reports.tills.statusClosed";
}

int64_t till_average(int64_t total, int64_t count) {
  if (count < 1) return 0;
  // floor(total / count + 1/2) in whole numbers: halves go up, also below zero.
  const int64_t twice = 2 * total + count;
  const int64_t den = 2 * count;
  int64_t q = twice / den;
  if ((twice % den != 0) && ((twice < 0) != (den < 0))) --q;
  return q;
}

TillSalesStats till_sales_stats(const std::vector<api::TillSessionRow>& rows) {
  TillSalesStats s;
  s.tills = static_cast<int64_t>(rows.size());
  for (const auto& r : rows) {
    s.orders += r.orders_count;
    s.sales += r.net_sales;
  }
  s.avg_order = till_average(s.sales, s.orders);
  s.avg_per_till = till_average(s.sales, s.tills);
  return s;
}

std::vector<size_t> till_rank_by_sales(const std::vector<api::TillSessionRow>& rows) {
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return rows[x].net_sales > rows[y].net_sales; });
  return order;
}

std::optional<int> till_mean_time_of_day(const std::vector<int>& minutes) {
  if (minutes.empty()) return std::nullopt;
  double c = 0, s = 0;
  for (const int m : minutes) {
    const double angle = m / 1440.0 * 2 * std::numbers::pi;
    c += std::cos(angle);
    s += std::sin(angle);
  }
  if (std::abs(c) < 1e-9 && std::abs(s) < 1e-9) return std::nullopt;
  const double n = static_cast<double>(minutes.size());
  const auto r = palvo::numbers::whole_number<int64_t>(std::atan2(s / n, c / n) / (2 * std::numbers::pi) * 1440, palvo::numbers::Round::HalfUp);
  return static_cast<int>(((r % 1440) + 1440) % 1440);
}

namespace {
int minute_of_day(const ZoneRules& rules, DateTime t, const std::string& zone) {
  const WallClock w = in_zone(rules, t, zone);
  return w.hour * 60 + w.minute;
}
}  // namespace

TillTimingStats till_timing_stats(const std::vector<api::TillSessionRow>& rows, const ZoneRules& rules,
                                  const std::string& zone) {
  TillTimingStats out;
  std::vector<int> opens, closes;
  int64_t sum = 0, count = 0, longest_ms = 0, closed = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    opens.push_back(minute_of_day(rules, r.opened_at, zone));
    if (!r.closed_at) continue;
    ++closed;
    closes.push_back(minute_of_day(rules, *r.closed_at, zone));
    const int64_t d = unix_ms(*r.closed_at) - unix_ms(r.opened_at);
    if (d < 0) continue;
    ++count;
    sum += d;
    if (!out.longest || d > longest_ms) {
      out.longest = i;
      longest_ms = d;
    }
  }
  if (count > 0) out.avg_duration_ms = palvo::numbers::whole_number<int64_t>(static_cast<double>(sum) / count, palvo::numbers::Round::HalfUp);
  out.mean_open = till_mean_time_of_day(opens);
  out.mean_close = till_mean_time_of_day(closes);
  out.still_open = static_cast<int64_t>(rows.size()) - closed;
  return out;
}

std::array<TillHourBucket, 24> till_by_hour(const std::vector<api::TillSessionRow>& rows, const ZoneRules& rules,
                                            const std::string& zone) {
  std::array<TillHourBucket, 24> out{};
  for (const auto& r : rows) {
    ++out[static_cast<size_t>(in_zone(rules, r.opened_at, zone).hour % 24)].opened;
    if (r.closed_at) ++out[static_cast<size_t>(in_zone(rules, *r.closed_at, zone).hour % 24)].closed;
  }
  return out;
}

TillAxis till_hour_axis(int peak) {
  TillAxis a;
  peak = std::max(peak, 0);
  a.step = peak > 4 ? (peak + 3) / 4 : 1;
  a.top = std::max(a.step * ((peak + a.step - 1) / a.step), 1);
  return a;
}

std::string till_minutes_text(const DashFormat& format, std::optional<int> minutes) {
  if (!minutes) return "—";
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", *minutes / 60 % 24, *minutes % 60);
  return format.fmt_wire_time(text);
}

}  // namespace palvo::app::reports
