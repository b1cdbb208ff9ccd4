// The onboarding page loaded offscreen over the real demo handlers: the
// navigator, the panel and the preview follow the status; a step's form adds
// a record and the count follows; the page keeps its step through a language
// switch; and a screenshot of every step in both themes and both languages
// is saved for a person to look at.
#include "onb_addon_model.h"
#include "onb_group_editor_model.h"
#include "onboarding_page_model.h"
#include "quick_add_model.h"

#include "onb_world.h"
#include "palvo/app/display/display_providers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>

namespace palvo::app::onboarding {
namespace {

using namespace testing;

OnboardingPageModel* model_of(OnbView& view) { return view.root->findChild<OnboardingPageModel*>(); }

QQuickItem* shown(OnbView& view, const QString& name) {
  QQuickItem* item = view.find(name);
  if (item == nullptr && view.harness.window()) item = palvo::testing::find_item(view.harness.window()->contentItem(), name);
  return item && item->isVisible() ? item : nullptr;
}

// What `item` draws, grabbed on its own (nothing over it).
QImage grab(OnbView& view, QQuickItem* item) {
  const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
  if (!result) return {};
  bool done = false;
  QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&done] { done = true; });
  for (int i = 0; i < 100 && !done; ++i) view.pump(1);
  return done ? result->image().convertToFormat(QImage::Format_RGB32) : QImage();
}

// How sharp a picture is: the mean difference between neighbouring pixels.
double sharpness(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 1; x < image.width(); ++x) sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
  return sum / double(image.height() * (image.width() - 1));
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

  // The coverage ring is painted again in the other theme's colours.
  view.theme()->setMode(design::Theme::Mode::Dark);
  view.pump();
  QQuickItem* ring = shown(view, "onbCoverageRing");
  ASSERT_TRUE(ring);
  const QImage drawn = grab(view, ring);
  ASSERT_FALSE(drawn.isNull());
  const QColor track = drawn.pixelColor(drawn.width() / 2, 4);
  const QColor sunken = view.theme()->property("surfaceSunken").value<QColor>();
  EXPECT_LE(std::abs(track.red() - sunken.red()) + std::abs(track.green() - sunken.green()) +
                std::abs(track.blue() - sunken.blue()),
            12)
      << "the track at twelve o'clock is " << track.name().toStdString() << ", the dark sunken colour "
      << sunken.name().toStdString();
  view.theme()->setMode(design::Theme::Mode::Light);
  view.pump();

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

// The header's share ready and the coverage card's share are written by the
// one percentage formatter, in both languages: in Arabic the sign stays with
// its figure ("25%"), never cut off from it and shown before it ("%25").
TEST(OnboardingScreen, EveryPercentageIsWrittenTheOneWay) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    ASSERT_TRUE(vm && vm->ready());
    QQuickItem* ready = shown(view, "onbReadyPct");
    ASSERT_TRUE(ready);
    const DashFormat f = w.container->read(formatProvider);
    const QString header = ready->property("text").toString();
    const QString figure = QString::fromStdString(f.fmt_percent(vm->property("percent").toInt() / 100.0));
    EXPECT_TRUE(header.contains(figure)) << header.toStdString() << " does not write " << figure.toStdString();
    QQuickItem* coverage = palvo::testing::find_item(view.root, "onbCoveragePct");
    ASSERT_TRUE(coverage);
    EXPECT_EQ(coverage->property("text").toString().toStdString(), f.fmt_percent(vm->coveragePercent() / 100.0));
  }
}

// Every step's title in the rail keeps its words whole in both languages:
// the "Optional" chip goes under a title it does not fit beside, and the row
// grows to hold both.
TEST(OnboardingScreen, TheRailsTitlesKeepTheirWordsWhole) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    ASSERT_TRUE(vm && vm->ready());
    int optional = 0;
    for (const QVariant& r : vm->property("rows").toList()) {
      const QString key = r.toMap().value("key").toString();
      QQuickItem* row = shown(view, "onb-nav-" + key);
      QQuickItem* title = shown(view, "onb-nav-title-" + key);
      ASSERT_TRUE(row && title) << key.toStdString();
      EXPECT_FALSE(title->property("truncated").toBool()) << key.toStdString();
      const QRectF row_box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      const QRectF title_box = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
      EXPECT_TRUE(row_box.contains(title_box)) << key.toStdString();
      if (QQuickItem* chip = shown(view, "onb-nav-optional-" + key)) {
        ++optional;
        const QRectF chip_box = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        EXPECT_TRUE(row_box.contains(chip_box)) << key.toStdString();
        EXPECT_FALSE(chip_box.intersects(title_box)) << key.toStdString();
      }
    }
    EXPECT_GT(optional, 0);
  }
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
  // The menu's words for a new category, and its name in both languages.
  EXPECT_FALSE(shown(view, "quickName"));
  // Typing several characters keeps the field (the form is not rebuilt per key).
  QQuickItem* name = shown(view, "quickCategoryName");
  ASSERT_TRUE(name);
  for (const QString& typed : {QStringLiteral("T"), QStringLiteral("Te"), QStringLiteral("Tea")})
    QMetaObject::invokeMethod(name, "englishChanged", Q_ARG(QString, typed));
  QMetaObject::invokeMethod(name, "arabicChanged", Q_ARG(QString, QStringLiteral("شاي")));
  view.pump();
  EXPECT_EQ(shown(view, "quickCategoryName"), name);
  EXPECT_EQ(dialog->name(), "Tea");
  EXPECT_EQ(dialog->nameAr(), QStringLiteral("شاي"));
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

