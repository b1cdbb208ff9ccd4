#include "palvo/app/scaffold/leave_guards.h"
#include "palette_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/shell/palette.h"
#include "palvo/app/shell/route_prefetch.h"
#include "palvo/app/shell/scope_pickers.h"
#include "palvo/api/branches_api.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/shared_strings.h"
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
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "palvo/api/authz_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/testing/app/service_records.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <QAccessible>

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
  // Up to the longest address there is (254), checked in one pass: a pasted
  // 31,000 characters once overflowed the stack of a backtracking pattern.
  const std::string longest = std::string(250, 'a') + "@b.c";
  EXPECT_TRUE(validate_email(longest).empty());
  EXPECT_EQ(validate_email("a" + longest).key, "auth.errors.invalidEmail");
  EXPECT_EQ(validate_email(std::string(100000, 'a') + "@b.c").key, "auth.errors.invalidEmail");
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

// A refused sign-in says why at the form, and the typed texts stay; the next
// attempt starts without it.
TEST(SignInForm, ARefusalStaysAtTheFormUntilTheNextAttempt) {
  World w(std::nullopt, false);
  w.gateway->refuse_sign_in = ApiException(401, std::nullopt, "unauthorised");
  SignInModel model;
  model.attach(w.container);
  QStringList failures;
  QObject::connect(&model, &SignInModel::failed, [&](const QString& m) { failures << m; });
  model.setEmail("a@b.co");
  model.setPassword("wrong");
  ASSERT_TRUE(model.submit(""));
  w.clock.run_pending();
  EXPECT_FALSE(model.busy());
  EXPECT_EQ(model.failure(), "Invalid credentials");
  EXPECT_EQ(failures, QStringList{"Invalid credentials"});
  EXPECT_EQ(model.password(), "wrong");
  w.gateway->refuse_sign_in.reset();
  model.setPassword("right");
  ASSERT_TRUE(model.submit(""));
  EXPECT_TRUE(model.failure().isEmpty());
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

// The staff set-up entry shows in the sidebar, the bottom bar's reach and the
// palette only while the set-up is under way, and only to who may set it up.
TEST(ShellNav, TheSetUpEntryShowsWhileTheStaffSetUpIsUnderWay) {
  struct Case {
    const char* name;
    bool may_set_up, read, all_done, shown;
  };
  const Case cases[] = {{"under way", true, true, false, true},
                        {"finished", true, true, true, false},
                        {"progress not read yet", true, false, false, false},
                        {"not theirs to set up", false, true, false, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    World w(user("u1", "org_admin"), false);
    MyAuthz rights;
    rights.capabilities = {"hr.rules.edit", "hr.staff.read"};
    w.c.override_value(authzProvider, Authz::from(rights));
    w.c.override_value(setupEnabledProvider, k.may_set_up);
    SetupProgress progress = SetupProgress::empty();
    progress.ready = k.read;
    progress.all_done = k.all_done;
    w.c.override_value(setupProgressProvider, progress);
    ShellModel shell;
    shell.attach(w.container);
    w.clock.run_pending();
    bool listed = false;
    for (const auto& g : shell.navGroups())
      for (const auto& e : g.toMap().value("entries").toList()) {
        listed |= e.toMap().value("path").toString() == "/staff/setup";
        for (const auto& c : e.toMap().value("children").toList())
          listed |= c.toMap().value("path").toString() == "/staff/setup";
      }
    EXPECT_EQ(listed, k.shown);
    EXPECT_EQ(staff_setup_in_progress(w.c), k.shown);
  }
}

TEST(ShellScope, APlatformUserPicksAnOrganisationAndTheBranchGoesBackToAll) {
  World w(user("p1", "super_admin"), false);
  w.core->answer_on(
      "/orgs", 200,
      app::testing::full_record<api::Org>(R"([{"id":"o2","name":"Zed Cafe","is_active":true,"slug":"zed"},)"
                                          R"({"id":"o1","name":"Alpha Roasters","is_active":false,"slug":"alpha-roast"}])"));
  ShellModel shell;
  shell.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(shell.platformUser());
  ASSERT_EQ(shell.orgs().size(), 2);
  EXPECT_EQ(shell.orgs().front().toMap().value("label").toString(), "Alpha Roasters");  // sorted by name
  // An inactive organisation says so under its name, and its slug finds it.
  EXPECT_EQ(shell.orgs().front().toMap().value("description").toString(), "Inactive");
  EXPECT_EQ(shell.orgs().front().toMap().value("search").toString(), "alpha-roast");
  EXPECT_EQ(shell.orgs().back().toMap().value("description").toString(), "");
  EXPECT_TRUE(shell.canPickBranch());
  w.c.notifier(scopeProvider).set_branch(std::string("b9"));
  shell.selectOrg("o1");
  w.clock.run_pending();
  EXPECT_EQ(shell.orgId(), "o1");
  EXPECT_FALSE(w.c.read(scopeProvider).branch_id);

  // A page with unsaved edits asks before another organisation replaces them:
  // staying keeps the organisation, leaving switches.
  auto guards = w.c.read(dashLeaveGuardsProvider);
  bool leave = false;
  int asked = 0;
  const uint64_t guard = guards->add(
      w.c.read(shellPathProvider), [] { return true; },
      [&] {
        ++asked;
        return Future<bool>::ready(leave);
      });
  shell.selectOrg("o2");
  w.clock.run_pending();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shell.orgId(), "o1") << "staying keeps the organisation";
  leave = true;
  shell.selectOrg("o2");
  w.clock.run_pending();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shell.orgId(), "o2");
  guards->remove(guard);

  World staff(user("s1", "manager"), false);
  ShellModel other;
  other.attach(staff.container);
  staff.clock.run_pending();
  EXPECT_FALSE(other.platformUser());
  EXPECT_TRUE(other.orgs().isEmpty());
}

TEST(Copyright, FollowsCairosCalendarInWesternDigits) {
  // 2026-12-31T22:30:00Z is already 2027 in Cairo.
  const auto rules = app::testing::native_rules();
  EXPECT_EQ(copyright_year(*rules, 1798756200000), "2027");
  EXPECT_EQ(copyright_year(*rules, 1767225600000), "2026");
}

const char* const kComparison = R"({"branches":[
  {"branch_id":"b1","branch_name":"Zamalek","total_revenue":1532050,"total_orders":412,"voided_orders":3,
   "total_tips":12500,"revenue_by_method":{"cash":932050,"card":450000,"wallet":150000}},
  {"branch_id":"b2","branch_name":"Maadi","total_revenue":871000,"total_orders":260,"voided_orders":0,
   "revenue_by_method":{"cash":600000,"card":271000}}]})";

// The shell loaded offscreen over the fakes, as boot loads it.
class ShellView : public app::testing::PageView {
 public:
  explicit ShellView(World& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_shell,
                  palvo::qml::register_palvo_dashboard_overview}) {}
  QQuickItem* load(int width = 1300, int height = 820) {
    return PageView::load("import QtQuick\nimport Palvo.Shell\nDashAppRoot { width: " + QByteArray::number(width) +
                              "; height: " + QByteArray::number(height) + " }",
                          width, height, 5);
  }
  void pump() { PageView::pump(5); }
  ShellModel* shell() { return root ? root->findChild<ShellModel*>() : nullptr; }
  template <typename T = QQuickItem>
  T* find(const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
};

QQuickItem* in_scene(QQuickItem* from, const QString& name);

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_SHELL_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

TEST(ShellQml, SignsInThroughTheFieldsAndLandsInTheFrame) {
  World w(std::nullopt, false);
  // The greeting is the tables' own text.
  w.c.override_value(stringsProvider,
                     app::testing::shared_dash_strings(default_area_assets()));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  ASSERT_TRUE(view.shell());
  EXPECT_EQ(view.shell()->location(), "/login?redirect=%2F");
  ASSERT_TRUE(view.find("signInPage"));
  auto* email = view.find("signin-email");
  auto* password = view.find("signin-password");
  auto* submit = view.find("signin-submit");
  ASSERT_TRUE(email && password && submit);
  EXPECT_EQ(email->property("maxLength").toInt(), 254);  // the field takes no longer address than there is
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
    view.shell()->navigate(i % 2 ? "/settings/qr" : "/settings");
    view.pump();
  }
  // The sidebar keeps its rows from page to page (rows made anew would pile up).
  EXPECT_EQ(QCoreApplication::instance()->children().size(), before);
  // A page whose area has no screen yet shows the placeholder, never a blank.
  view.shell()->navigate("/settings/qr");
  view.pump();
  EXPECT_TRUE(view.find("placeholderPage"));
  view.shell()->navigate("/nowhere");
  view.pump();
  EXPECT_TRUE(view.find("notFoundPage"));
  EXPECT_TRUE(view.find("dashShell"));  // inside the frame
}

// A refused sign-in is read with the password it refused: a reader who goes
// back to the field hears why, not only as the refusal comes; the next
// attempt takes it away.
TEST(ShellQml, ARefusedSignInIsThePasswordFieldsDescription) {
  World w(std::nullopt, false);
  w.c.override_value(stringsProvider,
                     app::testing::shared_dash_strings(default_area_assets()));
  w.gateway->refuse_sign_in = ApiException(401, std::nullopt, "unauthorised");
  ShellView view(w);
  ASSERT_TRUE(view.load());
  auto* email = view.find("signin-email");
  auto* password = view.find("signin-password");
  auto* submit = view.find("signin-submit");
  ASSERT_TRUE(email && password && submit);
  // The box a reader reads: the editable text inside the kit's input.
  const auto box = [password]() -> QAccessibleInterface* {
    QQuickItem* field = in_scene(password, QStringLiteral("textField"));
    return field ? QAccessible::queryAccessibleInterface(field) : nullptr;
  };
  ASSERT_TRUE(box());
  EXPECT_EQ(box()->text(QAccessible::Description), "");
  QMetaObject::invokeMethod(email, "edited", Q_ARG(QString, QStringLiteral("owner@cafe.example")));
  QMetaObject::invokeMethod(password, "edited", Q_ARG(QString, QStringLiteral("wrong")));
  QMetaObject::invokeMethod(submit, "clicked");
  view.pump();
  ASSERT_TRUE(view.find("signInPage"));
  SignInModel* model = view.find("signInPage")->findChild<SignInModel*>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->failure().toStdString(), "Invalid credentials");
  EXPECT_EQ(box()->text(QAccessible::Description).toStdString(), "Invalid credentials");
  // The next attempt, still under way, takes it away.
  w.gateway->refuse_sign_in.reset();
  w.gateway->hold_sign_ins = true;
  QMetaObject::invokeMethod(password, "edited", Q_ARG(QString, QStringLiteral("right")));
  QMetaObject::invokeMethod(submit, "clicked");
  view.pump();
  EXPECT_TRUE(model->busy());
  EXPECT_EQ(box()->text(QAccessible::Description), "");
}

