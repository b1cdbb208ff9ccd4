// The branch update the team setup saves a branch's details and its check-in
// place through: a partial branch document, checked whole before it is merged.

#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <cmath>

namespace palvo::app::mock {

namespace {

// Answers a branch update by checking the caller, the organisation and the fields first, and only
// then merging a patch in a single update, so a refused request leaves the branch as it was. The
// refusal calls on the request are relied on not to return: the lines after them use the pointers
// and values they guard. Registration runs from register_team_mocks, which loads the tables before
// it adds the handlers.
const char* const kZones[] = {"Africa/Cairo", "Asia/Dubai",      "Asia/Kuwait",   "Asia/Qatar",
                              "Asia/Riyadh",  "Europe/Istanbul", "Europe/London", "UTC"};

// Names a value's type for a refusal message. Whatever matches none of the tests is called a
// number, null included, so callers deal with null first.
std::string type_name(const Json& v) {
  if (v.is_string()) return "String";
  if (v.is_bool()) return "bool";
  if (v.is_array()) return "sequence";
  if (v.is_object()) return "map";
  return "number";
}

// A missing key or a value that is not a number gives nullopt, which makes the range checks below
// pass over the field.
std::optional<double> number_in(const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->as_double();
}

MockResponse patch_branch(MockRequest& r) {
  r.require_cap(cap::branches_edit);
  Row* branch = r.db->table("branches").find(r.param("id"));
  if (branch == nullptr) r.not_found("Branch not found");
  // The platform persona may edit a branch of any organisation; everyone else must belong to the
  // branch's own.
  if (r.persona != Persona::platform && text_of(*branch, "org_id") != r.org_id())
    r.fail(MockResponse::forbidden("Access to this org is not allowed"));
  const Json body = r.json();
  // Empty text counts as no timezone given: it is not checked here and is not copied into the
  // patch later.
  if (const Json* tz = member(body, "timezone"); tz != nullptr && tz->is_string() && !tz->text().empty()) {
    bool known = false;
    for (const char* z : kZones) known = known || tz->text() == z;
    if (!known) r.bad_request("Unknown timezone: " + tz->text());
  }
  // Both ends are allowed, so 0, 0.14 and 1 pass while 14 is refused.
  for (const char* rate : {"tax_rate", "service_charge_rate"}) {
    if (auto v = number_in(body, rate); v && (*v < 0 || *v > 1))
      r.bad_request(std::string(rate) + " is a fraction between 0 and 1, not a percentage — 0.14 means 14%");
  }
  if (auto v = number_in(body, "old_bill_hours"); v && (*v < 1 || *v > 168))
    r.bad_request("old_bill_hours must be between 1 and 168");
  if (auto v = number_in(body, "standard_float"); v && *v < 0)
    r.bad_request("standard_float must be zero or more (minor units)");
  // A null coordinate is accepted and goes on into the patch.
  for (const char* key : {"latitude", "longitude"}) {
    const Json* v = member(body, key);
    if (v != nullptr && !v->is_null() && !v->is_number())
      r.bad_request("Json deserialize error: invalid type: " + type_name(*v) + ", expected f64");
  }
  std::optional<int64_t> radius;
  if (const Json* v = member(body, "geo_radius_meters"); v != nullptr && !v->is_null()) {
    const auto d = v->is_number() ? v->as_double() : std::nullopt;
    // A whole number written as 50.0 passes and 50.5 does not. The size limit keeps the cast below
    // within range, and testing d first keeps an empty optional from being read.
    if (!d || std::trunc(*d) != *d || std::fabs(*d) > 2147483647.0) {
      r.bad_request("Json deserialize error: invalid type: " + (v->is_string() ? v->text() : palvo::json::write(*v)) +
                    ", expected i32");
    }
    radius = static_cast<int64_t>(*d);
  }
  Json patch = Json::object();
  // For these keys a null means the same as leaving the key out, so the stored value stays.
  for (const char* key : {"name", "address", "phone", "is_active", "old_bill_hours"}) {
    const Json* v = member(body, key);
    if (v != nullptr && !v->is_null()) patch.add(key, *v);
  }
  if (const Json* tz = member(body, "timezone"); tz != nullptr && !tz->is_null() && !(tz->is_string() && tz->text().empty()))
    patch.add("timezone", *tz);
  if (radius) patch.add("geo_radius_meters", *radius);
  // Here a null is copied as sent, unlike the group above. A key named in none of these lists
  // never reaches the update.
  for (const char* key : {"latitude", "longitude", "printer_brand", "printer_ip", "printer_port", "tax_rate",
                          "service_charge_rate", "tax_inclusive", "service_charge_taxable", "require_table_for_orders",
                          "standard_float"}) {
    if (const Json* v = member(body, key)) patch.add(key, *v);
  }
  return MockResponse::ok(r.db->table("branches").update(r.param("id"), patch));
}

}  // namespace

void register_team_setup_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("PATCH", "/branches/{id}", patch_branch);
}

// The core tables and the team seed come before the handlers are registered, so the department
// stamping has its employee rows to work on.
void register_team_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  load_team_seed(db);
  register_team_read_mocks(server, db);
  register_team_setup_mocks(server, db);
  register_employees_mocks(server, db);
  register_attendance_mocks(server, db);
  register_shifts_mocks(server, db);
  register_team_board_mocks(server, db);
  register_approvals_mocks(server, db);
  register_roster_mocks(server, db);
  register_request_filing_mocks(server, db);
  register_payroll_mocks(server, db);
  register_team_reports_mocks(server, db);
  register_rules_mocks(server, db);
}

}  // namespace palvo::app::mock
