#pragma once
// The application's shared providers. Those that only boot can provide fail
// on first use with a state error naming them; boot overrides them all in the
// one container that lives for the program's life.

#include "palvo/api/api_model.h"
#include "palvo/app/services/core_port.h"
#include "palvo/app/services/core_transport.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/session.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

class QueryCache;
class RealtimeBus;
class BranchRealtime;
class OfflineNotifier;
class EpochNotifier;
struct OfflineState;

using TransportBuilder = std::function<std::shared_ptr<ApiTransport>(Ref&)>;
using LocaleSink = std::function<void(const std::string&)>;
using LinkOpener = std::function<Future<Done>(const std::string& uri)>;

extern Provider<std::shared_ptr<PreferencesGateway>> preferencesProvider;
extern Provider<std::shared_ptr<Words>> wordsProvider;
extern Provider<std::shared_ptr<SessionGateway>> sessionGatewayProvider;
extern Provider<std::shared_ptr<port::OfflineCache>> offlineCacheProvider;
extern Provider<std::shared_ptr<ApiTransport>> transportProvider;
extern Provider<std::shared_ptr<RealtimeGateway>> realtimeGatewayProvider;
extern Provider<LocaleSink> localeSinkProvider;
extern Provider<LinkOpener> linkOpenerProvider;

extern Provider<std::shared_ptr<QueryCache>> queryCacheProvider;
extern Provider<std::shared_ptr<RealtimeBus>> realtimeBusProvider;
// Family keyed by API path.
extern NotifierProvider<EpochNotifier> realtimeEpochProvider;

extern NotifierProvider<SessionNotifier> sessionProvider;
// The session the program is in now (see SessionEpoch); one for the
// container's life.
extern Provider<std::shared_ptr<SessionEpoch>> sessionEpochProvider;
extern Provider<std::optional<SessionInfo>> currentSessionProvider;
// The signed-in user's id alone (per-user state starts afresh when it changes).
extern Provider<std::optional<std::string>> currentSessionUserIdProvider;
extern NotifierProvider<OfflineNotifier> offlineProvider;

// What runs, besides the organisation reads and the query invalidation, when
// the service is reached again after saved answers were shown. One list per
// container; modules add to it through their own registration call, which
// boot makes (the permissions register their reload there).
// What the program met as it started that the person is told at the sign-in
// page until they sign in (boot fills it in).
struct StartNotes {
  // The file that keeps the saved sign-in's key was not a file (a link, a
  // folder, a pipe) and was replaced: the saved sign-in went with it.
  bool sign_in_key_replaced = false;
};
extern Provider<std::shared_ptr<StartNotes>> startNotesProvider;

struct BackOnlineHooks {
  std::vector<std::function<void(Container&)>> hooks;
};
extern Provider<std::shared_ptr<BackOnlineHooks>> backOnlineHooksProvider;

}  // namespace palvo::app
