// The onboarding's view-models over the real demo handlers, as the
// administrator of an organisation that has not finished onboarding: the page
// follows the service's status, every step's form creates what the step
// counts, the organisation's identity is saved and its logo checked before it
// is sent, finishing needs the service's consent, and every write is gated
// by its capability.
#include "onboarding_page_model.h"
#include "org_identity_model.h"
#include "onb_group_editor_model.h"
#include "quick_add_model.h"

#include "onb_world.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::onboarding {
namespace {

using namespace testing;

QString status_path(const OnbWorld& w) { return QString::fromStdString("/orgs/" + w.org + "/onboarding"); }

int row_count(const OnboardingPageModel& page, const char* key) {
  for (const auto& v : page.rows()) {
    const auto m = v.toMap();
    if (m.value("key").toString() == key) return m.value("count").toInt();
  }
  return -1;
}

// Creates one thing through the step's form; true when it was saved.
bool add(OnbWorld& w, const char* kind, const std::function<void(QuickAddModel&)>& fill) {
  auto form = w.make<QuickAddModel>();
  form->setKind(kind);
  w.settle();
  QSignalSpy saved(form.get(), &QuickAddModel::saved);
  fill(*form);
  form->save();
  w.settle();
  return saved.size() == 1;
}

TEST(OnboardingPage, FollowsTheStatusUntilTheUserMoves) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(page->ready());
  EXPECT_FALSE(page->failed());
  EXPECT_FALSE(page->canComplete());
  // The new organisation has its branches already: the identity is the first step still to do.
  EXPECT_EQ(page->currentKey(), "org_profile");
  EXPECT_EQ(row_count(*page, "branch"), 2);
  EXPECT_EQ(page->rows().size(), kStepCount);
  EXPECT_EQ(page->percent(), 25) << "one required step (branch) of four is done";
  EXPECT_EQ(page->cheerKey(), "onboarding.cheer.start");

  // Moving: Back and Continue stay within the steps; the locked go-live row takes no tap.
  page->back();
  EXPECT_EQ(page->currentIndex(), 0);
  page->goTo(99);
  EXPECT_EQ(page->currentIndex(), kGoLive);
  page->goTo(2);
  page->select(kGoLive);
  EXPECT_EQ(page->currentIndex(), 2) << "go-live is locked while the service says it cannot complete";
  page->next();
  EXPECT_EQ(page->currentKey(), "ingredients");
  // The user's intent on the ingredients button warms what its form reads.
  const std::string categories = "/inventory/orgs/" + w.org + "/categories";
  EXPECT_EQ(w.requests->count("GET", categories), 0u);
  page->warm("ingredients", true);
  w.settle();
  EXPECT_EQ(w.requests->count("GET", categories), 1u);
  // The finish is not even sent while the status refuses it.
  page->finish();
  w.settle();
  EXPECT_EQ(w.requests->count("POST", status_path(w).toStdString() + "/complete"), 0u);
}

TEST(OnboardingPage, TheTeamStepWarmsTheOrganisationsForThePlatformOnly) {
  {
    OnbWorld w;
    auto page = w.make<OnboardingPageModel>();
    page->warm("team", true);
    w.settle();
    EXPECT_EQ(w.requests->count("GET", "/orgs"), 0u) << "an organisation's own administrator picks no organisation";
  }
  OnbWorld w("en", mock::Persona::platform);
  MyAuthz a;
  a.user_id = mock::persona_user_id(mock::Persona::platform);
  a.platform = true;
  w.container->override_value(authzProvider, Authz::from(a));
  auto page = w.make<OnboardingPageModel>();
  const size_t before = w.requests->count("GET", "/orgs");
  page->warm("team", true);
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/orgs"), before + 1);
}

