#pragma once
// The offers screens over the real offers demo: a container whose transport
// is the demo server (seeded, with the core routes), the area's translation
// tables and the native time rules, and the page view that loads the area's
// QML offscreen.
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_catalog_offers.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"

#include <QDir>
#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::offers::testing {

// The notices a screen reports, kept in order as "kind:text".
class Notices final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override {
    seen.push_back(std::to_string(static_cast<int>(kind)) + ":" + text.toStdString());
  }
  std::vector<std::string> seen;
};

struct OffersWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();

  explicit OffersWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en") {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    server->persona = persona;
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_offers_mocks(*server, *db);
    SessionInfo s;
    s.user.id = "u1";
    s.user.name = "Owner";
    s.user.role = persona == mock::Persona::limited ? "waiter" : "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                          qt_asset_reader(), {{"catalog_offers",
                                                               {"packages/dashboard_catalog_offers/assets/i18n/en.json",
                                                                "packages/dashboard_catalog_offers/assets/i18n/ar.json"}}})));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c.notifier(localeProvider).set(lang);
    clock.run_pending();
  }
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

class OffersView : public app::testing::PageView {
 public:
  explicit OffersView(OffersWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_catalog_offers}) {}
  QQuickItem* load_page(const char* body, int width = 1280, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Offers", QByteArray("DashOverlayMirroring {} ") + body),
                          width, height);
  }
};

inline QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_OFFERS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::offers::testing
