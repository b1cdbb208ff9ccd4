#include "leave_guard.h"
#include "palette_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/palette.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"
#include "shell_model.h"
#include "shell_services.h"
#include "shell_world.h"
#include "sign_in_model.h"

#include <QtQml/qqml.h>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace palvo::app::shell {
namespace {

using app::testing::user;
using testing::World;

TEST(PaletteScore, RanksStartsWordsInsidesAndScatteredMatches) {
  struct Case {
    const char* haystack;
    const char* query;
    double score;
  } cases[] = {
      {"Orders /orders", "", 1},
      {"Orders /orders", "   ", 1},
      {"Orders /orders", "ord", 4},
      {"Orders /orders", "ORD", 4},
      {"Stock counts /inventory/counts", "counts", 3 + 1.0 / 7},
      {"Stock counts /inventory/counts", "ock", 2 + 1.0 / 3},
      {"Ingredients /inventory/ingredients", "igd", 1.0 / 3},  // i, g (gap), d (gap)
      {"Waste /inventory/waste", "wst", 1.0 / 2},
      {"Waste /inventory/waste", "w s", 1.0 / 2},
      {"Waste /inventory/waste", "xyz", 0},
      {"الهدر /inventory/waste", "waste", 3 + 1.0 / 18},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(palette_score(QString::fromUtf8(c.haystack), QString::fromUtf8(c.query)), c.score)
        << c.haystack << " / " << c.query;
  }
}

TEST(PaletteGroups, ShowsOnlyVisiblePagesAndRanksGroupsByTheirBestEntry) {
  MyAuthz record;
  record.capabilities = {"inventory.read", "orders.read"};
  const Authz authz = Authz::from(record);
  auto visible = [&](const NavLeaf& l) { return leaf_visible(l, authz, false); };
  Translate en = [](const std::string&, const std::string& fallback) { return QString::fromStdString(fallback); };
  auto all = palette_groups(visible_nav_groups(visible), en, visible, "");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().title, "Overview");
  EXPECT_EQ(all.front().items.front().path, "/");
  auto hits = palette_groups(visible_nav_groups(visible), en, visible, "inv");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().title, "Reports");  // "Inventory" report: a label start (4)
  EXPECT_EQ(hits.front().items.front().path, "/reports/inventory");
  for (const auto& g : palette_groups(visible_nav_groups(visible), en, visible, "waste")) {
    for (const auto& i : g.items) EXPECT_NE(i.path, "/inventory/waste");  // hidden without its capability
  }
}

TEST(SignInForm, ChecksTheFieldsOnlyAsTyped) {
  const std::pair<const char*, const char*> emails[] = {
      {"", "common.requiredField"},          {"a@b.co", ""},
      {"a@b", "auth.errors.invalidEmail"},   {"a b@c.de", "auth.errors.invalidEmail"},
      {"@c.de", "auth.errors.invalidEmail"}, {" a@b.co", "auth.errors.invalidEmail"},
  };
  for (const auto& [in, key] : emails) EXPECT_EQ(validate_email(in).key, key) << in;
  EXPECT_EQ(validate_password("").key, "common.requiredField");
  EXPECT_TRUE(validate_password(" ").empty());
}

