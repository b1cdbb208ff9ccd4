// The weekly roster of the demo service: what each person works on each date
// at a branch (a day set stored for the date wins, else the standing weekly
// assignments), the shifts the same people work at other branches, the
// published weeks, open shifts, public holidays and the labour-limit warnings;
// with publishing a week, deciding a holiday and posting or cancelling an open
// shift. Every check of a route runs before its first write.

#include "palvo/app/mock/demo_clock.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <set>
#include <unordered_map>

namespace palvo::app::mock {

namespace {

ErrorExtras roster_coded(const char* code, std::optional<Json> vars = std::nullopt) {
  ErrorExtras e;
  e.code = code;
  e.vars = std::move(vars);
  return e;
}

// A missing value reads as "", so callers compare without a null check but cannot tell missing
// from empty. Where that difference matters the code calls text_of and looks at the optional.
std::string str(const Json& row, std::string_view key) { return text_of(row, key).value_or(""); }

// Anything that is not an array gives an empty list, and items that are not text are skipped, so a
// person without branch_ids simply belongs to no branch.
std::vector<std::string> texts(const Json* v) {
  std::vector<std::string> out;
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& b : v->items())
    if (b.is_string()) out.push_back(b.text());
  return out;
}

// ---- Dates and times ---------------------------------------------------------------------------

// The Saturday on or before a date.
std::string week_start(const std::string& date) { return team_add_days(date, -((team_weekday(date) + 1) % 7)); }

// Both ends are included and a backwards range gives an empty list. The cap of 400 stops the loop
// on a very wide range before a route has looked at its width.
std::vector<std::string> dates_between(const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  for (std::string d = from; d <= to && out.size() < 400; d = team_add_days(d, 1)) out.push_back(d);
  return out;
}

// Stored times come as HH:MM or HH:MM:SS; bringing "09:30" to "09:30:00" lets them be compared as
// text. Other lengths pass unchanged, so an empty time stays empty.
std::string with_seconds(const std::string& t) { return t.size() == 5 ? t + ":00" : t; }

// Minutes since midnight, read by digit position: "16:30:00" gives 600 + 360 + 30 + 0 = 990. Text
// shorter than five characters counts as midnight.
int minute_of(const std::string& t) {
  if (t.size() < 5) return 0;
  return (t[0] - '0') * 600 + (t[1] - '0') * 60 + (t[3] - '0') * 10 + (t[4] - '0');
}

// An end at or before the start belongs to the next day: 16:00 to 00:00 compares 0 with 960 and
// crosses. Equal times would therefore read as a full 24 hours, which is why times_of refuses
// them.
bool crosses(const std::string& start, const std::string& end) { return minute_of(end) <= minute_of(start); }

// The time is a Cairo wall time. For an end after midnight the date moves on before the
// conversion, so the end is that wall time on the following date and not 24 hours added to an
// instant.
std::string roster_instant_of(const std::string& date, const std::string& time, bool next_day = false) {
  const std::string d = next_day ? team_add_days(date, 1) : date;
  int y = 0, m = 0, day = 0;
  std::sscanf(d.c_str(), "%d-%d-%d", &y, &m, &day);
  return iso(MockClock::from_cairo(y, m, day, minute_of(time) / 60, minute_of(time) % 60));
}

bool roster_is_date(const std::string& t) {
  return palvo::text::matches_shape(t, "9999-99-99");
}

// Relies on bad_request leaving by an exception: the return below reads the optional without
// another check.
std::string date_or_refuse(const MockRequest& r, const std::optional<std::string>& v) {
  if (!v || !roster_is_date(*v)) r.bad_request("Query deserialize error: a date is yyyy-mm-dd");
  return *v;
}

// ---- The roster model --------------------------------------------------------------------------

struct Roster {
  // Held by reference, so the database must outlive the roster and with it the route handlers that
  // share it.
  MockDb& db;

  // The standing-week assignments by person, made again whenever the table
  // changes: a week's roster asks for every person's every day (and the days
  // around them), and a scan of the whole table each time made a week of 80
  // people cost a third of a second.
  struct AssignmentsByPerson {
    // Table and generation together say whether rows may still be used; assignments_of compares
    // both before it hands out a list.
    const MockTable* table = nullptr;
    uint64_t generation = 0;
    // Pointers into the table's own rows, not copies. They are good only while the generation
    // matches, since a change to the table may move or remove what they point to.
    std::unordered_map<std::string, std::vector<const Row*>> rows;
  };
  // Mutable because the const readers of the roster refill it on demand. It starts empty, and its
  // null table pointer forces the first fill.
  mutable AssignmentsByPerson assignments_;

  // Groups the whole table by employee once and then answers from the map until the table changes.
  // The returned reference lasts until the next refill, so a caller must finish with it before
  // anything writes schedule_assignments.
  const std::vector<const Row*>& assignments_of(const std::string& employee_id) const {
    MockTable& table = db.table("schedule_assignments");
    const auto& all = table.view();
    if (assignments_.table != &table || assignments_.generation != table.generation()) {
      assignments_.rows.clear();
      for (const Row& a : all) assignments_.rows[str(a, "employee_id")].push_back(&a);
      assignments_.table = &table;
      assignments_.generation = table.generation();
    }
    // A lasting empty list gives people without assignments something to refer to, without adding
    // an entry for them to the map.
    static const std::vector<const Row*> none;
    const auto it = assignments_.rows.find(employee_id);
    return it == assignments_.rows.end() ? none : it->second;
  }

  // A shift without a list runs on all seven weekdays, while an empty list means it runs on none.
  // Entries that are not whole numbers are dropped.
  std::vector<int> valid_days(const Json& shift) const {
    const Json* v = member(shift, "valid_days");
    if (v == nullptr || !v->is_array()) return {0, 1, 2, 3, 4, 5, 6};
    std::vector<int> out;
    for (const Json& d : v->items())
      if (auto n = d.as_i64()) out.push_back(static_cast<int>(*n));
    return out;
  }

  // A day_times entry for the weekday replaces the shift's usual hours, and the first match wins.
  // A shift of 09:00 to 17:00 with an entry of 10:00 to 16:00 for weekday 5 gives 10:00:00 and
  // 16:00:00 on Fridays.
  std::pair<std::string, std::string> times_on(const Json& shift, int weekday) const {
    if (const Json* list = member(shift, "day_times"); list != nullptr && list->is_array())
      for (const Json& t : list->items())
        if (int_of(t, "day_of_week") == weekday) return {with_seconds(str(t, "start_time")), with_seconds(str(t, "end_time"))};
    return {with_seconds(str(shift, "start_time")), with_seconds(str(shift, "end_time"))};
  }

  // The block's own times count only when both are text. Otherwise both come from the shift, so
  // one edited end is never mixed with one usual end.
  std::pair<std::string, std::string> block_times(const Json& block, const Json& shift, const std::string& date) const {
    const Json* s = member(block, "start_time");
    const Json* e = member(block, "end_time");
    if (s != nullptr && s->is_string() && e != nullptr && e->is_string()) return {with_seconds(s->text()), with_seconds(e->text())};
    return times_on(shift, team_weekday(date));
  }

  // The standing week's blocks of a date: the latest assignment of each work shift for that weekday.
  std::vector<Json> pattern_of(const std::string& employee_id, const std::string& date) const {
    const int w = team_weekday(date);
    std::vector<const Row*> list;
    for (const Row* row : assignments_of(employee_id)) {
      const Row& a = *row;
      const Json* d = member(a, "day_of_week");
      if (d == nullptr || !d->is_number() || d->as_i64() != w) continue;
      // An assignment is in force from effective_from through effective_to, both days included. A
      // missing start reads as "" and sorts before any date, and a missing end leaves the
      // assignment open.
      if (str(a, "effective_from") > date) continue;
      const auto to = text_of(a, "effective_to");
      if (to && *to < date) continue;
      list.push_back(&a);
    }
    // Newest first, so that the seen check below keeps the latest row of a work shift and drops
    // older ones. Rows with the same start keep their table order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Row* a, const Row* b) { return str(*a, "effective_from") > str(*b, "effective_from"); });
    std::vector<Json> out;
    std::set<std::string> seen;
    for (const Row* a : list) {
      const std::string shift_id = str(*a, "work_shift_id");
      const Row* shift = db.table("work_shifts").find(shift_id);
      if (shift == nullptr || seen.count(shift_id)) continue;
      const Json* active = member(*shift, "is_active");
      // A flag that is missing or not a boolean counts as active; only an explicit false switches
      // the shift off. The same reading is used in blocks_of and check_block.
      if (active != nullptr && active->is_bool() && !active->as_bool()) continue;
      const auto days = valid_days(*shift);
      if (std::find(days.begin(), days.end(), w) == days.end()) continue;
      seen.insert(shift_id);
      Json b = Json::object();
      b.add("work_shift_id", shift_id);
      // Null times mean the shift's own hours: block_times looks them up when the day is shown, so
      // a later change to the work shift also reaches these days.
      b.add("start_time", Json());
      b.add("end_time", Json());
      const Json* branch = member(*a, "branch_id");
      b.add("branch_id", branch ? *branch : Json());
      out.push_back(std::move(b));
    }
    return out;
  }

  // The id is employee, bar, date, the same key that set_day, apply and the seed write. A null
  // result means the day follows the standing week.
  const Row* day_set(const std::string& employee_id, const std::string& date) const {
    return db.table("roster_day_sets").find(employee_id + "|" + date);
  }

  // A stored set wins even when its list is empty, which is how a day off against the standing
  // week is kept. The result is a copy, so callers can edit it and hand it to set_day.
  std::vector<Json> day_of(const std::string& employee_id, const std::string& date) const {
    if (const Row* set = day_set(employee_id, date)) {
      const Json* blocks = member(*set, "blocks");
      return blocks != nullptr && blocks->is_array() ? blocks->items() : std::vector<Json>{};
    }
    return pattern_of(employee_id, date);
  }

  // A missing part and a null part both become "null" and compare equal. Times typed in by hand
  // differ from null times even when they match the shift's usual hours.
  static std::string block_key(const Json& b) {
    auto part = [&](const char* k) {
      const Json* v = member(b, k);
      return v != nullptr && v->is_string() ? v->text() : std::string("null");
    };
    return part("work_shift_id") + "|" + part("start_time") + "|" + part("end_time") + "|" + part("branch_id");
  }

  // Compares the blocks as sorted keys, so order is ignored but repeats count: the same shift
  // twice does not equal the shift once.
  static bool same_blocks(const std::vector<Json>& a, const std::vector<Json>& b) {
    std::vector<std::string> ka, kb;
    for (const Json& x : a) ka.push_back(block_key(x));
    for (const Json& x : b) kb.push_back(block_key(x));
    std::sort(ka.begin(), ka.end());
    std::sort(kb.begin(), kb.end());
    return ka == kb;
  }

  // The first entry of branch_ids stands in wherever a block names no branch, so the order of that
  // list matters.
  static std::optional<std::string> home_branch(const Json& person) {
    const auto list = texts(member(person, "branch_ids"));
    if (list.empty()) return std::nullopt;
    return list.front();
  }

  // Only approved leave and missions count. The table is looked for first because asking for a
  // table by name creates it, as the seed's marker relies on.
  bool on_leave(const std::string& employee_id, const std::string& date) const {
    if (!db.has_table("staff_requests")) return false;
    for (const Row& q : db.table("staff_requests").view()) {
      if (str(q, "employee_id") != employee_id || str(q, "status") != "approved") continue;
      const std::string kind = str(q, "kind");
      if (kind != "leave" && kind != "mission") continue;
      const std::string from = str(q, "on_date");
      // A request without an end date covers its single day. Both ends are included, so leave from
      // the 5th to the 7th covers three days.
      const std::string to = text_of(q, "end_date").value_or(from);
      if (from <= date && date <= to) return true;
    }
    return false;
  }

