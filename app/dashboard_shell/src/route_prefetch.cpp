#include "palvo/app/shell/route_prefetch.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/setup.h"

#include "palvo/app/listmem/list_memory.h"

namespace palvo::app::shell {

RoutePrefetches route_prefetches(const std::vector<DashArea>& areas, const RoutePrefetchHooks& hooks) {
  RoutePrefetches out;
  for (const auto& [path, route] : flatten_routes(areas)) {
    if (!route->prefetch) continue;
    if (const auto* hook = hooks.find(path)) out.hooks[path] = *hook;
  }
  return out;
}

Provider<RoutePrefetches> routePrefetchesProvider("routePrefetchesProvider", [](Ref& ref) {
  return route_prefetches(ref.watch(dashAreasProvider), *ref.watch(routePrefetchHooksProvider));
});

bool prefetch_route(Container& container, const std::string& location) {
  Location target = Location::parse(location);
  if (auto moved = resolve_legacy_redirect(target)) target = *moved;
  const auto prefetches = container.read(routePrefetchesProvider);
  auto it = prefetches.hooks.find(normalize_path(target.path));
  if (it == prefetches.hooks.end() || !it->second) return false;
  it->second(DashPrefetcher(container), prefetch_scope(container));
  return true;
}

AreaOpeners shell_area_openers() {
  AreaOpeners o;
  // The customer and order sheets are their areas' own: each area's install
  // sets the opener that shows its sheet over the current screen.
  //
  // The warm-up loads what the dialog shows first: the users it may link and,
  // for a payroll editor, the pay rules its salary calculator works with.
  o.add_employee = AddEmployeeOpener{"qrc:/qt/qml/Palvo/Team/AddEmployeeDialog.qml", [](Container& c) {
                                       dash_warm(c, staffLinkableUsersProvider);
                                       if (c.read(authzProvider).can_everywhere("hr.payroll.edit"))
                                         dash_warm(c, staffAttendanceSettingsProvider);
                                     }};
  return o;
}

}  // namespace palvo::app::shell
