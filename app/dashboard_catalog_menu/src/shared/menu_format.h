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
  // The text a price field shows after an edit (see price_field_edit).
  Q_INVOKABLE QString priceEdit(const QString& previous, const QString& edited) const {
    return QString::fromStdString(price_field_edit(previous.toStdString(), edited.toStdString()));
  }
  // A typed decimal as kept: commas become points, only digits and the first point stay.
  Q_INVOKABLE QString cleanDecimal(const QString& text) const {
    return QString::fromStdString(clean_decimal(text.toStdString()));
  }
  // Piastres as pounds without a currency label.
  Q_INVOKABLE QString pounds(qlonglong piastres) const { return QString::fromStdString(egp_text(piastres)); }
};

}  // namespace palvo::app::menu
