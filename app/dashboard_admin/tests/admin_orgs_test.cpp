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

TEST(ProvisionRules, SlugsEmailsAndPercents) {
  EXPECT_EQ(slugify("Blue Door Cafe"), "blue-door-cafe");
  EXPECT_EQ(slugify("  Blue   Door  "), "blue-door");
  EXPECT_EQ(slugify("مقهى"), "");
  // The blank between two Arabic words stays as its hyphen.
  EXPECT_EQ(slugify("مقهى الباب"), "-");
  EXPECT_EQ(slugify("Café 24/7"), "caf-247");
  struct Case {
    const char* email;
    bool valid;
  };
  const std::vector<Case> emails = {{"nada@sea.example", true},   {"o'brien+x@a-b.co", true}, {" nada@sea.example", false},
                                    {"nada@sea.example ", false}, {"na..da@sea.example", false}, {".nada@sea.example", false},
                                    {"nada@sea.e", false},        {"nada.@sea.example", false}, {"nada@-sea.example", false}};
  for (const auto& c : emails) EXPECT_EQ(provision_email_valid(c.email), c.valid) << c.email;
  EXPECT_EQ(parse_percent_input("  "), 0.0);
  EXPECT_EQ(parse_percent_input("14"), 14.0);
  EXPECT_EQ(parse_percent_input("١٤"), 14.0);
  EXPECT_EQ(parse_percent_input("abc"), std::nullopt);
}

TEST(ProvisionDialog, ChecksEachStepBeforeTheNextOpens) {
  OrgsWorld w;
  auto form = w.make<ProvisionModel>();
  form->start();
  w.settle();
  EXPECT_GE(form->templates().size(), 1);
  EXPECT_FALSE(form->timezones().isEmpty());
  // Step 0 with nothing typed: the name, the short name and the template are missing.
  form->next();
  EXPECT_EQ(form->step(), 0);
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("slug").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("template").toStdString(), "orgs.wizard.templateRequired");
  // A name in Arabic script gives no short name; a Latin one writes it, over a hand-made one.
  form->set("slug", "by-hand");
  form->set("name", "مقهى");
  EXPECT_EQ(form->values().value("slug").toString(), "");
  form->set("name", "Sea Salt");
  EXPECT_EQ(form->values().value("slug").toString(), "sea-salt");
  // Before the first attempt to create, an edit leaves a refused step's errors until the next check.
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  form->set("template", form->templates().at(0).toMap().value("key").toString());
  form->set("currency", "usd");
  EXPECT_EQ(form->values().value("currency").toString(), "USD");
  for (const char* bad : {"-1", "101", "x"}) {
    form->set("taxRate", bad);
    form->next();
    EXPECT_EQ(form->step(), 0) << bad;
    EXPECT_EQ(form->errorKey("taxRate").toStdString(), "orgs.taxRateRange") << bad;
  }
  form->set("taxRate", "14");
  form->next();
  ASSERT_EQ(form->step(), 1);
  EXPECT_TRUE(form->errors().isEmpty());
  form->next();
  EXPECT_EQ(form->step(), 1);
  form->set("branchName", "Corniche");
  form->next();
  ASSERT_EQ(form->step(), 2);
  form->back();
  EXPECT_EQ(form->step(), 1);
  form->next();
  // Step 2: the owner's rules.
  struct Case {
    const char* field;
    const char* value;
    const char* problem;
  };
  const std::vector<Case> cases = {{"password", "1234567", "orgs.wizard.passwordMin"}, {"password", "1234 678", ""},
                                   {"pin", "12345", "orgs.wizard.pinInvalid"},        {"pin", "12a456", "orgs.wizard.pinInvalid"},
                                   {"pin", "١٢٣٤٥٦", "orgs.wizard.pinInvalid"},        {"pin", "", ""},
                                   {"pin", "123456", ""},                               {"email", "nada@sea", "orgs.wizard.emailInvalid"}};
  for (const auto& c : cases) {
    form->set(c.field, c.value);
    EXPECT_EQ(form->problem(c.field), c.problem) << c.field << " " << c.value;
  }
  form->set("ownerName", "Nada");
  form->set("email", "  nada@sea.example");
  form->set("password", "longenough");
  form->set("pin", "");
  // The request: trimmed texts, the currency in capitals, the rate as a fraction, blanks left out.
  const api::ProvisionOrgRequest body = form->request();
  EXPECT_EQ(body.currency_code, std::optional<std::string>("USD"));
  EXPECT_EQ(body.tax_rate, std::optional<double>(0.14));
  EXPECT_EQ(body.owner.email, "nada@sea.example");
  EXPECT_FALSE(body.owner.pin.has_value());
  EXPECT_FALSE(body.branch.address.has_value());
  EXPECT_EQ(form->summaryRate(), "14");
  // The e-mail as typed (a blank before it) is refused, although the request would trim it.
  form->save();
  w.settle();
  EXPECT_EQ(form->errorKey("email").toStdString(), "orgs.wizard.emailInvalid");
}

TEST(ProvisionDialog, MakesTheOrganisationAndSendsATakenShortNameBackToItsField) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<ProvisionModel>();
  QSignalSpy saved(form.get(), &ProvisionModel::saved);
  const auto fill = [&](const QString& name, const QString& email) {
    form->start();
    w.settle();
    for (const auto& [k, v] : std::vector<std::pair<QString, QString>>{
             {"name", name}, {"template", form->templates().at(0).toMap().value("key").toString()},
             {"branchName", "Corniche"}, {"ownerName", "Nada"}, {"email", email}, {"password", "longenough"}}) {
      form->set(k, v);
    }
    form->next();
    form->next();
    ASSERT_EQ(form->step(), 2);
  };
  fill("Sea Salt", "nada@sea.example");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 3);
  // The same short name again: back to step 0 with the service's words under it.
  fill("Sea Salt", "other@sea.example");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 3);
  EXPECT_EQ(form->step(), 0);
  EXPECT_FALSE(form->errorOf("slug").isEmpty());
  EXPECT_FALSE(form->busy());
  // After the attempt the field checks itself as it is edited.
  form->set("slug", "sea-salt-2");
  EXPECT_TRUE(form->errorOf("slug").isEmpty());
  // A taken e-mail: step 2, under the e-mail.
  form->set("email", "nada@sea.example");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(form->step(), 2);
  EXPECT_FALSE(form->errorOf("email").isEmpty());
  form->set("email", "other@sea.example");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 2);
  EXPECT_EQ(page->total(), 4);
}

}  // namespace
}  // namespace palvo::app::admin::orgs_test
