#pragma once
// One person's day in the weekly roster: their shifts that date, adding a
// work shift (refused on screen while it would overlap one of theirs),
// removing one, changing one shift's times for that date or giving it back
// the shift's own times, making the date a day off, or giving it back to the
// standing week. Each change is one call; after it the roster reads again.

#include "schedule_data.h"

#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

class DayEditorModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString employeeId READ employeeId WRITE setEmployeeId NOTIFY dayChanged)
  Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dayChanged)
  Q_PROPERTY(QString title READ title NOTIFY dayChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY dayChanged)
  Q_PROPERTY(QString elsewhere READ elsewhere NOTIFY dayChanged)
  Q_PROPERTY(QVariantList shifts READ shifts NOTIFY dayChanged)
  Q_PROPERTY(QVariantList addOptions READ addOptions NOTIFY dayChanged)
  Q_PROPERTY(QString addPick READ addPick WRITE setAddPick NOTIFY dayChanged)
  Q_PROPERTY(QString addClash READ addClash NOTIFY dayChanged)
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY dayChanged)
  Q_PROPERTY(QString timesFor READ timesFor NOTIFY dayChanged)
  Q_PROPERTY(QString start READ start NOTIFY dayChanged)
  Q_PROPERTY(QString end READ end NOTIFY dayChanged)
  Q_PROPERTY(QString timesClash READ timesClash NOTIFY dayChanged)
  Q_PROPERTY(bool canSaveTimes READ canSaveTimes NOTIFY dayChanged)
  Q_PROPERTY(bool daySet READ daySet NOTIFY dayChanged)
  // Handing one shift of the day to a colleague: the shift whose panel is
  // open, the colleague picked, the colleagues offered, what it would overlap.
  Q_PROPERTY(QString moveFor READ moveFor NOTIFY dayChanged)
  Q_PROPERTY(QString moveTarget READ moveTarget WRITE setMoveTarget NOTIFY dayChanged)
  Q_PROPERTY(QVariantList moveOptions READ moveOptions NOTIFY dayChanged)
  Q_PROPERTY(QString moveClash READ moveClash NOTIFY dayChanged)
  Q_PROPERTY(bool canMove READ canMove NOTIFY dayChanged)
  Q_PROPERTY(bool working READ working NOTIFY dayChanged)

 public:
  explicit DayEditorModel(QObject* parent = nullptr);
  QString employeeId() const { return QString::fromStdString(employee_); }
  void setEmployeeId(const QString& id);
  QString date() const { return QString::fromStdString(date_); }
  void setDate(const QString& date);
  QString title() const;
  QString subtitle() const;
  QString elsewhere() const;
  QVariantList shifts() const;
  QVariantList addOptions() const;
  QString addPick() const { return QString::fromStdString(add_pick_); }
  void setAddPick(const QString& id);
  QString addClash() const;
  bool canAdd() const;
  QString timesFor() const { return QString::fromStdString(times_for_); }
  QString start() const { return QString::fromStdString(start_); }
  QString end() const { return QString::fromStdString(end_); }
  QString timesClash() const;
  bool canSaveTimes() const;
  bool daySet() const;
  bool working() const { return working_; }
  QString moveFor() const { return QString::fromStdString(move_for_); }
  QString moveTarget() const { return QString::fromStdString(move_target_); }
  void setMoveTarget(const QString& id);
  QVariantList moveOptions() const;
  QString moveClash() const;
  bool canMove() const;

  // Starts over for the given person and date (the panels closed).
  Q_INVOKABLE void openFor(const QString& employeeId, const QString& date);
  Q_INVOKABLE void add();
  Q_INVOKABLE void remove(const QString& workShiftId);
  // The confirmation before a day with shifts becomes a day off: title and body; empty when none is needed.
  Q_INVOKABLE QVariantMap dayOffTexts() const;
  Q_INVOKABLE void dayOff();
  Q_INVOKABLE void backToPattern();
  Q_INVOKABLE void openTimes(const QString& workShiftId);
  Q_INVOKABLE void setTimes(const QString& start, const QString& end);
  Q_INVOKABLE void saveTimes();
  Q_INVOKABLE void resetTimes();
  // Opens the hand-over panel of one shift (the colleague cleared).
  Q_INVOKABLE void openMove(const QString& workShiftId);
  Q_INVOKABLE void move();

  const RosterIndex& index() const { return index_; }
  std::string week_start() const;

 signals:
  void dayChanged();
  // A change that closes the dialog succeeded.
  void done();

 protected:
  void reload() override;

 private:
  const api::RosterPerson* person() const;
  bool published() const;
  std::vector<api::DayBlock> blocks_except(const std::string& work_shift_id) const;
  std::vector<Timed> timed_day(const std::string& except = {}) const;
  std::string clash_text(const std::vector<Timed>& clashes) const;
  std::string fmt_date(const std::string& date) const;
  void change(Future<api::DayView> call, const std::string& message, bool close);
  // The work-hour limits a change goes over, one warning each.
  void warn(const std::vector<api::LabourWarning>& warnings);

  std::string employee_;
  std::string date_;
  std::optional<api::RosterView> roster_;
  RosterIndex index_{nullptr, ""};
  std::vector<BranchRecord> branches_;
  std::string add_pick_;
  std::string times_for_;
  std::string start_;
  std::string end_;
  bool working_ = false;
  std::string move_for_;
  std::string move_target_;
};

}  // namespace palvo::app::team
