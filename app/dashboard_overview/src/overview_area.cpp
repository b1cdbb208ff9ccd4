#include "palvo/app/overview/overview_area.h"

namespace palvo::app::overview {

shell::AreaScreens overview_screens() {
  return {"overview", {{"/", "qrc:/qt/qml/Palvo/Overview/DashHomePage.qml"}}};
}

}  // namespace palvo::app::overview
