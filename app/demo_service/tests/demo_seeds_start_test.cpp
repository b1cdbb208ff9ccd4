// The demo's seeds tell one story whatever the day and hour the service
// starts: started in the morning while the floor's morning is pressed, on a
// month's first day (the open payroll month without a past day), in the
// afternoon once the morning tills have closed and at a month's end, over real
// HTTP as the owner reads it, and in the tables behind it.
#include "palvo/app/mock/bookings_seed.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace palvo::app::mock {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

struct Start {
  int year, month, day, hour, minute;
};

Instant instant_of(const Start& s) { return MockClock::from_cairo(s.year, s.month, s.day, s.hour, s.minute); }

std::string t(const Json& row, std::string_view key) { return text_of(row, key).value_or(""); }
Instant at(const Json& row, std::string_view key) { return parse_iso(t(row, key)).value_or(Instant{}); }

// A demo service started at an instant, signed in as the owner.
struct Started {
  std::unique_ptr<DemoService> service;
  std::unique_ptr<httplib::Client> http;
};

std::shared_ptr<Started> start_at(Instant now) {
  auto started = std::make_shared<Started>();
  DemoServiceOptions o;
  o.port = 0;
  o.now = now;
  started->service = std::make_unique<DemoService>(o);
  if (!started->service->start()) return nullptr;
  started->http = std::make_unique<httplib::Client>(started->service->base_url());
  started->http->set_read_timeout(120);
  Json body = Json::object();
  body.add("email", persona_email(Persona::owner));
  body.add("password", started->service->access_code());
  auto login = started->http->Post("/auth/login", json::write(body), "application/json");
  if (!login || login->status != 200) return nullptr;
  started->http->set_bearer_token_auth(json::parse(login->body).value().find("token")->text());
  return started;
}

class DemoSeedsAtAnyStart : public ::testing::TestWithParam<Start> {
 protected:
  // The cases that only read share one service of each start; one that
  // writes starts its own (own_service()).
  static std::map<std::string, std::shared_ptr<Started>>& shared() {
    static std::map<std::string, std::shared_ptr<Started>> services;
    return services;
  }
  static void TearDownTestSuite() { shared().clear(); }
  void SetUp() override {
    now = instant_of(GetParam());
    today = MockClock::cairo_date(now);
    auto& mine = shared()[iso(now)];
    if (!mine) mine = start_at(now);
    started = mine;
    ASSERT_TRUE(started);
  }
  void own_service() {
    started = start_at(now);
    ASSERT_TRUE(started);
  }
  Json get(const std::string& path, const httplib::Params& query = {}) {
    auto res = started->http->Get(path, query, httplib::Headers{});
    EXPECT_TRUE(res && res->status == 200) << path << " " << (res ? res->body.substr(0, 300) : "no answer");
    if (!res || res->status != 200) return Json();
    return json::parse(res->body).value();
  }
  int patch(const std::string& path, const Json& body, Json* answer = nullptr) {
    auto res = started->http->Patch(path, json::write(body), "application/json");
    if (!res) return 0;
    if (answer != nullptr && !res->body.empty()) *answer = json::parse(res->body).value();
    return res->status;
  }
  template <typename F>
  auto tables(F f) {
    return started->service->with_server([&](MockServer& s) { return f(s.db()); });
  }
  // The first day of the open payroll month: this month's.
  std::string open_month() const { return today.substr(0, 8) + "01"; }

  Instant now;
  std::string today;
  std::shared_ptr<Started> started;
};

std::string name_of(const ::testing::TestParamInfo<Start>& info) {
  const Start& s = info.param;
  char buf[48];
  std::snprintf(buf, sizeof buf, "On%04d%02d%02dAt%02d%02d", s.year, s.month, s.day, s.hour, s.minute);
  return buf;
}

