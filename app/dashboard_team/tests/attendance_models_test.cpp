// The attendance log over the demo service's handlers: the local date-time
// texts (a day not on the calendar is refused), the words and the coverer,
// the page's filters, rows, totals and resume refresh, the add and correct
// dialogs' checks and bodies, and the workbook of an export.
#include "attendance/attendance_data.h"
#include "attendance/attendance_models.h"
#include "team_world.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/json.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

namespace palvo::app::team::attendance_models {
namespace {

using team::testing::TeamWorld;

constexpr int64_t kDemoNow = 1791442800000;  // 2026-10-08 07:00 UTC, the demo's instant

std::string org() { return mock::SeedIds::cafe_org(); }

// The program sets the native zone rules at boot; the tests do the same.
void with_rules(TeamWorld& w) { w.container->override_value(zoneRulesProvider, app::testing::native_rules()); }

template <typename M>
std::unique_ptr<M> attached(TeamWorld& w) {
  auto m = std::make_unique<M>();
  m->setOrgId(QString::fromStdString(org()));
  m->set_today("2026-10-08");
  m->attach(w.container);
  w.settle();
  return m;
}

api::AttendanceRecord record(const std::string& json_text) {
  auto parsed = json::parse(json_text);
  EXPECT_TRUE(parsed.ok());
  return api::AttendanceRecord::from_json(parsed.value());
}

std::string rec_json(const std::string& id, const std::string& employee, const std::string& extra) {
  return R"({"id":")" + id + R"(","org_id":"o","branch_id":"b","business_date":"2026-10-07","employee_id":")" + employee +
         R"(","employee_name":")" + employee + R"(","status":"absent","late_minutes":0,"early_leave_minutes":0,
    "overtime_minutes":0,"worked_minutes":0,"is_manual":false,"tracking_off":false,
    "created_at":"2026-10-07T05:00:00Z","updated_at":"2026-10-07T05:00:00Z")" + extra + "}";
}

