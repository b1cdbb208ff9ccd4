// What a screen reader knows of whether each item it has read shows (see reader_sight.h).

#include "reader_sight.h"

#include <QtQuick/private/qquickflickable_p.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace palvo::kit::sight_a11y {

// An object of the program as a signal on the bus names it: the program's
// connection and the object's path.
struct BusObject {
  QString service;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& out, const BusObject& object) {
  out.beginStructure();
  out << object.service << object.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, BusObject& object) {
  in.beginStructure();
  in >> object.service >> object.path;
  in.endStructure();
  return in;
}

}  // namespace palvo::kit::sight_a11y

Q_DECLARE_METATYPE(palvo::kit::sight_a11y::BusObject)

namespace palvo::kit {

// Named, not anonymous: this file is compiled in one unit with others.
namespace sight_a11y {

// The bridge's own names on the bus: the connection it opens to the
// accessibility bus, where its objects stand, and the program's root.
constexpr auto kConnection = "a11y";
constexpr auto kObjects = "/org/a11y/atspi/accessible/";
constexpr auto kRoot = "/org/a11y/atspi/accessible/root";
// How soon after something moved the items read are looked at: once a
// scroll has gone some way, not at every step of it.
constexpr int kLookAfterMs = 120;

// Whether a reading shows, as the bridge answers a read of its states (it
// gives "showing" and "visible" together, or neither).
bool shows(QAccessibleInterface* reading) {
  const QAccessible::State s = reading->state();
  return !s.invisible && !s.offscreen;
}

// What a reader that took an object for not showing was last told of it.
struct Told {
  bool showing = false;
  bool visible = false;
};

// Sent on the bridge's own connection, so it reaches a reader in its turn
// among what the bridge sent.
void tellState(const QDBusConnection& bus, QAccessible::Id id, const char* state, bool on) {
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjects) + QString::number(id),
                                                   QStringLiteral("org.a11y.atspi.Event.Object"),
                                                   QStringLiteral("StateChanged"));
  signal << QString::fromLatin1(state) << int(on ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(QVariant(0)))
         << QVariant::fromValue(BusObject{bus.baseService(), QDBusObjectPath(QString::fromLatin1(kRoot))});
  bus.send(signal);
}

class Sight final : public QObject {
 public:
  explicit Sight(QObject* parent) : QObject(parent) {
    qDBusRegisterMetaType<BusObject>();
    timer_.setSingleShot(true);
    timer_.setInterval(kLookAfterMs);
    connect(&timer_, &QTimer::timeout, this, &Sight::look);
  }

  static Sight* instance() {
    static QPointer<Sight> held;
    if (held.isNull() && QCoreApplication::instance() != nullptr) held = new Sight(QCoreApplication::instance());
    return held;
  }

  // `reader` read the states of the object `id`: answered with what it shows
  // now. Only what a reader takes for not showing is followed: one it knows
  // shows is never told it went out of sight.
  void read(const QString& reader, QAccessible::Id id) {
    QAccessibleInterface* reading = QAccessible::accessibleInterface(id);
    if (reading == nullptr || !reading->isValid() || !followed(reading)) return;
    if (shows(reading)) {
      auto at = told_.find(id);
      if (at != told_.end() && at->remove(reader) && at->isEmpty()) told_.erase(at);
      return;
    }
    told_[id][reader] = Told{};
    if (auto* item = qobject_cast<QQuickItem*>(reading->object())) watchAbove(item);
  }

  // Every reader that took `id` for not showing is told its showing by the bridge.
  void shown(QAccessible::Id id, bool on) {
    auto at = told_.find(id);
    if (at == told_.end()) return;
    for (Told& t : *at) t.showing = on;
    soon();
  }

  void soon() {
    if (!told_.isEmpty() && !timer_.isActive()) timer_.start();
  }

 private:
  // What the window's notifications say is said as they show: their
  // showing stays theirs. The window and the program answer for themselves.
  static bool followed(QAccessibleInterface* reading) {
    switch (reading->role()) {
      case QAccessible::Notification:
      case QAccessible::Window:
      case QAccessible::Application:
        return false;
      default:
        return qobject_cast<QQuickItem*>(reading->object()) != nullptr;
    }
  }

