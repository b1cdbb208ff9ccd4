/*
 * Builds a container with its gateway, preferences, offline cache and innermost transport replaced
 * by fakes, then registers the permissions. Requests pass through the real dash_transport chain
 * before they reach core, where tests script answers and inspect what was sent.
 */
#pragma once
// A provider container wired as boot wires it, over scripted fakes.

#include "palvo/testing/app/fakes.h"
#include "palvo/app/services/core_api.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/transport_chain.h"

namespace palvo::app::testing {

struct Harness {
  // Declared before the container, which is built with it: members are initialised in this order
  // and destroyed in reverse.
  ManualClock clock;
  Container c{clock, web_retry};
  std::shared_ptr<FakeGateway> gateway = std::make_shared<FakeGateway>();
  std::shared_ptr<FakeCache> cache = std::make_shared<FakeCache>();
  std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
  std::shared_ptr<ScriptedTransport> core = std::make_shared<ScriptedTransport>();

  explicit Harness(std::optional<SessionInfo> stored = std::nullopt, bool with_cache = true) {
    gateway->stored = std::move(stored);
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    // Passing false for with_cache gives a null cache, the case of a build without one.
    c.override_value(offlineCacheProvider, with_cache ? std::shared_ptr<port::OfflineCache>(cache) : nullptr);
    // A local copy, so that the callback shares ownership of the fake and does not capture this.
    auto inner = core;
    c.override_with(transportProvider, [inner](Ref& ref) { return dash_transport(ref, inner); });
    register_permissions(c);
  }
  std::shared_ptr<ApiTransport> transport() { return c.read(transportProvider); }
  bool signed_in() { return c.read(currentSessionProvider).has_value(); }
  Future<ApiResponse> get(const std::string& path) {
    return transport()->send(ApiRequest{"GET", path, {}, std::nullopt, {}, {}});
  }
  Future<ApiResponse> post(const std::string& path) {
    return transport()->send(ApiRequest{"POST", path, {}, Json::object(), {}, {}});
  }
};

inline ApiException offline_error() {
  // Status 0 with no code stands for a request that got no answer.
  return ApiException(0, std::nullopt, "No connection");
}

}  // namespace palvo::app::testing
