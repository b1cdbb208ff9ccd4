// The financial report end to end, offscreen: the real boot and corelink
// against the local demo service on a free port, the shell's QML over the
// booted container. Sign in, open the financial report, look at the ledger by
// margin, set a margin target, switch to a branch, export the ledger and read
// the workbook back. Only the save panel is stood in for.

#include "financial/profitability_model.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/platform.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using Json = palvo::json::Value;

constexpr const char* kOwner = "mona@nile-roasters.example";

struct Running : testing::ExportingApp {
  bool boot(const std::string& base_url) { return ExportingApp::boot(base_url, 1440, 900); }
};

TEST(FinancialEndToEnd, FromTheLedgerToTheExportedWorkbook) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));

  app.shell()->navigate(QStringLiteral("/reports/financial"));
  ASSERT_TRUE(app.wait([&] { return app.control("financialReportPage") != nullptr; }))
      << app.shell()->location().toStdString();
  auto* fin = app.control("financialReportPage")->findChild<reports::ProfitabilityModel*>();
  ASSERT_TRUE(fin);
  ASSERT_TRUE(app.wait([&] { return fin->hasReport(); }));
  EXPECT_EQ(fin->targetPct(), 68.0);

  // The ledger comes ordered by margin, largest first, the rows without a cost last.
  ASSERT_GT(fin->shown().size(), 10u);
  std::optional<int64_t> last;
  for (const auto& row : fin->shown()) {
    if (!row.margin) continue;
    if (last) {
      EXPECT_LE(*row.margin, *last);
    }
    last = row.margin;
  }

  // The organisation's margin target, set from the target line's form, is the demo's.
  app.click("fin-target-trigger");
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* field = app.control("fin-target-org");
    return field && field->isVisible() && field->property("value").toString() == "68";
  }));
  QMetaObject::invokeMethod(app.control("fin-target-org"), "edited", Q_ARG(QString, QStringLiteral("70")));
  app.click("fin-target-save");
  ASSERT_TRUE(app.wait([&] { return fin->hasReport() && fin->targetPct() == 70.0; }));
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* field = app.control("fin-target-org");
    return !field || !field->isVisible();
  }));
  const bool stored = service.with_server([&](mock::MockServer& s) {
    mock::Row* row = s.db().table("insights_margin_targets").find("org:" + mock::SeedIds::cafe_org());
    return row != nullptr && mock::member(*row, "target_pct")->as_double() == 70.0;
  });
  EXPECT_TRUE(stored);

  // Zamalek has its own target.
  app.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  ASSERT_TRUE(app.wait([&] { return fin->hasReport() && fin->targetPct() == 72.0; }));

  // Only what needs attention, exported and read back.
  fin->setFlaggedOnly(true);
  ASSERT_GT(fin->shown().size(), 0u);
  const size_t exported = fin->shown().size();
  const std::string first_item = fin->shown().front().item_name;
  fin->exportLedger(false);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !fin->exporting(); }));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << app.save_panel.saved.front().toStdString();
  const QByteArray workbook = saved.readAll();
  EXPECT_TRUE(workbook.startsWith("PK"));
  std::vector<SheetData> sheets;
  bool read = false;
  app.container->read(exportGatewayProvider)->read_xlsx(workbook).on_complete(
      [&](const Future<std::vector<SheetData>>& f) {
        ASSERT_FALSE(f.has_error());
        sheets = f.get();
        read = true;
      });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_EQ(sheets.size(), 1u);
  size_t item_rows = 0;
  bool first_found = false;
  for (const auto& row : sheets[0].rows) {
    if (row.empty() || !row[0].is_string()) continue;
    first_found |= row[0].text() == first_item;
    // A ledger row has its sold count in the fourth cell.
    if (row.size() > 3 && row[3].is_number()) ++item_rows;
  }
  EXPECT_TRUE(first_found);
  EXPECT_GE(item_rows, exported);
}

}  // namespace
}  // namespace palvo::app
