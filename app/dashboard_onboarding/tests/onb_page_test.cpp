// The onboarding page loaded offscreen over the real demo handlers: the
// navigator, the panel and the preview follow the status; a step's form adds
// a record and the count follows; the page keeps its step through a language
// switch; and a screenshot of every step in both themes and both languages
// is saved for a person to look at.
#include "onboarding_page_model.h"
#include "quick_add_model.h"

#include "onb_world.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::onboarding {
namespace {

using namespace testing;

OnboardingPageModel* model_of(OnbView& view) { return view.root->findChild<OnboardingPageModel*>(); }

QQuickItem* shown(OnbView& view, const QString& name) {
  QQuickItem* item = view.find(name);
  if (item == nullptr && view.harness.window()) item = palvo::testing::find_item(view.harness.window()->contentItem(), name);
  return item && item->isVisible() ? item : nullptr;
}

TEST(OnboardingScreen, ShowsTheStepsThePanelAndThePreview) {
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open());
  auto* vm = model_of(view);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(vm->ready());
  EXPECT_TRUE(shown(view, "onbNavigator"));
  EXPECT_TRUE(shown(view, "onb-body-org_profile"));
  EXPECT_TRUE(shown(view, "onb-tile-branch-live")) << "the organisation has its branches";
  EXPECT_TRUE(shown(view, "onb-tile-categories-locked"));
  EXPECT_TRUE(shown(view, "onb-sales-locked"));
  ASSERT_TRUE(shown(view, "onb-nav-go_live"));
  EXPECT_FALSE(shown(view, "onb-nav-go_live")->property("interactive").toBool()) << "locked until the service allows it";
  EXPECT_TRUE(shown(view, "onb-nav-branch")->property("interactive").toBool());

  // A narrow window has no navigator: Back and Continue move.
  OnbWorld narrow;
  OnbView small(narrow);
  ASSERT_TRUE(small.open(800, 1200));
  EXPECT_FALSE(shown(small, "onbNavigator"));
  EXPECT_FALSE(shown(small, "onbBack")->isEnabled());
  QMetaObject::invokeMethod(shown(small, "onbContinue"), "clicked");
  small.pump();
  EXPECT_TRUE(shown(small, "onb-body-branch"));
}

TEST(OnboardingScreen, AStepsFormAddsARecordAndTheCountFollows) {
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open());
  auto* vm = model_of(view);
  vm->goTo(4);  // categories
  view.pump();
  ASSERT_TRUE(shown(view, "onbCountEmpty"));
  ASSERT_TRUE(shown(view, "onbAdd"));
  QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
  view.pump();
  ASSERT_TRUE(shown(view, "quickSave")) << "the step's form opened";
  auto* dialog = view.root->findChild<QuickAddModel*>();
  if (dialog == nullptr) dialog = view.harness.window()->contentItem()->findChild<QuickAddModel*>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->kind(), "categories");
  // Typing several characters keeps the field (the form is not rebuilt per key).
  QQuickItem* name = shown(view, "quickName");
  ASSERT_TRUE(name);
  for (const QString& typed : {QStringLiteral("T"), QStringLiteral("Te"), QStringLiteral("Tea")})
    QMetaObject::invokeMethod(name, "changed", Q_ARG(QString, typed));
  view.pump();
  EXPECT_EQ(shown(view, "quickName"), name);
  EXPECT_EQ(dialog->name(), "Tea");
  QMetaObject::invokeMethod(shown(view, "quickSave"), "clicked");
  view.pump(10);
  EXPECT_FALSE(shown(view, "quickSave")) << "the dialog closed";
  EXPECT_TRUE(shown(view, "onbCountAdded"));
  EXPECT_EQ(vm->currentCount(), 1);
  EXPECT_EQ(vm->currentKey(), "categories") << "the user moved here: the page stays";

  // A language switch keeps the step and its figures.
  w.container->notifier(localeProvider).set("ar");
  view.pump();
  EXPECT_TRUE(vm->ready());
  EXPECT_EQ(vm->currentKey(), "categories");
  EXPECT_TRUE(shown(view, "onbCountAdded"));
}