TEST(SignInForm, ReturnsToTheSafePathAndIgnoresPressesWhileBusy) {
  World w(std::nullopt, false);
  SignInModel model;
  model.attach(w.container);
  QStringList went, failures;
  QObject::connect(&model, &SignInModel::signedIn, [&](const QString& l) { went << l; });
  QObject::connect(&model, &SignInModel::failed, [&](const QString& m) { failures << m; });
  EXPECT_FALSE(model.submit("/tills"));  // nothing typed: the required errors, nothing sent
  EXPECT_EQ(model.emailErrorKey(), "common.requiredField");
  EXPECT_EQ(model.passwordErrorKey(), "common.requiredField");
  model.setEmail("a@b.co");
  model.setPassword("pw");
  EXPECT_TRUE(model.submit("//evil.example/x"));
  EXPECT_EQ(went, QStringList{"/"});
  EXPECT_TRUE(model.busy());
  EXPECT_FALSE(model.submit("/tills"));  // still busy: ignored
  SignInModel again;
  again.attach(w.container);
  QObject::connect(&again, &SignInModel::signedIn, [&](const QString& l) { went << l; });
  again.setEmail("a@b.co");
  again.setPassword("pw");
  again.submit("/tills?status=open");
  EXPECT_EQ(went.last(), "/tills?status=open");
  EXPECT_TRUE(failures.isEmpty());
}

TEST(LeaveGuardElement, AsksThePageOnceAndKeepsItUntilItSaysLeave) {
  World w(user("u1"));
  w.go("/orders");
  auto guard = std::make_unique<LeaveGuard>();
  guard->attach(w.c.read(dashLeaveGuardsProvider), "/orders");
  int asked = 0;
  QObject::connect(guard.get(), &LeaveGuard::confirmRequested, [&] { ++asked; });
  w.go("/floor");  // clean: leaves at once
  EXPECT_EQ(w.at(), "/floor");
  EXPECT_EQ(asked, 0);
  w.go("/orders");
  guard->setDirty(true);
  auto first = w.router->go("/floor");
  auto second = w.router->go("/bookings");  // a second leave while the question is open joins it
  EXPECT_EQ(asked, 1);
  guard->answer(false);
  EXPECT_FALSE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_EQ(w.at(), "/orders");
  w.router->go("/floor");
  guard->answer(true);
  EXPECT_EQ(w.at(), "/floor");
  // A page that goes with its question open answers "stay".
  w.go("/orders");
  w.router->go("/bookings");
  guard.reset();
  EXPECT_EQ(w.at(), "/orders");
  w.go("/bookings");  // no guard any more
  EXPECT_EQ(w.at(), "/bookings");
}

TEST(ShellScope, APlatformUserPicksAnOrganisationAndTheBranchGoesBackToAll) {
  World w(user("p1", "super_admin"), false);
  w.core->answer_on("/orgs", 200, R"([{"id":"o2","name":"Zed Cafe"},{"id":"o1","name":"Alpha Roasters"}])");
  ShellModel shell;
  shell.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(shell.platformUser());
  ASSERT_EQ(shell.orgs().size(), 2);
  EXPECT_EQ(shell.orgs().front().toMap().value("label").toString(), "Alpha Roasters");  // sorted by name
  EXPECT_TRUE(shell.canPickBranch());
  w.c.notifier(scopeProvider).set_branch(std::string("b9"));
  shell.selectOrg("o1");
  w.clock.run_pending();
  EXPECT_EQ(shell.orgId(), "o1");
  EXPECT_FALSE(w.c.read(scopeProvider).branch_id);

  World staff(user("s1", "manager"), false);
  ShellModel other;
  other.attach(staff.container);
  staff.clock.run_pending();
  EXPECT_FALSE(other.platformUser());
  EXPECT_TRUE(other.orgs().isEmpty());
}

TEST(Copyright, FollowsCairosCalendarAndTheLanguagesDigits) {
  // 2026-12-31T22:30:00Z is already 2027 in Cairo.
  EXPECT_EQ(copyright_year(1798756200000, "en"), "2027");
  EXPECT_EQ(copyright_year(1798756200000, "ar"), "\u0662\u0660\u0662\u0667");
  EXPECT_EQ(copyright_year(1767225600000, "en"), "2026");
}

const char* const kComparison = R"({"branches":[
  {"branch_id":"b1","branch_name":"Zamalek","total_revenue":1532050,"total_orders":412,"voided_orders":3,
   "total_tips":12500,"revenue_by_method":{"cash":932050,"card":450000,"wallet":150000}},
  {"branch_id":"b2","branch_name":"Maadi","total_revenue":871000,"total_orders":260,"voided_orders":0,
   "revenue_by_method":{"cash":600000,"card":271000}}]})";