TEST(OnboardingPage, AFailedItemsReadShowsItsFailureAndRetries) {
  OnbWorld w;
  w.server->on("GET", "/costing/catalog", [](mock::MockRequest&) {
    return mock::MockResponse::bad_request("The catalogue is resting");
  });
  auto page = w.make<OnboardingPageModel>();
  EXPECT_TRUE(page->itemsError().isEmpty()) << "while the read retries, the placeholder shows";
  for (int i = 0; i < 10; ++i) {
    w.clock.advance(60'000);
    w.settle();
  }
  EXPECT_FALSE(page->itemsLoaded());
  EXPECT_TRUE(page->itemsError().contains("resting")) << page->itemsError().toStdString();
  const size_t reads = w.requests->count("GET", "/costing/catalog");
  page->retryItems();
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/costing/catalog"), reads + 1);
}

TEST(OnboardingPage, SkippingSendsNothingAndTurnsTheRedirectOff) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  // The intent on Skip warms the home page through its route's warm-up.
  int warmed = 0;
  w.container->read(routePrefetchHooksProvider)->add("/", [&warmed](const DashPrefetcher&, const PrefetchScope& scope) {
    warmed += scope.org_id.has_value() ? 1 : 0;
  });
  page->warmHome();
  EXPECT_EQ(warmed, 1);
  const size_t before = w.requests->sent.size();
  page->skip();
  w.settle();
  EXPECT_TRUE(w.container->read(onboardingSkippedProvider));
  EXPECT_FALSE(w.container->read(sendsToOnboardingProvider));
  for (size_t i = before; i < w.requests->sent.size(); ++i) EXPECT_EQ(w.requests->sent[i].first, "GET");
}

