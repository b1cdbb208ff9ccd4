// Salary advances (lent against future pay, paid back in monthly
// installments within a cap of half the salary unless the owner allows more)
// and expense advances (money handed over for the business's purchases).

#include "palvo/capabilities.h"
#include "palvo/numbers.h"
#include "payroll_guards.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::mock {

using namespace payroll;

namespace {

// Only builds the refusal; nothing stops until the caller hands it to r.fail. The handlers below
// go on to dereference rows and optionals they have just tested, so they depend on r.fail not
// returning.
MockResponse advances_coded(int status, const std::string& message, const char* code, std::optional<Json> vars = std::nullopt) {
  return MockResponse::error(status, message, coded_extras(code, std::move(vars)));
}

// The most this employee may owe at once, in piastres. A negative base counts as 0, and adding 50
// before dividing by 100 rounds the half up: a base of 101 gives (5050 + 50) / 100 = 51.
int64_t cap_of_employee(const Row& e) {
  const int64_t base = std::max<int64_t>(whole_of(e, "base_salary_piastres"), 0);
  return (base * 50 + 50) / 100;  // half, rounded half away from zero
}

// Sums what is left to repay over the employee's pending and approved advances. Pending ones count
// too, so several open requests cannot each pass the cap on their own; rows with another status,
// such as rejected, add nothing even though they keep a remaining amount.
int64_t outstanding_of(MockDb& db, const std::string& employee_id) {
  int64_t sum = 0;
  for (const Row& a : db.table("salary_advances").view()) {
    if (text_of(a, "employee_id") != employee_id) continue;
    const auto s = text_of(a, "status");
    if (s == std::optional<std::string>("pending") || s == std::optional<std::string>("approved"))
      sum += whole_of(a, "remaining_piastres");
  }
  return sum;
}

// Returns quietly when the advance is allowed, else fails with 409. `prior` is the part of the
// outstanding sum that `amount` replaces: 0 for a new advance, the requested amount for one under
// review, which would otherwise be counted twice.
void cap_check(const MockRequest& r, const Row& employee, int64_t amount, int64_t prior) {
  const int64_t cap = cap_of_employee(employee);
  const int64_t outstanding = outstanding_of(*r.db, text_of(employee, "id").value_or(""));
  // Landing exactly on the cap passes. With a cap of 300000, 250000 outstanding and a pending
  // 100000 raised to 200000, the sum is 250000 + 200000 - 100000 = 350000, which is over.
  if (outstanding + amount - prior <= cap) return;
  if (everywhere(r)) return;
  Json vars = Json::object();
  vars.add("over_cap", true);
  // The cap is half the salary, so a figure in the refusal would let the caller work out the pay.
  // Those who may not read payroll get the message without one.
  if (!persona_can(r.persona, cap::hr_payroll_read))
    r.fail(advances_coded(409, "That's over the advance cap. Only the owner can approve it.", "ADVANCE_OVER_CAP", vars));
  // The largest amount that would still pass, never below 0 when the cap is already exceeded. In
  // the example above it is 300000 + 100000 - 250000 = 150000 piastres, told as 1500 EGP; a part
  // of a pound is dropped, so the amount named never goes over the cap.
  const int64_t more = std::clamp<int64_t>(cap + prior - outstanding, 0, int64_t{1} << 53);
  vars.add("more_piastres", more);
  vars.add("more_egp", more / 100);
  r.fail(advances_coded(409, "That's over the advance cap — at most " + std::to_string(more / 100) + " EGP more; the owner can approve it.",
               "ADVANCE_OVER_CAP", vars));
}

// Checks both numbers before dividing, so a count of 0 never reaches the division. The share is
// rounded up so that the installments cover the whole amount: 1000 over 3 gives 1002 / 3 = 334,
// where 333 would leave 1 unpaid.
int64_t installment(const MockRequest& r, int64_t amount, int64_t installments) {
  if (amount <= 0) r.bad_request("Amount must be positive");
  if (installments < 1 || installments > 24) r.bad_request("Installments must be between 1 and 24");
  return (amount + installments - 1) / installments;
}

// Reads an optional whole number from a body. A missing or non-numeric value takes the fallback
// and a fraction is cut toward zero (2.9 gives 2). A number too large for 64 bits becomes 0, not
// the fallback, so that installment() refuses it.
int64_t cut(const Json* v, int64_t fallback) {
  if (v == nullptr || !v->is_number()) return fallback;
  if (auto i = v->as_i64()) return *i;
  const double d = v->as_double().value_or(0);
  return std::isfinite(d) && std::fabs(d) < 9e18 ? palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero) : 0;
}

