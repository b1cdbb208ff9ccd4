// The team board, the team reports and the new-request dialog: their plain
// rules (when a punch is offered, flag kinds, when a deduction waits, the
// report CSV with formula-like texts kept as text, the request form's checks
// and body), and their view-models over the demo service's handlers.
#include "requests/new_request_model.h"
#include "requests/requests_data.h"
#include "team_board/team_board_data.h"
#include "team_board/team_board_models.h"
#include "team_reports/team_reports_data.h"
#include "team_reports/team_reports_models.h"
#include "team_world.h"

#include "palvo/api/api_codec.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/json.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace palvo::app::team::board_reports_models {
namespace {

using team::testing::TeamWorld;

std::string org() { return mock::SeedIds::cafe_org(); }

DateTime at(const std::string& iso_text) { return *parse_iso_date_time(iso_text); }

api::PresenceRow presence_row(const std::string& state, int64_t scheduled, std::optional<std::string> in,
                              std::optional<std::string> opens) {
  api::PresenceRow r;
  r.employee_id = "e";
  r.employee_name = "E";
  r.state = state;
  r.scheduled_minutes = scheduled;
  if (in) r.check_in_at = at(*in);
  if (opens) r.punch_opens_at = at(*opens);
  return r;
}

TEST(TeamBoardRules, APunchIsOfferedByStateOrOnceTheWindowOpens) {
  const DateTime now = at("2026-10-08T10:00:00Z");
  struct Case {
    const char* what;
    api::PresenceRow row;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"in", presence_row("in", 480, "2026-10-08T06:00:00Z", std::nullopt), true},
      {"late", presence_row("late", 480, "2026-10-08T06:20:00Z", std::nullopt), true},
      {"absent", presence_row("absent", 480, std::nullopt, std::nullopt), true},
      {"on leave", presence_row("on_leave", 480, std::nullopt, "2026-10-08T09:00:00Z"), false},
      {"done", presence_row("done", 480, "2026-10-08T06:00:00Z", "2026-10-08T09:00:00Z"), false},
      {"off, window a minute ahead", presence_row("off", 480, std::nullopt, "2026-10-08T10:01:00Z"), false},
      {"off, window opens now", presence_row("off", 480, std::nullopt, "2026-10-08T10:00:00Z"), true},
      {"off, no shift", presence_row("off", 0, std::nullopt, "2026-10-08T09:00:00Z"), false},
      {"off, no window", presence_row("off", 480, std::nullopt, std::nullopt), false},
  };
  for (const auto& c : cases) EXPECT_EQ(punch_offered(c.row, now), c.offered) << c.what;
  EXPECT_FALSE(anyone_rostered({presence_row("off", 0, std::nullopt, std::nullopt), presence_row("off", 0, std::nullopt, std::nullopt)}));
  EXPECT_TRUE(anyone_rostered({presence_row("off", 0, std::nullopt, std::nullopt), presence_row("off", 480, std::nullopt, std::nullopt)}));
  EXPECT_TRUE(anyone_rostered({presence_row("off", 0, "2026-10-08T06:00:00Z", std::nullopt)}));
  EXPECT_EQ(presence_tone("on_leave"), "info");
  EXPECT_EQ(presence_tone("holiday"), "neutral");
}

