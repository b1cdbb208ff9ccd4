// The users page, the user dialog and the branch access dialog over the
// administration demo.
#include "palvo/app/bridge/bridge.h"
#include "access/person_access_model.h"
#include "access/user_dialog_model.h"
#include "access/users_page_model.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"
#include "palvo/testing/app/fakes.h"

#include "admin_world.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::admin::users_test {
namespace {

// The users page also reads who owns the business, the platform's own staff and
// the kinds of roles held.
MyAuthz users_rights(mock::Persona persona) {
  MyAuthz a = fixtures::AdminWorld::rights_of(persona);
  a.owner = mock::persona_role(persona) == "org_admin";
  a.platform = persona == mock::Persona::platform;
  a.role_kinds = mock::persona_role_kinds(persona);
  return a;
}

struct UsersWorld : fixtures::AdminWorld {
  explicit UsersWorld(mock::Persona persona = mock::Persona::owner) : AdminWorld(persona, users_rights(persona)) {}
};

TEST(UsersPage, CountsSearchesAndDeletes) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  EXPECT_EQ(page->total(), 16);
  EXPECT_EQ(page->orgAdmins(), 1);
  EXPECT_EQ(page->branchManagers(), 4);
  EXPECT_EQ(page->tellers(), 8);
  page->setSearch("  HEBA ");
  ASSERT_EQ(page->rows()->count(), 1);
  const QString heba = page->rows()->get(0).value("id").toString();
  EXPECT_TRUE(page->rows()->get(0).value("assignable").toBool());
  page->deleteUser(heba);
  w.settle();
  EXPECT_EQ(page->total(), 15);
  EXPECT_EQ(page->rows()->count(), 0);
  EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"users.deletedToast"}));
}

TEST(UsersPage, TheWorkbookHoldsEveryAccountWhateverTheSearch) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  page->setSearch("teller");
  ASSERT_LT(page->rows()->count(), page->total());
  const ExcelConfig config = users_workbook([](const std::string& key) { return "[" + key + "]"; },
                                            [](const std::string& role) { return "[roles." + role + "]"; }, page->users(),
                                            std::nullopt);
  EXPECT_EQ(config.file_base_name, "Palvo-Users");
  ASSERT_EQ(config.sheets.size(), 1u);
  const ExcelSheet& sheet = config.sheets[0];
  EXPECT_EQ(sheet.title, "[users.title]");
  ASSERT_EQ(sheet.columns.size(), 5u);
  EXPECT_EQ(sheet.columns[1].header, "[auth.email]");
  EXPECT_EQ(sheet.row_count(), static_cast<size_t>(page->total()));
  // A till account has no e-mail: its cell is a dash; roles and statuses are words.
  bool dash = false;
  for (const auto& row : sheet.raw_rows) {
    const auto cell = [&row](size_t i) { return std::get<std::string>(row[i]); };
    if (cell(1) == "—") dash = true;
    EXPECT_EQ(cell(3).rfind("[roles.", 0), 0u);
    EXPECT_TRUE(cell(4) == "[common.active]" || cell(4) == "[common.inactive]");
  }
  EXPECT_TRUE(dash);
}

// A role the tables have no words for reads as the service sent it, on the page and in the workbook.
TEST(UsersPage, ARoleWithoutWordsShowsAsSent) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  ASSERT_GT(page->rows()->count(), 0);
  const std::string id = page->rows()->get(0).value("id").toString().toStdString();
  mock::Row* row = w.db->table("users").find(id);
  ASSERT_TRUE(row);
  mock::set_member(*row, "role", Json(std::string("night_auditor")));
  w.db->table("users").reindex();
  page->retry();
  w.settle();
  QVariantMap shown;
  for (int i = 0; i < page->rows()->count(); ++i)
    if (page->rows()->get(i).value("id").toString().toStdString() == id) shown = page->rows()->get(i);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.value("roleLabel").toString(), "night_auditor");
  EXPECT_EQ(page->code_text("roles.", "night_auditor"), "night_auditor");
}

