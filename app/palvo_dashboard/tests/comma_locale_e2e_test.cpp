// The owner's walk under a comma-decimal locale. The Qt application object sets
// the C library's locale from the environment (LC_ALL here names de_DE.UTF-8,
// made by the test command with localedef into the build folder), and every
// strtod or printf("%f") then reads or writes "1,5" for 1.5. On every page: each
// wait ends, no raw key shows, nothing is logged at warning level. On the
// pages that read decimal text: the loyalty programme's "pounds spent for one
// point" of 1.5 is taken and saved, a bundle's margin reads as a percent, and
// an amount under one pound keeps its sign. Every export a page offers (each
// export button as a workbook and as CSV, the payroll's lists, the staff
// reports' tables, the menu, the orders with every sheet, a payslip as a PDF)
// is made, saved and read back by readers of its own kind (export_readback.h):
// every number a number written with a point and without float noise, every
// date a date, every word a word, every sheet titled and subtitled.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"

#include "export_readback.h"
#include "page_walk.h"
#include "running_app.h"

#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/scope.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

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
  testing::ExportingApp app;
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

  // Every export of every page, made as a person makes it and read back.
  struct Exported {
    std::string where, what;
    testing::ReadBack back;
  };
  std::vector<Exported> exported;
  std::vector<std::string> nothing_saved;
  const Translator words = app.container->read(tProvider);
  // Columns that write the stored code as it is: a payment method's id, an
  // add-on's type and a ledger row's size and signals.
  const testing::ReadBackWords reading{QString::fromStdString(words("excel.generated")),
                                       {QString::fromStdString(words("settings.pm.id")),
                                        QString::fromStdString(words("menu.addonType")),
                                        QString::fromStdString(words("insights.columns.size")),
                                        QString::fromStdString(words("insights.columns.flags"))}};
  const QString generating = QString::fromStdString(words("excel.generating"));
  // PALVO_EXPORTS_DIR keeps a copy of every file made, to look at by hand.
  const QString keep = qEnvironmentVariable("PALVO_EXPORTS_DIR");
  auto* toasts = qobject_cast<QAbstractItemModel*>(
      app.harness.engine().singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts")));
  ASSERT_TRUE(toasts);
  const auto toast_role = [&](const char* name) {
    for (auto [r, n] : toasts->roleNames().asKeyValueRange())
      if (n == name) return r;
    return -1;
  };
  const int toast_id = toast_role("toastId"), toast_kind = toast_role("kind"), toast_title = toast_role("title");
  const auto toast_ids = [&] {
    std::set<int> ids;
    for (int i = 0; i < toasts->rowCount(); ++i) ids.insert(toasts->index(i, 0).data(toast_id).toInt());
    return ids;
  };
  // The words of a toast shown since `before` that tells an outcome (not the busy one).
  const auto outcome_told = [&](const std::set<int>& before) {
    constexpr int kLoading = 5;
    for (int i = 0; i < toasts->rowCount(); ++i) {
      const QModelIndex at = toasts->index(i, 0);
      const QString title = at.data(toast_title).toString();
      if (!before.count(at.data(toast_id).toInt()) && at.data(toast_kind).toInt() != kLoading && title != generating)
        return title;
    }
    return QString();
  };
  // Presses `press`, then reads back every file saved until the export ends
  // (in a file or in words). The orders' export opens its panel: every sheet
  // is chosen there and the panel run.
  const auto export_once = [&](const testing::WalkStop& stop, const std::string& what, const std::function<void()>& press) {
    const size_t saved_before = app.save_panel.saved.size();
    const std::set<int> before = toast_ids();
    press();
    QString told;
    bool ran = false;
    const bool ended = app.wait([&] {
      if (app.save_panel.saved.size() > saved_before) return true;
      if (QObject* panel = model_of(stop.page, "OrdersExportModel"); panel && !ran && panel->property("canRun").toBool()) {
        panel->setProperty("preset", QStringLiteral("custom"));
        for (const QVariant& g : panel->property("grains").toList())
          if (!g.toMap().value(QStringLiteral("ticked")).toBool())
            QMetaObject::invokeMethod(panel, "toggleGrain", Q_ARG(QString, g.toMap().value(QStringLiteral("id")).toString()));
        QMetaObject::invokeMethod(panel, "run");
        ran = true;
      }
      told = outcome_told(before);
      return !told.isEmpty() && !ran;
    });
    if (!ended) {
      QObject* panel = model_of(stop.page, "OrdersExportModel");
      ADD_FAILURE() << stop.where() << " " << what << ": the export never ended, in a file or in words"
                    << (panel ? (panel->property("canRun").toBool() ? " (its panel ran)" : " (its panel cannot run)") : "");
    }
    if (app.save_panel.saved.size() == saved_before) {
      nothing_saved.push_back(stop.where() + " " + what + ": " + told.toStdString());
      return;
    }
    for (size_t i = saved_before; i < app.save_panel.saved.size(); ++i) {
      const QString& file = app.save_panel.saved[i];
      if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + "/" + QFileInfo(file).fileName());
        QFile::copy(file, keep + "/" + QFileInfo(file).fileName());
      }
      testing::ReadBack back = testing::read_back(file, reading);
      EXPECT_TRUE(back.findings.isEmpty()) << stop.where() << " " << what << ": " << back.summary();
      exported.push_back({stop.where(), what, std::move(back)});
    }
  };
  // The export buttons a page shows, and the buttons of its own exports.
  const QStringList own_exports = {QStringLiteral("payrollPayLists"), QStringLiteral("payrollCsv"),
                                   QStringLiteral("menuExport")};
  const testing::WalkCheck exports = [&](const testing::WalkStop& stop) {
    if (!stop.page) return;
    std::vector<QPointer<QQuickItem>> buttons, own;
    testing::walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
      if (!testing::walk_detail::shown(item) || !item->isEnabled()) return;
      if (testing::walk_detail::is_a(item, "DashExportButton")) buttons.emplace_back(item);
      else if (own_exports.contains(item->objectName()) || item->objectName().startsWith(QStringLiteral("report-csv-")))
        own.emplace_back(item);
    });
    for (const auto& button : buttons) {
      const std::string name = button ? button->objectName().toStdString() : std::string();
      // The orders' export is of one branch: with every branch in scope, the first one is chosen, then every branch again.
      if (name == "ordersExport" && !app.container->read(scopeProvider).branch_id) {
        const auto branches = app.container->read(activeBranchesProvider);
        ASSERT_TRUE(branches && !branches->empty()) << stop.where();
        app.container->notifier(scopeProvider).set_branch(branches->front().id);
        ASSERT_TRUE(app.wait([&] { return app.container->read(scopeProvider).branch_id.has_value(); })) << stop.where();
        export_once(stop, "workbook " + name + " of " + branches->front().name,
                    [&] { QMetaObject::invokeMethod(button, "excel"); });
        app.container->notifier(scopeProvider).set_branch(std::nullopt);
        app.wait([&] { return !app.container->read(scopeProvider).branch_id.has_value(); });
        continue;
      }
      if (button) export_once(stop, "workbook " + name, [&] { QMetaObject::invokeMethod(button, "excel"); });
      if (button && button->property("csv").toBool())
        export_once(stop, "CSV " + name, [&] { QMetaObject::invokeMethod(button, "csvRequested"); });
    }
    for (const auto& button : own)
      if (button) export_once(stop, button->objectName().toStdString(), [&] { QMetaObject::invokeMethod(button, "clicked"); });
    // A payslip, as the document a person saves.
    if (QObject* payroll = model_of(stop.page, "PayrollPageModel"); payroll && stop.tab.isEmpty()) {
      auto* slips = payroll->property("slips").value<QAbstractItemModel*>();
      ASSERT_TRUE(slips) << stop.where();
      int id = -1;
      for (auto [r, n] : slips->roleNames().asKeyValueRange())
        if (n == "id") id = r;
      if (app.wait([&] { return slips->rowCount() > 0; }) && id >= 0) {
        const QString employee = slips->index(0, 0).data(id).toString();
        export_once(stop, "payslip", [&] { QMetaObject::invokeMethod(payroll, "savePayslip", Q_ARG(QString, employee)); });
      } else {
        ADD_FAILURE() << stop.where() << ": no payslip to save";
      }
    }
  };

  // The texts of a raw key's shape a person is meant to read, as the page walk has them.
  const std::vector<testing::AllowedKeyShape> meant = {
      {QRegularExpression(QStringLiteral("^v[0-9]+(\\.[0-9]+)+$")), QString()},
      {QRegularExpression(QStringLiteral(".")), QStringLiteral("flagCapabilityAsSent")},
  };
  PageWalk walk(app, "owner/de_DE");
  walk.walk(walk.reachable_locations(),
            {testing::ends_every_wait(), testing::shows_no_raw_key(meant), testing::logs_no_warning(warnings), numbers,
             exports});
  std::cout << "[walk] owner/de_DE: " << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
  for (const Exported& e : exported) std::cout << "[export] " << e.where << " " << e.what << ": " << e.back.summary() << "\n";
  for (const std::string& n : nothing_saved) std::cout << "[export] " << n << " (nothing saved)\n";
  std::cout << std::flush;
  // Each kind of file was made and read.
  for (const char* kind : {"xlsx", "csv", "pdf"})
    EXPECT_TRUE(std::any_of(exported.begin(), exported.end(), [&](const Exported& e) { return e.back.kind == kind; }))
        << "no " << kind << " was exported";
  EXPECT_TRUE(loyalty_seen) << "the walk never reached /settings/loyalty";
  EXPECT_TRUE(bundles_seen) << "the walk never reached /reports/bundles";
}

}  // namespace
}  // namespace palvo::app
