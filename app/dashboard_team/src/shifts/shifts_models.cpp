#include "shifts_models.h"
#include "palvo/numbers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "../shared/team_screen.h"
#include "../shared/time_range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace palvo::app::team {

FutureFamily<OrgKey, std::vector<api::ScheduleAssignment>> shiftsRosterProvider(
    "shiftsRosterProvider", [](Ref& ref, const OrgKey& /*org*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/schedules"));
      return ref.read(apiProvider)->staff().list_assignments();
    });

namespace {


bool is_owner(Container* c) {
  if (c == nullptr) return false;
  try {
    const Authz a = c->read(authzProvider);
    return a.owner() || a.platform();
  } catch (const std::exception&) {
    return false;
  }
}

QVariant number_value(const std::optional<double>& v) {
  if (!v) return QVariant::fromValue(nullptr);
  return *v;
}

std::string shift_error_message(const std::exception_ptr& error, Container* c) {
  return team_error_text(error, c);
}

}  // namespace

// ---- The list ---------------------------------------------------------------------------------------

WorkShiftsPageModel::WorkShiftsPageModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(team_failure_words);
  // Its reads follow nothing the page sets on it: a page opened over reads
  // at hand is made once with them.
  attach_as_made();
  // The rights decide each row's edit and remove.
  connect(this, &ScreenModel::permissionsChanged, this, &WorkShiftsPageModel::rebuild);
}

const std::vector<api::WorkShift>& WorkShiftsPageModel::list() const {
  static const std::vector<api::WorkShift> none;
  return list_ ? *list_ : none;
}

void WorkShiftsPageModel::reload() {
  list_.reset();
  list_error_.clear();
  watch(staffWorkShiftsProvider, std::string(), [this](const AsyncValue<std::vector<api::WorkShift>>& v) {
    const bool had = list_.has_value();
    if (v.has_value()) list_ = *v.value;
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    list_error_.clear();
    if (v.has_error() && !v.retrying && !v.has_value()) list_error_ = q(shift_error_message(v.error, container()));
    // A failed refetch keeps the older list and says so.
    if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, q(shift_error_message(v.error, container())));
    set_loading(refreshing_, v.loading);
    build_after_reads(&WorkShiftsPageModel::rebuild);
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    build_after_reads(&WorkShiftsPageModel::rebuild);
  });
  // The grid under the list shows these; the refresh button turns while they load too.
  follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
    set_loading(people_loading_, v.loading);
  });
  follow(shiftsRosterProvider, OrgKey{org()}, [this](const AsyncValue<std::vector<api::ScheduleAssignment>>& v) {
    set_loading(week_loading_, v.loading);
  });
}

void WorkShiftsPageModel::set_loading(bool& flag, bool loading) {
  if (flag == loading) return;
  flag = loading;
  emit_once_read(&WorkShiftsPageModel::refreshingChanged);
}

void WorkShiftsPageModel::resumed() {
  if (!due_on_return(container(), loaded_at_ms_)) return;
  container()->invalidate(staffWorkShiftsProvider, std::string());
  container()->invalidate(staffActiveEmployeesProvider);
  container()->invalidate(shiftsRosterProvider, OrgKey{org()}.key_text());
}

bool WorkShiftsPageModel::can_edit(const api::WorkShift& s) const {
  if (!can("hr.schedule.edit")) return false;
  if (s.branch_id) return true;
  return can_everywhere(container(), "hr.schedule.edit") && (is_owner(container()) || can("hr.schedule.create"));
}

bool WorkShiftsPageModel::can_remove(const api::WorkShift& s) const {
  if (!can("hr.schedule.delete")) return false;
  return s.branch_id.has_value() || can_everywhere(container(), "hr.schedule.delete");
}

void WorkShiftsPageModel::rebuild() {
  // A read that answers what is shown already (the list is read again during
  // a visit) leaves the rows, and the list's rows on screen, as they are.
  QVariantList rows;
  const RowWords words = row_words();
  for (const auto& s : list()) rows.append(row_of(s, words));
  if (rows != rows_) {
    rows_ = std::move(rows);
    emit shiftsChanged();
  }
  auto told = std::make_tuple(firstLoad(), list_error_, count(), lang());
  if (told_ != told) {
    told_ = std::move(told);
    emit listChanged();
  }
}

WorkShiftsPageModel::RowWords WorkShiftsPageModel::row_words() const {
  RowWords words{text("inputs.endsNextDay"), text("staff.wholeBusiness"), text("staff.everyDay"), text("inputs.noDays"), {}};
  for (const char* k : {"inputs.daySun", "inputs.dayMon", "inputs.dayTue", "inputs.dayWed", "inputs.dayThu", "inputs.dayFri",
                        "inputs.daySat"})
    words.day_names.push_back(text(k));
  return words;
}

QVariantMap WorkShiftsPageModel::row_of(const api::WorkShift& s) const { return row_of(s, row_words()); }

QVariantMap WorkShiftsPageModel::row_of(const api::WorkShift& s, const RowWords& words) const {
  const auto format = format_in(container());
  auto wire = [&](const std::string& t) { return format ? format->fmt_wire_time(t) : hhmm(t); };
  std::vector<std::string> parts;
  std::string times = time_run(wire(s.start_time), wire(s.end_time));
  const auto span = span_minutes(hhmm(s.start_time), hhmm(s.end_time));
  if (span && *span != 0) times += " (" + format_span(*span, lang()) + ")";
  parts.push_back(times);
  if (s.crosses_midnight || ends_next_day(hhmm(s.start_time), hhmm(s.end_time))) parts.push_back(words.ends_next_day);
  parts.push_back(text("staff.graceBadge", args({{"n", s.grace_minutes}})));
  parts.push_back(text("staff.otBadge", args({{"n", js_number(s.overtime_multiplier)}})));
  std::string branch;
  if (!s.branch_id) {
    branch = words.whole_business;
  } else {
    for (const auto& b : branches_)
      if (b.id == *s.branch_id) branch = b.name;
  }
  parts.push_back(isolate(branch));
  std::vector<int> days;
  for (int64_t d : s.valid_days) days.push_back(static_cast<int>(d));
  parts.push_back(summarize_days(days, lang(), words.day_names, words.every_day, words.no_days));
  if (s.day_times && !s.day_times->empty())
    parts.push_back(text("staff.ownTimesOn", args({{"count", static_cast<int64_t>(s.day_times->size())}})));
  // In Arabic a right-to-left mark first keeps the line right to left, since it starts with the times.
  std::string subtitle = lang() == "ar" ? "\u200F" : "";
  bool first = true;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    subtitle += (first ? "" : " \u00B7 ") + p;
    first = false;
  }
  return QVariantMap{{"id", q(s.id)},
                     {"name", q(s.name)},
                     {"active", s.is_active},
                     {"icon", s.crosses_midnight ? "moon" : "clock"},
                     {"subtitle", q(subtitle)},
                     {"overCap", s.over_presence_cap.value_or(false)},
                     {"canEdit", can_edit(s)},
                     {"canRemove", can_remove(s)}};
}

QString WorkShiftsPageModel::nameOf(const QString& id) const {
  for (const auto& s : list())
    if (q(s.id) == id) return q(s.name);
  return QString();
}

void WorkShiftsPageModel::remove(const QString& id) {
  if (container() == nullptr) return;
  write(worded(api().staff().delete_work_shift(id.toStdString()), team_words(container())), {kStaffPath}, {},
        WriteNotice{"staff.shiftDeleted"});
}

void WorkShiftsPageModel::retry() {
  retry_failed_reads();
  if (container()) container()->invalidate(staffWorkShiftsProvider);
}

void WorkShiftsPageModel::refetch() {
  if (container() == nullptr) return;
  container()->invalidate(staffWorkShiftsProvider);
  container()->invalidate(staffActiveEmployeesProvider);
  container()->invalidate(shiftsRosterProvider, OrgKey{org()}.key_text());
}

// ---- The dialog -------------------------------------------------------------------------------------

WorkShiftDialogModel::WorkShiftDialogModel(QObject* parent) : FormModel(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &FormModel::savingChanged, this, &WorkShiftDialogModel::valuesChanged);
}

void WorkShiftDialogModel::setShiftId(const QString& id) {
  if (id.toStdString() == shift_id_) return;
  shift_id_ = id.toStdString();
  reset();
}

void WorkShiftDialogModel::reset() {
  tried_ = false;
  shift_.reset();
  clear_edited();
  restart_steps();
  const api::WorkShift* found = nullptr;
  std::optional<std::vector<api::WorkShift>> list;
  if (container() != nullptr && !shift_id_.empty()) {
    const auto v = container()->read(staffWorkShiftsProvider);
    if (v.has_value()) list = *v.value;
  }
  if (list) {
    for (const auto& s : *list)
      if (s.id == shift_id_) found = &s;
  }
  seed(found);
  emit shiftChanged();
}

void WorkShiftDialogModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    const size_t n = branch_list().size();
    if (n == branch_count_) return;
    branch_count_ = n;
    // Untouched values follow the branches as they arrive.
    if (!edited() && !saving()) seed(shift_ ? &*shift_ : nullptr);
  });
  follow(staffWorkShiftsProvider, std::string(), [this](const AsyncValue<std::vector<api::WorkShift>>& v) {
    if (!v.has_value() || shift_id_.empty() || edited() || saving()) return;
    for (const auto& s : *v.value) {
      if (s.id != shift_id_) continue;
      if (!shift_ || shift_->updated_at != s.updated_at) {
        seed(&s);
        emit_once_read(&WorkShiftDialogModel::shiftChanged);
      }
    }
  });
  reset();
}

std::vector<BranchRecord> WorkShiftDialogModel::branch_list() const { return branches_.value_or(std::vector<BranchRecord>{}); }

bool WorkShiftDialogModel::can_act_everywhere() const {
  return can_everywhere(container(), isNew() ? "hr.schedule.create" : "hr.schedule.edit");
}

void WorkShiftDialogModel::seed(const api::WorkShift* shift) {
  if (shift) shift_ = *shift;
  else shift_.reset();
  v_ = ShiftValues::of(shift);
  const auto branches = branch_list();
  if (!can_act_everywhere() && v_.branch_id == kWholeBusiness && !branches.empty()) v_.branch_id = branches.front().id;
  day_times_open_ = v_.has_day_times();
  more_open_ = v_.ot_day || v_.ot_night || v_.half_day;
  emit valuesChanged();
  emit sectionsChanged();
}

void WorkShiftDialogModel::edit() {
  mark_edited();
  emit valuesChanged();
}

QVariantMap WorkShiftDialogModel::values() const {
  QVariantList days;
  for (int d : v_.days) days.append(d);
  return QVariantMap{{"name", q(v_.name)},
                     {"branch", q(v_.branch_id)},
                     {"start", q(v_.start)},
                     {"end", q(v_.end)},
                     {"grace", number_value(v_.grace)},
                     {"break", number_value(v_.break_minutes)},
                     {"paidBreak", v_.paid_break},
                     {"halfDay", number_value(v_.half_day)},
                     {"otThreshold", number_value(v_.ot_threshold)},
                     {"otMultiplier", number_value(v_.ot_multiplier)},
                     {"otDay", number_value(v_.ot_day)},
                     {"otNight", number_value(v_.ot_night)},
                     {"checkin", number_value(v_.checkin)},
                     {"active", v_.active},
                     {"days", days}};
}

QVariantList WorkShiftDialogModel::presets() const {
  QVariantList out;
  const auto format = format_in(container());
  auto wire = [&](const std::string& t) { return format ? format->fmt_wire_time(t + ":00") : t; };
  for (size_t i = 0; i < kShiftPresets.size(); ++i) {
    const auto& p = kShiftPresets[i];
    out.append(QVariantMap{{"index", static_cast<int>(i)},
                           {"label", q(text(p.label_key))},
                           {"times", q(time_run(wire(p.start), wire(p.end)))},
                           {"selected", v_.start == p.start && v_.end == p.end}});
  }
  return out;
}

QVariantList WorkShiftDialogModel::branchOptions() const {
  QVariantList out;
  if (can_act_everywhere() || v_.branch_id == kWholeBusiness)
    out.append(QVariantMap{{"value", kWholeBusiness}, {"label", q(text("staff.wholeBusiness"))}});
  for (const auto& b : branch_list()) out.append(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  return out;
}

QVariantList WorkShiftDialogModel::dayRows() const {
  QVariantList out;
  const QVariantMap shown = problems();
  for (int d : kWeekFromSaturday) {
    if (std::find(v_.days.begin(), v_.days.end(), d) == v_.days.end()) continue;
    const auto it = v_.day_times.find(d);
    const DayPair pair = it == v_.day_times.end() ? DayPair{} : it->second;
    const QString key = QStringLiteral("day:%1").arg(d);
    out.append(QVariantMap{{"day", d},
                           {"name", q(text(day_name_key(d)))},
                           {"start", q(pair.start)},
                           {"end", q(pair.end)},
                           {"problem", shown.value(key).toString()}});
  }
  return out;
}

QString WorkShiftDialogModel::dayTimesSummary() const {
  std::string names;
  for (int d : kWeekFromSaturday) {
    if (std::find(v_.days.begin(), v_.days.end(), d) == v_.days.end()) continue;
    const auto it = v_.day_times.find(d);
    if (it == v_.day_times.end() || (it->second.start.empty() && it->second.end.empty())) continue;
    names += (names.empty() ? "" : text("common.listSeparator")) + text(day_name_key(d));
  }
  if (names.empty()) return qtext("staff.dayTimesNone");
  return qtext("staff.dayTimesSome", args({{"days", names}}));
}

void WorkShiftDialogModel::setDayTimesOpen(bool v) {
  if (v == day_times_open_) return;
  day_times_open_ = v;
  emit sectionsChanged();
}

void WorkShiftDialogModel::setMoreOpen(bool v) {
  if (v == more_open_) return;
  more_open_ = v;
  emit sectionsChanged();
}

QVariantMap WorkShiftDialogModel::problems() const {
  if (!tried_) return {};
  return field_problems(shift_problems(v_, [this](const std::string& k) { return text(k); }));
}

void WorkShiftDialogModel::setText(const QString& field, const QString& value) {
  const std::string v = value.toStdString();
  if (field == "name") v_.name = v;
  else if (field == "branch") v_.branch_id = v.empty() ? kWholeBusiness : v;
  else if (field == "start") v_.start = v;
  else if (field == "end") v_.end = v;
  else return;
  edit();
}

void WorkShiftDialogModel::setNumber(const QString& field, const QVariant& value) {
  std::optional<double> n;
  if (value.isValid() && !value.isNull()) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    n = ok ? d : std::numeric_limits<double>::quiet_NaN();
  }
  if (field == "grace") v_.grace = n;
  else if (field == "break") v_.break_minutes = n;
  else if (field == "otThreshold") v_.ot_threshold = n;
  else if (field == "otMultiplier") v_.ot_multiplier = n;
  else if (field == "otDay") v_.ot_day = n;
  else if (field == "otNight") v_.ot_night = n;
  else if (field == "halfDay") v_.half_day = n;
  else if (field == "checkin") v_.checkin = n;
  else return;
  edit();
}

void WorkShiftDialogModel::setFlag(const QString& field, bool value) {
  if (field == "paidBreak") v_.paid_break = value;
  else if (field == "active") v_.active = value;
  else return;
  edit();
}

void WorkShiftDialogModel::setDays(const QVariantList& days) {
  std::vector<int> out;
  for (const auto& d : days) {
    const int n = d.toInt();
    if (n >= 0 && n <= 6 && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  v_.days = out;
  edit();
}

void WorkShiftDialogModel::toggleDay(int day) {
  if (day < 0 || day > 6) return;
  std::vector<int> next = v_.days;
  auto it = std::find(next.begin(), next.end(), day);
  if (it != next.end()) {
    next.erase(it);
  } else {
    next.push_back(day);
    std::sort(next.begin(), next.end());
  }
  v_.days = next;
  edit();
}

void WorkShiftDialogModel::setDayTime(int day, const QString& start, const QString& end) {
  if (day < 0 || day > 6) return;
  auto copy = v_.day_times;
  copy[day] = DayPair{start.toStdString(), end.toStdString()};
  v_.day_times = copy;
  edit();
}

void WorkShiftDialogModel::choosePreset(int index) {
  if (index < 0 || index >= static_cast<int>(kShiftPresets.size())) return;
  std::vector<std::string> labels;
  for (const auto& p : kShiftPresets) labels.push_back(text(p.label_key));
  const auto& p = kShiftPresets[static_cast<size_t>(index)];
  if (preset_may_rename(v_.name, labels)) v_.name = text(p.label_key);
  v_.start = p.start;
  v_.end = p.end;
  edit();
}

QString WorkShiftDialogModel::spanOf(const QVariant& minutes) const {
  bool ok = false;
  const double m = minutes.toDouble(&ok);
  if (!ok || std::isnan(m) || m < 60) return QString();
  return q(format_span(m, lang()));
}

void WorkShiftDialogModel::save() {
  if (saving() || container() == nullptr) return;
  tried_ = true;
  const auto found = shift_problems(v_, [this](const std::string& k) { return text(k); });
  if (!found.empty()) {
    for (const auto& [key, message] : found) {
      if (key.rfind("day:", 0) == 0) day_times_open_ = true;
      if (key == "otThreshold" || key == "otMultiplier" || key == "otDay" || key == "otNight" || key == "halfDay" ||
          key == "checkin")
        more_open_ = true;
    }
    emit sectionsChanged();
    emit valuesChanged();
    notify(NoticeKind::Error, qtext("staff.fixShiftErrors"));
    return;
  }
  emit valuesChanged();
  const api::UpsertWorkShiftRequest body = shift_body(v_);
  const std::string id = shift_id_;
  auto words = team_words(container());
  auto over = std::make_shared<bool>(false);
  run_steps({{"save",
              [this, body, id, words, over] {
                auto call = id.empty() ? api().staff().create_work_shift(body) : api().staff().update_work_shift(body, id);
                return worded(std::move(call), words).then([over](const api::WorkShift& saved) {
                  *over = saved.over_presence_cap.value_or(false);
                  return Done{};
                });
              },
              {kStaffPath}}},
            [this, over] {
              restart_steps();
              if (*over) notify(NoticeKind::Warning, qtext("staff.overPresenceCap"));
              emit saved();
            },
            WriteNotice{"staff.shiftSaved"});
}

// ---- The roster grid --------------------------------------------------------------------------------

QVariant RosterRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const QVariantMap r = rows_.at(index.row()).toMap();
  switch (role) {
    case PersonId: return r.value("id");
    case Name: return r.value("name");
    case Cells: return r.value("cells");
    default: return {};
  }
}

QHash<int, QByteArray> RosterRows::roleNames() const {
  return {{PersonId, "personId"}, {Name, "name"}, {Cells, "cells"}};
}

void RosterRows::set(QVariantList rows) {
  const bool counted = rows.size() != rows_.size();
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (counted) emit countChanged();
}

RosterGridModel::RosterGridModel(QObject* parent) : ScreenModel(parent), table_(new RosterRows(this)) {
  use_failure_words_of(team_failure_words);
  // Its reads follow nothing the grid sets on it: made over reads at hand,
  // the grid shows its rows from the start.
  attach_as_made();
}

void RosterGridModel::reload() {
  shifts_.reset();
  employees_.reset();
  assignments_.reset();
  failed_ = false;
  load_error_.clear();
  auto on_failure = [this](const auto& v, bool had) {
    if (!v.has_error() || v.loading) return;
    if (!had && !v.has_value()) {
      failed_ = true;
      load_error_ = q(shift_error_message(v.error, container()));
    } else if (had) {
      notify(NoticeKind::Error, q(shift_error_message(v.error, container())));
    }
  };
  watch(staffActiveEmployeesProvider, std::string(), [this, on_failure](const AsyncValue<std::vector<api::Employee>>& v) {
    const bool had = employees_.has_value();
    if (v.has_value()) employees_ = *v.value;
    on_failure(v, had);
    build_after_reads(&RosterGridModel::rebuild);
  });
  watch(shiftsRosterProvider, OrgKey{org()}, [this, on_failure](const AsyncValue<std::vector<api::ScheduleAssignment>>& v) {
    const bool had = assignments_.has_value();
    if (v.has_value()) assignments_ = *v.value;
    on_failure(v, had);
    build_after_reads(&RosterGridModel::rebuild);
  });
  follow(staffWorkShiftsProvider, std::string(), [this](const AsyncValue<std::vector<api::WorkShift>>& v) {
    if (v.has_value()) shifts_ = *v.value;
    build_after_reads(&RosterGridModel::rebuild);
  });
}

QString RosterGridModel::state() const {
  if (failed_) return QStringLiteral("error");
  if (!employees_ || !assignments_ || !shifts_) return QStringLiteral("loading");
  const bool any_active = std::any_of(shifts_->begin(), shifts_->end(), [](const api::WorkShift& s) { return s.is_active; });
  if (!employees_->empty() && any_active) return QStringLiteral("table");
  return employees_->empty() ? QStringLiteral("noEmployees") : QStringLiteral("noShifts");
}

QVariantList RosterGridModel::columns() const {
  QVariantList out;
  out.append(QVariantMap{{"label", qtext("staff.everyDay")}, {"icon", "sun"}});
  for (int d : kWeekFromSaturday) out.append(QVariantMap{{"label", qtext(day_name_key(d))}, {"icon", ""}});
  return out;
}

void RosterGridModel::rebuild() {
  // The reads answer again during a visit (kept ones, then the service's):
  // the same answer leaves the rows, and the grid's rows on screen, as they are.
  if (QVariantList rows = make_rows(); rows != table_->list()) {
    table_->set(std::move(rows));
    emit rowsChanged();
  }
  auto told = std::make_tuple(state(), load_error_, busy_, lang());
  if (told_ != told) {
    told_ = std::move(told);
    emit gridChanged();
  }
}

QVariantList RosterGridModel::make_rows() const {
  QVariantList out;
  if (state() != "table") return out;
  const auto roster = roster_of(*assignments_);
  const RosterEntry none;
  // The words every cell shares, looked up once: the rest day and the day names.
  const std::string rest = text("staff.restDay");
  std::map<int, std::string> day_names{{-1, text("staff.everyDay")}};
  for (int d : kWeekFromSaturday) day_names[d] = text(day_name_key(d));
  for (const auto& e : *employees_) {
    const auto it = roster.find(e.id);
    const RosterEntry& entry = it == roster.end() ? none : it->second;
    QVariantList cells;
    std::vector<std::optional<int>> days{std::nullopt};
    for (int d : kWeekFromSaturday) days.emplace_back(d);
    for (const auto& day : days) {
      const auto& own = day ? entry.by_weekday[static_cast<size_t>(*day)] : entry.every_day;
      const auto& every = day ? entry.every_day : std::optional<api::ScheduleAssignment>();
      const auto& shown = own ? own : every;
      const std::string key = e.id + ":" + (day ? std::to_string(*day) : std::string("all"));
      const std::string label = shown ? shown->work_shift_name.value_or("") : rest;
      // What a reader hears the cell by: every cell of the grid is a shift or a rest day.
      Json spoken = Json::object();
      spoken.add("shift", label);
      spoken.add("person", e.name);
      spoken.add("day", day_names[day.value_or(-1)]);
      cells.append(QVariantMap{
          {"id", q("roster-" + e.id + "-" + (day ? std::to_string(*day) : std::string("all")))},
          {"day", day ? *day : -1},
          {"label", q(label)},
          {"spoken", qtext("staff.rosterCellSpoken", spoken)},
          {"kind", own ? "own" : every ? "every" : "rest"},
          {"busy", busy_ == key},
          {"canClear", own.has_value()}});
    }
    out.append(QVariantMap{{"id", q(e.id)}, {"name", q(e.name)}, {"cells", cells}});
  }
  return out;
}

QVariantList RosterGridModel::options(const QString& employeeId, int day) const {
  QVariantList out;
  if (state() != "table") return out;
  const std::string id = employeeId.toStdString();
  const auto e = std::find_if(employees_->begin(), employees_->end(), [&](const api::Employee& x) { return x.id == id; });
  if (e == employees_->end()) return out;
  // The person's active shifts: those of every branch and those of a branch they work at.
  std::vector<api::WorkShift> theirs;
  for (const auto& s : *shifts_)
    if (s.is_active &&
        (!s.branch_id || std::find(e->branch_ids.begin(), e->branch_ids.end(), *s.branch_id) != e->branch_ids.end()))
      theirs.push_back(s);
  const std::optional<int> weekday = day < 0 || day > 6 ? std::nullopt : std::optional<int>(day);
  for (const auto& s : offered_on(theirs, weekday))
    out.append(QVariantMap{{"id", q(s.id)}, {"name", q(s.name)}, {"times", q(times_on(s, weekday))}});
  return out;
}

void RosterGridModel::setCell(const QString& employeeId, int day, const QString& shiftId) {
  if (container() == nullptr || !assignments_) return;
  const std::string employee = employeeId.toStdString();
  // Any number outside the week stands for the every-day column.
  const bool every_day = day < 0 || day > 6;
  const auto roster = roster_of(*assignments_);
  std::optional<api::ScheduleAssignment> existing;
  if (auto it = roster.find(employee); it != roster.end())
    existing = every_day ? it->second.every_day : it->second.by_weekday[static_cast<size_t>(day)];
  if (shiftId.isEmpty() && !existing) return;
  const std::string key = employee + ":" + (every_day ? std::string("all") : std::to_string(day));
  busy_ = key;
  rebuild();
  auto api = api_ptr();
  auto words = team_words(container());
  const std::string old_id = existing ? existing->id : std::string();
  // The new assignment is made first and the old one removed only after it
  // succeeded: a refused or failed pick leaves the person's cell as it was.
  Future<Done> change = Future<Done>::ready(Done{});
  if (!shiftId.isEmpty()) {
    api::CreateAssignmentRequest body;
    if (!every_day) body.day_of_week = static_cast<int64_t>(day);
    body.employee_id = employee;
    body.work_shift_id = shiftId.toStdString();
    body.explicit_nulls = {"day_of_week"};
    change = api->staff().create_assignment(body).then([api, old_id](const api::ScheduleAssignment&) -> Future<Done> {
      if (old_id.empty()) return Future<Done>::ready(Done{});
      return api->staff().delete_assignment(old_id);
    });
  } else {
    change = api->staff().delete_assignment(old_id);
  }
  auto clear = [this, key] {
    if (busy_ == key) busy_.clear();
    rebuild();
  };
  write<Done>(worded(std::move(change), words), {kStaffPath}, [clear](const Done&) { clear(); }, WriteNotice::none(),
              [clear](std::exception_ptr) { clear(); });
}

void RosterGridModel::retry() {
  if (container() == nullptr) return;
  // Loading again until the reads answer (a read that fails again says so).
  failed_ = false;
  load_error_.clear();
  rebuild();
  // The week's schedules beside the roster are read again too.
  retry_failed_reads();
  container()->invalidate(staffActiveEmployeesProvider);
  container()->invalidate(shiftsRosterProvider, OrgKey{org()}.key_text());
}

}  // namespace palvo::app::team
