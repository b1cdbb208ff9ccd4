// The work shifts and the standing weekly assignments of the demo service:
// the shift templates an organisation rosters people on, and which shift each
// person works on which weekday. Every check of a route runs before its first
// write, so a refused request leaves the tables as they were.

#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::mock {

namespace {

// Bytes go through unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII text. list_shifts uses this only as a sort key, so the stored
// name keeps its case.
std::string shifts_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text made only of whitespace comes back empty, which lets validate refuse a blank name with one
// test. For " Night " the first kept index is 1 and the last is 5, so five characters are copied.
std::string shifts_trim_text(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1);
}

// Builds the machine-readable part of an error: a stable code, plus the values that the message
// was filled with when there are any.
ErrorExtras shifts_coded(const char* code, std::optional<Json> vars = std::nullopt) {
  ErrorExtras e;
  e.code = code;
  e.vars = std::move(vars);
  return e;
}

// Absent and explicit null both count as not present, while false, 0 and an empty array count as
// present. update_shift relies on this to keep stored values when a field is null.
bool is_present(const Json& body, std::string_view key) {
  const Json* v = member(body, key);
  return v != nullptr && !v->is_null();
}

// ---- Time texts --------------------------------------------------------------------------------

// "07:00" gains its seconds; any other text stays as it is.
std::string shift_widened(const std::string& t) { return t.size() == 5 ? t + ":00" : t; }

// Hours and minutes of a clock text; seconds are ignored.
int shift_minute_of_day(const std::string& t) {
  // A text with no colon or with unreadable numbers counts as midnight instead of failing, so
  // reading a stored row never throws from here. "07:30" gives 7 * 60 + 30 = 450.
  const auto colon = t.find(':');
  if (colon == std::string::npos) return 0;
  try {
    const int h = std::stoi(t.substr(0, colon));
    const int m = std::stoi(t.substr(colon + 1, 2));
    return h * 60 + m;
  } catch (const std::exception&) {
    return 0;
  }
}

// Minutes from start to end; an end at or before the start ends the next day.
int shift_span(const std::string& start, const std::string& end) {
  // 22:00 to 06:00 is 360 - 1320 = -960, and adding 1440 gives 480 minutes. Equal times give a
  // full day of 1440, never 0.
  int d = shift_minute_of_day(end) - shift_minute_of_day(start);
  if (d <= 0) d += 1440;
  return d;
}

