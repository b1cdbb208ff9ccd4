// Every action of the administration screens, run over the administration
// demo for a user who lacks the action's capability, acts or says why: its
// request goes out and the service's refusal is shown, or its control is
// disabled by the right the screen checks (managing roles, reviewing flags,
// editing branches and devices, platform staff's own pages).
#include "access/person_access_model.h"
#include "access/role_dialog_model.h"
#include "access/roles_page_model.h"
#include "access/user_dialog_model.h"
#include "access/users_page_model.h"
#include "branches/branches_models.h"
#include "devices/devices_model.h"
#include "layout/builder_model.h"
#include "orgs/orgs_models.h"
#include "review/review_model.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/branch_plan_store.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/qml_register/palvo_dashboard_admin.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/action_guard.h"
#include "palvo/testing/app/shared_strings.h"

#include <gtest/gtest.h>

namespace palvo::app::admin {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;

struct AdminWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  // The persona here, the session's user id and the capability list below all name the owner.
  // Change them together, or the server, the session and the rights would describe different
  // people.
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  // Empty until the constructor body assigns it, because counting needs the finished container and
  // server.
  std::shared_ptr<GuardCounters> counts;
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  explicit AdminWorld(const std::string& without) {
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(mock::Persona::owner);
    s.user.name = "Owner";
    s.user.role = "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    // The container receives the same gateway object that `gateway` holds, under its interface
    // type, so the session stored above is the one a reader of this provider finds.
    c->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    // A typed null pointer: this world runs with no offline cache at all, so what a page shows
    // cannot come from an earlier run.
    c->override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c->override_value(zoneRulesProvider, app::testing::native_rules());
    c->override_value(stringsProvider,
                      app::testing::shared_dash_strings({{"admin",
                                                          {"packages/dashboard_admin/assets/i18n/en.json",
                                                           "packages/dashboard_admin/assets/i18n/ar.json"}}}));
    // Built by a function rather than given as a fixed value, because the words depend on the
    // translator: watching `tProvider` ties them to the strings and locale in force.
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    // Accepts a locale and does nothing with it, so a locale change has no effect outside the
    // container.
    c->override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    counts = guard_count(*c, server, nullptr);
    // Takes the owner's full list and, separately, the one capability to leave out. Passing
    // "branches.edit" as `without`, for example, gives an owner who keeps the other rights but
    // lacks that one.
    guard_capabilities(*c, mock::persona_capability_list(mock::Persona::owner), without,
                       mock::persona_user_id(mock::Persona::owner));
  }
  void settle() {
    // One pass may queue further work, such as a reply that leads to another request, so a single
    // call is not enough. The count is fixed: the loop ends even if something keeps rescheduling
    // itself, but a chain needing more than six passes would still be unfinished when the guard
    // looks.
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

// Matches the shape `check_actions` expects of a factory: a capability to withhold goes in, a
// ready world comes out.
GuardWorld admin_world(const std::string& without) {
  auto w = std::make_shared<AdminWorld>(without);
  // The lambda captures the shared pointer by value, so the world outlives this function for as
  // long as the guard keeps the callback. The pin sets the scope to one organisation and one
  // branch, Zamalek; an action needing another branch must set it in its own `before` steps, as
  // `issueSetupCode` does with Heliopolis.
  return guard_world(w, w->c, w->counts, [w] { w->settle(); },
                     guard_pin(mock::SeedIds::cafe_org(), mock::SeedIds::zamalek()));
}

// Shorthand for an action whose control is governed by a property of its model.
// `kept("revokeCode", "branches.edit", "canEdit")` pairs the method with the capability to
// withhold and the property that reports the right. All three parameters are plain strings, so
// swapping two still compiles. An action that needs `before` steps or arguments is written out in
// full instead.
GuardAction kept(const char* method, const char* capability, const char* enabled) {
  return GuardAction{.method = method, .capability = capability, .enabled = enabled};
}

// One row per model, naming its methods in space-separated strings, then the actions to try. A row
// with `enabled` names the right the screen checks; a row without it relies on the request and the
// answer shown, and `shows` names the property where that answer appears.
std::vector<GuardClass> admin_table() {
  // The `before` steps are listed in the order they depend on: a dialog is started before its
  // fields are set, and a branch is chosen before a slot on it is selected. `args_from` takes an
  // id from the live model, since the rows exist only once it has loaded. A method may have
  // several rows: `UserDialogModel` tries `save` once with a complete form and a capability
  // withheld, and once with an empty capability, a two-digit PIN and a malformed email, where the
  // form itself must object.
  return {
      // The list pages' base: nothing of its own to call.
      guard_class<AdminListPage>("", "", {}, {}),
      guard_class<BranchAccessModel>(
          "", "retry",
          {{.method = "toggle",
            .capability = "staff.users.edit",
            .before = {guard_set("userId", QString::fromStdString(mock::SeedIds::manager()))},
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "branches", "id")}; }}}),
      guard_class<BranchBuilderModel>(
          "",
          "pickSetup addPiece removeSelection undo redo nudge link setName setPrinterField toggleLink setReceiptPrinter "
          "bindDevice routeAllCategories openItemRouting retryPlan setDefaultSection setTillPrintsKitchen routeCategory "
          "unlinkSelected select selectLink clearSelection discard loadVersion forgetIssuedCode answerScopeChange",
          // The layout is drawn by those who may change the branch; others look at it.
          {kept("save", "kitchen.stations.edit", "canEdit"),
           // A setup code is asked of the service for a saved slot; it refuses whom it will.
           {.method = "issueSetupCode",
            .capability = "branches.edit",
            .before = {guard_set("branchId", QString::fromStdString(mock::MockSeed::branch_id_of("heliopolis"))),
                       guard_call("select", {QString::fromStdString(layout::piece_key(
                                                layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter")))})}}}),
      guard_class<BranchDialogModel>(
          "fieldError", "start",
          {{.method = "save",
            .capability = "branches.create",
            .before = {guard_call("start", {QVariantMap{}}), guard_set("name", "Zayed")}}}),
      // The branches page checks no right of its own: the service decides, and says why.
      guard_class<BranchesPageModel>(
          "branch dialogFor", "warm retry",
          {{.method = "deleteBranch",
            .capability = "branches.delete",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "rows", "id")}; }},
           {.method = "exportAll", .capability = ""}}),
      guard_class<DeviceDialogModel>(
          "", "start toggleRetired",
          // The dialog checks no right of its own: the service decides, and says why.
          {{.method = "save",
            .capability = "branches.edit",
            .before = {guard_call("start", {QVariantMap{{"id", "device-x"}, {"code", "POS1"}}})}}}),
      guard_class<DevicesPageModel>("device", "retryDevices retryCodes retryClients warmView warmClients",
                                    {kept("revokeCode", "branches.edit", "canEdit")}),
      guard_class<IssueCodeModel>("", "start", {{.method = "issue", .capability = "branches.edit"}}),
      guard_class<OrgDialogModel>(
          "", "start setSocial pickLogo removeLogo",
          {{.method = "save",
            .capability = "org.settings.edit",
            .before = {guard_call("start", {QVariantMap{{"id", QString::fromStdString(mock::SeedIds::cafe_org())},
                                                         {"name", "Nile Roasters"}, {"slug", "nile-roasters"},
                                                         {"currency", "EGP"}, {"timezone", "Africa/Cairo"},
                                                         {"taxRate", "14"}, {"serviceCharge", "12"}}})}}}),
      // The organisations page is platform staff's.
      guard_class<OrgsPageModel>("org dialogFor", "retry warmEditor warmExport askDelete",
                                 {kept("exportAll", "platform", "platform"), kept("confirmDelete", "platform", "platform")}),
      guard_class<PersonAccessModel>(
          "limitsDraft limitsWords explain", "retry warmScope editRoles cancelRoles toggleRole toggleRoleBranch",
          {kept("setEffect", "staff.users.edit", "canEdit"), kept("saveLimits", "staff.users.edit", "canEdit"),
           kept("saveRoles", "staff.users.edit", "canEdit")}),
      guard_class<ProvisionModel>("", "start set pickLogo forgetLogo next back",
                                  {{.method = "save", .capability = "platform.orgs.create", .shows = "errors"}}),
      guard_class<ReviewPageModel>("", "retry warmOther toggle chooseAll",
                                   {kept("markReviewed", "approvals.review", "canReview"),
                                    kept("resolveChosen", "approvals.review", "canReview")}),
      guard_class<RoleDialogModel>("", "",
                                   {{.method = "save", .capability = "staff.roles.manage",
                                     .before = {guard_set("nameEn", "Barista lead"), guard_set("nameAr", "قائد الباريستا"),
                                                guard_set("kind", "teller")}}}),
      guard_class<RolesPageModel>("limitsDraft limitsWords", "retryPolicy retry warm",
                                  {kept("setGrant", "staff.roles.manage", "canManage"),
                                   kept("saveLimits", "staff.roles.manage", "canManage"),
                                   kept("deleteRole", "staff.roles.manage", "canDelete"),
                                   kept("setAskManager", "staff.roles.manage", "canManage")}),
      guard_class<UserDialogModel>(
          "", "start suggestPin",
          {{.method = "save",
            .capability = "staff.users.create",
            .before = {guard_call("start", {QVariantMap{}}), guard_set("name", "Youssef Adel"), guard_set("role", "teller"),
                       guard_set("pin", "482913")}},
           // A refused form says why at its fields.
           {.method = "save", .capability = "", .shows = "errors",
            .before = {guard_call("start", {QVariantMap{}}), guard_set("pin", "12"), guard_set("email", "bademail")}}}),
      guard_class<UsersPageModel>("user dialogFor", "retry warmMakeEmployee warmNew warmAccess warmBranches",
                                  {kept("deleteUser", "staff.users.delete", "canDelete"),
                                   {.method = "exportAll", .capability = ""},
                                   kept("makeEmployee", "hr.staff.create", "canMakeEmployee")}),
  };
}

TEST(AdminActions, EveryActionActsOrSaysWhy) {
  // Registration comes first so that the area's QML types exist before the guard examines them.
  palvo::qml::register_palvo_dashboard_admin();
  // The factory is passed uncalled because the capability to withhold differs from row to row.
  check_actions(admin_table(), admin_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::admin
