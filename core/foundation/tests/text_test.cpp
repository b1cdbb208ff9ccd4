#include "palvo/text.h"

#include <gtest/gtest.h>

#include <array>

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
