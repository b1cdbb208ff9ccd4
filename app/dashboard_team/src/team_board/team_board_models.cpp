/*
 * Feeds the board page and its two dialogs from shared reads, and sends their writes. The board's
 * reload() subscribes to the reads; each callback stores the newest value and its loading or
 * failed flag, then announces boardChanged, and the getters build their lists afresh from that
 * state. A dialog must first be given its record, through openFor() or the open function behind
 * it, before a send does anything. Writes lead back to the staff reads, by invalidating them or by
 * naming the staff path, and that is how a handled flag or a punch reaches the board. The sending
 * flag in each dialog keeps a second write from starting while one is out.
 */
#include "team_board_models.h"

#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"
#include "../payroll/payroll_logic.h"
#include "../payroll/payroll_page_model.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "../shared/team_screen.h"

#include <QMetaObject>

namespace palvo::app::team {

namespace team_board_view {

std::string board_failure(const std::exception_ptr& error, Container* c) { return team_error_text(error, c); }

}  // namespace team_board_view

using namespace team_board_view;

// ---- The board ---------------------------------------------------------------------------------

TeamBoardModel::TeamBoardModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(team_failure_words);
  // Its reads follow nothing the page sets on it: a page opened over reads
  // at hand is made once with them.
  attach_as_made();
  // reload() picks its reads by the user's rights, so a change of rights has to run the
  // subscriptions again and not just repaint.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
  // Told with the reads' answers while the page attaches (the language is
  // told then too): the board's lists are made once, not first empty.
  connect(this, &ScreenModel::languageChanged, this, [this] { emit_once_read(&TeamBoardModel::boardChanged); });
}

// No branch chosen becomes nullopt and not an empty string, so the API call gets no branch at all.
// The watches, retries and polls all build their key here, which keeps them on the same cached
// entry.
BoardBranchKey TeamBoardModel::branch_key() const {
  return BoardBranchKey{branch().empty() ? std::nullopt : std::optional<std::string>(branch())};
}

// Without a container the time is the epoch, so a punch window that opens at any later time counts
// as closed.
DateTime TeamBoardModel::now() const {
  const int64_t ms = container() != nullptr ? container()->clock().now_ms() : 0;
  return DateTime(std::chrono::milliseconds(ms));
}