  // One person's day resolved into shifts, in the order of the day's blocks.
  std::vector<Json> shifts_on(const Json& person, const std::string& date) const {
    const std::string id = str(person, "id");
    const std::string cell = id + "|" + date;
    // These facts belong to the person and the date, so they are read once and repeated on each
    // shift below.
    const bool override_day = day_set(id, date) != nullptr;
    const bool changed = db.table("roster_changed").find(cell) != nullptr;
    const bool leave = on_leave(id, date);
    const auto home = home_branch(person);
    std::vector<Json> out;
    for (const Json& b : day_of(id, date)) {
      const Row* shift = db.table("work_shifts").find(str(b, "work_shift_id"));
      // A block whose work shift no longer exists is left out and the rest of the day still shows.
      if (shift == nullptr) continue;
      const auto [start, end] = block_times(b, *shift, date);
      const bool over = crosses(start, end);
      const auto branch = text_of(b, "branch_id");
      Json s = Json::object();
      s.add("employee_id", id);
      s.add("employee_name", str(person, "name"));
      s.add("date", date);
      // The block's branch comes first, then the person's home branch, else null. Later code
      // filters on this resolved value and does not look at the block again.
      s.add("branch_id", branch ? Json(*branch) : home ? Json(*home) : Json());
      s.add("work_shift_id", str(*shift, "id"));
      s.add("shift_name", str(*shift, "name"));
      s.add("start_time", start);
      s.add("end_time", end);
      s.add("start_at", roster_instant_of(date, start));
      s.add("end_at", roster_instant_of(date, end, over));
      s.add("crosses_midnight", over);
      // Looking at the start alone is enough for days set through the routes, because times_of
      // lets through both times or neither.
      const Json* edited = member(b, "start_time");
      s.add("times_edited", edited != nullptr && edited->is_string());
      s.add("from_override", override_day);
      s.add("changed", changed);
      s.add("on_leave", leave);
      out.push_back(std::move(s));
    }
    return out;
  }

  // People count at each branch in their list, not just at the first, so one person can appear on
  // several rosters. The pointers lead into the employees table and hold only while its rows stay
  // in place.
  std::vector<const Row*> staff_at(const std::string& branch_id) const {
    std::vector<const Row*> out;
    for (const Row& e : db.table("employees").view()) {
      if (str(e, "employment_status") != "active") continue;
      const auto list = texts(member(e, "branch_ids"));
      if (std::find(list.begin(), list.end(), branch_id) == list.end()) continue;
      out.push_back(&e);
    }
    auto lower = [](std::string s) {
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which the bytes of Arabic names can give where char is signed.
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    std::stable_sort(out.begin(), out.end(), [&](const Row* a, const Row* b) {
      const std::string na = lower(str(*a, "name")), nb = lower(str(*b, "name"));
      if (na != nb) return na < nb;
      // The id settles equal names, so two people who share a name keep the same order on every
      // request.
      return str(*a, "id") < str(*b, "id");
    });
    return out;
  }

  // Null when the table or the organisation's row is missing; callers then fall back to their own
  // defaults.
  const Row* settings(const std::string& org) const {
    if (!db.has_table("attendance_settings")) return nullptr;
    for (const Row& s : db.table("attendance_settings").view())
      if (str(s, "org_id") == org) return &s;
    return nullptr;
  }

  // Labour limits in minutes: day, presence, rest, week.
  std::array<int64_t, 4> limits(const std::string& org) const {
    // The defaults are 12, 14, 11 and 60 hours. They stand one by one, so an organisation that
    // sets just its rest hours keeps the other three.
    std::array<int64_t, 4> out{720, 840, 660, 3600};
    const Row* s = settings(org);
    if (s == nullptr) return out;
    // The order must match the defaults above and the names warnings unpacks, since the limits are
    // matched by position.
    const char* keys[] = {"limit_day_hours", "limit_presence_hours", "limit_rest_hours", "limit_week_hours"};
    for (size_t i = 0; i < 4; ++i) {
      const Json* v = member(*s, keys[i]);
      // Settings are in hours and may hold fractions: 7.5 becomes 450 minutes.
      if (v != nullptr && v->is_number()) out[i] = palvo::numbers::whole_number<long long>(v->as_double().value_or(0) * 60);
    }
    return out;
  }

  static Json warning(const std::string& employee, const std::string& date, const char* kind, int64_t minutes, int64_t limit) {
    Json w = Json::object();
    w.add("employee_id", employee);
    w.add("date", date);
    w.add("kind", kind);
    w.add("minutes", minutes);
    w.add("limit_minutes", limit);
    return w;
  }

  // Adds up each person's days once, then checks single days and whole weeks against the limits.
  // Shifts at other branches count too, because shifts_on does not filter by branch.
  std::vector<Json> warnings(const std::string& org, const std::vector<const Row*>& people, const std::string& from,
                             const std::string& to) const {
    const auto [day_limit, presence_limit, rest_limit, week_limit] = limits(org);
    // Widened to whole weeks from Saturday to Friday, since a weekly sum needs its seven days even
    // when one was asked for. Asking for 2026-10-08 alone loads 2026-10-03 to 2026-10-09; the
    // checks below report only inside the asked range.
    const auto days = dates_between(week_start(from), team_add_days(week_start(to), 6));
    std::vector<Json> out;
    for (const Row* person : people) {
      const std::string id = str(*person, "id");
      struct Day {
        int64_t minutes = 0;
        // Minutes from the day's own midnight, where last may pass 1440: a shift from 18:00 to
        // 02:00 gives 1080 and 1560.
        int first = 0, last = 0;
        size_t spans = 0;
      };
      std::vector<Day> per_day;
      for (const std::string& d : days) {
        Day day;
        for (const Json& s : shifts_on(*person, d)) {
          const int start = minute_of(str(s, "start_time"));
          int end = minute_of(str(s, "end_time"));
          // Puts the end on the next day's minutes. Without it, 16:00 to 00:00 would count as -960
          // minutes instead of 480.
          if (member(s, "crosses_midnight")->as_bool()) end += 1440;
          day.minutes += end - start;
          // The count of spans tells whether this is the day's first shift. A start of 0 could
          // not, because midnight is a real start.
          day.first = day.spans == 0 ? start : std::min(day.first, start);
          day.last = day.spans == 0 ? end : std::max(day.last, end);
          ++day.spans;
        }
        per_day.push_back(day);
      }
      for (size_t i = 0; i < days.size(); ++i) {
        const Day& day = per_day[i];
        if (days[i] < from || days[i] > to || day.spans == 0) continue;
        if (day.minutes > day_limit) out.push_back(warning(id, days[i], "day_hours", day.minutes, day_limit));
        // Presence runs from the first start to the last end and is checked only for split days.
        // 08:00 to 12:00 plus 18:00 to 23:00 is 540 minutes of work but 900 of presence, over the
        // default 840.
        if (day.spans >= 2 && day.last - day.first > presence_limit)
          out.push_back(warning(id, days[i], "presence", day.last - day.first, presence_limit));
        if (i > 0 && per_day[i - 1].spans > 0) {
          // Moves today's start onto yesterday's scale. If yesterday ended at 02:00 (1560) and
          // today starts at 08:00 (480), the rest is 480 + 1440 - 1560 = 360 minutes, under the
          // default 660.
          const int64_t rest = day.first + 1440 - per_day[i - 1].last;
          // A negative value means the two days overlap, which is not a short rest and is left out
          // here.
          if (rest >= 0 && rest < rest_limit) out.push_back(warning(id, days[i], "rest", rest, rest_limit));
        }
      }
      // The list starts on a Saturday, so each step of seven is one roster week.
      for (size_t w = 0; w + 7 <= days.size(); w += 7) {
        int64_t sum = 0;
        size_t worked = 0;
        std::string last;
        for (size_t i = w; i < w + 7; ++i) {
          sum += per_day[i].minutes;
          if (per_day[i].spans > 0) {
            ++worked;
            last = days[i];
          }
        }
        // The week's total is reported on its last worked day, and only when that day was asked
        // for. A request covering an earlier part of the week does not show the warning on some
        // other date.
        if (sum > week_limit && !last.empty() && last >= from && last <= to)
          out.push_back(warning(id, last, "week_hours", sum, week_limit));
        const std::string friday = days[w + 6];
        // Seven worked days out of seven, reported on the Friday. The figures are seven days in
        // minutes (7 * 1440) against six (6 * 1440).
        if (worked == 7 && friday >= from && friday <= to) out.push_back(warning(id, friday, "weekly_rest", 10080, 8640));
      }
    }
    return out;
  }

  // The short form of a work shift that the roster lists for choosing from. Missing numbers get
  // their defaults and valid_days is always written out, so a reader need not know that a missing
  // list means the whole week.
  Json brief(const Row& shift) const {
    Json b = Json::object();
    b.add("id", str(shift, "id"));
    b.add("name", str(shift, "name"));
    const Json* branch = member(shift, "branch_id");
    b.add("branch_id", branch ? *branch : Json());
    const std::string start = with_seconds(str(shift, "start_time"));
    const std::string end = with_seconds(str(shift, "end_time"));
    b.add("start_time", start);
    b.add("end_time", end);
    b.add("crosses_midnight", crosses(start, end));
    const Json* grace = member(shift, "grace_minutes");
    b.add("grace_minutes", grace && grace->is_number() ? *grace : Json(0));
    const Json* window = member(shift, "checkin_window_minutes");
    b.add("checkin_window_minutes", window && window->is_number() ? *window : Json(60));
    Json days = Json::array();
    for (int d : valid_days(shift)) days.push(d);
    b.add("valid_days", days);
    Json times = Json::array();
    if (const Json* list = member(shift, "day_times"); list != nullptr && list->is_array()) {
      for (const Json& t : list->items()) {
        Json e = Json::object();
        e.add("day_of_week", int_of(t, "day_of_week"));
        e.add("start_time", with_seconds(str(t, "start_time")));
        e.add("end_time", with_seconds(str(t, "end_time")));
        times.push(std::move(e));
      }
    }
    b.add("day_times", times);
    return b;
  }

  // Copies the six public fields and leaves out the row's id and organisation; absent fields are
  // written as null. Static, so the holiday route can use it without a roster.
  static Json holiday(const Json& row) {
    Json h = Json::object();
    for (const char* k : {"on_date", "name_en", "name_ar", "decision", "decided_by", "decided_at"}) {
      const Json* v = member(row, k);
      h.add(k, v ? *v : Json());
    }
    return h;
  }

  // Refuses blocks for a date that run into one another or into the
  // neighbouring days' shifts (back-to-back shifts are fine).
  void check_overlaps(const MockRequest& r, const std::string& employee_id, const std::string& date,
                      const std::vector<Json>& proposed) const {
    // Minutes are counted from midnight of the checked date, so a span may start below 0 or end
    // above 1440.
    struct Span {
      int start, end;
      std::string label;
    };
    std::vector<Span> spans;
    // Turns a day's blocks into spans moved by the day's offset. Blocks whose work shift is
    // unknown take no part in the check.
    auto add = [&](const std::vector<Json>& blocks, const std::string& on, int offset) {
      for (const Json& b : blocks) {
        const Row* shift = db.table("work_shifts").find(str(b, "work_shift_id"));
        if (shift == nullptr) continue;
        const auto [start, end] = block_times(b, *shift, on);
        const int s0 = minute_of(start) + offset;
        spans.push_back({s0, minute_of(end) + (crosses(start, end) ? 1440 : 0) + offset, str(*shift, "name")});
      }
    };
    // The neighbours come from what is stored, while the date itself comes only from the proposal.
    // Yesterday's 22:00 to 06:00 becomes -120 to 360, so a proposed start at 05:00 (300) runs into
    // it.
    add(day_of(employee_id, team_add_days(date, -1)), team_add_days(date, -1), -1440);
    add(proposed, date, 0);
    add(day_of(employee_id, team_add_days(date, 1)), team_add_days(date, 1), 1440);
    // Keeps the check to pairs in which at least one shift reaches into the date. Two shifts that
    // clash entirely within a neighbouring day do not block an edit here.
    auto touches = [](const Span& x) { return x.start < 1440 && x.end > 0; };
    for (size_t i = 0; i < spans.size(); ++i)
      for (size_t j = i + 1; j < spans.size(); ++j) {
        const Span& a = spans[i];
        const Span& b = spans[j];
        // The strict comparisons let one shift end at the minute another starts: 07:00 to 15:00
        // and 15:00 to 23:00 pass.
        if (!(touches(a) || touches(b)) || !(a.start < b.end && b.start < a.end)) continue;
        Json vars = Json::object();
        vars.add("a", a.label);
        vars.add("b", b.label);
        vars.add("date", date);
        // The first clash found ends the request, with both shift names and the date given for the
        // message.
        r.fail(MockResponse::error(409, a.label + " on " + date + " and " + b.label + " on " + date + " overlap.",
                                   roster_coded("SHIFTS_OVERLAP", vars)));
      }
  }

  // Takes the complete list for the day, not a change to it: blocks left out are gone afterwards.
  // The overlap check comes before the first write, so a refusal leaves the day as it was.
  void set_day(const MockRequest& r, const Json& person, const std::string& date, const std::vector<Json>& blocks) {
    const std::string id = str(person, "id");
    check_overlaps(r, id, date, blocks);
    const std::string key = id + "|" + date;
    // A day equal to the standing week needs no row of its own. Dropping the row lets the day
    // follow later changes of the pattern again, where a stored copy would freeze it.
    if (same_blocks(blocks, pattern_of(id, date))) {
      db.table("roster_day_sets").remove(key);
    } else {
      Json list = Json::array();
      for (const Json& b : blocks) list.push(b);
      Json row = Json::object();
      row.add("id", key);
      row.add("employee_id", id);
      row.add("on_date", date);
      row.add("blocks", list);
      db.table("roster_day_sets").put(row);
    }
    // An edit counts as changed when the week is published at any of the person's branches, even
    // if the edit gives the day back to the standing week. One mark per person and day is enough,
    // hence the break.
    const std::string week = week_start(date);
    for (const std::string& b : texts(member(person, "branch_ids")))
      if (db.table("week_publications").find(b + "|" + week) != nullptr) {
        Json mark = Json::object();
        mark.add("id", key);
        db.table("roster_changed").put(mark);
        break;
      }
  }

  // The answer of the day routes: the shifts of shifts_on under this view's own field names, with
  // the pay and check-in rules of each work shift and the day's warnings.
  Json day_view(const Json& person, const std::string& date) const {
    const std::string id = str(person, "id");
    Json shifts = Json::array();
    for (const Json& s : shifts_on(person, date)) {
      const Row* shift = db.table("work_shifts").find(str(s, "work_shift_id"));
      Json v = Json::object();
      v.add("employee_id", id);
      v.add("on_date", date);
      for (const char* k : {"branch_id", "work_shift_id"}) v.add(k, *member(s, k));
      v.add("name", *member(s, "shift_name"));
      for (const char* k : {"start_time", "end_time"}) v.add(k, *member(s, k));
      v.add("scheduled_start_at", *member(s, "start_at"));
      v.add("scheduled_end_at", *member(s, "end_at"));
      for (const char* k : {"crosses_midnight", "times_edited", "from_override"}) v.add(k, *member(s, k));
      // Missing and null both take the fallback, so a work shift that states none of these rules
      // still gives full answers.
      auto from_shift = [&](const char* k, Json fallback) {
        const Json* x = shift ? member(*shift, k) : nullptr;
        v.add(k, x && !x->is_null() ? *x : fallback);
      };
      from_shift("break_minutes", 0);
      from_shift("paid_break", true);
      from_shift("grace_minutes", 0);
      from_shift("checkin_window_minutes", 60);
      from_shift("overtime_threshold_minutes", 0);
      from_shift("overtime_multiplier", 1.5);
      shifts.push(std::move(v));
    }
    Json warns = Json::array();
    // Looks the person up again because warnings works on rows of the employees table.
    const Row* row = db.table("employees").find(id);
    for (Json& w : warnings(str(person, "org_id"), {row}, date, date))
      if (str(w, "date") == date) warns.push(std::move(w));
    Json out = Json::object();
    out.add("employee_id", id);
    out.add("on_date", date);
    // Tells a stored day from the standing week by whether a row exists, so a stored day off does
    // not count as following the pattern.
    out.add("follows_pattern", day_set(id, date) == nullptr);
    out.add("shifts", shifts);
    out.add("warnings", warns);
    return out;
  }

  // Shifts and night shifts by gender ("f", "m", none) over the days, at one
  // branch or all; with the gap between men's and women's night shares in points.
  std::pair<Json, double> fair_rows(const std::vector<const Row*>& people, const std::vector<std::string>& days,
                                    const std::optional<std::string>& branch) const {
    Json rows = Json::array();
    double share_f = 0, share_m = 0;
    // The empty third group gathers people without a stored gender. The filter below matches
    // exactly, so a person falls into one group at most.
    for (const std::optional<std::string>& group : {std::optional<std::string>("f"), std::optional<std::string>("m"), std::optional<std::string>()}) {
      int64_t count = 0, willing = 0, shifts = 0, nights = 0;
      for (const Row* p : people) {
        const auto g = text_of(*p, "gender");
        if (g != group) continue;
        ++count;
        // A boolean added as 0 or 1: willing counts the people whose preference is the evening.
        willing += text_of(*p, "pref_time") == std::optional<std::string>("evening");
        for (const std::string& d : days)
          for (const Json& s : shifts_on(*p, d)) {
            // With a branch given, shifts the same people work elsewhere are skipped, though the
            // people themselves still count.
            if (branch && str(s, "branch_id") != *branch) continue;
            ++shifts;
            const int start = minute_of(str(s, "start_time"));
            const int end = minute_of(str(s, "end_time")) + (member(s, "crosses_midnight")->as_bool() ? 1440 : 0);
            // A night shift ends after 22:00 (1320) or starts before 06:00 (360). 15:00 to 23:00
            // ends at 1380 and counts; 14:00 to 22:00 does not.
            nights += end > 1320 || start < 360;
          }
      }
      // A group without people gives no row, and its share stays 0 in the gap below.
      if (count == 0) continue;
      Json row = Json::object();
      row.add("gender", group ? Json(*group) : Json());
      row.add("people", count);
      row.add("willing", willing);
      row.add("shifts", shifts);
      row.add("night_shifts", nights);
      rows.push(std::move(row));
      // The guard avoids dividing by zero for a group that works no shifts. Nine nights in 20
      // shifts is a share of 0.45; against 0.20 for the other group the gap is 25 points.
      const double share = shifts == 0 ? 0.0 : static_cast<double>(nights) / static_cast<double>(shifts);
      if (group == std::optional<std::string>("f")) share_f = share;
      if (group == std::optional<std::string>("m")) share_m = share;
    }
    return {rows, std::abs(share_m - share_f) * 100.0};
  }

  // The shifts a branch may roster, by start time.
  std::vector<const Row*> blocks_of(const std::string& org, const std::string& branch) const {
    std::vector<const Row*> out;
    for (const Row& s : db.table("work_shifts").view()) {
      if (str(s, "org_id") != org) continue;
      const Json* active = member(s, "is_active");
      if (active != nullptr && active->is_bool() && !active->as_bool()) continue;
      const auto at = text_of(s, "branch_id");
      // A work shift without a branch can be used by every branch of the organisation.
      if (at && *at != branch) continue;
      out.push_back(&s);
    }
    // Compared with seconds added, so "09:00" and "09:00:00" rank as the same time and keep their
    // table order.
    std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
      return with_seconds(str(*a, "start_time")) < with_seconds(str(*b, "start_time"));
    });
    return out;
  }