// The window's title is the program's name in the language shown, and
// follows a switch of language.
TEST(ShellQml, TheWindowTitleFollowsTheLanguage) {
  World w(std::nullopt, false);
  w.c.override_value(stringsProvider,
                     app::testing::shared_dash_strings(default_area_assets()));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  QQuickWindow* window = view.harness.window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title(), "Palvo POS");
  w.c.notifier(localeProvider).set("ar");
  view.pump();
  EXPECT_EQ(window->title(), QString::fromUtf8("بالفو"));
  w.c.notifier(localeProvider).set("en");
  view.pump();
  EXPECT_EQ(window->title(), "Palvo POS");
}

// A change of language moves the page beside the sidebar to the other side in
// one step: the page keeps its width throughout (laid out for a moment at no
// width, every page took its phone layout and back again), and stands beside
// the sidebar on the side the language puts it.
TEST(ShellQml, TheLanguageSwitchMovesThePageWithoutNarrowingIt) {
  World w(std::nullopt, false);
  w.c.override_value(stringsProvider,
                     app::testing::shared_dash_strings(default_area_assets()));
  w.core->answer_on("/reports/orgs/org-1/comparison", 200, kComparison);
  ShellView view(w);
  ASSERT_TRUE(view.load(1300, 820));
  w.c.notifier(sessionProvider).sign_in("owner@cafe.example", "pw");
  view.pump();
  QQuickItem* host = view.find("pageHost");
  QQuickItem* sidebar = view.find("sidebar");
  ASSERT_TRUE(host && sidebar);
  const double width = host->width();
  ASSERT_EQ(width, 1300 - sidebar->width());
  std::vector<double> widths;
  QObject::connect(host, &QQuickItem::widthChanged, [&] { widths.push_back(host->width()); });
  for (const char* lang : {"ar", "en"}) {
    w.c.notifier(localeProvider).set(lang);
    view.pump();
    const bool arabic = std::string(lang) == "ar";
    EXPECT_EQ(host->mapToScene(QPointF(0, 0)).x(), arabic ? 0 : sidebar->width()) << lang;
    EXPECT_EQ(sidebar->mapToScene(QPointF(0, 0)).x(), arabic ? 1300 - sidebar->width() : 0) << lang;
    EXPECT_EQ(host->width(), width) << lang;
  }
  EXPECT_EQ(widths, std::vector<double>{}) << "the page's width changed on the way";
}

// At a phone's width (the host window narrows to it) the sign-in shows its
// form alone, without the brand panel.
TEST(ShellQml, AtAPhonesWidthTheSignInIsItsFormAlone) {
  for (const char* lang : {"en", "ar"}) {
    World w(std::nullopt, false);
    w.c.override_value(stringsProvider,
                       app::testing::shared_dash_strings(default_area_assets()));
    w.c.notifier(localeProvider).set(lang);
    ShellView view(w);
    ASSERT_TRUE(view.load(390, 800));
    QQuickItem* page = view.find("signInPage");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->property("brandShown").toBool()) << lang;
    QQuickItem* form = view.find("signInForm");
    ASSERT_TRUE(form);
    const QRectF r = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
    EXPECT_GE(r.left(), 0);
    EXPECT_LE(r.right(), 390);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/signin-phone-" + lang + ".png"));
  }
}

TEST(ShellQml, ShowsThePagesTheAreasRegisteredAndThePlaceholderElsewhere) {
  World w(user("u1"), false);
  // An area that has built only its "/settings/qr" screen (the home page stands in for it).
  w.c.override_value(dashAreasProvider,
                     areas_with_screens({{"setup", {{"/settings/qr", "qrc:/qt/qml/Palvo/Overview/DashHomePage.qml"}}}}));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  const std::pair<const char*, bool> cases[] = {{"/settings/qr", true}, {"/settings/brand", false}, {"/", false}};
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
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(R"({"capabilities":["inventory.read"],"user_id":"u1"})"));
  QMetaObject::invokeMethod(view.find("authz-retry"), "clicked");
  view.pump();
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Restricted);
  EXPECT_TRUE(view.find("restrictedPage"));
  // An ungated page keeps working whatever the permissions.
  view.shell()->navigate("/settings/qr");
  view.pump();
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Open);
  EXPECT_TRUE(view.find("placeholderPage"));
}

// A report's route asks for no right: the shell opens the page, which gates
// itself; a gated route of the table (the chat's among them) keeps the
// shell's refusal, and the way back.
TEST(ShellQml, AReportsRouteIsOpenedForThePageToGate) {
  World w(user("u1"), false);
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read"],"user_id":"u1"})"));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  for (const char* path : {"/reports/loyalty", "/reports/legal", "/reports/tills", "/reports/staff-pool",
                           "/reports/bundles", "/reports/inventory", "/reports/staff"}) {
    view.shell()->navigate(path);
    view.pump();
    EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Open) << path;
    EXPECT_FALSE(view.find("restrictedPage")) << path;
  }
  view.shell()->navigate("/talira");
  view.pump();
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Restricted);
  view.shell()->navigate("/inventory/waste");
  view.pump();
  ASSERT_EQ(view.shell()->gate(), ShellModel::Gate::Restricted);
  QQuickItem* heading = view.find("restrictedHeading");
  QQuickItem* state = view.find("restrictedState");
  ASSERT_TRUE(heading && state);
  EXPECT_EQ(heading->property("text").toString(), view.find<QObject>("routeHost")->property("title").toString());
  EXPECT_FALSE(state->property("message").toString().isEmpty());
  // The refusal keeps the way back to where the person came from.
  QQuickItem* back = view.find("restrictedBack");
  ASSERT_TRUE(back && back->isVisible()) << "a refused page with no way back";
  QMetaObject::invokeMethod(back, "clicked");
  view.pump();
  EXPECT_EQ(view.shell()->path(), "/talira");
  QMetaObject::invokeMethod(view.find("restrictedBack"), "clicked");
  view.pump();
  EXPECT_EQ(view.shell()->path(), "/reports/staff");
  EXPECT_EQ(view.shell()->gate(), ShellModel::Gate::Open);
}

TEST(ShellQml, ScreenshotsOfSignInAndHomeInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      World w(std::nullopt, false);
      // The application's own texts, as boot loads them.
      w.c.override_value(stringsProvider,
                         app::testing::shared_dash_strings(default_area_assets()));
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
      QQuickItem* home_row = in_scene(view.find("sidebar"), QStringLiteral("nav-/"));
      ASSERT_TRUE(home_row);
      EXPECT_EQ(home_row->property("label").toString(),
                std::string(lang) == "ar" ? QString::fromUtf8("لوحة التحكم") : QStringLiteral("Dashboard"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/home-" + tag + ".png"));
    }
  }
}

// The sidebar's row of the page shown says so in words, in both languages: a
// reader says nothing of a button's selection. Another page moves the words.
TEST(ShellQml, ThePageIsBuiltAfreshForAnotherOrganisationAndKeptForTheSameOne) {
  auto platform = user("p1", "super_admin");
  platform.user.org_id.reset();
  World w(platform, false);
  w.prefs->values["palvo.scope.org"] = R"({"id":"o1","logo":null})";
  ShellView view(w);
  ASSERT_TRUE(view.load());
  view.shell()->navigate("/floor");
  view.pump();
  QPointer<QQuickItem> first = view.find("placeholderPage");
  ASSERT_TRUE(first);
  first->setProperty("builtFor", QStringLiteral("o1"));
  ASSERT_TRUE(view.find<QObject>("routeHost"));
  const int generation = view.find<QObject>("routeHost")->property("generation").toInt();
  view.shell()->selectOrg("o1");
  view.pump();
  EXPECT_EQ(view.find("placeholderPage")->property("builtFor").toString(), "o1");
  view.shell()->selectOrg("o2");
  view.pump();
  EXPECT_EQ(view.find<QObject>("routeHost")->property("generation").toInt(), generation + 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the page taken down
  EXPECT_FALSE(first);
  ASSERT_TRUE(view.find("placeholderPage"));
  EXPECT_FALSE(view.find("placeholderPage")->property("builtFor").isValid());
  EXPECT_EQ(view.find<QObject>("routeHost")->property("title").toString(), "Floor");
}

TEST(ShellQml, PrefetchOnIntentWarmsThePageItLeadsTo) {
  World w(user("u1"), false);
  std::vector<std::string> warmed;
  w.c.read(routePrefetchHooksProvider)->add("/orders", [&warmed](const DashPrefetcher&, const PrefetchScope& scope) {
    warmed.push_back(scope.org_id.value_or("-"));
  });
  ShellView view(w);
  QQuickItem* link = view.harness.load(
      "import QtQuick\nimport Palvo.Shell\nPrefetchOnIntent { path: \"/orders?status=open\"; width: 40; height: 20;"
      " Rectangle { width: 40; height: 20 } }");
  ASSERT_TRUE(link) << view.harness.errors().toStdString();
  QMetaObject::invokeMethod(link, "intent");
  QMetaObject::invokeMethod(link, "intent");  // resting, then pressing: warmed twice, harmlessly
  EXPECT_EQ(warmed, (std::vector<std::string>{"org-1", "org-1"}));
  link->setProperty("path", QStringLiteral("/floor"));
  QMetaObject::invokeMethod(link, "intent");
  EXPECT_EQ(warmed.size(), 2u);
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

// An item by its objectName anywhere in the window's scene, the overlay
// included (a Repeater's rows are not QObject children of their parent).
QQuickItem* in_scene(QQuickItem* from, const QString& name) {
  if (!from) return nullptr;
  if (from->objectName() == name) return from;
  for (const auto children = from->childItems(); auto* child : children) {
    if (auto* hit = in_scene(child, name)) return hit;
  }
  return nullptr;
}

// A signed-in shell at a given window size, with the application's texts.
struct SignedInView {
  World w{std::nullopt, false};
  std::unique_ptr<ShellView> view;
  SignedInView(int width, int height, const char* lang = "en", bool dark = false,
               const std::function<void(World&)>& before = {}) {
    if (before) before(w);
    w.c.override_value(stringsProvider,
                       app::testing::shared_dash_strings(default_area_assets()));
    w.c.notifier(localeProvider).set(lang);
    w.core->answer_on("/reports/orgs/org-1/comparison", 200, kComparison);
    w.core->answer_on(
        "/authz/me", 200,
        app::testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read","inventory.read"],"user_id":"u1"})"));
    w.c.notifier(themePrefProvider).set(dark ? "dark" : "light");
    view = std::make_unique<ShellView>(w);
    if (!view->load(width, height)) return;
    w.c.notifier(sessionProvider).sign_in("Mona Adel", "pw");
    view->pump();
  }
  QQuickItem* frame() { return view->find("dashShell"); }
  QQuickItem* item(const char* name) {
    return in_scene(view->harness.window()->contentItem(), QString::fromLatin1(name));
  }
};

TEST(ShellQml, TheSidebarsRowOfThePageShownSaysItIsTheCurrentPage) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    const QString current = std::string(lang) == "ar" ? QString::fromUtf8("الصفحة الحالية") : QStringLiteral("Current page");
    const auto description = [&v](const char* path) {
      QQuickItem* row = in_scene(v.view->find("sidebar"), QString::fromLatin1(path));
      QAccessibleInterface* read = row ? QAccessible::queryAccessibleInterface(row) : nullptr;
      return read ? read->text(QAccessible::Description) : QStringLiteral("<no row>");
    };
    EXPECT_EQ(description("nav-/").toStdString(), current.toStdString());
    EXPECT_EQ(description("nav-/orders"), QString());
    v.view->shell()->navigate("/orders");
    v.view->pump();
    EXPECT_EQ(description("nav-/"), QString());
    EXPECT_EQ(description("nav-/orders").toStdString(), current.toStdString());
  }
}