// The shell loaded offscreen over the fakes, as boot loads it.
class ShellView {
 public:
  explicit ShellView(World& w) : world(w) {
    palvo::qml::register_palvo_app_scaffold();
    palvo::qml::register_palvo_design_system();
    palvo::qml::register_palvo_dashboard_kit();
    palvo::qml::register_palvo_dashboard_shell();
    palvo::qml::register_palvo_dashboard_overview();
    palvo::design::registerBundledFonts();
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(harness.engine(), w.container);
    theme()->setReducedMotion(true);
  }
  design::Theme* theme() {
    return harness.engine().singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
  }
  QQuickItem* load(int width = 1300, int height = 820) {
    root = harness.load("import QtQuick\nimport Palvo.Shell\nDashAppRoot { width: " + QByteArray::number(width) +
                        "; height: " + QByteArray::number(height) + " }");
    if (!root) ADD_FAILURE() << harness.errors().toStdString();
    if (harness.window()) harness.window()->resize(width, height);
    pump();
    return root;
  }
  // Runs the fake clock's due work and the Qt loop a little.
  void pump() {
    for (int i = 0; i < 5; ++i) {
      world.clock.run_pending();
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(5));
    }
  }
  ShellModel* shell() { return root ? root->findChild<ShellModel*>() : nullptr; }
  template <typename T = QQuickItem>
  T* find(const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  World& world;
  palvo::testing::QmlHarness harness;
  QQuickItem* root = nullptr;
};

QString shots_dir() {
  const QString dir = QDir::temp().filePath(QStringLiteral("palvo-shell-shots"));
  QDir().mkpath(dir);
  return dir;
}

TEST(ShellQml, SignsInThroughTheFieldsAndLandsInTheFrame) {
  World w(std::nullopt, false);
  ShellView view(w);
  ASSERT_TRUE(view.load());
  ASSERT_TRUE(view.shell());
  EXPECT_EQ(view.shell()->location(), "/login?redirect=%2F");
  ASSERT_TRUE(view.find("signInPage"));
  auto* email = view.find("signin-email");
  auto* password = view.find("signin-password");
  auto* submit = view.find("signin-submit");
  ASSERT_TRUE(email && password && submit);
  QMetaObject::invokeMethod(email, "edited", Q_ARG(QString, QStringLiteral("owner@cafe.example")));
  QMetaObject::invokeMethod(password, "edited", Q_ARG(QString, QStringLiteral("secret")));
  QMetaObject::invokeMethod(submit, "clicked");
  view.pump();
  EXPECT_EQ(view.shell()->location(), "/");
  EXPECT_TRUE(view.find("dashShell"));
  EXPECT_TRUE(view.find("homePage"));
  EXPECT_EQ(view.shell()->userName(), "owner@cafe.example");
  ASSERT_TRUE(view.find("homeGreeting"));
  EXPECT_TRUE(view.find("homeGreeting")->property("text").toString().contains("owner@cafe.example"));
  EXPECT_TRUE(view.find("sidebar"));
  const auto before = QCoreApplication::instance()->children().size();
  for (int i = 0; i < 6; ++i) {
    view.shell()->navigate(i % 2 ? "/floor" : "/settings");
    view.pump();
  }
  // The sidebar keeps its rows from page to page (rows made anew would pile up).
  EXPECT_EQ(QCoreApplication::instance()->children().size(), before);
  // A page whose area has no screen yet shows the placeholder, never a blank.
  view.shell()->navigate("/floor");
  view.pump();
  EXPECT_TRUE(view.find("placeholderPage"));
  view.shell()->navigate("/nowhere");
  view.pump();
  EXPECT_TRUE(view.find("notFoundPage"));
  EXPECT_TRUE(view.find("dashShell"));  // inside the frame
}

