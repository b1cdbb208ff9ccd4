/*
 * Builds the description of the administration area under the id "admin": its pages, the
 * prefetches tied to their paths, its text files, its capabilities and an install hook.
 * area_module() only fills in the module and returns it; the reads happen later, when a warm-up or
 * a dialog opener is called with a container. Warm-ups take the organisation from the
 * PrefetchScope they are given, while install adds the openers for the branch and user dialogs to
 * the container it receives.
 */
#include "palvo/app/admin/admin_area.h"

#include "branches/branches_models.h"
#include "orgs/orgs_models.h"
#include "review/review_model.h"
#include "shared/access_data.h"

#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"

namespace palvo::app::admin {

AreaModule area_module() {
  AreaModule m;
  m.id = "admin";
  m.pages = {{"/orgs", "qrc:/qt/qml/Palvo/Admin/AdminOrgsPage.qml"},
             {"/devices", "qrc:/qt/qml/Palvo/Admin/AdminDevicesPage.qml"},
             {"/branches", "qrc:/qt/qml/Palvo/Admin/AdminBranchesPage.qml"},
             {"/access/users", "qrc:/qt/qml/Palvo/Admin/AdminUsersPage.qml"},
             {"/access/roles", "qrc:/qt/qml/Palvo/Admin/AdminRolesPage.qml"},
             {"/access/review", "qrc:/qt/qml/Palvo/Admin/AdminReviewPage.qml"},
             {"/branch-setup", "qrc:/qt/qml/Palvo/Admin/AdminBranchSetupPage.qml"}};
  // Each key repeats a path from m.pages. "/devices" and "/branch-setup" have no entry, so nothing
  // is prefetched for them here.
  m.warm_ups = {{"/access/review",
                 [](const DashPrefetcher& warm, const PrefetchScope&) {
                   prefetch(warm.container(), reviewFlagsProvider, std::string("open"));
                 }},
                {"/orgs", [](const DashPrefetcher& warm, const PrefetchScope&) { prefetch(warm.container(), adminOrgsProvider); }},
                {"/branches",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   const std::string org = scope.org_id.value_or("");
                   // Branches are read for one organisation, so a scope without one prefetches
                   // nothing rather than asking with an empty id.
                   if (!org.empty()) prefetch(warm.container(), adminBranchesProvider, org);
                 }},
                {"/access/users",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Unlike the branches, the accounts are prefetched even without an
                   // organisation: the empty id is handed on, and prefetch_users decides what it
                   // means. The roles below do the same.
                   prefetch_users(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/access/roles", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_roles(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_admin");
  m.capabilities = {"staff.permissions.read", "staff.roles.manage", "staff.users.read", "staff.users.create",
                    "staff.users.edit",       "staff.users.delete", "staff.permissions.edit", "branches.create", "branches.edit", "branches.delete", "org.settings.edit", "approvals.review", "kitchen.stations.read", "kitchen.stations.edit"};
  // Other areas open the branch and account dialogs in place (the onboarding's
  // branch and team steps). The branch dialog offers the time zones; the
  // account dialog offers the platform the organisations to create it in.
  m.install = [](Container& c) {
    add_area_openers(c, [](AreaOpeners& o) {
      o.branch_dialog = SetupDialogOpener{"qrc:/qt/qml/Palvo/Admin/AdminBranchDialog.qml", [](Container& at, const std::string&) {
                                            prefetch(at, branchTimezonesProvider);
                                          }};
      o.user_dialog = SetupDialogOpener{"qrc:/qt/qml/Palvo/Admin/AdminUserDialog.qml", [](Container& at, const std::string&) {
                                          // The authorisation is read when the opener runs, not at
                                          // install, so it is the one held by the container at
                                          // that moment. Without platform rights nothing is
                                          // fetched.
                                          if (at.read(authzProvider).platform()) prefetch(at, orgsProvider);
                                        }};
    });
  };
  return m;
}

}  // namespace palvo::app::admin
