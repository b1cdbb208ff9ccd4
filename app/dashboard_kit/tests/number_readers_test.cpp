// The readers of typed numbers, each on its own examples, and the words a
// field of each says of what it does not read.
#include "palvo/app/kit/number_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace palvo::kit {
namespace {

QString q(const char* s) { return QString::fromUtf8(s); }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN is not equal to itself, so a plain EXPECT_EQ would fail just where a reader rightly gives
// NaN; that case is tested by isnan.
void expectSame(double got, double want, const char* text) {
  if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << text << " gave " << got;
  else EXPECT_EQ(got, want) << text;
}

// Readers whose answer is a number or none.
TEST(NumberReadersTest, TheKitsReaderAndThoseBuiltOnIt) {
  // The five readers share one idea of what a number is and differ in what they return:
  // parse_input_number gives NaN where the others give none, parse_percent_input takes a blank as
  // 0, and cost_input_to_piastres multiplies by 100.
  struct Case {
    const char* text;
    std::optional<double> dash;      // dash_parse_number
    std::optional<double> input;     // parse_number_input
    double inputNumber;              // parse_input_number
    std::optional<double> percent;   // parse_percent_input
    std::optional<double> cost;      // cost_input_to_piastres
  };
  const std::optional<double> no;
  // Grouping commas, spaces, Arabic digits and the true minus sign are read, but a leading plus
  // and an exponent are refused. The cost is not rounded to whole piastres but keeps two decimals:
  // 3.14159 pounds is 314.159 piastres, given as 314.16.
  const Case cases[] = {
      {"12", 12, 12, 12, 12, 1200},
      {"12.", 12, 12, 12, 12, 1200},
      {".5", 0.5, 0.5, 0.5, 0.5, 50},
      {"-.5", -0.5, -0.5, -0.5, -0.5, -50},
      {"1,234.5", 1234.5, 1234.5, 1234.5, 1234.5, 123450},
      {"1 234", 1234, 1234, 1234, 1234, 123400},
      {"١٢٫٥", 12.5, 12.5, 12.5, 12.5, 1250},
      {"٣٫٥", 3.5, 3.5, 3.5, 3.5, 350},
      {"1,250", 1250, 1250, 1250, 1250, 125000},
      {"−2", -2, -2, -2, -2, -200},
      {"12.5", 12.5, 12.5, 12.5, 12.5, 1250},
      {"3.14159", 3.14159, 3.14159, 3.14159, 3.14159, 314.16},
      {"+5", no, no, kNaN, no, no},
      {"1e3", no, no, kNaN, no, no},
      {"1.2.3", no, no, kNaN, no, no},
      {"5-", no, no, kNaN, no, no},
      {".", no, no, kNaN, no, no},
      {"-", no, no, kNaN, no, no},
      {"abc", no, no, kNaN, no, no},
      {"", no, no, kNaN, 0, no},
      {"  ", no, no, kNaN, 0, no},
      // A comma that groups no thousands: 7.5, or 75 with it dropped? Asked.
      {"7,5", no, no, kNaN, no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dash_parse_number(q(c.text)), c.dash);
    EXPECT_EQ(parse_number_input(q(c.text)), c.input);
    expectSame(parse_input_number(q(c.text)), c.inputNumber, c.text);
    EXPECT_EQ(parse_percent_input(q(c.text)), c.percent);
    const auto cost = cost_input_to_piastres(q(c.text));
    // An assertion that stops the test, because the comparison after it dereferences both values:
    // going on with one of them empty would be undefined behaviour.
    ASSERT_EQ(cost.has_value(), c.cost.has_value());
    if (cost) EXPECT_DOUBLE_EQ(*cost, *c.cost);
  }
}

TEST(NumberReadersTest, TheWholeTextAndItsStartAsAScriptReadsThem) {
  // js_number must account for the whole text, while js_parse_float takes the number at its start
  // and lets a unit follow. egp_text_to_piastres accepts what js_parse_float accepts, so wherever
  // start is NaN there is no amount.
  struct Case {
    const char* text;
    double whole;  // js_number
    double start;  // js_parse_float
    std::optional<int64_t> piastres;  // egp_text_to_piastres
  };
  const std::optional<int64_t> no;
  // A blank is 0 to js_number but no number to js_parse_float. A tail of letters is dropped
  // ("12abc" is 12), but a tail with more digits makes the whole text refused ("45o0", "1.2.3").
  // For 1.005, multiplying the double by 100 gives slightly less than 100.5 and would round to
  // 100, which is why the amount comes from the digits and is 101.
  const Case cases[] = {
      {"  ", 0, kNaN, no},
      {"", 0, kNaN, no},
      {"12", 12, 12, 1200},
      {"12abc", kNaN, 12, 1200},
      {"12.5 EGP", kNaN, 12.5, 1250},
      {"  .5x", kNaN, 0.5, 50},
      {"-.5", -0.5, -0.5, -50},
      {"5.", 5, 5, 500},
      {"1e", kNaN, 1, 100},
      {"1e3", 1000, 1000, 100000},
      {"+5", 5, 5, 500},
      {"19.99", 19.99, 19.99, 1999},
      {"-1.5", -1.5, -1.5, -150},
      {"12.345", 12.345, 12.345, 1235},
      // From the digits typed: 1.005 pounds is 100.5 piastres, taken up;
      // half a piastre goes up below nothing too.
      {"1.005", 1.005, 1.005, 101},
      {"-0.005", -0.005, -0.005, 0},
      {"20 g", kNaN, 20, 2000},
      {"١٢", 12, 12, 1200},
      // A whole number in another base; its "0" alone is not the number meant.
      {"0x10", 16, kNaN, no},
      {"0X1f", 31, kNaN, no},
      {"0b101", 5, kNaN, no},
      {"0o17", 15, kNaN, no},
      {"0b12", kNaN, kNaN, no},
      {"-0x10", kNaN, kNaN, no},
      {"Infinity", kInf, kNaN, no},
      {"-Infinity", -kInf, kNaN, no},
      {"letters", kNaN, kNaN, no},
      {"1,500", kNaN, kNaN, no},  // the start "1" of "1,500" is not the number meant
      {"1,5", kNaN, kNaN, no},
      {"45o0", kNaN, kNaN, no},
      {"1.2.3", kNaN, kNaN, no},
      {"4a2", kNaN, kNaN, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectSame(js_number(q(c.text)), c.whole, c.text);
    expectSame(js_parse_float(q(c.text)), c.start, c.text);
    EXPECT_EQ(egp_text_to_piastres(q(c.text)), c.piastres);
  }
}

TEST(NumberReadersTest, WholeNumbersAndAmountsOfTheOffers) {
  struct Case {
    const char* text;
    std::optional<int64_t> whole;  // whole_number
    bool blank;                    // money_in
    std::optional<int64_t> money;
  };
  const std::optional<int64_t> no;
  // whole_number goes by the value, not the spelling: "2.0" and "1e1" are whole, "2.5" is not.
  // money_in keeps blank apart from unreadable: "" is blank with no amount, "abc" is not blank and
  // has none either. Half up means towards the larger number, so -0.015 pounds, -1.5 piastres,
  // becomes -1, not -2.
  const Case cases[] = {
      {"2.0", 2, false, 200},  {"+2", 2, false, 200},     {"1e1", 10, false, 1000},
      {"2.5", no, false, 250}, {"abc", no, false, no},    {"Infinity", no, false, no},
      {"", no, true, no},      {"  ", no, true, no},      {"12.5", no, false, 1250},
      {"0x10", 16, false, 1600},
      // Half a piastre goes up, below nothing too.
      {"-0.005", no, false, 0}, {"0.005", no, false, 1}, {"-0.015", no, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(whole_number(q(c.text)), c.whole);
    const MoneyIn m = money_in(q(c.text));
    EXPECT_EQ(m.blank, c.blank);
    EXPECT_EQ(m.piastres, c.money);
    EXPECT_EQ(m.unreadable(), !c.blank && !c.money);
  }
}

TEST(NumberReadersTest, CleaningADecimalAsItIsTyped) {
  // The first comma or point becomes the decimal point, later ones are dropped, and of the rest
  // only digits stay. The value can therefore change: "1,234.5" becomes 1.2345, "-3" loses its
  // sign, and "1e3" becomes 13. Arabic digits come out as Latin ones.
  const std::pair<const char*, const char*> cases[] = {
      {"12,50", "12.50"}, {"1,234.5", "1.2345"}, {"1.2.3", "1.23"}, {"abc", ""},
      {"20 g", "20"},     {"-3", "3"},           {"4a2", "42"},     {"12.5 EGP", "12.5"},
      {"١٢٫٥", "12.5"},   {"٣", "3"},            {"", ""},          {"1e3", "13"},
  };
  for (const auto& [typed, kept] : cases) {
    EXPECT_EQ(clean_decimal(q(typed)), q(kept)) << typed;
    EXPECT_EQ(decimal(q(typed)), q(kept)) << typed;
    // cleanedAsTyped changes the text for the CleanDecimal reader; with JsParseFloat, next, the
    // same text comes back untouched.
    EXPECT_EQ(cleanedAsTyped(q(typed), NumberReader::CleanDecimal), q(kept)) << typed;
    EXPECT_EQ(cleanedAsTyped(q(typed), NumberReader::JsParseFloat), q(typed)) << typed;
  }
  // What it keeps reads whole; a lone point is no number.
  EXPECT_EQ(readNumberAs(q("20 g"), NumberReader::CleanDecimal).value, 20);
  // Blankness is judged after cleaning: " g" has nothing left and counts as an empty field, not as
  // an unreadable one. "." keeps its point, so it is not blank, yet it is no number.
  EXPECT_TRUE(readNumberAs(q(" g"), NumberReader::CleanDecimal).blank);
  EXPECT_FALSE(readNumberAs(q("."), NumberReader::CleanDecimal).read());
}

TEST(NumberReadersTest, PoundsCountsAndSeats) {
  // These four differ in range as well as in spelling. read_pounds wants an amount above zero,
  // read_coverage_cell a whole part from 1 up to a ceiling of 200, parse_count accepts zero,
  // fractions and negatives, and parse_seats takes whole numbers from 0 to 99.
  struct Case {
    const char* text;
    std::optional<int64_t> pounds;    // read_pounds, in piastres
    std::optional<int64_t> coverage;  // read_coverage_cell
    std::optional<double> count;      // parse_count
    std::optional<int64_t> seats;     // parse_seats
  };
  const std::nullopt_t no = std::nullopt;
  // The limits act differently: coverage above 200 is brought down to it (250 gives 200), while
  // 100 seats are refused, not cut to 99. Coverage drops the fraction, 19.99 to 19, so ".5" comes
  // to 0 and is refused. A blank is 0 seats but none for the other three. Grouped thousands are
  // read by read_pounds alone, a trailing unit ("12kg") by parse_count alone, and 1e999, too large
  // for a double, by none of them.
  const Case cases[] = {
      {"1,500", 150000, no, no, no},
      {"١٢٫٥", 1250, 12, 12.5, no},
      {" 19.99 ", 1999, 19, 19.99, no},
      {"+5000", 500000, 200, 5000, no},
      {"1e3", 100000, 200, 1000, no},
      {"12,500.50", 1250050, no, no, no},
      {"0", no, no, 0, 0},
      {"", no, no, no, 0},
      {"  ", no, no, no, 0},
      {"−5", no, no, -5, no},
      {"-3", no, no, -3, no},
      {"letters", no, no, no, no},
      {"250", 25000, 200, 250, no},
      {"1e1", 1000, 10, 10, 10},
      {"2.5", 250, 2, 2.5, no},
      {"7", 700, 7, 7, 7},
      {"12", 1200, 12, 12, 12},
      {" 7.50 ", 750, 7, 7.5, no},
      {"-2", no, no, -2, no},
      {"+4", 400, 4, 4, 4},
      {".5", 50, no, 0.5, no},
      {"5.", 500, 5, 5, 5},
      {"12kg", no, no, 12, no},
      {"4", 400, 4, 4, 4},
      {"4.0", 400, 4, 4, 4},
      {"99", 9900, 99, 99, 99},
      {"100", 10000, 100, 100, no},
      {"-1", no, no, -1, no},
      {"-", no, no, no, no},
      {".", no, no, no, no},
      {"1e999", no, no, no, no},
      // What would be another number than the one meant.
      {"7,5", no, no, no, no},
      {"3.5.1", no, no, no, no},
      {"45o0", no, no, no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_pounds(q(c.text)), c.pounds);
    EXPECT_EQ(read_coverage_cell(q(c.text)), c.coverage);
    EXPECT_EQ(parse_count(q(c.text)), c.count);
    EXPECT_EQ(parse_seats(q(c.text)), c.seats);
  }
}

TEST(NumberReadersTest, APrintersPort) {
  // Anything that is no usable port falls back to 9100: 0, a negative, 70000 (ports end at 65535)
  // and a run of digits too long for an integer. Text after the number is ignored, so "631/ipp"
  // gives 631.
  const std::pair<const char*, int> cases[] = {{"9100", 9100}, {"  80", 80},     {"+80", 80},   {"631/ipp", 631},
                                               {"0", 9100},    {"70000", 9100},  {"abc", 9100}, {"-5", 9100},
                                               {"", 9100},     {"99999999999999999999", 9100}};
  for (const auto& [text, port] : cases) EXPECT_EQ(parse_port(q(text)), port) << text;
}

// What a field of each reader says of a text it does not read: in its own
// words, and only of what it refuses.
TEST(NumberReadersTest, EachFieldSaysWhyItReadsNoNumber) {
  using R = NumberReader;
  // Three different answers: the text is no number, its comma could be read in two ways, or, in
  // onlyStart below, just its beginning reads as a number. The last one quotes that beginning, so
  // its cases also fill in start.
  const char* notANumber = "\"%1\" isn't a number";
  const char* unclear = "Which number is \"%1\"? Write thousands without a comma (1234) and decimals with a point (1.5)";
  struct Case {
    R reader;
    const char* text;
    const char* words;  // with %1 the text; "" when read
    const char* start = "";
  };
  const char* onlyStart = "Only \"%2\" of \"%1\" reads as a number: write the number alone, decimals with a point (1.5)";
  // The same text can be fine for one reader and refused by another: "1e3" by JsNumber and
  // DashParseNumber, "1,500" by ReadPounds and JsParseFloat. Words are about reading, not range:
  // "2.5" seats and a coverage of 250 get none, although parse_seats gives no value for 2.5.
  const Case cases[] = {
      {R::DashParseNumber, "1e3", notANumber},
      {R::DashParseNumber, "7,5", unclear},
      {R::DashParseNumber, "1,500", ""},
      {R::JsNumber, "1e3", ""},
      {R::JsNumber, "12 g", notANumber},
      {R::JsNumber, "1,500", unclear},
      {R::JsParseFloat, "20 g", ""},
      {R::JsParseFloat, "1,500", unclear},
      {R::JsParseFloat, "45o0", onlyStart, "45"},
      {R::JsParseFloat, "1.2.3", onlyStart, "1.2"},
      {R::JsParseFloat, "EGP 12", notANumber},
      {R::ParseCount, "12kg", ""},
      {R::ParseCount, "3.5.1", onlyStart, "3.5"},
      {R::ReadPounds, "1,500", ""},
      {R::ReadPounds, "7,5", unclear},
      {R::ReadPounds, "0", ""},  // a number: that it is not above nothing is its field's to say
      {R::ReadPounds, "1 500", notANumber},
      {R::ReadCoverageCell, "250", ""},
      {R::ParseSeats, "2.5", ""},
      {R::CleanDecimal, "20 g", ""},
      {R::CleanDecimal, ".", notANumber},
      {R::WholeNumber, "4a2", notANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " by reader " + std::to_string(static_cast<int>(c.reader)));
    // The message quotes the typed text trimmed, so the expected words are built from the trimmed
    // text too; %2 is present in onlyStart alone and is otherwise left without effect.
    const QString words = q(c.words).replace(QLatin1String("%1"), q(c.text).trimmed()).replace(QLatin1String("%2"), q(c.start));
    EXPECT_EQ(readerWords(q(c.text), c.reader, "en"), words);
    // Ties the two functions together: a field has words to say exactly when its text was not
    // read, so neither can change without the other.
    EXPECT_EQ(readNumberAs(q(c.text), c.reader).read(), QString::fromUtf8(c.words).isEmpty());
  }
  // Goes through the readers by number, which relies on their values running from 0 without gaps
  // up to ParsePort; a reader placed after it would not be covered. An empty field draws no
  // complaint from any of them, even from those that turn a blank into 0.
  for (int r = 0; r <= static_cast<int>(R::ParsePort); ++r) {
    EXPECT_TRUE(readNumberAs(q("  "), static_cast<R>(r)).blank) << r;
    EXPECT_EQ(readerWords(q("  "), static_cast<R>(r), "en"), "") << r;
  }
  // In the user's language.
  EXPECT_EQ(readerWords(q("45o0"), R::JsParseFloat, "ar"),
            q("يُقرأ \"\u206845\u2069\" فقط من \"\u206845o0\u2069\" رقمًا: اكتب الرقم وحده، والكسور بنقطة (1.5)"));
}

// A money box of each reader saves the amount its reader reads, from the
// digits typed.
TEST(NumberReadersTest, TheAmountAReaderReads) {
  using R = NumberReader;
  // The reader decides which texts are accepted, and the amount is then rounded to whole piastres
  // with a half going up: 0.005 pounds is 0.5 piastres, saved as 1.
  EXPECT_EQ(readPiastresAs(q("1,500"), R::ReadPounds), 150000);
  EXPECT_EQ(readPiastresAs(q("12.5 EGP"), R::EgpTextToPiastres), 1250);
  EXPECT_EQ(readPiastresAs(q("1e1"), R::MoneyIn), 1000);
  EXPECT_EQ(readPiastresAs(q("0.005"), R::DashParseNumber), 1);
  // A text the reader refuses gives no amount at all, rather than 0 or the 4 it starts with.
  EXPECT_EQ(readPiastresAs(q("4a2"), R::JsParseFloat), std::nullopt);
}

}  // namespace
}  // namespace palvo::kit
