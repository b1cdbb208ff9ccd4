#pragma once
// Reading what people type into the kit's inputs: numbers (Latin, Arabic-Indic
// and Extended Arabic-Indic digits, both decimal marks), amounts read exactly
// from their decimal text, times of day and calendar days, plus the calendar
// helpers of the date controls. Pure functions; safe from any thread.

#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {
class ZoneRules;
}

namespace palvo::kit {

// Arabic-Indic (U+0660..U+0669) and Extended Arabic-Indic (U+06F0..U+06F9)
// digits folded into Latin ones; everything else unchanged.
QString latinDigits(const QString& text);

// A typed number in its normal form: sign, the digits before and after the
// point (Latin only, at least one digit overall).
struct DecimalText {
  bool negative = false;
  std::string whole;     // may be empty (".5")
  std::string fraction;  // may be empty ("12.")

  // The value scaled by 10^places, rounded half away from zero from the
  // decimal digits themselves (1.005 at 2 places is 101, not 100); none when
  // the result does not fit a signed 64-bit integer.
  std::optional<int64_t> scaled(int places) const;
  // The value as the nearest double.
  double toDouble() const;
  // The decimal places the value needs (trailing zeros aside: "12.50" has 1).
  int places() const;
  // Plain decimal text of the same digits ("-1234.5", "0.5", "12"): what a
  // reader of plain decimals (a request, a stored draft) takes.
  std::string plain() const;
};

// The kit's one rule (dash_parse_number of number_readers.h), in the normal
// form of its digits, by which every number box and every field whose owner
// names no other reader reads what was typed:
// - Digits are Latin, Arabic-Indic or Extended Arabic-Indic (kept as Latin).
// - A leading "-" or "−" makes it negative; "+", a trailing sign, an exponent
//   ("1e3"), a letter or any other mark make it no number.
// - The point (or the Arabic "٫") is the decimal mark. Before it, thousands may
//   be grouped in threes by commas or by spaces, as the program writes them
//   ("1,234.5", "1,500", "1 234"), and the marks are dropped; after it only
//   digits. The Arabic thousands mark "٬" groups as a space does.
// - A comma that does not group thousands so is refused as unclear ("7,5":
//   7.5, or 75 with its comma dropped? "1.234,5"): the person says which.
struct DecimalReading {
  std::optional<DecimalText> value;  // set when refusal is None
  DecimalRefusal refusal = DecimalRefusal::NotANumber;
};
DecimalReading readTypedDecimal(const QString& text);
// The plain decimal text (DecimalText::plain) of what was typed; none when refused.
std::optional<QString> plainNumber(const QString& text);
// The value of readTypedDecimal, none when refused.
std::optional<DecimalText> readDecimal(const QString& text);
// The same read as a floating-point number.
std::optional<double> parseNumber(const QString& text);
// A typed amount of money in piastres, rounded to two places with halves
// away from zero from the digits typed (12.345 is 1235, 0.005 is 1); none
// when the text is not a number or is beyond what 64-bit piastres hold.
std::optional<int64_t> parsePiastres(const QString& text);

// Text as a box keeps it, by the program's one rule of plain text
// (palvo/text.h, which the service holds every write to): without the
// control characters a paste from elsewhere brings (a bell, an escape, a
// backspace, a NUL, DEL and the C1 controls, which no export can write and
// every screen shows as boxes), without the invisible marks that steer the
// text's direction (U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F,
// U+061C: a right-to-left override in a name shows it, and what follows it
// on its row, reversed) and without the spaces that show nothing (U+200B,
// U+2060, U+FEFF). A tab and line breaks stay in a box of several lines (a
// carriage return, CR LF, U+2028 and U+2029 become one line feed) and are
// dropped from a box of one.
QString plainText(const QString& text, bool multiLine);
// The text holds a character plainText leaves out, line breaks aside: what
// the box says it did not keep.
bool holdsControls(const QString& text, bool multiLine = false);

// Text held to `max_chars` characters by a box whose owner saves it trimmed:
// what is cut is the text without the blanks around it (QString::trimmed), so
// a note of the most characters it may have, pasted with a space before it,
// keeps every one of them. The blanks around give way first: the box never
// holds more than `max_chars` characters. `cut` tells that characters of the
// trimmed text itself were left out; blanks given way are not worth a word.
// `dropped_front`: the UTF-16 units left out before the first one kept.
struct TrimmedLimit {
  QString text;
  bool cut = false;
  qsizetype dropped_front = 0;
};
TrimmedLimit limitTrimmed(const QString& text, qsizetype max_chars);

// A phone as typed holds only what a phone number is written with: digits of
// the three scripts, white space, "+", "-", "(", ")", ".", "/" and the marks
// that keep it left to right. A letter makes it no phone whatever digits it
// also holds ("01012349876Barista" is not 0101 234 9876).
bool phoneCharactersOnly(const QString& text);
// An e-mail address as typed (white space at its ends aside): one "@" with
// something before it, a domain after it with a dot that neither starts nor
// ends it, and no white space. A check in one pass, for any length of text.
bool looksLikeEmail(const QString& text);

// Decimal places of a step in its shortest round-trip form (1 → 0, 0.25 → 2).
int decimalsOf(double x);
// x rounded to `places` with halves away from zero.
double roundTo(int places, double x);

// The number input's reading of typed text.
// The largest number a field takes when it states none: as much as a money
// field holds in pounds (palvo::numbers::kMaxFieldPiastres) and a quantity
// field in units, so every sum and product over such values stays in range.
inline constexpr double kDefaultNumberMax = static_cast<double>(palvo::numbers::kMaxFieldQuantity);
struct NumberBounds {
  double min = 0;
  std::optional<double> max;  // kDefaultNumberMax when none
  int places = 0;
  bool allowEmpty = false;
};
struct NumberRead {
  enum class Kind { Value, Empty, Invalid };
  Kind kind = Kind::Invalid;
  double value = 0;     // decimals rounded to the places, halves away from zero (Kind::Value)
  // "" when acceptable; else an "inputs." key: required, notANumber or
  // unclearComma (Kind::Invalid), atLeast or between (a value out of range,
  // still given: atLeast below the least when no maximum was stated).
  QString messageKey;
  bool outOfRange = false;
};
NumberRead readNumber(const QString& text, const NumberBounds& bounds);
// What the field says of `read` (of `text`) in the language ("ar" or "en"):
// "" when it takes it; the bounds of a range message are written as figures,
// followed by `unit` (" EGP") when given.
QString numberWords(const NumberRead& read, const QString& text, const NumberBounds& bounds, const QString& unit,
                    const QString& language);
// A form's typed number as its view-model reads it, by the same rule and with
// the same words as the kit's number box: the value when the field takes it,
// else the words the field shows (in the language). A text box shows what was
// typed, so a fraction in a field of whole numbers is refused here
// ("inputs.wholeOnly") where the number box rounds it and shows it rounded.
struct TypedField {
  std::optional<double> value;  // none when empty or refused
  QString words;                // "" when the field takes the text
  bool taken() const { return words.isEmpty(); }
};
TypedField readTypedField(const QString& text, const NumberBounds& bounds, const QString& unit,
                          const QString& language);
// The currency's label in the language, as a range message of money shows it.
QString moneyUnit(const QString& language);
// A typed amount of money in piastres (rounded as parsePiastres does), within
// [minPiastres, maxPiastres]; the range said in the currency, as "0 or more"
// when the largest is the one every money field has.
struct TypedMoney {
  std::optional<int64_t> piastres;  // none when empty or refused
  QString words;                    // "" when the field takes the text
  bool taken() const { return words.isEmpty(); }
};
TypedMoney readTypedMoney(const QString& text, bool allowEmpty, const QString& language, int64_t minPiastres = 0,
                          int64_t maxPiastres = palvo::numbers::kMaxFieldPiastres);
// The next value of a step button or arrow key (direction +1 or −1).
double stepValue(std::optional<double> value, double step, int direction, const NumberBounds& bounds);

// Times of day ("HH:mm", 24-hour).
namespace timeofday {
// Everyday forms ("930", "9.30 pm", "٩:٣٠ ص", "12 am"); none when not a time.
std::optional<QString> parse(const QString& text);
// A stored value: "^(\d{1,2}):(\d{2})" with a valid hour and minute, else "".
QString toHHMM(const QString& text);
QStringList quarterSlots();  // 96 quarter hours
QString hhmmOf(int minutes);
QString nearestSlot(int minutes);
std::optional<int> minutesOf(const QString& text);
// "09:30 PM" / "09:30 م"; "" when the text does not start with a time.
QString twelveHour(const QString& text, bool arabic);
}  // namespace timeofday

// Calendar days.
QString ymd(const QDate& day);
// "yyyy-mm-dd" at the start of the text (a time part may follow); none for
// anything else. Fields past their range roll over as a calendar does
// ("2024-02-30" is 1 March, month 13 January of the next year, day 00 the
// last day of the month before). The kit's controls take days only from
// their owners and their calendars, never as typed text.
std::optional<QDate> parseYmd(const QString& text);

// The business rules the quick ranges need; the application binds them to the
// native rules, tests to their own. Either may answer none (a day the rule
// does not read).
struct CalendarRules {
  // First day (Saturday) of the week holding the day.
  std::function<std::optional<QDate>(const QDate&)> weekStart;
  // First and last day of the pay period holding the day.
  std::function<std::optional<std::pair<QDate, QDate>>(const QDate&, int startDay)> payPeriod;
};
// The Saturday on or before the day, and the pay period whose start day is
// clamped into 1..28 and which starts on that day of the day's month (or the
// month before) and ends the day before the same day a month later.
CalendarRules standardCalendarRules();
// The business's rules as the native core answers them (the week start and
// the pay period of the application's time rules).
CalendarRules calendarRulesOf(std::shared_ptr<const app::ZoneRules> rules);

enum class QuickRange { ThisPeriod, LastPeriod, ThisMonth, LastMonth, ThisWeek, LastWeek };
// Both days included; none when a rule answers none.
std::optional<std::pair<QDate, QDate>> quickRange(QuickRange range, int payStartDay, const QDate& today,
                                                  const CalendarRules& rules);
int daysIntoWeek(const QDate& day, const CalendarRules& rules);

// One cell of a month grid (weeks starting on Saturday).
struct CalendarCell {
  QDate day;  // invalid for a blank cell
  bool isToday = false;
  bool disabled = false;
  bool selected = false;
  bool inRange = false;
  bool rangeStart = false;
  bool rangeEnd = false;
};
struct CalendarQuery {
  QDate month;
  QDate today;
  std::optional<QDate> selected;
  std::optional<QDate> rangeAnchor;
  std::optional<QDate> rangeOther;
  bool disableAfterToday = false;
  bool disableBeforeToday = false;
};
std::vector<CalendarCell> monthGrid(const CalendarQuery& query, const CalendarRules& rules);

// The range picker's choice of a day: a new start, or the other end.
struct RangeChoice {
  std::optional<QDate> start;
  std::optional<QDate> end;
};
RangeChoice pickRangeDay(const RangeChoice& current, const QDate& day);

// "dd MMM yyyy" in the Arabic or British locale with Latin digits; "—" for none.
QString formatDate(const std::optional<QDate>& day, bool arabic);
QString formatMonthYear(const QDate& day, bool arabic);
QStringList weekdaysShort(bool arabic);  // from Saturday
// Arabic-Indic digits, "٫", "٬", "٪" into Latin forms; direction marks removed.
QString latinForms(const QString& text);

}  // namespace palvo::kit
