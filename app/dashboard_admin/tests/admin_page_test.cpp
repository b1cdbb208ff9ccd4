// The roles page loaded offscreen over the administration demo, with
// screenshots of the page and the role dialog in both themes and languages.
#include "access/roles_page_model.h"
#include "access/user_dialog_model.h"
#include "branches/branches_models.h"
#include "layout/builder_canvas.h"
#include "layout/builder_model.h"
#include "orgs/orgs_models.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/admin/branch_plan_store.h"
#include "palvo/app/scaffold/leave_guards.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_admin.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/shared_strings.h"
#include "palvo/testing/app/page_view.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"

#include "palvo/app/bridge/bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace palvo::app::admin {
namespace {

struct AdminWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();

  explicit AdminWorld(const std::string& lang = "en", bool platform = false) {
    // The phone rule is the native core's, as in the program.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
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
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.override_value(stringsProvider,
                     app::testing::shared_dash_strings({{"admin",
                                                         {"packages/dashboard_admin/assets/i18n/en.json",
                                                          "packages/dashboard_admin/assets/i18n/ar.json"}}}));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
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
  using PageView::load;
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
  // A role row is a navigation row: the keyboard reaches it, Space chooses it,
  // and the chosen one reads as selected.
  QQuickItem* cashier = view.find("role-" + QString::fromStdString(mock::AdminSeed::senior_cashier()));
  EXPECT_TRUE(cashier->activeFocusOnTab());
  cashier->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(view.harness.window(), Qt::Key_Space);
  view.pump(4);
  EXPECT_EQ(page_model(view)->selectedId().toStdString(), mock::AdminSeed::senior_cashier());
  EXPECT_TRUE(cashier->property("selected").toBool());
  // The advanced toggle: its count in parentheses in the secondary colour;
  // the keyboard reaches it, Space opens it, and it reads as expanded.
  QQuickItem* advanced = view.find("caps-advanced");
  ASSERT_TRUE(advanced);
  QQuickItem* count = view.find("advanced-count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->property("text").toString(), QStringLiteral("(47)"));
  EXPECT_EQ(count->property("color").value<QColor>(), view.theme()->property("textSecondary").value<QColor>());
  EXPECT_FALSE(page_model(view)->advancedOpen());
  EXPECT_TRUE(advanced->activeFocusOnTab());
  advanced->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(view.harness.window(), Qt::Key_Space);
  view.pump(4);
  EXPECT_TRUE(page_model(view)->advancedOpen());
  EXPECT_TRUE(advanced->property("expanded").toBool());
  if (auto* page = qobject_cast<QQuickItem*>(view.root->findChild<QObject*>("adminRolesPage"))) {
    // The toggle in view, open and focused from the keyboard.
    const QPointF at = advanced->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    page->setProperty("contentY", std::max(0.0, at.y() - 200));
    view.pump(2);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/roles-advanced-open-en.png"));
  }
}

// The limits panel stays open while the rows are built anew, follows fresh limits
// until something is typed, and keeps what was typed after that.
TEST(AdminRolesPage, TheLimitsPanelFollowsFreshLimitsUntilSomethingIsTyped) {
  AdminWorld w;
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 1400));
  auto* roles = view.root->findChild<RolesPageModel*>();
  ASSERT_TRUE(roles);
  QQuickItem* button = view.find("limits-refunds.create");
  ASSERT_TRUE(button);
  // Scrolled to the button, as a person pressing it would be.
  QQuickItem* page = view.find("adminRolesPage");
  ASSERT_TRUE(page);
  const QPointF at = button->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
  page->setProperty("contentY", std::max(0.0, at.y() - 300));
  view.pump();
  QMetaObject::invokeMethod(button, "clicked");
  view.pump();
  QObject* panel = view.root->findChild<QObject*>("limits-popover");
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->property("visible").toBool());
  const auto amount = [&] { return panel->property("draft").toMap().value("max_amount").toString(); };
  roles->saveLimits("refunds.create", {{"max_amount", "250"}});
  view.pump(10);
  EXPECT_TRUE(panel->property("visible").toBool());
  EXPECT_EQ(amount(), "250");
  QMetaObject::invokeMethod(panel, "edit", Q_ARG(QVariant, QVariant(QStringLiteral("max_amount"))),
                            Q_ARG(QVariant, QVariant(QStringLiteral("99"))));
  roles->saveLimits("refunds.create", {{"max_amount", "300"}});
  view.pump(30);
  EXPECT_EQ(amount(), "99");
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/roles-limits-light-en.png"));
}

// Once the limits panel has closed, however it was opened and closed, the
// mouse still reaches the page: a press on a role chooses it.
TEST(AdminRolesPage, OnceTheLimitsPanelClosesAPressReachesThePage) {
  struct Way {
    const char* name;
    bool by_keyboard;  // opened with Enter and closed with Escape; else pressed open and saved
  };
  for (const Way& way : {Way{"keyboard, Escape", true}, Way{"mouse, Save", false}}) {
    SCOPED_TRACE(way.name);
    AdminWorld w;
    AdminView view(w);
    ASSERT_TRUE(view.load(1280, 1400));
    QQuickWindow* window = view.harness.window();
    QQuickItem* page = view.find("adminRolesPage");
    QQuickItem* button = view.find("limits-refunds.create");
    ASSERT_TRUE(page && button && window);
    const auto centre = [](QQuickItem* item) {
      return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    const QPointF at = button->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    page->setProperty("contentY", std::max(0.0, at.y() - 300));
    view.pump();
    if (way.by_keyboard) {
      button->forceActiveFocus(Qt::TabFocusReason);
      QTest::keyClick(window, Qt::Key_Return);
    } else {
      QTest::mouseClick(window, Qt::LeftButton, {}, centre(button));
    }
    view.pump(10);
    QObject* panel = view.root->findChild<QObject*>("limits-popover");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->property("visible").toBool());
    if (way.by_keyboard) {
      QTest::keyClick(window, Qt::Key_Escape);
    } else {
      auto* save = panel->findChild<QQuickItem*>("limits-save");
      ASSERT_TRUE(save);
      QTest::mouseClick(window, Qt::LeftButton, {}, centre(save));
    }
    view.pump(30);
    ASSERT_FALSE(panel->property("visible").toBool());
    page->setProperty("contentY", 0);
    view.pump();
    QQuickItem* role = view.find("role-" + QString::fromStdString(mock::AdminSeed::senior_cashier()));
    ASSERT_TRUE(role);
    ASSERT_NE(page_model(view)->selectedId().toStdString(), mock::AdminSeed::senior_cashier());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(role));
    view.pump(4);
    EXPECT_EQ(page_model(view)->selectedId().toStdString(), mock::AdminSeed::senior_cashier())
        << "after the limits panel closed, a press on the role \"Senior cashier\" reached nothing";
  }
}

// Counts the items of one kind that were made and taken down again: each one
// a list or a state takes down is handed to the event loop to be deleted (the
// test hands those over before it counts).
class TakenDown : public QObject {
 public:
  explicit TakenDown(const char* kind) : kind_(kind) { qApp->installEventFilter(this); }
  ~TakenDown() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::DeferredDelete && QByteArray(o->metaObject()->className()).startsWith(kind_)) ++count;
    return false;
  }

 private:
  QByteArray kind_;
};

// Opened again, with the organisation's roles already read, the page shows the
// list at once: no placeholder row is made for a wait that never comes.
TEST(AdminRolesPage, OpenedWithTheRolesAlreadyReadItMakesNoPlaceholders) {
  AdminWorld w;
  {
    AdminView first(w);
    ASSERT_TRUE(first.load());
  }
  TakenDown placeholders("DashListSkeletonRow");
  AdminView view(w);
  ASSERT_TRUE(view.load());
  view.pump();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.find("role-" + QString::fromStdString(mock::AdminSeed::senior_cashier())));
  EXPECT_EQ(placeholders.count, 0);
}

TEST(AdminRolesPage, ANarrowWindowBringsTheChosenRoleIntoView) {
  AdminWorld w;
  AdminView view(w);
  ASSERT_TRUE(view.load(800, 600));
  QQuickItem* page = view.find("adminRolesPage");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->property("contentY").toDouble(), 0.0);
  QMetaObject::invokeMethod(page, "revealRole");
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1500 && page->property("contentY").toDouble() <= 0.0) view.pump(1);
  EXPECT_GT(page->property("contentY").toDouble(), 0.0);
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
      // Reached by Tab, a role's row shows the focus ring.
      const QString row_name = QStringLiteral("role-") + QString::fromStdString(mock::AdminSeed::senior_cashier());
      QQuickItem* row = view.find(row_name);
      ASSERT_TRUE(row);
      QQuickWindow* window = row->window();
      for (int i = 0; i < 80 && !row->hasActiveFocus(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        view.pump(1);
      }
      ASSERT_TRUE(row->hasActiveFocus()) << "Tab reaches the role's row";
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/roles-focus-" + tag + ".png"));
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
      {
        // Edit comes before Delete for the keyboard and a reader (the order of
        // the row's items), and Delete stands at the row's end in either language.
        QQuickItem* edit = view.find("org-edit-" + cafe);
        QQuickItem* remove = view.find("org-delete-" + cafe);
        ASSERT_TRUE(remove && edit->parentItem() == remove->parentItem());
        const QList<QQuickItem*> order = edit->parentItem()->childItems();
        EXPECT_LT(order.indexOf(edit), order.indexOf(remove)) << lang;
        EXPECT_EQ(lang == "en", edit->mapToScene({0, 0}).x() < remove->mapToScene({0, 0}).x()) << lang;
      }
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orgs-" + tag + ".png"));
      QObject* page = view.root->findChild<QObject*>("adminOrgsPage");
      QMetaObject::invokeMethod(page, "openOrg", Q_ARG(QVariant, QVariant(cafe)));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-dialog-" + tag + ".png"));
      {
        // The logo box stands at the reading start, as the fields under it.
        QObject* dialog = view.root->findChild<QObject*>("adminOrgDialog");
        std::function<QQuickItem*(QQuickItem*, const QString&)> find_in = [&](QQuickItem* item, const QString& name) -> QQuickItem* {
          if (item->objectName() == name) return item;
          for (const auto children = item->childItems(); QQuickItem* child : children) {
            if (QQuickItem* found = find_in(child, name)) return found;
          }
          return nullptr;
        };
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        QQuickItem* logo = find_in(content, "org-logo");
        QQuickItem* name = find_in(content, "org-name");
        ASSERT_TRUE(logo && name);
        const QRectF a = logo->mapRectToScene(QRectF(0, 0, logo->width(), logo->height()));
        const QRectF b = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
        if (lang == "ar") EXPECT_NEAR(a.right(), b.right(), 1) << tag.toStdString();
        else EXPECT_NEAR(a.left(), b.left(), 1) << tag.toStdString();
      }
      view.root->findChild<QObject*>("adminOrgDialog")->setProperty("visible", false);
      QMetaObject::invokeMethod(page, "askDelete", Q_ARG(QVariant, QVariant(cafe)));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-retire-" + tag + ".png"));
      view.root->findChild<QObject*>("adminOrgRetire")->setProperty("visible", false);
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminProvisionDialog"), "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/org-provision-" + tag + ".png"));
      {
        // The steps, the logo box and the fields start at one edge: the reading start.
        QQuickItem* content = view.root->findChild<QObject*>("adminProvisionDialog")->property("contentItem").value<QQuickItem*>();
        std::function<QQuickItem*(QQuickItem*, const QString&)> find_in = [&](QQuickItem* item, const QString& name) -> QQuickItem* {
          if (item->objectName() == name) return item;
          for (const auto children = item->childItems(); QQuickItem* child : children) {
            if (QQuickItem* found = find_in(child, name)) return found;
          }
          return nullptr;
        };
        QQuickItem* field = find_in(content, "wizard-name");
        ASSERT_TRUE(field);
        const QRectF f = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        for (const char* name : {"wizard-progress", "wizard-logo"}) {
          QQuickItem* item = find_in(content, name);
          ASSERT_TRUE(item) << name;
          const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
          if (lang == "ar") EXPECT_NEAR(r.right(), f.right(), 1) << name << " " << tag.toStdString();
          else EXPECT_NEAR(r.left(), f.left(), 1) << name << " " << tag.toStdString();
        }
      }
    }
  }
}

// The wizard's footer holds Cancel or Back, then Next or Create: the two of
// the step shown and nothing else, however it got there; and a step opened
// from the keyboard leaves it on that step's first field, not on a button
// that went. Next and Create stood together on the last step, Cancel and
// Back on the first after going back, the keyboard on the Next gone by.
TEST(AdminOrgsPage, TheWizardsFooterHoldsTheTwoButtonsOfTheStepShown) {
  AdminWorld w("en", true);
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 900, "AdminOrgsPage"));
  QObject* dialog = view.root->findChild<QObject*>("adminProvisionDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  auto* form = dialog->findChild<ProvisionModel*>();
  ASSERT_TRUE(form);
  QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
  // The wizard's buttons a person sees: those standing in the dialog, shown.
  const auto shown = [&] {
    std::vector<std::string> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      const QString name = item->objectName();
      if (name.startsWith(QLatin1String("wizard-")) && item->isVisible() &&
          QStringList{"wizard-cancel", "wizard-back", "wizard-next", "wizard-create"}.contains(name))
        out.push_back(name.toStdString());
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(content);
    std::sort(out.begin(), out.end());
    return out;
  };
  using Names = std::vector<std::string>;
  const Names first{"wizard-cancel", "wizard-next"}, middle{"wizard-back", "wizard-next"},
      last{"wizard-back", "wizard-create"};
  EXPECT_EQ(shown(), first) << "step 1";
  form->set("name", "Sea Salt");
  form->set("template", form->templates().at(0).toMap().value("key").toString());
  form->set("branchName", "Corniche");
  // On from the keyboard: Space on Next, twice.
  QQuickItem* next = nullptr;
  std::function<QQuickItem*(QQuickItem*)> find_next = [&](QQuickItem* item) -> QQuickItem* {
    if (item->objectName() == QLatin1String("wizard-next")) return item;
    for (QQuickItem* child : item->childItems())
      if (QQuickItem* found = find_next(child)) return found;
    return nullptr;
  };
  for (int step = 1; step <= 2; ++step) {
    next = find_next(content);
    ASSERT_TRUE(next) << step;
    next->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.harness.window(), Qt::Key_Space);
    view.pump();
    ASSERT_EQ(form->step(), step);
    EXPECT_EQ(shown(), step == 1 ? middle : last) << "step " << step + 1;
    QQuickItem* at = view.harness.window()->activeFocusItem();
    ASSERT_TRUE(at) << "step " << step + 1 << ": the keyboard is nowhere";
    EXPECT_NE(at->objectName().toStdString(), "wizard-next") << "step " << step + 1;
    bool in_step = false;
    for (QQuickItem* i = at; i; i = i->parentItem())
      if (i->objectName() == QLatin1String(step == 1 ? "wizard-branchName" : "wizard-ownerName")) in_step = true;
    EXPECT_TRUE(in_step) << "step " << step + 1 << ": the keyboard is on " << at->objectName().toStdString();
  }
  form->back();
  view.pump();
  EXPECT_EQ(shown(), middle) << "back to step 2";
  form->back();
  view.pump();
  EXPECT_EQ(shown(), first) << "back to step 1";
}

// The devices page's model, its branch set to Zamalek and its reads done.
QObject* devices_of_zamalek(AdminView& view) {
  QObject* model = nullptr;
  for (QObject* o : view.root->findChildren<QObject*>()) {
    if (o->metaObject()->className() == QByteArray("palvo::app::admin::DevicesPageModel")) model = o;
  }
  if (model == nullptr) return nullptr;
  model->setProperty("branchId", QString::fromStdString(mock::SeedIds::zamalek()));
  view.pump();
  return model;
}

