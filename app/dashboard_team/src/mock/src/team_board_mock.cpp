// The demo service behind the team board: who is in, late, done, absent or
// on leave today in the branches in scope; the attendance flags raised on
// people and their resolution (which may book a deduction); and a manager's
// punch in or out for a colleague whose phone cannot. Today's shift of a
// person comes from the standing weekly assignments. Every check runs before
// the first write.

#include "payroll_guards.h"

#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace palvo::app::mock {

namespace team_board_detail {

using payroll::coded_extras;

// Marked noreturn so the checks below can lean on it: resolve_flag dereferences its flag straight
// after a refusal on null. The code and the optional vars travel in the error's extras, beside the
// readable message.
[[noreturn]] void board_refuse(const MockRequest& r, int status, const char* code, const std::string& message,
                               std::optional<Json> vars = std::nullopt) {
  r.fail(MockResponse::error(status, message, coded_extras(code, std::move(vars))));
}

// Reads both texts as Cairo wall time and gives the instant. Anything after the minutes is
// ignored, so "07:30:00" gives 7:30, and a part that doesn't parse stays 0.
Instant board_at(const std::string& date, const std::string& time) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0;
  std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d);
  std::sscanf(time.c_str(), "%d:%d", &hh, &mm);
  return MockClock::from_cairo(y, m, d, hh, mm);
}

// Signed whole minutes from a to b, cut toward zero: 90 seconds give 1, and a b that lies before a
// gives a negative count. Callers that need a length clamp it or test for it.
int64_t board_minutes(Instant a, Instant b) {
  return std::chrono::duration_cast<std::chrono::minutes>(b - a).count();
}

std::optional<Instant> board_instant(const Json& row, std::string_view key) {
  const auto t = text_of(row, key);
  if (!t) return std::nullopt;
  return parse_iso(*t);
}

bool board_has(const Json& row, std::string_view key) { return !is_none(member(row, key)); }

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes of non-ASCII names can be where char is signed.
std::string board_lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// None means every branch.
using BoardScope = std::optional<std::vector<std::string>>;

// Without a scope everything passes, even a row with no branch. With one, a row with no branch is
// out, and an empty list lets nothing through.
bool board_in_scope(const BoardScope& scope, const std::optional<std::string>& branch) {
  if (!scope) return true;
  return branch && std::find(scope->begin(), scope->end(), *branch) != scope->end();
}

// A branch named in the query narrows the scope to that branch, once the capability has been
// checked against it. Without one the caller's own branches apply, and a caller with no branch
// list gets the unlimited scope.
BoardScope board_scope_of(const MockRequest& r) {
  const auto branch = r.q("branch_id");
  r.require_cap(cap::hr_attendance_read, branch);
  if (branch) return std::vector<std::string>{*branch};
  return persona_branch_ids(r.persona);
}

// Keeps the stored order, which matters: punch_for falls back on the first branch, and the board
// shows the first one in scope. A missing or non-array list gives an empty result.
std::vector<std::string> board_branches_of(const Json& employee) {
  std::vector<std::string> out;
  if (const Json* ids = member(employee, "branch_ids"); ids && ids->is_array())
    for (const Json& b : ids->items())
      if (b.is_string()) out.push_back(b.text());
  return out;
}

}  // namespace team_board_detail

