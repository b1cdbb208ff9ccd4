#pragma once
// The readers of typed numbers, each under the name its field's owner reads
// it by and each with its own rule: the kit's (dash_parse_number), the whole
// text as a script's Number() reads it (js_number), the number a text starts
// with (js_parse_float, parse_count), an amount of pounds (read_pounds,
// egp_text_to_piastres, money_in, cost_input_to_piastres), a count held to
// its range (read_coverage_cell, parse_seats, whole_number), the text a box
// of decimals cleans as it is typed (clean_decimal) and the few others.
// A field reads with one of them, and its words, its Save and what it sends
// come from that one reading. Pure functions; safe from any thread.
//
// Every reader departs from its bare rule in two ways only:
// - Digits of the Arabic-Indic scripts are the digits an Arabic keyboard
//   types: each reader reads them as the Latin digits they are, and the
//   Arabic decimal mark "٫" as a point.
// - A reading that would change the number the person meant is refused, with
//   words that say why: a number followed by a digit it does not take in
//   ("45o0" is not 45, "1.2.3" not 1.2), and a comma a reader would drop or
//   stop at where it does not group thousands ("7,5": 7.5 or 75? "1,5 EGP"
//   is not 1). A comma grouping thousands as the program writes them
//   ("1,500", "12,500.50") is read where the reader drops commas, and asked
//   about where it would stop the reading.
// A box that cleans its text as it is typed (clean_decimal) shows what it
// kept, so nothing it leaves out is changed unseen.

#include <QString>

#include <cstdint>
#include <optional>

