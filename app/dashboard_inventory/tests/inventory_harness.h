#pragma once
// The stock demo behind a container as the program has it: the demo server as
// the transport (every request recorded), the area's texts, fixed permissions,
// the native zone rules and a recording notice sink.
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::inventory::testing {

struct Recorded {
  std::string method, path, body;
};

// The demo server, with every request it was sent kept in order.
class RecordingTransport final : public ApiTransport {
 public:
  explicit RecordingTransport(std::shared_ptr<mock::MockServer> s) : server(std::move(s)) {}
  Future<ApiResponse> send(const ApiRequest& r) override {
    sent.push_back({r.method, r.path, r.body ? json::write(*r.body) : std::string()});
    if (!fail_once.empty() && r.path.find(fail_once) != std::string::npos) {
      fail_once.clear();
      return Future<ApiResponse>::failed(std::make_exception_ptr(ApiException(403, std::nullopt, "Not allowed")));
    }
    if (!hold.empty() && r.path.find(hold) != std::string::npos) {
      held.emplace_back(Promise<ApiResponse>(), r);
      return held.back().first.future();
    }
    return server->send(r);
  }
  // The next request whose path holds this text is refused.
  std::string fail_once;
  // Requests whose path holds this text wait, unanswered, until release().
  std::string hold;
  std::vector<std::pair<Promise<ApiResponse>, ApiRequest>> held;
  // Answers the held requests in the order they came.
  void release() {
    auto waiting = std::move(held);
    held.clear();
    for (auto& [promise, request] : waiting) promise.complete_from(server->send(request));
  }
  Stream<std::string> stream(const ApiRequest& r) override { return server->stream(r); }
  std::shared_ptr<mock::MockServer> server;
  std::vector<Recorded> sent;
};

struct Notices final : NoticeSink {
  std::vector<std::pair<NoticeKind, std::string>> seen;
  void notice(NoticeKind kind, const QString& text) override { seen.emplace_back(kind, text.toStdString()); }
  bool any_error() const {
    for (const auto& [k, t] : seen)
      if (k == NoticeKind::Error) return true;
    return false;
  }
};

inline std::shared_ptr<const Strings> inventory_strings() {
  static const auto s = load_dash_strings(qt_asset_reader(), {{"inventory", area_text_files("dashboard_inventory")}});
  return s;
}

struct StockWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>(server);
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();

  explicit StockWorld(std::vector<std::string> caps = {"inventory.read", "inventory.items.create",
                                                       "inventory.counts.read", "inventory.counts.create",
                                                       "inventory.counts.edit", "inventory.waste.read",
                                                       "inventory.waste.record", "purchasing.orders.read",
                                                       "purchasing.orders.create", "purchasing.orders.edit",
                                                       "purchasing.suppliers.read"},
                      mock::Persona persona = mock::Persona::owner) {
    // The native rules (transfer steps) are called through the bridge.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    server->persona = persona;
    mock::register_core_mocks(*server, *db);
    mock::register_inventory_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
    MyAuthz a;
    a.capabilities = std::move(caps);
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    // Signed in as the demo's persona: its branches are where it acts, and the
    // permissions at each branch are the demo's answer for that persona.
    SessionInfo s;
    s.user.id = mock::persona_user_id(persona);
    s.user.name = mock::persona_name(persona);
    s.user.role = mock::persona_role(persona);
    s.user.org_id = mock::persona_org_id(persona);
    c->override_value(currentSessionProvider, std::optional<SessionInfo>(s));
    auto gateway = std::make_shared<app::testing::FakeGateway>();
    gateway->stored = s;
    c->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    // Inside the stock area, where warehouses are places too.
    c->notifier(shellPathProvider).set("/inventory");
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c->override_value(zoneRulesProvider, app::testing::native_rules());
    c->override_value(stringsProvider, inventory_strings());
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c->override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(
                                               std::make_shared<app::testing::MemoryPreferences>()));
  }
  template <typename M>
  std::unique_ptr<M> make(const std::string& branch = mock::SeedIds::zamalek()) {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->setBranchId(QString::fromStdString(branch));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
  void advance(int64_t ms) {
    clock.advance(ms);
    settle();
  }
  // The PUT bodies sent to a stocktake's items since `from`.
  std::vector<std::string> saves(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < transport->sent.size(); ++i)
      if (transport->sent[i].method == "PUT" && transport->sent[i].path.ends_with("/items"))
        out.push_back(transport->sent[i].body);
    return out;
  }
};

}  // namespace palvo::app::inventory::testing
