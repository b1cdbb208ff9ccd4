#pragma once
// The reports area over the demo server: a container whose transport is the
// demo's, signed in as a persona, with the area's texts loaded; and the marks
// that steer a text's direction, which a screen reader is not handed.
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/shared_strings.h"

#include <QString>

#include <algorithm>

namespace palvo::app::reports::testing {

// Hands every request on to the demo server and keeps a copy.
// Every request recorded; those `hold` picks wait for release() (a reply
// still on its way).
using Recording = app::testing::HoldingTransport;

// The demo's "now": 2026-10-08 07:00 UTC.
inline constexpr int64_t kDemoNow = 1'791'442'800'000;

struct ReportsWorld {
  ManualClock clock{kDemoNow};
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<Recording> transport;

  explicit ReportsWorld(const std::string& lang = "en", mock::Persona persona = mock::Persona::owner) {
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_reports_demo(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(persona);
    s.user.name = "Nour";
    s.user.role = "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    transport = std::make_shared<Recording>(server);
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
    c.override_value(stringsProvider,
                     app::testing::shared_dash_strings({{"reports",
                                                         {"packages/dashboard_reports/assets/i18n/en.json",
                                                          "packages/dashboard_reports/assets/i18n/ar.json"}}}));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.notifier(localeProvider).set(lang);
    clock.run_pending();
  }
};

// Answers every branch's valuation: a branch that holds no stock row lists
// nothing (every stock row is listed, at zero on hand too); `held` lists one
// row of milk at zero on hand.
inline void answer_branch_valuation(ReportsWorld& w, bool held) {
  w.server->on("GET", "/reports/branches/{branch_id}/inventory-valuation", [held](mock::MockRequest&) {
    Json items = Json::array();
    if (held) {
      Json row = Json::object();
      row.add("org_ingredient_id", "milk");
      row.add("ingredient_name", "Milk");
      row.add("unit", "ml");
      row.add("on_hand", 0.0);
      row.add("cost_per_unit", 5);
      row.add("value", 0);
      items.push(std::move(row));
    }
    Json out = Json::object();
    out.add("total_value", 0);
    out.add("unknown_cost_count", 0);
    out.add("items", std::move(items));
    return mock::MockResponse::ok(std::move(out));
  });
}

// The marks that steer a text's direction on screen (the isolates a figure
// is kept left to right with): a screen reader is handed a text without them.
inline bool is_direction_mark(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}
inline bool holds_direction_marks(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return is_direction_mark(c); });
}
inline QString without_direction_marks(QString text) {
  text.removeIf([](QChar c) { return is_direction_mark(c); });
  return text;
}

}  // namespace palvo::app::reports::testing