// The frame's shortcuts answer Control and Command alike: Qt writes Command
// as Ctrl on macOS and Control as Meta there, so both forms are bound.
TEST(ShellQml, TheSidebarAndPaletteShortcutsTakeControlOrCommand) {
  SignedInView v(1300, 820, "en");
  ASSERT_TRUE(v.frame());
  QQuickWindow* window = v.view->harness.window();
  ShellModel* shell = v.view->shell();
  for (const auto modifier : {Qt::ControlModifier, Qt::MetaModifier}) {
    SCOPED_TRACE(modifier == Qt::ControlModifier ? "Ctrl" : "Meta");
    const bool before = shell->sidebarCollapsed();
    QTest::keyClick(window, Qt::Key_B, modifier);
    v.view->pump();
    EXPECT_NE(shell->sidebarCollapsed(), before) << "B toggles the sidebar";
    QTest::keyClick(window, Qt::Key_B, modifier);
    v.view->pump();
    EXPECT_EQ(shell->sidebarCollapsed(), before);
    QTest::keyClick(window, Qt::Key_K, modifier);
    v.view->pump();
    QObject* popup = v.frame()->findChild<QObject*>("commandPalette");
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->property("opened").toBool()) << "K opens the palette";
    QTest::keyClick(window, Qt::Key_K, modifier);
    v.view->pump();
    EXPECT_FALSE(popup->property("opened").toBool()) << "K again closes it";
  }
}

// The palette: its groups' headings, rows of 44 at least, at most 512 wide,
// the empty line for a query nothing matches, its close button, and Ctrl+K
// opening and closing it.
TEST(ShellQml, ThePaletteShowsHeadingsTheEmptyLineAndTogglesWithCtrlK) {
  for (const char* lang : {"en", "ar"}) {
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    QQuickWindow* window = v.view->harness.window();
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    QObject* popup = v.frame()->findChild<QObject*>("commandPalette");
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->property("opened").toBool()) << "Ctrl+K opens it";
    EXPECT_LE(popup->property("width").toReal(), 512);
    QQuickItem* entry = v.item("palette-entry-/orders");
    ASSERT_TRUE(entry);
    EXPECT_GE(entry->height(), 44);
    auto* model = popup->findChild<PaletteModel*>();
    ASSERT_TRUE(model);
    const QVariantList results = model->results();
    ASSERT_FALSE(results.isEmpty());
    const QString group = results.front().toMap().value("group").toString();
    QQuickItem* heading = in_scene(window->contentItem(), "palette-group-" + group);
    ASSERT_TRUE(heading) << group.toStdString();
    EXPECT_TRUE(heading->isVisible());
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/palette-" + lang + ".png"));
    // A reader meets each entry where it shows: one half scrolled past the
    // list's edge stands within it, not below the palette.
    {
      QQuickItem* list = v.item("palette-results");
      ASSERT_TRUE(list);
      const QRectF scene = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
      const QRect shown(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
      int read = 0;
      const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
        if (at->objectName().startsWith("palette-entry-")) {
          QAccessibleInterface* part = QAccessible::queryAccessibleInterface(at);
          if (part && !part->state().invisible && !part->state().offscreen) {
            ++read;
            EXPECT_TRUE(shown.contains(part->rect())) << lang << " " << at->objectName().toStdString();
          }
        }
        for (QQuickItem* child : at->childItems()) walk(child);
      };
      walk(list);
      EXPECT_GT(read, 4) << lang;
    }

    model->setQuery("zzqqxx");
    v.view->pump();
    QQuickItem* empty = v.item("palette-empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    if (std::string(lang) == "en") {
      EXPECT_EQ(empty->property("text").toString(), "No results found");
    }
    EXPECT_FALSE(empty->property("text").toString().isEmpty());
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/palette-empty-" + lang + ".png"));

    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    EXPECT_FALSE(popup->property("opened").toBool()) << "Ctrl+K again closes it";
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    ASSERT_TRUE(popup->property("opened").toBool());
    EXPECT_EQ(model->query(), "") << "each opening starts afresh";
    QMetaObject::invokeMethod(v.item("palette-close"), "clicked");
    v.view->pump();
    EXPECT_FALSE(popup->property("opened").toBool()) << "the close button closes it";
    // The search field's Enter and an entry open their page (inside their own
    // items, "palette" names the item's colour palette, not the popup).
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    model->setQuery("ord");
    v.view->pump();
    ASSERT_FALSE(model->results().isEmpty()) << lang;
    const QString first = model->results().front().toMap().value("path").toString();
    QMetaObject::invokeMethod(v.item("palette-search"), "submitted", Q_ARG(QString, QStringLiteral("ord")));
    v.view->pump();
    EXPECT_FALSE(popup->property("opened").toBool()) << lang;
    EXPECT_EQ(v.view->shell()->location(), first) << lang;
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    QString other;
    for (const QVariant& r : model->results()) {
      if (r.toMap().value("path").toString() != first) other = r.toMap().value("path").toString();
    }
    ASSERT_FALSE(other.isEmpty()) << lang;
    QMetaObject::invokeMethod(v.item(("palette-entry-" + other).toLatin1().constData()), "clicked");
    v.view->pump();
    EXPECT_FALSE(popup->property("opened").toBool()) << lang;
    EXPECT_EQ(v.view->shell()->location(), other) << lang;
  }
}

// A page chosen in the palette takes the keyboard at its start, and nothing
// of the page left takes it on the way (a reader would say that control, or
// that page's title, before the new page's); the page shown, chosen again,
// takes it at its start too.
TEST(ShellQml, APageChosenInThePaletteIsTheFirstToTakeTheKeyboard) {
  SignedInView v(1300, 820, "en");
  ASSERT_TRUE(v.frame());
  QQuickWindow* window = v.view->harness.window();
  QQuickItem* host = v.view->find("pageHost");
  ASSERT_TRUE(host);
  // From the home page to another (a page with nothing to stand on here),
  // back to the home page, then to the page shown again.
  for (const QString& path : {QStringLiteral("/orders"), QStringLiteral("/"), QStringLiteral("/")}) {
    SCOPED_TRACE(path.toStdString());
    // The keyboard on a control of the page shown (its first Tab stop).
    QPointer<QQuickItem> page = host->property("pageItem").value<QQuickItem*>();
    ASSERT_TRUE(page);
    QPointer<QQuickItem> start;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
      if (start.isNull() && at->activeFocusOnTab() && at->isVisible()) start = at;
      for (const auto children = at->childItems(); QQuickItem* child : children) look(child);
    };
    look(page);
    if (start) start->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    v.view->pump();
    QObject* popup = v.frame()->findChild<QObject*>("commandPalette");
    ASSERT_TRUE(popup && popup->property("opened").toBool());
    auto* model = popup->findChild<PaletteModel*>();
    ASSERT_TRUE(model);
    model->setQuery(path == "/" ? "dashboard" : "orders");
    v.view->pump();
    std::vector<QPointer<QQuickItem>> took;
    const auto watch = QObject::connect(window, &QQuickWindow::activeFocusItemChanged,
                                        [&] { took.emplace_back(window->activeFocusItem()); });
    QMetaObject::invokeMethod(v.item(("palette-entry-" + path).toLatin1().constData()), "clicked");
    v.view->pump();
    QObject::disconnect(watch);
    EXPECT_FALSE(popup->property("opened").toBool());
    EXPECT_EQ(v.view->shell()->location(), path);
    QQuickItem* shown = host->property("pageItem").value<QQuickItem*>();
    QQuickItem* now = window->activeFocusItem();
    ASSERT_TRUE(shown && now);
    // At the page's start (the home page's title); a page with nothing to
    // stand on has its name said, and the keyboard waits before it.
    if (path == "/") EXPECT_TRUE(shown->isAncestorOf(now)) << "the keyboard is on " << now->objectName().toStdString();
    if (start) EXPECT_NE(now, start.data()) << "the page's start, not the control it stood on";
    for (const QPointer<QQuickItem>& item : took) {
      if (item.isNull() || item == now) continue;
      EXPECT_FALSE(item == start || (page && page != shown && page->isAncestorOf(item)))
          << "the keyboard went by " << item->objectName().toStdString() << " of the page left";
    }
  }
}

