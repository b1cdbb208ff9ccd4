// Every action of the settings screens, run for an owner who lacks the
// action's capability, acts or says why: its request goes out and the
// service's refusal is shown, or its control is disabled by the right the
// brand, loyalty, combo, staff pool and integrations pages keep for themselves.
#include "appearance/appearance_model.h"
#include "bookings/booking_rules_model.h"
#include "brand/brand_page_model.h"
#include "combos/combo_settings_model.h"
#include "delivery/delivery_models.h"
#include "integrations/credentials_models.h"
#include "kitchen/kitchen_models.h"
#include "links/links_page_model.h"
#include "loyalty/loyalty_earning_model.h"
#include "loyalty/loyalty_members_model.h"
#include "loyalty/loyalty_overview_model.h"
#include "loyalty/loyalty_program_model.h"
#include "loyalty/loyalty_rewards_model.h"
#include "payments/pm_models.h"
#include "qr/qr_models.h"
#include "settings_harness.h"
#include "staffpool/staff_pool_model.h"
#include "whatsapp/whatsapp_model.h"

#include "palvo/testing/app/action_guard.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

namespace palvo::app::settings {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using settings::testing::SettingsWorld;

// Recovers the settings world from the guard's untyped keeper. The cast is not checked at run
// time, so it holds only for a guard world made by `settings_world`, which puts a `SettingsWorld`
// there.
SettingsWorld& world_of(GuardWorld& g) { return *static_cast<SettingsWorld*>(g.keep.get()); }

// Builds the world for one run of the guard: an owner with every capability named in `without`
// taken away, a branch already chosen, and the counters the guard compares before and after an
// action.
GuardWorld settings_world(const std::string& without) {
  std::vector<std::string> left_out;
  // The names are split at white space: "org.settings.edit" leaves out one capability, two names
  // with a space between them leave out two, and an empty text leaves out none. The last is what
  // the export actions get, as their capability is "".
  std::istringstream words(without);
  for (std::string word; words >> word;) left_out.push_back(word);
  // Held by a shared pointer because the world has to outlive this function: the guard world and
  // the three lambdas below each keep a share of it.
  auto w = std::make_shared<SettingsWorld>("en", "org_admin", left_out);
  // The first demo branch is chosen up front, so that the screens which work on one branch have
  // something to load and save.
  w->container->notifier(scopeProvider).set_branch(mock::SeedIds::cafe_branches()[0]);
  // Lets the work started by choosing the branch finish before the guard takes its first reading.
  w->clock.run_pending();
  // The harness records from its start what went out and what was said.
  auto writes = [w] {
    // Anything that is not a GET counts as a write: after a GET, a POST and a DELETE the count is
    // 2. Reads therefore never pass for an action that went out.
    return static_cast<size_t>(std::count_if(w->requests->sent.begin(), w->requests->sent.end(),
                                             [](const auto& r) { return r.first != "GET"; }));
  };
  // The guard gets the world to keep alive, its container, the count of writes, the count of
  // notices shown, and a way to let things settle. An action that raises neither count has to
  // account for itself in another way, through `.shows` or `.enabled`.
  return guard_world(w, w->container, writes, [w] { return w->notices->seen.size(); }, [w] {
    // One round is not enough, because finished work can queue more: a save brings an answer, and
    // the answer can bring a fresh read. Six rounds give such chains room to end.
    for (int i = 0; i < 6; ++i) w->clock.run_pending();
  });
}

// The id of a loyalty member of the first demo organisation.
QVariant a_member(GuardWorld& g) {
  // The condition accepts every row, so this is simply the first one in the table.
  const auto* row = world_of(g).db->table("loyalty_members").first_where([](const mock::Row&) { return true; });
  // With no member stored the result is an empty id, so the pointer is never followed when it is
  // null.
  return row ? QString::fromStdString(mock::text_of(*row, "id").value_or("")) : QString();
}

// The arguments are worked out from the loaded model when the action is run, because the ids of
// its rows are not known while the table is being built.
QVariantList first_id(QObject& vm, GuardWorld&) { return {guard_row(vm, "rows", "id")}; }

// One entry for each model of the area. The texts list methods by name, separated by spaces, and
// the braces hold the actions that need a right, each with the capability to take away. `.before`
// and `.prepare` bring the model into a state where the action would go through, so that a form's
// own checks do not stop it first. `.args` and `.args_from` supply the arguments, fixed or read
// from the model. A new action on a model belongs in its entry here.
std::vector<GuardClass> settings_table() {
  // `.enabled` names the property that switches a control off, used where the page itself keeps
  // the right; every "platform" action has one. Without it the request is expected to go out and
  // be refused. `.shows` names the property in which the outcome appears when no write tells of
  // it, as `setEdit` does with "editing". The designated fields have to follow the order in which
  // the struct declares them, so a new one cannot be put just anywhere in the braces.
  return {
      guard_class<AdjustPointsModel>(
          "", "",
          {{.method = "save",
            .capability = "loyalty.points.adjust",
            .prepare =
                [](QObject& vm, GuardWorld& g) {
                  // The member first: choosing one starts the form afresh.
                  vm.setProperty("memberId", a_member(g));
                  // Set as text, the way the field would be typed. It has to come after the
                  // member, since choosing one would clear it again.
                  vm.setProperty("amount", "5");
                  vm.setProperty("note", "A goodwill gesture");
                  // The same branch that `settings_world` puts in the scope, so the form and the
                  // rest of the world agree on it.
                  vm.setProperty("chosenBranch", QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
                }}}),
      guard_class<AppearanceModel>("", "setTheme setLanguage openDocument"),
      guard_class<BookingBranchesModel>("", "warmRules retry"),
      guard_class<BookingRulesModel>(
          "", "setSwitch setSlot setNumber setNumberText retry setDay setDayTime addBlackout removeBlackout",
          {{.method = "save", .capability = "bookings.edit"}}),
      // The pictures and the links are offered only with the right to change them.
      guard_class<BrandPageModel>("", "setSocial copyAddress openAddress retry",
                                  {{.method = "saveSocial", .capability = "org.settings.edit", .enabled = "canEdit"},
                                   {.method = "uploadFile", .capability = "org.settings.edit", .enabled = "canEdit"},
                                   {.method = "choosePicture", .capability = "org.settings.edit", .enabled = "canEdit"}}),
      guard_class<ComboSettingsModel>("", "retryBranches retry setChannel",
                                      {{.method = "save", .capability = "menu.combos.edit", .enabled = "editable"},
                                       {.method = "setBranch", .capability = "menu.combos.edit", .enabled = "editable"}}),
      guard_class<CredentialDialogModel>("", "start regenerate",
                                         {{.method = "save",
                                           .capability = "integrations.manage",
                                           .before = {guard_call("start"), guard_set("label", "Nightly sales feed"),
                                                      guard_set("branch", QString::fromStdString(
                                                                              mock::SeedIds::cafe_branches()[0]))}}}),
      guard_class<DeliverySettingsModel>(
          "",
          "setEnabled setOpenTime setCloseTime setFee setDiscount setDistance setOtpRequired setRequireLocation "
          "setPrepTime retry",
          {{.method = "save", .capability = "delivery.settings.edit"}}),
      guard_class<DeliveryZonesModel>("zone zoneName", "retry",
                                      {{.method = "remove", .capability = "delivery.settings.delete", .args_from = first_id}}),
      // The hand-off of a new credential's secret: it reaches no service.
      guard_class<HandoffDialogModel>("", "build downloadAgain copy close"),
      // Only platform staff manage credentials; an owner reads them, told so by the page's subtitle.
      guard_class<IntegrationsPageModel>("credentialName", "retry dialogClosed warmBranches",
                                         {{.method = "rotate", .capability = "platform", .enabled = "canManage"},
                                          {.method = "revoke", .capability = "platform", .enabled = "canManage"},
                                          {.method = "issue", .capability = "platform", .enabled = "canManage"}}),
      guard_class<KitchenRoutingModel>(
          "", "retry retryItems warmItems",
          {{.method = "setRoute",
            .capability = "kitchen.stations.edit",
            .args_from = [](QObject& vm, GuardWorld&) {
              // Two arguments: the id of the first category, and the value of the second choice,
              // as the index counts from zero. Both come from lists the model has loaded, so they
              // are a pair the screen could really offer.
              return QVariantList{guard_row(vm, "categories", "id"), guard_row(vm, "choices", "value", 1)};
            }},
           {.method = "setItemRoute",
            .capability = "kitchen.stations.edit",
            .before = {guard_set("tab", "items")},
            .args_from = [](QObject& vm, GuardWorld&) {
              // The same pairing for a single item. These lists belong to the "items" tab, which
              // the `.before` step selects; the two have to stay together.
              return QVariantList{guard_row(vm, "items", "id"), guard_row(vm, "itemChoices", "value", 1)};
            }},
           {.method = "exportRouting", .capability = ""}}),
      guard_class<KitchenStationsPageModel>(
          "station stationName", "retry retryMode",
          {{.method = "remove", .capability = "kitchen.stations.delete", .args_from = first_id},
           {.method = "setMode", .capability = "kitchen.stations.edit", .args = {"kds"}}}),
      guard_class<LinksPageModel>(
          "",
          "setTaglineEn setTaglineAr setShowCover setShowBranches move setItemVisible setItemTitleEn setItemTitleAr "
          "setItemUrl removeItem addLink setBranchVisible setBranchMaps setSocial retry retryPreview copyAddress showQr warmQr "
          "openAddress copyNumber",
          {{.method = "save", .capability = "org.settings.edit"}}),
      guard_class<LoyaltyEarningModel>("", "pick discard",
                                       {{.method = "add", .capability = "loyalty.use", .enabled = "canEdit"},
                                        {.method = "remove", .capability = "loyalty.use", .enabled = "canEdit"},
                                        {.method = "save", .capability = "loyalty.use", .enabled = "canEdit"}}),
      guard_class<LoyaltyMembersModel>(
          "", "loadMore warmMore warmSource openRow warmRow openMember retryMember openOrder warmOrder refresh",
          {{.method = "removeMember", .capability = "loyalty.members.delete", .enabled = "canRemove"},
           {.method = "exportMembers", .capability = ""}}),
      guard_class<LoyaltyOverviewModel>("", "retry"),
      guard_class<LoyaltyProgramModel>(
          "", "warmTab setText setFlag discard retry",
          {{.method = "checkWallet", .capability = "platform", .enabled = "canInspectWallet"},
           {.method = "save", .capability = "loyalty.use", .enabled = "canEdit"},
           {.method = "revert", .capability = "loyalty.use", .enabled = "canEdit"}}),
      guard_class<LoyaltyRewardsModel>("", "pick discard retry",
                                       {{.method = "setCost", .capability = "loyalty.use", .enabled = "canEdit"},
                                        {.method = "remove", .capability = "loyalty.use", .enabled = "canEdit"},
                                        {.method = "add", .capability = "loyalty.use", .enabled = "canEdit"},
                                        {.method = "save", .capability = "loyalty.use", .enabled = "canEdit"}}),
      guard_class<LoyaltySignUpModel>("", "show warm"),
      guard_class<PaymentMethodDialogModel>(
          "", "",
          {{.method = "save",
            .capability = "payment_methods.create",
            .before = {guard_set("methodId", "new"), guard_set("name", "gift_voucher"),
                       guard_set("labelEn", "Gift voucher")}}}),
      guard_class<PaymentMethodsPageModel>(
          "", "dialogClosed retry warmAvailability",
          {{.method = "setEdit", .capability = "payment_methods.edit", .shows = "editing", .args_from = first_id},
           {.method = "toggle", .capability = "payment_methods.edit", .args_from = first_id},
           {.method = "exportList", .capability = ""}}),
      guard_class<PmAvailabilityModel>("", "setRestricted toggleChoice retry retryTellers retryDevices",
                                       {{.method = "save", .capability = "payment_methods.edit", .args = {"branch"}}}),
      guard_class<QrActions>("", "copy open download"),
      guard_class<QrPageModel>("", "warm",
                               // A code is read, not written: it shows on its card.
                               {{.method = "generate", .capability = "qr.create", .args = {"branchOrder"}, .shows = "kinds"},
                                {.method = "submitPlace",
                                 .capability = "qr.create",
                                 .shows = "kinds",
                                 .before = {guard_set("placeName", "City Stars"), guard_set("floor", "2"),
                                            guard_set("unitNumber", "B14")}}}),
      guard_class<QrTablesModel>("", "print retry warmAll", {{.method = "makeAll", .capability = "qr.create", .shows = "codes"}}),
      guard_class<StaffPoolSettingsModel>("", "toggle clearItems retry",
                                          {{.method = "save", .capability = "org.settings.edit", .enabled = "editable"},
                                           {.method = "revert", .capability = "org.settings.edit", .enabled = "editable"}}),
      guard_class<StationDialogModel>(
          "", "start",
          {{.method = "save", .capability = "kitchen.stations.create",
            .before = {guard_call("start", {QVariantMap{}}), guard_set("name", "Grill")}}}),
      // Platform staff only: the member sheet offers the dialog to nobody else.
      guard_class<WalletPassModel>("", "open", {{.method = "refresh", .capability = "platform", .enabled = "allowed"}}),
      // The gateway page is platform staff's: for anyone else it shows no controls.
      guard_class<WhatsappPageModel>("", "refresh setForeground",
                                     {{.method = "pair", .capability = "platform", .enabled = "platform"},
                                      {.method = "unlink", .capability = "platform", .enabled = "platform"},
                                      {.method = "setPaused", .capability = "platform", .enabled = "platform"}}),
      guard_class<ZoneDialogModel>("", "start",
                                   {{.method = "save", .capability = "delivery.settings.create",
                                     .before = {guard_call("start", {QVariantMap{}})}}}),
  };
}

// The whole table runs as one test, so a new model or action needs an entry above and no test of
// its own.
TEST(SettingsActions, EveryActionActsOrSaysWhy) {
  // The module's types have to be registered with QML before the guard starts to work with them.
  palvo::qml::register_palvo_dashboard_settings();
  // `settings_world` is handed over as a function and not as a finished world, so the guard can
  // ask for a world that lacks exactly the capability an action names. The two upper-case names
  // are macros set outside this code: the area's QML type description and the QML directory.
  check_actions(settings_table(), settings_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::settings
