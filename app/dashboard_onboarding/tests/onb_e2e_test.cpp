// Onboarding end to end, offscreen: the real boot and corelink against the
// local demo service on a free port, the shell's QML over the booted
// container. The administrator of an organisation that has not finished
// onboarding signs in and lands on the checklist; names the café; adds a
// category, an ingredient, a menu item with a two-line recipe (in the menu's
// item dialog) and a payment method through the steps' forms; sees the
// preview fill in; opens the café and sees the celebration, then the
// dashboard; and after signing out and in again lands on the dashboard, not
// the checklist.
#include "onboarding_page_model.h"
#include "quick_add_model.h"

#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"

#include "onb_world.h"
#include "running_app.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <set>

namespace palvo::app::onboarding {
namespace {

struct Running : app::testing::RunningApp {
  QQuickItem* find(const QString& name) const { return control(name); }
  OnboardingPageModel* page() const {
    QQuickItem* p = control("onboardingPage");
    return p ? p->findChild<OnboardingPageModel*>() : nullptr;
  }
  void type(const char* field, const QString& text) const {
    QQuickItem* item = control(field);
    ASSERT_TRUE(item) << field;
    QMetaObject::invokeMethod(item, "changed", Q_ARG(QString, text));
  }
  // Opens the current step's form, fills it, saves it and waits for it to close.
  void add(const std::function<void()>& fill) const {
    click("onbAdd");
    ASSERT_TRUE(wait([&] { return control("quickSave") && control("quickSave")->isVisible(); }));
    fill();
    ASSERT_TRUE(wait([&] { return control("quickSave")->isEnabled(); }));
    click("quickSave");
    ASSERT_TRUE(wait([&] { return !control("quickSave") || !control("quickSave")->isVisible(); }));
  }
  // Moves to a step through the navigator and waits for its body.
  void step(const char* key) const {
    click(QStringLiteral("onb-nav-") + key);
    ASSERT_TRUE(wait([&] { return page() && page()->currentKey() == key; }));
  }
};

int count_of(OnboardingPageModel* page, const char* key) {
  for (const auto& v : page->rows()) {
    if (v.toMap().value("key").toString() == key) return v.toMap().value("count").toInt();
  }
  return -1;
}

TEST(OnboardingEndToEnd, ANewOrganisationWalksEveryStepAndOpens) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  const std::string admin = mock::persona_email(mock::Persona::kelmoOnly);

