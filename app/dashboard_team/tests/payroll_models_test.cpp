// The payroll month logic as tables (phases, steps, month helpers, pay lines,
// typed money, pay lists, file names) and the page's view-model over the team
// demo: the current month, approving, marking paid, the exports and refusals.
#include "team_world.h"

#include "payroll/payroll_logic.h"
#include "payroll/payroll_page_model.h"
#include "palvo/app/services/words.h"
#include "palvo/app/team/team_text.h"

#include <cmath>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace palvo::app::team {
namespace {

using namespace payroll;
using testing::TeamWorld;

// A month with no status, a draft and a status the code does not know all read as open, while
// "paid" and "closed" both read as paid. The steps follow from the phase alone: approved has the
// first step done and the second current, and paid has all three done, so no step is current any
// more.
TEST(PayrollLogic, PhasesStepsAndNextStep) {
  struct Case {
    std::optional<std::string> status;
    PayPhase phase;
    std::vector<std::string> steps;
  };
  const Case cases[] = {{std::nullopt, PayPhase::open, {"current", "waiting", "waiting"}},
                        {"draft", PayPhase::open, {"current", "waiting", "waiting"}},
                        {"odd", PayPhase::open, {"current", "waiting", "waiting"}},
                        {"generated", PayPhase::approved, {"done", "current", "waiting"}},
                        {"paid", PayPhase::paid, {"done", "done", "done"}},
                        {"closed", PayPhase::paid, {"done", "done", "done"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(phase_of(c.status), c.phase) << c.status.value_or("none");
    EXPECT_EQ(step_states(c.phase), c.steps);
  }
  struct Next {
    PayPhase phase;
    int64_t missing, paid, people;
    const char* key;
  };
  // An open month splits on the people still missing something: one is enough to turn "approve"
  // into "blocked". An approved month splits on how many are paid: 0 of 5 says pay first, 3 of 5
  // pay the rest, 5 of 5 done. A paid month has a single text.
  const Next next[] = {{PayPhase::open, 0, 0, 5, "kelmoOps.payNextApprove"},
                       {PayPhase::open, 1, 0, 5, "kelmoOps.payNextBlocked"},
                       {PayPhase::approved, 0, 0, 5, "kelmoOps.payNextPayFirst"},
                       {PayPhase::approved, 0, 3, 5, "kelmoOps.payNextPayRest"},
                       {PayPhase::approved, 0, 5, 5, "kelmoOps.payNextDone"},
                       {PayPhase::paid, 0, 5, 5, "kelmoOps.payNextClosed"}};
  for (const auto& n : next) EXPECT_EQ(next_step_key(n.phase, n.missing, n.paid, n.people), n.key);
}

TEST(PayrollLogic, MonthHelpers) {
  EXPECT_EQ(month_end("2024-02-01"), "2024-02-29");
  EXPECT_EQ(month_end("2025-12-10"), "2025-12-31");
  // 2024 is a leap year, so a period ending on 28 February misses a day and is not a whole month.
  EXPECT_TRUE(is_whole_month("2024-02-01", "2024-02-29"));
  EXPECT_FALSE(is_whole_month("2024-02-01", "2024-02-28"));
  api::PayrollPeriod p;
  p.end_date = "2024-12-31";
  p.status = "generated";
  // An approved period pushes the first open month past its end: 31 December 2024 gives 2025-01,
  // although today is still in December. A draft, or no period at all, leaves today's own month as
  // the answer.
  EXPECT_EQ(first_open_month(p, "2024-12-15"), "2025-01");
  p.status = "draft";
  EXPECT_EQ(first_open_month(p, "2024-12-15"), "2024-12");
  EXPECT_EQ(first_open_month(std::nullopt, "2024-07-15"), "2024-07");
  struct Days {
    const char* end;
    const char* today;
    int64_t left;
  };
  // Today counts as a day still to come. An end on the same day gives 1, 8 to 11 October gives 3
  // days of difference plus today, so 4, and an end already past gives 0 rather than a negative
  // number.
  const Days days[] = {{"2026-10-08", "2026-10-08", 1}, {"2026-10-09", "2026-10-08", 2}, {"2026-10-07", "2026-10-08", 0},
                       {"2026-10-11", "2026-10-08", 4}, {"2027-01-01", "2026-12-31", 2}};
  for (const auto& d : days) EXPECT_EQ(days_still_to_come(d.end, d.today), d.left) << d.end;
}

TEST(PayrollLogic, MonthsMoveAndPercentsAreRead) {
  struct Move {
    const char* month;
    int n;
    const char* moved;
  };
  // A day after the month is accepted and dropped, so "2024-05-17" plus 2 is "2024-07". Going back
  // 15 months from March 2024 crosses two year ends and lands on December 2022. The year keeps its
  // four digits ("0999"), and malformed text, month 13 or a result before year 0000 gives an empty
  // string, which callers must check for.
  const Move moves[] = {{"2024-12", 1, "2025-01"}, {"2024-01", -1, "2023-12"}, {"0999-05", 1, "0999-06"},
                        {"2024-05-17", 2, "2024-07"}, {"2024-03", -15, "2022-12"}, {"2024-3", 1, ""},
                        {"2024-13", 1, ""},          {"24-03", 1, ""},            {"0000-01", -1, ""}};
  for (const auto& m : moves) EXPECT_EQ(add_months(m.month, m.n), m.moved) << m.month << " " << m.n;
  // This check is stricter than add_months: a full date is refused here though add_months can move
  // it, and so is a month written with one digit.
  for (const char* month : {"2026-10", "0999-01"}) EXPECT_TRUE(is_month_text(month)) << month;
  for (const char* month : {"2026-10-01", "2026-1", "2026-00", "26-10", "2026/10", ""}) EXPECT_FALSE(is_month_text(month)) << month;

  struct Percent {
    const char* typed;
    std::optional<double> read;
  };
  // The accepted range is above 0 and up to 100 inclusive. Exponents and "nan" are refused even
  // though a general number parser would take them, so what is read is only what a person would
  // plainly type as a percent.
  const Percent percents[] = {{"10", 10.0},         {"12.5", 12.5},         {"100", 100.0},  {"0.5", 0.5},
                              {"\xD9\xA1\xD9\xA2\xD9\xAB\xD9\xA5", 12.5}, {"0", std::nullopt}, {"100.5", std::nullopt},
                              {"-5", std::nullopt}, {"", std::nullopt}, {"1e2", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}};
  for (const auto& c : percents) EXPECT_EQ(read_percent(c.typed), c.read) << c.typed;
}

// pay_error_text picks a text from the refusal's code, its vars and the form that asked, and falls
// back on the general staff text when no special one fits. The table walks both ways out, so a new
// special text should come with a row where it must not appear.
TEST(PayrollLogic, RefusalsReadTheFormsOwnTexts) {
  TeamWorld w;
  const Words& words = *w.container->read(wordsProvider);
  // Wraps the refusal as the page would receive it: a 409 ApiException inside an exception_ptr,
  // with the vars nested under "vars" in its details. The vars decide between texts that share one
  // code.
  auto refusal = [](const char* code, Json vars) {
    Json details = Json::object();
    details.add("vars", std::move(vars));
    return std::make_exception_ptr(ApiException(409, std::string(code), "refused", details));
  };
  const auto general = [&](const std::exception_ptr& e) { return attendance_error_text(e, words, nullptr); };
  struct Case {
    const char* code;
    Json vars;
    ReasonFor reason_for;
    bool month_form;
    const char* key;  // empty: the general staff text
  };
  // One code can have several texts. A missing reason is worded by reason_for, and ReasonFor::none
  // gets the general text. A closed period is worded by its paid flag, but only for a form that
  // has a month to change. The owner's text for an advance over the cap needs over_cap to be true
  // and no more_egp: with 300 still possible, the general text is used.
  const Case cases[] = {
      {"REASON_REQUIRED", Json::object(), ReasonFor::payLine, true, "errors.codes.REASON_REQUIRED_payLine"},
      {"REASON_REQUIRED", Json::object(), ReasonFor::decline, false, "errors.codes.REASON_REQUIRED_decline"},
      {"REASON_REQUIRED", Json::object(), ReasonFor::none, false, ""},
      {"PERIOD_CLOSED", Json::object().add("paid", true), ReasonFor::payLine, true, "errors.codes.PERIOD_CLOSED_paid_month"},
      {"PERIOD_CLOSED", Json::object().add("paid", false), ReasonFor::payLine, true, "errors.codes.PERIOD_CLOSED_month"},
      // The advance dialogs have no month field.
      {"PERIOD_CLOSED", Json::object().add("paid", true), ReasonFor::none, false, ""},
      {"ADVANCE_OVER_CAP", Json::object().add("over_cap", true), ReasonFor::none, false, "errors.codes.ADVANCE_OVER_CAP_owner"},
      {"ADVANCE_OVER_CAP", Json::object().add("over_cap", true).add("more_egp", 300), ReasonFor::none, false, ""},
      {"ADVANCE_OVER_CAP", Json::object().add("over_cap", false), ReasonFor::none, false, ""}};
  for (const auto& c : cases) {
    const auto e = refusal(c.code, c.vars);
    // The fallback is compared with what attendance_error_text itself returns, so rewording the
    // general text does not break this test.
    const std::string want = *c.key ? words.text(c.key, "") : general(e);
    // A text key that does not exist would give the empty default here, and two empty strings
    // would compare equal below. This check keeps a misspelt key from passing.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(pay_error_text(e, words, nullptr, c.reason_for, c.month_form), want) << c.code << " " << c.key;
  }
  // A lost connection reads as the staff text for it.
  const auto lost = std::make_exception_ptr(ApiException(0, std::nullopt, "down"));
  EXPECT_EQ(pay_error_text(lost, words, nullptr, ReasonFor::payLine, true), general(lost));
}

// Builds a payslip row with just the fields that sorting and listing need. The name equals the id,
// so an expected order can be written as a row of ids.
SlipRow slip(const char* id, std::optional<std::string> paid, int64_t net) {
  SlipRow r;
  r.employee_id = id;
  r.name = id;
  r.paid_method = std::move(paid);
  r.net_piastres = net;
  return r;
}

TEST(PayrollLogic, UnpaidFirstAndPaidByHand) {
  // The unpaid rows come first and each group keeps the order it came in: a and c are paid, b and
  // d are not, so a, b, c, d becomes b, d, a, c. A change to an unstable sort could swap rows
  // within a group.
  const auto rows = unpaid_first({slip("a", "cash", 1), slip("b", std::nullopt, 1), slip("c", "none", 0), slip("d", std::nullopt, 1)});
  std::string order;
  for (const auto& r : rows) order += r.employee_id;
  EXPECT_EQ(order, "bdac");
  // rows[2] is "a", paid in cash, and rows[3] is "c", whose method is "none" with a net of 0. Such
  // a payslip counts as paid but not as paid by hand, so the two questions must not be merged into
  // one.
  EXPECT_TRUE(rows[2].paid_by_hand());
  EXPECT_TRUE(rows[3].paid());
  EXPECT_FALSE(rows[3].paid_by_hand());
}

TEST(PayrollLogic, PayLinesOfAPayslip) {
  SlipRow r;
  // Without a base salary the salary line is worked back from the net: 90000 − 5000 overtime −
  // 10000 bonuses + 20000 deductions + 15000 advance = 110000. All amounts are piastres.
  r.base_piastres = std::nullopt;
  r.net_piastres = 90000;
  r.overtime_piastres = 5000;
  r.overtime_minutes = 90;
  r.bonuses_piastres = 10000;
  r.deductions_piastres = 20000;
  r.advance_piastres = 15000;
  // The breakdown holds the edge cases: a bonus with no id, a bonus of 0, waived and unwaived
  // deductions, one with a reason code and others with plain text only, a capped amount of 0 and
  // an advance of which nothing was applied.
  auto parsed = json::parse(R"({"paid_days":12,"window_days":30,
    "bonuses":[{"id":"b1","reason":"Great week","piastres":10000},{"kind":"cover","piastres":0}],
    "deductions":[{"id":"d1","source":"late_penalty","reason_code":"late","reason_vars":{"minutes":25},"reason":"Late","piastres":15000},
                  {"id":"d2","source":"manual","reason":"Cups","piastres":5000,"waived":true},
                  {"id":"d3","source":"late_penalty","reason":"Late","piastres":2000,"waived":true,"waive_reason":""}],
    "capped_piastres":0,
    "advances":[{"id":"a1","applied_piastres":15000},{"id":"a2","applied_piastres":0}]})");
  ASSERT_TRUE(parsed.ok());
  r.breakdown = parsed.value();
  // The money format is passed in as a function, so payslip_lines itself knows no currency. A bare
  // to_string keeps the expected texts free of any format.
  const auto lines = payslip_lines(r, [](int64_t p) { return std::to_string(p); });
  struct Expect {
    const char* key;
    int64_t piastres;
    const char* label_key;
  };
  // A key is a prefix and the entry's id, or its kind when it has no id, as in "b|cover".
  // Deductions and advances turn negative. An empty label_key means that the line shows its own
  // reason text. The bonus of 0 keeps its line, whereas the advance of 0 and the capped amount of
  // 0 get none.
  const Expect expect[] = {{"salary", 110000, "kelmo.lineSalaryPartial"},  // net − ot − bonuses + deductions + advance
                           {"ot", 5000, "kelmo.lineOvertime"},
                           {"b|b1", 10000, ""},
                           {"b|cover", 0, "kelmo.lineCover"},
                           {"d|d1", -15000, "kelmo.reason_late"},
                           {"d|d2", -5000, ""},
                           {"d|d3", -2000, ""},
                           {"adv|a1", -15000, "kelmo.lineAdvance"}};
  // Fatal on purpose: the loop below indexes the expected array by the number of lines, and one
  // line too many would read past its end.
  ASSERT_EQ(lines.size(), std::size(expect));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].key, expect[i].key);
    EXPECT_EQ(lines[i].piastres, expect[i].piastres) << expect[i].key;
    EXPECT_EQ(lines[i].label_key.value_or(""), expect[i].label_key) << expect[i].key;
  }
  // 12 paid days in a window of 30 make the salary partial, which changes both the label and the
  // text.
  EXPECT_EQ(lines[0].text, "Salary (12 of 30 days)");
  EXPECT_EQ(lines[2].remove_id.value_or(""), "b1");
  EXPECT_FALSE(lines[3].remove_id.has_value());  // a bonus without an id is not deleted
  // waive_id and unwaive_id are the two directions of one switch. The rule-made d1 is not waived
  // and can be, while d3 is waived and can be restored.
  EXPECT_EQ(lines[4].waive_id.value_or(""), "d1");
  EXPECT_EQ(json::write(lines[4].vars), R"({"minutes":25})");
  // A manual deduction is never waived or restored, even marked waived.
  EXPECT_FALSE(lines[5].waive_id || lines[5].unwaive_id);
  // A manual deduction is removed altogether instead, and remove_kind tells the caller which kind
  // of line to delete.
  EXPECT_EQ(lines[5].remove_kind.value_or(""), "deduction");
  EXPECT_EQ(lines[6].unwaive_id.value_or(""), "d3");
  // The waive reason of d3 is an empty string, which reads as no reason given.
  EXPECT_FALSE(lines[6].waive_reason.has_value());

  // No breakdown: the whole salary, the overtime and the capped line from the carried amount.
  SlipRow bare;
  bare.base_piastres = 500000;
  bare.carry_out_piastres = 700;
  // A breakdown that is not an object must be treated as absent, not read into. The salary then
  // comes straight from base_piastres, under the label for a whole month.
  bare.breakdown = Json("not a map");
  const auto few = payslip_lines(bare, [](int64_t p) { return std::to_string(p); });
  // Only two lines are left: the salary and the 700 piastres carried over. The capped line is
  // positive, since it gives back what this month's pay could not cover.
  ASSERT_EQ(few.size(), 2u);
  EXPECT_EQ(few[0].label_key.value_or(""), "kelmo.lineSalary");
  EXPECT_EQ(few[1].key, "capped");
  EXPECT_EQ(few[1].piastres, 700);
}

