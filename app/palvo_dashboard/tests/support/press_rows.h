#pragma once
// What a press of each kind of control the walks press makes: the write its
// action names (method and path), or the panel, page or link it opens. The
// rights walk holds every press of a kind named here to its row: the press
// acts only when it makes what its row names, and one that sends another
// write, opens another kind of panel or goes to another page fails. A kind no
// row names is judged as before (it writes, opens or changes what shows).
//
// How a row names a press: the names of its presses, the opener's first
// (`opener > control`), as the rights walk names each (a control's
// objectName, a table's first row as `the first row of "<table>"`, a menu's
// entry as `the entry`), matched against the end of the press's own: "{}"
// stands for a record's id, "{n}" for a number, "*" for any text. What it
// makes, its alternatives joined by " | ":
//   "<METHOD> <path>"  a write; "{}" one segment of the path, "{id}" the
//                      record the press's own names name (the last id in them)
//   "dialog", "side panel", "menu", "popup"  the panel it opens
//   "page <path>"      another page it goes to ("{}" as above)
//   "outside"          a link or a file the program hands out of the window
//
// A Save of a form the walk leaves as it opened (a new record's, empty; an
// edit's, unchanged) sends nothing and says what the form wants: no row
// names it, until the walk fills such a form in before it saves.

#include <string_view>
#include <vector>

