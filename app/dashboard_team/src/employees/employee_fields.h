#pragma once
// The small controls the employee forms share: the phone field's own fault
// (shown once the user has left the field) and its shown form, and the salary
// calculator that turns a monthly salary into daily and hourly rates and back
// and shows a new hire's first pay. The money and date arithmetic is the
// native rules' (salary_rates, first_pay, phone_canonical).

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// "short", "long", "prefix" or "bad"; none when blank or a phone.
std::optional<std::string> phone_problem(const std::string& text);

// The numbers the calculator works with; zeros in the settings take the defaults.
struct PayBasis {
  double working_days = 26;
  int64_t day_minutes = 480;
  int64_t period_start_day = 1;
  static PayBasis from(const std::optional<api::AttendanceSettings>& settings);
};
struct Rates {
  int64_t daily = 0;
  int64_t hourly = 0;
  int64_t monthly = 0;
};
// From an amount given on one basis ("monthly", "daily" or "hourly").
std::optional<Rates> rates_from(const PayBasis& basis, const std::string& on, int64_t piastres);

class PhoneFieldModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed)
  // The field's own message key ("inputs.phoneShort", ...), once it was left; "" otherwise.
  Q_PROPERTY(QString problem READ problem NOTIFY changed)
  Q_PROPERTY(bool valid READ valid NOTIFY changed)
  // The phone as shown under the field ("+20 101 234 5678"); "" unless valid.
  Q_PROPERTY(QString shown READ shown NOTIFY changed)

 public:
  explicit PhoneFieldModel(QObject* parent = nullptr) : QObject(parent) {}
  QString value() const { return QString::fromStdString(value_); }
  void setValue(const QString& v);
  QString problem() const;
  bool valid() const;
  QString shown() const;
  // The user left the field: from now on its fault shows.
  Q_INVOKABLE void left();

 signals:
  void changed();

 private:
  std::string value_;
  bool own_fault_ = false;
};

// The years a hire-date card offers, newest first: from the later of the shown
// month's year and five years after today's, down to the earlier of the shown
// month's year and sixty years before today's.
std::vector<int> hire_years(int shown_year, int today_year);

class HireDateModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The month on show, "YYYY-MM-DD" (its day is ignored).
  Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY changed)
  Q_PROPERTY(QString today READ today WRITE setToday NOTIFY changed)
  Q_PROPERTY(QVariantList years READ years NOTIFY changed)
  Q_PROPERTY(int year READ year NOTIFY changed)

 public:
  explicit HireDateModel(QObject* parent = nullptr) : QObject(parent) {}
  QString month() const { return month_; }
  void setMonth(const QString& v);
  QString today() const { return today_; }
  void setToday(const QString& v);
  QVariantList years() const;
  int year() const { return month_.left(4).toInt(); }
  // The first of the shown month in another year.
  Q_INVOKABLE QString inYear(int year) const;

 signals:
  void changed();

 private:
  QString month_, today_;
};

class SalaryCalculatorModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // The monthly salary in pounds as the form holds it.
  Q_PROPERTY(QString monthly READ monthly WRITE setMonthly NOTIFY calculatorChanged)
  Q_PROPERTY(QString hireDate READ hireDate WRITE setHireDate NOTIFY calculatorChanged)
  Q_PROPERTY(bool hideEndedFirstPay READ hideEndedFirstPay WRITE setHideEndedFirstPay NOTIFY calculatorChanged)
  Q_PROPERTY(QString daily READ daily NOTIFY calculatorChanged)
  Q_PROPERTY(QString hourly READ hourly NOTIFY calculatorChanged)
  Q_PROPERTY(QString basisText READ basisText NOTIFY calculatorChanged)
  // "" when there is no first pay to show.
  Q_PROPERTY(QString firstPayText READ firstPayText NOTIFY calculatorChanged)

 public:
  explicit SalaryCalculatorModel(QObject* parent = nullptr);
  QString monthly() const { return QString::fromStdString(monthly_); }
  void setMonthly(const QString& v);
  QString hireDate() const { return QString::fromStdString(hire_date_); }
  void setHireDate(const QString& v);
  bool hideEndedFirstPay() const { return hide_ended_; }
  void setHideEndedFirstPay(bool v);
  QString daily() const { return rate_text("daily"); }
  QString hourly() const { return rate_text("hourly"); }
  QString basisText() const;
  QString firstPayText() const;

  // Typed into the monthly box: the rate boxes show computed figures again.
  Q_INVOKABLE void typeMonthly(const QString& text);
  // Typed into the daily or hourly box: the box keeps the text; answers the
  // new monthly salary ("" when the text is not an amount above zero).
  Q_INVOKABLE QString typeRate(const QString& box, const QString& text);

  PayBasis basis() const { return basis_; }

 signals:
  void calculatorChanged();

 protected:
  void reload() override;

 private:
  QString rate_text(const char* box) const;
  std::optional<Rates> rates() const;

  std::string monthly_, hire_date_;
  bool hide_ended_ = false;
  std::optional<std::pair<std::string, std::string>> last_rate_edit_;  // (box, text)
  PayBasis basis_;
};

}  // namespace palvo::app::team