TEST(UsersPage, OnlyLinkableAccountsBecomeEmployees) {
  UsersWorld w;
  const std::string teller = mock::SeedIds::user("zamalek-teller-2");
  w.server->on("GET", "/staff/employees/linkable", [teller](mock::MockRequest&) {
    Json list = Json::array();
    Json u = Json::object();
    u.add("user_id", teller);
    u.add("name", "Ahmed Samir");
    u.add("role", "teller");
    list.push(u);
    return mock::MockResponse::ok(list);
  });
  std::vector<std::pair<std::string, std::string>> opened;
  int warmed = 0;
  AreaOpeners openers;
  openers.add_employee = AddEmployeeOpener{"qrc:/add.qml", [&warmed](Container&) { ++warmed; }};
  w.c->override_value(areaOpenersProvider, openers);
  auto page = w.make<UsersPageModel>();
  QObject::connect(page.get(), &UsersPageModel::makeEmployeeAsked, [&opened](const QString& dialog, const QString& id) {
    opened.emplace_back(dialog.toStdString(), id.toStdString());
  });
  ASSERT_TRUE(page->canMakeEmployee());
  int linkable = 0;
  for (int i = 0; i < page->rows()->count(); ++i) {
    const QVariantMap row = page->rows()->get(i);
    if (!row.value("linkable").toBool()) continue;
    ++linkable;
    EXPECT_EQ(row.value("id").toString().toStdString(), teller);
  }
  EXPECT_EQ(linkable, 1);
  page->warmMakeEmployee();
  EXPECT_EQ(warmed, 1);
  page->makeEmployee(QString::fromStdString(mock::persona_user_id(mock::Persona::owner)));
  EXPECT_TRUE(opened.empty());
  page->makeEmployee(QString::fromStdString(teller));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (std::pair<std::string, std::string>("qrc:/add.qml", teller)));
}

TEST(UsersPage, AManagerCannotOpenTheEditorOrDelete) {
  UsersWorld w(mock::Persona::manager);
  auto page = w.make<UsersPageModel>();
  EXPECT_FALSE(page->canDelete());
  EXPECT_TRUE(page->canEdit());
  UsersWorld reader(mock::Persona::limited);
  auto none = reader.make<UsersPageModel>();
  EXPECT_FALSE(none->canEdit());
}

// Someone who sees the list but may not edit accounts opens none: neither
// its row nor the address that names it, as the service refuses the save.
TEST(UsersPage, ARowOpensItsAccountOnlyWithTheEditRight) {
  UsersWorld w;
  MyAuthz a;
  a.user_id = mock::persona_user_id(mock::Persona::owner);
  for (const auto& cap : mock::persona_capability_list(mock::Persona::owner)) {
    if (cap != "staff.users.edit") a.capabilities.push_back(cap);
  }
  w.c->override_value(authzProvider, Authz::from(a));
  auto page = w.make<UsersPageModel>();
  EXPECT_FALSE(page->canEdit());
  const std::string teller = mock::SeedIds::user("zamalek-teller-2");
  EXPECT_FALSE(page->dialogFor("edit", QString::fromStdString(teller)).contains("subject"));
}

// Hovering New warms the organisations the new account's dialog offers, for
// the platform only: nobody else picks an organisation.
TEST(UsersPage, NewWarmsTheOrganisationsForThePlatformOnly) {
  for (const auto persona : {mock::Persona::platform, mock::Persona::owner}) {
    UsersWorld w(persona);
    auto page = w.make<UsersPageModel>();
    EXPECT_FALSE(w.c->exists(orgsProvider, std::string()));
    page->warmNew();
    EXPECT_EQ(w.c->exists(orgsProvider, std::string()), persona == mock::Persona::platform);
  }
}

// Hovering a row's permissions or branches action warms what that sheet or
// dialog reads first; the actions column is as wide as the busiest row needs.
TEST(UsersPage, RowActionsWarmTheirReadsAndSizeTheColumn) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  const std::string teller = mock::SeedIds::user("zamalek-teller-2");
  const QString id = QString::fromStdString(teller);
  const std::string org = page->user(id).value("orgId").toString().toStdString();
  ASSERT_FALSE(org.empty());
  EXPECT_FALSE(w.c->exists(userAccessProvider, teller + "|"));
  page->warmAccess(id);
  EXPECT_TRUE(w.c->exists(userAccessProvider, teller + "|"));
  EXPECT_TRUE(w.c->exists(adminBranchesProvider, org));
  EXPECT_FALSE(w.c->exists(userBranchesProvider, teller));
  page->warmBranches(id);
  EXPECT_TRUE(w.c->exists(userBranchesProvider, teller));
  page->warmAccess("no-such-user");
  EXPECT_FALSE(w.c->exists(userAccessProvider, std::string("no-such-user|")));
  // The owner sees permissions, branches (a till account), edit and delete.
  EXPECT_EQ(page->actionSlots(), 4);
  UsersWorld reader(mock::Persona::limited);
  auto few = reader.make<UsersPageModel>();
  EXPECT_GE(few->actionSlots(), 1);
  EXPECT_LT(few->actionSlots(), 4);
}