// H:MM, HH:MM or HH:MM:SS within a day.
bool clock_text(const Json* v) {
  if (v == nullptr || !v->is_string()) return false;
  const std::string& t = v->text();
  // The bounds check comes first, so a text that is cut short fails here instead of being read
  // past its end.
  auto digits = [&](size_t at, size_t n) {
    if (at + n > t.size()) return false;
    for (size_t i = at; i < at + n; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  };
  // A missing colon yields npos, which is neither 1 nor 2, so it is refused by the same test as a
  // misplaced one.
  const size_t colon = t.find(':');
  if (colon != 1 && colon != 2) return false;
  if (!digits(0, colon) || !digits(colon + 1, 2)) return false;
  // Index just past the minutes: 5 for "07:00", 4 for "7:00". The text must end there or go on
  // with exactly a colon and two digits, so "07:0" and "07:00:5" both fail.
  const size_t rest = colon + 3;
  if (t.size() != rest && !(t.size() == rest + 3 && t[rest] == ':' && digits(rest + 1, 2))) return false;
  // std::stoi cannot throw here, because the digits of every part were checked above. The ranges
  // are tested last, so "24:00" is refused.
  const int h = std::stoi(t.substr(0, colon));
  const int m = std::stoi(t.substr(colon + 1, 2));
  const int s = t.size() > rest ? std::stoi(t.substr(rest + 1, 2)) : 0;
  return h < 24 && m < 60 && s < 60;
}

// A shift without a list of days works on all seven, 0 for Sunday through 6 for Saturday. An empty
// list is different: it means no day at all. Entries that are not whole numbers are dropped.
std::vector<int> days_of(const Json& row) {
  const Json* v = member(row, "valid_days");
  if (v == nullptr || !v->is_array()) return {0, 1, 2, 3, 4, 5, 6};
  std::vector<int> out;
  for (const Json& d : v->items())
    if (auto n = d.as_i64()) out.push_back(static_cast<int>(*n));
  return out;
}

// Per-weekday start and end times that replace the shift's general ones. It reads a request body
// as well as a stored row, since both use the same key; anything but an array counts as no
// exceptions.
std::vector<Json> day_times_of(const Json& row) {
  const Json* v = member(row, "day_times");
  if (v == nullptr || !v->is_array()) return {};
  return v->items();
}

// Longest presence in minutes that the organisation allows for one shift. It is 600 when there is
// no settings table, no row for the organisation or no numeric limit; a limit of 8 hours gives
// 480. Only the first matching row is read.
int presence_cap(MockDb& db, const std::optional<std::string>& org) {
  if (!db.has_table("attendance_settings")) return 600;
  for (const Row& s : db.table("attendance_settings").view()) {
    if (text_of(s, "org_id") != org) continue;
    const Json* hours = member(s, "limit_presence_hours");
    if (hours == nullptr || !hours->is_number()) return 600;
    return palvo::numbers::whole_number<int>(hours->as_double().value_or(10) * 60);
  }
  return 600;
}

// Builds the answer form of a stored shift. Defaults go in first and the stored members are laid
// over them, so a row lacking a setting still reads complete, while a stored null replaces the
// default. The derived fields are then worked out afresh and override whatever the row holds.
Json shift_as_read(MockDb& db, const Row& row) {
  Json out = Json::object();
  out.add("grace_minutes", 15);
  out.add("break_minutes", 0);
  out.add("paid_break", true);
  out.add("overtime_threshold_minutes", 15);
  out.add("overtime_multiplier", 1.5);
  out.add("checkin_window_minutes", 120);
  out.add("is_active", true);
  for (const auto& [k, v] : row.members()) set_member(out, k, v);
  const std::string start = shift_widened(text_of(row, "start_time").value_or(""));
  const std::string end = shift_widened(text_of(row, "end_time").value_or(""));
  set_member(out, "start_time", Json(start));
  set_member(out, "end_time", Json(end));
  Json days = Json::array();
  for (int d : days_of(row)) days.push(d);
  set_member(out, "valid_days", days);
  // Taken from the general times only, not from day_times. 22:00 to 06:00 compares 1320 with 360
  // and is true; 15:00 to 23:00 compares 900 with 1380 and is false.
  set_member(out, "crosses_midnight", Json(shift_minute_of_day(start) >= shift_minute_of_day(end)));
  std::vector<Json> times = day_times_of(row);
  std::stable_sort(times.begin(), times.end(), [](const Json& a, const Json& b) {
    return int_of(a, "day_of_week") < int_of(b, "day_of_week");
  });
  const int cap = presence_cap(db, text_of(row, "org_id"));
  // The flag is raised by the general times or by any single day's times. A span equal to the cap
  // is still within it: with a cap of 600, 08:00 to 18:00 passes and 08:00 to 19:00, at 660, does
  // not. It only informs the reader; no write is refused because of it.
  bool over = shift_span(start, end) > cap;
  Json list = Json::array();
  for (const Json& t : times) {
    Json e = Json::object();
    e.add("day_of_week", member(t, "day_of_week") ? *member(t, "day_of_week") : Json());
    const std::string s = shift_widened(text_of(t, "start_time").value_or(""));
    const std::string f = shift_widened(text_of(t, "end_time").value_or(""));
    e.add("start_time", s);
    e.add("end_time", f);
    over = over || shift_span(s, f) > cap;
    list.push(std::move(e));
  }
  set_member(out, "day_times", list);
  set_member(out, "over_presence_cap", Json(over));
  return out;
}

// Rows must belong to an organisation, so a caller without one is refused. r.fail does not return,
// which is why the dereference after it is reached only with a value.
std::string shifts_org_of(const MockRequest& r) {
  auto org = r.org_id();
  if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

// Looks up a work shift for the caller. A shift of another organisation gets the same 404 as an id
// that doesn't exist. The reference points into the table, so copy what is needed from it before
// the row is changed or removed.
Row& block(MockRequest& r, const std::string& id) {
  Row* row = r.db->table("work_shifts").find(id);
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(MockResponse::error(404, "Work shift not found", shifts_coded("SHIFT_NOT_FOUND")));
  return *row;
}

// Checks in a fixed order: the branch exists, it belongs to the caller's organisation, and only
// then that the caller holds the capability at that branch.
void shifts_require_at(MockRequest& r, const char* capability, const std::string& branch_id) {
  Row* branch = r.db->table("branches").find(branch_id);
  if (branch == nullptr) r.fail(MockResponse::error(404, "Branch not found", shifts_coded("BRANCH_NOT_FOUND")));
  if (text_of(*branch, "org_id") != r.org_id())
    r.fail(MockResponse::forbidden("Branch belongs to a different org"));
  r.require_cap(capability, branch_id);
}

// A shift with a branch needs the capability there. A shift without one applies to the whole
// organisation, so holding the capability isn't enough: a persona limited to certain branches is
// refused.
void require_scope(MockRequest& r, const char* capability, const std::optional<std::string>& branch_id) {
  if (branch_id) return shifts_require_at(r, capability, *branch_id);
  r.require_cap(capability);
  if (persona_branch_ids(r.persona)) {
    r.fail(MockResponse::forbidden("This needs " + capability_label(capability) + " for every branch (" +
                                   capability + ")."));
  }
}

// Absent and null both mean no branch, that is, the whole organisation. update_shift must
// therefore test for absence itself before calling, because there an absent field means no change.
std::optional<std::string> branch_in(const MockRequest& r, const Json* v) {
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_string()) r.bad_request("branch_id must be a text or null", std::string("SHIFT_SETTING_INVALID"));
  return v->text();
}

// The message is the field name followed by the given words, as in "grace_minutes cannot be
// negative". The field also travels separately in the vars.
[[noreturn]] void invalid_setting(const MockRequest& r, const std::string& field, const std::string& message) {
  Json vars = Json::object();
  vars.add("field", field);
  r.fail(MockResponse::error(400, field + " " + message, shifts_coded("SHIFT_SETTING_INVALID", vars)));
}

// An empty result means the setting was left out or null, and each caller decides what that stands
// for. Any other type is refused, so "15" as text doesn't pass as a number.
std::optional<double> number_or_refuse(const MockRequest& r, const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_number()) invalid_setting(r, key, "must be a number");
  return v->as_double();
}

