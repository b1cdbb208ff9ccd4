#pragma once
// Taking a customer out of the loyalty programme, once the user confirms.

#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::people {

class LeaveProgrammeModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)

 public:
  explicit LeaveProgrammeModel(QObject* parent = nullptr);
  bool allowed() const;
  Q_INVOKABLE void confirm(const QString& customerId);

 signals:
  void left();
};

}  // namespace palvo::app::people
