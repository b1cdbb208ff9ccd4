#pragma once
// The native core as boot starts it: through the bridge, whose bridge object
// serves the API and session ports itself and whose offline cache serves the
// cache port.

#include "palvo/app/boot.h"
#include "palvo/app/export/gateways.h"

#include <memory>

namespace palvo::app {

// Starts the native core through the bridge and opens its offline cache.
Future<StartedCore> start_core_through_bridge(const CoreConfig& config, int64_t recent_window_ms);

// The native core's workbook writer and reader, through the bridge; a
// workbook carries the organisation's logo or, without one it can fetch, the
// product's own lockup shipped with the program.
std::shared_ptr<ExportGateway> core_export_gateway();

}  // namespace palvo::app
