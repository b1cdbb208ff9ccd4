// The owner's walk under a comma-decimal locale. The Qt application object sets
// the C library's locale from the environment (LC_ALL here names de_DE.UTF-8,
// made by the test command with localedef into the build folder), and every
// strtod or printf("%f") then reads or writes "1,5" for 1.5. On every page: each
// wait ends, no raw key shows, nothing is logged at warning level. On the
// pages that read decimal text: the loyalty programme's "pounds spent for one
// point" of 1.5 is taken and saved, a bundle's margin reads as a percent, and
// an amount under one pound keeps its sign.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"

#include "page_walk.h"
#include "running_app.h"

#include <QAbstractItemModel>
#include <QRegularExpression>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

namespace palvo::app {
namespace {

using testing::LoggedWarnings;
using testing::PageWalk;

// The object of the stop's page whose C++ class is `name` (without its namespace).
QObject* model_of(QQuickItem* page, const char* name) {
  if (page == nullptr) return nullptr;
  for (QObject* o : page->findChildren<QObject*>()) {
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    if (cls == QLatin1StringView(name) || cls.endsWith(QStringLiteral("::") + QLatin1StringView(name))) return o;
  }
  return nullptr;
}

// Under the locale the run asks for, the C library writes a comma for a point;
// otherwise the run proves nothing and says so.
TEST(CommaLocale, TheLocaleIsInForce) {
  const char* all = std::getenv("LC_ALL");
  const char* path = std::getenv("LOCPATH");
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string point = std::localeconv()->decimal_point;
  ASSERT_EQ(point, ",") << "the comma-decimal locale is not in force (LC_ALL=" << (all ? all : "(unset)")
                        << ", LOCPATH=" << (path ? path : "(unset)") << ", LC_NUMERIC=" << (numeric ? numeric : "?")
                        << "): the test command makes it with localedef, which needs the 'locales' package "
                           "(scripts/install-deps installs it)";
}

TEST(CommaLocale, TheOwnersWalkReadsAndWritesNumbersWithAPoint) {
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",") << "see CommaLocale.TheLocaleIsInForce";
  LoggedWarnings warnings;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()) && app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(mock::persona_email(mock::Persona::owner), service->access_code());
  ASSERT_TRUE(app.wait([&] {
    return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
  }));

  // Money of less than one pound below zero: the sign stays (it was lost when
  // the zero test read "0.50" with the locale and got 0).
  const DashFormat format = app.container->read(formatProvider);
  EXPECT_EQ(format.fmt_money(-50.0), "\u2212EGP 0.50");
  EXPECT_EQ(format.fmt_money(-1234567.0), "\u2212EGP 12,345.67");
  EXPECT_EQ(kit::KitFormats{}.money(-50), "\u2212EGP 0.50");
  EXPECT_EQ(kit::KitFormats::figure(1234.5, 2, 2), "1,234.50");

  bool loyalty_seen = false, bundles_seen = false;
  const testing::WalkCheck numbers = [&](const testing::WalkStop& stop) {
    if (!stop.tab.isEmpty()) return;
    if (stop.location == "/settings/loyalty") {
      loyalty_seen = true;
      QObject* program = model_of(stop.page, "LoyaltyProgramModel");
      ASSERT_TRUE(program) << stop.where();
      ASSERT_TRUE(app.wait([&] { return program->property("loaded").toBool(); })) << stop.where();
      const QVariantMap found = program->property("values").toMap();
      const QString before = found.value(QStringLiteral("earn_egp_per_point")).toString();
      const QString mode = found.value(QStringLiteral("mode")).toString();
      // The rate is read in the points mode (the demo's programme counts stamps).
      QMetaObject::invokeMethod(program, "setText", Q_ARG(QString, QStringLiteral("mode")), Q_ARG(QString, QStringLiteral("points")));
      QMetaObject::invokeMethod(program, "setText", Q_ARG(QString, QStringLiteral("earn_egp_per_point")),
                                Q_ARG(QString, QStringLiteral("1.5")));
      bool sent = false;
      QMetaObject::invokeMethod(program, "save", Q_RETURN_ARG(bool, sent));
      EXPECT_TRUE(program->property("errors").toMap().isEmpty())
          << stop.where() << ": " << program->property("errors").toMap().keys().join(u',').toStdString();
      ASSERT_TRUE(sent) << stop.where() << ": 1.5 pounds for a point was not taken";
      EXPECT_TRUE(app.wait([&] { return !program->property("edited").toBool(); })) << stop.where();
      // What the service stored (150 piastres), read back into the form.
      EXPECT_TRUE(app.wait([&] {
        return program->property("values").toMap().value(QStringLiteral("earn_egp_per_point")).toString() == u"1.5";
      })) << stop.where();
      // Left as it was found, for the pages after it.
      QMetaObject::invokeMethod(program, "setText", Q_ARG(QString, QStringLiteral("earn_egp_per_point")),
                                Q_ARG(QString, before));
      QMetaObject::invokeMethod(program, "setText", Q_ARG(QString, QStringLiteral("mode")), Q_ARG(QString, mode));
      QMetaObject::invokeMethod(program, "save", Q_RETURN_ARG(bool, sent));
      EXPECT_TRUE(app.wait([&] { return !program->property("edited").toBool(); })) << stop.where();
    }
    if (stop.location == "/reports/bundles") {
      bundles_seen = true;
      QObject* report = model_of(stop.page, "BundlesReportModel");
      ASSERT_TRUE(report) << stop.where();
      auto* rows = report->property("rows").value<QAbstractItemModel*>();
      ASSERT_TRUE(rows) << stop.where();
      ASSERT_TRUE(app.wait([&] { return rows->rowCount() > 0; })) << stop.where() << ": no bundle sold";
      int role = -1;
      for (auto [r, name] : rows->roleNames().asKeyValueRange())
        if (name == "margin") role = r;
      ASSERT_GE(role, 0) << stop.where();
      int percents = 0;
      for (int i = 0; i < rows->rowCount(); ++i)
        if (rows->data(rows->index(i, 0), role).toString().endsWith(u'%')) ++percents;
      EXPECT_GT(percents, 0) << stop.where() << ": every bundle margin reads \"—\"";
    }
  };

  // The texts of a raw key's shape a person is meant to read, as the page walk has them.
  const std::vector<testing::AllowedKeyShape> meant = {
      {QRegularExpression(QStringLiteral("^v[0-9]+(\\.[0-9]+)+$")), QString()},
      {QRegularExpression(QStringLiteral(".")), QStringLiteral("flagCapabilityAsSent")},
  };
  PageWalk walk(app, "owner/de_DE");
  walk.walk(walk.reachable_locations(),
            {testing::ends_every_wait(), testing::shows_no_raw_key(meant), testing::logs_no_warning(warnings), numbers});
  std::cout << "[walk] owner/de_DE: " << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
  EXPECT_TRUE(loyalty_seen) << "the walk never reached /settings/loyalty";
  EXPECT_TRUE(bundles_seen) << "the walk never reached /reports/bundles";
}

}  // namespace
}  // namespace palvo::app
