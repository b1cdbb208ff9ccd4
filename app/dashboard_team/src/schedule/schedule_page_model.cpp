/*
 * Turns one branch's week of roster data into the rows, header, open-shift row, suggestions and
 * holiday banner of a schedule page, and sends the user's decisions to the staff API. reload()
 * drops what was read before and sets up the reads for the current branch and week; their
 * callbacks store each answer in a member, and rebuild() derives the grid rows from those members.
 * Moving to another week or branch changes the member, remembers it and refreshes the reads.
 * Writes go through run(), which holds one busy key that the row builders compare with their own.
 * The provider keys built in reload() are built again wherever a read is retried, invalidated or
 * warmed, and must stay equal.
 */
#include "schedule_page_model.h"
#include "shared/team_strings.h"

#include "coverage_card_model.h"
#include "fairness_card_model.h"
#include "preferences_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/time_range.h"
#include "../shared/team_reads.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace palvo::app::team {

namespace {

// remember() writes and reload() recalls under this one key, so both must use it.
constexpr const char* kScheduleMemoryKey = "team.schedule";


Json args1(const char* key, Json value) {
  Json out = Json::object();
  out.add(key, std::move(value));
  return out;
}

// Sunday comes first because the day numbers in cant_work_days, 0 to 6, index the words made from
// this array: 0 is Sunday and 6 is Saturday.
const char* const kScheduleDayKeys[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"};
// make_header() indexes this with weekday_of(), so it needs the same Sunday-first order.
const char* const kShortKeys[] = {"inputs.daySun", "inputs.dayMon", "inputs.dayTue", "inputs.dayWed",
                                  "inputs.dayThu", "inputs.dayFri", "inputs.daySat"};

// Words as a reader says them: without the marks and isolates that order a
// figure or a name on screen, and with plain spaces for the ones that keep
// two words on one line.
std::string plain_words(const std::string& shown) {
  QString out;
  for (const QChar c : QString::fromStdString(shown)) {
    const char16_t u = c.unicode();
    // These are the left-to-right and right-to-left marks and the four isolate characters. Each is
    // a single UTF-16 unit, so testing unit by unit is enough, and the halves of a surrogate pair
    // pass through untouched.
    if (u == 0x200E || u == 0x200F || (u >= 0x2066 && u <= 0x2069)) continue;
    out += (u == 0x00A0 || u == 0x202F) ? QChar(u' ') : c;
  }
  return out.toStdString();
}

// The separator goes in only once some text has been written, so leading empty parts leave no
// stray separator: "", "a", "b" joined by ", " gives "a, b".
std::string join(const std::vector<std::string>& parts, const std::string& by) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : by) + p;
  return out;
}

}  // namespace

// ---- Rows ---------------------------------------------------------------------------------------

QVariant ScheduleRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const QVariantMap& r = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case PersonId: return r.value("id");
    case Name: return r.value("name");
    case PrefsLine: return r.value("prefs");
    case Tall: return r.value("tall");
    case Cells: return r.value("cells");
    // The stamp counts in-place changes of a row since the last reset. A view can watch this one
    // number instead of comparing the whole cell list.
    case Stamp: return stamps_[static_cast<size_t>(index.row())];
    default: return {};
  }
}

QHash<int, QByteArray> ScheduleRows::roleNames() const {
  return {{PersonId, "personId"}, {Name, "name"}, {PrefsLine, "prefsLine"}, {Tall, "tall"}, {Cells, "cells"}, {Stamp, "stamp"}};
}

QVariantList ScheduleRows::cellsAt(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<size_t>(row)].value("cells").toList();
}

// Keeps the list's rows alive when it can. The same ids in the same order are updated in place; a
// different size, person or order resets the model. With people A, B and C where only B's cells
// differ, one dataChanged goes out for row 1 and its stamp rises by one, while A and C stay
// untouched.
void ScheduleRows::set(std::vector<QVariantMap> rows) {
  bool same_people = rows.size() == rows_.size();
  // The sizes were compared first, which is what keeps rows_[i] in range here. The loop ends at
  // the first differing id.
  for (size_t i = 0; same_people && i < rows.size(); ++i) same_people = rows[i].value("id") == rows_[i].value("id");
  if (!same_people) {
    beginResetModel();
    rows_ = std::move(rows);
    // stamps_ must have exactly one entry for each row, as data() reads both lists with the same
    // index. The counts start again at zero for the new people.
    stamps_.assign(rows_.size(), 0);
    endResetModel();
    emit countChanged();
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // The comparison covers the whole map, nested cells and warnings included, so a row that was
    // rebuilt with equal content signals nothing.
    if (rows[i] == rows_[i]) continue;
    rows_[i] = std::move(rows[i]);
    // Raised before dataChanged, so a view that reads the stamp on the signal gets the new value.
    ++stamps_[i];
    const QModelIndex at = index(static_cast<int>(i));
    // No roles are listed, which in Qt means that all of the row's roles may have changed.
    emit dataChanged(at, at);
  }
}

// ---- The page -----------------------------------------------------------------------------------

