// The attendance log of the demo service: the records of a date range with
// their filters, the per-person totals of a range, the record a manager adds
// for a missed punch and the correction of a record. Status and minutes are
// worked out from the punches against the record's shift; a day in a payroll
// month that is approved or paid is not changed, and nobody checks in on a
// shift a colleague is covering. Every check runs before the first write.

#include "payroll_guards.h"
#include "palvo/text.h"

#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>

namespace palvo::app::mock {

namespace {

using payroll::closed_at;
using payroll::coded_extras;
using payroll::trimmed;

// Compared with the difference of two day numbers, so a range that starts and ends on the same day
// measures 0.
constexpr int64_t kMaxDays = 400;
// Upper limit that clamp_figure puts on the minute figures worked out here.
constexpr int64_t kMaxFigure = 2147483648LL;

// The order of this list is the order in which the error message names the words.
const std::vector<std::string>& statuses() {
  static const std::vector<std::string> all = {"present", "late", "absent", "half_day", "on_leave"};
  return all;
}

// Puts the separator before each word but the first: "late" and "absent" give "late, absent", and
// an empty list gives an empty text.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// Returns nothing: it either ends the request or lets it go on. The comparison is exact, so "Late"
// is refused.
void parse_status(const MockRequest& r, const std::string& status) {
  const auto& all = statuses();
  if (std::find(all.begin(), all.end(), status) == all.end())
    r.bad_request("Unknown attendance status '" + status + "' — expected one of " + joined(all));
}

// Looks at the shape only, so 2024-02-31 passes. Creating a record adds a calendar check of its
// own.
bool is_date(const std::string& t) {
  return palvo::text::matches_shape(t, "9999-99-99");
}

void validate_range(const MockRequest& r, const std::string& from, const std::string& to) {
  // Texts that are not dates cannot be ordered as days: refused plainly.
  if (!is_date(from) || !is_date(to)) r.bad_request("Query deserialize error: a date is yyyy-mm-dd");
  // Comparing the texts is enough once both have the fixed shape. An equal from and to is a valid
  // range of one day.
  if (to < from) r.fail(MockResponse::error(400, "`to` is before `from`", coded_extras("RANGE_BACKWARDS")));
  // Counted in day numbers so that month lengths and leap years come out right: 2024-01-01 to
  // 2024-12-31 measures 365.
  if (payroll::day_number(to) - payroll::day_number(from) > kMaxDays) {
    Json vars = Json::object();
    vars.add("max_days", kMaxDays);
    r.fail(MockResponse::error(400, "Range too wide — at most 400 days per request", coded_extras("RANGE_TOO_WIDE", vars)));
  }
}

// Lower-cases byte by byte for sorting names. The cast to unsigned char is required, because
// tolower is undefined for negative values and bytes of non-ASCII text can be negative as plain
// char.
std::string attendance_lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// The zone a branch keeps: its own, or Cairo when it names none. Written
// out for the zones a branch can be given, so a schedule never depends on the
// machine's zone files; a zone outside them keeps Cairo time.
std::string zone_of(MockDb& db, const std::string& branch_id) {
  // An unknown branch ends up with the same default as one whose timezone is missing or empty.
  const Row* branch = db.table("branches").find(branch_id);
  const auto zone = branch ? text_of(*branch, "timezone") : std::nullopt;
  return zone && !zone->empty() ? *zone : "Africa/Cairo";
}

// London keeps summer time from 01:00 UTC on March's last Sunday to 01:00 UTC
// on October's.
bool london_summer(Instant utc, int year) {
  // Starts at the 31st, a day both March and October have, and steps back to Sunday. For October
  // 2024 the 31st is day 20027; (20027 + 4) % 7 is 4, so the result is day 20023, the 27th.
  // Another month would need its own last day here.
  auto last_sunday = [&](int month) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-31", year, month);
    const int64_t day = payroll::day_number(buf);
    return day - (day + 4) % 7;  // 1970-01-01 was a Thursday
  };
  using std::chrono::days;
  using std::chrono::hours;
  // The start belongs to summer time and the end does not, so the two periods meet without a gap
  // or an overlap.
  const Instant start{std::chrono::sys_days(days(last_sunday(3))) + hours(1)};
  const Instant end{std::chrono::sys_days(days(last_sunday(10))) + hours(1)};
  return start <= utc && utc < end;
}

// The instant at which the wall clock of `zone` shows `time` ("HH:MM",
// seconds ignored) on `date`.
Instant at_local(const std::string& zone, const std::string& date, const std::string& time) {
  // The zeros are what remains when the text cannot be read, so an unreadable time counts as
  // midnight.
  int y = 0, m = 0, d = 0, hh = 0, mm = 0;
  std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d);
  std::sscanf(time.c_str(), "%d:%d", &hh, &mm);
  static const std::map<std::string, int> fixed = {{"Asia/Dubai", 4},      {"Asia/Kuwait", 3}, {"Asia/Qatar", 3},
                                                   {"Asia/Riyadh", 3},     {"Europe/Istanbul", 3}, {"UTC", 0}};
  // Takes the wall clock reading as if it were UTC; the branches below then subtract the zone's
  // offset. In Asia/Dubai, 09:00 becomes 05:00 UTC.
  const Instant wall{std::chrono::sys_days(std::chrono::days(payroll::day_number(date))) + std::chrono::hours(hh) +
                     std::chrono::minutes(mm)};
  // These zones use one offset all year, so the date plays no part.
  if (const auto f = fixed.find(zone); f != fixed.end()) return wall - std::chrono::hours(f->second);
  // Tries the summer reading first: if the time less one hour falls inside summer time, that is
  // the answer, otherwise the wall time already is UTC. In July 09:00 gives 08:00 UTC, in January
  // it stays 09:00.
  if (zone == "Europe/London") return london_summer(wall - std::chrono::hours(1), y) ? wall - std::chrono::hours(1) : wall;
  return MockClock::from_cairo(y, m, d, hh, mm);
}

