#pragma once
// The period line under a report page's title: the name of the scope's period
// preset ("Last 30 days", "Custom"…), not its dates.

#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::reports {

class ReportPeriodModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString label READ label NOTIFY labelChanged)

 public:
  explicit ReportPeriodModel(QObject* parent = nullptr);
  QString label() const { return label_; }

 signals:
  void labelChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  QString label_;
};

}  // namespace palvo::app::reports
