#include "attendance_models.h"
#include "palvo/numbers.h"
#include <algorithm>
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace palvo::app::team {

namespace {

std::optional<std::string> opt(const QString& s) {
  if (s.isEmpty()) return std::nullopt;
  return s.toStdString();
}

constexpr const char* kAttendanceMemoryKey = "team.attendance";
constexpr const char* kAttendancePath = "/staff/attendance";

std::string error_message(const std::exception_ptr& error, Container* c) { return team_error_text(error, c); }

}  // namespace

// ---- Shared ----------------------------------------------------------------------------------------

std::string AttendanceBase::active_zone() const {
  try {
    if (container() != nullptr) {
      const std::string z = container()->read(activeTimezoneProvider);
      if (!z.empty()) return z;
    }
  } catch (const std::exception&) {
  }
  return kFallbackZone;
}

std::string AttendanceBase::zone_of(const std::optional<std::string>& branch_id) const {
  if (branch_id) {
    for (const auto& b : branches_)
      if (b.id == *branch_id && b.timezone && !b.timezone->empty()) return *b.timezone;
  }
  return active_zone();
}

std::string AttendanceBase::zone_words(const std::string& zone) const {
  if (zone == "Africa/Cairo") return text("staff.zoneCairo");
  const auto slash = zone.rfind('/');
  std::string city = slash == std::string::npos ? zone : zone.substr(slash + 1);
  std::replace(city.begin(), city.end(), '_', ' ');
  return city;
}

const ZoneRules* AttendanceBase::rules() const {
  try {
    if (container() != nullptr) return &container()->read(formatProvider).rules();
  } catch (const std::exception&) {
  }
  return nullptr;
}

std::string AttendanceBase::fmt_date_time(const std::optional<DateTime>& at, const std::string& zone) const {
  if (!at) return "—";
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_date_time(LooseValue(*at), zone);
  } catch (const std::exception&) {
  }
  // Without the time rules there is no business time to show.
  return "—";
}

std::string AttendanceBase::fmt_time(const std::optional<DateTime>& at, const std::string& zone) const {
  if (!at) return "";
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_time(LooseValue(*at), zone);
  } catch (const std::exception&) {
  }
  return "";
}

std::string AttendanceBase::fmt_date(const std::string& date) const { return date_text_in(container(), date); }

std::string AttendanceBase::fmt_number(double v) const {
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_number(v);
  } catch (const std::exception&) {
  }
  return std::to_string(static_cast<int64_t>(v));
}

std::string AttendanceBase::fmt_span(int64_t minutes) const {
  try {
    if (container() != nullptr) {
      const DashFormat format = container()->read(formatProvider);
      return fmt_minutes(&format, lang(), minutes);
    }
  } catch (const std::exception&) {
  }
  return fmt_minutes(nullptr, lang(), minutes);
}

TextOf AttendanceBase::text_fn() const {
  return [this](const std::string& key) { return text(key); };
}

QVariantList AttendanceBase::status_choices() const {
  QVariantList out;
  for (const auto& s : attendance_statuses()) out.append(QVariantMap{{"value", q(s)}, {"label", q(attendance_status_text(text_fn(), s))}});
  return out;
}

void AttendanceBase::punch_problems(std::map<std::string, std::string>& p, const std::string& in, const std::string& out,
                                    const std::string& reason, const std::string& zone) const {
  stamp_problems(p, in, out, [this](const std::string& k) { return text(k); });
  if (trim(reason).empty()) p["reason"] = text("staff.reasonRequired");
  const ZoneRules* r = rules();
  if (r && (!stamp_readable(*r, in, zone) || !stamp_readable(*r, out, zone))) p["time"] = "";
}

// ---- The page ---------------------------------------------------------------------------------------