TEST(AttendanceData, LocalTextsAreReadInTheZoneAndImpossibleDaysAreRefused) {
  TeamWorld w;
  with_rules(w);
  const ZoneRules& rules = w.container->read(formatProvider).rules();
  struct Case {
    std::string text;
    std::optional<std::string> utc;
  };
  const std::vector<Case> cases = {
      {"2026-10-08T09:00", "2026-10-08T06:00:00.000Z"},   // Cairo in summer: UTC+3
      {"2026-12-08T09:00", "2026-12-08T07:00:00.000Z"},   // and in winter: UTC+2
      {" 2026-10-08T09:00 ", "2026-10-08T06:00:00.000Z"}, // blanks around are fine
      {"2026-02-30T09:00", std::nullopt},                 // no such day: never March 2nd
      {"2026-04-31T09:00", std::nullopt},
      {"2026-13-01T09:00", std::nullopt},
      {"2026-10-08T24:00", std::nullopt},
      {"2026-10-08T09:60", std::nullopt},
      {"2026-10-08 09:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto at = from_zoned_input(rules, c.text, "Africa/Cairo");
    EXPECT_EQ(at ? std::optional<std::string>(iso_string(*at)) : std::nullopt, c.utc) << c.text;
  }
  // A zone the rules do not know is read as Cairo.
  EXPECT_EQ(iso_string(*from_zoned_input(rules, "2026-10-08T09:00", "Mars/Olympus")), "2026-10-08T06:00:00.000Z");
  EXPECT_EQ(to_zoned_input(rules, from_zoned_input(rules, "2026-10-08T21:05", "Africa/Cairo"), "Africa/Cairo"), "2026-10-08T21:05");
  EXPECT_EQ(to_zoned_input(rules, std::nullopt, "Africa/Cairo"), "");
  EXPECT_TRUE(stamp_readable(rules, "", "Africa/Cairo"));
  EXPECT_FALSE(stamp_readable(rules, "2026-02-29T10:00", "Africa/Cairo"));  // 2026 is not a leap year
  EXPECT_TRUE(stamp_readable(rules, "2028-02-29T10:00", "Africa/Cairo"));

  // Over midnight passes; the same times on one date, and equal texts, do not.
  EXPECT_TRUE(out_after_in("2026-10-07T22:00", "2026-10-08T06:00"));
  EXPECT_FALSE(out_after_in("2026-10-08T22:00", "2026-10-08T06:00"));
  EXPECT_FALSE(out_after_in("2026-10-08T09:00", "2026-10-08T09:00"));
  EXPECT_TRUE(out_after_in("", "2026-10-08T06:00"));
  EXPECT_EQ(split_date_time("2026-10-08T09:00:00"), (std::pair<std::string, std::string>{"2026-10-08", "09:00"}));
  EXPECT_EQ(split_date_time("2026-10-08"), (std::pair<std::string, std::string>{"2026-10-08", ""}));
  EXPECT_EQ(join_date_time("2026-10-08", ""), "");
  EXPECT_EQ(join_date_time("", "09:00"), "");
}

TEST(AttendanceData, WordsTonesTotalsAndTheCoverer) {
  const TextOf text = [](const std::string& k) { return k == "staff.att_late" ? std::string("Late") : k; };
  EXPECT_EQ(attendance_status_text(text, "late"), "Late");
  EXPECT_EQ(attendance_status_text(text, "holiday"), "holiday");  // no word: the status itself
  EXPECT_EQ(attendance_status_tone("holiday"), "neutral");
  EXPECT_EQ(attendance_status_tone("half_day"), "warning");
  EXPECT_EQ(punch_method_text(text, std::string("kiosk")), "staff.method_kiosk");
  EXPECT_EQ(punch_method_text(text, std::string("mobile_gps")), "");
  EXPECT_EQ(punch_method_text(text, std::nullopt), "");

  std::vector<api::AttendanceSummary> sums(2);
  sums[0].present_days = 3;
  sums[0].late_days = 1;
  sums[0].total_overtime_minutes = 30;
  sums[1].absent_days = 2;
  sums[1].total_overtime_minutes = 15;
  const AttendanceTotals t = attendance_totals(sums);
  EXPECT_EQ(t.present, 3);
  EXPECT_EQ(t.late, 1);
  EXPECT_EQ(t.absent, 2);
  EXPECT_EQ(t.overtime_minutes, 45);
  EXPECT_EQ(attendance_totals({}).present, 0);

  const auto missed = record(rec_json("r1", "A", R"(,"work_shift_id":"s1")"));
  const auto cover = record(rec_json("r2", "B", R"(,"work_shift_id":"s1","covered_employee_id":"A","cover_status":"confirmed",
    "check_in_at":"2026-10-07T05:00:00Z")"));
  const auto rejected = record(rec_json("r3", "C", R"(,"work_shift_id":"s1","covered_employee_id":"A","cover_status":"rejected")"));
  const auto other_shift = record(rec_json("r4", "D", R"(,"work_shift_id":"s2","covered_employee_id":"A","cover_status":"pending")"));
  EXPECT_EQ(record_coverer({missed, cover}, missed), "B");
  EXPECT_EQ(record_coverer({missed, rejected, other_shift}, missed), std::nullopt);
  EXPECT_EQ(record_coverer({missed, cover}, cover), std::nullopt);  // a cover row has none
}

TEST(AttendanceData, TheWorkbookHoldsEveryRecordWithTheMinuteColumnsTotalled) {
  const TextOf text = [](const std::string& k) { return k == "staff.att_late" ? std::string("Late") : k; };
  const auto with_distance = record(rec_json("r1", "A", R"(,"check_in_at":"2026-10-07T05:00:00Z","check_in_distance_meters":12.6,
    "check_in_method":"kiosk")"));
  auto no_out = record(rec_json("r2", "B", R"(,"check_out_method":null)"));
  no_out.late_minutes = 7;
  const AttendanceKey key{std::nullopt, std::nullopt, "2026-10-01", std::nullopt, "2026-10-08"};
  ExcelConfig c = attendance_workbook(text, {with_distance, no_out}, key, std::nullopt);
  EXPECT_EQ(c.file_base_name, "Palvo-Attendance");
  EXPECT_EQ(c.subtitle, "2026-10-01 → 2026-10-08");
  ASSERT_EQ(c.sheets.size(), 1u);
  const ExcelSheet& s = c.sheets[0];
  EXPECT_EQ(s.subtitle, "staff.allStatuses");
  ASSERT_EQ(s.columns.size(), 16u);
  std::vector<std::string> summed;
  for (const auto& col : s.columns)
    if (col.sum) summed.push_back(col.header);
  EXPECT_EQ(summed, (std::vector<std::string>{"staff.workedMinutes", "staff.lateMinutes", "kelmoOps.leftEarlyMinutes",
                                              "staff.overtimeMinutes"}));
  ASSERT_EQ(s.raw_rows.size(), 2u);
  EXPECT_EQ(std::get<int64_t>(s.raw_rows[0][5]), 13);  // 12.6 metres
  EXPECT_EQ(std::get<std::string>(s.raw_rows[0][8]), "staff.method_kiosk");
  EXPECT_EQ(std::get<std::string>(s.raw_rows[1][6]), "");  // no check-out
  EXPECT_FALSE(std::get<bool>(s.raw_rows[1][7]));
  EXPECT_EQ(std::get<std::string>(s.raw_rows[1][9]), "");
  EXPECT_EQ(std::get<std::string>(s.raw_rows[0][1]), "staff.unscheduled");
  EXPECT_EQ(attendance_workbook(text, {}, AttendanceKey{std::nullopt, std::nullopt, "a", std::string("late"), "b"}, std::nullopt)
                .sheets[0]
                .subtitle,
            "Late");
}

TEST(AttendancePage, ShowsTheLastSevenDaysWithTotalsAndFollowsTheFilters) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  EXPECT_EQ(page->from(), "2026-10-02");
  EXPECT_EQ(page->to(), "2026-10-08");
  ASSERT_FALSE(page->firstLoad());
  ASSERT_GT(page->count(), 10);
  EXPECT_EQ(page->rows()->count(), page->count());
  const QVariantList stats = page->stats();
  ASSERT_EQ(stats.size(), 4);
  EXPECT_NE(stats[0].toMap()["text"].toString(), "0");
  EXPECT_EQ(page->personOptions().front().toMap()["value"].toString(), "__all__");
  // Every row of the seed's closed September has no correct action; an open October row has one.
  for (const auto& r : page->list()) {
    const QVariantMap row = page->row_of(r);
    EXPECT_EQ(row["canCorrect"].toBool(), !r.month_closed.value_or(false)) << r.id;
    if (r.late_minutes < 1) {
      EXPECT_EQ(row["late"].toString(), "");
    }
    // Still at work: no worked time yet, not none.
    if (r.check_in_at && !r.check_out_at) {
      EXPECT_EQ(row["worked"].toString(), QString::fromUtf8("—")) << r.id;
    }
  }

  // One person, then one status; the filters are remembered.
  const std::string person = page->list().front().employee_id;
  page->setPerson(QString::fromStdString(person));
  w.settle();
  for (const auto& r : page->list()) EXPECT_EQ(r.employee_id, person);
  page->setPerson("__all__");
  page->setStatus("late");
  w.settle();
  ASSERT_GT(page->count(), 0);
  for (const auto& r : page->list()) EXPECT_EQ(r.status, "late");
  auto again = attached<AttendancePageModel>(w);
  EXPECT_EQ(again->status(), "late");
  EXPECT_EQ(again->person(), "");

  // A remembered person who is gone is let go.
  page->setStatus("");
  page->setPerson("someone-gone");
  w.settle();
  EXPECT_EQ(page->person(), "");
  EXPECT_GT(page->count(), 10);
}

// A range typed backwards: the list says so in the user's words, not the service's.
TEST(AttendancePage, ARangeThatEndsBeforeItStartsIsSaidInTheUsersWords) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    with_rules(w);
    w.clock.set_now(kDemoNow);
    auto page = attached<AttendancePageModel>(w);
    page->setRange("2026-10-08", "2026-10-01");
    w.settle();
    EXPECT_EQ(page->listError().toStdString(), page->text("errors.codes.RANGE_BACKWARDS")) << lang;
    EXPECT_FALSE(page->listError().contains("`")) << lang;
  }
}