// A late penalty is charged for a late record of the open month, dated on its
// own day: none for a paid month's lateness, none twice, and none missed.
TEST_P(DemoSeedsAtAnyStart, ALatePenaltyIsDatedOnItsLateDayOfTheOpenMonth) {
  tables([&](MockDb& db) {
    std::map<std::string, int64_t> salary;
    for (const Row& e : db.table("employees").view()) salary[t(e, "id")] = int_of(e, "base_salary_piastres");
    // employee | date -> the late minutes that day
    std::map<std::string, int64_t> late;
    for (const Row& r : db.table("attendance_records").view()) {
      const std::string date = t(r, "business_date");
      if (t(r, "status") != "late" || t(r, "org_id") != SeedIds::cafe_org() || date < open_month() || date >= today) continue;
      if (team_late_penalty(int_of(r, "late_minutes"), salary[t(r, "employee_id")]) > 0)
        late[t(r, "employee_id") + "|" + date] = int_of(r, "late_minutes");
    }
    std::set<std::string> charged;
    for (const Row& a : db.table("adjustments").view()) {
      if (t(a, "source") != "late_penalty") continue;
      const std::string key = t(a, "employee_id") + "|" + t(a, "effective_date");
      const auto found = late.find(key);
      if (found == late.end()) {
        ADD_FAILURE() << t(a, "employee_name") << " · " << t(a, "reason") << " · " << t(a, "effective_date")
                      << ": no late record of the open month (from " << open_month() << ") that day";
        continue;
      }
      EXPECT_TRUE(charged.insert(key).second) << key << " is charged twice";
      EXPECT_EQ(int_of(*member(a, "reason_vars"), "minutes"), found->second) << key;
      EXPECT_EQ(int_of(a, "amount_piastres"), team_late_penalty(found->second, salary[t(a, "employee_id")])) << key;
    }
    for (const auto& [key, minutes] : late)
      EXPECT_TRUE(charged.contains(key)) << key << ": late by " << minutes << " minutes and not charged";
  });
}

// A booking keeps its length at every start: a morning run earlier than
// written moves its start, and a party seated then still sits within it.
TEST_P(DemoSeedsAtAnyStart, ABookingLastsItsLengthAndASeatedPartyStillSits) {
  const Start s = GetParam();
  const auto as_written = mock_seeded_bookings(MockSeed(MockClock::from_cairo(s.year, s.month, s.day, 22)));
  std::map<std::string, Instant::duration> length;
  std::map<std::string, Instant> ends;
  for (const Json& b : as_written) {
    length[t(b, "id")] = at(b, "ends_at") - at(b, "starts_at");
    ends[t(b, "id")] = at(b, "ends_at");
  }
  size_t seen = 0;
  for (const Json& b : mock_seeded_bookings(MockSeed(now))) {
    const auto written = length.find(t(b, "id"));
    if (written == length.end()) continue;
    ++seen;
    EXPECT_EQ(at(b, "ends_at") - at(b, "starts_at"), written->second)
        << t(b, "guest_name") << "'s booking reads " << t(b, "starts_at") << " to " << t(b, "ends_at");
    // Before the hour its booking ends as written, a seated party's booking has not ended.
    if (t(b, "status") == "seated" && now < ends[t(b, "id")])
      EXPECT_GT(at(b, "ends_at"), now) << t(b, "guest_name") << " sits at the table past the booking's end";
  }
  EXPECT_GT(seen, 7u);
}

// The refund the legal report and the stock's waste name was issued after its
// sale, while the till the sale was rung on was open, by who ran that till.
TEST_P(DemoSeedsAtAnyStart, ARefundComesAfterItsSaleOnItsTill) {
  tables([&](MockDb& db) {
    ASSERT_FALSE(db.table("legal_refunds").view().empty());
    for (const Row& refund : db.table("legal_refunds").view()) {
      const Row* order = db.table("orders").find(t(refund, "order_id"));
      ASSERT_NE(order, nullptr);
      const Row* till = db.table("tills").find(t(*order, "till_id"));
      ASSERT_NE(till, nullptr);
      const std::string what = "the refund of " + t(*order, "order_ref") + " at " + t(refund, "issued_at");
      EXPECT_GT(at(refund, "issued_at"), at(*order, "created_at")) << what << ", sold at " << t(*order, "created_at");
      EXPECT_LE(at(refund, "issued_at"), now) << what;
      if (!t(*till, "closed_at").empty())
        EXPECT_LT(at(refund, "issued_at"), at(*till, "closed_at")) << what << ", its till closed at " << t(*till, "closed_at");
      EXPECT_EQ(t(refund, "issued_by"), t(*till, "teller_id")) << what << " on " << t(*till, "teller_name") << "'s till";
      const Row* waste = db.table("stock_movements").first_where(
          [&](const Row& w) { return t(w, "waste_source") == "refund" && t(w, "order_display_number") == t(*order, "order_ref"); });
      ASSERT_NE(waste, nullptr) << what;
      EXPECT_EQ(t(*waste, "created_at"), t(refund, "issued_at")) << what;
      EXPECT_EQ(t(*waste, "created_by"), t(refund, "issued_by")) << what;
      // The stock's ledger of what it threw away adds up in time order around it.
      std::vector<const Row*> ledger;
      for (const Row& m : db.table("stock_movements").view())
        if (t(m, "branch_id") == t(*waste, "branch_id") && t(m, "org_ingredient_id") == t(*waste, "org_ingredient_id"))
          ledger.push_back(&m);
      std::stable_sort(ledger.begin(), ledger.end(), [](const Row* a, const Row* b) { return t(*a, "created_at") < t(*b, "created_at"); });
      for (size_t i = 1; i < ledger.size(); ++i) {
        if (t(*ledger[i], "created_at") == t(*ledger[i - 1], "created_at")) continue;
        const double before = ledger[i - 1]->find("balance_after")->as_double().value_or(0);
        EXPECT_DOUBLE_EQ(ledger[i]->find("balance_after")->as_double().value_or(0),
                         before + ledger[i]->find("quantity")->as_double().value_or(0))
            << t(*ledger[i], "movement_type") << " at " << t(*ledger[i], "created_at") << " after " << t(*ledger[i - 1], "movement_type")
            << " at " << t(*ledger[i - 1], "created_at");
      }
    }
  });
}