TEST(AdminDevicesPage, ScreenshotsOfTheDevicesAndANewCode) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 1000, "AdminDevicesPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QObject* model = devices_of_zamalek(view);
      ASSERT_TRUE(model);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      ASSERT_TRUE(view.find("devices-table"));
      EXPECT_TRUE(view.find("devices-table")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/devices-" + tag + ".png"));
      // The device dialog, opened from the row's edit action.
      auto* rows = model->property("devices").value<RecordListModel*>();
      ASSERT_TRUE(rows && rows->count() > 0);
      const QString first = rows->get(0).value("id").toString();
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminDevicesPage"), "editDevice", Q_ARG(QVariant, QVariant(first)));
      view.pump();
      QObject* device = view.root->findChild<QObject*>("adminDeviceDialog");
      ASSERT_TRUE(device);
      EXPECT_TRUE(device->property("visible").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-dialog-" + tag + ".png"));
      QMetaObject::invokeMethod(device, "close");
      view.pump();
      // A new code, issued from its dialog and shown once.
      QObject* issue = view.root->findChild<QObject*>("adminIssueCodeDialog");
      ASSERT_TRUE(issue);
      QMetaObject::invokeMethod(issue, "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-issue-" + tag + ".png"));
      QMetaObject::invokeMethod(issue->findChild<QObject*>("issue-submit"), "clicked");
      view.pump();
      ASSERT_TRUE(issue->findChild<QQuickItem*>("issued-code"));
      EXPECT_TRUE(issue->findChild<QQuickItem*>("issued-code")->isVisible());
      if (QAccessibleInterface* said = QAccessible::queryAccessibleInterface(issue->findChild<QQuickItem*>("issued-code"))) {
        // Said as it appears: the code is read off the screen once.
        EXPECT_EQ(said->role(), QAccessible::AlertMessage);
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-code-" + tag + ".png"));
      QMetaObject::invokeMethod(issue, "close");
      view.pump();
      // The new code, shown in full in the list, with nothing to press to see it.
      auto* codes = model->property("codes").value<RecordListModel*>();
      ASSERT_TRUE(codes && codes->count() > 0);
      const QString newest = codes->get(0).value("id").toString();
      EXPECT_EQ(view.find("code-reveal-" + newest), nullptr);
      QObject* shownCode = view.find("activation-code-" + newest);
      ASSERT_TRUE(shownCode);
      EXPECT_EQ(shownCode->property("text").toString(), codes->get(0).value("code").toString());
      EXPECT_FALSE(shownCode->property("text").toString().contains(QString::fromUtf8("•")));
      // Issued without a label: the label column shows the muted dash.
      QQuickItem* blank = view.find("device-label-" + newest);
      ASSERT_TRUE(blank);
      EXPECT_EQ(blank->property("text").toString(), QString::fromUtf8("—"));
      EXPECT_EQ(blank->property("color").value<QColor>(), view.theme()->property("textMuted").value<QColor>());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-code-shown-" + tag + ".png"));
      // The clients view, as its switch writes it into the address.
      QMetaObject::invokeMethod(view.find("devices-view"), "changed", Q_ARG(QVariant, QVariant(QStringLiteral("clients"))));
      view.pump();
      EXPECT_EQ(model->property("view").toString(), "clients");
      ASSERT_TRUE(view.find("clients-table"));
      EXPECT_TRUE(view.find("clients-table")->isVisible());
      {
        // The window select and the legacy-only box stand side by side, apart.
        QQuickItem* window = view.find("clients-window");
        QQuickItem* legacy = view.find("clients-legacy-only");
        ASSERT_TRUE(window && legacy);
        const QRectF a = window->mapRectToScene(QRectF(0, 0, window->width(), window->height()));
        const QRectF b = legacy->mapRectToScene(QRectF(0, 0, legacy->width(), legacy->height()));
        EXPECT_GT(b.width(), 0);
        EXPECT_FALSE(a.intersects(b)) << "select " << a.x() << "+" << a.width() << ", box " << b.x() << "+" << b.width();
      }
      // Each client's cell is found by its row's cell key (its device, or its client).
      auto* clients = model->property("clients").value<RecordListModel*>();
      ASSERT_TRUE(clients && clients->count() > 0);
      EXPECT_TRUE(view.find(clients->get(0).value("cellKey").toString()));
      EXPECT_TRUE(clients->get(0).value("cellKey").toString().startsWith("client-row-"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/device-clients-" + tag + ".png"));
      // A legacy call's kind is a small line under its pill, in the medium monospace face.
      if (QQuickItem* kind = view.find("client-legacy-kind"); kind && kind->isVisible()) {
        const QFont face = kind->property("font").value<QFont>();
        EXPECT_EQ(face.pixelSize(), view.theme()->property("small").value<QFont>().pixelSize());
        EXPECT_EQ(face.family(), view.theme()->property("monoMedium").value<QFont>().family());
      } else {
        ADD_FAILURE() << "the demo's clients list one legacy call with its kind";
      }
    }
  }
}

// A time cell's day and time stand apart without the dot between them left
// hanging at the day's end, whether they share one line or not.
// A code issued from the keyboard (Enter in its label) leaves the keyboard on
// Done, the one thing left to press, not on the dialog the issue button
// went from.
TEST(AdminDevicesPage, AnIssuedCodeLeavesTheKeyboardOnDone) {
  AdminWorld w("en");
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 1000, "AdminDevicesPage"));
  ASSERT_TRUE(devices_of_zamalek(view));
  QObject* issue = view.root->findChild<QObject*>("adminIssueCodeDialog");
  ASSERT_TRUE(issue);
  QMetaObject::invokeMethod(issue, "open");
  view.pump();
  QQuickWindow* window = view.harness.window();
  auto* label = issue->findChild<QQuickItem*>("code-label");
  ASSERT_TRUE(label);
  ASSERT_TRUE(window->activeFocusItem() && label->isAncestorOf(window->activeFocusItem()));
  QTest::keyClick(window, Qt::Key_Return);
  view.pump();
  ASSERT_TRUE(issue->findChild<QQuickItem*>("issued-code")->isVisible());
  auto* done = issue->findChild<QQuickItem*>("issue-done");
  ASSERT_TRUE(done && done->isVisible());
  QQuickItem* focused = window->activeFocusItem();
  EXPECT_TRUE(focused == done || done->isAncestorOf(focused))
      << "the keyboard is on " << (focused ? focused->metaObject()->className() : "nothing") << " "
      << (focused ? focused->objectName().toStdString() : "");
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(done);
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->state().focused);
}

TEST(AdminDevicesPage, ATimeCellLeavesNoDotAtTheEndOfItsDay) {
  for (const int width : {1280, 1920}) {
    AdminWorld w("en");
    AdminView view(w);
    ASSERT_TRUE(view.load(width, 1000, "AdminDevicesPage"));
    ASSERT_TRUE(devices_of_zamalek(view));
    QQuickItem* table = view.find("devices-table");
    ASSERT_TRUE(table);
    int stamps = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->inherits("QQuickText")) {
        // (Figures stand in direction isolates, which say nothing.)
        QString text = item->property("text").toString();
        for (const char16_t isolate : {u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) text.remove(QChar(isolate));
        text = text.trimmed();
        EXPECT_FALSE(text.endsWith(u'\u00B7')) << width << ": " << text.toStdString();
        if (text.contains(QLatin1String(" AM")) || text.contains(QLatin1String(" PM"))) ++stamps;
      }
      for (const auto children = item->childItems(); QQuickItem* c : children) walk(c);
    };
    walk(table);
    EXPECT_GT(stamps, 0) << width;  // the devices were seen and their times shown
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

// A branch row's Edit and Delete read, and the keyboard reaches them, in the
// order they stand in from the reading start: Edit, then Delete, in either
// language.
TEST(AdminBranchesPage, EditComesBeforeDeleteInTheRowsActions) {
  const QString zamalek = QString::fromStdString(mock::SeedIds::zamalek());
  for (const std::string lang : {"en", "ar"}) {
    AdminWorld w(lang);
    AdminView view(w);
    ASSERT_TRUE(view.load(1280, 900, "AdminBranchesPage"));
    view.pump();
    QQuickItem* edit = view.find("branch-edit-" + zamalek);
    QQuickItem* remove = view.find("branch-delete-" + zamalek);
    ASSERT_TRUE(edit && remove && edit->parentItem() == remove->parentItem()) << lang;
    const QList<QQuickItem*> order = edit->parentItem()->childItems();
    EXPECT_LT(order.indexOf(edit), order.indexOf(remove)) << lang;
    EXPECT_EQ(lang == "en", edit->mapToScene({0, 0}).x() < remove->mapToScene({0, 0}).x()) << lang;
  }
}

// The whole branch dialog as the platform sees it: location, and the branch's own tax terms switched on.
TEST(AdminBranchesPage, ScreenshotsOfTheWholeDialogForThePlatform) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      AdminWorld w(lang, true);
      AdminView view(w);
      ASSERT_TRUE(view.load(1280, 1700, "AdminBranchesPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("branch-" + QString::fromStdString(mock::SeedIds::zamalek())));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminBranchesPage"), "openBranch",
                                Q_ARG(QVariant, QVariant(QString::fromStdString(mock::SeedIds::zamalek()))),
                                Q_ARG(QVariant, QVariant(QString())));
      view.pump();
      auto* form = view.root->findChild<BranchDialogModel*>();
      ASSERT_TRUE(form);
      EXPECT_TRUE(form->platform());
      form->setTaxOverride(true);
      form->setKind("warehouse");
      form->setKind("branch");
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/branch-dialog-platform-" + tag + ".png"));
      // Numbers out of range, refused in the kit's words under their fields.
      form->setOldBillHours("200");
      form->setLatitude("-95");
      form->setRadius("");
      form->setTaxRate("120");
      form->save();
      view.pump(4);
      auto* hours = view.root->findChild<QQuickItem*>("branch-old-bill-hours");
      ASSERT_TRUE(hours);
      EXPECT_EQ(hours->property("error").toString(), form->fieldError("oldBillHours"));
      EXPECT_TRUE(hours->property("error").toString().contains("168"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/branch-dialog-ranges-" + tag + ".png"));
    }
  }
}

// The till settings are number boxes: the old-bills hours take whole hours
// (a fraction typed there is rounded as it is read) and the standard float
// currency units to the piastre; the form checks and sends what they hand over.
TEST(AdminBranchesPage, TheTillSettingsBoxesTakeOnlyWhatTheyKeep) {
  AdminWorld w("en");
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 1100, "AdminBranchesPage"));
  ASSERT_TRUE(view.find("branch-" + QString::fromStdString(mock::SeedIds::zamalek())));
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminBranchesPage"), "openBranch",
                            Q_ARG(QVariant, QVariant(QString())), Q_ARG(QVariant, QVariant(QStringLiteral("branch"))));
  view.pump();
  auto* form = view.root->findChild<BranchDialogModel*>();
  ASSERT_TRUE(form);
  // The latitude typed below is one half of a place: the other half is there.
  form->setProperty("longitude", QString("31.2"));
  QQuickWindow* win = view.root->window();
  QQuickItem* name = palvo::testing::find_item(win->contentItem(), "branch-name");
  ASSERT_TRUE(name);
  const auto key = [&](int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(win, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(win, &release);
  };
  struct Case {
    const char* box;
    const char* field;
    const char* typed;
    const char* kept;  // the form's text once the box is left
    const char* error;
    const char* words;  // what the box itself says of it ("" when it takes it)
  } cases[] = {{"branch-old-bill-hours", "oldBillHours", "3", "3", "", ""},
               {"branch-old-bill-hours", "oldBillHours", "\u0664", "4", "", ""},
               // A fraction in a field of whole hours rounds, halves away from zero, and shows rounded once left.
               {"branch-old-bill-hours", "oldBillHours", "2.5", "3", "", ""},
               {"branch-old-bill-hours", "oldBillHours", "0", "0", "inputs.between", "Between 1 and 168"},
               {"branch-old-bill-hours", "oldBillHours", "", "NaN", "inputs.between", "Needs a value"},
               {"branch-standard-float", "standardFloat", "1,200.35", "1200.35", "", ""},
               {"branch-standard-float", "standardFloat", "12,35", "NaN", "inputs.atLeast",
                "Which number is \"12,35\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
               {"branch-standard-float", "standardFloat", "12.345", "12.35", "", ""},
               {"branch-standard-float", "standardFloat", "-3", "-3", "inputs.atLeast", "0 or more"},
               {"branch-standard-float", "standardFloat", "", "", "", ""},
               {"branch-standard-float", "standardFloat", "1.2.3", "NaN", "inputs.atLeast", "\"1.2.3\" isn't a number"},
               {"branch-standard-float", "standardFloat", "a1b2", "NaN", "inputs.atLeast", "\"a1b2\" isn't a number"},
               {"branch-latitude", "latitude", "\u0663\u0660\u066B\u0660\u0666", "30.06", "", ""},
               {"branch-latitude", "latitude", "30.1234567", "30.1234567", "", ""},
               {"branch-latitude", "latitude", "", "", "", ""},
               {"branch-longitude", "longitude", "-181", "-181", "inputs.between", "Between \u2066-180\u2069 and 180"},
               {"branch-radius", "radius", "150", "150", "", ""},
               {"branch-radius", "radius", "", "NaN", "inputs.atLeast", "Needs a value"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    auto* field = view.root->findChild<QQuickItem*>(c.box);
    ASSERT_TRUE(field);
    auto* editor = field->findChild<QQuickItem*>("numberBox")->property("input").value<QQuickItem*>();
    ASSERT_TRUE(editor);
    editor->forceActiveFocus();
    view.pump(1);
    QMetaObject::invokeMethod(editor, "selectAll");
    key(Qt::Key_Backspace);
    for (const QChar ch : QString::fromUtf8(c.typed)) key(0, QString(ch));
    view.pump(1);
    EXPECT_TRUE(editor->hasActiveFocus());
    name->forceActiveFocus();
    view.pump(1);
    EXPECT_EQ(form->property(c.field).toString().toStdString(), c.kept);
    form->check();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error);
    if (std::string(c.error).empty()) EXPECT_EQ(editor->property("text").toString().toStdString(), c.kept);
    EXPECT_EQ(field->findChild<QQuickItem*>("numberBox")->parentItem()->property("error").toString().toStdString(),
              c.words);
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
      {
        // The actions sit at the reading end: right in English, left in Arabic.
        QObject* dialog = view.root->findChild<QObject*>("adminUserDialog");
        auto* panel = dialog->property("contentItem").value<QQuickItem*>();
        auto* submit = dialog->findChild<QQuickItem*>("user-submit");
        auto* cancel = dialog->findChild<QQuickItem*>("user-cancel");
        ASSERT_TRUE(panel && submit && cancel);
        const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        const QRectF go = submit->mapRectToScene(QRectF(0, 0, submit->width(), submit->height()));
        const QRectF back = cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
        if (lang == "ar") {
          EXPECT_NEAR(go.left(), box.left() + 24, 1.0);
          EXPECT_LT(go.left(), back.left());
        } else {
          EXPECT_NEAR(go.right(), box.right() - 24, 1.0);
          EXPECT_GT(go.left(), back.left());
        }
      }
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
      {
        // Its one action sits at the reading end too.
        auto* panel = branches->property("contentItem").value<QQuickItem*>();
        auto* done = branches->findChild<QQuickItem*>("branch-access-done");
        ASSERT_TRUE(panel && done);
        const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        const QRectF at = done->mapRectToScene(QRectF(0, 0, done->width(), done->height()));
        if (lang == "ar") {
          EXPECT_NEAR(at.left(), box.left() + 24, 1.0);
        } else {
          EXPECT_NEAR(at.right(), box.right() - 24, 1.0);
        }
      }
      branches->setProperty("visible", false);
      QObject* sheet = view.root->findChild<QObject*>("adminPersonAccessSheet");
      ASSERT_TRUE(sheet);
      QVariantMap person{{"id", QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"))},
                         {"name", "Ahmed Samir"},
                         {"orgId", QString::fromStdString(mock::SeedIds::cafe_org())}};
      sheet->setProperty("subject", person);
      QMetaObject::invokeMethod(sheet, "open");
      view.pump();
      {
        // A reader hears the sheet by its heading, and every permission's
        // choices and buttons with the permission they set.
        EXPECT_EQ(sheet->property("title").toString(),
                  lang == "ar" ? QString::fromUtf8("صلاحيات Ahmed Samir") : QStringLiteral("Access of Ahmed Samir"));
        auto* effect = palvo::testing::find_item(view.root->window()->contentItem(), "effect-orders.void");
        ASSERT_TRUE(effect);
        const QString permission = effect->property("semanticLabel").toString();
        ASSERT_FALSE(permission.isEmpty());
        QStringList heard;
        std::function<void(QAccessibleInterface*)> read = [&](QAccessibleInterface* node) {
          if (node == nullptr) return;
          if (node->role() == QAccessible::RadioButton) heard << node->text(QAccessible::Name);
          for (int i = 0; i < node->childCount(); ++i) read(node->child(i));
        };
        read(QAccessible::queryAccessibleInterface(effect));
        const QString comma = lang == "ar" ? QString::fromUtf8("، ") : QStringLiteral(", ");
        ASSERT_EQ(heard.size(), 3);
        for (const QString& choice : heard) EXPECT_TRUE(choice.endsWith(comma + permission)) << choice.toStdString();
        auto* why_void = palvo::testing::find_item(view.root->window()->contentItem(), "why-orders.void");
        ASSERT_TRUE(why_void);
        EXPECT_TRUE(why_void->property("semanticLabel").toString().endsWith(permission));
      }
      if (auto* why = view.find("why-orders.void")) QMetaObject::invokeMethod(why, "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/person-access-" + tag + ".png"));
      // The explanation of the first capability in its own popover.
      auto* first = palvo::testing::find_item(view.root->window()->contentItem(), "why-loyalty.read");
      ASSERT_TRUE(first);
      QMetaObject::invokeMethod(first, "clicked");
      view.pump(30);  // past the popover's fade
      auto* why = view.root->findChild<QObject*>("access-why");
      ASSERT_TRUE(why);
      EXPECT_TRUE(why->property("visible").toBool());
      EXPECT_GT(why->property("height").toDouble(), 40);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/person-why-" + tag + ".png"));
    }
  }
}


// The page title and the header's actions never cover each other: where they
// do not fit side by side the actions move under the title. The branches page
// has three actions and the organisations page is the platform's.
// The access section's three tabs share one header, so moving between them
// leaves the tab strip where it was, in both languages.
TEST(AdminAccessTabs, TheTabStripStandsAtOneHeightOnEveryTab) {
  for (const std::string lang : {"en", "ar"}) {
    std::vector<double> tops;
    for (const char* file : {"AdminUsersPage", "AdminRolesPage", "AdminReviewPage"}) {
      AdminWorld w(lang);
      AdminView view(w);
      ASSERT_TRUE(view.load(1440, 900, file)) << file;
      view.pump();
      auto* tabs = view.find("adminAccessTabs");
      ASSERT_TRUE(tabs) << file;
      tops.push_back(tabs->mapToScene(QPointF(0, 0)).y());
    }
    EXPECT_DOUBLE_EQ(tops[1], tops[0]) << lang << " roles";
    EXPECT_DOUBLE_EQ(tops[2], tops[0]) << lang << " review";
  }
}

TEST(AdminUsersPage, TheTitleAndTheHeaderActionsNeverOverlap) {
  struct Page {
    const char* file;
    QString prefix;
    bool platform;
    QString page;
  };
  for (const Page& p : {Page{"AdminUsersPage", QStringLiteral("users"), false, QStringLiteral("adminUsersPage")},
                        Page{"AdminBranchesPage", QStringLiteral("branches"), false, QStringLiteral("adminBranchesPage")},
                        Page{"AdminOrgsPage", QStringLiteral("orgs"), true, QStringLiteral("adminOrgsPage")}}) {
    for (const std::string lang : {"en", "ar"}) {
      for (const int width : {390, 560, 1280}) {
        AdminWorld w(lang, p.platform);
        AdminView view(w);
        ASSERT_TRUE(view.load(width, 900, p.file));
        view.pump();
        // The page's header (the kit's) holds its title and its actions.
        auto* header = palvo::testing::find_item(view.find(p.page), QStringLiteral("pageHeader"));
        auto* title = view.find(p.prefix + "-title");
        auto* actions = view.find(p.prefix + "-actions");
        ASSERT_TRUE(header && title && actions) << p.file;
        const std::string at = p.prefix.toStdString() + " " + lang + " " + std::to_string(width);
        ASSERT_TRUE(view.find(p.prefix + "-export") && view.find(p.prefix + "-export")->isVisible()) << at;
        // The title's text stays inside its own box, and that box clears the actions.
        EXPECT_LE(title->property("contentWidth").toDouble(), title->width() + 0.5) << at;
        const QRectF t = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        const QRectF a = actions->mapRectToScene(QRectF(0, 0, actions->width(), actions->height()));
        const QRectF h = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        EXPECT_FALSE(t.intersects(a)) << at;
        EXPECT_GE(a.left(), h.left() - 0.5) << at;
        EXPECT_LE(a.right(), h.right() + 0.5) << at;
        EXPECT_LE(a.bottom(), h.bottom() + 0.5) << at;
        if (width == 390) {
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + p.prefix + "-header-390-" + QString::fromStdString(lang) + ".png"));
        }
        if (p.prefix != QStringLiteral("users")) continue;
        // The four figure cards stand four to a row on a desk and two on anything
        // narrower, so their labels are never cut.
        auto* figures = view.find("users-figures");
        ASSERT_TRUE(figures) << at;
        std::set<double> rows;
        for (const auto children = figures->childItems(); QQuickItem* card : children) {
          rows.insert(card->y());
          for (QQuickItem* item : card->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickText") && item->isVisible()) {
              EXPECT_FALSE(item->property("truncated").toBool()) << at << ": " << item->property("text").toString().toStdString();
            }
          }
        }
        EXPECT_EQ(rows.size(), width >= 1024 ? 1u : 2u) << at;
      }
    }
  }
}

