// The loyalty report's demo: the members' behaviour, the campaigns' return
// rates and the weekly outstanding balance of a branch (or of the whole
// organisation) over a period, drawn from a seeded stream per organisation,
// branch and period so that the same question always gets the same answer.
#include "palvo/api/loyalty_demo.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::mock {

namespace {

struct LoyaltyWindow {
  std::string org, branch;
  Instant from, to;
};

LoyaltyWindow loyalty_window(MockRequest& r, const std::optional<std::string>& branch, std::optional<Instant> from,
                             std::optional<Instant> to) {
  r.require_cap(cap::loyalty_members_list, branch);
  const auto org = r.org_id();
  if (!org) r.bad_request("Pick an organisation first");
  if (branch) r.require_branch(*branch);
  if (!from || !to) r.bad_request("Query deserialize error: `from` and `to` are instants");
  if (*to < *from) r.bad_request("`to` is before `from`", std::string("RANGE_BACKWARDS"));
  return {*org, branch.value_or(""), *from, *to};
}

MockRandom loyalty_rng(const LoyaltyWindow& w, const char* what) {
  return MockRandom::for_scope(std::string("reports:loyalty:") + what + ":" + w.org + ":" + w.branch + ":" +
                               MockClock::cairo_date(w.from) + ":" + MockClock::cairo_date(w.to));
}

double days_of(const LoyaltyWindow& w) {
  return std::max(1.0, std::chrono::duration<double, std::ratio<86400>>(w.to - w.from).count());
}

// Members of the organisation's programme (a branch holds about a quarter of them).
int64_t members_of(const LoyaltyWindow& w) {
  if (w.org != SeedIds::cafe_org()) return 0;
  return w.branch.empty() ? 1240 : 310;
}

double ratio(int64_t part, int64_t whole) { return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0; }

}  // namespace

namespace {

Json loyalty_behavior_json(const LoyaltyWindow& w) {
  MockRandom rng = loyalty_rng(w, "behavior");
  const int64_t total = members_of(w);
  const double reach = std::min(1.0, 0.25 + days_of(w) / 120);
  const auto active = static_cast<int64_t>(std::floor(static_cast<double>(total) * reach * (0.55 + 0.15 * rng.next_double())));
  const auto redeemed = static_cast<int64_t>(std::floor(static_cast<double>(total) * (0.3 + 0.1 * rng.next_double())));
  const auto repeat = static_cast<int64_t>(std::floor(static_cast<double>(active) * (0.5 + 0.2 * rng.next_double())));
  const int64_t one_time = active - repeat;
  const auto fresh = static_cast<int64_t>(std::floor(static_cast<double>(active) * (0.1 + 0.1 * rng.next_double())));
  Json out = Json::object();
  out.add("active_member_rate", ratio(active, total));
  out.add("active_members", active);
  out.add("from", iso(w.from));
  out.add("members_ever_redeemed", redeemed);
  out.add("new_member_share", ratio(fresh, active));
  out.add("new_members_active", fresh);
  out.add("one_time_members", one_time);
  out.add("redemption_rate", ratio(redeemed, total));
  out.add("redemption_ratio", total > 0 ? 0.18 + 0.12 * rng.next_double() : 0.0);
  out.add("repeat_members", repeat);
  out.add("repeat_visit_rate", ratio(repeat, active));
  out.add("returning_members_active", active - fresh);
  out.add("to", iso(w.to));
  out.add("total_members", total);
  return out;
}

Json loyalty_campaigns_json(const LoyaltyWindow& w) {
  MockRandom rng = loyalty_rng(w, "campaigns");
  Json rows = Json::array();
  const double scale = members_of(w) > 0 ? days_of(w) / 30 : 0;
  for (const auto& [id, base, rate] : {std::tuple{"winback", 120.0, 0.22}, std::tuple{"birthday", 45.0, 0.41}}) {
    const auto sent = static_cast<int64_t>(std::floor(base * scale * (0.8 + 0.4 * rng.next_double())));
    const auto back = static_cast<int64_t>(std::floor(static_cast<double>(sent) * rate * (0.8 + 0.4 * rng.next_double())));
    Json row = Json::object();
    row.add("campaign", id);
    row.add("return_rate", ratio(back, sent));
    row.add("returned_within_30d", back);
    row.add("sent", sent);
    rows.push(std::move(row));
  }
  Json out = Json::object();
  out.add("campaigns", std::move(rows));
  out.add("from", iso(w.from));
  out.add("to", iso(w.to));
  return out;
}

Json loyalty_liability_json(const LoyaltyWindow& w) {
  Json points = Json::array();
  if (members_of(w) > 0) {
    // Weeks start on Monday (Cairo time), the first one at or before the period's start.
    const Instant day = MockClock::start_of_cairo_day(w.from);
    const CivilTime wall = *demo_zone_wall("Africa/Cairo", day + std::chrono::hours(12));
    const int back = (wall.weekday + 6) % 7;  // days since Monday
    Instant week = day - std::chrono::hours(24 * back);
    double outstanding = static_cast<double>(members_of(w)) * 42;
    int n = 0;
    for (; week <= w.to && n < 60; week += std::chrono::hours(24 * 7), ++n) {
      MockRandom rng = MockRandom::for_scope("reports:loyalty:week:" + w.org + ":" + w.branch + ":" + MockClock::cairo_date(week));
      outstanding = std::max(0.0, outstanding * (0.97 + 0.08 * rng.next_double()));
      Json p = Json::object();
      p.add("outstanding", static_cast<int64_t>(std::llround(outstanding)));
      p.add("week", iso(week));
      points.push(std::move(p));
    }
  }
  Json out = Json::object();
  out.add("currency", "points");
  out.add("from", iso(w.from));
  out.add("points", std::move(points));
  out.add("to", iso(w.to));
  return out;
}

}  // namespace

void register_loyalty_report_mocks(MockServer& server, MockDb& /*db*/) {
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_behavior(server, [](MockRequest& r, const demo::GetLoyaltyBehaviorQuery& q) {
    return api::LoyaltyBehavior::from_json(loyalty_behavior_json(loyalty_window(r, q.branch_id, q.from, q.to)));
  });
  demo::get_loyalty_campaign_effectiveness(
      server, [](MockRequest& r, const demo::GetLoyaltyCampaignEffectivenessQuery& q) {
        return api::CampaignEffectiveness::from_json(
            loyalty_campaigns_json(loyalty_window(r, q.branch_id, q.from, q.to)));
      });
  demo::get_loyalty_liability_trend(server, [](MockRequest& r, const demo::GetLoyaltyLiabilityTrendQuery& q) {
    return api::LiabilityTrend::from_json(loyalty_liability_json(loyalty_window(r, q.branch_id, q.from, q.to)));
  });
}

}  // namespace palvo::app::mock