// The header's theme button opens its menu next to it, inside the window, in
// both directions; a choice there sets the preference.
TEST(ShellQml, TheThemeButtonOpensItsMenuBesideIt) {
  for (const char* lang : {"en", "ar"}) {
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    QQuickItem* trigger = v.item("theme-toggle");
    ASSERT_TRUE(trigger) << lang;
    const QPointF c = trigger->mapToScene(QPointF(trigger->width() / 2, trigger->height() / 2));
    QTest::mouseClick(v.view->harness.window(), Qt::LeftButton, {}, c.toPoint());
    v.view->pump();
    auto* menu = v.frame()->findChild<QObject*>("theme-menu");
    ASSERT_TRUE(menu) << lang;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000)) << lang;
    auto* panel = menu->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(panel) << lang;
    const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QRectF beside = trigger->mapRectToScene(QRectF(0, 0, trigger->width(), trigger->height()));
    EXPECT_GE(shown.top(), beside.bottom() - 1) << lang;
    EXPECT_LE(shown.top(), beside.bottom() + 24) << lang;
    EXPECT_LE(shown.bottom(), 820) << lang;
    EXPECT_GE(shown.left(), 0) << lang;
    EXPECT_LE(shown.right(), 1300) << lang;
    // Each entry shows its own icon; the one in force has the tick after its label.
    const QString pref = trigger->property("pref").toString();
    const QStringList prefs{"light", "dark", "system"};
    const QStringList icons{"sun", "moon", "monitor"};
    for (int i = 0; i < 3; ++i) {
      QQuickItem* row = palvo::testing::find_item(panel, QStringLiteral("menuItem%1").arg(i));
      ASSERT_TRUE(row) << lang << i;
      QStringList drawn;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        const QVariant name = item->property("name");
        if (item->metaObject()->indexOfProperty("size") >= 0 && name.isValid()) drawn << name.toString();
        for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
      };
      walk(row);
      QStringList want{icons[i]};
      if (prefs[i] == pref) want << "check";
      EXPECT_EQ(drawn, want) << lang << i;
    }
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + QStringLiteral("/theme-menu-%1.png").arg(lang)));
  }
}

// From 992 px of inner width the header's palette control is the search
// field with its shortcut; below, the icon.
TEST(ShellQml, TheHeaderShowsTheSearchFieldFrom992Pixels) {
  SignedInView v(1300, 820);
  ASSERT_TRUE(v.frame());
  QQuickItem* header = v.view->find("dashHeader");
  ASSERT_TRUE(header);
  const int beside = 1300 - static_cast<int>(header->width());  // the sidebar
  for (const int inner : {991, 992}) {
    const int width = inner + 24 + beside;
    v.view->harness.window()->resize(width, 820);
    v.view->root->setWidth(width);
    v.view->pump();
    ASSERT_EQ(header->width() - 24, inner);
    const bool wide = inner >= 992;
    EXPECT_EQ(v.item("palette-field")->isVisible(), wide) << inner;
    EXPECT_EQ(v.item("palette-open")->isVisible(), !wide) << inner;
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + QStringLiteral("/header-%1.png").arg(inner)));
  }
  // Toasts start under the header, never over its pickers.
  QObject* sink = v.view->harness.engine().singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_TRUE(sink);
  QMetaObject::invokeMethod(sink, "info", Q_ARG(QString, QStringLiteral("Saved")));
  QObject* layer = v.view->root->findChild<QObject*>("toastLayer");
  ASSERT_TRUE(layer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return layer->property("opened").toBool(); }, 3000));
  v.view->pump();
  QQuickItem* toasts = v.item("toast0");
  ASSERT_TRUE(toasts);
  EXPECT_GE(toasts->mapToScene(QPointF(0, 0)).y(), header->mapToScene(QPointF(0, header->height())).y());
  QMetaObject::invokeMethod(v.item("palette-field"), "activated");
  v.view->pump();
  EXPECT_TRUE(v.frame()->findChild<QObject*>("commandPalette")->property("opened").toBool());
}

// The branch picker: a placeholder while the organisation's branches load;
// then the selling branches, and on the stock pages the warehouses after them
// under their heading.
TEST(ShellQml, TheBranchPickerWaitsForItsBranchesAndHeadsTheWarehouses) {
  const auto owner = [](World& w) { w.c.override_value(canPickBranchProvider, true); };
  {
    SignedInView v(1300, 820, "en", false, owner);
    ASSERT_TRUE(v.frame());
    EXPECT_TRUE(v.item("branch-picker-loading")->isVisible());
    EXPECT_FALSE(v.item("branch-picker")->isVisible());
  }
  SignedInView v(1300, 820, "en", false, [&owner](World& w) {
    owner(w);
    w.core->answer_on("/branches", 200,
                      app::testing::full_record<api::Branch>(
                          R"([{"id":"b1","name":"Zamalek","is_active":true,"kind":"store"},)"
                          R"({"id":"w1","name":"Main store room","is_active":true,"kind":"warehouse"},)"
                          R"({"id":"b2","name":"Closed","is_active":false,"kind":"store"}])"));
  });
  ASSERT_TRUE(v.frame());
  v.view->pump();
  QQuickItem* picker = v.item("branch-picker");
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_FALSE(v.item("branch-picker-loading")->isVisible());
  auto labels = [picker] {
    QStringList out;
    for (const QVariant& o : picker->property("options").toList()) {
      const QVariantMap m = o.toMap();
      out << m.value("label").toString() + "|" + m.value("group").toString();
    }
    return out;
  };
  EXPECT_EQ(labels(), (QStringList{"All branches|", "Zamalek|"}));
  v.view->shell()->navigate("/inventory");
  v.view->pump();
  EXPECT_EQ(labels(), (QStringList{"All branches|", "Zamalek|", "Main store room|Warehouses"}));
}

// The phone's filters hold the same branch picker: its placeholder while the
// branches load, then the warehouses under their heading on the stock pages.
TEST(ShellQml, ThePhonesBranchPickerWaitsAndHeadsTheWarehousesToo) {
  const auto owner = [](World& w) { w.c.override_value(canPickBranchProvider, true); };
  const auto open_filters = [](SignedInView& v) {
    QMetaObject::invokeMethod(v.item("phone-filters"), "activated");
    v.view->pump();
  };
  {
    SignedInView v(400, 820, "en", false, owner);
    ASSERT_TRUE(v.frame());
    open_filters(v);
    ASSERT_TRUE(v.item("phone-branch-picker-loading"));
    EXPECT_TRUE(v.item("phone-branch-picker-loading")->isVisible());
    EXPECT_FALSE(v.item("phone-branch-picker")->isVisible());
  }
  SignedInView v(400, 820, "en", false, [&owner](World& w) {
    owner(w);
    w.core->answer_on("/branches", 200,
                      app::testing::full_record<api::Branch>(
                          R"([{"id":"b1","name":"Zamalek","is_active":true,"kind":"store"},)"
                          R"({"id":"w1","name":"Main store room","is_active":true,"kind":"warehouse"}])"));
  });
  ASSERT_TRUE(v.frame());
  v.view->shell()->navigate("/inventory");
  v.view->pump();
  open_filters(v);
  QQuickItem* picker = v.item("phone-branch-picker");
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->property("semanticLabel").toString(), "Branches");
  QStringList labels;
  for (const QVariant& o : picker->property("options").toList()) {
    labels << o.toMap().value("label").toString() + "|" + o.toMap().value("group").toString();
  }
  EXPECT_EQ(labels, (QStringList{"All branches|", "Zamalek|", "Main store room|Warehouses"}));
}

// A header too narrow for its end row scrolls it, its end (the user menu) shown
// first, in either reading direction; nothing spills over the page title.
TEST(ShellQml, TheHeadersEndRowScrollsWhenItDoesNotFit) {
  for (const char* lang : {"en", "ar"}) {
    SignedInView v(800, 820, lang, false, [](World& w) {
      w.c.override_value(canPickBranchProvider, true);
      w.core->answer_on("/branches", 200,
                        app::testing::full_record<api::Branch>(
                            R"([{"id":"b1","name":"Zamalek","is_active":true,"kind":"store"}])"));
    });
    ASSERT_TRUE(v.frame());
    QQuickItem* header = v.view->find("dashHeader");
    QQuickItem* tools = v.item("header-tools");
    ASSERT_TRUE(header && tools);
    ASSERT_TRUE(tools->property("overflows").toBool()) << lang << ": the row is wider than the header leaves it";
    const QRectF box = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
    const QRectF row = tools->mapRectToScene(QRectF(0, 0, tools->width(), tools->height()));
    EXPECT_GE(row.left(), box.left()) << lang;
    EXPECT_LE(row.right(), box.right()) << lang;
    QQuickItem* menu = v.item("user-menu");
    ASSERT_TRUE(menu);
    const QRectF m = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    EXPECT_TRUE(row.contains(m.center())) << lang << ": the end of the row shows first";
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/header-scrolls-" + QString(lang) + ".png"));
  }
}

