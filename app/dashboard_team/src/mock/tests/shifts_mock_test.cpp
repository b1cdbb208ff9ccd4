// The demo's work shifts and standing assignments through MockServer: the
// read shape, the checks (each refusal writing nothing), the days still in
// use, the overlap of neighbouring days and the seeded Morning and Evening.
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvo::app::mock::shifts_demo {
namespace {

using testing::Reply;

// Bad JSON in a test's own text throws instead of returning an empty value, so a typo can't pass
// for a request the server refused.
Json obj(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON: " + text);
  return parsed.value();
}

// Requests go through the server's dispatch as a chosen persona, while setup and before-and-after
// checks reach straight into the db tables behind it. That lets a test put rows into states, such
// as an end date in the past, without a request for it.
class ShiftsDemo : public testing::TeamDemoTest {
 protected:
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    // An empty or unparsable body leaves the default Json in place, so a reply without content,
    // such as a 204, can still be checked by its status.
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // Joins all rows as JSON in view order. Equal text before and after a request therefore shows
  // that no row was added, removed or altered.
  std::string table_text(const char* name) {
    std::string out;
    for (const Row& r : db->table(name).view()) out += json::write(r);
    return out;
  }
  // A shift body with the given keys laid over a plain day shift.
  Json shift(const std::string& extra = "") {
    Json body = obj(R"({"name":"Day","start_time":"09:00:00","end_time":"17:00:00"})");
    if (extra.empty()) return body;
    // The extra text starts with a comma, which is dropped here: `,"valid_days":[1]` becomes
    // `{"valid_days":[1]}`. Without that comma the first quote would be cut off and obj would
    // throw.
    const Json over = obj("{" + extra.substr(1) + "}");
    // A key given as null is laid over as null, which the server treats differently from a key
    // left out; see the branch_id cases of the manager test.
    for (const auto& [k, v] : over.members()) set_member(body, k, v);
    return body;
  }
  // Creates as the owner. The status check doesn't stop the test, so after a refusal the caller
  // carries on with an empty id.
  std::string create(const std::string& extra = "") {
    const Reply r = call("POST", "/staff/work-shifts", shift(extra));
    EXPECT_EQ(r.status, 201) << r.error();
    return text_of(r.body, "id").value_or("");
  }
  // Finds the first active employee of the cafe organisation whose first listed branch is the
  // given one. Someone who has that branch further down the list isn't matched, and no match gives
  // an empty string.
  std::string employee_at(const std::string& branch) {
    for (const Row& e : db->table("employees").view()) {
      const Json* ids = member(e, "branch_ids");
      if (text_of(e, "org_id") == std::optional<std::string>(SeedIds::cafe_org()) && ids && ids->is_array() &&
          !ids->items().empty() && ids->items().front().text() == branch &&
          text_of(e, "employment_status") == std::optional<std::string>("active"))
        return text_of(e, "id").value_or("");
    }
    return "";
  }
  // Removes the person's seeded week, so a test's own assignments stand alone.
  void clear_week(const std::string& employee) {
    db->table("schedule_assignments").remove_where(
        [&](const Row& a) { return text_of(a, "employee_id") == std::optional<std::string>(employee); });
  }
  // Without a day the assignment holds for every day of the week. The result is the new id, or the
  // error code when the request was refused.
  std::string assign(const std::string& employee, const std::string& shift_id, std::optional<int> day, int status = 201) {
    Json body = Json::object();
    body.add("employee_id", employee);
    body.add("work_shift_id", shift_id);
    // The key is sent either way: a number for one weekday, an explicit null for every day.
    body.add("day_of_week", day ? Json(*day) : Json());
    const Reply r = call("POST", "/staff/schedules", body);
    EXPECT_EQ(r.status, status) << r.error();
    return text_of(r.body, "id").value_or(r.code());
  }
};

TEST_F(ShiftsDemo, SeedsMorningAndEveningForEveryOrganisationAndListsThemByStart) {
  const Reply r = call("GET", "/staff/work-shifts");
  ASSERT_EQ(r.status, 200);
  // Stops the test on a wrong count, since the lines below index the first two items.
  ASSERT_EQ(r.body.items().size(), 2u);
  EXPECT_EQ(text_of(r.body.items()[0], "name"), std::optional<std::string>("Morning"));
  EXPECT_EQ(text_of(r.body.items()[0], "id"), TeamSeedIds::work_shift("cafe", "morning"));
  EXPECT_EQ(text_of(r.body.items()[1], "start_time"), std::optional<std::string>("15:00:00"));
  // The seeded roster's assignments name shifts that exist.
  for (const Row& a : db->table("schedule_assignments").view())
    EXPECT_NE(db->table("work_shifts").find(text_of(a, "work_shift_id").value_or("")), nullptr);
}

TEST_F(ShiftsDemo, ReadShapeWidensTimesAndDerivesMidnightAndPresenceCap) {
  struct Case {
    const char* name;
    std::string extra;
    // The start as it reads back: "07:00" gains its seconds, while "7:00" comes back just as it
    // was sent.
    const char* start;
    // True when the end isn't later than the start once both are widened. "09:00" to "09:00:00"
    // differs as sent, so it isn't refused as empty, yet it widens to equal times and counts as a
    // full 24 hours.
    bool crosses;
    // Eight hours stay under the cap and 08:00 to 18:30, ten and a half, goes over. In the last
    // case the plain times are eight hours, but Tuesday's own 06:00 to 17:00 makes eleven, and one
    // such day flags the whole shift.
    bool over_cap;
  };
  const std::vector<Case> cases = {
      {"widened", R"(,"start_time":"07:00","end_time":"15:00")", "07:00:00", false, false},
      {"short hour kept", R"(,"start_time":"7:00","end_time":"15:00")", "7:00", false, false},
      {"overnight", R"(,"start_time":"22:00","end_time":"06:00")", "22:00:00", true, false},
      {"equal after widening spans a day", R"(,"start_time":"09:00","end_time":"09:00:00")", "09:00:00", true, true},
      {"ten hours is over the default cap", R"(,"start_time":"08:00","end_time":"18:30")", "08:00:00", false, true},
      {"one long day", R"(,"valid_days":[1,2],"day_times":[{"day_of_week":2,"start_time":"06:00","end_time":"17:00"}])",
       "09:00:00", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply r = call("POST", "/staff/work-shifts", shift(c.extra));
    ASSERT_EQ(r.status, 201) << r.error();
    EXPECT_EQ(text_of(r.body, "start_time"), std::optional<std::string>(c.start));
    EXPECT_EQ(member(r.body, "crosses_midnight")->as_bool(), c.crosses);
    EXPECT_EQ(member(r.body, "over_presence_cap")->as_bool(), c.over_cap);
    // No case sends grace_minutes, so 15 is the default the server fills in. Likewise, a shift
    // sent without valid_days still reads back with days.
    EXPECT_EQ(int_of(r.body, "grace_minutes"), 15);
    EXPECT_EQ(member(r.body, "valid_days")->items().empty(), false);
  }
}

TEST_F(ShiftsDemo, RefusesBadBodiesAndWritesNothing) {
  struct Case {
    const char* name;
    std::string body;
    const char* code;
  };
  // Each body has one thing wrong, so the code shows which check refused it. Missing times answer
  // SHIFT_EMPTY, the same as equal ones, and not SHIFT_TIME_INVALID. Days run from 0 to 6, which
  // puts 7 out of range.
  const std::vector<Case> cases = {
      {"blank name", R"({"name":"  ","start_time":"09:00","end_time":"17:00"})", "SHIFT_NAME_REQUIRED"},
      {"same times", R"({"name":"X","start_time":"09:00","end_time":"09:00"})", "SHIFT_EMPTY"},
      {"no times", R"({"name":"X"})", "SHIFT_EMPTY"},
      {"unreadable time", R"({"name":"X","start_time":"nine","end_time":"17:00"})", "SHIFT_TIME_INVALID"},
      {"hour 25", R"({"name":"X","start_time":"25:00","end_time":"17:00"})", "SHIFT_TIME_INVALID"},
      {"negative grace", R"({"name":"X","start_time":"09:00","end_time":"17:00","grace_minutes":-1})", "SHIFT_SETTING_INVALID"},
      {"grace as text", R"({"name":"X","start_time":"09:00","end_time":"17:00","grace_minutes":"5"})", "SHIFT_SETTING_INVALID"},
      {"zero factor", R"({"name":"X","start_time":"09:00","end_time":"17:00","overtime_multiplier":0})", "SHIFT_SETTING_INVALID"},
      {"day factor 100", R"({"name":"X","start_time":"09:00","end_time":"17:00","ot_day_multiplier":100})", "SHIFT_SETTING_INVALID"},
      {"no days", R"({"name":"X","start_time":"09:00","end_time":"17:00","valid_days":[]})", "SHIFT_DAYS_REQUIRED"},
      {"day 7", R"({"name":"X","start_time":"09:00","end_time":"17:00","valid_days":[7]})", "SHIFT_DAYS_REQUIRED"},
      {"repeated day times",
       R"({"name":"X","start_time":"09:00","end_time":"17:00","day_times":[{"day_of_week":1,"start_time":"08:00","end_time":"12:00"},{"day_of_week":1,"start_time":"08:00","end_time":"13:00"}]})",
       "SHIFT_DAY_TIMES_INVALID"},
      {"own times off the days",
       R"({"name":"X","start_time":"09:00","end_time":"17:00","valid_days":[0,1,2],"day_times":[{"day_of_week":3,"start_time":"08:00","end_time":"12:00"}]})",
       "SHIFT_DAY_TIMES_OFF_DAY"},
  };
  // Taken once before all the cases, so a row written by any of them shows up in the comparison
  // after the loop.
  const std::string before = table_text("work_shifts");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sent as written, not laid over the plain day shift, which would fill in the times that the
    // "no times" case leaves out.
    const Reply r = call("POST", "/staff/work-shifts", obj(c.body));
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.code(), c.code) << r.error();
  }
  EXPECT_EQ(table_text("work_shifts"), before);
  // A factor just under the ceiling passes.
  EXPECT_EQ(call("POST", "/staff/work-shifts", shift(R"(,"ot_day_multiplier":99.5)")).status, 201);
}

TEST_F(ShiftsDemo, PatchKeepsOrClearsAsTheBodySaysAndRenamesAssignments) {
  // Both settings get a value here and are then left out of the PATCH, which treats them
  // differently: the multiplier survives and the threshold is reset.
  const std::string id = create(R"(,"ot_day_multiplier":1.75,"half_day_threshold_minutes":240)");
  const std::string person = employee_at(SeedIds::zamalek());
  clear_week(person);
  assign(person, id, 1);
  const Reply r = call("PATCH", "/staff/work-shifts/" + id, obj(R"({"name":"Long day","start_time":"08:00","end_time":"18:00","valid_days":null})"));
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(member(r.body, "ot_day_multiplier")->as_double(), 1.75);   // not in the body: kept
  EXPECT_TRUE(member(r.body, "half_day_threshold_minutes")->is_null());  // not in the body: cleared
  EXPECT_EQ(member(r.body, "valid_days")->items().size(), 7u);           // null: the stored days
  // The assignment was made while the shift was still called "Day", so finding the new name here
  // shows that a rename reaches existing assignments.
  const Reply list = call("GET", "/staff/schedules");
  for (const Json& a : list.body.items()) {
    if (text_of(a, "work_shift_id") == std::optional<std::string>(id)) {
      EXPECT_EQ(text_of(a, "work_shift_name"), std::optional<std::string>("Long day"));
    }
  }
  // A PATCH isn't a free merge: the times have to be sent again even when only the name changes.
  EXPECT_EQ(call("PATCH", "/staff/work-shifts/" + id, obj(R"({"name":"X"})")).code(), "SHIFT_EMPTY");
}

TEST_F(ShiftsDemo, DaysStillRosteredAndShiftsInUseAreRefused) {
  const std::string id = create(R"(,"valid_days":[0,1,2,3,4,5,6])");
  const std::string person = employee_at(SeedIds::zamalek());
  clear_week(person);
  const std::string friday = assign(person, id, 5);
  // Comes from the demo's own clock, so yesterday and today below mean the same days to the test
  // and to the server.
  const std::string today = db->clock.today();
  struct Case {
    const char* name;
    Json effective_to;
    int status;
  };
  // The end date is inclusive: an assignment ending today still uses its day, one that ended
  // yesterday doesn't, and a null end never runs out.
  const std::vector<Case> cases = {{"ended yesterday", Json(team_add_days(today, -1)), 200},
                                   {"ends today", Json(today), 409},
                                   {"open ended", Json(), 409}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_member(*db->table("schedule_assignments").find(friday), "effective_to", c.effective_to);
    // Takes away days 5 and 6. The assignment sits on day 5, Friday, so it alone decides whether
    // the change goes through.
    const Reply r = call("PATCH", "/staff/work-shifts/" + id, shift(R"(,"valid_days":[0,1,2,3,4])"));
    EXPECT_EQ(r.status, c.status) << r.error();
    if (c.status == 409) {
      EXPECT_EQ(r.code(), "SHIFT_DAYS_IN_USE");
      EXPECT_EQ(r.error(), "1 roster entry still put Day on the days you took away — move them first.");
    } else {
      // Put Friday back for the next case.
      ASSERT_EQ(call("PATCH", "/staff/work-shifts/" + id, shift(R"(,"valid_days":[0,1,2,3,4,5,6])")).status, 200);
    }
  }
  // Even an assignment that ended long ago holds the shift from removal.
  set_member(*db->table("schedule_assignments").find(friday), "effective_to", Json("2025-01-01"));
  // Removal is stricter than taking days away: there an ended assignment no longer counts, here
  // any remaining row blocks. It has to be deleted first.
  const Reply del = call("DELETE", "/staff/work-shifts/" + id);
  EXPECT_EQ(del.status, 409);
  EXPECT_EQ(del.code(), "SHIFT_IN_USE");
  ASSERT_EQ(call("DELETE", "/staff/schedules/" + friday).status, 204);
  EXPECT_EQ(call("DELETE", "/staff/work-shifts/" + id).status, 204);
  // The second removal finds nothing, which confirms that the 204 before it really took the row
  // away.
  EXPECT_EQ(call("DELETE", "/staff/work-shifts/" + id).code(), "SHIFT_NOT_FOUND");
}

TEST_F(ShiftsDemo, BranchScopeOfAPinnedManager) {
  // The manager may edit shifts but sees Zamalek only: a whole-business shift needs every branch.
  const std::string whole = create();
  const std::string own = create(R"(,"branch_id":")" + SeedIds::zamalek() + "\"");
  const std::string other = create(R"(,"branch_id":")" + SeedIds::maadi() + "\"");
  const Reply refused = call("PATCH", "/staff/work-shifts/" + whole, shift(), Persona::manager);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.error(), "Forbidden: This needs Edit the schedule for every branch (hr.schedule.edit).");
  // This body has no branch_id, and the PATCH leaves the shift at its branch, so the manager may
  // do it. An explicit null, as below, asks for the whole business instead.
  EXPECT_EQ(call("PATCH", "/staff/work-shifts/" + own, shift(), Persona::manager).status, 200);
  EXPECT_EQ(call("PATCH", "/staff/work-shifts/" + other, shift(), Persona::manager).status, 403);
  // Moving its own shift to the whole business is refused as well.
  EXPECT_EQ(call("PATCH", "/staff/work-shifts/" + own, shift(R"(,"branch_id":null)"), Persona::manager).status, 403);
  // On a new shift a missing branch_id does mean the whole business, so the same body that passed
  // as a PATCH is refused here.
  EXPECT_EQ(call("POST", "/staff/work-shifts", shift(), Persona::manager).status, 403);
  EXPECT_EQ(call("POST", "/staff/work-shifts", shift(R"(,"branch_id":"nowhere")")).code(), "BRANCH_NOT_FOUND");
  const Reply seen = call("GET", "/staff/work-shifts", std::nullopt, Persona::manager);
  // The refused POSTs above added nothing, and Maadi's shift is hidden from this persona.
  EXPECT_EQ(seen.body.items().size(), 4u);  // Morning, Evening, the whole-business one and Zamalek's
  for (const Json& s : seen.body.items()) EXPECT_NE(text_of(s, "id"), std::optional<std::string>(other));
  // Nor does the manager see or change the assignments of another branch's people.
  const std::string elsewhere = employee_at(SeedIds::maadi());
  const Reply theirs = call("GET", "/staff/schedules", std::nullopt, Persona::manager);
  for (const Json& a : theirs.body.items())
    EXPECT_NE(text_of(a, "employee_id"), std::optional<std::string>(elsewhere));
}