// The phones are searched when the first listed account has one, whatever the others hold.
TEST(UsersPage, ThePhoneColumnIsSearchableByTheFirstAccount) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  ASSERT_GT(page->total(), 1);
  const std::string first = page->rows()->get(0).value("id").toString().toStdString();
  for (const char* phone : {"", "0100 123 4567"}) {
    mock::set_member(w.db->table("users").get(first), "phone", phone[0] ? Json(std::string(phone)) : Json());
    page->retry();
    w.settle();
    EXPECT_EQ(page->phoneSearchable(), phone[0] != '\0') << phone;
  }
}

// The list shows each phone in the one display form of the employees and the
// customers, left to right in either language, whether the service holds it
// in its international form or as a person typed it; the dialog keeps it as stored.
TEST(UsersPage, PhonesReadInTheOneDisplayForm) {
  // The phone rule is the native core's.
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  ASSERT_GT(page->total(), 1);
  const std::string first = page->rows()->get(0).value("id").toString().toStdString();
  const QString lri = QString(QChar(0x2066)), pdi = QString(QChar(0x2069));
  struct Case {
    const char* stored;
    QString shown;
  };
  for (const Case& c : {Case{"+201001110007", lri + "+20 100 111 0007" + pdi},
                        Case{"01001234567", lri + "+20 100 123 4567" + pdi},
                        Case{"not a phone", lri + "not a phone" + pdi}, Case{"", QString()}}) {
    mock::set_member(w.db->table("users").get(first), "phone", c.stored[0] ? Json(std::string(c.stored)) : Json());
    page->retry();
    w.settle();
    QVariantMap row;
    for (int i = 0; i < page->rows()->count(); ++i)
      if (page->rows()->get(i).value("id").toString().toStdString() == first) row = page->rows()->get(i);
    EXPECT_EQ(row.value("phone").toString(), c.shown) << c.stored;
    EXPECT_EQ(page->user(QString::fromStdString(first)).value("phone").toString(), QString::fromUtf8(c.stored));
  }
}

TEST(UsersPage, AnAddressOpensOnlyTheDialogsThePersonMayUse) {
  const QString owner = QString::fromStdString(mock::persona_user_id(mock::Persona::owner));
  const QString teller = QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"));
  struct Case {
    mock::Persona persona;
    const char* key;
    QString value;
    bool opens;
  };
  const std::vector<Case> cases = {
      {mock::Persona::owner, "edit", "new", true},
      {mock::Persona::owner, "edit", teller, true},
      {mock::Persona::owner, "edit", "no-such-user", false},  // waits: the parameter stays
      {mock::Persona::owner, "branches", teller, true},
      {mock::Persona::owner, "branches", owner, false},       // an owner is tied to no branch
      {mock::Persona::owner, "access", teller, true},
      {mock::Persona::owner, "unknown", teller, false},
      {mock::Persona::owner, "edit", "", false},
      {mock::Persona::limited, "edit", teller, false},        // their list does not load: no such row
      {mock::Persona::limited, "edit", "new", false},         // nor may they add an account
      {mock::Persona::limited, "access", teller, false},      // nor read permissions
      {mock::Persona::manager, "edit", "new", true},
      {mock::Persona::manager, "edit", teller, true},
      {mock::Persona::manager, "branches", teller, false},    // who works where is not theirs to change
  };
  for (const auto& c : cases) {
    UsersWorld w(c.persona);
    auto page = w.make<UsersPageModel>();
    const QVariantMap found = page->dialogFor(c.key, c.value);
    EXPECT_EQ(found.contains("subject"), c.opens) << c.key << "=" << c.value.toStdString();
    if (c.opens && c.value != "new") {
      EXPECT_EQ(found.value("subject").toMap().value("id").toString(), c.value);
    }
  }
}

