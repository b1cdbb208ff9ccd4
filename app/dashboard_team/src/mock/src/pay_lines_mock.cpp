// Pay lines of the demo payroll: adding bonuses and deductions, deciding the
// ones that wait for the owner, stopping monthly lines, and correcting a
// deduction (override, waive, undo a waiver) while its month is open.

#include "palvo/capabilities.h"
#include "palvo/numbers.h"
#include "payroll_guards.h"

#include <cmath>

namespace palvo::app::mock {

using namespace payroll;

namespace {

// Any kind other than "bonus" maps to the deductions capability, so the kind has to be settled
// first: gate_kind tests it, and delete_line gets it as a literal from its route.
const char* cap_of(const std::string& kind) {
  return kind == "bonus" ? cap::hr_adjustments_create : cap::hr_deductions_create;
}

MockResponse pay_lines_coded(int status, const std::string& message, const char* code) {
  return MockResponse::error(status, message, coded_extras(code));
}

// Returns the capability it has just required, so a handler can hand the same one to subject() and
// a later denial names the right right. For an unknown kind no single capability applies: a
// persona holding neither is denied first, and one holding either is told that the kind is
// invalid.
const char* gate_kind(const MockRequest& r, const std::string& kind) {
  if (kind == "bonus" || kind == "deduction") {
    r.require_cap(cap_of(kind));
    return cap_of(kind);
  }
  if (!persona_can(r.persona, cap::hr_adjustments_create) && !persona_can(r.persona, cap::hr_deductions_create))
    r.fail(MockResponse::denied(cap::hr_adjustments_create));
  r.fail(pay_lines_coded(400, "kind is bonus or deduction", "ADJUSTMENT_KIND_INVALID"));
}

// The kind is part of the lookup, so a bonus id under the deduction path answers 404 like an
// unknown id. Adjustments are tied to an organization through their employee. The returned
// reference is the stored row: the handlers edit it with set_member and write nothing back.
Row& line_of(const MockRequest& r, const std::string& kind, const std::string& id) {
  Row* row = r.db->table("adjustments").find(id);
  if (row == nullptr || text_of(*row, "kind") != kind ||
      team_org_of_employee(*r.db, text_of(*row, "employee_id")) != r.org_id())
    r.fail(pay_lines_coded(404, "Adjustment not found", "ADJUSTMENT_NOT_FOUND"));
  return *row;
}

// Jumps from period to period, not day by day. With 2024-05-01 to 2024-05-31 approved, 2024-05-10
// becomes 2024-06-01, which is tested again on the next pass. After 24 passes the last day comes
// back untested, which is why add_line still runs assert_open on it.
std::string first_open_day(MockDb& db, const std::string& org, std::string day) {
  for (int i = 0; i < 24; ++i) {
    // This tests whether closed_at has a value, not the value itself: an approved but unpaid month
    // holds false and still counts as closed.
    if (!closed_at(db, org, day)) return day;
    for (const Row& p : db.table("payroll_periods").view()) {
      if (text_of(p, "org_id") != org) continue;
      const std::string end = text_of(p, "end_date").value_or("");
      if (in_window(day, text_of(p, "start_date").value_or(""), end)) {
        day = next_day(end);
        break;
      }
    }
  }
  return day;
}

Json out_of(MockDb& db, const Row& row) {
  Json o = Json::object();
  auto copy = [&](const char* k) {
    const Json* v = member(row, k);
    o.add(k, v ? *v : Json());
  };
  copy("id");
  const auto org = team_org_of_employee(db, text_of(row, "employee_id"));
  o.add("org_id", org ? Json(*org) : Json());
  for (const char* k : {"employee_id", "employee_name", "amount_piastres", "percent_of_base", "reason",
                        "effective_date", "source", "status", "recurring", "created_at"})
    copy(k);
  // The stored row gets no updated_at; the answer carries the moment it was built.
  o.add("updated_at", db.now_iso());
  for (const char* k : {"waived_at", "overridden_at", "original_amount_piastres"}) copy(k);
  return o;
}

// Every refusal comes before the insert, so a failed request leaves no row. The kind is gated
// first because the capability that subject() needs depends on it.
MockResponse add_line(MockRequest& r) {
  MockDb& db = *r.db;
  const Json body = r.json();
  const Json* kind_v = member(body, "kind");
  // A kind that is missing or not a text is turned into a text that matches neither kind, so it
  // ends in gate_kind's refusal like any other wrong one.
  const std::string kind = kind_v && kind_v->is_string() ? kind_v->text() : kind_v ? text_form(*kind_v) : "null";
  const char* capability = gate_kind(r, kind);
  Row& employee = subject(r, text_of(body, "employee_id"), capability);
  if (is_self(r, employee)) r.fail(pay_lines_coded(403, "You can't add pay lines for yourself.", "OWN_PAY_LINE"));
  const auto reason = trimmed(member(body, "reason"));
  if (!reason) r.fail(pay_lines_coded(400, "A reason is required", "REASON_REQUIRED"));
  const int64_t base = whole_of(employee, "base_salary_piastres");
  const auto amount = real_of(member(body, "amount_piastres"));
  const auto percent = real_of(member(body, "percent_of_base"));
  int64_t value = 0;
  // Exactly one of amount and percentage must be given. A percentage is for bonuses, above 0 and
  // up to 100: 12.5 percent of a 1,000,000 salary gives a value of 125,000. A missing or negative
  // salary counts as 0 here.
  if (amount && !percent && *amount > 0) {
    value = whole(member(body, "amount_piastres"));
  } else if (!amount && percent && kind == "bonus" && *percent > 0 && *percent <= 100) {
    value = palvo::numbers::whole_number<int64_t>(static_cast<double>(std::max<int64_t>(base, 0)) * *percent / 100.0);
  } else if (!amount && percent && kind == "deduction") {
    r.fail(pay_lines_coded(400, "A deduction is an amount, not a percentage", "DEDUCTION_IS_AN_AMOUNT"));
  } else {
    r.fail(pay_lines_coded(400, "Give a positive amount or a percentage (1–100)", "AMOUNT_OR_PERCENT_REQUIRED"));
  }
  const std::string org = org_of(r);
  // Only the default date is moved to an open day. A date sent by the client is kept as it is and
  // refused by assert_open if its month is closed.
  const std::string date = text_of(body, "effective_date").value_or(first_open_day(db, org, db.clock.today()));
  assert_open(r, org, date, "a pay line");
  // A persona that passes everywhere() has its line approved at once. For the others 100,000 is
  // still approved and 100,001 waits for decide_line; line_in leaves a pending line out of the
  // payslips.
  const std::string status = everywhere(r) ? "approved" : value > 100000 ? "pending" : "approved";
  Json row = Json::object();
  row.add("kind", kind);
  row.add("source", "manual");
  row.add("status", status);
  row.add("employee_id", text_of(employee, "id").value_or(""));
  row.add("employee_name", text_of(employee, "name").value_or(""));
  row.add("effective_date", date);
  row.add("value_piastres", value);
  // The amount stays null for a percentage line because compute_payslips prefers a numeric amount.
  // With null it works the percentage out again from the salary of that moment, while
  // value_piastres keeps the figure from creation.
  row.add("amount_piastres", percent ? Json() : Json(value));
  row.add("percent_of_base", percent ? *member(body, "percent_of_base") : Json());
  row.add("reason", *reason);
  const Json* rec = member(body, "recurring");
  row.add("recurring", rec != nullptr && rec->is_bool() && rec->as_bool());
  row.add("created_by", persona_user_id(r.persona));
  return MockResponse::created(db.table("adjustments").insert(row));
}

MockResponse decide_line(MockRequest& r) {
  const std::string kind = r.param("kind");
  const char* capability = gate_kind(r, kind);
  Row& line = line_of(r, kind, r.param("id"));
  const std::string status = text_of(line, "status").value_or("");
  // A line is decided once. Without this test a second call could turn an approved line into a
  // rejected one and overwrite who decided it.
  if (status != "pending") already_decided(r, status);
  subject(r, text_of(line, "employee_id"), capability);
  assert_open(r, org_of(r), text_of(line, "effective_date").value_or(""), "this pay line");
  // Holding the capability and seeing the employee is enough to reach this point but not to
  // decide; that also takes everywhere().
  if (!everywhere(r)) r.fail(MockResponse::denied(capability));
  const Json body = r.json();
  const Json* a = member(body, "approve");
  // Only a JSON true approves. A missing or non-boolean value counts as a rejection and therefore
  // needs a reason.
  const bool approve = a != nullptr && a->is_bool() && a->as_bool();
  const auto note = trimmed(member(body, "reason"));
  if (!approve && !note) r.fail(pay_lines_coded(400, "Say why you're rejecting it.", "REASON_REQUIRED"));
  set_member(line, "status", approve ? "approved" : "rejected");
  set_member(line, "decided_by", persona_user_id(r.persona));
  set_member(line, "decided_at", r.db->now_iso());
  set_member(line, "decision_note", note ? Json(*note) : Json());
  return MockResponse::ok(line);
}

// Stopping does not remove the line: it sets ends_on to the last day of the current period. With
// 2024-05-31 stored, line_in still counts the line for May and drops it for a period that starts
// on 2024-06-01. Looking up the current period may create its draft row.
MockResponse stop_line(MockRequest& r) {
  const std::string kind = r.param("kind");
  const char* capability = gate_kind(r, kind);
  Row& line = line_of(r, kind, r.param("id"));
  subject(r, text_of(line, "employee_id"), capability);
  const auto reason = trimmed(member(r.json(), "reason"));
  if (!reason) r.fail(pay_lines_coded(400, "Stopping a monthly line needs a reason", "REASON_REQUIRED"));
  const Json* rec = member(line, "recurring");
  // Running means recurring with no ends_on yet. A second stop is refused, so the first end date
  // and reason stay.
  if (!(rec && rec->is_bool() && rec->as_bool()) || !is_none(member(line, "ends_on")))
    r.fail(pay_lines_coded(409, "That isn't a running monthly line.", "NOT_A_RUNNING_LINE"));
  const std::string end = text_of(payroll_current_period(*r.db, org_of(r)), "end_date").value_or("");
  set_member(line, "ends_on", end);
  set_member(line, "stopped_at", r.db->now_iso());
  set_member(line, "stopped_by", persona_user_id(r.persona));
  set_member(line, "stop_reason", *reason);
  return MockResponse::ok(line);
}

// Common entry of override, waive and unwaive. It checks the capability, the row, the employee's
// visibility and the open month in that order, so those handlers can edit the returned row
// directly. The text in what only completes the closed-month message.
Row& deduction_for(const MockRequest& r, const std::string& id, const std::string& what) {
  r.require_cap(cap::hr_deductions_create);
  Row* row = r.db->table("adjustments").find(id);
  if (row == nullptr || text_of(*row, "kind") != std::optional<std::string>("deduction") ||
      team_org_of_employee(*r.db, text_of(*row, "employee_id")) != r.org_id())
    r.not_found("Deduction not found");
  subject(r, text_of(*row, "employee_id"), cap::hr_deductions_create);
  assert_open(r, org_of(r), text_of(*row, "effective_date").value_or(""), what);
  return *row;
}

MockResponse override_deduction(MockRequest& r) {
  Row& row = deduction_for(r, r.param("id"), "an override");
  const Json body = r.json();
  const auto reason = trimmed(member(body, "reason"));
  if (!reason) r.bad_request("An override needs a reason");
  const int64_t amount = whole(member(body, "amount_piastres"));
  if (amount < 0) r.bad_request("Amount cannot be negative");
  // A waived deduction takes no new amount while waived_at is set; unwaive_deduction clears that
  // field.
  if (!is_none(member(row, "waived_at")))
    r.fail(pay_lines_coded(409, "This deduction was waived — a waiver is final.", "WAIVER_FINAL"));
  const int64_t current = whole_of(row, "amount_piastres");
  // Only the size of a raise is limited, and lowering is not. From 50,000 a limited persona may go
  // to 150,000, a raise of exactly 100,000, but not to 150,001.
  if (amount > current && !everywhere(r) && amount - current > 100000)
    r.fail(pay_lines_coded(403, "Raising this deduction is above your limit — the owner can override it.", "ABOVE_LIMIT"));
  // Only the first correction records the original. Going from 50,000 to 30,000 and then 40,000
  // leaves 50,000 here.
  if (is_none(member(row, "original_amount_piastres"))) set_member(row, "original_amount_piastres", current);
  set_member(row, "amount_piastres", amount);
  set_member(row, "value_piastres", amount);
  set_member(row, "overridden_at", r.db->now_iso());
  set_member(row, "override_reason", *reason);
  return MockResponse::ok(out_of(*r.db, row));
}

// The amount is left untouched. The payslip still lists the line, marked as waived, and
// compute_payslips keeps it out of the deduction total.
MockResponse waive_deduction(MockRequest& r) {
  Row& row = deduction_for(r, r.param("id"), "a waiver");
  const auto reason = trimmed(member(r.json(), "reason"));
  if (!reason) r.bad_request("A waiver needs a reason");
  if (!is_none(member(row, "waived_at"))) r.not_found("Deduction not found, or already waived");
  if (is_none(member(row, "original_amount_piastres"))) {
    const Json* amount = member(row, "amount_piastres");
    set_member(row, "original_amount_piastres", amount ? *amount : Json());
  }
  set_member(row, "waived_at", r.db->now_iso());
  set_member(row, "waive_reason", *reason);
  return MockResponse::ok(out_of(*r.db, row));
}

// Clearing waived_at is what makes the deduction count again, since its amount never changed.
// original_amount_piastres stays, so a later override does not record a new original.
MockResponse unwaive_deduction(MockRequest& r) {
  Row& row = deduction_for(r, r.param("id"), "undoing a waiver");
  const auto reason = trimmed(member(r.json(), "reason"));
  if (!reason) r.bad_request("Undoing a waiver needs a reason");
  if (is_none(member(row, "waived_at"))) r.fail(pay_lines_coded(409, "This deduction is not waived.", "NOT_WAIVED"));
  set_member(row, "waived_at", Json());
  set_member(row, "waive_reason", Json());
  set_member(row, "unwaive_reason", *reason);
  return MockResponse::ok(out_of(*r.db, row));
}

MockResponse delete_line(MockRequest& r, const std::string& kind) {
  const char* capability = cap_of(kind);
  r.require_cap(capability);
  const std::string id = r.param("id");
  Row* row = r.db->table("adjustments").find(id);
  if (row == nullptr || text_of(*row, "kind") != kind ||
      team_org_of_employee(*r.db, text_of(*row, "employee_id")) != r.org_id())
    r.not_found("Adjustment not found");
  subject(r, text_of(*row, "employee_id"), capability);
  // Lines from any other source have to be waived or overridden, which keeps the row and its
  // reason.
  if (text_of(*row, "source") != std::optional<std::string>("manual"))
    r.fail(pay_lines_coded(409, "A rule-made line is never deleted: waive or override it, with a reason.", "RULE_LINE_NOT_DELETED"));
  assert_open(r, org_of(r), text_of(*row, "effective_date").value_or(""), "a pay line");
  r.db->table("adjustments").remove(id);
  return MockResponse::empty();
}

}  // namespace

void register_pay_line_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("POST", "/staff/adjustments", add_line);
  server.on("PATCH", "/staff/adjustments/{kind}/{id}/decision", decide_line);
  server.on("POST", "/staff/adjustments/{kind}/{id}/stop", stop_line);
  server.on("PATCH", "/staff/payroll/deductions/{id}/override", override_deduction);
  server.on("PATCH", "/staff/payroll/deductions/{id}/waive", waive_deduction);
  server.on("PATCH", "/staff/payroll/deductions/{id}/unwaive", unwaive_deduction);
  // delete_line needs the kind as a second argument, so the two delete routes wrap it and fix the
  // kind, where the decision and stop routes read it from the path.
  server.on("DELETE", "/staff/payroll/bonuses/{id}", [](MockRequest& r) { return delete_line(r, "bonus"); });
  server.on("DELETE", "/staff/payroll/deductions/{id}", [](MockRequest& r) { return delete_line(r, "deduction"); });
}

}  // namespace palvo::app::mock