// Checks a whole shift body for both create and update, and returns the trimmed name to store.
// Name, start and end are required in either case, so an update has to send them even when they
// don't change. After it returns, the callers read start_time and end_time as texts without
// testing again.
std::string validate(const MockRequest& r, const Json& body) {
  const Json* name_in = member(body, "name");
  const std::string name = shifts_trim_text(name_in && name_in->is_string() ? name_in->text() : "");
  if (name.empty()) r.bad_request("Shift name is required", std::string("SHIFT_NAME_REQUIRED"));
  const Json* start = member(body, "start_time");
  const Json* end = member(body, "end_time");
  // Two missing times count as equal, so a body with neither is answered with SHIFT_EMPTY. With
  // only one missing, the check below answers SHIFT_TIME_INVALID.
  const bool same = (start == nullptr && end == nullptr) || (start != nullptr && end != nullptr && *start == *end);
  if (same) r.bad_request("A shift cannot start and end at the same time", std::string("SHIFT_EMPTY"));
  // A time the service cannot read is refused rather than stored.
  if (!clock_text(start) || !clock_text(end))
    r.bad_request("start_time and end_time are times of day, HH:MM", std::string("SHIFT_TIME_INVALID"));
  // These may be zero, and a missing value counts as zero and passes. The next group must be above
  // zero when given, so there a missing value has to be skipped, not replaced by 0.
  for (const char* k : {"grace_minutes", "break_minutes", "overtime_threshold_minutes"})
    if (number_or_refuse(r, body, k).value_or(0) < 0) invalid_setting(r, k, "cannot be negative");
  for (const char* k : {"checkin_window_minutes", "half_day_threshold_minutes", "overtime_multiplier"})
    if (auto v = number_or_refuse(r, body, k); v && *v <= 0) invalid_setting(r, k, "must be positive");
  for (const char* k : {"ot_day_multiplier", "ot_night_multiplier"})
    if (auto v = number_or_refuse(r, body, k); v && (*v <= 0 || *v >= 100))
      invalid_setting(r, k, "must be above 0 and below 100");
  for (const char* k : {"paid_break", "is_active"})
    if (is_present(body, k) && !member(body, k)->is_bool()) invalid_setting(r, k, "must be true or false");
  // Null is treated like a missing list, but an empty array is refused, since it would leave a
  // shift that works on no day.
  if (const Json* days = member(body, "valid_days"); days != nullptr && !days->is_null()) {
    bool ok = days->is_array() && !days->items().empty();
    if (ok) {
      for (const Json& d : days->items()) {
        const auto n = d.as_i64();
        if (!d.is_number() || !n || *n < 0 || *n > 6) ok = false;
      }
    }
    if (!ok)
      r.bad_request("valid_days needs at least one day, 0 (Sunday) through 6 (Saturday)", std::string("SHIFT_DAYS_REQUIRED"));
  }
  if (const Json* times = member(body, "day_times"); times != nullptr && !times->is_null()) {
    if (!times->is_array())
      r.bad_request("day_times: one entry per day, 0 (Sunday) through 6 (Saturday)", std::string("SHIFT_DAY_TIMES_INVALID"));
    // Insertion fails for a weekday already in the set, so a second entry for the same day is
    // refused along with days outside 0 to 6.
    std::set<int64_t> seen;
    for (const Json& t : times->items()) {
      const Json* d = t.is_object() ? member(t, "day_of_week") : nullptr;
      const auto n = d && d->is_number() ? d->as_i64() : std::nullopt;
      if (!n || *n < 0 || *n > 6 || !seen.insert(*n).second)
        r.bad_request("day_times: one entry per day, 0 (Sunday) through 6 (Saturday)", std::string("SHIFT_DAY_TIMES_INVALID"));
      const Json* s = member(t, "start_time");
      const Json* e = member(t, "end_time");
      if ((s == nullptr && e == nullptr) || (s != nullptr && e != nullptr && *s == *e))
        r.bad_request("A shift cannot start and end at the same time", std::string("SHIFT_EMPTY"));
      if (!clock_text(s) || !clock_text(e))
        r.bad_request("start_time and end_time are times of day, HH:MM", std::string("SHIFT_TIME_INVALID"));
    }
  }
  return name;
}

// Expects a body that validate has accepted, as it walks the list without checking its type. A
// missing or null list becomes all seven days.
std::vector<int> body_days(const Json& body) {
  const Json* v = member(body, "valid_days");
  if (v == nullptr || v->is_null()) return {0, 1, 2, 3, 4, 5, 6};
  std::vector<int> out;
  for (const Json& d : v->items()) out.push_back(static_cast<int>(d.as_i64().value_or(0)));
  return out;
}