TEST(UserDialog, ChecksEachFieldByRole) {
  UsersWorld w;
  auto form = w.make<UserDialogModel>();
  form->start({});
  struct Case {
    const char* role;
    const char* pin;
    const char* email;
    const char* password;
    const char* field;
    const char* error;  // "" for none
    const char* phone = "";
  } cases[] = {
      {"teller", "", "", "", "pin", "users.pinRequired"},
      {"teller", "12345", "", "", "pin", "users.pinError6"},
      {"teller", "123456", "", "", "email", ""},
      {"teller", "123456", "", "longenough", "email", "users.emailRequired"},
      {"branch_manager", "", "m@x.example", "", "password", "users.passwordRequired"},
      // The dialog sets no length of its own on a password: the service's rule is its to say.
      {"branch_manager", "", "m@x.example", "short", "password", ""},
      {"branch_manager", "", "m@x.example", "12345678", "password", ""},
      {"branch_manager", "", "not-an-email", "12345678", "email", "common.invalidEmail"},
      {"org_admin", "", "", "12345678", "email", "users.emailRequired"},
      // A phone has no rule of its own: a five-digit hotline is one.
      {"teller", "123456", "", "", "phone", "", "19123"},
      {"teller", "123456", "", "", "phone", "", "0100 123 4567"},
      {"teller", "123456", "", "", "phone", "", ""},
  };
  for (const auto& c : cases) {
    form->start({});
    form->setName("Somebody");
    form->setRole(c.role);
    form->setPin(c.pin);
    form->setEmail(c.email);
    form->setPhone(c.phone);
    form->setPassword(c.password);
    form->check();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error) << c.role << " " << c.field << " " << c.phone;
  }
  // The PIN keeps what is typed (digits in Latin forms) and says it is no PIN.
  form->setPin("12a345");
  EXPECT_EQ(form->pin(), "12a345");
  form->save();
  EXPECT_EQ(form->errorKey("pin"), "users.pinError6");
  form->setPin("\u0661\u0662\u0663\u0664\u0665\u0666");
  EXPECT_EQ(form->pin(), "123456");
}

TEST(UserDialog, OffersOnlyTheRolesTheSignedInPersonMayGive) {
  UsersWorld manager(mock::Persona::manager);
  auto form = manager.make<UserDialogModel>();
  EXPECT_EQ(form->offered_roles(), (std::vector<std::string>{"teller", "waiter", "kitchen"}));
  form->start({{"id", "x"}, {"name", "Owner"}, {"role", "org_admin"}, {"email", "owner@example.com"}});
  EXPECT_EQ(form->role(), "");  // not offered: no choice shown
  form->setRole("org_admin");
  EXPECT_EQ(form->role(), "");
  EXPECT_FALSE(form->tillRole());  // the fields still follow the account's own role
  // Saved without another pick, the account keeps its role: none is sent.
  std::vector<std::string> sent;
  manager.server->on("PATCH", api::users_paths::update_user_route, [&](mock::MockRequest& r) -> mock::MockResponse {
    const Json* role = r.json().find("role");
    sent.push_back(role && role->is_string() ? role->text() : "(none)");
    r.fail(mock::MockResponse::forbidden("held for the test"));
  });
  form->save();
  manager.settle();
  EXPECT_EQ(sent, std::vector<std::string>{"(none)"});
  UsersWorld owner;
  auto mine = owner.make<UserDialogModel>();
  EXPECT_EQ(mine->offered_roles().size(), 5u);
}