TEST(TeamBoardRules, FlagKindsAndWhenADeductionWaits) {
  EXPECT_EQ(flag_meta("cover").icon, "user-round-check");
  EXPECT_EQ(flag_meta("teleported").label_key, "kelmo.flag_suspicious");
  EXPECT_EQ(flag_hint_key("teleported"), "kelmo.flagHint_cover");
  EXPECT_EQ(flag_hint_key("new_phone"), "kelmo.flagHint_new_phone");
  api::AttendanceFlag answer;
  struct Case {
    const char* what;
    std::string action;
    std::optional<int64_t> amount;
    std::optional<std::string> status;
    bool may;
    std::optional<int64_t> max;
    bool waits;
  };
  const std::vector<Case> cases = {
      {"answer pending", "ignore", std::nullopt, "pending", true, std::nullopt, true},
      {"answer approved over the limit", "deduct", 5000, "approved", true, 100, false},
      {"not a deduction", "excuse_unpaid", 5000, std::nullopt, false, std::nullopt, false},
      {"asked for", "deduct", 5000, std::nullopt, false, std::nullopt, true},
      {"over the limit", "deduct", 5001, std::nullopt, true, 5000, true},
      {"at the limit", "deduct", 5000, std::nullopt, true, 5000, false},
      {"no limit", "deduct", 5000, std::nullopt, true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    answer.deduction_status = c.status;
    EXPECT_EQ(deduction_waits(c.action, c.amount, answer, c.may, c.max), c.waits) << c.what;
  }
  EXPECT_EQ(flag_pounds(15000), "150");
  EXPECT_EQ(flag_pounds(1250), "12.5");
  EXPECT_EQ(flag_pounds(1234), "12.34");
}

TEST(TeamReportsRules, TheCsvKeepsColumnsQuotesMoneyAndNeutralisesFormulas) {
  const std::vector<ReportColumnSpec> cols = {{"name", "Name, full", false, false}, {"amount", "Amount", true, false},
                                              {"n", "Days", false, true}};
  const std::vector<std::vector<ReportValue>> rows = {
      {std::string("Rana \"R\" Adel"), 12345.0, 3.0},
      {std::string("=HYPERLINK(\"x\")"), 12300.0, 0.0},
      {std::string("+20 100"), 5.0, 1.0},
      {std::string("-1"), -250.0, 2.0},
      {std::string("@SUM(A1)"), 0.0, 4.0},
      {std::string("\tTabbed"), 1.0, 5.0},
      {std::string("\u2067" "2 س\u2069"), 100.0, 6.0},
      {std::string("line\nbreak"), 100.0, 7.0},
  };
  const std::string csv = report_csv(rows, cols);
  const std::string expected =
      "\"Name, full\",Amount,Days\r\n"
      "\"Rana \"\"R\"\" Adel\",123.45,3\r\n"
      "\"'=HYPERLINK(\"\"x\"\")\",123,0\r\n"
      "'+20 100,0.05,1\r\n"
      "'-1,-2.5,2\r\n"
      "'@SUM(A1),0,4\r\n"
      "'\tTabbed,0.01,5\r\n"
      "2 س,1,6\r\n"
      "\"line\nbreak\",1,7";
  EXPECT_EQ(csv, expected);
  EXPECT_EQ(report_csv({}, cols), "\"Name, full\",Amount,Days");
  EXPECT_EQ(labour_share(25000, 100000), "25.0%");
  EXPECT_EQ(labour_share(25000, 0), "—");
  EXPECT_EQ(labour_share_bp(2050), "20.5%");
  EXPECT_EQ(labour_share_bp(std::nullopt), "—");
  EXPECT_EQ(payroll_phase("closed"), "paid");
  EXPECT_EQ(payroll_phase("generated"), "approved");
  EXPECT_EQ(payroll_phase("draft"), "open");
  EXPECT_EQ(report_tabs(true, false), (std::vector<std::string>{"attendance"}));
  EXPECT_EQ(report_tabs(false, true), (std::vector<std::string>{"labour", "payroll", "advances"}));
}

TEST(NewRequestRules, ProblemsAndTheBodyFollowTheKind) {
  const RequestTextOf text = [](const std::string& k) { return k; };
  NewRequestForm f;
  f.employee = "e1";
  f.from_date = f.to_date = "2026-10-08";
  EXPECT_TRUE(new_request_problems(f, text).empty());
  Json body = new_request_body(f).to_json();
  EXPECT_EQ(mock::text_of(body, "to_time"), "14:00:00");
  EXPECT_TRUE(body.find("from_time") && body.find("from_time")->is_null());
  EXPECT_TRUE(body.find("end_date") && body.find("end_date")->is_null());
  EXPECT_EQ(body.find("is_half_day"), nullptr);
  EXPECT_EQ(body.find("is_paid"), nullptr);

  f.kind = "leave";
  f.to_date = "2026-10-09";
  f.pay = "unpaid";
  body = new_request_body(f).to_json();
  EXPECT_EQ(mock::text_of(body, "end_date"), "2026-10-09");
  EXPECT_FALSE(body.find("is_paid")->as_bool());
  f.half_day = true;
  body = new_request_body(f).to_json();
  EXPECT_TRUE(body.find("end_date")->is_null());
  EXPECT_TRUE(body.find("is_half_day")->as_bool());
  EXPECT_EQ(mock::text_of(body, "leave_half"), "first");

  f = NewRequestForm{};
  f.kind = "mission";
  f.from_date = "2026-10-08";
  f.to_date = "2026-10-07";
  auto p = new_request_problems(f, text);
  EXPECT_EQ(p["title"], "staff.missionNeedsText");
  EXPECT_EQ(p["end_date"], "staff.endBeforeStart");
  f.reason = "Supplier";
  f.to_date = "2026-10-08";
  EXPECT_TRUE(new_request_problems(f, text).empty());
  EXPECT_TRUE(new_request_body(f).to_json().find("title")->is_null());
  f.title = std::string(200, 'x');
  EXPECT_TRUE(new_request_problems(f, text).empty());
  f.title = std::string(201, 'x');
  EXPECT_EQ(new_request_problems(f, text)["title"], "staff.titleTooLong");
  // A title typed under a mission does not hold back another kind, whose form has no title.
  f.kind = "late_arrival";
  EXPECT_TRUE(new_request_problems(f, text).empty());
  f.reason = std::string(501, 'r');
  EXPECT_EQ(new_request_problems(f, text)["reason"], "staff.reasonTooLong");

  f = NewRequestForm{};
  f.kind = "excuse";
  f.from_time = "";
  EXPECT_EQ(new_request_problems(f, text)["from_time"], "staff.timeNeeded");

  EXPECT_EQ(follow_from("2026-10-10", "2026-10-08", false), "2026-10-10");
  EXPECT_EQ(follow_from("2026-10-09", "2026-10-12", true), "2026-10-12");
  EXPECT_EQ(follow_from("2026-10-13", "2026-10-12", true), "2026-10-13");
}

template <typename M>
std::unique_ptr<M> attached(TeamWorld& w) {
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  auto m = std::make_unique<M>();
  m->setOrgId(QString::fromStdString(org()));
  m->attach(w.container);
  w.settle();
  return m;
}

// The board's day in each language, isolated in the direction of its own
// words: in Arabic it runs right to left like the title before it.
TEST(TeamBoardModel, TheDayReadsInItsLanguagesDirection) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    w.db->clock.now = mock::MockClock::from_cairo(2026, 10, 8, 10, 0);
    auto board = attached<TeamBoardModel>(w);
    const QString title = board->presenceTitle();
    const QString day = std::string(lang) == "ar" ? QString::fromUtf8("08 أكتوبر 2026") : QStringLiteral("08 Oct 2026");
    EXPECT_TRUE(title.endsWith(QString(QChar(0x2068)) + day + QChar(0x2069))) << title.toStdString();
    EXPECT_FALSE(title.contains(QChar(0x2066))) << "no left-to-right hold on the day";
  }
}