  // Days on which a shift has fewer people than it usually has that week, each
  // given a free person (at most three), then the stored proposals of the week;
  // decided ones left out.
  std::vector<Json> suggestions(const std::string& org, const std::string& branch, const std::string& week,
                                const std::string& today) const {
    const auto people = staff_at(branch);
    // Ids decided before at this branch. The ids are built from their content, so a proposal
    // worked out again on a later request is recognised here.
    std::set<std::string> decided;
    for (const Row& d : db.table("suggestion_decisions").view())
      if (str(d, "branch_id") == branch) decided.insert(str(d, "suggestion_id"));
    // Person and date pairs already proposed, so that one free person is not offered for two
    // shifts on the same day.
    std::set<std::string> taken;
    std::vector<Json> made;
    for (const Row* shift : blocks_of(org, branch)) {
      const std::string shift_id = str(*shift, "id");
      const auto valid = valid_days(*shift);
      std::vector<std::pair<std::string, int>> counted;
      for (const std::string& d : dates_between(week, team_add_days(week, 6))) {
        // Weekdays on which the shift does not run would count as zero people and pull the usual
        // number down.
        if (std::find(valid.begin(), valid.end(), team_weekday(d)) == valid.end()) continue;
        int n = 0;
        for (const Row* p : people)
          for (const Json& s : shifts_on(*p, d))
            n += str(s, "branch_id") == branch && str(s, "work_shift_id") == shift_id;
        counted.emplace_back(d, n);
      }
      if (counted.empty()) continue;
      // The usual number is the most frequent head count of the week. With counts 2, 2, 2, 1, 2,
      // 3, 2 it is 2, and only the day with 1 is short, by one person.
      std::map<int, int> freq;
      for (const auto& [d, n] : counted) ++freq[n];
      int usual = 0, most = 0;
      for (const auto& [n, f] : freq)
        if (f >= most) usual = n, most = f;  // a tie goes to the larger count
      const bool morning = minute_of(with_seconds(str(*shift, "start_time"))) < 720;
      const std::string part = morning ? "morning" : "evening";
      for (const auto& [d, n] : counted) {
        // Past days cannot be filled any more; today still can.
        if (d < today || n >= usual) continue;
        std::vector<const Row*> free;
        for (const Row* p : people) {
          const std::string id = str(*p, "id");
          const Json* payroll = member(*p, "on_payroll");
          if (payroll != nullptr && payroll->is_bool() && !payroll->as_bool()) continue;
          // Free means no shift at any branch, no leave, not proposed already, and no day set by
          // hand. The last keeps a day off given on purpose from being filled. People explicitly
          // off the payroll were dropped above.
          if (!shifts_on(*p, d).empty() || on_leave(id, d) || day_set(id, d) != nullptr || taken.count(id + "|" + d)) continue;
          bool cant = false;
          // Weekdays the person cannot work rule them out altogether, whereas the preferred time
          // below only changes the order.
          if (const Json* days = member(*p, "cant_work_days"); days != nullptr && days->is_array())
            for (const Json& w : days->items()) cant = cant || w.as_i64() == team_weekday(d);
          if (!cant) free.push_back(p);
        }
        if (free.empty()) continue;
        // People who prefer this part of the day come first, then names in order, so the same
        // roster gives the same proposal each time.
        std::stable_sort(free.begin(), free.end(), [&](const Row* a, const Row* b) {
          const bool pa = text_of(*a, "pref_time") == part, pb = text_of(*b, "pref_time") == part;
          if (pa != pb) return pa;
          return str(*a, "name") < str(*b, "name");
        });
        const Row& who = *free.front();
        taken.insert(str(who, "id") + "|" + d);
        const auto [start, end] = times_on(*shift, team_weekday(d));
        const auto pref = text_of(who, "pref_time");
        Json args = Json::object();
        args.add("shift", str(*shift, "name"));
        args.add("short", usual - n);
        Json g = Json::object();
        // Built from the date, shift and person, not from a counter, so the id survives being
        // worked out again. The decide route reads the date between the first two bars, and the
        // start of the id tells apply which kind it is.
        g.add("id", "add|" + d + "|" + shift_id + "|" + str(who, "id"));
        g.add("date", d);
        g.add("employee_id", str(who, "id"));
        g.add("employee_name", str(who, "name"));
        g.add("shift_name", str(*shift, "name"));
        g.add("work_shift_id", shift_id);
        g.add("start_time", start);
        g.add("end_time", end);
        g.add("reason_key", "staff.sg_gap");
        g.add("reason_args", args);
        // Higher when the person's stated preference matches the part of the day. Someone without
        // a preference gets the lower figure and is marked by_default.
        g.add("confidence", pref == part ? 72 : 58);
        g.add("by_default", !pref.has_value());
        g.add("from_employee_id", Json());
        g.add("from_employee_name", Json());
        made.push_back(std::move(g));
      }
    }
    // Proposals were made shift by shift. Sorting by date first makes the cut to three keep the
    // earliest days.
    std::stable_sort(made.begin(), made.end(), [](const Json& a, const Json& b) { return str(a, "date") < str(b, "date"); });
    if (made.size() > 3) made.resize(3);
    for (const Row& r : db.table("roster_suggestions").view()) {
      if (str(r, "branch_id") != branch || str(r, "week_start") != week) continue;
      Json copy = Json::object();
      // The stored row's branch and week served to find it; without them the copy has the same
      // fields as the proposals made above.
      for (const auto& [k, v] : r.members())
        if (k != "branch_id" && k != "week_start") copy.add(k, v);
      made.push_back(std::move(copy));
    }
    // Filtering comes after the cut to three, so a declined proposal still uses one of the three
    // places and no fourth moves up.
    std::vector<Json> out;
    for (Json& g : made)
      if (!decided.count(str(g, "id"))) out.push_back(std::move(g));
    return out;
  }