// The platform creating an account picks its organisation; others create in their own.
TEST(UserDialog, ThePlatformPicksTheNewAccountsOrganisation) {
  UsersWorld w(mock::Persona::platform);
  SessionInfo s;
  s.user.id = mock::persona_user_id(mock::Persona::platform);
  s.user.role = "super_admin";
  w.c->override_value(currentSessionProvider, std::optional<SessionInfo>(s));
  w.c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
  auto form = w.make<UserDialogModel>();
  form->start({});
  EXPECT_TRUE(form->orgChoice());
  ASSERT_EQ(form->orgOptions().size(), 4);  // the demo's own, the bakehouse, the bistro and the stopped café
  EXPECT_EQ(form->chosenOrg().toStdString(), mock::SeedIds::cafe_org());
  const QString bakehouse = QString::fromStdString(mock::SeedIds::bakehouse_org());
  form->setChosenOrg(bakehouse);
  form->setName("Salma");
  form->setRole("teller");
  form->setPin("246810");
  QSignalSpy saved(form.get(), &UserDialogModel::saved);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  const mock::Row* made = w.db->table("users").first_where([](const mock::Row& r) { return mock::text_of(r, "name") == "Salma"; });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::text_of(*made, "org_id"), mock::SeedIds::bakehouse_org());
  // Editing shows no choice of organisation.
  auto edit = w.make<UserDialogModel>();
  edit->start({{"id", QString::fromStdString(mock::text_of(*made, "id").value_or(""))}, {"name", "Salma"}, {"role", "teller"}});
  EXPECT_FALSE(edit->orgChoice());
}

TEST(UserDialog, CreatesAndEditsAnAccount) {
  UsersWorld w;
  auto page = w.make<UsersPageModel>();
  auto form = w.make<UserDialogModel>();
  QSignalSpy saved(form.get(), &UserDialogModel::saved);
  form->start({});
  form->setName("Rana Adel");
  form->setRole("teller");
  form->setPhone("19123");
  form->suggestPin();
  w.settle();
  EXPECT_EQ(form->pin(), "715086");
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 17);
  page->setSearch("rana");
  ASSERT_EQ(page->rows()->count(), 1);
  const QVariantMap rana = page->user(page->rows()->get(0).value("id").toString());
  // The phone as typed, a five-digit hotline too.
  EXPECT_EQ(mock::text_of(*w.db->table("users").find(rana.value("id").toString().toStdString()), "phone"), "19123");
  EXPECT_EQ(rana.value("phone").toString(), "19123");

  auto edit = w.make<UserDialogModel>();
  edit->start(rana);
  EXPECT_TRUE(edit->editing());
  edit->setPhone("16555");
  edit->setActive(false);
  edit->save();
  w.settle();
  const mock::Row* row = w.db->table("users").find(rana.value("id").toString().toStdString());
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::text_of(*row, "phone"), "16555");
  EXPECT_FALSE(mock::member(*row, "is_active")->as_bool());
}