// The reply for one advance. The outstanding sum and the cap verdict belong to the employee as a
// whole and are worked out anew on each read, replacing whatever the row stores under those names.
// The cap itself is null for callers who may not read payroll; without an employee row both sums
// are 0.
Json advance_out(const MockRequest& r, const Row& row) {
  const Row* e = team_employee_row(*r.db, text_of(row, "employee_id"));
  const int64_t cap = e ? cap_of_employee(*e) : 0;
  const int64_t outstanding = e ? outstanding_of(*r.db, text_of(*e, "id").value_or("")) : 0;
  Json out = wire(row);
  set_member(out, "outstanding_piastres", outstanding);
  set_member(out, "within_cap", outstanding <= cap);
  set_member(out, "cap_piastres", persona_can(r.persona, cap::hr_payroll_read) ? Json(cap) : Json());
  return out;
}

MockResponse list_advances(MockRequest& r) {
  r.require_any_cap({cap::hr_payroll_read, cap::hr_advances_decide});
  MockDb& db = *r.db;
  QueryOptions q;
  const auto org = r.org_id();
  const auto employee = given_q(r, "employee_id");
  q.filters = {{"org_id", org ? Json(*org) : Json()}, {"employee_id", employee ? Json(*employee) : Json()}};
  q.where = [&](const Row& row) { return team_sees_employee(r, db, text_of(row, "employee_id")); };
  Json out = Json::array();
  for (const Row* row : db.table("salary_advances").query(q, std::string("-created_at"))) out.push(advance_out(r, *row));
  return MockResponse::ok(out);
}

// Records an advance already agreed on: the row is stored as approved, with the caller as its
// decider, and never passes through review_advance. That is why the self check and the cap check
// both happen here, before the insert.
MockResponse record_advance(MockRequest& r) {
  r.require_cap(cap::hr_advances_decide);
  const Json body = r.json();
  Row& employee = subject(r, text_of(body, "employee_id"), cap::hr_advances_decide);
  if (is_self(r, employee)) r.fail(advances_coded(403, "Someone else has to record your advance.", "OWN_ADVANCE"));
  const int64_t amount = whole(member(body, "amount_piastres"));
  const int64_t count = cut(member(body, "installments"), 1);
  // Runs before the cap check, which therefore only sees a positive amount.
  const int64_t monthly = installment(r, amount, count);
  cap_check(r, employee, amount, 0);
  const auto reason = trimmed(member(body, "reason"));
  Json row = Json::object();
  row.add("org_id", org_of(r));
  row.add("employee_id", text_of(employee, "id").value_or(""));
  row.add("employee_name", text_of(employee, "name").value_or(""));
  row.add("amount_piastres", amount);
  row.add("installments", count);
  row.add("monthly_installment_piastres", monthly);
  row.add("remaining_piastres", amount);
  // These two are placeholders; advance_out replaces them with computed values in replies.
  row.add("outstanding_piastres", 0);
  row.add("within_cap", true);
  row.add("status", "approved");
  row.add("reason", reason ? Json(*reason) : Json());
  row.add("decided_by", persona_user_id(r.persona));
  row.add("decided_at", r.db->now_iso());
  const Row& stored = r.db->table("salary_advances").insert(row);
  // Built after the insert, so the outstanding sum in the reply already includes this advance.
  return MockResponse::created(advance_out(r, stored));
}