// Refuses times for a weekday the shift doesn't work. With days 1 and 2 and an entry for day 6,
// the answer names day 6; the first such entry ends the check. It needs both lists in their final
// form, so an update calls it after merging the body with the stored row.
void times_on_days(const MockRequest& r, const std::vector<int>& days, const std::vector<Json>& times) {
  for (const Json& t : times) {
    const int d = static_cast<int>(int_of(t, "day_of_week"));
    if (std::find(days.begin(), days.end(), d) == days.end()) {
      Json vars = Json::object();
      vars.add("day_of_week", d);
      r.fail(MockResponse::error(400, "day " + std::to_string(d) + " has its own times but isn't one of the block's days",
                                 shifts_coded("SHIFT_DAY_TIMES_OFF_DAY", vars)));
    }
  }
}

Json ints_json(const std::vector<int>& list) {
  Json out = Json::array();
  for (int v : list) out.push(v);
  return out;
}
Json list_json(const std::vector<Json>& list) {
  Json out = Json::array();
  for (const Json& v : list) out.push(v);
  return out;
}
// Only a missing or null member takes the fallback. An explicit false or 0 is kept, so paid_break
// can be switched off and break_minutes set to 0.
Json value_or(const Json& body, const char* key, Json fallback) {
  const Json* v = member(body, key);
  return v != nullptr && !v->is_null() ? *v : fallback;
}

MockResponse list_shifts(MockRequest& r) {
  r.require_cap(cap::hr_schedule_read);
  const auto org = r.org_id();
  std::vector<const Row*> rows;
  for (const Row& s : r.db->table("work_shifts").view()) {
    if (text_of(s, "org_id") != org) continue;
    // A shift without a branch is shown to everyone who may read the schedule; one with a branch
    // only to personas that see it.
    const auto branch = text_of(s, "branch_id");
    if (branch && !persona_sees_branch(r.persona, *branch)) continue;
    rows.push_back(&s);
  }
  // Orders by start time, then by name regardless of case. The starts are widened first so that
  // "07:00" and "07:00:00" compare as equal and the name decides.
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    const std::string sa = shift_widened(text_of(*a, "start_time").value_or(""));
    const std::string sb = shift_widened(text_of(*b, "start_time").value_or(""));
    if (sa != sb) return sa < sb;
    return shifts_lower(text_of(*a, "name").value_or("")) < shifts_lower(text_of(*b, "name").value_or(""));
  });
  Json out = Json::array();
  for (const Row* s : rows) out.push(shift_as_read(*r.db, *s));
  return MockResponse::ok(out);
}

MockResponse create_shift(MockRequest& r) {
  // Tested before the body is read, so a caller without the capability gets that refusal and not a
  // complaint about the body. The scope check below repeats it for the branch that was asked for.
  r.require_cap(cap::hr_schedule_create);
  const Json body = r.json();
  const auto branch = branch_in(r, member(body, "branch_id"));
  require_scope(r, cap::hr_schedule_create, branch);
  const std::string name = validate(r, body);
  const std::vector<int> days = body_days(body);
  // The times are taken from the body only after validate has accepted them, and are stored as
  // sent; shift_as_read widens and sorts them when they are read.
  const std::vector<Json> times = day_times_of(body);
  times_on_days(r, days, times);
  const std::string start = shift_widened(member(body, "start_time")->text());
  const std::string end = shift_widened(member(body, "end_time")->text());
  Json row = Json::object();
  row.add("id", r.db->new_id("work_shifts"));
  row.add("org_id", shifts_org_of(r));
  row.add("branch_id", branch ? Json(*branch) : Json());
  row.add("name", name);
  row.add("start_time", start);
  row.add("end_time", end);
  row.add("grace_minutes", value_or(body, "grace_minutes", 15));
  row.add("break_minutes", value_or(body, "break_minutes", 0));
  row.add("paid_break", value_or(body, "paid_break", true));
  row.add("half_day_threshold_minutes", value_or(body, "half_day_threshold_minutes", Json()));
  row.add("overtime_threshold_minutes", value_or(body, "overtime_threshold_minutes", 15));
  row.add("overtime_multiplier", value_or(body, "overtime_multiplier", 1.5));
  row.add("checkin_window_minutes", value_or(body, "checkin_window_minutes", 120));
  row.add("is_active", value_or(body, "is_active", true));
  row.add("valid_days", ints_json(days));
  row.add("ot_day_multiplier", value_or(body, "ot_day_multiplier", Json()));
  row.add("ot_night_multiplier", value_or(body, "ot_night_multiplier", Json()));
  row.add("day_times", list_json(times));
  row.add("crosses_midnight", shift_minute_of_day(start) >= shift_minute_of_day(end));
  Row& stored = r.db->table("work_shifts").insert(row);
  return MockResponse::created(shift_as_read(*r.db, stored));
}

// Picks the noun for the conflict message: 1 gives "entry", 0 or 2 gives "entries".
std::string assignment_word(int64_t n) { return n == 1 ? "entry" : "entries"; }