TEST(PayrollLogic, PayLineRows) {
  // The text drops a trailing ".0" and shows no binary rounding tail, so 0.1 stays "0.1".
  EXPECT_EQ(percent_text(10.0), "10");
  EXPECT_EQ(percent_text(12.5), "12.5");
  EXPECT_EQ(percent_text(0.1), "0.1");
  // A fixed day, so that "ended yesterday" and "ends next month" in the table keep their meaning
  // whenever the test runs.
  const std::string today = "2026-10-15";
  // The run and record columns are the two rights passed to pay_line_row. The first allows
  // deciding a pending line, the second stopping a monthly one, and neither includes the other.
  struct Case {
    const char* name;
    const char* kind;
    const char* status;
    bool recurring;
    std::optional<std::string> ends_on;
    std::optional<double> percent;
    bool run, record;
    std::vector<std::string> badges;
    std::optional<std::string> percent_text;
    int64_t piastres;
    bool approve, stop;
    const char* tone;
  };
  // A monthly line can be stopped only while it is approved and has no end date. An end before
  // today gives the "stopped" badge, a later one "monthlyUntil", and in both cases there is
  // nothing left to stop. An unknown status gets the neutral tone rather than an error.
  const Case cases[] = {
      // Payroll runners decide pending lines; they cannot stop.
      {"run only", "bonus", "pending", false, {}, {}, true, false, {"kelmo.bonus"}, {}, 5000, true, false, "warning"},
      // Recorders stop open-ended approved monthly lines; they cannot decide.
      {"record only", "deduction", "pending", false, {}, {}, false, true, {"kelmo.deduction"}, {}, -5000, false, false, "warning"},
      {"open monthly", "deduction", "approved", true, {}, {}, false, true, {"kelmo.deduction", "kelmo.monthly"}, {}, -5000, false, true, "success"},
      {"ended yesterday", "bonus", "approved", true, "2026-10-14", {}, true, true, {"kelmo.bonus", "kelmo.stopped"}, {}, 5000, false, false, "success"},
      {"ends next month", "bonus", "approved", true, "2026-11-30", {}, true, true, {"kelmo.bonus", "kelmo.monthlyUntil"}, {}, 5000, false, false, "success"},
      {"percent bonus", "bonus", "rejected", false, {}, 12.5, true, true, {"kelmo.bonus"}, "12.5", 0, false, false, "danger"},
      {"percent deduction", "deduction", "odd", false, {}, 10.0, true, true, {"kelmo.deduction"}, "10", 0, false, false, "neutral"},
  };
  for (const auto& c : cases) {
    api::Adjustment a;
    a.id = "x1";
    a.kind = c.kind;
    a.employee_name = "Mona";
    a.status = c.status;
    a.recurring = c.recurring;
    a.ends_on = c.ends_on;
    a.percent_of_base = c.percent;
    // The amount is set on the percent rows too. Their expected figure of 0 shows that the percent
    // wins and that the amount is not shown beside it.
    a.amount_piastres = 5000;
    a.source = "manual";
    const PayLineRow r = pay_line_row(a, today, c.run, c.record);
    std::vector<std::string> keys;
    for (const auto& b : r.badges) keys.push_back(b.key);
    EXPECT_EQ(keys, c.badges) << c.name;
    EXPECT_EQ(r.percent, c.percent_text) << c.name;
    EXPECT_EQ(r.signed_piastres, c.piastres) << c.name;
    EXPECT_EQ(r.can_approve, c.approve) << c.name;
    EXPECT_EQ(r.can_stop, c.stop) << c.name;
    EXPECT_STREQ(pay_line_tone(r.status), c.tone) << c.name;
    EXPECT_EQ(r.key, std::string("payline-") + c.kind + "-x1");
  }
  // A rule-made deduction: its source badge, its reason by code; a rejection's note only when given.
  api::Adjustment late;
  // The reason travels in two forms, a text key with its vars for translation and the plain words
  // as stored, so a row can be shown in either language or as it was written.
  late.id = "l1";
  late.kind = "deduction";
  late.source = "late_penalty";
  late.reason = "Late by 20 minutes";
  late.reason_code = "late";
  late.reason_vars = Json::object().add("minutes", 20);
  late.status = "rejected";
  late.decision_note = "";
  // The source picks the second badge: late_penalty gives ruleSource_late. The empty decision note
  // must not produce a note on the rejected line.
  PayLineRow r = pay_line_row(late, today, true, true);
  ASSERT_EQ(r.badges.size(), 2u);
  EXPECT_EQ(r.badges[1].key, "kelmo.ruleSource_late");
  EXPECT_EQ(r.reason.key, "kelmo.reason_late");
  EXPECT_EQ(r.reason.plain, "Late by 20 minutes");
  EXPECT_FALSE(r.rejected_note.has_value());
  // The same line is read again with only its source and its note changed, so any difference in
  // the row comes from those two.
  late.decision_note = "Was on an errand";
  late.source = "carry";
  r = pay_line_row(late, today, true, true);
  EXPECT_EQ(r.badges[1].key, "kelmo.ruleSource_carry");
  EXPECT_EQ(r.rejected_note, std::optional<std::string>("Was on an errand"));
}

// read_money turns typed pounds into whole piastres or names the problem by its text key; an empty
// key means the amount was read. Exactly one of the two is present in each row of the table.
TEST(PayrollLogic, TypedMoneyIsReadExactly) {
  struct Case {
    const char* typed;
    std::optional<int64_t> piastres;
    const char* error;
  };
  // Typed text is never rounded: "10.005" is refused for its third decimal. Commas must group
  // thousands, so "1,234" is 123400 piastres and "1,25,0" is unreadable. The limit is 100000000
  // pounds inclusive, and one piastre more is too large. A number of twenty digits, which a 64-bit
  // integer cannot hold, must also come back as too large and not wrap round.
  const Case cases[] = {{"1500", 150000, ""},
                        {"19.99", 1999, ""},
                        {"1,250.5", 125050, ""},
                        // A comma that groups no thousands is refused, as every money field reads it: 7.5 or 75?
                        {"7,5", std::nullopt, "kelmo.amountUnreadable"},
                        {"12,345.5", 1234550, ""},
                        {"1,234", 123400, ""},
                        {"1,25,0", std::nullopt, "kelmo.amountUnreadable"},
                        {"\xD9\xA1\xD9\xA2\xD9\xAB\xD9\xA5", 1250, ""},  // Arabic-Indic 12٫5
                        {"  7 ", 700, ""},
                        {"0.01", 1, ""},
                        {"", std::nullopt, "kelmo.amountRequired"},
                        {"abc", std::nullopt, "kelmo.amountUnreadable"},
                        {"-5", std::nullopt, "kelmo.amountUnreadable"},
                        {"1e5", std::nullopt, "kelmo.amountUnreadable"},
                        {"10.005", std::nullopt, "kelmo.amountTwoDecimals"},
                        {"0", std::nullopt, "kelmo.amountPositive"},
                        {"100000000", 10000000000, ""},
                        {"100000000.01", std::nullopt, "kelmo.amountTooLarge"},
                        {"99999999999999999999", std::nullopt, "kelmo.amountTooLarge"}};
  for (const auto& c : cases) {
    const auto got = read_money(c.typed);
    EXPECT_EQ(got.piastres, c.piastres) << c.typed;
    EXPECT_EQ(got.error, c.error) << c.typed;
  }
  // The second argument allows zero. Without it a typed "0" is refused as not positive, as in the
  // table above.
  EXPECT_EQ(read_money("0", true).piastres, 0);
}

// The money field's report: whole piastres, or none / not a number while it holds nothing readable.
TEST(PayrollLogic, MoneyFieldReportsAreRangeChecked) {
  struct Case {
    QVariant reported;
    bool allow_zero;
    std::optional<int64_t> piastres;
    const char* error;
  };
  // The unit depends on the type: a number is already in piastres, so 150000.0 is 1500 pounds,
  // while a string is typed pounds and "19.99" gives 1999. Sending a number in pounds here would
  // be off by a factor of 100. A zero passes only with allow_zero, and a negative number reads as
  // missing. The limit and the limit plus one are both exact as doubles, so the edge can be tested
  // to the piastre.
  const Case cases[] = {{QVariant(150000.0), false, 150000, ""},
                        {QVariant(1.0), false, 1, ""},
                        {QVariant(0.0), true, 0, ""},
                        {QVariant(0.0), false, std::nullopt, "kelmo.amountRequired"},
                        {QVariant(), false, std::nullopt, "kelmo.amountRequired"},
                        {QVariant(std::nan("")), true, std::nullopt, "kelmo.amountRequired"},
                        {QVariant(-1.0), true, std::nullopt, "kelmo.amountRequired"},
                        {QVariant(static_cast<double>(kMaxPayrollPiastres)), false, kMaxPayrollPiastres, ""},
                        {QVariant(static_cast<double>(kMaxPayrollPiastres) + 1), false, std::nullopt, "kelmo.amountTooLarge"},
                        // Typed text is still read exactly.
                        {QVariant(QStringLiteral("19.99")), false, 1999, ""},
                        {QVariant(QStringLiteral("10.005")), false, std::nullopt, "kelmo.amountTwoDecimals"}};
  for (const auto& c : cases) {
    const auto got = dialog_money(c.reported, c.allow_zero);
    EXPECT_EQ(got.piastres, c.piastres) << c.reported.toString().toStdString();
    EXPECT_EQ(got.error, c.error) << c.reported.toString().toStdString();
  }
}

