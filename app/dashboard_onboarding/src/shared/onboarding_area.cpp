/*
 * Describes the onboarding area as one value built afresh on each call: a single route with its
 * QML page, the data to fetch ahead for that route, the area's texts and the capabilities it
 * names.
 */
#include "palvo/app/onboarding/onboarding_area.h"

#include "onb_providers.h"

#include "palvo/app/services/permissions.h"

namespace palvo::app::onboarding {

AreaModule area_module() {
  AreaModule m;
  // The shell lists "/onboarding" among the administration routes.
  m.id = "admin";
  m.pages = {{"/onboarding", "qrc:/qt/qml/Palvo/Onboarding/OnboardingPage.qml"}};
  m.warm_ups = {{"/onboarding", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Both providers are keyed by the organisation's id, so a scope without one
                   // warms nothing; the check also keeps the dereferences below valid.
                   if (!scope.org_id) return;
                   warm(onboardingStatusProvider, *scope.org_id);
                   warm(onbOrgProvider, *scope.org_id);
                 }}};
  m.texts = area_text_files("dashboard_onboarding");
  m.capabilities = {"org.settings.read",      "org.settings.edit",      "branches.create",
                    "payment_methods.create", "inventory.items.create", "menu.categories.create",
                    "menu.items.create"};
  return m;
}

}  // namespace palvo::app::onboarding