SchedulePageModel::SchedulePageModel(QObject* parent) : TeamScreen(parent), rows_(new ScheduleRows(this)) {
  use_failure_words_of(team_failure_words);
  // The cast gives null when the running application is not a GUI one; the model then works
  // without refreshing on return.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Passing this as the context ends the connection with the model, so the lambda cannot run on
    // a destroyed page.
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // The reads start once the user's rights say the schedule may be read.
    if (can("hr.schedule.read") != readable_) refresh_reads();
    emit rosterChanged();
  });
}

std::string SchedulePageModel::fmt_date(const std::string& date) const { return date_text_in(container(), date); }

// A change that stays inside the business keeps the week, the picked branch and the coverage
// switch.
void SchedulePageModel::scope_changed(bool organisation) {
  // Another business starts over on this week, with no branch picked.
  if (organisation) {
    // An empty week is the sign for reload() to take the current one.
    week_.clear();
    chosen_branch_.reset();
    coverage_ = false;
    // Without this, the next reload() could still recall the week and branch of the business just
    // left. remember() then overwrites the stored values as well.
    restored_ = true;
    remember();
  }
}

// The branch set for the whole screen wins over the one picked on this page, which wins over the
// first in the list. The result is empty until the list is known, and callers treat empty as
// "nothing to read or write yet".
std::string SchedulePageModel::effective_branch() const {
  if (!branch().empty()) return branch();
  if (chosen_branch_) return *chosen_branch_;
  if (branches_ && !branches_->empty()) return branches_->front().id;
  return {};
}

void SchedulePageModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["week"] = week_;
  // Only a real pick is stored. The fallback to the first branch is written as empty text, so it
  // does not turn into a choice.
  values["branch"] = chosen_branch_.value_or("");
  values["coverage"] = coverage_;
  container()->read(dashListMemoryProvider)->remember(kScheduleMemoryKey, values);
}

// Starts the page's reads afresh. What was read for the previous branch and week is dropped first,
// so its figures cannot appear under the new heading, while branches_ is kept because the branch
// list does not depend on the week. Reads that need a right or a branch are set up only when it is
// there.
void SchedulePageModel::reload() {
  roster_.reset();
  upcoming_.reset();
  suggestions_.reset();
  suggestions_error_.clear();
  // The index is built from a pointer to roster_, so it is replaced whenever roster_ is.
  index_ = RosterIndex(nullptr, "");
  load_error_.clear();
  branches_error_.clear();
  if (container() == nullptr) return;
  // Recalled once per model; after that the members are newer than the memory and must not be
  // overwritten by it.
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kScheduleMemoryKey);
    // The recalled day is brought back to the start of its week, and a text that yields no week
    // start is ignored.
    if (auto w = memo.string("week"); w && week_start_of(*w)) week_ = *week_start_of(*w);
    if (auto b = memo.string("branch")) chosen_branch_ = *b;
    coverage_ = memo.get_or<bool>("coverage", false);
  }
  if (week_.empty()) week_ = week_start_of(today_iso()).value_or(today_iso());
  emit_once_read(&SchedulePageModel::weekChanged);
  // Keeps the answer this load was based on. The permissions handler compares against it and
  // starts the reads again only when it differs.
  readable_ = can("hr.schedule.read");
  // Without the right no read is set up, yet the rebuild still runs so that the header matches the
  // week.
  if (!readable_) {
    build_after_reads(&SchedulePageModel::rebuild);
    return;
  }
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Taken before branches_ changes, so the test further down can tell that a branch has become
    // known just now.
    const bool had_branch = !effective_branch().empty();
    // The list is kept a while and read again during a visit: a read that
    // answers the same list changes nothing shown, and the rows are not made again.
    const QString error = v.has_error() && !v.has_value() && !v.retrying ? q(team_error_text(v.error, container())) : QString();
    // Unchanged means the same error text and either no value or a list equal to the one held. A
    // value that holds no list does not count as unchanged and goes on to the rebuild.
    if (error == branches_error_ && (!v.has_value() || (*v.value && branches_ == **v.value))) return;
    if (v.has_value() && *v.value) {
      branches_ = **v.value;
      // A remembered branch that is gone is let go.
      if (chosen_branch_ && std::none_of(branches_->begin(), branches_->end(),
                                         [&](const BranchRecord& b) { return b.id == *chosen_branch_; })) {
        chosen_branch_.reset();
        // Stored at once, or the next visit would recall the missing branch again.
        remember();
      }
    }
    branches_error_ = error;
    // On a first visit the page has no branch, so the roster reads below were not set up. When the
    // list arrives with A and B, the effective branch goes from empty to A, and the reads have to
    // be set up again to include A's week.
    if (!had_branch && !effective_branch().empty()) {
      refresh_reads();
      return;
    }
    build_after_reads(&SchedulePageModel::rebuild);
  });
  const std::string b = effective_branch();
  if (b.empty()) {
    build_after_reads(&SchedulePageModel::rebuild);
    return;
  }
  // The key runs from the first day to six days later, seven days in all. retry(), resumed() and
  // warm_week() build the same key and reach this read only while they agree with it.
  watch(scheduleRosterProvider, RosterKey{b, week_, add_days(week_, 6)}, [this, b](const AsyncValue<api::RosterView>& v) {
    // Noted before the new value is stored: a failure with no earlier roster fills the page
    // through load_error_, while one with a roster on screen becomes a notice.
    const bool had = roster_.has_value();
    if (v.has_value()) {
      roster_ = *v.value;
      // Must follow the assignment above, since the index looks into the roster just stored.
      index_ = RosterIndex(&*roster_, b);
    }
    load_error_.clear();
    // The page-wide error is for a read that has nothing to show and is not trying again; during a
    // retry the page keeps its loading state.
    if (v.has_error() && !v.has_value() && !v.retrying) load_error_ = q(team_error_text(v.error, container()));
    // A failed refetch keeps the week on screen and says so.
    if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, q(team_error_text(v.error, container())));
    loading_ = v.loading;
    // Only a finished read with a value moves this time, which resumed() uses to judge whether a
    // refresh is due.
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    build_after_reads(&SchedulePageModel::rebuild);
  });
  // Suggestions are read only for those who may edit.
  if (can("hr.schedule.edit")) {
    follow(scheduleSuggestionsProvider, SuggestionsKey{b, week_}, [this](const AsyncValue<std::vector<api::Suggestion>>& v) {
      const bool had = suggestions_.has_value();
      if (v.has_value()) suggestions_ = *v.value;
      suggestions_error_.clear();
      if (v.has_error() && !v.has_value() && !v.retrying) suggestions_error_ = q(team_error_text(v.error, container()));
      if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, q(team_error_text(v.error, container())));
      emit_once_read(&SchedulePageModel::rosterChanged);
    });
  }
  // This second range starts today and does not follow the week on screen, so coming holidays show
  // even while an old week is open.
  const std::string today = today_iso();
  follow(scheduleRosterProvider, RosterKey{b, today, add_days(today, 45)}, [this](const AsyncValue<api::RosterView>& v) {
    // A failure is passed over here: holidays() can still draw on the shown week's own roster.
    if (v.has_value()) upcoming_ = *v.value;
    // The coming days feed the holiday banner only; the week's rows stay as they are.
    emit_once_read(&SchedulePageModel::rosterChanged);
  });
}

