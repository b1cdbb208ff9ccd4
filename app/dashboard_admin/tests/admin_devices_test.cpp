// The devices page over the administration demo: the branch's devices, the
// device dialog, codes shown in full, a new code shown once, revoking.
#include "devices/devices_model.h"
#include "shared/admin_helpers.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/area_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace palvo::app::admin::devices_test {
namespace {

struct DevicesWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  explicit DevicesWorld(mock::Persona persona = mock::Persona::owner) {
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    // The demo as the transport, with the area's own texts: what a reader is told of a row is read in words.
    app::testing::override_demo_area(*c, std::make_shared<app::testing::FakeGateway>(), server,
                                     {{"admin",
                                       {"packages/dashboard_admin/assets/i18n/en.json",
                                        "packages/dashboard_admin/assets/i18n/ar.json"}}});
    MyAuthz a;
    a.user_id = mock::persona_user_id(persona);
    a.capabilities = mock::persona_capability_list(persona);
    c->override_value(authzProvider, Authz::from(a));
  }
  std::unique_ptr<DevicesPageModel> make() {
    auto m = std::make_unique<DevicesPageModel>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(DevicesRules, CodesAreGroupedAndChecked) {
  EXPECT_EQ(group_activation_code("28475619"), "2847 5619");
  EXPECT_EQ(group_activation_code("284756"), "284756");
  EXPECT_EQ(group_activation_code("2847561900"), "2847561900");
  struct Case {
    const char* code;
    bool valid;
  };
  const std::vector<Case> cases = {{"T1", true},     {"ab1", true},     {" k9 ", true},  {"ABCDEF", true},
                                   {"ABCDEFG", false}, {"", false},       {"   ", false}, {"A-1", false},
                                   {"T 1", false},   {"١٢٣", false}, {"É1", false}};
  for (const auto& c : cases) EXPECT_EQ(device_code_valid(c.code), c.valid) << c.code;
  api::Device d;
  d.platform = "ios";
  EXPECT_EQ(device_app_text(d), "ios");
  d.app_version = "0.13.0";
  EXPECT_EQ(device_app_text(d), "ios · 0.13.0");
  d.platform = "";
  EXPECT_EQ(device_app_text(d), "0.13.0");
  d.app_version.reset();
  EXPECT_EQ(device_app_text(d), "");
}

TEST(DevicesPage, ListsTheScopeBranchsDevicesAndTheirCodesInFull) {
  DevicesWorld w;
  auto page = w.make();
  // No branch in scope: nothing is read.
  EXPECT_EQ(page->devices()->count(), 0);
  EXPECT_EQ(page->codes()->count(), 0);
  page->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  ASSERT_EQ(page->devices()->count(), 5);
  EXPECT_FALSE(page->devicesAwaiting());
  EXPECT_TRUE(page->devicesError().isEmpty());
  const QVariantMap first = page->devices()->get(0);
  EXPECT_EQ(first.value("state").toString(), page->qtext("devices.active"));
  EXPECT_FALSE(first.value("spoken").toString().isEmpty());
  ASSERT_EQ(page->codes()->count(), 4);
  for (int i = 0; i < page->codes()->count(); ++i) {
    const QVariantMap row = page->codes()->get(i);
    // Shown as issued, in two groups of four: the code is read off the screen onto the device.
    const QString code = row.value("code").toString();
    EXPECT_EQ(code.size(), 9) << code.toStdString();
    EXPECT_EQ(code.indexOf(u' '), 4) << code.toStdString();
    EXPECT_FALSE(code.contains(u'•')) << code.toStdString();
    // Only free codes may be revoked.
    EXPECT_EQ(row.value("free").toBool(), row.value("stateKey").toString() == "free");
    EXPECT_FALSE(row.value("when").toString().isEmpty());
  }
  const QVariantMap d = page->device(first.value("id").toString());
  EXPECT_EQ(d.value("branchId").toString().toStdString(), mock::SeedIds::zamalek());
  EXPECT_TRUE(page->device("nope").isEmpty());
  // A used code's time is when it was used (the kitchen screen's code: made
  // at 08:40 UTC, used at 09:00).
  using std::chrono::sys_days;
  const auto at = [](int h, int m) {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        sys_days{std::chrono::year{2026} / 3 / 2} + std::chrono::hours(h) + std::chrono::minutes(m));
  };
  const QString used = QString::fromStdString(business_stamp(*w.c, at(9, 0)));
  bool found = false;
  for (int i = 0; i < page->codes()->count(); ++i) {
    const QVariantMap row = page->codes()->get(i);
    if (row.value("label").toString() != QLatin1String("Kitchen screen")) continue;
    found = true;
    EXPECT_EQ(row.value("when").toString(), used);
  }
  EXPECT_TRUE(found);
}

TEST(DevicesPage, AnIssuedCodeShowsOnceAndJoinsTheList) {
  DevicesWorld w;
  auto page = w.make();
  page->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  IssueCodeModel issue;
  issue.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  issue.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  issue.attach(w.c);
  issue.start();
  // The body: a blank label is sent as null, a label trimmed; never a slot.
  issue.setLabel("   ");
  EXPECT_EQ(json::write(issue.request().to_json()),
            R"({"branch_id":")" + mock::SeedIds::zamalek() + R"(","kind":"pos","label":null})");
  issue.setKind("waiter");
  issue.setLabel("  Patio  ");
  EXPECT_EQ(json::write(issue.request().to_json()),
            R"({"branch_id":")" + mock::SeedIds::zamalek() + R"(","kind":"waiter","label":"Patio"})");
  issue.setLabel(QString(130, 'x'));
  EXPECT_EQ(issue.label().size(), 120);
  issue.setLabel("Patio");
  issue.issue();
  w.settle();
  const QString shown = issue.issued();
  ASSERT_EQ(shown.size(), 9) << shown.toStdString();
  EXPECT_EQ(shown[4], ' ');
  ASSERT_EQ(page->codes()->count(), 5);
  const QVariantMap newest = page->codes()->get(0);
  EXPECT_EQ(newest.value("stateKey").toString(), "free");
  EXPECT_EQ(newest.value("label").toString(), "Patio");
  // The list shows the code in full, grouped as issued, as the branch setup shows a device's code.
  EXPECT_EQ(newest.value("code").toString(), shown);
  for (int i = 0; i < page->codes()->count(); ++i) EXPECT_FALSE(page->codes()->get(i).value("code").toString().contains(u'•'));
  // A new dialog starts empty, for a till.
  issue.start();
  EXPECT_TRUE(issue.issued().isEmpty());
  EXPECT_EQ(issue.kind(), "pos");

  page->revokeCode(newest.value("id").toString());
  w.settle();
  EXPECT_EQ(page->codes()->get(0).value("stateKey").toString(), "revoked");
  // A used code is refused by the service and stays as it was.
  for (int i = 0; i < page->codes()->count(); ++i) {
    const QVariantMap row = page->codes()->get(i);
    if (row.value("stateKey").toString() != "used") continue;
    page->revokeCode(row.value("id").toString());
    w.settle();
    EXPECT_EQ(page->codes()->get(i).value("stateKey").toString(), "used");
  }
}

TEST(DeviceDialog, SendsTheCodeTheLabelAndTheRetiredFlag) {
  DevicesWorld w;
  auto page = w.make();
  page->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  const QString id = page->devices()->get(0).value("id").toString();
  DeviceDialogModel dialog;
  dialog.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  dialog.attach(w.c);
  dialog.start(page->device(id));
  w.settle();
  int saved = 0;
  QObject::connect(&dialog, &DeviceDialogModel::saved, [&saved] { ++saved; });

  // Typed in lower case, kept upper case; a seventh character is not taken.
  dialog.setCode("ab1");
  EXPECT_EQ(dialog.code(), "AB1");
  dialog.setCode("abcdefg");
  EXPECT_EQ(dialog.code(), "ABCDEF");
  dialog.setLabel("  Front  ");
  EXPECT_EQ(json::write(dialog.request().to_json()), R"({"code":"ABCDEF","label":"Front","retired":false})");
  dialog.setLabel("");
  dialog.toggleRetired();
  dialog.toggleRetired();
  EXPECT_EQ(json::write(dialog.request().to_json()), R"({"code":"ABCDEF","label":null,"retired":false})");

  // A blank code is refused in the form: nothing is sent.
  dialog.setCode("   ");
  dialog.save();
  w.settle();
  EXPECT_EQ(dialog.errorKey("code").toStdString(), "devices.codeInvalid");
  EXPECT_EQ(saved, 0);
  // The field checks itself again as it is edited.
  dialog.setCode("t1");
  EXPECT_TRUE(dialog.errorKey("code").isEmpty());

  // A code another device of the branch uses is refused by the service: the dialog stays, usable.
  dialog.setCode("T2");
  dialog.save();
  w.settle();
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(dialog.busy());
  EXPECT_EQ(dialog.code(), "T2");

  dialog.setCode("T7");
  dialog.setLabel("Front");
  dialog.setRetired(true);
  dialog.save();
  w.settle();
  EXPECT_EQ(saved, 1);
  // The list reads again: the device under its new code, retired.
  bool found = false;
  for (int i = 0; i < page->devices()->count(); ++i) {
    const QVariantMap row = page->devices()->get(i);
    if (row.value("id").toString() != id) continue;
    found = true;
    EXPECT_EQ(row.value("code").toString(), "T7");
    EXPECT_EQ(row.value("label").toString(), "Front");
    EXPECT_TRUE(row.value("retired").toBool());
  }
  EXPECT_TRUE(found);
}

TEST(DeviceDialog, FollowsTheDeviceUntilTheUserEdits) {
  DevicesWorld w;
  auto page = w.make();
  page->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  const QString id = page->devices()->get(0).value("id").toString();
  // Someone else renames the device: the untouched dialog shows the new name.
  const auto rename = [&](const std::string& label) {
    Json patch = Json::object();
    patch.add("label", label);
    w.db->table("devices").update(id.toStdString(), patch);
    w.c->read(realtimeBusProvider)->invalidate({"/devices"});
    w.settle();
  };
  // Any change counts as an edit, even one that ends where it began.
  struct Case {
    const char* edit;
    std::function<void(DeviceDialogModel&)> make;
  };
  const std::vector<Case> cases = {
      {"the same code typed again", [](DeviceDialogModel& d) { d.setCode(d.code()); }},
      {"the retired panel tapped twice",
       [](DeviceDialogModel& d) {
         d.toggleRetired();
         d.toggleRetired();
       }},
  };
  int round = 0;
  for (const auto& c : cases) {
    DeviceDialogModel dialog;
    dialog.attach(w.c);
    dialog.start(page->device(id));
    w.settle();
    const std::string before = "Renamed elsewhere " + std::to_string(++round);
    rename(before);
    EXPECT_EQ(dialog.label().toStdString(), before) << c.edit;
    const bool retired = dialog.retired();
    c.make(dialog);
    EXPECT_EQ(dialog.retired(), retired) << c.edit;
    rename("Renamed again");
    EXPECT_EQ(dialog.label().toStdString(), before) << c.edit;
  }
}

TEST(DevicesSearch, TheAddressGivesTheViewTheWindowAndTheFilter) {
  struct Case {
    const char* location;
    DevicesSearch expected;
  };
  const std::vector<Case> cases = {
      {"/devices", {false, 14, true}},
      {"/devices?view=clients", {true, 14, true}},
      {"/devices?view=Clients", {false, 14, true}},
      {"/devices?view=devices&days=30", {false, 30, true}},
      {"/devices?days=5", {false, 14, true}},
      {"/devices?days=abc", {false, 14, true}},
      {"/devices?days=90&all=true", {false, 90, false}},
      {"/devices?all=TRUE", {false, 14, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicesSearch::parse(c.location), c.expected) << c.location;
}

TEST(DevicesPage, TheClientsViewFollowsItsWindowAndFilter) {
  DevicesWorld w;
  const auto& db = w.db;
  auto page = w.make();
  // Every branch (none in scope): the clients still making old calls, then every client seen.
  page->setLocation("/devices?view=clients");
  w.settle();
  EXPECT_EQ(page->view(), "clients");
  EXPECT_TRUE(page->clientsAllBranches());
  EXPECT_EQ(page->clients()->count(), 3);
  EXPECT_EQ(page->clientsSeen(), 3);
  EXPECT_EQ(page->clientsOnLegacy(), 3);
  for (int i = 0; i < page->clients()->count(); ++i) {
    const QVariantMap row = page->clients()->get(i);
    EXPECT_TRUE(row.value("legacy").toBool());
    EXPECT_FALSE(row.value("legacyAt").toString().isEmpty());
    EXPECT_FALSE(row.value("branch").toString().isEmpty());
  }
  page->setLocation("/devices?view=clients&all=true");
  w.settle();
  EXPECT_EQ(page->clients()->count(), 12);
  EXPECT_EQ(page->clientsSeen(), 12);  // with the client that never named its device
  EXPECT_EQ(page->clientsOnLegacy(), 3);
  EXPECT_GE(page->clientVersions(), 1);
  // A longer window never shows fewer clients.
  page->setLocation("/devices?view=clients&all=true&days=90");
  w.settle();
  EXPECT_EQ(page->days(), 90);
  // ... and reaches back to the old terminal's last call, six weeks ago.
  EXPECT_EQ(page->clientsSeen(), 13);
  // A row is keyed by its device, its client and when it was first seen (as
  // the service writes the time); its cell by the device, or the client
  // when there is no device.
  std::set<std::string> keys, cells, expected_keys, expected_cells;
  for (int i = 0; i < page->clients()->count(); ++i) {
    keys.insert(page->clients()->get(i).value("key").toString().toStdString());
    cells.insert(page->clients()->get(i).value("cellKey").toString().toStdString());
  }
  for (const mock::Row& c : db->table("client_versions").view()) {
    const auto device = mock::text_of(c, "device_id"), client = mock::text_of(c, "client");
    expected_keys.insert(device.value_or("") + "|" + client.value_or("") + "|" +
                         mock::text_of(c, "first_seen_at").value_or(""));
    expected_cells.insert("client-row-" + (device ? *device : client.value_or("")));
  }
  EXPECT_EQ(keys, expected_keys);
  EXPECT_EQ(cells, expected_cells);
  EXPECT_TRUE(cells.contains("client-row-Tarnu/3.9 (tarnu:io)")) << "the client that never said who it is";
}

TEST(DevicesPage, CodesStayHiddenFromThoseWhoMayNotChangeTheBranch) {
  DevicesWorld w(mock::Persona::limited);
  auto page = w.make();
  EXPECT_FALSE(page->canEdit());
  page->setBranchId(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  EXPECT_EQ(page->codes()->count(), 0);
  EXPECT_FALSE(w.c->exists(activationCodesProvider, mock::SeedIds::maadi()));
  // The clients view is theirs too: it asks, and the service answers for their rights.
  page->setLocation("/devices?view=clients");
  w.settle();
  EXPECT_EQ(page->view(), "clients");
  EXPECT_TRUE(w.c->exists(clientVersionsProvider, clients_key(mock::SeedIds::maadi(), 14, true)));
  EXPECT_FALSE(page->clientsLoading());
  // The service refuses them the list: the table says so, never that nothing calls an old route.
  EXPECT_FALSE(page->clientsError().isEmpty());
  EXPECT_EQ(page->clients()->count(), 0);
  page->setLocation("/devices");
  w.settle();
  IssueCodeModel issue;
  issue.setBranchId(QString::fromStdString(mock::SeedIds::maadi()));
  issue.attach(w.c);
  issue.issue();
  w.settle();
  EXPECT_TRUE(issue.issued().isEmpty());
  // Nor may they change a device.
  page->setBranchId(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  ASSERT_GT(page->devices()->count(), 0);
  const QString id = page->devices()->get(0).value("id").toString();
  const QString code = page->devices()->get(0).value("code").toString();
  DeviceDialogModel dialog;
  dialog.attach(w.c);
  dialog.start(page->device(id));
  dialog.setCode("Z9");
  dialog.save();
  w.settle();
  EXPECT_FALSE(dialog.busy());
  EXPECT_EQ(page->devices()->get(0).value("code").toString(), code);
}

}  // namespace
}  // namespace palvo::app::admin::devices_test
