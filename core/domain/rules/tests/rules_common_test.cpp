/*
 * Checks the shared conversions against literal expectations, mostly with tables of input and
 * wanted text. Dates go through reading and writing in one pass, so a row fails if either
 * direction changes.
 */
#include "palvo/domain/rules_common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::rules {
namespace {

// "2024-003-09" fails on the two-digit limit of the month, while 99999 passes the digit limit and
// fails on the year range.
TEST(RulesCommonTest, DatesReadLooselyAndWriteCanonically) {
  struct Case {
    const char* in;
    const char* want;  // written back, or "none"
  } cases[] = {
      {"2024-03-09", "2024-03-09"}, {"2024-3-9", "2024-03-09"}, {"2024-03-09 ", "none"},
      {"09/03/2024", "none"},       {"2023-02-29", "none"},     {"2024-02-29", "2024-02-29"},
      {"", "none"},                 {"2024-003-09", "none"},    {"0099-01-01", "0099-01-01"},
      {"32767-12-31", "32767-12-31"}, {"99999-01-01", "none"}, {"-0044-03-15", "-0044-03-15"},
  };
  for (const auto& c : cases) {
    const auto d = read_date(c.in);
    EXPECT_EQ(d ? write_date(*d) : "none", c.want) << c.in;
  }
}

TEST(RulesCommonTest, ParseErrorAnswerIsCompactAndOrdered) {
  const auto r = json::parse("{");
  // Stops the test here if the parse succeeded, since the lines below need an error to read.
  ASSERT_FALSE(r.ok());
  const std::string text = parse_err(r.error());
  // The message is pasted in unescaped, so this holds only while it contains nothing that JSON
  // must escape.
  EXPECT_EQ(text, "{\"Err\":{\"detail\":\"" + r.error().to_string() + "\",\"error\":\"bad_input\"}}");
  EXPECT_EQ(parse_err("missing field `id` at line 1 column 2"),
            R"({"Err":{"detail":"missing field `id` at line 1 column 2","error":"bad_input"}})");
}

// In the "\xFF " row the space goes but the invalid byte ends the trimming and stays.
TEST(RulesCommonTest, TrimsUnicodeWhiteSpace) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"  card ", "card"},
      {"\t\n card\r", "card"},
      {"\xC2\xA0wallet\xE3\x80\x80", "wallet"},  // no-break space, ideographic space
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},            // zero-width space is not white space
      {"   ", ""},
      {"a b", "a b"},
      {"\xFF ", "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode(c.in), c.want) << c.in;
}

TEST(RulesCommonTest, QuantityRoundingAndSaturation) {
  EXPECT_DOUBLE_EQ(round3(0.1 * 3), 0.3);
  EXPECT_DOUBLE_EQ(round3(-0.0005), -0.001);
  EXPECT_TRUE(std::isnan(round3(std::nan(""))));
  EXPECT_EQ(saturate_i64(1e300), INT64_MAX);
  EXPECT_EQ(saturate_i64(-1e300), INT64_MIN);
  EXPECT_EQ(saturate_i64(std::nan("")), 0);
  // Half goes away from zero, so -0.5 gives -1 where truncation would give 0.
  EXPECT_EQ(saturate_i64(-0.5), -1);
  EXPECT_EQ(saturate_i64(std::numeric_limits<double>::infinity()), INT64_MAX);
}

}  // namespace
}  // namespace palvo::rules
