#include "attendance_data.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "shared/team_strings.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_reads.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>

namespace palvo::app::team {

std::string AttendanceKey::key_text() const {
  return branch_id.value_or("*") + "|" + employee_id.value_or("*") + "|" + from + "|" + status.value_or("*") + "|" + to;
}

FutureFamily<AttendanceKey, std::vector<api::AttendanceRecord>> attendanceListProvider(
    "attendanceListProvider", [](Ref& ref, const AttendanceKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/attendance");
      return ref.read(apiProvider)->staff().list_attendance(k.from, k.to, k.branch_id, k.employee_id, k.status);
    });

FutureFamily<AttendanceKey, std::vector<api::AttendanceSummary>> attendanceSummaryProvider(
    "attendanceSummaryProvider", [](Ref& ref, const AttendanceKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/attendance/summary");
      return ref.read(apiProvider)->staff().attendance_summary(k.from, k.to, k.branch_id, k.employee_id, k.status);
    });

const std::vector<std::string>& attendance_statuses() {
  static const std::vector<std::string> all = {"present", "late", "half_day", "absent", "on_leave"};
  return all;
}

AttendanceTotals attendance_totals(const std::vector<api::AttendanceSummary>& summaries) {
  AttendanceTotals t;
  for (const auto& s : summaries) {
    t.absent += s.absent_days;
    t.late += s.late_days;
    t.overtime_minutes += s.total_overtime_minutes;
    t.present += s.present_days;
  }
  return t;
}

namespace {

// The words' keys, written out in full.
const std::map<std::string, std::string>& method_keys() {
  static const std::map<std::string, std::string> keys = {
      {"manager", "staff.method_manager"}, {"manual", "staff.method_manual"}, {"till", "staff.method_till"},
      {"correction", "staff.method_correction"}, {"offline", "staff.method_offline"}, {"cover", "staff.method_cover"},
      {"kiosk", "staff.method_kiosk"}, {"auto", "staff.method_auto"}};
  return keys;
}

const std::map<std::string, std::string>& status_keys() {
  static const std::map<std::string, std::string> keys = {{"present", "staff.att_present"}, {"late", "staff.att_late"},
                                                          {"half_day", "staff.att_half_day"}, {"absent", "staff.att_absent"},
                                                          {"on_leave", "staff.att_on_leave"}};
  return keys;
}

}  // namespace

std::vector<std::string> attendance_word_keys() {
  std::vector<std::string> out;
  for (const auto& [w, k] : method_keys()) out.push_back(k);
  for (const auto& [w, k] : status_keys()) out.push_back(k);
  return out;
}

std::string punch_method_text(const TextOf& text, const std::optional<std::string>& method) {
  if (!method) return "";
  const auto it = method_keys().find(*method);
  return it == method_keys().end() ? "" : text(it->second);
}

std::string attendance_status_text(const TextOf& text, const std::string& status) {
  const auto it = status_keys().find(status);
  if (it == status_keys().end()) return status;
  const std::string t = text(it->second);
  return t == it->second || t.empty() ? status : t;
}

std::string attendance_status_tone(const std::string& status) {
  if (status == "present") return "success";
  if (status == "late" || status == "half_day") return "warning";
  if (status == "absent") return "danger";
  if (status == "on_leave") return "info";
  return "neutral";
}

std::optional<std::string> record_coverer(const std::vector<api::AttendanceRecord>& records,
                                          const api::AttendanceRecord& record) {
  if (record.covered_employee_id || record.check_in_at) return std::nullopt;
  return covered_by(records, record.employee_id, record.business_date, std::optional<std::optional<std::string>>(record.work_shift_id));
}

bool is_ymd(const std::string& text) {
  return palvo::text::matches_shape(text, "9999-99-99");
}

namespace {

struct LocalParts {
  int year, month, day, hour, minute;
};

std::optional<LocalParts> local_parts(const std::string& text) {
  const std::string t = trim(text);
  if (!palvo::text::matches_shape(t, "9999-99-99T99:99")) return std::nullopt;
  const auto at = [&](size_t i, size_t n) { return std::stoi(t.substr(i, n)); };
  LocalParts p{at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2)};
  if (p.hour > 23 || p.minute > 59 || p.month < 1 || p.day < 1) return std::nullopt;
  // A day the calendar does not have ("2026-02-30") would roll into the next month: refused.
  if (normalised_date(p.year, p.month - 1, p.day) != t.substr(0, 10)) return std::nullopt;
  return p;
}

}  // namespace

std::optional<Instant> from_zoned_input(const ZoneRules& rules, const std::string& text, const std::string& zone) {
  const auto p = local_parts(text);
  if (!p) return std::nullopt;
  return wall_clock(rules, zone, p->year, p->month - 1, p->day, p->hour, p->minute);
}

std::string to_zoned_input(const ZoneRules& rules, const std::optional<Instant>& at, const std::string& zone) {
  if (!at) return "";
  const WallClock w = in_zone(rules, *at, zone);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", w.year, w.month, w.day, w.hour, w.minute);
  return buf;
}

bool stamp_readable(const ZoneRules& /*rules*/, const std::string& text, const std::string& /*zone*/) {
  return trim(text).empty() || local_parts(text).has_value();
}

bool out_after_in(const std::string& in, const std::string& out) {
  if (in.empty() || out.empty()) return true;
  return out > in;
}

