#pragma once
// The loyalty programme pane: the programme of the organisation, or of the
// branch in scope (which may follow the organisation's), edited as a form and
// saved whole.

#include "loyalty_program.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/qr_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QStringList>
#include <QVariantMap>

#include "palvo/app/services/scope.h"
#include "palvo/app/state/clock.h"

namespace palvo::app::settings {

// The programme in force for a branch ("" for the organisation's).
extern FutureProvider<api::LoyaltySettings> loyaltySettingsProvider;
// The organisation's menu for the loyalty pickers (keyed by organisation id).
extern FutureProvider<std::vector<api::MenuItem>> loyaltyMenuProvider;
// The earning items of a branch ("" for the organisation's).
extern FutureProvider<api::EarningItemList> loyaltyEarningItemsProvider;
// The sign-up code: "org:" or "branch:" followed by the id.
extern FutureProvider<api::QrResponse> loyaltyQrProvider;
// The reward items of a branch ("" for the organisation's).
extern FutureProvider<api::RewardCatalogue> loyaltyRewardItemsProvider;
// The programme's figures over the last 30 days, for a branch or the organisation ("").
extern FutureProvider<api::LoyaltyAnalytics> loyaltyAnalyticsProvider;
// How many members the programme has, for a branch or the organisation ("").
extern FutureProvider<api::MembersPage> loyaltyMembersTotalProvider;

class LoyaltyProgramModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QVariantMap errors READ errors NOTIFY formChanged)
  Q_PROPERTY(QStringList hidden READ hidden NOTIFY formChanged)
  Q_PROPERTY(bool edited READ edited NOTIFY formChanged)
  Q_PROPERTY(bool inherited READ inherited NOTIFY formChanged)
  Q_PROPERTY(bool noGeofence READ noGeofence NOTIFY formChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  // The unit words for what is typed in the reward cost and the cap, agreeing in number with it.
  Q_PROPERTY(QString costUnit READ costUnit NOTIFY formChanged)
  Q_PROPERTY(QString capUnit READ capUnit NOTIFY formChanged)
  // While the cap is on and left empty: where balances stop instead; empty otherwise.
  Q_PROPERTY(QString capDerived READ capDerived NOTIFY formChanged)
  // The birthday message as members would get it: {en, ar}, empty while there is none.
  Q_PROPERTY(QVariantMap birthdayPreview READ birthdayPreview NOTIFY previewChanged)
  // The wallet pass set-up, for platform staff: checked only when asked.
  Q_PROPERTY(bool canInspectWallet READ canInspectWallet NOTIFY permissionsChanged)
  // The overview's figures are for those who may list the members.
  Q_PROPERTY(bool canListMembers READ canListMembers NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantMap wallet READ wallet NOTIFY walletChanged)
  Q_PROPERTY(QString walletError READ walletError NOTIFY walletChanged)
  Q_PROPERTY(bool walletRunning READ walletRunning NOTIFY walletChanged)

 public:
  explicit LoyaltyProgramModel(QObject* parent = nullptr);
  bool loaded() const { return loaded_.has_value(); }
  QVariantMap values() const;
  QVariantMap errors() const { return errors_; }
  QStringList hidden() const;
  // Differs from the form as last loaded or saved.
  bool edited() const { return loaded_.has_value() && !(values_ == base_); }
  bool inherited() const;
  // No active branch has a place on the map, so passes cannot show near one.
  bool noGeofence() const { return loaded_ && loaded_->geofenced_branches.value_or(0) == 0; }
  bool canEdit() const { return can("loyalty.use"); }
  QString costUnit() const { return unit_for(values_.text("default_reward_cost")); }
  QString capUnit() const { return unit_for(values_.text("balance_cap")); }
  QString capDerived() const;
  QVariantMap birthdayPreview() const { return preview_; }
  bool canInspectWallet() const;
  bool canListMembers() const { return can("loyalty.members.list"); }
  QVariantMap wallet() const { return wallet_; }
  QString walletError() const { return wallet_error_; }
  bool walletRunning() const { return wallet_running_; }
  // Asks the service how the wallet passes are set up.
  Q_INVOKABLE void checkWallet();
  // Starts the reads a tab shows when the user shows the intent to open it.
  Q_INVOKABLE void warmTab(const QString& tab);
  // The quiet time after the last change before the preview is asked for.
  static constexpr int64_t kPreviewDelayMs = 400;

  Q_INVOKABLE void setText(const QString& key, const QString& value);
  Q_INVOKABLE void setFlag(const QString& key, bool value);
  Q_INVOKABLE bool save();
  // The branch gives up its own programme and follows the organisation's again
  // (the page asks first).
  Q_INVOKABLE void revert();
  Q_INVOKABLE void discard();
  // Reads the programme again after a failed read.
  Q_INVOKABLE void retry();

  const ProgramValues& form() const { return values_; }

 signals:
  void formChanged();
  void previewChanged();
  void walletChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::LoyaltySettings> loaded_;
  ProgramValues values_;
  // The form as last loaded or saved.
  ProgramValues base_;
  // The organisation and branch the form belongs to.
  std::string form_scope_;
  QVariantMap errors_;
  // Set by the first save; from then on the errors follow every change.
  bool show_errors_ = false;
  void check();
  // The programme's unit word in the plural form for a typed number (0 when it is none).
  QString unit_for(const std::string& typed) const;
  void sync(const AsyncValue<api::LoyaltySettings>& v);
  void schedule_preview();
  TimerHandle preview_timer_;
  std::string preview_key_;
  QVariantMap preview_;
  QVariantMap wallet_;
  QString wallet_error_;
  bool wallet_running_ = false;
};

// The sign-up code card: the scope the code is for and the code itself,
// fetched when asked and shown in the preview dialog.
class LoyaltySignUpModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasOrganisation READ hasOrganisation NOTIFY scopeChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(QString branchName READ branchName NOTIFY namesChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY codeChanged)
  Q_PROPERTY(QVariantMap code READ code NOTIFY codeChanged)

 public:
  explicit LoyaltySignUpModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  bool hasOrganisation() const { return !org().empty(); }
  bool hasBranch() const { return !branch().empty(); }
  // The branch in scope when it is an active one of the list; empty otherwise.
  QString branchName() const;
  bool loading() const { return loading_; }
  QVariantMap code() const { return code_; }
  // Fetches the code of the branch in scope, or of the organisation; ready() once it can be shown.
  Q_INVOKABLE void show();
  // Starts reading the code as the pointer rests on the way to it.
  Q_INVOKABLE void warm();
  ~LoyaltySignUpModel() override { pending_.cancel(); }

 signals:
  void namesChanged();
  void codeChanged();
  void ready();

 protected:
  void reload() override;

 private:
  std::vector<BranchRecord> branches_;
  std::string qr_key() const;
  bool loading_ = false;
  QVariantMap code_;
  Subscription pending_;
};

}  // namespace palvo::app::settings