TEST(AttendancePage, ARefreshThatFailsKeepsTheRecordsAndSaysSoOnce) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  const int shown = page->count();
  ASSERT_GT(shown, 0);
  const size_t errors = w.notices->errors.size();
  w.server->on("GET", "/staff/attendance",
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Attendance is not reachable"); });
  page->refetch();
  w.settle();
  EXPECT_EQ(w.notices->errors.size(), errors + 1);
  EXPECT_EQ(page->count(), shown);
}

TEST(AttendancePage, AnExportWithNothingOrAFailedReadSaysSoAndWritesNothing) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  // No exporter at all: neither path may come as far as a workbook.
  w.container->override_value(exporterProvider, std::shared_ptr<DashExporter>());
  auto page = attached<AttendancePageModel>(w);
  ASSERT_GT(page->count(), 0);
  // The export reads afresh: what the page shows does not count.
  const struct {
    int status;
    const char* said;
  } cases[] = {
      {200, "Nothing to export"},  // an empty list
      {500, "Attendance is not reachable"},
  };
  for (const auto& c : cases) {
    w.server->on("GET", "/staff/attendance", [c](mock::MockRequest&) {
      return c.status == 200 ? mock::MockResponse::ok(Json::array()) : mock::MockResponse::error(c.status, c.said);
    });
    const size_t before = w.notices->kinds.size();
    page->exportRecords();
    w.settle();
    EXPECT_FALSE(page->exporting()) << c.said;
    // One error, and no word of a workbook being written.
    ASSERT_EQ(w.notices->kinds.size(), before + 1) << c.said;
    EXPECT_EQ(w.notices->kinds.back(), NoticeKind::Error);
    EXPECT_NE(w.notices->errors.back().find(c.said), std::string::npos) << w.notices->errors.back();
  }
}

