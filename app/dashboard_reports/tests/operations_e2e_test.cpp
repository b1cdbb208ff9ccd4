// The operations report end to end, offscreen: the real boot and corelink
// against the local demo service. Open the report, look at the items and the
// waiters, switch to a branch, export the tellers as CSV and read the file
// back; leave a menu item out of the items-sold count. Only the save panel is
// stood in for.

#include "operations/exclude_model.h"
#include "operations/export_model.h"
#include "operations/items_model.h"
#include "operations/tables_model.h"
#include "operations/overview_model.h"
#include "operations/staff_model.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/platform.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app::ops_e2e {

struct Running : testing::ExportingApp {
  bool boot(const std::string& base_url) { return ExportingApp::boot(base_url, 1440, 900); }
};

TEST(OperationsEndToEnd, FromTheRankingsToTheExportedFile) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));

  app.shell()->navigate(QStringLiteral("/reports/operations"));
  ASSERT_TRUE(app.wait([&] { return app.control("operationsReportPage") != nullptr; }))
      << app.shell()->location().toStdString();
  QQuickItem* page = app.control("operationsReportPage");
  // The report opens on the tables: how every branch's tables were used.
  ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-tables") != nullptr; }));
  auto* tables = app.control("ops-tab-tables")->findChild<reports::OpsTablesModel*>();
  ASSERT_TRUE(tables);
  ASSERT_TRUE(app.wait([&] { return tables->rows()->count() > 0; }));
  EXPECT_FALSE(tables->failed());
  // A table's sheet: with every branch in scope it asks for a branch first.
  const QVariant first_table = QVariant(tables->rows()->get(0));
  QMetaObject::invokeMethod(app.control("ops-tab-tables"), "openTable", Q_ARG(QVariant, first_table));
  auto* sheet = app.control("ops-tab-tables")->findChild<reports::OpsTableSheetModel*>("opsTableSheetModel");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(app.wait([&] { return sheet->state() == "pickBranch"; })) << sheet->state().toStdString();
  QMetaObject::invokeMethod(app.control("ops-tab-tables")->findChild<QObject*>("opsTableSheet"), "close");
  // Then the overview of the organisation's sales.
  page->setProperty("tab", QStringLiteral("overview"));
  ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-overview") != nullptr; }));
  auto* overview = app.control("ops-tab-overview")->findChild<reports::OpsOverviewModel*>();
  ASSERT_TRUE(overview);
  ASSERT_TRUE(app.wait([&] { return overview->hasReport(); }));
  EXPECT_FALSE(overview->payments().isEmpty());

  // One menu item left out of the items-sold count through the card's filter, then taken back.
  QQuickItem* trigger = app.control("ops-exclude-trigger");
  ASSERT_TRUE(trigger);
  QMetaObject::invokeMethod(trigger, "activated");
  reports::OpsExcludeModel* exclude = nullptr;
  ASSERT_TRUE(app.wait([&] {
    exclude = app.control("ops-tab-overview")->findChild<reports::OpsExcludeModel*>();
    return exclude && !exclude->items().isEmpty();
  }));
  exclude->toggle(exclude->items()[0].toMap().value("id").toString());
  ASSERT_TRUE(app.wait([&] { return overview->excludedCount() == 1 && !overview->excludedCaption().isEmpty(); }));
  ASSERT_TRUE(app.wait([&] { return overview->hasReport() && overview->status() == ViewModel::Status::Ready; }));
  exclude->clear();
  ASSERT_TRUE(app.wait([&] { return overview->excludedCount() == 0; }));

  page->setProperty("tab", QStringLiteral("items"));
  ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-items") != nullptr; }));
  auto* items = app.control("ops-tab-items")->findChild<reports::OpsItemsModel*>();
  ASSERT_TRUE(items);
  ASSERT_TRUE(app.wait([&] { return items->hasItems() && items->hasAddons(); }));
  EXPECT_GT(items->items()->count(), 5);

  page->setProperty("tab", QStringLiteral("waiters"));
  ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-waiters") != nullptr; }));
  auto* waiters = app.control("ops-tab-waiters")->findChild<reports::OpsStaffModel*>();
  ASSERT_TRUE(waiters);
  ASSERT_TRUE(app.wait([&] { return waiters->hasList(); }));
  EXPECT_GT(waiters->rows()->count(), 2);
  EXPECT_FALSE(waiters->coverage().isEmpty());

  // One branch's tellers, exported as CSV and read back.
  app.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  page->setProperty("tab", QStringLiteral("tellers"));
  ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-tellers") != nullptr; }));
  auto* tellers = app.control("ops-tab-tellers")->findChild<reports::OpsStaffModel*>();
  ASSERT_TRUE(tellers);
  ASSERT_TRUE(app.wait([&] { return tellers->hasList() && tellers->branchId() != ""; }));
  const QString first = tellers->rows()->get(0).value("name").toString();
  auto* exporter = page->findChild<reports::OpsExportModel*>();
  ASSERT_TRUE(exporter);
  exporter->exportTab(QStringLiteral("tellers"), true);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !exporter->exporting(); }));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << app.save_panel.saved.front().toStdString();
  EXPECT_TRUE(app.save_panel.saved.front().contains("Palvo-Analytics-tellers"));
  const QString csv = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(csv.contains(first)) << csv.left(400).toStdString();
  // The header, then one line a teller (no line break after the last).
  EXPECT_EQ(csv.count(QStringLiteral("\r\n")), tellers->rows()->count())
      << csv.left(400).toStdString();
}

}  // namespace palvo::app::ops_e2e
