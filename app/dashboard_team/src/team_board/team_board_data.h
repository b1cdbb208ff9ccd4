#pragma once
// The team board's reads and plain rules: the branch's presence today, its
// attendance flags and today's records (keyed by branch and day), whether
// anyone is rostered, when a punch is offered, what each flag kind shows, and
// whether a deduction just sent waits for someone else's approval.

#include "palvo/api/staff_api.h"
#include "palvo/app/state/container.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

struct BoardBranchKey {
  std::optional<std::string> branch_id;
  std::string key_text() const { return branch_id.value_or(""); }
  friend bool operator==(const BoardBranchKey&, const BoardBranchKey&) = default;
};

struct BoardDayKey {
  std::optional<std::string> branch_id;
  std::string day;
  std::string key_text() const { return branch_id.value_or("") + "|" + day; }
  friend bool operator==(const BoardDayKey&, const BoardDayKey&) = default;
};

extern FutureFamily<BoardBranchKey, api::TeamPresence> teamPresenceProvider;
extern FutureFamily<BoardBranchKey, std::vector<api::AttendanceFlag>> teamFlagsProvider;
extern FutureFamily<BoardDayKey, std::vector<api::AttendanceRecord>> teamTodayRecordsProvider;

// True when one row is rostered: not off with no minutes and no check-in.
bool anyone_rostered(const std::vector<api::PresenceRow>& rows);
// The window opens at `punch_opens_at` (inclusive) for someone off with a shift today and no check-in.
bool punch_window_open(const api::PresenceRow& row, DateTime now);
bool punch_offered(const api::PresenceRow& row, DateTime now);
// "success", "warning", "danger", "info" or "neutral".
std::string presence_tone(const std::string& state);

struct FlagMeta {
  std::string icon, label_key;
};
// A kind outside the table shows as "suspicious".
FlagMeta flag_meta(const std::string& kind);
// The explanation of a kind; a kind outside the table takes the cover's.
std::string flag_hint_key(const std::string& kind);
// Whether a deduction just sent waits for someone else's approval.
bool deduction_waits(const std::string& action, const std::optional<int64_t>& amount, const api::AttendanceFlag& answer,
                     bool may_deduct, const std::optional<int64_t>& max_amount);
// Piastres as the pounds an amount field starts with: 15000 -> "150", 1250 -> "12.5".
std::string flag_pounds(int64_t piastres);

}  // namespace palvo::app::team
