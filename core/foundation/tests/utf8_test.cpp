#include "palvo/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "palvo/json.h"

namespace {

TEST(Utf8, WellFormedAndMalformedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9", true},  // Arabic, two bytes each
      {"\xE2\x82\xAC", true},                      // U+20AC, three bytes
      {"\xF0\x9F\x98\x80", true},                  // U+1F600, four bytes
      {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF, the last code point
      {std::string("a\0b", 3), true},              // NUL is a character like any other
      {"\x80", false},                             // a continuation byte alone
      {"\xC3", false},                             // cut short at the end
      {"\xE2\x82", false},
      {"\xC3(", false},     // continuation missing
      {"\xC0\xAF", false},  // overlong '/'
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
      {"\xED\xA0\x80", false},          // U+D800, a surrogate
      {"\xED\xBF\xBF", false},          // U+DFFF
      {"\xF4\x90\x80\x80", false},      // U+110000
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
      {"\xFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(palvo::utf8::is_valid(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(palvo::utf8::is_valid(bytes), c.valid) << ::testing::PrintToString(c.bytes);
    // The JSON reader's check is the same one.
    EXPECT_EQ(palvo::json::is_valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, AMalformedByteIsFoundWhereverItStandsInLongText) {
  // Text long enough to be read in blocks, with one bad or good sequence at each place.
  for (const std::string& odd : {std::string("\xff"), std::string("\xc3"), std::string("\xed\xa0\x80"),
                                std::string("\xc3\xa9"), std::string("\xe2\x80\x94")}) {
    const bool good = odd == "\xc3\xa9" || odd == "\xe2\x80\x94";
    for (size_t length = 0; length <= 24; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        const std::string text = std::string(at, 'a') + odd + std::string(length - at, 'b');
        EXPECT_EQ(palvo::utf8::is_valid(std::string_view(text)), good) << length << " " << at;
      }
    }
  }
}

}  // namespace
