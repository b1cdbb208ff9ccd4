// The access screens' rules and view-models over the administration demo:
// the catalogue and its groups, limits as typed, role names, the roles page
// and the role dialog.
#include "access/role_dialog_model.h"
#include "access/roles_page_model.h"
#include "shared/access_data.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"

#include "admin_world.h"

#include <gtest/gtest.h>

#include <map>

#include <QSignalSpy>

namespace palvo::app::admin {
namespace {

// The labels people read, word for word in both languages: the core and
// approval rows, the platform rows, the rows the demo's refusals quote, and
// the form every legacy row takes. The native core, the demo and these screens
// all read the one catalogue data file.
TEST(CapabilityCatalog, TheLabelsPeopleRead) {
  const struct Row {
    const char* key;
    const char* en;
    const char* ar;  // nullptr: not fixed here
  } rows[] = {
      {"platform.orgs.create", "Create organizations (platform)", "إنشاء المؤسسات (المنصة)"},
      {"org.settings.read", "See business settings", nullptr},
      {"org.settings.edit", "Edit business settings", nullptr},
      {"platform.orgs.delete", "Delete organizations (platform)", "حذف المؤسسات (المنصة)"},
      {"branches.read", "See branches", "عرض الفروع"},
      {"branches.edit", "Edit branch details, devices and printers", nullptr},
      {"staff.users.read", "See staff accounts", nullptr},
      {"menu.categories.create", "Add menu categories", nullptr},
      {"menu.categories.read", "See menu categories", "عرض أقسام القائمة"},
      {"menu.categories.edit", "Edit menu categories", nullptr},
      {"menu.categories.delete", "Delete menu categories", nullptr},
      {"menu.items.create", "Add menu items", nullptr},
      {"menu.items.read", "See the menu", "عرض القائمة"},
      {"menu.items.edit", "Edit menu items, prices and availability", nullptr},
      {"menu.items.delete", "Delete menu items", nullptr},
      {"legacy.addon_groups.read", "Add-on groups: read (legacy)", nullptr},
      {"menu.addons.read", "See add-ons", "عرض الإضافات"},
      {"recipes.read", "See recipes and costs", nullptr},
      {"recipes.edit", "Edit recipes", nullptr},
      {"inventory.read", "See stock levels", nullptr},
      {"legacy.inventory_adjustments.create", "Stock adjustments: create (legacy)", nullptr},
      {"inventory.waste.record", "Record waste", "تسجيل التالف"},
      {"orders.read", "See orders", "عرض الطلبات"},
      {"orders.void", "Void orders", "إلغاء الطلبات"},
      {"refunds.create", "Refund money", "استرداد المبالغ"},
      {"payment_methods.create", "Add payment methods", nullptr},
      {"payment_methods.read", "See payment methods", "عرض طرق الدفع"},
      {"payment_methods.edit", "Edit payment methods and where they can be used", nullptr},
      {"till.open", "Open a till", nullptr},
      {"till.read", "See tills", "عرض الأدراج"},
      {"till.operate", "Close a till and move cash in or out", nullptr},
      {"till.delete", "Delete till records", nullptr},
      {"discounts.read", "See discount presets", "عرض الخصومات الجاهزة"},
      {"kitchen.stations.create", "Add kitchen stations", nullptr},
      {"kitchen.stations.read", "See kitchen stations", "عرض محطات المطبخ"},
      {"kitchen.stations.edit", "Set up kitchen stations and routing", nullptr},
      {"kitchen.stations.delete", "Remove kitchen stations", nullptr},
      {"kitchen.display.read", "See the kitchen screen", "عرض شاشة المطبخ"},
      {"kitchen.bump", "Mark kitchen tickets ready", nullptr},
      {"tickets.read", "See open bills", "عرض الفواتير المفتوحة"},
      {"tickets.edit", "Add to, move and settle bills", nullptr},
      {"tickets.void", "Void bills and bill lines", "إلغاء الفواتير وبنودها"},
      {"floor.layout.create", "Add floor sections and tables", nullptr},
      {"floor.layout.read", "See the floor plan", "عرض مخطط الصالة"},
      {"floor.layout.edit", "Edit the floor plan", nullptr},
      {"floor.layout.delete", "Remove floor sections and tables", nullptr},
      {"floor.transfers.read", "See table transfers", "عرض طلبات نقل الطاولات"},
      {"floor.transfers.edit", "Complete table transfers", nullptr},
      {"bookings.create", "Create bookings", nullptr},
      {"bookings.read", "See bookings", nullptr},
      {"bookings.edit", "Seat, edit or no-show bookings", nullptr},
      {"loyalty.read", "Look up loyalty members", nullptr},
      {"delivery.orders.read", "See delivery orders", nullptr},
      {"hr.payroll.read", "See payroll and salaries", nullptr},
      {"orders.service_charge.waive", "Remove the service charge", "إزالة رسوم الخدمة"},
      {"pos.sign_in", "Sign in at a till with a PIN", "تسجيل الدخول على نقطة البيع برقم سري"},
      {"till.force_close", "Force-close someone else's till", nullptr},
      {"till.read.branch", "See every till at the branch", nullptr},
      {"till.cash_spot_check", "Cash spot: see and print the live drawer figures", "مراجعة الخزنة: عرض الأرقام لحظيًا وطباعتها"},
      {"orders.discount.preset", "Apply a preset discount", "تطبيق خصم جاهز"},
      {"orders.discount.manual_amount", "Enter a discount amount by hand", "خصم مبلغ بإيدك"},
      {"orders.discount.manual_percent", "Enter a discount percentage by hand", "خصم نسبة بإيدك"},
      {"customers.view", "See customers and their phone numbers", nullptr},
      {"customers.create", "Add customers", nullptr},
      {"customers.edit", "Edit customers", nullptr},
      {"loyalty.members.list", "See the loyalty member list and report", nullptr},
      {"loyalty.points.adjust", "Add or remove a member's points by hand", nullptr},
      {"loyalty.members.delete", "Delete loyalty members", nullptr},
      {"integrations.read", "See integrations and their API credentials", nullptr},
      {"customers.erase", "Erase a customer's personal data (PDPL)", nullptr},
      {"orders.staff_drink.record", "Record a staff drink", "تسجيل مشروب موظفين"},
      {"customers.merge", "Merge duplicate customers", nullptr},
      {"customers.addresses.view", "See customers' saved addresses", nullptr},
      {"hr.adjustments.create", "Add bonuses", "إضافة مكافآت"},
      {"hr.advances.decide", "Approve salary advances", "الموافقة على السلف"},
      {"hr.overtime.approve", "Approve overtime", "الموافقة على الوقت الإضافي"},
      {"hr.deductions.create", "Add deductions", "إضافة خصومات"},
      {"orders.deals.apply", "Apply a deal the till suggests", "تطبيق عرض يقترحه الكاشير"},
      {"reports.bundles", "See the combos and deals report", nullptr},
  };
  for (const Row& r : rows) {
    const CapabilityMeta* meta = capability_meta(r.key);
    ASSERT_TRUE(meta) << r.key;
    EXPECT_STREQ(meta->label_en, r.en) << r.key;
    if (r.ar) {
      EXPECT_STREQ(meta->label_ar, r.ar) << r.key;
    }
  }
  // A legacy row reads "Stock adjustments: create (legacy)": its old resource in
  // words, a colon and its old action.
  const std::map<std::string, std::string> arabic_action = {
      {"create", "إنشاء"}, {"read", "عرض"}, {"update", "تعديل"}, {"delete", "حذف"}};
  int legacy = 0;
  for (const auto& row : capability_catalog()) {
    if (!std::string_view(row.key).starts_with("legacy.")) continue;
    ++legacy;
    ASSERT_TRUE(row.legacy_permission) << row.key;
    const std::string permission = row.legacy_permission;
    const std::string action = permission.substr(permission.find(':') + 1);
    const std::string en = row.label_en, ar = row.label_ar;
    const std::string en_end = ": " + action + " (legacy)";
    const std::string ar_end = ": " + arabic_action.at(action) + " (قديم)";
    EXPECT_TRUE(en.size() > en_end.size() && en.ends_with(en_end)) << row.key << " " << en;
    EXPECT_TRUE(en[0] >= 'A' && en[0] <= 'Z') << row.key << " " << en;
    EXPECT_EQ(en.find(':'), en.size() - en_end.size()) << row.key << " " << en;
    EXPECT_TRUE(ar.size() > ar_end.size() && ar.ends_with(ar_end)) << row.key << " " << ar;
  }
  EXPECT_EQ(legacy, 41);
}

TEST(CapabilityCatalog, GroupsAndLookups) {
  EXPECT_EQ(capability_catalog().size(), 199u);
  EXPECT_EQ(capability_meta("no.such.key"), nullptr);
  const auto approvals = approval_capabilities();
  ASSERT_EQ(approvals.size(), 15u);
  EXPECT_STREQ(approvals.front()->key, "inventory.waste.record");
  EXPECT_STREQ(approvals.back()->key, "orders.deals.apply");
  int advanced = 0;
  for (const auto& g : catalog_groups()) {
    advanced += static_cast<int>(g.advanced.size());
    for (const auto* m : g.main) EXPECT_FALSE(m->legacy());
    if (std::string_view(g.group->area) == "menu") {
      EXPECT_EQ(g.main.size(), 8u);
      EXPECT_EQ(g.advanced.size(), 9u);
    }
    if (std::string_view(g.group->area) == "reports") {
      EXPECT_TRUE(g.advanced.empty());
    }
  }
  EXPECT_EQ(advanced, 47);
  const auto* void_meta = capability_meta("orders.void");
  ASSERT_TRUE(void_meta);
  EXPECT_EQ(void_meta->limit_kinds, (std::vector<std::string>{"own", "max_age_minutes"}));
  EXPECT_FALSE(is_core_for(*capability_meta("pos.sign_in"), ""));
  EXPECT_TRUE(is_core_for(*capability_meta("pos.sign_in"), "teller"));
  EXPECT_EQ(role_holds({"orders.void"}, "").size(), 1u);
  for (const char* language : {"ar", "ar-EG", "ar_EG"}) EXPECT_TRUE(is_arabic(language)) << language;
  EXPECT_FALSE(is_arabic("en"));
  EXPECT_EQ(capability_meta("orders.read")->label("ar"), "عرض الطلبات");
}

// A role without an Arabic name reads by its English one in Arabic, never as an empty name.
TEST(AccessRules, NamesInTheInterfacesLanguage) {
  struct Case {
    const char* en;
    std::optional<std::string> ar;
    const char* language;
    const char* shown;
  } cases[] = {{"Floor lead", std::string("قائد الصالة"), "ar", "قائد الصالة"},
               {"Floor lead", std::string("قائد الصالة"), "ar-EG", "قائد الصالة"},
               {"Floor lead", std::string("قائد الصالة"), "en", "Floor lead"},
               {"Floor lead", std::string(""), "ar", "Floor lead"},
               {"Floor lead", std::nullopt, "ar", "Floor lead"},
               {"Floor lead", std::nullopt, "en", "Floor lead"}};
  for (const auto& c : cases) EXPECT_EQ(name_in(c.en, c.ar, c.language), c.shown) << c.language;
  api::RoleView role;
  role.name_en = "Floor lead";
  EXPECT_EQ(role_name(role, "ar"), "Floor lead");
}

TEST(AccessRules, LimitsAsTypedAndRoleNames) {
  struct Draft {
    const char* kind;
    const char* text;
    std::optional<int64_t> stored;
  } drafts[] = {
      {"max_amount", "12.5", 1250}, {"max_amount", "12,5", std::nullopt}, {"max_amount", "1,250", 125000}, {"max_percent", "12.25", 1225},
      {"max_amount", "", std::nullopt}, {"max_amount", "1.2.3", std::nullopt}, {"max_amount", "abc", std::nullopt},
      {"max_amount", "4a2", std::nullopt}, {"max_age_minutes", " 45 ", 45}, {"max_value", "-3", std::nullopt},
      // Past a kind's places a limit rounds, halves away from zero: a third decimal, a fraction of a minute.
      {"max_percent", "0.125", 13}, {"max_amount", "12.345", 1235}, {"max_age_minutes", "2.5", 3},
      {"max_age_minutes", "4.4", 4}, {"max_age_minutes", "0.5", 1}, {"max_age_minutes", "2,5", std::nullopt},
      // Beyond the largest a field takes: refused, never wrapped.
      {"max_amount", "100000000", 10'000'000'000}, {"max_amount", "100000000.01", std::nullopt},
      {"max_amount", "9000000000000000000", std::nullopt}, {"max_age_minutes", "9000000000000000000", std::nullopt},
      {"max_percent", "1000000000000000000000000", std::nullopt},
      // A share has no ceiling of 100: a month's salary owed may pass it.
      {"max_percent", "100.5", 10050}, {"max_percent", "250", 25000},
  };
  for (const auto& d : drafts) {
    EXPECT_EQ(limit_from_draft(d.kind, d.text), d.stored) << d.kind << " " << d.text;
    // The words the field shows, which hold the save back, go with the value.
    EXPECT_EQ(limit_words(d.kind, d.text, QStringLiteral("en")).isEmpty(), d.stored.has_value() || !*d.text)
        << d.kind << " " << d.text;
  }
  EXPECT_EQ(limit_text("max_amount", 1500), "15");
  EXPECT_EQ(limit_text("max_amount", 1999), "19.99");
  EXPECT_EQ(limit_text("max_age_minutes", 45), "45");
  EXPECT_FALSE(has_limits(std::nullopt));
  EXPECT_TRUE(has_limits(api::LimitsView{.own = true}));
  EXPECT_FALSE(has_limits(api::LimitsView{.own = false}));

  EXPECT_EQ(role_name_problem("   "), "access.roleNameMin");
  EXPECT_EQ(role_name_problem(std::string(80, 'a')), "");
  EXPECT_EQ(role_name_problem(std::string(81, 'a')), "access.roleNameMax");
  EXPECT_EQ(kind_label("teller", "ar"), "كاشير");
  EXPECT_EQ(kind_label("robot", "en"), "robot");
  std::vector<api::RoleView> roles(3);
  roles[0].id = "a";
  roles[0].kind = "org_admin";
  roles[1].id = "b";
  roles[1].kind = "branch_manager";
  roles[2].id = "c";
  roles[2].kind = "teller";
  EXPECT_EQ(selected_role(roles, "")->id, "b");
  EXPECT_EQ(selected_role(roles, "zzz")->id, "b");
  EXPECT_EQ(selected_role(roles, "c")->id, "c");
  EXPECT_EQ(selected_role({}, "c"), nullptr);
}

using World = fixtures::AdminWorld;

QVariantMap row_of(const QVariantList& groups, const QString& key) {
  for (const auto& g : groups) {
    for (const auto& r : g.toMap().value("rows").toList()) {
      if (r.toMap().value("key").toString() == key) return r.toMap();
    }
  }
  return {};
}

TEST(RolesPage, ShowsTheFirstManagerRoleAndSwitchesCapabilities) {
  World w;
  auto page = w.make<RolesPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  EXPECT_EQ(page->roles()->count(), 6);
  EXPECT_EQ(page->roleName(), "Branch manager");
  EXPECT_TRUE(page->canManage());
  EXPECT_FALSE(page->canDelete());

  page->setSelectedId(QString::fromStdString(mock::AdminSeed::role_id("teller")));
  // What a cashier always holds at a branch shows as always on.
  for (const char* key : {"pos.sign_in", "orders.read", "menu.items.read", "floor.layout.read"}) {
    EXPECT_TRUE(row_of(page->groups(), key).value("core").toBool()) << key;
  }
  EXPECT_FALSE(row_of(page->groups(), "reports.read").value("granted").toBool());
  page->setGrant("reports.read", true);
  w.settle();
  EXPECT_TRUE(row_of(page->groups(), "reports.read").value("granted").toBool());
  EXPECT_FALSE(row_of(page->groups(), "reports.read").value("locked").toBool());

  // Limits typed in pounds are stored in piastres.
  page->saveLimits("refunds.create", {{"max_amount", "250"}});
  w.settle();
  EXPECT_EQ(page->limitsDraft("refunds.create").value("max_amount").toString(), "250");
  EXPECT_TRUE(row_of(page->groups(), "refunds.create").value("limited").toBool());

  // The owner's role holds everything and shows no switches.
  page->setSelectedId(QString::fromStdString(mock::AdminSeed::role_id("org_admin")));
  EXPECT_FALSE(page->roleEditable());
  EXPECT_TRUE(page->groups().isEmpty());
  EXPECT_EQ(page->policy().size(), 15);
}

// The roles read again with the same answer (as they are on the way into the
// page and after every write) leave the header, the capability rows and the
// policy card as they are: each telling makes the page turn every row into
// script values and lay its groups out again.
TEST(RolesPage, ARereadOfTheSameRolesTellsThePageNothing) {
  World w;
  auto page = w.make<RolesPageModel>();
  page->setSelectedId(QString::fromStdString(mock::AdminSeed::role_id("teller")));
  w.settle();
  ASSERT_FALSE(page->groups().isEmpty());
  QSignalSpy header(page.get(), &RolesPageModel::roleChanged);
  QSignalSpy rows(page.get(), &RolesPageModel::capabilitiesChanged);
  QSignalSpy policy(page.get(), &RolesPageModel::policyChanged);
  const QVariantList before = page->groups();
  page->retry();
  w.settle();
  EXPECT_EQ(header.count(), 0);
  EXPECT_EQ(rows.count(), 0);
  EXPECT_EQ(policy.count(), 0);
  EXPECT_EQ(page->groups(), before);
  // A grant that changes what a row shows is told, and shows.
  page->setGrant("reports.read", true);
  w.settle();
  EXPECT_GT(rows.count(), 0);
  EXPECT_TRUE(row_of(page->groups(), "reports.read").value("granted").toBool());
  EXPECT_FALSE(row_of(page->groups(), "reports.read").value("locked").toBool());
}

// A limit comes back as it was typed at every size the field takes, so
// saving the role again keeps it: never six digits ("12345.7") nor an
// exponent ("1.23457e+06") that the reader would refuse and drop.
TEST(RolesPage, LimitsOfEverySizeReadBackAsTypedAndSurviveASecondSave) {
  World w;
  auto page = w.make<RolesPageModel>();
  page->setSelectedId(QString::fromStdString(mock::AdminSeed::role_id("teller")));
  struct Case {
    const char* kind;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"max_amount", "0.01", "0.01"},
      {"max_amount", "0.10", "0.1"},
      {"max_amount", "99.99", "99.99"},
      {"max_amount", "12345.67", "12345.67"},
      {"max_amount", "999999.99", "999999.99"},
      {"max_amount", "1234567.89", "1234567.89"},
      {"max_amount", "1000000", "1000000"},
      {"max_amount", "99999999.99", "99999999.99"},
      {"max_age_minutes", "1", "1"},
      {"max_age_minutes", "1440", "1440"},
      {"max_age_minutes", "1234567", "1234567"},
      {"max_age_minutes", "2.5", "3"},
  };
  const char* key = "refunds.create";
  for (const auto& c : cases) {
    if (c.kind == std::string("max_age_minutes")) key = "orders.void";
    page->saveLimits(key, {{c.kind, c.typed}});
    w.settle();
    const QVariantMap draft = page->limitsDraft(key);
    EXPECT_EQ(draft.value(c.kind).toString(), c.shown) << c.typed;
    // The dialog opened again and saved untouched sends the same limit.
    page->saveLimits(key, draft);
    w.settle();
    EXPECT_EQ(page->limitsDraft(key).value(c.kind).toString(), c.shown) << c.typed;
    EXPECT_TRUE(row_of(page->groups(), key).value("limited").toBool()) << c.typed;
  }
  // A fraction of a minute rounds and saves; what is no number says so and holds the save back.
  EXPECT_TRUE(page->limitsWords("orders.void", {{"max_age_minutes", "2.5"}}).isEmpty());
  const QVariantMap refused = page->limitsWords("orders.void", {{"max_age_minutes", "2.5.1"}});
  EXPECT_FALSE(refused.value("max_age_minutes").toString().isEmpty());
  page->saveLimits("orders.void", {{"max_age_minutes", "2.5.1"}});
  w.settle();
  EXPECT_EQ(page->limitsDraft("orders.void").value("max_age_minutes").toString(), "3");
  EXPECT_EQ(limit_text("max_amount", 123456789), "1234567.89");
  EXPECT_EQ(limit_text("max_amount", 1234567), "12345.67");
  EXPECT_EQ(limit_text("max_percent", 1250), "12.5");
}

TEST(RolesPage, ARefusedGrantLeavesTheSwitchAsTheServiceHasIt) {
  World w;
  auto page = w.make<RolesPageModel>();
  page->setSelectedId(QString::fromStdString(mock::AdminSeed::senior_cashier()));
  // The demo refuses to switch off what a cashier always holds; the page never sends it.
  page->setGrant("orders.read", false);
  EXPECT_TRUE(row_of(page->groups(), "orders.read").value("core").toBool());
  EXPECT_TRUE(w.notices->seen.empty());
  // Deleting the empty custom role.
  EXPECT_TRUE(page->canDelete());
  page->deleteRole();
  w.settle();
  EXPECT_EQ(page->roles()->count(), 5);
  // A delete that went through says nothing: the list it leaves is the answer.
  EXPECT_TRUE(w.notices->seen.empty());
}

// Hands every request to the demo, holding the grant writes until the test lets them go.
class HeldGrants final : public ApiTransport {
 public:
  // Holds the writes of one method whose path ends so (a role's grants unless told).
  explicit HeldGrants(std::shared_ptr<ApiTransport> inner, std::string method = "PUT", std::string tail = "/grants")
      : inner_(std::move(inner)), method_(std::move(method)), tail_(std::move(tail)) {}
  Future<ApiResponse> send(const ApiRequest& r) override {
    if (r.method != method_ || !r.path.ends_with(tail_)) return inner_->send(r);
    held.emplace_back(Promise<ApiResponse>(), r);
    return held.back().first.future();
  }
  Stream<std::string> stream(const ApiRequest& r) override { return inner_->stream(r); }
  // The capability of each held write, in the order they went out.
  std::vector<std::string> capabilities() const {
    std::vector<std::string> out;
    for (const auto& [p, r] : held) out.push_back(r.body ? r.body->find("capability")->text() : "");
    return out;
  }
  void release(size_t at) {
    auto [promise, request] = std::move(held[at]);
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
    promise.complete_from(inner_->send(request));
  }
  std::vector<std::pair<Promise<ApiResponse>, ApiRequest>> held;

