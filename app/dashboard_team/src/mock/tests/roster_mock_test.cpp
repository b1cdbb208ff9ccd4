// The demo's weekly roster through MockServer: the seeded first week of
// October at Zamalek (published, a double shift, edited times across
// midnight, a day off, a holiday, an open shift), the labour warnings, the
// range and branch refusals, publishing, holiday decisions and open shifts.
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace palvo::app::mock::roster_demo {
namespace {

using testing::Reply;

class RosterDemo : public testing::TeamDemoTest {
 protected:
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
  // Another organisation's branch is not found, as one that does not exist; a
  // persona pinned to another branch of its own organisation is refused at the pin.
  for (const std::string& other : {SeedIds::bakehouse_branches().front(), std::string("nowhere")}) {
    const Reply r = roster("2026-10-03", "2026-10-09", other);
    EXPECT_EQ(r.status, 404) << other;
    EXPECT_EQ(r.error(), "Not found: Branch not found") << other;
  }
  EXPECT_EQ(call("GET", "/staff/roster?branch_id=" + SeedIds::maadi() + "&from=2026-10-03&to=2026-10-09", std::nullopt,
                 Persona::manager)
                .error(),
            "Forbidden: Not assigned to this branch");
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
  // A shift already begun (the demo's now is 10:00 on Thursday the 8th, the Evening starts at 15:00).
  const Reply begun = post("2026-10-07");
  EXPECT_EQ(begun.status, 409);
  EXPECT_EQ(begun.code(), "SHIFT_STARTED");
  EXPECT_EQ(begun.error(), "That shift has already started.");
  const Reply made = post("2026-10-13");
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(made.body, "status"), "open");
  EXPECT_EQ(text_of(made.body, "start_at"), "2026-10-13T12:00:00.000Z");
  EXPECT_EQ(member(made.body, "created_at"), nullptr);
  const std::string id = text_of(made.body, "id").value_or("");
  // A claimed shift may still be cancelled; a cancelled one tells its state.
  set_member(*db->table("open_shifts").find(id), "status", Json("claimed"));
  EXPECT_EQ(call("POST", "/staff/open-shifts/" + id + "/cancel").status, 204);
  const Reply again = call("POST", "/staff/open-shifts/" + id + "/cancel");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.code(), "OPEN_SHIFT_CLOSED");
  EXPECT_EQ(text_of(*member(again.body, "vars"), "status"), "cancelled");
  const Reply none = call("POST", "/staff/open-shifts/nope/cancel");
  EXPECT_EQ(none.status, 404);
  EXPECT_EQ(none.code(), "OPEN_SHIFT_NOT_FOUND");
  const Reply week = roster("2026-10-10", "2026-10-16");
  for (const Json& o : member(week.body, "open_shifts")->items()) EXPECT_NE(text_of(o, "id"), id);

  // A shift across midnight ends the next day.
  Json night = Json::object();
  night.add("id", "night");
  night.add("org_id", SeedIds::cafe_org());
  night.add("name", "Night");
  night.add("start_time", "22:00:00");
  night.add("end_time", "06:00:00");
  db->table("work_shifts").put(night);
  Json b = Json::object();
  b.add("branch_id", SeedIds::zamalek());
  b.add("on_date", "2026-10-13");
  b.add("work_shift_id", "night");
  const Reply late = call("POST", "/staff/open-shifts", b);
  ASSERT_EQ(late.status, 201) << late.error();
  EXPECT_EQ(text_of(late.body, "end_at"), "2026-10-14T03:00:00.000Z");
}