// Every step's form creates its record, the status follows (counts, done,
// readiness), and the organisation can then be opened: the celebration shows
// the status the finish returned.
TEST(OnboardingPage, EachStepsFormCreatesWhatItCountsThenTheOrganisationOpens) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(page->ready());
  EXPECT_FALSE(page->categoriesLoaded() && page->categoryCount() > 0);

  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) {
    f.setName("Hot drinks");
    f.setNameAr("مشروبات سخنة");
  }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) {
    f.setName("  Milk  ");
    f.setUnit("ml");
    f.setCost("١٢٫٥");
  }));
  ASSERT_TRUE(add(w, "payment_methods", [](QuickAddModel& f) {
    f.setIdentifier("Visa Card");
    f.setName("Visa card");
    f.setIsCash(false);
  }));
  // The body: the default look, both labels always, the switches as set.
  EXPECT_EQ(w.requests->last_body("POST", "/payment-methods"),
            R"({"color":"#10B981","icon":"money","is_active":true,"is_cash":false,)"
            R"("label_translations":{"en":"Visa card","ar":""},"name":"visa_card","visible_in_integrations":true})");
  // A chosen icon and colour travel; a key or colour outside the offered ones is not taken.
  ASSERT_TRUE(add(w, "payment_methods", [](QuickAddModel& f) {
    f.setIdentifier("wallet");
    f.setName("Wallet");
    f.setIcon("wallet");
    f.setIcon("rocket");
    f.setColor("#8B5CF6");
    f.setColor("#123456");
  }));
  EXPECT_NE(w.requests->last_body("POST", "/payment-methods").find(R"("color":"#8B5CF6","icon":"wallet")"), std::string::npos)
      << w.requests->last_body("POST", "/payment-methods");
  ASSERT_TRUE(add(w, "menu_items", [](QuickAddModel& f) {
    f.setName("Flat white");
    f.setPrice("45.50");
  }));
  ASSERT_TRUE(add(w, "branch", [](QuickAddModel& f) {
    f.setName("Zamalek kiosk");
    f.setAddress("  26th of July St.  ");
  }));
  EXPECT_EQ(page->categoryCount(), 1);
  EXPECT_EQ(row_count(*page, "branch"), 3);
  EXPECT_NE(w.requests->last_body("POST", "/branches").find(R"("address":"26th of July St.")"), std::string::npos)
      << w.requests->last_body("POST", "/branches");

  // What reached the service, as the forms typed it.
  const auto ingredient = w.rows("org_ingredients");
  ASSERT_EQ(ingredient.size(), 1u);
  EXPECT_EQ(mock::text_of(ingredient[0], "name"), "Milk");
  EXPECT_EQ(mock::text_of(ingredient[0], "unit"), "ml");
  EXPECT_DOUBLE_EQ(mock::member(ingredient[0], "cost_per_unit")->as_double().value_or(0), 1250.0);
  const auto methods = w.rows("payment_methods");
  ASSERT_GE(methods.size(), 2u);
  EXPECT_EQ(mock::text_of(methods[methods.size() - 2], "name"), "visa_card");
  EXPECT_EQ(mock::text_of(methods.back(), "icon"), "wallet");
  const auto items = w.rows("menu_items");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(mock::member(items[0], "base_price")->as_i64().value_or(0), 4550);
  EXPECT_EQ(mock::text_of(items[0], "category_id"), mock::text_of(w.rows("categories").at(0), "id"));

  EXPECT_EQ(row_count(*page, "categories"), 1);
  EXPECT_EQ(row_count(*page, "menu_items"), 1);
  EXPECT_EQ(page->percent(), 100);
  ASSERT_TRUE(page->canComplete());
  const auto tiles = page->tiles();
  EXPECT_TRUE(tiles.at(2).toMap().value("live").toBool()) << "the categories tile turned live";

  QSignalSpy changed(page.get(), &OnboardingPageModel::changed);
  page->goTo(kGoLive);
  page->finish();
  EXPECT_TRUE(page->finishing());
  page->finish();  // a second press while the first runs sends nothing more
  w.settle();
  EXPECT_EQ(w.requests->count("POST", status_path(w).toStdString() + "/complete"), 1u);
  EXPECT_TRUE(page->celebrating());
  EXPECT_TRUE(page->finishing()) << "the button keeps its spinner until the page leaves";
  EXPECT_TRUE(w.container->read(onboardingSkippedProvider));
  // The service now reports the organisation onboarded.
  const auto status = w.container->read(onboardingStatusProvider, w.org);
  w.settle();
  EXPECT_FALSE(w.container->read(sendsToOnboardingProvider));
  (void)status;
}

TEST(OnboardingPage, AFinishTheServiceRefusesKeepsTheUserOnTheStep) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  ASSERT_TRUE(add(w, "payment_methods", [](QuickAddModel& f) {
    f.setIdentifier("cash");
    f.setName("Cash");
  }));
  ASSERT_TRUE(add(w, "menu_items", [](QuickAddModel& f) { f.setPrice("30"), f.setName("Brownie"); }));
  ASSERT_TRUE(page->canComplete());
  // Meanwhile the only payment method goes away at the service.
  w.db->table("payment_methods").remove_where([&](const mock::Row& r) {
    return mock::text_of(r, "org_id") == std::optional<std::string>(w.org);
  });
  const size_t errors = w.notices->count(NoticeKind::Error);
  page->finish();
  w.settle();
  EXPECT_FALSE(page->finishing());
  EXPECT_FALSE(page->celebrating());
  EXPECT_EQ(w.notices->count(NoticeKind::Error), errors + 1);
  EXPECT_TRUE(w.notices->seen.back().second.contains("payment_methods")) << w.notices->seen.back().second.toStdString();
}