 private:
  std::shared_ptr<ApiTransport> inner_;
  std::string method_;
  std::string tail_;
};

TEST(RolesPage, GrantsOfTwoCapabilitiesGoOutSideBySideAndOneCapabilitysSecondWaits) {
  World w;
  auto grants = std::make_shared<HeldGrants>(w.server);
  w.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(grants));
  auto page = w.make<RolesPageModel>();
  page->setSelectedId(QString::fromStdString(mock::AdminSeed::role_id("teller")));
  const auto granted = [&](const QString& key) { return row_of(page->groups(), key).value("granted").toBool(); };
  const auto locked = [&](const QString& key) { return row_of(page->groups(), key).value("locked").toBool(); };
  // Another capability a cashier does not hold, beside "reports.read".
  QString other;
  for (const auto& g : page->groups()) {
    for (const auto& r : g.toMap().value("rows").toList()) {
      const QVariantMap row = r.toMap();
      if (other.isEmpty() && !row.value("granted").toBool() && !row.value("core").toBool() &&
          row.value("key").toString() != "reports.read")
        other = row.value("key").toString();
    }
  }
  ASSERT_FALSE(other.isEmpty());
  ASSERT_FALSE(granted("reports.read"));

  // The second switch while the first one's write runs: both writes are out.
  page->setGrant("reports.read", true);
  page->setGrant(other, true);
  w.settle();
  EXPECT_EQ(grants->capabilities(), (std::vector<std::string>{"reports.read", other.toStdString()}));
  EXPECT_TRUE(locked("reports.read"));
  EXPECT_TRUE(locked(other));
  // A second change of the same capability waits for its first to come back.
  page->saveLimits("reports.read", {});
  w.settle();
  EXPECT_EQ(grants->held.size(), 2u);

