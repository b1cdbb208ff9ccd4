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

// The id of the organisation's first category ("" when it has none).
std::string first_category(const OnbWorld& w) {
  for (const auto& r : w.rows("categories")) {
    if (mock::text_of(r, "org_id") == std::optional<std::string>(w.org)) return mock::text_of(r, "id").value_or("");
  }
  return {};
}

// The menu's item dialog and recipe editor, which the menu items and recipes
// steps open, made and driven as their QML does.
std::unique_ptr<QObject> item_dialog(OnbWorld& w) { return w.make_qml("Palvo.Menu", "ItemDialogModel"); }
std::unique_ptr<QObject> recipe_editor(OnbWorld& w) { return w.make_qml("Palvo.Menu", "RecipeBuilderModel"); }

// The item dialog's saves (each with the item's id).
struct SavedSpy : QSignalSpy {
  explicit SavedSpy(const QmlDriven& form) : QSignalSpy(form.object(), SIGNAL(saved(QString))) {}
};

// Creates a menu item in its first category through the item dialog; true when it was saved.
bool add_item(OnbWorld& w, const char* name, const char* price) {
  const auto made = item_dialog(w);
  const QmlDriven form(made.get());
  w.settle();
  SavedSpy saved(form);
  form.set("name", name);
  form.set("categoryId", QString::fromStdString(first_category(w)));
  form.call("setSizePrice", form.size_key(0), price);
  form.call("save");
  w.settle();
  return saved.size() == 1;
}

std::string ingredient_id(const OnbWorld& w, const std::string& name) {
  for (const auto& r : w.rows("org_ingredients")) {
    if (mock::text_of(r, "name") == std::optional<std::string>(name)) return mock::text_of(r, "id").value_or("");
  }
  return {};
}

// A recipe line as the recipe editor reports it.
QVariantMap line(const char* size, const std::string& ingredient, const char* unit, double quantity) {
  return {{"sizeLabel", size}, {"ingredientId", QString::fromStdString(ingredient)}, {"unit", unit}, {"quantity", quantity}};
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

// The item steps' buttons warm every read the item dialog opens on; the recipes
// step's button for one item warms that item as stored too.
TEST(OnboardingPage, TheItemStepsWarmWhatTheItemDialogReads) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  w.settle();
  const size_t addons = w.requests->count("GET", "/addon-items");
  const size_t groups = w.requests->count("GET", "/modifier-groups");
  page->warm("menu_items", true);
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/addon-items"), addons + 1);
  EXPECT_EQ(w.requests->count("GET", "/modifier-groups"), groups + 1);
  page->warmItem("item-in-question");
  w.settle();
  // (An id the service does not know: the read may be tried again.)
  EXPECT_GE(w.requests->count("GET", "/menu-items/item-in-question"), 1u);
}

// The branch step's button warms the time zones its dialog offers.
TEST(OnboardingPage, TheBranchStepWarmsTheTimeZones) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  const size_t before = w.requests->count("GET", "/timezones");
  page->warm("branch", true);
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/timezones"), before + 1);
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
  EXPECT_TRUE(page->itemsLoading()) << "the retry spins";
  EXPECT_FALSE(page->itemsError().isEmpty()) << "under the failure block, which stays";
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/costing/catalog"), reads + 1);
  for (int i = 0; i < 10; ++i) {
    w.clock.advance(60'000);
    w.settle();
  }
  EXPECT_FALSE(page->itemsLoading()) << "the spinner stops when the retries give up";
  EXPECT_FALSE(page->itemsError().isEmpty());
}

