// The staff discipline report's demo: it reads the attendance the team area
// records; without the team area the database holds no attendance history, so
// 90 days of it are drawn for the organisation's staff from a seeded stream and
// departments come from job titles. Each employee's days are counted and
// ranked within the department.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

constexpr uint64_t kDisciplineSeed = 0x2545F4914F6CDD1DULL;

// The stream depends only on the key, so the same employee and date give the same draws on every
// run. Setting the lowest bit keeps the seed from being zero.
MockRandom seeded(const std::string& key) { return MockRandom(fnv(key, kDisciplineSeed) | 1ULL); }

// Gives a department id and name, or nothing when neither source names one. The mere presence of
// `department_id` settles it: if the member is there but null or empty, the job title below is not
// consulted.
std::optional<std::pair<std::string, std::string>> department_of(const Row& e) {
  // A person the team area keeps is in the department it records (none when unset).
  if (const Json* dept = member(e, "department_id")) {
    if (!dept->is_string() || dept->text().empty()) return std::nullopt;
    return std::make_pair(dept->text(), text_of(e, "department_name").value_or(""));
  }
  const std::string title = text_of(e, "job_title").value_or("");
  // Any organisation other than the bakehouse takes the cafe's key and names.
  const bool bakehouse = text_of(e, "org_id") == std::optional<std::string>(SeedIds::bakehouse_org());
  const std::string org_key = bakehouse ? "bakehouse" : "cafe";
  std::string key, name;
  if (title == "Branch manager" || title == "Shift lead") key = "management", name = "Management";
  else if (title == "Barista") key = "bar", name = "Bar";
  else if (title == "Cashier" || title == "Waiter") key = "front", name = bakehouse ? "Counter" : "Front of house";
  else if (title == "Chef") key = "kitchen", name = "Kitchen";
  else if (title == "Head baker" || title == "Baker") key = "bakery", name = "Bakery";
  else return std::nullopt;
  // The id is derived from the organisation and the department key rather than from the title, so
  // titles that share a key land in one department. A bakehouse "Waiter" gets key "front", the
  // name "Counter" and the id of "department:bakehouse:front".
  return std::make_pair(mock_uuid("department:" + org_key + ":" + key), name);
}

}  // namespace