// The menu items step's dialog (the menu's own) shows the onboarding's price
// words under the field, following the typing once Save was pressed; saving
// or cancelling reads the status again, and the step's count follows.
TEST(OnboardingScreen, TheItemDialogSpeaksTheOnboardingsWordsAndTheCountFollows) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OnbWorld w(lang);
    {
      QuickAddModel category;
      category.setOrgId(QString::fromStdString(w.org));
      category.setKind("categories");
      category.attach(w.container);
      w.settle();
      category.setName("Cakes");
      category.save();
      w.settle();
    }
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    vm->goTo(5);
    view.pump();
    ASSERT_TRUE(shown(view, "onbAdd"));
    ASSERT_TRUE(shown(view, "onbAdd")->isEnabled());
    const std::string status = "/orgs/" + w.org + "/onboarding";
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    QObject* dialog = view.root->findChild<QObject*>("onbItemDialog")->property("item").value<QObject*>();
    ASSERT_TRUE(dialog);
    const QmlDriven form(held_model(dialog, "ItemDialogModel"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form.get("followErrors").toBool());
    form.set("name", "Brownie");
    form.set("categoryId", form.get("categoryOptions").toList().at(0).toMap().value("value").toString());
    const int key = form.size_key(0);
    form.call("setSizePrice", key, ".");
    QMetaObject::invokeMethod(shown(view, "itemSave"), "clicked");
    view.pump();
    const QString words = form.price_error(0);
    EXPECT_EQ(words.toStdString(), std::string(lang) == "ar" ? "أدخل رقمًا" : "Enter a number");
    EXPECT_EQ(w.requests->count("POST", "/menu-items"), 0u);
    // A picked picture shows at once, held until the item exists.
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor("#8B5E3C"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    w.files->next = PickedFile{"brownie.png", png};
    form.call("chooseImage");
    view.pump();
    EXPECT_TRUE(form.get("pickedImageUrl").toString().startsWith("data:image/png;base64,"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-menu-item-price-words-" + lang + ".png"));
    // The box cleans a price as it is typed, and the save reads what it
    // shows: a sign goes ("-3" stands as 3), and "12,345 EGP" stands as 12.345.
    form.call("setSizePrice", key, "-3");
    view.pump();
    EXPECT_EQ(form.sizes().at(0).toMap().value("priceText").toString(), "3");
    EXPECT_TRUE(form.price_error(0).isEmpty());
    QQuickItem* box = shown(view, QStringLiteral("sizePrice-%1").arg(key));
    ASSERT_TRUE(box);
    QQuickItem* field = box->findChild<QQuickItem*>("textField");
    ASSERT_TRUE(field);
    field->setProperty("text", QStringLiteral("12,345 EGP"));
    view.pump();
    EXPECT_EQ(field->property("text").toString(), "12.345");
    EXPECT_EQ(form.sizes().at(0).toMap().value("priceText").toString(), "12.345");
    EXPECT_TRUE(form.price_error(0).isEmpty());
    // What is left that is no number holds the save in words.
    field->setProperty("text", QStringLiteral("."));
    view.pump();
    QMetaObject::invokeMethod(shown(view, "itemSave"), "clicked");
    view.pump(4);
    EXPECT_FALSE(form.price_error(0).isEmpty());
    field->setProperty("text", QStringLiteral("12.345"));
    view.pump();
    const size_t reads = w.requests->count("GET", status);
    QMetaObject::invokeMethod(shown(view, "itemSave"), "clicked");
    view.pump(10);
    w.settle();
    view.pump(10);
    EXPECT_FALSE(shown(view, "itemSave")) << "saved: the dialog closed";
    EXPECT_EQ(w.requests->count("GET", status), reads + 1) << "the status is read again once";
    EXPECT_EQ(vm->currentCount(), 1);
    EXPECT_TRUE(shown(view, "onbCountAdded"));
    ASSERT_EQ(w.rows("menu_items").size(), 1u);
    EXPECT_EQ(mock::member(w.rows("menu_items").front(), "base_price")->as_i64(), std::optional<int64_t>(1235));
    // Cancelling reads it again too.
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    ASSERT_TRUE(shown(view, "itemSave"));
    QMetaObject::invokeMethod(dialog, "close");
    view.pump();
    EXPECT_EQ(w.requests->count("GET", status), reads + 2);
    EXPECT_EQ(w.rows("menu_items").size(), 1u);
  }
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
        // The body's button stands at the reading start, on the right in Arabic.
        QQuickItem* body = shown(view, "onb-body-" + vm->currentKey());
        QQuickItem* button = shown(view, vm->currentKey() == "org_profile" ? QStringLiteral("onbOrgSave") : QStringLiteral("onbAdd"));
        if (body && button) {
          const bool rtl = std::string(lang) == "ar";
          const qreal start = body->mapToScene({rtl ? body->width() : 0, 0}).x();
          const qreal at = button->mapToScene({rtl ? button->width() : 0, 0}).x();
          EXPECT_NEAR(at, start, 1.0) << vm->currentKey().toStdString() << " " << lang;
        }
      }
      // The payment method form with its icon and colours.
      vm->goTo(step_index("payment_methods"));
      view.pump();
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      ASSERT_TRUE(shown(view, "pm-color-#10B981"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-payment-" + tag + ".png"));
      QMetaObject::invokeMethod(view.harness.window()->contentItem()->findChild<QObject*>("onbQuickAdd"), "close");
      view.pump();
      vm->goTo(5);
      view.pump();
      vm->goTo(3);
      view.pump();
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-ingredients-" + tag + ".png"));
      QMetaObject::invokeMethod(view.harness.window()->contentItem()->findChild<QObject*>("onbQuickAdd"), "close");
      view.pump();
      // The new category, in the menu's words, its name in both languages.
      vm->goTo(step_index("categories"));
      view.pump();
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      ASSERT_TRUE(shown(view, "quickCategoryName"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-categories-" + tag + ".png"));
    }
  }
  // The narrow layout once.
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.open(720, 1400));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/narrow-light-en.png"));
  // On a phone the payment method's two labels stand one above the other.
  model_of(view)->goTo(step_index("payment_methods"));
  view.pump();
  QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
  view.pump();
  QQuickItem* english = shown(view, "quickName");
  QQuickItem* arabic = shown(view, "pm-label-ar");
  ASSERT_TRUE(english && arabic);
  EXPECT_GE(arabic->mapToScene({0, 0}).y(), english->mapToScene({0, english->height()}).y());
  EXPECT_EQ(arabic->width(), english->width());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/narrow-dialog-payment-light-en.png"));
}

// What a reader meets as the kit dialog `dialog` (its frame).
QAccessibleInterface* frame_of(QObject* dialog) {
  auto* background = dialog ? dialog->property("background").value<QQuickItem*>() : nullptr;
  return background && background->parentItem() ? QAccessible::queryAccessibleInterface(background->parentItem()) : nullptr;
}

// A step's small form is a dialog named by the heading it shows (the
// menu's words for a new category or a new ingredient), in both languages.
TEST(OnboardingScreen, AStepsSmallFormIsADialogNamedByItsHeading) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    ASSERT_TRUE(vm && vm->ready());
    for (const auto& [step, heading] : {std::pair{"categories", "menu.newCategory"}, std::pair{"ingredients", "recipes.createIngredient"}}) {
      SCOPED_TRACE(step);
      vm->goTo(step_index(step));
      view.pump();
      ASSERT_TRUE(shown(view, "onbAdd"));
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      QObject* dialog = view.harness.window()->contentItem()->findChild<QObject*>("onbQuickAdd");
      if (dialog == nullptr) dialog = view.root->findChild<QObject*>("onbQuickAdd");
      ASSERT_TRUE(dialog);
      ASSERT_TRUE(QTest::qWaitFor([&] { view.pump(1); return dialog->property("opened").toBool(); }, 3000));
      QAccessibleInterface* frame = frame_of(dialog);
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->role(), QAccessible::Dialog);
      EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), w.said(heading).toStdString());
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();
    }
  }
}