MockResponse review_advance(MockRequest& r) {
  r.require_cap(cap::hr_advances_decide);
  Row* row = r.db->table("salary_advances").find(r.param("id"));
  // An advance of another organisation gets the same 404 as one that does not exist.
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(advances_coded(404, "Advance not found", "ADVANCE_NOT_FOUND"));
  const std::string status = text_of(*row, "status").value_or("");
  if (status != "pending") already_decided(r, status);
  Row& employee = subject(r, text_of(*row, "employee_id"), cap::hr_advances_decide);
  if (is_self(r, employee)) r.fail(advances_coded(403, "Someone else has to decide your advance.", "OWN_ADVANCE"));
  const Json body = r.json();
  const int64_t requested = whole_of(*row, "amount_piastres");
  // The decider may change the amount and the number of installments; whatever the body leaves out
  // stays as requested. Both are validated on a rejection too.
  const int64_t amount = cut(member(body, "amount_piastres"), requested);
  const int64_t count = cut(member(body, "installments"), whole_of(*row, "installments"));
  const int64_t monthly = installment(r, amount, count);
  const Json* a = member(body, "approve");
  // Only a JSON true approves. A missing `approve`, or one of another type, is a rejection and so
  // needs a note.
  const bool approve = a != nullptr && a->is_bool() && a->as_bool();
  auto note = trimmed(member(body, "reason"));
  if (!note) note = trimmed(member(body, "note"));
  if (!approve && !note) r.fail(advances_coded(400, "Say why you're rejecting it.", "REASON_REQUIRED"));
  // The row is still pending here, so outstanding_of counts it, and passing `requested` as prior
  // takes it out again. This has to stay ahead of the writes below, which change the status and
  // the amounts the sum reads.
  if (approve) cap_check(r, employee, amount, requested);
  const std::string now = r.db->now_iso();
  set_member(*row, "status", approve ? "approved" : "rejected");
  set_member(*row, "amount_piastres", amount);
  // Repayment starts from the decided amount, not the requested one.
  set_member(*row, "remaining_piastres", amount);
  set_member(*row, "installments", count);
  set_member(*row, "monthly_installment_piastres", monthly);
  set_member(*row, "decided_by", persona_user_id(r.persona));
  set_member(*row, "decided_at", now);
  set_member(*row, "decision_note", note ? Json(*note) : Json());
  set_member(*row, "updated_at", now);
  return MockResponse::ok(advance_out(r, *row));
}

MockResponse list_expenses(MockRequest& r) {
  r.require_any_cap({cap::hr_payroll_read, cap::hr_expense_advances_log});
  const auto branch = given_q(r, "branch_id");
  if (branch && !persona_sees_branch(r.persona, *branch)) r.fail(MockResponse::denied(cap::hr_payroll_read));
  MockDb& db = *r.db;
  QueryOptions q;
  const auto employee = given_q(r, "employee_id");
  q.filters = {{"employee_id", employee ? Json(*employee) : Json()},
               {"branch_id", branch ? Json(*branch) : Json()}};
  q.where = [&](const Row& row) { return team_sees_employee(r, db, text_of(row, "employee_id")); };
  std::vector<Row*> rows = db.table("expense_advances").query(q);
  // Latest day handed over first, then latest created for the same day.
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    const int c = compare_json(member(*a, "given_on"), member(*b, "given_on"));
    if (c != 0) return c > 0;
    return compare_json(member(*a, "created_at"), member(*b, "created_at")) > 0;
  });
  Json out = Json::array();
  // The limit applies after the visibility filter and the sort, so the rows left out are the
  // oldest the caller could see.
  for (size_t i = 0; i < rows.size() && i < 300; ++i) out.push(*rows[i]);
  return MockResponse::ok(out);
}

// The name on the employee row linked to the persona's user; the persona's own name without one.
std::string display_name(MockDb& db, Persona p) {
  const std::string& user = persona_user_id(p);
  for (const Row& e : db.table("employees").view())
    if (text_of(e, "user_id") == user) return text_of(e, "name").value_or(persona_name(p));
  return persona_name(p);
}

MockResponse log_expense(MockRequest& r) {
  r.require_cap(cap::hr_expense_advances_log);
  MockDb& db = *r.db;
  const Json body = r.json();
  Row& employee = subject(r, text_of(body, "employee_id"), cap::hr_expense_advances_log);
  std::optional<std::string> branch = text_of(body, "branch_id");
  // A branch named in the body must belong to the organisation, and the caller must hold the
  // capability there. Without one, the employee's first branch is used, and the row's branch is
  // null when there is none.
  if (branch) {
    if (team_org_of_branch(db, branch) != r.org_id()) r.not_found("Branch not found");
    r.require_cap(cap::hr_expense_advances_log, branch);
  } else if (const Json* ids = member(employee, "branch_ids"); ids && ids->is_array() && !ids->items().empty() &&
                                                              ids->items().front().is_string()) {
    branch = ids->items().front().text();
  }
  const auto via = text_of(body, "via");
  if (via != std::optional<std::string>("safe") && via != std::optional<std::string>("bank"))
    r.fail(advances_coded(400, "via is safe or bank — a till pay-out is tagged on the till itself", "EXPENSE_VIA_INVALID"));
  const int64_t amount = whole(member(body, "amount_piastres"));
  if (amount < 1) r.fail(advances_coded(400, "Amount must be positive", "AMOUNT_NOT_POSITIVE"));
  const auto purpose = trimmed(member(body, "purpose"));
  if (!purpose) r.fail(advances_coded(400, "Say what it's for", "PURPOSE_REQUIRED"));
  const std::string today = db.clock.today();
  const std::string given = text_of(body, "given_on").value_or(today);
  // Comparing the texts compares the dates, since "YYYY-MM-DD" sorts in calendar order. Today
  // itself is accepted.
  if (given > today) r.fail(advances_coded(400, "The date can't be in the future", "DATE_IN_FUTURE"));
  Json row = Json::object();
  row.add("employee_id", text_of(employee, "id").value_or(""));
  row.add("employee_name", text_of(employee, "name").value_or(""));
  row.add("branch_id", branch ? Json(*branch) : Json());
  row.add("amount_piastres", amount);
  row.add("purpose", *purpose);
  row.add("via", *via);
  row.add("given_on", given);
  row.add("handed_by", persona_user_id(r.persona));
  row.add("handed_by_name", display_name(db, r.persona));
  return MockResponse::created(db.table("expense_advances").insert(row));
}