// A pay line's figure as its fields give it, a number: pounds rounded to whole
// piastres (halves away from zero), or a percent of the base salary.
TEST(PayrollLogic, APayLinesFigureAsANumber) {
  struct Money {
    QVariant pounds;
    std::optional<int64_t> piastres;
    const char* error;
  };
  // Numbers here are pounds, not piastres. 12.345 is 1234.5 piastres and rounds to 1235, and 0.005
  // rounds up to 1. 0.004 rounds to 0 and is then treated as missing, so the test for zero has to
  // come after the rounding. 1e300 must be refused while it is still a double, because converting
  // it to a 64-bit integer is undefined.
  const Money money[] = {{QVariant(12.345), 1235, ""},
                         {QVariant(7.5), 750, ""},
                         {QVariant(0.005), 1, ""},
                         {QVariant(0.004), std::nullopt, "kelmo.amountRequired"},
                         {QVariant(0.0), std::nullopt, "kelmo.amountRequired"},
                         {QVariant(-1.0), std::nullopt, "kelmo.amountRequired"},
                         {QVariant(), std::nullopt, "kelmo.amountRequired"},
                         {QVariant::fromValue(nullptr), std::nullopt, "kelmo.amountRequired"},
                         {QVariant(std::nan("")), std::nullopt, "kelmo.amountRequired"},
                         {QVariant(100'000'000.0), 10'000'000'000, ""},
                         {QVariant(100'000'000.01), std::nullopt, "kelmo.amountTooLarge"},
                         {QVariant(1e300), std::nullopt, "kelmo.amountTooLarge"}};
  for (const auto& c : money) {
    const auto got = pounds_figure(c.pounds);
    EXPECT_EQ(got.piastres, c.piastres) << c.pounds.toString().toStdString();
    EXPECT_EQ(got.error, c.error) << c.pounds.toString().toStdString();
  }
  // The range is the same as for a typed percent: above 0 and up to 100 inclusive. Zero, 100.5, a
  // negative, an empty value and not-a-number all come back as no value.
  EXPECT_EQ(percent_figure(QVariant(100.0)), std::optional<double>(100));
  EXPECT_EQ(percent_figure(QVariant(12.5)), std::optional<double>(12.5));
  for (const QVariant& refused : {QVariant(0.0), QVariant(100.5), QVariant(-3.0), QVariant(), QVariant(std::nan(""))})
    EXPECT_FALSE(percent_figure(refused).has_value()) << refused.toString().toStdString();
}

// Former staff are paid in cash; a way of paying the lists do not know stays on
// a list of its own rather than dropping the person from every list.
TEST(PayrollLogic, PayListsPutFormerStaffInCashAndKeepUnknownMethodsApart) {
  // The employees are looked up by id, and "gone" is left out of the map on purpose: a payslip
  // without an employee stands for someone who has left.
  std::map<std::string, api::Employee> people;
  // Adds an employee under the given id, with the id as the name too, so that the lists can be
  // checked by name.
  auto person = [&](const char* id, const char* method, std::optional<std::string> account) {
    api::Employee e;
    e.id = id;
    e.name = id;
    e.pay_method = method;
    e.pay_account = std::move(account);
    people[id] = e;
  };
  person("bank", "bank", "EG12");
  person("bank2", "bank", std::nullopt);
  person("wallet", "wallet", "0100");
  person("cash", "cash", std::nullopt);
  person("card", "card", std::nullopt);
  person("zero", "cash", std::nullopt);
  // Everyone is unpaid. The payslip with a net of 0 is on no list, since there is nothing to hand
  // over, which is why cash ends up with two people and not three.
  const auto lists = pay_lists({slip("bank", std::nullopt, 100), slip("bank2", std::nullopt, 100), slip("wallet", std::nullopt, 100),
                                slip("cash", std::nullopt, 100), slip("card", std::nullopt, 100), slip("gone", std::nullopt, 100),
                                slip("zero", std::nullopt, 0)},
                               people);
  ASSERT_EQ(lists.bank.size(), 2u);
  EXPECT_EQ(lists.bank[0].account, "EG12");
  // A bank employee without an account number stays on the bank list with an empty account, so the
  // person is not lost from the payment run.
  EXPECT_EQ(lists.bank[1].account, "");
  EXPECT_EQ(lists.wallet.size(), 1u);
  ASSERT_EQ(lists.cash.size(), 2u);
  EXPECT_EQ(lists.cash[0].name, "cash");
  EXPECT_EQ(lists.cash[1].name, "gone");
  ASSERT_EQ(lists.other.size(), 1u);
  EXPECT_EQ(lists.other[0].method, "card");
}

TEST(PayrollLogic, FileNamesAreMadeSafe) {
  struct Case {
    std::string name;
    const char* safe;
  };
  // Separators and control characters are dropped first and the leading dots after that.
  // "../../etc/passwd" becomes "....etcpasswd" and then "etcpasswd"; the other way round would
  // leave dots at the front. A name of which nothing remains gives the fallback.
  const Case cases[] = {{"payroll-2025-03-01.csv", "payroll-2025-03-01.csv"},
                        {"../../etc/passwd", "etcpasswd"},
                        {".hidden", "hidden"},
                        {"a\nb\tc\x01.pdf", "abc.pdf"},
                        {"C:\\x|y?.pdf", "Cxy.pdf"},
                        {"...", "fallback"},
                        {std::string(200, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}};
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.name, "fallback"), c.safe) << c.name;
  // A name of several-byte letters is cut between letters.
  std::string arabic;
  // Sixty letters of two bytes are 120 bytes, and the limit is counted in bytes. The 80 that
  // remain are 40 whole letters.
  for (int i = 0; i < 60; ++i) arabic += "\xD9\x85";
  const std::string cut = safe_file_name(arabic, "f");
  EXPECT_EQ(cut.size(), 80u);
}

// ---- The page's view-model over the demo ---------------------------------------------------------------

// Hands every request on to the demo and keeps its body, to read what was sent.
class SentBodies final : public ApiTransport {
 public:
  // Wraps another transport. The tests put it between the page and the demo, so they can count
  // requests, read their bodies and keep answers back without changing either side.
  explicit SentBodies(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    // Recorded before the hold is looked at, so a request counts as sent even while its answer is
    // kept back. A request without a body is stored as a default Json, which lets GETs be counted
    // in the same way.
    sent_.push_back({request.method + " " + request.path, request.body.value_or(Json())});
    const bool read = request.method == "GET";
    // The two flags are separate: hold keeps back everything except GET, and hold_reads keeps back
    // GET. Writes can thus be held while the page goes on reading.
    if (read ? !hold_reads : !hold) return inner_->send(request);
    // A write (or, with `hold_reads`, a read) kept on its way until released.
    Promise<ApiResponse> answer;
    // The request goes to the demo at once, and only the answer waits here. While a write is held,
    // the demo may have changed already although the page has heard nothing. The promise kept in
    // the list shares its state with the future handed to the caller, so completing one completes
    // the other.
    held_.push_back({answer, inner_->send(request)});
    return answer.future();
  }
  // Gives each held request the answer of its inner future. The flags stay as they are, so
  // whatever is sent afterwards is held again until a test clears them.
  void release() {
    // The list is moved out before the loop because completing an answer can make the page send
    // again. A new held request is then appended to the emptied member, not to the list being
    // walked.
    auto held = std::move(held_);
    for (auto& [answer, inner] : held) answer.complete_from(inner);
  }
  bool hold = false;
  bool hold_reads = false;
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  // The bodies sent with exactly this method and path, in the order of sending. The size of the
  // result serves as the number of such requests, and an empty list means none was sent.
  std::vector<Json> of(const std::string& method, const std::string& path) const {
    std::vector<Json> out;
    for (const auto& [where, body] : sent_)
      if (where == method + " " + path) out.push_back(body);
    return out;
  }

 private:
  std::shared_ptr<ApiTransport> inner_;
  std::vector<std::pair<std::string, Json>> sent_;
  // Each entry pairs the promise the page is waiting on with the demo's own answer.
  std::vector<std::pair<Promise<ApiResponse>, Future<ApiResponse>>> held_;
};

// The order of the members matters. The transport is built from w.server, so w must come first,
// and the model comes last, so it is destroyed while the container and the transport still exist.
struct PayrollWorld {
  TeamWorld w;
  std::shared_ptr<SentBodies> sent = std::make_shared<SentBodies>(w.server);
  PayrollPageModel model;
  explicit PayrollWorld(mock::Persona persona = mock::Persona::owner) : w(persona) {
    // The transport is replaced before attach, so the page's very first reads already go through
    // the recording one. The settle then lets that first load finish, and tests start with a
    // filled page.
    w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(sent));
    model.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    model.attach(w.container);
    w.settle();
  }
};

// The id of the month on show, or an empty string while no period has been loaded.
QString shown_period(const PayrollPageModel& m) {
  return m.shown().period ? QString::fromStdString(m.shown().period->id) : QString();
}

TEST(PayrollPageModel, OpensTheCurrentMonthAsAnEstimate) {
  PayrollWorld p;
  const auto& shown = p.model.shown();
  ASSERT_TRUE(shown.period.has_value());
  EXPECT_EQ(shown.period->start_date, "2026-10-01");
  EXPECT_EQ(p.model.phase(), "open");
  // Approve and the exports exclude each other here: an open month can be approved but not
  // exported, and the approval test below shows the exports once it is approved.
  EXPECT_TRUE(p.model.showApprove());
  EXPECT_FALSE(p.model.showExports());
  EXPECT_GT(p.model.slips()->count(), 0);
  EXPECT_EQ(p.model.history().size(), 2);
  EXPECT_EQ(p.model.steps().size(), 3);
  EXPECT_EQ(p.model.steps()[0].toMap()["state"].toString(), "current");
  // The salary column is the first pay line of each row.
  const auto row = p.model.slips()->get(0);
  EXPECT_FALSE(row["base"].toString().isEmpty());
}

TEST(PayrollPageModel, NothingIsPaidOrApprovedOutOfTurn) {
  PayrollWorld p;
  // Paying before the month is approved sends nothing.
  const QString first = p.model.slips()->get(0)["id"].toString();
  // Both calls are out of turn on an open month. The service would answer a refused write with an
  // error notice, so no errors after the settle means that the model dropped them itself.
  p.model.markPaid(shown_period(p.model), first, "cash");
  p.model.reopen("why");
  p.w.settle();
  EXPECT_EQ(p.model.phase(), "open");
  EXPECT_TRUE(p.w.notices->errors.empty());
  // A person without a salary holds approval back.
  mock::Row* a8 = p.w.db->table("employees").find(mock::SeedIds::employee("A8"));
  ASSERT_NE(a8, nullptr);
  // The row is copied and rebuilt without the salary key, so that the salary is absent rather than
  // 0. The copy is needed because the row itself is overwritten at the end.
  mock::Json copy = *a8;
  mock::Json without = mock::Json::object();
  for (const auto& [k, v] : copy.members())
    if (k != "base_salary_piastres") without.add(k, v);
  *a8 = without;
  // The table was changed behind the page's back, so the page learns of it only by reading again.
  p.model.refetch();
  p.w.settle();
  ASSERT_EQ(p.model.missingCount(), 1);
  // The message names the person, so whoever runs payroll knows whose salary to fill in.
  EXPECT_TRUE(p.model.missingBody().contains(QString::fromStdString(mock::text_of(without, "name").value_or(""))));
  // Called directly, as if the button could be pressed: one missing salary must keep the month
  // open whatever the screen offers.
  p.model.approve();
  p.w.settle();
  EXPECT_EQ(p.model.phase(), "open");
}

