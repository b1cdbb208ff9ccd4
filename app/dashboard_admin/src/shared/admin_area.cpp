#include "palvo/app/admin/admin_area.h"

#include "shared/access_data.h"

namespace palvo::app::admin {

AreaModule area_module() {
  AreaModule m;
  m.id = "admin";
  m.pages = {{"/access/users", "qrc:/qt/qml/Palvo/Admin/AdminUsersPage.qml"},
             {"/access/roles", "qrc:/qt/qml/Palvo/Admin/AdminRolesPage.qml"}};
  m.warm_ups = {{"/access/users",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_users(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/access/roles", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_roles(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_admin");
  m.capabilities = {"staff.permissions.read", "staff.roles.manage", "staff.users.read", "staff.users.create",
                    "staff.users.edit",       "staff.users.delete", "staff.permissions.edit"};
  return m;
}

}  // namespace palvo::app::admin
