#pragma once
// Follows the desktop's accessibility bus. Qt's bridge to it connects to the
// bus it first finds and keeps that connection: when the bus goes and a new
// one comes (a desktop that starts it again as a screen reader is turned on,
// or restarts it), the program would stay on the one that went, and a reader
// on the new bus would never find it. Here the bridge is moved to the new
// bus as it comes, as if it had started there: the registry learns of the
// program and every window and control reads again.
//
// It also reads a popup menu to a screen reader as a menu. This Qt's bridge
// gives it the role of a "popup menu", which Orca passes over as the keyboard
// comes into it, saying neither that it is a menu nor its name (a menu's rows
// it then met in a plain list were said as a list); the menus of the
// desktop's other toolkits read as a "menu", said with its name.
//
// The bridge's connection and its table of roles are not open to change
// through Qt's API in this Qt (6.4): its private parts are reached as its own
// code reaches them.

#include <QObject>

class QDBusServiceWatcher;

namespace palvo::host {

class AccessibilityBusFollower : public QObject {
  Q_OBJECT

 public:
  explicit AccessibilityBusFollower(QObject* parent = nullptr);

 private slots:
  void onBridgeSetUp();
  void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
  void onAddress(const QString& address);

 private:
  QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace palvo::host