AttendancePageModel::AttendancePageModel(QObject* parent)
    : AttendanceBase(parent),
      rows_(new RecordListModel({"id", "name", "shift", "date", "dateText", "status", "statusText", "statusTone", "monthClosed",
                                 "coveredBy", "inTime", "inMethod", "inDistance", "inReason", "outTime", "outMethod", "autoClosed",
                                 "outReason", "worked", "late", "early", "overtime", "canCorrect"},
                                "id", this)) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, [this] { rebuild_rows(); });
  connect(this, &ScreenModel::languageChanged, this, [this] {
    rebuild_rows();
    emit listChanged();
  });
}

const std::vector<api::AttendanceRecord>& AttendancePageModel::list() const {
  static const std::vector<api::AttendanceRecord> none;
  return list_ ? *list_ : none;
}

AttendanceKey AttendancePageModel::key_with(const std::string& from, const std::string& to,
                                            const std::optional<std::string>& person,
                                            const std::optional<std::string>& status) const {
  return AttendanceKey{branch().empty() ? std::nullopt : std::optional<std::string>(branch()), person, from, status, to};
}

AttendanceKey AttendancePageModel::key() const { return key_with(from_, to_, person_, status_filter_); }

void AttendancePageModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["from"] = from_;
  values["to"] = to_;
  values["status"] = status_filter_.value_or("");
  values["person"] = person_.value_or("");
  container()->read(dashListMemoryProvider)->remember(kAttendanceMemoryKey, values);
}

void AttendancePageModel::scope_changed(bool organisation) {
  // Another business starts from the defaults; another branch keeps the filters.
  if (organisation) {
    from_.clear();
    to_.clear();
    status_filter_.reset();
    person_.reset();
    restored_ = false;
  }
}

void AttendancePageModel::reload() {
  list_.reset();
  summary_.reset();
  summary_failed_ = false;
  summary_loading_ = true;
  list_error_.clear();
  if (container() == nullptr) return;
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kAttendanceMemoryKey);
    auto text_or_none = [&](const char* k) -> std::optional<std::string> {
      auto v = memo.string(k);
      if (!v || v->empty()) return std::nullopt;
      return v;
    };
    const std::string today = today_iso();
    from_ = text_or_none("from").value_or(add_days(today, -6));
    to_ = text_or_none("to").value_or(today);
    status_filter_ = text_or_none("status");
    person_ = text_or_none("person");
    remember();
  }
  emit_once_read(&AttendancePageModel::filtersChanged);
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    build_after_reads(&AttendancePageModel::rebuild_rows);
  });
  follow(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt},
         [this](const AsyncValue<std::vector<api::Employee>>& v) {
           if (!v.has_value()) return;
           employees_ = *v.value;
           // A remembered person who is gone is let go, and the list reads without them.
           if (person_ && std::none_of(employees_->begin(), employees_->end(),
                                       [&](const api::Employee& e) { return e.id == *person_; })) {
             person_.reset();
             remember();
             emit_once_read(&AttendancePageModel::filtersChanged);
             QMetaObject::invokeMethod(this, [this] { refresh_reads(); }, Qt::QueuedConnection);
             return;
           }
           emit_once_read(&AttendancePageModel::listChanged);
         });
  follow(staffAttendanceSettingsProvider, std::string(), [this](const AsyncValue<api::AttendanceSettings>& v) {
    show_refresh_failure(this, container(), settings_watch_, v.error, v.has_value(), v.retrying);
    if (v.has_value()) period_start_ = v.value->period_start_day;
    emit_once_read(&AttendancePageModel::listChanged);
  });
  watch(attendanceListProvider, key(), [this](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
    // A refresh that fails while the records are shown says so once.
    show_refresh_failure(this, container(), list_watch_, v.error, v.has_value(), v.retrying);
    if (v.has_value()) list_ = *v.value;
    list_error_.clear();
    if (failure_shown(v.has_value(), v.has_error(), v.retrying, v.error))
      list_error_ = q(error_message(v.error, container()));
    loading_ = v.loading;
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    build_after_reads(&AttendancePageModel::rebuild_rows);
    emit_once_read(&AttendancePageModel::listChanged);
  });
  follow(attendanceSummaryProvider, key(), [this](const AsyncValue<std::vector<api::AttendanceSummary>>& v) {
    if (v.has_value()) summary_ = *v.value;
    summary_failed_ = v.has_error() && !v.has_value() && !v.retrying;
    summary_loading_ = !v.has_value() && !summary_failed_;
    emit_once_read(&AttendancePageModel::listChanged);
  });
}