// The group editor's "what it does" rows are one choice: radio buttons
// saying which is checked, the chosen one the group's only Tab stop, and the
// arrows moving to the next (and choosing it), in both languages.
TEST(OnboardingScreen, TheGroupEditorsEffectRowsAreRadioButtonsWithOneStop) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    vm->goTo(step_index("addons"));
    view.pump();
    ASSERT_TRUE(shown(view, "onbAdd"));
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    ASSERT_TRUE(shown(view, "addon-new-group"));
    QMetaObject::invokeMethod(shown(view, "addon-new-group"), "clicked");
    view.pump();
    auto* editor = view.harness.window()->contentItem()->findChild<OnbGroupEditorModel*>();
    if (editor == nullptr) editor = view.root->findChild<OnbGroupEditorModel*>();
    ASSERT_TRUE(editor);
    const QStringList effects{"none", "adds", "swaps"};
    const auto row = [&view](const QString& effect) { return shown(view, "grp-effect-choice-" + effect); };
    const auto check = [&](const QString& chosen) {
      for (const QString& effect : effects) {
        QQuickItem* item = row(effect);
        ASSERT_TRUE(item) << effect.toStdString();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::RadioButton) << effect.toStdString();
        EXPECT_TRUE(read->state().checkable) << effect.toStdString();
        EXPECT_EQ(read->state().checked, effect == chosen) << effect.toStdString();
        EXPECT_EQ(item->activeFocusOnTab(), effect == chosen) << effect.toStdString();
      }
    };
    editor->setProperty("effect", QStringLiteral("none"));
    view.pump();
    check("none");
    // The group is named by its caption.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(row("none"));
    while (group && group->role() != QAccessible::Grouping) group = group->parent();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->text(QAccessible::Name), w.said("menu.groups.editor.effectLabel"));
    row("none")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.harness.window(), Qt::Key_Down);
    view.pump();
    EXPECT_EQ(editor->property("effect").toString(), "adds");
    EXPECT_TRUE(row("adds")->hasActiveFocus());
    check("adds");
    // Forward in the reading direction: the left arrow in Arabic, past the end to the start.
    QTest::keyClick(view.harness.window(), std::string(lang) == "ar" ? Qt::Key_Left : Qt::Key_Right);
    QTest::keyClick(view.harness.window(), std::string(lang) == "ar" ? Qt::Key_Left : Qt::Key_Right);
    view.pump();
    EXPECT_EQ(editor->property("effect").toString(), "none");
    EXPECT_TRUE(row("none")->hasActiveFocus());
  }
}