  // Carries out an accepted proposal. An id starting with "pattern|" changes the standing week for
  // that weekday; any other adds the shift to one date.
  void apply(const Json& suggestion, const std::string& branch, const std::string& now) {
    const std::string employee = str(suggestion, "employee_id");
    const std::string date = str(suggestion, "date");
    const int w = team_weekday(date);
    if (str(suggestion, "id").rfind("pattern|", 0) == 0) {
      // Clears the person's assignments for this weekday at this branch, whatever the shift. Their
      // other weekdays, and rows naming another branch, stay.
      db.table("schedule_assignments").remove_where([&](const Row& a) {
        const Json* d = member(a, "day_of_week");
        return str(a, "employee_id") == employee && d != nullptr && d->as_i64() == w && str(a, "branch_id") == branch;
      });
      // A proposal to take the weekday off is finished once the assignments are gone; the others
      // go on to insert the replacement.
      if (str(suggestion, "reason_key") == "staff.sg_pattern_off") return;
      const Row* person = db.table("employees").find(employee);
      Json row = Json::object();
      row.add("id", db.new_id("schedule_assignments"));
      row.add("org_id", person ? str(*person, "org_id") : std::string());
      row.add("employee_id", employee);
      row.add("branch_id", branch);
      row.add("work_shift_id", str(suggestion, "work_shift_id"));
      row.add("work_shift_name", str(suggestion, "shift_name"));
      row.add("day_of_week", w);
      row.add("effective_from", date);
      row.add("created_at", now);
      db.table("schedule_assignments").insert(row);
      return;
    }
    // A stored day replaces the standing week entirely, so the blocks already there are copied in
    // first. Storing the new shift alone would drop the rest of the day.
    Json blocks = Json::array();
    for (const Json& b : day_of(employee, date)) blocks.push(b);
    Json added = Json::object();
    added.add("work_shift_id", str(suggestion, "work_shift_id"));
    added.add("start_time", Json());
    added.add("end_time", Json());
    added.add("branch_id", branch);
    blocks.push(added);
    Json set = Json::object();
    set.add("id", employee + "|" + date);
    set.add("employee_id", employee);
    set.add("on_date", date);
    set.add("blocks", blocks);
    db.table("roster_day_sets").put(set);
  }

  // Collects what a branch's roster screen shows for the dates. The people at the branch drive it:
  // their shifts are split into those here and those elsewhere, and the lists below are filtered
  // to the branch, the organisation or the range.
  Json view(const std::string& org, const std::string& branch, const std::string& from, const std::string& to) const {
    std::map<std::string, std::string> branch_names;
    for (const Row& b : db.table("branches").view()) branch_names[str(b, "id")] = str(b, "name");
    const auto people = staff_at(branch);
    Json shifts = Json::array(), elsewhere = Json::array(), date_sets = Json::array();
    const auto days = dates_between(from, to);
    for (const Row* person : people) {
      const std::string id = str(*person, "id");
      for (const std::string& d : days) {
        std::vector<Json> here_blocks, pattern_here;
        for (Json& s : shifts_on(*person, d)) {
          // Shifts here are moved out whole, with the continue keeping the moved object from being
          // read again. Those at other branches keep fewer fields and gain the branch name.
          if (str(s, "branch_id") == branch) {
            shifts.push(std::move(s));
            continue;
          }
          Json e = Json::object();
          e.add("employee_id", id);
          e.add("date", d);
          const std::string other = str(s, "branch_id");
          e.add("branch_id", other);
          const auto name = branch_names.find(other);
          e.add("branch_name", name == branch_names.end() ? std::string() : name->second);
          for (const char* k : {"work_shift_id", "shift_name", "start_time", "end_time", "crosses_midnight"}) e.add(k, *member(s, k));
          elsewhere.push(std::move(e));
        }
        if (day_set(id, d) == nullptr) continue;
        const auto home = home_branch(*person);
        // Keeps the blocks that belong to this branch, counting one without a branch at the
        // person's home as shifts_on does.
        auto at_branch = [&](const std::vector<Json>& blocks) {
          std::vector<Json> out;
          for (const Json& b : blocks) {
            const auto at = text_of(b, "branch_id");
            if ((at ? at : home) == std::optional<std::string>(branch)) out.push_back(b);
          }
          return out;
        };
        const auto mine = at_branch(day_of(id, d));
        // A stored day may differ from the standing week only at another branch; such a day is not
        // listed here.
        if (same_blocks(mine, at_branch(pattern_of(id, d)))) continue;
        Json set = Json::object();
        set.add("employee_id", id);
        set.add("date", d);
        // Off at this branch only: the person may still have a shift in the elsewhere list that
        // day.
        set.add("day_off", mine.empty());
        date_sets.push(std::move(set));
      }
    }
    Json published = Json::array();
    for (const Row& p : db.table("week_publications").view()) {
      const std::string w = str(p, "week_start");
      // The lower bound is the start of the week that holds from, so a week already under way
      // counts. For a range from 2026-10-08 the week of 2026-10-03 is included.
      if (str(p, "branch_id") == branch && week_start(from) <= w && w <= to) published.push(w);
    }
    std::vector<const Row*> opens;
    for (const Row& o : db.table("open_shifts").view()) {
      const std::string status = str(o, "status");
      const std::string on = str(o, "on_date");
      // Filled and cancelled shifts are left out. A claimed one stays in view.
      if (str(o, "branch_id") == branch && (status == "open" || status == "claimed") && from <= on && on <= to) opens.push_back(&o);
    }
    std::stable_sort(opens.begin(), opens.end(), [](const Row* a, const Row* b) { return str(*a, "on_date") < str(*b, "on_date"); });
    Json open_list = Json::array();
    for (const Row* o : opens) open_list.push(*o);
    Json work_shifts = Json::array();
    for (const Row* s : blocks_of(org, branch)) work_shifts.push(brief(*s));
    Json staff = Json::array();
    for (const Row* p : people) {
      Json s = Json::object();
      s.add("employee_id", str(*p, "id"));
      s.add("name", str(*p, "name"));
      for (const char* k : {"gender", "pref_time"}) {
        const Json* v = member(*p, k);
        s.add(k, v ? *v : Json());
      }
      const Json* cant = member(*p, "cant_work_days");
      s.add("cant_work_days", cant && cant->is_array() ? *cant : Json::array());
      const Json* dept = member(*p, "department_id");
      s.add("department_id", dept ? *dept : Json());
      s.add("prefs_set_by", text_of(*p, "prefs_set_by").value_or("employee"));
      staff.push(std::move(s));
    }
    std::vector<const Row*> days_off;
    for (const Row& h : db.table("public_holidays").view()) {
      const std::string on = str(h, "on_date");
      if (str(h, "org_id") == org && from <= on && on <= to) days_off.push_back(&h);
    }
    std::stable_sort(days_off.begin(), days_off.end(),
                     [](const Row* a, const Row* b) { return str(*a, "on_date") < str(*b, "on_date"); });
    Json holidays = Json::array();
    for (const Row* h : days_off) holidays.push(holiday(*h));
    Json warns = Json::array();
    for (Json& w : warnings(org, people, from, to)) warns.push(std::move(w));
    // The limits count as unconfirmed until the settings explicitly say true, so an organisation
    // without a settings row is also shown as unconfirmed while the default limits apply.
    const Row* rules = settings(org);
    const Json* confirmed = rules ? member(*rules, "limits_confirmed") : nullptr;

    Json out = Json::object();
    out.add("branch_id", branch);
    out.add("from", from);
    out.add("to", to);
    out.add("published_weeks", published);
    out.add("shifts", shifts);
    out.add("open_shifts", open_list);
    out.add("work_shifts", work_shifts);
    out.add("staff", staff);
    out.add("holidays", holidays);
    out.add("warnings", warns);
    out.add("limits_unconfirmed", !(confirmed && confirmed->is_bool() && confirmed->as_bool()));
    out.add("date_sets", date_sets);
    out.add("elsewhere", elsewhere);
    return out;
  }
};

// ---- Guards ------------------------------------------------------------------------------------

