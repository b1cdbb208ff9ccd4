/*
 * Declares three screen models whose properties are computed by getters on demand and announced in
 * bulk: nearly all the board's by boardChanged, the dialogs' by formChanged. Any change to a
 * private field that a getter reads must therefore be followed by that signal, or the page keeps
 * showing the old value. The board hands a record out as a map through flagOf() or rowOf(), and a
 * dialog takes such a map in openFor(). When a dialog has finished its work it emits done().
 */
#pragma once
// The team board (one branch's working day: the counts, the open attendance
// flags, one row per person with a punch for a colleague by right) and its
// two dialogs: dealing with a flag, and punching a colleague in or out.

#include "team_board_data.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// Keeps the latest answer of each read beside its loading and failed flags, and derives the cards,
// lists and states from them on every call. The page buttons that depend only on rights are
// announced by permissionsChanged; everything else goes through boardChanged.
class TeamBoardModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList stats READ stats NOTIFY boardChanged)
  Q_PROPERTY(QString flagsState READ flagsState NOTIFY boardChanged)
  Q_PROPERTY(QString flagsError READ flagsError NOTIFY boardChanged)
  Q_PROPERTY(bool flagsLoading READ flagsLoading NOTIFY boardChanged)
  Q_PROPERTY(QVariantList flagRows READ flagRows NOTIFY boardChanged)
  Q_PROPERTY(QString presenceState READ presenceState NOTIFY boardChanged)
  Q_PROPERTY(QString presenceError READ presenceError NOTIFY boardChanged)
  Q_PROPERTY(bool presenceLoading READ presenceLoading NOTIFY boardChanged)
  Q_PROPERTY(QVariantList presenceRows READ presenceRows NOTIFY boardChanged)
  Q_PROPERTY(QString presenceTitle READ presenceTitle NOTIFY boardChanged)
  Q_PROPERTY(bool monthClosedNote READ monthClosedNote NOTIFY boardChanged)
  Q_PROPERTY(bool fetching READ fetching NOTIFY boardChanged)
  Q_PROPERTY(bool canPayLine READ canPayLine NOTIFY permissionsChanged)
  Q_PROPERTY(bool canExpense READ canExpense NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCreateStaff READ canCreateStaff NOTIFY permissionsChanged)

 public:
  explicit TeamBoardModel(QObject* parent = nullptr);
  QVariantList stats() const;
  QString flagsState() const;
  QString flagsError() const { return flags_error_; }
  bool flagsLoading() const { return flags_loading_; }
  QVariantList flagRows() const;
  QString presenceState() const;
  QString presenceError() const { return presence_error_; }
  bool presenceLoading() const { return presence_loading_; }
  QVariantList presenceRows() const;
  QString presenceTitle() const;
  // Shown only to those who may punch for others, as the closed month is what takes their punch
  // buttons away.
  bool monthClosedNote() const { return can_punch() && month_closed(); }
  bool fetching() const;
  // Either right is enough, since a pay line can be an addition or a deduction.
  bool canPayLine() const { return can("hr.adjustments.create") || can("hr.deductions.create"); }
  bool canExpense() const { return can("hr.expense_advances.log"); }
  bool canCreateStaff() const { return can("hr.staff.create"); }

  // The refresh button: every staff read fetches again.
  Q_INVOKABLE void refetch();
  Q_INVOKABLE void retryFlags();
  Q_INVOKABLE void retryPresence();
  // The 60-second tick: the presence only, and only while the program is in front.
  Q_INVOKABLE void poll(bool active);
  // Back in front: presence, flags and the staff reads, 30 s or more after the last refresh.
  Q_INVOKABLE void resumed();
  // The records behind a flag and a row, for the dialogs.
  Q_INVOKABLE QVariantMap flagOf(const QString& id) const;
  Q_INVOKABLE QVariantMap rowOf(const QString& employeeId) const;
  // Warm-ups on intent: "employees", "payroll", "linkable".
  Q_INVOKABLE void warm(const QString& what);

  // The key shared by the watches and the invalidations; both must use it to reach the same cached
  // read.
  BoardBranchKey branch_key() const;
  // Gates more than the button: without this right today's records are not followed, so covers and
  // the closed month are not known either.
  bool can_punch() const { return can("hr.attendance.punch_others"); }
  bool month_closed() const;
  std::vector<api::AttendanceFlag> open_flags() const;

 signals:
  void boardChanged();

 protected:
  void reload() override;

 private:
  DateTime now() const;
  std::string fmt_time(const std::optional<DateTime>& at) const;

  // Unset means not read yet, which differs from read and empty: unset flags show as loading, an
  // empty list as "empty".
  std::optional<api::TeamPresence> presence_;
  std::optional<std::vector<api::AttendanceFlag>> flags_;
  std::optional<std::vector<api::AttendanceRecord>> records_;
  // The business day the records are followed for, as named by the presence and not by the local
  // clock. Empty until the first presence arrives for someone who may punch.
  std::string records_day_;
  QString presence_error_, flags_error_;
  // Kept apart from the values, because a read can fail while an older value is still held and
  // shown.
  bool presence_failed_ = false, flags_failed_ = false;
  // Presence and flags begin as loading, so the board waits before the first answer. The records
  // begin as not loading, as they are followed only once their day is known.
  bool presence_loading_ = true, flags_loading_ = true, records_loading_ = false;
  bool employees_loading_ = false, shifts_loading_ = false, settings_loading_ = false;
  // Unset until presence or flags first have a value; compared with the clock when the program
  // comes back to the front.
  std::optional<int64_t> refreshed_at_ms_;
};