TEST(PayrollPageModel, ApproveMarkPaidAndExportTheCsv) {
  PayrollWorld p;
  p.model.approve();
  p.w.settle();
  EXPECT_EQ(p.model.phase(), "approved");
  EXPECT_TRUE(p.model.showReopen());
  EXPECT_TRUE(p.model.showExports());
  ASSERT_FALSE(p.w.notices->successes.empty());
  // The person is followed by id from here on, since the index of the row may change once the
  // payslip is paid.
  const QString first = p.model.slips()->get(0)["id"].toString();
  EXPECT_TRUE(p.model.slips()->get(0)["canMarkPaid"].toBool());
  p.model.markPaid(shown_period(p.model), first, "wallet");
  p.w.settle();
  EXPECT_FALSE(p.model.showReopen());  // someone was paid by hand
  const int index = p.model.slips()->indexOfId(first);
  EXPECT_EQ(p.model.slips()->get(index)["paidMethod"].toString(), "wallet");
  // A refused write is reported: paying the same person twice.
  const size_t errors = p.w.notices->errors.size();
  // The model passes this second payment on, and it is the service that refuses it. The count of
  // errors is taken before, so that exactly one new notice is expected.
  p.model.markPaid(shown_period(p.model), first, "cash");
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), errors + 1);
  // The pay lists follow the employees' pay methods.
  const ExcelConfig config = p.model.lists_config();
  ASSERT_GE(config.sheets.size(), 3u);
  size_t listed = 0;
  for (const auto& s : config.sheets) listed += s.row_count();
  EXPECT_GT(listed, 0u);
  // Each sheet heads with the period once: it is the sheets' subtitle, not the workbook's too.
  EXPECT_FALSE(config.subtitle && !config.subtitle->empty());
  ASSERT_TRUE(config.sheets.front().subtitle.has_value());
  // The subtitle is the period as "start → end".
  EXPECT_NE(config.sheets.front().subtitle->find(" → "), std::string::npos);
}

// The pay lists keep a person already paid on his usual method's sheet,
// after the unpaid ones, and say on his row that he is paid and how; every
// other row says it is not paid yet.
TEST(PayrollPageModel, ThePayListsSayWhoIsPaidAndHow) {
  for (const char* lang : {"en", "ar"}) {
    PayrollWorld p;
    if (std::string(lang) == "ar") {
      // The language is changed through the provider, and the settle lets the page take up the new
      // words before any text is compared.
      p.w.container->notifier(localeProvider).set("ar");
      p.w.settle();
    }
    p.model.approve();
    p.w.settle();
    ASSERT_EQ(p.model.phase(), "approved");
    const QString first = p.model.slips()->get(0)["id"].toString();
    const mock::Row* person = p.w.db->table("employees").find(first.toStdString());
    ASSERT_NE(person, nullptr);
    const std::string usual = mock::text_of(*person, "pay_method").value_or("cash");
    const std::string name = mock::text_of(*person, "name").value_or("");
    // The person is paid by another method than the usual one. Only then can the test tell the
    // sheet, which follows the usual method, from the text on the row, which names the method
    // really used.
    const std::string other = usual == "bank" ? "cash" : "bank";
    p.model.markPaid(shown_period(p.model), first, QString::fromStdString(other));
    p.w.settle();
    const ExcelConfig config = p.model.lists_config();
    // The expected texts come from the model itself, so the same checks hold in both languages.
    // The two checks after this make sure that the paid text names the method and differs from the
    // unpaid one.
    const std::string paid = p.model.paid_text(other), unpaid = p.model.paid_text(std::nullopt);
    EXPECT_NE(paid.find(p.model.code_text("kelmo.pay_", other)), std::string::npos) << paid;
    EXPECT_NE(paid, unpaid);
    const std::string sheet_name = p.model.text("kelmo.pay_" + usual);
    size_t found = 0, unpaid_rows = 0;
    for (const auto& sheet : config.sheets) {
      ASSERT_FALSE(sheet.columns.empty());
      // The first column holds the name and the last one the paid state. A new column after the
      // last one would have to be allowed for here.
      const size_t last = sheet.columns.size() - 1;
      // Reset for each sheet: the rule that paid rows come after unpaid ones holds within a sheet,
      // not across the workbook.
      bool paid_seen = false;
      for (const auto& row : sheet.raw_rows) {
        const auto* cell = std::get_if<std::string>(&row[last]);
        ASSERT_NE(cell, nullptr) << lang;
        const auto* who = std::get_if<std::string>(&row[0]);
        if (who != nullptr && *who == name) {
          EXPECT_EQ(sheet.name, sheet_name) << lang;
          EXPECT_EQ(*cell, paid) << lang;
          ++found;
          paid_seen = true;
        } else {
          EXPECT_EQ(*cell, unpaid) << lang << " " << (who ? *who : "");
          EXPECT_FALSE(paid_seen) << "an unpaid row after a paid one";
          ++unpaid_rows;
        }
      }
    }
    // Exactly once over all the sheets: the person is neither dropped after being paid nor listed
    // under both methods.
    EXPECT_EQ(found, 1u) << lang;
    EXPECT_GT(unpaid_rows, 0u) << lang;
  }
}

// A Mark paid refused because the month was reopened elsewhere reads the
// month again: the page no longer offers Reopen nor any Mark paid.
TEST(PayrollPageModel, AMarkPaidRefusedForAMonthReopenedElsewhereReadsTheMonthAgain) {
  PayrollWorld p;
  p.model.approve();
  p.w.settle();
  ASSERT_EQ(p.model.phase(), "approved");
  // The id is taken while the page still believes the month is approved, as an open dialog would
  // have it.
  const QString month = shown_period(p.model);
  // The status is changed straight in the demo's table, so nothing tells the page. It still takes
  // the month as approved and sends the payment, which the service then refuses.
  mock::Row* period = p.w.db->table("payroll_periods").find(month.toStdString());
  ASSERT_NE(period, nullptr);
  mock::set_member(*period, "status", "open");  // reopened in another window
  const QString first = p.model.slips()->get(0)["id"].toString();
  const size_t errors = p.w.notices->errors.size();
  p.model.markPaid(month, first, "cash");
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), errors + 1);
  // The refusal itself must start the new read, since the test asks for no refetch.
  EXPECT_EQ(p.model.phase(), "open");
  EXPECT_FALSE(p.model.showReopen());
  for (int i = 0; i < p.model.slips()->count(); ++i)
    EXPECT_FALSE(p.model.slips()->get(i)["canMarkPaid"].toBool()) << i;
}

// A payslip is marked paid in the month its dialog was opened for: the page
// showing another month meanwhile changes nothing of what is sent.
TEST(PayrollPageModel, APayslipIsMarkedPaidInTheMonthItsDialogWasOpenedFor) {
  PayrollWorld p;
  p.model.approve();
  p.w.settle();
  ASSERT_EQ(p.model.phase(), "approved");
  const QString first = p.model.slips()->get(0)["id"].toString();
  // The payslip's map carries the id of its own month. A dialog that keeps this map can pass that
  // id on, whatever the page shows later.
  const QVariantMap slip = p.model.slip(first);
  const QString month = slip["periodId"].toString();
  ASSERT_FALSE(month.isEmpty());
  // Any other month in the history will do, as it only has to take the first one's place on the
  // page.
  QString other;
  for (const QVariant& v : p.model.history())
    if (v.toMap()["id"].toString() != month) other = v.toMap()["id"].toString();
  ASSERT_FALSE(other.isEmpty());
  p.model.openMonth(other);
  p.w.settle();
  ASSERT_EQ(shown_period(p.model), other);
  p.model.markPaid(month, first, "bank");
  p.w.settle();
  // The path names both the month and the person, so looking under both months shows where the
  // payment went and that it went to one of them only.
  const auto path = [&](const QString& period) {
    return "/staff/payroll/periods/" + period.toStdString() + "/payslips/" + first.toStdString() + "/paid";
  };
  EXPECT_TRUE(p.sent->of("PATCH", path(other)).empty());
  const auto sent = p.sent->of("PATCH", path(month));
  ASSERT_EQ(sent.size(), 1u) << "nothing was sent for the month the dialog was opened for";
  EXPECT_EQ(mock::text_of(sent.front(), "method"), std::optional<std::string>("bank"));
  // Back on that month, the payslip reads as paid by bank.
  p.model.openMonth(month);
  p.w.settle();
  EXPECT_EQ(p.model.slips()->get(p.model.slips()->indexOfId(first))["paidMethod"].toString(), "bank");
}

// The approval question opens with the days of the month still to come, and
// without them once the month has ended.
TEST(PayrollPageModel, TheApprovalQuestionOpensWithTheDaysStillToCome) {
  PayrollWorld p;
  ASSERT_TRUE(p.model.shown().period.has_value());
  const std::string end = p.model.shown().period->end_date;
  // Computed from the page's own business day, so the expected sentence follows the demo's clock
  // and not the real date.
  const int64_t ahead = payroll::days_still_to_come(end, p.model.businessToday().toStdString());
  ASSERT_GT(ahead, 0);
  const std::string days = p.model.text("kelmo.approveDaysAhead", Json::object().add("count", ahead));
  const std::string hint = p.model.text("kelmo.approveHint");
  const std::string body = p.model.approveBody().toStdString();
  // rfind with position 0 is a test for the start of the text: the sentence about the days must
  // come first, followed by a space.
  EXPECT_EQ(body.rfind(days + " ", 0), 0u) << body;
  EXPECT_TRUE(body.ends_with(" " + hint)) << body;
  // The 2 stands for the two spaces around the middle part, so a longer body means there is text
  // between the opening and the hint.
  EXPECT_GT(body.size(), days.size() + hint.size() + 2);  // the totals stand between them

  // The count includes today, so moving on by that many days reaches the first day after the
  // month, and one more is added to spare. With an end on the 31st and today the 8th, 24 days are
  // ahead and the clock moves by 25.
  p.w.clock.advance((ahead + 1) * 24 * 3'600'000);
  ASSERT_EQ(payroll::days_still_to_come(end, p.model.businessToday().toStdString()), 0);
  const std::string after = p.model.approveBody().toStdString();
  // The rest of the question must stay the same to the letter: only the first sentence and its
  // space go away.
  EXPECT_EQ(after, body.substr(days.size() + 1)) << after;
}

// The only problem a save answered, as "field: text".
std::string only_problem(const QVariantMap& problems) {
  // Any other number of problems gives a text with the count, which cannot equal an expected
  // "field: text". The failed check then shows how many there were.
  if (problems.size() != 1) return "problems: " + std::to_string(problems.size());
  return problems.firstKey().toStdString() + ": " + problems.first().toString().toStdString();
}

TEST(PayrollPageModel, TypedValuesAreCheckedBeforeAnythingIsSent) {
  PayrollWorld p;
  const std::string a16 = mock::SeedIds::employee("A16");
  // Two counts are kept, the rows in the demo's table and the rows on the page, since a saved
  // advance has to reach both.
  const size_t before = p.w.db->table("salary_advances").length();
  const auto listed = p.model.advances().size();
  struct Case {
    const char* amount;
    QVariant installments;
    const char* field;
    const char* error;
  };
  // Installments must be a whole number from 1 to 24. 2.5 is refused rather than cut to 2, and a
  // missing value is treated like a wrong one. Only one field is wrong in each row, so the answer
  // must name that field alone.
  const Case cases[] = {{"", 3, "amount", "kelmo.amountRequired"},
                        {"12.345", 3, "amount", "kelmo.amountTwoDecimals"},
                        {"500", 0, "installments", "kelmo.installmentsHint"},
                        {"500", 25, "installments", "kelmo.installmentsHint"},
                        {"500", 2.5, "installments", "kelmo.installmentsHint"},
                        {"500", QVariant(), "installments", "kelmo.installmentsHint"}};
  for (const auto& c : cases) {
    // The checks are answered at once in the returned map, keyed by field. A refusal by the
    // service comes later as an error notice, not in this map.
    const QVariantMap problems = p.model.recordAdvance(QString::fromStdString(a16), c.amount, c.installments, "");
    EXPECT_EQ(only_problem(problems), std::string(c.field) + ": " + p.model.text(c.error)) << c.amount;
  }
  // Every field's problem at once.
  const QVariantMap all = p.model.recordAdvance("", "", 0, "");
  EXPECT_EQ(all.size(), 3);
  EXPECT_EQ(all.value("person").toString(), p.model.qtext("staff.pickEmployee"));
  p.w.settle();
  EXPECT_EQ(p.w.db->table("salary_advances").length(), before);
  // "1,000.50" is 100050 piastres. The grouping comma is read, not refused.
  EXPECT_TRUE(p.model.recordAdvance(QString::fromStdString(a16), "1,000.50", 2, "Rent").isEmpty());
  p.w.settle();
  ASSERT_EQ(p.w.db->table("salary_advances").length(), before + 1);
  EXPECT_EQ(mock::int_of(p.w.db->table("salary_advances").view().back(), "amount_piastres"), 100050);
  p.w.settle();
  EXPECT_EQ(p.model.advances().size(), listed + 1);
  // 24 installments is the most; an empty purpose is sent as null.
  const size_t bodies_before = p.sent->of("POST", "/staff/advances/record").size();
  EXPECT_TRUE(p.model.recordAdvance(QString::fromStdString(a16), "240", 24, "  ").isEmpty());
  p.w.settle();
  const auto bodies = p.sent->of("POST", "/staff/advances/record");
  ASSERT_EQ(bodies.size(), bodies_before + 1);
  const Json& sent = bodies.back();
  // The key has to be there with a null value. A reason left out of the body altogether fails
  // here, before it is read through a null pointer.
  ASSERT_NE(sent.find("reason"), nullptr);
  EXPECT_TRUE(sent.find("reason")->is_null());
  EXPECT_EQ(mock::int_of(sent, "installments"), 24);

  // Over the cap with no room given: the refusal names who may approve it,
  // for a recorded advance as for an expense advance.
  mock::ErrorExtras over_cap;
  over_cap.code = "ADVANCE_OVER_CAP";
  over_cap.vars = Json::object().add("over_cap", true);
  for (const char* path : {"/staff/advances/record", "/staff/expense-advances"})
    p.w.server->on("POST", path, [over_cap](mock::MockRequest&) {
      return mock::MockResponse::error(409, "That's over the advance cap.", over_cap);
    });
  const std::string owner_words = p.model.text("errors.codes.ADVANCE_OVER_CAP_owner");
  // Empty, because no field is wrong: what is wrong is known only to the service, and it arrives
  // as a notice after the settle.
  EXPECT_TRUE(p.model.recordAdvance(QString::fromStdString(a16), "500", 2, "").isEmpty());
  p.w.settle();
  ASSERT_FALSE(p.w.notices->errors.empty());
  EXPECT_EQ(p.w.notices->errors.back(), owner_words);
  // Cleared so that the last error read below can only come from the expense advance.
  p.w.notices->errors.clear();
  const QString branch = QString::fromStdString(mock::SeedIds::zamalek());
  EXPECT_TRUE(p.model.logExpense(QString::fromStdString(a16), "500", "Milk", "safe", "2026-10-05", branch).isEmpty());
  p.w.settle();
  ASSERT_FALSE(p.w.notices->errors.empty());
  EXPECT_EQ(p.w.notices->errors.back(), owner_words);
}

