/*
 * Reads an organisation through the API and turns refresh requests into invalidations. Paths on
 * the realtime bus tie the two together, so a path built here must match the one a read watches.
 */
#include "onb_providers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

namespace palvo::app::onboarding {

FutureProvider<api::Org> onbOrgProvider(
    "onbOrgProvider",
    [](Ref& ref) -> Future<api::Org> {
      web_cache(ref);
      const std::string org = ref.key();
      ref.watch(realtimeEpochProvider, "/orgs/" + org);
      return ref.read(apiProvider)->orgs().get_org(org);
    },
    /*auto_dispose=*/true);

std::string onb_status_path(const std::string& org_id) { return "/orgs/" + org_id + "/onboarding"; }

void refresh_status(Container& container, const std::string& org_id) {
  container.read(realtimeBusProvider)->invalidate({onb_status_path(org_id)});
}

// The bus path makes onbOrgProvider read again; currentOrgProvider is invalidated directly.
void refresh_org(Container& container, const std::string& org_id) {
  container.read(realtimeBusProvider)->invalidate({"/orgs/" + org_id});
  container.invalidate(currentOrgProvider);
}

}  // namespace palvo::app::onboarding
