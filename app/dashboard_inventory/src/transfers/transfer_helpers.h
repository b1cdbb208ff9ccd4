#pragma once
// The reads and small helpers the transfer view-models share (the list, the
// replenishment, the transfer dialog and the receive dialog), kept once here
// so that the area's sources can be compiled together.

#include "shared/inventory_providers.h"
#include "shared/stock_rules.h"

#include "palvo/api/inventory_api.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/state/container.h"

#include <QString>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace palvo::app::inventory {

// Keyed "branch|direction|status", direction and status empty for none.
extern FutureProvider<std::vector<api::StockTransfer>> transfersProvider;

// Keyed "org|from|to", the instants in ISO text.
extern FutureProvider<std::vector<api::TransferDifferenceRow>> transferDifferencesProvider;

extern FutureProvider<std::vector<api::TransferLocation>> transferLocationsProvider;

// Keyed "warehouse|branch".
extern FutureProvider<std::vector<api::ReplenishmentRow>> replenishmentProvider;

inline QString tq(const std::string& v) { return QString::fromStdString(v); }

// Thousandths of a unit, as the native rules compare quantities (halves away
// from zero; not-a-number is 0, beyond the range saturates).
inline int64_t milli(double x) { return rules::milli(x); }

inline std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

inline std::string qty_unit(const DashFormat& f, double q, const std::string& unit) { return qty_with_unit(f, q, unit); }

inline const std::vector<std::string>& transfer_prefixes() { return stock_prefixes(); }

}  // namespace palvo::app::inventory
