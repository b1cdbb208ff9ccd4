#pragma once
// The settings area's shared reads.

#include "palvo/api/orgs_api.h"
#include "palvo/app/state/container.h"

#include <string>

namespace palvo::app::settings {

// The key the public links editor and the brand writes post so that every
// reader of the organisation's brand reads again.
inline constexpr const char* kOrgBrandKey = "org-brand";

// The organisation record by id, read again after a brand write.
extern FutureProvider<api::Org> orgBrandProvider;

// Warms the brand of the organisation (nothing without one).
void prefetch_brand(Container& container, const std::string& org_id);

}  // namespace palvo::app::settings