// An empty map when no row has the id. Its values then read as false, 0 and empty text, so a test
// that needs the row to exist should first check something that is true of it.
QVariantMap row_with_id(const QVariantList& rows, const std::string& id) {
  for (const QVariant& v : rows)
    if (v.toMap()["id"].toString().toStdString() == id) return v.toMap();
  return {};
}

TEST(PayrollPageModel, ReviewingARequestedAdvance) {
  PayrollWorld p;
  // The ids of seeded advances are derived from the key of their person, so the tests name the
  // person and not a literal id.
  const std::string a9 = mock::TeamSeedIds::advance(mock::SeedIds::person_key("A9"));
  QVariantMap row = row_with_id(p.model.advances(), a9);
  ASSERT_TRUE(row["canReview"].toBool());
  EXPECT_TRUE(row["capShown"].toBool());
  EXPECT_EQ(row["amountText"].toString(), "3000");
  EXPECT_EQ(row["installments"].toInt(), 3);
  // The owner runs payroll everywhere: the owner's wording, and the cap's figures.
  EXPECT_EQ(row["capLabel"].toString(), p.model.qtext(row["withinCap"].toBool() ? "kelmo.withinCap" : "kelmo.overCap"));
  EXPECT_FALSE(row["capFigures"].toString().isEmpty());
  // A settled advance has no cap note and no review.
  const QVariantMap settled = row_with_id(p.model.advances(), mock::TeamSeedIds::advance(mock::SeedIds::person_key("A12")));
  EXPECT_FALSE(settled["capShown"].toBool());
  EXPECT_FALSE(settled["canReview"].toBool());

  EXPECT_EQ(only_problem(p.model.reviewAdvance(QString::fromStdString(a9), "3000", 0, "")),
            "installments: " + p.model.text("kelmo.installmentsHint"));
  // Approving nothing is not a way to refuse an advance, so an amount of 0 is the amount field's
  // problem.
  EXPECT_EQ(only_problem(p.model.reviewAdvance(QString::fromStdString(a9), "0", 3, "")), "amount: " + p.model.text("kelmo.amountPositive"));
  // The requested amount unchanged is sent as null; a blank note too.
  EXPECT_TRUE(p.model.reviewAdvance(QString::fromStdString(a9), "3,000.00", 6, " ").isEmpty());
  p.w.settle();
  const auto bodies = p.sent->of("PATCH", "/staff/advances/" + a9 + "/review");
  ASSERT_EQ(bodies.size(), 1u);
  const Json& sent = bodies.back();
  // "3,000.00" and the 3000 asked for are the same amount once read. The comparison is made on the
  // value and not on the typed text, so the amount counts as unchanged and goes as null.
  EXPECT_TRUE(sent.find("amount_piastres")->is_null());
  EXPECT_TRUE(sent.find("note")->is_null());
  EXPECT_TRUE(sent.find("approve")->as_bool());
  EXPECT_EQ(sent.find("reason"), nullptr);
  EXPECT_EQ(mock::int_of(sent, "installments"), 6);
  // The row is fetched again because the map read earlier is a copy and does not follow the page.
  row = row_with_id(p.model.advances(), a9);
  EXPECT_EQ(row["status"].toString(), "approved");
  EXPECT_FALSE(row["canReview"].toBool());
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("staff.decisionSaved"));

  // Another amount is sent as typed.
  const std::string a11 = mock::TeamSeedIds::advance(mock::SeedIds::person_key("A11"));
  EXPECT_TRUE(p.model.reviewAdvance(QString::fromStdString(a11), "4500", 6, "Half now").isEmpty());
  p.w.settle();
  const auto bodies2 = p.sent->of("PATCH", "/staff/advances/" + a11 + "/review");
  ASSERT_EQ(bodies2.size(), 1u);
  const Json& sent2 = bodies2.back();
  // 4500 pounds differ from what was asked, so the amount goes out in piastres, 450000.
  EXPECT_EQ(mock::int_of(sent2, "amount_piastres"), 450000);
  EXPECT_EQ(mock::text_of(sent2, "note"), std::optional<std::string>("Half now"));
}

TEST(PayrollPageModel, ExpenseAdvancesLoggedAndCorrected) {
  PayrollWorld p;
  const std::string a2 = mock::SeedIds::employee("A2"), a3 = mock::SeedIds::employee("A3");
  ASSERT_FALSE(p.model.branches().isEmpty());
  const QString branch = p.model.branches().front().toMap()["value"].toString();
  struct Case {
    const char* purpose;
    const char* given_on;
    QString branch;
    const char* field;
    const char* error;
  };
  // "2026-02-30" has the right form but is no calendar day, so it gets the same answer as an empty
  // date. A purpose made of spaces counts as missing.
  const Case refused[] = {{"Ice", "", branch, "givenOn", "kelmo.dateRequired"},
                          {"Ice", "2026-02-30", branch, "givenOn", "kelmo.dateRequired"},
                          {"Ice", "2026-10-08", QString(), "branch", "kelmo.pickBranch"},
                          {" ", "2026-10-08", branch, "purpose", "kelmo.purposeRequired"}};
  const size_t before = p.w.db->table("expense_advances").length();
  for (const auto& c : refused)
    EXPECT_EQ(only_problem(p.model.logExpense(QString::fromStdString(a3), "50", c.purpose, "safe", c.given_on, c.branch)),
              std::string(c.field) + ": " + p.model.text(c.error))
        << c.error;
  EXPECT_TRUE(p.model.logExpense(QString::fromStdString(a3), "50", " Ice ", "bank", "2026-10-06", branch).isEmpty());
  p.w.settle();
  ASSERT_EQ(p.w.db->table("expense_advances").length(), before + 1);
  const Json& logged = p.w.db->table("expense_advances").view().back();
  EXPECT_EQ(mock::text_of(logged, "given_on"), std::optional<std::string>("2026-10-06"));
  EXPECT_EQ(mock::text_of(logged, "branch_id"), std::optional<std::string>(branch.toStdString()));
  EXPECT_EQ(mock::text_of(logged, "via"), std::optional<std::string>("bank"));

  // Money from the till tagged to the wrong person: the owner moves or clears it.
  const std::string milk = mock::TeamSeedIds::expense_advance(mock::SeedIds::person_key("A2") + "-milk");
  const std::string plumber = mock::TeamSeedIds::expense_advance(mock::SeedIds::person_key("A3") + "-plumber");
  EXPECT_TRUE(row_with_id(p.model.expenses(), milk)["canCorrect"].toBool());
  // The right to correct depends on the advance as well as on the user: the same owner may correct
  // the first and not the second.
  EXPECT_FALSE(row_with_id(p.model.expenses(), plumber)["canCorrect"].toBool());
  // The money is already tagged to A2, so moving it to A2 would change nothing and is refused on
  // the person field.
  EXPECT_EQ(only_problem(p.model.correctExpense(QString::fromStdString(milk), "reassign", QString::fromStdString(a2), "wrong")),
            "person: " + p.model.text("kelmo.pickSomeoneElse"));
  EXPECT_EQ(only_problem(p.model.correctExpense(QString::fromStdString(milk), "reassign", QString::fromStdString(a3), " ")),
            "reason: " + p.model.text("kelmo.reasonRequired"));
  EXPECT_TRUE(p.model.correctExpense(QString::fromStdString(milk), "reassign", QString::fromStdString(a3), "Wrong name").isEmpty());
  p.w.settle();
  EXPECT_EQ(mock::text_of(*p.w.db->table("expense_advances").find(milk), "employee_id"), std::optional<std::string>(a3));
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.tagReassigned"));
  // Clearing needs no person: one chosen before is ignored.
  EXPECT_TRUE(p.model.correctExpense(QString::fromStdString(milk), "clear", QString::fromStdString(a3), "Never given").isEmpty());
  p.w.settle();
  // Clearing takes the row out of the table altogether, so the lookup gives null.
  EXPECT_EQ(p.w.db->table("expense_advances").find(milk), nullptr);
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.tagCleared"));
}

// Finds a pay line by its key, "payline-", the kind, "-" and the id. An empty map means that the
// page does not list it, as with row_with_id.
QVariantMap line_of(const PayrollPageModel& m, const std::string& key) {
  for (const auto& v : m.payLines())
    if (v.toMap()["key"].toString().toStdString() == key) return v.toMap();
  return {};
}

// A seeded pay line again under another id, with one flag and its status set.
Json copy_of(mock::MockDb& db, const std::string& id, const char* new_id, const char* flag, bool on, const char* status) {
  // Copied by value, since the result is inserted into the same table the line was read from.
  const Json line = *db.table("adjustments").find(id);
  Json copy = Json::object();
  // The three members to be set are skipped here and added afterwards, so each of them is in the
  // copy once, with its new value.
  for (const auto& [k, v] : line.members())
    if (k != "id" && k != flag && k != "status") copy.add(k, v);
  copy.add("id", new_id);
  copy.add(flag, on);
  copy.add("status", status);
  return copy;
}