// A menu item with a two-line recipe: the item is created once; when its
// recipe fails, the next save writes the same item again (never a second
// one) and then the recipe.
TEST(QuickAdd, AMenuItemWithItsRecipeIsCreatedOnceWhateverFails) {
  OnbWorld w;
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Hot drinks"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) {
    f.setName("Milk");
    f.setUnit("ml");
    f.setCost("0.05");
  }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) {
    f.setName("Espresso beans");
    f.setUnit("g");
    f.setCost("1.2");
  }));
  std::string milk, beans;
  for (const auto& r : w.rows("org_ingredients")) {
    (mock::text_of(r, "name") == std::optional<std::string>("Milk") ? milk : beans) = mock::text_of(r, "id").value_or("");
  }
  auto form = w.make<QuickAddModel>();
  form->setKind("menu_items");
  w.settle();
  EXPECT_EQ(form->ingredients().size(), 2);
  QSignalSpy saved(form.get(), &QuickAddModel::saved);
  form->setName("Flat white");
  form->setPrice("55");
  form->addRecipeLine();
  form->addRecipeLine();
  form->setRecipeIngredient(0, QString::fromStdString(milk));
  form->setRecipeQuantity(0, "180");
  form->setRecipeIngredient(1, QString::fromStdString(milk));
  form->setRecipeQuantity(1, "18");
  form->save();
  w.settle();
  EXPECT_EQ(form->errorKey("recipe").toStdString(), "onboarding.quick.recipeDuplicate");
  EXPECT_TRUE(w.rows("menu_items").empty()) << "nothing is sent before the lines are right";

  // The second ingredient goes away at the service: the item is created, its recipe refused.
  form->setRecipeIngredient(1, QString::fromStdString(beans));
  w.db->table("org_ingredients").remove(beans);
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_TRUE(w.notices->seen.back().second.contains("Ingredient")) << w.notices->seen.back().second.toStdString();
  ASSERT_EQ(w.rows("menu_items").size(), 1u);
  const std::string item = form->created_item();
  ASSERT_FALSE(item.empty());

  // The user changes the price and the line, then saves again: the same item.
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Espresso beans"), f.setUnit("g"); }));
  w.settle();
  std::string beans2;
  for (const auto& r : w.rows("org_ingredients")) {
    if (mock::text_of(r, "name") == std::optional<std::string>("Espresso beans")) beans2 = mock::text_of(r, "id").value_or("");
  }
  form->setPrice("60");
  form->setRecipeIngredient(1, QString::fromStdString(beans2));
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << form->errorKey("recipe").toStdString() << " "
                             << (w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString());
  const auto items = w.rows("menu_items");
  ASSERT_EQ(items.size(), 1u) << "a retry never creates a second item";
  EXPECT_EQ(mock::text_of(items[0], "id"), item);
  EXPECT_EQ(mock::member(items[0], "base_price")->as_i64().value_or(0), 6000);
  size_t lines = 0;
  for (const auto& r : w.db->table("size_recipe_lines").view()) lines += mock::text_of(r, "menu_item_id") == std::optional<std::string>(item);
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(w.requests->count("POST", "/menu-items"), 1u);
}

// The recipes step: an existing item gets its recipe; opened again, the form
// shows the lines the item holds (a save never starts from an empty recipe).
TEST(QuickAdd, TheRecipeIsCostedByTheMenusRules) {
  OnbWorld w;
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Hot drinks"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) {
    f.setName("Milk");
    f.setUnit("ml");
    f.setCost("0.05");
  }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) {
    f.setName("Espresso beans");
    f.setUnit("g");
    f.setCost("1.2");
  }));
  std::string milk, beans;
  for (const auto& r : w.rows("org_ingredients")) {
    (mock::text_of(r, "name") == std::optional<std::string>("Milk") ? milk : beans) = mock::text_of(r, "id").value_or("");
  }
  auto form = w.make<QuickAddModel>();
  form->setKind("menu_items");
  w.settle();
  // No line: no estimate.
  EXPECT_TRUE(form->costing().value("estimate").isNull());
  form->addRecipeLine();
  form->addRecipeLine();
  form->setRecipeIngredient(0, QString::fromStdString(milk));
  form->setRecipeQuantity(0, "180");
  form->setRecipeIngredient(1, QString::fromStdString(beans));
  // A line without a quantity leaves the estimate incomplete and without a margin.
  form->setPrice("55");
  const auto line_cost = [&](int i) { return form->recipe().at(i).toMap().value("cost"); };
  EXPECT_EQ(line_cost(0).toLongLong(), 900);
  EXPECT_TRUE(form->costing().value("incomplete").toBool());
  EXPECT_TRUE(form->costing().value("margin").isNull());
  form->setRecipeQuantity(1, "18");
  EXPECT_EQ(line_cost(1).toLongLong(), 2160);
  QVariantMap c = form->costing();
  EXPECT_EQ(c.value("estimate").toLongLong(), 3060);
  EXPECT_FALSE(c.value("incomplete").toBool());
  EXPECT_EQ(c.value("price").toLongLong(), 5500);
  EXPECT_NEAR(c.value("margin").toDouble(), (5500.0 - 3060.0) / 5500.0, 1e-9);
  // 3060 of 5500 is above 40 %: poor; at 110 it is under 30 %: good; without a price, nothing.
  EXPECT_EQ(c.value("tone").toString(), "poor");
  form->setPrice("110");
  EXPECT_EQ(form->costing().value("tone").toString(), "good");
  form->setPrice("");
  EXPECT_TRUE(form->costing().value("margin").isNull());
  EXPECT_EQ(form->costing().value("tone").toString(), "");
}

