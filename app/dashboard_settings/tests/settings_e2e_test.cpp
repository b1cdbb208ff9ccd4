// The settings end to end, offscreen: the real boot and corelink against the
// local demo service, the shell's QML over the booted container. Sign in,
// open the QR codes page from the shell, make the codes of a branch's tables
// and save their printable sheet; then edit a social link on the brand page
// and find it stored; add a link to the public links page and see it in the
// live preview; change the loyalty earning rate, add a reward item and
// adjust a member's balance; add a payment method, switch it off and keep
// the branch to cash; add a kitchen station with its printer; add a delivery
// zone. Only the save
// panel is stood in for.

#include "brand/brand_page_model.h"
#include "integrations/credentials_models.h"
#include "kitchen/kitchen_models.h"
#include "links/links_page_model.h"
#include "loyalty/loyalty_members_model.h"
#include "loyalty/loyalty_program_model.h"
#include "loyalty/loyalty_rewards_model.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/platform.h"
#include "payments/pm_models.h"
#include "qr/qr_models.h"
#include "palvo/app/settings/setup_mocks.h"

#include "running_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

struct Running : testing::ExportingApp {
  QQuickItem* find(const QString& name) const { return control(name); }
};

TEST(SettingsEndToEnd, TableCodesToAPrintableSheetAndASocialLink) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // The QR codes page, for the first branch.
  const std::string branch = mock::SeedIds::cafe_branches()[0];
  app.shell()->setBranch(QString::fromStdString(branch));
  app.shell()->navigate("/settings/qr");
  ASSERT_TRUE(app.wait([&] { return app.find("qrPage") != nullptr; })) << app.shell()->location().toStdString();
  // The table codes stand under the first screen: they are made just after it.
  settings::QrTablesModel* tables = nullptr;
  ASSERT_TRUE(app.wait([&] { return (tables = app.find("qrPage")->findChild<settings::QrTablesModel*>()) != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return tables->tables().size() == 9; }));
  app.click("qrTablesMake");
  ASSERT_TRUE(app.wait([&] { return tables->made().size() == 9 && !tables->making(); }));
  ASSERT_TRUE(app.wait([&] { return app.find("qr-table-T1") != nullptr; }));
  app.click("qrTablesPrint");
  ASSERT_TRUE(app.wait([&] { return !app.print_dialog.printed.empty() && !tables->printing(); }));
  EXPECT_TRUE(app.print_dialog.printed.back().first.startsWith("%PDF"));
  EXPECT_EQ(app.print_dialog.printed.back().second, "Table codes");

  // The brand page through the rail: a social link saved reaches the organisation.
  app.click("rail-/settings/brand");
  ASSERT_TRUE(app.wait([&] { return app.find("brandPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* brand = app.find("brandPage")->findChild<settings::BrandPageModel*>();
  ASSERT_TRUE(brand);
  ASSERT_TRUE(app.wait([&] { return brand->hasBrand(); }));
  QMetaObject::invokeMethod(app.find("social-tiktok"), "changed", Q_ARG(QString, QStringLiteral("https://tiktok.com/@nile")));
  app.click("saveSocial");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const Json* links = s.db().table("orgs").get(mock::SeedIds::cafe_org()).find("social_links");
      return links && mock::text_of(*links, "tiktok") == "https://tiktok.com/@nile";
    });
  }));

  // The links page: a new link saved shows in the live preview.
  app.click("rail-/settings/links");
  ASSERT_TRUE(app.wait([&] { return app.find("linksPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* links = app.find("linksPage")->findChild<settings::LinksPageModel*>();
  ASSERT_TRUE(links);
  ASSERT_TRUE(app.wait([&] { return links->loaded() && !links->preview().isEmpty(); }));
  const QString added = QString::number(links->items().size());
  app.click("addLink");
  ASSERT_TRUE(app.wait([&] { return app.find("linkTitleEn-" + added) != nullptr; }));
  QMetaObject::invokeMethod(app.find("linkTitleEn-" + added), "changed", Q_ARG(QString, QStringLiteral("Jobs")));
  QMetaObject::invokeMethod(app.find("linkUrl-" + added), "changed",
                            Q_ARG(QString, QStringLiteral("https://nile.example/jobs")));
  app.click("saveLinks");
  ASSERT_TRUE(app.wait([&] {
    for (const auto& item : links->preview().value("items").toList()) {
      if (item.toMap().value("title") == "Jobs") return true;
    }
    return false;
  }));
  EXPECT_FALSE(links->dirty());

  // Loyalty, at the branch in scope: a programme of its own earning 2.5 pounds a point.
  app.click("rail-/settings/loyalty");
  ASSERT_TRUE(app.wait([&] { return app.find("loyaltyPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* program = app.find("loyaltyPage")->findChild<settings::LoyaltyProgramModel*>();
  ASSERT_TRUE(program);
  ASSERT_TRUE(app.wait([&] { return program->loaded(); }));
  QMetaObject::invokeMethod(app.find("loyaltyMode"), "changed", Q_ARG(QVariant, QVariant(QStringLiteral("points"))));
  ASSERT_TRUE(app.wait([&] { return app.find("loyaltyEarnRate") && app.find("loyaltyEarnRate")->isVisible(); }));
  QMetaObject::invokeMethod(app.find("loyaltyEarnRate"), "changed", Q_ARG(QString, QStringLiteral("2.5")));
  app.click("loyaltySave");
  auto stored_rate = [&] {
    return service.with_server([&](mock::MockServer& s) -> int64_t {
      const mock::Row* row = s.db().table("loyalty_settings").first_where(
          [&](const mock::Row& r) { return mock::text_of(r, "branch_id") == branch; });
      return row ? mock::int_of(*row, "earn_piastres_per_point") : 0;
    });
  };
  ASSERT_TRUE(app.wait([&] { return stored_rate() == 250; }));

  // A reward item from the menu.
  QMetaObject::invokeMethod(app.find("loyaltyTabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("rewards"))));
  auto* rewards = app.find("loyaltyPage")->findChild<settings::LoyaltyRewardsModel*>();
  ASSERT_TRUE(rewards);
  ASSERT_TRUE(app.wait([&] { return rewards->loaded() && !rewards->pickerOptions().isEmpty(); }));
  const int before = rewards->count();
  QMetaObject::invokeMethod(app.find("rewardPicker"), "select", Q_ARG(QString, rewards->pickerOptions().first().toMap().value("value").toString()));
  QMetaObject::invokeMethod(app.find("rewardPicker"), "add");
  ASSERT_EQ(rewards->count(), before + 1);
  app.click("rewardsSave");
  // The branch now has a list of its own, read back once stored.
  auto stored_rewards = [&] {
    return service.with_server([&](mock::MockServer& s) {
      size_t n = 0;
      for (const mock::Row& r : s.db().table("loyalty_reward_items").view()) n += mock::text_of(r, "branch_id") == branch ? 1 : 0;
      return n;
    });
  };
  ASSERT_TRUE(app.wait([&] { return stored_rewards() == static_cast<size_t>(before + 1) && !rewards->changed() && !rewards->inherited(); }));

  // A member's balance, adjusted with a reason.
  QMetaObject::invokeMethod(app.find("loyaltyTabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("members"))));
  auto* members = app.find("loyaltyPage")->findChild<settings::LoyaltyMembersModel*>();
  ASSERT_TRUE(members);
  // The owner may see the customers, so the pane lists them once the permissions are
  // in (a list read before that is the programme's members, with fewer columns).
  ASSERT_TRUE(app.wait([&] {
    return members->source() == "customers" && !members->listLoading() && !members->members().isEmpty();
  }));
  const QString member = members->members().first().toMap().value("id").toString();
  // The customers' columns are wider than the table here, and a row's actions stand
  // at its end: the table is scrolled there, as a person would, so their cells are made.
  QQuickItem* grid = app.find("membersTable")->findChild<QQuickItem*>("tableGrid");
  ASSERT_TRUE(grid);
  ASSERT_TRUE(app.wait([&] { return grid->property("contentWidth").toReal() > grid->width(); }));
  grid->setProperty("contentX", grid->property("contentWidth").toReal() - grid->width());
  // Seen once on a loaded machine: the first member's button never came. What the
  // pane held then says whether its row, its record or the list was missing.
  if (!app.wait([&] { return app.find("adjust-" + member) != nullptr; })) {
    QStringList buttons;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->objectName().startsWith("adjust-")) buttons << item->objectName() + (item->isVisible() ? "" : " (hidden)");
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(app.root);
    QStringList ids;
    for (const QVariant& m : members->members()) ids << m.toMap().value("id").toString();
    ADD_FAILURE() << "members " << ids.join(' ').toStdString() << "\nrows " << members->rows()->rowCount()
                  << " first load " << members->firstLoad() << " loading " << members->listLoading() << " error '"
                  << members->listError().toStdString() << "' tab '" << app.find("loyaltyTabs")->property("selected").toString().toStdString()
                  << "'\nbuttons " << buttons.join(' ').toStdString();
  }
  app.click("adjust-" + member);
  ASSERT_TRUE(app.wait([&] { return app.find("adjustAmount") && app.find("adjustAmount")->isVisible(); }));
  QMetaObject::invokeMethod(app.find("adjustAmount"), "changed", Q_ARG(QString, QStringLiteral("4")));
  QMetaObject::invokeMethod(app.find("adjustNote"), "changed", Q_ARG(QString, QStringLiteral("Birthday visit")));
  app.click("adjustSave");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      return s.db().table("loyalty_ledger").first_where([&](const mock::Row& r) {
        return mock::text_of(r, "customer_id") == member.toStdString() && mock::int_of(r, "points") == 4;
      }) != nullptr;
    });
  }));

  // Payment methods: one added through the dialog the address opens, switched off from
  // the table, and the first branch kept to cash.
  app.shell()->navigate("/settings/payment-methods");
  ASSERT_TRUE(app.wait([&] { return app.find("paymentMethodsPage") != nullptr; }))
      << app.shell()->location().toStdString();
  auto* page = app.find("paymentMethodsPage")->findChild<settings::PaymentMethodsPageModel*>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(app.wait([&] { return page->loaded() && page->totalCount() > 0; }));

  // Add: the address opens the dialog over the same page, the identifier keeps only
  // what it may hold.
  QPointer<QQuickItem> shown_page = app.find("paymentMethodsPage");
  app.click("pm-add");
  ASSERT_TRUE(app.wait([&] { return app.shell()->location().contains("edit=new"); }));
  EXPECT_TRUE(shown_page);
  QObject* dialog = nullptr;
  ASSERT_TRUE(app.wait([&] { return (dialog = shown_page->findChild<QObject*>("paymentMethodDialog")) != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return dialog->property("opened").toBool(); }));
  auto in_dialog = [&](const char* name) { return dialog->findChild<QQuickItem*>(name); };
  ASSERT_TRUE(in_dialog("pm-id") && in_dialog("pm-save"));
  QMetaObject::invokeMethod(in_dialog("pm-id"), "edited", Q_ARG(QString, QStringLiteral("Fawry Pay")));
  QMetaObject::invokeMethod(in_dialog("pm-label-en"), "edited", Q_ARG(QString, QStringLiteral("Fawry")));
  QMetaObject::invokeMethod(in_dialog("pm-save"), "clicked");
  auto stored = [&](const char* name) {
    return service.with_server([&](mock::MockServer& s) -> std::optional<mock::Row> {
      const mock::Row* row =
          s.db().table("payment_methods").first_where([&](const mock::Row& r) { return mock::text_of(r, "name") == name; });
      return row ? std::optional<mock::Row>(*row) : std::nullopt;
    });
  };
  ASSERT_TRUE(app.wait([&] { return stored("fawry_pay").has_value(); }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->location().contains("edit="); })) << app.shell()->location().toStdString();
  const std::string fawry = mock::text_of(*stored("fawry_pay"), "id").value_or("");

  // Its switch turns it off.
  ASSERT_TRUE(app.wait([&] { return app.find(QString::fromStdString("pm-active-" + fawry)) != nullptr; }));
  app.click(QString::fromStdString("pm-active-" + fawry));
  ASSERT_TRUE(app.wait([&] { return !stored("fawry_pay")->find("is_active")->as_bool(); }));

  ASSERT_TRUE(app.wait([&] { return app.find("pm-tabs") != nullptr; }));
  // The first branch takes cash only.
  QMetaObject::invokeMethod(app.find("pm-tabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("availability"))));
  ASSERT_TRUE(app.wait([&] { return app.find("allow-list-branch") && app.find("allow-list-branch")->isVisible(); }));
  auto* availability = app.find("paymentMethodsPage")->findChild<settings::PmAvailabilityModel*>();
  ASSERT_TRUE(availability);
  ASSERT_TRUE(app.wait([&] { return !availability->branchEditor().isEmpty(); }));
  availability->setRestricted("branch", true);
  availability->toggleChoice("branch", QString::fromStdString(mock::PmSeed::method_id("cash")));
  app.click("allow-save-branch");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const auto rows = s.db().table("payment_method_availability").where([&](const mock::Row& r) {
        return mock::text_of(r, "owner") == "branch" && mock::text_of(r, "owner_id") == branch;
      });
      return rows.size() == 1 && mock::text_of(*rows[0], "payment_method_id") == mock::PmSeed::method_id("cash");
    });
  }));
  ASSERT_TRUE(app.wait([&] { return availability->branchEditor().value("restricted").toBool(); }));

  // A kitchen station with its own printer, its address stored without the spaces typed around it.
  app.click("rail-/settings/kitchen-stations");
  ASSERT_TRUE(app.wait([&] { return app.find("kitchenStationsPage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return app.find("kitchenNewStation") && app.find("kitchenNewStation")->isVisible(); }));
  app.click("kitchenNewStation");
  QObject* station = app.find("kitchenStationsPage")->findChild<QObject*>("stationDialog");
  ASSERT_TRUE(station);
  ASSERT_TRUE(app.wait([&] { return station->property("opened").toBool(); }));
  auto in_station = [&](const char* name) { return station->findChild<QQuickItem*>(name); };
  QMetaObject::invokeMethod(in_station("stationName"), "edited", Q_ARG(QString, QStringLiteral("Grill")));
  QMetaObject::invokeMethod(in_station("stationBrand"), "changed", Q_ARG(QVariant, QVariant(QStringLiteral("epson"))));
  QMetaObject::invokeMethod(in_station("stationAddress"), "edited", Q_ARG(QString, QStringLiteral(" 192.168.1.77 ")));
  QMetaObject::invokeMethod(in_station("stationSave"), "clicked");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table("kitchen_stations").first_where(
          [&](const mock::Row& r) { return mock::text_of(r, "name") == "Grill"; });
      return row && mock::text_of(*row, "printer_ip") == "192.168.1.77" && mock::int_of(*row, "printer_port") == 9100 &&
             mock::text_of(*row, "branch_id") == branch;
    });
  }));

  // Its first category sent to the new station from the routing page; the route is one request.
  const std::string grill = service.with_server([&](mock::MockServer& s) {
    return mock::text_of(*s.db().table("kitchen_stations").first_where(
                             [&](const mock::Row& r) { return mock::text_of(r, "name") == "Grill"; }),
                         "id")
        .value_or("");
  });
  app.shell()->navigate("/settings/kitchen-routing");
  ASSERT_TRUE(app.wait([&] { return app.find("kitchenRoutingPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* routing = app.find("kitchenRoutingPage")->findChild<settings::KitchenRoutingModel*>();
  ASSERT_TRUE(routing);
  ASSERT_TRUE(app.wait([&] { return !routing->categories().isEmpty(); }));
  const QString category = routing->categories().first().toMap().value("id").toString();
  ASSERT_TRUE(app.wait([&] { return app.find("route-" + category) != nullptr; }));
  QMetaObject::invokeMethod(app.find("route-" + category), "changed", Q_ARG(QVariant, QVariant(QString::fromStdString(grill))));
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      return s.db().table("category_station_routes").first_where([&](const mock::Row& r) {
        return mock::text_of(r, "branch_id") == branch && mock::text_of(r, "category_id") == category.toStdString() &&
               mock::text_of(r, "station_id") == grill;
      }) != nullptr;
    });
  }));
  ASSERT_TRUE(app.wait([&] {
    return routing->categories().first().toMap().value("station").toString() == QString::fromStdString(grill);
  }));

  // A delivery zone for the branch, a kilometre beyond its farthest, named by its number.
  app.shell()->navigate("/settings/delivery-zones");
  ASSERT_TRUE(app.wait([&] { return app.find("zonesNew") && app.find("zonesNew")->isVisible(); }));
  app.click("zonesNew");
  QObject* zone = app.find("deliveryZonesPage")->findChild<QObject*>("zoneDialog");
  ASSERT_TRUE(zone);
  ASSERT_TRUE(app.wait([&] { return zone->property("opened").toBool(); }));
  QMetaObject::invokeMethod(zone->findChild<QQuickItem*>("zoneFee"), "changed", Q_ARG(QVariant, QVariant(12.5)));
  QMetaObject::invokeMethod(zone->findChild<QQuickItem*>("zoneSave"), "clicked");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table("delivery_zones").first_where(
          [&](const mock::Row& r) { return mock::int_of(r, "max_road_distance_meters") == 7000; });
      return row && mock::text_of(*row, "name") == "Zone 4" && mock::int_of(*row, "fee") == 1250 &&
             mock::text_of(*row, "branch_id") == branch;
    });
  }));
}

