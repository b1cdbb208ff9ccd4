#pragma once
// The earning items card: the menu items that earn in the scope (all of them
// when the list is empty), added from the menu and removed one by one.

#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::settings {

class LoyaltyEarningModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
  Q_PROPERTY(bool inherited READ inherited NOTIFY itemsChanged)
  Q_PROPERTY(QVariantList menuOptions READ menuOptions NOTIFY itemsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit LoyaltyEarningModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QVariantList items() const;
  bool inherited() const { return list_ && list_->inherited; }
  QVariantList menuOptions() const;
  bool canEdit() const { return can("loyalty.use"); }
  Q_INVOKABLE void addItem(const QString& menuItemId);
  Q_INVOKABLE void removeItem(const QString& menuItemId);
  const std::optional<api::EarningItemList>& list() const { return list_; }

 signals:
  void itemsChanged();

 protected:
  void reload() override;

 private:
  void save(std::vector<std::string> ids);
  std::optional<api::EarningItemList> list_;
  std::vector<api::MenuItem> menu_;
};

}  // namespace palvo::app::settings
