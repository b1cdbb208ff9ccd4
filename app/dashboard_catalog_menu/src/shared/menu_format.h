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
  // A typed price as its box keeps it: digits and the decimal mark in Latin
  // forms, nothing dropped (latin_forms).
  Q_INVOKABLE QString latinForms(const QString& text) const {
    return QString::fromStdString(latin_forms(text.toStdString()));
  }
  // Piastres as pounds without a currency label.
  Q_INVOKABLE QString pounds(qlonglong piastres) const { return QString::fromStdString(egp_text(piastres)); }
};

}  // namespace palvo::app::menu