TEST_F(ShiftsDemo, AssignmentChecksAndTheOverlapOfNeighbouringDays) {
  const std::string person = employee_at(SeedIds::zamalek());
  clear_week(person);
  const std::string today = db->clock.today();
  const int w = team_weekday(today);
  // Wraps from Saturday, 6, to Sunday, 0, so the test holds whatever weekday the clock gives.
  const int tomorrow = (w + 1) % 7;
  const std::string night = create(R"(,"name":"Night","start_time":"22:00","end_time":"06:00")");
  const std::string early = create(R"(,"name":"Early","start_time":"05:00","end_time":"13:00")");
  const std::string six = create(R"(,"name":"Six","start_time":"06:00","end_time":"14:00")");
  const std::string weekdays = create(R"(,"name":"Weekdays","valid_days":[0,1,2,3,4])");
  const std::string maadi = create(R"(,"name":"Maadi","branch_id":")" + SeedIds::maadi() + "\"");

  assign(person, night, std::nullopt);
  // Night ends at 06:00 tomorrow; a 05:00 start tomorrow runs into it, 06:00 does not.
  const std::string before = table_text("schedule_assignments");
  // Built by hand because assign returns just an id or a code, and the message is checked here
  // too.
  Json body = Json::object();
  body.add("employee_id", person);
  body.add("work_shift_id", early);
  body.add("day_of_week", tomorrow);
  const Reply overlap = call("POST", "/staff/schedules", body);
  EXPECT_EQ(overlap.status, 409);
  EXPECT_EQ(overlap.code(), "SHIFTS_OVERLAP");
  // The message names the earlier day first, each shift with its own date.
  EXPECT_EQ(overlap.error(), "Night on " + today + " and Early on " + team_add_days(today, 1) + " overlap.");
  EXPECT_EQ(table_text("schedule_assignments"), before);
  // Starts at 06:00, the minute Night ends. Touching ends are accepted, and assign itself checks
  // for the 201.
  assign(person, six, tomorrow);

  struct Case {
    const char* name;
    std::string shift_id;
    Json day;
    const char* code;
  };
  // Weekdays runs on days 0 to 4, so 6 is off its days. The last case is the one that succeeds,
  // hence its empty code; the fraction is cut off, not rounded up to an invalid 7.
  const std::vector<Case> cases = {
      {"day 7", six, Json(7), "DAY_OF_WEEK_INVALID"},
      {"day -1", six, Json(-1), "DAY_OF_WEEK_INVALID"},
      {"not on Saturday", weekdays, Json(6), "SHIFT_NOT_ON_DAY"},
      {"another branch", maadi, Json(), "SHIFT_OTHER_BRANCH"},
      {"unknown shift", "nope", Json(), "SHIFT_NOT_FOUND"},
      {"day 6.9 counts as day 6", six, Json(6.9), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json b = Json::object();
    b.add("employee_id", person);
    b.add("work_shift_id", c.shift_id);
    b.add("day_of_week", c.day);
    const Reply r = call("POST", "/staff/schedules", b);
    EXPECT_EQ(r.code(), c.code) << r.error();
    if (r.status == 201) EXPECT_EQ(int_of(r.body, "day_of_week"), 6);
  }
  EXPECT_EQ(call("DELETE", "/staff/schedules/nope").code(), "ASSIGNMENT_NOT_FOUND");
}

TEST_F(ShiftsDemo, ListsNewestFirstWithEveryDayRowsAfterWeekdays) {
  const std::string person = employee_at(SeedIds::zamalek());
  clear_week(person);
  const std::string day = create();
  const std::string every = assign(person, day, std::nullopt);
  // The same shift is already assigned for every day, and adding it for a single weekday is still
  // accepted.
  const std::string monday = assign(person, day, 1);
  // Back-dated in the table so that this row is older than the other two.
  set_member(*db->table("schedule_assignments").find(monday), "effective_from", Json("2026-01-01"));
  const std::string tuesday = assign(person, day, 2);
  std::vector<std::string> order;
  const Reply listed = call("GET", "/staff/schedules");
  for (const Json& a : listed.body.items())
    if (text_of(a, "employee_id") == std::optional<std::string>(person)) order.push_back(text_of(a, "id").value_or(""));
  // Monday comes last for its older start date, although it is a weekday row. Tuesday and the
  // every-day row start alike, and there the weekday row goes first, even though it was created
  // later.
  EXPECT_EQ(order, (std::vector<std::string>{tuesday, every, monday}));
}

}  // namespace
}  // namespace palvo::app::mock::shifts_demo
