#pragma once
// An area's screens over the real demo handlers: a container on a driven
// clock whose transport is the in-process demo server (the routes the area's
// installer registers after the core's), signed in as a demo persona, with the
// area's text tables; every notice and every invalidation recorded.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/area_world.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <QDir>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::testing {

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

struct DemoWorld {
  // Registers the area's demo routes on the server, after the core's.
  using Install = std::function<void(mock::MockServer&, mock::MockDb&)>;

  ManualClock clock{kDemoNowMs};
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<FakeGateway> gateway = std::make_shared<FakeGateway>();
  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
  std::vector<std::vector<std::string>> invalidations;
  Subscription bus_sub;

  DemoWorld(const Install& install, const std::vector<AreaAssets>& texts, mock::Persona persona,
            const std::string& lang) {
    // The phone and close checks are the native rules, installed as boot does.
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    install(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(persona);
    s.user.name = "Demo";
    s.user.role = mock::persona_role(persona);
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    override_demo_area(c, gateway, server, texts);
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c.notifier(localeProvider).set(lang);
    bus_sub = c.read(realtimeBusProvider)->invalidations().listen([this](const std::vector<std::string>& p) {
      invalidations.push_back(p);
    });
    settle();
  }
  DemoWorld(const DemoWorld&) = delete;
  DemoWorld& operator=(const DemoWorld&) = delete;
  ~DemoWorld() { bus_sub.cancel(); }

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

// The folder the area's page tests write their pictures to, made when missing.
inline QString shots_dir_at(const QString& dir) {
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::testing