// Opens a saved hand-off archive with a standard tool and the passphrase; the
// files it holds by name, empty when it did not open.
std::map<QString, QString> open_archive(const QString& path, const QString& passphrase, const QString& into) {
  QProcess seven;
  seven.start("7z", {"x", "-y", "-p" + passphrase, "-o" + into, path});
  if (!seven.waitForFinished(20000) || seven.exitCode() != 0) return {};
  std::map<QString, QString> files;
  for (const QString& name : QDir(into).entryList(QDir::Files)) {
    QFile f(into + "/" + name);
    if (f.open(QIODevice::ReadOnly)) files[name] = QString::fromUtf8(f.readAll());
  }
  return files;
}

// The password of a credentials file, and no command line in either file carries it.
QString password_in(const std::map<QString, QString>& files) {
  QString password;
  for (const QString& line : files.at("credentials.txt").split("\r\n")) {
    if (line.startsWith("Password   : ")) password = line.mid(13);
  }
  if (password.isEmpty()) return {};
  for (const auto& [name, text] : files) {
    for (const QString& line : text.split("\r\n")) {
      const bool command = line.contains("curl") || line.contains("echo") || line.contains("printf");
      if (command && line.contains(password)) return {};
    }
  }
  return password;
}

// Platform staff issue an analytics credential for a branch of the organisation
// they picked, open the archive handed over with its passphrase, and rotate it:
// the second archive holds a new password.
TEST(SettingsEndToEnd, PlatformStaffIssueAndRotateACredential) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(mock::persona_email(mock::Persona::platform), service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") == nullptr && app.shell()->location() != "/login"; }))
      << app.shell()->location().toStdString();
  const QString org = QString::fromStdString(mock::SeedIds::cafe_org());
  app.shell()->selectOrg(org);
  // The organisation is in scope once its choice is written and the core has
  // it; a page opened before then is built again for it (and the model found
  // on it would be gone).
  ASSERT_TRUE(app.wait([&] { return app.shell()->orgId() == org; }));
  app.shell()->navigate("/settings/integrations");
  ASSERT_TRUE(app.wait([&] { return app.find("integrationsPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* page = app.find("integrationsPage")->findChild<settings::IntegrationsPageModel*>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(app.wait([&] { return page->loaded() && page->canManage(); }));
  const int before = page->allCount();

  // Issue: a label and a branch; the password goes straight to the hand-off.
  ASSERT_TRUE(app.wait([&] { return app.find("integrations-issue") && app.find("integrations-issue")->isVisible(); }));
  app.click("integrations-issue");
  QObject* dialog = app.find("integrationsPage")->findChild<QObject*>("credentialDialog");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(app.wait([&] { return dialog->property("opened").toBool(); }));
  auto* form = dialog->findChild<settings::CredentialDialogModel*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return !form->branches().isEmpty(); }));
  const std::string branch = mock::SeedIds::cafe_branches()[0];
  QMetaObject::invokeMethod(dialog->findChild<QQuickItem*>("credentialLabel"), "changed",
                            Q_ARG(QString, QStringLiteral("Nile Reports")));
  QMetaObject::invokeMethod(dialog->findChild<QQuickItem*>("credentialBranch"), "changed",
                            Q_ARG(QVariant, QVariant(QString::fromStdString(branch))));
  const QString username = form->username();
  EXPECT_TRUE(username.startsWith("nile-reports-")) << username.toStdString();
  QMetaObject::invokeMethod(dialog->findChild<QQuickItem*>("credentialIssue"), "clicked");

  auto* handoff = app.root->findChild<settings::HandoffDialogModel*>();
  ASSERT_TRUE(handoff);
  ASSERT_TRUE(app.wait([&] { return handoff->pending() && handoff->status() == "ready"; })) << handoff->status().toStdString();
  EXPECT_FALSE(handoff->rotated());
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() == 1; }));
  ASSERT_TRUE(app.wait([&] { return QFile::exists(app.save_panel.saved[0]); }));
  const std::string stored_branch = service.with_server([&](mock::MockServer& s) {
    const mock::Row* row = s.db().table("integration_credentials").first_where(
        [&](const mock::Row& r) { return mock::text_of(r, "username") == username.toStdString(); });
    return row ? mock::text_of(*row, "branch_id").value_or("") : std::string();
  });
  EXPECT_EQ(stored_branch, branch);
  ASSERT_TRUE(app.wait([&] { return page->allCount() == before + 1; }));

  const QString root = QString::fromStdString(app.dir.path().string());
  const auto issued = open_archive(app.save_panel.saved[0], handoff->passphrase(), root + "/issued");
  ASSERT_EQ(issued.size(), 2u);
  ASSERT_TRUE(issued.count("README.txt") && issued.count("credentials.txt"));
  EXPECT_TRUE(issued.at("credentials.txt").contains("Username   : " + username + "\r\n"));
  const QString first = password_in(issued);
  EXPECT_FALSE(first.isEmpty());
  // A wrong passphrase opens nothing.
  EXPECT_TRUE(open_archive(app.save_panel.saved[0], "WRONG-PASS", root + "/wrong").empty());
  app.click("handoffDone");
  ASSERT_TRUE(app.wait([&] { return !handoff->pending(); }));

  // Rotate, confirmed: a second archive with a new password for the same user name.
  const QString id = QString::fromStdString(service.with_server([&](mock::MockServer& s) {
    return mock::text_of(*s.db().table("integration_credentials").first_where([&](const mock::Row& r) {
                           return mock::text_of(r, "username") == username.toStdString();
                         }),
                         "id")
        .value_or("");
  }));
  ASSERT_TRUE(app.wait([&] { return app.find("integrations-rotate-" + id) && app.find("integrations-rotate-" + id)->isVisible(); }));
  app.click("integrations-rotate-" + id);
  ASSERT_TRUE(app.wait([&] { return app.find("confirmButton") && app.find("confirmButton")->isVisible(); }));
  QMetaObject::invokeMethod(app.find("confirmButton"), "activated");
  ASSERT_TRUE(app.wait([&] { return handoff->pending() && handoff->rotated() && handoff->status() == "ready"; }));
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() == 2 && QFile::exists(app.save_panel.saved[1]); }));
  const auto rotated = open_archive(app.save_panel.saved[1], handoff->passphrase(), root + "/rotated");
  ASSERT_EQ(rotated.size(), 2u);
  EXPECT_TRUE(rotated.at("credentials.txt").contains("Username   : " + username + "\r\n"));
  const QString second = password_in(rotated);
  EXPECT_FALSE(second.isEmpty());
  EXPECT_NE(first, second);
  app.click("handoffDone");
  ASSERT_TRUE(app.wait([&] { return !handoff->pending(); }));
}

