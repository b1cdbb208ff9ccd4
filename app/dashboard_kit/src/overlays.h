#pragma once
// Opens the kit's dialogs in the window's overlay layer (singleton
// `DashOverlays` of Palvo.Kit). The dialog belongs to the window, not to the
// page that asked, so its answer still reaches the callback after that page
// has gone. Usable from QML and from view-models:
//
//   DashOverlays.confirm(someItem, { title, message, confirmLabel, destructive }, ok => …)
//   DashOverlays.dialog(someItem, contentComponent, { maxWidth }, outcome => …)
//
// UI thread only.

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlComponent;
class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace palvo::kit {

// Hands a dialog's closedWith(outcome) on to a callback, once, then lets the
// dialog go.
class OverlayRelay : public QObject {
  Q_OBJECT
 public:
  OverlayRelay(QObject* dialog, std::function<void(const QVariant&)> done)
      : QObject(dialog), done_(std::move(done)) {}
 public slots:
  void closedWith(const QVariant& outcome);

 private:
  std::function<void(const QVariant&)> done_;
};

class DashOverlays : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit DashOverlays(QQmlEngine* engine, QObject* parent = nullptr);
  static DashOverlays* create(QQmlEngine* engine, QJSEngine* js);

  // A yes/no confirmation; the callback gets true or false (a dismissal is false).
  Q_INVOKABLE QObject* confirm(QQuickItem* from, const QVariantMap& props, const QJSValue& onAnswer = {});
  // A centred dialog holding `content` (created with its `dialog` property set
  // when it has one); the callback gets what the content passed to finish().
  Q_INVOKABLE QObject* dialog(QQuickItem* from, QQmlComponent* content, const QVariantMap& props = {},
                              const QJSValue& onResult = {});
  Q_INVOKABLE QObject* sidePanel(QQuickItem* from, QQmlComponent* content, const QVariantMap& props = {},
                                 const QJSValue& onResult = {});

  // C++ callers.
  QObject* confirm(QQuickItem* from, const QVariantMap& props, std::function<void(bool)> onAnswer);

 private:
  QObject* open(const char* file, QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                std::function<void(const QVariant&)> done);
  QPointer<QQmlEngine> engine_;
};

}  // namespace palvo::kit
