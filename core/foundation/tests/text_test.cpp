#include "palvo/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace palvo::text {
namespace {

TEST(Text, TrimTakesOnlyAsciiWhiteSpace) {
  EXPECT_EQ(trim_ascii(" \t\r\n\f\vabc d\n"), "abc d");
  EXPECT_EQ(trim_ascii(" \t "), "");
  EXPECT_EQ(trim_ascii(""), "");
  // U+00A0 and "à" (C3 A0) stay whole: a byte of a UTF-8 character is never space.
  EXPECT_EQ(trim_ascii("\xC2\xA0x\xC3\xA0 "), "\xC2\xA0x\xC3\xA0");
}

TEST(Text, CaseFoldingLeavesNonAsciiBytesAlone) {
  EXPECT_EQ(ascii_lower("Content-TYPE \xC3\x80"), "content-type \xC3\x80");
  EXPECT_TRUE(iequals_ascii("ETag", "etag"));
  EXPECT_FALSE(iequals_ascii("ETag", "etags"));
  EXPECT_FALSE(iequals_ascii("\xC3\x80", "\xC3\xA0"));
}

TEST(Text, HexLower) {
  const std::array<uint8_t, 4> bytes{0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(hex_lower(bytes), "000fa5ff");
  EXPECT_EQ(hex_lower({}), "");
}

TEST(Text, FormEncoding) {
  std::string out = "q=";
  append_form_encoded(out, "a Z.0-_*~/&=+%\xC3\xA9");
  EXPECT_EQ(out, "q=a+Z.0-_*%7E%2F%26%3D%2B%25%C3%A9");
}

TEST(Text, CanonicalUuid) {
  const std::string want = "0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b";
  struct Case {
    std::string_view in;
    bool ok;
  } cases[] = {
      {"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b", true},
      {"0F8E2A4C-1B3D-4E5F-8A9B-0C1D2E3F4A5B", true},
      {"0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5b", true},
      {"{0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b}", false},
      {"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5", false},
      {"0f8e2a4c-1b3d-4e5f-8a9b0-c1d2e3f4a5b", false},  // hyphen out of place
      {"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5g", false},
      {"0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a-b", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto got = canonical_uuid(c.in);
    EXPECT_EQ(got.has_value(), c.ok) << c.in;
    if (c.ok && got) {
      EXPECT_EQ(*got, want) << c.in;
    }
  }
}

}  // namespace
}  // namespace palvo::text

namespace palvo::text {
namespace {

TEST(Text, ShapeChecks) {
  EXPECT_TRUE(matches_shape("2026-12-30", "9999-99-99"));
  EXPECT_FALSE(matches_shape("2026-12-3", "9999-99-99"));
  EXPECT_FALSE(matches_shape("2026/12/30", "9999-99-99"));
  EXPECT_TRUE(matches_shape("0f8e2a4c-1B3D", "xxxxxxxx-xxxx"));
  EXPECT_FALSE(matches_shape("0f8e2a4g-1b3d", "xxxxxxxx-xxxx"));
  EXPECT_TRUE(is_ascii_digits("007"));
  EXPECT_FALSE(is_ascii_digits(""));
  EXPECT_FALSE(is_ascii_digits("12a"));
  EXPECT_FALSE(is_ascii_digits("\xD9\xA3"));  // an Arabic-Indic three is not an ASCII digit
}

TEST(Text, EmailShape) {
  for (std::string_view yes : {"a@b.c", "mona@nile-roasters.example", "x.y+z@a.b.c", "a@b..c"})
    EXPECT_TRUE(is_email_shape(yes)) << yes;
  for (std::string_view no : {"", "a", "@b.c", "a@", "a@b", "a@.c", "a@b.", "a@b@c.d", " a@b.c", "a@b.c ", "a b@c.d",
                              "a@b\t.c", "not-an-email"})
    EXPECT_FALSE(is_email_shape(no)) << no;
}

TEST(Text, LooseUuid) {
  for (std::string_view yes : {"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b", "0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5b",
                               "0f8e2a4c-1b3d4e5f-8a9b0c1d2e3f4a5b"})
    EXPECT_TRUE(is_loose_uuid(yes)) << yes;
  for (std::string_view no : {"", "-0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5b", "0f8e2a4c--1b3d4e5f8a9b0c1d2e3f4a5b",
                              "0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5", "0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5bb", "0f8e2a4c1b3d4e5f8a9b0c1d2e3f4a5g"})
    EXPECT_FALSE(is_loose_uuid(no)) << no;
}

TEST(Text, Ipv4) {
  for (std::string_view yes : {"0.0.0.0", "192.168.1.10", "255.255.255.255"}) EXPECT_TRUE(is_ipv4(yes)) << yes;
  for (std::string_view no : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4", "1.2.3.4 ", "1..2.3", "a.b.c.d", "1.2.3.4/8"})
    EXPECT_FALSE(is_ipv4(no)) << no;
}

TEST(Text, NetworkAddresses) {
  for (std::string_view yes : {"192.168.1.100", "receipt-printer.local", "printer", "PRINTER-2.lan", "printer.local.",
                               "fe80::1", "::ffff:10.0.0.1", "10-0-0-5.example"})
    EXPECT_TRUE(is_network_address(yes)) << yes;
  for (std::string_view no : {"", " printer", "printer one", "-printer.local", "printer-.local", "printer..local",
                              ".local", "192.168.1.256", "1.2.3", "http://printer", "printer:9100x", "قاعة.local",
                              "printer_1.local", "a/b"})
    EXPECT_FALSE(is_network_address(no)) << no;
  EXPECT_TRUE(is_network_address(std::string(63, 'a') + ".local"));
  EXPECT_FALSE(is_network_address(std::string(64, 'a') + ".local"));
}

TEST(Text, MachineWords) {
  for (std::string_view yes :
       {"Database error: error returned from database: invalid input syntax for type inet: \"x\"",
        "error returned from database: duplicate key value violates unique constraint \"uq_branches_org_name\"",
        "Bad request: Json deserialize error: missing field `name`", "Bad request: Query deserialize error: missing field",
        "Internal error: reads are failing", "  json DESERIALIZE error: x", "Conflict: duplicate key value violates x",
        "Unexpected server data at Branch.name"})
    EXPECT_TRUE(is_machine_words(yes)) << yes;
  for (std::string_view no : {"", "Conflict: Name already used", "That short name is reserved.", "Bad request: Unknown branch",
                              "Forbidden: You can only grant what you hold yourself (x)", "الاسم مستخدم"})
    EXPECT_FALSE(is_machine_words(no)) << no;
}

TEST(Text, Clocks) {
  EXPECT_EQ(leading_clock("9:05 am"), (std::pair{9, 5}));
  EXPECT_EQ(leading_clock("23:59:59"), (std::pair{23, 59}));
  EXPECT_EQ(leading_clock("99:99"), (std::pair{99, 99}));  // ranges are the caller's
  for (std::string_view no : {"", ":05", "123:45", "9:5", "9-05", "ab:cd"}) EXPECT_EQ(leading_clock(no), std::nullopt) << no;
  for (std::string_view yes : {"00:00", "23:59", "09:30:15"}) EXPECT_TRUE(is_wall_clock(yes)) << yes;
  for (std::string_view no : {"24:00", "9:30", "12:60", "12:30:60", "12:30:", "12:30 "}) EXPECT_FALSE(is_wall_clock(no)) << no;
  EXPECT_FALSE(is_wall_clock("09:30:15", false));
}

// Every check here is a single pass: 100,000 characters of what a backtracking
// pattern would recurse over come back at once, and never crash.
// The plain-text rule: the controls, the marks that steer the direction and
// the invisible spaces are refused wherever they stand; a tab and the line
// breaks pass only where the box has lines; a phone's direction marks pass
// when asked.
TEST(Text, PlainTextRefusesControlsAndDirectionMarks) {
  const struct {
    std::string text;
    bool one_line, lines;
  } cases[] = {
      {"Tea", false, false},
      {"شاي بالنعناع", false, false},
      {"Tea\twith milk", true, false},            // a tab lays out lines, and a name has one
      {"Tea\nand cake", true, false},
      {"Tea\r\nand cake", true, false},
      {std::string("Te\0a", 4), true, true},
      {"Tea\a", true, true},
      {"\x1b[31mTea", true, true},
      {"Tea\x7f", true, true},
      {"Tea\xc2\x85", true, true},                // NEL, a C1 control
      {"Tea\xc2\xa0", false, false},              // a no-break space is text
      {"\xe2\x80\xae" "aeT", true, true},        // U+202E, the right-to-left override
      {"Tea\xe2\x80\x8f", true, true},            // U+200F, the right-to-left mark
      {"Tea\xe2\x81\xa6x\xe2\x81\xa9", true, true},  // an isolate and its end
      {"\xd8\x9c\xd8\xb4", true, true},           // U+061C, the Arabic letter mark
      {"Tea \xf0\x9f\x98\x80", false, false},     // an emoji
      {"\xff\x07", true, true},                    // a stray byte, then a bell
      {"Tea\xe2\x80\xa8" "cake", true, false},     // U+2028, a line separator: a line break
      {"Tea\xe2\x80\xa9" "cake", true, false},     // U+2029, a paragraph separator
      {"\xef\xbb\xbf" "Tea", true, true},          // U+FEFF, a byte order mark pasted from a file
      {"Te\xe2\x80\x8b" "a", true, true},          // U+200B, a zero-width space
      {"Te\xe2\x81\xa0" "a", true, true},          // U+2060, the word joiner that took over U+FEFF's
      // The joiner and the non-joiner belong to the letters: a family emoji, a Persian word.
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", false, false},
      {"\xd9\x85\xdb\x8c\xe2\x80\x8c\xd8\xae\xd9\x88\xd8\xa7\xd9\x87\xd9\x85", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holds_stray_control(c.text, false), c.one_line) << c.text;
    EXPECT_EQ(holds_stray_control(c.text, true), c.lines) << c.text;
  }
  EXPECT_FALSE(holds_stray_control("\xe2\x80\x8e+20 100 123 4567", false, true));
  EXPECT_TRUE(holds_stray_control("\xe2\x80\x8e+20\a", false, true));
  EXPECT_TRUE(is_stray_control(0x202E));
  EXPECT_FALSE(is_stray_control(U'\t'));  // the box's kind decides a tab, as a line break
  EXPECT_FALSE(is_stray_control(0x200D));  // the joiner belongs to the letters
  EXPECT_FALSE(is_stray_control(0x200C));
  EXPECT_TRUE(is_stray_control(0xFEFF));
  for (const char32_t breaks : {U'\n', U'\r', char32_t{0x2028}, char32_t{0x2029}}) EXPECT_TRUE(is_line_break(breaks));
  EXPECT_FALSE(is_line_break(U'\t'));
  EXPECT_FALSE(is_line_break(0x0085));  // NEL is a C1 control, refused everywhere
}

TEST(Text, LongInputIsOnePass) {
  const std::string local(100000, 'a');
  EXPECT_TRUE(is_email_shape(local + "@b.c"));
  EXPECT_FALSE(is_email_shape(local));
  EXPECT_FALSE(matches_shape(std::string(100000, '1'), "9999-99-99"));
  EXPECT_TRUE(is_ascii_digits(std::string(100000, '7')));
  EXPECT_EQ(leading_clock(std::string(100000, '1')), std::nullopt);
  EXPECT_FALSE(is_wall_clock(std::string(100000, '1')));
}

}  // namespace
}  // namespace palvo::text
