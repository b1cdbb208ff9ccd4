#pragma once
// The onboarding's own reads and refreshes.

#include "palvo/api/orgs_api.h"
#include "palvo/app/state/container.h"

#include <string>

namespace palvo::app::onboarding {

// The organisation record (family keyed by organisation id); reads again when
// "/orgs/<id>" is invalidated.
extern FutureProvider<api::Org> onbOrgProvider;

// "/orgs/<id>/onboarding": invalidating it reads the status again.
std::string onb_status_path(const std::string& org_id);
// Reads the status again.
void refresh_status(Container& container, const std::string& org_id);
// Reads the organisation again, here and in the frame's header.
void refresh_org(Container& container, const std::string& org_id);

}  // namespace palvo::app::onboarding
