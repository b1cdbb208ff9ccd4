// The employees and departments routes of the demo service: the staff list,
// linking users, creating, replacing and ending employees, releasing a paired
// phone, and the departments. Every check of a route runs before its first
// write, so a refused request leaves the database as it was.

#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::mock {

namespace {

// The list filter and the PUT body accept these three values and no others. "terminated" carries
// extra rules: such a row holds no phone number in phone_taken, counts in no department, and must
// have a termination date in put_employee.
const char* const kStatuses[] = {"active", "suspended", "terminated"};

bool is_status(const std::string& s) {
  return std::any_of(std::begin(kStatuses), std::end(kStatuses), [&](const char* k) { return s == k; });
}
// Declared as not returning, so code after the check may take the status as valid.
[[noreturn]] void unknown_status(const MockRequest& r, const std::string& s) {
  r.bad_request("Unknown employment status '" + s + "' — expected active, suspended, or terminated");
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// the negative values a plain char may hold. In the C locale only A to Z change, so other letters
// are compared as they were typed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim_text(const std::string& s) {
  // All-blank text must leave early, since substr with npos as its start would throw. For "  ab "
  // the first index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
  const auto a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1);
}

// A text value without its surrounding blanks; none for a non-text or an empty one.
std::optional<std::string> employees_trimmed(const Json* v) {
  // Missing, null, numeric and blank input all come back as none. A caller that must tell "left
  // out" from "cleared" has to look at the member itself, as put_employee does for name and
  // gender.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  std::string t = trim_text(v->text());
  if (t.empty()) return std::nullopt;
  return t;
}
Json json_or_null(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }

std::vector<std::string> texts_of(const Json* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_array()) return out;
  // Entries that are not text are dropped silently, so a list of nothing but numbers ends up the
  // same as an empty one.
  for (const Json& v : list->items())
    if (v.is_string()) out.push_back(v.text());
  return out;
}
Json texts_json(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push(s);
  return out;
}
// Keeps the first appearance and its order: b2, b1, b2 becomes b2, b1. The nested search is
// quadratic, which suits short lists of branches.
std::vector<std::string> dedup(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids)
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

