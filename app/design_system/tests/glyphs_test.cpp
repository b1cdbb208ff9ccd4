// Glyphs, the path language and its parser, and the named icon tables.
#include "palvo/app/design/glyphs.h"
#include "palvo/app/design/icons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace palvo::design {
namespace {

// Gives one polygon for each sub-path. Straight lines keep their exact points, while curves are
// flattened into many short pieces, so compare single points only for paths made of lines.
QList<QPolygonF> polylines(const char* text) { return parsePathUncached(QString::fromLatin1(text)).toSubpathPolygons(); }

TEST(PathParserTest, ImplicitRepeatsRelativeCommandsAndSubpaths) {
  const auto three = polylines("M4 7h16M4 12h16M4 17h16");
  ASSERT_EQ(three.size(), 3);
  EXPECT_EQ(three[1].front(), QPointF(4, 12));
  // The bar starts at x 4 and h16 is relative, so it ends at 4 + 16 = 20 with y unchanged.
  EXPECT_EQ(three[1].back(), QPointF(20, 12));

  // Pairs after the first one of an "m" are relative lines, and a minus sign starts a new number
  // without a space: (15, 18) plus (-6, -6) is (9, 12), and plus (6, -6) is (15, 6).
  const auto chevron = polylines("m15 18-6-6 6-6");
  ASSERT_EQ(chevron.size(), 1);
  EXPECT_EQ(chevron[0], QPolygonF({QPointF(15, 18), QPointF(9, 12), QPointF(15, 6)}));
}

TEST(PathParserTest, NumbersRunTogetherAsTheTokenizerReadsThem) {
  // "6.1.9-4.4" is 6.1, .9 and -4.4: a relative line of (6.1, .9) then one of (-4.4, 4.3).
  const auto p = polylines("M0 0l6.1.9-4.4 4.3");
  ASSERT_EQ(p.size(), 1);
  EXPECT_NEAR(p[0][1].x(), 6.1, 1e-9);
  EXPECT_NEAR(p[0][1].y(), 0.9, 1e-9);
  // The second line starts where the first ended: 6.1 - 4.4 = 1.7 and 0.9 + 4.3 = 5.2.
  EXPECT_NEAR(p[0][2].x(), 1.7, 1e-9);
  EXPECT_NEAR(p[0][2].y(), 5.2, 1e-9);
}

TEST(PathParserTest, ArcsAndCurvesLandOnTheirEndPoints) {
  // Centre 12 and radius 9 put the edges at 3 and 21. The tolerance is there because a painter
  // path holds arcs as Bézier curves, which only come close to a circle.
  const QPainterPath circle = parsePathUncached(circlePath(12, 12, 9));
  const QRectF bounds = circle.boundingRect();
  EXPECT_NEAR(bounds.left(), 3, 0.05);
  EXPECT_NEAR(bounds.right(), 21, 0.05);
  EXPECT_NEAR(bounds.top(), 3, 0.05);
  EXPECT_NEAR(bounds.bottom(), 21, 0.05);
  // The commands are absolute and the last pair of each is its end point: C ends at (3, 0), S at
  // (6, 0) and Q at (8, 0).
  const QPainterPath s = parsePathUncached(QStringLiteral("M0 0C1 1 2 1 3 0S5 -1 6 0Q7 1 8 0"));
  EXPECT_EQ(s.currentPosition(), QPointF(8, 0));
  // The lines go to (6, 2) and (6, 6), then z returns to (2, 2), so l1 1 ends at (3, 3); counted
  // from the last corner it would be (7, 7).
  const QPainterPath z = parsePathUncached(QStringLiteral("M2 2h4v4zl1 1"));
  EXPECT_EQ(z.currentPosition(), QPointF(3, 3));  // after Z the point is the sub-path's start
}

// The three cases are a letter the parser does not take, a number before any command, whose
// message has an empty command name and so two spaces, and numbers after z, which takes none and
// cannot be repeated by them.
TEST(PathParserTest, RefusalsCarryTheirExactTexts) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"M0 0T4 4", "unsupported path command T in \"M0 0T4 4\""},
      {"4 4", "unsupported path command  in \"4 4\""},
      {"M0 0z 4 4", "unsupported path command z in \"M0 0z 4 4\""},
  };
  for (const auto& c : cases) {
    try {
      parsePathUncached(QString::fromLatin1(c.text));
      ADD_FAILURE() << c.text;
    } catch (const PathFormatError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // L needs two numbers. Running out of them is reported with another exception type than an
  // unsupported command.
  EXPECT_THROW(parsePathUncached(QStringLiteral("M0 0L4")), std::out_of_range);
}

TEST(PathParserTest, EachTextIsParsedOncePerRun) {
  // The cache is shared by the whole program and other tests fill it too, so the size is compared
  // with what it was before and not with zero.
  const size_t before = pathCacheSize();
  const QString text = QStringLiteral("M1 2h3.25");
  const QPainterPath& a = parseSvgPath(text);
  const QPainterPath& b = parseSvgPath(text);
  // Equal addresses show that the second call returned the stored path itself and not an equal
  // copy.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(pathCacheSize(), before + 1);
}

TEST(GlyphTableTest, EveryGlyphHasShapesThatParse) {
  for (int i = 0; i < kGlyphCount; ++i) {
    const auto g = static_cast<PalvoGlyph>(i);
    ASSERT_FALSE(glyphShapes(g).empty()) << glyphName(g);
    for (const auto& shape : glyphShapes(g)) {
      EXPECT_NO_THROW(parseSvgPath(shape.path)) << glyphName(g) << " " << shape.path.toStdString();
      EXPECT_LE(int(shape.filled) + int(shape.dashed) + int(shape.knockout), 1);
    }
    EXPECT_EQ(glyphByName(glyphName(g)), g);
    // The directional glyphs must be the first seven values of the enum: a glyph inserted among
    // them, or a directional one added further down, fails here.
    EXPECT_EQ(isDirectional(g), i < 7) << glyphName(g);
  }
  // The path starts at the leftmost point, 12 - 8.5 = 3.5, and goes round in two half circles,
  // each 2 × 8.5 = 17.0 wide. The text is compared exactly, so the decimal in 12.0 and 17.0
  // counts.
  EXPECT_EQ(circlePath(12, 12, 8.5), QStringLiteral("M3.5 12.0a8.5 8.5 0 1 0 17.0 0a8.5 8.5 0 1 0 -17.0 0z"));
  EXPECT_TRUE(glyphShapes(PalvoGlyph::hollow).front().dashed);
  EXPECT_TRUE(glyphShapes(PalvoGlyph::squareCheck).back().knockout);
}

TEST(GlyphTableTest, HollowIsDashesOfFourEverySevenAndAHalf) {
  const QPainterPath dashes = dashPath(parseSvgPath(glyphShapes(PalvoGlyph::hollow).front().path));
  // Each dash is a sub-path of its own. The eighth starts at 52.5 and has only about 0.9 of its 4
  // units left before the circle ends.
  const auto pieces = dashes.toSubpathPolygons();
  // A circle of radius 8.5 is about 53.4 long: dashes start at 0, 7.5, … 52.5.
  EXPECT_EQ(pieces.size(), 8);
  EXPECT_NEAR(pieces.front().front().x(), 3.5, 0.01);  // starting at the leftmost point
  EXPECT_NEAR(pieces.front().front().y(), 12, 0.01);
}

TEST(GlyphPaintTest, SquareCheckKnocksItsMarkOutInTheSurfaceColour) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintGlyph(painter, QRectF(0, 0, 48, 48), PalvoGlyph::squareCheck, Qt::black, Qt::white, false);
  painter.end();
  // The colours are compared exactly, so the points have to lie well inside a shape, away from
  // edges where antialiasing would mix them.
  EXPECT_EQ(image.pixelColor(24, 10), QColor(Qt::black));    // the filled square
  EXPECT_EQ(image.pixelColor(22, 30), QColor(Qt::white));   // on the check mark
}

