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

namespace {
std::function<void(Container&)> go_to(std::string path) {
  return [path](Container& c) { c.notifier(routerLocationProvider).go(path); };
}
}  // namespace

AreaOpeners shell_area_openers() {
  AreaOpeners o;
  // The customers page opens the sheet its address names (read only when
  // asked; the membership under the caller's branch when one is given).
  o.customer_sheet = CustomerSheetOpener{
      [](Container& c, const std::string& id, bool read_only, const std::optional<std::string>& branch_id) {
        Location to;
        to.path = "/customers";
        to.query.push_back({"customer", id});
        if (read_only) to.query.push_back({"readOnly", "1"});
        if (branch_id && !branch_id->empty()) to.query.push_back({"branchId", *branch_id});
        c.notifier(routerLocationProvider).go(to.str());
      },
      [](Container& c, const std::string&, const std::optional<std::string>&) { prefetch_route(c, "/customers"); }};
  o.order_sheet = OrderSheetOpener{[open = go_to("/orders")](Container& c, const std::string&) { open(c); },
                                   [](Container& c, const std::string&) { prefetch_route(c, "/orders"); }};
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