// Merges the body into a stored shift. Fields differ in what a missing value means, so the rule
// beside each group of the patch matters. The conflict check on removed days must stay ahead of
// the table update, because it compares against the stored days and quotes the stored name.
MockResponse update_shift(MockRequest& r) {
  r.require_cap(cap::hr_schedule_edit);
  Row& row = block(r, r.param("id"));
  const auto old_branch = text_of(row, "branch_id");
  require_scope(r, cap::hr_schedule_edit, old_branch);
  const Json body = r.json();
  // A missing branch_id keeps the stored branch, while an explicit null makes the shift
  // organisation-wide. Moving it needs the capability at both ends: the old scope was checked
  // above, and the new one is checked next if it differs.
  const auto branch = member(body, "branch_id") ? branch_in(r, member(body, "branch_id")) : old_branch;
  if (branch != old_branch) require_scope(r, cap::hr_schedule_edit, branch);
  const std::string name = validate(r, body);
  const std::vector<int> days = is_present(body, "valid_days") ? body_days(body) : days_of(row);
  // Stored times are kept when the body sends none. If the stored shift has its own times for day
  // 5 and the body takes day 5 away, the check below refuses the request unless the body also
  // sends day_times without that day.
  const std::vector<Json> times = is_present(body, "day_times") ? day_times_of(body) : day_times_of(row);
  times_on_days(r, days, times);

  // Days the stored shift has and the new list lacks. Going from 1, 2, 3 to 2, 3, 4 leaves only
  // day 1 here; added days can't break an assignment and need no check.
  std::vector<int> removed;
  for (int d : days_of(row))
    if (std::find(days.begin(), days.end(), d) == days.end()) removed.push_back(d);
  if (!removed.empty()) {
    const std::string today = r.db->clock.today();
    const std::string id = r.param("id");
    int64_t n = 0;
    for (const Row& a : r.db->table("schedule_assignments").view()) {
      if (text_of(a, "work_shift_id") != std::optional<std::string>(id)) continue;
      const Json* d = member(a, "day_of_week");
      // An assignment without a weekday covers every day the shift works, so it simply follows the
      // shorter list and doesn't block the change.
      if (d == nullptr || !d->is_number()) continue;
      if (std::find(removed.begin(), removed.end(), static_cast<int>(d->as_i64().value_or(-1))) == removed.end()) continue;
      const auto to = text_of(a, "effective_to");
      // Counts assignments that are open-ended or end today or later. Dates are compared as texts,
      // which orders year-month-day dates correctly: with today at 2026-09-10, an end of
      // 2026-09-09 is ignored and 2026-09-10 counts.
      if (!to || *to >= today) ++n;
    }
    if (n > 0) {
      const std::string current = text_of(row, "name").value_or("");
      Json vars = Json::object();
      vars.add("n", n);
      vars.add("name", current);
      vars.add("days", ints_json(removed));
      r.fail(MockResponse::error(409,
                                 std::to_string(n) + " roster " + assignment_word(n) + " still put " + current +
                                     " on the days you took away — move them first.",
                                 shifts_coded("SHIFT_DAYS_IN_USE", vars)));
    }
  }

  const std::string start = shift_widened(member(body, "start_time")->text());
  const std::string end = shift_widened(member(body, "end_time")->text());
  Json patch = Json::object();
  patch.add("branch_id", branch ? Json(*branch) : Json());
  patch.add("name", name);
  patch.add("start_time", start);
  patch.add("end_time", end);
  for (const char* k : {"grace_minutes", "break_minutes", "paid_break", "overtime_threshold_minutes", "overtime_multiplier",
                        "checkin_window_minutes", "is_active"}) {
    // For these settings a missing or null value in the body keeps what is stored.
    const Json* stored = member(row, k);
    patch.add(k, value_or(body, k, stored ? *stored : Json()));
  }
  // Unlike the settings above, this one is cleared to null when the body leaves it out, so a
  // caller who wants to keep it must send it.
  const Json* half = member(body, "half_day_threshold_minutes");
  patch.add("half_day_threshold_minutes", half ? *half : Json());
  patch.add("valid_days", ints_json(days));
  patch.add("day_times", list_json(times));
  // A missing multiplier stays out of the patch, and an explicit null goes into it as null.
  for (const char* k : {"ot_day_multiplier", "ot_night_multiplier"})
    if (const Json* v = member(body, k)) patch.add(k, *v);
  patch.add("crosses_midnight", shift_minute_of_day(start) >= shift_minute_of_day(end));
  const std::string id = r.param("id");
  Row& updated = r.db->table("work_shifts").update(id, patch);
  // Each assignment carries a copy of the shift's name, so a rename has to be written to all of
  // them. rows() is used instead of view() because the rows are changed in place.
  for (Row& a : r.db->table("schedule_assignments").rows())
    if (text_of(a, "work_shift_id") == std::optional<std::string>(id)) set_member(a, "work_shift_name", Json(name));
  return MockResponse::ok(shift_as_read(*r.db, updated));
}

// Removes a shift that no assignment points at. Ended assignments count too, unlike in
// update_shift, since they would be left pointing at a missing shift.
MockResponse delete_shift(MockRequest& r) {
  r.require_cap(cap::hr_schedule_delete);
  Row& row = block(r, r.param("id"));
  require_scope(r, cap::hr_schedule_delete, text_of(row, "branch_id"));
  const std::string id = r.param("id");
  int64_t n = 0;
  for (const Row& a : r.db->table("schedule_assignments").view())
    if (text_of(a, "work_shift_id") == std::optional<std::string>(id)) ++n;
  if (n > 0) {
    const std::string name = text_of(row, "name").value_or("");
    Json vars = Json::object();
    vars.add("n", n);
    vars.add("name", name);
    r.fail(MockResponse::error(409,
                               std::to_string(n) + " roster assignment(s) still use " + name +
                                   " — remove them first, or switch the shift off instead",
                               shifts_coded("SHIFT_IN_USE", vars)));
  }
  r.db->table("work_shifts").remove(id);
  return MockResponse::empty();
}