TEST(PayrollPageModel, PayLinesApproveRejectAndStop) {
  PayrollWorld p;
  const auto lines = p.model.payLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_FALSE(p.model.linesLoading());
  // The key is built from the seeded person and suffix, so the test does not depend on the order
  // of the lines.
  const std::string bonus = "payline-bonus-" + mock::TeamSeedIds::adjustment(mock::SeedIds::person_key("A16") + "-bonus");
  QVariantMap row = line_of(p.model, bonus);
  ASSERT_FALSE(row.isEmpty());
  EXPECT_TRUE(row["canApprove"].toBool());
  EXPECT_EQ(row["statusLabel"].toString(), p.model.qtext("kelmo.adj_pending"));
  // 0x2212 is the true minus sign and not the hyphen of the keyboard. A check for "-" would not
  // notice a negative figure.
  EXPECT_FALSE(row["figure"].toString().startsWith(QChar(0x2212)));
  EXPECT_TRUE(row["meta"].toString().contains("AC repair"));
  // A deduction's amount is shown negative.
  const std::string cups = "payline-deduction-" + mock::TeamSeedIds::adjustment(mock::SeedIds::person_key("A14") + "-cups");
  EXPECT_TRUE(line_of(p.model, cups)["figure"].toString().contains(QChar(0x2212)));

  p.model.approveLine(row["kind"].toString(), row["id"].toString());
  p.w.settle();
  row = line_of(p.model, bonus);
  EXPECT_EQ(row["status"].toString(), "approved");
  EXPECT_FALSE(row["canApprove"].toBool());
  ASSERT_FALSE(p.w.notices->successes.empty());
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("staff.decisionSaved"));
  // Approving it again is refused by the service and reported; nothing changes.
  const size_t errors = p.w.notices->errors.size();
  // The map read before the approval still serves, as only its kind and id are used. The model
  // sends the request and leaves the refusal to the service.
  p.model.approveLine(row["kind"].toString(), row["id"].toString());
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), errors + 1);
  EXPECT_EQ(line_of(p.model, bonus)["status"].toString(), "approved");

  // Rejecting needs a reason, and shows it after.
  p.w.db->table("adjustments").insert(copy_of(*p.w.db, mock::TeamSeedIds::adjustment(mock::SeedIds::person_key("A16") + "-bonus"),
                                              "pending-2", "recurring", false, "pending"));
  // The line was put straight into the demo's table, so the page must read again before it can
  // offer it.
  p.model.refetch();
  p.w.settle();
  const std::string other = "payline-bonus-pending-2";
  row = line_of(p.model, other);
  ASSERT_TRUE(row["canApprove"].toBool());
  // An empty reason is the reason field's problem; nothing is sent.
  EXPECT_EQ(p.model.rejectLine(row["kind"].toString(), row["id"].toString(), "  ")["reason"].toString().toStdString(),
            p.model.text("kelmo.reasonRequired"));
  p.w.settle();
  EXPECT_EQ(line_of(p.model, other)["status"].toString(), "pending");
  // The reason is trimmed before it is sent: the row below ends with "Not agreed" without the
  // spaces.
  EXPECT_TRUE(p.model.rejectLine(row["kind"].toString(), row["id"].toString(), " Not agreed ").isEmpty());
  p.w.settle();
  row = line_of(p.model, other);
  EXPECT_EQ(row["status"].toString(), "rejected");
  EXPECT_TRUE(row["meta"].toString().endsWith(p.model.qtext("kelmo.rejectedWhy", Json::object().add("reason", "Not agreed"))));

  // A running monthly deduction can be stopped, with a reason.
  p.w.db->table("adjustments").insert(copy_of(*p.w.db, mock::TeamSeedIds::adjustment(mock::SeedIds::person_key("A14") + "-cups"),
                                              "monthly-1", "recurring", true, "approved"));
  p.model.refetch();
  p.w.settle();
  row = line_of(p.model, "payline-deduction-monthly-1");
  // The copy is approved, recurring and without an end, the one combination that can be stopped.
  ASSERT_TRUE(row["canStop"].toBool());
  EXPECT_TRUE(row["badges"].toStringList().contains(p.model.qtext("kelmo.monthly")));
  EXPECT_TRUE(p.model.stopLine("deduction", "monthly-1", "Paid back").isEmpty());
  p.w.settle();
  row = line_of(p.model, "payline-deduction-monthly-1");
  // Once stopped the line is still listed, but it cannot be stopped a second time.
  EXPECT_FALSE(row["canStop"].toBool());
  EXPECT_EQ(mock::text_of(*p.w.db->table("adjustments").find("monthly-1"), "stop_reason"), std::optional<std::string>("Paid back"));
}

// Builds the map the add dialog hands to addPayLine. The amount stays the typed text in both
// modes, and the mode says whether it means pounds or a percent.
QVariantMap pay_line_form(const std::string& person, const char* kind, const char* mode, const char* amount,
                          const char* reason, const char* month, bool recurring = false) {
  return QVariantMap{{"employeeId", QString::fromStdString(person)}, {"kind", kind}, {"mode", mode}, {"amount", amount},
                     {"reason", reason}, {"month", month}, {"recurring", recurring}};
}

TEST(PayrollPageModel, AddingAPayLine) {
  PayrollWorld p;
  const std::string a16 = mock::SeedIds::employee("A16");
  // The current month is open: a new line goes to it unless another is picked.
  EXPECT_EQ(p.model.payLineMonth(), "2026-10");
  const size_t before = p.w.db->table("adjustments").length();
  struct Refused {
    bool person;
    const char* kind;
    const char* mode;
    const char* amount;
    const char* reason;
    const char* month;
    std::map<std::string, std::string> problems;  // field -> text key
  };
  // A wrong figure is always reported on the "amount" field, in percent mode too. The percent has
  // one text for all its problems, while an amount says whether it is missing, has too many
  // decimals or is not positive. "2026-13" has the right form but no such month exists, so it is
  // refused like "2026-1".
  const Refused refused[] = {
      {false, "bonus", "amount", "100", "why", "2026-10", {{"person", "staff.pickEmployee"}}},
      {true, "bonus", "amount", "", "why", "2026-10", {{"amount", "kelmo.amountRequired"}}},
      {true, "deduction", "amount", "1.234", "why", "2026-10", {{"amount", "kelmo.amountTwoDecimals"}}},
      {true, "bonus", "amount", "0.00", "why", "2026-10", {{"amount", "kelmo.amountPositive"}}},
      {true, "bonus", "percent", "0", "why", "2026-10", {{"amount", "kelmo.amountRequired"}}},
      {true, "bonus", "percent", "100.5", "why", "2026-10", {{"amount", "kelmo.amountRequired"}}},
      {true, "bonus", "percent", "ten", "why", "2026-10", {{"amount", "kelmo.amountRequired"}}},
      {true, "bonus", "amount", "100", "  ", "2026-10", {{"reason", "kelmo.reasonRequired"}}},
      {true, "bonus", "amount", "100", "why", "2026-1", {{"month", "kelmo.monthRequired"}}},
      {true, "bonus", "amount", "100", "why", "2026-13", {{"month", "kelmo.monthRequired"}}},
      // Every field's problem at once.
      {false, "bonus", "percent", "", "", "", {{"person", "staff.pickEmployee"}, {"amount", "kelmo.amountRequired"},
                                              {"reason", "kelmo.reasonRequired"}, {"month", "kelmo.monthRequired"}}}};
  for (const auto& c : refused) {
    const QVariantMap got = p.model.addPayLine(pay_line_form(c.person ? a16 : "", c.kind, c.mode, c.amount, c.reason, c.month));
    // The number of problems is checked as well, because the loop below looks only at the expected
    // fields and would not see an extra one.
    ASSERT_EQ(got.size(), static_cast<qsizetype>(c.problems.size())) << c.amount << " " << c.month;
    for (const auto& [field, key] : c.problems)
      EXPECT_EQ(got.value(QString::fromStdString(field)).toString().toStdString(), p.model.text(key)) << field;
  }
  p.w.settle();
  EXPECT_EQ(p.w.db->table("adjustments").length(), before);

  // An amount: the percent is sent as null; the month picked is the line's.
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "deduction", "amount", "75.50", " Broken tray ", "2026-11", true)).isEmpty());
  p.w.settle();
  ASSERT_EQ(p.w.db->table("adjustments").length(), before + 1);
  // A copy, since later lines are added to the same table and a reference into it might not
  // survive that.
  Json added = p.w.db->table("adjustments").view().back();
  EXPECT_EQ(mock::int_of(added, "amount_piastres"), 7550);
  EXPECT_TRUE(added.find("percent_of_base")->is_null());
  EXPECT_EQ(mock::text_of(added, "reason"), std::optional<std::string>("Broken tray"));
  EXPECT_EQ(mock::text_of(added, "effective_date"), std::optional<std::string>("2026-11-01"));
  EXPECT_TRUE(added.find("recurring")->as_bool());
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.payLineAdded"));
  // The id is given by the service, so the key can only be built from the stored row.
  const std::string key = "payline-deduction-" + mock::text_of(added, "id").value_or("");
  EXPECT_FALSE(line_of(p.model, key).isEmpty());

  // A percent of the base salary, for a bonus: the amount is sent as null.
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "percent", "12.5", "Good month", "2026-10")).isEmpty());
  p.w.settle();
  added = p.w.db->table("adjustments").view().back();
  EXPECT_TRUE(added.find("amount_piastres")->is_null());
  EXPECT_EQ(added.find("percent_of_base")->as_double(), std::optional<double>(12.5));
  EXPECT_EQ(line_of(p.model, "payline-bonus-" + mock::text_of(added, "id").value_or(""))["figure"].toString(), "12.5%");
  // A deduction is always an amount, whatever mode a bonus last used.
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "deduction", "percent", "10", "Late tray", "2026-10")).isEmpty());
  p.w.settle();
  added = p.w.db->table("adjustments").view().back();
  // The form says "percent" with "10", but for a deduction the 10 is read as pounds, which makes
  // 1000 piastres and no percent.
  EXPECT_EQ(mock::int_of(added, "amount_piastres"), 1000);
  EXPECT_TRUE(added.find("percent_of_base")->is_null());

  // A month already paid is refused with the month form's own text, and nothing is added.
  const size_t now = p.w.db->table("adjustments").length();
  const size_t errors = p.w.notices->errors.size();
  // The form itself is in order, so the map is empty. Whether September is closed is for the
  // service to say, and its refusal comes back as a notice.
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "amount", "50", "Late gift", "2026-09")).isEmpty());
  p.w.settle();
  EXPECT_EQ(p.w.db->table("adjustments").length(), now);
  ASSERT_EQ(p.w.notices->errors.size(), errors + 1);
  EXPECT_EQ(p.w.notices->errors.back(), p.model.text("errors.codes.PERIOD_CLOSED_paid_month"));
}

// The first line of the person's payslip that the given test accepts, or an empty map. The payslip
// is read anew on each call, so it shows the state after the last settle.
QVariantMap slip_line(const PayrollPageModel& m, const std::string& employee, const std::function<bool(const QVariantMap&)>& pick) {
  for (const QVariant& v : m.slipLines(QString::fromStdString(employee)))
    if (pick(v.toMap())) return v.toMap();
  return {};
}

TEST(PayrollPageModel, PayslipLinesDeletedWaivedAndRestored) {
  PayrollWorld p;
  ASSERT_TRUE(p.model.slipEditable());
  // A manual bonus added for a person can be deleted from their payslip.
  const std::string a16 = mock::SeedIds::employee("A16");
  ASSERT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "amount", "40", "Extra shift", "2026-10")).isEmpty());
  p.w.settle();
  // Found by its reason, because addPayLine returns problems and not the id of the new line.
  const QVariantMap manual = slip_line(p.model, a16, [](const QVariantMap& l) { return l["label"].toString() == "Extra shift"; });
  ASSERT_FALSE(manual.isEmpty());
  EXPECT_TRUE(manual["canRemove"].toBool());
  EXPECT_EQ(manual["removeKind"].toString(), "bonus");
  EXPECT_FALSE(manual["canCorrect"].toBool());
  // The kind and the id to delete come from the line itself, so the caller need not know how a
  // payslip line maps to a stored one.
  p.model.deleteLine(manual["removeKind"].toString(), manual["removeId"].toString());
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.lineDeleted"));
  EXPECT_TRUE(slip_line(p.model, a16, [](const QVariantMap& l) { return l["label"].toString() == "Extra shift"; }).isEmpty());

  // A rule-made deduction: waived, then restored with a reason; never deleted.
  std::string person, id;
  // Looks for the first person with a rule-made deduction that can still be corrected, and stops
  // there. The test then does not depend on who was late in the demo's data.
  for (int i = 0; i < p.model.slips()->count() && id.empty(); ++i) {
    const std::string who = p.model.slips()->get(i)["id"].toString().toStdString();
    const QVariantMap l = slip_line(p.model, who, [](const QVariantMap& x) { return x["canCorrect"].toBool(); });
    if (!l.isEmpty()) person = who, id = l["deductionId"].toString().toStdString();
  }
  ASSERT_FALSE(id.empty());
  // The line is looked up by either id because a waived line is restored through unwaiveId,
  // whereas an active one is corrected through deductionId. Searching under one of them only could
  // lose the line when it changes state.
  auto rule_line = [&] {
    return slip_line(p.model, person, [&](const QVariantMap& l) {
      return l["deductionId"].toString().toStdString() == id || l["unwaiveId"].toString().toStdString() == id;
    });
  };
  EXPECT_FALSE(rule_line()["canRemove"].toBool());
  EXPECT_TRUE(p.model.waiveDeduction(QString::fromStdString(id), "First time").isEmpty());
  p.w.settle();
  QVariantMap waived = rule_line();
  EXPECT_TRUE(waived["waived"].toBool());
  EXPECT_TRUE(waived["canUnwaive"].toBool());
  // A waived deduction has to be restored before its amount can be changed.
  EXPECT_FALSE(waived["canCorrect"].toBool());
  EXPECT_FALSE(waived["canRemove"].toBool());
  EXPECT_EQ(p.model.unwaiveDeduction(QString::fromStdString(id), "  ")["reason"].toString().toStdString(),
            p.model.text("kelmo.reasonRequired"));
  EXPECT_TRUE(p.model.unwaiveDeduction(QString::fromStdString(id), "Happened again").isEmpty());
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.unwaived"));
  EXPECT_FALSE(rule_line()["waived"].toBool());
  EXPECT_TRUE(rule_line()["canCorrect"].toBool());

  // Changing it: each problem comes back on its own field, both at once, and
  // nothing is sent; an amount of 0 is a change to nothing.
  const size_t before = p.w.notices->successes.size();
  const QVariantMap both = p.model.overrideDeduction(QString::fromStdString(id), " ", "  ");
  EXPECT_EQ(both["amount"].toString().toStdString(), p.model.text("kelmo.amountRequired"));
  EXPECT_EQ(both["reason"].toString().toStdString(), p.model.text("kelmo.reasonRequired"));
  // "form" is the key for a problem that belongs to no field, such as a missing right. Field
  // problems must not appear there too.
  EXPECT_FALSE(both.contains("form"));
  EXPECT_EQ(p.model.overrideDeduction(QString::fromStdString(id), "1.234", "Late bus")["amount"].toString().toStdString(),
            p.model.text("kelmo.amountTwoDecimals"));
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.size(), before);
  // The money field's report: whole piastres, none or not a number while it holds nothing readable.
  const QString did = QString::fromStdString(id);
  // As numbers these are piastres, and the negative one is treated as missing, not as a credit.
  // The 1e13 further down is over the limit.
  for (const QVariant& missing : {QVariant(), QVariant(std::nan("")), QVariant(-100.0)})
    EXPECT_EQ(p.model.overrideDeduction(did, missing, "Late bus")["amount"].toString().toStdString(),
              p.model.text("kelmo.amountRequired"));
  EXPECT_EQ(p.model.overrideDeduction(did, QVariant(1e13), "Late bus")["amount"].toString().toStdString(),
            p.model.text("kelmo.amountTooLarge"));
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.size(), before);
  // Zero is allowed here, unlike for a new pay line: it keeps the deduction on record with nothing
  // taken off.
  EXPECT_TRUE(p.model.overrideDeduction(did, QVariant(0.0), "Forgiven").isEmpty());
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), p.model.text("kelmo.overridden"));
}

