#pragma once
// The loyalty rewards pane: the menu items members can take as rewards and
// what each costs, for the organisation or the branch in scope, with the
// picker of the menu's items.

#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::settings {

class LoyaltyRewardsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rewards READ rewards NOTIFY rewardsChanged)
  Q_PROPERTY(bool inherited READ inherited NOTIFY rewardsChanged)
  Q_PROPERTY(QVariantList menuOptions READ menuOptions NOTIFY rewardsChanged)
  Q_PROPERTY(QString costError READ costError NOTIFY rewardsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit LoyaltyRewardsModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QVariantList rewards() const;
  bool inherited() const { return catalogue_ && catalogue_->inherited; }
  // The menu's items that are not rewards yet: [{value, label}].
  QVariantList menuOptions() const;
  QString costError() const { return cost_error_; }
  bool canEdit() const { return can("loyalty.use"); }

  // Adds a menu item as a reward; an empty cost uses the programme's default.
  Q_INVOKABLE bool addReward(const QString& menuItemId, const QString& cost);
  Q_INVOKABLE void removeReward(const QString& menuItemId);
  const std::optional<api::RewardCatalogue>& catalogue() const { return catalogue_; }

 signals:
  void rewardsChanged();

 protected:
  void reload() override;

 private:
  void save(std::vector<api::RewardItemInput> items);
  std::optional<api::RewardCatalogue> catalogue_;
  std::vector<api::MenuItem> menu_;
  QString cost_error_;
};

}  // namespace palvo::app::settings