TEST(ShellQml, BelowSevenSixtyTheFrameIsThePhonesWithTheSameRouter) {
  SignedInView wide(760, 800);
  ASSERT_TRUE(wide.frame());
  EXPECT_FALSE(wide.frame()->property("phone").toBool());
  EXPECT_TRUE(wide.view->find("sidebar")->isVisible());
  EXPECT_FALSE(wide.view->find("bottomBar")->isVisible());

  SignedInView phone(759, 800);
  ASSERT_TRUE(phone.frame());
  EXPECT_TRUE(phone.frame()->property("phone").toBool());
  EXPECT_TRUE(phone.view->find("phoneBar")->isVisible());
  EXPECT_TRUE(phone.view->find("bottomBar")->isVisible());
  EXPECT_FALSE(phone.view->find("dashHeader")->isVisible());
  EXPECT_FALSE(phone.view->find("dashFooter")->isVisible());
  EXPECT_FALSE(phone.view->find("drawer")->isVisible());
  // The user's initials in the avatar.
  ASSERT_TRUE(phone.view->find("user-initials"));
  EXPECT_EQ(phone.view->find("user-initials")->property("text").toString(), "MA");

  // "More" opens the drawer; a navigation from the drawer closes it and goes there.
  ASSERT_TRUE(phone.item("bottom-home"));
  EXPECT_TRUE(phone.item("bottom-home")->property("selected").toBool());
  QMetaObject::invokeMethod(phone.item("bottom-more"), "activated");
  phone.view->pump();
  EXPECT_TRUE(phone.frame()->property("drawerOpen").toBool());
  EXPECT_TRUE(phone.view->find("drawer")->isVisible());
  auto* drawer = phone.view->find("drawerSidebar");
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->width(), 288);
  ASSERT_TRUE(in_scene(drawer, "drawerFoot"));
  EXPECT_TRUE(in_scene(drawer, "drawerFoot")->isVisible());
  EXPECT_TRUE(in_scene(drawer, "legal-privacy"));
  // Escape closes it; it opens again from the bottom bar.
  QTest::keyClick(phone.view->harness.window(), Qt::Key_Escape);
  phone.view->pump();
  EXPECT_FALSE(phone.frame()->property("drawerOpen").toBool());
  QMetaObject::invokeMethod(phone.item("bottom-more"), "activated");
  phone.view->pump();
  EXPECT_TRUE(phone.frame()->property("drawerOpen").toBool());
  QQuickItem* orders = in_scene(drawer, QStringLiteral("nav-/orders"));
  ASSERT_TRUE(orders);
  QMetaObject::invokeMethod(orders, "clicked");
  phone.view->pump();
  EXPECT_FALSE(phone.frame()->property("drawerOpen").toBool());
  EXPECT_EQ(phone.view->shell()->path(), "/orders");
  EXPECT_TRUE(phone.item("bottom-orders")->property("selected").toBool());
  EXPECT_FALSE(phone.item("bottom-more")->property("selected").toBool());
  // The sidebar shortcut opens and closes the drawer on a phone...
  QMetaObject::invokeMethod(phone.frame(), "toggleSidebar");
  EXPECT_TRUE(phone.frame()->property("drawerOpen").toBool());
  QMetaObject::invokeMethod(phone.frame(), "toggleSidebar");
  EXPECT_FALSE(phone.frame()->property("drawerOpen").toBool());
  // ...and widening the window goes back to the wide frame, drawer shut.
  QMetaObject::invokeMethod(phone.frame(), "toggleSidebar");
  phone.view->harness.window()->resize(1100, 800);
  phone.view->root->setWidth(1100);
  phone.view->pump();
  EXPECT_FALSE(phone.frame()->property("phone").toBool());
  EXPECT_FALSE(phone.frame()->property("drawerOpen").toBool());
  EXPECT_EQ(phone.view->shell()->path(), "/orders");
  // ...where it collapses the sidebar to its rail.
  QMetaObject::invokeMethod(phone.frame(), "toggleSidebar");
  phone.view->pump();
  EXPECT_EQ(phone.view->find("sidebar")->width(), 56);
}

TEST(ShellQml, TheUserMenuTicksTheThemeInForceAndClosesBeforeItActs) {
  SignedInView v(1300, 820);
  auto* trigger = v.view->find("user-menu");
  ASSERT_TRUE(trigger);
  QMetaObject::invokeMethod(trigger, "activated");
  v.view->pump();
  auto* popover = trigger->findChild<QObject*>("user-menu-popover");
  ASSERT_TRUE(popover);
  EXPECT_TRUE(popover->property("opened").toBool() || popover->property("visible").toBool());
  auto* light = v.item("user-menu-theme-light");
  auto* dark = v.item("user-menu-theme-dark");
  ASSERT_TRUE(light && dark);
  EXPECT_TRUE(light->property("ticked").toBool());
  EXPECT_FALSE(dark->property("ticked").toBool());
  QMetaObject::invokeMethod(dark, "activated");
  v.view->pump();
  EXPECT_FALSE(popover->property("visible").toBool());
  EXPECT_EQ(v.w.c.read(themePrefProvider), "dark");
  EXPECT_EQ(v.w.prefs->get_string("palvo.theme"), std::optional<std::string>("dark"));
  EXPECT_TRUE(dark->property("ticked").toBool());
}

TEST(ShellQml, ScreenshotsOfThePhoneFrameWithTheDrawerShutAndOpen) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SignedInView v(390, 780, lang, dark);
      ASSERT_TRUE(v.frame());
      ASSERT_TRUE(v.frame()->property("phone").toBool());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/phone-" + tag + ".png"));
      QMetaObject::invokeMethod(v.item("bottom-more"), "activated");
      v.view->pump();
      auto* drawer = v.view->find("drawer");
      ASSERT_TRUE(drawer && drawer->isVisible());
      // The drawer opens from the reading start: the left in English, the right in Arabic.
      const QPointF at = drawer->mapToScene(QPointF(0, 0));
      EXPECT_DOUBLE_EQ(at.x(), std::string(lang) == "ar" ? 390 - 288 : 0) << lang;
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/phone-drawer-" + tag + ".png"));
      // The filters stack the scope pickers in a popover.
      v.frame()->setProperty("drawerOpen", false);
      QMetaObject::invokeMethod(v.item("phone-filters"), "activated");
      v.view->pump();
      EXPECT_TRUE(v.item("phone-period-picker") && v.item("phone-period-picker")->isVisible());
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/phone-filters-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

// A page scaffold inside a host that offers a refresh controller and a back
// dispatcher, as the frame's page host does.
const char* const kScaffoldHost = R"(
import QtQuick
import Palvo.Kit
import Palvo.Shell
Item {
    id: root
    width: 400; height: 600
    property int runs: 0
    property int backs: 0
    property bool withPage: true
    property bool canGoBack: true
    property bool fill: false
    DashPageRefresh { id: controller; objectName: "controller"; action: () => { root.runs++; controller.busy = true } }
    DashSystemBack { id: dispatcher; objectName: "dispatcher" }
    Item {
        anchors.fill: parent
        property var dashPageRefresh: controller
        property var dashSystemBack: dispatcher
        Loader {
            anchors.fill: parent
            active: root.withPage
            sourceComponent: DashPageScaffold {
                objectName: "scaffold"
                title: "Orders"
                fill: root.fill
                canGoBack: root.canGoBack
                onBack: root.backs++
                Item { width: 10; height: 100 }
            }
        }
    }
}
)";

