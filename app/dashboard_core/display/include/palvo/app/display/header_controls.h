#pragma once
// View-models of two header controls: the period picker (five presets and a
// run of days, written to the scope) and the language toggle. QML binds to
// their properties; the kit draws them. UI thread only.

#include "palvo/app/state/container.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <vector>

namespace palvo::app {

class PeriodPickerModel : public QObject {
  Q_OBJECT
  // Each option: {"value": wire text, "label": translated label}; custom is not offered.
  Q_PROPERTY(QVariantList options READ options NOTIFY changed)
  Q_PROPERTY(QString selected READ selected NOTIFY changed)
  Q_PROPERTY(QDate firstDay READ first_day NOTIFY changed)
  Q_PROPERTY(QDate lastDay READ last_day NOTIFY changed)
  Q_PROPERTY(QDate today READ today NOTIFY changed)
  Q_PROPERTY(bool vertical READ vertical WRITE set_vertical NOTIFY verticalChanged)

 public:
  explicit PeriodPickerModel(Container& container, QObject* parent = nullptr);
  ~PeriodPickerModel() override;

  QVariantList options() const;
  QString selected() const;
  QDate first_day() const;
  QDate last_day() const;
  QDate today() const;
  bool vertical() const { return vertical_; }
  void set_vertical(bool v);

  // A preset by its wire text; unknown texts are ignored.
  Q_INVOKABLE void chooseOption(const QString& wire);
  // A run of whole days in the business time zone.
  Q_INVOKABLE void chooseDays(const QDate& first, const QDate& last);

 signals:
  void changed();
  void verticalChanged();

 private:
  Container* container_;
  bool vertical_ = false;
  std::vector<Subscription> subscriptions_;
};

class LanguageToggleModel : public QObject {
  Q_OBJECT
  // "ع" while the language is English, "EN" while it is Arabic.
  Q_PROPERTY(QString glyph READ glyph NOTIFY changed)
  Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)

 public:
  explicit LanguageToggleModel(Container& container, QObject* parent = nullptr);
  ~LanguageToggleModel() override;
  QString glyph() const;
  QString tooltip() const;
  Q_INVOKABLE void press();

 signals:
  void changed();

 private:
  Container* container_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace palvo::app
