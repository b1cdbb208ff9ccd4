// What waits for a manager in the demo service: staff requests as the caller
// sees them (their own, decidable, waiting for the owner, in a closed month)
// and their decisions; shift swaps, open-shift claims, covers and overtime
// with theirs. Nobody decides what they are part of, nothing already decided
// is decided again, and an approval dated in an approved or paid payroll
// month is refused. Every check runs before the first write.

#include "payroll_guards.h"
#include "request_rules.h"

#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

using payroll::cleaned;
using payroll::coded_extras;
using requests::is_decider;
using requests::is_own;
using requests::outranks;
using requests::require_open;
using requests::span_closed;

// Ends the request with a status, a message and a machine-readable code. Being noreturn, it lets a
// handler test a pointer for null, call this, and dereference the pointer on the next line.
[[noreturn]] void coded(const MockRequest& r, int status, const char* code, const std::string& message,
                        std::optional<Json> vars = std::nullopt) {
  r.fail(MockResponse::error(status, message, coded_extras(code, std::move(vars))));
}

// Carries the status as data beside the English message, so a caller can build its own wording
// from it.
Json status_vars(const std::string& status) {
  Json v = Json::object();
  v.add("status", status);
  return v;
}

// Shared by swaps, claims and overtime. Staff requests answer with their own code,
// REQUEST_ALREADY_DECIDED, because their wording depends on which change was asked for.
[[noreturn]] void already_decided(const MockRequest& r, const std::string& status) {
  coded(r, 409, "ALREADY_DECIDED", "This was already decided (" + status + ").", status_vars(status));
}

// The employees linked to the caller's sign-in.
std::set<std::string> mine(const MockRequest& r) {
  // A set, since more than one employee row may carry the same user id. It stays empty for a
  // caller with no employee row, and then none of the "part of it" refusals apply.
  std::set<std::string> out;
  // Must come before the loop, which reads the employees table.
  load_people_tables(*r.db);
  const std::string& user = persona_user_id(r.persona);
  for (const Row& e : r.db->table("employees").view())
    if (text_of(e, "user_id") == user) out.insert(text_of(e, "id").value_or(""));
  return out;
}

// Only a JSON true approves. A missing, null or non-boolean value counts as a rejection, so
// {"approve": "true"} rejects.
bool approve_of(const MockRequest& r) {
  const Json* a = member(r.json(), "approve");
  return a != nullptr && a->is_bool() && a->as_bool();
}

// ---- Requests: who decides ----------------------------------------------------------------------

bool may_decide(const MockRequest& r, const Row& request, const Row* employee) {
  // Gives as a yes or no what the decision handler enforces with separate errors: not one's own,
  // the edit right, an employee the caller sees, and rank. A rule changed here has to change there
  // too, or the list offers decisions that are then refused.
  const auto id = text_of(request, "employee_id");
  if (is_own(r, employee) || !persona_can(r.persona, cap::hr_leave_edit) || !team_sees_employee(r, *r.db, id)) return false;
  // Rank matters only when the employee is a decider too; anyone else's request needs just the
  // checks above.
  return !is_decider(employee) || outranks(r, employee);
}

// A request without an end date covers one day: on_date 2024-05-03 alone gives the span 2024-05-03
// to 2024-05-03. With neither date the result is an empty string.
std::string span_end(const Row& row) {
  return text_of(row, "end_date").value_or(text_of(row, "on_date").value_or(""));
}

// Adds the flags that depend on who is asking to a copy of the row, so nothing caller-specific is
// written to the table. A non-null is_own, can_decide or to_owner already stored on the row wins
// over the computed one; month_closed is computed on each call.
Json for_caller(const MockRequest& r, const Row& row) {
  Json out = payroll::wire(row);
  const Row* employee = team_employee_row(*r.db, text_of(row, "employee_id"));
  // Compared with an optional, so a row without a status is simply not pending.
  const bool pending = text_of(row, "status") == "pending";
  if (!member(row, "is_own") || member(row, "is_own")->is_null()) set_member(out, "is_own", is_own(r, employee));
  if (!member(row, "can_decide") || member(row, "can_decide")->is_null())
    set_member(out, "can_decide", pending && may_decide(r, row, employee));
  // The whole span is tested, not just its first day, because a leave can run from one payroll
  // month into the next.
  set_member(out, "month_closed", span_closed(*r.db, text_of(row, "org_id").value_or(""), text_of(row, "on_date").value_or(""),
                                              span_end(row))
                                      .has_value());
  if (!member(row, "to_owner") || member(row, "to_owner")->is_null()) set_member(out, "to_owner", pending && is_decider(employee));
  return out;
}