TEST(AttendancePage, WithoutTheEditRightNoRowOffersACorrection) {
  TeamWorld w(mock::Persona::limited);
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  EXPECT_FALSE(page->canEdit());
  EXPECT_FALSE(page->canCreate());
  for (const auto& r : page->list()) EXPECT_FALSE(page->row_of(r)["canCorrect"].toBool());
}

TEST(AttendanceAddDialog, ChecksThenSendsTheTimesAsInstantsOfTheBranchZone) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  auto add = attached<AttendanceAddDialogModel>(w);
  add->openFor(QString());
  w.settle();
  add->save();
  auto problems = add->problem_map();
  EXPECT_TRUE(problems.count("employee"));
  EXPECT_TRUE(problems.count("reason"));
  EXPECT_FALSE(problems.count("date"));
  EXPECT_TRUE(w.notices->successes.empty());

  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value();
  add->set("person", QString::fromStdString(person));
  // A person with one branch uses it without asking.
  EXPECT_FALSE(add->showBranch());
  EXPECT_EQ(add->resolved_branch(), slot.branch_id());
  add->set("date", "2026-10-20");
  w.settle();
  add->set("in", "2026-10-20T22:00");
  add->set("out", "2026-10-20T06:00");
  add->set("reason", "  Phone was dead  ");
  EXPECT_EQ(add->problem_map().count("out"), 1u);
  add->set("out", "2026-10-21T06:00");  // over midnight
  add->set("in", "2026-02-30T22:00");   // no such day
  EXPECT_EQ(add->problem_map().count("time"), 1u);
  add->set("in", "2026-10-20T22:00");
  EXPECT_TRUE(add->problem_map().empty());
  const api::ManualRecordRequest body = add->body();
  const std::string sent = json::write(body.to_json());
  EXPECT_NE(sent.find(R"("check_in_at":"2026-10-20T19:00:00)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("status":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("work_shift_id":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("reason":"Phone was dead")"), std::string::npos) << sent;
  add->save();
  w.settle();
  ASSERT_EQ(w.notices->successes.size(), 1u) << (w.notices->errors.empty() ? "" : w.notices->errors.back());
  // The page's list reads again and finds nothing new in its range (the 20th is later); the record is stored.
  bool stored = false;
  for (const auto& row : w.db->table("attendance_records").view())
    stored = stored || (mock::text_of(row, "business_date") == "2026-10-20" && mock::text_of(row, "employee_id") == person);
  EXPECT_TRUE(stored);

  // A day in a closed month is not offered for saving.
  add->openFor(QString());
  add->set("person", QString::fromStdString(person));
  add->set("date", "2026-09-25");
  w.settle();
  EXPECT_TRUE(add->monthClosed());
  EXPECT_FALSE(add->canSave());
}

TEST(AttendanceCorrectDialog, SendsOnlyWhatChangedAndFollowsTheRecordUntilEdited) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  const api::AttendanceRecord* target = nullptr;
  for (const auto& r : page->list())
    if (!r.month_closed.value_or(false) && r.check_in_at && r.check_out_at && !r.covered_employee_id) target = &r;
  ASSERT_TRUE(target);
  const api::AttendanceRecord chosen = *target;
  auto fix = attached<AttendanceCorrectDialogModel>(w);
  fix->open_record(chosen, page->key());
  w.settle();
  const QVariantMap v = fix->values();
  EXPECT_EQ(v["in"].toString().size(), 16);
  // Only the reason: times and status go as null.
  fix->set("reason", "Checked the camera");
  std::string sent = json::write(fix->body().to_json());
  EXPECT_NE(sent.find(R"("check_in_at":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("check_out_at":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("status":null)"), std::string::npos) << sent;
  // A new check-out a minute later than the check-in's day start goes as its instant.
  const std::string in_text = v["in"].toString().toStdString();
  fix->set("out", QString::fromStdString(in_text.substr(0, 11) + "23:30"));
  fix->set("status", "present");
  sent = json::write(fix->body().to_json());
  EXPECT_EQ(sent.find(R"("check_out_at":null)"), std::string::npos) << sent;
  fix->set("out", QString::fromStdString(in_text));
  EXPECT_EQ(fix->problem_map().count("out"), 1u);
  fix->set("out", QString::fromStdString(in_text.substr(0, 11) + "23:30"));
  fix->save();
  w.settle();
  ASSERT_EQ(w.notices->successes.size(), 1u) << (w.notices->errors.empty() ? "" : w.notices->errors.back());
  const mock::Row* row = w.db->table("attendance_records").find(chosen.id);
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::text_of(*row, "check_out_method"), "correction");
  EXPECT_EQ(mock::text_of(*row, "edit_reason"), "Checked the camera");

  // Untouched, the dialog takes the record as the list reads it again.
  auto fresh = attached<AttendanceCorrectDialogModel>(w);
  fresh->open_record(chosen, page->key());
  w.settle();
  EXPECT_EQ(fresh->values()["out"].toString().toStdString(), in_text.substr(0, 11) + "23:30");
}