// Whoever rang counter 1 was at work on that shift that day (their own or a
// cover of it), and nobody is at work on their weekly day off but for a cover.
TEST_P(DemoSeedsAtAnyStart, WhoeverRangACounterWasAtWorkOnThatShift) {
  tables([&](MockDb& db) {
    std::map<std::string, const Row*> by_user;
    for (const Row& e : db.table("employees").view()) by_user[t(e, "user_id")] = &e;
    const std::string fortnight = MockClock::cairo_date(now - days(14));
    size_t judged = 0;
    for (const Row& till : db.seed().tills()) {
      const Instant opened = at(till, "opened_at");
      const std::string date = MockClock::cairo_date(opened);
      if (date < fortnight || opened > now) continue;
      const std::string shift = civil(MockClock::wall(opened)).hour < 12 ? "Morning" : "Evening";
      const Row* person = by_user[t(till, "teller_id")];
      ASSERT_NE(person, nullptr) << t(till, "teller_name");
      ++judged;
      const Row* worked = db.table("attendance_records").first_where([&](const Row& r) {
        return t(r, "employee_id") == t(*person, "id") && t(r, "business_date") == date && t(r, "work_shift_name") == shift &&
               !t(r, "check_in_at").empty();
      });
      EXPECT_NE(worked, nullptr) << t(till, "teller_name") << " rang " << t(till, "branch_name") << "'s counter 1 on the "
                                 << shift << " of " << date << " with no record at work then";
    }
    EXPECT_GT(judged, 100u);
    for (const Row& r : db.table("attendance_records").view()) {
      if (!text_of(r, "covered_employee_id").value_or("").empty() || t(r, "check_in_at").empty()) continue;
      const std::string date = t(r, "business_date");
      const int weekday = team_weekday(date);
      const Row* rostered = db.table("schedule_assignments").first_where([&](const Row& a) {
        return t(a, "employee_id") == t(r, "employee_id") && int_of(a, "day_of_week") == weekday &&
               t(a, "effective_from") <= date;
      });
      EXPECT_NE(rostered, nullptr) << t(r, "employee_name") << " checked in at " << t(r, "check_in_at") << " on " << date
                                   << ", their day off, covering nobody";
    }
  });
}

