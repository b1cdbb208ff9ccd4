/*
 * Builds the module record of the "sell" area: its customers, bookings and floor pages, the data
 * fetched ahead for them, the capability names and an install step. Installing hands the shared
 * openers a customer sheet, through which other areas' screens can show a customer. Opening the
 * sheet goes through its request notifier, and its first data is fetched by a separate function
 * that follows the user's access.
 */
#include "palvo/app/people/people_area.h"

#include "bookings/bookings_models.h"
#include "customers_models.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/query_cache.h"

namespace palvo::app::people {

namespace {
constexpr const char* kCustomerSheetView = "qrc:/qt/qml/Palvo/People/CustomerSheet.qml";
}  // namespace

CustomerSheetOpener customer_sheet_opener() {
  // Over the current screen; the customer's orders then open over it too.
  return CustomerSheetOpener{
      [](Container& c, const std::string& id, bool read_only, const std::optional<std::string>& branch_id) {
        // A missing branch is passed as an empty string, so the view gets a string property either
        // way.
        c.notifier(sheetRequestsProvider)
            .open({kCustomerSheetView, id, {{"readOnly", read_only}, {"branchId", branch_id.value_or("")}}});
      },
      // What the sheet shows first: the customer, or for a user who sees
      // members alone, the member under that branch's programme.
      [](Container& c, const std::string& id, const std::optional<std::string>& branch_id) {
        if (id.empty()) return;
        // Full customer access is tried first; a user with neither right causes no fetch at all.
        const PeopleAccess access = c.read(peopleAccessProvider);
        if (access.canView) {
          prefetch(c, customerDetailProvider, id);
        } else if (access.canSeeMembers) {
          // The key holds the branch as well as the id, because the member is looked up under that
          // branch's programme.
          prefetch(c, loyaltyMemberProvider, LoyaltyMemberKey{branch_id, id});
        }
      }};
}

AreaModule area_module() {
  AreaModule m;
  m.id = "sell";
  m.pages = {{"/customers", "qrc:/qt/qml/Palvo/People/CustomersPage.qml"},
             {"/bookings", "qrc:/qt/qml/Palvo/People/BookingsPage.qml"},
             {"/floor", "qrc:/qt/qml/Palvo/People/FloorPage.qml"}};
  m.warm_ups = {{"/customers", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Customers need an organisation alone. The other two pages also need a branch,
                   // and their check has to come before `*scope.branch_id` is read.
                   if (!scope.org_id) return;
                   prefetch(warm.container(), customersListProvider, CustomersKey{});
                 }},
                {"/bookings", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id || !scope.branch_id) return;
                   prefetch(warm.container(), bookingSettingsProvider, *scope.branch_id);
                   // Same provider and key as the floor page warms.
                   prefetch(warm.container(), floorTablesProvider, *scope.branch_id);
                 }},
                {"/floor", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id || !scope.branch_id) return;
                   prefetch(warm.container(), floorTablesProvider, *scope.branch_id);
                   prefetch(warm.container(), floorSectionsProvider, *scope.branch_id);
                 }}};
  m.texts = area_text_files("dashboard_people");
  m.capabilities = {"customers.view", "customers.create", "customers.addresses.view", "bookings.read", "bookings.create", "bookings.edit", "floor.layout.read",
                    "floor.layout.create", "floor.layout.edit", "floor.layout.delete", "floor.transfers.edit",
                    "customers.merge", "customers.edit", "customers.erase"};
  // A customer's name on another area's screen opens this sheet over that screen.
  m.install = [](Container& c) {
    add_area_openers(c, [](AreaOpeners& o) {
      o.customer_sheet_view = kCustomerSheetView;
      o.customer_sheet = customer_sheet_opener();
    });
  };
  return m;
}

}  // namespace palvo::app::people