// Which branch a manual record goes to when no branch is in scope: one branch
// is used without asking, several must be picked, none cannot be saved; and a
// chosen status or shift goes as itself, the defaults as null.
// A time typed without its day (or a day without its time) is said under its
// field and nothing is sent: the record is never saved without the times typed.
TEST(AttendanceAddDialog, AHalfFilledCheckInOrOutSaysWhatIsMissing) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto add = attached<AttendanceAddDialogModel>(w);
  add->openFor(QString());
  w.settle();
  const auto& slot = mock::team_roster().front();
  add->set("person", QString::fromStdString(mock::text_of(slot.employee, "id").value()));
  add->set("date", "2026-10-20");
  add->set("reason", "Phone was dead");
  struct Row {
    const char* in;
    const char* out;
    const char* in_problem;
    const char* out_problem;
  };
  const std::vector<Row> rows{
      {"T09:00", "T17:00", "Pick a date", "Pick a date"},
      {"2026-10-20T", "", "Pick a time", ""},
      {"2026-10-20T09:00", "T17:00", "", "Pick a date"},
      {"T09:00", "2026-10-20T08:00", "Pick a date", ""},  // no order to compare without the start's day
      {"2026-10-20T09:00", "2026-10-20T17:00", "", ""},
  };
  for (const auto& r : rows) {
    add->set("in", r.in);
    add->set("out", r.out);
    const auto p = add->problem_map();
    EXPECT_EQ(p.count("in") ? p.at("in") : "", r.in_problem) << r.in << " " << r.out;
    EXPECT_EQ(p.count("out") ? p.at("out") : "", r.out_problem) << r.in << " " << r.out;
  }
  const size_t before = w.db->table("attendance_records").length();
  add->set("in", "T09:00");
  add->set("out", "T17:00");
  add->save();
  w.settle();
  EXPECT_EQ(w.db->table("attendance_records").length(), before);
  EXPECT_TRUE(w.notices->successes.empty());
  EXPECT_EQ(add->problems().value("in").toString(), "Pick a date");
}

