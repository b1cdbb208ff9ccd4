// Every action of the home page's view-model is listed: it only reads again
// and sets a hint aside, so none needs a capability and none is run here.
#include "home_model.h"

#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

namespace palvo::app::overview {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;

TEST(HomeActions, EveryActionIsListed) {
  palvo::qml::register_palvo_dashboard_overview();
  const std::vector<GuardClass> table = {
      guard_class<HomeModel>("", "retry retryPayments retryBranches retryTrend retryMargin retryDelivery dismissNudge"),
  };
  check_actions(table, [](const std::string&) -> GuardWorld {
    ADD_FAILURE() << "the home page has no action to run";
    return {};
  }, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::overview