  grants->release(1);  // the other capability comes back first
  w.settle();
  EXPECT_TRUE(granted(other));
  EXPECT_FALSE(locked(other));
  EXPECT_TRUE(locked("reports.read")) << "its write is still out";
  grants->release(0);
  w.settle();
  EXPECT_EQ(grants->capabilities(), (std::vector<std::string>{"reports.read"})) << "the waiting change went out";
  EXPECT_TRUE(locked("reports.read"));
  grants->release(0);
  w.settle();
  EXPECT_TRUE(granted("reports.read"));
  EXPECT_FALSE(locked("reports.read"));
  EXPECT_TRUE(w.notices->seen.empty()) << "grants are shown by their switches, not by toasts";
}

TEST(RolesPage, TheAskManagerChoiceIsWrittenOneChangeACapabilityAtATime) {
  World w;
  std::vector<std::string> bodies;
  bool refuse = false;
  w.server->on("PUT", "/authz/policy", [&](mock::MockRequest& r) {
    bodies.push_back(r.body ? palvo::json::write(*r.body) : "");
    if (refuse) return mock::MockResponse::error(500, "");
    return mock::MockResponse::ok(Json::array());
  });
  auto page = w.make<RolesPageModel>();
  EXPECT_FALSE(page->policyAwaiting());
  EXPECT_TRUE(page->policyError().isEmpty());
  const auto asks = [&](const QString& key) {
    for (const auto& row : page->policy()) {
      if (row.toMap().value("key").toString() == key) return row.toMap().value("askManager").toBool();
    }
    return false;
  };
  const bool tickets_before = asks("tickets.void");
  page->setAskManager("refunds.create", true);
  page->setAskManager("orders.void", true);
  w.settle();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], R"({"ask_manager":true,"capability":"refunds.create"})");
  // Once the policy was read again the choice is free again.
  EXPECT_TRUE(page->policyBusy().isEmpty());
  // A refused change clears its mark and shows the loaded value.
  refuse = true;
  page->setAskManager("tickets.void", true);
  w.settle();
  EXPECT_TRUE(page->policyBusy().isEmpty());
  EXPECT_EQ(asks("tickets.void"), tickets_before);
  EXPECT_FALSE(w.notices->seen.empty());
}