// The platform's new account has an organisation select beside the role; at
// a phone's width and at a desk's, in both languages, no text of the dialog
// is cut while it has room.
TEST(AdminUsersPage, ThePlatformsNewAccountDialogCutsNoText) {
  for (const std::string lang : {"en", "ar"}) {
    for (const int width : {390, 1280}) {
      AdminWorld w(lang, true);
      AdminView view(w);
      ASSERT_TRUE(view.load(width, 1100, "AdminUsersPage"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminUsersPage"), "openUser", Q_ARG(QVariant, QVariant(QString())));
      view.pump();
      QObject* dialog = view.root->findChild<QObject*>("adminUserDialog");
      ASSERT_TRUE(dialog && dialog->property("visible").toBool());
      auto* org = dialog->findChild<QQuickItem*>("user-org");
      ASSERT_TRUE(org && org->isVisible()) << lang << " " << width;
      auto* panel = dialog->property("contentItem").value<QQuickItem*>();
      int texts = 0;
      for (QQuickItem* item : panel->findChildren<QQuickItem*>()) {
        if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty()) continue;
        ++texts;
        EXPECT_FALSE(item->property("truncated").toBool()) << lang << " " << width << ": " << item->property("text").toString().toStdString();
      }
      EXPECT_GT(texts, 0);
      const QString tag = QStringLiteral("%1-%2").arg(width).arg(QString::fromStdString(lang));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/user-dialog-platform-" + tag + ".png"));
    }
  }
}

// A stand-in for the shell: its location and navigation to another one.
QByteArray with_shell(const QByteArray& page, const QString& location) {
  return "DashOverlayMirroring {} QtObject { id: fakeShell; objectName: \"fakeShell\"; property string location: \"" +
         location.toUtf8() + "\"; function navigate(l) { location = l } } " + page +
         " { anchors.fill: parent; shell: fakeShell }";
}

QString shell_location(AdminView& view) {
  for (QObject* o : view.root->children()) {
    if (o->objectName() == "fakeShell") return o->property("location").toString();
  }
  return {};
}

void set_shell_location(AdminView& view, const QString& location) {
  for (QObject* o : view.root->children()) {
    if (o->objectName() == "fakeShell") o->setProperty("location", location);
  }
}

bool shown(AdminView& view, const char* popup) {
  QObject* p = view.root->findChild<QObject*>(popup);
  return p && p->property("visible").toBool();
}

TEST(AdminUsersPage, TheAddressOpensAndClosesItsDialogs) {
  AdminWorld w;
  AdminView view(w);
  const QString teller = QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"));
  ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin",
                                          with_shell("AdminUsersPage", "/access/users?branchId=b1&edit=" + teller +
                                                                           "&branches=" + teller)),
                        1280, 1000));
  view.pump();
  // Both parameters open their dialog once the list has the person.
  EXPECT_TRUE(shown(view, "adminUserDialog"));
  EXPECT_TRUE(shown(view, "adminBranchAccessDialog"));
  // Closing a dialog takes its parameter out of the address and leaves the rest.
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminUserDialog"), "close");
  view.pump();
  EXPECT_EQ(shell_location(view), "/access/users?branchId=b1&branches=" + teller);
  // Going back to an address without the parameter closes the other one, without writing it again.
  set_shell_location(view, "/access/users?branchId=b1");
  view.pump();
  EXPECT_FALSE(shown(view, "adminBranchAccessDialog"));
  EXPECT_EQ(shell_location(view), "/access/users?branchId=b1");
  // A person the list does not hold opens nothing, and the parameter stays.
  set_shell_location(view, "/access/users?access=nobody");
  view.pump();
  EXPECT_FALSE(shown(view, "adminPersonAccessSheet"));
  EXPECT_EQ(shell_location(view), "/access/users?access=nobody");
  // The row's buttons write the address, which opens the sheet.
  set_shell_location(view, "/access/users?branchId=b1&preset=last7");
  view.pump();
  QMetaObject::invokeMethod(view.find("user-access-" + teller), "clicked");
  view.pump();
  EXPECT_EQ(shell_location(view), "/access/users?branchId=b1&preset=last7&access=" + teller);
  EXPECT_TRUE(shown(view, "adminPersonAccessSheet"));
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminPersonAccessSheet"), "close");
  view.pump();
  // Another tab of the section keeps the scope only.
  set_shell_location(view, "/access/users?branchId=b1&edit=new&preset=last7");
  view.pump();
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminUserDialog"), "close");
  set_shell_location(view, "/access/users?branchId=b1&edit=x&preset=last7");
  QMetaObject::invokeMethod(view.find("adminAccessTabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("roles"))));
  EXPECT_EQ(shell_location(view), "/access/roles?branchId=b1&preset=last7");
}

// New is there for those who may add an account, and for nobody else: the
// service would refuse the dialog's save, so neither the button nor the
// address that names the dialog opens it.
// A branch picked in a person's access sheet, and the reason typed there,
// stay on screen while that branch's access is read and when its read fails:
// the person keeps the control they used, and what they chose stands (a
// session ended meanwhile keeps it for the next sign-in).
TEST(AdminUsersPage, TheAccessSheetKeepsItsBranchAndReasonWhileTheBranchIsRead) {
  AdminWorld w;
  auto held = std::make_shared<app::testing::HoldingTransport>();
  held->inner = w.server;
  bool holding = false;
  held->hold = [&holding](const ApiRequest& r) { return holding && r.method == "GET"; };
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 1100, "AdminUsersPage"));
  view.pump();
  QObject* sheet = view.root->findChild<QObject*>("adminPersonAccessSheet");
  ASSERT_TRUE(sheet);
  sheet->setProperty("subject", QVariantMap{{"id", QString::fromStdString(mock::SeedIds::user("zamalek-teller-2"))},
                                            {"name", "Ahmed Samir"},
                                            {"orgId", QString::fromStdString(mock::SeedIds::cafe_org())}});
  QMetaObject::invokeMethod(sheet, "open");
  view.pump();
  QQuickItem* overlay = view.root->window()->contentItem();
  QQuickItem* where = palvo::testing::find_item(overlay, "access-where");
  QQuickItem* reason = palvo::testing::find_item(overlay, "access-reason");
  ASSERT_TRUE(where && reason);
  ASSERT_TRUE(where->isVisible());
  const QVariantList options = where->property("options").toList();
  ASSERT_GT(options.size(), 1);
  const QString branch = options.at(1).toMap().value("value").toString();
  ASSERT_NE(branch, "all");

  QMetaObject::invokeMethod(reason, "edited", Q_ARG(QString, QStringLiteral("Covering the evening")));
  holding = true;
  QMetaObject::invokeMethod(where, "changed", Q_ARG(QVariant, branch));
  view.pump();
  ASSERT_FALSE(held->held.empty()) << "the branch's access was not asked for";
  for (QQuickItem* field : {where, reason}) EXPECT_TRUE(field->isVisible()) << field->objectName().toStdString();
  EXPECT_EQ(where->property("value").toString(), branch);
  EXPECT_EQ(reason->property("value").toString(), "Covering the evening");

  held->fail(std::make_exception_ptr(std::runtime_error("offline")));
  holding = false;
  view.pump();
  for (QQuickItem* field : {where, reason}) EXPECT_TRUE(field->isVisible()) << field->objectName().toStdString();
  EXPECT_EQ(where->property("value").toString(), branch);
  EXPECT_EQ(reason->property("value").toString(), "Covering the evening");
}

TEST(AdminUsersPage, NewIsOfferedOnlyWithTheCreateRight) {
  for (const bool may : {true, false}) {
    AdminWorld w;
    MyAuthz a;
    a.user_id = mock::persona_user_id(mock::Persona::owner);
    for (const auto& cap : mock::persona_capability_list(mock::Persona::owner)) {
      if (may || cap != "staff.users.create") a.capabilities.push_back(cap);
    }
    w.container->override_value(authzProvider, Authz::from(a));
    AdminView view(w);
    ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin", with_shell("AdminUsersPage", "/access/users?edit=new")),
                          1280, 1000));
    view.pump();
    EXPECT_EQ(shown(view, "adminUserDialog"), may) << "by the address, " << (may ? "with" : "without") << " the right";
    QQuickItem* create = view.find("users-new");
    ASSERT_TRUE(create);
    EXPECT_EQ(create->isVisible(), may);
    if (!may) continue;
    QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminUserDialog"), "close");
    view.pump();
    QMetaObject::invokeMethod(create, "clicked");
    view.pump();
    EXPECT_EQ(shell_location(view), "/access/users?edit=new");
    EXPECT_TRUE(shown(view, "adminUserDialog"));
  }
}

TEST(AdminBranchesAndOrgsPages, TheirEditParameterOpensTheDialog) {
  {
    AdminWorld w;
    AdminView view(w);
    const QString zamalek = QString::fromStdString(mock::SeedIds::zamalek());
    ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin",
                                            with_shell("AdminBranchesPage", "/branches?edit=" + zamalek)),
                          1280, 900));
    view.pump();
    ASSERT_TRUE(shown(view, "adminBranchDialog"));
    EXPECT_EQ(view.root->findChild<QObject*>("adminBranchDialog")->property("subject").toMap().value("id").toString(), zamalek);
    QMetaObject::invokeMethod(view.root->findChild<QObject*>("adminBranchDialog"), "close");
    view.pump();
    EXPECT_EQ(shell_location(view), "/branches");
    set_shell_location(view, "/branches?edit=new-warehouse");
    view.pump();
    ASSERT_TRUE(shown(view, "adminBranchDialog"));
    EXPECT_EQ(view.root->findChild<QObject*>("adminBranchDialog")->property("subject").toMap().value("kind").toString(), "warehouse");
  }
  {
    AdminWorld w("en", true);
    AdminView view(w);
    ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin", with_shell("AdminOrgsPage", "/orgs?edit=new")),
                          1280, 900));
    view.pump();
    EXPECT_TRUE(shown(view, "adminProvisionDialog"));
    EXPECT_FALSE(shown(view, "adminOrgDialog"));
    set_shell_location(view, "/orgs?edit=" + QString::fromStdString(mock::SeedIds::cafe_org()));
    view.pump();
    EXPECT_FALSE(shown(view, "adminProvisionDialog"));
    EXPECT_TRUE(shown(view, "adminOrgDialog"));
  }
}

// ---- the branch layout builder ----

template <typename T>
T* find_object(AdminView& view) {
  for (QObject* o : view.root->findChildren<QObject*>()) {
    if (auto* m = qobject_cast<T*>(o)) return m;
  }
  return nullptr;
}

struct BuilderScreen {
  AdminWorld world;
  AdminView view{world};
  BranchBuilderModel* model = nullptr;
  BuilderCanvas* canvas = nullptr;

  // Framed: as the program's frame shows it, beside the open sidebar's 256 and
  // offering the page's refresh.
  explicit BuilderScreen(const std::string& branch_key, const std::string& lang = "en",
                         const std::function<void(mock::MockDb&)>& prepare = {}, int width = 1280, int height = 860,
                         bool framed = false)
      : world(lang) {
    if (prepare) prepare(*world.db);
    // The seeded devices were last seen minutes before the demo's instant.
    world.clock.set_now(std::chrono::duration_cast<std::chrono::milliseconds>(
                            mock::MockClock::default_now().time_since_epoch()).count());
    world.container->notifier(scopeProvider).set_branch(mock::MockSeed::branch_id_of(branch_key));
    world.clock.run_pending();
    const bool loaded =
        framed ? view.PageView::load(
                     AdminView::surface("import Palvo.Kit\nimport Palvo.Admin",
                                        "DashOverlayMirroring {}\n"
                                        "QtObject { id: refresher; property bool busy: false\n"
                                        "  function register(i) {} function unregister(i) {} function refresh() {} function go() {} }\n"
                                        "Item { anchors.fill: parent; anchors.leftMargin: 256; property var dashPageRefresh: refresher\n"
                                        "  AdminBranchSetupPage { anchors.fill: parent } }"),
                     width, height) != nullptr
               : view.load(width, height, "AdminBranchSetupPage") != nullptr;
    if (!loaded) return;
    model = find_object<BranchBuilderModel>(view);
    canvas = find_object<BuilderCanvas>(view);
    settle();
  }
  void settle() {
    for (int i = 0; i < 40 && model && (!model->plan() || model->saving()); ++i) view.pump(2);
    view.pump(2);
  }
};

// A branch with nothing registered and no receipt printer: its plan is empty.
void empty_maadi(mock::MockDb& db) {
  const std::string maadi = mock::MockSeed::branch_id_of("maadi");
  db.table("devices").remove_where([&](const mock::Row& r) { return mock::text_of(r, "branch_id") == maadi; });
  mock::set_member(db.table("branches").get(maadi), "printer_ip", mock::Json());
}

// Retiring an organisation is the kit's destructive question: its name in the
// title, nothing to type, and the delete goes on yes only.
TEST(AdminOrgsPage, RetiringAsksTheKitsQuestionAndDeletesOnYes) {
  AdminWorld w("en", true);
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 800, "AdminOrgsPage"));
  OrgsPageModel* model = find_object<OrgsPageModel>(view);
  ASSERT_TRUE(model);
  const int before = model->total();
  const QString bakehouse = QString::fromStdString(mock::SeedIds::bakehouse_org());
  const QString name = model->org(bakehouse).value("name").toString();
  ASSERT_FALSE(name.isEmpty());
  QObject* page = view.root->findChild<QObject*>("adminOrgsPage");
  QObject* retire = view.root->findChild<QObject*>("adminOrgRetire");
  ASSERT_TRUE(page && retire);
  {
    // A social link's box reads by its platform's name, not by its example link.
    QObject* dialog = view.root->findChild<QObject*>("adminOrgDialog");
    ASSERT_TRUE(dialog);
    dialog->setProperty("subject", model->org(bakehouse));
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(4);
    ASSERT_TRUE(dialog && dialog->property("visible").toBool());
    // Made by a repeater: found along the item tree, not among the dialog's children.
    std::function<QQuickItem*(QQuickItem*)> find_in = [&](QQuickItem* item) -> QQuickItem* {
      if (item->objectName() == QLatin1String("org-social-instagram")) return item;
      for (const auto children = item->childItems(); QQuickItem* child : children) {
        if (QQuickItem* found = find_in(child)) return found;
      }
      return nullptr;
    };
    QQuickItem* instagram = find_in(dialog->property("contentItem").value<QQuickItem*>());
    ASSERT_TRUE(instagram);
    QObject* box = instagram->property("control").value<QObject*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->property("semanticLabel").toString(), QStringLiteral("Instagram"));
    dialog->setProperty("visible", false);
    view.pump();
  }
  for (const bool yes : {false, true}) {
    QMetaObject::invokeMethod(page, "askDelete", Q_ARG(QVariant, QVariant(bakehouse)));
    view.pump();
    EXPECT_TRUE(retire->property("visible").toBool());
    EXPECT_TRUE(retire->property("destructive").toBool());
    EXPECT_TRUE(retire->property("title").toString().contains(name));
    // A yes or no: the organisation's name stands in the title, with nothing to type.
    QQuickItem* face = retire->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(face && !face->childItems().isEmpty());
    std::function<bool(QQuickItem*)> asks_typing = [&](QQuickItem* item) {
      if (item->isVisible() && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))) return true;
      const auto children = item->childItems();
      return std::any_of(children.begin(), children.end(), asks_typing);
    };
    EXPECT_FALSE(asks_typing(face));
    QMetaObject::invokeMethod(retire, "finish", Q_ARG(QVariant, QVariant(yes)));
    view.pump(4);
    EXPECT_EQ(model->total(), yes ? before - 1 : before) << yes;
  }
}

TEST(AdminBranchBuilder, NoBranchInScopeAsksForOne) {
  AdminWorld w;
  AdminView view(w);
  ASSERT_TRUE(view.load(1280, 860, "AdminBranchSetupPage"));
  ASSERT_TRUE(view.find("bb-pick-branch"));
  EXPECT_TRUE(view.find("bb-pick-branch")->isVisible());
}