// Every seeded till's expected cash is what its report's lines add up to: the
// opening, the cash sales and the movements; and its difference is the count's.
// The report is read for each till the scenes moved cash in or out of; the
// others' lines are added up from their orders, in one pass.
TEST_P(DemoSeedsAtAnyStart, ATillsExpectedCashIsWhatItsLinesAddUpTo) {
  std::map<std::string, int64_t> lines;  // till id -> opening, cash sales and movements
  std::set<std::string> moved;
  std::vector<Json> closed;
  tables([&](MockDb& db) {
    for (const Row& till : db.table("tills").view()) {
      lines[t(till, "id")] += int_of(till, "opening_cash");
      if (!is_none(member(till, "closing_cash_system"))) closed.push_back(till);
    }
    for (const Row& o : db.table("orders").view()) {
      if (t(o, "status") == "voided" || t(o, "status") == "refunded" || !lines.contains(t(o, "till_id"))) continue;
      const Json* legs = member(o, "payment_legs");
      if (legs == nullptr || !legs->is_array() || legs->items().empty()) {
        if (t(o, "payment_method") == "cash") lines[t(o, "till_id")] += int_of(o, "total_amount");
        continue;
      }
      for (const Json& leg : legs->items())
        if (member(leg, "is_cash")->as_bool()) lines[t(o, "till_id")] += int_of(leg, "amount");
    }
    for (const Row& m : db.table("till_cash_movements").view()) {
      lines[t(m, "till_id")] += int_of(m, "amount");
      moved.insert(t(m, "till_id"));
    }
  });
  EXPECT_GT(closed.size(), 50u);
  for (const Json& till : closed) {
    const std::string what = t(till, "teller_name") + " · " + t(till, "branch_name") + " " + t(till, "device_code") +
                             " opened " + t(till, "opened_at");
    EXPECT_EQ(int_of(till, "closing_cash_system"), lines[t(till, "id")]) << what;
    EXPECT_EQ(int_of(till, "cash_discrepancy"), int_of(till, "closing_cash_declared") - lines[t(till, "id")]) << what;
  }
  ASSERT_FALSE(moved.empty());
  for (const std::string& id : moved) {
    const Json report = get("/tills/" + id + "/report");
    int64_t shown = int_of(*report.find("till"), "opening_cash") + int_of(report, "cash_movements_net");
    for (const Json& p : report.find("payment_summary")->items())
      if (p.find("is_cash")->as_bool()) shown += int_of(p, "total");
    EXPECT_EQ(int_of(report, "expected_cash"), shown) << t(*report.find("till"), "teller_name") << "'s "
                                                      << t(*report.find("till"), "branch_name") << " till";
  }
}

// The outstanding balance of a week is what the members hold at its end: never
// below nothing, and this week's is what the members' balances add up to.
TEST_P(DemoSeedsAtAnyStart, TheOutstandingStampsAreWhatTheMembersHold) {
  const Json trend = get("/loyalty/liability-trend", {{"from", iso(now - days(30))}, {"to", iso(now)}});
  const auto& points = trend.find("points")->items();
  ASSERT_FALSE(points.empty());
  for (const Json& p : points) EXPECT_GE(int_of(p, "outstanding"), 0) << "the week of " << t(p, "week");
  const int64_t held = tables([&](MockDb& db) {
    int64_t sum = 0;
    for (const Row& c : db.table("customers").view()) {
      const Json* is_member = member(c, "is_member");
      if (is_member && is_member->is_bool() && is_member->as_bool() && t(c, "org_id") == SeedIds::cafe_org())
        sum += int_of(c, "visits_balance");
    }
    return sum;
  });
  EXPECT_EQ(int_of(points.back(), "outstanding"), held) << "the week of " << t(points.back(), "week");
}

// An approved swap swaps the two days on the schedule, and an approved claim
// puts its claimer on the open shift.
TEST_P(DemoSeedsAtAnyStart, AnApprovedSwapAndClaimReachTheSchedule) {
  own_service();
  const Json swap = tables([&](MockDb& db) { return *db.table("swaps").find(TeamSeedIds::swap(SeedIds::person_key("A8") + "-" + SeedIds::person_key("A9"))); });
  const Json open = tables([&](MockDb& db) { return *db.table("open_shifts").find(TeamSeedIds::open_shift("zamalek-morning")); });
  Json approve = Json::object();
  approve.add("approve", true);
  ASSERT_EQ(patch("/staff/swaps/" + t(swap, "id") + "/decision", approve), 204);
  ASSERT_EQ(patch("/staff/open-shifts/" + t(open, "id") + "/decision", approve), 200);
  const auto on_roster = [&](const std::string& branch, const std::string& date) {
    std::set<std::string> out;  // employee | shift
    const Json roster = get("/staff/roster", {{"branch_id", branch}, {"from", date}, {"to", date}});
    for (const Json& s : roster.find("shifts")->items()) out.insert(t(s, "employee_id") + "|" + t(s, "work_shift_id"));
    return out;
  };
  const auto swapped = on_roster(SeedIds::new_cairo(), t(swap, "requester_date"));
  EXPECT_TRUE(swapped.contains(t(swap, "requester_id") + "|" + t(swap, "peer_shift_id")))
      << t(swap, "requester_name") << " is not on " << t(swap, "peer_shift_name") << " of " << t(swap, "requester_date");
  EXPECT_FALSE(swapped.contains(t(swap, "requester_id") + "|" + t(swap, "requester_shift_id")));
  EXPECT_TRUE(swapped.contains(t(swap, "peer_id") + "|" + t(swap, "requester_shift_id")))
      << t(swap, "peer_name") << " is not on " << t(swap, "requester_shift_name") << " of " << t(swap, "peer_date");
  EXPECT_FALSE(swapped.contains(t(swap, "peer_id") + "|" + t(swap, "peer_shift_id")));
  EXPECT_TRUE(on_roster(SeedIds::zamalek(), t(open, "on_date")).contains(t(open, "claimed_by") + "|" + t(open, "work_shift_id")))
      << t(open, "claimed_by_name") << " is not on the claimed " << t(open, "shift_name") << " of " << t(open, "on_date");
}