// The add-ons step opens the add-on dialog, which opens the group editor; a
// group with a per-size option, looked at in both themes and languages.
TEST(OnboardingScreen, TheAddonsStepOpensTheAddonDialogAndTheGroupEditor) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      OnbWorld w(lang);
      for (const char* name : {"Vanilla syrup", "Caramel sauce"}) {
        Json row = Json::object();
        row.add("org_id", w.org);
        row.add("name", name);
        row.add("unit", "ml");
        row.add("cost_per_unit", 30);
        row.add("category_id", "general");
        row.add("category_name", "General");
        row.add("category_slug", "general");
        row.add("is_active", true);
        w.db->table("org_ingredients").insert(row);
      }
      const size_t groups = w.rows("modifier_groups").size();
      OnbView view(w);
      ASSERT_TRUE(view.open(1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      auto* vm = model_of(view);
      vm->goTo(step_index("addons"));
      view.pump();
      ASSERT_TRUE(shown(view, "onbAdd"));
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      ASSERT_TRUE(shown(view, "addon-save")) << "the add-on dialog opened";
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-addon-" + tag + ".png"));
      ASSERT_TRUE(shown(view, "addon-new-group"));
      QMetaObject::invokeMethod(shown(view, "addon-new-group"), "clicked");
      view.pump();
      ASSERT_TRUE(shown(view, "grp-save")) << "the group editor opened over it";
      auto* editor = view.harness.window()->contentItem()->findChild<OnbGroupEditorModel*>();
      if (editor == nullptr) editor = view.root->findChild<OnbGroupEditorModel*>();
      ASSERT_TRUE(editor);
      editor->setName("Syrups");
      editor->addOption();
      editor->setOptionField(0, "name", "Vanilla");
      view.pump();
      // A typed character keeps the card's fields (and so their focus).
      QObject* name_field = shown(view, "grp-option-name-0");
      ASSERT_TRUE(name_field);
      editor->setOptionField(0, "price", "7.5");
      view.pump();
      EXPECT_EQ(shown(view, "grp-option-name-0"), name_field);
      editor->addOption();
      editor->setOptionField(1, "name", "Caramel");
      editor->setPerSize(1, true);
      const QString syrup = editor->ingredientOptions().at(1).toMap().value("value").toString();
      editor->gridAddRow(1, syrup);
      editor->gridAddLabel(1, "Large");
      editor->gridSetCell(1, "*", syrup, "10");
      view.pump();
      EXPECT_TRUE(shown(view, "grp-option-grid-1"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-group-" + tag + ".png"));
      // The per-size grid, scrolled into view, for a person to look at.
      if (QQuickItem* grid = shown(view, "grp-option-grid-1")) {
        QQuickItem* up = grid->parentItem();
        while (up && !up->inherits("QQuickFlickable")) up = up->parentItem();
        if (up) {
          up->setProperty("contentY", grid->mapToItem(up->property("contentItem").value<QQuickItem*>(), {0, 0}).y() - 200);
          view.pump();
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-group-grid-" + tag + ".png"));
          // The grid's ingredient names, the add-line and add-option buttons read from the start.
          const bool rtl = std::string(lang) == "ar";
          bool named = false;
          std::vector<QQuickItem*> under{grid};
          for (size_t i = 0; i < under.size(); ++i) {
            for (const auto children = under[i]->childItems(); QQuickItem* c : children) under.push_back(c);
          }
          for (QQuickItem* child : under) {
            const QString text = child->property("text").toString();
            if (!child->inherits("QQuickText") || (text != "Vanilla syrup" && text != "Caramel sauce")) continue;
            named = true;
            EXPECT_EQ(child->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft);
          }
          EXPECT_TRUE(named);
          for (const char* key : {"grp-add-line-0", "grp-add-option"}) {
            QQuickItem* button = shown(view, key);
            QQuickItem* card = shown(view, key == std::string("grp-add-option") ? "grp-option-1" : "grp-option-0");
            ASSERT_TRUE(button && card) << key;
            const qreal inner = card->mapToScene({card->width() / 2, 0}).x();
            const qreal at = button->mapToScene({button->width() / 2, 0}).x();
            if (rtl) EXPECT_GT(at, inner) << key;
            else EXPECT_LT(at, inner) << key;
          }
          up->setProperty("contentY", 0);
          view.pump();
        }
      }
      // Removing the first option renumbers the fields; each card keeps its own key.
      editor->addOption();
      editor->setOptionField(2, "name", "Hazelnut");
      editor->removeOption(0);
      view.pump();
      EXPECT_FALSE(shown(view, "grp-option-0"));
      EXPECT_TRUE(shown(view, "grp-option-1") && shown(view, "grp-option-2"));
      EXPECT_TRUE(shown(view, "grp-option-name-1") && !shown(view, "grp-option-name-2"));
      // Saved: the editor closes and the add-on dialog takes the new group.
      QMetaObject::invokeMethod(shown(view, "grp-save"), "clicked");
      view.pump(10);
      EXPECT_FALSE(shown(view, "grp-save"));
      auto* addon = view.harness.window()->contentItem()->findChild<OnbAddonModel*>();
      if (addon == nullptr) addon = view.root->findChild<OnbAddonModel*>();
      ASSERT_TRUE(addon);
      EXPECT_FALSE(addon->groupId().isEmpty());
      EXPECT_EQ(w.rows("modifier_groups").size(), groups + 1);
    }
  }
}

// Left, the add-on's price and an option's added price show the amounts they
// save (a third decimal rounds to the piastre), and their forms hold those.
TEST(OnboardingScreen, ALeftPriceShowsWhatItSaves) {
  OnbWorld w("en");
  OnbView view(w);
  ASSERT_TRUE(view.open(1280, 1000));
  model_of(view)->goTo(step_index("addons"));
  view.pump();
  QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
  view.pump();
  QQuickWindow* window = view.harness.window();
  const auto type_and_leave = [&](const QString& box, const QString& next, const char* typed) {
    QQuickItem* field = shown(view, box);
    QQuickItem* other = shown(view, next);
    EXPECT_TRUE(field && other) << box.toStdString();
    if (!field || !other) return QString();
    auto* text = field->findChild<QQuickItem*>("textField");
    auto* other_text = other->findChild<QQuickItem*>("textField");
    if (!text || !other_text) return QString();
    text->forceActiveFocus();
    text->setProperty("text", "");
    view.pump(2);
    for (const char* k = typed; *k; ++k) QTest::keyClick(window, *k);
    view.pump(2);
    EXPECT_EQ(text->property("text").toString(), typed) << "as typed while typed in";
    other_text->forceActiveFocus();
    view.pump(2);
    return text->property("text").toString();
  };
  EXPECT_EQ(type_and_leave("addon-price", "addon-name", "4.567"), "4.57");
  auto* addon = window->contentItem()->findChild<OnbAddonModel*>();
  if (addon == nullptr) addon = view.root->findChild<OnbAddonModel*>();
  ASSERT_TRUE(addon);
  EXPECT_EQ(addon->price(), "4.57");
  QMetaObject::invokeMethod(shown(view, "addon-new-group"), "clicked");
  view.pump();
  auto* editor = window->contentItem()->findChild<OnbGroupEditorModel*>();
  if (editor == nullptr) editor = view.root->findChild<OnbGroupEditorModel*>();
  ASSERT_TRUE(editor);
  editor->addOption();
  view.pump();
  EXPECT_EQ(type_and_leave("grp-option-price-0", "grp-option-name-0", "2.345"), "2.35");
}

// The team step adds an account with the administration's own dialog.
// The branch step opens the administration's branch dialog for a new branch;
// a branch made there counts, and closing it reads the status again.
TEST(OnboardingScreen, TheBranchStepOpensTheBranchDialog) {
  for (const char* lang : {"en", "ar"}) {
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    vm->goTo(step_index("branch"));
    view.pump();
    ASSERT_TRUE(shown(view, "onbAdd"));
    QObject* dialog = view.root->findChild<QObject*>("adminBranchDialog");
    ASSERT_TRUE(dialog);
    const int before = vm->currentCount();
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    EXPECT_TRUE(dialog->property("opened").toBool());
    // The whole branch form: time zone, phone and the till settings among it.
    for (const char* field : {"branch-name", "branch-phone", "branch-old-bill-hours"}) {
      EXPECT_TRUE(shown(view, field)) << field;
    }
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/dialog-branch-light-%1.png").arg(lang)));
    QObject* form = nullptr;
    for (QObject* o : dialog->findChildren<QObject*>()) {
      if (o->metaObject()->className() == QByteArray("palvo::app::admin::BranchDialogModel")) form = o;
    }
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->property("editing").toBool());
    EXPECT_EQ(form->property("kind").toString(), "branch");
    form->setProperty("name", QStringLiteral("Sheikh Zayed"));
    const std::string status = "/orgs/" + w.org + "/onboarding";
    const size_t reads = w.requests->count("GET", status);
    QMetaObject::invokeMethod(form, "save");
    view.pump(10);
    EXPECT_FALSE(dialog->property("opened").toBool()) << "saved: the dialog closed";
    EXPECT_GT(w.requests->count("GET", status), reads) << "closing the dialog reads the count again";
    EXPECT_EQ(vm->currentCount(), before + 1);
  }
}

