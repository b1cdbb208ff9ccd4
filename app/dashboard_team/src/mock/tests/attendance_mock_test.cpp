// The demo attendance log through MockServer: the list's range and filter
// checks, the per-person totals, status and minutes worked out from the
// punches, the closed-month, cover and duplicate refusals, and corrections.
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace palvo::app::mock {
namespace attendance_demo_test {

using testing::Reply;

// Checks the attendance routes by posting records for one café employee and comparing the replies
// and the stored rows. The fixture adds three shifts of its own, so the expected minutes follow
// from values set here and not from the seed's shifts. A person can hold one record per day and
// shift, so cases that must succeed each use their own date. Punches are given as Cairo wall time
// in 2026 and sent as UTC text: 9:00 on 2 November becomes 07:00Z.
std::string at(int month, int day, int hour, int minute) { return iso(MockClock::from_cairo(2026, month, day, hour, minute)); }

// The employee, their branch and a colleague are picked afresh for each test from the roster, so
// no seed id is written into the tests.
class AttendanceDemo : public testing::TeamDemoTest {
 protected:
  // The base SetUp goes first, because the shifts are stored in the database it prepares.
  void SetUp() override {
    testing::TeamDemoTest::SetUp();
    for (const auto& slot : team_roster()) {
      if (slot.org_key() != "cafe") continue;
      const std::string id = text_of(slot.employee, "id").value_or("");
      // The first café slot gives the employee and the branch, the second gives the colleague, and
      // later slots change nothing.
      if (employee.empty()) {
        employee = id;
        branch = slot.branch_id();
      } else if (colleague.empty()) {
        colleague = id;
      }
    }
    // Five minutes of grace are taken off lateness rather than just excusing it: arriving at 9:07
    // counts as 2 minutes late.
    shift("day", "09:00", "17:00", [](Json& s) { s.add("grace_minutes", 5); });
    // The end is earlier than the start, so this shift runs into the next day. Overtime counts
    // only beyond the first 15 minutes.
    shift("night", "22:00", "06:00", [](Json& s) { s.add("overtime_threshold_minutes", 15); });
    // The 30-minute break is unpaid and comes off the worked minutes.
    shift("unpaid", "09:00", "17:00", [](Json& s) {
      s.add("paid_break", false);
      s.add("break_minutes", 30);
    });
  }
  // The caller's function adds the fields that differ, after the common ones are set. The id
  // doubles as the name.
  template <typename F>
  void shift(const char* id, const char* start, const char* end, F more) {
    Json s = Json::object();
    s.add("id", id);
    s.add("org_id", SeedIds::cafe_org());
    s.add("name", id);
    s.add("start_time", start);
    s.add("end_time", end);
    more(s);
    db->table("work_shifts").put(s);
  }
  // Builds the body of a record entered by hand. Values not given are sent as null rather than
  // left out, and the null status asks for it to be worked out from the punches. The date is
  // always written, so a test for a missing date has to remove it afterwards.
  Json manual(const std::string& date, const std::optional<std::string>& shift_id, const std::optional<std::string>& in,
              const std::optional<std::string>& out, const char* reason = "Missed punch") {
    Json b = Json::object();
    b.add("branch_id", branch);
    b.add("employee_id", employee);
    b.add("business_date", date);
    b.add("work_shift_id", shift_id ? Json(*shift_id) : Json());
    b.add("check_in_at", in ? Json(*in) : Json());
    b.add("check_out_at", out ? Json(*out) : Json());
    b.add("status", Json());
    b.add("reason", reason);
    return b;
  }
  // Filled in by SetUp. The colleague is needed where someone else covers the employee's shift.
  std::string employee, branch, colleague;
};

// Covers which queries may leave the dates out, and how far apart the dates may be.
TEST_F(AttendanceDemo, TheListNeedsARangeUnlessItIsAPendingQueue) {
  struct Case {
    std::vector<std::pair<const char*, std::string>> query;
    int status;
    std::string code;
  };
  // A pending cover or overtime queue needs no dates, but giving just one end of a range is
  // refused even then. From 1 January 2026, 5 February 2027 is 400 days away and passes, while the
  // 6th is 401 and is too wide. An empty code means that the code is not checked for that row.
  const std::vector<Case> cases = {
      {{}, 400, "RANGE_REQUIRED"},
      {{{"cover_status", "pending"}}, 200, ""},
      {{{"overtime_status", "pending"}}, 200, ""},
      {{{"cover_status", "confirmed"}}, 400, "RANGE_REQUIRED"},
      {{{"from", "2026-10-01"}, {"cover_status", "pending"}}, 400, "RANGE_REQUIRED"},
      {{{"from", "2026-01-01"}, {"to", "2027-02-05"}}, 200, ""},
      {{{"from", "2026-01-01"}, {"to", "2027-02-06"}}, 400, "RANGE_TOO_WIDE"},
      {{{"from", "2026-01-01"}, {"to", "2025-12-31"}}, 400, "RANGE_BACKWARDS"},
      {{{"from", "2026-10-01"}, {"to", "2026-10-08"}, {"status", "sick"}}, 400, ""},
      {{{"from", "2026-10-01"}, {"to", "2026-10-08"}, {"cover_status", "maybe"}}, 400, ""},
  };
  for (const auto& c : cases) {
    // The request goes straight to the server instead of through call, so the body is plain text
    // and the code is searched for inside it.
    ApiRequest r{"GET", "/staff/attendance", {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : c.query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, Persona::owner);
    EXPECT_EQ(m.status, c.status) << m.body;
    if (!c.code.empty()) {
      EXPECT_NE(m.body.find("\"code\":\"" + c.code + "\""), std::string::npos) << m.body;
    }
  }
  // The table above checks only the status of an unknown filter value; this checks the wording,
  // which lists the accepted ones.
  const Reply bad = call("GET", "/staff/attendance", std::nullopt, {{"from", "2026-10-01"}, {"to", "2026-10-08"}, {"status", "sick"}});
  EXPECT_EQ(bad.error(),
            "Bad request: Unknown attendance status 'sick' — expected one of present, late, absent, half_day, on_leave");
}

TEST_F(AttendanceDemo, TheListComesNewestFirstThenByNameWithMonthClosedWorkedOut) {
  const Reply r = call("GET", "/staff/attendance", std::nullopt, {{"from", "2026-09-26"}, {"to", "2026-10-08"}});
  ASSERT_EQ(r.status, 200);
  // Without a minimum number of rows, the ordering checks below could pass on a nearly empty list.
  ASSERT_GT(r.body.items().size(), 10u);
  // This sorts after any 2026 date, so the first row passes the date check and has no name
  // compared.
  std::string last_date = "9999";
  std::string last_name;
  for (const Json& rec : r.body.items()) {
    const std::string date = text_of(rec, "business_date").value_or("");
    std::string name = text_of(rec, "employee_name").value_or("");
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be. Lower case on both sides makes the order ignore letter
    // case.
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_LE(date, last_date);
    // Names are compared only within one date, since the name order starts again with each new
    // day.
    if (date == last_date) {
      EXPECT_LE(last_name, name);
    }
    last_date = date;
    last_name = name;
    // No payroll month of the seed is approved or paid in this window unless the seed says so.
    ASSERT_TRUE(member(rec, "month_closed") && member(rec, "month_closed")->is_bool());
  }
}

// Posts punches without a status and checks what the server works out from them.
TEST_F(AttendanceDemo, StatusAndMinutesAreWorkedOutFromThePunches) {
  struct Case {
    const char* what;
    const char* date;
    // An empty value is sent as null, which stands for no shift or no punch.
    std::optional<std::string> shift, in, out;
    std::string status;
    int64_t late, early, overtime, worked;
  };
  // With a shift, fewer than 240 worked minutes makes half a day: 9:00 to 12:59 is 239. Leaving
  // then is 241 minutes before 17:00. The night case ends 30 minutes past the shift, and 15 remain
  // after the threshold. Ten minutes less a 30-minute break stops at 0 worked minutes. Without a
  // shift, 60 minutes still counts as present and only zero gives half a day. A check-in at 9:30
  // is 30 minutes after the start, less 5 of grace, so 25 late.
  const std::vector<Case> cases = {
      {"within grace", "2026-11-02", "day", at(11, 2, 9, 3), at(11, 2, 17, 0), "present", 0, 0, 0, 477},
      {"past grace", "2026-11-03", "day", at(11, 3, 9, 7), at(11, 3, 17, 0), "late", 2, 0, 0, 473},
      {"239 minutes is half a day", "2026-11-04", "day", at(11, 4, 9, 0), at(11, 4, 12, 59), "half_day", 0, 241, 0, 239},
      {"240 minutes is not", "2026-11-05", "day", at(11, 5, 9, 0), at(11, 5, 13, 0), "present", 0, 240, 0, 240},
      {"over midnight", "2026-11-06", "night", at(11, 6, 22, 0), at(11, 7, 6, 30), "present", 0, 0, 15, 510},
      {"unpaid break", "2026-11-09", "unpaid", at(11, 9, 9, 0), at(11, 9, 17, 0), "present", 0, 0, 0, 450},
      {"unpaid break never below 0", "2026-11-10", "unpaid", at(11, 10, 9, 0), at(11, 10, 9, 10), "half_day", 0, 470, 0, 0},
      {"no shift, both punches", "2026-11-11", std::nullopt, at(11, 11, 9, 0), at(11, 11, 10, 0), "present", 0, 0, 0, 60},
      {"no shift, no time worked", "2026-11-12", std::nullopt, at(11, 12, 9, 0), at(11, 12, 9, 0), "half_day", 0, 0, 0, 0},
      {"check-in only", "2026-11-13", "day", at(11, 13, 9, 30), std::nullopt, "late", 25, 0, 0, 0},
      {"no punches", "2026-11-16", "day", std::nullopt, std::nullopt, "absent", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/staff/attendance", manual(c.date, c.shift, c.in, c.out));
    ASSERT_EQ(r.status, 201) << c.what << ": " << r.error();
    EXPECT_EQ(text_of(r.body, "status"), c.status) << c.what;
    EXPECT_EQ(int_of(r.body, "late_minutes"), c.late) << c.what;
    EXPECT_EQ(int_of(r.body, "early_leave_minutes"), c.early) << c.what;
    EXPECT_EQ(int_of(r.body, "overtime_minutes"), c.overtime) << c.what;
    EXPECT_EQ(int_of(r.body, "worked_minutes"), c.worked) << c.what;
    // A method is recorded only for a punch that was given, so the record without punches has
    // none.
    EXPECT_EQ(text_of(r.body, "check_in_method"), c.in ? std::optional<std::string>("manual") : std::nullopt) << c.what;
    EXPECT_TRUE(member(r.body, "is_manual")->as_bool());
    // The record is entered by hand but its status is not: sending null leaves the status worked
    // out, so it is not marked as overridden.
    EXPECT_FALSE(member(r.body, "status_overridden")->as_bool());
  }
}

// The records carry no punches, because only the scheduled start and end are compared.
TEST_F(AttendanceDemo, TheScheduleFollowsTheBranchsOwnZone) {
  // The day shift runs 09:00-17:00 on the branch's wall clock; a branch with
  // no zone, or one outside the zones a branch can be given, keeps Cairo time.
  struct Case {
    std::optional<std::string> zone;
    const char* date;
    const char* start;
    const char* end;
  };
  // Nine o'clock in Cairo is 07:00Z in November and 06:00Z in July, when summer time adds an hour.
  // The two March dates for London sit on either side of the clock change: the 28th starts at
  // 09:00Z and the 29th at 08:00Z.
  const std::vector<Case> cases = {
      {"Africa/Cairo", "2026-11-02", "2026-11-02T07:00:00.000Z", "2026-11-02T15:00:00.000Z"},
      {"Africa/Cairo", "2026-07-06", "2026-07-06T06:00:00.000Z", "2026-07-06T14:00:00.000Z"},
      {"Asia/Dubai", "2026-11-03", "2026-11-03T05:00:00.000Z", "2026-11-03T13:00:00.000Z"},
      {"Asia/Riyadh", "2026-11-04", "2026-11-04T06:00:00.000Z", "2026-11-04T14:00:00.000Z"},
      {"Europe/Istanbul", "2026-07-07", "2026-07-07T06:00:00.000Z", "2026-07-07T14:00:00.000Z"},
      {"Europe/London", "2026-11-05", "2026-11-05T09:00:00.000Z", "2026-11-05T17:00:00.000Z"},
      {"Europe/London", "2026-07-08", "2026-07-08T08:00:00.000Z", "2026-07-08T16:00:00.000Z"},
      {"Europe/London", "2026-03-29", "2026-03-29T08:00:00.000Z", "2026-03-29T16:00:00.000Z"},
      {"Europe/London", "2026-03-28", "2026-03-28T09:00:00.000Z", "2026-03-28T17:00:00.000Z"},
      {"UTC", "2026-11-06", "2026-11-06T09:00:00.000Z", "2026-11-06T17:00:00.000Z"},
      {std::nullopt, "2026-11-09", "2026-11-09T07:00:00.000Z", "2026-11-09T15:00:00.000Z"},
      {"Mars/Base", "2026-11-10", "2026-11-10T07:00:00.000Z", "2026-11-10T15:00:00.000Z"},
  };
  Row* row = db->table("branches").find(branch);
  ASSERT_NE(row, nullptr);
  for (const auto& c : cases) {
    // The stored branch row is edited in place before each post, so every record must take its
    // schedule from the zone held at that moment.
    set_member(*row, "timezone", c.zone ? Json(*c.zone) : Json());
    const Reply r = call("POST", "/staff/attendance", manual(c.date, "day", std::nullopt, std::nullopt));
    ASSERT_EQ(r.status, 201) << c.date << ": " << r.error();
    EXPECT_EQ(text_of(r.body, "scheduled_start_at"), c.start) << c.zone.value_or("none") << " " << c.date;
    EXPECT_EQ(text_of(r.body, "scheduled_end_at"), c.end) << c.zone.value_or("none") << " " << c.date;
  }
  // Lateness is counted from that start: 07:10 UTC is 11:10 in Dubai.
  set_member(*row, "timezone", Json("Asia/Dubai"));
  const Reply late = call("POST", "/staff/attendance", manual("2026-11-11", "day", "2026-11-11T07:10:00.000Z", std::nullopt));
  ASSERT_EQ(late.status, 201) << late.error();
  // From 9:00 to 11:10 is 130 minutes, less the 5 minutes of grace.
  EXPECT_EQ(int_of(late.body, "late_minutes"), 125);
  EXPECT_EQ(text_of(late.body, "status"), "late");
}

// Sets up a closed month, a covered shift and an existing record, then checks that each refused
// body leaves the number of records unchanged.
TEST_F(AttendanceDemo, AManualRecordIsRefusedBeforeAnythingIsWritten) {
  // A payroll month of November for the café, approved (generated) or paid.
  Json period = Json::object();
  period.add("id", "p-nov");
  period.add("org_id", SeedIds::cafe_org());
  period.add("status", "generated");
  // The closed period starts on the 20th, so the cases on the 17th, 18th and 19th stay in an open
  // month and can reach the other refusals.
  period.add("start_date", "2026-11-20");
  period.add("end_date", "2026-11-30");
  db->table("payroll_periods").put(period);
  // A7-like cover: someone else works this person's day shift on the 17th.
  Json cover = Json::object();
  cover.add("id", "cover-1");
  cover.add("org_id", SeedIds::cafe_org());
  cover.add("employee_id", colleague);
  cover.add("employee_name", "Coverer");
  cover.add("branch_id", branch);
  cover.add("business_date", "2026-11-17");
  cover.add("work_shift_id", "day");
  cover.add("covered_employee_id", employee);
  // The cover has not been confirmed yet, and it already keeps the covered person from checking in
  // on that shift.
  cover.add("cover_status", "pending");
  cover.add("status", "present");
  db->table("attendance_records").put(cover);
  // This record takes the 18th for the day shift, which the duplicate case below runs into.
  ASSERT_EQ(call("POST", "/staff/attendance", manual("2026-11-18", std::string("day"), at(11, 18, 9, 0), std::nullopt)).status, 201);
  // Counted after the setup rows are in, so a difference later can come only from the refused
  // posts.
  const size_t before = db->table("attendance_records").view().size();

  struct Case {
    const char* what;
    Json body;
    int status;
    std::string error;
    std::string code;
  };
  Json no_date = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  // The field has to be missing altogether, as a null would be a different input, so it is erased
  // from the member list.
  no_date.members().erase(std::remove_if(no_date.members().begin(), no_date.members().end(),
                                         [](const auto& kv) { return kv.first == "business_date"; }),
                          no_date.members().end());
  Json derived = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  set_member(derived, "status", "derived");
  Json stranger = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  // The helper fills in a real employee and branch, so each of these bodies replaces a single
  // field and leaves the others valid.
  set_member(stranger, "employee_id", "nobody");
  Json foreign_branch = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  set_member(foreign_branch, "branch_id", SeedIds::bakehouse_branches().front());
  Json no_branch = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  set_member(no_branch, "branch_id", "nowhere");
  // A missing field is answered with 422, unlike a bad value, which gets 400. Just three of the
  // refusals carry a code of their own: the closed month, the covered shift and the duplicate. The
  // others are told apart by their text.
  const std::vector<Case> cases = {
      {"no date", no_date, 422, "Json deserialize error: missing field", ""},
      {"a day not on the calendar", manual("2026-02-30", std::nullopt, std::nullopt, std::nullopt), 400,
       "Bad request: business_date is not a calendar date", ""},
      {"unknown person", stranger, 404, "Not found: Employee not found", ""},
      {"approved month", manual("2026-11-21", std::nullopt, std::nullopt, std::nullopt), 409,
       "That month's payroll is approved — an attendance record dated 2026-11-21 can't change it. Reopen it first, or add it to the "
       "next open month.",
       "PERIOD_CLOSED"},
      {"no reason", manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt, "   "), 400,
       "Bad request: A manual attendance record needs a reason", ""},
      {"out before in", manual("2026-11-19", std::nullopt, at(11, 19, 10, 0), at(11, 19, 9, 0)), 400,
       "Bad request: Check-out is before check-in", ""},
      {"out without in", manual("2026-11-19", std::nullopt, std::nullopt, at(11, 19, 9, 0)), 400,
       "Bad request: A check-out needs a check-in", ""},
      {"a branch of another organisation", foreign_branch, 403,
       "Forbidden: That branch belongs to a different organization", ""},
      {"a branch that does not exist", no_branch, 404, "Not found: Branch not found", ""},
      {"covered shift", manual("2026-11-17", std::string("day"), at(11, 17, 9, 0), std::nullopt), 409,
       "Coverer is covering this shift. A manager ends or rejects the cover first.", "SHIFT_COVERED"},
      {"derived is not a status here", derived, 400,
       "Bad request: Unknown attendance status 'derived' — expected one of present, late, absent, half_day, on_leave", ""},
      {"same day and shift", manual("2026-11-18", std::string("day"), std::nullopt, std::nullopt), 409,
       "This employee already has a record for that day and shift — correct it instead", "RECORD_EXISTS"},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/staff/attendance", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    EXPECT_EQ(r.error(), c.error) << c.what;
    EXPECT_EQ(r.code(), c.code) << c.what;
  }
  // None of the refused posts may have left a record behind.
  EXPECT_EQ(db->table("attendance_records").view().size(), before);
  // The cover row of this person on the 17th is not a duplicate: a record without a check-in is taken.
  EXPECT_EQ(call("POST", "/staff/attendance", manual("2026-11-17", std::string("day"), std::nullopt, std::nullopt)).status, 201);
  // A paid month says so.
  set_member(*db->table("payroll_periods").find("p-nov"), "status", "paid");
  const Reply paid = call("POST", "/staff/attendance", manual("2026-11-21", std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(paid.status, 409);
  // The flag in vars separates a paid month from one that is approved but not yet paid.
  EXPECT_TRUE(member(*member(paid.body, "vars"), "paid")->as_bool());
  // Another business cannot write here: this person is not one of its employees.
  EXPECT_EQ(call("POST", "/staff/attendance", manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt), {}, Persona::kelmoOnly)
                .error(),
            "Not found: Employee not found");
  // A manager pinned to another branch is refused at the pin.
  Json maadi = manual("2026-11-19", std::nullopt, std::nullopt, std::nullopt);
  set_member(maadi, "branch_id", SeedIds::maadi());
  EXPECT_EQ(call("POST", "/staff/attendance", maadi, {}, Persona::manager).error(), "Forbidden: Not assigned to this branch");
}

// Applies a chain of corrections to one record, each building on what the one before it left.
TEST_F(AttendanceDemo, CorrectionsKeepWhatWasNotChanged) {
  Reply made = call("POST", "/staff/attendance", manual("2026-11-02", std::string("day"), at(11, 2, 9, 0), at(11, 2, 17, 0)));
  ASSERT_EQ(made.status, 201);
  const std::string id = text_of(made.body, "id").value();
  // The body always holds all the keys, and a null punch or status means that it was not changed.
  // The reason is the one value every correction must give.
  auto correct = [&](std::optional<std::string> in, std::optional<std::string> out, std::optional<std::string> status,
                     const char* reason = "Fixed") {
    Json b = Json::object();
    b.add("check_in_at", in ? Json(*in) : Json());
    b.add("check_out_at", out ? Json(*out) : Json());
    b.add("reason", reason);
    b.add("status", status ? Json(*status) : Json());
    return call("PATCH", "/staff/attendance/" + id, b);
  };
  // A new check-out alone: the check-in's method stays, the check-out's becomes a correction.
  Reply r = correct(std::nullopt, at(11, 2, 12, 0), std::nullopt);
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(text_of(r.body, "check_in_method"), "manual");
  EXPECT_EQ(text_of(r.body, "check_out_method"), "correction");
  // From 9:00 to 12:00 is 180 minutes, under the 240 needed for a full status.
  EXPECT_EQ(text_of(r.body, "status"), "half_day");
  // The null check-in in the correction did not erase the stored one.
  EXPECT_EQ(text_of(r.body, "check_in_at"), at(11, 2, 9, 0));
  // A status set by hand stays through a correction that gives none ...
  ASSERT_EQ(correct(std::nullopt, std::nullopt, std::string("present")).status, 200);
  // These punches make 210 minutes, which would work out as half a day, so "present" shows that
  // the status set by hand was kept.
  r = correct(std::nullopt, at(11, 2, 12, 30), std::nullopt);
  EXPECT_EQ(text_of(r.body, "status"), "present");
  EXPECT_TRUE(member(r.body, "status_overridden")->as_bool());
  // ... until "derived" hands it back.
  r = correct(std::nullopt, std::nullopt, std::string("derived"));
  // The punches are still 9:00 to 12:30, so the status goes back to half a day once it is worked
  // out again.
  EXPECT_EQ(text_of(r.body, "status"), "half_day");
  EXPECT_FALSE(member(r.body, "status_overridden")->as_bool());
  EXPECT_EQ(correct(std::nullopt, std::nullopt, std::nullopt, " ").error(), "Bad request: A correction needs a reason");
  // No check-in is sent, so the new check-out at 8:00 is compared with the stored 9:00.
  EXPECT_EQ(correct(std::nullopt, at(11, 2, 8, 0), std::nullopt).error(), "Bad request: Check-out is before check-in");
  Json reason = Json::object();
  reason.add("reason", "Fixed");
  EXPECT_EQ(call("PATCH", "/staff/attendance/missing", reason).status, 404);
}

// Uses one late day, one full day and one record with an unusual status to separate day counts
// from minute totals.
TEST_F(AttendanceDemo, TheSummaryCountsDaysAndMinutesPerPerson) {
  // The first day is 2 minutes late after grace with 473 minutes worked; the second is on time
  // with 510.
  for (const auto& [date, in, out] : std::vector<std::tuple<const char*, std::string, std::string>>{
           {"2026-11-02", at(11, 2, 9, 7), at(11, 2, 17, 0)}, {"2026-11-03", at(11, 3, 9, 0), at(11, 3, 17, 30)}})
    ASSERT_EQ(call("POST", "/staff/attendance", manual(date, std::string("day"), in, out)).status, 201);
  // A status outside the five counts no day but its minutes count.
  Json odd = Json::object();
  odd.add("org_id", SeedIds::cafe_org());
  odd.add("employee_id", employee);
  odd.add("employee_name", "x");
  odd.add("branch_id", branch);
  odd.add("business_date", "2026-11-04");
  odd.add("status", "holiday");
  // The fraction is there on purpose: 60.9 minutes adds 60 to the total.
  odd.add("worked_minutes", 60.9);
  db->table("attendance_records").insert(odd);
  const Reply r = call("GET", "/staff/attendance/summary", std::nullopt,
                       {{"from", "2026-11-01"}, {"to", "2026-11-30"}, {"employee_id", employee}});
  ASSERT_EQ(r.status, 200);
  // The employee filter leaves a single entry, which gathers that person's three records.
  ASSERT_EQ(r.body.items().size(), 1u);
  const Json& e = r.body.items()[0];
  EXPECT_EQ(int_of(e, "late_days"), 1);
  EXPECT_EQ(int_of(e, "present_days"), 1);
  EXPECT_EQ(int_of(e, "total_late_minutes"), 2);
  // The unusual record adds its minutes here although neither day count above includes it.
  EXPECT_EQ(int_of(e, "total_worked_minutes"), 473 + 510 + 60);
  // Only the end of the range is given, and the refusal names the missing start.
  EXPECT_EQ(call("GET", "/staff/attendance/summary", std::nullopt, {{"to", "2026-11-30"}}).error(),
            "Bad request: Query deserialize error: missing field `from`");
  // Every person of a range, by name whatever the letter case.
  const Reply all = call("GET", "/staff/attendance/summary", std::nullopt, {{"from", "2026-09-24"}, {"to", "2026-10-08"}});
  // An empty string sorts before any name, so the first entry passes the check.
  std::string last;
  for (const Json& entry : all.body.items()) {
    std::string name = text_of(entry, "employee_name").value_or("");
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_LE(last, name);
    last = name;
  }
}

}  // namespace attendance_demo_test
}  // namespace palvo::app::mock