// Coverage needs: the point-of-sale profile until a branch stores its own,
// every need checked before any is written, one branch's needs apart from another's.
TEST_F(RosterDemo, CoverageNeedsReplacedAsAWhole) {
  auto view = [&](const std::string& branch) { return call("GET", "/staff/roster/coverage?branch_id=" + branch); };
  auto need = [](int day, const char* start, const char* end, std::optional<double> staff) {
    Json n = Json::object();
    n.add("day_of_week", day);
    n.add("band_start", start);
    n.add("band_end", end);
    if (staff) n.add("staff", *staff);
    n.add("department_id", Json());
    return n;
  };
  auto put = [&](const std::string& branch, std::vector<Json> list) {
    Json needs = Json::array();
    for (Json& n : list) needs.push(std::move(n));
    Json b = Json::object();
    b.add("branch_id", branch);
    b.add("needs", needs);
    return call("PUT", "/staff/roster/coverage", b);
  };
  const Reply first = view(SeedIds::zamalek());
  ASSERT_EQ(first.status, 200) << first.error();
  EXPECT_EQ(text_of(first.body, "source"), "pos");
  EXPECT_TRUE(member(first.body, "needs")->items().empty());
  const auto derived = member(first.body, "derived")->items();
  ASSERT_EQ(derived.size(), 105u);
  auto derived_staff = [&](int day, const char* start) {
    for (const Json& n : derived)
      if (int_of(n, "day_of_week") == day && text_of(n, "band_start") == std::optional<std::string>(start)) return int_of(n, "staff");
    return int64_t{-1};
  };
  EXPECT_EQ(derived_staff(5, "19:00:00"), 4);
  EXPECT_EQ(derived_staff(1, "19:00:00"), 3);
  EXPECT_EQ(derived_staff(4, "22:00:00"), 2);
  EXPECT_EQ(int_of(first.body, "orders_per_staff"), 25);

  // Two needs, one of them overnight, kept in the order sent.
  ASSERT_EQ(put(SeedIds::zamalek(), {need(5, "18:00:00", "22:00:00", 3), need(6, "22:00:00", "02:00:00", 1)}).status, 204);
  ASSERT_EQ(put(SeedIds::maadi(), {need(1, "08:00:00", "12:00:00", 2)}).status, 204);
  const Reply grid = view(SeedIds::zamalek());
  EXPECT_EQ(text_of(grid.body, "source"), "grid");
  ASSERT_EQ(member(grid.body, "needs")->items().size(), 2u);
  EXPECT_EQ(text_of(member(grid.body, "needs")->items()[1], "band_end"), "02:00:00");

  // Any bad need refuses the whole replace and the stored needs stay.
  const struct {
    const char* what;
    Json bad;
  } refused[] = {
      {"a band of no length", need(1, "10:00:00", "10:00:00", 2)},
      {"a weekday 7", need(7, "10:00:00", "11:00:00", 2)},
      {"no head count", need(1, "10:00:00", "11:00:00", std::nullopt)},
      {"a negative head count", need(1, "10:00:00", "11:00:00", -1)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Reply r = put(SeedIds::zamalek(), {need(2, "09:00:00", "10:00:00", 1), c.bad});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.error(), "Bad request: Each need is a weekday, a band and a head count.");
    EXPECT_EQ(member(view(SeedIds::zamalek()).body, "needs")->items().size(), 2u);
  }
  // A fractional head count is cut towards zero for the check but stored as sent.
  ASSERT_EQ(put(SeedIds::maadi(), {need(1, "08:00:00", "12:00:00", 0.5)}).status, 204);
  EXPECT_EQ(member(view(SeedIds::zamalek()).body, "needs")->items().size(), 2u);  // another branch's replace

  // An empty list goes back to the profile; the settings' orders per person are taken whole.
  ASSERT_EQ(put(SeedIds::zamalek(), {}).status, 204);
  EXPECT_EQ(text_of(view(SeedIds::zamalek()).body, "source"), "pos");
  Row* settings = db->table("attendance_settings").first_where(
      [](const Row& row) { return text_of(row, "org_id") == SeedIds::cafe_org(); });
  ASSERT_NE(settings, nullptr);  // the first business's seeded rules
  set_member(*settings, "orders_per_staff", 12.9);
  EXPECT_EQ(int_of(view(SeedIds::zamalek()).body, "orders_per_staff"), 12);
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

// A branch of its own with two shifts and six people, so that each gap and
// each candidate of the roster assistant is known: Early (07:00, a morning
// shift) has two people every day, Late (12:00, an evening shift) one.
class RosterAssistant : public RosterDemo {
 protected:
  void SetUp() override {
    RosterDemo::SetUp();
    Json b = Json::object();
    b.add("id", branch);
    b.add("org_id", SeedIds::cafe_org());
    b.add("name", "Garden City");
    db->table("branches").put(b);
    shift("early", "Early", "07:00:00", "15:00:00");
    shift("late", "Late", "12:00:00", "20:00:00");
    person("w1", "Wael", "morning");
    person("w2", "Walid", "morning");
    person("w3", "Zaki", "morning");
    person("amal", "Amal", "evening");
    person("badr", "Badr", "morning");
    person("carim", "Carim", nullptr);
    for (int d = 0; d < 7; ++d) {
      assign("w1", "early", d);
      assign("w2", "early", d);
      if (d != 2 && d != 3) assign("w3", "late", d);  // Late lacks its one person on Tuesday and Wednesday
    }
    off("w2", "2026-10-20");  // Early has one of its two on Tuesday and Wednesday
    off("w2", "2026-10-21");
    Json leave = Json::object();  // Amal is on leave on Wednesday
    leave.add("id", "leave-amal");
    leave.add("employee_id", id("amal"));
    leave.add("kind", "leave");
    leave.add("status", "approved");
    leave.add("on_date", "2026-10-21");
    db->table("staff_requests").put(leave);
  }
  std::string id(const std::string& key) const { return "garden-" + key; }
  void shift(const std::string& key, const char* name, const char* start, const char* end) {
    Json s = Json::object();
    s.add("id", id(key));
    s.add("org_id", SeedIds::cafe_org());
    s.add("name", name);
    s.add("branch_id", branch);
    s.add("start_time", start);
    s.add("end_time", end);
    s.add("is_active", true);
    db->table("work_shifts").put(s);
  }
  void person(const std::string& key, const char* name, const char* pref) {
    Json e = Json::object();
    e.add("id", id(key));
    e.add("org_id", SeedIds::cafe_org());
    e.add("name", name);
    Json branches = Json::array();
    branches.push(branch);
    e.add("branch_ids", branches);
    e.add("employment_status", "active");
    e.add("pref_time", pref ? Json(pref) : Json());
    db->table("employees").put(e);
  }
  void assign(const std::string& who, const std::string& what, int weekday) {
    Json a = Json::object();
    a.add("id", db->new_id("schedule_assignments"));
    a.add("org_id", SeedIds::cafe_org());
    a.add("employee_id", id(who));
    a.add("work_shift_id", id(what));
    a.add("branch_id", branch);
    a.add("day_of_week", weekday);
    a.add("effective_from", "2026-10-01");
    db->table("schedule_assignments").insert(a, false);
  }
  void off(const std::string& who, const std::string& date) {
    Json row = Json::object();
    row.add("id", id(who) + "|" + date);
    row.add("employee_id", id(who));
    row.add("on_date", date);
    row.add("blocks", Json::array());
    db->table("roster_day_sets").put(row);
  }
  std::vector<Json> list() {
    const Reply r = call("GET", "/staff/roster/suggestions?branch_id=" + branch + "&week_start=2026-10-22");
    EXPECT_EQ(r.status, 200) << r.error();
    return r.status == 200 ? r.body.items() : std::vector<Json>{};
  }
  Reply decide(const std::string& suggestion, bool accept) {
    Json b = Json::object();
    b.add("branch_id", branch);
    b.add("id", suggestion);
    b.add("accept", accept);
    return call("POST", "/staff/roster/suggestions/decide", b);
  }
  std::string gap(const char* date, const std::string& what, const std::string& who) const {
    return std::string("add|") + date + "|" + id(what) + "|" + id(who);
  }
  const std::string branch = "garden-city";
};

TEST_F(RosterAssistant, GapsFilledByPreferenceThenNameThreeAtATime) {
  // Four gaps: Tuesday's two and Wednesday's two, by date and within a date by
  // the shifts' start; the fourth (Carim, on Wednesday's Late) waits its turn.
  const struct {
    std::string id;
    const char* date;
    const char* shift;
    const char* name;
    int64_t confidence;
    bool by_default;
  } want[] = {
      {gap("2026-10-20", "early", "badr"), "2026-10-20", "Early", "Badr", 72, false},  // morning people, then by name
      {gap("2026-10-20", "late", "amal"), "2026-10-20", "Late", "Amal", 72, false},    // Badr is taken that day
      {gap("2026-10-21", "early", "badr"), "2026-10-21", "Early", "Badr", 72, false},
  };
  const auto first = list();
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(text_of(first[i], "id"), want[i].id);
    EXPECT_EQ(text_of(first[i], "date"), want[i].date);
    EXPECT_EQ(text_of(first[i], "shift_name"), want[i].shift);
    EXPECT_EQ(text_of(first[i], "employee_name"), want[i].name);
    EXPECT_EQ(int_of(first[i], "confidence"), want[i].confidence);
    EXPECT_EQ(member(first[i], "by_default")->as_bool(), want[i].by_default);
    EXPECT_EQ(int_of(*member(first[i], "reason_args"), "short"), 1);
  }
  // The fourth is not among the three offered, so it cannot be decided.
  EXPECT_EQ(decide(gap("2026-10-21", "late", "carim"), true).code(), "SUGGESTION_STALE");

  // Accepting Tuesday's Early fills it: Badr gets a day with the shift, and
  // the fourth comes up, Amal being on leave and Zaki not preferring evenings.
  ASSERT_EQ(decide(want[0].id, true).status, 204);
  const Row* set = db->table("roster_day_sets").find(id("badr") + "|2026-10-20");
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(member(*set, "blocks")->items().size(), 1u);
  EXPECT_EQ(text_of(member(*set, "blocks")->items()[0], "work_shift_id"), id("early"));
  EXPECT_EQ(db->table("roster_changed").find(id("badr") + "|2026-10-20"), nullptr);
  const auto second = list();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(text_of(second[2], "id"), gap("2026-10-21", "late", "carim"));
  EXPECT_EQ(int_of(second[2], "confidence"), 58);
  EXPECT_TRUE(member(second[2], "by_default")->as_bool());

  // A rejected gap keeps its place among the three while it and its person remain.
  ASSERT_EQ(decide(want[1].id, false).status, 204);
  const auto third = list();
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(text_of(third[0], "id"), want[2].id);
  EXPECT_EQ(decide(want[1].id, true).code(), "SUGGESTION_STALE");
  const Row* rejected = db->table("suggestion_decisions").find(branch + "|" + want[1].id);
  ASSERT_NE(rejected, nullptr);
  EXPECT_FALSE(member(*rejected, "accept")->as_bool());
  EXPECT_EQ(db->table("roster_day_sets").find(id("amal") + "|2026-10-20"), nullptr);
}