// A live tile's figure counts from the shown number to a new one, and a tile
// turning live plays its entrance; under reduced motion both show at once.
TEST(OnboardingScreen, TheMirrorCountsUpAndRevealsLiveTiles) {
  for (const bool reduced : {true, false}) {
    OnbWorld w;
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    view.theme()->setReducedMotion(reduced);
    auto* vm = model_of(view);
    ASSERT_TRUE(vm && vm->ready());
    QQuickItem* figure = shown(view, "onb-count-branch");
    ASSERT_TRUE(figure);
    const int before = figure->property("text").toString().toInt();
    ASSERT_GT(before, 0);
    QuickAddModel form;
    form.setOrgId(QString::fromStdString(w.org));
    form.setKind("branch");
    form.attach(w.container);
    w.settle();
    form.setName("Sheikh Zayed");
    form.save();
    w.settle();
    vm->refreshStatus();
    view.pump();
    const QString after = QString::number(before + 1);
    if (reduced) {
      EXPECT_EQ(figure->property("text").toString(), after);
    } else {
      EXPECT_NE(figure->property("text").toString(), after) << "the figure counts up to the new one";
      EXPECT_TRUE(QTest::qWaitFor([&] { return figure->property("text").toString() == after; }, 5000));
    }
    // A locked tile turning live fades in (at once under reduced motion).
    ASSERT_TRUE(shown(view, "onb-tile-categories-locked"));
    QuickAddModel category;
    category.setOrgId(QString::fromStdString(w.org));
    category.setKind("categories");
    category.attach(w.container);
    w.settle();
    category.setName("Cakes");
    category.save();
    w.settle();
    vm->refreshStatus();
    view.pump();
    QQuickItem* tile = shown(view, "onb-tile-categories-live");
    ASSERT_TRUE(tile);
    if (reduced) {
      EXPECT_DOUBLE_EQ(tile->opacity(), 1.0);
    } else {
      EXPECT_LT(tile->opacity(), 1.0) << "the entrance has begun";
      EXPECT_TRUE(QTest::qWaitFor([&] { return tile->opacity() == 1.0 && tile->scale() == 1.0; }, 5000));
    }
  }
}