TEST(RolesPage, ReadersSeeButCannotChange) {
  World w(mock::Persona::limited);
  auto page = w.make<RolesPageModel>();
  EXPECT_FALSE(page->canSee());
  EXPECT_EQ(page->roles()->count(), 0);
}

TEST(RoleDialog, NamesAreCheckedKindsKeepTheirSourceAndARoleIsMade) {
  World w;
  auto dialog = w.make<RoleDialogModel>();
  QSignalSpy saved(dialog.get(), &RoleDialogModel::saved);
  dialog->setNameEn("   ");
  dialog->save();
  EXPECT_EQ(dialog->errorKey("nameEn"), "access.roleNameMin");
  EXPECT_EQ(dialog->errorKey("nameAr"), "access.roleNameMin");
  // The kind select offers the four kinds, never the owner's.
  EXPECT_EQ(dialog->kindOptions().size(), 4);
  dialog->setKind("org_admin");
  EXPECT_EQ(dialog->kind(), "teller");
  const QString senior = QString::fromStdString(mock::AdminSeed::senior_cashier());
  dialog->setCopyFrom(senior);
  EXPECT_EQ(dialog->copyFrom(), senior);
  dialog->setKind("waiter");
  EXPECT_EQ(dialog->copyFrom(), "none");
  dialog->setCopyFrom(senior);  // not a waiter role: refused
  EXPECT_EQ(dialog->copyFrom(), "none");

  dialog->setKind("teller");
  dialog->setCopyFrom(senior);
  dialog->setNameEn("  Night cashier ");
  dialog->setNameAr("كاشير ليلي");
  EXPECT_TRUE(dialog->errorKey("nameEn").isEmpty());
  dialog->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  const std::string id = saved.at(0).at(0).toString().toStdString();
  const mock::Row* row = w.db->table("roles").find(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::text_of(*row, "name_en"), "Night cashier");

  auto rename = w.make<RoleDialogModel>();
  rename->setRoleId(QString::fromStdString(id));
  w.settle();
  EXPECT_EQ(rename->nameEn(), "Night cashier");
  rename->setNameAr("كاشير المساء");
  rename->save();
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("roles").find(id), "name_ar"), "كاشير المساء");
}

