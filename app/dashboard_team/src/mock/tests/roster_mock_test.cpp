// The demo's weekly roster through MockServer: the seeded first week of
// October at Zamalek (published, a double shift, edited times across
// midnight, a day off, a holiday, an open shift), the labour warnings, the
// range and branch refusals, publishing, holiday decisions and open shifts.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace palvo::app::mock::roster_demo {
namespace {

struct Reply {
  int status = 0;
  Json body;
  std::string code() const { return body.is_object() ? text_of(body, "code").value_or("") : ""; }
  std::string error() const { return body.is_object() ? text_of(body, "error").value_or("") : ""; }
};

class RosterDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_team_mocks(*server, *db);
  }
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    // "a=1&b=2" after the path becomes the query.
    if (const auto at = path.find('?'); at != std::string::npos) {
      r.path = path.substr(0, at);
      std::string rest = path.substr(at + 1);
      while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        r.query.set(pair.substr(0, eq), {eq == std::string::npos ? std::string() : pair.substr(eq + 1)});
        rest = amp == std::string::npos ? std::string() : rest.substr(amp + 1);
      }
    }
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  Reply roster(const std::string& from, const std::string& to, const std::string& branch = SeedIds::zamalek()) {
    return call("GET", "/staff/roster?branch_id=" + branch + "&from=" + from + "&to=" + to);
  }
  // One stored day with its own times for each (date, start, end), on the Morning shift.
  void days(const std::string& label, const std::vector<std::tuple<std::string, std::string, std::string>>& list) {
    for (const auto& [date, start, end] : list) {
      Json b = Json::object();
      b.add("work_shift_id", TeamSeedIds::work_shift("cafe", "morning"));
      b.add("start_time", start);
      b.add("end_time", end);
      b.add("branch_id", SeedIds::zamalek());
      Json blocks = Json::array();
      blocks.push(b);
      Json row = Json::object();
      row.add("id", SeedIds::employee(label) + "|" + date);
      row.add("employee_id", SeedIds::employee(label));
      row.add("on_date", date);
      row.add("blocks", blocks);
      db->table("roster_day_sets").put(row);
    }
  }
  std::vector<Json> of(const Json& view, const char* list, const std::string& label, const std::string& date = "") {
    std::vector<Json> out;
    for (const Json& s : member(view, list)->items())
      if (text_of(s, "employee_id") == SeedIds::employee(label) && (date.empty() || text_of(s, "date") == date))
        out.push_back(s);
    return out;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(RosterDemo, TheSeededFirstWeekOfOctoberAtZamalek) {
  const Reply r = roster("2026-10-03", "2026-10-09");
  ASSERT_EQ(r.status, 200) << r.error();
  const Json& v = r.body;
  EXPECT_EQ(json::write(*member(v, "published_weeks")), R"(["2026-10-03"])");
  EXPECT_FALSE(member(v, "staff")->items().empty());
  // The double shift in place of the standing morning.
  const auto a7 = of(v, "shifts", "A7", "2026-10-05");
  ASSERT_EQ(a7.size(), 2u);
  EXPECT_EQ(text_of(a7[0], "shift_name"), "Morning");
  EXPECT_EQ(text_of(a7[1], "shift_name"), "Evening");
  EXPECT_TRUE(member(a7[0], "changed")->as_bool());
  EXPECT_TRUE(member(a7[0], "from_override")->as_bool());
  // Edited times that cross midnight end on the next day.
  const auto a14 = of(v, "shifts", "A14", "2026-10-07");
  ASSERT_EQ(a14.size(), 1u);
  EXPECT_EQ(text_of(a14[0], "start_time"), "16:00:00");
  EXPECT_EQ(text_of(a14[0], "end_time"), "00:00:00");
  EXPECT_TRUE(member(a14[0], "crosses_midnight")->as_bool());
  EXPECT_TRUE(member(a14[0], "times_edited")->as_bool());
  EXPECT_EQ(text_of(a14[0], "end_at"), "2026-10-07T21:00:00.000Z");
  // The day off is a date set; the double shift is one too.
  EXPECT_TRUE(of(v, "shifts", "A6", "2026-10-09").empty());
  const auto off = of(v, "date_sets", "A6", "2026-10-09");
  ASSERT_EQ(off.size(), 1u);
  EXPECT_TRUE(member(off[0], "day_off")->as_bool());
  ASSERT_EQ(of(v, "date_sets", "A7", "2026-10-05").size(), 1u);
  EXPECT_FALSE(member(of(v, "date_sets", "A7", "2026-10-05")[0], "day_off")->as_bool());
  // A day nobody changed is no date set and not changed.
  EXPECT_TRUE(of(v, "date_sets", "A7", "2026-10-04").empty());
  for (const Json& s : of(v, "shifts", "A7", "2026-10-04")) EXPECT_FALSE(member(s, "changed")->as_bool());
  // The holiday, undecided; the Friday open shift (the Saturday one is next week's).
  ASSERT_EQ(member(v, "holidays")->items().size(), 1u);
  EXPECT_EQ(text_of(member(v, "holidays")->items()[0], "name_en"), "Armed Forces Day");
  EXPECT_TRUE(member(member(v, "holidays")->items()[0], "decision")->is_null());
  ASSERT_EQ(member(v, "open_shifts")->items().size(), 1u);
  EXPECT_EQ(text_of(member(v, "open_shifts")->items()[0], "on_date"), "2026-10-09");
  EXPECT_EQ(member(v, "work_shifts")->items().size(), 2u);
  EXPECT_TRUE(member(v, "limits_unconfirmed")->is_bool());
  // The chef's preferences, set by the manager.
  for (const Json& p : member(v, "staff")->items()) {
    if (text_of(p, "employee_id") != SeedIds::employee("A16")) continue;
    EXPECT_EQ(text_of(p, "pref_time"), "evening");
    EXPECT_EQ(text_of(p, "prefs_set_by"), "manager");
  }
  // The next week is not published anywhere.
  EXPECT_EQ(json::write(*member(roster("2026-10-10", "2026-10-16").body, "published_weeks")), "[]");
}

TEST_F(RosterDemo, LabourWarningsWithTheDefaultLimits) {
  db->table("attendance_settings").remove_where([](const Row&) { return true; });
  struct Case {
    const char* name;
    std::vector<std::tuple<std::string, std::string, std::string>> days;
    const char* date;
    const char* kind;
    int64_t minutes;
    int64_t limit;
  };
  const std::vector<Case> cases{
      {"a thirteen-hour day", {{"2026-10-18", "07:00", "20:00"}}, "2026-10-18", "day_hours", 780, 720},
      {"ending at 23:00 then starting at 07:00", {{"2026-10-18", "15:00", "23:00"}, {"2026-10-19", "07:00", "15:00"}},
       "2026-10-19", "rest", 480, 660},
      {"a night across midnight then an early start", {{"2026-10-18", "22:00", "06:00"}, {"2026-10-19", "14:00", "22:00"}},
       "2026-10-19", "rest", 480, 660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db->table("attendance_settings").remove_where([](const Row&) { return true; });
    days("A7", c.days);
    const Reply r = roster("2026-10-17", "2026-10-23");
    ASSERT_EQ(r.status, 200) << r.error();
    bool found = false;
    for (const Json& w : of(r.body, "warnings", "A7", c.date)) {
      if (text_of(w, "kind") != std::optional<std::string>(c.kind)) continue;
      found = true;
      EXPECT_EQ(int_of(w, "minutes"), c.minutes);
      EXPECT_EQ(int_of(w, "limit_minutes"), c.limit);
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(member(r.body, "limits_unconfirmed")->as_bool());
  }
  // Two shifts on one day spread over more than fourteen hours: presence, not day hours.
  SetUp();
  db->table("attendance_settings").remove_where([](const Row&) { return true; });
  Json blocks = Json::array();
  for (const auto& [s, e] : {std::pair{"08:00:00", "12:00:00"}, std::pair{"17:00:00", "23:30:00"}}) {
    Json b = Json::object();
    b.add("work_shift_id", TeamSeedIds::work_shift("cafe", s[0] == '0' ? "morning" : "evening"));
    b.add("start_time", s);
    b.add("end_time", e);
    b.add("branch_id", SeedIds::zamalek());
    blocks.push(b);
  }
  Json row = Json::object();
  row.add("id", SeedIds::employee("A7") + "|2026-10-20");
  row.add("employee_id", SeedIds::employee("A7"));
  row.add("on_date", "2026-10-20");
  row.add("blocks", blocks);
  db->table("roster_day_sets").put(row);
  const Reply r = roster("2026-10-17", "2026-10-23");
  std::string kinds;
  for (const Json& w : of(r.body, "warnings", "A7", "2026-10-20")) kinds += text_of(w, "kind").value_or("") + ",";
  EXPECT_NE(kinds.find("presence,"), std::string::npos) << kinds;
  EXPECT_EQ(kinds.find("day_hours"), std::string::npos) << kinds;
}

TEST_F(RosterDemo, RefusalsOfTheRead) {
  struct Case {
    const char* query;
    int status;
    const char* code;
  };
  const std::string z = SeedIds::zamalek();
  const std::vector<Case> cases{
      {"from=2026-10-03&to=2026-10-09", 400, ""},  // no branch
      {"branch_id=&from=2026-10-03&to=2026-10-09", 400, ""},
      {"branch_id=ZZ&from=2026-10-03&to=2026-10-02", 400, "RANGE_BACKWARDS"},
      {"branch_id=ZZ&from=2026-10-01&to=2026-12-02", 200, ""},  // 62 days apart
      {"branch_id=ZZ&from=2026-10-01&to=2026-12-03", 400, "RANGE_TOO_WIDE"},
      {"branch_id=ZZ&from=2026-10-1&to=2026-10-09", 400, ""},
      {"branch_id=ZZ&from=2026-10-05&to=2026-10-05", 200, ""},
  };
  for (const Case& c : cases) {
    std::string q = c.query;
    if (auto at = q.find("ZZ"); at != std::string::npos) q.replace(at, 2, z);
    const Reply r = call("GET", "/staff/roster?" + q);
    EXPECT_EQ(r.status, c.status) << c.query << " " << r.error();
    EXPECT_EQ(r.code(), c.code) << c.query;
  }
  // Another organisation's branch is not this persona's to read.
  EXPECT_EQ(roster("2026-10-03", "2026-10-09", SeedIds::bakehouse_branches().front()).status, 403);
}

TEST_F(RosterDemo, PublishingAnyDateOfAWeekPublishesThatWeek) {
  Json body = Json::object();
  body.add("branch_id", SeedIds::zamalek());
  body.add("week_start", "2026-10-15");  // a Thursday
  EXPECT_EQ(call("POST", "/staff/roster/publish", body).status, 204);
  EXPECT_EQ(json::write(*member(roster("2026-10-10", "2026-10-16").body, "published_weeks")), R"(["2026-10-10"])");
  Json none = Json::object();
  none.add("week_start", "2026-10-15");
  EXPECT_EQ(call("POST", "/staff/roster/publish", none).status, 400);
  EXPECT_EQ(db->table("week_publications").length(), 5u);
}

TEST_F(RosterDemo, HolidaysAreTheOwnersToDecide) {
  Json holiday = Json::object();
  holiday.add("decision", "holiday");
  const Reply manager = call("PUT", "/staff/holidays/2026-10-06", holiday, Persona::manager);
  EXPECT_EQ(manager.status, 403);
  EXPECT_EQ(manager.code(), "OWNER_ONLY");
  Json odd = Json::object();
  odd.add("decision", "maybe");
  EXPECT_EQ(call("PUT", "/staff/holidays/2026-10-06", odd).status, 400);
  EXPECT_EQ(call("PUT", "/staff/holidays/2026-10-07", holiday).status, 404);
  const Reply ok = call("PUT", "/staff/holidays/2026-10-06", holiday);
  ASSERT_EQ(ok.status, 200);
  EXPECT_EQ(text_of(ok.body, "decision"), "holiday");
  EXPECT_EQ(text_of(member(roster("2026-10-03", "2026-10-09").body, "holidays")->items()[0], "decision"), "holiday");
}

TEST_F(RosterDemo, PostingAndCancellingAnOpenShift) {
  const std::string evening = TeamSeedIds::work_shift("cafe", "evening");
  auto post = [&](const char* date) {
    Json b = Json::object();
    b.add("branch_id", SeedIds::zamalek());
    b.add("on_date", date);
    b.add("work_shift_id", evening);
    return call("POST", "/staff/open-shifts", b);
  };
  EXPECT_EQ(post("2026-10-07").status, 400);  // already past on the demo clock
  const Reply made = post("2026-10-13");
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(made.body, "status"), "open");
  EXPECT_EQ(text_of(made.body, "start_at"), "2026-10-13T12:00:00.000Z");
  const std::string id = text_of(made.body, "id").value_or("");
  EXPECT_EQ(call("POST", "/staff/open-shifts/" + id + "/cancel").status, 204);
  const Reply again = call("POST", "/staff/open-shifts/" + id + "/cancel");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(call("POST", "/staff/open-shifts/nope/cancel").status, 404);
  const Reply week = roster("2026-10-10", "2026-10-16");
  for (const Json& o : member(week.body, "open_shifts")->items()) EXPECT_NE(text_of(o, "id"), id);
}

TEST_F(RosterDemo, SuggestionsFillShortDaysAndTheirDecisionsStick) {
  const std::string z = SeedIds::zamalek();
  auto list = [&] { return call("GET", "/staff/roster/suggestions?branch_id=" + z + "&week_start=2026-10-07"); };
  auto decide = [&](const std::string& id, bool accept) {
    Json b = Json::object();
    b.add("branch_id", z);
    b.add("id", id);
    b.add("accept", accept);
    return call("POST", "/staff/roster/suggestions/decide", b);
  };
  const Reply first = list();
  ASSERT_EQ(first.status, 200) << first.error();
  size_t made = 0;
  std::string stored, generated;
  for (const Json& g : first.body.items()) {
    const std::string id = text_of(g, "id").value_or("");
    if (id.rfind("pattern|", 0) == 0) {
      stored = id;
      EXPECT_EQ(int_of(g, "confidence"), 81);
      continue;
    }
    ++made;
    if (generated.empty()) generated = id;
    EXPECT_GE(text_of(g, "date").value_or(""), "2026-10-08");  // never a day already past
    EXPECT_EQ(text_of(g, "reason_key"), "staff.sg_gap");
    EXPECT_TRUE(int_of(g, "confidence") == 72 || int_of(g, "confidence") == 58);
  }
  EXPECT_LE(made, 3u);
  ASSERT_FALSE(stored.empty());

  // Accepting the stored change of the standing week takes A6's Friday out of it.
  EXPECT_EQ(decide(stored, true).status, 204);
  for (const Row& a : db->table("schedule_assignments").view()) {
    if (text_of(a, "employee_id") != SeedIds::employee("A6")) continue;
    const Json* d = member(a, "day_of_week");
    EXPECT_FALSE(d != nullptr && d->as_i64() == 5 && text_of(a, "branch_id") == z);
  }
  const Reply again = decide(stored, true);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.code(), "SUGGESTION_STALE");
  EXPECT_EQ(decide("nodate", true).status, 400);
  EXPECT_EQ(decide("add|soon|x", true).status, 400);

  if (!generated.empty()) {
    const std::string who = generated.substr(generated.rfind('|') + 1);
    const std::string date = generated.substr(4, 10);
    EXPECT_EQ(decide(generated, true).status, 204);
    const Row* set = db->table("roster_day_sets").find(who + "|" + date);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(member(*set, "blocks")->items().empty());
    const Reply after = list();
    for (const Json& g : after.body.items()) EXPECT_NE(text_of(g, "id"), generated);
  }
  EXPECT_EQ(db->table("suggestion_decisions").length(), 14u + (generated.empty() ? 1u : 2u));
}

TEST_F(RosterDemo, DayEditsOverlapsAndTheStandingWeek) {
  const std::string morning = TeamSeedIds::work_shift("cafe", "morning");
  const std::string evening = TeamSeedIds::work_shift("cafe", "evening");
  const std::string a7 = SeedIds::employee("A7");
  auto put = [&](const std::string& date, const std::vector<std::tuple<std::string, const char*, const char*>>& blocks) {
    Json list = Json::array();
    for (const auto& [shift, start, end] : blocks) {
      Json b = Json::object();
      b.add("work_shift_id", shift);
      b.add("start_time", start ? Json(start) : Json());
      b.add("end_time", end ? Json(end) : Json());
      list.push(b);
    }
    Json body = Json::object();
    body.add("employee_id", a7);
    body.add("on_date", date);
    body.add("branch_id", SeedIds::zamalek());
    body.add("shifts", list);
    return call("PUT", "/staff/schedules/days", body);
  };
  // A night into the next morning's shift overlaps; back-to-back shifts do not.
  const Reply night = put("2026-10-17", {{evening, "22:00", "06:00"}});
  ASSERT_EQ(night.status, 200) << night.error();
  const Reply early = put("2026-10-18", {{morning, "05:00", "13:00"}});
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.code(), "SHIFTS_OVERLAP");
  EXPECT_EQ(put("2026-10-19", {{morning, nullptr, nullptr}, {evening, nullptr, nullptr}}).status, 200);
  // Bad times are refused and store nothing.
  const size_t sets = db->table("roster_day_sets").length();
  EXPECT_EQ(put("2026-10-20", {{morning, "7:00", "15:00"}}).error(), "Bad request: A time is HH:MM.");
  EXPECT_EQ(put("2026-10-20", {{morning, "24:00", "15:00"}}).status, 400);
  EXPECT_EQ(put("2026-10-20", {{morning, "07:00", nullptr}}).status, 400);
  EXPECT_EQ(db->table("roster_day_sets").length(), sets);
  // Blocks equal to the standing week store no day set.
  const Reply back = call("DELETE", "/staff/schedules/days?employee_id=" + a7 + "&on_date=2026-10-19");
  ASSERT_EQ(back.status, 200);
  EXPECT_TRUE(member(back.body, "follows_pattern")->as_bool());
  EXPECT_EQ(db->table("roster_day_sets").find(a7 + "|2026-10-19"), nullptr);
  // An edit in the published first week of October marks the day changed; next week's does not.
  EXPECT_EQ(put("2026-10-04", {}).status, 200);
  EXPECT_NE(db->table("roster_changed").find(a7 + "|2026-10-04"), nullptr);
  EXPECT_EQ(db->table("roster_changed").find(a7 + "|2026-10-17"), nullptr);
  // Own times for one shift of a day, then its own times again.
  Json times = Json::object();
  times.add("employee_id", a7);
  times.add("on_date", "2026-10-19");
  times.add("work_shift_id", morning);
  times.add("start_time", "08:00");
  times.add("end_time", "14:00");
  const Reply timed = call("PUT", "/staff/schedules/days/times", times);
  ASSERT_EQ(timed.status, 200) << timed.error();
  EXPECT_EQ(text_of(member(timed.body, "shifts")->items()[0], "start_time"), "08:00:00");
  EXPECT_TRUE(member(member(timed.body, "shifts")->items()[0], "times_edited")->as_bool());
  // Someone of another business is not found.
  Json stranger = Json::object();
  stranger.add("employee_id", "nobody");
  stranger.add("on_date", "2026-10-19");
  EXPECT_EQ(call("PUT", "/staff/schedules/days", stranger).code(), "EMPLOYEE_NOT_FOUND");
}