TEST(BranchAccess, SwitchesWriteAtOnceAndFollowTheService) {
  UsersWorld w;
  // An archived branch takes nobody new and is not offered, unless the account still holds it.
  Json archived = Json::object();
  archived.add("is_active", false);
  w.db->table("branches").update(mock::SeedIds::heliopolis(), archived);
  auto access = w.make<BranchAccessModel>();
  access->setUserId(QString::fromStdString(mock::SeedIds::user("maadi-teller-1")));
  w.settle();
  auto assigned = [&] {
    std::vector<std::string> out;
    for (const auto& b : access->branches()) {
      if (b.toMap().value("assigned").toBool()) out.push_back(b.toMap().value("name").toString().toStdString());
    }
    return out;
  };
  EXPECT_EQ(assigned(), (std::vector<std::string>{"Maadi"}));
  for (const auto& b : access->branches()) EXPECT_NE(b.toMap().value("name").toString(), "Heliopolis");
  access->toggle(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  EXPECT_EQ(assigned().size(), 2u);
  access->toggle(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  EXPECT_EQ(assigned(), (std::vector<std::string>{"Zamalek"}));
}

// Two switches written together: the first one's new list does not free the
// second, whose request still runs.
TEST(BranchAccess, ARefetchFreesOnlyTheSwitchesWhoseWritesEnded) {
  UsersWorld w;
  const std::string zamalek = mock::SeedIds::zamalek(), heliopolis = mock::SeedIds::heliopolis();
  auto transport = std::make_shared<app::testing::HoldingTransport>();
  transport->inner = w.server;
  // The writes that name Zamalek are held back.
  transport->hold = [&](const ApiRequest& r) {
    if (r.method == "GET") return false;
    return r.path.find(zamalek) != std::string::npos || (r.body && json::write(*r.body).find(zamalek) != std::string::npos);
  };
  w.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
  auto access = w.make<BranchAccessModel>();
  access->setUserId(QString::fromStdString(mock::SeedIds::user("maadi-teller-1")));
  w.settle();
  auto row = [&](const std::string& id) {
    for (const auto& b : access->branches()) {
      if (b.toMap().value("id").toString().toStdString() == id) return b.toMap();
    }
    return QVariantMap();
  };
  access->toggle(QString::fromStdString(zamalek));
  EXPECT_TRUE(row(zamalek).value("busy").toBool());
  access->toggle(QString::fromStdString(heliopolis));
  w.settle();
  // Heliopolis is written and read back; Zamalek's request has not ended.
  EXPECT_FALSE(row(heliopolis).value("busy").toBool());
  EXPECT_TRUE(row(heliopolis).value("assigned").toBool());
  EXPECT_TRUE(row(zamalek).value("busy").toBool());
  EXPECT_FALSE(row(zamalek).value("assigned").toBool());
  // A second press on a switch whose request runs sends nothing more.
  access->toggle(QString::fromStdString(zamalek));
  EXPECT_EQ(transport->held.size(), 1u);
  transport->release();
  w.settle();
  EXPECT_FALSE(row(zamalek).value("busy").toBool());
  EXPECT_TRUE(row(zamalek).value("assigned").toBool());
}

// The write is in but the list cannot be read again: the switch moves again
// (it is not left disabled until the dialog is reopened) and the dialog's
// reads still show what they had.
TEST(BranchAccess, ASwitchWhoseReadAfterTheWriteFailsIsFreed) {
  UsersWorld w;
  const std::string zamalek = mock::SeedIds::zamalek();
  auto transport = std::make_shared<app::testing::HoldingTransport>();
  transport->inner = w.server;
  bool hold_reads = false;
  transport->hold = [&](const ApiRequest& r) { return hold_reads && r.method == "GET"; };
  w.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
  auto access = w.make<BranchAccessModel>();
  access->setUserId(QString::fromStdString(mock::SeedIds::user("maadi-teller-1")));
  w.settle();
  auto busy = [&] {
    for (const auto& b : access->branches())
      if (b.toMap().value("id").toString().toStdString() == zamalek) return b.toMap().value("busy").toBool();
    return false;
  };
  hold_reads = true;
  access->toggle(QString::fromStdString(zamalek));
  w.settle();
  EXPECT_TRUE(busy()) << "waits for the list to be read again";
  // The read again fails, and so does its retry.
  for (int i = 0; i < 4 && busy(); ++i) {
    transport->fail(std::make_exception_ptr(api::ApiException(500, std::nullopt, "down")));
    w.clock.advance(60000);
    w.settle();
  }
  EXPECT_FALSE(busy());
  EXPECT_EQ(access->status(), ViewModel::Status::Ready) << "what was read before stays shown";
}

}  // namespace
}  // namespace palvo::app::admin::users_test

#include "access/person_access_model.h"

