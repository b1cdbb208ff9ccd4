#pragma once
// The weekly roster's data: its reads (tied to the staff revisions, so any
// staff write reads them again), the month and cell keys, holidays merged
// from two reads, and the index that gives every grid cell its shifts by one
// look-up instead of a scan of the roster's lists.

#include "palvo/api/staff_api.h"
#include "palvo/app/state/container.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace palvo::app::team {

struct RosterKey {
  std::string branch_id;
  std::string from;
  std::string to;
  std::string key_text() const { return branch_id + "|" + from + "|" + to; }
  friend bool operator==(const RosterKey&, const RosterKey&) = default;
};

struct SuggestionsKey {
  std::string branch_id;
  std::string week_start;
  std::string key_text() const { return branch_id + "|" + week_start; }
  friend bool operator==(const SuggestionsKey&, const SuggestionsKey&) = default;
};

extern FutureFamily<RosterKey, api::RosterView> scheduleRosterProvider;
extern FutureFamily<SuggestionsKey, std::vector<api::Suggestion>> scheduleSuggestionsProvider;

// "2025-03-29" -> "2025-03-01".
std::string month_of(const std::string& date);
std::string cell_key(const std::string& employee_id, const std::string& date);
// Both lists chained (the first wins for a date in both), in date order.
std::vector<api::HolidayView> merge_holidays(const std::vector<api::HolidayView>* first,
                                             const std::vector<api::HolidayView>* second);

// One roster read seen from one branch, looked up by cell.
class RosterIndex {
 public:
  RosterIndex(const api::RosterView* view, const std::string& branch_id);

  const std::vector<api::WorkShiftBrief>& work_shifts() const { return work_shifts_; }
  const std::vector<api::RosterShift>& shifts_of(const std::string& employee_id, const std::string& date) const;
  const std::vector<api::ElsewhereShift>& elsewhere_of(const std::string& employee_id, const std::string& date) const;
  const std::vector<api::LabourWarning>& warnings_of(const std::string& employee_id, const std::string& date) const;
  bool day_off(const std::string& employee_id, const std::string& date) const;
  // Cells holding at least one shift changed since the week was published.
  int64_t changed_days() const { return changed_days_; }

 private:
  std::vector<api::WorkShiftBrief> work_shifts_;
  std::unordered_map<std::string, std::vector<api::RosterShift>> shifts_;
  std::unordered_map<std::string, std::vector<api::ElsewhereShift>> elsewhere_;
  std::unordered_map<std::string, std::vector<api::LabourWarning>> warnings_;
  std::unordered_map<std::string, bool> day_off_;
  int64_t changed_days_ = 0;
};

// A shift's name with its start and end (cut to HH:MM), for clash checks on one date.
struct Timed {
  std::string name;
  std::string start;
  std::string end;
};
// Minutes of "H:MM" or "HH:MM..." (no range check); none for any other text.
std::optional<int> to_minutes(const std::string& time);
Timed timed_of(const std::string& name, const std::string& start, const std::string& end);
// Every pair (i < j) of entries whose spans overlap; an end at or before the
// start ends the next day, and touching spans do not overlap.
std::vector<std::pair<size_t, size_t>> overlaps_of(const std::vector<Timed>& list);
// The entries of `others` that overlap `candidate`, in their order.
std::vector<Timed> clashes_with(const std::vector<Timed>& others, const Timed& candidate);

// The start and end (HH:MM) of a work shift on a weekday: its own times for that day when it has them.
std::pair<std::string, std::string> block_times_on(const api::WorkShiftBrief& shift, int weekday);

}  // namespace palvo::app::team
