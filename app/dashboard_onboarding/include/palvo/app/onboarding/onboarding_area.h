#pragma once
// The first-run checklist of a new organisation, on "/onboarding".

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::onboarding {

AreaModule area_module();

}  // namespace palvo::app::onboarding
