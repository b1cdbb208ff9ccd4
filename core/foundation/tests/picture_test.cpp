/*
 * Checks that palvo::picture_type tells a picture's type from its leading bytes, and that a GIF is
 * recognised only when PhotosAndGif asks for it. Each row is run both ways.
 */
#include "palvo/picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Picture, TypesByTheirFirstBytes) {
  using palvo::PictureKinds;
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> photos;
    std::optional<std::string> with_gif;
  };
  const std::optional<std::string> none;
  // Rows with zero bytes give their length, since a plain literal would stop at the first zero and
  // leave just "RIFF". WAVE shares that prefix, so the word at offset 8 decides, which takes 12
  // bytes.
  const Case cases[] = {
      {"png", std::string("\x89PNG\r\n\x1a\n", 8), "image/png", "image/png"},
      {"png cut short", std::string("\x89PNG\r\n\x1a", 7), none, none},
      {"jpeg", "\xFF\xD8\xFF\xE0", "image/jpeg", "image/jpeg"},
      {"webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp", "image/webp"},
      {"riff without webp", std::string("RIFF\0\0\0\0WAVE", 12), none, none},
      {"webp cut short", std::string("RIFF\0\0\0\0WEB", 11), none, none},
      {"gif89a", "GIF89a\x01", none, "image/gif"},
      {"gif87a", "GIF87a", none, "image/gif"},
      {"gif88a", "GIF88a", none, none},
      {"pdf", "%PDF-1.7", none, none},
      {"svg", "<svg/>", none, none},
      {"empty", "", none, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palvo::picture_type(c.bytes), c.photos) << c.name;
    EXPECT_EQ(palvo::picture_type(c.bytes, PictureKinds::PhotosAndGif), c.with_gif) << c.name;
  }
}

}  // namespace
