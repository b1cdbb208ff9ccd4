// The demo team board, the team reports and filing a request through
// MockServer: presence states from shifts and punches, punching for a
// colleague and its refusals, flag resolutions with their deductions, the
// reports' range checks and sums, and each request kind's shape.
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace palvo::app::mock {
namespace board_reports_demo_test {

using testing::Reply;

// Takes Cairo wall-clock time and fixes the year at 2026, so a literal such as 10, 8, 15, 20 means
// 15:20 in Cairo on 8 October 2026.
Instant cairo(int month, int day, int hour, int minute) { return MockClock::from_cairo(2026, month, day, hour, minute); }

// Gives each test one cafe employee whose whole attendance history is a single 15:00 to 23:00
// shift. The tests move db->clock by hand and call the server, so every expected state, minute
// count and refusal below can be worked out from the values set here.
class BoardDemo : public testing::TeamDemoTest {
 protected:
  void SetUp() override {
    testing::TeamDemoTest::SetUp();
    for (const auto& slot : team_roster()) {
      if (slot.org_key() != "cafe") continue;
      const std::string id = text_of(slot.employee, "id").value_or("");
      // Someone no demo sign-in is linked to, so nobody decides about themselves here.
      const auto user = text_of(slot.employee, "user_id");
      // The loop runs on after a match, but only the first eligible slot is kept, because person
      // is no longer empty by then.
      if (user == persona_user_id(Persona::manager) || user == persona_user_id(Persona::owner)) continue;
      if (person.empty()) {
        person = id;
        branch = slot.branch_id();
      }
    }
    // One person on a fixed shift today, nobody else's records in the way.
    db->table("schedule_assignments").remove_where([&](const Row& a) { return text_of(a, "employee_id") == person; });
    db->table("attendance_records").remove_where([&](const Row& a) { return text_of(a, "employee_id") == person; });
    db->table("staff_requests").remove_where([&](const Row& a) { return text_of(a, "employee_id") == person; });
    Json s = Json::object();
    s.add("id", "late-shift");
    s.add("org_id", SeedIds::cafe_org());
    s.add("branch_id", branch);
    s.add("name", "Late");
    s.add("start_time", "15:00:00");
    s.add("end_time", "23:00:00");
    // With a 15:00 start, a 120 minute window opens check-in at 13:00, and 15 minutes of grace run
    // until 15:15. The punch test relies on both figures.
    s.add("checkin_window_minutes", 120);
    s.add("grace_minutes", 15);
    s.add("crosses_midnight", false);
    db->table("work_shifts").put(s);
    Json a = Json::object();
    a.add("id", "late-assignment");
    a.add("employee_id", person);
    a.add("work_shift_id", "late-shift");
    // The assignment is tied to the weekday of the clock as it stands during set-up. Tests then
    // move the clock to 8 October 2026, so the demo has to start on that weekday for the shift to
    // apply.
    a.add("day_of_week", team_weekday(db->clock.today()));
    a.add("effective_from", "2026-01-01");
    db->table("schedule_assignments").put(a);
    // The business has saved its attendance rules (punching for someone needs them).
    Row* rules = db->table("attendance_settings").first_where([](const Row& r) {
      // A row without a branch holds the rules for the whole organisation; rows for single
      // branches are passed over.
      return text_of(r, "org_id") == SeedIds::cafe_org() && is_none(member(r, "branch_id"));
    });
    if (rules == nullptr) {
      Json row = Json::object();
      row.add("org_id", SeedIds::cafe_org());
      row.add("branch_id", Json());
      // The pointer is aimed at the stored row that insert returns, so the write below reaches the
      // table whether the row was found or has just been created.
      rules = &db->table("attendance_settings").insert(row);
    }
    set_member(*rules, "rules_saved_at", "2026-09-01T08:00:00.000Z");
  }
  // Asks the server again on each call, so the state reflects the clock and records at that
  // moment; a row kept from an earlier call goes stale once the clock moves. It uses EXPECT and
  // ADD_FAILURE because the fatal ASSERT macros need a function that returns void. When the person
  // is missing, the test fails and gets an empty Json back.
  Json row_of_person() {
    const Reply r = call("GET", "/staff/team/presence");
    EXPECT_EQ(r.status, 200) << r.error();
    for (const Json& row : member(r.body, "rows")->items())
      if (text_of(row, "employee_id") == person) return row;
    ADD_FAILURE() << "no row";
    return Json();
  }
  // The body carries neither a time nor a direction. The server takes the time from the demo clock
  // and decides between check-in and check-out from what is already recorded.
  Json punch(const char* reason = "Phone died") {
    Json b = Json::object();
    b.add("employee_id", person);
    b.add("reason", reason);
    return b;
  }
  // Both stay empty until SetUp picks someone. branch comes from the roster slot and is where the
  // shift is placed.
  std::string person, branch;
};

TEST_F(BoardDemo, PresenceFollowsTheShiftThenThePunches) {
  // Read before the clock is moved, so the check at the end of the test is about the day the
  // fixture started on.
  const std::string today = db->clock.today();
  db->clock.now = cairo(10, 8, 10, 0);
  Json row = row_of_person();
  EXPECT_EQ(text_of(row, "state"), "off");
  // 15:00 to 23:00 is 8 hours, or 480 minutes. The count is there while the state is still off, so
  // it describes the plan and not the work done.
  EXPECT_EQ(int_of(row, "scheduled_minutes"), 480);
  EXPECT_EQ(text_of(row, "punch_opens_at"), iso(cairo(10, 8, 13, 0)));
  // Before the window: refused, nothing written.
  const Reply early = call("POST", "/staff/attendance/punch", punch());
  EXPECT_EQ(early.status, 400);
  EXPECT_EQ(early.code(), "CHECKIN_TOO_EARLY");
  // Late in this message is the name of the shift, not a remark on the punch.
  EXPECT_EQ(early.error(), "Too early — check-in for Late opens 120 minutes before it starts");
  db->clock.now = cairo(10, 8, 15, 0);
  // At the exact start the person already counts as absent; grace does not delay that state.
  EXPECT_EQ(text_of(row_of_person(), "state"), "absent");
  // 20 minutes past the start with 15 of grace: late by 20.
  db->clock.now = cairo(10, 8, 15, 20);
  const Reply in = call("POST", "/staff/attendance/punch", punch("  Phone died  "));
  ASSERT_EQ(in.status, 200) << in.error();
  // Grace decides whether the punch is late but is not taken off the count: the result is 20, not
  // 20 - 15 = 5.
  EXPECT_EQ(int_of(in.body, "late_minutes"), 20);
  EXPECT_EQ(text_of(in.body, "status"), "late");
  // The reason was sent with spaces around it and is stored trimmed.
  EXPECT_EQ(text_of(in.body, "punch_reason"), "Phone died");
  EXPECT_EQ(text_of(in.body, "check_in_method"), "manager");
  EXPECT_EQ(text_of(in.body, "work_shift_id"), "late-shift");
  EXPECT_EQ(text_of(row_of_person(), "state"), "late");
  const Reply presence = call("GET", "/staff/team/presence");
  // A lower bound, because other people in the seed may be late at the same moment.
  EXPECT_GE(int_of(presence.body, "late"), 1);
  // The second punch checks out; the third is refused.
  db->clock.now = cairo(10, 8, 16, 20);
  // The same body as the check-in. With a record already open it closes that record: 15:20 to
  // 16:20 gives the 60 worked minutes.
  const Reply out = call("POST", "/staff/attendance/punch", punch());
  ASSERT_EQ(out.status, 200) << out.error();
  EXPECT_EQ(int_of(out.body, "worked_minutes"), 60);
  EXPECT_EQ(text_of(out.body, "check_out_method"), "manager");
  EXPECT_EQ(text_of(row_of_person(), "state"), "done");
  const Reply again = call("POST", "/staff/attendance/punch", punch());
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.code(), "SHIFT_ALREADY_WORKED");
  EXPECT_EQ(today, "2026-10-08");
}

TEST_F(BoardDemo, APunchIsRefusedWithItsReason) {
  // Ten minutes into the shift the check-in window is open, so none of the refusals below can come
  // from timing.
  db->clock.now = cairo(10, 8, 15, 10);
  // An empty code means the reply is expected to carry no code, only the status.
  struct Case {
    const char* what;
    Json body;
    Persona as;
    int status;
    std::string code;
  };
  // Spaces alone count as no reason, since the text is trimmed first.
  Json blank = punch("   ");
  Json nobody = punch();
  set_member(nobody, "employee_id", "nobody");
  const std::vector<Case> cases = {
      {"blank reason", blank, Persona::owner, 400, "REASON_REQUIRED"},
      {"unknown person", nobody, Persona::owner, 404, ""},
      {"no right", punch(), Persona::limited, 403, ""},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/staff/attendance/punch", c.body, {}, c.as);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    EXPECT_EQ(r.code(), c.code) << c.what;
  }
  // A colleague covering the shift blocks it.
  Json cover = Json::object();
  cover.add("id", "cover-today");
  cover.add("org_id", SeedIds::cafe_org());
  cover.add("employee_id", "someone-else");
  cover.add("employee_name", "Coverer");
  cover.add("branch_id", branch);
  cover.add("business_date", "2026-10-08");
  cover.add("work_shift_id", "late-shift");
  // The cover is tied to the shift by three values: the business date, the work shift and the
  // person being covered. employee_id is the colleague who stands in.
  cover.add("covered_employee_id", person);
  // The record has no check_in_at, so a confirmed cover blocks the punch even before the colleague
  // has arrived.
  cover.add("cover_status", "confirmed");
  db->table("attendance_records").put(cover);
  const Reply covered = call("POST", "/staff/attendance/punch", punch());
  EXPECT_EQ(covered.status, 409);
  EXPECT_EQ(covered.code(), "SHIFT_COVERED");
  // The name comes from employee_name on the cover record, as that is the only place this test
  // sets it.
  EXPECT_EQ(covered.error(), "Coverer is covering this shift. A manager ends or rejects the cover first.");
}

TEST_F(BoardDemo, FlagResolutionsBookTheirDeductions) {
  // Stores an open flag: a null resolution is what marks it as not yet handled.
  auto flag = [&](const char* id, const char* kind, int64_t suggested) {
    Json f = Json::object();
    f.add("id", id);
    f.add("kind", kind);
    f.add("employee_id", person);
    f.add("employee_name", "Person");
    // At the branch the manager persona is pinned to.
    f.add("branch_id", persona_branch_ids(Persona::manager)->front());
    f.add("detected_at", iso(cairo(10, 8, 9, 0)));
    f.add("minutes_away", 25);
    f.add("suggested_deduction_piastres", suggested);
    f.add("resolution", Json());
    db->table("attendance_flags").put(f);
  };
  // Without an amount the body sends an explicit null. Passing 0 is different, because the
  // optional then holds a value and the number 0 is sent.
  auto body = [](const char* action, std::optional<int64_t> amount = std::nullopt) {
    Json b = Json::object();
    b.add("action", action);
    b.add("amount_piastres", amount ? Json(*amount) : Json());
    b.add("reason", Json());
    return b;
  };
  flag("f-big", "left_mid_shift", 0);
  flag("f-small", "left_mid_shift", 0);
  flag("f-excuse", "left_mid_shift", 0);
  flag("f-phone", "left_mid_shift", 0);
  flag("f-none", "left_mid_shift", 0);
  const Reply list = call("GET", "/staff/flags");
  ASSERT_EQ(list.status, 200);
  for (const Json& f : list.body.items()) EXPECT_TRUE(is_none(member(f, "resolution")));
  // The flag is resolved at once, but a deduction of this size by the manager still waits for
  // approval. The next request sends the same amount under the default sign-in and is approved
  // straight away, so the outcome depends on who decides.
  const Reply big = call("PATCH", "/staff/flags/f-big", body("deduct", 150000), {}, Persona::manager);
  ASSERT_EQ(big.status, 200) << big.error();
  EXPECT_EQ(text_of(big.body, "resolution"), "deducted");
  EXPECT_EQ(text_of(big.body, "deduction_status"), "pending");
  const Reply owner_big = call("PATCH", "/staff/flags/f-small", body("deduct", 150000));
  ASSERT_EQ(owner_big.status, 200) << owner_big.error();
  EXPECT_EQ(text_of(owner_big.body, "deduction_status"), "approved");
  const Reply line = call("GET", "/staff/adjustments", std::nullopt, {{"status", "pending"}});
  EXPECT_EQ(line.status, 200);
  const Reply excused = call("PATCH", "/staff/flags/f-excuse", body("excuse_unpaid"));
  ASSERT_EQ(excused.status, 200);
  EXPECT_EQ(text_of(excused.body, "resolution"), "excused_unpaid");
  // An unpaid excuse closes the flag without creating a deduction, so there is no id to point to.
  EXPECT_TRUE(is_none(member(excused.body, "deduction_id")));
  const Reply revoke = call("PATCH", "/staff/flags/f-phone", body("revoke"));
  EXPECT_EQ(revoke.code(), "FLAG_ACTION_UNKNOWN");
  // A zero amount is treated as no amount, and the suggested 0 on the flag does not stand in for
  // it.
  const Reply zero = call("PATCH", "/staff/flags/f-none", body("deduct", 0));
  EXPECT_EQ(zero.code(), "AMOUNT_REQUIRED");
  // Depends on f-big having been resolved above. A handled flag answers 404 with its own code,
  // whichever action is sent.
  const Reply twice = call("PATCH", "/staff/flags/f-big", body("ignore"));
  EXPECT_EQ(twice.status, 404);
  EXPECT_EQ(twice.code(), "FLAG_HANDLED");
  const Reply open = call("GET", "/staff/flags");
  for (const Json& f : open.body.items()) EXPECT_NE(text_of(f, "id"), "f-big");
}

TEST_F(BoardDemo, ReportsCheckTheirRangeAndSumTheirRows) {
  struct Case {
    std::vector<std::pair<const char*, std::string>> query;
    int status;
    std::string error;
  };
  // The limits are inclusive and count the days between the two dates. The same day twice is 0 and
  // passes, and reversed dates give -1. From 1 January 2026 to 1 January 2027 is 365 days, so 5
  // February 2027 makes 400 and passes while 6 February makes 401. When both dates are missing,
  // from is the one reported. Months need two digits.
  const std::vector<Case> cases = {
      {{}, 400, "Bad request: Query deserialize error: missing field `from`"},
      {{{"from", "2026-10-01"}}, 400, "Bad request: Query deserialize error: missing field `to`"},
      // Sent empty is not sent.
      {{{"from", ""}, {"to", "2026-10-01"}}, 400, "Bad request: Query deserialize error: missing field `from`"},
      {{{"from", "2026-10-01"}, {"to", ""}}, 400, "Bad request: Query deserialize error: missing field `to`"},
      {{{"from", "2026-10-01"}, {"to", "2026-10-01"}}, 200, ""},
      {{{"from", "2026-10-02"}, {"to", "2026-10-01"}}, 400, "Bad request: The range must be 0–400 days"},
      {{{"from", "2026-01-01"}, {"to", "2027-02-05"}}, 200, ""},
      {{{"from", "2026-01-01"}, {"to", "2027-02-06"}}, 400, "Bad request: The range must be 0–400 days"},
      {{{"from", "2026-1-01"}, {"to", "2026-10-01"}}, 400, "Bad request: Query deserialize error: input contains invalid characters"},
  };
  for (const char* path : {"/staff/reports/labour-vs-sales", "/staff/reports/payroll-history", "/staff/reports/advances"})
    for (const auto& c : cases) {
      // Sent through dispatch so that the error text can be looked for in the raw body. Only the
      // listed keys are set, which keeps a missing key and an empty one as two different requests.
      ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
      for (const auto& [k, v] : c.query) r.query.set(k, {v});
      const MockResponse m = server->dispatch(r, Persona::owner);
      EXPECT_EQ(m.status, c.status) << path << " " << m.body;
      if (!c.error.empty()) {
        EXPECT_NE(m.body.find(c.error), std::string::npos) << m.body;
      }
    }
  // The payroll history is for people pinned to no branch.
  EXPECT_EQ(call("GET", "/staff/reports/payroll-history", std::nullopt, {{"from", "2026-09-01"}, {"to", "2026-10-31"}}, Persona::manager).status,
            403);
  // Labour: 900,000 a month over 26 × 480 minutes, 480 worked and 60 approved overtime.
  db->table("employees").update(person, [] {
    Json p = Json::object();
    p.add("base_salary_piastres", 900000);
    return p;
  }());
  // Drops the rules that SetUp stored as well, so no saved setting can change the rate and the
  // expected amount rests on the server's defaults.
  db->table("attendance_settings").remove_where([](const Row&) { return true; });
  Json rec = Json::object();
  rec.add("id", "labour-1");
  rec.add("org_id", SeedIds::cafe_org());
  rec.add("employee_id", person);
  // A branch id made up for this test: no sales belong to it and no other labour falls on it, so
  // its row in the report holds this one record. The cost follows the record's branch, not the
  // employee's own.
  rec.add("branch_id", "zz-branch");
  rec.add("business_date", "2026-10-03");
  rec.add("check_in_at", iso(cairo(10, 3, 9, 0)));
  // There is no check_out_at, so the minutes can only come from this stored count.
  rec.add("worked_minutes", 480);
  rec.add("overtime_minutes", 60);
  rec.add("overtime_status", "approved");
  db->table("attendance_records").put(rec);
  const Reply labour = call("GET", "/staff/reports/labour-vs-sales", std::nullopt, {{"from", "2026-10-03"}, {"to", "2026-10-03"}});
  ASSERT_EQ(labour.status, 200) << labour.error();
  bool found = false;
  std::string last;
  for (const Json& day : labour.body.items()) {
    const std::string key = text_of(day, "date").value_or("") + "|" + text_of(day, "branch_id").value_or("");
    // Rows must come sorted by date and then by branch. ISO dates sort correctly as text, and the
    // empty starting value lets the first row pass.
    EXPECT_LE(last, key);
    last = key;
    if (text_of(day, "branch_id") != "zz-branch") continue;
    found = true;
    // The amount works out as 501 minutes at 900,000 / 12,480 piastres, which is 36,129.8 and
    // rounds to 36,130. The 501 is 480 plus 35% of the 60 overtime minutes (21), so the overtime
    // already sits inside the worked minutes and only its premium is added.
    EXPECT_EQ(int_of(day, "labour_piastres"), 36130);
    EXPECT_EQ(int_of(day, "sales_piastres"), 0);
    // With no sales there is nothing to divide by, so the share is null and not 0.
    EXPECT_TRUE(is_none(member(day, "labour_share_bp")));
  }
  // Without this check a report lacking the branch would pass, as the loop would have nothing to
  // compare.
  EXPECT_TRUE(found);
  // Advances: a pending one is left out.
  const Reply adv = call("GET", "/staff/reports/advances", std::nullopt, {{"from", "2026-01-01"}, {"to", "2026-12-31"}});
  ASSERT_EQ(adv.status, 200) << adv.error();
  int64_t given = 0;
  for (const Json& a : member(adv.body, "salary")->items()) {
    const auto status = text_of(a, "status");
    EXPECT_TRUE(status == "approved" || status == "settled") << *status;
    given += int_of(a, "amount_piastres");
  }
  // The total has to equal the sum of the rows listed, so a pending advance may appear in neither.
  EXPECT_EQ(int_of(adv.body, "salary_given_piastres"), given);
}

TEST_F(BoardDemo, FilingARequestChecksEachKindsShape) {
  // Builds a request from the three fields that every kind shares and appends the ones a case
  // adds. Anything left out is absent from the body, not null.
  auto req = [&](const char* kind, const char* on, std::initializer_list<std::pair<const char*, Json>> more) {
    Json b = Json::object();
    b.add("employee_id", person);
    b.add("kind", kind);
    b.add("on_date", on);
    for (const auto& [k, v] : more) b.add(k, v);
    return b;
  };
  struct Case {
    const char* what;
    Json body;
    int status;
    std::string code;
  };
  // The cases run in order against one database, and the accepted ones stay filed. The second late
  // arrival is refused because of the first, while an early departure on the same day is a
  // different kind and passes. The excuse from 22:00 on the 21st ends at 02:00 on the 22nd, so
  // 01:00 to 01:30 on the 22nd falls inside it. 12:00:00 to 12:00:30 counts as empty even though
  // the seconds differ. Refused cases file nothing, so their dates can be used again.
  const std::vector<Case> cases = {
      {"late arrival", req("late_arrival", "2026-10-20", {{"to_time", Json("10:00:00")}}), 201, ""},
      {"overlapping late arrival", req("late_arrival", "2026-10-20", {{"to_time", Json("09:00:00")}}), 409, "OVERLAPPING_REQUEST"},
      {"early departure that day", req("early_departure", "2026-10-20", {{"from_time", Json("16:00:00")}}), 201, ""},
      {"excuse over midnight", req("excuse", "2026-10-21", {{"from_time", Json("22:00:00")}, {"to_time", Json("02:00:00")}}), 201, ""},
      {"excuse in that window", req("excuse", "2026-10-22", {{"from_time", Json("01:00:00")}, {"to_time", Json("01:30:00")}}), 409,
       "OVERLAPPING_REQUEST"},
      {"empty window", req("excuse", "2026-10-23", {{"from_time", Json("12:00:00")}, {"to_time", Json("12:00:30")}}), 400, "WINDOW_EMPTY"},
      {"late arrival without time", req("late_arrival", "2026-10-24", {}), 400, "LATE_ARRIVAL_TIME_REQUIRED"},
      {"mission of punctuation", req("mission", "2026-10-24", {{"title", Json(" .. ")}, {"reason", Json("  ")}}), 400,
       "MISSION_TITLE_REQUIRED"},
      {"mission of dashes", req("mission", "2026-10-24", {{"title", Json("— … ،")}}), 400, "MISSION_TITLE_REQUIRED"},
      {"mission titled in Arabic", req("mission", "2026-11-02", {{"title", Json(" زيارة المورد ")}}), 201, ""},
      {"whole leave saying a half", req("leave", "2026-10-25", {{"leave_half", Json("second")}}), 400, "HALF_ONLY_FOR_HALF_DAY"},
      {"leave ending before it starts", req("leave", "2026-10-25", {{"end_date", Json("2026-10-24")}}), 400, "END_BEFORE_START"},
      {"unknown kind", req("holiday", "2026-10-25", {}), 400, "REQUEST_KIND_UNKNOWN"},
      {"shift on a leave", req("leave", "2026-10-26", {{"work_shift_id", Json("late-shift")}}), 400, "SHIFT_NOT_FOR_KIND"},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/staff/requests", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    EXPECT_EQ(r.code(), c.code) << c.what;
  }
  const Reply half = call("POST", "/staff/requests", req("leave", "2026-10-27", {{"is_half_day", Json(true)}}));
  ASSERT_EQ(half.status, 201) << half.error();
  // A half day that does not say which half becomes the first, and a missing end date becomes the
  // start date.
  EXPECT_EQ(text_of(half.body, "leave_half"), "first");
  EXPECT_EQ(text_of(half.body, "end_date"), "2026-10-27");
  EXPECT_EQ(text_of(half.body, "status"), "pending");
  const Reply mission = call("POST", "/staff/requests", req("mission", "2026-10-28", {{"reason", Json(" Supplier visit ")}}));
  ASSERT_EQ(mission.status, 201) << mission.error();
  // With no title given, the trimmed reason takes its place.
  EXPECT_EQ(text_of(mission.body, "title"), "Supplier visit");
  const Reply late = call("POST", "/staff/requests", req("late_arrival", "2026-10-29", {{"to_time", Json("10:00:00")}, {"end_date", Json("2026-10-30")}}));
  // A late arrival covers a single day, so the end date sent along is dropped without an error.
  EXPECT_TRUE(is_none(member(late.body, "end_date")));
  const Reply nobody = call("POST", "/staff/requests", [] {
    Json b = Json::object();
    b.add("kind", "leave");
    b.add("on_date", "2026-10-28");
    return b;
  }());
  // The server does not fall back on the person signed in when no employee is named.
  EXPECT_EQ(nobody.code(), "EMPLOYEE_REQUIRED");
}

// The seed's left-mid-shift flag, whatever hour the demo starts at, falls on
// someone whose shift was running when they left and who was at work by then
// and not yet out (at an hour when nobody was, the seed raises none).
TEST(BoardDemoStart, ALeftMidShiftFlagFallsInsideItsPersonsRunningShift) {
  // Counted over all the starts together, since a single start may rightly raise no flag.
  int flagged = 0;
  // Two dates on different weekdays, each with 14 times of day, give 28 separate demos. The times
  // reach from just after midnight to just before it.
  for (const auto& [y, m, d] : {std::tuple{2026, 10, 8}, std::tuple{2027, 2, 3}}) {
    for (const auto& [hour, minute] : {std::pair{0, 10}, {5, 0}, {7, 20}, {7, 50}, {10, 0}, {12, 0}, {14, 30}, {15, 10},
                                       {15, 45}, {16, 28}, {18, 0}, {22, 50}, {23, 30}, {23, 50}}) {
      const Instant at = MockClock::from_cairo(y, m, d, hour, minute);
      SCOPED_TRACE(iso(at));
      testing::DemoStartedAt demo(at);
      // Asking for all brings in resolved flags too, which the plain list leaves out.
      const Reply flags = demo.call("GET", "/staff/flags", {{"all", "true"}});
      ASSERT_EQ(flags.status, 200) << flags.error();
      for (const Json& f : flags.body.items()) {
        if (text_of(f, "kind") != "left_mid_shift") continue;
        ++flagged;
        const Row* record = demo.db->table("attendance_records").find(text_of(f, "attendance_record_id").value_or(""));
        // Has to be fatal, because the lambda below dereferences the record.
        ASSERT_NE(record, nullptr);
        // Instants as ISO texts, which sort as the instants do.
        const std::string left = text_of(f, "detected_at").value_or("");
        const auto at_key = [&](const char* key) { return text_of(*record, key).value_or(""); };
        const std::string who = text_of(f, "employee_name").value_or("") + " (" + at_key("work_shift_name") + " " +
                                at_key("scheduled_start_at") + " to " + at_key("scheduled_end_at") + ")";
        // The shift is half open: leaving at the very start is allowed, leaving at the very end is
        // not.
        EXPECT_LE(at_key("scheduled_start_at"), left) << who << " left before their shift began";
        EXPECT_LT(left, at_key("scheduled_end_at")) << who << " left at " << left << ", after their shift had ended";
        EXPECT_LE(at_key("check_in_at"), left) << who << " left before they came in";
        // Checked only when a check-out exists. Someone still at work has none, and reading it as
        // empty text would sort before every instant and fail.
        if (const auto out = text_of(*record, "check_out_at")) EXPECT_GT(*out, left) << who << " had punched out";
      }
    }
  }
  // Guards against an empty pass: if no start raised a flag, none of the checks above would have
  // run.
  EXPECT_GT(flagged, 0);
}

}  // namespace board_reports_demo_test
}  // namespace palvo::app::mock