// The menu items step needs the categories: a failed read says why and reads again on request.
TEST(OnboardingPage, AFailedCategoriesReadShowsItsFailureAndRetries) {
  OnbWorld w;
  w.server->on("GET", "/categories", [](mock::MockRequest&) {
    return mock::MockResponse::bad_request("The categories are resting");
  });
  auto page = w.make<OnboardingPageModel>();
  for (int i = 0; i < 10; ++i) {
    w.clock.advance(60'000);
    w.settle();
  }
  EXPECT_FALSE(page->categoriesLoaded());
  ASSERT_TRUE(page->categoriesFailed());
  EXPECT_TRUE(page->categoriesError().contains("resting")) << page->categoriesError().toStdString();
  const size_t reads = w.requests->count("GET", "/categories");
  page->retryCategories();
  w.settle();
  EXPECT_EQ(w.requests->count("GET", "/categories"), reads + 1);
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
  ASSERT_TRUE(add_item(w, "Flat white", "45.50"));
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

// A category, a payment method and an item: what going live needs.
void fill_first_steps(OnbWorld& w, OnboardingPageModel& page) {
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  ASSERT_TRUE(add(w, "payment_methods", [](QuickAddModel& f) {
    f.setIdentifier("cash");
    f.setName("Cash");
  }));
  ASSERT_TRUE(add_item(w, "Brownie", "30"));
  // The step reads the status again when the item dialog closes.
  page.refreshStatus();
  w.settle();
  ASSERT_TRUE(page.canComplete());
}

TEST(OnboardingPage, AFinishTheServiceRefusesKeepsTheUserOnTheStep) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_NO_FATAL_FAILURE(fill_first_steps(w, *page));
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

TEST(OnboardingPage, GoLiveWithoutTheRightToChangeTheSettingsIsTheServicesToAllow) {
  // Before, the button did nothing for this user; now the finish is sent and
  // the service's answer decides (the demo lets the business's own admin finish).
  OnbWorld w;
  // The permissions without the settings right, before anything reads them.
  ASSERT_FALSE(w.container->exists(authzProvider));
  MyAuthz a;
  a.user_id = mock::persona_user_id(kNewOrgAdmin);
  for (const auto& c : mock::persona_capability_list(kNewOrgAdmin))
    if (c != "org.settings.edit") a.capabilities.push_back(c);
  w.container->override_value(authzProvider, Authz::from(a));
  auto page = w.make<OnboardingPageModel>();
  ASSERT_FALSE(page->can("org.settings.edit"));
  ASSERT_NO_FATAL_FAILURE(fill_first_steps(w, *page));
  page->finish();
  w.settle();
  EXPECT_EQ(w.requests->count("POST", status_path(w).toStdString() + "/complete"), 1u);
  EXPECT_TRUE(page->celebrating() || w.notices->count(NoticeKind::Error) > 0) << "the answer is shown either way";
}

// The menu items step's dialog (the menu's own): an item with two sizes and a
// recipe for each. The item is created once: when a size's recipe fails, the
// next save resumes with the item and sizes already made (never a second
// item), and the active switch reaches the service.
TEST(ItemDialog, AnItemWithSizesAndARecipePerSizeIsCreatedOnceWhateverFails) {
  OnbWorld w;
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Hot drinks"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Milk"), f.setUnit("ml"), f.setCost("0.05"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Espresso beans"), f.setUnit("g"), f.setCost("1.2"); }));
  const std::string milk = ingredient_id(w, "Milk"), beans = ingredient_id(w, "Espresso beans");
  const auto made = item_dialog(w);
  const QmlDriven form(made.get());
  w.settle();
  SavedSpy saved(form);
  form.set("name", "Flat white");
  form.set("categoryId", QString::fromStdString(first_category(w)));
  form.call("addSize");
  ASSERT_FALSE(form.get("singlePrice").toBool()) << "a second size names the first one too";
  const int small = form.size_key(0), large = form.size_key(1);
  form.call("setSizeLabel", small, "Small");
  form.call("setSizePrice", small, "45");
  form.call("setSizeLabel", large, "Large");
  form.call("setSizePrice", large, "55");
  EXPECT_EQ(form.get("recipeSizes").toStringList(), (QStringList{"Small", "Large"}));
  form.call("setRecipeRows", QVariantList{line("Small", milk, "ml", 180), line("Small", beans, "g", 18),
                                          line("Large", milk, "ml", 240), line("Large", beans, "g", 18)});
  form.set("active", false);

  // The beans go away at the service: the item and its sizes are made, the first recipe refused.
  const mock::Row beans_row = w.db->table("org_ingredients").get(beans);
  w.db->table("org_ingredients").remove(beans);
  form.call("save");
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  ASSERT_EQ(w.rows("menu_items").size(), 1u);
  const std::string item = mock::text_of(w.rows("menu_items").front(), "id").value_or("");
  ASSERT_FALSE(item.empty());

  // Back again: the same item, and the recipes from where they stopped.
  w.db->table("org_ingredients").put(beans_row);
  form.call("save");
  w.settle();
  ASSERT_EQ(saved.size(), 1) << (w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString());
  EXPECT_EQ(saved.at(0).at(0).toString().toStdString(), item) << "the retry finished the item the first save made";
  EXPECT_EQ(w.requests->count("POST", "/menu-items"), 1u) << "a retry never creates a second item";
  const auto items = w.rows("menu_items");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(mock::text_of(items[0], "id"), item);
  EXPECT_EQ(mock::member(items[0], "base_price")->as_i64().value_or(0), 4500) << "the lowest size price";
  EXPECT_EQ(mock::member(items[0], "is_active")->as_bool(), std::optional<bool>(false)) << "the switch was off";
  std::map<std::string, int64_t> sizes;
  for (const auto& r : w.db->table("item_sizes").view()) {
    if (mock::text_of(r, "menu_item_id") == std::optional<std::string>(item))
      sizes[mock::text_of(r, "label").value_or("")] = mock::member(r, "price_override")->as_i64().value_or(0);
  }
  EXPECT_EQ(sizes, (std::map<std::string, int64_t>{{"Large", 5500}, {"Small", 4500}}));
  size_t lines = 0;
  for (const auto& r : w.db->table("size_recipe_lines").view()) lines += mock::text_of(r, "menu_item_id") == std::optional<std::string>(item);
  EXPECT_EQ(lines, 4u) << "two lines in each size";
}

// The recipe editor of the item dialog: each size's lines with their costs,
// the size's estimate and its margin against the size's price, and the base
// size's lines copied onto the others by a factor.
TEST(ItemDialog, TheRecipeOfEachSizeIsCostedAndScaledFromTheBase) {
  OnbWorld w;
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Milk"), f.setUnit("ml"), f.setCost("0.05"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Espresso beans"), f.setUnit("g"), f.setCost("1.2"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Cocoa"), f.setUnit("g"); }));
  const auto made = recipe_editor(w);
  const QmlDriven builder(made.get());
  builder.set("live", true);
  builder.set("sizes", QStringList{"S", "M", "L"});
  builder.set("prices", QVariantMap{{"S", 5500}, {"M", 12000}});
  w.settle();
  const auto row_of = [&](const char* size, int n) { return builder.line_of(size, n); };
  const auto section = [&](int i) { return builder.sections().at(i).toMap(); };
  EXPECT_TRUE(section(0).value("estimate").isNull()) << "no line, no estimate";
  builder.call("addRow", "S");
  builder.call("addRow", "S");
  builder.call("pickIngredient", row_of("S", 0), QString::fromStdString(ingredient_id(w, "Milk")));
  builder.call("setQuantity", row_of("S", 0), "180");
  builder.call("pickIngredient", row_of("S", 1), QString::fromStdString(ingredient_id(w, "Espresso beans")));
  // A line without a quantity leaves the estimate incomplete and without a margin.
  EXPECT_TRUE(section(0).value("incomplete").toBool());
  EXPECT_TRUE(section(0).value("margin").isNull());
  builder.call("setQuantity", row_of("S", 1), "١٨");
  EXPECT_EQ(builder.lines().at(1).toMap().value("quantity").toString(), "18") << "Arabic-Indic digits are taken";
  EXPECT_EQ(section(0).value("estimate").toLongLong(), 900 + 2160);
  EXPECT_FALSE(section(0).value("incomplete").toBool());
  EXPECT_NEAR(section(0).value("margin").toDouble(), (5500.0 - 3060.0) / 5500.0, 1e-9);
  EXPECT_EQ(section(0).value("tone").toString(), "poor") << "3060 of 5500 is above 40 %";

  // M at 1.5; L never typed: copied at 1. S stays as it is.
  ASSERT_TRUE(builder.get("canScale").toBool());
  builder.set("scaling", true);
  builder.call("setFactor", "M", "1.5");
  builder.call("applyScaling");
  std::map<std::string, std::vector<std::string>> quantities;
  for (const auto& s : builder.sections()) {
    for (const auto& r : s.toMap().value("rows").toList())
      quantities[s.toMap().value("label").toString().toStdString()].push_back(r.toMap().value("quantity").toString().toStdString());
  }
  EXPECT_EQ(quantities["S"], (std::vector<std::string>{"180", "18"}));
  EXPECT_EQ(quantities["M"], (std::vector<std::string>{"270", "27"}));
  EXPECT_EQ(quantities["L"], (std::vector<std::string>{"180", "18"}));
  EXPECT_EQ(section(1).value("estimate").toLongLong(), 1350 + 3240);
  EXPECT_EQ(section(1).value("tone").toString(), "fair") << "4590 of 12000 is 38 %";
  // An uncosted ingredient: the size has no complete estimate and no margin.
  builder.call("addRow", "L");
  builder.call("pickIngredient", row_of("L", 2), QString::fromStdString(ingredient_id(w, "Cocoa")));
  builder.call("setQuantity", row_of("L", 2), "5");
  EXPECT_TRUE(section(2).value("incomplete").toBool());
  EXPECT_TRUE(section(2).value("margin").isNull());
}

// The recipes step opens the item dialog on an existing item: it starts from
// what is stored, its save updates the item (the active switch sent) and its
// recipe, and a size the form does not show (an inactive one) is sent back as
// it is, never deleted or switched on again.
TEST(ItemDialog, TheRecipesStepEditsTheStoredItemAndKeepsItsHiddenSizes) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Flour"), f.setUnit("g"); }));
  ASSERT_TRUE(add(w, "ingredients", [](QuickAddModel& f) { f.setName("Sugar"), f.setUnit("kg"); }));
  ASSERT_TRUE(add_item(w, "Brownie", "30"));
  ASSERT_EQ(page->recipeItems().size(), 1) << "the list follows the new item";
  EXPECT_EQ(page->coveragePercent(), 0);
  const QString item = page->recipeItems().at(0).toMap().value("id").toString();
  // A size switched off earlier.
  Json family = Json::object();
  family.add("menu_item_id", item.toStdString());
  family.add("label", "Family");
  family.add("price_override", 9000);
  family.add("sort", 3);
  family.add("is_active", false);
  const std::string family_id = mock::text_of(w.db->table("item_sizes").insert(family, false), "id").value_or("");

  const auto made = item_dialog(w);
  const QmlDriven form(made.get());
  form.set("itemId", item);
  w.settle();
  ASSERT_TRUE(form.get("itemLoaded").toBool());
  EXPECT_EQ(form.get("name").toString(), "Brownie");
  EXPECT_EQ(form.get("categoryId").toString().toStdString(), first_category(w));
  ASSERT_EQ(form.sizes().size(), 1) << "only the active size shows";
  EXPECT_TRUE(form.get("singlePrice").toBool());
  EXPECT_EQ(form.sizes().at(0).toMap().value("priceText").toString(), "30");
  EXPECT_TRUE(form.get("storedRecipe").toList().isEmpty());
  SavedSpy saved(form);
  form.call("setRecipeRows", QVariantList{line("one_size", ingredient_id(w, "Flour"), "g", 80),
                                          line("one_size", ingredient_id(w, "Sugar"), "g", 40)});
  form.call("save");
  w.settle();
  ASSERT_EQ(saved.size(), 1) << (w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString());
  page->refreshStatus();
  w.settle();
  EXPECT_EQ(page->coveragePercent(), 100);
  EXPECT_EQ(w.requests->count("POST", "/menu-items"), 1u) << "the item is updated, not made again";
  const std::string path = "/menu-items/" + item.toStdString();
  EXPECT_NE(w.requests->last_body("PATCH", path).find(R"("is_active":true)"), std::string::npos) << w.requests->last_body("PATCH", path);
  EXPECT_EQ(w.requests->last_body("PATCH", path).find("base_price"), std::string::npos) << "the price lives in the sizes";
  EXPECT_EQ(w.requests->count("PUT", path + "/modifier-groups"), 0u) << "the add-ons were not changed";
  const mock::Row* stored = w.db->table("item_sizes").find(family_id);
  ASSERT_NE(stored, nullptr) << "the hidden size is not deleted";
  EXPECT_EQ(mock::member(*stored, "is_active")->as_bool(), std::optional<bool>(false));
  EXPECT_EQ(mock::member(*stored, "price_override")->as_i64(), std::optional<int64_t>(9000));

  // Opened again: the recipe as stored.
  const auto made_again = item_dialog(w);
  const QmlDriven again(made_again.get());
  again.set("itemId", item);
  w.settle();
  const auto recipe = again.get("storedRecipe").toList();
  ASSERT_EQ(recipe.size(), 2);
  EXPECT_EQ(recipe.at(0).toMap().value("quantity").toDouble(), 80.0);
  EXPECT_EQ(recipe.at(1).toMap().value("ingredientId").toString().toStdString(), ingredient_id(w, "Sugar"));
  EXPECT_TRUE(again.get("active").toBool());
  EXPECT_EQ(again.sizes().size(), 1);
}

// What is typed while the stored item is still on its way is kept: the item,
// when it comes, fills only what was not typed (and its sizes, untouched).
TEST(ItemDialog, WhatIsTypedBeforeTheStoredItemArrivesIsKept) {
  OnbWorld w;
  // The stored item's read can be held back, as over a slow connection.
  auto transport = std::make_shared<app::testing::HoldingTransport>();
  transport->inner = w.requests;
  std::string held_path;
  transport->hold = [&](const ApiRequest& r) { return r.method == "GET" && r.path == held_path; };
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  ASSERT_TRUE(add_item(w, "Brownie", "30"));
  const QString item = QString::fromStdString(mock::text_of(w.rows("menu_items").front(), "id").value_or(""));
  held_path = "/menu-items/" + item.toStdString();
  const auto made = item_dialog(w);
  const QmlDriven form(made.get());
  form.set("itemId", item);
  w.settle();
  ASSERT_FALSE(transport->held.empty());
  ASSERT_FALSE(form.get("itemLoaded").toBool()) << "the stored item is still on its way";
  form.set("name", "Walnut brownie");
  form.set("descriptionAr", QString::fromUtf8("\u0628\u0627\u0644\u062C\u0648\u0632"));
  transport->release();
  w.settle();
  ASSERT_TRUE(form.get("itemLoaded").toBool());
  EXPECT_EQ(form.get("name").toString(), "Walnut brownie");
  EXPECT_EQ(form.get("descriptionAr").toString(), QString::fromUtf8("\u0628\u0627\u0644\u062C\u0648\u0632"));
  EXPECT_EQ(form.get("categoryId").toString().toStdString(), first_category(w)) << "what was not typed comes from the item";
  ASSERT_EQ(form.sizes().size(), 1) << "renaming does not stop the sizes seeding";
  EXPECT_EQ(form.sizes().at(0).toMap().value("priceText").toString(), "30");
}

// The item dialog speaks the onboarding's words about prices: text that is
// not a number and a negative price are refused before anything is sent,
// from the first Save on the messages follow what is typed, and a price
// beyond what a price takes is still refused. The menu's own dialog refuses
// the same in its words (an unreadable price once counted as 0, and "4a2"
// made 42 of what was left of it).
TEST(ItemDialog, PricesAreCheckedInTheOnboardingsWords) {
  OnbWorld w;
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  struct Case {
    const char* price;
    const char* onboarding;  // the error the onboarding's dialog shows ("" for none)
    const char* menu;        // and the menu's
  };
  const char* kMenuNotANumber = "menu.groups.editor.notANumber";
  const char* kMenuMin = "menu.groups.editor.priceMin";
  const Case cases[] = {
      {"", "", ""},
      {"  12.5 ", "", ""},
      // Cleaned as typed by the onboarding (a comma is a point, letters go), read
      // by its start by the menu.
      {"12,5", "", kMenuNotANumber},
      {"1,250", "", kMenuNotANumber},
      {"0", "", ""},
      // What the onboarding keeps of it is read whole ("1e2" stands as 12, "-1"
      // as 1, "." as no number); the menu reads the number it starts with, and
      // a start that leaves a digit is no price.
      {"1e2", "", ""},
      {".", "onboarding.form.notANumber", kMenuNotANumber},
      {"1.2.3", "", kMenuNotANumber},
      {"12abc", "", ""},
      {"4a2", "", kMenuNotANumber},
      {"Infinity", "", kMenuNotANumber},
      {"-1", "", kMenuMin},
      {"-0.5", "", kMenuMin},
      {"12.345", "", ""},  // rounded to the piastre
      {"100000001", "menu.priceTooLarge", "menu.priceTooLarge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    for (const bool onboarding : {true, false}) {
      const auto made = item_dialog(w);
      const QmlDriven form(made.get());
      if (onboarding) form.set("priceMessages", OnboardingPageModel::item_price_messages());
      form.set("name", "Brownie");
      form.set("categoryId", QString::fromStdString(first_category(w)));
      form.call("addSize");
      const int key = form.size_key(1);
      form.call("setSizeLabel", form.size_key(0), "Slice");
      form.call("setSizeLabel", key, "Tray");
      form.call("setSizePrice", key, c.price);
      const size_t posts = w.requests->count("POST", "/menu-items");
      form.call("save");
      w.settle();
      const std::string expected = onboarding ? c.onboarding : c.menu;
      EXPECT_EQ(form.price_error(1), w.said(expected)) << (onboarding ? "onboarding" : "menu");
      EXPECT_EQ(form.price_error(0), "");
      EXPECT_EQ(w.requests->count("POST", "/menu-items") - posts, expected.empty() ? 1u : 0u);
    }
  }
  EXPECT_EQ(mock::member(w.rows("menu_items").front(), "base_price")->as_i64(), std::optional<int64_t>(0))
      << "an empty price is 0";

  // From the first Save on, the messages follow the typing (and only then).
  const auto made = item_dialog(w);
  const QmlDriven form(made.get());
  form.set("priceMessages", OnboardingPageModel::item_price_messages());
  form.set("followErrors", true);
  const int key = form.size_key(0);
  form.call("setSizePrice", key, ".");
  EXPECT_EQ(form.price_error(0), "") << "nothing before the first save";
  EXPECT_TRUE(form.get("nameError").toString().isEmpty());
  form.call("save");
  EXPECT_EQ(form.price_error(0), w.said("onboarding.form.notANumber"));
  EXPECT_EQ(form.get("nameError").toString(), "common.requiredField");
  form.set("name", "Brownie");
  EXPECT_TRUE(form.get("nameError").toString().isEmpty()) << "typed: the message goes";
  form.call("setSizePrice", key, "5");
  EXPECT_EQ(form.price_error(0), "");
  form.call("setSizePrice", key, "..");
  EXPECT_EQ(form.price_error(0), w.said("onboarding.form.notANumber"));
  form.set("name", "");
  EXPECT_EQ(form.get("nameError").toString(), "common.requiredField") << "cleared again: the message is back";
}

// A stored item (the recipes step) takes a newly chosen picture at once and
// loses it at once, without waiting for Save; a failure shows in the picture
// box and changes nothing else. A new item holds its picture until it exists.
TEST(ItemDialog, AStoredItemsPictureIsSentAtOnceANewItemsWaitsForSave) {
  OnbWorld w;
  auto page = w.make<OnboardingPageModel>();
  ASSERT_TRUE(add(w, "categories", [](QuickAddModel& f) { f.setName("Cakes"); }));
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\0');

  // New: held (and shown from the file itself) until the item exists.
  const auto made_fresh = item_dialog(w);
  const QmlDriven fresh(made_fresh.get());
  SavedSpy made(fresh);
  fresh.set("name", "Brownie");
  fresh.set("categoryId", QString::fromStdString(first_category(w)));
  w.files->next = PickedFile{"brownie.png", QByteArray::fromStdString(png)};
  fresh.call("chooseImage");
  w.settle();
  EXPECT_TRUE(fresh.get("pickedImageUrl").toString().startsWith("data:image/png;base64,"))
      << fresh.get("pickedImageUrl").toString().toStdString();
  EXPECT_TRUE(fresh.get("canRemoveImage").toBool());
  size_t uploads = 0;
  for (const auto& [method, path] : w.requests->sent) uploads += path.rfind("/uploads/menu-items/", 0) == 0;
  EXPECT_EQ(uploads, 0u) << "nothing is sent before the item exists";
  fresh.call("save");
  w.settle();
  ASSERT_EQ(made.size(), 1);
  const std::string item = made.at(0).at(0).toString().toStdString();
  EXPECT_EQ(w.requests->count("POST", "/uploads/menu-items/" + item), 1u);

  // Stored (its picture processed meanwhile): the picture goes at once, the form is not changed by it.
  Json processed = Json::object();
  processed.add("image_url", "https://images.demo.palvo.invalid/menu-items/brownie.webp");
  w.db->table("menu_items").update(item, processed);
  const auto made_stored = item_dialog(w);
  const QmlDriven form(made_stored.get());
  form.set("itemId", QString::fromStdString(item));
  w.settle();
  ASSERT_TRUE(form.get("itemLoaded").toBool());
  const std::string upload = "/uploads/menu-items/" + item;
  const std::string patch = "/menu-items/" + item;
  const QString stored = form.get("imageUrl").toString();
  EXPECT_EQ(stored.toStdString(), "https://images.demo.palvo.invalid/menu-items/brownie.webp");
  EXPECT_TRUE(form.get("canRemoveImage").toBool());
  w.files->next = PickedFile{"new look.png", QByteArray::fromStdString(png)};
  form.call("chooseImage");
  w.settle();
  EXPECT_EQ(w.requests->count("POST", upload), 2u) << "sent on choosing, not on Save";
  EXPECT_FALSE(form.get("imageBusy").toBool());
  EXPECT_TRUE(form.get("imageFailure").toString().isEmpty()) << form.get("imageFailure").toString().toStdString();
  EXPECT_TRUE(form.get("imageUrl").toString().startsWith("data:image/png;base64,"))
      << "the new file shows while the service makes its picture";
  EXPECT_TRUE(form.get("pickedImageUrl").toString().isEmpty()) << "nothing is held for Save";
  EXPECT_FALSE(form.get("edited").toBool()) << "the picture is saved already: leaving loses nothing";
  // A file that is not a picture we take is refused before anything is sent.
  w.files->next = PickedFile{"photo.png", QByteArray("GIF89a....")};
  form.call("chooseImage");
  w.settle();
  EXPECT_EQ(form.get("imageError").toString(), "menu.imageNotSupported");
  EXPECT_EQ(w.requests->count("POST", upload), 2u);

  // Removed at once: the item's picture is set to null.
  form.call("clearImage");
  w.settle();
  EXPECT_EQ(w.requests->count("PATCH", patch), 1u);
  EXPECT_EQ(w.requests->last_body("PATCH", patch), R"({"image_url":null})");
  EXPECT_TRUE(form.get("imageUrl").toString().isEmpty());
  EXPECT_FALSE(form.get("canRemoveImage").toBool());
  EXPECT_TRUE(mock::member(w.db->table("menu_items").get(item), "image_url")->is_null());

  // A refused upload (the item went away meanwhile) shows the service's words in the box.
  w.db->table("menu_items").remove(item);
  w.files->next = PickedFile{"again.png", QByteArray::fromStdString(png)};
  form.call("chooseImage");
  w.settle();
  EXPECT_FALSE(form.get("imageBusy").toBool());
  EXPECT_FALSE(form.get("imageFailure").toString().isEmpty());
  EXPECT_EQ(w.notices->count(NoticeKind::Error), 0u) << "the box says it, not a toast";
  // Save does not send the picture again.
  EXPECT_EQ(w.requests->count("POST", upload), 3u);
}

// A new category refreshes the menu's lists (the item form's categories take
// it) but not the choice groups, which only their own writes refresh.
TEST(QuickAdd, ANewCategoryReloadsTheCategoriesNotTheGroups) {
  OnbWorld w;
  const auto made = item_dialog(w);
  const QmlDriven item(made.get());
  auto groups = w.make<OnbGroupEditorModel>();
  w.settle();
  const int categories_before = static_cast<int>(item.get("categoryOptions").toList().size());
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
  EXPECT_EQ(item.get("categoryOptions").toList().size(), categories_before + 1);
  EXPECT_EQ(w.requests->count("GET", "/modifier-groups"), group_reads);
}

// An ingredient's cost keeps what is typed (Arabic digits and separator in
// Latin forms), reads a comma as the decimals, and goes in piastres; what is
// no cost is refused at its field and nothing is sent ("-3" once went as 3).
TEST(QuickAdd, AnIngredientsCostIsCleanedAsTypedAndSentInPiastres) {
  OnbWorld w;
  struct Case {
    const char* typed;
    const char* kept;
    std::optional<double> piastres;  // none: sent as null
    const char* refusal;             // at the field, nothing sent
  };
  const Case cases[] = {{"\u0661\u0662\u066B\u0665", "12.5", 1250.0, ""},
                        // Cleaned as it is typed, its box showing what it kept.
                        {"3,75", "3.75", 375.0, ""},
                        {"", "", std::nullopt, ""},
                        {"1.2.3", "1.23", 123.0, ""},
                        {"abc", "", std::nullopt, ""},
                        {"-3", "3", 300.0, ""},
                        {"12.5 EGP", "12.5", 1250.0, ""},
                        // Whole piastres: more decimals are said at the field, never rounded away unseen.
                        {"0.045", "0.045", std::nullopt,
                         "Costs are kept in whole piastres, with at most two decimals: 0.045 would be kept as 0.05. "
                         "Give the cost of a larger unit (l or kg) to keep it exact."},
                        {"0.005", "0.005", std::nullopt,
                         "Costs are kept in whole piastres, with at most two decimals: 0.005 would be kept as 0.01. "
                         "Give the cost of a larger unit (l or kg) to keep it exact."},
                        {"0.050", "0.050", 5.0, ""},
                        {"4a2", "42", 4200.0, ""},
                        {".", ".", std::nullopt, "\".\" isn't a number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto form = w.make<QuickAddModel>();
    form->setKind("ingredients");
    w.settle();
    // Each its own ingredient: the catalogue refuses a name twice.
    form->setName(QStringLiteral("Milk %1").arg(c.kept).append(c.typed));
    form->setCost(QString::fromUtf8(c.typed));
    EXPECT_EQ(form->cost().toStdString(), c.kept);
    QSignalSpy saved(form.get(), &QuickAddModel::saved);
    const size_t posts = w.requests->count("POST", "/inventory/orgs/" + w.org + "/catalog");
    form->save();
    w.settle();
    EXPECT_EQ(form->errors().value("cost").toString().toStdString(), c.refusal);
    if (*c.refusal) {
      EXPECT_EQ(saved.size(), 0);
      EXPECT_EQ(w.requests->count("POST", "/inventory/orgs/" + w.org + "/catalog"), posts);
      continue;
    }
    ASSERT_EQ(saved.size(), 1);
    const std::string body = w.requests->last_body("POST", "/inventory/orgs/" + w.org + "/catalog");
    const std::string expected =
        c.piastres ? "\"cost_per_unit\":" + json::write(Json(*c.piastres)) : std::string("\"cost_per_unit\":null");
    EXPECT_NE(body.find(expected), std::string::npos) << body;
  }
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
  // The payment method's messages show from the first save on and then follow every edit.
  {
    auto pm = w.make<QuickAddModel>();
    pm->setKind("payment_methods");
    pm->setIdentifier("x");
    pm->setIdentifier("");
    EXPECT_EQ(pm->errorKey("identifier").toStdString(), "") << "nothing before the first save";
    pm->save();
    EXPECT_EQ(pm->errorKey("identifier").toStdString(), "common.requiredField");
    EXPECT_EQ(pm->errorKey("name").toStdString(), "common.requiredField");
    pm->setIdentifier("visa");
    EXPECT_EQ(pm->errorKey("identifier").toStdString(), "");
    EXPECT_EQ(pm->errorKey("name").toStdString(), "common.requiredField") << "the label is still missing";
    pm->setIdentifier("");
    EXPECT_EQ(pm->errorKey("identifier").toStdString(), "common.requiredField") << "cleared again: the message is back";
  }
  // A category's "required" goes when a name is typed, not when the Arabic
  // name is, nor when the name is emptied again.
  {
    auto category = w.make<QuickAddModel>();
    category->setKind("categories");
    category->save();
    ASSERT_EQ(category->errorKey("name").toStdString(), "common.requiredField");
    category->setName("");
    EXPECT_EQ(category->errorKey("name").toStdString(), "common.requiredField") << "still no name";
    category->setNameAr(QString::fromUtf8("كعك"));
    EXPECT_EQ(category->errorKey("name").toStdString(), "common.requiredField") << "the Arabic name is no English one";
    category->setName("C");
    EXPECT_EQ(category->errorKey("name").toStdString(), "") << "one character answers it";
  }
  // The identifier keeps only what the tills accept, one "_" per other character.
  struct Id {
    const char* typed;
    const char* kept;
  };
  for (const auto& c : {Id{"Visa Card", "visa_card"}, Id{"Café 2", "caf__2"}, Id{"A-B", "a_b"}, Id{"كاش", "___"}}) {
    EXPECT_EQ(QuickAddModel::identifier_of(c.typed), c.kept) << c.typed;
  }
  // An ingredient without a name cannot be saved; a cost that is not a
  // number is refused at its field; no cost goes as "no cost".
  auto form = w.make<QuickAddModel>();
  form->setKind("ingredients");
  w.settle();
  EXPECT_FALSE(form->canSave());
  form->setName("Sugar");
  form->setCost(".");
  EXPECT_TRUE(form->canSave());
  const size_t posts = w.requests->count("POST", "/inventory/orgs/" + w.org + "/catalog");
  form->save();
  w.settle();
  EXPECT_EQ(form->errors().value("cost").toString(), "\".\" isn't a number");
  EXPECT_EQ(w.requests->count("POST", "/inventory/orgs/" + w.org + "/catalog"), posts);
  form->setCost("");
  form->save();
  w.settle();
  EXPECT_NE(w.requests->last_body("POST", "/inventory/orgs/" + w.org + "/catalog").find("\"cost_per_unit\":null"),
            std::string::npos);
}

// A category name of blanks is a name to this dialog: it goes out unchanged,
// and the service decides. A new payment method says "Saved", a category the
// menu's "Saved changes".
TEST(QuickAdd, BlanksAreANameAndEachKindSaysItsOwnSavedWords) {
  OnbWorld w;
  auto category = w.make<QuickAddModel>();
  category->setKind("categories");
  w.settle();
  category->setName("   ");
  category->save();
  w.settle();
  EXPECT_EQ(category->errorKey("name").toStdString(), "");
  EXPECT_NE(w.requests->last_body("POST", "/categories").find("\"name\":\"   \""), std::string::npos)
      << w.requests->last_body("POST", "/categories");
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().second.toStdString(), "Saved changes");

  auto method = w.make<QuickAddModel>();
  method->setKind("payment_methods");
  w.settle();
  method->setIdentifier("wallet_pay");
  method->setName("Wallet");
  method->save();
  w.settle();
  EXPECT_FALSE(w.requests->last_body("POST", "/payment-methods").empty());
  EXPECT_EQ(w.notices->seen.back().second.toStdString(), "Saved");
}

TEST(QuickAdd, WritesAreTheServicesToRefuseInWords) {
  // Someone without the rights is not stopped here: each write goes out, the
  // service refuses it, and the refusal is said; nothing is created.
  OnbWorld w("en", mock::Persona::limited);
  w.org = mock::SeedIds::cafe_org();
  for (const char* kind : {"categories", "ingredients", "payment_methods", "branch"}) {
    SCOPED_TRACE(kind);
    auto form = w.make<QuickAddModel>();
    form->setKind(kind);
    form->setName("Anything");
    form->setIdentifier("anything");
    w.settle();
    EXPECT_TRUE(form->canSave());
    QSignalSpy saved(form.get(), &QuickAddModel::saved);
    const size_t sent = w.requests->sent.size(), errors = w.notices->count(NoticeKind::Error);
    form->save();
    w.settle();
    bool wrote = false;
    for (size_t i = sent; i < w.requests->sent.size(); ++i) wrote = wrote || w.requests->sent[i].first == "POST";
    EXPECT_TRUE(wrote);
    EXPECT_EQ(w.notices->count(NoticeKind::Error), errors + 1);
    EXPECT_EQ(saved.size(), 0);
  }
  const auto made = item_dialog(w);
  const QmlDriven item(made.get());
  item.set("name", "Anything");
  w.settle();
  // As the dialog's Save button reads it for a new item.
  EXPECT_FALSE(item.get("caps").value<QObject*>()->property("canCreateItems").toBool());
  // The organisation's identity: sent and refused the same way.
  auto identity = w.make<OrgIdentityModel>();
  QSignalSpy moved_on(identity.get(), &OrgIdentityModel::saved);
  const size_t errors = w.notices->count(NoticeKind::Error);
  identity->setName("Someone else's café");
  identity->save();
  w.settle();
  EXPECT_EQ(w.requests->count("PATCH", "/orgs/" + w.org), 1u);
  EXPECT_EQ(w.notices->count(NoticeKind::Error), errors + 1);
  EXPECT_EQ(moved_on.size(), 0);
}

TEST(OrgIdentity, SavesTheNameAndCurrencyThenMovesOn) {
  // The organisation's own administrator names it while it is onboarding.
  OnbWorld w;
  auto form = w.make<OrgIdentityModel>();
  EXPECT_EQ(form->name().toStdString(), mock::text_of(w.db->table("orgs").get(w.org), "name"))
      << "the organisation's own name shows until the user types";
  EXPECT_EQ(form->currency(), "EGP");
  QSignalSpy saved(form.get(), &OrgIdentityModel::saved);

  // A name of blanks is refused at its field: nothing is sent and nothing says "saved".
  const std::string patch = "/orgs/" + w.org;
  form->setName("   ");
  form->setCurrency("USD");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  EXPECT_EQ(form->nameError(), "This field is required");
  EXPECT_EQ(w.requests->count("PATCH", patch), 0u);
  EXPECT_EQ(w.notices->count(NoticeKind::Success), 0u);
  // Saving without touching the name sends the organisation's own name with the currency.
  form->setName(form->name());
  EXPECT_TRUE(form->nameError().isEmpty()) << "typing clears the message";
  auto untouched = w.make<OrgIdentityModel>();
  untouched->setCurrency("USD");
  untouched->save();
  w.settle();
  const std::string own = json::write(Json(mock::text_of(w.db->table("orgs").get(w.org), "name").value_or("")));
  EXPECT_EQ(w.requests->last_body("PATCH", patch), R"({"currency_code":"USD","name":)" + own + "}");

  form->setName("  Crumb & Co  ");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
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
  // The service's refusal carries no code: it reads as the no-access words, in the user's language.
  EXPECT_EQ(w.notices->seen.back().second.toStdString(), "You don't have permission to do this.");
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
