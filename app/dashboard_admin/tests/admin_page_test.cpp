// The roles page loaded offscreen over the administration demo, with
// screenshots of the page and the role dialog in both themes and languages.
#include "access/roles_page_model.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_admin.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/page_view.h"

#include <gtest/gtest.h>

#include <QDir>

namespace palvo::app::admin {
namespace {

struct AdminWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();

  explicit AdminWorld(const std::string& lang = "en", bool platform = false) {
    if (platform) server->persona = mock::Persona::platform;
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(mock::Persona::owner);
    s.user.name = "Owner";
    s.user.role = "org_admin";
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c.override_value(stringsProvider,
                     std::shared_ptr<const Strings>(load_dash_strings(
                         qt_asset_reader(), {{"admin",
                                              {"packages/dashboard_admin/assets/i18n/en.json",
                                               "packages/dashboard_admin/assets/i18n/ar.json"}}})));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    MyAuthz a;
    a.user_id = mock::persona_user_id(mock::Persona::owner);
    a.owner = !platform;
    a.platform = platform;
    a.capabilities = mock::persona_capability_list(mock::Persona::owner);
    c.override_value(authzProvider, Authz::from(a));
    c.notifier(localeProvider).set(lang);
    clock.run_pending();
  }
};

class AdminView : public app::testing::PageView {
 public:
  explicit AdminView(AdminWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_admin}) {}
  QQuickItem* load(int width = 1280, int height = 1400, const char* page = "AdminRolesPage") {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Admin",
                                  QByteArray("DashOverlayMirroring {} ") + page + " { anchors.fill: parent }"),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_ADMIN_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

RolesPageModel* page_model(AdminView& view) {
  for (QObject* o : view.root->findChildren<QObject*>()) {
    if (auto* m = qobject_cast<RolesPageModel*>(o)) return m;
  }
  return nullptr;
}

TEST(AdminRolesPage, ShowsTheRolesAndTheChosenRolesSwitches) {
  AdminWorld w;
  AdminView view(w);
  ASSERT_TRUE(view.load());
  EXPECT_TRUE(view.find("role-" + QString::fromStdString(mock::AdminSeed::senior_cashier())));
  ASSERT_TRUE(view.find("roles-new"));
  EXPECT_TRUE(view.find("roles-new")->isVisible());
  EXPECT_TRUE(view.find("grant-reports.read"));
  EXPECT_TRUE(view.find("askManagerCard")->isVisible());
}

TEST(AdminRolesPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      RolesPageModel* model = page_model(view);
      ASSERT_TRUE(model);
      model->setSelectedId(QString::fromStdString(mock::AdminSeed::senior_cashier()));
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/roles-" + tag + ".png"));
      QObject* dialog = view.root->findChild<QObject*>("adminRoleDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/role-dialog-" + tag + ".png"));
    }
  }
}

TEST(AdminOrgsPage, ScreenshotsOfTheListTheDialogAndTheRetirement) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang, true);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 800, "AdminOrgsPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString cafe = QString::fromStdString(mock::SeedIds::cafe_org());
      ASSERT_TRUE(view.find("org-edit-" + cafe));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orgs-" + tag + ".png"));
      QObject* page = view.root->findChild<QObject*>("adminOrgsPage");
      QMetaObject::invokeMethod(page, "openOrg", Q_ARG(QVariant, QVariant(cafe)));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-dialog-" + tag + ".png"));
      view.root->findChild<QObject*>("adminOrgDialog")->setProperty("visible", false);
      QMetaObject::invokeMethod(page, "askDelete", Q_ARG(QVariant, QVariant(cafe)));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-retire-" + tag + ".png"));
      view.root->findChild<QObject*>("adminOrgRetire")->setProperty("visible", false);
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminProvisionDialog"), "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-provision-" + tag + ".png"));
    }
  }
}

TEST(AdminDevicesPage, ScreenshotsOfTheDevicesAndANewCode) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 1000, "AdminDevicesPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QObject* model = nullptr;
      for (QObject* o : view.root->findChildren<QObject*>()) {
        if (o->metaObject()->className() == QByteArray("palvo::app::admin::DevicesPageModel")) model = o;
      }
      ASSERT_TRUE(model);
      model->setProperty("shownBranch", QString::fromStdString(mock::SeedIds::zamalek()));
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/devices-" + tag + ".png"));
      QMetaObject::invokeMethod(model, "issueCode", Q_ARG(QString, "pos"), Q_ARG(QString, ""));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-code-" + tag + ".png"));
    }
  }
}

TEST(AdminReviewPage, ScreenshotsWithAChoice) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 700, "AdminReviewPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("review-pick-1"));
      QMetaObject::invokeMethod(view.find("review-pick-1"), "changed", Q_ARG(bool, true));
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/review-" + tag + ".png"));
    }
  }
}

TEST(AdminBranchesPage, ScreenshotsOfTheListAndTheDialog) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 900, "AdminBranchesPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("branch-" + QString::fromStdString(mock::SeedIds::zamalek())));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/branches-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminBranchesPage"), "openBranch",
                                Q_ARG(QVariant, QVariant(QString::fromStdString(mock::SeedIds::zamalek()))),
                                Q_ARG(QVariant, QVariant(QString())));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/branch-dialog-" + tag + ".png"));
    }
  }
}

TEST(AdminUsersPage, ScreenshotsOfTheListAndItsDialogs) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 1100, "AdminUsersPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString owner = QString::fromStdString(mock::persona_user_id(mock::Persona::owner));
      ASSERT_TRUE(view.find("user-" + owner));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/users-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminUsersPage"), "openUser", Q_ARG(QVariant, QVariant(QString())));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/user-dialog-" + tag + ".png"));
      view.root->findChild<QObject*>("adminUserDialog")->setProperty("visible", false);
      QObject* branches = view.root->findChild<QObject*>("adminBranchAccessDialog");
      ASSERT_TRUE(branches);
      QVariantMap subject{{"id", QString::fromStdString(mock::SeedIds::user("new-cairo-manager"))},
                          {"name", "Nour El-Sayed"},
                          {"orgId", QString::fromStdString(mock::SeedIds::cafe_org())}};
      branches->setProperty("subject", subject);
      QMetaObject::invokeMethod(branches, "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/branch-access-" + tag + ".png"));
      branches->setProperty("visible", false);
      QObject* sheet = view.root->findChild<QObject*>("adminPersonAccessSheet");
      ASSERT_TRUE(sheet);
      QVariantMap person{{"id", QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"))},
                         {"name", "Ahmed Samir"},
                         {"orgId", QString::fromStdString(mock::SeedIds::cafe_org())}};
      sheet->setProperty("subject", person);
      QMetaObject::invokeMethod(sheet, "open");
      view.pump();
      if (auto* why = view.find("why-orders.void")) QMetaObject::invokeMethod(why, "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/person-access-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::admin