TEST_F(RosterAssistant, TheUsualCountOfATieIsTheLargerAndPastDaysGetNothing) {
  // Early: two people on Saturday to Monday, one from Tuesday to Thursday,
  // two on Friday: four days of two against three of one.
  off("w2", "2026-10-22");
  auto early = [](const std::vector<Json>& got) {
    std::vector<std::string> dates;
    for (const Json& g : got)
      if (text_of(g, "shift_name") == std::optional<std::string>("Early")) dates.push_back(text_of(g, "date").value_or(""));
    return dates;
  };
  EXPECT_EQ(early(list()), (std::vector<std::string>{"2026-10-20", "2026-10-21"}));  // Thursday is past the third place
  // Three days of two, three of one and Friday of none: the tie goes to two,
  // so Tuesday's Early is short (with one as usual, only Friday would be).
  off("w1", "2026-10-23");
  off("w2", "2026-10-23");
  const auto tied = list();
  ASSERT_FALSE(tied.empty());
  EXPECT_EQ(text_of(tied[0], "shift_name"), "Early");
  EXPECT_EQ(text_of(tied[0], "date"), "2026-10-20");
  // The same gaps in the demo's own week: only today and later are offered.
  for (const char* d : {"2026-10-06", "2026-10-07", "2026-10-08"}) off("w2", d);
  const Reply now = call("GET", "/staff/roster/suggestions?branch_id=" + branch + "&week_start=2026-10-03");
  ASSERT_EQ(now.status, 200);
  for (const Json& g : now.body.items()) EXPECT_GE(text_of(g, "date").value_or(""), "2026-10-08");
  EXPECT_FALSE(now.body.items().empty());
}

