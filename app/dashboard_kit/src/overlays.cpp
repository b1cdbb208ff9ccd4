#include "overlays.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::kit {

void OverlayRelay::closedWith(const QVariant& outcome) {
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
  parent()->deleteLater();
}

DashOverlays::DashOverlays(QQmlEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {}

DashOverlays* DashOverlays::create(QQmlEngine* engine, QJSEngine*) { return new DashOverlays(engine, engine); }

QObject* DashOverlays::open(const char* file, QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                            std::function<void(const QVariant&)> done) {
  if (!engine_ || !from || !from->window()) return nullptr;
  QQuickItem* host = from->window()->contentItem();
  QQmlComponent component(engine_, QUrl(QStringLiteral("qrc:/qt/qml/Palvo/Kit/%1").arg(QLatin1String(file))));
  QObject* created = component.createWithInitialProperties(props, engine_->rootContext());
  if (!created) {
    qWarning("%s", qPrintable(component.errorString()));
    return nullptr;
  }
  created->setParent(host);
  created->setProperty("parent", QVariant::fromValue<QObject*>(host));
  if (content) {
    QObject* inner = content->beginCreate(qmlContext(content) ? qmlContext(content) : engine_->rootContext());
    if (inner) {
      if (inner->metaObject()->indexOfProperty("dialog") >= 0) inner->setProperty("dialog", QVariant::fromValue(created));
      content->completeCreate();
      inner->setParent(created);
      created->setProperty("contentItem", QVariant::fromValue(inner));
    }
  }
  auto* relay = new OverlayRelay(created, std::move(done));
  connect(created, SIGNAL(closedWith(QVariant)), relay, SLOT(closedWith(QVariant)));
  QMetaObject::invokeMethod(created, "open");
  return created;
}

QObject* DashOverlays::confirm(QQuickItem* from, const QVariantMap& props, const QJSValue& onAnswer) {
  QJSValue callback = onAnswer;
  return open("DashConfirmDialog.qml", from, nullptr, props, [callback](const QVariant& outcome) mutable {
    if (callback.isCallable()) callback.call({QJSValue(outcome.toBool() && outcome.typeId() == QMetaType::Bool)});
  });
}

QObject* DashOverlays::confirm(QQuickItem* from, const QVariantMap& props, std::function<void(bool)> onAnswer) {
  return open("DashConfirmDialog.qml", from, nullptr, props, [onAnswer](const QVariant& outcome) {
    if (onAnswer) onAnswer(outcome.typeId() == QMetaType::Bool && outcome.toBool());
  });
}

QObject* DashOverlays::dialog(QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                              const QJSValue& onResult) {
  QJSValue callback = onResult;
  QPointer<QQmlEngine> engine = engine_;
  return open("DashDialog.qml", from, content, props, [callback, engine](const QVariant& outcome) mutable {
    if (callback.isCallable() && engine) callback.call({engine->toScriptValue(outcome)});
  });
}

QObject* DashOverlays::sidePanel(QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                                 const QJSValue& onResult) {
  QJSValue callback = onResult;
  QPointer<QQmlEngine> engine = engine_;
  return open("DashSidePanel.qml", from, content, props, [callback, engine](const QVariant& outcome) mutable {
    if (callback.isCallable() && engine) callback.call({engine->toScriptValue(outcome)});
  });
}

}  // namespace palvo::kit
