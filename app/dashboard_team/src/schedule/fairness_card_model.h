#pragma once
// How evenly a month's roster treats the staff, as the service counts it: by
// gender, by branch with its flags, and the past monthly audits. Read only;
// every figure and order comes from the service.

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

struct MonthKey {
  std::string month;
  std::string key_text() const { return month; }
  friend bool operator==(const MonthKey&, const MonthKey&) = default;
};
extern FutureFamily<MonthKey, api::FairnessView> scheduleFairnessProvider;
extern FutureProvider<std::vector<api::FairnessAudit>> scheduleFairnessAuditsProvider;

class FairnessCardModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY fairnessChanged)
  // "loading", "error" or "ready", for the month and for the audits.
  Q_PROPERTY(QString monthState READ monthState NOTIFY fairnessChanged)
  Q_PROPERTY(QString auditsState READ auditsState NOTIFY fairnessChanged)
  Q_PROPERTY(QString monthError READ monthError NOTIFY fairnessChanged)
  Q_PROPERTY(QString auditsError READ auditsError NOTIFY fairnessChanged)
  Q_PROPERTY(QVariantList genders READ genders NOTIFY fairnessChanged)
  Q_PROPERTY(QString decisionLine READ decisionLine NOTIFY fairnessChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY fairnessChanged)
  Q_PROPERTY(QVariantList audits READ audits NOTIFY fairnessChanged)

 public:
  explicit FairnessCardModel(QObject* parent = nullptr);
  QString month() const { return QString::fromStdString(month_); }
  void setMonth(const QString& month);
  QString monthState() const;
  QString auditsState() const;
  QString monthError() const { return month_error_; }
  QString auditsError() const { return audits_error_; }
  QVariantList genders() const;
  QString decisionLine() const;
  QVariantList branches() const;
  QVariantList audits() const;

 signals:
  void fairnessChanged();

 protected:
  void reload() override;

 private:
  std::string month_;
  std::optional<api::FairnessView> view_;
  std::optional<std::vector<api::FairnessAudit>> audits_;
  QString month_error_;
  QString audits_error_;
};

}  // namespace palvo::app::team
