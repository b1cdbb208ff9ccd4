/*
 * Defines three keyed reads and the plain functions that turn their rows into answers for the
 * page. Each read takes the same steps: web_cache, a watch on its staff path, then the staff API
 * call with the branch from its key. The functions hold no changing state and take all they need
 * as arguments, the current time included, so the same input gives the same answer. The flag
 * functions share one table of kinds.
 */
#include "team_board_data.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_reads.h"

#include <map>

namespace palvo::app::team {

FutureFamily<BoardBranchKey, api::TeamPresence> teamPresenceProvider(
    "teamPresenceProvider", [](Ref& ref, const BoardBranchKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/team/presence");
      return ref.read(apiProvider)->staff().team_presence(k.branch_id);
    });

FutureFamily<BoardBranchKey, std::vector<api::AttendanceFlag>> teamFlagsProvider(
    "teamFlagsProvider", [](Ref& ref, const BoardBranchKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/flags");
      return ref.read(apiProvider)->staff().list_attendance_flags(k.branch_id);
    });

FutureFamily<BoardDayKey, std::vector<api::AttendanceRecord>> teamTodayRecordsProvider(
    "teamTodayRecordsProvider", [](Ref& ref, const BoardDayKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/attendance");
      return ref.read(apiProvider)->staff().list_attendance(k.day, k.day, k.branch_id, std::nullopt, std::nullopt);
    });

bool anyone_rostered(const std::vector<api::PresenceRow>& rows) {
  for (const auto& r : rows)
    if (!(r.state == "off" && r.scheduled_minutes <= 0 && !r.check_in_at)) return true;
  return false;
}

// A row with no opening time is never open; that test must come before the dereference. With 480
// scheduled minutes and an opening at 08:45, 08:44 gives false and 08:45 gives true.
bool punch_window_open(const api::PresenceRow& row, DateTime now) {
  return row.state == "off" && row.scheduled_minutes > 0 && !row.check_in_at && row.punch_opens_at &&
         !(*row.punch_opens_at > now);
}

bool punch_offered(const api::PresenceRow& row, DateTime now) {
  if (row.state == "in" || row.state == "late" || row.state == "absent") return true;
  return punch_window_open(row, now);
}

std::string presence_tone(const std::string& state) {
  if (state == "in") return "success";
  if (state == "late") return "warning";
  if (state == "absent") return "danger";
  if (state == "on_leave") return "info";
  return "neutral";
}

namespace {

const std::map<std::string, FlagMeta>& board_flag_kinds() {
  static const std::map<std::string, FlagMeta> kinds = {
      {"left_mid_shift", {"map-pin-off", "kelmo.flag_left_mid_shift"}},
      {"suspicious", {"shield-alert", "kelmo.flag_suspicious"}},
      {"tracking_off", {"timer-off", "kelmo.flag_tracking_off"}},
      {"time_unverified", {"clock-3", "kelmo.flag_time_unverified"}},
      {"new_phone", {"smartphone", "kelmo.flag_new_phone"}},
      {"cover", {"user-round-check", "kelmo.flag_cover"}},
      {"phone_died", {"battery-low", "kelmo.flag_phone_died"}},
  };
  return kinds;
}

}  // namespace

FlagMeta flag_meta(const std::string& kind) {
  const auto& kinds = board_flag_kinds();
  const auto it = kinds.find(kind);
  // "suspicious" must stay in the table: at() throws when the key is absent, so removing it would
  // break every unknown kind.
  return it == kinds.end() ? kinds.at("suspicious") : it->second;
}

std::string flag_hint_key(const std::string& kind) {
  return board_flag_kinds().count(kind) != 0 ? "kelmo.flagHint_" + kind : "kelmo.flagHint_cover";
}

bool deduction_waits(const std::string& action, const std::optional<int64_t>& amount, const api::AttendanceFlag& answer,
                     bool may_deduct, const std::optional<int64_t>& max_amount) {
  // The answer's own status wins over the local estimate below. Without one, a cap of 10000 makes
  // 15000 wait but not 10000, and with no cap a user who may deduct never waits.
  if (answer.deduction_status) return *answer.deduction_status == "pending";
  if (action != "deduct" || !amount) return false;
  if (!may_deduct) return true;
  return max_amount && *max_amount < *amount;
}

// The division is done in floating point so that the piastres survive as decimals.
std::string flag_pounds(int64_t piastres) { return js_number(static_cast<double>(piastres) / 100.0); }

}  // namespace palvo::app::team
