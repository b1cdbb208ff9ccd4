/*
 * Ties one route to its page and to a warm-up that does nothing without an organisation, since
 * warm_notes skips an empty id.
 */
#include "sample_area.h"

#include "notes_models.h"

namespace palvo::app::sample {

AreaModule area_module() {
  AreaModule m;
  m.id = "reports";
  m.pages = {{"/talira", "qrc:/qt/qml/Palvo/Sample/SampleNotesPage.qml"}};
  m.warm_ups = {{"/talira", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_notes(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_sample");
  return m;
}

}  // namespace palvo::app::sample