// Sets up every subscription of the board and runs again on a change of rights or of the business
// day. Old error texts go first, while values already read stay, so the lists need not turn empty
// during a new read.
void TeamBoardModel::reload() {
  presence_error_.clear();
  flags_error_.clear();
  if (container() == nullptr) return;
  // Stamps the time only while no stamp is held, and only once presence or flags have a value, so
  // a first read that fails leaves it unset. resumed() passes the stamp on to decide whether the
  // reads are due again.
  auto note_refresh = [this] {
    if (!refreshed_at_ms_ && container() != nullptr && (presence_ || flags_)) refreshed_at_ms_ = container()->clock().now_ms();
  };
  if (can("hr.attendance.read")) {
    watch(teamPresenceProvider, branch_key(), [this, note_refresh](const AsyncValue<api::TeamPresence>& v) {
      // The stored value is replaced only when a new one arrives. After a failed read the earlier
      // presence therefore remains, and the getters go on showing it in place of an error.
      if (v.has_value()) presence_ = *v.value;
      presence_failed_ = failure_shown(v.has_value(), v.has_error(), v.retrying, v.error);
      presence_error_ = presence_failed_ ? q(board_failure(v.error, container())) : QString();
      presence_loading_ = v.loading;
      note_refresh();
      // Today's records follow the business day the presence names.
      if (presence_ && can_punch() && presence_->business_date != records_day_) {
        // The day is stored before the new run is queued. The presence callback that follows then
        // finds the same day and does not queue another, which would otherwise repeat without end.
        records_day_ = presence_->business_date;
        // Queued, so the subscriptions are rebuilt from the event loop and not from inside the
        // callback of one of them.
        QMetaObject::invokeMethod(this, [this] { refresh_reads(); }, Qt::QueuedConnection);
      }
      emit_once_read(&TeamBoardModel::boardChanged);
    });
    watch(teamFlagsProvider, branch_key(), [this, note_refresh](const AsyncValue<std::vector<api::AttendanceFlag>>& v) {
      if (v.has_value()) flags_ = *v.value;
      flags_failed_ = failure_shown(v.has_value(), v.has_error(), v.retrying, v.error);
      flags_error_ = flags_failed_ ? q(board_failure(v.error, container())) : QString();
      flags_loading_ = v.loading;
      note_refresh();
      emit_once_read(&TeamBoardModel::boardChanged);
    });
    // On the first pass the day is still empty and this is skipped. Presence then names the day,
    // reload() runs again, and the records are followed for that day and branch.
    if (can_punch() && !records_day_.empty()) {
      follow(teamTodayRecordsProvider, BoardDayKey{branch_key().branch_id, records_day_},
             [this](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
               if (v.has_value()) records_ = *v.value;
               records_loading_ = v.loading;
               emit_once_read(&TeamBoardModel::boardChanged);
             });
    }
  } else {
    // Without the read right neither read is watched here and both count as loading, so fetching()
    // reports true.
    presence_loading_ = flags_loading_ = true;
  }
  // Kept loaded while the board is open, for its dialogs.
  if (!org().empty()) {
    // For these three reads only the loading flags are kept, which fetching() adds up. Their
    // values are not stored in this model.
    follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
      employees_loading_ = v.loading;
      emit_once_read(&TeamBoardModel::boardChanged);
    });
    follow(staffWorkShiftsProvider, std::string(), [this](const AsyncValue<std::vector<api::WorkShift>>& v) {
      shifts_loading_ = v.loading;
      emit_once_read(&TeamBoardModel::boardChanged);
    });
    follow(staffAttendanceSettingsProvider, std::string(), [this](const AsyncValue<api::AttendanceSettings>& v) {
      settings_loading_ = v.loading;
      emit_once_read(&TeamBoardModel::boardChanged);
    });
  }
}

bool TeamBoardModel::fetching() const {
  // The records count only while they are being followed. A loading flag left over from before the
  // punch right was lost would otherwise keep the board busy.
  const bool records = can_punch() && !records_day_.empty() && records_loading_;
  return presence_loading_ || flags_loading_ || records || employees_loading_ || shifts_loading_ || settings_loading_;
}

// One record marked closed is enough to close the month for the whole board. Records not read yet,
// or without the mark, count as open.
bool TeamBoardModel::month_closed() const {
  if (!records_) return false;
  for (const auto& r : *records_)
    if (r.month_closed.value_or(false)) return true;
  return false;
}

// A flag is open while its resolution is absent or empty. The order of the read is kept, and flags
// not read yet give an empty list, so callers that must tell "none" from "not read" check flags_
// themselves.
std::vector<api::AttendanceFlag> TeamBoardModel::open_flags() const {
  std::vector<api::AttendanceFlag> out;
  if (flags_)
    for (const auto& f : *flags_)
      if (!f.resolution || f.resolution->empty()) out.push_back(f);
  return out;
}