bool flag(const Row& row, std::string_view key) {
  // Only a JSON true counts. A missing member, null, 1 or the text "true" all read as false.
  const Json* v = member(row, key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

std::string employees_org_of(const MockRequest& r) {
  auto org = r.org_id();
  // The dereference below relies on fail not returning.
  if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

// A persona without pinned branches matches every row, even one with no branches. A pinned persona
// needs one branch in common, so a row with an empty branch_ids is out of its reach.
bool shares_branch(Persona p, const Row& row) {
  const auto pinned = persona_branch_ids(p);
  if (!pinned) return true;
  for (const auto& b : texts_of(member(row, "branch_ids")))
    if (std::find(pinned->begin(), pinned->end(), b) != pinned->end()) return true;
  return false;
}

// Stricter than require_cap: the persona must hold the capability and also not be pinned to
// branches. It guards what reaches across branches, namely department writes and pay edits.
bool employees_everywhere(const MockRequest& r, const char* capability) {
  return persona_can(r.persona, capability) && !persona_branch_ids(r.persona);
}
void employees_require_everywhere(const MockRequest& r, const char* capability) {
  if (!employees_everywhere(r, capability)) r.fail(MockResponse::denied(capability));
}

// The employee row in the caller's organisation and branches, for a capability.
Row& employees_subject(MockRequest& r, const std::string& id, const char* capability) {
  // The capability is tested before the lookup, so a caller without it gets the same refusal
  // whether or not the id exists.
  r.require_cap(capability);
  Row* row = team_employee_row(*r.db, id);
  // A row of another organisation is answered like an unknown id, while a row in the right
  // organisation but outside the caller's branches is answered as denied.
  if (row == nullptr || text_of(*row, "org_id") != r.org_id()) r.not_found("Employee not found");
  if (!shares_branch(r.persona, *row)) r.fail(MockResponse::denied(capability));
  // This is the stored row itself, not a copy: writes through the reference change the database.
  return *row;
}

// A user link outweighs app access, so a linked employee who also uses the app is still "linked".
// The kind follows from the two fields at each read and has to be recomputed when either changes.
std::string kind_of(const Row& row) {
  const Json* user = member(row, "user_id");
  if (user != nullptr && !user->is_null()) return "linked";
  return flag(row, "app_access") ? "app" : "manual";
}

bool pay_visible(const MockRequest& r, const Row& row) {
  return persona_can(r.persona, cap::hr_payroll_read) && shares_branch(r.persona, row);
}

Json as_read(const MockRequest& r, const Row& row) {
  // Works on a copy, because blanking the pay fields below must not erase them from the stored
  // row.
  Json out = row;
  set_member(out, "kind", Json(kind_of(row)));
  // Taken from the stored row before the amounts are hidden. A reader without pay access therefore
  // sees a null salary but still learns whether one is set.
  const Json* salary = member(row, "base_salary_piastres");
  set_member(out, "salary_set", Json(salary != nullptr && !salary->is_null()));
  if (!pay_visible(r, row)) {
    set_member(out, "base_salary_piastres", Json());
    set_member(out, "advance_cap_piastres", Json());
  }
  return out;
}

// Blank input gives none, while text that is not a phone number refuses the request. The result is
// "+" followed by the canonical form, and put_employee counts on that single leading character
// when it strips it again.
std::optional<std::string> clean_phone(const MockRequest& r, const Json* value) {
  const auto text = employees_trimmed(value);
  if (!text) return std::nullopt;
  auto canonical = phone_canonical(*text);
  if (!canonical) r.bad_request("phone number looks invalid");
  return "+" + *canonical;
}

// Both sides are compared in canonical form, so the same number written in two ways still clashes.
// The except id leaves out the employee being edited, who would otherwise clash with their own
// number; create_employee passes "" as there is no row yet.
bool phone_taken(MockDb& db, const std::string& org, const std::string& phone, const std::string& except) {
  const auto wanted = phone_canonical(phone);
  if (!wanted) return false;
  for (const Row& row : db.table("employees").view()) {
    if (text_of(row, "id") == std::optional<std::string>(except)) continue;
    if (text_of(row, "org_id") != std::optional<std::string>(org)) continue;
    // A number is held only by someone with app access who is not terminated. Two employees
    // without the app may share one, and ending an employee frees theirs.
    if (!flag(row, "app_access") || text_of(row, "employment_status") == std::optional<std::string>("terminated"))
      continue;
    const auto p = text_of(row, "phone");
    if (p && phone_canonical(*p) == wanted) return true;
  }
  return false;
}
[[noreturn]] void refuse_phone_taken(const MockRequest& r, const std::string& phone) {
  // The number goes into vars as well as into the sentence, so a client can word the message
  // itself from the code and the value.
  Json vars = Json::object();
  vars.add("phone", phone);
  ErrorExtras extras;
  extras.code = "PHONE_TAKEN";
  extras.vars = std::move(vars);
  r.fail(MockResponse::error(409, "Someone here already signs in with " + phone + ".", extras));
}

// A branch of another organisation is reported as not found, just like an id that does not exist.
void check_branches(MockRequest& r, const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    Row* b = r.db->table("branches").find(id);
    if (b == nullptr || text_of(*b, "org_id") != r.org_id()) r.not_found("Branch not found");
  }
}
// An empty list passes without any check, so callers that need a capability regardless must ask
// for it separately.
void require_at(MockRequest& r, const char* capability, const std::vector<std::string>& ids) {
  for (const auto& id : ids) r.require_cap(capability, id);
}

// None means no department was asked for; a bad id refuses the request instead. Both callers use
// the returned name as the sign that department_id may be stored.
std::optional<std::string> department_name(MockRequest& r, const Json* department_id) {
  if (department_id == nullptr || department_id->is_null()) return std::nullopt;
  if (!department_id->is_string()) r.not_found("Department not found");
  Row* d = r.db->table("departments").find(department_id->text());
  if (d == nullptr || text_of(*d, "org_id") != r.org_id()) r.not_found("Department not found");
  return text_of(*d, "name");
}

void revoke_devices(Row& row) {
  set_member(row, "device_model", Json());
  set_member(row, "device_since", Json());
  set_member(row, "device_last_seen", Json());
}

// Beyond this a salary in piastres no longer fits a 64-bit count once dropped to a whole number.
constexpr double kSalaryLimit = 9.2e18;

std::optional<int64_t> whole_number(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // Whole numbers are taken directly, because a double holds integers exactly only up to 2^53 and
  // a larger one could lose digits.
  if (auto i = v->as_i64()) return *i;
  const double d = v->as_double().value_or(0);
  // Converting a double outside the target range is undefined, so NaN, infinities and anything
  // from the limit upwards are turned away first. What remains loses its fraction: 1500.75 becomes
  // 1500.
  if (!std::isfinite(d) || std::fabs(d) >= kSalaryLimit) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

// Checked with the others before anything is written, so a refused salary leaves the stored one as it was.
void refuse_bad_salary(const MockRequest& r, const Json& body) {
  const Json* s = member(body, "base_salary_piastres");
  // Null, text or a missing salary is no error here; whole_number later reads it as none. The
  // check also runs for callers who may not edit pay, so a bad amount is refused even where it
  // would have been ignored.
  if (s == nullptr || !s->is_number()) return;
  const double d = s->as_double().value_or(0);
  // Tested before any rounding, so -0.5 is refused although it would drop to 0.
  if (d < 0) r.bad_request("Salary cannot be negative");
  // The limit applies only to numbers that as_i64 cannot give exactly; one that fits 64 bits needs
  // no conversion and passes.
  if (!s->as_i64() && (!std::isfinite(d) || d >= kSalaryLimit)) r.bad_request("Salary is too large");
}

Json department_as_read(MockDb& db, const Row& row) {
  Json out = row;
  // The manager's name is looked up on each read, so it follows a renamed user. If the user or
  // their name is missing, the manager_name in the row stays as it is.
  const auto manager = text_of(row, "manager_user_id");
  if (manager) {
    Row* u = db.table("users").find(*manager);
    if (u != nullptr && text_of(*u, "name")) set_member(out, "manager_name", Json(*text_of(*u, "name")));
  }
  const auto id = text_of(row, "id");
  // Counted afresh from the employees table instead of trusting the stored employee_count, which
  // no employee route updates.
  int64_t count = 0;
  for (const Row& e : db.table("employees").view()) {
    if (text_of(e, "department_id") == id && text_of(e, "employment_status") != std::optional<std::string>("terminated"))
      ++count;
  }
  set_member(out, "employee_count", Json(count));
  return out;
}

// Shared by creating and renaming, and run before either writes. It returns the trimmed name, and
// accepts a missing or null manager as "no manager".
std::string department_write_name(MockRequest& r, const Json& body) {
  const auto name = employees_trimmed(member(body, "name"));
  if (!name) r.bad_request("Department name is required");
  const Json* manager = member(body, "manager_user_id");
  if (manager != nullptr && !manager->is_null()) {
    // A manager id that is not text is treated as an unknown user, giving the same not-found
    // answer.
    Row* u = manager->is_string() ? r.db->table("users").find(manager->text()) : nullptr;
    if (u == nullptr || text_of(*u, "org_id") != r.org_id()) r.not_found("User not found");
  }
  return *name;
}

MockResponse list_employees(MockRequest& r) {
  const auto branch = r.q("branch_id");
  r.require_cap(cap::hr_staff_read, branch);
  const auto status = r.q("employment_status");
  if (status && !is_status(*status)) unknown_status(r, *status);
  const auto kind = r.q("kind");
  if (kind && *kind != "linked" && *kind != "app" && *kind != "manual") r.bad_request("kind is linked, app or manual");
  const auto org = r.org_id();
  const auto department = r.q("department_id");
  // A search of blanks only trims to "" and is skipped below, so it lists everyone. "  SAR "
  // becomes "sar" and finds "Sara".
  const auto search = r.q("search") ? std::optional<std::string>(lower(trim_text(*r.q("search")))) : std::nullopt;
  // Holds pointers into the table, which stay good because nothing is written to it before the
  // answer is built.
  std::vector<const Row*> rows;
  for (const Row& row : r.db->table("employees").view()) {
    if (text_of(row, "org_id") != org) continue;
    if (status && text_of(row, "employment_status") != status) continue;
    if (department && text_of(row, "department_id") != department) continue;
    const auto branches = texts_of(member(row, "branch_ids"));
    if (branch && std::find(branches.begin(), branches.end(), *branch) == branches.end()) continue;
    if (kind && kind_of(row) != *kind) continue;
    // Staff outside the caller's branches are left out silently; the request itself still
    // succeeds.
    if (!shares_branch(r.persona, row)) continue;
    if (search && !search->empty()) {
      bool hit = false;
      for (const char* k : {"name", "employee_code", "job_title"})
        if (auto t = text_of(row, k); t && lower(*t).find(*search) != std::string::npos) hit = true;
      if (!hit) continue;
    }
    rows.push_back(&row);
  }
  // Names that differ only in case compare equal, and the stable sort keeps those in table order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return lower(text_of(*a, "name").value_or("")) < lower(text_of(*b, "name").value_or(""));
  });
  Json out = Json::array();
  for (const Row* row : rows) out.push(as_read(r, *row));
  return MockResponse::ok(out);
}

MockResponse linkable_users(MockRequest& r) {
  r.require_cap(cap::hr_staff_create);
  // Gathers links from every employee row, terminated ones included. create_employee refuses a
  // user found on any row, so offering one of these here would lead to a conflict.
  std::set<std::string> linked;
  for (const Row& e : r.db->table("employees").view())
    if (auto u = text_of(e, "user_id")) linked.insert(*u);
  const auto org = r.org_id();
  const auto pinned = persona_branch_ids(r.persona);
  std::vector<const Row*> rows;
  for (const Row& u : r.db->table("users").view()) {
    if (text_of(u, "org_id") != org || !flag(u, "is_active")) continue;
    if (const Json* d = member(u, "deleted_at"); d != nullptr && !d->is_null()) continue;
    if (text_of(u, "role") == std::optional<std::string>("super_admin")) continue;
    if (linked.count(text_of(u, "id").value_or(""))) continue;
    if (pinned) {
      const auto b = text_of(u, "branch_id");
      // For a pinned caller a user without a branch is skipped too, since there is nothing to
      // match.
      if (!b || std::find(pinned->begin(), pinned->end(), *b) == pinned->end()) continue;
    }
    rows.push_back(&u);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return lower(text_of(*a, "name").value_or("")) < lower(text_of(*b, "name").value_or(""));
  });
  Json out = Json::array();
  for (const Row* u : rows) {
    Json o = Json::object();
    o.add("user_id", text_of(*u, "id").value_or(""));
    // Missing members are sent as null, so each entry has the same keys.
    for (const char* k : {"name", "role", "phone", "email"}) o.add(k, member(*u, k) ? *member(*u, k) : Json());
    out.push(std::move(o));
  }
  return MockResponse::ok(out);
}