TEST(PageScaffold, PullsToRefreshJoinsARunningRefreshAndTakesBackRequests) {
  World w(std::nullopt, false);
  ShellView view(w);
  QQuickItem* root = view.harness.load(kScaffoldHost);
  ASSERT_TRUE(root) << view.harness.errors().toStdString();
  auto* controller = root->findChild<QObject*>("controller");
  auto* dispatcher = root->findChild<QObject*>("dispatcher");
  auto* scaffold = in_scene(root, "scaffold");
  auto* pull = in_scene(root, "pullIndicator");
  ASSERT_TRUE(controller && dispatcher && scaffold && pull);
  EXPECT_EQ(controller->property("indicators").toList().size(), 1);
  // Short as it is, the page can be pulled.
  EXPECT_EQ(scaffold->property("flickableDirection").toInt(), 2);  // vertical
  EXPECT_EQ(scaffold->property("boundsBehavior").toInt(), 1);      // drag over bounds
  auto refresh = [&](const char* how) { QMetaObject::invokeMethod(controller, how); };

  // A refresh from the keyboard shows the pull spinner; a second one joins.
  refresh("refresh");
  EXPECT_EQ(root->property("runs").toInt(), 1);
  EXPECT_TRUE(pull->property("spinning").toBool());
  refresh("refresh");
  EXPECT_EQ(root->property("runs").toInt(), 1);
  controller->setProperty("busy", false);
  EXPECT_FALSE(pull->property("spinning").toBool());
  // A page that scrolls refreshes by pulling: no refresh button. A page that
  // fills the height has one after its actions, through the controller too.
  // (The header makes the button only where it offers it.)
  EXPECT_FALSE(in_scene(root, "pageRefresh") && in_scene(root, "pageRefresh")->isVisible());
  root->setProperty("fill", true);
  view.pump();
  EXPECT_TRUE(in_scene(root, "pageRefresh")->isVisible());
  QMetaObject::invokeMethod(in_scene(root, "pageRefresh"), "activated");
  EXPECT_EQ(root->property("runs").toInt(), 2);
  controller->setProperty("busy", false);
  root->setProperty("fill", false);
  view.pump();

  // A pull released past the threshold refreshes; a short one does not.
  struct Pull {
    double overshoot;
    int runs;
  } pulls[] = {{-30, 2}, {-71, 2}, {-72, 3}, {-140, 4}};
  for (const auto& p : pulls) {
    QMetaObject::invokeMethod(scaffold, "released", Q_ARG(QVariant, p.overshoot));
    controller->setProperty("busy", false);
    EXPECT_EQ(root->property("runs").toInt(), p.runs) << p.overshoot;
  }

  // A back request runs the page's back action; without one it goes on.
  QVariant taken;
  QMetaObject::invokeMethod(dispatcher, "dispatch", Q_RETURN_ARG(QVariant, taken));
  EXPECT_TRUE(taken.toBool());
  EXPECT_EQ(root->property("backs").toInt(), 1);
  root->setProperty("canGoBack", false);
  QMetaObject::invokeMethod(dispatcher, "dispatch", Q_RETURN_ARG(QVariant, taken));
  EXPECT_FALSE(taken.toBool());
  EXPECT_EQ(root->property("backs").toInt(), 1);

  // A page that goes takes its indicator and its back handler with it.
  root->setProperty("canGoBack", true);
  root->setProperty("withPage", false);
  view.pump();
  EXPECT_TRUE(controller->property("indicators").toList().isEmpty());
  EXPECT_TRUE(dispatcher->property("handlers").toList().isEmpty());
  refresh("refresh");  // no indicator: the refresh still runs
  EXPECT_EQ(root->property("runs").toInt(), 5);
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

TEST(ShellQml, ScreenshotsOfTheUserMenuAndThePeriodPickerOpen) {
  for (const char* lang : {"en", "ar"}) {
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    QMetaObject::invokeMethod(v.item("user-menu"), "activated");
    v.view->pump();
    ASSERT_TRUE(v.item("user-menu-sign-out"));
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/user-menu-" + lang + ".png"));
    QMetaObject::invokeMethod(v.item("user-menu")->findChild<QObject*>("user-menu-popover"), "close");
    v.view->pump();
    auto* trigger = in_scene(v.item("period-picker"), "rangeTrigger");
    ASSERT_TRUE(trigger);
    QMetaObject::invokeMethod(trigger, "activated");
    v.view->pump();
    EXPECT_TRUE(v.item("rangeCalendar"));
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/period-" + lang + ".png"));
  }
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

TEST(ShellQml, TheSignInFormFadesUpAndEachNewPageFadesIn) {
  World w(std::nullopt, false);
  ShellView view(w);
  view.theme()->setReducedMotion(false);
  ASSERT_TRUE(view.load());
  auto* form = in_scene(view.root, "signInForm");
  ASSERT_TRUE(form);
  // It starts faded and settles fully shown.
  EXPECT_TRUE(palvo::testing::wait_until([&] { return form->opacity() == 1.0; }, std::chrono::milliseconds(2000)));
  w.c.notifier(sessionProvider).sign_in("Mona Adel", "pw");
  view.pump();
  auto* page = view.find("pageLoader");
  ASSERT_TRUE(page);
  EXPECT_TRUE(palvo::testing::wait_until([&] { return page->opacity() == 1.0; }, std::chrono::milliseconds(2000)));
  view.shell()->navigate("/settings");
  // Not yet: the new page is on its way in.
  QCoreApplication::processEvents();
  EXPECT_LT(page->opacity(), 1.0);
  EXPECT_TRUE(palvo::testing::wait_until([&] { return page->opacity() == 1.0; }, std::chrono::milliseconds(2000)));
  // Under reduced motion the page is there at once.
  view.theme()->setReducedMotion(true);
  view.shell()->navigate("/floor");
  view.pump();
  EXPECT_EQ(page->opacity(), 1.0);
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

TEST(PageScaffold, AShortPageDraggedDownPastItsTopRefreshes) {
  World w(std::nullopt, false);
  ShellView view(w);
  QQuickItem* root = view.harness.load(kScaffoldHost);
  ASSERT_TRUE(root) << view.harness.errors().toStdString();
  QQuickWindow* window = view.harness.window();
  auto drag = [&](int distance) {
    QPoint at(200, 300);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int moved = 0; moved < distance; moved += 10) {
      at.ry() += 10;
      QTest::mouseMove(window, at, 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 16);
    view.pump();
  };
  drag(40);  // a short pull: nothing
  EXPECT_EQ(root->property("runs").toInt(), 0);
  drag(400);
  EXPECT_EQ(root->property("runs").toInt(), 1);
  EXPECT_TRUE(in_scene(root, "pullIndicator")->property("spinning").toBool());
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

TEST(ShellQml, ALongGroupShowsFourEntriesUntilShownWholeOrItsHiddenEntryIsShown) {
  World w(std::nullopt, false);
  // The toggle's texts are the tables' own.
  w.c.override_value(stringsProvider,
                     app::testing::shared_dash_strings(default_area_assets()));
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(
                        R"({"capabilities":["orders.read","reports.read","inventory.read","reports.legal","loyalty.members.list",)"
                        R"("reports.bundles","hr.attendance.read","orders.staff_drink.record","till.read.branch"],)"
                        R"("user_id":"u1"})"));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  w.c.notifier(sessionProvider).sign_in("Mona Adel", "pw");
  view.pump();
  auto* sidebar = view.find("sidebar");
  ASSERT_TRUE(sidebar);
  auto shown = [&](const char* path) {
    auto* row = in_scene(sidebar, QString::fromLatin1(path));
    return row && row->isVisible();
  };
  auto* more = in_scene(sidebar, "nav-more-nav.reports");
  ASSERT_TRUE(more);
  EXPECT_TRUE(shown("nav-/reports/staff-pool") == false);
  EXPECT_TRUE(shown("nav-/reports/legal"));
  EXPECT_FALSE(shown("nav-/reports/loyalty"));
  EXPECT_EQ(more->property("label").toString(), "5 more");
  EXPECT_FALSE(more->property("turned").toBool());
  // The location of a hidden entry shows the group whole.
  view.shell()->navigate("/reports/tills");
  view.pump();
  EXPECT_TRUE(shown("nav-/reports/tills"));
  EXPECT_TRUE(shown("nav-/reports/loyalty"));
  EXPECT_EQ(more->property("label").toString(), "Show less");
  EXPECT_TRUE(more->property("turned").toBool());
  // Elsewhere it folds again, until the toggle shows it whole.
  view.shell()->navigate("/orders");
  view.pump();
  EXPECT_FALSE(shown("nav-/reports/tills"));
  QMetaObject::invokeMethod(more, "clicked");
  view.pump();
  EXPECT_TRUE(shown("nav-/reports/tills"));
  QMetaObject::invokeMethod(more, "clicked");
  view.pump();
  EXPECT_FALSE(shown("nav-/reports/tills"));
  // A parent tapped on the rail opens and the sidebar expands.
  view.shell()->toggleSidebar();
  view.pump();
  EXPECT_EQ(sidebar->width(), 56);
  auto* inventory = in_scene(sidebar, "nav-/inventory");
  ASSERT_TRUE(inventory);
  EXPECT_FALSE(shown("nav-/inventory/today"));
  QMetaObject::invokeMethod(inventory, "clicked");
  view.pump();
  EXPECT_EQ(sidebar->width(), 256);
  EXPECT_TRUE(shown("nav-/inventory/today"));
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

// Every way into a page warms it when the user shows the intent to open it:
// the pointer resting on a sidebar row or pressing it, the sidebar's brand,
// a parent row, the palette's entries, the not-found page's home button, the
// home page's links and the phone's bottom shortcuts.
TEST(ShellQml, EveryWayIntoAPageWarmsItOnIntent) {
  std::vector<std::string> warmed;
  auto hooks = [&warmed](World& w) {
    for (const char* path : {"/", "/orders", "/inventory/today", "/reports/operations"}) {
      w.c.read(routePrefetchHooksProvider)->add(path, [&warmed, path](const DashPrefetcher&, const PrefetchScope&) {
        warmed.emplace_back(path);
      });
    }
  };
  SignedInView v(1300, 820, "en", false, hooks);
  ASSERT_TRUE(v.frame());
  auto* sidebar = v.view->find("sidebar");
  ASSERT_TRUE(sidebar);
  // What one intent warms (nothing for a page without a warm-up).
  auto warms = [&](QQuickItem* item) {
    warmed.clear();
    if (!item) return std::vector<std::string>{"(no item)"};
    QMetaObject::invokeMethod(item, "intent");
    return warmed;
  };
  using Paths = std::vector<std::string>;
  EXPECT_EQ(warms(in_scene(sidebar, "nav-/orders")), Paths{"/orders"});
  EXPECT_EQ(warms(in_scene(sidebar, "sidebar-brand")), Paths{"/"});
  EXPECT_EQ(warms(in_scene(sidebar, "nav-/inventory")), Paths{"/inventory/today"});  // a parent: its page
  EXPECT_EQ(warms(in_scene(sidebar, "nav-/inventory/today")), Paths{"/inventory/today"});
  EXPECT_EQ(warms(in_scene(sidebar, "nav-/reports/inventory")), Paths{});  // no warm-up registered
  // The home page's link to the profitability report warms the report's page.
  EXPECT_EQ(warms(v.item("homeMarginViewAll")), Paths{"/reports/operations"});

  // The pointer resting on a row warms it; pressing warms it again and opens it.
  QQuickWindow* window = v.view->harness.window();
  QQuickItem* orders = in_scene(sidebar, "nav-/orders");
  const QPoint centre = orders->mapToScene(QPointF(orders->width() / 2, orders->height() / 2)).toPoint();
  warmed.clear();
  QTest::mouseMove(window, centre);
  EXPECT_TRUE(palvo::testing::wait_until([&] { return !warmed.empty(); }, std::chrono::milliseconds(1000)));
  EXPECT_EQ(warmed, Paths{"/orders"});
  QTest::mousePress(window, Qt::LeftButton, {}, centre);
  // Pressing reports intent again (and so does the focus the press brings).
  EXPECT_GE(warmed.size(), 2u);
  EXPECT_EQ(std::count(warmed.begin(), warmed.end(), "/orders"), static_cast<long>(warmed.size()));
  QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
  v.view->pump();
  EXPECT_EQ(v.view->shell()->path(), "/orders");

  // The palette's entries.
  QMetaObject::invokeMethod(v.frame(), "openPalette");
  v.view->pump();
  EXPECT_EQ(warms(v.item("palette-entry-/orders")), Paths{"/orders"});
  QMetaObject::invokeMethod(v.item("commandPalette"), "close");
  v.view->pump();

  // The not-found page's way home.
  v.view->shell()->navigate("/nowhere");
  v.view->pump();
  EXPECT_EQ(warms(v.item("notFound-home")), Paths{"/"});

  // The phone's bottom shortcuts.
  SignedInView phone(390, 780, "en", false, hooks);
  ASSERT_TRUE(phone.frame());
  EXPECT_EQ(warms(phone.item("bottom-orders")), Paths{"/orders"});
  EXPECT_EQ(warms(phone.item("bottom-home")), Paths{"/"});
  EXPECT_EQ(warms(phone.item("bottom-more")), Paths{});
}

// The credit link under pages and at the foot of the phone's drawer shows
// only while the organisation shows its own brand, and opens the product's
// site through the application's link opener.
TEST(ShellQml, TheCreditLinkShowsOnlyForAnOrganisationsOwnBrand) {
  for (const bool custom : {true, false}) {
    std::vector<std::string> opened;
    auto brand = [&opened, custom](World& w) {
      w.core->answer_on("/public/orgs/brand", 200,
                        std::string(R"({"accent_color":"#000","background_color":"#fff","custom_branding":)") +
                            (custom ? "true" : "false") +
                            R"(,"foreground_color":"#000","logo_is_mark":false,"name":"Cafe","org_id":"org-1"})");
      w.c.override_value(linkOpenerProvider, LinkOpener([&opened](const std::string& uri) {
                           opened.push_back(uri);
                           return Future<Done>::ready(Done{});
                         }));
    };
    SignedInView wide(1300, 820, custom ? "en" : "ar", false, brand);
    ASSERT_TRUE(wide.frame());
    // The footer shows at the end of the page.
    if (auto* scroll = wide.frame()->property("footScroll").value<QQuickItem*>()) {
      scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() +
                                                        scroll->property("bottomMargin").toDouble() - scroll->height()));
      wide.view->pump();
    }
    QQuickItem* credit = wide.item("footerPoweredBy");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->isVisible(), custom);
    ASSERT_TRUE(wide.item("footerCopyright"));
    EXPECT_TRUE(wide.item("footerCopyright")->isVisible());
    // The copyright line stands at the reading start: the right in Arabic.
    EXPECT_EQ(wide.item("footerCopyright")->property("effectiveHorizontalAlignment").toInt(),
              custom ? Qt::AlignLeft : Qt::AlignRight);
    if (custom) {
      // Side by side in the band, the copyright line first; with room, the
      // credit takes its whole width and ends before the legal links.
      EXPECT_LT(wide.item("footerCopyright")->mapToScene(QPointF()).x(), credit->mapToScene(QPointF()).x());
      EXPECT_GT(credit->width(), 60);
      EXPECT_DOUBLE_EQ(credit->width(), credit->implicitWidth());
      QQuickItem* privacy = in_scene(wide.view->find("dashFooter"), "legal-privacy");
      ASSERT_TRUE(privacy);
      EXPECT_LE(credit->mapToScene(QPointF(credit->width(), 0)).x(), privacy->mapToScene(QPointF()).x());
      QMetaObject::invokeMethod(credit, "activated");
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].rfind("https://www.palvo.app/en/?utm_source=dashboard", 0), 0u) << opened[0];
    }

    SignedInView phone(390, 780, "ar", false, brand);
    ASSERT_TRUE(phone.frame());
    QMetaObject::invokeMethod(phone.item("bottom-more"), "activated");
    phone.view->pump();
    QQuickItem* foot = in_scene(phone.view->find("drawerSidebar"), "drawerPoweredBy");
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->isVisible(), custom);
    if (custom) {
      QMetaObject::invokeMethod(foot, "activated");
      ASSERT_EQ(opened.size(), 2u);
      EXPECT_EQ(opened[1].rfind("https://www.palvo.app/ar/", 0), 0u) << opened[1];
      EXPECT_TRUE(phone.view->harness.save_png(shots_dir() + "/phone-drawer-credit-ar.png"));
      EXPECT_TRUE(wide.view->harness.save_png(shots_dir() + "/footer-credit-en.png"));
    }
  }
}