// Minutes from a to b, negative when b is earlier. The cast drops the seconds towards zero, so 59
// seconds count as 0 minutes.
int64_t whole_minutes(Instant a, Instant b) {
  return std::chrono::duration_cast<std::chrono::minutes>(b - a).count();
}

// Turns negative differences into 0, which is how arriving before the start yields no lateness
// rather than a negative one.
int64_t clamp_figure(int64_t v) { return std::clamp<int64_t>(v, 0, kMaxFigure); }

// What the punches say about a day. The figures stay 0 when the times they need are missing.
struct Derived {
  std::string status;
  int64_t late = 0, early = 0, overtime = 0, worked = 0;
};

// Used both when a record is added and when it is corrected, so the two agree. Any of the times
// and the shift may be missing; each figure is worked out only from the pairs that are there.
Derived derive(const std::optional<Instant>& in, const std::optional<Instant>& out, const std::optional<Instant>& start,
               const std::optional<Instant>& end, const Row* shift) {
  // Without a shift there is no grace, no break and no overtime threshold.
  auto number = [&](const char* key) -> int64_t { return shift ? int_of(*shift, key) : 0; };
  const int64_t grace = number("grace_minutes");
  const int64_t brk = number("break_minutes");
  const int64_t ot_threshold = number("overtime_threshold_minutes");
  // Kept optional to tell a threshold of 0 from one that is not set; only the latter falls back to
  // half the planned time.
  std::optional<int64_t> half_threshold;
  if (shift) {
    const Json* h = member(*shift, "half_day_threshold_minutes");
    if (h && h->is_integer()) half_threshold = h->as_i64();
  }
  const Json* paid = shift ? member(*shift, "paid_break") : nullptr;
  // The break is deducted only when paid_break is explicitly false. A shift that says nothing
  // about it is treated as having a paid break.
  const bool unpaid_break = paid && paid->is_bool() && !paid->as_bool();
  Derived d;
  // Grace is taken off the lateness, not just used as a limit: with a 09:00 start and 10 minutes
  // of grace, arriving at 09:25 is 15 minutes late and arriving at 09:08 is 0.
  if (start && in) d.late = clamp_figure(whole_minutes(*start, *in) - grace);
  if (in && out) {
    d.worked = clamp_figure(whole_minutes(*in, *out));
    // Clamped a second time, since a stay shorter than the break would go below zero.
    if (unpaid_break) d.worked = clamp_figure(d.worked - brk);
  }
  if (end && out) {
    // At most one of these two can be above zero, unless the overtime threshold is negative.
    // Leaving at 18:00 with an end of 17:00 and a threshold of 15 gives 0 early and 45 overtime
    // minutes.
    d.early = clamp_figure(whole_minutes(*out, *end));
    d.overtime = clamp_figure(whole_minutes(*end, *out) - ot_threshold);
  }
  if (!out) {
    // A day still open is judged on arrival alone; late is above 0 only when there is a check-in,
    // so no punches at all means absent.
    d.status = d.late > 0 ? "late" : (in ? "present" : "absent");
  } else if (!in) {
    d.status = "absent";
  } else {
    // The planned time includes the break, while the worked time it is compared with has an unpaid
    // break taken off.
    const int64_t planned = start && end ? whole_minutes(*start, *end) : 0;
    const int64_t threshold = half_threshold ? *half_threshold : planned / 2;
    // The floor of 1 makes a day with no worked minutes a half day even when the threshold is 0.
    // For a planned 480 minutes with no threshold set the limit is 240: 239 worked is a half day,
    // 240 is not.
    if (d.worked < std::max<int64_t>(threshold, 1)) d.status = "half_day";
    else d.status = d.late > 0 ? "late" : "present";
  }
  return d;
}