MockResponse create_employee(MockRequest& r) {
  r.require_cap(cap::hr_staff_create);
  const Json body = r.json();
  const std::string org = employees_org_of(r);
  std::vector<std::string> branches;
  // Accepts a single branch_id, a branch_ids list, or both, with the single one first: b1 plus
  // [b2, b1] gives b1, b2.
  if (const Json* b = member(body, "branch_id"); b != nullptr && b->is_string()) branches.push_back(b->text());
  for (const auto& b : texts_of(member(body, "branch_ids"))) branches.push_back(b);
  branches = dedup(branches);
  if (branches.empty()) r.bad_request("Pick the branch they work at");
  check_branches(r, branches);
  // Asked again for each branch, so a caller cannot place someone at a branch where they lack the
  // capability. It follows check_branches, which has already turned away unknown branches.
  require_at(r, cap::hr_staff_create, branches);

  // Stays null when no user is linked. Otherwise it points into the users table and supplies the
  // defaults for name and phone, and the role and email, further down.
  const Row* user = nullptr;
  const auto user_id = employees_trimmed(member(body, "user_id"));
  if (user_id) {
    user = r.db->table("users").find(*user_id);
    if (user == nullptr || text_of(*user, "org_id") != std::optional<std::string>(org) ||
        (member(*user, "deleted_at") && !member(*user, "deleted_at")->is_null()) ||
        text_of(*user, "role") == std::optional<std::string>("super_admin"))
      r.not_found("User not found");
    for (const Row& e : r.db->table("employees").view())
      if (text_of(e, "user_id") == user_id) r.conflict("That user is already an employee.", std::string("ALREADY_EMPLOYEE"));
  }
  auto name = employees_trimmed(member(body, "name"));
  if (!name && user) name = employees_trimmed(member(*user, "name"));
  if (!name) r.bad_request("name is required");

  std::optional<std::string> phone;
  // A number sent in the body must be valid or the request fails. The linked user's own number is
  // a fallback, and if it cannot be read it is dropped without an error.
  if (employees_trimmed(member(body, "phone"))) {
    phone = clean_phone(r, member(body, "phone"));
  } else if (user) {
    if (auto p = text_of(*user, "phone")) {
      if (auto c = phone_canonical(*p)) phone = "+" + *c;
    }
  }
  const Json* access_in = member(body, "app_access");
  // When app_access is not sent as a boolean, having a phone decides it: a number turns access on,
  // no number leaves it off.
  const bool access = access_in != nullptr && access_in->is_bool() ? access_in->as_bool() : phone.has_value();
  // Has to come before the clash check, which dereferences the phone.
  if (access && !phone) r.bad_request("The staff app needs their WhatsApp number.");
  if (access && phone_taken(*r.db, org, *phone, "")) refuse_phone_taken(r, *phone);
  refuse_bad_salary(r, body);
  // A salary from a caller who may not edit pay everywhere is ignored, not refused: the employee
  // is created with a null salary.
  const auto salary = employees_everywhere(r, cap::hr_payroll_edit) ? whole_number(member(body, "base_salary_piastres"))
                                                          : std::nullopt;
  const auto dept_name = department_name(r, member(body, "department_id"));

  const std::string now = r.db->now_iso();
  Json row = Json::object();
  // The id is requested after all checks, so a refused request uses none up.
  row.add("id", r.db->new_id("employees"));
  row.add("org_id", org);
  row.add("user_id", json_or_null(user_id));
  row.add("name", *name);
  row.add("phone", json_or_null(phone));
  row.add("app_access", access);
  row.add("role", user ? json_or_null(text_of(*user, "role")) : Json());
  row.add("email", user ? json_or_null(text_of(*user, "email")) : Json());
  row.add("department_id", dept_name ? *member(body, "department_id") : Json());
  row.add("department_name", json_or_null(dept_name));
  row.add("employee_code", json_or_null(employees_trimmed(member(body, "employee_code"))));
  row.add("job_title", json_or_null(employees_trimmed(member(body, "job_title"))));
  // The sent date is stored as it came; without one, the hire date is today's date in Cairo.
  const auto hire = text_of(body, "hire_date");
  row.add("hire_date", hire ? Json(*hire) : Json(MockClock::cairo_date(r.now())));
  row.add("termination_date", Json());
  row.add("employment_status", "active");
  row.add("base_salary_piastres", salary ? Json(*salary) : Json());
  row.add("salary_set", salary.has_value());
  for (const char* k : {"national_id", "photo_url", "emergency_contact_name", "emergency_contact_phone", "notes"})
    row.add(k, Json());
  row.add("gender", json_or_null(employees_trimmed(member(body, "gender"))));
  row.add("pay_method", "cash");
  row.add("pay_account", Json());
  row.add("on_payroll", true);
  row.add("advance_cap_piastres", Json());
  row.add("advance_within_cap", true);
  row.add("pref_time", Json());
  row.add("cant_work_days", Json::array());
  row.add("branch_ids", texts_json(branches));
  row.add("device_model", Json());
  row.add("device_since", Json());
  row.add("device_last_seen", Json());
  row.add("created_at", now);
  row.add("updated_at", now);
  Row& stored = r.db->table("employees").insert(row, false);
  // Goes through as_read so that a creator without pay access gets the amounts hidden here as
  // well.
  return MockResponse::created(as_read(r, stored));
}

