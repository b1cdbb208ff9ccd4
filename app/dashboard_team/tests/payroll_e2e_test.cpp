// Payroll end to end, offscreen: the real boot and corelink against the local
// demo service. Open payroll for the month, change a late deduction with a
// reason, record a salary advance, approve the month, mark a payslip paid,
// export the pay lists workbook and the CSV and read them back, and save a
// payslip PDF.

#include "palvo/app/export/gateways.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "payroll/payroll_page_model.h"

#include "running_app.h"
#include "team_e2e.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace payroll_e2e {

using team_e2e::Running;

// Runs f on the demo service's database and passes its result back through with_server. Return a
// plain value such as a count or a bool: a row pointer would be used after the callback has ended.
template <typename F>
auto on_server(mock::DemoService& service, F f) {
  return service.with_server([&](mock::MockServer& s) { return f(s.db()); });
}

// A file that is missing or cannot be opened reads as empty, so a wait can poll it until its
// contents arrive.
QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order matters: the deduction is changed while the month is open, and the payslip is marked
// paid only once the month is approved. Writes are answered later, so each one is followed by a
// wait before the next step relies on it.
TEST(PayrollEndToEnd, RunAMonthFromEstimateToPaidWithItsFiles) {
  mock::DemoService service(team_e2e::demo_options());
  Running app;
  // A fatal assertion in a helper only leaves the helper; this wrapper ends the test too, before
  // it looks for controls in a window that did not open.
  ASSERT_NO_FATAL_FAILURE(team_e2e::open_staff(service, app));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/payroll") && app.control("nav-/staff/payroll")->isVisible(); }));
  app.click("nav-/staff/payroll");
  ASSERT_TRUE(app.wait([&] { return app.control("payrollPage") != nullptr; }));
  auto* pay = app.control("payrollPage")->findChild<team::PayrollPageModel*>();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(app.wait([&] { return pay->slips()->count() > 0; }));
  EXPECT_EQ(pay->phase(), "open");

  // Change a rule-made late deduction, with a reason.
  const QString a8 = QString::fromStdString(mock::SeedIds::employee("A8"));
  QString deduction;
  for (const QVariant& l : pay->slipLines(a8))
    if (l.toMap().value("canCorrect").toBool()) deduction = l.toMap().value("deductionId").toString();
  ASSERT_FALSE(deduction.isEmpty());
  // An empty map means that no field was refused, not that the change has landed, hence the wait
  // on the stored row: "1.50" pounds is kept as 150 piastres, and the reason without its outer
  // spaces.
  EXPECT_EQ(pay->overrideDeduction(deduction, "1.50", "  Bus strike that morning "), QVariantMap());
  ASSERT_TRUE(app.wait([&] {
    return on_server(service, [&](mock::MockDb& db) {
      const auto* row = db.table("adjustments").find(deduction.toStdString());
      return row && mock::int_of(*row, "amount_piastres") == 150 &&
             mock::text_of(*row, "override_reason") == std::optional<std::string>("Bus strike that morning");
    });
  }));

  // Record a salary advance for someone, once the change above has its answer.
  ASSERT_TRUE(app.wait([&] { return !pay->busy(); }));
  const QString a16 = QString::fromStdString(mock::SeedIds::employee("A16"));
  const size_t advances = on_server(service, [](mock::MockDb& db) { return db.table("salary_advances").length(); });
  EXPECT_TRUE(pay->recordAdvance(a16, "900", 3, "School books").isEmpty());
  ASSERT_TRUE(app.wait([&] {
    return on_server(service, [](mock::MockDb& db) { return db.table("salary_advances").length(); }) == advances + 1;
  }));

  // A bonus of a share of the salary, for the month after the open one.
  ASSERT_TRUE(app.wait([&] { return !pay->busy(); }));
  const size_t lines = on_server(service, [](mock::MockDb& db) { return db.table("adjustments").length(); });
  const std::string next = pay->addMonths(pay->payLineMonth(), 1).toStdString();
  ASSERT_FALSE(next.empty());
  // The month goes in as "YYYY-MM" and is stored as its first day. With mode percent the 12.5 is
  // kept as the percent and the amount stays null.
  EXPECT_TRUE(pay->addPayLine(QVariantMap{{"employeeId", a16}, {"kind", "bonus"}, {"mode", "percent"}, {"amount", "12.5"},
                                          {"reason", "Opened the new branch"}, {"month", QString::fromStdString(next)},
                                          {"recurring", false}})
                  .isEmpty());
  ASSERT_TRUE(app.wait([&] {
    return on_server(service, [&](mock::MockDb& db) {
      // Until the count has grown the last row is still an older one, so the length is checked
      // before back() is read.
      if (db.table("adjustments").length() != lines + 1) return false;
      const Json& row = db.table("adjustments").view().back();
      return mock::text_of(row, "effective_date") == std::optional<std::string>(next + "-01") &&
             row.find("percent_of_base")->as_double() == std::optional<double>(12.5) && row.find("amount_piastres")->is_null();
    });
  }));
  ASSERT_TRUE(app.wait([&] { return !pay->busy(); }));

  // Approve, then pay one person by wallet.
  app.click("payrollApprove");
  ASSERT_TRUE(app.wait([&] { return app.root->findChild<QObject*>("confirmButton") != nullptr; }));
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("confirmButton"), "activated");
  ASSERT_TRUE(app.wait([&] { return pay->phase() == "approved"; }));
  // Kept by id, not by index: the list may be in another order once this person is paid.
  const QString first = pay->slips()->get(0)["id"].toString();
  pay->markPaid(pay->slip(first)["periodId"].toString(), first, "wallet");
  ASSERT_TRUE(app.wait([&] {
    const int i = pay->slips()->indexOfId(first);
    return i >= 0 && pay->slips()->get(i)["paidMethod"].toString() == "wallet";
  }));

  // The pay lists workbook, read back with the native reader.
  ASSERT_TRUE(app.wait([&] { return app.control("payrollPayLists") && app.control("payrollPayLists")->isVisible(); }));
  app.click("payrollPayLists");
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !pay->exporting(); }));
  const QString workbook_path = app.save_panel.saved.back();
  EXPECT_TRUE(workbook_path.contains("Palvo-Payroll-Transfers"));
  const QByteArray workbook = read_file(workbook_path);
  ASSERT_TRUE(workbook.startsWith("PK"));
  std::vector<SheetData> sheets;
  bool read = false;
  // The assertion inside the callback leaves only the callback, so a failed read keeps `read`
  // false and the wait below fails. That wait also makes sure the sheets are filled before they
  // are looked at.
  app.container->read(exportGatewayProvider)->read_xlsx(workbook).on_complete([&](const Future<std::vector<SheetData>>& f) {
    ASSERT_FALSE(f.has_error());
    sheets = f.get();
    read = true;
  });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_GE(sheets.size(), 3u);
  // A newline closes each cell, so two neighbouring cells cannot together spell the name looked
  // for.
  std::string all;
  for (const auto& s : sheets)
    for (const auto& r : s.rows)
      for (const auto& c : r)
        if (c.is_string()) all += c.text() + "\n";
  EXPECT_NE(all.find(pay->slips()->get(pay->slips()->indexOfId(first))["name"].toString().toStdString()), std::string::npos);

  // The service's CSV.
  const size_t saved = app.save_panel.saved.size();
  // The workbook is already in the saved list, so the CSV is recognised by the list growing by
  // one.
  app.click("payrollCsv");
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() == saved + 1; }));
  const QString csv_path = app.save_panel.saved.back();
  EXPECT_TRUE(csv_path.endsWith("payroll-" + QString::fromStdString(pay->shown().period->start_date) + ".csv"));
  // A listed path does not show that the bytes are written, so the file itself is polled until it
  // holds something.
  ASSERT_TRUE(app.wait([&] { return !read_file(csv_path).isEmpty(); }));
  const QString csv = QString::fromUtf8(read_file(csv_path));
  EXPECT_TRUE(csv.startsWith("employee,employee_id,pay_method,account,base"));
  EXPECT_TRUE(csv.contains("\"wallet\"")) << csv.toStdString();

  // A payslip PDF.
  const size_t before_pdf = app.save_panel.saved.size();
  pay->savePayslip(a8);
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() == before_pdf + 1; }));
  const QString pdf_path = app.save_panel.saved.back();
  EXPECT_TRUE(pdf_path.endsWith(".pdf"));
  EXPECT_TRUE(pdf_path.contains("payslip-" + QString::fromStdString(pay->shown().period->start_date)));
  ASSERT_TRUE(app.wait([&] { return read_file(pdf_path).startsWith("%PDF"); }));
}

}  // namespace payroll_e2e
}  // namespace palvo::app