int AttendancePageModel::periodStartDay() const { return static_cast<int>(period_start_.value_or(1)); }

QVariantList AttendancePageModel::personOptions() const {
  QVariantList out{QVariantMap{{"value", "__all__"}, {"label", qtext("kelmoOps.everyone")}}};
  if (employees_)
    for (const auto& e : *employees_) out.append(QVariantMap{{"value", q(e.id)}, {"label", q(e.name)}});
  return out;
}

QVariantList AttendancePageModel::statusOptions() const { return status_choices(); }

QVariantList AttendancePageModel::stats() const {
  const AttendanceTotals t = attendance_totals(summary_ ? *summary_ : std::vector<api::AttendanceSummary>{});
  const bool dash = summary_failed_ && !summary_;
  auto card = [&](const char* key, const char* label, const char* icon, const std::string& value) {
    return QVariantMap{{"key", key}, {"label", qtext(label)}, {"icon", icon}, {"text", q(dash ? "—" : value)},
                       {"loading", summary_loading_ && !summary_}, {"failed", dash}};
  };
  return {card("present", "staff.presentDays", "calendar-check", fmt_number(static_cast<double>(t.present))),
          card("late", "staff.lateDays", "alarm-clock", fmt_number(static_cast<double>(t.late))),
          card("absent", "staff.absentDays", "calendar-x", fmt_number(static_cast<double>(t.absent))),
          card("overtime", "staff.overtime", "timer", fmt_hours(lang(), t.overtime_minutes))};
}

QVariantMap AttendancePageModel::row_of(const api::AttendanceRecord& r) const {
  const std::string zone = zone_of(r.branch_id);
  const auto tf = text_fn();
  std::string distance;
  if (r.check_in_distance_meters)
    distance = text("staff.metres", args({{"n", fmt_number(std::round(*r.check_in_distance_meters))}}));
  std::string late, early;
  if (r.late_minutes > 0) {
    late = fmt_span(r.late_minutes);
    if (r.scheduled_start_at) late += " · " + text("kelmoOps.lateAfter", args({{"time", fmt_time(r.scheduled_start_at, zone)}}));
  }
  if (r.early_leave_minutes > 0) {
    early = fmt_span(r.early_leave_minutes);
    if (r.scheduled_end_at) early += " · " + text("kelmoOps.earlyBefore", args({{"time", fmt_time(r.scheduled_end_at, zone)}}));
  }
  const auto coverer = record_coverer(list(), r);
  const bool auto_closed = r.check_out_method == std::optional<std::string>("auto");
  const bool month_closed = r.month_closed.value_or(false);
  return QVariantMap{
      {"id", q(r.id)},
      {"name", q(r.employee_name.value_or(""))},
      {"shift", q(r.work_shift_name.value_or(text("staff.unscheduled")))},
      {"date", q(fmt_date(r.business_date))},
      {"dateText", q(r.business_date)},
      {"status", q(r.status)},
      {"statusText", q(attendance_status_text(tf, r.status))},
      {"statusTone", q(attendance_status_tone(r.status))},
      {"monthClosed", month_closed},
      {"coveredBy", coverer ? q(text("kelmo.coveredBy", args({{"name", *coverer}}))) : QString()},
      {"inTime", q(fmt_date_time(r.check_in_at, zone))},
      {"inMethod", q(punch_method_text(tf, r.check_in_method))},
      {"inDistance", q(distance)},
      {"inReason", q(r.punch_reason.value_or(""))},
      {"outTime", q(fmt_date_time(r.check_out_at, zone))},
      {"outMethod", q(auto_closed ? text("staff.autoClosed") : punch_method_text(tf, r.check_out_method))},
      {"autoClosed", auto_closed},
      {"outReason", q(r.check_out_reason.value_or(""))},
      // Someone still at work has no worked time yet, not none: "—" until they punch out.
      {"worked", r.check_in_at && !r.check_out_at ? QStringLiteral("—") : q(fmt_span(r.worked_minutes))},
      {"late", q(late)},
      {"early", q(early)},
      {"overtime", q(r.overtime_minutes < 1 ? "—" : fmt_span(r.overtime_minutes))},
      {"canCorrect", canEdit() && !month_closed},
  };
}