namespace palvo::app::testing {

struct PressRow {
  std::string_view press;
  std::string_view makes;
};

inline const std::vector<PressRow>& press_rows() {
  static const std::vector<PressRow> rows = {
      // What opens a menu, a panel or a file, on every page.
      {"columnsButton", "menu"},
      {"exportButton", "outside | menu | side panel"},
      {"exportButton > the entry", "outside"},
      {"exportButton > export-run", "outside"},
      {"menuExport", "outside"},
      {"report-csv-*", "outside"},
      {"importChooseFile", "outside"},
      // Bookings: a booking's actions, a new booking and the rules.
      {"booking-actions-{}", "menu"},
      {"booking-actions-{} > the entry", "POST /bookings/{id}/seat | POST /bookings/{id}/complete | POST /bookings/{id}/cancel | POST /bookings/{id}/no-show | dialog"},
      {"booking-actions-{} > the entry > booking-submit", "PATCH /bookings/{id}"},
      {"the first row of \"bookings-table\"", "dialog"},
      {"the first row of \"bookings-table\" > booking-submit", "PATCH /bookings/{}"},
      {"bookings-new", "dialog"},
      {"bookings-settings", "dialog"},
      {"bookings-settings > settings-save", "PUT /bookings/settings"},
      {"bookingEditRules", "dialog"},
      {"bookingEditRules > bookingSave", "PUT /bookings/settings"},
      // Customers and loyalty members.
      {"customers-add", "dialog"},
      {"the first row of \"customersTable\"", "side panel"},
      {"the first row of \"membersTable\"", "side panel"},
      {"customerEdit", "dialog"},
      {"customerMerge", "dialog"},
      {"loyaltySignUpShow", "dialog"},
      {"qrOpenShort", "outside"},
      // Discounts.
      {"the first row of \"discountsTable\"", "dialog"},
      {"DashIconButton in tableGrid", "dialog"},
      {"the first row of \"discountsTable\" > discountSave", "PATCH /discounts/{}"},
      {"DashIconButton in tableGrid > discountSave", "PATCH /discounts/{}"},
      // The floor.
      {"floor-fulfil-{}", "dialog"},
      // Stock: counts, ingredients, purchasing, settings, today, transfers, waste.
      {"counts-start", "dialog"},
      {"counts-start > count-scope-start", "POST /stocktakes/branches/{}"},
      {"counts-report-{}", "dialog"},
      {"the first row of \"counts-table\"", "dialog"},
      {"the first row of \"ingredients-table\"", "side panel"},
      // The branch's open count is shown in place of a new one.
      {"ingredient-drawer-count", "POST /stocktakes/branches/{} | page /inventory/counts"},
      {"ingredient-drawer-edit", "dialog"},
      {"ingredient-drawer-edit > ingredient-save", "PATCH /inventory/orgs/{}/catalog/{}"},
      {"ingredient-drawer-par-save", "PUT /inventory/branches/{}/stock/{}/par"},
      {"ingredient-drawer-recipes", "page /menu/items"},
      {"po-menu-{}", "menu"},
      {"po-menu-{} > the entry", "POST /purchasing/orders/{id}/cancel | dialog"},
      {"receive-submit", "POST /purchasing/orders/{}/receive"},
      {"po-receive-{}", "dialog"},
      {"the first row of \"po-table\"", "dialog"},
      {"purchasing-new-order", "dialog"},
      {"reorder-create-{n}", "dialog"},
      {"today-create-po-{}-{}", "dialog"},
      {"po-submit", "POST /purchasing/branches/{}/orders"},
      {"inv-category-packaging-{}", "PATCH /inventory/orgs/{}/categories/{id}"},
      {"inv-settings-save", "PUT /inventory/orgs/{}/settings"},
      {"today-log-waste", "dialog"},
      {"waste-record", "dialog"},
      {"today-receive-{}", "dialog"},
      {"today-view-all", "page /inventory/ingredients"},
      {"the first row of \"transfers-table\"", "side panel"},
      {"transfers-new", "dialog"},
      {"transfer-step-cancel", "dialog"},
      {"transfer-step-cancel > transfer-close-submit", "POST /inventory/transfers/{}/cancel"},
      {"transfer-step-edit", "dialog"},
      {"transfer-step-edit > transfer-save", "PATCH /inventory/transfers/{}"},
      // The menu and the offers.
      {"the first row of \"combosTable\"", "page /menu/combos/{}"},
      {"pageBack", "page *"},
      {"groupUsage-{}", "dialog"},
      {"item-menu-{}", "menu"},
      {"item-menu-{} > the entry", "page /menu/items/{id} | page /menu/combos/{id} | dialog"},
      // Orders: a row opens its sheet, whose void asks for a reason and sends it.
      {"the first row of \"ordersTable\"", "side panel"},
      {"order-sheet-void", "dialog"},
      {"order-sheet-void > void-submit", "POST /orders/{}/void"},
      {"orders-exclude-trigger", "popup"},
      // Reports.
      {"the first row of \"bundlesTable\"", "dialog"},
      // Settings: delivery zones, kitchen stations.
      {"zonesNew", "dialog"},
      {"DashButton in zonesEmpty", "dialog"},
      {"zoneSave", "POST /delivery/zones | PATCH /delivery/zones/{}"},
      {"kitchenDelete-{}", "DELETE /kitchen/stations/{id}"},
      {"kitchenEdit-{}", "dialog"},
      {"kitchenEdit-{} > stationSave", "PATCH /kitchen/stations/{id}"},
      {"the first row of \"kitchenStationsTable\"", "dialog"},
      {"the first row of \"kitchenStationsTable\" > stationSave", "PATCH /kitchen/stations/{}"},
      {"kitchenNewStation", "dialog"},
      {"kitchenNewStation > stationSave", "POST /kitchen/stations"},
      // The team: approvals and requests decide, the others open their dialogs.
      {"approve-c|{}", "PATCH /staff/attendance/{id}/cover"},
      {"reject-c|{}", "PATCH /staff/attendance/{id}/cover"},
      {"approve-t|{}", "PATCH /staff/attendance/{id}/overtime"},
      {"reject-t|{}", "PATCH /staff/attendance/{id}/overtime"},
      {"approve-o|{}", "PATCH /staff/open-shifts/{id}/decision"},
      {"reject-o|{}", "PATCH /staff/open-shifts/{id}/decision"},
      {"approve-q|{}", "PATCH /staff/requests/{id}/decision"},
      {"reject-q|{}", "dialog"},
      {"reject-q|{} > reject-submit", "PATCH /staff/requests/{id}/decision"},
      {"request-approve-{}", "PATCH /staff/requests/{id}/decision"},
      {"request-reject-{}", "dialog"},
      {"request-reject-{} > reject-submit", "PATCH /staff/requests/{id}/decision"},
      {"request-cancel-{}", "dialog"},
      {"request-cancel-{} > cancel-request-submit", "PATCH /staff/requests/{id}/decision"},
      {"attendance-add", "dialog"},
      {"employeesAdd", "dialog"},
      {"employeesDepartments", "dialog"},
      {"employeesImport", "dialog"},
      {"team-import", "dialog"},
      {"the first row of \"employeesTable\"", "dialog"},
      {"the first row of \"employeesTable\" > employeeSave", "PUT /staff/employees/{}"},
      {"punch-{}", "dialog"},
      {"team-add-employee", "dialog"},
      {"team-expense", "dialog"},
      {"team-pay-line", "dialog"},
      // Tills: a row opens its report, its menu forces a close or deletes.
      {"the first row of \"tills-table\"", "side panel"},
      {"till-actions-{}", "menu"},
      {"till-actions-{} > the entry", "POST /tills/{id}/force-close | DELETE /tills/{id} | side panel | dialog"},
      {"open-till", "dialog"},
      {"open-till > open-till-submit", "POST /tills/branches/{}/open"},
      // The users: their dialog stands in the page's address.
      {"users-new", "dialog"},
      {"user-edit-{}", "dialog"},
      {"user-edit-{} > user-submit", "PATCH /users/{id}"},
      {"the first row of \"users-table\"", "dialog"},
      {"the first row of \"users-table\" > user-submit", "PATCH /users/{}"},
  };
  return rows;
}

}  // namespace palvo::app::testing
