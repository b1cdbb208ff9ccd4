// Every action of the shell's view-models is listed: the frame's navigation,
// scope and session actions, the sign-in and the public brand need no
// capability (none writes what a right guards), so none is run here.
#include "public_brand.h"
#include "shell_model.h"
#include "sign_in_model.h"

#include "palvo/app/shell/route_host.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

namespace palvo::app::shell {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;

TEST(ShellActions, EveryActionIsListed) {
  palvo::qml::register_palvo_dashboard_shell();
  const std::vector<GuardClass> table = {
      guard_class<DashRouteHost>("bucketValue", "setBucketValue"),
      guard_class<PublicBrand>("", "openSite"),
      guard_class<ShellModel>("isActive revealOffset",
                              "navigate replace back forward refresh retryPermissions signOut setBranch setPreset "
                              "chooseDays selectOrg toggleSidebar prefetch"),
      guard_class<SignInModel>("", "submit"),
  };
  check_actions(table, [](const std::string&) -> GuardWorld {
    ADD_FAILURE() << "the shell has no action to run";
    return {};
  }, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::shell