// Each card is in one of three states: a figure, a dash while its read is awaited, or a dash
// marked failed. If 7 people were present and the next read fails, the card still shows 7 and is
// neither loading nor failed, because the old value is held.
QVariantList TeamBoardModel::stats() const {
  const bool presence_waits = !presence_ && !presence_failed_;
  const bool flags_waits = !flags_ && !flags_failed_;
  auto number = [&](std::optional<int64_t> v) {
    if (!v) return std::string("—");
    return container() != nullptr ? container()->read(formatProvider).fmt_number(static_cast<double>(*v)) : std::to_string(*v);
  };
  // A figure whose read failed, with nothing read before, says it could not be read.
  auto card = [&](const char* key, const char* label, const char* icon, const char* tone, std::optional<int64_t> v, bool waits) {
    return QVariantMap{{"key", key}, {"label", qtext(label)}, {"icon", icon}, {"tone", tone}, {"text", q(number(v))},
                       {"loading", waits}, {"failed", !v && !waits}};
  };
  // Takes the member to read as a pointer, so the three presence cards share one test for a
  // presence not read yet.
  auto of = [&](int64_t api::TeamPresence::*field) -> std::optional<int64_t> {
    if (!presence_) return std::nullopt;
    return (*presence_).*field;
  };
  std::optional<int64_t> open;
  // Stays unset until the flags are read, so that an unread list shows a dash and not a count of
  // 0.
  if (flags_) open = static_cast<int64_t>(open_flags().size());
  return {card("in", "kelmo.stateIn", "users-round", "success", of(&api::TeamPresence::present), presence_waits),
          card("late", "kelmo.stateLate", "clock-3", "warning", of(&api::TeamPresence::late), presence_waits),
          card("absent", "kelmo.stateAbsent", "circle-alert", "danger", of(&api::TeamPresence::absent), presence_waits),
          card("flags", "kelmo.openFlags", "shield-alert", "neutral", open, flags_waits)};
}

// An error shows only when no flags are held. With an earlier list in hand the state stays "rows"
// or "empty", even after a failed read.
QString TeamBoardModel::flagsState() const {
  if (flags_failed_ && !flags_) return "error";
  if (!flags_) return "loading";
  return open_flags().empty() ? "empty" : "rows";
}

// Builds one row for each open flag. The rows are listed without the edit right too, but are then
// not pressable.
QVariantList TeamBoardModel::flagRows() const {
  QVariantList out;
  const bool may_edit = can("hr.attendance.edit");
  for (const auto& f : open_flags()) {
    const FlagMeta meta = flag_meta(f.kind);
    const std::string when =
        container() != nullptr ? container()->read(formatProvider).fmt_date_time(LooseValue(f.detected_at)) : "—";
    std::string subtitle = when;
    // Zero minutes adds nothing. With 25 minutes away, the line is the time of detection, a dot,
    // and the worded 25 minutes.
    if (f.minutes_away != 0) subtitle += " · " + text("kelmo.minutesAway", args({{"m", Json(f.minutes_away)}}));
    out.append(QVariantMap{{"id", q(f.id)},
                           {"title", q(joined_line({f.employee_name, text(meta.label_key)}, lang() == "ar"))},
                           {"subtitle", q(subtitle)},
                           {"icon", q(meta.icon)},
                           {"pressable", may_edit}});
  }
  return out;
}

// A presence that arrived with no rows reads as "loading". "nobody" needs at least one row, with
// none of them rostered: two people off with 0 minutes and no check-in give "nobody", and a
// check-in by either gives "rows".
QString TeamBoardModel::presenceState() const {
  if (presence_failed_ && !presence_) return "error";
  if (!presence_ || presence_->rows.empty()) return "loading";
  return anyone_rostered(presence_->rows) ? "rows" : "nobody";
}

// Shows the time in the zone the presence names, so a viewer elsewhere sees the same clock time.
// With no zone given, the formatter receives none.
std::string TeamBoardModel::fmt_time(const std::optional<DateTime>& at) const {
  if (!at) return "";
  if (container() != nullptr) {
    std::optional<std::string> zone;
    if (presence_ && presence_->timezone) zone = presence_->timezone;
    return container()->read(formatProvider).fmt_time(LooseValue(*at), zone);
  }
  return "";
}

QString TeamBoardModel::presenceTitle() const {
  // The day in the program's date form, as every other date reads.
  const std::string day =
      presence_ && !presence_->business_date.empty() ? date_text_in(container(), presence_->business_date) : "";
  return q(joined_line({text("kelmo.rightNow"), day}, lang() == "ar"));
}