// The business's own attendance rules (no branch's), added when the demo has none.
mock::Row& business_attendance_rules(TeamWorld& w) {
  mock::Row* rules = w.db->table("attendance_settings").first_where([](const mock::Row& s) {
    return mock::text_of(s, "org_id") == org() && mock::is_none(mock::member(s, "branch_id"));
  });
  if (rules != nullptr) return *rules;
  mock::Json row = mock::Json::object();
  row.add("org_id", org());
  row.add("branch_id", mock::Json());
  return w.db->table("attendance_settings").insert(row);
}

TEST(TeamBoardModel, ShowsTheDemoDayAndPunchesAColleague) {
  TeamWorld w;
  w.db->clock.now = mock::MockClock::from_cairo(2026, 10, 8, 10, 0);
  // The business has saved its attendance rules: punching for someone needs them.
  mock::Row* rules = &business_attendance_rules(w);
  mock::set_member(*rules, "rules_saved_at", "2026-09-01T08:00:00.000Z");
  auto board = attached<TeamBoardModel>(w);
  EXPECT_EQ(board->presenceState(), "rows");
  const QVariantList stats = board->stats();
  ASSERT_EQ(stats.size(), 4);
  EXPECT_NE(stats[0].toMap().value("text").toString(), "—");
  EXPECT_FALSE(stats[0].toMap().value("loading").toBool());
  // The business day in the program's date form, not as the service writes it.
  EXPECT_TRUE(board->presenceTitle().contains("08 Oct 2026")) << board->presenceTitle().toStdString();
  // Find someone the board offers a punch for, and punch them.
  QString who;
  bool in = false;
  for (const auto& r : board->presenceRows()) {
    const QVariantMap m = r.toMap();
    if (m.value("showPunch").toBool() && m.value("punchEnabled").toBool()) {
      who = m.value("id").toString();
      in = m.value("punchLabel").toString() == "Punch in";
      break;
    }
  }
  ASSERT_FALSE(who.isEmpty());
  PunchDialogModel punch;
  punch.setOrgId(QString::fromStdString(org()));
  punch.attach(w.container);
  punch.openFor(board->rowOf(who));
  EXPECT_FALSE(punch.canSave());
  punch.setReason("   ");
  punch.save();
  EXPECT_FALSE(punch.problem().isEmpty());
  punch.quick("kelmo.reasonPhoneDied");
  EXPECT_TRUE(punch.canSave());
  bool done = false;
  QObject::connect(&punch, &PunchDialogModel::done, [&] { done = true; });
  punch.save();
  w.settle();
  EXPECT_TRUE(done) << (w.notices->errors.empty() ? "" : w.notices->errors.back());
  ASSERT_FALSE(w.notices->successes.empty());
  EXPECT_EQ(w.notices->successes.back(), in ? "Punched in" : "Punched out");
}