TEST(IconTablesTest, SizesOfTheThreeTables) {
  // Adding or removing a table entry means changing these numbers. There are 86 more font names
  // than font glyphs (338 - 252), as several names can share one glyph.
  const auto counts = iconTableCounts();
  EXPECT_EQ(counts.aliasNames, 84u);
  EXPECT_EQ(counts.mirrorNames, 6u);
  EXPECT_EQ(counts.fontNames, 338u);
  EXPECT_EQ(counts.fontGlyphs, 252u);
}

TEST(IconTablesTest, ResolutionOrderGlyphThenMirrorThenFont) {
  using K = IconResolution::Kind;
  // The glyph table wins over the font's entry for the same name.
  auto r = resolveIcon("arrow.down", false);
  EXPECT_EQ(r.kind, K::Glyph);
  EXPECT_EQ(r.glyph, PalvoGlyph::arrowDown);
  // Right to left: the mirror table swaps font names before the lookup.
  EXPECT_EQ(resolveIcon("chevron.right", true).codepoint, *fontCodepoint("chevron.left"));
  EXPECT_EQ(resolveIcon("chevron.right", false).codepoint, *fontCodepoint("chevron.right"));
  // The swap is checked in both directions: a "right" name became "left" above, and here a "left"
  // name becomes "right".
  EXPECT_EQ(resolveIcon("arrow.left.circle", true).codepoint, *fontCodepoint("arrow.right.circle"));
  EXPECT_EQ(resolveIcon("chevron.forward", true).kind, K::Glyph);  // the glyph mirrors itself
  EXPECT_EQ(resolveIcon("", false).kind, K::None);
  EXPECT_EQ(resolveIcon("no.such.icon", false).kind, K::None);
  // Names joined in the font table share a glyph.
  EXPECT_EQ(*fontCodepoint("alert-triangle"), *fontCodepoint("exclamationmark.triangle.fill"));
  // Guards the check above: it would also pass if every name gave the same code point.
  EXPECT_NE(*fontCodepoint("trash-2"), *fontCodepoint("inbox"));
}

}  // namespace
}  // namespace palvo::design