// The gate shared by removing and reassigning an expense advance; it returns the row only once
// every check has passed. The row carries no organisation of its own, so that is found through its
// employee. The open check uses the day the money was given, not the day of the correction.
Row& for_correction(const MockRequest& r, const std::string& id, const std::optional<std::string>& reason) {
  if (!everywhere(r)) r.fail(advances_coded(403, "Only the owner corrects an expense advance.", "OWNER_ONLY"));
  Row* row = r.db->table("expense_advances").find(id);
  if (row == nullptr || team_org_of_employee(*r.db, text_of(*row, "employee_id")) != r.org_id())
    r.not_found("Expense advance not found");
  if (!reason) r.fail(advances_coded(400, "Say why you're correcting it.", "REASON_REQUIRED"));
  assert_open(r, org_of(r), text_of(*row, "given_on").value_or(""), "this expense advance");
  return *row;
}

MockResponse clear_expense(MockRequest& r) {
  std::optional<std::string> reason;
  // The reason comes from the query string here, not from a body, and is wrapped as Json because
  // trimmed() takes a Json pointer.
  if (auto q = given_q(r, "reason")) {
    Json t(*q);
    reason = trimmed(&t);
  }
  // Called for its checks alone, so it must come before the removal.
  for_correction(r, r.param("id"), reason);
  r.db->table("expense_advances").remove(r.param("id"));
  return MockResponse::empty();
}

// Moves the expense to another active employee of the same organisation. Only the employee's id
// and name change; the branch, amount and date stay as logged.
MockResponse reassign_expense(MockRequest& r) {
  const Json body = r.json();
  Row& row = for_correction(r, r.param("id"), trimmed(member(body, "reason")));
  const auto target_id = text_of(body, "employee_id");
  Row* target = team_employee_row(*r.db, target_id);
  if (target == nullptr || text_of(*target, "org_id") != r.org_id())
    r.fail(advances_coded(404, "Employee not found", "EMPLOYEE_NOT_FOUND"));
  // A missing status reads as "", which is refused like any status other than active.
  const std::string status = text_of(*target, "employment_status").value_or("");
  if (status != "active") {
    Json vars = Json::object();
    vars.add("status", status);
    r.fail(advances_coded(403, "That person isn't an active employee.", "EMPLOYEE_INACTIVE", vars));
  }
  if (text_of(row, "employee_id") == target_id) r.bad_request("It's already theirs.");
  set_member(row, "employee_id", text_of(*target, "id").value_or(""));
  // The row keeps its own copy of the name, so it has to change together with the id.
  set_member(row, "employee_name", text_of(*target, "name").value_or(""));
  return MockResponse::ok(row);
}

}  // namespace

// The database parameter goes unused because each handler takes its database from the request.
void register_advance_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/staff/payroll/advances", list_advances);
  server.on("POST", "/staff/advances/record", record_advance);
  server.on("PATCH", "/staff/advances/{id}/review", review_advance);
  server.on("GET", "/staff/expense-advances", list_expenses);
  server.on("POST", "/staff/expense-advances", log_expense);
  server.on("DELETE", "/staff/expense-advances/{id}", clear_expense);
  server.on("PATCH", "/staff/expense-advances/{id}", reassign_expense);
}

}  // namespace palvo::app::mock