void AttendancePageModel::rebuild_rows() {
  std::vector<QVariantMap> rows;
  for (const auto& r : list()) rows.push_back(row_of(r));
  rows_->setRows(std::move(rows));
}

void AttendancePageModel::setRange(const QString& from, const QString& to) {
  const std::string f = from.isEmpty() ? from_ : from.toStdString();
  const std::string t = to.isEmpty() ? to_ : to.toStdString();
  if (f == from_ && t == to_) return;
  from_ = f;
  to_ = t;
  remember();
  emit filtersChanged();
  refresh_reads();
}

void AttendancePageModel::setPerson(const QString& id) {
  const auto p = id == "__all__" ? std::nullopt : opt(id);
  if (p == person_) return;
  person_ = p;
  remember();
  emit filtersChanged();
  refresh_reads();
}

void AttendancePageModel::setStatus(const QString& status) {
  const auto s = opt(status);
  if (s == status_filter_) return;
  status_filter_ = s;
  remember();
  emit filtersChanged();
  refresh_reads();
}

void AttendancePageModel::warm(const QString& from, const QString& to, const QString& person, const QString& status) {
  if (container() == nullptr) return;
  const auto k = key_with(from.isEmpty() ? from_ : from.toStdString(), to.isEmpty() ? to_ : to.toStdString(),
                          person.isEmpty() ? person_ : (person == "__all__" ? std::nullopt : opt(person)),
                          status.isEmpty() ? status_filter_ : (status == "__all__" ? std::nullopt : opt(status)));
  prefetch(*container(), attendanceListProvider, k);
  prefetch(*container(), attendanceSummaryProvider, k);
}

void AttendancePageModel::warmAdd() {
  if (container() == nullptr) return;
  dash_warm(*container(), staffActiveEmployeesProvider);
  dash_warm(*container(), staffWorkShiftsProvider);
  const std::string today = today_iso();
  prefetch(*container(), attendanceListProvider, AttendanceKey{std::nullopt, std::nullopt, today, std::nullopt, add_days(today, 40)});
}

void AttendancePageModel::retry() {
  if (container()) container()->invalidate(attendanceListProvider, key().key_text());
}

void AttendancePageModel::refetch() {
  if (container() == nullptr) return;
  container()->invalidate(attendanceListProvider, key().key_text());
  container()->invalidate(attendanceSummaryProvider, key().key_text());
  container()->invalidate(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}.key_text());
  container()->invalidate(staffAttendanceSettingsProvider);
}

void AttendancePageModel::resumed() {
  if (!due_on_return(container(), loaded_at_ms_)) return;
  container()->invalidate(attendanceListProvider, key().key_text());
  container()->invalidate(attendanceSummaryProvider, key().key_text());
  container()->invalidate(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}.key_text());
}

QVariantMap AttendancePageModel::recordOf(const QString& id) const {
  for (const auto& r : list())
    if (q(r.id) == id) {
      QVariantMap entry = json_entry(r);
      entry.insert("id", id);
      return entry;
    }
  return {};
}

