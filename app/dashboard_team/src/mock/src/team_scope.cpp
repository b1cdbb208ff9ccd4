// Which organisation a branch or employee belongs to, whether the caller sees
// an employee, and the team reads that no later handler group replaces.

#include "palvo/api/staff_api.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

namespace {

// Serves list reads for attendance, staff requests, salary advances, adjustments and open shifts,
// and provides the organisation and visibility lookups they share. A handler checks capabilities
// first, then queries its table with a row test that hides what the caller may not see. Attendance
// and open shifts are judged by the row's branch, the others by its employee through
// team_sees_employee. That check loads the people tables itself, so handlers need not do so
// beforehand.
std::vector<std::string> scope_texts_of(const Json* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const Json& v : list->items())
    if (v.is_string()) out.push_back(v.text());
  return out;
}

Json array_of(const std::vector<Row*>& rows) {
  Json out = Json::array();
  for (const Row* r : rows) out.push(*r);
  return out;
}

// Both ends are included and either may be open. A row without a date passes only when no bound is
// given: asking for any range leaves undated rows out.
bool in_range(const std::optional<std::string>& value, const std::optional<std::string>& from,
              const std::optional<std::string>& to) {
  if (!value) return !from && !to;
  if (from && *value < *from) return false;
  if (to && *value > *to) return false;
  return true;
}

}  // namespace

// Gives nothing for a missing id, an unknown branch or a branch without an organisation. Callers
// compare the result with a known organisation, so all three count as a mismatch.
std::optional<std::string> team_org_of_branch(MockDb& db, const std::optional<std::string>& branch_id) {
  if (!branch_id) return std::nullopt;
  Row* row = db.table("branches").find(*branch_id);
  return row ? text_of(*row, "org_id") : std::nullopt;
}

// Loads the people tables before the lookup, so it works whichever read comes first. The pointer
// belongs to the table, and null means no id or no such employee.
Row* team_employee_row(MockDb& db, const std::optional<std::string>& employee_id) {
  if (!employee_id) return nullptr;
  load_people_tables(db);
  return db.table("employees").find(*employee_id);
}

std::optional<std::string> team_org_of_employee(MockDb& db, const std::optional<std::string>& employee_id) {
  Row* row = team_employee_row(db, employee_id);
  return row ? text_of(*row, "org_id") : std::nullopt;
}

// The organisation is compared before the branches, so a persona not tied to branches still sees
// only its own organisation. For a pinned persona one shared branch is enough: pinned to B, it
// sees an employee of A and B, but not one without branches.
bool team_sees_employee(const MockRequest& request, MockDb& db, const std::optional<std::string>& employee_id) {
  Row* row = team_employee_row(db, employee_id);
  if (row == nullptr) return false;
  if (text_of(*row, "org_id") != request.org_id()) return false;
  const auto pinned = persona_branch_ids(request.persona);
  if (!pinned) return true;
  const auto branches = scope_texts_of(member(*row, "branch_ids"));
  return std::any_of(branches.begin(), branches.end(), [&](const std::string& b) {
    return std::find(pinned->begin(), pinned->end(), b) != pinned->end();
  });
}

