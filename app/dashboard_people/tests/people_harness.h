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
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_people.h"
#include "palvo/qml_register/palvo_design_system.h"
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

struct RecordedNotices final : NoticeSink {
  std::vector<std::pair<NoticeKind, std::string>> seen;
  void notice(NoticeKind kind, const QString& text) override { seen.emplace_back(kind, text.toStdString()); }
  bool has(NoticeKind kind) const {
    for (const auto& [k, t] : seen) {
      if (k == kind) return true;
    }
    return false;
  }
};

// The demo instant: 2026-10-08 07:00 UTC, 10:00 in Cairo.
inline constexpr int64_t kDemoNowMs = 1791442800000;

struct PeopleWorld {
  ManualClock clock{kDemoNowMs};
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
  std::vector<std::vector<std::string>> invalidations;
  Subscription bus_sub;

  explicit PeopleWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en") {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_people_mocks(*server, *db);
    mock::register_bookings_mocks(*server, *db);
    mock::register_floor_mocks(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(persona);
    s.user.name = "Demo";
    s.user.role = mock::persona_role(persona);
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                          qt_asset_reader(), {{"people",
                                                               {"packages/dashboard_people/assets/i18n/en.json",
                                                                "packages/dashboard_people/assets/i18n/ar.json"}},
                                                              {"sell",
                                                               {"packages/dashboard_sell/assets/i18n/en.json",
                                                                "packages/dashboard_sell/assets/i18n/ar.json"}}})));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.notifier(localeProvider).set(lang);
    bus_sub = c.read(realtimeBusProvider)->invalidations().listen([this](const std::vector<std::string>& p) {
      invalidations.push_back(p);
    });
    settle();
  }
  ~PeopleWorld() { bus_sub.cancel(); }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
  void branch(const std::optional<std::string>& id) {
    container->notifier(scopeProvider).set_branch(id);
    settle();
  }
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->attach(container);
    settle();
    return m;
  }
};

class PeopleView : public app::testing::PageView {
 public:
  explicit PeopleView(PeopleWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_people}) {}
  QQuickItem* load(const char* body, int width = 1280, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.People", QByteArray("DashOverlayMirroring {} ") + body),
                          width, height);
  }
};

inline QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_PEOPLE_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::people::testing