TEST(OnboardingScreen, ClosingAStepsFormReadsTheStatusAgain) {
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open());
  model_of(view)->goTo(4);
  view.pump();
  const std::string status = "/orgs/" + w.org + "/onboarding";
  QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
  view.pump();
  ASSERT_TRUE(shown(view, "quickSave"));
  const size_t reads = w.requests->count("GET", status);
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("onbQuickAdd"), "close");
  view.pump();
  EXPECT_FALSE(shown(view, "quickSave"));
  EXPECT_EQ(w.requests->count("GET", status), reads + 1) << "a cancelled form still refreshes the count";
  EXPECT_EQ(w.rows("categories").size(), 0u);
}

TEST(OnboardingScreen, TheMenuItemsStepNeedsACategoryFirst) {
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open());
  model_of(view)->goTo(5);
  view.pump();
  EXPECT_TRUE(shown(view, "onbNeedCategory"));
  EXPECT_FALSE(shown(view, "onbAdd")->isEnabled());
}

TEST(OnboardingScreen, ScreenshotsOfEveryStepInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      OnbWorld w(lang);
      OnbView view(w);
      ASSERT_TRUE(view.open(1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* vm = model_of(view);
      ASSERT_TRUE(vm && vm->ready());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      for (int i = 0; i < kStepCount; ++i) {
        vm->goTo(i);
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/step-%1-%2.png").arg(vm->currentKey(), tag)));
      }
      vm->goTo(5);
      view.pump();
      vm->goTo(3);
      view.pump();
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-ingredients-" + tag + ".png"));
    }
  }
  // The narrow layout once.
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open(720, 1400));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/narrow-light-en.png"));
}

TEST(OnboardingScreen, ReadyToOpenThenTheCelebration) {
  for (const char* lang : {"en", "ar"}) {
    OnbWorld w(lang);
    // What the required steps need, created through the steps' forms.
    auto add = [&w](const char* kind, const std::function<void(QuickAddModel&)>& fill) {
      QuickAddModel form;
      form.setOrgId(QString::fromStdString(w.org));
      form.setKind(kind);
      form.attach(w.container);
      w.settle();
      fill(form);
      form.save();
      w.settle();
    };
    add("categories", [](QuickAddModel& f) { f.setName("Cakes"); });
    add("payment_methods", [](QuickAddModel& f) { f.setIdentifier("cash"), f.setName("Cash"); });
    add("menu_items", [](QuickAddModel& f) { f.setName("Brownie"), f.setPrice("30"); });
    add("ingredients", [](QuickAddModel& f) { f.setName("Milk"), f.setUnit("ml"); });
    OnbView view(w);
    ASSERT_TRUE(view.open());
    auto* vm = model_of(view);
    EXPECT_EQ(vm->currentKey(), "org_profile") << "the optional steps are still to do";
    // The menu item form with a recipe line.
    vm->goTo(5);
    view.pump();
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    ASSERT_TRUE(shown(view, "recipeAddLine"));
    QMetaObject::invokeMethod(shown(view, "recipeAddLine"), "clicked");
    view.pump();
    EXPECT_TRUE(shown(view, "recipeQty-0"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/dialog-menu-item-light-%1.png").arg(lang)));
    QMetaObject::invokeMethod(view.root->findChild<QObject*>("onbQuickAdd"), "close");
    view.pump();
    // The recipes step lists the item with its button.
    vm->goTo(7);
    view.pump();
    EXPECT_TRUE(shown(view, "onbRecipeFor-0"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/step-recipes-items-light-%1.png").arg(lang)));
    ASSERT_TRUE(vm->canComplete());
    vm->goTo(kGoLive);
    view.pump();
    EXPECT_TRUE(shown(view, "onb-nav-go_live")->property("interactive").toBool());
    EXPECT_TRUE(shown(view, "onb-tile-menu_items-live"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/go-live-ready-light-%1.png").arg(lang)));
    QMetaObject::invokeMethod(shown(view, "onbFinish"), "clicked");
    view.pump();
    EXPECT_TRUE(shown(view, "onb-celebration"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/celebration-light-%1.png").arg(lang)));
  }
}

}  // namespace
}  // namespace palvo::app::onboarding