// ---- Standing assignments ----------------------------------------------------------------------

Row& assignment_subject(MockRequest& r, const std::optional<std::string>& employee_id) {
  Row* row = team_employee_row(*r.db, employee_id);
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(MockResponse::error(404, "Employee not found", shifts_coded("EMPLOYEE_NOT_FOUND")));
  r.require_cap(cap::hr_schedule_edit);
  if (!team_sees_employee(r, *r.db, employee_id)) r.fail(MockResponse::denied(cap::hr_schedule_edit));
  return *row;
}

// A person without a list of branches yields an empty one, and create_assignment then refuses any
// shift tied to a branch.
std::vector<std::string> branch_ids_of(const Json& row) {
  std::vector<std::string> out;
  const Json* v = member(row, "branch_ids");
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& b : v->items())
    if (b.is_string()) out.push_back(b.text());
  return out;
}

// One day's shift on a single time line, with minutes counted from midnight of today. Tomorrow
// 22:00 to 06:00 is from 1440 + 1320 = 2760 to 3240, so shifts of neighbouring days compare
// directly even across midnight.
struct DayShift {
  int from = 0;
  int to = 0;
  std::string date;
  std::string name;
};

// Refuses a set of assignments under which one of the person's shifts in the
// next sixteen days runs into the next day's shift.
void refuse_overlap(const MockRequest& r, const std::string& employee_id, const std::vector<const Json*>& rows) {
  // Works out which shift applies on each day, lays them on one time line and compares each day
  // with the next. The rows passed in must already include the planned assignment, and nothing is
  // stored here.
  std::vector<const Json*> mine;
  for (const Json* a : rows)
    if (text_of(*a, "employee_id") == std::optional<std::string>(employee_id)) mine.push_back(a);
  // Newest start date first, so the first match below is the latest one. A row without a start
  // date gets the text "null", which sorts ahead of any date because a letter compares above a
  // digit. Stable sorting leaves equal dates in the caller's order.
  std::stable_sort(mine.begin(), mine.end(), [](const Json* a, const Json* b) {
    return text_of(*a, "effective_from").value_or("null") > text_of(*b, "effective_from").value_or("null");
  });
  const std::string today = r.db->clock.today();
  std::vector<std::optional<DayShift>> days;
  for (int j = 0; j < 16; ++j) {
    const std::string date = team_add_days(today, j);
    const int w = team_weekday(date);
    // An assignment for this very weekday wins over one without a weekday, even if the latter is
    // newer. The second loop runs only when the first finds nothing.
    const Json* pick = nullptr;
    for (const Json* a : mine) {
      const Json* d = member(*a, "day_of_week");
      if (d != nullptr && d->is_number() && d->as_i64() == w) {
        pick = a;
        break;
      }
    }
    if (pick == nullptr) {
      for (const Json* a : mine) {
        const Json* d = member(*a, "day_of_week");
        if (d == nullptr || d->is_null()) {
          pick = a;
          break;
        }
      }
    }
    std::optional<DayShift> day;
    const Row* shift = pick ? r.db->table("work_shifts").find(text_of(*pick, "work_shift_id").value_or("")) : nullptr;
    if (shift != nullptr) {
      const Json* active = member(*shift, "is_active");
      const auto valid = days_of(*shift);
      // Only an explicit false switches a shift off; a missing is_active counts as on. If the
      // picked shift is off or doesn't work that weekday, the day stays empty and no other
      // assignment is tried.
      if (!(active && active->is_bool() && !active->as_bool()) && std::find(valid.begin(), valid.end(), w) != valid.end()) {
        std::string start = text_of(*shift, "start_time").value_or("");
        std::string end = text_of(*shift, "end_time").value_or("");
        // The weekday's own times replace the general ones, each falling back to the general value
        // if it is missing.
        for (const Json& t : day_times_of(*shift)) {
          if (int_of(t, "day_of_week") != w) continue;
          start = text_of(t, "start_time").value_or(start);
          end = text_of(t, "end_time").value_or(end);
          break;
        }
        const int from = shift_minute_of_day(start) + 1440 * j;
        day = DayShift{from, from + shift_span(start, end), date, text_of(*shift, "name").value_or("")};
      }
    }
    days.push_back(day);
  }
  // The bound is written as j + 1 < size so that the last day has a successor to compare with;
  // sixteen days give fifteen pairs.
  for (size_t j = 0; j + 1 < days.size(); ++j) {
    // Touching shifts are allowed. A shift from 22:00 today to 07:00 ends at 1320 + 540 = 1860,
    // and tomorrow's 07:00 start is 1440 + 420 = 1860, so they pass. An end at 10:00 gives 2040,
    // which is above 1860 and is refused.
    if (!days[j] || !days[j + 1] || days[j]->to <= days[j + 1]->from) continue;
    const DayShift& a = *days[j];
    const DayShift& b = *days[j + 1];
    Json vars = Json::object();
    vars.add("a", a.name);
    vars.add("b", b.name);
    vars.add("date", a.date);
    vars.add("a_date", a.date);
    vars.add("b_date", b.date);
    r.fail(MockResponse::error(409, a.name + " on " + a.date + " and " + b.name + " on " + b.date + " overlap.",
                               shifts_coded("SHIFTS_OVERLAP", vars)));
  }
}