// The schedule seed: preferences of the Zamalek chef with who changed them,
// newest first, and the seed runs once however often the routes are registered.
TEST_F(RosterDemo, TheSeededPreferenceHistoryAndASeedThatRunsOnce) {
  const std::string chef = SeedIds::employee("A16");
  const Reply log = call("GET", "/staff/employees/" + chef + "/preferences/log");
  ASSERT_EQ(log.status, 200) << log.error();
  ASSERT_EQ(log.body.items().size(), 2u);
  const Json& manager = log.body.items()[0];
  const Json& own = log.body.items()[1];
  EXPECT_EQ(text_of(manager, "source"), "manager");
  EXPECT_EQ(text_of(manager, "pref_time"), "evening");
  EXPECT_EQ(text_of(manager, "changed_by_name"), text_of(*db->table("employees").find(SeedIds::employee("A2")), "name"));
  EXPECT_EQ(text_of(manager, "note"), "Closes the kitchen this month");
  EXPECT_EQ(text_of(manager, "created_at"), "2026-09-20T09:00:00.000Z");
  EXPECT_EQ(text_of(own, "source"), "employee");
  EXPECT_TRUE(member(own, "changed_by_name")->is_null());
  EXPECT_TRUE(member(own, "note")->is_null());
  EXPECT_EQ(text_of(own, "created_at"), "2026-09-02T08:00:00.000Z");
  const Row* row = db->table("employees").find(chef);
  EXPECT_EQ(text_of(*row, "prefs_set_by"), "manager");
  EXPECT_EQ(text_of(*row, "pref_time"), "evening");

  // A manager's change comes first in the history, with the caller's name and the demo's now.
  Json prefs = Json::object();
  prefs.add("pref_time", "morning");
  Json days = Json::array();
  for (int d : {5, 1, 5}) days.push(d);
  prefs.add("cant_work_days", days);
  prefs.add("note", "  Back to mornings  ");
  ASSERT_EQ(call("PUT", "/staff/employees/" + chef + "/preferences", prefs).status, 204);
  const Reply after = call("GET", "/staff/employees/" + chef + "/preferences/log");
  ASSERT_EQ(after.body.items().size(), 3u);
  EXPECT_EQ(text_of(after.body.items()[0], "note"), "Back to mornings");
  EXPECT_EQ(json::write(*member(after.body.items()[0], "cant_work_days")), "[1,5]");
  EXPECT_EQ(text_of(after.body.items()[0], "changed_by_name"), text_of(*db->table("employees").find(SeedIds::employee("A1")), "name"));
  EXPECT_EQ(text_of(*db->table("employees").find(chef), "updated_at"), text_of(after.body.items()[0], "created_at"));

  // Registering the routes again leaves the seeded tables as they are.
  const size_t logs = db->table("preference_log").length();
  const size_t decisions = db->table("suggestion_decisions").length();
  MockServer again(db, Persona::owner);
  register_team_mocks(again, *db);
  EXPECT_EQ(db->table("preference_log").length(), logs);
  EXPECT_EQ(db->table("suggestion_decisions").length(), decisions);
  EXPECT_EQ(text_of(*db->table("employees").find(chef), "pref_time"), "morning");
}

