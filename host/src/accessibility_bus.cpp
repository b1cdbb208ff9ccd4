#include "accessibility_bus.h"

#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qspi_constant_mappings_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QMetaMethod>
#include <QTimer>

namespace palvo::host {

namespace {

constexpr auto kA11yService = "org.a11y.Bus";

// The bridge's parts, named as its own code names them. An explicit
// instantiation may name a private member; the friend it defines hands the
// member's address out.
template <typename Tag, typename Tag::type Member>
struct Reach {
  friend typename Tag::type reached(Tag) { return Member; }
};

struct BridgeConnection {
  using type = DBusConnection* QSpiAccessibleBridge::*;
  friend type reached(BridgeConnection);
};
struct BridgeAdaptor {
  using type = AtSpiAdaptor* QSpiAccessibleBridge::*;
  friend type reached(BridgeAdaptor);
};
struct BridgeCache {
  using type = QSpiDBusCache* QSpiAccessibleBridge::*;
  friend type reached(BridgeCache);
};
struct BridgeDeviceEvents {
  using type = DeviceEventControllerAdaptor* QSpiAccessibleBridge::*;
  friend type reached(BridgeDeviceEvents);
};

template struct Reach<BridgeConnection, &QSpiAccessibleBridge::dbusConnection>;
template struct Reach<BridgeAdaptor, &QSpiAccessibleBridge::dbusAdaptor>;
template struct Reach<BridgeCache, &QSpiAccessibleBridge::cache>;
template struct Reach<BridgeDeviceEvents, &QSpiAccessibleBridge::dec>;

// Moves the bridge to the bus at `address`: what it set up on the bus that
// went goes, and it sets itself up again on the new one, as it does when a
// bus first turns up (registering the program with the bus's registry).
void moveBridge(QSpiAccessibleBridge* bridge, const QString& address) {
  DBusConnection* connection = bridge->*reached(BridgeConnection{});
  if (connection == nullptr || bridge->*reached(BridgeAdaptor{}) == nullptr) return;
  // What the bridge set up on the bus that went is taken off it: its
  // adaptor and its cache go with it (the bridge makes them again on the new
  // bus). Its device-event adaptor goes only once the bridge has made the new
  // one: D-Bus keeps the bridge's adaptors by interface and lets go of the
  // one a newer replaces.
  QDBusConnection old = bridge->dBusConnection();
  for (const char* path : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/registry/deviceeventcontroller",
                           "/org/a11y/atspi/cache"})
    old.unregisterObject(QString::fromLatin1(path), QDBusConnection::UnregisterTree);
  QObject* oldDeviceEvents = nullptr;
  QObjectList gone;
  for (QObject* part : bridge->children()) {
    const QByteArray kind = part->metaObject()->className();
    if (kind == "AtSpiAdaptor" || kind == "QSpiDBusCache") gone << part;
    else if (kind == "DeviceEventControllerAdaptor") oldDeviceEvents = part;
  }
  qDeleteAll(gone);
  bridge->*reached(BridgeAdaptor{}) = nullptr;
  bridge->*reached(BridgeCache{}) = nullptr;
  bridge->*reached(BridgeDeviceEvents{}) = nullptr;
  // The connection is named: the dead one must go before one of that name is made.
  QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
  // Connects to the new bus and tells the bridge it is on (which sets it up again there).
  QMetaObject::invokeMethod(connection, "connectA11yBus", Q_ARG(QString, address));
  if (bridge->*reached(BridgeDeviceEvents{}) != nullptr) delete oldDeviceEvents;
}

}  // namespace

namespace {

// The bridge's own table of roles, which it reads at each asking of an
// object's role and fills again as it sets itself up on a bus.
void giveMenusTheirRole(QSpiAccessibleBridge* bridge) {
  auto& roles = const_cast<QSpiAccessibleBridge::SpiRoleMapping&>(bridge->spiRoleNames());
  roles[QAccessible::PopupMenu] = RoleNames(ATSPI_ROLE_MENU, QStringLiteral("menu"), QObject::tr("menu"));
}

}  // namespace

AccessibilityBusFollower::AccessibilityBusFollower(QObject* parent) : QObject(parent) {
  if (QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance()) {
    // The bridge sets itself up (its table with it) once a bus is there: as
    // it is made, on the next turn of the loop, and whenever its connection
    // finds a bus. Given after each of those.
    giveMenusTheirRole(bridge);
    QTimer::singleShot(0, this, &AccessibilityBusFollower::onBridgeSetUp);
    if (QObject* connection = bridge->*reached(BridgeConnection{})) {
      const QMetaObject* kind = connection->metaObject();
      const int changed = kind->indexOfSignal("enabledChanged(bool)");
      const int mine = metaObject()->indexOfSlot("onBridgeSetUp()");
      if (changed >= 0 && mine >= 0) connect(connection, kind->method(changed), this, metaObject()->method(mine));
    }
  }
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected() || !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) return;
  watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kA11yService), session,
                                     QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &AccessibilityBusFollower::onOwnerChanged);
}

void AccessibilityBusFollower::onBridgeSetUp() {
  if (QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance()) giveMenusTheirRole(bridge);
}

void AccessibilityBusFollower::onOwnerChanged(const QString&, const QString&, const QString& newOwner) {
  if (newOwner.isEmpty()) return;  // gone: nothing reads the program until a bus comes back
  QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance();
  // A bridge not yet on any bus sets itself up as the bus comes (Qt does that).
  if (bridge == nullptr || bridge->*reached(BridgeAdaptor{}) == nullptr) return;
  const QString service = QString::fromLatin1(kA11yService);
  QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/org/a11y/bus"), service,
                                                    QStringLiteral("GetAddress"));
  auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
    pending->deleteLater();
    QDBusPendingReply<QString> reply = *pending;
    if (!reply.isError()) onAddress(reply.value());
  });
}

void AccessibilityBusFollower::onAddress(const QString& address) {
  QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance();
  if (bridge == nullptr || address.isEmpty()) return;
  // Still on a live bus (the same one came back under another owner): nothing to move.
  if (bridge->dBusConnection().isConnected()) return;
  moveBridge(bridge, address);

}

}  // namespace palvo::host