TEST(PayrollPageModel, PayLinePeopleLeaveOutTheSignedInUser) {
  PayrollWorld p;
  const std::string a16 = mock::SeedIds::employee("A16");
  // Whether A16 is among the people of a picker, whose entries hold the employee's id under
  // "value".
  auto has = [&](const QVariantList& people) {
    return std::any_of(people.begin(), people.end(),
                       [&](const QVariant& v) { return v.toMap()["value"].toString().toStdString() == a16; });
  };
  EXPECT_TRUE(has(p.model.payLinePeople()));
  // The signed-in user ("u1") is this employee.
  mock::set_member(*p.w.db->table("employees").find(a16), "user_id", Json("u1"));
  p.model.refetch();
  p.w.settle();
  // Only the pay line picker leaves the user out, so that no one adds a bonus or a deduction for
  // themselves there. The general list of people still has them.
  EXPECT_TRUE(has(p.model.people()));
  EXPECT_FALSE(has(p.model.payLinePeople()));
}

// A month's payroll is the whole business's: with a branch chosen the page
// still lists every branch's people, and says so, naming the branch; with
// none chosen it has nothing to say.
TEST(PayrollPageModel, WithABranchChosenItSaysItListsEveryBranch) {
  PayrollWorld p;
  EXPECT_TRUE(p.model.everyBranchNote().isEmpty());
  const int everyone = p.model.slips()->count();
  ASSERT_GT(everyone, 0);
  p.model.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  p.w.settle();
  // The number of payslips must not change with the branch: filtering here would hide people who
  // still have to be paid.
  EXPECT_EQ(p.model.slips()->count(), everyone);
  const QString note = p.model.everyBranchNote();
  EXPECT_EQ(note, QString::fromStdString(
                      p.model.text("kelmo.payrollEveryBranchNamed", Json::object().add("branch", "Zamalek"))));
}

// One who adds bonuses and deductions without payroll access (the branch
// manager, from the team board) picks among the people the attendance
// dialog lists, and a bonus added to one of them is taken.
TEST(PayrollPageModel, OneWhoRecordsPayLinesWithoutPayrollAccessPicksAmongThePeople) {
  PayrollWorld p(mock::Persona::manager);
  // The manager may record pay lines, and this is checked first because the rest of the test has
  // no meaning without that right.
  ASSERT_TRUE(p.model.canRecord());
  const QVariantList people = p.model.payLinePeople();
  ASSERT_FALSE(people.isEmpty());
  const std::string first = people.front().toMap()["value"].toString().toStdString();
  const size_t before = p.w.db->table("adjustments").length();
  // Kept in a variable, because pay_line_form is given a pointer into it.
  const std::string month = p.model.payLineMonth().toStdString();
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(first, "bonus", "amount", "50", "Covered a shift", month.c_str())).isEmpty());
  p.w.settle();
  EXPECT_EQ(p.w.db->table("adjustments").length(), before + 1);
  EXPECT_TRUE(p.w.notices->errors.empty());
}

TEST(PayrollPageModel, ASecondSaveWhileTheFirstIsOnItsWaySendsNothing) {
  const std::string a16 = mock::SeedIds::employee("A16");
  const std::string a9 = mock::TeamSeedIds::advance(mock::SeedIds::person_key("A9"));
  // Each case is one kind of save with the request it must cause. The save takes the model as an
  // argument, because each case runs in a world of its own.
  struct Case {
    const char* name;
    std::function<void(PayrollPageModel&)> save;
    const char* method;
    std::string path;
  };
  const Case cases[] = {
      {"pay line",
       [&](PayrollPageModel& m) { m.addPayLine(pay_line_form(a16, "bonus", "amount", "20", "Tips", "2026-10")); },
       "POST", "/staff/adjustments"},
      {"advance", [&](PayrollPageModel& m) { m.recordAdvance(QString::fromStdString(a16), "100", 2, "Rent"); }, "POST",
       "/staff/advances/record"},
      {"review", [&](PayrollPageModel& m) { m.reviewAdvance(QString::fromStdString(a9), "3000", 3, ""); }, "PATCH",
       "/staff/advances/" + a9 + "/review"}};
  for (const auto& c : cases) {
    PayrollWorld p;
    // Set only after the world has loaded. The save is then the first write to be held.
    p.sent->hold = true;
    c.save(p.model);
    // Busy has to be true straight after the call, before any event is handled, or a quick second
    // press would slip through.
    EXPECT_TRUE(p.model.busy()) << c.name;
    c.save(p.model);  // pressed again before the first answer
    p.w.settle();
    // The count is taken after the settle, so a second request that was merely queued would be
    // seen too.
    EXPECT_EQ(p.sent->of(c.method, c.path).size(), 1u) << c.name;
    p.sent->release();
    p.w.settle();
    EXPECT_FALSE(p.model.busy()) << c.name;
    // Once answered, the next save goes out.
    c.save(p.model);
    // Only the sending is counted here. Whether the service accepts the repeated save, such as a
    // second review of the same advance, does not matter.
    EXPECT_EQ(p.sent->of(c.method, c.path).size(), 2u) << c.name;
    // The hold is still on, so this last save needs a release of its own before the world is taken
    // down.
    p.sent->release();
    p.w.settle();
  }
}

TEST(PayrollPageModel, AnotherDialogMaySaveMeanwhile) {
  PayrollWorld p;
  const std::string a16 = mock::SeedIds::employee("A16");
  // With both answers held, each save is on its way while the other starts, which shows that one
  // dialog does not block another.
  p.sent->hold = true;
  EXPECT_TRUE(p.model.recordAdvance(QString::fromStdString(a16), "100", 2, "Rent").isEmpty());
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "amount", "20", "Tips", "2026-10")).isEmpty());
  p.w.settle();
  EXPECT_EQ(p.sent->of("POST", "/staff/advances/record").size(), 1u);
  EXPECT_EQ(p.sent->of("POST", "/staff/adjustments").size(), 1u);
  // A refused save frees its dialog too.
  p.sent->hold = false;
  p.sent->release();
  p.w.settle();
  const size_t errors = p.w.notices->errors.size();
  // September is already paid, so the service refuses this one. If the refusal did not free the
  // dialog, the next save would not be sent.
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "amount", "20", "Late gift", "2026-09")).isEmpty());
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), errors + 1);
  EXPECT_TRUE(p.model.addPayLine(pay_line_form(a16, "bonus", "amount", "20", "Tips again", "2026-10")).isEmpty());
  p.w.settle();
  // Three in all: the held bonus, the refused one and the one sent after the refusal.
  EXPECT_EQ(p.sent->of("POST", "/staff/adjustments").size(), 3u);
}

TEST(PayrollPageModel, ASettledMonthOpensInItsOwnSheet) {
  PayrollWorld p;
  // Takes a month from the history that is settled. Which one does not matter, as only its own
  // sheet is opened.
  QString settled;
  for (const QVariant& v : p.model.history())
    if (!v.toMap()["unsettled"].toBool()) settled = v.toMap()["id"].toString();
  ASSERT_FALSE(settled.isEmpty());
  EXPECT_TRUE(p.model.historySheet().isEmpty());
  // The pointer resting on the row starts reading its payslips.
  const std::string path = "/staff/payroll/periods/" + settled.toStdString() + "/payslips";
  // Nothing has been read for this month yet, so the single read counted below can only come from
  // warmMonth.
  EXPECT_TRUE(p.sent->of("GET", path).empty());
  p.model.warmMonth(settled);
  p.w.settle();
  EXPECT_EQ(p.sent->of("GET", path).size(), 1u);
  // openHistory fills a sheet of its own, unlike openMonth, which changes the month the page
  // shows. That is why `older` must still be empty at the end.
  p.model.openHistory(settled);
  p.w.settle();
  QVariantMap sheet = p.model.historySheet();
  EXPECT_FALSE(sheet["loading"].toBool());
  EXPECT_EQ(sheet["subtitle"].toString(), p.model.qtext("kelmo.frozenHint"));
  const QVariantList rows = sheet["rows"].toList();
  ASSERT_FALSE(rows.isEmpty());
  // Each row needs a person and a net amount; an empty one would show as a blank line in the
  // sheet.
  for (const QVariant& r : rows) {
    EXPECT_FALSE(r.toMap()["title"].toString().isEmpty());
    EXPECT_FALSE(r.toMap()["net"].toString().isEmpty());
  }
  // The page's own month is untouched.
  EXPECT_FALSE(p.model.shown().older.has_value());
  p.model.closeHistory();
  EXPECT_TRUE(p.model.historySheet().isEmpty());
}

TEST(PayrollPageModel, TheWayToSetSalariesWarmsTheEmployeesPage) {
  PayrollWorld p;
  // The departments are not read by the payroll page itself, so their first read is a sign that
  // the warming has worked.
  EXPECT_TRUE(p.sent->of("GET", "/staff/departments").empty());
  p.model.warmEmployees();
  p.w.settle();
  EXPECT_EQ(p.sent->of("GET", "/staff/departments").size(), 1u);
}

