// Every action of the stock screens, run for a user who lacks the action's
// capability, acts or says why: its request goes out and the service's refusal
// is shown, or its control is disabled by the right the screen checks.
#include "counts/count_models.h"
#include "inventory_harness.h"
#include "stock/ingredient_dialog_model.h"
#include "stock/purchasing_models.h"
#include "stock/settings_model.h"
#include "stock/stock_models.h"
#include "stock/supplier_models.h"
#include "stock/waste_models.h"
#include "transfers/transfer_models.h"

#include "palvo/app/mock/personas.h"
#include "palvo/qml_register/palvo_dashboard_inventory.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app::inventory {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using inventory::testing::StockWorld;

// The world starts from the owner's capability list with `without` taken out, so a refusal comes
// from that one missing right. Each call builds a new StockWorld, so rows changed by one action
// are not there for the next world.
GuardWorld stock_world(const std::string& without) {
  auto w = std::make_shared<StockWorld>(guard_without(mock::persona_capability_list(mock::Persona::owner), without));
  // Given the world's own transport and notice sink, the two places where an outcome is recorded:
  // requests land in `sent`, messages in `seen`.
  auto counts = guard_count(*w->c, w->transport, w->notices);
  // The lambda holds its own copy of `w`, so the world lives as long as the callback can be
  // called. Settling is needed because the world runs on a manual clock: nothing pending moves
  // until it is run. The pinned organisation and branch are the same pair StockWorld::make gives a
  // model by default.
  return guard_world(w, w->c, counts, [w] { w->settle(); }, guard_pin(mock::SeedIds::cafe_org(), mock::SeedIds::zamalek()));
}

QString ing(const char* key) { return QString::fromStdString(mock::InvIds::ingredient(key)); }
// Read from the loaded model at run time, because the id has to belong to a transfer that exists
// in the world under test.
QVariantList first_id(QObject& vm, GuardWorld&) { return {guard_row(vm, "rows", "id")}; }
// The id goes first and the reason second, for decline and cancel; dispatch takes the id alone and
// uses first_id.
QVariantList first_id_with_reason(QObject& vm, GuardWorld&) { return {guard_row(vm, "rows", "id"), "Not needed"}; }

