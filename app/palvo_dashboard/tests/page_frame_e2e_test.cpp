// The page frame in the running program, as the owner meets it against the
// local demo service: a routed page comes back scrolled where it was left,
// and its header stands in the insets the window's width gives (32 from
// 1024, 24 from 640, else 16; at the start edge, the right in Arabic).

#include "frame_walk.h"
#include "running_app.h"

#include "palvo/app/mock/demo_service.h"

#include <QQuickItem>
#include <QQuickWindow>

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

}  // namespace
}  // namespace palvo::app
