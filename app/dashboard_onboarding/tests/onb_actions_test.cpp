// Every action of the onboarding page and its dialogs, run over the demo for
// a new business's administrator who lacks the action's capability, acts or
// says why: the page checks no right of its own (a new group's link aside),
// so each write goes out and the service's refusal is said; a form refused
// for what it holds says why at its fields.
#include "onb_world.h"
#include "page/onb_addon_model.h"
#include "page/onb_group_editor_model.h"
#include "page/onboarding_page_model.h"
#include "page/org_identity_model.h"
#include "page/quick_add_model.h"

#include "palvo/qml_register/palvo_dashboard_onboarding.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

namespace palvo::app::onboarding {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using onboarding::testing::kNewOrgAdmin;
using onboarding::testing::OnbWorld;

GuardWorld onb_world(const std::string& without) {
  auto w = std::make_shared<OnbWorld>();
  guard_capabilities(*w->container, mock::persona_capability_list(kNewOrgAdmin), without,
                     mock::persona_user_id(kNewOrgAdmin));
  auto counts = guard_count(*w->container, w->requests, w->notices);
  return guard_world(w, w->container, counts, [w] { w->settle(); }, guard_pin(w->org));
}

std::vector<GuardClass> onb_table() {
  return {
      // Without a group chosen the add-on is refused at the group's field.
      guard_class<OnbAddonModel>("", "groupCreated",
                                 {{.method = "save", .capability = "menu.items.edit", .shows = "errors",
                                   .before = {guard_set("name", "Caramel"), guard_set("price", "7")}}}),
      guard_class<OnbGroupEditorModel>(
          "",
          "addOption removeOption setOptionField setOptionDefault addLine setLineIngredient setLineQuantity removeLine "
          "setPerSize gridSetCell gridAddRow gridRemoveRow gridAddLabel gridRemoveLabel",
          {{.method = "save", .capability = "menu.items.edit", .before = {guard_set("name", "Toppings")}}}),
      guard_class<OnboardingPageModel>(
          "", "retryCategories retryItems goTo select back next skip refreshStatus warm warmItem warmHome",
          // Go-live waits for the service's status to allow it; then the service decides.
          {{.method = "finish", .capability = "org.settings.edit", .enabled = "canComplete"}}),
      guard_class<OrgIdentityModel>("", "pickLogo retry",
                                    {{.method = "save", .capability = "org.settings.edit",
                                      .before = {guard_set("name", "Crumb House")}},
                                     {.method = "save", .capability = "", .shows = "nameError",
                                      .before = {guard_set("name", "  ")}}}),
      guard_class<QuickAddModel>("", "",
                                 {{.method = "save", .capability = "menu.categories.create",
                                   .before = {guard_set("kind", "categories"), guard_set("name", "Pastries")}}}),
  };
}

TEST(OnboardingActions, EveryActionActsOrSaysWhy) {
  palvo::qml::register_palvo_dashboard_onboarding();
  check_actions(onb_table(), onb_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::onboarding
