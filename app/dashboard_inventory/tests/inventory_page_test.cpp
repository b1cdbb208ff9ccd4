// The stock pages loaded offscreen over the stock demo, and screenshots of
// each page and the variance report in both themes and both languages.
#include "inventory_harness.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_inventory.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::inventory {
namespace {

using testing::StockWorld;

class StockView : public app::testing::PageView {
 public:
  explicit StockView(StockWorld& w)
      : PageView(w.c, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_inventory}) {}
  QQuickItem* load(const QByteArray& page, int width = 1280, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Inventory",
                                  "DashOverlayMirroring {} " + page + " { anchors.fill: parent }"),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_INVENTORY_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// The page's screens put on the first organisation and one branch, as the shell's scope would.
void scope_to(StockView& view, const std::string& branch) {
  for (ScreenModel* m : view.root->findChildren<ScreenModel*>()) {
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->setBranchId(QString::fromStdString(branch));
  }
  view.pump(10);
}

TEST(StockPage, CountsPageShowsTheOpenCountsEditor) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryCountsPage"));
  scope_to(view, mock::SeedIds::new_cairo());
  view.pump(10);
  ASSERT_TRUE(view.find("countsEditor"));
  EXPECT_TRUE(view.find("countsEditor")->isVisible());
  EXPECT_FALSE(view.find("countsStart")->isVisible());  // one open count per branch
  EXPECT_TRUE(view.find("count-" + QString::fromStdString(mock::InvIds::ingredient("almond"))));
}

TEST(StockPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w;
      w.c->notifier(localeProvider).set(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      for (const char* page : {"InventoryTodayPage", "InventoryIngredientsPage", "InventoryCountsPage", "InventoryWastePage", "InventorySettingsPage", "InventoryPurchasingPage"}) {
        StockView view(w);
        ASSERT_TRUE(view.load(page));
        scope_to(view, mock::SeedIds::zamalek());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump(10);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + page + "-" + tag + ".png"));
        if (std::string_view(page) == "InventoryIngredientsPage") {
          QObject* edit = view.root->findChild<QObject*>("inventoryIngredientDialog");
          ASSERT_TRUE(edit);
          edit->setProperty("ingredientId", QString::fromStdString(mock::InvIds::ingredient("oat")));
          QMetaObject::invokeMethod(edit, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-dialog-" + tag + ".png"));
        }
        if (std::string_view(page) == "InventoryPurchasingPage") {
          QObject* order = view.root->findChild<QObject*>("inventoryPurchaseOrderDialog");
          ASSERT_TRUE(order);
          QMetaObject::invokeMethod(order, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchase-order-" + tag + ".png"));
          QMetaObject::invokeMethod(order, "close");
        }
        if (std::string_view(page) == "InventoryWastePage") {
          QObject* record = view.root->findChild<QObject*>("inventoryRecordWasteDialog");
          ASSERT_TRUE(record);
          record->setProperty("presetIngredientId", QString::fromStdString(mock::InvIds::ingredient("oat")));
          QMetaObject::invokeMethod(record, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/record-waste-" + tag + ".png"));
        }
      }
      // The open count at New Cairo, and the report of a finished count.
      StockView counts(w);
      ASSERT_TRUE(counts.load("InventoryCountsPage"));
      scope_to(counts, mock::SeedIds::new_cairo());
      counts.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      counts.pump(10);
      EXPECT_TRUE(counts.harness.save_png(shots_dir() + "/count-editor-" + tag + ".png"));
      QObject* dialog = counts.root->findChild<QObject*>("inventoryVarianceDialog");
      ASSERT_TRUE(dialog);
      dialog->setProperty("stocktakeId", QString::fromStdString(mock::InvIds::stocktake("new-cairo-0912")));
      QMetaObject::invokeMethod(dialog, "open");
      counts.pump(10);
      EXPECT_TRUE(counts.harness.save_png(shots_dir() + "/variance-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::inventory
