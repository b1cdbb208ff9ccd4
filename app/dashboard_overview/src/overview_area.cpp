/*
 * Describes the overview area to the app: one page at the root path, a warm-up that prefetches its
 * data, and its texts.
 */
#include "palvo/app/overview/overview_area.h"

#include "palvo/app/overview/home_data.h"

namespace palvo::app::overview {

AreaModule area_module() {
  AreaModule m;
  m.id = "overview";
  m.pages = {{"/", "qrc:/qt/qml/Palvo/Overview/DashHomePage.qml"}};
  m.warm_ups = {{"/", [](const DashPrefetcher& warm, const PrefetchScope&) { prefetch_home(warm.container()); }}};
  m.texts = area_text_files("dashboard_overview");
  return m;
}

}  // namespace palvo::app::overview
