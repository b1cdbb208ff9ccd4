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

// Builds the world the table's actions run in: a PeopleWorld whose user is the owner persona, with
// that persona's capability list and the one capability named by `without` handed over together.
// The world is held by a shared_ptr that goes into guard_world and into the settle lambda, so it
// lives as long as either does. floor_first_table later casts it back out of `keep`, which is why
// a PeopleWorld has to go in here.
GuardWorld people_world(const std::string& without) {
  auto w = std::make_shared<PeopleWorld>();
  keep_files(*w->container);
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without,
                     mock::persona_user_id(mock::Persona::owner));
  auto counts = guard_count(*w->container, w->server, w->notices);
  // The same branch that floor_first_table filters by. Change one without the other and the table
  // rows would name a table of a branch the page isn't showing.
  w->branch(mock::SeedIds::heliopolis());
  return guard_world(w, w->container, counts, [w] { w->settle(); });
}

// The first of the shown day's bookings that is still to come.
QVariantList a_booking(QObject& vm, GuardWorld&) {
  // The loop has no upper bound of its own: it ends at the first confirmed row or at the first
  // index with no valid id. With statuses seated, confirmed, row 0 is passed over and row 1's id
  // is returned.
  for (int i = 0;; ++i) {
    const QVariant id = guard_row(vm, "rows", "id", i);
    // With no confirmed booking the list still holds one empty id, so the action is called with
    // the one argument it takes.
    if (!id.isValid()) return {QString()};
    if (guard_row(vm, "rows", "status", i) == "confirmed") return {id};
  }
}

// The floor's first section, table and transfer, as the page lists them.
QString floor_section_id(QObject& vm) {
  for (const QVariant& chip : vm.property("chips").toList()) {
    const QString id = chip.toMap().value("id").toString();
    // Passes over chips that stand for no single section: with ids "", "__unassigned__", "s1" the
    // result is "s1".
    if (!id.isEmpty() && id != "__unassigned__") return id;
  }
  // An empty id matters to saveSection: the table pairs it with floor.layout.create, so the
  // renaming row, which is about floor.layout.edit, relies on a section being found here.
  return {};
}
const mock::Row* floor_first_table(GuardWorld& g) {
  // An unchecked cast: it holds only for a GuardWorld made by people_world, which keeps a
  // PeopleWorld.
  auto& w = *static_cast<PeopleWorld*>(g.keep.get());
  for (const auto& t : w.db->table("floor_tables").view()) {
    // A row without a branch_id gives an empty optional, which never equals the wanted branch, so
    // it is passed over.
    if (mock::text_of(t, "branch_id") == std::optional<std::string>(mock::SeedIds::heliopolis())) return &t;
  }
  return nullptr;
}
QVariantList floor_copy(QObject& vm, GuardWorld&) {
  QString text;
  // The call finds the method by name and its result isn't checked: if copyText were renamed, the
  // text would just stay empty.
  QMetaObject::invokeMethod(&vm, "copyText", Q_RETURN_ARG(QString, text));
  return {text};
}
QVariantList floor_section(QObject& vm, GuardWorld&) { return {floor_section_id(vm)}; }
// A section's own id with a new name makes saveSection a rename; the table's "Terrace" row sends
// an empty id for a new section.
QVariantList floor_section_renamed(QObject& vm, GuardWorld&) { return {floor_section_id(vm), QString("Garden")}; }
// The returned function keeps the bare pointer, not a copy of the text, and runs after this call
// has ended. The value must therefore outlive the table, as the literals "Z9" and "7" do; a
// pointer into a temporary string would not.
std::function<QVariantList(QObject&, GuardWorld&)> floor_table_with(const char* value) {
  return [value](QObject&, GuardWorld& g) -> QVariantList {
    const mock::Row* t = floor_first_table(g);
    return {QString::fromStdString(t ? mock::text_of(*t, "id").value_or("") : ""), QString(value)};
  };
}
// Picks a shape the table doesn't have, so the patch is a real change: a circle becomes "rect",
// and a table of another shape, or with none stored, becomes "circle".
QVariantList floor_table_reshaped(QObject&, GuardWorld& g) {
  const mock::Row* t = floor_first_table(g);
  if (!t) return {QString(), QString()};
  const bool round = mock::text_of(*t, "shape") == std::optional<std::string>("circle");
  return {QString::fromStdString(mock::text_of(*t, "id").value_or("")), QString(round ? "rect" : "circle")};
}
// The list has one element even when there are no transfers, which lets floor_transfer_to_table
// call front() on it without a check.
QVariantList floor_transfer(QObject& vm, GuardWorld&) {
  const QVariantList transfers = vm.property("transfers").toList();
  return {transfers.isEmpty() ? QString() : transfers.front().toMap().value("id").toString()};
}
QVariantList floor_transfer_to_table(QObject& vm, GuardWorld& g) {
  const QString id = floor_transfer(vm, g).front().toString();
  QVariantList candidates;
  // The candidates are asked for by transfer id, so the transfer has to be found first. If there
  // are none, the second argument is an empty id.
  QMetaObject::invokeMethod(&vm, "candidates", Q_RETURN_ARG(QVariantList, candidates), Q_ARG(QString, id));
  return {id, candidates.isEmpty() ? QString() : candidates.front().toMap().value("id").toString()};
}

// Each class gives two strings naming its methods that have no row, then a row for each action.
// `.enabled` names the property that mirrors the right; `.args` holds fixed values, while
// `.args_from` looks up ids in the running world. saveSection has two rows because creating and
// renaming need different capabilities. In `.before` the order counts: paste turns editing on,
// selects all and copies, so there is something to paste.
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
          "followLink previousDay nextDay goToday warmDay warmSettings warmNew warmBooking tick retry retryTables",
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
          "flush tick reloadLayout toggleEditing startSectionDraft",
          // The page checks no right of its own: every write goes out and the
          // service refuses it with its reason.
          {{.method = "addTable", .capability = "floor.layout.create", .args = {QString("T90"), QString("4"), QString("rect"), QString()}},
           {.method = "paste",
            .capability = "floor.layout.create",
            .before = {guard_call("toggleEditing"), guard_call("selectAll"), guard_call("copy")}},
           {.method = "pasteText",
            .capability = "floor.layout.create",
            .before = {guard_call("toggleEditing"), guard_call("selectAll")},
            .args_from = floor_copy},
           {.method = "deleteSelection",
            .capability = "floor.layout.delete",
            .before = {guard_call("toggleEditing"), guard_call("selectAll")}},
           {.method = "removeSection", .capability = "floor.layout.delete", .args_from = floor_section},
           {.method = "saveSection", .capability = "floor.layout.create", .args = {QString(), QString("Terrace")}},
           {.method = "saveSection", .capability = "floor.layout.edit", .args_from = floor_section_renamed},
           {.method = "patchLabel", .capability = "floor.layout.edit", .args_from = floor_table_with("Z9")},
           {.method = "patchSeats", .capability = "floor.layout.edit", .args_from = floor_table_with("7")},
           {.method = "patchShape",
            .capability = "floor.layout.edit",
            .before = {guard_call("toggleEditing")},
            .args_from = floor_table_reshaped},
           {.method = "fulfil", .capability = "floor.transfers.edit", .args_from = floor_transfer_to_table},
           {.method = "cancelTransfer", .capability = "floor.transfers.edit", .args_from = floor_transfer}}),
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
  // people_world is passed uncalled, so the check can build a world for whichever capability it
  // takes away.
  check_actions(people_table(), people_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::people
