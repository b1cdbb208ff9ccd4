#include "core_start.h"

#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/i18n/loading.h"

namespace palvo::app {

Future<StartedCore> start_core_through_bridge(const CoreConfig& config, int64_t recent_window_ms) {
  return start_core(config).then([recent_window_ms](const PalvoBridgeImpl& started) {
    auto bridge = std::make_shared<PalvoBridgeImpl>(started);
    auto cache = std::make_shared<OfflineCacheImpl>(bridge->offline_cache(recent_window_ms));
    return StartedCore{bridge, bridge, cache};
  });
}

std::shared_ptr<ExportGateway> core_export_gateway() {
  return std::make_shared<CoreExportGateway>(
      bridge_core_xlsx(), [](const std::optional<std::string>& url) { return export_logo(url, qt_asset_reader()); });
}

}  // namespace palvo::app