  // What moves an item into or out of sight without telling a reader: a
  // view above it scrolled or resized, its window resized.
  void watchAbove(QQuickItem* item) {
    if (QQuickWindow* window = item->window(); window != nullptr && !watched_.contains(window)) watch(window);
    for (QQuickItem* at = item->parentItem(); at != nullptr; at = at->parentItem()) {
      auto* view = qobject_cast<QQuickFlickable*>(at);
      if (view == nullptr || watched_.contains(view)) continue;
      watch(view);
      connect(view, &QQuickFlickable::contentXChanged, this, &Sight::soon);
      connect(view, &QQuickFlickable::contentYChanged, this, &Sight::soon);
      connect(view, &QQuickItem::widthChanged, this, &Sight::soon);
      connect(view, &QQuickItem::heightChanged, this, &Sight::soon);
    }
  }
  void watch(QObject* object) {
    watched_.insert(object);
    connect(object, &QObject::destroyed, this, [this](QObject* gone) { watched_.remove(gone); });
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
      connect(window, &QWindow::widthChanged, this, &Sight::soon);
      connect(window, &QWindow::heightChanged, this, &Sight::soon);
    }
  }

  // Every object a reader takes for not showing looked at again: where it
  // shows now, its readers are told, and it is followed no more.
  void look() {
    QDBusConnection bus(QString::fromLatin1(kConnection));
    for (auto at = told_.begin(); at != told_.end();) {
      QAccessibleInterface* reading = QAccessible::accessibleInterface(at.key());
      if (reading == nullptr || !reading->isValid()) {
        at = told_.erase(at);
        continue;
      }
      if (!shows(reading)) {
        ++at;
        continue;
      }
      bool visible = false, showing = false;
      for (const Told& t : *at) {
        visible = visible || !t.visible;
        showing = showing || !t.showing;
      }
      if (!bus.isConnected()) break;
      // "visible" first: a reader told an object shows asks whether it is visible too.
      if (visible) tellState(bus, at.key(), "visible", true);
      if (showing) tellState(bus, at.key(), "showing", true);
      at = told_.erase(at);
    }
  }

  QHash<QAccessible::Id, QHash<QString, Told>> told_;
  QSet<const QObject*> watched_;
  QTimer timer_;
};

// The object a call on the bridge's objects is made on, or 0.
QAccessible::Id objectOf(const QString& path) {
  const QString prefix = QString::fromLatin1(kObjects);
  if (!path.startsWith(prefix)) return 0;
  bool ok = false;
  const QAccessible::Id id = QStringView(path).mid(prefix.size()).toUInt(&ok);
  return ok ? id : 0;
}

}  // namespace sight_a11y

void noteReaderCall(const QDBusMessage& call) {
  if (call.member() != QLatin1String("GetState") || call.interface() != QLatin1String("org.a11y.atspi.Accessible"))
    return;
  const QAccessible::Id id = sight_a11y::objectOf(call.path());
  if (id == 0) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  const QString reader = call.service();
  // The spies are handed a call on the program's own thread, before it is answered.
  if (QThread::currentThread() == app->thread()) {
    if (sight_a11y::Sight* sight = sight_a11y::Sight::instance()) sight->read(reader, id);
  } else {
    QMetaObject::invokeMethod(app, [reader, id] {
      if (sight_a11y::Sight* sight = sight_a11y::Sight::instance()) sight->read(reader, id);
    });
  }
}

void noteBridgeEvent(QAccessibleEvent* event) {
  const QAccessible::Event type = event->type();
  if (type != QAccessible::ObjectShow && type != QAccessible::ObjectHide) return;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  QAccessibleInterface* reading = event->accessibleInterface();
  if (reading == nullptr || event->child() >= 0) return;
  if (sight_a11y::Sight* sight = sight_a11y::Sight::instance())
    sight->shown(QAccessible::uniqueId(reading), type == QAccessible::ObjectShow);
}

QAccessible::Id bridgeObjectOf(const QString& path) { return sight_a11y::objectOf(path); }

bool tellReaders(QAccessible::Id id, const char* state, bool on) {
  const QDBusConnection bus(QString::fromLatin1(sight_a11y::kConnection));
  if (!bus.isConnected()) return false;
  qDBusRegisterMetaType<sight_a11y::BusObject>();
  sight_a11y::tellState(bus, id, state, on);
  return true;
}

void lookAgainSoon() {
  if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
    return;
  if (sight_a11y::Sight* sight = sight_a11y::Sight::instance()) sight->soon();
}

}  // namespace palvo::kit
