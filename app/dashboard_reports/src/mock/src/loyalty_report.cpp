// The loyalty report's demo: the programme is a stamp card (one stamp per sold
// order of a member, every seventh stamp redeemed for seven). Members come
// from the demo's customers, their stamps from its orders and the campaign
// messages from seeded streams, so the three panes (behaviour, the weekly
// stamp balance and the campaigns' return rates) follow the demo's sales.
#include "palvo/api/loyalty_demo.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

// Mixed into the hash of every loyalty stream, so a new value redraws the enrolments, win-back
// messages and past redemptions all at once.
constexpr uint64_t kLoyaltySeed = 0x2545F4914F6CDD1DULL;
constexpr const char* kLoyaltyNilBranch = "00000000-0000-0000-0000-000000000000";

// The key alone fixes the stream, which is why panes that rebuild the members separately still
// agree. Each use has its own key prefix, so adding a draw under a new prefix leaves the others as
// they were. The `| 1ULL` keeps the seed from being zero.
MockRandom loyalty_seeded(const std::string& key) { return MockRandom(fnv(key, kLoyaltySeed) | 1ULL); }

// The period is half open: `from` is inside it and `to` is not. A branch list that is present but
// empty matches no branch, which is the opposite of an absent list.
struct LoyaltyScope {
  std::optional<std::vector<std::string>> branches;  // none: every branch
  Instant from, to;
  std::string org;
};

// The request check shared by the three routes; the period is read after the
// capability and scope checks.
template <typename Query>
LoyaltyScope loyalty_gate(MockRequest& r, const Query& q) {
  const std::optional<std::string> branch_id = q.branch_id();
  std::string org;
  if (!branch_id) {
    const auto own = r.org_id();
    if (!own) r.bad_request("Pick an organisation first");
    // Relies on bad_request not returning, as the organisation is dereferenced unchecked.
    org = *own;
  } else {
    // The lookup comes before the capability check because the organisation to check is read from
    // this row.
    const Row* b = r.db->table("branches").find(*branch_id);
    if (!b) r.fail(MockResponse::error(404, "Not found: Branch not found"));
    org = text_of(*b, "org_id").value_or("");
  }
  r.require_cap(cap::loyalty_members_list, branch_id);
  report_require_org(r, org);
  LoyaltyScope s;
  s.org = org;
  if (branch_id) {
    r.require_branch(*branch_id);
    s.branches = std::vector<std::string>{*branch_id};
  } else if (const auto pinned = persona_branch_ids(r.persona)) {
    // The list is created before a match is found. A persona whose pinned branches all belong to
    // another organisation then gets an empty list and sees nothing; without this line it would
    // have no list and see every branch.
    s.branches.emplace();
    for (const Row& b : r.db->table("branches").view()) {
      const std::string id = text_of(b, "id").value_or("");
      if (text_of(b, "org_id") == std::optional<std::string>(org) &&
          std::find(pinned->begin(), pinned->end(), id) != pinned->end())
        s.branches->push_back(id);
    }
  }
  s.to = q.to().value_or(r.now());
  // A request that gives only `to` gets the 30 days before it; one that gives neither gets the 30
  // days up to now.
  s.from = q.from().value_or(s.to - std::chrono::hours(24 * 30));
  // Equal ends are refused too, so later code can count on a period that is not empty.
  if (!(s.from < s.to)) r.bad_request("`from` must be before `to`");
  return s;
}

}  // namespace