void AttendancePageModel::exportRecords() {
  if (exporting_ || container() == nullptr) return;
  exporting_ = true;
  emit exportingChanged();
  // The texts are taken now: the workbook is made after the answer, maybe once the page is gone.
  std::map<std::string, std::string> words;
  for (const char* k : {"staff.attendance", "staff.allStatuses", "staff.unscheduled", "staff.name", "staff.workShift", "staff.date",
                        "staff.attendanceStatus", "staff.checkIn", "staff.checkInDistance", "staff.checkOut",
                        "staff.autoClosedColumn", "staff.inMethodColumn", "staff.outMethodColumn", "staff.inReasonColumn",
                        "staff.outReasonColumn", "staff.workedMinutes", "staff.lateMinutes", "kelmoOps.leftEarlyMinutes",
                        "staff.overtimeMinutes"})
    words[k] = text(k);
  for (const auto& k : attendance_word_keys()) words[k] = text(k);
  TextOf tr = [words](const std::string& k) {
    const auto it = words.find(k);
    return it == words.end() ? k : it->second;
  };
  std::optional<std::string> logo;
  const auto& brand = container()->read(publicBrandProvider, org());
  if (brand.value && *brand.value) logo = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  const AttendanceKey k = key();
  const std::string nothing = text("excel.nothingToExport");
  const std::string generating = text("excel.generating");
  std::optional<Translator> t;
  std::shared_ptr<DashExporter> exporter;
  Future<std::vector<api::AttendanceRecord>> read;
  try {
    exporter = container()->read(exporterProvider);
    t = container()->read(tProvider);
    read = api_with_headers(container()->read(transportProvider))
               ->staff()
               .list_attendance(k.from, k.to, k.branch_id, k.employee_id, k.status);
  } catch (...) {
    read = Future<std::vector<api::AttendanceRecord>>::failed(std::current_exception());
  }
  // The workbook is made only while the page is still shown, and the user is
  // told it is being written before the save dialog can take its time.
  read.on_complete([this, g = guard(), exporter, tr, k, logo, t, nothing, generating](
                       const Future<std::vector<api::AttendanceRecord>>& f) {
    if (!g.alive()) return;
    auto finish = [this] {
      exporting_ = false;
      emit exportingChanged();
    };
    if (f.has_error()) {
      notify(NoticeKind::Error, q(error_message(f.error(), container())));
      finish();
      return;
    }
    if (f.get().empty()) {
      notify(NoticeKind::Error, q(nothing));
      finish();
      return;
    }
    notify(NoticeKind::Info, q(generating));
    ExportEnd end = export_end(finish);
    end.nothing = NoticeKind::Success;
    when_export_ends(exporter->export_to_excel(attendance_workbook(tr, f.get(), k, logo)), t, std::move(end));
  });
}

// ---- The add dialog ---------------------------------------------------------------------------------

AttendanceAddDialogModel::AttendanceAddDialogModel(QObject* parent) : AttendanceBase(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &AttendanceAddDialogModel::formChanged);
}

void AttendanceAddDialogModel::openFor(const QString& branchId) {
  dialog_branch_ = opt(branchId);
  person_.clear();
  date_ = today_iso();
  record_status_ = "__derived__";
  shift_ = "__none__";
  branch_choice_.clear();
  in_.clear();
  out_.clear();
  reason_.clear();
  tried_ = false;
  form_error_.clear();
  refresh_reads();
  emit formChanged();
}

void AttendanceAddDialogModel::reload() {
  if (container() == nullptr) return;
  if (date_.empty()) date_ = today_iso();
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    emit_once_read(&AttendanceAddDialogModel::formChanged);
  });
  follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
    if (v.has_value()) people_ = *v.value;
    emit_once_read(&AttendanceAddDialogModel::formChanged);
  });
  follow(staffWorkShiftsProvider, std::string(), [this](const AsyncValue<std::vector<api::WorkShift>>& v) {
    if (v.has_value()) shifts_ = *v.value;
    emit_once_read(&AttendanceAddDialogModel::formChanged);
  });
  follow_near();
}

void AttendanceAddDialogModel::follow_near() {
  near_.reset();
  near_date_ = date_;
  if (!is_ymd(date_)) return;
  const AttendanceKey k{std::nullopt, std::nullopt, date_, std::nullopt, add_days(date_, 40)};
  follow(attendanceListProvider, k, [this](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
    if (v.has_value()) near_ = *v.value;
    emit formChanged();
  });
}