TEST(QuickAdd, TheRecipesStepGivesAnItemItsRecipe) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Flour"), f.setUnit("g"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Sugar"), f.setUnit("g"); }));
  ASSERT_TRUE(add(w, "menu_items", [](QuickAddModel& f) { f.setName("Brownie"), f.setPrice("30"); }));
  ASSERT_EQ(page->recipeItems().size(), 1) << "the list follows the new item";
  EXPECT_EQ(page->coveragePercent(), 0);
  const QString item = page->recipeItems().at(0).toMap().value("id").toString();

  auto form = w.make<QuickAddModel>();
  form->setKind("recipes");
  form->setItemId(item);
  w.settle();
  EXPECT_EQ(form->name(), "Brownie");
  EXPECT_EQ(form->recipeCount(), 0);
  ASSERT_EQ(form->ingredients().size(), 2);
  QSignalSpy saved(form.get(), &QuickAddModel::saved);
  for (int i = 0; i < 2; ++i) {
    form->addRecipeLine();
    form->setRecipeIngredient(i, form->ingredients().at(i).toMap().value("value").toString());
    form->setRecipeQuantity(i, i == 0 ? "٨٠" : "40");
  }
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << (w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString());
  EXPECT_EQ(page->coveragePercent(), 100);
  EXPECT_EQ(w.requests->count("POST", "/menu-items"), 1u);

  auto again = w.make<QuickAddModel>();
  again->setKind("recipes");
  again->setItemId(item);
  w.settle();
  ASSERT_EQ(again->recipeCount(), 2);
  EXPECT_EQ(again->recipe().at(0).toMap().value("quantity").toString(), "80");
}

// A new category refreshes the menu's lists (the item form's categories take
// it) but not the choice groups, which only their own writes refresh.
TEST(QuickAdd, ANewCategoryReloadsTheCategoriesNotTheGroups) {
  OnbWorld w;
  auto item = w.make<QuickAddModel>();
  item->setKind("menu_items");
  auto groups = w.make<OnbGroupEditorModel>();
  w.settle();
  const int categories_before = static_cast<int>(item->categories().size());
  const size_t category_reads = w.requests->count("GET", "/categories");
  const size_t group_reads = w.requests->count("GET", "/modifier-groups");
  ASSERT_GT(category_reads, 0u);
  ASSERT_GT(group_reads, 0u);
  auto form = w.make<QuickAddModel>();
  form->setKind("categories");
  form->setName("Cold drinks");
  QSignalSpy saved(form.get(), &QuickAddModel::saved);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_GT(w.requests->count("GET", "/categories"), category_reads);
  EXPECT_EQ(item->categories().size(), categories_before + 1);
  EXPECT_EQ(w.requests->count("GET", "/modifier-groups"), group_reads);
}