std::string stamp_missing(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty() || local_parts(t)) return "";
  const auto at = t.find('T');
  if (at == 0) return "staff.pickDate";
  if (at != std::string::npos && at + 1 == t.size()) return "staff.timeNeeded";
  return "";
}

void stamp_problems(std::map<std::string, std::string>& p, const std::string& in, const std::string& out,
                    const std::function<std::string(const std::string&)>& text) {
  const std::string in_missing = stamp_missing(in), out_missing = stamp_missing(out);
  if (!in_missing.empty()) p["in"] = text(in_missing);
  if (!out_missing.empty()) p["out"] = text(out_missing);
  else if (in_missing.empty() && !out_after_in(in, out)) p["out"] = text("staff.outBeforeIn");
}

std::pair<std::string, std::string> split_date_time(const std::string& text) {
  const auto t = text.find('T');
  if (t == std::string::npos) return {text, ""};
  std::string time = text.substr(t + 1);
  if (time.size() > 5) time = time.substr(0, 5);
  return {text.substr(0, t), time};
}

std::string join_date_time(const std::string& date, const std::string& time) {
  if (date.empty() || time.empty()) return "";
  return date + "T" + time;
}

ExcelConfig attendance_workbook(const TextOf& text, const std::vector<api::AttendanceRecord>& records,
                                const AttendanceKey& key, const std::optional<std::string>& logo_url) {
  using R = api::AttendanceRecord;
  // The words are looked up once, not per row.
  const std::string unscheduled = text("staff.unscheduled");
  std::map<std::string, std::string> words;
  for (const auto& s : attendance_statuses()) words["status:" + s] = attendance_status_text(text, s);
  for (const char* m : {"manager", "manual", "till", "correction", "offline", "cover", "kiosk", "auto"})
    words[std::string("method:") + m] = punch_method_text(text, std::string(m));
  auto status_of = [words](const R& r) {
    const auto it = words.find("status:" + r.status);
    return it == words.end() ? r.status : it->second;
  };
  auto method_of = [words](const std::optional<std::string>& m) -> std::string {
    if (!m) return "";
    const auto it = words.find("method:" + *m);
    return it == words.end() ? "" : it->second;
  };
  auto instant = [](const std::optional<DateTime>& t) { return t ? LooseValue(*t) : LooseValue(std::string()); };
  const std::vector<ExcelColumn<R>> columns = {
      {text("staff.name"), [](const R& r) { return LooseValue(r.employee_name.value_or("—")); }, ExcelColumnType::Text, 24.0, false},
      {text("staff.workShift"), [unscheduled](const R& r) { return LooseValue(r.work_shift_name.value_or(unscheduled)); },
       ExcelColumnType::Text, 20.0, false},
      {text("staff.date"), [](const R& r) { return LooseValue(r.business_date); }, ExcelColumnType::Date, 14.0, false},
      {text("staff.attendanceStatus"), [status_of](const R& r) { return LooseValue(status_of(r)); }, ExcelColumnType::Text, 14.0,
       false},
      {text("staff.checkIn"), [instant](const R& r) { return instant(r.check_in_at); }, ExcelColumnType::DateTime, 22.0, false},
      {text("staff.checkInDistance"),
       [](const R& r) {
         return r.check_in_distance_meters ? LooseValue(palvo::numbers::whole_number<int64_t>(*r.check_in_distance_meters))
                                           : LooseValue(std::string());
       },
       ExcelColumnType::Integer, 16.0, false},
      {text("staff.checkOut"), [instant](const R& r) { return instant(r.check_out_at); }, ExcelColumnType::DateTime, 22.0, false},
      {text("staff.autoClosedColumn"), [](const R& r) { return LooseValue(r.check_out_method == std::optional<std::string>("auto")); },
       ExcelColumnType::Bool, 14.0, false},
      {text("staff.inMethodColumn"), [method_of](const R& r) { return LooseValue(method_of(r.check_in_method)); },
       ExcelColumnType::Text, 16.0, false},
      {text("staff.outMethodColumn"), [method_of](const R& r) { return LooseValue(method_of(r.check_out_method)); },
       ExcelColumnType::Text, 16.0, false},
      {text("staff.inReasonColumn"), [](const R& r) { return LooseValue(r.punch_reason.value_or("")); }, ExcelColumnType::Text, 24.0,
       false},
      {text("staff.outReasonColumn"), [](const R& r) { return LooseValue(r.check_out_reason.value_or("")); }, ExcelColumnType::Text,
       24.0, false},
      {text("staff.workedMinutes"), [](const R& r) { return LooseValue(r.worked_minutes); }, ExcelColumnType::Integer, 16.0, true},
      {text("staff.lateMinutes"), [](const R& r) { return LooseValue(r.late_minutes); }, ExcelColumnType::Integer, 16.0, true},
      {text("kelmoOps.leftEarlyMinutes"), [](const R& r) { return LooseValue(r.early_leave_minutes); }, ExcelColumnType::Integer,
       18.0, true},
      {text("staff.overtimeMinutes"), [](const R& r) { return LooseValue(r.overtime_minutes); }, ExcelColumnType::Integer, 18.0,
       true},
  };
  ExcelConfig c;
  c.file_base_name = "Palvo-Attendance";
  c.subtitle = key.from + " → " + key.to;
  c.logo_url = logo_url;
  const std::string title = text("staff.attendance");
  c.sheets.push_back(ExcelSheet::of(title, title, columns, records, {}, true,
                                    key.status ? attendance_status_text(text, *key.status) : text("staff.allStatuses")));
  return c;
}

}  // namespace palvo::app::team