const api::Employee* AttendanceAddDialogModel::chosen() const {
  if (!people_ || person_.empty()) return nullptr;
  for (const auto& e : *people_)
    if (e.id == person_) return &e;
  return nullptr;
}

std::optional<std::string> AttendanceAddDialogModel::resolved_branch() const {
  if (dialog_branch_) return dialog_branch_;
  const api::Employee* e = chosen();
  const std::vector<std::string> theirs = e ? e->branch_ids : std::vector<std::string>{};
  if (theirs.size() == 1) return theirs.front();
  if (!branch_choice_.empty() && std::find(theirs.begin(), theirs.end(), branch_choice_) != theirs.end()) return branch_choice_;
  return std::nullopt;
}

bool AttendanceAddDialogModel::showBranch() const {
  const api::Employee* e = chosen();
  return !dialog_branch_ && e && e->branch_ids.size() >= 2;
}

std::string AttendanceAddDialogModel::zone_for() const { return zone_of(resolved_branch()); }

bool AttendanceAddDialogModel::monthClosed() const {
  if (!near_ || !is_ymd(date_)) return false;
  return std::any_of(near_->begin(), near_->end(),
                     [&](const api::AttendanceRecord& r) { return r.month_closed.value_or(false) && r.business_date >= date_; });
}

std::optional<std::string> AttendanceAddDialogModel::coverer_of() const {
  if (person_.empty() || !is_ymd(date_) || shift_ == "__none__" || !near_) return std::nullopt;
  return covered_by(*near_, person_, date_, std::optional<std::optional<std::string>>(std::optional<std::string>(shift_)));
}

std::map<std::string, std::string> AttendanceAddDialogModel::problem_map() const {
  std::map<std::string, std::string> p;
  if (person_.empty()) p["employee"] = text("staff.pickEmployee");
  if (!is_ymd(date_) || !is_ymd(add_days(date_, 0))) p["date"] = text("staff.pickDate");
  punch_problems(p, in_, out_, reason_, zone_for());
  // The record is listed under its date: a check-in on another day (or, with
  // none, a check-out neither on it nor the night after) gave the person two
  // records on one day and none on the other.
  if (is_ymd(date_) && !p.count("time")) {
    if (!in_.empty()) {
      if (!p.count("in") && split_date_time(in_).first != date_) p["in"] = text("staff.inOffTheDate");
    } else if (!out_.empty() && !p.count("out")) {
      const std::string day = split_date_time(out_).first;
      if (day != date_ && day != add_days(date_, 1)) p["out"] = text("staff.outOffTheDate");
    }
  }
  return p;
}

QVariantMap AttendanceAddDialogModel::problems() const {
  if (!tried_) return {};
  return field_problems(problem_map());
}

QVariantMap AttendanceAddDialogModel::values() const {
  return QVariantMap{{"person", q(person_)}, {"date", q(date_)}, {"status", q(record_status_)}, {"shift", q(shift_)},
                     {"in", q(in_)},         {"out", q(out_)},   {"branch", q(branch_choice_)}, {"reason", q(reason_)}};
}

QVariantList AttendanceAddDialogModel::personOptions() const {
  QVariantList out;
  if (people_)
    for (const auto& e : *people_) out.append(QVariantMap{{"value", q(e.id)}, {"label", q(e.name)}});
  return out;
}

QVariantList AttendanceAddDialogModel::branchOptions() const {
  QVariantList out;
  const api::Employee* e = chosen();
  if (!e) return out;
  for (const auto& id : e->branch_ids) {
    std::string name = id;
    for (const auto& b : branches_)
      if (b.id == id && !b.name.empty()) name = b.name;
    out.append(QVariantMap{{"value", q(id)}, {"label", q(name)}});
  }
  return out;
}

QVariantList AttendanceAddDialogModel::statusOptions() const {
  QVariantList out{QVariantMap{{"value", "__derived__"}, {"label", qtext("staff.statusFromTimes")}}};
  out.append(status_choices());
  return out;
}