// Handing a shift to a colleague: it leaves one day and joins the other as it
// was; the refusals of the move change neither day.
TEST_F(RosterDemo, AShiftHandedToAColleague) {
  const std::string morning = TeamSeedIds::work_shift("cafe", "morning");
  const std::string evening = TeamSeedIds::work_shift("cafe", "evening");
  const std::string a7 = SeedIds::employee("A7");
  std::string other;
  for (const Row& e : db->table("employees").rows()) {
    const std::string id = text_of(e, "id").value_or("");
    const auto branches = member(e, "branch_ids");
    if (id != a7 && other.empty() && text_of(e, "org_id") == SeedIds::cafe_org() &&
        text_of(e, "employment_status") == std::optional<std::string>("active") && branches != nullptr &&
        json::write(*branches).find(SeedIds::zamalek()) != std::string::npos)
      other = id;
  }
  ASSERT_FALSE(other.empty());
  const std::string date = "2026-10-21";
  auto put = [&](const std::string& who, const std::vector<std::tuple<std::string, const char*, const char*>>& blocks) {
    Json list = Json::array();
    for (const auto& [shift, start, end] : blocks) {
      Json b = Json::object();
      b.add("work_shift_id", shift);
      b.add("start_time", start ? Json(start) : Json());
      b.add("end_time", end ? Json(end) : Json());
      list.push(b);
    }
    Json body = Json::object();
    body.add("employee_id", who);
    body.add("on_date", date);
    body.add("branch_id", SeedIds::zamalek());
    body.add("shifts", list);
    return call("PUT", "/staff/schedules/days", body);
  };
  auto move = [&](const std::string& from, const std::string& to, const std::string& shift) {
    Json body = Json::object();
    body.add("employee_id", from);
    body.add("to_employee_id", to);
    body.add("on_date", date);
    body.add("work_shift_id", shift);
    return call("POST", "/staff/schedules/days/move", body);
  };
  auto shifts_of = [&](const Json& day) {
    std::vector<std::string> out;
    for (const Json& s : member(day, "shifts")->items()) out.push_back(text_of(s, "work_shift_id").value_or(""));
    return out;
  };
  ASSERT_EQ(put(a7, {{morning, "08:00", "12:00"}}).status, 200);
  ASSERT_EQ(put(other, {}).status, 200);
  const Reply moved = move(a7, other, morning);
  ASSERT_EQ(moved.status, 200) << moved.error();
  EXPECT_TRUE(shifts_of(*member(moved.body, "from")).empty());
  ASSERT_EQ(shifts_of(*member(moved.body, "to")), std::vector<std::string>{morning});
  // Its own times came along.
  EXPECT_EQ(text_of(member(*member(moved.body, "to"), "shifts")->items()[0], "start_time"), "08:00:00");

  struct Refusal {
    const char* what;
    std::function<Reply()> send;
    int status;
    const char* code;
  };
  ASSERT_EQ(put(a7, {{morning, "07:00", "12:00"}, {evening, "12:30", "20:00"}}).status, 200);
  const std::vector<Refusal> cases = {
      {"to oneself", [&] { return move(a7, a7, evening); }, 400, "PICK_SOMEONE_ELSE"},
      {"giver not on it", [&] { return move(other, a7, evening); }, 409, "NOT_ROSTERED"},
      {"taker already on it", [&] { return move(other, a7, morning); }, 409, "ALREADY_ROSTERED"},
      {"nobody to take it", [&] { return move(a7, "nobody", morning); }, 404, "EMPLOYEE_NOT_FOUND"},
      {"a second shift that day", [&] { return move(a7, other, evening); }, 200, ""},
  };
  for (const Refusal& c : cases) {
    const Reply r = c.send();
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    if (c.status != 200) {
      EXPECT_EQ(r.code(), c.code) << c.what;
    }
  }
  // A shift that would run into the taker's refuses the move and changes neither day.
  ASSERT_EQ(put(other, {{evening, "10:00", "18:00"}}).status, 200);
  const Reply overlap = move(a7, other, morning);
  EXPECT_EQ(overlap.status, 409);
  EXPECT_EQ(overlap.code(), "SHIFTS_OVERLAP");
  const Row* kept = db->table("roster_day_sets").find(a7 + "|" + date);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(member(*kept, "blocks")->items().size(), 1u);
  const Row* theirs = db->table("roster_day_sets").find(other + "|" + date);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(member(*theirs, "blocks")->items().size(), 1u);
}