void SchedulePageModel::rebuild() {
  // While a week is read (the page shows its placeholder) the rows of the last
  // week stay in the list: the next week's rows then change in place, and the
  // grid keeps its rows and cells instead of making all of them again.
  rebuild_week_parts();
  if (!roster_) {
    emit_once_read(&SchedulePageModel::rosterChanged);
    return;
  }
  std::vector<QVariantMap> rows;
  {
    const auto days = week_days(week_);
    // The words are looked up once for the whole grid rather than in each cell: 20 people over
    // seven days make 140 cells.
    CellWords words;
    words.branch = effective_branch();
    for (const auto& d : days) words.dates[d] = fmt_date(d);
    words.off = text("kelmo.off");
    words.day_off_set = text("kelmo.dayOffSet");
    words.morning = text("kelmo.prefers_morning");
    words.evening = text("kelmo.prefers_evening");
    words.by_manager = text("kelmo.setByManager");
    words.on_leave = text("kelmoOps.onLeave");
    words.next_day = text("staff.endsNextDay");
    words.edited = text("kelmo.edited");
    words.changed = text("kelmo.changedAfterPublish");
    // Filled in the Sunday-first order of the keys, which the day numbers below rely on.
    for (const char* key : kScheduleDayKeys) words.day_names.push_back(text(key));
    rows.reserve(roster_->staff.size());
    for (const auto& p : roster_->staff) {
      std::vector<std::string> prefs;
      if (p.pref_time == "morning") prefs.push_back(words.morning);
      if (p.pref_time == "evening") prefs.push_back(words.evening);
      if (!p.cant_work_days.empty()) {
        std::vector<std::string> names;
        // A day number outside 0 to 6 adds an empty name instead of reading past the seven words.
        for (int64_t d : p.cant_work_days) names.push_back(d >= 0 && d <= 6 ? words.day_names[static_cast<size_t>(d)] : std::string());
        prefs.push_back(text("kelmo.cantWork", args1("days", join(names, ", "))));
      }
      if (p.prefs_set_by == "manager") prefs.push_back(words.by_manager);
      // A row is tall when it has a preferred time or days off limits; the manager mark alone does
      // not make it so.
      const bool tall = p.pref_time.has_value() || !p.cant_work_days.empty();
      QVariantList cells;
      for (const auto& d : days) cells.append(cell_of(p, d, words));
      // ScheduleRows::data() reads these keys by name, and ScheduleRows::set() matches people by
      // "id".
      rows.push_back(QVariantMap{{"id", q(p.employee_id)},
                                 {"name", q(p.name)},
                                 {"prefs", q(join(prefs, " \u00b7 "))},
                                 {"tall", tall},
                                 {"cells", cells}});
    }
  }
  rows_->set(std::move(rows));
  emit_once_read(&SchedulePageModel::rosterChanged);
}

QString SchedulePageModel::times_text(const std::string& start, const std::string& end) const {
  // A shift into the next day is marked beside the times by the cell ("nextDay").
  // A narrow cell puts the run on two lines after its dash: each time keeps
  // its AM/PM mark beside it (a space that does not break).
  QString run = q(clock_run(format_in(container()), start, end));
  const QString dash = QStringLiteral(" \u2013 ");
  // Text without this dash is kept as one piece, with all its plain spaces made unbreakable.
  const qsizetype at = run.indexOf(dash);
  QString head = at < 0 ? run : run.left(at), tail = at < 0 ? QString() : run.mid(at + dash.size());
  head.replace(QLatin1Char(' '), QChar(0x00A0));
  tail.replace(QLatin1Char(' '), QChar(0x00A0));
  // For "9:00 AM – 5:00 PM" the one plain space left is the one after the dash, so a narrow cell
  // can break only there, giving "9:00 AM –" over "5:00 PM".
  return at < 0 ? head : head + QChar(0x00A0) + QStringLiteral("\u2013 ") + tail;
}