void register_team_read_mocks(MockServer& server, MockDb& /*db*/) {
  // The attendance, requests and advances reads below give way to their own
  // groups' fuller handlers once those are registered after this one.
  server.on("GET", "/staff/attendance", [](MockRequest& r) {
    r.require_cap(cap::hr_attendance_read);
    const auto branch = r.q("branch_id");
    // A named branch the caller isn't assigned to is refused outright. With no branch named, the
    // row test below narrows the list to the caller's branches instead.
    if (branch && !persona_sees_branch(r.persona, *branch)) {
      r.fail(MockResponse::forbidden("Not assigned to this branch"));
    }
    MockDb& db = *r.db;
    const auto org = r.org_id();
    const auto pinned = persona_branch_ids(r.persona);
    const auto from = r.q("from");
    const auto to = r.q("to");
    auto query_value = [&](const char* key) { return r.q(key) ? Json(*r.q(key)) : Json(); };
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},
                 {"branch_id", query_value("branch_id")},
                 {"employee_id", query_value("employee_id")},
                 {"status", query_value("status")},
                 {"cover_status", query_value("cover_status")},
                 {"overtime_status", query_value("overtime_status")}};
    // Captures locals by reference, which holds because the query runs before the handler returns.
    q.where = [&](const Row& row) {
      const auto date = text_of(row, "business_date");
      if ((from || to) && !in_range(date, from, to)) return false;
      if (!pinned) return true;
      const auto b = text_of(row, "branch_id");
      // For a pinned persona, a record without a branch stays hidden.
      return b && std::find(pinned->begin(), pinned->end(), *b) != pinned->end();
    };
    std::vector<Row*> rows = db.table("attendance_records").query(q);
    auto lower = [](std::string t) {
      // The cast to unsigned char is needed because std::tolower is undefined for negative values,
      // which bytes of non-ASCII names can be.
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    // Latest day first, then names from A to Z regardless of case. Equal rows keep the order the
    // query gave them.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row* a, const Row* b) {
      const auto da = text_of(*a, "business_date").value_or("");
      const auto db_ = text_of(*b, "business_date").value_or("");
      if (da != db_) return da > db_;
      return lower(text_of(*a, "employee_name").value_or("")) < lower(text_of(*b, "employee_name").value_or(""));
    });
    return MockResponse::ok(array_of(rows));
  });
  server.on("GET", "/staff/requests", [](MockRequest& r) {
    r.require_cap(cap::hr_leave_read);
    MockDb& db = *r.db;
    const auto org = r.org_id();
    const auto from = r.q("from");
    const auto to = r.q("to");
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},
                 {"employee_id", r.q("employee_id") ? Json(*r.q("employee_id")) : Json()},
                 {"kind", r.q("kind") ? Json(*r.q("kind")) : Json()},
                 {"status", r.q("status") ? Json(*r.q("status")) : Json()}};
    q.where = [&](const Row& row) {
      if ((from || to) && !in_range(text_of(row, "on_date"), from, to)) return false;
      // Visibility follows the employee's current branches, as the test reads the employee's row
      // and not the request's.
      return team_sees_employee(r, db, text_of(row, "employee_id"));
    };
    return MockResponse::ok(array_of(db.table("staff_requests").query(q, std::string("-created_at"))));
  });
  server.on("GET", "/staff/payroll/advances", [](MockRequest& r) {
    // Either capability is enough, so someone who decides advances can list them without the right
    // to read payroll.
    r.require_any_cap({cap::hr_payroll_read, cap::hr_advances_decide});
    MockDb& db = *r.db;
    const auto org = r.org_id();
    const auto from = r.q("from");
    const auto to = r.q("to");
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},
                 {"employee_id", r.q("employee_id") ? Json(*r.q("employee_id")) : Json()}};
    q.where = [&](const Row& row) {
      if (from || to) {
        const auto created = text_of(row, "created_at");
        // Cuts the timestamp to its day. Left whole, 2024-03-31T18:00 would sort after an end of
        // 2024-03-31 and drop out. This is the creation day as stored, while the advances report
        // uses the Cairo day of the decision, so one advance can fall on different days in the
        // two.
        if (!in_range(created ? std::optional<std::string>(created->substr(0, 10)) : std::nullopt, from, to))
          return false;
      }
      return team_sees_employee(r, db, text_of(row, "employee_id"));
    };
    return MockResponse::ok(array_of(db.table("salary_advances").query(q, std::string("-created_at"))));
  });
  server.on("GET", "/staff/adjustments", [](MockRequest& r) {
    r.require_any_cap({cap::hr_payroll_read, cap::hr_adjustments_create, cap::hr_deductions_create});
    QueryOptions q;
    q.filters = {{"employee_id", r.q("employee_id") ? Json(*r.q("employee_id")) : Json()},
                 {"status", r.q("status") ? Json(*r.q("status")) : Json()}};
    MockDb& db = *r.db;
    // No organisation filter is set on this query; team_sees_employee does that work, so it must
    // stay even for personas that see every branch.
    q.where = [&](const Row& row) { return team_sees_employee(r, db, text_of(row, "employee_id")); };
    return MockResponse::ok(array_of(db.table("adjustments").query(q, std::string("-created_at"))));
  });
  server.on("GET", "/staff/open-shifts", [](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const auto from = r.q("from");
    const auto to = r.q("to");
    // Unlike the other reads here, this one requires both ends of the range.
    if (!from || !to) r.bad_request("Query deserialize error: missing field `from`");
    MockDb& db = *r.db;
    const auto org = r.org_id();
    QueryOptions q;
    q.where = [&](const Row& row) {
      const auto branch = text_of(row, "branch_id");
      // The organisation is found through the branch. The test for a missing caller organisation
      // matters because two empty optionals compare equal, which would let through shifts whose
      // branch has no organisation.
      if (!branch || !org || team_org_of_branch(db, branch) != org) return false;
      if (!persona_sees_branch(r.persona, *branch)) return false;
      return in_range(text_of(row, "on_date"), from, to);
    };
    return MockResponse::ok(array_of(db.table("open_shifts").query(q, std::string("on_date"))));
  });
}

}  // namespace palvo::app::mock
