// Every action of the menu screens, run over the menu demo for a user who
// lacks the action's capability, acts or says why: its request goes out and
// the service's refusal is shown, or its control is disabled by the right the
// screen checks (the menu's capability flags, a group's read-only mode).
#include "bases/bases_model.h"
#include "bases/packaging_model.h"
#include "groups/group_editor_model.h"
#include "groups/group_usage_model.h"
#include "groups/groups_page_model.h"
#include "items/addon_dialog_model.h"
#include "items/addon_recipe_dialog_model.h"
#include "items/addons_tab_model.h"
#include "items/categories_tab_model.h"
#include "items/category_dialog_model.h"
#include "items/create_ingredient_model.h"
#include "items/item_dialog_model.h"
#include "items/items_tab_model.h"
#include "items/recipe_builder_model.h"
#include "menu_harness.h"
#include "pricing/pricing_page_model.h"
#include "shared/menu_controls.h"
#include "shared/menu_screen_model.h"
#include "studio/meal_model.h"
#include "studio/studio_model.h"

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/qml_register/palvo_dashboard_catalog_menu.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app::menu {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;

// The menu demo for a user who holds the owner's capabilities but `without`.
struct MenuWorld {
  // Declared first because the container below is built on it: members are made in this order and
  // destroyed in reverse, so the clock outlives the container that refers to it.
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  // The server shares db with the mock handlers and starts as the owner; the missing capability is
  // taken out later, by guard_capabilities in the constructor.
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);

  explicit MenuWorld(const std::string& without) {
    // The bridge is shared by the whole process while a world is made many times over, so it is
    // set up by the first world and left alone by the rest.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    // The container gets the owner's full list minus this one name, so whatever an action does
    // differently in this world comes from that single capability.
    guard_capabilities(*c, mock::persona_capability_list(mock::Persona::owner), without);
    // Texts come from the real menu strings rather than bare keys, so a reason shown to the user
    // can be read as words. Watching the language provider rebuilds the words when the harness
    // language changes.
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(Translator(testing::menu_strings(), ref.watch(testing::harnessLanguageProvider)));
    });
  }
  void settle() {
    // Work run in one pass may queue more, as when a reply starts another read, so one pass may
    // not be enough. The fixed count keeps work that queues itself again from looping for ever.
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

GuardWorld menu_world(const std::string& without) {
  // Shared ownership matters here: both the guard world and the settle closure hold w, so the
  // clock, container and server stay alive for as long as an action can still be run against them.
  auto w = std::make_shared<MenuWorld>(without);
  auto counts = guard_count(*w->c, w->server, nullptr);
  // The pin names the demo's own organisation and one of its branches, so the models under test
  // open on records the mock database holds.
  return guard_world(w, w->c, counts, [w] { w->settle(); },
                     guard_pin(mock::SeedIds::cafe_org(), mock::MockSeed::branch_id_of("zamalek")));
}

// Looks an item up by its seed key, so the table can name a demo item without writing its id out.
QString item(const char* key) { return QString::fromStdString(mock::MenuSeedIds::item(key)); }

// Every action of a tab's card, kept for those the menu's flags allow.
GuardAction flagged(const char* method, const char* capability, const char* flag) {
  // The flag is read through the model's caps object: flagged("save", "menu.addons.edit",
  // "canEditAddons") gives the enabled path "caps.canEditAddons".
  return GuardAction{.method = method, .capability = capability, .enabled = std::string("caps.") + flag};
}

// One row for each model class. The first string names lookups that return something, the second
// names calls listed without a capability, and the last list holds the guarded actions, each with
// the capability it needs and how its refusal can be recognised. A new method on a model belongs
// in one of these three places, chosen by whether it asks the service to change something.
std::vector<GuardClass> menu_table() {
  // Like flagged, but the property sits on the model itself: "canEditItem" is used as given, with
  // no "caps." in front.
  const auto studio = [](const char* method, const char* capability, const char* enabled) {
    return GuardAction{.method = method, .capability = capability, .enabled = enabled};
  };
  // Within an action, enabled names the property that switches its control off, shows names a
  // property that reveals the action took effect, before sets properties ahead of the call, and
  // prepare runs code where setting properties is not enough. CreateIngredientModel, for instance,
  // gets a name first, because its save is tied to canSave.
  return {
      // The menu screens' bases and the price hint: nothing of their own to call.
      guard_class<MenuScreenModel>("", "", {}, {}),
      guard_class<MenuFormModel>("", "", {}, {}),
      guard_class<MenuListModel>("", "", {}, {}),
      // The modelling pages' and editors' bases: what they offer is run on the bases and packaging rows.
      guard_class<ModelingPageModel>("nameOf", "", {}, {}),
      guard_class<ModelingEditorModel>("", "gridSetCell gridAddRow gridRemoveRow", {}, {}),
      guard_class<PriceTaxHintModel>("", ""),
      guard_class<AddonDialogModel>("", "start", {flagged("save", "menu.addons.edit", "canEditAddons")}),
      guard_class<AddonRecipeDialogModel>("", "retry", {flagged("save", "menu.addons.edit", "canEditAddons")}),
      guard_class<AddonsTabModel>("shownNameOf", "retry warmGroups warm openCostFix warmRecipe",
                                  {flagged("commit", "menu.addons.edit", "canEditAddons"),
                                   flagged("remove", "menu.addons.edit", "canEditAddons"),
                                   flagged("setAvailable", "menu.addons.edit", "canEditAddons")}),
      guard_class<BaseEditorModel>(
          "", "start gridSetCell gridAddRow gridRemoveRow gridAddLabel gridRemoveLabel",
          // Reached only from the bases page's new and edit actions, offered to those who may edit the menu.
          {{.method = "save", .capability = "menu.items.edit", .enabled = "caps.canEditItems"}}),
      guard_class<BasesPageModel>("nameOf", "retry warmUsage",
                                  {{.method = "remove", .capability = "menu.items.edit", .enabled = "canEdit"}}),
      guard_class<CategoriesTabModel>("shownNameOf", "retry warm",
                                      {flagged("move", "menu.categories.edit", "canEditCategories"),
                                       flagged("commit", "menu.categories.edit", "canEditCategories"),
                                       flagged("remove", "menu.categories.delete", "canDeleteCategories")}),
      guard_class<CategoryDialogModel>("", "", {flagged("save", "menu.categories.create", "canCreateCategories")}),
      guard_class<CreateIngredientModel>("", "reset retryCategories",
                                         {{.method = "save", .capability = "inventory.items.create", .enabled = "canSave",
                                           .before = {guard_set("name", "Cardamom")}}}),
      guard_class<GroupEditorModel>(
          "",
          "addOption removeOption setOptionField setOptionDefault addLine setLineIngredient setLineQuantity removeLine "
          "setPerSize gridSetCell gridAddRow gridRemoveRow gridAddLabel gridRemoveLabel warmItems start retry",
          // A group opens read only for those who may not edit the menu.
          {{.method = "save", .capability = "menu.items.edit", .enabled = "caps.canEditItems"}}),
      guard_class<GroupUsageModel>("", "start retryItems",
                                   {{.method = "toggle", .capability = "menu.items.edit", .enabled = "caps.canEditItems"},
                                    {.method = "apply", .capability = "menu.items.edit", .enabled = "caps.canEditItems"}}),
      guard_class<GroupsPageModel>("shownNameOf groupRecord", "retry warmEditor warmUsage",
                                   {{.method = "move", .capability = "menu.items.edit", .enabled = "canEdit"},
                                    {.method = "remove", .capability = "menu.items.edit", .enabled = "canEdit"}}),
      guard_class<ItemDialogModel>(
          "",
          "setSizeLabel setSizePrice addSize removeSize setRecipeRows chooseImage pickImage clearImage toggleAddon "
          "toggleGroup retryGroups reset",
          {flagged("save", "menu.items.create", "canCreateItems")}),
      guard_class<ItemsTabModel>(
          "pasteRowProblem",
          "retry warmPage warmCategory warmRecipe warm warmDialog openCostFix openEditor warmEditor retryFailedPaste "
          "clearNarrowing",
          {flagged("commit", "menu.items.edit", "canEditItems"), flagged("duplicate", "menu.items.edit", "canEditItems"),
           flagged("remove", "menu.items.delete", "canDeleteItems"),
           flagged("setAvailable", "menu.items.edit", "canEditItems"),
           flagged("createFromPaste", "menu.items.create", "canCreateItems"),
           {.method = "exportMenu", .capability = ""}}),
      guard_class<PackagingPageModel>("nameOf", "retry",
                                      {{.method = "apply", .capability = "menu.packaging_rules.apply", .enabled = "canApply"},
                                       {.method = "remove", .capability = "menu.items.edit", .enabled = "canEdit"}}),
      guard_class<PricingPageModel>(
          "rowAt", "toggle setPrice setAvailable clear discard retry warmPage warmStudio",
          // Every cell is editable for whoever reaches the page: the service decides on the save.
          {{.method = "save",
            .capability = "menu.items.edit",
            .prepare =
                [](QObject& vm, GuardWorld& g) {
                  // Walks the page from the top until it has edited one price, since save needs a
                  // pending change to send. The loop has no upper bound of its own: it ends at the
                  // first editable cell or at the first empty row.
                  for (int i = 0;; ++i) {
                    // Made afresh in each round: past the last row, or if the call fails, the map
                    // is empty and the walk stops instead of looking at the previous row again.
                    QVariantMap row;
                    QMetaObject::invokeMethod(&vm, "rowAt", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, i));
                    if (row.isEmpty()) return;
                    // An item row is opened and the world settled before the next index is read,
                    // so rows that appear beneath it are met further along. With an item at index
                    // 1, its first price row would be looked for from index 2 on.
                    if (row.value("kind") == "item") {
                      QMetaObject::invokeMethod(&vm, "toggle", Q_ARG(QString, row.value("id").toString()));
                      g.settle();
                      continue;
                    }
                    const QVariantList cells = row.value("cells").toList();
                    // A row without cells has no price to set, so the walk goes past it.
                    if (cells.isEmpty()) continue;
                    // The price is passed as text, the form a typed cell has, and addressed by the
                    // cell's own key rather than its position. One changed cell is enough, hence
                    // the return right after.
                    QMetaObject::invokeMethod(&vm, "setPrice", Q_ARG(QString, cells[0].toMap().value("key").toString()),
                                              Q_ARG(QString, "99"));
                    return;
                  }
                }}}),
      guard_class<RecipeBuilderModel>(
          "",
          "pickIngredient setQuantity removeRow addRow setFactor applyScaling finishSave retryCatalog restart "
          "appendIngredient warmCategories",
          // The builder hands its rows to the dialog or studio that saves them.
          {{.method = "save", .capability = "menu.items.edit", .shows = "saving"}}),
      guard_class<RuleEditorModel>(
          "", "start gridSetCell gridAddRow gridRemoveRow",
          // Reached only from the packaging page's new and edit actions, offered to those who may edit the menu.
          {{.method = "save", .capability = "menu.items.edit", .enabled = "caps.canEditItems"}}),
      guard_class<StudioMealModel>("", "pickCombo pickSlot discard warmCombo openLink warmLink",
                                   {{.method = "apply", .capability = "menu.combos.edit", .enabled = "canEdit"}}),
      guard_class<StudioModel>(
          "gridSources animationBytes",
          "openItem chooseImage pickImage removeImage addSize removeSize moveSize setSizeLabel setSizePrice leaveSizePrice gridSetCell "
          "gridAddRow gridRemoveRow gridScale retryPresets warmStepLibrary wantAnimation addStep removeStep moveStep "
          "setStepField attachGroup detachGroup toggleGroupOption setGroupRequired setGroupMin setGroupMax "
          "attachCreatedGroup addOption removeOption setOptionField setOptionActive setOptionIngredient previewSize "
          "previewToggle previewToggleOptional previewService previewQuantity discard retry goBack warmBack warmPricing "
          "openPricing openBases openGroup warmGroupEditor warmNewGroup answerScopeChange",
          {{.method = "save",
            .capability = "menu.items.edit",
            .before = {guard_set("itemId", item("pistachio_latte")), guard_set("name", "Pistachio latte, large")}},
           {.method = "duplicate", .capability = "menu.items.create",
            .before = {guard_set("itemId", item("pistachio_latte"))}},
           studio("unlinkRecipe", "menu.items.edit", "canEditItem"),
           studio("setIngredientCost", "menu.items.edit", "canEditItem"),
           studio("applyBase", "menu.items.edit", "canEditItem")}),
  };
}

TEST(MenuActions, EveryActionActsOrSaysWhy) {
  // The types are registered before the check runs, because it compares the table with the area's
  // type description and QML folder. menu_world is handed over as a function, so a new world can
  // be built for whichever capability is withheld.
  palvo::qml::register_palvo_dashboard_catalog_menu();
  check_actions(menu_table(), menu_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::menu