// A payment method the service refuses (its identifier is taken) leaves the
// dialog open over the same page with what was typed, to be mended and sent
// again.
TEST(SettingsEndToEnd, ARefusedPaymentMethodKeepsWhatWasTyped) {
  const auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Running app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  app.shell()->navigate("/settings/payment-methods");
  ASSERT_TRUE(app.wait([&] { return app.find("paymentMethodsPage") != nullptr; }));
  auto* list = app.find("paymentMethodsPage")->findChild<settings::PaymentMethodsPageModel*>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.wait([&] { return list->loaded() && list->totalCount() > 0; }));
  app.click("pm-add");
  ASSERT_TRUE(app.wait([&] {
    QObject* d = app.root->findChild<QObject*>("paymentMethodDialog");
    return d && d->property("opened").toBool();
  })) << app.shell()->location().toStdString();
  const QPointer<QQuickItem> page = app.find("paymentMethodsPage");
  const QPointer<QObject> dialog = app.root->findChild<QObject*>("paymentMethodDialog");
  const QPointer<settings::PaymentMethodDialogModel> form = dialog->findChild<settings::PaymentMethodDialogModel*>();
  ASSERT_TRUE(page && form);
  auto in_dialog = [&](const char* name) { return dialog->findChild<QQuickItem*>(name); };
  QMetaObject::invokeMethod(in_dialog("pm-id"), "edited", Q_ARG(QString, QStringLiteral("cash")));
  QMetaObject::invokeMethod(in_dialog("pm-label-en"), "edited", Q_ARG(QString, QStringLiteral("Cash again")));
  QMetaObject::invokeMethod(in_dialog("pm-label-ar"), "edited", Q_ARG(QString, QStringLiteral("نقدي")));
  bool answered = false;
  QObject::connect(form, &settings::PaymentMethodDialogModel::savingChanged, form,
                   [&] { answered = answered || !form->saving(); });
  QMetaObject::invokeMethod(in_dialog("pm-save"), "clicked");
  ASSERT_TRUE(app.wait([&] { return !form || answered; }));
  ASSERT_TRUE(form) << "the page was built again and its dialog with it";
  EXPECT_TRUE(page);
  EXPECT_TRUE(dialog->property("opened").toBool());
  EXPECT_EQ(form->name(), "cash");
  EXPECT_EQ(form->labelEn(), "Cash again");
  EXPECT_EQ(form->labelAr(), QString::fromUtf8("نقدي"));
  EXPECT_TRUE(app.shell()->location().contains("edit=new")) << app.shell()->location().toStdString();
}