QVariantList AttendanceAddDialogModel::shiftOptions() const {
  QVariantList out{QVariantMap{{"value", "__none__"}, {"label", qtext("staff.unscheduled")}}};
  const auto branch = resolved_branch();
  if (shifts_)
    for (const auto& s : *shifts_)
      if (!s.branch_id || s.branch_id == branch) out.append(QVariantMap{{"value", q(s.id)}, {"label", q(s.name)}});
  return out;
}

bool AttendanceAddDialogModel::canSave() const {
  if (saving_ || monthClosed()) return false;
  return !(coverer_of() && !in_.empty());
}

void AttendanceAddDialogModel::set(const QString& field, const QString& value) {
  const std::string f = field.toStdString();
  const std::string v = value.toStdString();
  if (f == "person") person_ = v;
  else if (f == "branch") {
    branch_choice_ = v;
    form_error_.clear();
  } else if (f == "date") {
    date_ = v;
  } else if (f == "status") record_status_ = v;
  else if (f == "shift") shift_ = v;
  else if (f == "in") in_ = v;
  else if (f == "out") out_ = v;
  else if (f == "reason") reason_ = v;
  if (f == "date" && date_ != near_date_) {
    refresh_reads();
  }
  emit formChanged();
}

api::ManualRecordRequest AttendanceAddDialogModel::body() const {
  api::ManualRecordRequest b;
  b.branch_id = resolved_branch().value_or("");
  b.business_date = date_;
  const ZoneRules* r = rules();
  const std::string zone = zone_for();
  if (r) {
    b.check_in_at = from_zoned_input(*r, in_, zone);
    b.check_out_at = from_zoned_input(*r, out_, zone);
  }
  b.employee_id = person_;
  b.reason = trim(reason_);
  if (record_status_ != "__derived__") b.status = record_status_;
  if (shift_ != "__none__") b.work_shift_id = shift_;
  b.explicit_nulls = {"check_in_at", "check_out_at", "status", "work_shift_id"};
  return b;
}

void AttendanceAddDialogModel::save() {
  if (container() == nullptr || saving_) return;
  tried_ = true;
  if (!problem_map().empty()) {
    emit formChanged();
    return;
  }
  if (!resolved_branch()) {
    form_error_ = text("kelmo.pickBranch");
    emit formChanged();
    return;
  }
  send_busy<api::AttendanceRecord>(
      saving_, &AttendanceAddDialogModel::formChanged, &AttendanceAddDialogModel::saved,
      [this] { return api().staff().create_manual_record(body()); }, kAttendancePath, "staff.recordAdded");
}

// ---- The correct dialog -----------------------------------------------------------------------------

AttendanceCorrectDialogModel::AttendanceCorrectDialogModel(QObject* parent) : AttendanceBase(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &AttendanceCorrectDialogModel::formChanged);
}

void AttendanceCorrectDialogModel::openFor(const QVariantMap& record, const QString& from, const QString& to,
                                           const QString& branch, const QString& person, const QString& status) {
  take_json_entry<api::AttendanceRecord>(record, [&](const api::AttendanceRecord& r) {
    open_record(r, AttendanceKey{opt(branch), opt(person), from.toStdString(), opt(status), to.toStdString()});
  });
}

void AttendanceCorrectDialogModel::open_record(const api::AttendanceRecord& record, const AttendanceKey& key) {
  record_ = record;
  key_ = key;
  list_.reset();
  seed_.reset();
  in_.clear();
  out_.clear();
  record_status_ = "present";
  reason_.clear();
  edited_ = tried_ = false;
  take_record(record);
  refresh_reads();
  emit formChanged();
}

void AttendanceCorrectDialogModel::take_record(const api::AttendanceRecord& r) {
  const ZoneRules* rl = rules();
  const std::string zone = zone_of(r.branch_id);
  Seed fresh{rl ? to_zoned_input(*rl, r.check_in_at, zone) : "", rl ? to_zoned_input(*rl, r.check_out_at, zone) : "", r.status};
  // Until the first edit the fields follow the record; after it they stay as typed.
  if (!edited_ && (!seed_ || !(*seed_ == fresh))) {
    in_ = fresh.in;
    out_ = fresh.out;
    record_status_ = fresh.status;
  }
  if (!edited_ || !seed_) seed_ = fresh;
}

