#pragma once
// The loyalty overview pane: the programme's figures over the last 30 days and
// what the members' balances are worth.

#include "palvo/api/loyalty_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

namespace palvo::app::settings {

class LoyaltyOverviewModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY figuresChanged)
  Q_PROPERTY(QVariantMap figures READ figures NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList topRewards READ topRewards NOTIFY figuresChanged)

 public:
  explicit LoyaltyOverviewModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  bool loaded() const { return analytics_.has_value(); }
  QVariantMap figures() const;
  QVariantList topRewards() const;

 signals:
  void figuresChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::LoyaltyAnalytics> analytics_;
};

}  // namespace palvo::app::settings
