#pragma once
// The customers screens over the real demo handlers: a container on a driven
// clock whose transport is the in-process demo server (customer routes
// and booking routes registered), signed in as a demo persona, with the area's texts; and the
// page view that shows the area's pages offscreen.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_dashboard_people.h"
#include "palvo/testing/app/area_page_view.h"
#include "palvo/testing/app/demo_world.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"

#include <QDir>
#include <QSignalSpy>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::people::testing {

using app::testing::kDemoNowMs;
using app::testing::RecordedNotices;

struct PeopleWorld : app::testing::DemoWorld {
  explicit PeopleWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en")
      : DemoWorld([](mock::MockServer& server, mock::MockDb& db) {
                    mock::register_people_mocks(server, db);
                    mock::register_bookings_mocks(server, db);
                    mock::register_floor_mocks(server, db);
                  },
                  {{"people",
                    {"packages/dashboard_people/assets/i18n/en.json", "packages/dashboard_people/assets/i18n/ar.json"}},
                   {"sell", {"packages/dashboard_sell/assets/i18n/en.json", "packages/dashboard_sell/assets/i18n/ar.json"}}},
                  persona, lang) {}
};

class PeopleView : public app::testing::AreaPageView {
 public:
  explicit PeopleView(PeopleWorld& w)
      : AreaPageView(w.container, [&w] { w.settle(); }, palvo::qml::register_palvo_dashboard_people,
                     "import Palvo.People") {}
  QQuickItem* load(const char* body, int width = 1280, int height = 900) { return load_body(body, width, height); }
};

inline QString shots_dir() { return app::testing::shots_dir_at(QStringLiteral(PALVO_PEOPLE_SHOTS)); }

}  // namespace palvo::app::people::testing