TEST(OnboardingScreen, TheTeamStepOpensTheUserDialog) {
  for (const char* lang : {"en", "ar"}) {
    OnbWorld w(lang);
    OnbView view(w);
    ASSERT_TRUE(view.open(1280, 1000));
    auto* vm = model_of(view);
    vm->goTo(step_index("team"));
    view.pump();
    ASSERT_TRUE(shown(view, "onbAdd"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/step-team-body-light-%1.png").arg(lang)));
    QObject* dialog = view.root->findChild<QObject*>("adminUserDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
    view.pump();
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/dialog-team-light-%1.png").arg(lang)));
    const std::string status = "/orgs/" + w.org + "/onboarding";
    const size_t reads = w.requests->count("GET", status);
    QMetaObject::invokeMethod(dialog, "close");
    view.pump();
    EXPECT_EQ(w.requests->count("GET", status), reads + 1) << "closing the dialog reads the count again";
  }
}

// The celebration's cover draws the page behind it, blurred: the same picture
// seen from afar, with its edges gone soft.
void expect_a_blurred_picture_of_the_page(OnbView& view) {
  QQuickItem* blur = shown(view, "onb-celebration-blur");
  QQuickItem* behind = view.find("onbBehind");
  ASSERT_TRUE(blur && behind);
  for (int i = 0; i < 100 && !blur->property("ready").toBool(); ++i) view.pump(1);
  ASSERT_TRUE(blur->property("ready").toBool()) << "the page behind was grabbed and blurred";
  const QImage page = grab(view, behind), blurred = grab(view, blur);
  ASSERT_FALSE(page.isNull());
  ASSERT_EQ(page.size(), blurred.size());
  EXPECT_LT(sharpness(blurred), sharpness(page) / 3) << "the page's edges are soft";
  EXPECT_GT(sharpness(blurred), 0.0) << "a picture, not a plain fill";
  // From afar (a 24-pixel grid of averages) the two are the same picture.
  const QSize far(page.width() / 24, page.height() / 24);
  const QImage a = page.scaled(far, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage b = blurred.scaled(far, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double apart = 0;
  for (int y = 0; y < far.height(); ++y)
    for (int x = 0; x < far.width(); ++x) apart += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  EXPECT_LT(apart / double(far.width() * far.height()), 8.0) << "the blur shows the page behind, in its place";
}

// Each opening of the celebration takes a fresh picture of what stands behind
// it; closing it drops the picture, so nothing of it is kept or drawn.
TEST(OnboardingScreen, TheCelebrationBlursWhatIsBehindItAtEachOpening) {
  OnbWorld w;
  OnbView view(w);
  ASSERT_TRUE(view.load(OnbView::surface("import Palvo.Onboarding",
                                         "Rectangle { id: behind; objectName: 'behind'; anchors.fill: parent; color: 'white';"
                                         "  Rectangle { objectName: 'mark'; x: 100; y: 100; width: 200; height: 40; color: 'black' } }"
                                         "OnbCelebration { objectName: 'cover'; anchors.fill: parent; behind: behind; visible: false }"),
                        640, 480));
  QQuickItem* cover = view.find("cover");
  QQuickItem* blur = view.find("onb-celebration-blur");
  QQuickItem* mark = view.find("mark");
  ASSERT_TRUE(cover && blur && mark);
  auto open = [&] {
    cover->setVisible(true);
    for (int i = 0; i < 100 && !blur->property("ready").toBool(); ++i) view.pump(1);
    return blur->property("ready").toBool();
  };
  ASSERT_TRUE(open());
  const QImage first = grab(view, blur);
  cover->setVisible(false);
  view.pump();
  EXPECT_FALSE(blur->property("ready").toBool()) << "closed: the picture is dropped";
  // What stands behind changed: the next opening shows it, not the old picture.
  mark->setX(360);
  ASSERT_TRUE(open());
  const QImage second = grab(view, blur);
  ASSERT_FALSE(first.isNull() || second.isNull());
  EXPECT_GT(qGray(second.pixel(200, 120)), qGray(first.pixel(200, 120)) + 60) << "the mark moved away from there";
  EXPECT_LT(qGray(second.pixel(460, 120)), qGray(first.pixel(460, 120)) - 60) << "and is seen where it went";
}

TEST(OnboardingScreen, ReadyToOpenThenTheCelebration) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      OnbWorld w(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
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
      add("ingredients", [](QuickAddModel& f) { f.setName("Milk"), f.setUnit("ml"), f.setCost("0.05"); });
      {
        const auto made = w.make_qml("Palvo.Menu", "ItemDialogModel");
        const QmlDriven item(made.get());
        w.settle();
        item.set("name", "Brownie");
        item.set("categoryId", item.get("categoryOptions").toList().at(0).toMap().value("value").toString());
        item.call("setSizePrice", item.size_key(0), "30");
        item.call("save");
        w.settle();
      }
      OnbView view(w);
      ASSERT_TRUE(view.open(1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* vm = model_of(view);
      EXPECT_EQ(vm->currentKey(), "org_profile") << "the optional steps are still to do";
      // The menu items step opens the menu's item dialog: two sizes, a line in
      // the first, the scale panel open.
      vm->goTo(step_index("menu_items"));
      view.pump();
      QMetaObject::invokeMethod(shown(view, "onbAdd"), "clicked");
      view.pump();
      ASSERT_TRUE(shown(view, "itemSave")) << "the item dialog opened";
      ASSERT_TRUE(shown(view, "itemAddSize"));
      QMetaObject::invokeMethod(shown(view, "itemAddSize"), "clicked");
      view.pump();
      QObject* loader = view.root->findChild<QObject*>("onbItemDialog");
      ASSERT_TRUE(loader);
      QObject* dialog = loader->property("item").value<QObject*>();
      ASSERT_TRUE(dialog);
      const QmlDriven form(held_model(dialog, "ItemDialogModel"));
      ASSERT_TRUE(form);
      ASSERT_EQ(form.sizes().size(), 2);
      form.call("setSizeLabel", form.size_key(0), QString::fromUtf8(lang == std::string("ar") ? "صغير" : "Small"));
      form.call("setSizePrice", form.size_key(0), "45");
      form.call("setSizeLabel", form.size_key(1), QString::fromUtf8(lang == std::string("ar") ? "كبير" : "Large"));
      form.call("setSizePrice", form.size_key(1), "55");
      view.pump();
      ASSERT_TRUE(shown(view, "recipe-add-0"));
      QMetaObject::invokeMethod(shown(view, "recipe-add-0"), "activated");
      view.pump();
      const QmlDriven recipe(held_model(dialog, "RecipeBuilderModel"));
      ASSERT_TRUE(recipe);
      ASSERT_EQ(recipe.lines().size(), 1);
      const int line = recipe.lines().at(0).toMap().value("id").toInt();
      recipe.call("pickIngredient", line, QString::fromStdString(mock::text_of(w.rows("org_ingredients").at(0), "id").value_or("")));
      recipe.call("setQuantity", line, "180");
      recipe.set("scaling", true);
      view.pump();
      EXPECT_TRUE(shown(view, "recipe-size-1")) << "a section for each size";
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-menu-item-" + tag + ".png"));
      // The recipe with its scale panel, scrolled into view, for a person to look at.
      if (QQuickItem* section = shown(view, "recipe-size-0")) {
        QQuickItem* up = section->parentItem();
        while (up && !up->inherits("QQuickFlickable")) up = up->parentItem();
        if (up) {
          up->setProperty("contentY", section->mapToItem(up->property("contentItem").value<QQuickItem*>(), {0, 0}).y() - 160);
          view.pump();
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-menu-item-recipe-" + tag + ".png"));
        }
      }
      // The figures of a line and of a scale factor line up at the end of their fields (the
      // right: they are written left to right), in both languages.
      const QString large = QString::fromUtf8(lang == std::string("ar") ? "كبير" : "Large");
      recipe.call("setFactor", large, "1.5");
      view.pump(2);
      for (const QString& key : {QStringLiteral("recipe-qty-%1").arg(line), QStringLiteral("recipe-factor-") + large}) {
        QQuickItem* box = shown(view, key);
        ASSERT_TRUE(box) << key.toStdString();
        auto* field = box->property("input").value<QQuickItem*>();
        ASSERT_TRUE(field);
        QRectF first;
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        EXPECT_GT(first.x(), field->width() / 2) << key.toStdString() << " " << lang;
      }
      // A size's long label is cut in its pill, short of the figures.
      {
        const QString long_label = QStringLiteral("Extra large with an extra shot of espresso, oat milk, vanilla syrup and a very long name");
        form.call("setSizeLabel", form.size_key(1), long_label);
        view.pump();
        QQuickItem* section = shown(view, "recipe-size-1");
        ASSERT_TRUE(section);
        std::vector<QQuickItem*> under{section};
        for (size_t i = 0; i < under.size(); ++i) {
          for (const auto children = under[i]->childItems(); QQuickItem* c : children) under.push_back(c);
        }
        bool found = false, cut = false;
        for (QQuickItem* c : under) {
          if (!c->inherits("QQuickText") || c->property("text").toString() != long_label) continue;
          found = true;
          cut = c->property("truncated").toBool();
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(cut) << "the pill cuts the label";
        form.call("setSizeLabel", form.size_key(1), large);
        view.pump();
      }
      // A size's add-line strip reads from the reading start: its label on the right in Arabic.
      if (QQuickItem* strip = shown(view, "recipe-add-0")) {
        QQuickItem* label = nullptr;
        for (QQuickItem* child : strip->findChildren<QQuickItem*>()) {
          if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty()) label = child;
        }
        ASSERT_TRUE(label);
        const qreal middle = strip->mapToScene({strip->width() / 2, 0}).x();
        const qreal at = label->mapToScene({label->width() / 2, 0}).x();
        if (std::string(lang) == "ar") EXPECT_GT(at, middle);
        else EXPECT_LT(at, middle);
      }
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();
      // The recipes step lists the item; its button opens the item as stored.
      vm->goTo(step_index("recipes"));
      view.pump();
      ASSERT_TRUE(shown(view, "onbRecipeFor-0"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/step-recipes-items-" + tag + ".png"));
      QMetaObject::invokeMethod(shown(view, "onbRecipeFor-0"), "clicked");
      view.pump();
      w.settle();
      view.pump();
      ASSERT_TRUE(shown(view, "itemSave"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/dialog-recipe-edit-" + tag + ".png"));
      for (auto* d : view.harness.window()->contentItem()->findChildren<QObject*>("menuItemDialog")) QMetaObject::invokeMethod(d, "close");
      view.pump();
      ASSERT_TRUE(vm->canComplete());
      vm->goTo(kGoLive);
      view.pump();
      EXPECT_TRUE(shown(view, "onb-nav-go_live")->property("interactive").toBool());
      EXPECT_TRUE(shown(view, "onb-tile-menu_items-live"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/go-live-ready-" + tag + ".png"));
      QMetaObject::invokeMethod(shown(view, "onbFinish"), "clicked");
      view.pump();
      EXPECT_TRUE(shown(view, "onb-celebration"));
      expect_a_blurred_picture_of_the_page(view);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/celebration-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::onboarding