std::string branch_of(const MockRequest& r, const char* capability, const std::optional<std::string>& branch_id) {
  // Gate for routes about one branch: the id must be given, then come the capability, the caller's
  // branch pin and the organisation. Each refusal must leave by an exception, since the code after
  // it relies on the check.
  if (!branch_id || branch_id->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  r.require_cap(capability);
  r.require_branch_pin(*branch_id);
  // Another organisation's branch is not found, whoever asks.
  if (team_org_of_branch(*r.db, *branch_id) != r.org_id()) r.not_found("Branch not found");
  return *branch_id;
}

// A shift of another organisation gets the same 404 as one that does not exist, so the answer does
// not reveal it. The result refers to the row in the table, not to a copy.
Row& shift_of(const MockRequest& r, const std::optional<std::string>& id) {
  Row* row = id ? r.db->table("work_shifts").find(*id) : nullptr;
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(MockResponse::error(404, "Work shift not found", roster_coded("SHIFT_NOT_FOUND")));
  return *row;
}

// Refuses a shift that cannot be worked on the date at the branch. Each reason has its own code,
// and nothing is written, so routes can call it while still reading their input.
void check_block(const MockRequest& r, const Roster& roster, const Row& shift, const std::string& date,
                 const std::optional<std::string>& branch) {
  const std::string name = str(shift, "name");
  const Json* active = member(shift, "is_active");
  if (active != nullptr && active->is_bool() && !active->as_bool())
    r.fail(MockResponse::error(400, name + " is switched off.", roster_coded("SHIFT_INACTIVE")));
  const auto own = text_of(shift, "branch_id");
  // A shift without a branch fits anywhere, and a request without a branch is not held to one; the
  // refusal needs both to be named and different.
  if (own && branch && *own != *branch)
    r.fail(MockResponse::error(400, name + " is another branch's shift.", roster_coded("SHIFT_OTHER_BRANCH")));
  const auto days = roster.valid_days(shift);
  if (std::find(days.begin(), days.end(), team_weekday(date)) == days.end())
    r.fail(MockResponse::error(400, name + " isn't a shift on that day.", roster_coded("SHIFT_NOT_ON_DAY")));
}

// The roster's settings are for someone who holds them over every branch.
void roster_require_everywhere(const MockRequest& r) {
  r.require_cap(cap::hr_roster_settings);
  // Holding the capability is not enough: a persona with a list of branches is limited to them and
  // is refused here.
  if (persona_branch_ids(r.persona)) r.fail(MockResponse::denied(cap::hr_roster_settings));
}

// Finds the person a route acts on. An unknown person and one of another organisation both get the
// 404; someone of the caller's organisation whom the caller may not see is refused differently.
// The row is returned for writing, as the preferences route needs.
Row& roster_subject(const MockRequest& r, const std::optional<std::string>& employee_id) {
  Row* row = team_employee_row(*r.db, employee_id);
  if (row == nullptr || text_of(*row, "org_id") != r.org_id())
    r.fail(MockResponse::error(404, "Employee not found", roster_coded("EMPLOYEE_NOT_FOUND")));
  if (!team_sees_employee(r, *r.db, employee_id)) r.fail(MockResponse::forbidden("Not assigned to this branch"));
  return *row;
}

// Both sides must fit the branch: the person has to work there, and the caller has to be allowed
// to act there.
void board(const MockRequest& r, const Json& person, const std::string& branch) {
  const auto list = texts(member(person, "branch_ids"));
  if (std::find(list.begin(), list.end(), branch) == list.end())
    r.fail(MockResponse::error(400, str(person, "name") + " doesn't work at that branch.", roster_coded("EMPLOYEE_NOT_AT_BRANCH")));
  r.require_branch(branch);
}

// Both times or neither; each HH:MM (seconds allowed) within a day.
std::pair<std::optional<std::string>, std::optional<std::string>> times_of(const MockRequest& r, const Json* start,
                                                                           const Json* end) {
  // Null counts as not given. A pair of empty values means the shift's own hours, and the block
  // then stores null times.
  const bool no_start = start == nullptr || start->is_null();
  const bool no_end = end == nullptr || end->is_null();
  if (no_start && no_end) return {std::nullopt, std::nullopt};
  if (no_start || no_end || !start->is_string() || !end->is_string()) r.bad_request("Give both times, or neither.");
  if (!palvo::text::is_wall_clock(start->text()) || !palvo::text::is_wall_clock(end->text())) r.bad_request("A time is HH:MM.");
  // Seconds are added before the comparison, so "09:00" and "09:00:00" are caught as the same
  // time.
  const std::string a = with_seconds(start->text()), b = with_seconds(end->text());
  if (a == b) r.bad_request("A shift cannot start and end at the same time.");
  return {a, b};
}

// ---- Routes ------------------------------------------------------------------------------------

void register_routes(MockServer& server, const std::shared_ptr<Roster>& roster) {
  server.on("GET", "/staff/roster", [roster](MockRequest& r) {
    const std::string branch = branch_of(r, cap::hr_schedule_read, r.q("branch_id"));
    const std::string from = date_or_refuse(r, r.q("from"));
    const std::string to = date_or_refuse(r, r.q("to"));
    // Must come before the width check: a backwards range gives no dates at all and would pass as
    // narrow.
    if (to < from) r.fail(MockResponse::error(400, "`to` is before `from`", roster_coded("RANGE_BACKWARDS")));
    // The list counts both ends, so 63 dates lie 62 days apart. 2026-10-01 to 2026-12-02 is
    // accepted and one day more is refused.
    if (dates_between(from, to).size() > 63) {
      Json vars = Json::object();
      vars.add("max_days", 62);
      r.fail(MockResponse::error(400, "Range too wide \u2014 at most 62 days per request", roster_coded("RANGE_TOO_WIDE", vars)));
    }
    return MockResponse::ok(roster->view(r.org_id().value_or(""), branch, from, to));
  });

  server.on("POST", "/staff/roster/publish", [](MockRequest& r) {
    const Json body = r.json();
    const std::string branch = branch_of(r, cap::hr_schedule_publish, text_of(body, "branch_id"));
    // Any date of the week will do; it is brought back to the Saturday.
    const std::string week = week_start(date_or_refuse(r, text_of(body, "week_start")));
    Json row = Json::object();
    // The same key set_day looks up to decide on the changed mark. Publishing a week twice writes
    // the same id.
    row.add("id", branch + "|" + week);
    row.add("branch_id", branch);
    row.add("week_start", week);
    r.db->table("week_publications").put(row);
    return MockResponse::empty();
  });

  server.on("POST", "/staff/open-shifts", [roster](MockRequest& r) {
    const Json body = r.json();
    const std::string branch = branch_of(r, cap::hr_schedule_edit, text_of(body, "branch_id"));
    const std::string date = date_or_refuse(r, text_of(body, "on_date"));
    const Row& shift = shift_of(r, text_of(body, "work_shift_id"));
    check_block(r, *roster, shift, date, branch);
    // The open shift takes the shift's hours for that weekday and stores them as instants, so a
    // later change to the work shift does not move it.
    const auto [start, end] = roster->times_on(shift, team_weekday(date));
    const std::string start_at = roster_instant_of(date, start);
    // Both sides are written by iso, so text order is time order. A shift that starts exactly now
    // can still be posted.
    if (start_at < iso(r.now())) r.conflict("That shift has already started.", std::string("SHIFT_STARTED"));
    Json row = Json::object();
    row.add("id", r.db->new_id("open_shifts"));
    row.add("branch_id", branch);
    row.add("work_shift_id", str(shift, "id"));
    row.add("shift_name", str(shift, "name"));
    row.add("on_date", date);
    row.add("start_at", start_at);
    row.add("end_at", roster_instant_of(date, end, crosses(start, end)));
    row.add("status", "open");
    return MockResponse::created(r.db->table("open_shifts").insert(row, false));
  });

  server.on("POST", "/staff/open-shifts/{id}/cancel", [](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    Row* row = r.db->table("open_shifts").find(r.param("id"));
    // An open shift has no organisation of its own, so it is found through its branch. An unknown
    // id and another organisation's shift give the same 404.
    if (row == nullptr || team_org_of_branch(*r.db, text_of(*row, "branch_id")) != r.org_id())
      r.fail(MockResponse::error(404, "No open shift here.", roster_coded("OPEN_SHIFT_NOT_FOUND")));
    r.require_branch(str(*row, "branch_id"));
    const std::string status = str(*row, "status");
    // A claimed shift can still be cancelled; one filled or cancelled cannot. The row stays and
    // only its status changes, so it drops out of the roster view.
    if (status != "open" && status != "claimed") {
      Json vars = Json::object();
      vars.add("status", status);
      r.fail(MockResponse::error(409, "That shift was already filled or cancelled.", roster_coded("OPEN_SHIFT_CLOSED", vars)));
    }
    set_member(*row, "status", Json("cancelled"));
    return MockResponse::empty();
  });

  server.on("GET", "/staff/roster/suggestions", [roster](MockRequest& r) {
    const std::string branch = branch_of(r, cap::hr_schedule_edit, r.q("branch_id"));
    const std::string week = week_start(date_or_refuse(r, r.q("week_start")));
    Json out = Json::array();
    // Worked out afresh from the present roster on each request; the computed proposals are not
    // stored.
    for (Json& g : roster->suggestions(r.org_id().value_or(""), branch, week, r.db->clock.today())) out.push(std::move(g));
    return MockResponse::ok(out);
  });

  server.on("POST", "/staff/roster/suggestions/decide", [roster](MockRequest& r) {
    const Json body = r.json();
    const std::string branch = branch_of(r, cap::hr_schedule_edit, text_of(body, "branch_id"));
    const std::string id = text_of(body, "id").value_or("");
    const auto bar = id.find('|');
    // Cuts out the text between the first two bars. In "add|2026-10-09|..." the bars stand at 3
    // and 14, so 14 - 3 - 1 = 10 characters are taken from position 4. Without any bar the date is
    // empty and refused below.
    const std::string date = bar == std::string::npos ? std::string() : id.substr(bar + 1, id.find('|', bar + 1) - bar - 1);
    if (!roster_is_date(date)) r.bad_request("Unknown suggestion");
    std::optional<Json> found;
    // Builds the week's proposals again and looks for the id among them. This refuses one decided
    // before, since decided ones are left out, and one the roster has outgrown. What gets applied
    // is the server's own copy, not the body's.
    for (Json& g : roster->suggestions(r.org_id().value_or(""), branch, week_start(date), r.db->clock.today()))
      if (str(g, "id") == id) found = std::move(g);
    if (!found)
      r.conflict("That suggestion no longer applies — refresh the suggestions.", std::string("SUGGESTION_STALE"));
    const Json* accept = member(body, "accept");
    // Only an explicit true accepts; a missing or other value is recorded as declined.
    const bool yes = accept != nullptr && accept->is_bool() && accept->as_bool();
    if (yes) roster->apply(*found, branch, iso(r.now()));
    Json row = Json::object();
    // The branch is part of the key, so the same proposal id can be decided separately at two
    // branches.
    row.add("id", branch + "|" + id);
    row.add("branch_id", branch);
    row.add("suggestion_id", id);
    row.add("accept", yes);
    row.add("by_default", *member(*found, "by_default"));
    row.add("decided_at", iso(r.now()));
    r.db->table("suggestion_decisions").put(row);
    return MockResponse::empty();
  });

  // How many people a branch needs on the floor, by weekday and hour band.
  server.on("GET", "/staff/roster/coverage", [roster](MockRequest& r) {
    const std::string branch = branch_of(r, cap::hr_schedule_read, r.q("branch_id"));
    // Picks the fields a caller may see and leaves out ids and organisation; absent ones are null.
    auto need = [](const Json& row) {
      Json n = Json::object();
      for (const char* k : {"day_of_week", "band_start", "band_end", "staff", "department_id"}) {
        const Json* v = member(row, k);
        n.add(k, v ? *v : Json());
      }
      return n;
    };
    Json needs = Json::array();
    for (const Row& row : r.db->table("coverage_needs").view())
      if (str(row, "branch_id") == branch) needs.push(need(row));
    // The profile the point of sale suggests: busier around lunch and the evening, more at the weekend.
    static const int kProfile[] = {1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 2, 1};
    Json derived = Json::array();
    // One band per hour from 08:00 to 23:00 for each weekday. The profile has 15 entries, one for
    // each start from 8 to 22, and must keep that length if the hours change.
    for (int d = 0; d < 7; ++d)
      for (int h = 8; h <= 22; ++h) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "%02d:00:00", h);
        std::snprintf(b, sizeof b, "%02d:00:00", h + 1);
        Json n = Json::object();
        n.add("day_of_week", d);
        n.add("band_start", a);
        n.add("band_end", b);
        // One person more from 19:00 on weekdays 4, 5 and 6. Thursday at 19:00 reads entry 11,
        // which is 3, and gives 4; Monday at the same hour gives 3.
        n.add("staff", kProfile[h - 8] + ((d >= 4 && h >= 19) ? 1 : 0));
        n.add("department_id", Json());
        derived.push(std::move(n));
      }
    const Row* rules = roster->settings(r.org_id().value_or(""));
    const Json* per = rules ? member(*rules, "orders_per_staff") : nullptr;
    Json out = Json::object();
    // One stored need is enough to make the branch's own grid the source; the derived bands are
    // sent either way.
    out.add("source", needs.items().empty() ? "pos" : "grid");
    out.add("needs", needs);
    out.add("derived", derived);
    // A fraction is cut off, so 25.9 gives 25, and 25 also stands in when nothing is set.
    out.add("orders_per_staff", per && per->is_number() ? palvo::numbers::whole_number<int64_t>(per->as_double().value_or(25), palvo::numbers::Round::TowardZero) : int64_t{25});
    return MockResponse::ok(out);
  });

  server.on("PUT", "/staff/roster/coverage", [](MockRequest& r) {
    const Json body = r.json();
    const std::string branch = branch_of(r, cap::hr_schedule_edit, text_of(body, "branch_id"));
    const Json* list = member(body, "needs");
    // The list replaces what is stored, so a missing or empty one clears the branch's needs.
    const std::vector<Json> needs = list != nullptr && list->is_array() ? list->items() : std::vector<Json>{};
    // Every need is checked before anything is written.
    for (const Json& n : needs) {
      const Json* staff = member(n, "staff");
      const Json* day = member(n, "day_of_week");
      // A value of -1 stands for missing or not a number, so the one test below refuses those
      // together with negative numbers. Zero people is allowed.
      const double count = staff && staff->is_number() ? std::trunc(staff->as_double().value_or(-1)) : -1;
      const double weekday = day && day->is_number() ? std::trunc(day->as_double().value_or(-1)) : -1;
      // A band has two different times; an end at or before its start is an
      // overnight band that runs into the next day, and the schedule keeps it.
      const bool band = !str(n, "band_start").empty() && !str(n, "band_end").empty() && str(n, "band_start") != str(n, "band_end");
      if (count < 0 || weekday < 0 || weekday > 6 || !band) r.bad_request("Each need is a weekday, a band and a head count.");
    }
    // Removes the branch's old needs and then inserts the new ones under fresh ids. Needs of other
    // branches are not touched.
    r.db->table("coverage_needs").remove_where([&](const Row& row) { return str(row, "branch_id") == branch; });
    for (const Json& n : needs) {
      Json row = Json::object();
      row.add("id", r.db->new_id("coverage_needs"));
      row.add("org_id", r.org_id().value_or(""));
      row.add("branch_id", branch);
      for (const char* k : {"day_of_week", "band_start", "band_end", "staff", "department_id"}) {
        const Json* v = member(n, k);
        row.add(k, v ? *v : Json());
      }
      r.db->table("coverage_needs").insert(row, false);
    }
    return MockResponse::empty();
  });

  // How evenly a month's nights fall on women and men, in all and by branch,
  // with how each branch decided the roster's suggestions over four weeks.
  server.on("GET", "/staff/roster/fairness", [roster](MockRequest& r) {
    roster_require_everywhere(r);
    const std::string month = r.q("month").value_or("");
    // The shape is tested first because substr(8) throws on text shorter than eight characters.
    if (!roster_is_date(month) || month.substr(8) != "01") r.bad_request("Query deserialize error: month is the first of a month");
    std::vector<std::string> days;
    // Steps a day at a time until the yyyy-mm part changes, so the length of the month needs no
    // table.
    for (std::string d = month; d.substr(0, 7) == month.substr(0, 7); d = team_add_days(d, 1)) days.push_back(d);
    const std::string org = r.org_id().value_or("");
    std::vector<const Row*> people;
    for (const Row& e : r.db->table("employees").view()) {
      const Json* payroll = member(e, "on_payroll");
      // Only an explicit false takes someone off the payroll; people without the flag are counted.
      if (str(e, "org_id") == org && str(e, "employment_status") == "active" && !(payroll && payroll->is_bool() && !payroll->as_bool()))
        people.push_back(&e);
    }
    // Compared as instants: a stored time may carry no fraction or an offset,
    // and its text then sorts apart from the same moment written by the clock.
    const auto window = r.now() - std::chrono::hours(24 * 28);
    std::vector<const Row*> branches;
    for (const Row& b : r.db->table("branches").view())
      if (str(b, "org_id") == org) branches.push_back(&b);
    std::stable_sort(branches.begin(), branches.end(), [](const Row* a, const Row* b) { return str(*a, "name") < str(*b, "name"); });
    Json entries = Json::array();
    int64_t decided_all = 0, accepted_all = 0;
    for (const Row* b : branches) {
      const std::string id = str(*b, "id");
      std::vector<const Row*> theirs;
      // Someone at two branches is counted at both, while fair_rows counts just the shifts worked
      // at the branch in hand.
      for (const Row* p : people) {
        const auto list = texts(member(*p, "branch_ids"));
        if (std::find(list.begin(), list.end(), id) != list.end()) theirs.push_back(p);
      }
      if (theirs.empty()) continue;
      const auto [rows, gap] = roster->fair_rows(theirs, days, id);
      const int64_t points = palvo::numbers::whole_number<long long>(gap);
      int64_t decided = 0, accepted = 0, by_default = 0;
      for (const Row& d : r.db->table("suggestion_decisions").view()) {
        if (str(d, "branch_id") != id) continue;
        const auto at = parse_iso(str(d, "decided_at"));
        // An unreadable time stops the request. Skipping the row would quietly change the share
        // that learning_frozen rests on.
        if (!at) throw std::runtime_error("suggestion decision without a readable decided_at");
        if (!(*at > window)) continue;
        ++decided;
        accepted += member(d, "accept") && member(d, "accept")->is_bool() && member(d, "accept")->as_bool();
        by_default += member(d, "by_default") && member(d, "by_default")->is_bool() && member(d, "by_default")->as_bool();
      }
      Json e = Json::object();
      e.add("branch_id", id);
      e.add("branch_name", str(*b, "name"));
      e.add("rows", rows);
      e.add("gap_points", points);
      // Above 20 points, so a gap of exactly 20 is not flagged.
      e.add("flagged", points > 20);
      e.add("by_default_decided", by_default);
      e.add("decided", decided);
      e.add("accepted", accepted);
      // Needs at least ten decisions and fewer than 40 in 100 accepted, tested in whole numbers.
      // Three of ten gives 300 < 400 and freezes; four of ten gives 400 < 400 and does not.
      e.add("learning_frozen", decided >= 10 && accepted * 100 < decided * 40);
      entries.push(std::move(e));
      decided_all += decided;
      accepted_all += accepted;
    }
    Json out = Json::object();
    out.add("month", month);
    // Counted again over everyone without a branch filter. Adding up the branch rows would count
    // people at two branches twice.
    out.add("rows", roster->fair_rows(people, days, std::nullopt).first);
    out.add("branches", entries);
    out.add("decided_4w", decided_all);
    out.add("accepted_4w", accepted_all);
    // The same rule on the sums, so one frozen branch does not freeze the organisation by itself.
    // Branches without staff were skipped and add nothing to the sums.
    out.add("learning_frozen", decided_all >= 10 && accepted_all * 100 < decided_all * 40);
    return MockResponse::ok(out);
  });

  server.on("GET", "/staff/roster/fairness/audits", [](MockRequest& r) {
    roster_require_everywhere(r);
    std::vector<const Row*> rows;
    for (const Row& a : r.db->table("fairness_audits").view())
      if (str(a, "org_id") == r.org_id()) rows.push_back(&a);
    // Newest month first; the months are yyyy-mm-dd text, which sorts by time.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return str(*a, "month") > str(*b, "month"); });
    Json out = Json::array();
    for (const Row* a : rows) out.push(*a);
    return MockResponse::ok(out);
  });

  server.on("PUT", "/staff/holidays/{date}", [](MockRequest& r) {
    // Catches the refusal of require_cap so that a missing capability and a persona tied to
    // branches get the same OWNER_ONLY answer.
    const bool owner = [&] {
      try {
        r.require_cap(cap::hr_rules_edit);
      } catch (const MockHttpError&) {
        return false;
      }
      return !persona_branch_ids(r.persona).has_value();
    }();
    if (!owner) r.fail(MockResponse::error(403, "Only the owner decides public holidays.", roster_coded("OWNER_ONLY")));
    const std::string decision = text_of(r.json(), "decision").value_or("");
    if (decision != "holiday" && decision != "dismissed") r.bad_request("decision is holiday or dismissed");
    // The caller's organisation is part of the key, so the route reaches no other organisation's
    // holiday. Only dates already stored can be decided, and a later decision replaces the earlier
    // one.
    Row* row = r.db->table("public_holidays").find(r.org_id().value_or("") + "|" + r.param("date"));
    if (row == nullptr) r.not_found("No public holiday on that date.");
    set_member(*row, "decision", Json(decision));
    set_member(*row, "decided_by", Json(persona_user_id(r.persona)));
    set_member(*row, "decided_at", Json(iso(r.now())));
    return MockResponse::ok(Roster::holiday(*row));
  });

  // One person's day: its blocks replaced, given back to the standing week, or one block's times.
  server.on("PUT", "/staff/schedules/days", [roster](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const Json body = r.json();
    Row& person = roster_subject(r, text_of(body, "employee_id"));
    const std::string date = date_or_refuse(r, text_of(body, "on_date"));
    const auto branch = text_of(body, "branch_id");
    // Without a branch the edit covers the whole day, and the branch checks on person and caller
    // are not made.
    if (branch) board(r, person, *branch);
    // Stays empty when no shifts are given. Without a branch that is a day off, which set_day
    // stores as an empty list unless the standing week has nothing on that date either.
    std::vector<Json> blocks;
    if (const Json* list = member(body, "shifts"); list != nullptr && list->is_array()) {
      for (const Json& b : list->items()) {
        const Row& shift = shift_of(r, text_of(b, "work_shift_id"));
        check_block(r, *roster, shift, date, branch);
        const auto [start, end] = times_of(r, member(b, "start_time"), member(b, "end_time"));
        Json block = Json::object();
        block.add("work_shift_id", str(shift, "id"));
        // Null keeps the shift's usual hours, which block_times fills in when the day is read.
        block.add("start_time", start ? Json(*start) : Json());
        block.add("end_time", end ? Json(*end) : Json());
        // Worked where asked, else where the shift belongs, else at the person's first branch.
        auto at = branch ? branch : text_of(shift, "branch_id");
        if (!at) at = Roster::home_branch(person);
        block.add("branch_id", at ? Json(*at) : Json());
        blocks.push_back(std::move(block));
      }
    }
    // An edit at one branch keeps the day's blocks elsewhere, unless the
    // same shift was just given here; without a branch the list is the day.
    if (branch) {
      // Shifts named in this request win over the same shift at another branch, which moves the
      // block here. Keeping both would put the person on the shift twice.
      std::set<std::string> asked;
      for (const Json& b : blocks) asked.insert(str(b, "work_shift_id"));
      for (const Json& b : roster->day_of(str(person, "id"), date))
        if (text_of(b, "branch_id") != branch && !asked.count(str(b, "work_shift_id"))) blocks.push_back(b);
    }
    // Any overlap, including with the blocks kept from elsewhere, is refused in set_day before its
    // first write.
    roster->set_day(r, person, date, blocks);
    return MockResponse::ok(roster->day_view(person, date));
  });

  server.on("DELETE", "/staff/schedules/days", [roster](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    Row& person = roster_subject(r, r.q("employee_id"));
    const std::string date = date_or_refuse(r, r.q("on_date"));
    const auto branch = r.q("branch_id");
    if (branch) board(r, person, *branch);
    const std::string id = str(person, "id");
    // Both lists are needed: what stands now supplies the other branches' blocks, and the standing
    // week supplies this branch's. With a hand-set evening here and a morning elsewhere, the
    // morning stays and the evening gives way to the pattern.
    const std::vector<Json> current = roster->day_of(id, date);
    std::vector<Json> pattern = roster->pattern_of(id, date);
    // At one branch only that branch's blocks go back to the standing week.
    std::vector<Json> day;
    if (!branch) {
      day = std::move(pattern);
    } else {
      for (const Json& b : current)
        if (text_of(b, "branch_id") != branch) day.push_back(b);
      for (Json& b : pattern)
        if (text_of(b, "branch_id") == branch) day.push_back(std::move(b));
    }
    // A day already as asked is left alone (no changed mark either).
    if (!Roster::same_blocks(day, current)) roster->set_day(r, person, date, day);
    return MockResponse::ok(roster->day_view(person, date));
  });

  server.on("PUT", "/staff/schedules/days/times", [roster](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const Json body = r.json();
    Row& person = roster_subject(r, text_of(body, "employee_id"));
    const std::string date = date_or_refuse(r, text_of(body, "on_date"));
    // Goes through shift_of so that a shift of another organisation is refused, then keeps the id
    // to compare with.
    const std::string shift_id = str(shift_of(r, text_of(body, "work_shift_id")), "id");
    const auto [start, end] = times_of(r, member(body, "start_time"), member(body, "end_time"));
    // Edits a copy of the day. A day that followed the standing week is then stored as a whole,
    // its untouched blocks included.
    std::vector<Json> blocks = roster->day_of(str(person, "id"), date);
    bool found = false;
    for (Json& b : blocks) {
      if (str(b, "work_shift_id") != shift_id) continue;
      found = true;
      // Leaving both times out clears an earlier edit and puts the block back on the shift's
      // hours. If the day then equals the standing week, set_day drops the stored row.
      set_member(b, "start_time", start ? Json(*start) : Json());
      set_member(b, "end_time", end ? Json(*end) : Json());
    }
    if (!found)
      r.fail(MockResponse::error(409, str(person, "name") + " isn't on " + str(shift_of(r, text_of(body, "work_shift_id")), "name") + " that day.",
                                 roster_coded("NOT_ROSTERED")));
    roster->set_day(r, person, date, blocks);
    return MockResponse::ok(roster->day_view(person, date));
  });

  // A shift handed to a colleague for one date: it leaves the giver's day
  // and joins the taker's unchanged (own times and branch kept). Both days
  // are checked before either is written.
  server.on("POST", "/staff/schedules/days/move", [roster](MockRequest& r) {
    r.require_cap(cap::hr_schedule_edit);
    const Json body = r.json();
    const auto giver_id = text_of(body, "employee_id");
    const auto taker_id = text_of(body, "to_employee_id");
    // Both missing compares as equal too, so an empty request is refused here before any lookup.
    if (giver_id == taker_id) r.fail(MockResponse::error(400, "Pick someone else.", roster_coded("PICK_SOMEONE_ELSE")));
    Row& giver = roster_subject(r, giver_id);
    Row& taker = roster_subject(r, taker_id);
    // Only the taker has to be active; a shift can be handed on from someone who no longer is.
    if (str(taker, "employment_status") != "active")
      r.fail(MockResponse::error(404, "Employee not found", roster_coded("EMPLOYEE_NOT_FOUND")));
    const std::string date = date_or_refuse(r, text_of(body, "on_date"));
    const Row& shift = shift_of(r, text_of(body, "work_shift_id"));
    const std::string shift_id = str(shift, "id");
    std::vector<Json> from_day = roster->day_of(str(giver, "id"), date);
    // An iterator into from_day, so the block must be copied to the taker before the erase below
    // makes it invalid.
    const auto moved = std::find_if(from_day.begin(), from_day.end(),
                                    [&](const Json& b) { return str(b, "work_shift_id") == shift_id; });
    if (moved == from_day.end())
      r.fail(MockResponse::error(409, str(giver, "name") + " isn't on that shift that day.", roster_coded("NOT_ROSTERED")));
    std::vector<Json> to_day = roster->day_of(str(taker, "id"), date);
    if (std::any_of(to_day.begin(), to_day.end(), [&](const Json& b) { return str(b, "work_shift_id") == shift_id; })) {
      Json vars = Json::object();
      vars.add("name", str(taker, "name"));
      vars.add("shift", str(shift, "name"));
      vars.add("date", date);
      r.fail(MockResponse::error(409, str(taker, "name") + " is already on " + str(shift, "name") + " that day.",
                                 roster_coded("ALREADY_ROSTERED", vars)));
    }
    to_day.push_back(*moved);
    // The taker is checked before the giver's day is written. If the refusal came from the taker's
    // set_day, the giver would already have lost the shift and nobody would have it.
    roster->check_overlaps(r, str(taker, "id"), date, to_day);
    from_day.erase(std::remove_if(from_day.begin(), from_day.end(),
                                  [&](const Json& b) { return str(b, "work_shift_id") == shift_id; }),
                   from_day.end());
    roster->set_day(r, giver, date, from_day);
    roster->set_day(r, taker, date, to_day);
    Json view = Json::object();
    view.add("from", roster->day_view(giver, date));
    view.add("to", roster->day_view(taker, date));
    return MockResponse::ok(view);
  });

  // One person's scheduling preferences, set by a manager, and their history.
  server.on("PUT", "/staff/employees/{employee_id}/preferences", [](MockRequest& r) {
    r.require_cap(cap::hr_staff_edit);
    Row& person = roster_subject(r, r.param("employee_id"));
    const Json body = r.json();
    const Json* pref = member(body, "pref_time");
    const bool no_pref = pref == nullptr || pref->is_null();
    // Null and a missing field both clear the preference; any other value must be one of the two
    // words.
    if (!no_pref && (!pref->is_string() || (pref->text() != "morning" && pref->text() != "evening")))
      r.bad_request("pref_time is morning, evening or null");
    // The set sorts the weekdays and drops repeats: [5, 1, 5] is stored as [1, 5]. A missing list
    // clears them.
    std::set<int64_t> days;
    if (const Json* list = member(body, "cant_work_days"); list != nullptr && list->is_array()) {
      for (const Json& d : list->items()) {
        const double v = d.is_number() ? std::trunc(d.as_double().value_or(-1)) : -1;
        if (v < 0 || v > 6) r.bad_request("cant_work_days are weekdays 0\u20136");
        days.insert(palvo::numbers::whole_number<int64_t>(v, palvo::numbers::Round::TowardZero));
      }
    }
    std::string note = text_of(body, "note").value_or("");
    // Trims blanks at both ends before the length test, and a note of blanks alone becomes empty.
    // The early case matters because substr cannot start at npos.
    const auto a = note.find_first_not_of(" \t\r\n");
    note = a == std::string::npos ? std::string() : note.substr(a, note.find_last_not_of(" \t\r\n") - a + 1);
    // Counted in characters and not bytes, so Arabic notes, with two bytes to a letter, get the
    // same room.
    if (utf8::length(note) > 300) r.bad_request("The note is at most 300 characters.");
    Json list = Json::array();
    for (int64_t d : days) list.push(d);
    const std::string now = iso(r.now());
    // The writes begin here, after every refusal, so a bad request changes neither the person nor
    // the log.
    set_member(person, "pref_time", no_pref ? Json() : *pref);
    set_member(person, "cant_work_days", list);
    set_member(person, "prefs_set_by", Json("manager"));
    set_member(person, "updated_at", Json(now));
    // The log keeps the name as it is now. Without a users table or a matching row, the persona's
    // own name is used.
    const Row* user = r.db->has_table("users") ? r.db->table("users").find(persona_user_id(r.persona)) : nullptr;
    // The log row holds the preferences after the change, so the history reads as a list of
    // states.
    Json row = Json::object();
    row.add("id", r.db->new_id("preference_log"));
    row.add("employee_id", str(person, "id"));
    row.add("source", "manager");
    row.add("pref_time", no_pref ? Json() : *pref);
    row.add("cant_work_days", list);
    row.add("changed_by_name", user ? Json(str(*user, "name")) : Json(persona_name(r.persona)));
    row.add("note", note.empty() ? Json() : Json(note));
    row.add("created_at", now);
    r.db->table("preference_log").insert(row, false);
    return MockResponse::empty();
  });

  server.on("GET", "/staff/employees/{employee_id}/preferences/log", [](MockRequest& r) {
    r.require_cap(cap::hr_schedule_read);
    const Row& person = roster_subject(r, r.param("employee_id"));
    std::vector<const Row*> rows;
    for (const Row& l : r.db->table("preference_log").view())
      if (str(l, "employee_id") == str(person, "id")) rows.push_back(&l);
    // Newest first by the text of created_at, which iso writes in one format.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return str(*a, "created_at") > str(*b, "created_at"); });
    Json out = Json::array();
    for (const Row* l : rows) out.push(*l);
    return MockResponse::ok(out);
  });
}