// Builds one row for each person, combining three sources: the presence row, the clock time for
// the punch window, and today's records for covers and the closed month. The clock is read once,
// so all rows are judged at the same moment.
QVariantList TeamBoardModel::presenceRows() const {
  QVariantList out;
  if (!presence_) return out;
  const DateTime at = now();
  // A closed month withdraws the punch button from every row, whatever the person's state.
  const bool punching = can_punch() && !month_closed();
  const std::vector<api::AttendanceRecord> none;
  // Until the records are read an empty list stands in, so no cover is found and the month counts
  // as open.
  const auto& records = records_ ? *records_ : none;
  for (const auto& r : presence_->rows) {
    std::vector<std::string> parts;
    if (r.branch_name && !r.branch_name->empty()) parts.push_back(*r.branch_name);
    if (r.check_in_at) parts.push_back(text("kelmo.inAt", args({{"time", Json(fmt_time(r.check_in_at))}})));
    if (r.late_minutes > 0) {
      // The formatter takes milliseconds: 12 minutes late becomes 720000. Without a container the
      // minutes go to the plain hours text.
      const std::string late = container() != nullptr ? container()->read(formatProvider).fmt_elapsed_ms(r.late_minutes * 60000)
                                                      : fmt_hours(lang(), r.late_minutes);
      parts.push_back(text("kelmo.lateBy", args({{"m", Json(late)}})));
    }
    std::string subtitle;
    for (const auto& p : parts) subtitle += (subtitle.empty() ? "" : " · ") + p;
    // Starting with a branch's name, the line in Arabic still reads right to left.
    if (!subtitle.empty() && lang() == "ar") subtitle = "\u200F" + subtitle;
    // Checked in and not yet out. This decides the label, in or out, and whether a cover is looked
    // up at all.
    const bool on_shift = r.check_in_at && !r.check_out_at;
    std::optional<std::string> coverer;
    // The lookup is skipped for someone on shift, so a cover never blocks punching that person
    // out. It does not depend on the month being open, so the cover note still shows after the
    // closing.
    if (!on_shift && !presence_->business_date.empty() && can_punch())
      coverer = covered_by(records, r.employee_id, presence_->business_date);
    const std::string state_key = "kelmo.state_" + r.state;
    const std::string state_text = text(state_key);
    // The button appears when the punch is offered, but a cover disables it below. A covered
    // person who is absent thus gets a visible, disabled button with a hint naming the coverer.
    const bool offered = punching && punch_offered(r, at);
    out.append(QVariantMap{
        {"id", q(r.employee_id)},
        {"title", q(r.employee_name)},
        {"subtitle", q(subtitle)},
        {"stateText", q(state_text == state_key ? r.state : state_text)},
        {"tone", q(presence_tone(r.state))},
        {"coverNote", coverer ? qtext("kelmo.coveredBy", args({{"name", Json(*coverer)}})) : QString()},
        {"showPunch", offered},
        {"punchLabel", qtext(on_shift ? "kelmo.punchOut" : "kelmo.punchIn")},
        {"punchEnabled", offered && !coverer},
        {"punchHint", coverer ? qtext("kelmo.punchCoveredWhy", args({{"name", Json(*coverer)}})) : QString()},
    });
  }
  return out;
}

