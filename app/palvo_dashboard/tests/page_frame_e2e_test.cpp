// The page frame in the running program, as the owner meets it against the
// local demo service: a routed page comes back scrolled where it was left,
// and its header stands in the insets the window's width gives (32 from
// 1024, 24 from 640, else 16; at the start edge, the right in Arabic).

#include "frame_walk.h"
#include "running_app.h"

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/services/scope.h"

#include <QDir>
#include <QTest>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

bool boot_in(testing::RunningApp& app, const mock::DemoService& demo, const std::string& language) {
  return app.boot(demo.base_url(), [&](BootDeps& deps) {
    deps.preferred_languages = [language] { return std::vector<std::string>{language}; };
    deps.locale_name = [language] { return language == "ar" ? std::string("ar_EG") : std::string("en_US"); };
  }, 1300, 700) && app.wait([&] { return app.find("signInPage") != nullptr; });
}

// The shown controls under `root` that take a press (a kit control with a
// `semanticLabel`), with their places in the window.
void pressables_under(QQuickItem* root, std::vector<std::pair<QString, QRectF>>& out) {
  if (root == nullptr || !root->isVisible() || root->opacity() <= 0) return;
  if (root->metaObject()->indexOfProperty("semanticLabel") >= 0 && root->metaObject()->indexOfProperty("interactive") >= 0 &&
      root->width() > 0 && root->height() > 0)
    out.emplace_back(root->property("semanticLabel").toString(),
                     root->mapRectToScene(QRectF(0, 0, root->width(), root->height())));
  for (const auto children = root->childItems(); QQuickItem* child : children) pressables_under(child, out);
}

// The page scaffold of the page shown at `location`, once the shell has built
// the page for it.
QQuickItem* scaffold_at(testing::RunningApp& app, const std::string& location) {
  app.shell()->navigate(QString::fromStdString(location));
  QQuickItem* found = nullptr;
  app.wait([&] {
    auto* host = app.control(QStringLiteral("pageHost"));
    auto* page = host ? host->property("pageItem").value<QQuickItem*>() : nullptr;
    if (page == nullptr || host->property("builtLocation").toString().toStdString() != location) return false;
    found = testing::frame_detail::first_under(
        page, [](QQuickItem* item) { return testing::walk_detail::is_a(item, "DashPageScaffold"); });
    return found != nullptr;
  });
  return found;
}

