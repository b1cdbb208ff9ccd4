// The transfer screens' reads: the transfers, the received differences, the places and the
// replenishment.

#include "transfers/transfer_models.h"
#include "transfers/transfer_helpers.h"

#include "shared/inventory_export.h"
#include "shared/inventory_providers.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace palvo::app::inventory {

namespace {

// Cuts at each '|' and keeps empty pieces, so n separators give n + 1 entries: "b1||" becomes
// {"b1", "", ""}. The providers below pick their fields by position and rely on this, so a field
// must not hold a '|' itself. An empty key gives one empty piece.
std::vector<std::string> split(const std::string& key) {
  std::vector<std::string> out;
  size_t a = 0;
  for (size_t b; (b = key.find('|', a)) != std::string::npos; a = b + 1) out.push_back(key.substr(a, b - a));
  out.push_back(key.substr(a));
  return out;
}

}  // namespace

// The key is "branch|direction|status". Both separators must be present even when nothing is
// filtered, because at(1) and at(2) throw on a shorter key.
FutureProvider<std::vector<api::StockTransfer>> transfersProvider("transfersProvider", [](Ref& ref) {
  web_cache(ref);
  const auto k = split(ref.key());
  // Only the branch part goes into the watched key, so the lists of one branch share it whatever
  // their direction and status.
  ref.watch(realtimeEpochProvider, api::inventory_paths::list_transfers_key(k.at(0)));
  // An empty field means no filter and is passed on as an absent value, not as an empty word.
  std::optional<std::string> dir = k.at(1).empty() ? std::nullopt : std::optional<std::string>(k.at(1));
  std::optional<api::TransferStatus> status;
  if (!k.at(2).empty()) status = api::TransferStatus::from_json(k.at(2));
  return ref.read(apiProvider)->inventory().list_transfers(k.at(0), dir, status);
});

// The key is "organisation|from|to". PeriodRange turns the two dates into instants, which are cast
// to microseconds for the call.
FutureProvider<std::vector<api::TransferDifferenceRow>> transferDifferencesProvider(
    "transferDifferencesProvider", [](Ref& ref) {
      web_cache(ref);
      const auto k = split(ref.key());
      ref.watch(realtimeEpochProvider, api::inventory_paths::transfer_differences_key(k.at(0)));
      const PeriodRange p{k.at(1), k.at(2)};
      return ref.read(apiProvider)->inventory().transfer_differences(
          k.at(0), std::chrono::time_point_cast<std::chrono::microseconds>(p.from_instant()),
          std::chrono::time_point_cast<std::chrono::microseconds>(p.to_instant()));
    });

// The key is a single field here, so it is used whole, without split.
FutureProvider<std::vector<api::TransferLocation>> transferLocationsProvider("transferLocationsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::inventory_paths::transfer_locations_key(ref.key()));
  return ref.read(apiProvider)->inventory().transfer_locations(ref.key());
});

// The key has two fields; the first alone names the watched epoch, and both go to the call.
FutureProvider<std::vector<api::ReplenishmentRow>> replenishmentProvider("replenishmentProvider", [](Ref& ref) {
  web_cache(ref);
  const auto k = split(ref.key());
  ref.watch(realtimeEpochProvider, api::inventory_paths::replenishment_key(k.at(0)));
  return ref.read(apiProvider)->inventory().replenishment(k.at(0), k.at(1));
});

}  // namespace palvo::app::inventory
