/*
 * Pins the exact output of the phone, order number, checksum and ledger functions with fixed
 * inputs. The expected digests are literals, so a change in line format, separator or sort order
 * shows up here.
 */
#include "palvo/domain/ids.h"

#include <gtest/gtest.h>

namespace palvo {
namespace {

// One mobile number is written in several ways, and each must reach the same 12 digits. Foreign
// numbers pass unchanged apart from separators and a leading 00.
TEST(IdentifiersTest, CanonicalPhone) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"01012345678", "201012345678"},
      {"+20 101 234 5678", "201012345678"},
      {"00201012345678", "201012345678"},
      {"1012345678", "201012345678"},
      // Arabic-Indic and Extended Arabic-Indic digits.
      {"\xD9\xA0\xD9\xA1\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8", "201012345678"},
      {"\xDB\xB0\xDB\xB1\xDB\xB0\xDB\xB1\xDB\xB2\xDB\xB3\xDB\xB4\xDB\xB5\xDB\xB6\xDB\xB7\xDB\xB8", "201012345678"},
      {"0101234567", "none"},    // one digit short: 11 digits starting 2010
      {"0223456789", "20223456789"},
      {"12345", "none"},
      {"0", "none"},
      {"00", "none"},
      {"00966501234567", "966501234567"},
      {"00123456789", "none"},  // 9 digits after 00
      {"+1 (555) 010-9999 ext", "15550109999"},
      {"abc", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::phone_canonical(c.in).value_or("none"), c.want) << c.in;
  // The length limit counts characters, not bytes: 32 pass, 33 do not.
  EXPECT_TRUE(rules::phone_canonical("01012345678" + std::string(21, ' ')).has_value());
  EXPECT_FALSE(rules::phone_canonical("01012345678" + std::string(22, ' ')).has_value());
  std::string nbsp;
  // Each pair of bytes decodes to one non-digit character, so the text is exactly 32 characters
  // long although it takes 53 bytes.
  for (int i = 0; i < 21; ++i) nbsp += "\xC2\xA0";  // 21 characters, 42 bytes
  EXPECT_TRUE(rules::phone_canonical("01012345678" + nbsp).has_value());
}

TEST(IdentifiersTest, DisplayNumber) {
  EXPECT_EQ(ids::order_ref::display_number("T1", 42), "T1-42");
  EXPECT_EQ(ids::order_ref::display_number("", 42), "42");
  EXPECT_EQ(ids::order_ref::display_number("", -7), "-7");
  // The first hyphen is the separator and the second is the number's own sign.
  EXPECT_EQ(ids::order_ref::display_number("A", INT64_MIN), "A--9223372036854775808");
}

// The same two records in both orders must give one digest, and an empty list still gives a digest
// rather than an error.
TEST(IdentifiersTest, ChecksumOfRecords) {
  struct Case {
    std::vector<sync::SyncedRecord> records;
    const char* want;
  } cases[] = {
      {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      // Digest of "a:10\nb:2" whatever the input order.
      {{{"b", 2}, {"a", 10}}, "f63b12ffb3436840723b5dba13a045406b3e8b5e07c47d659f2f1d46d460564d"},
      {{{"a", 10}, {"b", 2}}, "f63b12ffb3436840723b5dba13a045406b3e8b5e07c47d659f2f1d46d460564d"},
  };
  for (const auto& c : cases) EXPECT_EQ(sync::checksum_of(c.records), c.want);
}

// The rejected names are near misses: a plural, a capital letter and a trailing space, none of
// which may match.
TEST(IdentifiersTest, LedgerTypes) {
  for (const char* t : {"till", "order", "refund", "staff_drink", "cash_movement"}) EXPECT_TRUE(sync::is_ledger(t)) << t;
  for (const char* t : {"orders", "Order", "payment", "", "till "}) EXPECT_FALSE(sync::is_ledger(t)) << t;
}

}  // namespace
}  // namespace palvo
