#pragma once
// The native core as boot starts it: through the bridge, whose bridge object
// serves the API and session ports itself and whose offline cache serves the
// cache port.

#include "palvo/app/boot.h"

namespace palvo::app {

// Starts the native core through the bridge and opens its offline cache.
Future<StartedCore> start_core_through_bridge(const CoreConfig& config, int64_t recent_window_ms);

}  // namespace palvo::app
