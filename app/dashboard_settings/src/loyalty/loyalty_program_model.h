#pragma once
// The loyalty programme pane: the programme of the organisation, or of the
// branch in scope (which may follow the organisation's), edited as a form and
// saved whole.

#include "loyalty_program.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QStringList>
#include <QVariantMap>

namespace palvo::app::settings {

// The programme in force for a branch ("" for the organisation's).
extern FutureProvider<api::LoyaltySettings> loyaltySettingsProvider;

class LoyaltyProgramModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QVariantMap errors READ errors NOTIFY formChanged)
  Q_PROPERTY(QStringList hidden READ hidden NOTIFY formChanged)
  Q_PROPERTY(bool edited READ edited NOTIFY formChanged)
  Q_PROPERTY(bool inherited READ inherited NOTIFY formChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit LoyaltyProgramModel(QObject* parent = nullptr);
  bool loaded() const { return loaded_.has_value(); }
  QVariantMap values() const;
  QVariantMap errors() const { return errors_; }
  QStringList hidden() const;
  bool edited() const { return edited_; }
  bool inherited() const;
  bool canEdit() const { return can("loyalty.use"); }

  Q_INVOKABLE void setText(const QString& key, const QString& value);
  Q_INVOKABLE void setFlag(const QString& key, bool value);
  Q_INVOKABLE bool save();
  // The branch gives up its own programme and follows the organisation's again.
  Q_INVOKABLE void followOrganisation();
  Q_INVOKABLE void discard();

  const ProgramValues& form() const { return values_; }

 signals:
  void formChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::LoyaltySettings> loaded_;
  ProgramValues values_;
  QVariantMap errors_;
  bool edited_ = false;
};

}  // namespace palvo::app::settings
