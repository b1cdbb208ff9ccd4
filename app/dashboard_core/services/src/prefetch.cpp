/*
 * Takes a snapshot of the current org and branch for prefetching, and provides the one shared
 * hooks object routes use for it.
 */
#include "palvo/app/services/prefetch.h"

#include "palvo/app/services/scope.h"

namespace palvo::app {

PrefetchScope prefetch_scope(Container& container) {
  PrefetchScope s;
  s.org_id = container.read(orgIdProvider);
  s.branch_id = container.read(scopeProvider).branch_id;
  return s;
}

Provider<std::shared_ptr<RoutePrefetchHooks>> routePrefetchHooksProvider("routePrefetchHooksProvider", [](Ref&) {
  return std::make_shared<RoutePrefetchHooks>();
});

}  // namespace palvo::app
