#include "palvo/app/admin/admin_area.h"

#include "shared/access_data.h"

namespace palvo::app::admin {

AreaModule area_module() {
  AreaModule m;
  m.id = "admin";
  m.pages = {{"/access/roles", "qrc:/qt/qml/Palvo/Admin/AdminRolesPage.qml"}};
  m.warm_ups = {{"/access/roles", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_roles(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_admin");
  m.capabilities = {"staff.permissions.read", "staff.roles.manage"};
  return m;
}

}  // namespace palvo::app::admin