TEST(AdminBranchBuilder, FromATemplateToASavedVersion) {
  BuilderScreen s("maadi", "en", empty_maadi);
  ASSERT_TRUE(s.model);
  ASSERT_TRUE(s.model->plan());
  EXPECT_TRUE(s.model->empty());
  EXPECT_FALSE(s.model->saved());
  ASSERT_TRUE(s.view.find("bb-setup-tillPrinter"));
  EXPECT_TRUE(s.view.find("bb-setup-tillPrinter")->isVisible());

  // A template: one undo step, editing opens, and its kitchen printer has no address yet.
  s.model->pickSetup("tillPrinter");
  EXPECT_TRUE(s.model->editing());
  EXPECT_TRUE(s.model->canUndo());
  EXPECT_EQ(s.model->blockingCount(), 1);
  {
    // Save is disabled; its reason is reachable from the keyboard on the wrapper.
    s.view.pump(2);
    QQuickItem* reason = s.view.find("bb-fix-first");
    ASSERT_TRUE(reason && reason->isVisible());
    EXPECT_FALSE(s.view.find("bb-save")->isEnabled());
    EXPECT_TRUE(reason->activeFocusOnTab());
    reason->forceActiveFocus(Qt::TabFocusReason);
    s.view.pump(2);
    EXPECT_TRUE(s.view.find("bb-fix-first-hint")->property("shown").toBool());
  }
  const auto plan = s.model->plan();
  ASSERT_EQ(plan->sections.size(), 1u);
  const std::string section_key = layout::piece_key(layout::PieceKind::section, plan->sections[0].id);
  const std::string first_printer = layout::piece_key(layout::PieceKind::printer, plan->printers[1].id);

  // Add a printer and link the section to it.
  s.model->addPiece("kitchenPrinter", s.canvas->visibleWorld());
  ASSERT_EQ(s.model->plan()->printers.size(), 3u);
  // Numbered after those of its role, in a free spot the canvas shows.
  EXPECT_EQ(s.model->plan()->printers[2].name, "Kitchen printer 2");
  EXPECT_TRUE(s.canvas->visibleWorld().contains(QPointF(s.model->plan()->printers[2].x, s.model->plan()->printers[2].y)));
  const std::string new_printer = layout::piece_key(layout::PieceKind::printer, s.model->plan()->printers[2].id);
  EXPECT_TRUE(s.model->link(QString::fromStdString(section_key), QString::fromStdString(new_printer)));
  EXPECT_EQ(s.model->plan()->sections[0].printer_ids.size(), 2u);
  EXPECT_FALSE(s.model->link(QString::fromStdString(section_key), QString::fromStdString(section_key)));

  // Move it by a drag: one step; undo and redo.
  s.model->begin_drag();
  for (int i = 1; i <= 4; ++i) s.model->drag_to({{new_printer, {700.0 + i * 10, 400}}});
  s.model->end_drag();
  EXPECT_EQ(s.model->plan()->printers[2].x, 740);
  s.model->undo();
  EXPECT_NE(s.model->plan()->printers[2].x, 740);
  s.model->redo();
  EXPECT_EQ(s.model->plan()->printers[2].x, 740);

  // The check fails until both kitchen printers have addresses.
  EXPECT_EQ(s.model->blockingCount(), 2);
  for (const auto& key : {first_printer, new_printer}) {
    s.model->select(QString::fromStdString(key));
    s.model->setPrinterField("ip", "10.0.0.9");
  }
  s.model->select(QString::fromStdString(new_printer));
  s.model->setPrinterField("ip", "10.0.0.300");
  EXPECT_EQ(s.model->blockingCount(), 1);
  s.model->setPrinterField("ip", "10.0.0.10");
  EXPECT_EQ(s.model->blockingCount(), 0);
  s.view.pump(2);
  EXPECT_TRUE(s.view.find("bb-save")->isEnabled());
  // The focus the reason held moves to the save button, which is now the Tab stop.
  EXPECT_TRUE(s.view.find("bb-save")->hasActiveFocus());
  EXPECT_FALSE(s.view.find("bb-fix-first")->activeFocusOnTab());

  // Review, then save as version 1.
  const QVariantMap review = s.model->review();
  EXPECT_EQ(review["body"].toString(), "This is the branch's first setup.");
  ASSERT_FALSE(review["rows"].toList().isEmpty());
  EXPECT_EQ(review["rows"].toList()[0].toMap()["label"].toString(), "Added");
  s.model->save();
  s.settle();
  EXPECT_FALSE(s.model->saving());
  EXPECT_FALSE(s.model->dirty());
  EXPECT_FALSE(s.model->canUndo());
  EXPECT_TRUE(s.model->saved());

  // Opened again: the saved plan and its version are there.
  BuilderScreen again("maadi", "en", [&](mock::MockDb&) {});
  (void)again;
  const mock::Row& branch = s.world.db->table("branches").get(mock::MockSeed::branch_id_of("maadi"));
  EXPECT_EQ(mock::int_of(branch, "hardware_plan_version"), 1);
  s.view.pump(4);
  ASSERT_FALSE(s.model->versions().isEmpty());
  EXPECT_EQ(s.model->versions()[0].toMap()["version"].toInt(), 1);
  EXPECT_TRUE(s.model->versions()[0].toMap()["current"].toBool());
  // Saved at 07:00 UTC, which is 10:00 in Cairo: today's stamp is the clock alone.
  EXPECT_TRUE(s.model->versions()[0].toMap()["subtitle"].toString().startsWith("10:00 AM"))
      << s.model->versions()[0].toMap()["subtitle"].toString().toStdString();

  // A setup code for the saved till's slot, shown once; another piece drops it.
  const std::string till = layout::piece_key(layout::PieceKind::device, s.model->plan()->devices[0].id);
  s.model->select(QString::fromStdString(till));
  EXPECT_TRUE(s.model->selected()["savedSlot"].toBool());
  s.model->issueSetupCode();
  s.settle();
  s.view.pump(4);
  EXPECT_EQ(s.model->issuedCode().size(), 8);
  s.model->select(QString::fromStdString(section_key));
  EXPECT_TRUE(s.model->issuedCode().isEmpty());
  // A slot added since the save cannot get one.
  s.model->addPiece("waiter");
  EXPECT_FALSE(s.model->selected()["savedSlot"].toBool());
  s.model->issueSetupCode();
  s.view.pump(4);
  EXPECT_TRUE(s.model->issuedCode().isEmpty());
}

TEST(AdminBranchBuilder, AFailedSaveKeepsTheEditsAndAConflictShowsTheBanner) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const std::string counter = layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"));
  s.model->select(QString::fromStdString(counter));
  s.model->setName("Front till");
  ASSERT_TRUE(s.model->dirty());
  // Someone else saves version 3 meanwhile.
  mock::set_member(s.world.db->table("branches").get(mock::MockSeed::branch_id_of("heliopolis")), "hardware_plan_version", 3);
  s.model->save();
  s.settle();
  EXPECT_TRUE(s.model->dirty());
  EXPECT_TRUE(s.model->canUndo());
  EXPECT_EQ(s.model->plan()->devices[0].name, "Front till");
  // The refusal fetches their plan: the edits stay and the banner asks.
  s.view.pump(6);
  EXPECT_TRUE(s.model->overtaken());
  ASSERT_TRUE(s.view.find("bb-overtaken"));
  EXPECT_TRUE(s.view.find("bb-overtaken")->isVisible());
  // Undoing back to the base keeps the history and the question.
  s.model->undo();
  EXPECT_TRUE(s.model->overtaken());
  EXPECT_TRUE(s.model->canRedo());
  // One error toast, its action loads their version (the edits go).
  QAbstractItemModel* toasts = s.view.harness.engine().singletonInstance<QAbstractItemModel*>(
      qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_TRUE(toasts);
  ASSERT_EQ(toasts->rowCount(), 1);
  const QHash<int, QByteArray> roles = toasts->roleNames();
  auto role = [&](const QByteArray& name) { return toasts->data(toasts->index(0, 0), roles.key(name)); };
  EXPECT_EQ(role("actionLabel").toString(), "Load their version");
  QMetaObject::invokeMethod(toasts, "activate", Q_ARG(int, role("toastId").toInt()));
  s.view.pump(4);
  EXPECT_FALSE(s.model->overtaken());
  EXPECT_FALSE(s.model->canUndo());
  EXPECT_FALSE(s.model->dirty());
}

TEST(AdminBranchBuilder, UnsavedEditsAreNeverDroppedUnasked) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  const std::string heliopolis = mock::MockSeed::branch_id_of("heliopolis");
  const std::string zamalek = mock::MockSeed::branch_id_of("zamalek");
  auto* guard = find_object<LeaveGuard>(s.view);
  ASSERT_TRUE(guard);
  // The question is made the first time it is asked.
  EXPECT_FALSE(s.view.root->findChild<QObject*>("bb-leave-confirm"));
  auto answer = [&](bool yes) {
    auto* confirm = s.view.root->findChild<QObject*>("bb-leave-confirm");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(confirm->property("visible").toBool());
    QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, yes));
    s.view.pump(4);
  };
  auto guards = s.world.container->read(dashLeaveGuardsProvider);
  const std::string key = guard->pageKey().toStdString();
  auto move_header = [&](const std::string& id) {
    s.world.container->notifier(scopeProvider).set_branch(id);
    s.world.clock.run_pending();
    s.view.pump(4);
  };

  // Nothing to lose: leaving and another branch go through at once.
  auto clean = guards->leave(key);
  ASSERT_TRUE(clean.is_ready());
  EXPECT_TRUE(clean.get());

  s.model->setEditing(true);
  s.model->select(QString::fromStdString(
      layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"))));
  s.model->setName("Front till");
  ASSERT_TRUE(s.model->dirty());

  // Leaving the page asks; staying keeps the page and its edits.
  auto stay = guards->leave(key);
  s.view.pump(4);
  EXPECT_FALSE(stay.is_ready());
  answer(false);
  ASSERT_TRUE(stay.is_ready());
  EXPECT_FALSE(stay.get());
  EXPECT_TRUE(s.model->dirty());

  // Another branch in the header asks too; staying puts the header back.
  move_header(zamalek);
  EXPECT_EQ(s.model->branch(), heliopolis);
  answer(false);
  s.world.clock.run_pending();
  EXPECT_EQ(s.world.container->read(scopeProvider).branch_id.value_or(""), heliopolis);
  EXPECT_EQ(s.model->branch(), heliopolis);
  EXPECT_EQ(s.model->plan()->devices[0].name, "Front till");

  // Leaving drops the edits with the branch's builder: the new branch starts clean.
  move_header(zamalek);
  answer(true);
  s.settle();
  EXPECT_EQ(s.model->branch(), zamalek);
  EXPECT_FALSE(s.model->dirty());
  auto gone = guards->leave(key);
  ASSERT_TRUE(gone.is_ready());
  EXPECT_TRUE(gone.get());
}

TEST(AdminBranchBuilder, EachCardSaysWhatThePieceIsAndHowItStands) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  using layout::PieceKind;
  using layout::piece_key;
  const std::string screen = piece_key(PieceKind::device, mock::BranchPlanSeed::slot_id("screen"));
  const std::string counter = piece_key(PieceKind::device, mock::BranchPlanSeed::slot_id("counter"));
  const std::string bar_printer = piece_key(PieceKind::printer, mock::BranchPlanSeed::printer_id("bar"));
  const std::string bar = piece_key(PieceKind::section, mock::BranchPlanSeed::station_id("heliopolis", "bar"));

  // A kitchen screen names the sections it shows; a network printer its address;
  // a section its categories, what is cooking and the default badge.
  EXPECT_EQ(s.model->card_face(screen).subtitle, "Bar");
  EXPECT_EQ(s.model->card_face(screen).icon, "layout-grid");
  EXPECT_EQ(s.model->card_face(bar_printer).detail, "192.168.1.60");
  const auto section = s.model->card_face(bar);
  EXPECT_EQ(section.subtitle, "2 categories");
  EXPECT_EQ(section.badge, "Default");
  EXPECT_FALSE(section.detail.isEmpty());
  EXPECT_TRUE(section.presence.isEmpty());

  // A claimed slot shows how it stands (online, or when it was last seen).
  const auto counter_face = s.model->card_face(counter);
  ASSERT_FALSE(counter_face.presence.isEmpty());
  EXPECT_FALSE(counter_face.unclaimed);

  // A slot nobody claimed, an unnamed piece, a usb printer on the till.
  s.model->setEditing(true);
  s.model->addPiece("waiter");
  ASSERT_EQ(s.model->selection().size(), 1u) << "the new piece is selected";
  const std::string waiter = *s.model->selection().begin();
  auto face = s.model->card_face(waiter);
  EXPECT_EQ(face.presence, "Not set up");
  EXPECT_TRUE(face.unclaimed);
  s.model->setName("");
  EXPECT_EQ(s.model->card_face(waiter).title, "Unnamed");
  EXPECT_EQ(s.model->plan()->device(waiter.substr(7))->name, "");
  s.model->select(QString::fromStdString(bar_printer));
  s.model->setPrinterField("connection", "usb");
  EXPECT_TRUE(s.model->link(QString::fromStdString(bar_printer), QString::fromStdString(counter)));
  EXPECT_EQ(s.model->card_face(bar_printer).detail, "USB · Counter 1");
  s.model->setPrinterField("connection", "network");
  s.model->setPrinterField("ip", "");
  EXPECT_EQ(s.model->card_face(bar_printer).detail, "No address");
}

// A press (and release) at the middle of an item, as a person's click.
void press_item(AdminView& view, QQuickItem* item) {
  ASSERT_TRUE(item);
  QQuickWindow* w = item->window();
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QMouseEvent press(QEvent::MouseButtonPress, at, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
  view.pump(2);
}

QString text_of(QQuickItem* item) {
  for (QQuickItem* c : item->findChildren<QQuickItem*>()) {
    if (c->isVisible() && c->property("text").isValid() && !c->property("text").toString().isEmpty()) return c->property("text").toString();
  }
  return {};
}

bool item_shown(AdminView& view, const char* name) {
  QQuickItem* item = view.find(name);
  return item && item->isVisible();
}

TEST(AdminBranchBuilder, TheSummaryListsChecksInOrderAndAProblemPicksItsPiece) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  const std::string bar_printer = layout::piece_key(layout::PieceKind::printer, mock::BranchPlanSeed::printer_id("bar"));
  EXPECT_TRUE(item_shown(s.view, "bb-summary"));
  EXPECT_FALSE(item_shown(s.view, "bb-many"));
  EXPECT_TRUE(item_shown(s.view, "bb-kitchen-chits")) << "the plan has a till";
  EXPECT_TRUE(item_shown(s.view, "bb-locked-hint"));
  EXPECT_EQ(s.model->problems().isEmpty(), item_shown(s.view, "bb-all-good"));

  // The kitchen tickets read once, as the switch they are, with the row's hint:
  // not also as a button around it.
  std::vector<QAccessible::Role> chitsRead;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (node == nullptr) return;
    if (node->text(QAccessible::Name) == QStringLiteral("The till also prints kitchen tickets")) chitsRead.push_back(node->role());
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(s.view.harness.window()));
  EXPECT_EQ(chitsRead, std::vector<QAccessible::Role>{QAccessible::CheckBox});
  // Locked: the kitchen-tickets row does nothing.
  const bool chits = s.model->plan()->till_prints_kitchen;
  press_item(s.view, s.view.find("bb-till-chits-row"));
  EXPECT_EQ(s.model->plan()->till_prints_kitchen, chits);

  // Editing: the row flips the value, the lock hint goes.
  s.model->setEditing(true);
  s.view.pump(2);
  EXPECT_FALSE(item_shown(s.view, "bb-locked-hint"));
  press_item(s.view, s.view.find("bb-till-chits-row"));
  EXPECT_EQ(s.model->plan()->till_prints_kitchen, !chits);

  // A printer without an address and an unnamed handheld: the rows follow the
  // model's order (must-fix first), keyed by their place.
  s.model->select(QString::fromStdString(bar_printer));
  s.model->setPrinterField("ip", "");
  s.model->addPiece("waiter");
  s.model->setName("");
  s.model->clearSelection();
  s.view.pump(2);
  const QVariantList problems = s.model->problems();
  ASSERT_GE(problems.size(), 1);
  EXPECT_FALSE(item_shown(s.view, "bb-all-good"));
  bool seen_warning = false;
  for (int i = 0; i < problems.size(); ++i) {
    const QVariantMap p = problems[i].toMap();
    if (!p["blocking"].toBool()) seen_warning = true;
    EXPECT_FALSE(seen_warning && p["blocking"].toBool()) << "must-fix after a warning at " << i;
    QQuickItem* row = s.view.find(QStringLiteral("bb-problem-%1").arg(i));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(text_of(row), p["text"].toString()) << i;
  }
  EXPECT_FALSE(s.view.find(QStringLiteral("bb-problem-%1").arg(problems.size())));
  EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-checks-light-en.png"));
  // Pressing the printer's problem selects exactly that printer.
  int printer_row = -1;
  for (int i = 0; i < problems.size(); ++i) {
    if (problems[i].toMap()["key"].toString().toStdString() == bar_printer) printer_row = i;
  }
  ASSERT_GE(printer_row, 0);
  press_item(s.view, s.view.find(QStringLiteral("bb-problem-%1").arg(printer_row)));
  ASSERT_EQ(s.model->selection().size(), 1u);
  EXPECT_EQ(*s.model->selection().begin(), bar_printer);

  // Without its till the plan loses the kitchen-tickets group (printers stay),
  // and the "no till" problem names no piece: pressing it does nothing.
  s.model->select(QString::fromStdString(layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"))));
  s.model->removeSelection();
  s.view.pump(2);
  ASSERT_FALSE(s.model->plan()->printers.empty());
  EXPECT_FALSE(item_shown(s.view, "bb-kitchen-chits"));
  int pieceless = 0;
  const QVariantList now = s.model->problems();
  for (int i = 0; i < now.size(); ++i) {
    if (!now[i].toMap()["key"].toString().isEmpty()) continue;
    ++pieceless;
    press_item(s.view, s.view.find(QStringLiteral("bb-problem-%1").arg(i)));
    EXPECT_TRUE(s.model->selection().empty()) << i;
  }
  EXPECT_GE(pieceless, 1);
}

TEST(AdminBranchBuilder, UnroutedCategoriesNameTheDefaultSectionOrADash) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const std::string bar = layout::piece_key(layout::PieceKind::section, mock::BranchPlanSeed::station_id("heliopolis", "bar"));
  // Every category routed: no group.
  auto unrouted = [&] { return s.model->summary()["unroutedCategories"].toList(); };
  const qsizetype before = unrouted().size();
  EXPECT_EQ(item_shown(s.view, "bb-unrouted"), before > 0);
  // Taking the Bar's categories away leaves them to the default section, Bar.
  s.model->select(QString::fromStdString(bar));
  for (const auto& id : s.model->plan()->section(bar.substr(8))->category_ids) s.model->routeCategory(QString::fromStdString(id), false);
  s.model->clearSelection();
  s.view.pump(2);
  EXPECT_GT(unrouted().size(), before);
  EXPECT_TRUE(item_shown(s.view, "bb-unrouted"));
  EXPECT_EQ(s.model->summary()["defaultSection"].toString(), "Bar");
  EXPECT_NE(text_of(s.view.find("bb-unrouted")).size(), 0);
  // A screen reader is handed them as a list named as the group is, each
  // category an item of its name.
  QStringList names;
  for (const QVariant& v : unrouted()) names << v.toMap()["name"].toString();
  const auto read = app::testing::read_list(s.view.find("bbUnroutedList"));
  EXPECT_EQ(read.role, QAccessible::List);
  EXPECT_EQ(read.name, s.view.find("bb-unrouted")->property("title").toString());
  EXPECT_FALSE(read.name.isEmpty());
  EXPECT_EQ(read.rows, names);
  // Without any section there is no group, even with nothing routed.
  for (const auto& sec : std::vector(s.model->plan()->sections)) {
    s.model->select(QString::fromStdString(layout::piece_key(layout::PieceKind::section, sec.id)));
    s.model->removeSelection();
  }
  s.view.pump(2);
  EXPECT_TRUE(unrouted().isEmpty());
  EXPECT_FALSE(item_shown(s.view, "bb-unrouted"));
}

TEST(AdminBranchBuilder, UnroutedChipsReadTheArabicNameOnlyWhenItIsAText) {
  // Juice's Arabic name is a number, Bakery has none: both read their own name.
  auto prepare = [](mock::MockDb& db) {
    mock::Json juice = mock::Json::object();
    juice.add("ar", 5);
    mock::set_member(db.table("categories").get(mock::MockSeed::category_id("juice")), "name_translations", juice);
    mock::Json bakery = mock::Json::object();
    bakery.add("en", "Bakery");
    mock::set_member(db.table("categories").get(mock::MockSeed::category_id("bakery")), "name_translations", bakery);
  };
  const struct {
    std::string lang;
    const char* category;
    QString shown;
  } cases[] = {
      {"ar", "tea", QStringLiteral("شاي وأكثر")}, {"ar", "juice", "Fresh Juice"}, {"ar", "bakery", "Bakery"},
      {"en", "tea", "Tea & More"},                 {"en", "juice", "Fresh Juice"},
  };
  for (const auto& c : cases) {
    BuilderScreen s("heliopolis", c.lang, prepare);
    ASSERT_TRUE(s.model && s.model->plan());
    QString name;
    for (const QVariant& v : s.model->summary()["unroutedCategories"].toList()) {
      if (v.toMap()["id"].toString().toStdString() == mock::MockSeed::category_id(c.category)) name = v.toMap()["name"].toString();
    }
    EXPECT_EQ(name, c.shown) << c.lang << " " << c.category;
    QQuickItem* chip = s.view.find(QString::fromStdString("bb-unrouted-" + mock::MockSeed::category_id(c.category)));
    ASSERT_TRUE(chip) << c.category;
    EXPECT_EQ(text_of(chip), c.shown);
    // And a reader is handed the name drawn.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chip);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::ListItem);
    EXPECT_EQ(read->text(QAccessible::Name), c.shown);
  }
}

