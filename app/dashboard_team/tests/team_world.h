#pragma once
// The team screens' world for the tests: a container whose transport is the
// demo service's own server with the team handlers, the area's real text
// tables, a recording notice sink and the native rules started (the time
// rules too: business days are the business zone's, as in the program).

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/team/team_mocks.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/shared_strings.h"

#include <QObject>
#include <QString>
#include <map>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team::testing {

class NoticeRecorder final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override {
    (kind == NoticeKind::Success ? successes : errors).push_back(text.toStdString());
    kinds.push_back(kind);
  }
  int shown(NoticeKind kind, const QString& text) override {
    notice(kind, text);
    return static_cast<int>(kinds.size());  // the notice's place, from 1
  }
  void dismiss(int handle) override { dismissed.push_back(handle); }
  std::vector<int> dismissed;  // the handles taken back, in order
  std::vector<std::string> successes;
  std::vector<std::string> errors;
  std::vector<NoticeKind> kinds;  // every notice's kind, in order
};

// Counts the requests each path gets on the way to the demo service, and
// fails the next few requests of one path (reads unless told) when asked.
// Answers come on the clock's next turn, as a network's would.
class CountingTransport final : public ApiTransport {
 public:
  CountingTransport(std::shared_ptr<ApiTransport> inner, Clock& clock) : inner_(std::move(inner)), clock_(&clock) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    ++sent[request.method + " " + request.path];
    Future<ApiResponse> answer;
    if (request.method == fail_method && request.path == fail_path && fail_count > 0) {
      --fail_count;
      answer = Future<ApiResponse>::failed(
          std::make_exception_ptr(ApiException(fail_status, std::nullopt, "Service is busy")));
    } else {
      answer = inner_->send(request);
    }
    Promise<ApiResponse> later;
    clock_->post([later, answer] { later.complete_from(answer); });
    return later.future();
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  void fail(const std::string& path, int status, int count, const std::string& method = "GET") {
    fail_method = method;
    fail_path = path;
    fail_status = status;
    fail_count = count;
  }
  std::map<std::string, int> sent;
  std::string fail_method = "GET";
  std::string fail_path;
  int fail_status = 0;
  int fail_count = 0;

 private:
  std::shared_ptr<ApiTransport> inner_;
  Clock* clock_;
};

struct TeamWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db;
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();

  // The demo as it starts at `started` (its day laid out to that moment), else
  // at the demo's own instant.
  explicit TeamWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en",
                     std::optional<Instant> started = std::nullopt)
      : db(started ? std::make_shared<mock::MockDb>(mock::MockClock(*started), std::make_shared<const mock::MockSeed>(*started))
                   : std::make_shared<mock::MockDb>()),
        server(std::make_shared<mock::MockServer>(db, mock::Persona::owner)) {
    // The phone rule is the native core's, as in the program.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    server->persona = persona;
    mock::register_core_mocks(*server, *db);
    mock::register_team_mocks(*server, *db);
    SessionInfo s;
    s.user.id = "u1";
    s.user.name = "Owner";
    s.user.role = persona == mock::Persona::manager ? "branch_manager" : "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider, app::testing::shared_dash_strings({{"team", area_text_files("dashboard_team")}}));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.notifier(localeProvider).set(lang);
    clock.run_pending();
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

}  // namespace palvo::app::team::testing
