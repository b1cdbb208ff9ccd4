/*
 * Reads an organisation's brand, links page settings and public links through cached providers
 * keyed by organisation id. Each provider watches the realtime epoch of its paths, and
 * links_saved_paths gives the paths that tie a save of the links to all three.
 */
#include "palvo/app/settings/settings_providers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

namespace palvo::app::settings {

FutureProvider<api::Org> orgBrandProvider("orgBrandProvider", [](Ref& ref) {
  const std::string org_id = ref.key();
  web_cache(ref);
  // This key is the same for every organisation and is the one links_saved_paths lists; the next
  // one carries the id.
  ref.watch(realtimeEpochProvider, std::string(kOrgBrandKey));
  ref.watch(realtimeEpochProvider, api::orgs_paths::get_org_key(org_id));
  return ref.read(apiProvider)->orgs().get_org(org_id);
});

FutureProvider<api::LinksPageSettings> linksPageProvider("linksPageProvider", [](Ref& ref) {
  const std::string org_id = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, "/orgs/" + org_id + "/links-page");
  return ref.read(apiProvider)->orgs().get_links_page(org_id);
});

FutureProvider<api::PublicLinksPage> publicLinksProvider("publicLinksProvider", [](Ref& ref) {
  const std::string org_id = ref.key();
  web_cache(ref, 60000);
  // The path has no organisation id, so a change of it concerns the public links of every id being
  // watched.
  ref.watch(realtimeEpochProvider, std::string("/public/orgs/links"));
  return ref.read(apiProvider)->orgs().public_org_links(org_id);
});

std::vector<std::string> links_saved_paths(const std::string& org_id) {
  return {"/orgs/" + org_id + "/links-page", "/public/orgs/links", kOrgBrandKey};
}

void prefetch_brand(Container& container, const std::string& org_id) {
  // Without an organisation there is no key to read by, so an empty id fetches nothing.
  if (!org_id.empty()) prefetch(container, orgBrandProvider, org_id);
}

void prefetch_links(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  prefetch(container, linksPageProvider, org_id);
  prefetch(container, publicLinksProvider, org_id);
}

}  // namespace palvo::app::settings
