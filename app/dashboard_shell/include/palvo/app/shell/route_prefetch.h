#pragma once
// Warming a page before it opens: the routes that declare a warm-up get it
// called with a DashPrefetcher when the user shows the intent to open them
// (pointer rest, press or focus on a link). Also the shell's cross-area
// openers, which boot installs until the areas that own the sheets do.
// UI thread only.

#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/shell/routes.h"

#include <map>
#include <string>

namespace palvo::app::shell {

// Full path -> warm-up, for the routes marked for prefetch whose area
// registered one; in area and route order (a later route of the same path wins).
struct RoutePrefetches {
  std::map<std::string, RoutePrefetchHook> hooks;
};
RoutePrefetches route_prefetches(const std::vector<DashArea>& areas, const RoutePrefetchHooks& hooks);
extern Provider<RoutePrefetches> routePrefetchesProvider;

// Warms the page of `location`: a moved path is warmed at its new place; the
// path is compared exactly after normalising (query and fragment play no
// part, so a detail page's own location never matches a route pattern).
// Returns at once, true when a warm-up was started.
bool prefetch_route(Container& container, const std::string& location);

// The shell's openers: the add-employee dialog (the customer and order
// sheets are set by their own areas' installs).
AreaOpeners shell_area_openers();

}  // namespace palvo::app::shell
