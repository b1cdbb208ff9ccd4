#include "qml_modules.h"

#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/scaffold/app_services.h"

#include <QQmlEngine>

namespace palvo::app {

void install_qml_modules(QQmlEngine& engine) {
  // Before any control is made: a reader's first question about a control
  // can come while it is being made, and Qt keeps the answer it then gets.
  kit::installAccessibility();
  register_area_qml_modules();
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  AppServices::of(&engine);
}

}  // namespace palvo::app
