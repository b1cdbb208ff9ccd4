#pragma once
// The team setup wizard's screen: the four steps with their progress, the
// step shown (chosen once the data is first ready, then only by the user),
// the branch pin editor, the people and shifts summaries and the rules with
// their one-press acceptance.

#include "team_setup.h"
#include "../shared/team_reads.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>

#include <map>
#include <string>

namespace palvo::app::team {

class SetupWizardModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ready READ ready NOTIFY wizardChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY wizardChanged)
  Q_PROPERTY(int doneCount READ doneCount NOTIFY wizardChanged)
  Q_PROPERTY(bool complete READ complete NOTIFY wizardChanged)
  Q_PROPERTY(QString current READ current NOTIFY wizardChanged)
  Q_PROPERTY(int currentNumber READ currentNumber NOTIFY wizardChanged)
  Q_PROPERTY(bool currentDone READ currentDone NOTIFY wizardChanged)
  Q_PROPERTY(QVariantList steps READ steps NOTIFY wizardChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY wizardChanged)
  Q_PROPERTY(QString openBranch READ openBranch NOTIFY pinChanged)
  Q_PROPERTY(bool canEditBranches READ canEditBranches NOTIFY wizardChanged)
  Q_PROPERTY(QString pasted READ pasted NOTIFY pinChanged)
  Q_PROPERTY(QString pasteError READ pasteError NOTIFY pinChanged)
  Q_PROPERTY(double radius READ radius NOTIFY pinChanged)
  Q_PROPERTY(QString pinText READ pinText NOTIFY pinChanged)
  Q_PROPERTY(QString mapsUrl READ mapsUrl NOTIFY pinChanged)
  Q_PROPERTY(bool notHome READ notHome NOTIFY pinChanged)
  Q_PROPERTY(bool canSavePin READ canSavePin NOTIFY pinChanged)
  Q_PROPERTY(bool locating READ locating NOTIFY pinChanged)
  // The locator's failure as a text key; "" while none.
  Q_PROPERTY(QString locateFailure READ locateFailure NOTIFY pinChanged)
  // An example of what may be pasted: a place link of the map service and a pair of numbers.
  Q_PROPERTY(QString pastePlaceholder READ pastePlaceholder CONSTANT)
  Q_PROPERTY(int peopleCount READ peopleCount NOTIFY wizardChanged)
  Q_PROPERTY(QString peopleText READ peopleText NOTIFY wizardChanged)
  Q_PROPERTY(QString noSalaryText READ noSalaryText NOTIFY wizardChanged)
  Q_PROPERTY(QStringList chips READ chips NOTIFY wizardChanged)
  Q_PROPERTY(int morePeople READ morePeople NOTIFY wizardChanged)
  Q_PROPERTY(int withoutSalary READ withoutSalary NOTIFY wizardChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY wizardChanged)
  Q_PROPERTY(QVariantList shifts READ shifts NOTIFY wizardChanged)
  Q_PROPERTY(bool canCreateShift READ canCreateShift NOTIFY wizardChanged)
  Q_PROPERTY(bool rulesSaved READ rulesSaved NOTIFY wizardChanged)
  Q_PROPERTY(QVariantList ladder READ ladder NOTIFY wizardChanged)
  Q_PROPERTY(QString absenceDays READ absenceDays NOTIFY wizardChanged)
  Q_PROPERTY(bool overtimeOn READ overtimeOn NOTIFY wizardChanged)
  Q_PROPERTY(int payDay READ payDay NOTIFY wizardChanged)
  // One of the wizard's reads is loading (the header's refresh button turns).
  Q_PROPERTY(bool fetching READ fetching NOTIFY wizardChanged)

 public:
  explicit SetupWizardModel(QObject* parent = nullptr);

  bool ready() const { return progress_.ready; }
  QString loadError() const;
  int doneCount() const { return progress_.count; }
  bool complete() const { return progress_.all_done; }
  QString current() const { return current_ ? setup_step_name(*current_) : QString(); }
  int currentNumber() const { return current_ ? static_cast<int>(*current_) + 1 : 0; }
  bool currentDone() const { return current_ && progress_.is_done(*current_); }
  QVariantList steps() const;
  QVariantList branches() const;
  QString openBranch() const { return QString::fromStdString(open_.value_or("")); }
  bool canEditBranches() const;
  QString pasted() const { return QString::fromStdString(row_.pasted); }
  QString pasteError() const;
  double radius() const { return row_.radius.value_or(0); }
  QString pinText() const;
  QString mapsUrl() const;
  bool notHome() const { return row_.pin && !pin_in_home_area(*row_.pin); }
  bool canSavePin() const;
  bool locating() const { return locating_; }
  QString locateFailure() const { return locate_failure_ ? QString(location_failure_key(*locate_failure_)) : QString(); }
  QString pastePlaceholder() const;
  int peopleCount() const { return people_.active; }
  QString peopleText() const;
  QString noSalaryText() const;
  QStringList chips() const;
  int morePeople() const { return people_.more; }
  int withoutSalary() const { return people_.without_salary; }
  bool canCreate() const;
  QVariantList shifts() const;
  bool canCreateShift() const;
  bool rulesSaved() const { return rules_ && rules_->saved; }
  QVariantList ladder() const;
  QString absenceDays() const { return rules_ ? QString::fromStdString(rules_->absence_days_text()) : QString(); }
  bool overtimeOn() const { return rules_ && rules_->overtime_mode != "off"; }
  int payDay() const { return rules_ ? static_cast<int>(rules_->period_start_day) : 0; }

  Q_INVOKABLE void select(const QString& step);
  Q_INVOKABLE void next();
  Q_INVOKABLE void back();
  Q_INVOKABLE void toggleBranch(const QString& id);
  Q_INVOKABLE void paste(const QString& text);
  Q_INVOKABLE void setRadius(double metres);
  Q_INVOKABLE void savePin();
  // Asks the device for its position (the open branch's row).
  Q_INVOKABLE void locate();
  // Opens the pin being edited on the map service.
  Q_INVOKABLE void openMaps();
  Q_INVOKABLE void saveRules();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void go(const QString& path);
  // The user shows the intent to open a page: its data starts loading.
  Q_INVOKABLE void warm(const QString& path);
  // The add-employee dialog's list of dashboard users, before it opens.
  Q_INVOKABLE void warmPeople();
  // The header's refresh: every staff read and the branches again (nothing while loading).
  Q_INVOKABLE void refresh();
  // The program became the active one again: after 30 s or more since the
  // last refresh, every staff read and the branches are read again.
  Q_INVOKABLE void resumed();
  bool fetching() const;

  static constexpr int64_t kResumeMs = 30'000;

 signals:
  void wizardChanged();
  void pinChanged();

 protected:
  void reload() override;

 private:
  void update();
  void open_row(const std::optional<std::string>& id);
  const BranchRecord* branch_by_id(const std::string& id) const;

  SetupProgress progress_ = SetupProgress::empty();
  std::optional<SetupStep> current_;
  std::vector<BranchRecord> branch_list_;
  std::vector<api::WorkShift> shift_list_;
  PeopleSummary people_;
  std::optional<SetupRules> rules_;
  std::exception_ptr error_;
  std::optional<std::string> open_;
  BranchPinRow row_;
  // Rows closed with edits in them, by branch id: opened again, they show
  // what was typed, as the row left open does.
  std::map<std::string, BranchPinRow> parked_;
  bool opened_once_ = false;
  std::optional<int64_t> last_refresh_ms_;
  bool locating_ = false;
  std::optional<LocationFailure> locate_failure_;
  RefreshFailureWatch people_watch_, shifts_watch_, settings_watch_;
};

}  // namespace palvo::app::team