// Rebuilds the list on each call from the customers table and the seeded streams. Nothing is
// stored, so equal rows give equal members, in table order.
std::vector<LoyaltyMember> loyalty_members(MockDb& db, const std::string& org_id) {
  std::vector<LoyaltyMember> out;
  // Only the first demo organisation runs a loyalty programme.
  if (org_id != SeedIds::cafe_org()) return out;
  const Instant seed_now = db.seed().now();
  for (const Row& c : db.table("customers").view()) {
    const Json* member_flag = member(c, "is_member");
    // Only a JSON true makes a member; a number or a text in this field does not.
    if (!(member_flag && member_flag->is_bool() && member_flag->as_bool())) continue;
    LoyaltyMember m;
    m.id = text_of(c, "id").value_or("");
    // An unreadable date counts as enrolled at the seed's present moment, so that member's earlier
    // orders earn no stamps.
    m.enrolled = parse_iso(text_of(c, "created_at").value_or("")).value_or(seed_now);
    MockRandom rng = loyalty_seeded("reports:loyalty:enrolled:" + m.id);
    // About 15 in 100 members are moved to a recent enrolment. With 4 days and 3 hours drawn, the
    // date is 24 * 5 + 3 = 123 hours before the seed's now; the + 1 keeps a draw of 0 days a full
    // day back. Days are drawn before hours, and swapping them would change the dates.
    if (rng.next_double() < 0.15) {
      const int64_t days = rng.next_int(27);
      const int64_t hours = rng.next_int(10);
      m.enrolled = seed_now - std::chrono::hours(24 * (days + 1) + hours);
    }
    const Json* month = member(c, "birth_month");
    const Json* day = member(c, "birth_day");
    if (month && month->is_number()) m.birth_month = month->as_i64();
    if (day && day->is_number()) m.birth_day = day->as_i64();
    out.push_back(std::move(m));
  }
  return out;
}

// Derives the stamps from the orders in time order. Rows of kind "earn" carry 1 point and rows of
// kind "redeem" carry -7, so a plain sum of points gives a balance.
std::vector<LoyaltyTxn> loyalty_ledger(MockDb& db, const std::vector<LoyaltyMember>& members) {
  std::map<std::string, const LoyaltyMember*> by_id;
  // These pointers reach into the caller's vector; they are used only during this call, and the
  // rows returned hold ids instead.
  for (const auto& m : members) by_id[m.id] = &m;
  std::vector<const Row*> orders;
  for (const Row& o : db.table("orders").view()) {
    const Json* customer = member(o, "customer_id");
    const std::string status = text_of(o, "status").value_or("");
    if (!(customer && customer->is_string()) || status == "voided" || status == "refunded") continue;
    orders.push_back(&o);
  }
  // The count to seven below depends on this order. The stored text is compared, which equals time
  // order as long as the dates share one ISO form and offset.
  std::stable_sort(orders.begin(), orders.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
  });
  std::vector<LoyaltyTxn> out;
  std::map<std::string, int64_t> earns;
  for (const Row* o : orders) {
    const std::string customer = text_of(*o, "customer_id").value_or("");
    const auto m = by_id.find(customer);
    if (m == by_id.end()) continue;
    const auto at = parse_iso(text_of(*o, "created_at").value_or(""));
    // An order from before the enrolment earns nothing and does not move the member towards the
    // seventh stamp either.
    if (!at || *at < m->second->enrolled) continue;
    const std::string branch = text_of(*o, "branch_id").value_or("");
    out.push_back({customer, branch, *at, "earn", 1});
    // The count runs over all branches together. A member with 15 orders earns 15, redeems 7 after
    // the 7th and 7 after the 14th, and holds 1. The redemption is a minute later than its stamp,
    // so a period's edge can fall between the two.
    if (++earns[customer] % 7 == 0) out.push_back({customer, branch, *at + std::chrono::minutes(1), "redeem", -7});
  }
  return out;
}

// Gives a member at most one win-back and one birthday message, all dated relative to the seed's
// now.
std::vector<LoyaltyNudge> loyalty_nudges(const MockDb& db, const std::vector<LoyaltyMember>& members) {
  std::vector<LoyaltyNudge> out;
  const Instant seed_now = db.seed().now();
  const CivilTime today = civil(seed_now);
  for (const auto& m : members) {
    MockRandom rng = loyalty_seeded("reports:loyalty:winback:" + m.id);
    if (rng.next_double() < 0.12) {
      // A draw of 0.5 gives 20, so the message went out 22 days before 11 o'clock today. The + 2
      // keeps even a draw of 0 two days back.
      const auto c = palvo::numbers::whole_number<int64_t>(rng.next_double() * 40, palvo::numbers::Round::Down);
      const Instant day = MockClock::from_cairo(today.year, today.month, today.day, 11);
      out.push_back({"winback", m.id, day - std::chrono::hours(24 * (c + 2))});
    }
    if (m.birth_month && m.birth_day) {
      const Instant sent = MockClock::from_cairo(today.year, static_cast<int>(*m.birth_month),
                                                 static_cast<int>(*m.birth_day), 9);
      // Only this year's birthday is considered, and one still ahead of the seed's now has sent
      // nothing yet.
      if (!(sent > seed_now)) out.push_back({"birthday", m.id, sent});
    }
  }
  return out;
}