MockResponse list_assignments(MockRequest& r) {
  r.require_cap(cap::hr_schedule_read);
  const auto org = r.org_id();
  const auto only = r.q("employee_id");
  MockDb& db = *r.db;
  std::vector<const Row*> rows;
  for (const Row& a : db.table("schedule_assignments").view()) {
    if (text_of(a, "org_id") != org) continue;
    // Without an employee_id in the query, the list covers every person of the organisation whom
    // the caller can see.
    if (only && text_of(a, "employee_id") != only) continue;
    if (!team_sees_employee(r, db, text_of(a, "employee_id"))) continue;
    rows.push_back(&a);
  }
  // Assignments without a weekday get 7, which places them after Saturday's 6.
  auto weekday_key = [](const Row& a) {
    const Json* d = member(a, "day_of_week");
    return d != nullptr && d->is_number() ? d->as_i64().value_or(7) : int64_t{7};
  };
  // An assignment whose shift isn't found gets an empty text and sorts before those with a start
  // time.
  auto start_of = [&db](const Row& a) {
    const Row* s = db.table("work_shifts").find(text_of(a, "work_shift_id").value_or(""));
    return s ? shift_widened(text_of(*s, "start_time").value_or("")) : std::string();
  };
  // Groups by person, then newest start date first, hence the reversed comparison there, then by
  // weekday and by the shift's start time.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row* a, const Row* b) {
    const auto ea = text_of(*a, "employee_id").value_or(""), eb = text_of(*b, "employee_id").value_or("");
    if (ea != eb) return ea < eb;
    const auto fa = text_of(*a, "effective_from").value_or(""), fb = text_of(*b, "effective_from").value_or("");
    if (fa != fb) return fa > fb;
    if (weekday_key(*a) != weekday_key(*b)) return weekday_key(*a) < weekday_key(*b);
    return start_of(*a) < start_of(*b);
  });
  Json out = Json::array();
  for (const Row* a : rows) {
    // The name is set on a copy, so a read leaves the table unchanged. It is taken from the shift
    // itself, and is null if the shift isn't found.
    Json copy = *a;
    const Row* s = db.table("work_shifts").find(text_of(*a, "work_shift_id").value_or(""));
    set_member(copy, "work_shift_name", s ? *member(*s, "name") : Json());
    out.push(std::move(copy));
  }
  return MockResponse::ok(out);
}

MockResponse create_assignment(MockRequest& r) {
  r.require_cap(cap::hr_schedule_edit);
  const Json body = r.json();
  const auto employee_id = text_of(body, "employee_id");
  const Row& person = assignment_subject(r, employee_id);
  std::optional<int64_t> day;
  if (const Json* d = member(body, "day_of_week"); d != nullptr && !d->is_null()) {
    // A number counts by its whole part, as the wire's integer would.
    const auto v = d->is_number() ? d->as_double() : std::nullopt;
    // 3.9 counts as 3 and 6.7 as 6, while 7 is refused. The -1 only fills the variable when there
    // is no number, which the next test refuses anyway.
    const double whole_day = v ? std::trunc(*v) : -1;
    if (!v || whole_day < 0 || whole_day > 6)
      r.bad_request("day_of_week must be 0 (Sunday) through 6 (Saturday)", std::string("DAY_OF_WEEK_INVALID"));
    day = palvo::numbers::whole_number<int64_t>(whole_day, palvo::numbers::Round::TowardZero);
  }
  // A missing work_shift_id becomes an empty id and ends in the same 404 as an unknown shift.
  const Row& shift = block(r, text_of(body, "work_shift_id").value_or(""));
  const auto shift_branch = text_of(shift, "branch_id");
  const std::string shift_name = text_of(shift, "name").value_or("");
  if (shift_branch) shifts_require_at(r, cap::hr_schedule_edit, *shift_branch);
  // Only a given weekday is checked against the shift's days. Without one, the assignment covers
  // whichever days the shift works.
  if (day) {
    const auto valid = days_of(shift);
    if (std::find(valid.begin(), valid.end(), static_cast<int>(*day)) == valid.end())
      r.bad_request(shift_name + " isn't a shift on that weekday.", std::string("SHIFT_NOT_ON_DAY"));
  }
  const auto person_branches = branch_ids_of(person);
  // A shift tied to a branch may only go to someone who works there; a shift for the whole
  // organisation skips this test.
  if (shift_branch && std::find(person_branches.begin(), person_branches.end(), *shift_branch) == person_branches.end()) {
    r.bad_request(shift_name + " doesn't work at " + text_of(person, "name").value_or("") + "'s branch.",
                  std::string("SHIFT_OTHER_BRANCH"));
  }
  Json row = Json::object();
  row.add("id", r.db->new_id("schedule_assignments"));
  row.add("org_id", shifts_org_of(r));
  row.add("employee_id", *employee_id);
  row.add("work_shift_id", *member(shift, "id"));
  row.add("work_shift_name", shift_name);
  row.add("day_of_week", day ? Json(*day) : Json());
  const Json* from = member(body, "effective_from");
  row.add("effective_from", from && !from->is_null() ? *from : Json(r.db->clock.today()));
  // A missing or null end leaves the assignment open-ended.
  const Json* to = member(body, "effective_to");
  row.add("effective_to", to ? *to : Json());
  row.add("created_at", r.db->now_iso());
  const auto body_branch = text_of(body, "branch_id");
  // The body's branch is stored only if the shift itself has none and the person works at that
  // branch. Otherwise the field is silently null and the request still goes through.
  const bool keep_branch = !shift_branch && body_branch &&
                           std::find(person_branches.begin(), person_branches.end(), *body_branch) != person_branches.end();
  row.add("branch_id", keep_branch ? Json(*body_branch) : Json());
  // The new row goes first so that, with the stable sort in refuse_overlap, it wins over stored
  // assignments with the same start date. The pointers lead to the local row and into the table,
  // so they must not be used after the insert below.
  std::vector<const Json*> all{&row};
  for (const Row& a : r.db->table("schedule_assignments").view()) all.push_back(&a);
  refuse_overlap(r, *employee_id, all);
  Json out = r.db->table("schedule_assignments").insert(row, false);
  return MockResponse::created(out);
}

