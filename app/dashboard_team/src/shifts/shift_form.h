#pragma once
// A work shift as the shift dialog edits it, the checks that turn its values
// into field problems, the request body that creates or changes it, and the
// standing weekly roster's lookups (who works which shift on which weekday,
// which shifts a weekday offers, a shift's times on a weekday). Nothing here
// reads providers or talks to the service.

#include "palvo/api/staff_api.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

// The branch value that stands for the whole business (no branch on the wire).
inline constexpr const char* kWholeBusiness = "__all__";
// Weekdays as the staff screens list them: from Saturday (0 = Sunday .. 6 = Saturday).
inline constexpr std::array<int, 7> kWeekFromSaturday = {6, 0, 1, 2, 3, 4, 5};
// The text key of a weekday's name ("staff.sun" .. "staff.sat").
std::string day_name_key(int day);

struct DayPair {
  std::string start;
  std::string end;
  friend bool operator==(const DayPair&, const DayPair&) = default;
};

// The editable values of one shift. A number that is none was cleared (an
// optional setting); a NaN one could not be read.
struct ShiftValues {
  std::string branch_id = kWholeBusiness;
  std::string name;
  std::string start = "09:00";
  std::string end = "17:00";
  std::optional<double> grace = 15;
  std::optional<double> break_minutes = 0;
  bool paid_break = true;
  std::optional<double> half_day;
  std::optional<double> ot_threshold = 15;
  std::optional<double> ot_multiplier = 1.5;
  std::optional<double> ot_day;
  std::optional<double> ot_night;
  std::optional<double> checkin = 120;
  bool active = true;
  std::vector<int> days = {0, 1, 2, 3, 4, 5, 6};
  std::map<int, DayPair> day_times = empty_day_times();

  // Fresh values of a stored shift, or of a new one.
  static ShiftValues of(const api::WorkShift* shift);
  static std::map<int, DayPair> empty_day_times();
  // Any day has a time of its own, selected or not.
  bool has_day_times() const;
};

// Problem key ("name", "start", ..., "day:5") and its translated message, in check order.
using ShiftProblems = std::vector<std::pair<std::string, std::string>>;
ShiftProblems shift_problems(const ShiftValues& v, const std::function<std::string(const std::string&)>& t);
// The body of a create or update; only for values without problems.
api::UpsertWorkShiftRequest shift_body(const ShiftValues& v);

// The first five characters of a time text ("08:30:00" -> "08:30").
std::string hhmm(const std::string& text);
// Exactly "HH:MM".
bool is_hhmm(const std::string& text);
// Whether choosing a preset may also replace the name: a blank name, or one that is a preset's label.
bool preset_may_rename(const std::string& name, const std::vector<std::string>& preset_labels);

// The shift presets a new shift may start from.
struct ShiftPreset {
  const char* label_key;
  const char* start;
  const char* end;
};
inline constexpr std::array<ShiftPreset, 4> kShiftPresets = {{{"staff.presetMorning", "08:00", "16:00"},
                                                               {"staff.presetDay", "09:00", "17:00"},
                                                               {"staff.presetEvening", "16:00", "00:00"},
                                                               {"staff.presetNight", "22:00", "06:00"}}};

// ---- The standing weekly roster -----------------------------------------------------------------

struct RosterEntry {
  std::array<std::optional<api::ScheduleAssignment>, 7> by_weekday;
  std::optional<api::ScheduleAssignment> every_day;
};
// Each person's assignments by weekday and for every day; the first one listed wins a slot.
std::map<std::string, RosterEntry> roster_of(const std::vector<api::ScheduleAssignment>& assignments);
// The shifts a weekday offers (all of them for the every-day column), in order.
std::vector<api::WorkShift> offered_on(const std::vector<api::WorkShift>& shifts, std::optional<int> day);
// A shift's times on a weekday ("08:00–16:00"), its own times there when it has them.
std::string times_on(const api::WorkShift& shift, std::optional<int> day);

}  // namespace palvo::app::team
