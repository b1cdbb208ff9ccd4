#pragma once
// The attendance and pay rules page: the rules of the business or of one
// branch, an editable copy with its problems, the change confirmation, saving
// in one request (only with "hr.rules.edit"), a branch's rules going back to
// the business, and the ladder preview on a worked example.

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "rules_form.h"

#include "../payroll/payroll_page_model.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::team {

// The settings in force for a scope (`item`: a branch id, empty for the business).
extern FutureFamily<PayrollKey, api::AttendanceSettings> rulesSettingsProvider;
extern FutureFamily<PayrollKey, std::vector<api::BranchRules>> rulesBranchesProvider;

class RulesPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canSetGender READ canSetGender NOTIFY permissionsChanged)
  Q_PROPERTY(QString phase READ phase NOTIFY formChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY formChanged)
  Q_PROPERTY(QString scope READ scope NOTIFY formChanged)
  Q_PROPERTY(QVariantList scopeOptions READ scopeOptions NOTIFY formChanged)
  Q_PROPERTY(bool firstTime READ firstTime NOTIFY formChanged)
  Q_PROPERTY(bool suggested READ suggested NOTIFY formChanged)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY formChanged)
  // A list wrapped in a variant: the script gets its own copy of it. A list
  // property itself stays bound to the model, and every element or length
  // read of it builds the whole ladder again.
  Q_PROPERTY(QVariant tiers READ tiersValue NOTIFY formChanged)
  Q_PROPERTY(QVariantMap basis READ basis NOTIFY formChanged)
  Q_PROPERTY(QVariantMap kelmo READ kelmo NOTIFY formChanged)
  Q_PROPERTY(QVariantMap errors READ errors NOTIFY formChanged)
  Q_PROPERTY(QVariantMap preview READ preview NOTIFY formChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
  // The rules or the branch list are being read (the refresh button turns).
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)
  Q_PROPERTY(QString status READ status NOTIFY formChanged)
  Q_PROPERTY(QString statusTone READ statusTone NOTIFY formChanged)
  Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmChanged)
  Q_PROPERTY(QVariantList confirmRows READ confirmRows NOTIFY confirmChanged)
  Q_PROPERTY(QString branchName READ branchName NOTIFY formChanged)

 public:
  explicit RulesPageModel(QObject* parent = nullptr);

  bool canEdit() const { return can("hr.rules.edit"); }
  bool canSetGender() const { return canEdit() && can("hr.roster.settings"); }
  QString phase() const;
  QString loadError() const { return load_error_; }
  QString scope() const { return branch_id_ ? QString::fromStdString(*branch_id_) : QStringLiteral("__business__"); }
  QVariantList scopeOptions() const;
  bool firstTime() const;
  bool suggested() const;
  QVariantList chips() const;
  QVariantList tiers() const;
  QVariant tiersValue() const { return tiers(); }
  QVariantMap basis() const;
  QVariantMap kelmo() const;
  QVariantMap errors() const;
  QVariantMap preview() const;
  // The label of a preset chip of the sample lateness.
  std::string preset_label(double minutes) const;
  bool dirty() const { return !(values_ == seeded_) || !inherit_.empty(); }
  bool saving() const { return saving_; }
  bool fetching() const { return fetching_[0] || fetching_[1]; }
  QString status() const;
  QString statusTone() const;
  QString confirmTitle() const { return confirm_title_; }
  QVariantList confirmRows() const { return confirm_rows_; }
  QString branchName() const;

  Q_INVOKABLE void setScope(const QString& value);
  Q_INVOKABLE void addTier();
  Q_INVOKABLE void removeTier(int index);
  // field: "from", "to", "kind" or "amount"; an emptied input arrives as undefined or not-a-number.
  Q_INVOKABLE void setTier(int index, const QString& field, const QVariant& value);
  // field: "workingDays", "absenceDays", "autoBuffer" or "excusedPaid".
  Q_INVOKABLE void setBasis(const QString& field, const QVariant& value);
  // A field of the attendance rules, by its wire name.
  Q_INVOKABLE void setKelmo(const QString& wireKey, const QVariant& value);
  Q_INVOKABLE void chooseCover(const QString& mode);
  Q_INVOKABLE void toggleInherit(const QString& key);
  Q_INVOKABLE void setPreview(const QString& field, const QVariant& value);
  Q_INVOKABLE void discard();
  // Checks and either saves at once or asks (confirmRequested) first.
  Q_INVOKABLE void save();
  Q_INVOKABLE void confirmSave();
  Q_INVOKABLE void followBusiness();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refetch();
  // The program became the active one again: 30 s or more after the rules
  // last arrived, the branch list is read again, and a viewer's rules too.
  Q_INVOKABLE void resumed();
  // The pointer rests on a scope of the select: its rules start loading.
  Q_INVOKABLE void warmScope(const QString& value);
  static constexpr int64_t kResumeMs = 30'000;

  // For tests: the body the next save would send (none: nothing to send).
  std::optional<Json> pending_body() const;
  const payrules::RulesValues& values() const { return values_; }

 signals:
  void formChanged();
  void confirmChanged();
  void confirmRequested();
  void fetchingChanged();

 protected:
  void reload() override;

 private:
  void seed(const api::AttendanceSettings& s);
  void on_settings(const AsyncValue<api::AttendanceSettings>& v);
  void set(payrules::RulesValues v, std::optional<payrules::RulesField> field);
  std::vector<std::string> overridden() const;
  PayExample card_example() const;
  std::string money(double piastres) const;
  void send();
  void after_save(int64_t arrivals_before);
  void set_fetching(size_t read, bool loading);
  // A read that had a value failed to refresh: one toast says so.

  // The branch list, then the rules of the scope.
  std::array<bool, 2> fetching_{};
  std::array<RefreshFailureWatch, 2> watches_;

  std::optional<std::string> branch_id_;
  std::optional<api::AttendanceSettings> settings_;
  std::vector<api::BranchRules> branches_;
  payrules::RulesValues values_, seeded_, loaded_;
  std::vector<std::string> inherit_;
  bool cover_chosen_ = false;
  std::set<payrules::RulesField> shown_;
  PayExample example_;
  double preview_late_ = 20;
  bool saving_ = false;
  bool just_saved_ = false;
  std::optional<std::pair<std::optional<std::string>, bool>> seed_key_;
  std::string seeded_from_;  // the settings' text at the last seed
  int64_t arrivals_ = 0;
  std::optional<int64_t> loaded_at_ms_;
  bool failed_ = false;
  QString load_error_;
  QString confirm_title_;
  QVariantList confirm_rows_;
};

}  // namespace palvo::app::team