// The standing week of one person: the latest assignment of a shift wins, and a
// shift switched off, gone or not valid that weekday gives nothing.
TEST_F(RosterDemo, TheStandingWeekFromAssignments) {
  const std::string a7 = SeedIds::employee("A7");
  const std::string morning = TeamSeedIds::work_shift("cafe", "morning");
  db->table("schedule_assignments").remove_where([&](const Row& a) { return text_of(a, "employee_id") == a7; });
  auto assign = [&](const std::string& shift, int weekday, const char* from, const std::string& branch) {
    Json a = Json::object();
    a.add("id", db->new_id("schedule_assignments"));
    a.add("employee_id", a7);
    a.add("work_shift_id", shift);
    a.add("branch_id", branch);
    a.add("day_of_week", weekday);
    a.add("effective_from", from);
    db->table("schedule_assignments").insert(a, false);
  };
  Json off = Json::object();
  off.add("id", "switched-off");
  off.add("org_id", SeedIds::cafe_org());
  off.add("name", "Off");
  off.add("start_time", "09:00:00");
  off.add("end_time", "17:00:00");
  off.add("is_active", false);
  db->table("work_shifts").put(off);
  Json weekdays = Json::object();
  weekdays.add("id", "weekdays-only");
  weekdays.add("org_id", SeedIds::cafe_org());
  weekdays.add("name", "Weekdays");
  weekdays.add("start_time", "16:00:00");
  weekdays.add("end_time", "20:00:00");
  Json valid = Json::array();
  for (int d : {0, 1, 2, 3, 4}) valid.push(d);
  weekdays.add("valid_days", valid);
  db->table("work_shifts").put(weekdays);
  // Monday 2026-10-19: Morning twice (the later one at Maadi), the switched-off, a gone shift.
  assign(morning, 1, "2026-09-01", SeedIds::zamalek());
  assign(morning, 1, "2026-10-01", SeedIds::maadi());
  assign("switched-off", 1, "2026-09-01", SeedIds::zamalek());
  assign("no-such-shift", 1, "2026-09-01", SeedIds::zamalek());
  // Friday 2026-10-23: a shift not valid on Fridays.
  assign("weekdays-only", 5, "2026-09-01", SeedIds::zamalek());
  // Only the later Morning resolves, at Maadi: it shows as A7's shift elsewhere.
  const Reply monday = roster("2026-10-19", "2026-10-19");
  ASSERT_EQ(monday.status, 200) << monday.error();
  EXPECT_TRUE(of(monday.body, "shifts", "A7").empty());
  const auto away = of(monday.body, "elsewhere", "A7");
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(text_of(away[0], "branch_id"), SeedIds::maadi());
  EXPECT_EQ(text_of(away[0], "work_shift_id"), morning);
  const Reply friday = roster("2026-10-23", "2026-10-23");
  ASSERT_EQ(friday.status, 200);
  EXPECT_TRUE(of(friday.body, "shifts", "A7").empty());
  EXPECT_TRUE(of(friday.body, "elsewhere", "A7").empty());
  // Dates are checked by their shape only.
  EXPECT_EQ(roster("2026-1-05", "2026-10-23").error(), "Bad request: Query deserialize error: a date is yyyy-mm-dd");
}