// Builds the block lists of the seed's day sets, all at Zamalek. A null pointer for a time becomes
// a null time, which means the shift's own hours.
Json blocks_of(std::initializer_list<std::tuple<std::string, const char*, const char*>> list) {
  Json out = Json::array();
  for (const auto& [shift, start, end] : list) {
    Json b = Json::object();
    b.add("work_shift_id", shift);
    b.add("start_time", start ? Json(start) : Json());
    b.add("end_time", end ? Json(end) : Json());
    b.add("branch_id", SeedIds::zamalek());
    out.push(std::move(b));
  }
  return out;
}

}  // namespace

// An approved swap on the schedule: each person gives up their own shift of
// their date and takes the other's, at the branch it was worked at. Every day
// it writes is checked first (refused as the schedule refuses shifts that run
// into one another), so a refused swap writes none of them.
void team_roster_swap(const MockRequest& r, const Row& swap) {
  // A roster for this call alone, with an empty cache that fills on first use.
  Roster roster{*r.db, {}};
  // What one side gives up: the person, the date, the shift, and the block as it stands in their
  // day.
  struct Side {
    const Row* person;
    std::string date, shift_id, shift_name;
    Json block;
  };
  Side sides[2];
  const char* who[2] = {"requester", "peer"};
  // Both sides are read and checked before either day is changed. The shift must still be on each
  // person's day, since the roster may have moved on after the request was made.
  for (int i = 0; i < 2; ++i) {
    const std::string w = who[i];
    Side& side = sides[i];
    side.person = team_employee_row(*r.db, text_of(swap, w + "_id"));
    if (side.person == nullptr) r.fail(MockResponse::error(404, "Employee not found", roster_coded("EMPLOYEE_NOT_FOUND")));
    side.date = str(swap, w + "_date");
    side.shift_id = str(swap, w + "_shift_id");
    side.shift_name = str(swap, w + "_shift_name");
    const auto day = roster.day_of(str(*side.person, "id"), side.date);
    const auto own = std::find_if(day.begin(), day.end(), [&](const Json& b) { return str(b, "work_shift_id") == side.shift_id; });
    if (own == day.end())
      r.fail(MockResponse::error(409, str(*side.person, "name") + " isn't on " + side.shift_name + " that day.",
                                 roster_coded("NOT_ROSTERED")));
    // Copied whole, so edited times and the branch go along to the other person.
    side.block = *own;
  }
  // person | date -> that day's blocks after the swap
  std::map<std::string, std::pair<const Row*, std::vector<Json>>> days;
  // Loads a day from the roster the first time and then returns the same list, already edited.
  // When both shifts fall on one date, the removal and the addition so land in one list and
  // neither undoes the other.
  auto day_of = [&](const Row* person, const std::string& date) -> std::vector<Json>& {
    auto& slot = days[str(*person, "id") + "|" + date];
    // A null person marks a slot the map has just made.
    if (slot.first == nullptr) slot = {person, roster.day_of(str(*person, "id"), date)};
    return slot.second;
  };
  // Each person loses their shift on their own date and gains the other's block on the other's
  // date. With two different dates that makes four days, with the same date two.
  for (int i = 0; i < 2; ++i) {
    const Side& mine = sides[i];
    const Side& theirs = sides[1 - i];
    std::vector<Json>& given = day_of(mine.person, mine.date);
    given.erase(std::remove_if(given.begin(), given.end(),
                               [&](const Json& b) { return str(b, "work_shift_id") == mine.shift_id; }),
                given.end());
    day_of(mine.person, theirs.date).push_back(theirs.block);
  }
  // The key splits at its first bar into person and date, so an employee id must not contain one.
  // This loop finishes before the next starts, because set_day writes at once and a late refusal
  // would leave half a swap.
  for (const auto& [key, day] : days) roster.check_overlaps(r, str(*day.first, "id"), key.substr(key.find('|') + 1), day.second);
  for (const auto& [key, day] : days) roster.set_day(r, *day.first, key.substr(key.find('|') + 1), day.second);
}