namespace {

// The attendance the team area records, when it is in the demo: a report reads
// the records, nothing else (someone added today has no history; today's
// punches count today).
std::vector<AttendanceDraw> recorded_attendance(MockDb& db, const std::string& org_id) {
  std::vector<AttendanceDraw> out;
  for (const Row& rec : db.table("attendance_records").view()) {
    if (text_of(rec, "org_id") != std::optional<std::string>(org_id)) continue;
    AttendanceDraw a;
    a.branch_id = text_of(rec, "branch_id").value_or("");
    a.date = text_of(rec, "business_date").value_or("");
    a.employee_id = text_of(rec, "employee_id").value_or("");
    // A record with a covered employee stands for a cover, not for the person's own day. It skips
    // the status filter below, and a missing cover status counts as pending.
    if (const auto covered = text_of(rec, "covered_employee_id")) {
      a.status = "present";
      a.covers = *covered;
      a.cover_status = text_of(rec, "cover_status").value_or("pending");
      out.push_back(std::move(a));
      continue;
    }
    a.status = text_of(rec, "status").value_or("");
    // Other statuses are left out, so they add neither a day nor a row to the report.
    if (a.status != "present" && a.status != "late" && a.status != "absent") continue;
    if (a.status == "late") a.late_minutes = int_of(rec, "late_minutes");
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

std::vector<AttendanceDraw> discipline_attendance(MockDb& db, const std::string& org_id) {
  // The test looks at the whole table, not at one organisation. Once it holds a record, nothing is
  // drawn, and an organisation without records gets an empty list.
  if (db.has_table("attendance_records") && !db.table("attendance_records").is_empty())
    return recorded_attendance(db, org_id);
  std::vector<const Row*> staff;
  for (const Row& e : db.table("employees").view()) {
    const Json* on_payroll = member(e, "on_payroll");
    const Json* branches = member(e, "branch_ids");
    if (text_of(e, "org_id") != std::optional<std::string>(org_id)) continue;
    if (!(on_payroll && on_payroll->is_bool() && on_payroll->as_bool())) continue;
    if (text_of(e, "employment_status") != std::optional<std::string>("active")) continue;
    // `branch_of` below reads the first branch without checking, so only employees with a
    // non-empty branch list may enter `staff`.
    if (!(branches && branches->is_array() && !branches->items().empty())) continue;
    staff.push_back(&e);
  }
  const auto branch_of = [](const Row* e) {
    const Json& first = member(*e, "branch_ids")->items().front();
    return first.is_string() ? first.text() : std::string();
  };
  std::vector<AttendanceDraw> out;
  const size_t n_staff = staff.size();
  const Instant day0 = MockClock::start_of_cairo_day(db.clock.now);
  // Runs from 90 days ago to yesterday, oldest first. Today is left out.
  for (int n = 90; n >= 1; --n) {
    // Noon is used because the step is a fixed 24 hours: a clock change of an hour in between
    // still leaves the instant on the intended date.
    const Instant noon = day0 - std::chrono::hours(24 * n) + std::chrono::hours(12);
    const std::string date = MockClock::cairo_date(noon);
    const CivilTime wall = *demo_zone_wall("Africa/Cairo", noon);
    const int w = wall.weekday % 7;  // Sunday 0 .. Saturday 6
    for (size_t j = 0; j < n_staff; ++j) {
      // Each person has one weekly day off, set by their position in `staff`: index 9 gives 9 % 7
      // = 2, so Tuesdays. Changing the staff filter or the table's order moves days off.
      if (static_cast<int>(j % 7) == w) continue;
      const std::string id = text_of(*staff[j], "id").value_or("");
      // A stream of its own per employee and date keeps one person's draws independent of everyone
      // else's. Within it the order of draws matters: status first, then either late minutes or
      // the cover.
      MockRandom rng = seeded("reports:attendance:" + id + ":" + date);
      const double u = rng.next_double();
      AttendanceDraw own;
      own.branch_id = branch_of(staff[j]);
      own.date = date;
      own.employee_id = id;
      // One draw splits into 3.4 % absent, 11.1 % late and the rest present.
      own.status = u < 0.034 ? "absent" : u < 0.145 ? "late" : "present";
      // For draws from 0 up to but not including 1 this gives 4 to 41 minutes; 0.5 gives 4 + 19 =
      // 23.
      if (own.status == "late") own.late_minutes = 4 + palvo::numbers::whole_number<int64_t>(rng.next_double() * 38, palvo::numbers::Round::Down);
      out.push_back(own);
      if (own.status != "absent") continue;
      // About six absences in ten look for a cover.
      if (rng.next_double() >= 0.6) continue;
      // Tries colleagues from the next index on and wraps round: with five staff and j = 2 the
      // order is 3, 4, 0, 1. The first one of the same branch who isn't on their day off covers;
      // if there is none, the absence stays uncovered.
      for (size_t k = 1; k < n_staff; ++k) {
        const size_t c = (j + k) % n_staff;
        if (branch_of(staff[c]) != own.branch_id || static_cast<int>(c % 7) == w) continue;
        const double x = rng.next_double();
        AttendanceDraw cover;
        cover.branch_id = own.branch_id;
        cover.date = date;
        cover.employee_id = text_of(*staff[c], "id").value_or("");
        cover.status = "present";
        cover.covers = id;
        cover.cover_status = x < 0.7 ? "confirmed" : x < 0.9 ? "pending" : "rejected";
        out.push_back(cover);
        break;
      }
    }
  }
  return out;
}

Json discipline_rows(MockDb& db, const std::optional<std::vector<std::string>>& branches, const std::string& from,
                     const std::string& org_id, const std::string& to) {
  // The draws must outlive `by_employee`, which points into this vector.
  const auto all = discipline_attendance(db, org_id);
  std::vector<std::string> order;
  std::map<std::string, std::vector<const AttendanceDraw*>> by_employee;
  for (const auto& a : all) {
    // Dates are compared as text, which matches calendar order only because they are zero-padded
    // with the year first. Both ends are included.
    if (a.date < from || a.date > to) continue;
    // No branch list means no filter, whereas an empty list lets nothing through.
    if (branches && std::find(branches->begin(), branches->end(), a.branch_id) == branches->end()) continue;
    // `order` remembers first appearance, so an employee without an entry in the range gets no
    // row.
    if (!by_employee.count(a.employee_id)) order.push_back(a.employee_id);
    by_employee[a.employee_id].push_back(&a);
  }
  // Keeps the ranking and sorting keys beside the finished row, so they needn't be read back from
  // the JSON.
  struct Out {
    Json row;
    std::optional<std::string> dept;
    std::string dept_name, name;
    int64_t absent = 0, late = 0, minutes = 0;
  };
  std::vector<Out> rows;
  for (const auto& id : order) {
    const Row* e = db.table("employees").find(id);
    // Sets of dates, so two records with the same status on one date count as one day.
    std::set<std::string> present, late, absent;
    int64_t minutes = 0, given = 0, pending = 0, covered = 0;
    for (const auto* a : by_employee[id]) {
      // Covers given are tallied apart and add no present day; a rejected one is counted nowhere.
      if (a->covers) {
        if (a->cover_status == "confirmed") ++given;
        if (a->cover_status == "pending") ++pending;
        continue;
      }
      (a->status == "present" ? present : a->status == "late" ? late : absent).insert(a->date);
      minutes += a->late_minutes;
    }
    // Needs the full list, because a cover is filed under the person who stepped in, not the one
    // who was away. Pending covers count here as well as confirmed ones.
    for (const auto& a : all)
      if (a.covers == std::optional<std::string>(id) && a.date >= from && a.date <= to && a.cover_status != "rejected") ++covered;
    Out o;
    // A name that isn't plain text is shown as its JSON, and an employee missing from the table is
    // shown by id.
    o.name = e ? (text_of(*e, "name") ? *text_of(*e, "name") : json::write(*member(*e, "name"))) : id;
    const auto dept = e ? department_of(*e) : std::nullopt;
    o.absent = static_cast<int64_t>(absent.size());
    o.late = static_cast<int64_t>(late.size());
    o.minutes = minutes;
    Json r = Json::object();
    r.add("absent_days", o.absent);
    r.add("covered_by_others", covered);
    r.add("covers_given", given);
    r.add("covers_pending", pending);
    if (dept) {
      r.add("department_id", dept->first);
      r.add("department_name", dept->second);
      o.dept = dept->first;
      o.dept_name = dept->second;
    }
    r.add("employee_id", id);
    r.add("employee_name", o.name);
    r.add("late_days", o.late);
    r.add("present_days", static_cast<int64_t>(present.size()));
    r.add("total_late_minutes", minutes);
    o.row = r;
    rows.push_back(std::move(o));
  }
  for (auto& o : rows) {
    // The rank is one plus the number of strictly better colleagues, comparing absences, then late
    // days, then minutes. Ties share a rank and leave a gap: (0,1,5), (0,1,5), (1,0,0) rank 1, 1,
    // 3. People without a department are ranked among themselves.
    int64_t better = 0;
    for (const auto& p : rows) {
      if (p.dept != o.dept) continue;
      if (std::tie(p.absent, p.late, p.minutes) < std::tie(o.absent, o.late, o.minutes)) ++better;
    }
    o.row.add("rank_in_department", better + 1);
  }
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  // Departments go by name, with people who have none at the end, then by rank and by name
  // regardless of case. The ranks must already be in the rows.
  std::stable_sort(rows.begin(), rows.end(), [&](const Out& a, const Out& b) {
    const bool ha = a.dept.has_value(), hb = b.dept.has_value();
    if (ha != hb) return ha;
    if (a.dept_name != b.dept_name) return a.dept_name < b.dept_name;
    const int64_t ra = int_of(a.row, "rank_in_department"), rb = int_of(b.row, "rank_in_department");
    if (ra != rb) return ra < rb;
    return lower(a.name) < lower(b.name);
  });
  Json out = Json::array();
  for (auto& o : rows) out.push(std::move(o.row));
  return out;
}

void register_discipline_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  // Registers the seed's employees only when no such table exists yet, so one set up earlier stays
  // in use.
  if (!db.has_table("employees")) db.lazy_table("employees", [seed] {
      std::vector<Row> rows(seed->employees().begin(), seed->employees().end());
      return rows;
    });
  server.on("GET", "/staff/discipline-report", [](MockRequest& r) {
    const auto org = r.org_id();
    if (!org) r.bad_request("Pick an organisation first");
    const auto branch = r.q("branch_id");
    r.require_cap(cap::hr_attendance_read, branch);
    report_require_org(r, org);
    // Unset means the whole organisation. A requested branch narrows it to one, and a persona tied
    // to branches gets those that belong to this organisation, which may be an empty list and so
    // an empty report.
    std::optional<std::vector<std::string>> branches;
    if (branch) {
      r.require_branch(*branch);
      const Row* b = r.db->table("branches").find(*branch);
      if (!b || text_of(*b, "org_id") != org) r.fail(MockResponse::forbidden("Branch belongs to a different org"));
      branches = std::vector<std::string>{*branch};
    } else if (const auto pinned = persona_branch_ids(r.persona)) {
      branches.emplace();
      for (const Row& b : r.db->table("branches").view()) {
        const std::string id = text_of(b, "id").value_or("");
        if (text_of(b, "org_id") == org && std::find(pinned->begin(), pinned->end(), id) != pinned->end())
          branches->push_back(id);
      }
    }
    const auto from = r.q("from"), to = r.q("to");
    // The shape must be checked first: `day` cuts the text at fixed positions, and the backwards
    // test and the row filter compare it as text.
    if (!from || !to || !palvo::text::matches_shape(*from, "9999-99-99") || !palvo::text::matches_shape(*to, "9999-99-99"))
      r.bad_request("Query deserialize error: `from` and `to` are dates");
    if (*to < *from) r.bad_request("`to` is before `from`", std::string("RANGE_BACKWARDS"));
    const auto day = [](const std::string& d) {
      return std::chrono::sys_days{std::chrono::year{std::stoi(d.substr(0, 4))} /
                                   static_cast<unsigned>(std::stoi(d.substr(5, 2))) /
                                   static_cast<unsigned>(std::stoi(d.substr(8, 2)))};
    };
    if ((day(*to) - day(*from)).count() > 400)
      r.bad_request("Range too wide — at most 400 days per request", std::string("RANGE_TOO_WIDE"));
    Json out = Json::object();
    out.add("from", *from);
    out.add("rows", discipline_rows(*r.db, branches, *from, *org, *to));
    out.add("to", *to);
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock
