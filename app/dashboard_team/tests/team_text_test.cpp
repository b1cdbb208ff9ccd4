// The team's shared texts and numbers: the error line of a failed staff call,
// amounts in pounds, phones, durations and day arithmetic.
#include "palvo/app/team/team_text.h"
#include "shared/time_range.h"
#include "shared/team_calls.h"
#include "team_world.h"

#include "palvo/app/kit/kit_text.h"

#include "palvo/app/bridge/bridge.h"
#include "palvo/testing/app/native_rules.h"

#include "palvo/json.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::team {
namespace {

// A small table of words: a key with a text, else the default.
class TableWords final : public Words {
 public:
  // Public, so that each test fills in just the keys it needs. A key left out is how a test asks
  // for a fallback.
  std::map<std::string, std::string> table;
  // Placeholders are filled in a text from the table; the fallback goes back exactly as it was
  // passed in.
  std::string text(const std::string& key, const std::string& fallback, const Json& args) const override {
    auto it = table.find(key);
    return it == table.end() ? fallback : fill_placeholders(it->second, args);
  }
  bool exists(const std::string& key) const override { return table.count(key) != 0; }
  std::string language() const override { return "en"; }
};

Json obj(std::string_view text) { return json::parse(text).value(); }

// An exception_ptr lets one table hold refusals beside other exception types, such as a
// runtime_error or a WordedFailure. Null details mean an answer without a body, which is a
// different case from a body with no vars.
std::exception_ptr refusal(int status, std::optional<std::string> code, std::string message, const char* details) {
  return std::make_exception_ptr(
      ApiException(status, std::move(code), std::move(message), details ? std::optional<Json>(obj(details)) : std::nullopt));
}

TEST(TeamText, ErrorLinesFollowCodeThenStatusThenMessage) {
  TableWords w;
  // Some codes have both a bare text and a variant with a suffix, such as OPEN_SHIFT_CLOSED and
  // OPEN_SHIFT_CLOSED_filled, so the rows can show which one wins. "Check the entries." is missing
  // here on purpose of the lookup: it reaches the result as the fallback text.
  w.table = {{"errors.unknown", "Unknown"},
             {"errors.networkError", "Offline"},
             {"errors.decode", "Unreadable"},
             {"errors.tooManyRequests", "Slow down"},
             {"errors.server", "Server"},
             {"errors.codes.PHONE_TAKEN", "Taken: {{phone}}"},
             {"errors.codes.OPEN_SHIFT_CLOSED_filled", "Filled"},
             {"errors.codes.OPEN_SHIFT_CLOSED", "Closed"},
             {"errors.codes.PERIOD_STATUS_MOVE", "{{from}} to {{to}}"},
             {"errors.codes.SETTING_OUT_OF_RANGE_above", "Above"},
             {"errors.codes.SHIFT_SETTING_INVALID", "Bad {{field}}"},
             {"errors.codes.DAYS", "Days {{days}}"},
             {"kelmo.phase_open", "open"},
             {"kelmo.phase_paid", "paid"},
             {"staff.graceMinutes", "Grace"},
             {"staff.sun", "Sun"},
             {"staff.sat", "Sat"},
             {"common.listSeparator", ", "}};
  struct Row {
    const char* name;
    std::exception_ptr error;
    const char* want;
  };
  // Status 0 reads as offline only when no code says otherwise: PHONE_TAKEN keeps its own text and
  // "decode" has a separate one. A leading kind such as "Conflict: " is cut from a message once,
  // so a doubled "Bad request: " leaves one behind. The phase "draft" is worded with the key for
  // open. In the weekday row 0 and the string "6" become Sun and Sat, while 9 names no day and
  // stays a number. Database and decoder messages give way to a general line.
  const std::vector<Row> rows{
      {"not a refusal", std::make_exception_ptr(std::runtime_error("x")), "Unknown"},
      {"a coded refusal", refusal(409, "PHONE_TAKEN", "m", R"({"error":"m","vars":{"phone":"+2010"}})"), "Taken: +2010"},
      {"a code without text falls to the message", refusal(429, "NOPE", "Conflict: later", R"({"error":"x"})"), "later"},
      {"no answer", refusal(0, std::nullopt, "x", R"({"error":"x"})"), "Offline"},
      {"no answer, coded", refusal(0, "PHONE_TAKEN", "x", R"({"vars":{"phone":"1"}})"), "Taken: 1"},
      {"an unreadable answer is not offline", refusal(0, "decode", "Unexpected server data", nullptr), "Unreadable"},
      {"too many", refusal(429, std::nullopt, "x", nullptr), "Slow down"},
      {"the kind prefix goes once", refusal(400, std::nullopt, "Bad request: Bad request: x", R"({"error":"y"})"),
       "Bad request: x"},
      {"server", refusal(503, std::nullopt, "x", nullptr), "Server"},
      {"status variant", refusal(409, "OPEN_SHIFT_CLOSED", "m", R"({"vars":{"status":"filled"}})"), "Filled"},
      {"other status, bare code", refusal(409, "OPEN_SHIFT_CLOSED", "m", R"({"vars":{"status":"open"}})"), "Closed"},
      {"period phases", refusal(409, "PERIOD_STATUS_MOVE", "m", R"({"vars":{"from":"draft","to":"paid"}})"),
       "open to paid"},
      {"the minimum is tested first",
       refusal(400, "SETTING_OUT_OF_RANGE", "m", R"({"vars":{"min_inclusive":false,"max_inclusive":false}})"), "Above"},
      {"a shift setting's label", refusal(400, "SHIFT_SETTING_INVALID", "m", R"({"vars":{"field":"grace_minutes"}})"),
       "Bad Grace"},
      {"an unknown field stays", refusal(400, "SHIFT_SETTING_INVALID", "m", R"({"vars":{"field":"colour"}})"),
       "Bad colour"},
      {"weekdays", refusal(400, "DAYS", "m", R"({"vars":{"days":[0,"6",9]}})"), "Days Sun, Sat, 9"},
      {"a failure already worded keeps its words", std::make_exception_ptr(WordedFailure(429, std::nullopt, "Said already")),
       "Said already"},
      {"a database's words: the status's", refusal(400, std::nullopt, "Database error: error returned from database: invalid input syntax for type inet: \"a b\"", R"({"error":"x"})"),
       "Check the entries."},
      {"a decoder's words", refusal(400, std::nullopt, "Bad request: Json deserialize error: missing field `on_date`", nullptr),
       "Check the entries."},
  };
  // The null format is enough here, since none of these rows depends on a date being rewritten.
  for (const auto& r : rows) EXPECT_EQ(attendance_error_text(r.error, w, nullptr), r.want) << r.name;
}

// The dates and times a refusal names read in the business zone, in the
// program's formats: "date" as a date, "at" as a date and time, a name ending
// in "_at" as a time of day; what does not read as one stays as it came.
TEST(TeamText, DatesOfARefusalReadInTheBusinessZone) {
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  // The rows that convert a moment fall in December, when Cairo is two hours ahead of UTC. 23:30Z
  // therefore reads 01:30 on the following day, and 06:05Z reads 08:05.
  const DashFormat cairo(app::testing::native_rules(), "en", "Africa/Cairo");
  TableWords w;
  // SHIFTS_OVERLAP has its _named variant but no bare text, so both overlap rows must reach the
  // variant. ALREADY_ROSTERED is the reverse: its refusal carries a name, but the table has the
  // bare code alone.
  w.table = {{"errors.codes.LOCKED", "Locked on {{date}}"},
             {"errors.codes.PUNCHED", "Punched {{at}}"},
             {"errors.codes.OPEN", "Open since {{checked_in_at}}"},
             {"errors.codes.SHIFTS_OVERLAP_named", "{{a}} on {{a_date}} runs into {{b}} on {{b_date}}"},
             {"errors.codes.ALREADY_ROSTERED", "Already on it"}};
  struct Row {
    const char* name;
    std::exception_ptr error;
    const char* want;
  };
  // The one-day overlap sends neither a_date nor b_date, so both placeholders have to be filled
  // from "date".
  const std::vector<Row> rows{
      {"a date", refusal(409, "LOCKED", "m", R"({"vars":{"date":"2026-12-14"}})"), "Locked on 14 Dec 2026"},
      {"a moment, late in the evening UTC, is the next day in Cairo",
       refusal(409, "PUNCHED", "m", R"({"vars":{"at":"2026-12-14T23:30:00Z"}})"), "Punched 15 Dec 2026, 01:30 AM"},
      {"a time of day", refusal(409, "OPEN", "m", R"({"vars":{"checked_in_at":"2026-12-14T06:05:00Z"}})"),
       "Open since 08:05 AM"},
      {"not a date stays as it came", refusal(409, "LOCKED", "m", R"({"vars":{"date":"soon"}})"), "Locked on soon"},
      // Two shifts of one person clashing on neighbouring days, each day named.
      {"an overlap across two days",
       refusal(409, "SHIFTS_OVERLAP", "m",
               R"({"vars":{"a":"Night","b":"Morning","date":"2027-01-04","a_date":"2027-01-04","b_date":"2027-01-05"}})"),
       "Night on 04 Jan 2027 runs into Morning on 05 Jan 2027"},
      // A clash within one day names that day for both.
      {"an overlap on one day", refusal(409, "SHIFTS_OVERLAP", "m", R"({"vars":{"a":"Morning","b":"Evening","date":"2027-01-05"}})"),
       "Morning on 05 Jan 2027 runs into Evening on 05 Jan 2027"},
      // A variant the tables have no words for reads as its code.
      {"a named variant without words", refusal(409, "ALREADY_ROSTERED", "Heba is already on Morning that day.",
                                                R"({"error":"m","vars":{"name":"Heba","shift":"Morning","date":"2027-01-05"}})"),
       "Already on it"},
  };
  for (const auto& r : rows) EXPECT_EQ(attendance_error_text(r.error, w, &cairo), r.want) << r.name;
  // Without a format (no time rules yet) the service's own text shows.
  EXPECT_EQ(attendance_error_text(rows[0].error, w, nullptr), "Locked on 2026-12-14");
}

// The approvals queue's own wording of three refusals, where the table has it.
TEST(TeamText, ApprovalsErrorVariants) {
  TableWords w;
  // None of the three codes has a bare text here. When a variant does not apply, the result must
  // come from the message or the status, which makes a wrongly chosen variant visible.
  w.table = {{"errors.codes.ADVANCE_OVER_CAP_owner", "Owner only"},
             {"errors.codes.CANCEL_REASON_REQUIRED_approved", "Say why"},
             {"errors.codes.OPEN_SHIFT_CLOSED_filled", "Filled"},
             {"errors.server", "Server"}};
  struct Row {
    const char* name;
    std::exception_ptr error;
    const char* want;
  };
  // The owner's text needs over_cap to be true and more_egp to be missing or null; a value of 50
  // rules it out and the message "two" shows. A status of "pending" does not pick the approved
  // variant. For "cancelled" there is no variant text, so the 503 decides and gives "Server".
  const std::vector<Row> rows{
      {"over the cap, no more to give", refusal(409, "ADVANCE_OVER_CAP", "m", R"({"vars":{"over_cap":true}})"), "Owner only"},
      {"more_egp null counts as missing", refusal(409, "ADVANCE_OVER_CAP", "m", R"({"vars":{"over_cap":true,"more_egp":null}})"),
       "Owner only"},
      {"with more_egp it is not the owner's", refusal(400, "ADVANCE_OVER_CAP", "two", R"({"vars":{"over_cap":true,"more_egp":50}})"),
       "two"},
      {"cancelling an approved request", refusal(400, "CANCEL_REASON_REQUIRED", "m", R"({"vars":{"status":"approved"}})"),
       "Say why"},
      {"a pending one is the shared text", refusal(400, "CANCEL_REASON_REQUIRED", "pending", R"({"vars":{"status":"pending"}})"),
       "pending"},
      {"filled", refusal(409, "OPEN_SHIFT_CLOSED", "m", R"({"vars":{"status":"filled"}})"), "Filled"},
      {"cancelled without a text is the shared text", refusal(503, "OPEN_SHIFT_CLOSED", "m", R"({"vars":{"status":"cancelled"}})"),
       "Server"},
  };
  // Unlike the tests above, this goes through approvals_error_text, which tries its own variants
  // and otherwise gives what the shared wording gives.
  for (const auto& r : rows) EXPECT_EQ(approvals_error_text(r.error, w, nullptr), r.want) << r.name;
}

TEST(TeamText, PoundsPhonesAndNumbers) {
  // Input is in pounds and the result in piastres, a hundred to the pound. A comma is accepted
  // where it groups thousands, as in 1,500. Exponents are read, so 1e3 is 100000 piastres, but
  // zero and negative amounts are refused. 19.999 pounds is 1999.9 piastres and rounds to 2000.
  // The largest amount, 100000000 pounds, is itself allowed and gives 10000000000, which needs 64
  // bits. 92233720368547759 times 100 would pass the int64 limit, so the range has to be checked
  // before converting.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> pounds{
      {"1,500.00", 150000},
      {"7,5", std::nullopt},  // 7.5 or 75? refused, never guessed
      {"1,500", 150000},
      {"+5000", 500000},
      {"1e3", 100000},
      {"4a2", std::nullopt},
      {"19.999", 2000},  // a third decimal rounds to the piastre
      {"\xD9\xA1\xD9\xA2\xD9\xAB\xD9\xA5", 1250},  // ١٢٫٥
      {"  19.99 ", 1999},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"abc", std::nullopt},
      {"1e400", std::nullopt},
      // Beyond the largest a money field takes: refused, never wrapped to a negative salary.
      {"92233720368547759", std::nullopt},
      {"100000000", 10000000000},
      {"100000000.01", std::nullopt},
      {"9e18", std::nullopt},
      {"1e20", std::nullopt},
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"NaN", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& [in, want] : pounds) EXPECT_EQ(pay_piastres(in), want) << in;
  // Trailing zeros go, along with the point when nothing follows it: 1500.00 becomes 1500 and 0.10
  // becomes 0.1.
  EXPECT_EQ(egp_text(150000), "1500");
  EXPECT_EQ(egp_text(123456), "1234.56");
  EXPECT_EQ(egp_text(5), "0.05");
  EXPECT_EQ(egp_text(10), "0.1");
  EXPECT_EQ(js_number(1500.0), "1500");
  // Negative zero loses its sign, as it does when JavaScript turns a number into text.
  EXPECT_EQ(js_number(-0.0), "0");
  // A phone reads grouped as every phone of the program; one that has no
  // canonical form shows as stored, with one "+".
  EXPECT_EQ(phone_cell("201001234567"), phone_cell("+201001234567"));
  EXPECT_EQ(phone_cell("201001234567"), "+20 100 123 4567");
  EXPECT_EQ(phone_cell("+447700900123"), "+447700900123");
  EXPECT_EQ(phone_cell("12"), "+12");
}

TEST(TeamText, DurationsAndDays) {
  // Despite its name, fmt_hours takes minutes. A part that is zero is left out, so 60 gives "1h",
  // but 0 still shows as "0m" so that the text is never empty.
  EXPECT_EQ(fmt_hours("en", 0), "0m");
  EXPECT_EQ(fmt_hours("en", 60), "1h");
  EXPECT_EQ(fmt_hours("en", 150), "2h 30m");
  // The literal is split after the escape because a hex escape takes in all the hex digits that
  // follow it; joined, the "1" would become part of \x92. The Arabic line below is split for the
  // same reason.
  EXPECT_EQ(fmt_hours("en", -90), "\xE2\x88\x92" "1h 30m");
  EXPECT_EQ(fmt_hours("ar", 150), "\xE2\x81\xA7" "2 س 30 د" "\xE2\x81\xA9");
  // A time that went by, in the place's words: minutes, hours and two-digit
  // minutes, days and hours; a negative one with a true minus.
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  const DashFormat cairo(app::testing::native_rules(), "en", "Africa/Cairo");
  EXPECT_EQ(fmt_minutes(&cairo, "en", 45), "45m");
  // 485 minutes are 8 hours and 5 minutes. Below the leading unit the number is padded to two
  // digits, which fmt_hours is not shown to do.
  EXPECT_EQ(fmt_minutes(&cairo, "en", 485), "8h 05m");
  // 1560 minutes are 26 hours, so one day and two hours.
  EXPECT_EQ(fmt_minutes(&cairo, "en", 1560), "1d 02h");
  EXPECT_EQ(fmt_minutes(&cairo, "en", -90), "\xE2\x88\x92" "1h 30m");
  // Without a format the text matches what fmt_hours gives for the same 150 minutes.
  EXPECT_EQ(fmt_minutes(nullptr, "en", 150), "2h 30m");
  // 2024 is a leap year, so stepping forward from 28 February and back from 1 March must both land
  // on the 29th.
  EXPECT_EQ(add_days("2024-02-28", 1), "2024-02-29");
  EXPECT_EQ(add_days("2024-03-01", -1), "2024-02-29");
  EXPECT_EQ(add_days("2023-12-31", 1), "2024-01-01");
  // Weekdays run from 0 for Sunday to 6 for Saturday, the numbering the day lists below use as
  // well.
  EXPECT_EQ(weekday_of("2024-01-07"), 0);
  EXPECT_EQ(weekday_of("2024-01-06"), 6);
}

TEST(TeamText, WeeksAndSpans) {
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  // The position in this list is the weekday number, so Sunday must come first even though the
  // week shown starts on Saturday.
  const std::vector<std::string> names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Days are listed from Saturday to Friday, which is why {5, 6} reads "Sat, Fri". Saturday stays
  // outside a run that starts on Sunday. Two neighbouring days are listed one by one, while runs
  // of four and five are joined by a dash. A repeated day counts once, so {1, 1, 2} reads the same
  // as {1, 2}.
  const std::vector<std::pair<std::vector<int>, std::string>> rows{
      {{0, 1, 2, 3, 4}, "Sun \xE2\x80\x93 Thu"},
      {{6, 0, 1, 2, 3}, "Sat, Sun \xE2\x80\x93 Wed"},
      {{5, 6}, "Sat, Fri"},
      {{1, 2}, "Mon, Tue"},
      {{1, 3, 5}, "Mon, Wed, Fri"},
      {{0, 1, 2, 3, 4, 5, 6}, "every day"},
      {{}, "no days"},
      {{1, 1, 2}, "Mon, Tue"},
  };
  for (const auto& [days, want] : rows) EXPECT_EQ(summarize_days(days, "en", names, "every day", "no days"), want);
  EXPECT_EQ(week_days("2024-01-06").back(), "2024-01-12");
  // 10 January 2024 is a Wednesday, and its week began on Saturday the 6th.
  EXPECT_EQ(week_start_of("2024-01-10"), std::optional<std::string>("2024-01-06"));
  EXPECT_EQ(weeks_from_now("2024-01-06", "2024-01-10"), 0);
  EXPECT_EQ(weeks_from_now("2024-01-13", "2024-01-10"), 1);
  // Weeks are counted between week starts: 23 December lies 14 days before 6 January, hence -2,
  // whatever day of the current week today is.
  EXPECT_EQ(weeks_from_now("2023-12-23", "2024-01-10"), -2);
  EXPECT_EQ(format_span(0, "en"), "0 min");
  // A negative span is shown as zero, unlike fmt_hours, which keeps the sign.
  EXPECT_EQ(format_span(-5, "en"), "0 min");
  // Half a minute rounds up, 29.5 to 30.
  EXPECT_EQ(format_span(29.5, "en"), "30 min");
  EXPECT_EQ(format_span(150, "en"), "2 h 30 min");
  EXPECT_EQ(format_span(120, "ar"), "2 س");
}

TEST(TeamText, TimeRangesSpanMidnightAndSuggestTheEvening) {
  struct Row {
    const char* start;
    const char* end;
    // Empty means that a time could not be read, as with "" and "24:00". Equal times are readable
    // and give 0.
    std::optional<int> span;
    bool next_day;
    std::optional<std::string> suggestion;
  };
  // An end earlier than the start is taken to be on the next day: 06:00 minus 22:00 is -960
  // minutes, and adding 1440 gives 480. For 14:00 to 11:00 the overnight reading is 1260 minutes,
  // while 23:00 would make it 540, so that end is suggested. For 14:00 to 13:00 the later reading
  // would be 25:00, past the end of the day, so nothing is offered.
  const std::vector<Row> rows{
      {"09:00", "17:00", 480, false, std::nullopt},
      {"22:00", "06:00", 480, true, std::nullopt},
      {"09:00", "09:00", 0, false, std::nullopt},
      {"", "17:00", std::nullopt, false, std::nullopt},
      {"24:00", "17:00", std::nullopt, false, std::nullopt},
      // 16:00 to 05:00 is 13 hours overnight: no suggestion; 16:00 to 03:00 is 11 h... still none.
      {"16:00", "05:00", 780, true, std::nullopt},
      // 14:00 to 11:00 would be 21 hours: the end read as 23:00 is offered.
      {"14:00", "11:00", 1260, true, std::string("23:00")},
      // The later reading must stay on the same day.
      {"14:00", "13:00", 1380, true, std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.start) + "-" + r.end);
    EXPECT_EQ(span_minutes(r.start, r.end), r.span);
    EXPECT_EQ(ends_next_day(r.start, r.end), r.next_day);
    EXPECT_EQ(suggest_end(r.start, r.end), r.suggestion);
  }
  // Minutes before midnight wrap round to the previous evening instead of giving a negative time.
  EXPECT_EQ(hhmm_of(-60), "23:00");
}

