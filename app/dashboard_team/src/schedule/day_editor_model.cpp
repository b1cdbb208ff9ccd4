#include "day_editor_model.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/time_range.h"
#include "../shared/team_reads.h"

#include <algorithm>

namespace palvo::app::team {

namespace {


std::string cut5(const std::string& t) { return t.substr(0, std::min<size_t>(5, t.size())); }

// A time of day as typed: H:MM or HH:MM from 00:00 to 23:59.
bool clock_ok(const std::string& t) {
  const auto m = to_minutes(t);
  return m && *m < 1440 && (t.size() == 4 || t.size() == 5) && t.find(':') != std::string::npos && t.size() - t.find(':') == 3;
}

std::string padded(const std::string& t) { return t.size() == 4 ? "0" + t : t; }

}  // namespace

DayEditorModel::DayEditorModel(QObject* parent) : ScreenModel(parent) { use_failure_words_of(team_failure_words); }

void DayEditorModel::setEmployeeId(const QString& id) {
  if (id.toStdString() == employee_) return;
  employee_ = id.toStdString();
  emit dayChanged();
}

void DayEditorModel::setDate(const QString& date) {
  const std::string d = date.left(10).toStdString();
  if (d == date_) return;
  date_ = d;
  refresh_reads();
}

void DayEditorModel::openFor(const QString& employeeId, const QString& date) {
  add_pick_.clear();
  times_for_.clear();
  start_.clear();
  end_.clear();
  move_for_.clear();
  move_target_.clear();
  working_ = false;
  employee_ = employeeId.toStdString();
  date_ = date.left(10).toStdString();
  refresh_reads();
  emit dayChanged();
}

std::string DayEditorModel::week_start() const { return week_start_of(date_).value_or(date_); }

void DayEditorModel::reload() {
  roster_.reset();
  index_ = RosterIndex(nullptr, "");
  if (container() == nullptr || date_.empty() || branch().empty()) {
    emit_once_read(&DayEditorModel::dayChanged);
    return;
  }
  const std::string week = week_start();
  const std::string b = branch();
  watch(scheduleRosterProvider, RosterKey{b, week, add_days(week, 6)}, [this, b](const AsyncValue<api::RosterView>& v) {
    if (v.has_value()) {
      roster_ = *v.value;
      index_ = RosterIndex(&*roster_, b);
    }
    emit_once_read(&DayEditorModel::dayChanged);
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    emit_once_read(&DayEditorModel::dayChanged);
  });
}

std::string DayEditorModel::fmt_date(const std::string& date) const { return date_text_in(container(), date); }

const api::RosterPerson* DayEditorModel::person() const {
  if (!roster_) return nullptr;
  for (const auto& p : roster_->staff)
    if (p.employee_id == employee_) return &p;
  return nullptr;
}

bool DayEditorModel::published() const {
  return roster_ && std::find(roster_->published_weeks.begin(), roster_->published_weeks.end(), week_start()) !=
                        roster_->published_weeks.end();
}

bool DayEditorModel::daySet() const {
  if (!roster_ || !roster_->date_sets) return false;
  return std::any_of(roster_->date_sets->begin(), roster_->date_sets->end(),
                     [&](const api::DateSet& d) { return d.employee_id == employee_ && d.date == date_; });
}

QString DayEditorModel::title() const {
  const auto* p = person();
  return qtext("kelmo.dayEditorTitle", Json::object().add("name", isolate(p ? p->name : "")).add("date", fmt_date(date_)));
}

QString DayEditorModel::subtitle() const {
  std::string out = text("kelmo.dayEditorHint");
  if (published()) out += " " + text("kelmoOps.toldPublished");
  return q(out);
}

QString DayEditorModel::elsewhere() const {
  std::vector<std::string> lines;
  auto name_of = [&](const std::string& id, const std::string& given) {
    if (!given.empty()) return given;
    for (const auto& b : branches_)
      if (b.id == id && !b.name.empty()) return b.name;
    return text("kelmoOps.otherBranch");
  };
  for (const auto& s : index_.shifts_of(employee_, date_))
    if (s.branch_id != branch()) lines.push_back(s.shift_name + " (" + name_of(s.branch_id, "") + ")");
  for (const auto& s : index_.elsewhere_of(employee_, date_)) lines.push_back(s.shift_name + " (" + name_of(s.branch_id, s.branch_name) + ")");
  if (lines.empty()) return {};
  std::string joined;
  for (const auto& l : lines) joined += (joined.empty() ? "" : text("common.listSeparator")) + l;
  return qtext("kelmoOps.alsoElsewhere", Json::object().add("shifts", joined));
}

QVariantList DayEditorModel::shifts() const {
  QVariantList out;
  for (const auto& s : index_.shifts_of(employee_, date_)) {
    const std::string times = clock_run(format_in(container()), s.start_time, s.end_time);
    out.append(QVariantMap{{"id", q(s.work_shift_id)},
                           {"name", q(s.shift_name)},
                           {"times", q(times)},
                           // The next-day mark after the times: a moon and "+1 day" on a chip.
                           {"nextDay", s.crosses_midnight},
                           {"nextDayText", s.crosses_midnight ? qtext("kelmoOps.plusOneDay") : QString()},
                           {"edited", s.times_edited},
                           {"changed", s.changed},
                           {"timesLabel", qtext("kelmo.editTimesOf", Json::object().add("shift", s.shift_name))},
                           {"moveLabel", qtext("kelmo.moveShiftOf", Json::object().add("shift", s.shift_name))},
                           {"removeLabel", qtext("kelmo.removeShiftOf", Json::object().add("shift", s.shift_name))}});
  }
  return out;
}

std::vector<Timed> DayEditorModel::timed_day(const std::string& except) const {
  std::vector<Timed> out;
  for (const auto& s : index_.shifts_of(employee_, date_))
    if (except.empty() || s.work_shift_id != except) out.push_back(timed_of(s.shift_name, s.start_time, s.end_time));
  return out;
}

std::string DayEditorModel::clash_text(const std::vector<Timed>& clashes) const {
  std::string out;
  for (const auto& c : clashes)
    out += (out.empty() ? "" : text("common.listSeparator")) + c.name + " " + ltr(c.start + "\u2013" + c.end);
  return out;
}

QVariantList DayEditorModel::addOptions() const {
  QVariantList out;
  if (date_.empty()) return out;
  const int w = weekday_of(date_);
  const auto& day = index_.shifts_of(employee_, date_);
  const auto mine = timed_day();
  for (const auto& b : index_.work_shifts()) {
    if (std::find(b.valid_days.begin(), b.valid_days.end(), w) == b.valid_days.end()) continue;
    if (std::any_of(day.begin(), day.end(), [&](const api::RosterShift& s) { return s.work_shift_id == b.id; })) continue;
    const auto [start, end] = block_times_on(b, w);
    const auto clashes = clashes_with(mine, timed_of(b.name, start, end));
    std::string names;
    for (const auto& c : clashes) names += (names.empty() ? "" : ", ") + c.name;
    out.append(QVariantMap{{"value", q(b.id)},
                           {"label", q(b.name + " \u00b7 " + clock_run(format_in(container()), start, end))},
                           {"hint", clashes.empty() ? QString() : qtext("kelmoOps.overlaps", Json::object().add("with", names))}});
  }
  return out;
}

void DayEditorModel::setAddPick(const QString& id) {
  add_pick_ = id.toStdString();
  emit dayChanged();
}

QString DayEditorModel::addClash() const {
  if (add_pick_.empty() || date_.empty()) return {};
  const int w = weekday_of(date_);
  for (const auto& b : index_.work_shifts()) {
    if (b.id != add_pick_) continue;
    const auto [start, end] = block_times_on(b, w);
    const auto clashes = clashes_with(timed_day(), timed_of(b.name, start, end));
    if (clashes.empty()) return {};
    return qtext("kelmoOps.clashAdd", Json::object().add("with", clash_text(clashes)));
  }
  return {};
}

bool DayEditorModel::canAdd() const {
  if (working_ || add_pick_.empty()) return false;
  const auto options = addOptions();
  const bool offered = std::any_of(options.begin(), options.end(), [&](const QVariant& o) { return o.toMap().value("value").toString() == addPick(); });
  return offered && addClash().isEmpty();
}

QString DayEditorModel::timesClash() const {
  if (times_for_.empty() || start_.empty() || end_.empty()) return {};
  const auto clashes = clashes_with(timed_day(times_for_), timed_of("", start_, end_));
  if (clashes.empty()) return {};
  return qtext("kelmoOps.clashTimes", Json::object().add("with", clash_text(clashes)));
}

bool DayEditorModel::canSaveTimes() const {
  return !working_ && !times_for_.empty() && clock_ok(start_) && clock_ok(end_) && padded(start_) != padded(end_) &&
         timesClash().isEmpty();
}

std::vector<api::DayBlock> DayEditorModel::blocks_except(const std::string& work_shift_id) const {
  std::vector<api::DayBlock> out;
  for (const auto& s : index_.shifts_of(employee_, date_)) {
    if (!work_shift_id.empty() && s.work_shift_id == work_shift_id) continue;
    api::DayBlock b;
    b.work_shift_id = s.work_shift_id;
    // Per-day times stay; the others follow the shift's own.
    if (s.times_edited) {
      b.start_time = s.start_time;
      b.end_time = s.end_time;
    }
    b.explicit_nulls = {"start_time", "end_time"};
    out.push_back(std::move(b));
  }
  return out;
}

void DayEditorModel::change(Future<api::DayView> call, const std::string& message, bool close) {
  working_ = true;
  emit dayChanged();
  auto words = team_words(container());
  write<api::DayView>(
      worded(std::move(call), words), {kStaffPath},
      [this, close](const api::DayView& day) {
        warn(day.warnings);
        working_ = false;
        times_for_.clear();
        move_for_.clear();
        emit dayChanged();
        if (close) emit done();
      },
      WriteNotice{message}, [this](std::exception_ptr) {
        working_ = false;
        emit dayChanged();
      });
}

void DayEditorModel::warn(const std::vector<api::LabourWarning>& warnings) {
  // The day's work-hour limits that this change goes over, one note each.
  for (const auto& w : warnings) {
    const std::string key = "kelmo.warn_" + w.kind;
    const std::string limit = words_in(container())->exists(key) ? text(key) : w.kind;
    notify(NoticeKind::Warning, qtext("kelmo.limitWarning", Json::object()
                                                                  .add("limit", limit)
                                                                  .add("minutes", fmt_hours(lang(), w.minutes))
                                                                  .add("cap", fmt_hours(lang(), w.limit_minutes))));
  }
}

void DayEditorModel::openMove(const QString& workShiftId) {
  move_for_ = workShiftId.toStdString();
  move_target_.clear();
  emit dayChanged();
}

void DayEditorModel::setMoveTarget(const QString& id) {
  move_target_ = id.toStdString();
  emit dayChanged();
}

QVariantList DayEditorModel::moveOptions() const {
  QVariantList out;
  if (!roster_) return out;
  for (const auto& p : roster_->staff)
    if (p.employee_id != employee_) out.append(QVariantMap{{"value", q(p.employee_id)}, {"label", q(p.name)}});
  return out;
}

QString DayEditorModel::moveClash() const {
  if (move_for_.empty() || move_target_.empty()) return {};
  const auto& day = index_.shifts_of(employee_, date_);
  const auto moving = std::find_if(day.begin(), day.end(), [&](const api::RosterShift& s) { return s.work_shift_id == move_for_; });
  if (moving == day.end()) return {};
  std::vector<Timed> theirs;
  for (const auto& s : index_.shifts_of(move_target_, date_)) theirs.push_back(timed_of(s.shift_name, s.start_time, s.end_time));
  const auto clashes = clashes_with(theirs, timed_of(moving->shift_name, moving->start_time, moving->end_time));
  if (clashes.empty()) return {};
  std::string name;
  if (roster_)
    for (const auto& p : roster_->staff)
      if (p.employee_id == move_target_) {
        name = p.name;
        break;
      }
  return qtext("kelmoOps.clashMove", Json::object().add("name", name).add("with", clash_text(clashes)));
}

bool DayEditorModel::canMove() const { return !working_ && !move_for_.empty() && !move_target_.empty() && moveClash().isEmpty(); }

void DayEditorModel::move() {
  if (!canMove() || container() == nullptr) return;
  api::MoveShiftRequest body;
  body.employee_id = employee_;
  body.on_date = date_;
  body.to_employee_id = move_target_;
  body.work_shift_id = move_for_;
  working_ = true;
  emit dayChanged();
  auto words = team_words(container());
  write<api::MoveView>(
      worded(api().staff().move_shift(body), words), {kStaffPath},
      [this](const api::MoveView& moved) {
        // The taker's day is the one that gained working time.
        warn(moved.to.warnings);
        working_ = false;
        times_for_.clear();
        move_for_.clear();
        emit dayChanged();
        emit done();
      },
      WriteNotice{"kelmo.shiftMoved"}, [this](std::exception_ptr) {
        working_ = false;
        emit dayChanged();
      });
}

void DayEditorModel::add() {
  if (!canAdd()) return;
  auto blocks = blocks_except({});
  api::DayBlock b;
  b.work_shift_id = add_pick_;
  b.explicit_nulls = {"start_time", "end_time"};
  blocks.push_back(std::move(b));
  api::PutDayRequest body;
  body.branch_id = branch();
  body.employee_id = employee_;
  body.on_date = date_;
  body.shifts = std::move(blocks);
  change(api().staff().put_day(body), "kelmo.dayChanged", true);
}

void DayEditorModel::remove(const QString& workShiftId) {
  if (working_ || container() == nullptr) return;
  api::PutDayRequest body;
  body.branch_id = branch();
  body.employee_id = employee_;
  body.on_date = date_;
  body.shifts = blocks_except(workShiftId.toStdString());
  change(api().staff().put_day(body), "kelmo.dayChanged", true);
}

QVariantMap DayEditorModel::dayOffTexts() const {
  const auto& day = index_.shifts_of(employee_, date_);
  if (day.empty()) return {};
  std::string names;
  for (const auto& s : day) names += (names.empty() ? "" : text("common.listSeparator")) + s.shift_name;
  std::string body = text("kelmoOps.dayOffHint", Json::object().add("shifts", names));
  if (published()) body += " " + text("kelmoOps.toldPublished");
  const auto* p = person();
  return {{"title", qtext("kelmoOps.dayOffTitle", Json::object().add("name", isolate(p ? p->name : "")).add("date", fmt_date(date_)))},
          {"body", q(body)}};
}

void DayEditorModel::dayOff() {
  if (working_ || container() == nullptr) return;
  api::PutDayRequest body;
  body.branch_id = branch();
  body.employee_id = employee_;
  body.on_date = date_;
  change(api().staff().put_day(body), "kelmo.dayChanged", true);
}

void DayEditorModel::backToPattern() {
  if (working_ || container() == nullptr) return;
  change(api().staff().reset_day(employee_, date_, branch()), "kelmo.backToPatternDone", true);
}

void DayEditorModel::openTimes(const QString& workShiftId) {
  times_for_ = workShiftId.toStdString();
  for (const auto& s : index_.shifts_of(employee_, date_)) {
    if (s.work_shift_id != times_for_) continue;
    start_ = cut5(s.start_time);
    end_ = cut5(s.end_time);
  }
  emit dayChanged();
}

void DayEditorModel::setTimes(const QString& start, const QString& end) {
  start_ = start.trimmed().toStdString();
  end_ = end.trimmed().toStdString();
  emit dayChanged();
}

void DayEditorModel::saveTimes() {
  if (!canSaveTimes()) return;
  api::PutTimesRequest body;
  body.employee_id = employee_;
  body.on_date = date_;
  body.work_shift_id = times_for_;
  body.start_time = padded(start_) + ":00";
  body.end_time = padded(end_) + ":00";
  change(api().staff().put_times(body), "kelmo.timesSaved", false);
}

void DayEditorModel::resetTimes() {
  if (working_ || times_for_.empty() || container() == nullptr) return;
  api::PutTimesRequest body;
  body.employee_id = employee_;
  body.on_date = date_;
  body.work_shift_id = times_for_;
  body.explicit_nulls = {"start_time", "end_time"};
  change(api().staff().put_times(body), "kelmo.timesReset", false);
}

}  // namespace palvo::app::team