// The builder's keys as a user presses them, in both languages: the canvas is
// not mirrored, so Left moves a piece left in Arabic too.
TEST(AdminBranchBuilder, TheKeysEditZoomAndFitInBothLanguages) {
  for (const std::string lang : {"en", "ar"}) {
    BuilderScreen s("heliopolis", lang);
    ASSERT_TRUE(s.model && s.model->plan() && s.canvas);
    QQuickWindow* w = s.view.find("bb-fit")->window();
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
      QKeyEvent press(QEvent::KeyPress, k, mods, text);
      QCoreApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, k, mods, text);
      QCoreApplication::sendEvent(w, &release);
      s.view.pump(1);
    };
    const std::string counter = layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"));
    const std::string id = mock::BranchPlanSeed::slot_id("counter");
    s.model->select(QString::fromStdString(counter));
    s.view.pump(2);
    const double x0 = s.model->plan()->device(id)->x, y0 = s.model->plan()->device(id)->y;
    // Locked: the arrows change nothing.
    key(Qt::Key_Left);
    EXPECT_EQ(s.model->plan()->device(id)->x, x0) << lang;
    // Control+E takes the lock off.
    key(Qt::Key_E, Qt::ControlModifier, "e");
    ASSERT_TRUE(s.model->editing()) << lang;
    key(Qt::Key_Left);
    EXPECT_EQ(s.model->plan()->device(id)->x, x0 - 10) << lang;
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(s.model->plan()->device(id)->x, x0 - 9) << lang;
    key(Qt::Key_Down);
    EXPECT_EQ(s.model->plan()->device(id)->y, y0 + 10) << lang;
    // Control+Z undoes; both Control+Shift+Z and Control+Y redo.
    for (const bool with_y : {false, true}) {
      key(Qt::Key_Z, Qt::ControlModifier, "z");
      EXPECT_EQ(s.model->plan()->device(id)->y, y0) << lang;
      if (with_y) key(Qt::Key_Y, Qt::ControlModifier, "y");
      else key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z");
      EXPECT_EQ(s.model->plan()->device(id)->y, y0 + 10) << lang << (with_y ? " Control+Y" : " Control+Shift+Z");
    }
    // Plain + and - zoom, 0 fits the plan again.
    s.canvas->fit();
    s.view.pump(1);
    const double fitted = s.canvas->viewScale();
    key(Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_NEAR(s.canvas->viewScale(), std::min(fitted * 1.25, BuilderCanvas::kMaxScale), 1e-6) << lang;
    key(Qt::Key_Minus, Qt::NoModifier, "-");
    key(Qt::Key_Minus, Qt::NoModifier, "-");
    EXPECT_LT(s.canvas->viewScale(), fitted) << lang;
    key(Qt::Key_0, Qt::NoModifier, "0");
    EXPECT_NEAR(s.canvas->viewScale(), fitted, 1e-6) << lang;
    // Escape empties the selection; Control+E locks again.
    key(Qt::Key_Escape);
    EXPECT_EQ(s.model->selectionCount(), 0) << lang;
    key(Qt::Key_E, Qt::ControlModifier, "e");
    EXPECT_FALSE(s.model->editing()) << lang;
  }
}

// After the header moves to another branch the view fits that branch's plan,
// even when the user had zoomed and panned the one before.
TEST(AdminBranchBuilder, AnotherBranchsPlanIsFittedIntoView) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan() && s.canvas);
  s.canvas->zoomBy(3.0);
  s.view.pump(1);
  const double zoomed = s.canvas->viewScale();
  s.world.container->notifier(scopeProvider).set_branch(mock::MockSeed::branch_id_of("zamalek"));
  s.world.clock.run_pending();
  s.settle();
  ASSERT_TRUE(s.model->plan());
  ASSERT_FALSE(s.model->plan()->is_empty());
  const double shown = s.canvas->viewScale(), ox = s.canvas->originX(), oy = s.canvas->originY();
  EXPECT_NE(shown, zoomed);
  s.canvas->fit();
  EXPECT_DOUBLE_EQ(s.canvas->viewScale(), shown);
  EXPECT_DOUBLE_EQ(s.canvas->originX(), ox);
  EXPECT_DOUBLE_EQ(s.canvas->originY(), oy);
  // A reload of the same plan keeps the view the user made.
  s.canvas->zoomBy(1.25);
  const double mine = s.canvas->viewScale();
  s.model->retryPlan();
  s.settle();
  EXPECT_DOUBLE_EQ(s.canvas->viewScale(), mine);
}

// Zoom steps from the natural size: six reach 1.25 to the sixth, the seventh
// stops at the bound, and more change nothing.
TEST(AdminBranchBuilder, ZoomStepsStopAtTheUpperBound) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas);
  s.canvas->setView(1.0, 0, 0);
  const double expected[] = {1.25, 1.5625, 1.953125, 2.44140625, 3.0517578125, 3.814697265625, 4.0, 4.0};
  for (size_t i = 0; i < std::size(expected); ++i) {
    s.canvas->zoomBy(1.25);
    EXPECT_NEAR(s.canvas->viewScale(), expected[i], 1e-9) << "step " << i + 1;
  }
  EXPECT_DOUBLE_EQ(BuilderCanvas::kMaxScale, 4.0);
}

// A till last seen nine and a half minutes before the builder opened reads
// online, and offline after the first minute's tick, with nothing asked.
TEST(AdminBranchBuilder, PresenceGoesOfflineOnTheMinutesTickWithoutARequest) {
  const auto opened = mock::MockClock::default_now();
  BuilderScreen s("heliopolis", "en", [&](mock::MockDb& db) {
    Json patch = Json::object();
    patch.add("last_seen_at", mock::iso(opened - std::chrono::seconds(570)));
    db.table("devices").update(mock::AdminSeed::device_id("heliopolis", "T1"), patch);
  });
  ASSERT_TRUE(s.model && s.model->plan());
  const std::string counter = layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"));
  EXPECT_EQ(s.model->presence_at(counter), layout::Presence::online);
  // The service now has the till fresh: had the tick asked again, it would read online.
  Json fresh = Json::object();
  fresh.add("last_seen_at", mock::iso(opened + std::chrono::seconds(60)));
  s.world.db->table("devices").update(mock::AdminSeed::device_id("heliopolis", "T1"), fresh);
  s.world.clock.advance(60 * 1000);
  s.view.pump(2);
  EXPECT_EQ(s.model->presence_at(counter), layout::Presence::offline);
}

// Undoing a new piece lets go of its selection with the piece: nothing is left
// to inspect, and a removal then has nothing to remove, so it adds no empty step
// that a later undo would spend doing nothing.
TEST(AdminBranchBuilder, UndoingANewPieceLetsGoOfItsSelection) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const layout::BuilderPlan before = *s.model->plan();
  s.model->addPiece("waiter");
  ASSERT_EQ(s.model->selection().size(), 1u);
  EXPECT_FALSE(s.model->selected().isEmpty());
  s.model->undo();
  EXPECT_EQ(*s.model->plan(), before);
  EXPECT_TRUE(s.model->selection().empty());
  EXPECT_TRUE(s.model->selected().isEmpty());
  EXPECT_TRUE(s.model->canRedo());
  s.model->removeSelection();
  EXPECT_EQ(*s.model->plan(), before);
  EXPECT_TRUE(s.model->canRedo()) << "no step was added";
  s.model->redo();
  EXPECT_EQ(s.model->plan()->devices.size(), before.devices.size() + 1);
}

// A kitchen screen added from the menu joins the kitchen screens and printers,
// in sight; shown by the section at the top, its link runs beside the sections
// and through no card, so it reads from that section and no other.
TEST(AdminBranchBuilder, ANewKitchenScreenJoinsTheScreensAndItsLinkCrossesNoCard) {
  BuilderScreen s("heliopolis", "en", {}, 1440, 900);
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  s.view.pump(2);
  QObject* menu = s.view.root->findChild<QObject*>("bb-add-menu");
  ASSERT_TRUE(menu);
  QMetaObject::invokeMethod(menu, "open");
  s.view.pump(2);
  // A screen reader meets the menu named as what it adds.
  QQuickItem* frame = menu->property("contentItem").value<QQuickItem*>()->parentItem();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name), "Add");
  press_item(s.view, palvo::testing::find_item(s.view.harness.window()->contentItem(), "bb-add-kitchen"));
  const layout::BuilderPlan plan = *s.model->plan();
  ASSERT_EQ(plan.devices.size(), 3u);
  const layout::BuilderDevice screen = plan.devices.back();
  ASSERT_EQ(screen.kind, "kitchen");
  EXPECT_EQ(screen.x, 680) << "the kitchen screens stand at 680; the new one at " << screen.x << "," << screen.y;
  const QRectF seen = s.canvas->visibleWorld();
  EXPECT_TRUE(seen.contains(QRectF(screen.x, screen.y, layout::kCardWidth, layout::kCardHeight)))
      << "the new card is out of sight at " << screen.x << "," << screen.y;

  const std::string bar = layout::piece_key(layout::PieceKind::section, mock::BranchPlanSeed::station_id("heliopolis", "bar"));
  const std::string key = layout::piece_key(layout::PieceKind::device, screen.id);
  s.model->toggleLink(QString::fromStdString(bar), QString::fromStdString(key), true);
  const layout::BuilderPlan linked = *s.model->plan();
  ASSERT_EQ(linked.section(mock::BranchPlanSeed::station_id("heliopolis", "bar"))->screen_ids.back(), screen.id);
  std::map<std::string, layout::PieceBox> boxes;
  for (const auto& b : layout::boxes_of(linked)) boxes.emplace(b.key, b);
  const layout::Route route = layout::route_between(boxes.at(bar), boxes.at(key));
  for (const auto& [other, b] : boxes) {
    if (other == bar || other == key) continue;
    for (int i = 0; i <= 100; ++i) {
      const layout::Point p = layout::bezier_at(route, i / 100.0);
      const bool inside = p.x > b.x && p.x < b.x + b.width && p.y > b.y && p.y < b.y + b.height;
      ASSERT_FALSE(inside) << "the link from Bar runs through " << other << " at t=" << i / 100.0;
    }
  }
  s.view.pump(2);
  EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-new-kitchen-screen-light-en.png"));
}

// The versions menu marks the plan view's version as current whichever answer
// comes first, and says it is loading until its list arrives.
TEST(AdminBranchBuilder, TheCurrentVersionIsMarkedWhicheverAnswerComesFirst) {
  const std::string branch = mock::MockSeed::branch_id_of("heliopolis");
  auto current_versions = [](const BranchBuilderModel& m) {
    std::vector<int> out;
    for (const QVariant& v : m.versions()) {
      if (v.toMap().value("current").toBool()) out.push_back(v.toMap().value("version").toInt());
    }
    return out;
  };
  for (const bool versions_first : {true, false}) {
    AdminWorld world;
    // Otherwise the versions are held back until the plan view is in, and the
    // menu says it is loading meanwhile.
    auto held = std::make_shared<app::testing::HoldingTransport>();
    held->inner = world.server;
    held->hold = [](const ApiRequest& r) { return r.method == "GET" && r.path == "/branch-plan/versions"; };
    if (!versions_first) world.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
    world.container->notifier(scopeProvider).set_branch(branch);
    world.clock.run_pending();
    // The history button's warm-up fetched the versions before the page read its plan.
    if (versions_first) {
      prefetch(*world.container, planVersionsProvider, branch);
      for (int i = 0; i < 6; ++i) world.clock.run_pending();
    } else {
      prefetch(*world.container, branchPlanProvider, branch);
      for (int i = 0; i < 6; ++i) world.clock.run_pending();
    }
    auto model = std::make_unique<BranchBuilderModel>();
    model->attach(world.container);
    for (int i = 0; i < 10 && !model->plan(); ++i) world.clock.run_pending();
    if (!versions_first) {
      EXPECT_TRUE(model->versionsLoading());
      EXPECT_TRUE(model->versions().isEmpty());
      held->release();
    }
    for (int i = 0; i < 10 && (!model->plan() || model->versions().isEmpty()); ++i) world.clock.run_pending();
    ASSERT_TRUE(model->plan());
    EXPECT_FALSE(model->versionsLoading());
    ASSERT_EQ(model->versions().size(), 2) << versions_first;
    EXPECT_EQ(current_versions(*model), std::vector<int>{2}) << versions_first;
  }
}

TEST(AdminBranchBuilder, ManySelectedRemovesThemAllInOneStep) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  const QString counter = QString::fromStdString(layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter")));
  const QString printer = QString::fromStdString(layout::piece_key(layout::PieceKind::printer, mock::BranchPlanSeed::printer_id("bar")));
  s.model->select(counter);
  s.model->select(printer, true);
  s.view.pump(2);
  EXPECT_TRUE(item_shown(s.view, "bb-many"));
  EXPECT_FALSE(item_shown(s.view, "bb-summary"));
  EXPECT_FALSE(item_shown(s.view, "bb-remove")) << "locked";
  EXPECT_NE(text_of(s.view.find("bb-many")).size(), 0);
  bool count_shown = false;
  for (QQuickItem* c : s.view.find("bb-many")->findChildren<QQuickItem*>()) {
    count_shown = count_shown || c->property("text").toString() == "2 pieces selected";
  }
  EXPECT_TRUE(count_shown);

  s.model->setEditing(true);
  s.view.pump(2);
  ASSERT_TRUE(item_shown(s.view, "bb-remove"));
  const size_t devices = s.model->plan()->devices.size(), printers = s.model->plan()->printers.size();
  QMetaObject::invokeMethod(s.view.find("bb-remove"), "clicked");
  s.view.pump(2);
  EXPECT_EQ(s.model->plan()->devices.size(), devices - 1);
  EXPECT_EQ(s.model->plan()->printers.size(), printers - 1);
  EXPECT_TRUE(item_shown(s.view, "bb-summary"));
  s.model->undo();
  EXPECT_EQ(s.model->plan()->devices.size(), devices);
  EXPECT_EQ(s.model->plan()->printers.size(), printers);
}

TEST(AdminBranchBuilder, TheNameFieldCommitsOnEnterOrLeavingOnlyWhenChanged) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const std::string counter = layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"));
  s.model->select(QString::fromStdString(counter));
  s.view.pump(2);
  QQuickItem* field = s.view.find("bb-name");
  ASSERT_TRUE(field);
  auto* input = field->property("editor").value<QQuickItem*>();
  ASSERT_TRUE(input);
  QQuickItem* editor = input->property("input").value<QQuickItem*>();
  ASSERT_TRUE(editor);
  QQuickWindow* w = field->window();
  const std::string original = s.model->plan()->device(counter.substr(7))->name;
  auto key = [&](int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
  };
  auto type = [&](const QString& text) {
    key(Qt::Key_End);
    for (QChar c : text) key(0, QString(c));
    s.view.pump(1);
  };
  auto leave = [&] {
    editor->setFocus(false);
    field->forceActiveFocus();
    s.view.find("bb-inspector")->forceActiveFocus();
    s.view.pump(1);
  };
  auto steps = [&] { return s.model->canUndo(); };
  ASSERT_FALSE(steps());

  // Focus in and out without typing: nothing.
  editor->forceActiveFocus();
  s.view.pump(1);
  leave();
  EXPECT_FALSE(steps());

  // Typing several characters keeps the field and commits nothing yet.
  editor->forceActiveFocus();
  type(" X");
  EXPECT_TRUE(editor->hasActiveFocus());
  EXPECT_EQ(s.model->plan()->device(counter.substr(7))->name, original);
  // Typing back to the value and leaving: nothing.
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  s.view.pump(1);
  leave();
  EXPECT_FALSE(steps());

  // Enter commits once; leaving afterwards with the same text does not again.
  editor->forceActiveFocus();
  type("Z");
  key(Qt::Key_Return);
  s.view.pump(1);
  EXPECT_EQ(s.model->plan()->device(counter.substr(7))->name, original + "Z");
  leave();
  s.model->undo();
  EXPECT_EQ(s.model->plan()->device(counter.substr(7))->name, original);
  EXPECT_FALSE(steps()) << "one step only";
  s.view.pump(1);
  EXPECT_EQ(editor->property("text").toString().toStdString(), original) << "undo brings the plan's name back";

  // Leaving commits too.
  editor->forceActiveFocus();
  type("Q");
  leave();
  EXPECT_EQ(s.model->plan()->device(counter.substr(7))->name, original + "Q");
}

QStringList option_labels(const QVariant& options) {
  QStringList out;
  for (const QVariant& o : options.toList()) out << o.toMap()["label"].toString();
  return out;
}

void choose(AdminView& view, const char* control, const QVariant& value) {
  QQuickItem* item = view.find(control);
  ASSERT_TRUE(item) << control;
  QMetaObject::invokeMethod(item, "changed", Q_ARG(QVariant, value));
  view.pump(2);
}

std::string key_of(layout::PieceKind kind, const std::string& id) { return layout::piece_key(kind, id); }