namespace palvo::app::admin::users_test {
namespace {

QVariantMap cap_row(const PersonAccessModel& m, const QString& key) {
  for (const auto& g : m.groups()) {
    for (const auto& r : g.toMap().value("rows").toList()) {
      if (r.toMap().value("key").toString() == key) return r.toMap();
    }
  }
  return {};
}

TEST(PersonAccess, ARoleForOneBranchIsExplainedAndOverridden) {
  UsersWorld w;
  // A role with three capabilities and a limit, given to a cashier for one branch.
  const std::string maadi_teller = mock::SeedIds::user("maadi-teller-2");
  ApiRequest create{"POST", "/authz/roles", {}, json::parse(R"({"kind":"waiter","name_en":"Floor lead","name_ar":"قائد الصالة"})").value(), {}, {}};
  const mock::MockResponse made = w.server->dispatch(create, mock::Persona::owner);
  ASSERT_EQ(made.status, 201);
  const std::string role = mock::text_of(json::parse(made.body).value(), "id").value_or("");
  for (const char* body : {R"({"capability":"reports.read","granted":true})", R"({"capability":"orders.void","granted":true})",
                           R"({"capability":"refunds.create","granted":true,"limits":{"max_amount":20000}})"}) {
    ApiRequest grant{"PUT", "/authz/roles/" + role + "/grants", {}, json::parse(body).value(), {}, {}};
    ASSERT_EQ(w.server->dispatch(grant, mock::Persona::owner).status, 200) << body;
  }

  auto person = w.make<PersonAccessModel>();
  person->setUserId(QString::fromStdString(maadi_teller));
  w.settle();
  ASSERT_TRUE(person->access());
  EXPECT_TRUE(person->canEdit());
  EXPECT_FALSE(cap_row(*person, "reports.read").value("effective").toBool());
  // The advanced capabilities wait under their closed toggle.
  EXPECT_EQ(person->advancedCount(), 47);
  EXPECT_FALSE(person->advancedOpen());
  EXPECT_TRUE(cap_row(*person, "customers.erase").isEmpty());

  person->editRoles();
  person->toggleRole(QString::fromStdString(mock::AdminSeed::role_id("teller")));  // drop the cashier role
  person->toggleRole(QString::fromStdString(role));
  person->toggleRoleBranch(QString::fromStdString(role), QString::fromStdString(mock::SeedIds::zamalek()));
  person->saveRoles();
  w.settle();
  EXPECT_FALSE(person->editingRoles());
  ASSERT_EQ(person->assignments().size(), 1);
  EXPECT_EQ(person->assignments()[0].toMap().value("role").toString(), "Floor lead");
  EXPECT_EQ(person->assignments()[0].toMap().value("where").toString(), "Zamalek");

  // Everywhere the role's grants count; at Maadi it does not apply.
  EXPECT_TRUE(cap_row(*person, "reports.read").value("effective").toBool());
  person->setScope(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  EXPECT_FALSE(cap_row(*person, "reports.read").value("effective").toBool());
  person->explain("reports.read");
  w.settle();
  const QVariantMap why = person->explanation();
  EXPECT_FALSE(why.value("effective").toBool());
  EXPECT_EQ(why.value("steps").toStringList(),
            (QStringList{"access.whyNotHere", "access.whyNotHeld"}));

  // A deny at Zamalek beats the role there.
  person->setScope(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  EXPECT_TRUE(cap_row(*person, "orders.void").value("effective").toBool());
  person->setEffect("orders.void", "deny");
  w.settle();
  EXPECT_FALSE(cap_row(*person, "orders.void").value("effective").toBool());
  EXPECT_EQ(cap_row(*person, "orders.void").value("effect").toString(), "deny");
  // What a waiter always holds is shown as always on and cannot be overridden.
  EXPECT_EQ(cap_row(*person, "pos.sign_in").value("source").toString(), "core");

  // Limits typed on a held capability are written as an allow at this branch, in piastres.
  ASSERT_TRUE(cap_row(*person, "refunds.create").value("limitable").toBool());
  EXPECT_EQ(cap_row(*person, "refunds.create").value("effect").toString(), "inherit");
  EXPECT_EQ(person->limitsDraft("refunds.create").value("max_amount").toString(), "");
  person->saveLimits("refunds.create", {{"max_amount", "12.5"}});
  w.settle();
  EXPECT_EQ(cap_row(*person, "refunds.create").value("effect").toString(), "allow");
  EXPECT_TRUE(cap_row(*person, "refunds.create").value("limited").toBool());
  EXPECT_EQ(person->limitsDraft("refunds.create").value("max_amount").toString(), "12.5");
  const mock::Row* written = w.db->table("user_overrides").first_where([&](const mock::Row& r) {
    return mock::text_of(r, "user_id") == maadi_teller && mock::text_of(r, "capability") == "refunds.create";
  });
  ASSERT_TRUE(written);
  EXPECT_EQ(mock::text_of(*written, "branch_id"), mock::SeedIds::zamalek());
  EXPECT_EQ(mock::member(*written, "limits")->find("max_amount")->as_i64(), 1250);
}

TEST(PersonAccess, AFailedReadShowsItsWordsAndRetries) {
  UsersWorld w;
  bool refuse = true;
  w.server->on("GET", "/authz/users/{id}", [&](mock::MockRequest&) {
    if (refuse) return mock::MockResponse::error(404, "Not found: User not found");
    Json a = Json::object();
    a.add("user_id", "u1");
    a.add("name", "Nada");
    a.add("can_edit", false);
    a.add("is_owner", false);
    a.add("assignments", Json::array());
    a.add("capabilities", Json::array());
    return mock::MockResponse::ok(a);
  });
  auto person = w.make<PersonAccessModel>();
  person->setUserId("u1");
  w.settle();
  for (int i = 0; i < 8 && person->awaiting(); ++i) {
    w.clock.advance(60000);
    w.settle();
  }
  EXPECT_FALSE(person->awaiting());
  EXPECT_FALSE(person->readError().isEmpty());
  EXPECT_FALSE(person->access());
  refuse = false;
  person->retry();
  w.settle();
  EXPECT_TRUE(person->readError().isEmpty());
  ASSERT_TRUE(person->access());
  EXPECT_EQ(person->name(), "Nada");
}

TEST(PersonAccess, TheCapabilityListWaitsForTheSignedInUsersOwnPermissions) {
  UsersWorld w;
  MyAuthz a;
  a.user_id = mock::persona_user_id(mock::Persona::owner);
  a.capabilities = mock::persona_capability_list(mock::Persona::owner);
  a.owner = true;
  a.role_kinds = mock::persona_role_kinds(mock::Persona::owner);
  bool known = false;
  w.c->override_with(authzProvider, [&](Ref&) { return known ? Authz::from(a) : Authz::none(); });
  auto person = w.make<PersonAccessModel>();
  person->setUserId(QString::fromStdString(mock::SeedIds::user("maadi-teller-1")));
  w.settle();
  ASSERT_TRUE(person->access());
  EXPECT_FALSE(person->permissionsKnown());
  EXPECT_TRUE(person->groups().isEmpty());
  EXPECT_EQ(person->advancedCount(), 0);

  known = true;
  w.c->invalidate(authzProvider);
  w.settle();
  EXPECT_TRUE(person->permissionsKnown());
  EXPECT_FALSE(person->groups().isEmpty());
  EXPECT_GT(person->advancedCount(), 0);
}

// The sheet is made once and kept: opened for another person, or again for
// the same one, it starts at the whole organisation with no reason, and a
// deny then goes with neither the last person's branch nor their reason.
TEST(PersonAccess, AnotherOpeningStartsWithoutTheLastBranchAndReason) {
  UsersWorld w;
  const std::string first = mock::SeedIds::user("maadi-teller-1");
  const std::string second = mock::SeedIds::user("maadi-teller-2");
  auto person = w.make<PersonAccessModel>();
  const auto choose = [&](const std::string& who) {
    person->setUserId(QString::fromStdString(who));
    w.settle();
    person->setScope(QString::fromStdString(mock::SeedIds::zamalek()));
    person->setReason("Covering the Zamalek bar");
    w.settle();
  };
  for (const std::string& next : {second, first}) {
    SCOPED_TRACE(next == first ? "the same person again" : "another person");
    choose(first);
    person->setUserId(QString::fromStdString(next));
    w.settle();
    EXPECT_EQ(person->scope(), "");
    EXPECT_EQ(person->reason(), "");
  }
  person->setUserId(QString::fromStdString(second));
  w.settle();
  ASSERT_TRUE(person->access());
  person->setEffect("orders.void", "deny");
  w.settle();
  const mock::Row* written = w.db->table("user_overrides").first_where([&](const mock::Row& r) {
    return mock::text_of(r, "user_id") == second && mock::text_of(r, "capability") == "orders.void";
  });
  ASSERT_TRUE(written);
  EXPECT_EQ(mock::text_of(*written, "branch_id").value_or(""), "");
  EXPECT_EQ(mock::text_of(*written, "reason").value_or(""), "");
}

TEST(PersonAccess, NobodyChangesTheirOwnAccess) {
  UsersWorld w;
  auto self = w.make<PersonAccessModel>();
  self->setUserId(QString::fromStdString(mock::persona_user_id(mock::Persona::owner)));
  w.settle();
  EXPECT_FALSE(self->canEdit());
  EXPECT_EQ(self->lockedText(), "access.lockedReasons.self");
  self->setEffect("reports.read", "deny");
  w.settle();
  EXPECT_TRUE(w.db->table("user_overrides").length() == 2);
}

}  // namespace
}  // namespace palvo::app::admin::users_test
