#include "shift_form.h"
#include "palvo/numbers.h"
#include "shared/team_strings.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::team {

namespace {

bool readable(const std::optional<double>& v) { return v.has_value() && !std::isnan(*v); }

// Halves away from zero, as the service's whole minutes expect.
int64_t whole(double v) { return palvo::numbers::to_units(v).value_or(0); }

}  // namespace

std::string day_name_key(int day) {
  static const char* const keys[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed",
                                     "staff.thu", "staff.fri", "staff.sat"};
  return day >= 0 && day < 7 ? keys[day] : "";
}

std::map<int, DayPair> ShiftValues::empty_day_times() {
  std::map<int, DayPair> out;
  for (int d = 0; d < 7; ++d) out[d] = DayPair{};
  return out;
}

ShiftValues ShiftValues::of(const api::WorkShift* shift) {
  ShiftValues v;
  if (shift == nullptr) return v;
  v.branch_id = shift->branch_id.value_or(kWholeBusiness);
  v.name = shift->name;
  v.start = hhmm(shift->start_time);
  v.end = hhmm(shift->end_time);
  v.grace = static_cast<double>(shift->grace_minutes);
  v.break_minutes = static_cast<double>(shift->break_minutes);
  v.paid_break = shift->paid_break;
  if (shift->half_day_threshold_minutes) v.half_day = static_cast<double>(*shift->half_day_threshold_minutes);
  v.ot_threshold = static_cast<double>(shift->overtime_threshold_minutes);
  v.ot_multiplier = shift->overtime_multiplier;
  v.ot_day = shift->ot_day_multiplier;
  v.ot_night = shift->ot_night_multiplier;
  v.checkin = static_cast<double>(shift->checkin_window_minutes);
  v.active = shift->is_active;
  if (!shift->valid_days.empty()) {
    v.days.clear();
    for (int64_t d : shift->valid_days) v.days.push_back(static_cast<int>(d));
  }
  for (const auto& t : shift->day_times.value_or(std::vector<api::DayTime>{}))
    if (t.day_of_week >= 0 && t.day_of_week < 7) v.day_times[static_cast<int>(t.day_of_week)] = {hhmm(t.start_time), hhmm(t.end_time)};
  return v;
}

bool ShiftValues::has_day_times() const {
  return std::any_of(day_times.begin(), day_times.end(),
                     [](const auto& e) { return !e.second.start.empty() || !e.second.end.empty(); });
}

std::string hhmm(const std::string& text) { return text.size() < 5 ? text : text.substr(0, 5); }

bool is_hhmm(const std::string& t) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return t.size() == 5 && digit(t[0]) && digit(t[1]) && t[2] == ':' && digit(t[3]) && digit(t[4]);
}

bool preset_may_rename(const std::string& name, const std::vector<std::string>& labels) {
  if (trim(name).empty()) return true;
  return std::find(labels.begin(), labels.end(), name) != labels.end();
}

ShiftProblems shift_problems(const ShiftValues& v, const std::function<std::string(const std::string&)>& t) {
  ShiftProblems out;
  auto add = [&](const std::string& key, const char* message) { out.emplace_back(key, t(message)); };
  if (trim(v.name).empty()) add("name", "staff.errShiftName");
  if (!is_hhmm(v.start)) add("start", "staff.errTime");
  if (!is_hhmm(v.end)) add("end", "staff.errTime");
  else if (v.end == v.start) add("end", "staff.errSameTime");
  // Required minutes: zero or more.
  for (const auto& [key, value] : {std::pair{"grace", v.grace}, std::pair{"break", v.break_minutes},
                                   std::pair{"otThreshold", v.ot_threshold}}) {
    if (!readable(value)) add(key, "staff.errNumber");
    else if (*value < 0) add(key, "staff.errNonNegative");
  }
  if (!readable(v.ot_multiplier)) add("otMultiplier", "staff.errNumber");
  else if (*v.ot_multiplier <= 0) add("otMultiplier", "staff.errPositive");
  // Optional settings: empty is fine, anything given must be above zero.
  for (const auto& [key, value] : {std::pair{"otDay", v.ot_day}, std::pair{"otNight", v.ot_night}, std::pair{"halfDay", v.half_day}}) {
    if (!value) continue;
    if (std::isnan(*value)) add(key, "staff.errNumber");
    else if (*value <= 0) add(key, "staff.errPositive");
  }
  if (!readable(v.checkin)) add("checkin", "staff.errNumber");
  else if (*v.checkin <= 0) add("checkin", "staff.errPositive");
  if (v.days.empty()) add("days", "staff.errNoDays");
  for (int d : v.days) {
    const auto it = v.day_times.find(d);
    const DayPair pair = it == v.day_times.end() ? DayPair{} : it->second;
    if (pair.start.empty() && pair.end.empty()) continue;
    const std::string key = "day:" + std::to_string(d);
    if (pair.start.empty() || pair.end.empty()) add(key, "staff.errBothTimes");
    else if (!is_hhmm(pair.start) || !is_hhmm(pair.end)) add(key, "staff.errTime");
    else if (pair.start == pair.end) add(key, "staff.errSameTime");
  }
  return out;
}

