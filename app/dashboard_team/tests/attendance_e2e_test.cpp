// The attendance log and the approvals queue end to end, offscreen: the real
// boot and corelink against the local demo service. Sign in as the owner,
// open Attendance, correct a punch through its dialog and export the range as
// a workbook that reads back; then open Approvals and approve a leave with
// its pay, while a request of the owner's own is never offered.

#include "approvals/approvals_models.h"
#include "attendance/attendance_models.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include "running_app.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

template <typename F>
auto with_demo(mock::DemoService& service, F f) {
  return service.with_server([&](mock::MockServer& s) { return f(s.db()); });
}

TEST(AttendanceEndToEnd, CorrectAPunchExportTheRangeAndApproveALeave) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  // A pending leave of the owner's own: the queue must not offer it.
  const std::string own_request = with_demo(service, [](mock::MockDb& db) {
    mock::load_people_tables(db);
    const std::string own = mock::text_of(mock::team_roster().front().employee, "id").value();
    mock::Json patch = mock::Json::object();
    patch.add("user_id", mock::persona_user_id(mock::Persona::owner));
    db.table("employees").update(own, patch);
    for (const mock::Row& r : db.table("staff_requests").view())
      if (mock::text_of(r, "status") == "pending" && mock::text_of(r, "kind") == "excuse") {
        const std::string id = mock::text_of(r, "id").value();
        mock::Json move = mock::Json::object();
        move.add("employee_id", own);
        db.table("staff_requests").update(id, move);
        return id;
      }
    return std::string();
  });
  ASSERT_FALSE(own_request.empty());

  // The demo's attendance lies in the week of its seed, moved with the demo's days.
  const auto shift = mock::demo_shift(options.now);
  const std::string range_from = mock::shifted_date("2026-10-02", shift);
  const std::string range_to = mock::shifted_date("2026-10-08", shift);
  // On the first days of a month that week lies partly or wholly in the last
  // month, which the demo has run and paid by then, and a paid month's punches
  // are not corrected: its payroll is set aside, so that some finished day of
  // the week is open on any date.
  with_demo(service, [&](mock::MockDb& db) {
    db.table("payroll_periods").remove_where([&](const mock::Row& p) {
      return mock::text_of(p, "end_date").value_or("") >= range_from;
    });
    return true;
  });

  testing::ExportingApp app;
  ASSERT_TRUE(app.boot(service.base_url(), 1400, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/attendance") && app.control("nav-/staff/attendance")->isVisible(); }));
  app.click("nav-/staff/attendance");
  ASSERT_TRUE(app.wait([&] { return app.control("attendancePage") != nullptr; }));
  auto* att = app.control("attendancePage")->findChild<team::AttendancePageModel*>();
  ASSERT_TRUE(att);
  att->setRange(QString::fromStdString(range_from), QString::fromStdString(range_to));
  ASSERT_TRUE(app.wait([&] { return !att->firstLoad() && att->count() > 0; }));

  // Correct the check-out of a finished day's record, in an open month, with
  // both punches. The range's days before today always hold such records;
  // today's hold them only once a shift has ended, and the list shows the
  // newest day first, so the record is picked by what it is, wherever it lies.
  const std::string today = mock::MockClock::cairo_date(options.now);
  std::string id;
  for (const auto& r : att->list()) {
    if (r.business_date < today && !r.month_closed.value_or(false) && r.check_in_at && r.check_out_at &&
        !r.covered_employee_id) {
      id = r.id;
      break;
    }
  }
  ASSERT_FALSE(id.empty());
  // The record may lie on a page of the table not shown: the page opens its
  // correction as the row's button does.
  QMetaObject::invokeMethod(app.control("attendancePage"), "correctRecord", Q_ARG(QVariant, QString::fromStdString(id)));
  ASSERT_TRUE(app.root->findChild<QObject*>("attendanceCorrectDialog"));
  auto* fix = app.root->findChild<team::AttendanceCorrectDialogModel*>();
  ASSERT_TRUE(fix);
  ASSERT_TRUE(app.wait([&] { return fix->values().value("out").toString().size() == 16; }));
  const QString out = fix->values().value("out").toString();
  fix->set("out", out.left(11) + "23:45");
  fix->set("reason", "Closed the shop late");
  app.click("att-fix-save");
  ASSERT_TRUE(app.wait([&] {
    return with_demo(service, [&](mock::MockDb& db) {
      const mock::Row* row = db.table("attendance_records").find(id);
      return row && mock::text_of(*row, "check_out_method") == "correction";
    });
  }));

  // The export of the range reads back with a row per record and the totals.
  const int shown = att->count();
  att->exportRecords();
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !att->exporting(); }));
  EXPECT_TRUE(app.save_panel.saved.front().contains("Palvo-Attendance"));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  std::vector<SheetData> sheets;
  bool read = false;
  app.container->read(exportGatewayProvider)->read_xlsx(saved.readAll()).on_complete([&](const Future<std::vector<SheetData>>& f) {
    ASSERT_FALSE(f.has_error());
    sheets = f.get();
    read = true;
  });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_EQ(sheets.size(), 1u);
  // The title lines, the header, one row per record and the totals row.
  EXPECT_GE(static_cast<int>(sheets[0].rows.size()), shown + 2);

  // Approvals: the owner's own request is not offered; a leave is approved with its pay.
  app.click("nav-/staff/approvals");
  ASSERT_TRUE(app.wait([&] { return app.control("approvalsPage") != nullptr; }));
  auto* queue = app.control("approvalsPage")->findChild<team::ApprovalsPageModel*>();
  ASSERT_TRUE(queue);
  ASSERT_TRUE(app.wait([&] { return !queue->loading() && !queue->visible().empty(); }));
  std::string leave_key, leave_id;
  for (const auto& p : queue->visible()) {
    EXPECT_NE(p.id, own_request);
    if (p.mode == "withPay" && p.request && p.request->kind == "leave" && leave_key.empty()) {
      leave_key = p.key;
      leave_id = p.id;
    }
  }
  ASSERT_FALSE(leave_key.empty());
  app.click(QString::fromStdString("approve-" + leave_key));
  ASSERT_TRUE(app.wait([&] {
    auto* dialog = app.root->findChild<QObject*>("approveWithPayDialog");
    return dialog && dialog->property("opened").toBool();
  }));
  auto* pay = app.root->findChild<team::ApproveWithPayModel*>();
  ASSERT_TRUE(pay);
  pay->setPaid(false);
  app.click("pay-approve");
  ASSERT_TRUE(app.wait([&] {
    return with_demo(service, [&](mock::MockDb& db) {
      const mock::Row* row = db.table("staff_requests").find(leave_id);
      return row && mock::text_of(*row, "status") == "approved";
    });
  }));
  EXPECT_TRUE(with_demo(service, [&](mock::MockDb& db) {
    const mock::Json* paid = mock::member(*db.table("staff_requests").find(leave_id), "is_paid");
    return paid && paid->is_bool() && !paid->as_bool();
  }));
  ASSERT_TRUE(app.wait([&] {
    for (const auto& p : queue->visible())
      if (p.key == leave_key) return false;
    return true;
  }));
}

}  // namespace
}  // namespace palvo::app
