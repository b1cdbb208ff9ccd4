#pragma once
// How one feature area opens another area's sheet or dialog without depending
// on it: the customer sheet, the order sheet and the add-employee dialog, each
// an "open" action and a "warm" action (the reads it shows, started ahead).
// Empty unless boot installs them; a caller offers the action only when its
// opener is there.

#include "palvo/app/state/container.h"

#include <functional>
#include <optional>
#include <string>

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

struct AreaOpeners {
  std::optional<CustomerSheetOpener> customer_sheet;
  std::optional<OrderSheetOpener> order_sheet;
  std::optional<AddEmployeeOpener> add_employee;
};

extern Provider<AreaOpeners> areaOpenersProvider;

}  // namespace palvo::app
