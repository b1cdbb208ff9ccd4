// The demo payroll through MockServer: payslips computed by hand and compared,
// the month's life (approve, reopen, pay, close), the CSV, pay-line
// corrections, salary advances within the cap, and the attendance rules.
#include "palvo/app/mock/seed_ids.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace payroll_demo_test {

// One answer of the mock server, kept twice: raw is the exact text, body the parsed JSON. A CSV
// answer or an empty one leaves body at its default, so those tests read raw.
struct Reply {
  int status = 0;
  Json body;
  std::string raw;
  // A missing key and a body that is not an object both read as "". A case that expects code ""
  // therefore says that the reply carried no code, whatever its status.
  std::string error() const { return body.is_object() ? text_of(body, "error").value_or("") : ""; }
  std::string code() const { return body.is_object() ? text_of(body, "code").value_or("") : ""; }
};

// Throws on malformed text, so a slip in a hand-written or concatenated literal stops the test
// here and is not taken for the server refusing a request.
Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// Requests go through dispatch as a given persona, while db is read directly to check what a call
// stored, which its answer may not show.
class PayrollDemo : public testing::TeamDemoTest {
 protected:
  // Query values travel in their own argument and are not part of path. A body left at nullopt
  // means none is sent, which differs from sending {}: the status route answers {} with a refusal
  // that names a null status.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json(), m.body};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // Joins the rows in table order into one string. Comparing two of them catches a changed value,
  // an added or removed row and a changed order, without the test naming any field.
  std::string table_text(const char* name) {
    std::string out;
    for (const Row& r : db->table(name).view()) out += json::write(r);
    return out;
  }
};

// ---- The computation, against payslips worked out by hand ---------------------------------------------

const char* const kOrg = "org-x";
// Both ends belong to the month: a line dated 2026-07-31 counts and a row dated 2026-08-01 does
// not. That makes 31 days, the divisor for someone hired part way through.
const char* const kStart = "2026-07-01";
const char* const kEnd = "2026-07-31";

// The defaults describe someone paid for the whole month: hired years before, active and on the
// payroll. A test changes just the argument whose effect it is after.
void person(MockDb& db, const char* id, const char* name, std::optional<int64_t> salary, const char* hired = "2020-01-01",
            const char* status = "active", bool on_payroll = true) {
  Json e = Json::object();
  e.add("id", id);
  e.add("org_id", kOrg);
  e.add("name", name);
  e.add("on_payroll", on_payroll);
  e.add("employment_status", status);
  e.add("hire_date", hired);
  // No salary leaves the key out of the row altogether; it is not stored as zero. That is the
  // state the salary_missing flag reports.
  if (salary) e.add("base_salary_piastres", *salary);
  db.table("employees").put(e);
}

// Overtime minutes count by their approval, so ot_status matters as much as ot. Left null, the key
// is not written at all.
void day(MockDb& db, const char* employee, const char* date, const char* status, int64_t late = 0, int64_t ot = 0,
         const char* ot_status = nullptr) {
  Json a = Json::object();
  a.add("employee_id", employee);
  a.add("business_date", date);
  a.add("status", status);
  a.add("late_minutes", late);
  a.add("overtime_minutes", ot);
  if (ot_status) a.add("overtime_status", ot_status);
  db.table("attendance_records").insert(a);
}

// Callers give either an amount or a percent of the base salary. A bonus of 10.0 percent passes
// nullopt as its amount, and a plain deduction leaves percent at its default.
void line(MockDb& db, const char* employee, const char* kind, std::optional<int64_t> amount, const char* date,
          const char* status = "approved", bool recurring = false, const char* ends_on = nullptr,
          std::optional<double> percent = std::nullopt, bool waived = false) {
  Json a = Json::object();
  a.add("employee_id", employee);
  a.add("kind", kind);
  a.add("status", status);
  a.add("effective_date", date);
  a.add("recurring", recurring);
  if (ends_on) a.add("ends_on", ends_on);
  // The one not given is stored as an explicit null, so the row still has both keys.
  a.add("amount_piastres", amount ? Json(*amount) : Json());
  a.add("percent_of_base", percent ? Json(*percent) : Json());
  a.add("reason", "why");
  a.add("source", "manual");
  // A waiver is laid over the line and does not replace its status: a waived line is still
  // "approved" here. Code that looks at status alone would deduct it.
  if (waived) {
    a.add("waived_at", "2026-07-20T10:00:00.000Z");
    a.add("waive_reason", "first time");
  }
  db.table("adjustments").insert(a);
}

// created decides who is served first when the pay left cannot cover every installment: the older
// advance takes its share before the newer one.
void advance(MockDb& db, const char* id, const char* employee, int64_t monthly, int64_t remaining, const char* created) {
  Json a = Json::object();
  a.add("id", id);
  a.add("employee_id", employee);
  a.add("status", "approved");
  a.add("monthly_installment_piastres", monthly);
  a.add("remaining_piastres", remaining);
  a.add("created_at", created);
  db.table("salary_advances").put(a);
}

// The map loses the order of the list, so a test that cares about order must check the list itself
// first. Two slips for one employee would collapse into the later one.
std::map<std::string, Json> by_id(const std::vector<Json>& slips) {
  std::map<std::string, Json> out;
  for (const Json& s : slips) out[text_of(s, "employee_id").value_or("")] = s;
  return out;
}

