/*
 * Feeds names and bytes to the picture check, first directly and then through files on disk, and
 * compares the refusal or the accepted picture. Each refusal is a text taken from the rules, so
 * short markers are enough to tell which rule applied.
 */
#include "palvo/app/export/picture_choice.h"
#include "palvo/testing/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>

namespace palvo::app {
namespace {

// The limit is inclusive of small test data: the 12-byte sample below fits, and five more bytes
// make 17, one too many. The unnamed text replaces a name with nothing left, such as one made only
// of quotes.
const PictureRules kRules{.max_bytes = 16, .too_large = "big", .unreadable = "unread", .not_supported = "kind", .unnamed = "image"};
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR";

TEST(PictureChoice, APictureIsToldByItsBytesAndItsNameIsMadeSafe) {
  struct Case {
    std::string name, bytes, refusal, kept_name;
  };
  for (const Case& c : std::vector<Case>{
           {"logo.png", kPng, "", "logo.png"},
           {"pic \"1\"\r\n.txt", kPng, "", "pic 1.txt"},  // the name is not what tells the type
           {"\"\"", kPng, "", "image"},
           {"a.png", kPng + std::string(5, 'x'), "big", ""},
           {"a.png", "", "unread", ""},
           {"a.gif", "GIF89a", "kind", ""},  // a GIF is not a photo
           {"a.png", "plain text", "kind", ""}}) {
    const PictureCheck check = check_picture(c.name, c.bytes, kRules);
    EXPECT_EQ(check.refusal, c.refusal) << c.name;
    // A picture is present exactly when the refusal is empty.
    ASSERT_EQ(check.picture.has_value(), c.refusal.empty()) << c.name;
    if (!check.picture) continue;
    EXPECT_EQ(check.picture->file_name, c.kept_name);
    EXPECT_EQ(check.picture->content_type, "image/png");
    EXPECT_EQ(check.picture->bytes, c.bytes);
    EXPECT_EQ(check.picture->data_url,
              "data:image/png;base64," + QString::fromLatin1(QByteArray::fromStdString(c.bytes).toBase64()));
  }
}

TEST(PictureChoice, AFileIsReadOnlyWhenItFitsAndAMissingOneIsUnreadable) {
  palvo::testing::TempDir dir;
  const auto write = [&](const char* name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return QString::fromStdString((dir / name).string());
  };
  const auto fits = read_picture(write("fits.png", kPng), kRules);
  ASSERT_TRUE(fits.picture);
  EXPECT_EQ(fits.picture->file_name, "fits.png");
  EXPECT_EQ(read_picture(write("big.png", kPng + std::string(100, 'x')), kRules).refusal, "big");
  EXPECT_EQ(read_picture(QString::fromStdString((dir / "none.png").string()), kRules).refusal, "unread");
}

}  // namespace
}  // namespace palvo::app