TEST(AdminBranchBuilder, TheDeviceInspectorBindsEachRegisteredDeviceToOneSlot) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  const std::string counter_id = mock::BranchPlanSeed::slot_id("counter"), screen_id = mock::BranchPlanSeed::slot_id("screen");
  const std::string t1 = mock::AdminSeed::device_id("heliopolis", "T1");
  const QString counter = QString::fromStdString(key_of(layout::PieceKind::device, counter_id));
  const QString screen = QString::fromStdString(key_of(layout::PieceKind::device, screen_id));

  // Each slot offers only the registered devices of its kind; its own has no suffix.
  s.model->select(counter);
  s.view.pump(2);
  EXPECT_EQ(option_labels(s.model->selected()["deviceOptions"]), (QStringList{"No device", "Counter 1"}));
  EXPECT_EQ(s.model->selected()["kicker"].toString(), "Till");
  EXPECT_TRUE(item_shown(s.view, "bb-receipts"));
  EXPECT_FALSE(item_shown(s.view, "bb-shows-sections"));
  // At the demo's instant the till was seen 12 minutes ago, the screen 3.
  EXPECT_EQ(s.model->selected()["presence"].toString(), "offline");
  // The name and the stamp each isolated from the words around them.
  const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
  const QString seen = s.model->selected()["presenceText"].toString();
  EXPECT_TRUE(seen.startsWith(fsi + "Counter 1" + pdi + " was last seen " + fsi)) << seen.toStdString();
  EXPECT_TRUE(seen.endsWith(pdi)) << seen.toStdString();
  s.model->select(screen);
  s.view.pump(2);
  EXPECT_EQ(option_labels(s.model->selected()["deviceOptions"]), (QStringList{"No device", "Kitchen screen"}));
  EXPECT_EQ(s.model->selected()["presenceText"].toString(), "Online as " + fsi + "Kitchen screen" + pdi);
  EXPECT_FALSE(item_shown(s.view, "bb-receipts"));
  EXPECT_TRUE(item_shown(s.view, "bb-shows-sections"));
  // The presence follows the application's clock, once a minute.
  s.world.clock.advance(8 * 60 * 1000);
  s.view.pump(2);
  EXPECT_EQ(s.model->selected()["presence"].toString(), "offline");
  EXPECT_EQ(s.model->card_face(screen.toStdString()).tone, layout::Presence::offline);

  // Locked: the controls are there but disabled, and no remove button.
  EXPECT_FALSE(item_shown(s.view, "bb-remove-piece"));
  ASSERT_TRUE(s.view.find("bb-device-select"));
  EXPECT_FALSE(s.view.find("bb-device-select")->isEnabled());
  press_item(s.view, s.view.find("bb-shows-1"));
  EXPECT_TRUE(s.model->plan()->section(mock::BranchPlanSeed::station_id("heliopolis", "kitchen"))->screen_ids.empty());

  // Editing: the kitchen screen also shows the Kitchen section, then not again.
  s.model->setEditing(true);
  s.view.pump(2);
  EXPECT_TRUE(item_shown(s.view, "bb-remove-piece"));
  press_item(s.view, s.view.find("bb-shows-1"));
  EXPECT_EQ(s.model->plan()->section(mock::BranchPlanSeed::station_id("heliopolis", "kitchen"))->screen_ids,
            std::vector<std::string>{screen_id});
  press_item(s.view, s.view.find("bb-shows-1"));
  EXPECT_TRUE(s.model->plan()->section(mock::BranchPlanSeed::station_id("heliopolis", "kitchen"))->screen_ids.empty());

  // A second till: the counter's device is offered with the slot holding it,
  // and binding it here takes it from there in one step.
  s.model->addPiece("pos");
  const std::string second = s.model->plan()->devices.back().id;
  s.view.pump(2);
  EXPECT_EQ(option_labels(s.model->selected()["deviceOptions"]), (QStringList{"No device", "Counter 1 \u00b7 in Counter 1"}));
  EXPECT_EQ(s.model->selected()["presenceText"].toString(), "No device set up in this place yet");
  choose(s.view, "bb-device-select", QString::fromStdString(t1));
  EXPECT_EQ(s.model->plan()->device(second)->device_id, t1);
  EXPECT_FALSE(s.model->plan()->device(counter_id)->device_id.has_value());
  s.model->undo();
  EXPECT_FALSE(s.model->plan()->device(second)->device_id.has_value());
  EXPECT_EQ(s.model->plan()->device(counter_id)->device_id, t1);

  // Receipts: "no printer" clears the slot's receipt printer; choosing one sets it.
  s.model->select(counter);
  s.view.pump(2);
  EXPECT_EQ(option_labels(s.model->selected()["receiptOptions"]), (QStringList{"No printer", "Receipt printer"}));
  choose(s.view, "bb-receipt-select", "__none__");
  EXPECT_FALSE(s.model->plan()->device(counter_id)->receipt_printer_id.has_value());
  choose(s.view, "bb-receipt-select", QString::fromStdString(mock::BranchPlanSeed::printer_id("receipt")));
  EXPECT_EQ(s.model->plan()->device(counter_id)->receipt_printer_id, mock::BranchPlanSeed::printer_id("receipt"));
  // Without receipt printers the group holds its note.
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::printer, mock::BranchPlanSeed::printer_id("receipt"))));
  s.model->removeSelection();
  s.model->select(counter);
  s.view.pump(2);
  EXPECT_TRUE(s.model->selected()["receiptOptions"].toList().isEmpty());
  EXPECT_FALSE(item_shown(s.view, "bb-receipt-select"));
}

TEST(AdminBranchBuilder, ThePrinterInspectorEditsConnectionBrandPaperAndWhatItServes) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const std::string bar_id = mock::BranchPlanSeed::printer_id("bar");
  auto bar = [&] { return *s.model->plan()->printer(bar_id); };
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::printer, bar_id)));
  s.view.pump(2);
  EXPECT_EQ(s.model->selected()["kicker"].toString(), "Kitchen printer");

  // Port and connection: usb drops the port and keeps the address; back on
  // the network the port is 9100 again.
  s.model->setPrinterField("port", "9101");
  EXPECT_EQ(bar().port, 9101);
  choose(s.view, "bb-connection", "usb");
  EXPECT_EQ(bar().connection, "usb");
  EXPECT_FALSE(bar().port.has_value());
  EXPECT_EQ(bar().ip, "192.168.1.60");
  EXPECT_FALSE(item_shown(s.view, "bb-ip"));
  EXPECT_TRUE(item_shown(s.view, "bb-host-select"));
  // Any slot can host it, kitchen screens too.
  EXPECT_EQ(option_labels(s.model->selected()["hostOptions"]), (QStringList{"Choose a device", "Counter 1", "Kitchen screen"}));
  choose(s.view, "bb-host-select", QString::fromStdString(mock::BranchPlanSeed::slot_id("screen")));
  EXPECT_EQ(bar().host_device_id, mock::BranchPlanSeed::slot_id("screen"));
  choose(s.view, "bb-host-select", "__none__");
  EXPECT_FALSE(bar().host_device_id.has_value());
  choose(s.view, "bb-connection", "network");
  EXPECT_EQ(bar().port, 9100);
  EXPECT_TRUE(item_shown(s.view, "bb-ip"));

  // Typed fields as the service should get them.
  const struct {
    const char* field;
    const char* typed;
    std::optional<std::string> ip;
    std::optional<int64_t> port;
  } cases[] = {
      {"ip", "  10.0.0.7 ", "10.0.0.7", 9100}, {"ip", "   ", std::nullopt, 9100},
      {"port", " 631 ", std::nullopt, 631},    {"port", "65536", std::nullopt, 9100},
      {"port", "65535", std::nullopt, 65535},  {"port", "letters", std::nullopt, 9100},
  };
  for (const auto& c : cases) {
    s.model->setPrinterField(c.field, c.typed);
    EXPECT_EQ(bar().ip, c.ip) << c.field << " " << c.typed;
    EXPECT_EQ(bar().port, c.port) << c.field << " " << c.typed;
  }
  // Brand and paper.
  choose(s.view, "bb-brand", "__none__");
  EXPECT_FALSE(bar().brand.has_value());
  choose(s.view, "bb-brand", "star");
  EXPECT_EQ(bar().brand, "star");
  choose(s.view, "bb-paper", 58);
  EXPECT_EQ(bar().paper_mm, 58);

  // A kitchen printer prints for sections: the Kitchen section gains it.
  const std::string kitchen = mock::BranchPlanSeed::station_id("heliopolis", "kitchen");
  press_item(s.view, s.view.find("bb-serves-1"));
  EXPECT_EQ(s.model->plan()->section(kitchen)->printer_ids.back(), bar_id);
  press_item(s.view, s.view.find("bb-serves-1"));
  EXPECT_NE(s.model->plan()->section(kitchen)->printer_ids.back(), bar_id);

  // A new receipt printer takes the till from the other in one step.
  s.model->addPiece("receiptPrinter");
  const std::string fresh = s.model->plan()->printers.back().id;
  s.view.pump(2);
  EXPECT_EQ(s.model->selected()["serveRows"].toList().size(), 1);
  EXPECT_FALSE(s.model->selected()["serveRows"].toList()[0].toMap()["checked"].toBool());
  press_item(s.view, s.view.find("bb-serves-0"));
  const std::string counter_id = mock::BranchPlanSeed::slot_id("counter");
  EXPECT_EQ(s.model->plan()->device(counter_id)->receipt_printer_id, fresh);
  s.model->undo();
  EXPECT_EQ(s.model->plan()->device(counter_id)->receipt_printer_id, mock::BranchPlanSeed::printer_id("receipt"));
  // Locked: every control disabled, no remove button.
  s.model->setEditing(false);
  s.view.pump(2);
  EXPECT_FALSE(item_shown(s.view, "bb-remove-piece"));
  for (const char* name : {"bb-connection", "bb-brand", "bb-paper", "bb-serves-0"}) {
    ASSERT_TRUE(s.view.find(name)) << name;
    EXPECT_FALSE(s.view.find(name)->isEnabled()) << name;
  }
}

TEST(AdminBranchBuilder, TheSectionInspectorRoutesCategoriesAndChoosesOutputs) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  const std::string bar = mock::BranchPlanSeed::station_id("heliopolis", "bar");
  const std::string kitchen = mock::BranchPlanSeed::station_id("heliopolis", "kitchen");
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::section, bar)));
  s.view.pump(2);
  QVariantMap panel = s.model->selected();
  const auto total = panel["categories"].toList().size();
  ASSERT_GE(total, 3);
  // Bar holds 2 of them: the select-all row is mixed, with "2 of N".
  EXPECT_EQ(panel["allState"].toString(), "mixed");
  EXPECT_EQ(panel["allDetail"].toString(), QStringLiteral("2 of %1").arg(total));
  // Kitchen's category reads where it is.
  bool in_kitchen = false;
  for (const QVariant& c : panel["categories"].toList()) in_kitchen = in_kitchen || c.toMap()["detail"].toString() == "In Kitchen";
  EXPECT_TRUE(in_kitchen);
  // Outputs: the screen first, then the kitchen printers.
  QStringList outputs;
  for (const QVariant& o : panel["outputRows"].toList()) outputs << o.toMap()["label"].toString() + "/" + o.toMap()["detail"].toString();
  EXPECT_EQ(outputs, (QStringList{"Kitchen screen/Kitchen screen", "Bar printer/Kitchen printer", "Kitchen printer/Kitchen printer"}));
  EXPECT_TRUE(item_shown(s.view, "bb-cooking"));
  EXPECT_TRUE(item_shown(s.view, "bb-is-default"));
  EXPECT_FALSE(item_shown(s.view, "bb-make-default"));
  EXPECT_FALSE(item_shown(s.view, "bb-item-overrides"));

  // Select all: every category here, none left in Kitchen; then none anywhere.
  press_item(s.view, s.view.find("bb-select-all"));
  EXPECT_EQ(static_cast<qsizetype>(s.model->plan()->section(bar)->category_ids.size()), total);
  EXPECT_TRUE(s.model->plan()->section(kitchen)->category_ids.empty());
  EXPECT_EQ(s.model->selected()["allState"].toString(), "checked");
  press_item(s.view, s.view.find("bb-select-all"));
  EXPECT_TRUE(s.model->plan()->section(bar)->category_ids.empty());
  EXPECT_TRUE(s.model->plan()->section(kitchen)->category_ids.empty());
  EXPECT_EQ(s.model->selected()["allState"].toString(), "unchecked");
  s.model->undo();
  EXPECT_EQ(static_cast<qsizetype>(s.model->plan()->section(bar)->category_ids.size()), total) << "one step each";

  // An output row adds the link at the end and takes it away again.
  press_item(s.view, s.view.find("bb-output-2"));
  EXPECT_EQ(s.model->plan()->section(bar)->printer_ids.back(), mock::BranchPlanSeed::printer_id("kitchen"));
  press_item(s.view, s.view.find("bb-output-0"));
  EXPECT_TRUE(s.model->plan()->section(bar)->screen_ids.empty());

  // The other section: no cooking warning, a "make default" button.
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::section, kitchen)));
  s.view.pump(2);
  EXPECT_FALSE(item_shown(s.view, "bb-cooking"));
  ASSERT_TRUE(item_shown(s.view, "bb-make-default"));
  QMetaObject::invokeMethod(s.view.find("bb-make-default"), "clicked");
  s.view.pump(2);
  EXPECT_TRUE(s.model->plan()->section(kitchen)->is_default);
  EXPECT_FALSE(s.model->plan()->section(bar)->is_default);
}

TEST(AdminBranchBuilder, ItemRoutingIsOneLinkAwayWhenItemsOverrideTheSections) {
  BuilderScreen s("zamalek");
  ASSERT_TRUE(s.model && s.model->plan());
  std::vector<std::string> went;
  s.world.container->notifier(routerLocationProvider).set_navigator(&went, [&](const std::string& to) { went.push_back(to); });
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::section, mock::BranchPlanSeed::station_id("zamalek", "kitchen"))));
  s.view.pump(2);
  EXPECT_EQ(s.model->selected()["itemOverrides"].toString(), "1 item goes elsewhere by its own routing.");
  ASSERT_TRUE(item_shown(s.view, "bb-item-routing"));
  // Locked, the link still works.
  QMetaObject::invokeMethod(s.view.find("bb-item-routing"), "clicked");
  s.view.pump(2);
  EXPECT_EQ(went, std::vector<std::string>{"/settings/kitchen-routing"});
  s.world.container->notifier(routerLocationProvider).clear_navigator(&went);
}

TEST(AdminBranchBuilder, DefaultPrinterNamesAreSavedInTheServicesWordsAfterALanguageSwitch) {
  for (const std::string first : {"en", "ar"}) {
    BuilderScreen s("heliopolis", first);
    ASSERT_TRUE(s.model && s.model->plan());
    s.model->setEditing(true);
    s.model->select(QString::fromStdString(key_of(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"))));
    s.model->setName("Front till");
    ASSERT_TRUE(s.model->dirty());
    // The other language: the edits stay, and the untouched printers are no change.
    s.world.container->notifier(localeProvider).set(first == "en" ? "ar" : "en");
    s.world.clock.run_pending();
    s.view.pump(4);
    ASSERT_TRUE(s.model->dirty());
    const QVariantList rows = s.model->review()["rows"].toList();
    ASSERT_EQ(rows.size(), 1) << first;
    EXPECT_EQ(rows[0].toMap()["names"].toString(), "Front till") << first;
    s.model->save();
    s.settle();
    s.view.pump(4);
    EXPECT_FALSE(s.model->dirty()) << first;
    // The service holds its own words for the printers nobody renamed.
    std::set<std::string> stored;
    const std::string branch = mock::MockSeed::branch_id_of("heliopolis");
    for (const mock::Row& r : s.world.db->table("branch_printers").view()) {
      if (mock::text_of(r, "branch_id") == branch) stored.insert(std::string(mock::text_of(r, "name").value_or("")));
    }
    EXPECT_EQ(stored, (std::set<std::string>{"Receipt printer", "Bar printer", "Kitchen printer"})) << first;
  }
}

TEST(AdminBranchBuilder, TheCanvasPaintsTheGridCardsAndLinks) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas && s.model && s.model->plan());
  s.canvas->setSize(QSizeF(400, 300));
  s.canvas->setView(1, 300, -20);  // the Bar section (340, 0) and its screen (680, 0)
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    s.canvas->paint(&p);
  }
  const QColor background = s.canvas->property("backgroundColor").value<QColor>();
  const QColor surface = s.canvas->property("surfaceColor").value<QColor>();
  const QColor primary = s.canvas->property("primaryColor").value<QColor>();
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
  };
  // Between grid lines, on the empty canvas.
  EXPECT_TRUE(near(image.pixelColor(20, 280), background)) << image.pixelColor(20, 280).name().toStdString();
  // Inside the Bar card, away from its text.
  EXPECT_TRUE(near(image.pixelColor(40 + 200, 20 + 90), surface)) << image.pixelColor(240, 110).name().toStdString();
  // On the shows link, halfway between the section and the screen.
  const auto route = layout::route_between({"s", 340, 0, 216, 104}, {"d", 680, 0, 216, 76});
  const int mx = static_cast<int>(std::lround(route.mid.x - 300)), my = static_cast<int>(std::lround(route.mid.y + 20));
  bool on_link = false;
  for (int dy = -1; dy <= 1; ++dy) on_link = on_link || near(image.pixelColor(mx, my + dy), primary);
  EXPECT_TRUE(on_link) << image.pixelColor(mx, my).name().toStdString();
  EXPECT_TRUE(image.save(shots_dir() + "/builder-canvas-pixels.png"));
}

// A card's outline is one canvas unit wide, so it zooms with the card: a
// pixel at the fitted size, three at three times that.
TEST(AdminBranchBuilder, ACardsOutlineZoomsWithTheCanvas) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas && s.model && s.model->plan());
  s.canvas->setSize(QSizeF(400, 300));
  auto paint = [&] {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    s.canvas->paint(&p);
    return image;
  };
  // The cards near the Bar section at three times their size, as they look.
  s.canvas->setView(3, 300, -10);
  EXPECT_TRUE(paint().save(shots_dir() + "/builder-cards-zoomed.png"));
  // A border of its own colour, told apart from the card and the canvas.
  s.canvas->setProperty("borderColor", QColor(255, 0, 0));
  for (const double zoom : {1.0, 3.0}) {
    SCOPED_TRACE(zoom);
    // The Bar section spans x 340 to 556; its right edge stands 40 units in
    // from the left, clear of the grid lines at every 50.
    s.canvas->setView(zoom, 516, -10);
    const QImage image = paint();
    // 85 units down the card, under its texts and marks.
    const int y = static_cast<int>(std::lround(95 * zoom));
    const int edge = static_cast<int>(std::lround(40 * zoom));
    double ink = 0;  // the outline's coverage across the edge, in pixels
    for (int x = edge - static_cast<int>(8 * zoom); x < edge + 8 * zoom; ++x) {
      const QColor c = image.pixelColor(x, y);
      ink += std::max(0, c.red() - std::max(c.green(), c.blue())) / 255.0;
    }
    EXPECT_NEAR(ink, zoom, 0.6);
  }
}

