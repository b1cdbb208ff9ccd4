// Reading typed numbers, amounts, times and days, and the calendar helpers,
// with the examples of the kit's inputs as tables.
#include "palvo/app/kit/kit_inputs.h"
#include "other_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace palvo::kit {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(ParseNumberTest, ReadsLatinArabicIndicAndPersianDigitsWithBothMarks) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"12", 12},          {"12.", 12},        {".5", 0.5},         {"-.5", -0.5},
                        {"1,234.5", 1234.5}, {"1 234", 1234},    {"١٢٫٥", 12.5},      {"۱۲٫۵", 12.5},
                        {"−3", -3},          {" ١٬٢٣٤ ", 1234},  {"0", 0},            {"1,234,567", 1234567},
                        // Commas that group thousands as the program writes them are dropped.
                        {"1,234", 1234},     {"12,345", 12345},  {"1,500", 1500},     {"12,500.50", 12500.5}};
  for (const auto& c : cases) {
    auto v = parseNumber(u(c.text));
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
}

// Each field reads with its own reader; the words, the amount and the value
// come from that one reading. A reading that would change the number the
// person meant is refused by every reader.
TEST(NumberReaderTest, EachReaderReadsItsOwnWayAndRefusesOnlyWhatWouldChangeTheNumber) {
  using R = NumberReader;
  constexpr double kNo = NAN;
  struct Case {
    R reader;
    const char* text;
    double value;          // NaN: refused
    const char* words;     // in English; "" when read
    std::optional<int64_t> piastres;
  };
  const char* onlyStart = "Only \"1.2\" of \"1.2.3\" reads as a number: write the number alone, decimals with a point (1.5)";
  const char* unclear = "Which number is \"1,234 EGP\"? Write thousands without a comma (1234) and decimals with a point (1.5)";
  const char* only45 = "Only \"45\" of \"45o0\" reads as a number: write the number alone, decimals with a point (1.5)";
  const Case cases[] = {
      {R::DashParseNumber, "1e1", kNo, "\"1e1\" isn't a number", std::nullopt},
      {R::DashParseNumber, "7,5", kNo, "Which number is \"7,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)", std::nullopt},
      {R::JsNumber, "1e1", 10, "", 1000},
      {R::JsNumber, "1e3", 1000, "", 100000},
      {R::JsNumber, "+5", 5, "", 500},
      {R::JsNumber, "2.5E-1", 0.25, "", 25},
      {R::JsNumber, " 1,234.5 ", kNo, "Which number is \"1,234.5\"? Write thousands without a comma (1234) and decimals with a point (1.5)", std::nullopt},
      {R::JsNumber, "12.345", 12.345, "", 1235},
      {R::JsNumber, "45o0", kNo, "\"45o0\" isn't a number", std::nullopt},
      {R::JsNumber, "12.5 EGP", kNo, "\"12.5 EGP\" isn't a number", std::nullopt},
      {R::JsNumber, "1e999", kNo, "\"1e999\" isn't a number", std::nullopt},
      {R::JsParseFloat, "12.5 EGP", 12.5, "", 1250},
      {R::JsParseFloat, "1e1", 10, "", 1000},
      {R::JsParseFloat, "+5", 5, "", 500},
      {R::JsParseFloat, "  .5x", 0.5, "", 50},
      {R::JsParseFloat, "-.5", -0.5, "", -50},
      {R::JsParseFloat, "5.", 5, "", 500},
      {R::JsParseFloat, "1e", 1, "", 100},
      {R::JsParseFloat, "0.005", 0.005, "", 1},
      {R::JsParseFloat, "١٢٫٥ ج.م", 12.5, "", 1250},
      {R::JsParseFloat, "1,234.5", kNo, "Which number is \"1,234.5\"? Write thousands without a comma (1234) and decimals with a point (1.5)", std::nullopt},
      {R::JsParseFloat, "12,5 EGP", kNo, "Which number is \"12,5 EGP\"? Write thousands without a comma (1234) and decimals with a point (1.5)", std::nullopt},
      {R::JsParseFloat, "1 234 EGP", kNo, "Only \"1\" of \"1 234 EGP\" reads as a number: write the number alone, decimals with a point (1.5)", std::nullopt},
      {R::JsParseFloat, "1e3 ml", 1000, "", 100000},
      {R::JsParseFloat, "1,234 EGP", kNo, unclear, std::nullopt},
      {R::JsParseFloat, "1.2.3", kNo, onlyStart, std::nullopt},
      {R::JsParseFloat, "12 EGP 5", kNo,
       "Only \"12\" of \"12 EGP 5\" reads as a number: write the number alone, decimals with a point (1.5)", std::nullopt},
      {R::JsParseFloat, "45o0", kNo, only45, std::nullopt},
      {R::JsParseFloat, "EGP 12", kNo, "\"EGP 12\" isn't a number", std::nullopt},
      {R::JsParseFloat, "Infinity", kNo, "\"Infinity\" isn't a number", std::nullopt},
      {R::JsParseFloat, "1e999", kNo, "\"1e999\" isn't a number", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " by reader " + std::to_string(static_cast<int>(c.reader)));
    const ReaderReading r = readNumberAs(u(c.text), c.reader);
    EXPECT_EQ(r.read(), !std::isnan(c.value));
    if (r.read()) EXPECT_DOUBLE_EQ(*r.value, c.value);
    EXPECT_EQ(readerWords(u(c.text), c.reader, "en"), u(c.words));
    EXPECT_EQ(readPiastresAs(u(c.text), c.reader), c.piastres);
  }
  // A blank text is no number and no refusal: its field says whether it may be empty.
  for (R reader : {R::DashParseNumber, R::JsNumber, R::JsParseFloat}) {
    EXPECT_TRUE(readNumberAs(u("  "), reader).blank);
    EXPECT_EQ(readerWords(u("  "), reader, "en"), "");
  }
  // In the user's language.
  EXPECT_EQ(readerWords(u("45o0"), R::JsParseFloat, "ar"),
            u("يُقرأ \"\u206845\u2069\" فقط من \"\u206845o0\u2069\" رقمًا: اكتب الرقم وحده، والكسور بنقطة (1.5)"));
}