// The users page keeps what was typed in its search while a person's dialogs
// open and close: each writes the address, and the shell keeps a page that
// follows its address instead of building it again. A dialog opened right
// after another closed opens alone.
TEST(SettingsEndToEnd, TheUsersSearchStaysAsItsDialogsOpenAndClose) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  app.shell()->navigate("/access/users");
  ASSERT_TRUE(app.wait([&] { return app.find("adminUsersPage") != nullptr; })) << app.shell()->location().toStdString();
  const QPointer<QQuickItem> page = app.find("adminUsersPage");
  const QString teller = QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"));
  QQuickItem* table = app.find("users-table");
  ASSERT_TRUE(table);
  table->setProperty("query", QStringLiteral("teller"));
  for (const char* action : {"user-edit-", "user-branches-", "user-access-"}) {
    SCOPED_TRACE(action);
    ASSERT_TRUE(app.wait([&] { return app.find(action + teller) != nullptr; }));
    app.click(action + teller);
    ASSERT_TRUE(app.wait([&] { return app.shell()->location().contains(teller); }));
    // The dialog or the sheet opens over the same page, and its closing takes
    // its parameter out of the address.
    QObject* shown = nullptr;
    ASSERT_TRUE(app.wait([&] {
      for (const char* name : {"adminUserDialog", "adminBranchAccessDialog", "adminPersonAccessSheet"}) {
        QObject* o = app.root->findChild<QObject*>(name);
        if (o && o->property("opened").toBool()) return (shown = o) != nullptr;
      }
      return false;
    }));
    QMetaObject::invokeMethod(shown, "close");
    ASSERT_TRUE(app.wait([&] { return !shown->property("visible").toBool(); }));
    // The next one is pressed at once: its parameter joins the address as it
    // stands, not as the page was last told of it.
    ASSERT_TRUE(app.wait([&] { return !app.shell()->location().contains(teller); }))
        << app.shell()->location().toStdString();
    ASSERT_TRUE(page) << "the page was built again";
    EXPECT_EQ(page, app.find("adminUsersPage"));
    EXPECT_EQ(app.find("users-table")->property("query").toString(), "teller");
  }
}

}  // namespace
}  // namespace palvo::app