// A page scrolled down, left for another and opened again, stands where it
// was left (the home page's own lower cards, the menu's cards, a report's
// ledger, a list of accounts, the ingredients, the orders).
TEST(PageFrameEndToEnd, APageComesBackScrolledWhereItWasLeft) {
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  testing::RunningApp app;
  ASSERT_TRUE(boot_in(app, *demo, "en"));
  app.sign_in(kOwner, demo->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
  for (const std::string location : {"/", "/menu/items", "/reports/financial", "/access/users", "/inventory/ingredients",
                                     "/orders"}) {
    SCOPED_TRACE(location);
    QQuickItem* page = scaffold_at(app, location);
    ASSERT_TRUE(page);
    // Once it holds more than a window's height.
    const auto room = [&](QQuickItem* p) { return p->property("contentHeight").toDouble() - p->height(); };
    ASSERT_TRUE(app.wait([&] { return room(page) > 150; })) << "the page is too short to scroll: " << room(page);
    // Well inside the page, also once its loading rows have given way to its rows.
    const double left_at = 120;
    page->setProperty("contentY", left_at);
    ASSERT_TRUE(scaffold_at(app, "/settings"));
    QQuickItem* again = scaffold_at(app, location);
    ASSERT_TRUE(again);

    EXPECT_TRUE(app.wait([&] { return again->property("contentY").toDouble() == left_at; }))
        << "it opened at " << again->property("contentY").toDouble() << ", left at " << left_at;
  }
}

// The header's title stands at the start edge, in the insets of the
// window's width, on pages of several areas, in both languages.
TEST(PageFrameEndToEnd, TheInsetsFollowTheWindowsWidthInBothLanguages) {
  for (const std::string language : {"en", "ar"}) {
    auto demo = testing::start_demo_now();
    ASSERT_TRUE(demo);
    testing::RunningApp app;
    ASSERT_TRUE(boot_in(app, *demo, language));
    app.sign_in(kOwner, demo->access_code());
    ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
    struct Width {
      int window;
      double side, top;
    };
    for (const Width w : {Width{1300, 32, 16}, Width{1000, 24, 12}, Width{700, 24, 12}, Width{600, 16, 12}}) {
      app.root->setWidth(w.window);
      app.harness.window()->resize(w.window, 700);
      for (const std::string location : {"/", "/menu/groups", "/reports/loyalty", "/branches", "/devices"}) {
        const std::string at = language + " " + std::to_string(w.window) + " " + location;
        QQuickItem* page = scaffold_at(app, location);
        ASSERT_TRUE(page) << at;
        QQuickItem* header = testing::frame_detail::first_under(
            page, [](QQuickItem* item) { return testing::walk_detail::is_a(item, "DashPageHeader"); });
        ASSERT_TRUE(header) << at;
        const bool rtl = language == "ar";
        EXPECT_TRUE(app.wait([&] {
          const QRectF box = header->mapRectToItem(page, QRectF(0, 0, header->width(), header->height()));
          return std::abs((rtl ? page->width() - box.right() : box.left()) - w.side) < 0.5 &&
                 std::abs(box.top() - w.top) < 0.5;
        })) << at << ": the header stands at " << header->mapToItem(page, QPointF(0, 0)).x() << " of " << page->width();
      }
    }
  }
}

// What covers what at 1440 × 900: a toast stands clear of the header's
// buttons and of the page header's, in both languages and both themes (the
// pictures are kept under toasts_over_headers/ to look at).
TEST(PageFrameEndToEnd, AToastLeavesTheHeadersButtonsInSight) {
  const QString dir = QStringLiteral("toasts_over_headers");
  QDir().mkpath(dir);
  for (const std::string language : {"en", "ar"}) {
    auto demo = testing::start_demo_now();
    ASSERT_TRUE(demo);
    testing::RunningApp app;
    ASSERT_TRUE(app.boot(demo->base_url(), [&](BootDeps& deps) {
      deps.preferred_languages = [language] { return std::vector<std::string>{language}; };
      deps.locale_name = [language] { return language == "ar" ? std::string("ar_EG") : std::string("en_US"); };
    }, 1440, 900) && app.wait([&] { return app.find("signInPage") != nullptr; }));
    app.sign_in(kOwner, demo->access_code());
    ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
    auto* toasts = app.harness.engine().singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
    ASSERT_TRUE(toasts);
    for (const std::string theme : {"light", "dark"}) {
      app.container->notifier(themePrefProvider).set(theme);
      for (const std::string location : {"/", "/customers", "/reports/financial", "/menu/items"}) {
        const std::string at = language + " " + theme + " " + location;
        QQuickItem* page = scaffold_at(app, location);
        ASSERT_TRUE(page) << at;
        QQuickItem* header = testing::frame_detail::first_under(
            page, [](QQuickItem* item) { return testing::walk_detail::is_a(item, "DashPageHeader"); });
        ASSERT_TRUE(header) << at;
        // Two toasts, one of two lines: the stack as tall as toasts come.
        QMetaObject::invokeMethod(toasts, "success", Q_ARG(QString, QStringLiteral("Customer added.")));
        QMetaObject::invokeMethod(toasts, "error", Q_ARG(QString, QStringLiteral("Could not save")),
                                  Q_ARG(QString, QStringLiteral("The name is taken by another customer of this branch.")));
        QQuickItem* column = nullptr;
        ASSERT_TRUE(app.wait([&] {
          column = app.find("toastColumn");
          return column != nullptr && column->isVisible() && column->height() > 60;
        })) << at;
        // Their entrance over (its slide down).
        QTest::qWait(400);
        std::vector<std::pair<QString, QRectF>> buttons;
        pressables_under(app.control(QStringLiteral("dashHeader")), buttons);
        pressables_under(header, buttons);
        ASSERT_FALSE(buttons.empty()) << at;
        const QRectF toast = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
        for (const auto& [name, box] : buttons)
          EXPECT_FALSE(toast.intersects(box)) << at << ": the toasts at " << toast.x() << "," << toast.y() << " "
                                              << toast.width() << "×" << toast.height() << " cover "
                                              << name.toStdString() << " at " << box.x() << "," << box.y();
        app.harness.save_png(dir + QStringLiteral("/%1-%2-%3.png")
                                       .arg(QString::fromStdString(language), QString::fromStdString(theme),
                                            QString::fromStdString(location == "/" ? "home" : location.substr(1))
                                                .replace(QLatin1Char('/'), QLatin1Char('-'))));
        for (int id = 0; id < 64; ++id) QMetaObject::invokeMethod(toasts, "dismiss", Q_ARG(int, id));
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app
