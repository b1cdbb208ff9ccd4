// The team seed: every staff member's standing week and department, the
// departments of both demo organisations, and the people tables the team
// handlers read. Nothing here reads a wall clock, so every run seeds the same.

#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include <map>

namespace palvo::app::mock {

namespace {

// Builds the demo roster and departments once from the shared seed's employees, then copies them
// into the mock database. Both loaders share load_people_tables and guard themselves with a marker
// table, so calling either one twice changes nothing the second time. load_team_seed writes the
// departments before it stamps each rostered employee row with its department. load_employees_seed
// adds paired devices and two further users. Department ids are worked out from the same pair of
// keys wherever they are needed, which is how head counts, department rows and employee rows come
// to agree.
constexpr const char* kRosterSince = "2026-09-01T09:00:00.000Z";

// A key that text_of cannot read as text gives the fallback, so callers can build map keys without
// testing an optional.
std::string seed_text_or(const Json& row, std::string_view key, std::string fallback = {}) {
  return text_of(row, key).value_or(std::move(fallback));
}

// The comparison is between optionals, so an employee with no org_id does not equal the café's id
// and falls to the bakehouse like any other organisation.
std::string org_key_of(const Json& employee) {
  return text_of(employee, "org_id") == std::optional<std::string>(SeedIds::cafe_org()) ? "cafe" : "bakehouse";
}

const std::vector<Json>& seed_employees() { return MockSeed::instance().employees(); }

}  // namespace

namespace TeamSeedIds {
// The organisation is part of the text: "department:cafe:front" and "department:bakehouse:front"
// are separate departments. Counting and stamping both call this again and need the same id back
// for the same two keys.
std::string department(std::string_view org_key, std::string_view department_key) {
  return mock_uuid("department:" + std::string(org_key) + ":" + std::string(department_key));
}
// The separate prefix keeps a shift from sharing an id text with a department of the same key.
std::string work_shift(std::string_view org_key, std::string_view shift_key) {
  return mock_uuid("work-shift:" + std::string(org_key) + ":" + std::string(shift_key));
}
}  // namespace TeamSeedIds

// The first entry of branch_ids stands for the person's branch. A missing, non-array or empty
// list, or a first entry that is not text, gives "". The emptiness test has to come before
// front().
std::string TeamRosterSlot::branch_id() const {
  const Json* ids = member(employee, "branch_ids");
  if (ids == nullptr || !ids->is_array() || ids->items().empty() || !ids->items().front().is_string()) return "";
  return ids->items().front().text();
}
std::string TeamRosterSlot::org_key() const { return org_key_of(employee); }
std::string TeamRosterSlot::work_shift_id() const { return TeamSeedIds::work_shift(org_key(), shift); }

// Titles match exactly, letter case included. An unknown or missing title goes to "front", a key
// both organisations have. A new key returned here also needs an entry in the department list of
// each organisation that uses it, or its people are counted under an id that no department row
// carries.
std::string team_department_key(std::string_view job_title) {
  if (job_title == "Branch manager" || job_title == "Shift lead") return "management";
  if (job_title == "Barista") return "bar";
  if (job_title == "Cashier" || job_title == "Waiter") return "front";
  if (job_title == "Chef") return "kitchen";
  if (job_title == "Head baker" || job_title == "Baker") return "bakery";
  return "front";
}

// Built on the first call and kept for the life of the program, with one slot per person on the
// payroll in the seed's employee order.
const std::vector<TeamRosterSlot>& team_roster() {
  // The shared seed's standing week, the one its sales history and crew table
  // follow: who is on, and on which shift, each day.
  static const std::vector<TeamRosterSlot> roster = [] {
    // The loop below starts from employee rows, but rostered_shift and weekly_day_off take a
    // person key, so this map leads from the id back to the key. Its values are views into the
    // seed's own text, not copies.
    std::map<std::string, std::string_view> key_of;  // employee id -> seed person key
    for (const SeedPerson& p : seed_people()) key_of[SeedIds::employee(p.key)] = p.key;
    std::vector<TeamRosterSlot> out;
    for (const Json& e : seed_employees()) {
      const Json* on_payroll = member(e, "on_payroll");
      // Only a real boolean true counts. A missing or non-boolean flag leaves the person out of
      // the roster, and so out of the head counts and the department stamping too.
      if (on_payroll == nullptr || !on_payroll->is_bool() || !on_payroll->as_bool()) continue;
      // at() throws when an employee id matches no seed person, so a mismatch between the two
      // lists stops the build instead of rostering someone without a shift.
      const std::string_view key = key_of.at(seed_text_or(e, "id"));
      TeamRosterSlot slot;
      slot.employee = e;
      slot.shift = std::string(MockSeed::rostered_shift(key));
      slot.day_off = MockSeed::weekly_day_off(key);
      out.push_back(std::move(slot));
    }
    return out;
  }();
  return roster;
}

// Built once, from the roster first: the counts must be complete before any department row is
// written.
const std::vector<Json>& team_departments() {
  static const std::vector<Json> departments = [] {
    std::map<std::string, int64_t> counts;
    for (const auto& slot : team_roster()) {
      // A first sighting starts from zero. Two café baristas both reach the id for cafe and bar
      // and leave a count of 2 there.
      ++counts[TeamSeedIds::department(slot.org_key(), team_department_key(seed_text_or(slot.employee, "job_title")))];
    }
    const auto& people = seed_employees();
    struct Org {
      const char* key;
      std::string id;
      std::string owner_name;
      std::string owner_user;
      std::vector<std::pair<const char*, const char*>> departments;
    };
    // The manager's name is taken by position, 0 for the café and 16 for the bakehouse, while the
    // user id is named directly. Putting a person earlier in the seed list would therefore pair
    // the wrong name with the id, and fewer than 17 employees makes at() throw.
    const std::vector<Org> orgs{
        {"cafe", SeedIds::cafe_org(), seed_text_or(people.at(0), "name"), SeedIds::owner(),
         {{"management", "Management"}, {"bar", "Bar"}, {"front", "Front of house"}, {"kitchen", "Kitchen"}}},
        {"bakehouse", SeedIds::bakehouse_org(), seed_text_or(people.at(16), "name"), SeedIds::kelmo_owner(),
         {{"management", "Management"}, {"bakery", "Bakery"}, {"front", "Counter"}}},
    };
    std::vector<Json> out;
    for (const auto& org : orgs) {
      for (const auto& [key, name] : org.departments) {
        const std::string id = TeamSeedIds::department(org.key, key);
        Json d = Json::object();
        d.add("id", id);
        d.add("org_id", org.id);
        d.add("name", name);
        d.add("manager_name", org.owner_name);
        d.add("manager_user_id", org.owner_user);
        // A department nobody on the roster belongs to shows 0.
        d.add("employee_count", counts.count(id) ? counts[id] : int64_t{0});
        d.add("created_at", kRosterSince);
        d.add("updated_at", kRosterSince);
        out.push_back(std::move(d));
      }
    }
    return out;
  }();
  return departments;
}

// Each table is registered only when it is absent, so the two loaders can run in either order and
// a table that already exists is left alone.
void load_people_tables(MockDb& db) {
  if (!db.has_table("employees")) db.lazy_table("employees", [] { return seed_employees(); });
  if (!db.has_table("users")) {
    db.lazy_table("users", [] {
      std::vector<Row> users;
      const auto& people = seed_people();
      for (size_t i = 0; i < people.size(); ++i) {
        const SeedPerson& p = people[i];
        const std::string role = p.role;
        // These people get no users row. The index still counts them, because the organisation
        // test below goes by position in the full list.
        if (role == "manual" || role == "app") continue;
        Json u = Json::object();
        u.add("id", SeedIds::user(p.key));
        // The first sixteen seed people belong to the café and the rest to the bakehouse, so the
        // list's order decides the organisation.
        u.add("org_id", i < 16 ? SeedIds::cafe_org() : SeedIds::bakehouse_org());
        u.add("name", p.name);
        // A person without an address keeps the key with a JSON null, as branch_id does below.
        u.add("email", p.email ? Json(p.email) : Json());
        u.add("phone", Json(p.phone));
        u.add("role", role);
        u.add("branch_id", p.branch ? Json(MockSeed::branch_id_of(p.branch)) : Json());
        u.add("is_active", true);
        users.push_back(std::move(u));
      }
      return users;
    });
  }
}

// The _team_seed table is a marker whose presence means the work is done. It is made before the
// loading starts, so a call arriving during the loading returns at once as well.
void load_team_seed(MockDb& db) {
  if (db.has_table("_team_seed")) return;
  db.table("_team_seed");
  load_people_tables(db);
  db.table("departments").insert_all(team_departments());
  load_team_history(db);
  std::map<std::string, std::string> names;
  for (const Json& d : team_departments()) names[seed_text_or(d, "id")] = seed_text_or(d, "name");
  std::map<std::string, std::string> department_of;
  for (const auto& slot : team_roster()) {
    // This is the same id the head count was kept under, so a person's row points at the
    // department that counted them.
    department_of[seed_text_or(slot.employee, "id")] =
        TeamSeedIds::department(slot.org_key(), team_department_key(seed_text_or(slot.employee, "job_title")));
  }
  for (Row& row : db.table("employees").rows()) {
    auto it = department_of.find(seed_text_or(row, "id"));
    // People off the payroll have no roster slot, and their rows are left without a department
    // from here.
    if (it == department_of.end()) continue;
    set_member(row, "department_id", Json(it->second));
    set_member(row, "department_name", Json(names[it->second]));
  }
}

// This loader has its own marker, so it does not depend on load_team_seed having run.
void load_employees_seed(MockDb& db) {
  if (db.has_table("_employees_seed")) return;
  db.table("_employees_seed");
  load_people_tables(db);
  struct Paired {
    const char* label;
    const char* model;
    const char* since;
  };
  static const Paired kPaired[] = {{"A6", "Samsung Galaxy A54", "2026-09-02T07:41:00Z"},
                                   {"A12", "iPhone 13", "2026-08-20T06:55:00Z"},
                                   {"B3", "OPPO A78", "2026-09-14T05:30:00Z"},
                                   {"B4", "Redmi Note 12", "2026-07-30T04:12:00Z"}};
  auto& employees = db.table("employees");
  const std::chrono::days shift = demo_shift(db);
  for (const auto& p : kPaired) {
    // The label is turned into an employee id, and a label with no row is skipped.
    Row* row = employees.find(SeedIds::employee(p.label));
    if (row == nullptr) continue;
    set_member(*row, "device_model", Json(p.model));
    // Both stamps are given the same shift in days, so a pairing stays earlier than the last
    // sighting: the latest one written, 14 September, lies before 8 October.
    Json since(p.since), seen("2026-10-08T06:58:00Z");
    move_to_present(since, shift);
    move_to_present(seen, shift);
    set_member(*row, "device_since", since);
    set_member(*row, "device_last_seen", seen);
  }
  struct Linkable {
    const char* key;
    const char* name;
    const char* email;
    const char* phone;
    const char* role;
    // This is a reference, so the branch text must outlive the array that names it.
    const std::string& branch;
  };
  const Linkable linkable[] = {
      {"rana", "Rana Fawzy", "rana@nile-roasters.example", "+201110010101", "teller", SeedIds::heliopolis()},
      {"tamer-lotfy", "Tamer Lotfy", "tamer.lotfy@nile-roasters.example", nullptr, "waiter", SeedIds::zamalek()}};
  auto& users = db.table("users");
  for (const auto& l : linkable) {
    const std::string id = SeedIds::user(l.key);
    // An existing user skips the rest of the loop body too, so the role assignment and branch link
    // are written only together with a new user.
    if (users.find(id) != nullptr) continue;
    Json u = Json::object();
    u.add("id", id);
    u.add("org_id", SeedIds::cafe_org());
    u.add("name", l.name);
    u.add("email", l.email);
    u.add("phone", l.phone ? Json(l.phone) : Json());
    u.add("role", l.role);
    u.add("branch_id", l.branch);
    u.add("is_active", true);
    users.insert(u, false);
    // Held to their role and branch as the seed's other people are: the roles
    // count them, and they hold what their role grants.
    Json a = Json::object();
    a.add("id", mock_uuid("assignment:" + std::string(l.key)));
    a.add("user_id", id);
    a.add("role_id", SeedIds::role(l.role));
    a.add("kind", l.role);
    // The branch is held in three places: the user's branch_id, this one-entry branch_ids list and
    // the user_branches row. They have to name the same branch, so change them together.
    a.add("all_branches", false);
    Json branch_ids = Json::array();
    branch_ids.push(l.branch);
    a.add("branch_ids", std::move(branch_ids));
    db.table("role_assignments").insert(a, false);
    Json ub = Json::object();
    ub.add("id", SeedIds::user_branch(id, l.branch));
    ub.add("user_id", id);
    ub.add("branch_id", l.branch);
    db.table("user_branches").insert(ub, false);
  }
}

}  // namespace palvo::app::mock
