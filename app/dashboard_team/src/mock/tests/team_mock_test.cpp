// The team demo through MockServer: the seed, the employees and departments
// routes with their refusals (which write nothing), and the branch update.
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace palvo::app::mock {
namespace {

using testing::Reply;

// Parses a JSON literal for a request body. A literal that does not parse throws, so a typo in a
// test stops that test instead of sending some other body to the server.
Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// SetUp in the base builds a new database and server for each TEST_F, so what one test writes
// never reaches the next. Within one test the writes do add up, and several tests below depend on
// their order.
class TeamDemo : public testing::TeamDemoTest {
 protected:
  // The whole employees table as text: a refusal must leave it exactly so.
  std::string employees_text() {
    // Rows are joined in table order with nothing between them, so two equal texts mean the same
    // rows, values and order. Take the first text after the last write that is meant to succeed.
    std::string out;
    for (const Row& r : db->table("employees").view()) out += json::write(r);
    return out;
  }
  // The extra text is pasted straight after the branch list, so it must be empty or start with a
  // comma: `,"name":"X"` gives a body with one branch and a name. Without the comma the JSON does
  // not parse and obj throws.
  Json create_body(const std::string& extra) {
    return obj(R"({"branch_ids":[")" + SeedIds::zamalek() + R"("])" + extra + "}");
  }
};

// The counts add up to 21, the length of the roster: 4 + 5 + 5 + 1 = 15 for the A people and 1 + 3
// + 2 = 6 for the B people. The owner, A1, is in neither the roster nor a department, so moving
// one person changes two of the counts.
TEST_F(TeamDemo, SeedGivesDepartmentsAndTheStandingWeek) {
  std::vector<int64_t> counts;
  std::vector<std::string> names;
  for (const Row& d : db->table("departments").view()) {
    // The fallback of -1 can match no expected count, so a count that is not a whole number shows
    // up as a plain mismatch rather than passing as zero.
    counts.push_back(member(d, "employee_count")->as_i64().value_or(-1));
    names.push_back(text_of(d, "name").value_or(""));
  }
  EXPECT_EQ(counts, (std::vector<int64_t>{4, 5, 5, 1, 1, 3, 2}));
  EXPECT_EQ(names, (std::vector<std::string>{"Management", "Bar", "Front of house", "Kitchen", "Management", "Bakery",
                                             "Counter"}));
  const Row* owner = db->table("employees").find(SeedIds::employee("A1"));
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(member(*owner, "department_id"), nullptr);
  const Row* a6 = db->table("employees").find(SeedIds::employee("A6"));
  EXPECT_EQ(text_of(*a6, "department_name"), std::optional<std::string>("Bar"));

  const auto& roster = team_roster();
  // An ASSERT, because the checks below index the roster. It starts at A2, so an A person with
  // number n sits at index n - 2: roster[4] is A6.
  ASSERT_EQ(roster.size(), 21u);
  // A3 takes the first day it cannot work; A2, a branch manager, works mornings.
  EXPECT_EQ(roster[1].day_off, 5);
  EXPECT_EQ(roster[0].shift, "morning");
  EXPECT_EQ(roster[4].shift, "evening");
  EXPECT_EQ(roster[2].day_off, 3);

  // A second load on the same database adds nothing.
  load_team_seed(*db);
  EXPECT_EQ(db->table("departments").length(), 7u);
}

// Pins the whole roster, in order. Shifts, days off and department keys feed the attendance, cover
// and payroll figures checked further down, so a change here is likely to move those numbers too.
TEST(TeamSeedRoster, EveryStaffMembersShiftDayOffAndDepartment) {
  struct Slot {
    const char* label;
    const char* shift;
    int day_off;
    const char* department;
  };
  // Days off count from Sunday as 0, so 3 is Wednesday and 5 is Friday. The table must stay in
  // roster order because the loop pairs the two by index.
  const std::vector<Slot> expected{
      {"A2", "morning", 5, "management"}, {"A3", "morning", 5, "management"}, {"A4", "morning", 3, "management"},
      {"A5", "morning", 0, "management"}, {"A6", "evening", 2, "bar"},        {"A7", "morning", 4, "bar"},
      {"A8", "evening", 5, "bar"},        {"A9", "morning", 1, "front"},      {"A10", "evening", 3, "bar"},
      {"A11", "morning", 0, "front"},     {"A12", "evening", 2, "bar"},       {"A13", "morning", 5, "front"},
      {"A14", "evening", 5, "front"},     {"A15", "morning", 1, "front"},     {"A16", "evening", 3, "kitchen"},
      {"B2", "evening", 0, "bakery"},     {"B3", "morning", 5, "front"},      {"B4", "evening", 4, "bakery"},
      {"B5", "morning", 5, "front"},      {"B6", "evening", 1, "bakery"},     {"B7", "morning", 3, "management"},
  };
  const auto& roster = team_roster();
  ASSERT_EQ(roster.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& s = roster[i];
    const Slot& e = expected[i];
    EXPECT_EQ(text_of(s.employee, "id"), std::optional<std::string>(SeedIds::employee(e.label))) << e.label;
    EXPECT_EQ(s.shift, e.shift) << e.label;
    EXPECT_EQ(s.day_off, e.day_off) << e.label;
    // The department is worked out from the job title, not read from a stored field, so a retitled
    // person can change department. B3 and B5 get the same key, "front", as the A people, though
    // their department is shown as "Counter".
    EXPECT_EQ(team_department_key(text_of(s.employee, "job_title").value_or("")), e.department) << e.label;
    // The label's first letter picks the organisation, A for "cafe" and B for "bakehouse". The
    // shift id depends on both parts, so the two organisations' mornings are separate shifts.
    EXPECT_EQ(s.work_shift_id(), TeamSeedIds::work_shift(e.label[0] == 'A' ? "cafe" : "bakehouse", e.shift)) << e.label;
  }
  // A title the mapping does not know falls back to "front" rather than to an empty key.
  EXPECT_EQ(team_department_key("Gardener"), "front");
}

TEST_F(TeamDemo, AMarkedDatabaseGetsNoTeamRows) {
  auto fresh = std::make_shared<MockDb>();
  // Asking for the table is enough to mark the database; no row is put in it. The loader goes by
  // the table's presence, which is also why a second load on a seeded database adds nothing.
  fresh->table("_team_seed");
  load_team_seed(*fresh);
  // Asks has_table rather than table, since line by line above a call to table is what brings a
  // table into being.
  EXPECT_FALSE(fresh->has_table("departments"));
}

TEST_F(TeamDemo, PhonesReadToOneCanonicalForm) {
  // The canonical form is digits only, with the country code and no plus sign. Length alone does
  // not decide: "1001234567" and "2010012345" both have ten digits, yet the first gains the prefix
  // 20 and the second is refused. Nine digits and sixteen digits are refused as well, and a number
  // with another country's code keeps it.
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows{
      {"01001234567", "201001234567"},
      {"+20 100 123 4567", "201001234567"},
      {"00201001234567", "201001234567"},
      {"1001234567", "201001234567"},
      {"\xD9\xA0\xD9\xA1\xD9\xA0\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7", "201001234567"},
      {"+971501234567", "971501234567"},
      {"2010012345", std::nullopt},
      {"123456789", std::nullopt},
      {"1234567890123456", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(phone_canonical(in), want) << in;
}

TEST_F(TeamDemo, EmployeesListFollowsTheCallersBranches) {
  const Reply all = call("GET", "/staff/employees");
  ASSERT_EQ(all.status, 200);
  // Sixteen fits A1 to A16, the owner's row included. The table also holds the B people, whom the
  // owner's list must leave out.
  EXPECT_EQ(all.body.items().size(), 16u);
  std::vector<std::string> names;
  for (const Json& e : all.body.items()) names.push_back(text_of(e, "name").value_or(""));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(text_of(all.body.items().front(), "kind").has_value(), true);

  const Reply pinned = call("GET", "/staff/employees", std::nullopt, {}, Persona::manager);
  ASSERT_EQ(pinned.status, 200);
  for (const Json& e : pinned.body.items()) {
    // An employee can work at several branches, so one match in the list is enough. Requiring the
    // first or sole branch to be Zamalek would wrongly fail someone shared between branches.
    bool zamalek = false;
    for (const Json& b : member(e, "branch_ids")->items()) zamalek = zamalek || b.text() == SeedIds::zamalek();
    EXPECT_TRUE(zamalek) << text_of(e, "name").value_or("");
  }
  // Shows that the manager's list really is narrowed: the loop above would also pass if the
  // owner's people all happened to work at Zamalek.
  EXPECT_LT(pinned.body.items().size(), all.body.items().size());

  EXPECT_EQ(call("GET", "/staff/employees", std::nullopt, {{"employment_status", "gone"}}).error(),
            "Bad request: Unknown employment status 'gone' — expected active, suspended, or terminated");
  // The search ignores the spaces around the word and its letter case: "  yasmin " finds Yasmin
  // Khaled.
  EXPECT_EQ(call("GET", "/staff/employees", std::nullopt, {{"search", "  yasmin "}}).body.items().size(), 1u);
}

// The two seeded accounts without an employee both stand in the linkable list,
// each under an id of its own: a teller at Heliopolis with a phone and a
// waiter at Zamalek without one.
TEST_F(TeamDemo, BothSeededLinkableUsersAreListed) {
  const Reply linkable = call("GET", "/staff/employees/linkable");
  ASSERT_EQ(linkable.status, 200) << linkable.error();
  struct Want {
    std::string id;
    const char* name;
    const char* role;
    std::optional<std::string> phone;
    std::string branch;
  };
  const Want wants[] = {{SeedIds::user("rana"), "Rana Fawzy", "teller", "+201110010101", SeedIds::heliopolis()},
                        {SeedIds::user("tamer-lotfy"), "Tamer Lotfy", "waiter", std::nullopt, SeedIds::zamalek()}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    // Points into the reply's own body, so it is good only while the reply is alive. It stays null
    // when the user is not listed, and the ASSERT stops the test before it is read.
    const Json* listed = nullptr;
    for (const Json& u : linkable.body.items())
      if (text_of(u, "user_id") == w.id) listed = &u;
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(text_of(*listed, "name"), std::optional<std::string>(w.name));
    EXPECT_EQ(text_of(*listed, "role"), std::optional<std::string>(w.role));
    EXPECT_EQ(text_of(*listed, "phone"), w.phone);
    // The branch is checked on the stored user row, the other fields on the route's answer.
    const Row* stored = db->table("users").find(w.id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(text_of(*stored, "branch_id"), w.branch);
  }
  // Two seeded users share the first name Tamer. Their ids come from different keys, and the check
  // on the stored name shows that the second account did not take the place of the first.
  EXPECT_NE(SeedIds::user("tamer-lotfy"), SeedIds::user("tamer"));
  EXPECT_EQ(text_of(*db->table("users").find(SeedIds::user("tamer")), "name"), std::optional<std::string>("Tamer Saleh"));
}

TEST_F(TeamDemo, RefusedCreatesWriteNothing) {
  // One snapshot serves the whole run of refusals, so it has to be taken before them and the
  // successful link has to come after the last comparison.
  const std::string before = employees_text();
  const std::string rana = SeedIds::user("rana");
  // Hides the database's Row type inside this test, so a table row cannot be named as plain Row
  // here.
  struct Row {
    const char* name;
    Json body;
    int status;
    const char* error;
  };
  // Each body is meant to be wrong in one respect, so that the expected message can come from that
  // check alone. The phone already in use is sent as 01001110006 and refused as +201001110006,
  // which shows that numbers are compared in canonical form and not as typed.
  const std::vector<Row> rows{
      {"no branch", obj(R"({"app_access":false,"branch_ids":[],"name":"X"})"), 400,
       "Bad request: Pick the branch they work at"},
      {"no name", create_body(""), 400, "Bad request: name is required"},
      {"a bad phone", create_body(R"(,"name":"X","phone":"12345")"), 400, "Bad request: phone number looks invalid"},
      {"app without phone", obj(R"({"app_access":true,"branch_ids":[")" + SeedIds::zamalek() + R"("],"name":"X"})"),
       400, "Bad request: The staff app needs their WhatsApp number."},
      {"a phone an app user has", create_body(R"(,"app_access":true,"name":"X","phone":"01001110006")"), 409,
       "Someone here already signs in with +201001110006."},
      {"negative salary", create_body(R"(,"name":"X","base_salary_piastres":-1)"), 400,
       "Bad request: Salary cannot be negative"},
      // Past the largest amount (no 64-bit count holds this one): refused, never stored as some other figure.
      {"a salary too large to hold", create_body(R"(,"name":"X","base_salary_piastres":1e19)"), 422,
       "base_salary_piastres is at most 10000000000"},
      {"a salary one past the largest", create_body(R"(,"name":"X","base_salary_piastres":10000000001)"), 422,
       "base_salary_piastres is at most 10000000000"},
      {"unknown department", create_body(R"(,"name":"X","department_id":"nope")"), 404,
       "Not found: Department not found"},
      {"another org's branch", obj(R"({"branch_ids":[")" + SeedIds::dokki() + R"("],"name":"X"})"), 404,
       "Not found: Branch not found"},
      {"a user already linked", create_body(R"(,"user_id":")" + SeedIds::user("karim") + R"(")"), 409,
       "That user is already an employee."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Reply got = call("POST", "/staff/employees", r.body);
    EXPECT_EQ(got.status, r.status);
    EXPECT_EQ(got.error(), r.error);
    // Compared after each refusal, so the trace names the first case that wrote something. Later
    // cases then fail too, since the snapshot is not taken again.
    EXPECT_EQ(employees_text(), before);
  }
  // A pinned caller cannot add at another branch.
  const Reply elsewhere = call("POST", "/staff/employees",
                               obj(R"({"branch_ids":[")" + SeedIds::maadi() + R"("],"name":"X"})"), {}, Persona::manager);
  // A branch of the caller's own organisation that they are not assigned to answers 403, while
  // another organisation's branch answered 404 in the table above, as if it did not exist.
  EXPECT_EQ(elsewhere.status, 403);
  EXPECT_EQ(employees_text(), before);

  // Linking a user takes their name and phone; the same user cannot be linked twice.
  const Reply linked = call("POST", "/staff/employees", create_body(R"(,"user_id":")" + rana + R"(")"));
  ASSERT_EQ(linked.status, 201) << linked.error();
  EXPECT_EQ(text_of(linked.body, "name"), std::optional<std::string>("Rana Fawzy"));
  EXPECT_EQ(text_of(linked.body, "phone"), std::optional<std::string>("+201110010101"));
  EXPECT_EQ(text_of(linked.body, "kind"), std::optional<std::string>("linked"));
  EXPECT_TRUE(member(linked.body, "app_access")->as_bool());
  // Repeats the same body and relies on the link just made: the first call answers 201, the second
  // 409. The list read next must have dropped the user for the same reason.
  EXPECT_EQ(call("POST", "/staff/employees", create_body(R"(,"user_id":")" + rana + R"(")")).status, 409);
  const Reply linkable = call("GET", "/staff/employees/linkable");
  for (const Json& u : linkable.body.items())
    EXPECT_NE(text_of(u, "user_id"), std::optional<std::string>(rana));
}

TEST_F(TeamDemo, ReplaceAndEndKeepTheirRules) {
  const std::string a6 = SeedIds::employee("A6");
  const std::string path = "/staff/employees/" + a6;
  // Read before the first replacement, because the device model in it is what the next call has to
  // preserve.
  Json base = call("GET", path).body;
  // Sends the fields each replacement here needs, plus an extra fragment that starts with a comma
  // or is empty. PUT replaces the employee's editable fields, so whatever the fragment leaves out
  // is reset and not kept.
  auto put = [&](const std::string& extra) {
    return call("PUT", path,
                obj(R"({"app_access":true,"branch_ids":[")" + SeedIds::zamalek() + R"("],"name":"Yasmin Khaled",)"
                    R"("pay_method":"cash")" + extra + "}"));
  };
  Reply kept = put(R"(,"job_title":"Head barista")");
  ASSERT_EQ(kept.status, 200) << kept.error();
  // The device model is not part of the body, and leaving it out does not clear it, unlike the
  // hire date. Suspending the employee does clear it.
  EXPECT_EQ(text_of(kept.body, "device_model"), text_of(base, "device_model"));
  EXPECT_EQ(text_of(kept.body, "hire_date"), std::nullopt);  // not sent: cleared
  Reply suspended = put(R"(,"employment_status":"suspended")");
  EXPECT_EQ(text_of(suspended.body, "device_model"), std::nullopt);
  // Leaving out the status means "active", so an empty fragment brings a suspended person back. It
  // also puts the row in a known state for the snapshot below.
  EXPECT_EQ(text_of(put("").body, "employment_status"), std::optional<std::string>("active"));

  // Taken after the three successful replacements and before the first refusal. Any earlier and
  // the final comparison would fail on changes that were meant to happen.
  const std::string before = employees_text();
  EXPECT_EQ(put(R"(,"employment_status":"terminated")").error(),
            "Bad request: A terminated employee needs a termination date");
  // No status is sent, so it defaults to active, and an active employee may not have a termination
  // date. The case above is the reverse: terminated without a date.
  EXPECT_EQ(put(R"(,"termination_date":"2026-10-01")").error(),
            "Bad request: Only a terminated employee may carry a termination date");
  EXPECT_EQ(call("PUT", path, obj(R"({"branch_ids":[],"name":"Y"})")).error(),
            "Bad request: An employee works at one branch at least");
  // 9.3e18 is just above the largest signed 64-bit value, about 9.22e18, so the limit has to be
  // checked before the number is turned into an integer.
  EXPECT_EQ(put(R"(,"base_salary_piastres":9.3e18)").error(), "base_salary_piastres is at most 10000000000");
  // The employee works at Zamalek, which the manager may edit. The refusal comes from the branch
  // in the body: a manager cannot move someone to a branch they are not assigned to.
  EXPECT_EQ(call("PUT", path,
                 obj(R"({"branch_ids":[")" + SeedIds::maadi() + R"("],"name":"Y","pay_method":"cash"})"), {},
                 Persona::manager)
                .error(),
            "Forbidden: Not assigned to this branch");
  EXPECT_EQ(employees_text(), before);

  // DELETE ends the employment and keeps the row, so records that refer to the employee still find
  // it. The termination date is the demo's today, 2026-10-08, and app access is switched off.
  EXPECT_EQ(call("DELETE", path).status, 204);
  const Row* ended = db->table("employees").find(a6);
  EXPECT_EQ(text_of(*ended, "employment_status"), std::optional<std::string>("terminated"));
  EXPECT_EQ(text_of(*ended, "termination_date"), std::optional<std::string>("2026-10-08"));
  EXPECT_FALSE(member(*ended, "app_access")->as_bool());
  EXPECT_EQ(call("DELETE", "/staff/employees/nope").error(), "Not found: Employee not found");
}

TEST_F(TeamDemo, DepartmentsCountRenameAndRefuseToLoseMembers) {
  const Reply list = call("GET", "/staff/departments");
  ASSERT_EQ(list.status, 200);
  std::vector<std::string> names;
  for (const Json& d : list.body.items()) names.push_back(text_of(d, "name").value_or(""));
  // Four of the seven stored departments, those of the owner's organisation, sorted by name. The
  // table itself holds Management first.
  EXPECT_EQ(names, (std::vector<std::string>{"Bar", "Front of house", "Kitchen", "Management"}));

  const std::string bar = TeamSeedIds::department("cafe", "bar");
  // Bar has five members, so it cannot be deleted, and the message gives the number. The
  // department made at the end of this test has none and goes with 204.
  EXPECT_EQ(call("DELETE", "/staff/departments/" + bar).error(),
            "Bad request: 5 employee(s) are still in this department — move them first");
  EXPECT_EQ(call("DELETE", "/staff/departments/nowhere").error(), "Not found: Department not found");
  EXPECT_EQ(call("POST", "/staff/departments", obj(R"({"name":"  "})")).error(),
            "Bad request: Department name is required");
  EXPECT_EQ(call("POST", "/staff/departments", obj(R"({"name":"Pastry"})"), {}, Persona::manager).status, 403);

  const Reply renamed = call("PATCH", "/staff/departments/" + bar, obj(R"({"name":"Coffee bar"})"));
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(member(renamed.body, "employee_count")->as_i64(), 0);
  // Employee rows keep their own copy of the department's name, so a rename has to rewrite it on
  // each member's row or their lists would go on showing the old one.
  EXPECT_EQ(text_of(*db->table("employees").find(SeedIds::employee("A6")), "department_name"),
            std::optional<std::string>("Coffee bar"));

  const Reply made = call("POST", "/staff/departments", obj(R"({"name":" Pastry "})"));
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(text_of(made.body, "name"), std::optional<std::string>("Pastry"));
  EXPECT_EQ(call("DELETE", "/staff/departments/" + text_of(made.body, "id").value_or("")).status, 204);
}

TEST_F(TeamDemo, BranchUpdateChecksEveryFieldBeforeWriting) {
  const std::string path = "/branches/" + SeedIds::zamalek();
  // The row as text, read again after each refused body. Even a field changed and left beside the
  // refused one would show up.
  const std::string before = json::write(*db->table("branches").find(SeedIds::zamalek()));
  struct Row {
    const char* body;
    const char* error;
  };
  // The refusals come in two kinds: a value of the wrong type, such as 12.5 where a whole number
  // is needed, and a value of the right type outside its range, such as 169 hours where 168 is the
  // most.
  const std::vector<Row> rows{
      {R"({"tax_rate":14})", "Bad request: tax_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%"},
      {R"({"timezone":"Africa/Casablanca"})", "Bad request: Unknown timezone: Africa/Casablanca"},
      {R"({"geo_radius_meters":12.5})", "Bad request: Json deserialize error: invalid type: 12.5, expected i32"},
      {R"({"latitude":"30.05"})", "Bad request: Json deserialize error: invalid type: String, expected f64"},
      {R"({"old_bill_hours":169})", "Bad request: old_bill_hours must be between 1 and 168"},
      {R"({"standard_float":-1})", "Bad request: standard_float must be zero or more (minor units)"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(call("PATCH", path, obj(r.body)).error(), r.error) << r.body;
    EXPECT_EQ(json::write(*db->table("branches").find(SeedIds::zamalek())), before);
  }
  const Reply ok = call("PATCH", path, obj(R"({"geo_radius_meters":150.0,"latitude":30.06,"longitude":31.22,"timezone":""})"));
  ASSERT_EQ(ok.status, 200) << ok.error();
  // 150.0 is accepted because it has no fraction, and it is stored as the integer 150. Comparing
  // the written JSON tells 150 from 150.0, which a numeric comparison would not.
  EXPECT_EQ(json::write(*member(ok.body, "geo_radius_meters")), "150");
  EXPECT_EQ(call("PATCH", "/branches/" + SeedIds::dokki(), obj("{}")).error(),
            "Forbidden: Access to this org is not allowed");
  // The capability's label comes from the shared capability catalogue.
  const std::string denied = call("PATCH", path, obj("{}"), {}, Persona::manager).error();
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test. The label between the two checked ends is left open, so rewording it in the
  // catalogue does not break the test.
  EXPECT_EQ(denied.rfind("Forbidden: You don't have permission to do this: ", 0), 0u) << denied;
  EXPECT_TRUE(denied.ends_with(" (branches.edit)")) << denied;
  EXPECT_EQ(call("PATCH", "/branches/nowhere", obj("{}")).error(), "Not found: Branch not found");
}

TEST_F(TeamDemo, BranchUpdateTakesTheBoundsAndClearsANullPin) {
  const std::string path = "/branches/" + SeedIds::zamalek();
  struct Accepted {
    const char* body;
    const char* key;
    const char* stored;  // the row's value afterwards, as JSON
  };
  // The rows run in order against one branch and build on each other. The empty timezone expects
  // "Asia/Dubai" from the row before it, and the null radius expects the 300 just stored. Null is
  // not treated alike in every field: it leaves the radius as it was but clears the latitude.
  const std::vector<Accepted> rows{
      {R"({"tax_rate":0.14})", "tax_rate", "0.14"},
      {R"({"tax_rate":0})", "tax_rate", "0"},
      {R"({"service_charge_rate":1})", "service_charge_rate", "1"},
      {R"({"old_bill_hours":1})", "old_bill_hours", "1"},
      {R"({"old_bill_hours":168})", "old_bill_hours", "168"},
      {R"({"timezone":"Asia/Dubai"})", "timezone", "\"Asia/Dubai\""},
      {R"({"timezone":""})", "timezone", "\"Asia/Dubai\""},
      {R"({"latitude":30.05,"longitude":31.2,"geo_radius_meters":300})", "geo_radius_meters", "300"},
      {R"({"geo_radius_meters":null})", "geo_radius_meters", "300"},
      {R"({"latitude":null})", "latitude", "null"},
  };
  for (const auto& r : rows) {
    const Reply reply = call("PATCH", path, obj(r.body));
    ASSERT_EQ(reply.status, 200) << r.body << " " << reply.error();
    const Json* stored = member(*db->table("branches").find(SeedIds::zamalek()), r.key);
    // "absent" keeps a missing key apart from a key holding null. A cleared latitude must still be
    // there, as null.
    EXPECT_EQ(stored ? json::write(*stored) : "absent", r.stored) << r.body;
  }
  // Clearing the latitude leaves its partner alone: the longitude is still the 31.2 sent with the
  // radius.
  const Json* longitude = member(*db->table("branches").find(SeedIds::zamalek()), "longitude");
  ASSERT_NE(longitude, nullptr);
  EXPECT_EQ(json::write(*longitude), "31.2");
  // Values just outside the accepted bounds: 0 hours where 1 passed, and -0.01 where a rate of 0
  // passed. The boolean is refused for its type.
  for (const char* refused : {R"({"old_bill_hours":0})", R"({"tax_rate":-0.01})", R"({"longitude":true})"})
    EXPECT_EQ(call("PATCH", path, obj(refused)).status, 400) << refused;
  EXPECT_EQ(call("PATCH", path, obj(R"({"longitude":true})")).error(),
            "Bad request: Json deserialize error: invalid type: bool, expected f64");
}

// ---- the seeded history ---------------------------------------------------------------------------

TEST(TeamSeedDates, DaysWeekdaysAndWorkingDays) {
  // 4 is Thursday, with Sunday as 0. This is the same numbering as the roster's days off.
  EXPECT_EQ(team_weekday("2026-10-08"), 4);
  EXPECT_EQ(team_add_days("2026-10-01", -1), "2026-09-30");
  EXPECT_EQ(team_add_days("2026-12-31", 1), "2027-01-01");
  // A10's day off is Wednesday.
  EXPECT_EQ(team_working_day_from("A10", "2026-10-01"), "2026-10-01");
  // 2026-09-30 is a Wednesday, so the search moves on one day to Thursday. A date that is already
  // a working day, as in the check before, is returned unchanged.
  EXPECT_EQ(team_working_day_from("A10", "2026-09-30"), "2026-10-01");
}

TEST(TeamSeedMoney, LatePenaltyBands) {
  // The 12480 minutes below are 26 days of 8 hours, so a full day's pay is 850000 / 26, about
  // 32692. Penalties are flat within a band: 15 minutes late costs the same as 30, and the 31st
  // minute moves to a quarter of a day.
  const int64_t salary = 850000;
  struct Case {
    int64_t minutes;
    int64_t piastres;
  };
  // 30 minutes' pay = 30 x 850000 / 12480 = 2043.27; a quarter day = 8173.08; half a day = 16346.15.
  for (const Case& c : std::vector<Case>{{0, 0}, {14, 0}, {15, 2043}, {30, 2043}, {31, 8173}, {60, 8173}, {61, 16346}})
    EXPECT_EQ(team_late_penalty(c.minutes, salary), c.piastres) << c.minutes;
  // Without a salary there is nothing to take a share of, so 45 minutes late costs 0.
  EXPECT_EQ(team_late_penalty(45, 0), 0);
}

TEST_F(TeamDemo, HistoryAssignmentsAndAttendance) {
  // 126 is 21 people times the six days each of them works in the standing week.
  EXPECT_EQ(db->table("schedule_assignments").length(), 126u);
  size_t past = 0, today = 0;
  std::optional<std::string> last_id;
  for (const Row& r : db->table("attendance_records").view()) {
    const std::string date = text_of(r, "business_date").value_or("");
    // A cover is known by having a cover_status. Covers are counted in neither total, because they
    // come on top of the rostered shifts.
    const bool cover = member(r, "cover_status") != nullptr;
    if (!cover) (date == "2026-10-08" ? today : past) += 1;
    // Dates written year first sort as text in calendar order, so plain string comparison works.
    // September is closed and October is still open.
    EXPECT_EQ(member(r, "month_closed")->as_bool(), date < std::string("2026-10-01")) << date;
    if (date == "2026-10-08") {
      EXPECT_EQ(member(r, "check_out_at"), nullptr);
      EXPECT_EQ(text_of(r, "work_shift_name"), std::optional<std::string>("Morning"));
    }
    if (const Json* ot = member(r, "overtime_status")) {
      // Overtime up to 4 October has been approved; overtime from the later days still waits for a
      // decision.
      const bool old = date <= std::string("2026-10-04");
      EXPECT_EQ(ot->text(), old ? "approved" : "pending") << date;
    }
    last_id = text_of(r, "id");
  }
  // Less the shift of Maadi's morning teller, moved to stand in for the evening's on leave.
  EXPECT_EQ(past, 250u);
  // The morning shift's people, and the four who opened a counter this morning
  // (whatever shift the roster gives them).
  EXPECT_LE(today, 11u + 4u);
  // Yesterday's cover, of A6's evening by A16.
  const Row* cover = db->table("attendance_records").find(TeamSeedIds::attendance(SeedIds::employee("A16"), "2026-10-07:cover"));
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(text_of(*cover, "covered_employee_id"), std::optional<std::string>(SeedIds::employee("A6")));
  EXPECT_EQ(int_of(*cover, "worked_minutes"), 486);
  EXPECT_EQ(text_of(*cover, "cover_status"), std::optional<std::string>("pending"));
  // The covers close the list.
  EXPECT_NE(member(*db->table("attendance_records").find(*last_id), "cover_status"), nullptr);
  // A day on leave still has a record, with its status set and no check-in. Code that reads
  // check_in_at has to expect it to be missing.
  const Row* leave = db->table("attendance_records").find(TeamSeedIds::attendance(SeedIds::employee("A10"), "2026-10-01"));
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(text_of(*leave, "status"), std::optional<std::string>("on_leave"));
  EXPECT_EQ(member(*leave, "check_in_at"), nullptr);
  // The generator is seeded per person and day: the history is the same on every build of it.
  EXPECT_EQ(json::write(team_history().attendance.front()), json::write(db->table("attendance_records").view().front()));
  const auto& flags = team_history().flags;
  ASSERT_FALSE(flags.empty());
  EXPECT_EQ(text_of(flags.back(), "kind"), std::optional<std::string>("tracking_off"));
  // A flag need not belong to an attendance record; this one has no such field at all, so readers
  // must test for it.
  EXPECT_EQ(member(flags.back(), "attendance_record_id"), nullptr);
}

// Whatever moment the demo starts at, the history has nobody work one shift
// twice or two shifts at once: each cover of the crew table's (an absence, a
// leave, a teller's day off) stands on the shift it covers, the covered
// teller's own, worked by someone who had none of their own then; and the
// month's payslip preview counts no one more days worked than the month has
// had days.
TEST(TeamDemoStart, NobodyWorksAShiftTwiceAndTheCoverIsOnTheShiftItCovers) {
  // Early days of the month, in different months and one across the new year. An early day keeps
  // the payslip check at the end tight: on the 3rd nobody can have worked more than three days.
  for (const auto& [y, m, d] : {std::tuple{2026, 10, 8}, std::tuple{2026, 12, 3}, std::tuple{2027, 2, 3}}) {
    for (const auto& [hour, minute] : {std::pair{4, 30}, {10, 0}, {12, 0}, {16, 30}, {23, 30}}) {
      const Instant at = MockClock::from_cairo(y, m, d, hour, minute);
      SCOPED_TRACE(iso(at));
      // Built anew for each moment, because the seed lays out its history back from the starting
      // time. The row pointers collected below are good only while this demo stands.
      testing::DemoStartedAt demo(at);
      // Every record's span, from its check-in to its check-out (or now), by person and day.
      std::map<std::string, std::vector<const Row*>> days;
      for (const Row& r : demo.db->table("attendance_records").view())
        days[text_of(r, "employee_id").value_or("") + " " + text_of(r, "business_date").value_or("")].push_back(&r);
      const std::string now = iso(at);
      for (const auto& [key, rows] : days) {
        for (size_t i = 0; i < rows.size(); ++i) {
          for (size_t j = i + 1; j < rows.size(); ++j) {
            const Row& a = *rows[i];
            const Row& b = *rows[j];
            const std::string who = text_of(a, "employee_name").value_or("") + " on " + text_of(a, "business_date").value_or("");
            // Checked before the records without a check-in are skipped, so a leave record and a
            // worked record on the same shift also count as a clash.
            EXPECT_NE(text_of(a, "work_shift_id"), text_of(b, "work_shift_id"))
                << who << " works the " << text_of(a, "work_shift_name").value_or("") << " shift twice";
            const auto in_a = text_of(a, "check_in_at"), in_b = text_of(b, "check_in_at");
            if (!in_a || !in_b) continue;
            // Someone who has not checked out counts as at work until now. Without this an open
            // record would have no end to compare.
            const std::string out_a = text_of(a, "check_out_at").value_or(now), out_b = text_of(b, "check_out_at").value_or(now);
            // The stamps are compared as text, which follows time only while they share one
            // format. Equal ends are allowed, so leaving one shift at the very moment the next
            // begins is no overlap.
            EXPECT_TRUE(out_a <= *in_b || out_b <= *in_a) << who << " is at work twice at once";
          }
        }
      }
      size_t covers = 0;
      for (const Row& r : demo.db->table("attendance_records").view()) {
        const auto covered = text_of(r, "covered_employee_id");
        if (!covered) continue;
        ++covers;
        const std::string date = text_of(r, "business_date").value_or("");
        // The covered teller's shift that day, and on their day off the one of their standing week.
        const TeamShiftToday rostered = team_shift_on(*demo.db, *covered, date);
        // On the covered person's day off there is no rostered shift, so the shift pointer is null
        // and the one from their standing week stands in for it.
        const std::string shift_id = rostered.shift ? text_of(*rostered.shift, "id").value_or("")
                                                    : team_slot_of(*covered).work_shift_id();
        const Row* shift = demo.db->table("work_shifts").find(shift_id);
        ASSERT_NE(shift, nullptr) << "the covered person has no shift";
        EXPECT_EQ(text_of(r, "work_shift_id"), std::optional<std::string>(shift_id))
            << text_of(r, "employee_name").value_or("") << " covers the " << text_of(r, "work_shift_name").value_or("")
            << " shift of someone rostered on the " << text_of(*shift, "name").value_or("") << " one";
        // Joins the cover's date to a time of the shift, on the Cairo clock: "2026-10-07" and
        // "08:30" give 2026, 10, 7, 8, 30. Start and end both use the business date, and a missing
        // time would make stoi throw.
        const auto wall = [&](const char* key) {
          const std::string time = text_of(*shift, key).value_or("");
          return MockClock::from_cairo(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                       std::stoi(date.substr(8, 2)), std::stoi(time.substr(0, 2)), std::stoi(time.substr(3, 2)));
        };
        EXPECT_EQ(text_of(r, "scheduled_start_at"), std::optional<std::string>(iso(wall("start_time"))));
        EXPECT_EQ(text_of(r, "scheduled_end_at"), std::optional<std::string>(iso(wall("end_time"))));
      }
      // Every cover of the crew table's in the fortnight before today that puts
      // someone on a shift not their own.
      size_t crew = 0;
      for (const MockSeed::TillCover& c : MockSeed::till_covers()) {
        // Someone covering on the shift they already work that day needs no second record. It
        // counts as a cover only when the shift is another one or the day is their day off.
        const bool own = MockSeed::rostered_shift(c.by) == c.shift && MockSeed::works_on(c.by, c.days_before);
        // Adds 1 or 0. A cover 14 days back counts, while one 15 days back or one of today does
        // not.
        crew += c.days_before >= 1 && c.days_before <= 14 && !own;
      }
      // The loop above checks the covers that exist; this equality checks that none is missing and
      // none is extra. The next line makes sure the loop had at least two to look at.
      EXPECT_EQ(covers, crew);
      EXPECT_GT(covers, 1u);
      const Reply current = demo.call("GET", "/staff/payroll/current");
      ASSERT_EQ(current.status, 200) << current.error();
      const std::string period = text_of(*member(current.body, "period"), "id").value_or("");
      const Reply preview = demo.call("GET", "/staff/payroll/periods/" + period + "/preview");
      ASSERT_EQ(preview.status, 200) << preview.error();
      // A person with two records on one date must not be counted as two full days beyond the
      // calendar, so the day of the month is the ceiling.
      for (const Json& slip : preview.body.items())
        EXPECT_LE(member(slip, "worked_days")->as_double().value_or(0), d)
            << text_of(slip, "name").value_or("") << " worked more days than the month has had";
    }
  }
}

TEST_F(TeamDemo, HistoryRequestsMoneyAndPayroll) {
  std::map<std::string, const Row*> requests;
  // Keyed by status and kind, and a later row replaces an earlier one with the same key. Look up
  // only pairs that occur once; the number of requests is therefore taken from the table, not from
  // this map.
  for (const Row& r : db->table("staff_requests").view()) requests[text_of(r, "status").value_or("") + ":" + text_of(r, "kind").value_or("")] = &r;
  EXPECT_EQ(db->table("staff_requests").length(), 8u);
  const Row& cancelled = *requests.at("cancelled:leave");
  // A request is closed in one of two ways, and only that way's field is filled: the person who
  // asked cancels it, or someone else decides it.
  EXPECT_EQ(text_of(cancelled, "cancelled_by"), std::optional<std::string>(SeedIds::user("A11")));
  EXPECT_EQ(member(cancelled, "decided_by"), nullptr);
  const Row& rejected = *requests.at("rejected:early_departure");
  EXPECT_EQ(text_of(rejected, "on_date"), std::optional<std::string>("2026-09-29"));
  EXPECT_TRUE(member(rejected, "month_closed")->as_bool());
  EXPECT_EQ(text_of(rejected, "decided_by"), std::optional<std::string>(SeedIds::owner()));
  EXPECT_EQ(member(rejected, "cancelled_by"), nullptr);

  // Advance ids are built from the person key, not from the employee id used for attendance.
  const Row* a11 = db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A11")));
  ASSERT_NE(a11, nullptr);
  EXPECT_FALSE(member(*a11, "within_cap")->as_bool());
  EXPECT_EQ(int_of(*a11, "remaining_piastres"), 600000);
  EXPECT_EQ(int_of(*a11, "outstanding_piastres"), 0);
  const Row* a6 = db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A6")));
  EXPECT_EQ(int_of(*a6, "outstanding_piastres"), 300000);
  EXPECT_EQ(int_of(*a6, "cap_piastres"), 475000);

  size_t late_lines = 0;
  for (const Row& a : db->table("adjustments").view()) {
    if (text_of(a, "source") != std::optional<std::string>("late_penalty")) continue;
    ++late_lines;
    const std::string date = text_of(a, "effective_date").value_or("");
    EXPECT_TRUE(date >= std::string("2026-10-01") && date < std::string("2026-10-08")) << date;
    EXPECT_GT(int_of(a, "amount_piastres"), 0);
  }
  // The late penalties depend on the generated attendance, so their number is counted rather than
  // fixed. Only the four other adjustments are pinned.
  EXPECT_EQ(db->table("adjustments").length(), late_lines + 4);

  std::vector<std::pair<int64_t, int64_t>> periods;
  for (const Row& p : db->table("payroll_periods").view()) {
    periods.emplace_back(int_of(p, "employee_count"), int_of(p, "total_net_piastres"));
    // Compares two truths: a closed period must have a closing time, and one in any other state
    // must not.
    EXPECT_EQ(member(p, "closed_at") != nullptr, text_of(p, "status") == std::optional<std::string>("closed"));
  }
  // Headcounts of 15 and 6 match the A and B people of the roster, with two periods for each
  // organisation. The order is that of the table.
  EXPECT_EQ(periods, (std::vector<std::pair<int64_t, int64_t>>{
                         {15, 16700000}, {15, 16700000}, {6, 5900000}, {6, 5900000}}));
  EXPECT_EQ(db->table("swaps").length(), 2u);
  EXPECT_EQ(db->table("expense_advances").length(), 3u);
  EXPECT_EQ(db->table("leave_types").length(), 6u);
}

TEST_F(TeamDemo, HistoryRoutesAnswerTheSeededRows) {
  const Reply shifts = call("GET", "/staff/open-shifts", std::nullopt, {{"from", "2026-10-09"}, {"to", "2026-10-11"}});
  ASSERT_EQ(shifts.status, 200) << shifts.error();
  // The two of the history, and the schedule's Friday evening.
  ASSERT_EQ(shifts.body.items().size(), 3u);
  EXPECT_EQ(text_of(shifts.body.items()[0], "on_date"), std::optional<std::string>("2026-10-09"));
  EXPECT_EQ(text_of(shifts.body.items()[1], "on_date"), std::optional<std::string>("2026-10-10"));
  // The start of the range is required, and leaving it out is an error rather than an open-ended
  // search.
  EXPECT_EQ(call("GET", "/staff/open-shifts", std::nullopt, {{"to", "2026-10-11"}}).error(),
            "Bad request: Query deserialize error: missing field `from`");

  const Reply owner = call("GET", "/staff/adjustments");
  const Reply manager = call("GET", "/staff/adjustments", std::nullopt, {}, Persona::manager);
  ASSERT_EQ(owner.status, 200);
  ASSERT_EQ(manager.status, 200);
  // The strict comparison shows that the manager's answer is narrowed; the loop then shows that
  // what remains belongs to people of Zamalek.
  EXPECT_GT(owner.body.items().size(), manager.body.items().size());
  for (const Json& a : manager.body.items()) {
    const Row* e = db->table("employees").find(text_of(a, "employee_id").value_or(""));
    ASSERT_NE(e, nullptr);
    // Searches the written branch list for the id, so someone who works at Zamalek among other
    // branches passes.
    EXPECT_NE(json::write(*member(*e, "branch_ids")).find(SeedIds::zamalek()), std::string::npos);
  }

  const Reply requests = call("GET", "/staff/requests", std::nullopt, {{"status", "pending"}});
  ASSERT_EQ(requests.status, 200) << requests.error();
  EXPECT_EQ(requests.body.items().size(), 4u);  // the second organisation's pending request is not the owner's
  // The same date at both ends must return that day, so both ends of the range are included.
  const Reply day = call("GET", "/staff/attendance", std::nullopt, {{"from", "2026-10-07"}, {"to", "2026-10-07"}});
  ASSERT_EQ(day.status, 200) << day.error();
  ASSERT_FALSE(day.body.items().empty());
  for (const Json& r : day.body.items()) EXPECT_EQ(text_of(r, "business_date"), std::optional<std::string>("2026-10-07"));
  // Naming a branch the caller is not assigned to is refused outright; it does not come back as an
  // empty list.
  EXPECT_EQ(call("GET", "/staff/attendance", std::nullopt, {{"branch_id", SeedIds::maadi()}}, Persona::manager).error(),
            "Forbidden: Not assigned to this branch");
  const Reply advances = call("GET", "/staff/payroll/advances");
  ASSERT_EQ(advances.status, 200);
  EXPECT_EQ(advances.body.items().size(), 4u);
}

}  // namespace
}  // namespace palvo::app::mock