// The first card counts everyone who came in today, still in or gone, on time
// or late, and says so: not in the word a row uses for those still in. At any
// hour of the demo's day, in both languages.
TEST(TeamBoardModel, TheFirstCardCountsAndNamesEveryoneWhoCameInToday) {
  const std::pair<const char*, const char*> named[] = {{"en", "Came in today"}, {"ar", "حضروا النهارده"}};
  for (const auto& [lang, words] : named) {
    for (const auto& [hour, minute] : {std::pair{7, 30}, {10, 0}, {14, 45}, {16, 30}, {23, 30}}) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(hour) + ":" + std::to_string(minute));
      TeamWorld w(mock::Persona::owner, lang, mock::MockClock::from_cairo(2026, 10, 8, hour, minute));
      auto board = attached<TeamBoardModel>(w);
      const mock::MockResponse presence =
          w.server->dispatch(ApiRequest{"GET", "/staff/team/presence", {}, std::nullopt, {}, {}}, mock::Persona::owner);
      ASSERT_EQ(presence.status, 200);
      const mock::Json body = json::parse(presence.body).value();
      int came = 0, late = 0;
      for (const mock::Json& row : mock::member(body, "rows")->items()) {
        came += !mock::is_none(mock::member(row, "check_in_at"));
        late += mock::text_of(row, "state") == std::optional<std::string>("late");
      }
      const QVariantMap card = board->stats()[0].toMap();
      EXPECT_EQ(card.value("label").toString().toStdString(), words);
      EXPECT_EQ(card.value("text").toString(), QString::number(came));
      EXPECT_EQ(board->stats()[1].toMap().value("text").toString(), QString::number(late));
      for (const QVariant& r : board->presenceRows())
        EXPECT_NE(r.toMap().value("stateText").toString(), card.value("label").toString());
    }
  }
}

// A board opened over reads already at hand tells its lists once: told
// first with nothing read (the language is told as it attaches), the page
// would lay out its rows and figures twice.
TEST(TeamBoardModel, OpenedOverWarmReadsTellsItsListsOnce) {
  TeamWorld w;
  w.db->clock.now = mock::MockClock::from_cairo(2026, 10, 8, 10, 0);
  auto first = attached<TeamBoardModel>(w);
  ASSERT_EQ(first->presenceState(), "rows");
  TeamBoardModel again;
  again.setOrgId(QString::fromStdString(org()));
  QSignalSpy told(&again, &TeamBoardModel::boardChanged);
  QStringList states;
  QObject::connect(&again, &TeamBoardModel::boardChanged, [&] { states << again.presenceState(); });
  again.attach(w.container);
  EXPECT_EQ(told.count(), 1) << states.join(", ").toStdString();
  EXPECT_EQ(again.presenceState(), "rows");
}

// In Arabic a flag's title and a person's line start with a name (Latin in
// the demo) and still read right to left from the reading start.
TEST(TeamBoardModel, ItsLinesTakeThePagesDirection) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    w.db->clock.now = mock::MockClock::from_cairo(2026, 10, 8, 10, 0);
    auto board = attached<TeamBoardModel>(w);
    const QChar rlm(0x200F);
    const bool ar = std::string(lang) == "ar";
    ASSERT_FALSE(board->flagRows().isEmpty());
    for (const QVariant& f : board->flagRows()) EXPECT_EQ(f.toMap().value("title").toString().startsWith(rlm), ar);
    ASSERT_FALSE(board->presenceRows().isEmpty());
    for (const QVariant& r : board->presenceRows()) {
      const QString subtitle = r.toMap().value("subtitle").toString();
      if (!subtitle.isEmpty()) EXPECT_EQ(subtitle.startsWith(rlm), ar) << subtitle.toStdString();
    }
  }
}

