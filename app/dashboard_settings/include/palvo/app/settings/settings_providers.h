#pragma once
// The settings area's shared reads.

#include "palvo/api/orgs_api.h"
#include "palvo/app/state/container.h"

#include <string>
#include <vector>

namespace palvo::app::settings {

// The key the public links editor and the brand writes post so that every
// reader of the organisation's brand reads again.
inline constexpr const char* kOrgBrandKey = "org-brand";

// The organisation record by id, read again after a brand write.
extern FutureProvider<api::Org> orgBrandProvider;

// The organisation's public links page settings, read again after a save.
extern FutureProvider<api::LinksPageSettings> linksPageProvider;
// The public links page as customers see it (the editor's preview).
extern FutureProvider<api::PublicLinksPage> publicLinksProvider;
// What a links page save makes stale: the settings, the public page and the brand.
std::vector<std::string> links_saved_paths(const std::string& org_id);

// Warms the brand of the organisation (nothing without one).
void prefetch_brand(Container& container, const std::string& org_id);
// Warms the links page settings and the public page of the organisation.
void prefetch_links(Container& container, const std::string& org_id);

}  // namespace palvo::app::settings
