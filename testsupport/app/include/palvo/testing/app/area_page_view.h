#pragma once
// An area's pages as the shell shows them: the scaffold, design, kit and the
// area's own QML module registered, and the page on the theme's background with
// the overlay mirrored as the application root mirrors it.

#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <utility>

namespace palvo::app::testing {

class AreaPageView : public PageView {
 public:
  // `area` registers the area's module, which `area_import` ("import Palvo.X") imports.
  AreaPageView(std::shared_ptr<Container> container, std::function<void()> run_pending, Register area,
               const QByteArray& area_import)
      : PageView(std::move(container), std::move(run_pending),
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, area}),
        imports_("import Palvo.Kit\n" + area_import) {}

 protected:
  QQuickItem* load_body(const char* body, int width, int height) {
    return PageView::load(surface(imports_, QByteArray("DashOverlayMirroring {} ") + body), width, height);
  }

 private:
  QByteArray imports_;
};

}  // namespace palvo::app::testing