  Running app;
  // The file picker answers a small PNG (the operating system's dialog is stood in for).
  auto files = std::make_shared<testing::OnePicture>();
  QImage logo(16, 16, QImage::Format_RGB32);
  logo.fill(Qt::darkYellow);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  files->next = PickedFile{"crumb.png", png};
  ASSERT_TRUE(app.boot(service.base_url(), [files](BootDeps& deps) { deps.file_gateway = files; }));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(admin, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.page() != nullptr && app.page()->ready(); })) << app.shell()->location().toStdString();
  OnboardingPageModel* page = app.page();
  EXPECT_EQ(page->currentKey(), "org_profile");
  EXPECT_FALSE(page->canComplete());

  // The café's identity: its logo goes as soon as it is picked, and the step is done.
  QMetaObject::invokeMethod(app.find("onb-logo"), "pickRequested");
  ASSERT_TRUE(app.wait([&] { return page->logoUrl().startsWith("data:image/png"); })) << "the preview's header follows";
  ASSERT_TRUE(app.wait([&] { return page->orgProfileDone(); }));
  // Until the user moves, the page follows the status: the demo organisation
  // has its branches, so the payment methods are next.
  ASSERT_TRUE(app.wait([&] { return page->currentKey() == "payment_methods"; }));
  EXPECT_TRUE(app.find("onb-tile-branch-live"));

  app.step("categories");
  app.add([&] {
    QQuickItem* name = app.control("quickCategoryName");
    ASSERT_TRUE(name);
    QMetaObject::invokeMethod(name, "englishChanged", Q_ARG(QString, QStringLiteral("Hot drinks")));
  });
  ASSERT_TRUE(app.wait([&] { return count_of(page, "categories") == 1; }));

  app.step("ingredients");
  app.add([&] {
    app.type("quickName", QStringLiteral("Milk"));
    app.type("quickCost", QStringLiteral("0.05"));
  });
  app.add([&] {
    app.type("quickName", QStringLiteral("Espresso beans"));
    app.type("quickCost", QStringLiteral("1.2"));
  });
  ASSERT_TRUE(app.wait([&] { return count_of(page, "ingredients") == 2; }));

  // A menu item with a two-line recipe.
  app.step("menu_items");
  ASSERT_TRUE(app.wait([&] { return app.find("onbAdd")->isEnabled(); })) << "the category is there";
  app.click("onbAdd");
  ASSERT_TRUE(app.wait([&] { return app.find("itemSave") && app.find("itemSave")->isVisible(); })) << "the item dialog";
  {
    QObject* loader = app.root->findChild<QObject*>("onbItemDialog");
    ASSERT_TRUE(loader);
    QObject* dialog = loader->property("item").value<QObject*>();
    ASSERT_TRUE(dialog);
    const testing::QmlDriven form(testing::held_model(dialog, "ItemDialogModel"));
    const testing::QmlDriven recipe(testing::held_model(dialog, "RecipeBuilderModel"));
    ASSERT_TRUE(form && recipe);
    const auto choices = [](const testing::QmlDriven& m, const char* property) { return m.get(property).toList(); };
    ASSERT_TRUE(app.wait([&] { return choices(form, "categoryOptions").size() == 1 && choices(recipe, "ingredientOptions").size() == 2; }));
    QMetaObject::invokeMethod(app.find("itemName"), "edited", Q_ARG(QString, QStringLiteral("Flat white")));
    QMetaObject::invokeMethod(app.find("itemCategory"), "changed", Q_ARG(QVariant, choices(form, "categoryOptions").at(0).toMap().value("value")));
    const QString price = "sizePrice-" + QString::number(form.size_key(0));
    QMetaObject::invokeMethod(app.find(price), "priceEdited", Q_ARG(QString, QStringLiteral("55")));
    for (int line = 0; line < 2; ++line) {
      ASSERT_TRUE(app.wait([&] { return app.find("recipe-add-0") != nullptr; }));
      QMetaObject::invokeMethod(app.find("recipe-add-0"), "activated");
      ASSERT_TRUE(app.wait([&] { return recipe.lines().size() == line + 1; }));
      const int id = recipe.lines().back().toMap().value("id").toInt();
      recipe.call("pickIngredient", id, choices(recipe, "ingredientOptions").at(line).toMap().value("value").toString());
      const QString qty = "recipe-qty-" + QString::number(id);
      ASSERT_TRUE(app.wait([&] { return app.find(qty) != nullptr; }));
      QMetaObject::invokeMethod(app.find(qty), "edited", Q_ARG(QString, line == 0 ? QStringLiteral("180") : QStringLiteral("18")));
    }
    app.click("itemSave");
    ASSERT_TRUE(app.wait([&] { return !app.find("itemSave") || !app.find("itemSave")->isVisible(); }));
  }
  ASSERT_TRUE(app.wait([&] { return count_of(page, "menu_items") == 1; }));
  const size_t lines = service.with_server([](mock::MockServer& s) {
    std::set<std::string> items;
    for (const auto& r : s.db().table("menu_items").view()) {
      if (mock::text_of(r, "org_id") == std::optional<std::string>(mock::SeedIds::bakehouse_org()))
        items.insert(mock::text_of(r, "id").value_or(""));
    }
    size_t n = 0;
    for (const auto& r : s.db().table("size_recipe_lines").view()) n += items.count(mock::text_of(r, "menu_item_id").value_or(""));
    return n;
  });
  EXPECT_EQ(lines, 2u);
  ASSERT_TRUE(app.wait([&] { return page->coveragePercent() == 100; })) << "the one item has its recipe";

  app.step("payment_methods");
  app.add([&] {
    app.type("pm-id", QStringLiteral("cash"));
    app.type("quickName", QStringLiteral("Cash"));
  });

  // The preview filled in; the service now allows opening.
  ASSERT_TRUE(app.wait([&] { return page->canComplete(); }));
  EXPECT_TRUE(app.find("onb-tile-categories-live"));
  EXPECT_TRUE(app.find("onb-tile-menu_items-live"));
  EXPECT_TRUE(app.find("onb-tile-ingredients-live"));
  EXPECT_EQ(page->percent(), 100);

  app.step("go_live");
  app.click("onbFinish");
  ASSERT_TRUE(app.wait([&] { return app.find("onb-celebration") && app.find("onb-celebration")->isVisible(); }));
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // Signed out and in again: the dashboard, not the checklist.
  app.shell()->signOut();
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(admin, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  EXPECT_EQ(app.find("onboardingPage"), nullptr);
}

// Every write and read the onboarding's menu, ingredient and payment method
// forms send has its answer in the demo service (the menu, inventory and
// setup demos answer them; nothing of the onboarding's own stands in).
TEST(OnboardingDemo, EveryRouteTheFormsUseIsAnswered) {
  mock::DemoServiceOptions options;
  options.port = 0;
  mock::DemoService service(options);
  struct Route {
    const char* method;
    const char* path;
  };
  const Route routes[] = {
      {"POST", "/payment-methods"},
      {"GET", "/categories"},
      {"POST", "/categories"},
      {"GET", "/menu-items"},
      {"GET", "/menu-items/x"},
      {"POST", "/menu-items"},
      {"PATCH", "/menu-items/x"},
      {"PUT", "/menu-items/x/sizes"},
      {"PUT", "/menu-item-sizes/x/recipe"},
      {"PUT", "/menu-items/x/modifier-groups"},
      {"POST", "/uploads/menu-items/x"},
      {"GET", "/addon-items"},
      {"GET", "/modifier-groups"},
      {"POST", "/modifier-groups"},
      {"PATCH", "/modifier-groups/x"},
      {"POST", "/modifier-groups/x/options"},
      {"PATCH", "/modifier-options/x"},
      {"PUT", "/modifier-options/x/recipe"},
      {"GET", "/inventory/orgs/x/catalog"},
      {"GET", "/inventory/orgs/x/categories"},
      {"POST", "/inventory/orgs/x/catalog"},
  };
  service.with_server([&](mock::MockServer& server) {
    for (const auto& r : routes) {
      std::vector<std::pair<std::string, std::string>> params;
      const auto* route = server.match(r.method, r.path, &params);
      ASSERT_NE(route, nullptr) << r.method << " " << r.path;
      EXPECT_TRUE(route->handler) << r.method << " " << r.path << " is a stream";
    }
  });
}

}  // namespace
}  // namespace palvo::app::onboarding
