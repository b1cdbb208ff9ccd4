#pragma once
// The services' ports over the bridge client: conversions between the
// bridged records (Qt types) and the services' records, and QFuture results
// turned into the services' futures on the main thread.

#include "palvo/app/boot.h"

namespace palvo::app {

// Starts the native core through the bridge and opens its offline cache.
Future<StartedCore> start_core_through_bridge(const CoreConfig& config, int64_t recent_window_ms);

}  // namespace palvo::app