// The dialog and the demo count a name's characters alike: a 44-letter
// Arabic name (88 bytes) is saved as typed, and so is one of 80 letters. A name
// the service refuses is marked on its field (whatever the language: the
// words of the refusal are the tables', the mark the field's).
TEST(RoleDialog, TheServiceTakesWhatTheDialogTakesAndARefusedNameIsMarked) {
  World w;
  for (const int letters : {44, 80}) {
    auto dialog = w.make<RoleDialogModel>();
    QSignalSpy saved(dialog.get(), &RoleDialogModel::saved);
    const QString arabic(letters, QChar(u'\u0643'));
    dialog->setNameEn("Long-named cashier");
    dialog->setNameAr(arabic);
    dialog->save();
    w.settle();
    ASSERT_EQ(saved.size(), 1) << letters << " letters";
    const mock::Row* row = w.db->table("roles").find(saved.at(0).at(0).toString().toStdString());
    ASSERT_TRUE(row);
    EXPECT_EQ(mock::text_of(*row, "name_ar"), arabic.toStdString());
  }
  // The demo's own refusals of a name (one too long for it, one it finds
  // empty), given to the dialog's saves.
  const std::string senior = mock::AdminSeed::senior_cashier();
  Json long_name = Json::object().add("kind", "teller").add("name_en", "E").add("name_ar", std::string(81, 'x'));
  const mock::MockResponse too_long =
      w.server->dispatch(ApiRequest{"POST", "/authz/roles", {}, long_name, {}, {}}, mock::Persona::owner);
  ASSERT_EQ(too_long.status, 400) << too_long.body;
  const mock::MockResponse blank = w.server->dispatch(
      ApiRequest{"PATCH", "/authz/roles/" + senior, {}, Json::object().add("name_en", "  "), {}, {}}, mock::Persona::owner);
  ASSERT_EQ(blank.status, 400) << blank.body;
  w.server->on("POST", "/authz/roles", [too_long](mock::MockRequest&) { return too_long; });
  w.server->on("PATCH", "/authz/roles/{id}", [blank](mock::MockRequest&) { return blank; });
  {
    auto dialog = w.make<RoleDialogModel>();
    dialog->setNameEn("Cashier");
    dialog->setNameAr("كاشير");
    dialog->save();
    w.settle();
    EXPECT_EQ(dialog->errorKey("nameAr"), "access.roleNameMax");
    EXPECT_TRUE(dialog->errorKey("nameEn").isEmpty());

    auto rename = w.make<RoleDialogModel>();
    rename->setRoleId(QString::fromStdString(senior));
    w.settle();
    rename->setNameEn("Head cashier");
    rename->save();
    w.settle();
    EXPECT_EQ(rename->errorKey("nameEn"), "access.roleNameMin");
    EXPECT_TRUE(rename->errorKey("nameAr").isEmpty());
  }
}