TEST(PayrollPageModel, ResumingRefetchesAfterThirtySeconds) {
  PayrollWorld p;
  const size_t reads = p.sent->of("GET", "/staff/payroll/current").size();
  ASSERT_GT(reads, 0u);
  struct Step {
    int64_t after_ms;
    size_t more_reads;
  };
  // Measured from the last load: 29 s does nothing, 30 s reads again (and counts as a load).
  const Step steps[] = {{29'000, 0}, {1'000, 1}, {29'999, 0}, {1, 1}};
  size_t expected = reads;
  for (const auto& step : steps) {
    p.w.clock.advance(step.after_ms);
    p.model.resumed();
    p.w.settle();
    // The expected count is carried on from step to step, so a read too many in an early step also
    // shows in the later ones.
    expected += step.more_reads;
    EXPECT_EQ(p.sent->of("GET", "/staff/payroll/current").size(), expected) << step.after_ms;
  }
}

TEST(PayrollPageModel, TheRefreshButtonTurnsWhileTheShownReadsLoad) {
  PayrollWorld p;
  EXPECT_FALSE(p.model.fetching());
  const std::string org = mock::SeedIds::cafe_org();
  // The month's own read turns it, whichever tab is open.
  p.sent->hold_reads = true;
  // Marks the month's data as stale, which makes the page read it again. The key must be built the
  // same way as the page's own, or another entry would be refreshed and nothing would turn.
  p.w.container->invalidate(payrollCurrentProvider, PayrollKey{org, ""}.key_text());
  p.w.settle();
  EXPECT_TRUE(p.model.fetching());
  p.sent->release();
  p.w.settle();
  EXPECT_FALSE(p.model.fetching());
  // The advances read only while its tab is open.
  p.w.container->invalidate(payrollAdvancesProvider, PayrollKey{org, ""}.key_text());
  // This read is held as well, yet the button stands still, because its tab is not the one on
  // show.
  p.w.settle();
  EXPECT_FALSE(p.model.fetching());
  // Opening the tab is enough for the button to turn: the read was already under way and now
  // counts.
  p.model.setTab("advances");
  EXPECT_TRUE(p.model.fetching());
  // hold_reads is still set, so this read too stays open until it is released.
  p.sent->release();
  p.w.settle();
  EXPECT_FALSE(p.model.fetching());
}

TEST(PayrollPageModel, PayLinesFollowTheCapabilities) {
  PayrollWorld p(mock::Persona::limited);
  // With no right to decide, the answer is under "form" even though the reason is filled in and
  // the line "x" does not exist: the right is checked before anything else.
  EXPECT_FALSE(p.model.rejectLine("bonus", "x", "why")["form"].toString().isEmpty());
  // The check for stopping applies only if this user may not record pay lines, since that right is
  // a separate one.
  if (!p.model.canRecord()) {
    EXPECT_FALSE(p.model.stopLine("bonus", "x", "why")["form"].toString().isEmpty());
  }
  for (const auto& v : p.model.payLines()) EXPECT_FALSE(v.toMap()["canApprove"].toBool());
}

TEST(PayrollPageModel, WritesFollowTheCapabilities) {
  PayrollWorld p(mock::Persona::limited);
  EXPECT_FALSE(p.model.canRun());
  EXPECT_FALSE(p.model.showApprove());
  // The amount and the installments are in order, so it is the missing right that gives the
  // problem.
  EXPECT_FALSE(p.model.recordAdvance("x", "100", 1, "").isEmpty());
  // Those who do not run payroll everywhere never correct an expense advance.
  for (const auto& e : p.model.expenses()) EXPECT_FALSE(e.toMap()["canCorrect"].toBool());
  EXPECT_EQ(p.model.correctExpense("x", "clear", "", "why").value("form"), p.model.qtext("errors.unauthorized"));
}

}  // namespace
}  // namespace palvo::app::team

// ---- Payslip PDFs, read back with the PDF tools -------------------------------------------------------

namespace palvo::app::team {
namespace {

// Runs a PDF tool over a file; its standard output.
QString run_tool(const QString& tool, const QStringList& args) {
  // The tools are run as separate programs and must be installed where the tests run.
  QProcess p;
  p.start(tool, args);
  // A tool that is missing, fails or takes more than 30 seconds gives a marker text with its name
  // instead of an empty string, so the checks that print the text also show which tool failed.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<failed: ") + tool + ">";
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves the bytes in the test's output folder, made if needed, and returns the path, or an empty
// string if the file cannot be opened. The file is closed on return, so the contents are complete
// when a tool reads it. An earlier file of the same name is overwritten.
QString written(const QByteArray& bytes, const QString& name) {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  QFile f(dir + "/" + name);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  return f.fileName();
}

TEST(PayslipPdf, WrittenInBothLanguagesAndReadBack) {
  for (const char* lang : {"en", "ar"}) {
    // A world in the given language. The page is attached here without the recording transport,
    // since these tests look at the document and not at the requests.
    TeamWorld w(mock::Persona::owner, lang);
    PayrollPageModel model;
    model.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    model.attach(w.container);
    w.settle();
    const auto doc = model.payslip_doc(mock::SeedIds::employee("A8"));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->rtl, std::string(lang) == "ar");
    // The business's name heads the payslip.
    EXPECT_FALSE(doc->org.empty());
    QString why;
    // payslip_pdf gives empty bytes on failure and puts the reason into `why`, which the assertion
    // prints.
    const QByteArray pdf = payroll::payslip_pdf(*doc, &why);
    ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QString file = written(pdf, QStringLiteral("payslip-%1.pdf").arg(lang));
    const QString text = run_tool("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains(QString::fromStdString(doc->employee))) << text.toStdString();
    if (std::string(lang) == "en") EXPECT_TRUE(text.contains(QString::fromStdString(doc->org))) << text.toStdString();
    // The month shown is still open: the payslip says it is an estimate.
    EXPECT_TRUE(text.contains(std::string(lang) == "en" ? QStringLiteral("Estimate") : QString::fromUtf8("\xD8\xAA\xD9\x82\xD8\xAF\xD9\x8A\xD8\xB1\xD9\x8A").normalized(QString::NormalizationForm_KC)) ||
                text.normalized(QString::NormalizationForm_KC).contains(QString::fromUtf8("\xD8\xAA\xD9\x82\xD8\xAF\xD9\x8A\xD8\xB1\xD9\x8A")))
        << text.toStdString();
    // Every word stands inside the 18 mm margins (51.02 pt of 595.28), the
    // lines table reaching from one margin to the other.
    const QString boxes = run_tool("pdftotext", {"-bbox", file, "-"});
    // The starting values lie far outside any page, so the first word replaces both. If no word is
    // found, the left edge stays huge and the check against 60 fails.
    double left = 1e9, right = 0;
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)")re");
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
      const auto m = it.next();
      left = std::min(left, m.captured(1).toDouble());
      right = std::max(right, m.captured(2).toDouble());
    }
    // The page is 595.28 points wide, so the right margin starts at 595.28 − 51.02 = 544.26. The
    // bounds of 51.0 and 545.0 leave less than a point for rounding. The other two checks ask that
    // the text also comes close to both margins, which a table that is too narrow would not.
    EXPECT_GE(left, 51.0) << lang;
    EXPECT_LE(right, 545.0) << lang;
    EXPECT_LT(left, 60.0) << lang;
    EXPECT_GT(right, 535.0) << lang;
    // Every figure reads back as text, in the program's money format.
    for (const auto& l : doc->lines) {
      // Takes the run of digits with its commas and points and leaves the sign and the currency
      // aside, because their order in the extracted text may differ from right to left. "EGP
      // 4,095.00" gives "4,095.00".
      const QString digits = QRegularExpression("[0-9][0-9.,]*[0-9]").match(QString::fromStdString(l.amount)).captured();
      ASSERT_FALSE(digits.isEmpty()) << l.amount;
      EXPECT_TRUE(text.contains(digits)) << l.amount << "\n" << text.toStdString();
    }
    // The net stands out in both languages: its figures are set larger than a
    // line's (right to left, the figures are runs of their own inside the cell).
    const auto height_of = [&](const std::string& amount) {
      const QString digits = QRegularExpression("[0-9][0-9.,]*[0-9]").match(QString::fromStdString(amount)).captured();
      const QRegularExpression box(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
      for (auto it = box.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (!digits.isEmpty() && m.captured(3).contains(digits)) return m.captured(2).toDouble() - m.captured(1).toDouble();
      }
      return 0.0;
    };
    ASSERT_FALSE(doc->lines.empty());
    EXPECT_GT(height_of(doc->net), 1.3 * height_of(doc->lines.front().amount)) << lang << "\n" << boxes.toStdString();
    const QString fonts = run_tool("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("IBMPlexSansArabic")) << fonts.toStdString();
    // The word boundary after the 1 keeps a count such as 10 or 12 pages from passing as one page.
    EXPECT_TRUE(run_tool("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+1\\b")));
    // Makes a small picture of the page for looking at; no check depends on it. The ".pdf" is cut
    // off because pdftoppm adds its own ending.
    run_tool("pdftoppm", {"-png", "-r", "60", "-singlefile", file, file.chopped(4)});
    if (std::string(lang) == "ar") {
      // The Arabic labels come out as Arabic letters (shaped glyphs map back to text).
      // The extracted glyphs are Arabic presentation forms; compatibility folding gives the letters.
      const QString letters = text.normalized(QString::NormalizationForm_KC);
      const QString net = QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB5\xD8\xA7\xD9\x81\xD9\x8A");  // the net label
      QString reversed = net;
      // Depending on how the tool orders right-to-left text, the letters may come out back to
      // front, so the word is accepted in either direction.
      std::reverse(reversed.begin(), reversed.end());
      EXPECT_TRUE(letters.contains(net) || letters.contains(reversed)) << letters.toStdString();
    }
  }
}

TEST(PayslipPdf, ALongPayslipContinuesOnTheNextPage) {
  payroll::PayslipDoc doc;
  // The name holds characters that have a meaning in markup. They must be printed as they are,
  // which the count of the full name further down confirms.
  doc.org = "Café <Zamalek> & Co";
  doc.title = "Payslip";
  doc.employee_label = "Employee";
  doc.employee = "Mona Adel";
  doc.period_label = "Period";
  doc.period = "1 Oct 2026 – 31 Oct 2026";
  // Ninety lines are more than one page takes. Each has its own number, so a line lost or repeated
  // at a page break can be named, and each carries a note as well.
  for (int i = 1; i <= 90; ++i)
    doc.lines.push_back({"Line " + std::to_string(i), "+EGP " + std::to_string(i), i % 10 == 0, std::optional<std::string>("Waived")});
  doc.net_label = "Net";
  doc.net = "EGP 4,095.00";
  doc.carry_label = "Carried to next month";
  doc.carry = "−EGP 2.50";
  const QByteArray pdf = payroll::payslip_pdf(doc);
  ASSERT_FALSE(pdf.isEmpty());
  const QString file = written(pdf, "payslip-long.pdf");
  const QString info = run_tool("pdfinfo", {file});
  const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  // Fatal, because the page count read here is used below to find the last page.
  ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
  EXPECT_GE(pages.captured(1).toInt(), 2);
  const QString text = run_tool("pdftotext", {file, "-"});
  // Nothing is cut and nothing is printed twice where a page breaks: every
  // line once, the business's name once, at the top.
  for (int i = 1; i <= 90; ++i)
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bLine %1\\b").arg(i))), 1) << i;
  EXPECT_EQ(text.count(QString::fromUtf8("Café <Zamalek> & Co")), 1);
  // The net and the carried amount close the last page.
  const QString last = QString::number(pages.captured(1).toInt());
  // The first and the last page to extract are both set to the last one, so the text holds nothing
  // from the pages before it.
  const QString tail = run_tool("pdftotext", {"-f", last, "-l", last, file, "-"});
  for (const char* part : {"Line 90", "Net", "EGP 4,095.00", "Carried to next month", "EGP 2.50"})
    EXPECT_TRUE(tail.contains(QString::fromUtf8(part))) << part << "\n" << tail.toStdString();
}

TEST(PayslipPdf, FileNames) {
  struct Case {
    const char* name;
    std::optional<std::string> start;
    const char* file;
  };
  // The name is trimmed and put in lower case, and a run of spaces, slashes, backslashes or line
  // breaks becomes a single dash: "A B/C" gives "a-b-c". Dots stay, but without separators they
  // cannot lead to another folder. Without a start date that part is left out with its dash, and a
  // date of "../2025" is reduced to "2025".
  const Case cases[] = {{"A B/C", "2025-06-01", "payslip-2025-06-01-a-b-c.pdf"},
                        {"A B/C", std::nullopt, "payslip-a-b-c.pdf"},
                        {"/", "2025-06-01", "payslip-2025-06-01-.pdf"},
                        {"..\\..\\x\n\ty", "2025-06-01", "payslip-2025-06-01-..-..-x-y.pdf"},
                        {"  Mona  ", "../2025", "payslip-2025-mona.pdf"}};
  for (const auto& c : cases) EXPECT_EQ(payroll::payslip_file_name(c.name, c.start), c.file) << c.name;
  // Arabic letters pass unchanged; a long name is capped.
  EXPECT_EQ(payroll::payslip_file_name("\xD9\x85\xD9\x86\xD9\x89", std::nullopt), "payslip-\xD9\x85\xD9\x86\xD9\x89.pdf");
  // The size counts bytes and covers the whole file name, with its prefix, date and ending.
  EXPECT_LE(payroll::payslip_file_name(std::string(500, 'x'), "2025-06-01").size(), 110u);
}

}  // namespace
}  // namespace palvo::app::team