// A missing field, a null and a non-string all read as no time given. The correction handler
// relies on this to keep the stored punch.
std::optional<Instant> instant_of(const Json* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return parse_iso(v->text());
}

// Writes an explicit null, so the field is present in the row even when there is no time.
Json iso_or_null(const std::optional<Instant>& t) { return t ? Json(iso(*t)) : Json(); }

// Adds month_closed to a copy at the time of the answer. It is not stored, so it follows the
// payroll month when that closes or reopens.
Json record_of(MockDb& db, const Row& row) {
  Json out = payroll::wire(row);
  const auto org = text_of(row, "org_id").value_or("");
  const auto date = text_of(row, "business_date").value_or("");
  set_member(out, "month_closed", closed_at(db, org, date).has_value());
  return out;
}

void refuse_covered(const MockRequest& r, const std::string& employee_id, const std::string& date,
                    const std::optional<std::string>& shift_id) {
  // A cover is tied to a shift, so a record without one cannot clash with it.
  if (!shift_id) return;
  for (const Row& row : r.db->table("attendance_records").view()) {
    // Covers are attendance records of the colleague, with the covered person named in
    // covered_employee_id; that is why the search goes by that field and not by employee_id.
    if (text_of(row, "covered_employee_id") != employee_id) continue;
    if (text_of(row, "business_date") != date || text_of(row, "work_shift_id") != shift_id) continue;
    if (text_of(row, "employee_id") == employee_id) continue;
    const auto cover = text_of(row, "cover_status");
    // A cover still waiting for its decision blocks as well as a confirmed one; a rejected cover
    // does not.
    if (cover != "pending" && cover != "confirmed") continue;
    const std::string name = text_of(row, "employee_name").value_or("");
    Json vars = Json::object();
    vars.add("coverer_name", name);
    r.fail(MockResponse::error(409, name + " is covering this shift. A manager ends or rejects the cover first.",
                               coded_extras("SHIFT_COVERED", vars)));
  }
}