// A new location whose sidebar row is out of sight scrolls the sidebar so
// that the row shows whole, below or above.
TEST(ShellQml, TheSidebarScrollsItsActiveRowIntoView) {
  auto everything = [](World& w) {
    w.core->answer_on("/authz/me", 200,
                      app::testing::full_record<api::MyAuthz>(
                          R"({"capabilities":["orders.read","floor.layout.read","bookings.read","till.read",)"
                          R"("customers.view","menu.items.read","discounts.read","reports.read","inventory.read",)"
                          R"("reports.legal","loyalty.members.list","reports.bundles","hr.attendance.read",)"
                          R"("orders.staff_drink.record","till.read.branch","branches.read"],"user_id":"u1"})"));
  };
  SignedInView v(1300, 480, "en", false, everything);
  ASSERT_TRUE(v.frame());
  auto* scroll = v.item("sidebarScroll");
  ASSERT_TRUE(scroll);
  ASSERT_GT(scroll->property("contentHeight").toDouble(), scroll->height());
  EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), 0);
  // Entries below the fold are hinted at.
  QQuickItem* more = v.item("sidebarMoreBelow");
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->isVisible());
  // Whether the row lies whole inside the scrolling column's view.
  auto whole = [&](const char* name) {
    QQuickItem* row = in_scene(v.view->find("sidebar"), QString::fromLatin1(name));
    if (!row || !row->isVisible()) return false;
    const double top = row->mapToItem(scroll, QPointF()).y();
    return top >= -0.5 && top + row->height() <= scroll->height() + 0.5;
  };
  EXPECT_FALSE(whole("nav-/branches"));
  struct Step {
    const char* location;
    const char* row;
  } steps[] = {{"/branches", "nav-/branches"},
               {"/orders", "nav-/orders"},
               {"/reports/tills", "nav-/reports/tills"},
               // A parent's child, not the parent (marked active too), is brought into view.
               {"/inventory/ingredients", "nav-/inventory/ingredients"},
               {"/orders", "nav-/orders"}};
  for (const auto& s : steps) {
    v.view->shell()->navigate(s.location);
    v.view->pump();
    EXPECT_TRUE(whole(s.row)) << s.location << " at " << scroll->property("contentY").toDouble();
  }
}

}  // namespace
}  // namespace palvo::app::shell