// Does nothing while any of the board's reads is loading, so repeated presses do not pile up
// fetches.
void TeamBoardModel::refetch() {
  if (container() == nullptr || fetching()) return;
  container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

// Invalidates by the key's text, which must be built from the same branch as the watch in
// reload(). Another text would leave the failed read as it is.
void TeamBoardModel::retryFlags() {
  if (container() != nullptr) container()->invalidate(teamFlagsProvider, branch_key().key_text());
}

void TeamBoardModel::retryPresence() {
  if (container() != nullptr) container()->invalidate(teamPresenceProvider, branch_key().key_text());
}

// Drops the cached presence so that its watch reads again; flags and records are not named here,
// which keeps the regular tick to one invalidation.
void TeamBoardModel::poll(bool active) {
  if (container() == nullptr || !can("hr.attendance.read") || !active) return;
  container()->invalidate(teamPresenceProvider, branch_key().key_text());
}

// The right is tested first and then the stamp, so a quick switch away and back does not
// invalidate five reads.
void TeamBoardModel::resumed() {
  if (!can("hr.attendance.read") || !due_on_return(container(), refreshed_at_ms_)) return;
  container()->invalidate(teamPresenceProvider, branch_key().key_text());
  container()->invalidate(teamFlagsProvider, branch_key().key_text());
  container()->invalidate(staffActiveEmployeesProvider);
  container()->invalidate(staffWorkShiftsProvider);
  container()->invalidate(staffAttendanceSettingsProvider);
}

// Searches all flags read, resolved ones included, and gives an empty map when the id is unknown
// or nothing has been read.
QVariantMap TeamBoardModel::flagOf(const QString& id) const {
  if (flags_)
    for (const auto& f : *flags_)
      if (q(f.id) == id) return json_entry(f);
  return {};
}

QVariantMap TeamBoardModel::rowOf(const QString& employeeId) const {
  if (presence_)
    for (const auto& r : presence_->rows)
      if (q(r.employee_id) == employeeId) return json_entry(r);
  return {};
}

// Starts reads that a dialog or page will want soon. The keys must equal those used later, or the
// warm-up fills another entry: the "employees" key is the one FlagDialogModel::reload() follows.
// An unknown word does nothing.
void TeamBoardModel::warm(const QString& what) {
  if (container() == nullptr) return;
  if (what == "employees") {
    prefetch(*container(), employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt});
  } else if (what == "payroll") {
    prefetch(*container(), payrollCurrentProvider, PayrollKey{org(), ""});
    prefetch(*container(), staffActiveEmployeesProvider);
  } else if (what == "active") {
    prefetch(*container(), staffActiveEmployeesProvider);
  } else if (what == "linkable") {
    prefetch(*container(), staffLinkableUsersProvider);
  }
}

// ---- The flag dialog ---------------------------------------------------------------------------

FlagDialogModel::FlagDialogModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(team_failure_words);
  // The form's rights, such as mayDeduct, are announced through formChanged, so a change of rights
  // has to be passed on as that signal.
  connect(this, &ScreenModel::permissionsChanged, this, &FlagDialogModel::formChanged);
  connect(this, &ScreenModel::languageChanged, this, &FlagDialogModel::formChanged);
}

void FlagDialogModel::reload() {
  if (container() == nullptr) return;
  // The employee list serves own(), which needs it to link the flag's employee to a user account.
  follow(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}, [this](const AsyncValue<std::vector<api::Employee>>& v) {
    if (v.has_value()) employees_ = *v.value;
    emit_once_read(&FlagDialogModel::formChanged);
  });
}

// Starts the form afresh for one flag. Reason, tried and sending are cleared so that nothing typed
// for one person carries over to the next, and the amount begins at the suggestion: 1250 piastres
// fill in "12.5".
void FlagDialogModel::open_flag(const api::AttendanceFlag& flag) {
  flag_ = flag;
  amount_ = flag_pounds(flag.suggested_deduction_piastres);
  reason_.clear();
  tried_ = false;
  sending_ = false;
  emit formChanged();
}

void FlagDialogModel::openFor(const QVariantMap& flag) {
  take_json_entry<api::AttendanceFlag>(flag, [this](const api::AttendanceFlag& f) { open_flag(f); });
}

QString FlagDialogModel::title() const {
  if (!flag_) return {};
  // Starting with a name, a title in Arabic still reads right to left.
  return q(joined_line({flag_->employee_name, text(flag_meta(flag_->kind).label_key)}, lang() == "ar"));
}

QString FlagDialogModel::hint() const {
  if (!flag_) return {};
  return qtext(flag_hint_key(flag_->kind), args({{"m", Json(flag_->minutes_away)}}));
}

// True when the flag's employee is linked to the signed-in user. It is false while the employees
// are unread, when there is no session, or when reading the session throws; the employees'
// callback announces formChanged, so the answer can turn true later.
bool FlagDialogModel::own() const {
  if (!flag_ || !employees_ || container() == nullptr) return false;
  std::string user;
  try {
    const auto session = container()->read(currentSessionProvider);
    if (!session) return false;
    user = session->user.id;
  } catch (const std::exception&) {
    return false;
  }
  for (const auto& e : *employees_)
    if (e.id == flag_->employee_id && e.user_id && *e.user_id == user) return true;
  return false;
}