// One open attendance flag: excuse, deduct, confirm or reject a cover, revoke a phone, or ignore it.
class FlagDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  Q_PROPERTY(QString hint READ hint NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY formChanged)
  Q_PROPERTY(bool own READ own NOTIFY formChanged)
  Q_PROPERTY(bool mayDeduct READ mayDeduct NOTIFY formChanged)
  Q_PROPERTY(bool mayConfirm READ mayConfirm NOTIFY formChanged)
  Q_PROPERTY(bool mayRevoke READ mayRevoke NOTIFY formChanged)
  Q_PROPERTY(QString amount READ amount NOTIFY formChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY formChanged)
  Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)
  Q_PROPERTY(QString suggested READ suggested NOTIFY formChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY formChanged)

 public:
  explicit FlagDialogModel(QObject* parent = nullptr);
  QString title() const;
  QString hint() const;
  QString kind() const { return flag_ ? QString::fromStdString(flag_->kind) : QString(); }
  bool own() const;
  // Also true for someone who may only ask for a deduction; such a request then waits for
  // approval, and the notice after sending says so.
  bool mayDeduct() const { return can("hr.deductions.create") || ask_deduct(); }
  bool mayConfirm() const { return can("hr.shift_cover.confirm"); }
  bool mayRevoke() const { return can("hr.staff.edit"); }
  QString amount() const { return QString::fromStdString(amount_); }
  QString reason() const { return QString::fromStdString(reason_); }
  QString amountProblem() const;
  QString suggested() const;
  bool sending() const { return sending_; }

  Q_INVOKABLE void openFor(const QVariantMap& flag);
  Q_INVOKABLE void setAmount(const QString& text);
  Q_INVOKABLE void setReason(const QString& text);
  // "ignore", "excuse_paid", "excuse_unpaid", "confirm", "reject", "revoke".
  Q_INVOKABLE void send(const QString& action);
  // Parses the typed amount and sends it; an amount that cannot be parsed stops here and shows as
  // amountProblem.
  Q_INVOKABLE void deduct();

  // Must come before send() or deduct(), which do nothing useful without a flag. Opening again
  // resets the form.
  void open_flag(const api::AttendanceFlag& flag);
  api::ResolveFlag body(const std::string& action, const std::optional<int64_t>& amount) const;

 signals:
  void formChanged();
  // Emitted after a successful send, and also after a stale refusal, when the flag on screen no
  // longer matches the server's.
  void done();

 protected:
  void reload() override;

 private:
  bool ask_deduct() const;
  std::optional<int64_t> max_amount() const;
  void send_body(const std::string& action, const std::optional<int64_t>& amount);

  std::optional<api::AttendanceFlag> flag_;
  // Unset until the list is read, and own() is false until then.
  std::optional<std::vector<api::Employee>> employees_;
  // The amount is the text as typed, in pounds and not piastres; it is parsed only for checking
  // and sending.
  std::string amount_, reason_;
  // tried_ holds back the amount message until a first attempt, and sending_ blocks a second
  // request while one is out.
  bool tried_ = false, sending_ = false;
};

// Punching a colleague in or out with a reason.
class PunchDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  Q_PROPERTY(bool onShift READ onShift NOTIFY formChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY formChanged)
  Q_PROPERTY(QString problem READ problem NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY formChanged)

 public:
  explicit PunchDialogModel(QObject* parent = nullptr);
  QString title() const;
  bool onShift() const { return on_shift_; }
  QString reason() const { return QString::fromStdString(reason_); }
  QString problem() const;
  // Turns false while a send is out and for a reason of only spaces; save() repeats both tests
  // itself.
  bool canSave() const;
  bool sending() const { return sending_; }

  Q_INVOKABLE void openFor(const QVariantMap& row);
  Q_INVOKABLE void setReason(const QString& text);
  // A quick reason: "kelmo.reasonPhoneDied", "kelmo.reasonNoSignal", "kelmo.reasonForgotPhone".
  Q_INVOKABLE void quick(const QString& key);
  Q_INVOKABLE void save();

  void open_row(const api::PresenceRow& row);

 signals:
  void formChanged();
  void done();

 private:
  // A copy taken on opening, so later presence reads do not change whom the dialog is about.
  std::optional<api::PresenceRow> row_;
  // on_shift_ is worked out once, on opening, so the title and the notice agree even if the board
  // changes meanwhile.
  bool on_shift_ = false, tried_ = false, sending_ = false;
  std::string reason_;
};

}  // namespace palvo::app::team
