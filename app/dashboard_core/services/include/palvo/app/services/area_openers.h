#pragma once
// How one feature area opens another area's sheet or dialog without depending
// on it: the customer sheet, the order sheet, the add-employee dialog and the
// setup dialogs (a menu item, a branch, an account), each an "open" action (or
// the dialog's QML address) and a "warm" action (the reads it shows, started
// ahead). Empty unless boot or the owning area's install sets them; a caller
// offers the action only when its opener is there.

#include "palvo/app/state/container.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace palvo::app {

struct CustomerSheetOpener {
  // (container, customer id, read-only, branch id or none)
  std::function<void(Container&, const std::string&, bool, const std::optional<std::string>&)> open;
  // (container, customer id, branch id or none)
  std::function<void(Container&, const std::string&, const std::optional<std::string>&)> warm;
};

struct OrderSheetOpener {
  std::function<void(Container&, const std::string& order_id)> open;
  std::function<void(Container&, const std::string& order_id)> warm;
};

struct AddEmployeeOpener {
  // The add-employee dialog's QML address. The screen that offers it opens it
  // in place, over itself, with `forUser` set to the dashboard user to link.
  std::string dialog;
  std::function<void(Container&)> warm;
};

// A dialog that sets up part of an organisation: its QML address (the screen
// that offers it loads it in place, over itself) and the reads it shows
// first, started ahead for that organisation (none when it reads nothing ahead).
struct SetupDialogOpener {
  std::string dialog;
  std::function<void(Container&, const std::string& org_id)> warm;
};

struct AreaOpeners {
  std::optional<CustomerSheetOpener> customer_sheet;
  std::optional<OrderSheetOpener> order_sheet;
  // The QML addresses of the customer sheet and of the order sheet, which a
  // screen opens in place, over itself, so the user stays where they were
  // (empty until the owning area sets it; the screen then uses the opener).
  std::string customer_sheet_view;
  std::string order_sheet_view;
  std::optional<AddEmployeeOpener> add_employee;
  // The menu's item dialog: a new item, or the one `itemId` names.
  std::optional<SetupDialogOpener> item_dialog;
  // The administration's branch dialog and account dialog (`subject` says which record).
  std::optional<SetupDialogOpener> branch_dialog;
  std::optional<SetupDialogOpener> user_dialog;
};

extern Provider<AreaOpeners> areaOpenersProvider;

// A sheet an opener asks the window to show over the current screen: its QML
// address, the id its show() takes and the properties it is made with. The
// window's sheet host shows one at a time; a newer request replaces the sheet
// shown. `serial` numbers the requests (0: none yet).
struct SheetRequest {
  std::string view;
  std::string id;
  std::map<std::string, std::variant<bool, std::string>> properties;
  int serial = 0;
  bool operator==(const SheetRequest&) const = default;
};

class SheetRequestsNotifier final : public Notifier<SheetRequest> {
 public:
  SheetRequest build(Ref&) override { return {}; }
  // Asks for the sheet; nothing when it has no address or no id. The request
  // is lost when no window listens (a screen being torn down, a test).
  void open(SheetRequest request);
};

extern NotifierProvider<SheetRequestsNotifier> sheetRequestsProvider;

// An area's install: sets its own openers over those set before it (read
// before, the openers would keep their old value).
void add_area_openers(Container& container, std::function<void(AreaOpeners&)> add);

// Starts the reads of a setup dialog ahead, when there is one.
void warm_setup_dialog(Container& container, const std::optional<SetupDialogOpener>& opener, const std::string& org_id);

}  // namespace palvo::app