TEST_F(RosterDemo, FairnessOfAMonthAndThePastAudits) {
  // Zamalek's women work only nights in the month, its men only days: a gap of 100 points.
  const std::string night = TeamSeedIds::work_shift("cafe", "evening");
  for (Row& e : db->table("employees").rows()) {
    if (text_of(e, "org_id") != SeedIds::cafe_org()) continue;
    const auto branches = member(e, "branch_ids");
    if (branches == nullptr || json::write(*branches).find(SeedIds::zamalek()) == std::string::npos) continue;
    const std::string id = text_of(e, "id").value_or("");
    const bool woman = text_of(e, "gender") == std::optional<std::string>("f");
    for (int day = 1; day <= 30; ++day) {
      char date[16];
      std::snprintf(date, sizeof date, "2026-11-%02d", day);
      Json b = Json::object();
      b.add("work_shift_id", night);
      b.add("start_time", woman ? "22:00:00" : "09:00:00");
      b.add("end_time", woman ? "06:00:00" : "17:00:00");
      b.add("branch_id", SeedIds::zamalek());
      Json blocks = Json::array();
      blocks.push(b);
      Json row = Json::object();
      row.add("id", id + "|" + date);
      row.add("employee_id", id);
      row.add("on_date", date);
      row.add("blocks", blocks);
      db->table("roster_day_sets").put(row);
    }
  }
  const Reply r = call("GET", "/staff/roster/fairness?month=2026-11-01");
  ASSERT_EQ(r.status, 200) << r.error();
  bool seen = false;
  for (const Json& b : member(r.body, "branches")->items()) {
    if (text_of(b, "branch_id") != SeedIds::zamalek()) continue;
    seen = true;
    std::string genders;
    for (const Json& row : member(b, "rows")->items()) genders += text_of(row, "gender").value_or("-") + ",";
    if (genders.find("f,") != std::string::npos && genders.find("m,") != std::string::npos) {
      EXPECT_EQ(int_of(b, "gap_points"), 100);
      EXPECT_TRUE(member(b, "flagged")->as_bool());
    }
    // Zamalek's ten seeded decisions fall within four weeks of the demo's now; three of ten
    // accepted is under 40 %, so its suggestions stop learning.
    EXPECT_EQ(int_of(b, "decided"), 10);
    EXPECT_EQ(int_of(b, "accepted"), 3);
    EXPECT_TRUE(member(b, "learning_frozen")->as_bool());
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(call("GET", "/staff/roster/fairness?month=2026-10-15").status, 400);
  EXPECT_EQ(call("GET", "/staff/roster/fairness?month=2026-11-01", std::nullopt, Persona::manager).status, 403);
  const Reply audits = call("GET", "/staff/roster/fairness/audits");
  ASSERT_EQ(audits.status, 200);
  ASSERT_EQ(audits.body.items().size(), 4u);
  EXPECT_TRUE(member(audits.body.items()[3], "flagged")->as_bool());  // Zamalek, 26 points
}

TEST_F(RosterDemo, FairnessWindowComparesInstantsNotTheirText) {
  // The demo's now is 2026-10-08 07:00 UTC, so the window opens 2026-09-10 07:00 UTC.
  // Only the decision one second after it counts, however each time is written.
  const struct {
    const char* at;
    bool inside;
  } cases[] = {
      {"2026-09-10T07:00:00Z", false},       // exactly 28 days back, no fraction
      {"2026-09-10T08:59:59+02:00", false},  // a second before, with an offset
      {"2026-09-10T09:00:01+02:00", true},   // a second after, with an offset
  };
  int64_t inside = 0;
  for (const auto& c : cases) {
    inside += c.inside;
    Json row = Json::object();
    row.add("id", db->new_id("suggestion_decisions"));
    row.add("branch_id", SeedIds::zamalek());
    row.add("accept", false);
    row.add("by_default", false);
    row.add("decided_at", c.at);
    db->table("suggestion_decisions").put(row);
  }
  const Reply r = call("GET", "/staff/roster/fairness?month=2026-10-01");
  ASSERT_EQ(r.status, 200) << r.error();
  bool seen = false;
  for (const Json& b : member(r.body, "branches")->items()) {
    if (text_of(b, "branch_id") != SeedIds::zamalek()) continue;
    seen = true;
    EXPECT_EQ(int_of(b, "decided"), 10 + inside);  // the ten seeded and the one inside
    EXPECT_EQ(int_of(b, "accepted"), 3);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace palvo::app::mock::roster_demo