// A record is listed under its date, so its times stand on it: a check-in on
// another day is refused at the check-in, and a check-out alone must fall on
// the date or the night after it; the person never gets two rows on one day.
TEST(AttendanceAddDialog, TimesOnAnotherDayThanTheRecordsDateAreRefusedAtTheField) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto add = attached<AttendanceAddDialogModel>(w);
  add->openFor(QString());
  w.settle();
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value();
  add->set("person", QString::fromStdString(person));
  add->set("date", "2026-10-20");
  add->set("reason", "Phone was dead");
  w.settle();
  struct Row {
    const char* in;
    const char* out;
    const char* in_problem;
    const char* out_problem;
  };
  const std::vector<Row> rows{
      {"2026-10-19T09:00", "2026-10-19T17:00", "Check-in must be on the record's date", ""},
      {"2026-10-21T09:00", "", "Check-in must be on the record's date", ""},
      {"", "2026-10-19T17:00", "", "Check-out must be on the record's date or the night after it"},
      {"", "2026-10-22T01:00", "", "Check-out must be on the record's date or the night after it"},
      {"2026-10-19T22:00", "2026-10-19T21:00", "Check-in must be on the record's date", "Check-out must be after check-in"},
      {"2026-10-20T22:00", "2026-10-21T06:00", "", ""},  // a night shift
      {"", "2026-10-21T01:00", "", ""},
      {"2026-10-20T09:00", "", "", ""},
  };
  for (const auto& r : rows) {
    add->set("in", r.in);
    add->set("out", r.out);
    const auto p = add->problem_map();
    EXPECT_EQ(p.count("in") ? p.at("in") : "", r.in_problem) << r.in << " " << r.out;
    EXPECT_EQ(p.count("out") ? p.at("out") : "", r.out_problem) << r.in << " " << r.out;
  }
  const size_t before = w.db->table("attendance_records").length();
  add->set("in", "2026-10-19T09:00");
  add->set("out", "2026-10-19T17:00");
  add->save();
  w.settle();
  EXPECT_EQ(w.db->table("attendance_records").length(), before) << "nothing is stored";
  EXPECT_TRUE(w.notices->successes.empty());
  EXPECT_EQ(add->problems().value("in").toString(), "Check-in must be on the record's date");
  // In Arabic too.
  w.container->notifier(localeProvider).set("ar");
  w.settle();
  EXPECT_EQ(add->problems().value("in").toString(), QString::fromUtf8("الحضور لازم يكون في يوم السجل"));
}

TEST(AttendanceAddDialog, TheBranchIsPickedOnlyWhenThePersonHasSeveral) {
  TeamWorld w;
  with_rules(w);
  w.clock.set_now(kDemoNow);
  auto page = attached<AttendancePageModel>(w);
  std::string several, one;
  for (const auto& row : w.db->table("employees").view()) {
    if (mock::text_of(row, "org_id") != org()) continue;
    const mock::Json* list = mock::member(row, "branch_ids");
    const size_t n = list && list->is_array() ? list->items().size() : 0;
    if (n >= 2 && several.empty()) several = mock::text_of(row, "id").value_or("");
    if (n == 1 && one.empty()) one = mock::text_of(row, "id").value_or("");
  }
  ASSERT_FALSE(several.empty());
  ASSERT_FALSE(one.empty());
  auto add = attached<AttendanceAddDialogModel>(w);
  add->openFor(QString());
  add->set("person", QString::fromStdString(several));
  add->set("date", "2026-10-20");
  add->set("in", "2026-10-20T09:00");
  add->set("out", "2026-10-20T09:00");
  add->set("reason", "Forgot the phone");
  w.settle();
  EXPECT_TRUE(add->showBranch());
  EXPECT_FALSE(add->resolved_branch().has_value());
  EXPECT_EQ(add->problem_map().count("out"), 1u);  // the same minute in and out
  add->set("out", "2026-10-20T17:00");
  add->save();
  w.settle();
  EXPECT_FALSE(add->property("formError").toString().isEmpty());
  EXPECT_TRUE(w.notices->successes.empty());
  add->set("branch", QStringLiteral("not-one-of-theirs"));
  EXPECT_FALSE(add->resolved_branch().has_value());
  add->set("branch", QString::fromStdString(mock::SeedIds::maadi()));
  EXPECT_EQ(add->resolved_branch(), mock::SeedIds::maadi());
  EXPECT_TRUE(add->property("formError").toString().isEmpty());
  add->set("status", "present");
  std::string sent = json::write(add->body().to_json());
  EXPECT_NE(sent.find(R"("status":"present")"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("work_shift_id":null)"), std::string::npos) << sent;
  // Only a date, no times: the punches go as null.
  add->set("in", "");
  add->set("out", "");
  sent = json::write(add->body().to_json());
  EXPECT_NE(sent.find(R"("check_in_at":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("check_out_at":null)"), std::string::npos) << sent;

  // One branch: used without asking.
  add->set("person", QString::fromStdString(one));
  EXPECT_FALSE(add->showBranch());
  EXPECT_TRUE(add->resolved_branch().has_value());
}

}  // namespace
}  // namespace palvo::app::team::attendance_models