namespace palvo::app::shell {
namespace {

QRectF scene_box(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The kit buttons under `from` (the overlay's panels included), by their fill.
void button_fills(QQuickItem* from, std::vector<QColor>& out) {
  if (!from) return;
  if (from->metaObject()->indexOfProperty("fill") >= 0 && from->metaObject()->indexOfProperty("variant") >= 0)
    out.push_back(from->property("fill").value<QColor>());
  for (const auto children = from->childItems(); auto* child : children) button_fills(child, out);
}

// The wide header: 56 px on the dark chrome whatever the theme, the sidebar
// toggle at the start, search beside it, the scope pickers and the menus at
// the far end (mirrored in Arabic). Its own controls draw in the dark palette;
// the panels they open show in the page's theme. Pictures of it, and of the
// footer at the page's end, in both languages and themes.
TEST(ShellQml, TheHeaderSitsOnTheDarkChromeAndItsPanelsKeepThePagesTheme) {
  const auto& dark_palette = design::PalvoColors::dark();
  const auto& light_palette = design::PalvoColors::light();
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      SignedInView v(1300, 820, lang, dark, [](World& w) {
        w.c.override_value(canPickBranchProvider, true);
        w.core->answer_on("/branches", 200,
                          app::testing::full_record<api::Branch>(
                              R"([{"id":"b1","name":"Zamalek","is_active":true,"kind":"store"}])"));
      });
      ASSERT_TRUE(v.frame());
      QQuickItem* header = v.view->find("dashHeader");
      ASSERT_TRUE(header);
      EXPECT_EQ(header->height(), 56);
      EXPECT_EQ(header->property("color").value<QColor>(), v.view->theme()->property("chromeBackground").value<QColor>());
      EXPECT_FALSE(v.item("pageTitle") && header->isAncestorOf(v.item("pageTitle")));
      EXPECT_FALSE(v.item("header-refresh"));
      QQuickItem* toggle = in_scene(header, "sidebar-toggle");
      QQuickItem* search = in_scene(header, "palette-field");
      QQuickItem* branch = in_scene(header, "branch-picker");
      QQuickItem* menu = in_scene(header, "user-menu");
      ASSERT_TRUE(toggle && search && branch && menu);
      // Start to end: toggle, search, ..., pickers, user menu.
      const bool rtl = std::string(lang) == "ar";
      const auto start = [&](QQuickItem* i) { return rtl ? -scene_box(i).right() : scene_box(i).left(); };
      EXPECT_LT(start(toggle), start(search));
      EXPECT_LT(start(search), start(branch));
      EXPECT_LT(start(branch), start(menu));
      const QRectF box = scene_box(header);
      EXPECT_NEAR(rtl ? box.right() - scene_box(toggle).right() : scene_box(toggle).left() - box.left(), 12, 0.5);
      EXPECT_NEAR(rtl ? scene_box(menu).left() - box.left() : box.right() - scene_box(menu).right(), 12, 0.5);

      // The period picker's face is drawn in the dark palette on the chrome...
      QQuickItem* trigger = in_scene(header, "rangeTrigger");
      ASSERT_TRUE(trigger);
      EXPECT_EQ(trigger->property("fill").value<QColor>(), dark_palette.surface);
      // ...and its panel in the page's theme.
      QMetaObject::invokeMethod(trigger, "activated");
      v.view->pump();
      QObject* popover = in_scene(header, "period-picker")->property("popover").value<QObject*>();
      ASSERT_TRUE(popover && popover->property("opened").toBool());
      std::vector<QColor> fills;
      button_fills(popover->property("contentItem").value<QQuickItem*>(), fills);
      ASSERT_FALSE(fills.empty());
      const QColor page_surface = dark ? dark_palette.surface : light_palette.surface;
      EXPECT_TRUE(std::find(fills.begin(), fills.end(), page_surface) != fills.end());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/header-period-open-" + tag + ".png"));
      QMetaObject::invokeMethod(popover, "close");
      v.view->pump();
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/header-" + tag + ".png"));

      // The footer at the end of the home page.
      QQuickItem* scroll = v.frame()->property("footScroll").value<QQuickItem*>();
      ASSERT_TRUE(scroll);
      const double end = scroll->property("contentHeight").toDouble() + scroll->property("bottomMargin").toDouble() -
                         scroll->height();
      scroll->setProperty("contentY", std::max(0.0, end));
      v.view->pump();
      EXPECT_TRUE(v.item("dashFooter")->isVisible());
      EXPECT_TRUE(v.view->harness.save_png(shots_dir() + "/footer-" + tag + ".png"));
    }
  }
}

// A page of the test's own, written to a file the router can load.
QString page_file(const QTemporaryDir& dir, const char* name, const QByteArray& qml) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(qml);
  return QUrl::fromLocalFile(path).toString();
}

// The footer gives its two legal links under every page, one that lists the
// legal documents itself too; its copyright line stops short of them.
TEST(ShellQml, TheFooterGivesItsLegalLinksUnderEveryPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString listing = page_file(dir, "ListingPage.qml", R"(import QtQuick
Column { objectName: "listingPage"; Text { text: "Privacy policy" } Text { text: "Terms of service" } }
)");
  const QString plain = page_file(dir, "PlainPage.qml", R"(import QtQuick
Item { objectName: "plainPage" }
)");
  World w(user("u1"), false);
  w.c.override_value(dashAreasProvider, areas_with_screens({{"setup", {{"/settings", listing.toStdString()},
                                                                      {"/settings/brand", plain.toStdString()}}}}));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  for (const char* path : {"/settings", "/settings/brand"}) {
    SCOPED_TRACE(path);
    view.shell()->navigate(path);
    view.pump();
    QQuickItem* footer = view.find("dashFooter");
    ASSERT_TRUE(footer && footer->isVisible());
    for (const char* link : {"legal-privacy", "legal-terms"}) {
      QQuickItem* item = in_scene(footer, QString::fromLatin1(link));
      ASSERT_TRUE(item) << link;
      EXPECT_TRUE(item->isVisible()) << link;
    }
    QQuickItem* copyright = in_scene(footer, QStringLiteral("footerCopyright"));
    ASSERT_TRUE(copyright);
    const double end = copyright->mapToItem(footer, QPointF(copyright->width(), 0)).x();
    EXPECT_LT(end, footer->width() - 100);
  }
}

// The footer floats over the page and follows the page's own outer scroll:
// gone while a long page is away from its end, back at the very end, kept
// within a footer's height of it; a wide table inside the page does not
// count; a page that does not scroll keeps it; a new page shows it again.
TEST(ShellQml, TheFooterFloatsOverThePageAndFollowsItsOuterScroll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString long_page = page_file(dir, "LongPage.qml", R"(import QtQuick
Flickable {
    objectName: "longPage"
    contentHeight: 3000
    Flickable {
        objectName: "wideTable"
        width: 600; height: 200
        contentWidth: 4000; contentHeight: 200
        flickableDirection: Flickable.HorizontalFlick
    }
}
)");
  const QString short_page = page_file(dir, "ShortPage.qml", R"(import QtQuick
Flickable { objectName: "shortPage"; contentHeight: 100 }
)");
  World w(user("u1"), false);
  w.c.override_value(dashAreasProvider, areas_with_screens({{"setup", {{"/settings/qr", long_page.toStdString()},
                                                                      {"/settings/brand", short_page.toStdString()}}}}));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  view.shell()->navigate("/settings/qr");
  view.pump();
  QQuickItem* page = view.find("longPage");
  QQuickItem* footer = view.find("dashFooter");
  ASSERT_TRUE(page && footer);
  // Over the page, not beside it.
  EXPECT_GE(scene_box(page).bottom(), scene_box(footer).bottom() - 0.5);
  EXPECT_FALSE(footer->isVisible()) << "a long page at its top";
  // The page's end lies a footer's height below its content, so that the
  // content's last line scrolls clear of the footer.
  const double foot = footer->height();
  EXPECT_EQ(page->property("bottomMargin").toDouble(), foot);
  const double end = 3000 + foot - page->height();
  const std::pair<double, bool> steps[] = {
      {end, true},              // the very end
      {end - foot, true},       // within a footer's height of it: kept
      {end - foot - 2, false},  // further up: gone
      {end - foot, false},      // back within a footer's height: not yet
      {end - 0.5, true},        // the very end again
      {0, false}};
  for (const auto& [y, shown] : steps) {
    page->setProperty("contentY", y);
    view.pump();
    EXPECT_EQ(footer->isVisible(), shown) << "at " << y;
  }
  page->setProperty("contentY", end);
  view.pump();
  EXPECT_LE(scene_box(page).top() + 3000 - end, scene_box(footer).top() + 0.5) << "the content's end stands above the footer";
  page->setProperty("contentY", 0);
  view.pump();
  QQuickItem* table = view.find("wideTable");
  ASSERT_TRUE(table);
  table->setProperty("contentX", 3000);
  view.pump();
  EXPECT_FALSE(footer->isVisible()) << "a table's own scroll does not count";

  view.shell()->navigate("/settings/brand");
  view.pump();
  ASSERT_TRUE(view.find("shortPage"));
  EXPECT_TRUE(footer->isVisible()) << "a page that does not scroll keeps it";
  view.shell()->navigate("/settings/qr");
  view.pump();
  ASSERT_TRUE(view.find("longPage"));
  view.find("longPage")->setProperty("contentY", end);
  view.pump();
  EXPECT_TRUE(footer->isVisible());
}

// A page that does not scroll as a whole (a chat, an editor with its own
// save bar) ends on the footer while it shows, so its foot is not covered;
// hidden, the page takes the footer's room again.
TEST(ShellQml, AFixedPageEndsOnTheFooter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString chat_page = page_file(dir, "ChatPage.qml", R"(import QtQuick
Item {
    objectName: "chatPage"
    ListView { objectName: "transcript"; anchors { top: parent.top; bottom: ask.top; left: parent.left; right: parent.right }
               model: 100; delegate: Item { width: 10; height: 40 } }
    Rectangle { id: ask; objectName: "askBar"; height: 56; anchors { bottom: parent.bottom; left: parent.left; right: parent.right } }
}
)");
  const QString editor_page = page_file(dir, "EditorPage.qml", R"(import QtQuick
Item {
    objectName: "editorPage"
    Rectangle { objectName: "saveBar"; height: 56; anchors { bottom: parent.bottom; left: parent.left; right: parent.right } }
}
)");
  World w(user("u1"), false);
  w.c.override_value(dashAreasProvider, areas_with_screens({{"setup", {{"/settings/qr", chat_page.toStdString()},
                                                                      {"/settings/brand", editor_page.toStdString()}}}}));
  ShellView view(w);
  ASSERT_TRUE(view.load());
  // A page with nothing that scrolls keeps the footer from the start, under it.
  view.shell()->navigate("/settings/brand");
  view.pump();
  QQuickItem* save = view.find("saveBar");
  QQuickItem* foot = view.find("dashFooter");
  ASSERT_TRUE(save && foot);
  ASSERT_TRUE(foot->isVisible());
  EXPECT_LE(scene_box(save).bottom(), scene_box(foot).top() + 0.5) << "the save bar stands above the footer";

  view.shell()->navigate("/settings/qr");
  view.pump();
  QQuickItem* ask = view.find("askBar");
  QQuickItem* transcript = view.find("transcript");
  QQuickItem* footer = view.find("dashFooter");
  ASSERT_TRUE(ask && transcript && footer);
  transcript->setProperty("contentY", transcript->property("contentHeight").toDouble() - transcript->height());
  view.pump();
  ASSERT_TRUE(footer->isVisible());
  EXPECT_LE(scene_box(ask).bottom(), scene_box(footer).top() + 0.5) << "the input stands above the footer";
  transcript->setProperty("contentY", 0);
  view.pump();
  ASSERT_FALSE(footer->isVisible());
  EXPECT_NEAR(scene_box(ask).bottom(), scene_box(footer).bottom(), 0.5) << "the page takes the room back";
}

// A parent row is marked active while the location lies under it, open or
// shut; its forward chevron turns a quarter to point down while open (the
// other way round in Arabic). The long groups' toggle turns its chevron.
TEST(ShellQml, AParentRowStaysActiveWhileOpenAndTurnsItsChevron) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    v.view->shell()->navigate("/inventory/today");
    v.view->pump();
    QQuickItem* sidebar = v.view->find("sidebar");
    QQuickItem* parent = in_scene(sidebar, "nav-/inventory");
    QQuickItem* child = in_scene(sidebar, "nav-/inventory/today");
    ASSERT_TRUE(parent && child);
    QQuickItem* chevron = in_scene(parent, "navChevron");
    ASSERT_TRUE(chevron);
    const double down = std::string(lang) == "ar" ? -90 : 90;
    EXPECT_TRUE(parent->property("active").toBool());
    EXPECT_TRUE(parent->property("expanded").toBool());
    // A screen reader hears whether the group is open, as its state.
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(parent);
    ASSERT_TRUE(reading);
    const auto open = [&] { return reading->state().expandable && reading->state().expanded && !reading->state().collapsed; };
    const auto shut = [&] { return reading->state().expandable && reading->state().collapsed && !reading->state().expanded; };
    EXPECT_TRUE(open());
    EXPECT_TRUE(child->property("active").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return chevron->rotation() == down; }, 2000)) << chevron->rotation();
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + QStringLiteral("/sidebar-parent-open-%1.png").arg(lang)));
    QMetaObject::invokeMethod(parent, "clicked");
    v.view->pump();
    EXPECT_FALSE(parent->property("expanded").toBool());
    EXPECT_TRUE(shut());
    EXPECT_TRUE(parent->property("active").toBool()) << "still where the location is";
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return chevron->rotation() == 0; }, 2000)) << chevron->rotation();
    v.view->shell()->navigate("/orders");
    v.view->pump();
    EXPECT_FALSE(parent->property("active").toBool());
  }
}

// The rows: a 44-pixel face with a 2-pixel gap, the active row's icon in the
// accent colour, an open parent's children indented behind a guide line at
// their start edge, and the group headings at the reading start, in both
// directions.
TEST(ShellQml, SidebarRowsAreTallWithTheirChildrenBehindAGuideLine) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool arabic = std::string(lang) == "ar";
    SignedInView v(1300, 820, lang);
    ASSERT_TRUE(v.frame());
    v.view->shell()->navigate("/inventory/today");
    v.view->pump();
    QQuickItem* sidebar = v.view->find("sidebar");
    QQuickItem* home = in_scene(sidebar, "nav-/");
    QQuickItem* child = in_scene(sidebar, "nav-/inventory/today");
    QQuickItem* guide = in_scene(sidebar, "navGuide");
    ASSERT_TRUE(home && child && guide);
    EXPECT_EQ(child->height(), 46);
    EXPECT_EQ(home->height(), 46);
    const QColor accent = v.view->theme()->accent();
    EXPECT_EQ(in_scene(child, "navIcon")->property("color").value<QColor>(), accent) << "the active row";
    EXPECT_EQ(in_scene(home, "navIcon")->property("color").value<QColor>(), v.view->theme()->chromeText());
    const double side = sidebar->width();
    const double guide_x = guide->mapToItem(sidebar, QPointF(0, 0)).x();
    const QRectF row = child->mapRectToItem(sidebar, QRectF(0, 0, child->width(), child->height()));
    const QRectF top = home->mapRectToItem(sidebar, QRectF(0, 0, home->width(), home->height()));
    if (!arabic) {
      EXPECT_EQ(guide_x, 22);
      EXPECT_GT(row.left(), top.left()) << "indented from the start";
      EXPECT_GT(row.left(), guide_x);
    } else {
      EXPECT_EQ(guide_x + guide->width(), side - 22);
      EXPECT_LT(row.right(), top.right()) << "indented from the start, the right in Arabic";
      EXPECT_LE(row.right(), guide_x);
    }
    QQuickItem* heading = in_scene(sidebar, "navHeading");
    ASSERT_TRUE(heading);
    const double start = heading->mapToItem(sidebar, QPointF(0, 0)).x();
    if (!arabic) EXPECT_EQ(start, 16);
    else EXPECT_EQ(start + heading->width(), side - 16);
    EXPECT_EQ(heading->property("effectiveHorizontalAlignment").toInt(), arabic ? Qt::AlignRight : Qt::AlignLeft);
    QQuickItem* scroll = in_scene(sidebar, "sidebarScroll");
    ASSERT_TRUE(scroll);
    EXPECT_LT(scroll->property("contentHeight").toReal(), scroll->height());
    QQuickItem* bar = in_scene(sidebar, "sidebarScrollBar");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible()) << "a list that fits shows no bar";
    EXPECT_TRUE(v.view->harness.save_png(shots_dir() + QStringLiteral("/sidebar-rows-%1.png").arg(lang)));
  }
}

}  // namespace
}  // namespace palvo::app::shell