api::UpsertWorkShiftRequest shift_body(const ShiftValues& v) {
  api::UpsertWorkShiftRequest b;
  if (v.branch_id != kWholeBusiness) b.branch_id = v.branch_id;
  b.name = trim(v.name);
  b.start_time = v.start + ":00";
  b.end_time = v.end + ":00";
  b.grace_minutes = whole(v.grace.value_or(0));
  b.break_minutes = whole(v.break_minutes.value_or(0));
  b.paid_break = v.paid_break;
  if (v.half_day) b.half_day_threshold_minutes = whole(*v.half_day);
  b.overtime_threshold_minutes = whole(v.ot_threshold.value_or(0));
  b.overtime_multiplier = v.ot_multiplier;
  b.ot_day_multiplier = v.ot_day;
  b.ot_night_multiplier = v.ot_night;
  b.checkin_window_minutes = whole(v.checkin.value_or(0));
  b.is_active = v.active;
  std::vector<int> days = v.days;
  std::sort(days.begin(), days.end());
  for (int d : days) {
    b.valid_days.push_back(d);
    const auto it = v.day_times.find(d);
    if (it == v.day_times.end() || it->second.start.empty() || it->second.end.empty()) continue;
    b.day_times.push_back(api::DayTime{.day_of_week = d, .end_time = it->second.end + ":00", .start_time = it->second.start + ":00"});
  }
  // Cleared settings and the whole business go out as null, so an update clears them.
  b.explicit_nulls = {"branch_id", "half_day_threshold_minutes", "ot_day_multiplier", "ot_night_multiplier"};
  return b;
}

std::map<std::string, RosterEntry> roster_of(const std::vector<api::ScheduleAssignment>& assignments) {
  std::map<std::string, RosterEntry> out;
  for (const auto& a : assignments) {
    RosterEntry& e = out[a.employee_id];
    if (!a.day_of_week) {
      if (!e.every_day) e.every_day = a;
    } else if (*a.day_of_week >= 0 && *a.day_of_week <= 6) {
      auto& slot = e.by_weekday[static_cast<size_t>(*a.day_of_week)];
      if (!slot) slot = a;
    }
  }
  return out;
}

std::vector<api::WorkShift> offered_on(const std::vector<api::WorkShift>& shifts, std::optional<int> day) {
  if (!day) return shifts;
  std::vector<api::WorkShift> out;
  for (const auto& s : shifts)
    if (std::find(s.valid_days.begin(), s.valid_days.end(), *day) != s.valid_days.end()) out.push_back(s);
  return out;
}

std::string times_on(const api::WorkShift& shift, std::optional<int> day) {
  std::string start = shift.start_time;
  std::string end = shift.end_time;
  if (day && shift.day_times) {
    for (const auto& t : *shift.day_times) {
      if (t.day_of_week != *day) continue;
      start = t.start_time;
      end = t.end_time;
      break;
    }
  }
  return hhmm(start) + "\u2013" + hhmm(end);
}

}  // namespace palvo::app::team
