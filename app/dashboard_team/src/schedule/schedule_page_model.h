#pragma once
// The weekly roster page of one branch: the shown week and branch (kept in
// the page memory), the week bar's labels, the grid's rows and cells from the
// roster's index, the open-shifts row, the holidays panel, and the page's
// writes (publish the week, decide a holiday, post or cancel an open shift),
// one running at a time per key. Every write declares the staff paths stale.

#include "schedule_data.h"

#include "palvo/app/scaffold/screen_model.h"
#include "../shared/team_screen.h"
#include "palvo/app/services/scope.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// The grid's people: one row each, with the row's seven cells. A new roster
// that keeps the same people only tells the rows whose cells changed, and
// each row's stamp counts its changes: a row out of sight can leave its
// cells unread (cellsAt) until it comes into view.
class ScheduleRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the schedule page")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { PersonId = Qt::UserRole + 1, Name, PrefsLine, Tall, Cells, Stamp };
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(rows_.size()); }
  void set(std::vector<QVariantMap> rows);
  const std::vector<QVariantMap>& rows() const { return rows_; }
  // One row's cells, read when the row shows them.
  Q_INVOKABLE QVariantList cellsAt(int row) const;

 signals:
  void countChanged();

 private:
  std::vector<QVariantMap> rows_;
  std::vector<int> stamps_;
};

class SchedulePageModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString week READ week NOTIFY weekChanged)
  Q_PROPERTY(QString weekRange READ weekRange NOTIFY weekChanged)
  Q_PROPERTY(QString relativeLabel READ relativeLabel NOTIFY weekChanged)
  Q_PROPERTY(bool thisWeek READ thisWeek NOTIFY weekChanged)
  Q_PROPERTY(QString today READ today NOTIFY weekChanged)
  // "branchesError", "loading", "error", "grid", "noStaff" or "noBranch".
  Q_PROPERTY(QString state READ state NOTIFY rosterChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY rosterChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY rosterChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY rosterChanged)
  Q_PROPERTY(bool published READ published NOTIFY rosterChanged)
  Q_PROPERTY(QString statusLine READ statusLine NOTIFY rosterChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY rosterChanged)
  Q_PROPERTY(QString branch READ branchShown NOTIFY rosterChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY rosterChanged)
  Q_PROPERTY(bool showPatternNote READ showPatternNote NOTIFY rosterChanged)
  Q_PROPERTY(bool noBlocks READ noBlocks NOTIFY rosterChanged)
  Q_PROPERTY(QString warningsNote READ warningsNote NOTIFY rosterChanged)
  // The day heads and the open-shifts row, told only when they change: every
  // head and open day of the grid reads them again when told.
  Q_PROPERTY(QVariantList header READ header NOTIFY headerChanged)
  Q_PROPERTY(int todayColumn READ todayColumn NOTIFY rosterChanged)
  Q_PROPERTY(ScheduleRows* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantList openRow READ openRow NOTIFY openRowChanged)
  Q_PROPERTY(QVariantList holidays READ holidays NOTIFY rosterChanged)
  Q_PROPERTY(bool canDecideHolidays READ canDecideHolidays NOTIFY rosterChanged)
  Q_PROPERTY(QString busyKey READ busyKey NOTIFY rosterChanged)
  // The roster's suggestions: "hidden", "loading", "error", "empty" or "list".
  Q_PROPERTY(QString suggestionsState READ suggestionsState NOTIFY rosterChanged)
  Q_PROPERTY(QString suggestionsError READ suggestionsError NOTIFY rosterChanged)
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY rosterChanged)
  Q_PROPERTY(bool coverage READ coverage WRITE setCoverage NOTIFY weekChanged)
  Q_PROPERTY(bool canSeeFairness READ canSeeFairness NOTIFY permissionsChanged)
  Q_PROPERTY(QString month READ month NOTIFY weekChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canPublish READ canPublish NOTIFY permissionsChanged)

 public:
  explicit SchedulePageModel(QObject* parent = nullptr);

  QString week() const { return QString::fromStdString(week_); }
  QString weekRange() const;
  QString relativeLabel() const;
  bool thisWeek() const;
  QString today() const { return QString::fromStdString(today_iso()); }
  QString state() const;
  QString loadError() const { return load_error_; }
  bool loading() const { return loading_; }
  bool loaded() const { return roster_.has_value(); }
  bool published() const;
  QString statusLine() const;
  bool hasBranch() const { return !effective_branch().empty(); }
  QString branchShown() const { return QString::fromStdString(effective_branch()); }
  QVariantList branchOptions() const;
  bool showPatternNote() const { return roster_ && !roster_->staff.empty(); }
  bool noBlocks() const { return roster_ && !roster_->staff.empty() && index_.work_shifts().empty(); }
  QString warningsNote() const;
  QVariantList header() const { return header_; }
  int todayColumn() const;
  ScheduleRows* rows() const { return rows_; }
  QVariantList openRow() const { return open_row_; }
  QVariantList holidays() const;
  bool canDecideHolidays() const;
  QString busyKey() const { return QString::fromStdString(busy_); }
  bool canEdit() const { return can("hr.schedule.edit"); }
  bool canSeeFairness() const { return can("hr.roster.settings"); }
  QString month() const { return week_.empty() ? QString() : QString::fromStdString(month_of(week_)); }
  bool coverage() const { return coverage_; }
  void setCoverage(bool on);
  QString suggestionsState() const;
  QString suggestionsError() const { return suggestions_error_; }
  QVariantList suggestions() const;
  bool canPublish() const { return can("hr.schedule.publish"); }

  // Week navigation: any date shows the week holding it.
  Q_INVOKABLE void showWeekOf(const QString& date);
  Q_INVOKABLE void stepWeek(int weeks);
  Q_INVOKABLE void backToThisWeek();
  Q_INVOKABLE void chooseBranch(const QString& id);
  // The publish confirmation's title for the shown week.
  Q_INVOKABLE QString publishTitle() const;
  // Publishes `week` (the week shown when the button was pressed).
  Q_INVOKABLE void publish(const QString& week);
  Q_INVOKABLE void decideHoliday(const QString& date, const QString& decision);
  Q_INVOKABLE void postOpen(const QString& date, const QString& workShiftId);
  Q_INVOKABLE void cancelOpen(const QString& id);
  // The confirmation texts of cancelling an open shift: title and body.
  Q_INVOKABLE QVariantMap cancelOpenTexts(const QString& id) const;
  // Accepts or rejects a suggestion; a pattern's acceptance is confirmed first (patternTexts).
  Q_INVOKABLE void decideSuggestion(const QString& id, bool accept);
  // The confirmation of accepting a change of the standing week: title and body; empty for any other suggestion.
  Q_INVOKABLE QVariantMap patternTexts(const QString& id) const;
  Q_INVOKABLE void retrySuggestions();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refetch();
  // The program came back to the foreground: the week reads again when its
  // last load is 30 seconds old or more (never before the first load).
  Q_INVOKABLE void resumed();
  // Opens another page of the program.
  Q_INVOKABLE void go(const QString& path);
  // Reads a page's data ahead while the user shows the intent to open it.
  Q_INVOKABLE void warm(const QString& path);
  // Reads of what the pointer rests on, started without showing them: a week
  // `weeks` away from the shown one (0 with `thisWeek`: the current week), a
  // branch of the picker, the coverage of the branch.
  Q_INVOKABLE void warmWeek(int weeks, bool thisWeek = false);
  Q_INVOKABLE void warmBranch(const QString& id);
  Q_INVOKABLE void warmCoverage();
  // One person's preference history, read while the pointer rests on their preferences button.
  Q_INVOKABLE void warmPreferences(const QString& employeeId);

  // For the tests and the benchmark.
  const std::optional<api::RosterView>& roster() const { return roster_; }
  std::string effective_branch() const;

 signals:
  void weekChanged();
  void rosterChanged();
  void headerChanged();
  void openRowChanged();

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  std::string fmt_date(const std::string& date) const;
  void set_week(const std::string& week);
  void warm_week(const std::string& branch, const std::string& week);
  void remember() const;
  void rebuild();
  // Makes the day heads and the open-shifts row again from what is read now,
  // telling each only when it came out different.
  void rebuild_week_parts();
  QVariantList make_header() const;
  QVariantList make_open_row() const;
  // What every row and cell of one build shares: the branch shown, the dates
  // in words, the words for a day without shifts and those of the
  // preferences line, worked out once per build.
  struct CellWords {
    std::string branch;
    std::map<std::string, std::string> dates;
    std::string off, day_off_set;
    std::string morning, evening, by_manager;
    // What a day button says of the shift it holds, beside its times.
    std::string on_leave, next_day, edited, changed;
    std::vector<std::string> day_names;
  };
  QVariantMap cell_of(const api::RosterPerson& p, const std::string& date, const CellWords& words) const;
  QString times_text(const std::string& start, const std::string& end) const;
  void run(const std::string& key, Future<Done> call, const std::string& success, const Json& args = Json::object());

  std::string week_;
  std::optional<std::string> chosen_branch_;
  bool restored_ = false;
  bool coverage_ = false;
  std::optional<int64_t> loaded_at_ms_;
  bool readable_ = false;
  std::optional<std::vector<BranchRecord>> branches_;
  QString branches_error_;
  std::optional<api::RosterView> roster_;
  std::optional<api::RosterView> upcoming_;
  std::optional<std::vector<api::Suggestion>> suggestions_;
  QString suggestions_error_;
  RosterIndex index_{nullptr, ""};
  QString load_error_;
  bool loading_ = false;
  std::string busy_;
  QVariantList header_, open_row_;
  ScheduleRows* rows_;
};

}  // namespace palvo::app::team
