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

TEST(Utf8, LengthCountsCharactersAndUtf16Units) {
  struct Case {
    std::string text;
    size_t chars, units;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"Sales", 5, 5},
      {"مبيعات", 6, 6},   // two bytes a letter, one character each
      {"☕ قهوة", 6, 6},   // three bytes, one unit
      {"😀x", 2, 3},       // beyond U+FFFF: one character, two units
      {"e\u0301", 2, 2},  // a letter and its mark are two code points
      {"\xff"
       "a\xc3",
       3, 3},  // malformed bytes count one each
  };
  for (const auto& c : cases) {
    EXPECT_EQ(palvo::utf8::length(c.text), c.chars) << c.text;
    EXPECT_EQ(palvo::utf8::utf16_length(c.text), c.units) << c.text;
  }
}

TEST(Utf8, CutsKeepWholeCharactersWithTheirMarks) {
  struct Case {
    std::string text;
    size_t limit;
    std::string chars;  // cut counting characters
    std::string units;  // cut counting UTF-16 units
  };
  // A byte limit keeps whole characters too (a file name's limit is in bytes).
  EXPECT_EQ(palvo::utf8::cut_bytes("مبيعات", 5), "مب");
  EXPECT_EQ(palvo::utf8::cut_bytes("café", 4), "caf");
  EXPECT_EQ(palvo::utf8::cut_bytes("plain", 9), "plain");
  const std::string arabic31 = "تقرير المخزون حسب الفرع والشهر ";  // 31 characters
  const Case cases[] = {
      {"Inventory", 31, "Inventory", "Inventory"},
      {"abcdef", 3, "abc", "abc"},
      {"abc", 0, "", ""},
      // Arabic letters are never cut in half (31 bytes would end mid-letter).
      {arabic31 + "الحالي", 31, arabic31, arabic31},
      {"مبيعات", 3, "مبي", "مبي"},
      // A letter keeps its marks: shadda and fatha stay on the letter, or the letter goes too.
      {"مُحَمَّد", 2, "مُ", "مُ"},
      {"مُحَمَّد", 3, "مُ", "مُ"},
      {"مُحَمَّد", 4, "مُحَ", "مُحَ"},
      {"cafe\u0301s", 4, "caf", "caf"},
      {"cafe\u0301s", 5, "cafe\u0301", "cafe\u0301"},
      // An emoji is one character but two UTF-16 units; it is never split.
      {"ab😀c", 3, "ab😀", "ab"},
      {"ab😀c", 4, "ab😀c", "ab😀"},
      // A skin tone, a joined family and a flag stay whole.
      {"hi👍🏽", 3, "hi", "hi"},
      {"a👨‍👩‍👧b", 4, "a", "a"},
      {"a👨‍👩‍👧b", 6, "a👨‍👩‍👧", "a"},
      {"a🇪🇬🇸🇦", 2, "a", "a"},
      {"a🇪🇬🇸🇦", 3, "a🇪🇬", "a"},
      {"a🇪🇬🇸🇦", 5, "a🇪🇬🇸🇦", "a🇪🇬"},
      // A variation selector stays on its symbol.
      {"a☕\uFE0F", 2, "a", "a"},
      // Malformed bytes are cut between, never inside, the good ones.
      {"\xff\xc3\xa9x", 2, "\xff\xc3\xa9", "\xff\xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(palvo::utf8::cut(c.text, c.limit), c.chars) << c.text << " at " << c.limit;
    EXPECT_EQ(palvo::utf8::cut_utf16(c.text, c.limit), c.units) << c.text << " at " << c.limit;
    EXPECT_TRUE(!palvo::utf8::is_valid(c.text) || palvo::utf8::is_valid(palvo::utf8::cut(c.text, c.limit)));
  }
}

// A code point read and written back is the same bytes, whatever its
// length; a byte that starts no character reads as U+FFFD, one byte long.
TEST(Utf8, ACodePointReadsAndWritesBackTheSame) {
  for (const std::string text : {"a", "\xC3\xA9", "\xD8\xA8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    const palvo::utf8::Decoded d = palvo::utf8::decode_first(text + "rest");
    EXPECT_EQ(d.bytes, text.size()) << text;
    std::string back;
    palvo::utf8::append(back, d.cp);
    EXPECT_EQ(back, text);
  }
  for (const std::string bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80"}) {
    const palvo::utf8::Decoded d = palvo::utf8::decode_first(bad);
    EXPECT_EQ(d.cp, char32_t{0xFFFD}) << bad;
    EXPECT_EQ(d.bytes, 1u) << bad;
  }
}

TEST(Utf8, FirstCharacterTakesItsMarksAlong) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"Mona", "M"},      {"منى", "م"}, {"مُنى", "مُ"}, {"e\u0301tude", "e\u0301"},
      {"😀 smile", "😀"}, {"🇪🇬 Cairo", "🇪🇬"},
  };
  for (const auto& [text, first] : cases) EXPECT_EQ(palvo::utf8::first_character(text), first) << text;
}

}  // namespace