// A shift's times on the 12-hour clock of every other screen, the start first
// in the reading direction, each time whole with its AM/PM mark.
TEST(TeamText, AShiftsTimesReadOnTheTwelveHourClockStartFirst) {
  // Wrapping each time in its own isolate keeps the digits and the AM/PM mark together, whichever
  // way the line around them runs.
  const std::string fsi = "\u2068", pdi = "\u2069";
  const DashFormat en(app::testing::native_rules(), "en", "Africa/Cairo");
  const DashFormat ar(app::testing::native_rules(), "ar", "Africa/Cairo");
  EXPECT_EQ(clock_run(en, "07:00:00", "15:00:00"), "\u200E" + fsi + "07:00 AM" + pdi + " \u2013 " + fsi + "03:00 PM" + pdi);
  // The Arabic times are taken from the same formatter, so this line fixes the order, the marks
  // and the dropped seconds, not the Arabic wording of a time.
  EXPECT_EQ(clock_run(ar, "07:00:00", "15:00:00"),
            "\u200F" + fsi + ar.fmt_wire_time("07:00") + pdi + " \u2013 " + fsi + ar.fmt_wire_time("15:00") + pdi);
  // Without a format the times fall back to the 24-hour clock with the seconds cut off, in the
  // same isolates and with the left-to-right mark.
  EXPECT_EQ(clock_run(std::nullopt, "07:00:00", "15:00:00"), "\u200E" + fsi + "07:00" + pdi + " \u2013 " + fsi + "15:00" + pdi);
}