namespace {

// A whole of zero answers 0, so an organisation without members reports rates of 0 and not the NaN
// of 0 / 0.
double loyalty_ratio(double part, double whole) { return whole > 0 ? part / whole : 0; }

bool loyalty_in(const LoyaltyScope& s, const LoyaltyTxn& t, bool any_branch = false) {
  if (!any_branch && s.branches &&
      std::find(s.branches->begin(), s.branches->end(), t.branch_id) == s.branches->end())
    return false;
  return !(t.at < s.from) && t.at < s.to;
}

// Two scopes meet here: activity and stamps are limited to the chosen branches and period, while
// the member total and those who ever redeemed cover the organisation's whole programme.
Json loyalty_behavior_answer(MockDb& db, const LoyaltyScope& s) {
  const auto members = loyalty_members(db, s.org);
  const auto ledger = loyalty_ledger(db, members);
  const Instant seed_now = db.seed().now();
  std::map<std::string, int64_t> earns_of;
  std::set<std::string> active;
  int64_t earned = 0, redeemed = 0;
  for (const auto& t : ledger) {
    if (!loyalty_in(s, t)) continue;
    // A redemption alone makes a member active, for instance when its stamp fell just before the
    // period. Repeat and one-time members count earned stamps only, so their sum can be below the
    // active members.
    active.insert(t.member_id);
    if (t.kind == "earn") {
      earned += t.points;
      ++earns_of[t.member_id];
    } else {
      // Redeem rows hold -7, so subtracting them makes the total positive.
      redeemed -= t.points;
    }
  }
  std::set<std::string> ever;
  for (const auto& t : ledger)
    if (t.kind == "redeem") ever.insert(t.member_id);
  int64_t fresh = 0;
  for (const auto& m : members) {
    // Members enrolled more than 120 days ago also have a 40 in 100 chance of having redeemed
    // before the orders begin. The set keeps those with a redemption in the ledger from counting
    // twice.
    if (m.enrolled < seed_now - std::chrono::hours(24 * 120) &&
        loyalty_seeded("reports:loyalty:redeemed:" + m.id).next_double() < 0.4)
      ever.insert(m.id);
    if (active.count(m.id) && !(m.enrolled < s.from)) ++fresh;
  }
  int64_t repeat = 0, one_time = 0;
  // The conditional picks which counter to raise. Members with 3, 1 and 5 stamps give two repeat
  // members and one one-time member, a repeat rate of 2 / 3.
  for (const auto& [id, n] : earns_of) (n > 1 ? repeat : one_time) += n >= 1 ? 1 : 0;
  const auto total = static_cast<int64_t>(members.size());
  const auto act = static_cast<int64_t>(active.size());
  const auto ever_n = static_cast<int64_t>(ever.size());
  Json out = Json::object();
  out.add("active_member_rate", loyalty_ratio(act, total));
  out.add("active_members", act);
  out.add("from", iso(s.from));
  out.add("members_ever_redeemed", ever_n);
  out.add("new_member_share", loyalty_ratio(fresh, act));
  out.add("new_members_active", fresh);
  out.add("one_time_members", one_time);
  out.add("redemption_rate", loyalty_ratio(ever_n, total));
  // Stamps over stamps, unlike the redemption rate, which is members over members: 21 redeemed of
  // 70 earned gives 0.3.
  out.add("redemption_ratio", loyalty_ratio(redeemed, earned));
  out.add("repeat_members", repeat);
  out.add("repeat_visit_rate", loyalty_ratio(repeat, repeat + one_time));
  out.add("returning_members_active", act - fresh);
  out.add("to", iso(s.to));
  out.add("total_members", total);
  return out;
}

}  // namespace

