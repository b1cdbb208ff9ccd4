/*
 * Builds the provider container, replaces its outside dependencies with fakes a test can script,
 * and then drives navigation by running the manual clock's pending work after each step.
 */
#pragma once
// A provider container wired as boot wires it, over the scripted fakes, with
// the router on top.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/overview/overview_area.h"
#include "palvo/app/services/transport_chain.h"
#include "palvo/app/shell/router.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <memory>

namespace palvo::app::shell::testing {

// Built without a router when `with_router` is false (the QML shell makes its own).
struct World {
  ManualClock clock;
  // Members initialise in declaration order, so clock must stay above container, and container
  // above the reference c.
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  Container& c = *container;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<app::testing::MemoryPreferences> prefs = std::make_shared<app::testing::MemoryPreferences>();
  std::shared_ptr<app::testing::ScriptedTransport> core = std::make_shared<app::testing::ScriptedTransport>();
  // Null when with_router is false, and at() and go() dereference it unchecked.
  std::unique_ptr<DashRouter> router;

  explicit World(std::optional<SessionInfo> stored, bool with_router = true) {
    gateway->stored = std::move(stored);
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    auto inner = core;
    // Capturing the shared pointer by value keeps the transport alive with the lambda; answers
    // scripted on core reach requests through the dash_transport chain.
    c.override_with(transportProvider, [inner](Ref& ref) { return dash_transport(ref, inner); });
    // No languages are loaded here; a test that checks wording overrides stringsProvider again, as
    // the phone drawer test does.
    c.override_value(stringsProvider, std::make_shared<const Strings>(std::map<std::string, StringTable>{}));
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.override_value(dashAreasProvider, areas_with_screens({{overview::area_module().id, overview::area_module().pages}}));
    // Built after the overrides, so anything it reads from c is already the replacement.
    if (with_router) router = std::make_unique<DashRouter>(c, dash_areas(), "/");
    clock.run_pending();
  }
  std::string at() const { return router->current().location.str(); }
  void go(const std::string& location) {
    router->go(location);
    clock.run_pending();
  }
};

}  // namespace palvo::app::shell::testing
