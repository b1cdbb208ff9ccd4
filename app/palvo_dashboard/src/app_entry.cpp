#include "palvo/app/platform.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// Until the boot sequence exists, the entry shows a plain root item so the
// program runs end to end.
extern "C" __attribute__((visibility("default"))) int palvo_app_main(const palvo::app::HostContext* host) {
  if (host == nullptr || host->window == nullptr || host->engine == nullptr) return 1;
  QQmlComponent component(host->engine);
  component.setData(R"(
import QtQuick
Item {
  objectName: "appRoot"
  anchors.fill: parent
  Text {
    anchors.centerIn: parent
    text: "Palvo"
    color: "white"
    font.pixelSize: 28
  }
}
)",
                    QUrl(QStringLiteral("qrc:/palvo/app_root.qml")));
  auto* root = qobject_cast<QQuickItem*>(component.create());
  if (root == nullptr) return 2;
  root->setParent(host->window->contentItem());
  root->setParentItem(host->window->contentItem());
  return 0;
}
