// The team board and the team reports end to end, offscreen: the real boot
// and corelink against the local demo service. Sign in as the owner, open
// Team from the sidebar and punch a colleague out through the punch dialog;
// then open the team reports and save the attendance report as CSV, which
// reads back with its header and a line per person.

#include "team_board/team_board_models.h"
#include "team_reports/team_reports_models.h"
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
auto board_with_demo(mock::DemoService& service, F f) {
  return service.with_server([&](mock::MockServer& s) { return f(s.db()); });
}

TEST(TeamBoardEndToEnd, PunchAColleagueOutAndSaveTheAttendanceReport) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  // Someone of the café checked in an hour ago and is still on shift; the rules are saved.
  const std::string person = board_with_demo(service, [](mock::MockDb& db) {
    mock::load_people_tables(db);
    std::string id;
    for (const auto& slot : mock::team_roster())
      if (slot.org_key() == "cafe" && mock::text_of(slot.employee, "user_id") != mock::persona_user_id(mock::Persona::owner)) {
        id = mock::text_of(slot.employee, "id").value_or("");
        break;
      }
    db.table("attendance_records").remove_where([&](const mock::Row& r) { return mock::text_of(r, "employee_id") == id; });
    const auto& slot = mock::team_slot_of(id);
    mock::Json rec = mock::Json::object();
    rec.add("id", "e2e-open");
    rec.add("org_id", mock::SeedIds::cafe_org());
    rec.add("branch_id", slot.branch_id());
    rec.add("business_date", db.clock.today());
    rec.add("employee_id", id);
    rec.add("employee_name", mock::text_of(slot.employee, "name").value_or(""));
    rec.add("check_in_at", mock::iso(db.clock.now - std::chrono::hours(1)));
    rec.add("status", "present");
    rec.add("late_minutes", 0);
    db.table("attendance_records").put(rec);
    mock::Row* rules = db.table("attendance_settings").first_where([](const mock::Row& s) {
      return mock::text_of(s, "org_id") == mock::SeedIds::cafe_org() && mock::is_none(mock::member(s, "branch_id"));
    });
    if (rules == nullptr) {
      mock::Json row = mock::Json::object();
      row.add("org_id", mock::SeedIds::cafe_org());
      row.add("branch_id", mock::Json());
      rules = &db.table("attendance_settings").insert(row);
    }
    mock::set_member(*rules, "rules_saved_at", "2026-09-01T08:00:00.000Z");
    return id;
  });
  ASSERT_FALSE(person.empty());

  testing::ExportingApp app;
  ASSERT_TRUE(app.boot(service.base_url(), 1400, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/team") && app.control("nav-/staff/team")->isVisible(); }));
  app.click("nav-/staff/team");
  ASSERT_TRUE(app.wait([&] { return app.control("teamBoardPage") != nullptr; }));
  auto* board = app.control("teamBoardPage")->findChild<team::TeamBoardModel*>();
  ASSERT_TRUE(board);
  const QString who = QString::fromStdString(person);
  ASSERT_TRUE(app.wait([&] {
    for (const auto& r : board->presenceRows())
      if (r.toMap().value("id").toString() == who) return r.toMap().value("showPunch").toBool();
    return false;
  }));
  // As the row's punch button opens it: the dialog is made on its first opening.
  QMetaObject::invokeMethod(app.control("teamBoardPage"), "openPunch", Q_ARG(QVariant, who));
  ASSERT_TRUE(app.root->findChild<QObject*>("punchDialog"));
  auto* punch = app.root->findChild<team::PunchDialogModel*>();
  ASSERT_TRUE(punch);
  EXPECT_TRUE(punch->onShift());
  punch->quick("kelmo.reasonPhoneDied");
  app.click("punch-save");
  ASSERT_TRUE(app.wait([&] {
    return board_with_demo(service, [&](mock::MockDb& db) {
      const mock::Row* row = db.table("attendance_records").find("e2e-open");
      return row && mock::text_of(*row, "check_out_method") == "manager";
    });
  }));

  // The team reports: the attendance of the seed's week saved as CSV.
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/reports") && app.control("nav-/staff/reports")->isVisible(); }));
  app.click("nav-/staff/reports");
  ASSERT_TRUE(app.wait([&] { return app.control("staffReportsPage") != nullptr; }));
  auto* rep = app.control("staffReportsPage")->findChild<team::StaffReportsModel*>();
  ASSERT_TRUE(rep);
  rep->setTab("attendance");
  const auto shift = mock::demo_shift(options.now);
  rep->setRange(QString::fromStdString(mock::shifted_date("2026-10-01", shift)),
                QString::fromStdString(mock::shifted_date("2026-10-08", shift)));
  ASSERT_TRUE(app.wait([&] { return rep->readState() == "ready" && !rep->table_data().empty() && !rep->table_data()[0].rows.empty(); }));
  const size_t people = rep->table_data()[0].rows.size();
  rep->saveCsv(0);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty(); }));
  EXPECT_TRUE(app.save_panel.saved.front().endsWith("attendance.csv"));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QList<QByteArray> lines = bytes.mid(3).split('\n');
  ASSERT_EQ(static_cast<size_t>(lines.size()), people + 1);
  EXPECT_TRUE(lines.front().startsWith("Name,"));

  // A tab of two tables: the second's button saves the second table (each
  // button once saved the first, or nothing when the first was empty).
  rep->setTab("advances");
  ASSERT_TRUE(app.wait([&] {
    return rep->readState() == "ready" && rep->table_data().size() == 2 && !rep->table_data()[1].rows.empty();
  }));
  const size_t expenses = rep->table_data()[1].rows.size();
  const size_t saves = app.save_panel.saved.size();
  app.click("report-csv-expense-advances");
  ASSERT_TRUE(app.wait([&] { return app.save_panel.saved.size() > saves; }));
  EXPECT_TRUE(app.save_panel.saved.back().endsWith("expense-advances.csv")) << app.save_panel.saved.back().toStdString();
  QFile second(app.save_panel.saved.back());
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(static_cast<size_t>(second.readAll().mid(3).split('\n').size()), expenses + 1);
}

}  // namespace
}  // namespace palvo::app
