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
  // Both reads answered at least once (the figures show; before that, placeholders).
  Q_PROPERTY(bool ready READ ready NOTIFY figuresChanged)
  // A read failed before its first answer: the pane is its error (the analytics' first).
  Q_PROPERTY(QString failure READ failure NOTIFY figuresChanged)

 public:
  explicit LoyaltyOverviewModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  bool loaded() const { return analytics_.has_value(); }
  bool ready() const { return analytics_.has_value() && members_total_.has_value(); }
  // Reads both again after a failure.
  Q_INVOKABLE void retry();
  QString failure() const { return !analytics_failure_.isEmpty() ? analytics_failure_ : members_failure_; }
  QVariantMap figures() const;
  QVariantList topRewards() const;

 signals:
  void figuresChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::LoyaltyAnalytics> analytics_;
  std::optional<int64_t> members_total_;
  QString analytics_failure_, members_failure_;
};

}  // namespace palvo::app::settings
