#include "qml_modules.h"

#include "palvo/app/scaffold/app_services.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_catalog_menu.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"

#include <QQmlEngine>

namespace palvo::app {

void install_qml_modules(QQmlEngine& engine) {
  palvo::qml::register_palvo_app_scaffold();
  palvo::qml::register_palvo_design_system();
  palvo::qml::register_palvo_dashboard_kit();
  palvo::qml::register_palvo_dashboard_shell();
  palvo::qml::register_palvo_dashboard_overview();
  palvo::qml::register_palvo_dashboard_catalog_menu();
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  AppServices::of(&engine);
}

}  // namespace palvo::app
