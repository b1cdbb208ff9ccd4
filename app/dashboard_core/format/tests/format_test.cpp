/*
 * Checks the exact text the dashboard formatters give for money, numbers, dates, durations, units
 * and joined lines, in English and Arabic. The fixture holds one formatter per language on a
 * shared, settable clock, and tests derive copies of them with another zone or with unit words.
 * Free functions such as joined_line and spoken_line are tested without the fixture. Expected
 * strings spell out the direction marks, so a mark that moves or goes missing fails a test even
 * where the text would look the same on screen.
 */
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/format/dash_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "marks.h"

#include <limits>
#include <map>

namespace palvo::app {
namespace {

using testing::at;
using testing::native_rules;

using marks::kLri;
using marks::kRli;
using marks::kPdi;
using marks::kLrm;
// The leading space belongs to the suffix. In Arabic the currency word follows the closing
// isolate, so the isolate holds just the sign and digits.
const std::string kEgpAr = " ج.م";

class FormatTest : public ::testing::Test {
 protected:
  // The clock lambda captures this and reads now_ when called, so assigning now_ inside a test
  // moves the time for both formatters. now_ is declared after them and so initialised later:
  // their constructors must not call the clock.
  DashFormat en{native_rules(), "en", "UTC", "EGP", [this] { return now_; }};
  DashFormat ar{native_rules(), "ar", "UTC", "EGP", [this] { return now_; }};
  Instant now_ = at("2026-03-05T12:00:00Z");
};

TEST_F(FormatTest, MoneyInBothLanguages) {
  MoneyOptions plain;
  plain.currency = false;
  MoneyOptions whole;
  // This is a floor on the decimals, not a cap: 100050 piastres is 1,000.5 pounds and keeps its
  // .5, while 100000 shows no decimals at all.
  whole.fraction_digits = 0;
  MoneyOptions three;
  three.fraction_digits = 3;
  struct Case {
    std::optional<double> piastres;
    MoneyOptions options;
    std::string english;
    std::string arabic;
  };
  // Amounts are in piastres, 100 to the pound, and may be fractional: 100.5 rounds up to 1.01, and
  // -0.4 rounds to zero and loses its minus. The English minus stands before the currency code,
  // the Arabic one inside the isolate with the digits. A missing or infinite amount gives a bare
  // dash without currency or marks.
  const Case cases[] = {
      {123450, {}, "EGP 1,234.50", kLri + "1,234.50" + kPdi + kEgpAr},
      {-1200, {}, "−EGP 12.00", kLri + "−12.00" + kPdi + kEgpAr},
      {-0.4, {}, "EGP 0.00", kLri + "0.00" + kPdi + kEgpAr},
      {123456, plain, "1,234.56", kLri + "1,234.56" + kPdi},
      {100050, whole, "EGP 1,000.5", kLri + "1,000.5" + kPdi + kEgpAr},
      {100000, whole, "EGP 1,000", kLri + "1,000" + kPdi + kEgpAr},
      {12345, three, "EGP 123.450", kLri + "123.450" + kPdi + kEgpAr},
      {100.5, {}, "EGP 1.01", kLri + "1.01" + kPdi + kEgpAr},
      {std::nullopt, {}, "—", "—"},
      {std::numeric_limits<double>::infinity(), {}, "—", "—"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(en.fmt_money(c.piastres, c.options), c.english) << c.english;
    EXPECT_EQ(ar.fmt_money(c.piastres, c.options), c.arabic) << c.english;
  }
  EXPECT_EQ(en.fmt_money_signed(500), "+EGP 5.00");
  // Zero takes no plus sign, unlike 500.
  EXPECT_EQ(en.fmt_money_signed(0), "EGP 0.00");
  EXPECT_EQ(en.currency_label(), "EGP");
  EXPECT_EQ(ar.currency_label(), "ج.م");
  // A code that has no Arabic word is shown as it stands.
  EXPECT_EQ(DashFormat(native_rules(), "ar", "UTC", "XYZ").currency_label(), "XYZ");
}

TEST_F(FormatTest, CompactMoney) {
  // Rounding must happen once, on the scaled value. 99994999 piastres is 999,949.99 pounds, or
  // 999.94999K, which gives 999.9K; rounding to whole pounds first would make it 999,950 and tip
  // it over to 1M. One piastre either side of zero shows as 0 without a sign.
  const std::pair<double, std::string> cases[] = {
      {99900, "EGP 999"},     {123450, "EGP 1.2K"}, {99995000, "EGP 1M"}, {99994999, "EGP 999.9K"},
      {-250000, "−EGP 2.5K"}, {1, "EGP 0"},         {-1, "EGP 0"},        {123456700, "EGP 1.2M"},
  };
  for (const auto& [p, expected] : cases) EXPECT_EQ(en.fmt_money_compact(p), expected) << p;
  EXPECT_EQ(ar.fmt_money_compact(123456700), kLri + "1.2M" + kPdi + kEgpAr);
}

TEST_F(FormatTest, NumbersAndPercentages) {
  EXPECT_EQ(en.fmt_number(1234.5678), "1,234.568");
  EXPECT_EQ(ar.fmt_number(-1234.5), kLrm + "−1,234.5");
  // Plain numbers keep the minus of a value that rounds to zero, where money drops it.
  EXPECT_EQ(en.fmt_number(-0.0001), "−0");
  // A missing number reads as 0, not as the dash a missing amount of money gets.
  EXPECT_EQ(en.fmt_number(std::nullopt), "0");
  EXPECT_EQ(en.fmt_number(-std::numeric_limits<double>::infinity()), "−∞");
  EXPECT_EQ(en.fmt_percent(0.1234), "12.3%");
  EXPECT_EQ(en.fmt_percent(0.5), "50%");
  EXPECT_EQ(en.fmt_percent(0.99999), "100%");
  EXPECT_EQ(ar.fmt_percent(-0.0456), kLrm + "−4.6" + kLrm + "%" + kLrm);
  // A share of a zero total is 0%, so callers need not guard the division.
  EXPECT_EQ(en.fmt_share(5, 0), "0%");
  EXPECT_EQ(en.fmt_share(1, 4), "25%");
}

TEST_F(FormatTest, DatesAndTimesInBothLanguages) {
  // The fixture's zone is UTC, so 09:30Z shows as 09:30 unless a zone is passed, as in the Cairo
  // case below, which adds two hours in March.
  const LooseValue v = std::string("2026-03-05T09:30:00Z");
  EXPECT_EQ(en.fmt_date(v), "05 Mar 2026");
  EXPECT_EQ(ar.fmt_date(v), "05 مارس 2026");
  EXPECT_EQ(en.fmt_time(v), "09:30 AM");
  EXPECT_EQ(ar.fmt_time(v), "09:30 ص");
  EXPECT_EQ(en.fmt_date_time(v), "05 Mar, 09:30 AM");
  EXPECT_EQ(ar.fmt_date_time(v), "05 مارس، 09:30 ص");
  EXPECT_EQ(en.fmt_date_time_full(v), "05 Mar 2026, 09:30 AM");
  EXPECT_EQ(ar.fmt_date_time_full(v), "05 مارس 2026، 09:30 ص");
  EXPECT_EQ(en.fmt_time(v, std::string("Africa/Cairo")), "11:30 AM");
  // September is shortened to four letters, so month names cannot be assumed to have a fixed
  // width.
  EXPECT_EQ(en.fmt_date(std::string("2026-09-01")), "01 Sept 2026");
  // An absent value and an empty string both mean no date and give the dash; text that cannot be
  // read as a date throws instead.
  EXPECT_EQ(en.fmt_date(std::monostate{}), "—");
  EXPECT_EQ(en.fmt_date(std::string("")), "—");
  // Written out by hand because EXPECT_THROW checks the type but not the message, and the message
  // is part of what is pinned here.
  try {
    en.fmt_date(std::string("soon"));
    FAIL() << "unreadable text must throw";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "Invalid time value");
  }
  EXPECT_THROW(en.fmt_period(std::string("soon"), PeriodGranularity::Daily), std::range_error);
  EXPECT_THROW(en.cairo_parts(std::string("soon")), std::range_error);
}

TEST_F(FormatTest, TwelveHourClock) {
  // Hours wrap around the day: -1 becomes 23 and 24 becomes 0, which the twelve-hour clock writes
  // as 12 AM.
  EXPECT_EQ(en.fmt_hour(-1), "11:00 PM");
  EXPECT_EQ(en.fmt_hour(24), "12:00 AM");
  EXPECT_EQ(en.fmt_hour(12), "12:00 PM");
  EXPECT_EQ(ar.fmt_hour(13), "01:00 م");
  EXPECT_EQ(en.fmt_wire_time("0:05"), "12:05 AM");
  EXPECT_EQ(en.fmt_wire_time("9:05"), "09:05 AM");
  EXPECT_EQ(en.fmt_wire_time("21:30:00"), "09:30 PM");
  // Wire times do not wrap as hours do: 24:00 comes back unchanged, just like text that is no time
  // at all.
  EXPECT_EQ(en.fmt_wire_time("24:00"), "24:00");
  EXPECT_EQ(en.fmt_wire_time("closed"), "closed");
}

TEST_F(FormatTest, Stamps) {
  // A stamp shows as little as the clock's day, 5 March 2026, allows: the time alone for the same
  // day, day and month within the same year, and the year as well before that.
  EXPECT_EQ(en.fmt_stamp(std::string("2026-03-05T09:30:00Z")), "09:30 AM");
  EXPECT_EQ(en.fmt_stamp(std::string("2026-02-01T09:30:00Z")), "1 Feb · 09:30 AM");
  EXPECT_EQ(en.fmt_stamp(std::string("2025-12-31T22:00:00Z")), "31 Dec 2025 · 10:00 PM");
  EXPECT_EQ(en.fmt_stamp(std::string("")), "—");
  // Stamps give the dash for unreadable text, where fmt_date throws.
  EXPECT_EQ(en.fmt_stamp(std::string("soon")), "—");
  EXPECT_EQ(en.fmt_stamp(9e18), "—");
}

TEST_F(FormatTest, Periods) {
  const LooseValue v = std::string("2026-03-05T14:00:00Z");
  EXPECT_EQ(en.fmt_period(v, PeriodGranularity::Hourly), "5 Mar, 02:00 PM");
  // The day is not padded here, unlike fmt_date's "05 Mar 2026".
  EXPECT_EQ(en.fmt_period(v, PeriodGranularity::Daily), "5 Mar");
  EXPECT_EQ(en.fmt_period(v, PeriodGranularity::Monthly), "Mar 2026");
  // Both names, weekly and peak_hours, give the same text as the daily granularity.
  EXPECT_EQ(en.fmt_period_named(v, "weekly"), "5 Mar");
  EXPECT_EQ(en.fmt_period_named(v, "peak_hours"), "5 Mar");
  EXPECT_EQ(ar.fmt_period(v, PeriodGranularity::Hourly), "5 مارس، 02:00 م");
}

TEST_F(FormatTest, Durations) {
  EXPECT_EQ(en.fmt_elapsed_ms(5400000), "1h 30m");
  EXPECT_EQ(ar.fmt_elapsed_ms(5400000), kRli + "1 س 30 د" + kPdi);
  // 93,900,000 ms is 1 day, 2 hours and 5 minutes. Once days appear the minutes are dropped and
  // the hours padded to two digits.
  EXPECT_EQ(en.fmt_elapsed_ms(93900000), "1d 02h");
  EXPECT_EQ(en.fmt_elapsed_ms(2700000), "45m");
  EXPECT_EQ(en.fmt_elapsed_ms(0), "0m");
  // A negative span is held at zero, so a start slightly ahead of the clock does not show a minus.
  EXPECT_EQ(en.fmt_elapsed_ms(-5), "0m");
  // With no end given the span runs to the clock: 10:30 to 12:00 is 1h 30m.
  EXPECT_EQ(en.fmt_duration(std::string("2026-03-05T10:30:00Z")), "1h 30m");
  EXPECT_EQ(en.fmt_duration(std::string("")), "—");
  EXPECT_EQ(en.fmt_duration(std::string("2026-03-05T10:30:00Z"), std::string("later")), "—");
}

TEST_F(FormatTest, BusinessDatesAndDayBoundaries) {
  auto rules = native_rules();
  // Months count from zero here and in BusinessDate, so 2 is March. The optional last argument
  // asks for the day's last millisecond instead of its first.
  EXPECT_EQ(day_boundary_iso(*rules, "UTC", 2026, 2, 5), "2026-03-05T00:00:00.000Z");
  EXPECT_EQ(day_boundary_iso(*rules, "UTC", 2026, 2, 5, true), "2026-03-05T23:59:59.999Z");
  // Month 12 is one past December and rolls over into January of the next year.
  EXPECT_EQ(day_boundary_iso(*rules, "UTC", 2026, 12, 1), "2027-01-01T00:00:00.000Z");
  // An unknown zone falls back to Cairo rather than failing.
  EXPECT_EQ(day_boundary_iso(*rules, "Mars/Olympus", 2026, 0, 1), day_boundary_iso(*rules, "Africa/Cairo", 2026, 0, 1));
  // Despite their names, cairo_date_iso and cairo_parts follow the formatter's own zone: en works
  // in UTC and gives midnight UTC, and 22:30Z on 15 January stays the 15th until the Cairo copy
  // reads it as the 16th.
  EXPECT_EQ(en.cairo_date_iso(2026, 2, 5), "2026-03-05T00:00:00.000Z");
  DashFormat cairo = en.copy_with("Africa/Cairo");
  EXPECT_EQ(cairo.cairo_parts(std::string("2026-01-15T22:30:00Z")), (BusinessDate{2026, 0, 16}));
  EXPECT_EQ(en.cairo_parts(std::string("2026-01-15T22:30:00Z")), (BusinessDate{2026, 0, 15}));
  EXPECT_EQ(cairo.cairo_now().hour, 14);
}

// The day a file name or a date field names is the zone's wall-clock day:
// the last two hours of a UTC day are already the next day in Cairo (winter,
// UTC+2), and a period's last millisecond stays on its own day.
TEST_F(FormatTest, DayKeysAreTheZonesWallClockDays) {
  const DashFormat cairo = en.copy_with("Africa/Cairo");
  struct Case {
    const char* at;
    const char* utc;
    const char* cairo;
  };
  // The July case needs summer time: 21:30Z is 00:30 on 1 August at UTC+3, but would still be 31
  // July at UTC+2.
  for (const Case& c : {Case{"2026-12-26T22:00:00.000Z", "2026-12-26", "2026-12-27"},
                        Case{"2026-12-27T21:59:59.999Z", "2026-12-27", "2026-12-27"},
                        Case{"2026-12-27T22:00:00.000Z", "2026-12-27", "2026-12-28"},
                        Case{"2026-07-31T21:30:00.000Z", "2026-07-31", "2026-08-01"}}) {
    EXPECT_EQ(en.fmt_day_key(std::string(c.at)), c.utc) << c.at;
    EXPECT_EQ(cairo.fmt_day_key(std::string(c.at)), c.cairo) << c.at;
  }
  // A day key for no value is empty text, not the dash that display dates use.
  EXPECT_EQ(cairo.fmt_day_key(std::string("")), "");
  EXPECT_THROW(cairo.fmt_day_key(std::string("soon")), std::range_error);
  // cairo was copied before this assignment, yet its today() follows it, so copies must keep the
  // clock itself and not a time read from it. 22:20Z is 00:20 the next day in Cairo.
  now_ = at("2026-12-27T22:20:00Z");
  EXPECT_EQ(en.today(), "2026-12-27");
  EXPECT_EQ(cairo.today(), "2026-12-28");
}

TEST(FormatFunctions, Conversions) {
  auto rules = native_rules();
  // Excel serials count days, with the time of day as a fraction: 5 March 2026 is 20517 days after
  // 1970-01-01, so noon is 25569 + 20517 + 0.5.
  EXPECT_EQ(to_excel_date_serial(*rules, at("1970-01-01T00:00:00Z"), "UTC"), 25569);
  EXPECT_EQ(to_excel_date_serial(*rules, at("2026-03-05T12:00:00Z"), "UTC"), 46086.5);
  // In binary, 19.99 * 100 falls just below 1999, so the conversion has to round; cutting off the
  // fraction would lose a piastre.
  EXPECT_EQ(egp_to_piastres(19.99), 1999);
  // What no 64-bit count of piastres holds is none, never INT64_MIN.
  for (const double pounds : {9e18, 1e20, 1e300, -1e300, std::nan(""), HUGE_VAL, 9.3e16})
    EXPECT_EQ(egp_to_piastres(pounds), std::nullopt) << pounds;
  // 9.2e16 pounds is 9.2e18 piastres, just under the 64-bit limit of about 9.22e18; the 9.3e16
  // above is just past it.
  EXPECT_EQ(egp_to_piastres(9.2e16), 9200000000000000000);
  EXPECT_EQ(rate_of("percentage", 15), 0.15);
  EXPECT_EQ(rate_of("fixed", 500), 500);
  // An explicit third argument wins over the rate worked out from the value.
  EXPECT_EQ(rate_of("percentage", 15, 0.2), 0.2);
  // Surrounding spaces are ignored and the first two words count, so the third adds no letter.
  EXPECT_EQ(initials("  green valley cafe "), "GV");
  EXPECT_EQ(initials(""), "");
  EXPECT_EQ(initials("منى علي"), "مع");
  EXPECT_EQ(fmt_unit(std::string("l")), "L");
  EXPECT_EQ(fmt_unit(std::string("box")), "box");
  EXPECT_EQ(fmt_unit(std::string("")), "");
  EXPECT_EQ(fmt_unit(std::nullopt), "");
  EXPECT_EQ(ltr("x"), "\u2066x\u2069");
  EXPECT_EQ(isolate("x"), "\u2068x\u2069");
}

// A unit has one name wherever it shows: its word in the person's language
// (as the unit words give it), else fmt_unit's label. A quantity with its
// unit reads, in Arabic, from the right: the number isolated left to right,
// the whole right to left ("5,680 g" in Arabic read "g 5,680" before).
TEST_F(FormatTest, UnitsAndQuantitiesInBothLanguages) {
  const auto words = [](const std::map<std::string, std::string>& table) {
    // The table is captured by value because the lookup is kept by the formatter copy and outlives
    // the map passed in. An empty result means the code has no word, and the label then falls back
    // to fmt_unit.
    return [table](const std::string& code) {
      const auto it = table.find(code);
      return it == table.end() ? std::string() : it->second;
    };
  };
  const DashFormat en_units = en.with_unit_words(words({{"g", "g"}, {"l", "L"}, {"pcs", "pcs"}}));
  const DashFormat ar_units = ar.with_unit_words(words({{"g", "جم"}, {"l", "لتر"}, {"pcs", "قطعة"}}));
  struct Case {
    const DashFormat* f;
    std::optional<std::string> unit;
    double quantity;
    std::string label;
    std::string shown;
  };
  // With no unit, or an empty one, Arabic gives the bare number without isolates, as there is
  // nothing to order it against. A negative number carries its own left-to-right mark inside the
  // inner isolate.
  const Case cases[] = {
      {&en_units, "g", 5680, "g", "5,680 g"},
      {&en_units, "l", 1.5, "L", "1.5 L"},
      {&en_units, "box", 2, "box", "2 box"},  // a code without words shows itself
      {&en_units, std::nullopt, 3, "", "3"},
      {&ar_units, "g", 5680, "جم", kRli + kLri + "5,680" + kPdi + " جم" + kPdi},
      {&ar_units, "pcs", -2, "قطعة", kRli + kLri + kLrm + "\u22122" + kPdi + " قطعة" + kPdi},
      {&ar_units, "box", 2, "box", kRli + kLri + "2" + kPdi + " box" + kPdi},
      {&ar_units, "", 3, "", "3"},
      // Without unit words, fmt_unit's labels.
      {&ar, "l", 1, "L", kRli + kLri + "1" + kPdi + " L" + kPdi},
      {&en, "l", 1, "L", "1 L"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.f->unit_label(c.unit), c.label) << c.shown;
    EXPECT_EQ(c.f->fmt_quantity(c.quantity, c.unit), c.shown) << c.label;
  }
  NumberOptions sign;
  sign.sign = SignDisplay::ExceptZero;
  EXPECT_EQ(en_units.fmt_quantity(2, "g", sign), "+2 g");
  // A copy in another zone names units alike.
  EXPECT_EQ(ar_units.copy_with("Africa/Cairo").unit_label("g"), "جم");
}

// A line of parts in two scripts: each part isolated, the line led by the
// language's mark. Without the isolates, "Mona Hassan · 01 يناير 2027" in
// Arabic took the day into the Latin name's run and showed
// "2027 يناير Mona Hassan · 01"; without the mark, a line whose every part is
// isolated has no direction of its own and read left to right in Arabic.
TEST(DashFormatText, JoinedLinesIsolateEachPartAndReadInTheLanguage) {
  const std::string fsi = "\u2068", pdi = "\u2069", rlm = "\u200F", lrm = "\u200E";
  struct Case {
    std::vector<std::string> parts;
    bool rtl;
    std::string separator, want;
  };
  // Empty parts are skipped together with their separator, and a line with nothing left is empty
  // text without even the leading mark, so callers can test it for emptiness.
  const std::vector<Case> cases = {
      {{"Mona Hassan", "01 يناير 2027"}, true, " · ", rlm + fsi + "Mona Hassan" + pdi + " · " + fsi + "01 يناير 2027" + pdi},
      {{"Karim Adel", "01 يناير، 08:28 م"}, true, " · ",
       rlm + fsi + "Karim Adel" + pdi + " · " + fsi + "01 يناير، 08:28 م" + pdi},
      {{"كريم", "01 Jan, 08:28 PM"}, false, " · ", lrm + fsi + "كريم" + pdi + " · " + fsi + "01 Jan, 08:28 PM" + pdi},
      {{"", "Counter 1", ""}, true, " · ", rlm + fsi + "Counter 1" + pdi},
      {{"01 يناير، 08:27 م", "01 يناير، 08:29 م"}, true, reading_arrow(true),
       rlm + fsi + "01 يناير، 08:27 م" + pdi + " \u2190 " + fsi + "01 يناير، 08:29 م" + pdi},
      {{}, true, " · ", ""},
      {{"", ""}, false, " · ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joined_line(c.parts, c.rtl, c.separator), c.want) << c.want;
  EXPECT_EQ(joined_line({"a", "b"}, false), lrm + fsi + "a" + pdi + " \u00B7 " + fsi + "b" + pdi);
  EXPECT_EQ(reading_arrow(false), " \u2192 ");
}

// What a screen reader is handed of a row: its shown parts as words, with no
// mark of direction left in them (a reader takes the marks for characters of
// the name), joined as the language lists.
TEST(DashFormatText, SpokenLinesAreTheWordsOfTheParts) {
  struct Case {
    std::vector<std::string> parts;
    bool rtl;
    std::string want;
  };
  // Marks are stripped before a part is judged blank, so one made only of marks or spaces adds no
  // stray comma. Parts are joined by a comma, the Arabic one for right-to-left, while separators
  // already inside a part stay.
  const std::vector<Case> cases = {
      {{joined_line({"Mona Hassan", "01 Jan 2027"}, false), " "}, false, "Mona Hassan \u00B7 01 Jan 2027"},
      {{isolate("Ahmed Samir") + reading_arrow(false) + isolate("Morning"), ltr("80%")},
       false,
       "Ahmed Samir \u2192 Morning, 80%"},
      {{"\u200F" + rtl("\u0634\u0648\u062A"), ltr("EGP 12.50"), "", "  "}, true, "\u0634\u0648\u062A\u060C EGP 12.50"},
      // Every kind of mark: the Arabic letter mark, the embeddings and overrides.
      {{"\u061Ca\u202Ab\u202Bc\u202Cd\u202De\u202Ef\u200Eg"}, false, "abcdefg"},
      // Words in marks' neighbourhood keep their own characters (U+2060, U+2070).
      {{"x\u2060y\u2070"}, false, "x\u2060y\u2070"},
      {{}, true, ""},
      {{"\u2068\u2069", "\u200E"}, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spoken_line(c.parts, c.rtl), c.want) << c.want;
  EXPECT_EQ(without_direction_marks(ltr("PO-1041") + " \u00B7 Delta"), "PO-1041 \u00B7 Delta");
}

}  // namespace
}  // namespace palvo::app
