#pragma once
// The attendance log page (the records of a range for the branch in scope,
// narrowed to a person and a status, with four totals and the export), and
// its two dialogs: a record a manager adds for a missed day and the
// correction of a record. Times are typed as the wall clock of the record's
// branch and sent as instants; every write declares the attendance reads stale.

#include "attendance_data.h"
#include "../shared/team_reads.h"

#include "../shared/team_screen.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// The shared bits of the page and its dialogs: the branch zones, the
// formats, the status choices and the checks of typed punches.
class AttendanceBase : public TeamScreen {
 public:
  using TeamScreen::TeamScreen;

 protected:
  std::string zone_of(const std::optional<std::string>& branch_id) const;
  std::string active_zone() const;
  // A zone as the user reads it: the city, in their language for Cairo.
  std::string zone_words(const std::string& zone) const;
  const ZoneRules* rules() const;
  std::string fmt_date_time(const std::optional<DateTime>& at, const std::string& zone) const;
  std::string fmt_time(const std::optional<DateTime>& at, const std::string& zone) const;
  std::string fmt_date(const std::string& date) const;
  std::string fmt_number(double v) const;
  // Minutes as a time that went by, in the place's words.
  std::string fmt_span(int64_t minutes) const;
  TextOf text_fn() const;
  // Every record status with its words, as a choice.
  QVariantList status_choices() const;
  // The problems of typed punches (read in `zone`) and of the reason a change needs.
  void punch_problems(std::map<std::string, std::string>& p, const std::string& in, const std::string& out,
                      const std::string& reason, const std::string& zone) const;

  std::vector<BranchRecord> branches_;
};

class AttendancePageModel : public AttendanceBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString from READ from NOTIFY filtersChanged)
  Q_PROPERTY(QString to READ to NOTIFY filtersChanged)
  Q_PROPERTY(QString status READ status NOTIFY filtersChanged)
  Q_PROPERTY(QString person READ person NOTIFY filtersChanged)
  Q_PROPERTY(QString today READ today NOTIFY filtersChanged)
  Q_PROPERTY(int periodStartDay READ periodStartDay NOTIFY listChanged)
  Q_PROPERTY(QVariantList personOptions READ personOptions NOTIFY listChanged)
  Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY listChanged)
  Q_PROPERTY(RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY listChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
  Q_PROPERTY(int count READ count NOTIFY listChanged)
  Q_PROPERTY(QVariantList stats READ stats NOTIFY listChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit AttendancePageModel(QObject* parent = nullptr);
  QString from() const { return QString::fromStdString(from_); }
  QString to() const { return QString::fromStdString(to_); }
  QString status() const { return QString::fromStdString(status_filter_.value_or("")); }
  QString person() const { return QString::fromStdString(person_.value_or("")); }
  QString today() const { return QString::fromStdString(today_iso()); }
  int periodStartDay() const;
  QVariantList personOptions() const;
  QVariantList statusOptions() const;
  RecordListModel* rows() const { return rows_; }
  bool firstLoad() const { return !list_ && list_error_.isEmpty(); }
  QString listError() const { return list_error_; }
  bool loading() const { return loading_; }
  int count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
  QVariantList stats() const;
  bool canCreate() const { return can("hr.attendance.create"); }
  bool canEdit() const { return can("hr.attendance.edit"); }
  bool exporting() const { return exporting_; }

  // A side left empty keeps its value.
  Q_INVOKABLE void setRange(const QString& from, const QString& to);
  // "" or "__all__" for everyone.
  Q_INVOKABLE void setPerson(const QString& id);
  // "" for every status.
  Q_INVOKABLE void setStatus(const QString& status);
  // Reads ahead what a filter choice would show: an empty text keeps the current value.
  Q_INVOKABLE void warm(const QString& from, const QString& to, const QString& person, const QString& status);
  // The add dialog is about to open: the people, the shifts and the records it reads for today are read ahead.
  Q_INVOKABLE void warmAdd();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refetch();
  // The program is active again: reads again when the last load is 30 s old or more.
  Q_INVOKABLE void resumed();
  Q_INVOKABLE void exportRecords();
  // The record of a row, for the correct dialog.
  Q_INVOKABLE QVariantMap recordOf(const QString& id) const;

  AttendanceKey key() const;
  QVariantMap row_of(const api::AttendanceRecord& r) const;
  const std::vector<api::AttendanceRecord>& list() const;

 signals:
  void filtersChanged();
  void listChanged();
  void exportingChanged();

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void remember() const;
  void rebuild_rows();
  AttendanceKey key_with(const std::string& from, const std::string& to, const std::optional<std::string>& person,
                         const std::optional<std::string>& status) const;

  RecordListModel* rows_;
  std::string from_, to_;
  std::optional<std::string> status_filter_, person_;
  bool restored_ = false;
  std::optional<std::vector<api::AttendanceRecord>> list_;
  std::optional<std::vector<api::AttendanceSummary>> summary_;
  bool summary_failed_ = false, summary_loading_ = true;
  std::optional<std::vector<api::Employee>> employees_;
  std::optional<int64_t> period_start_;
  QString list_error_;
  bool loading_ = false;
  bool exporting_ = false;
  std::optional<int64_t> loaded_at_ms_;
  RefreshFailureWatch settings_watch_, list_watch_;
};

// The record a manager adds for a person's missed day.
class AttendanceAddDialogModel : public AttendanceBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QVariantMap problems READ problems NOTIFY formChanged)
  Q_PROPERTY(QVariantList personOptions READ personOptions NOTIFY formChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY formChanged)
  Q_PROPERTY(bool showBranch READ showBranch NOTIFY formChanged)
  Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY formChanged)
  Q_PROPERTY(QVariantList shiftOptions READ shiftOptions NOTIFY formChanged)
  Q_PROPERTY(QString zone READ zone NOTIFY formChanged)
  Q_PROPERTY(QString zoneName READ zoneName NOTIFY formChanged)
  Q_PROPERTY(QString coverer READ coverer NOTIFY formChanged)
  Q_PROPERTY(bool monthClosed READ monthClosed NOTIFY formChanged)
  Q_PROPERTY(QString formError READ formError NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(QString todayText READ todayText NOTIFY formChanged)

 public:
  explicit AttendanceAddDialogModel(QObject* parent = nullptr);
  QVariantMap values() const;
  QVariantMap problems() const;
  QVariantList personOptions() const;
  QVariantList branchOptions() const;
  bool showBranch() const;
  QVariantList statusOptions() const;
  QVariantList shiftOptions() const;
  QString zone() const { return QString::fromStdString(zone_for()); }
  QString zoneName() const { return QString::fromStdString(zone_words(zone_for())); }
  QString coverer() const { return QString::fromStdString(coverer_of().value_or("")); }
  bool monthClosed() const;
  QString formError() const { return QString::fromStdString(form_error_); }
  bool saving() const { return saving_; }
  bool canSave() const;
  QString todayText() const { return QString::fromStdString(today_iso()); }

  // Starts over for the page's branch ("" for every branch).
  Q_INVOKABLE void openFor(const QString& branchId);
  // Fields: "person", "branch", "date", "status", "shift", "in", "out", "reason".
  Q_INVOKABLE void set(const QString& field, const QString& value);
  Q_INVOKABLE void save();

  // The problems by field, as the dialog shows them once tried.
  std::map<std::string, std::string> problem_map() const;
  std::optional<std::string> resolved_branch() const;
  std::string zone_for() const;
  std::optional<std::string> coverer_of() const;
  api::ManualRecordRequest body() const;

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  const api::Employee* chosen() const;
  void follow_near();

  std::optional<std::string> dialog_branch_;
  std::string person_, date_, record_status_ = "__derived__", shift_ = "__none__", branch_choice_, in_, out_, reason_;
  bool tried_ = false, saving_ = false;
  std::string form_error_;
  std::optional<std::vector<api::Employee>> people_;
  std::optional<std::vector<api::WorkShift>> shifts_;
  std::optional<std::vector<api::AttendanceRecord>> near_;
  std::string near_date_;
};