// Builds one person's day from three lookups in the index: shifts of this roster, shifts listed as
// elsewhere, and warnings. Each shift is written twice, as an entry to draw and as a sentence in
// said, so a new mark has to be added in both places.
QVariantMap SchedulePageModel::cell_of(const api::RosterPerson& p, const std::string& date, const CellWords& words) const {
  const auto& shifts = index_.shifts_of(p.employee_id, date);
  const auto& elsewhere = index_.elsewhere_of(p.employee_id, date);
  const auto& warnings = index_.warnings_of(p.employee_id, date);
  const std::string& branch = words.branch;
  // A name that came with the shift is used first, then the one in the branch list, then a general
  // word, so the cell never shows a bare id.
  auto branch_name = [&](const std::string& id, const std::string& given) {
    if (!given.empty()) return given;
    if (branches_)
      for (const auto& b : *branches_)
        if (b.id == id && !b.name.empty()) return b.name;
    return text("kelmoOps.otherBranch");
  };
  // What the day holds as a screen reader says it after the button's name:
  // each shift with its times and marks, else that it holds none or the day
  // off; the plain words, without the marks that order them on screen.
  std::vector<std::string> said;
  const bool arabic = lang() == "ar";
  const std::string comma = arabic ? "، " : ", ";
  // The marks follow the times in a fixed order. The branch name comes in without isolates here,
  // unlike the one drawn in the entry.
  auto say = [&](const std::string& name, const std::string& start, const std::string& end, bool leave,
                 const std::string& at, bool next_day, bool edited, bool changed) {
    std::string s = name + comma + plain_words(clock_run(format_in(container()), start, end));
    if (next_day) s += comma + words.next_day;
    if (!at.empty()) s += comma + text("kelmoOps.atBranch", args1("branch", at));
    if (leave) s += comma + words.on_leave;
    if (edited) s += comma + words.edited;
    if (changed) s += comma + words.changed;
    said.push_back(std::move(s));
  };
  QVariantList entries;
  for (const auto& s : shifts) {
    // The branch is named only when the shift belongs to another one than the page shows.
    entries.append(QVariantMap{
        {"name", q(s.shift_name)},
        {"leave", s.on_leave},
        {"changed", s.changed},
        {"at", s.branch_id != branch ? q(text("kelmoOps.atBranch", args1("branch", isolate(branch_name(s.branch_id, ""))))) : QString()},
        {"times", times_text(s.start_time, s.end_time)},
        {"nextDay", s.crosses_midnight},
        {"edited", s.times_edited},
        {"elsewhere", false}});
    say(s.shift_name, s.start_time, s.end_time, s.on_leave, s.branch_id != branch ? branch_name(s.branch_id, "") : "",
        s.crosses_midnight, s.times_edited, s.changed);
  }
  // Shifts from the elsewhere list always name their branch, and their leave, changed and edited
  // marks are fixed to false.
  for (const auto& s : elsewhere) {
    entries.append(QVariantMap{{"name", q(s.shift_name)},
                               {"leave", false},
                               {"changed", false},
                               {"at", q(text("kelmoOps.atBranch", args1("branch", isolate(branch_name(s.branch_id, s.branch_name)))))},
                               {"times", times_text(s.start_time, s.end_time)},
                               {"nextDay", s.crosses_midnight},
                               {"edited", false},
                               {"elsewhere", true}});
    say(s.shift_name, s.start_time, s.end_time, false, branch_name(s.branch_id, s.branch_name), s.crosses_midnight, false,
        false);
  }
  QVariantList chips;
  for (const auto& w : warnings) {
    const std::string key = "kelmo.warn_" + w.kind;
    // A warning kind with no text of its own is shown by its raw name, so a new kind still
    // appears.
    const std::string label = words_in(container())->exists(key) ? text(key) : w.kind;
    // The tip sets the minutes against the limit in hours: 3000 minutes with a limit of 2880 is 50
    // hours against 48.
    chips.append(QVariantMap{
        {"label", q(label)},
        {"tip", q(label + ": " + fmt_hours(lang(), w.minutes) + " / " + fmt_hours(lang(), w.limit_minutes))}});
  }
  // Decides the text of a day without shifts in this list. A set day off comes first, even beside
  // a shift elsewhere; the general "off" needs both lists empty. A day with only a shift elsewhere
  // therefore gets no such text.
  std::string empty;
  if (shifts.empty()) {
    if (index_.day_off(p.employee_id, date)) empty = words.day_off_set;
    else if (elsewhere.empty()) empty = words.off;
  }
  // Put at the front because said may already hold shifts elsewhere, and the day off is to be
  // heard before them.
  if (!empty.empty()) said.insert(said.begin(), empty);
  for (const QVariant& chip : chips) said.push_back(chip.toMap().value("tip").toString().toStdString());
  return QVariantMap{{"date", q(date)},
                     {"key", q(cell_key(p.employee_id, date))},
                     {"empty", q(empty)},
                     {"dayOff", shifts.empty() && index_.day_off(p.employee_id, date)},
                     {"entries", entries},
                     {"warnings", chips},
                     {"description", q(plain_words(join(said, arabic ? "؛ " : "; ")))},
                     {"label", q(text("kelmo.editDay", Json::object().add("name", p.name).add("date", words.dates.count(date) ? words.dates.at(date) : fmt_date(date))))}};
}