TEST(TeamBoardModel, AFlagDeductionIsSentAsPiastresAndAHandledFlagClosesTheDialog) {
  TeamWorld w;
  auto board = attached<TeamBoardModel>(w);
  ASSERT_EQ(board->flagsState(), "rows");
  QString left_mid;
  for (const auto& f : board->open_flags())
    if (f.kind == "left_mid_shift") left_mid = QString::fromStdString(f.id);
  ASSERT_FALSE(left_mid.isEmpty());
  FlagDialogModel dialog;
  dialog.setOrgId(QString::fromStdString(org()));
  dialog.attach(w.container);
  w.settle();
  dialog.openFor(board->flagOf(left_mid));
  EXPECT_FALSE(dialog.own());
  EXPECT_TRUE(dialog.mayDeduct());
  // "ignore" sends no amount and no reason, even with a reason typed.
  dialog.setReason("typed first");
  const Json ignore = dialog.body("ignore", std::nullopt).to_json();
  EXPECT_TRUE(ignore.find("amount_piastres")->is_null());
  EXPECT_TRUE(ignore.find("reason")->is_null());
  dialog.setAmount("0");
  dialog.deduct();
  EXPECT_EQ(dialog.amountProblem().toStdString(), "Type an amount above zero");
  dialog.setAmount("١٥٠");
  bool done = false;
  QObject::connect(&dialog, &FlagDialogModel::done, [&] { done = true; });
  dialog.deduct();
  w.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(w.notices->successes.back(), "Flag handled");
  const mock::Row* flag = w.db->table("attendance_flags").find(left_mid.toStdString());
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(mock::text_of(*flag, "resolution"), "deducted");
  const mock::Row* line = w.db->table("adjustments").find(mock::text_of(*flag, "deduction_id").value_or(""));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(mock::int_of(*line, "amount_piastres"), 15000);
  EXPECT_EQ(mock::text_of(*line, "reason"), "typed first");
  // The same flag again: already handled elsewhere, so the dialog closes on the refusal.
  done = false;
  dialog.send("ignore");
  w.settle();
  EXPECT_TRUE(done);
  EXPECT_FALSE(w.notices->errors.empty());
}

// A deduction typed with its thousands grouped is that many pounds, read as
// every amount of pay is: no word that it is no amount above zero.
TEST(TeamBoardModel, AFlagDeductionOfGroupedThousandsIsSentAsTyped) {
  TeamWorld w;
  auto board = attached<TeamBoardModel>(w);
  ASSERT_EQ(board->flagsState(), "rows");
  QString left_mid;
  for (const auto& f : board->open_flags())
    if (f.kind == "left_mid_shift") left_mid = QString::fromStdString(f.id);
  ASSERT_FALSE(left_mid.isEmpty());
  FlagDialogModel dialog;
  dialog.setOrgId(QString::fromStdString(org()));
  dialog.attach(w.container);
  w.settle();
  dialog.openFor(board->flagOf(left_mid));
  dialog.setAmount("1,500");
  dialog.deduct();
  w.settle();
  EXPECT_EQ(dialog.amountProblem().toStdString(), "");
  const mock::Row* flag = w.db->table("attendance_flags").find(left_mid.toStdString());
  ASSERT_NE(flag, nullptr);
  const mock::Row* line = w.db->table("adjustments").find(mock::text_of(*flag, "deduction_id").value_or(""));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(mock::int_of(*line, "amount_piastres"), 150000);
}