// Tries the branch's zone, then its organisation's, then Cairo. An empty zone text counts as
// missing, and an unknown or nil branch falls through to org_id.
std::string loyalty_scope_zone(MockDb& db, const std::optional<std::string>& branch_id, const std::string& org_id) {
  const Row* branch = branch_id && *branch_id != kLoyaltyNilBranch ? db.table("branches").find(*branch_id) : nullptr;
  const std::string org = branch ? text_of(*branch, "org_id").value_or("") : org_id;
  const auto zone_of = [](const Row* row) -> std::optional<std::string> {
    if (!row) return std::nullopt;
    const auto z = text_of(*row, "timezone");
    return z && !z->empty() ? z : std::nullopt;
  };
  if (auto z = zone_of(branch)) return *z;
  if (auto z = zone_of(db.has_table("orgs") ? db.table("orgs").find(org) : nullptr)) return *z;
  return "Africa/Cairo";
}

namespace {

// The instant of 00:00 on a date on a zone's wall clock (the offset read
// twice, so a change of offset that day is honoured).
std::optional<Instant> loyalty_local_midnight(const std::string& zone, int year, int month, int day) {
  // The wall date read as if it were UTC. It is only a starting point, to be corrected by the
  // zone's offset.
  const Instant naive = utc(year, month, day);
  Instant guess = naive;
  for (int i = 0; i < 2; ++i) {
    const auto w = demo_zone_wall(zone, guess);
    if (!w) return std::nullopt;
    const Instant shown = utc(w->year, w->month, w->day, w->hour, w->minute, w->second);
    // For a zone two hours ahead, the first pass shows 02:00 for 00:00 UTC, so the guess moves to
    // 22:00 UTC the day before. The second pass reads the offset at that moment and corrects the
    // guess if it differs.
    guess = naive - (shown - guess);
  }
  return guess;
}

// The Saturday 00:00 on the zone's wall clock that starts the week holding `at`.
std::optional<Instant> loyalty_week_of(const std::string& zone, Instant at) {
  const auto wall = demo_zone_wall(zone, at);
  if (!wall) return std::nullopt;
  // Weeks start on Saturday, at midnight on the zone's wall clock.
  const int back = (wall->weekday + 1) % 7;  // weekday: Monday 1 … Sunday 7
  // Calendar days are used so that stepping back may cross a month or a year. A Wednesday goes
  // back (3 + 1) % 7 = 4 days and a Saturday (6 + 1) % 7 = 0.
  const auto date = std::chrono::sys_days{std::chrono::year{wall->year} / static_cast<unsigned>(wall->month) /
                                          static_cast<unsigned>(wall->day)} -
                    std::chrono::days(back);
  const std::chrono::year_month_day ymd{date};
  return loyalty_local_midnight(zone, static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                                static_cast<int>(unsigned(ymd.day())));
}

// What the members hold at the end of each week of the period: the stamps of
// their own ledger (the one their balances add up to, earned, redeemed and
// adjusted) up to the week's end, or up to the period's end in its last week.
// A week's net change is not what anyone holds: a week that gave away more
// than it stamped would read as a debt of stamps.
Json loyalty_liability_answer(MockDb& db, const LoyaltyScope& s, const std::string& zone) {
  std::set<std::string> members;
  for (const auto& m : loyalty_members(db, s.org)) members.insert(m.id);
  std::vector<std::pair<Instant, int64_t>> stamps;
  // Reads the stored table, not the stamps that loyalty_ledger() derives from orders. The scope's
  // branches are not applied: a chosen branch affects only the zone.
  for (const Row& e : db.table("loyalty_ledger").view()) {
    if (text_of(e, "currency") != std::optional<std::string>("visits")) continue;
    if (!members.contains(text_of(e, "customer_id").value_or(""))) continue;
    if (const auto at = parse_iso(text_of(e, "created_at").value_or(""))) stamps.emplace_back(*at, int_of(e, "points"));
  }
  Json points = Json::array();
  // The first week may begin before `from`, since it is the whole week holding it.
  auto week = loyalty_week_of(zone, s.from);
  while (week && *week < s.to) {
    // Seven days and twelve hours land near the middle of the next Saturday. Exactly seven days
    // would land at 23:00 on Friday in a week that is an hour longer, and find the same week
    // again.
    auto next = loyalty_week_of(zone, *week + std::chrono::hours(24 * 7 + 12));
    // Without progress the loop would never end, so it stops here.
    if (!next || !(*next > *week)) break;
    const Instant end = std::min(*next, s.to);
    int64_t held = 0;
    // Sums from the first stamp on, not just this week's: 5 held before, 3 earned and 7 redeemed
    // leaves 1. A row exactly at the end belongs to the next week.
    for (const auto& [at, n] : stamps)
      if (at < end) held += n;
    Json p = Json::object();
    p.add("outstanding", held);
    p.add("week", iso(*week));
    points.push(std::move(p));
    week = next;
  }
  Json out = Json::object();
  out.add("currency", "visits");
  out.add("from", iso(s.from));
  out.add("points", std::move(points));
  out.add("to", iso(s.to));
  return out;
}

// Stamps are gathered regardless of branch and period, so a member who comes back after `to` or at
// another branch still counts as returned.
Json loyalty_campaigns_answer(MockDb& db, const LoyaltyScope& s) {
  const auto members = loyalty_members(db, s.org);
  const auto ledger = loyalty_ledger(db, members);
  std::map<std::string, std::vector<Instant>> earns;
  for (const auto& t : ledger)
    if (t.kind == "earn") earns[t.member_id].push_back(t.at);
  const auto nudges = loyalty_nudges(db, members);
  Json rows = Json::array();
  // Both campaigns get a row in this order, even with nothing sent, when the rate is 0.
  for (const char* campaign : {"winback", "birthday"}) {
    int64_t sent = 0, back = 0;
    for (const auto& n : nudges) {
      if (n.campaign != campaign || n.sent_at < s.from || !(n.sent_at < s.to)) continue;
      ++sent;
      const auto& mine = earns[n.member_id];
      // The window opens just after the message and includes the moment exactly 30 days later.
      // Several visits inside it still count the message once.
      if (std::any_of(mine.begin(), mine.end(), [&](Instant at) {
            return at > n.sent_at && !(at > n.sent_at + std::chrono::hours(24 * 30));
          }))
        ++back;
    }
    Json row = Json::object();
    row.add("campaign", campaign);
    row.add("return_rate", loyalty_ratio(static_cast<double>(back), static_cast<double>(sent)));
    row.add("returned_within_30d", back);
    row.add("sent", sent);
    rows.push(std::move(row));
  }
  Json out = Json::object();
  out.add("campaigns", std::move(rows));
  out.add("from", iso(s.from));
  out.add("to", iso(s.to));
  return out;
}

}  // namespace