// A list already read wins over a later error, so a failed refetch leaves the suggestions on
// screen. Without the right to edit or a branch, the section is hidden rather than shown as
// loading.
QString SchedulePageModel::suggestionsState() const {
  if (!canEdit() || effective_branch().empty()) return QStringLiteral("hidden");
  if (!suggestions_) return suggestions_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
  return suggestions_->empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList SchedulePageModel::suggestions() const {
  QVariantList out;
  if (!suggestions_) return out;
  const auto words = words_in(container());
  for (const auto& g : *suggestions_) {
    // A second person makes it a swap, drawn with a two-way arrow; otherwise the arrow leads from
    // the person to the shift. Each name is isolated so that names in different scripts do not
    // reorder the line.
    const std::string title = g.from_employee_name ? isolate(g.employee_name) + " \u2194 " + isolate(*g.from_employee_name)
                                                   : isolate(g.employee_name) + " \u2192 " + isolate(g.shift_name);
    std::string key = g.reason_key;
    // The six characters of "staff." are swapped for "kelmo.": "staff.rest" is looked up as
    // "kelmo.rest". Other keys are used as they come.
    if (key.rfind("staff.", 0) == 0) key = "kelmo." + key.substr(6);
    // If the rewritten key has no text, the reason is shown as it was received. Arguments that are
    // not an object are replaced by an empty one.
    const std::string reason = words->exists(key) ? text(key, g.reason_args.is_object() ? g.reason_args : Json::object()) : g.reason_key;
    std::vector<std::string> parts{fmt_date(g.date), reason};
    if (g.by_default) parts.push_back(text("kelmo.byDefault"));
    const std::string subtitle = join(parts, " \u00b7 ");
    // Keeps the figure and its percent sign in left-to-right order inside a right-to-left line.
    const std::string confidence = ltr(std::to_string(g.confidence) + "%");
    out.append(QVariantMap{{"id", q(g.id)},
                           {"title", q(title)},
                           {"subtitle", q(subtitle)},
                           {"confidence", q(confidence)},
                           {"spoken", q(spoken_line({title, subtitle, confidence}, rightToLeft()))},
                           {"pattern", g.id.rfind("pattern|", 0) == 0},
                           {"busy", busy_ == "g|" + g.id}});
  }
  return out;
}

void SchedulePageModel::decideSuggestion(const QString& id, bool accept) {
  const std::string b = effective_branch();
  if (container() == nullptr || b.empty() || id.isEmpty()) return;
  api::DecideSuggestion body;
  body.accept = accept;
  body.branch_id = b;
  body.id = id.toStdString();
  // suggestions() compares busy_ with "g|" and the id, so this key must be formed the same way for
  // the right item to show as busy.
  run("g|" + body.id, api().staff().decide_suggestion(body), accept ? "kelmo.suggestionAccepted" : "kelmo.suggestionRejected");
}

// Gives title and body only for an id with the "pattern|" prefix that is still in the list;
// otherwise the map is empty.
QVariantMap SchedulePageModel::patternTexts(const QString& id) const {
  if (!suggestions_ || !id.startsWith(QStringLiteral("pattern|"))) return {};
  for (const auto& g : *suggestions_)
    if (q(g.id) == id)
      return {{"title", qtext("kelmo.patternTitle", args1("name", g.employee_name))}, {"body", qtext("kelmo.patternHint")}};
  return {};
}

void SchedulePageModel::retrySuggestions() {
  if (container() == nullptr || effective_branch().empty()) return;
  container()->invalidate(scheduleSuggestionsProvider, SuggestionsKey{effective_branch(), week_}.key_text());
}

QString SchedulePageModel::weekRange() const {
  if (week_.empty()) return {};
  return q(fmt_date(week_) + " \u2013 " + fmt_date(add_days(week_, 6)));
}

// The whole weeks between the shown week and the current one choose the wording. Minus 3 becomes
// "weeks ago" with a count of 3, and because 0, 1 and minus 1 are taken first, the last line only
// sees counts of 2 and up.
QString SchedulePageModel::relativeLabel() const {
  if (week_.empty()) return {};
  const int64_t n = weeks_from_now(week_, today_iso());
  if (n == 0) return qtext("kelmoOps.thisWeek");
  if (n == 1) return qtext("kelmoOps.nextWeek");
  if (n == -1) return qtext("kelmoOps.lastWeek");
  if (n <= -2) return qtext("kelmoOps.weeksAgo", args1("count", -n));
  return qtext("kelmoOps.inWeeks", args1("count", n));
}

bool SchedulePageModel::thisWeek() const { return !week_.empty() && weeks_from_now(week_, today_iso()) == 0; }

// The order of the tests matters. A failed branch list counts only while no list is held; with no
// list and no error the page is loading; "noBranch" is left for a list that was read and yields no
// branch.
QString SchedulePageModel::state() const {
  const std::string b = effective_branch();
  if (b.empty() && !branches_ && !branches_error_.isEmpty()) return QStringLiteral("branchesError");
  if (!b.empty() || !branches_) {
    if (!load_error_.isEmpty() && !roster_) return QStringLiteral("error");
    if (!roster_) return QStringLiteral("loading");
    return roster_->staff.empty() ? QStringLiteral("noStaff") : QStringLiteral("grid");
  }
  return QStringLiteral("noBranch");
}

bool SchedulePageModel::published() const {
  // The weeks are compared as text, so week_ must be the week's first day in the form the roster
  // uses.
  return roster_ && std::find(roster_->published_weeks.begin(), roster_->published_weeks.end(), week_) !=
                        roster_->published_weeks.end();
}

QString SchedulePageModel::statusLine() const {
  if (published()) {
    const int64_t changed = index_.changed_days();
    return changed < 1 ? qtext("kelmoOps.publishedHint") : qtext("kelmoOps.publishedChanged", args1("count", changed));
  }
  return canPublish() ? qtext("kelmoOps.draftHint") : qtext("kelmoOps.draftHintNoRight");
}

QVariantList SchedulePageModel::branchOptions() const {
  QVariantList out;
  // There is nothing to choose when the screen's branch is already set or when fewer than two
  // branches are known.
  if (!branch().empty() || !branches_ || branches_->size() < 2) return out;
  for (const auto& b : *branches_) out.append(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  return out;
}

QString SchedulePageModel::warningsNote() const {
  if (!roster_ || roster_->warnings.empty()) return {};
  return qtext(roster_->limits_unconfirmed ? "kelmo.warningsUnconfirmed" : "kelmo.warningsNote");
}

// Each part is built anew but replaced and signalled only if it differs, so a view is not made to
// redo an equal header or row. run() calls this too, since the open row carries busy flags.
void SchedulePageModel::rebuild_week_parts() {
  if (QVariantList h = make_header(); h != header_) {
    header_ = std::move(h);
    emit headerChanged();
  }
  if (QVariantList o = make_open_row(); o != open_row_) {
    open_row_ = std::move(o);
    emit openRowChanged();
  }
}

// Needs only the week, so the day names and dates can stand while the roster is still loading.
QVariantList SchedulePageModel::make_header() const {
  QVariantList out;
  if (week_.empty()) return out;
  const std::string today = today_iso();
  for (const auto& d : week_days(week_))
    out.append(QVariantMap{{"day", qtext(kShortKeys[weekday_of(d)])}, {"date", q(fmt_date(d))}, {"today", d == today}});
  return out;
}

// The column counts from 0 at the first day shown; minus 1 means that today lies outside this week
// or that no week is set.
int SchedulePageModel::todayColumn() const {
  if (week_.empty()) return -1;
  const auto days = week_days(week_);
  const auto it = std::find(days.begin(), days.end(), today_iso());
  return it == days.end() ? -1 : static_cast<int>(it - days.begin());
}

// Makes one entry for each day of the week. Chips are the open shifts already posted for that
// date, and offers are the work shifts that could be posted on it.
QVariantList SchedulePageModel::make_open_row() const {
  QVariantList out;
  if (!roster_) return out;
  for (const auto& d : week_days(week_)) {
    QVariantList chips;
    for (const auto& o : roster_->open_shifts) {
      if (o.on_date != d) continue;
      std::string label = isolate(o.shift_name);
      if (o.claimed_by_name) label += " \u00b7 " + isolate(*o.claimed_by_name);
      chips.append(QVariantMap{
          {"id", q(o.id)},
          {"label", q(label)},
          // As a reader is handed it, with its day: the chip stands in the day's column.
          {"spoken", q(spoken_line({label, fmt_date(o.on_date)}, rightToLeft()))},
          {"claimed", o.status == "claimed"},
          {"busy", busy_ == "open|" + o.id},
          {"cancelLabel",
           qtext("kelmo.cancelOpenOf", Json::object().add("shift", o.shift_name).add("date", fmt_date(o.on_date)))}});
    }
    QVariantList offers;
    const int w = weekday_of(d);
    for (const auto& s : index_.work_shifts()) {
      // A shift is offered only on the weekdays it is valid for.
      if (std::find(s.valid_days.begin(), s.valid_days.end(), w) == s.valid_days.end()) continue;
      // The times are asked for by weekday, as one shift may run at different hours on different
      // days.
      const auto [start, end] = block_times_on(s, w);
      offers.append(QVariantMap{{"id", q(s.id)}, {"name", q(s.name)}, {"times", times_text(start, end)}});
    }
    // The day is busy under "open|" plus its date while a post runs; a chip is busy under "open|"
    // plus its id while a cancel runs. The two share a prefix but mark different things.
    out.append(QVariantMap{{"date", q(d)},
                           {"chips", chips},
                           {"offers", offers},
                           {"busy", busy_ == "open|" + d},
                           {"postLabel", qtext("kelmo.postOpenOn", args1("date", fmt_date(d)))}});
  }
  return out;
}

// A holiday decision is sent without a branch, and the right is checked with can_everywhere()
// rather than can().
bool SchedulePageModel::canDecideHolidays() const { return can_everywhere(container(), "hr.rules.edit"); }

QVariantList SchedulePageModel::holidays() const {
  QVariantList out;
  const auto* first = upcoming_ ? &upcoming_->holidays : nullptr;
  const auto* second = roster_ ? &roster_->holidays : nullptr;
  const bool may = canDecideHolidays();
  // Merges the coming days with the shown week, so either read alone is enough to fill the banner.
  for (const auto& h : merge_holidays(first, second)) {
    // A decision other than "holiday" counts as a normal day. With no decision yet, the state
    // depends on whether this user may make one.
    std::string state = h.decision ? (*h.decision == "holiday" ? "holiday" : "normal") : (may ? "decide" : "undecided");
    out.append(QVariantMap{{"date", q(h.on_date)},
                           {"title", q(lang() == "ar" ? h.name_ar : h.name_en)},
                           {"subtitle", qtext("kelmo.holidayHint", args1("date", fmt_date(h.on_date)))},
                           {"state", q(state)},
                           {"busy", busy_ == "h|" + h.on_date}});
  }
  return out;
}

// The other ways to change week end here. An empty or unchanged week is ignored, so a repeated tap
// starts no new read; the new week is remembered before the reads are refreshed.
void SchedulePageModel::set_week(const std::string& week) {
  if (week.empty() || week == week_) return;
  week_ = week;
  remember();
  refresh_reads();
}

void SchedulePageModel::showWeekOf(const QString& date) {
  // The first ten characters are the date part of an ISO date and time, so both forms are
  // accepted. A text without a week start changes nothing.
  if (const auto w = week_start_of(date.left(10).toStdString())) set_week(*w);
}

void SchedulePageModel::stepWeek(int weeks) {
  // Negative numbers go back: minus 2 moves 14 days. The number is widened before the
  // multiplication, so the product cannot overflow an int.
  if (!week_.empty()) set_week(add_days(week_, 7 * static_cast<int64_t>(weeks)));
}

void SchedulePageModel::backToThisWeek() { set_week(week_start_of(today_iso()).value_or("")); }

void SchedulePageModel::chooseBranch(const QString& id) {
  const std::string b = id.toStdString();
  // Compared with the branch in effect, not only the picked one: choosing the first branch while
  // it is shown by default does not store a pick.
  if (b.empty() || b == effective_branch()) return;
  chosen_branch_ = b;
  remember();
  refresh_reads();
}

QString SchedulePageModel::publishTitle() const { return qtext("kelmo.publishTitle", args1("from", fmt_date(week_))); }

// Starts a write and marks it busy under key. There is one busy slot, so a second write takes the
// mark over from the first.
void SchedulePageModel::run(const std::string& key, Future<Done> call, const std::string& success, const Json& args) {
  busy_ = key;
  // The open-shifts row shows which of its posts and cancels is under way.
  rebuild_week_parts();
  emit rosterChanged();
  auto clear = [this, key](auto&&...) {
    // Only the owner of the mark may clear it. If "publish" is under way and "open|7" starts, the
    // end of the publish finds another key and leaves the cancel shown as busy.
    if (busy_ == key) busy_.clear();
    rebuild_week_parts();
    emit rosterChanged();
  };
  // Success and failure both clear the mark, so a failed write does not leave its button busy.
  write<Done>(worded(std::move(call), team_words(container())), {kStaffPath}, [clear](const Done&) { clear(); },
              WriteNotice{success, args}, [clear](std::exception_ptr) { clear(); });
}

void SchedulePageModel::publish(const QString& week) {
  const std::string b = effective_branch();
  if (container() == nullptr || b.empty() || week.isEmpty()) return;
  api::PublishWeek body;
  body.branch_id = b;
  // The week sent is the caller's argument, not week_, so what was asked about is what is
  // published even if the page has moved on.
  body.week_start = week.toStdString();
  run("publish", api().staff().publish(body), "kelmo.published");
}

void SchedulePageModel::decideHoliday(const QString& date, const QString& decision) {
  // Any other decision text is dropped here without a call.
  if (container() == nullptr || (decision != "holiday" && decision != "dismissed")) return;
  api::HolidayDecision body;
  body.decision = decision.toStdString();
  // run() takes a Future<Done>, so the returned holiday view is reduced to a plain completion.
  auto call = api().staff().decide_holiday(body, date.toStdString()).then([](const api::HolidayView&) { return Done{}; });
  run("h|" + date.toStdString(), std::move(call), decision == "holiday" ? "kelmo.holidaySet" : "kelmo.holidayDismissed");
}

void SchedulePageModel::postOpen(const QString& date, const QString& workShiftId) {
  const std::string b = effective_branch();
  if (container() == nullptr || b.empty()) return;
  api::PostOpenShift body;
  body.branch_id = b;
  body.on_date = date.toStdString();
  body.work_shift_id = workShiftId.toStdString();
  auto call = api().staff().post_open_shift(body).then([](const api::OpenShift&) { return Done{}; });
  // The notice depends on whether the shown week is published at the moment of posting. The key
  // uses the date, as a new post has no id yet.
  run("open|" + body.on_date, std::move(call), published() ? "kelmo.openPosted" : "kelmo.openPostedUnpublished");
}

void SchedulePageModel::cancelOpen(const QString& id) {
  if (container() == nullptr || id.isEmpty()) return;
  run("open|" + id.toStdString(), api().staff().cancel_open_shift(id.toStdString()), "kelmo.openCancelled");
}

// Texts for confirming a cancel. When someone has claimed the shift the body names that person; an
// id no longer in the roster gives an empty map.
QVariantMap SchedulePageModel::cancelOpenTexts(const QString& id) const {
  if (!roster_) return {};
  for (const auto& o : roster_->open_shifts) {
    if (q(o.id) != id) continue;
    const QString title = qtext("kelmo.cancelOpenTitle", Json::object().add("shift", o.shift_name).add("date", fmt_date(o.on_date)));
    const QString body = o.claimed_by_name ? qtext("kelmo.cancelOpenClaimed", args1("name", *o.claimed_by_name))
                                           : qtext("kelmo.cancelOpenHint");
    return {{"title", title}, {"body", body}};
  }
  return {};
}

// Repeats the read that holds the page up: without a branch that is the branch list, otherwise the
// week's roster.
void SchedulePageModel::retry() {
  if (container() == nullptr) return;
  const std::string b = effective_branch();
  if (b.empty()) {
    container()->invalidate(branchesProvider);
    return;
  }
  container()->invalidate(scheduleRosterProvider, RosterKey{b, week_, add_days(week_, 6)}.key_text());
}

void SchedulePageModel::refetch() {
  if (container() == nullptr) return;
  container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

// Switching coverage refreshes no reads here; the new value is remembered and announced through
// weekChanged.
void SchedulePageModel::setCoverage(bool on) {
  if (on == coverage_) return;
  coverage_ = on;
  remember();
  emit weekChanged();
}

void SchedulePageModel::resumed() {
  // Coming back to the application soon after a load need not read everything again, so the time
  // of the last finished roster read is checked first.
  if (!due_on_return(container(), loaded_at_ms_)) return;
  const std::string b = effective_branch();
  if (b.empty()) return;
  // The week, the coming days, the suggestions and the fairness figures; the coverage stays.
  const std::string today = today_iso();
  container()->invalidate(scheduleRosterProvider, RosterKey{b, week_, add_days(week_, 6)}.key_text());
  container()->invalidate(scheduleRosterProvider, RosterKey{b, today, add_days(today, 45)}.key_text());
  container()->invalidate(scheduleSuggestionsProvider, SuggestionsKey{b, week_}.key_text());
  // Fairness figures are kept by month, so the shown week is turned into its month for the key.
  container()->invalidate(scheduleFairnessProvider, MonthKey{month_of(week_)}.key_text());
  container()->invalidate(scheduleFairnessAuditsProvider);
}

void SchedulePageModel::go(const QString& path) {
  if (container() != nullptr) container()->notifier(routerLocationProvider).go(path.toStdString());
}

void SchedulePageModel::warm(const QString& path) {
  if (container()) warm_route(*container(), path.toStdString());
}

// Reads a week ahead of time under the keys reload() will use, so that opening it can find the
// answer already there. Each read is made only with its right, and an empty branch or week does
// nothing.
void SchedulePageModel::warm_week(const std::string& branch, const std::string& week) {
  if (container() == nullptr || branch.empty() || week.empty() || !can("hr.schedule.read")) return;
  prefetch(*container(), scheduleRosterProvider, RosterKey{branch, week, add_days(week, 6)});
  if (can("hr.schedule.edit")) prefetch(*container(), scheduleSuggestionsProvider, SuggestionsKey{branch, week});
  if (can("hr.roster.settings")) prefetch(*container(), scheduleFairnessProvider, MonthKey{month_of(week)});
}

// With thisWeek set, the number of weeks is ignored and the current week is warmed; otherwise the
// target is counted from the week on screen, as stepWeek() does.
void SchedulePageModel::warmWeek(int weeks, bool thisWeek) {
  if (week_.empty()) return;
  const std::string week = thisWeek ? week_start_of(today_iso()).value_or("") : add_days(week_, 7 * static_cast<int64_t>(weeks));
  warm_week(effective_branch(), week);
}

// Warms what chooseBranch() would lead to: the same week in the other branch, its coming 45 days,
// and the coverage only while that is switched on.
void SchedulePageModel::warmBranch(const QString& id) {
  const std::string b = id.toStdString();
  if (container() == nullptr || b.empty() || !can("hr.schedule.read")) return;
  warm_week(b, week_);
  const std::string today = today_iso();
  prefetch(*container(), scheduleRosterProvider, RosterKey{b, today, add_days(today, 45)});
  if (coverage_ && can("hr.schedule.edit")) prefetch(*container(), scheduleCoverageProvider, CoverageKey{b});
}

void SchedulePageModel::warmPreferences(const QString& employeeId) {
  if (container() == nullptr || employeeId.isEmpty()) return;
  prefetch(*container(), schedulePreferenceLogProvider, EmployeeKey{employeeId.toStdString()});
}

void SchedulePageModel::warmCoverage() {
  const std::string b = effective_branch();
  // With coverage already on there is nothing to prepare; this is for the moment before it is
  // switched on.
  if (container() == nullptr || coverage_ || b.empty() || !can("hr.schedule.edit")) return;
  prefetch(*container(), scheduleCoverageProvider, CoverageKey{b});
}

}  // namespace palvo::app::team