// Mostly a full replacement: a missing department, employee code, job title, hire date or note is
// cleared to null. Name, phone, app access, pay method, gender, branches and salary keep their
// stored value when left out.
MockResponse put_employee(MockRequest& r) {
  Row& row = employees_subject(r, r.param("employee_id"), cap::hr_staff_edit);
  const Json body = r.json();
  const std::string org = employees_org_of(r);
  // A body without a status means active, so such a request also brings back a suspended or
  // terminated employee.
  const std::string status = text_of(body, "employment_status").value_or("active");
  if (!is_status(status)) unknown_status(r, status);
  const auto termination = employees_trimmed(member(body, "termination_date"));
  // These two checks keep status and termination date in step: a date is present exactly when the
  // status is terminated.
  if (status == "terminated" && !termination) r.bad_request("A terminated employee needs a termination date");
  if (status != "terminated" && termination) r.bad_request("Only a terminated employee may carry a termination date");
  const auto dept_name = department_name(r, member(body, "department_id"));

  const auto stored_phone = text_of(row, "phone");
  // The old number and access are captured before the writes, because the decision on the paired
  // phone at the end compares against them.
  const auto old_canonical = stored_phone ? phone_canonical(*stored_phone) : std::nullopt;
  const bool old_access = flag(row, "app_access");
  std::optional<std::string> phone = stored_phone;
  std::optional<std::string> new_canonical = old_canonical;
  const Json* phone_in = member(body, "phone");
  // Null or a missing phone keeps the stored number, while a blank text counts as given and clears
  // it.
  const bool phone_given = phone_in != nullptr && !phone_in->is_null();
  if (phone_given) {
    phone = clean_phone(r, phone_in);
    // Drops the "+" that clean_phone put in front, so that both sides are compared in canonical
    // form and a number that is merely written differently does not count as a change.
    new_canonical = phone ? std::optional<std::string>(phone->substr(1)) : std::nullopt;
  }
  const Json* access_in = member(body, "app_access");
  bool access = access_in != nullptr && access_in->is_bool() ? access_in->as_bool() : old_access;
  // Overrides whatever the body asked for, and so also lifts the need for a phone number.
  if (status == "terminated") access = false;
  if (access && !phone) r.bad_request("The staff app needs their WhatsApp number.");
  if (access && phone_given && phone_taken(*r.db, org, *phone, text_of(row, "id").value_or("")))
    refuse_phone_taken(r, *phone);

  std::optional<std::vector<std::string>> branches;
  if (const Json* b = member(body, "branch_ids"); b != nullptr && !b->is_null()) {
    branches = dedup(texts_of(b));
    if (branches->empty()) r.bad_request("An employee works at one branch at least");
    check_branches(r, *branches);
    const auto stored = texts_of(member(row, "branch_ids"));
    // Collects the branches added or removed, and only those need the capability. With b1, b2
    // stored and b2, b3 sent, b3 and b1 are checked and b2 is not, so a caller may edit someone
    // who also works elsewhere as long as that branch is left alone.
    std::vector<std::string> changed;
    for (const auto& id : *branches)
      if (std::find(stored.begin(), stored.end(), id) == stored.end()) changed.push_back(id);
    for (const auto& id : stored)
      if (std::find(branches->begin(), branches->end(), id) == branches->end()) changed.push_back(id);
    require_at(r, cap::hr_staff_edit, changed);
  }
  refuse_bad_salary(r, body);
  const Json* name_in = member(body, "name");
  const auto name = employees_trimmed(name_in);
  // Leaving the name out or sending null keeps it; sending a blank or a non-text value is an
  // error.
  if (name_in != nullptr && !name_in->is_null() && !name) r.bad_request("name is required");

  // Every check passed: write.
  if (name) set_member(row, "name", Json(*name));
  set_member(row, "phone", json_or_null(phone));
  set_member(row, "app_access", Json(access));
  set_member(row, "department_id", dept_name ? *member(body, "department_id") : Json());
  set_member(row, "department_name", json_or_null(dept_name));
  set_member(row, "employee_code", json_or_null(employees_trimmed(member(body, "employee_code"))));
  set_member(row, "job_title", json_or_null(employees_trimmed(member(body, "job_title"))));
  const Json* hire = member(body, "hire_date");
  set_member(row, "hire_date", hire ? *hire : Json());
  set_member(row, "termination_date", json_or_null(termination));
  set_member(row, "employment_status", Json(status));
  for (const char* k : {"national_id", "photo_url", "emergency_contact_name", "emergency_contact_phone", "notes"})
    set_member(row, k, json_or_null(employees_trimmed(member(body, k))));
  if (auto pay = employees_trimmed(member(body, "pay_method"))) set_member(row, "pay_method", Json(*pay));
  // Callers without this right have their pay values ignored while the rest is saved. Null or text
  // as the salary leaves the stored amount, so this route can change a salary but not clear it.
  if (employees_everywhere(r, cap::hr_payroll_edit)) {
    if (auto salary = whole_number(member(body, "base_salary_piastres"))) set_member(row, "base_salary_piastres", Json(*salary));
    if (const Json* p = member(body, "on_payroll"); p != nullptr && p->is_bool()) set_member(row, "on_payroll", *p);
  }
  // Read back after the write above, so the flag reflects a salary that was just set.
  const Json* salary = member(row, "base_salary_piastres");
  set_member(row, "salary_set", Json(salary != nullptr && !salary->is_null()));
  if (member(body, "gender") != nullptr) set_member(row, "gender", json_or_null(employees_trimmed(member(body, "gender"))));
  // Looks at the row, not the body, so it must come after pay_method is written. Switching to cash
  // drops the account, even if the body sends one.
  if (text_of(row, "pay_method") == std::optional<std::string>("cash")) {
    set_member(row, "pay_account", Json());
  } else if (member(body, "pay_account") != nullptr) {
    set_member(row, "pay_account", json_or_null(employees_trimmed(member(body, "pay_account"))));
  }
  if (branches) set_member(row, "branch_ids", texts_json(*branches));
  set_member(row, "updated_at", Json(r.db->now_iso()));
  // The paired phone is released when the canonical number or the access changes, and on every
  // save that leaves the employee suspended or terminated. Other edits to active staff keep it.
  if (new_canonical != old_canonical || access != old_access || status != "active") revoke_devices(row);
  return MockResponse::ok(as_read(r, row));
}