void AttendanceCorrectDialogModel::reload() {
  if (container() == nullptr) return;
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    if (record_) take_record(*record_);
    emit_once_read(&AttendanceCorrectDialogModel::formChanged);
  });
  if (!key_) return;
  follow(attendanceListProvider, *key_, [this](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
    if (!v.has_value() || !record_) return;
    list_ = *v.value;
    const std::string id = record_->id;
    for (const auto& r : *list_)
      if (r.id == id) record_ = r;
    take_record(*record_);
    emit_once_read(&AttendanceCorrectDialogModel::formChanged);
  });
}

QString AttendanceCorrectDialogModel::subtitle() const {
  if (!record_) return {};
  return q(joined_line({record_->employee_name.value_or(""), fmt_date(record_->business_date)}, lang() == "ar"));
}

QVariantMap AttendanceCorrectDialogModel::values() const {
  return QVariantMap{{"in", q(in_)}, {"out", q(out_)}, {"status", q(record_status_)}, {"reason", q(reason_)}};
}

QVariantList AttendanceCorrectDialogModel::statusOptions() const { return status_choices(); }

std::optional<std::string> AttendanceCorrectDialogModel::coverer_of() const {
  if (!record_) return std::nullopt;
  return record_coverer(list_ ? *list_ : std::vector<api::AttendanceRecord>{*record_}, *record_);
}

QString AttendanceCorrectDialogModel::coverer() const { return q(coverer_of().value_or("")); }

std::map<std::string, std::string> AttendanceCorrectDialogModel::problem_map() const {
  std::map<std::string, std::string> p;
  punch_problems(p, in_, out_, reason_, zone_of(record_ ? std::optional(record_->branch_id) : std::nullopt));
  return p;
}

QVariantMap AttendanceCorrectDialogModel::problems() const {
  if (!tried_) return {};
  return field_problems(problem_map());
}

bool AttendanceCorrectDialogModel::canSave() const {
  if (saving_ || !record_) return false;
  const bool blocked = coverer_of() && !in_.empty() && (!seed_ || in_ != seed_->in);
  return !blocked;
}

void AttendanceCorrectDialogModel::set(const QString& field, const QString& value) {
  const std::string f = field.toStdString();
  const std::string v = value.toStdString();
  if (f == "in") in_ = v;
  else if (f == "out") out_ = v;
  else if (f == "status") record_status_ = v;
  else if (f == "reason") reason_ = v;
  edited_ = true;
  emit formChanged();
}

api::CorrectRecordRequest AttendanceCorrectDialogModel::body() const {
  api::CorrectRecordRequest b;
  const ZoneRules* r = rules();
  const std::string zone = zone_of(record_ ? std::optional(record_->branch_id) : std::nullopt);
  const Seed seed = seed_.value_or(Seed{});
  // An unchanged time goes as null (the service keeps it); so does a time emptied.
  if (r && in_ != seed.in) b.check_in_at = from_zoned_input(*r, in_, zone);
  if (r && out_ != seed.out) b.check_out_at = from_zoned_input(*r, out_, zone);
  b.reason = trim(reason_);
  if (record_status_ != seed.status) b.status = record_status_;
  b.explicit_nulls = {"check_in_at", "check_out_at", "status"};
  return b;
}

void AttendanceCorrectDialogModel::save() {
  if (container() == nullptr || saving_ || !record_) return;
  tried_ = true;
  if (!problem_map().empty()) {
    emit formChanged();
    return;
  }
  send_busy<api::AttendanceRecord>(
      saving_, &AttendanceCorrectDialogModel::formChanged, &AttendanceCorrectDialogModel::saved,
      [this] { return api().staff().correct_record(body(), record_->id); }, kAttendancePath, "staff.recordCorrected");
}

}  // namespace palvo::app::team
