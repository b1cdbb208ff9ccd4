#pragma once
// The new-request dialog of the requests inbox: a leave, late arrival, early
// departure, excuse or mission filed for an employee, with the pay question
// when the request is approved as it is filed.

#include "requests_data.h"

#include "palvo/app/scaffold/screen_model.h"
#include "../shared/team_screen.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

class NewRequestDialogModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(QVariantMap problems READ problems NOTIFY formChanged)
  Q_PROPERTY(QVariantList kindOptions READ kindOptions NOTIFY formChanged)
  Q_PROPERTY(QVariantList employeeOptions READ employeeOptions NOTIFY formChanged)
  Q_PROPERTY(bool isSpan READ isSpan NOTIFY formChanged)
  Q_PROPERTY(bool needsFrom READ needsFrom NOTIFY formChanged)
  Q_PROPERTY(bool needsTo READ needsTo NOTIFY formChanged)
  Q_PROPERTY(bool needsPay READ needsPay NOTIFY formChanged)
  Q_PROPERTY(bool payMissing READ payMissing NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
  Q_PROPERTY(QString today READ today NOTIFY formChanged)

 public:
  explicit NewRequestDialogModel(QObject* parent = nullptr);
  QVariantMap values() const;
  QVariantMap problems() const;
  QVariantList kindOptions() const;
  QVariantList employeeOptions() const;
  bool isSpan() const { return form_.is_span(); }
  bool needsFrom() const { return form_.needs_from(); }
  bool needsTo() const { return form_.needs_to(); }
  bool needsPay() const;
  bool payMissing() const { return pay_missing_; }
  bool canSave() const { return !saving_ && form_.employee.has_value(); }
  bool saving() const { return saving_; }
  QString today() const { return QString::fromStdString(today_iso()); }

  // Starts over with today's late arrival.
  Q_INVOKABLE void start();
  // Fields: "kind", "employee", "from_date", "to_date", "from_time", "to_time",
  // "half_day" ("true"/"false"), "half", "pay", "title", "reason".
  Q_INVOKABLE void set(const QString& field, const QString& value);
  Q_INVOKABLE void save();

  const NewRequestForm& form() const { return form_; }
  std::map<std::string, std::string> problem_map() const;

 signals:
  void formChanged();
  void filed();

 protected:
  void reload() override;

 private:
  NewRequestForm form_;
  std::optional<std::vector<api::Employee>> employees_;
  bool tried_ = false, pay_missing_ = false, saving_ = false, to_touched_ = false;
};

}  // namespace palvo::app::team