// The correction of one record's punches or status.
class AttendanceCorrectDialogModel : public AttendanceBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY formChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY formChanged)
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QVariantMap problems READ problems NOTIFY formChanged)
  Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY formChanged)
  Q_PROPERTY(QString zone READ zone NOTIFY formChanged)
  Q_PROPERTY(QString zoneName READ zoneName NOTIFY formChanged)
  Q_PROPERTY(QString coverer READ coverer NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(QString todayText READ todayText NOTIFY formChanged)

 public:
  explicit AttendanceCorrectDialogModel(QObject* parent = nullptr);
  QString title() const { return qtext("staff.correctRecord"); }
  QString subtitle() const;
  QVariantMap values() const;
  QVariantMap problems() const;
  QVariantList statusOptions() const;
  QString zone() const { return QString::fromStdString(zone_of(record_ ? std::optional(record_->branch_id) : std::nullopt)); }
  QString zoneName() const { return QString::fromStdString(zone_words(zone().toStdString())); }
  QString coverer() const;
  bool saving() const { return saving_; }
  bool canSave() const;
  QString todayText() const { return QString::fromStdString(today_iso()); }

  // Starts over for a record of the page's list (the key the list was read with).
  Q_INVOKABLE void openFor(const QVariantMap& record, const QString& from, const QString& to, const QString& branch,
                           const QString& person, const QString& status);
  // Fields: "in", "out", "status", "reason".
  Q_INVOKABLE void set(const QString& field, const QString& value);
  Q_INVOKABLE void save();

  void open_record(const api::AttendanceRecord& record, const AttendanceKey& key);
  std::map<std::string, std::string> problem_map() const;
  api::CorrectRecordRequest body() const;

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  struct Seed {
    std::string in, out, status;
    friend bool operator==(const Seed&, const Seed&) = default;
  };
  void take_record(const api::AttendanceRecord& r);
  std::optional<std::string> coverer_of() const;

  std::optional<api::AttendanceRecord> record_;
  std::optional<AttendanceKey> key_;
  std::optional<std::vector<api::AttendanceRecord>> list_;
  std::optional<Seed> seed_;
  std::string in_, out_, record_status_ = "present", reason_;
  bool edited_ = false, tried_ = false, saving_ = false;
};

}  // namespace palvo::app::team