// The row is kept and marked as ended. Repeating the call leaves the first termination date in
// place and just clears the device fields again.
MockResponse end_employee(MockRequest& r) {
  Row& row = employees_subject(r, r.param("employee_id"), cap::hr_staff_delete);
  if (text_of(row, "employment_status") != std::optional<std::string>("terminated")) {
    std::string today = MockClock::cairo_date(r.now());
    // Someone ended before their first day gets the hire date as termination date, so the end
    // never precedes the start. Comparing as text works because year-first, zero-padded dates sort
    // in calendar order.
    if (auto hire = text_of(row, "hire_date"); hire && *hire > today) today = *hire;
    set_member(row, "employment_status", Json("terminated"));
    set_member(row, "app_access", Json(false));
    set_member(row, "termination_date", Json(today));
    set_member(row, "updated_at", Json(r.db->now_iso()));
  }
  revoke_devices(row);
  return MockResponse::empty();
}

}  // namespace

// The handlers capture nothing and share state solely through the database they reach by r.db; the
// parameter db serves to load the seed rows.
void register_employees_mocks(MockServer& server, MockDb& db) {
  load_employees_seed(db);
  server.on("GET", "/staff/employees", list_employees);
  server.on("GET", "/staff/employees/linkable", linkable_users);
  server.on("GET", "/staff/employees/{employee_id}", [](MockRequest& r) {
    return MockResponse::ok(as_read(r, employees_subject(r, r.param("employee_id"), cap::hr_staff_read)));
  });
  server.on("POST", "/staff/employees", create_employee);
  server.on("PUT", "/staff/employees/{employee_id}", put_employee);
  server.on("DELETE", "/staff/employees/{employee_id}", end_employee);
  server.on("DELETE", "/staff/employees/{employee_id}/device", [](MockRequest& r) {
    // Clears the three device fields and nothing else: access, phone number and updated_at stay as
    // they were.
    revoke_devices(employees_subject(r, r.param("employee_id"), cap::hr_staff_edit));
    return MockResponse::empty();
  });

  server.on("GET", "/staff/departments", [](MockRequest& r) {
    r.require_cap(cap::hr_staff_read);
    const auto org = r.org_id();
    std::vector<const Row*> rows;
    for (const Row& d : r.db->table("departments").view())
      if (text_of(d, "org_id") == org) rows.push_back(&d);
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return lower(text_of(*a, "name").value_or("")) < lower(text_of(*b, "name").value_or(""));
    });
    Json out = Json::array();
    for (const Row* d : rows) out.push(department_as_read(*r.db, *d));
    return MockResponse::ok(out);
  });
  server.on("POST", "/staff/departments", [](MockRequest& r) {
    // Departments belong to the whole organisation, so a persona pinned to branches is refused
    // even if it holds the capability.
    employees_require_everywhere(r, cap::hr_staff_create);
    const Json body = r.json();
    const std::string name = department_write_name(r, body);
    const std::string now = r.db->now_iso();
    Json row = Json::object();
    row.add("id", r.db->new_id("departments"));
    row.add("org_id", employees_org_of(r));
    row.add("name", name);
    const Json* manager = member(body, "manager_user_id");
    // The sent value is stored as it is, which is sound only because department_write_name has
    // already matched it to a user of this organisation or let null through.
    row.add("manager_user_id", manager ? *manager : Json());
    row.add("manager_name", Json());
    row.add("employee_count", int64_t{0});
    row.add("created_at", now);
    row.add("updated_at", now);
    Json out = r.db->table("departments").insert(row, false);
    return MockResponse::created(out);
  });
  server.on("PATCH", "/staff/departments/{id}", [](MockRequest& r) {
    employees_require_everywhere(r, cap::hr_staff_edit);
    const Json body = r.json();
    const std::string name = department_write_name(r, body);
    Row* d = r.db->table("departments").find(r.param("id"));
    if (d == nullptr || text_of(*d, "org_id") != r.org_id()) r.not_found("Department not found");
    set_member(*d, "name", Json(name));
    const Json* manager = member(body, "manager_user_id");
    set_member(*d, "manager_user_id", manager ? *manager : Json());
    set_member(*d, "updated_at", Json(r.db->now_iso()));
    // Employee rows carry their own copy of the department name, so a rename has to be written to
    // each of them, terminated staff included, or reads would go on showing the old name.
    for (Row& e : r.db->table("employees").rows())
      if (text_of(e, "department_id") == std::optional<std::string>(r.param("id")))
        set_member(e, "department_name", Json(name));
    Json out = *d;
    set_member(out, "manager_name", Json());
    set_member(out, "employee_count", Json(int64_t{0}));
    return MockResponse::ok(out);
  });
  server.on("DELETE", "/staff/departments/{id}", [](MockRequest& r) {
    employees_require_everywhere(r, cap::hr_staff_delete);
    const std::string id = r.param("id");
    const auto org = r.org_id();
    // Terminated staff do not block the removal, and their rows keep the department's id and name
    // afterwards. An unknown id counts zero members here and falls through to the not-found answer
    // below.
    int64_t members = 0;
    for (const Row& e : r.db->table("employees").view()) {
      if (text_of(e, "org_id") == org && text_of(e, "department_id") == std::optional<std::string>(id) &&
          text_of(e, "employment_status") != std::optional<std::string>("terminated"))
        ++members;
    }
    if (members > 0)
      r.bad_request(std::to_string(members) + " employee(s) are still in this department — move them first");
    Row* d = r.db->table("departments").find(id);
    if (d == nullptr || text_of(*d, "org_id") != org) r.not_found("Department not found");
    r.db->table("departments").remove(id);
    return MockResponse::empty();
  });
}

}  // namespace palvo::app::mock
