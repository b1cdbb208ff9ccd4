#pragma once
// The menu's text rules for its QML controls.

#include "palvo/app/catalog/menu_text.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace palvo::app::menu {

class MenuFormat : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit MenuFormat(QObject* parent = nullptr) : QObject(parent) {}
  // A typed decimal as a draft keeps it (see clean_decimal): nothing dropped.
  Q_INVOKABLE QString cleanDecimal(const QString& text) const {
    return QString::fromStdString(clean_decimal(text.toStdString()));
  }
  // Piastres as pounds without a currency label.
  Q_INVOKABLE QString pounds(qlonglong piastres) const { return QString::fromStdString(egp_text(piastres)); }
};

}  // namespace palvo::app::menu
