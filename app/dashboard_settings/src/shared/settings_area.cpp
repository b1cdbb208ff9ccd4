/*
 * Describes the settings area to the rest of the application as plain data: which page opens at
 * which path, what to read ahead for it, its texts and the rights it names. The warm-ups are
 * stored as functions and run later with the prefetcher and scope they are given, so building the
 * module reads no data itself.
 */
#include "palvo/app/settings/settings_area.h"

#include "palvo/app/settings/settings_providers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "payments/pm_data.h"
#include "palvo/app/services/providers.h"
#include "staffpool/staff_pool_model.h"
#include "whatsapp/whatsapp_model.h"

namespace palvo::app::settings {

AreaModule area_module() {
  AreaModule m;
  m.id = "setup";
  // The paths are repeated as keys in warm_ups below, so a path renamed here has to be renamed
  // there as well. A page without a warm-up simply has no entry there.
  m.pages = {{"/settings", "qrc:/qt/qml/Palvo/Settings/AppearancePage.qml"},
             {"/settings/brand", "qrc:/qt/qml/Palvo/Settings/BrandPage.qml"},
             {"/settings/links", "qrc:/qt/qml/Palvo/Settings/LinksPage.qml"},
             {"/settings/qr", "qrc:/qt/qml/Palvo/Settings/QrPage.qml"},
             {"/settings/loyalty", "qrc:/qt/qml/Palvo/Settings/LoyaltyPage.qml"},
             {"/settings/payment-methods", "qrc:/qt/qml/Palvo/Settings/PaymentMethodsPage.qml"},
             {"/settings/kitchen-stations", "qrc:/qt/qml/Palvo/Settings/KitchenStationsPage.qml"},
             {"/settings/kitchen-routing", "qrc:/qt/qml/Palvo/Settings/KitchenRoutingPage.qml"},
             {"/settings/whatsapp", "qrc:/qt/qml/Palvo/Settings/WhatsappPage.qml"},
             {"/settings/delivery", "qrc:/qt/qml/Palvo/Settings/DeliverySettingsPage.qml"},
             {"/settings/delivery-zones", "qrc:/qt/qml/Palvo/Settings/DeliveryZonesPage.qml"},
             {"/settings/staff-pool", "qrc:/qt/qml/Palvo/Settings/StaffPoolSettingsPage.qml"},
             {"/settings/combos", "qrc:/qt/qml/Palvo/Settings/ComboSettingsPage.qml"},
             {"/settings/integrations", "qrc:/qt/qml/Palvo/Settings/IntegrationsPage.qml"},
             {"/settings/bookings", "qrc:/qt/qml/Palvo/Settings/BookingSettingsPage.qml"}};
  m.warm_ups = {{"/settings/brand", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_brand(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/settings/payment-methods",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // The payment methods are kept per organisation, so without one there is no key
                   // to read and nothing is fetched.
                   if (scope.org_id) prefetch(warm.container(), paymentMethodsProvider, *scope.org_id);
                 }},
                {"/settings/staff-pool",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Warmed only for someone who may see the settings.
                   const Authz authz = warm.container().read(authzProvider);
                   // Either right is enough. The check comes before both prefetches, so someone
                   // with neither right causes no request for the settings or the menu.
                   if (!authz.can("org.settings.read") && !authz.can("org.settings.edit")) return;
                   // The settings are keyed by branch and the menu by organisation, so the
                   // settings are read ahead even when the scope has no organisation.
                   prefetch(warm.container(), staffPoolSettingsProvider, scope.branch_id.value_or(""));
                   // The page names the chosen items from the menu, which it reads as it opens.
                   if (scope.org_id) prefetch(warm.container(), staffPoolMenuProvider, *scope.org_id);
                 }},
                {"/settings/whatsapp",
                 [](const DashPrefetcher& warm, const PrefetchScope&) {
                   // The gateway's status is read ahead for platform staff only.
                   const auto& session = warm.container().read(sessionProvider);
                   // The order matters: first that the session has been read, then that it holds
                   // someone, and only then whether that is platform staff. Asking the last
                   // without the others would dereference an empty value.
                   if (session.value && *session.value && (*session.value)->is_platform()) {
                     prefetch(warm.container(), whatsappStatusProvider, std::string());
                   }
                 }},
                {"/settings/links", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_links(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_settings");
  // Names the rights by their exact strings. The staff pool warm-up above asks for two of them,
  // org.settings.read and org.settings.edit, so their spelling has to agree in both places.
  m.capabilities = {"org.settings.edit", "branches.read", "bookings.read", "loyalty.read", "loyalty.use",
                    "payment_methods.read", "payment_methods.create", "payment_methods.edit",
                    "kitchen.stations.read", "kitchen.stations.create", "kitchen.stations.edit",
                    "kitchen.stations.delete", "delivery.settings.read", "delivery.settings.create",
                    "delivery.settings.edit", "delivery.settings.delete", "org.settings.read", "menu.combos.edit", "integrations.read", "bookings.edit"};
  return m;
}

}  // namespace palvo::app::settings