// An approved claim of an open shift: the shift joins its claimer's day, at
// the open shift's branch (checked as the schedule checks a day's shifts).
void team_roster_fill(const MockRequest& r, const Row& open_shift) {
  Roster roster{*r.db, {}};
  const Row* person = team_employee_row(*r.db, text_of(open_shift, "claimed_by"));
  if (person == nullptr) r.fail(MockResponse::error(404, "Employee not found", roster_coded("EMPLOYEE_NOT_FOUND")));
  const std::string date = str(open_shift, "on_date");
  const std::string shift_id = str(open_shift, "work_shift_id");
  std::vector<Json> day = roster.day_of(str(*person, "id"), date);
  // Someone already on the shift that day is left as they are, so filling the same open shift
  // again adds no second block.
  if (std::any_of(day.begin(), day.end(), [&](const Json& b) { return str(b, "work_shift_id") == shift_id; })) return;
  Json block = Json::object();
  block.add("work_shift_id", shift_id);
  // Null times take the work shift's hours for the weekday, not the instants stored on the open
  // shift.
  block.add("start_time", Json());
  block.add("end_time", Json());
  block.add("branch_id", str(open_shift, "branch_id"));
  day.push_back(std::move(block));
  // Refuses an overlap before writing, and marks the day as changed if the week is published.
  roster.set_day(r, *person, date, day);
}