// The schedule's own seeded days lie where the roster's week and the punches
// put the seed's days: a day off tomorrow, a double three days ago, the
// Friday evening's open shift tomorrow, and this week published.
TEST_P(DemoSeedsAtAnyStart, TheSchedulesSeededDaysLieOnTheRostersDays) {
  const auto on = [&](int days) { return MockClock::cairo_date(MockClock::start_of_cairo_day(now) + hours(24 * days + 12)); };
  tables([&](MockDb& db) {
    for (const auto& [label, days] : {std::pair{"A6", 1}, std::pair{"A7", -3}, std::pair{"A14", -1}})
      EXPECT_NE(db.table("roster_day_sets").find(SeedIds::employee(label) + "|" + on(days)), nullptr)
          << label << "'s seeded day is not on " << on(days);
    const Row* open = db.table("open_shifts").find(TeamSeedIds::open_shift("zamalek-friday-evening"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(t(*open, "on_date"), on(1));
  });
  const Json roster = get("/staff/roster", {{"branch_id", SeedIds::zamalek()}, {"from", today}, {"to", today}});
  ASSERT_EQ(roster.find("published_weeks")->items().size(), 1u) << json::write(*roster.find("published_weeks"));
  const std::string week = roster.find("published_weeks")->items().front().text();
  EXPECT_LE(week, today);
  EXPECT_GT(MockClock::cairo_date(*parse_iso(week) + hours(24 * 7 + 12)), today);
}

// A seeded record's minutes are the ones a correction of it counts: lateness
// past the shift's grace, overtime past its threshold.
TEST_P(DemoSeedsAtAnyStart, ASeededPunchCountsAsItsCorrectionWould) {
  own_service();
  std::vector<Json> records;
  tables([&](MockDb& db) {
    for (const Row& r : db.table("attendance_records").view())
      if (t(r, "org_id") == SeedIds::cafe_org() && t(r, "business_date") >= open_month() && !t(r, "check_in_at").empty())
        records.push_back(r);
  });
  ASSERT_FALSE(records.empty());
  Json body = Json::object();
  body.add("reason", "Read back against the punch");
  for (const Json& seeded : records) {
    Json corrected;
    ASSERT_EQ(patch("/staff/attendance/" + t(seeded, "id"), body, &corrected), 200) << json::write(seeded);
    const std::string what = t(seeded, "employee_name") + " in at " + t(seeded, "check_in_at") + ", out at " +
                             t(seeded, "check_out_at") + " on " + t(seeded, "work_shift_name");
    for (const char* key : {"late_minutes", "overtime_minutes", "early_leave_minutes", "worked_minutes", "status"})
      EXPECT_EQ(json::write(*member(seeded, key)), json::write(*member(corrected, key))) << key << " of " << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, DemoSeedsAtAnyStart,
                         ::testing::Values(
                             // A Monday morning while the floor's morning is pressed into the hours since 07:00.
                             Start{2027, 1, 4, 8, 30},
                             // A month's first day: the open month has no past days.
                             Start{2027, 1, 1, 9, 15},
                             // Mid-month, once the morning's tills have closed.
                             Start{2027, 1, 15, 16, 0},
                             // A month's last evening, and the first of March before the floor's first round.
                             Start{2026, 12, 31, 20, 0}, Start{2027, 3, 1, 7, 20}),
                         name_of);

}  // namespace
}  // namespace palvo::app::mock
