// Every action of the combos, deals and discounts screens, run over the offers
// demo for a user who lacks the action's capability, acts or says why: its
// request goes out and the service's refusal is shown, or its control is
// disabled by the right the screen checks (combos and deals open read only).
#include "combos/combo_editor_model.h"
#include "combos/combos_list_model.h"
#include "deals/deal_dialog_model.h"
#include "deals/deals_page_model.h"
#include "discounts/discounts_models.h"
#include "offers_harness.h"

#include "palvo/app/mock/personas.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

namespace palvo::app::offers {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using offers::testing::OffersWorld;

GuardWorld offers_world(const std::string& without) {
  auto w = std::make_shared<OffersWorld>();
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without);
  auto counts = guard_count(*w->container, w->server, w->notices);
  return guard_world(w, w->container, counts, [w] { w->settle(); });
}

std::vector<GuardClass> offers_table() {
  return {
      guard_class<ComboEditorModel>(
          "choiceModel",
          "retryPermissions retry chooseImage pickImage clearImage addSlot removeSlot moveSlot setSlotField addChoice "
          "removeChoice setChoiceTarget setChoiceId setChoiceSurcharge setChoiceIncludedSize setChoiceSizeExtra addWindow "
          "removeWindow setWindowField discard backToList warmList go",
          // A combo opens read only for those who may not edit combos.
          {{.method = "save", .capability = "menu.combos.edit", .enabled = "canEdit"},
           {.method = "remove", .capability = "menu.combos.edit", .enabled = "canEdit"}}),
      guard_class<CombosListModel>("shownName", "retryPermissions open go retry warmPage warmEditor warmFilter",
                                   {{.method = "remove", .capability = "menu.combos.edit", .enabled = "canEdit"}}),
      guard_class<DealDialogModel>(
          "fieldError", "addEntry removeEntry setEntryTarget setEntryId setEntrySize setBranch addWindow removeWindow setWindowField",
          // A deal opens read only for those who may not edit deals.
          {{.method = "save", .capability = "menu.deals.edit", .enabled = "canEdit"}}),
      guard_class<DealsPageModel>("shownName", "setEdit retry",
                                  {{.method = "remove", .capability = "menu.deals.edit", .enabled = "canEdit"}}),
      guard_class<DiscountDialogModel>(
          "", "",
          // The dialog checks no right of its own: the service decides, and says why.
          {{.method = "save",
            .capability = "discounts.create",
            .before = {guard_set("discountId", "new"), guard_set("name", "Students"), guard_set("value", "10")}}}),
      guard_class<DiscountsPageModel>("shownName isBusy", "setEdit retry warmExport",
                                      {{.method = "toggle", .capability = "discounts.edit", .enabled = "canEdit"},
                                       {.method = "remove", .capability = "discounts.delete", .enabled = "canDelete"},
                                       {.method = "exportList", .capability = ""}}),
  };
}

TEST(OffersActions, EveryActionActsOrSaysWhy) {
  palvo::qml::register_palvo_dashboard_catalog_offers();
  check_actions(offers_table(), offers_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::offers