// Looks among the employees first and falls back to the persona. An employee row that matches but
// has no name ends the search with no name; the persona is not tried then.
std::optional<std::string> name_of_user(MockDb& db, const std::string& user) {
  for (const Row& e : db.table("employees").view())
    if (text_of(e, "user_id") == user) return text_of(e, "name");
  if (const auto p = persona_by_user_id(user)) return persona_name(*p);
  return std::nullopt;
}

}  // namespace

// The decision handlers share one shape: find the row, answer 404 when it is absent or belongs to
// another organisation, copy it, run the checks on the copy, then write. Keep new checks above the
// first roster change or table update, so a refusal leaves the tables as they were.
void register_approvals_mocks(MockServer& server, MockDb& /*db*/) {
  // ---- Staff requests ---------------------------------------------------------------------------
  server.on("GET", "/staff/requests", [](MockRequest& r) {
    r.require_cap(cap::hr_leave_read);
    static const std::vector<std::string> statuses = {"pending", "approved", "rejected", "cancelled"};
    static const std::vector<std::string> kinds = {"leave", "late_arrival", "early_departure", "excuse", "mission", "correction"};
    // A misspelt status gets an error that lists the accepted words, where an unchecked filter
    // would look like an empty result.
    if (const auto s = r.q("status"); s && std::find(statuses.begin(), statuses.end(), *s) == statuses.end())
      coded(r, 400, "STATUS_UNKNOWN", "Unknown status '" + *s + "' — expected pending, approved, rejected, or cancelled",
            status_vars(*s));
    if (const auto k = r.q("kind"); k && std::find(kinds.begin(), kinds.end(), *k) == kinds.end()) {
      Json vars = Json::object();
      vars.add("kind", *k);
      coded(r, 400, "REQUEST_KIND_UNKNOWN",
            "Unknown request kind '" + *k + "' — expected one of leave, late_arrival, early_departure, excuse, mission, correction",
            vars);
    }
    MockDb& db = *r.db;
    const auto org = r.org_id();
    const auto from = r.q("from");
    const auto to = r.q("to");
    // A parameter that was not sent becomes a null filter value.
    auto value = [&](const char* key) { return r.q(key) ? Json(*r.q(key)) : Json(); };
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},
                 {"employee_id", value("employee_id")},
                 {"kind", value("kind")},
                 {"status", value("status")}};
    // Keeps requests whose span overlaps the asked range, not only those starting in it. A leave
    // from 2024-03-28 to 2024-04-02 is listed for from=2024-04-01, since its end is not before
    // that day. Comparing text works because yyyy-mm-dd sorts in calendar order.
    q.where = [&](const Row& row) {
      if (from && span_end(row) < *from) return false;
      if (to && text_of(row, "on_date").value_or("") > *to) return false;
      return team_sees_employee(r, db, text_of(row, "employee_id"));
    };
    std::vector<Row*> rows = db.table("staff_requests").query(q);
    // Pending requests come first, then the latest on_date, then the latest created_at. The stable
    // sort leaves full ties in the order the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const bool pa = text_of(*a, "status") == "pending", pb = text_of(*b, "status") == "pending";
      if (pa != pb) return pa;
      const auto da = text_of(*a, "on_date").value_or(""), db_ = text_of(*b, "on_date").value_or("");
      if (da != db_) return da > db_;
      return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
    });
    Json out = Json::array();
    for (const Row* row : rows) out.push(for_caller(r, *row));
    return MockResponse::ok(out);
  });

  server.on("PATCH", "/staff/requests/{id}/decision", [](MockRequest& r) {
    const Json body = r.json();
    const std::string decision = text_of(body, "status").value_or("");
    // Cancelling is let through here because people may withdraw their own request without the
    // edit right. For somebody else's request the right is demanded further down, once the owner
    // of the request is known.
    if (decision != "cancelled") r.require_cap(cap::hr_leave_edit);
    if (decision != "approved" && decision != "rejected" && decision != "cancelled")
      coded(r, 400, "STATUS_UNKNOWN", "Unknown decision '" + decision + "' — expected approved, rejected, or cancelled",
            status_vars(decision));
    MockDb& db = *r.db;
    const Row* found = db.table("staff_requests").find(r.param("id"));
    // A request of another organisation gets the same answer as one that does not exist, so its id
    // reveals nothing.
    if (found == nullptr || text_of(*found, "org_id") != r.org_id()) coded(r, 404, "REQUEST_NOT_FOUND", "Request not found");
    // The checks and the patch work from this copy, which keeps the status as it was before the
    // update.
    const Row row = *found;
    const auto employee_id = text_of(row, "employee_id");
    const Row* employee = team_employee_row(db, employee_id);
    const bool own = is_own(r, employee);
    // Withdrawing one's own request skips this whole block. Approving or rejecting it does not,
    // and ends at OWN_REQUEST.
    if (!(decision == "cancelled" && own)) {
      r.require_cap(cap::hr_leave_edit);
      if (!team_sees_employee(r, db, employee_id)) r.fail(MockResponse::denied(cap::hr_leave_edit));
      // Nobody decides their own request, whatever rights they hold.
      if (own) coded(r, 403, "OWN_REQUEST", "Your own requests are decided by someone above you.");
      if (is_decider(employee) && !outranks(r, employee))
        coded(r, 403, "MANAGER_REQUEST_ABOVE", "A manager's own request is decided by someone above them, usually the owner.");
    }
    const auto note = cleaned(member(body, "note"));
    const std::string status = text_of(row, "status").value_or("");
    const std::string kind = text_of(row, "kind").value_or("");
    if (decision == "cancelled") {
      // Only withdrawing one's own undecided request goes without a note. This runs before the
      // test for an already decided request, so cancelling someone else's rejected request without
      // a note asks for the note first.
      if ((!own || status == "approved") && !note)
        coded(r, 400, "CANCEL_REASON_REQUIRED",
              status == "approved" ? "Say why this approved request is cancelled" : "Say why you are cancelling someone else's request",
              status_vars(status));
      if (status == "approved" && kind == "correction")
        coded(r, 409, "CORRECTION_APPLIED",
              "An approved correction has already rewritten the punch — correct the attendance record instead");
    }
    const Json* paid = member(body, "is_paid");
    // Null or text counts as not given. An approved leave must state it outright; other kinds can
    // fall back on a default below.
    const bool paid_given = paid != nullptr && paid->is_bool();
    if (decision == "approved" && kind == "leave" && !paid_given)
      coded(r, 400, "LEAVE_PAY_REQUIRED", "Say whether this leave is paid or unpaid");
    // A rejection skips the month check, so a request left pending in a closed month can still be
    // turned down. Approvals and cancellations are both held to it.
    if (decision != "rejected") require_open(r, text_of(row, "on_date").value_or(""), span_end(row), "this change");
    // Two moves are allowed: pending to any of the three decisions, and approved to cancelled.
    // Rejected and cancelled are final, and repeating a decision is a conflict too, not a silent
    // success.
    if (status != "pending" && !(status == "approved" && decision == "cancelled")) {
      std::string message;
      if (status == decision) message = "This request is already " + status;
      else if (status == "approved" && decision == "rejected") message = "An approved request cannot be rejected — cancel it instead";
      else message = "This request was already " + status + " and cannot be changed";
      coded(r, 409, "REQUEST_ALREADY_DECIDED", message, status_vars(status));
    }
    const std::string& user = persona_user_id(r.persona);
    Json patch = Json::object();
    patch.add("status", decision);
    // Cancelling writes its own set of fields, so an approved request that is later cancelled
    // still shows who approved it, when and with what note.
    const std::string prefix = decision == "cancelled" ? "cancelled_" : "decided_";
    patch.add(prefix + "by", user);
    patch.add(prefix + "at", iso(r.now()));
    patch.add(decision == "cancelled" ? "cancel_note" : "decision_note", note ? Json(*note) : Json());
    const auto by_name = name_of_user(db, user);
    patch.add(prefix + "by_name", by_name ? Json(*by_name) : Json());
    if (decision == "approved") {
      // The pointer cannot be null here: approving a leave without a boolean is_paid was refused
      // above.
      if (kind == "leave") patch.add("is_paid", paid->as_bool());
      else if (kind == "excuse" || kind == "early_departure") {
        // The caller's choice comes first, then the request's own paid_default, then paid. With
        // paid_default false and nothing sent, the excuse is stored as unpaid.
        const Json* dflt = member(row, "paid_default");
        patch.add("is_paid", paid_given ? paid->as_bool() : (dflt && dflt->is_bool() ? dflt->as_bool() : true));
      }
    }
    const Row& updated = db.table("staff_requests").update(r.param("id"), patch);
    // Built from the updated row, so the computed can_decide and to_owner turn false now that it
    // is no longer pending.
    return MockResponse::ok(for_caller(r, updated));
  });

  // ---- Swaps -----------------------------------------------------------------------------------
  server.on("GET", "/staff/swaps", [](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    MockDb& db = *r.db;
    const auto org = r.org_id();
    QueryOptions q;
    q.filters = {{"status", r.q("status") ? Json(*r.q("status")) : Json()}};
    q.where = [&](const Row& row) {
      const auto requester = text_of(row, "requester_id");
      // The organisation is looked up through the requester. A caller without an organisation gets
      // an empty list.
      if (!org || team_org_of_employee(db, requester) != org) return false;
      // Seeing either of the two employees is enough to list a swap; deciding it takes sight of
      // both.
      return team_sees_employee(r, db, requester) || team_sees_employee(r, db, text_of(row, "peer_id"));
    };
    Json out = Json::array();
    for (const Row* row : db.table("swaps").query(q, std::string("-created_at"))) out.push(*row);
    return MockResponse::ok(out);
  });

  server.on("PATCH", "/staff/swaps/{id}/decision", [](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const bool approve = approve_of(r);
    MockDb& db = *r.db;
    const Row* found = db.table("swaps").find(r.param("id"));
    auto nothing = [&] { coded(r, 404, "NO_SWAP_WAITING", "No swap waiting here."); };
    // The null test has to stay first, as the second half dereferences the row.
    if (found == nullptr || team_org_of_employee(db, text_of(*found, "requester_id")) != r.org_id()) nothing();
    const Row row = *found;
    // Both people's shifts are affected, so a caller who sees only one of them is denied.
    for (const char* who : {"requester_id", "peer_id"})
      if (!team_sees_employee(r, db, text_of(row, who))) r.fail(MockResponse::denied(cap::hr_schedule_edit));
    const std::string status = text_of(row, "status").value_or("");
    if (status == "pending") {
      // Tested only while the swap is pending. A participant asking about a decided swap is told
      // that it was decided.
      const auto own = mine(r);
      if (own.count(text_of(row, "requester_id").value_or("")) || own.count(text_of(row, "peer_id").value_or("")))
        coded(r, 403, "OWN_SWAP", "You can't approve a swap you're part of.");
      // An approval is the swap done: the two shifts change hands on the schedule.
      if (approve) team_roster_swap(r, row);
      // The status is written after the roster change. If the roster step ends the request, the
      // swap stays pending and can be tried again.
      Json patch = Json::object();
      patch.add("status", approve ? "approved" : "rejected");
      db.table("swaps").update(r.param("id"), patch);
      return MockResponse::empty();
    }
    // A swap in any other state falls through to the 404 below.
    if (status == "approved" || status == "rejected" || status == "cancelled") already_decided(r, status);
    coded(r, 404, "NO_SWAP_WAITING", "No swap waiting here.");
  });

  // ---- Open-shift claims -----------------------------------------------------------------------
  auto claims = std::make_shared<std::map<std::string, std::string>>();
  // The handler keeps the last outcome per open shift in a map it shares by pointer between calls.
  // It is needed because a declined shift goes back to open with its claimer cleared, so the row
  // alone can no longer tell that a claim was decided. The map lives in memory, outside the
  // database.
  server.on("PATCH", "/staff/open-shifts/{id}/decision", [claims](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const bool approve = approve_of(r);
    MockDb& db = *r.db;
    const std::string id = r.param("id");
    const Row* found = db.table("open_shifts").find(id);
    auto nothing = [&] { coded(r, 404, "NO_CLAIM_WAITING", "No claim waiting here."); };
    if (found == nullptr || team_org_of_branch(db, text_of(*found, "branch_id")) != r.org_id()) nothing();
    const Row row = *found;
    const std::string branch = text_of(row, "branch_id").value_or("");
    // The waiting claim is looked at before the remembered outcomes, so a shift declined once and
    // claimed again can be decided anew.
    if (text_of(row, "status") == "claimed" && text_of(row, "claimed_by")) {
      r.require_branch(branch);
      if (mine(r).count(text_of(row, "claimed_by").value_or(""))) coded(r, 403, "OWN_CLAIM", "You can't approve your own claim.");
      // An approved claim puts its claimer on the shift.
      if (approve) team_roster_fill(r, row);
      Json patch = Json::object();
      patch.add("status", approve ? "filled" : "open");
      // Declining reopens the shift, so every trace of the claimer is cleared for the next person.
      // An approval leaves those fields, which then name who filled it.
      if (!approve) {
        patch.add("claimed_by", Json());
        patch.add("claimed_by_name", Json());
        patch.add("claimed_at", Json());
      }
      db.table("open_shifts").update(id, patch);
      (*claims)[id] = approve ? "approved" : "declined";
      // The answer says "rejected" where the map keeps "declined". A repeated decision is reported
      // with the map's word.
      Json out = Json::object();
      out.add("status", approve ? "approved" : "rejected");
      out.add("warnings", Json::array());
      return MockResponse::ok(out);
    }
    if (const auto it = claims->find(id); it != claims->end()) {
      // The branch is checked before the earlier outcome is told.
      r.require_branch(branch);
      already_decided(r, it->second);
    }
    coded(r, 404, "NO_CLAIM_WAITING", "No claim waiting here.");
  });

  // ---- Covers and overtime ---------------------------------------------------------------------
  server.on("PATCH", "/staff/attendance/{id}/cover", [](MockRequest& r) {
    r.require_cap(cap::hr_shift_cover_confirm);
    const bool approve = approve_of(r);
    MockDb& db = *r.db;
    const std::string id = r.param("id");
    const Row* found = db.table("attendance_records").find(id);
    // A cover that was already confirmed or rejected gets this 404 as well, unlike swaps and
    // overtime, which answer with a conflict.
    if (found == nullptr || text_of(*found, "org_id") != r.org_id() || text_of(*found, "cover_status") != "pending")
      coded(r, 404, "NO_COVER_WAITING", "No cover waiting here.");
    const Row row = *found;
    // The first check asked for the right in general, before any lookup; this one asks for it at
    // the record's own branch.
    r.require_cap(cap::hr_shift_cover_confirm, text_of(row, "branch_id"));
    // Both sides are barred: the person who covered and the person who was covered.
    const auto own = mine(r);
    if (own.count(text_of(row, "employee_id").value_or("")) || own.count(text_of(row, "covered_employee_id").value_or("")))
      coded(r, 403, "OWN_COVER", "You can't confirm a cover you're part of.");
    const std::string date = text_of(row, "business_date").value_or("");
    // Only confirming is held to the payroll month; a rejection goes through in a closed one.
    if (approve) require_open(r, date, date, "this");
    const std::string word = approve ? "confirmed" : "rejected";
    Json patch = Json::object();
    patch.add("cover_status", word);
    patch.add("edited_by", persona_user_id(r.persona));
    // A copy of the updated record, kept for the answer while the flags are written.
    const Json updated = db.table("attendance_records").update(id, patch);
    // The ids are gathered first and updated in a second loop, so the flags table is not changed
    // while it is being walked.
    std::vector<std::string> flags;
    for (const Row& flag : db.table("attendance_flags").view()) {
      if (text_of(flag, "attendance_record_id") != id || text_of(flag, "kind") != "cover") continue;
      const Json* res = member(flag, "resolution");
      // Flags that already have a resolution keep it, along with its time.
      if (res == nullptr || res->is_null()) flags.push_back(text_of(flag, "id").value_or(""));
    }
    Json resolved = Json::object();
    resolved.add("resolution", word);
    resolved.add("resolved_at", iso(r.now()));
    for (const auto& f : flags) db.table("attendance_flags").update(f, resolved);
    return MockResponse::ok(payroll::wire(updated));
  });

  server.on("PATCH", "/staff/attendance/{id}/overtime", [](MockRequest& r) {
    r.require_cap(cap::hr_overtime_approve);
    const bool approve = approve_of(r);
    MockDb& db = *r.db;
    const std::string id = r.param("id");
    const Row* found = db.table("attendance_records").find(id);
    // An absent overtime_status means there is no overtime to decide and gives 404; any value
    // other than pending gives a conflict.
    const auto ot = found ? text_of(*found, "overtime_status") : std::nullopt;
    if (found == nullptr || text_of(*found, "org_id") != r.org_id() || !ot)
      coded(r, 404, "NO_OVERTIME_WAITING", "No overtime waiting here.");
    const Row row = *found;
    if (*ot != "pending") already_decided(r, *ot);
    if (mine(r).count(text_of(row, "employee_id").value_or("")))
      coded(r, 403, "OWN_OVERTIME", "You can't approve your own overtime.");
    // Checked again for the record's branch, which is known only after the lookup.
    r.require_cap(cap::hr_overtime_approve, text_of(row, "branch_id"));
    const std::string date = text_of(row, "business_date").value_or("");
    // As with covers, a rejection is not stopped by a closed month.
    if (approve) require_open(r, date, date, "this");
    Json patch = Json::object();
    patch.add("overtime_status", approve ? "approved" : "rejected");
    patch.add("edited_by", persona_user_id(r.persona));
    return MockResponse::ok(payroll::wire(db.table("attendance_records").update(id, patch)));
  });
}

}  // namespace palvo::app::mock