// A persona without a branch list sees each row. One with a list sees only rows of those branches,
// and a row without a branch stays hidden from it.
bool pinned_sees(const MockRequest& r, const Row& row) {
  const auto pinned = persona_branch_ids(r.persona);
  if (!pinned) return true;
  const auto b = text_of(row, "branch_id");
  return b && std::find(pinned->begin(), pinned->end(), *b) != pinned->end();
}

Json query_value(const MockRequest& r, const char* key) { return r.q(key) ? Json(*r.q(key)) : Json(); }

}  // namespace

void register_attendance_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/staff/attendance", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    r.require_cap(cap::hr_attendance_read, branch);
    if (const auto s = r.q("status")) parse_status(r, *s);
    // Refuses a filter word outside its list by naming the accepted ones; an absent parameter
    // passes.
    auto one_of = [&](const char* key, const std::vector<std::string>& allowed) {
      const auto v = r.q(key);
      if (v && std::find(allowed.begin(), allowed.end(), *v) == allowed.end())
        r.bad_request(std::string(key) + " is one of " + joined(allowed));
    };
    one_of("cover_status", {"pending", "confirmed", "rejected"});
    one_of("overtime_status", {"pending", "approved", "rejected"});
    const auto from = r.q("from");
    const auto to = r.q("to");
    // The lists of pending covers and pending overtime may be asked for without dates, so that old
    // items still waiting turn up.
    const bool pending_queue = r.q("cover_status") == "pending" || r.q("overtime_status") == "pending";
    if (from && to) validate_range(r, *from, *to);
    else if (from || to || !pending_queue)
      r.fail(MockResponse::error(400, "Pick a date range (from and to).", coded_extras("RANGE_REQUIRED")));
    MockDb& db = *r.db;
    const auto org = r.org_id();
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},      {"branch_id", query_value(r, "branch_id")},
                 {"employee_id", query_value(r, "employee_id")}, {"status", query_value(r, "status")},
                 {"cover_status", query_value(r, "cover_status")}, {"overtime_status", query_value(r, "overtime_status")}};
    // Both ends of the range are included, and a pinned manager's branches are applied to each row
    // whatever branch_id was sent.
    q.where = [&](const Row& row) {
      const auto date = text_of(row, "business_date").value_or("");
      if (from && date < *from) return false;
      if (to && date > *to) return false;
      return pinned_sees(r, row);
    };
    std::vector<Row*> rows = db.table("attendance_records").query(q);
    // Newest day first, and within a day by name without regard to case.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const auto da = text_of(*a, "business_date").value_or("");
      const auto db_ = text_of(*b, "business_date").value_or("");
      if (da != db_) return da > db_;
      return attendance_lower(text_of(*a, "employee_name").value_or("")) < attendance_lower(text_of(*b, "employee_name").value_or(""));
    });
    Json out = Json::array();
    for (const Row* row : rows) out.push(record_of(db, *row));
    return MockResponse::ok(out);
  });

  server.on("GET", "/staff/attendance/summary", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    r.require_cap(cap::hr_attendance_read, branch);
    const auto from = r.q("from");
    const auto to = r.q("to");
    // Unlike the log, the totals have no form without a range.
    if (!from) r.bad_request("Query deserialize error: missing field `from`");
    if (!to) r.bad_request("Query deserialize error: missing field `to`");
    validate_range(r, *from, *to);
    MockDb& db = *r.db;
    const auto org = r.org_id();
    QueryOptions q;
    q.filters = {{"org_id", org ? Json(*org) : Json()},
                 {"branch_id", query_value(r, "branch_id")},
                 {"employee_id", query_value(r, "employee_id")}};
    q.where = [&](const Row& row) {
      const auto date = text_of(row, "business_date").value_or("");
      return date >= *from && date <= *to && pinned_sees(r, row);
    };
    // The map finds a person's entry by id, while this list remembers the order of first
    // appearance, which the stable sort below keeps for people whose names compare equal.
    std::vector<std::string> order;
    std::map<std::string, Json> entries;
    for (const Row* row : db.table("attendance_records").query(q)) {
      const std::string employee = text_of(*row, "employee_id").value_or("");
      auto it = entries.find(employee);
      if (it == entries.end()) {
        Json e = Json::object();
        const Row* person = team_employee_row(db, employee);
        std::string name = person ? text_of(*person, "name").value_or("") : "";
        // The name kept on the record is used only when the employee row is gone, so a renamed
        // person appears under the current name.
        if (name.empty() && !person) name = text_of(*row, "employee_name").value_or("");
        e.add("employee_id", employee);
        e.add("employee_name", name);
        // All counters start at 0, so a person with no late day still has the field in the answer.
        for (const char* k : {"present_days", "late_days", "absent_days", "half_days", "leave_days", "total_late_minutes",
                              "total_overtime_minutes", "total_worked_minutes"})
          e.add(k, 0);
        it = entries.emplace(employee, std::move(e)).first;
        order.push_back(employee);
      }
      Json& e = it->second;
      auto bump = [&](const char* key, int64_t by) { set_member(e, key, int_of(e, key) + by); };
      static const std::map<std::string, const char*> day_key = {{"present", "present_days"},
                                                                 {"late", "late_days"},
                                                                 {"absent", "absent_days"},
                                                                 {"half_day", "half_days"},
                                                                 {"on_leave", "leave_days"}};
      const auto k = day_key.find(text_of(*row, "status").value_or(""));
      // A status outside the table adds to no day count, but the record's minutes are still
      // summed.
      if (k != day_key.end()) bump(k->second, 1);
      bump("total_late_minutes", int_of(*row, "late_minutes"));
      bump("total_overtime_minutes", int_of(*row, "overtime_minutes"));
      bump("total_worked_minutes", int_of(*row, "worked_minutes"));
    }
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
      // Each id in the list has an entry, so the lookup by brackets adds nothing to the map here.
      return attendance_lower(text_of(entries[a], "employee_name").value_or("")) <
             attendance_lower(text_of(entries[b], "employee_name").value_or(""));
    });
    Json out = Json::array();
    for (const auto& id : order) out.push(entries[id]);
    return MockResponse::ok(out);
  });

  server.on("POST", "/staff/attendance", [](MockRequest& r) {
    r.require_cap(cap::hr_attendance_create);
    const Json body = r.json();
    const auto branch_id = text_of(body, "branch_id");
    const auto employee_id = text_of(body, "employee_id");
    const auto date = text_of(body, "business_date");
    if (!branch_id || !employee_id || !date) r.unprocessable();
    // A day that is not on the calendar is refused, never rolled into the next month.
    if (!is_date(*date) || payroll::date_of_day(payroll::day_number(*date)) != *date)
      r.bad_request("business_date is not a calendar date");
    // The pin here; a branch of another organisation is refused below, once the body has been read.
    r.require_cap(cap::hr_attendance_create);
    // The branch is known only from the body, so the pin is checked after the fields were read.
    r.require_branch_pin(*branch_id);
    MockDb& db = *r.db;
    const Row* person = team_employee_row(db, employee_id);
    if (person == nullptr || text_of(*person, "org_id") != r.org_id()) r.not_found("Employee not found");
    payroll::assert_open(r, r.org_id().value_or(""), *date, "an attendance record");
    const auto reason = trimmed(member(body, "reason"));
    if (!reason) r.bad_request("A manual attendance record needs a reason");
    // Times that are not text count as not given, which can turn the record into one without
    // punches.
    const auto in = instant_of(member(body, "check_in_at"));
    const auto out = instant_of(member(body, "check_out_at"));
    // Equal times pass and give 0 worked minutes.
    if (in && out && *out < *in) r.bad_request("Check-out is before check-in");
    if (out && !in) r.bad_request("A check-out needs a check-in");
    const Row* branch = db.table("branches").find(*branch_id);
    if (branch == nullptr) r.not_found("Branch not found");
    if (text_of(*branch, "org_id") != r.org_id())
      r.fail(MockResponse::forbidden("That branch belongs to a different organization"));
    const auto shift_id = text_of(body, "work_shift_id");
    // Only a check-in clashes with a cover. A record without punches, such as an absence, can be
    // added while a colleague covers the shift.
    if (in) refuse_covered(r, *employee_id, *date, shift_id);
    const auto status = text_of(body, "status");
    if (status) parse_status(r, *status);
    // One record per employee, day and shift, where two records without a shift count as the same
    // shift. Records in which this employee covers someone else are passed over, so a cover does
    // not block the person's own record.
    for (const Row& row : db.table("attendance_records").view()) {
      if (text_of(row, "employee_id") != employee_id || text_of(row, "business_date") != date) continue;
      if (text_of(row, "work_shift_id") != shift_id || text_of(row, "covered_employee_id")) continue;
      r.conflict("This employee already has a record for that day and shift — correct it instead", "RECORD_EXISTS");
    }
    // An unknown shift id leaves this null: the id is stored, but the record gets no shift name
    // and no scheduled times.
    const Row* shift = shift_id ? db.table("work_shifts").find(*shift_id) : nullptr;
    std::optional<Instant> start, end;
    if (shift) {
      const std::string zone = zone_of(db, *branch_id);
      start = at_local(zone, *date, text_of(*shift, "start_time").value_or("00:00"));
      end = at_local(zone, *date, text_of(*shift, "end_time").value_or("00:00"));
      // An end at or before the start belongs to the next day: 22:00 to 06:00 becomes eight hours.
      // Equal times make a shift of 24 hours.
      if (*end <= *start) *end += std::chrono::hours(24);
    }
    const Derived d = derive(in, out, start, end, shift);
    Json row = Json::object();
    row.add("org_id", r.org_id().value_or(""));
    row.add("employee_id", *employee_id);
    row.add("employee_name", text_of(*person, "name").value_or(""));
    row.add("branch_id", *branch_id);
    row.add("work_shift_id", shift_id ? Json(*shift_id) : Json());
    row.add("work_shift_name", shift ? Json(text_of(*shift, "name").value_or("")) : Json());
    row.add("business_date", *date);
    // A status given by the manager replaces the derived one, while the minutes still come from
    // the punches.
    row.add("status", status ? *status : d.status);
    row.add("scheduled_start_at", iso_or_null(start));
    row.add("scheduled_end_at", iso_or_null(end));
    row.add("check_in_at", iso_or_null(in));
    row.add("check_out_at", iso_or_null(out));
    row.add("check_in_method", in ? Json("manual") : Json());
    row.add("check_out_method", out ? Json("manual") : Json());
    row.add("late_minutes", d.late);
    row.add("early_leave_minutes", d.early);
    row.add("overtime_minutes", d.overtime);
    row.add("worked_minutes", d.worked);
    row.add("is_manual", true);
    row.add("tracking_off", false);
    const auto notes = trimmed(member(body, "notes"));
    // Blank notes become null, but other notes are stored as they were typed, with their outer
    // spaces.
    row.add("notes", notes ? Json(text_of(body, "notes").value_or("")) : Json());
    row.add("edit_reason", *reason);
    row.add("created_by", persona_user_id(r.persona));
    row.add("edited_by", persona_user_id(r.persona));
    // Remembers that the status was chosen by hand, so a later correction does not replace it with
    // a derived one.
    row.add("status_overridden", status.has_value());
    const Row& stored = db.table("attendance_records").insert(row);
    return MockResponse::created(record_of(db, stored));
  });

  server.on("PATCH", "/staff/attendance/{id}", [](MockRequest& r) {
    r.require_cap(cap::hr_attendance_edit);
    MockDb& db = *r.db;
    const std::string id = r.param("id");
    const Row* found = db.table("attendance_records").find(id);
    if (found == nullptr || text_of(*found, "org_id") != r.org_id()) r.not_found("Attendance record not found");
    // A copy of the record before the correction; the comparisons and fallbacks below need the old
    // values.
    const Row row = *found;
    // The right is asked for again at the record's own branch, which only the lookup could tell.
    r.require_cap(cap::hr_attendance_edit, text_of(row, "branch_id"));
    const Json body = r.json();
    const auto reason = trimmed(member(body, "reason"));
    if (!reason) r.bad_request("A correction needs a reason");
    const std::string date = text_of(row, "business_date").value_or("");
    payroll::assert_open(r, r.org_id().value_or(""), date, "a correction");
    const auto body_in = instant_of(member(body, "check_in_at"));
    const auto body_out = instant_of(member(body, "check_out_at"));
    const auto stored_in = instant_of(member(row, "check_in_at"));
    const auto stored_out = instant_of(member(row, "check_out_at"));
    const auto shift_id = text_of(row, "work_shift_id");
    // Matters only when the correction adds a first check-in. Moving an existing one is not a new
    // arrival, and a record that is itself a cover is exempt.
    if (body_in && !stored_in && !text_of(row, "covered_employee_id"))
      refuse_covered(r, text_of(row, "employee_id").value_or(""), date, shift_id);
    // A punch not sent keeps its stored time, and so does one sent as null: a correction can move
    // or add a punch but not remove it.
    const auto in = body_in ? body_in : stored_in;
    const auto out = body_out ? body_out : stored_out;
    if (in && out && *out < *in) r.bad_request("Check-out is before check-in");
    const Row* shift = shift_id ? db.table("work_shifts").find(*shift_id) : nullptr;
    // The scheduled times are those stored on the record, not worked out again from the shift.
    // Grace, break and thresholds do come from the shift row as it is now.
    const Derived d = derive(in, out, instant_of(member(row, "scheduled_start_at")),
                             instant_of(member(row, "scheduled_end_at")), shift);
    const auto status = text_of(body, "status");
    // "derived" is accepted besides the attendance statuses; it asks for the status to be worked
    // out from the punches again.
    if (status && *status != "derived") parse_status(r, *status);
    std::string new_status = d.status;
    bool overridden = false;
    // Three cases: a named status is set and marked as overridden; "derived" drops an earlier
    // override; no status keeps an earlier override if there was one. So a record set to on_leave
    // by hand stays on_leave when only its times are corrected.
    if (status && *status != "derived") {
      new_status = *status;
      overridden = true;
    } else if (!status) {
      const Json* o = member(row, "status_overridden");
      if (o && o->is_bool() && o->as_bool()) {
        new_status = text_of(row, "status").value_or(d.status);
        overridden = true;
      }
    }
    // How a punch was made changes only with its time. A moved or newly added punch becomes
    // "correction"; an unchanged one keeps its stored method, or "manual" if it has a time but no
    // method.
    auto method = [&](const char* key, const std::optional<Instant>& now, const std::optional<Instant>& before) -> Json {
      if (!now || now == before) {
        if (const auto m = text_of(row, key)) return Json(*m);
        return now ? Json("manual") : Json();
      }
      return Json("correction");
    };
    // The patch writes both punches and all figures together, even if only one punch was sent, so
    // the stored minutes match the stored times.
    Json patch = Json::object();
    patch.add("check_in_method", method("check_in_method", in, stored_in));
    patch.add("check_out_method", method("check_out_method", out, stored_out));
    patch.add("check_in_at", iso_or_null(in));
    patch.add("check_out_at", iso_or_null(out));
    patch.add("status", new_status);
    patch.add("late_minutes", d.late);
    patch.add("early_leave_minutes", d.early);
    patch.add("overtime_minutes", d.overtime);
    patch.add("worked_minutes", d.worked);
    patch.add("status_overridden", overridden);
    patch.add("edit_reason", *reason);
    patch.add("edited_by", persona_user_id(r.persona));
    const Row& updated = db.table("attendance_records").update(id, patch);
    return MockResponse::ok(record_of(db, updated));
  });
}

}  // namespace palvo::app::mock
