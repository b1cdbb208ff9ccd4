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
#include "transfers/transfer_models.h"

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
          QObject* supplier = view.root->findChild<QObject*>("inventorySupplierDialog");
          ASSERT_TRUE(supplier);
          supplier->setProperty("supplierId", QString::fromStdString(mock::InvIds::supplier("milk-farm")));
          QMetaObject::invokeMethod(supplier, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/supplier-dialog-" + tag + ".png"));
          QMetaObject::invokeMethod(supplier, "close");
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

// A transfer of house blend from Zamalek to Maadi, dispatched; its id.
std::string dispatched_to_maadi(StockWorld& w, const char* quantity) {
  const std::string body = R"({"source_branch_id":")" + mock::SeedIds::zamalek() + R"(","destination_branch_id":")" +
                           mock::SeedIds::maadi() + R"(","lines":[{"org_ingredient_id":")" +
                           mock::InvIds::ingredient("house-blend") + R"(","quantity":)" + quantity + "}]}";
  const auto made = w.server->dispatch(ApiRequest{"POST", "/inventory/transfers", {}, json::parse(body).value(), {}, {}},
                                       mock::Persona::owner);
  const std::string id = mock::text_of(json::parse(made.body).value(), "id").value_or("");
  w.server->dispatch(ApiRequest{"POST", "/inventory/transfers/" + id + "/dispatch", {}, std::nullopt, {}, {}},
                     mock::Persona::owner);
  return id;
}

TEST(StockPage, TransfersScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w({"inventory.read", "inventory.items.create", "inventory.transfers.read",
                    "inventory.transfers.create", "inventory.transfers.edit", "inventory.transfers.delete"});
      w.c->notifier(localeProvider).set(lang);
      const std::string id = dispatched_to_maadi(w, "2.5");
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryTransfersPage"));
      scope_to(view, mock::SeedIds::maadi());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      EXPECT_TRUE(view.find("transfer-receive-" + QString::fromStdString(id)));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfers-" + tag + ".png"));

      auto* list = view.root->findChild<TransfersModel*>();
      ASSERT_TRUE(list);
      QObject* receive = view.root->findChild<QObject*>("inventoryReceiveTransferDialog");
      ASSERT_TRUE(receive);
      receive->setProperty("transfer", list->transfer(QString::fromStdString(id)));
      auto* form = receive->findChild<ReceiveTransferModel*>();
      ASSERT_TRUE(form);
      const QString line = form->lines().at(0).toMap().value("id").toString();
      form->setQuantity(line, "2");
      QMetaObject::invokeMethod(receive, "open");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/receive-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(receive, "close");

      QObject* close = view.root->findChild<QObject*>("inventoryCloseTransferDialog");
      ASSERT_TRUE(close);
      QMetaObject::invokeMethod(close, "show", Q_ARG(QVariant, list->transfer(QString::fromStdString(
                                                                 mock::mock_uuid("transfer:t6")))),
                                Q_ARG(QVariant, true));
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/decline-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(close, "close");

      QObject* create = view.root->findChild<QObject*>("inventoryTransferDialog");
      ASSERT_TRUE(create);
      auto* draft = create->findChild<TransferDialogModel*>();
      ASSERT_TRUE(draft);
      draft->setOtherId(QString::fromStdString(mock::SeedIds::zamalek()));
      draft->setLine(0, "ingredient", QString::fromStdString(mock::InvIds::ingredient("oat")));
      draft->setLine(0, "quantity", "1.5");
      QMetaObject::invokeMethod(create, "open");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/new-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(create, "close");

      list->setTab("differences");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfer-differences-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::inventory