// Finds the assignment in force for that weekday and date, then its shift. The three fields are
// filled together, so callers test shift before they dereference start or end; with no assignment
// or no shift row all stay unset.
TeamShiftToday team_shift_on(MockDb& db, const std::string& employee_id, const std::string& date) {
  using namespace team_board_detail;
  TeamShiftToday out;
  // Sunday is 0 here, as in day_of_week: 2026-10-08, a Thursday, gives 4.
  const int weekday = team_weekday(date);
  const Row* assignment = db.table("schedule_assignments").first_where([&](const Row& a) {
    if (text_of(a, "employee_id") != employee_id) return false;
    const Json* day = member(a, "day_of_week");
    if (day == nullptr || !day->is_number() || int_of(a, "day_of_week") != weekday) return false;
    // Dates are compared as text, which works because year-month-day order is calendar order. A
    // missing start counts as long begun, a missing end as open, and the end date itself still
    // belongs to the assignment.
    if (text_of(a, "effective_from").value_or("") > date) return false;
    const auto to = text_of(a, "effective_to");
    return !to || *to >= date;
  });
  if (assignment == nullptr) return out;
  const Row* shift = db.table("work_shifts").find(text_of(*assignment, "work_shift_id").value_or(""));
  if (shift == nullptr) return out;
  out.shift = *shift;
  out.start = board_at(date, text_of(*shift, "start_time").value_or("00:00"));
  const Json* crosses = member(*shift, "crosses_midnight");
  // The end of a night shift lies on the next date: 18:00 to 02:00 on 2026-10-08 ends at 02:00 on
  // 2026-10-09. Without the extra day the length would come out negative.
  const bool next_day = crosses && crosses->is_bool() && crosses->as_bool();
  out.end = board_at(next_day ? team_add_days(date, 1) : date, text_of(*shift, "end_time").value_or("00:00"));
  return out;
}