TEST(ShellQml, ShowsThePagesTheAreasRegisteredAndThePlaceholderElsewhere) {
  World w(user("u1"), false);
  // An area that has built only its "/floor" screen (the home page stands in for it).
  w.c.override_value(dashAreasProvider,
                     areas_with_screens({{"sell", {{"/floor", "qrc:/qt/qml/Palvo/Overview/DashHomePage.qml"}}}}));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  const std::pair<const char*, bool> cases[] = {{"/floor", true}, {"/orders", false}, {"/", false}};
  for (const auto& [path, registered] : cases) {
    view.shell()->navigate(path);
    view.pump();
    EXPECT_EQ(view.shell()->path(), path);
    EXPECT_EQ(view.find("homePage") != nullptr, registered) << path;
    EXPECT_EQ(view.find("placeholderPage") != nullptr, !registered) << path;
  }
}

TEST(ShellQml, GatedPagesWaitForPermissionsAndNeverOpenOnAFailure) {
  World w(user("u1"), false);
  ShellView view(w);
  ASSERT_TRUE(view.load());
  view.shell()->navigate("/inventory/waste");
  view.pump();
  // The permissions read is still out: the gate shows its empty placeholder.
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Loading);
  EXPECT_TRUE(view.find("gateLoading"));
  ASSERT_FALSE(w.core->pending.empty());
  for (auto& p : w.core->pending) p.fail(std::make_exception_ptr(ApiException(500, std::nullopt, "Service down")));
  w.core->pending.clear();
  view.pump();
  // It failed: the error with its retry, never the page.
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::LoadError);
  EXPECT_EQ(view.shell()->gateErrorText(), "Service down");
  ASSERT_TRUE(view.find("authzLoadError"));
  EXPECT_FALSE(view.find("placeholderPage"));
  // Retry: the permissions arrive without the capability, so the page stays withheld.
  w.core->answer_on("/authz/me", 200, R"({"capabilities":["inventory.read"],"user_id":"u1"})");
  QMetaObject::invokeMethod(view.find("authz-retry"), "clicked");
  view.pump();
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Restricted);
  EXPECT_TRUE(view.find("restrictedPage"));
  // An ungated page keeps working whatever the permissions.
  view.shell()->navigate("/floor");
  view.pump();
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Open);
  EXPECT_TRUE(view.find("placeholderPage"));
}

TEST(ShellQml, ScreenshotsOfSignInAndHomeInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      World w(std::nullopt, false);
      // The application's own texts, as boot loads them.
      w.c.override_value(stringsProvider,
                         std::shared_ptr<const Strings>(load_dash_strings(qt_asset_reader(), default_area_assets())));
      w.c.notifier(localeProvider).set(lang);
      w.core->answer_on("/reports/orgs/org-1/comparison", 200, kComparison);
      w.c.notifier(themePrefProvider).set(dark ? "dark" : "light");
      ShellView view(w);
      ASSERT_TRUE(view.load());
      EXPECT_EQ(view.theme()->dark(), dark);  // the theme follows the preference
      ASSERT_TRUE(view.find("signin-submit"));
      EXPECT_EQ(view.find("signin-submit")->property("text").toString(),
                std::string(lang) == "ar" ? QString::fromUtf8("تسجيل الدخول") : QStringLiteral("Sign in"));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/signin-" + tag + ".png"));
      w.c.notifier(sessionProvider).sign_in("owner@cafe.example", "pw");
      view.pump();
      // A page made while the session's listeners run still shows the language's texts.
      ASSERT_TRUE(view.find("pageTitle"));
      EXPECT_EQ(view.find("pageTitle")->property("text").toString(),
                std::string(lang) == "ar" ? QString::fromUtf8("لوحة التحكم") : QStringLiteral("Dashboard"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/home-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::shell
