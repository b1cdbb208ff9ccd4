#pragma once
// The work shifts screens: the list of shifts with their edit and remove
// actions, the dialog that creates or changes one, and the standing weekly
// roster grid under the list (which shift each active person works on each
// weekday). Every write declares the staff paths stale, so every open staff
// read fetches again.

#include "shift_form.h"

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/state/container.h"
#include "../shared/team_reads.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace palvo::app::team {

// The standing weekly assignments of the organisation.
extern FutureFamily<OrgKey, std::vector<api::ScheduleAssignment>> shiftsRosterProvider;

class WorkShiftsPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // The rows, told only when they come out different: each telling makes
  // every row of the list again.
  Q_PROPERTY(QVariantList shifts READ shifts NOTIFY shiftsChanged)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY listChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
  Q_PROPERTY(int count READ count NOTIFY listChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

 public:
  explicit WorkShiftsPageModel(QObject* parent = nullptr);
  QVariantList shifts() const { return rows_; }
  bool firstLoad() const { return !list_ && list_error_.isEmpty(); }
  QString listError() const { return list_error_; }
  int count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
  bool canCreate() const { return can("hr.schedule.create"); }
  // Any of the page's reads loading: the shifts, or the people and the
  // standing week under them.
  bool refreshing() const { return refreshing_ || people_loading_ || week_loading_; }

  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refetch();
  // The program came back to the front: the shifts, the active people and the
  // standing week are read again when the list's last load is at least 30
  // seconds old.
  Q_INVOKABLE void resumed();
  Q_INVOKABLE QString nameOf(const QString& id) const;

  // The row texts, for the tests.
  QVariantMap row_of(const api::WorkShift& s) const;
  const std::vector<api::WorkShift>& list() const;

 signals:
  void listChanged();
  void shiftsChanged();
  // Only the refresh button's turning: the list's rows are not made again for it.
  void refreshingChanged();

 protected:
  void reload() override;

 private:
  // The words every row shares, looked up once per build.
  struct RowWords {
    std::string ends_next_day, whole_business, every_day, no_days;
    std::vector<std::string> day_names;
  };
  RowWords row_words() const;
  QVariantMap row_of(const api::WorkShift& s, const RowWords& words) const;
  // Makes the rows from what is read now; tells the rows and the rest apart,
  // each only when it changed.
  void rebuild();
  bool can_edit(const api::WorkShift& s) const;
  void set_loading(bool& flag, bool loading);
  bool can_remove(const api::WorkShift& s) const;

  std::optional<int64_t> loaded_at_ms_;  // the last completed load of the list
  std::optional<std::vector<api::WorkShift>> list_;
  std::vector<BranchRecord> branches_;
  QString list_error_;
  QVariantList rows_;
  // What listChanged tells, as last told: first load, error, count, language.
  std::optional<std::tuple<bool, QString, int, std::string>> told_;
  bool refreshing_ = false;
  bool people_loading_ = false, week_loading_ = false;
};

class WorkShiftDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // The shift to edit; empty for a new one.
  Q_PROPERTY(QString shiftId READ shiftId WRITE setShiftId NOTIFY shiftChanged)
  Q_PROPERTY(bool isNew READ isNew NOTIFY shiftChanged)
  Q_PROPERTY(bool overCap READ overCap NOTIFY shiftChanged)
  Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
  Q_PROPERTY(QVariantList presets READ presets NOTIFY valuesChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY valuesChanged)
  Q_PROPERTY(QVariantList dayRows READ dayRows NOTIFY valuesChanged)
  Q_PROPERTY(QString dayTimesSummary READ dayTimesSummary NOTIFY valuesChanged)
  Q_PROPERTY(bool dayTimesOpen READ dayTimesOpen WRITE setDayTimesOpen NOTIFY sectionsChanged)
  Q_PROPERTY(bool moreOpen READ moreOpen WRITE setMoreOpen NOTIFY sectionsChanged)
  // Problem key -> message, shown once a save was tried.
  Q_PROPERTY(QVariantMap problems READ problems NOTIFY valuesChanged)

 public:
  explicit WorkShiftDialogModel(QObject* parent = nullptr);
  QString shiftId() const { return QString::fromStdString(shift_id_); }
  void setShiftId(const QString& id);
  bool isNew() const { return shift_id_.empty(); }
  bool overCap() const { return shift_ && shift_->over_presence_cap.value_or(false); }
  QVariantMap values() const;
  QVariantList presets() const;
  QVariantList branchOptions() const;
  QVariantList dayRows() const;
  QString dayTimesSummary() const;
  bool dayTimesOpen() const { return day_times_open_; }
  void setDayTimesOpen(bool v);
  bool moreOpen() const { return more_open_; }
  void setMoreOpen(bool v);
  QVariantMap problems() const;

  // Text fields: "name", "branch", "start", "end".
  Q_INVOKABLE void setText(const QString& field, const QString& value);
  // Number fields by problem key; NaN for an unreadable text, undefined for a cleared one.
  Q_INVOKABLE void setNumber(const QString& field, const QVariant& value);
  Q_INVOKABLE void setFlag(const QString& field, bool value);
  Q_INVOKABLE void setDays(const QVariantList& days);
  Q_INVOKABLE void toggleDay(int day);
  Q_INVOKABLE void setDayTime(int day, const QString& start, const QString& end);
  Q_INVOKABLE void choosePreset(int index);
  // Starts over for another opening (a new shift, or the given one).
  Q_INVOKABLE void reset();
  Q_INVOKABLE void save();
  // A number of minutes spelled out from an hour up ("1 h 30 min"), else "".
  Q_INVOKABLE QString spanOf(const QVariant& minutes) const;

  const ShiftValues& working() const { return v_; }
  bool tried() const { return tried_; }

 signals:
  void shiftChanged();
  void valuesChanged();
  void sectionsChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void seed(const api::WorkShift* shift);
  void edit();
  bool can_act_everywhere() const;
  std::vector<BranchRecord> branch_list() const;
  std::string tr(const std::string& key) const { return text(key); }

  std::string shift_id_;
  std::optional<api::WorkShift> shift_;
  ShiftValues v_;
  bool tried_ = false;
  bool day_times_open_ = false;
  bool more_open_ = false;
  std::optional<std::vector<BranchRecord>> branches_;
  size_t branch_count_ = 0;
};

// The roster grid's people, a row each: its id, name and cells. The grid's
// rows read each person's cells alone: a list of every row, read from QML,
// is made into script values whole, and again for each row it is handed to.
// A new list is told as a reset: each telling makes every row and cell anew.
class RosterRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the roster grid")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { PersonId = Qt::UserRole + 1, Name, Cells };
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(rows_.size()); }
  const QVariantList& list() const { return rows_; }
  void set(QVariantList rows);

 signals:
  void countChanged();

 private:
  QVariantList rows_;
};

// The standing weekly roster: active people by weekday, each cell a pick of
// the shifts that person may work on that day.
class RosterGridModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "error", "table", "noEmployees" or "noShifts".
  Q_PROPERTY(QString state READ state NOTIFY gridChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY gridChanged)
  Q_PROPERTY(QVariantList columns READ columns NOTIFY gridChanged)
  // The people's rows, told only when they come out different: each telling
  // makes every row and cell of the grid again.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // The same rows as a list model, for the grid's repeaters.
  Q_PROPERTY(RosterRows* table READ table CONSTANT)
  Q_PROPERTY(QString busyCell READ busyCell NOTIFY gridChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit RosterGridModel(QObject* parent = nullptr);
  QString state() const;
  QString loadError() const { return load_error_; }
  QVariantList columns() const;
  QVariantList rows() const { return table_->list(); }
  RosterRows* table() const { return table_; }
  QString busyCell() const { return QString::fromStdString(busy_); }
  bool canEdit() const { return can("hr.schedule.edit"); }

  // Puts a shift (or, with an empty id, nothing) in a person's cell; day -1 is the every-day column.
  Q_INVOKABLE void setCell(const QString& employeeId, int day, const QString& shiftId);
  // The shifts a person may be given on a weekday (-1: the every-day column), each with its id, name and times:
  // asked for when a cell's menu opens rather than carried by every cell.
  Q_INVOKABLE QVariantList options(const QString& employeeId, int day) const;
  Q_INVOKABLE void retry();

 signals:
  void gridChanged();
  void rowsChanged();

 protected:
  void reload() override;

 private:
  // Makes the rows from what is read now; tells the rows and the rest apart,
  // each only when it changed.
  void rebuild();
  QVariantList make_rows() const;

  RosterRows* table_;
  // What gridChanged tells, as last told: state, error, busy cell, language.
  std::optional<std::tuple<QString, QString, std::string, std::string>> told_;
  std::optional<std::vector<api::WorkShift>> shifts_;
  std::optional<std::vector<api::Employee>> employees_;
  std::optional<std::vector<api::ScheduleAssignment>> assignments_;
  bool failed_ = false;
  QString load_error_;
  std::string busy_;
};

}  // namespace palvo::app::team