TEST(QuickAdd, ChecksWhatIsTypedBeforeSending) {
  OnbWorld w;
  struct Case {
    const char* kind;
    std::function<void(QuickAddModel&)> fill;
    const char* field;
    const char* error;
  };
  const Case cases[] = {
      {"categories", [](QuickAddModel&) {}, "name", "common.requiredField"},
      {"payment_methods", [](QuickAddModel& f) { f.setName("Cash"); }, "identifier", "common.requiredField"},
      {"payment_methods", [](QuickAddModel& f) { f.setIdentifier("cash"); }, "name", "common.requiredField"},
      {"menu_items", [](QuickAddModel& f) { f.setName("Tea"); }, "price", "common.requiredField"},
      {"menu_items", [](QuickAddModel& f) { f.setName("Tea"), f.setPrice("12.345"); }, "price", "onboarding.quick.priceError"},
      {"branch", [](QuickAddModel& f) { f.setName("   "); }, "name", "common.requiredField"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.field);
    auto form = w.make<QuickAddModel>();
    form->setKind(c.kind);
    w.settle();
    const size_t sent = w.requests->sent.size();
    c.fill(*form);
    form->save();
    w.settle();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error);
    for (size_t i = sent; i < w.requests->sent.size(); ++i) EXPECT_EQ(w.requests->sent[i].first, "GET");
  }
  // The identifier keeps only what the tills accept, one "_" per other character.
  struct Id {
    const char* typed;
    const char* kept;
  };
  for (const auto& c : {Id{"Visa Card", "visa_card"}, Id{"Café 2", "caf__2"}, Id{"A-B", "a_b"}, Id{"كاش", "___"}}) {
    EXPECT_EQ(QuickAddModel::identifier_of(c.typed), c.kept) << c.typed;
  }
  // An ingredient without a name cannot be saved; a cost that is not a number goes as "no cost".
  auto form = w.make<QuickAddModel>();
  form->setKind("ingredients");
  w.settle();
  EXPECT_FALSE(form->canSave());
  form->setName("Sugar");
  form->setCost(".");
  EXPECT_TRUE(form->canSave());
  form->save();
  w.settle();
  EXPECT_NE(w.requests->last_body("POST", "/inventory/orgs/" + w.org + "/catalog").find("\"cost_per_unit\":null"),
            std::string::npos);
}

TEST(QuickAdd, WritesNeedTheirCapability) {
  OnbWorld w("en", mock::Persona::limited);
  w.org = mock::SeedIds::cafe_org();
  for (const char* kind : {"categories", "menu_items", "ingredients", "payment_methods", "branch"}) {
    SCOPED_TRACE(kind);
    auto form = w.make<QuickAddModel>();
    form->setKind(kind);
    form->setName("Anything");
    form->setIdentifier("anything");
    form->setPrice("10");
    w.settle();
    EXPECT_FALSE(form->canSave());
    const size_t sent = w.requests->sent.size();
    form->save();
    w.settle();
    for (size_t i = sent; i < w.requests->sent.size(); ++i) EXPECT_EQ(w.requests->sent[i].first, "GET");
  }
  auto page = w.make<OnboardingPageModel>();
  EXPECT_FALSE(page->canAdd("categories"));
  auto identity = w.make<OrgIdentityModel>();
  EXPECT_FALSE(identity->canEdit());
}