bool FlagDialogModel::ask_deduct() const {
  if (container() == nullptr) return false;
  try {
    return container()->read(authzProvider).can_ask();
  } catch (const std::exception&) {
    return false;
  }
}

// Finds the user's cap on a deduction among the limits. No limits, no numeric entry or a failed
// read all give nullopt, which deduction_waits() takes as no cap.
std::optional<int64_t> FlagDialogModel::max_amount() const {
  if (container() == nullptr) return std::nullopt;
  try {
    const auto limits = container()->read(authzProvider).limits_of();
    if (!limits) return std::nullopt;
    const Json* m = limits->find("max_amount");
    if (m && m->is_number()) return m->as_i64();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

QString FlagDialogModel::amountProblem() const {
  // Silent until the first attempt to deduct, so a half-typed amount is not marked as wrong. After
  // that it follows each edit.
  if (!tried_ || pay_piastres(amount_)) return {};
  return qtext("kelmo.badAmount");
}

QString FlagDialogModel::suggested() const {
  if (!flag_ || container() == nullptr) return {};
  return qtext("kelmo.suggested",
               args({{"amount", Json(container()->read(formatProvider).fmt_money(static_cast<double>(flag_->suggested_deduction_piastres)))}}));
}

void FlagDialogModel::setAmount(const QString& text) {
  amount_ = text.toStdString();
  emit formChanged();
}

void FlagDialogModel::setReason(const QString& text) {
  reason_ = text.toStdString();
  emit formChanged();
}

// Builds the request for any action. The trimmed reason goes along only with a deduction: one
// typed before choosing to excuse the flag is left out, as is one made of spaces.
api::ResolveFlag FlagDialogModel::body(const std::string& action, const std::optional<int64_t>& amount) const {
  api::ResolveFlag b;
  b.action = action;
  b.amount_piastres = amount;
  const std::string r = trim(reason_);
  if (action == "deduct" && !r.empty()) b.reason = r;
  b.explicit_nulls = {"amount_piastres", "reason"};
  return b;
}

void FlagDialogModel::send(const QString& action) {
  // A deduction takes its own path because its amount must be parsed first. The other actions go
  // out with no amount.
  if (action == "deduct") return deduct();
  send_body(action.toStdString(), std::nullopt);
}

void FlagDialogModel::deduct() {
  // Set and announced before parsing, so that amountProblem() can speak even when the next lines
  // stop the send.
  tried_ = true;
  emit formChanged();
  const auto amount = pay_piastres(amount_);
  if (!amount) return;
  send_body("deduct", amount);
}

// Sends one resolution. A send already out, no flag or no container makes it return without a
// word.
void FlagDialogModel::send_body(const std::string& action, const std::optional<int64_t>& amount) {
  if (sending_ || !flag_ || container() == nullptr) return;
  sending_ = true;
  emit formChanged();
  // Right and limit are read at the moment of sending and copied into the callback, so a later
  // change of rights does not alter how the answer is judged.
  const bool may_deduct = can("hr.deductions.create");
  const auto limit = max_amount();
  Container* c = container();
  // The toast is chosen once the answer is in, whether or not the dialog is still open.
  auto call = api().staff().resolve_flag(body(action, amount), flag_->id).then([c, action, amount, may_deduct, limit](const api::AttendanceFlag& answer) {
    // Done in the chained step, through the container and not this model, so the board's reads are
    // refreshed even if the dialog has gone by then.
    c->notifier(staffRevisionsProvider).invalidate_staff();
    return deduction_waits(action, amount, answer, may_deduct, limit);
  });
  auto words = words_in(container());
  auto worded_call = call.recover([c, words](std::exception_ptr error) -> bool {
    // A stale refusal means the data on screen is out of date, so the staff reads are dropped here
    // too. The error is thrown again so that the failure callback below still runs.
    if (is_stale_refusal(error)) c->notifier(staffRevisionsProvider).invalidate_staff();
    std::rethrow_exception(error);
  });
  write<bool>(
      std::move(worded_call), {},
      [this](const bool& waits) {
        sending_ = false;
        // The notice depends on the answer, so the write carries none of its own. An info notice
        // says the deduction awaits approval; a success notice says the flag is handled.
        notify(waits ? NoticeKind::Info : NoticeKind::Success, qtext(waits ? "kelmo.payLinePending" : "kelmo.flagHandled"));
        emit formChanged();
        emit done();
      },
      WriteNotice::none(),
      [this](std::exception_ptr error) {
        sending_ = false;
        emit formChanged();
        // After a stale refusal the form finishes as if done, since its flag has been overtaken.
        // On other errors it stays, with sending cleared so the user can try again.
        if (is_stale_refusal(error)) emit done();
      });
}

// ---- The punch dialog --------------------------------------------------------------------------

PunchDialogModel::PunchDialogModel(QObject* parent) : ScreenModel(parent) {
  // Words failures with payroll's text for the punch case. The format is copied into the returned
  // function, so the pointer handed on refers to that copy and stays valid for the call.
  use_failure_words_of([](Container& c) -> FailureText {
    return [format = team_words(&c).format](const std::exception_ptr& e, const Words& w) {
      return payroll::pay_error_text(e, w, format ? &*format : nullptr, payroll::ReasonFor::punchFor, false);
    };
  });
  connect(this, &ScreenModel::languageChanged, this, &PunchDialogModel::formChanged);
}

// Starts the form for one person and fixes the direction. A row with a check-in and no check-out
// means punching out; no check-in, or both times, means punching in.
void PunchDialogModel::open_row(const api::PresenceRow& row) {
  row_ = row;
  on_shift_ = row.check_in_at && !row.check_out_at;
  reason_.clear();
  tried_ = false;
  sending_ = false;
  emit formChanged();
}

void PunchDialogModel::openFor(const QVariantMap& row) {
  take_json_entry<api::PresenceRow>(row, [this](const api::PresenceRow& r) { open_row(r); });
}

QString PunchDialogModel::title() const {
  if (!row_) return {};
  return qtext(on_shift_ ? "kelmo.punchOutFor" : "kelmo.punchInFor", args({{"name", Json(row_->employee_name)}}));
}

QString PunchDialogModel::problem() const {
  if (tried_ && trim(reason_).empty()) return qtext("staff.reasonRequired");
  return {};
}

bool PunchDialogModel::canSave() const { return !sending_ && !trim(reason_).empty(); }

void PunchDialogModel::setReason(const QString& text) {
  reason_ = text.toStdString();
  emit formChanged();
}

// Replaces whatever was typed with the key's wording in the current language. The result is plain
// text, so the user can edit it and a later change of language leaves it alone.
void PunchDialogModel::quick(const QString& key) {
  reason_ = text(key.toStdString());
  emit formChanged();
}

void PunchDialogModel::save() {
  if (sending_ || !row_ || container() == nullptr) return;
  // Marked as tried before the reason is tested, so an empty reason shows its message through
  // problem() while nothing is sent.
  tried_ = true;
  emit formChanged();
  if (trim(reason_).empty()) return;
  sending_ = true;
  emit formChanged();
  api::PunchFor body;
  // The request carries only the employee and the trimmed reason. The direction is not sent;
  // on_shift_ affects the title and the notice alone.
  body.employee_id = row_->employee_id;
  body.reason = trim(reason_);
  write<api::AttendanceRecord>(
      api().staff().punch_for(body), {kStaffPath},
      [this](const api::AttendanceRecord&) {
        sending_ = false;
        emit formChanged();
        emit done();
      },
      WriteNotice{on_shift_ ? "kelmo.punchedOut" : "kelmo.punchedIn"},
      [this](std::exception_ptr) {
        sending_ = false;
        emit formChanged();
      });
}

}  // namespace palvo::app::team