namespace palvo::kit {

// Why a reader took no number from a text.
enum class DecimalRefusal {
  None,
  NotANumber,    // no number ("4a2" by a whole-text reader, "abc", "1e999")
  UnclearComma,  // a comma that could mean two numbers ("7,5", "1,5 EGP")
  OnlyStart,     // only its start reads as a number ("45o0", "1.2.3")
};

// The readers, one for each name a field's owner reads by.
enum class NumberReader {
  DashParseNumber,     // the kit's own: plain decimals, grouping dropped
  JsNumber,            // the whole text as a script's Number() reads it
  JsParseFloat,        // the number that starts the text
  CleanDecimal,        // cleaned as typed, then read whole (js_number)
  ReadPounds,          // pounds, commas dropped, sign and exponent read, above 0
  ReadCoverageCell,    // a count of staff, truncated and held to 0..200
  ParseCount,          // a stock count: the number that starts the text
  ParseNumberInput,    // the kit's, blank being none
  ParseInputNumber,    // the kit's, NaN for what it does not read
  ParsePercentInput,   // the kit's, blank being 0
  EgpTextToPiastres,   // pounds as the text starts with them, in piastres
  CostInputToPiastres, // a cost in pounds, in piastres to the hundredth
  WholeNumber,         // a whole count, read as js_number reads it
  MoneyIn,             // pounds as js_number reads them, in piastres
  ParseSeats,          // seats, a whole number 0..99, blank being 0
  ParsePort,           // a printer's port, 1..65535, else 9100
};

// What a reader made of a text: the number its rule reads (before the range
// a reader such as read_pounds holds it to, which its field says in words of
// its own), or why there is none.
struct ReaderReading {
  bool blank = false;            // the text is blank after trimming (no value, no refusal)
  std::optional<double> value;   // set when read; always finite
  DecimalRefusal refusal = DecimalRefusal::None;
  // Plain decimal text of what was read, its sign and exponent as written
  // ("1e1", "-2.5"), from which an amount is taken exactly; for a reader of a
  // text's start, `start` is the part that reads (or reads alone).
  QString number;
  QString start;
  bool read() const { return value.has_value(); }
};

// The reading of `text` by `reader`.
ReaderReading readNumberAs(const QString& text, NumberReader reader);
// The amount read, in piastres: from the digits typed, halves away from zero
// (1.005 is 101), or from the value when written with an exponent; none when
// refused, blank or beyond 64 bits.
std::optional<int64_t> readPiastresAs(const QString& text, NumberReader reader);
// What a field of that reader says of `text` in the language, "" when it
// reads it (or it is blank): that "4a2" is no number, that "7,5" could be
// two numbers, that only "45" of "45o0" reads as one.
QString readerWords(const QString& text, NumberReader reader, const QString& language);
// Whether a box of that reader cleans its text as it is typed, and the text
// it then shows (clean_decimal); any other reader's text as typed.
bool cleansAsTyped(NumberReader reader);
QString cleanedAsTyped(const QString& text, NumberReader reader);

// The readers by name. Each reads as the comment says, with the two
// departures above.

// The kit's one reader: digits of the three scripts, blanks trimmed, commas,
// "٬" and spaces that group thousands dropped ("1,234.5", "1 234"), "٫" a
// point, a leading "-" or "−"; then "-" and digits with an optional point
// and decimals, or a point and decimals ("12.", ".5"). None for "+5", "1e3",
// "1.2.3", "5-", a lone point or minus, and "7,5".
std::optional<double> dash_parse_number(const QString& text);
// dash_parse_number, none for a blank text (the stock and tills screens').
std::optional<double> parse_number_input(const QString& text);
// dash_parse_number, NaN where it reads nothing (the purchasing screens').
double parse_input_number(const QString& text);
// A percent as typed: 0 for a blank text, else dash_parse_number.
std::optional<double> parse_percent_input(const QString& text);
// A typed cost in pounds as piastres kept to the hundredth of a piastre
// (3.14159 is 314.16, halves away from zero); none when parse_number_input
// reads none.
std::optional<double> cost_input_to_piastres(const QString& text);

// The whole text, trimmed, as a script's Number() reads it: 0 for a blank
// text; decimal digits with an optional sign, fraction and exponent ("+5",
// "1e3", ".5"); "Infinity" with an optional sign; a whole number written
// 0x, 0b or 0o in its base (no sign); NaN for anything else ("12 g",
// "1,500", "4a2").
double js_number(const QString& text);
// The number that starts the text after its blanks: an optional sign,
// digits with an optional point and decimals (or a point and decimals), an
// optional exponent; whatever follows left ("12.5 EGP" is 12.5, "1e" is 1).
// NaN when it starts with none.
double js_parse_float(const QString& text);
// A price typed in pounds as piastres: js_parse_float of it, in piastres;
// none for NaN and the infinities.
std::optional<int64_t> egp_text_to_piastres(const QString& text);
// A whole number: the trimmed text read by js_number when that is finite and
// whole ("2.0", "+2" and "1e1" are 2, 2 and 10); none for blank text, a
// fraction and what js_number does not read.
std::optional<int64_t> whole_number(const QString& text);
// An amount typed in pounds as the offers read it: blank, unreadable (NaN or
// an infinity by js_number) or its piastres.
struct MoneyIn {
  bool blank = false;
  std::optional<int64_t> piastres;  // none when blank or unreadable
  bool unreadable() const { return !blank && !piastres; }
};
MoneyIn money_in(const QString& text);

// A typed cleaned as it is typed into a box of decimals: every comma becomes
// a point, every character but a digit and a point is dropped, and only the
// first point stays ("12,50" is 12.50, "1,234.5" is 1.2345, "20 g" is 20).
QString clean_decimal(const QString& text);
// The recipe builder's cleaning of a typed quantity: digits of the Arabic
// scripts in Latin forms, "٫" a point, then clean_decimal (which already
// takes both: one function).
inline QString decimal(const QString& text) { return clean_decimal(text); }

// An amount typed in pounds as whole piastres: digits of the three scripts,
// "٫" a point, commas and "٬" dropped, blanks trimmed; then decimal text
// with an optional sign, fraction and exponent; none for what does not read,
// is not finite or is not above 0 ("1,500" is 150000, "١٢٫٥" 1250, "+5000"
// 500000, "1e3" 100000; "0", "-5" and "" none).
std::optional<int64_t> read_pounds(const QString& text);
// A cell of a coverage grid: the trimmed text as a number (decimals and
// exponents read), truncated toward zero and held to 0..200; none for what
// does not read and for 0 ("250" is 200, "1e1" 10, "2.5" 2, "-3" none).
std::optional<int64_t> read_coverage_cell(const QString& text);
// A stock count: the number that starts the text after its blanks (an
// optional sign, digits with an optional point and decimals, an optional
// exponent), whatever follows left ("12kg" is 12, "+4" 4, "1e3" 1000); none
// for a blank text, one that starts with no number, and one not finite.
std::optional<double> parse_count(const QString& text);
// A seat count: 0 for a blank text; else the trimmed text as a number, whole
// and from 0 to 99 ("4.0" is 4); none otherwise ("100", "-1", "2.5").
std::optional<int64_t> parse_seats(const QString& text);
// A printer's port: the digits that start the text (after blanks and an
// optional sign), when they make 1..65535; 9100 otherwise.
int parse_port(const QString& text);

}  // namespace palvo::kit