TEST(TeamText, CoverIsTheColleaguesActiveCoverOfThatDay) {
  // Every record covers e1 on the same day; they differ in who covers, the status and the shift. A
  // null status or shift leaves that field unset.
  auto record = [](const char* covering, const char* status, const char* shift) {
    api::AttendanceRecord r;
    r.employee_id = covering;
    r.employee_name = std::string("Name of ") + covering;
    r.covered_employee_id = "e1";
    r.business_date = "2026-10-08";
    if (status) r.cover_status = status;
    if (shift) r.work_shift_id = shift;
    return r;
  };
  // The first record has e1 covering for themselves and the second was rejected, so neither may be
  // returned although both come before e3. A pending cover already counts.
  const std::vector<api::AttendanceRecord> records{record("e1", "confirmed", nullptr), record("e2", "rejected", nullptr),
                                                   record("e3", "pending", "s1")};
  EXPECT_EQ(covered_by(records, "e1", "2026-10-08"), std::optional<std::string>("Name of e3"));
  EXPECT_EQ(covered_by(records, "e1", "2026-10-08", std::optional<std::string>("s2")), std::nullopt);
  // Passing an empty shift is not the same as leaving the argument out. Left out, the shift is
  // ignored and e3 is found; passed empty, it does not match e3, whose cover belongs to s1.
  EXPECT_EQ(covered_by(records, "e1", "2026-10-08", std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(covered_by(records, "e1", "2026-10-09"), std::nullopt);
}

// Where the team's tables repeat a text of the kit (a time field's hint, the
// next-day mark), they hold the kit's own words, in both languages.
TEST(TeamText, KitWordsTheTeamRepeatsAreTheKitsOwn) {
  for (const std::string lang : {"en", "ar"}) {
    // The world is built anew for each language, so the words looked up below belong to the
    // language being checked.
    testing::TeamWorld w(mock::Persona::owner, lang);
    const auto words = words_in(w.container.get());
    // Collects the keys found in both tables, so that the check after the loop can tell a real
    // comparison from a loop that skipped every row.
    std::vector<std::string> repeated;
    for (const auto& row : kit::kitStringRows()) {
      // The team need not repeat all of the kit's texts; a key it does not hold is no mismatch.
      if (!words->exists(row.key)) continue;
      repeated.push_back(row.key);
      EXPECT_EQ(words->text(row.key, row.key, Json::object()), lang == "en" ? row.english : row.arabic) << lang << " " << row.key;
    }
    // Without this the test would pass even if the team's tables shared no key with the kit, since
    // the comparison above would never run.
    EXPECT_NE(std::find(repeated.begin(), repeated.end(), "inputs.timePlaceholder"), repeated.end()) << lang;
  }
}

}  // namespace
}  // namespace palvo::app::team
