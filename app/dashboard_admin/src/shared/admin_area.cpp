#include "palvo/app/admin/admin_area.h"

#include "branches/branches_models.h"
#include "orgs/orgs_models.h"
#include "shared/access_data.h"

#include "palvo/app/services/query_cache.h"

namespace palvo::app::admin {

AreaModule area_module() {
  AreaModule m;
  m.id = "admin";
  m.pages = {{"/orgs", "qrc:/qt/qml/Palvo/Admin/AdminOrgsPage.qml"},
             {"/devices", "qrc:/qt/qml/Palvo/Admin/AdminDevicesPage.qml"},
             {"/branches", "qrc:/qt/qml/Palvo/Admin/AdminBranchesPage.qml"},
             {"/access/users", "qrc:/qt/qml/Palvo/Admin/AdminUsersPage.qml"},
             {"/access/roles", "qrc:/qt/qml/Palvo/Admin/AdminRolesPage.qml"}};
  m.warm_ups = {{"/orgs", [](const DashPrefetcher& warm, const PrefetchScope&) { prefetch(warm.container(), adminOrgsProvider); }},
                {"/branches",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   const std::string org = scope.org_id.value_or("");
                   if (!org.empty()) prefetch(warm.container(), adminBranchesProvider, org);
                 }},
                {"/access/users",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_users(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/access/roles", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_roles(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_admin");
  m.capabilities = {"staff.permissions.read", "staff.roles.manage", "staff.users.read", "staff.users.create",
                    "staff.users.edit",       "staff.users.delete", "staff.permissions.edit", "branches.create", "branches.edit", "branches.delete", "org.settings.edit"};
  return m;
}

}  // namespace palvo::app::admin