TEST(AdminBranchBuilder, SetupCodesAreForSavedSlotsAndWorkWhileLocked) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  ASSERT_TRUE(s.model->saved());
  s.model->select(QString::fromStdString(key_of(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"))));
  s.view.pump(2);
  ASSERT_FALSE(s.model->editing());
  ASSERT_TRUE(item_shown(s.view, "bb-get-code"));
  EXPECT_FALSE(item_shown(s.view, "bb-save-for-code"));
  QMetaObject::invokeMethod(s.view.find("bb-get-code"), "clicked");
  s.settle();
  s.view.pump(4);
  ASSERT_TRUE(item_shown(s.view, "bb-slot-code"));
  EXPECT_FALSE(item_shown(s.view, "bb-get-code")) << "one code per showing";
  EXPECT_EQ(s.view.find("bb-code-text")->property("text").toString(), s.model->issuedCode());
  EXPECT_FALSE(s.model->issuedExpiry().isEmpty());
  EXPECT_FALSE(s.model->canUndo()) << "a code is no edit";
  // A slot only in the draft: the note, and nothing is asked for.
  s.model->setEditing(true);
  s.model->addPiece("pos");
  s.view.pump(2);
  EXPECT_TRUE(item_shown(s.view, "bb-save-for-code"));
  EXPECT_FALSE(item_shown(s.view, "bb-get-code"));
  EXPECT_FALSE(item_shown(s.view, "bb-slot-code"));
  const size_t codes = s.world.db->table("activation_codes").view().size();
  s.model->issueSetupCode();
  s.view.pump(4);
  EXPECT_EQ(s.world.db->table("activation_codes").view().size(), codes);
}

// Pointer input on the canvas at a point given in the plan's world (the view
// is set to scale 1 with the world's (-40, -40) at the canvas's corner).
struct CanvasPointer {
  BuilderScreen& s;
  QPointF at(double wx, double wy) const {
    return s.canvas->mapToScene(QPointF((wx - s.canvas->originX()) * s.canvas->viewScale(),
                                        (wy - s.canvas->originY()) * s.canvas->viewScale()));
  }
  void send(QEvent::Type type, QPointF scene, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    QQuickWindow* w = s.canvas->window();
    QMouseEvent e(type, scene, scene, w->mapToGlobal(scene), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
  }
  // Press at one world point, move through the others (in world points as
  // they were at the press), release at the last.
  void drag(std::vector<QPointF> world, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    std::vector<QPointF> scene;
    for (const QPointF& p : world) scene.push_back(at(p.x(), p.y()));
    send(QEvent::MouseButtonPress, scene.front(), button, button, mods);
    for (size_t i = 1; i < scene.size(); ++i) send(QEvent::MouseMove, scene[i], Qt::NoButton, button, mods);
    send(QEvent::MouseButtonRelease, scene.back(), button, Qt::NoButton, mods);
    s.view.pump(2);
  }
  void click(double wx, double wy, Qt::KeyboardModifiers mods = Qt::NoModifier) { drag({{wx, wy}}, mods); }
  void wheel(double wx, double wy, int dy, Qt::KeyboardModifiers mods) {
    const QPointF scene = at(wx, wy);
    QQuickWindow* w = s.canvas->window();
    QWheelEvent e(scene, w->mapToGlobal(scene), QPoint(), QPoint(0, dy), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    s.view.pump(2);
  }
};

TEST(AdminBranchBuilder, TheCanvasSelectsDragsLinksAndZoomsByPointer) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas && s.model && s.model->plan());
  s.canvas->setView(1, -40, -40);
  s.view.pump(2);
  CanvasPointer ptr{s};
  const std::string counter_id = mock::BranchPlanSeed::slot_id("counter"), screen_id = mock::BranchPlanSeed::slot_id("screen");
  const std::string counter = key_of(layout::PieceKind::device, counter_id);
  const std::string kitchen = mock::BranchPlanSeed::station_id("heliopolis", "kitchen");
  auto counter_at = [&] {
    const auto* d = s.model->plan()->device(counter_id);
    return QPointF(d->x, d->y);
  };

  // Locked: a press and drag on a card selects it and pans; ports take nothing.
  ptr.drag({{108, 38}, {128, 48}, {148, 58}});
  EXPECT_EQ(s.model->selection(), std::set<std::string>{counter});
  EXPECT_EQ(counter_at(), QPointF(0, 0));
  EXPECT_DOUBLE_EQ(s.canvas->originX(), -80);
  s.canvas->setView(1, -40, -40);
  ptr.drag({{556, 222}, {790, 38}});
  EXPECT_TRUE(s.model->plan()->section(kitchen)->screen_ids.empty());
  // A right-button press does nothing.
  s.model->clearSelection();
  ptr.drag({{108, 38}}, Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(s.model->selection().empty());

  s.model->setEditing(true);
  s.view.pump(2);
  s.canvas->setView(1, -40, -40);
  // A drag lands on the 10-unit grid, Alt in whole units; one undo step each.
  const struct {
    Qt::KeyboardModifiers mods;
    QPointF to;
  } drags[] = {{Qt::NoModifier, {10, 10}}, {Qt::AltModifier, {13, 7}}};
  for (const auto& d : drags) {
    ptr.drag({{108, 38}, {112, 40}, {121, 45}}, d.mods);
    EXPECT_EQ(counter_at(), d.to);
    s.model->undo();
    EXPECT_EQ(counter_at(), QPointF(0, 0));
  }
  // Shift takes a selected piece out of the selection and moves nothing.
  s.model->select(QString::fromStdString(counter));
  ptr.drag({{108, 38}, {140, 60}}, Qt::ShiftModifier);
  EXPECT_TRUE(s.model->selection().empty());
  EXPECT_EQ(counter_at(), QPointF(0, 0));

  // From the Kitchen section's port (middle of its right edge) to the screen: a shows link.
  ptr.drag({{556 + 10, 232 - 8}, {700, 100}, {790, 38}});
  EXPECT_EQ(s.model->plan()->section(kitchen)->screen_ids, std::vector<std::string>{screen_id});
  // From the till's port to a section: no such link, a toast says so.
  const auto before = s.model->plan();
  ptr.drag({{216, 38}, {448, 232}});
  EXPECT_EQ(s.model->plan(), before);
  QAbstractItemModel* toasts = s.view.harness.engine().singletonInstance<QAbstractItemModel*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_TRUE(toasts);
  EXPECT_GE(toasts->rowCount(), 1);

  // Clicking on a line selects it: its pill names the kind and removes it.
  const auto route = layout::route_between({"s", 340, 180, 216, 104}, {"d", 680, 0, 216, 76});
  ptr.click(route.mid.x, route.mid.y + 3);
  ASSERT_TRUE(s.model->linkSelected());
  s.view.pump(2);
  ASSERT_TRUE(item_shown(s.view, "bb-link-pill"));
  EXPECT_EQ(s.canvas->pillLabel(), "Shows on");
  QMetaObject::invokeMethod(s.view.find("bb-remove-link"), "clicked");
  s.view.pump(2);
  EXPECT_TRUE(s.model->plan()->section(kitchen)->screen_ids.empty());
  EXPECT_FALSE(item_shown(s.view, "bb-link-pill"));

  // Each card has a focusable stand-in that announces it; focusing one chooses it.
  const std::string receipt = key_of(layout::PieceKind::printer, mock::BranchPlanSeed::printer_id("receipt"));
  QQuickItem* stand_in = s.view.find(QString::fromStdString("bb-card-" + receipt));
  ASSERT_TRUE(stand_in);
  EXPECT_EQ(stand_in->property("card").toMap()["label"].toString(), "Receipt printer, Receipt printer, 192.168.1.40");
  stand_in->forceActiveFocus();
  s.view.pump(2);
  EXPECT_EQ(s.model->selection(), std::set<std::string>{receipt});

  // Ctrl with the wheel zooms about the pointer (a notch up: by e); the wheel alone pans.
  s.canvas->setView(1, -40, -40);
  const QPointF anchor_before = ptr.at(300, 300);
  ptr.wheel(300, 300, 120, Qt::ControlModifier);
  EXPECT_NEAR(s.canvas->viewScale(), std::exp(1.0), 1e-9);
  EXPECT_NEAR(ptr.at(300, 300).x(), anchor_before.x(), 1e-6);
  ptr.wheel(300, 300, 120 * 3, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(s.canvas->viewScale(), BuilderCanvas::kMaxScale);
  s.canvas->setView(1, -40, -40);
  ptr.wheel(300, 300, -120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(s.canvas->originY(), 60);
  EXPECT_DOUBLE_EQ(s.canvas->viewScale(), 1);
}

// The chosen link is that link, not a place in the list: a link that comes to
// stand before it (a new till's receipt printer) leaves it chosen, and removing
// the choice removes it, not its neighbour.
TEST(AdminBranchBuilder, TheChosenLinkStaysChosenWhenOthersComeBeforeIt) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  s.model->setEditing(true);
  s.model->addPiece("pos");
  s.view.pump(2);
  ASSERT_EQ(s.model->selection().size(), 1u);
  const std::string till = *s.model->selection().begin();
  const auto before = layout::links_of(*s.model->plan());
  ASSERT_GE(before.size(), 2u);
  const layout::PlanLink chosen = before.back();
  s.model->selectLink(static_cast<int>(before.size() - 1));
  ASSERT_TRUE(s.model->linkSelected());
  // The new till prints on the plan's receipt printer: a receipt link, listed first.
  std::string receipt;
  for (const auto& p : s.model->plan()->printers) {
    if (p.role == "receipt") receipt = layout::piece_key(layout::PieceKind::printer, p.id);
  }
  ASSERT_FALSE(receipt.empty());
  ASSERT_TRUE(s.model->link(QString::fromStdString(till), QString::fromStdString(receipt)));
  s.view.pump(2);
  const auto after = layout::links_of(*s.model->plan());
  ASSERT_EQ(after.size(), before.size() + 1);
  ASSERT_TRUE(s.model->selected_link());
  EXPECT_EQ(after[*s.model->selected_link()], chosen);
  s.model->unlinkSelected();
  s.view.pump(2);
  const auto left = layout::links_of(*s.model->plan());
  EXPECT_EQ(std::find(left.begin(), left.end(), chosen), left.end());
  EXPECT_EQ(left.size(), before.size());
}

// A link whose press is taken from the canvas (a touch the page's scrolling
// claims) ends there: a later release anywhere links nothing.
TEST(AdminBranchBuilder, ALinkWhosePressIsTakenAwayLinksNothing) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas && s.model && s.model->plan());
  s.model->setEditing(true);
  s.view.pump(2);
  s.canvas->setView(1, -40, -40);
  s.view.pump(2);
  CanvasPointer ptr{s};
  const std::string kitchen = mock::BranchPlanSeed::station_id("heliopolis", "kitchen");
  ASSERT_TRUE(s.model->plan()->section(kitchen)->screen_ids.empty());
  // From the Kitchen section's port towards the screen, as the pointer walk above.
  ptr.send(QEvent::MouseButtonPress, ptr.at(556 + 10, 232 - 8), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  ptr.send(QEvent::MouseMove, ptr.at(700, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  s.canvas->ungrabMouse();
  ptr.send(QEvent::MouseMove, ptr.at(790, 38), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  ptr.send(QEvent::MouseButtonRelease, ptr.at(790, 38), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  s.view.pump(2);
  EXPECT_TRUE(s.model->plan()->section(kitchen)->screen_ids.empty());
  EXPECT_FALSE(s.model->canUndo());
  // No rubber band is left behind: the cursor is the canvas's hand again.
  EXPECT_EQ(s.canvas->cursor().shape(), Qt::OpenHandCursor);
  // The canvas is free again: the same gesture, whole, links.
  ptr.drag({{556 + 10, 232 - 8}, {700, 100}, {790, 38}});
  EXPECT_EQ(s.model->plan()->section(kitchen)->screen_ids.size(), 1u);
}

// The lock is a toggle: read as one, on while open, under one name that says
// it edits the branch setup whatever its face says, and filled in the primary
// colour while editing (outlined while locked).
TEST(AdminBranchBuilder, TheLockReadsAsAToggleAndIsFilledWhileOpen) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.model && s.model->plan());
  QQuickItem* lock = s.view.find("bb-lock");
  ASSERT_TRUE(lock);
  const auto colour = [&](const char* role) { return s.view.theme()->property(role).value<QColor>(); };
  const auto reads = [&](bool on) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(lock);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::CheckBox);
    EXPECT_TRUE(read->state().checkable);
    EXPECT_EQ(static_cast<bool>(read->state().checked), on);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "Edit the branch setup");
  };
  EXPECT_TRUE(lock->property("announceChecked").toBool());
  EXPECT_FALSE(lock->property("checked").toBool());
  EXPECT_EQ(lock->property("foreground").value<QColor>(), colour("textPrimary"));
  reads(false);
  press_item(s.view, lock);
  EXPECT_TRUE(s.model->editing());
  EXPECT_TRUE(lock->property("checked").toBool());
  EXPECT_EQ(lock->property("foreground").value<QColor>(), colour("onPrimary"));
  reads(true);
  press_item(s.view, lock);
  EXPECT_FALSE(s.model->editing());
  EXPECT_FALSE(lock->property("checked").toBool());
  reads(false);
}

TEST(AdminBranchBuilder, TwoFingersZoomAboutTheirMidpoint) {
  BuilderScreen s("heliopolis");
  ASSERT_TRUE(s.canvas && s.model && s.model->plan());
  s.canvas->setView(1, -40, -40);
  s.view.pump(2);
  QQuickWindow* w = s.canvas->window();
  ASSERT_TRUE(w);
  // The window lays its items out, and hands them the touch moves it gathered,
  // when it makes a frame: the test waits for the next one, however late a
  // loaded machine makes it, before it places the fingers and after each move.
  auto next_frame = [&] {
    bool framed = false;
    const QMetaObject::Connection c = QObject::connect(w, &QQuickWindow::afterAnimating, w, [&] { framed = true; });
    w->update();
    const bool done = palvo::testing::wait_until([&] { return framed; });
    QObject::disconnect(c);
    return done;
  };
  ASSERT_TRUE(next_frame());
  ASSERT_TRUE(s.canvas->isVisible() && s.canvas->width() > 300 && s.canvas->height() > 250);
  // The test owns the device (Qt leaves it registered, never deleted); it goes with the test.
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  const QPointF mid = s.canvas->mapToScene(QPointF(300, 250));
  // The pinch is recognised as soon as the two fingers move at all (the first
  // finger stops panning): the world point under the midpoint when it starts is
  // the one that stays put.
  QPointF world_before;
  bool pinched = false;
  QObject::connect(s.canvas, &BuilderCanvas::pinchingChanged, s.canvas, [&] {
    if (!s.canvas->pinching()) return;
    pinched = true;
    world_before = QPointF(s.canvas->originX(), s.canvas->originY()) + QPointF(300, 250) / s.canvas->viewScale();
  });
  auto at = [&](double dx) { return QPoint(static_cast<int>(mid.x() + dx), static_cast<int>(mid.y())); };
  QTest::touchEvent(w, touch).press(0, at(-40), w).press(1, at(40), w);
  s.view.pump(1);
  QTest::touchEvent(w, touch).move(0, at(-41), w).move(1, at(41), w);
  ASSERT_TRUE(next_frame());
  s.view.pump(1);
  EXPECT_TRUE(s.canvas->pinching()) << "a one-pixel spread already pinches";
  for (int step = 1; step <= 8; ++step) {
    QTest::touchEvent(w, touch).move(0, at(-40 - step * 10), w).move(1, at(40 + step * 10), w);
    ASSERT_TRUE(next_frame());
    s.view.pump(1);
  }
  QTest::touchEvent(w, touch).release(0, at(-120), w).release(1, at(120), w);
  s.view.pump(2);
  ASSERT_TRUE(pinched);
  EXPECT_FALSE(s.canvas->pinching());
  EXPECT_GT(s.canvas->viewScale(), 1.5);
  // The world point under the fingers' midpoint stays under it.
  const QPointF under = QPointF(s.canvas->originX(), s.canvas->originY()) + QPointF(300, 250) / s.canvas->viewScale();
  EXPECT_NEAR(under.x(), world_before.x(), 2.0);
  EXPECT_NEAR(under.y(), world_before.y(), 2.0);
}

// The saved versions open as the kit's panels do: a dialog named as the
// button that opened it, the keyboard in it, with its close mark, which
// closes it and gives the keyboard back to the button.
TEST(AdminBranchBuilder, TheVersionsPanelIsANamedDialogWithItsCloseMark) {
  for (const std::string lang : {"en", "ar"}) {
    BuilderScreen s("heliopolis", lang);
    ASSERT_TRUE(s.model && s.model->saved());
    QQuickWindow* w = s.view.harness.window();
    QQuickItem* button = s.view.find("bb-history");
    ASSERT_TRUE(button && button->isEnabled());
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Space);
    s.view.pump();
    auto* history = s.view.root->findChild<QObject*>("bb-history-menu");
    ASSERT_TRUE(history && history->property("opened").toBool());
    auto* panel = history->property("background").value<QQuickItem*>();
    ASSERT_TRUE(panel && panel->parentItem());
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(panel->parentItem());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->role(), QAccessible::Dialog) << lang;
    ASSERT_FALSE(button->property("text").toString().isEmpty());
    EXPECT_EQ(frame->text(QAccessible::Name), button->property("text").toString()) << lang;
    QQuickItem* inside = w->activeFocusItem();
    EXPECT_TRUE(inside && panel->parentItem()->isAncestorOf(inside)) << lang << ": the keyboard is not in the panel";
    QQuickItem* mark = palvo::testing::find_item(w->contentItem(), "bb-history-close");
    ASSERT_TRUE(mark && mark->isVisible()) << lang;
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(mark);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->role(), QAccessible::Button);
    EXPECT_FALSE(reading->text(QAccessible::Name).isEmpty());
    // At the panel's end, in its header.
    const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QRectF at = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
    EXPECT_TRUE(box.contains(at)) << lang;
    if (lang == "ar") EXPECT_LT(at.left() - box.left(), 24) << "the mark stands at the reading end";
    else EXPECT_LT(box.right() - at.right(), 24) << "the mark stands at the reading end";
    mark->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Space);
    s.view.pump(4);
    EXPECT_FALSE(history->property("visible").toBool()) << lang;
    EXPECT_EQ(w->activeFocusItem(), button) << lang << ": the keyboard is not back on the button";
  }
}

