#pragma once
// The settings frame's one rule for QML: which rail entry a location belongs to.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace palvo::app::settings {

class SettingsFrameRules : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;
  Q_INVOKABLE bool isActive(const QString& leaf, const QString& path) const;
  Q_INVOKABLE QString normalized(const QString& path) const;
  // The downward shift that keeps a side column 16 below the viewport's top
  // while its row scrolls past: never above the row, never past its bottom.
  Q_INVOKABLE double stickyShift(double rowTop, double rowHeight, double sideHeight) const;
};

}  // namespace palvo::app::settings