// A day of someone who works at two branches, edited at one of them, at
// neither, or given back to the standing week (Wednesday: Early at Zamalek).
TEST_F(RosterDemo, ADayAtTwoBranchesEditedOrGivenBack) {
  const std::string a7 = SeedIds::employee("A7");
  const std::string z = SeedIds::zamalek(), m = SeedIds::maadi();
  Json branches = Json::array();
  branches.push(z);
  branches.push(m);
  set_member(*db->table("employees").find(a7), "branch_ids", branches);
  for (const auto& [id, start, end, at] : {std::tuple{"early", "06:00:00", "10:00:00", ""},
                                           std::tuple{"late", "17:00:00", "21:00:00", ""},
                                           std::tuple{"maadi-noon", "11:00:00", "15:00:00", "M"}}) {
    Json shift = Json::object();
    shift.add("id", id);
    shift.add("org_id", SeedIds::cafe_org());
    shift.add("name", id);
    shift.add("start_time", start);
    shift.add("end_time", end);
    shift.add("branch_id", *at ? Json(m) : Json());
    db->table("work_shifts").put(shift);
  }
  db->table("schedule_assignments").remove_where([&](const Row& a) { return text_of(a, "employee_id") == a7; });
  Json a = Json::object();
  a.add("id", db->new_id("schedule_assignments"));
  a.add("employee_id", a7);
  a.add("work_shift_id", "early");
  a.add("branch_id", z);
  a.add("day_of_week", 3);
  a.add("effective_from", "2026-09-01");
  db->table("schedule_assignments").insert(a, false);
  // Blocks written "shift|start|end|Z or M"; "-" is no times.
  auto block = [&](const std::string& text) {
    std::vector<std::string> f;
    for (size_t at = 0, bar; at <= text.size(); at = bar + 1) {
      bar = std::min(text.find('|', at), text.size());
      f.push_back(text.substr(at, bar - at));
    }
    Json b = Json::object();
    b.add("work_shift_id", f[0]);
    b.add("start_time", f[1] == "-" ? Json() : Json(f[1]));
    b.add("end_time", f[2] == "-" ? Json() : Json(f[2]));
    b.add("branch_id", f[3] == "Z" ? Json(z) : Json(m));
    return b;
  };
  auto written = [&](const Json& b) {
    auto part = [&](const char* k) { return text_of(b, k).value_or("-"); };
    const std::string at = part("branch_id");
    return part("work_shift_id") + "|" + part("start_time") + "|" + part("end_time") + "|" + (at == z ? "Z" : at == m ? "M" : at);
  };
  struct Case {
    const char* what;
    const char* date;
    std::vector<std::string> stored;  // the day set before; empty: the standing week
    const char* method;
    const char* branch;  // "Z", "M" or none
    std::vector<std::string> shifts;
    std::optional<std::vector<std::string>> day;  // the day set after; none: the standing week
    bool changed;
  };
  const std::vector<Case> cases{
      {"the standing week's shift, no branch given", "2026-10-21", {}, "PUT", "", {"early"}, std::nullopt, false},
      {"no branch: the list is the whole day", "2026-10-21", {"early|-|-|Z", "late|-|-|M"}, "PUT", "", {"maadi-noon"},
       std::vector<std::string>{"maadi-noon|-|-|M"}, false},
      {"nothing at Zamalek keeps Maadi", "2026-10-21", {"early|-|-|Z", "late|-|-|M"}, "PUT", "Z", {},
       std::vector<std::string>{"late|-|-|M"}, false},
      {"a shift moved to Maadi leaves Zamalek", "2026-10-21", {"early|-|-|Z", "late|-|-|Z"}, "PUT", "M", {"late"},
       std::vector<std::string>{"late|-|-|M", "early|-|-|Z"}, false},
      {"Maadi given back keeps Zamalek's own times", "2026-10-21", {"early|07:00:00|11:00:00|Z", "late|-|-|M"}, "DELETE", "M", {},
       std::vector<std::string>{"early|07:00:00|11:00:00|Z"}, false},
      {"all given back", "2026-10-21", {"late|-|-|M"}, "DELETE", "", {}, std::nullopt, false},
      {"a published week's day as it is: nothing written", "2026-10-07", {}, "DELETE", "", {}, std::nullopt, false},
      {"a published week's day edited is marked", "2026-10-07", {}, "PUT", "", {"late"}, std::vector<std::string>{"late|-|-|Z"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = a7 + "|" + c.date;
    db->table("roster_day_sets").remove(key);
    db->table("roster_changed").remove(key);
    if (!c.stored.empty()) {
      Json blocks = Json::array();
      for (const std::string& b : c.stored) blocks.push(block(b));
      Json row = Json::object();
      row.add("id", key);
      row.add("employee_id", a7);
      row.add("on_date", c.date);
      row.add("blocks", blocks);
      db->table("roster_day_sets").put(row);
    }
    const std::string branch = *c.branch == 'Z' ? z : *c.branch == 'M' ? m : "";
    Reply r;
    if (std::string(c.method) == "PUT") {
      Json list = Json::array();
      for (const std::string& id : c.shifts) {
        Json b = Json::object();
        b.add("work_shift_id", id);
        list.push(b);
      }
      Json body = Json::object();
      body.add("employee_id", a7);
      body.add("on_date", c.date);
      if (!branch.empty()) body.add("branch_id", branch);
      body.add("shifts", list);
      r = call("PUT", "/staff/schedules/days", body);
    } else {
      r = call("DELETE", "/staff/schedules/days?employee_id=" + a7 + "&on_date=" + c.date + (branch.empty() ? "" : "&branch_id=" + branch));
    }
    EXPECT_EQ(r.status, 200) << r.error();
    if (r.status != 200) continue;
    EXPECT_EQ(member(r.body, "follows_pattern")->as_bool(), !c.day.has_value());
    const Row* set = db->table("roster_day_sets").find(key);
    EXPECT_EQ(set != nullptr, c.day.has_value());
    if (set != nullptr) {
      std::vector<std::string> got;
      for (const Json& b : member(*set, "blocks")->items()) got.push_back(written(b));
      EXPECT_EQ(got, *c.day);
    }
    EXPECT_EQ(db->table("roster_changed").find(key) != nullptr, c.changed);
  }
}

// The schedule's routes, once each and in the order they are registered.
TEST_F(RosterDemo, TheScheduleRoutesInTheirOrder) {
  const std::vector<std::string> schedule{"GET /staff/roster",
                                          "POST /staff/roster/publish",
                                          "POST /staff/open-shifts",
                                          "POST /staff/open-shifts/{id}/cancel",
                                          "GET /staff/roster/suggestions",
                                          "POST /staff/roster/suggestions/decide",
                                          "GET /staff/roster/coverage",
                                          "PUT /staff/roster/coverage",
                                          "GET /staff/roster/fairness",
                                          "GET /staff/roster/fairness/audits",
                                          "PUT /staff/holidays/{date}",
                                          "PUT /staff/schedules/days",
                                          "DELETE /staff/schedules/days",
                                          "PUT /staff/schedules/days/times",
                                          "POST /staff/schedules/days/move",
                                          "PUT /staff/employees/{employee_id}/preferences",
                                          "GET /staff/employees/{employee_id}/preferences/log"};
  std::vector<std::string> got;
  for (const std::string& r : server->routes())
    if (std::find(schedule.begin(), schedule.end(), r) != schedule.end()) got.push_back(r);
  EXPECT_EQ(got, schedule);
}

}  // namespace
}  // namespace palvo::app::mock::roster_demo