// One entry per model. A row with `.enabled` names the property through which the screen may
// answer by disabling its control; a row without one has to send its request and show the refusal.
// An empty `.capability`, as on the exportExcel rows, names no right to withhold.
std::vector<GuardClass> inventory_table() {
  // Inputs come in four forms: `.args` are fixed, `.args_from` reads them from the live model,
  // `.before` sets properties first, and `.prepare` runs code first. They put the model in a state
  // where the action has something to send: waste, for example, needs an ingredient and a quantity
  // before its save means anything.
  return {
      guard_class<CountEditorModel>(
          "", "setCount setReason flush retry",
          // The count editor is the stock counter's: without the right to count it is read only.
          {{.method = "addItem", .capability = "inventory.counts.edit", .enabled = "canEdit"},
           {.method = "finalize", .capability = "inventory.counts.edit", .enabled = "canEdit"},
           {.method = "cancelCount", .capability = "inventory.counts.edit", .enabled = "canEdit"}}),
      guard_class<IngredientDialogModel>(
          "", "setPar",
          {{.method = "save", .capability = "inventory.items.create", .before = {guard_set("name", "Cardamom pods")}}}),
      guard_class<IngredientDrawerModel>(
          "", "retryHistory warmDialog",
          {{.method = "savePars", .capability = "inventory.adjust", .enabled = "canAdjust"},
           {.method = "count", .capability = "inventory.counts.create", .enabled = "canCount"}}),
      guard_class<IngredientsModel>("", "retry warmDialog warmMovements", {{.method = "exportExcel", .capability = ""}}),
      guard_class<InventorySettingsModel>(
          "", "retryCategories startRename",
          {{.method = "saveThreshold", .capability = "inventory.adjust"},
           {.method = "addCategory", .capability = "inventory.items.create", .args = {"Spices"}},
           // Marking packaging is the stock adjuster's; the switch says so when it is disabled.
           {.method = "setPackaging", .capability = "inventory.adjust", .enabled = "canAdjust"},
           {.method = "deleteCategory",
            .capability = "inventory.items.delete",
            .enabled = "canDelete",
            .args_from =
                [](QObject& vm, GuardWorld&) {
                  // A category other than "general", its ingredients moved to the first one.
                  for (int i = 0;; ++i) {
                    // The loop has no bound of its own; it relies on guard_row giving an invalid
                    // value once `i` is past the last category.
                    const QVariant id = guard_row(vm, "categories", "id", i);
                    // With no category to delete, two empty strings are returned, so the call
                    // still has the two arguments deleteCategory takes.
                    if (!id.isValid()) return QVariantList{QString(), QString()};
                    // The second id is where the ingredients go and must differ from the deleted
                    // one. If row 0 is general and row 1 is not, the result is row 1 moved to row
                    // 0; if row 0 itself is deletable, its ingredients go to row 1.
                    if (!guard_row(vm, "categories", "general", i).toBool())
                      return QVariantList{id, guard_row(vm, "categories", "id", i == 0 ? 1 : 0)};
                  }
                }},
           {.method = "saveRename",
            .capability = "inventory.items.create",
            .prepare = [](QObject& vm, GuardWorld&) {
              // saveRename is called without arguments, so the model must already know which
              // category is being renamed. The call goes by name because the model arrives as a
              // plain QObject.
              QMetaObject::invokeMethod(&vm, "startRename", Q_ARG(QString, guard_row(vm, "categories", "id").toString()));
              // Set after startRename, so the new name stands whatever the start puts in the
              // field.
              vm.setProperty("renameName", "Dry goods");
            }}}),
      guard_class<PurchaseOrderDialogModel>(
          "", "addLine removeLine setLine prefill reset",
          {{.method = "submit", .capability = "purchasing.orders.create", .enabled = "canSave"}}),
      guard_class<PurchasingModel>(
          "reorderTable", "retryReorder warmReorder retry warmOrder warmStatus",
          {{.method = "exportExcel", .capability = ""},
           {.method = "place", .capability = "purchasing.orders.edit", .enabled = "canEdit"},
           {.method = "cancelOrder", .capability = "purchasing.orders.edit", .enabled = "canEdit"}}),
      guard_class<ReceiveOrderModel>(
          "", "retryOrder warmHistory showHistory retryHistory setQuantity setTotal fillRemaining",
          {{.method = "receive", .capability = "purchasing.orders.edit", .enabled = "canReceive"}}),
      guard_class<ReceiveTransferModel>("", "setQuantity setNote",
                                        {{.method = "receive", .capability = "inventory.transfers.edit",
                                          .enabled = "canReceive"}}),
      guard_class<RecordWasteModel>(
          "", "retryStock warmCounts start reset",
          // Recording waste is for those who may; the page offers the dialog to nobody else.
          {{.method = "save",
            .capability = "inventory.waste.record",
            .enabled = "ready",
            .before = {guard_set("ingredientId", ing("house-blend")), guard_set("quantity", "10")}}}),
      guard_class<ReplenishModel>("lines", "setTicked setQuantity retry warmDestination warmReview"),
      guard_class<StartCountModel>("", "addItem removeItem reset",
                                   {{.method = "start", .capability = "inventory.counts.create"}}),
      guard_class<StocktakesModel>(
          "", "warmStart warmReport retry",
          {{.method = "exportExcel", .capability = ""},
           {.method = "start", .capability = "inventory.counts.create", .enabled = "canStart"}}),
      guard_class<SupplierDialogModel>(
          "", "",
          {{.method = "save", .capability = "purchasing.suppliers.create", .enabled = "canSave",
            .before = {guard_set("name", "Nile Spices")}}}),
      guard_class<SuppliersModel>("", "retry",
                                  {{.method = "remove", .capability = "purchasing.suppliers.delete", .enabled = "canDelete"}}),
      guard_class<TodayModel>("reorder", "refreshLowStock refreshOrders refreshWaste warmOrder warmRoute"),
      guard_class<TransferDialogModel>(
          "", "start openTransfer retryStock addLine removeLine setLine warmMode warmPlace",
          // The offered steps follow the rights at each branch of the transfer.
          {{.method = "save", .capability = "inventory.transfers.create", .enabled = "canSave"},
           {.method = "send", .capability = "inventory.transfers.create", .enabled = "canSend"}}),
      guard_class<TransfersModel>(
          "detail transfer", "retry warmStep warmDrawer warmList warmNew",
          {{.method = "exportExcel", .capability = ""},
           {.method = "dispatch", .capability = "inventory.transfers.edit", .args_from = first_id},
           {.method = "decline", .capability = "inventory.transfers.edit", .args_from = first_id_with_reason},
           {.method = "cancel", .capability = "inventory.transfers.edit", .args_from = first_id_with_reason}}),
      guard_class<VarianceModel>("", "retry"),
      guard_class<WasteModel>("", "retry retryReport warmRecord", {{.method = "exportExcel", .capability = ""}}),
  };
}

// One test covers the whole table, so a new action of the area is covered by adding a row above,
// not a test here.
TEST(InventoryActions, EveryActionActsOrSaysWhy) {
  // The area's types are registered before the check, which is handed the area's type description
  // and QML directory.
  palvo::qml::register_palvo_dashboard_inventory();
  // stock_world is passed as a function, not as a finished world, because the capability to leave
  // out differs from row to row.
  check_actions(inventory_table(), stock_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::inventory