TEST(OrgIdentity, SavesTheNameAndCurrencyThenMovesOn) {
  // The organisation's own administrator names it while it is onboarding.
  OnbWorld w;
  auto form = w.make<OrgIdentityModel>();
  EXPECT_EQ(form->name().toStdString(), mock::text_of(w.db->table("orgs").get(w.org), "name"))
      << "the organisation's own name shows until the user types";
  EXPECT_EQ(form->currency(), "EGP");
  QSignalSpy saved(form.get(), &OrgIdentityModel::saved);

  // A name of blanks sends only the currency.
  form->setName("   ");
  form->setCurrency("USD");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << (w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString());
  const std::string patch = "/orgs/" + w.org;
  EXPECT_EQ(w.requests->last_body("PATCH", patch), R"({"currency_code":"USD"})");

  form->setName("  Crumb & Co  ");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(w.requests->last_body("PATCH", patch), R"({"currency_code":"USD","name":"Crumb & Co"})");
  EXPECT_EQ(mock::text_of(w.db->table("orgs").get(w.org), "name"), "Crumb & Co");
  EXPECT_EQ(w.notices->count(NoticeKind::Success), 2u);
}

TEST(OrgIdentity, ARefusedSaveKeepsWhatWasTyped) {
  OnbWorld w;
  // Once onboarding is complete, the name and the currency are the platform's to change.
  Json done = Json::object();
  done.add("id", w.org);
  done.add("completed_at", "2026-03-01T10:00:00.000Z");
  w.db->table("org_onboarding").put(done);
  auto form = w.make<OrgIdentityModel>();
  QSignalSpy saved(form.get(), &OrgIdentityModel::saved);
  form->setName("Crumb & Co");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  EXPECT_FALSE(form->saving());
  EXPECT_EQ(form->name(), "Crumb & Co");
  ASSERT_EQ(w.notices->count(NoticeKind::Error), 1u);
  EXPECT_TRUE(w.notices->seen.back().second.contains("Super admin")) << w.notices->seen.back().second.toStdString();
}

TEST(OrgIdentity, TheLogoIsCheckedByItsBytesBeforeItIsSent) {
  OnbWorld w;
  auto form = w.make<OrgIdentityModel>();
  const std::string put = "/orgs/" + w.org + "/logo";
  struct Case {
    const char* name;
    std::string bytes;
    bool sent;
  };
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(32, '\0');
  const Case cases[] = {
      {"logo.png", "GIF89a not a picture we take", false},
      {"logo.png", std::string(OrgIdentityModel::kLogoMaxBytes + 1, '\xFF'), false},
      {"../../secret/Logo.PNG", png, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const size_t before = w.requests->count("PUT", put);
    w.files->next = PickedFile{c.name, QByteArray::fromStdString(c.bytes)};
    form->pickLogo();
    w.settle();
    EXPECT_EQ(w.requests->count("PUT", put) - before, c.sent ? 1u : 0u);
    EXPECT_EQ(form->uploadError().isEmpty(), c.sent) << form->uploadError().toStdString();
  }
  EXPECT_TRUE(form->logoUrl().startsWith("data:image/png") || form->logoUrl().startsWith("http")) << form->logoUrl().toStdString();
  // An organisation's own administrator leaves the remembered organisation alone.
  EXPECT_FALSE(w.container->read(preferencesProvider)->get_json("palvo.scope.org").has_value());
}

TEST(OrgIdentity, APlatformUsersChosenOrganisationRemembersItsNewLogo) {
  OnbWorld w("en", mock::Persona::platform);
  auto form = w.make<OrgIdentityModel>();
  ASSERT_TRUE(w.container->read(currentSessionProvider));
  ASSERT_TRUE(w.container->read(currentSessionProvider)->is_platform());
  w.files->next = PickedFile{"logo.png", QByteArray::fromStdString(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(32, '\0'))};
  form->pickLogo();
  w.settle();
  ASSERT_TRUE(form->uploadError().isEmpty()) << form->uploadError().toStdString();
  const auto remembered = w.container->read(preferencesProvider)->get_json("palvo.scope.org");
  ASSERT_TRUE(remembered.has_value());
  EXPECT_EQ(mock::text_of(*remembered, "id"), w.org);
  EXPECT_EQ(mock::text_of(*remembered, "logo").value_or(""), form->logoUrl().toStdString());
}

}  // namespace
}  // namespace palvo::app::onboarding
