/*
 * Builds the shared DashboardApi over the watched transport, so a replaced transport gives a new
 * client.
 */
#include "palvo/app/services/api_provider.h"

#include "palvo/app/services/providers.h"

namespace palvo::app {

Provider<std::shared_ptr<palvo::api::DashboardApi>> apiProvider("apiProvider", [](Ref& ref) {
  return std::make_shared<palvo::api::DashboardApi>(ref.watch(transportProvider));
});

}  // namespace palvo::app
