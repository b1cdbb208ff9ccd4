// The devices page over the administration demo: masked codes, a new code
// shown once, revoking, retiring.
#include "devices/devices_model.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"

#include <gtest/gtest.h>

namespace palvo::app::admin::devices_test {
namespace {

struct DevicesWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  explicit DevicesWorld(mock::Persona persona = mock::Persona::owner) {
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.user_id = mock::persona_user_id(persona);
    a.capabilities = mock::persona_capability_list(persona);
    c->override_value(authzProvider, Authz::from(a));
  }
  std::unique_ptr<DevicesPageModel> make() {
    auto m = std::make_unique<DevicesPageModel>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(DevicesRules, CodesAreMasked) {
  EXPECT_EQ(masked_code("28475619"), "•••• •• 19");
  EXPECT_EQ(masked_code("12"), "**");
}

TEST(DevicesPage, ListsMaskedCodesAndShowsANewOneOnce) {
  DevicesWorld w;
  auto page = w.make();
  page->setShownBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  EXPECT_EQ(page->devices()->count(), 5);
  ASSERT_EQ(page->codes()->count(), 4);
  for (int i = 0; i < page->codes()->count(); ++i) {
    const QString masked = page->codes()->get(i).value("masked").toString();
    EXPECT_TRUE(masked.startsWith(QString::fromUtf8("••••"))) << masked.toStdString();
  }
  page->issueCode("waiter", "Patio");
  w.settle();
  const QString code = page->issuedCode();
  EXPECT_EQ(code.size(), 8);
  EXPECT_EQ(page->codes()->count(), 5);
  for (int i = 0; i < page->codes()->count(); ++i) {
    EXPECT_NE(page->codes()->get(i).value("masked").toString(), code);
  }
  page->forgetIssued();
  EXPECT_TRUE(page->issuedCode().isEmpty());

  const QString newest = page->codes()->get(0).value("id").toString();
  page->revokeCode(newest);
  w.settle();
  EXPECT_EQ(page->codes()->get(0).value("state").toString(), "revoked");

  // The clients still on old routes, then every client seen.
  EXPECT_EQ(page->clients()->count(), 3);
  page->setLegacyOnly(false);
  w.settle();
  EXPECT_EQ(page->clients()->count(), 11);

  const QString first = page->devices()->get(0).value("id").toString();
  page->setRetired(first, true);
  w.settle();
  EXPECT_TRUE(page->devices()->get(page->devices()->count() - 1).value("retired").toBool());
}

TEST(DevicesPage, CodesStayHiddenFromThoseWhoMayNotChangeTheBranch) {
  DevicesWorld w(mock::Persona::limited);
  auto page = w.make();
  EXPECT_FALSE(page->canEdit());
  page->setShownBranch(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  EXPECT_EQ(page->codes()->count(), 0);
  page->issueCode("pos", "");
  w.settle();
  EXPECT_TRUE(page->issuedCode().isEmpty());
}

}  // namespace
}  // namespace palvo::app::admin::devices_test
