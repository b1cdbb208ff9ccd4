// The team seed's history: the standing week as assignments, a fortnight of
// attendance with its flags, leave types and staff requests, the money records
// (advances, adjustments, expense advances), swaps, open shifts and two paid
// payroll months per organisation. Every value follows from the shared seed's
// people, the roster and a generator seeded per person and day, so every run
// writes the same rows.

#include "palvo/app/mock/demo_clock.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace palvo::app::mock {

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

const char* const kToday = "2026-10-08";
const char* const kHistoryRosterSince = "2026-09-01T09:00:00.000Z";

Instant seed_now() { return MockClock::default_now(); }

std::string text_or(const Json& row, std::string_view key) { return text_of(row, key).value_or(""); }

struct Ymd {
  int y = 1970, m = 1, d = 1;
};

Ymd ymd_of(const std::string& date) {
  Ymd out;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &out.y, &out.m, &out.d) != 3) throw std::invalid_argument("bad date " + date);
  return out;
}

std::string date_text(Instant t) {
  const CivilTime c = civil(t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

Instant midnight(const std::string& date) {
  const Ymd v = ymd_of(date);
  return utc(v.y, v.m, v.d);
}

Instant at_cairo(const std::string& date, int hour, int minute = 0) {
  const Ymd v = ymd_of(date);
  return MockClock::from_cairo(v.y, v.m, v.d, hour, minute);
}

int64_t minutes_between(Instant a, Instant b) {
  return std::chrono::duration_cast<minutes>(b - a).count();
}

int64_t salary_of(const Json& employee) { return int_of(employee, "base_salary_piastres"); }

int64_t round_half_away(double v) { return palvo::numbers::whole_number<int64_t>(v); }

const Json& seed_employee(std::string_view key) {
  const std::string id = SeedIds::employee(key);
  for (const Json& e : MockSeed::instance().employees())
    if (text_of(e, "id") == std::optional<std::string>(id)) return e;
  throw std::logic_error("no seeded employee " + std::string(key));
}

const Json* employee_by_id(const std::string& id) {
  for (const Json& e : MockSeed::instance().employees())
    if (text_of(e, "id") == std::optional<std::string>(id)) return &e;
  return nullptr;
}

std::string user_of(const Json& employee, std::string_view key) {
  return text_of(employee, "user_id").value_or(SeedIds::user(key));
}

std::string shift_name(const std::string& shift) { return shift == "morning" ? "Morning" : "Evening"; }

bool in_first_org(const Json& row) { return text_of(row, "org_id") == std::optional<std::string>(SeedIds::cafe_org()); }

std::string org_key_of_id(const std::string& org_id) { return org_id == SeedIds::cafe_org() ? "cafe" : "bakehouse"; }

}  // namespace

namespace TeamSeedIds {
std::string open_shift(std::string_view key) { return mock_uuid("open-shift:" + std::string(key)); }
std::string swap(std::string_view key) { return mock_uuid("swap:" + std::string(key)); }
std::string expense_advance(std::string_view key) { return mock_uuid("expense-advance:" + std::string(key)); }
std::string adjustment(std::string_view key) { return mock_uuid("adjustment:" + std::string(key)); }
std::string advance(std::string_view key) { return mock_uuid("salary-advance:" + std::string(key)); }
std::string leave_type(std::string_view org_key, std::string_view type_key) {
  return mock_uuid("leave-type:" + std::string(org_key) + ":" + std::string(type_key));
}
std::string request(std::string_view key) { return mock_uuid("staff-request:" + std::string(key)); }
std::string flag(std::string_view key) { return mock_uuid("attendance-flag:" + std::string(key)); }
std::string attendance(std::string_view employee_id, std::string_view day_key) {
  return mock_uuid("attendance:" + std::string(employee_id) + ":" + std::string(day_key));
}
}  // namespace TeamSeedIds

std::string team_add_days(const std::string& date, int n) {
  return date_text(midnight(date) + seconds(int64_t{86400} * n));
}

int team_weekday(const std::string& date) {
  return (civil(midnight(date)).weekday) % 7;  // civil: Monday 1 .. Sunday 7
}

const TeamRosterSlot& team_slot_of(const std::string& employee_id) {
  for (const auto& slot : team_roster())
    if (text_of(slot.employee, "id") == std::optional<std::string>(employee_id)) return slot;
  throw std::logic_error("no roster slot for " + employee_id);
}

std::string team_working_day_from(std::string_view employee_key, const std::string& date) {
  const TeamRosterSlot& slot = team_slot_of(SeedIds::employee(employee_key));
  std::string day = date;
  while (team_weekday(day) == slot.day_off) day = team_add_days(day, 1);
  return day;
}

// The pay lost to lateness: thirty minutes of pay, or a fraction of a day's,
// with 26 working days a month and 480-minute shifts; halves round away from zero.
int64_t team_minutes_of_pay(int64_t salary) { return round_half_away(30.0 * static_cast<double>(salary) / (26.0 * 480.0)); }
int64_t team_day_fraction_of_pay(int64_t salary, double fraction) {
  return round_half_away(fraction * static_cast<double>(salary) / 26.0);
}

int64_t team_late_penalty(int64_t late_minutes, int64_t salary) {
  if (late_minutes < 15) return 0;
  if (late_minutes <= 30) return team_minutes_of_pay(salary);
  if (late_minutes <= 60) return team_day_fraction_of_pay(salary, 0.25);
  return team_day_fraction_of_pay(salary, 0.5);
}

namespace {

std::vector<Json> build_assignments() {
  std::vector<Json> out;
  static constexpr int kWeek[] = {6, 0, 1, 2, 3, 4, 5};
  for (const auto& slot : team_roster()) {
    const std::string id = text_or(slot.employee, "id");
    for (int day : kWeek) {
      if (day == slot.day_off) continue;
      Json a = Json::object();
      a.add("id", mock_uuid("assignment:" + id + ":" + std::to_string(day)));
      a.add("org_id", text_or(slot.employee, "org_id"));
      a.add("branch_id", slot.branch_id());
      a.add("employee_id", id);
      a.add("day_of_week", day);
      a.add("effective_from", "2026-09-01");
      a.add("work_shift_id", slot.work_shift_id());
      a.add("work_shift_name", shift_name(slot.shift));
      a.add("created_at", kHistoryRosterSince);
      out.push_back(std::move(a));
    }
  }
  return out;
}

std::optional<double> jitter(const Json* value, MockRandom& rng) {
  if (value == nullptr) return std::nullopt;
  const auto v = value->as_double();
  if (!v) return std::nullopt;
  return *v + (rng.next_double() - 0.5) * 0.0008;
}

void add_position(Json& r, const char* lat_key, const char* lng_key, const Json* branch, MockRandom& rng) {
  const auto lat = jitter(branch ? member(*branch, "latitude") : nullptr, rng);
  const auto lng = jitter(branch ? member(*branch, "longitude") : nullptr, rng);
  if (lat) r.add(lat_key, *lat);
  if (lng) r.add(lng_key, *lng);
}

Json base_record(const TeamRosterSlot& slot, const std::string& date, const std::string& id) {
  const Json& e = slot.employee;
  const bool morning = slot.shift == "morning";
  const Instant start = at_cairo(date, morning ? 7 : 15);
  const Instant end = at_cairo(date, morning ? 15 : 23);
  Json r = Json::object();
  r.add("id", id);
  r.add("org_id", text_or(e, "org_id"));
  r.add("branch_id", slot.branch_id());
  r.add("employee_id", text_or(e, "id"));
  r.add("employee_name", text_or(e, "name"));
  r.add("business_date", date);
  r.add("work_shift_id", slot.work_shift_id());
  r.add("work_shift_name", shift_name(slot.shift));
  r.add("scheduled_start_at", iso(start));
  r.add("scheduled_end_at", iso(end));
  r.add("created_at", iso(start));
  r.add("tracking_off", false);
  r.add("month_closed", date < std::string("2026-10-01"));
  return r;
}

struct Minutes {
  int64_t late = 0, early = 0, overtime = 0, worked = 0;
  bool manual = false;
};

// A punch's minutes and status as the attendance handlers derive them for a
// corrected record, on the seed's shifts (a grace before lateness counts, a
// threshold before overtime does, the break paid): lateness and overtime are
// what lies past them, early leave what the check-out falls short of the end.
struct Counted {
  Minutes m;
  std::string status;
};

Counted counted(Instant start, Instant end, Instant in, std::optional<Instant> out) {
  Counted c;
  c.m.late = std::max<int64_t>(minutes_between(start, in) - kSeedShiftGraceMinutes, 0);
  if (!out) {
    c.status = c.m.late > 0 ? "late" : "present";
    return c;
  }
  c.m.worked = std::max<int64_t>(minutes_between(in, *out), 0);
  c.m.early = std::max<int64_t>(minutes_between(*out, end), 0);
  c.m.overtime = std::max<int64_t>(minutes_between(end, *out) - kSeedShiftOvertimeThresholdMinutes, 0);
  const int64_t half_day = std::max<int64_t>(minutes_between(start, end) / 2, 1);
  c.status = c.m.worked < half_day ? "half_day" : c.m.late > 0 ? "late" : "present";
  return c;
}

void add_counts(Json& r, const std::string& status, Instant updated, const Minutes& m) {
  r.add("status", status);
  r.add("late_minutes", m.late);
  r.add("early_leave_minutes", m.early);
  r.add("overtime_minutes", m.overtime);
  r.add("worked_minutes", m.worked);
  r.add("is_manual", m.manual);
  r.add("updated_at", iso(updated));
}

// What a person's day holds besides their own shift: the till they run on
// it, so that they came that day.
struct DayAtWork {
  bool at_till = false;
};

std::optional<Json> build_record(const TeamRosterSlot& slot, const std::string& date, bool is_today, bool on_leave,
                                 const DayAtWork& day = {}) {
  const std::string employee_id = text_or(slot.employee, "id");
  MockRandom rng(fnv("team:attendance:" + employee_id + ":" + date, kScopeSeed));
  const double b = rng.next_double();
  const Json* branch = MockSeed::instance().find_branch(slot.branch_id());
  Json r = base_record(slot, date, TeamSeedIds::attendance(employee_id, date));
  const Instant start = parse_iso(text_or(r, "scheduled_start_at")).value();
  const Instant end = parse_iso(text_or(r, "scheduled_end_at")).value();
  if (on_leave) {
    add_counts(r, "on_leave", start, {});
    return r;
  }
  if (is_today) {
    if (b < 0.12) return std::nullopt;
    const bool late = b < 0.3;
    const int64_t offset = late ? 16 + rng.next_int(27) : rng.range(-12, 6);
    const Instant in = start + minutes(offset);
    const Counted c = counted(start, end, in, std::nullopt);
    add_counts(r, c.status, in, c.m);
    r.add("check_in_at", iso(in));
    r.add("check_in_method", "mobile_gps");
    r.add("check_in_distance_meters", static_cast<double>(rng.next_int(57) + 4));
    add_position(r, "check_in_latitude", "check_in_longitude", branch, rng);
    return r;
  }
  if (b < 0.05 && !day.at_till) {
    add_counts(r, "absent", end, {});
    return r;
  }
  const bool late = b < 0.17;
  const bool manual = !late && b > 0.96;
  const int64_t in_offset = late ? 16 + rng.next_int(33) : rng.range(-12, 6);
  const Instant in = start + minutes(in_offset);
  const double g = rng.next_double();
  const bool overtime = g < 0.12;
  const bool early = !overtime && g > 0.95;
  int64_t out_offset = 0;
  if (overtime) out_offset = 35 + rng.next_int(41);
  else if (early) out_offset = -(20 + rng.next_int(31));
  else out_offset = rng.range(-3, 12);
  const Instant out = end + minutes(out_offset);
  Counted c = counted(start, end, in, out);
  c.m.manual = manual;
  add_counts(r, c.status, out, c.m);
  r.add("check_in_at", iso(in));
  r.add("check_in_method", manual ? "manual" : "mobile_gps");
  r.add("check_out_at", iso(out));
  r.add("check_out_method", manual ? "manual" : "mobile_gps");
  if (overtime) {
    const int64_t days_before = minutes_between(midnight(date), midnight(kToday)) / (24 * 60);
    r.add("overtime_status", days_before > 3 ? "approved" : "pending");
  }
  if (!manual) {
    r.add("check_in_distance_meters", static_cast<double>(rng.next_int(82) + 4));
    r.add("check_out_distance_meters", static_cast<double>(rng.next_int(82) + 4));
    add_position(r, "check_in_latitude", "check_in_longitude", branch, rng);
  } else {
    r.add("notes", "Phone battery died; the manager punched them in.");
    r.add("created_by", SeedIds::owner());
  }
  return r;
}

std::string approved_leave_day() { return team_working_day_from("A10", "2026-10-01"); }

// Today's record as the day stands at `at`: nothing for a shift that has not
// begun or before its punch-in, the punch-in alone while the shift runs, the
// whole day once it has ended and its punch-out has passed.
std::optional<Json> todays_record(const TeamRosterSlot& slot, const std::string& date, bool on_leave, Instant at,
                                  const DayAtWork& day) {
  const bool morning = slot.shift == "morning";
  if (at < at_cairo(date, morning ? 7 : 15)) return std::nullopt;
  if (at >= at_cairo(date, morning ? 15 : 23)) {
    auto done = build_record(slot, date, false, on_leave, day);
    const auto out = done ? text_of(*done, "check_out_at") : std::nullopt;
    if (!done || !out || parse_iso(*out).value() <= at) return done;
  }
  auto in = build_record(slot, date, true, on_leave, day);
  const auto check_in = in ? text_of(*in, "check_in_at") : std::nullopt;
  if (check_in && parse_iso(*check_in).value() > at) return std::nullopt;
  return in;
}

// The seed person of an employee id.
std::string_view person_key_of(const std::string& employee_id) {
  for (const SeedPerson& p : seed_people())
    if (SeedIds::employee(p.key) == employee_id) return p.key;
  throw std::logic_error("no seed person of " + employee_id);
}

// The first organisation's branch key of a branch id; empty for another.
std::string_view cafe_branch_key(const std::string& branch_id) {
  for (const SeedBranch& b : seed_branches())
    if (MockSeed::branch_id_of(b.key) == branch_id) return b.key;
  return {};
}

// The crew table's covers of the fortnight that put someone on a shift not
// their own that day: a colleague (of the branch, or of another come in) on a
// day off of their own, or moved from their own shift. A colleague rostered on
// the shift covers it in their own record.
struct ShiftCover {
  const MockSeed::TillCover* crew;
  const TeamRosterSlot* by;
  const TeamRosterSlot* covered;
  std::string date;
};

std::vector<ShiftCover> shift_covers() {
  std::vector<ShiftCover> out;
  for (const MockSeed::TillCover& c : MockSeed::till_covers()) {
    if (c.days_before > 14) continue;
    const TeamRosterSlot& by = team_slot_of(SeedIds::employee(c.by));
    if (by.shift == c.shift && MockSeed::works_on(c.by, c.days_before)) continue;
    const TeamRosterSlot& covered = team_slot_of(SeedIds::employee(c.covered));
    const std::string date = team_add_days(kToday, -c.days_before);
    if (c.days_before == 0 || by.org_key() != covered.org_key() || covered.shift != c.shift)
      throw std::logic_error("the crew table's cover of " + date + " is no colleague's shift before today");
    out.push_back({&c, &by, &covered, date});
  }
  return out;
}

// A cover's record: the whole shift, from a few minutes before it to a few after.
Json cover_record(const ShiftCover& c) {
  const bool morning = c.crew->shift == "morning";
  const Instant start = at_cairo(c.date, morning ? 7 : 15);
  const Instant end = at_cairo(c.date, morning ? 15 : 23);
  const Instant in = start - seconds(240), out = end + minutes(2);
  const Counted counts = counted(start, end, in, out);
  const std::string by_id = text_or(c.by->employee, "id");
  Json cover = Json::object();
  cover.add("id", TeamSeedIds::attendance(by_id, c.date + ":cover"));
  cover.add("org_id", SeedIds::cafe_org());
  cover.add("branch_id", c.covered->branch_id());
  cover.add("employee_id", by_id);
  cover.add("employee_name", text_or(c.by->employee, "name"));
  cover.add("business_date", c.date);
  cover.add("work_shift_id", c.covered->work_shift_id());
  cover.add("work_shift_name", shift_name(c.covered->shift));
  cover.add("scheduled_start_at", iso(start));
  cover.add("scheduled_end_at", iso(end));
  cover.add("created_at", iso(start));
  cover.add("check_in_at", iso(in));
  cover.add("check_out_at", iso(out));
  cover.add("check_in_method", "mobile_gps");
  cover.add("check_out_method", "mobile_gps");
  cover.add("check_in_distance_meters", 12.0);
  cover.add("check_out_distance_meters", 18.0);
  // A cover of an absence waits for the manager; a planned one (a day off, a
  // leave) was settled when it was planned.
  cover.add("cover_status", c.crew->why == "absent" ? "pending" : "confirmed");
  cover.add("covered_employee_id", text_or(c.covered->employee, "id"));
  add_counts(cover, counts.status, out, counts.m);
  cover.add("month_closed", c.date < std::string("2026-10-01"));
  cover.add("tracking_off", false);
  return cover;
}

// The fortnight up to today, today laid out at `minute_of_day` on the Cairo
// clock (the demo's start: a start in the evening finds the evening shift in).
// Whoever the crew table has at a counter was at work on that shift: the
// teller on it, or a colleague whose own record or cover of it says so; a
// teller absent with a cover, or moved to stand in on the other shift, has no
// record of their own that day, one on leave their leave.
std::vector<Json> build_attendance(int minute_of_day) {
  const Instant at = at_cairo(kToday, minute_of_day / 60, minute_of_day % 60);
  const std::vector<ShiftCover> covers = shift_covers();
  const std::string a10 = SeedIds::employee("A10");
  const std::string leave_day = approved_leave_day();
  for (const MockSeed::TillCover& c : MockSeed::till_covers()) {
    if (c.why == "leave" && (SeedIds::employee(c.covered) != a10 || team_add_days(kToday, -c.days_before) != leave_day))
      throw std::logic_error("the crew table's leave is not A10's approved leave day " + leave_day);
  }
  std::vector<Json> out;
  for (const auto& slot : team_roster()) {
    const std::string id = text_or(slot.employee, "id");
    const std::string_view key = person_key_of(id);
    const std::string_view branch = cafe_branch_key(slot.branch_id());
    for (int n = 14; n >= 0; --n) {
      const std::string date = team_add_days(kToday, -n);
      if (team_weekday(date) == slot.day_off) continue;
      // Absent with a cover, or moved to stand in on the other shift: no record of their own.
      bool away = false;
      for (const MockSeed::TillCover& c : MockSeed::till_covers())
        away = away || (c.covered == key && c.days_before == n && (c.why == "absent" || c.why == "moved"));
      if (away) continue;
      DayAtWork day;
      day.at_till = !branch.empty() && MockSeed::teller_on(branch, n, slot.shift).key == key;
      const bool on_leave = id == a10 && date == leave_day;
      auto record = n == 0 ? todays_record(slot, date, on_leave, at, day) : build_record(slot, date, false, on_leave, day);
      if (record) out.push_back(std::move(*record));
    }
  }
  for (const ShiftCover& c : covers) {
    for (const Json& r : out) {
      if (text_of(r, "employee_id") == text_of(c.by->employee, "id") && text_of(r, "business_date") == c.date)
        throw std::logic_error(text_or(c.by->employee, "name") + " would work two shifts on " + c.date);
    }
  }
  for (const ShiftCover& c : covers) out.push_back(cover_record(c));
  return out;
}

// Whoever opened a till today is at work today: punched in a few minutes
// before the till opened (and out a few after it closed), whatever the roster
// drew for them, so the board and the tills tell one day.
void punch_in_tellers(std::vector<Json>& records, const MockSeed& seed) {
  const std::string today = MockClock::cairo_date(seed.now());
  for (const Json& till : seed.tills()) {
    const auto opened = parse_iso(text_of(till, "opened_at").value_or(""));
    if (!opened || MockClock::cairo_date(*opened) != today || *opened > seed.now()) continue;
    const auto teller = text_of(till, "teller_id");
    const TeamRosterSlot* slot = nullptr;
    for (const auto& s : team_roster())
      if (teller && text_of(s.employee, "user_id") == teller) slot = &s;
    if (slot == nullptr) continue;
    const std::string employee_id = text_or(slot->employee, "id");
    auto at = std::find_if(records.begin(), records.end(), [&](const Json& r) {
      return text_of(r, "employee_id") == std::optional<std::string>(employee_id) &&
             text_of(r, "business_date") == std::optional<std::string>(today) && !text_of(r, "covered_employee_id");
    });
    // On the shift of the till they opened (the roster's: each till is run by
    // the teller rostered on its shift); a punch already on that shift stands
    // when it holds the till's whole time: in before it opened, and out after
    // it closed or not yet out while it is open.
    TeamRosterSlot on_till = *slot;
    on_till.shift = civil(MockClock::wall(*opened)).hour < 12 ? "morning" : "evening";
    const auto closed = parse_iso(text_of(till, "closed_at").value_or(""));
    const bool till_closed = closed && *closed <= seed.now();
    if (at != records.end() &&
        text_of(*at, "work_shift_name") == std::optional<std::string>(shift_name(on_till.shift))) {
      const auto in_at = parse_iso(text_of(*at, "check_in_at").value_or(""));
      const auto out_at = parse_iso(text_of(*at, "check_out_at").value_or(""));
      if (in_at && *in_at <= *opened && (till_closed ? out_at && *out_at >= *closed : !out_at)) continue;
    }
    Json r = base_record(on_till, today, TeamSeedIds::attendance(employee_id, today));
    const Instant in = *opened - minutes(6);
    const Instant start = *parse_iso(text_or(r, "scheduled_start_at"));
    const Instant end = *parse_iso(text_or(r, "scheduled_end_at"));
    // Out a few minutes after the till closed; still in when those have not passed.
    if (till_closed && *closed + minutes(4) <= seed.now()) {
      const Instant out = *closed + minutes(4);
      const Counted c = counted(start, end, in, out);
      add_counts(r, c.status, out, c.m);
      r.add("check_in_at", iso(in));
      r.add("check_in_method", "mobile_gps");
      r.add("check_out_at", iso(out));
      r.add("check_out_method", "mobile_gps");
    } else {
      const Counted c = counted(start, end, in, std::nullopt);
      add_counts(r, c.status, in, c.m);
      r.add("check_in_at", iso(in));
      r.add("check_in_method", "mobile_gps");
    }
    if (at != records.end()) {
      *at = std::move(r);
    } else {
      // Before the covers, which close the list.
      const auto covers = std::find_if(records.begin(), records.end(),
                                       [](const Json& x) { return member(x, "cover_status") != nullptr; });
      records.insert(covers, std::move(r));
    }
  }
}

int minute_of_day(Instant t) {
  const CivilTime c = civil(MockClock::wall(t));
  return c.hour * 60 + c.minute;
}

const std::vector<Json>& attendance() {
  static const std::vector<Json> rows = build_attendance(minute_of_day(seed_now()));
  return rows;
}

// The board's flags over the given attendance: today's first check-ins, and
// the tracking flag of two days ago, timed from now.
std::vector<Json> build_flags(const std::vector<Json>& records, const std::string& today, Instant now) {
  std::vector<const Json*> checked_in;
  for (const Json& r : records)
    if (text_of(r, "business_date") == std::optional<std::string>(today) && in_first_org(r) &&
        member(r, "check_in_at") != nullptr)
      checked_in.push_back(&r);
  std::vector<Json> out;
  auto flag_on = [](const Json& record, const char* key, const char* kind) {
    Json f = Json::object();
    f.add("id", TeamSeedIds::flag(key));
    f.add("kind", kind);
    f.add("employee_id", text_or(record, "employee_id"));
    f.add("employee_name", text_or(record, "employee_name"));
    f.add("branch_id", text_or(record, "branch_id"));
    f.add("attendance_record_id", text_or(record, "id"));
    return f;
  };
  // Someone left mid-shift forty minutes ago: the first of today's check-ins
  // whose shift was running then, and who was at work by then and had not
  // punched out; nobody when no shift was.
  const Instant left_at = now - seconds(2400);
  auto at_work_then = [&](const Json* r) {
    const auto start = parse_iso(text_or(*r, "scheduled_start_at"));
    const auto end = parse_iso(text_or(*r, "scheduled_end_at"));
    const auto in = parse_iso(text_or(*r, "check_in_at"));
    const auto out = parse_iso(text_or(*r, "check_out_at"));
    return start && end && in && *start <= left_at && left_at < *end && *in <= left_at && (!out || *out > left_at);
  };
  if (const auto left = std::find_if(checked_in.begin(), checked_in.end(), at_work_then); left != checked_in.end()) {
    const Json& r = **left;
    Json f = flag_on(r, "left-mid-shift", "left_mid_shift");
    const Json* e = employee_by_id(text_or(r, "employee_id"));
    const int64_t salary = e ? salary_of(*e) : 0;
    f.add("detected_at", iso(left_at));
    f.add("minutes_away", 25);
    f.add("suggested_deduction_piastres", round_half_away(static_cast<double>(salary) * 25.0 / 12480.0));
    out.push_back(std::move(f));
  }
  if (checked_in.size() > 3) {
    const Json& r = *checked_in[1];
    Json f = flag_on(r, "new-phone", "new_phone");
    f.add("detected_at", text_or(r, "check_in_at"));
    f.add("minutes_away", 0);
    f.add("suggested_deduction_piastres", 0);
    out.push_back(std::move(f));
  }
  const Json& a10 = seed_employee("A10");
  Json f = Json::object();
  f.add("id", TeamSeedIds::flag("tracking-off"));
  f.add("kind", "tracking_off");
  f.add("employee_id", text_or(a10, "id"));
  f.add("employee_name", text_or(a10, "name"));
  f.add("branch_id", SeedIds::maadi());
  f.add("detected_at", iso(now - seconds(180000)));
  f.add("resolution", "ignored");
  f.add("resolved_at", iso(now - seconds(172800)));
  f.add("minutes_away", 0);
  f.add("suggested_deduction_piastres", 0);
  out.push_back(std::move(f));
  return out;
}

std::vector<Json> build_leave_types() {
  struct Type {
    const char* key;
    const char* name;
    int days;
  };
  static const Type kTypes[] = {{"annual", "Annual leave", 21}, {"sick", "Sick leave", 15}, {"casual", "Casual leave", 6}};
  std::vector<Json> out;
  for (const auto& [org_key, org_id] : {std::pair{"cafe", SeedIds::cafe_org()}, std::pair{"bakehouse", SeedIds::bakehouse_org()}}) {
    for (const auto& t : kTypes) {
      Json row = Json::object();
      row.add("id", TeamSeedIds::leave_type(org_key, t.key));
      row.add("org_id", org_id);
      row.add("name", t.name);
      row.add("annual_days", t.days);
      row.add("is_paid", true);
      row.add("is_active", true);
      out.push_back(std::move(row));
    }
  }
  return out;
}

struct RequestSeed {
  const char* suffix;
  const char* employee;
  const char* kind;
  std::string on_date;
  std::string end_date;
  const char* from_time;
  const char* to_time;
  const char* leave_type;
  const char* status;
  const char* reason;
  int days_ago;
};

std::vector<Json> build_requests() {
  const std::string today = kToday;
  const std::string leave_day = approved_leave_day();
  const std::vector<RequestSeed> seeds{
      {"-leave", "A8", "leave", "2026-10-12", "2026-10-13", "", "", "annual", "pending", "My sister's wedding in Alexandria.", 1},
      {"-late", "A7", "late_arrival", "2026-10-09", "", "", "08:30", "", "pending",
       "Renewing my national ID at the civil registry first thing.", 0},
      {"-mission", "A4", "mission", today, today, "10:00", "13:00", "", "pending",
       "Choosing next month\u2019s coffee beans with the roaster.", 1},
      {"-excuse", "A13", "excuse", team_add_days(today, -1), "", "12:00", "13:00", "", "pending", "Doctor's appointment.", 2},
      {"-leave", "A10", "leave", leave_day, leave_day, "", "", "annual", "approved", "Family visit in Tanta.", 12},
      {"-early", "A9", "early_departure", team_working_day_from("A9", "2026-09-29"), "", "13:00", "", "", "rejected",
       "Football match.", 10},
      {"-leave", "A11", "leave", "2026-10-15", "2026-10-15", "", "", "casual", "cancelled", "Moving flats.", 4},
      {"-sick", "B3", "leave", "2026-10-11", "2026-10-11", "", "", "sick", "pending", "Dentist: a wisdom tooth out.", 0},
  };
  const Json& a1 = seed_employee("A1");
  std::vector<Json> out;
  for (const auto& s : seeds) {
    const Json& e = seed_employee(s.employee);
    const std::string key = SeedIds::person_key(s.employee) + s.suffix;
    const std::string kind = s.kind;
    const std::string status = s.status;
    Json r = Json::object();
    r.add("id", TeamSeedIds::request(key));
    r.add("org_id", text_or(e, "org_id"));
    r.add("employee_id", text_or(e, "id"));
    r.add("employee_name", text_or(e, "name"));
    r.add("kind", kind);
    r.add("on_date", s.on_date);
    if (!s.end_date.empty()) r.add("end_date", s.end_date);
    if (*s.from_time) r.add("from_time", s.from_time);
    if (*s.to_time) r.add("to_time", s.to_time);
    if (kind == "mission") {
      r.add("title", "Supplier visit");
      r.add("location", "El Obour wholesale market");
    }
    r.add("reason", s.reason);
    r.add("status", status);
    if (status == "rejected") r.add("decision_note", "Two of us are already off that afternoon.");
    r.add("is_half_day", false);
    if (*s.leave_type) {
      const std::string type = s.leave_type;
      r.add("leave_type_id", TeamSeedIds::leave_type(org_key_of_id(text_or(e, "org_id")), type));
      r.add("leave_type_name", type == "annual" ? "Annual leave" : type == "sick" ? "Sick leave" : "Casual leave");
    }
    if (kind == "leave") {
      r.add("is_paid", true);
      r.add("paid_default", true);
    }
    const Instant created = seed_now() - hours(s.days_ago * 24 + 3);
    r.add("created_at", iso(created));
    r.add("updated_at", iso(created));
    if (status == "approved" || status == "rejected") {
      r.add("decided_at", iso(created + hours(5)));
      r.add("decided_by", SeedIds::owner());
      r.add("decided_by_name", text_or(a1, "name"));
    }
    if (status == "cancelled") {
      r.add("cancelled_at", iso(created + hours(20)));
      r.add("cancelled_by", user_of(e, s.employee));
      r.add("cancelled_by_name", text_or(e, "name"));
    }
    r.add("month_closed", s.on_date < std::string("2026-10-01"));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Json> build_advances() {
  struct Seed {
    const char* employee;
    int64_t egp;
    int64_t installments;
    const char* status;
    int64_t paid;
    const char* reason;
    int days_ago;
  };
  static const Seed kSeeds[] = {{"A9", 3000, 3, "pending", 0, "My mother's eye operation.", 1},
                                {"A11", 6000, 6, "pending", 0, "Deposit on a new flat.", 2},
                                {"A6", 4000, 4, "approved", 1, "School fees.", 40},
                                {"A12", 2000, 2, "settled", 0, "Laptop repair.", 75},
                                {"B4", 1500, 3, "pending", 0, "Wedding gift for my brother.", 1}};
  std::vector<Json> out;
  for (const auto& s : kSeeds) {
    const Json& e = seed_employee(s.employee);
    const std::string status = s.status;
    const int64_t amount = s.egp * 100;
    const int64_t monthly = amount / s.installments;
    const int64_t remaining = status == "approved" ? amount - s.paid * monthly : status == "settled" ? 0 : amount;
    const int64_t outstanding = status == "approved" ? remaining : 0;
    const int64_t cap = team_advance_cap(s.employee);
    const int64_t load = status == "pending" ? outstanding + amount : outstanding;
    Json r = Json::object();
    r.add("id", TeamSeedIds::advance(SeedIds::person_key(s.employee)));
    r.add("org_id", text_or(e, "org_id"));
    r.add("employee_id", text_or(e, "id"));
    r.add("employee_name", text_or(e, "name"));
    r.add("amount_piastres", amount);
    r.add("installments", s.installments);
    r.add("monthly_installment_piastres", monthly);
    r.add("remaining_piastres", remaining);
    r.add("outstanding_piastres", outstanding);
    r.add("cap_piastres", cap);
    r.add("within_cap", cap >= load);
    r.add("reason", s.reason);
    r.add("status", status);
    const Instant created = seed_now() - hours(s.days_ago * 24 + 2);
    r.add("created_at", iso(created));
    r.add("updated_at", iso(created));
    if (status != "pending") {
      r.add("decided_at", iso(created + hours(4)));
      r.add("decided_by", SeedIds::owner());
    }
    out.push_back(std::move(r));
  }
  return out;
}

// The late penalties of the open month, from its first day to the day before
// `today`: one for each late record of the first organisation whose lateness
// costs pay, dated on its own day.
std::vector<Json> late_penalties(const std::vector<Json>& records, const std::string& month_start,
                                 const std::string& today) {
  std::vector<Json> out;
  for (const Json& rec : records) {
    const std::string date = text_or(rec, "business_date");
    if (text_of(rec, "status") != std::optional<std::string>("late") || !in_first_org(rec)) continue;
    if (date < month_start || date >= today) continue;
    const Json* e = employee_by_id(text_or(rec, "employee_id"));
    if (e == nullptr || member(*e, "base_salary_piastres") == nullptr) continue;
    const int64_t m = int_of(rec, "late_minutes");
    const int64_t amount = team_late_penalty(m, salary_of(*e));
    if (amount == 0) continue;
    Json a = Json::object();
    a.add("id", TeamSeedIds::adjustment("late:" + text_or(rec, "id")));
    a.add("employee_id", text_or(rec, "employee_id"));
    a.add("employee_name", text_or(rec, "employee_name"));
    a.add("kind", "deduction");
    a.add("amount_piastres", amount);
    a.add("value_piastres", amount);
    a.add("effective_date", date);
    a.add("created_at", text_of(rec, "check_out_at").value_or(text_or(rec, "updated_at")));
    a.add("reason", "Late by " + std::to_string(m) + " minutes");
    a.add("reason_code", "late");
    Json vars = Json::object();
    vars.add("minutes", m);
    a.add("reason_vars", std::move(vars));
    a.add("recurring", false);
    a.add("source", "late_penalty");
    a.add("status", "approved");
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<Json> build_adjustments() {
  std::vector<Json> out = late_penalties(attendance(), "2026-10-01", kToday);
  struct Line {
    const char* suffix;
    const char* employee;
    const char* kind;
    int64_t egp;
    const char* status;
    const char* source;
    const char* reason;
    int days_ago;
  };
  static const Line kLines[] = {
      {"-bonus", "A16", "bonus", 1500, "pending", "manual", "Kept the kitchen running through the AC repair week.", 1},
      {"-bonus", "A8", "bonus", 500, "approved", "performance", "Best mystery-shopper score in September.", 6},
      {"-cups", "A14", "deduction", 250, "approved", "manual", "Two broken espresso cups.", 4},
      {"-bonus", "B7", "bonus", 800, "pending", "manual", "Trained the two new bakers.", 0}};
  for (const auto& l : kLines) {
    const Json& e = seed_employee(l.employee);
    const std::string status = l.status;
    const Instant created = seed_now() - hours(l.days_ago * 24 + 1);
    Json a = Json::object();
    a.add("id", TeamSeedIds::adjustment(SeedIds::person_key(l.employee) + l.suffix));
    a.add("employee_id", text_or(e, "id"));
    a.add("employee_name", text_or(e, "name"));
    a.add("kind", l.kind);
    a.add("amount_piastres", l.egp * 100);
    a.add("value_piastres", l.egp * 100);
    a.add("effective_date", "2026-10-01");
    a.add("created_at", iso(created));
    a.add("created_by", SeedIds::manager());
    a.add("reason", l.reason);
    a.add("source", l.source);
    a.add("status", status);
    a.add("recurring", false);
    if (status != "pending") {
      a.add("decided_at", iso(created + hours(3)));
      a.add("decided_by", SeedIds::owner());
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<Json> build_expense_advances() {
  struct Seed {
    const char* suffix;
    const char* employee;
    const std::string& branch;
    int64_t piastres;
    int days_back;
    bool first_org_owner;
    const char* purpose;
    const char* via;
    int64_t seconds_ago;
  };
  const Seed seeds[] = {
      {"-milk", "A2", SeedIds::zamalek(), 120000, 2, true, "Milk and ice from the market (supplier late)", "till", 180000},
      {"-plumber", "A3", SeedIds::new_cairo(), 65000, 5, true, "Plumber for the bar sink", "safe", 435600},
      {"-flour", "B7", SeedIds::nasr_city(), 90000, 3, false, "Two sacks of flour when the delivery was short", "bank",
       273600}};
  std::vector<Json> out;
  for (const auto& s : seeds) {
    const Json& e = seed_employee(s.employee);
    Json r = Json::object();
    r.add("id", TeamSeedIds::expense_advance(SeedIds::person_key(s.employee) + s.suffix));
    r.add("employee_id", SeedIds::employee(s.employee));
    r.add("employee_name", text_or(e, "name"));
    r.add("branch_id", s.branch);
    r.add("amount_piastres", s.piastres);
    r.add("given_on", team_add_days(kToday, -s.days_back));
    r.add("handed_by", s.first_org_owner ? SeedIds::owner() : SeedIds::kelmo_owner());
    r.add("handed_by_name", text_or(seed_employee(s.first_org_owner ? "A1" : "B1"), "name"));
    r.add("purpose", s.purpose);
    r.add("via", s.via);
    r.add("created_at", iso(seed_now() - seconds(s.seconds_ago)));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Json> build_swaps() {
  struct Seed {
    const char* requester;
    const char* peer;
    const char* from;
    const char* status;
  };
  static const Seed kSeeds[] = {{"A8", "A9", "2026-10-10", "pending"}, {"A10", "A11", "2026-10-11", "awaiting_peer"}};
  std::vector<Json> out;
  for (const auto& s : kSeeds) {
    const TeamRosterSlot& req = team_slot_of(SeedIds::employee(s.requester));
    const TeamRosterSlot& peer = team_slot_of(SeedIds::employee(s.peer));
    const std::string date = team_working_day_from(s.requester, s.from);
    Json r = Json::object();
    r.add("id", TeamSeedIds::swap(SeedIds::person_key(s.requester) + "-" + SeedIds::person_key(s.peer)));
    r.add("created_at", iso(seed_now() - seconds(72000)));
    r.add("requester_id", text_or(req.employee, "id"));
    r.add("requester_name", text_or(req.employee, "name"));
    r.add("requester_shift_id", req.work_shift_id());
    r.add("requester_shift_name", shift_name(req.shift));
    r.add("requester_date", date);
    r.add("peer_id", text_or(peer.employee, "id"));
    r.add("peer_name", text_or(peer.employee, "name"));
    r.add("peer_shift_id", peer.work_shift_id());
    r.add("peer_shift_name", shift_name(peer.shift));
    r.add("peer_date", date);
    r.add("status", s.status);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Json> build_open_shifts() {
  std::vector<Json> out;
  auto shift = [&](const char* key, const char* shift_key, const std::string& date, int from, int to, const char* status) {
    Json r = Json::object();
    r.add("id", TeamSeedIds::open_shift(key));
    r.add("branch_id", SeedIds::zamalek());
    r.add("work_shift_id", TeamSeedIds::work_shift("cafe", shift_key));
    r.add("shift_name", shift_name(shift_key));
    r.add("on_date", date);
    r.add("start_at", iso(at_cairo(date, from)));
    r.add("end_at", iso(at_cairo(date, to)));
    r.add("status", status);
    return r;
  };
  out.push_back(shift("zamalek-evening", "evening", "2026-10-10", 15, 23, "open"));
  Json claimed = shift("zamalek-morning", "morning", "2026-10-11", 7, 15, "claimed");
  const Json& a14 = seed_employee("A14");
  claimed.add("claimed_by", text_or(a14, "id"));
  claimed.add("claimed_by_name", text_or(a14, "name"));
  claimed.add("claimed_at", iso(seed_now() - seconds(18000)));
  out.push_back(std::move(claimed));
  return out;
}

// The two paid months before the demo's month (August and September at the
// demo instant); a later start moves them by whole calendar months, so they
// stay months and keep their names.
std::vector<Json> build_payroll_periods(int months) {
  static const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  std::vector<Json> out;
  for (const auto& [org_key, org_id] : {std::pair{"cafe", SeedIds::cafe_org()}, std::pair{"bakehouse", SeedIds::bakehouse_org()}}) {
    const std::string owner = org_id == SeedIds::cafe_org() ? SeedIds::owner() : SeedIds::kelmo_owner();
    for (int month : {8, 9}) {
      const Ymd first = ymd_of(month_start(2026, month, months));
      const Ymd next = ymd_of(month_start(2026, month, months + 1));
      char ym_text[32];
      std::snprintf(ym_text, sizeof ym_text, "%04d-%02d", first.y, first.m);
      const std::string ym = ym_text;
      const std::string end = team_add_days(month_start(2026, month, months + 1), -1);
      int64_t count = 0;
      int64_t total = 0;
      for (const auto& slot : team_roster()) {
        if (text_of(slot.employee, "org_id") != std::optional<std::string>(org_id)) continue;
        if (!(text_or(slot.employee, "hire_date") <= end)) continue;
        ++count;
        total += salary_of(slot.employee);
      }
      Json r = Json::object();
      r.add("id", mock_uuid("payroll-period:" + std::string(org_key) + ":" + ym));
      r.add("org_id", org_id);
      r.add("name", std::string(kMonthNames[first.m - 1]) + " " + std::to_string(first.y));
      r.add("start_date", ym + "-01");
      r.add("end_date", end);
      r.add("status", month == 8 ? "closed" : "paid");
      r.add("employee_count", count);
      r.add("total_net_piastres", total);
      r.add("created_at", iso(utc(first.y, first.m, 1, 6)));
      r.add("generated_at", iso(utc(next.y, next.m, 1, 8)));
      r.add("generated_by", owner);
      r.add("paid_at", iso(utc(next.y, next.m, 2, 10)));
      if (month == 8) r.add("closed_at", iso(utc(next.y, next.m, 10, 9)));
      // A paid month last changed when it was paid; a closed one when it closed.
      r.add("updated_at", iso(month == 8 ? utc(next.y, next.m, 10, 9) : utc(next.y, next.m, 2, 10)));
      out.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace

int64_t team_advance_cap(std::string_view employee_key) {
  return salary_of(seed_employee(employee_key)) * 50 / 100;
}

const TeamHistory& team_history() {
  static const TeamHistory history = [] {
    TeamHistory h;
    h.assignments = build_assignments();
    h.attendance = attendance();
    h.flags = build_flags(attendance(), kToday, seed_now());
    h.leave_types = build_leave_types();
    h.requests = build_requests();
    h.advances = build_advances();
    h.adjustments = build_adjustments();
    h.expense_advances = build_expense_advances();
    h.swaps = build_swaps();
    h.open_shifts = build_open_shifts();
    h.payroll_periods = build_payroll_periods(0);
    return h;
  }();
  return history;
}

namespace {

// Rows moved by whole calendar days; what had happened by the seed's own now
// has happened by the start's, on a start earlier in the day than the seed's.
std::vector<Json> moved_by_days(const std::vector<Json>& rows, std::chrono::days by, Instant now) {
  std::vector<Json> out = moved_rows(rows, by);
  const std::string seed_at = iso(seed_now()), latest = iso(now);
  for (size_t i = 0; i < out.size(); ++i) {
    if (!out[i].is_object()) continue;
    for (auto& [key, value] : out[i].members()) {
      const Json* was = member(rows[i], key);
      if (!value.is_string() || was == nullptr || !was->is_string() || was->text().size() < 20) continue;
      const auto at = parse_iso(was->text());
      if (at && was->text()[10] == 'T' && was->text() <= seed_at && value.text() > latest) value = Json(latest);
    }
  }
  return out;
}

}  // namespace

std::chrono::days team_days_on(const MockDb& db) {
  if (minute_of_day(db.seed().now()) == minute_of_day(seed_now())) return demo_shift(db);
  const std::string today = MockClock::cairo_date(db.seed().now());
  return std::chrono::floor<std::chrono::days>(*parse_iso(today) - *parse_iso(kToday));
}

void load_team_history(MockDb& db) {
  const TeamHistory& h = team_history();
  const std::chrono::days shift = demo_shift(db);
  const int start_minute = minute_of_day(db.seed().now());
  const bool own_hour = start_minute == minute_of_day(seed_now());
  // The week and the punches move by calendar days: the day the seed calls
  // today is the start's day, also on a start before the seed's own hour
  // (whose whole-day shift is a day less), and today's punches are laid out
  // by the start's time of day, so none of them lies ahead of it.
  const std::string today = MockClock::cairo_date(db.seed().now());
  const std::chrono::days days_on = team_days_on(db);
  // The standing week turns with the days, so the day the seed calls today
  // keeps its roster on whatever weekday it lands.
  std::vector<Json> assignments = moved_rows(h.assignments, days_on);
  const int64_t turn = ((days_on.count() % 7) + 7) % 7;
  for (Json& a : assignments) {
    const Json* day = member(a, "day_of_week");
    if (turn != 0 && day && day->is_number()) set_member(a, "day_of_week", Json((int_of(a, "day_of_week") + turn) % 7));
  }
  db.table("schedule_assignments").insert_all(assignments);
  std::vector<Json> records = moved_rows(own_hour ? h.attendance : build_attendance(start_minute), days_on);
  punch_in_tellers(records, db.seed());
  db.table("attendance_records").insert_all(records);
  db.table("attendance_flags")
      .insert_all(own_hour && shift.count() == 0 ? h.flags : build_flags(records, today, db.seed().now()));
  // The requests, money records and swaps name the same days as the punches.
  const Instant now = db.seed().now();
  db.table("leave_types").insert_all(moved_by_days(h.leave_types, days_on, now));
  db.table("staff_requests").insert_all(moved_by_days(h.requests, days_on, now));
  db.table("salary_advances").insert_all(moved_by_days(h.advances, days_on, now));
  // The pay lines belong to this month's payroll. The late penalties are the
  // lateness of this month's days before today, each on its own day, drawn
  // from the punches as they lie for this start (the days moved, a paid
  // month's lateness charged in its own month, not this one). The manual lines
  // move by days: one dated on the month's first day stays on it, and none
  // falls in last month, which is paid.
  const std::string open_month = month_start(2026, 10, demo_month_shift(days_on));
  std::vector<Json> adjustments = late_penalties(records, open_month, today);
  const std::vector<Json> moved = moved_by_days(h.adjustments, days_on, now);
  for (size_t i = 0; i < moved.size(); ++i) {
    if (text_or(h.adjustments[i], "source") == "late_penalty") continue;
    Json line = moved[i];
    const std::string was = text_or(h.adjustments[i], "effective_date");
    const bool on_first = was.size() == 10 && was.compare(8, 2, "01") == 0;
    if (on_first || text_or(line, "effective_date") < open_month) set_member(line, "effective_date", Json(open_month));
    adjustments.push_back(std::move(line));
  }
  db.table("adjustments").insert_all(adjustments);
  db.table("expense_advances").insert_all(moved_by_days(h.expense_advances, days_on, now));
  db.table("swaps").insert_all(moved_by_days(h.swaps, days_on, now));
  db.table("open_shifts").insert_all(moved_by_days(h.open_shifts, days_on, now));
  // The paid months move with the days too: started on the 1st before the
  // seed's hour, last month is still the month before this one.
  const int months = demo_month_shift(days_on);
  std::vector<Json> periods = months == 0 ? h.payroll_periods : build_payroll_periods(months);
  // Last month is run and paid on the 1st and the 2nd: a demo started before
  // then finds it done an hour ago, never in the future.
  const std::string latest = iso(db.seed().now() - hours(1));
  for (Json& p : periods)
    for (const char* key : {"created_at", "generated_at", "paid_at", "closed_at", "updated_at"})
      if (const auto at = text_of(p, key); at && *at > latest) set_member(p, key, Json(latest));
  db.table("payroll_periods").insert_all(periods);
}

}  // namespace palvo::app::mock
