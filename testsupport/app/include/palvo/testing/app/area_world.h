#pragma once
// An area's screens over its demo routes on the test clock's own start: a
// container whose transport is the in-process demo server (the core's routes,
// then the area's), signed in as the owner or, for the limited persona, as a
// waiter, with the area's text tables and the native time rules. The area puts
// in its own providers, then starts the world in a language.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/providers.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/shared_strings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app::testing {

// What every area test container puts in place of the program's own: the
// signed-in session, preferences in memory, no offline cache, the demo server
// as the transport, the area's texts and their words, a locale sink that keeps
// nothing, and the native time rules.
inline void override_demo_area(Container& c, const std::shared_ptr<FakeGateway>& gateway,
                               const std::shared_ptr<mock::MockServer>& server, const std::vector<AreaAssets>& texts) {
  c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
  c.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(std::make_shared<MemoryPreferences>()));
  c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
  c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
  c.override_value(stringsProvider, shared_dash_strings(texts));
  c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
    return std::make_shared<TranslatorWords>(ref.watch(tProvider));
  });
  c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
  c.override_value(zoneRulesProvider, native_rules());
}

struct AreaWorld {
  // Registers the area's demo routes on the server, after the core's.
  using Install = std::function<void(mock::MockServer&, mock::MockDb&)>;

  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<FakeGateway> gateway = std::make_shared<FakeGateway>();

  AreaWorld(const Install& install, const std::vector<AreaAssets>& texts, mock::Persona persona) {
    // Recipe costs and the time checks come from the native rules, as in the program.
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    server->persona = persona;
    mock::register_core_mocks(*server, *db);
    install(*server, *db);
    SessionInfo s;
    s.user.id = "u1";
    s.user.name = "Owner";
    s.user.role = persona == mock::Persona::limited ? "waiter" : "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    override_demo_area(*container, gateway, server, texts);
  }
  AreaWorld(const AreaWorld&) = delete;
  AreaWorld& operator=(const AreaWorld&) = delete;

  // Sets the language and runs the first due work, once the area's own
  // providers are in.
  void start(const std::string& lang) {
    container->notifier(localeProvider).set(lang);
    clock.run_pending();
  }
};

}  // namespace palvo::app::testing
