#include "qml_modules.h"

#include "palvo/app/scaffold/app_services.h"

#include <QQmlEngine>

namespace palvo::app {

void install_qml_modules(QQmlEngine& engine) {
  register_area_qml_modules();
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  AppServices::of(&engine);
}

}  // namespace palvo::app
