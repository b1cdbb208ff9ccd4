#pragma once
// The administration demo behind a container: the seeded demo server as the
// transport, the rights of a persona, and the notices a screen reports. Page
// models are made for the café organisation and settled on the manual clock.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::admin::fixtures {

struct RecordedNotices final : NoticeSink {
  std::vector<std::string> seen;
  void notice(NoticeKind, const QString& text) override { seen.push_back(text.toStdString()); }
};

struct AdminWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
  explicit AdminWorld(mock::Persona persona = mock::Persona::owner) : AdminWorld(persona, rights_of(persona)) {}
  AdminWorld(mock::Persona persona, const MyAuthz& rights) {
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c->override_value(authzProvider, Authz::from(rights));
  }
  // The persona's own user and capabilities.
  static MyAuthz rights_of(mock::Persona persona) {
    MyAuthz a;
    a.user_id = mock::persona_user_id(persona);
    a.capabilities = mock::persona_capability_list(persona);
    return a;
  }
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

}  // namespace palvo::app::admin::fixtures
