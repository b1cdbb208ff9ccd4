#pragma once
// The application's one API facade, over the transport chain built at boot.

#include "palvo/api/dashboard_api.h"
#include "palvo/app/state/container.h"

#include <memory>

namespace palvo::app {

// A facade over transportProvider's transport; a new transport gives a new
// facade, whose clients are created again on first use.
extern Provider<std::shared_ptr<palvo::api::DashboardApi>> apiProvider;

}  // namespace palvo::app