// Builds one line per active person of the organisation, joining today's shift, the punch records
// and approved requests into a single state, then sorts by name and adds up the totals from the
// finished lines. The scope drops people before their line is made, so the totals cover the same
// people as the rows.
Json team_presence_of(MockDb& db, Instant now, const std::string& org,
                      const std::optional<std::vector<std::string>>& scope) {
  using namespace team_board_detail;
  const std::string today = MockClock::cairo_date(now);
  const std::string yesterday = MockClock::cairo_date(now - std::chrono::seconds(86400));
  struct Line {
    std::string name;
    Json row;
  };
  std::vector<Line> lines;
  for (const Row& person : db.table("employees").view()) {
    if (text_of(person, "org_id") != org || text_of(person, "employment_status") != "active") continue;
    const std::string id = text_of(person, "id").value_or("");
    const TeamShiftToday shift = team_shift_on(db, id, today);
    // Zero stands for no shift today. The state rules below rely on this: a positive value means
    // shift.start is set.
    const int64_t scheduled = shift.shift ? board_minutes(*shift.start, *shift.end) : 0;
    std::optional<Instant> opens;
    // A shift at 15:00 with a window of 30 minutes opens for punches at 14:30.
    if (shift.shift) opens = *shift.start - std::chrono::minutes(int_of(*shift.shift, "checkin_window_minutes"));
    std::vector<const Row*> records;
    for (const Row& rec : db.table("attendance_records").view()) {
      if (text_of(rec, "employee_id") != id || text_of(rec, "org_id") != org) continue;
      const auto day = text_of(rec, "business_date");
      // Yesterday's record counts while it has a check-in and no check-out, so someone on a night
      // shift is still shown at work after midnight. Once punched out, it drops off the board.
      const bool open_from_last_night = day == yesterday && board_has(rec, "check_in_at") && !board_has(rec, "check_out_at");
      if (day == today || open_from_last_night) records.push_back(&rec);
    }
    // Records without a check-in come first, then the newest check-in. The front one decides the
    // state, so a leave record with no punch outranks a punch on the same day.
    std::stable_sort(records.begin(), records.end(), [](const Row* a, const Row* b) {
      const auto ia = text_of(*a, "check_in_at"), ib = text_of(*b, "check_in_at");
      if (!ia || !ib) return !ia && ib;
      return *ia > *ib;
    });
    const Row* latest = records.empty() ? nullptr : records.front();
    const auto branches = board_branches_of(person);
    // A person belongs to the view through a home branch or through the branch of their latest
    // record, so someone working at another branch shows on that branch's board too.
    if (scope) {
      bool seen = latest && board_in_scope(scope, text_of(*latest, "branch_id"));
      for (const auto& b : branches) seen = seen || board_in_scope(scope, b);
      if (!seen) continue;
    }
    const bool on_leave = db.table("staff_requests").first_where([&](const Row& q) {
      if (text_of(q, "employee_id") != id || text_of(q, "status") != "approved") return false;
      const auto kind = text_of(q, "kind");
      if (kind != "leave" && kind != "mission") return false;
      const std::string first = text_of(q, "on_date").value_or("");
      // A request without an end date covers its first day alone. Both ends are inclusive.
      const std::string last = text_of(q, "end_date").value_or(first);
      return first <= today && last >= today;
    }) != nullptr;
    // The order of these tests is the rule. A leave record wins, then an open punch, then a
    // finished one, which reads "done" even when it began late. An approved request counts when
    // there is a shift to miss. With no punch on a 15:00 shift, 14:59 gives "off" and 15:00 gives
    // "absent".
    std::string state;
    const bool in = latest && board_has(*latest, "check_in_at");
    const bool out = latest && board_has(*latest, "check_out_at");
    if (latest && text_of(*latest, "status") == "on_leave") state = "on_leave";
    else if (in && !out && int_of(*latest, "late_minutes") >= 1) state = "late";
    else if (in && !out) state = "in";
    else if (out) state = "done";
    else if (on_leave && scheduled > 0) state = "on_leave";
    else if (scheduled <= 0) state = "off";
    else if (now < *shift.start) state = "off";
    else state = "absent";
    // The first home branch that is in scope and has a row. It stays null for someone seen solely
    // through a record at a branch that isn't one of theirs.
    std::optional<std::string> branch_name;
    for (const auto& b : branches) {
      if (!board_in_scope(scope, b)) continue;
      if (const Row* br = db.table("branches").find(b)) {
        branch_name = text_of(*br, "name");
        break;
      }
    }
    Json row = Json::object();
    row.add("employee_id", id);
    row.add("employee_name", text_of(person, "name").value_or(""));
    row.add("job_title", member(person, "job_title") ? *member(person, "job_title") : Json());
    row.add("branch_name", branch_name ? Json(*branch_name) : Json());
    row.add("check_in_at", latest && in ? *member(*latest, "check_in_at") : Json());
    row.add("check_out_at", latest && out ? *member(*latest, "check_out_at") : Json());
    row.add("late_minutes", latest ? payroll::whole(member(*latest, "late_minutes")) : 0);
    row.add("worked_minutes", latest ? payroll::whole(member(*latest, "worked_minutes")) : 0);
    row.add("scheduled_minutes", scheduled);
    row.add("punch_opens_at", opens ? Json(iso(*opens)) : Json());
    row.add("state", state);
    // The lowered name is kept beside the row as the sort key, so "adam" and "Adam" sort together
    // while the row shows the name as stored.
    lines.push_back({board_lower(text_of(person, "name").value_or("")), std::move(row)});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
  // Two people in, one late and one done give present 4 and late 1, so the figures are not meant
  // to add up to the number of rows.
  int64_t present = 0, late = 0, absent = 0, leave = 0, worked = 0, planned = 0;
  Json rows = Json::array();
  for (auto& l : lines) {
    const std::string state = text_of(l.row, "state").value_or("");
    // Everyone who came in today, still in or gone, on time or late: the late
    // are counted again under their own figure.
    present += state == "in" || state == "late" || state == "done";
    late += state == "late";
    absent += state == "absent";
    leave += state == "on_leave";
    worked += int_of(l.row, "worked_minutes");
    // Planned time includes people who are absent or on leave, since their shift still stands.
    planned += int_of(l.row, "scheduled_minutes");
    rows.push(std::move(l.row));
  }
  Json out = Json::object();
  out.add("business_date", today);
  out.add("present", present);
  out.add("late", late);
  out.add("absent", absent);
  out.add("on_leave", leave);
  out.add("worked_minutes", worked);
  out.add("planned_minutes", planned);
  out.add("rows", std::move(rows));
  out.add("timezone", "Africa/Cairo");
  return out;
}

namespace team_board_detail {

// A flag is tied to its organisation through its employee. A caller without an organisation
// matches no flag.
bool flag_of_org(MockDb& db, const Row& flag, const std::optional<std::string>& org) {
  return org && team_org_of_employee(db, text_of(flag, "employee_id")) == org;
}

// The capability, then the flag's branch (or its person when it has none).
void flag_at(const MockRequest& r, const Row& flag, const char* capability) {
  r.require_cap(capability);
  // A flag with a branch is judged by that branch alone; the person is looked at when there is
  // none.
  if (const auto branch = text_of(flag, "branch_id")) {
    if (!persona_sees_branch(r.persona, *branch)) r.fail(MockResponse::forbidden("Not assigned to this branch"));
    return;
  }
  if (!team_sees_employee(r, *r.db, text_of(flag, "employee_id"))) r.fail(MockResponse::denied(capability));
}

// Lists the organisation's flags, open ones unless "all" is set, newest first. The 200 limit is
// applied after the sort, so the oldest are the ones cut.
MockResponse list_flags(MockRequest& r) {
  const BoardScope scope = board_scope_of(r);
  const bool all = r.q_bool("all").value_or(false);
  const auto org = r.org_id();
  std::vector<const Row*> rows;
  for (const Row& f : r.db->table("attendance_flags").view()) {
    if (!flag_of_org(*r.db, f, org)) continue;
    if (!all && board_has(f, "resolution")) continue;
    // Under a limited scope a flag without a branch is left out; an unlimited caller sees it.
    if (scope && !board_in_scope(scope, text_of(f, "branch_id"))) continue;
    rows.push_back(&f);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return compare_json(member(*a, "detected_at"), member(*b, "detected_at")) > 0;
  });
  Json out = Json::array();
  for (size_t i = 0; i < rows.size() && i < 200; ++i) out.push(payroll::wire(*rows[i]));
  return MockResponse::ok(out);
}

// What an action comes to before anything is written. A null resolution means the action was not
// recognised, and a zero deduction means no pay line is booked.
struct FlagOutcome {
  const char* resolution = nullptr;
  int64_t deduction = 0;
  std::string reason;
};

// Works in three stages: who may decide, what the action means (gathered in FlagOutcome), then the
// writes. A new check belongs above the first write, or a refusal could leave a cover or a pay
// line changed while its flag stays open.
MockResponse resolve_flag(MockRequest& r) {
  r.require_cap(cap::hr_attendance_edit);
  MockDb& db = *r.db;
  const Row* found = db.table("attendance_flags").find(r.param("id"));
  // An unknown id, another organisation's flag and a resolved one get the same answer, so a second
  // decision on a flag can't book a second deduction.
  if (found == nullptr || !flag_of_org(db, *found, r.org_id()) || board_has(*found, "resolution"))
    board_refuse(r, 404, "FLAG_HANDLED", "That flag is already handled.");
  // Held by value, so the flag's fields read the same whatever the later updates do to the table
  // row.
  const Row flag = *found;
  const Json body = r.json();
  const std::string action = text_of(body, "action").value_or("");
  const std::string kind = text_of(flag, "kind").value_or("");
  flag_at(r, flag, cap::hr_attendance_edit);
  const Row* person = team_employee_row(db, text_of(flag, "employee_id"));
  // People can't decide their own flag. Revoking is exempt from this rule and asks for a staff
  // capability below instead.
  if (person && text_of(*person, "user_id") == persona_user_id(r.persona) && action != "revoke")
    board_refuse(r, 403, "OWN_DECISION", "Someone else has to decide this one.");
  if (kind == "cover") flag_at(r, flag, cap::hr_shift_cover_confirm);
  if (action == "revoke") flag_at(r, flag, cap::hr_staff_edit);
  // Covers stop here for other actions, so a cover never reaches the deduction branches, and the
  // write below can take anything but "confirm" as a rejection.
  if (kind == "cover" && action != "confirm" && action != "reject")
    board_refuse(r, 400, "FLAG_COVER_CONFIRM_OR_REJECT", "A cover is confirmed or rejected.");
  FlagOutcome o;
  if (action == "ignore") o.resolution = "ignored";
  else if (action == "confirm") o.resolution = "confirmed";
  else if (action == "reject" && kind == "cover") o.resolution = "rejected";
  else if (action == "excuse_paid") o.resolution = "excused_paid";
  else if (action == "excuse_unpaid") {
    o.resolution = "excused_unpaid";
    // The amount comes from the flag, not from the request. A missing or negative suggestion ends
    // as 0 and the excuse is recorded without a pay line.
    o.deduction = std::max<int64_t>(payroll::whole(member(flag, "suggested_deduction_piastres")), 0);
    o.reason = "Unpaid excuse";
  } else if (action == "deduct") {
    const Json* amount = member(body, "amount_piastres");
    if (amount == nullptr || !amount->is_number() || payroll::whole(amount) <= 0)
      board_refuse(r, 400, "AMOUNT_REQUIRED", "Type the amount to deduct.");
    o.resolution = "deducted";
    o.deduction = payroll::whole(amount);
    o.reason = payroll::trimmed(member(body, "reason")).value_or("Left mid-shift");
  } else if (action == "revoke" && kind == "new_phone") {
    o.resolution = "revoked";
  }
  // Also catches a known action on the wrong kind, such as "reject" on a flag that isn't a cover
  // or "revoke" on one that isn't a new phone.
  if (o.resolution == nullptr) board_refuse(r, 400, "FLAG_ACTION_UNKNOWN", "Unknown action");
  const std::string org = r.org_id().value_or("");
  const Row* record = db.table("attendance_records").find(text_of(flag, "attendance_record_id").value_or(""));
  // The deduction belongs to the day of the attendance record, falling back on today. A record of
  // 30 September decided on 1 October is dated 30 September, and that is the date the payroll
  // check below looks at.
  std::string date = r.db->clock.today();
  if (record) date = text_of(*record, "business_date").value_or(date);
  std::optional<std::string> status;
  if (o.deduction >= 1) {
    payroll::assert_open(r, org, date, "this deduction");
    r.require_cap(cap::hr_deductions_create);
    // Up to 100000 piastres (1,000 pounds) is approved at once; 100001 waits as pending, unless
    // the caller may run payroll and has no branch list.
    const bool unlimited = persona_can(r.persona, cap::hr_payroll_run) && !persona_branch_ids(r.persona);
    status = unlimited || o.deduction <= 100000 ? "approved" : "pending";
  }
  // Every check has passed: write.
  if (kind == "cover" && record) {
    Json patch = Json::object();
    patch.add("cover_status", action == "confirm" ? "confirmed" : "rejected");
    db.table("attendance_records").update(text_of(*record, "id").value_or(""), patch);
  }
  std::optional<std::string> deduction_id;
  // Status is set for a deduction of at least 1, so it doubles as the sign that a line must be
  // booked.
  if (status) {
    Json line = Json::object();
    line.add("kind", "deduction");
    line.add("source", std::string(o.resolution) == "deducted" ? "left_mid_shift" : "excused_unpaid");
    line.add("status", *status);
    line.add("employee_id", text_of(flag, "employee_id").value_or(""));
    line.add("employee_name", person ? Json(text_of(*person, "name").value_or("")) : Json());
    line.add("effective_date", date);
    line.add("value_piastres", o.deduction);
    line.add("amount_piastres", o.deduction);
    line.add("percent_of_base", Json());
    line.add("reason", o.reason);
    line.add("recurring", false);
    line.add("created_by", persona_user_id(r.persona));
    deduction_id = text_of(db.table("adjustments").insert(line), "id");
  }
  // Written last because it stores the id of the new pay line. Setting the resolution is what
  // closes the flag to further decisions.
  Json patch = Json::object();
  patch.add("resolution", o.resolution);
  patch.add("resolved_at", iso(r.now()));
  patch.add("deduction_id", deduction_id ? Json(*deduction_id) : Json());
  patch.add("deduction_status", status ? Json(*status) : Json());
  return MockResponse::ok(payroll::wire(db.table("attendance_flags").update(r.param("id"), patch)));
}

// One endpoint for both directions: an open record is closed, otherwise a new one is started.
// Checks on the person and the rules apply to both, while the shift window, cover and repeat
// checks apply to punching in.
MockResponse punch_for(MockRequest& r) {
  r.require_cap(cap::hr_attendance_punch_others);
  MockDb& db = *r.db;
  const Json body = r.json();
  const auto reason = payroll::trimmed(member(body, "reason"));
  if (!reason) board_refuse(r, 400, "REASON_REQUIRED", "A reason is required.");
  const auto employee_id = text_of(body, "employee_id");
  const Row* found = team_employee_row(db, employee_id);
  const std::string org = r.org_id().value_or("");
  // Someone from another organisation is reported as not found, just like an unknown id.
  if (found == nullptr || text_of(*found, "org_id") != org) r.fail(MockResponse::not_found("Employee"));
  const Row person = *found;
  const std::string id = text_of(person, "id").value_or("");
  if (const auto status = text_of(person, "employment_status").value_or(""); status != "active") {
    Json vars = Json::object();
    vars.add("status", status);
    board_refuse(r, 403, "EMPLOYMENT_NOT_ACTIVE", "That person isn't an active employee.", vars);
  }
  if (text_of(person, "user_id") == persona_user_id(r.persona))
    board_refuse(r, 403, "OWN_PUNCH", "Punch yourself in from your own phone.");
  // Looks for the organisation-wide settings row, the one with no branch. It must also carry the
  // time its rules were saved.
  const Row* rules = db.table("attendance_settings").first_where([&](const Row& s) {
    return text_of(s, "org_id") == org && is_none(member(s, "branch_id"));
  });
  if (rules == nullptr || !board_has(*rules, "rules_saved_at"))
    board_refuse(r, 409, "RULES_NOT_SET",
                 "Your business hasn't set its attendance rules yet — ask the owner to finish set-up.");
  const auto branches = board_branches_of(person);
  // This also guarantees that branches.front() exists when the new record needs a fallback branch.
  if (branches.empty()) board_refuse(r, 400, "EMPLOYEE_NO_BRANCH", "That person has no branch.");
  if (!team_sees_employee(r, db, id)) r.fail(MockResponse::denied(cap::hr_attendance_punch_others));
  const Instant now = r.now();
  // Someone on shift (from any day) is punched out.
  const Row* open = nullptr;
  for (const Row& rec : db.table("attendance_records").view()) {
    if (text_of(rec, "employee_id") != id || !board_has(rec, "check_in_at") || board_has(rec, "check_out_at")) continue;
    // If several records are open, the one with the latest check-in is closed. The times are
    // compared as ISO text.
    if (open == nullptr || text_of(rec, "check_in_at").value_or("") > text_of(*open, "check_in_at").value_or("")) open = &rec;
  }
  // Returns before the shift checks, so someone can be punched out after their shift has ended or
  // on a later date.
  if (open != nullptr) {
    const auto in = board_instant(*open, "check_in_at");
    Json patch = Json::object();
    patch.add("check_out_at", iso(now));
    patch.add("check_out_method", "manager");
    patch.add("check_out_reason", *reason);
    // Stays at 0 when the check-in can't be read or lies ahead of now.
    patch.add("worked_minutes", in ? std::max<int64_t>(board_minutes(*in, now), 0) : 0);
    patch.add("edited_by", persona_user_id(r.persona));
    return MockResponse::ok(payroll::wire(db.table("attendance_records").update(text_of(*open, "id").value_or(""), patch)));
  }
  const std::string today = db.clock.today();
  const TeamShiftToday shift = team_shift_on(db, id, today);
  const std::optional<std::string> shift_id = shift.shift ? text_of(*shift.shift, "id") : std::nullopt;
  // Without a shift today there is no window to keep, and the punch is accepted at any hour.
  if (shift.shift) {
    const std::string name = text_of(*shift.shift, "name").value_or("");
    const int64_t window = int_of(*shift.shift, "checkin_window_minutes");
    const Instant opens = *shift.start - std::chrono::minutes(window);
    if (now < opens) {
      Json vars = Json::object();
      vars.add("shift", name);
      vars.add("minutes", window);
      vars.add("opens_at", iso(opens));
      board_refuse(r, 400, "CHECKIN_TOO_EARLY",
                   "Too early — check-in for " + name + " opens " + std::to_string(window) + " minutes before it starts", vars);
    }
    // The end is exclusive: for a shift ending at 23:00, 22:59 still passes and 23:00 is refused.
    if (now >= *shift.end) {
      Json vars = Json::object();
      vars.add("shift", name);
      board_refuse(r, 400, "SHIFT_ENDED", name + " has already ended", vars);
    }
  }
  // Looks for a colleague's cover of this same shift today. Pending and confirmed covers block the
  // punch, a rejected one doesn't.
  for (const Row& rec : db.table("attendance_records").view()) {
    if (text_of(rec, "covered_employee_id") != id || text_of(rec, "employee_id") == id) continue;
    if (text_of(rec, "business_date") != today || text_of(rec, "work_shift_id") != shift_id) continue;
    const auto cover = text_of(rec, "cover_status");
    if (cover != "pending" && cover != "confirmed") continue;
    const std::string coverer = text_of(rec, "employee_name").value_or("");
    Json vars = Json::object();
    vars.add("coverer_name", coverer);
    board_refuse(r, 409, "SHIFT_COVERED", coverer + " is covering this shift. A manager ends or rejects the cover first.", vars);
  }
  for (const Row& rec : db.table("attendance_records").view()) {
    if (text_of(rec, "employee_id") != id || text_of(rec, "business_date") != today) continue;
    // With no shift today both ids are unset and compare equal, so a second punch-in without a
    // shift on the same day is refused as well. A record made while covering someone else doesn't
    // count as the person's own.
    if (text_of(rec, "work_shift_id") != shift_id || board_has(rec, "covered_employee_id")) continue;
    board_refuse(r, 409, "SHIFT_ALREADY_WORKED", "They already worked that shift today.");
  }
  int64_t late = 0;
  if (shift.shift) {
    // Arriving early counts as 0, and so does lateness up to and including the grace: with a grace
    // of 10 minutes, 10 minutes after the start is still on time.
    late = std::max<int64_t>(board_minutes(*shift.start, now), 0);
    if (late <= int_of(*shift.shift, "grace_minutes")) late = 0;
  }
  Json row = Json::object();
  row.add("id", db.new_id("attendance_records"));
  row.add("org_id", org);
  // The shift's branch comes first, as it may differ from the person's first home branch.
  row.add("branch_id", shift.shift && text_of(*shift.shift, "branch_id") ? *text_of(*shift.shift, "branch_id") : branches.front());
  row.add("business_date", today);
  row.add("employee_id", id);
  row.add("employee_name", text_of(person, "name").value_or(""));
  row.add("check_in_at", iso(now));
  row.add("check_in_method", "manager");
  row.add("is_manual", true);
  row.add("punch_reason", *reason);
  row.add("late_minutes", late);
  row.add("status", late == 0 ? "present" : "late");
  row.add("early_leave_minutes", 0);
  row.add("overtime_minutes", 0);
  // Filled in when the record is closed by the punch-out above.
  row.add("worked_minutes", 0);
  row.add("month_closed", false);
  row.add("tracking_off", false);
  row.add("created_at", iso(now));
  row.add("updated_at", iso(now));
  if (shift.shift) {
    row.add("work_shift_id", *shift_id);
    row.add("work_shift_name", text_of(*shift.shift, "name").value_or(""));
    row.add("scheduled_start_at", iso(*shift.start));
    row.add("scheduled_end_at", iso(*shift.end));
  }
  return MockResponse::ok(payroll::wire(db.table("attendance_records").insert(row, false)));
}

}  // namespace team_board_detail

// The handlers reach the database through the request, so the db parameter stays unnamed.
void register_team_board_mocks(MockServer& server, MockDb& /*db*/) {
  using namespace team_board_detail;
  server.on("GET", "/staff/team/presence", [](MockRequest& r) {
    // Worked out first because it holds the capability check, which has to refuse before the board
    // is built.
    const BoardScope scope = board_scope_of(r);
    return MockResponse::ok(team_presence_of(*r.db, r.now(), r.org_id().value_or(""), scope));
  });
  server.on("GET", "/staff/flags", list_flags);
  server.on("PATCH", "/staff/flags/{id}", resolve_flag);
  server.on("POST", "/staff/attendance/punch", punch_for);
}

}  // namespace palvo::app::mock
