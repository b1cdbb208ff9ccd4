// Filing a staff request in the demo service, for oneself or for another
// employee: each kind's fields are checked, a request like one already
// pending or approved for the same time is refused, a payroll month that is
// approved or paid is not changed, and someone who may approve their own
// requests files them approved (a leave then says whether it is paid).
// Every check runs before the first write.

#include "payroll_guards.h"
#include "request_rules.h"

#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

namespace request_filing_detail {

using payroll::coded_extras;

// Ends the request through r.fail and never returns, so code after a refusal may rely on the
// refused case being gone. The code, with any vars, travels in the extras beside the message.
[[noreturn]] void filing_refuse(const MockRequest& r, int status, const char* code, const std::string& message,
                                std::optional<Json> vars = std::nullopt) {
  r.fail(MockResponse::error(status, message, coded_extras(code, std::move(vars))));
}

// A new kind must be added here, in the message of REQUEST_KIND_UNKNOWN, and in filing_shape if it
// has rules of its own.
const std::vector<std::string>& filing_kinds() {
  static const std::vector<std::string> all = {"leave", "late_arrival", "early_departure", "excuse", "mission", "correction"};
  return all;
}

// Keeps the first five characters, so "09:30:00" and "09:30" compare as equal; a missing time
// takes the value of absent. It serves comparisons only: the stored row keeps the time as it was
// sent.
std::string filing_hhmm(const Json& row, const char* key, const char* absent) {
  const auto t = text_of(row, key);
  return t ? t->substr(0, 5) : absent;
}

// Both ends are a date, a space and a time, compared as plain text. That matches time order as
// long as dates are year first and both parts are zero-padded.
struct FilingWindow {
  std::string start, end;
};

// Missing parts widen the window: no from_time starts it at 00:00, no to_time ends it at 24:00,
// and no end_date ends it on on_date. A late arrival with only to_time 10:00 therefore covers
// 00:00 to 10:00, and a leave without times covers its whole days.
FilingWindow filing_window(const Json& row) {
  const std::string on = text_of(row, "on_date").value_or("");
  return {on + " " + filing_hhmm(row, "from_time", "00:00"),
          text_of(row, "end_date").value_or(on) + " " + filing_hhmm(row, "to_time", "24:00")};
}


// Adds what depends on the caller to the wire form of a stored row. These members go into the
// reply alone and are not written back to the table.
Json filing_for_caller(const MockRequest& r, const Row& row) {
  Json out = payroll::wire(row);
  const auto employee_id = text_of(row, "employee_id");
  const Row* employee = team_employee_row(*r.db, employee_id);
  const bool pending = text_of(row, "status") == "pending";
  const bool own = requests::is_own(r, employee);
  // Nobody decides their own request, whatever their rights. For an employee who is a decider too,
  // the caller must also outrank them, so a branch manager's request is open to the owner persona
  // but not to another branch manager.
  const bool may = !own && persona_can(r.persona, cap::hr_leave_edit) && team_sees_employee(r, *r.db, employee_id) &&
                   (!requests::is_decider(employee) || requests::outranks(r, employee));
  set_member(out, "is_own", own);
  set_member(out, "can_decide", pending && may);
  const std::string on = text_of(row, "on_date").value_or("");
  set_member(out, "month_closed",
             requests::span_closed(*r.db, text_of(row, "org_id").value_or(""), on, text_of(row, "end_date").value_or(on)).has_value());
  // Marks a pending request whose employee is a decider; it depends on the employee alone, not on
  // who is asking.
  set_member(out, "to_owner", pending && requests::is_decider(employee));
  return out;
}

// The employee row wins over the persona's built-in name. With neither, the result is empty and
// decided_by_name is stored as null.
std::optional<std::string> filing_name_of_user(MockDb& db, const std::string& user) {
  for (const Row& e : db.table("employees").view())
    if (text_of(e, "user_id") == user) return text_of(e, "name");
  if (const auto p = persona_by_user_id(user)) return persona_name(*p);
  return std::nullopt;
}

struct FilingShape {
  Json end_date, leave_half, title;
};

// Checks the fields one kind needs and returns the values derived from them. Members left unset
// stay null, so an end_date sent with a late arrival, for example, is dropped. An unknown kind
// would pass most of this unchecked, which is why file_request refuses it first.
FilingShape filing_shape(const MockRequest& r, const Json& body, const std::string& kind, const std::string& on) {
  const bool names_shift = !is_none(member(body, "work_shift_id"));
  if (names_shift && kind != "late_arrival" && kind != "early_departure" && kind != "excuse" && kind != "correction")
    filing_refuse(r, 400, "SHIFT_NOT_FOR_KIND", "Only a late arrival, early departure, excuse or correction names a shift");
  const std::string end = text_of(body, "end_date").value_or(on);
  const auto bad = [&](const char* code, const char* message) { filing_refuse(r, 400, code, message); };
  FilingShape s;
  if (kind == "leave") {
    if (end < on) bad("END_BEFORE_START", "End date is before start date");
    const Json* half_day = member(body, "is_half_day");
    const bool half = half_day && half_day->is_bool() && half_day->as_bool();
    const auto which = text_of(body, "leave_half");
    if (half && end != on) bad("HALF_DAY_ONE_DATE", "A half day must start and end on the same date");
    if (which && !half) bad("HALF_ONLY_FOR_HALF_DAY", "Only a half day says which half");
    if (half && which && *which != "first" && *which != "second") bad("HALF_DAY_WHICH_HALF", "A half day is the first or the second half");
    s.end_date = end;
    // A half day that doesn't say which half is stored as the first; a full day stores null.
    s.leave_half = half ? Json(which.value_or("first")) : Json();
  } else if (kind == "late_arrival") {
    if (is_none(member(body, "to_time"))) bad("LATE_ARRIVAL_TIME_REQUIRED", "A late arrival needs the time you expect to arrive");
  } else if (kind == "early_departure") {
    if (is_none(member(body, "from_time")))
      bad("EARLY_DEPARTURE_TIME_REQUIRED", "An early departure needs the time you expect to leave");
  } else if (kind == "excuse") {
    if (is_none(member(body, "from_time")) || is_none(member(body, "to_time")))
      bad("EXCUSE_TIMES_REQUIRED", "A permission needs a start and an end time");
    const std::string a = filing_hhmm(body, "from_time", ""), b = filing_hhmm(body, "to_time", "");
    if (a == b) bad("WINDOW_EMPTY", "The window must end after it starts");
    // An end time before the start means the excuse runs past midnight: 23:00 to 01:00 ends on the
    // next day. Without this date the window would end before it starts and the overlap test would
    // miss clashes.
    if (b < a) s.end_date = payroll::next_day(on);
  } else if (kind == "mission") {
    const auto title = payroll::cleaned(member(body, "title"));
    const auto reason = payroll::cleaned(member(body, "reason"));
    if (!title && !reason) bad("MISSION_TITLE_REQUIRED", "A mission needs a title or a note saying where you'll be");
    if (end < on) bad("END_BEFORE_START", "End date is before start date");
    s.end_date = end;
    // The check above guarantees that one of the two is present, so the dereference of reason
    // holds. The note then serves as title and is still stored as reason.
    s.title = title ? *title : *reason;
  } else if (kind == "correction") {
    // Either target is enough, and so is either time below: a correction may fix only the arrival
    // or only the departure.
    if (is_none(member(body, "attendance_record_id")) && !names_shift)
      bad("CORRECTION_TARGET_REQUIRED", "A correction needs the attendance record or the shift it fixes");
    if (is_none(member(body, "from_time")) && is_none(member(body, "to_time")))
      bad("CORRECTION_TIME_REQUIRED", "A correction needs a proposed time");
  }
  return s;
}

// Turns a missing key into an explicit null, so the stored row has the same members whatever the
// body left out.
Json filing_value(const Json& body, const char* key) {
  const Json* v = member(body, key);
  return v ? *v : Json();
}

// Runs the checks in a fixed order that decides which error a caller sees when several apply, then
// stores the row as pending, and for a self-approver updates it to approved at once.
MockResponse file_request(MockRequest& r) {
  r.require_cap(cap::hr_leave_create);
  MockDb& db = *r.db;
  const Json body = r.json();
  const Json* employee_value = member(body, "employee_id");
  if (employee_value == nullptr || !employee_value->is_string()) filing_refuse(r, 400, "EMPLOYEE_REQUIRED", "employee_id is required");
  const std::string employee_id = employee_value->text();
  const Row* employee = team_employee_row(db, employee_id);
  const std::string org = r.org_id().value_or("");
  // An employee of another organisation gets the same answer as one that doesn't exist; one in the
  // same organisation but out of the caller's view is denied below.
  if (employee == nullptr || text_of(*employee, "org_id") != org) filing_refuse(r, 404, "EMPLOYEE_NOT_FOUND", "Employee not found");
  if (!team_sees_employee(r, db, employee_id)) r.fail(MockResponse::denied(cap::hr_leave_create));
  const std::string kind = text_of(body, "kind").value_or("");
  const Json* on_value = member(body, "on_date");
  if (on_value == nullptr || !on_value->is_string()) r.bad_request("Json deserialize error: missing field `on_date`");
  const std::string on = on_value->text();
  // Both parts are needed: a caller with this right who files for somebody else still creates a
  // pending request.
  const bool self_approved = requests::is_own(r, employee) && persona_can(r.persona, cap::hr_requests_self_approve);
  const Json* paid = member(body, "is_paid");
  const bool paid_given = paid != nullptr && paid->is_bool();
  if (self_approved && kind == "leave" && !paid_given)
    filing_refuse(r, 400, "LEAVE_PAY_REQUIRED", "Say whether this leave is paid or unpaid: it is approved as it is filed.",
                  Json::object());
  const auto& kinds = filing_kinds();
  // A missing kind was read as empty text and is refused here as well.
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    Json vars = Json::object();
    vars.add("kind", kind);
    filing_refuse(r, 400, "REQUEST_KIND_UNKNOWN",
                  "Unknown request kind '" + kind + "' — expected one of leave, late_arrival, early_departure, excuse, mission, correction",
                  vars);
  }
  const FilingShape shape = filing_shape(r, body, kind, on);
  // Uses the derived end, so an excuse that crosses midnight on the last day of a month also
  // brings the next month into the span checked for closed payroll.
  const std::string last = shape.end_date.is_string() ? shape.end_date.text() : on;
  requests::require_open(r, on, last, "this change");
  Json row = Json::object();
  row.add("org_id", text_of(*employee, "org_id").value_or(org));
  row.add("employee_id", employee_id);
  row.add("employee_name", text_of(*employee, "name").value_or(""));
  row.add("kind", kind);
  row.add("status", "pending");
  row.add("on_date", on);
  row.add("end_date", shape.end_date);
  row.add("leave_half", shape.leave_half);
  row.add("title", shape.title);
  for (const char* k : {"from_time", "to_time", "work_shift_id", "attendance_record_id"}) row.add(k, filing_value(body, k));
  const Json* half_day = member(body, "is_half_day");
  row.add("is_half_day", half_day && half_day->is_bool() && half_day->as_bool());
  const auto location = payroll::cleaned(member(body, "location"));
  const auto reason = payroll::cleaned(member(body, "reason"));
  row.add("location", location ? Json(*location) : Json());
  row.add("reason", reason ? Json(*reason) : Json());
  // Corrections skip this test, so several may stand for the same day.
  if (kind != "correction") {
    const FilingWindow mine = filing_window(row);
    for (const Row& other : db.table("staff_requests").view()) {
      if (text_of(other, "employee_id") != employee_id || text_of(other, "kind") != kind) continue;
      const auto status = text_of(other, "status");
      // Requests in any other status don't block a new one.
      if (status != "pending" && status != "approved") continue;
      const FilingWindow theirs = filing_window(other);
      // Windows that only touch don't clash: 09:00 to 10:00 and 10:00 to 11:00 can both stand,
      // since neither starts before the other ends. A leave ending at 24:00 likewise sorts before
      // one starting at 00:00 the next day.
      if (mine.start < theirs.end && theirs.start < mine.end)
        filing_refuse(r, 409, "OVERLAPPING_REQUEST", "You already have a request like this for that time.");
    }
  }
  // The returned row is used from here on because its id is needed for the approval update.
  Row& stored = db.table("staff_requests").insert(row);
  if (!self_approved) return MockResponse::created(filing_for_caller(r, stored));
  const std::string& user = persona_user_id(r.persona);
  Json patch = Json::object();
  patch.add("status", "approved");
  patch.add("decided_by", user);
  patch.add("decided_at", db.now_iso());
  const auto by_name = filing_name_of_user(db, user);
  patch.add("decided_by_name", by_name ? Json(*by_name) : Json());
  // The pointer is not null here, as a self-approved leave without a boolean is_paid was refused
  // earlier. An excuse or early departure counts as paid unless the body says otherwise, and the
  // remaining kinds store null.
  if (kind == "leave") patch.add("is_paid", paid->as_bool());
  else if (kind == "excuse" || kind == "early_departure") patch.add("is_paid", paid_given ? paid->as_bool() : true);
  else patch.add("is_paid", Json());
  const Row& approved = db.table("staff_requests").update(text_of(stored, "id").value_or(""), patch);
  return MockResponse::created(filing_for_caller(r, approved));
}

}  // namespace request_filing_detail

// The handler reaches the database through the request, so the db parameter stays unnamed.
void register_request_filing_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("POST", "/staff/requests", request_filing_detail::file_request);
}

}  // namespace palvo::app::mock