TEST(ParseNumberTest, RefusesSignsExponentsLettersAndWhatCouldBeTwoNumbers) {
  struct Case {
    const char* text;
    DecimalRefusal refusal;
  };
  const Case cases[] = {
      {"+5", DecimalRefusal::NotANumber},     {"1e3", DecimalRefusal::NotANumber},
      {"1.2.3", DecimalRefusal::NotANumber},  {"5-", DecimalRefusal::NotANumber},
      {".", DecimalRefusal::NotANumber},      {"-", DecimalRefusal::NotANumber},
      {"", DecimalRefusal::NotANumber},       {"  ", DecimalRefusal::NotANumber},
      {"abc", DecimalRefusal::NotANumber},    {"1٫2٫3", DecimalRefusal::NotANumber},
      {"3−", DecimalRefusal::NotANumber},     {"١٢x", DecimalRefusal::NotANumber},
      {"4a2", DecimalRefusal::NotANumber},    {"4 2", DecimalRefusal::NotANumber},
      {"--3", DecimalRefusal::NotANumber},    {"1 2 3", DecimalRefusal::NotANumber},
      {",", DecimalRefusal::NotANumber},
      // Grouping or decimals? Refused, never guessed.
      {"7,5", DecimalRefusal::UnclearComma},     {"6000,25", DecimalRefusal::UnclearComma},
      {"0,5", DecimalRefusal::UnclearComma},     {",5", DecimalRefusal::UnclearComma},
      {"1 234,5", DecimalRefusal::UnclearComma}, {"1234,567", DecimalRefusal::UnclearComma},
      {"1.234,5", DecimalRefusal::UnclearComma}, {"1,23,4", DecimalRefusal::UnclearComma},
      {"12,34.5", DecimalRefusal::UnclearComma}, {"1,2345,678", DecimalRefusal::UnclearComma},
  };
  for (const auto& c : cases) {
    const DecimalReading r = readTypedDecimal(u(c.text));
    EXPECT_FALSE(r.value.has_value()) << c.text;
    EXPECT_EQ(r.refusal, c.refusal) << c.text;
    EXPECT_FALSE(parseNumber(u(c.text)).has_value()) << c.text;
  }
}