// Tables are added only where missing, so this can run before or after the other registrars that
// define them.
void register_loyalty_report_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  // The table builders keep this pointer, so the seed must still exist when they run.
  const MockSeed* seed = &db.seed();
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  if (!db.has_table("customers")) db.lazy_table("customers", [seed] { return seed->customers(); });
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_behavior(server, [](MockRequest& r, const demo::GetLoyaltyBehaviorQuery& q) {
    return api::LoyaltyBehavior::from_json(loyalty_behavior_answer(*r.db, loyalty_gate(r, q)));
  });
  demo::get_loyalty_campaign_effectiveness(
      server, [](MockRequest& r, const demo::GetLoyaltyCampaignEffectivenessQuery& q) {
        return api::CampaignEffectiveness::from_json(
            loyalty_campaigns_answer(*r.db, loyalty_gate(r, q)));
      });
  demo::get_loyalty_liability_trend(server, [](MockRequest& r, const demo::GetLoyaltyLiabilityTrendQuery& q) {
    // The scope is read first because the zone may have to come from its organisation.
    const LoyaltyScope s = loyalty_gate(r, q);
    return api::LiabilityTrend::from_json(loyalty_liability_answer(*r.db, s, loyalty_scope_zone(*r.db, q.branch_id(), s.org)));
  });
}

}  // namespace palvo::app::mock
