#include "palvo/app/services/providers.h"

#include "palvo/app/services/offline.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

namespace palvo::app {

// Permissions and the excluded line items are stored through this gateway, so it has to be in
// place before either is read.
Provider<std::shared_ptr<PreferencesGateway>> preferencesProvider(
    "preferencesProvider",
    Provider<std::shared_ptr<PreferencesGateway>>::must_override("preferencesProvider must be overridden at boot"));

// Built-in words serve until an override supplies others, so messages can be worded even without
// one.
Provider<std::shared_ptr<Words>> wordsProvider("wordsProvider", [](Ref&) -> std::shared_ptr<Words> {
  return std::make_shared<BuiltInWords>();
});

Provider<std::shared_ptr<SessionGateway>> sessionGatewayProvider(
    "sessionGatewayProvider",
    Provider<std::shared_ptr<SessionGateway>>::must_override("sessionGatewayProvider must be overridden at boot"));

// Null unless overridden, which means no offline cache: whoever reads it must test the pointer
// first.
Provider<std::shared_ptr<port::OfflineCache>> offlineCacheProvider("offlineCacheProvider",
                                                                   [](Ref&) -> std::shared_ptr<port::OfflineCache> {
                                                                     return nullptr;
                                                                   });

Provider<std::shared_ptr<ApiTransport>> transportProvider(
    "transportProvider",
    Provider<std::shared_ptr<ApiTransport>>::must_override("transportProvider must be overridden at boot"));

Provider<std::shared_ptr<RealtimeGateway>> realtimeGatewayProvider(
    "realtimeGatewayProvider",
    Provider<std::shared_ptr<RealtimeGateway>>::must_override("realtimeGatewayProvider must be overridden at boot"));

// By default a change of locale goes nowhere, and callers can call the sink without testing it.
Provider<LocaleSink> localeSinkProvider("localeSinkProvider",
                                        [](Ref&) -> LocaleSink { return [](const std::string&) {}; });

// The default opens nothing but still returns a finished future, so code that waits for the link
// to open isn't left hanging.
Provider<LinkOpener> linkOpenerProvider("linkOpenerProvider", [](Ref&) -> LinkOpener {
  return [](const std::string&) { return Future<Done>::ready(Done{}); };
});

// Built on the container because the cache itself reads providers, invalidates elements and uses
// the clock.
Provider<std::shared_ptr<QueryCache>> queryCacheProvider("queryCacheProvider", [](Ref& ref) {
  return std::make_shared<QueryCache>(ref.container());
});

Provider<std::shared_ptr<RealtimeBus>> realtimeBusProvider("realtimeBusProvider", [](Ref& ref) {
  auto bus = std::make_shared<RealtimeBus>();
  // The callback holds the bus by shared pointer, so it still exists when it is disposed with its
  // provider.
  ref.on_dispose([bus] { bus->dispose(); });
  return bus;
});

// Kept per key, such as a service path: a provider that watches one key is built again when that
// epoch changes. Disposed when no longer used.
NotifierProvider<EpochNotifier> realtimeEpochProvider(
    "realtimeEpochProvider", [] { return std::make_shared<EpochNotifier>(); }, /*auto_dispose=*/true);

NotifierProvider<SessionNotifier> sessionProvider("sessionProvider",
                                                  [] { return std::make_shared<SessionNotifier>(); });

Provider<std::shared_ptr<SessionEpoch>> sessionEpochProvider("sessionEpochProvider",
                                                             [](Ref&) { return std::make_shared<SessionEpoch>(); });

// A session that is still loading, one that failed and being signed out all read as none here.
// Code that must tell them apart has to watch sessionProvider.
Provider<std::optional<SessionInfo>> currentSessionProvider("currentSessionProvider",
                                                            [](Ref& ref) -> std::optional<SessionInfo> {
                                                              const auto s = ref.watch(sessionProvider);
                                                              if (s.error || !s.value) return std::nullopt;
                                                              return *s.value;
                                                            });

// For state that belongs to a person and not to the whole session, such as the onboarding skip.
Provider<std::optional<std::string>> currentSessionUserIdProvider("currentSessionUserIdProvider",
                                                                  [](Ref& ref) -> std::optional<std::string> {
                                                                    const auto s = ref.watch(currentSessionProvider);
                                                                    if (!s) return std::nullopt;
                                                                    return s->user.id;
                                                                  });

NotifierProvider<OfflineNotifier> offlineProvider("offlineProvider",
                                                  [] { return std::make_shared<OfflineNotifier>(); });

Provider<std::shared_ptr<StartNotes>> startNotesProvider("startNotesProvider",
                                                         [](Ref&) { return std::make_shared<StartNotes>(); });

// One shared list that services add to at start, as register_permissions does.
Provider<std::shared_ptr<BackOnlineHooks>> backOnlineHooksProvider(
    "backOnlineHooksProvider", [](Ref&) { return std::make_shared<BackOnlineHooks>(); });

namespace {
// A failed session build is not retried by itself.
const bool kSessionNoRetry = [] {
  // Has to stay below sessionProvider in this file, since static objects are built in the order
  // they are written.
  sessionProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  return true;
}();
}  // namespace

}  // namespace palvo::app