// Once per database (marker table "_schedule_seed"): the first week of October
// published at four branches, three days that differ from the standing week
// at Zamalek, a Friday evening open shift, Armed Forces Day for each
// organisation and one chef's preferences set by the branch manager.
void load_schedule_seed(MockDb& db) {
  if (db.has_table("_schedule_seed")) return;
  // Asking for the table creates it, and its presence is the marker; no row is needed.
  db.table("_schedule_seed");
  // Written for the demo instant; a later start moves every day as the
  // roster's week and the punches move (by calendar days, also on a start
  // earlier in the day than the seed's, whose whole-day shift is a day less),
  // and the published week is the one holding the moved "today". The moments
  // move by the demo's shift, so none of them lies ahead of the start.
  const std::chrono::days shift = demo_shift(db);
  const std::chrono::days days_on = team_days_on(db);
  auto day = [&](const char* date) { return shifted_date(date, days_on); };
  // On an unmoved start this is Thursday 2026-10-08, weekday 4. (4 + 1) % 7 = 5 days back gives
  // Saturday 2026-10-03 as the published week.
  const std::string today = day("2026-10-08");
  const std::string week = team_add_days(today, -((team_weekday(today) + 1) % 7));
  for (const std::string& b : {SeedIds::zamalek(), SeedIds::heliopolis(), SeedIds::maadi(), SeedIds::dokki()}) {
    Json row = Json::object();
    row.add("id", b + "|" + week);
    row.add("branch_id", b);
    row.add("week_start", week);
    db.table("week_publications").put(row);
  }
  const std::string morning = TeamSeedIds::work_shift("cafe", "morning");
  const std::string evening = TeamSeedIds::work_shift("cafe", "evening");
  // One case of each kind of stored day: two shifts in one day, one shift with edited times, and
  // an empty list for a day off.
  const std::vector<std::tuple<const char*, std::string, Json>> days{
      {"A7", day("2026-10-05"), blocks_of({{morning, nullptr, nullptr}, {evening, nullptr, nullptr}})},
      {"A14", day("2026-10-07"), blocks_of({{evening, "16:00:00", "00:00:00"}})},
      {"A6", day("2026-10-09"), Json::array()}};
  for (const auto& [label, date, blocks] : days) {
    const std::string id = SeedIds::employee(label) + "|" + date;
    Json row = Json::object();
    row.add("id", id);
    row.add("employee_id", SeedIds::employee(label));
    row.add("on_date", date);
    row.add("blocks", blocks);
    db.table("roster_day_sets").put(row);
    // These rows are written straight to the tables and not through set_day, so the changed mark
    // has to be added by hand.
    Json mark = Json::object();
    mark.add("id", id);
    db.table("roster_changed").put(mark);
  }
  Json open = Json::object();
  open.add("id", TeamSeedIds::open_shift("zamalek-friday-evening"));
  open.add("branch_id", SeedIds::zamalek());
  open.add("work_shift_id", evening);
  open.add("shift_name", "Evening");
  open.add("on_date", day("2026-10-09"));
  open.add("start_at", roster_instant_of(day("2026-10-09"), "15:00"));
  open.add("end_at", roster_instant_of(day("2026-10-09"), "23:00"));
  open.add("status", "open");
  db.table("open_shifts").insert(open, false);
  for (const std::string& org : {SeedIds::cafe_org(), SeedIds::bakehouse_org()}) {
    Json row = Json::object();
    // A public holiday keeps its own date whatever the demo's start.
    row.add("id", org + "|2026-10-06");
    row.add("org_id", org);
    row.add("on_date", "2026-10-06");
    row.add("name_en", "Armed Forces Day");
    row.add("name_ar", "\u0639\u064a\u062f \u0627\u0644\u0642\u0648\u0627\u062a \u0627\u0644\u0645\u0633\u0644\u062d\u0629");
    // A null decision means nobody has decided yet; the holidays route fills in these three
    // fields.
    row.add("decision", Json());
    row.add("decided_by", Json());
    row.add("decided_at", Json());
    db.table("public_holidays").put(row);
  }
  const Row* a6 = db.table("employees").find(SeedIds::employee("A6"));
  const std::string a6_name = a6 ? str(*a6, "name") : std::string();
  Json args = Json::object();
  args.add("name", a6_name);
  args.add("weeks", 4);
  Json proposal = Json::object();
  // The "pattern|" start sends apply to the standing week, and the date stands second because the
  // decide route cuts it out from there.
  proposal.add("id", "pattern|" + day("2026-10-09") + "|off|" + SeedIds::employee("A6"));
  proposal.add("branch_id", SeedIds::zamalek());
  // Must be the Saturday of the proposal's date: the decide route works the week out from the date
  // in the id, and suggestions matches it against this field.
  proposal.add("week_start", week);
  proposal.add("date", day("2026-10-09"));
  proposal.add("employee_id", SeedIds::employee("A6"));
  proposal.add("employee_name", a6_name);
  proposal.add("shift_name", "Evening");
  proposal.add("work_shift_id", evening);
  proposal.add("start_time", "15:00:00");
  proposal.add("end_time", "23:00:00");
  // This key makes apply stop after removing the weekday's assignments, so accepting it adds no
  // new shift in spite of the shift named above.
  proposal.add("reason_key", "staff.sg_pattern_off");
  proposal.add("reason_args", args);
  proposal.add("confidence", 81);
  proposal.add("by_default", false);
  proposal.add("from_employee_id", Json());
  proposal.add("from_employee_name", Json());
  db.table("roster_suggestions").insert(proposal, false);
  // Past decisions are set back from the moved start, which keeps them inside the four weeks the
  // fairness route looks at.
  const Instant seeded_at = shifted(MockClock::default_now(), shift);
  auto decision = [&](const std::string& branch, int i, bool accept, bool by_default, int days_back) {
    Json row = Json::object();
    row.add("id", branch + "|past-" + std::to_string(i));
    row.add("branch_id", branch);
    row.add("suggestion_id", "past-" + std::to_string(i));
    row.add("accept", accept);
    row.add("by_default", by_default);
    row.add("decided_at", iso(seeded_at - std::chrono::hours(24 * days_back)));
    db.table("suggestion_decisions").put(row);
  };
  // Ten decisions from 2 to 20 days back, the first three accepted. At the seeded moment 3 * 100 <
  // 10 * 40 holds, so Zamalek shows learning as frozen.
  for (int i = 0; i < 10; ++i) decision(SeedIds::zamalek(), i, i < 3, i % 2 == 0, 2 * (i + 1));
  // Four accepted decisions, 3 to 18 days back: too few for the ten that learning_frozen needs.
  for (int i = 0; i < 4; ++i) decision(SeedIds::maadi(), i, true, false, 3 + 5 * i);
  for (const auto& [branch, name, gap] : {std::tuple{SeedIds::heliopolis(), "Heliopolis", 9}, std::tuple{SeedIds::maadi(), "Maadi", 14},
                                         std::tuple{SeedIds::new_cairo(), "New Cairo", 22}, std::tuple{SeedIds::zamalek(), "Zamalek", 26}}) {
    Json report = Json::object();
    report.add("branch_id", branch);
    report.add("branch_name", name);
    report.add("rows", Json::array());
    report.add("gap_points", gap);
    // The same limit as the live route, so New Cairo with 22 and Zamalek with 26 are flagged.
    report.add("flagged", gap > 20);
    report.add("by_default_decided", 1);
    report.add("decided", 6);
    report.add("accepted", 4);
    report.add("learning_frozen", false);
    Json row = Json::object();
    row.add("id", db.new_id("fairness_audits"));
    row.add("org_id", SeedIds::cafe_org());
    row.add("branch_id", branch);
    const int months = demo_month_shift(team_days_on(db));
    // The report is for September and dated the first of October, both moved by the same number of
    // months so that they stay one month apart.
    row.add("month", month_start(2026, 9, months));
    row.add("flagged", gap > 20);
    row.add("computed_at", month_start(2026, 10, months) + "T00:00:00.000Z");
    row.add("report", report);
    db.table("fairness_audits").insert(row, false);
  }
  const Row* manager = db.table("employees").find(SeedIds::employee("A2"));
  // The employee's own choice first, without a name or note, then the manager's later change with
  // both.
  for (const auto& [source, pref, by, note, at] :
       {std::tuple{"employee", "morning", Json(), Json(), "2026-09-02T08:00:00.000Z"},
        std::tuple{"manager", "evening", Json(manager ? str(*manager, "name") : std::string()), Json("Closes the kitchen this month"),
                   "2026-09-20T09:00:00.000Z"}}) {
    Json row = Json::object();
    row.add("id", db.new_id("preference_log"));
    row.add("employee_id", SeedIds::employee("A16"));
    row.add("source", source);
    row.add("pref_time", pref);
    row.add("cant_work_days", Json::array());
    row.add("changed_by_name", by);
    row.add("note", note);
    // Log moments move by the demo's shift, unlike the roster dates above, which move by calendar
    // days.
    row.add("created_at", iso(shifted(*parse_iso(at), shift)));
    db.table("preference_log").insert(row, false);
  }
  // Brings the employee's row in line with the newest log entry above, so the roster and the
  // history agree.
  if (Row* chef = db.table("employees").find(SeedIds::employee("A16"))) {
    set_member(*chef, "prefs_set_by", Json("manager"));
    set_member(*chef, "pref_time", Json("evening"));
  }
}

void register_roster_mocks(MockServer& server, MockDb& db) {
  // Seeds before the routes are registered, so the first request finds the data in place. The
  // handlers share one roster and its cache, and the database must live as long as the server uses
  // them.
  load_schedule_seed(db);
  register_routes(server, std::make_shared<Roster>(Roster{db, {}}));
}

}  // namespace palvo::app::mock