TEST(StaffReportsModel, TabsFollowRightsAndTheCsvHoldsEveryRow) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  auto rep = std::make_unique<StaffReportsModel>();
  rep->setOrgId(QString::fromStdString(org()));
  rep->set_today("2026-10-08");
  rep->attach(w.container);
  w.settle();
  EXPECT_EQ(rep->tabs().size(), 4);
  EXPECT_EQ(rep->tab(), "attendance");
  // The default range is this pay period.
  EXPECT_LE(rep->from().toStdString(), "2026-10-08");
  EXPECT_GE(rep->to().toStdString(), "2026-10-08");
  EXPECT_EQ(rep->readState(), "ready");
  const auto tables = rep->table_data();
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_FALSE(tables[0].rows.empty());
  EXPECT_EQ(rep->firstRows()->rowCount(), static_cast<int>(tables[0].rows.size()));
  const QByteArray csv = rep->csv_bytes(0);
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(csv.count("\r\n"), static_cast<int>(tables[0].rows.size()));
  EXPECT_FALSE(csv.endsWith("\r\n"));

  rep->setTab("advances");
  w.settle();
  EXPECT_EQ(rep->table_data().size(), 2u);
  EXPECT_EQ(rep->cards().size(), 3);
  // Backwards: nothing is asked for and the tables go.
  rep->setRange("2026-10-08", "2026-10-01");
  w.settle();
  EXPECT_TRUE(rep->backwards());
  EXPECT_TRUE(rep->table_data().empty());
  // A refresh of the shown report that fails says so once.
  rep->setRange("2026-09-01", "2026-10-08");
  rep->setTab("payroll");
  w.settle();
  ASSERT_EQ(rep->readState(), "ready");
  const size_t errors = w.notices->errors.size();
  w.server->on("GET", "/staff/reports/payroll-history",
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Reports are not reachable"); });
  rep->refetch();
  w.settle();
  EXPECT_EQ(w.notices->errors.size(), errors + 1);
  EXPECT_EQ(rep->readState(), "error");
  rep->setTab("advances");
  w.settle();
  // The range and tab are remembered for the session.
  StaffReportsModel again;
  again.setOrgId(QString::fromStdString(org()));
  again.attach(w.container);
  w.settle();
  EXPECT_EQ(again.tab(), "advances");
  EXPECT_EQ(again.from(), "2026-09-01");
}

// The default range is the pay period of the business's start day, known
// only once its attendance rules are read. A report opened with the rules at
// hand is read and told once (read again for a start day that moved nothing,
// the page would make its tables anew for the same rows); a start day that
// moves the range has the report read again for it.
TEST(StaffReportsModel, TheDefaultRangeFollowsTheStartDayAndIsReadOnce) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  mock::Row* rules = &business_attendance_rules(w);
  // What a model left for the event loop runs as the program's would.
  auto settle = [&w] {
    w.settle();
    QCoreApplication::sendPostedEvents();
    w.settle();
  };
  auto opened = [&w, &settle](StaffReportsModel& m) {
    m.setOrgId(QString::fromStdString(org()));
    m.set_today("2026-10-08");
    m.setTab("labour");
    m.attach(w.container);
    settle();
  };
  // The days the labour report was read for.
  auto shown = [](const StaffReportsModel& m) { return m.table_data(false).at(0).keys; };
  mock::set_member(*rules, "period_start_day", 1);
  StaffReportsModel first;
  opened(first);
  EXPECT_EQ(first.from(), "2026-10-01");

  StaffReportsModel again;
  QSignalSpy told(&again, &StaffReportsModel::reportChanged);
  opened(again);
  EXPECT_EQ(again.from(), "2026-10-01");
  EXPECT_EQ(again.readState(), "ready");
  EXPECT_EQ(told.count(), 1);
  const std::vector<std::string> october = shown(again);

  // The business moves its pay period: the open report follows.
  mock::set_member(*rules, "period_start_day", 15);
  w.container->invalidate(staffAttendanceSettingsProvider, std::string());
  settle();
  EXPECT_EQ(again.from(), "2026-09-15");
  StaffReportsModel fresh;
  opened(fresh);
  ASSERT_EQ(fresh.from(), "2026-09-15");
  ASSERT_FALSE(shown(fresh).empty());
  EXPECT_NE(shown(fresh), october);
  EXPECT_EQ(shown(again), shown(fresh));
}

TEST(NewRequestDialogModel, FilesALeaveAndSaysWhetherItWasApproved) {
  TeamWorld w;
  NewRequestDialogModel dialog;
  dialog.setOrgId(QString::fromStdString(org()));
  dialog.set_today("2026-10-08");
  dialog.attach(w.container);
  w.settle();
  dialog.start();
  EXPECT_EQ(dialog.values().value("kind").toString(), "late_arrival");
  EXPECT_FALSE(dialog.canSave());
  const QVariantList people = dialog.employeeOptions();
  ASSERT_FALSE(people.isEmpty());
  dialog.set("kind", "leave");
  dialog.set("employee", people.last().toMap().value("value").toString());
  dialog.set("from_date", "2026-11-10");
  EXPECT_EQ(dialog.values().value("to_date").toString(), "2026-11-10");
  dialog.set("to_date", "2026-11-11");
  bool filed = false;
  QObject::connect(&dialog, &NewRequestDialogModel::filed, [&] { filed = true; });
  dialog.save();
  w.settle();
  EXPECT_TRUE(filed);
  ASSERT_FALSE(w.notices->successes.empty());
  EXPECT_EQ(w.notices->successes.back(), "Request filed");
}

}  // namespace
}  // namespace palvo::app::team::board_reports_models
