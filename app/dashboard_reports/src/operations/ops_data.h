#pragma once
// The operations report's reads and the small rules its views share: the
// tellers and waiters of a branch (or of every branch) and the comparison of
// an organisation's branches over a period, the value-axis step of its bar
// charts and its whole-number format.

#include "palvo/api/menu_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// The items and add-ons sold, keyed "from\nid\nto" (a branch id or the every-branch id).
extern FutureProvider<std::vector<api::CombinedItemSalesRow>> opsItemsProvider;
extern FutureProvider<std::vector<api::AddonSalesRow>> opsAddonsProvider;
inline constexpr int64_t kOpsItemLimit = 50;
inline constexpr int64_t kOpsAddonLimit = 20;

// The sales report of a branch (or every branch), keyed "from\nid\nto", and
// "\n" + the left-out item ids joined by "," when any are left out of the
// items-sold count (`ops_sales_key`).
extern FutureProvider<api::BranchSalesReport> opsSalesProvider;
std::string ops_sales_key(const std::string& from, const std::string& id, const std::string& to,
                          const std::vector<std::string>& excluded);

// The organisation's menu items, keyed by the organisation id (the choices of
// the items left out of the items-sold count).
extern FutureProvider<std::vector<api::MenuItem>> opsMenuItemsProvider;

// The positive payment amounts of a report's revenue by method, largest first;
// none when the field is not an object, entries that are not positive numbers skipped.
std::vector<std::pair<std::string, int64_t>> ops_payment_slices(const Json& revenue_by_method);
// The words of a failed operations read: the service's code in its own words
// when there are words for it ("errors.codes." + code), else as any
// screen words it (error_message(): a refusal for lack of a right in the
// user's language, else the failure's message, else "errors.unknown").
std::string ops_error_text(const std::exception_ptr& error, const Words& words);

// A name in the language: its translation there when one is given and not empty, else the name.
std::string ops_name(const std::string& name, const Json& translations, const std::string& language);

// Keyed "from\nid\nto": the id is a branch id, or the every-branch id, for the
// tellers and waiters; an organisation id for the branches.
extern FutureProvider<std::vector<api::TellerStats>> opsTellersProvider;
extern FutureProvider<api::WaiterStatsReport> opsWaitersProvider;
extern FutureProvider<api::OrgComparisonReport> opsBranchesProvider;

// The tellers list asks for at most this many tellers.
inline constexpr int64_t kOpsTellerLimit = 50;

// The step of a bar chart's value axis (four steps from 0 to the top): a whole
// number from 1 to 10 for a quarter of the maximum in [1, 10), otherwise a
// multiple of half a power of ten; 1 for a maximum that is not above 0.
double ops_nice_step(double maximum, bool integer = false);

// A count or ratio as text: none counts 0; at most `max_dp` decimals.
std::string ops_num(const DashFormat& format, std::optional<double> value, int max_dp = 0, int min_dp = 0);

// The chart list of a ranking: the `limit` largest values first, ties in their given order.
struct OpsBar {
  std::string label;
  int64_t value = 0;
};
std::vector<OpsBar> ops_top_bars(std::vector<OpsBar> bars, size_t limit = 10);

}  // namespace palvo::app::reports
