// The orders and tills end to end, offscreen: the real boot and corelink
// against the local demo service on a free port, the shell over the booted
// container. Sign in, open Orders, narrow to a branch and a day, open an
// order, void it with a reason and see the figures move; open Tills, open a
// till, add a cash movement, close it with a counted amount and read the
// difference and the till report; export the orders and read the workbook
// back. Only the save panel is stood in for.

#include <QPointer>

#include "orders/orders_models.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/platform.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/wait.h"
#include "tills/tills_models.h"

#include "export_readback.h"
#include "running_app.h"

#include <QFile>
#include <QProcess>
#include <QQuickItem>

#include <algorithm>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using Json = palvo::json::Value;

constexpr const char* kOwner = "mona@nile-roasters.example";

struct Running : testing::ExportingApp {
};

std::optional<Json> row_of(mock::DemoService& service, const std::string& table, const std::string& id) {
  return service.with_server([&](mock::MockServer& s) -> std::optional<Json> {
    const Json* row = s.db().table(table).find(id);
    return row ? std::optional<Json>(*row) : std::nullopt;
  });
}

TEST(SellEndToEnd, OrdersAndTillsFromSignInToTheWorkbook) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // Orders, for one branch and the demo's day.
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  app.container->notifier(scopeProvider).set_custom_range("2026-10-07T21:00:00.000Z", "2026-10-08T20:59:59.999Z");
  app.shell()->navigate("/orders");
  ASSERT_TRUE(app.wait([&] { return app.control("ordersPage") != nullptr; })) << app.shell()->location().toStdString();
  QQuickItem* page = app.control("ordersPage");
  auto* orders = page->findChild<sell::OrdersPageModel*>();
  ASSERT_TRUE(orders);
  ASSERT_TRUE(app.wait([&] { return orders->status() == ViewModel::Status::Ready && orders->rows()->count() > 0; }))
      << orders->errorText().toStdString();
  const int voided = orders->summary().value("voided").toInt();
  const int completed = orders->summary().value("completed").toInt();
  int pick = -1;
  for (int i = 0; i < orders->rows()->count() && pick < 0; ++i) {
    if (orders->rows()->get(i).value("status").toString() == "completed") pick = i;
  }
  ASSERT_GE(pick, 0);
  const QString id = orders->rows()->get(pick).value("id").toString();

  // The sheet opens from the address, with the order's lines; the page follows
  // its address and is not built again (what it read and any work on its way stay).
  const QPointer<QQuickItem> first_page = page;
  app.shell()->navigate("/orders?order=" + id);
  ASSERT_TRUE(app.wait([&] { return page->property("order").toString() == id; }));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(app.control("ordersPage"), first_page.data());
  auto* sheet = page->findChild<sell::OrderSheetModel*>();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(app.wait([&] { return sheet->orderId() == id && !sheet->lines().isEmpty(); }));
  ASSERT_TRUE(app.wait([&] { return app.control("order-sheet-void") != nullptr; }));
  app.click("order-sheet-void");
  auto* form = page->findChild<sell::VoidDialogModel*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return form->orderId() == id; }));
  form->setReason("wrong_order");
  form->setNote("Rang the wrong table");
  ASSERT_TRUE(app.wait([&] { return app.control("void-submit") != nullptr; }));
  app.click("void-submit");
  ASSERT_TRUE(app.wait([&] {
    return orders->summary().value("voided").toInt() == voided + 1 &&
           orders->summary().value("completed").toInt() == completed - 1;
  }));
  const auto stored = row_of(service, "orders", id.toStdString());
  ASSERT_TRUE(stored);
  EXPECT_EQ(mock::text_of(*stored, "void_reason"), std::optional<std::string>("wrong_order"));

  // Closing the sheet takes "order" out of the address.
  QObject* sheet_panel = page->findChild<QObject*>("orderSheet");
  ASSERT_TRUE(sheet_panel);
  QMetaObject::invokeMethod(sheet_panel, "close");
  ASSERT_TRUE(app.wait([&] { return app.shell()->location() == "/orders"; })) << app.shell()->location().toStdString();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(app.control("ordersPage"), first_page.data());
  ASSERT_TRUE(app.wait([&] { return orders->status() == ViewModel::Status::Ready && orders->rows()->count() > 0; }));

  // The export of the selection reads back with its five sheets; the page that
  // asked for it hears that it is done.
  const QPointer<sell::OrdersPageModel> exporting_page = orders;
  orders->exportTo("", "Zamalek/../orders\n");
  // Every order of the month into five sheets: slow on a busy machine.
  ASSERT_TRUE(palvo::testing::wait_until(
      [&] { return !exporting_page || (!app.save_panel.saved.empty() && !exporting_page->exporting()); },
      std::chrono::seconds(90)))
      << "exporting " << orders->exporting() << ", saved " << app.save_panel.saved.size();
  ASSERT_TRUE(exporting_page) << "the orders page went while it exported";
  EXPECT_FALSE(app.save_panel.saved.front().contains("/../"));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << app.save_panel.saved.front().toStdString();
  std::vector<SheetData> sheets;
  bool read = false;
  app.container->read(exportGatewayProvider)
      ->read_xlsx(saved.readAll())
      .on_complete([&](const Future<std::vector<SheetData>>& f) {
        ASSERT_FALSE(f.has_error());
        sheets = f.get();
        read = true;
      });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_EQ(sheets.size(), 5u);
  EXPECT_EQ(sheets[0].name, "Orders");
  EXPECT_EQ(sheets[4].name, "Stock used by ingredient");
  EXPECT_FALSE(sheets[4].rows.empty());
  EXPECT_GE(sheets[0].rows.size(), static_cast<size_t>(completed + voided));
  // The orders sheet's heading row carries every column, the void reason last.
  const auto heading = std::find_if(sheets[0].rows.begin(), sheets[0].rows.end(), [](const auto& row) {
    return !row.empty() && row.front().is_string() && row.front().text() == "#";
  });
  ASSERT_NE(heading, sheets[0].rows.end());
  ASSERT_GE(heading->size(), 17u);
  EXPECT_EQ((*heading)[16].text(), "Void reason");
  EXPECT_FALSE(sheets[2].rows.empty());

  // Tills: open one at Maadi, move cash, close it short and read its report.
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::maadi()));
  app.shell()->navigate("/tills");
  ASSERT_TRUE(app.wait([&] { return app.control("tillsPage") != nullptr; }));
  QQuickItem* tills_page = app.control("tillsPage");
  auto* tills = tills_page->findChild<sell::TillsPageModel*>();
  ASSERT_TRUE(tills);
  ASSERT_TRUE(app.wait([&] { return tills->status() == ViewModel::Status::Ready && tills->canOpen(); }));
  app.click("open-till");
  auto* open = tills_page->findChild<sell::OpenTillModel*>();
  ASSERT_TRUE(open);
  ASSERT_TRUE(app.wait([&] { return !open->amount().isEmpty(); }));
  open->setAmount("1000");
  if (open->needsReason()) open->setReason("Float from the safe");
  QString till;
  QObject::connect(open, &sell::OpenTillModel::opened, [&](const QString& t) { till = t; });
  app.click("open-till-submit");
  ASSERT_TRUE(app.wait([&] { return !till.isEmpty(); }));

  auto* move = tills_page->findChild<sell::CashMovementModel*>();
  ASSERT_TRUE(move);
  move->setTillId(till);
  move->setDirection("out");
  move->setAmount("20");
  move->setNote("Milk");
  bool moved = false;
  QObject::connect(move, &sell::CashMovementModel::added, [&] { moved = true; });
  move->submit();
  ASSERT_TRUE(app.wait([&] { return moved; }));

  auto* close = tills_page->findChild<sell::CloseTillModel*>();
  ASSERT_TRUE(close);
  close->setTillId(till);
  ASSERT_TRUE(app.wait([&] { return !close->expected().isEmpty(); }));
  close->setCounted("975");
  EXPECT_EQ(close->variance_piastres(), std::optional<int64_t>(-500));
  bool closed = false;
  QObject::connect(close, &sell::CloseTillModel::closed, [&] { closed = true; });
  close->submit();
  ASSERT_TRUE(app.wait([&] { return closed; }));
  const auto done = row_of(service, "tills", till.toStdString());
  ASSERT_TRUE(done);
  EXPECT_EQ(mock::int_of(*done, "cash_discrepancy"), -500);
  auto* report = tills_page->findChild<sell::TillReportModel*>();
  ASSERT_TRUE(report);
  tills->setReportTill(till);
  ASSERT_TRUE(app.wait([&] { return !report->sections().isEmpty(); }));

  // The listed tills read back from their workbook, the short one among them.
  ASSERT_TRUE(app.wait([&] { return tills->canExport(); }));
  const size_t saved_before = app.save_panel.saved.size();
  tills->exportTo("Maadi\ttills");
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() > saved_before && !tills->exporting(); }));
  QFile till_book(app.save_panel.saved.back());
  ASSERT_TRUE(till_book.open(QIODevice::ReadOnly));
  std::vector<SheetData> till_sheets;
  bool till_read = false;
  app.container->read(exportGatewayProvider)
      ->read_xlsx(till_book.readAll())
      .on_complete([&](const Future<std::vector<SheetData>>& f) {
        ASSERT_FALSE(f.has_error());
        till_sheets = f.get();
        till_read = true;
      });
  ASSERT_TRUE(app.wait([&] { return till_read; }));
  ASSERT_EQ(till_sheets.size(), 1u);
  EXPECT_GE(till_sheets[0].rows.size(), static_cast<size_t>(tills->figures().value("total").toInt()));

  // Read as a spreadsheet reads it, each column's cells are of the kind its
  // table gives: the opening a date, the cash figures numbers, the rest words
  // (the flag's mark and the count of differing checks among them); an
  // absent value an empty cell.
  const QString book = app.save_panel.saved.back();
  const testing::ReadBack back =
      testing::read_back(book, {.generated = QString::fromStdString(app.container->read(tProvider).text("excel.generated", ""))});
  EXPECT_TRUE(back.findings.empty()) << back.summary();
  QProcess reader;
  reader.start(testing::readback_detail::system_python(), {testing::readback_detail::reader_script(), book});
  ASSERT_TRUE(reader.waitForFinished(120'000) && reader.exitCode() == 0) << reader.readAllStandardError().toStdString();
  const auto read_book = json::parse(reader.readAllStandardOutput().toStdString());
  ASSERT_TRUE(read_book.ok());
  const auto& rows = read_book.value().find("sheets")->items().front().find("rows")->items();
  const Translator& words = app.container->read(tProvider);
  struct Column {
    const char* heading;
    const char* kind;  // openpyxl's: "d" a date, "n" a number, "s" text
    bool always;       // never an empty cell
  };
  const Column columns[] = {{"tills.opened", "d", true},          {"tills.teller", "s", true},
                            {"tills.device", "s", false},         {"common.status", "s", true},
                            {"tills.openingCash", "n", true},     {"tills.closingCash", "n", false},
                            {"tills.discrepancy", "n", false},    {"tills.flagged", "s", false},
                            {"tills.reconciliation.title", "s", false}};
  // The headings stand in row 7, the tills from row 8.
  ASSERT_GT(rows.size(), 8u);
  const auto& heads = rows[6].items();
  ASSERT_GE(heads.size(), std::size(columns));
  int data = 0;
  for (size_t r = 7; r < rows.size(); ++r) {
    const auto& cells = rows[r].items();
    ++data;
    for (size_t c = 0; c < std::size(columns); ++c) {
      SCOPED_TRACE(std::string(columns[c].heading) + " in row " + std::to_string(r + 1));
      const Json* cell = c < cells.size() && cells[c].is_object() ? &cells[c] : nullptr;
      if (cell == nullptr) {
        EXPECT_FALSE(columns[c].always) << "an empty cell";
        continue;
      }
      EXPECT_EQ(cell->find("t")->text(), columns[c].kind) << json::write(*cell);
    }
  }
  for (size_t c = 0; c < std::size(columns); ++c)
    EXPECT_EQ(heads[c].find("v")->text(), words.text(columns[c].heading, "")) << columns[c].heading;
  EXPECT_EQ(data, tills->figures().value("total").toInt()) << "every till, and no totals row";
}

}  // namespace
}  // namespace palvo::app
