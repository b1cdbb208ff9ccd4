#pragma once
// The settings frame's one rule for QML: which rail entry a location belongs to.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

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

// The settings rail of an engine, made once and kept while the engine runs:
// every settings page shows it in its frame instead of making one of its own,
// so moving from one settings page to another makes no rail and tears none
// down. It is the keeper's (a page that goes leaves it behind, out of sight).
class SettingsRailKeeper : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit SettingsRailKeeper(QQmlEngine* engine, QObject* parent = nullptr);
  static SettingsRailKeeper* create(QQmlEngine* engine, QJSEngine* js);
  // The rail, moved into `slot` (made on the first call; nullptr if it could not be made).
  Q_INVOKABLE QQuickItem* place(QQuickItem* slot);
  // `slot` goes: the rail leaves it, if it is still there.
  Q_INVOKABLE void release(QQuickItem* slot);

 private:
  // The keyboard focus an entry holds stays with the page it was given on,
  // as if the rail went with it.
  void leave();

  QQmlEngine* engine_;
  QPointer<QQuickItem> rail_;
};

}  // namespace palvo::app::settings