// Each person isolates one rule, so a failure names the rule that moved. compute_payslips is
// called straight on the tables, with no server route and no period row involved.
TEST_F(PayrollDemo, PayslipsMatchTheOnesWorkedOutByHand) {
  MockDb& d = *db;
  person(d, "adel", "Adel", 600000);
  // The statuses add up to 2.5 worked days: late 1, present 1, half_day 0.5. The half not worked
  // is not counted as absence, so absent_days stays 1.0. Of the overtime, the approved 90 minutes
  // count and the pending 60 do not.
  day(d, "adel", "2026-07-05", "late", 25, 90, "approved");
  day(d, "adel", "2026-07-06", "present", 0, 60, "pending");
  day(d, "adel", "2026-07-07", "half_day");
  day(d, "adel", "2026-07-08", "absent");
  day(d, "adel", "2026-07-09", "on_leave");
  day(d, "adel", "2026-08-01", "absent");  // outside the month
  // Hired on the 11th, so paid for the 11th to the 31st, both included: 31 - 11 + 1 = 21 days. The
  // lower-case name is there for the sort: comparing bytes would put it after "Fadi".
  person(d, "basma", "basma", 500000, "2026-07-11");
  // Someone without a salary still gets a payslip, all zeros and flagged salary_missing, so the
  // gap shows in the list and the person does not vanish from it.
  person(d, "camel", "Camel", std::nullopt);
  person(d, "dina", "Dina", 100000);
  // Deductions come out before advances. Here they pass the gross pay by 150000 - 100000 = 50000,
  // which is carried out, and the 10000 installment waits.
  line(d, "dina", "deduction", 150000, "2026-07-15");
  advance(d, "dina-adv", "dina", 10000, 30000, "2026-05-01T00:00:00.000Z");
  person(d, "emad", "Emad", 100000);
  line(d, "emad", "deduction", 60000, "2026-07-31");
  // The oldest advance has a zero installment. It takes nothing and gets no entry in _applied, so
  // it neither uses up the 40000 nor blocks the two after it.
  advance(d, "emad-zero", "emad", 0, 1000, "2026-04-01T00:00:00.000Z");
  advance(d, "emad-old", "emad", 30000, 90000, "2026-05-01T00:00:00.000Z");
  // Its installment is 50000, but just 10000 is left once the older advance has taken 30000. A
  // partial installment is taken; it is not skipped for being incomplete.
  advance(d, "emad-new", "emad", 50000, 50000, "2026-06-01T00:00:00.000Z");
  person(d, "fadi", "Fadi", 200000);
  // The percent is of the base salary: 10 % of 200000 is 20000. With the one deduction that
  // counts, the net is 200000 + 20000 - 1000 = 219000.
  line(d, "fadi", "bonus", std::nullopt, "2026-07-02", "approved", false, nullptr, 10.0);
  line(d, "fadi", "deduction", 5000, "2026-07-03", "approved", false, nullptr, std::nullopt, true);
  line(d, "fadi", "bonus", 7000, "2026-07-04", "pending");
  line(d, "fadi", "bonus", 7000, "2026-07-04", "rejected");
  // Three recurring lines probe the window: this one ended the day before the month starts, the
  // next began in June with no end and so counts, the third starts the day after the month ends.
  // Only the 1000 is deducted.
  line(d, "fadi", "deduction", 3000, "2026-05-01", "approved", true, "2026-06-30");
  line(d, "fadi", "deduction", 1000, "2026-06-01", "approved", true);
  line(d, "fadi", "deduction", 2000, "2026-08-01", "approved", true);
  line(d, "fadi", "deduction", 4000, "2026-08-01");
  // Three people who must get no payslip at all: one terminated, one not on the payroll, and one
  // hired the day after the month ends.
  person(d, "gone", "Gone", 100000, "2020-01-01", "terminated");
  person(d, "owner", "Owner", 100000, "2020-01-01", "active", false);
  person(d, "later", "Later", 100000, "2026-08-01");

  const auto list = compute_payslips(d, kOrg, kStart, kEnd);
  std::vector<std::string> names;
  for (const Json& s : list) names.push_back(text_of(s, "name").value_or(""));
  // Checks two things at once: who is on the payroll, and that names sort without regard to case.
  EXPECT_EQ(names, (std::vector<std::string>{"Adel", "basma", "Camel", "Dina", "Emad", "Fadi"}));
  auto slips = by_id(list);

  // Money columns are in piastres. For each row net is base + overtime + bonuses - deductions -
  // installment, where deductions is what was really taken and carry is what did not fit.
  struct Expect {
    const char* id;
    int64_t base, overtime, bonuses, deductions, installment, net, carry;
  };
  const Expect cases[] = {
      // 600000 × 90 × 1.35 / (26 × 480) = 5841.35
      {"adel", 600000, 5841, 0, 0, 0, 605841, 0},
      // 21 of 31 days: 338709.68
      {"basma", 338710, 0, 0, 0, 0, 338710, 0},
      {"camel", 0, 0, 0, 0, 0, 0, 0},
      // deductions above the gross pay: all of it taken, the rest carried, nothing left for the advance
      {"dina", 100000, 0, 0, 100000, 0, 0, 50000},
      // 40000 left after deductions: 30000 from the older advance, 10000 from the newer
      {"emad", 100000, 0, 0, 60000, 40000, 0, 0},
      // a 10 % bonus of the salary; the waived, pending, rejected, ended and later lines do not count
      {"fadi", 200000, 0, 20000, 1000, 0, 219000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // at() throws for a missing person, so a slip that was never made fails the test instead of
    // comparing against an empty value.
    const Json& s = slips.at(c.id);
    EXPECT_EQ(int_of(s, "base_piastres"), c.base);
    EXPECT_EQ(int_of(s, "overtime_piastres"), c.overtime);
    EXPECT_EQ(int_of(s, "bonuses_piastres"), c.bonuses);
    EXPECT_EQ(int_of(s, "deductions_piastres"), c.deductions);
    EXPECT_EQ(int_of(s, "advance_installment_piastres"), c.installment);
    EXPECT_EQ(int_of(s, "net_piastres"), c.net);
    EXPECT_EQ(int_of(s, "carry_out_piastres"), c.carry);
    // The carried amount appears twice, on the slip as carry_out_piastres and in the breakdown as
    // capped_piastres, and the two must agree.
    EXPECT_EQ(int_of(*member(s, "breakdown"), "capped_piastres"), c.carry);
  }
  const Json& adel = slips.at("adel");
  // Days are compared as written JSON, which also fixes their form: a whole number of days is sent
  // as 1.0, not as 1.
  EXPECT_EQ(json::write(*member(adel, "worked_days")), "2.5");
  EXPECT_EQ(json::write(*member(adel, "absent_days")), "1.0");
  EXPECT_EQ(json::write(*member(adel, "leave_days")), "1.0");
  EXPECT_EQ(int_of(adel, "late_minutes"), 25);
  EXPECT_EQ(int_of(adel, "overtime_minutes"), 90);
  EXPECT_EQ(int_of(*member(slips.at("basma"), "breakdown"), "paid_days"), 21);
  EXPECT_EQ(int_of(*member(slips.at("basma"), "breakdown"), "window_days"), 31);
  EXPECT_TRUE(member(slips.at("camel"), "salary_missing")->as_bool());
  EXPECT_FALSE(member(slips.at("adel"), "salary_missing")->as_bool());
  // _applied says how much each advance gave, oldest first. Its entries add up to the slip's
  // installment: 30000 + 10000 = 40000.
  EXPECT_EQ(json::write(*member(slips.at("emad"), "_applied")),
            R"([{"id":"emad-old","applied_piastres":30000},{"id":"emad-new","applied_piastres":10000}])");
  const Json& fadi_lines = *member(*member(slips.at("fadi"), "breakdown"), "deductions");
  ASSERT_EQ(fadi_lines.items().size(), 2u);  // the waived one is listed, marked
  EXPECT_TRUE(member(fadi_lines.items()[0], "waived")->as_bool());
  // An ordinary line has no waived key at all; it is not sent as false. A reader has to treat the
  // missing key as not waived.
  EXPECT_EQ(member(fadi_lines.items()[1], "waived"), nullptr);
  EXPECT_EQ(member(*member(slips.at("fadi"), "breakdown"), "bonuses")->items().size(), 1u);

  // A month of 30 working days moves the overtime rate: 600000 × 90 × 1.35 / 14400 = 5062.5.
  Json settings = Json::object();
  // Until this row exists the computation divides by 26 days of 480 minutes. With it the divisor
  // is 30 × 480 = 14400, and the result of exactly 5062.5 rounds up to 5063.
  settings.add("org_id", kOrg);
  settings.add("working_days_per_month", 30.0);
  d.table("attendance_settings").insert(settings);
  EXPECT_EQ(int_of(by_id(compute_payslips(d, kOrg, kStart, kEnd)).at("adel"), "overtime_piastres"), 5063);
}

// payroll_window is pure date arithmetic on strings, so it needs no database and runs without the
// fixture.
TEST(PayrollWindow, StartDayPicksTheMonthHoldingTheDay) {
  struct Case {
    const char* day;
    int64_t start_day;
    const char* from;
    const char* to;
  };
  // Start day 0 acts as 1. With 26, the 8th falls in the window opened the month before, also
  // across a new year. Start day 31 acts as 28: the window of 2026-02-28 ends on 03-27, where
  // clamping to each month's own length would end it on 03-30. The last row crosses a leap
  // February.
  const Case cases[] = {{"2026-10-08", 0, "2026-10-01", "2026-10-31"}, {"2026-10-08", 26, "2026-09-26", "2026-10-25"},
                        {"2026-10-30", 26, "2026-10-26", "2026-11-25"}, {"2026-01-10", 26, "2025-12-26", "2026-01-25"},
                        {"2026-02-28", 31, "2026-02-28", "2026-03-27"}, {"2028-02-10", 1, "2028-02-01", "2028-02-29"}};
  for (const auto& c : cases) {
    const auto [from, to] = payroll_window(c.day, c.start_day);
    EXPECT_EQ(from, c.from) << c.day << " " << c.start_day;
    EXPECT_EQ(to, c.to) << c.day << " " << c.start_day;
  }
}

// One pay period rule: the month the payroll opens on is the period of the
// start day the rules answer, whether the business set one or never did.
TEST_F(PayrollDemo, TheCurrentMonthIsThePayPeriodOfTheRulesInForce) {
  // 0 stands for saving nothing, so that pass runs on the rules as seeded; 26 is saved through the
  // settings route first.
  for (const int64_t set_day : {int64_t{0}, int64_t{26}}) {
    SetUp();
    if (set_day > 0) {
      const Reply saved = call("PUT", "/staff/attendance/settings",
                               obj(R"({"period_start_day":)" + std::to_string(set_day) + "}"));
      ASSERT_EQ(saved.status, 200) << saved.raw;
    }
    const Reply rules = call("GET", "/staff/attendance/settings");
    // The start day is read back from the server, not taken from set_day. The test thus checks
    // that two routes agree, and holds for whatever start day the rules answer.
    const int64_t day = int_of(rules.body, "period_start_day");
    const auto [from, to] = payroll_window(db->clock.today(), day);
    const Reply current = call("GET", "/staff/payroll/current");
    ASSERT_EQ(current.status, 200) << current.raw;
    EXPECT_EQ(text_of(*member(current.body, "period"), "start_date"), from) << "start day " << day;
    EXPECT_EQ(text_of(*member(current.body, "period"), "end_date"), to) << "start day " << day;
  }
}

// ---- The month's life ---------------------------------------------------------------------------------

TEST_F(PayrollDemo, CurrentMonthOpensAsADraftWithTheEarlierMonths) {
  const Reply r = call("GET", "/staff/payroll/current");
  ASSERT_EQ(r.status, 200) << r.raw;
  const Json& period = *member(r.body, "period");
  EXPECT_EQ(text_of(period, "name"), "01 Oct – 31 Oct 2026");
  EXPECT_EQ(text_of(period, "status"), "draft");
  const auto& history = member(r.body, "history")->items();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(text_of(history[0], "start_date"), "2026-09-01");
  EXPECT_EQ(text_of(history[1], "start_date"), "2026-08-01");
  EXPECT_TRUE(member(r.body, "unsettled")->items().empty());
  EXPECT_FALSE(member(r.body, "preview")->items().empty());
  EXPECT_TRUE(member(r.body, "payslips")->items().empty());
  // _applied serves the computation, as the record of which advances to reduce. It is not part of
  // what the client is shown.
  for (const Json& p : member(r.body, "preview")->items()) EXPECT_EQ(member(p, "_applied"), nullptr);
  // Counted after the first read, so a month opened by that read is already included. Reading
  // again must find the same month and not add a second row for it.
  const size_t months = db->table("payroll_periods").length();
  EXPECT_EQ(call("GET", "/staff/payroll/current").status, 200);
  EXPECT_EQ(db->table("payroll_periods").length(), months);
  // Seeded months hold payslips already paid.
  const Reply sep = call("GET", "/staff/payroll/periods/" + text_of(history[0], "id").value_or("") + "/payslips");
  ASSERT_FALSE(sep.body.items().empty());
  EXPECT_FALSE(is_none(member(sep.body.items()[0], "paid_at")));
  // Pinned to a branch: refused.
  EXPECT_EQ(call("GET", "/staff/payroll/current", std::nullopt, {}, Persona::manager).status, 403);
}

// Started on the 1st of a month, before the seed's hour or after it, the
// seeded months are the two before this one: last month paid, the one before
// closed, this month the draft; the fairness audit is of last month.
TEST(PayrollDemoStart, TheFirstOfAMonthFindsLastMonthPaid) {
  // Each pass builds its own database and server, because the start instant is fixed when they are
  // constructed. The date is in February so that the two earlier months fall on either side of a
  // new year.
  for (const auto& [hour, minute] : {std::pair{4, 30}, std::pair{12, 0}}) {
    const Instant at = MockClock::from_cairo(2027, 2, 1, hour, minute);
    SCOPED_TRACE(iso(at));
    // The clock and the seed get the same instant. If they differed, the seeded months would be
    // counted back from another day than the one the server calls today.
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    register_team_mocks(server, *db);
    const auto get = [&](const std::string& path) {
      const MockResponse m = server.dispatch(ApiRequest{"GET", path, {}, std::nullopt, {}, {}}, Persona::owner);
      // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in
      // a lambda that returns JSON.
      EXPECT_EQ(m.status, 200) << path << " " << m.body;
      return json::parse(m.body).value();
    };
    const Json current = get("/staff/payroll/current");
    EXPECT_EQ(text_of(*member(current, "period"), "start_date"), "2027-02-01");
    EXPECT_EQ(text_of(*member(current, "period"), "status"), "draft");
    const auto& history = member(current, "history")->items();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(text_of(history[0], "start_date"), "2027-01-01");
    EXPECT_EQ(text_of(history[0], "status"), "paid");
    EXPECT_EQ(text_of(history[1], "start_date"), "2026-12-01");
    EXPECT_EQ(text_of(history[1], "status"), "closed");
    const Json audits = get("/staff/roster/fairness/audits");
    ASSERT_FALSE(audits.items().empty());
    for (const Json& audit : audits.items()) EXPECT_EQ(text_of(audit, "month"), "2027-01-01");
  }
}

// This month's approved pay lines and late penalties belong to this month's
// payroll at any start, not to last month's, which is paid: Farida's bonus
// and Dina's deduction for the broken cups reach this month's preview.
TEST(PayrollDemoStart, ThisMonthsPayLinesReachItsPreview) {
  // The starts vary the day of the month and the hour. On the 4th, a line seeded a few days back
  // would easily land in the month before, which is already paid.
  for (const Instant at : {MockClock::default_now(), MockClock::from_cairo(2027, 1, 4, 10, 0),
                           MockClock::from_cairo(2027, 1, 4, 6, 15), MockClock::from_cairo(2026, 10, 20, 12, 0)}) {
    SCOPED_TRACE(iso(at));
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    register_team_mocks(server, *db);
    const MockResponse m =
        server.dispatch(ApiRequest{"GET", "/staff/payroll/current", {}, std::nullopt, {}, {}}, Persona::owner);
    ASSERT_EQ(m.status, 200) << m.body;
    const Json current = json::parse(m.body).value();
    const std::string start = text_of(*member(current, "period"), "start_date").value_or("");
    // Compares the "YYYY-MM" part of both dates, so the checks below are known to run against the
    // month that holds the start instant.
    ASSERT_EQ(start.substr(0, 7), MockClock::cairo_date(at).substr(0, 7));
    size_t late = 0;
    for (const Row& a : db->table("adjustments").view()) {
      if (text_of(a, "status") != std::optional<std::string>("approved")) continue;
      // ISO dates order correctly as plain strings, so no parsing is needed. An approved line
      // without a date reads as "", which sorts before any start and fails here.
      EXPECT_GE(text_of(a, "effective_date").value_or(""), start) << text_of(a, "reason").value_or("");
      if (text_of(a, "source") == std::optional<std::string>("late_penalty")) ++late;
    }
    // Without this the loop would also pass on a seed that holds no late penalties.
    EXPECT_GT(late, 0u);
    // The line of that id in this month's preview, as its payslip will hold it.
    const auto line_of = [&](const std::string& id, const char* kind) -> int64_t {
      // Searches every person's breakdown, since a line id is enough to find it. A line that is
      // not found gives 0, which fails against the expected amounts below.
      for (const Json& p : member(current, "preview")->items()) {
        for (const Json& line : member(*member(p, "breakdown"), kind)->items()) {
          if (text_of(line, "id") == id) return int_of(line, "piastres");
        }
      }
      return 0;
    };
    EXPECT_EQ(line_of(TeamSeedIds::adjustment(SeedIds::person_key("A8") + "-bonus"), "bonuses"), 50000);
    EXPECT_EQ(line_of(TeamSeedIds::adjustment(SeedIds::person_key("A14") + "-cups"), "deductions"), 25000);
  }
}

// One month is walked through its whole life, and the order matters: each step needs the status
// the one before it left. The path is draft, generated, back to draft, generated, paid by its
// payslips, closed.
TEST_F(PayrollDemo, ApproveReopenPayAndClose) {
  const std::string id = text_of(*member(call("GET", "/staff/payroll/current").body, "period"), "id").value_or("");
  const std::string base = "/staff/payroll/periods/" + id;
  // Noted before the month is approved. Generating takes the installment off the advance and
  // reopening must restore exactly this figure.
  const int64_t remaining_before = int_of(*db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A6"))), "remaining_piastres");

  Reply gen = call("POST", base + "/generate");
  ASSERT_EQ(gen.status, 200) << gen.raw;
  const size_t people = gen.body.items().size();
  ASSERT_GT(people, 0u);
  EXPECT_LT(int_of(*db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A6"))), "remaining_piastres"), remaining_before);
  // A second approval is refused, not repeated. Running it again would take the installments off
  // the advances twice.
  EXPECT_EQ(call("POST", base + "/generate").code(), "PERIOD_FROZEN");

  // Refused moves change nothing.
  struct Move {
    const char* body;
    int status;
    const char* code;
  };
  // The first two aim at a move that is allowed and fail for want of a reason, blanks counting as
  // none. Generated and paid are not set by this route: one comes from generate, the other from
  // paying the slips. Closed is refused from this status, though it is accepted once the month is
  // paid.
  const Move moves[] = {{R"({"status":"draft"})", 400, ""},
                        {R"({"status":"draft","reason":"  "})", 400, ""},
                        {R"({"status":"generated"})", 409, "APPROVE_WITH_GENERATE"},
                        {R"({"status":"paid"})", 409, "PAID_BY_PAYSLIPS"},
                        {R"({"status":"closed"})", 409, "PERIOD_STATUS_MOVE"},
                        {R"({})", 409, "PERIOD_STATUS_MOVE"}};
  const std::string slips_before = table_text("payslips");
  for (const auto& m : moves) {
    const Reply r = call("PATCH", base + "/status", obj(m.body));
    EXPECT_EQ(r.status, m.status) << m.body;
    EXPECT_EQ(r.code(), m.code) << m.body;
  }
  EXPECT_EQ(table_text("payslips"), slips_before);
  EXPECT_EQ(call("PATCH", base + "/status", obj("{}")).error(), "A generated period cannot move to null");

  // Reopening gives the installments back.
  ASSERT_EQ(call("PATCH", base + "/status", obj(R"({"status":"draft","reason":"Wrong overtime"})")).status, 200);
  EXPECT_EQ(int_of(*db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A6"))), "remaining_piastres"), remaining_before);
  // The advance must also be open again, not just refilled, or the next approval would have no
  // installment to take.
  EXPECT_EQ(text_of(*db->table("salary_advances").find(TeamSeedIds::advance(SeedIds::person_key("A6"))), "status"), "approved");
  // Approved again, because the reopened month is a draft and the payments below need its
  // payslips.
  ASSERT_EQ(call("POST", base + "/generate").status, 200);

  // Paying: a bad method is refused before the month is looked up.
  EXPECT_EQ(call("PATCH", "/staff/payroll/periods/nope/payslips/x/paid", obj(R"({"method":"card"})")).code(),
            "PAY_METHOD_INVALID");
  EXPECT_EQ(call("PATCH", "/staff/payroll/periods/nope/payslips/x/paid", obj(R"({"method":"cash"})")).code(),
            "PERIOD_NOT_FOUND");
  const Reply slips = call("GET", base + "/payslips");
  std::string first;
  for (const Json& s : slips.body.items()) {
    // A slip already marked paid is passed over, since paying it again would be refused.
    if (!is_none(member(s, "paid_at"))) continue;
    const std::string employee = text_of(s, "employee_id").value_or("");
    if (first.empty()) first = employee;
    const Reply paid = call("PATCH", base + "/payslips/" + employee + "/paid", obj(R"({"method":"bank"})"));
    ASSERT_EQ(paid.status, 200) << paid.raw;
    EXPECT_EQ(text_of(paid.body, "paid_method"), "bank");
  }
  // Tried once all slips are paid, when the month itself has turned paid. The answer still names
  // the payslip and not the state of the month.
  EXPECT_EQ(call("PATCH", base + "/payslips/" + first + "/paid", obj(R"({"method":"bank"})")).code(),
            "PAYSLIP_ALREADY_PAID");
  // No call set this status: paying the last open payslip moved the month to paid.
  EXPECT_EQ(text_of(*db->table("payroll_periods").find(id), "status"), "paid");
  // A reason is sent, so this is not the missing-reason refusal from above. Once money is out, the
  // month can go forward to closed but not back to draft.
  EXPECT_EQ(call("PATCH", base + "/status", obj(R"({"status":"draft","reason":"x"})")).error(),
            "A paid period cannot move to draft");
  ASSERT_EQ(call("PATCH", base + "/status", obj(R"({"status":"closed"})")).status, 200);
  EXPECT_EQ(text_of(*db->table("payroll_periods").find(id), "status"), "closed");
}

// The export exists once the month is approved. Without a method it is the full sheet; with one it
// is a short payment list whose columns depend on that method.
TEST_F(PayrollDemo, CsvSheetAndPayLists) {
  const std::string id = text_of(*member(call("GET", "/staff/payroll/current").body, "period"), "id").value_or("");
  const std::string path = "/staff/payroll/periods/" + id + "/export.csv";
  EXPECT_EQ(call("GET", path).code(), "PERIOD_NOT_GENERATED");
  EXPECT_EQ(call("GET", "/staff/payroll/periods/nope/export.csv", std::nullopt, {{"method", "card"}}).status, 400);
  ASSERT_EQ(call("POST", "/staff/payroll/periods/" + id + "/generate").status, 200);

  // One employee gets a name a spreadsheet would run and a quote inside it.
  Row* a2 = db->table("employees").find(SeedIds::employee("A2"));
  ASSERT_NE(a2, nullptr);
  // The row is edited in place after the payslips were generated, and the sheets below show the
  // new values. Name, method and account are thus read from the employee at export.
  set_member(*a2, "name", "=HYPERLINK(\"x\")");
  set_member(*a2, "pay_method", "wallet");
  set_member(*a2, "pay_account", "01001234567");

  const Reply sheet = call("GET", path);
  ASSERT_EQ(sheet.status, 200);
  EXPECT_EQ(sheet.raw.substr(0, sheet.raw.find('\n')),
            "employee,employee_id,pay_method,account,base,overtime,bonuses,deductions,advance,net,carry_out,worked_days,"
            "absent_days,paid_method");
  // Two protections in one cell. The leading apostrophe makes a spreadsheet read the text and not
  // run it as a formula, and each inner quote is doubled so the quoted cell does not end early.
  EXPECT_NE(sheet.raw.find("\"'=HYPERLINK(\"\"x\"\")\""), std::string::npos) << sheet.raw;
  EXPECT_EQ(sheet.raw.back(), '\n');
  // Blanks around the method are ignored, but its case is not: "Bank" is refused below.
  const Reply wallet = call("GET", path, std::nullopt, {{"method", " wallet "}});
  EXPECT_EQ(wallet.raw.substr(0, wallet.raw.find('\n')), "employee,wallet_number,amount");
  EXPECT_NE(wallet.raw.find("\"01001234567\","), std::string::npos) << wallet.raw;
  EXPECT_EQ(call("GET", path, std::nullopt, {{"method", "Bank"}}).error(), "Bad request: method is bank, wallet or cash");
  const Reply cash = call("GET", path, std::nullopt, {{"method", "cash"}});
  EXPECT_EQ(cash.raw.substr(0, cash.raw.find('\n')), "employee,amount");
  // Money cells: pounds and two-digit piastres.
  const int64_t a2_net = int_of(*db->table("payslips").first_where([&](const Row& s) {
    return text_of(s, "employee_id") == SeedIds::employee("A2") && text_of(s, "payroll_period_id") == id;
  }), "net_piastres");
  char money[32];
  // Integer division and remainder keep the amount exact. The %02 matters for small remainders:
  // 1234505 is written 12345.05, where %d would give 12345.5.
  std::snprintf(money, sizeof money, "%lld.%02lld", static_cast<long long>(a2_net / 100), static_cast<long long>(a2_net % 100));
  // The comma before and the newline after pin the amount to a whole last cell. Without them 45.05
  // would also be found inside 12345.05.
  EXPECT_NE(wallet.raw.find(std::string(",") + money + "\n"), std::string::npos) << wallet.raw;
}

// ---- Pay lines and advances ------------------------------------------------------------------------------

TEST_F(PayrollDemo, DeductionCorrectionsKeepTheFirstAmount) {
  // A manual deduction of the open month.
  const Reply added = call("POST", "/staff/adjustments",
                           obj(R"({"kind":"deduction","employee_id":")" + SeedIds::employee("A8") +
                               R"(","amount_piastres":5000,"reason":"  Broken tray "})"));
  ASSERT_EQ(added.status, 201) << added.raw;
  EXPECT_EQ(text_of(added.body, "reason"), "Broken tray");
  const std::string id = text_of(added.body, "id").value_or("");
  const std::string base = "/staff/payroll/deductions/" + id;
  EXPECT_EQ(call("PATCH", base + "/override", obj(R"({"amount_piastres":3000})")).error(),
            "Bad request: An override needs a reason");
  EXPECT_EQ(call("PATCH", base + "/override", obj(R"({"amount_piastres":-1,"reason":"x"})")).error(),
            "Bad request: Amount cannot be negative");
  ASSERT_EQ(call("PATCH", base + "/override", obj(R"({"amount_piastres":3000,"reason":"Half was chipped"})")).status, 200);
  const Reply again = call("PATCH", base + "/override", obj(R"({"amount_piastres":4000,"reason":"Recount"})"));
  // The amounts go 5000, 3000, 4000. The original stays at the first 5000 and does not become
  // 3000, the value the second override replaced.
  EXPECT_EQ(int_of(again.body, "original_amount_piastres"), 5000);
  EXPECT_EQ(int_of(again.body, "amount_piastres"), 4000);
  // The answer is the deduction line's own keys; the reason stays on the stored line.
  std::vector<std::string> keys;
  // Members come in the order they were written, so the comparison fixes the order of the keys as
  // well as their set. A new key in the answer must be added here.
  for (const auto& [k, v] : again.body.members()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "org_id", "employee_id", "employee_name", "amount_piastres",
                                            "percent_of_base", "reason", "effective_date", "source", "status", "recurring",
                                            "created_at", "updated_at", "waived_at", "overridden_at",
                                            "original_amount_piastres"}));
  EXPECT_EQ(text_of(*db->table("adjustments").find(id), "override_reason"), "Recount");
  ASSERT_EQ(call("PATCH", base + "/waive", obj(R"({"reason":"First time"})")).status, 200);
  EXPECT_EQ(call("PATCH", base + "/waive", obj(R"({"reason":"again"})")).error(),
            "Not found: Deduction not found, or already waived");
  // A waived line cannot be overridden. It has to be unwaived first, as the next call does.
  EXPECT_EQ(call("PATCH", base + "/override", obj(R"({"amount_piastres":1,"reason":"x"})")).code(), "WAIVER_FINAL");
  ASSERT_EQ(call("PATCH", base + "/unwaive", obj(R"({"reason":"Not the first time"})")).status, 200);
  EXPECT_EQ(call("PATCH", base + "/unwaive", obj(R"({"reason":"x"})")).code(), "NOT_WAIVED");

  // A rule-made line is never deleted; a bonus is not a deduction.
  std::string late_id;
  // Keeps the last match; any late penalty would do, as the refusal depends on the line's source.
  for (const Row& a : db->table("adjustments").view())
    if (text_of(a, "source") == std::optional<std::string>("late_penalty")) late_id = text_of(a, "id").value_or("");
  ASSERT_FALSE(late_id.empty());
  EXPECT_EQ(call("DELETE", "/staff/payroll/deductions/" + late_id).code(), "RULE_LINE_NOT_DELETED");
  // The id exists, but as a deduction. The bonus route answers as if it did not, so one route
  // cannot delete the other's lines.
  EXPECT_EQ(call("DELETE", "/staff/payroll/bonuses/" + id).error(), "Not found: Adjustment not found");

  // An approved month closes its lines.
  const std::string period = text_of(*member(call("GET", "/staff/payroll/current").body, "period"), "id").value_or("");
  ASSERT_EQ(call("POST", "/staff/payroll/periods/" + period + "/generate").status, 200);
  const Reply closed = call("PATCH", base + "/override", obj(R"({"amount_piastres":1,"reason":"x"})"));
  // PERIOD_CLOSED covers a month that is merely approved, not just one whose status is closed.
  // vars.paid tells the two kinds apart: false here, because no payslip has been paid by this
  // test.
  EXPECT_EQ(closed.code(), "PERIOD_CLOSED");
  EXPECT_FALSE(member(*member(closed.body, "vars"), "paid")->as_bool());
  // A line without a date goes to the next open month.
  const Reply next = call("POST", "/staff/adjustments",
                          obj(R"({"kind":"bonus","employee_id":")" + SeedIds::employee("A8") +
                              R"(","amount_piastres":1000,"reason":"Extra"})"));
  ASSERT_EQ(next.status, 201) << next.raw;
  // October has just been approved, so its lines are fixed. The new one gets the first day of
  // November instead of being refused.
  EXPECT_EQ(text_of(next.body, "effective_date"), "2026-11-01");
}

// Each case is a fragment spliced into a body with a valid employee and reason, so the amount,
// percent or kind is the one thing that can be refused.
TEST_F(PayrollDemo, AddingPayLinesChecksAmountAndPercent) {
  struct Case {
    const char* extra;
    int status;
    const char* code;
  };
  // A bonus takes exactly one of amount and percent; both together are refused like neither. The
  // percent may be a fraction and may reach 100 but not pass it, and an amount of 0 counts as
  // none. A deduction takes no percent.
  const Case cases[] = {{R"("kind":"bonus","percent_of_base":0.5)", 201, ""},
                        {R"("kind":"bonus","percent_of_base":100)", 201, ""},
                        {R"("kind":"bonus","percent_of_base":100.5)", 400, "AMOUNT_OR_PERCENT_REQUIRED"},
                        {R"("kind":"deduction","percent_of_base":10)", 400, "DEDUCTION_IS_AN_AMOUNT"},
                        {R"("kind":"bonus","amount_piastres":100,"percent_of_base":10)", 400, "AMOUNT_OR_PERCENT_REQUIRED"},
                        {R"("kind":"bonus","amount_piastres":0)", 400, "AMOUNT_OR_PERCENT_REQUIRED"},
                        {R"("kind":"tip","amount_piastres":10)", 400, "ADJUSTMENT_KIND_INVALID"}};
  for (const auto& c : cases) {
    const Reply r = call("POST", "/staff/adjustments",
                         obj(std::string(R"({"employee_id":")") + SeedIds::employee("A8") + R"(","reason":"r",)" + c.extra + "}"));
    EXPECT_EQ(r.status, c.status) << c.extra << r.raw;
    EXPECT_EQ(r.code(), c.code) << c.extra;
  }
}

// Uses one employee throughout, so the advances recorded earlier in the test are still there for
// the later checks.
TEST_F(PayrollDemo, AdvancesStayWithinTheCapUnlessTheOwnerAllows) {
  // Installments are the amount divided and rounded up; 1 to 24 of them.
  const std::string a16 = SeedIds::employee("A16");
  Reply r = call("POST", "/staff/advances/record",
                 obj(R"({"employee_id":")" + a16 + R"(","amount_piastres":100000,"installments":3})"));
  ASSERT_EQ(r.status, 201) << r.raw;
  // 100000 / 3 is 33333.33, rounded up to 33334. Rounded down, three installments would bring back
  // 99999 and leave 1 piastre owed.
  EXPECT_EQ(int_of(r.body, "monthly_installment_piastres"), 33334);
  EXPECT_TRUE(member(r.body, "within_cap")->as_bool());
  // The nearest values outside the range, one on each side. The 24 used further down is the upper
  // end and is accepted.
  for (const char* n : {"0", "25"})
    EXPECT_EQ(call("POST", "/staff/advances/record",
                   obj(R"({"employee_id":")" + a16 + R"(","amount_piastres":1000,"installments":)" + n + "}"))
                  .error(),
              "Bad request: Installments must be between 1 and 24");
  EXPECT_EQ(call("POST", "/staff/advances/record", obj(R"({"employee_id":")" + a16 + R"(","amount_piastres":0})")).error(),
            "Bad request: Amount must be positive");
  // Far over the cap: the owner may.
  const Reply big = call("POST", "/staff/advances/record",
                         obj(R"({"employee_id":")" + a16 + R"(","amount_piastres":99900000,"installments":24})"));
  ASSERT_EQ(big.status, 201);
  // The cap does not stop the owner. The advance is recorded and the answer marks it as over, so
  // the client can still show it.
  EXPECT_FALSE(member(big.body, "within_cap")->as_bool());

  // Expense advances: safe or bank, positive, with a purpose, not in the future.
  struct Case {
    const char* extra;
    const char* code;
  };
  // The clock of this fixture stands on 2026-10-08: given that day an advance is accepted, given
  // the day after it is refused. A purpose of blanks counts as missing. The last row expects no
  // code because it succeeds.
  const Case cases[] = {{R"("via":"till","amount_piastres":100,"purpose":"x")", "EXPENSE_VIA_INVALID"},
                        {R"("via":"safe","amount_piastres":0,"purpose":"x")", "AMOUNT_NOT_POSITIVE"},
                        {R"("via":"safe","amount_piastres":100,"purpose":"  ")", "PURPOSE_REQUIRED"},
                        {R"("via":"safe","amount_piastres":100,"purpose":"x","given_on":"2026-10-09")", "DATE_IN_FUTURE"},
                        {R"("via":"bank","amount_piastres":100,"purpose":"Ice","given_on":"2026-10-08")", ""}};
  for (const auto& c : cases) {
    const Reply e = call("POST", "/staff/expense-advances",
                         obj(std::string(R"({"employee_id":")") + a16 + R"(",)" + c.extra + "}"));
    EXPECT_EQ(e.code(), c.code) << c.extra << e.raw;
  }

  // A filter sent empty filters nothing: the same list as without it.
  struct Empty {
    const char* path;
    const char* key;
    Persona as;
  };
  // The manager is pinned to a branch, so that row also checks that a blank branch_id does not
  // change what such a persona sees.
  for (const Empty& c : {Empty{"/staff/payroll/advances", "employee_id", Persona::owner},
                         Empty{"/staff/expense-advances", "employee_id", Persona::owner},
                         Empty{"/staff/expense-advances", "branch_id", Persona::owner},
                         Empty{"/staff/expense-advances", "branch_id", Persona::manager}}) {
    const Reply all = call("GET", c.path, std::nullopt, {}, c.as);
    const Reply blank = call("GET", c.path, std::nullopt, {{c.key, ""}}, c.as);
    ASSERT_EQ(all.status, 200) << c.path << all.raw;
    EXPECT_EQ(blank.status, 200) << c.path << " " << c.key << blank.raw;
    // Two empty lists would be equal as well, so the comparison below means something only if
    // there are rows to filter.
    EXPECT_FALSE(all.body.items().empty()) << c.path;
    EXPECT_EQ(blank.raw, all.raw) << c.path << " " << c.key;
  }
}

// ---- Attendance and pay rules -------------------------------------------------------------------------

TEST_F(PayrollDemo, RulesReadTheBusinessAndTheBranchOverrides) {
  // The first business has set its rules, with the suggested ladder, so its
  // staff punch from the board at once; the second has not set them yet.
  const Reply seeded = call("GET", "/staff/attendance/settings");
  ASSERT_EQ(seeded.status, 200) << seeded.raw;
  EXPECT_NE(text_of(seeded.body, "id"), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(text_of(seeded.body, "rules_saved_at"), "2026-09-15T08:00:00.000Z");
  // Compared as written JSON, so the tiers must match in order and number format too, not just in
  // their values.
  EXPECT_EQ(json::write(*member(seeded.body, "late_deduction_tiers")), json::write(*member(seeded.body, "suggested_tiers")));
  EXPECT_EQ(int_of(seeded.body, "orders_per_staff"), 25);
  // A business that has saved nothing still gets a full answer made of defaults. Its own ladder is
  // empty, and the four tiers are offered apart as suggestions, so nothing is deducted for
  // lateness on the strength of a suggestion.
  const Reply business = call("GET", "/staff/attendance/settings", std::nullopt, {}, Persona::kelmoOnly);
  ASSERT_EQ(business.status, 200) << business.raw;
  EXPECT_EQ(text_of(business.body, "id"), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(json::write(*member(business.body, "working_days_per_month")), "30.0");
  EXPECT_EQ(int_of(business.body, "period_start_day"), 1);
  EXPECT_TRUE(is_none(member(business.body, "rules_saved_at")));
  EXPECT_TRUE(member(business.body, "late_deduction_tiers")->items().empty());
  EXPECT_EQ(member(business.body, "suggested_tiers")->items().size(), 4u);
  // With branch_id the answer is the business's rules with the branch's own values laid over them.
  // overridden names just the ones the branch replaced, so a client can tell them from inherited
  // ones.
  const Reply zamalek = call("GET", "/staff/attendance/settings", std::nullopt, {{"branch_id", SeedIds::zamalek()}});
  EXPECT_EQ(json::write(*member(zamalek.body, "limit_day_hours")), "10.0");
  EXPECT_EQ(int_of(zamalek.body, "auto_checkout_buffer_minutes"), 90);
  EXPECT_EQ(json::write(*member(zamalek.body, "overridden")), R"(["auto_checkout_buffer_minutes","limit_day_hours"])");
  EXPECT_EQ(text_of(zamalek.body, "updated_at"), "2026-09-15T08:00:00.000Z");

  struct Case {
    const char* body;
    const char* error;
  };
  // A null to_minutes means no upper end, so a later tier starting at 100 collides with one open
  // from 1. The overlap is reported at the start of the second tier: 1 to 15 and 10 to 30 meet at
  // 10. Start days stop at 28, the last day that every month has.
  const Case refusals[] = {
      {R"({"late_deduction_tiers":[{"from_minutes":1,"to_minutes":15,"kind":"minutes","value":15},{"from_minutes":10,"to_minutes":30,"kind":"minutes","value":1}]})",
       "Bad request: Late tiers overlap at 10 minutes"},
      {R"({"late_deduction_tiers":[{"from_minutes":20,"to_minutes":10,"kind":"minutes","value":1}]})",
       "Bad request: Late tier 20–10 ends before it starts"},
      {R"({"late_deduction_tiers":[{"from_minutes":1,"to_minutes":null,"kind":"minutes","value":1},{"from_minutes":100,"to_minutes":null,"kind":"minutes","value":1}]})",
       "Bad request: Late tiers overlap at 100 minutes"},
      {R"({"working_days_per_month":0})", "working_days_per_month must be above 0 and up to 31"},
      {R"({"overtime_day_multiplier":100})", "overtime_day_multiplier must be from 1 and below 100"},
      {R"({"period_start_day":29})", "period_start_day must be from 1 and up to 28"},
      {R"({"orders_per_staff":0})", "orders_per_staff must be from 1 and up to 1000"},
      {R"({"overtime_mode":"sometimes"})", "overtime_mode is one of off, automatic, approval"},
      {R"({"inherit":["limit_day_hours"]})", "Bad request: Only a branch can go back to the business's rules"},
  };
  for (const auto& c : refusals) {
    const Reply r = call("PUT", "/staff/attendance/settings", obj(c.body));
    EXPECT_EQ(r.status, 400) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  const std::string stored = json::write(Json(db->table("attendance_settings").view().front()));
  EXPECT_EQ(db->table("attendance_settings").length(), 1u);  // refused: nothing written
  EXPECT_EQ(json::write(Json(db->table("attendance_settings").view().front())), stored);
  const std::string z = SeedIds::zamalek();
  // A branch may override some rules but not the advance cap, which is held by the business. The
  // request is refused and the field is not quietly dropped.
  EXPECT_EQ(call("PUT", "/staff/attendance/settings", obj(R"({"branch_id":")" + z + R"(","advance_cap_percent":50})")).error(),
            "Bad request: advance_cap_percent is the business's setting, not a branch's");

  // The first save with both the ladder and the absence deduction stamps the rules.
  const Persona fresh = Persona::kelmoOnly;
  // The absence deduction alone is saved but does not stamp the rules; rules_saved_at stays empty
  // until a save brings the ladder with it.
  ASSERT_EQ(call("PUT", "/staff/attendance/settings", obj(R"({"absence_deduction_days":1})"), {}, fresh).status, 200);
  EXPECT_TRUE(is_none(member(call("GET", "/staff/attendance/settings", std::nullopt, {}, fresh).body, "rules_saved_at")));
  // The tiers are sent with the later one first. They do not overlap, as one ends at 60 and the
  // other starts at 61, so the order is accepted and kept as sent. Start day 28 is the highest
  // allowed.
  const Reply saved = call("PUT", "/staff/attendance/settings",
                           obj(R"({"absence_deduction_days":1,"late_deduction_tiers":[{"from_minutes":61,"to_minutes":null,"kind":"day_fraction","value":1},{"from_minutes":1,"to_minutes":60,"kind":"minutes","value":15}],"period_start_day":28,"advance_cap_percent":100})"),
                           {}, fresh);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_FALSE(is_none(member(saved.body, "rules_saved_at")));
  EXPECT_EQ(int_of(member(saved.body, "late_deduction_tiers")->items()[0], "from_minutes"), 61);  // order kept
  // A branch going back to the business's value wins over the value it sends.
  const Reply back = call("PUT", "/staff/attendance/settings",
                          obj(R"({"branch_id":")" + z + R"(","inherit":["limit_day_hours"],"limit_day_hours":9})"));
  ASSERT_EQ(back.status, 200) << back.raw;
  // The branch had 10.0 and sends 9 along with the inherit. The answer is 8.0, the business's
  // value, so inherit decides and the 9 is ignored.
  EXPECT_EQ(json::write(*member(back.body, "limit_day_hours")), "8.0");
  // Drops the branch's overrides in one go. The read that follows still answers, now with an empty
  // overridden list, because the branch falls back on the business's rules.
  EXPECT_EQ(call("DELETE", "/staff/attendance/settings/branches/" + z).status, 204);
  EXPECT_EQ(json::write(*member(call("GET", "/staff/attendance/settings", std::nullopt, {{"branch_id", z}}).body, "overridden")),
            "[]");
  // The body is one the owner of the other business could save above, so the 403 comes from the
  // persona and not from the values.
  EXPECT_EQ(call("PUT", "/staff/attendance/settings", obj(R"({"absence_deduction_days":1})"), {}, Persona::manager).status, 403);
}

}  // namespace payroll_demo_test
}  // namespace palvo::app::mock
