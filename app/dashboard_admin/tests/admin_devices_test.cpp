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

#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"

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
    c->override_value(zoneRulesProvider, app::testing::native_rules());
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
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

  const QString first = page->devices()->get(0).value("id").toString();
  page->setRetired(first, true);
  w.settle();
  EXPECT_TRUE(page->devices()->get(page->devices()->count() - 1).value("retired").toBool());
}

TEST(DevicesSearch, TheAddressGivesTheViewTheWindowAndTheFilter) {
  struct Case {
    const char* location;
    DevicesSearch expected;
  };
  const std::vector<Case> cases = {
      {"/devices", {false, 14, true}},
      {"/devices?view=clients", {true, 14, true}},
      {"/devices?view=Clients", {false, 14, true}},
      {"/devices?view=devices&days=30", {false, 30, true}},
      {"/devices?days=5", {false, 14, true}},
      {"/devices?days=abc", {false, 14, true}},
      {"/devices?days=90&all=true", {false, 90, false}},
      {"/devices?all=TRUE", {false, 14, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicesSearch::parse(c.location), c.expected) << c.location;
}

TEST(DevicesPage, TheClientsViewFollowsItsWindowAndFilter) {
  DevicesWorld w;
  auto page = w.make();
  // Every branch (none in scope): the clients still making old calls, then every client seen.
  page->setLocation("/devices?view=clients");
  w.settle();
  EXPECT_EQ(page->view(), "clients");
  EXPECT_TRUE(page->clientsAllBranches());
  EXPECT_EQ(page->clients()->count(), 3);
  EXPECT_EQ(page->clientsSeen(), 3);
  EXPECT_EQ(page->clientsOnLegacy(), 3);
  for (int i = 0; i < page->clients()->count(); ++i) {
    const QVariantMap row = page->clients()->get(i);
    EXPECT_TRUE(row.value("legacy").toBool());
    EXPECT_FALSE(row.value("legacyAt").toString().isEmpty());
    EXPECT_FALSE(row.value("branch").toString().isEmpty());
  }
  page->setLocation("/devices?view=clients&all=true");
  w.settle();
  EXPECT_EQ(page->clients()->count(), 11);
  EXPECT_EQ(page->clientsSeen(), 11);
  EXPECT_EQ(page->clientsOnLegacy(), 3);
  EXPECT_GE(page->clientVersions(), 1);
  // A longer window never shows fewer clients.
  page->setLocation("/devices?view=clients&all=true&days=90");
  w.settle();
  EXPECT_EQ(page->days(), 90);
  EXPECT_GE(page->clientsSeen(), 11);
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
