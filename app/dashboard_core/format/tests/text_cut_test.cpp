/*
 * Checks counting and cutting of QString text by code points and by UTF-16 units. Either limit is
 * an upper bound: a cut steps back to the last whole visible character that fits.
 */
#include "palvo/app/format/text_cut.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

TEST(TextCut, QStringFormsCountAndCutByCharacters) {
  struct Case {
    QString text;
    qsizetype limit;
    qsizetype chars;
    QString by_chars, by_units;
  };
  // Vowel signs and flag halves count singly but are not parted: a limit of 3 code points keeps
  // one two-point flag, while 3 UTF-16 units cannot hold its four and leave nothing.
  const Case cases[] = {
      {QStringLiteral("Tills"), 31, 5, QStringLiteral("Tills"), QStringLiteral("Tills")},
      {QStringLiteral("تقارير الخزائن"), 6, 14, QStringLiteral("تقارير"), QStringLiteral("تقارير")},
      // left(3) would end in half an emoji; a cut by characters keeps it.
      {QStringLiteral("ab😀c"), 3, 4, QStringLiteral("ab😀"), QStringLiteral("ab")},
      // The shadda and fatha stay on their letter.
      {QStringLiteral("مُحَمَّد"), 6, 8, QStringLiteral("مُحَ"), QStringLiteral("مُحَ")},
      {QStringLiteral("🇪🇬🇸🇦"), 3, 4, QStringLiteral("🇪🇬"), QString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(char_count(c.text), c.chars) << c.text.toStdString();
    EXPECT_EQ(cut_chars(c.text, c.limit), c.by_chars) << c.text.toStdString();
    EXPECT_EQ(cut_utf16(c.text, c.limit), c.by_units) << c.text.toStdString();
  }
  EXPECT_EQ(first_character(QStringLiteral("😀 Mona")), QStringLiteral("😀"));
  // The first character includes its vowel sign.
  EXPECT_EQ(first_character(QStringLiteral("مُنى")), QStringLiteral("مُ"));
  EXPECT_EQ(first_character(QString()), QString());
}

}  // namespace
}  // namespace palvo::app
