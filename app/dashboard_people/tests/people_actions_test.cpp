// Every action of the customers, bookings and floor screens, run over the
// people demo for a user who lacks the action's capability, acts or says why:
// its request goes out and the service's refusal is shown, or its control is
// disabled by the right the screen checks.
#include "bookings/booking_dialog_model.h"
#include "bookings/booking_settings_model.h"
#include "bookings/bookings_models.h"
#include "customers_models.h"
#include "floor/floor_models.h"
#include "loyalty/leave_programme_model.h"
#include "loyalty/points_adjust_model.h"
#include "merge/merge_model.h"
#include "people_harness.h"

#include "palvo/app/mock/personas.h"
#include "palvo/testing/app/action_guard.h"
#include "palvo/testing/app/kept_files.h"

#include <gtest/gtest.h>

namespace palvo::app::people {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using people::testing::PeopleWorld;

GuardWorld people_world(const std::string& without) {
  auto w = std::make_shared<PeopleWorld>();
  keep_files(*w->container);
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without,
                     mock::persona_user_id(mock::Persona::owner));
  auto counts = guard_count(*w->container, w->server, w->notices);
  w->branch(mock::SeedIds::heliopolis());
  return guard_world(w, w->container, counts, [w] { w->settle(); });
}

// The first of the shown day's bookings that is still to come.
QVariantList a_booking(QObject& vm, GuardWorld&) {
  for (int i = 0;; ++i) {
    const QVariant id = guard_row(vm, "rows", "id", i);
    if (!id.isValid()) return {QString()};
    if (guard_row(vm, "rows", "status", i) == "confirmed") return {id};
  }
}

std::vector<GuardClass> people_table() {
  return {
      guard_class<BookingDialogModel>(
          "", "open chooseSlot useCustomTime toggleTable warmSection",
          // The dialog checks no right of its own: the service decides on the booking.
          {{.method = "submit",
            .capability = "bookings.create",
            // The refusal is told under the form, and only there.
            .said = "formError",
            .before = {guard_call("open", {QString(), QString("2026-10-09")}), guard_set("name", "Salma Fathy"),
                       guard_set("phone", "01001234567"), guard_set("party", "2"), guard_set("customTime", "13:30"),
                       guard_call("useCustomTime")}}}),
      guard_class<BookingSettingsModel>(
          "numberKeys", "setFlag setNumber setSlot setDayOpen setDayTimes removeBlackout addBlackout retry",
          {{.method = "save", .capability = "bookings.edit"}}),
      guard_class<BookingsPageModel>(
          "dayAfter queryOf locationWithout actionsFor isActive guestName",
          "followLink previousDay nextDay goToday warmDay warmSettings warmNew tick retry retryTables",
          {{.method = "seat", .capability = "bookings.edit", .args_from = a_booking},
           {.method = "complete", .capability = "bookings.edit", .args_from = a_booking},
           {.method = "noShow", .capability = "bookings.edit", .args_from = a_booking},
           {.method = "cancel", .capability = "bookings.edit", .args_from = a_booking},
           {.method = "exportDay", .capability = ""}}),
      guard_class<CustomerDialogModel>("", "start",
                                       {{.method = "submit", .capability = "customers.create", .enabled = "allowed"}}),
      guard_class<CustomerSheetModel>(
          "orderSheetView", "loadMoreBookings warmMoreBookings openOrder warmOrder retry retryAddresses retryBookings retryMember",
          {{.method = "erase", .capability = "customers.erase", .enabled = "canErase"}}),
      guard_class<CustomersPageModel>("sources queryOf locationWithout",
                                      "loadMore warmMore warmSource warmMembersOnly warmCustomer retry",
                                      {{.method = "exportAll", .capability = ""}}),
      guard_class<FloorPageModel>(
          "seatsError labelError sectionTableCount deletableCount candidates copyText",
          "setArea retry undo redo selectAll clearSelection nudge rotate align distribute fit zoomBy copy warmHistory "
          "flush tick reloadLayout",
          // The floor plan is drawn by those who may lay it out; others see it.
          {{.method = "toggleEditing", .capability = "floor.layout.edit", .enabled = "canEditLayout"},
           {.method = "addTable", .capability = "floor.layout.create", .enabled = "canAdd"},
           {.method = "paste", .capability = "floor.layout.create", .enabled = "canAdd"},
           {.method = "pasteText", .capability = "floor.layout.create", .enabled = "canAdd"},
           {.method = "deleteSelection", .capability = "floor.layout.delete", .enabled = "canDelete"},
           {.method = "removeSection", .capability = "floor.layout.delete", .enabled = "canDelete"},
           {.method = "saveSection", .capability = "floor.layout.edit", .enabled = "canEditLayout"},
           {.method = "patchLabel", .capability = "floor.layout.edit", .enabled = "canEditLayout"},
           {.method = "patchSeats", .capability = "floor.layout.edit", .enabled = "canEditLayout"},
           {.method = "patchShape", .capability = "floor.layout.edit", .enabled = "canEditLayout"},
           {.method = "fulfil", .capability = "floor.transfers.edit", .enabled = "canTransfer"},
           {.method = "cancelTransfer", .capability = "floor.transfers.edit", .enabled = "canTransfer"}}),
      guard_class<LeaveProgrammeModel>("", "",
                                       {{.method = "confirm", .capability = "loyalty.members.delete", .enabled = "allowed"}}),
      guard_class<MergeModel>("", "start warm pick",
                              {{.method = "submit", .capability = "customers.merge", .enabled = "allowed"}}),
      guard_class<PointsAdjustModel>("", "start",
                                     {{.method = "submit", .capability = "loyalty.points.adjust", .enabled = "allowed"}}),
  };
}

TEST(PeopleActions, EveryActionActsOrSaysWhy) {
  palvo::qml::register_palvo_dashboard_people();
  check_actions(people_table(), people_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::people