TEST(AdminBranchBuilder, ScreenshotsOfTheBuilderInspectorsAndReview) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      BuilderScreen s("heliopolis", lang);
      ASSERT_TRUE(s.model && s.model->plan());
      s.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      s.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-" + tag + ".png"));
      // The saved versions, when the branch has any, with their saving times.
      if (s.model->saved()) {
        QObject* history = s.view.root->findChild<QObject*>("bb-history-menu");
        ASSERT_TRUE(history);
        QMetaObject::invokeMethod(history, "open");
        s.view.pump();
        EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-history-" + tag + ".png"));
        QMetaObject::invokeMethod(history, "close");
        s.view.pump();
      }
      s.model->setEditing(true);
      s.view.pump();
      // The add menu draws its panel under every row it lists.
      {
        QObject* add = s.view.root->findChild<QObject*>("bb-add-menu");
        ASSERT_TRUE(add);
        QMetaObject::invokeMethod(add, "open");
        s.view.pump();
        auto* panel = add->property("background").value<QQuickItem*>();
        ASSERT_TRUE(panel);
        QQuickItem* lastRow = palvo::testing::find_item(s.view.harness.window()->contentItem(), "bb-add-kitchenPrinter");
        ASSERT_TRUE(lastRow);
        const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        const QRectF row = lastRow->mapRectToScene(QRectF(0, 0, lastRow->width(), lastRow->height()));
        EXPECT_TRUE(box.contains(row)) << "panel " << box.width() << "x" << box.height();
        // It opens under its trigger, at the reading start.
        QQuickItem* trigger = s.view.find("bb-add");
        ASSERT_TRUE(trigger);
        const QRectF under = trigger->mapRectToScene(QRectF(0, 0, trigger->width(), trigger->height()));
        if (lang == "ar") {
          EXPECT_NEAR(box.right(), under.right(), 8.0);
        } else {
          EXPECT_NEAR(box.left(), under.left(), 8.0);
        }
        EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-add-" + tag + ".png"));
        QMetaObject::invokeMethod(add, "close");
        s.view.pump();
      }
      const std::pair<const char*, std::string> pieces[] = {
          {"device", layout::piece_key(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("counter"))},
          {"printer", layout::piece_key(layout::PieceKind::printer, mock::BranchPlanSeed::printer_id("bar"))},
          {"section", layout::piece_key(layout::PieceKind::section, mock::BranchPlanSeed::station_id("heliopolis", "bar"))}};
      for (const auto& [name, key] : pieces) {
        s.model->select(QString::fromStdString(key));
        s.view.pump();
        EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-" + name + "-" + tag + ".png"));
        if (std::string(name) != "section") continue;
        // The default section says so from the reading start, as its hint does.
        QQuickItem* box = s.view.find("bb-default-box");
        QQuickItem* words = s.view.find("bb-is-default-text");
        ASSERT_TRUE(box && words && words->isVisible());
        const QRectF b = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const QRectF t = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
        if (lang == "ar") {
          EXPECT_LT(b.right() - t.right(), 40.0);
        } else {
          EXPECT_LT(t.left() - b.left(), 40.0);
        }
      }
      // Two pieces chosen, then back to the Bar section.
      s.model->select(QString::fromStdString(pieces[0].second));
      s.model->select(QString::fromStdString(pieces[1].second), true);
      s.view.pump();
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-many-" + tag + ".png"));
      s.model->select(QString::fromStdString(pieces[2].second));
      // Remove the busy Bar section and review.
      s.model->removeSelection();
      s.view.pump();
      // The checks it raises read whole, beside their mark at the reading start.
      {
        QQuickItem* row = s.view.find("bb-problem-0");
        QQuickItem* words = s.view.find("bb-problem-text-0");
        ASSERT_TRUE(row && words);
        const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const QRectF t = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
        EXPECT_GT(t.width(), r.width() / 2);
        EXPECT_GE(t.left(), r.left() - 1);
        EXPECT_LE(t.right(), r.right() + 1);
        if (lang == "ar") {
          EXPECT_GT(r.right() - t.right(), 16.0) << "the mark stands at the right, before the words";
        } else {
          EXPECT_GT(t.left() - r.left(), 16.0);
        }
      }
      // The review is made the first time it is wanted.
      EXPECT_FALSE(s.view.root->findChild<QObject*>("bb-review"));
      QVariant made;
      QMetaObject::invokeMethod(s.view.find("adminBranchSetupPage"), "reviewDialog", Q_RETURN_ARG(QVariant, made));
      auto* review = made.value<QObject*>();
      ASSERT_TRUE(review);
      EXPECT_EQ(review->objectName(), "bb-review");
      QMetaObject::invokeMethod(review, "open");
      s.view.pump();
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-review-" + tag + ".png"));
      auto* busy = review->findChild<QQuickItem*>("bb-review-busy");
      ASSERT_TRUE(busy);
      EXPECT_TRUE(busy->isVisible());
      auto* save = review->findChild<QQuickItem*>("bb-review-save");
      ASSERT_TRUE(save);
      EXPECT_FALSE(save->isEnabled());
      // The routing row's arrow points from the saved mode to the new one as the line reads.
      auto* arrow = review->findChild<QQuickItem*>("bb-review-arrow");
      ASSERT_TRUE(arrow);
      EXPECT_EQ(arrow->property("name").toString(), lang == "ar" ? "arrow-left" : "arrow-right");
      QMetaObject::invokeMethod(review, "close");
      // The question before unsaved edits are dropped.
      QMetaObject::invokeMethod(s.view.find("adminBranchSetupPage"), "leaveQuestion", Q_RETURN_ARG(QVariant, made));
      auto* leave = made.value<QObject*>();
      ASSERT_TRUE(leave);
      QMetaObject::invokeMethod(leave, "ask", Q_ARG(QVariant, true));
      s.view.pump();
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-leave-" + tag + ".png"));
    }
  }
}

TEST(AdminBranchBuilder, NarrowScreenshotsOfANewSlotAndAKitchenScreen) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      BuilderScreen s("heliopolis", lang, {}, 600);
      ASSERT_TRUE(s.model && s.model->plan());
      s.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      s.model->setEditing(true);
      s.model->addPiece("pos");
      s.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      // Under the canvas on a narrow window.
      QQuickItem* inspector = s.view.find("bb-inspector");
      ASSERT_TRUE(inspector && inspector->isVisible());
      EXPECT_GT(inspector->mapToScene(QPointF(0, 0)).y(), s.canvas->mapToScene(QPointF(0, s.canvas->height())).y());
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-narrow-new-till-" + tag + ".png"));
      s.model->select(QString::fromStdString(key_of(layout::PieceKind::device, mock::BranchPlanSeed::slot_id("screen"))));
      s.view.pump();
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-narrow-screen-" + tag + ".png"));
    }
  }
}

// With unsaved edits the action bar holds its most: the unsaved words, the
// zoom, the versions, the lock, discard and save. At the widths people use it
// every one stands inside the page, none over another or over the title.
TEST(AdminBranchBuilder, TheActionBarFitsTheNarrowWidthsWithItsWords) {
  for (const int width : {640, 1024, 1280}) {
    for (const std::string lang : {"en", "ar"}) {
      BuilderScreen s("heliopolis", lang, {}, width);
      ASSERT_TRUE(s.model && s.model->plan());
      s.model->setEditing(true);
      s.model->addPiece("pos");
      s.view.pump();
      ASSERT_TRUE(s.model->dirty());
      const QString tag = QStringLiteral("%1-%2").arg(width).arg(QString::fromStdString(lang));
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-actions-" + tag + ".png"));
      QQuickItem* unsaved = s.view.find("bb-unsaved");
      ASSERT_TRUE(unsaved && unsaved->isVisible()) << tag.toStdString();
      EXPECT_FALSE(text_of(unsaved).isEmpty()) << tag.toStdString() << ": the marker says it in words";
      std::vector<std::pair<const char*, QRectF>> boxes;
      for (const char* name : {"bb-title", "bb-unsaved", "bb-zoom-out", "bb-fit", "bb-zoom-in", "bb-history", "bb-lock", "bb-discard", "bb-fix-first"}) {
        QQuickItem* item = s.view.find(name);
        ASSERT_TRUE(item && item->isVisible()) << name << " " << tag.toStdString();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(box.left(), 0) << name << " " << tag.toStdString();
        EXPECT_LE(box.right(), width) << name << " " << tag.toStdString();
        for (const auto& [other, seen] : boxes) EXPECT_FALSE(box.intersects(seen)) << name << " over " << other << " " << tag.toStdString();
        boxes.emplace_back(name, box);
      }
      // The counts stand 12 in from the canvas's end and bottom edges.
      QQuickItem* counts = s.view.find("bb-counts");
      ASSERT_TRUE(counts && counts->isVisible());
      const QRectF frame = s.canvas->parentItem()->mapRectToScene(
          QRectF(0, 0, s.canvas->parentItem()->width(), s.canvas->parentItem()->height()));
      const QRectF at = counts->mapRectToScene(QRectF(0, 0, counts->width(), counts->height()));
      EXPECT_DOUBLE_EQ(lang == "ar" ? at.left() - frame.left() : frame.right() - at.right(), 12) << tag.toStdString();
      // Card details in the secondary text colour.
      EXPECT_EQ(s.canvas->property("secondaryColor").value<QColor>(), s.view.theme()->property("textSecondary").value<QColor>());
    }
  }
}

// Under 1280 the canvas takes 45% of the window's height and the whole
// inspector stands under it, the page scrolling over both; from 1280 the card
// fills the page but never stands under 60% of the window's height.
TEST(AdminBranchBuilder, TheNarrowPageScrollsWholeAndTheWideCardKeepsItsHeight) {
  for (const std::string lang : {"en", "ar"}) {
    BuilderScreen s("heliopolis", lang, {}, 1024, 700);
    ASSERT_TRUE(s.model && s.model->plan());
    auto* scroller = qobject_cast<QQuickItem*>(s.view.find("bb-scroller"));
    QQuickItem* inspector = s.view.find("bb-inspector");
    ASSERT_TRUE(scroller && inspector);
    EXPECT_EQ(s.canvas->parentItem()->height(), std::round(700 * 0.45));
    EXPECT_DOUBLE_EQ(inspector->height(), inspector->property("bodyHeight").toDouble()) << "the inspector shows all it holds";
    const double content = scroller->property("contentHeight").toDouble();
    ASSERT_GT(content, scroller->height());
    EXPECT_TRUE(scroller->property("interactive").toBool());
    const QString tag = QString::fromStdString(lang);
    EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-1024-" + tag + ".png"));
    // Scrolled to its end, the inspector's last line is in the window.
    scroller->setProperty("contentY", content - scroller->height());
    s.view.pump();
    const double bottom = inspector->mapToScene(QPointF(0, inspector->height())).y();
    EXPECT_LE(bottom, scroller->mapToScene(QPointF(0, scroller->height())).y() + 1);
    EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-1024-end-" + tag + ".png"));
  }
  // A short wide window: the card stands 60% of it high, and the page scrolls.
  BuilderScreen wide("heliopolis", "en", {}, 1440, 320);
  ASSERT_TRUE(wide.model && wide.model->plan());
  QQuickItem* card = wide.view.find("bb-card");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->height(), 192);
  // The canvas fills the card inside its one-pixel frame, the inspector beside it.
  EXPECT_EQ(wide.canvas->parentItem()->height(), card->height() - 2);
  QQuickItem* beside = wide.view.find("bb-inspector");
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->width(), 340);
  EXPECT_EQ(beside->height(), card->height() - 2);
  auto* scroller = wide.view.find("bb-scroller");
  EXPECT_GT(scroller->property("contentHeight").toDouble(), scroller->height());
  // A tall window: the card takes what the page leaves, and nothing scrolls.
  BuilderScreen tall("heliopolis", "en", {}, 1440, 1000);
  ASSERT_TRUE(tall.model && tall.model->plan());
  auto* tall_scroller = tall.view.find("bb-scroller");
  EXPECT_DOUBLE_EQ(tall_scroller->property("contentHeight").toDouble(), tall_scroller->height());
  EXPECT_FALSE(tall_scroller->property("interactive").toBool());
}

// With unsaved edits the header's actions and the frame's refresh keep to the
// title's line, in the window and clear of one another.
TEST(AdminBranchBuilder, UnsavedEditsKeepTheRefreshBesideTheActions) {
  for (const int width : {1280, 1440}) {
    for (const std::string lang : {"en", "ar"}) {
      BuilderScreen s("heliopolis", lang, {}, width, 860, true);
      ASSERT_TRUE(s.model && s.model->plan());
      s.model->setEditing(true);
      s.model->addPiece("pos");
      s.view.pump();
      ASSERT_TRUE(s.model->dirty());
      const std::string tag = std::to_string(width) + "-" + lang;
      EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-unsaved-" + QString::fromStdString(tag) + ".png"));
      QQuickItem* refresh = s.view.find("pageRefresh");
      ASSERT_TRUE(refresh && refresh->isVisible()) << tag;
      const QRectF lock = [&] {
        QQuickItem* i = s.view.find("bb-lock");
        return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
      }();
      std::vector<std::pair<const char*, QRectF>> boxes;
      for (const char* name : {"bb-title", "pageSubtitle", "bb-unsaved", "bb-history", "bb-lock", "bb-discard", "bb-fix-first", "pageRefresh"}) {
        QQuickItem* item = s.view.find(name);
        ASSERT_TRUE(item && item->isVisible()) << name << " " << tag;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(box.left(), 0) << name << " " << tag;
        EXPECT_LE(box.right(), width) << name << " " << tag;
        for (const auto& [other, seen] : boxes) EXPECT_FALSE(box.intersects(seen)) << name << " over " << other << " " << tag;
        boxes.emplace_back(name, box);
      }
      const QRectF at = boxes.back().second;
      EXPECT_NEAR(at.center().y(), lock.center().y(), 1) << tag << ": the refresh stands on the actions' line";
    }
  }
}

// At 1440 × 900, beside the open sidebar, a page's subtitle shows whole under
// its title, wrapping where the title's line leaves it no room (beside the
// actions of Branch setup while editing, past the 640 it may take on
// Devices), never cut: every line inside its box, clear of the actions and
// of what the page shows under the header.
void expect_subtitle_whole(app::testing::PageView& view, const QString& shot, const std::string& tag) {
  QQuickItem* subtitle = view.find("pageSubtitle");
  ASSERT_TRUE(subtitle && subtitle->isVisible()) << tag;
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + shot + ".png"));
  EXPECT_FALSE(subtitle->property("truncated").toBool()) << tag << ": the subtitle is cut";
  EXPECT_LE(subtitle->property("contentWidth").toDouble(), subtitle->width() + 0.5) << tag;
  EXPECT_LE(subtitle->property("contentHeight").toDouble(), subtitle->height() + 0.5) << tag;
  const QRectF box = subtitle->mapRectToScene(QRectF(0, 0, subtitle->width(), subtitle->height()));
  const QRectF window(QPointF(0, 0), QSizeF(view.harness.window()->size()));
  EXPECT_TRUE(window.contains(box)) << tag;
  if (QQuickItem* actions = view.find("pageActions"); actions && actions->isVisible()) {
    EXPECT_FALSE(box.intersects(actions->mapRectToScene(QRectF(0, 0, actions->width(), actions->height()))))
        << tag << ": the subtitle runs under the actions";
  }
  QQuickItem* header = view.find("pageHeader");
  ASSERT_TRUE(header) << tag;
  EXPECT_LE(box.bottom(), header->mapRectToScene(QRectF(0, 0, header->width(), header->height())).bottom() + 0.5)
      << tag << ": the subtitle runs out of its header";
}

TEST(AdminPageHeaders, SubtitlesShowWholeBesideTheSidebarAt1440By900) {
  const std::string refresher =
      "QtObject { id: refresher; property bool busy: false\n"
      "  function register(i) {} function unregister(i) {} function refresh() {} function go() {} }\n";
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      const std::string tag = std::string(dark ? "dark-" : "light-") + lang;
      {
        AdminWorld w(lang);
        AdminView view(w);
        const std::string body = "DashOverlayMirroring {}\n" + refresher +
                                 "Item { anchors.fill: parent; anchors.leftMargin: 256; property var dashPageRefresh: refresher\n"
                                 "  AdminDevicesPage { anchors.fill: parent } }";
        ASSERT_TRUE(view.PageView::load(
            AdminView::surface("import Palvo.Kit\nimport Palvo.Admin", QByteArray::fromStdString(body)), 1440, 900));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        ASSERT_TRUE(devices_of_zamalek(view));
        view.pump();
        expect_subtitle_whole(view, QString::fromStdString("subtitle-devices-" + tag), "devices " + tag);
      }
      {
        BuilderScreen s("heliopolis", lang, {}, 1440, 900, true);
        ASSERT_TRUE(s.model && s.model->plan());
        s.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        s.model->setEditing(true);
        s.view.pump();
        expect_subtitle_whole(s.view, QString::fromStdString("subtitle-builder-editing-" + tag), "builder editing " + tag);
        s.model->addPiece("pos");
        s.view.pump();
        ASSERT_TRUE(s.model->dirty());
        expect_subtitle_whole(s.view, QString::fromStdString("subtitle-builder-unsaved-" + tag), "builder unsaved " + tag);
      }
    }
  }
}

TEST(AdminBranchBuilder, SetupPickerScreenshots) {
  for (const std::string lang : {"en", "ar"}) {
    BuilderScreen s("maadi", lang, empty_maadi);
    ASSERT_TRUE(s.model && s.model->empty());
    EXPECT_TRUE(s.view.harness.save_png(shots_dir() + "/builder-setup-" + QString::fromStdString(lang) + ".png"));
  }
}

// A new account refused for what was typed says why at each field (the fields
// read their messages once before, so Create seemed to do nothing).
TEST(AdminUserDialogPage, ARefusedAccountSaysWhyAtItsFields) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    AdminWorld w(lang);
    AdminView view(w);
    ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin",
                                             "DashOverlayMirroring {} AdminUserDialog { objectName: \"userDialog\" }"),
                          1280, 900));
    QObject* dialog = view.root->findChild<QObject*>("userDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    view.pump();
    auto* form = dialog->findChild<UserDialogModel*>();
    ASSERT_TRUE(form);
    const auto error_at = [&](const char* input) {
      QQuickItem* item = palvo::testing::find_item(view.harness.window()->contentItem(), input);
      while (item && !item->property("error").isValid()) item = item->parentItem();
      return item ? item->property("error").toString() : QStringLiteral("<no field>");
    };
    EXPECT_TRUE(error_at("user-name").isEmpty());
    form->setRole("org_admin");
    form->setPin("12");
    form->setEmail("bademail");
    form->setPassword("");
    form->save();
    view.pump();
    for (const char* input : {"user-name", "user-pin", "user-email", "user-password"}) {
      EXPECT_FALSE(error_at(input).isEmpty()) << input;
    }
    form->setName("Youssef Adel");
    view.pump();
    EXPECT_EQ(error_at("user-name"), form->errorOf("name")) << "the message follows the form";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/user-dialog-refused-light-" + lang + ".png"));
    view.theme()->setMode(design::Theme::Mode::Dark);
    view.pump();
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/user-dialog-refused-dark-" + lang + ".png"));
  }
}

// A person's phone is taken as typed: its box marks no text of it as wrong,
// since the dialog saves it all the same.
TEST(AdminUserDialogPage, ThePhoneBoxMarksNothingTheDialogSaves) {
  AdminWorld w("en");
  AdminView view(w);
  ASSERT_TRUE(view.load(AdminView::surface("import Palvo.Kit\nimport Palvo.Admin",
                                           "DashOverlayMirroring {} AdminUserDialog { objectName: \"userDialog\" }"),
                        1280, 900));
  QObject* dialog = view.root->findChild<QObject*>("userDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  auto* form = dialog->findChild<UserDialogModel*>();
  ASSERT_TRUE(form);
  QQuickItem* phone = palvo::testing::find_item(view.harness.window()->contentItem(), "user-phone");
  ASSERT_TRUE(phone);
  for (const char* typed : {"ext. 12", "0100 123 4567 (home)"}) {
    SCOPED_TRACE(typed);
    form->setPhone(QString::fromUtf8(typed));
    view.pump();
    EXPECT_TRUE(form->errorOf("phone").isEmpty());
    EXPECT_FALSE(phone->property("refused").toBool()) << "the box is marked wrong for what the dialog saves";
  }
}

}  // namespace
}  // namespace palvo::app::admin