MockResponse delete_assignment(MockRequest& r) {
  r.require_cap(cap::hr_schedule_edit);
  const std::string id = r.param("id");
  Row* row = r.db->table("schedule_assignments").find(id);
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(MockResponse::error(404, "Assignment not found", shifts_coded("ASSIGNMENT_NOT_FOUND")));
  // Called for its checks alone: whoever removes an assignment must be allowed to edit the
  // schedule of the person it belongs to.
  assignment_subject(r, text_of(*row, "employee_id"));
  r.db->table("schedule_assignments").remove(id);
  return MockResponse::empty();
}

}  // namespace

// The Morning and Evening shifts the seeded roster and history point at, for
// every branch of each demo organisation.
void load_shift_seed(MockDb& db) {
  // The otherwise unused table serves as a marker that seeding has run, so a second call adds no
  // duplicate shifts.
  if (db.has_table("_shift_seed")) return;
  db.table("_shift_seed");
  std::set<std::string> orgs;
  for (const auto& slot : team_roster()) {
    const std::string key = slot.org_key();
    // The roster has a slot per person, but the shifts are needed once per organisation, so later
    // slots with the same key are skipped.
    if (!orgs.insert(key).second) continue;
    const auto org = text_of(slot.employee, "org_id");
    for (const auto& [shift_key, name, start, end] :
         {std::tuple{"morning", "Morning", "07:00:00", "15:00:00"}, std::tuple{"evening", "Evening", "15:00:00", "23:00:00"}}) {
      Json row = Json::object();
      // The id is derived from the organisation's key and the shift's key instead of being drawn
      // from new_id, so other seed data can name the same shift without looking it up.
      row.add("id", TeamSeedIds::work_shift(key, shift_key));
      row.add("org_id", org ? Json(*org) : Json());
      // No branch means the shift counts for the whole organisation, so one row serves all its
      // branches.
      row.add("branch_id", Json());
      row.add("name", name);
      row.add("start_time", start);
      row.add("end_time", end);
      row.add("grace_minutes", kSeedShiftGraceMinutes);
      row.add("break_minutes", 30);
      row.add("paid_break", true);
      row.add("half_day_threshold_minutes", Json());
      row.add("overtime_threshold_minutes", kSeedShiftOvertimeThresholdMinutes);
      row.add("overtime_multiplier", 1.5);
      row.add("checkin_window_minutes", 120);
      row.add("is_active", true);
      row.add("valid_days", ints_json({0, 1, 2, 3, 4, 5, 6}));
      row.add("ot_day_multiplier", Json());
      row.add("ot_night_multiplier", Json());
      row.add("day_times", Json::array());
      row.add("crosses_midnight", false);
      row.add("created_at", "2026-09-01T09:00:00.000Z");
      row.add("updated_at", "2026-09-01T09:00:00.000Z");
      db.table("work_shifts").insert(row, false);
    }
  }
}

// Seeds the shifts before adding the routes, so the demo shifts are in the table by the time a
// handler reads it.
void register_shifts_mocks(MockServer& server, MockDb& db) {
  load_shift_seed(db);
  server.on("GET", "/staff/work-shifts", list_shifts);
  server.on("POST", "/staff/work-shifts", create_shift);
  server.on("PATCH", "/staff/work-shifts/{id}", update_shift);
  server.on("DELETE", "/staff/work-shifts/{id}", delete_shift);
  server.on("GET", "/staff/schedules", list_assignments);
  server.on("POST", "/staff/schedules", create_assignment);
  server.on("DELETE", "/staff/schedules/{id}", delete_assignment);
}

}  // namespace palvo::app::mock