TEST(RoleDialog, NamesAreCutByCharactersAndTheBodiesHoldOnlyWhatTheyNeed) {
  World w;
  std::vector<std::string> bodies;
  const auto answer_as = [&](const char* method) {
    return [&bodies, method](mock::MockRequest& r) {
    bodies.push_back(std::string(method) + " " + (r.body ? palvo::json::write(*r.body) : ""));
    return mock::MockResponse::ok(palvo::json::parse(
        R"({"editable":true,"grants":[],"id":"r-new","is_system":false,"key":"k","kind":"teller","members":0,)"
        R"("name_ar":"ع","name_en":"E"})").value());
    };
  };
  w.server->on("POST", "/authz/roles", answer_as("POST"));
  w.server->on("PATCH", "/authz/roles/{id}", answer_as("PATCH"));
  // New roles wait until released, so a second press meets a save still running.
  auto held = std::make_shared<HeldGrants>(w.server, "POST", "/authz/roles");
  w.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));

  // Eighty characters are a name, eighty-one are not; Arabic letters count as one each.
  struct Case {
    QString name;
    const char* problem;
  } cases[] = {
      {QString(80, QChar(u'a')), ""},
      {QString(81, QChar(u'a')), "access.roleNameMax"},
      {QString(80, QChar(u'\u0643')), ""},
      {QString(81, QChar(u'\u0643')), "access.roleNameMax"},
      {"  " + QString(80, QChar(u'b')) + "  ", ""},
      // A character beyond the first plane is one character, as the service counts it.
      {QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(80)), ""},
      {QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(81)), "access.roleNameMax"},
      {" \t ", "access.roleNameMin"},
  };
  for (const auto& c : cases) {
    auto dialog = w.make<RoleDialogModel>();
    dialog->setNameEn(c.name);
    dialog->setNameAr(c.name);
    dialog->save();
    EXPECT_EQ(dialog->errorKey("nameEn").toStdString(), c.problem) << c.name.size();
    EXPECT_EQ(dialog->errorKey("nameAr").toStdString(), c.problem) << c.name.size();
    w.settle();
  }
  while (!held->held.empty()) held->release(0);
  w.settle();
  bodies.clear();

  // The defaults option sends no source; a second press while saving sends nothing more.
  auto made = w.make<RoleDialogModel>();
  QSignalSpy saved(made.get(), &RoleDialogModel::saved);
  made->setNameEn(" Runner ");
  made->setNameAr(" عداء ");
  made->save();
  w.settle();
  made->save();
  w.settle();
  ASSERT_EQ(held->held.size(), 1u);
  held->release(0);
  w.settle();
  EXPECT_EQ(saved.size(), 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], R"(POST {"copy_from":null,"kind":"teller","name_ar":"عداء","name_en":"Runner"})");

  // A rename sends the two names and nothing else.
  auto rename = w.make<RoleDialogModel>();
  rename->setRoleId(QString::fromStdString(mock::AdminSeed::senior_cashier()));
  w.settle();
  rename->setNameEn(" Head cashier ");
  rename->save();
  w.settle();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1], R"(PATCH {"name_ar":"كاشير أول","name_en":"Head cashier"})");
}

}  // namespace
}  // namespace palvo::app::admin
