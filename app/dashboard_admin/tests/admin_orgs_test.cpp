// The organisations page and dialog over the administration demo, as the platform.
#include "orgs/orgs_models.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::admin::orgs_test {
namespace {

struct OrgsWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::platform);
  OrgsWorld() {
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.user_id = mock::persona_user_id(mock::Persona::platform);
    a.platform = true;
    c->override_value(authzProvider, Authz::from(a));
  }
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(OrgsRules, PercentsAndFractions) {
  EXPECT_EQ(percent_text_to_fraction("14"), 0.14);
  EXPECT_EQ(percent_text_to_fraction(" 12.5 "), 0.125);
  EXPECT_EQ(percent_text_to_fraction("abc"), std::nullopt);
  EXPECT_EQ(fraction_to_percent_text(0.14), "14");
  EXPECT_EQ(fraction_to_percent_text(0.125), "12.5");
}

TEST(OrgsPage, RetiringAnOrganisationNeedsItsShortNameTyped) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  ASSERT_EQ(page->total(), 2);
  const QString bakehouse = QString::fromStdString(mock::SeedIds::bakehouse_org());
  page->askDelete(bakehouse);
  const QString slug = page->deleteSlug();
  EXPECT_FALSE(slug.isEmpty());
  for (const QString& typed : {QString(), slug.toUpper(), slug + " ", slug.left(3)}) {
    page->setDeleteTyped(typed);
    EXPECT_FALSE(page->deleteReady()) << typed.toStdString();
    page->confirmDelete();
  }
  w.settle();
  EXPECT_EQ(page->total(), 2);
  page->askDelete(bakehouse);
  page->setDeleteTyped(slug);
  EXPECT_TRUE(page->deleteReady());
  page->confirmDelete();
  w.settle();
  EXPECT_EQ(page->total(), 1);
}

TEST(OrgDialog, ChecksPercentsAndSavesTheTerms) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  QSignalSpy saved(form.get(), &OrgDialogModel::saved);
  form->start(page->org(QString::fromStdString(mock::SeedIds::cafe_org())));
  EXPECT_EQ(form->taxRate(), "14");
  form->setTaxRate("140");
  form->setSlug("");
  form->save();
  EXPECT_EQ(form->errorKey("taxRate").toStdString(), "orgs.percentRange");
  EXPECT_EQ(form->errorKey("slug").toStdString(), "common.requiredField");
  form->setTaxRate("12.5");
  form->setSlug("nile-roasters");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(mock::member(*w.db->table("orgs").find(mock::SeedIds::cafe_org()), "tax_rate")->as_double(), 0.125);
}

TEST(ProvisionDialog, ChecksEachStepAndMakesTheOrganisation) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<ProvisionModel>();
  QSignalSpy saved(form.get(), &ProvisionModel::saved);
  form->start();
  form->set("password", "short");
  form->set("pin", "12");
  form->save();
  for (const char* f : {"name", "slug", "branchName", "ownerName"}) EXPECT_EQ(form->errorKey(f).toStdString(), "common.requiredField") << f;
  EXPECT_EQ(form->errorKey("password").toStdString(), "users.passwordMin");
  EXPECT_EQ(form->errorKey("pin").toStdString(), "users.pinError6");
  EXPECT_EQ(form->errorKey("email").toStdString(), "common.invalidEmail");
  for (const auto& [k, v] : std::vector<std::pair<QString, QString>>{{"name", "Sea Salt"}, {"slug", "sea-salt"},
                                                                     {"branchName", "Corniche"}, {"ownerName", "Nada"},
                                                                     {"email", "nada@sea.example"}, {"password", "longenough"},
                                                                     {"pin", ""}}) {
    form->set(k, v);
  }
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 3);
  // The same short name again is the service's refusal; nothing more is made.
  form->save();
  w.settle();
  EXPECT_EQ(page->total(), 3);
}

}  // namespace
}  // namespace palvo::app::admin::orgs_test