// A phone is written with digits, spaces and a few marks only; an e-mail has
// one "@", a dotted domain and no spaces, checked in one pass however long.
TEST(TypedTextTest, PhonesAndEmailsAreRefusedWhenTheyCannotBeOne) {
  const struct {
    QString text;
    bool phone;
    bool email;
  } cases[] = {
      {"010 1234 5678", true, false},
      {"+20 (101) 234-5678", true, false},
      {QString::fromUtf8("\xe2\x81\xa6\xd9\xa0\xd9\xa1\xd9\xa0\xe2\x81\xa9"), true, false},  // isolated Arabic-Indic digits
      {"01012349876Barista", false, false},
      {"01abc", false, false},
      {"call me maybe", false, false},
      {"orders@dairy.com", false, true},
      {" orders@dairy.com ", false, true},
      {"not-an-email", false, false},
      {"orders@dairy", false, false},
      {"orders@.com", false, false},
      {"orders@dairy.", false, false},
      {"orders@dairy..com", false, false},
      {"@dairy.com", false, false},
      {"a@b@dairy.com", false, false},
      {"or ders@dairy.com", false, false},
      {QString(100000, u'a') + "@b.c", false, true},
      {QString(100000, u'1'), true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(phoneCharactersOnly(c.text), c.phone) << c.text.left(40).toStdString();
    EXPECT_EQ(looksLikeEmail(c.text), c.email) << c.text.left(40).toStdString();
  }
}

// A box held to its limit trimmed cuts the text without the blanks around it
// (by characters, an emoji whole), the blanks giving way first, so it never
// holds more than its limit; only a cut of the text itself is worth a word.
TEST(TypedTextTest, ALimitCountedTrimmedCutsTheTextNotTheBlanksAroundIt) {
  const QString smile = u("\U0001F600");
  const QString full = QString(3, 'n') + smile;  // four characters, five UTF-16 units
  struct Case {
    QString text, kept;
    bool cut;
  };
  const Case cases[] = {
      {full, full, false},
      {u(" ") + full + u("  "), full, false},
      {u("\n ") + full.left(3) + u(" "), u(" ") + full.left(3), false},
      {u("  ab "), u("  ab"), false},
      {u("ab   "), u("ab  "), false},
      {u(" ") + full + u("x "), full, true},
      {u("nn") + smile + smile + smile, u("nn") + smile + smile, true},
      // A character is cut whole with its marks: the room it leaves keeps no
      // blank from after the text, which would no longer follow it.
      {u("nnne\u0301x "), u("nnn"), true},
      {u("      "), u("    "), false},
      {u(""), u(""), false},
  };
  for (const auto& c : cases) {
    const TrimmedLimit held = limitTrimmed(c.text, 4);
    EXPECT_EQ(held.text, c.kept) << c.text.toStdString();
    EXPECT_EQ(held.cut, c.cut) << c.text.toStdString();
    // What is kept stands in the text as one run, from `dropped_front` on.
    EXPECT_TRUE(c.text.mid(held.dropped_front).startsWith(held.text)) << c.text.toStdString();
  }
}

TEST(DecimalTextTest, RoundsFromTheDecimalDigitsAndRefusesWhatPiastresCannotHold) {
  struct Case {
    const char* text;
    std::optional<int64_t> piastres;
  };
  const Case cases[] = {
      {"1.005", 101},  // a double would give 100.49999… and round down
      {"0.125", 13},
      {"45.50", 4550},
      {"-2.345", -235},  // halves away from zero
      {"92233720368547758.07", INT64_MAX},
      {"92233720368547758.08", std::nullopt},
      {"92233720368547758.075", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"100000000000000000000000000000000000000000000000000", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto d = readDecimal(u(c.text));
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->scaled(2), c.piastres) << c.text;
  }
  // A typed amount is taken to whole piastres, halves away from zero, from
  // its digits; what is no number stays refused.
  const Case typed[] = {{"45.50", 4550}, {"12,5", std::nullopt}, {"45.500", 4550}, {"0.125", 13},
                        {"12.345", 1235}, {"0.005", 1},  {"0.004", 0},     {"-0.005", -1},
                        {"4a2", std::nullopt}, {"1e3", std::nullopt}, {"+5", std::nullopt}};
  for (const auto& c : typed) EXPECT_EQ(parsePiastres(u(c.text)), c.piastres) << c.text;
}

// A number box takes a value or says why not, in words; it never holds a
// number other than the one typed.
TEST(NumberInputTest, ReadsTypedTextAgainstTheBoundsAndPlaces) {
  struct Case {
    const char* text;
    NumberBounds bounds;
    NumberRead::Kind kind;
    double value;
    const char* key;
    const char* words;  // in English, with the unit "EGP"
  };
  const NumberBounds money{0, 100.0, 2, false};
  const NumberBounds whole{0, std::nullopt, 0, false};
  const NumberBounds quarters{0, std::nullopt, decimalsOf(0.25), false};
  const NumberBounds signedWhole{-50, 50.0, 0, true};
  using K = NumberRead::Kind;
  const Case cases[] = {
      {"150", money, K::Value, 150, "inputs.between", "Between 0 and 100 EGP"},
      {"7,5", money, K::Invalid, 0, "inputs.unclearComma", "Which number is \"7,5\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
      {"12,50", money, K::Invalid, 0, "inputs.unclearComma", "Which number is \"12,50\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
      {"1,234.56", quarters, K::Value, 1234.56, "", ""},
      {"−3", quarters, K::Value, -3, "inputs.atLeast", "0 EGP or more"},
      {"-0.001", money, K::Value, 0, "inputs.between", "Between 0 and 100 EGP"},
      {"-3", signedWhole, K::Value, -3, "", ""},
      {"-51", signedWhole, K::Value, -51, "inputs.between", "Between \u2066-50\u2069 and 50 EGP"},
      {"100000001", whole, K::Value, 100000001, "inputs.between", "Between 0 and 100,000,000 EGP"},
      {"4a2", money, K::Invalid, 0, "inputs.notANumber", "\"4a2\" isn't a number"},
      {"1e3", whole, K::Invalid, 0, "inputs.notANumber", "\"1e3\" isn't a number"},
      {"1,234", whole, K::Value, 1234, "", ""},
      // Decimals past the field's places round, halves away from zero, from the digits typed.
      {"12.345", money, K::Value, 12.35, "", ""},
      {"1.005", money, K::Value, 1.01, "", ""},
      {"1,234.567", quarters, K::Value, 1234.57, "", ""},
      // A field of whole numbers rounds a fraction the same way: 2.5 is 3 and -2.5 is -3.
      {"7.5", whole, K::Value, 8, "", ""},
      {"2.5", signedWhole, K::Value, 3, "", ""},
      {"-2.5", signedWhole, K::Value, -3, "", ""},
      {"12.49", whole, K::Value, 12, "", ""},
      {"-0.4", whole, K::Value, 0, "inputs.atLeast", "0 EGP or more"},
      {"-50.5", signedWhole, K::Value, -51, "inputs.between", "Between \u2066-50\u2069 and 50 EGP"},
      {"-4", whole, K::Value, -4, "inputs.atLeast", "0 EGP or more"},
      {"1.2.3", money, K::Invalid, 0, "inputs.notANumber", "\"1.2.3\" isn't a number"},
      {"+5", money, K::Invalid, 0, "inputs.notANumber", "\"+5\" isn't a number"},
      {"12.00", whole, K::Value, 12, "", ""},
      {"  ", money, K::Invalid, 0, "inputs.required", "Needs a value"},
      {"", signedWhole, K::Empty, 0, "", ""},
  };
  for (const auto& c : cases) {
    const NumberRead r = readNumber(u(c.text), c.bounds);
    EXPECT_EQ(r.kind, c.kind) << c.text;
    if (c.kind == K::Value) EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.messageKey, u(c.key)) << c.text;
    EXPECT_EQ(numberWords(r, u(c.text), c.bounds, u("EGP"), u("en")), u(c.words)) << c.text;
    // In Arabic the words read right to left whatever was typed: a typed
    // "4a2" first made the line run left to right, its words in reverse.
    const QString arabic = numberWords(r, u(c.text), c.bounds, u(""), u("ar"));
    if (!arabic.isEmpty()) EXPECT_TRUE(arabic.isRightToLeft()) << c.text << ": " << arabic.toStdString();
  }
  // Hundreds of digits neither crash nor pass as a number.
  EXPECT_EQ(readNumber(QString(400, u'9'), whole).messageKey, u("inputs.notANumber"));
  // The words in Arabic.
  const NumberRead r = readNumber(u("4a2"), money);
  EXPECT_EQ(numberWords(r, u("4a2"), money, u(""), u("ar")), u("\"\u20684a2\u2069\" ليس رقمًا"));
}

// A form's text box shows what was typed and its owner keeps the number at
// every key: a fraction in a field of whole numbers is refused there in words,
// where the number box rounds it (and shows it rounded once left).
TEST(NumberInputTest, AFormsTextFieldRefusesAFractionOfAWholeNumberThatTheBoxRounds) {
  const NumberBounds whole{0, std::nullopt, 0, false};
  const NumberBounds tenths{0, std::nullopt, 1, false};
  struct Case {
    const char* text;
    NumberBounds bounds;
    std::optional<double> value;
    const char* words;
  };
  const Case cases[] = {
      {"7.5", whole, std::nullopt, "A whole number here, like 3"},
      {"-2.5", NumberBounds{-10, 10.0, 0, false}, std::nullopt, "A whole number here, like 3"},
      {"12.00", whole, 12, ""},
      {"12.5", tenths, 12.5, ""},
      {"12.55", tenths, 12.6, ""},
      {"-3", whole, std::nullopt, "0 or more"},
  };
  for (const auto& c : cases) {
    const TypedField f = readTypedField(u(c.text), c.bounds, QString(), u("en"));
    EXPECT_EQ(f.value, c.value) << c.text;
    EXPECT_EQ(f.words, QString::fromUtf8(c.words)) << c.text;
  }
  EXPECT_DOUBLE_EQ(readNumber(u("7.5"), whole).value, 8);
  EXPECT_EQ(readTypedField(u("7.5"), whole, QString(), u("ar")).words, QString::fromUtf8("هنا رقم صحيح فقط، مثل 3"));
}

TEST(NumberInputTest, StepsRoundHalvesAwayAndClampToTheBounds) {
  EXPECT_EQ(decimalsOf(1), 0);
  EXPECT_EQ(decimalsOf(0.5), 1);
  EXPECT_EQ(decimalsOf(0.25), 2);
  EXPECT_EQ(decimalsOf(0.0001), 4);
  EXPECT_DOUBLE_EQ(roundTo(0, 2.5), 3);
  EXPECT_DOUBLE_EQ(roundTo(0, -2.5), -3);
  const NumberBounds b{0, 100.0, 2, false};
  EXPECT_DOUBLE_EQ(stepValue(150, 1, -1, b), 100);  // 149 lowered to max
  EXPECT_DOUBLE_EQ(stepValue(std::nullopt, 1, -1, b), 0);
  EXPECT_DOUBLE_EQ(stepValue(std::nullopt, 1, +1, b), 1);
  EXPECT_DOUBLE_EQ(stepValue(NAN, 1, +1, b), 1);
  // Without a stated maximum the kit's largest number bounds the steps.
  EXPECT_DOUBLE_EQ(stepValue(kDefaultNumberMax, 1, +1, {0, std::nullopt, 0, false}), kDefaultNumberMax);
}

TEST(TimeParseTest, EverydayFormsGiveTheCanonicalTime) {
  struct Case {
    const char* text;
    const char* time;
  };
  const Case cases[] = {
      {"9:30", "09:30"},   {"9.30", "09:30"},      {"9,30", "09:30"},     {"9 30", "09:30"},
      {"9٫30", "09:30"},   {"930", "09:30"},       {"0930", "09:30"},     {"9", "09:00"},
      {"9:30 pm", "21:30"}, {"9:30pm", "21:30"},   {"9:30 P.M.", "21:30"}, {"9:30 p.m", "21:30"},
      {"930 pm", "21:30"}, {"9:30 am.", "09:30"},  {"9:30 a", "09:30"},   {"12 am", "00:00"},
      {"12:30 am", "00:30"}, {"12 pm", "12:00"},   {"1230", "12:30"},     {"24", "00:00"},
      {"2400", "00:00"},   {"24:00", "00:00"},     {"0:15", "00:15"},     {"٧ مساءً", "19:00"},
      {"٩:٣٠ ص", "09:30"}, {"٩:٣٠ م", "21:30"},   {"۹:۳۰ صباحا", "09:30"}, {"7 مساءا", "19:00"},
  };
  for (const auto& c : cases) {
    auto t = timeofday::parse(u(c.text));
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(*t, u(c.time)) << c.text;
  }
}

TEST(TimeParseTest, ImpossibleTimesAreRefused) {
  for (const char* text : {"24:30", "25", "13 pm", "0 am", "0 pm", "9:5", "9:60", "12345", "9h30", "9 noon", "",
                           "  ", "9:30 tonight", "99:99", "-1"}) {
    EXPECT_FALSE(timeofday::parse(u(text)).has_value()) << text;
  }
}

TEST(TimeParseTest, StoredValuesSlotsAndTheTwelveHourForm) {
  EXPECT_EQ(timeofday::toHHMM(u("07:45:00")), u("07:45"));
  EXPECT_EQ(timeofday::toHHMM(u("9:5")), u(""));
  EXPECT_EQ(timeofday::toHHMM(u("24:00")), u(""));
  EXPECT_EQ(timeofday::toHHMM(u("7:05")), u("07:05"));
  const auto s = timeofday::quarterSlots();
  ASSERT_EQ(s.size(), 96);
  EXPECT_EQ(s.front(), u("00:00"));
  EXPECT_EQ(s.back(), u("23:45"));
  EXPECT_EQ(timeofday::nearestSlot(7), u("00:00"));
  EXPECT_EQ(timeofday::nearestSlot(8), u("00:15"));
  EXPECT_EQ(timeofday::nearestSlot(1432), u("23:45"));
  EXPECT_EQ(timeofday::nearestSlot(1433), u("00:00"));
  EXPECT_EQ(timeofday::hhmmOf(-15), u("23:45"));
  EXPECT_EQ(timeofday::minutesOf(u("23:59")), 1439);
  EXPECT_EQ(timeofday::minutesOf(u("7:05")), 425);
  EXPECT_EQ(timeofday::twelveHour(u("00:15"), false), u("12:15 AM"));
  EXPECT_EQ(timeofday::twelveHour(u("12:00"), false), u("12:00 PM"));
  EXPECT_EQ(timeofday::twelveHour(u("21:30"), true), u("09:30 م"));
  EXPECT_EQ(timeofday::twelveHour(u("soon"), false), u(""));
}

TEST(DateTest, DaysAreWrittenAndReadRollingOverAsTheCalendarDoes) {
  EXPECT_EQ(ymd(QDate(2024, 3, 5)), u("2024-03-05"));
  const std::pair<const char*, std::optional<QDate>> cases[] = {
      {"2024-03-05T10:00:00Z", QDate(2024, 3, 5)},  // the time part is ignored, the day not shifted
      {"2024-02-29", QDate(2024, 2, 29)},
      {"2024-02-30", QDate(2024, 3, 1)},
      {"2023-02-29", QDate(2023, 3, 1)},
      {"2024-04-31", QDate(2024, 5, 1)},
      {"2024-13-01", QDate(2025, 1, 1)},
      {"2024-00-10", QDate(2023, 12, 10)},
      {"2024-03-00", QDate(2024, 2, 29)},
      {"2024-99-99", QDate(2032, 6, 7)},
      {"5/3/2024", std::nullopt},
      {"", std::nullopt},
      {"٢٠٢٤-٠٣-٠٥", std::nullopt},
      {"24-03-05", std::nullopt},
  };
  for (const auto& [text, day] : cases) EXPECT_EQ(parseYmd(u(text)), day) << text;
}

TEST(DateTest, QuickRangesFollowTheWeekStartAndThePayPeriod) {
  const auto rules = standardCalendarRules();
  using R = std::pair<QDate, QDate>;
  EXPECT_EQ(quickRange(QuickRange::ThisMonth, 1, QDate(2024, 1, 31), rules), R(QDate(2024, 1, 1), QDate(2024, 1, 31)));
  EXPECT_EQ(quickRange(QuickRange::LastMonth, 1, QDate(2024, 1, 15), rules),
            R(QDate(2023, 12, 1), QDate(2023, 12, 31)));
  EXPECT_EQ(quickRange(QuickRange::LastMonth, 1, QDate(2024, 3, 31), rules), R(QDate(2024, 2, 1), QDate(2024, 2, 29)));
  EXPECT_EQ(quickRange(QuickRange::ThisWeek, 1, QDate(2024, 1, 10), rules), R(QDate(2024, 1, 6), QDate(2024, 1, 12)));
  EXPECT_EQ(quickRange(QuickRange::LastWeek, 1, QDate(2024, 1, 10), rules),
            R(QDate(2023, 12, 30), QDate(2024, 1, 5)));
  EXPECT_EQ(quickRange(QuickRange::ThisPeriod, 25, QDate(2024, 3, 10), rules),
            R(QDate(2024, 2, 25), QDate(2024, 3, 24)));
  EXPECT_EQ(quickRange(QuickRange::LastPeriod, 25, QDate(2024, 3, 10), rules),
            R(QDate(2024, 1, 25), QDate(2024, 2, 24)));
  EXPECT_EQ(quickRange(QuickRange::ThisPeriod, 31, QDate(2024, 3, 10), rules),
            quickRange(QuickRange::ThisPeriod, 28, QDate(2024, 3, 10), rules));
}

TEST(DateTest, QuickRangesFollowTheBusinessRulesTheyAreGiven) {
  const auto rules = calendarRulesOf(std::make_shared<testing::OtherRules>());
  using R = std::pair<QDate, QDate>;
  const QDate wednesday(2024, 1, 10);
  EXPECT_EQ(quickRange(QuickRange::ThisWeek, 1, wednesday, rules), R(QDate(2024, 1, 8), QDate(2024, 1, 14)));
  EXPECT_EQ(quickRange(QuickRange::LastWeek, 1, wednesday, rules), R(QDate(2024, 1, 1), QDate(2024, 1, 7)));
  EXPECT_EQ(quickRange(QuickRange::ThisPeriod, 25, QDate(2024, 3, 5), rules),
            R(QDate(2024, 2, 10), QDate(2024, 3, 9)));
  EXPECT_EQ(quickRange(QuickRange::LastPeriod, 25, QDate(2024, 3, 5), rules),
            R(QDate(2024, 1, 10), QDate(2024, 2, 9)));
  // Months are the calendar's, whatever the rules.
  EXPECT_EQ(quickRange(QuickRange::ThisMonth, 25, QDate(2024, 2, 10), rules), R(QDate(2024, 2, 1), QDate(2024, 2, 29)));
  // A day the rules do not read gives no range.
  for (auto range : {QuickRange::ThisWeek, QuickRange::LastWeek, QuickRange::ThisPeriod, QuickRange::LastPeriod}) {
    EXPECT_EQ(quickRange(range, 25, QDate(2024, 6, 5), rules), std::nullopt);
  }
}

TEST(CalendarTest, MonthGridsStartOnSaturdayAndMarkRanges) {
  const auto rules = standardCalendarRules();
  CalendarQuery q;
  q.today = QDate(2025, 2, 10);
  q.month = QDate(2025, 2, 14);  // 1 February 2025 is a Saturday
  auto cells = monthGrid(q, rules);
  EXPECT_EQ(cells.size(), 28u);
  EXPECT_EQ(cells.front().day, QDate(2025, 2, 1));
  q.month = QDate(2024, 3, 1);  // a Friday, 31 days: six blanks, six rows
  cells = monthGrid(q, rules);
  EXPECT_EQ(cells.size(), 42u);
  EXPECT_FALSE(cells[5].day.isValid());
  EXPECT_EQ(cells[6].day, QDate(2024, 3, 1));

  q.month = QDate(2025, 2, 1);
  q.rangeAnchor = QDate(2025, 2, 12);
  q.rangeOther = QDate(2025, 2, 5);
  q.disableAfterToday = true;
  cells = monthGrid(q, rules);
  auto cell = [&](int d) { return cells[static_cast<size_t>(d - 1)]; };
  EXPECT_TRUE(cell(5).rangeStart && cell(5).selected);
  EXPECT_TRUE(cell(12).rangeEnd && cell(12).selected);
  EXPECT_TRUE(cell(8).inRange);
  EXPECT_FALSE(cell(5).inRange);
  EXPECT_TRUE(cell(10).isToday);
  EXPECT_FALSE(cell(10).disabled);
  EXPECT_TRUE(cell(11).disabled);
  q.rangeOther = q.rangeAnchor;
  cells = monthGrid(q, rules);
  EXPECT_TRUE(cell(12).selected);
  EXPECT_FALSE(cell(12).rangeStart || cell(12).rangeEnd);
}

TEST(CalendarTest, PickingDaysMakesARangeInEitherOrder) {
  RangeChoice c;
  c = pickRangeDay(c, QDate(2024, 3, 12));
  c = pickRangeDay(c, QDate(2024, 3, 5));
  EXPECT_EQ(c.start, QDate(2024, 3, 5));
  EXPECT_EQ(c.end, QDate(2024, 3, 12));
  c = pickRangeDay(c, QDate(2024, 3, 20));
  EXPECT_EQ(c.start, QDate(2024, 3, 20));
  EXPECT_FALSE(c.end.has_value());
}

TEST(CalendarTest, DatesAreWrittenWithLatinDigitsInBothLanguages) {
  EXPECT_EQ(formatDate(QDate(2024, 3, 5), false), u("05 Mar 2024"));
  EXPECT_EQ(formatDate(std::nullopt, true), u("—"));
  const QString ar = formatDate(QDate(2024, 3, 5), true);
  EXPECT_TRUE(ar.contains(u("2024"))) << ar.toStdString();
  EXPECT_FALSE(ar.contains(QChar(0x200F)));
  for (QChar c : ar) EXPECT_FALSE(c.unicode() >= 0x0660 && c.unicode() <= 0x0669);
  EXPECT_EQ(weekdaysShort(false).front(), u("Sat"));
  EXPECT_EQ(weekdaysShort(true).size(), 7);
  EXPECT_EQ(formatMonthYear(QDate(2025, 1, 1), false), u("January 2025"));
}

}  // namespace
}  // namespace palvo::kit
