#pragma once
// The attendance log's reads and plain rules: the key of a read (branch,
// person, range, status), the list and per-person totals read for a key, the
// words of statuses and punch methods, the colleague covering a missed shift,
// wall-clock date-and-time texts of a branch's zone (a day that is not on the
// calendar is refused, never moved into the next month), and the workbook of
// an export.

#include "palvo/api/staff_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

struct AttendanceKey {
  std::optional<std::string> branch_id;
  std::optional<std::string> employee_id;
  std::string from;
  std::optional<std::string> status;
  std::string to;
  std::string key_text() const;
  friend bool operator==(const AttendanceKey&, const AttendanceKey&) = default;
};

extern FutureFamily<AttendanceKey, std::vector<api::AttendanceRecord>> attendanceListProvider;
extern FutureFamily<AttendanceKey, std::vector<api::AttendanceSummary>> attendanceSummaryProvider;

// The statuses offered in filters and dialogs, in their order.
const std::vector<std::string>& attendance_statuses();

struct AttendanceTotals {
  int64_t absent = 0, late = 0, overtime_minutes = 0, present = 0;
};
AttendanceTotals attendance_totals(const std::vector<api::AttendanceSummary>& summaries);

using TextOf = std::function<std::string(const std::string& key)>;
// The word of a punch method; "" for none or a method without one.
std::string punch_method_text(const TextOf& text, const std::optional<std::string>& method);
// The word of a status; the status itself when it has no word.
std::string attendance_status_text(const TextOf& text, const std::string& status);
// Every key of the status and method words (taken ahead of an export).
std::vector<std::string> attendance_word_keys();
// "success", "warning", "danger", "info" or "neutral".
std::string attendance_status_tone(const std::string& status);
// Who covers a record's missed shift (a record without a check-in that is not itself a cover); none when nobody does.
std::optional<std::string> record_coverer(const std::vector<api::AttendanceRecord>& records,
                                          const api::AttendanceRecord& record);

// Local date-and-time texts: "YYYY-MM-DD" "T" "HH:MM" in a branch's zone.
bool is_ymd(const std::string& text);
// The instant of a local text in the zone; none for an unreadable text, an
// hour or minute out of range, or a day that is not on the calendar.
std::optional<Instant> from_zoned_input(const ZoneRules& rules, const std::string& text, const std::string& zone);
std::string to_zoned_input(const ZoneRules& rules, const std::optional<Instant>& at, const std::string& zone);
// The empty text, or one from_zoned_input reads.
bool stamp_readable(const ZoneRules& rules, const std::string& text, const std::string& zone);
// False only when both are filled and the check-out is not after the check-in.
bool out_after_in(const std::string& in, const std::string& out);
// What a half-filled date-and-time entry lacks: "staff.pickDate" for a time
// without its day ("T09:00"), "staff.timeNeeded" for a day without its time
// ("2026-12-10T"), "" for an empty or whole entry.
std::string stamp_missing(const std::string& text);
// The time problems of a check-in and check-out pair into `p`: what a half
// filled entry lacks under "in" or "out", else an end before the start under "out".
void stamp_problems(std::map<std::string, std::string>& p, const std::string& in, const std::string& out,
                    const std::function<std::string(const std::string&)>& text);
std::pair<std::string, std::string> split_date_time(const std::string& text);
std::string join_date_time(const std::string& date, const std::string& time);

// The export of a key's records: one sheet, the minute columns totalled.
ExcelConfig attendance_workbook(const TextOf& text, const std::vector<api::AttendanceRecord>& records,
                                const AttendanceKey& key, const std::optional<std::string>& logo_url);

}  // namespace palvo::app::team
