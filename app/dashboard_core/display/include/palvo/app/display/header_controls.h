#pragma once
// View-models of two header controls: the period picker (five presets and a
// run of days, written to the scope) and the language toggle. QML binds to
// their properties; the kit draws them. UI thread only.

#include "palvo/app/state/container.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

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

// The translator as QML sees it: texts by key and the text direction. The
// view-model tells QML to re-read every text when the translator changes.
class I18nModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(bool isRtl READ is_rtl NOTIFY changed)

 public:
  explicit I18nModel(Container& container, QObject* parent = nullptr);
  ~I18nModel() override;
  QString language() const;
  bool is_rtl() const;
  // The text of a key with an English default, placeholder values and, when
  // `count` holds a number, the plural variant for it.
  Q_INVOKABLE QString t(const QString& key, const QString& defaultValue = QString(),
                        const QVariantMap& args = QVariantMap(), const QVariant& count = QVariant()) const;

 signals:
  void changed();

 private:
  Container* container_;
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
